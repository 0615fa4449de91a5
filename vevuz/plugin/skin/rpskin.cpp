/*
 * Attaches a skin (inverse bone matrices, plus four bone indices and four weights a vertex) to a
 * geometry and a bone hierarchy to an atomic, one pointer of extension data on either side. A skin
 * is read from a stream or made by RpSkinMake, and reaches its geometry through
 * RpSkinGeometrySkinSet, which takes ownership and writes bone numbers into the weights.
 * SkinMatricesUpdate joins the two sides, pairing the skin's matrices with the hierarchy's nodes
 * to give one matrix a bone. The engine's first open creates the skin pipelines and its last close
 * destroys them.
 */
#include "vevuz/plugin/skin/rpskin.h"

#include <cstring>

#include "vevuz/plugin/skin/rpskinpipes.h"
#include "vevuz/src/baframe.h"
#include "vevuz/src/plcore/babinary.h"
#include "vevuz/src/plcore/bamatrix.h"
#include "vevuz/src/rwcore.h"
#include "vevuz/world/rpworldmod.h"

namespace {

MemoryFunctions* Mem() { return RwMemoryFunctionsGet(); }

RpSkinObj** SkinSlot(void* geometry, int32_t offset) {
  return reinterpret_cast<RpSkinObj**>(static_cast<uint8_t*>(geometry) + offset);
}
RpHAnimHierarchyObj** HierarchySlot(void* atomic, int32_t offset) {
  return reinterpret_cast<RpHAnimHierarchyObj**>(static_cast<uint8_t*>(atomic) + offset);
}

int32_t GeometryOffset() { return RwExtensionOffsetFind(RpGeometryRegistryGet(), rwID_SKINPLUGIN); }
int32_t AtomicOffset() { return RwExtensionOffsetFind(RpAtomicRegistryGet(), rwID_SKINPLUGIN); }

void* SlotInit(void* object, int32_t offset, int32_t) {
  *reinterpret_cast<void**>(static_cast<uint8_t*>(object) + offset) = nullptr;
  return object;
}
void* GeometryDeinit(void* object, int32_t offset, int32_t) {
  RpSkinFree(*SkinSlot(object, offset));
  *SkinSlot(object, offset) = nullptr;
  return object;
}
// A copied atomic keeps the hierarchy; a copied geometry gets no skin.
void* AtomicCopy(void* dest, const void* src, int32_t offset, int32_t) {
  *HierarchySlot(dest, offset) = *HierarchySlot(const_cast<void*>(src), offset);
  return dest;
}

// Joins the bytes low byte first, whatever the host's own order: 02 01 00 00 gives 0x102.
uint32_t Word(const uint8_t* b) {
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// The skin as a stream holds it: B, `gap` bytes, the indices, the weights, then per bone
// `marker` bytes and its matrix; the body must be exactly that long. Null (error posted)
// on a short or lying body, a bone count outside 1 to 64 or an index naming no bone.
RpSkinObj* SkinRead(Stream* stream, int32_t length, int32_t vertices, uint32_t gap, uint32_t marker) {
  uint32_t left = length > 0 ? uint32_t(length) : 0;
  // Every read is charged against the body's length, so no field can run on into the data after
  // it.
  auto take = [&](void* out, uint32_t n) {
    if (n > left || RwStreamBytesGet(stream, out, n) != n) return false;
    left -= n;
    return true;
  };
  uint8_t b[16];
  if (!take(b, 4) || !take(b + 4, gap)) {
    RwErrorPostCode(RwCoreId, RwErrReadShort);
    return nullptr;
  }
  // The gap bytes are read and dropped. The size test below comes before the allocation, so a
  // false count cannot ask for more memory than the body backs. With no gap and 4-byte markers,
  // 100 vertices and 2 bones must leave 2000 + 136 = 2136 bytes after the count.
  const int32_t bones = int32_t(Word(b)), v = vertices;
  // More bones than the vector unit holds, or a body other than the counts give, is refused.
  if (bones < 1 || bones > rpSKINMAXBONES ||
      uint64_t(20) * uint32_t(v) + uint64_t(64 + marker) * uint32_t(bones) != left) {
    RwErrorPostCode(rwID_SKINPLUGIN, RwErrBadArgument);
    return nullptr;
  }
  RpSkinObj* skin = RpSkinMake(bones, v);
  if (!skin) return nullptr;
  bool ok = take(skin->boneIndices, uint32_t(4 * v)) && take(skin->weights, uint32_t(16 * v));
  // The marker lands in b and its value is not looked at.
  for (int32_t i = 0; ok && i < bones; ++i) ok = take(b, marker) && take(&skin->inverseMatrices[i], 64);
  if (!ok) {
    RpSkinFree(skin);
    RwErrorPostCode(RwCoreId, RwErrReadShort);
    return nullptr;
  }
  // Bone indices are single bytes and need no reordering.
  RwWordsFromFileOrder(skin->weights, uint32_t(16 * v));
  RwWordsFromFileOrder(skin->inverseMatrices, uint32_t(64 * bones));
  // Indices must name the skin's bones.
  for (int32_t i = 0; i < 4 * v; ++i) {
    if (skin->boneIndices[i] != rpSKINNOBONE && skin->boneIndices[i] >= bones) {
      RpSkinFree(skin);
      RwErrorPostCode(rwID_SKINPLUGIN, RwErrBadArgument);
      return nullptr;
    }
  }
  return skin;
}

constexpr uint32_t kNativePlatform = 4;

// A pre-instanced geometry's skin: its matrices alone in a nested chunk; the weights
// travel in its instance data.
RpSkinObj* NativeSkinRead(Stream* stream, int32_t length) {
  uint32_t type = 0, inner = 0, version = 0, build = 0;
  if (length < 12 || !RwStreamChunkHeaderGet(stream, &type, &inner, &version, &build)) {
    RwErrorPostCode(RwCoreId, RwErrReadShort);
    return nullptr;
  }
  if (version < RwVersionOldest || version > RwVersionNewest) {
    RwErrorPostCode(rwID_SKINPLUGIN, int32_t(0x80000004u));
    return nullptr;
  }
  uint8_t b[8];
  // The nested header took the first 12 bytes of the length. The rest must hold two words, the
  // platform and the bone count, and then 64 bytes a bone.
  if (type != RwChunkStruct || inner < 8 || inner > uint32_t(length) - 12 || RwStreamBytesGet(stream, b, 8) != 8) {
    RwErrorPostCode(RwCoreId, RwErrReadShort);
    return nullptr;
  }
  if (Word(b) != kNativePlatform) return nullptr;  // another console's data: refused quietly
  const int32_t bones = int32_t(Word(b + 4));
  if (bones < 1 || bones > rpSKINMAXBONES || inner - 8 != uint32_t(64 * bones)) {
    RwErrorPostCode(rwID_SKINPLUGIN, RwErrBadArgument);
    return nullptr;
  }
  RpSkinObj* skin = RpSkinMake(bones, 0);
  if (!skin) return nullptr;
  // With no vertices these would point just past the matrices, so null marks them as absent. The
  // memory is still freed through skin->block.
  skin->boneIndices = nullptr;
  skin->weights = nullptr;
  if (RwStreamBytesGet(stream, skin->inverseMatrices, inner - 8) != inner - 8) {
    RpSkinFree(skin);
    RwErrorPostCode(RwCoreId, RwErrReadShort);
    return nullptr;
  }
  RwWordsFromFileOrder(skin->inverseMatrices, inner - 8);
  return skin;
}

// The slot is emptied first, so that RpSkinGeometrySkinSet finds no old skin there to free a
// second time.
void SkinReplace(RpGeometryObj* g, int32_t offset, RpSkinObj* skin) {
  RpSkinFree(*SkinSlot(g, offset));
  *SkinSlot(g, offset) = nullptr;
  RpSkinGeometrySkinSet(g, skin);
}

// The geometry's flags and vertex count must already be in place: they choose the form and fix the
// expected length.
Stream* GeometryRead(Stream* stream, int32_t length, void* object, int32_t offset, int32_t) {
  auto* g = static_cast<RpGeometryObj*>(object);
  RpSkinObj* skin = (g->flags & RpGeometryNative) ? NativeSkinRead(stream, length)
                                                 : SkinRead(stream, length, g->numVertices, 0, 4);
  if (!skin) return nullptr;
  SkinReplace(g, offset, skin);
  return stream;
}

// The older form under the atomic; a geometry that has its own skin keeps it.
Stream* AtomicRead(Stream* stream, int32_t length, void* object, int32_t, int32_t) {
  RpGeometryObj* g = static_cast<RpAtomicObj*>(object)->geometry;
  if (!g || RpSkinGeometrySkinGet(g)) return stream;  // the whole chunk is skipped
  RpSkinObj* skin = SkinRead(stream, length, g->numVertices, 4, 12);
  if (!skin) return nullptr;
  // The skin goes into the geometry, so the geometry's offset is looked up; the one passed to this
  // callback is the atomic's.
  SkinReplace(g, GeometryOffset(), skin);
  return stream;
}
// Skins are written with the geometry, so the atomic has nothing to write and its size is 0.
Stream* AtomicWrite(Stream* stream, int32_t, const void*, int32_t, int32_t) { return stream; }
int32_t AtomicSize(const void*, int32_t, int32_t) { return 0; }

// An atomic whose geometry has a skin draws through the skin atomic pipeline.
void SkinPipelineSelect(RpAtomicObj* atomic) {
  // Without a skin pipeline or a skin, the atomic keeps the pipeline it had.
  RxPipelineObj* pipe = RpSkinPipelineGet(rpSKINPIPEATOMIC);
  if (pipe && atomic->geometry && RpSkinGeometrySkinGet(atomic->geometry)) atomic->pipeline = pipe;
}
int32_t AtomicAfterRead(void* object, int32_t, int32_t) {
  SkinPipelineSelect(static_cast<RpAtomicObj*>(object));
  return 1;
}
int32_t AtomicRights(void* object, int32_t, int32_t, uint32_t) {
  SkinPipelineSelect(static_cast<RpAtomicObj*>(object));
  return 1;
}

Stream* GeometryWrite(Stream* stream, int32_t, const void* object, int32_t offset, int32_t) {
  const auto* g = static_cast<const RpGeometryObj*>(object);
  const RpSkinObj* skin = *SkinSlot(const_cast<void*>(object), offset);
  if (!skin) return stream;
  uint8_t b[8];
  const uint32_t bones = uint32_t(skin->boneCount);
  if (g->flags & RpGeometryNative) {
    std::memcpy(b, &kNativePlatform, 4);
    std::memcpy(b + 4, &bones, 4);
    if (!RwStreamChunkHeadPut(stream, RwChunkStruct, 64 * bones + 8, RwLibraryVersion, RwLibraryBuild) ||
        !RwStreamBytesPut(stream, b, 8) || !RwStreamBytesPut(stream, skin->inverseMatrices, 64 * bones))
      return nullptr;
    return stream;
  }
  std::memcpy(b, &bones, 4);
  // The weights go out with bone numbers already in their low bits. On reading,
  // RpSkinGeometrySkinSet puts the same numbers in again, so a round trip does not change them.
  if (!RwStreamBytesPut(stream, b, 4) || !RwStreamBytesPut(stream, skin->boneIndices, uint32_t(4 * g->numVertices)) ||
      !RwStreamBytesPut(stream, skin->weights, uint32_t(16 * g->numVertices))) {
    return nullptr;
  }
  const uint8_t marker[4] = {0xAD, 0xDE, 0xAD, 0xDE};
  for (int32_t i = 0; i < skin->boneCount; ++i) {
    if (!RwStreamBytesPut(stream, marker, 4) || !RwStreamBytesPut(stream, &skin->inverseMatrices[i], 64)) return nullptr;
  }
  return stream;
}

int32_t GeometrySize(const void* object, int32_t, int32_t) {
  return RpSkinGeometryStreamSize(static_cast<const RpGeometryObj*>(object));
}

int32_t s_opens = 0;
void* Open(void* engine, int32_t, int32_t) {
  // The count goes up after the pipelines exist, so a failed first open leaves it at 0 and the
  // next open tries again.
  if (s_opens == 0 && !SkinPipelinesCreate()) return nullptr;
  ++s_opens;
  return engine;
}
void* Close(void* engine, int32_t, int32_t) {
  if (s_opens > 0 && --s_opens == 0) SkinPipelinesDestroy();
  return engine;
}

void Product(Matrix* out, const Matrix& a, const Matrix& b) { RwMatrixProductGeneric(out, &a, &b); }

}  // namespace

bool RpSkinInstall() {
  const int32_t id = rwID_SKINPLUGIN, slot = int32_t(sizeof(void*));
  // SlotInit also serves as the atomic's destructor, because the hierarchy is not the atomic's to
  // free. The geometry owns its skin and so needs GeometryDeinit.
  return RwEngineExtensionRegister(0, id, Open, Close) >= 0 &&
         RpAtomicExtensionRegister(slot, id, SlotInit, SlotInit, AtomicCopy) >= 0 &&
         RpAtomicExtensionStreamRegister(id, AtomicRead, AtomicWrite, AtomicSize) >= 0 &&
         RpAtomicExtensionAlwaysSet(id, AtomicAfterRead) >= 0 && RpAtomicExtensionRightsSet(id, AtomicRights) >= 0 &&
         RpGeometryExtensionRegister(slot, id, SlotInit, GeometryDeinit, nullptr) >= 0 &&
         RpGeometryExtensionStreamRegister(id, GeometryRead, GeometryWrite, GeometrySize) >= 0;
}

// One block holds the matrices, then the weights, then the indices, so RpSkinFree has just the
// block and the record to release.
RpSkinObj* RpSkinMake(int32_t bones, int32_t vertices) {
  if (bones < 1 || bones > rpSKINMAXBONES || vertices < 0) {
    RwErrorPostCode(rwID_SKINPLUGIN, RwErrBadArgument);
    return nullptr;
  }
  auto* skin = static_cast<RpSkinObj*>(Mem()->zeroAlloc(1, sizeof(RpSkinObj)));
  // The 15 spare bytes let the start move up to a multiple of 16: an address ending in 4 moves up
  // by 12. Two bones and three vertices ask for 128 + 60 + 15 = 203 bytes.
  const size_t bytes = size_t(bones) * 64 + size_t(vertices) * 20 + 15;
  void* block = skin ? Mem()->zeroAlloc(1, bytes) : nullptr;
  if (!block) {
    if (skin) Mem()->free(skin);
    RwErrorPostCode(RwCoreId, RwErrNoMemory);
    return nullptr;
  }
  auto* at = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(block) + 15) & ~uintptr_t(15));
  skin->block = block;
  skin->boneCount = bones;
  skin->inverseMatrices = reinterpret_cast<Matrix*>(at);
  skin->weights = reinterpret_cast<float*>(at + size_t(bones) * 64);
  skin->boneIndices = at + size_t(bones) * 64 + size_t(vertices) * 16;
  // A vertex left unfilled names no bone, and RpSkinGeometrySkinSet then zeroes its weights.
  std::memset(skin->boneIndices, rpSKINNOBONE, size_t(vertices) * 4);
  return skin;
}

void RpSkinFree(RpSkinObj* skin) {
  if (!skin) return;
  Mem()->free(skin->block);
  Mem()->free(skin);
}

// Stores the pointer without taking ownership, so the hierarchy must outlive the binding; null
// unbinds it.
RpAtomicObj* RpSkinAtomicHierarchyBind(RpAtomicObj* atomic, RpHAnimHierarchyObj* hierarchy) {
  const int32_t offset = AtomicOffset();
  if (atomic && offset >= 0) *HierarchySlot(atomic, offset) = hierarchy;
  return atomic;
}

RpHAnimHierarchyObj* RpSkinAtomicHierarchyGet(const RpAtomicObj* atomic) {
  const int32_t offset = AtomicOffset();
  return atomic && offset >= 0 ? *HierarchySlot(const_cast<RpAtomicObj*>(atomic), offset) : nullptr;
}

RpSkinObj* RpSkinGeometrySkinGet(const RpGeometryObj* geometry) {
  const int32_t offset = GeometryOffset();
  return geometry && offset >= 0 ? *SkinSlot(const_cast<RpGeometryObj*>(geometry), offset) : nullptr;
}

// The geometry owns the skin from here on, so one skin must not be set on two geometries. The skin
// must have been made for at least the geometry's vertex count, because the loop below goes by
// that count.
RpGeometryObj* RpSkinGeometrySkinSet(RpGeometryObj* geometry, RpSkinObj* skin) {
  const int32_t offset = GeometryOffset();
  if (!geometry || offset < 0) return geometry;
  RpSkinObj*& slot = *SkinSlot(geometry, offset);
  // Going on with the same skin would free the very one being set.
  if (slot == skin) return geometry;
  RpSkinFree(slot);
  slot = skin;
  if (!skin || (geometry->flags & RpGeometryNative)) return geometry;
  for (int32_t v = 0; v < geometry->numVertices; ++v) {
    for (int32_t k = 0; k < 4; ++k) {
      const uint8_t index = skin->boneIndices[4 * v + k];
      float& w = skin->weights[4 * v + k];
      // The first weight keeps its bone number even when it is zero; a later one needs a weight
      // other than zero.
      if (index != rpSKINNOBONE && (k == 0 || w != 0.0f)) {
        uint32_t bits;
        std::memcpy(&bits, &w, 4);
        // The low 10 bits of the float give way to 4 x (index + 1), which changes a normal weight
        // by less than 1 part in 8192. Weight 1.0 (0x3F800000) with index 2 becomes 0x3F80000C.
        // The largest index, 63, gives 256 and fits, and bone 0 gives 4, so 0 stays free to mean
        // no bone.
        bits = (bits & ~0x3FFu) | uint32_t(4 * (index + 1));
        std::memcpy(&w, &bits, 4);
      } else {
        w = 0.0f;
      }
    }
  }
  return geometry;
}

int32_t RpSkinBoneCountGet(const RpSkinObj* skin) { return skin ? skin->boneCount : 0; }
const Matrix* RpSkinInverseMatricesGet(const RpSkinObj* skin) { return skin ? skin->inverseMatrices : nullptr; }

// Must agree with GeometryWrite. The native 20 is a 12-byte chunk header and two words; otherwise
// a bone takes a 4-byte marker and a 64-byte matrix.
int32_t RpSkinGeometryStreamSize(const RpGeometryObj* geometry) {
  const RpSkinObj* skin = RpSkinGeometrySkinGet(geometry);
  if (!skin) return 0;
  if (geometry->flags & RpGeometryNative) return 64 * skin->boneCount + 20;
  return 4 + 20 * geometry->numVertices + 68 * skin->boneCount;
}

// `out` needs room for the skin's bone count, at most 64 for skins from RpSkinMake. Without a skin
// nothing is written and 0 is returned.
int32_t SkinMatricesUpdate(RpAtomicObj* atomic, Matrix* out) {
  const RpSkinObj* skin = atomic ? RpSkinGeometrySkinGet(atomic->geometry) : nullptr;
  if (!skin) return 0;
  const RpHAnimHierarchyObj* h = RpSkinAtomicHierarchyGet(atomic);
  // Bone i goes with node i. Bones beyond the last node, or all of them without a hierarchy, get
  // identity.
  const int32_t nodes = h ? (h->numNodes < skin->boneCount ? h->numNodes : skin->boneCount) : 0;
  // Frame world matrices are always world space; the hierarchy's own matrices are unless
  // it keeps them local.
  const bool fromFrames = h && (h->flags & rpHANIMNOMATRICES);
  const bool toLocal = h && (fromFrames || !(h->flags & rpHANIMLOCALSPACEMATRICES));
  Matrix toAtomic;
  RwMatrixSetIdentity(&toAtomic);
  if (toLocal && RpAtomicFrameGet(atomic)) {
    RwMatrixInverseGet(&toAtomic, RwFrameWorldMatrixGet(RpAtomicFrameGet(atomic)));
  }
  for (int32_t i = 0; i < skin->boneCount; ++i) {
    if (i >= nodes) {
      RwMatrixSetIdentity(&out[i]);
      continue;
    }
    Matrix bone, step;
    if (fromFrames) {
      if (!h->nodes[i].frame) {
        RwMatrixSetIdentity(&out[i]);
        continue;
      }
      bone = *RwFrameWorldMatrixGet(h->nodes[i].frame);
    } else {
      bone = h->matrices[i];
    }
    // The order matters: the inverse matrix takes a vertex into the bone's space, the bone matrix
    // carries it out to where the bone is now, and toAtomic brings a world position back to the
    // atomic's space. With an identity inverse matrix and no rotation, a bone at x = 5 under an
    // atomic at x = 3 gives a shift of 2.
    Product(&step, skin->inverseMatrices[i], bone);
    if (!toLocal) {
      out[i] = step;
    } else {
      Product(&out[i], step, toAtomic);
    }
  }
  return skin->boneCount;
}
