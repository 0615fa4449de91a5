// A spring from boot, headless on the sample disc: SELECT GAME, Spring Training, New Spring,
// the rookie named "Al Bo" with seven R1 on Power, placed at first base of club 7, PLAY GAME.
// The match program the front end hands over to stops before its first frame, so the block
// stays as the launch parked it. The test then writes a 5-3 game with the rookie's 2 for 4,
// a home run and 2 runs batted in, and starts the front end warm: it books the game, judges
// it on the status page (messages 108 and 156) and parks the block at its frame limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/program_run_fixture.h"
#include "frontend/roster/created_player.h"
#include "frontend/season/team_tables.h"
#include "platform/hand_over.h"
#include "platform/state_file.h"
#include "platform/vram.h"
#include "tools/frame_region_testkit.h"

namespace {

namespace fs = std::filesystem;
using testdisc::Shell;

using programrun::Presses;

class SpringRun : public programrun::Fixture {
 protected:
  SpringRun() : Fixture("spring_run", "KORVO_SEED=3") {}
};

TEST_F(SpringRun, ARookieMadeAndPlacedIsJudgedAfterHisFirstSpringGame) {
  std::vector<std::pair<int, const char*>> p = {{700, "cross"},                                  // SELECT GAME
                                                {880, "down"}, {900, "down"}, {920, "down"},     // Spring Training
                                                {940, "cross"}, {1120, "cross"},                 // New Spring
                                                {1250, "cross"},                                 // the goal read
                                                {1400, "cross"}, {1470, "cross"}};               // the keyboard: A
  for (int i = 0; i < 11; ++i) p.push_back({1480 + 8 * i, "right"});
  for (const auto& k : std::vector<std::pair<int, const char*>>{
           {1580, "cross"}, {1600, "circle"}, {1620, "right"}, {1630, "cross"}, {1640, "down"}, {1650, "cross"},
           {1670, "circle"}, {1800, "cross"}, {1940, "right"}})
    p.push_back(k);
  for (int i = 0; i < 9; ++i) p.push_back({1950 + 10 * i, "down"});  // the splits, then Power
  for (int i = 0; i < 7; ++i) p.push_back({2050 + 10 * i, "r1"});
  p.push_back({2180, "cross"});  // saved at once
  for (int i = 0; i < 3; ++i) p.push_back({2330 + 10 * i, "l1"});  // club 10 to 7
  for (const auto& k : std::vector<std::pair<int, const char*>>{
           {2370, "down"}, {2390, "cross"}, {2420, "cross"},  // first base, confirmed
           {2600, "cross"},                                   // PLAY GAME
           {2760, "cross"}})                                  // the first spring game
    p.push_back(k);
  // The match program (run 2) stops before its first frame; stopped in its start-up it still
  // holds what it loaded, which is not this test's subject, so the leak check is off there.
  int status = -1;
  std::string out = Run("./KZQP_431", "0 plug 0 digital\nrun 1\n" + Presses(p) + "run 2\n0 stop\n",
                        "KORVO_FRAMES=3000 ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\"",
                        &status);
  ASSERT_EQ(status, 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
  ASSERT_NE(out.find("About to call game."), std::string::npos) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);

  ASSERT_TRUE(ParkedRead());
  EXPECT_EQ(Setting(kSettingGameType), 4);
  EXPECT_EQ(Setting(kSettingGameMode), 1);
  EXPECT_EQ(Setting(kSettingUser1Club), 7);
  EXPECT_EQ(Setting(kSettingAwayClub), 7) << "club 7 visits";
  EXPECT_EQ(Setting(kSettingHomeClub), 5);
  EXPECT_EQ(Setting(kSettingStadium), 32);
  EXPECT_EQ(Setting(kSettingNight), 0);
  PlayerRecord* rookie = LowMem_Player(kRookieSlot);
  EXPECT_STREQ(rookie->FirstName(), "Al");
  EXPECT_STREQ(rookie->LastName(), "Bo");
  EXPECT_EQ(rookie->b[81], 77) << "Power 70 and seven points";
  EXPECT_GE(LowMem_TeamB(7)->roster.SlotOf(kRookieSlot), 0) << "on club 7 in the league table";

  // The game: 5-3 for the visitors, the rookie 2 for 4 with a home run and 2 runs batted in.
  uint8_t* line = LowMem_LineScore();
  line[61] = 5;
  line[127] = 3;
  PlayerStats* his = PlayerStats::GetSet(rookie, 2);
  ASSERT_NE(his, nullptr);
  his->BattingAdd(1, 4);
  his->BattingAdd(11, 2);
  his->BattingAdd(23, 1);
  his->BattingAdd(31, 2);
  LowMemBlockDesc desc;
  InitLowMemBlock(&desc, 0, static_cast<int>(kLowMemSize), -1);
  ASSERT_TRUE(SaveLowMemBlock(&desc));
  plat::HandOverWrite("cdrom0:\\KZQP_431.56;1");

  // Warm: the status page and its two messages, each answered.
  out = Run("./KZQP_431 warmboot", "0 plug 0 digital\n" + Presses({{200, "cross"}, {300, "cross"}}),
            "KORVO_FRAMES=400 KORVO_FRAMEDUMP='" + (dir / "warm").string() + "' KORVO_FRAMEDUMP_EVERY=50", &status);
  ASSERT_EQ(status, 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
  const size_t coach = out.find("Rookie update: message 108 (0, 0)");
  const size_t points = out.find("Rookie update: message 156 (3, 12)");
  ASSERT_NE(coach, std::string::npos) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
  ASSERT_NE(points, std::string::npos);
  EXPECT_LT(coach, points);
  // The coach's box over the page (its near-white title; the region stops short of the
  // statistics rod's rows), then the page alone with its red slider bars, the box gone.
  const fs::path warm = dir / "warm";
  const auto titleLight = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
  const auto red = [](int r, int g, int b) { return r > 80 && g < 50 && b < 50; };
  const int boxTitle = framekit::Count(warm / "frame_000150.png", 250, 128, 370, 152, titleLight);
  const int afterBox = framekit::Count(warm / "frame_000400.png", 250, 128, 370, 152, titleLight);
  const int sliders = framekit::Count(warm / "frame_000400.png", 168, 150, 240, 262, red);
  EXPECT_GT(boxTitle, 150) << "no ROOKIE UPDATE box";
  EXPECT_LT(afterBox, 20);
  EXPECT_GT(sliders, 1500) << "no ability sliders";
  ASSERT_TRUE(ParkedRead());
  EXPECT_EQ(Setting(kSettingDay), 1);
  EXPECT_EQ(Setting(61), 12);
  EXPECT_EQ(Setting(62), 3);
  const int8_t* pair = ClubRecord::Pair(7, 1);
  EXPECT_EQ(pair[0], 5);
  EXPECT_EQ(pair[1], 3);
}

}  // namespace
