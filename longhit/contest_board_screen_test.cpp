#include "longhit/contest_board_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "longhit/contest_menu.h"
#include "longhit/contest_options.h"
#include "longhit/contest_test_world.h"
#include "longhit/home_run_contest.h"
#include "osd/fe_pools.h"
#include "osd/osd_test_screens.h"
#include "tools/legibility.h"

namespace {

constexpr int kConfirm = 0x40, kBack = 0x10, kLeft = 0x8000, kRight = 0x2000;

class ContestScreens : public fetest::OverlayScreens {
 protected:
  void Contest(int entrants) {
    fetest::ColdLeague();
    const char* names[] = {"Ash", "Birch", "Cedar", "Dogwood", "Elm", "Fir", "Gum", "Hazel"};
    for (int i = 0; i < entrants; ++i) fetest::GamePlayer(0, i, names[i], {}, {}, i);
    world.settings[33] = static_cast<uint8_t>(entrants);
    contest.WorldSet(&world, &play);
    contest.Init();
    buttons_.Init(1);
  }
  // Overlay frames with the board stepped after each; the frame it reported done, or -1.
  int BoardFrames(int n, int pressed = 0, int idle = 0, int notice = 0) {
    for (int i = 0; i < n; ++i) {
      Frame();
      if (board.DerbyStandingsUpdate(i == n - 1 ? pressed : 0, idle, notice)) return i;
    }
    return -1;
  }
  int Taking() {
    for (int i = 0; i < 30 && board.state != ContestStandingsBoard::kTaking; ++i) BoardFrames(1);
    return board.state == ContestStandingsBoard::kTaking;
  }

  ScriptedContestWorld world;
  ScriptedPlay play;
  HomeRunContest contest;
  ContestStandingsBoard board;
};

TEST_F(ContestScreens, TwoEntrantsFromAMenuShowOneColumnAndCloseOnConfirm) {
  Contest(2);
  contest.entrants[1].roundHomeRuns[0] = 3;
  contest.entrants[1].roundLongest[0] = 412.9f;
  board.DerbyStandingsShow(contest, 0, ContestStandingsBoard::kModeMenu, 0);
  ASSERT_EQ(board.rows, 2);
  EXPECT_FLOAT_EQ(board.rowX[0], 280.0f);
  EXPECT_FLOAT_EQ(board.rowX[1], 280.0f);
  EXPECT_EQ(buttons_.PendingLegend(), 58);
  const std::string first = PlainTextOf(board.texts[0]), second = PlainTextOf(board.texts[1]);
  EXPECT_NE(first.find("Ash"), std::string::npos) << first;
  EXPECT_EQ(first.substr(first.size() - 2), "00") << "no home run and no ball: 0 and 0";
  EXPECT_NE(second.find("Birch"), std::string::npos) << second;
  EXPECT_EQ(second.substr(second.size() - 4), "3412") << second;
  EXPECT_EQ(PlainTextOf(board.numbers[1]), "2");
  ASSERT_TRUE(Taking());
  // Nothing to turn to; confirm closes at once and the board goes when its fade ends.
  EXPECT_EQ(BoardFrames(1, kLeft), -1);
  EXPECT_EQ(board.page, 0);
  EXPECT_EQ(BoardFrames(1, kConfirm), 0);
  EXPECT_EQ(board.texts[0], -1) << "its strings fade out and are let go";
  EXPECT_GE(BoardFrames(30), 0);
  EXPECT_EQ(board.shown, 0);
}

TEST_F(ContestScreens, FiveEntrantsLeaveTheFinalsPlatesEmptyUntilItIsReached) {
  Contest(5);
  board.DerbyStandingsShow(contest, -1, ContestStandingsBoard::kModeAfterRound, 0);
  ASSERT_EQ(board.rows, 7);
  const float ys[] = {288, 252, 216, 180, 144};
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(board.rowY[i], ys[i]) << i;
    EXPECT_GE(board.texts[i], 0) << i;
  }
  EXPECT_FLOAT_EQ(board.rowX[5], 300.0f);
  EXPECT_EQ(board.texts[5], -1);
  EXPECT_EQ(board.texts[6], -1);
  EXPECT_GE(board.plates[6][0], 0) << "an empty plate still stands";
  EXPECT_EQ(buttons_.PendingLegend(), 123);
}

TEST_F(ContestScreens, EightEntrantsInTheFinalOpenOnTheSecondPageAndTurnBack) {
  Contest(8);
  contest.round = 2;
  for (int e : {1, 5}) contest.entrants[e].roundsPassed = 2;
  for (int e : {2, 3}) contest.entrants[e].roundsPassed = 1;
  board.DerbyStandingsShow(contest, 0, ContestStandingsBoard::kModeMenu, 0);
  EXPECT_EQ(board.page, 2);
  EXPECT_EQ(buttons_.PendingLegend(), 121);
  ASSERT_TRUE(Taking());
  BoardFrames(1, kLeft);
  EXPECT_EQ(board.page, 2) << "Left on the second page does nothing";
  EXPECT_EQ(board.state, ContestStandingsBoard::kTaking);
  // Where a row's name, number and two plates stand, as their engines report it.
  auto rowAt = [&](int r) {
    std::vector<float> at(8, -1.0f);
    g_feFontEngine->StringPosGet(board.texts[r], &at[0]);
    g_feFontEngine->StringPosGet(board.numbers[r], &at[2]);
    g_feClumpMan->PosGet(board.plates[r][0], &at[4]);
    g_feClumpMan->PosGet(board.plates[r][1], &at[6]);
    return at;
  };
  const std::vector<float> before = rowAt(0);
  EXPECT_FLOAT_EQ(before[0], board.rowX[0] + 37.0f);
  EXPECT_FLOAT_EQ(before[4], board.rowX[0]);
  BoardFrames(1, kRight);
  EXPECT_EQ(board.page, 1);
  EXPECT_EQ(board.state, ContestStandingsBoard::kAnimating);
  BoardFrames(3);
  const float midway = rowAt(0)[0];
  EXPECT_GT(midway, before[0]);
  EXPECT_LT(midway, before[0] + 232.0f) << "read mid-slide, the name is on its way";
  ASSERT_TRUE(Taking()) << "the slide's end takes input again";
  EXPECT_FLOAT_EQ(board.offset, 232.0f);
  const std::vector<float> slid = rowAt(0);
  for (int k = 0; k < 8; ++k) EXPECT_FLOAT_EQ(slid[k], before[k] + (k % 2 == 0 ? 232.0f : 0.0f)) << k;
  BoardFrames(1, kLeft);
  EXPECT_EQ(board.page, 2);
  ASSERT_TRUE(Taking());
  EXPECT_FLOAT_EQ(board.offset, 0.0f);
  EXPECT_EQ(rowAt(0), before) << "and back where they stood";
  EXPECT_EQ(BoardFrames(1, kBack), 0);
}

// The contest overlay steps the board only until it reports done, then goes back to play
// while the closing fade runs on. Each round's end must bring a whole board again, the
// replay notice with it.
TEST_F(ContestScreens, EveryRoundEndShowsABoardWhenSteppedAsTheOverlayDoes) {
  Contest(3);
  for (int round = 0; round < 3; ++round) {
    contest.round = round < 2 ? round : 1;
    const int replay = round == 1;
    board.DerbyStandingsShow(contest, -1, ContestStandingsBoard::kModeAfterRound, replay);
    ASSERT_EQ(board.shown, 1) << "board " << round;
    ASSERT_GT(board.rows, 0) << round;
    ASSERT_GE(board.texts[0], 0) << round;
    EXPECT_NE(PlainTextOf(board.texts[0]).find("Ash"), std::string::npos) << round;
    if (replay) {
      for (int i = 0; i < 30 && board.state != ContestStandingsBoard::kNotice; ++i) BoardFrames(1);
      ASSERT_EQ(board.state, ContestStandingsBoard::kNotice) << round;
      EXPECT_NE(MessageText().find("The round needs to be replayed."), std::string::npos) << round;
      message_.Close();
      BoardFrames(1, 0, 0, kConfirm);
    }
    ASSERT_TRUE(Taking()) << round;
    ASSERT_EQ(BoardFrames(1, kConfirm), 0) << round;
    EXPECT_EQ(board.shown, 0) << round;
    // Play goes on; the board is not stepped again, its fade ends by itself.
    for (int i = 0; i < 20; ++i) Frame();
  }
}

TEST_F(ContestScreens, TheIntroductionWalksTheEntrantsWhileTheAnnouncerIsIdle) {
  Contest(3);
  board.DerbyStandingsShow(contest, -1, ContestStandingsBoard::kModeIntroduction, 0);
  std::vector<int> announced;
  int done = -1;
  for (int i = 0; i < 60 && done < 0; ++i) {
    Frame();
    if (board.DerbyStandingsUpdate(0, 1, 0)) done = i;
    if (board.announce >= 0) {
      announced.push_back(board.announce);
      board.announce = -1;
    }
  }
  EXPECT_EQ(announced, (std::vector<int>{0, 1, 2}));
  EXPECT_GE(done, 0) << "the board closes after the last introduction";

  // The names and places stand in near-white on the plates' blues; the entrant being
  // introduced is lit and goes back to near-white when the next one is.
  board = ContestStandingsBoard{};
  board.DerbyStandingsShow(contest, -1, ContestStandingsBoard::kModeIntroduction, 0);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(fonts_.strings[board.texts[r]].colourCode, kFeRodTextPlain) << r;
    EXPECT_EQ(fonts_.strings[board.numbers[r]].colourCode, kFeRodTextPlain) << r;
  }
  for (int i = 0; i < 60 && board.cursor < 1; ++i) BoardFrames(1, 0, 1);
  ASSERT_EQ(board.cursor, 1);
  EXPECT_EQ(fonts_.strings[board.entrantRow[0]].colourCode, kFeRodTextPlain);
  EXPECT_NE(fonts_.strings[board.entrantRow[1]].colourCode, kFeRodTextPlain);

  // Confirm during the introductions ends them at once.
  board = ContestStandingsBoard{};
  board.DerbyStandingsShow(contest, -1, ContestStandingsBoard::kModeIntroduction, 0);
  for (int i = 0; i < 30 && board.state != ContestStandingsBoard::kIntroducing; ++i) BoardFrames(1);
  ASSERT_EQ(board.state, ContestStandingsBoard::kIntroducing);
  EXPECT_EQ(BoardFrames(1, kConfirm, 0), -1);
  EXPECT_EQ(board.state, ContestStandingsBoard::kAnimating);
  EXPECT_GE(BoardFrames(30), 0);
}

TEST_F(ContestScreens, ARoundToReplayOpensTheNoticeFirst) {
  Contest(3);
  board.DerbyStandingsShow(contest, -1, ContestStandingsBoard::kModeAfterRound, 1);
  for (int i = 0; i < 30 && board.state != ContestStandingsBoard::kNotice; ++i) BoardFrames(1);
  ASSERT_EQ(board.state, ContestStandingsBoard::kNotice);
  EXPECT_NE(MessageText().find("The round needs to be replayed."), std::string::npos) << MessageText();
  EXPECT_EQ(BoardFrames(1, 0, 0, 0), -1);
  EXPECT_EQ(board.state, ContestStandingsBoard::kNotice) << "the board waits for the notice's answer";
  ASSERT_TRUE(Until([&] { return message_.state == 5; }));
  message_.Input(kConfirm);
  ASSERT_TRUE(Until([&] { return message_.state == 0; })) << message_.state;
  BoardFrames(1, 0, 0, message_.result);
  EXPECT_EQ(board.state, ContestStandingsBoard::kTaking);
}

TEST_F(ContestScreens, TheWinnerScreenNamesTheLastEntrantStillIn) {
  Contest(3);
  for (int e : {0, 2}) contest.entrants[e].active = 0;
  contest.entrants[1].totalHomeRuns = 7;
  contest.entrants[1].longestOverall = 455.8f;
  ContestWinnerScreen winner;
  const int player = winner.WinnerShow(contest, world.settings, 0);
  EXPECT_EQ(player, 101);
  EXPECT_EQ(buttons_.PendingLegend(), 58);
  EXPECT_EQ(winner.WinnerShow(contest, world.settings, 0), 101) << "shown again: the same player";
  EXPECT_EQ(PlainTextOf(winner.title), "Home Run Derby Winner");
  EXPECT_NE(PlainTextOf(winner.name).find("Birch"), std::string::npos);
  EXPECT_NE(PlainTextOf(winner.total).find("7"), std::string::npos) << TextOf(winner.total);
  EXPECT_NE(PlainTextOf(winner.longest).find("455"), std::string::npos) << TextOf(winner.longest);
  int closed = 0;
  for (int i = 0; i < 60 && winner.state != ContestWinnerScreen::kTaking; ++i) Frame();
  ASSERT_EQ(winner.state, ContestWinnerScreen::kTaking);
  EXPECT_EQ(winner.WinnerUpdate(kConfirm), 0);
  for (int i = 0; i < 60 && !closed; ++i) {
    Frame();
    closed = winner.WinnerUpdate(0);
  }
  EXPECT_EQ(closed, 1);
}

// The winner's title and figures stand on the rod's dark bars, filled opaque: every colour
// of theirs reads at 4.5 or more over a bar (even on the lightest backdrop). The black name
// stands on the lit band under the rod: its capitals (three quarters of its line) stay
// under the rod's lower edge, and where it reaches the mug shot's top it is drawn in front
// of it.
TEST_F(ContestScreens, TheWinnersTextsReadOnTheBarsAndTheLitBand) {
  Contest(2);
  ContestWinnerScreen winner;
  winner.WinnerShow(contest, world.settings, 0);
  for (int i = 0; i < 40; ++i) Frame();
  uint8_t body[4];
  palette_.ColorGet(13, body);
  uint8_t onWhite[3];
  for (int k = 0; k < 3; ++k) onWhite[k] = uint8_t(std::lround(body[k] * body[3] / 255.0 + 255 * (1 - body[3] / 255.0)));
  for (int s : {winner.title, winner.total, winner.longest}) {
    std::vector<int> colours = {fonts_.strings[s].colourCode};
    const std::string text = TextOf(s);
    for (size_t at = text.find("^c"); at != std::string::npos; at = text.find("^c", at + 2))
      colours.push_back(std::atoi(text.c_str() + at + 2));
    for (int c : colours) {
      uint8_t colour[4];
      palette_.ColorGet(c, colour);
      EXPECT_GE(legibility::Contrast(legibility::Luminance(colour), legibility::Luminance(onWhite)), 4.5)
          << PlainTextOf(s) << " colour " << c;
    }
  }
  const FeRod& rod = rods_.rods[winner.rod];
  EXPECT_TRUE(rod.flags & FeRod::kOpaquePanels) << "the park shows through the bars";
  const FeString& name = fonts_.strings[winner.name];
  EXPECT_LE(name.mover.y + 0.75f * FeFontEngine::FontHeightGet(name.font), rod.mover.y - rod.anchorY);
  ASSERT_GE(winner.mug, 0);
  EXPECT_LT(name.depth, mugs_->mugs[winner.mug].depth) << "the name in front of the mug shot";
  // Centred over the band right of the mug shot (which ends at x 300), clear of its frame.
  const float half = fonts_.TextWidthGet(PlainTextOf(winner.name).c_str(), name.font) / 2;
  EXPECT_GE(name.mover.x - half, 300.0f) << PlainTextOf(winner.name);
}

// The options stand on the rod's dark bars over the park: the title and every row read at
// 4.5 or more over a bar on the lightest backdrop, the chosen row over its highlight.
TEST_F(ContestScreens, TheOptionsReadOnTheRodsBars) {
  uint8_t settings[104] = {};
  ContestOptions options;
  options.DerbyOptionsOpen(0, settings);
  for (int i = 0; i < 40; ++i) Frame();
  uint8_t body[4], onWhite[3];
  palette_.ColorGet(13, body);
  for (int k = 0; k < 3; ++k) onWhite[k] = uint8_t(std::lround(body[k] * body[3] / 255.0 + 255 * (1 - body[3] / 255.0)));
  const double bar = legibility::Luminance(onWhite);
  auto colourOf = [&](int code) {
    uint8_t c[4];
    palette_.ColorGet(code, c);
    return legibility::Luminance(c);
  };
  EXPECT_GE(legibility::Contrast(colourOf(fonts_.strings[options.title].colourCode), bar), 4.5) << "the title";
  const FeList& list = lists_.lists[options.list];
  // The chosen row's bar runs from before its label to past its value (right-justified at
  // 530) inside the hanging panel, as far from its right edge as from its left: the list's
  // full row width once ran past the right border.
  {
    const FeRodPanel& panel = rods_.rods[options.rod].panels[1];
    const float barLeft = list.highlightX + float(list.highlightOffsetX), barRight = barLeft + list.highlightW;
    EXPECT_LT(barLeft, list.mover.x);
    EXPECT_GT(barRight, list.mover.x + 530);
    EXPECT_GT(barLeft, panel.x);
    EXPECT_LT(barRight, panel.x + panel.width);
    EXPECT_FLOAT_EQ(barLeft - panel.x, panel.x + panel.width - barRight);
  }
  const double highlight = legibility::Luminance(list.highlightColour);
  for (int r = 0; r < ContestOptions::kRows; ++r) {
    const std::string text = TextOf(list.rowStrings[r]);
    ASSERT_EQ(text.rfind("^c", 0), 0u) << text;
    const double word = colourOf(std::atoi(text.c_str() + 2));
    EXPECT_GE(legibility::Contrast(word, r == 0 ? highlight : bar), 4.5) << text;
  }
}

// Every volume row shows its value: the four sliders fade in with their numbers beside
// their rows whichever row is chosen, the chosen one framed, and a change shows at once.
TEST_F(ContestScreens, EveryVolumeRowShowsItsValue) {
  uint8_t settings[104] = {};
  const int bytes[4] = {30, 31, 32, 36}, values[4] = {80, 65, 100, 0};
  for (int k = 0; k < 4; ++k) settings[bytes[k]] = uint8_t(values[k]);
  ContestOptions options;
  options.DerbyOptionsOpen(0, settings);
  for (int i = 0; i < 40; ++i) Frame();
  auto expectShown = [&](int chosen) {
    for (int k = 0; k < 4; ++k) {
      const FeSlider& slider = sliders_.sliders[options.sliders[k]];
      EXPECT_FALSE(slider.flags & FeSlider::kHidden) << k;
      EXPECT_EQ(bool(slider.flags & FeSlider::kHighlighted), k + 2 == chosen) << k;
      ASSERT_TRUE(fonts_.Live(slider.valueString)) << k;
      EXPECT_EQ(PlainTextOf(slider.valueString), std::to_string(settings[bytes[k]])) << k;
      EXPECT_EQ(fonts_.strings[slider.valueString].mover.alpha[0], 255) << k << " faded in";
    }
  };
  expectShown(0);
  options.DerbyOptionsUpdate(0x4000);
  options.DerbyOptionsUpdate(0x4000);
  options.DerbyOptionsUpdate(0x4000);
  Frame();
  ASSERT_EQ(options.row, 3);
  options.DerbyOptionsUpdate(kLeft);
  Frame();
  EXPECT_EQ(settings[31], 64);
  expectShown(3);
}

// The contest's two menus stand over the bright park: over each item's box on the lightest
// backdrop its plain label and its lit one read at 4.5 or more.
TEST_F(ContestScreens, TheMenusLabelsReadOnTheirBoxes) {
  uint8_t body[4];
  palette_.ColorGet(13, body);
  for (int kind : {ContestMenu::kPause, ContestMenu::kEnd}) {
    ContestMenu menu;
    menu.Build(kind, 0);
    for (int f = 0; f < ContestMenu::kOpenFrames; ++f) Frame();
    for (int i = 0; i < menu.ItemCount(); ++i)
      for (const auto& [label, box] : {std::pair{menu.plain[i], menu.small[i]}, std::pair{menu.lit[i], menu.large[i]}}) {
        const FeBox* b = boxes_.Get(box);
        ASSERT_NE(b, nullptr);
        uint8_t colour[4], onWhite[3];
        palette_.ColorGet(fonts_.strings[label].colourCode, colour);
        for (int k = 0; k < 3; ++k)
          onWhite[k] = uint8_t(std::lround(body[k] * b->shade / 255.0 + 255 * (1 - b->shade / 255.0)));
        EXPECT_GE(legibility::Contrast(legibility::Luminance(colour), legibility::Luminance(onWhite)), 4.5)
            << kind << " " << PlainTextOf(label);
      }
    menu.Close();
    for (int f = 0; f < ContestMenu::kCloseFrames + 2; ++f) Frame();
  }
}

// A confirmation opens over the menu with its title box rising beside the first item: every
// label ends clear of the title box's rim (a few pixels short of its left edge), so that no
// label runs onto it; and the items' boxes are opaque, so that the park behind them (a
// scoreboard half over the sky) never shows through one label.
TEST_F(ContestScreens, TheMenusLabelsStayClearOfAConfirmationsTitle) {
  for (int kind : {ContestMenu::kPause, ContestMenu::kEnd}) {
    ContestMenu menu;
    menu.Build(kind, 0);
    for (int f = 0; f < ContestMenu::kOpenFrames; ++f) Frame();
    message_.Open(304, 0, 0, 0);
    ASSERT_TRUE(Until([&] { return message_.state == 5; }));
    for (int i = 0; i < menu.ItemCount(); ++i) {
      for (int label : {menu.plain[i], menu.lit[i]})
        EXPECT_LE(fonts_.strings[label].mover.x + 4, message_.titleBox.x) << kind << " " << PlainTextOf(label);
      for (int box : {menu.small[i], menu.large[i]}) EXPECT_EQ(boxes_.Get(box)->shade, 255) << kind << " " << i;
    }
    message_.Input(0x10);
    ASSERT_TRUE(Until([&] { return message_.state == 0; }));
    menu.Close();
    for (int f = 0; f < ContestMenu::kCloseFrames + 2; ++f) Frame();
  }
}

// The button bar's words glide over the park along the bottom: with either menu up (the
// pause menu's bar put up by the overlay, the end menu's by the menu itself) a dark strip
// lies behind them from edge to edge, and it goes with the bar.
TEST_F(ContestScreens, TheButtonBarsWordsReadOnADarkStripWhileTheBarIsUp) {
  for (int kind : {ContestMenu::kPause, ContestMenu::kEnd}) {
    SCOPED_TRACE(kind);
    buttons_.Shutdown();
    if (kind == ContestMenu::kPause) OSDGraphics::ButtonBarUp();
    ContestMenu menu;
    menu.Build(kind, 0);
    for (int f = 0; f < 20; ++f) Frame();
    const int strip = ExpectButtonWordsOnStrip();
    ASSERT_GE(strip, 0);
    // The menu closes and the overlay takes the bar down: the strip fades with it.
    menu.Close();
    OSDGraphics::ButtonBarDown();
    EXPECT_EQ(OSDGraphics::buttonStrip, -1);
    for (int f = 0; f < ContestMenu::kCloseFrames + 8; ++f) Frame();
    EXPECT_EQ(boxes_.boxes[strip].state, 0) << "the strip goes with the bar";
  }
}

}  // namespace
