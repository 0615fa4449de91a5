// A whole at-bat from the first pitch to its end with the battery's real bodies on the
// sample animation set: the computer pitcher chooses, comes set and delivers, releasing
// the ball at his delivery's release tag; the ball manager flies the pitch; the catcher
// receives and catches it and throws it back to the pitcher; the batter walks in, takes
// his stance and takes every pitch; the scorer counts. Only where each pitch goes (the
// plan) and a batted ball's launch are scripted.
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "core/event_man.h"
#include "core/pad.h"
#include "core/player_stats.h"
#include "core/random_lcg.h"
#include "motion/motion_test_fixture.h"
#include "sim/batter.h"
#include "sim/battery_neighbours.h"
#include "sim/catcher.h"
#include "sim/pitcher.h"

namespace {

using motiontest::kDt;

class AtBatTest : public motiontest::MotionTest {
protected:
    void SetUp() override {
        MotionTest::SetUp();
        BatteryNeighboursClear();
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
        if (b->body->lastCommand != 0) {
            batterCodes.insert(b->body->lastCommand);  // what the batter's body was told
            b->body->lastCommand = 0;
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

    void Frame() {
        p->Update(kDt);
        c->Update(kDt);
        if (b->inBox) {
            b->Update(kDt);
        }
        Defense()->slots[0].BodyUpdate(kDt);
        Defense()->slots[1].BodyUpdate(kDt);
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

// The whole match steps (teams, coach, scorer, umpires, every body); a batted ball is
// launched by the test and caught by the centre fielder where it comes down.
class BattedBallTest : public AtBatTest {
protected:
    void SetUp() override {
        AtBatTest::SetUp();
        wholeMatch = true;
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

}  // namespace
