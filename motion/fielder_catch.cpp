// The fielder action's catching family.
#include <algorithm>
#include <cmath>

#include "core/event_man.h"
#include "core/game_events.h"
#include "models/anim_skel.h"
#include "models/kinematics.h"
#include "motion/field_ball.h"
#include "motion/fielder_action.h"
#include "platform/rand.h"
#include "sim/ball_manager.h"
#include "sim/ball_path.h"

using namespace fieldball;
using namespace catchplan;

namespace motion {

namespace {
// The last receive variant, shared by all fielders.
int32_t g_receivePick = 0;

// Predicts a clip's tag as if the body already faced the heading. The heading counts for an
// animated skeleton; any other goes through TagPredict without it. A bodyPoint of -1 marks an
// empty result.
TagPrediction PredictFacing(Kinematics* k, int tag, int animation, float heading) {
    TagPrediction p;
    if (SkelAnimatedBool(k) && animation < 0) {
        // No row picked (no animation): nothing to predict, as for a clip without the tag.
        p = TagPrediction{};
        p.bodyPoint = -1;
        p.tagTime = p.tagTime2 = -1.0f;
    } else if (SkelAnimatedBool(k)) {
        Kinematics::PredictAnimTagFacing(&p, k, tag, animation, 0, heading, -1.0f);
    } else {
        TagPredict(&p, k, tag, animation, 0);
    }
    return p;
}

bool IsZero(const Vec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }
}  // namespace

// Takes the first entry of the shared candidate list, so the list must be filled beforehand. It
// plays no animation: the state is a timed wait, after which FieldStart can make the planned
// catch.
void CActionFielder::PlanRunStart(ActionDoneCallback cb, void* own) {
    const CatchCandidateList& list = g_catchCandidates;
    if (list.count == 0 || !list.c[0].row || state == 1 || state == 27) return;
    state = 27;
    doneCallback = cb;
    owner = own;
    countdown = 1.0f;
    planHeld = 1;
    elapsed = 0.0f;
    turning = gliding = 0;
    // Update ends the run when elapsed reaches this. A delay of 0.8 gives 0.8 s of running; zero
    // or less ends it on the next step.
    duration = list.c[0].startDelay;
    // A copy, so a later rebuild of the list does not change a run in progress.
    plan = list.c[0];
    if (plan.run) {
        looking = 1;
        lookPoint = plan.ballPoint;
    } else {
        looking = 0;
        lookPoint = Vec3{0.0f, 0.0f, 0.0f};
    }
}

void CActionFielder::FieldStart(ActionDoneCallback cb, void* own) {
    if (state == 1 || state == 3 || state == 6 || state == 7 || state == 8 || state == 28 || state == 29) return;
    if (!ball || ball->pathTime == 0.0f) return;
    // A plan held by PlanRunStart or ReceivePlanSet comes before the shared list. It is used up
    // here, as planHeld is cleared below.
    if (!planHeld) {
        const CatchCandidateList& list = g_catchCandidates;
        if (list.count == 0 || !list.c[0].row) return;
        plan = list.c[0];
    }
    FielderCatchRow* row = plan.row;
    // Kept because the choice of catchTime below depends on whether a plan run came before.
    const int previous = state;
    doneCallback = cb;
    owner = own;
    elapsed = 0.0f;
    countdown = 1.0f;
    planHeld = 0;
    // Group 5 rows are dives and get the dive state; the other groups share state 1.
    state = row->group == 5 ? 28 : 1;
    turning = gliding = looking = 0;
    planHigh = row->band == 3 ? 1 : 0;
    PostField(row->group, row->band);
    TagPrediction p;
    TagPredict(&p, skeleton, 2, row->animation, 0);
    catchTime = previous == 27 && plan.slack == 0.0f ? plan.tagTime : plan.catchTime;
    // A dive that misses by more than its reach gets a time of 1000, far beyond the action. The
    // look and path steps below test for that value and skip it.
    if (state == 28 && row->missDistance > row->reach) catchTime = 1000.0f;
    const Vec3 root = RootPoint(skeleton);
    if (plan.run && catchTime != 1000.0f) {
        looking = 1;
        lookPoint = row->group == 0 ? BallPos(ball) : plan.ballPoint;
        // Pushes the look point 40 units past the ball point on the line from the root, so the
        // direction stays steady as the body nears the ball. From root (0, 0, 0), a point (3, 0,
        // 4) becomes (27, 0, 36).
        lookPoint = Add(lookPoint, Scale(Unit(Sub(lookPoint, root)), 40.0f));
        const Vec3 a = Sub(lookPoint, root), b = Sub(p.worldTag, root);
        const float ga = Angle(Vec3{a.x, 0.0f, a.z}, Vec3{b.x, 0.0f, b.z});
        // 0.0872665 is 5 degrees. Update will turn the body toward the look point, so when the
        // glove lies further off than that, the tag is predicted again for the heading the body
        // will have.
        if (ga > 0.0872665f || row->group == 0) {
            const Vec3 u = Unit(Sub(lookPoint, root));
            p = PredictFacing(skeleton, 2, row->animation, std::atan2(u.x, u.z));
        }
    }
    if (plan.usable && catchTime != 1000.0f) {
        Vec3 g = p.worldTag;
        if ((ball->flags & STATE_IN_THROW) && goal && !IsZero(Velocity(skeleton)) &&
            Vec3ProjectParam(&g, &root, goal) > 1.0f) {
            // Takes the goal's place on the ground but keeps the glove's height.
            g.x = goal->x;
            g.z = goal->z;
        }
        const float t = ball->PathTimeToPoint(g, catchTime + 1.0f);
        // A time of zero or less is no answer and leaves the planned catchTime. A thrown ball
        // keeps the planned time too.
        if (t > 0.0f && !(ball->flags & STATE_IN_THROW)) catchTime = t;
    }
    switch (row->group) {
        case 3: nextStance = row->location == 2 ? 4 : 2; break;
        case 4: nextStance = 3; break;
        case 5: nextStance = 1; break;
        default: nextStance = 4; break;
    }
    catchPoint = p.worldTag;
    ActionPlay(skeleton, row->animation, 0);
    AnimSkel::SetBlendWeight(&skeleton->skel, 0.0f);
    // slack is the part of the clip there is no time to play, so the clip starts that far in. This
    // has to follow ActionPlay.
    if (plan.slack > 0.0f) AnimSkel::SetPlayTime(&skeleton->skel, plan.slack);
    // The blend should be over 0.075 s before the catch, but is held to 0.075..1. A blend of 0.5
    // with catchTime 0.3 becomes 0.225; with catchTime 0.1 it becomes 0.075.
    skeleton->skel.blendTime = std::clamp(std::min(skeleton->skel.blendTime, catchTime - 0.075f), 0.075f, 1.0f);
    ActionEnd::Arm(&end, skeleton, nullptr, row->animation, 0);
}

namespace {
// Gates shared by the standard and reaching catches.
bool CatchGates(const CActionFielder& a, CBallManager* b, Kinematics* k) {
    // The ground flag speaks of the ball's path and can be set while the landing is still ahead,
    // since callers compare GroundTime with tags yet to come.
    if (a.state == 6 || a.state == 7 || !(b->flags & STATE_HIT_GROUND)) return false;
    Vec3 apex;
    b->PathApexGet(&apex);
    // Paths that peak below 20 units are refused, and below, so are landings more than 10 units
    // from the body.
    if (apex.y < 20.0f) return false;
    Vec3 ground{b->firstGroundPoint.x, b->firstGroundPoint.y, b->firstGroundPoint.z};
    return Dist(ground, RootPoint(k)) <= 10.0f;
}
}  // namespace

// Asks whether starting the standard catch clip now would bring the glove to the ball. The tag
// must fall before the path ends, with the landing more than 0.283 s away and the ball within 10
// units of the glove at the tag. It changes no state, so it can be asked repeatedly.
int CActionFielder::CatchReachBool(CBallManager* b) {
    if (!CatchGates(*this, b, skeleton)) return 0;
    const ActionRow1* row = FielderState6RowGet(0);
    if (!row) return 0;
    TagPrediction p;
    TagPredict(&p, skeleton, 2, row->animation, 0);
    if (p.bodyPoint == -1 || !(p.tagTime < PathLength(b))) return 0;
    if (!(GroundTime(b) > 0.283f)) return 0;
    Vec3 b0, b1;
    b->PathPosGet(&b0, p.tagTime);
    b->PathPosGet(&b1, p.tagTime + 0.033333335f);
    const float d0 = Dist(p.worldTag, b0);
    // Compares the ball at the tag with the ball a thirtieth of a second later. At 4 units then 5
    // the ball is leaving, so now is the time. At 4 then 3 it is still closing, and the answer is
    // no unless it will already be below the glove.
    return d0 < 10.0f && (d0 <= Dist(p.worldTag, b1) || b1.y < p.worldTag.y) ? 1 : 0;
}

// Tries the three reaching rows in the order 2, 1, 0 and stores the pick in reachRow, which
// ReachCatchStart needs. On a 0 result reachRow keeps its old value.
int CActionFielder::ReachCatchPick(CBallManager* b) {
    if (!CatchGates(*this, b, skeleton)) return 0;
    TagPrediction p[3];
    bool cand[3];
    for (int i = 0; i < 3; ++i) {
        const ActionRow1* row = FielderState7RowGet(i);
        TagPredict(&p[i], skeleton, 2, row->animation, 0);
        // One row without a catch tag rejects the whole query, not just that row.
        if (p[i].bodyPoint == -1) return 0;
        cand[i] = p[i].tagTime < PathLength(b) && p[i].tagTime < GroundTime(b);
    }
    auto d = [&](int i, float t) {
        Vec3 bp;
        b->PathPosGet(&bp, t);
        return Dist(p[i].worldTag, bp);
    };
    auto nextY = [&](int i) {
        Vec3 bp;
        b->PathPosGet(&bp, p[i].tagTime + 0.033333335f);
        return bp.y;
    };
    int pick = -1;
    const float dt = 0.033333335f;
    // A row within 10 units settles the matter. If row 2 is 8 units off at its tag and 7 a moment
    // later, with the ball still above the glove, the answer is 0 even where row 1 would pass.
    if (cand[2] && d(2, p[2].tagTime) < 10.0f) {
        if (d(2, p[2].tagTime) <= d(2, p[2].tagTime + dt) || nextY(2) < p[2].worldTag.y) pick = 2;
        else return 0;
    } else if (cand[1] && d(1, p[1].tagTime) < 10.0f) {
        // The same timing test as for row 2, written as its opposite.
        if (d(1, p[1].tagTime) > d(1, p[1].tagTime + dt) && nextY(1) >= p[1].worldTag.y) return 0;
        pick = 1;
    } else if (cand[0] && d(0, p[0].tagTime) < 10.0f &&
               (d(0, p[0].tagTime) <= d(0, p[0].tagTime + dt) || nextY(0) < p[0].worldTag.y)) {
        pick = 0;
    }
    if (pick < 0) return 0;
    reachRow = FielderState7RowGet(pick);
    return 1;
}

// The shared start of the standard and reaching catches: the animation plays from its
// start; the catch point is the glove's at the catch tag.
void CActionFielder::CatchArm(const TagPrediction& p) {
    catchPoint = p.worldTag;
    looking = 1;
    lookPoint = Vec3{0.0f, 0.0f, 0.0f};  // the step looks at the diamond's centre
    // Clearing catchPointFixed lets Update make its one late prediction for this catch.
    turning = gliding = catchPointFixed = 0;
}

void CActionFielder::CatchStart(ActionDoneCallback cb, void* own) {
    if (state == 6 || state == 7) return;
    const ActionRow1* row = FielderState6RowGet(0);
    if (!row) return;
    TagPrediction p;
    TagPredict(&p, skeleton, 2, row->animation, 0);
    // Refused before Common runs, so the action in progress is left whole.
    if (p.bodyPoint == -1) return;
    Common(6, cb, own);
    nextStance = 4;
    PlayRow(row->animation);
    const float a = GroundTime(ball);
    // When the tag would come after the landing, the clip skips ahead so that both coincide: tag
    // at 1.1 s and landing at 0.8 s start the clip 0.3 s in, with catchTime 0.8. An earlier tag
    // plays from the start.
    if (p.tagTime > a) {
        AnimSkel::SetPlayTime(&skeleton->skel, p.tagTime - a);
        catchTime = a;
    } else {
        catchTime = p.tagTime;
    }
    CatchArm(p);
    FielderEventCatch e{Pos(), skeleton->slot};
    EventMan::Post(EVENT_CATCH_START, &e, 0);
}

void CActionFielder::ReachCatchStart(ActionDoneCallback cb, void* own) {
    // reachRow comes from ReachCatchPick, so without a successful pick there is nothing to start.
    if (state == 6 || state == 7 || !reachRow) return;
    Common(7, cb, own);
    nextStance = 4;
    PlayRow(reachRow->animation);
    TagPrediction p;
    TagPredict(&p, skeleton, 2, reachRow->animation, 0);
    if (p.bodyPoint == -1) return;
    catchTime = p.tagTime;
    CatchArm(p);
    PostField(0, 2);
}

namespace {
void DiveOrJump(CActionFielder& a, bool jump, ActionDoneCallback cb, void* own) {
    const int s = a.state;
    // Both can leave the ready, turning and running states. A jump may also break off a standard
    // or reaching catch.
    const bool allowed = s == 5 || s == 19 || s == 20 || s == 21 || s == 27 || (jump && (s == 6 || s == 7));
    if (!allowed || !a.ball) return;
    FielderCatchRow* row = jump ? FielderJumpRowGet(a.skeleton, a.ball) : FielderDiveRowGet(a.skeleton, a.ball);
    // Leaves before any field changes, so a failed pick does not disturb the current action.
    if (!row) return;
    a.owner = own;
    a.doneCallback = cb;
    a.elapsed = 0.0f;
    a.state = jump ? 1 : 28;
    a.countdown = 1.0f;
    a.planHeld = 0;
    a.planHigh = jump ? 1 : 0;
    a.turning = a.gliding = a.looking = 0;
    if (jump) a.nextStance = 4;
    // Builds the same event as PostField, which is private and out of reach for a free function.
    FielderEventField e{a.skeleton->skel.position, a.skeleton->slot, row->group, row->band, a.SpeedMph()};
    EventMan::Post(EVENT_FIELD_START, &e, 0);
    TagPrediction p;
    TagPredict(&p, a.skeleton, 2, row->animation, 0);
    ActionPlay(a.skeleton, row->animation, 0);
    AnimSkel::SetBlendWeight(&a.skeleton->skel, 0.0f);
    ActionEnd::Arm(&a.end, a.skeleton, nullptr, row->animation, 0);
    CBallManager* b = a.ball;
    const float t = p.tagTime;
    Vec3 bp;
    b->PathPosGet(&bp, t);
    auto ahead = [](float x) { return x > 0.0f; };
    // Counts when the ball meets the stadium after time 0 and no later than the catch tag; the
    // park test below works the same way.
    const bool stadium = (b->flags & STATE_HIT_STADIUM) && ahead(StadiumTime(b)) && StadiumTime(b) <= t;
    const bool park = (b->flags & STATE_LEFT_PARK) && ahead(LeftParkTime(b)) && LeftParkTime(b) <= t;
    const bool foul = (b->flags & STATE_FOUL_BALL) && FoulTime(b) <= t;
    const bool groundFirst = (b->flags & STATE_HIT_GROUND) && GroundTime(b) <= t;
    if (groundFirst && !InHomeWedge(&bp) && (b->flags & STATE_FOUL_BALL)) {
        a.catchTime = 1000.0f;
    } else if (stadium || park || foul) {
        a.catchTime = 1000.0f;
    } else if (row->missDistance < (jump ? 6.0f : 7.0f)) {
        a.catchTime = t;
        a.catchPoint = row->catchPoint;
        b->PathTimeToPoint(a.catchPoint, t);
    } else {
        // Like 1000 above, a time elapsed will not reach during the action, so the animation plays
        // without a catch.
        a.catchTime = 1.0e8f;
    }
}
}  // namespace

void CActionFielder::DiveStart(ActionDoneCallback cb, void* own) { DiveOrJump(*this, false, cb, own); }
void CActionFielder::JumpCatchStart(ActionDoneCallback cb, void* own) { DiveOrJump(*this, true, cb, own); }

void CActionFielder::ReceiveRowPick(int firstBase) {
    int v = VariantDraw(&g_receivePick, 4);
    // Away from first base, half of the draws are replaced by variant 1. The random call is
    // skipped when firstBase is set.
    if (firstBase == 0 && (plat::Rand() & 1)) v = 1;
    // Stores the replaced value too, so the shared last variant is the one really used.
    g_receivePick = v;
    receiveRow = FielderReceiveRowGet(v, firstBase);
}

// Predicts the receive as if the body faced the ball, from the goal if asked for and set,
// otherwise from where it stands.
TagPrediction* CActionFielder::ReceivePointPredict(TagPrediction* out, int useGoal) {
    const Vec3 pos = Pos();
    const Vec3 ref = useGoal && goal ? *goal : pos;
    const Vec3 u = Unit(Sub(BallPos(ball), ref));
    *out = PredictFacing(skeleton, 2, receiveRow ? receiveRow->animation : -1, std::atan2(u.x, u.z));
    if (useGoal && goal) {
        // The prediction was made at the body's present place, so it is moved by the distance to
        // the goal. With the body at (10, 0, 0) and the goal at (14, 0, 0), a tag at (11, 5, 1)
        // becomes (15, 5, 1).
        const Vec3 shift = Sub(*goal, pos);
        out->worldRoot = Add(out->worldRoot, shift);
        out->worldTag = Add(out->worldTag, shift);
    }
    return out;
}

void CActionFielder::ReceiveStart(ActionDoneCallback cb, void* own) {
    doneCallback = cb;
    owner = own;
    elapsed = 0.0f;
    state = 2;
    // The team raises a receive for a fielder a throw is coming to without the throw's
    // receive being prepared, so no row was picked. Without a motion to play the action never
    // ended, and a body in it refuses every move: the plain receive (no draw) plays instead.
    if (!receiveRow) receiveRow = FielderReceiveRowGet(0, 0);
    if (receiveRow) {
        ActionPlay(skeleton, receiveRow->animation, 0);
        AnimSkel::SetBlendWeight(&skeleton->skel, 0.0f);
        ActionEnd::Arm(&end, skeleton, nullptr, -1, 0);
    }
    turning = gliding = 0;
    looking = 1;
    // The ball's place at the start; Update does not refresh it in this state.
    lookPoint = BallPos(ball);
    nextStance = 4;
    planHeld = planHigh = 0;
    markTime = 0.0f;
    if (receiveRow && receiveRow->k2 == 1 && receiveRow->k1 == 3) {
        TagPrediction p;
        TagPredict(&p, skeleton, 4, receiveRow->animation, 0);
        if (p.bodyPoint != -1) markTime = p.tagTime;
    }
}

// Chooses a catch row for a throw that arrives after flight seconds, returns the point to throw at
// and, when the row has a catch tag, holds the matching plan for FieldStart.
Vec3* CActionFielder::ReceivePlan(Vec3* out, const Vec3& throwStart, int heightClass, float flight) {
    const Vec3 v = Velocity(skeleton);
    const Vec3 wv = WorldVelocity(skeleton);
    const float speed = Length(v);
    const float l = speed * flight;
    Vec3 root = RootPoint(skeleton);
    root.y = 0.0f;
    Vec3 local;
    Vec3TransformPoint(&local, &throwStart, &skeleton->skel.worldToLocal);
    const float a = std::atan2(local.x, local.z);
    bool moving = speed * 0.6818182f >= 5.0f;
    // A fielder who will reach the goal before the ball comes is treated as standing. At speed 20
    // and flight 1.5 he covers 30 units, so a goal 25 units away gives dir 5, group 0.
    if (moving && goal && Dist(*goal, root) < l) moving = false;
    int dir = 5, group = 0;
    if (moving) {
        // The throw's direction in body space falls into quarter turns: within 45 degrees ahead,
        // to either side, or behind. An angle of 1.0 gives dir 2, group 1.
        if (a > -0.7853982f && a < 0.7853982f) dir = 0, group = 6;
        else if (a >= 0.7853982f && a <= 2.3561945f) dir = 2, group = 1;
        else if (a >= -2.3561945f && a <= -0.7853982f) dir = 3, group = 1;
        else dir = 1, group = 2;
    }
    FielderCatchRow* row = FielderCatchRowGet(dir, heightClass, group);
    TagPrediction p;
    p.bodyPoint = -1;
    if (row) TagPredict(&p, skeleton, 2, row->animation, 0);
    Vec3 point;
    if (row && p.bodyPoint != -1) {
        point = p.worldTag;
        if (p.tagTime < flight) {
            // The body runs on until the clip must start, so the glove point moves with it. With
            // flight 1.5, tag 0.5 and velocity 20 that is 20 units, but a goal 12 units away
            // limits it to 12.
            Vec3 offset = Scale(wv, flight - p.tagTime);
            if (goal) {
                const Vec3 toGoal = Sub(*goal, root);
                if (Length(toGoal) < Length(offset)) offset = toGoal;
            }
            point = Add(point, offset);
        }
        // The chosen point can differ from the one the given flight was for, so the plan uses a
        // flight time worked out again.
        const float f = BallFlightTimeGet(&throwStart, &point, ball->speed);
        ReceivePlanSet(row, p, point, f);
    } else {
        // With no row or tag, the answer is a point 2 units above the ground where the run leads,
        // and no plan is set.
        point = Add(Add(root, Scale(wv, flight)), Vec3{0.0f, 2.0f, 0.0f});
    }
    *out = point;
    return out;
}

void CActionFielder::ReceivePlanSet(FielderCatchRow* row, const TagPrediction& p, const Vec3& point, float flight) {
    const float t = p.tagTime;
    plan.row = row;
    plan.run = 0;
    plan.usable = row->group == 0 ? 1 : 0;
    plan.catchTime = t;
    // With the tag at 0.6 and a flight of 0.4, slack is 0.2 and FieldStart begins the clip 0.2 s
    // in. With the tag at 0.4 and a flight of 1.0, slack is 0 and startDelay is 0.6.
    plan.slack = std::max(t - flight, 0.0f);
    plan.startDelay = flight - t;
    plan.tagTime = t;
    plan.missDistance = -1.0f;
    plan.runSpeed = -1.0f;
    plan.ballPoint = point;
    plan.catchPoint = point;
    // Makes FieldStart use this plan instead of the shared candidate list.
    planHeld = 1;
}

// Gives the glove point for a ball from the given point, or the body's position if the row or its
// tag is lacking. Asking also overwrites the stored octant.
Vec3* CActionFielder::CatchPointGet(Vec3* out, const Vec3& point, float lead) {
    const ActionRow1* row = FielderCatchPointRowGet(DirectionOctantGet(point));
    TagPrediction p;
    p.bodyPoint = -1;
    if (row) TagPredict(&p, skeleton, 2, row->animation, 0);
    if (p.bodyPoint == -1) {
        *out = Pos();
        return out;
    }
    *out = p.worldTag;
    const Vec3 wv = WorldVelocity(skeleton);
    // A positive lead adds the distance run in that time: velocity 10 and lead 0.5 move the point
    // 5 units.
    if (lead > 0.0f && !IsZero(wv)) *out = Add(*out, Scale(wv, lead));
    return out;
}

}  // namespace motion
