// The built-in bitmap character set: plain debug text without any file. A character set
// is a 128 x 128 texture raster of 8-bit pixels in two colours (palette entry 0 the
// background, 1 the foreground) holding 91 glyphs of 8 x 14 pixels (codes 32 to 122) in
// cells of 9 x 15; strings print as 2D quads, one font pixel to one screen pixel.
#pragma once

#include <cstdint>

struct Raster;
typedef Raster RtCharsetObj;

struct RtCharsetInfoObj {
  int32_t width;         // glyph width, 8
  int32_t height;        // glyph height, 14
  int32_t cellWidth;     // 9
  int32_t cellHeight;    // 15
  int32_t count;         // 91 (codes 32 to 122)
  int32_t cellsPerRow;   // side / 9
  int32_t rows;          // (cells per row + 90) / cells per row
};

// The toolkit's identifier in error records.
constexpr int32_t RtCharsetId = 384;

struct RtCharsetRGBA {
  uint8_t r, g, b, a;
};

RtCharsetObj* RtCharsetMake(const RtCharsetRGBA* foreground, const RtCharsetRGBA* background);
RtCharsetObj* RtCharsetBuild(RtCharsetObj* raster, const RtCharsetRGBA* foreground, const RtCharsetRGBA* background);
RtCharsetObj* RtCharsetInfoGet(RtCharsetObj* raster, RtCharsetInfoObj* info);
// Draws the string now with its top-left at screen pixel (x, y) of the current camera;
// null when nothing was visible or memory ran out.
RtCharsetObj* RtCharsetTextPrint(RtCharsetObj* raster, const char* text, int32_t x, int32_t y);
// Frees the character set's raster.
bool RtCharsetDestroy(RtCharsetObj* raster);

// The 15 row bytes of a glyph (bit k the pixel in column k); null outside 32-122.
// The built-in glyph shapes; the debug text's tests compare what it draws with them.
const uint8_t* RtCharsetGlyphRows(int32_t code);
