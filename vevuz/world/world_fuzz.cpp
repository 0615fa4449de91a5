// Fuzz target over the world library's chunk readers: clumps, geometries, material
// lists, materials, lights, mesh data and worlds. The first input byte picks the
// reader; the rest is the stream. With KORVO_FUZZ_SEEDS=<folder> it writes a seed
// corpus made by our own model writers and ends.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/model_set.h"
#include "vevuz/src/fuzz_target.h"
#include "vevuz/src/rwcore.h"
#include "vevuz/world/rpworld.h"

namespace {

// The values are the first byte of stored inputs, so reordering them would send old seeds to other
// readers. kReaders must stay last, as it is the divisor in RunReader.
enum Reader : uint8_t { kClump, kGeometry, kMaterialList, kMaterial, kLight, kMesh, kWorld, kReaders };

void EngineStart() {
  // The world modules go in after setup and before the device opens, since the engine's memory
  // layout is settled by then. A failure aborts, because no input could run without the engine.
  if (!RwEngineSetup(nullptr, 0, 2048) || !RpWorldModulesInstall()) std::abort();
  uint8_t params[16] = {};
  if (!RwEngineDeviceOpen(params) || !RwEngineRun()) std::abort();
}

// Skips ahead to the first chunk of the given type and reads it; a stream without one gives null,
// just like a failed read.
template <typename T>
T* Seek(Stream* s, uint32_t type, T* (*read)(Stream*)) {
  return RwStreamChunkSeek(s, type, nullptr, nullptr) ? read(s) : nullptr;
}

void RunReader(uint8_t reader, Stream* s, uint32_t size) {
  // The remainder lets any byte pick a reader: with seven of them, 8 picks kGeometry.
  switch (reader % kReaders) {
    case kClump:
      if (RpClumpObj* c = Seek(s, RwChunkClump, RpClumpChunkRead)) {
        // Copying and drawing walk what the reader accepted, so bad links or indices show up here
        // and not only during the read. The copy may be null, but the clump read is freed either
        // way.
        RpClumpObj* copy = RpClumpDuplicate(c);
        RpClumpDraw(c);
        if (copy) RpClumpFree(copy);
        RpClumpFree(c);
      }
      break;
    case kGeometry:
      if (RpGeometryObj* g = Seek(s, RwChunkGeometry, RpGeometryChunkRead)) RpGeometryRelease(g);
      break;
    case kMaterialList: {
      RpMaterialListObj list;
      RpMaterialListInit(&list);
      // The result is not needed: the list is destroyed whether the read worked or not, so a
      // failed read must leave it fit for that.
      if (RwStreamChunkSeek(s, RwChunkMaterialList, nullptr, nullptr)) RpMaterialListChunkRead(s, &list);
      RpMaterialListDestroy(&list);
      break;
    }
    case kMaterial:
      if (RpMaterialObj* m = Seek(s, RwChunkMaterial, RpMaterialChunkRead)) RpMaterialRelease(m);
      break;
    case kLight:
      if (RpLightObj* l = Seek(s, RwChunkLight, RpLightChunkRead)) RpLightFree(l);
      break;
    case kMesh: {
      // A list of three materials; the mesh data is the rest of the stream.
      RpMaterialListObj list;
      RpMaterialListInit(&list);
      for (int i = 0; i < 3; ++i) {
        RpMaterialObj* m = RpMaterialMake();
        RpMaterialListAppend(&list, m);
        // The list keeps its own reference, so this drops only the one from RpMaterialMake.
        RpMaterialRelease(m);
      }
      // There is no chunk to seek here, so the whole stream size is passed as the length of the
      // mesh data.
      if (RpMeshHeaderObj* h = RpMeshChunkRead(s, int32_t(size), &list, false, 64)) RpMeshHeaderFree(h);
      RpMaterialListDestroy(&list);
      break;
    }
    case kWorld:
      if (RpWorldObj* w = Seek(s, RwChunkWorld, RpWorldChunkRead)) RpWorldFree(w);
      break;
  }
}

void WriteSeed(const std::string& folder, const char* name, uint8_t reader, const std::vector<uint8_t>& bytes) {
  fuzztarget::SeedWrite(folder, name, reader, bytes.data(), bytes.size());
}

// The write functions' results are turned into bool, so one helper serves them all.
template <typename Fn>
std::vector<uint8_t> Written(Fn&& write) {
  return clumpfile::StreamBytes([&](Stream* s) { return bool(write(s)); });
}

void WriteSeeds(const std::string& folder) {
  RpClumpObj* ball = models::BallClump();
  RpClumpObj* figure = models::FigureClump();
  RpWorldObj* stadium = models::StadiumWorld();
  WriteSeed(folder, "ball", kClump, clumpfile::ClumpBytes(ball));
  WriteSeed(folder, "figure", kClump, clumpfile::ClumpBytes(figure));
  // Borrowed from the figure, as the strips below are from the ball; neither is released on its
  // own.
  RpAtomicObj* atomic = RpAtomicFromClumpLink(figure->atomicList.next);
  WriteSeed(folder, "geometry", kGeometry, Written([&](Stream* s) { return RpGeometryChunkWrite(atomic->geometry, s); }));
  WriteSeed(folder, "material_list", kMaterialList,
            Written([&](Stream* s) { return RpMaterialListChunkWrite(&atomic->geometry->matList, s); }));
  WriteSeed(folder, "material", kMaterial,
            Written([&](Stream* s) { return RpMaterialChunkWrite(atomic->geometry->matList.materials[0], s); }));
  RpLightObj* light = RpLightMake(RpLightSpot);
  WriteSeed(folder, "light", kLight, Written([&](Stream* s) { return RpLightChunkWrite(light, s); }));
  RpLightFree(light);
  RpGeometryObj* strips = RpAtomicFromClumpLink(ball->atomicList.next)->geometry;
  WriteSeed(folder, "mesh", kMesh, Written([&](Stream* s) { return RpMeshChunkWrite(strips->mesh, s, &strips->matList, false); }));
  WriteSeed(folder, "stadium", kWorld, worldfile::WorldBytes(stadium));
  // Freed only now, because atomic and strips point into the clumps until the last seed is
  // written.
  RpWorldFree(stadium);
  RpClumpFree(ball);
  RpClumpFree(figure);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzztarget::Initialize(EngineStart, WriteSeeds); }

// Runs once per input in one process, so whatever RunReader failed to free would add up over a
// long run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzztarget::StreamRun(data, size, RunReader);
}
