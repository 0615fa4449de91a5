// Materials (colour, surface lighting factors, an optional texture and pipeline;
// reference counted) and material lists (arrays of counted material references).
#pragma once

#include "vevuz/world/rpworldmod.h"

struct Texture;
struct RxPipelineObj;

struct RwRGBA {
  uint8_t red, green, blue, alpha;
};

struct RwRGBAReal {
  float red, green, blue, alpha;
};

struct RpSurfaceProperties {
  float ambient;
  float specular;
  float diffuse;
};

struct RpMaterialObj {
  Texture* texture;  // one reference held, or null
  RwRGBA colour;     // 255 each at creation
  RxPipelineObj* pipeline;
  RpSurfaceProperties surfaceProps;
  int16_t refCount;
  // plugin data follows at the material registry's offsets
};

struct RpMaterialListObj {
  RpMaterialObj** materials;  // each slot holds one reference
  int32_t numMaterials;
  int32_t space;
};

RpMaterialObj* RpMaterialMake();
RpMaterialObj* RpMaterialAddRef(RpMaterialObj* material);
bool RpMaterialRelease(RpMaterialObj* material);
RpMaterialObj* RpMaterialTextureBind(RpMaterialObj* material, Texture* texture);
void RpMaterialSurfaceDefaultSet(const RpSurfaceProperties* surface);
const RpSurfaceProperties* RpMaterialSurfaceDefaultGet();
// Translucent: a texture whose raster format has alpha (1, 3, 5) or a colour alpha below 255.
bool RpMaterialIsTranslucent(const RpMaterialObj* material);

RpMaterialListObj* RpMaterialListInit(RpMaterialListObj* list);
RpMaterialListObj* RpMaterialListDestroy(RpMaterialListObj* list);
RpMaterialObj* RpMaterialListGet(const RpMaterialListObj* list, int32_t index);
int32_t RpMaterialListIndexFind(const RpMaterialListObj* list, const RpMaterialObj* material);
// Appends with a new reference (the array grows by 20 when full); the index or -1.
int32_t RpMaterialListAppend(RpMaterialListObj* list, RpMaterialObj* material);
// Sizes the array to hold at least `count` entries; false (0x80000013) when it cannot.
bool RpMaterialListReserve(RpMaterialListObj* list, int32_t count);

// Chunks. The readers take the stream after the chunk's header (MATERIAL 7, MATLIST 8);
// the writers write header and body.
RpMaterialObj* RpMaterialChunkRead(Stream* stream);
RpMaterialListObj* RpMaterialListChunkRead(Stream* stream, RpMaterialListObj* list);
const RpMaterialObj* RpMaterialChunkWrite(const RpMaterialObj* material, Stream* stream);
uint32_t RpMaterialChunkSize(const RpMaterialObj* material);
const RpMaterialListObj* RpMaterialListChunkWrite(const RpMaterialListObj* list, Stream* stream);
uint32_t RpMaterialListChunkSize(const RpMaterialListObj* list);

// Texture services the materials use (reference, release, alpha test, chunks).
Texture* RpTextureAddRef(Texture* texture);
void RpTextureRelease(Texture* texture);
const void* RpTextureRasterGet(const Texture* texture);
bool RpTextureHasAlpha(const Texture* texture);
Texture* RpTextureChunkRead(Stream* stream);
bool RpTextureChunkWrite(const Texture* texture, Stream* stream);
uint32_t RpTextureChunkSize(const Texture* texture);  // whole chunk, header included
// Skips to `end` (a stream position from `moved`); false when the stream is already past it.
bool RpStreamSkipTo(Stream* stream, uint32_t end);
