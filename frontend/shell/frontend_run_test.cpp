// The front end as the console boots it, on the sample disc, headless, its frames dumped:
// the logo movie and INTRO, the top menu over the turning ball park, a controller walking
// to the game-type menu and back, then an idle minute: the attract game parks the league
// block and starts MAINPLAY, which plays into the second inning and starts KZQP_431 again
// with "warmboot": INTRO or CREDITS, then the top menu once more.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/frame_region_testkit.h"
#include "tools/logo_frame_testkit.h"
#include "tools/shared_test_disc.h"

namespace {

namespace fs = std::filesystem;

using testdisc::Shell;

using framekit::Distance;
using framekit::Region;
using framekit::Stats;

fs::path Frame(const fs::path& dir, int run, const char* program, int n) {
  char name[96];
  if (run == 1) std::snprintf(name, sizeof name, "frame_%06d.png", n);
  else std::snprintf(name, sizeof name, "run%d_%s_%06d.png", run, program, n);
  return dir / name;
}

TEST(FrontendRun, BootsPlaysAnAttractGameAndComesBack) {
  std::string error;
  const std::string disc = testdisc::Shared(fs::path(KORVO_BUILD_DIR) / "bin", "sample", &error);
  ASSERT_FALSE(disc.empty()) << error;
  const fs::path dir = fs::temp_directory_path() / ("frontend_run_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "state");
  const fs::path frames = dir / "frames";
  // Run 1 (KZQP_431, cold): the two movies end by pad frame 300; cross at 600 opens the
  // game-type menu, triangle at 800 goes back; then the top menu idles a minute. Run 2 is
  // the attract game (no controller). Run 3 (KZQP_431, warm) stops at frame 600.
  const fs::path pads = dir / "pads.txt";
  std::ofstream(pads) << "run 1\n0 plug 0 digital\n600 buttons 0 cross\n602 buttons 0 none\n"
                         "800 buttons 0 triangle\n802 buttons 0 none\nrun 3\n600 stop\n";
  const std::string bin = std::string(KORVO_BUILD_DIR) + "/bin";
  // Every 75th picture is dumped: enough for the front end's frames checked below, and the
  // attract game (a whole inning, none of its frames checked) draws only those around them.
  const std::string env = "KORVO_DISC='" + disc + "' KORVO_STATE='" + (dir / "state").string() +
                          "' KORVO_FRAMES=0 KORVO_REALTIME=0 KORVO_SEED=5 KORVO_PADS='" + pads.string() +
                          "' KORVO_FRAMEDUMP='" + frames.string() + "' KORVO_FRAMEDUMP_EVERY=75 ";
  int status = -1;
  const std::string out = Shell("cd '" + bin + "' && " + env + "./KZQP_431 2>&1", &status);
  std::ofstream(dir / "run.log") << out;
  ASSERT_EQ(status, 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
  // The way round: the launch's log lines, MAINPLAY leaving for the warm start.
  size_t at = 0;
  for (const char* line : {"Frontend::Update()", "frame bit is", "About to display loading screen.", "About to Suspend.",
                           "About to save data.", "Data loaded to VRAM.", "About to call game.",
                           "Leaving for cdrom0:\\KZQP_431.56;1", "Frontend::Update()", "Pad script: stop at frame 600"}) {
    const size_t found = out.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing after byte " << at << ": " << line;
    at = found + 1;
  }
  EXPECT_EQ(out.find("Error writing low mem data"), std::string::npos);
  // The top menu (run 1, frames 450 and 525): the ball park in the upper frame, turning.
  const Region a = Stats(Frame(frames, 1, "", 450), 0, 0, 640, 150);
  const Region b = Stats(Frame(frames, 1, "", 525), 0, 0, 640, 150);
  ASSERT_TRUE(a.read && b.read);
  EXPECT_GT(a.spread, 8.0) << "the upper frame is flat: no ball park";
  EXPECT_GT(Distance(a, b) + std::fabs(a.spread - b.spread), 0.5) << "the backdrop does not turn";
  // The warm start after the attract game (game type 6, restored from the parked block)
  // plays INTRO or CREDITS, whose pictures are the movie's 640 x 240 fields, then shows the
  // top menu over its park. (Video memory serves the front end's pictures once the block is
  // restored, so the block itself is not read back after the run.)
  const Region played = Stats(Frame(frames, 3, "KZQP_431", 75), 0, 0, 640, 150);
  const Region c = Stats(Frame(frames, 3, "KZQP_431", 525), 0, 0, 640, 150);
  ASSERT_TRUE(played.read && c.read);
  logokit::Frame movie;
  ASSERT_TRUE(logokit::FrameRead(Frame(frames, 3, "KZQP_431", 75), &movie));
  EXPECT_EQ(movie.height, 240) << "the warm start played no movie";
  EXPECT_GT(Distance(played, c), 20.0);
  EXPECT_GT(c.spread, 8.0);
  fs::remove_all(dir);
}

// A scripted front end at the season's schedule, which launches nothing by itself, whose
// controllers' script ends at once: 300 s of frames later it stops with status 1 and says
// why, once on each of its outputs, rather than running for ever.
TEST(FrontendRun, AScriptThatEndsWithoutALaunchStopsTheProgram) {
  std::string error;
  const std::string disc = testdisc::Shared(fs::path(KORVO_BUILD_DIR) / "bin", "sample", &error);
  ASSERT_FALSE(disc.empty()) << error;
  const std::string bin = std::string(KORVO_BUILD_DIR) + "/bin";
  const fs::path dir = fs::temp_directory_path() / ("frontend_script_end_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "state");
  std::ofstream(dir / "idle.pads") << "0 plug 0 digital\n";
  const std::string env = "KORVO_DISC='" + disc + "' KORVO_STATE='" + (dir / "state").string() + "' ";
  int status = -1;
  const std::string park = Shell("cd '" + bin + "' && " + env + "./mkleague --park --season 3 2>&1", &status);
  ASSERT_EQ(status, 0) << park;
  const std::string out = Shell("cd '" + bin + "' && " + env + "KORVO_PADS='" + (dir / "idle.pads").string() +
                                    "' ./KZQP_431 warmboot 2>'" + (dir / "err").string() + "'",
                                &status);
  std::ifstream in(dir / "err");
  const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(status, 1) << err;
  const std::string line = "KZQP_431 cannot go on: its controllers' script " + (dir / "idle.pads").string() +
                           " ended at frame 1 and nothing has launched a game in the 300 s since (screen 21)\n";
  EXPECT_NE(out.find("Resumed at screen 21\n"), std::string::npos) << out.substr(0, 3000);
  EXPECT_NE(out.find(line), std::string::npos) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
  EXPECT_NE(err.find(line), std::string::npos) << err;
  EXPECT_EQ(err.find(line), err.rfind(line)) << "once: " << err;
  EXPECT_EQ(out.find("Frame limit reached"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
