// The home-run contest heard through its crowd alone (a sample disc whose tuning file keeps
// only the crowd's loops and reactions): the scripted contest's one home run and its result
// each bring the crowd's big cheer, and the crowd is louder for them than just before.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "longhit/contest_pad_script.h"
#include "src/Audio/heard_game.h"
#include "src/Audio/sound_man.h"

namespace {

namespace fs = std::filesystem;
using heard_game::Db;
using heard_game::Shell;

TEST(ContestCrowdGame, TheHomeRunAndTheResultAreCheered) {
  const fs::path dir = fs::temp_directory_path() / ("contest_crowd_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "state");
  const std::string disc = (dir / "disc.iso").string();
  ASSERT_EQ(heard_game::MakeDisc(disc, {MIX_GLOBAL, MIX_CROWDS, SUBMIX_CROWD_REACTIONS, SUBMIX_CROWD_LOOPS}), "");
  const fs::path pads = dir / "pads.txt";
  {
    std::ofstream p(pads);
    contestpads::Write(p);
  }
  const std::string bin = std::string(KORVO_BUILD_DIR) + "/bin";
  const std::string wav = (dir / "state" / "contest.wav").string();
  const std::string env = "KORVO_DISC='" + disc + "' KORVO_STATE='" + (dir / "state").string() +
                          "' KORVO_FRAMES=0 KORVO_REALTIME=0 KORVO_SEED=118 KORVO_PADS='" + pads.string() + "' ";
  int status = -1;
  const std::string out = Shell("cd '" + bin + "' && " + env + "./mkleague --park --contest 2 --outs 2 >/dev/null && " +
                                    env + "KORVO_AUDIO='" + wav + "' ./LONGHIT 2>&1",
                                &status);
  ASSERT_EQ(status, 0) << out;
  ASSERT_NE(out.find("Home-run contest over: the winner is "), std::string::npos) << out;
  ASSERT_NE(out.find(" (1 home runs"), std::string::npos) << out;

  // The crowd's big cheer (reaction sound 6 of the crowd bank): the home run's, then the
  // result's when the winner is shown.
  std::ifstream cue(wav + ".cue");
  std::string line;
  std::vector<int64_t> cheers;
  while (std::getline(cue, line)) {
    std::istringstream l(line);
    int64_t at;
    std::string what, handle, bank, sound;
    l >> at >> what >> handle >> bank >> sound;
    if (what == "start" && bank == "crowd" && sound == "6") cheers.push_back(at);
  }
  ASSERT_EQ(cheers.size(), 2u) << "the home run's cheer and the result's";
  const std::vector<int16_t> mono = heard_game::Mono(wav);
  ASSERT_FALSE(mono.empty());
  constexpr int64_t kHalfSecond = 24000;
  for (int64_t at : cheers) {
    const double before = Db(mono, at - kHalfSecond, at), after = Db(mono, at, at + kHalfSecond);
    EXPECT_GT(after, before + 6.0) << "the cheer at sample " << at << ": " << before << " dB, then " << after;
    EXPECT_GT(after, -26.0) << "the cheer at sample " << at;
  }
  fs::remove_all(dir);
}

}  // namespace
