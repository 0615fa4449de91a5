/*
 * Gives a geometry an array of linked interpolators and an atomic a place in such an array, both
 * kept as extension data found by an offset from the object's registry. RpMorphInstall registers
 * the two, and the data getters return null while no offset is known. Reading a geometry's chunk
 * builds the array through RpMorphGeometryInterpolatorsMake and turns stored indices into
 * pointers; writing turns them back. The geometry owns the array and an atomic just points into
 * it, so an atomic's state holds good only as long as that array lives.
 */
#include "vevuz/plugin/morph/rpmorph.h"

#include <cstring>

#include "vevuz/src/baframe.h"
#include "vevuz/src/plcore/babinary.h"
#include "vevuz/src/rwcore.h"
#include "vevuz/world/rpworldmod.h"

namespace {

MemoryFunctions* Mem() { return RwMemoryFunctionsGet(); }

// The offset counts bytes from the object's start. Const is dropped so that one helper serves both
// readers and writers of the data.
template <typename T>
T* At(const void* object, int32_t offset) {
  return reinterpret_cast<T*>(static_cast<uint8_t*>(const_cast<void*>(object)) + offset);
}
int32_t GeometryOffset() { return RwExtensionOffsetFind(RpGeometryRegistryGet(), rwID_MORPHPLUGIN); }
int32_t AtomicOffset() { return RwExtensionOffsetFind(RpAtomicRegistryGet(), rwID_MORPHPLUGIN); }

// Pointer and count are reset along with the free, so a second call, such as the deinit after a
// failed read, does nothing.
void ArrayFree(RpMorphGeometryData* d) {
  if (d->interpolators) Mem()->free(d->interpolators);
  d->interpolators = nullptr;
  d->count = 0;
}

void* RpMorphGeometryInit(void* object, int32_t offset, int32_t) {
  RpMorphGeometryData* d = At<RpMorphGeometryData>(object, offset);
  d->count = 0;
  d->endCallback = RpMorphInterpolatorNext;
  d->interpolators = nullptr;
  return object;
}
void* RpMorphGeometryDeinit(void* object, int32_t offset, int32_t) {
  ArrayFree(At<RpMorphGeometryData>(object, offset));
  return object;
}
// The copy's records are the source's, their links turned to the copy's own array.
void* RpMorphGeometryCopy(void* dest, const void* src, int32_t offset, int32_t) {
  const RpMorphGeometryData* s = At<RpMorphGeometryData>(src, offset);
  RpMorphGeometryData* d = At<RpMorphGeometryData>(dest, offset);
  if (s->count <= 0) return dest;
  auto* copy = static_cast<RpMorphInterpolatorObj*>(Mem()->alloc(sizeof(RpMorphInterpolatorObj) * size_t(s->count)));
  if (!copy) return nullptr;
  std::memcpy(copy, s->interpolators, sizeof(RpMorphInterpolatorObj) * size_t(s->count));
  for (int32_t i = 0; i < s->count; ++i)
    if (copy[i].next) copy[i].next = copy + (s->interpolators[i].next - s->interpolators);
  // The old array goes once the new one is complete, so a failed allocation leaves the destination
  // as it was.
  ArrayFree(d);
  d->interpolators = copy;
  d->count = s->count;
  return dest;
}

// Serves as the destructor too: the atomic owns nothing that its state points to, so zeroing is
// enough.
void* RpMorphAtomicInit(void* object, int32_t offset, int32_t) {
  std::memset(At<RpMorphAtomicData>(object, offset), 0, sizeof(RpMorphAtomicData));
  return object;
}

// Sets one field of the atomic's morph interpolator: it becomes changed, and the frame
// is marked dirty unless the interpolator says not to.
template <typename Set>
void InterpolatorSet(RpAtomicObj* atomic, Set set) {
  set(atomic->interpolator);
  atomic->interpolator.flags |= 3;
  if (!(atomic->interpolator.flags & 4) && RpAtomicFrameGet(atomic)) RwFrameDirtyMark(RpAtomicFrameGet(atomic));
}

void* RpMorphAtomicCopy(void* dest, const void* src, int32_t offset, int32_t) {
  const auto* source = static_cast<const RpAtomicObj*>(src);
  auto* atomic = static_cast<RpAtomicObj*>(dest);
  const RpMorphAtomicData* s = At<RpMorphAtomicData>(src, offset);
  RpMorphAtomicData* d = At<RpMorphAtomicData>(dest, offset);
  // A state recorded for another geometry has a `current` outside this geometry's array, so the
  // copy starts empty.
  if (s->geometry != source->geometry) {
    std::memset(d, 0, sizeof *d);
    return dest;
  }
  *d = *s;
  const RpMorphInterpolatorObj* i = d->current;
  if (!i) return dest;
  InterpolatorSet(atomic, [&](RpInterpolator& r) { r.startMorphTarget = i->startMorphTarget; });
  InterpolatorSet(atomic, [&](RpInterpolator& r) { r.endMorphTarget = i->endMorphTarget; });
  // The reciprocal is worked out from the time, not taken from the record: 0.5 gives 2.0.
  InterpolatorSet(atomic, [&](RpInterpolator& r) {
    r.time = i->time;
    r.recipTime = 1.0f / i->time;
  });
  InterpolatorSet(atomic, [&](RpInterpolator& r) { r.position = s->position; });
  return dest;
}

Stream* RpMorphGeometryStreamRead(Stream* stream, int32_t length, void* object, int32_t, int32_t) {
  auto* g = static_cast<RpGeometryObj*>(object);
  int32_t n = 0;
  if (length < 4 || !RwStreamWordsGet(stream, &n, 4)) {
    RwErrorPostCode(RwCoreId, RwErrReadShort);
    return nullptr;
  }
  if (n <= 0) return stream;
  // The records must be exactly what the chunk holds.
  if (int64_t(length) - 4 != int64_t(n) * 20) {
    RwErrorPostCode(rwID_MORPHPLUGIN, RwErrBadArgument);
    return nullptr;
  }
  // The length has been checked by now, so a count the chunk cannot hold never reaches the
  // allocation. Three records need a length of 4 + 3 x 20 = 64.
  if (!RpMorphGeometryInterpolatorsMake(g, n)) return nullptr;
  RpMorphGeometryData* d = RpMorphGeometryDataGet(g);
  for (int32_t i = 0; i < n; ++i) {
    int32_t w[5];
    if (RwStreamBytesGet(stream, w, 20) != 20) {
      ArrayFree(d);
      RwErrorPostCode(RwCoreId, RwErrReadShort);
      return nullptr;
    }
    RwWordsFromFileOrder(w, 20);
    // A link outside the array would send a player of the chain past its end.
    if (w[4] < 0 || w[4] >= n) {
      ArrayFree(d);
      RwErrorPostCode(rwID_MORPHPLUGIN, RwErrBadArgument);
      return nullptr;
    }
    RpMorphInterpolatorObj& r = d->interpolators[i];
    r.flags = uint32_t(w[0]);
    r.startMorphTarget = int16_t(w[1]);
    r.endMorphTarget = int16_t(w[2]);
    // Word 3 holds a float's bits; copying bytes avoids a conversion from integer.
    std::memcpy(&r.time, &w[3], 4);
    r.recipTime = 1.0f / r.time;
    r.next = d->interpolators + w[4];
  }
  return stream;
}

Stream* RpMorphGeometryStreamWrite(Stream* stream, int32_t, const void* object, int32_t offset, int32_t) {
  const RpMorphGeometryData* d = At<RpMorphGeometryData>(object, offset);
  const int32_t n = d->count > 0 ? d->count : 0;
  if (!RwStreamBlockPut(stream, &n, 4)) return nullptr;
  for (int32_t i = 0; i < n; ++i) {
    const RpMorphInterpolatorObj& r = d->interpolators[i];
    // Links go out as array indices. A null link is written as 0, since the reader refuses
    // anything outside 0 to n - 1, and so comes back as a link to the first record.
    int32_t w[5] = {int32_t(r.flags), r.startMorphTarget, r.endMorphTarget, 0,
                    r.next ? int32_t(r.next - d->interpolators) : 0};
    std::memcpy(&w[3], &r.time, 4);
    RwWordsToFileOrder(w, 20);
    if (!RwStreamBytesPut(stream, w, 20)) return nullptr;
  }
  return stream;
}

int32_t GeometrySize(const void* object, int32_t, int32_t) {
  return RpMorphGeometryStreamSize(static_cast<const RpGeometryObj*>(object));
}

int32_t s_opens = 0;
void* Open(void* engine, int32_t, int32_t) {
  ++s_opens;
  return engine;
}
void* Close(void* engine, int32_t, int32_t) {
  if (s_opens > 0) --s_opens;
  return engine;
}

}  // namespace

bool RpMorphInstall() {
  const int32_t id = rwID_MORPHPLUGIN;
  // The chain stops at the first registration that fails, and the ones before it are not undone
  // here.
  return RwEngineExtensionRegister(0, id, Open, Close) >= 0 &&
         RpAtomicExtensionRegister(int32_t(sizeof(RpMorphAtomicData)), id, RpMorphAtomicInit, RpMorphAtomicInit,
                                   RpMorphAtomicCopy) >= 0 &&
         RpGeometryExtensionRegister(int32_t(sizeof(RpMorphGeometryData)), id, RpMorphGeometryInit,
                                     RpMorphGeometryDeinit, RpMorphGeometryCopy) >= 0 &&
         RpGeometryExtensionStreamRegister(id, RpMorphGeometryStreamRead, RpMorphGeometryStreamWrite,
                                           GeometrySize) >= 0;
}

RpMorphGeometryData* RpMorphGeometryDataGet(const RpGeometryObj* geometry) {
  const int32_t offset = GeometryOffset();
  return geometry && offset >= 0 ? At<RpMorphGeometryData>(geometry, offset) : nullptr;
}

RpMorphAtomicData* RpMorphAtomicDataGet(const RpAtomicObj* atomic) {
  const int32_t offset = AtomicOffset();
  return atomic && offset >= 0 ? At<RpMorphAtomicData>(atomic, offset) : nullptr;
}

// The old array is freed first, so an atomic's `current` into it must be set anew afterwards. The
// count is stored once the allocation has succeeded, which keeps it in step with the array. A
// count of zero or less just clears.
RpGeometryObj* RpMorphGeometryInterpolatorsMake(RpGeometryObj* geometry, int32_t count) {
  RpMorphGeometryData* d = RpMorphGeometryDataGet(geometry);
  if (!d) return nullptr;
  ArrayFree(d);
  if (count <= 0) return geometry;
  d->interpolators = static_cast<RpMorphInterpolatorObj*>(Mem()->zeroAlloc(size_t(count), sizeof(RpMorphInterpolatorObj)));
  if (!d->interpolators) {
    RwErrorPostCode(RwCoreId, RwErrNoMemory);
    return nullptr;
  }
  d->count = count;
  return geometry;
}

// The finished interpolator's time must be read before `current` moves on. A leftover of 1.5 after
// a time of 1.0 returns 0.5; 1.0 after 1.5 returns 0. A null link ends the chain, and later calls
// then return 0.
float RpMorphInterpolatorNext(RpAtomicObj* atomic, float leftover) {
  RpMorphAtomicData* a = RpMorphAtomicDataGet(atomic);
  if (!a || !a->current) return 0.0f;
  const float left = leftover - a->current->time;
  a->current = a->current->next;
  return left < 0.0f ? 0.0f : left;
}

// Must match what the writer puts out: the count word is there even with no interpolators, giving
// 4, and three give 64.
int32_t RpMorphGeometryStreamSize(const RpGeometryObj* geometry) {
  const RpMorphGeometryData* d = RpMorphGeometryDataGet(geometry);
  return d ? 4 + 20 * (d->count > 0 ? d->count : 0) : 0;
}
