// Fuzz target over the league and season files of the disc: players.bin, stats.bin,
// rosters.bin, ratios.bin and the three schedules. The input's first byte picks the file,
// the rest is its contents; it is put on a disc image under its name and read as a cold
// start of the front end reads it (a file of the wrong size is refused), then the league
// is set up from it as a new season is (team tables, statistics sets, ratings), the
// schedule's days decoded and the leader lists and rosters listed.
// With KORVO_FUZZ_SEEDS=<folder> it writes each file as mkleague writes it and ends.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/league_data.h"
#include "core/player_stats.h"
#include "frontend/season/leader_lists.h"
#include "frontend/season/player_ratings.h"
#include "frontend/season/sched_screen.h"
#include "frontend/season/season_fixture.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_file_load.h"
#include "platform/disc.h"
#include "tools/game_report.h"
#include "tools/iso_writer.h"
#include "tools/league_writer.h"
#include "platform/fuzz_seeds.h"

namespace {

// The files as the disc holds them (mkleague's folder names).
const char* const kFiles[] = {"Frontend/Stats/players.bin",   "Frontend/Stats/stats.bin",    "Frontend/Stats/rosters.bin",
                              "Frontend/Stats/ratios.bin",    "Frontend/Schedule/162.bin", "Frontend/Schedule/29.bin",
                              "Frontend/Schedule/14.bin"};
constexpr int kFileCount = int(std::size(kFiles));

std::string g_state, g_image;
int g_quiet = -1;
// The league as a new season left it: the block, the rosters' template, the ratings and
// the schedules, put back before each run.
std::vector<uint8_t> g_league, g_template, g_ratios, g_schedules[SchedScreen::kSchedules];

void Snapshot(bool take) {
  auto keep = [take](std::vector<uint8_t>* copy, void* at, size_t bytes) {
    if (take) copy->assign(static_cast<uint8_t*>(at), static_cast<uint8_t*>(at) + bytes);
    else std::memcpy(at, copy->data(), bytes);
  };
  keep(&g_league, LowMem(), kLowMemSize);
  keep(&g_template, TeamTableTemplate::Create(), TeamTableTemplate::kBytes);
  keep(&g_ratios, RatioTable::Create(), RatioTable::kBytes);
  for (int i = 0; i < SchedScreen::kSchedules; ++i)
    keep(&g_schedules[i], SchedScreen_Instance()->Schedule(SchedScreen::kGames[i]), size_t(30 * SchedScreen::kDays[i] * 2));
}

void WriteSeeds(const std::string& folder) {
  const std::string root = folder + "/league";
  std::string error;
  league::Build();
  if (!league::WriteFiles(root, &error)) {
    std::fprintf(stderr, "league_files_fuzz: %s\n", error.c_str());
    return;
  }
  for (int i = 0; i < kFileCount; ++i) {
    std::ifstream in(root + "/" + kFiles[i], std::ios::binary);
    std::vector<uint8_t> seed{uint8_t(i)};
    seed.insert(seed.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::ofstream(folder + "/" + std::filesystem::path(kFiles[i]).filename().string() + "-" + std::to_string(i),
                  std::ios::binary)
        .write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
  }
  std::filesystem::remove_all(root);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzseeds::WriteIfAsked(WriteSeeds);
  g_state = "/tmp/korvo_league_files_fuzz_" + std::to_string(::getpid());
  g_image = g_state + ".iso";
  ::setenv("KORVO_STATE", g_state.c_str(), 1);
  std::atexit([] {
    std::filesystem::remove_all(g_state);
    std::remove(g_image.c_str());
  });
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  g_quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  seasonfix::NewSeason(7);
  Snapshot(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int which = data[0] % kFileCount;
  tools::IsoNode root;
  root.isDir = true;
  std::string error;
  tools::IsoAddFile(root, kFiles[which], std::vector<uint8_t>(data + 1, data + size), &error);
  if (!tools::IsoWrite(root, g_image, "FUZZ", &error)) return 0;
  plat::DiscUseImage(g_image.c_str());

  // The league of a new season, then the one file read over it as a cold start reads it.
  Snapshot(false);
  Random_Seed(7);
  SchedScreen* sched = SchedScreen_Instance();
  // A refused file says so on standard error each run: only the read itself is quieted (a
  // fault in it still ends the run, its report then in the crash's input).
  std::fflush(stderr);
  const int saved = ::dup(2);
  ::dup2(g_quiet, 2);
  switch (which) {
    case 0: FeLoadExact("Frontend\\Stats\\players.bin", LowMem() + lowmem::kPlayers, lowmem::kPlayersSize); break;
    case 1: FeLoadExact("Frontend\\Stats\\stats.bin", LowMem() + lowmem::kPermStats, lowmem::kStatsTableSize); break;
    case 2: TeamTableTemplate::Load(); break;
    case 3: RatioTable::Load(); break;
    default: sched->SchedulesLoad(); break;
  }
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  TeamTablesReset(1);
  TeamTablesReset(2);
  PlayerStats::SetsInit(0, 0);
  PlayerStats::SetSelect(0);
  CreatedPlayersRecompute(RatioTable::Create());

  // The season's days as the schedule screen decodes them.
  SettingSet(kSettingSeasonLength, which >= 4 ? which - 4 : 0);
  const int games = SchedScreen::SeasonLengthGames();
  for (int day = 0; day < SchedScreen::SeasonDays(games); ++day) {
    for (int club = 0; club < kClubCount; ++club) {
      ScheduleEntry e;
      sched->EntryGet(club, day, games, &e);
    }
  }
  // The clubs' and the leagues' leader lists and rosters, as the season's screens list them.
  // (one list of each a run, by the input's second byte: a league's list sorts every player)
  int32_t out[kPlayerCount];
  const int pick = size > 1 ? data[1] : 0, statistic = pick % 4, batting = (pick >> 2) & 1;
  LeagueLeadersList((pick >> 3) & 1, statistic, batting, out);
  TeamLeadersList((pick >> 3) & 1, statistic, batting, out);
  ClubLeadersList(pick % kClubCount, statistic, batting, out);
  ClubRosterByName(pick % kClubCount, out);
  (void)seasonfix::RostersLegal();
  (void)game_report::SeasonText(size > 1 ? data[1] : 0);
  return 0;
}
