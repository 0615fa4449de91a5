// The overlay's art, written by our own tool for the sample disc: the loading pictures
// (colour-mapped TGA), the font table and its atlas, the widget textures, the overlay
// models and the player pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace overlayart {

// A colour-mapped TGA (8-bit indices, top row first, 256 RGB palette entries).
std::vector<uint8_t> TgaPaletted(int width, int height, const std::vector<uint8_t>& indices,
                                 const std::vector<uint32_t>& paletteRgb);

// Loading picture kinds 0-3 ("Legal1", "Legal2", "FELoad", "LowMem") are `fixed` 0-3;
// a stadium's picture is its number with the night flag.
std::vector<uint8_t> LoadingPicture(int fixed, int stadium, bool night);

// Writes every loading picture below ROOT/Frontend/Art/Loading; false with a reason.
bool LoadingPicturesWrite(const std::string& root, std::string* error);

bool MakeDirs(const std::string& path);

}  // namespace overlayart
