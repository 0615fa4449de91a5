// The match overlay's in-play and game-end panels against a scripted match: the count
// panel's texts and call texts, the diamond's runners, the line score's columns and
// pitchers of record, the post-game report's menu and the screen machine's host rule,
// and the count panel drawn through the overlay camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/event_man.h"
#include "core/game_events.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "osd/fe_box.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_message_box.h"
#include "osd/fe_palette.h"
#include "osd/fe_pools.h"
#include "osd/fe_render.h"
#include "osd/fe_system.h"
#include "osd/fe_test_overlay.h"
#include "osd/fe_test_plates.h"
#include "osd/osd_test_screens.h"
#include "osd/osd_game_end.h"
#include "osd/osd_graphics.h"
#include "osd/osd_panels.h"
#include "osd/osd_pause_menu.h"
#include "osd/overlay_world.h"
#include "tools/legibility.h"
#include "tools/overlay_art.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/baraster.h"
#include "vevuz/tool/2d/rt2dtest.h"

namespace {

TEST(OsdTexts, CountAndInningWording) {
  const struct {
    int balls, strikes, outs;
    const char* text;
  } counts[] = {{0, 0, 0, "0 - 0^m65^0  Outs"}, {3, 2, 1, "3 - 2^m65^1  Out"}, {1, 1, 2, "1 - 1^m65^2  Outs"},
                {0, 0, 3, "0 - 0^m65^3  Outs"}};
  for (const auto& c : counts) {
    char out[64];
    OSDGraphics::CountTextFormat(out, c.balls, c.strikes, c.outs);
    EXPECT_STREQ(out, c.text);
  }
  const struct {
    int inning;
    const char* text;
  } innings[] = {{1, "1 st"},   {2, "2 nd"},   {3, "3 rd"},   {4, "4 th"},   {11, "11 th"},
                 {12, "12 th"}, {13, "13 th"}, {21, "21 st"}, {22, "22 nd"}, {23, "23 rd"}};
  for (const auto& i : innings) {
    char out[16];
    OSDGraphics::InningOrdinalFormat(out, i.inning);
    EXPECT_STREQ(out, i.text);
  }
}

// The line score's half-inning as a game sets it: the half-inning break names the half to
// come ({inning from 1, top}), the next batter up makes it the current one.
void LineScoreAt(int inning, int top) {
  const int32_t half[2] = {inning, top};
  OSDGraphics::InningPendingHandler(0, half, 0);
  OSDGraphics::InningCurrentHandler(0, nullptr, 0);
}

// The overlay's managers with a scripted match whose clubs are "AWY" and "HOM" (the away
// club's code stored in lower case, as the sample league stores them), with the radar gun
// and the call texts on.
class OverlayPanels : public fetest::OverlayScreens {
 protected:
  // The line score's cell of a row (0 the innings, 1 away, 2 home) and column; -1 when empty.
  int Cell(int row, int column) {
    static const float kRowY[3] = {307, 271, 235};
    return StringAt(103.0f + 42.0f * float(column), kRowY[row]);
  }
  void SetUp() override {
    fetest::OverlayScreens::SetUp();
    if (HasFatalFailure()) return;
    world_.settings[13] = 1;  // radar gun
    world_.settings[18] = 1;  // call text
    for (int side = 0; side < 2; ++side) {
      TeamRecord* t = LowMem_GameTeam(side);
      std::memset(t->header, 0, sizeof t->header);
      std::memcpy(t->header + TeamRecord::kShortCode, side == 0 ? "awy" : "HOM", 3);
      std::memcpy(t->header + TeamRecord::kNickname, side == 0 ? "Visitors" : "Hosts", side == 0 ? 8 : 5);
    }
    LineScore::Clear();
    OSDGraphics::Reset();
  }
};

TEST_F(OverlayPanels, TheCountPanelShowsBothClubsTheCountAndThePitch) {
  world_.runs[0] = 3, world_.runs[1] = 1, world_.balls = 2, world_.strikes = 1, world_.outs = 1;
  world_.pitchKind = 1;
  OSDGraphics::CountPanelShow(1, 0, 0);
  // The batting club (away in the top half) in colour 20, the other in 19, runs in colour 10.
  const int away = StringOf("AWY3"), home = StringOf("HOM1"), count = StringOf("2 - 11  Out");
  ASSERT_GE(away, 0);
  ASSERT_GE(home, 0);
  ASSERT_GE(count, 0);
  EXPECT_EQ(TextOf(away), "^c20^AWY^c10^3");
  EXPECT_EQ(TextOf(home), "^c19^HOM^c10^1");
  EXPECT_NE(ClumpOf(13), -1) << "the right-hand panel's middle in the top half";
  Frames(20);
  EXPECT_GT(fonts_.strings[count].mover.x, 320.0f) << "on the right";
  // A pitch's speed names the pitch kind, in the call text.
  OSDGraphics::CountPanelHide();
  Frames(20);
  OSDGraphics::CountPanelShow(0, 1, 91);
  EXPECT_GE(StringOf("SNK - 91 MPH"), 0);
  EXPECT_NE(ClumpOf(15), -1) << "the left-hand panel's middle in the top half";
  OSDGraphics::CountPanelHide();
  Frames(20);
  // RADAR GUN off: no speed at all; the panel comes up as usual, the count fading in at once
  // rather than after a call.
  world_.settings[13] = 0;
  OSDGraphics::CountPanelShow(0, 1, 91);
  EXPECT_TRUE(StringsOf("SNK - 91 MPH").empty());
  const int plain = StringOf("2 - 11  Out");
  ASSERT_GE(plain, 0);
  Frames(30);
  EXPECT_EQ(AlphaOf(plain), 255);
  OSDGraphics::CountPanelHide();
  Frames(20);
  // Pitcher Cam puts the panel on the left whatever the side asked.
  world_.settings[9] = 4;
  OSDGraphics::CountPanelShow(1, 0, 0);
  Frames(20);
  const int left = StringOf("2 - 11  Out");
  ASSERT_GE(left, 0);
  EXPECT_LT(fonts_.strings[left].mover.x, 320.0f);
}

TEST_F(OverlayPanels, AFoulWhileHiddenStandsAloneThenTheCountComesBack) {
  world_.settings[18] = 0;  // CALL TEXT off: nothing
  OSDGraphics::FoulTextHandler(EVENT_DEAD_BALL_END, nullptr, 0);
  EXPECT_TRUE(StringsOf("FOUL").empty());
  EXPECT_EQ(ClumpOf(3), -1) << "no panel";
  world_.settings[18] = 1;
  OSDGraphics::FoulTextHandler(EVENT_DEAD_BALL_END, nullptr, 0);
  const int call = StringOf("FOUL");
  ASSERT_GE(call, 0);
  EXPECT_NE(ClumpOf(3), -1);
  const int count = StringOf("0 - 00  Outs");
  ASSERT_GE(count, 0);
  for (int f = 0; f < 30; ++f) Frame();
  EXPECT_EQ(AlphaOf(call), 255);
  EXPECT_EQ(AlphaOf(count), 0);
  for (int f = 30; f < 89; ++f) Frame();
  EXPECT_TRUE(FadeDone(call) && AlphaOf(call) == 255) << "the call holds";
  Frame();
  EXPECT_FALSE(FadeDone(call)) << "the call text's 90 frames are up: it fades";
  for (int f = 0; f < 20; ++f) Frame();
  EXPECT_EQ(AlphaOf(call), 0);
  EXPECT_EQ(AlphaOf(count), 255);
  // An out is not called over a running call text, and not with the word 0.
  const int32_t outs[2] = {0, 3};
  OSDGraphics::OutTextHandler(EVENT_OUT, outs, 0);
  EXPECT_EQ(TextOf(call), "FOUL");
}

TEST_F(OverlayPanels, FiveRunnersShowFourDotsInLineUpOrder) {
  world_.runnerCount = 5;
  const float at[5][2] = {{62.757f, 0}, {0, -62.757f}, {-62.757f, 0}, {10, 10}, {20, 20}};
  std::memcpy(world_.runners, at, sizeof at);
  world_.inning = 12;
  OSDGraphics::RunnerDiamondShow(0);
  // The diamond (model 4) on the left with the inning under it, and four runner dots
  // (model 11), each where its runner stands: the first four of the line-up, not the fifth.
  EXPECT_EQ(ClumpsOf(4).size(), 1u);
  EXPECT_EQ(TextOf(StringAt(50, 373)), "12 th");
  auto dots = [&] {
    std::vector<std::pair<float, float>> out;
    for (const int c : ClumpsOf(11)) out.emplace_back(clumps_->slots[c].mover.x, clumps_->slots[c].mover.y);
    std::sort(out.begin(), out.end());
    return out;
  };
  auto expectDots = [&](std::vector<std::pair<float, float>> want) {
    std::sort(want.begin(), want.end());
    const auto got = dots();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(got[i].first, want[i].first, 1e-3) << i;
      EXPECT_NEAR(got[i].second, want[i].second, 1e-3) << i;
    }
  };
  const float k = 24.0f / 62.757f;
  std::vector<std::pair<float, float>> four;
  for (int i = 0; i < 4; ++i) four.emplace_back(50 + at[i][0] * k, 380 - at[i][1] * k);
  expectDots(four);
  // Two runners: the other two dots are moved far off, each 700 right and 600 up of the last.
  world_.runnerCount = 2;
  OSDGraphics::RunnerDiamondUpdate();
  expectDots({four[0], four[1], {four[1].first + 700, four[1].second + 600}, {four[1].first + 1400, 404 + 1200}});
}

TEST_F(OverlayPanels, TheLineScoreOfTheTwelfthAndThePitchersOfRecord) {
  LineScore::Count(0, 11, LineScore::kRuns, 2);
  LineScore::Count(1, 11, LineScore::kRuns, 0);
  LineScoreAt(12, 1);  // the top of the 12th
  OSDGraphics::LineScoreShow(0, 0, 1);
  EXPECT_EQ(TextOf(Cell(0, 0)), "11");
  EXPECT_EQ(TextOf(Cell(0, 9)), "20");
  EXPECT_EQ(TextOf(Cell(0, 10)), "R");
  EXPECT_EQ(TextOf(Cell(1, 0)), "2") << "the 11th inning's runs";
  EXPECT_EQ(TextOf(Cell(1, 1)), "0");
  EXPECT_EQ(Cell(1, 2), -1);
  EXPECT_EQ(TextOf(Cell(2, 0)), "0");
  EXPECT_EQ(Cell(2, 1), -1) << "the home row is one column short during the top half";
  // Winner and loser on their clubs' rosters; nobody saved it.
  const int win = StringAt(320, 128), loss = StringAt(320, 96), save = StringAt(320, 64);
  EXPECT_NE(TextOf(win).find("Win: "), std::string::npos);
  EXPECT_NE(TextOf(win).find("NONE"), std::string::npos) << "no winner yet";
  EXPECT_EQ(TextOf(save), "Save: NONE");
  // The header's title on its rod, the cells and the pitchers' lines read on the dark boxes.
  fetest::ExpectReadsOnDarkPanel(palette_, fonts_, StringOf("LINESCORE"));
  for (int row = 0; row < 3; ++row)
    for (int c = 0; c < 13; ++c)
      if (Cell(row, c) >= 0) fetest::ExpectReadsOnDarkPanel(palette_, fonts_, Cell(row, c));
  for (const int line : {win, loss, save}) fetest::ExpectReadsOnDarkPanel(palette_, fonts_, line);
  OSDGraphics::LineScoreClose();
  for (int f = 0; f < 6; ++f) Frame();
  // The winner on his club's roster is named; a loser who is not on the losing club's is not.
  LowMem_GameTeam(0)->roster.Clear();
  LowMem_GameTeam(0)->roster.Insert(0, 17, 0);
  LowMem_GameTeam(1)->roster.Clear();
  std::memcpy(LowMem_Player(17)->b + PlayerRecord::kLastName, "Winner", 7);
  world_.winnerSide = 0, world_.winner = 17, world_.loser = 18;
  OSDGraphics::LineScoreShow(0, 0, 1);
  EXPECT_NE(TextOf(StringAt(320, 128)).find("Winner"), std::string::npos) << TextOf(StringAt(320, 128));
  EXPECT_EQ(TextOf(StringAt(320, 96)), "Loss: NONE");
  OSDGraphics::LineScoreClose();
  for (int f = 0; f < 6; ++f) Frame();
  EXPECT_EQ(OSDGraphics::LineScoreUpdate(), 1);
  Frames(4);
  EXPECT_EQ(StringOf("LINESCORE"), -1);
  EXPECT_EQ(StringAt(320, 128), -1);
}

// Between half-innings the three batters due up stand over the field, each on a dark card
// behind his name, picture, figures and number line; every line reads on it.
TEST_F(OverlayPanels, TheBattersDueUpReadOnTheirCards) {
  fetest::ColdLeague();
  for (int i = 0; i < 9; ++i) fetest::GamePlayer(0, i, "Avery", {{40, 1}, {1, 3}, {11, 1}}, {}, i);
  LineScoreAt(1, 0);  // the bottom of the first: the away side is due up
  OSDGraphics::LineScoreShow(1, 0, 0);
  for (int f = 0; f < 10; ++f) Frame();
  fetest::ExpectReadsOnDarkPanel(palette_, fonts_, StringAt(320, 191));
  EXPECT_EQ(PlainTextOf(StringAt(320, 191)).rfind("Due Up: ", 0), 0u);
  // Each card stands at (136 + 184 j, 106): the name line over it, the figures beside the
  // picture, the number line under it, and its two card models behind them.
  ASSERT_EQ(ClumpsOf(1).size(), 3u);
  ASSERT_EQ(ClumpsOf(2).size(), 3u);
  for (int j = 0; j < 3; ++j) {
    SCOPED_TRACE(j);
    const float x = 136.0f + 184.0f * float(j), y = 106;
    for (const int s : {StringAt(x - 75, y + 55), StringAt(x + 25, y + 18), StringAt(x - 43, y - 68)}) {
      ASSERT_GE(s, 0);
      fetest::ExpectReadsOnDarkPanel(palette_, fonts_, s);
    }
  }
  std::vector<float> cards;
  for (const int c : ClumpsOf(2)) cards.push_back(clumps_->slots[c].mover.x);
  std::sort(cards.begin(), cards.end());
  EXPECT_EQ(cards, std::vector<float>({136, 320, 504}));
  EXPECT_NE(PlainTextOf(StringAt(61, 161)).find("Avery"), std::string::npos) << PlainTextOf(StringAt(61, 161));
  OSDGraphics::LineScoreClose();
  for (int f = 0; f < 6; ++f) Frame();
}

// The batter's introduction: his number and name on the light plate, his season's line and
// today's on the dark box beneath; every line reads on its own ground.
TEST_F(OverlayPanels, TheBatterIntroductionReadsOnItsPlateAndItsBox) {
  fetest::ColdLeague();
  world_.batter = fetest::GamePlayer(1, 0, "Avery", {{11, 1}, {1, 2}}, {}, 0);
  LowMem_Player(world_.batter)->b[PlayerRecord::kUniform] = 27;
  OSDGraphics::BatterIntroShow(1);
  for (int f = 0; f < 20; ++f) Frame();
  std::vector<std::string> read;
  for (const auto& r : Readings()) {
    read.push_back(r.note.text);
    EXPECT_GE(r.ratio, 4.5) << r.note.text;
  }
  const std::string all = testing::PrintToString(read);
  EXPECT_NE(all.find("27"), std::string::npos) << all;
  EXPECT_NE(all.find("Avery"), std::string::npos) << all;
  EXPECT_NE(all.find("Today"), std::string::npos) << all;
  EXPECT_NE(all.find("RBI"), std::string::npos) << all;
  OSDGraphics::BatterIntroHide();
  for (int f = 0; f < 12; ++f) Frame();
}

TEST_F(OverlayPanels, ThePostGameReportMovesConfirmsAndLeavesByItselfWithoutControllers) {
  // No controller: the report leaves as Quit does in its first update.
  OSDGraphics::PostGameReportOpen();
  Frame();
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_LEAVING);
  EXPECT_EQ(world_.quits, 1);
  for (int f = 0; f < 20; ++f) Frame();

  // With a controller it waits for its choice: Up to Quit, Cross, Cross on the question.
  OSDGraphics::Reset();
  world_.connected[1] = 1;
  OSDGraphics::PostGameReportOpen();
  for (int f = 0; f < 20; ++f) Frame();
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_POST_GAME_REPORT);
  EXPECT_EQ(OSDGraphics::PostGameReportWaitsBool(), 1);
  for (int buttons : {0x1000, 0x40, 0, 0x40}) {
    world_.pressed[1] = buttons;
    Frame();
    world_.pressed[1] = 0;
    for (int f = 0; f < 40; ++f) Frame();
  }
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_LEAVING);
  EXPECT_EQ(world_.quits, 2);
  for (int f = 0; f < 20; ++f) Frame();
}

// The menu itself: Up from the first item wraps to Quit, Cross asks first, Triangle on the
// question goes back with Quit still highlighted, Cross on it closes the menu.
TEST_F(OverlayPanels, ThePostGameMenuWrapsAsksBeforeQuittingAndTriangleGoesBack) {
  world_.connected[0] = 1;
  OSDGraphics::PostGameReportBuild();
  for (int f = 0; f < 20; ++f) Frame();
  // It has faded in: the items' plain words at full strength, the first item lit.
  const char* const items[6] = {"Line Score", "Box Score", "Play Of The Game", "Player Of The Game", "Restart", "Quit"};
  auto menuUp = [&](int lit) {
    for (int i = 0; i < 6; ++i) {
      const int plain = StringOf(items[i], 1), bright = StringOf(items[i], 2);
      if (plain < 0 || bright < 0 || !FadeDone(plain) || AlphaOf(plain) != 255) return false;
      if (Hidden(plain) != (i == lit) || Hidden(bright) != (i != lit)) return false;
      if (Hidden(plain) != (i == lit) || Hidden(bright) != (i != lit)) return false;
    }
    return true;
  };
  ASSERT_TRUE(menuUp(0));
  // Its items, plain and lit, read on their dark boxes; the title on the header's rod.
  // The plates are opaque, so nothing of the park breaks the dark behind the words.
  for (const char* item : items)
    for (const int font : {1, 2}) {
      const int s = StringOf(item, font);
      fetest::ExpectReadsOnDarkPanel(palette_, fonts_, s);
      const std::vector<int> plates = BoxesBehind(s);
      EXPECT_FALSE(plates.empty()) << item;
      for (const int b : plates) EXPECT_EQ(boxes_.Get(b)->shade, 255) << item;
    }
  fetest::ExpectReadsOnDarkPanel(palette_, fonts_, StringOf("POST GAME REPORT"));
  auto press = [&](int buttons) {
    OSDGraphics::PostGameReportUpdate(buttons);
    world_.pressed[0] = buttons;  // the message box takes the controller's buttons
    Frame();
    world_.pressed[0] = 0;
  };
  press(0x1000);
  EXPECT_EQ(OSDGraphics::PostGameReportChoiceGet(), 5);
  press(0x4000);
  EXPECT_EQ(OSDGraphics::PostGameReportChoiceGet(), 0);
  press(0x1000);
  press(0x40);
  EXPECT_NE(message_.state, 0) << "Quit asks first";
  for (int f = 0; f < 40; ++f) Frame();
  press(0x10);
  for (int f = 0; f < 60 && message_.state != 0; ++f) press(0);
  press(0);
  // Back on the menu, Quit lit, its words standing and not fading out.
  for (int f = 0; f < 20; ++f) press(0);
  EXPECT_TRUE(menuUp(5));
  EXPECT_EQ(OSDGraphics::PostGameReportChoiceGet(), 5);
  press(0x40);
  for (int f = 0; f < 40; ++f) Frame();
  press(0x40);
  int chosen = 0;
  for (int f = 0; f < 80 && !chosen; ++f) {
    chosen = OSDGraphics::PostGameReportUpdate(0);
    Frame();
  }
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(OSDGraphics::PostGameReportChoiceGet(), 5);
}

TEST_F(OverlayPanels, TheCountPanelReadsOverTheGrass) {
  world_.runs[0] = 3;
  OSDGraphics::CountPanelShow(0, 0, 0);
  for (int f = 0; f < 30; ++f) Frame();
  Frame(true);
  Png("/tmp/korvo_overlay_count.png");
  // Text colours 19 (white) and 20 (yellow) light pixels inside the panel's region.
  int white = 0, yellow = 0, outside = 0;
  for (int y = 0; y < 448; ++y)
    for (int x = 0; x < 640; ++x) {
      const uint32_t p = Pixel(x, y);
      const bool in = x < 200 && y >= 448 - 425 && y < 448 - 318;
      const bool w = rt2dtest::Near(p, 0xF0F0F0, 40), ye = rt2dtest::Near(p, 0x00C8F0, 50);
      if (in) white += w, yellow += ye;
      else if (w || ye) ++outside;
    }
  EXPECT_GT(white, 5);
  EXPECT_GT(yellow, 40);
  EXPECT_EQ(outside, 0);
}

// The count panel and the diamond on either side in the second inning: every text reads.
// The inning stands inside the diamond's rim; a club line is its name on the club's row and
// its runs on their light cell, two plates side by side (dark figures need the light one).
TEST_F(OverlayPanels, TheCountAndTheInningRead) {
  world_.inning = 2, world_.runs[0] = 3, world_.balls = 1, world_.strikes = 2;
  for (int side : {0, 1}) {
    SCOPED_TRACE(side);
    OSDGraphics::CountPanelShow(side, 0, 0);
    OSDGraphics::RunnerDiamondShow(side);
    for (int f = 0; f < 40; ++f) Frame();
    std::vector<std::string> read;
    for (const auto& r : Readings()) {
      read.push_back(r.note.text);
      EXPECT_GE(r.ratio, 4.5) << r.note.text;
      if (r.note.text == "2 nd" || r.note.text == "1 - 2 | 0  Outs") {
        EXPECT_FALSE(r.cut) << r.note.text;
        EXPECT_FALSE(r.outside) << r.note.text;
      }
    }
    EXPECT_EQ(read.size(), 4u) << testing::PrintToString(read);
    OSDGraphics::CountPanelHide();
    OSDGraphics::RunnerDiamondHide();
    for (int f = 0; f < 20; ++f) Frame();
  }
}

// Event 23's words as posted, in order.
std::vector<int> g_closed;
int ClosedListener(int, const void* payload, uint64_t) {
  int32_t w = 0;
  std::memcpy(&w, payload, 4);
  g_closed.push_back(w);
  return 0;
}

TEST_F(OverlayPanels, StartOpensThePauseMenuOnlyWhereItShould) {
  world_.connected[0] = world_.connected[1] = world_.connected[2] = 1;
  world_.directorState = 7;
  auto press = [&](int pad, int buttons) {
    world_.pressed[pad] = buttons;
    Frame();
    world_.pressed[pad] = 0;
  };
  // Start on the third controller alone, under the fade, or after the last out: nothing.
  press(2, 0x800);
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_IN_PLAY);
  FeSystem::CoverSet(255);
  FeSystem::FadeStart(0, nullptr, 0, 10, 1.0f);
  press(1, 0x800);
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_IN_PLAY);
  for (int f = 0; f < 120 && (FeSystem::fadeActive || FeSystem::fadeCurrent != 0); ++f) Frame();
  world_.gameOver = 1;
  press(1, 0x800);
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_IN_PLAY);
  world_.gameOver = 0;
  // Start on the second controller opens the menu for controller 1 and pauses the game.
  press(1, 0x800);
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_PAUSE_MENU);
  EXPECT_EQ(OSDGraphics::menuController, 1);
  EXPECT_EQ(OSDGraphics::pauseWord, 1);
  for (int f = 0; f < 20; ++f) Frame();
  ASSERT_TRUE(MenuReady());
  // The button bar's words read on their dark strip.
  const int strip = ExpectButtonWordsOnStrip();
  ASSERT_GE(strip, 0);
  // Moves within and across the columns (the first controller is not read).
  const struct {
    int from, buttons, to;
  } moves[] = {{11, 0x4000, 12}, {13, 0x4000, 7}, {0, 0x1000, 6}, {3, 0x2000, 10}, {3, 0x8000, 10}, {10, 0x8000, 3}};
  for (const auto& m : moves) {
    if ((OSDGraphics::PauseMenuSelectionGet() < 7) != (m.from < 7)) press(1, 0x2000);
    while (OSDGraphics::PauseMenuSelectionGet() != m.from) press(1, 0x4000);
    press(0, m.buttons);
    EXPECT_EQ(OSDGraphics::PauseMenuSelectionGet(), m.from);
    press(1, m.buttons);
    EXPECT_EQ(OSDGraphics::PauseMenuSelectionGet(), m.to) << m.from;
  }
  // Triangle resumes: the panels come back and play goes on.
  g_closed.clear();
  EventMan::Subscribe(EVENT_PAUSE_CLOSED, ClosedListener, 0, 2);
  press(1, 0x10);
  for (int f = 0; f < 20 && OSDGraphics::screen != OSD_SCREEN_IN_PLAY; ++f) Frame();
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_IN_PLAY);
  EXPECT_EQ(OSDGraphics::pauseWord, 0);
  EXPECT_EQ(g_closed, std::vector<int>({0}));
  EXPECT_EQ(OSDGraphics::buttonStrip, -1);
  for (int f = 0; f < 8; ++f) Frame();
  EXPECT_EQ(boxes_.boxes[strip].state, 0) << "the strip goes with the bar";
  // Restart asks, then posts 23 {2} and 23 {1} and restores the teams.
  press(0, 0x800);
  for (int f = 0; f < 20; ++f) Frame();
  EXPECT_EQ(OSDGraphics::PauseMenuSelectionGet(), 0) << "Resume leaves the selection at the top";
  press(0, 0x2000);
  while (OSDGraphics::PauseMenuSelectionGet() != 12) press(0, 0x4000);
  g_closed.clear();
  press(0, 0x40);
  EXPECT_NE(message_.state, 0) << "asked first";
  for (int f = 0; f < 40; ++f) Frame();
  press(0, 0x40);
  for (int f = 0; f < 120 && OSDGraphics::screen != OSD_SCREEN_IN_PLAY; ++f) Frame();
  EXPECT_EQ(g_closed, std::vector<int>({2, 1}));
  EXPECT_EQ(world_.restarts, 1);
  EXPECT_EQ(world_.quits, 1);
}

TEST_F(OverlayPanels, ThePauseMenuGreysWhatThePhaseForbids) {
  const struct {
    int directorState, replay, held;
    std::vector<int> greyed;
  } cases[] = {
      {9, 0, 1, {1, 2, 3, 6, 7, 8, 9}},
      {7, 0, 1, {3}},
      {7, 1, 1, {}},
      {6, 1, 0, {1, 2}},
  };
  for (const auto& c : cases) {
    world_.directorState = c.directorState, world_.replayAvailable = c.replay, world_.ballHeld = c.held;
    OSDGraphics::PauseMenuOpen(0);
    // Once the words have faded in, a greyed item's read at part strength.
    for (int f = 0; f < 20; ++f) Frame();
    std::vector<int> greyed;
    for (int i = 0; i < OsdPauseMenu::kItems; ++i) {
      ASSERT_GE(MenuWords(i, false), 0) << i;
      if (AlphaOf(MenuWords(i, false)) < 255) greyed.push_back(i);
    }
    EXPECT_EQ(greyed, c.greyed) << c.directorState;
    // Over the items' opaque plates (the small one, and the large one of the highlight) every
    // item reads at 4.5 or more; a greyed one in a dimmer white.
    uint8_t body[4];
    palette_.ColorGet(13, body);
    for (int i = 0; i < OsdPauseMenu::kItems; ++i) {
      const FeString& plain = fonts_.strings[MenuWords(i, false)];
      const std::vector<int> plates = BoxesBehind(MenuWords(i, false));
      EXPECT_EQ(plates.size(), 2u) << i;
      for (int box : plates) {
        const FeBox* b = boxes_.Get(box);
        ASSERT_NE(b, nullptr);
        uint8_t colour[4], onWhite[3], word[3];
        palette_.ColorGet(plain.colourCode, colour);
        const double a = plain.mover.alpha[0] / 255.0;
        for (int k = 0; k < 3; ++k) {
          onWhite[k] = uint8_t(std::lround(body[k] * b->shade / 255.0 + 255 * (1 - b->shade / 255.0)));
          word[k] = uint8_t(std::lround(colour[k] * a + onWhite[k] * (1 - a)));
        }
        EXPECT_GE(legibility::Contrast(legibility::Luminance(word), legibility::Luminance(onWhite)), 4.5) << i;
        // Every plate is opaque, so nothing of the park breaks the dark behind the words.
        EXPECT_EQ(b->shade, 255) << i;
        if (std::find(c.greyed.begin(), c.greyed.end(), i) != c.greyed.end()) {
          EXPECT_LT(a, 0.7) << i;
        }
      }
    }
    OSDGraphics::PauseMenuClose();
    for (int f = 0; f < 12; ++f) Frame();
  }
}

}  // namespace
