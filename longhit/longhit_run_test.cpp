// Parks a home-run contest of two entrants with two outs a turn (mkleague), plays it in the
// built LONGHIT with controller 1 restarting it from the pause menu, swinging at the
// pitches, pausing and choosing Quit on the end menu, and checks that it plays to a winner,
// shows the standings board, the distance meter and the winner screen in its dumped
// frames, leaves for KZQP_431 with "warmboot" and parks the league block it was given.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "core/league_data.h"
#include "longhit/contest_pad_script.h"
#include "platform/hand_over.h"
#include "platform/vram.h"
#include "tools/frame_region_testkit.h"
#include "tools/shared_test_disc.h"
#include "tools/test_work_dir.h"

namespace {

namespace fs = std::filesystem;
using testdisc::Shell;

testdisc::WorkDir* const g_workDir = testdisc::WorkDirAdd("longhit_run_test");
const fs::path& WorkDir() { return g_workDir->Path(); }

// The parked league data block of a state folder, read back as the next program would.
std::vector<uint8_t> Parked(const fs::path& state) {
  plat::VramRelease();
  ::setenv("KORVO_STATE", state.c_str(), 1);
  LowMemBlockDesc desc;
  InitLowMemBlock(&desc, 0, static_cast<int>(kLowMemSize), -1);
  std::vector<uint8_t> block;
  if (LoadLowMemBlock(&desc)) block.assign(LowMem(), LowMem() + kLowMemSize);
  plat::VramRelease();
  return block;
}

TEST(LonghitRun, PlaysTheContestToAWinnerAndHandsTheBlockBackAsItCame) {
  const std::string bin = std::string(KORVO_BUILD_DIR) + "/bin";
  std::string error;
  const std::string disc = testdisc::Shared(bin, "sample", &error);
  ASSERT_FALSE(disc.empty()) << error;
  const fs::path state = WorkDir() / "contest";
  fs::create_directories(state);
  // Controller 1 plugged in and swinging; the front end it hands over to (the second run)
  // stops at its first frame.
  const fs::path pads = state / "pads.txt";
  {
    std::ofstream p(pads);
    contestpads::Write(p);
  }
  // A sparse frame dump: every 65th picture (the loading pictures come first: the run's frame
  // F is picture F + 24), among them the standings board introducing the entrants after the
  // restart (picture 1040), the first ball in flight (1820), the next pitch after the home
  // run's replay (2665) and the winner screen (4940).
  const fs::path frames = state / "frames";
  const std::string env = "KORVO_DISC='" + disc + "' KORVO_STATE='" + state.string() +
                          "' KORVO_FRAMES=0 KORVO_REALTIME=0 KORVO_SEED=118 KORVO_PADS='" + pads.string() +
                          "' KORVO_FRAMEDUMP='" + frames.string() + "' KORVO_FRAMEDUMP_EVERY=65 ";
  int status = -1;
  Shell("cd '" + bin + "' && " + env + "./mkleague --park --contest 2 --outs 2", &status);
  ASSERT_EQ(status, 0);
  // Read from a copy: a state folder is used by one program at a time.
  const fs::path given = WorkDir() / "given";
  fs::create_directories(given);
  fs::copy_file(state / plat::kHandOverName, given / plat::kHandOverName, fs::copy_options::overwrite_existing);
  const std::vector<uint8_t> before = Parked(given);
  ASSERT_EQ(before.size(), kLowMemSize);
  ASSERT_EQ(before[1], 3) << "a home-run contest";

  // The debug lines (the announcer's requests among them) go to a log file.
  const fs::path logFile = state / "log.txt";
  fs::remove(logFile);
  const std::string out =
      Shell("cd '" + bin + "' && " + env + "KORVO_LOG='" + logFile.string() + "' ./LONGHIT 2>&1", &status);
  EXPECT_EQ(status, 0) << out;
  // The winner is named by his name, a fan's word, not by his place among the entrants.
  const size_t won = out.find("Home-run contest over: the winner is ");
  ASSERT_NE(won, std::string::npos) << out;
  const std::string winner = out.substr(won, out.find('\n', won) - won);
  EXPECT_NE(winner.find(" (1 home runs"), std::string::npos) << winner;
  EXPECT_EQ(winner.find("entrant"), std::string::npos) << winner;
  // Restarted before its first pitch, the contest was played once: one winner.
  EXPECT_EQ(out.find("Home-run contest over"), out.rfind("Home-run contest over")) << out;
  EXPECT_NE(out.find("Leaving for cdrom0:\\KZQP_431.56;1"), std::string::npos) << out;
  EXPECT_EQ(out.find("after 0.0 s of game time"), std::string::npos) << "the contest's time is counted\n" << out;
  // The front end was started with "warmboot": it restored the parked block (a cold start
  // reads the league files instead) and stopped at its first frame.
  EXPECT_NE(out.find("Pad script: stop at frame 0"), std::string::npos) << out;
  EXPECT_EQ(out.find("Error!  There were too many"), std::string::npos) << out;

  // Each entrant comes up to bat in his turn (the second entrant after the first's last
  // out): his card is shown, the announcer introduces him by his own spoken name (request
  // 49) and calls his outs. The board introduces both before the first pitch (request 114)
  // and the card's name and the introduction's spoken name are the same man's.
  std::string log;
  {
    std::ifstream f(logFile);
    log.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  size_t since = log.rfind("request 114 {2,");  // the board's introductions after the restart
  ASSERT_NE(since, std::string::npos) << log;
  for (int entrant = 0; entrant < 2; ++entrant) {
    SCOPED_TRACE("entrant " + std::to_string(entrant));
    const std::string card = "Contest: batter card for entrant " + std::to_string(entrant) + ": ";
    const size_t c = log.find(card, since);
    ASSERT_NE(c, std::string::npos) << "carded\n" << log;
    EXPECT_EQ(log.find(card, c + 1), std::string::npos) << "carded once a turn";
    const size_t spoken = log.find("(spoken name ", c);
    ASSERT_NE(spoken, std::string::npos);
    const int id = std::atoi(log.c_str() + spoken + 13);
    const size_t intro = log.find("request 49 {" + std::to_string(entrant + 1) + ", " + std::to_string(id) + ",", c);
    ASSERT_NE(intro, std::string::npos) << "introduced by his spoken name " << id << "\n" << log;
    const size_t outs = log.find("Contest commentary: outs call for entrant " + std::to_string(entrant) + ": ", intro);
    ASSERT_NE(outs, std::string::npos) << "his outs called\n" << log;
    // Nobody else is introduced or called while he is at the plate.
    const size_t next = entrant == 0 ? log.find("Contest: batter card for entrant 1: ", c) : log.size();
    ASSERT_NE(next, std::string::npos);
    EXPECT_LT(outs, next);
    EXPECT_EQ(log.substr(c, next - c).find("request 49 {", intro + 1 - c), std::string::npos);
    since = outs;
  }
  // Controller 1 is plugged in from the first frame: no box asks for it while it is set
  // up. The log names every box the contest opens, the restart's questions among them.
  EXPECT_NE(log.find("Contest overlay: message box "), std::string::npos) << log;
  EXPECT_EQ(log.find("Contest overlay: message box 305 opened"), std::string::npos) << log;
  EXPECT_EQ(log.find("Contest overlay: message box 306 opened"), std::string::npos) << log;

  // The board's leading row: a blue plate with its entrant's name and figures over the
  // infield, where a game frame shows grass.
  const framekit::Region row = framekit::Stats(frames / "frame_001040.png", 290, 205, 555, 240);
  ASSERT_TRUE(row.read);
  EXPECT_GT(row.mean[2], row.mean[1] + 25) << "a blue plate";
  EXPECT_GT(row.spread, 20) << "with text on it";
  // The winner screen: its grey rod across the stands, the winner's face in the square
  // beneath it, and his home runs standing on the dark bar that hangs from the rod, where
  // the stadium's scoreboard stands behind.
  const framekit::Region band = framekit::Stats(frames / "frame_004940.png", 0, 95, 140, 125);
  const framekit::Region mug = framekit::Stats(frames / "frame_004940.png", 175, 140, 300, 325);
  const framekit::Region total = framekit::Stats(frames / "frame_004940.png", 330, 215, 440, 262);
  ASSERT_TRUE(band.read);
  EXPECT_LT(band.spread, 15) << "one flat band, not the crowd";
  EXPECT_LT(std::abs(band.mean[0] - band.mean[2]), 20) << "grey";
  EXPECT_GT(mug.mean[0], mug.mean[1] + 20) << "a face and a cap, not the field";
  EXPECT_GT(mug.spread, 25);
  for (double c : total.mean) EXPECT_LT(c, 60) << "a dark backing, not the scoreboard";
  EXPECT_GT(total.spread, 10) << "with the figures on it";
  // The board has given way to the game: where its row stood, the infield behind the batter
  // as the next pitch comes after the home run's replay (picture 2665). While the first ball
  // flies the distance meter at the top right counts its feet on its dark plate, the camera
  // following the ball.
  const framekit::Region game = framekit::Stats(frames / "frame_002665.png", 290, 205, 555, 240);
  EXPECT_GT(framekit::Distance(row, game), 60) << "the board closes before the first pitch";
  const framekit::Region digits = framekit::Stats(frames / "frame_001820.png", 480, 72, 560, 92);
  EXPECT_GT(digits.mean[2], digits.mean[0] + 25) << "the meter's plate";
  EXPECT_GT(digits.spread, 5) << "with its digits on it (a plain plate while they are hidden)";

  // The contest books nothing: outside the per-game lines the block is as it came, the
  // fielders' numbers 55 and 88 only on their models.
  const std::vector<uint8_t> after = Parked(state);
  std::string from, to;
  ASSERT_TRUE(plat::HandOverWho(&from, &to));
  EXPECT_EQ(from, "LONGHIT");
  EXPECT_EQ(to, "cdrom0:\\KZQP_431.56;1");
  ASSERT_EQ(after.size(), kLowMemSize);
  constexpr size_t kGameLines = 267856, kGameLinesSize = 5400;
  for (size_t i = 0; i < kLowMemSize; ++i) {
    if (i >= kGameLines && i < kGameLines + kGameLinesSize) continue;
    if (before[i] != after[i]) {
      ADD_FAILURE() << "the parked block differs at byte " << i;
      break;
    }
  }
}

// The batting view opened from the pause menu is left with Triangle on the controller that
// opened it, back to the menu, whose Start resumes the contest: a pitch follows. The ledger
// gives the pause (event 22), the resume (23) and each release (49); the picture dumped
// while the view is up notes its title.
TEST(LonghitRun, TheBattingViewIsLeftAndTheContestResumes) {
  const std::string bin = std::string(KORVO_BUILD_DIR) + "/bin";
  std::string error;
  const std::string disc = testdisc::Shared(bin, "sample", &error);
  ASSERT_FALSE(disc.empty()) << error;
  const fs::path state = WorkDir() / "batting_view";
  fs::remove_all(state);
  fs::create_directories(state);
  // Start pauses before the first pitch; Down twice reaches Batting View, Cross opens it at
  // frame 600; Triangle leaves it at 760 and Start resumes at 840.
  const struct {
    int frame;
    const char* button;
  } presses[] = {{560, "start"}, {585, "down"}, {592, "down"}, {600, "cross"}, {760, "triangle"}, {840, "start"}};
  const fs::path pads = state / "pads.txt";
  {
    std::ofstream p(pads);
    p << "0 plug 0 digital\n";
    for (const auto& press : presses)
      p << press.frame << " buttons 0 " << press.button << "\n" << press.frame + 1 << " buttons 0 none\n";
    p << "1400 stop\n";
  }
  const fs::path frames = state / "frames";
  const fs::path logFile = state / "log.txt";
  // Picture 700 is frame 676, while the view is up.
  const std::string env = "KORVO_DISC='" + disc + "' KORVO_STATE='" + state.string() +
                          "' KORVO_FRAMES=0 KORVO_REALTIME=0 KORVO_SEED=118 KORVO_PADS='" + pads.string() +
                          "' KORVO_FRAMEDUMP='" + frames.string() + "' KORVO_FRAMEDUMP_EVERY=700 KORVO_TEXTNOTES=1 " +
                          "KORVO_EVENTLOG=1 KORVO_LOG='" + logFile.string() + "' ";
  int status = -1;
  Shell("cd '" + bin + "' && " + env + "./mkleague --park --contest 2 --outs 2", &status);
  ASSERT_EQ(status, 0);
  const std::string out = Shell("cd '" + bin + "' && " + env + "./LONGHIT 2>&1", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("Pad script: stop at frame 1400"), std::string::npos) << out;

  std::string notes;
  {
    std::ifstream f(frames / "frame_000700.txt");
    notes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  EXPECT_NE(notes.find("BATTING VIEW"), std::string::npos) << "the view is up\n" << notes;

  // The frames of events 22, 23 and 49 in the ledger.
  std::vector<int> paused, resumed, pitched;
  std::ifstream log(logFile);
  for (std::string line; std::getline(log, line);) {
    int frame = 0, event = 0;
    if (std::sscanf(line.c_str(), "Event %d %d ", &frame, &event) != 2) continue;
    if (event == 22) paused.push_back(frame);
    if (event == 23) resumed.push_back(frame);
    if (event == 49) pitched.push_back(frame);
  }
  EXPECT_EQ(paused, std::vector<int>{560});
  ASSERT_EQ(resumed.size(), 1u) << "the contest stays paused";
  EXPECT_GE(resumed[0], 840);
  EXPECT_TRUE(pitched.empty() || pitched.front() > resumed[0]) << "no pitch while paused";
  EXPECT_GE(std::count_if(pitched.begin(), pitched.end(), [&](int f) { return f > resumed[0]; }), 1)
      << "a pitch follows the resume";
}

// Headless, every swing comes from a controller script: with none (or one that has run out
// before the contest is over) nothing could ever end the contest, so it stops at once and
// says what it needs.
TEST(LonghitRun, HeadlessWithoutAControllerScriptStopsAndSaysSo) {
  const std::string bin = std::string(KORVO_BUILD_DIR) + "/bin";
  std::string error;
  const std::string disc = testdisc::Shared(bin, "sample", &error);
  ASSERT_FALSE(disc.empty()) << error;
  const fs::path state = WorkDir() / "no_script";
  fs::create_directories(state);
  const fs::path pads = state / "pads.txt";
  std::ofstream(pads) << "run 2\n0 stop\n";
  const std::string env = "KORVO_DISC='" + disc + "' KORVO_STATE='" + state.string() +
                          "' KORVO_FRAMES=0 KORVO_REALTIME=0 KORVO_PADS='" + pads.string() + "' ";
  int status = -1;
  Shell("cd '" + bin + "' && " + env + "./mkleague --park --contest 2 --outs 2", &status);
  ASSERT_EQ(status, 0);
  const std::string out = Shell("cd '" + bin + "' && " + env + "./LONGHIT 2>&1", &status);
  EXPECT_EQ(status, 2) << out;
  EXPECT_NE(out.find("The home-run contest needs a controller script (KORVO_PADS)"), std::string::npos) << out;
  EXPECT_EQ(out.find("Leaving for"), std::string::npos) << out;
}

}  // namespace

namespace {

// Each match program refuses at its start a block parked for another program: status 1,
// the block's kind and the program that runs it, on standard error as well. The front end
// refuses none: started warm it takes any match program's block as one handed back (an
// exhibition or a contest not played books nothing and leads to the top menu), as it
// takes a game its player left before the end.
TEST(LonghitRun, EachProgramRefusesABlockMeantForAnother) {
  const std::string bin = std::string(KORVO_BUILD_DIR) + "/bin";
  std::string error;
  const std::string disc = testdisc::Shared(bin, "sample", &error);
  ASSERT_FALSE(disc.empty()) << error;
  const struct {
    const char* park;
    const char* program;
    const char* message;
  } cases[] = {
      {"--park --contest 2", "MAINPLAY", "it is a home-run contest (game type 3) handed over for LONGHIT, which should run it"},
      {"--park", "LONGHIT", "handed over for MAINPLAY, which should run it (MAINPLAY)"},
      {"--park --season", "MAINPLAY", "handed over for KZQP_431, which should run it (KZQP_431 warmboot)"},
      {"--park --season", "LONGHIT", "handed over for KZQP_431, which should run it (KZQP_431 warmboot)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " on mkleague " + c.park);
    const fs::path state = WorkDir() / "refused";
    fs::remove_all(state);
    fs::create_directories(state);
    const std::string env = "KORVO_DISC='" + disc + "' KORVO_STATE='" + state.string() + "' KORVO_FRAMES=0 ";
    int status = -1;
    Shell("cd '" + bin + "' && " + env + "./mkleague " + c.park, &status);
    ASSERT_EQ(status, 0);
    const std::string err = Shell("cd '" + bin + "' && " + env + "./" + c.program + " 2>&1 >/dev/null", &status);
    EXPECT_EQ(status, 1) << err;
    EXPECT_NE(err.find(std::string(c.program) + " does not run the league data block handed over in " +
                       (state / "handover.bin").string()),
              std::string::npos)
        << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
  for (const char* park : {"--park", "--park --contest 2"}) {
    SCOPED_TRACE(std::string("KZQP_431 warmboot on mkleague ") + park);
    const fs::path state = WorkDir() / "kept";
    fs::remove_all(state);
    fs::create_directories(state);
    const std::string env = "KORVO_DISC='" + disc + "' KORVO_STATE='" + state.string() + "' KORVO_FRAMES=30 ";
    int status = -1;
    Shell("cd '" + bin + "' && " + env + "./mkleague " + park, &status);
    ASSERT_EQ(status, 0);
    const std::string out = Shell("cd '" + bin + "' && " + env + "./KZQP_431 warmboot 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("Resumed at screen 0\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("does not run"), std::string::npos) << out;
  }
}

// A hand-over that is there but damaged (its header changed, the file cut short, or the
// league data block inside failing its own check) is not a fresh start: each match program
// stops at once with status 1 naming the file, rather than playing clubs without names; the
// front end, the program the console boots, says so and starts cold.
TEST(LonghitRun, EachProgramNamesADamagedHandOver) {
  const std::string bin = std::string(KORVO_BUILD_DIR) + "/bin";
  std::string error;
  const std::string disc = testdisc::Shared(bin, "sample", &error);
  ASSERT_FALSE(disc.empty()) << error;
  const fs::path state = WorkDir() / "damaged";
  const std::string file = (state / "handover.bin").string();
  const auto poke = [&file](std::streamoff at) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(at);
    const char c = char(f.get() ^ 0x5A);
    f.seekp(at);
    f.put(c);
  };
  const struct {
    const char* damage;
    std::function<void()> spoil;
  } damages[] = {
      {"header changed", [&] { poke(60); }},
      {"cut short", [&] { fs::resize_file(file, fs::file_size(file) - 4096); }},
      {"block's check fails", [&] { poke(256 + 3710976 + 5000); }},
  };
  const struct {
    const char* park;
    const char* program;
  } programs[] = {{"--park", "MAINPLAY"}, {"--park --contest 2", "LONGHIT"}, {"--park", "KZQP_431 warmboot"}};
  for (const auto& d : damages) {
    for (const auto& p : programs) {
      SCOPED_TRACE(std::string(p.program) + ", " + d.damage);
      fs::remove_all(state);
      fs::create_directories(state);
      const std::string env = "KORVO_DISC='" + disc + "' KORVO_STATE='" + state.string() + "' KORVO_FRAMES=30 ";
      int status = -1;
      Shell("cd '" + bin + "' && " + env + "./mkleague " + p.park, &status);
      ASSERT_EQ(status, 0);
      d.spoil();
      const std::string err = Shell("cd '" + bin + "' && " + env + "./" + p.program + " 2>&1 >/dev/null", &status);
      const std::string self = std::string(p.program).substr(0, std::string(p.program).find(' '));
      if (self == "KZQP_431") {
        EXPECT_EQ(status, 0) << err;
        EXPECT_NE(err.find("KZQP_431: the hand-over " + file + " is damaged ("), std::string::npos) << err;
        EXPECT_NE(err.find("): starting cold, as at power-on"), std::string::npos) << err;
      } else {
        EXPECT_EQ(status, 1) << err;
        EXPECT_NE(err.find(self + " cannot start: the hand-over " + file + " is damaged"), std::string::npos) << err;
      }
    }
  }
}

}  // namespace
