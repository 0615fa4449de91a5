// The texture-memory cache: textures live in main memory and are copied into the part of
// video memory after the display and depth buffers when drawing needs them. A ring of
// slots over that region takes textures in upload order and evicts the oldest ones that
// a new texture overlaps; pinned textures sit in dedicated slots at the region's end.
#pragma once

#include <cstdint>

struct Raster;

constexpr int32_t Kv2TexCacheSlots = 196;
constexpr int32_t Kv2TexCacheMinRing = 7;

struct Kv2TexCacheEntry {
  Raster* raster;  // null when the slot is empty
  uint32_t base;   // video-memory words
  uint32_t size;   // words, whole pages
};

struct Kv2TexCacheState {
  uint32_t regionStart, regionSize;
  Kv2TexCacheEntry* entries;
  int32_t ringCount;
  int32_t oldest, newest;  // -1 when the ring is empty
  Raster* lastRaster;
  int32_t lastContext;
  int32_t bound[2];        // ring slot bound in each GS context, -1 for none
  int32_t flushPending;
};

Kv2TexCacheState* RwKv2TexCacheStateGet();

int32_t RwKv2TexCacheOpen(uint32_t startWords, uint32_t words);
void RwKv2TexCacheReset();
int32_t RwKv2TexCacheUpload(Raster* raster, int32_t context);
void RwKv2TexCachePrepare(Raster* raster);
void RwKv2TexCacheInvalidate(Raster* raster);
int32_t RwKv2TexCacheRasterPin(Raster* raster, int32_t pin);
// Releases every pinned raster (once a frame, after the render targets of the frame were used).
void RwKv2TexCacheUnpinAll();
// The same but for the one or two rasters named (null names none), which stay where they are.
void RwKv2TexCacheUnpinAllBut(const Raster* keep, const Raster* alsoKeep);
void RwKv2TexCacheFlush();
void RwKv2TexCacheRegsResend();
// Published cache query: the register values of a resident texture.
void RwKv2TexCacheGsRegsGet(const Raster* raster, uint32_t* second, uint32_t* first);
void RwKv2TexCachePacketsBuild(Raster* raster);
void RwKv2TexCachePacketsFree(Raster* raster);
void RwKv2TexCacheFrameEnd();
// A queued chain reads the raster's main memory: its upload count keeps the raster from
// being freed until the chain's decrement entry has run.
void RwKv2TexCacheRasterUse(Raster* raster);
// The TEX0 image an upload of the raster writes (its base as it now lies); 0 for a
// raster the cache does not keep.
uint64_t RwKv2TexCacheTex0Get(const Raster* raster);

// The names the device calls (device stop, draw state 1, camera begin, palette lock).
void RwKv2TexCacheClose();
int32_t RwKv2TexCacheRasterPrepare(Raster* raster);
void RwKv2TexCacheResend();
void RwKv2TexCacheRasterRemove(Raster* raster);
