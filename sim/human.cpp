/*
 * Turns requests to send a person to a point, a base, his fielding spot or the dugout into orders
 * on his body's fielder task, and answers timing, position and throwing questions about him.
 * Requests end in MoveTo, either at once or after a delay that is stored and later counted down by
 * the two pending updates. The moveState field ties these together: it decides whether a request
 * starts a run, joins one already under way or is refused. The flags returningHome and paceScaled
 * choose the pace, so they have to be set before PaceGet is read, and MoveTo clears them.
 */
#include "sim/human.h"

#include <cmath>

#include "core/data.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "motion/player_motion.h"
#include "motion/skeleton_pos_set.h"
#include "sim/ball_manager.h"
#include "sim/baserunner.h"
#include "sim/bplayer.h"
#include "sim/field_spots.h"
#include "sim/fielder.h"
#include "sim/play_ball.h"
#include "sim/scorer.h"
#include "sim/team.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDelayStep = 0.0333f;
constexpr float kBurstStep = 0.033333335f;

// Distance over the ground only: height is ignored, so a raised target does not look further away.
float GroundDist(const Vec3& a, const Vec3& b) { return MathSqrt(VecDistSqXZ(&a, &b)); }

// State 3 is a delayed move to a point, set by MovePend; state 4 is a delayed move to a base, set
// by MoveToBaseAfter.
bool Waiting(int state) { return state == 3 || state == 4; }

}  // namespace

// Brings an angle in radians into the range from -pi to pi by whole turns, so 4.0 becomes about
// -2.283. The finite test comes first because infinity would stay infinite after each subtraction
// and the loop would not end.
float HeadingWrap(float a) {
    if (!std::isfinite(a)) {
        return a;
    }
    while (a > kPi) {
        a -= 2.0f * kPi;
    }
    while (a < -kPi) {
        a += 2.0f * kPi;
    }
    return a;
}

// Records the heading to face on arrival and returns 1 when the body is more than 18 degrees away
// from it and turning is not blocked. The difference is wrapped again so that headings on both
// sides of pi compare properly: 3.0 against -3.0 differs by 6.0, which wraps to about -0.283 and
// needs no turn.
int FielderFacingSet(CPlayerMotion* body, float heading) {
    if (!body || body->RoleWord() != 1) {
        return 0;
    }
    const float h = HeadingWrap(heading);
    body->fielderTask.action.arrivalHeading = h;
    const float diff = HeadingWrap(HeadingWrap(body->heading) - h);
    return (std::fabs(diff) > 0.31415927f && body->fielderTask.action.turnBlock == 0) ? 1 : 0;
}

// ---- set-up ----------------------------------------------------------------------------

void CHuman::Init(int positionArg, int slotArg, CTeam* teamArg, CBPlayer* slotPtr, CPlayerMotion* bodyArg) {
    atSpotWide = 0;
    fielderFlag = 0;
    computerControlled = teamArg ? teamArg->CpuBool() : 1;
    controlledCopy = computerControlled;
    slot = slotPtr;
    body = bodyArg;
    position = positionArg;
    slotArgument = slotArg;
    team = teamArg;
    teamAgain = teamArg;
    scorer = &g_playBall.scorer;
    moveState = 0;
    returningHome = 0;
    paceScaled = 0;
    opponent = teamArg ? (teamArg == &g_playBall.homeTeam ? &g_playBall.awayTeam : &g_playBall.homeTeam) : nullptr;
    controller = teamArg ? teamArg->controller : 0;

    RosterPlayerSet();

    // Ratings below 65 count as 65. The result runs from 75 mph upwards and is turned into feet
    // per second: a rating of 100 gives 35 * 0.42857 + 75 = 90 mph, or about 132 feet per second.
    const int r = RatingGet(1);
    const float over = static_cast<float>((r > 65 ? r : 65) - 65);
    throwSpeed = (over * 0.42857143f + 75.0f) * 1.4666667f;

    referenceSpeedScale = 0.9f;
    spare3 = 3.0f;
    moveTolerance1 = 0.0001f;
    moveTolerance2 = 0.0001f;
    pathsCrossRadiusSq = 5.0f;
    hideWhileWaiting = 0;

    // The body's current running speed is the one its previous role assignment set.
    MY_ASSERT(body != nullptr);
    // The body keeps its running speed in miles per hour; the people measure in feet.
    referenceSpeed = 0.9f * body->RunSpeedGet() * CBallManager::kMphToFps;

    if (team) {
        dugoutPoint = team->DugoutLocGet();
    }
    lastPosition = PosGet();

    active = 1;
    CPlayerMotion::AssignTask(body, 1, &dugoutPoint, 1);

    ballManager = &g_ballManager;
    ballObject = g_ballManager.ball;
    burstActive = 0;
    burstTime = 0.0f;
    burstCooldown = 0.0f;
    // The cosine is taken once here, and ThrowSpeedScale later uses the stored value as its
    // long-distance factor.
    throwFalloff = static_cast<float>(std::cos(static_cast<double>(g_ballManager.elevationCap)));
}

void CHuman::ControlSet(int computer, int controllerArg) {
    computerControlled = computer;
    controlledCopy = computer;
    controller = controllerArg;
}

// A team without a record gives -1 as the player; without a team the field keeps its earlier
// value.
void CHuman::RosterPlayerSet() {
    if (!team) {
        return;
    }
    const TeamRecord* record = LowMem_GameTeam(team->side);
    rosterPlayer = record ? record->roster.PlayerAt(position) : -1;
}

// ---- queries ---------------------------------------------------------------------------

Vec3 CHuman::PosGet() const {
    MY_ASSERT(body != nullptr);
    const Matrix4& root = body->skeleton.skel.bones[0];
    return Vec3{root.m[12], root.m[13], root.m[14]};
}

int CHuman::RunnerBool() const { return slot && slot->RoleGet() == 1 ? 1 : 0; }

int CHuman::RatingGet(int id) const {
    PlayerRecord* p = LowMem_Player(rosterPlayer);
    return p ? PlayerRecord::RatingGroupCAdd(p->Ratings(), id, 0) : 0;
}

int CHuman::ThrowArmBool() const {
    const PlayerRecord* p = LowMem_Player(rosterPlayer);
    return p && p->b[PlayerRecord::kThrows] == 1 ? 1 : 0;
}

// The team's pace factor slows or speeds only a computer-controlled person whose team is in the
// field; everyone else gets the plain reference speed.
float CHuman::SpeedGet() const {
    if (computerControlled && team && team->fielding) {
        return referenceSpeed * team->paceFactor;
    }
    return referenceSpeed;
}

// Role 1 leaves the estimate to his baserunner object. Others get straight-line distance over
// reference speed, and for role 2 the time is multiplied by the base number from second base on: 4
// seconds in a straight line to base 2 counts as 8.
float CHuman::TimeToBase(int base) {
    if (slot && slot->role == 1) {
        return slot->BaserunnerGet()->TimeToBase(base);
    }
    const Vec3 p = PosGet();
    const Vec3& b = g_playBall.BaseTargetGet(base, 0);
    float t = GroundDist(p, b) / referenceSpeed;
    if (slot && slot->role == 2 && base >= 2) {
        t *= static_cast<float>(base);
    }
    return t;
}

float CHuman::BaseMarginGet(int base) {
    const float ball = opponent ? opponent->BallTimeToBase(base, -1) : 0.0f;
    return ball - TimeToBase(base);
}

float CHuman::BodySpeedGet() const { return body ? body->RunSpeedGet() * CBallManager::kMphToFps : 0.0f; }

// Compares both people at the same fraction of their steps from lastPosition to the present
// position, at 0, 0.25, 0.5 and 0.75. Paths that cross at different moments therefore do not
// count. The limit is a squared distance: 5.0 means about 2.24 feet.
int CHuman::PathsCrossBool(const CHuman* other) const {
    const Vec3 a1 = PosGet();
    const Vec3 b1 = other->PosGet();
    const Vec3& a0 = lastPosition;
    const Vec3& b0 = other->lastPosition;
    for (int k = 0; k < 4; ++k) {
        const float f = static_cast<float>(k) * 0.25f;
        const Vec3 pa{a0.x + (a1.x - a0.x) * f, a0.y + (a1.y - a0.y) * f, a0.z + (a1.z - a0.z) * f};
        const Vec3 pb{b0.x + (b1.x - b0.x) * f, b0.y + (b1.y - b0.y) * f, b0.z + (b1.z - b0.z) * f};
        if (VecDistSqXZ(&pa, &pb) < pathsCrossRadiusSq) {
            return 1;
        }
    }
    return 0;
}

// Needs a slot, since SlotStateGet asserts on it. Slot state 400 is what MoveTo sets when it
// orders a run, so a person on such a run is not free.
int CHuman::MoveFreeBool() const {
    return body->fielderTask.action.actionNumber != 20 && SlotStateGet() != 400 && body->fielderTask.moveWord == 0 ? 1 : 0;
}

void CHuman::SlotStateSet(int code) {
    MY_ASSERT(slot != nullptr);
    slot->stateCode = code;
}

int CHuman::SlotStateGet() const {
    MY_ASSERT(slot != nullptr);
    return slot->stateCode;
}

// The pointer leads into the shared spot table or to this person's own dugout point, so it is not
// the caller's to keep changing or free.
const Vec3* CHuman::SpotGet() const {
    const int side = team ? team->side : 0;
    if (position < 0 || position > 8 || side < 0 || side > 1) {
        return &dugoutPoint;  // the extra batter has no fielding spot
    }
    return &FieldSpots::spots[side][position];
}

float CHuman::SpotFacingGet() const {
    const int p = position >= 0 && position < 10 ? position : 0;
    return g_defaultFacings[p] * kDegToRad;
}

float CHuman::DistanceToSpotUpdate() {
    distanceToSpot = GroundDist(PosGet(), *SpotGet());
    return distanceToSpot;
}

// A return home is paced by position and distance, other moves by the team's pace factor. The
// distance is the stored distanceToSpot, so DistanceToSpotUpdate has to run first for positions 0
// and 1, who drop from 0.72 to 0.24 within 50 feet of their spot.
float CHuman::PaceGet() const {
    if (returningHome) {
        if (position == 0 || position == 1) {
            return (scorer && scorer->FirstPitchBool()) || distanceToSpot <= 50.0f ? 0.24f : 0.72f;
        }
        return position <= 5 ? 0.72f : 0.84f;
    }
    const float pace = team ? team->paceFactor : 1.0f;
    return paceScaled ? pace * paceMultiplier : pace;
}

// ---- movement requests -----------------------------------------------------------------

int CHuman::MoveTo(const Vec3* target, float heading, float pace, float tol1, float tol2) {
    returningHome = 0;
    paceScaled = 0;
    if (position == 1 && slot) {
        const int busy = slot->FielderGet()->BusyBool();
        if (busy) {
            return busy;
        }
    }
    const bool fielderBody = body->RoleWord() == 1;
    CTaskFielder& task = body->fielderTask;
    CActionFielder& action = task.action;
    if (fielderBody) {
        const int a = action.actionNumber;
        // While one of these actions is playing the request is turned away, and the state is set
        // to 101 so the refusal can be seen later.
        if (a == 1 || a == 2 || (a >= 6 && a <= 11) || (a >= 27 && a <= 29)) {
            moveState = 101;
            return 101;
        }
        if (task.moveWord) {
            moveState = 2;
        } else if (moveState == 2 && slot != nullptr && SlotStateGet() != 400) {
            // The run this state stands for is over although no arrival was seen (a run
            // stopped for a throw that another fielder then took stays in the run action):
            // a request that only re-aimed it would leave the body standing for good, so
            // it orders a fresh run.
            moveState = 1;
        }
    }
    // These two states refuse a new move and are left as they are.
    if (moveState == 114 || moveState == 115) {
        return 1;
    }

    const Vec3 previous = action.steeringTarget;
    const bool hadPrevious = action.steeringSet != 0;
    float arrival = 0.0f;
    if (fielderBody) {
        arrival = action.BallHeadingGet(body, target);
    }
    // With no heading asked for, a fielder keeps the heading from BallHeadingGet unless
    // FirstTouchBool holds; then he faces along his way to the target. Angles start at +z and grow
    // towards +x, so a target equally far along both gives pi/4. A zero length skips the division.
    if (heading == kNoHeading) {
        if (scorer && scorer->FirstTouchBool()) {
            const Vec3 from = PosGet();
            double dx = target->x - from.x;
            double dz = target->z - from.z;
            const double len = std::sqrt(dx * dx + dz * dz);
            if (len > 0.0) {
                dx /= len;
                dz /= len;
            }
            arrival = static_cast<float>(std::atan2(dx, dz));
        }
    } else {
        arrival = heading;
    }
    if (fielderBody) {
        action.arrivalHeading = HeadingWrap(arrival);
    }

    // A person not yet running who is within the radius needs no run. The radius is 1 foot, or 5
    // feet for positions 2 and up when atSpotWide is set, which keeps fielders from shuffling over
    // small errors on a return to the spot.
    if (moveState != 2) {
        const float d = GroundDist(PosGet(), *target);
        const float radius = (atSpotWide && position >= 2) ? 5.0f : 1.0f;
        if (d < radius) {
            atSpotWide = 0;
            if (Waiting(moveState)) {
                moveState = 1;
                return 1;
            }
            return 0;
        }
    }

    if (fielderBody) {
        task.goFlag = 1;
        task.pace = pace;
        task.tolerance1 = tol1;
        task.tolerance2 = tol2;
        // A run already going takes the new pace and tolerances written above but does not set the
        // slot state again.
        if (moveState == 2) {
            // A change of a running move; a target that barely moved just lets it go on.
            (void)hadPrevious;
            (void)previous;
            return 2;
        }
        SlotStateSet(400);
        moveState = 2;
        return 2;
    }
    if (moveState == 2) {
        return 2;
    }
    SlotStateSet(400);
    moveState = 2;
    return 2;
}

int CHuman::MoveToPoint(const Vec3* target, int walk) {
    returningHome = 0;
    paceScaled = 0;
    if (Waiting(moveState)) {
        moveState = 1;
    }
    return MoveTo(target, kNoHeading, walk ? 0.8f : PaceGet(), moveTolerance1, moveTolerance2);
}

// Reads the base's target point afresh and, while JudgingBool holds, may slow the run to suit the
// ball's arrival. The result never exceeds the team's pace factor, except at base 1, where the
// pace is set to 1.0.
int CHuman::MoveToBase(int base, int noHeading) {
    float pace = team ? team->paceFactor : 1.0f;
    const Vec3 point = g_playBall.BaseTargetGet(base, 0);
    if (scorer && scorer->JudgingBool()) {
        if (base == 1) {
            pace = 1.0f;
        } else {
            const float t = team ? team->BallTimeToBase(base, -1) : 0.0f;
            const float d = GroundDist(PosGet(), point);
            const float s = SpeedGet();
            // With over a second to spare he aims to arrive 0.7 seconds ahead of the ball,
            // otherwise together with it. For 60 feet at 20 feet per second and a ball time of 6,
            // 60 / 5.3 / 20 is about 0.566, which scales to about 0.89. The floor of 0.5 keeps the
            // scaled pace at 0.84 or more.
            float r = (d / s + 1.0f < t) ? d / (t - 0.7f) : d / t;
            r = r / s;
            r = r > 0.5f ? r : 0.5f;
            const float scaled = 1.2f * static_cast<float>(0.6 * static_cast<double>(r) + 0.4);
            pace = pace < scaled ? pace : scaled;
        }
    }
    returningHome = 0;
    paceScaled = 0;
    if (Waiting(moveState)) {
        moveState = 1;
    }
    const float heading = noHeading ? kNoHeading : g_playBall.BaseAngleGet(base) * kDegToRad;
    return MoveTo(&point, heading, pace, moveTolerance1, moveTolerance2);
}

int CHuman::SpotReturn() {
    atSpotWide = 1;
    fielderFlag = 0;
    paceScaled = 0;
    // The ball handler is not sent home while holderSlot is -1; 0 tells the caller that no return
    // was ordered.
    if (team && team->ballHandlerSlot == position && team->holderSlot == -1) {
        return 0;
    }
    const Vec3* spot = SpotGet();
    // A wait for this same spot is left alone, so repeated calls do not cut its delay short. Exact
    // comparison works because MovePend stores a plain copy of the point.
    if (Waiting(moveState) && pendingTarget && pendingPoint.x == spot->x && pendingPoint.y == spot->y &&
        pendingPoint.z == spot->z) {
        return 1;
    }
    // The flag and the distance must both be in place before PaceGet runs in the call below.
    returningHome = 1;
    DistanceToSpotUpdate();
    MoveTo(spot, SpotFacingGet(), PaceGet(), moveTolerance1, moveTolerance2);
    return 1;
}

int CHuman::SpotReturnAfter(float delay) {
    atSpotWide = 1;
    fielderFlag = 0;
    paceScaled = 0;
    if (team && team->ballHandlerSlot == position && team->holderSlot == -1) {
        return 0;
    }
    returningHome = 1;
    DistanceToSpotUpdate();
    MoveToAfter(SpotGet(), delay, SpotFacingGet());
    return 1;
}

int CHuman::SpotReturnHiddenAfter(float delay) {
    // Hiding is asked for only when the delay outlasts one step, since a shorter one starts the
    // move at once and there is no wait to hide.
    if (delay > kDelayStep) {
        hideWhileWaiting = 1;
    }
    return SpotReturnAfter(delay);
}

int CHuman::DugoutReturn() {
    returningHome = 1;
    return MoveTo(&dugoutPoint, kNoHeading, PaceGet(), moveTolerance1, moveTolerance2);
}

int CHuman::MoveToPointAfter(const Vec3* target, float delay) {
    paceScaled = 0;
    returningHome = 0;
    return MoveToAfter(target, delay, kNoHeading);
}

// One step is taken off the delay, so 0.03 starts at once and 0.5 waits about 0.467. A person
// already running is redirected immediately instead of being stopped to wait.
int CHuman::MoveToAfter(const Vec3* target, float delay, float heading) {
    delay -= kDelayStep;
    if (delay <= 0.0f || moveState == 2) {
        return MoveTo(target, heading, PaceGet(), moveTolerance1, moveTolerance2);
    }
    return MovePend(target, delay, heading);
}

// Keeps a move for later: PendingMoveUpdate starts it once delay has run out.
int CHuman::MovePend(const Vec3* target, float delay, float heading) {
    // The point is copied so the caller's vector may go out of scope during the wait. The pace
    // flags are not touched here; they must survive until PendingMoveUpdate reads PaceGet.
    pendingPoint = *target;
    pendingTarget = &pendingPoint;
    pendingDelay = delay;
    pendingHeading = heading;
    moveState = 3;
    if (hideWhileWaiting) {
        CPlayerMotion::Hide(body, 1);
    }
    return 1;
}

// An immediate start multiplies the pace on the spot, while a delayed one stores the multiplier
// with paceScaled so that PaceGet applies it to the team's pace factor as it stands when the wait
// ends.
int CHuman::MoveToPointPacedAfter(const Vec3* target, float delay, float multiplier) {
    delay -= kDelayStep;
    if (delay <= 0.0f || moveState == 2) {
        const float pace = (team ? team->paceFactor : 1.0f) * multiplier;
        return MoveTo(target, kNoHeading, pace, moveTolerance1, moveTolerance2);
    }
    returningHome = 0;
    paceScaled = 1;
    paceMultiplier = multiplier;
    return MovePend(target, delay, kNoHeading);
}

int CHuman::MoveToBaseAfter(int base, float delay) {
    delay -= kDelayStep;
    if (delay <= 0.0f || moveState == 2) {
        return MoveToBase(base, 0);
    }
    // The base number is kept, not a point, so the target and the pace are worked out when the
    // wait is over.
    pendingBase = base;
    pendingDelay = delay;
    moveState = 4;
    return 1;
}

// Counts one frame off the delay per call, so it must run once a frame while the state is 3. It
// returns 1 while still waiting, 0 when nothing of this kind is pending, and MoveTo's result when
// the move starts.
int CHuman::PendingMoveUpdate() {
    if (moveState != 3) {
        return 0;
    }
    pendingDelay -= g_playBall.frameTimeStep;
    if (pendingDelay > 0.0f) {
        return 1;
    }
    if (hideWhileWaiting) {
        CPlayerMotion::Show(body);
        hideWhileWaiting = 0;
    }
    // Leaving the waiting state first makes MoveTo treat this as a fresh request; otherwise a
    // person already at the target would be reported as 1 instead of 0.
    moveState = 1;
    const Vec3 target = pendingPoint;
    return MoveTo(&target, pendingHeading, PaceGet(), moveTolerance1, moveTolerance2);
}

int CHuman::PendingBaseMoveUpdate() {
    if (moveState != 4) {
        return 0;
    }
    pendingDelay -= g_playBall.frameTimeStep;
    if (pendingDelay > 0.0f) {
        return 1;
    }
    moveState = 1;
    return MoveToBase(pendingBase, 0);
}

// Changes pace and tolerances on the fielder task only; the movement state and target stay as they
// were.
void CHuman::SlowMoveSet() {
    if (body->RoleWord() != 1) {
        return;
    }
    body->fielderTask.goFlag = 1;
    body->fielderTask.pace = 0.6f;
    body->fielderTask.tolerance1 = moveTolerance1;
    body->fielderTask.tolerance2 = moveTolerance2;
}

// Ends any move at once. A delayed move is completed by putting the person at its target, while a
// run under way simply stops where he is.
void CHuman::StopNow() {
    if (Waiting(moveState)) {
        const Vec3 target = moveState == 3 ? pendingPoint : g_playBall.BaseTargetGet(pendingBase, 0);
        // The person is taken to the end of the move at once; he faces the way the
        // waiting move would have had him face, or else the way he would have walked.
        float heading = moveState == 3 ? pendingHeading : g_playBall.BaseAngleGet(pendingBase) * kDegToRad;
        if (heading == kNoHeading) {
            const Vec3 from = PosGet();
            const double dx = target.x - from.x;
            const double dz = target.z - from.z;
            // With no distance to cover there is no walking direction, so the present heading is
            // kept.
            heading = (dx == 0.0 && dz == 0.0) ? body->heading : static_cast<float>(std::atan2(dx, dz));
        }
        const Vec4 p{target.x, target.y, target.z, 1.0f};
        SkeletonPosSet(&body->skeleton, &p);
        // The body is turned before FielderFacingSet is called, so that call records the arrival
        // heading without finding a turn left to make.
        body->heading = HeadingWrap(heading);
        if (body->RoleWord() == 1) {
            body->fielderTask.action.DirectionOctantGet(body, &target);
            FielderFacingSet(body, heading);
        }
        CPlayerMotion::TaskIdle(body, 1);
    } else if (moveState == 2) {
        CPlayerMotion::TaskIdle(body, 1);
    }
    // The stop ends a return to the spot too: left marked, the fielder's next step would
    // order the return again and carry a throw's receiver, just put on his base, away from it.
    atSpotWide = 0;
    returningHome = 0;
    moveState = 1;
    paceScaled = 0;
}

// Puts the person on his spot without a run: the task, the skeleton position and the heading are
// all set to match, so the body has nothing left to walk or turn.
void CHuman::SpotPlace() {
    fielderFlag = 0;
    const Vec3* spot = SpotGet();
    CPlayerMotion::AssignTask(body, 1, spot, 1);
    const Vec4 p{spot->x, spot->y, spot->z, 1.0f};
    SkeletonPosSet(&body->skeleton, &p);
    const float facing = SpotFacingGet();
    body->heading = facing;
    if (body->RoleWord() == 1) {
        FielderFacingSet(body, facing);
    }
}

void CHuman::DugoutPlace() {
    CPlayerMotion::AssignTask(body, 1, &dugoutPoint, 1);
    fielderFlag = 0;
}

// ---- ball and bursts -------------------------------------------------------------------

void CHuman::BallTake() {
    if (scorer) {
        scorer->FirstTouch(0);
    }
    g_ballManager.BallToHand(&body->skeleton, ThrowArmBool());
    if (team) {
        team->ballHandlerSlot = 0;
    }
    // All nine slots of the defending team are told to react, whichever person took the ball.
    CTeam* defense = g_playBall.DefenseGet();
    for (int s = 0; s <= 8; ++s) {
        defense->slots[s].ReactSet(1);
    }
}

// Kind 0 cancels a burst and its cooldown. A nonzero extra speed starts one even during a
// cooldown, which then lasts 1.5 seconds beyond the burst. Kind 4 without extra speed gives 4 mph
// for half a second, and only once the cooldown has run out. Speed is built from baseSpeed each
// time, so bursts do not add up.
void CHuman::SpeedBurst(int kind, float extraMph, float duration) {
    if (kind == 0) {
        body->RunSpeedSet(body->baseSpeed);
        burstActive = 0;
        burstTime = 0.0f;
        burstCooldown = 0.0f;
        return;
    }
    if (extraMph != 0.0f) {
        burstActive = 1;
        burstTime = duration;
        burstCooldown = duration + 1.5f;
        body->RunSpeedSet(body->baseSpeed + extraMph);
        return;
    }
    if (kind == 4 && burstCooldown <= 0.0f) {
        burstTime = 0.5f;
        burstCooldown = 1.5f;
        burstActive = 1;
        body->RunSpeedSet(body->baseSpeed + 4.0f);
    }
}

// Counts in fixed steps of a thirtieth of a second, not by the frame time, so its timing depends
// on how often it is called. The cooldown goes on below zero, which still counts as ready.
float CHuman::SpeedBurstUpdate() {
    if (burstActive) {
        burstTime -= kBurstStep;
        if (burstTime <= 0.0f) {
            const int role = slot ? slot->role : 0;
            // Only roles 1 and 4 get their base speed back here when the burst runs out.
            if (role == 1 || role == 4) {
                body->RunSpeedSet(body->baseSpeed);
            }
            burstTime = 0.0f;
            burstActive = 0;
        }
    }
    burstCooldown -= kBurstStep;
    return burstCooldown;
}

namespace {

// Up to 90 feet the speed is unchanged, then it falls in a straight line to the falloff factor at
// 250 feet and stays there. At 170 feet with falloff 0.75 the factor is 0.875, so 100 becomes
// 87.5: that is returned, while the caller's variable receives the value capped at 75.
float ScaleByDistance(float* speed, float distance, float falloff) {
    float s = *speed;
    if (distance > 250.0f) {
        s *= falloff;
    } else if (distance > 90.0f) {
        s *= 1.0f - (1.0f - falloff) * (distance - 90.0f) / 160.0f;
    }
    const float beforeCap = s;
    *speed = s < 75.0f ? s : 75.0f;
    return beforeCap;
}

}  // namespace

float CHuman::ThrowSpeedScale(float* speed, float distance) const {
    return ScaleByDistance(speed, distance, throwFalloff);
}

// Same curve with a set factor of 0.75, independent of the elevation cap that Init read.
float CHuman::ThrowSpeedScaleFixed(float* speed, float distance) const {
    return ScaleByDistance(speed, distance, 0.75f);
}
