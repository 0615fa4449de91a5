// The schedule screen's frame while it simulates a 162-game season day by day, as the front
// end steps it, the rasteriser apart: the screen's step (up to four games simulated and
// booked, the day's events, the list moved on) and the widgets' own steps, with the league's
// messages answered as they come. Prints the frames' median, 99th percentile and worst
// processor times, and counts the heap allocations of every frame (expected 0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

#include "core/event_man.h"
#include "frontend/season/season_fixture.h"
#include "frontend/shell/fe_hint_popup.h"
#include "frontend/shell/fe_pads_testkit.h"
#include "frontend/shell/fe_screen_manager.h"
#include "frontend/shell/fe_screens.h"
#include "frontend/shell/menu_screen.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_message_box.h"
#include "osd/fe_palette.h"
#include "osd/fe_pools.h"
#include "platform/heap.h"

namespace {

// The overlay's widget pools without the engine: they step and keep their state, nothing is
// drawn. Made afresh for each season, since the screen is never left between them.
void WidgetsMake() {
  static bool once = false;
  if (!once) {
    once = true;
    EventMan::Init();
    static std::vector<uint8_t> table(FeFontTable::kBytes, 0);
    for (int i = 0; i < 3 * 114; ++i) {
      FeGlyphRecord r{0, 0, 0.5f, 0.5f, 6, 10, 0, 0};
      std::memcpy(&table[size_t(i) * 24], &r, 24);
    }
    FeFontTable::LoadBytes(table.data(), int(table.size()));
    g_fePalette = new FePalette();
    g_feHintPopup = new FeHintPopup();
    g_menuScreen = new MenuScreen();
    g_feScreenManager = new FeScreenManager();
  }
  delete g_feFontEngine;
  delete g_feRodMan;
  delete g_feMessageBox;
  delete g_feListMan;
  g_feFontEngine = new FeFontEngine();
  g_feFontEngine->TextureSet(reinterpret_cast<Raster*>(g_feFontEngine));
  g_feRodMan = new FeRodMan();
  g_feMessageBox = new FeMessageBox();
  g_feListMan = new FeListMan();
}

// One frame as the front end runs it; an open message is answered with Cross.
void Frame() {
  const uint32_t presses = g_feMessageBox->state == 5 ? kFeConfirm : 0;
  FePressesSet(presses, 0);
  if (g_feMessageBox->state != 0) g_feMessageBox->Input(presses);
  g_feScreenManager->Step();
  g_feMessageBox->Update();
  g_feRodMan->Draw();
  g_feListMan->Draw();
  g_feFontEngine->Update();
  g_feHintPopup->Update();
}

// A new season on the schedule screen, its whole-season simulation just chosen.
SchedScreen* SeasonSimulating(uint32_t seed) {
  WidgetsMake();
  seasonfix::NewSeason(seed, 0);
  SettingSet(kSettingUser1Club, 4);
  SettingSet(45, 0);
  SchedScreen* sched = SchedScreen_Instance();
  sched->state = 0;
  sched->justBooked = 0;
  g_feScreenManager->currentScreen = kScreenSched;
  for (int i = 0; i < 200 && sched->state != 2; ++i) Frame();
  sched->simMode = 2;
  sched->targetDay = SchedScreen::SeasonDays(SchedScreen::SeasonLengthGames()) - 1;
  sched->state = 5;
  return sched;
}

double ProcessMs() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void BM_ScheduleFrameSimulating(benchmark::State& state) {
  uint32_t seed = 1;
  SchedScreen* sched = SeasonSimulating(seed);
  std::vector<double> ms;
  ms.reserve(1 << 16);
  int64_t allocations = 0;
  for (auto _ : state) {
    // The season over (its standings open), a new one starts outside the timing.
    if (sched->state == 4 || Setting(kSettingDay) >= SchedScreen::SeasonDays(SchedScreen::SeasonLengthGames())) {
      state.PauseTiming();
      sched = SeasonSimulating(++seed);
      state.ResumeTiming();
    }
    const int64_t before = plat::HeapAllocations();
    const double t0 = ProcessMs();
    Frame();
    const double t1 = ProcessMs();
    allocations += plat::HeapAllocations() - before;
    if (ms.size() < ms.capacity()) ms.push_back(t1 - t0);
  }
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) {
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
    state.counters["worst_ms"] = ms.back();
  }
  state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_ScheduleFrameSimulating)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace
