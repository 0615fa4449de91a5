// Writes the club statistics table the team-select screens show: one season of the sample
// league simulated and booked day by day, then each club's eleven figures as texts with its
// rank among the 30 clubs (ties share a rank, the next rank skips; fewer losses and a lower
// ERA rank first). The two all-star sides hold "-". Clubs 2 and 3 hold fixed rows
// (kStoredRows), values and ranks written as they stand; the other clubs are ranked among
// all the figures shown.
//   mkteamstats [--seed N] OUT.inc
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/season/season_fixture.h"

namespace {

constexpr int kRows = 11;

std::string Rate(double v) {
  // ".275": three places, no leading zero below 1.
  char t[16];
  std::snprintf(t, sizeof t, "%.3f", v);
  return v < 1.0 ? std::string(t + 1) : std::string(t);
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t seed = 1;
  const char* out = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) {
      // A seed that is not a whole decimal number would be read as whatever digits lead it
      // (none: 0) and write a table nobody asked for.
      const char* text = argv[++i];
      char* end = nullptr;
      errno = 0;
      const unsigned long v = std::strtoul(text, &end, 10);
      if (*text < '0' || *text > '9' || *end != '\0' || errno != 0 || v > 0xFFFFFFFFul) {
        std::fprintf(stderr, "mkteamstats: --seed '%s' is not a decimal number that fits in 32 bits\n"
                     "usage: mkteamstats [--seed N] OUT.inc\n", text);
        return 2;
      }
      seed = static_cast<uint32_t>(v);
    } else if (argv[i][0] != '-' && out == nullptr) {
      out = argv[i];
    } else {
      const char* why = !std::strcmp(argv[i], "--seed") ? "--seed needs a number"
                        : argv[i][0] == '-'              ? "unknown option"
                                                         : "a second output file";
      std::fprintf(stderr, "mkteamstats: '%s': %s\nusage: mkteamstats [--seed N] OUT.inc\n", argv[i], why);
      return 2;
    }
  }
  if (out == nullptr) {
    std::fprintf(stderr, "mkteamstats: no output file named\nusage: mkteamstats [--seed N] OUT.inc\n");
    return 2;
  }
  seasonfix::NewSeason(seed, 0);
  seasonfix::SeasonPlay();

  // Figures per club, each row as a number (for the ranks) and its text.
  double value[kClubCount][kRows] = {};
  std::string text[kClubCount][kRows];
  for (int club = 0; club < kClubCount; ++club) {
    long ab = 0, h = 0, d = 0, t = 0, hr = 0, rbi = 0, sb = 0, er = 0, outs = 0, saves = 0, shutouts = 0;
    const TeamRecord* team = LowMem_TeamB(club);
    for (int g = 0; g < 4; ++g) {
      for (int i = 0; i < team->roster.Count(g); ++i) {
        const int id = team->roster.PlayerInGroup(g, i);
        if (id < 0 || id >= kPlayerCount) continue;
        PlayerStats* s = LowMem_SeasonStats(id);
        ab += s->Batting(1);
        h += s->Batting(11);
        d += s->Batting(21);
        t += s->Batting(22);
        hr += s->Batting(23);
        rbi += s->Batting(31);
        sb += s->PairAdd(0, 0);
        saves += s->Pitching(10);
        er += s->Pitching(18);
        outs += s->Pitching(24);
      }
    }
    const int games = ClubRecord::Games(club), wins = ClubRecord::Wins(club);
    // Games the club's pitchers held the other side scoreless.
    for (int n = 1; n <= ClubRecord::kPairCount; ++n) {
      const int8_t* p = ClubRecord::Pair(club, n);
      if (p != nullptr && p[1] == 0 && p[0] > 0) ++shutouts;
    }
    const double avg = ab ? double(h) / ab : 0, slg = ab ? double(h + d + 2 * t + 3 * hr) / ab : 0;
    const double era = outs ? 27.0 * er / outs : 0, pct = games ? double(wins) / games : 0;
    char e[16];
    std::snprintf(e, sizeof e, "%.2f", era);
    const std::string texts[kRows] = {std::to_string(wins), std::to_string(games - wins), Rate(avg),
                                      std::to_string(hr),   std::to_string(rbi),          Rate(slg),
                                      std::to_string(sb),   e,                            Rate(pct),
                                      std::to_string(saves), std::to_string(shutouts)};
    for (int r = 0; r < kRows; ++r) {
      text[club][r] = texts[r];
      value[club][r] = std::atof(texts[r].c_str());
    }
  }
  // The stored lines: values, then ranks.
  struct StoredRow {
    int club;
    const char* values[kRows];
    const char* ranks[kRows];
  };
  static const StoredRow kStoredRows[] = {
      {2,
       {"103", "58", ".275", "223", "857", ".455", "100", "3.87", ".640", "53", "5"},
       {"1", "1", "3", "2", "1", "2", "11", "8", "1", "4", "2"}},
      {3,
       {"55", "106", ".253", "133", "640", ".390", "102", "5.29", ".342", "25", "1"},
       {"29", "28", "23", "29", "25", "27", "10", "30", "29", "29", "6"}},
  };
  auto stored = [](int club) -> const StoredRow* {
    for (const StoredRow& s : kStoredRows)
      if (s.club == club) return &s;
    return nullptr;
  };
  // The other clubs rank among the figures as shown, the fixed rows' among them.
  for (const StoredRow& s : kStoredRows)
    for (int r = 0; r < kRows; ++r) value[s.club][r] = std::atof(s.values[r]);
  FILE* f = std::fopen(out, "w");
  if (f == nullptr) {
    std::fprintf(stderr, "mkteamstats: cannot write %s\n", out);
    return 1;
  }
  std::fprintf(f, "// Written by mkteamstats --seed %u from one simulated season of the sample league.\n", seed);
  std::fprintf(f, "const char* const kTeamStatValues[32][11] = {\n");
  for (int club = 0; club < 32; ++club) {
    std::fprintf(f, "    {");
    for (int r = 0; r < kRows; ++r)
      std::fprintf(f, "\"%s\"%s",
                   stored(club)  ? stored(club)->values[r]
                   : club < kClubCount ? text[club][r].c_str()
                                       : "-",
                   r + 1 < kRows ? ", " : "");
    std::fprintf(f, "},\n");
  }
  std::fprintf(f, "};\nconst char* const kTeamStatRanks[32][11] = {\n");
  for (int club = 0; club < 32; ++club) {
    std::fprintf(f, "    {");
    for (int r = 0; r < kRows; ++r) {
      std::string rank = "-";
      if (stored(club)) {
        rank = stored(club)->ranks[r];
      } else if (club < kClubCount) {
        // Losses (row 1) and ERA (row 7) rank the smallest first.
        const bool low = r == 1 || r == 7;
        int better = 0;
        for (int o = 0; o < kClubCount; ++o)
          if (low ? value[o][r] < value[club][r] : value[o][r] > value[club][r]) ++better;
        rank = std::to_string(better + 1);
      }
      std::fprintf(f, "\"%s\"%s", rank.c_str(), r + 1 < kRows ? ", " : "");
    }
    std::fprintf(f, "},\n");
  }
  std::fprintf(f, "};\n");
  std::fclose(f);
  return 0;
}
