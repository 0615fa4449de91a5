/*
 * Checks how finished games are booked into the league's records and how schedules are loaded and
 * decoded. Everything runs on the one shared screen object and the global league memory, so the
 * booking tests start from a cleared state, and table-driven ones clear it again for each case.
 * Most of them skip the simulation: they write the settings and the line score by hand, call
 * ResultBook and read counters and pairs back. The file tests build a disc image with an archive
 * in it and load from that.
 */
#include "frontend/season/sched_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/file.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "core/test_disc.h"
#include "frontend/season/player_ratings.h"
#include "frontend/season/team_tables.h"
#include "platform/disc.h"
#include "tools/wad_writer.h"

namespace {

SchedScreen* Sched() { return SchedScreen_Instance(); }

// The reverse of EntryGet: club 17 at home by day as game 14 gives 17 + 0x20 + 0x80 in the low
// byte and 14 above it, 0x0EB1. The game bit is always set.
uint16_t EntryWord(int opponent, bool home, bool night, int game) {
  return static_cast<uint16_t>(opponent | (home ? 0x20 : 0) | (night ? 0x40 : 0) | 0x80 | (game << 8));
}

// A game of the 162-game season between two clubs on a day, with their entries.
void ScheduleGame(int home, int visitors, int day, int homeGame, int visitorGame) {
  uint16_t* s = Sched()->Schedule(162);
  s[home * 188 + day] = EntryWord(visitors, true, true, homeGame);
  s[visitors * 188 + day] = EntryWord(home, false, true, visitorGame);
}

// Puts in place what a simulated game would leave for ResultBook. The offsets 127 and 61 must be
// the ones it reads the two run totals from; the game day comes from the fixture.
void GameSet(int home, int visitors, int homeRuns, int visitorRuns, int innings, int stadium, int night) {
  SettingSet(kSettingHomeClub, home);
  SettingSet(kSettingAwayClub, visitors);
  SettingSet(kSettingInnings, innings);
  SettingSet(kSettingStadium, stadium);
  SettingSet(kSettingNight, night);
  LowMem_LineScore()[127] = static_cast<uint8_t>(homeRuns);
  LowMem_LineScore()[61] = static_cast<uint8_t>(visitorRuns);
}

class Booking : public ::testing::Test {
 protected:
  void SetUp() override {
    LowMem_ColdStart();
    // The schedule belongs to the screen object, not to the league memory, so it needs clearing of
    // its own.
    std::memset(Sched()->Schedule(162), 0, 30 * 188 * 2);
    SettingSet(kSettingGameType, 0);
    // Type 0 with mode 2 is neither a playoff booking nor mode 9, so results get their pairs and
    // no franchise points are given.
    SettingSet(kSettingGameMode, 2);
    SettingSet(kSettingSeasonLength, 0);
    SettingSet(kSettingGameDay, 5);
    PlayerStats::SetSelect(1);
  }
  static int At(int club, int offset) { return ClubRecord::Get(club)[offset]; }
};

// Each case gives both clubs' counters as {home, visitors} after one game. In the ten-inning case
// the visitors win 5-2 by day: the home streak goes from -2 to -3, the visitors' from -1 to 1, and
// the three-run margin leaves the one-run counters at 0.
TEST_F(Booking, CountsTheGameInBothClubsRecords) {
  struct Case {
    const char* what;
    int homeRuns, visitorRuns, innings, stadium, night;
    int homeStreakBefore, visitorStreakBefore;
    // expected: {home, visitors} of each counter
    int games[2], wins[2], homeGames[2], homeWins[2], oneRun[2], oneRunWins[2], extra[2],
        grass[2], day[2], streak[2];
  } cases[] = {
      {"1-0 home win", 1, 0, 9, 0, 1, 2, 3,
       {1, 1}, {1, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 0}, {0, 0}, {1, 1}, {0, 0}, {3, -1}},
      {"visitors win in ten", 2, 5, 10, 0, 0, -2, -1,
       {1, 1}, {0, 1}, {1, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 1}, {1, 1}, {1, 1}, {-3, 1}},
      {"nine innings on turf", 3, 1, 9, 3, 1, 0, 0,
       {1, 1}, {1, 0}, {1, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, -1}},
  };
  const int home = 2, visitors = 7;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    ClubRecord::Get(home)[ClubRecord::kStreak] = static_cast<uint8_t>(c.homeStreakBefore);
    ClubRecord::Get(visitors)[ClubRecord::kStreak] = static_cast<uint8_t>(c.visitorStreakBefore);
    ScheduleGame(home, visitors, 5, 1, 1);
    GameSet(home, visitors, c.homeRuns, c.visitorRuns, c.innings, c.stadium, c.night);
    Sched()->ResultBook(0, 1);
    const int clubs[2] = {home, visitors};
    for (int k = 0; k < 2; ++k) {
      SCOPED_TRACE(k == 0 ? "home" : "visitors");
      EXPECT_EQ(At(clubs[k], ClubRecord::kGames), c.games[k]);
      EXPECT_EQ(At(clubs[k], ClubRecord::kWins), c.wins[k]);
      EXPECT_EQ(At(clubs[k], ClubRecord::kHomeGames), c.homeGames[k]);
      EXPECT_EQ(At(clubs[k], ClubRecord::kHomeWins), c.homeWins[k]);
      EXPECT_EQ(At(clubs[k], ClubRecord::kOneRunGames), c.oneRun[k]);
      EXPECT_EQ(At(clubs[k], ClubRecord::kOneRunWins), c.oneRunWins[k]);
      EXPECT_EQ(At(clubs[k], ClubRecord::kExtraGames), c.extra[k]);
      EXPECT_EQ(At(clubs[k], ClubRecord::kGrassGames), c.grass[k]);
      EXPECT_EQ(At(clubs[k], ClubRecord::kDayGames), c.day[k]);
      EXPECT_EQ(ClubRecord::Streak(clubs[k]), c.streak[k]);
    }
    // Club 2 is in the East of its league, club 7 in the Central.
    EXPECT_EQ(At(home, ClubRecord::kCentralGames), 1);
    EXPECT_EQ(At(visitors, ClubRecord::kEastGames), 1);
    EXPECT_EQ(At(home, ClubRecord::kEastGames) + At(home, ClubRecord::kWestGames), 0);
    EXPECT_EQ(Setting(kSettingLastWinner), c.homeRuns > c.visitorRuns ? home : visitors);
    EXPECT_EQ(Setting(kSettingBooked), 1);
  }
}

// Club 2 wins 5-4 from a streak of 127 and club 7 loses from -128. One step more would wrap the
// signed byte and turn a long winning run into a losing one.
TEST_F(Booking, StreaksStopAtTheEndsOfTheirByte) {
  ClubRecord::Get(2)[ClubRecord::kStreak] = 127;
  ClubRecord::Get(7)[ClubRecord::kStreak] = static_cast<uint8_t>(-128);
  GameSet(2, 7, 5, 4, 9, 0, 1);
  Sched()->ResultBook(0, 0);
  EXPECT_EQ(ClubRecord::Streak(2), 127);
  EXPECT_EQ(ClubRecord::Streak(7), -128);
}

// The same game is number 12 for one club and 13 for the other, so each score must be filed under
// the club's own number, own runs first. Day 6 has no entry and cannot count as booked.
TEST_F(Booking, StoresTheScoreAtEachClubsGameNumber) {
  ScheduleGame(4, 20, 5, 12, 13);
  GameSet(4, 20, 6, 2, 9, 0, 1);
  Sched()->ResultBook(0, 1);
  EXPECT_EQ(ClubRecord::Pair(4, 12)[0], 6);
  EXPECT_EQ(ClubRecord::Pair(4, 12)[1], 2);
  EXPECT_EQ(ClubRecord::Pair(20, 13)[0], 2);
  EXPECT_EQ(ClubRecord::Pair(20, 13)[1], 6);
  EXPECT_TRUE(Sched()->GameBooked(4, 5));
  EXPECT_TRUE(Sched()->GameBooked(20, 5));
  EXPECT_FALSE(Sched()->GameBooked(4, 6));
}

// Takes a copy of the clubs' results, books one game and accounts for each byte that differs. The
// home club's game number varies; the visitors' stays at 40, so their pair is expected in all but
// the playoff case.
TEST_F(Booking, NeverWritesOutsideAClubsResults) {
  struct Case {
    const char* what;
    int homeGame;  // the home club's game number in the schedule
    int gameType, mode;
    bool pairWritten;
  } cases[] = {
      {"game 0 would land on the streak", 0, 0, 2, false},
      {"game 163 would land in the next club", 163, 0, 2, false},
      {"game 255", 255, 0, 2, false},
      {"game 162 is the last pair", 162, 0, 2, true},
      {"a playoff game", 40, 1, 6, false},
  };
  const int home = 8, visitors = 23;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    SettingSet(kSettingGameType, c.gameType);
    SettingSet(kSettingGameMode, c.mode);
    ScheduleGame(home, visitors, 5, c.homeGame, 40);
    GameSet(home, visitors, 3, 1, 9, 0, 1);
    std::vector<uint8_t> before(LowMem() + lowmem::kClubResults,
                                LowMem() + lowmem::kClubResults + lowmem::kClubResultsSize);
    Sched()->ResultBook(0, 0);
    EXPECT_EQ(ClubRecord::Streak(home), 1);
    EXPECT_EQ(ClubRecord::Games(home + 1), 0);
    // Every byte that changed is a counter of the two clubs, or one of their pairs.
    int pairsChanged = 0;
    for (size_t i = 0; i < before.size(); ++i) {
      if (LowMem()[lowmem::kClubResults + i] == before[i]) continue;
      int club = static_cast<int>(i / 344), at = static_cast<int>(i % 344);
      EXPECT_TRUE(club == home || club == visitors) << i;
      if (at >= ClubRecord::kPairs) ++pairsChanged;
    }
    // Neither 3 nor 1 is 0, so each stored pair changes exactly two bytes: 4 for game 162, 2 when
    // only the visitors' pair is stored, 0 in the playoffs.
    int expected = (c.pairWritten ? 2 : 0) + (c.gameType == 1 ? 0 : 2);
    EXPECT_EQ(pairsChanged, expected);
  }
}

// A spring game is filed only for the user's club, under the day setting plus one. With the home
// club winning 5-2, user club 9 stores 5 and 2, and user club 15, the visitors, stores 2 and 5.
TEST_F(Booking, SpringGamesGoToTheirOwnIndex) {
  struct Case {
    int user, index;
    int club, pairIndex, own, other;
  } cases[] = {
      {9, 3, 9, 3, 5, 2},     // user at home: {home runs, visitors' runs} of his club
      {15, 4, 15, 4, 2, 5},   // user away: the visitors' pair
      {9, 161, 9, 161, 5, 2}, // the last index
      {9, 162, -1, 0, 0, 0},  // past the 162 pairs: nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    SetUp();
    SettingSet(kSettingUser1Club, c.user);
    SettingSet(kSettingDay, c.index);
    GameSet(9, 15, 5, 2, 9, 0, 1);
    std::vector<uint8_t> before(LowMem(), LowMem() + kLowMemSize);
    Sched()->ResultBook(1, 0);
    if (c.club < 0) {
      for (int club : {9, 15, 10, 16})
        for (int g = 1; g <= 162; ++g) EXPECT_EQ(ClubRecord::Pair(club, g)[0], 0);
      continue;
    }
    EXPECT_EQ(ClubRecord::Pair(c.club, c.pairIndex + 1)[0], c.own);
    EXPECT_EQ(ClubRecord::Pair(c.club, c.pairIndex + 1)[1], c.other);
  }
}

// The booking still sets the last winner, but no byte of the clubs' results may change. In the
// second game club 250 beats club 3 by 4-3, so the real club gets its game counted and no win.
TEST_F(Booking, ClubsOutsideTheLeagueAreNotCounted) {
  GameSet(31, 30, 4, 3, 9, 35, 1);  // the all-star teams
  std::vector<uint8_t> before(LowMem() + lowmem::kClubResults,
                              LowMem() + lowmem::kClubResults + lowmem::kClubResultsSize);
  Sched()->ResultBook(0, 1);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), LowMem() + lowmem::kClubResults));
  GameSet(250, 3, 4, 3, 9, 0, 1);  // a damaged club byte
  Sched()->ResultBook(0, 1);
  EXPECT_EQ(ClubRecord::Games(3), 1);
  EXPECT_EQ(ClubRecord::Wins(3), 0);
}

// An opponent takes five bits of the schedule word, so 30 and 31 can occur without being league
// clubs, and 6 is the club itself. Club 7 leads to a real simulation, so the booked game is
// checked but not its score.
TEST_F(Booking, ScheduledOpponentsOutsideTheLeagueAreNotPlayed) {
  struct Case {
    int opponent;
    bool played;
  } cases[] = {{30, false}, {31, false}, {6, false}, {7, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opponent);
    SetUp();
    ScheduleEntry e = {1, 1, 1, static_cast<uint8_t>(c.opponent), 1};
    std::vector<uint8_t> before(LowMem() + lowmem::kClubResults,
                                LowMem() + lowmem::kClubResults + lowmem::kClubResultsSize);
    Sched()->GameSimulateAndBook(6, 0, e);
    bool changed = !std::equal(before.begin(), before.end(), LowMem() + lowmem::kClubResults);
    EXPECT_EQ(changed, c.played);
    EXPECT_EQ(ClubRecord::Games(6), c.played ? 1 : 0);
  }
}

// Follows stamina, field 25, through a whole booking. Player 10 starts the game at 100 and has 30
// left, which the booking copies to his season and the rotation raises to 50. Player 11 goes from
// 50 to 70 in the same step.
TEST_F(Booking, BooksTheLinesStaminaAndRotation) {
  // Club 1 hosts club 0; each has a starter in place 0 and a second starter waiting.
  for (int club = 0; club < 2; ++club) {
    Roster& r = LowMem_TeamB(club)->roster;
    r.Clear();
    for (int k = 0; k < 2; ++k) LowMem_Player(club * 10 + k)->AttrSet(PlayerRecord::kPosition, 0);
    r.Insert(0, club * 10, 0);
    r.Insert(2, club * 10 + 1, -1);
    r.Insert(1, club * 10 + 2, -1);
  }
  SettingSet(kSettingHomeClub, 1);
  SettingSet(kSettingAwayClub, 0);
  LowMem_SeasonStats(11)->PitchingAdd(25, -50);  // 50, carried into his line
  // Has to come after the season stamina is set, as it carries that into the game lines, and
  // before the lines are changed below.
  GameTeamsPrepare(1, 0, 0, 0, 1);
  PlayerStats::GetSet(LowMem_Player(10), 2)->PitchingAdd(25, -70);  // 30 left
  PlayerStats::GetSet(LowMem_Player(10), 2)->PitchingAdd(24, 18);
  PlayerStats::GetSet(LowMem_Player(12), 2)->BattingAdd(11, 2);
  LowMem_SeasonStats(12)->BattingAdd(11, 5);
  GameSet(1, 0, 4, 2, 9, 0, 1);
  PlayerStats::SetSelect(1);
  Sched()->ResultBook(0, 1);
  // Batting and pitching counts are added, 5 + 2 = 7, while stamina is replaced by what the game
  // left.
  EXPECT_EQ(LowMem_SeasonStats(12)->Batting(11), 7);
  EXPECT_EQ(LowMem_SeasonStats(10)->Pitching(24), 18);
  // The used starter waits at the end of group 2 and recovers 20; the next one starts.
  const Roster& r = LowMem_TeamB(1)->roster;
  EXPECT_EQ(r.PlayerInGroup(0, 0), 11);
  EXPECT_EQ(r.PlayerInGroup(2, 0), 10);
  EXPECT_EQ(LowMem_SeasonStats(10)->Pitching(25), 50);
  EXPECT_EQ(LowMem_SeasonStats(11)->Pitching(25), 70);
}

// ---- Schedule files ----

class ScheduleFiles : public ::testing::Test {
 protected:
  // Every word gets the fill as its low byte and 1 as its high byte, the game number. A fill of
  // 0x81 is the game bit plus opponent 1.
  static std::vector<uint8_t> Words(int days, int fill) {
    std::vector<uint8_t> b(static_cast<size_t>(30 * days * 2));
    for (size_t i = 0; i < b.size(); i += 2) b[i] = static_cast<uint8_t>(fill), b[i + 1] = 1;
    return b;
  }
  // Entries are named with forward slashes although the loaders ask with backslashes, so the
  // lookup must treat the two alike. The ASSERT macros return from this function, which is why it
  // has to stay void.
  void Use(const std::vector<wad::Entry>& entries) {
    std::string dir = testdisc::TempDir("sched_screen_test");
    setenv("KORVO_STATE", dir.c_str(), 1);
    std::vector<uint8_t> wadImage;
    std::string error;
    ASSERT_TRUE(wad::Build(entries, &wadImage, &error)) << error;
    std::string image = dir + "/disc.iso";
    ASSERT_TRUE(testdisc::WriteDisc(image, {{"ZOR2002.WAD", wadImage}}, &error)) << error;
    plat::DiscUseImage(image.c_str());
    File::RemoveEngineHooks(nullptr, 0, 0);
    ASSERT_EQ(File::Init("/ZOR2002.WAD", "cdrom0:"), 1);
    ASSERT_EQ(File::MountArchive(File::ArchivePath()), 1);
  }
  void TearDown() override {
    File::Unmount();
    File::RemoveEngineHooks(nullptr, 0, 0);
  }
};

// The 29-game file has 71 days, 4260 bytes where 1860 are wanted, and the 14-game one 600 where
// 960 are.
TEST_F(ScheduleFiles, AFileOfTheWrongSizeGivesASeasonWithoutGames) {
  Use({{"Frontend/Schedule/162.bin", Words(188, 0x81)},
       {"Frontend/Schedule/29.bin", Words(31 + 40, 0x82)},   // too long for its buffer
       {"Frontend/Schedule/14.bin", Words(10, 0x83)}});      // too short
  // 0xFFFF has the game bit set, so any of these words left standing would show up as a game in
  // the loop at the end.
  for (int len : {162, 29, 14}) std::fill(Sched()->Schedule(len), Sched()->Schedule(len) + 30 * 16, 0xFFFF);
  testing::internal::CaptureStdout();
  EXPECT_EQ(Sched()->SchedulesLoad(), 1);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Unable to read file Frontend\\Schedule\\29.bin\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Problem opening 29 day season.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Problem opening 14 day season.\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("Problem opening 162"), std::string::npos) << out;
  ScheduleEntry e;
  // The last club's last day is the final word of the table, so the copy must have reached its
  // end.
  Sched()->EntryGet(29, 187, 162, &e);
  EXPECT_EQ(e.hasGame, 1);
  EXPECT_EQ(e.opponent, 1);
  EXPECT_EQ(e.gameNumber, 1);
  for (int len : {29, 14})
    for (int club = 0; club < 30; ++club)
      for (int day = 0; day < SchedScreen::SeasonDays(len); ++day) {
        Sched()->EntryGet(club, day, len, &e);
        ASSERT_EQ(e.hasGame, 0);
      }
}

// One missing file does not stop the others: the 14-game season still loads and is the 1 in the
// count.
TEST_F(ScheduleFiles, AMissingFileIsReported) {
  Use({{"Frontend/Schedule/14.bin", Words(16, 0x85)}});
  testing::internal::CaptureStdout();
  EXPECT_EQ(Sched()->SchedulesLoad(), 1);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Problem opening 162 day season.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Problem opening 29 day season.\n"), std::string::npos) << out;
}

TEST_F(ScheduleFiles, LeagueFilesLoadWholeOrNotAtAll) {
  std::vector<uint8_t> rosters(TeamTableTemplate::kBytes, 0x21);
  std::vector<uint8_t> ratios(RatioTable::kBytes + 4, 0x42);  // one float too many
  Use({{"Frontend/Stats/rosters.bin", rosters}, {"Frontend/Stats/ratios.bin", ratios}});
  // Cleared first, so that a byte of 0x42 from the refused file would show in the final loop.
  std::memset(RatioTable::Create(), 0, RatioTable::kBytes);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(TeamTableTemplate::Load());
  EXPECT_FALSE(RatioTable::Load());
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Problem opening ratio file.\n"), std::string::npos) << out;
  EXPECT_EQ(std::memcmp(TeamTableTemplate::Get(), rosters.data(), rosters.size()), 0);
  for (int i = 0; i < RatioTable::kBytes; ++i) ASSERT_EQ(RatioTable::Create()[i], 0) << i;
}

TEST(ScheduleEntries, DecodeAndRefuseWhatIsNotThere) {
  uint16_t* s = Sched()->Schedule(14);
  std::fill(s, s + 30 * 16, 0);
  s[3 * 16 + 2] = EntryWord(17, true, false, 14);
  ScheduleEntry e;
  Sched()->EntryGet(3, 2, 14, &e);
  EXPECT_EQ(e.hasGame, 1);
  EXPECT_EQ(e.home, 1);
  EXPECT_EQ(e.night, 0);
  EXPECT_EQ(e.opponent, 17);
  EXPECT_EQ(e.gameNumber, 14);
  struct Case {
    int club, day, length;
  } none[] = {{3, 2, 15}, {-1, 2, 14}, {30, 2, 14}, {3, 16, 14}, {3, -1, 14}};
  // Day 16 of club 3 would fall on the first word of club 4, and day -1 on the last of club 2, so
  // club and day need separate bounds. In the first case the entry still holds the game decoded
  // above, so a 0 also shows that a refusal clears it.
  for (const Case& c : none) {
    Sched()->EntryGet(c.club, c.day, c.length, &e);
    EXPECT_EQ(e.hasGame, 0) << c.club << " " << c.day << " " << c.length;
  }
}

}  // namespace
