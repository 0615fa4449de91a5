/*
 * Turns a request for one batter motion into a playing clip and steps it each frame until it
 * reports its end. A start method records state, callback and owner, looks up a row in the
 * constant tables by values of the set-up, plays it and arms the end; it gives 0 when there is no
 * row or the start is refused. Update then routes by state: the approach and the practice swings
 * have steps of their own, the other states go through PlainStep. The done callback may start the
 * next motion on this same object, so state can differ once it returns. skeleton and setup must be
 * in place before a start.
 */
#include "motion/batter_action.h"

#include "core/program.h"

#include <cmath>

#include "core/event_man.h"
#include "core/game_events.h"
#include "models/anim_man.h"
#include "platform/halt.h"
#include "platform/rand.h"
#include "sim/ball_manager.h"

namespace bs = batter_state;

namespace batter_table {
namespace {

// Storage order: first key fastest.
constexpr ActionTable<ActionRow2, 2, 6> kApproach({34, 33, 443, 442, 444, 33, 445, 442, 446, 33, 447, 442});
// The index is variant * 5 + build: build 3 with variant 1 is entry 8, animation 43. Inserting or
// removing an entry shifts the rows behind it to other builds.
constexpr ActionTable<ActionRow2, 5, 3> kSettle({40, 39, 37, 38, 41, 45, 42, 35, 43, 44, 448, 42, 35, 43, 44});
constexpr ActionTable<ActionRow1, 5> kIdle({83, 82, 84, 85, 86});
constexpr ActionTable<ActionRow2, 5, 2> kPractice({47, 46, 48, 49, 50, 52, 51, 53, 54, 55});
constexpr ActionTable<ActionRow2, 2, 3> kLeaveBox({73, 72, 449, 450, 451, 452});
constexpr ActionTable<ActionRow1, 2> kBackOff({88, 89});
constexpr ActionTable<ActionRow1, 5> kRecover({81, 79, 80, 77, 78});
// By keys (a, b): (0,0) is 65, (1,0) is 67, (0,1) is 66 and (1,1) is 68. The bunt corners below
// use the same layout, and WalkPrepare hands both sets to the skeleton in this order.
constexpr ActionTable<ActionRow2, 2, 2> kSwingCorners({65, 67, 66, 68});
constexpr ActionTable<ActionRow1, 2> kSwingEnd({74, 75});
constexpr ActionTable<ActionRow1, 2> kSwingRecover({71, 71});
constexpr ActionTable<ActionRow1, 1> kStepBack({76});
constexpr ActionTable<ActionRow1, 2> kHitFollow({69, 70});
constexpr ActionTable<ActionRow1, 2> kHitByPitch({93, 94});
constexpr ActionTable<ActionRow1, 2> kInsidePitch({90, 91});
// Build 4 gets 64 for either kind; the other builds have a different row for each kind. Build 1
// with kind 1 is entry 1 * 5 + 1 = 6, animation 56.
constexpr ActionTable<ActionRow2, 5, 2> kStride({61, 60, 62, 63, 64, 57, 56, 58, 59, 64});
constexpr ActionTable<ActionRow1, 1> kStanceTags({429});
constexpr ActionTable<ActionRow1, 1> kHitByPitchHard({92});
constexpr ActionTable<ActionRow1, 5> kBuntSquare({6, 5, 7, 8, 9});
constexpr ActionTable<ActionRow1, 1> kBuntHold({10});
constexpr ActionTable<ActionRow2, 2, 2> kBuntCorners({11, 13, 12, 14});
constexpr ActionTable<ActionRow1, 1> kBuntMiss({15});
constexpr ActionTable<ActionRow1, 2> kBuntHit({16, 17});
constexpr ActionTable<ActionRow1, 2> kBuntHitByPitch({20, 21});
constexpr ActionTable<ActionRow1, 2> kBuntLeave({18, 19});
constexpr ActionTable<ActionRow1, 5> kBuntPullBack({23, 22, 24, 25, 26});

}  // namespace

// These lookups give pointers to constant rows, so a caller that wants a different id copies the
// row first, as SettleStart does. The starts take null as "no row" and return 0.
const ActionRow2* Approach(int group, int variant) { return kApproach.Get(group, variant); }
const ActionRow2* Settle(int build, int variant) { return kSettle.Get(build, variant); }
const ActionRow1* Idle(int build) { return kIdle.Get(build); }
const ActionRow2* PracticeSwing(int build, int variant) { return kPractice.Get(build, variant); }
const ActionRow2* LeaveBox(int group, int variant) { return kLeaveBox.Get(group, variant); }
const ActionRow1* BackOff(int side) { return kBackOff.Get(side); }
const ActionRow1* Recover(int variant) { return kRecover.Get(variant); }
const ActionRow2* SwingCorner(int a, int b) { return kSwingCorners.Get(a, b); }
const ActionRow1* SwingEnd(int group) { return kSwingEnd.Get(group); }
const ActionRow1* SwingRecover(int k) { return kSwingRecover.Get(k); }
const ActionRow1* StepBack(int k) { return kStepBack.Get(k); }
const ActionRow1* HitFollow(int side) { return kHitFollow.Get(side); }
const ActionRow1* HitByPitch(int side) { return kHitByPitch.Get(side); }
const ActionRow1* InsidePitch(int k) { return kInsidePitch.Get(k); }
const ActionRow2* Stride(int build, int kind) { return kStride.Get(build, kind); }
const ActionRow1* StanceTags(int k) { return kStanceTags.Get(k); }
const ActionRow1* HitByPitchHard(int k) { return kHitByPitchHard.Get(k); }
const ActionRow1* BuntSquare(int build) { return kBuntSquare.Get(build); }
const ActionRow1* BuntHold(int k) { return kBuntHold.Get(k); }
const ActionRow2* BuntCorner(int a, int b) { return kBuntCorners.Get(a, b); }
const ActionRow1* BuntMiss(int k) { return kBuntMiss.Get(k); }
const ActionRow1* BuntHit(int side) { return kBuntHit.Get(side); }
const ActionRow1* BuntHitByPitch(int side) { return kBuntHitByPitch.Get(side); }
const ActionRow1* BuntLeave(int group) { return kBuntLeave.Get(group); }
const ActionRow1* BuntPullBack(int build) { return kBuntPullBack.Get(build); }

}  // namespace batter_table

namespace bt = batter_table;

namespace {

// Variant memories, one per start function that draws.
int32_t s_approachVariant = 0;
// These memories belong to the file, not to one batter: a draw made for one action is the previous
// draw for the next action that uses the same start.
int32_t s_settleVariant = 0;
int32_t s_practiceVariant = 0;
int32_t s_practiceCount = 0;  // the last count of practice swings, 1-3
int32_t s_leaveVariant = 0;
int32_t s_recoverVariant = 0;
int32_t s_stepBackVariant = 0;

constexpr float kControlRelease = 0.24f;

// Set fills a set-up through a pointer, so this wrapper turns it into an expression that can
// initialise the static member.
PlayerSetup MakeDefaultSetup() {
    PlayerSetup s{};
    const Vec3 onDeck{-32.5f, 0.0f, 63.0f};
    PlayerSetup::Set(&s, 0, &onDeck, 0, 0, 1, 2);
    return s;
}

}  // namespace

// Shared by every action that has been through Init and has no set-up of its own yet, so a write
// through `setup` at that stage would change it for all of them.
PlayerSetup CActionBatter::defaultSetup = MakeDefaultSetup();

void CActionBatter::Init() {
    CAction::Init();
    target = Vec3{-2.5f, 0.0f, 63.0f};
    heading = 1.5707964f;
    setup = &defaultSetup;
    state = 0;
    holdFrames = 0;
    repsDone = 0;
    repsTotal = 0;
}

// The starts call this before they check their row, so a start that returns 0 for want of a row
// has already changed state, callback and owner. It leaves duration and elapsed alone; the starts
// that need timing set it afterwards.
void CActionBatter::Begin(int stateArg, ActionDoneCallback cb, void* ownerArg) {
    state = stateArg;
    doneCallback = cb;
    owner = ownerArg;
}

int CActionBatter::PlayTimed(const ActionRow* row, int attachBone) {
    if (!row) {
        return 0;
    }
    ActionPlay(skeleton, row->animation, 0);
    duration = AnimDurationGet(skeleton, row->animation, 0);
    elapsed = 0.0f;
    KinControl::Release(&skeleton->controls.control, kControlRelease);
    // The default of -1 leaves the attach bone as it is; 0 counts as a real bone.
    if (attachBone >= 0) {
        AnimSkel::SetAttachBone(&skeleton->skel, attachBone, 0);
    }
    ActionEnd::Arm(&end, skeleton, nullptr, -1, 0);
    return 1;
}

// A refused request leaves the running clip, its callback and its owner untouched, so a caller may
// repeat it each frame. The callers look up the row before this test is made, so where the lookup
// reads setup, setup must be valid even for a request that ends up refused.
int CActionBatter::OnceStart(int stateArg, const ActionRow* row, ActionDoneCallback cb, void* ownerArg) {
    if (state == stateArg) {
        return 0;  // already under way
    }
    Begin(stateArg, cb, ownerArg);
    return PlayArmed(row);
}

// Unlike PlayTimed it does not touch duration or the control record, nor reset elapsed: during
// such a clip duration still holds the value of an earlier motion.
int CActionBatter::PlayArmed(const ActionRow* row) {
    if (!row) {
        return 0;
    }
    ActionPlay(skeleton, row->animation, 0);
    ActionEnd::Arm(&end, skeleton, nullptr, -1, 0);
    return 1;
}

float CActionBatter::BoxX() const { return setup && setup->battingSide == 0 ? -target.x : target.x; }

// Draws one of six rows for the group. The attach bone depends on the side, 22 for a nonzero
// battingSide and 18 for 0. The clip alone does not bring him to the box; ApproachStep closes the
// distance.
int CActionBatter::ApproachStart(ActionDoneCallback cb, void* ownerArg) {
    Begin(bs::kApproach, cb, ownerArg);
    return PlayTimed(bt::Approach(setup->group, VariantDraw(&s_approachVariant, 6)), setup->battingSide ? 22 : 18);
}

int CActionBatter::SettleStart(ActionDoneCallback cb, void* ownerArg) {
    Begin(bs::kSettle, cb, ownerArg);
    const ActionRow2* row = bt::Settle(setup->build, VariantDraw(&s_settleVariant, 3));
    if (!row) {
        return 0;
    }
    // Two stances have settle motions of their own.
    ActionRow2 chosen = *row;
    // The override follows the draw, so the variant is drawn even when one of these two stances
    // replaces its animation. Only the local copy is changed, never the table row.
    const int stance = Kinematics::GetLoadStanceIndex(skeleton->stanceSlot);
    if (stance == 5) {
        chosen.animation = 456;
    } else if (stance == 56) {
        chosen.animation = 455;
    }
    return PlayTimed(&chosen);
}

int CActionBatter::IdleStart(ActionDoneCallback cb, void* ownerArg) {
    Begin(bs::kIdle, cb, ownerArg);
    return PlayTimed(bt::Idle(setup->build));
}

// Serves both the first swing and its repeats. A repeat draws a new variant and plays it, but
// keeps the callback, the owner, the counters and the running time of the whole set; PracticeStep
// is what asks for it.
int CActionBatter::PracticeSwingStart(ActionDoneCallback cb, void* ownerArg, int repeat) {
    state = bs::kPracticeSwing;
    if (!repeat) {
        doneCallback = cb;
        owner = ownerArg;
    }
    const ActionRow* row = bt::PracticeSwing(setup->build, VariantDraw(&s_practiceVariant, 2));
    if (!row) {
        return 0;
    }
    ActionPlay(skeleton, row->animation, 0);
    if (!repeat) {
        duration = AnimDurationGet(skeleton, row->animation, 0);
        elapsed = 0.0f;
        repsDone = 1;
        int count;
        if (cpuControlled) {
            count = 1;
        } else {
            // Drawn over three counts against the previous one; no previous count yet
            // gives the free draw.
            int32_t previous = s_practiceCount - 1;
            // The stored count runs from 1 to 3 and the draw from 0 to 2, hence the shift by one
            // both ways: a last count of 3 goes in as 2, and a drawn 0 comes out as 1.
            count = VariantDraw(&previous, 3) + 1;
        }
        s_practiceCount = count;
        repsTotal = count;
        // The total covers all swings but is figured from the first clip: 2 seconds with a count
        // of 3 gives 6. Repeats do not change it.
        duration *= static_cast<float>(count);
    }
    KinControl::Release(&skeleton->controls.control, kControlRelease);
    SkelFlagSet(skeleton, SKEL_NO_LOOP, true);
    ActionEnd::Arm(&end, skeleton, nullptr, -1, 0);
    return 1;
}

int CActionBatter::LeaveBoxStart(ActionDoneCallback cb, void* ownerArg) {
    Begin(bs::kLeaveBox, cb, ownerArg);
    return PlayTimed(bt::LeaveBox(setup->group, VariantDraw(&s_leaveVariant, 3)), 18);
}

int CActionBatter::BackOffStart(ActionDoneCallback cb, void* ownerArg) {
    Begin(bs::kBackOff, cb, ownerArg);
    return PlayTimed(bt::BackOff(setup->battingSide));
}

int CActionBatter::RecoverStart(ActionDoneCallback cb, void* ownerArg) {
    Begin(bs::kRecover, cb, ownerArg);
    return PlayTimed(bt::Recover(VariantDraw(&s_recoverVariant, 5)));
}

// Does the work of OnceStart and then releases the control record as well, but only after a row
// was found and its clip started.
int CActionBatter::BuntSquareStart(ActionDoneCallback cb, void* ownerArg) {
    if (state == bs::kBuntSquare) {
        return 0;
    }
    Begin(bs::kBuntSquare, cb, ownerArg);
    if (!PlayArmed(bt::BuntSquare(setup->build))) {
        return 0;
    }
    KinControl::Release(&skeleton->controls.control, kControlRelease);
    return 1;
}

int CActionBatter::BuntHoldStart(ActionDoneCallback cb, void* ownerArg) {
    return OnceStart(bs::kBuntHold, bt::BuntHold(0), cb, ownerArg);
}

// Shared by the swing (set 0) and the bunt (set 1). No single clip is played here; the skeleton
// blends the corners that WalkPrepare gave it, so WalkPrepare must have run before.
int CActionBatter::Corners(int set, ActionDoneCallback cb, void* ownerArg) {
    Begin(set == 0 ? bs::kSwing : bs::kBunt, cb, ownerArg);
    const ActionRow* row = set == 0 ? static_cast<const ActionRow*>(bt::SwingCorner(0, 0)) : bt::BuntCorner(0, 0);
    if (!row) {
        return 0;
    }
    // The swing position of the ball manager places the blend among the four corners.
    const BatTiming& timing = g_ballManager.batTiming;
    // The horizontal aim is mirrored for battingSide 0 and the vertical one is turned over for
    // both sides: aimX 0.25 and aimY 0.4 give 0.75 and 0.6 for side 0, 0.25 and 0.6 for the other.
    const float first = setup->battingSide == 0 ? 1.0f - timing.aimX : timing.aimX;
    // A skeleton that is not animated skips the blend, yet it still gets its timing and the swing
    // or bunt is still resolved.
    if (SkelAnimatedBool(skeleton)) {
        AnimSkel::BeginTransition(&skeleton->skel, set, first, 1.0f - timing.aimY);
    }
    // Corner (0,0) times the whole blend, whatever the aim: animation 65 for the swing, 11 for the
    // bunt.
    duration = AnimDurationGet(skeleton, row->animation, 0);
    elapsed = 0.0f;
    if (set == 0) {
        KinControl::Release(&skeleton->controls.control, kControlRelease);
    }
    ActionEnd::Arm(&end, skeleton, nullptr, -1, 0);
    end.armed = 0;  // ends when the blended play reports completion
    const int leftHanded = setup->battingSide == 0 ? 1 : 0;
    // The ball manager is asked once, as the motion begins, not when the clip reaches the ball.
    if (set == 0) {
        g_ballManager.SwingResolve(leftHanded);
    } else {
        g_ballManager.BuntResolve(g_ballManager.targetTime);
    }
    return 1;
}

int CActionBatter::BuntStart(ActionDoneCallback cb, void* ownerArg) {
    if (state == bs::kBunt) {
        return 0;
    }
    return Corners(1, cb, ownerArg);
}

// A swing is also refused while the skeleton is in a transition. The refusal changes nothing, so
// the request can be made again on a later frame.
int CActionBatter::SwingStart(ActionDoneCallback cb, void* ownerArg) {
    if (state == bs::kSwing || (skeleton->skel.stateFlags & SKEL_TRANSITION)) {
        return 0;
    }
    return Corners(0, cb, ownerArg);
}

int CActionBatter::BuntMissStart(ActionDoneCallback cb, void* ownerArg) {
    return OnceStart(bs::kBuntMiss, bt::BuntMiss(0), cb, ownerArg);
}

int CActionBatter::BuntHitStart(ActionDoneCallback cb, void* ownerArg) {
    return OnceStart(bs::kBuntHit, bt::BuntHit(setup->battingSide), cb, ownerArg);
}

int CActionBatter::BuntHitByPitchStart(ActionDoneCallback cb, void* ownerArg) {
    return OnceStart(bs::kBuntHitByPitch, bt::BuntHitByPitch(setup->battingSide), cb, ownerArg);
}

int CActionBatter::BuntLeaveStart(ActionDoneCallback cb, void* ownerArg) {
    return OnceStart(bs::kBuntLeave, bt::BuntLeave(setup->group), cb, ownerArg);
}

int CActionBatter::BuntPullBackStart(ActionDoneCallback cb, void* ownerArg) {
    return OnceStart(bs::kBuntPullBack, bt::BuntPullBack(setup->build), cb, ownerArg);
}

int CActionBatter::SwingEndStart(ActionDoneCallback cb, void* ownerArg) {
    Begin(bs::kSwingEnd, cb, ownerArg);
    return PlayTimed(bt::SwingEnd(setup->group));
}

int CActionBatter::SwingRecoverStart(ActionDoneCallback cb, void* ownerArg) {
    Begin(bs::kSwingRecover, cb, ownerArg);
    return PlayTimed(bt::SwingRecover(0));
}

int CActionBatter::StepBackStart(ActionDoneCallback cb, void* ownerArg) {
    Begin(bs::kStepBack, cb, ownerArg);
    return PlayTimed(bt::StepBack(VariantDraw(&s_stepBackVariant, 1)));
}

// Sets SKEL_NO_LOOP and bone 18 for both sides. duration and elapsed keep their old values, since
// the row does not go through PlayTimed.
int CActionBatter::HitFollowStart(ActionDoneCallback cb, void* ownerArg) {
    Begin(bs::kHitFollow, cb, ownerArg);
    const ActionRow* row = bt::HitFollow(setup->battingSide);
    if (!row) {
        return 0;
    }
    ActionPlay(skeleton, row->animation, 0);
    SkelFlagSet(skeleton, SKEL_NO_LOOP, true);
    AnimSkel::SetAttachBone(&skeleton->skel, 18, 0);
    KinControl::Release(&skeleton->controls.control, kControlRelease);
    ActionEnd::Arm(&end, skeleton, nullptr, -1, 0);
    return 1;
}

int CActionBatter::HitByPitchStart(ActionDoneCallback cb, void* ownerArg) {
    Begin(bs::kHitByPitch, cb, ownerArg);
    // Scales the draw to a range starting at 1: a quarter of 2147483648 gives 1 + 99 * 0.25 =
    // 25.75, which passes the test below 30. The hard reaction needs that, a speed of at least 87
    // and a ball higher than 3, all at once.
    const double p = 1.0 + 99.0 * static_cast<double>(plat::Rand()) / 2147483648.0;
    const bool hard = p < 30.0 && g_ballManager.speed >= 87.0f && g_ballManager.BallPosition().y > 3.0f;
    const ActionRow* row = hard ? bt::HitByPitchHard(0) : bt::HitByPitch(setup->battingSide);
    if (!row) {
        return 0;
    }
    // Posted only when a row is at hand, so the event does not go out for a start that returns 0.
    if (hard) {
        EventMan::Post(EVENT_HARD_HIT_BY_PITCH, nullptr, 0, 0);
    }
    return PlayTimed(row);
}

// Reduces the flag to a table index: 0 picks animation 90, any other value 91.
int CActionBatter::InsidePitchStart(ActionDoneCallback cb, void* ownerArg, int flag) {
    Begin(bs::kInsidePitch, cb, ownerArg);
    return PlayTimed(bt::InsidePitch(flag != 0 ? 1 : 0));
}

// The stance is not in the batter's table: the skeleton's stance slot is itself the animation id,
// in database 1, and must lie from 0 up to one below that database's count.
int CActionBatter::StanceStart(ActionDoneCallback cb, void* ownerArg) {
    Begin(bs::kStance, cb, ownerArg);
    const int stanceSlot = skeleton->stanceSlot;
    const bool loaded = stanceSlot >= 0 && stanceSlot < AnimMan::g_NumAnims[1];
    if (SkelAnimatedBool(skeleton) && !loaded && g_program != kProgramContest) {
        plat::Halt("CActionBatter::StanceStart() - stance slot %i outside the stance database (%i)\n", stanceSlot,
                   AnimMan::g_NumAnims[1]);
    }
    // A contest entrant whose stance was not loaded keeps the pose he has and bats all the same.
    if (loaded || g_program != kProgramContest) ActionPlay(skeleton, stanceSlot, 1);
    // The stance gets no clip length. Code that reads duration must expect -1 here and not divide
    // by it or wait for it.
    duration = -1.0f;
    elapsed = 0.0f;
    KinControl::Release(&skeleton->controls.control, kControlRelease);
    ActionEnd::Arm(&end, skeleton, nullptr, -1, 0);
    return 1;
}

// A second request during the stride is refused, so the clip is not started over.
int CActionBatter::StrideStart(ActionDoneCallback cb, void* ownerArg) {
    if (state == bs::kStride) {
        return 0;
    }
    Begin(bs::kStride, cb, ownerArg);
    const ActionRow* row = bt::Stride(setup->build, setup->kind);
    if (!row) {
        return 0;
    }
    ActionPlay(skeleton, row->animation, 0);
    duration = AnimDurationGet(skeleton, row->animation, 0);
    ActionEnd::Arm(&end, skeleton, nullptr, -1, 0);
    end.armed = 0;  // ends only when the play reports completion
    return 1;
}

// Loads the tags of the row without playing a clip. The state can also be ended from outside:
// CTaskBatter::Step does so once the ball is held.
int CActionBatter::StanceTagsStart(ActionDoneCallback cb, void* ownerArg) {
    Begin(bs::kStanceTags, cb, ownerArg);
    const ActionRow* row = bt::StanceTags(0);
    if (!row) {
        return 0;
    }
    AnimSkel::LoadAnimTags(&skeleton->skel, row->animation, 0);
    ActionEnd::Arm(&end, skeleton, nullptr, -1, 0);
    return 1;
}

// Needs skeleton and setup in place, and belongs before ApproachStart: run afterwards, it would
// clear the end and the state which that start has just set.
void CActionBatter::WalkPrepare() {
    ActionEnd::Clear(&end);
    // 0 is none of the batter_state values, so no later start is refused as already under way.
    state = 0;
    holdFrames = 0;
    int bunt[4];
    int swing[4];
    bool buntAll = true;
    bool swingAll = true;
    const int corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        const ActionRow2* b = bt::BuntCorner(corners[i][0], corners[i][1]);
        const ActionRow2* s = bt::SwingCorner(corners[i][0], corners[i][1]);
        // A set is handed over only when all four rows exist, so the -1 that marks a missing row
        // never reaches the skeleton.
        buntAll = buntAll && b;
        swingAll = swingAll && s;
        bunt[i] = b ? b->animation : -1;
        swing[i] = s ? s->animation : -1;
    }
    if (buntAll) {
        Kinematics::BuntCornersSet(skeleton, bunt, 0);
    }
    if (swingAll) {
        Kinematics::SwingCornersSet(skeleton, swing, 0);
    }
    AnimSkel::LoadAnimTags(&skeleton->skel, 0, 0);
    SkelFlagSet(skeleton, SKEL_CARRY_BITS, false);
    SkeletonPlaceAt(skeleton, Vec3{0.0f, 0.0f, 0.0f});
    const bool left = setup->battingSide == 0;
    SkelFlagSet(skeleton, SKEL_MIRRORED, left);
    // Update writes the same mirroring and heading each frame; setting them here covers the time
    // before its first call.
    AnimSkel::SetHeading(&skeleton->skel, left ? -heading : heading, 1.0f);
    KinControl::Release(&skeleton->controls.control, kControlRelease);
}

void CActionBatter::BoxPlace() {
    SkeletonPlaceAt(skeleton, Vec3{BoxX(), target.y, target.z});
    skeleton->skel.blendTime = 0.0f;
    SkelFlagSet(skeleton, SKEL_CARRY_BITS, false);
    // Update takes one off per call, so this is back at 0 after two updates.
    holdFrames = 2;
    KinControl::Release(&skeleton->controls.control, kControlRelease);
}

// Pulls him towards the box by a share of the distance that is left, then checks for the end of
// the clip. The pull pauses while the skeleton is in a transition. The callback comes last because
// it may already start the next motion.
int32_t CActionBatter::ApproachStep(float dt) {
    elapsed += dt;
    if (!(skeleton->skel.stateFlags & SKEL_TRANSITION)) {
        const Vec3 box{BoxX(), target.y, target.z};
        const float h = duration * 0.5f;
        float c = 0.025f;
        // In the first half the share stays at 0.025 per frame; in the second it grows to 1, which
        // puts him exactly on the spot. With a duration of 4, an elapsed of 3 gives (3 - 2) / 2 =
        // 0.5. A duration of 0 gives 1 at once and avoids the division.
        if (elapsed > h) {
            c = duration - h > 0.0f ? (elapsed - h) / (duration - h) : 1.0f;
            c = c < 0.025f ? 0.025f : (c > 1.0f ? 1.0f : c);
        }
        const Vec3 p = skeleton->skel.position;
        SkeletonPlaceAt(skeleton, Vec3{p.x + (box.x - p.x) * c, p.y + (box.y - p.y) * c, p.z + (box.z - p.z) * c});
    }
    if (SkelPlayCompleted(skeleton) || SkelPlayNearEnd(skeleton)) {
        return doneCallback ? doneCallback(owner) : 0;
    }
    return 0;
}

int32_t CActionBatter::PracticeStep(float dt) {
    elapsed += dt;
    if (!(SkelPlayCompleted(skeleton) || SkelPlayNearEnd(skeleton))) {
        return 0;
    }
    // repsDone starts at 1 for the swing already playing. With a total of 3, the first two clip
    // ends each start a repeat and the third calls the callback.
    if (repsDone < repsTotal) {
        repsDone += 1;
        PracticeSwingStart(doneCallback, owner, 1);
        return 0;
    }
    return doneCallback ? doneCallback(owner) : 0;
}

int32_t CActionBatter::Update(float dt) {
    if (!skeleton || !setup) {
        return 0;
    }
    const bool left = setup->battingSide == 0;
    // Written every frame before the step, so a change of battingSide, or of the skeleton's own
    // flag or heading, is settled at the next update.
    SkelFlagSet(skeleton, SKEL_MIRRORED, left);
    AnimSkel::SetHeading(&skeleton->skel, left ? -heading : heading, 1.0f);
    if (holdFrames > 0) {
        holdFrames -= 1;
    }
    switch (state) {
        case bs::kApproach: return ApproachStep(dt);
        case bs::kPracticeSwing: return PracticeStep(dt);
        default:
            elapsed += dt;
            return PlainStep();
    }
}
