// A draft from boot, headless on the sample disc with two frames dumped: GENERAL MANAGER,
// Draft, the team select's Cross (user 2 on the computer), the order's Cross; at user 1's
// first turn the board and its ticker show, Circle hands his club to the computer, which
// drafts the rest one pick a frame, and Cross accepts the rosters. Stopped by its frame
// limit, the front end parks the block: lgread shows the players on their new clubs of the
// first team table and on their old ones in the second.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "frontend/program_run_fixture.h"
#include "tools/frame_region_testkit.h"
#include "tools/shared_test_disc.h"

namespace {

namespace fs = std::filesystem;
using testdisc::Shell;

TEST(DraftRun, TheComputerDraftsTheLeagueFromBootAndTheRostersAreAccepted) {
  std::string error;
  const std::string disc = testdisc::Shared(fs::path(KORVO_BUILD_DIR) / "bin", "sample", &error);
  ASSERT_FALSE(disc.empty()) << error;
  const fs::path dir = fs::temp_directory_path() / ("draft_run_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "state");
  const std::string bin = std::string(KORVO_BUILD_DIR) + "/bin";

  // Each press held two frames; the pages take input once their widgets are in.
  const std::vector<std::pair<int, const char*>> presses = {
      {400, "down"},   {440, "down"}, {480, "cross"},  // GENERAL MANAGER
      {600, "down"},   {640, "down"}, {680, "cross"},  // Draft
      {820, "cross"},                                  // the team select's clubs
      {950, "cross"},                                  // the order, then the board
      {1250, "circle"},                                // user 1's club to the computer
      {2100, "cross"}};                                // the rosters accepted
  std::ofstream(dir / "draft.pads") << "0 plug 0 digital\n" + programrun::Presses(presses);

  const std::string env = "KORVO_DISC='" + disc + "' KORVO_STATE='" + (dir / "state").string() +
                          "' KORVO_SEED=0 KORVO_FRAMES=2200 KORVO_PADS='" + (dir / "draft.pads").string() + "' KORVO_FRAMEDUMP='" +
                          (dir / "frames").string() + "' KORVO_FRAMEDUMP_EVERY=1100 ";
  int status = -1;
  const std::string out = Shell("cd '" + bin + "' && " + env + "./KZQP_431 2>&1", &status);
  ASSERT_EQ(status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);

  // At user 1's turn: the board's list on its dark panel (the park's green is some 100
  // without it), its rows of light text on the panel, and the ticker band across the top
  // with a pick or round moving along it; the rosters view at the end has no ticker.
  const fs::path board = dir / "frames" / "frame_001100.png", end = dir / "frames" / "frame_002200.png";
  const framekit::Region list = framekit::Stats(board, 50, 190, 590, 380);
  const framekit::Region ticker = framekit::Stats(board, 10, 70, 630, 98);
  const framekit::Region tickerAtEnd = framekit::Stats(end, 10, 70, 630, 98);
  ASSERT_TRUE(list.read && ticker.read && tickerAtEnd.read);
  EXPECT_LT(list.mean[1], 50) << "the panel darkens the park";
  const int text = framekit::Count(board, 50, 190, 590, 380, [](int r, int g, int b) {
    const int lo = std::min({r, g, b}), hi = std::max({r, g, b});
    return lo >= 72 && hi - lo < 30;
  });
  EXPECT_GT(text, 1000) << "rows of text";
  EXPECT_GT(framekit::Distance(ticker, tickerAtEnd), 30) << "the ticker band";
  // The grey rod across the top, round the ticker's band (which covers all but its top rows)
  // where the sky would be, and behind the shown club's name in the rosters view.
  // (The slab is dark metal: grey 27 at its edges to 50 along its middle.)
  const auto grey = [](int r, int g, int b) {
    return r > 22 && r < 110 && std::abs(b - r) < 20 && std::abs(g - r) < 20;
  };
  EXPECT_GT(framekit::Count(board, 5, 67, 635, 70, grey), 1200) << "the rod round the ticker's band";
  EXPECT_GT(framekit::Count(end, 530, 72, 630, 96, grey), 1500) << "the rod behind the club's name";

  // Players of clubs 0, 10 and 21: drafted into clubs of table A (most of them elsewhere),
  // and where they were in table B.
  int moved = 0;
  for (const auto& [player, club] : std::vector<std::pair<int, int>>{{5, 0}, {20, 0}, {300, 10}, {600, 21}}) {
    const std::string line = Shell("KORVO_STATE='" + (dir / "state").string() + "' '" + bin + "/lgread' " +
                                       std::to_string(player) + " 2>&1",
                                   &status);
    EXPECT_EQ(status, 0) << line;
    const size_t a = line.find("club A ");
    ASSERT_NE(a, std::string::npos) << line;
    const int clubA = std::stoi(line.substr(a + 7));
    EXPECT_GE(clubA, 0) << line;
    EXPECT_LT(clubA, 30) << line;
    moved += clubA != club;
    EXPECT_NE(line.find("club B " + std::to_string(club) + "\n"), std::string::npos) << line;
  }
  EXPECT_GE(moved, 2);
  fs::remove_all(dir);
}

}  // namespace
