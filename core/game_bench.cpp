// Frames per second of the headless frame loop and the archive's read throughput.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/event_man.h"
#include "core/file.h"
#include "core/game.h"
#include "core/test_disc.h"
#include "core/timer.h"
#include "platform/disc.h"
#include "tools/wad_writer.h"

namespace {

void BM_FrameLoop(benchmark::State& state) {
  EventMan::Init();
  Timer::Init(Timer::kModeFrameClock);
  InitEquipment();
  for (auto _ : state) Game_Frame();
  state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameLoop);

// A disc whose archive holds one 4 MB file, read in chunks of the given size.
void BM_ArchiveRead(benchmark::State& state) {
  static std::string image;
  constexpr int kSize = 4 << 20;
  if (image.empty()) {
    std::vector<uint8_t> data(kSize);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 131u);
    std::vector<uint8_t> wadImage;
    std::string error;
    if (!wad::Build({{"data/big.bin", data}}, &wadImage, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    image = testdisc::TempDir("game_bench") + "/disc.iso";
    if (!testdisc::WriteDisc(image, {{"ZOR2002.WAD", wadImage}}, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  plat::DiscUseImage(image.c_str());
  File::Init("/ZOR2002.WAD", "cdrom0:");
  if (!File::MountArchive(File::ArchivePath())) {
    state.SkipWithError("mount failed");
    return;
  }
  const int chunk = int(state.range(0));
  std::vector<uint8_t> buf(static_cast<size_t>(chunk));
  for (auto _ : state) {
    File* f = File::Open("data/big.bin", "rb");
    while (File::Read(buf.data(), 1, chunk, f) > 0) {
    }
    File::Close(f);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
  File::Unmount();
}
BENCHMARK(BM_ArchiveRead)->Arg(16)->Arg(2048)->Arg(65536)->Arg(1 << 20);

}  // namespace
