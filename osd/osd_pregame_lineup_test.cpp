// The pre-game line-up against a scripted match and commentary: the batting club's nine
// rows, each lit while the commentary reads that batter out, the close after the ninth
// (back in play, everything freed), and Cross or Triangle closing it at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "osd/fe_pools.h"
#include "osd/osd_game_end.h"
#include "osd/osd_graphics.h"
#include "osd/osd_test_screens.h"

namespace {

constexpr int kCross = 0x40, kTriangle = 0x10;

class PreGameLineup : public fetest::OverlayScreens {
 protected:
  void SetUp() override {
    fetest::OverlayScreens::SetUp();
    if (HasFatalFailure()) return;
    fetest::ColdLeague();
    // The home club bats first here: nine batters, the first baseman (slot 2) leading off
    // and batting left, the catcher (slot 1) second, the pitcher (slot 0) last.
    static const char* const kNames[9] = {"Alder", "Birch", "Cedar", "Dogwood", "Elm", "Fir", "Gum", "Hazel", "Ivy"};
    for (int i = 0; i < 9; ++i) fetest::GamePlayer(1, i, kNames[i], {}, {}, i);
    Roster& r = LowMem_GameTeam(1)->roster;
    const int order[9] = {2, 1, 3, 4, 5, 6, 7, 8, 0};
    for (int i = 0; i < 9; ++i) r.LineupSlotOfPositionSet(i, order[i]);
    LowMem_Player(127)->b[PlayerRecord::kBats] = 1;
    world_.battingSide = 1;
    world_.connected[0] = world_.connected[1] = 1;
  }
  void Press(int pad, int buttons) {
    world_.pressed[pad] = buttons;
    Frame();
    world_.pressed[pad] = 0;
  }
  // The lit rows (colour 4) by index.
  std::vector<int> Lit() {
    std::vector<int> out;
    for (int i = 0; i < 9; ++i)
      if (TextOf(Row(i)).rfind("^c4^", 0) == 0) out.push_back(i);
    return out;
  }
  // The batting order's row i on screen, from the top, 39 apart.
  int Row(int i) { return StringAt(16, 332.0f - 39.0f * float(i)); }
  int LiveStrings() {
    int n = 0;
    for (int i = 0; i < FeFontEngine::kStrings; ++i) n += fonts_.Live(i) ? 1 : 0;
    return n;
  }
};

TEST_F(PreGameLineup, EachBatterIsLitWhileTheCommentaryReadsHimOut) {
  const int before = LiveStrings();
  OSDGraphics::PreGameLineupOpen();
  ASSERT_EQ(OSDGraphics::screen, OSD_SCREEN_PRE_GAME_LINEUP);
  // The batting side's order: position, batting side and name in their columns (the tabs
  // are not part of the text).
  EXPECT_EQ(TextOf(Row(0)), "^c4^1B^c4^LJ. Cedar");
  EXPECT_EQ(TextOf(Row(1)), "^c9^C^c19^RJ. Birch");
  EXPECT_EQ(TextOf(Row(8)), "^c9^P^c19^RJ. Alder");
  EXPECT_EQ(world_.announcements, 1);
  EXPECT_EQ(world_.announcedSide, 1);
  // While the commentary speaks, the lit row stays.
  world_.commentaryIdle = 0;
  Frames(40);
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(FadeDone(Row(i)) && AlphaOf(Row(i)) == 255) << i;
  EXPECT_EQ(Lit(), std::vector<int>{0});
  EXPECT_EQ(world_.announcements, 1);
  // Each idle frame moves on to the next batter and reads him out.
  for (int i = 1; i < 9; ++i) {
    world_.commentaryIdle = 1;
    Frame();
    world_.commentaryIdle = 0;
    Frames(5);
    EXPECT_EQ(Lit(), std::vector<int>{i});
    EXPECT_EQ(world_.announced[i], i);
  }
  EXPECT_EQ(world_.announcements, 9);
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_PRE_GAME_LINEUP);
  // After the ninth it closes, back in play with every widget gone.
  world_.commentaryIdle = 1;
  for (int f = 0; f < 60 && OSDGraphics::screen == OSD_SCREEN_PRE_GAME_LINEUP; ++f) Frame();
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_IN_PLAY);
  EXPECT_EQ(world_.announcements, 9);
  Frames(20);
  EXPECT_EQ(LiveStrings(), before);
  EXPECT_EQ(boxes_.LiveCount(), 0);
  for (const FeBar& b : bars_.bars) EXPECT_FALSE(b.inUse);
}

TEST_F(PreGameLineup, CrossOrTriangleOnEitherControllerClosesItAtOnce) {
  const struct {
    int pad, button;
  } cases[] = {{0, kCross}, {1, kTriangle}, {1, kCross}};
  for (const auto& c : cases) {
    OSDGraphics::Reset();
    world_.commentaryIdle = 0;
    world_.announcements = 0;
    OSDGraphics::PreGameLineupOpen();
    Frames(20);
    const int first = Row(0);
    ASSERT_TRUE(FadeDone(first) && AlphaOf(first) == 255);
    Press(c.pad, c.button);
    EXPECT_FALSE(FadeDone(first)) << "the rows fade out at once";
    EXPECT_LT(AlphaOf(first), 255);
    for (int f = 0; f < 30 && OSDGraphics::screen == OSD_SCREEN_PRE_GAME_LINEUP; ++f) Frame();
    EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_IN_PLAY) << c.pad << " " << c.button;
    EXPECT_EQ(world_.announcements, 1);
    Frames(20);
  }
}

}  // namespace
