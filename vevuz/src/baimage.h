// Images: pictures in main memory (width, height, depth 4, 8 or 32, rows of pixels and,
// for 4 and 8 bits, a palette of red, green, blue, alpha entries), the registry of
// picture-file readers by extension, the image search path, gamma, copies between
// depths, masks, resampling and alpha classification.
#pragma once

#include <cstdint>

#include "vevuz/src/plcore/batkreg.h"

constexpr int32_t RwImageOwnsPixels = 0x1;
constexpr int32_t RwImageGammaCorrected = 0x2;

struct Image {
  int32_t flags;
  int32_t width;
  int32_t height;
  int32_t depth;    // 4, 8 or 32
  int32_t stride;   // bytes from one row to the next, a multiple of 4
  uint8_t* pixels;  // first row; 32-bit pixels are red, green, blue, alpha; else one index a byte
  uint8_t* palette; // 1 << depth entries of four bytes for depth 4 and 8, else null
  // plugin data follows at the image registry's offsets
};

typedef Image* (*RwImageReader)(const char* path);
typedef Image* (*RwImageWriter)(Image* image, const char* path);

// Results of RwImageAlphaClassify.
constexpr int32_t RwImageAlphaOpaque = 1;
constexpr int32_t RwImageAlphaOneBit = 2;
constexpr int32_t RwImageAlphaGraded = 3;

// A new image without pixels; null when no record can be had or a plugin constructor
// refuses.
Image* RwImageMake(int32_t width, int32_t height, int32_t depth);
// Frees owned pixels and the image.
bool RwImageFree(Image* image);
// One block: stride x height bytes of rows, then the palette. Null (0x80000013) when
// memory fails.
Image* RwImagePixelsAlloc(Image* image);
Image* RwImagePixelsRelease(Image* image);
Image* RwImageDimensionsChange(Image* image, int32_t width, int32_t height);
// Destination allocated, same width and height as the source (0x8000000A otherwise).
Image* RwImageCopy(Image* dest, const Image* source);
Image* RwImageGammaApply(Image* image);
bool RwImageGammaSet(float gamma);
float RwImageGammaGet();
Image* RwImageMaskMake(Image* image);
Image* RwImageMaskApply(Image* image, const Image* mask);

bool RwImageFormatRegister(const char* extension, RwImageReader reader, RwImageWriter writer);
Image* RwImageFileLoad(const char* name);
Image* RwImageFileLoadMasked(const char* name, const char* maskName);
// The extension (".tga" or ".TGA" form) with which `name` names an existing file on
// the search path; null when none.
const char* RwImageFileExtensionFind(const char* name);
const char* RwImageSearchPathSet(const char* path);
const char* RwImageSearchPathGet();

// A new 32-bit image of the given size (both above 0) resampled from the image.
Image* RwImageResample(const Image* image, int32_t width, int32_t height);
Image* RwImageBoxScale(Image* dest, const Image* source);
int32_t RwImageAlphaClassify(const Image* image);
// Mean of the 2^k x 2^k block at (x, y), RGBA into out: the block means mip reduction is
// built from, through the palette for an 8-bit image.
void RwImageBlockAverage8(const Image* image, int32_t x, int32_t y, int32_t k, uint8_t* out);
void RwImageBlockAverage32(const Image* image, int32_t x, int32_t y, int32_t k, uint8_t* out);

ExtensionRegistry* RwImageRegistryGet();
// Published: plugins may extend images as they extend every other core object.
int32_t RwImageExtensionRegister(int32_t size, int32_t pluginId, RwObjectCallback constructor,
                                 RwObjectCallback destructor, RwCopyCallback copier);

void* RwImageModuleOpen(void* engine, int32_t offset, int32_t size);
void* RwImageModuleClose(void* engine, int32_t offset, int32_t size);
