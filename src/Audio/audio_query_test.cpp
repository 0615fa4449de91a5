#include "src/Audio/audio_query.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/player_record.h"
#include "core/program.h"
#include "sim/match_test_fixture.h"
#include "src/Audio/audio_tuning.h"
#include "src/Audio/game_crowd.h"

namespace {

using match_test::RunnerPut;

class AudioQueryTest : public match_test::MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    AudioTuning_Defaults(&g_audioTuning);
  }
  CScorer& Scorer() { return g_playBall.scorer; }
};

TEST_F(AudioQueryTest, RunnersAndFielders) {
  CTeam* offense = Offense();
  EXPECT_EQ(AudioQuery::RunnerBaseGet(4), 4);  // nobody on
  EXPECT_EQ(AudioQuery::RunnersSettledBool(), 1);
  RunnerPut(offense, 4, 1);  // on first
  RunnerPut(offense, 6, 5);  // on third
  EXPECT_EQ(AudioQuery::RunnerBaseGet(4), 1);
  EXPECT_EQ(AudioQuery::RunnerBaseGet(6), 3);
  EXPECT_EQ(AudioQuery::RunnerBaseGet(5), 4);
  EXPECT_EQ(AudioQuery::RunnersSettledBool(), 1);
  RunnerPut(offense, 5, 2);  // between first and second
  EXPECT_EQ(AudioQuery::RunnerBaseGet(5), 2);
  EXPECT_EQ(AudioQuery::RunnersSettledBool(), 0);
  RunnerPut(offense, 5, 5);  // two runners on third
  EXPECT_EQ(AudioQuery::RunnersSettledBool(), 0);

  Scorer().runnersAtPitch[1] = 4;
  Scorer().runnersAtPitch[3] = 6;
  EXPECT_EQ(AudioQuery::OnBaseBool(4), 1);
  EXPECT_EQ(AudioQuery::OnBaseBool(6), 1);
  EXPECT_EQ(AudioQuery::OnBaseBool(5), 0);
  EXPECT_EQ(AudioQuery::OnBaseBool(-1), 0);

  EXPECT_EQ(AudioQuery::BallFielderGet(), Defense()->ballHandlerSlot);
  Defense()->ballHandlerSlot = 7;
  EXPECT_EQ(AudioQuery::BallFielderGet(), 7);
  CHuman* fielder = AudioQuery::FielderGet(3);
  ASSERT_EQ(fielder, Defense()->HumanGet(3));
  match_test::Place(fielder, 12.0f, 34.0f);
  float pos[3] = {-1, -1, -1};
  AudioQuery::FielderPosGet(3, pos);
  const Vec3 p = fielder->PosGet();
  EXPECT_EQ(pos[0], p.x);
  EXPECT_EQ(pos[1], p.y);
  EXPECT_EQ(pos[2], p.z);
}

// The crowd's excitement in the bottom of the last inning, two outs, runners on first and
// second: the go-ahead run is on base only when the score is tied at something.
TEST_F(AudioQueryTest, CrowdExcitementBottomOfTheLastWithTheWinningRunOnBase) {
  GameCrowdSound* crowd = GameCrowdSound::Instance();
  crowd->Reset();
  g_playBall.homeTeam.fielding = 0;  // the home team bats
  g_playBall.awayTeam.fielding = 1;
  ASSERT_TRUE(Offense() == &g_playBall.homeTeam);
  RunnerPut(Offense(), 2, 1);
  RunnerPut(Offense(), 3, 3);
  Scorer().outs = 2;
  crowd->inning = 9;
  crowd->topHalf = 0;
  struct Case {
    int home, away;
    float b;
  };
  for (const Case c : {Case{2, 2, 0.84f}, Case{0, 0, 0.48f}}) {
    Scorer().homeRuns = c.home;
    Scorer().awayRuns = c.away;
    crowd->ExcitementGet();
    EXPECT_NEAR(crowd->baseExcitement, c.b, 1e-5) << c.home << "-" << c.away;  // unfaded: not paused
  }
  crowd->Reset();
}

// Event 11's playoff flags: a game that can end its series (or the final).
TEST_F(AudioQueryTest, CrowdPlayoffFlagsFromTheSeriesWins) {
  GameCrowdSound* crowd = GameCrowdSound::Instance();
  uint8_t* settings = LowMem_Settings();
  struct Case {
    int type, deciding, series, wins1, wins2, seriesDecider, finalDecider;
  };
  const Case cases[] = {
      {0, 1, 6, 0, 0, 0, 0},  // not a playoff game
      {1, 1, 2, 0, 0, 1, 0},  // setting 57 calls it deciding
      {1, 1, 6, 0, 0, 0, 1},
      {1, 0, 0, 1, 1, 0, 0},  // division series: two wins decide
      {1, 0, 0, 2, 1, 1, 0},
      {1, 0, 3, 0, 2, 1, 0},
      {1, 0, 4, 2, 2, 0, 0},  // championship series: three wins
      {1, 0, 5, 3, 0, 1, 0},
      {1, 0, 6, 2, 2, 0, 0},  // the final
      {1, 0, 6, 1, 3, 0, 1},
      {1, 0, 7, 3, 3, 0, 0},  // past the final: nothing
  };
  for (const Case& c : cases) {
    settings[1] = static_cast<uint8_t>(c.type);
    settings[57] = static_cast<uint8_t>(c.deciding);
    settings[58] = static_cast<uint8_t>(c.series);
    for (int s = 0; s < 7; ++s) std::memset(LowMem_PlayoffSeries(s), 0, 20);
    if (uint8_t* record = LowMem_PlayoffSeries(c.series)) {
      uint32_t word = 0;
      PackedFields::Set(&word, 3, c.wins1);
      PackedFields::Set(&word, 4, c.wins2);
      std::memcpy(record, &word, 4);
    }
    crowd->finalDecider = crowd->seriesDecider = 1;
    crowd->PlayoffFlagsSet();
    EXPECT_EQ(crowd->seriesDecider, c.seriesDecider) << c.series << " " << c.wins1 << "-" << c.wins2;
    EXPECT_EQ(crowd->finalDecider, c.finalDecider) << c.series << " " << c.wins1 << "-" << c.wins2;
  }
  crowd->Reset();
}

}  // namespace

// The home-run contest has no ball game: whatever the match's scorer and bases hold, the
// audio hears no count, no runs, nobody on base and no fielder, and the outs of the entrant
// at the plate.
TEST_F(AudioQueryTest, TheContestAnswersForItsEntrantAndNothingOfTheBallGame) {
  Scorer().outs = 2;
  Scorer().strikes = 1;
  Scorer().balls = 3;
  Scorer().homeRuns = 4;
  struct ProgramWord {
    ~ProgramWord() {
      g_program = kProgramMatch;
      AudioQuery::contestOutsGet = nullptr;
      AudioQuery::contestAdvancingGet = nullptr;
      g_playBall.scorer.outs = g_playBall.scorer.strikes = g_playBall.scorer.balls = g_playBall.scorer.homeRuns = 0;
    }
  } restore;
  g_program = kProgramContest;
  EXPECT_EQ(AudioQuery::OutsGet(), 0) << "no entrant's outs to ask for";
  AudioQuery::contestOutsGet = [] { return 7; };
  EXPECT_EQ(AudioQuery::OutsGet(), 7);
  EXPECT_EQ(AudioQuery::StrikesGet(), 0);
  EXPECT_EQ(AudioQuery::BallsGet(), 0);
  EXPECT_EQ(AudioQuery::RunsGet(1), 0);
  EXPECT_EQ(AudioQuery::RunnersOnGet(), 0);
  EXPECT_EQ(AudioQuery::RunnerBaseGet(4), 0);
  EXPECT_EQ(AudioQuery::OnBaseBool(0), 0);
  EXPECT_EQ(AudioQuery::ForcedRunnerBool(0), 0);
  // The scorer's runner test asks whether the entrant at the plate goes on.
  EXPECT_EQ(AudioQuery::RunnerForcedBool(0), 0) << "no contest to ask";
  for (const int advancing : {1, 0}) {
    static int answer;
    answer = advancing;
    AudioQuery::contestAdvancingGet = [] { return answer; };
    EXPECT_EQ(AudioQuery::RunnerForcedBool(5), advancing);
  }
  EXPECT_EQ(AudioQuery::FielderGet(3), nullptr);
  float at[3] = {1, 2, 3};
  AudioQuery::FielderPosGet(3, at);
  EXPECT_EQ(at[0], 0.0f);
  EXPECT_EQ(at[2], 0.0f);
  g_program = kProgramMatch;
  EXPECT_EQ(AudioQuery::OutsGet(), 2);
  EXPECT_EQ(AudioQuery::RunsGet(1), 4);
}
