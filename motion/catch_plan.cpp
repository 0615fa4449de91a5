/*
 * Decides which catch animations a fielder could start now to meet the ball, by comparing the
 * predicted glove position at an animation's catch tag with the ball's path. FielderCatchPlan
 * filters the table rows by cheap conditions first, then by geometry and timing, and leaves the
 * survivors in g_catchCandidates, which it rebuilds on each call. The two row getters bypass that
 * list and return a table row directly. All three write their findings into the shared table rows,
 * so a row's tag time, miss distance and catch point last only until another query overwrites
 * them.
 */
#include "motion/catch_plan.h"

#include <algorithm>
#include <cmath>

#include "core/diamond.h"
#include "models/anim_man.h"
#include "models/anim_skel.h"
#include "models/kinematics.h"
#include "motion/action.h"
#include "motion/field_ball.h"
#include "sim/ball_manager.h"

using namespace fieldball;

CatchCandidateList g_catchCandidates;

// The times and distances become -1 rather than 0, because 0 is a valid catch time, slack or
// delay.
void CatchCandidate::Clear(CatchCandidate* c) {
    c->row = nullptr;
    c->run = c->usable = 0;
    c->catchTime = c->slack = c->startDelay = c->tagTime = c->missDistance = c->runSpeed = -1.0f;
    c->ballPoint = c->catchPoint = Vec3{0.0f, 0.0f, 0.0f};
}

namespace catchplan {

Vec3 Velocity(const Kinematics* k) {
    const AnimSkel& s = k->skel;
    return Scale(s.rootVelocity, s.blendWeight > 0.0f ? s.runPlayRate : s.playRate);
}

Vec3 WorldVelocity(const Kinematics* k) { return Rotate(Velocity(k), k->skel.orientation); }

int SpeedClass(float mph) { return mph < 5.0f ? 1 : mph < 12.0f ? 2 : 3; }

// The angle is measured from the local z axis toward x, so height plays no part. Ahead is within
// 45 degrees and behind is beyond 135. A local point (-5, 0, 0) lies at -90 degrees and gives 2,
// or 3 when the skeleton is mirrored, since mirroring swaps the sides.
int DirectionClass(const Kinematics* k, const Vec3& p) {
    Vec3 l;
    Vec3TransformPoint(&l, &p, &k->skel.worldToLocal);
    const float a = static_cast<float>(std::atan2(static_cast<double>(l.x), static_cast<double>(l.z)));
    const bool mirrored = (k->skel.stateFlags & SKEL_MIRRORED) != 0;
    if (a >= -2.3561945f && a <= -0.7853982f) return mirrored ? 3 : 2;
    if (a < -2.3561945f || a > 2.3561945f) return 1;
    if (a >= 0.7853982f && a <= 2.3561945f) return mirrored ? 2 : 3;
    return 0;
}

float StepTime() { return std::clamp(AnimTimeStep * AnimTimeScale, 0.016666668f, 0.06666667f); }

Vec3 RootPoint(Kinematics* k) { return Row3(*AnimSkel::GetBoneMatrix(&k->skel, 0)); }

}  // namespace catchplan

using namespace catchplan;

namespace {

int BallSpeedClass(float mph) { return mph < 22.0f ? 1 : mph < 35.0f ? 2 : 3; }

// The limits are exclusive: a ball at exactly 8 ft is band 2 and one at exactly 2 ft is band 0.
int BandOf(float y) { return y > 8.0f ? 3 : y > 6.0f ? 2 : y > 2.0f ? 1 : 0; }

// Requirements 1 to 3 demand exactly that class, 4 accepts anything but class 1, and other values,
// 0 included, accept all. A row with 2 therefore turns class 3 away, while a row with 4 takes it.
bool RequirementFails(int req, int cls) {
    if (req == 4) return cls == 1;
    return req >= 1 && req <= 3 && req != cls;
}

// The catch tag of a row; an animation without it is a broken invariant.
TagPrediction PredictCatchTag(Kinematics* k, int animation) {
    TagPrediction p;
    TagPredict(&p, k, 2, animation, 0);
    TagRequired(p, k);
    return p;
}

}  // namespace

int FielderCatchPlan(Kinematics* k, CBallManager* b, int allowHigh, int allowDive) {
    CatchCandidateList& list = g_catchCandidates;
    // The list is emptied before the early returns below, so a rejected ball leaves no candidates
    // from the previous call.
    for (CatchCandidate& c : list.c) CatchCandidate::Clear(&c);
    list.count = 0;

    // The limit of a ball that leaves the park
    float tl = 7171717171717.0f;
    if (b->flags & STATE_LEFT_PARK) {
        tl = LeftParkTime(b);
        if (tl <= 0.0f) return 0;
    }
    // The ball must pass within 40 ft during the next second
    const Vec3 p0 = BallPos(b);
    Vec3 p1;
    b->PathPosGet(&p1, 1.0f);
    const Vec3 f = k->skel.position;
    if (VecDistSq(&p0, &f) > 1600.0f && VecDistSq(&p1, &f) > 1600.0f) {
        // Both ends of the next second can be more than 40 ft away while the ball still passes
        // close, for instance from 60 ft on one side to 60 ft on the other. The nearest point of
        // the straight line between them settles it, and counts only if it falls within that
        // second.
        const float u = Vec3ProjectParam(&f, &p0, &p1);
        if (u < 0.0f || u > 1.0f) return 0;
        const Vec3 q = Add(p0, Scale(Sub(p1, p0), u));
        if (VecDistSq(&q, &f) > 1600.0f) return 0;
    }
    const int location = NearHome(&f) ? 1 : 2;
    Vec3 bv;
    b->PathVelocityGet(&bv);
    const float s = Length(bv) * 0.6818182f;
    const int ballClass = BallSpeedClass(s);
    float ts = 7171717171.0f;
    // Huge times mean no limit. A stadium time that is not positive is turned into one, whereas a
    // park exit time that is not positive ends the plan above.
    if (b->flags & STATE_HIT_STADIUM) {
        ts = StadiumTime(b);
        if (ts <= 0.0f) ts = 17171717171.0f;
    }
    const float tf = (b->flags & STATE_FOUL_BALL) ? FoulTime(b) : 7171717171717.0f;
    const float tg = (b->flags & STATE_HIT_GROUND) ? GroundTime(b) : 7171717171717.0f;

    const Vec3 v = Velocity(k);
    float fs = Length(v) * 0.6818182f;
    const AnimSkel& sk = k->skel;
    // Root velocity counts only while the skeleton blends in a run or plays one of the animations
    // checked here. Otherwise the fielder is treated as standing, which selects class 1 and the
    // geometry for a glove that stays put.
    if (!((sk.stateFlags & (SKEL_BLEND_WEIGHT_SET | SKEL_SPEED_BLEND)) || sk.blendWeight != 0.0f ||
          AnimSkel::IsPlayingAnim(&sk, 3, 0, 4) || AnimSkel::IsPlayingAnim(&sk, 2, 0, 4))) {
        fs = 0.0f;
    }
    const int fc = SpeedClass(fs);
    const bool moves = fc != 1;
    Vec3 apex;
    b->PathApexGet(&apex);
    const float h = apex.y;
    float lf = 0.0f;
    // A factor for low, hard balls that grows from 0 at 55 mph to 1 at 85 mph. At 70 mph it is
    // 0.5, so a row with a reach of 4 ft gets a lead of -1 and a limit of 3 ft.
    if (h < 20.0f && s > 55.0f) lf = std::clamp((s - 55.0f) / 30.0f, 0.0f, 1.0f);
    const float dt = StepTime();
    const bool inThrow = (b->flags & STATE_IN_THROW) != 0;
    const Vec3 e = Unit(sk.facing);
    const Vec3 root0 = RootPoint(k);
    Vec3 disp;
    AnimMan::GetAnimDisplacement(&disp, &sk, 3, 0);
    const float runSpeed = static_cast<float>(static_cast<double>(Length(disp)) * sk.runPlayRate * 0.95);

    // A batted ball lying still after the end of its recorded path: the path queries find no
    // sample ahead and give no reach time, so every row would be dropped and nobody could ever
    // pick the ball up. It stays where it lies: it is nearest the glove now, and a runner
    // reaches it in the time his run over the ground takes.
    const bool lying = !inThrow && s < 1.0f && !b->RecordedTo(b->pathTime);
    const float lyingReach = runSpeed > 0.0f ? std::sqrt(VecDistSqXZ(&root0, &p0)) / runSpeed : -1.0f;

    FielderCatchRow* rows = FielderCatchTableRows();
    for (int i = 0; i < kFielderCatchRows; ++i) {
        FielderCatchRow& r = rows[i];
        if (r.group == 7 || r.group >= 9) continue;
        if (list.count >= CatchCandidateList::kMax) break;  // the list is full
        if (r.group == 5 && !allowDive) continue;
        // Band 3 rows need the caller's consent and are closed to slot 0. If the ball's apex is
        // above 30 ft they also need a fielder in the top speed class.
        if (r.band == 3 && (!allowHigh || (h > 30.0f && fc != 3) || k->slot == 0)) continue;
        if (r.animation == -1 || r.priority == 0) continue;
        if (r.location != 0 && r.location != location) continue;
        if (RequirementFails(r.ballSpeed, ballClass)) continue;
        if (r.group == 6 && ((location == 1 && ballClass == 1) || s <= 3.0f)) continue;
        if (RequirementFails(r.fielderSpeed, fc)) continue;

        // The lead widens or narrows the row's reach in feet. The cases are tried in order and the
        // first match wins, except that the group 8 rule below overrides them.
        float lead = 0.0f;
        if (inThrow && r.fielderSpeed >= 2 && r.fielderSpeed <= 4) {
            lead = 6.0f;
        } else if (h > 30.0f && fc != 1 && r.direction != 0 && (b->flags & STATE_HIT_GROUND) && GroundTime(b) > 0.0f &&
                   (r.group == 1 || r.group == 2)) {
            lead = 6.0f;
        } else if (lf > 0.0f) {
            lead = r.group == 0 ? 1.0f : -(lf * r.reach * 0.5f);
        }
        if (r.group == 8 && h < 30.0f && s > 60.0f) {
            if (s > 70.0f) continue;
            lead = -5.0f;
        }
        const TagPrediction pred = PredictCatchTag(k, r.animation);
        const float t = pred.tagTime;
        const Vec3 pg = pred.worldTag;
        // Glove position one step after the tag, assuming the fielder keeps his present velocity.
        // The segment from pg to m is compared with the ball's step from bp to b1.
        const Vec3 m = moves ? Add(pg, Rotate(Scale(v, dt), sk.orientation)) : pg;
        r.tagTime = t;
        Vec3 bp;
        b->PathPosGet(&bp, t);
        // A row is dropped if its tag comes no earlier than the foul time. A ball flagged foul is
        // also dropped once it has touched the ground, unless it is inside the home wedge at the
        // tag.
        if (tf <= t || (tg <= t && !InHomeWedge(&bp) && (b->flags & STATE_FOUL_BALL))) continue;
        // For these rows the ball's segment starts at its present position instead of its position
        // at the tag, so it covers the whole flight up to one step past the tag.
        if (r.group == 0 || (s > 90.0f && !inThrow)) bp = p0;
        Vec3 b1, b2;
        b->PathPosGet(&b1, t + dt);
        b->PathPosGet(&b2, t + 2.0f * dt);
        const float angle = Angle(Sub(b2, bp), e);
        // A dive is only for a ball that is not coming closer to the fielder, and its travel may
        // differ from his facing by at most 145 degrees.
        if (r.group == 5 && (VecDistSq(&b2, &f) < VecDistSq(&bp, &f) || angle > 2.5307274f)) continue;
        // Group 0 rows skip a batted ball that travels within 60 degrees of the way the fielder
        // faces.
        if (r.group == 0 && !inThrow && angle < 1.0471976f) continue;

        const bool ballMoves = bp.x != b1.x || bp.y != b1.y || bp.z != b1.z;
        float lim = r.reach + lead;
        float d = 0.0f;
        Vec3 g = bp;
        int run = 0;
        if (moves) {
            run = inThrow ? 0 : 1;
            // Where the ball's step and the glove's travel cross on the ground (written
            // whenever the two lines cross, inside the segments or not).
            const float kUnset = std::nanf("");
            Vec3 x{kUnset, kUnset, kUnset};
            if (ballMoves) Segment2DIntersectInPlane(&x, &bp, &b1, &pg, &m, &kVecUnitY);
            const bool crossed = ballMoves && !std::isnan(x.x);
            if (crossed) {
                // Glove and ball are compared at the same fraction of their steps, not each at the
                // crossing itself. If the lines cross 25 percent along the glove's travel, the
                // miss is the distance between the glove and the ball when both have covered 25
                // percent.
                const float u = std::clamp(Vec3ProjectParam(&x, &pg, &m), 0.0f, 1.0f);
                g = Add(bp, Scale(Sub(b1, bp), u));
                d = Dist(g, Add(pg, Scale(Sub(m, pg), u)));
                if (r.group == 0) lim *= 0.5f;
            } else if (ballMoves) {
                d = Dist(pg, bp);
                g = bp;
                if (r.group == 0) lim *= 0.5f;
            } else {
                const float u = Vec3ProjectParam(&bp, &pg, &m);
                if (u < 0.0f || u > 1.0f) continue;
                d = Dist(bp, Add(pg, Scale(Sub(m, pg), u)));
                g = bp;
            }
        } else if (ballMoves) {
            // A standing glove is measured against the nearest point of the ball's step. Outside
            // the step the row is dropped, but for a throw the line is extended past its ends.
            const float u = Vec3ProjectParam(&pg, &bp, &b1);
            if ((u < 0.0f || u > 1.0f) && !inThrow) continue;
            g = Add(bp, Scale(Sub(b1, bp), u));
            d = Dist(pg, g);
        } else {
            d = Dist(pg, bp);
            g = bp;
        }
        if (d > lim) continue;
        r.missDistance = d;
        const int band = BandOf(g.y);
        if (r.band != 5 && r.band != band) continue;
        // Direction is judged from where the ball is now, at ground level, while the band above
        // uses its height at the meeting point. The value 5 matches any band or direction.
        const int dc = DirectionClass(k, Vec3{p0.x, 0.0f, p0.z});
        if (r.direction != 5 && r.direction != dc) continue;
        r.catchPoint = pg;
        if (!(t > 0.0f)) continue;

        // The slot is filled before the row is accepted. The count rises only at the end of the
        // loop body, so a row that fails the time window is cleared and its slot reused.
        CatchCandidate& c = list.c[list.count];
        c.row = &r;
        c.tagTime = t;
        c.missDistance = d;
        c.runSpeed = runSpeed;
        float a;
        if (!moves && r.group == 0) {
            a = b->ClosestApproachTime(pg);
        } else {
            a = b->CatchTimeFind(root0, runSpeed, pg.y + 3.5f, 0.0f);
        }
        if (lying && a < 0.0f) a = !moves && r.group == 0 ? 0.0f : lyingReach;
        // The fielder is there before the tag can come. For a ball more than 90 degrees off his
        // facing, the earlier time is kept and the surplus becomes slack: with t = 0.6 and a =
        // 0.2, slack is min(0.4, 0.35) = 0.35. Otherwise the catch waits for the tag.
        if (a < t) {
            Vec3 xb;
            b->PathPosGet(&xb, t);
            const Vec3 w = Unit(Sub(xb, root0));
            if (Angle(e, w) > 1.5707964f) {
                c.slack = std::min(t - a, t - 0.25f);
                c.catchTime = a;
            } else {
                c.slack = 0.0f;
                c.catchTime = t;
            }
        } else {
            c.slack = 0.0f;
            c.catchTime = b->CatchTimeFind(root0, runSpeed, pg.y + 3.5f, t);
            if (lying && c.catchTime < 0.0f) c.catchTime = a;
        }
        // The test is phrased positively so that a NaN time fails as well as one outside the range
        // from 0 to 1.5.
        if (!(c.catchTime >= 0.0f && c.catchTime < 1.5f && c.catchTime < ts && c.catchTime < tl)) {
            CatchCandidate::Clear(&c);
            continue;
        }
        c.startDelay = c.catchTime - t;
        b->PathPosGet(&c.ballPoint, c.catchTime);
        c.catchPoint = pg;
        c.run = run;
        c.usable = 1;
        if (r.group == 0) c.run = 1;
        if (r.group == 5) {
            // Such a dive stays in the list and competes in the pruning with its real miss
            // distance; only the table row gets 1000. With a reach of 10 ft, a miss of 9.5 ft is
            // kept but marked unusable, so readers of the list must check the flag.
            if (0.9f * r.reach < r.missDistance) {
                r.missDistance = 1000.0f;
                c.usable = 0;
            }
            c.run = 0;
        }
        list.count += 1;
    }

    // Pruning: the highest priority with the smallest miss distance survives.
    bool keep[CatchCandidateList::kMax];
    for (int i = 0; i < list.count; ++i) {
        keep[i] = true;
        for (int j = 0; j < list.count; ++j) {
            if (i == j) continue;
            const CatchCandidate& ci = list.c[i];
            const CatchCandidate& cj = list.c[j];
            // With priorities 5, 5, 3 and misses 2.0, 1.0, 0.1, only the second survives, since
            // distance matters only between equal priorities. Exact ties on both values all stay.
            // The flags are completed before compaction because that overwrites the records being
            // compared.
            if (cj.row->priority > ci.row->priority ||
                (cj.row->priority == ci.row->priority && cj.missDistance < ci.missDistance)) {
                keep[i] = false;
                break;
            }
        }
    }
    int n = 0;
    for (int i = 0; i < list.count; ++i) {
        if (keep[i]) list.c[n++] = list.c[i];
    }
    for (int i = n; i < list.count; ++i) CatchCandidate::Clear(&list.c[i]);
    list.count = n;
    return n > 0 ? 1 : 0;
}

FielderCatchRow* FielderDiveRowGet(Kinematics* k, CBallManager* b) {
    if (!(b->flags & STATE_IN_HIT)) return nullptr;
    FielderCatchRow* rows = FielderCatchTableRows();
    FielderCatchRow* best = nullptr;
    for (int i = 0; i < 12; ++i) {
        // Rows are laid out as direction + 4 * (band + 4 * group), so group 5 starts at 80 and
        // these twelve are its bands 0 to 2. Reach is not checked, so the best row may still miss
        // by a long way.
        FielderCatchRow& r = rows[4 * 4 * 5 + i];
        r.missDistance = -1.0f;
        if (r.animation == -1) continue;
        const TagPrediction p = PredictCatchTag(k, r.animation);
        r.tagTime = p.tagTime;
        Vec3 bp;
        b->PathPosGet(&bp, p.tagTime);
        r.missDistance = Dist(p.worldTag, bp);
        if (r.direction == 5 || r.direction == DirectionClass(k, bp)) {
            r.catchPoint = p.worldTag;
        } else {
            // A negative distance marks a row whose direction does not fit, which keeps it out of
            // the choice below.
            r.missDistance = -1.0f;
        }
        if (r.missDistance >= 0.0f && (!best || r.missDistance < best->missDistance)) best = &r;
    }
    return best;
}

FielderCatchRow* FielderJumpRowGet(Kinematics* k, CBallManager* b) {
    if (!(b->flags & STATE_IN_HIT)) return nullptr;
    const int fc = SpeedClass(Length(Velocity(k)) * 0.6818182f);
    FielderCatchRow* rows = FielderCatchTableRows();
    FielderCatchRow* best = nullptr;
    for (int group = 0; group < 11; ++group) {
        for (int dir = 0; dir < 4; ++dir) {
            FielderCatchRow& r = rows[dir + 4 * (3 + 4 * group)];
            r.missDistance = -1.0f;
            // Groups above 2 are visited only to reset their miss distance.
            if (group > 2 || r.animation == -1 || RequirementFails(r.fielderSpeed, fc)) continue;
            const TagPrediction p = PredictCatchTag(k, r.animation);
            r.tagTime = p.tagTime;
            Vec3 bp;
            b->PathPosGet(&bp, p.tagTime);
            r.missDistance = Dist(p.worldTag, bp);
            int dc = DirectionClass(k, bp);
            // Folds the ball's direction onto the ones each group has: group 0 always counts as
            // ahead, group 1 turns everything but side 2 into side 3, and group 2 treats behind as
            // ahead. A ball straight ahead is thus class 3 for group 1.
            if (group == 0) dc = 0;
            if (group == 1 && dc != 2) dc = 3;
            if (group == 2 && dc == 1) dc = 0;
            if (r.direction == 5 || r.direction == dc) {
                r.catchPoint = p.worldTag;
            } else {
                r.missDistance = -1.0f;
            }
            // Distance only has to be valid here; priority decides, and on a tie the earlier row
            // stays.
            if (r.missDistance >= 0.0f && (!best || r.priority > best->priority)) best = &r;
        }
    }
    return best;
}
