/*
 * Drives a fielder's body through numbered action states. A start method sets the state, the
 * finish callback with its owner and the clock, and usually plays an animation row and arms the
 * end test. Update then advances the clock, turns or glides the body, and calls the callback when
 * the state's end test holds; the callback may start the next state. The heading and octant
 * queries also store what they find, and later starts and Update read it. The starts use the
 * skeleton without testing it, so it must be set before them, while Reset and Update accept a null
 * one.
 */
#include "motion/fielder_action.h"

#include <algorithm>
#include <cmath>

#include "core/data.h"
#include "core/event_man.h"
#include "core/game_events.h"
#include "models/anim_man.h"
#include "models/anim_skel.h"
#include "models/kinematics.h"
#include "motion/field_ball.h"
#include "sim/ball_manager.h"

using namespace fieldball;

namespace motion {

namespace {
constexpr float kPi = 3.14159265f;
}  // namespace

Vec3 CActionFielder::Pos() const { return skeleton->skel.position; }
bool CActionFielder::Holding() const { return ball && ball->holder == skeleton; }

// The factor is 3600 / 5280, feet per second to miles per hour: a speed of 22 gives 15.
float CActionFielder::SpeedMph() const { return Length(catchplan::Velocity(skeleton)) * 0.6818182f; }

// Leaves state, the callback, the ball, the end test and the steering copy alone; Reset adds the
// state and the end test.
void CActionFielder::Init() {
    goal = nullptr;
    goalSeen = lookPoint = catchPoint = Vec3{0.0f, 0.0f, 0.0f};
    wantedHeading = 0.0f;
    looking = turning = gliding = 0;
    elapsed = duration = markTime = catchTime = releaseTime = countdown = 0.0f;
    octant = catchPointFixed = planHeld = planHigh = 0;
    receiveRow = nullptr;
    reachRow = nullptr;
    fidgetVariant = readyVariant = 0;
    CatchCandidate::Clear(&plan);
    nextStance = 4;
}

void CActionFielder::Reset(int throwFlagArg) {
    Init();
    state = 0;
    ActionEnd::Clear(&end);
    throwFlag = throwFlagArg;
    // A nonzero flag mirrors the skeleton, which flips the side in DirectionOctantGet and the row
    // choice in TagReachStart.
    if (skeleton) SkelFlagSet(skeleton, SKEL_MIRRORED, throwFlagArg != 0);
}

float CActionFielder::BallHeadingGet(const Vec3* point) {
    // Keeps the pointer, not a copy, and Update reads through it on later steps, so the point must
    // outlive this call. Null clears the goal, and the heading is then measured from the skeleton.
    goal = point;
    Vec3 from = point ? *point : (skeleton ? Pos() : Vec3{0.0f, 0.0f, 0.0f});
    const Vec3 b = ball ? BallPos(ball) : Vec3{0.0f, 0.0f, 0.0f};
    const float dx = b.x - from.x, dz = b.z - from.z;
    const float len = std::sqrt(dx * dx + dz * dz);
    // Headings are atan2(x, z): 0 along +z, a quarter turn along +x. The test avoids dividing by
    // zero when the ball is straight above or at the point.
    return len > 0.0f ? std::atan2(dx / len, dz / len) : std::atan2(dx, dz);
}

float CActionFielder::BallHeadingGet(CPlayerMotion*, const Vec3* point) {
    // Null clears goal but leaves the last steeringTarget and steeringSet as they were.
    if (!point) return BallHeadingGet(nullptr);
    steeringTarget = *point;
    steeringSet = 1;
    return BallHeadingGet(&steeringTarget);
}

int CActionFielder::DirectionOctantGet(CPlayerMotion*, const Vec3* point) {
    if (!skeleton || !point) {
        octant = 0;
        return 0;
    }
    return DirectionOctantGet(*point);
}

// Takes the point into the body's own space and sorts its angle into eight sectors of 45 degrees.
// For a local point (1, 0, 1) the angle is pi/4: an unmirrored body negates it and gets octant 1,
// a mirrored one keeps it and gets 7. The result is stored for ReceiveStanceStart and
// TagDirectionalStart.
int CActionFielder::DirectionOctantGet(const Vec3& point) {
    Vec3 l;
    Vec3TransformPoint(&l, &point, &skeleton->skel.worldToLocal);
    float a = std::atan2(l.x, l.z);
    if (!(skeleton->skel.stateFlags & SKEL_MIRRORED)) a = -a;
    static constexpr int kOct[9] = {0, 1, 2, 3, 4, 4, 5, 6, 7};
    // Straight behind is listed as both -pi and pi, and both map to octant 4, because atan2 jumps
    // between the two there.
    static constexpr float kCentre[9] = {0.0f, -kPi / 4, -kPi / 2, -3 * kPi / 4, -kPi, kPi, 3 * kPi / 4, kPi / 2,
                                         kPi / 4};
    int result = 0;
    for (int i = 0; i < 9; ++i) {
        // Half a sector, pi/8. On a shared edge the first entry in the table wins.
        if (std::fabs(kCentre[i] - a) <= 0.3926991f) {
            result = kOct[i];
            break;
        }
    }
    octant = result;
    return result;
}

// Leaves looking and the end test untouched; a start that depends on them must set them itself.
void CActionFielder::Common(int newState, ActionDoneCallback cb, void* own) {
    state = newState;
    doneCallback = cb;
    owner = own;
    elapsed = 0.0f;
    turning = gliding = 0;
}

// The end test follows what is armed here, so a start that finds no row keeps the one from the
// action before it.
void CActionFielder::PlayRow(int animation) {
    ActionPlay(skeleton, animation, 0);
    AnimSkel::SetBlendWeight(&skeleton->skel, 0.0f);
    ActionEnd::Arm(&end, skeleton, nullptr, -1, 0);
}

void CActionFielder::ReadyStart(ActionDoneCallback cb, void* own, int v) {
    const ActionRow1* row = FielderState5RowGet(v);
    // Read before Common overwrites the state; the attach bone test below needs the old one.
    const int previous = state;
    Common(5, cb, own);
    readyVariant = v;
    AnimSkel::ClearTurnOffset(&skeleton->skel);
    if (row) PlayRow(row->animation);
    if (previous == 22 || previous == 23 || previous == 26) AnimSkel::SetAttachBone(&skeleton->skel, 22, 0);
    nextStance = 4;
}

void CActionFielder::AfterCatchStart(int v, ActionDoneCallback cb, void* own) {
    const ActionRow1* row = FielderState4RowGet(v);
    Common(4, cb, own);
    if (row) PlayRow(row->animation);
    looking = 0;
    nextStance = 4;
}

// A repeat call while already facing the ball does not begin again from zero. In the first half of
// the clip the new one takes over at the same fraction: 0.3 s into a 1 s clip becomes 0.6 s into a
// 2 s clip. Past the half the call is ignored, and the earlier callback stays.
void CActionFielder::FaceBallStart(const Vec3& point, ActionDoneCallback cb, void* own) {
    float f = 0.0f;
    int anim = -1, db = 0;
    bool partWay = false;
    if (state == 8 && AnimSkel::GetCurrentAnimId(&skeleton->skel, &anim, &db)) {
        const float d = AnimDurationGet(skeleton, anim, db);
        const float t = AnimSkel::GetAnimTime(&skeleton->skel);
        if (t > 0.5f * d) return;
        f = d > 0.0f ? std::clamp(t / d, 0.0f, 1.0f) : 0.0f;
        partWay = true;
    }
    doneCallback = cb;
    owner = own;
    elapsed = 0.0f;
    turning = gliding = looking = 0;
    state = 8;
    nextStance = 4;
    const ActionRow1* row = FielderState8RowGet(DirectionOctantGet(point));
    if (!row) return;
    // The same clip is already running, so it plays on; the callback and clock have been renewed
    // by now.
    if (partWay && row->animation == anim && db == 0) return;
    PlayRow(row->animation);
    AnimSkel::ClearTurnOffset(&skeleton->skel);
    // Must come after PlayRow, which starts the clip that this moves forward.
    if (f > 0.0f) AnimSkel::SetPlayTime(&skeleton->skel, f * AnimDurationGet(skeleton, row->animation, 0));
}

void CActionFielder::ReceiveStanceStart(ActionDoneCallback cb, void* own) {
    // Uses the octant stored by the last DirectionOctantGet, so that query has to come first;
    // after Init it is 0.
    const ActionRow1* row = FielderState9RowGet(octant);
    Common(9, cb, own);
    if (row) PlayRow(row->animation);
    // Undoes the arming in PlayRow, so the stance is not tied to the end of its clip.
    ActionEnd::Clear(&end);
    looking = 0;
    nextStance = 4;
}

void CActionFielder::TagDirectionalStart(ActionDoneCallback cb, void* own) {
    const ActionRow1* row = FielderState11RowGet(octant);
    MY_ASSERT(row != nullptr);
    Common(11, cb, own);
    PlayRow(row->animation);
    nextStance = 4;
    TagPrediction p;
    TagPredict(&p, skeleton, 4, row->animation, 0);
    // A bodyPoint of -1 means the clip lacks the tag, and markTime is then 0.
    markTime = p.bodyPoint != -1 ? p.tagTime : 0.0f;
}

void CActionFielder::TagReachStart(ActionDoneCallback cb, void* own, int form) {
    const ActionRow1* row = form ? FielderState12SideRowGet(throwFlag == 0 ? 1 : 0) : FielderState12RowGet(0);
    MY_ASSERT(row != nullptr);
    Common(12, cb, own);
    PlayRow(row->animation);
    TagPrediction p;
    TagPredict(&p, skeleton, 4, row->animation, 0);
    markTime = p.bodyPoint != -1 ? p.tagTime : 0.0f;
    if (p.bodyPoint != -1) skeleton->skel.stopTime = markTime;
}

void CActionFielder::FidgetStart(ActionDoneCallback cb, void* own) {
    const int v = VariantDraw(&fidgetVariant, 4);
    const ActionRow1* row = FielderState14RowGet(v);
    Common(14, cb, own);
    if (row) PlayRow(row->animation);
}

// Both variants are held to 0..2: from 1 with t = 5, the row for 1 to 2 is looked up. With no
// animation for the pair the change is finished at once, and the callback's result is returned.
int32_t CActionFielder::StanceChangeStart(ActionDoneCallback cb, void* own, int t) {
    if (state == 18) return 18;
    const int from = std::clamp(readyVariant, 0, 2);
    const int to = std::clamp(t, 0, 2);
    const ActionRow2* row = FielderState18RowGet(to, from);
    Common(18, cb, own);
    // Set before the callback can run, so the callback already sees the new variant.
    readyVariant = to;
    if (!row || row->animation < 0) {
        return cb ? cb(own) : 0;
    }
    PlayRow(row->animation);
    return 1;
}

void CActionFielder::TurnStart(ActionDoneCallback cb, void* own, int glide) {
    if (state == 1) return;
    int cls = std::clamp(readyVariant, 0, 2);
    const Vec3 home = HomePoint();
    const Vec3 pos = Pos();
    // The limit is a squared distance, so 16 means 4 units. In slot 0, a holder 3 units from home
    // (9) falls through to the next test; one 5 units away (25) gets class 2.
    if (Holding() && (skeleton->slot != 0 || VecDistSqXZ(&pos, &home) > 16.0f)) {
        cls = 2;
    } else if (state != 5 && state != 19) {
        cls = 0;
    }
    readyVariant = cls;
    const int sideKey = wantedHeading >= skeleton->skel.heading ? 1 : 0;
    // Without a row the old state, callback and clock go on; readyVariant has already changed.
    const ActionRow3* row = FielderTurnRowGet(0, sideKey, cls);
    if (!row) return;
    turning = 1;
    state = 19;
    doneCallback = cb;
    owner = own;
    gliding = glide;
    elapsed = 0.0f;
    PlayRow(row->animation);
    duration = AnimDurationGet(skeleton, row->animation, 0);
}

void CActionFielder::MoveStart(ActionDoneCallback cb, void* own) {
    Common(20, cb, own);
    looking = 0;
    ActionEnd::Clear(&end);
}

// Update ends this state by the skeleton's flags and blend weight, so the armed test is cleared
// and not used.
void CActionFielder::PadMoveStart(ActionDoneCallback cb, void* own) {
    Common(21, cb, own);
    looking = 0;
    ActionEnd::Clear(&end);
}

// The tag starts keep turning and gliding as they are.
void CActionFielder::TagPoseStart(int newState, const ActionRow1* row, ActionDoneCallback cb, void* own) {
    state = newState;
    doneCallback = cb;
    owner = own;
    elapsed = 0.0f;
    if (row) PlayRow(row->animation);
}

void CActionFielder::TagStanceStart(ActionDoneCallback cb, void* own) {
    if (state == 22) return;
    TagPoseStart(22, FielderState22RowGet(0), cb, own);
    AnimSkel::SetAttachBone(&skeleton->skel, 22, 0);
}

void CActionFielder::TagStanceEnterStart(ActionDoneCallback cb, void* own) {
    // Entering the stance must not break into a tag pose that is already under way.
    if (state == 22 || state == 23 || state == 25 || state == 26) return;
    TagPoseStart(23, FielderState23RowGet(0), cb, own);
    AnimSkel::SetAttachBone(&skeleton->skel, 22, 0);
}

void CActionFielder::TagOutStart(ActionDoneCallback cb, void* own) {
    if (state == 25) return;
    TagPoseStart(25, FielderState25RowGet(0), cb, own);
}

void CActionFielder::TagSwipeStart(ActionDoneCallback cb, void* own) {
    if (state == 26) return;
    const ActionRow1* row = FielderState26RowGet(0);
    TagPoseStart(26, row, cb, own);
    if (!row) return;
    TagPrediction p;
    TagPredict(&p, skeleton, 4, row->animation, 0);
    markTime = p.bodyPoint != -1 ? p.tagTime : 0.0f;
    if (p.bodyPoint != -1) skeleton->skel.stopTime = markTime;
}

void CActionFielder::DiveRecoverStart(ActionDoneCallback cb, void* own) {
    const ActionRow1* row = FielderState4RowGet(1);
    Common(29, cb, own);
    if (row) PlayRow(row->animation);
    nextStance = 4;
}

void CActionFielder::StepOffStart(ActionDoneCallback cb, void* own) {
    const ActionRow1* row = FielderState30RowGet(0);
    Common(30, cb, own);
    if (row) {
        ActionPlay(skeleton, row->animation, 0);
        ActionEnd::Arm(&end, skeleton, nullptr, -1, 0);
    }
    looking = 1;
    lookPoint = HomePoint();
}

int32_t CActionFielder::ThrowStart(ActionDoneCallback cb, void* own, int firstForm, int secondForm) {
    const Vec3 pos = Pos();
    if (state == 3 || state == 28 || (state == 29 && !NearHome(&pos))) return 0;
    doneCallback = cb;
    owner = own;
    elapsed = 0.0f;
    turning = gliding = looking = 0;
    state = 3;
    // secondForm wins over firstForm; the list pick is used when both are 0.
    const FielderThrowRow* row = secondForm ? FielderThrowRowGet(0, 15, 10.0f)
                                 : firstForm ? FielderThrowRowGet(0, 10, 30.0f)
                                             : FielderThrowListPick();
    throwRow = row;
    if (!row) return 0;
    FielderEventThrow e{skeleton->slot, row->kind};
    // The payload is a local variable, which is enough because these events are immediate.
    EventMan::Post(EVENT_THROW_START, &e, 0);
    TagPrediction p;
    TagPredict(&p, skeleton, 3, row->animation, 0);
    // Without a release tag the ball leaves the hand at once.
    releaseTime = p.bodyPoint != -1 ? p.tagTime : 0.0f;
    PlayRow(row->animation);
    AnimSkel::ClearTurnOffset(&skeleton->skel);
    return 1;
}

void CActionFielder::PostField(int group, int band) {
    FielderEventField e{Pos(), skeleton->slot, group, band, SpeedMph()};
    EventMan::Post(EVENT_FIELD_START, &e, 0);
}

int32_t CActionFielder::Update(float dt) {
    if (!skeleton) return 0;
    AnimSkel& s = skeleton->skel;
    const float step = AnimTimeStep * AnimTimeScale;
    elapsed += dt;
    // Floored at zero: 0.02 left with a step of 0.033 gives 0, not a negative rest.
    countdown = countdown > 0.0f ? countdown - dt : 0.0f;
    if (countdown < 0.0f) countdown = 0.0f;
    if (state == 6 || state == 7) {
        looking = 1;
        lookPoint = CentrePoint();
        // In the last quarter second the glove point is predicted again from the clip now playing.
        // With catchTime 1.2 this happens once elapsed reaches 0.95. The flag is set even if no
        // tag is found, so it is tried once per catch.
        if (!catchPointFixed && catchTime - elapsed <= 0.25f) {
            int anim = -1, db = 0;
            if (AnimSkel::GetCurrentAnimId(&s, &anim, &db)) {
                TagPrediction p;
                TagPredict(&p, skeleton, 2, anim, db);
                if (p.bodyPoint != -1) {
                    catchPoint = p.worldTag;
                    if (ball) ball->PathTimeToPoint(catchPoint, catchTime - elapsed);
                }
            }
            catchPointFixed = 1;
        }
    }
    if (turning) {
        // The rate is 2.25 pi, or 405 degrees.
        AnimSkel::TurnAtRate(&s, wantedHeading, 7.0685835f);
        // Glides while the goal equals the copy taken at the end of the previous step, so a new or
        // moving goal gets no glide on that step.
        if (gliding && goal && goal->x == goalSeen.x && goal->y == goalSeen.y && goal->z == goalSeen.z) {
            const Vec3 pos = Pos();
            // Aims a tenth of the way to the goal: 10 units off gives a target 1 unit ahead, so
            // the pull shrinks as the gap closes.
            const Vec3 want = Add(pos, Scale(Sub(*goal, pos), 0.1f));
            SkeletonPlaceAt(skeleton, StepToward(pos, want, step * 5.0f));
        }
    } else {
        gliding = 0;
        if (looking && state != 8 && state != 9 && state != 20 && state != 21) {
            float k = 5.0f;
            bool turn = true;
            if (state == 1 || state == 27) {
                k = 7.5f;
                // During a planned catch or run the body stops following the look point once the
                // ball is no longer free.
                turn = ball && Free(ball);
            } else if (state == 22 || state == 23) {
                k = 10.0f;
            }
            if (turn) AnimSkel::TurnToward(&s, &lookPoint, step * k, -1.0f);
        }
    }
    if (state == 27) AnimSkel::SetBlendWeight(&s, 1.0f);
    bool ended;
    if (state == 21) {
        ended = !(s.stateFlags & 0x2004) && s.blendWeight == 0.0f;
    } else if (state == 27) {
        // The plan run lasts for the delay PlanRunStart copied into duration, whatever its
        // animation does.
        ended = elapsed >= duration;
    } else {
        ended = ActionEnd::DoneBool(&end) != 0;
    }
    int32_t r = 0;
    // Called before the readyVariant test below, so a callback that starts state 5, 18 or 19 keeps
    // the variant it chose.
    if (ended && doneCallback) r = doneCallback(owner);
    // Taken after the glide test above, which compares against the previous step's goal.
    if (goal) goalSeen = *goal;
    if (state != 5 && state != 18 && state != 19) readyVariant = 0;
    return r;
}

}  // namespace motion
