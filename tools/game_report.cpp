#include "tools/game_report.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"

namespace game_report {
namespace {

// Batting and pitching counters as the statistics sets keep them.
enum Batting { kGames = 0, kAtBats = 1, kHits = 11, kDoubles = 21, kTriples = 22, kHomeRuns = 23, kRuns = 30,
               kRunsBattedIn = 31, kStrikeOuts = 36, kWalks = 37, kHitByPitch = 38, kPlateAppearances = 40,
               kSacrificeFlies = 41, kBattingIds = 46 };
enum Pitching { kPitchGames = 0, kGamesStarted = 1, kCompleteGames = 2, kShutouts = 3, kWins = 4, kLosses = 7, kSaves = 10, kAtBatsAgainst = 12,
                kPitchHits = 15, kEarnedRuns = 18, kPitchRuns = 19, kPitchHomeRuns = 20, kPitchWalks = 21,
                kPitchStrikeOuts = 22, kOuts = 24, kPitchingIds = 25 };
enum Fielding { kErrors = 2 };

void Add(std::string* out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void Add(std::string* out, const char* fmt, ...) {
  char line[256];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  *out += line;
}

std::string TeamName(int side) {
  const TeamRecord* t = LowMem_GameTeam(side);
  if (t == nullptr) return side == 0 ? "Away" : "Home";
  char name[17] = {};
  std::memcpy(name, t->header + TeamRecord::kNickname, 16);
  if (name[0] == 0) std::memcpy(name, t->header + TeamRecord::kCity, 16);
  return name[0] != 0 ? std::string(name) : std::string(side == 0 ? "Away" : "Home");
}

std::string PlayerName(int id) {
  const PlayerRecord* p = LowMem_Player(id);
  if (p == nullptr) return "?";
  char first[17] = {}, last[17] = {};
  std::memcpy(first, p->FirstName(), 16);
  std::memcpy(last, p->LastName(), 16);
  std::string n = std::string(first) + (first[0] && last[0] ? " " : "") + last;
  if (!n.empty()) return n;
  char numbered[16];
  std::snprintf(numbered, sizeof numbered, "#%d", id);
  return numbered;
}

// Every player of a game team, by overall roster index.
template <class Fn>
void EachRostered(int side, Fn fn) {
  const TeamRecord* t = LowMem_GameTeam(side);
  if (t == nullptr) return;
  for (int n = 0; n < Roster::kPlaces; ++n) {
    const int id = t->roster.PlayerAt(n);
    if (id >= 0) fn(id);
  }
}

// The outs a side's pitchers booked in the game.
int OutsPitched(int side) {
  int outs = 0;
  EachRostered(side, [&](int id) {
    if (PlayerStats* s = PlayerStats::GetSet(LowMem_Player(id), 2); s != nullptr) outs += s->Pitching(kOuts);
  });
  return outs;
}

// The line score of the innings played (the away side bats every half in full, three outs
// each); an "x" marks the home half not played because the home side led. The line score
// keeps ten innings: the 11th, 21st, ... start its inning slots afresh, so a longer game
// shows its last innings only (the totals are the whole game's). Without outs booked (no
// game played) nine innings are shown.
void Innings(std::string* out) {
  const int played = OutsPitched(1) / 3;
  const int homeRuns = LineScore::Get(1, 10, LineScore::kRuns), awayRuns = LineScore::Get(0, 10, LineScore::kRuns);
  const bool lastHalfSkipped =
      played > 0 && homeRuns > awayRuns && OutsPitched(0) == 3 * (played - 1) &&
      LineScore::Get(1, (played - 1) % 10, LineScore::kRuns) == 0 && LineScore::Get(1, (played - 1) % 10, LineScore::kHits) == 0;
  const int first = played > 10 ? (played - 1) / 10 * 10 + 1 : 1;
  const int last = played > 0 ? played : 9;
  if (first > 1) Add(out, "(innings 1-%d are no longer kept)\n", first - 1);
  Add(out, "%-16s", "");
  for (int i = first; i <= last; ++i) Add(out, "%3d", i);
  Add(out, "   R  H  E\n");
  for (int side = 0; side < 2; ++side) {
    Add(out, "%-16.16s", TeamName(side).c_str());
    for (int i = first; i <= last; ++i) {
      if (side == 1 && i == played && lastHalfSkipped) {
        Add(out, "  x");
      } else {
        Add(out, "%3d", LineScore::Get(side, (i - 1) % 10, LineScore::kRuns));
      }
    }
    Add(out, " %3d%3d%3d\n", LineScore::Get(side, 10, LineScore::kRuns), LineScore::Get(side, 10, LineScore::kHits),
        LineScore::Get(side, 10, LineScore::kErrors));
  }
}

const char* PositionCode(int place) {
  static const char* const kCodes[10] = {"p", "c", "1b", "2b", "3b", "ss", "lf", "cf", "rf", "dh"};
  return place >= 0 && place < 10 ? kCodes[place] : "";
}

int Uniform(int id) {
  const PlayerRecord* p = LowMem_Player(id);
  return p != nullptr ? p->b[PlayerRecord::kUniform] : 0;
}

// A batter's line: his uniform number, his name (a substitute's set in under the man he
// replaced), the position he plays, the figures and, last, his id as lgread ID takes it.
void BattingLine(std::string* out, int id, bool substitute, const char* position, PlayerStats* s) {
  const std::string name = (substitute ? "  " : "") + PlayerName(id);
  Add(out, "  %2d %-18.18s %-2s %3d %3d %3d %3d %3d %3d %3d %3d %3d %4d\n", Uniform(id), name.c_str(), position,
      s->Batting(kAtBats), s->Batting(kRuns), s->Batting(kHits), s->Batting(kDoubles), s->Batting(kTriples),
      s->Batting(kHomeRuns), s->Batting(kRunsBattedIn), s->Batting(kWalks), s->Batting(kStrikeOuts), id);
}

void PitchingLine(std::string* out, int id, PlayerStats* s) {
  const int outs = s->Pitching(kOuts);
  Add(out, "  %2d %-24.24s %3d.%d %3d %3d %3d %3d %3d %3d %4d\n", Uniform(id), PlayerName(id).c_str(), outs / 3,
      outs % 3, s->Pitching(kPitchHits), s->Pitching(kPitchRuns), s->Pitching(kEarnedRuns), s->Pitching(kPitchWalks),
      s->Pitching(kPitchStrikeOuts), s->Pitching(kPitchHomeRuns), id);
}

PlayerStats* GameLine(int id) { return PlayerStats::GetSet(LowMem_Player(id), 2); }

bool Batted(PlayerStats* s) {
  return s != nullptr && s->Batting(kGames) > 0 &&
         (s->Batting(kAtBats) > 0 || s->Batting(kWalks) > 0 || s->Batting(kRuns) > 0 || s->Batting(kHitByPitch) > 0 ||
          s->Batting(kSacrificeFlies) > 0 || s->Batting(42) > 0);
}

// A pitcher who came in, whether or not he got anybody out.
bool Pitched(PlayerStats* s) { return s != nullptr && s->Pitching(kPitchGames) > 0; }

bool Used(int id) {
  PlayerStats* s = GameLine(id);
  return s != nullptr && s->Batting(kGames) > 0;
}

struct Departure {
  int id;
  int group;  // 1 bench, 2 rotation, 3 bullpen
  int index;
};

// The players of a side who played and left the game. A substitution swaps the man coming
// in with the man going out, who takes the newcomer's place in the bench, bullpen or
// rotation; the used players are then moved to the back of each group in their order, so
// the front-most used player of a group is the last to have left into it.
std::vector<Departure> Departed(const TeamRecord* t) {
  std::vector<Departure> out;
  for (int group : {1, 2, 3}) {
    for (int i = 0; i < t->roster.Count(group); ++i) {
      const int id = t->roster.PlayerInGroup(group, i);
      if (id >= 0 && Used(id)) out.push_back({id, group, i});
    }
  }
  return out;
}

bool IsPitcher(int id) {
  const PlayerRecord* p = LowMem_Player(id);
  return p != nullptr && p->Position() == 0;
}

// The line-up place a departed player played in, as far as the block tells: the pitcher's
// place for a pitcher and for anybody who left into the bullpen or rotation (a pitcher took
// his place), else the place of his own position when that place bats.
int PlaceOf(const Departure& d, const bool bats[10]) {
  if (IsPitcher(d.id) || d.group != 1) return 0;
  const int place = LowMem_Player(d.id)->Position();
  return place > 0 && place < 10 && bats[place] ? place : 0;
}

// The players of one line-up place in the order they played it, found backwards from the man
// who holds it now: each newcomer came from the bench (a position player) or the bullpen or
// rotation (a pitcher), and the man he replaced is the last to have left into that group.
// The block keeps no more than that, so ties across groups fall to the front-most player.
std::vector<int> PlaceChain(int holder, std::vector<Departure> candidates) {
  std::vector<int> chain{holder};
  int current = holder;
  while (!candidates.empty()) {
    const bool pitcher = IsPitcher(current);
    size_t best = 0;
    int bestRank = 1 << 30;
    for (size_t i = 0; i < candidates.size(); ++i) {
      const bool fromHisGroup = pitcher ? candidates[i].group != 1 : candidates[i].group == 1;
      const int rank = (fromHisGroup ? 0 : 100) + candidates[i].index;
      if (rank < bestRank) bestRank = rank, best = i;
    }
    current = candidates[best].id;
    chain.insert(chain.begin(), current);
    candidates.erase(candidates.begin() + long(best));
  }
  return chain;
}

// A side's box score: the batters in batting order, each substitute after the man he
// replaced, and the pitchers in the order they pitched.
void BoxScore(std::string* out, int side) {
  const TeamRecord* t = LowMem_GameTeam(side);
  Add(out, "\n%-26.26s %3s %3s %3s %3s %3s %3s %3s %3s %3s %4s\n", (TeamName(side) + " batting").c_str(), "AB",
      "R", "H", "2B", "3B", "HR", "RBI", "BB", "SO", "ID");
  std::vector<int> chains[10];
  if (t != nullptr) {
    Roster roster = t->roster;
    bool bats[10] = {};
    for (int position = 0; position < 9; ++position) {
      const int place = roster.LineupSlotOfPosition(position);
      if (place >= 0 && place < 10) bats[place] = true;
    }
    std::vector<Departure> byPlace[10];
    for (const Departure& d : Departed(t)) byPlace[PlaceOf(d, bats)].push_back(d);
    for (int place = 0; place < 10; ++place) chains[place] = PlaceChain(roster.PlayerAtSlot(place), byPlace[place]);
    for (int position = 0; position < 9; ++position) {
      const int place = roster.LineupSlotOfPosition(position);
      if (place < 0 || place >= 10) continue;
      const int holder = roster.PlayerAtSlot(place);
      bool first = true;
      for (int id : chains[place]) {
        PlayerStats* s = GameLine(id);
        if (s == nullptr || (!Used(id) && id != holder)) continue;
        BattingLine(out, id, !first, PositionCode(id == holder ? place : LowMem_Player(id)->Position()), s);
        first = false;
      }
    }
    // Under the designated hitter the pitcher's place does not bat; one who batted anyway
    // (a pinch hitter for him) is listed last.
    if (!bats[0]) {
      for (int id : chains[0])
        if (Batted(GameLine(id))) BattingLine(out, id, false, PositionCode(LowMem_Player(id)->Position()), GameLine(id));
    }
  }
  Add(out, "%-29.29s %5s %3s %3s %3s %3s %3s %3s %4s\n", (TeamName(side) + " pitching").c_str(), "IP", "H", "R", "ER",
      "BB", "SO", "HR", "ID");
  // The pitchers: the starter, then the pitcher's place in the order it was held; anybody
  // else who pitched (moved to another place) after them.
  std::vector<int> pitchers;
  EachRostered(side, [&](int id) {
    PlayerStats* s = GameLine(id);
    if (Pitched(s) && s->Pitching(kGamesStarted) > 0 && pitchers.empty()) pitchers.push_back(id);
  });
  for (int place = 0; place < 10; ++place) {
    for (int id : chains[place])
      if (Pitched(GameLine(id)) && std::find(pitchers.begin(), pitchers.end(), id) == pitchers.end()) pitchers.push_back(id);
  }
  EachRostered(side, [&](int id) {
    if (Pitched(GameLine(id)) && std::find(pitchers.begin(), pitchers.end(), id) == pitchers.end()) pitchers.push_back(id);
  });
  for (int id : pitchers) PitchingLine(out, id, GameLine(id));
}

// A side's per-game lines added up.
struct Sums {
  int batting[kBattingIds] = {};
  int pitching[kPitchingIds] = {};
  int errors = 0;
  int steals = 0;
};

Sums SideSums(int side) {
  Sums sums;
  EachRostered(side, [&](int id) {
    PlayerStats* s = PlayerStats::GetSet(LowMem_Player(id), 2);
    if (s == nullptr) return;
    for (int i = 0; i < kBattingIds; ++i) sums.batting[i] += s->Batting(i);
    for (int i = 0; i < kPitchingIds; ++i) sums.pitching[i] += s->Pitching(i);
    sums.errors += s->FieldingAdd(kErrors, 0);
    sums.steals += s->PairAdd(0, 0);
  });
  return sums;
}

int LineTotal(int side, int field) { return LineScore::Get(side, 10, field); }

int LineInningsSum(int side, int field) {
  int sum = 0;
  for (int slot = 0; slot < 10; ++slot) sum += LineScore::Get(side, slot, field);
  return sum;
}

const char* SideName(int side) { return side == 0 ? "away" : "home"; }

}  // namespace

std::string TotalsText() {
  const Sums s[2] = {SideSums(0), SideSums(1)};
  struct Column {
    const char* name;
    int away, home;
  };
  const Column columns[] = {
      {"R", LineTotal(0, LineScore::kRuns), LineTotal(1, LineScore::kRuns)},
      {"H", s[0].batting[kHits], s[1].batting[kHits]},
      {"HR", s[0].batting[kHomeRuns], s[1].batting[kHomeRuns]},
      {"BB", s[0].batting[kWalks], s[1].batting[kWalks]},
      {"SO", s[0].batting[kStrikeOuts], s[1].batting[kStrikeOuts]},
      {"E", s[0].errors, s[1].errors},
      {"2B", s[0].batting[kDoubles], s[1].batting[kDoubles]},
      {"3B", s[0].batting[kTriples], s[1].batting[kTriples]},
      {"HBP", s[0].batting[kHitByPitch], s[1].batting[kHitByPitch]},
      {"SB", s[0].steals, s[1].steals},
      {"AB", s[0].batting[kAtBats], s[1].batting[kAtBats]},
      {"SF", s[0].batting[kSacrificeFlies], s[1].batting[kSacrificeFlies]},
      {"PA", s[0].batting[kPlateAppearances], s[1].batting[kPlateAppearances]},
  };
  std::string out = "away-home";
  for (const Column& c : columns) Add(&out, "  %s %d-%d", c.name, c.away, c.home);
  out += "\ngame     ";
  for (const Column& c : columns) Add(&out, "  %s %d", c.name, c.away + c.home);
  // The innings played: the away side bats every inning in full.
  Add(&out, "  INN %d\n", OutsPitched(1) / 3);
  return out;
}

std::string BooksCheck() {
  std::string out;
  auto expectEq = [&](const char* what, int side, int a, int b) {
    if (a != b) Add(&out, "%s: %s %d, but %d\n", SideName(side), what, a, b);
  };
  auto expect = [&](bool ok, const char* what, int side, int a, int b) {
    if (!ok) Add(&out, "%s: %s (%d, %d)\n", SideName(side), what, a, b);
  };
  const Sums sums[2] = {SideSums(0), SideSums(1)};
  // The away side bats every half-inning in full: three outs each.
  const int halves = sums[1].pitching[kOuts] / 3;
  for (int side = 0; side < 2; ++side) {
    const Sums& bat = sums[side];
    const Sums& pitch = sums[side ^ 1];
    const int runs = LineTotal(side, LineScore::kRuns);
    // After ten innings the inning slots start afresh: they then hold the last innings only.
    if (halves <= 10) {
      expectEq("line-score innings' runs add up to", side, LineInningsSum(side, LineScore::kRuns), runs);
      expectEq("line-score innings' hits add up to", side, LineInningsSum(side, LineScore::kHits),
               LineTotal(side, LineScore::kHits));
      expectEq("pitchers' strikeouts against the other half of the line score", side, pitch.pitching[kPitchStrikeOuts],
               LineInningsSum(side ^ 1, LineScore::kStrikeouts));
    } else {
      expect(LineInningsSum(side, LineScore::kRuns) <= runs, "more runs in the last innings than in the game", side,
             LineInningsSum(side, LineScore::kRuns), runs);
    }
    expectEq("batters' runs against the line score", side, bat.batting[kRuns], runs);
    expectEq("runs the pitchers allowed against the line score", side, pitch.pitching[kPitchRuns], runs);
    expectEq("batters' hits against the line score", side, bat.batting[kHits], LineTotal(side, LineScore::kHits));
    expectEq("batters' hits against the pitchers' hits allowed", side, bat.batting[kHits], pitch.pitching[kPitchHits]);
    expectEq("batters' home runs against the line score", side, bat.batting[kHomeRuns], LineTotal(side, LineScore::kHomeRuns));
    expectEq("batters' home runs against the pitchers'", side, bat.batting[kHomeRuns], pitch.pitching[kPitchHomeRuns]);
    expectEq("batters' at-bats against the pitchers' at-bats against", side, bat.batting[kAtBats], pitch.pitching[kAtBatsAgainst]);
    expectEq("batters' walks and hit-by-pitches against the pitchers' walks", side,
             bat.batting[kWalks] + bat.batting[kHitByPitch], pitch.pitching[kPitchWalks]);
    expectEq("batters' strikeouts against the pitchers'", side, bat.batting[kStrikeOuts], pitch.pitching[kPitchStrikeOuts]);
    expectEq("fielders' errors against the line score", side, bat.errors, LineTotal(side, LineScore::kErrors));
    expect(pitch.pitching[kEarnedRuns] <= pitch.pitching[kPitchRuns], "more earned runs than runs", side,
           pitch.pitching[kEarnedRuns], pitch.pitching[kPitchRuns]);
    expect(bat.batting[kRunsBattedIn] <= runs, "more runs batted in than runs", side, bat.batting[kRunsBattedIn], runs);
    expectEq("games started by the side's pitchers", side, sums[side].pitching[kGamesStarted], 1);
    // Every appearance ends in exactly one of an out (at bat or later on the bases), a run or
    // a runner left on base (at most 3 a half).
    const int outs = pitch.pitching[kOuts], appearances = bat.batting[kPlateAppearances];
    expect(appearances >= outs + runs, "fewer plate appearances than outs and runs", side, appearances, outs + runs);
    expect(appearances <= outs + runs + 3 * halves, "more plate appearances than outs, runs and runners left", side,
           appearances, outs);
  }
  // Each player's own lines.
  for (int side = 0; side < 2; ++side) {
    EachRostered(side, [&](int id) {
      PlayerStats* s = PlayerStats::GetSet(LowMem_Player(id), 2);
      if (s == nullptr) return;
      const std::string who = PlayerName(id);
      const int extra = s->Batting(kDoubles) + s->Batting(kTriples) + s->Batting(kHomeRuns);
      if (s->Batting(kHits) > s->Batting(kAtBats)) {
        Add(&out, "%s: %s has %d hits in %d at-bats\n", SideName(side), who.c_str(), s->Batting(kHits), s->Batting(kAtBats));
      }
      if (extra > s->Batting(kHits)) {
        Add(&out, "%s: %s has %d extra-base hits of %d hits\n", SideName(side), who.c_str(), extra, s->Batting(kHits));
      }
      if (s->Batting(kPlateAppearances) + s->Batting(kRuns) > 0 && s->Batting(kGames) == 0) {
        Add(&out, "%s: %s batted without a game played\n", SideName(side), who.c_str());
      }
      if (s->Pitching(kOuts) + s->Pitching(kAtBatsAgainst) + s->Pitching(kPitchWalks) > 0 && s->Pitching(kPitchGames) == 0) {
        Add(&out, "%s: %s pitched without a game pitched\n", SideName(side), who.c_str());
      }
    });
  }
  // Outs: three in every half the away side batted; the home side's last half is cut short
  // by the winning run or not played when the home side leads.
  const int awayRuns = LineTotal(0, LineScore::kRuns), homeRuns = LineTotal(1, LineScore::kRuns);
  const int awayOuts = sums[1].pitching[kOuts], homeOuts = sums[0].pitching[kOuts];
  const uint8_t* settings = LowMem_Settings();
  const int innings = settings != nullptr ? GetGameSetting(settings, 5) : 9;
  expect(awayOuts % 3 == 0, "outs not in threes", 0, awayOuts, 3);
  expect(halves >= innings, "fewer innings than the game's", 0, halves, innings);
  expect(awayRuns != homeRuns, "the game ended in a tie", 0, awayRuns, homeRuns);
  if (homeRuns > awayRuns) {
    expect(homeOuts >= 3 * (halves - 1) && homeOuts < 3 * halves, "outs of the last half", 1, homeOuts, halves);
  } else {
    expectEq("outs in the innings played", 1, homeOuts, 3 * halves);
  }
  // Extra innings only after a tie at the end of the regulation innings.
  if (halves > innings && halves <= 10) {
    int regulation[2] = {};
    for (int side = 0; side < 2; ++side) {
      for (int slot = 0; slot < innings; ++slot) regulation[side] += LineScore::Get(side, slot, LineScore::kRuns);
    }
    expect(regulation[0] == regulation[1], "extra innings after regulation innings that were not tied", 0,
           regulation[0], regulation[1]);
  }
  // The pitchers of record: one win for the winners, one loss for the losers.
  if (awayRuns != homeRuns) {
    const int winner = awayRuns > homeRuns ? 0 : 1;
    expectEq("wins of the winning side's pitchers", winner, sums[winner].pitching[kWins], 1);
    expectEq("losses of the losing side's pitchers", winner ^ 1, sums[winner ^ 1].pitching[kLosses], 1);
    expectEq("wins of the losing side's pitchers", winner ^ 1, sums[winner ^ 1].pitching[kWins], 0);
    expectEq("losses of the winning side's pitchers", winner, sums[winner].pitching[kLosses], 0);
    expect(sums[winner].pitching[kSaves] <= 1, "more than one save", winner, sums[winner].pitching[kSaves], 1);
    expectEq("saves of the losing side's pitchers", winner ^ 1, sums[winner ^ 1].pitching[kSaves], 0);
    // A complete game for a side that used one pitcher, a shutout when the other side did not score.
    for (int side = 0; side < 2; ++side) {
      int pitchers = 0;
      EachRostered(side, [&](int id) {
        PlayerStats* st = PlayerStats::GetSet(LowMem_Player(id), 2);
        if (st != nullptr && st->Pitching(kPitchGames) > 0) ++pitchers;
      });
      const int complete = pitchers == 1 ? 1 : 0;
      const int shutout = complete && LineTotal(side ^ 1, LineScore::kRuns) == 0 ? 1 : 0;
      expectEq("complete games of the side's pitchers", side, sums[side].pitching[kCompleteGames], complete);
      expectEq("shutouts of the side's pitchers", side, sums[side].pitching[kShutouts], shutout);
    }
  }
  return out;
}

bool GamePlayed() {
  const Sums sums[2] = {SideSums(0), SideSums(1)};
  for (const Sums& s : sums)
    if (s.batting[kPlateAppearances] > 0 || s.pitching[kOuts] > 0) return true;
  return false;
}

std::string GameText() {
  std::string out;
  Innings(&out);
  for (int side = 0; side < 2; ++side) BoxScore(&out, side);
  return out;
}

std::string SeasonText(int playerId) {
  std::string out;
  PlayerStats* s = PlayerStats::GetSet(LowMem_Player(playerId), 1);
  if (s == nullptr) {
    Add(&out, "player %d has no season lines\n", playerId);
    return out;
  }
  Add(&out, "%s (player %d), season\n", PlayerName(playerId).c_str(), playerId);
  Add(&out, "  batting   G %d  AB %d  R %d  H %d  HR %d  RBI %d  BB %d  SO %d  AVG %.3f\n", s->Batting(kGames),
      s->Batting(kAtBats), s->Batting(kRuns), s->Batting(kHits), s->Batting(kHomeRuns), s->Batting(kRunsBattedIn),
      s->Batting(kWalks), s->Batting(kStrikeOuts), static_cast<double>(s->BattingRatio(0)));
  const int outs = s->Pitching(kOuts);
  Add(&out, "  pitching  G %d  W %d  L %d  S %d  IP %d.%d  H %d  ER %d  BB %d  SO %d  ERA %.2f\n",
      s->Pitching(kPitchGames), s->Pitching(kWins), s->Pitching(kLosses), s->Pitching(kSaves), outs / 3, outs % 3,
      s->Pitching(kPitchHits), s->Pitching(kEarnedRuns), s->Pitching(kPitchWalks), s->Pitching(kPitchStrikeOuts),
      static_cast<double>(s->PitchingRatio(3)));
  // His record: what the roster tools edit, and the club holding him in each team table.
  constexpr int kPowerByte = 81;
  const PlayerRecord* p = LowMem_Player(playerId);
  int clubs[2] = {-1, -1};
  for (int c = 0; c < kClubCount; ++c) {
    if (clubs[0] < 0 && LowMem_TeamA(c)->roster.SlotOf(playerId) >= 0) clubs[0] = c;
    if (clubs[1] < 0 && LowMem_TeamB(c)->roster.SlotOf(playerId) >= 0) clubs[1] = c;
  }
  Add(&out, "  record    position %d  overall %d  speech %d  power %d  club A %d  club B %d\n", p->Position(),
      p->Overall(), p->Int16(PlayerRecord::kSpokenName), p->b[kPowerByte], clubs[0], clubs[1]);
  return out;
}

std::string RostersText() {
  std::string out;
  // Each club's roster group by group: the ten fixed places, the bench, the starters, the
  // bullpen and the farm, "|" between groups.
  for (int table = 0; table < 2; ++table) {
    Add(&out, "team table %s\n", table == 0 ? "A (exhibition rosters)" : "B (league)");
    for (int c = 0; c < kClubCount; ++c) {
      const Roster& r = (table == 0 ? LowMem_TeamA(c) : LowMem_TeamB(c))->roster;
      Add(&out, "  club %2d:", c);
      for (int g = 0; g < 5; ++g) {
        if (g > 0) out += " |";
        for (int i = 0; i < r.Count(g); ++i) Add(&out, " %d", r.PlayerInGroup(g, i));
      }
      out += "\n";
    }
  }
  // Trade updates, newest first; a record all -1 (or all 0, never written) is empty.
  out += "trade updates\n";
  for (int n = 0; n < kTradeCount; ++n) {
    bool unset = true, zero = true;
    for (int w = 0; w < 9; ++w) {
      unset = unset && TradeList::Word(n, w) == -1;
      zero = zero && TradeList::Word(n, w) == 0;
    }
    if (unset || zero) continue;
    Add(&out, "  %2d: day %d  club %d [%d %d %d]  club %d [%d %d %d]\n", n, TradeList::Word(n, 0),
        TradeList::Word(n, 1), TradeList::Word(n, 2), TradeList::Word(n, 3), TradeList::Word(n, 4),
        TradeList::Word(n, 5), TradeList::Word(n, 6), TradeList::Word(n, 7), TradeList::Word(n, 8));
  }
  // The transaction log: kind, day, the players of each side, the two clubs.
  const int count = std::clamp(LowMem_TransactionCountGet(), 0, 256);
  Add(&out, "log: %d entries\n", count);
  for (int n = 0; n < count; ++n) {
    int32_t w[10];
    std::memcpy(w, LowMem_Transaction(n), sizeof w);
    Add(&out, "  %3d: kind %d  day %d  clubs %d %d  players %d %d %d | %d %d %d\n", n, w[0], w[1], w[8], w[9], w[2],
        w[3], w[4], w[5], w[6], w[7]);
  }
  return out;
}

}  // namespace game_report
