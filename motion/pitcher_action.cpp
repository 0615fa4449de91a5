/*
 * Drives the pitcher's animations: it picks one for each state, starts it on the skeleton and sets
 * up how it ends. The start methods record state, callback and owner. Update, called once a frame,
 * then sends the rest states to RestUpdate, which moves from one to the next on timers, and the
 * other states to PlainStep. Rest motions and pick-offs come from the tables here, while the set,
 * delivery, post-pitch and catching motions come from the pitching database when the skeleton has
 * a valid index. The stretch flag selects the variant in both sources, so it must be right before
 * a motion starts.
 */
#include "motion/pitcher_action.h"

#include "core/data.h"
#include "core/program.h"
#include "models/anim_man.h"

namespace ps = pitcher_state;

namespace pitcher_table {
namespace {

// Key W/S: 0 windup, 1 stretch. Two-key arrays take W/S first, the variant second.
constexpr ActionTable<ActionRow1R, 2> kStance({350, 347});
constexpr ActionTable<ActionRow1R, 2> kIdle({349, 346});
constexpr ActionTable<ActionRow1R, 1> kFidgetLead({348});
constexpr ActionTable<ActionRow1R, 3> kLongFidget({345, 336, 337});
constexpr ActionTable<ActionRow2R, 2, 2> kVariation({340, 341, 338, 339});
constexpr ActionTable<ActionRow2R, 2, 2> kFidget({334, 335, 351, 352});
constexpr ActionTable<ActionRow1R, 3> kPickoff({342, 343, 344});
// The fallbacks of the pitching motions hold no animation.
constexpr ActionTable<ActionRow1R, 2> kNoMotion({-1, -1});
// The two deliveries' rows (0 the windup, 1 the stretch); the contest's pitching writes
// into them, so they are the program's own.
ActionRow1R s_deliveryRows[2] = {*kNoMotion.Get(0), *kNoMotion.Get(1)};

}  // namespace

const ActionRow1R* Stance(int ws) { return kStance.Get(ws); }
const ActionRow1R* Idle(int ws) { return kIdle.Get(ws); }
const ActionRow1R* FidgetLead(int k) { return kFidgetLead.Get(k); }
const ActionRow1R* LongFidget(int variant) { return kLongFidget.Get(variant); }
const ActionRow2R* Variation(int ws, int variant) { return kVariation.Get(ws, variant); }
const ActionRow2R* Fidget(int ws, int variant) { return kFidget.Get(ws, variant); }
const ActionRow1R* Pickoff(int direction) { return kPickoff.Get(direction); }
// This getter and those for set hold, post-pitch, receive, catch-ready and catch share one table
// whose rows hold animation -1, so without a valid pitching index these states are entered with no
// animation to play.
const ActionRow1R* Set(int ws) { return kNoMotion.Get(ws); }
const ActionRow1R* SetHold(int ws) { return kNoMotion.Get(ws); }
// Any selector but 1 gives the windup row, so unlike PitcherDeliveryRowGet this never returns
// null.
const ActionRow1R* Delivery(int ws) { return &s_deliveryRows[ws == 1 ? 1 : 0]; }
const ActionRow1R* PostPitch(int ws) { return kNoMotion.Get(ws); }
const ActionRow1R* Receive(int ws) { return kNoMotion.Get(ws); }
const ActionRow1R* CatchReady(int ws) { return kNoMotion.Get(ws); }
const ActionRow1R* Catch(int ws) { return kNoMotion.Get(ws); }

}  // namespace pitcher_table

// Hands out the writable row itself: a change stays for the rest of the program and applies to
// each later delivery that falls back to the table.
ActionRow1R* PitcherDeliveryRowGet(int selector) {
    return selector == 0 || selector == 1 ? &pitcher_table::s_deliveryRows[selector] : nullptr;
}

namespace pt = pitcher_table;

namespace {

// One variable per motion kind, handed to VariantDraw by address. They are file-wide, so all
// pitchers share them.
int32_t s_fidgetLeadVariant = 0;
int32_t s_longFidgetVariant = 0;
int32_t s_variationVariant = 0;
int32_t s_fidgetVariant = 0;

constexpr int kSetMotion = 0, kSetHoldMotion = 1, kDeliveryMotion = 2, kPostPitchMotion = 3;
constexpr int kReceiveMotion = 4, kCatchReadyMotion = 5, kCatchMotion = 6;
constexpr uint32_t kWindupFromStretch = 0x100;

// Predicts into a local, so the member prediction, which the end condition may be using, stays
// untouched.
float TagTimeGet(Kinematics* k, int tag, int animation, int database) {
    TagPrediction p;
    TagPredict(&p, k, tag, animation, database);
    return p.tagTime;
}

}  // namespace

// Sets the spot and heading that Reset and MoundPlace apply, so it comes before them. The skeleton
// must also be assigned by then, since both use it without a null check.
void CActionPitcher::Init() {
    CAction::Init();
    target = Vec3{0.0f, 0.0f, 3.14f};
    heading = 0.0f;
    state = ps::kNone;
    holdFrames = 0;
    elapsed = restTime = idleTime = variationTime = 0.0f;
    releaseTime = 0.0f;
    startPoint = nullptr;
    mirrored = 0;
    idleTimersOn = 1;
    bothCpu = 0;
    stretch = 0;
}

int CActionPitcher::MotionsValidBool() const {
    const int p = skeleton ? skeleton->pitchingIndex : -1;
    return p >= 0 && p < AnimMan::g_NumAnims[2] ? 1 : 0;
}

// The windup set lies 7 after the stretch set. With pitching index 28, the delivery (k = 2) is
// animation 28 + 0 + 2 = 30 from the stretch and 28 + 7 + 2 = 37 from the windup.
CActionPitcher::Motion CActionPitcher::MotionGet(int k, const ActionRow* fallback) const {
    if (MotionsValidBool()) {
        return Motion{skeleton->pitchingIndex + (stretch ? 0 : 7) + k, 2};
    }
    return Motion{fallback ? fallback->animation : -1, 0};
}

// Zeroes only elapsed. The three rest timers run on across state changes, which lets idle time add
// up over several variations.
void CActionPitcher::Begin(int stateArg, ActionDoneCallback cb, void* ownerArg) {
    state = stateArg;
    doneCallback = cb;
    owner = ownerArg;
    elapsed = 0.0f;
}

void CActionPitcher::PlayMotion(const Motion& m) { ActionPlay(skeleton, m.animation, m.database); }

void CActionPitcher::Reset(int mirroredFlag) {
    state = ps::kNone;
    ActionEnd::Clear(&end);
    holdFrames = 0;
    elapsed = restTime = idleTime = variationTime = 0.0f;
    SkeletonPlaceAt(skeleton, target);
    SkelFlagSet(skeleton, SKEL_CARRY_BITS, false);
    AnimSkel::SetHeading(&skeleton->skel, heading, 1.0f);
    mirrored = mirroredFlag;
    // Pass 0 or 1: any nonzero value mirrors here, but Update keeps the mirroring only for exactly
    // 1.
    SkelFlagSet(skeleton, SKEL_MIRRORED, mirrored != 0);
}

// Puts him back on his spot without touching state, end condition or mirroring, unlike Reset.
void CActionPitcher::MoundPlace() {
    elapsed = restTime = idleTime = variationTime = 0.0f;
    SkeletonPlaceAt(skeleton, target);
    SkelFlagSet(skeleton, SKEL_CARRY_BITS, false);
    AnimSkel::SetHeading(&skeleton->skel, heading, 1.0f);
    skeleton->skel.blendTime = 0.0f;
    // Update takes one off per call in any state, so this is back at 0 after two updates.
    holdFrames = 2;
}

// ---- the rest cycle ---------------------------------------------------------------------

// The contest's pitcher only serves balls: between pitches he holds the pose he has, with no
// rest motions and no end to wait for, so nothing on the mound draws the eye from the batter.
void CActionPitcher::RestEnter(int stateArg, const ActionRow* row, ActionDoneCallback cb, void* ownerArg) {
    Begin(stateArg, cb, ownerArg);
    if (g_program == kProgramContest) {
        ActionEnd::Clear(&end);
        return;
    }
    RowPlayToEnd(row);
}

void CActionPitcher::StanceStart(ActionDoneCallback cb, void* ownerArg) {
    RestEnter(ps::kStance, pt::Stance(stretch), cb, ownerArg);
}

void CActionPitcher::IdleStart(ActionDoneCallback cb, void* ownerArg) {
    RestEnter(ps::kIdle, pt::Idle(stretch), cb, ownerArg);
}

void CActionPitcher::FidgetLeadStart(ActionDoneCallback cb, void* ownerArg) {
    Begin(ps::kFidgetLead, cb, ownerArg);
    RowPlayToEnd(pt::FidgetLead(VariantDraw(&s_fidgetLeadVariant, 1)));
}

void CActionPitcher::LongFidgetStart(ActionDoneCallback cb, void* ownerArg) {
    Begin(ps::kLongFidget, cb, ownerArg);
    RowPlayToEnd(pt::LongFidget(VariantDraw(&s_longFidgetVariant, 3)));
}

void CActionPitcher::VariationStart(ActionDoneCallback cb, void* ownerArg) {
    Begin(ps::kVariation, cb, ownerArg);
    const int v = VariantDraw(&s_variationVariant, 2);
    RowPlayToEnd(pt::Variation(stretch, v));
}

void CActionPitcher::FidgetStart(ActionDoneCallback cb, void* ownerArg) {
    Begin(ps::kFidget, cb, ownerArg);
    const int v = VariantDraw(&s_fidgetVariant, 2);
    RowPlayToEnd(pt::Fidget(stretch, v));
}

// Finished motions are handled first and return at once, so the timers are only judged on a later
// frame, when he is idle.
int32_t CActionPitcher::RestUpdate(float dt) {
    elapsed += dt;
    restTime += dt;
    // restTime is outside this switch and keeps counting when the idle timers are off.
    if (idleTimersOn == 1) {
        idleTime += dt;
        variationTime += dt;
    }
    if (SkelPlayCompleted(skeleton)) {
        switch (state) {
            case ps::kStance:
            case ps::kVariation:
            case ps::kFidget:
                // Restarts the count at the motion's end, so a full second of idle passes before
                // the next variation.
                variationTime = 0.0f;
                IdleStart(nullptr, nullptr);
                return 0;
            case ps::kFidgetLead:
                LongFidgetStart(nullptr, nullptr);
                return 0;
            case ps::kLongFidget:
                // Only the long fidget clears all three timers. After a plain fidget idleTime is
                // still above 15, so the next idle leads straight to another fidget, until
                // restTime passes 20 and the long one can run.
                restTime = variationTime = idleTime = 0.0f;
                StanceStart(nullptr, nullptr);
                return 0;
            default: break;
        }
    }
    // Without an idle motion there is no idle to vary or fidget from.
    if (state == ps::kIdle && g_program != kProgramContest) {
        if (idleTime > 15.0f) {
            // With idleTime 16 and restTime 21 the long fidget is due, through its lead-in from
            // the stretch. With 15.5 and 18, or with bothCpu set, it is the plain fidget.
            if (restTime > 20.0f && bothCpu == 0) {
                if (stretch == 1) {
                    FidgetLeadStart(nullptr, nullptr);
                } else {
                    LongFidgetStart(nullptr, nullptr);
                }
            } else {
                FidgetStart(nullptr, nullptr);
            }
        } else if (variationTime > 1.0f) {
            variationTime = 0.0f;
            VariationStart(nullptr, nullptr);
        }
    }
    return 0;
}

// ---- the motions that run once ----------------------------------------------------------

void CActionPitcher::OnceStart(int stateArg, int k, const ActionRow* fallback, ActionDoneCallback cb,
                               void* ownerArg) {
    Begin(stateArg, cb, ownerArg);
    PlayMotion(MotionGet(k, fallback));
    ActionEnd::Arm(&end, skeleton, nullptr, -1, 0);
}

void CActionPitcher::SetStart(ActionDoneCallback cb, void* ownerArg) {
    OnceStart(ps::kSet, kSetMotion, pt::Set(stretch), cb, ownerArg);
}

void CActionPitcher::SetHoldStart(ActionDoneCallback cb, void* ownerArg) {
    OnceStart(ps::kSetHold, kSetHoldMotion, pt::SetHold(stretch), cb, ownerArg);
}

void CActionPitcher::PostPitchStart(ActionDoneCallback cb, void* ownerArg) {
    OnceStart(ps::kPostPitch, kPostPitchMotion, pt::PostPitch(stretch), cb, ownerArg);
}

void CActionPitcher::CatchStart(ActionDoneCallback cb, void* ownerArg) {
    OnceStart(ps::kCatch, kCatchMotion, pt::Catch(stretch), cb, ownerArg);
}

// First of three parts and the only one that plays the motion; ReleaseWaitStart and FinishStart
// just set new ends on it. Tag 3 gives the release time, tag 6 the end of this part.
void CActionPitcher::DeliveryStart(ActionDoneCallback cb, void* ownerArg) {
    Begin(ps::kDelivery, cb, ownerArg);
    const Motion a = MotionGet(kDeliveryMotion, pt::Delivery(stretch));
    PlayMotion(a);
    releaseTime = TagTimeGet(skeleton, 3, a.animation, a.database);
    TagPredict(&prediction, skeleton, 6, a.animation, a.database);
    if (a.database == 2) {
        // A release tag within 0.1 s of the motion's end is not trusted: release at 0.3 s.
        const float d = AnimDurationGet(skeleton, a.animation, 2);
        // For a 2.0 s motion with its release tag at 1.95, 1.9 < 1.95 holds and the release moves
        // to 0.3.
        if (d - 0.1f < releaseTime) {
            releaseTime = 0.3f;
        }
        // The first part may not end after the release. With the release moved to 0.3, a tag 6 at
        // 1.2 becomes 0.
        if (prediction.tagTime > releaseTime) {
            prediction.tagTime = 0.0f;
        }
    }
    ActionEnd::Arm(&end, skeleton, &prediction, a.animation, a.database);
}

// Skips Begin so that elapsed goes on counting from the start of the delivery. stretch must not
// have changed since then, or MotionGet would name a different motion from the one playing.
void CActionPitcher::ReleaseWaitStart(ActionDoneCallback cb, void* ownerArg) {
    state = ps::kReleaseWait;
    doneCallback = cb;
    owner = ownerArg;
    const Motion a = MotionGet(kDeliveryMotion, pt::Delivery(stretch));
    TagPredict(&prediction, skeleton, 3, a.animation, a.database);
    // Same correction as in DeliveryStart, so this part ends at the time stored in releaseTime.
    if (a.database == 2 && AnimDurationGet(skeleton, a.animation, 2) - 0.1f < prediction.tagTime) {
        prediction.tagTime = 0.3f;
    }
    ActionEnd::Arm(&end, skeleton, &prediction, a.animation, a.database);
}

// Plays nothing and keeps elapsed: it only waits for the rest of the delivery already running.
void CActionPitcher::FinishStart(ActionDoneCallback cb, void* ownerArg) {
    state = ps::kFinish;
    doneCallback = cb;
    owner = ownerArg;
    ActionEnd::Arm(&end, skeleton, nullptr, -1, 0);
}

void CActionPitcher::PickoffStart(ActionDoneCallback cb, void* ownerArg, int direction) {
    Begin(ps::kPickoff, cb, ownerArg);
    // A left-hander's move to first is the mirror of a right-hander's move to third.
    if (mirrored == 1) {
        // Second base (1) stays as it is. A mirrored throw to first turns 0 into 2 and so plays
        // the third-base row.
        direction = direction == 0 ? 2 : (direction == 2 ? 0 : direction);
    }
    const ActionRow1R* row = pt::Pickoff(direction);
    MY_ASSERT(row != nullptr);
    TagPrediction p;
    TagPredict(&p, skeleton, 3, row->animation, 0);
    TagRequired(p, skeleton);
    releaseTime = p.tagTime;
    ActionPlay(skeleton, row->animation, 0);
    ActionEnd::Arm(&end, skeleton, nullptr, -1, 0);
}

// The played and predicted motions can differ: ReceiveStart plays the receive but asks where the
// glove will be in the catch-ready motion. releaseTime is one second before the played motion's
// end, 1.5 for a 2.5 s motion, and negative for one shorter than a second.
void CActionPitcher::ReceivePredict(Vec3* result, const Motion& played, const Motion& predicted) {
    PlayMotion(played);
    releaseTime = AnimDurationGet(skeleton, played.animation, played.database) - 1.0f;
    TagPredict(&prediction, skeleton, 2, predicted.animation, predicted.database);
    // A body point of -1 in the pitching database yields the zero vector instead of the predicted
    // position, so callers must be ready for it.
    if (played.database == 2 && prediction.bodyPoint == -1) {
        *result = Vec3{0.0f, 0.0f, 0.0f};
    } else {
        *result = prediction.worldTag;
    }
    ActionEnd::Arm(&end, skeleton, nullptr, -1, 0);
}

void CActionPitcher::ReceiveStart(Vec3* result, ActionDoneCallback cb, void* ownerArg) {
    Begin(ps::kReceive, cb, ownerArg);
    ReceivePredict(result, MotionGet(kReceiveMotion, pt::Receive(stretch)),
                   MotionGet(kCatchReadyMotion, pt::CatchReady(stretch)));
}

void CActionPitcher::CatchReadyStart(Vec3* result, ActionDoneCallback cb, void* ownerArg) {
    Begin(ps::kCatchReady, cb, ownerArg);
    const Motion m = MotionGet(kCatchReadyMotion, pt::CatchReady(stretch));
    ReceivePredict(result, m, m);
}

// Starts no motion, but overwrites the member prediction that the delivery and receive states also
// use.
Vec3* CActionPitcher::CatchPointGet(Vec3* result) {
    const Motion m = MotionGet(kCatchReadyMotion, pt::CatchReady(stretch));
    TagPredict(&prediction, skeleton, 2, m.animation, m.database);
    if (m.database == 2 && prediction.bodyPoint == -1) {
        *result = Vec3{0.0f, 0.0f, 0.0f};
    } else {
        *result = prediction.worldTag;
    }
    return result;
}

int32_t CActionPitcher::Update(float dt) {
    if (!skeleton) {
        return 0;
    }
    // Heading and mirroring are applied again every frame, so a change to either field shows at
    // the next update.
    AnimSkel::SetHeading(&skeleton->skel, heading, 1.0f);
    SkelFlagSet(skeleton, SKEL_MIRRORED, mirrored == 1);
    if (MotionsValidBool()) {
        // Offset 9 is the windup delivery (7 + 2). If its file carries the flag, stretch is set to
        // 1 and motions started from then on use the stretch set; nothing here sets it back.
        const FileInfo* info = AnimMan::GetFileInfo(skeleton->pitchingIndex + 9, 2);
        if (info && (info->flags & kWindupFromStretch)) {
            stretch = 1;
        }
    }
    if (holdFrames > 0) {
        holdFrames -= 1;
    }
    // Relies on the rest states being numbered without a gap from kStance (2) to kFidget (7); a
    // new rest state must fall within that range to be stepped by the timers.
    if (state >= ps::kStance && state <= ps::kFidget) {
        return RestUpdate(dt);
    }
    // RestUpdate adds dt to elapsed itself, so this line must stay below the branch or rest states
    // would count double.
    elapsed += dt;
    return PlainStep();
}
