/*
 * Keeps a set of sparse vertex deltas in an extension slot on each geometry, and weights plus
 * playback state in one on each atomic. The install call registers the callbacks that set up,
 * free, copy and stream those slots; the public functions find them again by looking up the
 * plugin's offset. Playback turns an animation's keyframes into one weight per target, and a
 * separate function adds a target's weighted position deltas to vertices the caller supplies.
 * Targets must be on the geometry before an animation is set on its atomic, because the weight and
 * state arrays are sized from the target count.
 */
#include "vevuz/plugin/dmorph/rpdmorph.h"

#include <cstring>

#include "vevuz/src/rwcore.h"
#include "vevuz/world/rpworldmod.h"

namespace {

MemoryFunctions* Mem() { return RwMemoryFunctionsGet(); }

// Memory comes back zeroed, and much here relies on that: half-read targets can be freed because
// their unread pointers are null, and a new animation state starts with no loop callback. A
// request for 0 bytes becomes 1, so a null result can be treated as a failed allocation.
void* Alloc(size_t bytes) {
  void* p = Mem()->zeroAlloc(1, bytes ? bytes : 1);
  if (!p) RwErrorPostCode(rwID_DMORPHPLUGIN, RwErrNoMemory);
  return p;
}
void Free(void* p) {
  if (p) Mem()->free(p);
}

// The slot holds only a pointer to the set, so replacing a geometry's targets means freeing the
// old set and storing the new pointer.
RpDMorphTargetSet** SetSlot(void* geometry, int32_t offset) {
  return reinterpret_cast<RpDMorphTargetSet**>(static_cast<uint8_t*>(geometry) + offset);
}

// The atomic's extension: weights, animation state and the render callback it was made with.
struct AtomicExt {
  float* weights;
  RpDMorphAnimState* state;
  RpAtomicCallBackRender renderCallBack;
};
AtomicExt* Ext(void* atomic, int32_t offset) {
  return reinterpret_cast<AtomicExt*>(static_cast<uint8_t*>(atomic) + offset);
}

int32_t GeometryOffset() { return RwExtensionOffsetFind(RpGeometryRegistryGet(), rwID_DMORPHPLUGIN); }
int32_t AtomicOffset() { return RwExtensionOffsetFind(RpAtomicRegistryGet(), rwID_DMORPHPLUGIN); }
// Gives null when the plugin has no offset in the atomic registry, which the public atomic
// functions test before touching the extension.
AtomicExt* Ext(const RpAtomicObj* atomic) {
  int32_t off = AtomicOffset();
  return off < 0 ? nullptr : Ext(const_cast<RpAtomicObj*>(atomic), off);
}

// Number of 32-bit words one element takes in the data block: 3 for a position, 3 for a normal, 1
// for a colour, 2 for a texture coordinate pair. Positions with colours give 4, and all four kinds
// give 9. Size, write and read use it for the block's length, so it must agree with the layout in
// SplitData.
uint32_t ElementWords(uint32_t flags) {
  return (flags & rpDMORPHPOSITIONS ? 3 : 0) + (flags & rpDMORPHNORMALS ? 3 : 0) + (flags & rpDMORPHCOLOURS ? 1 : 0) +
         (flags & rpDMORPHTEXCOORDS ? 2 : 0);
}

// Points the target's delta arrays into its data block.
void SplitData(RpDMorphTarget* t) {
  // The arrays lie one after another, each whole, in the fixed order positions, normals, colours,
  // texture coordinates; absent kinds take no room. With positions and colours for 10 elements,
  // positions fill words 0 to 29 and colours start at word 30.
  auto* w = static_cast<uint32_t*>(t->data);
  uint32_t e = t->elementCount;
  t->positions = nullptr, t->normals = nullptr, t->colours = nullptr, t->texCoords = nullptr;
  if (!w) return;
  if (t->flags & rpDMORPHPOSITIONS) t->positions = reinterpret_cast<Vector3*>(w), w += 3 * e;
  if (t->flags & rpDMORPHNORMALS) t->normals = reinterpret_cast<Vector3*>(w), w += 3 * e;
  if (t->flags & rpDMORPHCOLOURS) t->colours = w, w += e;
  if (t->flags & rpDMORPHTEXCOORDS) t->texCoords = reinterpret_cast<float*>(w);
}

// The delta arrays point into the data block, so freeing that block releases them too.
void FreeTargetRecords(RpDMorphTargetSet* set) {
  for (uint32_t i = 0; i < set->count; ++i) {
    Free(set->targets[i].name);
    Free(set->targets[i].map);
    Free(set->targets[i].data);
  }
}

// A borrowed set gives up only its own block and leaves the records to the set that made them. The
// applied weights need no separate free, being part of the set's block.
void FreeSet(RpDMorphTargetSet* set) {
  if (!set) return;
  if (!set->borrowed) FreeTargetRecords(set);
  if (!set->borrowed) Free(set->targets);
  Free(set);
}

// A set of `count` targets with its applied weights; the records are zeroed (or, with
// `records`, borrowed from another set).
RpDMorphTargetSet* MakeSet(uint32_t count, RpDMorphTarget* records) {
  // One block holds the set followed by its weights, which is why the weights pointer starts right
  // behind the struct.
  auto* set = static_cast<RpDMorphTargetSet*>(Alloc(sizeof(RpDMorphTargetSet) + sizeof(float) * count));
  if (!set) return nullptr;
  set->count = count;
  set->appliedWeights = reinterpret_cast<float*>(set + 1);
  if (records) {
    set->targets = records;
    // Marks the records as another set's, so FreeSet leaves them alone. The lending set must
    // outlive this one, since nothing counts the borrowers.
    set->borrowed = 1;
  } else {
    set->targets = static_cast<RpDMorphTarget*>(Alloc(sizeof(RpDMorphTarget) * (count ? count : 1)));
    if (!set->targets) {
      Free(set);
      return nullptr;
    }
  }
  return set;
}

// The vertices a map names, and the elements it uses, without going past either count.
bool MapFits(const uint8_t* map, uint32_t length, int32_t vertices, uint32_t elements) {
  // The low 7 bits of a map byte are a run length, and bit 7 says that the run's vertices carry
  // deltas. The bytes 0x03, 0x82 skip 3 vertices and move 2, so v ends at 5 and e at 2: that fits
  // 6 vertices but not 4. The 64-bit sums cannot overflow for a 32-bit map length.
  int64_t v = 0, e = 0;
  for (uint32_t i = 0; i < length; ++i) {
    int n = map[i] & 0x7F;
    if (map[i] & 0x80) e += n;
    v += n;
  }
  return v <= vertices && e <= int64_t(elements);
}

// ---- engine, geometry and atomic callbacks ---------------------------------------------

int32_t s_opens = 0;
void* Open(void* engine, int32_t, int32_t) {
  ++s_opens;
  return engine;
}
void* Close(void* engine, int32_t, int32_t) {
  if (s_opens > 0) --s_opens;
  return engine;
}

void* GeometryInit(void* object, int32_t offset, int32_t) {
  *SetSlot(object, offset) = nullptr;
  return object;
}
void* GeometryDeinit(void* object, int32_t offset, int32_t) {
  FreeSet(*SetSlot(object, offset));
  *SetSlot(object, offset) = nullptr;
  return object;
}
// Delta targets are not copied with a geometry.
void* GeometryCopy(void* dest, const void*, int32_t offset, int32_t) {
  *SetSlot(dest, offset) = nullptr;
  return dest;
}

// Must add up to exactly what GeometryWrite puts out. One target named "smile" with 2 map bytes
// and 2 position deltas gives 4 + 4 + 6 + 16 + 2 + 24 + 16 = 72 bytes. The name counts its
// terminating zero, and a geometry without a set has size 0.
int32_t GeometrySize(const void* object, int32_t offset, int32_t) {
  const RpDMorphTargetSet* set = *SetSlot(const_cast<void*>(object), offset);
  if (!set) return 0;
  int32_t size = 4;
  for (uint32_t i = 0; i < set->count; ++i) {
    const RpDMorphTarget& t = set->targets[i];
    size += 4 + (t.name ? int32_t(std::strlen(t.name)) + 1 : 0) + 16 + int32_t(t.mapLength) +
            4 * int32_t(t.elementCount * ElementWords(t.flags)) + 16;
  }
  return size;
}

Stream* GeometryWrite(Stream* stream, int32_t, const void* object, int32_t offset, int32_t) {
  const RpDMorphTargetSet* set = *SetSlot(const_cast<void*>(object), offset);
  if (!set) return stream;
  auto word = [&](uint32_t w) { return RwStreamWordsPut(stream, &w, 4) != nullptr; };
  if (!word(set->count)) return nullptr;
  for (uint32_t i = 0; i < set->count; ++i) {
    const RpDMorphTarget& t = set->targets[i];
    // The stored length includes the terminating zero, so 0 stands for no name at all, while an
    // empty name is stored with length 1.
    uint32_t nameLength = t.name ? uint32_t(std::strlen(t.name)) + 1 : 0;
    if (!word(nameLength) || (nameLength && !RwStreamBytesPut(stream, t.name, nameLength)) || !word(t.flags) ||
        !word(t.value) || !word(t.mapLength) || !word(t.elementCount) ||
        (t.mapLength && !RwStreamBytesPut(stream, t.map, t.mapLength))) {
      return nullptr;
    }
    uint32_t bytes = 4 * t.elementCount * ElementWords(t.flags);
    if (bytes && !RwStreamWordsPut(stream, t.data, bytes)) return nullptr;
    if (!RwStreamWordsPut(stream, &t.boundingSphere, 16)) return nullptr;
  }
  return stream;
}

// Builds a complete new set first and swaps it in only once every target has been read and
// checked, so a failed read leaves the geometry's existing targets as they were.
Stream* GeometryRead(Stream* stream, int32_t length, void* object, int32_t offset, int32_t) {
  auto* g = static_cast<RpGeometryObj*>(object);
  uint32_t left = length > 0 ? uint32_t(length) : 0;
  bool shortRead = false;
  // Each read is charged against the bytes left in the chunk, so a bad length cannot run into the
  // data that follows. The shortRead flag records this kind of failure so that the matching error
  // is posted at the end.
  auto take = [&](void* out, uint32_t n) {
    if (n > left || RwStreamBytesGet(stream, out, n) != n) {
      shortRead = true;
      return false;
    }
    left -= n;
    return true;
  };
  auto word = [&](uint32_t* w) {
    uint8_t b[4];
    if (!take(b, 4)) return false;
    *w = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
  };
  uint32_t count = 0;
  // Each target takes at least 36 bytes: a count the chunk cannot hold is refused.
  if (!word(&count)) {
    RwErrorPostCode(RwCoreId, RwErrReadShort);
    return nullptr;
  }
  // The 36 bytes are the name length (4), four words (16) and the bounding sphere (16). The
  // product is taken in 64 bits so that a huge count cannot wrap round and pass.
  if (uint64_t(count) * 36 > left) {
    RwErrorPostCode(rwID_DMORPHPLUGIN, RwErrBadArgument);
    return nullptr;
  }
  RpDMorphTargetSet* set = MakeSet(count, nullptr);
  if (!set) return nullptr;
  bool ok = true;
  for (uint32_t i = 0; ok && i < count; ++i) {
    RpDMorphTarget& t = set->targets[i];
    t.owner = g;
    uint32_t nameLength = 0;
    ok = word(&nameLength) && nameLength <= left;
    if (ok && nameLength) {
      t.name = static_cast<char*>(Alloc(nameLength));
      ok = t.name && take(t.name, nameLength);
      // Forces a terminator whatever the stream held, because the size and write callbacks run
      // strlen on the name.
      if (ok) t.name[nameLength - 1] = '\0';
    }
    ok = ok && word(&t.flags) && word(&t.value) && word(&t.mapLength) && word(&t.elementCount);
    // Computed in 64 bits and compared with the bytes left before anything is allocated. Once that
    // test passes, the casts back to 32 bits lose nothing.
    uint64_t dataBytes = uint64_t(4) * t.elementCount * ElementWords(t.flags);
    ok = ok && uint64_t(t.mapLength) + dataBytes + 16 <= left;
    if (ok && t.mapLength) {
      t.map = static_cast<uint8_t*>(Alloc(t.mapLength));
      ok = t.map && take(t.map, t.mapLength);
    }
    if (ok && dataBytes) {
      t.data = Alloc(size_t(dataBytes));
      ok = t.data && take(t.data, uint32_t(dataBytes));
      // The block was read as raw bytes; its words are converted in place before the delta
      // pointers are used.
      if (ok) RwWordsFromFileOrder(t.data, uint32_t(dataBytes));
    }
    ok = ok && take(&t.boundingSphere, 16);
    if (ok) RwWordsFromFileOrder(&t.boundingSphere, 16);
    // A map that names vertices the geometry lacks, or more elements than were stored,
    // would move memory past the arrays: refused.
    if (ok && !MapFits(t.map, t.mapLength, g->numVertices, t.elementCount)) {
      ok = false;
      RwErrorPostCode(rwID_DMORPHPLUGIN, RwErrBadArgument);
    } else if (!ok && !shortRead) {
      RwErrorPostCode(rwID_DMORPHPLUGIN, RwErrBadArgument);
    }
    SplitData(&t);
  }
  if (!ok) {
    if (shortRead) RwErrorPostCode(RwCoreId, RwErrReadShort);
    // Targets the loop did not reach are still zeroed, so the whole set can be freed however far
    // the read got.
    FreeSet(set);
    return nullptr;
  }
  FreeSet(*SetSlot(object, offset));
  *SetSlot(object, offset) = set;
  return stream;
}

void* AtomicInit(void* object, int32_t offset, int32_t) {
  AtomicExt* e = Ext(object, offset);
  e->weights = nullptr;
  e->state = nullptr;
  e->renderCallBack = static_cast<RpAtomicObj*>(object)->renderCallBack;
  return object;
}
// The animation itself is not freed: it belongs to the caller. Playback position lives in the
// state, so several atomics can play the same animation.
void* AtomicDeinit(void* object, int32_t offset, int32_t) {
  AtomicExt* e = Ext(object, offset);
  Free(e->weights);
  Free(e->state);
  e->weights = nullptr;
  e->state = nullptr;
  return object;
}
void* AtomicCopy(void* dest, const void* src, int32_t offset, int32_t) {
  AtomicExt* d = Ext(dest, offset);
  const AtomicExt* s = Ext(const_cast<void*>(src), offset);
  // The copy takes over the source's render callback and weights but gets no animation state, so
  // it stands still until an animation is set on it. If the source has no weights, the copy's stay
  // at 0.
  d->renderCallBack = s->renderCallBack;
  d->state = nullptr;
  const RpGeometryObj* g = static_cast<const RpAtomicObj*>(src)->geometry;
  uint32_t n = g ? RpDMorphGeometryGetNumTargets(g) : 0;
  if (n > 0) {
    d->weights = static_cast<float*>(Alloc(sizeof(float) * n));
    if (d->weights && s->weights) std::memcpy(d->weights, s->weights, sizeof(float) * n);
  }
  return dest;
}

// The animation state for `targets` targets, its two arrays in the same block.
RpDMorphAnimState* MakeState(uint32_t targets) {
  size_t bytes = sizeof(RpDMorphAnimState) + targets * (sizeof(DMorphFrame*) + sizeof(float));
  auto* s = static_cast<RpDMorphAnimState*>(Alloc(bytes));
  if (!s) return nullptr;
  // The pointer array comes before the float array, so the pointers stay aligned directly behind
  // the struct.
  s->current = reinterpret_cast<DMorphFrame**>(s + 1);
  s->frameTime = reinterpret_cast<float*>(s->current + targets);
  return s;
}

}  // namespace

bool RpDMorphInstall() {
  const int32_t id = rwID_DMORPHPLUGIN;
  // The chain stops at the first registration that gives a negative result, and the earlier ones
  // are not undone.
  return RwEngineExtensionRegister(0, id, Open, Close) >= 0 &&
         RpGeometryExtensionRegister(int32_t(sizeof(void*)), id, GeometryInit, GeometryDeinit, GeometryCopy) >= 0 &&
         RpGeometryExtensionStreamRegister(id, GeometryRead, GeometryWrite, GeometrySize) >= 0 &&
         RpAtomicExtensionRegister(int32_t(sizeof(AtomicExt)), id, AtomicInit, AtomicDeinit, AtomicCopy) >= 0;
}

// ---- geometries ----------------------------------------------------------------------

RpDMorphTargetSet* RpDMorphGeometryTargetSetGet(const RpGeometryObj* geometry) {
  int32_t off = GeometryOffset();
  return off < 0 || !geometry ? nullptr : *SetSlot(const_cast<RpGeometryObj*>(geometry), off);
}

uint32_t RpDMorphGeometryGetNumTargets(const RpGeometryObj* geometry) {
  const RpDMorphTargetSet* set = RpDMorphGeometryTargetSetGet(geometry);
  return set ? set->count : 0;
}

RpGeometryObj* RpDMorphGeometryCreateTargets(RpGeometryObj* geometry, uint32_t count) {
  int32_t off = GeometryOffset();
  if (off < 0) return nullptr;
  // The new set is made before the old one is freed, so when memory runs out the geometry keeps
  // its targets. The new records are blank apart from their owner; the caller fills in flags, map
  // and data.
  RpDMorphTargetSet* set = MakeSet(count, nullptr);
  if (!set) return nullptr;
  for (uint32_t i = 0; i < count; ++i) set->targets[i].owner = geometry;
  FreeSet(*SetSlot(geometry, off));
  *SetSlot(geometry, off) = set;
  return geometry;
}

RpGeometryObj* RpDMorphGeometryDestroyTargets(RpGeometryObj* geometry) {
  int32_t off = GeometryOffset();
  if (off < 0) return geometry;
  FreeSet(*SetSlot(geometry, off));
  *SetSlot(geometry, off) = nullptr;
  return geometry;
}

RpGeometryObj* RpDMorphGeometryTargetsShare(RpGeometryObj* geometry, const RpGeometryObj* from) {
  int32_t off = GeometryOffset();
  if (off < 0) return nullptr;
  const RpDMorphTargetSet* source = from ? *SetSlot(const_cast<RpGeometryObj*>(from), off) : nullptr;
  // Only the set and its applied weights are new; the record pointer is the source's. A `from`
  // without targets acts like a null one and clears the geometry's set.
  RpDMorphTargetSet* set = source ? MakeSet(source->count, source->targets) : nullptr;
  if (source && !set) return nullptr;
  FreeSet(*SetSlot(geometry, off));
  *SetSlot(geometry, off) = set;
  return geometry;
}

// Adds to what is already in the array, so the caller starts from the base positions and calls
// once per target. With the map 0x03, 0x82, weight 0.5 and x deltas 1 and 2, vertices 3 and 4 move
// by 0.5 and 1.0 while the others stay put.
void RpDMorphTargetApplyPositions(const RpDMorphTarget* t, float weight, Vector3* vertices, int32_t vertexCount) {
  if (!t->map || !t->positions) return;
  int32_t v = 0;
  uint32_t e = 0;
  for (uint32_t i = 0; i < t->mapLength; ++i) {
    int n = t->map[i] & 0x7F;
    if (!(t->map[i] & 0x80)) {
      v += n;
      continue;
    }
    // Vertex and element advance together here, while a skipped run advances only the vertex. Both
    // limits are tested again because targets filled in by code have not been through MapFits.
    for (int k = 0; k < n && v < vertexCount && e < t->elementCount; ++k, ++v, ++e) {
      vertices[v].x += weight * t->positions[e].x;
      vertices[v].y += weight * t->positions[e].y;
      vertices[v].z += weight * t->positions[e].z;
    }
  }
}

// ---- atomics --------------------------------------------------------------------------

float* RpDMorphAtomicWeightsGet(const RpAtomicObj* atomic) {
  AtomicExt* e = Ext(atomic);
  return e ? e->weights : nullptr;
}

RpAtomicObj* RpDMorphAtomicAnimationSet(RpAtomicObj* atomic, DMorphAnimation* animation) {
  AtomicExt* e = Ext(atomic);
  if (!e) return nullptr;
  uint32_t targets = RpDMorphGeometryGetNumTargets(atomic->geometry);
  // Passing null stops playback but keeps the state, the weights at their present values and the
  // loop callback.
  if (!animation) {
    if (e->state) {
      for (uint32_t i = 0; i < targets; ++i) e->state->current[i] = nullptr;
      e->state->animation = nullptr;
    }
    return atomic;
  }
  // Both arrays are allocated on first use and reused afterwards, so they keep the size the target
  // count had then. The animation is only pointed to and must outlive its use by this atomic.
  if (!e->state) e->state = MakeState(targets);
  if (!e->weights) e->weights = static_cast<float*>(Alloc(sizeof(float) * (targets ? targets : 1)));
  if (!e->state || !e->weights) return nullptr;
  e->state->animation = animation;
  e->state->totalTime = 0.0f;
  for (uint32_t i = 0; i < targets; ++i) {
    // An animation may have fewer targets than the geometry, or targets without frames; those get
    // no current frame and weight 0.
    bool has = i < animation->targetCount && animation->targets[i].frameCount > 0;
    e->state->current[i] = has ? &animation->targets[i].frames[0] : nullptr;
    e->state->frameTime[i] = 0.0f;
    e->weights[i] = has ? animation->targets[i].frames[0].startWeight : 0.0f;
  }
  return atomic;
}

DMorphAnimation* RpDMorphAtomicAnimationGet(const RpAtomicObj* atomic) {
  AtomicExt* e = Ext(atomic);
  return e && e->state ? e->state->animation : nullptr;
}

RpAtomicObj* RpDMorphAtomicTimeAdd(RpAtomicObj* atomic, float step) {
  AtomicExt* e = Ext(atomic);
  if (!e || !e->state || !e->state->animation) return atomic;
  RpDMorphAnimState* s = e->state;
  DMorphAnimation* anim = s->animation;
  uint32_t targets = RpDMorphGeometryGetNumTargets(atomic->geometry);
  s->totalTime += step;
  bool looped = false;
  for (uint32_t i = 0; i < targets; ++i) {
    DMorphFrame* f = s->current[i];
    if (!f) continue;
    const RpDMorphAnimTarget& at = anim->targets[i];
    s->frameTime[i] += step;
    // Loops because one step can cross several frames. With 0.5 s frames, a step of 1.2 from the
    // start passes two of them and lands 0.2 s into the third. The comparison is strict, so a time
    // equal to the duration still belongs to the frame and gives its end weight.
    while (s->frameTime[i] > f->duration) {
      // A frame of no length (made in code, never read) ends its target.
      if (f->duration <= 0.0f || f->next < 0 || uint32_t(f->next) >= at.frameCount) {
        // An ended target has no current frame, so later calls skip it and its weight stays as
        // last computed.
        f = nullptr;
        break;
      }
      s->frameTime[i] -= f->duration;
      DMorphFrame* next = &at.frames[f->next];
      // Only a jump to an earlier frame counts as a loop; a frame whose next is itself does not.
      if (next < f) looped = true;
      f = next;
    }
    s->current[i] = f;
    // Linear blend from start to end weight: 0.2 s into a 0.5 s frame going from 0 to 1 gives 0 +
    // 0.2 * 2 * 1 = 0.4.
    if (f && e->weights) e->weights[i] = f->startWeight + s->frameTime[i] * f->recipDuration * (f->endWeight - f->startWeight);
  }
  // Called at most once per step, however many targets looped, and after the weights are updated,
  // so the callback sees the new ones. Its return value is ignored.
  if (looped && s->loopCallback) s->loopCallback(atomic, s->loopData, step);
  return atomic;
}

RpAtomicObj* RpDMorphAtomicSetAnimLoopCallback(RpAtomicObj* atomic, RpDMorphAnimLoopCallback callback, void* data) {
  AtomicExt* e = Ext(atomic);
  // The callback is stored in the animation state, so an animation must have been set on the
  // atomic first; otherwise the result is null.
  if (!e || !e->state) return nullptr;
  e->state->loopCallback = callback;
  e->state->loopData = data;
  return atomic;
}

// ---- animations -----------------------------------------------------------------------

DMorphAnimation* RpDMorphAnimationMake(uint32_t targetCount) {
  // The target table shares the animation's block and starts with no frames; each target's frames
  // are a separate block added later by RpDMorphAnimationFramesMake.
  auto* a = static_cast<DMorphAnimation*>(Alloc(sizeof(DMorphAnimation) + sizeof(RpDMorphAnimTarget) * targetCount));
  if (!a) return nullptr;
  a->targetCount = targetCount;
  a->targets = reinterpret_cast<RpDMorphAnimTarget*>(a + 1);
  return a;
}

DMorphAnimation* RpDMorphAnimationFramesMake(DMorphAnimation* a, uint32_t target, uint32_t frameCount) {
  if (!a || target >= a->targetCount) return nullptr;
  auto* frames = static_cast<DMorphFrame*>(Alloc(sizeof(DMorphFrame) * (frameCount ? frameCount : 1)));
  if (!frames) return nullptr;
  // Zeroed memory would make each frame lead to frame 0, so next is set to -1, which ends the
  // target after the frame.
  for (uint32_t i = 0; i < frameCount; ++i) frames[i].next = -1;
  // The old frames go only after the new ones exist. An atomic playing this animation holds
  // pointers into them, so its animation must be set again afterwards.
  Free(a->targets[target].frames);
  a->targets[target].frames = frameCount ? frames : nullptr;
  if (!frameCount) Free(frames);
  a->targets[target].frameCount = frameCount;
  return a;
}

// Atomics playing this animation keep pointers to it and its frames, so clear it from them before
// freeing.
void RpDMorphAnimationFree(DMorphAnimation* a) {
  if (!a) return;
  for (uint32_t i = 0; i < a->targetCount; ++i) Free(a->targets[i].frames);
  Free(a);
}

// Expects the stream just inside an animation chunk and looks there for the inner chunk of type 1
// that holds the data. The caller owns the result.
DMorphAnimation* RpDMorphAnimationChunkRead(Stream* stream) {
  uint32_t length = 0, version = 0;
  if (!RwStreamChunkSeek(stream, 1, &length, &version)) return nullptr;
  uint32_t left = length;
  auto word = [&](uint32_t* w) {
    uint8_t b[4];
    if (left < 4 || RwStreamBytesGet(stream, b, 4) != 4) return false;
    *w = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    left -= 4;
    return true;
  };
  uint32_t head[4];
  for (uint32_t& h : head) {
    if (!word(&h)) {
      RwErrorPostCode(RwCoreId, RwErrReadShort);
      return nullptr;
    }
  }
  // The first header word is the version, accepted up to 256, and the third is the target count;
  // the other two are read only to step past them.
  if (head[0] > 256) {
    RwErrorPostCode(rwID_DMORPHPLUGIN, RwErrVersion);
    return nullptr;
  }
  uint32_t targets = head[2];
  // Each target needs at least its 4-byte frame count, so a larger count is refused before memory
  // is allocated for it.
  if (uint64_t(targets) * 4 > left) {
    RwErrorPostCode(RwCoreId, RwErrReadShort);
    return nullptr;
  }
  DMorphAnimation* a = RpDMorphAnimationMake(targets);
  if (!a) return nullptr;
  for (uint32_t t = 0; t < targets; ++t) {
    uint32_t frames = 0;
    // A frame takes 20 bytes, five words in the order of the struct's fields. This bound also
    // keeps the frame count small enough for the signed comparison with next below.
    bool ok = word(&frames) && uint64_t(frames) * 20 <= left;
    ok = ok && RpDMorphAnimationFramesMake(a, t, frames);
    for (uint32_t f = 0; ok && f < frames; ++f) {
      DMorphFrame& fr = a->targets[t].frames[f];
      ok = word(reinterpret_cast<uint32_t*>(&fr.startWeight)) && word(reinterpret_cast<uint32_t*>(&fr.endWeight)) &&
           word(reinterpret_cast<uint32_t*>(&fr.duration)) && word(reinterpret_cast<uint32_t*>(&fr.recipDuration)) &&
           word(reinterpret_cast<uint32_t*>(&fr.next));
      if (!ok) break;
      // A frame of no length would never be left, and a next index outside the frames
      // would lead the player out of the array: both refused.
      if (!(fr.duration > 0.0f) || fr.next < -1 || fr.next >= int32_t(frames)) {
        // Because the duration test is written as a negated "greater than", it refuses NaN as well
        // as zero and negative values.
        RwErrorPostCode(rwID_DMORPHPLUGIN, RwErrBadArgument);
        RpDMorphAnimationFree(a);
        return nullptr;
      }
    }
    if (!ok) {
      RwErrorPostCode(RwCoreId, RwErrReadShort);
      RpDMorphAnimationFree(a);
      return nullptr;
    }
  }
  return a;
}

DMorphAnimation* RpDMorphAnimationLoad(const char* fileName) {
  Stream* stream = RwStreamBind(RwStreamKindFileName, RwStreamRead, fileName);
  if (!stream) return nullptr;
  DMorphAnimation* a = nullptr;
  if (RwStreamChunkSeek(stream, rwID_DMORPHANIMATION, nullptr, nullptr)) a = RpDMorphAnimationChunkRead(stream);
  // The stream is closed whether or not the read succeeded; the animation has its own memory and
  // does not depend on it.
  RwStreamUnbind(stream, nullptr);
  return a;
}
