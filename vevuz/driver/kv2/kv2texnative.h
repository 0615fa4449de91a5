// The native texture chunk: a texture's names, filtering word and its raster exactly as
// the console driver holds it (register images, mip layout, packed or swizzled pixels),
// so that loading needs no conversion.
#pragma once

#include <cstdint>

struct Raster;
struct Stream;

constexpr uint32_t Kv2PlatformTag = 0x0032564B;
constexpr uint32_t Kv2NativeHeaderBytes = 64;

// Standard functions: (Texture** out, Stream*, body length) and (Stream*, Texture*, 0).
int32_t RwKv2NativeTextureRead(void* texture, void* stream, int32_t length);
int32_t RwKv2NativeTextureWrite(void* stream, void* texture, int32_t number);

Raster* RwKv2NativeRasterRead(Stream* stream);
Raster* RwKv2NativeRasterWrite(Stream* stream, Raster* raster);
