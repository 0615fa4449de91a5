// Runs the built MAINPLAY on a small disc made here, twice, and checks the start-up
// report, the clean stop after KORVO_FRAMES frames and that both runs say the same.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/test_disc.h"
#include "tools/anim_writer.h"
#include "tools/player_models.h"
#include "tools/stadium_park.h"
#include "tools/texdict_writer.h"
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

// The program of the same build as this test.
std::string MainplayExe() { return (std::filesystem::path(KORVO_BUILD_DIR) / "bin" / "MAINPLAY").string(); }

// A small disc in dir: start-up loads the animation databases and base-path lines of the
// sample set, and the overlay's font table and picture, without which the program does not
// start (any that place the glyphs somewhere: no text of this run is looked at).
std::string MakeDisc(const std::string& dir) {
  std::vector<uint8_t> wadImage;
  std::string error;
  std::vector<wad::Entry> entries = {{"data/readme.txt", {'o', 'k'}},
                                     {"Frontend/Art/fonts/fefont.bin", std::vector<uint8_t>(8208, 1)},
                                     {"Frontend/Art/fonts/FeFont.tga", texdict::TgaImage(8, 8, std::vector<uint32_t>(64, ~0u))}};
  for (const animset::File& f : animset::SampleSet()) entries.push_back({f.path, f.bytes});
  // The cold start's park (stadium 0 by day) by its world alone: the program does not play
  // in a park without one.
  EXPECT_TRUE(texdict::EngineStart(true));
  {
    std::filesystem::create_directories(dir + "/pictures");
    park::Generator generator(dir + "/pictures");
    EXPECT_TRUE(generator.Ready(&error)) << error;
    for (const park::File& f : generator.Folder(0, false, &error))
      if (f.name == "shell.bsp") entries.push_back({"data/stadiums/d/BAL/shell.bsp", f.bytes});
  }
  // The players' bodies, which every player is made from: the program does not play without.
  for (const playerset::DataFile& f : playerset::ModelFiles())
    if (f.path.rfind("data/models/body0", 0) == 0) entries.push_back({f.path, f.bytes});
  texdict::EngineStop();
  EXPECT_TRUE(wad::Build(entries, &wadImage, &error)) << error;
  std::vector<testdisc::DiscEntry> files = {
      {"ZOR2002.WAD", wadImage},         {"MODULES/IOPRP253.IMG", {}}, {"MODULES/SIO2MAN.IRX", {}},
      {"MODULES/MTAPMAN.IRX", {}},       {"MODULES/PADMAN.IRX", {}},
  };
  std::string disc = dir + "/disc.iso";
  EXPECT_TRUE(testdisc::WriteDisc(disc, files, &error)) << error;
  return disc;
}

// The start-up report counts what start-up took of the heap: its total is the code and
// static data plus the root scope, which the heap still holds when the frame loop starts;
// no scope is negative or smaller than its steps; the animation database's scope holds at
// least the database.
void ExpectReportAddsUp(const std::string& out) {
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, std::regex("Total Memory Usage: (\\d+)  bytes out of 33554432 KV2 memory \\((\\d+) bytes")))
      << out;
  const long total = std::stol(m[1]), code = std::stol(m[2]);
  std::vector<long> scopes;  // by depth: the bytes of the scope open at that depth
  std::vector<long> sums;    // by depth: its children's bytes so far
  long root = -1;
  const std::regex scope("^((?:  )*)(.+)  total usage : (-?\\d+)  bytes\t");
  std::istringstream lines(out.substr(out.find("Memory Usage Report")));
  for (std::string line; std::getline(lines, line) && line.rfind("Total Time Usage", 0) != 0;) {
    if (!std::regex_search(line, m, scope)) continue;
    const size_t depth = m[1].length() / 2;
    const long bytes = std::stol(m[3]);
    EXPECT_GE(bytes, 0) << line;
    while (scopes.size() > depth) {
      EXPECT_LE(sums.back(), scopes.back()) << "children of a scope took more than it did\n" << out;
      scopes.pop_back();
      sums.pop_back();
    }
    if (depth == 0) root = bytes;
    if (!sums.empty()) sums.back() += bytes;
    scopes.push_back(bytes);
    sums.push_back(0);
    if (m[2] == "Kinematics::LoadAnimBin (data/models/ZorCore.xbn)") {
      EXPECT_GE(bytes, long(animset::DatabaseBytes(animset::CoreClips(), true).size())) << line;
    }
  }
  for (; !scopes.empty(); scopes.pop_back(), sums.pop_back()) {
    EXPECT_LE(sums.back(), scopes.back()) << "children of a scope took more than it did\n" << out;
  }
  EXPECT_GT(root, 0);
  EXPECT_EQ(total, code + root);
  const size_t report = out.find("Total Time Usage");
  const size_t loop = out.find("Heap Used : ", report);
  ASSERT_NE(loop, std::string::npos) << out;
  EXPECT_GE(std::stol(out.substr(loop + 12)), root) << "the frame loop's heap report";
}

TEST(MainplayRun, StartsUpInOrderAndStopsCleanly) {
  std::string exe = MainplayExe();
  ASSERT_TRUE(std::filesystem::exists(exe)) << exe;
  std::string dir = testdisc::TempDir("mainplay_run");
  std::string disc = MakeDisc(dir);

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
  ExpectReportAddsUp(a.out);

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

// A run stopped by a signal (Ctrl-C, a killed job) keeps every line it printed in its log,
// also when its output goes to a file.
TEST(MainplayRun, ARunStoppedByASignalLeavesItsLog) {
  std::string exe = MainplayExe();
  ASSERT_TRUE(std::filesystem::exists(exe)) << exe;
  std::string dir = testdisc::TempDir("mainplay_signal");
  std::string disc = MakeDisc(dir);
  std::string state = dir + "/state", frames = dir + "/frames", log = dir + "/log.txt";
  std::filesystem::create_directories(state);

  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("KORVO_DISC", disc.c_str(), 1);
    setenv("KORVO_STATE", state.c_str(), 1);
    setenv("KORVO_FRAMEDUMP", frames.c_str(), 1);
    setenv("KORVO_FRAMES", "1000000", 1);
    setenv("KORVO_SEED", "7", 1);
    if (chdir(dir.c_str()) != 0 || !std::freopen(log.c_str(), "w", stdout) || !std::freopen("/dev/null", "w", stderr))
      _exit(2);
    execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
    _exit(3);
  }
  // The loading picture and ring present frames while the program starts; start-up has
  // printed its report once the report's last line is in the log and frames are dumped.
  bool playing = false;
  for (int i = 0; i < 1200 && !playing; ++i) {
    std::error_code ec;
    std::ifstream sofar(log);
    const std::string text((std::istreambuf_iterator<char>(sofar)), {});
    playing = std::filesystem::exists(frames, ec) && !std::filesystem::is_empty(frames, ec) &&
              text.find("Total Time Usage:") != std::string::npos;
    if (!playing) usleep(100 * 1000);
    int st = 0;
    ASSERT_EQ(waitpid(pid, &st, WNOHANG), 0) << "MAINPLAY ended before it played";
  }
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(playing) << "no frame within two minutes";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;

  std::ifstream f(log);
  std::string out((std::istreambuf_iterator<char>(f)), {});
  for (const char* line : {"Memory Usage Report", "  Director Init  total usage", "Total Time Usage:"})
    EXPECT_NE(out.find(line), std::string::npos) << "lost from the log: " << line << "\n" << out;
  // Whole lines only: output held back in blocks would end the log in the middle of one.
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), '\n') << out.substr(out.size() > 200 ? out.size() - 200 : 0);
}

}  // namespace
