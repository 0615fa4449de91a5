// One service of a full row: 32 queued requests, the best one choosing among four phrases
// of six parts each over a project of 2,000 samples (every part a selector keyed by a
// request value, ten recorded takes per key). Each iteration tops the row up to 32 again.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/Audio/dizu.h"
#include "src/Audio/random_mt.h"
#include "tools/speech_project.h"

namespace {

class BenchDizu : public DIZU {
 public:
  uint32_t now = 1000;
  uint32_t Now() override { return now; }
  uint32_t Random() override { return Random_Next() & 0x7FFFFFFF; }
};

void Ignore(const DIZU::Fragment*, void*) {}

void BM_ServiceRowOf32(benchmark::State& state) {
  tools::SpeechProject p;
  p.name = "B";
  p.version = 1;
  p.samples.resize(2000);
  // Six selectors, each keyed by one value 0-32, ten takes per key (about 2,000 samples).
  for (int s = 0; s < 6; ++s) {
    tools::SpeechSelector sel;
    sel.name = "s" + std::to_string(s);
    sel.depth = 1;
    sel.leaves[{-2}] = {s * 330};
    for (int key = 0; key < 33; ++key) {
      std::vector<int32_t>& leaf = sel.leaves[{key}];
      for (int take = 0; take < 10; ++take) leaf.push_back((s * 330 + key * 10 + take) % 2000);
    }
    p.selectors.push_back(sel);
  }
  tools::SpeechEvent e;
  e.defined = true;
  e.filterIds = {-1, -1, -1, -1, -1, -1};
  for (int h = 0; h < 4; ++h) {
    tools::SpeechPhrase ph;
    ph.weight = static_cast<int8_t>(1 + h);
    for (int s = 0; s < 6; ++s) ph.parts.push_back({s, {s}});
    e.phrases.push_back(ph);
  }
  p.events.assign(4, e);
  std::vector<uint8_t> control = tools::SpeechControlWrite(p);
  std::vector<uint8_t> table(2001 * 12, 0);
  for (int i = 0; i <= 2000; ++i) {
    const uint32_t at = 1000u + 4000u * static_cast<uint32_t>(i);
    std::memcpy(table.data() + 12 * i, &at, 4);
    table[12 * i + 4] = 11;
  }
  BenchDizu d;
  d.Init(1, 32, 32 * 12);
  d.SampleCountSet(2000);
  int32_t groups[17];
  for (int32_t& g : groups) g = 2000;
  groups[0] = 0;
  d.GroupFirstSampleSet(groups);
  d.ControlDataAttach(control.data(), static_cast<uint32_t>(control.size()), table.data(),
                      static_cast<uint32_t>(table.size()));
  d.FragmentCallbackSet(Ignore, nullptr);
  int32_t values[6];
  int n = 0;
  for (auto _ : state) {
    while (d.QueueLengthGet(0) < 32) {
      for (int k = 0; k < 6; ++k) values[k] = (n + k * 7) % 33;
      d.Request(0, n % 4, values, 24, -1);
      ++n;
      ++d.now;
    }
    d.ServiceRow(0, 0);
  }
}
BENCHMARK(BM_ServiceRowOf32);

}  // namespace

BENCHMARK_MAIN();
