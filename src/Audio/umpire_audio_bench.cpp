// The umpire's preload before a match: all 12 calls chosen, read from the disc image and
// moved into I/O-processor memory (calls of 1.1 s at 11,025 Hz, near the largest a slot
// takes). Wall time, as the match start waits for it.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/cd_semaphore.h"
#include "core/event_man.h"
#include "core/league_data.h"
#include "platform/iop.h"
#include "src/Audio/audio_test_disc.h"
#include "src/Audio/sound_man.h"
#include "src/Audio/umpire_audio.h"

namespace {

void BM_UmpirePreloadAll(benchmark::State& state) {
  auto [skx, ctl] = audio_test::ToneProject(tools::SpeechSetDescription("UMPIRE"), 1100);
  const std::string disc = audio_test::UseDisc(
      "umpire_bench",
      {{"SOUND/UMPIRE.SKX", skx},
       {"SOUND/ZORGAME.SWD", tools::SwadWrite({{"SOUND\\UMPIRE.CTL", ctl}, {"Sound\\x.bnk", audio_test::SmallBank("x")}})}});
  audio_test::RecordingTransport driver;
  snd_SetTransport(&driver);
  snd_Init(0);
  LowMem_Settings()[1] = 5;
  int64_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Each match program starts from the container as the disc has it.
    EventMan::Init();
    SoundMan::ReadSWADFile("SOUND\\ZORGAME.SWD");
    plat::IopReset();
    cdSemaphore::Reset();
    UmpireAudio umpire;
    umpire.Init();
    state.ResumeTiming();
    umpire.PreloadAll();
    state.PauseTiming();
    for (const UmpireAudio::Slot& s : umpire.slots) bytes += s.size;
    umpire.DeInit();
    state.ResumeTiming();
  }
  state.counters["sample_bytes_per_preload"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
  snd_SetTransport(nullptr);
  snd_Reset();
  plat::DiscUseImage(nullptr);
  std::filesystem::remove(disc);
}
BENCHMARK(BM_UmpirePreloadAll)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
