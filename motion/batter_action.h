// The batter's action: walks the batter into the box, settles him, plays his stance,
// practice swings, stride, swing and bunt and his reactions to pitches, each one
// animation picked from the batter's table by his set-up (group, build, side, kind).
// Every frame it keeps him facing the pitcher and mirrored when he bats left. The swing
// and the bunt play a blend of four corner animations placed by the swing position and
// ask the ball manager to resolve the swing or bunt.
#pragma once
#include <cstdint>

#include "motion/action.h"
#include "motion/action_table.h"

// Batter action states.
namespace batter_state {
constexpr int kApproach = 1, kSettle = 2, kIdle = 3, kPracticeSwing = 4, kLeaveBox = 5, kBackOff = 6;
constexpr int kRecover = 7, kBuntSquare = 15, kBuntHold = 16, kBunt = 17, kBuntMiss = 18, kBuntHit = 19;
constexpr int kBuntHitByPitch = 20, kBuntLeave = 21, kBuntPullBack = 23, kSwing = 24, kSwingEnd = 25;
constexpr int kSwingRecover = 26, kStepBack = 27, kHitFollow = 28, kHitByPitch = 30, kInsidePitch = 31;
constexpr int kStance = 32, kStride = 33, kStanceTags = 34;
}  // namespace batter_state

class CActionBatter : public CAction {
public:
    void Init() override;
    int32_t Update(float dt) override;

    int ApproachStart(ActionDoneCallback cb, void* owner);
    int SettleStart(ActionDoneCallback cb, void* owner);
    int IdleStart(ActionDoneCallback cb, void* owner);
    int PracticeSwingStart(ActionDoneCallback cb, void* owner, int repeat);
    int LeaveBoxStart(ActionDoneCallback cb, void* owner);
    int BackOffStart(ActionDoneCallback cb, void* owner);
    int RecoverStart(ActionDoneCallback cb, void* owner);
    int BuntSquareStart(ActionDoneCallback cb, void* owner);
    int BuntHoldStart(ActionDoneCallback cb, void* owner);
    int BuntStart(ActionDoneCallback cb, void* owner);
    int BuntMissStart(ActionDoneCallback cb, void* owner);
    int BuntHitStart(ActionDoneCallback cb, void* owner);
    int BuntHitByPitchStart(ActionDoneCallback cb, void* owner);
    int BuntLeaveStart(ActionDoneCallback cb, void* owner);
    int BuntPullBackStart(ActionDoneCallback cb, void* owner);
    int SwingStart(ActionDoneCallback cb, void* owner);
    int SwingEndStart(ActionDoneCallback cb, void* owner);
    int SwingRecoverStart(ActionDoneCallback cb, void* owner);
    int StepBackStart(ActionDoneCallback cb, void* owner);
    int HitFollowStart(ActionDoneCallback cb, void* owner);
    int HitByPitchStart(ActionDoneCallback cb, void* owner);
    int InsidePitchStart(ActionDoneCallback cb, void* owner, int flag);
    int StanceStart(ActionDoneCallback cb, void* owner);
    int StrideStart(ActionDoneCallback cb, void* owner);
    int StanceTagsStart(ActionDoneCallback cb, void* owner);

    // Resets the action and the skeleton before the approach; gives the skeleton its
    // swing and bunt corners.
    void WalkPrepare();
    // Places the batter in the box at once.
    void BoxPlace();

    // The default set-up every batter action points at until its task gives it the
    // body's own.
    static PlayerSetup defaultSetup;

    int32_t state = 0;
    PlayerSetup* setup = nullptr;
    int32_t holdFrames = 0;
    float duration = 0.0f;
    float elapsed = 0.0f;
    int32_t repsDone = 0;
    int32_t repsTotal = 0;

private:
    void Begin(int stateArg, ActionDoneCallback cb, void* ownerArg);
    // Plays the row (when there is one), reads its duration, resets elapsed, releases the
    // control record, plants `attachBone` when one is given (not below 0) and arms the end;
    // 0 without row.
    int PlayTimed(const ActionRow* row, int attachBone = -1);
    int PlayArmed(const ActionRow* row);
    // A start that does nothing while its state is already under way.
    int OnceStart(int stateArg, const ActionRow* row, ActionDoneCallback cb, void* ownerArg);
    int Corners(int set, ActionDoneCallback cb, void* ownerArg);
    float BoxX() const;
    int32_t ApproachStep(float dt);
    int32_t PracticeStep(float dt);
};

// The batter's table, by array (ids of animation database 0).
namespace batter_table {
const ActionRow2* Approach(int group, int variant);
const ActionRow2* Settle(int build, int variant);
const ActionRow1* Idle(int build);
const ActionRow2* PracticeSwing(int build, int variant);
const ActionRow2* LeaveBox(int group, int variant);
const ActionRow1* BackOff(int side);
const ActionRow1* Recover(int variant);
const ActionRow2* SwingCorner(int a, int b);
const ActionRow1* SwingEnd(int group);
const ActionRow1* SwingRecover(int k);
const ActionRow1* StepBack(int k);
const ActionRow1* HitFollow(int side);
const ActionRow1* HitByPitch(int side);
const ActionRow1* InsidePitch(int k);
const ActionRow2* Stride(int build, int kind);
const ActionRow1* StanceTags(int k);
const ActionRow1* HitByPitchHard(int k);
const ActionRow1* BuntSquare(int build);
const ActionRow1* BuntHold(int k);
const ActionRow2* BuntCorner(int a, int b);
const ActionRow1* BuntMiss(int k);
const ActionRow1* BuntHit(int side);
const ActionRow1* BuntHitByPitch(int side);
const ActionRow1* BuntLeave(int group);
const ActionRow1* BuntPullBack(int build);
}  // namespace batter_table
