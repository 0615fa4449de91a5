/*
 * Builds the made-up league into the shared low-memory block and checks it as a whole: players,
 * rosters, rating spread, per-game rates, schedules, written files and the exhibition hand-over.
 * The fixture builds the league anew before each test, because the tests read the block through
 * global accessors and the exhibition test overwrites and even zeroes it. Most checks are ranges,
 * averages or cross-checks between tables rather than fixed values, so the generator can change
 * its picks as long as the league keeps its shape. Files go to temporary folders that are removed
 * when the process exits.
 */
#include "tools/league_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/card/save_files.h"
#include "frontend/season/player_ratings.h"

namespace {

// Makes a fresh folder per call and remembers it for removal at exit. The emptiness test must come
// before the push, so the handler is registered only once; registered after the list is
// constructed, it runs before the list is destroyed. The fallback /tmp is not remembered, so it is
// never deleted.
std::string TempDir() {
  static std::vector<std::string> made;
  char tmpl[] = "/tmp/league_writer_test.XXXXXX";
  if (!mkdtemp(tmpl)) return "/tmp";
  if (made.empty()) std::atexit([] {
    for (const std::string& d : made) std::filesystem::remove_all(d);
  });
  made.push_back(tmpl);
  return tmpl;
}

// Initialized for its side effect: the variable is set during static initialization, before any
// test body runs. The last argument of 1 replaces a value inherited from the shell.
const bool g_stateSet = [] {
  setenv("KORVO_STATE", TempDir().c_str(), 1);
  return true;
}();

class LeagueWriterTest : public ::testing::Test {
 protected:
  // Runs before every test, so no test depends on what an earlier one left in the block or on
  // which team table or statistics set it selected.
  void SetUp() override {
    league::Build();
    TeamTable_Use(TeamTableId::kA);
    PlayerStats::SetSelect(0);
  }
};

TEST_F(LeagueWriterTest, PlayersAreBelievable) {
  std::set<std::string> names;
  for (int id = 0; id < 840; ++id) {  // the created players' slots 840-864 stay empty
    SCOPED_TRACE(id);
    PlayerRecord* p = LowMem_Player(id);
    // A name that fills all 16 bytes without a terminator measures 16 and fails the limit of 15
    // below, without reading past the field.
    size_t first = strnlen(p->FirstName(), 16), last = strnlen(p->LastName(), 16);
    EXPECT_GT(first, 0u);
    EXPECT_GT(last, 0u);
    EXPECT_LE(first, 15u);
    EXPECT_LE(last, 15u);
    names.insert(std::string(p->FirstName()) + " " + p->LastName());
    EXPECT_LE(p->Position(), 9);
    EXPECT_GE(p->Overall(), 45);
    EXPECT_LE(p->Overall(), 97);
    EXPECT_LE(p->PitcherRole(), 2);
    // Under contract (1-6 years), not retired; a salary that rises with the rating.
    EXPECT_GE(p->Availability(), 1);
    EXPECT_LE(p->Availability(), 6);
    EXPECT_GE(p->Int16(72), 30);
    EXPECT_LE(p->Int16(72), 3000);
    // Ids run in groups of 28, the last three of each group being prospects: ids 25, 26 and 27
    // have no service, id 28 has. Thirty groups make the 840 players and 90 prospects.
    EXPECT_EQ(p->Attr(46) == 0, id % 28 >= 25);  // prospects have no service
    // Height in inches: the batter's strike zone is sized by it.
    EXPECT_GE(p->Attr(40), 66);
    EXPECT_LE(p->Attr(40), 80);
    int speedLimits[8][2] = {{78, 99}, {86, 93}, {64, 81}, {72, 88},
                             {76, 84}, {82, 89}, {70, 86}, {66, 74}};
    std::set<int> kinds;
    for (int slot = 0; slot < 4; ++slot) {
      int t = p->PitchType(slot);
      // Must stop the test rather than just record a failure, since the type picks a row of the
      // eight-row speed table.
      ASSERT_LE(t, 7);
      kinds.insert(t);
      EXPECT_GE(p->PitchSpeed(slot), speedLimits[t][0]);
      EXPECT_LE(p->PitchSpeed(slot), speedLimits[t][1]);
      EXPECT_GE(p->PitchQuality(slot), 15);
      EXPECT_LE(p->PitchQuality(slot), 100);
    }
    // Four kinds from four slots means no pitcher or fielder carries the same pitch twice.
    EXPECT_EQ(kinds.size(), 4u);
    EXPECT_EQ(p->PitchType(0), 0);  // everybody's first pitch is the fast ball
    EXPECT_EQ(PlayerStats::GetSet(p, 0), LowMem_PermStats(id));
    EXPECT_EQ(PlayerStats::GetSet(p, 1), LowMem_SeasonStats(id));
    // This field starts at 100 even in an empty season, so a line that was merely zeroed fails
    // here.
    EXPECT_EQ(LowMem_SeasonStats(id)->Pitching(25), 100);
  }
  // Some shared names are allowed: with 840 players, at most 39 may repeat an earlier full name.
  EXPECT_GT(names.size(), 800u);
}

// The regulars of the line-ups hit with power and run well: the hit model's batted-ball
// speed and the fielders' reach come from these two ratings.
TEST_F(LeagueWriterTest, RegularsHitWithPowerAndRunWell) {
  // The averages take in every non-pitcher on the major places, bench included. The divisions
  // below are whole-number ones, so a mean of 69.9 counts as 69 and fails.
  int count = 0, power = 0, speed = 0, strongest = 0;
  for (int club = 0; club < kClubCount; ++club) {
    const Roster& r = LowMem_TeamA(club)->roster;
    for (int place = 0; place < Roster::kMajorPlaces; ++place) {
      PlayerRecord* p = LowMem_Player(r.PlayerAtSlot(place));
      if (!p || p->Position() == 0) continue;
      const int pw = PlayerRecord::RatingGroupAAdd(p->Ratings(), 1, 0);
      power += pw;
      speed += PlayerRecord::RatingGroupCAdd(p->Ratings(), 0, 0);
      strongest = std::max(strongest, pw);
      ++count;
    }
  }
  ASSERT_GT(count, 0);
  EXPECT_GE(power / count, 70);
  EXPECT_GE(speed / count, 70);
  EXPECT_GE(strongest, 95);
}

// Walks the clubs first and records each player's club in clubOf; the later checks on coverage and
// on the all-star teams depend on that table being complete.
TEST_F(LeagueWriterTest, ClubsHaveFullArrangedRosters) {
  std::vector<int> clubOf(kPlayerCount, -1);
  for (int club = 0; club < kClubCount; ++club) {
    SCOPED_TRACE(club);
    TeamRecord* t = LowMem_TeamA(club);
    const Roster& r = t->roster;
    EXPECT_GT(std::strlen(reinterpret_cast<const char*>(t->header)), 0u);
    EXPECT_EQ(t->header[TeamRecord::kLeague], club < 14 ? 0 : 1);
    // The first four groups add up to the 25 major places (10 + 6 + 4 + 5). The fifth has no fixed
    // size, so its entry is not compared and only a minimum of three is asked for.
    const int full[5] = {10, 6, 4, 5, -1};
    for (int g = 0; g < 4; ++g) EXPECT_EQ(r.Count(g), full[g]);
    EXPECT_GE(r.Count(4), 3);
    for (int place = 0; place < 32; ++place) {
      int id = r.PlayerAtSlot(place);
      // An empty place gives a negative id, which must not index clubOf.
      if (id < 0) continue;
      EXPECT_EQ(clubOf[id], -1) << "player " << id << " on two clubs";
      clubOf[id] = club;
    }
    const PlayerRecord* pitcher = LowMem_Player(r.PlayerAtSlot(0));
    EXPECT_EQ(pitcher->Position(), 0);
    EXPECT_EQ(pitcher->PitcherRole(), 0);
    for (int place = 1; place <= 9; ++place) EXPECT_EQ(LowMem_Player(r.PlayerAtSlot(place))->Position(), place);
    // With the pitcher at place 0, these four make five role 0 pitchers on each club; the next
    // group holds only pitchers of other roles.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(LowMem_Player(r.PlayerInGroup(2, i))->PitcherRole(), 0);
    for (int i = 0; i < 5; ++i) EXPECT_NE(LowMem_Player(r.PlayerInGroup(3, i))->PitcherRole(), 0);
    std::set<int> noDh, dh;
    for (int i = 0; i < 9; ++i) {
      noDh.insert(r.OrderEntry(false, i));
      dh.insert(r.OrderEntry(true, i));
    }
    // Order entries are places in the line-up, and place 0 is the pitcher, so without the
    // designated hitter he bats last.
    EXPECT_EQ(r.OrderEntry(false, 8), 0);
    // Nine entries compared as a set of nine values: a player batting twice would leave the set
    // one short. With the designated hitter, place 9 bats instead of place 0.
    EXPECT_EQ(noDh, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(dh, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  }
  // Every made-up player is on a club; the created players' slots 840-864 are left empty.
  for (int id = 0; id < kPlayerCount; ++id) {
    // Together with the duplicate check above, this puts each of the 840 players on exactly one
    // club.
    EXPECT_EQ(clubOf[id] < 0, id >= 840) << id;
    EXPECT_EQ(LowMem_Player(id)->FirstName()[0] == '\0', id >= 840) << id;
  }
  for (int star = 30; star <= 31; ++star) {
    const Roster& r = LowMem_TeamA(star)->roster;
    EXPECT_EQ(r.Count(0) + r.Count(1) + r.Count(2) + r.Count(3), 25);
    for (int place = 0; place < 25; ++place) {
      // An all-star also stays on his own club, so clubOf is only looked up here, not written.
      // Team 30 draws on clubs 0-13 and team 31 on the others.
      int club = clubOf[r.PlayerAtSlot(place)];
      EXPECT_EQ(club < 14, star == 30);
    }
  }
  // One comparison covers the whole table, the all-star teams included, so a change made to table
  // A alone after the copy shows up here.
  EXPECT_EQ(0, std::memcmp(LowMem_TeamA(0), LowMem_TeamB(0), sizeof(TeamRecord) * kTeamTableCount));
  EXPECT_EQ(0, std::memcmp(LowMem_Settings(), kColdStartSettings, 104));
}

// Compares the written files with the block itself and with fresh calls to the builders, which
// also requires RatiosBuild and ScheduleBuild to give the same result each time they run.
TEST_F(LeagueWriterTest, FilesAreImagesOfTheirRegions) {
  std::string tmpl = TempDir();
  std::string error;
  ASSERT_TRUE(league::WriteFiles(tmpl, &error)) << error;
  struct File {
    const char* name;
    uint32_t offset, size;
  };
  const File files[] = {{"players.bin", lowmem::kPlayers, lowmem::kPlayersSize},
                        {"rosters.bin", lowmem::kTeamsA, lowmem::kTeamsSize},
                        {"stats.bin", lowmem::kPermStats, lowmem::kStatsTableSize}};
  for (const File& f : files) {
    std::ifstream in(tmpl + "/Frontend/Stats/" + f.name, std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size is asserted first so that the comparison below cannot run past the end of a short
    // file.
    ASSERT_EQ(bytes.size(), f.size) << f.name;
    EXPECT_EQ(0, std::memcmp(bytes.data(), LowMem() + f.offset, f.size)) << f.name;
  }
  // The ratio table and the three schedules, as the front end reads them whole.
  std::vector<uint8_t> ratios(RatioTable::kBytes);
  league::RatiosBuild(ratios.data());
  struct Other {
    std::string path;
    std::vector<uint8_t> bytes;
  };
  std::vector<Other> others = {{"/Frontend/Stats/ratios.bin", ratios}};
  for (auto [games, days] : {std::pair{162, 188}, std::pair{29, 31}, std::pair{14, 16}}) {
    std::vector<uint16_t> words(static_cast<size_t>(30 * days));
    ASSERT_TRUE(league::ScheduleBuild(games, days, words.data()));
    std::vector<uint8_t> bytes;
    // Schedule words are stored low byte first whatever the host's order: 0x01A3 becomes A3 01.
    for (uint16_t w : words) bytes.insert(bytes.end(), {uint8_t(w & 0xFF), uint8_t(w >> 8)});
    others.push_back({"/Frontend/Schedule/" + std::to_string(games) + ".bin", bytes});
  }
  for (const Other& o : others) {
    std::ifstream in(tmpl + o.path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, o.bytes) << o.path;
  }
  // Nothing can create folders under /proc, not even root, so this path fails under any user.
  EXPECT_FALSE(league::WriteFiles("/proc/no/such/place", &error));
}

// Looks at each game from both clubs' rows: the two entries must name each other, agree on day or
// night and disagree on who is at home.
TEST_F(LeagueWriterTest, SchedulesPairEveryGame) {
  struct Case {
    int games, days;
  } cases[] = {{162, 188}, {29, 31}, {14, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.games);
    std::vector<uint16_t> s(static_cast<size_t>(30 * c.days));
    ASSERT_TRUE(league::ScheduleBuild(c.games, c.days, s.data()));
    int homeGames[30] = {};
    std::set<std::pair<int, int>> opponents;
    for (int club = 0; club < 30; ++club) {
      int played = 0;
      for (int day = 0; day < c.days; ++day) {
        // Entries are club-major. In a word the low five bits are the opponent, 0x20 home, 0x40
        // night, 0x80 a game, and the high byte the game number: 0x01A3 is game 1, at home by day
        // against club 3.
        uint16_t w = s[static_cast<size_t>(club * c.days + day)];
        if (!(w & 0x80)) continue;
        ++played;
        EXPECT_EQ(w >> 8, played) << club << " day " << day;  // game numbers run 1, 2, ...
        int opponent = w & 31;
        // Five bits can hold 30 and 31, and the opponent picks the row read below, so both checks
        // end the test on failure.
        ASSERT_LT(opponent, 30);
        ASSERT_NE(opponent, club);
        EXPECT_EQ(opponent < 14, club < 14);  // the leagues play among themselves
        uint16_t m = s[static_cast<size_t>(opponent * c.days + day)];
        EXPECT_EQ(m & 0x80, 0x80);
        EXPECT_EQ(m & 31, club);
        EXPECT_NE(m & 0x20, w & 0x20);  // exactly one of the two is at home
        EXPECT_EQ(m & 0x40, w & 0x40);
        if (w & 0x20) ++homeGames[club];
        opponents.insert({club, opponent});
      }
      EXPECT_EQ(played, c.games) << club;
      if (c.days == 188) {
        // Day 112, counted from 0, is the All-Star day, on which no club may have a game.
        EXPECT_EQ(s[static_cast<size_t>(club * c.days + 112)] & 0x80, 0);
      }
    }
    for (int club = 0; club < 30; ++club) {
      // Home games may stray 12 from half the season: 69 to 93 of 162, and 2 to 26 of 29.
      EXPECT_GE(homeGames[club], c.games / 2 - 12) << club;
      EXPECT_LE(homeGames[club], c.games / 2 + 12) << club;
    }
    if (c.games == 162) {
      // Pairs are ordered, so each meeting counts twice: 182 in the league of 14 and 240 in the
      // league of 16. Only the long season has room for this; 29 games in three-game series reach
      // ten opponents at most.
      EXPECT_EQ(opponents.size(), 14u * 13u + 16u * 15u);
    }
  }
  std::vector<uint16_t> s(30 * 40);
  EXPECT_FALSE(league::ScheduleBuild(30, 40, s.data()));
}

// The spread of a major league: regulars above the bench, a few stars and aces (the hit
// model gives an overall of 95 or more its own bonus), relievers whose stuff is above their
// overall, sluggers and slap hitters among the regulars.
TEST_F(LeagueWriterTest, RatingsSpreadLikeAMajorLeague) {
  int regulars = 0, bench = 0, regularSum = 0, benchSum = 0, starHitters = 0, aces = 0, sluggers = 0, slappers = 0;
  int relievers = 0, relieverOverall = 0, relieverStuff = 0;
  for (int club = 0; club < kClubCount; ++club) {
    const Roster& r = LowMem_TeamA(club)->roster;
    for (int place = 0; place < Roster::kMajorPlaces; ++place) {
      const PlayerRecord* p = LowMem_Player(r.PlayerAtSlot(place));
      ASSERT_NE(p, nullptr);
      // Ratings() is not a const method; the cast is only for reading.
      const uint8_t* rt = const_cast<PlayerRecord*>(p)->Ratings();
      if (p->Position() == 0) {
        if (p->PitcherRole() == 0 && p->Overall() >= 95) ++aces;
        if (p->PitcherRole() != 0) ++relievers, relieverOverall += p->Overall(), relieverStuff += rt[18];
        continue;
      }
      // Place 0 is the pitcher, already skipped above, so every other hitter beyond place 9 counts
      // as bench.
      const bool regular = place >= 1 && place <= 9;  // the arranged line-up by position
      (regular ? regularSum : benchSum) += p->Overall();
      ++(regular ? regulars : bench);
      if (p->Overall() >= 95) ++starHitters;
      // A gap of 15 between the two ratings decides: 70 and 85 make a slugger, 85 and 70 a slap
      // hitter, 80 and 85 neither.
      if (regular && rt[1] >= rt[0] + 15) ++sluggers;
      if (regular && rt[0] >= rt[1] + 15) ++slappers;
    }
  }
  ASSERT_GT(regulars, 0);
  ASSERT_GT(bench, 0);
  EXPECT_GE(regularSum / regulars, benchSum / bench + 10);
  EXPECT_GE(starHitters, 2);
  EXPECT_LE(starHitters, 20);
  EXPECT_GE(aces, 1);
  EXPECT_LE(aces, 10);
  EXPECT_GE(relieverStuff / relievers, relieverOverall / relievers + 3);
  EXPECT_GE(sluggers, 20);
  EXPECT_GE(slappers, 20);
}

// Checks a player's own rates against his permanent line, then compares groups of players to see
// that ratings show in the rates, and last checks the prospects against the created players'
// formula.
TEST_F(LeagueWriterTest, RatiosAreBelievablePerGameRates) {
  std::vector<uint8_t> table(RatioTable::kBytes);
  league::RatiosBuild(table.data());
  auto ratio = [&](int id, int i) { return RatioTable::Get(table.data() + id * RatioTable::kRecordBytes, i); };
  double powerHr = 0, slapHr = 0, aceK = 0, wildK = 0, aceBb = 0, wildBb = 0;
  int power = 0, slap = 0, aces = 0, wild = 0, lines = 0;
  for (int id = 0; id < kPlayerCount; ++id) {
    SCOPED_TRACE(id);
    PlayerRecord* p = LowMem_Player(id);
    PlayerStats* line = LowMem_PermStats(id);
    const uint8_t* r = p->Ratings();
    if (p->Position() != 0) {
      if (line->Batting(0) == 0) continue;  // a prospect: projected by the formula
      ++lines;
      // His own rates: last season's line over his games.
      const float games = static_cast<float>(line->Batting(0));
      // His share of a 162-game season: 81 games give 0.5. The rates below divide by his own games
      // instead.
      EXPECT_FLOAT_EQ(ratio(id, 0), games / 162.0f);
      EXPECT_FLOAT_EQ(ratio(id, 2), line->Batting(1) / games);
      EXPECT_FLOAT_EQ(ratio(id, 8), line->Batting(11) / games);
      EXPECT_FLOAT_EQ(ratio(id, 17), line->Batting(23) / games);
      EXPECT_FLOAT_EQ(ratio(id, 32), line->PairAdd(0, 0) / games);
      EXPECT_LE(ratio(id, 2), 4.5f);   // at bats a game
      EXPECT_LE(ratio(id, 8), 1.6f);   // hits a game
      EXPECT_LE(ratio(id, 17), 0.3f);  // home runs a game
      // Caps the batting average at .360: at 4 at bats a game, no more than 1.44 hits.
      EXPECT_LE(ratio(id, 8), ratio(id, 2) * 0.36f);
      // Both groups need the same minimum in the first rating, so the home-run gap between them
      // comes from the second.
      if (r[0] >= 75 && r[1] >= 80) powerHr += ratio(id, 17), ++power;
      if (r[0] >= 75 && r[1] <= 60) slapHr += ratio(id, 17), ++slap;
    } else {
      if (line->Pitching(0) == 0) continue;
      ++lines;
      const float games = static_cast<float>(line->Pitching(0));
      EXPECT_FLOAT_EQ(ratio(id, 53), line->Pitching(22) / games);
      float appearances = ratio(id, 35);  // a club game's share
      // Over 162 club games these limits allow 25 to 72 appearances.
      EXPECT_GT(appearances, 0.15f);
      EXPECT_LT(appearances, 0.45f);
      EXPECT_LE(ratio(id, 55), 21.0f);  // outs a game pitched
      EXPECT_EQ(ratio(id, 37), p->PitcherRole() == 0 ? 1.0f : 0.0f);  // starts a game pitched
      // Dividing by outs a game and multiplying by 27 puts starters and relievers on the same
      // scale: 6 strikeouts in 18 outs make 9 per nine innings.
      if (r[18] >= 85) aceK += ratio(id, 53) * 27 / ratio(id, 55), aceBb += ratio(id, 52) * 27 / ratio(id, 55), ++aces;
      if (r[18] <= 55) wildK += ratio(id, 53) * 27 / ratio(id, 55), wildBb += ratio(id, 52) * 27 / ratio(id, 55), ++wild;
    }
  }
  // The 25 major players of each club have a line; with the 90 prospects counted below, that
  // accounts for all 840.
  EXPECT_EQ(lines, 30 * 25);
  // These four guard the divisions below, since an empty group would leave nothing to compare.
  ASSERT_GT(power, 0);
  ASSERT_GT(slap, 0);
  ASSERT_GT(aces, 0);
  ASSERT_GT(wild, 0);
  EXPECT_GT(powerHr / power, 2 * slapHr / slap);
  EXPECT_GT(aceK / aces, 1.5 * wildK / wild);  // per nine innings
  EXPECT_LT(aceBb / aces, wildBb / wild);
  // A prospect without a line carries the created players' formula, his appearances per
  // club game; the empty created players' slots carry nothing.
  std::vector<uint8_t> formula(RatioTable::kBytes);
  int projected = 0;
  for (int id = 0; id < kPlayerCount; ++id) {
    const uint8_t* mine = table.data() + id * RatioTable::kRecordBytes;
    if (id >= 840) {
      EXPECT_TRUE(std::all_of(mine, mine + RatioTable::kRecordBytes, [](uint8_t b) { return b == 0; })) << id;
      continue;
    }
    if (LowMem_PermStats(id)->Batting(0) > 0 || LowMem_PermStats(id)->Pitching(0) > 0) continue;
    ++projected;
    // The formula writes into a table of its own, so the record under test stays as RatiosBuild
    // left it.
    uint8_t* rec = formula.data() + id * RatioTable::kRecordBytes;
    PlayerRatiosCompute(formula.data(), id);
    // Entry 35 is the one that differs in scale: the formula gives appearances for a season, the
    // table per club game, so 81 becomes 0.5.
    for (int index = 0; index < 56; ++index)
      EXPECT_FLOAT_EQ(RatioTable::Get(mine, index), RatioTable::Get(rec, index) / (index == 35 ? 162.0f : 1.0f))
          << id << " ratio " << index;
  }
  EXPECT_EQ(projected, 90);
}

// Follows a game from set-up to reload. The steps build on each other: the save record and the
// parked block are both made from the state that PrepareExhibition leaves.
TEST_F(LeagueWriterTest, ExhibitionIsParkedForTheMatchProgram) {
  std::string error;
  // Refused are a club against itself, a negative number, and 30, which is an all-star team and
  // not a club.
  EXPECT_FALSE(league::PrepareExhibition(3, 3, &error));
  EXPECT_FALSE(league::PrepareExhibition(-1, 3, &error));
  EXPECT_FALSE(league::PrepareExhibition(2, 30, &error));
  ASSERT_TRUE(league::PrepareExhibition(7, 12, &error)) << error;
  const uint8_t* s = LowMem_Settings();
  EXPECT_EQ(GetGameSetting(s, 1), 5);
  EXPECT_EQ(GetGameSetting(s, 2), 7);
  // Away and home are different clubs, so swapped sides would show here and in the two game-team
  // slots.
  EXPECT_EQ(GetGameSetting(s, 3), 12);
  EXPECT_EQ(GetGameSetting(s, 27), 12);
  EXPECT_EQ(GetGameSetting(s, 40), 2);
  EXPECT_EQ(GetGameSetting(s, 41), 2);
  EXPECT_EQ(0, std::memcmp(LowMem_GameTeam(0), LowMem_TeamA(7), sizeof(TeamRecord)));
  EXPECT_EQ(0, std::memcmp(LowMem_GameTeam(1), LowMem_TeamA(12), sizeof(TeamRecord)));
  std::set<PlayerStats*> lines;
  for (int side = 0; side < 2; ++side) {
    const Roster& r = LowMem_GameTeam(side)->roster;
    for (int place = 0; place < 25; ++place) {
      PlayerStats* line = PlayerStats::GetSet(LowMem_Player(r.PlayerAtSlot(place)), 2);
      ASSERT_NE(line, nullptr);
      EXPECT_EQ(line->Pitching(25), 100);
      EXPECT_EQ(line->Batting(0), 0);
      lines.insert(line);
    }
  }
  // Two sides of 25 players with 50 different addresses: no two players share a per-game line.
  EXPECT_EQ(lines.size(), 50u);

  // Saved on the card as the front end saves it, the parked league loads back.
  std::vector<uint8_t> record(kSaveAllBytes);
  ASSERT_EQ(SaveRecordBuild(record.data()), kSaveAllBytes);
  EXPECT_EQ(SaveRecordProblem(record.data(), kSaveAllBytes), "");

  ASSERT_TRUE(league::Park(&error)) << error;
  // Copied after parking, so anything Park itself changes in the block is part of the comparison.
  std::vector<uint8_t> parked(LowMem(), LowMem() + kLowMemSize);
  // Cleared so that a match below can come only from what was loaded, not from what was still in
  // memory.
  std::memset(LowMem(), 0, kLowMemSize);
  LowMemBlockDesc d;
  InitLowMemBlock(&d, 0, kLowMemSize, -1);
  ASSERT_TRUE(LoadLowMemBlock(&d));
  EXPECT_EQ(0, std::memcmp(parked.data(), LowMem(), kLowMemSize));
}

}  // namespace
