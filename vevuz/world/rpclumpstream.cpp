// CLUMP and ATOMIC chunks.
#include "vevuz/src/bacamera.h"
#include "vevuz/world/rpworld_internal.h"

namespace {

// All fields are 32-bit words, which suits RpStructRead's word by word conversion from file order.
struct AtomicStruct {
  int32_t frameIndex;
  int32_t geometryIndex;
  uint32_t flags;
  uint32_t reserved;
};
static_assert(sizeof(AtomicStruct) == 16, "atomic struct is 16 bytes");

// The atomic count must stay first: a 4-byte body fills it alone and leaves the other counts at
// their initial zero.
struct ClumpStruct {
  int32_t numAtomics;
  int32_t numLights;
  int32_t numCameras;
};

// Returns false so that a check can post the error and fail in one expression.
bool Bad() {
  RwErrorPostCode(RwWorldId, RwErrReadShort);
  return false;
}

// A clump's frames must form one hierarchy under its first frame: any other root
// would be lost when the clump is freed.
bool OneHierarchy(const FrameList& frames) {
  // An empty list is refused too, so the clump reader can take frame 0 without a further check.
  if (frames.count < 1) return false;
  for (int32_t i = 1; i < frames.count; ++i) {
    if (!frames.frames[i]->header.parent) return false;
  }
  return true;
}

// The frames of a list that is being abandoned before a clump holds them.
void FramesFree(FrameList& frames) {
  if (frames.count > 0) RwFrameHierarchyFree(frames.frames[0]);
  for (int32_t i = 1; i < frames.count; ++i) {
    if (!frames.frames[i]->header.parent) RwFrameHierarchyFree(frames.frames[i]);
  }
  RwFrameListRelease(&frames);
}

// Reads the frame index that precedes each light or camera chunk. With 3 frames, 0 to 2 pass; -1
// or 3 posts an error.
bool FrameIndexRead(Stream* stream, const FrameList& frames, int32_t* index) {
  if (!RpStructRead(stream, index, 4, 4, nullptr, nullptr)) return false;
  return (*index >= 0 && *index < frames.count) || Bad();
}

}  // namespace

// Returns an atomic that is in no clump yet, or null after freeing whatever it had built, so the
// caller has nothing to clean up. An empty list switches off the check of its index.
RpAtomicObj* RpAtomicChunkRead(Stream* stream, const FrameList* frames, const RpGeometryList* geometries) {
  AtomicStruct s;
  if (!RpStructRead(stream, &s, sizeof s, sizeof s, nullptr, nullptr)) return nullptr;
  // Indexes must name entries of the lists read before.
  if ((frames->count > 0 && (s.frameIndex < 0 || s.frameIndex >= frames->count)) ||
      (geometries->numGeoms > 0 && (s.geometryIndex < 0 || s.geometryIndex >= geometries->numGeoms))) {
    Bad();
    return nullptr;
  }
  RpAtomicObj* a = RpAtomicMake();
  if (!a) return nullptr;
  // Only the low byte is kept: 0x105 becomes 0x05.
  a->object.header.flags = uint8_t(s.flags & 0xFF);
  if (frames->count > 0) RpAtomicFrameSet(a, frames->frames[s.frameIndex]);
  if (geometries->numGeoms > 0) {
    RpAtomicGeometrySet(a, geometries->geometries[s.geometryIndex], 0);
  } else {
    // With an empty geometry list, the atomic's own geometry chunk follows in the stream.
    RpGeometryObj* g = nullptr;
    if (!RwStreamChunkSeek(stream, RwChunkGeometry, nullptr, nullptr) || !(g = RpGeometryChunkRead(stream))) {
      RpAtomicFree(a);
      return nullptr;
    }
    RpAtomicGeometrySet(a, g, 0);
    // The atomic holds its own reference by now, so the reader's is dropped and the geometry goes
    // with its last user.
    RpGeometryRelease(g);
  }
  // Cleared before the extensions are read, so that rights left from an earlier atomic are not
  // applied to this one below.
  RpPipelineRightsPending(RpRightsAtomic)[0] = RpPipelineRights{0, 0};
  if (!RwExtensionChunkRead(RpAtomicRegistryGet(), stream, a)) {
    RpAtomicFree(a);
    return nullptr;
  }
  RpPipelineRightsApply(RpRightsAtomic, RpAtomicRegistryGet(), a);
  return a;
}

// Reads the counts, frames, geometries, atomics, lights, cameras and extensions in that order; the
// first failure turns ok false and skips the remaining reads.
RpClumpObj* RpClumpChunkRead(Stream* stream) {
  ClumpStruct s{0, 0, 0};
  uint32_t length = 0, version = 0;
  if (!RpStructRead(stream, &s, 4, 12, &length, &version)) return nullptr;
  // The older form holds the atomic count only; the newer adds lights and cameras.
  if (length != (version <= 0x33000 ? 4u : 12u) || s.numAtomics < 0 || s.numLights < 0 || s.numCameras < 0) {
    Bad();
    return nullptr;
  }
  // Refuses counts the rest of the stream cannot hold before anything is allocated: 2 atomics and
  // 1 light need at least 108 bytes. The sum is 64-bit because 40 times a large count overflows 32
  // bits; the casts are lossless as negative counts were refused above.
  uint64_t least = 40ull * uint32_t(s.numAtomics) + 28ull * uint32_t(s.numLights) + 28ull * uint32_t(s.numCameras);
  if (least > RwStreamBytesLeft(stream)) {
    Bad();
    return nullptr;
  }
  RpClumpObj* clump = RpClumpMake();
  if (!clump) return nullptr;
  FrameList frames{nullptr, 0};
  RpGeometryList geometries{nullptr, 0};
  bool ok = RwStreamChunkSeek(stream, RwChunkFrameList, nullptr, nullptr) && RwFrameListChunkRead(stream, &frames);
  if (ok && !OneHierarchy(frames)) {
    FramesFree(frames);
    ok = Bad();
  }
  // From here the clump owns the hierarchy, and a later failure frees it through RpClumpFree.
  if (ok) RpClumpFrameSet(clump, frames.frames[0]);
  ok = ok && RwStreamChunkSeek(stream, RwChunkGeometryList, nullptr, nullptr) &&
       RpGeometryListChunkRead(stream, &geometries);
  // Each atomic goes in at the front, so the ring runs in reverse file order.
  for (int32_t i = 0; ok && i < s.numAtomics; ++i) {
    RpAtomicObj* a = nullptr;
    ok = RwStreamChunkSeek(stream, RwChunkAtomic, nullptr, nullptr) && (a = RpAtomicChunkRead(stream, &frames, &geometries));
    if (ok) RpClumpAtomicAdd(clump, a);
  }
  for (int32_t i = 0; ok && i < s.numLights; ++i) {
    int32_t index = 0;
    RpLightObj* light = nullptr;
    ok = FrameIndexRead(stream, frames, &index) && RwStreamChunkSeek(stream, RwChunkLight, nullptr, nullptr) &&
         (light = RpLightChunkRead(stream));
    if (ok) {
      // The frame must be set while the list is still held, as the index means nothing without it.
      RwObjectFrameSet(light, frames.frames[index]);
      RpClumpLightAdd(clump, light);
    }
  }
  for (int32_t i = 0; ok && i < s.numCameras; ++i) {
    int32_t index = 0;
    EngineCamera* camera = nullptr;
    ok = FrameIndexRead(stream, frames, &index) && RwStreamChunkSeek(stream, RwChunkCamera, nullptr, nullptr) &&
         (camera = RwCameraChunkRead(stream));
    if (ok) {
      RwObjectFrameSet(camera, frames.frames[index]);
      RpClumpCameraAdd(clump, camera);
    }
  }
  // Both lists are dropped on success and failure alike. The frames live on under the clump, and
  // the geometries through the atomics' references.
  RpGeometryListDeinitialize(&geometries);
  RwFrameListRelease(&frames);
  // Extensions come last, when the clump already has its frames and members.
  ok = ok && RwExtensionChunkRead(RpClumpRegistryGet(), stream, clump);
  if (!ok) {
    // Also frees the atomics, lights and cameras added before the failure.
    RpClumpFree(clump);
    RwErrorPostCode(RwWorldId, RwErrReadShort);
    return nullptr;
  }
  return clump;
}
