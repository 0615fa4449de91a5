// The stadium's intro movie at the end of start-up, and the way out of the match program.
#include <cstdio>
#include <string>

#include "core/cd_semaphore.h"
#include "core/event_man.h"
#include "core/game.h"
#include "core/game_events.h"
#include "core/game_flow.h"
#include "core/heap.h"
#include "core/league_data.h"
#include "core/pad.h"
#include "core/program.h"
#include "core/team_record.h"
#include "director/director.h"
#include "osd/fe_system.h"
#include "osd/osd_graphics.h"
#include "platform/halt.h"
#include "platform/program_change.h"
#include "src/Audio/game_audio.h"
#include "src/Audio/movie_player.h"
#include "vevuz/driver/kv2/kv2device.h"

namespace {

constexpr int kMovieOwner = 5;
constexpr int kMovieStadiums = 35;
constexpr int kFirstSpecialStadium = 30;

// The intro movie of each stadium 0-34.
constexpr int kIntroMovie[kMovieStadiums] = {51, 61, 67, 70, 72, 62, 63, 64, 65, 66, 59, 68,
                                             69, 71, 74, 78, 82, 83, 92, 75, 76, 79, 81, 84,
                                             85, 73, 77, 80, 86, 87, 90, 88, 89, 94, 91};

constexpr const char* kOwnPath = "cdrom0:\\MAINPLAY.ELF;1";
constexpr const char* kFrontEndArgs[1] = {"warmboot"};

}  // namespace

bool CDirector::IntroMoviePath(int stadium, int night, char* out, int size) {
  if (stadium < 0 || stadium >= kMovieStadiums) return false;
  const bool special = stadium >= kFirstSpecialStadium;
  const char* format = special ? (night ? "Frontend/Movies/SPNight/%d_Night.pss" : "Frontend/Movies/SPDay/%d_Day.pss")
                               : (night ? "Frontend/Movies/Night/%d_Night.pss" : "Frontend/Movies/Day/%d_Day.pss");
  std::snprintf(out, static_cast<size_t>(size), format, kIntroMovie[stadium]);
  return true;
}

void CDirector::UpdateIntroMovie() {
  if (cdSemaphore::Owner() != 0) plat::Halt("CDirector::UpdateIntroMovie() can't acquire cd subsystem\n");
  cdSemaphore::Aquire(kMovieOwner);
  EventMan::Post(EVENT_INTRO_MOVIE_START, nullptr, 0, 0);
  // A stadium without a movie plays none.
  char path[64];
  if (IntroMoviePath(world->SettingGet(27), world->SettingGet(6), path, sizeof path)) {
    PlayMovieInArena(nullptr, path, 1, 1);
  }
  cdSemaphore::Release(kMovieOwner);
  EventMan::Post(EVENT_INTRO_MOVIE_END, nullptr, 0, 0);
}

CDirector::ExitRecord CDirector::ExitRecordGet() const {
  if (restart) return ExitRecord{kOwnPath, 0, nullptr};
  return ExitRecord{Game_FrontEndPath[0] != 0 ? Game_FrontEndPath : "cdrom0:\\KZQP_431.56;1", 1, kFrontEndArgs};
}

void CDirector::ExitSteps() {
  // Statistics and fatigue are settled in the block before it is parked. A game
  // restarted from the post-game report is played again from its start: like a game left
  // before its end, it leaves no line score or game lines behind, so the replay is booked
  // in their place rather than on top of them.
  // The home-run contest books nothing: the block goes back as it came.
  const int over = gameFlow != nullptr ? gameFlow->gameOver : 0;
  if (g_program != kProgramContest) Game_EndSteps(restart ? 0 : over);
  GameAudio::DeInit(GameAudio::Instance());
  if (OSDGraphics::available) FeSystem::LoadScreenShow(2, OSDGraphics::camera, 0, 0, 0);
  RwKv2DmaShutdown();
  if (!SaveLowMemBlock(Game_LowMemDesc())) std::printf("CDirector::ExitToFrontEnd() - the league data was not parked\n");
  Pad::CloseAll();
}

void CDirector::ExitToFrontEnd() {
  // A game played to its end names its result: the clubs and their runs, away first.
  std::string result;
  const TeamRecord* away = LowMem_GameTeam(0);
  const TeamRecord* home = LowMem_GameTeam(1);
  if (g_program != kProgramContest && !restart && gameFlow != nullptr && gameFlow->gameOver && away && home) {
    result = "Final score: " + away->FullName() + " " + std::to_string(LineScore::Get(0, 10, LineScore::kRuns)) +
             " at " + home->FullName() + " " + std::to_string(LineScore::Get(1, 10, LineScore::kRuns)) + "\n";
  }
  ExitSteps();
  const ExitRecord r = ExitRecordGet();
  std::printf("Leaving for %s after %.1f s of game time\n", r.path, static_cast<double>(gameTime));
  std::printf("Pitches thrown: %d\n", pitchesThrown);
  std::printf("Dives and leaps: %d %d\n", divesStarted, leapsStarted);
  std::fputs(result.c_str(), stdout);
  // What the game held of main memory's heap as it left, and the most it ever held.
  Heap::Report();
  std::fflush(stdout);
  plat::ProgramChange(r.path, r.argc, r.argv);
}
