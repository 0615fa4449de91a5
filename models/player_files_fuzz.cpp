// Fuzz target over a player's own files: the head vertex files "head01.bin" and "head02.bin"
// read into the head models the game builds, the face picture "face.raw", the body scale
// file "info.bin", and a created player's custom head and face files
// ("data/heads/Custom/Head01_s2.bin", "face_s2_n.raw"), which the front end holds in memory.
// The input's first byte picks the file (and, for a head, which head model takes it); the
// rest is the file, put on a disc under a player's head folder or handed over from memory,
// and read as the player model reads it. With KORVO_FUZZ_SEEDS=<folder> it writes each kind
// as mkplayers writes them for the sample disc, and ends.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/fuzz_disc.h"
#include "models/zor_player_files.h"
#include "models/zor_player_info.h"
#include "platform/fuzz_seeds.h"
#include "tools/player_models.h"
#include "tools/player_set.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/rwcore.h"
#include "vevuz/world/rpclump.h"
#include "vevuz/world/rpworld.h"

namespace {

enum Kind { kHead01, kHead02, kCustomHead01, kCustomHead02, kFace, kCustomFace, kInfo, kKinds };

RpClumpObj* g_heads[2] = {};
Texture* g_face = nullptr;
std::vector<uint8_t> g_memory;  // the created player's file the front end holds

const void* MemoryFile(const char*, int* size) {
  *size = int(g_memory.size());
  return g_memory.data();
}

void EngineStart() {
  if (!RwEngineSetup(nullptr, 0, 2048)) std::abort();
  // The file layer's hooks go in with the engine, as a program's start-up puts them.
  fuzzdisc::FileLayerStart();
  if (!RpWorldModulesInstall()) std::abort();
  uint8_t params[16] = {};
  if (!RwEngineDeviceOpen(params) || !RwEngineRun()) std::abort();
}

void WriteSeeds(const std::string& folder) {
  const float scales[2] = {0.93f, 1.0f};
  const auto* b = reinterpret_cast<const uint8_t*>(scales);
  const std::vector<uint8_t> head01 = playerset::HeadBinShaped(0, 1), head02 = playerset::HeadBinShaped(1, 2);
  fuzzdisc::SeedWrite(folder, "head01", kHead01, head01);
  fuzzdisc::SeedWrite(folder, "head02", kHead02, head02);
  fuzzdisc::SeedWrite(folder, "custom01", kCustomHead01, head01);
  fuzzdisc::SeedWrite(folder, "custom02", kCustomHead02, head02);
  fuzzdisc::SeedWrite(folder, "face", kFace, playerset::FaceRaw(2, 1));
  fuzzdisc::SeedWrite(folder, "customface", kCustomFace, playerset::FaceRaw(3, 0));
  fuzzdisc::SeedWrite(folder, "info", kInfo, std::vector<uint8_t>(b, b + 8));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EngineStart();
  fuzzseeds::WriteIfAsked(WriteSeeds);
  for (int level = 0; level < 2; ++level)
    if ((g_heads[level] = playerset::HeadClump(level)) == nullptr) std::abort();
  Raster* raster = RwRasterMake(128, 128, 8, 0x2504);
  if (raster == nullptr || (g_face = RwTextureMake(raster)) == nullptr) std::abort();
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 400000) return 0;
  const int kind = data[0] % kKinds;
  const std::vector<uint8_t> file(data + 1, data + size);
  static const char* const kNames[kKinds] = {"HEAD01.BIN", "HEAD02.BIN", "", "", "FACE.RAW", "", "INFO.BIN"};
  const bool created = kind == kCustomHead01 || kind == kCustomHead02 || kind == kCustomFace;
  // The error folder's face stands in when a face cannot be read: the disc holds none, so
  // a refused face leaves the picture as it was.
  if (!fuzzdisc::Use({{std::string("DATA/HEADS/FUZZ_A/") + (created ? "HEAD01.BIN" : kNames[kind]), file}})) return 0;
  g_memory = created ? file : std::vector<uint8_t>();
  g_zorCustomFileBytes = created ? MemoryFile : nullptr;
  ZorPlayerInfo info;
  info.SetName("Fuzz Player");
  info.SetHeadFolder("data/heads/Fuzz_A");
  info.created = created ? 1 : 0;
  info.skinTone = 2;
  float height = 0.0f, body = 1.0f, tall = 1.0f;
  switch (kind) {
    case kHead01:
    case kCustomHead01: (void)ZorHeadFileLoad(info, 1, g_heads[0], &height); break;
    case kHead02:
    case kCustomHead02: (void)ZorHeadFileLoad(info, 2, g_heads[1], nullptr); break;
    case kFace:
    case kCustomFace: (void)ZorFaceLoad(info, g_face); break;
    default: (void)ZorBodyScaleLoad(info, &body, &tall); break;
  }
  g_zorCustomFileBytes = nullptr;
  return 0;
}
