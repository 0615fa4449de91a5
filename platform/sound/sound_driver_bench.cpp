// The host sound driver's mixer on one core: one second of 48 kHz stereo (60 vertical
// blanks of 800 frames) with 24 bank voices and two disc streams sounding, and how many
// allocations a blank's mix makes (there should be none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/sound/memory_disc.h"
#include "platform/sound/sound_driver.h"
#include "platform/sound/sound_format.h"
#include "platform/sound_memory.h"
#include "platform/heap.h"

namespace {

using sound_test::DiscPut;
using sound_test::DiscRead;

std::vector<int16_t> Tone(int frames, int rate, double hz) { return sound_test::Sine(frames, rate, hz, 3000); }

int32_t Cmd(int command, std::vector<int32_t> words) {
  std::vector<uint8_t> msg(words.size() * 4);
  for (size_t i = 0; i < words.size(); ++i) plat::PutLe32(&msg[i * 4], static_cast<uint32_t>(words[i]));
  uint8_t reply[12] = {};
  plat::SoundDriverCall(plat::kSoundServer, command, msg.data(), static_cast<uint32_t>(msg.size()), reply, 12);
  return static_cast<int32_t>(plat::Le32(reply + 4));
}

// 24 looping voices of a bank (different rates, so that every voice resamples) and two
// streams of two channels each, all sounding.
void Start(std::vector<uint8_t>& memory) {
  sound_test::Disc().assign(2048, 0);
  memory.assign(plat::kSoundMemorySize, 0);
  plat::SoundDisc disc;
  disc.read = DiscRead;
  plat::SoundDriverReset(memory.data(), disc, 0);
  std::vector<plat::BankSound> sounds;
  for (int i = 0; i < 24; ++i) sounds.push_back({Tone(4000, 22050 + 1000 * i, 200.0 + 37 * i), uint32_t(22050 + 1000 * i), true});
  const uint32_t bankSector = DiscPut(plat::BankWrite("bench", 0, sounds));
  uint8_t msg[8], reply[4] = {};
  plat::PutLe32(msg, bankSector);
  plat::PutLe32(msg + 4, 0);
  plat::SoundDriverCall(plat::kSoundLoaderServer, 3, msg, 8, reply, 4);
  const int32_t bank = static_cast<int32_t>(plat::Le32(reply));
  for (int i = 0; i < 24; ++i) Cmd(17, {bank, i, 700, (i * 15) % 360, 0, 0});
  for (int s = 0; s < 2; ++s) {
    // Ten seconds per stream: the benchmark's iterations never reach the end.
    const uint32_t left = DiscPut(plat::FragmentWrite(Tone(480000, 48000, 330.0 + 110 * s), 48000));
    const uint32_t right = DiscPut(plat::FragmentWrite(Tone(480000, 48000, 440.0 + 110 * s), 48000));
    Cmd(44, {static_cast<int32_t>(left), static_cast<int32_t>(right), 800 << 16, -1 << 16, 1 + s, 0, 0, 1});
  }
}

void BM_MixOneSecond(benchmark::State& state) {
  std::vector<uint8_t> memory;
  Start(memory);
  std::vector<int16_t> out(800 * 2);
  long allocations = 0, blanks = 0;
  for (auto _ : state) {
    for (int blank = 0; blank < 60; ++blank) {
      const long before = plat::HeapAllocations();
      plat::SoundDriverMix(out.data(), 800);
      allocations += plat::HeapAllocations() - before;
      ++blanks;
    }
    benchmark::DoNotOptimize(out.data());
    // Start again before the streams run out.
    if (plat::SoundDriverSamples() > 48000 * 8) {
      state.PauseTiming();
      Start(memory);
      state.ResumeTiming();
    }
  }
  state.counters["allocations_per_blank"] = double(allocations) / double(blanks);
  state.counters["voices"] = 26;
}
BENCHMARK(BM_MixOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace
