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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

bool ParseClub(const char* text, int* out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < 0 || v > 29) return false;
  *out = static_cast<int>(v);
  return true;
}

// A controller's side as settings 40 and 41 hold it: 0 away, 1 home, 2 none.
int ParseSide(const char* text) {
  if (std::strcmp(text, "away") == 0) return 0;
  if (std::strcmp(text, "home") == 0) return 1;
  if (std::strcmp(text, "cpu") == 0 || std::strcmp(text, "none") == 0) return 2;
  return -1;
}

// Names a value out of its range (or not a number), then the usage; status 2.
int BadValue(const char* what, const char* value, const char* range) {
  std::fprintf(stderr, "mkleague: %s '%s' is not %s\n", what, value, range);
  return Usage();
}

// A whole number lo..hi, or -1.
long ParseRange(const char* text, long lo, long hi) {
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  return (!*text || *end || n < lo || n > hi) ? -1 : n;
}

int ParkContest(int argc, char** argv) {
  std::string error;
  const long entrants = ParseRange(argv[3], 1, 10);
  long outs = 2;
  int night = 0;
  for (int next = 4; next < argc;) {
    if (next + 1 < argc && std::strcmp(argv[next], "--outs") == 0) {
      outs = ParseRange(argv[next + 1], 2, 20);
      if (outs < 0 || outs % 2 != 0) return BadValue("--outs", argv[next + 1], "an even count of outs from 2 to 20");
      next += 2;
    } else if (std::strcmp(argv[next], "--night") == 0) {
      night = 1;
      ++next;
    } else {
      return Usage();
    }
  }
  if (entrants < 0) return BadValue("--contest", argv[3], "an entrants' count from 1 to 10");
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
}  // namespace

int main(int argc, char** argv) {
  // What the block's set-up says for the game's developers is not among what mkleague tells.
  plat::DebugLinesOnlyToLog();
  std::string error;
  if (argc >= 4 && std::strcmp(argv[1], "--park") == 0 && std::strcmp(argv[2], "--contest") == 0) {
    return ParkContest(argc, argv);
  }
  if (argc >= 2 && std::strcmp(argv[1], "--park") == 0) {
    int away = league::kDefaultAway, home = league::kDefaultHome;
    int innings = 0;
    int night = 0;
    int sides[2] = {2, 2};
    int next = 2;
    int season = 0;
    long seasonGames = 14;
    int padGiven = 0, lengthGiven = 0, status = 0;
    long careerSeasons = 0, greats = 0;
    for (;;) {
      if (next < argc && std::strcmp(argv[next], "--season") == 0) {
        season = 1;
        ++next;
        continue;
      }
      if (next < argc && std::strcmp(argv[next], "--status") == 0) {
        status = 1;
        ++next;
        continue;
      }
      if (next + 1 < argc && std::strcmp(argv[next], "--length") == 0) {
        seasonGames = ParseRange(argv[next + 1], 14, 162);
        if (seasonGames < 0) return BadValue("--length", argv[next + 1], "a season of 14 to 162 games");
        lengthGiven = 1;
        next += 2;
        continue;
      }
      if (next + 1 < argc && std::strcmp(argv[next], "--career") == 0) {
        careerSeasons = ParseRange(argv[next + 1], 2, 10);
        if (careerSeasons < 0) return BadValue("--career", argv[next + 1], "a career of 2 to 10 seasons");
        next += 2;
        continue;
      }
      if (next + 1 < argc && std::strcmp(argv[next], "--greats") == 0) {
        greats = ParseRange(argv[next + 1], 1, 5);
        if (greats < 0) return BadValue("--greats", argv[next + 1], "1 to 5 players");
        next += 2;
        continue;
      }
      if (next + 1 < argc && std::strcmp(argv[next], "--innings") == 0) {
        char* end = nullptr;
        const long n = std::strtol(argv[next + 1], &end, 10);
        if (!*argv[next + 1] || *end || n < 1 || n > 9) return BadValue("--innings", argv[next + 1], "1 to 9");
        innings = static_cast<int>(n);
        next += 2;
      } else if (next < argc && std::strcmp(argv[next], "--night") == 0) {
        night = 1;
        ++next;
      } else if (next + 1 < argc && std::strcmp(argv[next], "--pad") == 0) {
        sides[0] = ParseSide(argv[next + 1]);
        if (sides[0] < 0) return BadValue("--pad", argv[next + 1], "a side: away, home or cpu");
        padGiven = 1;
        next += 2;
        if (next < argc && ParseSide(argv[next]) >= 0) sides[1] = ParseSide(argv[next++]);
      } else {
        break;
      }
    }
    int userClub = 0;
    // The season's controllers follow what the schedule screen's launch finds plugged in.
    if ((season && (padGiven || night)) || (!season && (lengthGiven || status || careerSeasons || greats)) || (greats && !careerSeasons)) return Usage();
    if (season && argc == next + 1) {
      if (!ParseClub(argv[next], &userClub)) return BadValue("the club", argv[next], "a club from 0 to 29");
    } else if (season && argc != next) {
      return Usage();
    } else if (argc == next + 2) {
      if (!ParseClub(argv[next], &away)) return BadValue("the away club", argv[next], "a club from 0 to 29");
      if (!ParseClub(argv[next + 1], &home)) return BadValue("the home club", argv[next + 1], "a club from 0 to 29");
    } else if (argc != next) {
      return Usage();
    }
    league::Build();
    if (season) {
      if (greats != 0 && seasonpark::RetireGreats(static_cast<int>(greats), userClub) != greats) {
        std::fprintf(stderr, "mkleague: fewer than %ld players meet the greats' standard\n", greats);
        return 1;
      }
      if (!seasonpark::PrepareNewSeason(userClub, static_cast<int>(seasonGames), &error)) {
        std::fprintf(stderr, "mkleague: %s\n", error.c_str());
        return 1;
      }
      if (innings != 0) SetGameSetting(LowMem_Settings(), 5, innings);
      if (status) SetGameSetting(LowMem_Settings(), 61, 1);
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
    if (!league::PrepareExhibition(away, home, &error)) {
      std::fprintf(stderr, "mkleague: %s\n", error.c_str());
      return 1;
    }
    if (innings != 0) SetGameSetting(LowMem_Settings(), 5, innings);
    if (night) SetGameSetting(LowMem_Settings(), 6, 1);
    SetGameSetting(LowMem_Settings(), 40, sides[0]);
    SetGameSetting(LowMem_Settings(), 41, sides[1]);
    if (!league::Park(&error)) {
      std::fprintf(stderr, "mkleague: %s\n", error.c_str());
      return 1;
    }
    static const char* const kSideNames[] = {"away", "home", "the computer"};
    std::printf("mkleague: club %d at club %d parked in video memory; controller 1 plays %s, controller 2 %s\n",
                away, home, kSideNames[sides[0]], kSideNames[sides[1]]);
    return 0;
  }
  if (argc == 2 && argv[1][0] == '-') {
    std::fprintf(stderr, "mkleague: unknown option '%s'\n", argv[1]);
    return Usage();
  }
  if (argc != 2) return Usage();
  if (argv[1][0] == '\0') {
    // An empty root would write the league files into the current folder.
    std::fprintf(stderr, "mkleague: the root folder is an empty name\n");
    return Usage();
  }
  league::Build();
  if (!league::WriteFiles(argv[1], &error)) {
    std::fprintf(stderr, "mkleague: %s\n", error.c_str());
    return 1;
  }
  std::printf("mkleague: league files under %s/Frontend/Stats and %s/Frontend/Schedule\n", argv[1], argv[1]);
  return 0;
}
