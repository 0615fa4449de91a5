// mkleague ROOT                writes ROOT/Frontend/Stats/{players,rosters,stats,ratios}.bin
//                               and ROOT/Frontend/Schedule/{162,29,14}.bin
// mkleague --park [--innings N] [--night] [--pad SIDE [SIDE]] [AWAY HOME]
//                               parks the league, set up for one exhibition game between
//                               two clubs (0..29), in the video memory of the state folder
//                               (KORVO_STATE); N (1..9) innings make a shorter game than the
//                               usual nine; --pad gives controller 1 (and controller 2) a
//                               side: away, home or cpu (settings 40 and 41); a side no
//                               controller plays is the computer's; --night plays
//                               the game under the lights (setting 6)
// mkleague --park --season [--length G] [--innings N] [--status] [--career S] [--greats K] [CLUB]
//                               parks a new season of G (162, 29 or 14, the default) games
//                               of one user (controller 1) on CLUB (default 0) as the season
//                               menus leave it, nothing played or pending: KZQP_431 started
//                               with "warmboot" opens its schedule; its games last N innings;
//                               --status shows the status page after each game (setting 61),
//                               which leads back to the game's post-game report; --career
//                               makes it the first of a career of S (2..10, default 10)
//                               seasons (setting 67), whose last playoffs lead to the
//                               "717 Career Greats"; --greats makes it the career's second
//                               season, after a first (every player's last season's
//                               figures) that K (1..5) players of other clubs retired after,
//                               each inducted among those greats
// mkleague --park --contest N [--outs K] [--night]
//                               parks the league set up for a home-run contest of the N
//                               (1..10) best home-run hitters, K (2..20, even; default 2)
//                               outs a turn, every entrant on controller 1; --night holds
//                               it under the lights (setting 6)
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/league_data.h"
#include "platform/debug_log.h"
#include "tools/contest_park.h"
#include "tools/league_writer.h"
#include "tools/season_park.h"

namespace {
int Usage() {
  std::fprintf(stderr,
               "usage: mkleague ROOT\n"
               "       mkleague --park [--innings N] [--night] [--pad away|home|cpu [away|home|cpu]] [AWAY HOME]\n"
               "       mkleague --park --season [--length 162|29|14] [--innings N] [--status] [--career S] [--greats K] [CLUB]\n"
               "       mkleague --park --contest N [--outs K] [--night]\n");
  return 2;
}

// A refusal: its reason, then the usage; status 2.
[[gnu::format(printf, 1, 2)]] int Refuse(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::fprintf(stderr, "mkleague: ");
  std::vfprintf(stderr, format, args);
  std::fprintf(stderr, "\n");
  va_end(args);
  return Usage();
}

// A number is written as play.sh takes it: decimal digits with no sign, no space and no
// leading zero ("03", "+3" and " 3" are no numbers), lo..hi; otherwise -1.
long ParseRange(const char* text, long lo, long hi) {
  if (text[0] < '0' || text[0] > '9' || (text[0] == '0' && text[1] != '\0')) return -1;
  long n = 0;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9') return -1;
    n = n * 10 + (*c - '0');
    if (n > hi) return -1;
  }
  return n < lo ? -1 : n;
}

// A controller's side as settings 40 and 41 hold it: 0 away, 1 home, 2 none.
int ParseSide(const char* text) {
  if (std::strcmp(text, "away") == 0) return 0;
  if (std::strcmp(text, "home") == 0) return 1;
  if (std::strcmp(text, "cpu") == 0 || std::strcmp(text, "none") == 0) return 2;
  return -1;
}

// The options of --park with a value: its range and what it is, as a refusal names it.
struct ValueOption {
  const char* name;
  long lo, hi;
  const char* what;
};
constexpr ValueOption kValueOptions[] = {
    {"--innings", 1, 9, "a number of innings from 1 to 9"},
    {"--contest", 1, 10, "a number of entrants from 1 to 10"},
    {"--outs", 2, 20, "an even number of outs from 2 to 20"},
    {"--length", 14, 162, "a season of 162, 29 or 14 games"},
    {"--career", 2, 10, "a career of 2 to 10 seasons"},
    {"--greats", 1, 5, "1 to 5 players"},
};
constexpr const char* kFlags[] = {"--season", "--night", "--status"};

// What the words after --park ask for: each option at most once, its value checked.
struct Park {
  std::map<std::string, long> given;  // option -> its value (1 for a flag or --pad)
  int sides[2] = {2, 2};
  std::vector<const char*> clubs;
  bool Has(const char* option) const { return given.count(option) != 0; }
  long Value(const char* option, long otherwise) const {
    const auto it = given.find(option);
    return it == given.end() ? otherwise : it->second;
  }
};

// The words after --park read into *park; 0, or the refusal's status.
int ParkRead(int argc, char** argv, Park* park) {
  for (int next = 2; next < argc; ++next) {
    const char* word = argv[next];
    if (word[0] != '-') {
      park->clubs.push_back(word);
      continue;
    }
    if (park->Has(word)) return Refuse("%s is given twice", word);
    bool known = false;
    for (const char* flag : kFlags) {
      if (std::strcmp(word, flag) == 0) {
        park->given[word] = 1;
        known = true;
      }
    }
    for (const ValueOption& o : kValueOptions) {
      if (std::strcmp(word, o.name) != 0) continue;
      if (next + 1 >= argc || std::strncmp(argv[next + 1], "--", 2) == 0) return Refuse("%s needs %s", o.name, o.what);
      const char* text = argv[++next];
      const long n = ParseRange(text, o.lo, o.hi);
      const bool fits = n >= 0 && (std::strcmp(o.name, "--outs") != 0 || n % 2 == 0) &&
                        (std::strcmp(o.name, "--length") != 0 || n == 14 || n == 29 || n == 162);
      if (!fits) return Refuse("%s '%s' is not %s", o.name, text, o.what);
      park->given[word] = n;
      known = true;
    }
    if (std::strcmp(word, "--pad") == 0) {
      auto side = [&](int at) { return at < argc ? ParseSide(argv[at]) : -1; };
      if (next + 1 >= argc || std::strncmp(argv[next + 1], "--", 2) == 0)
        return Refuse("--pad needs a side: away, home or cpu");
      park->sides[0] = side(++next);
      if (park->sides[0] < 0) return Refuse("--pad '%s' is not a side: away, home or cpu", argv[next]);
      // A word after the first side that is no side is the clubs' (AWAY HOME).
      if (side(next + 1) >= 0) park->sides[1] = side(++next);
      if (side(next + 1) >= 0) return Refuse("--pad takes one or two sides, not a third ('%s')", argv[next + 1]);
      park->given[word] = 1;
      known = true;
    }
    if (!known) return Refuse("unknown option '%s'", word);
  }
  // What goes together: a contest takes the lights and its outs; a season its length,
  // status page and career, and its controllers follow what the schedule screen's launch
  // finds plugged in; a game its innings, lights and controllers.
  struct Belongs {
    const char* option;
    const char* mode;  // the option that must be there (nullptr: not a contest, not a season)
    const char* refused;  // the one that must not
  } const kBelongs[] = {
      {"--outs", "--contest", nullptr},      {"--innings", nullptr, "--contest"},
      {"--pad", nullptr, "--contest"},       {"--season", nullptr, "--contest"},
      {"--pad", nullptr, "--season"},        {"--night", nullptr, "--season"},
      {"--length", "--season", nullptr},     {"--status", "--season", nullptr},
      {"--career", "--season", nullptr},     {"--greats", "--season", nullptr},
      {"--greats", "--career", nullptr},
  };
  for (const Belongs& b : kBelongs) {
    if (!park->Has(b.option)) continue;
    if (b.mode != nullptr && !park->Has(b.mode)) return Refuse("%s goes with %s", b.option, b.mode);
    if (b.refused != nullptr && park->Has(b.refused)) return Refuse("%s does not go with %s", b.option, b.refused);
  }
  const size_t clubs = park->clubs.size();
  if (park->Has("--contest") && clubs > 0) return Refuse("a contest takes no club ('%s')", park->clubs[0]);
  if (park->Has("--season") && clubs > 1)
    return Refuse("a season takes one club, not %zu ('%s' '%s')", clubs, park->clubs[0], park->clubs[1]);
  if (!park->Has("--season") && !park->Has("--contest") && clubs != 0 && clubs != 2)
    return Refuse("a game takes two clubs, AWAY and HOME, not %zu ('%s')", clubs, park->clubs[0]);
  return 0;
}

int ParkContest(const Park& park) {
  std::string error;
  const long entrants = park.Value("--contest", 0);
  const long outs = park.Value("--outs", 2);
  const bool night = park.Has("--night");
  league::Build();
  if (!league::PrepareContest(static_cast<int>(entrants), static_cast<int>(outs), &error)) {
    std::fprintf(stderr, "mkleague: %s\n", error.c_str());
    return 1;
  }
  if (night) SetGameSetting(LowMem_Settings(), 6, 1);
  if (!league::Park(&error, "cdrom0:\\LONGHIT.ELF;1")) {
    std::fprintf(stderr, "mkleague: %s\n", error.c_str());
    return 1;
  }
  std::printf("mkleague: a home-run contest of %ld entrants, %ld outs a turn%s, parked in video memory\n", entrants, outs,
              night ? ", under the lights" : "");
  return 0;
}

int ParkSeason(const Park& park) {
  std::string error;
  const long club = park.clubs.empty() ? 0 : ParseRange(park.clubs[0], 0, 29);
  if (club < 0) return Refuse("the club '%s' is not a club from 0 to 29", park.clubs[0]);
  const int userClub = static_cast<int>(club);
  const long seasonGames = park.Value("--length", 14);
  const long innings = park.Value("--innings", 0);
  const long careerSeasons = park.Value("--career", 0);
  const long greats = park.Value("--greats", 0);
  league::Build();
  if (greats != 0 && seasonpark::RetireGreats(static_cast<int>(greats), userClub) != greats) {
    std::fprintf(stderr, "mkleague: fewer than %ld players meet the greats' standard\n", greats);
    return 1;
  }
  if (!seasonpark::PrepareNewSeason(userClub, static_cast<int>(seasonGames), &error)) {
    std::fprintf(stderr, "mkleague: %s\n", error.c_str());
    return 1;
  }
  if (innings != 0) SetGameSetting(LowMem_Settings(), 5, static_cast<int>(innings));
  if (park.Has("--status")) SetGameSetting(LowMem_Settings(), 61, 1);
  if (careerSeasons != 0) SetGameSetting(LowMem_Settings(), 67, static_cast<int>(careerSeasons));
  if (greats != 0) SetGameSetting(LowMem_Settings(), 52, 1);  // the season number
  if (!league::Park(&error, "cdrom0:\\KZQP_431.56;1")) {
    std::fprintf(stderr, "mkleague: %s\n", error.c_str());
    return 1;
  }
  std::printf("mkleague: a new %ld-game season of club %d parked in video memory; KZQP_431 warmboot opens its schedule\n",
              seasonGames, userClub);
  return 0;
}

int ParkGame(const Park& park) {
  std::string error;
  int away = league::kDefaultAway, home = league::kDefaultHome;
  if (!park.clubs.empty()) {
    const long a = ParseRange(park.clubs[0], 0, 29), h = ParseRange(park.clubs[1], 0, 29);
    if (a < 0) return Refuse("the away club '%s' is not a club from 0 to 29", park.clubs[0]);
    if (h < 0) return Refuse("the home club '%s' is not a club from 0 to 29", park.clubs[1]);
    away = static_cast<int>(a);
    home = static_cast<int>(h);
  }
  const long innings = park.Value("--innings", 0);
  league::Build();
  if (!league::PrepareExhibition(away, home, &error)) {
    std::fprintf(stderr, "mkleague: %s\n", error.c_str());
    return 1;
  }
  if (innings != 0) SetGameSetting(LowMem_Settings(), 5, static_cast<int>(innings));
  if (park.Has("--night")) SetGameSetting(LowMem_Settings(), 6, 1);
  SetGameSetting(LowMem_Settings(), 40, park.sides[0]);
  SetGameSetting(LowMem_Settings(), 41, park.sides[1]);
  if (!league::Park(&error)) {
    std::fprintf(stderr, "mkleague: %s\n", error.c_str());
    return 1;
  }
  static const char* const kSideNames[] = {"away", "home", "the computer"};
  std::printf("mkleague: club %d at club %d parked in video memory; controller 1 plays %s, controller 2 %s\n", away,
              home, kSideNames[park.sides[0]], kSideNames[park.sides[1]]);
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  // What the block's set-up says for the game's developers is not among what mkleague tells.
  plat::DebugLinesOnlyToLog();
  std::string error;
  if (argc >= 2 && std::strcmp(argv[1], "--park") == 0) {
    Park park;
    if (const int refused = ParkRead(argc, argv, &park)) return refused;
    if (park.Has("--contest")) return ParkContest(park);
    if (park.Has("--season")) return ParkSeason(park);
    return ParkGame(park);
  }
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] != '-') continue;
    for (const ValueOption& o : kValueOptions)
      if (std::strcmp(argv[i], o.name) == 0) return Refuse("%s goes with --park", argv[i]);
    for (const char* flag : kFlags)
      if (std::strcmp(argv[i], flag) == 0) return Refuse("%s goes with --park", argv[i]);
    if (std::strcmp(argv[i], "--pad") == 0) return Refuse("--pad goes with --park");
    return Refuse("unknown option '%s'", argv[i]);
  }
  if (argc == 1) return Refuse("no root folder given");
  if (argc != 2) return Refuse("one root folder, not %d ('%s' '%s')", argc - 1, argv[1], argv[2]);
  if (argv[1][0] == '\0') {
    // An empty root would write the league files into the current folder.
    return Refuse("the root folder is an empty name");
  }
  league::Build();
  if (!league::WriteFiles(argv[1], &error)) {
    std::fprintf(stderr, "mkleague: %s\n", error.c_str());
    return 1;
  }
  std::printf("mkleague: league files under %s/Frontend/Stats and %s/Frontend/Schedule\n", argv[1], argv[1]);
  return 0;
}
