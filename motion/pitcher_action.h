// The pitcher's action. The rest cycle on the mound (stance, idle, idle variations,
// fidgets) runs by itself on timers and never reports to the task; every other motion
// (set, set hold, the delivery in three parts, post-pitch stance, pick-offs, taking the
// ball back) runs once and reports its end through the completion callback.
//
// The pitching motions come from the pitching database (database 2): each pitcher owns
// 14 there from his skeleton's pitching index p, the stretch set at p + k and the windup
// set at p + 7 + k (k: 0 set, 1 set hold, 2 delivery, 3 post-pitch, 4 receive,
// 5 catch-ready, 6 catch). Without a valid index every motion falls back to its table
// row, which holds no animation.
#pragma once
#include <cstdint>

#include "motion/action.h"
#include "motion/action_table.h"

namespace pitcher_state {
constexpr int kNone = 0, kStance = 2, kIdle = 3, kFidgetLead = 4, kLongFidget = 5, kVariation = 6, kFidget = 7;
constexpr int kSet = 8, kSetHold = 9, kDelivery = 10, kReleaseWait = 11, kFinish = 12, kPostPitch = 15;
constexpr int kPickoff = 16, kReceive = 17, kCatchReady = 18, kCatch = 19;
}  // namespace pitcher_state

class CActionPitcher : public CAction {
public:
    void Init() override;
    int32_t Update(float dt) override;

    void Reset(int mirroredFlag);
    void MoundPlace();

    void StanceStart(ActionDoneCallback cb, void* owner);
    void IdleStart(ActionDoneCallback cb, void* owner);
    void FidgetLeadStart(ActionDoneCallback cb, void* owner);
    void LongFidgetStart(ActionDoneCallback cb, void* owner);
    void VariationStart(ActionDoneCallback cb, void* owner);
    void FidgetStart(ActionDoneCallback cb, void* owner);
    void SetStart(ActionDoneCallback cb, void* owner);
    void SetHoldStart(ActionDoneCallback cb, void* owner);
    void PostPitchStart(ActionDoneCallback cb, void* owner);
    void CatchStart(ActionDoneCallback cb, void* owner);
    void DeliveryStart(ActionDoneCallback cb, void* owner);
    void ReleaseWaitStart(ActionDoneCallback cb, void* owner);
    void FinishStart(ActionDoneCallback cb, void* owner);
    // direction 0 first, 1 second, 2 third base.
    void PickoffStart(ActionDoneCallback cb, void* owner, int direction);
    void ReceiveStart(Vec3* result, ActionDoneCallback cb, void* owner);
    void CatchReadyStart(Vec3* result, ActionDoneCallback cb, void* owner);
    // Where the glove will take a throw if the catch-ready motion starts now.
    Vec3* CatchPointGet(Vec3* result);

    // 1 while the skeleton's pitching index names motions of the pitching database.
    int MotionsValidBool() const;

    int32_t state = 0;
    int32_t holdFrames = 0;
    float elapsed = 0.0f;
    float restTime = 0.0f;
    float idleTime = 0.0f;
    float variationTime = 0.0f;
    float releaseTime = 0.0f;
    int32_t* startPoint = nullptr;
    int32_t mirrored = 0;
    int32_t idleTimersOn = 1;  // 1: the idle timers run; nothing stops them
    int32_t bothCpu = 0;
    int32_t stretch = 0;

private:
    struct Motion {
        int animation;
        int database;
    };
    // Pitching motion k of the current set, or the fallback row of the state.
    Motion MotionGet(int k, const ActionRow* fallback) const;
    void Begin(int stateArg, ActionDoneCallback cb, void* ownerArg);
    void RestEnter(int stateArg, const ActionRow* row, ActionDoneCallback cb, void* ownerArg);
    void PlayMotion(const Motion& m);
    void OnceStart(int stateArg, int k, const ActionRow* fallback, ActionDoneCallback cb, void* ownerArg);
    void ReceivePredict(Vec3* result, const Motion& played, const Motion& predicted);
    int32_t RestUpdate(float dt);
};

namespace pitcher_table {
const ActionRow1R* Stance(int ws);
const ActionRow1R* Idle(int ws);
const ActionRow1R* FidgetLead(int k);
const ActionRow1R* LongFidget(int variant);
const ActionRow2R* Variation(int ws, int variant);
const ActionRow2R* Fidget(int ws, int variant);
const ActionRow1R* Pickoff(int direction);
const ActionRow1R* Set(int ws);
const ActionRow1R* SetHold(int ws);
const ActionRow1R* Delivery(int ws);  // ws: the delivery selector, 1 the stretch
const ActionRow1R* PostPitch(int ws);
const ActionRow1R* Receive(int ws);
const ActionRow1R* CatchReady(int ws);
const ActionRow1R* Catch(int ws);
}  // namespace pitcher_table

// The row of the pitcher's delivery for a selector (0 the windup, 1 the stretch, as
// CActionPitcher::stretch picks it); null for any other selector.
ActionRow1R* PitcherDeliveryRowGet(int selector);
