// The save record's build (with its byte sum) and check, and a first save through the card
// browser played headless over the host card: the frames from the name's confirm to
// "Save complete.", and the allocations per frame of the browser waiting for the user (there
// should be none) and of the save's frames (the host card's file handling on the PC).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "core/league_data.h"
#include "frontend/card/mem_card_request.h"
#include "frontend/card/memsave_screen.h"
#include "frontend/card/save_files.h"
#include "frontend/shell/fe_keyboard.h"
#include "frontend/shell/fe_pads_testkit.h"
#include "platform/heap.h"
#include "platform/memcard.h"

namespace {

void BM_SaveRecordBuild(benchmark::State& state) {
  LowMem_ColdStart();
  std::vector<uint8_t> work(kSaveWorkRecordBytes);
  for (auto _ : state) benchmark::DoNotOptimize(SaveRecordBuild(work.data()));
  state.SetBytesProcessed(int64_t(state.iterations()) * kSaveAllBytes);
}
BENCHMARK(BM_SaveRecordBuild)->Unit(benchmark::kMicrosecond);

void BM_SaveRecordApply(benchmark::State& state) {
  LowMem_ColdStart();
  std::vector<uint8_t> work(kSaveWorkRecordBytes);
  SaveRecordBuild(work.data());
  for (auto _ : state) benchmark::DoNotOptimize(SaveRecordApply(work.data(), kSaveAllBytes));
}
BENCHMARK(BM_SaveRecordApply)->Unit(benchmark::kMicrosecond);

void BM_FirstSave(benchmark::State& state) {
  LowMem_ColdStart();
  FeKeyboard keyboard;
  g_feKeyboard = &keyboard;
  MemsaveScreen screen;
  double frames = 0, saveAllocations = 0, saveFrames = 0, browserAllocations = 0, browserFrames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(plat::McHostSlotFolder(0, 0));
    plat::McHostReset();
    MemCardRequest::Start();
    keyboard.Reset();
    screen.state = 0;
    screen.previousScreen = 3;
    for (int i = 0; i < 200 && !(screen.state == 15 && screen.browserStep == 0); ++i) screen.Update();
    FePressesSet(0x40, 0);
    screen.Update();
    FePressesSet(0, 0);
    for (int i = 0; i < 40 && keyboard.active; ++i) keyboard.Update();
    keyboard.TextSet("Test");
    state.ResumeTiming();
    FePressesSet(0x20, 0);
    int n = 0;
    const long before = plat::HeapAllocations();
    while (screen.state != 3 && n < 200) {
      screen.Update();
      FePressesSet(0, 0);
      keyboard.Update();
      ++n;
    }
    saveAllocations += double(plat::HeapAllocations() - before);
    saveFrames += n;
    frames = n;
    // The notice's OK, the listing again, then the browser waits for the user: its frames
    // (with the card layer's idle queries) should allocate nothing.
    state.PauseTiming();
    FePressesSet(0x40, 0);
    screen.Update();
    FePressesSet(0, 0);
    for (int i = 0; i < 20; ++i) screen.Update();
    const long idle = plat::HeapAllocations();
    for (int i = 0; i < 120; ++i) screen.Update();
    browserAllocations += double(plat::HeapAllocations() - idle);
    browserFrames += 120;
    state.ResumeTiming();
  }
  g_feKeyboard = nullptr;
  state.counters["frames_to_save_complete"] = frames;
  state.counters["browser_allocations_per_frame"] = browserFrames > 0 ? browserAllocations / browserFrames : 0;
  // The host card's own file handling (paths and streams of the PC) while the save runs.
  state.counters["save_allocations_per_frame"] = saveFrames > 0 ? saveAllocations / saveFrames : 0;
}
BENCHMARK(BM_FirstSave)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
