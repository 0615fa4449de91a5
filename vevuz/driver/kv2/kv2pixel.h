// Conversion between engine images (RGBA bytes, alpha 255 = opaque, optional palette)
// and the console's pixel formats (GS alpha 0x80 = opaque, 5-5-5-1 colour, colour tables
// of 8-bit rasters with bits 3 and 4 of the index exchanged).
#pragma once

#include <cstdint>

struct Raster;

// Alpha between the image scale (0-255) and the GS scale (0-0x80).
inline uint8_t RwKv2AlphaToGs(uint8_t a) { return uint8_t((uint32_t(a) * 0x808081u) >> 24); }
inline uint8_t RwKv2AlphaFromGs(uint8_t a) { return uint8_t((uint32_t(a) << 24) / 0x808080u); }
// GS colour-table position of palette entry i of an 8-bit raster (and back: the same).
inline uint32_t RwKv2ClutSwap(uint32_t i) { return (i & ~0x18u) | (i & 0x08u) << 1 | (i & 0x10u) >> 1; }

// Standard functions.
int32_t RwKv2RasterFormatFind(void* description, void* image, int32_t flags);
int32_t RwKv2RasterImageWrite(void* raster, void* image, int32_t number);
int32_t RwKv2ImageRasterRead(void* image, void* raster, int32_t number);
int32_t RwKv2RgbToPixel(void* pixel, void* rgba, int32_t format);
int32_t RwKv2PixelToRgb(void* rgba, void* pixel, int32_t format);

// Writes an RGBA palette (1 << image depth entries, at most the raster's) into the
// raster's locked colour table in GS form.
void RwKv2PaletteUpload(Raster* raster, const uint8_t* rgba, int32_t entries);
