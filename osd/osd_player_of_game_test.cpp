// The Player Of The Game panel against a small scripted game's books: whom it names, his
// lines of the day and their layout, the winning club's logo, and the panel reached from
// the post-game report by a scripted controller and closed with Triangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/league_data.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_pools.h"
#include "osd/fe_test_plates.h"
#include "osd/osd_game_end.h"
#include "osd/osd_graphics.h"
#include "osd/osd_test_screens.h"

namespace {

constexpr int kDown = 0x4000, kCross = 0x40, kTriangle = 0x10;

using Figures = std::vector<std::pair<int, int>>;

class PlayerOfGame : public fetest::OverlayScreens {
 protected:
  void SetUp() override {
    fetest::OverlayScreens::SetUp();
    if (HasFatalFailure()) return;
    fetest::ColdLeague();
    LineScore::Clear();
    world_.connected[0] = world_.connected[1] = 1;
  }
  void TearDown() override {
    PlayerStats::SetSelect(0);
    fetest::OverlayScreens::TearDown();
  }
  void Press(int pad, int buttons) {
    world_.pressed[pad] = buttons;
    Frame();
    world_.pressed[pad] = 0;
  }
  // The lines of the day: the strings centred at 400 on the page, from the top.
  std::vector<int> LineStrings() {
    std::vector<int> out;
    for (int s = 0; s < FeFontEngine::kStrings; ++s)
      if (fonts_.Live(s) && fonts_.strings[s].mover.x == 400) out.push_back(s);
    std::sort(out.begin(), out.end(), [&](int a, int b) { return fonts_.strings[a].mover.y > fonts_.strings[b].mover.y; });
    return out;
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (const int s : LineStrings()) out.push_back(TextOf(s));
    return out;
  }
  // The bars in use standing at y.
  std::vector<const FeBar*> BarsAt(float y) {
    std::vector<const FeBar*> out;
    for (const FeBar& b : bars_.bars)
      if (b.inUse && b.y == y) out.push_back(&b);
    return out;
  }
  // The pictures shown or being loaded.
  std::vector<const FeMug*> Mugs() {
    std::vector<const FeMug*> out;
    for (int m = 0; m < FeMugMan::kMugs; ++m)
      if (mugs_->mugs[m].state != 0) out.push_back(&mugs_->mugs[m]);
    return out;
  }
  // The heights of the rods in use.
  std::vector<float> RodsLive() {
    std::vector<float> at;
    for (const FeRod& r : rods_.rods)
      if (r.flags & FeRod::kInUse) at.push_back(r.mover.y);
    return at;
  }
};

TEST_F(PlayerOfGame, NamesTheBoxScoresChoiceWithHisLinesOfTheDay) {
  const struct {
    const char* what;
    int winner;  // 0 away, 1 home
    Figures bat, pitch;
    const char* name;
    std::vector<std::string> lines;
  } cases[] = {
      {"a batter with a big day", 0, {{40, 1}, {1, 4}, {11, 3}, {23, 1}, {31, 2}, {21, 1}}, {{0, 1}, {4, 1}, {24, 27}, {15, 4}},
       "J. Slugger", {"3 for 4", "1 HR", "2 RBI", "1 2B"}},
      {"a batter with hits only", 1, {{40, 1}, {1, 4}, {11, 1}}, {{0, 1}, {4, 1}, {24, 27}, {15, 4}}, "J. Slugger",
       {"1 for 4"}},
      {"batters all at 0: the winning pitcher", 0, {{40, 1}, {1, 4}}, {{0, 1}, {4, 1}, {24, 20}, {15, 6}}, "J. Starter",
       {"WIN", "6.2 IP", "6 H"}},
      {"a no-hit complete game", 1, {{40, 1}, {1, 4}, {11, 2}}, {{0, 1}, {2, 1}, {4, 1}, {24, 27}, {15, 0}},
       "J. Starter", {"WIN", "9.0 IP", "Shut Out", "CG"}},
  };
  for (const auto& c : cases) {
    OSDGraphics::Reset();
    for (int side = 0; side < 2; ++side) LowMem_GameTeam(side)->roster.Clear();
    LineScore::Clear();
    LineScore::Count(c.winner, 1, LineScore::kRuns, 2);
    const int slugger = fetest::GamePlayer(c.winner, 0, "Slugger", c.bat, {}, 0);
    const int starter = fetest::GamePlayer(c.winner, 1, "Starter", {}, c.pitch, -1);
    fetest::GamePlayer(1 - c.winner, 0, "Loser", {}, {{0, 1}, {7, 1}, {24, 27}, {15, 0}, {2, 1}}, -1);
    const int shown = OSDGraphics::PlayerOfGameShow();
    Frames(30);
    // The call names the player the panel shows, his picture the one on the page.
    const int chosen = std::string(c.name) == "J. Slugger" ? slugger : starter;
    EXPECT_EQ(shown, chosen) << c.what;
    const std::vector<const FeMug*> mugs = Mugs();
    ASSERT_EQ(mugs.size(), 1u) << c.what;
    const int nameString = StringAt(320, 288);
    EXPECT_EQ(PlainTextOf(nameString), c.name) << c.what;
    const int title = StringAt(320, 356);
    EXPECT_EQ(PlainTextOf(title), "Player Of The Game");
    EXPECT_EQ(Lines(), c.lines) << c.what;
    const std::vector<int> lines = LineStrings();
    // The title on its tab and the lines on the page read on the dark panels.
    fetest::ExpectReadsOnDarkPanel(palette_, fonts_, title);
    for (const int line : lines) fetest::ExpectReadsOnDarkPanel(palette_, fonts_, line);
    // The first line stands highest, 20 above 173 for each further line; 40 between lines,
    // a bar above every line but the first.
    const int n = int(c.lines.size());
    ASSERT_EQ(int(lines.size()), n) << c.what;
    int barsInUse = 0;
    for (const FeBar& b : bars_.bars) barsInUse += b.inUse ? 1 : 0;
    EXPECT_EQ(barsInUse, n - 1) << c.what;
    for (int i = 0; i < n; ++i) {
      EXPECT_FLOAT_EQ(fonts_.strings[lines[size_t(i)]].mover.y, 173.0f + 20.0f * float(n - 1) - 40.0f * float(i)) << c.what;
      EXPECT_EQ(AlphaOf(lines[size_t(i)]), 255);
      EXPECT_EQ(BarsAt(fonts_.strings[lines[size_t(i)]].mover.y + 33).size(), i > 0 ? 1u : 0u) << c.what << " line " << i;
    }
    // The name reads whole on the tab: the picture below it covers none of its letters.
    ASSERT_GE(nameString, 0) << c.what;
    const FeString& name = fonts_.strings[nameString];
    const float half = name.width / 2, bottom = name.mover.y + 6, top = name.mover.y + 23;
    EXPECT_GT(name.width, 0.0f) << c.what;
    EXPECT_GE(bottom, 288.0f) << c.what;
    // Its descenders (4 below the line, 2 above the bottom reckoned here) stay two clear of
    // the tab's foot, where the dark page begins.
    EXPECT_GE(name.mover.y + 2, 290.0f) << c.what;
    EXPECT_LE(top, 311.0f) << c.what;
    const FeMug& mug = *mugs[0];
    const float mugTop = mug.y + 192 * mug.scaleY, mugRight = mug.x + 128 * mug.scaleX;
    const bool across = name.mover.x - half < mugRight && name.mover.x + half > mug.x;
    EXPECT_FALSE(across && bottom < mugTop) << c.what << ": picture top " << mugTop << ", name from " << bottom;
    EXPECT_GT(mugTop - mug.y, 150.0f) << c.what;
    // The winning club's emblem, not the other's.
    EXPECT_GE(ClumpOf(c.winner == 1 ? FeClumpMan::kHomeLogo : FeClumpMan::kAwayLogo), 0) << c.what;
    EXPECT_EQ(ClumpOf(c.winner == 1 ? FeClumpMan::kAwayLogo : FeClumpMan::kHomeLogo), -1) << c.what;
    OSDGraphics::PlayerOfGameHide();
    Frames(30);
  }
}

TEST_F(PlayerOfGame, TheReportOpensItAndTriangleBringsTheReportBack) {
  LineScore::Count(0, 1, LineScore::kRuns, 1);
  fetest::GamePlayer(0, 0, "Slugger", {{40, 1}, {1, 3}, {11, 2}}, {}, 0);
  OSDGraphics::PostGameReportOpen();
  Frames(20);
  for (int i = 0; i < 3; ++i) Press(1, kDown);
  Press(1, kCross);
  for (int f = 0; f < 30 && OSDGraphics::screen == OSD_SCREEN_POST_GAME_REPORT; ++f) Frame();
  ASSERT_EQ(OSDGraphics::screen, OSD_SCREEN_PLAYER_OF_THE_GAME);
  Frames(30);
  EXPECT_EQ(PlainTextOf(StringAt(320, 288)), "J. Slugger");
  // The panel's rod, the report's header gone with the report.
  EXPECT_EQ(RodsLive(), std::vector<float>{335});
  // Cross does nothing here; Triangle on the other controller closes it.
  Press(0, kCross);
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_PLAYER_OF_THE_GAME);
  Press(0, kTriangle);
  for (int f = 0; f < 60 && OSDGraphics::screen == OSD_SCREEN_PLAYER_OF_THE_GAME; ++f) Frame();
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_POST_GAME_REPORT);
  // The panel's rod went; the report's header has one of its own.
  EXPECT_EQ(RodsLive(), std::vector<float>{380});
  // The panel's words and picture went with it.
  EXPECT_EQ(StringsOf("J. Slugger").size(), 0u);
  EXPECT_TRUE(Mugs().empty());
  EXPECT_EQ(OSDGraphics::PostGameReportChoiceGet(), 0);  // a fresh report
}

}  // namespace
