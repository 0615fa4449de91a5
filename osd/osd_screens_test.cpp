// The pause menu's own screens against a scripted match: the instant-replay viewer (its
// fades, control panel and play-back buttons, the post-game highlight's end) and the
// in-game options (the settings bytes each row changes, the volume sliders), each opened
// and left through the pause menu with a scripted controller; the post-game report's
// choices, the controller-removed notice, the attract game's text, the hidden modes and the
// picture-in-picture windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/button_sequence.h"
#include "core/event_man.h"
#include "core/game_events.h"
#include "core/pad.h"
#include "director/instant_replay.h"
#include "osd/fe_test_plates.h"
#include "osd/osd_graphics.h"
#include "osd/osd_options.h"
#include "osd/osd_pause_menu.h"
#include "osd/osd_pip.h"
#include "osd/osd_replay_viewer.h"
#include "osd/osd_test_screens.h"
#include "osd/overlay_world_fixture.h"
#include "scene/markers.h"
#include "vevuz/tool/2d/rt2dtest.h"

namespace {

constexpr int kUp = 0x1000, kDown = 0x4000, kLeft = 0x8000, kRight = 0x2000, kL1 = 0x4, kCross = 0x40,
              kTriangle = 0x10, kSquare = 0x80, kSelect = 0x100, kStart = 0x800;

// Events 1, 2 and 5 as posted: (event, first word).
std::vector<std::pair<int, int>> g_posted;
int Listen(int event, const void* payload, uint64_t) {
  int32_t w = 0;
  if (payload != nullptr) std::memcpy(&w, payload, 4);
  g_posted.emplace_back(event, w);
  return 0;
}

// The scripted match with both controllers plugged in and the pitcher to pitch.
class OverlayScreens : public fetest::OverlayScreens {
 protected:
  void SetUp() override {
    fetest::OverlayScreens::SetUp();
    if (HasFatalFailure()) return;
    world_.connected[0] = world_.connected[1] = 1;
    world_.directorState = 7;
    world_.replayAvailable = 1;
    g_posted.clear();
    for (int e : {1, 2, 5}) EventMan::Subscribe(e, Listen, 0, 2);
  }
  // Start on the second controller, then the menu's item (moving as a player would).
  void Choose(int item) {
    Press(1, kStart);
    Frames(20);
    ASSERT_EQ(OSDGraphics::screen, OSD_SCREEN_PAUSE_MENU);
    ASSERT_TRUE(MenuReady());
    if ((OSDGraphics::PauseMenuSelectionGet() < 7) != (item < 7)) Press(1, kRight);
    while (OSDGraphics::PauseMenuSelectionGet() != item) Press(1, kDown);
    Press(1, kCross);
  }
  // What the options told the game: events 1 and 5 and the change and limit sounds (the
  // widgets' own movement sounds left out).
  std::vector<std::pair<int, int>> Told() {
    std::vector<std::pair<int, int>> told;
    for (auto [e, w] : g_posted)
      if (e != EVENT_INTERFACE_SOUND || w == 3 || w == 10) told.emplace_back(e, w);
    return told;
  }
};

TEST_F(OverlayScreens, TheReplayViewerPlaysHidesItsPanelAndLeavesThroughTheFades) {
  Choose(3);
  Frames(20);
  ASSERT_EQ(OSDGraphics::screen, OSD_SCREEN_REPLAY_VIEWER);
  EXPECT_TRUE(FeSystem::fadeActive && FeSystem::fadeTarget == 255) << "fading to black";
  // One second to black, then the viewer play-back starts held under the panel.
  int frames = 20;
  while (world_.replayStarts == 0 && frames < 200) Frame(), ++frames;
  EXPECT_NEAR(frames, 20 + 60 - 14 + 1, 3) << "the fade began when the menu closed";
  EXPECT_EQ(world_.replayStarts, 1);
  EXPECT_EQ(world_.replayKind, 1);
  EXPECT_EQ(world_.replayHighlight, 0);
  EXPECT_EQ(world_.replaySpeed, 0.0f);
  EXPECT_EQ(world_.replayCameraWord, 1);
  Frames(62);
  ASSERT_TRUE(!FeSystem::fadeActive && FeSystem::fadeCurrent == 0) << "faded back in";
  EXPECT_EQ(world_.snapShotCrowd, 1);
  // The panel's labels, each a button picture and its word.
  const char* const labels[5] = {"^b2^ Rewind", "^b17^ Hide", "^b3^ Stop", "^b18^ Exit", "^b0^ Play"};
  const char* const words[5] = {" Rewind", " Hide", " Stop", " Exit", " Play"};
  int shown[5];
  for (int i = 0; i < 5; ++i) {
    shown[i] = StringOf(words[i]);
    ASSERT_GE(shown[i], 0) << words[i];
    EXPECT_EQ(TextOf(shown[i]), labels[i]);
    EXPECT_FLOAT_EQ(fonts_.strings[shown[i]].mover.x, 200 * (i / 2) + 85 + 100 * (i % 2));
    EXPECT_FLOAT_EQ(fonts_.strings[shown[i]].mover.y, 50 - 30 * (i % 2));
    // The words and the button picture before them in near-white, on an opaque body: the
    // replayed field moves behind the panel.
    fetest::ExpectReadsOnDarkPanel(palette_, fonts_, shown[i]);
    EXPECT_EQ(fonts_.strings[shown[i]].colourCode, 19) << i;
    const std::vector<int> body = BoxesBehind(shown[i]);
    ASSERT_EQ(body.size(), 1u) << i;
    EXPECT_FLOAT_EQ(boxes_.Get(body[0])->shade, 255);
  }
  Frame(true);
  Png("/tmp/korvo_overlay_replay_viewer.png");
  // Cross plays, Square rewinds fast, Triangle stops; only the first controller of the
  // menu (the second pad) is read.
  const struct {
    int pad, buttons;
    float speed;
    int direction;
  } plays[] = {{1, kCross, 1.0f, 2}, {0, kSquare, 1.0f, 2}, {1, kSquare, 1.5f, 3}, {1, kTriangle, 0.0f, 3}};
  for (const auto& p : plays) {
    Press(p.pad, p.buttons);
    EXPECT_EQ(world_.replaySpeed, p.speed) << p.buttons;
    EXPECT_EQ(world_.replayDirection, p.direction) << p.buttons;
  }
  // Select hides the panel and shows it again, the play-back untouched.
  Press(1, kCross);
  for (int hidden : {1, 0}) {
    Press(1, kSelect);
    for (int l : shown) EXPECT_EQ(Hidden(l), hidden != 0);
    EXPECT_EQ(world_.replaySpeed, 1.0f);
    EXPECT_EQ(world_.replayDirection, 2);
  }
  // Start: one second to black, the viewer ends, one second back, then the menu.
  Press(1, kStart);
  EXPECT_TRUE(FeSystem::fadeActive && FeSystem::fadeTarget == 255) << "fading to black";
  frames = 0;
  while (world_.replayEnds == 0 && frames < 200) Frame(), ++frames;
  EXPECT_NEAR(frames, 60 + 1, 2);
  EXPECT_EQ(world_.replayEnds, 1);
  EXPECT_EQ(world_.replayCameraWord, 0);
  EXPECT_EQ(world_.snapShotCrowd, 0);
  EXPECT_EQ(world_.replaySpeed, 0.0f);
  Frame();
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_PAUSE_MENU);
  EXPECT_EQ(OSDGraphics::pauseWord, 1);
  Frames(80);
  EXPECT_EQ(FeSystem::fadeCurrent, 0);
  EXPECT_TRUE(MenuReady());
  for (const char* w : words) EXPECT_TRUE(StringsOf(w).empty()) << w << " freed";
}

// The post-game highlight shows no panel, plays at normal speed and stops 0.33 s before
// its end (the play's length or the shorter recording) or at once while Cross is held.
TEST_F(OverlayScreens, TheHighlightStopsBeforeItsEndOrWhileCrossIsHeld) {
  const struct {
    int playLength;
    float recorded, clock;
    int heldPad;
    bool stops;
  } cases[] = {
      {60, 10.0f, 2.0f, -1, false},                     // end 60 x 0.033 + 0.99 = 2.97 s
      {60, 10.0f, 2.65f, -1, true},                     // past 2.64 s
      {60, 2.0f, 1.6f, -1, false}, {60, 2.0f, 1.7f, -1, true},  // the recording is shorter
      {60, 10.0f, 0.5f, 0, true},  {60, 10.0f, 0.5f, 1, true}, {60, 10.0f, 0.5f, 2, false},
  };
  for (const auto& c : cases) {
    OSDGraphics::Reset();
    world_ = OverlayWorldDefault{};
    world_.connected[0] = world_.connected[1] = world_.connected[2] = 1;
    world_.replayPlayLength = c.playLength;
    world_.replayRecorded = c.recorded;
    OSDGraphics::endOfGameMenu = 1;
    OSDGraphics::screen = OSD_SCREEN_REPLAY_VIEWER;
    OSDGraphics::ReplayMenuOpen(1);
    // Watching once the picture has faded back in.
    for (int f = 0; f < 200 && (world_.replayStarts == 0 || FeSystem::fadeActive); ++f) Frame();
    ASSERT_TRUE(world_.replayStarts == 1 && FeSystem::fadeCurrent == 0);
    EXPECT_EQ(world_.replayHighlight, 1);
    EXPECT_TRUE(StringsOf(" Rewind").empty()) << "no panel for the highlight";
    world_.replayClock = c.clock;
    if (c.heldPad >= 0) world_.held[c.heldPad] = kCross;
    Frame();
    EXPECT_EQ(FeSystem::fadeActive && FeSystem::fadeTarget == 255, c.stops) << c.clock << " pad " << c.heldPad;
    EXPECT_EQ(world_.replaySpeed, c.stops ? 0.0f : 1.0f) << "raised to normal speed, held at the end";
    if (!c.stops) continue;
    for (int f = 0; f < 200 && OSDGraphics::screen == OSD_SCREEN_REPLAY_VIEWER; ++f) Frame();
    EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_POST_GAME_REPORT) << "the highlight returns to the report";
    EXPECT_EQ(world_.replayEnds, 1);
  }
}

TEST_F(OverlayScreens, TheOptionsChangeTheirSettingsAtOnce) {
  world_.settings[69] = 1;
  world_.replayFlags = InstantReplay::kFlagAutoReplay;
  world_.settings[11] = 2;
  world_.settings[30] = 100;
  world_.settings[31] = 0;
  world_.settings[32] = 50;
  Choose(7);
  for (int f = 0; f < 40 && OSDGraphics::screen != OSD_SCREEN_OPTIONS; ++f) Frame();
  ASSERT_EQ(OSDGraphics::screen, OSD_SCREEN_OPTIONS);
  // 24 frames of countdown while the screen fades in: a press before their end is not taken.
  const int list = ListInUse();
  ASSERT_NE(lists_.Get(list), nullptr);
  Frames(24);
  Press(1, kDown);
  EXPECT_EQ(lists_.lists[list].selected, 0) << "still counting down";
  Press(1, kDown);
  EXPECT_EQ(lists_.lists[list].selected, 1);
  Press(1, kUp);
  ASSERT_EQ(lists_.lists[list].selected, 0);
  // The rod's bars have grown: a short one standing behind the centred title (x 340) and
  // a tall dark one hanging behind the list (rows from x 70, 11 of 21 px under y 290).
  ASSERT_EQ(RodsInUse().size(), 1u);
  const FeRod& rod = rods_.rods[RodsInUse()[0]];
  const FeRodPanel* bars = rod.panels;
  EXPECT_EQ(bars[0].height, 35);
  EXPECT_EQ(bars[0].x + bars[0].width / 2, 340) << "centred on the title";
  EXPECT_FALSE(bars[0].flags & FeRodPanel::kHanging);
  EXPECT_EQ(bars[1].height, 250);
  EXPECT_LT(bars[1].x, 70);
  EXPECT_GT(bars[1].height, 11 * 21) << "deep enough for the window of rows";
  EXPECT_TRUE(bars[1].flags & FeRodPanel::kHanging);
  EXPECT_TRUE(bars[1].flags & FeRodPanel::kBehind);
  EXPECT_TRUE(rod.flags & FeRod::kOpaquePanels);
  // The chosen row's bar stands round its capitals (5 to 15 above the row's line), two clear
  // at either side, and from before its label to past its value (right-justified at 530)
  // inside the panel, as far from its right edge as from its left: it once ran past the
  // right border.
  {
    const FeList& l = lists_.lists[list];
    const float barBottom = l.highlightY + float(l.highlightOffsetY), barTop = barBottom + l.highlightH;
    EXPECT_LE(barBottom, l.mover.y + 5 - 2);
    EXPECT_GE(barTop, l.mover.y + 15 + 2);
    const float barLeft = l.highlightX + float(l.highlightOffsetX), barRight = barLeft + l.highlightW;
    EXPECT_LT(barLeft, l.mover.x);
    EXPECT_GT(barRight, l.mover.x + 530);
    EXPECT_GT(barLeft, bars[1].x);
    EXPECT_LT(barRight, bars[1].x + bars[1].width);
    EXPECT_FLOAT_EQ(barLeft - bars[1].x, bars[1].x + bars[1].width - barRight);
  }
  EXPECT_NE(TextOf(lists_.lists[list].rowStrings[0]).find("FAST PLAY"), std::string::npos);
  EXPECT_NE(TextOf(lists_.lists[list].rowStrings[0]).find("Off"), std::string::npos);
  // The title and the rows read on the dark panels, the chosen row's yellow on its bar too.
  const int title = StringOf("GAME OPTIONS");
  ASSERT_GE(title, 0);
  fetest::ExpectReadsOnDarkPanel(palette_, fonts_, title);
  for (int i = 0; i < lists_.lists[list].visible; ++i)
    fetest::ExpectReadsOnDarkPanel(palette_, fonts_, lists_.lists[list].rowStrings[i]);
  uint8_t chosen[4];
  palette_.ColorGet(fetest::LetterColours(fonts_, lists_.lists[list].rowStrings[0]).at(0), chosen);
  EXPECT_GE(legibility::Contrast(legibility::Luminance(chosen), legibility::Luminance(lists_.lists[list].highlightColour)),
            4.5);
  auto to = [&](int row) {
    while (lists_.lists[list].selected < row) Press(1, kDown);
    while (lists_.lists[list].selected > row) Press(1, kUp);
  };
  // FAST PLAY on turns AUTO REPLAY off (byte and flag); off turns both back on.
  Press(1, kRight);
  EXPECT_EQ(world_.settings[68], 1);
  EXPECT_EQ(world_.settings[69], 0);
  EXPECT_EQ(world_.replayFlags & InstantReplay::kFlagAutoReplay, 0u);
  EXPECT_NE(TextOf(lists_.lists[list].rowStrings[5]).find("Off"), std::string::npos) << "AUTO REPLAY reads Off";
  Press(1, kLeft);
  EXPECT_EQ(world_.settings[68], 0);
  EXPECT_EQ(world_.settings[69], 1);
  EXPECT_NE(world_.replayFlags & InstantReplay::kFlagAutoReplay, 0u);
  // The level wraps both ways and recomputes the swing timing.
  to(1);
  Press(1, kRight);
  EXPECT_EQ(world_.settings[11], 0);
  EXPECT_NE(TextOf(lists_.lists[list].rowStrings[1]).find("Rookie"), std::string::npos);
  Press(1, kLeft);
  EXPECT_EQ(world_.settings[11], 2);
  EXPECT_EQ(world_.batTimings, 2);
  // Left and L1 in one frame toggle an on/off row twice.
  to(3);
  Press(1, kLeft | kL1);
  EXPECT_EQ(world_.settings[37], 0);
  // VIBRATION writes both controllers' bytes; CATCHER IN VIEW tells the game.
  to(12);
  Press(1, kRight);
  EXPECT_EQ(world_.settings[42], 1);
  EXPECT_EQ(world_.settings[43], 1);
  // The volume sliders: invisible until their rows scroll into the window (rows 4-14
  // with row 13 selected; row 15 comes in with row 14).
  const std::vector<int> volumes = SlidersInUse();  // crowd, music, commentary, effects
  ASSERT_EQ(volumes.size(), 4u);
  to(13);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(sliders_.sliders[volumes[i]].mover.alpha[0], 0) << i;
  g_posted.clear();
  to(14);
  Press(1, kRight);
  EXPECT_EQ(Told(), (std::vector<std::pair<int, int>>{{1, 1}, {2, 3}}));
  Frames(8);
  EXPECT_EQ(sliders_.sliders[volumes[0]].mover.alpha[0], 255);
  EXPECT_EQ(sliders_.sliders[volumes[1]].mover.alpha[0], 0);
  EXPECT_FLOAT_EQ(sliders_.sliders[volumes[0]].mover.y, 84.0f) << "beside its row, the window's last";
  to(15);
  Frame(true);
  Png("/tmp/korvo_overlay_options.png");
  // CROWD VOLUME at 100 stays with the limit's buzz; Left and L1 take 2; 0 stays at 0.
  g_posted.clear();
  Press(1, kRight);
  EXPECT_EQ(world_.settings[30], 100);
  Press(1, kLeft | kL1);
  EXPECT_EQ(world_.settings[30], 98);
  EXPECT_EQ(sliders_.sliders[volumes[0]].value, 98);
  EXPECT_EQ(Told(), (std::vector<std::pair<int, int>>{{2, 10}, {5, 30}, {2, 3}, {5, 30}, {2, 3}, {5, 30}}));
  to(16);
  Press(1, kLeft);
  EXPECT_EQ(world_.settings[31], 0);
  // Scrolling back up takes the slider of the row that leaves the window away.
  to(0);
  Frames(8);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(sliders_.sliders[volumes[i]].mover.alpha[0], 0) << i;
  // Cross closes: 24 frames, then the pause menu again.
  Press(1, kCross);
  int frames = 0;
  while (OSDGraphics::screen == OSD_SCREEN_OPTIONS && frames < 100) Frame(), ++frames;
  EXPECT_EQ(frames, 26);
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_PAUSE_MENU);
  Frames(30);
  EXPECT_EQ(lists_.Get(list), nullptr) << "the list was freed";
  for (const FeSlider& s : sliders_.sliders) EXPECT_FALSE(s.flags & FeSlider::kInUse);
}

TEST(OsdOptionTexts, RowsReadTheirValues) {
  OverlayWorldDefault world;
  OverlayWorldSet(&world);
  world.settings[12] = 1;
  world.settings[13] = 1;
  const struct {
    int row;
    const char* text;
  } rows[] = {{0, "^c19^FAST PLAY^m530^^j2^Off"}, {2, "^c19^PLAYER 2 LEVEL^m530^^j2^Veteran"},
              {10, "^c19^RADAR GUN^m530^^j2^On"}, {18, "^c19^MUSIC VOLUME^m530^^j2^ "}, {19, "^c19^^m530^^j2^BAD"}};
  OSDOptionScroll scroll;
  for (const auto& r : rows) {
    char text[128];
    scroll.FormatLine(r.row, 0, text, 0);
    EXPECT_STREQ(text, r.text);
  }
  char text[128];
  scroll.FormatLine(4, 0, text, 1);
  EXPECT_STREQ(text, "^c4^PLAYER 2 BAT CURSOR^m530^^j2^Off");
  OverlayWorldSet(nullptr);
}

}  // namespace

namespace {

// The report's choices lead on: Line Score and the box score, each back with Triangle, the game's highlight in
// the viewer and back, Restart posting only 23 {1}, Quit after its question.
TEST_F(OverlayScreens, ThePostGameReportTakesEitherControllersChoice) {
  OSDGraphics::PostGameReportOpen();
  Frames(20);
  ASSERT_EQ(OSDGraphics::screen, OSD_SCREEN_POST_GAME_REPORT);
  Press(0, kCross);  // Line Score
  for (int f = 0; f < 40 && OSDGraphics::screen == OSD_SCREEN_POST_GAME_REPORT; ++f) Frame();
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_LINE_SCORE);
  Frames(30);
  Press(1, kTriangle);
  for (int f = 0; f < 40 && OSDGraphics::screen == OSD_SCREEN_LINE_SCORE; ++f) Frame();
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_POST_GAME_REPORT);
  Frames(20);
  Press(0, kDown);
  Press(0, kCross);  // Box Score, and back to the report with Triangle
  for (int f = 0; f < 40 && OSDGraphics::screen == OSD_SCREEN_POST_GAME_REPORT; ++f) Frame();
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_BOX_SCORE);
  Frames(30);
  Press(0, kTriangle);
  for (int f = 0; f < 80 && OSDGraphics::screen == OSD_SCREEN_BOX_SCORE; ++f) Frame();
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_POST_GAME_REPORT);
  Frames(20);
  Press(1, kDown);
  Press(1, kDown);
  Press(1, kCross);  // Play Of The Game
  for (int f = 0; f < 40 && OSDGraphics::screen == OSD_SCREEN_POST_GAME_REPORT; ++f) Frame();
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_REPLAY_VIEWER);
  world_.replayClock = 100.0f;  // past its end: the highlight stops by itself
  for (int f = 0; f < 400 && OSDGraphics::screen == OSD_SCREEN_REPLAY_VIEWER; ++f) Frame();
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_POST_GAME_REPORT);
  EXPECT_EQ(world_.replayHighlight, 1) << "played as the game's highlight";
  EXPECT_EQ(world_.replayEnds, 1);
  for (int f = 0; f < 200 && (FeSystem::fadeActive || FeSystem::fadeCurrent != 0); ++f) Frame();
  Frames(20);
  // Restart after its question: only 23 {1}.
  g_posted.clear();
  EventMan::Subscribe(EVENT_PAUSE_CLOSED, Listen, 0, 2);
  Press(0, kUp);
  Press(0, kUp);
  Press(0, kCross);
  Frames(40);
  Press(0, kCross);
  for (int f = 0; f < 40 && OSDGraphics::screen == OSD_SCREEN_POST_GAME_REPORT; ++f) Frame();
  std::vector<int> closed;
  for (auto [e, w] : g_posted)
    if (e == EVENT_PAUSE_CLOSED) closed.push_back(w);
  EXPECT_EQ(closed, std::vector<int>{1});
  EXPECT_EQ(world_.restarts, 1);
  EXPECT_EQ(world_.quits, 1);
}

TEST_F(OverlayScreens, APulledControllerHoldsTheGameUntilItIsBack) {
  const struct {
    int offense, defense, battingPad, fieldingPad, pulled, gameOver;
    int screen, template_line;
  } cases[] = {
      {1, 0, 1, 0, 1, 0, OSD_SCREEN_CONTROLLER_REMOVED, 2},
      {0, 1, 1, 0, 0, 0, OSD_SCREEN_CONTROLLER_REMOVED, 1},
      {0, 0, 1, 0, 1, 0, OSD_SCREEN_IN_PLAY, 0},  // the computer plays both sides
      {1, 0, 1, 0, 1, 1, OSD_SCREEN_IN_PLAY, 0},  // after the last out
  };
  for (const auto& c : cases) {
    OSDGraphics::Reset();
    message_.Close();
    world_.offenseCpu = c.offense, world_.defenseCpu = c.defense;
    world_.battingPad = c.battingPad, world_.fieldingPad = c.fieldingPad;
    world_.gameOver = c.gameOver;
    world_.connected[0] = world_.connected[1] = 1;
    world_.connected[c.pulled] = 0;
    Frame();
    EXPECT_EQ(OSDGraphics::screen, c.screen) << c.pulled;
    if (c.screen == OSD_SCREEN_IN_PLAY) continue;
    EXPECT_EQ(OSDGraphics::pauseWord, 1);
    EXPECT_EQ(OSDGraphics::menuController, c.pulled);
    bool says = false;
    const std::string wanted = "insert controller " + std::to_string(c.template_line);
    for (int s = 0; s < FeFontEngine::kStrings; ++s) says = says || TextOf(s).find(wanted) != std::string::npos;
    EXPECT_TRUE(says) << wanted;
    // The other controller's buttons do not dismiss it, once it is up either.
    for (int f = 0; f < 90; ++f) Press(1 - c.pulled, kCross | kTriangle | kStart);
    EXPECT_EQ(message_.state, 5);
    EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_CONTROLLER_REMOVED);
    world_.connected[c.pulled] = 1;
    Frame();
    EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_IN_PLAY);
    EXPECT_EQ(OSDGraphics::pauseWord, 0);
    EXPECT_EQ(message_.state, 0);
  }
}

TEST_F(OverlayScreens, TheAttractGameBlinksDemoModeAndEndsOnAButton) {
  world_.settings[1] = 6;
  OSDGraphics::demoText = fonts_.StringAdd("Demo Mode", std::array<float, 2>{320, 380}.data(), 1, 1, 19, 25);
  std::vector<int> hidden;
  for (int f = 1; f <= 360; ++f) {
    Frame();
    if (f % 90 == 45) hidden.push_back(Hidden(OSDGraphics::demoText) ? 1 : 0);
  }
  // 1.5 s shown, 1.5 s hidden, in turn (sampled in the middle of each).
  EXPECT_EQ(hidden, (std::vector<int>{0, 1, 0, 1}));
  Press(1, kCross);
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_LEAVING);
  EXPECT_EQ(world_.settings[1], 8);
}

TEST_F(OverlayScreens, HiddenModesAreTypedOnTheWaitingPauseMenu) {
  ButtonSequences_Setup();
  Press(1, kStart);
  Frames(20);
  ASSERT_TRUE(MenuReady());
  auto type = [&](uint16_t mask) {
    Pad::Record(1)->pressed = mask;
    Press(1, mask);
    Pad::Record(1)->pressed = 0;
    Frame();
  };
  for (uint16_t mask : {kPadDown, kPadDown, kPadLeft, kPadLeft, kPadR1, kPadR1, kPadUp, kPadUp}) type(mask);
  EXPECT_EQ(ButtonSequences_Modes[4].active, 1);
  for (uint16_t mask : {kPadDown, kPadDown, kPadLeft}) type(mask);
  EXPECT_EQ(ButtonSequences_Modes[4].progress, 3);
  type(kPadRight);
  EXPECT_EQ(ButtonSequences_Modes[4].progress, 0) << "a wrong press starts over";
  ButtonSequences_Setup();
}

TEST_F(OverlayScreens, PictureInPictureWindowsSlideInAndFollowTheBattingView) {
  // Only the third-base window in the Pitcher Cam layout: in from the right at y 360.
  OSDGraphics::PipOpen(0, 1, 1);
  const OsdPip& P = OsdPipGet();
  EXPECT_EQ(P.windows[0].inUse, 0);
  ASSERT_EQ(P.windows[1].inUse, 1);
  EXPECT_FLOAT_EQ(P.windows[1].mover.x, 640);
  for (int f = 0; f < 10; ++f) OSDGraphics::PipRender(nullptr), Frame();
  EXPECT_FLOAT_EQ(P.windows[1].mover.x, 492);
  EXPECT_FLOAT_EQ(P.windows[1].mover.y, 360);
  ASSERT_NE(boxes_.Get(P.windows[1].box), nullptr);
  EXPECT_FLOAT_EQ(boxes_.Get(P.windows[1].box)->x, 491);
  // Opening again changes nothing; a view without a picture shows its frame alone.
  OSDGraphics::PipOpen(1, 1, 0);
  EXPECT_EQ(P.windows[0].inUse, 0);
  OSDGraphics::PipRender(camera_);
  EXPECT_EQ(P.drawn, 0);
  EXPECT_EQ(boxes_.LiveCount(), 1);
  OSDGraphics::PipClose();
  EXPECT_EQ(boxes_.LiveCount(), 0);

  // Both windows with the other views; the pause hides them, and after the batting view
  // changed to Pitcher Cam they come back along the top.
  OSDGraphics::PipOpen(1, 1, 0);
  for (int f = 0; f < 10; ++f) OSDGraphics::PipRender(nullptr), Frame();
  EXPECT_FLOAT_EQ(P.windows[0].mover.x, 492);
  EXPECT_FLOAT_EQ(P.windows[0].mover.y, 12);
  OSDGraphics::AllHide(1);
  EXPECT_EQ(P.windows[0].hidden, 1);
  EXPECT_TRUE(boxes_.Get(P.windows[0].box)->flags & FeBox::kHidden);
  world_.settings[9] = 4;
  OSDGraphics::AllHide(0);
  EXPECT_EQ(P.pitcherCamLayout, 1);
  EXPECT_EQ(P.windows[0].hidden, 0);
  EXPECT_FLOAT_EQ(P.windows[0].mover.x, -128);
  for (int f = 0; f < 10; ++f) OSDGraphics::PipRender(nullptr), Frame();
  EXPECT_FLOAT_EQ(P.windows[0].mover.x, 20);
  EXPECT_FLOAT_EQ(P.windows[0].mover.y, 360);
  EXPECT_FLOAT_EQ(P.windows[1].mover.x, 492);
  EXPECT_EQ(boxes_.LiveCount(), 2);
}

}  // namespace

namespace {

// The director's marker through the overlay: its edge arrow (overlay model 18, lighting
// set 5) waits hidden, the mode reaches the marker, the arrow turns towards a marker out
// of view and stands on the screen's edge, and mode 0 hides it again.
TEST_F(OverlayScreens, ThePlayerMarkerDrivesItsEdgeArrow) {
  CPlayerMarker marker;
  OSDGraphics::PlayerMarkerInit(&marker);
  FeClumpObject* arrow = g_feClumpMan->Get(marker.arrowSlot);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->modelNumber, 18);
  EXPECT_EQ(arrow->lighting, 5);
  EXPECT_NE(arrow->flags & FeClumpObject::kHidden, 0u);
  OSDGraphics::PlayerMarkerModeSet(1);
  EXPECT_EQ(marker.requestedMode, 1);
  OSDGraphics::PlayerMarkerArrowPlace(90);
  EXPECT_EQ(arrow->flags & FeClumpObject::kHidden, 0u) << "shown towards the marker";
  OSDGraphics::PlayerMarkerModeSet(0);
  EXPECT_EQ(marker.requestedMode, 0);
  EXPECT_NE(arrow->flags & FeClumpObject::kHidden, 0u) << "mode 0 hides the arrow";
  OSDGraphics::PlayerMarkerRender(camera_);
  EXPECT_NE(arrow->flags & FeClumpObject::kHidden, 0u) << "a marker that is off counts as seen";
  OSDGraphics::PlayerMarkerInit(nullptr);
}

// A message box slid in, its title and its text stand in the middle of the screen, where
// the box stopped: the text keeps up with the box's last step.
TEST_F(OverlayScreens, AMessageBoxAndItsTextStandInTheMiddle) {
  message_.Open(303, 0, 0, 0);
  ASSERT_TRUE(Until([&] { return message_.state == 5; }));
  float x = 0, y = 0;
  message_.bodyBox.mover.PosGet(&x, &y);
  // Box x places are whole pixels: an odd width stands half a pixel left.
  EXPECT_NEAR(x + message_.bodyBox.w / 2, 320.0f, 0.5f);
  message_.titleBox.mover.PosGet(&x, &y);
  EXPECT_NEAR(x + message_.titleBox.w / 2, 320.0f, 0.5f);
  ASSERT_GT(message_.lineCount, 0);
  for (int i = 0; i < message_.lineCount; ++i)
    EXPECT_NEAR(fonts_.strings[message_.lines[i]].mover.x, 320.0f, 0.5f) << "line " << i;
  EXPECT_NEAR(fonts_.strings[message_.titleString].mover.x, 320.0f, 0.5f);
}

}  // namespace
