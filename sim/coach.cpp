/*
 * Steers one team through a play, mostly for the side in the field. Update runs a small state
 * machine: state 0, the batting side, does nothing, state 1 waits for a hit and state 2 follows
 * the chase. Once the end of the flight is known, AssignFielders races the fielders against the
 * ball's path and leaves a kind, time, margin and point for them; StartChase turns these into move
 * orders, and ChaseUpdate renews them until the ball is touched. The runner orders at the end are
 * for the batting side: the fielding coach calls them on the other team's coach.
 */
#include "sim/coach.h"
#include "core/game_events.h"

#include <cmath>
#include <initializer_list>

#include "core/event_man.h"
#include "sim/ball_manager.h"
#include "sim/play_ball.h"

namespace {

// Path time step, 30 to the second. ReachStart and ReachStep divide by 30 on their own, so these
// must change together.
constexpr float kStep = 1.0f / 30.0f;
constexpr float kDegToRad = 0.017453292f;
// The origin is the middle of the diamond: 63.6396 is half the diagonal of a 90 ft square, 90 x
// 1.41421 / 2. Second base lies toward -z.
const Vec3 kHomePlate = {0.0f, 0.0f, 63.6396f};

// Tie-breaks between fielders of equal kind: the higher value takes the ball.
constexpr int kPriority[CCoach::kFielders] = {1, 0, 1, 3, 2, 4, 5, 6, 7};

bool Outfielder(int u) { return u >= 6 && u <= 8; }
bool Fielder(int u) { return u >= 0 && u <= 8; }

float GroundDist(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Gives squared feet: chaseDistance holds such values, and the 400 in ChaseUpdate means 20 ft.
float GroundDistSq(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// Angle at `at` between the directions to a and b on the ground, radians; 0 when either
// direction is degenerate.
float GroundAngleAt(const Vec3& at, const Vec3& a, const Vec3& b) {
    const float ax = a.x - at.x, az = a.z - at.z;
    const float bx = b.x - at.x, bz = b.z - at.z;
    const float la = std::sqrt(ax * ax + az * az);
    const float lb = std::sqrt(bx * bx + bz * bz);
    if (la <= 0.0f || lb <= 0.0f) {
        return 0.0f;
    }
    float c = (ax * bx + az * bz) / (la * lb);
    c = c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c);
    return std::acos(c);
}

}  // namespace

// ---------------------------------------------------------------------------------
// Life cycle

void CCoach::Init(int battingArg, CTeam* teamArg) {
    batting = battingArg;
    state = 1 - batting;
    team = teamArg;
    // The other team of the match: the fielding team when this one bats and the batting
    // team when it fields, whichever of the two that is at this moment.
    opponents = teamArg == &g_playBall.homeTeam ? &g_playBall.awayTeam : &g_playBall.homeTeam;
    teamIndex = teamArg == &g_playBall.homeTeam ? 1 : 0;
    ballManager = &g_ballManager;
    scorer = &g_playBall.scorer;
    world = CoachWorld_ForTeam(team, opponents);
    primary = -1;
    trailer1 = trailer2 = -1;
    firstPrimary = -1;
    assigned = -1;
    backupOutfielder = -1;
    armed = 0;
    eventPending = 0;
    reassignRequest = 0;
    reassignTimer = 0.0f;
    replanTimer = 0.0f;
    dutiesOpen = 0;
    // Feet of margin per second that a later path point must gain before a fielder's own record
    // moves to it.
    takeoverRate = 64.0f;
    // Feet added for a fielder who need not turn against a primary who must, and taken off in the
    // opposite case.
    turnBonus = 6.0f;
    hurryPrimary = 1;
    RelayStateClear();
    CoversDefault();
}

void CCoach::Reset() {
    armed = 0;
    eventPending = 0;
    state = 1 - batting;
}

void CCoach::SideChange() {
    batting = 1 - batting;
    state = 1 - batting;
    primary = -1;
    armed = 0;
    eventPending = 0;
}

void CCoach::Update() {
    if (world == nullptr) {
        return;
    }
    if (state == 1) {
        WatchHit();
    } else if (state == 2) {
        TrackPlay();
    }
}

// Seconds from the hit until a fielder takes his first step. The smallest, 0.35, is also where the
// race in AssignFielders begins.
float CCoach::ReactionDelayGet(int u) {
    if (u == 0) {
        return 0.45f;
    }
    if (Outfielder(u)) {
        return world->CpuFieldingBool() ? 0.55f : 0.45f;
    }
    return 0.35f;
}

// ---------------------------------------------------------------------------------
// Waiting for the hit

void CCoach::WatchHit() {
    if (!armed) {
        if ((world->BallFlagsGet() & STATE_IN_HIT) && world->ScorerPitchArmedBool()) {
            world->ScorerPitchArmedClear();
            eventPending = 1;
            // Counted down in TrackPlay, so the 15 updates begin with the chase and not here.
            eventCountdown = 15;
            // A value that no path time takes, so the first race is held to the path recorded so
            // far.
            recordedUntil = -1.0f;
            armed = 1;
            world->ScorerPlayPhaseSet(3);
            world->ScorerBattedBallStart();
        } else {
            CoverIdle();
        }
        return;
    }
    const uint32_t ends = STATE_FAIR_BALL | STATE_FOUL_BALL | STATE_GROUND_RULE_DOUBLE | STATE_HOME_RUN;
    if ((world->BallFlagsGet() & ends) == 0) {
        return;
    }
    if (AssignFielders()) {
        StartChase();
        armed = 0;
        state = 2;
    } else {
        // Remembers how far the path reached when the race failed. Say it was 1.2 s: if it is
        // still 1.2 at the next try, the path has stopped growing and the limit becomes 1000 s.
        recordedUntil = world->BallRecordedUntilGet();
    }
}

// ---------------------------------------------------------------------------------
// The race

void CCoach::ReachStart(int u, const Vec3& from) {
    startPos[u] = Vec3{from.x, 0.0f, from.z};
    reach[u] = (u <= 1) ? 0.0f : (Outfielder(u) ? 9.0f : 5.0f);
    maxSpeed[u] = world->FielderMaxSpeedGet(u);
    const float s = world->FielderBodySpeedGet(u);
    speed[u] = s > 0.0f ? s : 0.0f;
    running[u] = 0;
    step[u] = maxSpeed[u] / 30.0f;
}

void CCoach::ReachStep(int u) {
    // The first step is made at the speed he already has, later ones at top speed. With 6 ft/s
    // now, a top speed of 24 and a starting reach of 5, reach goes 5, 5.2, 6.0.
    if (!running[u]) {
        reach[u] += speed[u] / 30.0f;
        speed[u] = maxSpeed[u];
        running[u] = 1;
    } else {
        reach[u] += step[u];
    }
}

// The five values are written together so that they describe one path point. e is reach less
// ground distance in feet: negative means he falls short by that much.
void CCoach::Record(int u, int k, float g, float e, const Vec3& p, int turnedArg) {
    kind[u] = k;
    time[u] = g;
    margin[u] = e;
    point[u] = p;
    turned[u] = turnedArg;
}

int CCoach::TurnedBool(int u, const Vec3& ground) const {
    if (u != 0 && u != 1 && u != 2 && u != 4) {
        return 0;
    }
    return GroundAngleAt(startPos[u], ground, kHomePlate) > 45.0f * kDegToRad ? 1 : 0;
}

// Walks the ball's path in steps of 1/30 s, grows the reach of the fielders who take part and
// compares it with their distance to the ball. Returns 1 with primary set. Returns 0 when the path
// ends before the race is settled or nobody qualifies; WatchHit then tries again on a later
// update, and the records start afresh.
int CCoach::AssignFielders() {
    // How the flight ends.
    const uint32_t flags = world->BallFlagsGet();
    const CoachBallLandings l = world->BallLandingsGet();
    homeRunTime = (flags & STATE_HOME_RUN) ? l.homeRun : kNoTime;
    groundRuleTime = (flags & STATE_GROUND_RULE_DOUBLE) ? l.groundRuleDouble : kNoTime;
    foulTime = (flags & STATE_FOUL_BALL) ? l.foul : kNoTime;
    foulFly = (flags & STATE_FOUL_BALL) && !(flags & (STATE_HOME_RUN | STATE_GROUND_RULE_DOUBLE)) ? 1 : 0;
    const float firsts[5] = {l.ground, l.homeRun, l.groundRuleDouble, l.foul, l.stadium};
    // The first non-zero time in the list's order is taken, not the earliest; 0 counts as no such
    // event. If none is set, the landing time stays 0.1.
    landingTime = 0.1f;
    for (float t : firsts) {
        if (t != 0.0f) {
            landingTime = t;
            break;
        }
    }
    landingPoint = world->BallPathPosAt(landingTime);

    // Clear the records.
    for (int u = 0; u < kFielders; ++u) {
        kind[u] = KIND_NONE;
        time[u] = kNoTime;
        margin[u] = kNoMargin;
        eligible[u] = 0;
        turned[u] = 0;
    }

    // Who takes part, from where the ball is 2 s into its flight.
    int candidate[kFielders] = {1, 1, 0, 0, 0, 0, 1, 1, 1};
    const Vec3 p2 = world->BallPathPosAt(2.0f);
    const float dx = p2.x - kHomePlate.x;
    const float dz = p2.z - kHomePlate.z;
    // For a ball behind home plate slots 2 to 5 stay out. In front, a ball 30 degrees toward third
    // base drops slot 8 and adds 4 and 5, one at 10 degrees adds 3 and 5, and one at 50 degrees
    // adds 4 alone.
    if (dz < 0.0f) {
        // 0 toward second base, positive toward third base.
        const float a = static_cast<float>(std::atan2(static_cast<double>(-dx), static_cast<double>(-dz)));
        candidate[a < 0.0f ? 6 : 8] = 0;
        const float absA = std::fabs(a);
        if (absA <= 15.0f * kDegToRad) {
            candidate[3] = candidate[5] = 1;
        } else {
            candidate[a <= 0.0f ? 2 : 4] = 1;
            if (absA < 45.0f * kDegToRad) {
                candidate[a < 0.0f ? 3 : 5] = 1;
            }
        }
    }

    // Reach models.
    for (int u = 0; u < kFielders; ++u) {
        if (candidate[u] && world->FielderPresentBool(u)) {
            eligible[u] = 1;
            ReachStart(u, world->FielderPosGet(u));
        }
    }

    // The race's bounds.
    primary = -1;
    int count = 0;
    int graceOn = 0;
    float grace = 0.0f;
    const float now = world->BallRecordedUntilGet();
    const float limit = (now == recordedUntil) ? 1000.0f : now;
    const float frameTime = world->FrameTimeGet();
    float delay[kFielders];
    for (int u = 0; u < kFielders; ++u) {
        delay[u] = ReactionDelayGet(u);
    }

    // Step the path.
    int fouled = 0;
    for (float g = 0.35f;; g += kStep) {
        if (g > limit) {
            return 0;
        }
        Vec3 p = world->BallPathPosAt(g);
        // Past these times the ball counts as lying on the ground, so it passes the 10 ft test
        // below and fielders can still be given a point to run to.
        if (g >= homeRunTime || g >= groundRuleTime) {
            p.y = 0.0f;
        }
        const Vec3 ground = {p.x, 0.0f, p.z};
        fouled = g >= foulTime ? 1 : 0;

        if (p.y > 10.0f) {
            for (int u = 0; u < kFielders; ++u) {
                if (eligible[u] == 1 && g >= delay[u]) {
                    ReachStep(u);
                }
            }
        } else {
            // count holds the outfielders who have a reach, and 10 ends the race at once. Here a
            // single one is enough after 4 s if an infielder leads with a point below 6 ft.
            if (count == 1 && primary >= 0 && primary < 6 && point[primary].y < 6.0f && g >= 4.0f) {
                count = 10;
            }
            // The ball counts as a fly for 0.2 s after landing: with a landing at 2.0 s, a reach
            // at 2.1 is still KIND_FLY.
            const int bounced = g >= landingTime + 0.2f ? 1 : 0;
            const int k = bounced ? KIND_BOUNCE : KIND_FLY;
            const float ballFromCentre = std::sqrt(ground.x * ground.x + ground.z * ground.z);
            for (int u = 0; u < kFielders; ++u) {
                if (eligible[u] != 1 || g < delay[u]) {
                    continue;
                }
                const bool infield = u < 6;
                // Once an outfielder has a reach, infielders are no longer compared with a low
                // ball and their records stand.
                if (!(count < 1 || !infield)) {
                    continue;
                }
                ReachStep(u);
                const float e = reach[u] - GroundDist(startPos[u], ground);
                const int t = TurnedBool(u, ground);
                if (e >= 0.0f) {
                    // Kinds are ordered, so a reach on the fly is not replaced by one after the
                    // bounce.
                    if (kind[u] > k) {
                        if (bounced && fouled && !infield) {
                            count = 10;
                        }
                        continue;
                    }
                    if (fouled && !infield) {
                        count = 10;
                    } else if (!fouled && !infield && margin[u] < 0.0f) {
                        count += 1;
                    }
                    if (kind[u] == KIND_NONE) {
                        Record(u, k, g, e, p, t);
                    } else if (g <= time[u] + 0.5f) {
                        // A later point within 0.5 s replaces his record if it brings much more
                        // room or a lower ball. For an infielder with margin 0.5 at 1.0 s, 7.5 at
                        // 1.1 s is a gain of 70 ft/s, above 64, and is taken; 6.5 gives 60 and is
                        // not.
                        const bool gaining = infield && e > 3.0f && g != time[u] &&
                                             (e - margin[u]) / (g - time[u]) > takeoverRate;
                        const bool lower = point[u].y > 6.0f && p.y < point[u].y - 1.0f && g < time[u] + 0.3f;
                        if (!gaining && !lower) {
                            continue;
                        }
                        Record(u, k, g, e, p, t);
                    }
                    // The primary rule.
                    if (primary == -1 || kind[primary] < k) {
                        primary = u;
                    } else if (kind[primary] == k && u != primary && g <= time[primary] + 0.5f) {
                        float ee = e;
                        if (turned[primary] && !t) {
                            ee += turnBonus;
                        } else if (t && !turned[primary]) {
                            ee -= turnBonus;
                        }
                        // Besides 3 ft of room, an infielder needs just some gain over the primary
                        // here, not takeoverRate. The test on g also keeps the divisor from being
                        // zero.
                        const bool gaining = infield && ee > 3.0f && g != time[primary] &&
                                             (ee - margin[primary]) / (g - time[primary]) > 0.0f;
                        const bool sameTime = g == time[primary] && ee > margin[primary];
                        if (gaining || sameTime) {
                            primary = u;
                        }
                    }
                } else if (kind[u] == KIND_NONE) {
                    if (bounced && fouled) {
                        if (primary == -1) {
                            primary = u;
                        }
                        count = 10;
                        Record(u, KIND_NONE, g, e, p, t);
                    } else if (e > margin[u]) {
                        // While nobody has a reach, the one who comes closest, within 15 ft, leads
                        // for now; a primary with a reach or with an equal or better margin keeps
                        // the lead.
                        if (e >= -15.0f && (infield || !bounced)) {
                            const bool keep = primary != -1 && (kind[primary] != KIND_NONE || margin[primary] >= e);
                            if (!keep) {
                                primary = u;
                            }
                        }
                        Record(u, KIND_NONE, g, e, p, t);
                    } else if (infield) {
                        const bool nearDiamond = ballFromCentre <= 110.0f && primary != 0;
                        if (!nearDiamond && e < -20.0f) {
                            // 2 takes him out of the race, as later tests ask for exactly 1: he is
                            // not getting closer, is over 20 ft short, and the ball is past 110 ft
                            // from the centre or slot 0 leads.
                            eligible[u] = 2;
                        }
                    }
                }
            }
        }

        // Finish, or the next step.
        if (count >= 10) {
            break;
        }
        // With two outfielders in reach the race goes on briefly in search of a better point.
        // grace drops by one frame time per path step, so at 30 frames a second it lasts about 15
        // steps.
        if (graceOn) {
            grace -= frameTime;
            if (grace <= 0.0f) {
                break;
            }
        } else if (count >= 2) {
            graceOn = 1;
            grace = 0.5f;
        }
    }
    if (primary == -1) {
        return 0;
    }

    // The catch and the runners.
    catchOnFly = kind[primary] >= 3 ? 1 : 0;
    if (fouled && foulTime <= 0.6f) {
        return 1;
    }
    CCoach* them = world->OpponentsCoachGet();
    // With two outs a catch ends the half inning anyway, so the runners go without waiting for it.
    if (world->ScorerOutsGet() == 2) {
        if (them) them->RunnersRun();
    } else if (catchOnFly) {
        // An infield fly needs a fair fly above 20 ft that an infielder reaches with 10 ft to
        // spare, and both base path questions true. The runners then get no order here.
        if (!foulFly && primary < 6 && world->OpponentsBasePathBool(1, 2) && world->OpponentsBasePathBool(3, 4) &&
            world->BallApexHeightGet() > 20.0f && margin[primary] >= 10.0f) {
            infieldFly = 1;
            world->ScorerInfieldFlySet();
        } else if (them) {
            them->RunnersHold();
        }
    } else if (them) {
        them->RunnersForcedRun(0);
    }
    return 1;
}

// ---------------------------------------------------------------------------------
// The start of the chase

void CCoach::StartChase() {
    const float pathTime = world->BallPathTimeGet();
    for (int u = 0; u < kFielders; ++u) {
        world->FielderStartDelaySet(u, ReactionDelayGet(u) - pathTime);
    }
    firstDuty = 1;
    replanTimer = 0.2f;
    zone = 0;
    // The race's winner is kept, because the tie-break and the trailer swap below may change
    // primary.
    firstPrimary = primary;

    // Infield priority between fielders who tie.
    if (primary >= 0 && primary < 6) {
        const int first = primary;
        int found = -1;
        for (int v = 0; v < kFielders && found == -1; ++v) {
            // A fielder of equal kind and higher priority takes the ball if he gives away at most
            // 5 ft and 0.1 s. Slot 2 with 1.50 s and 4 ft yields to slot 3 with 1.58 s and 0 ft: 0
            // >= -1 and 1.58 <= 1.60.
            if (v != first && eligible[v] == 1 && kind[v] == kind[first] && kPriority[v] > kPriority[first] &&
                margin[v] >= margin[first] - 5.0f && time[v] <= time[first] + 0.1f) {
                found = v;
            }
        }
        if (found != -1) {
            primary = found;
            for (int w = 0; w < kFielders; ++w) {
                if (w == first || w == primary || eligible[w] != 1 || kind[w] != kind[primary] ||
                    kPriority[w] < kPriority[primary]) {
                    continue;
                }
                if (time[w] < time[primary] || (time[w] == time[primary] && margin[w] >= margin[primary])) {
                    primary = w;
                }
            }
        }
    }
    assigned = primary;

    // Trailers among the four infielders.
    trailer1 = trailer2 = -1;
    const bool outfieldPrimary = Outfielder(primary);
    const bool keepAway = primary == 0 || outfieldPrimary || (margin[primary] > 15.0f && catchOnFly);
    for (int v = 2; v <= 5; ++v) {
        if (v == primary || eligible[v] != 1 || margin[v] < -10.0f) {
            continue;
        }
        if (keepAway && GroundDist(point[v], point[primary]) < 10.0f) {
            continue;
        }
        // With an infielder as first primary, just slot 3 or 5 can trail, and neither when one of
        // those two is the first primary.
        if (firstPrimary >= 0 && firstPrimary < 6) {
            if (v == 2 || v == 4) continue;
            if (firstPrimary == 3 || firstPrimary == 5) continue;
        }
        if (!outfieldPrimary) {
            if (trailer1 == -1 || kind[v] > kind[trailer1] || (kind[v] == kind[trailer1] && time[v] < time[trailer1])) {
                trailer1 = v;
            }
        } else if (trailer1 == -1 || time[v] < time[trailer1]) {
            trailer2 = trailer1;
            trailer1 = v;
        } else if (trailer2 == -1 || time[v] < time[trailer2]) {
            trailer2 = v;
        }
    }

    // Has to run before the swap below, as it needs the outfielder going for the ball in primary,
    // not the infielder who may take that place.
    OutfieldBackup();

    for (int u = 0; u < kSlots; ++u) {
        busy[u] = 0;
    }
    if (Outfielder(primary) && trailer1 != -1) {
        const int t = trailer1;
        trailer1 = primary;
        primary = t;
    }
    MoveToIntercept(primary);
    busy[primary] = 1;
    if (trailer1 != -1) {
        const bool send = firstPrimary == 0 || Outfielder(firstPrimary) ||
                          (primary != 0 && (primary == 2 || trailer1 == 2));
        if (send) {
            MoveToIntercept(trailer1);
            busy[trailer1] = 1;
        }
    }
    if (trailer2 != -1) {
        MoveToIntercept(trailer2);
        busy[trailer2] = 1;
    }

    dutiesOpen = 1;
    RelayStateClear();
    CoversAssign(-1);
    dutiesOpen = 0;
    for (int u = 0; u < kSlots; ++u) {
        // Squared feet, so 1000 ft: the first distance measured in ChaseUpdate then counts as
        // closing in.
        chaseDistance[u] = 1000000.0f;
    }
}

// Sends the outfielder with the earliest time, other than primary, to back up the play.
// backupOutfielder stays -1 when there is none, on an infield fly, when slot 1 is primary, and on
// a foul with no catch in the air.
void CCoach::OutfieldBackup() {
    backupOutfielder = -1;
    if (!Fielder(primary)) {
        return;
    }
    if (kind[primary] <= KIND_BOUNCE && foulFly) {
        for (int u = 0; u < kSlots; ++u) {
            if (u != primary) busy[u] = 0;
        }
        return;
    }
    if (infieldFly) {
        return;
    }
    // A released fielder takes no further part in this play's chase.
    if (primary == 1) {
        for (int u : {3, 5, 6, 7, 8}) {
            eligible[u] = 0;
            busy[u] = 0;
        }
    }
    int b = -1;
    for (int u = 6; u <= 8; ++u) {
        if (u != primary && eligible[u] == 1 && time[u] < 1000.0f && (b == -1 || time[u] < time[b])) {
            b = u;
        }
    }
    if (b == -1) {
        return;
    }
    backupOutfielder = b;
    if (GroundDist(point[b], kHomePlate) < 180.0f) {
        for (int u = 6; u <= 8; ++u) {
            if (u != b) {
                eligible[u] = u == primary ? eligible[u] : 0;
            }
        }
    }
    // Two points within 10 ft would bring both men to one spot, so the backup's goes 15 ft to the
    // side: +x for 8, -x for 6, and for 7 the side away from primary.
    if (GroundDist(point[b], point[primary]) < 10.0f) {
        const bool plus = b == 8 || (b == 7 && primary == 6);
        point[b] = point[primary];
        point[b].x += plus ? 15.0f : -15.0f;
    }
    // He walks if he was not the first choice and primary has over 20 ft to spare or arrives more
    // than 4 s sooner, as with 3.0 against 7.5 s.
    const int walk = b != firstPrimary && (margin[primary] > 20.0f || time[primary] + 4.0f < time[b]) ? 1 : 0;
    world->FielderMoveToPoint(b, point[b], walk);
}

void CCoach::MoveToIntercept(int u) {
    if (!Fielder(u)) {
        return;
    }
    world->FielderChaseSet(u);
    const Vec3 pos = world->FielderPosGet(u);
    const float v = GroundDist(pos, point[u]);
    const int cpu = world->CpuFieldingBool();
    if (v <= 1.0f || (!cpu && v <= 8.0f)) {
        return;
    }
    const float pathTime = world->BallPathTimeGet();
    const float delay = ReactionDelayGet(u) - pathTime;
    world->FielderMoveToPointAfter(u, point[u], delay);
    // A helper's arrival too is timed to primary's meeting with the ball. Negative once that time
    // has passed.
    const float avail = (Fielder(primary) ? time[primary] : time[u]) - pathTime;
    if (cpu || u != primary) {
        const float top = maxSpeed[u] > 0.0f ? maxSpeed[u] : world->FielderMaxSpeedGet(u);
        const float need = (top > 0.0f ? v / top : 0.0f) + (delay > 0.0f ? delay : 0.0f);
        const bool infield = u < 6;
        const Vec3 ball = world->BallPosGet();
        float s;
        // s is the wanted speed in ft/s, and 100 stands for flat out, cut by the pace limit below.
        // An infielder with less than 1.5 s to spare hurries.
        if (hurryPrimary && infield && avail < need + 1.5f) {
            s = 100.0f;
        } else if (GroundAngleAt(pos, ball, kHomePlate) >= 90.0f * kDegToRad) {
            // The ball is on his far side from home, so he aims to arrive 1.5 or 1 s early. With
            // less time than that the divisor would be zero or negative, hence the flat-out speed.
            const float h = infield ? 1.5f : 1.0f;
            s = avail <= h ? 100.0f : v / (avail - h);
        } else if (avail > need + 1.0f) {
            const float h = infield ? 2.0f : 1.5f;
            s = avail <= h ? 100.0f : v / (avail - h);
        } else {
            s = avail <= 0.0f ? 100.0f : v / avail;
        }
        // A wanted speed of 18 against a top of 24 is 0.75, which gives a pace of 0.9; the floor
        // of 0.5 makes 0.8 the slowest pace before the limit is applied.
        double ratio = top > 0.0f ? static_cast<double>(s) / top : 1.0;
        if (ratio < 0.5) ratio = 0.5;
        float pace = static_cast<float>(ratio * 0.4 + 0.6);
        const float limit = world->PaceLimitGet();
        if (pace > limit) pace = limit;
        world->FielderMoveToPointPacedAfter(u, point[u], delay, pace);
    } else {
        world->FielderControlSet(u, avail < 0.2f ? avail : 0.2f);
    }
}

// ---------------------------------------------------------------------------------
// Watching the play

void CCoach::Post37(const Vec3& pos) {
    const uint32_t flags = world->BallFlagsGet();
    CoachLandingEvent e{};
    e.foul = (flags & STATE_FOUL_BALL) ? 1 : 0;
    e.homeRun = (flags & STATE_HOME_RUN) ? 1 : 0;
    e.x = pos.x;
    e.y = pos.y;
    e.z = pos.z;
    e.assigned = assigned;
    e.flyCatchPending = FlyCatchPendingBool();
    e.apexHeight = world->BallApexHeightGet();
    EventMan::Post(EVENT_LANDING_ANNOUNCED, &e, 0);
    eventPending = 0;
}

void CCoach::TrackPlay() {
    if (eventPending) {
        // The first 14 updates look for a mark on the ground, then on the stadium; the 15th
        // announces the race's landing point if neither came.
        eventCountdown -= 1;
        if (eventCountdown > 0) {
            const uint32_t marks = world->BallHitMarksGet();
            if (marks & STATE_HIT_GROUND) {
                Post37(world->BallPredictedGroundGet());
            } else if (marks & STATE_HIT_STADIUM) {
                Post37(world->BallPredictedStadiumGet());
            }
        } else {
            Post37(landingPoint);
        }
    }
    ChaseUpdate();
}

void CCoach::PostPrimaryEvent(int oldFielder, int newFielder) {
    // Kept in a member because ChaseUpdate posts the same record again. The distances are squared
    // feet, 0 where there is no fielder.
    lastPrimaryEvent.oldFielder = oldFielder;
    lastPrimaryEvent.newFielder = newFielder;
    lastPrimaryEvent.oldChaseDistance = Fielder(oldFielder) ? chaseDistance[oldFielder] : 0.0f;
    lastPrimaryEvent.newChaseDistance = Fielder(newFielder) ? chaseDistance[newFielder] : 0.0f;
    EventMan::Post(EVENT_PRIMARY_FIELDER_CHANGED, &lastPrimaryEvent, 0);
}

void CCoach::ChaseUpdate() {
    if (world->ScorerPlayDecidedBool() || world->ScorerHalfInningEndedBool() || world->ScorerGameOverBool() ||
        world->ScorerAwardBool()) {
        return;
    }
    if (world->ScorerFirstTouchBool()) {
        CoverIdle();
        return;
    }
    const float pathTime = world->BallPathTimeGet();
    const float leftPark = world->BallLeftParkTimeGet();
    if (leftPark >= 0.0f) {
        if (pathTime > leftPark) {
            world->RunToDefault();
            return;
        }
        if (world->CpuFieldingBool() && Fielder(primary) && world->FielderControlledBool(primary)) {
            return;
        }
    }
    // The expected catch did not happen: forced runners go, unless an infield fly was called.
    // Clearing catchOnFly keeps the order from being repeated on the next update.
    if (catchOnFly && world->ScorerBallDownBool() && pathTime < foulTime) {
        CCoach* them = world->OpponentsCoachGet();
        if (!world->ScorerInfieldFlyAnyBool() && them) {
            them->RunnersForcedRun(0);
        }
        catchOnFly = 0;
    }
    const float dt = world->FrameTimeGet();
    reassignTimer -= dt;
    if (reassignRequest) {
        NewPrimary(1);
        reassignTimer = 0.5f;
        replanTimer = 0.1f;
        reassignRequest = 0;
        return;
    }
    replanTimer -= dt;
    if (replanTimer <= 0.0f) {
        // False for an infielder who took over from a first primary in the outfield; his plan
        // stays as it is.
        if (Fielder(primary) && (Outfielder(primary) || primary == firstPrimary || (firstPrimary >= 0 && firstPrimary < 6))) {
            RecheckFielder(primary);
            // A primary the controller does not steer chases by himself, as the computer's
            // do; one the person steers is left to the person.
            if (world->CpuFieldingBool() || !world->FielderSteeredBool(primary)) {
                MoveToIntercept(primary);
            }
        }
        replanTimer = 0.5f;
    }
    if (primary >= 0 && primary < 6) {
        const Vec3 ball = world->BallPosGet();
        const float d = std::sqrt(ball.x * ball.x + ball.z * ball.z);
        const Vec3 pos = world->FielderPosGet(primary);
        const float c = GroundDistSq(ball, pos);
        // An infielder keeps the ball while it is within 80 ft of the centre (slot 0 excepted),
        // within 20 ft of him, not getting farther away, or due to be caught. With the ball 95 ft
        // out and 30 ft from him after 28, 900 > 784 and the play passes on.
        if ((d < 80.0f && primary != 0) || c < 400.0f || c <= chaseDistance[primary] || catchOnFly) {
            chaseDistance[primary] = c;
        } else {
            const int old = primary;
            NewPrimary(0);
            replanTimer = 0.1f;
            if (primary != old) {
                // A change made here is announced twice, as the director expects.
                EventMan::Post(EVENT_PRIMARY_FIELDER_CHANGED, &lastPrimaryEvent, 0);
            }
        }
    }
}

// Runs the race again for one fielder, from his present place and the present path time, to renew
// his meeting point. If this loses the expected catch, the runners may be sent.
void CCoach::RecheckFielder(int u) {
    if (!Fielder(u)) {
        return;
    }
    // The record as it was: kept when the bounded search finds no reach at all.
    const int oldKind = kind[u];
    const float oldTime = time[u], oldMargin = margin[u];
    const Vec3 oldPoint = point[u];
    const int oldTurned = turned[u];

    ReachStart(u, world->FielderPosGet(u));
    kind[u] = KIND_NONE;
    time[u] = kNoTime;
    margin[u] = kNoMargin;
    const float delay = ReactionDelayGet(u);
    const float frameTime = world->FrameTimeGet();
    const bool infield = u < 6;

    // Bounded like the race: up to the recorded path, or 1000 s once it stops growing, so
    // a ball that never comes within reach (a fielder who cannot run) ends the search.
    const float now = world->BallRecordedUntilGet();
    const float limit = (now == recordedUntil) ? 1000.0f : now;
    // Stored on this call too, so the next recheck can tell whether the path still grows.
    recordedUntil = now;

    int graceOn = 0;
    float grace = 0.0f;
    for (float g = world->BallPathTimeGet(); g <= limit; g += kStep) {
        Vec3 p = world->BallPathPosAt(g);
        if (g >= homeRunTime || g >= groundRuleTime) {
            p.y = 0.0f;
        }
        const Vec3 ground = {p.x, 0.0f, p.z};
        if (g >= delay) {
            ReachStep(u);
            if (p.y <= 10.0f) {
                const int k = g >= landingTime + 0.2f ? KIND_BOUNCE : KIND_FLY;
                const float e = reach[u] - GroundDist(startPos[u], ground);
                if (e >= 0.0f && kind[u] <= k) {
                    if (kind[u] == KIND_NONE || kind[u] < k) {
                        if (!graceOn && margin[u] < 0.0f) {
                            graceOn = 1;
                            grace = 0.5f;
                        }
                        Record(u, k, g, e, p, TurnedBool(u, ground));
                    } else if (g <= time[u] + 0.5f) {
                        const bool gaining = infield && e > 3.0f && g != time[u] &&
                                             (e - margin[u]) / (g - time[u]) > takeoverRate;
                        const bool lower = point[u].y > 6.0f && p.y < point[u].y - 1.0f && g < time[u] + 0.3f;
                        if (gaining || lower) {
                            Record(u, k, g, e, p, TurnedBool(u, ground));
                        }
                    }
                }
            }
        }
        if (graceOn) {
            grace -= frameTime;
            if (grace <= 0.0f) {
                break;
            }
        }
    }
    if (kind[u] == KIND_NONE) {
        kind[u] = oldKind;
        time[u] = oldTime;
        margin[u] = oldMargin;
        point[u] = oldPoint;
        turned[u] = oldTurned;
    }

    const int was = catchOnFly;
    catchOnFly = kind[u] >= 3 ? 1 : 0;
    if (was && !catchOnFly) {
        // The catch stays expected if another fielder's record has him reaching the ball in the
        // air; otherwise the forced runners are sent, unless an infield fly was called.
        if (CanOtherReach(u)) {
            catchOnFly = 1;
        } else if (!world->ScorerInfieldFlyAnyBool()) {
            CCoach* them = world->OpponentsCoachGet();
            if (them) them->RunnersForcedRun(0);
        }
    }
}

int CCoach::CanOtherReach(int u) {
    for (int v = 0; v < kFielders; ++v) {
        if (v != u && eligible[v] == 1 && kind[v] == KIND_FLY && time[v] < landingTime + 0.2f) {
            return 1;
        }
    }
    return 0;
}

// Hands the ball to another fielder and returns his slot, or -1 when there is no old primary or
// nobody else. The nearest to the old meeting point is found first; unless nearestOnly is set, the
// earliest recorded time in the old primary's group goes before him.
int CCoach::NewPrimary(int nearestOnly) {
    const int old = primary;
    if (!Fielder(old)) {
        return -1;
    }
    int n = -1;
    float best = 0.0f;
    for (int v = 0; v < kFielders; ++v) {
        if (v == old || !world->FielderPresentBool(v)) continue;
        const Vec3 pos = world->FielderPosGet(v);
        const float d = GroundDistSq(pos, point[old]);
        if (n == -1 || d < best) {
            n = v;
            best = d;
        }
    }
    if (!nearestOnly) {
        const int start = old <= 1 ? 0 : (old < 6 ? 2 : 6);
        int m = -1;
        for (int v = start; v < kFielders; ++v) {
            if (v == old || !world->FielderPresentBool(v)) continue;
            if (old > 1 && CoverBool(v)) continue;
            if (m == -1 || time[v] < time[m]) m = v;
        }
        if (m != -1) n = m;
    }
    if (n == -1) {
        return -1;
    }
    // Set before MoveToIntercept, which compares its fielder with primary and uses primary's time.
    primary = n;
    const Vec3 ball = world->BallPosGet();
    // The extra 3 square feet let the ball gain a little on him before ChaseUpdate takes it as
    // getting away.
    chaseDistance[n] = GroundDistSq(ball, world->FielderPosGet(n)) + 3.0f;
    world->FielderMoveToPoint(n, point[n], 0);
    busy[n] = 1;
    world->FielderControlSet(n, 0.0f);
    MoveToIntercept(n);
    if (n == 6) zone = 5;
    if (n == 8) zone = 9;
    if (n == 7) zone = 7;
    if (n != old) {
        CoverClear(n);
        ZoneSet();
        DutyRelease(old);
        if (Outfielder(n) && trailer1 >= 0 && trailer1 < 6 && busy[trailer1]) {
            DutyRelease(trailer1);
            busy[trailer1] = 0;
            trailer1 = -1;
        }
        PostPrimaryEvent(old, n);
    }
    return n;
}

// ---------------------------------------------------------------------------------
// Questions and runner orders

float CCoach::ReassignRequest() {
    // Just notes the wish; ChaseUpdate acts on it and starts a wait of 0.5 s. The return value is
    // the wait left, and at 0 or less the request was accepted.
    if (reassignTimer <= 0.0f) {
        reassignRequest = 1;
    }
    return reassignTimer;
}

int CCoach::FoulFlyBool() { return world && world->ScorerBattedBallBool() && foulFly ? 1 : 0; }

int CCoach::FlyCatchPendingBool() {
    if (!world) return 0;
    return !world->ScorerPlayDecidedBool() && catchOnFly && world->HolderSlotGet() == -1 &&
                   !world->ScorerFirstTouchBool()
               ? 1
               : 0;
}

void CCoach::FlagsClear() {
    catchOnFly = 0;
    foulFly = 0;
}

Vec3 CCoach::PrimaryPosGet() {
    const int h = world ? world->BallHolderIndexGet() : -1;
    // The holder goes before primary. If the slot chosen is not 0 to 8, a point at y = -1000 is
    // returned, which callers have to tell from a real position.
    const int u = h != -1 ? h : primary;
    if (!world || !Fielder(u)) {
        return Vec3{0.0f, -1000.0f, 0.0f};
    }
    return world->FielderPosGet(u);
}

void CCoach::RunnersRun() {
    for (int s = 0; s < kSlots; ++s) {
        if (world->RunnerRoleBool(s)) {
            world->RunnerAdvance(s, 0);
        }
    }
}

void CCoach::RunnersHold() {
    for (int s = 0; s < kSlots; ++s) {
        if (world->RunnerRoleBool(s)) {
            world->RunnerHold(s);
        }
    }
}

void CCoach::RunnersForcedRun(int arg) {
    for (int s = 0; s < kSlots; ++s) {
        if (world->BatterRoleBool(s) || !world->RunnerRoleBool(s)) {
            continue;
        }
        if (world->ScorerRunnerForcedBool(s)) {
            // A hold from an earlier RunnersHold is lifted before the advance order.
            world->RunnerHoldFlagClear(s);
            world->RunnerAdvance(s, arg);
        } else if (world->ScorerHitBatterBool()) {
            world->RunnerHoldFlagClear(s);
        }
    }
}

// For a computer team: runners who have to touch their starting base again are sent back to it.
void CCoach::RunnersSend() {
    if (!world->CpuBool() || !world->ScorerRetouchPendingBool()) {
        return;
    }
    for (int s = 0; s < kSlots; ++s) {
        if (world->RunnerRoleBool(s) && world->ScorerRetouchBool(s)) {
            world->RunnerRunTo(s, world->ScorerStartBaseGet(s), 0);
        }
    }
}
