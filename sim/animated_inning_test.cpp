// The scripted half-inning again (a single, a 6-4-3 double play, a home run, a strikeout),
// this time with every body real and animated on the sample animation set: the match steps
// both teams, and the fielder, runner, battery, umpire and coach tasks carry out the plays
// on their own characters; the ball manager flies pitches, batted balls and throws. Only
// where each pitch goes and the batted ball's launch are scripted.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/event_man.h"
#include "core/pad.h"
#include "core/player_stats.h"
#include "core/random_lcg.h"
#include "motion/motion_test_fixture.h"
#include "platform/rand.h"
#include "sim/batter.h"
#include "sim/battery_neighbours.h"
#include "sim/catcher.h"
#include "sim/fielder_body.h"
#include "sim/pitcher.h"
#include "vevuz/plugin/collision/rpcoll.h"
#include "vevuz/plugin/collision/sample_stadium.h"

namespace {

using match_test::PlayerOf;
using motiontest::kDt;

constexpr uint16_t kButtonCross = 0x40;  // the swing button

struct Logged {
    int event;
    int32_t w0, w1;
};

class AnimatedInningTest : public motiontest::MotionTest {
protected:
    void SetUp() override {
        MotionTest::SetUp();
        BatteryNeighboursClear();
        FielderWordsReset();
        Pad::Reset(Pad::Record(0));
        Pad::Reset(Pad::Record(1));
        stadium = RpCollSampleStadiumCreate();
        ASSERT_NE(stadium, nullptr);
        RpCollStadiumWorldSet(stadium);
        RandomLcg_State = 7;
        plat::SRand(11);

        EventMan::Init();
        Current() = this;
        for (int e = 0; e < EventMan::kEventCount; ++e) {
            EventMan::Subscribe(e, Book, 0, 2);
        }
        LineScore::Clear();
        PlayerStats::SetSelect(2);
        for (int side = 0; side < 2; ++side) {
            for (int slot = 0; slot < 10; ++slot) {
                PlayerStats* line = LowMem_GameLine(side * 25 + slot);
                PlayerStats::Clear(line);
                PlayerRecord* p = LowMem_Player(PlayerOf(side, slot));
                p->StatsLinkSet(2, LowMem_PtrToAddr(line));
                p->AttrSet(40, 72);  // six feet
            }
        }
        CTeam* d = Defense();
        for (int n = 0; n < 4; ++n) {
            LowMem_Player(PlayerOf(d->side, 0))->PitchSet(n, 0, 90, 50);  // fast balls
        }
        NextBatter();
    }
    void TearDown() override {
        Current() = nullptr;
        EventMan::Init();
        RpCollStadiumWorldSet(nullptr);
        RpCollWorldDestroy(stadium);
        MotionTest::TearDown();
    }

    // ---- the director's statistics handlers ----
    static AnimatedInningTest*& Current() {
        static AnimatedInningTest* current = nullptr;
        return current;
    }
    static int Book(int event, const void* payload, uint64_t) {
        AnimatedInningTest* t = Current();
        if (t == nullptr) return 0;
        int32_t w[2] = {};
        if (payload != nullptr && event >= 103 && event <= 106) std::memcpy(w, payload, 8);
        if (payload != nullptr && (event == 15 || event == 61)) std::memcpy(w, payload, 4);
        t->log.push_back({event, w[0], w[1]});
        if (event < 103 || event > 106) return 0;
        PlayerStats* line = PlayerStats::GetSet(LowMem_Player(w[1]), 2);
        const CScorer& sc = g_playBall.scorer;
        const int batting = sc.halfInning & 1;
        if (event == 103) {
            if (line) line->BattingAdd(w[0], 1);
            if (w[0] == 11) LineScore::Count(batting, sc.InningGet(), LineScore::kHits);
            if (w[0] == 30) LineScore::Count(batting, sc.InningGet(), LineScore::kRuns);
        } else if (event == 104) {
            if (line) line->PitchingAdd(w[0], 1);
        } else if (event == 105) {
            if (line) line->FieldingAdd(w[0], 1);
            if (w[0] == 2) LineScore::Count(batting ^ 1, sc.InningGet(), LineScore::kErrors);
        }
        return 0;
    }
    int Count(int event, int w0 = -1000) const {
        int n = 0;
        for (const Logged& l : log) n += l.event == event && (w0 == -1000 || l.w0 == w0);
        return n;
    }
    static PlayerStats* Line(int player) { return PlayerStats::GetSet(LowMem_Player(player), 2); }

    // ---- between plays ----
    void NextBatter() {
        BatteryToPlate();
        Offense()->BatterUp();
        b = Offense()->CurrentBatterGet();
        ASSERT_NE(b, nullptr);
        b->computerControlled = 0;  // a person who never presses a button: he takes every pitch
        b->controller = 1;
        pitchIndex = 0;
        pitchInFlight = aimed = swung = false;
        KeepBatteryOnField();
    }
    // Between plays, as the game flow does: the battery takes its places for the next
    // pitch, the ball in the pitcher's glove.
    void BatteryToPlate() {
        CTeam* d = Defense();
        if (d->slots[1].role != ROLE_CATCHER) d->slots[1].RoleChange(ROLE_CATCHER);
        if (d->slots[0].role != ROLE_PITCHER) d->slots[0].RoleChange(ROLE_PITCHER);
        d->slots[1].requestState = REQUEST_SETTLED;
        c = &d->slots[1].catcher;
        CPlayerMotion::AssignTask(c->body, BODY_CATCHER, nullptr, 1);
        c->RoleStart(d->side);
        p = &d->slots[0].pitcher;
        p->computerControlled = 1;
        // The fielders are back on their spots, their tasks started afresh.
        for (int s = 2; s <= 8; ++s) d->slots[s].FielderGet()->SpotPlace();
        g_ballManager.flags = 0;
        g_ballManager.BallToHand(&p->body->skeleton, 0);
        p->PitchPrepare(d->side, 0);  // the pitcher's task starts with the ball in his glove
        d->holderSlot = 0;
    }
    // The fielding manager's re-alignment sends every fielding slot back to its spot,
    // hidden while it waits, the battery's too; the battery stays on the field, as the game
    // does between pitches.
    void KeepBatteryOnField() {
        for (CHuman* h : {static_cast<CHuman*>(p), static_cast<CHuman*>(c)}) {
            if (h->moveState == 3) {
                h->moveState = 1;
                h->pendingTarget = nullptr;
            }
            h->hideWhileWaiting = 0;
            if (h->body->parked) CPlayerMotion::Show(h->body);
        }
    }
    void PlayOver() {
        g_playBall.scorer.AtBatEnd();
        g_playBall.NextPlay();
    }

    // ---- one frame, in the frame loop's order ----
    void Frame() {
        // On a pitch to be hit the batter's person holds the swing button while it flies;
        // the batter's own swing resolves contact, and the fixed launch decides the flight.
        const bool hitPitch = plan[pitchIndex] == 'H' && !swung;
        if (hitPitch) {
            g_ballManager.fixedLaunch = 1;
            g_ballManager.launchHorizontal = hit.horizontal;
            g_ballManager.launchVertical = hit.vertical;
            g_ballManager.launchSpeed = hit.speed;
        }
        Pad::Record(b->controller)->buttons = hitPitch && pitchInFlight ? kButtonCross : 0;
        g_playBall.Update(kDt);  // the teams step every body
        if (p->stateCode == 500 && !aimed && plan[pitchIndex] != 0) {
            p->pitch.AimSet(g_ballManager.strikeZone.centre, 1.0f);  // every pitch a strike
            aimed = true;
        }
        PlayerManager::Update(kDt);
        PlayerBodiesReset();
        world.Update(kDt);
        g_ballManager.Update(kDt);
        EventMan::FlushDeferred();
        if ((g_ballManager.flags & STATE_IN_PITCH) && g_ballManager.holder == nullptr) pitchInFlight = true;
        if (g_ballManager.flags & STATE_IN_HIT) {
            swung = true;
            g_ballManager.fixedLaunch = 0;
        }
        if (g_ballManager.holder != nullptr && pitchInFlight && !swung) {
            pitchIndex += 1;
            pitchInFlight = aimed = false;
        }
        KeepBatteryOnField();
        Trace();
    }

    void Trace() {
        static const bool on = std::getenv("INNING_TRACE") != nullptr;
        if (!on) return;
        frameNo += 1;
        const CScorer& sc = g_playBall.scorer;
        char key[768], pos[768];
        int n = std::snprintf(key, sizeof key, "flags%x holder%d outs%d s%d b%d ph%d P%d |", g_ballManager.flags,
                              Defense()->holderSlot, sc.outs, sc.strikes, sc.balls, sc.playPhase, Defense()->coach.primary);
        int m = std::snprintf(pos, sizeof pos, "ball(%.0f,%.1f,%.0f) pt%.2f", g_ballManager.lastPosition.x,
                              g_ballManager.lastPosition.y, g_ballManager.lastPosition.z, g_ballManager.pathTime);
        for (int s = 0; s < 10; ++s) {
            CBPlayer& sl = Offense()->slots[s];
            if (sl.role != ROLE_RUNNER) continue;
            n += std::snprintf(key + n, sizeof key - n, " r%d:i%d st%d t%d a%d", s, sl.runner.basePathIndex,
                               sl.runner.runState, sl.runner.targetBase, sl.body->runner.action.state);
            m += std::snprintf(pos + m, sizeof pos - m, " r%d(%.0f,%.0f)", s, sl.body->skeleton.skel.position.x,
                               sl.body->skeleton.skel.position.z);
        }
        for (int s = 0; s < 9; ++s) {
            CPlayerMotion* body = Defense()->slots[s].body;
            if (body->activeTask != 1) continue;
            n += std::snprintf(key + n, sizeof key - n, " f%d:%d", s, body->fielder.action.state);
        }
        const int pr = Defense()->coach.primary;
        if (pr >= 0 && pr < 10) {
            const Vec3 q = Defense()->slots[pr].body->skeleton.skel.position;
            m += std::snprintf(pos + m, sizeof pos - m, " P(%.0f,%.0f)", q.x, q.z);
        }
        std::string line(key);
        if (line != lastTrace) {
            std::printf("%5d %s %s\n", frameNo, key, pos);
            lastTrace = line;
        }
        for (size_t i = logged; i < log.size(); ++i) {
            if (log[i].event >= 103 || log[i].event == 15 || log[i].event == 61 || log[i].event == 57)
                std::printf("%5d   EV %d {%d,%d}\n", frameNo, log[i].event, log[i].w0, log[i].w1);
        }
        logged = log.size();
    }

    struct Hit {
        float horizontal, vertical, speed;
    };
    // One at-bat by the plan ('S' strike taken, 'H' the pitch is hit as given); plays on
    // until the play has settled: the ball held, nobody running, for a second.
    void AtBat(const char* script, Hit h = {0, 0, 0}) {
        plan = script;
        hit = h;
        const int pitches = static_cast<int>(std::strlen(script));
        float settled = 0.0f;
        for (int frame = 0; frame < 60 * 60; ++frame) {
            Frame();
            const CScorer& sc = g_playBall.scorer;
            if (!swung) {
                if (b->atBatOver && pitchIndex >= pitches && Defense()->holderSlot == 0) break;
                continue;
            }
            const bool ballDone = g_ballManager.holder != nullptr || (g_ballManager.flags & STATE_LEFT_PARK);
            const bool still = ballDone && Offense()->RunnersStillBool() && !sc.playEndPending;
            settled = still ? settled + kDt : 0.0f;
            if (settled > 1.0f || sc.outs == 3) break;
        }
        PlayOver();
    }

    RpCollWorld* stadium = nullptr;
    CPitcher* p = nullptr;
    CCatcher* c = nullptr;
    CBatter* b = nullptr;
    const char* plan = "";
    Hit hit{};
    int pitchIndex = 0;
    bool pitchInFlight = false, aimed = false, swung = false;
    std::vector<Logged> log;
    int frameNo = 0;
    size_t logged = 0;
    std::string lastTrace;
};

TEST_F(AnimatedInningTest, SingleDoublePlayRunAndThirdOut) {
    CScorer& sc = g_playBall.scorer;
    const int away = Offense()->side;
    ASSERT_EQ(away, 0);
    const int pitcher = PlayerOf(1, 0), firstBase = PlayerOf(1, 2);
    const int b1 = PlayerOf(0, 0), b2 = PlayerOf(0, 1), b3 = PlayerOf(0, 2), b4 = PlayerOf(0, 3);

    // 1. A line drive into left-centre: a single, the batter stops at first.
    AtBat("H", {25.0f, 14.0f, 95.0f});
    EXPECT_EQ(sc.outs, 0);
    ASSERT_EQ(Offense()->slots[0].role, ROLE_RUNNER);
    EXPECT_EQ(Offense()->slots[0].runner.basePathIndex, 1);

    // 2. A hard grounder to the shortstop: the runner from first forced at second, the
    // batter thrown out at first.
    NextBatter();
    AtBat("H", {15.0f, -1.0f, 85.0f});
    EXPECT_EQ(sc.outs, 2);
    EXPECT_NE(Offense()->slots[0].role, ROLE_RUNNER);
    EXPECT_NE(Offense()->slots[1].role, ROLE_RUNNER);

    // 3. Over the centre-field wall: the batter trots around and scores.
    NextBatter();
    AtBat("H", {0.0f, 35.0f, 110.0f});
    EXPECT_EQ(sc.outs, 2);
    EXPECT_EQ(sc.awayRuns, 1);

    // 4. Three called strikes: the third out; after the pause the side is retired.
    NextBatter();
    plan = "SSS";
    for (int frame = 0; frame < 60 * 60 && !g_gameFlowMan.sideRetired; ++frame) {
        Frame();
    }
    EXPECT_EQ(g_gameFlowMan.sideRetired, 1);
    EXPECT_EQ(sc.halfInning, 1);
    EXPECT_EQ(sc.outs, 0);  // cleared for the next half-inning

    // Line score: one run on two hits, no errors, in the top of the first.
    EXPECT_EQ(LineScore::Get(away, 0, LineScore::kRuns), 1);
    EXPECT_EQ(LineScore::Get(away, 0, LineScore::kHits), 2);
    EXPECT_EQ(LineScore::Get(away, 0, LineScore::kErrors), 0);
    EXPECT_EQ(LineScore::Get(away, 10, LineScore::kRuns), 1);
    EXPECT_EQ(LineScore::Get(away, 10, LineScore::kHits), 2);
    EXPECT_EQ(LineScore::Get(1, 10, LineScore::kRuns), 0);

    // Box-score lines of the batters: at-bats, hits, the home run and its run, the double
    // play, the strikeout.
    struct BatLine {
        int player, atBats, hits, homeRuns, runs, doublePlays, strikeouts;
    } bat[] = {
        {b1, 1, 1, 0, 0, 0, 0},
        {b2, 1, 0, 0, 0, 1, 0},
        {b3, 1, 1, 1, 1, 0, 0},
        {b4, 1, 0, 0, 0, 0, 1},
    };
    for (const BatLine& l : bat) {
        PlayerStats* line = Line(l.player);
        EXPECT_EQ(line->Batting(1), l.atBats) << l.player;
        EXPECT_EQ(line->Batting(11), l.hits) << l.player;
        EXPECT_EQ(line->Batting(23), l.homeRuns) << l.player;
        EXPECT_EQ(line->Batting(30), l.runs) << l.player;
        EXPECT_EQ(line->Batting(43), l.doublePlays) << l.player;
        EXPECT_EQ(line->Batting(36), l.strikeouts) << l.player;
    }
    // The pitcher's line: four at-bats against him, two hits, a home run, a strikeout, three
    // outs, the run charged to him.
    PlayerStats* pl = Line(pitcher);
    EXPECT_EQ(pl->Pitching(12), 4);
    EXPECT_EQ(pl->Pitching(15), 2);
    EXPECT_EQ(pl->Pitching(20), 1);
    EXPECT_EQ(pl->Pitching(22), 1);
    EXPECT_EQ(pl->Pitching(24), 3);
    EXPECT_EQ(pl->Pitching(18), 1);
    EXPECT_EQ(pl->Pitching(19), 1);
    // Fielding: the first baseman put the batter out on the double play; every out counts
    // for each of the eight fielders behind the pitcher.
    EXPECT_EQ(Line(firstBase)->FieldingAdd(1, 0), 1);
    EXPECT_EQ(Count(105, 1), 1);
    EXPECT_EQ(Count(105, 3), 3 * 8);
    for (int slot = 1; slot <= 8; ++slot) {
        EXPECT_EQ(Line(PlayerOf(1, slot))->FieldingAdd(3, 0), 3) << slot;
    }
    // Events: nothing was caught in the air, no walk; the thrown balls of the single's
    // relay and of the double play.
    EXPECT_EQ(Count(61), 0);
    EXPECT_EQ(Count(103, 37), 0);
    EXPECT_GE(Count(57), 3);
}

}  // namespace
