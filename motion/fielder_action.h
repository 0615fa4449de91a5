// The fielder's action: its states (0 to 30) with their start operations, the per-frame
// step (turning toward a wanted heading or a look point, gliding to the goal, fixing the
// catch point as the catch nears, the end tests) and the catching family: the run on a
// catch plan and the planned catch or dive that follows it, the standard and reaching
// catches of a fly ball, the dive and jump catches, the receive of a throw and the
// catch-point query that tells a thrower where a receiver takes the ball.
//
// States: 1 planned or jump catch, 2 receive, 3 throw, 4 after-catch, 5 ready, 6 standard
// catch, 7 reaching catch, 8 face the ball, 9 receive stance, 11 directional tag,
// 12 reaching tag, 14 fidget, 18 stance change, 19 turn, 20 run, 21 pad run, 22 tag
// stance, 23 into the tag stance, 25 tag out, 26 tag swipe, 27 plan run, 28 dive catch,
// 29 get up after a dive, 30 step off.
#pragma once
#include <cstdint>

#include "core/vector_math.h"
#include "motion/action.h"
#include "motion/action_table.h"
#include "motion/catch_plan.h"
#include "motion/fielder_tables.h"

class CBallManager;
class CPlayerMotion;

// Event payloads of the fielder actions (immediate).
struct FielderEventThrow {
    int32_t slot;
    int32_t kind;  // the throw row's kind key
};
struct FielderEventField {
    Vec3 position;
    int32_t slot;
    int32_t group;
    int32_t band;
    float speed;  // mph
};
struct FielderEventCatch {
    Vec3 position;
    int32_t slot;
};

namespace motion {

class CActionFielder : public CAction {
public:
    void Init() override;
    int32_t Update(float dt) override;

    void Reset(int throwFlagArg);
    // goal = the point (may be null); the ground heading from it (or the skeleton) to the ball.
    float BallHeadingGet(const Vec3* point);
    int DirectionOctantGet(const Vec3& point);

    void ReadyStart(ActionDoneCallback cb, void* own, int v);
    void AfterCatchStart(int v, ActionDoneCallback cb, void* own);
    void FaceBallStart(const Vec3& point, ActionDoneCallback cb, void* own);
    void ReceiveStanceStart(ActionDoneCallback cb, void* own);
    void TagDirectionalStart(ActionDoneCallback cb, void* own);
    void TagReachStart(ActionDoneCallback cb, void* own, int form);
    void FidgetStart(ActionDoneCallback cb, void* own);
    int32_t StanceChangeStart(ActionDoneCallback cb, void* own, int t);
    void TurnStart(ActionDoneCallback cb, void* own, int glide);
    void MoveStart(ActionDoneCallback cb, void* own);
    void PadMoveStart(ActionDoneCallback cb, void* own);
    void TagStanceStart(ActionDoneCallback cb, void* own);
    void TagStanceEnterStart(ActionDoneCallback cb, void* own);
    void TagOutStart(ActionDoneCallback cb, void* own);
    void TagSwipeStart(ActionDoneCallback cb, void* own);
    void DiveRecoverStart(ActionDoneCallback cb, void* own);
    void StepOffStart(ActionDoneCallback cb, void* own);
    int32_t ThrowStart(ActionDoneCallback cb, void* own, int firstForm, int secondForm);

    // Catching.
    void PlanRunStart(ActionDoneCallback cb, void* own);
    void FieldStart(ActionDoneCallback cb, void* own);
    int CatchReachBool(CBallManager* b);
    int ReachCatchPick(CBallManager* b);
    void CatchStart(ActionDoneCallback cb, void* own);
    void ReachCatchStart(ActionDoneCallback cb, void* own);
    void DiveStart(ActionDoneCallback cb, void* own);
    void JumpCatchStart(ActionDoneCallback cb, void* own);
    void ReceiveRowPick(int firstBase);
    TagPrediction* ReceivePointPredict(TagPrediction* out, int useGoal);
    void ReceiveStart(ActionDoneCallback cb, void* own);
    Vec3* ReceivePlan(Vec3* out, const Vec3& throwStart, int heightClass, float flight);
    void ReceivePlanSet(FielderCatchRow* row, const TagPrediction& p, const Vec3& point, float flight);
    Vec3* CatchPointGet(Vec3* out, const Vec3& point, float lead);

    // The skeleton's speed in mph (root velocity x the run or plain play rate).
    float SpeedMph() const;

    // The match rules' forms: the goal is kept as a copy (the rules hand over points that
    // do not outlive the call); the octant of a body that has not fielded yet is 0.
    float BallHeadingGet(CPlayerMotion* body, const Vec3* point);
    int DirectionOctantGet(CPlayerMotion* body, const Vec3* point);

    CBallManager* ball = nullptr;  // the one ball, given by the task's start
    union {
        int32_t state = 0;
        int32_t actionNumber;  // the name the match rules read
    };
    const Vec3* goal = nullptr;
    Vec3 goalSeen{};
    Vec3 lookPoint{};
    union {
        float wantedHeading = 0.0f;
        float arrivalHeading;  // the name the match rules write
    };
    float elapsed = 0.0f;
    float duration = 0.0f;
    float markTime = 0.0f;
    union {
        int32_t turning = 0;
        int32_t turnBlock;  // the rules start no turn while it is set
    };
    int32_t gliding = 0;
    int32_t looking = 0;
    float catchTime = 0.0f;
    float releaseTime = 0.0f;
    Vec3 catchPoint{};
    float countdown = 0.0f;
    int32_t octant = 0;
    int32_t throwFlag = 0;
    int32_t catchPointFixed = 0;
    CatchCandidate plan{};
    int32_t planHeld = 0;
    int32_t planHigh = 0;
    // Set by the task while state 1 is a catch still to be made or being made (not one made
    // to miss): the rules read buttons differently during a catch.
    int32_t catchWord = 0;
    const ActionRow2* receiveRow = nullptr;
    const ActionRow1* reachRow = nullptr;
    const FielderThrowRow* throwRow = nullptr;
    int32_t readyVariant = 0;
    int32_t fidgetVariant = 0;
    int32_t nextStance = 4;
    Vec3 steeringTarget{};  // the goal as the rules last handed it over
    int32_t steeringSet = 0;

private:
    void Common(int newState, ActionDoneCallback cb, void* own);
    void TagPoseStart(int newState, const ActionRow1* row, ActionDoneCallback cb, void* own);
    // The end of a standard or reaching catch start: the catch at the tag of the prediction.
    void CatchArm(const TagPrediction& p);
    void PlayRow(int animation);
    void PostField(int group, int band);
    Vec3 Pos() const;
    bool Holding() const;
};

}  // namespace motion
