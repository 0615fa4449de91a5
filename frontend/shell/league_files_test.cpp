/*
 * Runs the league file checks on a generated sample league: untouched, replaced by pseudo-random
 * bytes, and with one fault put in at a time. The sample is built once and kept constant, and each
 * test works on a copy, so damage from one case never reaches the next. A Kind selects both the
 * bytes to damage and the check that reads them, which keeps the two in step.
 */
#include "frontend/shell/league_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/league_data.h"
#include "frontend/season/player_ratings.h"
#include "tools/league_writer.h"

namespace {

// Runs while the globals are initialised, ahead of the tests. The process id in the folder's name
// keeps runs at the same time apart. The string is static because the exit handler still needs it;
// being built before the handler is registered, it is destroyed after the handler has run.
const bool g_stateSet = [] {
  static const std::string dir = std::filesystem::temp_directory_path() / ("league_files_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::atexit([] { std::filesystem::remove_all(dir); });
  setenv("KORVO_STATE", dir.c_str(), 1);
  return true;
}();

using Bytes = std::vector<uint8_t>;

// Each schedule length is a kind of its own, since its check needs its own games and days.
enum class Kind { kPlayers, kRosters, kRatios, kStats, kSchedule162, kSchedule29, kSchedule14 };

// The sample league's files as the writers make them: the disc's own.
struct Files {
  Bytes players, rosters, ratios, stats, schedule162, schedule29, schedule14;
  Files() {
    // Has to come first: the copies below are taken from the low memory it fills.
    league::Build();
    players.assign(LowMem() + lowmem::kPlayers, LowMem() + lowmem::kPlayers + lowmem::kPlayersSize);
    rosters.assign(LowMem() + lowmem::kTeamsA, LowMem() + lowmem::kTeamsA + lowmem::kTeamsSize);
    stats.assign(LowMem() + lowmem::kPermStats, LowMem() + lowmem::kPermStats + lowmem::kStatsTableSize);
    ratios.resize(RatioTable::kBytes);
    league::RatiosBuild(ratios.data());
    for (auto [games, days, out] : {std::tuple{162, 188, &schedule162}, {29, 31, &schedule29}, {14, 16, &schedule14}}) {
      // Thirty clubs, one 16-bit word a day: 188 days take 30 * 188 * 2 = 11280 bytes. The buffer
      // must have its full size before the builder gets the pointer.
      out->resize(size_t(30) * days * 2);
      EXPECT_TRUE(league::ScheduleBuild(games, days, reinterpret_cast<uint16_t*>(out->data())));
    }
  }
  Bytes& Of(Kind k) {
    switch (k) {
      case Kind::kPlayers: return players;
      case Kind::kRosters: return rosters;
      case Kind::kRatios: return ratios;
      case Kind::kStats: return stats;
      case Kind::kSchedule162: return schedule162;
      case Kind::kSchedule29: return schedule29;
      default: return schedule14;
    }
  }
};

// The games and days given here must be the pairs the schedules were built with in Files, because
// the days set the stride from club to club.
std::string Problem(Kind k, const Bytes& b) {
  const auto* words = reinterpret_cast<const uint16_t*>(b.data());
  switch (k) {
    case Kind::kPlayers: return LeagueFiles::PlayersProblem(b.data());
    case Kind::kRosters: return LeagueFiles::RostersProblem(b.data());
    case Kind::kRatios: return LeagueFiles::RatiosProblem(b.data());
    case Kind::kStats: return LeagueFiles::StatsProblem(b.data());
    case Kind::kSchedule162: return LeagueFiles::ScheduleProblem(words, 162, 188);
    case Kind::kSchedule29: return LeagueFiles::ScheduleProblem(words, 29, 31);
    default: return LeagueFiles::ScheduleProblem(words, 14, 16);
  }
}

// Built at the first call and shared by all tests after that. It is const, so a test has to copy
// it before it can use Of.
const Files& Sample() {
  static const Files files;
  return files;
}

// Low byte first, as the checks read it; -1 is stored as FF FF, an empty roster place.
void Put16(Bytes& b, size_t at, int v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void PutFloat(Bytes& b, size_t at, float v) { std::memcpy(&b[at], &v, 4); }

constexpr Kind kAll[] = {Kind::kPlayers, Kind::kRosters, Kind::kRatios, Kind::kStats,
                         Kind::kSchedule162, Kind::kSchedule29, Kind::kSchedule14};

TEST(LeagueFiles, TheSampleLeaguesFilesAreTaken) {
  for (Kind k : kAll) {
    Files files = Sample();
    EXPECT_EQ(Problem(k, files.Of(k)), "") << int(k);
  }
}

TEST(LeagueFiles, RandomBytesAreRefused) {
  for (Kind k : kAll)
    for (uint32_t seed : {1u, 2u, 3u}) {
      // Of refers into a temporary copy of the sample, which lives until the end of this
      // statement, long enough for the bytes to be copied into b.
      Bytes b = Files(Sample()).Of(k);
      // Fixed seeds give the same bytes on every run, so a failure can be repeated from the kind
      // and seed in its message.
      uint32_t x = seed * 2654435761u + uint32_t(k);
      for (uint8_t& c : b) {
        x = x * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of a generator that wraps at a power of two
        // repeat after short periods.
        c = uint8_t(x >> 24);
      }
      EXPECT_NE(Problem(k, b), "") << int(k) << " seed " << seed;
    }
}

// One record made wrong in one way each: the check names the record and what is wrong.
TEST(LeagueFiles, ARecordOutOfItsRangesIsNamed) {
  // Record sizes and the roster's offset, for addressing a field by hand: player 12's position is
  // at 12 * 292 + 42 = 3546.
  constexpr size_t kPlayer = 292, kTeam = 134, kRoster = 42, kStat = 108;
  struct Case {
    const char* what;
    Kind kind;
    std::function<void(Bytes&)> damage;
    // Searched for inside the message, so a case may give only the part that does not depend on
    // the sample's values.
    const char* says;
  } cases[] = {
      {"position", Kind::kPlayers, [](Bytes& b) { b[12 * kPlayer + 42] = 37; }, "player 12: position 37 (0 to 9)"},
      {"rating", Kind::kPlayers, [](Bytes& b) { b[5 * kPlayer + 80 + 10] = 180; }, "player 5: rating 10 180 (0 to 100)"},
      {"parts of a whole", Kind::kPlayers, [](Bytes& b) { b[7 * kPlayer + 88] = 60, b[7 * kPlayer + 89] = 60; },
       "player 7: ratings 8 and 9 together 120 (at most 100)"},
      {"unended name", Kind::kPlayers, [](Bytes& b) { std::memset(&b[3 * kPlayer + 22], 'A', 16); },
       "player 3: a name that is not text ended inside its field"},
      {"empty line-up place", Kind::kRosters, [](Bytes& b) {
         // Club 4's catcher taken off: its count drops with him.
         Put16(b, 4 * kTeam + kRoster + 2 + 2 * 2, -1);
         // Without the lower count the roster check would refuse the team for a count that does
         // not match, and the empty place would never be reached. The low byte is enough to read a
         // count this small.
         Put16(b, 4 * kTeam + kRoster, b[4 * kTeam + kRoster] - 1);
       }, "club 4: line-up place 2 is empty: too few players to play"},
      {"count past the places", Kind::kRosters, [](Bytes& b) { Put16(b, 9 * kTeam + kRoster + 22, 9); },
       "team 9: group 1's count 9 (0 to 6)"},
      {"unknown player", Kind::kRosters, [](Bytes& b) { Put16(b, 2 * kTeam + kRoster + 24, 900); },
       "team 2: group 1's player 900 (0 to 864)"},
      {"player on two clubs", Kind::kRosters, [](Bytes& b) {
         // Club 6's first player of group 1 is replaced by club 5's. The count still holds, so the
         // roster passes by itself and only the comparison between clubs can refuse it.
         std::memcpy(&b[6 * kTeam + kRoster + 24], &b[5 * kTeam + kRoster + 24], 2);
       }, "is on another club's roster too"},
      {"batting order", Kind::kRosters, [](Bytes& b) { b[kRoster + 74 + 3] = 12; }, "team 0: batting order place 12 (0 to 9)"},
      {"huge rate", Kind::kRatios, [](Bytes& b) { PutFloat(b, (20 * 56 + 4) * 4, -5000.0f); }, "player 20: rate 4 is -5000"},
      {"rate not a number", Kind::kRatios, [](Bytes& b) { PutFloat(b, (21 * 56 + 5) * 4, std::nanf("")); },
       "player 21: rate 5 is not a number"},
      {"more hits than at-bats", Kind::kStats, [](Bytes& b) { Put16(b, 30 * kStat + 14, 30000); }, "player 30: hits 30000 more than"},
      {"negative counter", Kind::kStats, [](Bytes& b) { Put16(b, 31 * kStat + 40, -5); }, "player 31: counter at byte 40 is negative"},
      {"stamina", Kind::kStats, [](Bytes& b) { Put16(b, 32 * kStat + 102, 250); }, "player 32: stamina 250 (0 to 100)"},
      {"game past the season", Kind::kSchedule14, [](Bytes& b) {
         // Club 3's last game day numbered as a fifteenth game of fourteen.
         for (int day = 15; day >= 0; --day)
           if (b[(3 * 16 + day) * 2] & 0x80) {
             // The second byte of the word is the game's number. The search runs back from the
             // last day, so this is the club's game 14, now numbered 15.
             b[(3 * 16 + day) * 2 + 1] = 15;
             break;
           }
       }, "numbered 15"},
      {"unmirrored game", Kind::kSchedule29, [](Bytes& b) {
         for (int day = 0; day < 31; ++day)
           if (b[day * 2] & 0x80) {
             b[day * 2] ^= 0x20;  // club 0 at home where its opponent is at home too
             break;
           }
       }, "'s entry for the game does not match it"},
      {"playing itself", Kind::kSchedule162, [](Bytes& b) {
         for (int day = 0; day < 188; ++day)
           if (b[(1 * 188 + day) * 2] & 0x80) {
             // Clears the five opponent bits and puts club 1 in them, leaving the flags alone: A7
             // becomes A1.
             b[(1 * 188 + day) * 2] = uint8_t((b[(1 * 188 + day) * 2] & ~31) | 1);
             break;
           }
       }, "its opponent is club 1"},
  };
  for (const Case& c : cases) {
    // A fresh copy for every case, so that each message comes from its own damage only.
    Files files = Sample();
    Bytes& b = files.Of(c.kind);
    c.damage(b);
    const std::string problem = Problem(c.kind, b);
    EXPECT_NE(problem.find(c.says), std::string::npos) << c.what << ": " << problem;
  }
}

}  // namespace
