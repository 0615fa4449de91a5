// Raster blits and clears into the current raster context: main-memory copies, blends and
// fills for locked normal and texture rasters, GS sprites for the camera and depth
// rasters (the source uploaded in strips of at most 64 rows through two work rasters).
#pragma once

#include <cstdint>

struct Raster;

struct Kv2Rect {
  int32_t x, y, width, height;
};

struct Kv2BlitState {
  Raster* blitTarget;
  Kv2Rect blitRect;
  Raster* blitStrips[2];
  int32_t blitStripIndex;
  uint64_t savedFilter;
};
Kv2BlitState* RwKv2BlitStateGet();

// Standard functions: (ignored, raster, 0); (ignored, rectangle, pixel value);
// (ignored, ignored, pixel value); (source raster, position or rectangle, 0).
int32_t RwKv2RasterContextSet(void* out, void* raster, int32_t number);
int32_t RwKv2RasterClearRect(void* out, void* rect, int32_t value);
int32_t RwKv2RasterClear(void* out, void* in, int32_t value);
int32_t RwKv2RasterRender(void* source, void* position, int32_t number);
int32_t RwKv2RasterRenderScaled(void* source, void* rect, int32_t number);
int32_t RwKv2RasterRenderFast(void* source, void* position, int32_t number);

int32_t RwKv2BlitRastersMake();
void RwKv2BlitRastersFree();

// Building blocks.
void RwKv2BlitBegin(int32_t targetType);
void RwKv2BlitSprite(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t u0, int32_t v0, int32_t u1, int32_t v1,
                     int32_t blend);
void RwKv2BlitEnd();
int32_t RwKv2BlitClip(Kv2Rect* src, Kv2Rect* dst);
int32_t RwKv2BlitClipScaled(Kv2Rect* src, Kv2Rect* dst);
void RwKv2BlitStripTexture(Raster* work);
int32_t RwKv2Log2(uint32_t word);
