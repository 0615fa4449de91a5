// Test support for the world library: an engine running with the world library
// installed, readers over byte vectors, and a walker that finds a chunk's body in a
// written file so a test can change one field.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "tools/model_set.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/bastdfn.h"
#include "vevuz/src/rwtest_engine.h"
#include "vevuz/world/rpworld.h"

namespace worldtest {

class WorldTest : public rwtest::RunningEngineTest {
 protected:
  void RegisterPlugins() override { ASSERT_TRUE(RpWorldModulesInstall()); }
  void SetUp() override {
    rwtest::RunningEngineTest::SetUp();
    // Draws are recorded instead of run, so a test sees which objects were drawn; the
    // pipeline kit's own pipelines stay in its slots and are put back afterwards.
    kit_ = *RpPipelineKitGet();
    RpPipelineKitSet(nullptr);
    // The test device draws nothing: camera begin and end only succeed.
    RwEngineInstance->standardFunctions[RwStdCameraBeginUpdate] = [](void*, void*, int32_t) { return 1; };
    RwEngineInstance->standardFunctions[RwStdCameraEndUpdate] = [](void*, void*, int32_t) { return 1; };
    RwErrorGet(nullptr);
  }
  // Brings the engine down and sets it up again (not running), so that a test can
  // register plugins of its own or give it other memory functions.
  void EngineRestart(const MemoryFunctions* memory = nullptr) {
    RpPipelineKitSet(&kit_);
    rwtest::EngineDown();
    rwtest::ResetDevice();
    ASSERT_TRUE(RwEngineSetup(memory, 0, 2048));
    ASSERT_TRUE(RpWorldModulesInstall());
  }
  void TearDown() override {
    RpPipelineRunLogClear();
    RpPipelineRunLogFailOn(nullptr);
    RpPipelineKitSet(&kit_);
    rwtest::RunningEngineTest::TearDown();
  }

 private:
  RpPipelineKit kit_{};
};

// Reads the chunk of the given type from the bytes with the reader.
template <typename T>
T* ReadAs(const std::vector<uint8_t>& bytes, uint32_t type, T* (*read)(Stream*)) {
  std::vector<uint8_t> copy = bytes;
  Stream* s = rwtest::ReadBytes(copy);
  T* object = nullptr;
  if (RwStreamChunkSeek(s, type, nullptr, nullptr)) object = read(s);
  RwStreamUnbind(s, nullptr);
  return object;
}

inline RpClumpObj* ClumpRead(const std::vector<uint8_t>& bytes) { return ReadAs(bytes, RwChunkClump, RpClumpChunkRead); }
inline RpWorldObj* WorldRead(const std::vector<uint8_t>& bytes) { return ReadAs(bytes, RwChunkWorld, RpWorldChunkRead); }

inline bool IsContainer(uint32_t type) {
  switch (type) {
    case RwChunkExtension:
    case RwChunkTexture:
    case RwChunkMaterial:
    case RwChunkMaterialList:
    case RwChunkAtomicSector:
    case RwChunkPlaneSector:
    case RwChunkWorld:
    case RwChunkFrameList:
    case RwChunkGeometry:
    case RwChunkClump:
    case RwChunkLight:
    case RwChunkAtomic:
    case RwChunkGeometryList:
    case RwChunkCamera:
      return true;
    default:
      return false;
  }
}

inline uint32_t WordAt(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
inline void WordSet(std::vector<uint8_t>& b, size_t at, uint32_t w) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(w >> (8 * i));
}

// The offset of a chunk's header: each step picks the n-th chunk of a type among the
// children of the previous one (the first step among the top-level chunks). SIZE_MAX
// when there is none.
inline size_t ChunkFind(const std::vector<uint8_t>& b, std::initializer_list<std::pair<uint32_t, int>> path) {
  size_t start = 0, end = b.size(), found = SIZE_MAX;
  for (const auto& [type, index] : path) {
    int seen = 0;
    found = SIZE_MAX;
    for (size_t at = start; at + 12 <= end;) {
      uint32_t t = WordAt(b, at), length = WordAt(b, at + 4);
      if (t == type && seen++ == index) {
        found = at;
        break;
      }
      at += 12 + length;
    }
    if (found == SIZE_MAX) return SIZE_MAX;
    start = found + 12;
    end = start + WordAt(b, found + 4);
  }
  return found;
}

// The atomic sectors of a world in depth-first order.
// A clump of one atomic whose local sphere is the given one, on a frame of its own.
inline RpClumpObj* SphereClump(Vector3 centre, float radius) {
  RpClumpObj* clump = RpClumpMake();
  Frame* frame = RwFrameMake();
  RpClumpFrameSet(clump, frame);
  RpAtomicObj* a = RpAtomicMake();
  a->interpolator.flags = 0;
  a->boundingSphere = RwSphere{centre, radius};
  RpAtomicFrameSet(a, frame);
  RpClumpAtomicAdd(clump, a);
  return clump;
}

inline std::vector<RpWorldSectorObj*> Sectors(RpWorldObj* world) {
  std::vector<RpWorldSectorObj*> out;
  RpWorldVisitSectors(
      world,
      [](RpWorldSectorObj* s, void* data) {
        static_cast<std::vector<RpWorldSectorObj*>*>(data)->push_back(s);
        return s;
      },
      &out);
  return out;
}

// One word of a good file changed; each such file must fail to read with an error.
struct Patch {
  const char* what;
  size_t at;
  uint32_t word;
};
template <typename T>
void ExpectPatchedReadsFail(const std::vector<uint8_t>& good, const std::vector<Patch>& patches,
                            T* (*read)(const std::vector<uint8_t>&), bool (*release)(T*)) {
  for (const Patch& p : patches) {
    std::vector<uint8_t> bytes = good;
    WordSet(bytes, p.at, p.word);
    T* object = read(bytes);
    EXPECT_EQ(object, nullptr) << p.what;
    if (object) release(object);
    ErrorRecord e{0, 0};
    EXPECT_TRUE(RwErrorGet(&e)) << p.what;
  }
}

// The number of times the atomic's render callback ran, through a counting callback.
struct RenderCount {
  static int& Count() {
    static int count = 0;
    return count;
  }
  static RpAtomicObj* Callback(RpAtomicObj* a) {
    ++Count();
    return a;
  }
};

// A camera on its own frame at the position, looking along +z, window 1 x 1,
// near 0.1, far 1000.
inline EngineCamera* CameraAt(Vector3 position) {
  EngineCamera* camera = RwCameraMake();
  Frame* frame = RwFrameMake();
  RwFrameTranslationApply(frame, &position, RwCombineReplace);
  RwObjectFrameSet(camera, frame);
  RwCameraNearPlaneSet(camera, 0.1f);
  RwCameraFarPlaneSet(camera, 1000.0f);
  return camera;
}

inline void CameraFree(EngineCamera* camera) {
  Frame* frame = RwCameraFrameGet(camera);
  RwCameraFree(camera);
  RwFrameHierarchyFree(frame);
}

}  // namespace worldtest
