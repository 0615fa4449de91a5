/*
 * Plays the base runner's moves as a numbered state machine. A start function picks an animation
 * row by state and key, and Begin records the state and callback and sets it playing; moves that
 * must reach a point also predict where the animation will bring the runner and keep the
 * difference as a shift. Update then spreads that shift over the following frames, steps the
 * action and works out which base is touched. Attach has to come first, since the starts halt
 * without a skeleton. Slides and celebrations are also posted as events.
 */
#include "motion/runner_action.h"

#include <cmath>

#include "core/data.h"
#include "core/diamond.h"
#include "core/event_man.h"
#include "core/game_events.h"
#include "models/anim_man.h"
#include "models/anim_skel.h"
#include "models/kinematics.h"
#include "motion/field_ball.h"
#include "platform/rand.h"
#include "sim/char_collision.h"
#include "sim/play_ball.h"

using namespace fieldball;

namespace {

// The runner's action table: one sub-table per state whose start reads it.
namespace RunnerActionTable {
constexpr ActionTable<ActionRow1, 1> kReady({353});
constexpr ActionTable<ActionRow1, 1> kLeadStance({357});
constexpr ActionTable<ActionRow2, 2, 2> kBreak({373, 359, 373, 361});          // variant fastest, then key
constexpr ActionTable<ActionRow1, 1> kLeadStep({354});
constexpr ActionTable<ActionRow2, 2, 2> kLeadShuffle({355, 356, 358, 356});   // variant fastest, then key
constexpr ActionTable<ActionRow1, 2> kTurnBack({379, 378});
constexpr ActionTable<ActionRow1, 2> kTurnBackStop({379, 378});
// Indexed by the arrival kind, 0 to 6. ArriveStart turns kinds 0 to 3 into 4 when the point is
// nearest base 0.
constexpr ActionTable<ActionRow1, 7> kArrive({366, 362, 360, 369, 380, 376, 2});
constexpr ActionTable<ActionRow1, 2> kHalt({365, 386});
constexpr ActionTable<ActionRow1, 2> kSlide({381, 384});
constexpr ActionTable<ActionRow1, 1> kTaggedOut({441});
constexpr ActionTable<ActionRow1, 4> kGetUp({382, 385, 377, 383});
constexpr ActionTable<ActionRow1, 2> kRecover({374, 374});
constexpr ActionTable<ActionRow1, 1> kIdle({2});
constexpr ActionTable<ActionRow1, 8> kCelebrate({375, 432, 433, 434, 435, 436, 437, 438});
constexpr ActionTable<ActionRow1, 1> kWait({31});
constexpr ActionTable<ActionRow1, 2> kRun({3, 4});
constexpr ActionTable<ActionRow1, 1> kOnBase({368});
constexpr ActionTable<ActionRow1, 1> kBrake({370});
constexpr ActionTable<ActionRow1, 2> kBrakeTurn({372, 371});
constexpr ActionTable<ActionRow1, 2> kReturn({364, 363});
}  // namespace RunnerActionTable

// The recover start's last variant, shared by every runner.
int32_t g_recoverPick = 0;

constexpr float kPi = 3.14159265f;

}  // namespace

// Only states 4 and 6 use the variant. States without a table, such as 0, 2 and 19, give null, on
// which Begin halts, so a new state needs a case here before it can be started.
const ActionRow* RunnerActionRowGet(int state, int key, int variant) {
    switch (state) {
        case 1: return RunnerActionTable::kReady.Get(key);
        case 3: return RunnerActionTable::kLeadStance.Get(key);
        case 4: return RunnerActionTable::kBreak.Get(variant, key);
        case 5: return RunnerActionTable::kLeadStep.Get(key);
        case 6: return RunnerActionTable::kLeadShuffle.Get(variant, key);
        case 7: return RunnerActionTable::kTurnBack.Get(key);
        case 8: return RunnerActionTable::kTurnBackStop.Get(key);
        case 9: return RunnerActionTable::kArrive.Get(key);
        case 10: return RunnerActionTable::kHalt.Get(key);
        case 11: return RunnerActionTable::kSlide.Get(key);
        case 12: return RunnerActionTable::kTaggedOut.Get(key);
        case 13: return RunnerActionTable::kGetUp.Get(key);
        case 14: return RunnerActionTable::kRecover.Get(key);
        case 15: return RunnerActionTable::kIdle.Get(key);
        case 16: return RunnerActionTable::kCelebrate.Get(key);
        case 17: return RunnerActionTable::kWait.Get(key);
        case 18: return RunnerActionTable::kRun.Get(key);
        case 20: return RunnerActionTable::kOnBase.Get(key);
        case 21: return RunnerActionTable::kBrake.Get(key);
        case 22: return RunnerActionTable::kBrakeTurn.Get(key);
        case 23: return RunnerActionTable::kReturn.Get(key);
        default: return nullptr;
    }
}

namespace motion {

namespace {
// The tag-1 prediction of an animation with the present heading, or facing a heading; a
// tag that falls at or after the animation's end is a broken invariant.
TagPrediction Predict(Kinematics* k, int animation, const float* heading, int tag = 1) {
    TagPrediction p;
    // Without an animated skeleton the plain prediction is used and a requested heading has no
    // effect.
    if (!SkelAnimatedBool(k)) {
        TagPredict(&p, k, tag, animation, 0);
        return p;
    }
    if (heading) {
        Kinematics::PredictAnimTagFacing(&p, k, tag, animation, 0, *heading, -1.0f);
    } else {
        Kinematics::PredictAnimTag(&p, k, tag, animation, 0, -1.0f);
    }
    // A bodyPoint of -1 means that no tag was found, and callers must test for it before using the
    // points. The time check is passed over when the animation's duration is zero.
    if (p.bodyPoint != -1) {
        const float d = AnimDurationGet(k, animation, 0);
        MY_ASSERT(d <= 0.0f || p.tagTime < d);
    }
    return p;
}

void PostSlide(const Kinematics* k, const Vec3& pos, int base, int form) {
    RunnerEventSlide e{k->slot, pos, base, form};
    EventMan::Post(EVENT_RUNNER_SLIDE, &e, 0);
}
}  // namespace

void CActionRunner::Init() {
    CAction::Init();
    state = 0;
    // The value -1 matches no state, so the first Update cannot mistake a fresh action for one
    // that was already running.
    lastState = prevState = -1;
    baseContact = -1;
    destination = shift = Vec3{0.0f, 0.0f, 0.0f};
    duration = elapsed = shiftTime = 0.0f;
    side = approachKind = 0;
}

void CActionRunner::Attach(Kinematics* k, const Vec3& point) {
    MY_ASSERT(k != nullptr);
    skeleton = k;
    target = point;
    ActionEnd::Clear(&end);
    // State 0 matches none of the "already in this state" guards, so after attaching, a start is
    // not turned away for repeating the state of an earlier skeleton.
    state = 0;
}

Vec3 CActionRunner::Position() const { return skeleton->skel.position; }
bool CActionRunner::Blending() const { return (skeleton->skel.stateFlags & SKEL_TRANSITION) != 0; }

void CActionRunner::SetPoint(const Vec3& p) {
    destination = p;
    target = p;
}

// The old state must be saved before it is overwritten, because IdleStart and RunStart look at
// prevState afterwards to finish a turn. A callback still waiting from the earlier action is
// replaced without being called here. The shift is left alone, so the reaching starts set their
// own.
const ActionRow* CActionRunner::Begin(int newState, int key, int variant, ActionDoneCallback cb, void* own) {
    prevState = state;
    state = newState;
    doneCallback = cb;
    owner = own;
    const ActionRow* row = RunnerActionRowGet(newState, key, variant);
    MY_ASSERT(row != nullptr);
    duration = AnimDurationGet(skeleton, row->animation, 0);
    elapsed = 0.0f;
    ActionPlay(skeleton, row->animation, 0);
    return row;
}

void CActionRunner::Arm() { ActionEnd::Arm(&end, skeleton, nullptr, -1, 0); }

// The root (bone 0) is aligned to the action's target on the ground: the skeleton's
// alignment target would otherwise be where its carrying bone was last set, which for a
// runner is often the base he has just left.
void CActionRunner::AlignRootToTarget() {
    skeleton->skel.attachTarget = Vec4{target.x, 0.0f, target.z, 1.0f};
    AnimSkel::AlignBoneToTarget(&skeleton->skel, 0);
}

void CActionRunner::ReadyStart(ActionDoneCallback cb, void* own) {
    MY_ASSERT(skeleton != nullptr);
    Begin(1, 0, 0, cb, own);
    AlignRootToTarget();
    AnimSkel::SetAttachBone(&skeleton->skel, 18, 0);
    Arm();
}

void CActionRunner::LeadStanceStart(ActionDoneCallback cb, void* own) {
    MY_ASSERT(skeleton != nullptr);
    // A request made during a blend is dropped, callback included, and nothing tells the caller.
    // There is no state guard, so calling again after the blend restarts the stance.
    if (Blending()) return;
    Begin(3, 0, 0, cb, own);
    AnimSkel::SetAttachBone(&skeleton->skel, 18, 0);
    Arm();
}

void CActionRunner::BreakStart(int sideArg, ActionDoneCallback cb, void* own) {
    MY_ASSERT(skeleton != nullptr);
    if (state == 4) return;
    // Key 1 selects the second pair of the table, 373 and 361. Side 0 becomes variant 1 and plays
    // 361; any other side plays 373. The quarter turn and the carrying bone below follow the same
    // choice.
    Begin(4, 1, sideArg == 0 ? 1 : 0, cb, own);
    if (sideArg == 0) {
        AnimSkel::SetTurnOffset(&skeleton->skel, kPi / 2.0f);
        AnimSkel::SetAttachBone(&skeleton->skel, 18, 0);
    } else {
        AnimSkel::SetTurnOffset(&skeleton->skel, -kPi / 2.0f);
        AnimSkel::SetAttachBone(&skeleton->skel, 22, 0);
    }
    Arm();
}

void CActionRunner::LeadStepStart(ActionDoneCallback cb, void* own) {
    MY_ASSERT(skeleton != nullptr);
    if (state == 5 || Blending()) return;
    Begin(5, 0, 0, cb, own);
    Arm();
}

void CActionRunner::LeadShuffleStart(int a, int b, ActionDoneCallback cb, void* own) {
    MY_ASSERT(skeleton != nullptr);
    if (state == 6 || Blending()) return;
    // Both arguments are inverted into indices. A non-zero a with b 0 gives variant 0, key 1,
    // animation 358, the one LeadShuffleTimeGet measures; a of 0 gives 356 for either key.
    Begin(6, b == 0 ? 1 : 0, a == 0 ? 1 : 0, cb, own);
    Arm();
}

void CActionRunner::TurnBackStart(int sideArg, ActionDoneCallback cb, void* own) {
    MY_ASSERT(skeleton != nullptr);
    if (state == 7) return;
    // Kept for RunStart, which needs to know which way the runner turned to complete the half
    // turn.
    side = sideArg;
    Begin(7, sideArg == 0 ? 1 : 0, 0, cb, own);
    Arm();
}

void CActionRunner::TurnBackStopStart(int sideArg, ActionDoneCallback cb, void* own) {
    MY_ASSERT(skeleton != nullptr);
    if (state == 8) return;
    Begin(8, sideArg == 0 ? 1 : 0, 0, cb, own);
    Arm();
}

// The point lies 40 units past the nearest base on the line from the runner through it. With the
// runner at z 50 and the base at z 90 on the same x, it is at z 130. Arrivals and slides use it
// only for their facing.
void CActionRunner::OverrunPointGet(Vec3* out) {
    MY_ASSERT(skeleton != nullptr);
    const Vec3 pos = Position();
    const Vec3 b = BasePoint(Field::NearestBase(&pos));
    *out = Add(b, Scale(Unit(Sub(b, pos)), 40.0f));
}

void CActionRunner::ArriveStart(int kind, const Vec3& point, ActionDoneCallback cb, void* own) {
    MY_ASSERT(skeleton != nullptr);
    if (state == 9) return;
    if (kind != 5 && kind != 6 && Field::NearestBase(&point) == 0) kind = 4;
    approachKind = kind;
    // Kind 6 carries on from where the present animation has got to.
    const float carried = kind == 6 ? AnimSkel::GetAnimTime(&skeleton->skel) : 0.0f;
    TagPrediction p{};
    p.bodyPoint = -1;
    bool predicted = false;
    const ActionRow* row = RunnerActionRowGet(9, kind, 0);
    MY_ASSERT(row != nullptr);
    // Kind 0 is predicted facing along the overrun line, kinds 1 to 5 with the present heading.
    // Kind 6 has no prediction and so gets no shift.
    if (kind == 0) {
        Vec3 over;
        OverrunPointGet(&over);
        const Vec3 d = Unit(Sub(over, Position()));
        const float h = std::atan2(d.x, d.z);
        p = Predict(skeleton, row->animation, &h);
        predicted = true;
    } else if (kind <= 5) {
        p = Predict(skeleton, row->animation, nullptr);
        predicted = true;
    }
    Begin(9, kind, 0, cb, own);
    SetPoint(point);
    // The shift is what the animation alone would miss the point by when the tag is reached.
    // Without a tag, the time of -1 keeps MoveStep from moving the runner and from dividing by
    // zero.
    if (predicted && p.bodyPoint != -1) {
        shift = Sub(point, p.worldRoot);
        shiftTime = p.tagTime;
    } else {
        shift = Vec3{0.0f, 0.0f, 0.0f};
        shiftTime = -1.0f;
    }
    if (kind == 6) {
        AnimSkel::SetPlayTime(&skeleton->skel, carried);
        SkelFlagSet(skeleton, SKEL_NO_LOOP, true);
    }
    Arm();
}

void CActionRunner::HaltStart(int sideArg, const Vec3& point, ActionDoneCallback cb, void* own) {
    MY_ASSERT(skeleton != nullptr);
    if (state == 10) return;
    const ActionRow* row = Begin(10, sideArg == 0 ? 1 : 0, 0, cb, own);
    SetPoint(point);
    const TagPrediction p = Predict(skeleton, row->animation, nullptr);
    // Here the tag itself, not the root, is brought onto the point, and the correction is spread
    // over the whole animation instead of ending at the tag.
    shift = p.bodyPoint != -1 ? Sub(point, p.worldTag) : Vec3{0.0f, 0.0f, 0.0f};
    shiftTime = duration;
    Arm();
}

void CActionRunner::SlideStart(int form, const Vec3& pointArg, ActionDoneCallback cb, void* own) {
    MY_ASSERT(skeleton != nullptr);
    if (state == 11) return;
    const int baseOfPoint = Field::NearestBase(&pointArg);
    // Slides into base 0 are forced to form 1, which changes the animation, the stopping distance
    // and the form in the event.
    if (baseOfPoint == 0) form = 1;
    const Vec3 pos = Position();
    // The aim is pulled back from the given point toward the runner, by 3 units for form 1 and 4
    // otherwise. Coming from z 50 to a point at z 90, form 0 aims at z 86.
    const Vec3 point = Add(pointArg, Scale(Unit(Sub(pos, pointArg)), form == 1 ? 3.0f : 4.0f));
    Vec3 over;
    OverrunPointGet(&over);
    const Vec3 d = Unit(Sub(over, pos));
    const float h = std::atan2(d.x, d.z);
    const ActionRow* row = RunnerActionRowGet(11, form == 1 ? 0 : 1, 0);
    MY_ASSERT(row != nullptr);
    const TagPrediction p = Predict(skeleton, row->animation, &h);
    Begin(11, form == 1 ? 0 : 1, 0, cb, own);
    SetPoint(point);
    shift = p.bodyPoint != -1 ? Sub(point, p.worldTag) : Vec3{0.0f, 0.0f, 0.0f};
    shiftTime = duration;
    Arm();
    // Base 0 is reported as 4, and the form is inverted: form 1 is posted as 0 and form 0 as 1.
    // Listeners must read the event's numbering, not the argument's.
    PostSlide(skeleton, Position(), baseOfPoint == 0 ? 4 : baseOfPoint, 1 - form);
}

void CActionRunner::TaggedOutStart(ActionDoneCallback cb, void* own) {
    MY_ASSERT(skeleton != nullptr);
    if (state == 12) return;
    Begin(12, 0, 0, cb, own);
    Arm();
}

void CActionRunner::GetUpStart(const Vec3& point, ActionDoneCallback cb, void* own) {
    MY_ASSERT(skeleton != nullptr);
    if (state == 13) return;
    const Vec3 pos = Position();
    int variant = 0;
    int anim = -1, db = 0;
    // The order of these tests decides the row, and they must run before Begin replaces both the
    // state and the animation. Having been tagged out wins over being near base 0, and that wins
    // over having slid with animation 384. Anything else gets variant 0.
    if (state == 12) {
        variant = 2;
    } else if (Field::NearestBase(&pos) == 0) {
        variant = 3;
    } else if (AnimSkel::GetCurrentAnimId(&skeleton->skel, &anim, &db) && anim == 384 && db == 0) {
        variant = 1;
    }
    Begin(13, variant, 0, cb, own);
    SetPoint(point);
    // Variant 3, the one for base 0, keeps whatever carrying bone was set before.
    if (variant == 1 || variant == 2) {
        AnimSkel::SetAttachBone(&skeleton->skel, 9, 0);
    } else if (variant == 0) {
        AnimSkel::SetAttachBone(&skeleton->skel, 22, 0);
    }
    Arm();
}

void CActionRunner::RecoverStart(ActionDoneCallback cb, void* own) {
    MY_ASSERT(skeleton != nullptr);
    if (Blending()) return;
    // Both table entries are 374, so the draw changes the shared pick but not the animation
    // played.
    const int v = VariantDraw(&g_recoverPick, 2);
    Begin(14, v, 0, cb, own);
    AlignRootToTarget();
    AnimSkel::SetAttachBone(&skeleton->skel, 18, 0);
    Arm();
}

void CActionRunner::IdleStart(ActionDoneCallback cb, void* own) {
    MY_ASSERT(skeleton != nullptr);
    if (state == 15) return;
    // A celebration is allowed to finish; until then idle requests are dropped and the caller has
    // to ask again.
    if (state == 16 && !SkelPlayCompleted(skeleton)) return;
    Begin(15, 0, 0, cb, own);
    // Begin has just moved the old state into prevState, so this catches a runner coming straight
    // out of the brake turn.
    if (prevState == 22) AnimSkel::AlignToTarget(&skeleton->skel);
    Arm();
}

void CActionRunner::CelebrateStart(ActionDoneCallback cb, void* own) {
    MY_ASSERT(skeleton != nullptr);
    // The modulus must equal the number of rows in kCelebrate, or some rows would not be drawn or
    // a key would fall outside the table.
    Begin(16, static_cast<int>(plat::Rand() % 8), 0, cb, own);
    Arm();
    RunnerEventCelebrate e{skeleton->slot, Position()};
    EventMan::Post(EVENT_RUNNER_CELEBRATE, &e, 0);
}

void CActionRunner::WaitStart(ActionDoneCallback cb, void* own) {
    MY_ASSERT(skeleton != nullptr);
    Begin(17, 0, 0, cb, own);
    Arm();
}

void CActionRunner::RunStart(ActionDoneCallback cb, void* own) {
    MY_ASSERT(skeleton != nullptr);
    Begin(18, 0, 0, cb, own);
    // The half turn applies only when running directly follows a turn back. A second RunStart
    // finds prevState 18 and so does not turn the runner again.
    if (prevState == 7) {
        if (side) {
            AnimSkel::SetAttachBone(&skeleton->skel, 18, 0);
            AnimSkel::SetTurnOffset(&skeleton->skel, kPi);
        } else {
            AnimSkel::SetAttachBone(&skeleton->skel, 22, 0);
            AnimSkel::SetTurnOffset(&skeleton->skel, -kPi);
        }
    }
    Arm();
}

void CActionRunner::OnBaseStart(ActionDoneCallback cb, void* own) {
    MY_ASSERT(skeleton != nullptr);
    Begin(20, 0, 0, cb, own);
    AlignRootToTarget();
    Arm();
}

void CActionRunner::BrakeStart(ActionDoneCallback cb, void* own) {
    MY_ASSERT(skeleton != nullptr);
    Begin(21, 0, 0, cb, own);
    Arm();
}

void CActionRunner::BrakeTurnStart(int form, const Vec3& point, ActionDoneCallback cb, void* own) {
    MY_ASSERT(skeleton != nullptr);
    Begin(22, form == 1 ? 0 : 1, 0, cb, own);
    SetPoint(point);
    Arm();
}

void CActionRunner::ReturnStart(int form, const Vec3& point, ActionDoneCallback cb, void* own) {
    MY_ASSERT(skeleton != nullptr);
    // Form 1 plays 363 and other forms play 364. The runner is not moved by a shift here: MoveStep
    // walks him toward the target once the blend has ended.
    const ActionRow* row = Begin(23, form == 1 ? 1 : 0, 0, cb, own);
    SetPoint(point);
    Predict(skeleton, row->animation, nullptr);  // checks the tag lies before the end
    shiftTime = duration;
    AnimSkel::SetAttachBone(&skeleton->skel, 18, 0);
    Arm();
    if (form == 1) {
        PostSlide(skeleton, Position(), Field::NearestBase(&point), 1);
    }
}

float CActionRunner::LeadShuffleTimeGet() {
    const AnimWrap* slot = AnimMan::GetAnimSlot(358, 0);
    return slot && slot->anim ? slot->anim->duration : 0.0f;
}

// Gives the distance from the runner to the tag in his own space, or -1 when there is no tag; the
// callers test the sign before scaling, so -1 reaches their own callers unchanged.
float CActionRunner::TagReach(int animation) {
    const TagPrediction p = Predict(skeleton, animation, nullptr);
    return p.bodyPoint != -1 ? Length(p.localTag) : -1.0f;
}

float CActionRunner::BrakeReachGet() {
    const float r = TagReach(370);
    // The 5 percent margin makes the reach slightly longer than the animation's: 10 units become
    // 10.5. Slides get 10 percent in the same way.
    return r < 0.0f ? -1.0f : r * 1.05f;
}

float CActionRunner::SlideReachGet(int form) {
    const float r = TagReach(form == 1 ? 381 : 384);
    return r < 0.0f ? -1.0f : r * 1.1f;
}

float CActionRunner::ArriveReachGet(int kind) {
    const Vec3 pos = Position();
    // No arrival point is given, so base 0 is looked for from the runner's own position, and kind
    // 3 also keeps its row here. Kind 6, which has no prediction, gets a fixed reach of 2.
    if (kind != 3 && kind != 5 && kind != 6 && Field::NextBase(&pos) == 0) kind = 4;
    if (kind == 6) return 2.0f;
    const ActionRow* row = RunnerActionRowGet(9, kind, 0);
    return row ? TagReach(row->animation) : -1.0f;
}

// Measures the ground between tag 0 and tag 1 of the same animation, so both must exist; if either
// is missing the result is -1.
float CActionRunner::ReturnReachGet(int form) {
    const int animation = form ? 363 : 364;
    const TagPrediction p1 = Predict(skeleton, animation, nullptr, 1);
    const TagPrediction p0 = Predict(skeleton, animation, nullptr, 0);
    if (p1.bodyPoint == -1 || p0.bodyPoint == -1) return -1.0f;
    return Dist(p1.worldTag, p0.worldTag);
}

void CActionRunner::MoveStep(float dt) {
    const Vec3 pos = Position();
    // Near base 0 only arrivals and slides may move the runner; in the other states that call this
    // he stays where the animation puts him.
    const bool allowed = Field::NearestBase(&pos) != 0 || state == 9 || state == 11;
    if (allowed) {
        if (state >= 9 && state <= 11) {
            if (shiftTime > 0.0f && elapsed <= shiftTime) {
                // Each frame adds its share of the shift. With a shift of 2 units over 0.5 s and
                // frames of 0.1 s, a step is 0.4 and five steps make up the 2. The test on
                // shiftTime above also guards this division.
                SkeletonPlaceAt(skeleton, Add(pos, Scale(shift, dt / shiftTime)));
            }
        } else if ((state == 23 && !Blending()) || state == 1 || state == 14) {
            // A slow drift of 2 units per second toward the target, about 0.03 in a frame of 1/60
            // s.
            SkeletonPlaceAt(skeleton, StepToward(pos, target, 2.0f * dt));
        }
    }
}

void CActionRunner::ContactUpdate() {
    const Vec3 pos = Position();
    auto hips = [this]() {
        Vec3 p = Row3(*AnimSkel::GetBoneMatrix(&skeleton->skel, 0));
        p.y = 0.0f;
        return p;
    };
    auto touch = [&](int mode) {
        const Vec3 p = hips();
        const int b = Field::BaseWithin(&p, 1.0f);
        // The hips within 1 unit of a base decide at once. Only otherwise are the bones checked
        // against the touch target of the nearest base, and -1 means no contact.
        if (b >= 0) return b;
        const int n = Field::NearestBase(&pos);
        const Vec3& t = g_playBall.BaseTargetGet(n, 1);
        return CollideMan::BonesNearPoint(t, skeleton, mode, 2.0f, 1.0f) ? n : -1;
    };
    switch (state) {
        // Getting up, recovering and the brake turn keep the contact found earlier. States 0 and 8
        // match no branch below and keep it too.
        case 13: case 14: case 22: return;
        case 1: case 20: {
            const int n = Field::NearestBase(&pos);
            const Vec3 b = BasePoint(n);
            // The distance is squared, so 16 means within 4 units of the base on the ground.
            baseContact = VecDistSqXZ(&pos, &b) < 16.0f ? n : -1;
            return;
        }
        default: break;
    }
    // Once an arrival, slide or brake has touched a base, the contact holds for the rest of that
    // state, even if the body moves off it. The first update in the state differs from lastState
    // and so tests afresh.
    if ((state == 9 || state == 11 || state == 21) && lastState == state && baseContact != -1) return;
    if ((state >= 3 && state <= 7) || state == 9 || state == 10) {
        baseContact = touch(1);
    } else if (state == 11 || state == 12 || state == 23) {
        baseContact = touch(0);
    } else if ((state >= 15 && state <= 18) || state == 21) {
        const Vec3 p = hips();
        baseContact = Field::BaseWithin(&p, 1.5f);
    }
}

int32_t CActionRunner::Update(float dt) {
    if (!skeleton) return 0;
    // Time advances before MoveStep, which compares elapsed with the shift's end. ContactUpdate in
    // turn must run before lastState is set, or its test for a newly entered state would not see
    // the change.
    elapsed += dt;
    if (state == 1 || state == 9 || state == 10 || state == 11 || state == 14 || state == 23) {
        MoveStep(dt);
    }
    const int32_t r = PlainStep();
    ContactUpdate();
    lastState = state;
    return r;
}

}  // namespace motion
