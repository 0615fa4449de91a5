// The game report reads the line score and the game teams' per-game lines of the block.
#include "tools/game_report.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"

namespace {

class GameReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LowMem_ColdStart();
    Name(0, "Otters");
    Name(1, "Herons");
    // Two players a side, each with his game line.
    int line = 0;
    for (int side = 0; side < 2; ++side) {
      for (int id : {side * 100 + 10, side * 100 + 11}) {
        ASSERT_EQ(LowMem_GameTeam(side)->roster.Add(id), 0);
        PlayerRecord* p = LowMem_Player(id);
        std::memcpy(p->b + PlayerRecord::kLastName, "Player", 7);
        p->StatsLinkSet(2, LowMem_PtrToAddr(LowMem_GameLine(line)));
        PlayerStats::Clear(LowMem_GameLine(line++));
      }
    }
  }
  static void Name(int side, const char* name) {
    std::memcpy(LowMem_GameTeam(side)->header + TeamRecord::kNickname, name, std::strlen(name) + 1);
  }
  static PlayerStats* Line(int id) { return PlayerStats::GetSet(LowMem_Player(id), 2); }
};

TEST_F(GameReportTest, LineScoreAndTheGameLinesOfBothSides) {
  LineScore::Count(0, 1, LineScore::kRuns, 2);
  LineScore::Count(0, 1, LineScore::kHits, 3);
  LineScore::Count(1, 9, LineScore::kRuns, 1);
  LineScore::Count(1, 4, LineScore::kErrors, 1);
  PlayerStats* b = Line(10);
  b->BattingAdd(0, 1);
  b->BattingAdd(1, 4);
  b->BattingAdd(11, 2);
  b->BattingAdd(23, 1);
  PlayerStats* p = Line(111);
  p->PitchingAdd(0, 1);
  p->PitchingAdd(24, 26);
  p->PitchingAdd(22, 7);
  const std::string text = game_report::GameText();
  EXPECT_NE(text.find("Otters            2  0  0  0  0  0  0  0  0   2  3  0"), std::string::npos) << text;
  EXPECT_NE(text.find("Herons            0  0  0  0  0  0  0  0  1   1  0  1"), std::string::npos) << text;
  EXPECT_NE(text.find("Player                   4   0   2   0   0   1   0   0   0"), std::string::npos) << text;
  EXPECT_NE(text.find("Player                   8.2   0   0   0   0   7   0"), std::string::npos) << text;
  // Players who did not play have no line.
  EXPECT_EQ(text.find("Player                   0   0"), std::string::npos) << text;
}

TEST_F(GameReportTest, SeasonLinesOfOnePlayer) {
  PlayerStats* s = PlayerStats::GetSet(LowMem_Player(10), 1);
  ASSERT_NE(s, nullptr);
  s->BattingAdd(0, 3);
  s->BattingAdd(1, 10);
  s->BattingAdd(11, 4);
  const std::string text = game_report::SeasonText(10);
  EXPECT_NE(text.find("G 3  AB 10  R 0  H 4"), std::string::npos) << text;
  EXPECT_NE(text.find("AVG 0.400"), std::string::npos) << text;
  EXPECT_NE(game_report::SeasonText(-5).find("no season lines"), std::string::npos);
}

}  // namespace
