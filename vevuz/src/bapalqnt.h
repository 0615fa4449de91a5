// Palette quantiser: collects colours as weighted samples in a sparse 16-way tree of
// 5-bit cells, chooses up to 256 entries by variance-minimising box splits and maps
// pixels to entries.
#pragma once

#include <cstdint>

struct Image;
struct FreeList;

struct PaletteBox {
  uint8_t min[4];  // red, green, blue, alpha in cell units, included
  uint8_t max[4];  // excluded (up to 32)
};

struct PaletteNode;

struct PaletteQuantiser {
  PaletteBox* boxes;   // 256
  float* variances;    // 256
  PaletteNode* root;
  FreeList* nodes;
  uint32_t* spread;    // 32 entries
  int32_t failed;      // a node could not be had: a colour was dropped
  int32_t entries;     // palette size of the last resolve
  uint8_t palette[1024];  // the last resolved palette (matching finds nearest entries in it)
};

// False (0x80000013) when memory fails; nothing stays allocated then.
bool RwPalQuantMake(PaletteQuantiser* quantiser);
// False when a node cannot be allocated (the quantiser stays usable).
bool RwPalQuantAddImage(PaletteQuantiser* quantiser, const Image* image, float weight);
int32_t RwPalQuantResolve(PaletteQuantiser* quantiser, uint8_t* palette, int32_t entries);
// Writes each pixel's entry; a colour that was not added maps to its nearest entry.
void RwPalQuantMatch(uint8_t* rows, int32_t stride, int32_t depth, bool pack, PaletteQuantiser* quantiser,
                     const Image* image);
void RwPalQuantFree(PaletteQuantiser* quantiser);
