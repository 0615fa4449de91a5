// A created player from boot, headless on the sample disc with its frames dumped sparsely:
// GENERAL MANAGER, Create Player, a position player, "Al" and "Bo" typed on the keyboard,
// ten R1 on Power, and Circle on the save question (he stays a free agent). Then Free
// Agents signs him for club 0's first player, Trade Players swaps club 0's second player for
// club 1's first and goes on to the line-up (two places swapped), and Player Cards turns to
// him. Stopped by its frame limit, the front end parks the block and lgread shows record
// 840 and the rosters. A one-player season's general manager, started warm on a parked
// season of club 5, trades in balance with club 1 and moves a prospect up and a major
// leaguer down.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/league_data.h"
#include "core/team_record.h"
#include "frontend/roster/trade_screen.h"
#include "frontend/season/trade_finder.h"
#include "tools/frame_region_testkit.h"
#include "tools/league_writer.h"
#include "tools/shared_test_disc.h"

namespace {

namespace fs = std::filesystem;
using testdisc::Shell;

// The keyboard frame's gold top rim, a line across the screen's lower half.
int KeyboardRim(const fs::path& png) {
  return framekit::Count(png, 160, 292, 520, 300, [](int r, int g, int b) { return r > 190 && g > 140 && g < 215 && b < 90; });
}
// Red text in the trade screen's left list: its marked row.
int MarkedRed(const fs::path& png) {
  return framekit::Count(png, 60, 120, 290, 320, [](int r, int g, int b) { return r > g + 70 && r > b + 70; });
}
// The player card's red top band.
int CardBand(const fs::path& png) {
  return framekit::Count(png, 115, 78, 378, 108, [](int r, int g, int b) { return r > g + 70 && r > b + 70; });
}
// Whether a club's line of `lgread --rosters` (table "A" or "B") lists the player.
bool Holds(const std::string& text, const char* table, int club, int player) {
  const size_t at = text.find(std::string("team table ") + table);
  char head[24];
  std::snprintf(head, sizeof head, "  club %2d:", club);
  const size_t line = at == std::string::npos ? at : text.find(head, at);
  if (line == std::string::npos) return false;
  const std::string row = text.substr(line + 10, text.find('\n', line) - line - 10) + " ";
  return row.find(" " + std::to_string(player) + " ") != std::string::npos;
}
// The batting page's slider bars, red on the right of the screen.
int SliderRed(const fs::path& png) {
  return framekit::Count(png, 430, 120, 600, 360, [](int r, int g, int b) { return r > 120 && g < 70 && b < 90; });
}

// The pad script of presses, each held two frames.
std::string PadScript(const std::vector<std::pair<int, const char*>>& presses) {
  std::string script = "0 plug 0 digital\n";
  for (const auto& [at, button] : presses)
    script += std::to_string(at) + " buttons 0 " + button + "\n" + std::to_string(at + 2) + " buttons 0 none\n";
  return script;
}

// A run's folder, made afresh, with its empty state folder.
fs::path FreshFolder(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "state");
  return dir;
}

TEST(CreateRun, APlayerTypedRatedAndSavedFromBoot) {
  std::string error;
  const std::string disc = testdisc::Shared(fs::path(KORVO_BUILD_DIR) / "bin", "sample", &error);
  ASSERT_FALSE(disc.empty()) << error;
  const fs::path dir = FreshFolder("create_run");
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
  // Free Agents: him, club 0's first player, Circle, OK, back.
  for (const auto& k : std::vector<std::pair<int, const char*>>{
           {2300, "down"}, {2320, "down"}, {2340, "cross"}, {2480, "cross"}, {2500, "right"}, {2520, "cross"},
           {2540, "circle"}, {2620, "cross"}, {2700, "triangle"}})
    p.push_back(k);
  // Trade Players: club 0's second player for club 1's first, then LINEUP: places 1 and 2
  // swapped, back to the lists and out.
  for (const auto& k : std::vector<std::pair<int, const char*>>{
           {2820, "up"}, {2840, "up"}, {2860, "up"}, {2880, "cross"}, {3000, "down"}, {3020, "cross"},
           {3040, "right"}, {3060, "cross"}, {3080, "circle"}, {3160, "square"}, {3300, "cross"}, {3320, "cross"},
           {3340, "cross"}, {3400, "triangle"}, {3420, "triangle"}, {3560, "triangle"}})
    p.push_back(k);
  // Player Cards: club 10 back to club 0, then back through its players to him.
  for (int i = 0; i < 4; ++i) p.push_back({3680 + 20 * i, "down"});
  p.push_back({3760, "cross"});
  p.push_back({3900, "cross"});
  for (int i = 0; i < 10; ++i) p.push_back({3920 + 12 * i, "l1"});
  for (int i = 0; i < 13; ++i) p.push_back({4060 + 12 * i, "left"});
  std::ofstream(dir / "create.pads") << PadScript(p);

  const std::string env = "KORVO_DISC='" + disc + "' KORVO_STATE='" + (dir / "state").string() +
                          "' KORVO_FRAMES=4300 KORVO_SEED=3 KORVO_PADS='" + (dir / "create.pads").string() +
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
  // The trade lists before and after club 0's second player is marked; his card.
  EXPECT_EQ(MarkedRed(frames / "frame_003000.png"), 0);
  EXPECT_GT(MarkedRed(frames / "frame_003100.png"), 80) << "no marked row in the trade lists";
  EXPECT_EQ(CardBand(frames / "frame_003000.png"), 0);
  EXPECT_GT(CardBand(frames / "frame_004300.png"), 3000) << "no player card";

  const std::string player =
      Shell("KORVO_STATE='" + (dir / "state").string() + "' '" + bin + "/lgread' --rosters 840 2>&1", &status);
  EXPECT_EQ(status, 0) << player;
  EXPECT_NE(player.find("Al Bo (player 840)"), std::string::npos) << player;
  // A first baseman with a recomputed overall, no recorded name, Power 40 + 10, signed by club 0.
  EXPECT_NE(player.find("record    position 2  overall "), std::string::npos) << player;
  EXPECT_EQ(player.find("overall 0 "), std::string::npos) << player;
  EXPECT_NE(player.find("speech -3  power 50  club A 0  club B -1"), std::string::npos) << player;
  // The sample league's club 0 lists players 0 and 10 first, club 1 player 29: 0 released
  // for him, 10 traded for 29, in the exhibition rosters alone. No trade update is written.
  for (const auto& [table, club, id, held] : std::vector<std::tuple<const char*, int, int, bool>>{
           {"A", 0, 840, true}, {"A", 0, 29, true}, {"A", 0, 0, false}, {"A", 0, 10, false}, {"A", 1, 10, true},
           {"A", 1, 29, false}, {"B", 0, 0, true}, {"B", 0, 10, true}, {"B", 0, 840, false}, {"B", 1, 29, true}})
    EXPECT_EQ(Holds(player, table, club, id), held) << "table " << table << " club " << club << " player " << id;
  EXPECT_NE(player.find("trade updates\nlog: 0 entries"), std::string::npos) << player;
  fs::remove_all(dir);
}

TEST(CreateRun, ASeasonsManagerTradesInBalanceAndMovesProspects) {
  std::string error;
  const std::string disc = testdisc::Shared(fs::path(KORVO_BUILD_DIR) / "bin", "sample", &error);
  ASSERT_FALSE(disc.empty()) << error;
  const fs::path dir = FreshFolder("manager_run");
  const std::string bin = std::string(KORVO_BUILD_DIR) + "/bin";
  const std::string state = "KORVO_STATE='" + (dir / "state").string() + "' ";
  int status = -1;
  const std::string parked = Shell("cd '" + bin + "' && " + state + "./mkleague --park --season 5 2>&1", &status);
  ASSERT_EQ(status, 0) << parked;

  // The rows of the trade lists (league mode: the farm listed) whose players are worth 4 and
  // 2, read from the sample league the season starts from.
  league::Build();
  auto rowWorth = [](int club, int value) {
    const Roster& r = LowMem_TeamA(club)->roster;
    for (int row = 0; row < TradeRowCount(r, 1); ++row)
      if (PlayerTradeValue(TradeRowPlayer(r, 1, row)) == value) return row;
    return -1;
  };
  const int mineRow = rowWorth(5, 4), twoRow = rowWorth(1, 2), fourRow = rowWorth(1, 4);
  ASSERT_TRUE(mineRow >= 0 && twoRow >= 0 && fourRow >= 0);

  // Back from the schedule to the season menu, General Manager, Trade Players.
  std::vector<std::pair<int, const char*>> p = {{300, "triangle"}, {500, "down"}, {520, "down"}, {540, "down"},
                                                {560, "down"},     {600, "cross"}, {760, "down"}, {800, "cross"}};
  int at = 960;
  auto press = [&](const char* button, int n = 1, int gap = 12) {
    for (int i = 0; i < n; ++i, at += gap) p.push_back({at, button});
  };
  // His player worth 4; club 1's worth 2: refused (181), OK. Then the 2 unmarked and club
  // 1's 4 marked: made (177), OK; back to the menu. Frames are dumped every 50th: the one
  // 10 to 59 frames after the press that opens a box comes before the press that answers it.
  auto shownAfter = [](int press) { return (press + 10 + 49) / 50 * 50; };
  press("down", mineRow);
  press("cross", 1, 20);
  press("right", 1, 20);
  press("down", twoRow);
  press("cross", 1, 20);
  const int refusedFrame = shownAfter(at);
  press("circle", 1, 60);
  press("cross", 1, 60);
  press("cross", 1, 20);
  press(fourRow > twoRow ? "down" : "up", std::abs(fourRow - twoRow));
  press("cross", 1, 20);
  press("circle", 1, 60);
  press("cross", 1, 60);
  press("triangle", 1, 140);
  // Farm System: his first prospect up for his first major leaguer, OK, back.
  press("down", 2, 20);
  press("cross", 1, 160);
  const int farmFrame = (at + 49) / 50 * 50;
  press("right", 1, 20);
  press("cross", 1, 20);
  press("left", 1, 20);
  press("cross", 1, 20);
  press("circle", 1, 60);
  press("cross", 1, 60);
  press("triangle", 1, 100);
  std::ofstream(dir / "manager.pads") << PadScript(p);
  const std::string lgread = state + "'" + bin + "/lgread' --rosters 2>&1";
  const std::string before = Shell(lgread, &status);
  const std::string env = state + "KORVO_DISC='" + disc + "' KORVO_FRAMES=" + std::to_string(at) +
                          " KORVO_SEED=3 KORVO_PADS='" + (dir / "manager.pads").string() + "' KORVO_FRAMEDUMP='" +
                          (dir / "frames").string() + "' KORVO_FRAMEDUMP_EVERY=50 ";
  const std::string out = Shell("cd '" + bin + "' && " + env + "./KZQP_431 warmboot 2>&1", &status);
  ASSERT_EQ(status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);

  // The refusal over the marked rows; the farm screen with the club's logo beside its lists,
  // which the trade screen has not.
  const fs::path frames = dir / "frames";
  EXPECT_GT(MarkedRed(frames / ("frame_00" + std::to_string(refusedFrame) + ".png")), 20) << refusedFrame;
  auto logo = [&frames](int frame) {
    return framekit::Count(frames / ("frame_00" + std::to_string(frame) + ".png"), 470, 270, 560, 360,
                           [](int r, int g, int b) { return r > 120 && g < 60 && b > 60; });
  };
  EXPECT_GT(logo(farmFrame), 1000) << "no farm screen at frame " << farmFrame;
  EXPECT_EQ(logo(refusedFrame), 0);

  const std::string after = Shell(lgread, &status);
  EXPECT_EQ(status, 0) << after;
  auto section = [](const std::string& text, const char* from, const char* to) {
    const size_t a = text.find(from), b = text.find(to);
    return a == std::string::npos || b == std::string::npos ? std::string() : text.substr(a, b - a);
  };
  EXPECT_EQ(section(before, "team table A", "team table B"), section(after, "team table A", "team table B"))
      << "the exhibition rosters changed";
  EXPECT_NE(section(before, "team table B", "trade updates"), section(after, "team table B", "trade updates"));
  // Trade update 0: one of his players for one of club 1's, both worth 4, exchanged.
  int n = -1, day = -1, c1 = -1, c2 = -1, p1[3] = {0, 0, 0}, p2[3] = {0, 0, 0};
  const size_t u = after.find("trade updates\n");
  ASSERT_NE(u, std::string::npos) << after;
  ASSERT_EQ(std::sscanf(after.c_str() + u, "trade updates\n %d: day %d  club %d [%d %d %d]  club %d [%d %d %d]", &n, &day,
                        &c1, &p1[0], &p1[1], &p1[2], &c2, &p2[0], &p2[1], &p2[2]),
            10)
      << after.substr(u);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(c1, 5);
  EXPECT_EQ(c2, 1);
  EXPECT_TRUE(p1[1] == -1 && p1[2] == -1 && p2[1] == -1 && p2[2] == -1) << after.substr(u);
  EXPECT_EQ(PlayerTradeValue(p1[0]), 4);
  EXPECT_EQ(PlayerTradeValue(p2[0]), 4);
  EXPECT_TRUE(Holds(after, "B", 1, p1[0]) && Holds(after, "B", 5, p2[0])) << after;
  // The farm: his first fixed place's player went down; three prospects still.
  const size_t line = after.find("  club  5:", after.find("team table B"));
  const std::string club5 = after.substr(line, after.find('\n', line) - line);
  const std::string farm = club5.substr(club5.rfind('|') + 1) + " ";
  const int first = LowMem_TeamA(5)->roster.PlayerInGroup(0, 0);
  EXPECT_NE(farm.find(" " + std::to_string(first) + " "), std::string::npos) << club5;
  EXPECT_EQ(std::count(farm.begin(), farm.end(), ' '), 4) << club5;
  fs::remove_all(dir);
}

}  // namespace
