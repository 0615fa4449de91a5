// Building the standings board of a ten-entrant contest in its final round (three columns,
// sixteen plates, every row's name fitted and formatted) through the overlay's widget
// managers, and closing it again; the board must be built well inside a frame (0.2 ms).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "longhit/contest_board_screen.h"
#include "longhit/home_run_contest.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_palette.h"
#include "osd/fe_test_overlay.h"
#include "osd/osd_graphics.h"
#include "tools/overlay_art.h"
#include "vevuz/world/pipe/p2/kv2/kv2bench.h"

namespace {

// Sets up the engine, camera, font atlas and roster once, then times repeated openings of the same
// board. A setup step that fails skips the benchmark with its reason.
void BM_ContestBoardBuild(benchmark::State& state) {
  const std::string dir = "/tmp/korvo_contest_board_bench";
  if (const char* why = kv2bench::ConsoleEngineStart(dir)) {
    state.SkipWithError(why);
    return;
  }
  if (!OSDGraphics::CameraInit()) {
    state.SkipWithError("no overlay camera");
    return;
  }
  overlayart::FontArt art;
  std::string error;
  Raster* atlas = fetest::FontLoad(&art, &error);
  if (atlas == nullptr) {
    state.SkipWithError(error.c_str());
    return;
  }
  LowMem_ColdStart();
  Roster& roster = LowMem_GameTeam(0)->roster;
  roster.Clear();
  // The board looks each entrant up by roster position in game team 0, so entrants 0 to 9 need
  // players there.
  for (int i = 0; i < 10; ++i) roster.Insert(0, 100 + i, i);
  {
    FePalette palette;
    FeFontEngine fonts;
    FeClumpMan clumps(OSDGraphics::world, OSDGraphics::camera, 1, 0, 0.5f);
    // Covers the models the board asks for: 0 for the corner, 24 to 27 for the plates.
    for (int i = 0; i < 40; ++i) clumps.models[i] = overlayart::OverlayModel(i);
    g_fePalette = &palette;
    g_feFontEngine = &fonts;
    g_feClumpMan = &clumps;
    fonts.TextureSet(atlas);

    HomeRunContest contest;
    contest.entrantCount = 10;
    contest.round = 2;
    for (int e = 0; e < 10; ++e) {
      ContestEntrant& r = contest.entrants[e];
      std::memset(&r, 0, sizeof r);
      // Two entrants passed two rounds and two more passed one, so the columns hold 10, 4 and 2
      // entrants and no plate stays empty.
      r.roundsPassed = static_cast<uint8_t>(e < 2 ? 2 : e < 4 ? 1 : 0);
      for (int k = 0; k < kContestRounds; ++k) {
        r.roundHomeRuns[k] = static_cast<int16_t>(e + k);
        r.roundLongest[k] = 380.0f + float(e * 7 + k);
      }
      r.active = e < 2;
    }
    ContestStandingsBoard board;
    for (auto _ : state) {
      board.DerbyStandingsShow(contest, -1, ContestStandingsBoard::kModeMenu, 0);
      // Only the opening is timed; closing and fading out run with the clock stopped.
      state.PauseTiming();
      board.DerbyStandingsClose();
      // Free what the close left fading.
      for (int i = 0; i < 30; ++i) {
        clumps.Render(0);
        fonts.Update();
        board.DerbyStandingsUpdate(0, 1, 0);
      }
      board = ContestStandingsBoard{};
      state.ResumeTiming();
    }
    // These point at locals of this block and must be cleared before it ends.
    g_fePalette = nullptr;
    g_feFontEngine = nullptr;
    g_feClumpMan = nullptr;
  }
  // The atlas goes after the font engine that used it and before the graphics shut down.
  RwRasterFree(atlas);
  FeFontTable::Clear();
  OSDGraphics::Shutdown();
  kv2bench::ConsoleEngineStop(dir);
}
BENCHMARK(BM_ContestBoardBuild)->Unit(benchmark::kMicrosecond);

}  // namespace
