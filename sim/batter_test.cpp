#include "sim/batter.h"

#include "core/pad.h"
#include "core/random_lcg.h"
#include "director/director.h"
#include "sim/pitch_choice.h"
#include "scene/ball_object.h"
#include "sim/match_test_fixture.h"

namespace {

using match_test::MatchTest;
using match_test::PlayerOf;

class BatterTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        g_director.pitchHistory = PitchHistory{};  // no pitches of an earlier at-bat
        Pad::Reset(Pad::Record(0));
    }
    // The batting team's next batter steps in; his record's height and bats are set first.
    CBatter* Up(int height = 72, int bats = 0) {
        for (int slot = 0; slot < 10; ++slot) {
            PlayerRecord* p = LowMem_Player(PlayerOf(Offense()->side, slot));
            p->AttrSet(40, height);
            p->AttrSet(PlayerRecord::kBats, bats);
        }
        Offense()->BatterUp();
        CBatter* b = Offense()->CurrentBatterGet();
        b->body->batterTask.action.state = 33;  // the task stands ready to swing
        return b;
    }
    CScorer& Scorer() { return g_playBall.scorer; }
};

TEST_F(BatterTest, StanceFollowsHeightAndBattingSide) {
    struct Case {
        int height, bats;
        float zoneLow, zoneHigh;
        int plusX;
    } cases[] = {
        // Roster bats 1 is the set-up's batting side 0, who stands at positive x.
        {72, 1, 1.5f, 3.5f, 1},  // six feet
        {78, 1, 1.5f, 4.0f, 1},  // six foot six: centre 2.75, height 2.5
        {72, 0, 1.5f, 3.5f, 0},
    };
    for (const Case& c : cases) {
        CBatter* b = Up(c.height, c.bats);
        const BallTrack& zone = g_ballManager.strikeZone;
        EXPECT_FLOAT_EQ(zone.lower.y, c.zoneLow) << c.height;
        EXPECT_FLOAT_EQ(zone.upper.y, c.zoneHigh) << c.height;
        EXPECT_FLOAT_EQ(zone.centre.z, 63.0f);
        EXPECT_EQ(b->insideOnPlusX, c.plusX);
        ASSERT_EQ(g_ballManager.bodyWindowCount, 3);
        const float sign = c.plusX ? 1.0f : -1.0f;
        EXPECT_FLOAT_EQ(g_ballManager.bodyWindows[0].centre.x, 2.8f * sign);
        EXPECT_FLOAT_EQ(g_ballManager.bodyWindows[1].centre.x, 3.2f * sign);
        EXPECT_FLOAT_EQ(g_ballManager.insideWindow.centre.x, 2.2f * sign);
        // The bat's plane starts on his side of the plate: its first corner lies at his x.
        EXPECT_EQ(g_ballManager.batContact.side, c.plusX);
        EXPECT_EQ(g_ballManager.batContact.quad[0].x > g_ballManager.batContact.quad[1].x, c.plusX == 1);
        EXPECT_EQ(b->inBox, 1);
        EXPECT_EQ(g_ballManager.callbackUser, reinterpret_cast<int64_t>(b));
        EXPECT_EQ(b->body->batterTask.codes[9], 209);
        EXPECT_EQ(b->body->role, 4);
        b->slot->BatterLeave();
        EXPECT_EQ(g_ballManager.callback, nullptr);
    }
}

// The computer pitcher asks about the batter through its match view: the side he bats from
// (where a walk pitch goes wide) and whether he already had his one pitchout, which a new
// batter has not.
TEST_F(BatterTest, ThePitchersViewSeesTheBattersSideAndHisPitchout) {
    PitchMatchView view;
    for (int bats : {0, 1}) {
        CBatter* b = Up(72, bats);
        EXPECT_EQ(view.BatterSideFlagGet(), b->body->setup.battingSide == 0 ? 1 : 0) << bats;
        // A walk pitch goes wide across the plate from the batter, never at his body.
        const float wideX = view.BatterSideFlagGet() ? -3.0f : 3.0f;
        EXPECT_LT(wideX * g_ballManager.insideWindow.centre.x, 0.0f) << bats;
        EXPECT_LT(wideX * g_ballManager.bodyWindows[0].centre.x, 0.0f) << bats;
        EXPECT_EQ(view.BatterPitchoutGet(), 0);
        view.BatterPitchoutSet(1);
        EXPECT_EQ(b->pitchout, 1);
        EXPECT_EQ(view.BatterPitchoutGet(), 1);
        b->slot->BatterLeave();
    }
    EXPECT_EQ(Up()->pitchout, 0);  // the next batter's own
}

TEST_F(BatterTest, LeavingBatterKeepsTheNextBattersListener) {
    CBatter* b = Up();
    // Another slot's batter object leaves (a role change out of the batter role) while
    // this batter is up: the ball manager still reports to the batter in the box.
    CBatter& other = Offense()->slots[7].batter;
    other.Leave();
    EXPECT_EQ(g_ballManager.callbackUser, reinterpret_cast<int64_t>(b));
    EXPECT_EQ(g_ballManager.callback, &CBatter::FlagCallback);
}

TEST_F(BatterTest, TakenPitchIsJudgedFromTheCrossingMarks) {
    struct Case {
        const char* what;
        uint32_t mark;
        int batterAction;
        int swungBefore;
        int strikes, balls;
    } cases[] = {
        {"crossed inside the zone: called strike", STATE_STRIKE_ZONE_IN, 0, 0, 1, 0},
        {"crossed outside: ball", STATE_STRIKE_ZONE_PLANE, 0, 0, 0, 1},
        {"outside while squared to bunt: strike", STATE_STRIKE_ZONE_PLANE, 16, 0, 1, 0},
        {"after a swing nothing more is counted", STATE_STRIKE_ZONE_IN, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        CBatter* b = Up();
        b->swung = c.swungBefore;
        b->body->batterTask.action.state = c.batterAction;
        g_ballManager.flags = STATE_IN_PITCH | c.mark;
        CBatter::FlagCallback(g_ballManager.callbackUser);
        EXPECT_EQ(Scorer().strikes, c.strikes) << c.what;
        EXPECT_EQ(Scorer().balls, c.balls) << c.what;
        // One mark is judged once.
        CBatter::FlagCallback(g_ballManager.callbackUser);
        EXPECT_EQ(Scorer().strikes + Scorer().balls, c.strikes + c.balls) << c.what;
        g_ballManager.flags = 0;
        b->slot->BatterLeave();
    }
}

TEST_F(BatterTest, ThirdCalledStrikeEndsTheAtBat) {
    CBatter* b = Up();
    b->NewPitch();  // the pitcher readies the batter for the pitch
    b->decided = 1;
    Scorer().strikes = 2;
    g_ballManager.flags = STATE_IN_PITCH | STATE_STRIKE_ZONE_IN;
    CBatter::FlagCallback(g_ballManager.callbackUser);
    EXPECT_EQ(Scorer().strikes, 3);
    g_ballManager.flags = 0;
    // The ball comes back to the pitcher: the at-bat is over.
    Defense()->holderSlot = 0;
    b->Update(1.0f / 60.0f);
    EXPECT_EQ(b->SlotStateGet(), 204);
    EXPECT_EQ(b->atBatOver, 1);
    EXPECT_EQ(b->strikeoutBooked, 0);
    // The ball then passes the inside window: he is walking off and does not flinch (a
    // flinch would play him back into his stance, ready for a pitch nobody throws him).
    for (const uint32_t inside : {STATE_INSIDE_PITCH_HIGH, STATE_INSIDE_PITCH_LOW}) {
        g_ballManager.flags = inside;
        CBatter::FlagCallback(g_ballManager.callbackUser);
        EXPECT_EQ(b->SlotStateGet(), 204) << inside;
    }
    g_ballManager.flags = 0;
    // The catcher holds it: the strikeout is booked once.
    Defense()->holderSlot = 1;
    b->Update(1.0f / 60.0f);
    EXPECT_EQ(b->strikeoutBooked, 1);
}

TEST_F(BatterTest, HitBatterOnlyWithoutASwing) {
    for (int swung : {0, 1}) {
        CBatter* b = Up();
        b->swung = swung;
        g_ballManager.flags = STATE_IN_PITCH | STATE_HIT_BATTER;
        CBatter::FlagCallback(g_ballManager.callbackUser);
        EXPECT_EQ(Scorer().hitBatter, swung ? 0 : 1) << swung;
        EXPECT_EQ(b->SlotStateGet(), swung ? 0 : 206) << swung;
        Scorer().hitBatter = 0;
        g_ballManager.flags = 0;
        b->slot->BatterLeave();
    }
}

TEST_F(BatterTest, InsidePitchCodes) {
    CBatter* b = Up();
    g_ballManager.flags = STATE_IN_PITCH | STATE_INSIDE_PITCH_HIGH;
    CBatter::FlagCallback(g_ballManager.callbackUser);
    EXPECT_EQ(b->SlotStateGet(), 207);
    g_ballManager.flags = STATE_IN_PITCH | STATE_INSIDE_PITCH_LOW;
    CBatter::FlagCallback(g_ballManager.callbackUser);
    EXPECT_EQ(b->SlotStateGet(), 208);
}

TEST_F(BatterTest, PlayerSwingNeverStartsDuringAComputersPitchout) {
    CBatter* b = Up();
    b->computerControlled = 0;
    b->controller = 0;
    Pad::Record(0)->buttons = 0x40;
    g_ballManager.flags = STATE_IN_PITCH;
    CPitcher& pitcher = Defense()->slots[0].pitcher;
    for (int computer : {1, 0}) {
        pitcher.computerControlled = computer;
        for (int away : {1, 0}) {
            pitcher.pitch.pitchAway = away;
            // A person's wide pitch (L2 held) can be swung at: only the computer's walk
            // pitch and pitchout hold the swing back.
            EXPECT_EQ(b->SwingBool(), away && computer ? 0 : 1) << "away " << away << ", computer " << computer;
        }
    }
    pitcher.pitch.pitchAway = 0;
    // Not ready to swing: no swing whatever the button.
    b->body->batterTask.action.state = 32;
    EXPECT_EQ(b->SwingBool(), 0);
}

// A person holding Cross in his stride swings only at a pitch on its way. With the ball in
// the pitcher's hand, or thrown back to him by the catcher, there is nothing to swing at:
// a swing there counted a strike, and the third sent the batter off with nobody out (the
// out is booked only while the catcher holds the ball), the game waiting for a batter.
TEST_F(BatterTest, APlayersSwingNeedsAPitchOnItsWay) {
    struct Case {
        const char* what;
        uint32_t flags;
        int pitcherHolds;
        int swings;
    } cases[] = {
        {"the pitcher holds the ball", 0, 1, 0},
        {"the catcher's throw back to the pitcher", STATE_IN_THROW, 0, 0},
        {"the pitch on its way", STATE_IN_PITCH, 0, 1},
    };
    for (const Case& c : cases) {
        CBatter* b = Up();
        b->computerControlled = 0;
        b->controller = 0;
        Pad::Record(0)->buttons = 0x40;
        g_ballManager.flags = c.flags;
        Defense()->holderSlot = c.pitcherHolds ? 0 : -1;
        Scorer().strikes = 2;
        for (const int state : {33, 34}) {
            b->body->batterTask.action.state = state;
            EXPECT_EQ(b->SwingBool(), c.swings) << c.what << ", state " << state;
        }
        b->Update(1.0f / 60.0f);
        EXPECT_EQ(Scorer().strikes, 2 + c.swings) << c.what;
        EXPECT_EQ(b->SlotStateGet() == 202 || b->SlotStateGet() == 204, c.swings == 1) << c.what;
        if (!c.swings) {
            EXPECT_EQ(b->atBatOver, 0) << c.what;
            EXPECT_EQ(b->inBox, 1) << c.what;
        }
        Pad::Reset(Pad::Record(0));
        g_ballManager.flags = 0;
        Defense()->holderSlot = -1;
        Scorer().strikes = 0;
        Scorer().strikeout = 0;
        b->slot->BatterLeave();
    }
}

// Cross pressed by a person whose batter is not ready to swing hurries him on to his stance,
// but only between pitches. During a pitch a press used to end the action under way: a bunt
// that the ball met a moment later was ended as a miss, and the batter never left the box
// with the ball in play, the play open for good.
TEST_F(BatterTest, APlayersCrossHurriesTheBatterOnlyBetweenPitches) {
    struct Case {
        const char* what;
        int state;
        uint32_t flags;
        int pitcherHolds;
        int stateAfter;
    } cases[] = {
        {"settling, the pitcher holds the ball", 2, 0, 1, 4},  // on to the practice swings
        {"settling, the pitch on its way", 2, STATE_IN_PITCH, 0, 2},
        {"bunting, the pitch on its way", 17, STATE_IN_PITCH, 0, 17},
        {"squared to bunt, the pitch on its way", 15, STATE_IN_PITCH, 0, 15},
    };
    for (const Case& c : cases) {
        CBatter* b = Up();
        b->computerControlled = 0;
        b->controller = 0;
        CTaskBatter& task = b->body->batterTask;
        ASSERT_NE(task.pitcherLink, nullptr);
        Kinematics* pitcherBody = &Defense()->slots[0].body->skeleton;
        task.pitcherLink->skeleton = pitcherBody;  // the pitcher's action plays on his body
        task.action.state = c.state;
        g_ballManager.flags = c.flags;
        g_ballManager.holder = c.pitcherHolds ? pitcherBody : nullptr;
        Pad::Record(0)->pressed = Pad::Record(0)->buttons = 0x40;
        EXPECT_EQ(b->SwingBool(), 0) << c.what;
        EXPECT_EQ(task.action.state, c.stateAfter) << c.what;
        Pad::Reset(Pad::Record(0));
        g_ballManager.flags = 0;
        g_ballManager.holder = nullptr;
        b->slot->BatterLeave();
    }
    // The bunt that the ball meets after the press is a bunt hit, and the batter runs.
    CBatter* b = Up();
    b->computerControlled = 0;
    b->controller = 0;
    CTaskBatter& task = b->body->batterTask;
    task.pitcherLink->skeleton = &Defense()->slots[0].body->skeleton;
    task.action.state = 17;
    g_ballManager.flags = STATE_IN_PITCH;
    Pad::Record(0)->pressed = Pad::Record(0)->buttons = 0x40;
    b->Update(1.0f / 60.0f);
    Pad::Reset(Pad::Record(0));
    g_ballManager.flags = STATE_IN_HIT;
    task.Step();
    EXPECT_EQ(task.action.state, 19);
    task.ActionDone();
    b->Update(1.0f / 60.0f);
    EXPECT_EQ(b->atBatOver, 1);
    EXPECT_EQ(b->slot->requestState, REQUEST_CHANGE_DUE);
    EXPECT_EQ(b->slot->pendingRole, ROLE_RUNNER);
    g_ballManager.flags = 0;
}

TEST_F(BatterTest, ComputerNeverSwingsOutsideTheGrownZone) {
    CBatter* b = Up();
    const BallTrack& zone = g_ballManager.strikeZone;
    struct Case {
        const char* what;
        Vec3 plate;
        int forced;
        int minSwings, maxSwings;  // of 200 pitches
    } cases[] = {
        {"far outside", {zone.upper.x + 0.3f, zone.centre.y, 63.0f}, 0, 0, 0},
        {"far outside, forced", {zone.upper.x + 0.3f, zone.centre.y, 63.0f}, 1, 200, 200},
        {"at the edge (35 in 100)", {zone.upper.x + 0.1f, zone.centre.y, 63.0f}, 0, 40, 110},
        {"in the middle (80 in 100)", zone.centre, 0, 130, 190},
    };
    RandomLcg_State = 12345;
    for (const Case& c : cases) {
        g_ballManager.platePoint = c.plate;
        int swings = 0;
        for (int i = 0; i < 200; ++i) {
            b->PitchReset();
            b->forcedSwing = c.forced;
            b->SwingDecide();
            EXPECT_EQ(b->decided, 1);
            swings += b->willSwing;
        }
        EXPECT_GE(swings, c.minSwings) << c.what;
        EXPECT_LE(swings, c.maxSwings) << c.what;
    }
}

// The chance that a computer batter's swing is meant to connect, worked out by hand from
// the ratings: 20 + 5 (A0 - 40) / 60 + his split against the pitcher's arm (B6) + 60 +
// 5 (overall - 40) / 59 (+10 at 95 or more) + 5 in the zone, held to 0..100; then less
// 10 (D2 - 40) / 59 and 15 (pitcher overall - 40) / 59 (+10 at 95 or more), plus
// 55 - 55 stamina / 70 for a pitcher below 70 and the memory score, held to 0..100 again.
TEST_F(BatterTest, ComputerHitChanceFollowsTheRatingsOfBothMen) {
    struct Case {
        const char* what;
        int a0, b6, overall;           // the batter
        int throws, d2, pOverall;      // the pitcher
        float stamina;
        int band, memory;
        float expected;
    } cases[] = {
        {"even men, in the zone", 70, 60, 70, 0, 70, 70, 100.0f, 1, 0, 78.3305f},
        {"at the edge, other arm, tired ace, memory", 70, 60, 70, 1, 99, 99, 35.0f, 2, 10, 86.5424f},
        {"star batter held to 100", 99, 100, 99, 0, 40, 40, 100.0f, 1, 20, 100.0f},
        {"weak batter against an ace", 40, 0, 40, 0, 99, 99, 100.0f, 2, 0, 40.0f},
    };
    PlayerRecord* me = LowMem_Player(PlayerOf(Offense()->side, 2));
    PlayerRecord* them = LowMem_Player(PlayerOf(Defense()->side, 0));
    auto set = [](int (*add)(uint8_t*, int, int), PlayerRecord* p, int id, int value) {
        add(p->Ratings(), id, value - add(p->Ratings(), id, 0));
    };
    for (const Case& c : cases) {
        set(PlayerRecord::RatingGroupAAdd, me, 0, c.a0);
        set(PlayerRecord::RatingGroupBAdd, me, 6, c.b6);
        me->b[PlayerRecord::kOverall] = static_cast<uint8_t>(c.overall);
        them->AttrSet(PlayerRecord::kThrows, c.throws);
        set(PlayerRecord::RatingGroupDAdd, them, 2, c.d2);
        them->b[PlayerRecord::kOverall] = static_cast<uint8_t>(c.pOverall);
        EXPECT_NEAR(CBatter::HitChance(me, them, c.stamina, c.band, c.memory), c.expected, 0.001f) << c.what;
    }
}

// The director's log of the at-bat is what the computer batter remembers: each earlier
// pitch of the same kind that crossed near this one's plate point adds 10, and a pitch of
// the kind just seen is swung at more often.
TEST_F(BatterTest, ComputerBatterRemembersTheAtBatsPitches) {
    CBatter* b = Up();
    ASSERT_TRUE(b->computerControlled);
    CPitcher* pitcher = Defense()->slots[0].PitcherGet();
    ASSERT_NE(pitcher, nullptr);
    PitchHistory& log = g_director.pitchHistory;
    log.AtBatStart(Offense()->side, 0, b->batterPlayer);
    const Vec3 centre = g_ballManager.strikeZone.centre;
    const Vec3 high{centre.x, centre.y + 0.5f, centre.z};
    struct Pitch {
        const char* what;
        int slot;
        Vec3 plate;
        int memory;  // the score the batter decides with
    } atBat[] = {
        {"first pitch: nothing to remember", 1, centre, 0},
        {"the same pitch again", 1, centre, 10},
        {"another kind at the same spot", 2, centre, 0},
        {"the first kind a third time", 1, centre, 20},
        {"the first kind half a foot higher", 1, high, 0},
        {"the first kind back in the middle", 1, centre, 30},
    };
    RandomLcg_State = 777;
    for (const Pitch& p : atBat) {
        pitcher->pitch.pitchSlot = p.slot;
        log.PitchSelected(p.slot);
        g_ballManager.platePoint = p.plate;
        b->PitchReset();
        b->SwingDecide();
        EXPECT_EQ(b->memoryScore, p.memory) << p.what;
        log.PitchResult(p.plate);
    }
    // A new batter at the place remembers nothing of the one before.
    log.AtBatStart(Offense()->side, 0, b->batterPlayer + 1);
    b->PitchReset();
    b->SwingDecide();
    EXPECT_EQ(b->memoryScore, 0);

    // The kind last seen, in the middle, is swung at 85 times in 100 rather than 80 (and 95
    // with something remembered): over many pitches the two rates part.
    auto swings = [&](int lastSlot) {
        int n = 0;
        for (int i = 0; i < 2000; ++i) {
            log.AtBatStart(Offense()->side, 1, 500 + i);
            log.PitchSelected(lastSlot);
            log.PitchResult(Vec3{centre.x + 1.0f, centre.y, centre.z});
            pitcher->pitch.pitchSlot = 1;
            b->PitchReset();
            b->SwingDecide();
            n += b->willSwing;
        }
        return n;
    };
    RandomLcg_State = 99;
    const int afterOther = swings(2), afterSame = swings(1);
    EXPECT_NEAR(afterOther, 1600, 80);
    EXPECT_NEAR(afterSame, 1700, 80);
}

// A scripted at-bat of forced swings at the zone's centre: whenever the "will hit" roll
// fails, the hit model finds no aim and makes no contact, even right after a pitch he hit,
// whose aim must not carry over.
TEST_F(BatterTest, ComputerSwingMeantToMissMakesNoContact) {
    CBatter* b = Up();
    ASSERT_TRUE(b->computerControlled);
    BatTiming& bt = g_ballManager.batTiming;
    bt.manager = &g_ballManager;
    bt.BattingTeamSet(Offense()->side);
    const Vec3 centre = g_ballManager.strikeZone.centre;
    g_ballManager.platePoint = centre;
    // A fresh pitcher against an ordinary batter: the "will hit" roll both hits and fails.
    CPitcher* pitcher = Defense()->slots[0].PitcherGet();
    ASSERT_NE(pitcher, nullptr);
    pitcher->pitch.stamina = 100.0f;
    RandomLcg_State = 4242;
    int hits = 0, misses = 0, missesAfterAim = 0;
    uint16_t lastBits = 0;
    for (int pitch = 0; pitch < 200; ++pitch) {
        b->NewPitch();
        b->forcedSwing = 1;
        b->SwingDecide();
        ASSERT_EQ(b->willSwing, 1);
        float h = 0.0f, v = 0.0f, speed = 0.0f;
        const int contact = bt.HitModel(0, 0.5f, centre, &h, &v, &speed);
        uint16_t bits = 0;
        const int chosen = BatTiming::View()->BatterAimGet(0, &bits);
        if (b->willHit) {
            ++hits;
            EXPECT_EQ(contact, 1) << "pitch " << pitch;
            EXPECT_EQ(chosen, 1);
            lastBits = bits;
        } else {
            ++misses;
            EXPECT_EQ(contact, 0) << "pitch " << pitch;
            EXPECT_EQ(chosen, 0);
            if (lastBits) ++missesAfterAim;
            lastBits = 0;
        }
    }
    EXPECT_GT(hits, 20);
    EXPECT_GT(misses, 20);
    EXPECT_GT(missesAfterAim, 5);  // the at-bat held misses right after an aimed hit
}

TEST_F(BatterTest, ComputerSwingsWhenThePitchIsWithinItsLead) {
    CBatter* b = Up();
    g_ballManager.platePoint = g_ballManager.strikeZone.centre;
    b->forcedSwing = 1;
    g_ballManager.speed = 90.0f;  // 132 ft/s
    b->SwingDecide();
    const float lead = b->swingLead;
    EXPECT_NEAR(lead, 0.18f, 0.1f);
    static BallObject ball;
    g_ballManager.ball = &ball;
    auto at = [](float secondsOut) {
        Matrix4 m;
        Matrix4Identity(&m);
        m.m[13] = 3.0f;
        m.m[14] = 63.6396f - secondsOut * 90.0f * 1.4666667f;
        ball.SetMatrix(&m);
    };
    g_ballManager.flags = STATE_IN_PITCH;
    at(0.5f);
    EXPECT_EQ(b->SwingBool(), 0);
    at(lead - 0.01f);
    EXPECT_EQ(b->SwingBool(), 1);
    // The batting cursor shows where he aims the swing.
    EXPECT_FLOAT_EQ(g_ballManager.batTiming.cursorPos.y, b->target.y);
    // The same ball thrown back to the pitcher by the catcher is no pitch: a swing at it
    // would count a strike (a third one ended an at-bat with nobody out).
    g_ballManager.flags = STATE_IN_THROW;
    EXPECT_EQ(b->SwingBool(), 0);
    g_ballManager.flags = 0;
    g_ballManager.ball = nullptr;
}

TEST_F(BatterTest, SacrificeBuntDecision) {
    struct Case {
        const char* what;
        int inning, strikes, outs;
        int runnerIndex;  // the one runner's place on the base path (-1: bases empty)
        int lead;         // the fielding side's runs minus the batting side's
        int maxThreshold;  // the threshold lies in [0, maxThreshold]
        uint16_t aim;
    } cases[] = {
        {"two strikes: never", 8, 2, 0, 1, 0, 100, 0},
        {"before the seventh: never", 6, 0, 0, 1, 0, 100, 0},
        {"squeeze", 7, 0, 1, 5, 1, 14, CBatter::kAimSideA},
        {"runner on second", 7, 1, 0, 3, 2, 9, CBatter::kAimSideB},
        {"runner on first", 8, 0, 0, 1, 0, 9, CBatter::kAimSideA},
        {"runner leading off first", 8, 0, 0, 2, 0, 9, CBatter::kAimSideA},
        {"runner on first, ninth, tied: sure bunt", 9, 0, 0, 1, 0, 0, CBatter::kAimSideA},
        {"three runs behind", 8, 0, 0, 1, 3, 100, 0},
        {"batting side ahead", 8, 0, 0, 1, -1, 100, 0},
        {"bases empty", 9, 0, 0, -1, 0, 100, 0},
        {"one out, runner on first: no sacrifice", 8, 0, 1, 1, 0, 100, 0},
        {"two outs, runner on third: no squeeze", 8, 0, 2, 5, 0, 100, 0},
        {"runner on third, two behind: no squeeze", 8, 0, 0, 5, 2, 100, 0},
    };
    for (const Case& c : cases) {
        MatchTest::SetUp();
        CBatter* b = Up();
        Scorer().halfInning = (c.inning - 1) * 2 + 1;  // bottom half: the home team bats
        b = Up();
        Scorer().strikes = c.strikes;
        Scorer().outs = c.outs;
        const bool awayFields = g_playBall.awayTeam.fielding != 0;
        (awayFields ? Scorer().awayRuns : Scorer().homeRuns) = c.lead > 0 ? c.lead : 0;
        (awayFields ? Scorer().homeRuns : Scorer().awayRuns) = c.lead < 0 ? -c.lead : 0;
        if (c.runnerIndex >= 0) {
            match_test::RunnerPut(Offense(), 3, c.runnerIndex);
        }
        g_gameFlowMan.batterWord = 0;
        g_director.state = 7;
        b->buntDecided = 0;
        b->buntAimBits = 0;
        EXPECT_EQ(b->BuntBool(), 0) << c.what;
        EXPECT_EQ(b->buntDecided, 1) << c.what;
        EXPECT_GE(b->buntThreshold, 0) << c.what;
        EXPECT_LE(b->buntThreshold, c.maxThreshold) << c.what;
        if (c.maxThreshold == 100) {
            EXPECT_EQ(b->buntThreshold, 100) << c.what;
        }
        EXPECT_EQ(b->buntAimBits, c.aim) << c.what;
        g_director.state = 8;
        EXPECT_EQ(b->BuntBool(), b->buntThreshold <= 4 ? 1 : 0) << c.what;
        g_director.state = 0;
    }
}

// The sacrifice bunt is for the top and the bottom of the batting order: the game flow
// hands the batter his place in the order when he comes up, whoever holds that place. Ninth
// inning, tied, nobody out, a runner on first: an armed batter squares to bunt for sure.
TEST_F(BatterTest, TheBuntIsArmedByThePlaceInTheBattingOrderNotThePlayer) {
    struct Case {
        int position;  // batting-order place of the batter who comes up
        int player;    // the player id in that place
        int pinch;     // a pinch hitter put in that place after he came up (-1: none)
        int arms;
    } cases[] = {
        {0, 120, -1, 1}, {1, 121, -1, 1}, {7, 2, -1, 1},  {8, 3, -1, 1},  {8, 130, 5, 1},
        {2, 0, -1, 0},   {3, 1, -1, 0},   {5, 7, -1, 0},  {6, 8, -1, 0},  {4, 104, -1, 0},
        {2, 7, 3, 0},
    };
    for (const Case& c : cases) {
        MatchTest::SetUp();
        Scorer().halfInning = 17;  // bottom of the ninth: the home team bats
        Roster& roster = LowMem_GameTeam(Offense()->side)->roster;
        roster.Clear();
        for (int slot = 0; slot < 10; ++slot) {
            roster.Insert(0, slot == c.position ? c.player : match_test::PlayerOf(1, slot), slot);
            roster.LineupSlotOfPositionSet(slot, slot);
        }
        if (c.pinch >= 0) roster.Insert(1, c.pinch, 0);
        Offense()->nextBattingOrderPosition = c.position;
        ASSERT_EQ(g_gameFlowMan.PitchSetup(1), 1);
        CBatter* b = Offense()->CurrentBatterGet();
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->batterPlayer, c.player) << c.position;
        if (c.pinch >= 0) {
            roster.SwapIndices(c.position, Roster::kFirstPlace[1]);
            Offense()->BatterIdUpdate();
            ASSERT_EQ(Offense()->batterPlayerId, c.pinch);
        }
        b->body->batterTask.action.state = 33;
        match_test::RunnerPut(Offense(), c.position == 4 ? 5 : 4, 1);
        g_director.state = 7;
        EXPECT_EQ(b->BuntBool(), 0);
        g_director.state = 8;
        EXPECT_EQ(b->BuntBool(), c.arms) << "place " << c.position << ", player " << c.player;
        // The pitch starts after the decision: he stays squared while the ball comes.
        b->NewPitch();
        g_director.state = 9;
        EXPECT_EQ(b->BuntBool(), c.arms) << "place " << c.position << ", player " << c.player;
        // The ball is caught: the next pitch is decided again, with the count as it then
        // stands (two strikes: no bunt).
        g_director.state = 11;
        b->BuntBool();
        Scorer().strikes = 2;
        g_director.state = 7;
        b->BuntBool();
        g_director.state = 9;
        EXPECT_EQ(b->BuntBool(), 0) << "place " << c.position << ", player " << c.player;
        g_director.state = 0;
    }
}

TEST_F(BatterTest, FinishedActionHandsTheBatterToTheRunnerRole) {
    CBatter* b = Up();
    b->computerControlled = 1;
    b->decided = 1;  // no swing on this frame
    b->body->batterTask.doneFlag = 1;  // the hit follow (28) has played
    b->Update(1.0f / 60.0f);
    EXPECT_EQ(b->slot->requestState, REQUEST_CHANGE_DUE);
    EXPECT_EQ(b->slot->pendingRole, ROLE_RUNNER);
}

TEST_F(BatterTest, OutOfTheWayForAPlayAtThePlate) {
    CBatter* b = Up();
    b->decided = 1;
    CBPlayer& catcher = Defense()->slots[1];
    catcher.body->skeleton.skel.bones[0].m[12] = 1.0f;
    catcher.body->skeleton.skel.bones[0].m[14] = 63.6396f + 1.5f;  // 1.8 ft from the plate
    g_ballManager.holder = &catcher.body->skeleton;
    Defense()->holderSlot = 1;
    CBaserunner* r = match_test::RunnerPut(Offense(), 5, 6);
    Scorer().runnersAtPitch[3] = 5;  // he started on third
    r->body->runnerTask.actionNumber = 12;
    b->Update(1.0f / 60.0f);
    EXPECT_EQ(b->outOfTheWay, 1);
    EXPECT_FLOAT_EQ(b->body->batterTask.fadeTimer, 1000.0f);  // hidden at once
    // While the runner comes home or the catcher holds the ball, the batter stays hidden.
    r->body->runnerTask.actionNumber = 0;
    b->Update(1.0f / 60.0f);
    EXPECT_EQ(b->outOfTheWay, 1);
    // Play over at the plate: he fades back in over 2 seconds.
    Defense()->holderSlot = -1;
    g_ballManager.holder = nullptr;
    b->Update(1.0f / 60.0f);
    EXPECT_EQ(b->outOfTheWay, 0);
    EXPECT_FLOAT_EQ(b->body->batterTask.fadeTimer, 2.0f);
}

TEST_F(BatterTest, BattedBallPutsTheBatterInPlay) {
    CBatter* b = Up();
    b->decided = 1;
    g_ballManager.flags = STATE_IN_HIT;
    b->Update(1.0f / 60.0f);
    EXPECT_EQ(b->SlotStateGet(), 201);
    EXPECT_EQ(b->moveState, 207);
    EXPECT_EQ(b->atBatOver, 1);
    EXPECT_EQ(b->forcedStrike, 1);
}

// A foul: the dead ball is over and the same batter is back in the box; the next pitch
// finds him at bat, not still in play.
TEST_F(BatterTest, BackInTheBoxAfterAFoulTheBatterIsNoLongerInPlay) {
    CBatter* b = Up();
    b->decided = 1;
    g_ballManager.flags = STATE_IN_HIT;
    b->Update(1.0f / 60.0f);
    ASSERT_EQ(b->moveState, 207);
    g_ballManager.flags = STATE_BALL_HELD;
    b->BatterResume();
    b->body->batterTask.action.state = 33;
    b->body->role = 4;
    b->Update(1.0f / 60.0f);
    EXPECT_EQ(b->atBatOver, 0);
    EXPECT_EQ(b->forcedStrike, 0);
    EXPECT_NE(b->SlotStateGet(), 201);
}

}  // namespace
