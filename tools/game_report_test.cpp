// The game report reads the line score and the game teams' per-game lines of the block.
#include "tools/game_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "tools/league_writer.h"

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
  PlayerStats* p = Line(111);
  p->PitchingAdd(0, 1);
  p->PitchingAdd(24, 27);
  p->PitchingAdd(22, 7);
  LowMem_Player(111)->b[PlayerRecord::kUniform] = 47;
  const std::string text = game_report::GameText();
  EXPECT_NE(text.find("Otters            2  0  0  0  0  0  0  0  0   2  3  0"), std::string::npos) << text;
  EXPECT_NE(text.find("Herons            0  0  0  0  0  0  0  0  1   1  0  1"), std::string::npos) << text;
  // A pitcher's line starts with his uniform number and ends with his id, as lgread ID takes it.
  EXPECT_NE(text.find("  47 Player                     9.0   0   0   0   0   7   0  111\n"), std::string::npos) << text;
  // Players who did not play have no line.
  EXPECT_EQ(text.find(" 110\n"), std::string::npos) << text;
}

// A short game shows the innings it played; the home half not needed is marked.
TEST_F(GameReportTest, AGameNotPlayedYetIsNotPlayed) {
  EXPECT_FALSE(game_report::GamePlayed());
  Line(10)->BattingAdd(0, 1);  // in the line-up, but no plate appearance yet
  EXPECT_FALSE(game_report::GamePlayed());
  Line(111)->PitchingAdd(24, 1);
  EXPECT_TRUE(game_report::GamePlayed());
}

TEST_F(GameReportTest, TheHomeHalfNotPlayedIsMarked) {
  Line(111)->PitchingAdd(24, 9);  // three innings of away outs
  Line(11)->PitchingAdd(24, 6);   // two of home outs: the home side led after the top of the third
  LineScore::Count(1, 2, LineScore::kRuns, 1);
  const std::string text = game_report::GameText();
  EXPECT_NE(text.find("                  1  2  3   R  H  E\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Otters            0  0  0   0  0  0"), std::string::npos) << text;
  EXPECT_NE(text.find("Herons            0  1  x   1  0  0"), std::string::npos) << text;
}

// From the 11th inning on the line score keeps the last innings only; the report says so and
// labels the innings it shows, and the check does not add them up against the totals.
TEST_F(GameReportTest, ALongGameShowsItsLastInnings) {
  Line(111)->PitchingAdd(24, 33);  // eleven innings of away outs
  LineScore::Count(0, 3, LineScore::kRuns, 1);
  LineScore::InningsClear();
  LineScore::Count(1, 11, LineScore::kRuns, 1);
  const std::string text = game_report::GameText();
  EXPECT_NE(text.find("(innings 1-10 are no longer kept)\n                 11   R  H  E\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Otters            0   1  0  0"), std::string::npos) << text;
  EXPECT_NE(text.find("Herons            1   1  0  0"), std::string::npos) << text;
  EXPECT_EQ(game_report::BooksCheck().find("line-score innings'"), std::string::npos) << game_report::BooksCheck();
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

// Both team tables group by group, the written trade updates alone, and the log with a
// stored count beyond its 256 entries read as 256.
TEST_F(GameReportTest, RostersTradeUpdatesAndTheLog) {
  std::memset(LowMem() + lowmem::kTrades, 0xFF, lowmem::kTradesSize);
  Roster& a = LowMem_TeamA(3)->roster;
  a.Clear();
  a.Insert(0, 84, 0);
  a.Insert(1, 90, 0);
  a.Insert(4, 111, 0);
  LowMem_TeamB(3)->roster.Clear();
  const int32_t mine[3] = {84, -1, -1}, theirs[3] = {30, 31, -1};
  TradeList::PushFront(40, 3, mine, 1, theirs);
  const int32_t entry[10] = {1, 12, 840, -1, -1, -1, -1, -1, 3, 32};
  std::memcpy(LowMem_Transaction(0), entry, sizeof entry);
  LowMem_TransactionCountSet(1);
  std::string text = game_report::RostersText();
  const size_t b = text.find("team table B");
  ASSERT_NE(b, std::string::npos) << text;
  EXPECT_NE(text.find("  club  3: 84 | 90 | | | 111\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  club  3: | | | |\n", b), std::string::npos) << text;
  EXPECT_NE(text.find("trade updates\n   0: day 40  club 3 [84 -1 -1]  club 1 [30 31 -1]\nlog: 1 entries\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("    0: kind 1  day 12  clubs 3 32  players 840 -1 -1 | -1 -1 -1\n"), std::string::npos) << text;
  LowMem_TransactionCountSet(100000);
  EXPECT_NE(game_report::RostersText().find("log: 256 entries"), std::string::npos);
}

// A one-inning game, 1-0 for the home side on a walk-off single, booked the way the match
// books it: the away side goes down in order, the home side walks, doubles and singles.
class BooksTest : public GameReportTest {
 protected:
  void SetUp() override {
    GameReportTest::SetUp();
    SetGameSetting(LowMem_Settings(), 5, 1);
    for (int id : {10, 11, 110, 111}) Line(id)->BattingAdd(0, 1);
    for (int id : {11, 111}) {
      Line(id)->PitchingAdd(0, 1);
      Line(id)->PitchingAdd(1, 1);
    }
    // Top: three at-bats, three outs.
    Line(10)->BattingAdd(1, 3);
    Line(111)->PitchingAdd(12, 3);
    Line(111)->PitchingAdd(24, 3);
    // Bottom: a walk, then two hits and the run.
    Line(110)->BattingAdd(37, 1);
    Line(11)->PitchingAdd(21, 1);
    Line(110)->BattingAdd(1, 2);
    Line(11)->PitchingAdd(12, 2);
    Line(110)->BattingAdd(11, 2);
    Line(110)->BattingAdd(21, 1);
    Line(11)->PitchingAdd(15, 2);
    LineScore::Count(1, 1, LineScore::kHits, 2);
    Line(110)->BattingAdd(30, 1);
    Line(110)->BattingAdd(31, 1);
    Line(11)->PitchingAdd(18, 1);
    Line(11)->PitchingAdd(19, 1);
    LineScore::Count(1, 1, LineScore::kRuns, 1);
    Line(111)->PitchingAdd(4, 1);
    Line(11)->PitchingAdd(7, 1);
    // Each side used one pitcher: two complete games, the home side's a shutout.
    Line(11)->PitchingAdd(2, 1);
    Line(111)->PitchingAdd(2, 1);
    Line(111)->PitchingAdd(3, 1);
  }
};

TEST_F(BooksTest, BooksThatAgreePassAndTheTotalsAddUp) {
  EXPECT_TRUE(game_report::GamePlayed());
  EXPECT_EQ(game_report::BooksCheck(), "");
  const std::string totals = game_report::TotalsText();
  EXPECT_NE(totals.find("away-home  R 0-1  H 0-2  HR 0-0  BB 0-1  SO 0-0  E 0-0"), std::string::npos) << totals;
  EXPECT_NE(totals.find("game       R 1  H 2  HR 0  BB 1  SO 0  E 0  2B 1  3B 0  HBP 0  SB 0  AB 5  SF 0  PA 6  INN 1\n"),
            std::string::npos)
      << totals;
}

// Each fault the booking can make shows as its own disagreement.
TEST_F(BooksTest, EachDisagreementIsReported) {
  struct Case {
    const char* fault;
    void (*book)();
    const char* report;
  } cases[] = {
      {"a hit in the middle of an at-bat", [] { Line(110)->BattingAdd(11, 1); Line(11)->PitchingAdd(15, 1);
                                               LineScore::Count(1, 1, LineScore::kHits, 1); },
       "home: Player has 3 hits in 2 at-bats"},
      {"a hit only the batter books", [] { Line(110)->BattingAdd(11, 1); Line(110)->BattingAdd(1, 1); },
       "home: batters' hits against the line score 3, but 2"},
      {"a run no pitcher allowed", [] { Line(11)->PitchingAdd(19, -1); },
       "home: runs the pitchers allowed against the line score 0, but 1"},
      {"an at-bat without the pitcher's", [] { Line(10)->BattingAdd(1, 1); },
       "away: batters' at-bats against the pitchers' at-bats against 4, but 3"},
      {"a walk without the pitcher's", [] { Line(110)->BattingAdd(37, 1); },
       "home: batters' walks and hit-by-pitches against the pitchers' walks 2, but 1"},
      {"a strikeout only the pitcher books", [] { Line(111)->PitchingAdd(22, 1); LineScore::Count(1, 1, LineScore::kStrikeouts); },
       "away: batters' strikeouts against the pitchers' 0, but 1"},
      {"an error not in the line score", [] { Line(111)->FieldingAdd(2, 1); },
       "home: fielders' errors against the line score 1, but 0"},
      {"an out whose plate appearance is booked nowhere", [] { Line(10)->BattingAdd(1, -1); Line(111)->PitchingAdd(12, -1); },
       "away: fewer plate appearances than outs and runs (2, 3)"},
      {"a fourth out", [] { Line(111)->PitchingAdd(24, 1); }, "away: outs not in threes (4, 3)"},
      {"a half-inning short", [] { Line(111)->PitchingAdd(24, -3); },
       "away: fewer innings than the game's (0, 1)"},
      {"a win for the losers", [] { Line(11)->PitchingAdd(4, 1); }, "away: wins of the losing side's pitchers 1, but 0"},
      {"a shutout for a side that allowed a run", [] { Line(11)->PitchingAdd(3, 1); },
       "away: shutouts of the side's pitchers 1, but 0"},
      {"a save for the losers", [] { Line(11)->PitchingAdd(10, 1); }, "away: saves of the losing side's pitchers 1, but 0"},
      {"a second starter", [] { Line(110)->PitchingAdd(1, 1); Line(110)->PitchingAdd(0, 1); },
       "home: games started by the side's pitchers 2, but 1"},
      {"a batter without his game", [] { Line(110)->BattingAdd(0, -1); }, "home: Player batted without a game played"},
  };
  for (const Case& c : cases) {
    SetUp();
    c.book();
    const std::string report = game_report::BooksCheck();
    EXPECT_NE(report.find(c.report), std::string::npos) << c.fault << ":\n" << report;
  }
}

// The box score of the made-up league's exhibition after the substitutions a game makes, each
// as the match makes it (the two players swapped, then the used players moved to the back of
// their groups): a pinch hitter for the home starter, two relievers after him and a bench
// player for the shortstop from the line-up screen.
class BoxScoreTest : public ::testing::Test {
 protected:
  struct Row {
    int uniform, id;
    bool substitute;
  };

  void SetUp() override {
    league::Build();
    std::string error;
    ASSERT_TRUE(league::PrepareExhibition(league::kDefaultAway, league::kDefaultHome, &error)) << error;
    PlayerStats::SetSelect(2);
    Roster& r = Team().roster;
    for (int place = 0; place < 10; ++place) {
      if (r.PlayerAtSlot(place) >= 0) Bat(r.PlayerAtSlot(place));
    }
    starter_ = r.PlayerAtSlot(0);
    Stats(starter_)->PitchingAdd(0, 1);
    Stats(starter_)->PitchingAdd(1, 1);
    Stats(starter_)->PitchingAdd(24, 12);
    pinchHitter_ = Substitute(0, 1, 2);
    Bat(pinchHitter_);
    relievers_[0] = Substitute(0, 3, 0);
    Pitch(relievers_[0], 3);
    relievers_[1] = Substitute(0, 3, 1);
    Pitch(relievers_[1], 2);
    shortstop_ = r.PlayerAtSlot(5);
    bench_ = Substitute(5, 1, 0);
    Bat(bench_);
  }
  static TeamRecord& Team() { return *LowMem_GameTeam(1); }
  static PlayerStats* Stats(int id) { return PlayerStats::Get(LowMem_Player(id)); }
  static void Bat(int id) {
    Stats(id)->BattingAdd(0, 1);
    Stats(id)->BattingAdd(1, 1);
  }
  static void Pitch(int id, int outs) {
    Stats(id)->BattingAdd(0, 1);
    Stats(id)->PitchingAdd(0, 1);
    Stats(id)->PitchingAdd(24, outs);
  }
  // The player at `index` of `group` takes line-up place `place`; returns him.
  static int Substitute(int place, int group, int index) {
    Roster& r = Team().roster;
    const int in = r.PlayerInGroup(group, index);
    EXPECT_GE(in, 0);
    EXPECT_EQ(r.SwapPositions(0, place, group, index), 1);
    r.UsedToBack();
    return in;
  }
  // The home side's batting or pitching rows of the report: uniform number, id, and whether
  // the name is set in as a substitute's.
  static std::vector<Row> Rows(bool batting) {
    const std::string header = std::string(league::ClubNickname(league::kDefaultHome)) + (batting ? " batting" : " pitching");
    std::istringstream in(game_report::GameText());
    std::vector<Row> rows;
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] != ' ') {
        inSection = line.rfind(header, 0) == 0;
        continue;
      }
      if (!inSection) continue;
      Row row{};
      row.uniform = std::atoi(line.substr(0, 4).c_str());
      row.substitute = line.compare(4, 3, "   ") == 0;
      row.id = std::atoi(line.substr(line.rfind(' ')).c_str());
      rows.push_back(row);
    }
    return rows;
  }

  int starter_ = -1, pinchHitter_ = -1, relievers_[2] = {-1, -1}, shortstop_ = -1, bench_ = -1;
};

TEST_F(BoxScoreTest, BattersInTheLineupScreensOrderWithTheirNumbersAndTheirSubstitutesAfterThem) {
  // The batting order in force, as the line-up screen's rows show it: each place's holder.
  std::vector<int> screen;
  for (int row = 0; row < 9; ++row) screen.push_back(LowMem_GameTeam(1)->roster.PlayerAtPosition(row));
  const std::vector<Row> rows = Rows(true);
  std::vector<int> holders, everyone;
  for (size_t i = 0; i < rows.size(); ++i) {
    everyone.push_back(rows[i].id);
    EXPECT_EQ(rows[i].uniform, LowMem_Player(rows[i].id)->b[PlayerRecord::kUniform]) << "row " << i;
    // The holder of a batting place is the last of his group of rows.
    if (i + 1 == rows.size() || !rows[i + 1].substitute) holders.push_back(rows[i].id);
  }
  EXPECT_EQ(holders, screen);
  // The pitcher's place: the starter, his pinch hitter, then the two relievers; the
  // shortstop's: the shortstop, then the bench player.
  const auto at = [&](int id) { return std::find(everyone.begin(), everyone.end(), id) - everyone.begin(); };
  EXPECT_EQ(at(pinchHitter_), at(starter_) + 1);
  EXPECT_EQ(at(relievers_[0]), at(pinchHitter_) + 1);
  EXPECT_EQ(at(relievers_[1]), at(relievers_[0]) + 1);
  EXPECT_EQ(at(bench_), at(shortstop_) + 1);
  EXPECT_TRUE(rows[at(bench_)].substitute);
  EXPECT_FALSE(rows[at(shortstop_)].substitute);
}

TEST_F(BoxScoreTest, PitchersInTheOrderTheyPitched) {
  std::vector<int> ids;
  for (const Row& row : Rows(false)) ids.push_back(row.id);
  EXPECT_EQ(ids, (std::vector<int>{starter_, relievers_[0], relievers_[1]})) << game_report::GameText();
}

}  // namespace
