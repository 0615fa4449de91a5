// Our own ball parks: the files of a stadium folder "data/stadiums/{d,n}/CODE/" (texture
// dictionary, shell world with collision data and scoreboard, the 13 ground and sky layers,
// crowd stands, big screen, water, pictures and the surface map), the shared effects of
// "data/stadiums/common/", the crowd skins and the bases. Every park has the sample
// stadium's walls and stands (tools/sample_stadium.h) so that the ball meets what is seen;
// the parks differ where the game tells them apart: light towers sized by the stadium's
// glow and flare counts, the single-crowd parks, ANA's water, KC's waterfall.
// The engine must run with the world library, collision and user-data plugins installed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace park {

// The field's outline, as the layers paint it and the surface map records it.
bool IsDirt(float x, float z);
// The 8,192-byte surface map "PhysMtl.bin" of the outline.
std::vector<uint8_t> SurfaceMap();

// One corner of the crowd stands' surface, where it lies on the shell and where it reads
// the crowd texture (u round the park, v down the rows).
struct CrowdCorner {
  float x, y, z, u, v;
};
// One triangle of the stands and the way it faces (a unit vector).
struct CrowdFace {
  std::array<CrowdCorner, 3> corners;
  float facing[3];
};
// The stands' rows of seats over the shell's sloping stands, each row a riser that faces
// the field and a level tread, with their crowd-texture coordinates (v 0 to 1 down a riser):
// the foul side's (surface 12), the outfield's home-run stands (surface 11) or both.
std::vector<CrowdFace> CrowdStands(bool foulSide, bool outfield);

// Stadiums whose stands are one crowd model ("Crowd.dff") rather than two.
bool SingleCrowd(int stadium);

// One file of a stadium folder: its name within the folder ("shell.bsp",
// "shell.tex/00.tga") and bytes.
struct File {
  std::string name;
  std::vector<uint8_t> bytes;
};

// Files made once and shared by every folder (dictionary, layers except the sky, crowd
// models, big screen, pictures); null results make the generator fail.
class Generator {
 public:
  // `scratch` is an empty folder for the dictionary's pictures.
  explicit Generator(const std::string& scratch);
  // False with a reason when a shared piece could not be made.
  bool Ready(std::string* error) const;
  // The folder's files for a stadium index 0-35, day or night.
  std::vector<File> Folder(int stadium, bool night, std::string* error);
  // "data/stadiums/common/" files, "data/stadiums/crowd/" skins and "data/objects/bases.dff",
  // named from the data folder ("stadiums/common/LightBloom.tga").
  std::vector<File> SharedFiles(std::string* error);

 private:
  std::vector<File> shared_;
  std::vector<uint8_t> skyDay_, skyNight_;
  std::string error_;
};

}  // namespace park
