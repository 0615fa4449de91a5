// A whole at-bat from the first pitch to its end with the battery's real bodies on the
// sample animation set: the computer pitcher chooses, comes set and delivers, releasing
// the ball at his delivery's release tag; the ball manager flies the pitch; the catcher
// receives and catches it and throws it back to the pitcher; the batter walks in, takes
// his stance and takes every pitch; the scorer counts. Only where each pitch goes (the
// plan) and a batted ball's launch are scripted. In the person's at-bats a controller
// plays the batter or the pitcher from a KORVO_PADS script.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/event_man.h"
#include "core/game_events.h"
#include "core/pad.h"
#include "core/player_stats.h"
#include "core/random_lcg.h"
#include "director/director.h"
#include "motion/motion_test_fixture.h"
#include "platform/pad.h"
#include "platform/rand.h"
#include "sim/batter.h"
#include "sim/catcher.h"
#include "sim/field_spots.h"
#include "sim/pitcher.h"

namespace {

using motiontest::kDt;

class AtBatTest : public motiontest::MotionTest {
protected:
    void SetUp() override {
        MotionTest::SetUp();
        g_director.pitchHistory = PitchHistory{};  // no pitches of an earlier at-bat
        Pad::Reset(Pad::Record(0));
        Pad::Reset(Pad::Record(1));
        RandomLcg_State = 7;

        CTeam* d = Defense();
        for (int n = 0; n < 4; ++n) {
            LowMem_Player(match_test::PlayerOf(d->side, 0))->PitchSet(n, 0, 90, 50);  // fast balls
        }
        d->slots[1].role = ROLE_CATCHER;
        d->slots[1].requestState = REQUEST_SETTLED;
        d->slots[1].FielderGet()->Clear();  // left for the catcher role, as the role change does
        c = &d->slots[1].catcher;
        CPlayerMotion::AssignTask(c->body, BODY_CATCHER, nullptr, 1);
        c->RoleStart(d->side);
        d->slots[0].role = ROLE_PITCHER;
        p = &d->slots[0].pitcher;
        p->PitchPrepare(d->side, 0);  // the pitcher's task starts with the ball in his glove
        p->computerControlled = 1;
        HolderTrack();

        for (int slot = 0; slot < 10; ++slot) {
            LowMem_Player(match_test::PlayerOf(Offense()->side, slot))->AttrSet(40, 72);  // six feet
        }
        BatterUp();
    }

    // The next batter steps up.
    void BatterUp() {
        Offense()->BatterUp();
        b = Offense()->CurrentBatterGet();
        ASSERT_NE(b, nullptr);
        b->computerControlled = 0;  // a person who never presses a button: he takes every pitch
        b->controller = 1;
        KeepBatteryOnField();
    }

    // The fielding manager's re-alignment (at a new batter and after a ball) sends every
    // fielding slot back to its spot, hidden while it waits, the battery's too; these
    // tests keep the battery on the field, as the game does between pitches.
    void KeepBatteryOnField() {
        for (CHuman* h : {static_cast<CHuman*>(p), static_cast<CHuman*>(c)}) {
            if (h->moveState == 3) {
                h->moveState = 1;
                h->pendingTarget = nullptr;
            }
            h->hideWhileWaiting = 0;
            if (h->body->parked) {
                CPlayerMotion::Show(h->body);
            }
        }
    }

    // Counts the pitches that end in a hand; without the whole match stepping, also keeps
    // who holds the ball as the fielding team would: 0 the pitcher, 1 the catcher.
    void HolderTrack() {
        const Kinematics* h = g_ballManager.holder;
        int slot = -1;
        if (h == &p->body->skeleton) {
            slot = 0;
        } else if (h == &c->body->skeleton) {
            slot = 1;
        }
        if (h != nullptr && pitchInFlight) {
            pitchIndex += 1;  // the pitch is over: caught, or the dead ball handed back
            pitchInFlight = false;
            aimed = false;
        }
        if (!wholeMatch) {
            Defense()->holderSlot = slot;
        }
    }

    // Where the pitch goes is the plan's: chosen when the pitcher comes set.
    void PitchAim() {
        if (p->stateCode == 500 && !aimed && plan[pitchIndex] != 0) {
            const BallTrack& zone = g_ballManager.strikeZone;
            const bool strike = plan[pitchIndex] != 'B';
            p->pitch.AimSet(strike ? zone.centre : Vec3{0.0f, zone.upper.y + 2.5f, zone.centre.z}, 1.0f);
            aimed = true;
        }
    }

    // The animation and the ball after the people, then the next frame may begin.
    void AfterBodies() {
        PlayerManager::Update(kDt);
        PlayerBodiesReset();
        world.Update(kDt);
        g_ballManager.Update(kDt);
        if ((g_ballManager.flags & STATE_IN_PITCH) && g_ballManager.holder == nullptr) {
            pitchInFlight = true;
        }
        HolderTrack();
        KeepBatteryOnField();
    }

    // The controllers play from this KORVO_PADS script (platform/pad.h) from the next frame
    // on: the script's frame 0 is the next frame, whose first step polls the pads, as the
    // game's frame loop does.
    void Pads(const std::string& script) {
        plat::PadHostReset();
        plat::PadHostLoadScript(script, "test");
        ASSERT_EQ(Pad::OpenAll(), 1);
        padsScripted = true;
    }
    void TearDown() override {
        if (padsScripted) {
            Pad::CloseAll();
            plat::PadHostReset();
        }
        MotionTest::TearDown();
    }

    // A side played by a person with the controller of this record (the overlay's
    // controller set-up does the same); the batting cursor follows the batting side.
    static void PersonPlays(CTeam* team, int controller) {
        team->ControlSet(0, controller);
        g_ballManager.batTiming.BattingTeamSet(Offense()->side);
    }

    // A fresh at-bat, as at the start of the test, from the same random generators.
    void Again() {
        TearDown();
        plat::SRand(1);
        padsScripted = false;
        pitchIndex = 0;
        pitchInFlight = aimed = false;
        batterCodes.clear();
        SetUp();
    }

    // The director's part in a pitch, which these tests play without it: the pitcher's turn
    // (state 7, announced with the new-pitch event that centres the batting cursor) while
    // the pitcher holds the ball; the pitch (state 9) from the delivery on, with its flight
    // timer, a person's pitch meter, falling by the frame.
    void DirectorStep() {
        const bool delivering = p->stateCode == 501 || p->body->pitcherTask.DeliveryBool();
        if (g_ballManager.holder == &p->body->skeleton && !delivering) {
            if (g_director.state != 7) {
                g_director.state = 7;
                const int32_t fromTheStretch = 0;
                EventMan::Post(EVENT_NEW_PITCH, &fromTheStretch, 0);
            }
        } else if (delivering && g_director.state == 7) {
            g_director.state = 9;
        } else if (g_director.state == 9) {
            g_director.pitchFlightTimer = std::max(0.0f, g_director.pitchFlightTimer - kDt);
        }
    }

    void Frame() {
        if (padsScripted) {
            Pad::PollAll();
            DirectorStep();
        }
        p->Update(kDt);
        c->Update(kDt);
        if (b->inBox) {
            b->Update(kDt);
        }
        Defense()->slots[0].BodyUpdate(kDt);
        Defense()->slots[1].BodyUpdate(kDt);
        // What the batter's body is told: the slot's command word, which its step clears.
        if (b->slot->stateCode != 0) batterCodes.insert(b->slot->stateCode);
        b->slot->BodyUpdate(kDt);
        PitchAim();
        AfterBodies();
    }

    // Plays until the plan's pitches are thrown and the ball is back, or the at-bat has
    // ended and its last pitch is caught.
    void Play(const char* script) {
        plan = script;
        const int pitches = static_cast<int>(std::char_traits<char>::length(script));
        for (int frame = 0; frame < 60 * 90; ++frame) {
            Frame();
            if (b->atBatOver && !pitchInFlight) {
                // Over, and the last pitch is in the catcher's glove: one more frame lets
                // the batter book what the glove decided (a third strike held).
                Frame();
                break;
            }
            if (pitchIndex >= pitches && Defense()->holderSlot == 0) {
                break;
            }
        }
    }

    CPitcher* p = nullptr;
    CCatcher* c = nullptr;
    CBatter* b = nullptr;
    const char* plan = "";
    // 'H' pitches: where the batted ball goes (fixed launch, degrees and mph).
    float hitHorizontal = 0.0f, hitVertical = 30.0f, hitSpeed = 80.0f;
    int pitchIndex = 0;
    bool pitchInFlight = false;
    bool wholeMatch = false;  // the teams step (and keep the ball holder) themselves
    bool aimed = false;
    bool padsScripted = false;
    std::set<int> batterCodes;
};

TEST_F(AtBatTest, ThreeCalledStrikesStrikeHimOut) {
    Play("SSS");
    EXPECT_EQ(pitchIndex, 3);
    EXPECT_EQ(g_playBall.scorer.balls, 0);
    EXPECT_EQ(b->atBatOver, 1);
    EXPECT_TRUE(batterCodes.count(200));  // told of every pitch
    EXPECT_TRUE(batterCodes.count(204));
    EXPECT_EQ(b->strikeoutBooked, 1);
    EXPECT_EQ(g_playBall.scorer.strikeout, 1);
    EXPECT_EQ(g_playBall.scorer.outs, 1);
}

TEST_F(AtBatTest, FourBallsWalkHim) {
    Play("BSBBB");
    // The walk ends the at-bat once the batter has left the box.
    for (int f = 0; f < 60 * 10 && !b->atBatOver; ++f) {
        Frame();
    }
    EXPECT_EQ(pitchIndex, 5);
    EXPECT_EQ(g_playBall.scorer.walkInProgress, 1);
    EXPECT_EQ(b->atBatOver, 1);
    EXPECT_TRUE(batterCodes.count(205));
    EXPECT_EQ(g_playBall.scorer.strikeout, 0);
    EXPECT_EQ(g_playBall.scorer.outs, 0);
}

TEST_F(AtBatTest, CountFollowsEachPitch) {
    Play("SB");
    EXPECT_EQ(pitchIndex, 2);
    EXPECT_EQ(g_playBall.scorer.strikes, 1);
    EXPECT_EQ(g_playBall.scorer.balls, 1);
    EXPECT_EQ(b->atBatOver, 0);
    // The ball came back to the pitcher, who asked for it (505) after the catch.
    EXPECT_EQ(Defense()->holderSlot, 0);
}

// ---- a person's controller: small scripted at-bats with known outcomes -----------------
// The controllers play from KORVO_PADS scripts. Without a multitap, script pad 0 is
// controller 1 (record 0) and script pad 4 controller 2 (record 1).

class PersonAtBatTest : public AtBatTest {
protected:
    // Plays plan's pitches to a batter that controller 2 plays (script pad 4, plugged in
    // from the start). At the first pitch's release `atRelease` takes over as the pads'
    // script, its frame 0 the release: a script's frames cannot see the game, and the
    // frames before the release (the batter's walk to the plate, the pitcher's fidgets)
    // vary, while the pitch's flight does not. Plays until the plan's pitches are back in
    // the pitcher's hand, the at-bat is over or the ball was put in play; returns whether
    // it was. `crossing` is the script frame at which the pitch reached the plate.
    bool PlayBatting(const std::string& atRelease, const char* pitchPlan) {
        Pads("0 plug 4 digital\n");
        plan = pitchPlan;
        const int pitches = static_cast<int>(std::char_traits<char>::length(pitchPlan));
        bool inPlay = false, released = false;
        crossing = -1;
        for (int frame = 0; frame < 60 * 90 && !inPlay; ++frame) {
            Frame();
            if (!released && (g_ballManager.flags & STATE_IN_PITCH) && g_ballManager.holder == nullptr) {
                released = true;
                Pads(atRelease);
            }
            inPlay = (g_ballManager.flags & STATE_IN_HIT) != 0;
            if (crossing < 0 && released && g_ballManager.BallPosition().z > 60.5f) {
                crossing = plat::PadHostFrame();
            }
            if (b->atBatOver && !pitchInFlight) {
                Frame();
                break;
            }
            if (pitchIndex >= pitches && Defense()->holderSlot == 0) {
                break;
            }
        }
        return inPlay;
    }
    int crossing = -1;
};

// A batter that a person plays: one who never swings is struck out or walked by called
// pitches; one who holds Cross as a pitch down the middle comes in swings, and puts it in
// play when the swing meets the ball at the plate, but misses when he starts far too
// early, and cannot swing once the ball has gone by. The press times are counted from
// the frame at which a taken pitch reached the plate.
TEST_F(PersonAtBatTest, ABatterPlayedWithTheController) {
    const std::string plugged = "0 plug 4 digital\n";
    PersonPlays(Offense(), 1);
    PlayBatting(plugged, "S");
    const int cross = crossing;
    ASSERT_GT(cross, 0);
    EXPECT_EQ(g_playBall.scorer.strikes, 1);
    EXPECT_FALSE(batterCodes.count(202)) << "he swung without a button";

    struct Case {
        const char* name;
        const char* plan;
        int pressFrom;  // frames from the crossing; 0: no press
        bool swing, inPlay;
        int outs, strikes;
        bool walk;
    } cases[] = {
        {"never swings at three strikes", "SSS", 0, false, false, 1, 0, false},
        {"never swings at four balls", "BBBB", 0, false, false, 0, 0, true},
        {"swings on time", "S", -8, true, true, 0, 0, false},
        {"swings far too early", "S", -20, true, false, 0, 1, false},
        {"presses after the ball went by", "S", 8, false, false, 0, 1, false},
    };
    for (const Case& c : cases) {
        Again();
        PersonPlays(Offense(), 1);
        std::string script = plugged;
        if (c.pressFrom != 0) {
            script += std::to_string(cross + c.pressFrom) + " buttons 4 cross\n" +
                      std::to_string(cross + c.pressFrom + 30) + " buttons 4 none\n";
        }
        const bool inPlay = PlayBatting(script, c.plan);
        EXPECT_EQ(crossing, cross) << c.name;
        EXPECT_EQ(inPlay, c.inPlay) << c.name;
        EXPECT_EQ(batterCodes.count(202) != 0, c.swing) << c.name << ": the swing";
        if (c.inPlay) continue;
        CScorer& sc = g_playBall.scorer;
        EXPECT_EQ(sc.outs, c.outs) << c.name;
        EXPECT_EQ(sc.walkInProgress != 0, c.walk) << c.name;
        if (!c.walk && c.outs == 0) {
            EXPECT_EQ(sc.balls, 0) << c.name;
            EXPECT_EQ(sc.strikes, c.strikes) << c.name;
        }
    }
}

// A pitcher that a person plays (controller 1, script pad 0) to a batter that a person
// plays and who presses nothing. The script starts once the batter stands in his stance
// (the frames before vary with the pitcher's fidgets): Cross tapped chooses the fastball,
// then Cross held delivers it with the meter run out. A pitch aimed with no direction held goes to the middle of the zone and
// is a called strike; Up held through the delivery aims it above the zone: a ball.
TEST_F(PersonAtBatTest, APitcherPlayedWithTheController) {
    struct Case {
        const char* name;
        const char* held;  // with Cross at the delivery
        int strikes, balls;
    } cases[] = {
        {"aimed at the middle", "", 1, 0},
        {"aimed high (Up)", " up", 0, 1},
        {"thrown wide (L2)", " l2", 0, 1},
    };
    const std::string plugs = "0 plug 0 digital\n0 plug 4 digital\n";
    for (const Case& c : cases) {
        Again();
        PersonPlays(Defense(), 0);
        PersonPlays(Offense(), 1);
        Pads(plugs);
        plan = "";
        bool started = false;
        for (int frame = 0; frame < 60 * 30 && !(pitchIndex >= 1 && Defense()->holderSlot == 0); ++frame) {
            Frame();
            if (!started && b->body->batterTask.action.state == 32 && Defense()->holderSlot == 0) {
                started = true;
                Pads(plugs + "10 buttons 0 cross\n12 buttons 0 none\n" +  // the fastball
                     "60 buttons 0 cross" + c.held + "\n110 buttons 0 none\n");
            }
        }
        EXPECT_EQ(pitchIndex, 1) << c.name << ": no pitch";
        EXPECT_EQ(p->pitch.pitchSlot, 0) << c.name;
        EXPECT_FALSE(batterCodes.count(202)) << c.name;
        EXPECT_EQ(g_playBall.scorer.strikes, c.strikes) << c.name;
        EXPECT_EQ(g_playBall.scorer.balls, c.balls) << c.name;
    }
}

// The whole match steps (teams, coach, scorer, umpires, every body); a batted ball is
// launched by the test and caught by the centre fielder where it comes down.
class BattedBallTest : public AtBatTest {
protected:
    void SetUp() override {
        AtBatTest::SetUp();
        wholeMatch = true;
        swung = false;
        events.clear();
        EventMan::Init();
        Current() = this;
        for (int e : {61, 103, 104, 105, 106}) {
            EventMan::Subscribe(e, Book, 0, 2);
        }
        PlayerStats::SetSelect(2);
        for (int side = 0; side < 2; ++side) {
            for (int slot = 0; slot < 10; ++slot) {
                PlayerStats* line = LowMem_GameLine(side * 25 + slot);
                PlayerStats::Clear(line);
                LowMem_Player(match_test::PlayerOf(side, slot))->StatsLinkSet(2, LowMem_PtrToAddr(line));
            }
        }
    }
    void TearDown() override {
        Current() = nullptr;
        EventMan::Init();
        AtBatTest::TearDown();
    }

    static BattedBallTest*& Current() {
        static BattedBallTest* current = nullptr;
        return current;
    }
    // The director's statistics handlers: counted statistics into the per-game lines.
    static int Book(int event, const void* payload, uint64_t) {
        BattedBallTest* t = Current();
        int32_t w[2] = {};
        std::memcpy(w, payload, event == 61 ? 4 : 8);
        t->events.push_back({event, w[0]});
        PlayerStats* line = event >= 103 ? PlayerStats::GetSet(LowMem_Player(w[1]), 2) : nullptr;
        if (line == nullptr) return 0;
        if (event == 103) line->BattingAdd(w[0], 1);
        if (event == 104) line->PitchingAdd(w[0], 1);
        if (event == 105) line->FieldingAdd(w[0], 1);
        return 0;
    }

    void MatchFrame() {
        if (padsScripted) {
            Pad::PollAll();
            DirectorStep();
        }
        g_playBall.Update(kDt);  // the teams step every body, the battery's real ones too
        PitchAim();
        if (pitchInFlight && plan[pitchIndex] == 'H' && !swung && (g_ballManager.flags & STATE_IN_PITCH)) {
            // The swing resolves contact; the fixed launch decides the flight.
            g_ballManager.fixedLaunch = 1;
            g_ballManager.launchHorizontal = hitHorizontal;
            g_ballManager.launchVertical = hitVertical;
            g_ballManager.launchSpeed = hitSpeed;
            g_ballManager.SwingResolve(0);
            swung = true;
        }
        CPlayerMotion* centre = Defense()->slots[7].body;
        if (strikesAtCatch == -1 && g_ballManager.holder == &centre->skeleton) {
            // The centre fielder's own catch: the count as it stood when the ball was put in play.
            strikesAtCatch = g_playBall.scorer.strikes;
            ballsAtCatch = g_playBall.scorer.balls;
        }
        if ((g_ballManager.flags & STATE_IN_HIT) && g_ballManager.holder == nullptr && g_ballManager.pathTime > 1.0f &&
            g_ballManager.lastPosition.y < 6.0f && g_ballManager.velocity.y < 0.0f) {
            // Should the centre fielder not reach it, he is put under it and takes it in his glove.
            strikesAtCatch = g_playBall.scorer.strikes;
            ballsAtCatch = g_playBall.scorer.balls;
            CPlayerMotion* cf = Defense()->slots[7].body;
            cf->skeleton.skel.SetPosition(Vec3{g_ballManager.lastPosition.x, 0.0f, g_ballManager.lastPosition.z});
            g_ballManager.BallCatch(&cf->skeleton, 1, 1);
        }
        AfterBodies();
    }

    int Count(int event, int id) const {
        int n = 0;
        for (const auto& e : events) n += e.first == event && e.second == id;
        return n;
    }
    static PlayerStats* GameLine(int player) { return PlayerStats::GetSet(LowMem_Player(player), 2); }
    int GameBatting(int slot, int id) {
        return PlayerStats::GetSet(LowMem_Player(match_test::PlayerOf(Offense()->side, slot)), 2)->Batting(id);
    }

    bool swung = false;
    int strikesAtCatch = -1, ballsAtCatch = -1;
    std::vector<std::pair<int, int>> events;
};

TEST_F(BattedBallTest, FlyBallCaughtInCentreFieldIsAnOut) {
    const int batterSlot = b->position;
    const int atBatsBefore = GameBatting(batterSlot, 1);
    plan = "SH";
    int frame = 0;
    for (; frame < 60 * 40 && Defense()->holderSlot != 7; ++frame) {
        MatchFrame();
    }
    ASSERT_EQ(Defense()->holderSlot, 7) << "no catch";
    CScorer& sc = g_playBall.scorer;
    // The called strike and the swing that put the ball in play; the out starts the next
    // batter's count.
    EXPECT_EQ(strikesAtCatch, 2);
    EXPECT_EQ(ballsAtCatch, 0);
    EXPECT_EQ(sc.strikes, 0);
    for (int k = 0; k < 10; ++k) {
        MatchFrame();
    }
    EXPECT_EQ(sc.outs, 1);
    EXPECT_EQ(sc.strikeout, 0);
    EXPECT_EQ(Count(61, 7), 1);  // caught in the air by the centre fielder
    EXPECT_EQ(b->atBatOver, 1);
    // The out: the pitcher's out, an out for each fielder on the field, the put-out to the
    // centre fielder who holds the ball.
    const int pitcher = match_test::PlayerOf(Defense()->side, 0);
    const int centre = match_test::PlayerOf(Defense()->side, 7);
    EXPECT_EQ(Count(104, 24), 1);
    EXPECT_EQ(Count(105, 3), 8);
    EXPECT_EQ(Count(105, 1), 1);
    EXPECT_EQ(GameLine(centre)->FieldingAdd(1, 0), 1);
    EXPECT_EQ(GameLine(pitcher)->Pitching(24), 1);
    // The play over, the game flow books the at-bat: an at-bat for the batter and against
    // the pitcher, no hit.
    sc.AtBatEnd();
    EXPECT_EQ(Count(103, 1), 1);
    EXPECT_EQ(Count(103, 11), 0);
    EXPECT_EQ(GameBatting(batterSlot, 1), atBatsBefore + 1);
    EXPECT_EQ(GameLine(pitcher)->Pitching(12), 1);
    EXPECT_EQ(Count(103, 36), 0);  // not a strikeout
}

TEST_F(BattedBallTest, StrikeoutAndWalkBookTheirStatistics) {
    const int pitcher = match_test::PlayerOf(Defense()->side, 0);
    const int first = match_test::PlayerOf(Offense()->side, b->position);
    plan = "SSS";
    for (int frame = 0; frame < 60 * 90 && pitchIndex < 3; ++frame) {
        MatchFrame();
    }
    for (int k = 0; k < 30; ++k) {
        MatchFrame();
    }
    CScorer& sc = g_playBall.scorer;
    EXPECT_EQ(sc.outs, 1);
    EXPECT_EQ(Count(103, 36), 1);
    EXPECT_EQ(Count(104, 22), 1);
    EXPECT_EQ(Count(104, 24), 1);
    EXPECT_EQ(GameLine(first)->Batting(36), 1);
    EXPECT_EQ(GameLine(pitcher)->Pitching(22), 1);
    sc.AtBatEnd();
    EXPECT_EQ(GameLine(first)->Batting(1), 1);  // a strikeout is an at-bat

    // The next batter walks on four balls: a walk, no at-bat.
    BatterUp();
    const int second = match_test::PlayerOf(Offense()->side, b->position);
    ASSERT_NE(second, first);
    plan = "BBBB";
    pitchIndex = 0;
    for (int frame = 0; frame < 60 * 90 && pitchIndex < 4; ++frame) {
        MatchFrame();
    }
    for (int k = 0; k < 30; ++k) {
        MatchFrame();
    }
    EXPECT_EQ(Count(103, 37), 1);
    EXPECT_EQ(Count(104, 21), 1);
    EXPECT_EQ(GameLine(second)->Batting(37), 1);
    EXPECT_EQ(GameLine(pitcher)->Pitching(21), 1);
    sc.AtBatEnd();
    EXPECT_EQ(GameLine(second)->Batting(1), 0);
    EXPECT_EQ(sc.outs, 1);
}

// A runner that a person plays (controller 2, script pad 4): the first batter walks, and
// with the next batter up his controller asks for a steal (R2 with Triangle, the button of
// second base) while he leads off first. He leaves at the pitch: by the time it reaches the
// plate he is running for second, well past his lead. Without the press he stays in his lead
// (the lead step's and the secondary lead's, about 17 feet off first) and runs nowhere.
TEST_F(BattedBallTest, ARunnerPlayedWithTheControllerSteals) {
    float stoleFrom = 0.0f;
    for (const bool steal : {true, false}) {
        if (!steal) {
            Again();
        }
        const char* name = steal ? "sent on a steal" : "not sent";
        plan = "BBBB";
        for (int frame = 0; frame < 60 * 90 && pitchIndex < 4; ++frame) {
            MatchFrame();
        }
        for (int k = 0; k < 60 * 3; ++k) {
            MatchFrame();
        }
        ASSERT_EQ(Count(103, 37), 1) << name << ": no walk";
        const int runnerSlot = b->position;
        g_playBall.scorer.AtBatEnd();
        BatterUp();
        PersonPlays(Offense(), 1);
        CBaserunner& r = Offense()->slots[runnerSlot].runner;
        // His lead off first: the script starts then.
        for (int frame = 0; frame < 60 * 30 && r.runState != 5; ++frame) {
            MatchFrame();
        }
        ASSERT_EQ(r.runState, 5) << name << ": he does not lead off first";
        Pads(std::string("0 plug 4 digital\n") + (steal ? "10 buttons 4 r2 triangle\n20 buttons 4 none\n" : ""));
        plan = "S";
        pitchIndex = 0;
        for (int frame = 0; frame < 60 * 30 && !(pitchInFlight && g_ballManager.BallPosition().z > 60.5f); ++frame) {
            MatchFrame();
        }
        ASSERT_TRUE(pitchInFlight) << name << ": no pitch";
        const Vec3 at = r.PosGet();
        const float offFirst = std::sqrt(VecDistSqXZ(&at, &g_basePoints[1]));
        if (steal) {
            EXPECT_EQ(r.runState, 11) << name;
            EXPECT_EQ(r.targetBase, 2) << name;
            stoleFrom = offFirst;
        } else {
            EXPECT_NE(r.runState, 11) << name;
            EXPECT_GT(offFirst, 10.0f) << name << ": he leads off";
            EXPECT_LT(offFirst, 19.76f) << name;
            EXPECT_GT(stoleFrom, offFirst + 3.0f) << "the runner sent is no farther on than one who leads";
        }
    }
}

// A fielding side that a person plays (controller 1, script pad 0: he pitches, then fields)
// against a batter that a person plays (controller 2, script pad 4) who swings at the
// pitch, putting a ground ball in play at the fixed launch of the game's debug launch, at
// the second baseman. The fielders stand at their spots. The fielding script starts at the
// pitch's release. The second baseman who charges the ball (Down, toward the plate) and
// throws to first (Circle) retires the runner there; one who fields it and never throws
// retires nobody; one steered away from it (Up) lets it through.
TEST_F(BattedBallTest, AFielderPlayedWithTheControllerThrowsToFirst) {
    struct Case {
        const char* name;
        const char* presses;  // pad 0 from the release
        bool out;
        int holder;  // who holds the ball at the end
    } cases[] = {
        {"charges and throws to first", "20 buttons 0 down\n40 buttons 0 none\n60 buttons 0 circle\n260 buttons 0 none\n",
         true, 2},
        {"fields it and never throws", "20 buttons 0 down\n40 buttons 0 none\n", false, 3},
        {"runs away from it", "20 buttons 0 up\n50 buttons 0 none\n60 buttons 0 circle\n260 buttons 0 none\n", false, -2},
    };
    const std::string plugs = "0 plug 0 digital\n0 plug 4 digital\n";
    for (const Case& c : cases) {
        Again();
        g_ballManager.fixedLaunch = 1;
        g_ballManager.launchHorizontal = -20.0f;
        g_ballManager.launchVertical = -8.0f;
        g_ballManager.launchSpeed = 80.0f;
        PersonPlays(Defense(), 0);
        PersonPlays(Offense(), 1);
        const int side = Defense()->side;
        FieldSpots::Build(side);
        Pads(plugs);
        plan = "S";
        const int runnerSlot = b->position;
        bool started = false, released = false;
        int afterRelease = -1;
        for (int frame = 0; frame < 60 * 40 && afterRelease < 400; ++frame) {
            if (!(g_ballManager.flags & STATE_IN_HIT) && !released) {
                // The fielders wait at their spots, as the game puts them at every pitch.
                for (int k = 2; k <= 8; ++k) {
                    CHuman* h = Defense()->slots[k].HumanGet();
                    if (h->moveState == 3 || h->body->parked) {
                        h->moveState = 1;
                        h->pendingTarget = nullptr;
                        h->hideWhileWaiting = 0;
                        match_test::Place(h, FieldSpots::spots[side][k].x, FieldSpots::spots[side][k].z);
                        if (h->body->parked) CPlayerMotion::Show(h->body);
                    }
                }
            }
            MatchFrame();
            if (!started && b->body->batterTask.action.state == 32 && Defense()->holderSlot == 0) {
                started = true;  // the pitch: the fastball, delivered with the meter run out
                Pads(plugs + "10 buttons 0 cross\n12 buttons 0 none\n60 buttons 0 cross\n110 buttons 0 none\n");
            }
            if (started && !released && (g_ballManager.flags & STATE_IN_PITCH) && g_ballManager.holder == nullptr) {
                released = true;  // the batter's swing, and the fielder's script
                Pads(plugs + "5 buttons 4 cross\n35 buttons 4 none\n" + c.presses);
            }
            if (released) afterRelease = plat::PadHostFrame();
        }
        ASSERT_TRUE(released) << c.name << ": no pitch";
        CScorer& sc = g_playBall.scorer;
        EXPECT_EQ(sc.outs, c.out ? 1 : 0) << c.name;
        if (c.holder == -2) {
            EXPECT_NE(Defense()->holderSlot, 3) << c.name;
        } else {
            EXPECT_EQ(Defense()->holderSlot, c.holder) << c.name;
        }
        EXPECT_EQ(Offense()->slots[runnerSlot].RoleGet() == ROLE_RUNNER, !c.out) << c.name;
    }
}

}  // namespace
