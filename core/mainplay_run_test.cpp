// Runs the built MAINPLAY on a small disc made here, twice, and checks the start-up
// report, the clean stop after KORVO_FRAMES frames and that both runs say the same.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "core/test_disc.h"
#include "tools/anim_writer.h"
#include "tools/wad_writer.h"

namespace {

struct RunResult {
  int status = -1;
  std::string out;
};

RunResult RunMainplay(const std::string& exe, const std::string& dir, const std::string& disc, int frames,
                      const std::string& frameDump = "") {
  std::string state = dir + "/state";
  std::filesystem::remove_all(state);
  std::filesystem::create_directories(state);
  std::string dump = frameDump.empty() ? "" : " KORVO_FRAMEDUMP='" + frameDump + "'";
  std::string cmd = "cd '" + dir + "' && KORVO_DISC='" + disc + "' KORVO_STATE='" + state +
                    "' KORVO_FRAMES=" + std::to_string(frames) + " KORVO_SEED=7" + dump + " '" + exe + "' 2>/dev/null";
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// The report without its time figures.
std::string WithoutTimes(const std::string& s) {
  std::string t = std::regex_replace(s, std::regex("Time: [-0-9.e+]+"), "Time: T");
  return std::regex_replace(t, std::regex("Total Time Usage: [-0-9.e+]+"), "Total Time Usage: T");
}

TEST(MainplayRun, StartsUpInOrderAndStopsCleanly) {
  // The program of the same build as this test.
  std::string exe = (std::filesystem::path(KORVO_BUILD_DIR) / "bin" / "MAINPLAY").string();
  ASSERT_TRUE(std::filesystem::exists(exe)) << exe;

  std::string dir = testdisc::TempDir("mainplay_run");
  std::vector<uint8_t> wadImage;
  std::string error;
  // Start-up loads the animation databases and base-path lines of the sample set.
  std::vector<wad::Entry> entries = {{"data/readme.txt", {'o', 'k'}}};
  for (const animset::File& f : animset::SampleSet()) entries.push_back({f.path, f.bytes});
  ASSERT_TRUE(wad::Build(entries, &wadImage, &error)) << error;
  std::vector<testdisc::DiscEntry> files = {
      {"ZOR2002.WAD", wadImage},         {"MODULES/IOPRP253.IMG", {}}, {"MODULES/SIO2MAN.IRX", {}},
      {"MODULES/MTAPMAN.IRX", {}},       {"MODULES/PADMAN.IRX", {}},
  };
  std::string disc = dir + "/disc.iso";
  ASSERT_TRUE(testdisc::WriteDisc(disc, files, &error)) << error;

  RunResult a = RunMainplay(exe, dir, disc, 30, dir + "/frames_a");
  RunResult b = RunMainplay(exe, dir, disc, 30, dir + "/frames_b");
  EXPECT_EQ(a.status, 0) << a.out;
  EXPECT_EQ(b.status, 0) << b.out;

  // The root scope and its children, in start-up order.
  const char* order[] = {
      "Memory Usage Report", "The Game  total usage", "  InitSystem  total usage", "  EventMan::Init  total usage",
      "  OSDGraphics::Enter()  total usage", "  Fireworks::Init  total usage", "  Audio::Init  total usage",
      "  Audio::Load  total usage", "  InitWorld  total usage", "    World   total usage",
      "  Init Position Info  total usage", "  InitCameras  total usage", "  InitTeams  total usage",
      "    Kinematics::StaticInit  total usage", "    Kinematics::LoadAnimBin (data/models/ZorCore.xbn)  total usage",
      "    SetTeamOffense/Defense  total usage", "    MotionManager::Init  total usage",
      "  InitEquipment  total usage", "  Game Flow Init  total usage", "  PlayBall Init  total usage",
      "  Director Init  total usage", "Total Time Usage:", "Frame limit reached: 30 frames",
  };
  size_t at = 0;
  for (const char* line : order) {
    size_t found = a.out.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << a.out;
    at = found + 1;
  }
  EXPECT_EQ(WithoutTimes(a.out), WithoutTimes(b.out));

  // Every presented frame was dumped as a 640 x 448 picture, the same bytes in both runs.
  auto slurp = [](const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  int frames = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir + "/frames_a")) {
    ++frames;
    const std::string png = slurp(e.path());
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x02\x80\0\0\x01\xC0", 8)) << "640 x 448";
    EXPECT_EQ(png, slurp(dir + "/frames_b/" + e.path().filename().string())) << e.path();
  }
  EXPECT_GE(frames, 25) << "one picture per presented frame";
}

}  // namespace
