// Our own character data for the sample disc: the clubs' uniform pictures (the 21 uniform
// names in the club's colours, with digit and letter strips, and the two stain pictures),
// the base-facials head with its delta targets, and the facial animations (".dma").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RpClumpObj;

namespace playerset {

// An 8-bit colour-mapped TGA picture (top row first) of indices into up to 256 RGBA
// colours (red in the low byte).
std::vector<uint8_t> PalettedTga(int width, int height, const std::vector<uint8_t>& indices,
                                 const std::vector<uint32_t>& palette);

// The club's colour (RGBA, red in the low byte) by its index (0-31, the all-star teams 30
// and 31): a hue of its own.
uint32_t ClubColour(int club);

// The names of a uniform dictionary's pictures, in the order the game looks them up, then
// "UniDirt" and "UniGrass".
const std::vector<std::string>& UniformNames();

// Writes the pictures of one club's home or away uniform as "<folder>/<name>.tga".
bool UniformPicturesWrite(const std::string& folder, int club, bool home, std::string* error);

// One frame of a facial animation target: weights from start to end over the duration,
// then the next frame (-1 none).
struct FacialFrame {
  float start, end, duration;
  int32_t next;
};
// A ".dma" file: chunk 0x1E holding the animation body of the targets' frames.
std::vector<uint8_t> DmaBytes(const std::vector<std::vector<FacialFrame>>& targets);
// The facial animations by file name ("Blink.dma", ...), for the base-facials targets.
struct FacialFile {
  std::string name;
  std::vector<std::vector<FacialFrame>> targets;
};
std::vector<FacialFile> FacialFiles();

// Delta targets of the base facials: 0 blink (the eyes' rows close), 1 jaw (the chin
// drops), 2 smile (the mouth's corners rise).
constexpr int kFacialTargets = 3;
// The head: atomic 0 a rounded head with its delta targets, atomics 1-4 the headgear
// (cap, helmet, catcher's helmet, coach's cap). Needs the engine with the world library
// and the delta-morph plugin.
RpClumpObj* BaseFacialsClump();
// Vertex count of the head's atomic 0.
int HeadVertexCount();

}  // namespace playerset
