// The team-select screens' own work per frame (the screen's step and its texts' layout,
// the rasteriser apart), with what each frame allocates: the exhibition team select's idle
// input frames and frames that change a club (logo, divisions and the statistics panel's
// eleven rows re-texted), and the stadium select turning its pages.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/event_man.h"
#include "core/league_data.h"
#include "frontend/shell/fe_hint_popup.h"
#include "frontend/shell/fe_pads_testkit.h"
#include "frontend/shell/fe_screen_manager.h"
#include "frontend/shell/menu_screen.h"
#include "frontend/teamsel/exhibition_screen.h"
#include "frontend/teamsel/teamsel_rules.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_message_box.h"
#include "osd/fe_palette.h"
#include "osd/fe_pools.h"
#include "platform/heap.h"
#include "tools/league_writer.h"

namespace {

struct Front {
  Front() {
    EventMan::Init();
    std::vector<uint8_t> table(FeFontTable::kBytes, 0);
    for (int i = 0; i < 3 * 114; ++i) {
      FeGlyphRecord r{0, 0, 0.5f, 0.5f, 6, 10, 0, 0};
      std::memcpy(&table[size_t(i) * 24], &r, 24);
    }
    FeFontTable::LoadBytes(table.data(), int(table.size()));
    g_fePalette = new FePalette();
    g_feFontEngine = new FeFontEngine();
    g_feFontEngine->TextureSet(reinterpret_cast<Raster*>(g_feFontEngine));
    g_feRodMan = new FeRodMan();
    g_feMessageBox = new FeMessageBox();
    g_feListMan = new FeListMan();
    g_feHintPopup = new FeHintPopup();
    g_menuScreen = new MenuScreen();
    g_feScreenManager = new FeScreenManager();
    league::Build();
    TeamTable_Use(TeamTableId::kA);
    teamsel::PadConnectedFix(0x1);
  }
  void Frame(uint32_t presses) {
    FePressesSet(presses, 0);
    g_feScreenManager->Step();
    g_feRodMan->Draw();
    g_feFontEngine->Update();
  }
};

// Runs the benchmark's frames with `presses` in turn; the counter is the game heap's
// allocations per frame.
void FramesRun(benchmark::State& state, Front& front, const uint32_t* presses, int count) {
  long frames = 0;
  const int64_t before = plat::HeapAllocations();
  for (auto _ : state) {
    front.Frame(presses[frames % count]);
    ++frames;
  }
  state.counters["allocations_per_frame"] =
      frames > 0 ? double(plat::HeapAllocations() - before) / double(frames) : 0.0;
}

void BM_ExhibitionFrame(benchmark::State& state) {
  static Front front;
  // The benchmark runs this function several times: the screen is entered once (entering
  // again over a live screen would build its panels a second time).
  static const bool entered = [] {
    auto* screen = static_cast<ExhibitionSelTeamScreen*>(g_feScreenManager->Screen(kScreenExhibitionSelTeam));
    screen->mode = 0;
    screen->state = 0;
    g_feScreenManager->currentScreen = kScreenExhibitionSelTeam;
    for (int i = 0; i < 120 && screen->state != 3; ++i) front.Frame(0);
    // With the statistics panel open, so that a club change re-texts its rows too.
    front.Frame(0x0080);
    for (int i = 0; i < 120 && screen->state != 5; ++i) front.Frame(0);
    return true;
  }();
  (void)entered;
  const uint32_t presses[4] = {0x0008, 0, 0x0004, 0};
  FramesRun(state, front, presses, 4);
}
BENCHMARK(BM_ExhibitionFrame)->Unit(benchmark::kMicrosecond);

// The stadium select: a page turned every other frame (the page's park names, facts and
// photo change).
void BM_StadiumSelectFrame(benchmark::State& state) {
  static Front front;
  static const bool entered = [] {
    FeBaseScreen* screen = g_feScreenManager->Screen(kScreenStadsel);
    screen->state = 0;
    g_feScreenManager->currentScreen = kScreenStadsel;
    for (int i = 0; i < 120; ++i) front.Frame(0);
    return true;
  }();
  (void)entered;
  const uint32_t presses[2] = {0x2000, 0};
  FramesRun(state, front, presses, 2);
}
BENCHMARK(BM_StadiumSelectFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
