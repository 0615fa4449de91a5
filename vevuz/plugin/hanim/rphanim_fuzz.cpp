// Fuzz target over the animation hierarchy's readers: the frame extension chunk (a
// hierarchy read with a frame, then bound, keyed and updated) and the standard key
// reader (keys then played through the interpolator). The first input byte picks the
// reader and, for keys, their count; the rest is the stream. With KORVO_FUZZ_SEEDS=<folder>
// it writes seeds made by the plugin's own writers and ends.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vevuz/plugin/hanim/rphanim.h"
#include "vevuz/src/rwcore.h"

namespace {

int32_t g_offset = -1;

void EngineStart() {
  uint8_t params[16] = {};
  if (!RwEngineSetup(nullptr, 0, 2048) || !RpHAnimInstall() || !RwEngineDeviceOpen(params) || !RwEngineRun()) {
    std::abort();
  }
  g_offset = RwExtensionOffsetFind(RwFrameRegistryGet(), rwID_HANIMPLUGIN);
}

void ReadFrameChunk(Stream* s, uint32_t length) {
  Frame* f = RwFrameMake();
  if (RpHAnimFrameStreamRead(s, int32_t(length), f, g_offset, 8)) {
    if (RpHAnimHierarchyObj* h = RpHAnimFrameHierarchyGet(f)) {
      RpHAnimHierarchyBindFrames(h);
      if (h->currentKeySize >= int32_t(sizeof(RpHAnimStdKey))) {
        for (int32_t i = 0; i < h->numNodes; ++i) static_cast<RpHAnimStdKey*>(RpHAnimKeyGet(h, 0, i))->qw = 1.0f;
      }
      h->flags &= ~rpHANIMSUBHIERARCHY;  // the fuzzed flags may claim a parent it does not have
      RpHAnimHierarchyMatricesUpdate(h);  // no scheme yet: refused
      RpHAnimKeySchemeSelect(h, rpHANIMSTDKEYTYPEID);
      RpHAnimHierarchyMatricesUpdate(h);  // refused too when the buffers are smaller than standard keys
    }
  }
  RwFrameFree(f);
}

void ReadKeys(Stream* s, int32_t count) {
  RpHAnimAnimationObj anim{};
  anim.scheme = RpHAnimKeySchemeFind(rpHANIMSTDKEYTYPEID);
  anim.keyCount = count;
  anim.duration = 1.0f;
  if (!RpHAnimStdKeyStreamRead(s, &anim)) return;
  // Keys that the interpolator can take: times within [0, duration]. Out-of-order keys are
  // outside what the interpolator promises, so only the readers' memory safety is at stake.
  auto* keys = static_cast<RpHAnimStdKey*>(anim.keys);
  for (int32_t i = 0; i < count; ++i) {
    if (!(keys[i].time >= 0.0f && keys[i].time <= 1.0f)) keys[i].time = 0.5f;
  }
  RpHAnimHierarchyObj* h = RpHAnimHierarchyMakeFromTables(1, nullptr, nullptr, rpHANIMLOCALSPACEMATRICES, 36);
  if (h && RpHAnimAnimationSet(h, &anim)) {
    RpHAnimTimeAdd(h, 0.3f);
    RpHAnimTimeSet(h, 0.1f);
    RpHAnimTimeAdd(h, 2.5f);
  }
  RpHAnimHierarchyFree(h);
  RwMemoryFunctionsGet()->free(anim.keys);
}

void WriteSeeds(const char* folder) {
  auto save = [&](const std::string& name, uint8_t pick, const StreamMemory& m) {
    FILE* f = std::fopen((std::string(folder) + "/" + name).c_str(), "wb");
    if (!f) return;
    std::fputc(pick, f);
    std::fwrite(m.start, 1, m.length, f);
    std::fclose(f);
  };
  const int32_t flags[4] = {0, rpHANIMPUSHPARENTMATRIX, rpHANIMPOPPARENTMATRIX, rpHANIMPOPPARENTMATRIX};
  const int32_t ids[4] = {1, 2, 3, 4};
  Frame* f = RwFrameMake();
  RpHAnimFrameIdSet(f, 1);
  RpHAnimFrameHierarchySet(f, RpHAnimHierarchyMakeFromTables(4, flags, ids, 0, 36));
  Stream* out = RwStreamBind(RwStreamKindMemory, RwStreamWrite, nullptr);
  RpHAnimFrameStreamWrite(out, 0, f, g_offset, 8);
  StreamMemory m{nullptr, 0};
  RwStreamUnbind(out, &m);
  save("frame", 0, m);
  RwMemoryFunctionsGet()->free(m.start);
  RwFrameFree(f);
  std::vector<RpHAnimStdKey> keys(4);
  for (int i = 0; i < 4; ++i) keys[size_t(i)] = RpHAnimStdKey{i >= 2 ? uint32_t(i - 2) * 36u : 0u, i < 2 ? 0.0f : 1.0f, 0, 0, 0, 1, 0, 0, 0};
  RpHAnimAnimationObj anim{RpHAnimKeySchemeFind(rpHANIMSTDKEYTYPEID), 4, 0, 1.0f, keys.data()};
  out = RwStreamBind(RwStreamKindMemory, RwStreamWrite, nullptr);
  RpHAnimStdKeyStreamWrite(&anim, out);
  RwStreamUnbind(out, &m);
  save("keys", 1 | (4 << 1), m);
  RwMemoryFunctionsGet()->free(m.start);
}

}  // namespace

// The seeds are written at start-up: an exit from inside a run would count as a crash and
// leave a crash file behind.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EngineStart();
  if (const char* seeds = std::getenv("KORVO_FUZZ_SEEDS")) {
    WriteSeeds(seeds);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::vector<uint8_t> bytes(data + 1, data + size);
  StreamMemory memory{bytes.data(), uint32_t(bytes.size())};
  Stream* s = RwStreamBind(RwStreamKindMemory, RwStreamRead, &memory);
  if (!s) return 0;
  if ((data[0] & 1) == 0) {
    ReadFrameChunk(s, uint32_t(bytes.size()));
  } else {
    ReadKeys(s, 2 + (data[0] >> 1) % 64);
  }
  RwStreamUnbind(s, nullptr);
  RwErrorGet(nullptr);
  return 0;
}
