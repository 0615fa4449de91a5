// The spring-training screens stepped by the screen manager: the menu's items and questions,
// a new spring's set-up, the status page's ability points, the judging after a game and
// what leaving the page does with the spring's outcome.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/franchise/spring_screens.h"
#include "frontend/roster/create_screen.h"
#include "frontend/roster/created_player.h"
#include "frontend/roster/roster_fixture.h"
#include "frontend/season/roster_ops.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_test_widgets.h"
#include "osd/fe_format.h"
#include "osd/fe_test_plates.h"

namespace {

constexpr uint32_t kL1 = 0x04, kR1 = 0x08, kRight = 0x2000;
// Two setting numbers and a list row. Row 5 is not the rating kind: Power is kind 1 when a test
// sets it through PlayerRatingGet.
constexpr int kStatus = 61, kAbility = 62, kPowerRow = 5;

// Builds on the shared screen fixture with a league loaded, so the rookie slot and the settings
// can be used from the first frame.
class SpringPages : public fescreens::Fixture {
 protected:
  void SetUp() override {
    fescreens::Fixture::SetUp();
    rosterfix::League();
  }
  FeBaseScreen* At(int id) { return manager_->Screen(id); }
  SprnstatScreen* Status() { return static_cast<SprnstatScreen*>(At(kScreenSprnstat)); }
  // Frames until the shared menu waits for a choice.
  void MenuUp() {
    // Stops after 200 frames, so a menu that does not come up fails the test's checks instead of
    // hanging it.
    for (int i = 0; i < 200 && g_menuScreen->state != 4; ++i) BoxFrame();
  }
  // Stands in for the player's answer: a closed box with a non-zero result is exactly what the
  // pages wait for.
  void Answer(uint32_t button) {
    box_->state = 0;
    box_->result = int32_t(button);
  }
};

TEST_F(SpringPages, TheMenuOffersContinueOnlyForAPlacedRookieAndAsksByMode) {
  struct Case {
    int mode, club;
    // The expected "Continue" flag and the mode after the menu has opened. In the third case, mode
    // 1 with club 255, the mode itself changes to 0.
    int offered, modeAfter;
  } cases[] = {{0, 255, 0, 0}, {1, 7, 1, 1}, {1, 255, 0, 0}, {2, 7, 0, 2}};
  for (const Case& c : cases) {
    SettingSet(kSettingGameMode, c.mode);
    SettingSet(kSettingUser1Club, c.club);
    manager_->currentScreen = kScreenSpring;
    MenuUp();
    EXPECT_EQ(g_menuScreen->items[1].enabled, c.offered) << "mode " << c.mode << " club " << c.club;
    // The cursor starts on the offered item, so the same 0 or 1 serves for both checks.
    EXPECT_EQ(g_menuScreen->cursor, c.offered);
    EXPECT_EQ(Setting(kSettingGameMode), c.modeAfter);
    Frame(kFeBack);
    for (int i = 0; i < 100 && manager_->currentScreen == kScreenSpring; ++i) Frame();
    EXPECT_EQ(manager_->currentScreen, 1) << "back to the game select";
  }
  // Indexed by game mode. Modes 0 and 9 lie on either side of those that ask and must give -1.
  const int questions[10] = {-1, 107, 105, 42, 105, 42, 42, 42, 42, -1};
  for (int mode = 0; mode < 10; ++mode) EXPECT_EQ(SpringScreen::NewSpringQuestion(mode), questions[mode]) << mode;

  // A season in progress: New Spring asks 105 first.
  SettingSet(kSettingGameMode, 2);
  manager_->currentScreen = kScreenSpring;
  MenuUp();
  // Mode 2 does not offer "Continue", so the cursor rests on "New Spring" and confirming it raises
  // that item's question.
  BoxFrame(kFeConfirm);
  EXPECT_NE(box_->state, 0) << "the question";
  Answer(kFeConfirm);
  for (int i = 0; i < 100 && manager_->currentScreen == kScreenSpring; ++i) BoxFrame();
  EXPECT_EQ(manager_->currentScreen, 47);
}

TEST_F(SpringPages, ANewSpringSetsUpTheModeAndTheRookie) {
  SettingSet(kSettingGameMode, 0);
  // These settings start at values a new spring must overwrite, so the checks at the end cannot
  // pass on leftovers.
  SettingSet(kStatus, 40);
  SettingSet(kAbility, 5);
  SettingSet(67, 4);
  SettingSet(kSettingUser1Club, 3);
  PlayerRecord* rookie = LowMem_Player(kRookieSlot);
  PlayerRecord::FirstNameSet(rookie->NameBlock(), "Old");
  manager_->currentScreen = 47;
  manager_->Screen(47)->previousScreen = kScreenSpring;
  BoxFrame();
  ASSERT_NE(box_->state, 0) << "the spring's goal";
  // One more frame with the message unanswered: the page must still be waiting and must not have
  // moved on.
  BoxFrame();
  EXPECT_EQ(manager_->currentScreen, 47);
  Answer(kFeConfirm);
  // The answer, the set-up and the change of screen each take their own step, so several frames
  // are run before looking.
  for (int i = 0; i < 5; ++i) BoxFrame();
  ASSERT_EQ(manager_->currentScreen, 11);
  auto* create = static_cast<CreateScreen*>(At(11));
  EXPECT_EQ(create->kind, CreateScreen::kSpringPlayer);
  EXPECT_EQ(create->careerFlag, 0);
  EXPECT_EQ(Setting(kSettingGameMode), 1);
  EXPECT_EQ(Setting(67), 10);
  EXPECT_EQ(Setting(kStatus), 0);
  EXPECT_EQ(Setting(kAbility), 0);
  EXPECT_EQ(Setting(kSettingUser1Club), 255);
  for (int row = 0; row < SprnstatScreen::kAbilities; ++row) EXPECT_EQ(SprnstatScreen::AbilityValue(row), 70) << row;
  EXPECT_STREQ(rookie->FirstName(), "");
  EXPECT_STREQ(rookie->LastName(), "");
}

TEST_F(SpringPages, TheStatusPageSpendsAndTakesBackPointsWithinTheirLimits) {
  SettingSet(kSettingGameMode, 1);
  SettingSet(kSettingUser1Club, 7);
  SettingSet(kSettingDay, 2);
  SettingSet(kStatus, 30);
  SettingSet(kAbility, 2);
  // Power at 98.
  PlayerRatingGet(LowMem_Player(kRookieSlot), 1, nullptr, 98 - SprnstatScreen::AbilityValue(kPowerRow));
  const int run = SprnstatScreen::AbilityValue(0);
  manager_->currentScreen = kScreenSprnstat;
  // Coming from screen 48, not from a game, keeps the page from judging or counting a day.
  Status()->previousScreen = 48;
  // Long enough for the 15-frame fade in, after which the page takes input.
  Settle(30);
  ASSERT_EQ(Status()->state, 4) << "opened from the menu: no message";
  EXPECT_EQ(Status()->judged.coachMessage, -1);
  EXPECT_EQ(Setting(kSettingDay), 2) << "nothing judged";
  // L1 below the opening value changes nothing; R1 then L1 restores both.
  Frame(kL1);
  EXPECT_EQ(SprnstatScreen::AbilityValue(0), run);
  EXPECT_EQ(Status()->points, 2);
  Frame(kR1);
  EXPECT_EQ(SprnstatScreen::AbilityValue(0), run + 1);
  EXPECT_EQ(Status()->points, 1);
  char text[64];
  Status()->PointsText(text);
  // Also covers the singular wording, used for exactly one point.
  EXPECT_STREQ(text, "^c9^1 ^c19^Point Available");
  Frame(kL1);
  EXPECT_EQ(SprnstatScreen::AbilityValue(0), run);
  EXPECT_EQ(Status()->points, 2);
  // Power: 98 to 99, then 99 cannot rise.
  for (int i = 0; i < kPowerRow; ++i) Frame(kFeDown);
  // The first press takes Power from 98 to 99 and the points from 2 to 1. The second would reach
  // 100, so it is undone and the point stays.
  Frame(kR1);
  Frame(kR1);
  EXPECT_EQ(SprnstatScreen::AbilityValue(kPowerRow), 99);
  EXPECT_EQ(Status()->points, 1);
  // The statistics take the focus: R1 does nothing there.
  Frame(kRight);
  Frame(kR1);
  EXPECT_EQ(Status()->points, 1);
  Frame(kFeBack);
  Settle(30);
  // The setting still held 2 while the page was open; it is written when the page is left.
  EXPECT_EQ(Setting(kAbility), 1) << "the points left are kept";
  EXPECT_EQ(manager_->currentScreen, 48) << "the spring goes on";
}

// The status page's texts stand on its dark panels and rods, "ZOR STATUS" half over the
// grass on a dark plate: every colour they show, the heading without the focus too, reads
// there over the lightest park, and the sliders' figures read on their dark red fill.
TEST_F(SpringPages, TheStatusPageTextsReadOnTheirPanels) {
  fetest::BoxesInstalled installed;
  FeSliderMan sliders;
  g_feSliderMan = &sliders;
  struct Unset {
    // Clears the global pointer before the local slider manager goes, even if an assertion ends
    // the test early. It is declared after `sliders`, so it is destroyed first.
    ~Unset() { g_feSliderMan = nullptr; }
  } unset;
  SettingSet(kSettingGameMode, 1);
  SettingSet(kSettingUser1Club, 7);
  SettingSet(kAbility, 3);
  manager_->currentScreen = kScreenSprnstat;
  Status()->previousScreen = 48;
  Settle(30);
  ASSERT_EQ(Status()->state, 4);
  const FeBox* plate = installed.boxes.Get(Status()->zorPlate);
  ASSERT_NE(plate, nullptr);
  const FeString& zor = fonts_->strings[Status()->strings[2]];
  fetest::ExpectPlateRoundWord(*plate, zor, fonts_->StringWidthGet(Status()->strings[2]));
  EXPECT_GE(fetest::ReadsOverPlate(*palette_, zor.colourCode, *plate), 4.5);
  // Screen y grows upwards, so the first scale line less the second is their spacing: 68 - 50 =
  // 18.
  EXPECT_GE(fonts_->strings[Status()->strings[3]].mover.y - fonts_->strings[Status()->strings[4]].mover.y,
            FeFontEngine::FontHeightGet(1))
      << "the scale's two lines overlap";
  // The scale's lower line and its "Star" stand inside its box, clear of the outline, and the
  // lists' first rows below their panels' top edges.
  const FeBox* scale = installed.boxes.Get(Status()->box);
  ASSERT_NE(scale, nullptr);
  const FeString& lower = fonts_->strings[Status()->strings[4]];
  // The line sits at y 50 and the box's corner at 44, which leaves 6 where at least 4 is asked.
  EXPECT_GE(lower.mover.y - scale->y, 4.0f) << "the lower line over the box's bottom edge";
  EXPECT_LE(lower.mover.x + fonts_->StringWidthGet(Status()->strings[4]), scale->x + scale->w - 6)
      << "\"Star\" over the box's right edge";
  for (int i = 0; i < 2; ++i) {
    const FeBox* panel = installed.boxes.Get(Status()->panels[i]);
    const FeList* list = lists_->Get(Status()->lists[i]);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(list, nullptr);
    // Both panels top out at 327, from 144 + 183 and 136 + 191. With the lists at y 304, a line
    // may be at most 19 high to stay 4 below the edge.
    EXPECT_LE(list->mover.y + list->lineHeight, panel->y + panel->h - 4) << "list " << i;
  }
  for (int focus = 0; focus < 2; ++focus) {
    SCOPED_TRACE(focus ? "statistics focused" : "abilities focused");
    // Gathers every text the page can show in this focus, lit and plain rows of both lists
    // included, so that one scan below covers their colours.
    std::string texts;
    char text[128];
    for (int which = 0; which < 2; ++which)
      for (int selected = 0; selected < 2; ++selected) Status()->RowFormat(which, 0, selected, text), texts += text;
    Status()->PointsText(text);
    texts += text;
    for (int i : {0, 1}) texts += "^c" + std::to_string(fonts_->strings[Status()->strings[i]].colourCode) + "^";
    // Each "^c" is followed by a colour number and a closing caret, where stoi stops: "^c4^" gives
    // 4.
    for (size_t c = texts.find("^c"); c != std::string::npos; c = texts.find("^c", c + 1))
      EXPECT_GE(fetest::ReadsOverPlate(*palette_, std::stoi(texts.substr(c + 2)), *plate), 4.5) << texts;
    // Moves the focus to the statistics for the second pass; the press after that one brings it
    // back to the abilities.
    Frame(kRight);
  }
  uint8_t fill[4], figure[4];
  palette_->ColorGet(12, fill);
  for (int32_t slider : Status()->sliders) {
    ASSERT_GE(slider, 0);
    palette_->ColorGet(fonts_->strings[sliders.sliders[slider].valueString].colourCode, figure);
    EXPECT_GE(legibility::Contrast(legibility::Luminance(figure), legibility::Luminance(fill)), 4.5);
  }
  // The handle is kept because leaving the page sets zorPlate to -1, and the box has to be looked
  // up afterwards.
  const int32_t was = Status()->zorPlate;
  Frame(kFeBack);
  Settle(30);
  EXPECT_EQ(installed.boxes.boxes[was].state, 0) << "the plate went with the page";
}

// Plays both ends of a spring through the page: a status of 55 makes the club and one of 30 fails,
// each then followed to its mode and next screen.
TEST_F(SpringPages, AfterTheLastSpringGameLeavingAppliesTheOutcome) {
  struct Case {
    int status;
    int mode, next;
  } cases[] = {{55, 2, 20}, {30, 0, 0}};
  for (const Case& c : cases) {
    SettingSet(kSettingGameMode, 1);
    SettingSet(kSettingUser1Club, 7);
    SettingSet(kSettingSeasonLength, 0);
    SettingSet(kSettingDay, 5);
    SettingSet(kStatus, c.status);
    manager_->currentScreen = kScreenSprnstat;
    // Arriving from the post-game screen is what makes the page count the day and judge the game.
    Status()->previousScreen = kScreenPostGame;
    // The message comes only after the fade in, so frames are run until the box opens, up to 40.
    for (int i = 0; i < 40 && box_->state == 0; ++i) BoxFrame();
    EXPECT_EQ(Setting(kSettingDay), 6) << "the sixth game counted";
    EXPECT_EQ(Status()->judged.coachMessage, c.mode == 2 ? 123 : 125);
    Answer(kFeConfirm);
    for (int i = 0; i < 10; ++i) BoxFrame();
    // A single answer leads straight to input, which shows that no second message was queued
    // behind the coach's.
    EXPECT_EQ(Status()->state, 4) << "no points message after an empty game";
    BoxFrame(kFeBack);
    // Leaving takes a fade out before the outcome is applied, so the new mode can be checked only
    // after the screen has changed.
    for (int i = 0; i < 40 && manager_->currentScreen == kScreenSprnstat; ++i) BoxFrame();
    EXPECT_EQ(Setting(kSettingGameMode), c.mode);
    EXPECT_EQ(manager_->currentScreen, c.next);
    // The status is cleared by the page only when the spring fails, so it is checked for that case
    // alone.
    if (c.mode == 0) {
      EXPECT_EQ(Setting(kStatus), 0);
    }
  }
}

}  // namespace
