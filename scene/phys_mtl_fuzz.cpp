// Fuzz target over a ball park's surface map "PhysMtl.bin": the input after its first byte is
// the file, put on a disc under a park's folder and read as a park's load reads it (taken
// only at its exact 8,192 bytes); the surface under the players' feet is then asked for on
// a grid over the field and past its edges, the first byte choosing the grid's step. With
// KORVO_FUZZ_SEEDS=<folder> it writes the sample parks' map, made by mkstadiums's own
// writer, and a cut copy of it, and ends.
#include <cstdint>
#include <string>
#include <vector>

#include "core/fuzz_disc.h"
#include "platform/fuzz_seeds.h"
#include "scene/world.h"
#include "tools/stadium_park.h"

namespace {

void WriteSeeds(const std::string& folder) {
  const std::vector<uint8_t> map = park::SurfaceMap();
  fuzzdisc::SeedWrite(folder, "physmtl", 3, map);
  fuzzdisc::SeedWrite(folder, "cut", 7, std::vector<uint8_t>(map.begin(), map.begin() + long(map.size() / 2)));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzseeds::WriteIfAsked(WriteSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  if (!fuzzdisc::Use({{"DATA/STADIUMS/D/FUZ/PHYSMTL.BIN", std::vector<uint8_t>(data + 1, data + size)}})) return 0;
  const bool loaded = World::SurfaceMapLoad("data/stadiums/d/FUZ/PhysMtl.bin");
  if (loaded && size - 1 != 8192) __builtin_trap();  // a map of another size is refused
  const float step = 1.0f + float(data[0] % 16);
  int grass = 0;
  for (float x = -300.0f; x <= 300.0f; x += step)
    for (float z = -400.0f; z <= 200.0f; z += step) grass += World::SurfaceAt(x, z);
  (void)grass;
  World::SurfaceMapSet(nullptr);
  return 0;
}
