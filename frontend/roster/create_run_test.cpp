// A created player from boot, headless on the sample disc with its frames dumped sparsely:
// GENERAL MANAGER, Create Player, a position player, "Al" and "Bo" typed on the keyboard,
// ten R1 on Power, and Circle on the save question (he stays a free agent). Stopped by its
// frame limit, the front end parks the block and lgread shows record 840.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/shared_test_disc.h"

namespace {

namespace fs = std::filesystem;
using testdisc::Shell;

// Pixels of a region that pass a colour test.
template <typename Test>
int Pixels(const fs::path& png, int x0, int y0, int x1, int y1, Test test) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, png.c_str())) return -1;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> px(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) return -1;
  int n = 0;
  for (int y = y0; y < y1 && y < int(image.height); ++y)
    for (int x = x0; x < x1 && x < int(image.width); ++x) {
      const uint8_t* p = &px[(size_t(y) * image.width + x) * 3];
      n += test(p[0], p[1], p[2]) ? 1 : 0;
    }
  return n;
}

// The keyboard frame's gold top rim, a line across the screen's lower half.
int KeyboardRim(const fs::path& png) {
  return Pixels(png, 160, 292, 520, 300, [](int r, int g, int b) { return r > 190 && g > 140 && g < 215 && b < 90; });
}
// The batting page's slider bars, red on the right of the screen.
int SliderRed(const fs::path& png) {
  return Pixels(png, 430, 120, 600, 360, [](int r, int g, int b) { return r > 120 && g < 70 && b < 90; });
}

TEST(CreateRun, APlayerTypedRatedAndSavedFromBoot) {
  std::string error;
  const std::string disc = testdisc::Shared(fs::path(KORVO_BUILD_DIR) / "bin", "sample", &error);
  ASSERT_FALSE(disc.empty()) << error;
  const fs::path dir = fs::temp_directory_path() / ("create_run_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "state");
  const std::string bin = std::string(KORVO_BUILD_DIR) + "/bin";

  // Each press held two frames; the pages take input once their widgets are in.
  std::vector<std::pair<int, const char*>> p = {{700, "down"}, {740, "down"}, {780, "cross"},  // GENERAL MANAGER
                                                {960, "down"}, {1000, "cross"},                // Create Player
                                                {1150, "cross"},                               // a position player
                                                {1260, "cross"},                               // the keyboard
                                                {1330, "cross"}};                              // A
  for (int i = 0; i < 11; ++i) p.push_back({1340 + 8 * i, "right"});
  for (const auto& k : std::vector<std::pair<int, const char*>>{
           {1440, "cross"}, {1460, "circle"}, {1480, "right"}, {1490, "cross"}, {1500, "down"}, {1510, "cross"},
           {1530, "circle"}, {1660, "cross"}, {1800, "right"}})
    p.push_back(k);
  for (int i = 0; i < 9; ++i) p.push_back({1810 + 10 * i, "down"});  // the splits, then Power
  for (int i = 0; i < 10; ++i) p.push_back({1910 + 10 * i, "r1"});
  p.push_back({2040, "cross"});
  p.push_back({2160, "circle"});
  std::string script = "0 plug 0 digital\n";
  for (const auto& [at, button] : p)
    script += std::to_string(at) + " buttons 0 " + button + "\n" + std::to_string(at + 2) + " buttons 0 none\n";
  std::ofstream(dir / "create.pads") << script;

  const std::string env = "KORVO_DISC='" + disc + "' KORVO_STATE='" + (dir / "state").string() +
                          "' KORVO_FRAMES=2300 KORVO_SEED=3 KORVO_PADS='" + (dir / "create.pads").string() +
                          "' KORVO_FRAMEDUMP='" + (dir / "frames").string() + "' KORVO_FRAMEDUMP_EVERY=100 ";
  int status = -1;
  const std::string out = Shell("cd '" + bin + "' && " + env + "./KZQP_431 2>&1", &status);
  ASSERT_EQ(status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  // The keyboard over the general page, then the batting page's sliders, neither on the
  // general page alone.
  const fs::path frames = dir / "frames";
  EXPECT_GT(KeyboardRim(frames / "frame_001400.png"), 300) << "no keyboard";
  EXPECT_EQ(KeyboardRim(frames / "frame_001600.png"), 0);
  EXPECT_GT(SliderRed(frames / "frame_002000.png"), 1000) << "no batting page";
  EXPECT_LT(SliderRed(frames / "frame_001600.png"), 100);

  const std::string player = Shell("KORVO_STATE='" + (dir / "state").string() + "' '" + bin + "/lgread' 840 2>&1", &status);
  EXPECT_EQ(status, 0) << player;
  EXPECT_NE(player.find("Al Bo (player 840)"), std::string::npos) << player;
  // A first baseman with a recomputed overall, no recorded name, Power 40 + 10, on no club.
  EXPECT_NE(player.find("record    position 2  overall "), std::string::npos) << player;
  EXPECT_EQ(player.find("overall 0 "), std::string::npos) << player;
  EXPECT_NE(player.find("speech -3  power 50  club A -1  club B -1"), std::string::npos) << player;
  fs::remove_all(dir);
}

}  // namespace
