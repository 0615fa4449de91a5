#include "tools/player_set.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The ink of a written name plate: its paletted pixels (0 ground, 1 letters), read back from
// the picture file the uniform writer left.
std::vector<uint8_t> PlateInk(const std::string& folder, int plate) {
  std::ifstream in(folder + "/teamname" + std::to_string(plate) + ".tga", std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.size() < 18) return {};
  const size_t palette = size_t(bytes[5] | bytes[6] << 8) * 4;
  if (bytes.size() < 18 + palette) return {};
  return {bytes.begin() + std::ptrdiff_t(18 + palette), bytes.end()};
}

// The home-run contest is played between the two all-star teams: their scoreboard rows must
// not read the same name, as two clubs' rows do not.
TEST(UniformPictures, EveryClubsNamePlatesReadItsOwnName) {
  const std::string root =
      (std::filesystem::temp_directory_path() / ("korvo_plates_" + std::to_string(::getpid()))).string();
  const int pairs[][2] = {{30, 31}, {0, 1}};
  for (const auto& pair : pairs) {
    std::vector<uint8_t> ink[2];
    for (int k = 0; k < 2; ++k) {
      const std::string folder = root + "/" + std::to_string(pair[k]);
      std::filesystem::create_directories(folder);
      std::string error;
      ASSERT_TRUE(playerset::UniformPicturesWrite(folder, pair[k], true, &error)) << error;
      for (int plate = 0; plate < 3; ++plate) {
        const std::vector<uint8_t> part = PlateInk(folder, plate);
        ASSERT_EQ(part.size(), 32u * 32u) << pair[k] << " plate " << plate;
        ink[k].insert(ink[k].end(), part.begin(), part.end());
      }
      EXPECT_NE(std::count(ink[k].begin(), ink[k].end(), uint8_t{1}), 0) << pair[k] << " has no letters";
    }
    EXPECT_NE(ink[0], ink[1]) << pair[0] << " and " << pair[1] << " read the same";
  }
  std::filesystem::remove_all(root);
}

}  // namespace
