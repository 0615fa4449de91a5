// MAINPLAY plays the sample disc's parked game in a window on a private X server: stopped
// while it plays, its window shows one of the frames it dumped around the stop, pixel for
// pixel; let go, it runs on to its frame limit and ends cleanly. Played again and its window
// closed, it ends and leaves the block parked before it whole.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tools/shared_test_disc.h"

// Last: the X headers' macros clash with names above.
#include "platform/window/xvfb.h"

namespace {

std::vector<uint8_t> PngRgb(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<uint8_t> rgb;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return rgb;
  image.format = PNG_FORMAT_RGB;
  rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) rgb.clear();
  return rgb;
}

TEST(MainplayWindow, TheWindowShowsTheDumpedFrames) {
  const std::string bin = std::string(KORVO_BUILD_DIR) + "/bin";
  ASSERT_TRUE(std::filesystem::exists(bin + "/MAINPLAY"));
  xvfb::Server server;
  ASSERT_TRUE(server.Start()) << "Xvfb could not be started";
  const std::string dir = "/tmp/korvo_mainplay_window_" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  const std::string state = dir + "/state", frames = dir + "/frames";
  std::filesystem::create_directories(state);
  std::string made;
  const std::string disc = testdisc::Shared(bin, "sample", &made);
  ASSERT_FALSE(disc.empty()) << made;
  const std::string prepare =
      "KORVO_DISC='" + disc + "' KORVO_STATE='" + state + "' '" + bin + "/mkleague' --park >/dev/null";
  ASSERT_EQ(std::system(prepare.c_str()), 0) << prepare;

  const std::string run = "cd '" + dir + "' && exec env KORVO_DISC='" + disc + "' KORVO_STATE='" + state +
                          "' KORVO_FRAMES=60 KORVO_SEED=7 KORVO_WINDOW=1 KORVO_FRAMEDUMP='" + frames +
                          "' SDL_AUDIODRIVER=dummy '" + bin + "/MAINPLAY' >'" + dir + "/out.txt' 2>&1";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl("/bin/sh", "sh", "-c", run.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_GT(pid, 0);
  auto frameName = [&](int n) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%06d.png", n);
    return frames + name;
  };
  // The stadium's intro movie comes first (12 s in real time, 721 frames presented), then
  // the game's 60 frames: frame 760 is one of the game's.
  constexpr int kGameFrame = 760;
  bool reached = false;
  for (int tries = 0; tries < 4000 && !reached; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    reached = std::filesystem::exists(frameName(kGameFrame));
  }
  ::kill(pid, SIGSTOP);
  EXPECT_TRUE(reached) << "frame " << kGameFrame << " was dumped";
  int last = kGameFrame;
  while (std::filesystem::exists(frameName(last + 1))) ++last;
  const unsigned long window = xvfb::FindWindow("Korvo 2 - MAINPLAY");
  EXPECT_NE(window, 0u) << "the window is up";
  int width = 0, height = 0, shown = 0;
  // A loaded X server can show the picture late: let it settle, then take the picture.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::vector<uint8_t> shot = xvfb::Screenshot(window, &width, &height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 448);
  // Not a flat picture: the game's frame is the fog colour with the display blend's last
  // line, mixed with the black below it, darker.
  if (shot.size() == 640u * 448 * 3) {
    EXPECT_NE(shot[0], shot[447 * 640 * 3]);
  }

  // Stopped between a present and its dump, the window shows a frame whose file was not yet
  // written: let the game run to its frame limit, then look for the picture among the frames
  // around the stop.
  ::kill(pid, SIGCONT);
  int status = 0;
  ::waitpid(pid, &status, 0);
  for (int n = last + 2; n >= last - 30 && n >= 1 && shown == 0; --n)
    if (PngRgb(frameName(n)) == shot) shown = n;
  EXPECT_NE(shown, 0) << "the window shows one of frames " << last - 30 << "-" << last + 2;
  std::ifstream out(dir + "/out.txt");
  const std::string text(std::istreambuf_iterator<char>(out), {});
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
  EXPECT_NE(text.find("Frame limit reached: 60 frames"), std::string::npos) << text;

  // Played again and its window closed in the middle: the program ends, and the block parked
  // before it is read back whole, its game not played.
  const std::string again = "exec env KORVO_DISC='" + disc + "' KORVO_STATE='" + state +
                            "' KORVO_FRAMES=0 KORVO_WINDOW=1 SDL_AUDIODRIVER=dummy '" + bin + "/MAINPLAY' >'" + dir +
                            "/again.txt' 2>&1";
  const pid_t player = ::fork();
  if (player == 0) {
    ::execl("/bin/sh", "sh", "-c", again.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_GT(player, 0);
  // A sanitized start-up on a busy machine can take minutes before the window opens. The
  // window first seen may not be the one that stays: the renderer can make the window anew
  // for its own kind of surface, and a close sent to the first one reaches nobody. So the
  // close goes to whichever window bears the name now, again every second, until the game
  // ends; without any window to close it would play to its end in real time.
  int closed = 0;
  bool ended = false, sawWindow = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  auto lastClose = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (::waitpid(player, &closed, WNOHANG) == player) {
      ended = true;
      break;
    }
    if (std::chrono::steady_clock::now() - lastClose < std::chrono::seconds(1)) continue;
    const unsigned long shown2 = xvfb::FindWindow("Korvo 2 - MAINPLAY");
    if (shown2 == 0) continue;
    // The first close comes a second after the window is seen, as a person's would.
    if (!sawWindow) {
      sawWindow = true;
      lastClose = std::chrono::steady_clock::now();
      continue;
    }
    xvfb::CloseWindow(shown2);
    lastClose = std::chrono::steady_clock::now();
  }
  EXPECT_TRUE(sawWindow) << "the window came up";
  if (!ended) {
    ::kill(player, SIGKILL);
    ::waitpid(player, &closed, 0);
  }
  std::ifstream againOut(dir + "/again.txt");
  const std::string againText(std::istreambuf_iterator<char>(againOut), {});
  EXPECT_TRUE(WIFEXITED(closed) && WEXITSTATUS(closed) == 0) << againText;
  EXPECT_NE(againText.find("The window was closed: the program ends."), std::string::npos) << againText;
  const std::string check = "KORVO_STATE='" + state + "' '" + bin + "/lgread' --check >'" + dir + "/check.txt' 2>&1";
  EXPECT_EQ(std::system(check.c_str()), 0);
  std::ifstream checkOut(dir + "/check.txt");
  const std::string checkText(std::istreambuf_iterator<char>(checkOut), {});
  EXPECT_NE(checkText.find("books: the parked game has not been played yet"), std::string::npos) << checkText;
  std::filesystem::remove_all(dir);
}

}  // namespace
