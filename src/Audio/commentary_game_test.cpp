// A short heard game on a sample disc whose tuning file mutes everything but the
// play-by-play: every commentary stream in the cue list carries speech from its start to
// its end, the mix is silent between them, and the welcome comes before the first pitch.
// The commentary's history, parked at the end, is found by the next program. A runner who
// leads off first while the pitcher is set is called.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "src/Audio/audio_tuning.h"
#include "src/Audio/heard_game.h"
#include "src/Audio/sound_man.h"

namespace {

namespace fs = std::filesystem;
using heard_game::Db;
using heard_game::Shell;

TEST(CommentaryGame, SpeechIsHeardWhereTheCueListPutsIt) {
  const fs::path dir = fs::temp_directory_path() / ("commentary_game_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "state");
  // All levels 0 but the global one, dialog and the play-by-play's submix.
  const std::string bin = std::string(KORVO_BUILD_DIR) + "/bin";
  int status = -1;
  const std::string disc = (dir / "disc.iso").string();
  ASSERT_EQ(heard_game::MakeDisc(disc, {MIX_GLOBAL, MIX_DIALOG, SUBMIX_DIALOG_PLAY_BY_PLAY_US}), "");
  const std::string wav = (dir / "state" / "game.wav").string();
  // The front end that the game hands over to stops at its first frame (its run is the second).
  const std::string stop = (dir / "stop.pads").string();
  { std::ofstream(stop) << "run 2\n0 stop\n"; }
  const std::string env = "KORVO_DISC='" + disc + "' KORVO_STATE='" + (dir / "state").string() +
                          "' KORVO_FRAMES=0 KORVO_REALTIME=0 KORVO_SEED=8 KORVO_PADS='" + stop + "' ";
  std::string out = Shell("cd '" + bin + "' && " + env + "./mkleague --park --innings 1 >/dev/null && " + env + "KORVO_AUDIO='" +
                  wav + "' ./MAINPLAY 2>&1",
              &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("Leaving for"), std::string::npos) << out;
  // A fresh state folder has no history; the next game parked on it (the park hands on what
  // the last program handed over) finds the one this game parked.
  EXPECT_NE(out.find("PXP DIZU Restore version mismatch - skipping restore.\n"), std::string::npos) << out;
  const std::string next = "KORVO_DISC='" + disc + "' KORVO_STATE='" + (dir / "state").string() + "' ";
  const std::string again = Shell("cd '" + bin + "' && " + next + "./mkleague --park --innings 1 >/dev/null && " + next +
                                      "KORVO_FRAMES=200 KORVO_SEED=8 ./MAINPLAY 2>&1",
                                  &status);
  EXPECT_NE(again.find("PXP DIZU Restore OK!\n"), std::string::npos) << again;

  const std::vector<int16_t> mono = heard_game::Mono(wav);
  ASSERT_FALSE(mono.empty());
  // The commentary's streams: started in group 2 (dialog), ended or stopped later.
  std::ifstream c(wav + ".cue");
  std::string line;
  std::map<std::string, int64_t> open;
  std::vector<std::pair<int64_t, int64_t>> speech;
  int64_t firstPitch = -1, gameOver = -1;
  while (std::getline(c, line)) {
    // The firework bank comes at the game's end, when the screen fades take the mix down.
    if (gameOver < 0 && line.find("load bank") != std::string::npos && line.find("Firework") != std::string::npos)
      gameOver = std::stoll(line);
    std::istringstream l(line);
    int64_t at;
    std::string what, handle, a, b;
    int group = -1;
    l >> at >> what >> handle >> a >> b >> group;
    // The crowd's yells and chants stream in group 4 (muted here).
    if (what == "start" && a == "stream" && group == 2) open[handle] = at;
    if (what == "start" && a == "gamefx" && (b == "24" || b == "25" || b == "26") && firstPitch < 0) firstPitch = at;
    if ((what == "end" || what == "stop") && open.count(handle)) {
      speech.push_back({open[handle], at});
      open.erase(handle);
    }
  }
  ASSERT_GT(speech.size(), 10u) << "the commentary said too little";
  ASSERT_GT(firstPitch, 0);
  EXPECT_LT(speech.front().first, firstPitch) << "the welcome comes before the first pitch";
  std::sort(speech.begin(), speech.end());
  for (const auto& [from, to] : speech) {
    if (gameOver >= 0 && to > gameOver) break;
    EXPECT_GT(Db(mono, from, to), -40.0) << "stream " << from << " to " << to;
    EXPECT_GT(Db(mono, from, from + 14400), -45.0) << "no speech in the first 0.3 s of the stream at " << from;
    EXPECT_GT(Db(mono, to - 14400, to), -60.0) << "the stream at " << from << " fell silent before its end";
  }
  // Between the streams (a vertical blank of margin at either end) the mix is silent.
  int64_t at = 0;
  int64_t loudest = 0;
  for (const auto& [from, to] : speech) {
    for (int64_t i = at; i < from - 800; ++i) loudest = std::max<int64_t>(loudest, std::abs(int(mono[size_t(i)])));
    at = std::max(at, to + 800);
  }
  EXPECT_LE(loudest, 8) << "sound outside the commentary's streams";
  fs::remove_all(dir);
}

// The first inning of seed 15's game: the runner-lead watch sees a runner who led off first
// (the lead step of the sample set carries him past 13.8 ft while the pitcher is set) and asks
// for the lead call (speech request 99: the lead mask with first base's bit, the runners on,
// the runner), and the commentary says it. A ball that bounces on in the outfield is called
// too (speech request 35, or 36 on a first bounce), and said. Read from the run's debug log.
TEST(CommentaryGame, ARunnerLeadingOffFirstAndABallBouncingOnAreCalled) {
  const fs::path dir = fs::temp_directory_path() / ("commentary_lead_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "state");
  std::string error;
  const std::string bin = std::string(KORVO_BUILD_DIR) + "/bin";
  const std::string disc = testdisc::Shared(bin, "sample", &error);
  ASSERT_FALSE(disc.empty()) << error;
  const std::string log = (dir / "game.log").string();
  const std::string env = "KORVO_DISC='" + disc + "' KORVO_STATE='" + (dir / "state").string() +
                          "' KORVO_FRAMES=5000 KORVO_REALTIME=0 KORVO_SEED=15 ";
  int status = -1;
  const std::string out = Shell("cd '" + bin + "' && " + env + "./mkleague --park --innings 1 >/dev/null && " + env +
                                    "KORVO_LOG='" + log + "' ./MAINPLAY 2>&1",
                                &status);
  ASSERT_EQ(status, 0) << out;
  std::ifstream in(log);
  std::string line;
  int calls = 0, saidAfterCall = 0, bounceCalls = 0, bounceSaid = 0;
  while (std::getline(in, line)) {
    for (const char* e : {"35", "36"}) {
      if (line.find(std::string(": request ") + e + " {") != std::string::npos) ++bounceCalls;
      if (bounceCalls > 0 && line.find(std::string(": says ") + e + " ") != std::string::npos) ++bounceSaid;
    }
    int mask = -1, runners = -1, runner = -2;
    const size_t at = line.find(": request 99 {");
    if (at != std::string::npos &&
        std::sscanf(line.c_str() + at, ": request 99 {%d, %d, %d}", &mask, &runners, &runner) == 3) {
      EXPECT_NE(mask & 1, 0) << line;  // the lead at first
      EXPECT_GE(runners, 1) << line;
      EXPECT_GE(runner, 0) << line;    // the runner's speech id
      ++calls;
    }
    if (calls > 0 && line.find(": says 99 ") != std::string::npos) ++saidAfterCall;
  }
  EXPECT_GE(calls, 1) << "no lead call asked for";
  EXPECT_GE(saidAfterCall, 1) << "the lead call was never said";
  EXPECT_GE(bounceCalls, 1) << "no bounce call asked for";
  EXPECT_GE(bounceSaid, 1) << "the bounce call was never said";
  fs::remove_all(dir);
}

}  // namespace
