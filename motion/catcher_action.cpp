/*
 * Runs the catcher's actions as a state machine, from his entry through receiving to throws and
 * returns. A start method records the state, callback and owner through Begin, then plays an
 * animation from the fixed tables or carries on with the current one. Update holds the catcher's
 * heading, lets him drift toward his spot in some states, and calls the callback once the end
 * condition in end is met. The entry states are the exception: they advance on their own clocks
 * and never reach the callback. Init sets the spot and heading that Reset and Place then apply to
 * the skeleton.
 */
#include "motion/catcher_action.h"

#include <algorithm>

#include "core/data.h"

namespace cs = catcher_state;

namespace catcher_table {
namespace {

// Rows stored as animation, 1, side class, height class; the height class is the first
// key. Side classes 3 and 4 hold no animation and no look-up reaches them.
constexpr ActionTable<ActionRow2, 3, 5> kReceive({108, 105, 102, 109, 106, 103, 110, 107, 104,  //
                                                  -1, -1, -1, -1, -1, -1});
constexpr ActionTable<ActionRow1, 1> kDefault({98});
constexpr ActionTable<ActionRow1, 1> kPrep({99});
constexpr ActionTable<ActionRow1, 1> kSetup({100});
constexpr ActionTable<ActionRow1, 1> kReady({101});
constexpr ActionTable<ActionRow1, 1> kStand({123});
constexpr ActionTable<ActionRow1, 1> kSettle({97});
constexpr ActionTable<ActionRow1, 1> kEntry({122});
// Variant 0 follows the entry animation, and variant 1 is played each time an idle runs out.
constexpr ActionTable<ActionRow1, 2> kEntryIdle({95, 96});
constexpr ActionTable<ActionRow1, 3> kCatchThrow({116, 117, 118});
constexpr ActionTable<ActionRow1, 3> kBaseThrow({292, 286, 289});
constexpr ActionTable<ActionRow1, 2> kReturnWindup({111, 111});
constexpr ActionTable<ActionRow1, 2> kPitchoutCatch({112, 113});
constexpr ActionTable<ActionRow1, 1> kPitchoutRecover({214});
constexpr ActionTable<ActionRow1, 2> kPitchoutReturn({114, 115});

}  // namespace

const ActionRow2* Receive(int height, int side) { return kReceive.Get(height, side); }
const ActionRow1* Default(int k) { return kDefault.Get(k); }
const ActionRow1* Prep(int k) { return kPrep.Get(k); }
const ActionRow1* Setup(int k) { return kSetup.Get(k); }
const ActionRow1* Ready(int k) { return kReady.Get(k); }
const ActionRow1* Stand(int k) { return kStand.Get(k); }
const ActionRow1* Settle(int k) { return kSettle.Get(k); }
const ActionRow1* Entry(int k) { return kEntry.Get(k); }
const ActionRow1* EntryIdle(int variant) { return kEntryIdle.Get(variant); }
const ActionRow1* CatchThrow(int index) { return kCatchThrow.Get(index); }
const ActionRow1* BaseThrow(int index) { return kBaseThrow.Get(index); }
const ActionRow1* ReturnWindup(int key) { return kReturnWindup.Get(key); }
const ActionRow1* PitchoutCatch(int key) { return kPitchoutCatch.Get(key); }
const ActionRow1* PitchoutRecover(int k) { return kPitchoutRecover.Get(k); }
const ActionRow1* PitchoutReturn(int key) { return kPitchoutReturn.Get(key); }

}  // namespace catcher_table

namespace ct = catcher_table;

namespace {

constexpr float kDriftRate = 0.025f;  // feet per second toward the rest spot
constexpr float kChainRelease = 0.16f;
constexpr float kChainEngage = 0.24f;
constexpr int kCarryBone = 22;

// The step is a limit, not a fixed amount, so the value lands exactly on its goal without
// overshooting. From 1.0 toward 1.1 with a step of 0.025 gives 1.025.
float Toward(float from, float to, float step) {
    const float d = to - from;
    return from + std::clamp(d, -step, step);
}

}  // namespace

// Only fields are set here and the skeleton is not moved. The base class goes first so that these
// values are the ones that stand.
void CActionCatcher::Init() {
    CAction::Init();
    target = Vec3{0.0f, 0.0f, 70.8333f};
    heading = 3.1415927f;
    state = cs::kNone;
    elapsed = entryTime = entryTotal = 0.0f;
    catchPoint = Vec3{0.0f, 0.0f, 0.0f};
    rowSelect = 0;
    leadTime = -1.0f;
    releaseTime = 0.0f;
}

// Needs a skeleton. Without resetState the current action and its end condition carry on from the
// new place. The entry clocks are zeroed either way, which is what lets a later entry run its full
// length.
void CActionCatcher::Spot(bool resetState) {
    if (resetState) {
        state = cs::kNone;
        ActionEnd::Clear(&end);
    }
    // The arm is let go before the move, so that it is not left reaching for the catch point of an
    // earlier receive.
    KinChain::Release(&skeleton->controls.chains[1], 0.24f);
    SkelFlagSet(skeleton, SKEL_CARRY_BITS, false);
    SkeletonPlaceAt(skeleton, target);
    AnimSkel::SetHeading(&skeleton->skel, heading, 1.0f);
    entryTime = entryTotal = 0.0f;
}

void CActionCatcher::Reset() { Spot(true); }

void CActionCatcher::Place() {
    Spot(false);
    skeleton->skel.blendTime = 0.0f;
}

// Replaces the callback of an action still under way without calling it. It neither plays anything
// nor touches the end condition, so the caller does that afterwards. The pitchout starts pass
// false for resetElapsed, which lets elapsed run on from the action before.
void CActionCatcher::Begin(int stateArg, ActionDoneCallback cb, void* ownerArg, bool resetElapsed) {
    doneCallback = cb;
    owner = ownerArg;
    state = stateArg;
    if (resetElapsed) {
        elapsed = 0.0f;
    }
}

void CActionCatcher::DefaultStart(ActionDoneCallback cb, void* ownerArg) {
    // A repeated request neither restarts the animation nor stores the new callback and owner; the
    // first ones stay in force.
    if (state == cs::kDefault) {
        return;
    }
    Begin(cs::kDefault, cb, ownerArg);
    RowPlayToEnd(ct::Default(0));
}

void CActionCatcher::PrepStart(ActionDoneCallback cb, void* ownerArg) {
    Begin(cs::kPrep, cb, ownerArg);
    RowPlayToEnd(ct::Prep(0));
}

void CActionCatcher::SetupStart(ActionDoneCallback cb, void* ownerArg) {
    if (state == cs::kDefault || state == cs::kSetup) {
        return;
    }
    Begin(cs::kSetup, cb, ownerArg);
    RowPlayToEnd(ct::Setup(0));
}

void CActionCatcher::ReadyStart(ActionDoneCallback cb, void* ownerArg) {
    Begin(cs::kReady, cb, ownerArg);
    RowPlayToEnd(ct::Ready(0));
}

void CActionCatcher::StandStart(ActionDoneCallback cb, void* ownerArg) {
    // Begin overwrites the state, so the old one is saved first. Only a stand that follows a
    // pitchout catch has the attach bone to change.
    const int previous = state;
    Begin(cs::kStand, cb, ownerArg);
    RowPlayToEnd(ct::Stand(0));
    if (previous == cs::kPitchoutCatch) {
        AnimSkel::SetAttachBone(&skeleton->skel, kCarryBone, 0);
    }
}

// Starts no animation: the one already playing goes on, and only the end condition is armed anew.
void CActionCatcher::ReturnFinishStart(ActionDoneCallback cb, void* ownerArg) {
    Begin(cs::kReturnFinish, cb, ownerArg);
    ActionEnd::Arm(&end, skeleton, nullptr, -1, 0);
}

void CActionCatcher::PitchoutCatchStart(ActionDoneCallback cb, void* ownerArg) {
    Begin(cs::kPitchoutCatch, cb, ownerArg, false);
    // PitchoutReturnStart derives its key from rowSelect in the same way, so catch and return use
    // matching variants as long as rowSelect is left alone in between.
    RowPlayToEnd(ct::PitchoutCatch(rowSelect != 0 ? 0 : 1));
}

void CActionCatcher::PitchoutRecoverStart(ActionDoneCallback cb, void* ownerArg) {
    Begin(cs::kPitchoutRecover, cb, ownerArg, false);
    RowPlayToEnd(ct::PitchoutRecover(0));
    AnimSkel::SetAttachBone(&skeleton->skel, kCarryBone, 0);
}

void CActionCatcher::SettleStart(ActionDoneCallback cb, void* ownerArg) {
    switch (state) {
        // In these states the request is ignored altogether, and its callback is not stored.
        case 1: case 2: case 3: case 4: case 5: case 6: case cs::kSettle: return;
        default: break;
    }
    Begin(cs::kSettle, cb, ownerArg);
    RowPlayToEnd(ct::Settle(0));
}

// The entry clocks are not reset here. Init, Reset or Place must have zeroed them since the last
// entry, or the 0.5 and 4 second limits would count from old times.
void CActionCatcher::EntryStart(ActionDoneCallback cb, void* ownerArg) {
    Begin(cs::kEntry, cb, ownerArg);
    RowPlayToEnd(ct::Entry(0));
}

void CActionCatcher::EntryIdleStart(int variant, ActionDoneCallback cb, void* ownerArg) {
    Begin(cs::kEntryIdle, cb, ownerArg);
    RowPlayToEnd(ct::EntryIdle(variant));
}

const ActionRow2* CActionCatcher::ReceiveRowGet(const Vec3& point) {
    const int height = point.y > 3.5f ? 0 : (point.y < 1.0f ? 2 : 1);
    const int side = point.x < -0.9f ? 0 : (point.x > 0.6f ? 2 : 1);
    return ct::Receive(height, side);
}

// Looks up the row ReceiveStart would pick for the same point and predicts its catch tag without
// playing it. The lead time therefore fits only if the receive is later started with a point in
// the same grid cell.
void CActionCatcher::LeadTimeSet(const Vec3& point) {
    const ActionRow2* row = ReceiveRowGet(point);
    MY_ASSERT(row != nullptr);
    TagPrediction p;
    TagPredict(&p, skeleton, 2, row->animation, 0);
    TagRequired(p, skeleton);
    leadTime = p.tagTime;
}

void CActionCatcher::ReceiveStart(const Vec3& point, ActionDoneCallback cb, void* ownerArg) {
    Begin(cs::kReceive, cb, ownerArg);
    const ActionRow2* row = ReceiveRowGet(point);
    MY_ASSERT(row != nullptr);
    ActionPlay(skeleton, row->animation, 0);
    // The point is copied into the member first because the chain is given the member's address,
    // which stays valid after the caller's own point is gone.
    catchPoint = point;
    KinChain::Engage(&skeleton->controls.chains[1], &catchPoint, kChainEngage);
    ActionEnd::Arm(&end, skeleton, nullptr, -1, 0);
}

// Shared by both kinds of throw. The predicted time of tag 3 goes into releaseTime for others to
// read, while the end condition gets no prediction, so it is not tied to the release.
void CActionCatcher::ThrowStart(int stateArg, const ActionRow* row, ActionDoneCallback cb, void* ownerArg) {
    const int previous = state;
    Begin(stateArg, cb, ownerArg);
    MY_ASSERT(row != nullptr);
    TagPrediction p;
    TagPredict(&p, skeleton, 3, row->animation, 0);
    TagRequired(p, skeleton);
    releaseTime = p.tagTime;
    ActionPlay(skeleton, row->animation, 0);
    if (stateArg == cs::kCatchThrow && previous == cs::kPitchoutCatch) {
        AnimSkel::SetAttachBone(&skeleton->skel, kCarryBone, 0);
    }
    ActionEnd::Arm(&end, skeleton, nullptr, -1, 0);
}

void CActionCatcher::CatchThrowStart(int base, ActionDoneCallback cb, void* ownerArg) {
    // Bases 1, 2 and 3 map to indexes 0, 1 and 2. The clamp keeps other numbers inside the table:
    // 0 is treated as base 1, and 4 as base 3.
    ThrowStart(cs::kCatchThrow, ct::CatchThrow(std::clamp(base - 1, 0, 2)), cb, ownerArg);
}

void CActionCatcher::BaseThrowStart(int base, ActionDoneCallback cb, void* ownerArg) {
    ThrowStart(cs::kBaseThrow, ct::BaseThrow(std::clamp(base - 1, 0, 2)), cb, ownerArg);
}

void CActionCatcher::ReturnWindupStart(int key, ActionDoneCallback cb, void* ownerArg) {
    Begin(cs::kReturnWindup, cb, ownerArg);
    const ActionRow1* row = ct::ReturnWindup(key);
    MY_ASSERT(row != nullptr);
    ActionPlay(skeleton, row->animation, 0);
    // Here the end condition is given the prediction itself, held in a member, where the throws
    // use a local one just for its time.
    TagPredict(&prediction, skeleton, 6, row->animation, 0);
    ActionEnd::Arm(&end, skeleton, &prediction, row->animation, 0);
}

void CActionCatcher::ReturnReleaseStart(ActionDoneCallback cb, void* ownerArg) {
    Begin(cs::kReturnRelease, cb, ownerArg);
    int animation = -1;
    int database = 0;
    // The release is a later tag of an animation that is already running, so the current animation
    // is looked up instead of a table row.
    if (!AnimSkel::GetCurrentAnimId(&skeleton->skel, &animation, &database)) {
        return;
    }
    TagPredict(&prediction, skeleton, 3, animation, database);
    ActionEnd::Arm(&end, skeleton, &prediction, animation, 0);
}

void CActionCatcher::PitchoutReturnStart(ActionDoneCallback cb, void* ownerArg) {
    Begin(cs::kPitchoutReturn, cb, ownerArg, false);
    const ActionRow1* row = ct::PitchoutReturn(rowSelect != 0 ? 0 : 1);
    MY_ASSERT(row != nullptr);
    TagPrediction p;
    TagPredict(&p, skeleton, 3, row->animation, 0);
    TagRequired(p, skeleton);
    releaseTime = p.tagTime;
    ActionPlay(skeleton, row->animation, 0);
    AnimSkel::SetAttachBone(&skeleton->skel, kCarryBone, 0);
    ActionEnd::Arm(&end, skeleton, nullptr, -1, 0);
}

int CActionCatcher::RunOutBool() const {
    return SkelPlayCompleted(skeleton) || SkelPlayNearEnd(skeleton) ? 1 : 0;
}

// The entry gives way to idle variant 0 after 0.5 s, variant 1 then repeats whenever the clip runs
// out, and at 4 s in total the catcher settles. These starts pass null callbacks, so the one given
// to EntryStart is dropped at the first change.
int32_t CActionCatcher::EntryUpdate(float dt) {
    entryTime += dt;
    entryTotal += dt;
    if (state == cs::kEntry) {
        if (entryTime >= 0.5f) {
            EntryIdleStart(0, nullptr, nullptr);
        }
    } else if (entryTotal >= 4.0f) {
        SettleStart(nullptr, nullptr);
    } else if (RunOutBool()) {
        skeleton->skel.blendTime = 0.1f;
        EntryIdleStart(1, nullptr, nullptr);
    }
    return 0;
}

int32_t CActionCatcher::Update(float dt) {
    if (!skeleton) {
        return 0;
    }
    AnimSkel::SetHeading(&skeleton->skel, heading, 1.0f);
    SkelFlagSet(skeleton, SKEL_MIRRORED, false);
    // Relies on the numeric order of the states: a new one placed between these two would drift as
    // well.
    if (state >= cs::kNone && state <= cs::kReceive) {
        // The drift is very slow: at 1/60 s a step is about 0.0004 ft, and a full foot takes 40
        // seconds. Each axis moves on its own.
        const float step = kDriftRate * dt;
        const Vec3 p = skeleton->skel.position;
        SkeletonPlaceAt(skeleton, Vec3{Toward(p.x, target.x, step), Toward(p.y, target.y, step),
                                       Toward(p.z, target.z, step)});
    }
    if (state != cs::kReceive) {
        KinChain::Release(&skeleton->controls.chains[1], kChainRelease);
    }
    // Returns before elapsed advances and before the end condition is looked at.
    if (state == cs::kEntry || state == cs::kEntryIdle) {
        return EntryUpdate(dt);
    }
    elapsed += dt;
    if (ActionEnd::DoneBool(&end)) {
        KinChain::Release(&skeleton->controls.chains[1], kChainRelease);
        // The callback may start another action on this same object, so nothing here touches the
        // state after it. Its result becomes the result of the update.
        return doneCallback ? doneCallback(owner) : 0;
    }
    return 0;
}
