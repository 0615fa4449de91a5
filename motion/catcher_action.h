// The catcher's action: the default crouch and the steps toward receiving a pitch, the
// receive motion chosen by where the pitch arrives, throws to the bases, the return throw
// to the pitcher, the motions around a pitchout and the entry of a new catcher. It
// measures what the task needs: how long before the catch the receive motion must start
// (leadTime) and when a throw leaves the hand (releaseTime).
#pragma once
#include <cstdint>

#include "motion/action.h"
#include "motion/action_table.h"

namespace catcher_state {
constexpr int kNone = 0, kDefault = 1, kPrep = 2, kSetup = 3, kReady = 4, kReceive = 5, kCatchThrow = 7;
constexpr int kStand = 8, kBaseThrow = 10, kReturnWindup = 16, kReturnRelease = 17, kReturnFinish = 18;
constexpr int kPitchoutCatch = 19, kPitchoutRecover = 20, kPitchoutReturn = 21, kSettle = 23, kEntry = 24;
constexpr int kEntryIdle = 25;
}  // namespace catcher_state

class CActionCatcher : public CAction {
public:
    void Init() override;
    int32_t Update(float dt) override;

    void Reset();
    void Place();

    void DefaultStart(ActionDoneCallback cb, void* owner);
    void PrepStart(ActionDoneCallback cb, void* owner);
    void SetupStart(ActionDoneCallback cb, void* owner);
    void ReadyStart(ActionDoneCallback cb, void* owner);
    void StandStart(ActionDoneCallback cb, void* owner);
    void ReturnFinishStart(ActionDoneCallback cb, void* owner);
    void PitchoutCatchStart(ActionDoneCallback cb, void* owner);
    void PitchoutRecoverStart(ActionDoneCallback cb, void* owner);
    void SettleStart(ActionDoneCallback cb, void* owner);
    void EntryStart(ActionDoneCallback cb, void* owner);
    void EntryIdleStart(int variant, ActionDoneCallback cb, void* owner);
    void ReceiveStart(const Vec3& point, ActionDoneCallback cb, void* owner);
    // base 1 first, 2 second, 3 third (clamped).
    void CatchThrowStart(int base, ActionDoneCallback cb, void* owner);
    void BaseThrowStart(int base, ActionDoneCallback cb, void* owner);
    void ReturnWindupStart(int key, ActionDoneCallback cb, void* owner);
    void ReturnReleaseStart(ActionDoneCallback cb, void* owner);
    void PitchoutReturnStart(ActionDoneCallback cb, void* owner);

    // The receive row for a pitch arriving at the point: height class 0 above 3.5 ft,
    // 2 below 1.0 ft, else 1; side class 0 left of -0.9, 2 right of 0.6, else 1.
    static const ActionRow2* ReceiveRowGet(const Vec3& point);
    // leadTime = the catch tag's time in the receive motion for the point.
    void LeadTimeSet(const Vec3& point);
    // The play has run out (completed, or within the lead-out of its end).
    int RunOutBool() const;

    int32_t state = 0;
    float elapsed = 0.0f;
    float entryTime = 0.0f;
    float entryTotal = 0.0f;
    Vec3 catchPoint{0.0f, 0.0f, 0.0f};
    int32_t rowSelect = 0;
    float leadTime = -1.0f;
    float releaseTime = 0.0f;

private:
    void Begin(int stateArg, ActionDoneCallback cb, void* ownerArg, bool resetElapsed = true);
    void ThrowStart(int stateArg, const ActionRow* row, ActionDoneCallback cb, void* ownerArg);
    void Spot(bool resetState);
    int32_t EntryUpdate(float dt);
};

namespace catcher_table {
const ActionRow2* Receive(int height, int side);
const ActionRow1* Default(int k);
const ActionRow1* Prep(int k);
const ActionRow1* Setup(int k);
const ActionRow1* Ready(int k);
const ActionRow1* Stand(int k);
const ActionRow1* Settle(int k);
const ActionRow1* Entry(int k);
const ActionRow1* EntryIdle(int variant);
const ActionRow1* CatchThrow(int index);  // 0 first, 1 second, 2 third
const ActionRow1* BaseThrow(int index);
const ActionRow1* ReturnWindup(int key);
const ActionRow1* PitchoutCatch(int key);   // key 1: 113, key 0: 112
const ActionRow1* PitchoutRecover(int k);
const ActionRow1* PitchoutReturn(int key);  // key 1: 115, key 0: 114
}  // namespace catcher_table
