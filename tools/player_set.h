// Our own character data for the sample disc: the clubs' uniform pictures (the 21 uniform
// names in the club's colours, with digit and letter strips, and the two stain pictures),
// the base-facials head with its delta targets, and the facial animations (".dma").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/model_set.h"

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

// Writes the pictures of one club's home or away uniform (or its alternate home or away
// uniform) as "<folder>/<name>.tga".
bool UniformPicturesWrite(const std::string& folder, int club, bool home, std::string* error, bool alternate = false);
// One club's uniform dictionary ("TexDict.tex" of its home or away uniform, plain or
// alternate), its pictures written into `scratch` first; the writer's engine runs.
bool UniformDictionary(const std::string& scratch, int club, bool home, bool alternate, std::vector<uint8_t>* out,
                       std::string* error);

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
// The head of level 0 with its delta targets on atomic 0. Needs the engine with the world library
// and the delta-morph plugin.
RpClumpObj* BaseFacialsClump();
// A ball of rings x segments quads centred at `c` with radii `r`, from latitude `top` down
// to `bottom` (radians, pi/2 the crown); texture u runs once round from the front (+z).
models::Mesh Dome(Vector3 c, Vector3 r, float top, float bottom, int rings, int segments);
// The head's atomic of level 0-2: 0 the head, 1 and 2 the right and left ear flaps, 3 the
// batting helmet, 4 the cap; and the head clump of those five atomics (textures "face",
// "helmet" and "cap").
models::Mesh HeadPart(int level, int atomic);
RpClumpObj* HeadClump(int level);
// Vertex count of the head's atomic 0.
int HeadVertexCount();

}  // namespace playerset
