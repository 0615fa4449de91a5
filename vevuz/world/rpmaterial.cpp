/*
 * Manages reference-counted materials, the lists that hold them, and their stream chunks. A
 * material owns one reference to its texture, and a list owns one reference per slot, so a
 * material standing in three slots is counted three times. On a stream a list is a slot table
 * followed by one chunk for each distinct material; a negative slot announces a new chunk and any
 * other slot names an earlier one. The size functions must match the writers byte for byte,
 * because their results go into the chunk headers written first.
 */
#include "vevuz/world/rpmaterial.h"

#include <cstring>

#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"
#include "vevuz/world/rpworld_internal.h"

namespace {

constexpr RpSurfaceProperties kUnitSurface{1.0f, 1.0f, 1.0f};
// Copied into each new material, and used again by the chunk reader when the struct is too short
// to carry surface properties.
RpSurfaceProperties defaultSurface = kUnitSurface;

constexpr int32_t kListGrowth = 20;

// The STRUCT of a material: 16 bytes in older files, 28 with surface properties.
struct MaterialStruct {
  int32_t flags;
  RwRGBA colour;
  int32_t reserved;
  // Nonzero means a texture chunk follows the struct, before the extension.
  int32_t textured;
  RpSurfaceProperties surface;
};
static_assert(sizeof(MaterialStruct) == 28, "material struct is 28 bytes");

}  // namespace

// Null passes through untouched, so callers need not test for an untextured material.
Texture* RpTextureAddRef(Texture* texture) {
  if (texture) ++texture->refCount;
  return texture;
}

void RpTextureRelease(Texture* texture) {
  if (texture) RwTextureRelease(texture);
}

const void* RpTextureRasterGet(const Texture* texture) { return texture ? texture->raster : nullptr; }

bool RpTextureHasAlpha(const Texture* texture) {
  if (!texture || !texture->raster) return false;
  // Only the low four bits select the format: 0x15 gives 5 and counts as alpha, 0x12 gives 2 and
  // does not.
  uint8_t format = texture->raster->format & 0x0F;
  return format == 1 || format == 3 || format == 5;
}

Texture* RpTextureChunkRead(Stream* stream) { return RwTextureChunkRead(stream); }

bool RpTextureChunkWrite(const Texture* texture, Stream* stream) { return RwTextureChunkWrite(texture, stream); }

uint32_t RpTextureChunkSize(const Texture* texture) { return 12 + RwTextureChunkSize(texture); }

RpMaterialObj* RpMaterialMake() {
  auto* m = static_cast<RpMaterialObj*>(RpRecordTake(RpMaterialFreeList()));
  if (!m) return nullptr;
  m->texture = nullptr;
  m->colour = RwRGBA{255, 255, 255, 255};
  m->pipeline = nullptr;
  m->surfaceProps = defaultSurface;
  // This first reference belongs to the caller, who gives it up with RpMaterialRelease.
  m->refCount = 1;
  if (!RwExtensionObjectInit(RpMaterialRegistryGet(), m)) {
    RpRecordGive(RpMaterialFreeList(), m);
    return nullptr;
  }
  return m;
}

RpMaterialObj* RpMaterialAddRef(RpMaterialObj* material) {
  ++material->refCount;
  return material;
}

// Drops one reference, and tears the material down when it was the last. Plugin data goes first,
// while the texture and other fields are still in place; the record goes back last. The result is
// true either way.
bool RpMaterialRelease(RpMaterialObj* material) {
  if (material->refCount > 1) {
    --material->refCount;
    return true;
  }
  RwExtensionObjectDeinit(RpMaterialRegistryGet(), material);
  RpMaterialTextureBind(material, nullptr);
  RpRecordGive(RpMaterialFreeList(), material);
  return true;
}

// The material takes a reference of its own and the caller keeps theirs. Binding the texture
// already held changes no counts, and binding null just lets the old one go.
RpMaterialObj* RpMaterialTextureBind(RpMaterialObj* material, Texture* texture) {
  if (texture == material->texture) return material;
  RpTextureAddRef(texture);
  RpTextureRelease(material->texture);
  material->texture = texture;
  return material;
}

// Null restores 1, 1, 1. Materials that already exist keep the values they were given.
void RpMaterialSurfaceDefaultSet(const RpSurfaceProperties* surface) {
  defaultSurface = surface ? *surface : kUnitSurface;
}

const RpSurfaceProperties* RpMaterialSurfaceDefaultGet() { return &defaultSurface; }

bool RpMaterialIsTranslucent(const RpMaterialObj* material) {
  return material && (RpTextureHasAlpha(material->texture) || material->colour.alpha != 255);
}

RpMaterialListObj* RpMaterialListInit(RpMaterialListObj* list) {
  list->materials = nullptr;
  list->numMaterials = 0;
  list->space = 0;
  return list;
}

// Gives up each slot's reference, then the array. The list ends up empty and can be filled or
// destroyed again.
RpMaterialListObj* RpMaterialListDestroy(RpMaterialListObj* list) {
  for (int32_t i = 0; i < list->numMaterials; ++i) RpMaterialRelease(list->materials[i]);
  if (list->materials) RpMemory().free(list->materials);
  return RpMaterialListInit(list);
}

RpMaterialObj* RpMaterialListGet(const RpMaterialListObj* list, int32_t index) {
  if (index < 0 || index >= list->numMaterials) return nullptr;
  return list->materials[index];
}

// Searches from the end, so a repeated material yields its highest index: in A, B, A, looking for
// A gives 2.
int32_t RpMaterialListIndexFind(const RpMaterialListObj* list, const RpMaterialObj* material) {
  for (int32_t i = list->numMaterials - 1; i >= 0; --i) {
    if (list->materials[i] == material) return i;
  }
  return -1;
}

// Never shrinks the array. If memory runs out, the old array and its space stay as they were, so
// the list remains usable.
bool RpMaterialListReserve(RpMaterialListObj* list, int32_t count) {
  if (count <= list->space) return true;
  void* grown = list->materials ? RpMemory().resize(list->materials, sizeof(RpMaterialObj*) * size_t(count))
                                : RpMemory().alloc(sizeof(RpMaterialObj*) * size_t(count));
  if (!grown) {
    RwErrorPostCode(RwWorldId, RwErrNoMemory);
    return false;
  }
  list->materials = static_cast<RpMaterialObj**>(grown);
  list->space = count;
  return true;
}

// The list adds its own reference only once there is room, so a result of -1 leaves the material's
// count unchanged. The caller's reference is untouched in both cases.
int32_t RpMaterialListAppend(RpMaterialListObj* list, RpMaterialObj* material) {
  if (list->numMaterials == list->space && !RpMaterialListReserve(list, list->space + kListGrowth)) return -1;
  list->materials[list->numMaterials] = RpMaterialAddRef(material);
  return list->numMaterials++;
}

RpMaterialObj* RpMaterialChunkRead(Stream* stream) {
  MaterialStruct s{};
  uint32_t length = 0;
  if (!RpStructRead(stream, &s, 16, 28, &length, nullptr)) return nullptr;
  // Lengths between the two known sizes, such as 20, are refused as well.
  if (length != 16 && length != 28) {
    RwErrorPostCode(RwWorldId, RwErrReadShort);
    return nullptr;
  }
  RpMaterialObj* m = RpMaterialMake();
  if (!m) return nullptr;
  m->colour = s.colour;
  m->surfaceProps = length > 16 ? s.surface : defaultSurface;
  if (s.textured) {
    uint32_t textureLength = 0;
    if (!RwStreamChunkSeek(stream, RwChunkTexture, &textureLength, nullptr)) {
      RpMaterialRelease(m);
      return nullptr;
    }
    // The end is fixed before the texture is read, so the stream can be brought to the next chunk
    // however much the texture reader consumed. With moved at 200 and a length of 60, reading
    // resumes at 260.
    uint32_t end = stream->moved + textureLength;
    // A texture that cannot be had leaves the material untextured; the reader's
    // reference becomes the material's.
    m->texture = RpTextureChunkRead(stream);
    if (!RpStreamSkipTo(stream, end)) {
      RwErrorPostCode(RwWorldId, RwErrReadShort);
      RpMaterialRelease(m);
      return nullptr;
    }
  }
  if (!RwExtensionChunkRead(RpMaterialRegistryGet(), stream, m)) {
    RpMaterialRelease(m);
    return nullptr;
  }
  return m;
}

// Expects an initialised, empty list, since slot numbers index list->materials from 0. A count of
// zero returns the list unchanged. Once the slot table has been allocated, any failure destroys
// the list, releasing whatever was read so far.
RpMaterialListObj* RpMaterialListChunkRead(Stream* stream, RpMaterialListObj* list) {
  uint32_t length = 0;
  int32_t count = 0;
  if (!RwStreamChunkSeek(stream, RwChunkStruct, &length, nullptr)) return nullptr;
  if (length < 4 || RwStreamBytesGet(stream, &count, 4) != 4) {
    RwErrorPostCode(RwWorldId, RwErrReadShort);
    return nullptr;
  }
  // The product is taken in 64 bits because a count of 0x40000000 would wrap to 0 in 32 bits and
  // match a length of 4. Comparing with the bytes left keeps a false count from causing a huge
  // allocation.
  if (count < 0 || length != 4 + 4 * uint64_t(uint32_t(count)) || length - 4 > RwStreamBytesLeft(stream)) {
    RwErrorPostCode(RwWorldId, RwErrReadShort);
    return nullptr;
  }
  if (count == 0) return list;
  auto* slots = static_cast<int32_t*>(RpMemory().alloc(sizeof(int32_t) * size_t(count)));
  if (!slots) {
    RwErrorPostCode(RwWorldId, RwErrNoMemory);
    return nullptr;
  }
  bool ok = RwStreamBytesGet(stream, slots, length - 4) == length - 4 && RpMaterialListReserve(list, count);
  if (!ok) RwErrorPostCode(RwWorldId, RwErrReadShort);
  // Slots -1, -1, 0 read two chunks, and the third entry shares the first material.
  for (int32_t i = 0; ok && i < count; ++i) {
    RpMaterialObj* m = nullptr;
    if (slots[i] < 0) {
      ok = RwStreamChunkSeek(stream, RwChunkMaterial, nullptr, nullptr) && (m = RpMaterialChunkRead(stream));
    } else if (slots[i] < i) {
      m = RpMaterialAddRef(list->materials[slots[i]]);
    } else {
      // A slot must name one read before it.
      RwErrorPostCode(RwWorldId, RwErrReadShort);
      ok = false;
    }
    if (ok) {
      ok = RpMaterialListAppend(list, m) >= 0;
      // The append took the list's reference, so the one from the reader or from RpMaterialAddRef
      // is dropped here. If the append failed, this frees a freshly read material.
      RpMaterialRelease(m);
    }
  }
  RpMemory().free(slots);
  if (!ok) {
    RpMaterialListDestroy(list);
    return nullptr;
  }
  return list;
}

uint32_t RpMaterialChunkSize(const RpMaterialObj* m) {
  uint32_t size = 12 + 28 + 12 + uint32_t(RwExtensionChunkSize(RpMaterialRegistryGet(), m));
  if (m->texture) size += RpTextureChunkSize(m->texture);
  return size;
}

const RpMaterialObj* RpMaterialChunkWrite(const RpMaterialObj* m, Stream* stream) {
  // The textured field mirrors the pointer, which tells the reader whether to look for a texture
  // chunk.
  MaterialStruct s{0, m->colour, 0, m->texture ? 1 : 0, m->surfaceProps};
  if (!RwStreamChunkHeadPut(stream, RwChunkMaterial, RpMaterialChunkSize(m), RwLibraryVersion, RwLibraryBuild) ||
      !RwStreamChunkHeadPut(stream, RwChunkStruct, sizeof s, RwLibraryVersion, RwLibraryBuild) ||
      !RwStreamWordsPut(stream, &s, sizeof s)) {
    return nullptr;
  }
  if (m->texture && !RpTextureChunkWrite(m->texture, stream)) return nullptr;
  return RwExtensionChunkWrite(RpMaterialRegistryGet(), stream, m) ? m : nullptr;
}

// Body length without the list's own header. For A, B, A that is 12 + 4 + 12 = 28 bytes of struct
// chunk, plus a 12-byte header and body for A and for B once each.
uint32_t RpMaterialListChunkSize(const RpMaterialListObj* list) {
  uint32_t size = 12 + 4 + 4 * uint32_t(list->numMaterials);
  for (int32_t i = 0; i < list->numMaterials; ++i) {
    bool first = true;
    for (int32_t j = 0; j < i && first; ++j) first = list->materials[j] != list->materials[i];
    if (first) size += 12 + RpMaterialChunkSize(list->materials[i]);
  }
  return size;
}

// A material that stands in several slots is written once, at its first slot; the
// later slots name that one.
const RpMaterialListObj* RpMaterialListChunkWrite(const RpMaterialListObj* list, Stream* stream) {
  uint32_t body = RpMaterialListChunkSize(list);
  int32_t count = list->numMaterials;
  if (!RwStreamChunkHeadPut(stream, RwChunkMaterialList, body, RwLibraryVersion, RwLibraryBuild) ||
      !RwStreamChunkHeadPut(stream, RwChunkStruct, 4 + 4 * uint32_t(count), RwLibraryVersion, RwLibraryBuild) ||
      !RwStreamWordsPut(stream, &count, 4)) {
    return nullptr;
  }
  for (int32_t i = 0; i < count; ++i) {
    // Stays -1 at a material's first appearance: A, B, A writes -1, -1, 0.
    int32_t slot = -1;
    for (int32_t j = 0; j < i && slot < 0; ++j) {
      if (list->materials[j] == list->materials[i]) slot = j;
    }
    if (!RwStreamWordsPut(stream, &slot, 4)) return nullptr;
  }
  for (int32_t i = 0; i < count; ++i) {
    // Has to pick the same first appearances as the slot table above, or the reader would look for
    // the wrong number of chunks.
    bool first = true;
    for (int32_t j = 0; j < i && first; ++j) first = list->materials[j] != list->materials[i];
    if (first && !RpMaterialChunkWrite(list->materials[i], stream)) return nullptr;
  }
  return list;
}
