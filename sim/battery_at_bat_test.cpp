// A scripted at-bat from the first pitch to its end: the computer pitcher chooses and
// delivers, the ball manager flies the real pitch, the batter takes it and the scorer
// counts it. The bodies are a script: the pitcher's delivery timeline releases the
// pitch, the catcher's glove takes it at the end of its path and returns it.
#include <cstring>
#include <map>
#include <vector>
#include <set>

#include "core/event_man.h"
#include "core/player_stats.h"

#include "core/pad.h"
#include "core/random_lcg.h"
#include "scene/ball_object.h"
#include "sim/ball_cs.h"
#include "sim/batter.h"
#include "sim/battery_neighbours.h"
#include "sim/catcher.h"
#include "sim/match_test_fixture.h"
#include "sim/physics_world.h"
#include "sim/pitcher.h"
#include "sim/pitcher_body_script.h"
#include "vevuz/plugin/collision/rpcoll.h"

namespace {

using match_test::MatchTest;

constexpr float kDt = 1.0f / 60.0f;

class AtBatTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        BatteryNeighboursClear();
        Pad::Reset(Pad::Record(0));
        Pad::Reset(Pad::Record(1));
        RpCollStadiumWorldSet(nullptr);
        world.Init();
        ASSERT_EQ(ball.Create(&world), 1);
        static_cast<BallCS*>(ball.body)->MatchSettingsApply();
        g_ballManager.Setup(&ball);
        Game_FrameTime = kDt;
        RandomLcg_State = 7;

        CTeam* d = Defense();
        for (int n = 0; n < 4; ++n) {
            LowMem_Player(match_test::PlayerOf(d->side, 0))->PitchSet(n, 0, 90, 50);  // fast balls
        }
        d->slots[1].role = ROLE_CATCHER;
        d->slots[1].requestState = REQUEST_SETTLED;
        c = &d->slots[1].catcher;
        c->RoleStart(d->side);
        d->slots[0].role = ROLE_PITCHER;
        p = &d->slots[0].pitcher;
        p->PitchPrepare(d->side, 0);
        p->computerControlled = 1;
        // The pitcher's hand is at shoulder height on the mound; the catcher's glove behind
        // the plate.
        Matrix4& hand = p->body->skeleton.skel.bones[14];
        hand.m[12] = 0.0f, hand.m[13] = 6.0f, hand.m[14] = 0.0f;
        Matrix4& glove = c->body->skeleton.skel.bones[14];
        glove.m[12] = 0.0f, glove.m[13] = 2.5f, glove.m[14] = 66.0f;
        BallHome();

        for (int slot = 0; slot < 10; ++slot) {
            LowMem_Player(match_test::PlayerOf(Offense()->side, slot))->AttrSet(40, 72);  // six feet
        }
        Offense()->BatterUp();
        b = Offense()->CurrentBatterGet();
        b->computerControlled = 0;  // a person who never presses a button: he takes every pitch
        b->controller = 1;
        b->body->batterTask.action.state = 32;
    }
    void TearDown() override { g_ballManager.Init(); }

    void BallHome() {
        g_ballManager.BallToHand(&p->body->skeleton, 0);
        Defense()->holderSlot = 0;
    }

    // The bodies: take the codes the roles wrote and play their actions.
    void BodiesStep() {
        CTaskPitcher& pt = p->body->pitcherTask;
        int32_t& pitcherCode = Defense()->slots[0].stateCode;
        // The task acts on a code only from the state it belongs to: 500 from idle, 501 in
        // the set.
        if (pitcherCode == 500 && pitcher_script::Resting(pt)) {
            pt.action.state = 8;
            // The script decides where this pitch goes.
            const BallTrack& zone = g_ballManager.strikeZone;
            const bool strike = plan[pitchIndex] != 'B';
            p->pitch.AimSet(strike ? zone.centre : Vec3{0.0f, zone.upper.y + 2.5f, zone.centre.z}, 1.0f);
        }
        if (pitcher_script::DeliveryStep(pt, pitcherCode, released, kDt)) {
            Defense()->holderSlot = -1;
        }
        int32_t& batterCode = b->slot->stateCode;
        if (batterCode != 0) {
            batterCodes.insert(batterCode);
        }
        if (batterCode == 200 && b->body->batterTask.action.state == 32) {
            b->body->batterTask.action.state = 33;  // ready to swing
        }
        if (released && g_ballManager.holder == nullptr &&
            (g_ballManager.flags & (STATE_HIT_END | STATE_PASSED_END))) {
            g_ballManager.BallCatch(&c->body->skeleton, 1, 1);
            Defense()->holderSlot = 1;
            b->body->batterTask.action.state = 4;  // the pitch is past: back to the ready stance
            pitchIndex += 1;
            returnTimer = 0.5f;
        }
        if (pitcherCode == 505 && Defense()->holderSlot == 1) {
            returnTimer -= kDt;
            if (returnTimer <= 0.0f) {
                BallHome();
                pt.action.state = 0;
                b->body->batterTask.action.state = 32;
            }
        }
        pitcherCode = 0;
        batterCode = 0;
        c->slot->stateCode = 0;
    }

    void Frame() {
        p->Update(kDt);
        c->Update(kDt);
        if (b->inBox) {
            b->Update(kDt);
        }
        BodiesStep();
        world.Update(kDt);
        g_ballManager.Update(kDt);
    }

    // Plays until the script's pitches are thrown and the ball is back, or the at-bat ends.
    void Play(const char* script) {
        plan = script;
        const int pitches = static_cast<int>(std::char_traits<char>::length(script));
        for (int frame = 0; frame < 60 * 60 && !b->atBatOver; ++frame) {
            Frame();
            if (pitchIndex >= pitches && Defense()->holderSlot == 0) {
                break;
            }
        }
    }

    PhysicsWorld world;
    BallObject ball;
    CPitcher* p = nullptr;
    CCatcher* c = nullptr;
    CBatter* b = nullptr;
    const char* plan = "";
    // 'H' pitches: where the batted ball goes (fixed launch, degrees and mph).
    float hitHorizontal = 0.0f, hitVertical = 30.0f, hitSpeed = 80.0f;
    int pitchIndex = 0;
    bool released = false;
    float returnTimer = 0.0f;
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

// The whole match steps (teams, coach, scorer, umpires); the bodies' tasks take the
// state codes the roles wrote, and the script plays on the codes they took.
class BattedBallTest : public AtBatTest {
protected:
    void SetUp() override {
        AtBatTest::SetUp();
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
        CPlayerMotion* pb = p->body;
        CPlayerMotion* bb = b->body;
        g_playBall.Update(kDt);
        PlayerBodiesReset();  // as the frame loop does after the match step
        // Hand the codes the bodies took back to the script of the battery.
        Defense()->slots[0].stateCode = pb->lastCommand;
        b->slot->stateCode = bb->lastCommand;
        pb->lastCommand = bb->lastCommand = 0;
        if (released && plan[pitchIndex] == 'H' && !swung && (g_ballManager.flags & STATE_IN_PITCH)) {
            // The swing action resolves contact; the fixed launch decides the flight.
            g_ballManager.fixedLaunch = 1;
            g_ballManager.launchHorizontal = hitHorizontal;
            g_ballManager.launchVertical = hitVertical;
            g_ballManager.launchSpeed = hitSpeed;
            g_ballManager.SwingResolve(0);
            swung = true;
        }
        if (!(g_ballManager.flags & STATE_IN_HIT)) {
            BodiesStep();
        } else if (g_ballManager.holder == nullptr && g_ballManager.pathTime > 1.0f &&
                   g_ballManager.lastPosition.y < 6.0f && g_ballManager.velocity.y < 0.0f) {
            // The centre fielder is under it and takes it in his glove.
            strikesAtCatch = g_playBall.scorer.strikes;
            ballsAtCatch = g_playBall.scorer.balls;
            CPlayerMotion* cf = Defense()->slots[7].body;
            cf->skeleton.skel.SetPosition(Vec3{g_ballManager.lastPosition.x, 0.0f, g_ballManager.lastPosition.z});
            g_ballManager.BallCatch(&cf->skeleton, 1, 1);
        }
        world.Update(kDt);
        g_ballManager.Update(kDt);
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
    for (int frame = 0; frame < 60 * 60 && pitchIndex < 3; ++frame) {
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
    Offense()->BatterUp();
    b = Offense()->CurrentBatterGet();
    ASSERT_NE(b, nullptr);
    const int second = match_test::PlayerOf(Offense()->side, b->position);
    ASSERT_NE(second, first);
    b->computerControlled = 0;
    b->controller = 1;
    b->body->batterTask.action.state = 32;
    BallHome();
    plan = "BBBB";
    pitchIndex = 0;
    for (int frame = 0; frame < 60 * 60 && pitchIndex < 4; ++frame) {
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
