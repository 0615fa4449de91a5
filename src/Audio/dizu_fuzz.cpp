// Fuzz target over the speech projects and the commentary history: the input is a
// project's control file (PXP.CTL), its sample file (the ".SKX" header and sample table)
// and a usage history as one program leaves it in sound memory for the next, each after
// its 32-bit length (the history takes the rest). The sample file's header is read as the
// project loader reads it, the control block checked as the loader checks it and, when it
// holds together, attached, asked for speech and serviced; the history is then restored
// over it. With KORVO_FUZZ_SEEDS=<folder> it writes two projects in the sample disc's
// speech format (written by its own writer: selectors by depth, leads and follows, weights)
// with a history of each and ends.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "src/Audio/dizu.h"
#include "tools/speech_project.h"
#include "platform/fuzz_seeds.h"

namespace {

class FuzzDizu : public DIZU {
 public:
  uint32_t now = 1000;
  uint32_t Now() override { return now += 40; }
  // Two steps' high halves, as the game's generator draws: a step's own low bits alternate,
  // and the selector's `Random() & 1` and `% n` choices would then walk one fixed path.
  uint32_t Random() override {
    const uint32_t first = seed = seed * 1103515245u + 12345u;
    seed = seed * 1103515245u + 12345u;
    return (first >> 16) << 15 | seed >> 17;
  }
  uint32_t seed = 1;
};

void Fragment(const DIZU::Fragment*, void*) {}

uint32_t Rd32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

void Put32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(uint8_t(v >> (8 * i)));
}

// Runs one project; `history` (when its size is the project's) is restored over it.
void Run(const std::vector<uint8_t>& ctlIn, const std::vector<uint8_t>& skx, const uint8_t* history, size_t historySize,
         std::vector<uint8_t>* saved) {
  // The sample file's header: the table's offset and size at 16 and 20, the 17 groups'
  // first samples from 28.
  if (skx.size() < 96) return;
  const uint32_t tableOffset = Rd32(skx.data() + 16), tableSize = Rd32(skx.data() + 20);
  if (tableOffset > skx.size() || tableSize > skx.size() - tableOffset || tableSize < 12 || tableSize % 12 != 0) return;
  std::vector<uint8_t> table(skx.begin() + tableOffset, skx.begin() + tableOffset + tableSize);
  int32_t groups[DIZU::kGroups];
  std::memcpy(groups, skx.data() + 28, sizeof groups);
  const int samples = int(tableSize / 12) - 1;
  std::vector<uint8_t> ctl = ctlIn;
  // The attach marks the block (byte 8) before it checks it and stops the program on a
  // block that fails: only blocks that pass the same check, marked, go in.
  if (ctl.size() > 8 && ctl[8] == 0) ctl[8] = 1;
  std::string why;
  if (!DIZU::ControlDataCheck(ctl.data(), uint32_t(ctl.size()), samples, &why)) return;
  FuzzDizu d;
  if (d.Init(2, 8, 400) != 0) return;
  d.SampleCountSet(samples);
  d.GroupFirstSampleSet(groups);
  d.ControlDataAttach(ctl.data(), uint32_t(ctl.size()), table.data(), uint32_t(table.size()));
  d.FragmentCallbackSet(Fragment, &d);
  const int32_t params[4] = {1, 2, 3, 4};
  for (int event = 0; event < 40; ++event) {
    d.Request(event & 1, event, params, int(sizeof params), -1);
    d.ServiceRow(event & 1, 0xFFFFFFFFu);
  }
  std::vector<uint8_t> mine(size_t(d.HistorySizeGet()));
  d.HistorySave(mine.data());
  if (saved) *saved = mine;
  if (history != nullptr && historySize == mine.size()) {
    d.HistoryRestore(history);
    for (int event = 0; event < 10; ++event) {
      d.Request(0, event, params, int(sizeof params), -1);
      d.ServiceRow(0, 0xFFFFFFFFu);
    }
  }
}

const char* const kProjects[][2] = {
    {"calls", "project C version 1\nsample s0 tone 400 10\nsample s1 tone 410 10\nsample s2 tone 420 10\n"
              "sample s3 tone 430 10\nselector one depth 1\nleaf one 0 = s0\nleaf one 1 = s1\nleaf one 2 = s2\n"
              "leaf one 3 = s3\nselector by depth 1\nleaf by 0 = s0\nleaf by 1 = s1\n"
              "event 0 params 0 prio 5 life 1000\nphrase 0 : one(*)\nevent 1 params 2 prio 5 life 1000\n"
              "phrase 1 : by(0)\nevent 2 params 0 prio 5 life 1000\nphrase 2 weight 1 : by(*)\n"
              "event 3 params 0 prio 9 life 1000\nevent 4 params 0 prio 1 life 1000 follow\nphrase 4 : by(*)\n"},
    {"tiny", "project T version 1\nsample a tone 300 10\nselector s depth 0\nleaf s = a\n"
             "event 0 params 0 prio 5 life 1000\nphrase 0 : s\n"},
};

// A block in which a word the sequencer rewrites while it speaks is also part of its
// layout: a play rewrote an offset after the attach check and the next request read past
// the block. The check now refuses such a block; kept so the fuzzing starts from it.
const uint8_t kOverlappingFields[] = {
    0x74, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x0e, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x2e, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff,
    0x00, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xcf, 0xff,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x78, 0x00, 0x00, 0x00, 0x53, 0x4b, 0x45, 0x58,
    0x70, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x60, 0x00, 0x00, 0x00,
    0x18, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0x0e, 0x01, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00, 0xe9, 0x93, 0xdc, 0x00, 0x70, 0x61, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x90, 0x01, 0x00, 0x00, 0x02, 0x00,
    0x00, 0x00, 0x98, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0x00, 0xff,
    0x00, 0x00, 0xff, 0xff, 0x00, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0xff, 0x00,
};

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
}

void WriteSeeds(const std::string& folder) {
  WriteFile(folder + "/overlapping-fields", kOverlappingFields, sizeof kOverlappingFields);
  for (const auto& [name, text] : kProjects) {
    tools::SpeechProject p;
    std::string error;
    if (!tools::SpeechParse(text, &p, &error)) {
      std::fprintf(stderr, "dizu_fuzz: seed %s: %s\n", name, error.c_str());
      continue;
    }
    const std::vector<uint8_t> ctl = tools::SpeechControlWrite(p), skx = tools::SpeechSampleFileWrite(p);
    std::vector<uint8_t> history;
    Run(ctl, skx, nullptr, 0, &history);
    std::vector<uint8_t> seed;
    Put32(&seed, uint32_t(ctl.size()));
    seed.insert(seed.end(), ctl.begin(), ctl.end());
    // The sample file's header and table only: the samples themselves are never read here.
    const uint32_t end = std::min<uint32_t>(uint32_t(skx.size()), Rd32(skx.data() + 16) + Rd32(skx.data() + 20));
    Put32(&seed, end);
    seed.insert(seed.end(), skx.begin(), skx.begin() + end);
    seed.insert(seed.end(), history.begin(), history.end());
    WriteFile(folder + "/" + name, seed.data(), seed.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzseeds::WriteIfAsked(WriteSeeds);
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t at = 0;
  auto part = [&](std::vector<uint8_t>* out) {
    if (size - at < 4) return false;
    const uint32_t n = Rd32(data + at);
    at += 4;
    if (n > size - at) return false;
    out->assign(data + at, data + at + n);
    at += n;
    return true;
  };
  std::vector<uint8_t> ctl, skx;
  if (!part(&ctl) || !part(&skx)) return 0;
  Run(ctl, skx, data + at, size - at, nullptr);
  return 0;
}
