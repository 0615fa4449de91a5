// The memory card's art, drawn by our own tool for the sample disc: the four warning
// pictures of the start-up card check ("NuNoMem", "NuInvMem", "NuPocket", "NuLowMem", in
// Frontend/Art/Loading beside the loading pictures) and the card icon file
// "Frontend/Art/SaveIcon/slime1.ico", which the front end only copies onto the card.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cardart {

constexpr int kIconFileBytes = 89712;
extern const char* const kWarningNames[4];

// Warning picture n (0-3, in the order of kWarningNames) as a colour-mapped TGA.
std::vector<uint8_t> WarningPicture(int n);
// The icon file's exact bytes.
std::vector<uint8_t> IconFile();
// Writes the pictures and the icon file below ROOT; false with a reason.
bool CardArtWrite(const std::string& root, std::string* error);

}  // namespace cardart
