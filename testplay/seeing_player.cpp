#include "testplay/seeing_player.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/diamond.h"
#include "core/game.h"
#include "core/league_data.h"
#include "core/vector_math.h"
#include "director/director.h"
#include "core/event_man.h"
#include "core/game_events.h"
#include "core/team_record.h"
#include "osd/fe_box.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_message_box.h"
#include "osd/osd_bullpen.h"
#include "osd/osd_graphics.h"
#include "osd/scroll_strings.h"
#include "motion/player_motion.h"
#include "core/pad.h"
#include "platform/pad.h"
#include "scene/camera.h"
#include "sim/ball_manager.h"
#include "sim/batter.h"
#include "sim/bplayer.h"
#include "sim/pitcher.h"
#include "sim/play_ball.h"
#include "sim/scorer.h"
#include "sim/team.h"

namespace seeing {
namespace {

// The pads are read once a game frame; a frame's length is the game's (a person lives in
// real time, so delays in seconds become frames by it).
float kFrame = 1.0f / 30.0f;
constexpr int kHistory = 64;            // frames of what the eyes saw, for the delay
constexpr float kGravity = 32.17f;
constexpr float kReach = 9.0f;           // ft: the highest a fielder catches a ball without running under it
constexpr float kFallFromReach = 25.0f;  // ft/s: about how fast a ball dropped from that height lands

constexpr uint16_t kL2 = 0x0001, kR2 = 0x0002, kL1 = 0x0004, kR1 = 0x0008;
constexpr uint16_t kTriangle = 0x0010, kCircle = 0x0020, kCross = 0x0040, kSquare = 0x0080;
constexpr uint16_t kStart = 0x0800;
constexpr uint16_t kUp = 0x1000, kRight = 0x2000, kDown = 0x4000, kLeft = 0x8000;

// Its own generator, so that its choices leave the game's rolls as they were.
struct Rng {
    uint64_t s = 0x9E3779B97F4A7C15ull;
    uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<uint32_t>(s >> 11);
    }
    float Uniform() { return static_cast<float>(Next() & 0xFFFFFF) / 16777216.0f; }
    float Range(float a, float b) { return a + (b - a) * Uniform(); }
    int Int(int a, int b) { return a + static_cast<int>(Next() % static_cast<uint32_t>(b - a + 1)); }
};

// One frame as the eyes see it.
struct Seen {
    int frame = -1;
    Vec3 ball{};
    int inPitch = 0, inHit = 0, foul = 0, homeRun = 0;
    int holderSide = -1, holderSlot = -1;
    Vec3 pos[2][CTeam::kSlots]{};  // every player of both sides
};

// A press: these buttons held from one frame to another.
struct Press {
    int from = 0, to = 0;
    uint16_t mask = 0;
};

struct Side {
    int playing = 0;
    int pad = 0;
    Press presses[8]{};
    int pressCount = 0;
    int delay = 12;  // frames, redrawn after every action
    // batter
    int pitchSeen = 0, swingPlanned = 0, judged = 0;
    Vec3 predicted{};
    float drag = 0.0f;  // how fast he sees the batted ball slow
    int dragFor = -1;
    float meet = -1.0f;  // where on the cursor's height he means to meet the ball, 0 bottom to 1 top
    // What he remembers of the pitcher he faces: where his strikes came.
    int facing = -1, strikeCount = 0;
    float strikeX = 0.0f, strikeY = 0.0f;
    float bend[4]{};  // ft/s/s: how he has seen each of this pitcher's kinds bend sideways
    int pitchNo = 0, guessedFor = -1, setSince = -1, guessUntil = -1, swingAt = -1;
    // pitcher
    int chooseAt = -1, deliverAt = -1, lastCode = -1;
    Vec3 aimTarget{};
    // Where his own pitches crossed the plate against where he aimed them, per pitch kind: a
    // breaking pitch ends up a foot or so aside and every pitch a little above its marker, and
    // he aims that much the other way once he has seen it.
    int pitcherFor = -1, flightKind = -1, flightSeen = 0;
    Vec3 flightAim{}, missBy[4]{};
    int missSeen[4]{};
    // fielder and runner
    int thrownFor = -1, sentFor = -1, tagFor = -1, playId = 0, lastInHit = 0, landed = 0;
    int thrownAt = -1, readyFor = -1, extraAt = -1;
    int releasedAt = -1, burstAt = 0, holdSince = -1, heldSince = -1, sharedSince = -1;
    int sendingAll = 0;  // KORVO_SEEING_SENDALL: L1 held through this play
    int leadAt = -1;     // KORVO_SEEING_LEADS: the frame of his next lead step at the soonest
    int leadFor = -1, leadSteps = 0;  // ... the pitch he has led off for, his steps for it
    // changing pitchers through the pause menu's bullpen
    int pen = 0, penGoal = 0, penSince = 0, penNext = 0, penQuiet = -1, penTried = -1, penWarmed = -1;
    int penSwitch = 0;      // a pitching change in the field without the designated hitter: the
                            // bullpen asks about a double switch before it takes presses again
    int penPitcher = -1;    // the pitcher he last saw on the mound, and his stamina then
    float penEntry = 100.0f;
    Tally tally;
};

Rng g_rng;
Seen g_seen[kHistory];
Side g_sides[2];

CTeam& Team(int side) { return side == 1 ? g_playBall.homeTeam : g_playBall.awayTeam; }

int DelayDraw() { return static_cast<int>(std::lround(g_rng.Range(0.150f, 0.250f) / kFrame)); }

void PressAdd(Side& s, int from, int frames, uint16_t mask) {
    if (s.pressCount == 8) return;
    s.presses[s.pressCount++] = Press{from, from + frames, mask};
}

uint16_t PressesHeld(Side& s, int frame) {
    uint16_t held = 0;
    int n = 0;
    for (int i = 0; i < s.pressCount; ++i) {
        const Press& p = s.presses[i];
        if (frame < p.to) {
            s.presses[n++] = p;
            if (frame >= p.from) held |= p.mask;
        }
    }
    s.pressCount = n;
    return held;
}

void Look(int frame) {
    Seen& v = g_seen[frame % kHistory];
    v.frame = frame;
    v.ball = g_ballManager.BallPosition();
    const uint32_t f = g_ballManager.flags;
    v.inPitch = (f & STATE_IN_PITCH) ? 1 : 0;
    v.inHit = (f & STATE_IN_HIT) ? 1 : 0;
    v.foul = (f & STATE_FOUL_BALL) ? 1 : 0;
    v.homeRun = (f & STATE_HOME_RUN) ? 1 : 0;
    v.holderSide = v.holderSlot = -1;
    for (int side = 0; side < 2; ++side) {
        CTeam& t = Team(side);
        for (int k = 0; k < CTeam::kSlots; ++k) {
            CPlayerMotion* b = t.slots[k].body;
            if (b) {
                const Matrix4& root = b->skeleton.skel.bones[0];
                v.pos[side][k] = Vec3{root.m[12], root.m[13], root.m[14]};
            }
        }
        if (t.fielding && t.holderSlot >= 0 && g_ballManager.holder) {
            v.holderSide = side;
            v.holderSlot = t.holderSlot;
        }
    }
}

// What the eyes saw `back` frames ago (never before the first frame).
const Seen& Saw(int frame, int back) {
    const int f = frame - back < 0 ? 0 : frame - back;
    const Seen& v = g_seen[f % kHistory];
    return v.frame == f ? v : g_seen[frame % kHistory];
}

float Dist2(const Vec3& a, const Vec3& b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z)); }

// ---- the batter --------------------------------------------------------------------------

// Where the strikes he has seen cross, in feet above the middle of the zone (the last ones
// of the game, from every pitcher he has faced), kept apart for two-strike counts, where pitchers
// keep off the middle: a person learns where pitches come.
struct StrikesSeen {
    static constexpr int kKept = 40;
    float y[kKept]{};
    int count = 0, next = 0;
    void Add(float h) {
        y[next] = h;
        next = (next + 1) % kKept;
        if (count < kKept) count++;
    }
};
StrikesSeen g_strikesSeen[2][2];  // [side][two strikes]

// What he has seen thrown when he was ahead in the count (more balls than strikes, fewer
// than two strikes), per pitch slot, over the whole game: a batter ahead sits on the pitch
// he expects then, the fastball (the first slot) as every batter knows, until he has seen
// something else come more often.
struct AheadKinds {
    int n[4] = {3, 0, 0, 0};
    int judgedAhead = 0, judgedTwoStrikes = 0;  // the count in which he judged the last pitch
};
AheadKinds g_aheadKinds[2];

bool AheadInCount() {
    const CScorer& sc = g_playBall.scorer;
    return sc.strikes < 2 && sc.balls > sc.strikes;
}

// Ahead in the count, with the pitcher set, he guesses (L2 held, a face button for the kind,
// up or down for where it comes): a right guess widens his cursor, a wrong one narrows it,
// and two right ones lock it on the pitch, which then comes down the middle. Behind or even
// he does not guess: a narrowed cursor costs most there. The height he names is the half of
// the zone where more of the strikes he has seen crossed (the zone is taller than it is
// wide, so up and down are the likelier parts to name).
void GuessStep(Side& s, int frame, int side) {
    if (g_director.state != 7) {
        s.setSince = -1;
        return;
    }
    if (s.setSince < 0) s.setSince = frame;
    if (s.guessedFor == s.pitchNo || frame < s.setSince + s.delay || s.pressCount || !AheadInCount()) return;
    s.guessedFor = s.pitchNo;
    const AheadKinds& seen = g_aheadKinds[side];
    int kind = 0;
    for (int k = 1; k < 4; ++k)
        if (seen.n[k] > seen.n[kind]) kind = k;
    static constexpr uint16_t kKindButton[4] = {kCross, kSquare, kTriangle, kCircle};
    const StrikesSeen& heights = g_strikesSeen[side][0];
    int above = 0;
    for (int i = 0; i < heights.count; ++i) above += heights.y[i] > 0.0f ? 1 : 0;
    const uint16_t where = 2 * above >= heights.count ? kUp : kDown;
    PressAdd(s, frame, 10, kL2);
    PressAdd(s, frame + 2, 5, static_cast<uint16_t>(kKindButton[kind] | where));
    s.guessUntil = frame + 10;
}

// He remembers the pitch that just went by (a new pitcher starts a new memory).
void PitchRemember(Side& s, int side) {
    const CBPlayer& pitcher = Team(1 - side).slots[0];
    if (pitcher.playerId != s.facing) {
        s.facing = pitcher.playerId;
        s.strikeCount = 0;
        s.strikeX = s.strikeY = 0.0f;
        for (float& b : s.bend) b = 0.0f;
    }
    const BallTrack& zone = g_ballManager.strikeZone;
    const int kind = pitcher.pitcher.pitch.pitchSlot;
    if (std::getenv("SEEING_DEBUG"))
        std::fprintf(stderr, "GUESS pitch %d kind %d x %.2f guesses %d %d lock %d\n", s.pitchNo, kind, s.predicted.x - zone.centre.x,
                     g_ballManager.batTiming.pitchGuess, g_ballManager.batTiming.locationGuess, g_ballManager.batTiming.cursorLock);
    if (kind >= 0 && kind < 4 && g_aheadKinds[side].judgedAhead) g_aheadKinds[side].n[kind]++;
    if (s.predicted.x > zone.lower.x && s.predicted.x < zone.upper.x && s.predicted.y > zone.lower.y &&
        s.predicted.y < zone.upper.y) {
        s.strikeX += s.predicted.x;
        s.strikeY += s.predicted.y;
        s.strikeCount++;
    }
}

// The batter's timing, and the part of the cursor a strike must come to before he swings at
// it with fewer than two strikes (0 its bottom, 1 its top; its rim, just outside, still meets
// the ball): any part he can reach, as a person swings at a strike without picking the part
// of the bat it meets.
constexpr float kLead = 0.188f;
constexpr float kLo = -0.05f, kHi = 1.05f;

// Where on the cursor he means to meet a strike before two strikes (high, to lift it) and
// with two (anywhere it can be met: a miss is the third strike).
struct MeetBand {
    float at, lo, hi;
};
constexpr MeetBand kDrive{0.8f, 0.25f, 0.98f}, kProtect{0.5f, -0.1f, 1.1f};

// The cursor is slow: once he has seen where a pitch is going there is time for only a small
// step before the swing starts. So before the pitch he holds the cursor, in height, where the
// most of the strikes he has seen in such counts would have been met in the band he wants:
// before two strikes its upper part, the part that lifts the ball into a line drive (a ball
// met above the cursor's top is popped up), with two strikes anywhere. Until he has seen a
// few, strikes spread evenly over the zone stand in for them.
float CursorHeightBest(const StrikesSeen& seen, const BallTrack& zone, float half, float step, const MeetBand& band) {
    const float lo = zone.lower.y - zone.centre.y, hi = zone.upper.y - zone.centre.y;
    auto met = [half, step, &band](float c, float h) {
        const float want = h - (band.at - 0.5f) * 2.0f * half;
        const float moved = c + std::fmax(-step, std::fmin(step, want - c));
        const float k = (h - (moved - half)) / (2.0f * half);
        return k >= band.lo && k <= band.hi ? 1.0f : 0.0f;
    };
    float best = 0.0f, bestScore = -1.0f;
    for (int i = 0; i <= 36; ++i) {
        const float c = lo + (hi - lo) * static_cast<float>(i) / 36.0f;
        float score = 0.0f;
        for (int j = 0; j < seen.count; ++j) score += met(c, seen.y[j]);
        for (int j = 0; j < 7; ++j) score += 0.5f * met(c, lo + (hi - lo) * static_cast<float>(j) / 6.0f);
        if (score > bestScore + 1e-4f) {
            bestScore = score;
            best = c;
        }
    }
    return zone.centre.y + best;
}

void BatterStep(Side& s, int frame, int side, uint16_t* held) {
    const BallTrack& zone = g_ballManager.strikeZone;
    const Seen& a = Saw(frame, s.delay);
    const Seen& b = Saw(frame, s.delay + 1);
    const Seen& c = Saw(frame, s.delay + 2);
    const float plateZ = zone.centre.z;
    Vec3 target = zone.centre;
    // Out of the hand and on its way: two looks a frame apart give its speed (gravity's drop
    // he knows); a third, evenly spaced, shows how it bends sideways. With only two he takes
    // the bend he saw this pitcher's pitch of that kind take last: waiting for the third look
    // costs a frame, and a fastball seen that late is swung at late and met low.
    const float dzA = a.ball.z - b.ball.z, dzB = b.ball.z - c.ball.z;
    const bool flying = a.inPitch && b.inPitch && dzA > 0.5f && a.ball.z < plateZ - 2.0f;
    const bool bendSeen = flying && c.inPitch && dzB > 0.5f && std::fabs(dzA - dzB) < 0.2f * dzB;
    // He sees where the pitch crosses the plate and remembers the strikes.
    if (a.inPitch && b.inPitch && b.ball.z < plateZ && a.ball.z >= plateZ && s.pitchSeen) {
        const float u = (plateZ - b.ball.z) / (a.ball.z - b.ball.z);
        const float x = b.ball.x + u * (a.ball.x - b.ball.x), y = b.ball.y + u * (a.ball.y - b.ball.y);
        constexpr float kBall = 0.12f;
        if (x > zone.lower.x - kBall && x < zone.upper.x + kBall && y > zone.lower.y - kBall && y < zone.upper.y + kBall)
            g_strikesSeen[side][g_aheadKinds[side].judgedTwoStrikes].Add(y - zone.centre.y);
    }
    if (!a.inPitch) {
        if (s.pitchSeen || s.meet < 0.0f) {
            if (s.pitchSeen && s.judged) {
                PitchRemember(s, side);
                s.pitchNo++;
            }
            s.pitchSeen = 0;
            s.swingPlanned = 0;
            s.judged = 0;
            s.delay = DelayDraw();
            // He has learnt that a ball met on the cursor's middle is hit level into the
            // ground and one met on its upper part is lifted into a line drive or a fly: he
            // means to meet the next one high on the cursor, by a different amount each pitch.
            s.meet = g_rng.Range(0.7f, 0.95f);
        }
    }
    if (flying) {
        s.pitchSeen = 1;
        // The flight from the looks: a parabola in time per axis.
        const float h = kFrame;
        const int kind = Team(1 - side).slots[0].pitcher.pitch.pitchSlot;
        float& bend = s.bend[kind >= 0 && kind < 4 ? kind : 0];
        Vec3 vel, acc;
        acc.y = -kGravity;
        if (bendSeen) {
            acc.x = (a.ball.x - 2 * b.ball.x + c.ball.x) / (h * h);
            acc.x = acc.x > 20.0f ? 20.0f : (acc.x < -20.0f ? -20.0f : acc.x);
            bend = acc.x;
        } else {
            acc.x = bend;
        }
        // The speeds between two looks are those half a frame before the last.
        vel.x = (a.ball.x - b.ball.x) / h + 0.5f * acc.x * h;
        vel.y = (a.ball.y - b.ball.y) / h + 0.5f * acc.y * h;
        vel.z = (a.ball.z - b.ball.z) / h;
        const float tArrive = vel.z > 1.0f ? (plateZ - a.ball.z) / vel.z : 1.0f;
        Vec3 p{a.ball.x + vel.x * tArrive + 0.5f * acc.x * tArrive * tArrive,
               a.ball.y + vel.y * tArrive + 0.5f * acc.y * tArrive * tArrive, plateZ};
        target = p;
        // Judged once the ball is a third of the way: swing at a strike, take a ball. The
        // eye misjudges by a little, more from far.
        if (!s.judged && a.ball.z > 8.0f) {
            s.judged = 1;
            g_aheadKinds[side].judgedAhead = AheadInCount() ? 1 : 0;
            g_aheadKinds[side].judgedTwoStrikes = g_playBall.scorer.strikes >= 2 ? 1 : 0;
            const float err = 0.08f + 0.12f * tArrive / 0.4f;
            const float jx = p.x + g_rng.Range(-err, err), jy = p.y + g_rng.Range(-err, err);
            const int strikes = g_playBall.scorer.strikes;
            if (strikes >= 2) s.meet = kProtect.at;
            // With three balls he lets go anything not clearly over the plate (a ball is the
            // walk), unless a called strike would be the third.
            const int balls = g_playBall.scorer.balls;
            const float slack = balls == 3 ? (strikes >= 2 ? 0.0f : -0.12f) : strikes >= 2 ? 0.15f : 0.0f;
            const bool strike = jx > zone.lower.x - slack && jx < zone.upper.x + slack && jy > zone.lower.y - slack &&
                                jy < zone.upper.y + slack;
            s.predicted = p;
            if (std::getenv("SEEING_DEBUG"))
                std::fprintf(stderr, "SEE frame %d judge p=(%.2f,%.2f) t=%.3f strike=%d zone x %.2f..%.2f y %.2f..%.2f ballz %.1f\n",
                             frame, p.x, p.y, tArrive, strike ? 1 : 0, zone.lower.x, zone.upper.x, zone.lower.y, zone.upper.y, a.ball.z);
            // The swing starts about 0.19 s before the ball reaches the plate, from where he
            // sees it will arrive (not rounded to a frame before his own error is added). A
            // swing a few milliseconds early meets the ball early in the bat's sweep and pulls
            // it, and only a pulled ball met high on the cursor carries for extra bases; one a
            // frame late is met at the end of the sweep and hit weakly the other way. His thumb
            // is off by up to 65 ms either way (about 20 ms typically), as a person's is.
            const float arriveF = static_cast<float>(a.frame) + tArrive / kFrame;
            const float jitter = (g_rng.Uniform() + g_rng.Uniform() - 1.0f) * 0.065f / kFrame;
            int at = static_cast<int>(std::lround(arriveF - kLead / kFrame + jitter));
            if (at < frame) at = frame;
            // Where the cursor can be by then (it moves 2.25 feet a second, and stays over the
            // zone): with fewer than two strikes he swings at a strike he sees the cursor meet
            // and lets the others go by.
            const BatTiming& bt = g_ballManager.batTiming;
            const float half = 0.5f * bt.cursorHeight * bt.cursorScale;
            const float wantY = p.y - (s.meet - 0.5f) * 2.0f * half;
            const float reach = 2.25f * static_cast<float>(at - frame) * kFrame;
            float curY = bt.cursorPos.y;
            curY = wantY > curY ? std::fmin(wantY, curY + reach) : std::fmax(wantY, curY - reach);
            curY = curY < zone.lower.y ? zone.lower.y : (curY > zone.upper.y ? zone.upper.y : curY);
            const float kSeen = (jy - (curY - half)) / (2.0f * half);
            const float halfW = 0.5f * bt.cursorWidth * bt.cursorScale;
            float curX = bt.cursorPos.x;
            curX = p.x > curX ? std::fmin(p.x, curX + reach) : std::fmax(p.x, curX - reach);
            curX = curX < zone.lower.x ? zone.lower.x : (curX > zone.upper.x ? zone.upper.x : curX);
            const float kxSeen = (jx - (curX - halfW)) / (2.0f * halfW);
            // With two strikes he swings at anything near the zone that the cursor can still
            // meet, even on its rim; a strike it cannot meet he lets go (a swing would be the
            // third strike for certain, a take only if the umpire calls it). With the cursor
            // locked by two right guesses any strike is met.
            const bool meets = bt.cursorLock ? true
                             : strikes < 2 ? kSeen >= kLo && kSeen <= kHi && kxSeen >= 0.0f && kxSeen <= 1.0f
                                           : kSeen >= -0.15f && kSeen <= 1.12f && kxSeen >= -0.08f && kxSeen <= 1.08f;
            if (strike && meets) {
                PressAdd(s, at, 10, kCross);
                s.swingAt = at;
                s.swingPlanned = 1;
                s.tally.swings++;
            } else {
                s.tally.takes++;
            }
        }
    }
    // The batting cursor follows where the ball is seen heading (the person knows where his
    // own cursor is going). While the pitcher sets he holds it, across, where this pitcher's
    // strikes have come once he has seen a few, and in height where the strikes he has seen
    // would have been met best.
    const BatTiming& bt = g_ballManager.batTiming;
    const float half = 0.5f * bt.cursorHeight * bt.cursorScale;
    bool waiting = false;
    if (s.pitchSeen && s.judged && s.predicted.z != 0.0f) {
        target = s.predicted;
    } else if (!flying) {
        if (s.strikeCount >= 4) target.x = s.strikeX / s.strikeCount;
        const int two = g_playBall.scorer.strikes >= 2 ? 1 : 0;
        target.y = CursorHeightBest(g_strikesSeen[side][two], zone, half, 0.1f, two ? kProtect : kDrive);
        waiting = true;
    }
    GuessStep(s, frame, side);
    if (frame == s.swingAt + 1 && std::getenv("SEEING_DEBUG")) {
        const BatTiming& b = g_ballManager.batTiming;
        const float hh = 0.5f * b.cursorHeight * b.cursorScale, hw = 0.5f * b.cursorWidth * b.cursorScale;
        std::fprintf(stderr, "SWING k=%.2f kx=%.2f hh=%.2f hw=%.2f accepted=%d meet=%.2f\n", (s.predicted.y - (b.cursorPos.y - hh)) / (2 * hh),
                     (s.predicted.x - (b.cursorPos.x - hw)) / (2 * hw), hh, hw, g_ballManager.contactAccepted, s.meet);
    }
    if (frame < s.guessUntil) return;  // the cursor stands while L2 is held
    // Locked, the cursor stands on the pitch by itself: he pushes up, to lift the ball.
    if (bt.cursorLock) {
        if (g_director.state >= 7 && g_director.state <= 9) *held |= kUp;
        return;
    }
    if (!waiting) target.y -= (s.meet - 0.5f) * 2.0f * half;
    const Vec3 cur = bt.cursorPos;
    if (g_director.state >= 7 && g_director.state <= 9) {
        if (target.y > cur.y + 0.06f) *held |= kUp;
        if (target.y < cur.y - 0.06f) *held |= kDown;
        if (target.x > cur.x + 0.06f) *held |= kRight;
        if (target.x < cur.x - 0.06f) *held |= kLeft;
    }
}

// ---- the runner --------------------------------------------------------------------------

// How many of a side's runners stand on first, second and third (onBase[1] to [3]).
void RunnersPerBase(const CTeam& t, int onBase[4]) {
    for (int b = 0; b < 4; ++b) onBase[b] = 0;
    for (int k = 0; k < CTeam::kSlots; ++k) {
        const CBPlayer& p = t.slots[k];
        if (p.role == ROLE_RUNNER && p.runner.onBase >= 1 && p.runner.onBase <= 3) onBase[p.runner.onBase]++;
    }
}

// The point of base 1-4 (4 is home again).
Vec3 BaseAt(int base) {
    const Vec4* b = Field::BasePoint(base % 4);
    return Vec3{b->x, 0.0f, b->z};
}

// An extra base: once a runner of his nears the base he runs for, or stands on it, while the
// ball is still out in the field, he judges whether the runner reaches the next base before
// the ball could: the runner at the speed he sees him run, the ball picked up by the nearest
// fielder and thrown in (or thrown by the fielder holding it). He sends the runners on (L1)
// only when every runner it would send makes it with time to spare, as a person stretches a
// hit into the gap into a double.
void ExtraBaseStep(Side& s, int frame, int side, const Seen& a) {
    if (a.holderSide == side || (!s.landed && a.holderSide < 0) || s.pressCount || frame < s.extraAt) return;
    const Seen& b = Saw(frame, s.delay + 3);
    const CTeam& def = Team(1 - side);
    constexpr float kThrow = 110.0f, kFielderRun = 22.0f;  // ft/s, as he has seen them
    auto ballTime = [&](const Vec3& to) {
        if (a.holderSide >= 0) return Dist2(a.pos[1 - side][a.holderSlot], to) / kThrow + 0.3f;
        float nearest = 1e9f;
        for (int k = 0; k < CTeam::kSlots; ++k) {
            const int role = def.slots[k].role;
            if (role == ROLE_PITCHER || role == ROLE_CATCHER || role == ROLE_FIELDER)
                nearest = std::fmin(nearest, Dist2(a.pos[1 - side][k], a.ball));
        }
        return nearest / kFielderRun + 0.6f + Dist2(a.ball, to) / kThrow + 0.3f;
    };
    float worst = 1e9f;
    int judged = 0;
    for (int k = 0; k < CTeam::kSlots; ++k) {
        const CBPlayer& p = Team(side).slots[k];
        const int path = p.runner.basePathIndex;
        if (p.role != ROLE_RUNNER || path < 0 || path > 6 || p.runner.runningBack) continue;
        const int base = path & 1 ? (path + 1) / 2 : path / 2 + 1;  // the base he stands on or runs for
        if (base >= 4) continue;
        const Vec3 at = a.pos[side][k], on = BaseAt(base);
        const float left = (path & 1) ? 0.0f : Dist2(at, on);
        if (left > 25.0f) continue;  // L1 sends only a runner at or near his base on
        float speed = Dist2(at, b.pos[side][k]) / (3 * kFrame);
        speed = speed < 18.0f ? 18.0f : (speed > 30.0f ? 30.0f : speed);
        const float run = (left + 90.0f) / speed + ((path & 1) ? 0.4f : 0.0f);
        worst = std::fmin(worst, ballTime(BaseAt(base + 1)) - run);
        judged = 1;
    }
    if (judged && worst > g_rng.Range(0.2f, 0.6f)) {
        PressAdd(s, frame, 6, kL1);
        s.tally.sends++;
        s.extraAt = frame + 15;
        s.delay = DelayDraw();
    }
}

void RunnerStep(Side& s, int frame, int side, uint16_t* held) {
    const Seen& a = Saw(frame, s.delay);
    // Two of his runners on one base while the fielders hold the ball: the one behind goes
    // back to the base he came from (down with the button of that base), or the play waits
    // on them for ever.
    int onBase[4];
    RunnersPerBase(Team(side), onBase);
    const int shared = onBase[3] >= 2 ? 3 : onBase[2] >= 2 ? 2 : 0;
    if (shared && a.holderSide >= 0) {
        if (s.sharedSince < 0) s.sharedSince = frame;
        if (frame - s.sharedSince > static_cast<int>(1.5f / kFrame) && s.pressCount == 0) {
            PressAdd(s, frame, 6, kDown | (shared == 3 ? kTriangle : kCircle));
            s.sharedSince = frame;
        }
        return;
    }
    // A fly was caught while one of his runners had left his base, and the runner has not
    // been back to it: he goes back (R1), or the play waits on him for ever.
    const CScorer& sc = g_playBall.scorer;
    bool retouch = false;
    for (int k = 0; k < CTeam::kSlots; ++k) {
        const CBPlayer& p = Team(side).slots[k];
        const int path = p.runner.basePathIndex;
        retouch = retouch || (p.role == ROLE_RUNNER && sc.RetouchBool(k) && path >= 1 && path <= 6 &&
                              p.runner.onBase != sc.StartBaseGet(k));
    }
    if (retouch && a.holderSide >= 0) {
        if (s.sharedSince < 0) s.sharedSince = frame;
        if (frame - s.sharedSince > static_cast<int>(1.0f / kFrame) && s.pressCount == 0) {
            PressAdd(s, frame, 6, kR1);
            s.sharedSince = frame;
        }
        return;
    }
    s.sharedSince = -1;
    // KORVO_SEEING_LEADS=1: a person who leans off first before a pitch: once his runner there
    // is set in his lead he takes two lead steps (L1, a second apart), and the pitcher may throw
    // over to catch him leaning. After a throw over he stays close until the next pitch.
    static const bool leads = std::getenv("KORVO_SEEING_LEADS") != nullptr;
    if (leads && !a.inHit && !a.inPitch && s.pressCount == 0 && frame >= s.leadAt && s.leadFor != s.pitchNo) {
        for (int k = 0; k < CTeam::kSlots; ++k) {
            const CBPlayer& p = Team(side).slots[k];
            const CPlayerMotion* body = p.runner.body;
            if (p.role != ROLE_RUNNER || body == nullptr || p.runner.leadSteps >= 2) continue;
            if (p.runner.basePathIndex < 1 || p.runner.basePathIndex > 2 || body->runnerTask.actionNumber != 3) continue;
            PressAdd(s, frame + s.delay, 4, kL1);
            s.leadAt = frame + s.delay + 60;
            s.delay = DelayDraw();
            if (++s.leadSteps == 2) {
                s.leadSteps = 0;
                s.leadFor = s.pitchNo;  // leaning as far as he means to
            }
            break;
        }
    }
    // KORVO_SEEING_SENDALL=1: a person who runs hard on every ball in play holds L1 (every
    // runner on) from the moment he sees it hit until the play is over.
    static const bool sendAll = std::getenv("KORVO_SEEING_SENDALL") != nullptr;
    if (sendAll && a.inHit && !a.foul && !a.homeRun) s.sendingAll = 1;
    if (!sc.battedBall) s.sendingAll = 0;
    if (s.sendingAll) *held |= kL1;
    if (!a.inHit || a.foul || a.homeRun) {
        s.landed = 0;
        return;
    }
    const float fromHome = std::sqrt(a.ball.x * a.ball.x + (a.ball.z - Field::kBaseDistance) * (a.ball.z - Field::kBaseDistance));
    if (a.holderSide < 0 && a.ball.y < 1.0f) s.landed = 1;
    // A hit that lands in the outfield: the runners go on.
    if (s.sentFor != s.playId && a.holderSide < 0 && s.landed && fromHome > 170.0f) {
        s.sentFor = s.playId;
        PressAdd(s, frame, 10, kL1);
        s.tally.sends++;
        s.delay = DelayDraw();
    }
    ExtraBaseStep(s, frame, side, a);
    // The fielders hold the ball and a runner stands between bases: he goes back (R1).
    if (a.holderSide >= 0) {
        if (s.heldSince < 0) s.heldSince = frame;
        if (frame - s.heldSince > static_cast<int>(1.5f / kFrame) && s.pressCount == 0) {
            CTeam& t = Team(side);
            for (int k = 0; k < CTeam::kSlots; ++k) {
                const CBPlayer& p = t.slots[k];
                if (p.role == ROLE_RUNNER && p.runner.basePathIndex >= 2 && p.runner.basePathIndex <= 6 &&
                    !(p.runner.basePathIndex & 1)) {
                    PressAdd(s, frame, 6, kR1);
                    s.heldSince = frame;
                    break;
                }
            }
        }
    } else {
        s.heldSince = -1;
    }
    // A deep fly caught: the runner on third tags up and runs home.
    if (s.tagFor != s.playId && a.holderSide >= 0 && !s.landed && fromHome > 230.0f) {
        CTeam& t = Team(side);
        for (int k = 0; k < CTeam::kSlots; ++k) {
            CBPlayer& p = t.slots[k];
            if (p.role == ROLE_RUNNER && (p.runner.basePathIndex == 5 || p.runner.basePathIndex == 6)) {
                s.tagFor = s.playId;
                PressAdd(s, frame + 6, 10, kUp | kCross);
                s.tally.tagUps++;
                s.delay = DelayDraw();
                break;
            }
        }
    }
}

// ---- the pitcher -------------------------------------------------------------------------

// He watches his own pitch: the aim marker as it stood when the ball left the hand, and where
// the ball crossed the front of the plate (between two looks).
void PitchWatch(Side& s, int frame, const CPitcher& p) {
    const Seen& now = Saw(frame, 0);
    const Seen& before = Saw(frame, 1);
    const float plateZ = g_ballManager.strikeZone.centre.z;
    if (!now.inPitch) {
        s.flightSeen = 0;
        return;
    }
    if (!s.flightSeen) {
        s.flightSeen = 1;
        s.flightAim = p.pitch.AimGet();
        s.flightKind = p.pitch.pitchSlot;
        return;
    }
    if (s.flightSeen != 1 || !before.inPitch || before.ball.z >= plateZ || now.ball.z < plateZ) return;
    s.flightSeen = 2;
    const int kind = s.flightKind;
    if (kind < 0 || kind >= 4 || now.ball.z - before.ball.z < 0.5f) return;
    const float u = (plateZ - before.ball.z) / (now.ball.z - before.ball.z);
    const Vec3 miss{before.ball.x + (now.ball.x - before.ball.x) * u - s.flightAim.x,
                    before.ball.y + (now.ball.y - before.ball.y) * u - s.flightAim.y, 0.0f};
    // The last few pitches of a kind count most: a tiring arm moves them.
    const int n = s.missSeen[kind] < 3 ? ++s.missSeen[kind] : 3;
    s.missBy[kind].x += (miss.x - s.missBy[kind].x) / static_cast<float>(n);
    s.missBy[kind].y += (miss.y - s.missBy[kind].y) / static_cast<float>(n);
    if (std::getenv("SEEING_DEBUG"))
        std::fprintf(stderr, "MISS kind %d by (%.2f,%.2f) mean (%.2f,%.2f)\n", kind, miss.x, miss.y, s.missBy[kind].x, s.missBy[kind].y);
}

void PitcherStep(Side& s, int frame, int side, uint16_t* held) {
    CTeam& t = Team(side);
    CBPlayer& slot0 = t.slots[0];
    if (slot0.role != ROLE_PITCHER || !slot0.body) return;
    CPitcher& p = slot0.pitcher;
    CTeam* offense = g_playBall.OffenseGet();
    CBatter* batter = offense ? offense->CurrentBatterGet() : nullptr;
    const int batterState = batter && batter->body ? batter->body->batterTask.action.state : 0;
    const bool batterReady = batterState == 32 || batterState == 16 || batterState == 23 || batterState == 15;
    const int code = p.stateCode;
    if (slot0.playerId != s.pitcherFor) {
        s.pitcherFor = slot0.playerId;
        for (int k = 0; k < 4; ++k) {
            s.missBy[k] = Vec3{};
            s.missSeen[k] = 0;
        }
    }
    PitchWatch(s, frame, p);
    // Choose the pitch once he stands with the ball and the batter waits.
    if (code != 500 && code != 501 && g_director.state == 7 && t.holderSlot == 0 && batterReady &&
        !g_playBall.scorer.throwPlay) {
        if (s.chooseAt < 0) s.chooseAt = frame + static_cast<int>(g_rng.Range(0.6f, 1.5f) / kFrame);
        if (frame >= s.chooseAt && s.pressCount == 0) {
            const float r = g_rng.Uniform();
            const uint16_t kind = r < 0.4f ? kCross : r < 0.65f ? kSquare : r < 0.85f ? kTriangle : kCircle;
            PressAdd(s, frame, 4, kind);
            s.chooseAt = frame + 60;  // again in a second if it was not taken
        }
    } else if (code == 500) {
        s.chooseAt = -1;
        const int action = slot0.body->pitcherTask.action.state;
        const bool set = (action == 8 || action == 9) && slot0.body->pitcherTask.SetReadyBool();
        if (set && s.deliverAt < 0) s.deliverAt = frame + static_cast<int>(g_rng.Range(0.3f, 0.9f) / kFrame);
        if (set && frame >= s.deliverAt && s.pressCount == 0) {
            // Where: a corner, just off the plate, or over it; by the count.
            const BallTrack& zone = g_ballManager.strikeZone;
            const Vec3 c = zone.centre;
            const float hw = zone.upper.x - c.x, hh = zone.upper.y - c.y;
            const int balls = g_playBall.scorer.balls, strikes = g_playBall.scorer.strikes;
            // He means a strike a little under half the time on an even count (more behind in
            // it, fewer ahead): the computer's batters then walk in about one plate appearance
            // in ten, near a real league's rate (meaning one every other pitch, he walked one in
            // fourteen).
            float inZone = 0.45f + 0.08f * balls - 0.15f * strikes;
            const float r = g_rng.Uniform();
            const float sx = g_rng.Uniform() < 0.5f ? -1.0f : 1.0f, sy = g_rng.Uniform() < 0.6f ? -1.0f : 1.0f;
            if (r < inZone * 0.25f) {
                s.aimTarget = Vec3{c.x + sx * hw * g_rng.Range(0.0f, 0.5f), c.y + sy * hh * g_rng.Range(0.0f, 0.5f), c.z};
            } else if (r < inZone) {
                s.aimTarget = Vec3{c.x + sx * hw * g_rng.Range(0.55f, 0.9f), c.y + sy * hh * g_rng.Range(0.4f, 0.85f), c.z};
            } else {
                // Off the plate: about a third just off (0.05-0.25 ft), where the computer's
                // batter chases now and then, the rest 0.3-0.6 ft out, a ball he always takes;
                // a pitcher who only nibbles never walks anybody.
                const bool wide = g_rng.Uniform() < 0.5f;
                const float off = g_rng.Uniform() < 0.35f ? g_rng.Range(0.05f, 0.25f) : g_rng.Range(0.3f, 0.6f);
                s.aimTarget = wide ? Vec3{c.x + sx * (hw + off), c.y + sy * hh * g_rng.Range(0.0f, 0.8f), c.z}
                                   : Vec3{c.x + sx * hw * g_rng.Range(0.0f, 0.8f), c.y - hh - off, c.z};
            }
            // Aimed off by what he has seen this kind do. His marker moves about a foot and a
            // third from the middle before the ball goes, so a pitch that breaks a foot to one
            // side cannot be put on that side's corner: he aims it at the other one. Every pitch
            // crosses a third of a foot or so above the marker, so one meant under the zone ends
            // at the batter's knees, a strike or nearly one: he throws that ball as far above it.
            const int kind = p.pitch.pitchSlot;
            if (kind >= 0 && kind < 4 && s.missSeen[kind]) {
                const Vec3 by = s.missBy[kind];
                constexpr float kMarkerReach = 1.3f;
                if (std::fabs(s.aimTarget.x - by.x - c.x) > kMarkerReach) s.aimTarget.x = 2.0f * c.x - s.aimTarget.x;
                if (std::fabs(s.aimTarget.y - by.y - c.y) > kMarkerReach) s.aimTarget.y = 2.0f * c.y - s.aimTarget.y;
                s.aimTarget.x -= by.x;
                s.aimTarget.y -= by.y;
            }
            // Effort: Cross held 6 to 30 frames (the meter runs 0.9 s). He has learnt to keep
            // it low: a hard pitch tires his arm twice as fast and is only a few miles an hour
            // quicker.
            PressAdd(s, frame, g_rng.Int(6, 30), kCross);
            s.tally.pitches++;
            s.delay = DelayDraw();
        }
    } else {
        s.deliverAt = -1;
        if (code != 501) s.chooseAt = s.chooseAt < 0 ? -1 : s.chooseAt;
    }
    // Steering the aim while the meter runs (his own marker: he sees it move).
    if (code == 501 && g_director.pitchFlightTimer > 0.0f && slot0.body->pitcherTask.DeliveryBool()) {
        const Vec3 aim = p.pitch.AimGet();
        if (s.aimTarget.y > aim.y + 0.05f) *held |= kUp;
        if (s.aimTarget.y < aim.y - 0.05f) *held |= kDown;
        if (s.aimTarget.x > aim.x + 0.05f) *held |= kRight;
        if (s.aimTarget.x < aim.x - 0.05f) *held |= kLeft;
    }
}

// ---- what the pause menu and the bullpen show ---------------------------------------------

// He reads the pause menu and the bullpen off the screen: the words drawn and whether they
// have faded in, the bullpen's list (its rows as drawn, their colours, the chosen one), and
// the question a message box asks.

// A string's text as drawn, without its colour, margin and justification codes.
std::string Drawn(const char* text) {
    std::string plain;
    for (const char* c = text; *c; ++c) {
        if (*c == '^' && c[1] >= 'a' && c[1] <= 'z') {
            const char* e = c + 2;
            while (*e >= '0' && *e <= '9') ++e;
            if (*e == '^') {
                c = e;
                continue;
            }
        }
        plain += *c;
    }
    return plain;
}
std::string Drawn(const FeFontEngine& f, int s) {
    std::string t;
    for (int i = 0; i < f.strings[s].metric.segmentCount; ++i) t += f.StoreText(f.strings[s].metric.segmentText[i]);
    return Drawn(t.c_str());
}

// The live string showing `text` in `font` (any with -1); -1 when none.
int StringShowing(const char* text, int font) {
    const FeFontEngine* f = g_feFontEngine;
    if (f == nullptr) return -1;
    for (int s = 0; s < FeFontEngine::kStrings; ++s)
        if (f->Live(s) && (font < 0 || f->strings[s].font == font) && Drawn(*f, s) == text) return s;
    return -1;
}

// Shown, faded in and at rest.
bool FadedIn(int s) {
    const FeFontEngine* f = g_feFontEngine;
    if (f == nullptr || !f->Live(s)) return false;
    const FeString& str = f->strings[s];
    return !(str.flags & FeString::kHidden) && !(str.mover.flags & FeMover::kFading) && str.mover.alpha[0] > 0;
}

// No question stands, and none was answered that the screen under it has not taken yet.
bool NoQuestion() { return g_feMessageBox == nullptr || (g_feMessageBox->state == 0 && g_feMessageBox->result == 0); }

// The pause menu's large plates stand: from its opening until they have faded away as it
// closes, the last of it to go.
bool MenuPlates() {
    if (g_feBoxMan == nullptr) return false;
    for (int b = 0; b < FeBoxMan::kBoxes; ++b) {
        const FeBox* box = g_feBoxMan->Get(b);
        if (box != nullptr && box->w == 316.0f && box->h == 40.0f) return true;
    }
    return false;
}

struct Screens {
    bool menuReady = false;   // the pause menu takes his presses
    bool menuClosed = true;   // no pause menu on the screen
    bool bullpenOffered = false;
    int selection = 0;
    bool penReady = false;    // the bullpen takes his presses
    bool penAway = true;      // no bullpen page standing (closed, or coming or going)
    // The bullpen's rows: his relievers in roster order, as the list draws them.
    struct Row {
        int player = -1, played = 0, injured = 0;
    };
    Row rows[10];
    int rowCount = 0;
    int selected = -1;  // the chosen row's pitcher
};

Screens ScreensRead(int side) {
    Screens v;
    v.selection = OSDGraphics::PauseMenuSelectionGet();
    // The pause menu's items: a plain word (font 1) and a lit one (font 2) each.
    const int bullpen = StringShowing("Bullpen", 1);
    v.menuClosed = !MenuPlates();
    if (OSDGraphics::screen == OSD_SCREEN_PAUSE_MENU && NoQuestion()) {
        static const char* const kAll[14] = {
            "Resume Game", "Substitutions", "Bullpen", "Instant Replay", "Box Score", "Stats", "Controller Set Up",
            "Options",     "Fielding View", "Batting View", "Controls", "Game Tips", "Restart", "Quit"};
        const int lit = v.selection >= 0 && v.selection < 14 ? StringShowing(kAll[v.selection], 2) : -1;
        v.menuReady = lit >= 0 && FadedIn(lit);
    }
    // A greyed item's words are drawn at part strength.
    v.bullpenOffered = bullpen >= 0 && g_feFontEngine->strings[bullpen].mover.alpha[0] == 255;
    // The bullpen's page: its title at rest once it has faded in.
    if (OSDGraphics::screen == OSD_SCREEN_BULLPEN) {
        const int title = StringShowing("BULLPEN", -1);
        const bool shown = title >= 0 && FadedIn(title) && g_feFontEngine->strings[title].mover.alpha[0] == 255;
        v.penAway = !shown;
        v.penReady = shown && NoQuestion();
    }
    if (v.penAway || g_feListMan == nullptr) return v;
    const FeList* list = nullptr;
    for (const FeList& l : g_feListMan->lists)
        if (l.inUse) list = &l;
    if (list == nullptr || list->source == nullptr) return v;
    // His relievers, each row drawn in the colour that says whether he has played or is hurt
    // ("NONE AVAILABLE" when the group is empty).
    const TeamRecord* t = LowMem_GameTeam(side);
    constexpr int kRelievers = 3;
    for (int r = 0; r < list->rows && r < 10 && t != nullptr; ++r) {
        char text[128] = "";
        list->source->FormatLine(r, list->user, text, 0);
        if (Drawn(text) == "NONE") {
            v.rowCount = 0;
            break;
        }
        if (r >= t->roster.Count(kRelievers)) break;
        Screens::Row& row = v.rows[v.rowCount++];
        row.player = t->roster.PlayerInGroup(kRelievers, r);
        row.played = std::strncmp(text, "^c5^", 4) == 0 ? 1 : 0;
        row.injured = std::strncmp(text, "^c15^", 5) == 0 ? 1 : 0;
    }
    if (list->selected >= 0 && list->selected < v.rowCount) v.selected = v.rows[list->selected].player;
    return v;
}

// ---- his bullpen ------------------------------------------------------------------------------

// A manager knows whom he sent to warm up and how warm each of them is by now: he counts the
// game's pitches and outs as the bullpen's rules have it, and sees his pitcher on the mound.
using Warmup = OsdWarmup;
Warmup g_warm[20];
bool g_warmHeard = false;

int WarmupTick(int event, const void*, uint64_t) {
    for (Warmup& e : g_warm) OsdWarmupStep(e, event);
    return 0;
}

// The bullpen starts a warm-up: {the pitcher}.
constexpr int kEventWarmupStart = 81;
int WarmupStarted(int, const void* payload, uint64_t) {
    int32_t player = -1;
    if (payload != nullptr) std::memcpy(&player, payload, 4);
    Warmup* e = nullptr;
    for (Warmup& w : g_warm)
        if (w.player == player) e = &w;
    for (Warmup& w : g_warm)
        if (e == nullptr && w.player < 0) e = &w;
    if (e == nullptr || player < 0) return 0;
    e->player = player;
    e->spot = 0;
    e->outs = 0;
    return 0;
}

// Whether the pitcher is one of the side's.
bool OnSide(int side, int player) {
    const TeamRecord* t = LowMem_GameTeam(side);
    if (t == nullptr) return false;
    for (int g = 0; g < 4; ++g)
        for (int i = 0; i < t->roster.Count(g); ++i)
            if (t->roster.PlayerInGroup(g, i) == player) return true;
    return false;
}

// The side's pitcher warming in a spot, null when none; a pitcher who has come in warms no more.
const Warmup* Warming(int side) {
    const TeamRecord* t = LowMem_GameTeam(side);
    const int mound = t != nullptr ? t->roster.PlayerAt(0) : -1;
    const Warmup* found = nullptr;
    for (Warmup& e : g_warm) {
        if (e.player >= 0 && e.player == mound) e.spot = -1;
        if (e.player >= 0 && e.spot >= 0 && OnSide(side, e.player)) found = &e;
    }
    return found;
}

// ---- the bullpen --------------------------------------------------------------------------

// A person watches his pitcher tire (the pitcher's panel shows it). Between pitches he opens
// the pause menu and goes to the bullpen: when the pitcher starts to tire he warms up the first
// reliever who has not pitched; when he is tired he brings in the one warming (or, with nobody
// warming, the first who has not pitched); then he closes the screens again. Returns 1 while he
// is at it (nothing else is pressed then).
int BullpenStep(Side& s, int frame, int side) {
    enum { kIdle, kOpening, kMenu, kList, kAsked, kAfter, kLeaving };
    enum { kWarm = 1, kBringIn = 2 };
    CTeam& t = Team(side);
    const Screens v = ScreensRead(t.side == 1 ? 1 : 0);
    const FeMessageBox* box = g_feMessageBox;
    const bool asking = box != nullptr && box->state == 5;
    const int second = static_cast<int>(1.0f / kFrame);
    auto press = [&](uint16_t button) {
        if (frame < s.penNext || s.pressCount) return;
        PressAdd(s, frame, 4, button);
        s.penNext = frame + 4 + DelayDraw() + second / 5;
    };
    // "No" to a question, or the only answer a notice takes (its legend shows which).
    auto dismiss = [&]() {
        uint16_t button = kTriangle;
        if (box && box->legend && box->legend->count > 0) {
            button = static_cast<uint16_t>(box->legend->items[0].mask);
            for (int i = 0; i < box->legend->count; ++i)
                if (box->legend->items[i].mask & kTriangle) button = kTriangle;
        }
        press(button);
    };
    // Who warms in a bullpen spot, and how warm.
    const Warmup* warming = Warming(t.side == 1 ? 1 : 0);
    if (std::getenv("SEEING_DEBUG") && s.pen != kIdle)
        std::fprintf(stderr, "PEN frame %d step %d goal %d menu %d/%d sel %d pen %d/%d rows %d selected %d box %d stamina %.0f\n",
                     frame, s.pen, s.penGoal, v.menuReady, v.menuClosed, v.selection, v.penReady, v.penAway, v.rowCount,
                     v.selected, box ? box->state : -1, t.slots[0].pitcher.StaminaGet());
    if (s.pen != kIdle && frame - s.penSince > 20 * second) {
        s.pen = kLeaving;  // lost in the screens: he backs out and leaves things as they are
        s.penSince = frame;
        s.penGoal = 0;
    }
    switch (s.pen) {
        case kIdle: {
            CBPlayer& slot0 = t.slots[0];
            if (!t.fielding || slot0.role != ROLE_PITCHER || g_director.state != 7 || t.holderSlot != 0 ||
                g_playBall.scorer.gameOver || !v.menuClosed || OSDGraphics::pauseWord || s.pressCount || frame < s.penNext)
                return 0;
            const float stamina = slot0.pitcher.StaminaGet();
            const int pitcher = slot0.playerId;
            if (pitcher != s.penPitcher) {
                s.penPitcher = pitcher;
                s.penEntry = stamina;
            }
            int goal = 0;
            // A tired arm is hit hard (below 70 the computer's batters hit it more and more), so
            // he warms a reliever early and brings him in once the panel shows him READY (warmed
            // half way), or whoever he can when his pitcher is spent. A reliever who came in
            // part warmed starts lower: he is judged by how far he has fallen since he came in
            // (a pitcher must pitch before another can replace him).
            const bool ready = warming && warming->level >= 50;
            const float tired = std::fmin(70.0f, s.penEntry - 10.0f), spent = std::fmin(55.0f, s.penEntry - 20.0f);
            if (s.penTried != pitcher && ((stamina < tired && ready) || stamina < spent)) goal = kBringIn;
            else if (stamina < std::fmin(90.0f, s.penEntry - 5.0f) && !warming && s.penWarmed != pitcher) goal = kWarm;
            if (!goal) return 0;
            (goal == kBringIn ? s.penTried : s.penWarmed) = pitcher;
            s.penGoal = goal;
            s.pen = kOpening;
            s.penSince = frame;
            press(kStart);
            return 1;
        }
        case kOpening:
            if (v.menuReady) s.pen = kMenu;
            else if (frame - s.penSince > 3 * second) s.pen = kIdle;  // it did not open
            return 1;
        case kMenu:
            if (v.penReady) s.pen = kList;
            if (!v.menuReady) return 1;
            if (!v.bullpenOffered) s.pen = kLeaving;
            else if (v.selection != 2) press(v.selection < 2 || v.selection > 8 ? kDown : kUp);
            else press(kCross);  // again until the menu takes it
            return 1;
        case kList: {
            if (!v.penReady || asking) return 1;
            int want = -1;
            if (s.penGoal == kBringIn && warming) want = warming->player;
            for (int r = 0; r < v.rowCount && want < 0; ++r)
                if (!v.rows[r].played && !v.rows[r].injured) want = v.rows[r].player;
            int wantRow = -1, atRow = -1;
            for (int r = 0; r < v.rowCount; ++r) {
                if (v.rows[r].player == want) wantRow = r;
                if (v.rows[r].player == v.selected) atRow = r;
            }
            if (want < 0 || wantRow < 0) {
                press(kTriangle);  // nobody to bring in
                if (s.pressCount) s.pen = kLeaving;
            } else if (v.selected != want) {
                press(wantRow > atRow ? kDown : kUp);
            } else {
                press(kCross);
                if (s.pressCount) s.pen = kAsked;
            }
            return 1;
        }
        case kAsked:
            // "Put him in the game or in the Bullpen?" (or, for one warming, "in the game or
            // remove him from the Bullpen?").
            if (asking) {
                const bool inSpot = warming && warming->player == v.selected;
                press(s.penGoal == kWarm ? (inSpot ? kTriangle : kCircle) : (inSpot ? kSquare : kCross));
                if (s.pressCount) {
                    s.pen = kAfter;
                    s.penSwitch = s.penGoal == kBringIn && GetGameSetting(LowMem_Settings(), 22) == 0 ? 1 : 0;
                }
            } else if (v.penReady && frame >= s.penNext + second) {
                s.pen = kList;  // the list did not take his press
            }
            return 1;
        case kAfter:
            // A double switch offered, or a change refused: no; then he closes the bullpen.
            if (asking) {
                dismiss();
                s.penSwitch = 0;
            } else if (v.penReady && !s.penSwitch) {
                press(kTriangle);
                if (s.pressCount) {
                    s.pen = kLeaving;
                    s.penQuiet = -1;
                    if (s.penGoal == kBringIn) s.tally.changes++;
                }
            }
            return 1;
        case kLeaving:
            // Back through the pause menu (it opens again after the bullpen) to the game: he
            // goes back (Triangle) until nothing pauses the game any more.
            if (v.menuClosed && v.penAway && !asking && !OSDGraphics::pauseWord) {
                if (s.penQuiet < 0) s.penQuiet = frame;
                if (frame - s.penQuiet > second) {
                    s.pen = kIdle;
                    s.penNext = frame + second;
                    return 0;
                }
                return 1;
            }
            s.penQuiet = -1;
            if (asking) dismiss();
            else if (v.penReady || v.menuReady || (OSDGraphics::pauseWord && v.menuClosed && v.penAway))
                press(kTriangle);
            return 1;
        default:
            s.pen = kIdle;
            return 0;
    }
}

// ---- the fielder -------------------------------------------------------------------------

// Where the fielder at `from` meets the ball seen at `a` moving at `v`, slowing by `drag` (the
// share of its speed it loses a second, as he sees it slow).
Vec3 Intercept(const Vec3& from, const Vec3& a, const Vec3& v, float drag) {
    if (a.y > 2.5f || v.y > 5.0f) {
        // In the air: where it comes down to catching height. A fly slows as it carries, so it
        // comes down shorter than its first speed says.
        if (drag < 0.05f) {
            const float disc = v.y * v.y + 2.0f * kGravity * (a.y - 3.0f);
            const float t = disc > 0.0f ? (v.y + std::sqrt(disc)) / kGravity : 0.0f;
            return Vec3{a.x + v.x * t, 0.0f, a.z + v.z * t};
        }
        float t = 0.0f;
        for (; t < 8.0f; t += 0.02f) {
            const float e = (1.0f - std::exp(-drag * t)) / drag;
            const float y = a.y + (v.y + kGravity / drag) * e - kGravity * t / drag;
            if (y <= 3.0f && (t > 0.1f || v.y < 0.0f)) break;
        }
        const float e = (1.0f - std::exp(-drag * t)) / drag;
        return Vec3{a.x + v.x * e, 0.0f, a.z + v.z * e};
    }
    // On the ground: the first point of its path he can reach in time (a rolling ball slows).
    Vec3 p = a;
    for (float t = 0.0f; t < 4.0f; t += 0.05f) {
        const float slow = t < 3.0f ? 1.0f - 0.15f * t : 0.55f;
        p = Vec3{a.x + v.x * t * slow, 0.0f, a.z + v.z * t * slow};
        if (Dist2(from, p) / 18.0f <= t + 0.1f) return p;
    }
    return p;
}

// The stick pushed fully toward the ground direction (dx, dz) as he sees it on the screen. Up
// the stick runs the fielder the way the camera looks, so the push turns with the camera (a
// fly followed toward a corner turns the view by as much as 50 degrees). The pad squares each
// axis, which bends a push toward the nearer axis; he has learnt to push so that the fielder
// runs where he means.
void Stick(uint8_t sticks[4], float dx, float dz) {
    const float a = std::atan2(dx, -dz) + g_mainCamera.GetHeading();
    const float x = std::sin(a), y = -std::cos(a);
    const float m = std::fmax(std::fabs(x), std::fabs(y));
    const float ux = std::copysign(std::sqrt(std::fabs(x) / m), x), uy = std::copysign(std::sqrt(std::fabs(y) / m), y);
    sticks[2] = static_cast<uint8_t>(std::lround(128.0f + 127.0f * ux));
    sticks[3] = static_cast<uint8_t>(std::lround(128.0f + 127.0f * uy));
}

void FielderStep(Side& s, int frame, int side, uint8_t sticks[4]) {
    CTeam& t = Team(side);
    const Seen& a = Saw(frame, s.delay);
    const Seen& b = Saw(frame, s.delay + 3);
    const CScorer& sc = g_playBall.scorer;
    // Running the fielder the coach sends for the ball (the one the screen marks).
    const int k = t.coach.primary;
    if (a.inHit && a.holderSide < 0 && k >= 0 && k < CTeam::kSlots && !a.homeRun && !sc.FirstTouchBool()) {
        const Vec3 me = a.pos[side][k];
        const Vec3 v{(a.ball.x - b.ball.x) / (3 * kFrame), (a.ball.y - b.ball.y) / (3 * kFrame),
                     (a.ball.z - b.ball.z) / (3 * kFrame)};
        // How fast it slows, from three looks at its ground speed.
        const Seen& c = Saw(frame, s.delay + 6);
        const float sa = std::hypot(a.ball.x - b.ball.x, a.ball.z - b.ball.z) / (3 * kFrame);
        const float sb = std::hypot(b.ball.x - c.ball.x, b.ball.z - c.ball.z) / (3 * kFrame);
        float drag = sb > 10.0f && c.inHit ? (sb - sa) / (sb * 3 * kFrame) : 0.0f;
        drag = drag < 0.0f ? 0.0f : (drag > 1.0f ? 1.0f : drag);
        if (s.dragFor == s.playId) drag = 0.8f * s.drag + 0.2f * drag;  // steadier as he watches
        s.drag = drag;
        s.dragFor = s.playId;
        // A ball that will not rise above a fielder's reach is one he cuts off along its line
        // (a hopping grounder or a low liner); only one that climbs higher, or drops fast from
        // high up, is run to where it comes down.
        const bool air = a.ball.y + (v.y > 0.0f ? v.y * v.y / (2.0f * kGravity) : 0.0f) > kReach ||
                         (a.ball.y > 2.5f && v.y < -kFallFromReach);
        const Vec3 to = air ? Intercept(me, a.ball, v, drag)
                            : Intercept(me, Vec3{a.ball.x, 0.0f, a.ball.z}, Vec3{v.x, 0.0f, v.z}, 0.0f);
        const float d = Dist2(me, to);
        if (std::getenv("SEEING_DEBUG") && frame % 3 == 0)
            std::fprintf(stderr, "FIELD frame %d k=%d me=(%.0f,%.0f) ball=(%.0f,%.1f,%.0f) v=(%.0f,%.0f,%.0f) to=(%.0f,%.0f) d=%.0f ctl=%d kind=%d cam=%.2f\n", frame, k,
                         me.x, me.z, a.ball.x, a.ball.y, a.ball.z, v.x, v.y, v.z, to.x, to.z, d, t.slots[k].fielder.controlled, t.coach.kind[k], g_mainCamera.GetHeading());
        // In the air: near where it comes down he lets go of the stick, and the fielder
        // settles under it by himself.
        if (d > (air ? 6.0f : 1.5f)) {
            Stick(sticks, to.x - me.x, to.z - me.z);
            if (frame >= s.burstAt) {  // R2: a burst of speed, again once it has cooled down
                PressAdd(s, frame, 2, kR2);
                s.burstAt = frame + static_cast<int>(1.6f / kFrame);
            }
            if (s.tally.chases == 0 || s.thrownFor != s.playId) s.tally.chases += s.lastInHit ? 0 : 1;
        }
        // A grounder coming into an infielder's glove with nobody on base has one throw, to
        // first: he holds Circle (which asks nothing of a fielder without the ball) as it
        // arrives, so the throw goes as soon as the fielder has it, as a person readies it.
        bool nobodyOn = true;
        CTeam* offense = g_playBall.OffenseGet();
        for (int r = 0; r < CTeam::kSlots; ++r)
            if (offense->slots[r].role == ROLE_RUNNER && offense->slots[r].runner.basePathIndex >= 1) nobodyOn = false;
        if (!air && k >= 3 && k <= 5 && nobodyOn && s.readyFor != s.playId && Dist2(me, a.ball) < 10.0f) {
            PressAdd(s, frame, 45, kCircle);
            s.readyFor = s.playId;
        }
        return;
    }
    // Still holding it long after the play: he gives it back to the pitcher (R1: an
    // infielder throws to the pitcher, an outfielder to his relay man).
    if (a.holderSide == side && a.holderSlot > 0 && t.slots[a.holderSlot].fielder.controlled) {
        if (s.holdSince < 0) s.holdSince = frame;
        if (frame - s.holdSince > static_cast<int>(3.0f / kFrame) && s.pressCount == 0) {
            PressAdd(s, frame, 6, kR1);
            s.holdSince = frame;
        }
    } else {
        s.holdSince = -1;
    }
    // The ball in his hand: throw where the play needs it.
    // Once he has thrown he waits for the play; only two of their runners left on one base
    // have him try again if the ball stays in his hand a second and a half.
    const bool again = s.thrownFor == s.playId && frame - s.thrownAt > static_cast<int>(1.5f / kFrame);
    if (a.holderSide == side && a.holderSlot >= 0 && (s.thrownFor != s.playId || again) &&
        t.slots[a.holderSlot].fielder.controlled) {
        CTeam* offense = g_playBall.OffenseGet();
        int lead = -1;
        float leadGap = 0.0f;
        for (int r = 0; r < CTeam::kSlots; ++r) {
            CBPlayer& p = offense->slots[r];
            if (p.role != ROLE_RUNNER) continue;
            const int path = p.runner.basePathIndex;
            if (path < 0 || path > 6 || (path & 1)) continue;  // standing on a base, or scored
            const int base = path / 2 + 1;
            const Vec3& bp = g_playBall.BaseTargetGet(base == 4 ? 0 : base, 0);
            const float gap = Dist2(a.pos[offense->side][r], bp);
            if (path > lead) {
                lead = path;
                leadGap = gap;
            }
        }
        // Two of their runners on one base while nobody runs: the one who should have moved
        // on is out once the ball is brought to that base. He throws it there, or carries it
        // himself when he is nearer the base than anyone else of his side.
        int onBase[4];
        RunnersPerBase(*offense, onBase);
        int crowdedBase = 0;
        for (int b = 3; b >= 1; --b)
            if (onBase[b] > 1) crowdedBase = b;
        const int holder = a.holderSlot;
        if (lead < 0 && crowdedBase) {
            const Vec3& cb = g_playBall.BaseTargetGet(crowdedBase, 0);
            const Vec3 me = a.pos[side][holder];
            bool nearest = true;
            for (int f = 0; f < 9; ++f)
                if (f != holder && t.slots[f].body && Dist2(a.pos[side][f], cb) < Dist2(me, cb)) nearest = false;
            if (nearest || Dist2(me, cb) < 25.0f) {
                if (Dist2(me, cb) > 1.0f) Stick(sticks, cb.x - me.x, cb.z - me.z);
                return;
            }
        }
        uint16_t button = 0;
        if (lead == 6 && leadGap > 35.0f) button = kCross;
        else if (lead == 4 && leadGap > 25.0f) button = kSquare;
        else if (lead == 2 && leadGap > 25.0f) button = kTriangle;
        else if (lead == 0 && leadGap > 10.0f) button = holder >= 6 ? kTriangle : kCircle;
        else if (lead >= 0) button = lead == 6 ? kCross : lead == 4 ? kSquare : kTriangle;
        else if (crowdedBase) button = crowdedBase == 3 ? kSquare : crowdedBase == 2 ? kTriangle : kCircle;
        else button = holder >= 6 ? kR1 : 0;
        if (std::getenv("SEEING_DEBUG"))
            std::fprintf(stderr, "THROW frame %d holder %d lead %d gap %.0f button %04x\n", frame, holder, lead, leadGap, button);
        if (button == 0 || (s.thrownFor == s.playId && !(lead < 0 && crowdedBase))) return;
        s.thrownFor = s.playId;
        s.thrownAt = frame;
        PressAdd(s, frame, 8, button);
        s.tally.throws++;
        s.delay = DelayDraw();
    }
}

void Play(int frame) {
    if (std::getenv("SEEING_DEBUG") && g_director.state == 12 && frame % 150 == 0) {
        std::fprintf(stderr, "STALL? frame %d holder side %d slot %d home.hold %d away.hold %d outs %d judging %d decided %d dead %d throwPlay %d\n", frame,
                     g_playBall.DefenseGet()->side, g_playBall.DefenseGet()->holderSlot, g_playBall.homeTeam.holderSlot, g_playBall.awayTeam.holderSlot,
                     g_playBall.scorer.outs, g_playBall.scorer.JudgingBool(), g_playBall.scorer.playDecided, g_playBall.scorer.ballDead, g_playBall.scorer.throwPlay);
        CTeam* o = g_playBall.OffenseGet();
        for (int k = 0; k < CTeam::kSlots; ++k) if (o->slots[k].role == ROLE_RUNNER)
            std::fprintf(stderr, "   runner %d path %d onBase %d runState %d\n", k, o->slots[k].runner.basePathIndex, o->slots[k].runner.onBase, o->slots[k].runner.runState);
        CTeam* d = g_playBall.DefenseGet();
        for (int k = 0; k < CTeam::kSlots; ++k) if (d->slots[k].fielder.controlled) std::fprintf(stderr, "   controlled fielder %d\n", k);
    }
    // KORVO_SEEING_AUTOFIELD=1: the person has set AUTO FIELDING (game setting 17) in the
    // options, so the computer runs his fielders; for the benchmark's comparison.
    if (frame == 0 && std::getenv("KORVO_SEEING_AUTOFIELD")) SetGameSetting(LowMem_Settings(), 17, 1);
    if (Game_FrameTime > 0.001f && Game_FrameTime < 0.2f) kFrame = Game_FrameTime;
    if (!g_warmHeard) {
        // He follows the bullpen from the game's pitches and outs and its warm-ups.
        EventMan::Subscribe(EVENT_PITCH_THROWN, WarmupTick, 0, 2);
        EventMan::Subscribe(EVENT_OUT, WarmupTick, 0, 2);
        EventMan::Subscribe(kEventWarmupStart, WarmupStarted, 0, 2);
        g_warmHeard = true;
    }
    Look(frame);
    if (std::getenv("SEEING_DEBUG") && g_ballManager.flags & STATE_IN_PITCH) {
        const Vec3 b = g_ballManager.BallPosition();
        if (b.z > 0.0f && b.z < 70.0f) std::fprintf(stderr, "SEE frame %d ball (%.2f,%.2f,%.2f) held %04x dir %d cur %.2f %.2f\n", frame, b.x, b.y, b.z, Pad::Record(0) ? Pad::Record(0)->buttons : 0, g_director.state, g_ballManager.batTiming.cursorPos.x, g_ballManager.batTiming.cursorPos.y);
    }
    const CScorer& sc = g_playBall.scorer;
    for (int side = 0; side < 2; ++side) {
        Side& s = g_sides[side];
        CTeam& t = Team(side);
        if (t.computer) {
            s.playing = 0;
            continue;
        }
        s.playing = 1;
        s.pad = t.controller == 0 ? 0 : 4;
        if (sc.gameOver) {
            // The game is over: he puts the controller down; the report leaves by itself.
            if (s.releasedAt < 0) s.releasedAt = frame + 90;
            if (frame >= s.releasedAt) {
                plat::PadHostRelease(s.pad);
                continue;
            }
        }
        const Seen& a = Saw(frame, s.delay);
        if (a.inHit && !s.lastInHit) s.playId++;
        s.lastInHit = a.inHit;
        uint16_t held = 0;
        uint8_t sticks[4] = {128, 128, 128, 128};
        if (!sc.gameOver) {
            if (BullpenStep(s, frame, side)) {
                // at the bullpen
            } else if (t.fielding) {
                PitcherStep(s, frame, side, &held);
                FielderStep(s, frame, side, sticks);
            } else {
                BatterStep(s, frame, side, &held);
                RunnerStep(s, frame, side, &held);
            }
        }
        held |= PressesHeld(s, frame);
        plat::PadHostHold(s.pad, held, sticks);
    }
}

}  // namespace

void Install(uint32_t seed) {
    g_rng.s ^= static_cast<uint64_t>(seed) * 0x2545F4914F6CDD1Dull + 1;
    for (int i = 0; i < 8; ++i) g_rng.Next();
    for (Side& s : g_sides) s.delay = DelayDraw();
    plat::PadHostPlayerSet(&Play);
}

const Tally& TallyGet(int side) { return g_sides[side == 1 ? 1 : 0].tally; }

}  // namespace seeing
