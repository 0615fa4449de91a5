// The runner's action: plays the baserunner's animations one at a time, moves the body
// where an animation alone would not bring it to its spot (the arrive, halt and slide
// shifts, the slow walk of the ready and recover states), keeps track of the base the
// body touches, and predicts from the animations' tags how far from a point an arrival
// must start so that its moment of contact lands on the point.
//
// Runner states: 1 ready, 3 lead stance, 4 break, 5 lead step, 6 lead shuffle, 7 turn
// back, 8 turn-back stop, 9 arrive, 10 halt, 11 slide, 12 tagged out, 13 get up,
// 14 recover, 15 idle (trot), 16 celebrate, 17 wait, 18 run, 20 on base, 21 brake,
// 22 brake turn, 23 return.
#pragma once
#include <cstdint>

#include "core/vector_math.h"
#include "motion/action.h"
#include "motion/action_table.h"

// The runner's table: one of its sub-tables by the state whose start reads it, with the
// key (and, for the break and lead-shuffle tables, the variant). Null when there is none.
const ActionRow* RunnerActionRowGet(int state, int key, int variant);

// Event payloads of the runner (immediate).
struct RunnerEventSlide {
    int32_t slot;
    Vec3 position;
    int32_t base;  // 1-3, 4 home plate (slide); 0-3 (return)
    int32_t form;
};
struct RunnerEventTagged {
    int32_t slot;
    Vec3 position;
    int32_t side;  // 1 when the skeleton's team word is not 1
    int32_t one;
};
struct RunnerEventCelebrate {
    int32_t slot;
    Vec3 position;
};

namespace motion {

class CActionRunner : public CAction {
public:
    void Init() override;
    int32_t Update(float dt) override;

    // Binds the action (a null skeleton is a broken invariant) at the point; state 0.
    void Attach(Kinematics* k, const Vec3& point);

    void ReadyStart(ActionDoneCallback cb, void* own);
    void LeadStanceStart(ActionDoneCallback cb, void* own);
    void BreakStart(int side, ActionDoneCallback cb, void* own);
    void LeadStepStart(ActionDoneCallback cb, void* own);
    void LeadShuffleStart(int a, int b, ActionDoneCallback cb, void* own);
    void TurnBackStart(int side, ActionDoneCallback cb, void* own);
    void TurnBackStopStart(int side, ActionDoneCallback cb, void* own);
    void ArriveStart(int kind, const Vec3& point, ActionDoneCallback cb, void* own);
    void HaltStart(int side, const Vec3& point, ActionDoneCallback cb, void* own);
    void SlideStart(int form, const Vec3& point, ActionDoneCallback cb, void* own);
    void TaggedOutStart(ActionDoneCallback cb, void* own);
    void GetUpStart(const Vec3& point, ActionDoneCallback cb, void* own);
    void RecoverStart(ActionDoneCallback cb, void* own);
    void IdleStart(ActionDoneCallback cb, void* own);
    void CelebrateStart(ActionDoneCallback cb, void* own);
    void WaitStart(ActionDoneCallback cb, void* own);
    void RunStart(ActionDoneCallback cb, void* own);
    void OnBaseStart(ActionDoneCallback cb, void* own);
    void BrakeStart(ActionDoneCallback cb, void* own);
    void BrakeTurnStart(int form, const Vec3& point, ActionDoneCallback cb, void* own);
    void ReturnStart(int form, const Vec3& point, ActionDoneCallback cb, void* own);

    // The length of the lead-shuffle animation 358 (0 when it is not loaded).
    static float LeadShuffleTimeGet();
    float BrakeReachGet();
    float SlideReachGet(int form);
    float ArriveReachGet(int kind);
    float ReturnReachGet(int form);
    void OverrunPointGet(Vec3* out);

    int32_t state = 0;
    int32_t lastState = -1;
    int32_t prevState = -1;
    int32_t baseContact = -1;  // -1 none, 0 home plate, 1-3
    Vec3 destination{};
    Vec3 shift{};
    float duration = 0.0f;
    float elapsed = 0.0f;
    float shiftTime = 0.0f;
    int32_t side = 0;
    int32_t approachKind = 0;

public:
    // The root aligned to the action's target (the runner's ready, recover and on-base starts).
    void AlignRootToTarget();

private:
    // The start every action shares: the new state, its callback, its row's animation played
    // from the start; returns the row.
    const ActionRow* Begin(int newState, int key, int variant, ActionDoneCallback cb, void* own);
    void Arm();
    void SetPoint(const Vec3& p);
    float TagReach(int animation);
    void MoveStep(float dt);
    void ContactUpdate();
    Vec3 Position() const;
    bool Blending() const;
};

}  // namespace motion
