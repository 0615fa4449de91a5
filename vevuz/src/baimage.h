// Images: pictures in main memory (width, height, depth 4, 8 or 32, rows of pixels and,
// for 4 and 8 bits, a palette of red, green, blue, alpha entries).
//
// Least body of the image module: making and freeing images and their pixel blocks,
// enough for the picture-file readers. The registry of readers, the search path,
// gamma, copies, masks and resampling come with the image module itself.
#pragma once

#include <cstdint>

constexpr int32_t RwImageOwnsPixels = 0x1;
constexpr int32_t RwImageGammaCorrected = 0x2;

struct Image {
  int32_t flags;
  int32_t width;
  int32_t height;
  int32_t depth;    // 4, 8 or 32
  int32_t stride;   // bytes from one row to the next, a multiple of 4
  uint8_t* pixels;  // first row; 32-bit pixels are red, green, blue, alpha
  uint8_t* palette; // 1 << depth entries of four bytes for depth 4 and 8, else null
};

// A new image without pixels; null for another depth or when memory fails.
Image* RwImageMake(int32_t width, int32_t height, int32_t depth);
// Frees owned pixels and the image.
bool RwImageFree(Image* image);
// One block: stride x height bytes of rows, then the palette. Null when memory fails.
Image* RwImagePixelsAlloc(Image* image);
Image* RwImagePixelsRelease(Image* image);
