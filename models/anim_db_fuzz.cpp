// Fuzz target over the animation databases' reader: the first input byte says whether the
// file is compressed (".xbn") or standard (".anm"), the rest is the database file. A file
// the layout check passes is bound in place and its clips, file infos and base pose are
// read. With KORVO_FUZZ_SEEDS=<folder> it writes the sample set's databases made by
// mkanim's own writer and ends.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "models/anim_man.h"
#include "tools/anim_writer.h"
#include "vevuz/src/fuzz_target.h"
#include "vevuz/src/rwcore.h"

namespace {

void EngineStart() {
  uint8_t params[16] = {};
  if (!RwEngineSetup(nullptr, 0, 2048) || !RpHAnimInstall() || !RwEngineDeviceOpen(params) || !RwEngineRun()) std::abort();
  if (!CompressedKeyFrameScheme()) std::abort();  // the ".xbn" files' key scheme
}

void WriteSeeds(const std::string& folder) {
  int n = 0;
  for (const animset::File& f : animset::SampleSet()) {
    const bool compressed = f.path.find(".xbn") != std::string::npos;
    if (!compressed && f.path.find(".anm") == std::string::npos) continue;
    fuzztarget::SeedWrite(folder, ("db" + std::to_string(n++)).c_str(), compressed ? 1 : 0, f.bytes.data(), f.bytes.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzztarget::Initialize(EngineStart, WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool compressed = (data[0] & 1) != 0;
  // Word-aligned, as the file layer hands out whole files.
  std::vector<uint32_t> words((size - 1 + 3) / 4 + 1);
  auto* file = reinterpret_cast<uint8_t*>(words.data());
  std::memcpy(file, data + 1, size - 1);
  if (!AnimMan::BinProblem(file, size - 1, compressed, compressed ? "fuzz.xbn" : "fuzz.anm").empty()) return 0;
  const int database = 3;
  AnimMan::BindBin(file, int(size - 1), database, compressed);
  for (int i = 0; i < AnimMan::g_NumAnims[database]; ++i) {
    if (FileInfo* info = AnimMan::GetFileInfo(i, database)) (void)info->flags;
    (void)AnimMan::GetAnimSlot(i, database);
  }
  // The bound slots point into this input: let them go before it does.
  for (int i = 0; i < AnimMan::g_NumAnims[database]; ++i) {
    AnimWrap& w = AnimMan::g_Anims[database][i];
    if (w.anim && !w.memory) RwMemoryFunctionsGet()->free(w.anim);
    w = AnimWrap{nullptr, 0, nullptr};
  }
  AnimMan::g_NumAnims[database] = 0;
  if (compressed) AnimMan::g_BasePose = nullptr, AnimMan::g_BasePoseCount = 0;
  return 0;
}
