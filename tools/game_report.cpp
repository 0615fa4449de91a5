#include "tools/game_report.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"

namespace game_report {
namespace {

// Batting and pitching counters as the statistics sets keep them.
enum Batting { kGames = 0, kAtBats = 1, kHits = 11, kDoubles = 21, kTriples = 22, kHomeRuns = 23, kRuns = 30,
               kRunsBattedIn = 31, kStrikeOuts = 36, kWalks = 37 };
enum Pitching { kPitchGames = 0, kWins = 4, kLosses = 7, kSaves = 10, kPitchHits = 15, kEarnedRuns = 18,
                kPitchRuns = 19, kPitchHomeRuns = 20, kPitchWalks = 21, kPitchStrikeOuts = 22, kOuts = 24 };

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
  return n.empty() ? "#" + std::to_string(id) : n;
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

void Innings(std::string* out) {
  int innings = 9;
  for (int slot = 9; slot < 10; ++slot) {
    if (LineScore::Get(0, slot, LineScore::kRuns) || LineScore::Get(1, slot, LineScore::kRuns)) innings = 10;
  }
  Add(out, "%-16s", "");
  for (int i = 1; i <= innings; ++i) Add(out, "%3d", i);
  Add(out, "   R  H  E\n");
  for (int side = 0; side < 2; ++side) {
    Add(out, "%-16.16s", TeamName(side).c_str());
    for (int i = 0; i < innings; ++i) Add(out, "%3d", LineScore::Get(side, i, LineScore::kRuns));
    Add(out, " %3d%3d%3d\n", LineScore::Get(side, 10, LineScore::kRuns), LineScore::Get(side, 10, LineScore::kHits),
        LineScore::Get(side, 10, LineScore::kErrors));
  }
}

void BattingLine(std::string* out, const char* name, PlayerStats* s) {
  Add(out, "  %-22.22s %3d %3d %3d %3d %3d %3d %3d %3d %3d\n", name, s->Batting(kAtBats), s->Batting(kRuns),
      s->Batting(kHits), s->Batting(kDoubles), s->Batting(kTriples), s->Batting(kHomeRuns),
      s->Batting(kRunsBattedIn), s->Batting(kWalks), s->Batting(kStrikeOuts));
}

void PitchingLine(std::string* out, const char* name, PlayerStats* s) {
  const int outs = s->Pitching(kOuts);
  Add(out, "  %-22.22s %3d.%d %3d %3d %3d %3d %3d %3d\n", name, outs / 3, outs % 3, s->Pitching(kPitchHits),
      s->Pitching(kPitchRuns), s->Pitching(kEarnedRuns), s->Pitching(kPitchWalks), s->Pitching(kPitchStrikeOuts),
      s->Pitching(kPitchHomeRuns));
}

}  // namespace

std::string GameText() {
  std::string out;
  Innings(&out);
  for (int side = 0; side < 2; ++side) {
    Add(&out, "\n%-24.24s %3s %3s %3s %3s %3s %3s %3s %3s %3s\n", (TeamName(side) + " batting").c_str(), "AB", "R",
        "H", "2B", "3B", "HR", "RBI", "BB", "SO");
    EachRostered(side, [&](int id) {
      PlayerStats* s = PlayerStats::GetSet(LowMem_Player(id), 2);
      if (s != nullptr && s->Batting(kGames) > 0 && (s->Batting(kAtBats) > 0 || s->Batting(kWalks) > 0 || s->Batting(kRuns) > 0 ||
                                                     s->Batting(38) > 0 || s->Batting(41) > 0 || s->Batting(42) > 0)) {
        BattingLine(&out, PlayerName(id).c_str(), s);
      }
    });
    Add(&out, "%-24.24s %5s %3s %3s %3s %3s %3s %3s\n", (TeamName(side) + " pitching").c_str(), "IP", "H", "R",
        "ER", "BB", "SO", "HR");
    EachRostered(side, [&](int id) {
      PlayerStats* s = PlayerStats::GetSet(LowMem_Player(id), 2);
      if (s != nullptr && s->Pitching(kPitchGames) > 0 && s->Pitching(kOuts) + s->Pitching(kPitchHits) +
                                                                s->Pitching(kPitchWalks) + s->Pitching(kPitchRuns) > 0) {
        PitchingLine(&out, PlayerName(id).c_str(), s);
      }
    });
  }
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
  return out;
}

}  // namespace game_report
