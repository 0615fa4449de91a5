#include "sim/scorer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "sim/scorer_test_world.h"

namespace {

using Scorer = ScorerFixture;

int IndexOf(const StatBook& book, int event, int w0) {
  for (size_t i = 0; i < book.log.size(); ++i) {
    if (book.log[i].first == event && book.log[i].second[0] == w0) return static_cast<int>(i);
  }
  return -1;
}

bool Returned(const ScriptedMatch& m, int slot) {
  return std::any_of(m.returned.begin(), m.returned.end(), [&](auto& r) { return r.first == slot; });
}

TEST_F(Scorer, InitState) {
  EXPECT_EQ(scorer.playPhase, 5);
  EXPECT_EQ(scorer.lastHalfInning, 17);
  EXPECT_EQ(scorer.playDecided, 1);
  EXPECT_EQ(scorer.atBatClosed, 1);
  EXPECT_EQ(scorer.InningGet(), 1);
  EXPECT_EQ(scorer.FirstPitchBool(), 1);
  match.innings = 7;
  scorer.Init();
  EXPECT_EQ(scorer.lastHalfInning, 13);
}

// The program's batter reset resumes the batter, which sets up the next play once more.
struct ResumingMatch : public ScriptedMatch {
  void BatterReset() override {
    ++resets;
    scorer->NextPlaySetup();
  }
  // Every next-play set-up turns the players to face their play first.
  void FacingsApply() override { ++setUps; }
  int resets = 0;
  int setUps = 0;
};

TEST(ScorerNextPlay, BatterResetDuringAThrowPlaySetsUpTheNextPlayOnce) {
  ResumingMatch match;
  CScorer scorer;
  GameFlowMan flow;
  match.scorer = &scorer;
  scorer.WorldSet(&match);
  scorer.FlowSet(&flow);
  scorer.Init();
  match.BatterPut(4);
  scorer.PitchStart();
  scorer.ThrowPlayStart();  // a pickoff: the batter stays up
  const int before = match.setUps;
  scorer.NextPlaySetup();
  EXPECT_EQ(match.resets, 1);
  EXPECT_EQ(match.setUps, before + 2);
  EXPECT_EQ(scorer.throwPlay, 0);
}

TEST_F(Scorer, BallFourWithRunnersOnFirstAndThirdMovesOnlyTheForcedRunner) {
  match.BatterPut(6);
  match.RunnerPut(3, 1);  // on first
  match.RunnerPut(5, 5);  // on third
  scorer.PitchStart();
  for (int i = 0; i < 3; ++i) scorer.BallAdd();
  EXPECT_EQ(scorer.balls, 3);
  EXPECT_EQ(scorer.walkInProgress, 0);
  scorer.BallAdd();

  EXPECT_EQ(scorer.walkInProgress, 1);
  EXPECT_EQ(scorer.freePass, 1);
  EXPECT_EQ(scorer.basesAwarded, 1);
  EXPECT_EQ(scorer.balls, 0);
  EXPECT_EQ(scorer.strikes, 0);
  EXPECT_EQ(scorer.baseTargets[6], 1);  // batter to first
  EXPECT_EQ(scorer.baseTargets[3], 3);  // forced from first to second
  EXPECT_EQ(scorer.baseTargets[5], 5);  // stays on third
  EXPECT_EQ(scorer.RunnerForcedBool(3), 1);
  EXPECT_EQ(scorer.RunnerForcedBool(5), 0);
  EXPECT_TRUE(Returned(match, 5));  // told to stay: back to his base
  EXPECT_FALSE(Returned(match, 3));
  EXPECT_EQ(scorer.playPhase, 4);
  EXPECT_EQ(scorer.playDecided, 1);

  EXPECT_EQ(book->Count(103, 37), 1);
  EXPECT_EQ(book->Count(29), 1);
  EXPECT_EQ(book->Get(book->pitching, 21, 200), 1);
  EXPECT_LT(IndexOf(*book, 103, 37), IndexOf(*book, 29, 37));
  EXPECT_EQ((*book->Last(29))[1], 106);
}

TEST_F(Scorer, HitBatterIsNoWalk) {
  match.BatterPut(4);
  scorer.PitchStart();
  scorer.HitByPitch();
  EXPECT_EQ(book->Count(103, 38), 1);
  EXPECT_EQ(book->Count(103, 37), 0);
  EXPECT_EQ(book->Count(29), 0);
  EXPECT_EQ(book->Get(book->pitching, 21, 200), 1);
  EXPECT_EQ(scorer.walkInProgress, 1);
  EXPECT_EQ(scorer.ballReturn, 1);
  EXPECT_EQ(scorer.baseTargets[4], 1);
}

// A runner leading off his base stands on the path to the next one (path 2n off base n):
// a walk reads him by the base he led off, forces him on from there when every base behind
// him is taken and sends him back to it when not.
TEST_F(Scorer, AWalkForcesRunnersOnFromTheirBasesAndTheirLeads) {
  const struct {
    const char* what;
    int paths[3];    // the runners in slots 3, 4, 5 (from first, second, third); -1 none
    int targets[3];  // their award targets as paths
    bool back[3];    // sent back to their base
  } cases[] = {
      {"on first and second", {1, 3, -1}, {3, 5, 0}, {}},
      {"leading off first and second", {2, 4, -1}, {3, 5, 0}, {}},
      {"leading off first, on second", {2, 3, -1}, {3, 5, 0}, {}},
      {"on first, leading off second", {1, 4, -1}, {3, 5, 0}, {}},
      {"a full house off its leads", {2, 4, 6}, {3, 5, 7}, {}},
      {"leading off second and third, first open", {-1, 4, 6}, {0, 3, 5}, {false, true, true}},
  };
  for (const auto& c : cases) {
    FreshCase();
    match.BatterPut(6);
    for (int k = 0; k < 3; ++k)
      if (c.paths[k] >= 0) match.RunnerPut(3 + k, c.paths[k]);
    scorer.PitchStart();
    scorer.BallsSet(3);
    scorer.BallAdd();
    EXPECT_EQ(scorer.baseTargets[6], 1) << c.what;
    for (int k = 0; k < 3; ++k) {
      if (c.paths[k] < 0) continue;
      EXPECT_EQ(scorer.StartBaseGet(3 + k), k + 1) << c.what << ", runner " << k + 1;
      EXPECT_EQ(scorer.baseTargets[3 + k], c.targets[k]) << c.what << ", runner " << k + 1;
      EXPECT_EQ(scorer.RunnerForcedBool(3 + k), c.targets[k] == 2 * k + 3 ? 1 : 0) << c.what << ", runner " << k + 1;
      EXPECT_EQ(Returned(match, 3 + k), c.back[k]) << c.what << ", runner " << k + 1;
    }
  }
}

TEST_F(Scorer, FoulWithTwoStrikes) {
  struct Case {
    int bunt;
    int strikes;
    int outs;
    int strikeoutEvents;
  } cases[] = {{0, 2, 0, 0}, {1, 0, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bunt);
    FreshCase();
    match.BatterPut(6);
    scorer.PitchStart();
    scorer.StrikesSet(2);
    scorer.BattedBallStart();
    scorer.playPhase = 3;
    scorer.bunt = c.bunt;
    scorer.SwingStrikeAdd();
    EXPECT_EQ(scorer.strikes, 3);
    scorer.FoulBall();
    EXPECT_EQ(scorer.strikes, c.strikes);
    EXPECT_EQ(scorer.outs, c.outs);
    EXPECT_EQ(scorer.ballDead, 1);
    EXPECT_EQ(scorer.playDecided, 1);
    EXPECT_EQ(book->Count(103, 36), c.strikeoutEvents);
    EXPECT_EQ(book->Count(28), c.strikeoutEvents);
    EXPECT_EQ(book->Get(book->pitching, 22, 200), c.strikeoutEvents);
  }
}

TEST_F(Scorer, FoulPauseByPathTimeThenBatterBackAndEvent101) {
  struct Case {
    float pathTime;
    float pause;
  } cases[] = {{0.5f, 2.5f}, {5.0f, 2.0f}, {10.0f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pathTime);
    FreshCase();
    match.BatterPut(6);
    scorer.PitchStart();
    scorer.BattedBallStart();
    scorer.playPhase = 3;
    match.batterInBox = 0;  // he ran on the foul
    match.pathTime = c.pathTime;
    scorer.FoulBall();
    EXPECT_FLOAT_EQ(scorer.playEndTimer, c.pause);
    Run(c.pause - 0.1f);
    EXPECT_EQ(book->Count(101), 0);
    EXPECT_EQ(scorer.ballDead, 1);
    Run(0.2f);
    EXPECT_EQ(book->Count(101), 1);
    EXPECT_EQ(book->Count(78), 1);
    EXPECT_EQ(scorer.ballDead, 0);
    EXPECT_EQ(match.batterInBox, 1);
    Run(1.0f);
    EXPECT_EQ(book->Count(101), 1);
  }
}

TEST_F(Scorer, OutRecordRefusesRepeatsAndAfterThree) {
  match.BatterPut(6);
  match.RunnerPut(2, 1);
  EXPECT_EQ(scorer.OutRecord(2), 1);
  EXPECT_EQ(scorer.OutRecord(2), 0);
  EXPECT_EQ(scorer.outs, 1);
  scorer.OutsSet(3);
  EXPECT_EQ(scorer.OutRecord(3), 0);
  EXPECT_EQ(book->Count(102), 1);
  EXPECT_EQ((*book->Last(102))[0], 1);
  EXPECT_EQ((*book->Last(102))[1], 2);
  EXPECT_EQ(book->Get(book->pitching, 24, 200), 1);
  for (int s = 1; s <= 8; ++s) EXPECT_EQ(book->Get(book->fielding, 3, 200 + s), 1);
}

TEST_F(Scorer, OutsNotCountedNeverRetireTheSide) {
  match.BatterPut(6);
  scorer.OutsStateSet(0);
  for (int s = 2; s <= 5; ++s) {
    match.RunnerPut(s, 1);
    scorer.OutRecord(s);
    EXPECT_EQ(scorer.outs, 0);
  }
  EXPECT_EQ(scorer.sideRetiredPause, 0);
}

// Third out of a half-inning: after the 1.5 s pause the half-inning advances, the flow's
// side-retired word is set, and from the top of the last inning on the game may end.
TEST_F(Scorer, EndOfHalfInningAndEndOfGame) {
  struct Case {
    const char* what;
    int half;
    int away, home;
    int over;
    int halfAfter;
  } cases[] = {
      {"top of the 8th", 14, 0, 5, 0, 15},
      {"home ahead after the top of the 9th", 16, 1, 2, 1, 17},
      {"tie after the top of the 9th", 16, 1, 1, 0, 17},
      {"away ahead after the top of the 9th", 16, 2, 1, 0, 17},
      {"away ahead after the bottom of the 9th", 17, 2, 1, 1, 18},
      {"tie after the bottom of the 9th", 17, 2, 2, 0, 18},
      {"away ahead after the bottom of the 10th", 19, 3, 2, 1, 20},
      {"home ahead after the top of the 11th", 20, 2, 3, 1, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshCase(true);
    scorer.halfInning = c.half;
    scorer.awayRuns = c.away;
    scorer.homeRuns = c.home;
    match.BatterPut(6);
    scorer.PitchStart();
    scorer.OutsSet(2);
    EXPECT_EQ(scorer.OutRecord(6), 1);
    EXPECT_EQ(scorer.outs, 3);
    EXPECT_EQ(scorer.sideRetiredPause, 1);
    EXPECT_EQ(scorer.FieldClearingBool(), 1);
    match.role[0][6] = 0;  // the team has taken him off
    Run(1.4f);
    EXPECT_EQ(flow.sideRetired, 0);
    EXPECT_EQ(scorer.halfInning, c.half);
    Run(0.2f);
    EXPECT_EQ(flow.sideRetired, 1);
    EXPECT_EQ(scorer.halfInningEnded, 1);
    EXPECT_EQ(scorer.halfInning, c.halfAfter);
    EXPECT_EQ(scorer.gameOver, c.over);
    EXPECT_EQ(flow.gameOver, c.over);
    Run(2.0f);  // the game's end pause does not advance the half-inning again
    EXPECT_EQ(scorer.halfInning, c.halfAfter);
    EXPECT_EQ(scorer.outs, 0);
  }
}

TEST_F(Scorer, ExtraInningWalkOff) {
  struct Case {
    const char* what;
    int walk;
    int overAtRun;
  } cases[] = {{"hit", 0, 1}, {"bases-loaded walk", 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshCase(true);
    scorer.halfInning = 19;  // bottom of the 10th
    scorer.awayRuns = 3;
    scorer.homeRuns = 3;
    match.RunnerPut(5, 7);
    scorer.walkInProgress = c.walk;
    scorer.RunScore(5);
    match.role[0][5] = 0;  // he has left the field
    EXPECT_EQ(scorer.homeRuns, 4);
    EXPECT_EQ(scorer.gameOver, c.overAtRun);
    EXPECT_EQ(flow.gameOver, c.overAtRun);
    scorer.NextPlaySetup();
    EXPECT_EQ(scorer.gameOver, 1);
    EXPECT_EQ(flow.gameOver, 1);
    EXPECT_EQ(book->Count(39), 1);
  }
}

// The winning run ends the game at once, and the batting side leaves the field as the match
// sends it off: every runner heads for the dugout and his base-path index is gone. The batter
// is booked as the play stood when the run scored: his hit is the bases he reached (one who
// came round himself has a home run), and a fly caught for the second out is a sacrifice fly.
TEST_F(Scorer, WalkOffAtBatIsBookedAsThePlayStood) {
  struct SentOff : ScriptedMatch {
    void PlayEndReaction(int side) override {
      if (side != kScorerOffense) return;
      for (int s = 0; s < 10; ++s) {
        if (role[kScorerOffense][s] == kRunner) runnerIndex[s] = -1;
        // A batter still in the box turns runner and heads for the dugout too.
        if (role[kScorerOffense][s] == kBatter && batterInBox && !scorer->BatterOutBool()) {
          RunnerPut(s, -1);
          batterInBox = 0;
        }
      }
    }
  };
  struct Case {
    const char* what;
    int runnerFrom;  // base-path index of the runner on base at the pitch, -1 none
    int batterAt;    // the batter-runner's base-path index when the run scores (7: he scores),
                     // -1: he is still in the box (a steal of home, a pitch that got away)
    int caught;      // the ball is caught in the air with one out
    int hit;         // batting counter of the hit's extra bases (11 a single), 0 no hit
  } cases[] = {{"single, the runner from third scores", 5, 1, 0, 11},
               {"double, the runner from first scores", 1, 3, 0, 21},
               {"the batter comes round himself", -1, 7, 0, 23},
               {"sacrifice fly", 5, 0, 1, 0},
               {"the runner from third scores while the batter is in the box", 5, -1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshCase(true);
    SentOff sent;
    sent.scorer = &scorer;
    scorer.WorldSet(&sent);
    scorer.halfInning = 17;  // bottom of the ninth, tied
    scorer.awayRuns = scorer.homeRuns = 2;
    sent.BatterPut(6);
    if (c.runnerFrom >= 0) sent.RunnerPut(4, c.runnerFrom);
    scorer.PitchStart();
    scorer.OutsSet(c.caught);
    if (c.batterAt >= 0) {
      scorer.BattedBallStart();
      scorer.playPhase = 3;
      sent.BatterRuns();
    }
    if (c.caught) {
      sent.holder = 8;
      scorer.Update();
      ASSERT_EQ(scorer.outs, 2);
    }
    if (c.batterAt >= 0) sent.runnerIndex[6] = c.batterAt;
    const int scorerSlot = c.runnerFrom >= 0 ? 4 : 6;
    sent.runnerIndex[scorerSlot] = 7;
    scorer.RunScore(scorerSlot);
    EXPECT_EQ(scorer.gameOver, 1);
    EXPECT_EQ(book->Get(book->batting, 1, 106), c.hit ? 1 : 0);
    EXPECT_EQ(book->Get(book->batting, 11, 106), c.hit ? 1 : 0);
    for (int extra : {21, 22, 23}) EXPECT_EQ(book->Get(book->batting, extra, 106), extra == c.hit ? 1 : 0) << extra;
    EXPECT_EQ(book->Get(book->pitching, 20, 200), c.hit == 23 ? 1 : 0);
    EXPECT_EQ(book->Get(book->batting, 41, 106), c.caught);
    EXPECT_EQ(book->Get(book->batting, 30, 100 + scorerSlot), 1);
    EXPECT_EQ(book->Get(book->batting, 31, 106), c.batterAt >= 0 ? 1 : 0);
    EXPECT_EQ(book->Count(103, 30), 1);
    scorer.NextPlaySetup();  // nothing is booked twice, nor later
    EXPECT_EQ(book->Count(103, 1), c.hit ? 1 : 0);
    EXPECT_EQ(book->Count(103, 11), c.hit ? 1 : 0);
  }
}

TEST_F(Scorer, RunInTopHalfGoesToAwaySide) {
  match.RunnerPut(3, 7);
  scorer.RunScore(3);
  EXPECT_EQ(scorer.awayRuns, 1);
  EXPECT_EQ(scorer.homeRuns, 0);
  EXPECT_EQ(book->Get(book->batting, 30, 103), 1);
  EXPECT_EQ(book->Get(book->batting, 31, -1), 1);  // no batter in the box
  EXPECT_EQ(scorer.gameOver, 0);
}

TEST_F(Scorer, GameEndPostsPitchersOfRecordAndCompleteGame) {
  struct Records : ScriptedMatch {
    int WinnerSideGet() override { return 1; }
    int LoserSideGet() override { return 0; }
    int RecordPitcherGet(int kind) override { return kind == 1 ? 301 : (kind == 2 ? 302 : -1); }
    int PitchersUsedGet(int side) override { return side == 1 ? 1 : 2; }
    int FirstPitcherGet(int side) override { return 400 + side; }
  } records;
  records.scorer = &scorer;
  scorer.WorldSet(&records);
  scorer.halfInning = 17;
  scorer.homeRuns = 1;
  scorer.GameEnd();
  EXPECT_EQ(book->Get(book->pitching, 4, 301), 1);
  EXPECT_EQ(book->Get(book->pitching, 7, 302), 1);
  EXPECT_EQ(book->Count(104, 10), 0);
  EXPECT_EQ(book->Get(book->pitching, 2, 401), 1);
  EXPECT_EQ(book->Get(book->pitching, 3, 401), 1);  // the away side did not score
  EXPECT_EQ(book->Count(104, 2), 1);
  EXPECT_EQ(flow.gameOver, 1);
  EXPECT_EQ(scorer.outs, 3);
}

// A scripted half-inning per side: the booked line score adds up per inning and in total
// to the scorer's runs.
TEST_F(Scorer, LineScoreAddsUp) {
  auto single = [&](int batter) {
    match.BatterPut(batter);
    scorer.BatterNew();
    scorer.PitchStart();
    scorer.BattedBallStart();
    scorer.playPhase = 3;
    match.BatterRuns();
    match.runnerIndex[batter] = 1;
    scorer.AtBatEnd();
  };
  auto advanceAll = [&](int bases) {
    for (int s = 0; s < 10; ++s) {
      if (match.role[0][s] == ScriptedMatch::kRunner) {
        match.runnerIndex[s] = std::min(7, match.runnerIndex[s] + 2 * bases);
      }
    }
  };
  auto out = [&](int batter) {
    match.BatterPut(batter);
    scorer.BatterNew();
    scorer.PitchStart();
    scorer.StrikesSet(2);
    scorer.StrikeOut(batter);
    match.role[0][batter] = 0;
    scorer.AtBatEnd();
  };
  auto sideChange = [&]() {
    Run(2.0f);
    EXPECT_EQ(flow.sideRetired, 1);
    flow.sideRetired = 0;
    for (int s = 0; s < 10; ++s) {
      match.role[0][s] = 0;
      match.runnerIndex[s] = -1;
    }
  };
  // Top of the 1st: three singles, two runs, three outs.
  single(0);
  advanceAll(1);
  single(1);
  advanceAll(2);  // the first runner scores, the second stops at third
  scorer.NextPlaySetup();
  single(2);
  advanceAll(1);
  scorer.NextPlaySetup();
  out(2);
  out(3);
  out(4);
  sideChange();
  // Bottom of the 1st: one single, three outs.
  single(0);
  scorer.NextPlaySetup();
  out(1);
  out(2);
  out(3);
  sideChange();
  // Top of the 2nd: three outs.
  out(5);
  out(6);
  out(7);
  sideChange();

  EXPECT_EQ(scorer.halfInning, 3);
  for (int side = 0; side < 2; ++side) {
    for (int field : {LineScore::kRuns, LineScore::kHits, LineScore::kErrors}) {
      int sum = 0;
      for (int slot = 0; slot < 10; ++slot) sum += LineScore::Get(side, slot, field);
      EXPECT_EQ(sum, LineScore::Get(side, 10, field)) << side << " " << field;
    }
  }
  EXPECT_EQ(LineScore::Get(0, 10, LineScore::kRuns), scorer.awayRuns);
  EXPECT_EQ(LineScore::Get(1, 10, LineScore::kRuns), scorer.homeRuns);
  EXPECT_EQ(scorer.awayRuns, 2);
  EXPECT_EQ(LineScore::Get(0, 0, LineScore::kRuns), 2);
  EXPECT_EQ(LineScore::Get(0, 0, LineScore::kHits), 3);
  EXPECT_EQ(LineScore::Get(1, 0, LineScore::kHits), 1);
  EXPECT_EQ(LineScore::Get(0, 1, LineScore::kHits), 0);
  EXPECT_EQ(book->Count(103, 36), 9);
  EXPECT_EQ(book->Count(103, 1), 13);  // 4 hits + 9 strikeouts are at-bats
}

TEST_F(Scorer, TwoOutsOnOnePlay) {
  struct Case {
    int outsBefore;
    int id43;
  } cases[] = {{0, 1}, {1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outsBefore);
    FreshCase(true);
    match.BatterPut(6);
    match.RunnerPut(3, 1);
    scorer.PitchStart();
    scorer.OutsSet(c.outsBefore);
    scorer.BattedBallStart();
    match.BatterRuns();
    scorer.OutOnPlay(3);
    scorer.OutOnPlay(6);
    scorer.AtBatEnd();
    EXPECT_EQ(book->Count(103, 43), c.id43);
  }
}

TEST_F(Scorer, BatterRunnerThrownOutStretchingIsBookedAHitAndADouble) {
  match.BatterPut(6);
  scorer.PitchStart();
  scorer.BattedBallStart();
  match.BatterRuns();
  match.runnerIndex[6] = 4;  // past second, heading for third
  scorer.OutRecord(6);
  EXPECT_EQ(book->Count(103, 11), 1);
  EXPECT_EQ(book->Count(103, 21), 1);
  EXPECT_EQ(book->Get(book->pitching, 15, 200), 1);
  scorer.AtBatEnd();
  EXPECT_EQ(book->Count(103, 11), 1);  // not a second time
  EXPECT_EQ(book->Count(103, 1), 1);
}

TEST_F(Scorer, AtBatIsBookedOnce) {
  match.BatterPut(6);
  scorer.PitchStart();
  scorer.StrikesSet(2);
  scorer.StrikeOut(6);
  scorer.StrikeOut(6);  // ignored
  scorer.AtBatEnd();
  scorer.AtBatEnd();
  scorer.NextPlaySetup();
  EXPECT_EQ(book->Count(103, 1), 1);
  EXPECT_EQ(book->Count(103, 36), 1);
  EXPECT_EQ(scorer.outs, 1);
}

TEST_F(Scorer, StealWatchPostsPairCounters) {
  // Runner from first goes on the pitch and is found on second when the runners are retaken.
  struct OnPitch : ScriptedMatch {
    int RunnerOnPitchBool(int slot) override { return slot == 3; }
  } world;
  world.scorer = &scorer;
  world.BatterPut(6);
  world.RunnerPut(3, 1);
  scorer.WorldSet(&world);
  scorer.PitchStart();
  scorer.Update();
  EXPECT_EQ(scorer.stealWatch[1][0], 1);
  world.runnerIndex[3] = 3;
  scorer.ThrowPlayStart();  // retakes the runners: he now stands on second
  scorer.Update();
  EXPECT_EQ(book->Get(book->pair, 0, 103), 1);
  EXPECT_EQ(scorer.stealWatch[1][0], 0);
}

// Home has no next base to find him on: a runner from third put out is caught stealing,
// never booked as a stolen base.
TEST_F(Scorer, StealOfHomeThrownOutIsNoStolenBase) {
  struct OnPitch : ScriptedMatch {
    int RunnerOnPitchBool(int slot) override { return slot == 5; }
  } world;
  world.scorer = &scorer;
  world.BatterPut(6);
  world.RunnerPut(5, 5);
  scorer.WorldSet(&world);
  scorer.PitchStart();
  scorer.Update();
  EXPECT_EQ(scorer.stealWatch[3][0], 1);
  world.runnerIndex[5] = 6;
  scorer.OutRecord(5);  // tagged at the plate on a batted ball
  scorer.Update();
  EXPECT_EQ(book->Get(book->pair, 1, 105), 1);
  EXPECT_EQ(book->Get(book->pair, 0, 105), 0);
}

// A run that would put the home side ahead while forced runners could still make the third
// out does not end the game; the next-play set-up does.
TEST_F(Scorer, WalkOffWaitsWhileTheThirdOutIsStillPossible) {
  scorer.halfInning = 17;
  scorer.awayRuns = 2;
  scorer.homeRuns = 2;
  match.BatterPut(6);
  match.RunnerPut(2, 1);
  match.RunnerPut(3, 3);
  match.RunnerPut(4, 5);
  scorer.PitchStart();
  scorer.OutsSet(2);
  scorer.BattedBallStart();
  match.BatterRuns();
  match.runnerIndex[4] = 7;
  scorer.RunScore(4);
  match.role[0][4] = 0;
  EXPECT_EQ(scorer.homeRuns, 3);
  EXPECT_EQ(scorer.gameOver, 0);
  EXPECT_EQ(scorer.playEndPending, 1);
  scorer.NextPlaySetup();
  EXPECT_EQ(scorer.gameOver, 1);
  EXPECT_EQ(flow.gameOver, 1);
}

TEST_F(Scorer, SacrificeFlyIsNoAtBat) {
  match.BatterPut(6);
  match.RunnerPut(4, 5);
  scorer.PitchStart();
  scorer.OutsSet(1);
  scorer.BattedBallStart();
  scorer.playPhase = 3;
  match.BatterRuns();
  match.holder = 8;
  scorer.Update();  // caught in the air
  EXPECT_EQ(scorer.outs, 2);
  match.runnerIndex[4] = 7;
  scorer.RunScore(4);
  match.role[0][4] = 0;
  scorer.AtBatEnd();
  EXPECT_EQ(book->Count(103, 41), 1);
  EXPECT_EQ(book->Count(103, 1), 0);
  EXPECT_EQ(book->Count(103, 11), 0);
}

TEST_F(Scorer, PutoutAndAssistCredits) {
  match.BatterPut(6);
  scorer.PitchStart();
  scorer.BattedBallStart();
  match.BatterRuns();
  match.ballDownMark = 1;
  match.holder = 5;  // the shortstop fields the grounder
  scorer.Update();
  EXPECT_EQ(scorer.lastHolder, 5);
  match.holder = 2;  // and throws to first
  scorer.OutRecord(6);
  scorer.Update();
  EXPECT_EQ(book->Get(book->fielding, 0, 205), 1);  // assist
  EXPECT_EQ(book->Get(book->fielding, 1, 202), 1);  // putout
  scorer.Update();
  EXPECT_EQ(book->Count(105, 1), 1);
}

TEST_F(Scorer, RunChargedToTheResponsiblePitcher) {
  struct Charged : ScriptedMatch {
    int RunnerPitcherGet(int) override { return 250; }
  } world;
  world.scorer = &scorer;
  world.RunnerPut(3, 7);
  world.BatterPut(6);
  scorer.WorldSet(&world);
  scorer.RunScore(3);
  EXPECT_EQ(book->Get(book->pitching, 18, 250), 1);
  EXPECT_EQ(book->Get(book->pitching, 19, 250), 1);
  EXPECT_EQ(book->Count(103, 31), 0);  // the batter is in the box
}

TEST_F(Scorer, DefenseNowAndQueries) {
  scorer.halfInning = 0;
  EXPECT_EQ(scorer.DefenseNowBool(1), 1);  // home fields in a top half
  EXPECT_EQ(scorer.DefenseNowBool(0), 0);
  scorer.halfInning = 1;
  EXPECT_EQ(scorer.DefenseNowBool(1), 0);
  scorer.OutsSet(3);
  EXPECT_EQ(scorer.DefenseNowBool(0), 1);
  flow.playState = 8;
  scorer.playPhase = 3;
  EXPECT_EQ(scorer.JudgingBool(), 1);
  flow.playState = 10;
  EXPECT_EQ(scorer.JudgingBool(), 0);
}

}  // namespace
