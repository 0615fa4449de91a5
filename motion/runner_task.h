// The runner's task: turns the baserunning decisions of the runner role into runner
// actions. Each frame it resolves the destination into a target point, reacts to the
// line-up slot's command word (100-121), watches the distance to the target and starts
// the armed arrival when the runner is close enough, chains actions when one ends, keeps
// the runner on the base paths and turned toward his target, and follows the curved base
// paths (AI lines) on long runs and home-run trots.
#pragma once
#include <cstdint>

#include "core/vector_math.h"
#include "motion/runner_action.h"
#include "motion/task.h"

class CActionPitcher;
class CTaskBatter;

namespace motion {

class CTaskRunner : public CTask {
public:
    static constexpr int kCodes = 21;

    void Init() override;
    void Update(float dt) override;

    void Start(Kinematics* k, const Vec3* destinationArg, CTaskBatter* batter);
    int Idle(int force);
    // The settle step (full: the event-25 snap and the idle step place the skeleton).
    void Settle(int full);
    void Reset();
    void CommandClear();
    void SlideCommand();
    void BrakeForm1Command();
    void BrakeForm0Command();
    void ArriveKind3Command();
    void ArriveKind5Command();
    void ArriveKind6Command();
    int DestinationNearBool(float* distance);
    void TaggedOut();
    static int32_t DoneCallback(void* owner);
    void ActionDone();

    // Base paths and placement.
    void TargetResolve(Vec3* out, const Vec3* dest);
    void BaseSegmentGet(Vec3* basePoint, Vec3* linePoint);
    void BaseLineAim(Vec3* aim, Vec3* face, int settle);

    CActionRunner action;
    int32_t& actionNumber = action.state;  // the action's state as the match rules read it
    CActionPitcher* pitcherAction = nullptr;
    const Vec3* destination = nullptr;
    Vec3 target{};
    Vec3 lastTarget{};
    int32_t targetMoved = 0;
    Vec3 lastPosition{};
    float lastAngle = 0.0f;
    float commandHold = 0.0f;
    int32_t* commandWord = nullptr;  // the line-up slot's one-frame command word
    int32_t commandCodes[kCodes];
    // Arrival flags, in the order that decides the arrival.
    int32_t slideForm1Cmd = 0, slideForm0Cmd = 0, haltSide1Cmd = 0, haltSide0Cmd = 0, brakeForm1Cmd = 0,
            brakeForm0Cmd = 0, arriveKind2Cmd = 0, arriveKind1Cmd = 0, arriveKind3Cmd = 0, arriveKind5Cmd = 0,
            arriveKind6Cmd = 0, readyCmd = 0;
    int32_t placeOn = 1;  // 1: the settle step may place the skeleton; Init and Start set it
    int32_t celebrateArmed = 0;
    int32_t settleFull = 0;  // 1: the partial settle runs the base-line part in every state; nothing sets it
    int32_t linesOn = 1;
    float triggerDistance = -1.0f;
    Vec3 basePoints[4]{};  // first, second, third, home
    int32_t aiLine = -1;   // -1 none, 0 around the bases, 2 the home-run trot

private:
    void FlagsClear();
    void LineDrop();
    void Step(float dt);
    void LeadPlace();
    void Steer(float d);
    void LinesChoose();
    void ArrivalCheck(float d, float angle);
    int Command(int index) const;
    Kinematics* Skel() const { return action.skeleton; }
    Vec3 Pos() const;
    int32_t CommandValue() const { return commandWord ? *commandWord : 0; }
    float celebrateWait = -1.0f;  // seconds an idle trotter waits before he celebrates
};

}  // namespace motion
