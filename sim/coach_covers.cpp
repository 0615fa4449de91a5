// The coach's base covers, relays and cut-offs. With an infield ball the cover table is
// filled by fixed rules from who is busy; with an outfield ball each infielder's duty
// comes from the zone the ball went to and the base where the lead runner's play is
// expected (the play base).
#include <cmath>
#include <initializer_list>

#include "sim/coach.h"

namespace {

constexpr float kDegToRad = 0.017453292f;
// The ground plane is x and z, with home plate on the positive z side and the outfield towards
// negative z.
const Vec3 kHomePlate = {0.0f, 0.0f, 63.6396f};

// Rejects -1, which stands for nobody, and also 9: the per-index arrays have a tenth slot, but
// that man is not in the field.
bool Fielder(int u) { return u >= 0 && u <= 8; }

float GroundDist(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

bool ZoneIn(int zone, std::initializer_list<int> zones) {
    for (int z : zones) {
        if (z == zone) return true;
    }
    return false;
}

// Unit vector on the ground from a toward b; zero when they coincide.
Vec3 GroundUnit(const Vec3& a, const Vec3& b) {
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    const float l = std::sqrt(dx * dx + dz * dz);
    if (l <= 0.0f) return Vec3{};
    return Vec3{dx / l, 0.0f, dz / l};
}

}  // namespace

// Fills the table only and sends nobody. Second base goes to whichever middle infielder has his
// fielding spot nearer to it, the second baseman on a tie or when no world is set yet.
void CCoach::CoversDefault() {
    cover[0] = -1;
    cover[1] = 2;
    cover[3] = 4;
    cover[4] = 1;
    cover[2] = 3;
    if (world) {
        const Vec3 second = world->BaseTargetGet(2);
        const float ss = GroundDist(world->FielderSpotGet(5), second);
        const float sb = GroundDist(world->FielderSpotGet(3), second);
        cover[2] = ss < sb ? 5 : 3;
    }
}

// Clearing relayDone lets InfieldDuty and DutyRelease hand out a relay again; the duty flags and
// the zone are left as they are.
void CCoach::RelayStateClear() {
    relayAssigned = 0;
    relayDone = 0;
    relayMan = -1;
    relayLineMan = -1;
}

// Pass a real fielder index: -1 marks an open base, so asking about -1 would match any base nobody
// covers.
int CCoach::CoverBool(int f) const {
    for (int b = 1; b <= 4; ++b) {
        if (cover[b] == f) return 1;
    }
    return 0;
}

// Goes through all four bases because CoverBase does not remove a fielder's earlier entry, so one
// man can stand in the table twice.
void CCoach::CoverClear(int f) {
    for (int b = 1; b <= 4; ++b) {
        if (cover[b] == f) cover[b] = -1;
    }
}

// Writes the table and gives the running order together. Whoever held the base before is
// overwritten without being sent anywhere; use CoverTake when a covered base must be left alone.
void CCoach::CoverBase(int f, int base) {
    if (!Fielder(f) || base < 1 || base > 4) {
        return;
    }
    cover[base] = f;
    const float pathTime = world->BallPathTimeGet();
    if (f == 0) {
        // The wait is what remains of the reaction delay on the ball's path clock. With a delay of
        // 0.50 s and a path time of 0.20 s he waits 0.36 s; past 0.56 s the value passed on is
        // negative.
        world->FielderMoveToPointAfter(f, world->BaseTargetGet(base), ReactionDelayGet(f) + 0.06f - pathTime);
        return;
    }
    if (f == 1) {
        world->CatcherToFielder();
    }
    // The middle infielders are ordered to the base with no wait, unlike the others.
    if (f == 3 || f == 5) {
        world->FielderMoveToBase(f, base);
    } else {
        world->FielderMoveToBaseAfter(f, base, ReactionDelayGet(f) + 0.06f - pathTime);
    }
}

// Takes a base only if it is open, and returns -1 without giving an order when it is covered or
// out of range. To replace a man, clear his entry first.
int CCoach::CoverTake(int f, int base) {
    if (base < 1 || base > 4 || cover[base] != -1) {
        return -1;
    }
    CoverBase(f, base);
    return f;
}

// Goes by where the two middle infielders stand now, not by their spots. A gap of 3 ft or more
// picks the nearer: 34 ft against 30 ft sends the shortstop. Below that the ball's side decides:
// with the primary's point at positive x, the second baseman's side, the shortstop covers. Without
// a primary it is the second baseman.
int CCoach::SecondBaseCoverGet() {
    const Vec3 second = world->BaseTargetGet(2);
    const float d3 = GroundDist(world->FielderPosGet(3), second);
    const float d5 = GroundDist(world->FielderPosGet(5), second);
    if (std::fabs(d3 - d5) >= 3.0f) {
        return d3 > d5 ? 5 : 3;
    }
    return Fielder(primary) && point[primary].x > 0.0f ? 5 : 3;
}

// Passing -1 rebuilds the covers around the man with the ball, or the primary when nobody holds
// it. Any other x becomes the new primary, and the busy flags are reset so that he alone is
// marked.
void CCoach::CoversAssign(int x) {
    int h = world->HolderSlotGet();
    if (Fielder(h)) {
        busy[h] = 1;
    } else {
        h = primary;
    }
    if (x == -1) {
        x = h;
    } else {
        for (int u = 0; u < kSlots; ++u) {
            busy[u] = 0;
        }
        primary = x;
        if (Fielder(x)) busy[x] = 1;
    }
    if (!Fielder(x)) {
        return;
    }
    // Kinds below 3 are no play and a play after the bounce. A foul fly that will not be caught in
    // the air leaves no play at the bases, so nobody is sent.
    if (foulFly && kind[x] < 3) {
        return;
    }
    // Must come before the duties: InfieldDuty gives everyone but the catcher nothing while the
    // zone is 0.
    ZoneSet();
    // An outfielder has the ball or is after it: the duties decide, and the table keeps its old
    // entries except where a duty overwrites them.
    if (h >= 6 && h <= 8) {
        for (int f = 0; f <= 5; ++f) {
            if (f != x) InfieldDuty(f);
        }
        return;
    }

    for (int b = 1; b <= 4; ++b) {
        cover[b] = -1;
    }
    if (!busy[1]) cover[4] = 1;
    // The pitcher covers first when the first baseman is busy. If both are busy the second baseman
    // goes to first and the shortstop to second, which settles second base before the later steps
    // look at it.
    if (!busy[2]) {
        cover[1] = 2;
    } else if (busy[0]) {
        cover[1] = 3;
        cover[2] = 5;
    } else {
        cover[1] = 0;
    }
    if (!busy[4]) {
        // When the third baseman is busy the shortstop moves over to third and the second baseman
        // takes second.
        cover[3] = 4;
    } else if (!busy[5]) {
        cover[3] = 5;
        cover[2] = 3;
    }
    if (cover[2] == -1) {
        if (!busy[3]) {
            cover[2] = (busy[5] || cover[3] == 5) ? 3 : SecondBaseCoverGet();
        } else if (!busy[5]) {
            cover[2] = 5;
        }
    }
    if (cover[2] == -1) {
        // Reached only when both middle infielders are busy. If one of them was the first primary
        // the other covers second; otherwise their distances decide.
        cover[2] = firstPrimary == 3 ? 5 : (firstPrimary == 5 ? 3 : SecondBaseCoverGet());
    }
    world->CoverSideSet(cover[2]);
    const int table[5] = {cover[0], cover[1], cover[2], cover[3], cover[4]};
    for (int b = 1; b <= 4; ++b) {
        if (table[b] != -1) CoverBase(table[b], b);
    }
}

// Classifies a ball to the outfield once per play; a zone already set is kept. Zones 1-3 are
// catches on the fly, 5, 7 and 9 balls the primary meets running in, and 4, 6, 8 and 10 balls to
// his side or behind him, numbered from the left field side to the right.
void CCoach::ZoneSet() {
    if (zone != 0 || !Fielder(assigned) || assigned < 6 || !Fielder(primary)) {
        return;
    }
    if (catchOnFly) {
        zone = primary == 6 ? 1 : (primary == 7 ? 2 : 3);
        return;
    }
    // The outfielder whose ball it is: the primary, or the assigned outfielder when an
    // infielder has taken the ball over from him.
    const int of = primary >= 6 ? primary : assigned;
    const Vec3 s = world->FielderPosGet(primary);
    const Vec3 p = point[primary];
    const float dx1 = p.x - s.x, dz1 = p.z - s.z;
    const float dx2 = kHomePlate.x - s.x, dz2 = kHomePlate.z - s.z;
    const float l1 = std::sqrt(dx1 * dx1 + dz1 * dz1), l2 = std::sqrt(dx2 * dx2 + dz2 * dz2);
    float angle = 0.0f;
    // A primary already standing on his point has no direction to run; the angle stays 0 and the
    // ball counts as one in front of him.
    if (l1 > 0.0f && l2 > 0.0f) {
        float c = (dx1 * dx2 + dz1 * dz2) / (l1 * l2);
        // Rounding can push the cosine just past 1 or -1, where acos would give NaN.
        c = c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c);
        angle = std::acos(c);
    }
    if (angle < 60.0f * kDegToRad) {
        zone = of == 6 ? 5 : (of == 7 ? 7 : 9);
        return;
    }
    // Bearings from the origin grow towards left field, so r means the ball is on the right field
    // side of the primary. A centre fielder at (0, -250) chasing to (-110, -300) turns about 114
    // degrees from home, so he is not running in; his bearing 0 is below the ball's 0.35 rad, r is
    // false and the zone is 6.
    const bool r = std::atan2(-s.x, -s.z) > std::atan2(-p.x, -p.z);
    if (of == 6) {
        zone = r ? 6 : 4;
    } else if (of == 7) {
        zone = r ? 8 : 6;
    } else {
        zone = r ? 10 : 8;
    }
}

// Wide balls concede second base, so the answer is third or home. Balls in front of the outfielder
// can still give second.
int CCoach::PlayBaseGet() {
    const int on12 = world->OpponentsBasePathBool(1, 2);
    const int on34 = world->OpponentsBasePathBool(3, 4);
    const int on56 = world->OpponentsBasePathBool(5, 6);
    if (ZoneIn(zone, {4, 6, 8, 10})) {
        return on12 ? 4 : 3;
    }
    if (ZoneIn(zone, {5, 7, 9})) {
        return on34 ? 4 : (on12 ? 3 : 2);
    }
    if (on34 && on56) {
        // With both of these paths occupied the depth decides: a ball fielded 300 ft from home
        // gives up the plate and plays for third, one at 200 ft goes home.
        const bool deep = Fielder(primary) && GroundDist(point[primary], kHomePlate) > 250.0f;
        return deep ? 3 : 4;
    }
    return on56 ? 4 : (on34 ? 3 : 2);
}

// Puts the relay man on the line from the ball to the base, where it enters a circle of 100 ft
// around the origin, but no more than 120 ft from the ball. With the line running straight at the
// origin, a ball 200 ft out gives a point 100 ft out; one 300 ft out does not reach the circle and
// gives 180 ft.
void CCoach::RelaySend(int f, int base) {
    if (!Fielder(f) || !Fielder(primary)) {
        return;
    }
    relayLineMan = f;
    const Vec3 p = {point[primary].x, 0.0f, point[primary].z};
    const Vec3 target = world->BaseTargetGet(base);
    const Vec3 u = GroundUnit(p, target);
    const Vec3 t = {p.x + 120.0f * u.x, 0.0f, p.z + 120.0f * u.z};
    const Vec3 centre = {0.0f, 0.0f, 0.0f};
    Vec3 entry{};
    // From a point already inside the circle the line's entry lies behind the ball, away
    // from the base; the relay man then takes the point 120 ft down the line instead.
    const bool outside = p.x * p.x + p.z * p.z > 100.0f * 100.0f;
    if (outside && Vec3SegmentSphereEntry(&entry, &p, &t, &centre, 100.0f)) {
        cutoffPoint[f] = entry;
    } else {
        cutoffPoint[f] = t;
    }
    world->FielderMoveToPointAfter(f, cutoffPoint[f], ReactionDelayGet(f) - world->BallPathTimeGet());
    relayMan = f;
    relayAssigned = 1;
}

// The cut-off man stands 70 ft from home on the line to the ball. Unlike RelaySend this leaves
// relayLineMan alone.
void CCoach::CutoffSend(int f) {
    if (!Fielder(f) || !Fielder(primary)) {
        return;
    }
    const Vec3 home = world->BaseTargetGet(4);
    const Vec3 u = GroundUnit(home, point[primary]);
    cutoffPoint[f] = Vec3{home.x + 70.0f * u.x, home.y, home.z + 70.0f * u.z};
    world->FielderMoveToPoint(f, cutoffPoint[f], 0);
    relayMan = f;
    relayAssigned = 1;
}

// Relay or cut-off by the play base: home a cut-off, third or second a relay there.
void CCoach::RelayByPlayBase(int f, int b) {
    if (b == 4) {
        CutoffSend(f);
    } else {
        RelaySend(f, b == 3 ? 3 : 2);
    }
}

// Gives one infielder his duty from the zone and the play base. A man already on the relay keeps
// it. In zone 9 with the play at second, for example, the second baseman relays, the shortstop
// covers second, and the first and third basemen stay with their own bases.
void CCoach::InfieldDuty(int f) {
    if (!dutiesOpen || f == relayMan || f == relayLineMan || world->ScorerOutsGet() >= 3) {
        return;
    }
    if ((zone == 0 || zone > 10) && f != 1) {
        return;
    }
    const int b = PlayBaseGet();
    // Once the relay is settled, a duty that would be a relay or cut-off gives no order at all;
    // the covering duties still apply.
    const bool canRelay = relayDone == 0;
    auto relay = [&](int base) {
        if (canRelay) RelaySend(f, base);
    };
    auto cutoff = [&]() {
        if (canRelay) CutoffSend(f);
    };
    switch (f) {
        case 1:
            CoverBase(1, 4);
            break;
        case 2:
            if (ZoneIn(zone, {2, 3, 7, 9}) && b == 4) {
                cutoff();
            } else {
                CoverBase(2, 1);
            }
            break;
        case 3:
            if (ZoneIn(zone, {2, 7})) {
                CoverBase(3, b == 4 ? 1 : 2);
            } else if (ZoneIn(zone, {3, 9})) {
                if (b == 4) CoverBase(3, 1);
                else if (b == 3) CoverBase(3, 2);
                else relay(2);
            } else if (ZoneIn(zone, {8, 10})) {
                // Here a play at home is a relay on the line to the plate, not the 70 ft cut-off
                // that RelayByPlayBase would choose.
                relay(b == 4 ? 4 : 3);
            } else {
                CoverBase(3, 2);
            }
            break;
        case 4:
            if (ZoneIn(zone, {1, 5}) && b == 4) {
                cutoff();
            } else {
                CoverBase(4, 3);
            }
            break;
        case 5:
            if (ZoneIn(zone, {1, 5})) {
                if (b == 4) CoverBase(5, 3);
                else relay(b == 3 ? 3 : 2);
            } else if (ZoneIn(zone, {2, 7})) {
                if (b == 4) CoverBase(5, 2);
                else relay(b == 3 ? 3 : 2);
            } else if (ZoneIn(zone, {3, 9})) {
                if (b == 3) relay(3);
                else CoverBase(5, 2);
            } else if (ZoneIn(zone, {4, 6})) {
                relay(b == 4 ? 4 : 3);
            } else {
                CoverBase(5, 2);
            }
            break;
        default:
            break;  // the pitcher gets no duty here
    }
    // CoversAssign goes through the infielders in rising order, so the shortstop comes last. When
    // his duty runs to the end in the first round, a relay handed out by then is locked against
    // later rounds.
    if (f >= 5 && firstDuty) {
        firstDuty = 0;
        relayDone = relayAssigned;
    }
}

// Frees an infielder from his order and finds him new work. The relay is filled first, because
// moving a middle infielder there can open second base for the released man.
void CCoach::DutyRelease(int f) {
    if (f < 0 || f >= 6 || world->ScorerOutsGet() >= 3) {
        return;
    }
    world->FielderControlClear(f);
    const int b = PlayBaseGet();

    // Someone takes the relay or the cut-off the released fielder leaves open.
    if (!relayDone && ZoneIn(zone, {1, 2, 4, 5, 6, 7}) && f != 5) {
        RelayByPlayBase(5, b);
        relayDone = 1;
        CoverClear(5);
    }
    if (!relayDone && ZoneIn(zone, {2, 3, 7, 8, 9, 10}) && f != 3) {
        RelayByPlayBase(3, b);
        relayDone = 1;
        CoverClear(3);
    }

    // The released fielder's own duty; the first that applies ends the release.
    switch (f) {
        case 0:
            if (cover[1] == -1) {
                CoverTake(0, 1);
                return;
            }
            break;
        case 1:
            if (cover[4] == -1) {
                CoverTake(1, 4);
                return;
            }
            break;
        case 3:
        case 5:
            if (cover[2] == -1) {
                CoverTake(f, 2);
                return;
            }
            break;
        case 2:
        case 4: {
            // First baseman with first base and the pitcher; third baseman with third
            // base and the shortstop.
            const int base = f == 2 ? 1 : 3;
            const int helper = f == 2 ? 0 : 5;
            if (cover[base] == -1) {
                CoverTake(f, base);
                return;
            }
            if (cover[base] == helper) {
                if (zone == 0) {
                    world->FielderSpotReturn(f);
                } else if (!relayDone && b == 4) {
                    zone = f == 2 ? 3 : 1;
                    CutoffSend(f);
                    relayDone = 1;
                } else {
                    world->FielderSpotReturn(helper);
                    // The entry must be emptied first, since CoverTake refuses a base that is
                    // still covered.
                    cover[base] = -1;
                    CoverTake(f, base);
                }
                return;
            }
            break;
        }
        default:
            break;
    }

    // In zones 1-10 only a released middle infielder gets past this, when the relay on his own
    // side was left to him and second base is covered. The shortstop released in zone 5 becomes
    // the relay or cut-off man himself.
    if (zone == 0 || relayDone) {
        return;
    }
    switch (f) {
        case 2:
            if (ZoneIn(zone, {2, 3, 7, 8, 9, 10})) {
                if (b == 4) CutoffSend(2);
                else world->FielderSpotReturn(2);
            }
            break;
        case 3:
            if (ZoneIn(zone, {2, 3, 7, 8, 9, 10})) RelayByPlayBase(3, b);
            break;
        case 4:
            if (ZoneIn(zone, {1, 2, 4, 5, 6, 7})) {
                if (b == 4) CutoffSend(4);
                else world->FielderSpotReturn(4);
            }
            break;
        case 5:
            if (ZoneIn(zone, {1, 2, 4, 5, 6, 7})) RelayByPlayBase(5, b);
            break;
        case 0:
            world->FielderSpotReturn(0);
            break;
        case 1:
            CoverBase(1, 4);
            break;
        default:
            break;
    }
}

// Sends covering fielders back to their bases while the play is being judged and the ball has been
// touched or thrown. It follows the table as it stands and assigns no new covers.
void CCoach::CoverIdle() {
    if (!(world->ScorerFirstTouchBool() || world->ScorerThrowPlayBool()) || !world->ScorerJudgingBool()) {
        return;
    }
    // A base needs covering while a runner is on the path into it or out of it.
    const int need[5] = {
        0,
        world->OpponentsBasePathBool(0, 0) || world->OpponentsBasePathBool(2, 0),
        world->OpponentsBasePathBool(2, 0) || world->OpponentsBasePathBool(4, 0),
        world->OpponentsBasePathBool(4, 0) || world->OpponentsBasePathBool(6, 0),
        world->OpponentsBasePathBool(6, 0),
    };
    const int holder = world->HolderSlotGet();
    const int handler = world->BallHandlerSlotGet();
    for (int f = 0; f < kFielders; ++f) {
        // The holder and the handler are left out so that a cover order does not pull them off the
        // ball.
        if (world->FielderMoveStateGet(f) != 1 || f == holder || f == handler) {
            continue;
        }
        if (f == 1) {
            const int a = world->CatcherActionGet();
            if (a >= 22 && a <= 26) continue;
        }
        for (int b = 1; b <= 4; ++b) {
            // The 1 ft allowance keeps a man already at his base from being ordered there again on
            // every call.
            if (cover[b] == f && need[b] && GroundDist(world->FielderPosGet(f), world->BaseTargetGet(b)) > 1.0f) {
                CoverBase(f, b);
            }
        }
    }
}
