// Test support shared by the half-inning tests (plain skeletons and animated bodies): the
// director's statistics handlers that book the counted events into the per-game lines and
// the line score, a frame trace (INNING_TRACE set) and the results the half-inning of a
// single, a 6-4-3 double play, a home run and a strikeout ends with.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/event_man.h"
#include "core/game_flow.h"
#include "core/league_data.h"
#include "core/player_stats.h"
#include "sim/ball_manager.h"
#include "sim/match_test_fixture.h"
#include "sim/play_ball.h"

namespace inning_test {

struct Logged {
    int event;
    int32_t w0, w1;
};

// Every event is logged; the statistics events (103-106) are booked as the director does.
class StatsBook {
public:
    void Start() {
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
                PlayerRecord* p = LowMem_Player(match_test::PlayerOf(side, slot));
                p->StatsLinkSet(2, LowMem_PtrToAddr(line));
                p->AttrSet(40, 72);  // six feet
            }
        }
    }
    void Stop() {
        Current() = nullptr;
        EventMan::Init();
    }
    int Count(int event, int w0 = -1000) const {
        int n = 0;
        for (const Logged& l : log) n += l.event == event && (w0 == -1000 || l.w0 == w0);
        return n;
    }
    static PlayerStats* Line(int player) { return PlayerStats::GetSet(LowMem_Player(player), 2); }

    std::vector<Logged> log;

private:
    static StatsBook*& Current() {
        static StatsBook* current = nullptr;
        return current;
    }
    static int Book(int event, const void* payload, uint64_t) {
        StatsBook* t = Current();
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
};

// One line a frame whenever the ball's state, the count, the runners or the fielders' actions
// change, with the positions; the booked events as they come.
class Trace {
public:
    void Frame(const StatsBook& book) {
        static const bool on = std::getenv("INNING_TRACE") != nullptr;
        if (!on) return;
        frameNo += 1;
        CTeam* d = g_playBall.DefenseGet();
        CTeam* o = g_playBall.OffenseGet();
        const CScorer& sc = g_playBall.scorer;
        char key[768], pos[768];
        int n = std::snprintf(key, sizeof key, "flags%x holder%d outs%d s%d b%d ph%d P%d |", g_ballManager.flags,
                              d->holderSlot, sc.outs, sc.strikes, sc.balls, sc.playPhase, d->coach.primary);
        int m = std::snprintf(pos, sizeof pos, "ball(%.0f,%.1f,%.0f) pt%.2f", g_ballManager.lastPosition.x,
                              g_ballManager.lastPosition.y, g_ballManager.lastPosition.z, g_ballManager.pathTime);
        for (int s = 0; s < 10; ++s) {
            CBPlayer& sl = o->slots[s];
            if (sl.role != ROLE_RUNNER) continue;
            n += std::snprintf(key + n, sizeof key - n, " r%d:i%d st%d t%d a%d", s, sl.runner.basePathIndex,
                               sl.runner.runState, sl.runner.targetBase, sl.body->runnerTask.action.state);
            m += std::snprintf(pos + m, sizeof pos - m, " r%d(%.0f,%.0f)", s, sl.body->skeleton.skel.position.x,
                               sl.body->skeleton.skel.position.z);
        }
        for (int s = 0; s < 9; ++s) {
            CPlayerMotion* body = d->slots[s].body;
            if (body->role == 1) n += std::snprintf(key + n, sizeof key - n, " f%d:%d", s, body->fielderTask.action.state);
        }
        const int pr = d->coach.primary;
        if (pr >= 0 && pr < 10) {
            const Vec3 q = d->slots[pr].body->skeleton.skel.position;
            m += std::snprintf(pos + m, sizeof pos - m, " P(%.0f,%.0f)", q.x, q.z);
        }
        std::string line(key);
        if (line != last) {
            std::printf("%5d %s %s\n", frameNo, key, pos);
            last = line;
        }
        for (size_t i = logged; i < book.log.size(); ++i) {
            const Logged& l = book.log[i];
            if (l.event >= 103 || l.event == 15 || l.event == 61 || l.event == 57)
                std::printf("%5d   EV %d {%d,%d}\n", frameNo, l.event, l.w0, l.w1);
        }
        logged = book.log.size();
    }

private:
    int frameNo = 0;
    size_t logged = 0;
    std::string last;
};

// Where a pitch is hit: the fixed launch (degrees and miles per hour).
struct Hit {
    float horizontal, vertical, speed;
};

// Counts how long a ball in play has settled: somebody holds the ball (or it has left the
// park), no runner moves and no play end is pending. True once that has lasted a second, or
// the side is out.
inline bool PlaySettled(float* settled, float dt) {
    const CScorer& sc = g_playBall.scorer;
    const bool ballDone = g_ballManager.holder != nullptr || (g_ballManager.flags & STATE_LEFT_PARK);
    const bool still = ballDone && g_playBall.OffenseGet()->RunnersStillBool() && !sc.playEndPending;
    *settled = still ? *settled + dt : 0.0f;
    return *settled > 1.0f || sc.outs == 3;
}

// One at-bat by the plan ('S' a strike taken, 'H' the pitch is hit as given), played by a
// fixture with Frame (), a plan, a hit, the batter b, the pitches thrown and the swung flag:
// plays on until the plan is thrown and the ball is back with the pitcher, or after a ball
// in play until the play has settled.
template <class Fixture>
void PlayAtBat(Fixture& t, const char* script, Hit h) {
    t.plan = script;
    t.hit = h;
    const int pitches = static_cast<int>(std::strlen(script));
    float settled = 0.0f;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        t.Frame();
        if (!t.swung) {
            if (t.b->atBatOver && t.pitchIndex >= pitches && g_playBall.DefenseGet()->holderSlot == 0) break;
            continue;
        }
        if (PlaySettled(&settled, 1.0f / 60.0f)) break;
    }
}

// Where the inning's three balls in play are hit.
struct InningHits {
    Hit single, grounder, homeRun;
};

// The half-inning played by a fixture with AtBat (plan, hit), NextBatter () and Frame ()
// and a plan: each play's result is checked as it ends, then the whole.
template <class Fixture>
void PlayInning(Fixture& t, const InningHits& hits) {
    CScorer& sc = g_playBall.scorer;
    CTeam* o = g_playBall.OffenseGet();
    ASSERT_EQ(o->side, 0);

    // A line drive into left-centre: a single, the batter stops at first.
    t.AtBat("H", hits.single);
    EXPECT_EQ(sc.outs, 0);
    ASSERT_EQ(o->slots[0].role, ROLE_RUNNER);
    EXPECT_EQ(o->slots[0].runner.basePathIndex, 1);

    // A hard grounder to the shortstop: the runner from first forced at second, the
    // batter thrown out at first.
    t.NextBatter();
    t.AtBat("H", hits.grounder);
    EXPECT_EQ(sc.outs, 2);
    // Both are off the bases: the batter at once, the runner forced at second walking off
    // (the scorer's leaving player) or already gone.
    EXPECT_TRUE(o->slots[0].role != ROLE_RUNNER || sc.leavingPlayer == 0) << sc.leavingPlayer;
    EXPECT_NE(o->slots[1].role, ROLE_RUNNER);

    // Over the centre-field wall: the batter trots around and scores.
    t.NextBatter();
    t.AtBat("H", hits.homeRun);
    EXPECT_EQ(sc.outs, 2);
    EXPECT_EQ(sc.awayRuns, 1);

    // Three called strikes: the third out; after the pause the side is retired.
    t.NextBatter();
    t.plan = "SSS";
    for (int frame = 0; frame < 60 * 60 && !g_gameFlowMan.sideRetired; ++frame) {
        t.Frame();
    }
}

// The half-inning is over (single, double play, home run, strikeout): the side retired, the
// line score, the batters' and the pitcher's lines, the fielding and the events.
inline void ExpectInningEnded(const StatsBook& book) {
    const CScorer& sc = g_playBall.scorer;
    using match_test::PlayerOf;
    const int away = 0;
    const int pitcher = PlayerOf(1, 0), firstBase = PlayerOf(1, 2);
    const int b1 = PlayerOf(0, 0), b2 = PlayerOf(0, 1), b3 = PlayerOf(0, 2), b4 = PlayerOf(0, 3);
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
        PlayerStats* line = StatsBook::Line(l.player);
        EXPECT_EQ(line->Batting(1), l.atBats) << l.player;
        EXPECT_EQ(line->Batting(11), l.hits) << l.player;
        EXPECT_EQ(line->Batting(23), l.homeRuns) << l.player;
        EXPECT_EQ(line->Batting(30), l.runs) << l.player;
        EXPECT_EQ(line->Batting(43), l.doublePlays) << l.player;
        EXPECT_EQ(line->Batting(36), l.strikeouts) << l.player;
    }
    // The pitcher's line: four at-bats against him, two hits, a home run, a strikeout, three
    // outs, the run charged to him.
    PlayerStats* pl = StatsBook::Line(pitcher);
    EXPECT_EQ(pl->Pitching(12), 4);
    EXPECT_EQ(pl->Pitching(15), 2);
    EXPECT_EQ(pl->Pitching(20), 1);
    EXPECT_EQ(pl->Pitching(22), 1);
    EXPECT_EQ(pl->Pitching(24), 3);
    EXPECT_EQ(pl->Pitching(18), 1);
    EXPECT_EQ(pl->Pitching(19), 1);
    // Fielding: the first baseman put the batter out on the double play; every out counts
    // for each of the eight fielders behind the pitcher.
    EXPECT_EQ(StatsBook::Line(firstBase)->FieldingAdd(1, 0), 1);
    EXPECT_EQ(book.Count(105, 1), 1);
    EXPECT_EQ(book.Count(105, 3), 3 * 8);
    for (int slot = 1; slot <= 8; ++slot) {
        EXPECT_EQ(StatsBook::Line(PlayerOf(1, slot))->FieldingAdd(3, 0), 3) << slot;
    }
    // Events: nothing was caught in the air, no walk; the thrown balls of the single's
    // relay and of the double play.
    EXPECT_EQ(book.Count(61), 0);
    EXPECT_EQ(book.Count(103, 37), 0);
    EXPECT_GE(book.Count(57), 3);
}

}  // namespace inning_test
