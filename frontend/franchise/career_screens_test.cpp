// Career mode stepped by the screen manager: the career's length, a player career's new
// league against a team career's none, and the end-of-season menu's two forms and its Quit.
#include <gtest/gtest.h>

#include "frontend/franchise/career_screens.h"
#include "frontend/roster/create_screen.h"
#include "frontend/roster/roster_fixture.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_test_widgets.h"
#include "osd/fe_box.h"
#include "osd/fe_test_plates.h"

namespace {

constexpr uint32_t kL1 = 0x04, kR1 = 0x08, kRight = 0x2000;
constexpr int kCareer = 60, kContinue = 51, kLength = 67, kStatus = 61;

class CareerPages : public fescreens::Fixture {
 protected:
  void SetUp() override {
    fescreens::Fixture::SetUp();
    rosterfix::League();
  }
  CareerScreen* Career() { return static_cast<CareerScreen*>(manager_->Screen(kCareer)); }
  // Into the question: the introduction read, Cross.
  void ToQuestion() {
    manager_->currentScreen = kCareer;
    Career()->previousScreen = kScreenSeason;
    Settle(40);
    ASSERT_EQ(Career()->state, 3);
    Frame(kFeConfirm);
    Settle(40);
    ASSERT_EQ(Career()->state, 5);
  }
  void Leave() {
    for (int i = 0; i < 100 && manager_->currentScreen == kCareer; ++i) Frame();
  }
  // A league in the middle of something: what a player career must clear.
  static void Busy() {
    SettingSet(kSettingGameMode, 4);
    SettingSet(kStatus, 30);
    SettingSet(kSettingUser1Club, 7);
    SettingSet(kSettingSeasonLength, 2);
    SettingSet(kSettingDay, 9);
    ClubRecord::Get(3)[ClubRecord::kWins] = 5;
  }
};

TEST_F(CareerPages, TheLengthWrapsBetweenTwoAndTen) {
  struct Case {
    int from;
    uint32_t press;
    int to;
  } cases[] = {{10, kR1, 2}, {2, kL1, 10}, {5, kR1, 6}, {5, kL1, 4}};
  ToQuestion();
  for (const Case& c : cases) {
    SettingSet(kLength, c.from);
    Frame(c.press);
    EXPECT_EQ(Setting(kLength), c.to) << c.from;
  }
  EXPECT_EQ(rosterfix::LastSound(), 3);
}

// The two choices differ by colour, and every word of the question, the choice not taken
// too, reads on the dark panel over the lightest backdrop.
TEST_F(CareerPages, BothChoicesReadAndTheTakenOneStandsOut) {
  const struct {
    uint32_t press;
    int taken, other;  // the question's strings
  } cases[] = {{0, 1, 3}, {kRight, 3, 1}};
  ToQuestion();
  for (const auto& c : cases) {
    Frame(c.press);
    SCOPED_TRACE(c.taken);
    const FeString& taken = fonts_->strings[Career()->questions[c.taken]];
    const FeString& other = fonts_->strings[Career()->questions[c.other]];
    EXPECT_NE(taken.colourCode, other.colourCode);
    for (int s : Career()->questions) {
      ASSERT_TRUE(fonts_->Live(s));
      EXPECT_GE(fetest::RatioOnBox(*palette_, fonts_->strings[s].colourCode, 196), 4.5)
          << fonts_->StoreText(fonts_->strings[s].metric.segmentText[0]);
    }
  }
}

// The introduction's rows, plain and headed, read on the same panel.
TEST_F(CareerPages, TheIntroductionReadsOnItsPanel) {
  InfoScroll rows;
  for (int r = 0; r < InfoScroll::kRows; ++r) {
    char text[128];
    rows.FormatLine(r, 0, text, 0);
    for (int colour : fetest::LetterColours(text, 0)) EXPECT_GE(fetest::RatioOnBox(*palette_, colour, 196), 4.5) << text;
  }
}

// The introduction is longer than its panel: each Down brings the next line in at the
// bottom, Up takes it back, and the last line can be reached. Pressed as fast as a held
// button repeats, the lines come to rest each on its own line inside the panel, the first
// clear below its top rim.
TEST_F(CareerPages, TheIntroductionScrollsALineAPress) {
  FeBoxMan boxes;
  g_feBoxMan = &boxes;
  struct Restore {
    ~Restore() { g_feBoxMan = nullptr; }
  } restore;
  manager_->currentScreen = kCareer;
  Career()->previousScreen = kScreenSeason;
  Settle(40);
  ASSERT_EQ(Career()->state, 3);
  const FeList* l = lists_->Get(Career()->list);
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->top, 0);
  Frame(kFeDown);
  EXPECT_EQ(l->top, 1);
  Frame(kFeDown);
  EXPECT_EQ(l->top, 2);
  Frame(kFeUp);
  EXPECT_EQ(l->top, 1);
  for (int i = 0; i < InfoScroll::kRows; ++i) Frame(kFeDown);
  EXPECT_EQ(l->top + CareerScreen::kVisible, InfoScroll::kRows);
  Settle(12);
  const FeBox* panel = boxes.Get(Career()->panel);
  ASSERT_NE(panel, nullptr);
  const float step = l->lineHeight + l->gap;
  // The disc's font 1 is 18 high: its letters stand that far over a row's position.
  constexpr float letters = 18;
  for (int i = 0; i < CareerScreen::kVisible; ++i) {
    ASSERT_TRUE(fonts_->Live(l->rowStrings[i])) << i;
    const float y = fonts_->strings[l->rowStrings[i]].mover.y;
    EXPECT_FLOAT_EQ(y, l->mover.y - float(i) * step) << "line " << i;
    EXPECT_LE(y + letters + 4, panel->y + panel->h) << "line " << i << " over the panel's top rim";
    EXPECT_GE(y - 4, panel->y) << "line " << i << " under the panel's foot";
  }
}

TEST_F(CareerPages, APlayerCareerStartsANewLeagueATeamCareerNothing) {
  Busy();
  ToQuestion();
  Frame(kFeConfirm);  // TEAM
  Leave();
  EXPECT_EQ(manager_->currentScreen, kScreenPlayer1SelTeam);
  EXPECT_EQ(Setting(kSettingGameMode), 4) << "a team career resets nothing here";
  EXPECT_EQ(Setting(kSettingUser1Club), 7);
  EXPECT_EQ(ClubRecord::Wins(3), 5);

  ToQuestion();
  Frame(kRight);  // PLAYER
  EXPECT_EQ(Career()->choice, 0);
  Frame(kFeConfirm);
  Leave();
  ASSERT_EQ(manager_->currentScreen, 11);
  auto* create = static_cast<CreateScreen*>(manager_->Screen(11));
  EXPECT_EQ(create->careerFlag, 1);
  EXPECT_EQ(create->kind, 0);
  EXPECT_EQ(Setting(kSettingGameMode), 2);
  EXPECT_EQ(Setting(kStatus), 0);
  EXPECT_EQ(Setting(kSettingUser1Club), 255);
  EXPECT_EQ(Setting(kSettingSeasonLength), 0);
  EXPECT_EQ(Setting(kSettingDay), 0);
  EXPECT_EQ(ClubRecord::Wins(3), 0);

  // Triangle on the introduction goes back without a reset.
  Busy();
  manager_->currentScreen = kCareer;
  Career()->previousScreen = kScreenSeason;
  Settle(40);
  Frame(kFeBack);
  Leave();
  EXPECT_EQ(manager_->currentScreen, kScreenSeason);
  EXPECT_EQ(Setting(kSettingGameMode), 4);
}

class ContinueCareer : public CareerPages {
 protected:
  void Show(int season, int length) {
    SettingSet(kSettingSeasonNumber, season);
    SettingSet(kLength, length);
    SettingSet(kSettingGameMode, 2);
    SettingSet(kStatus, 40);
    manager_->currentScreen = kContinue;
    manager_->Screen(kContinue)->previousScreen = 39;
    for (int i = 0; i < 200 && g_menuScreen->state != 4; ++i) BoxFrame();
  }
  void Quit() {
    for (int i = 0; i < 6; ++i) BoxFrame(kFeDown);
    ASSERT_EQ(g_menuScreen->cursor, 6);
    BoxFrame(kFeConfirm);
  }
  void Away() {
    for (int i = 0; i < 100 && manager_->currentScreen == kContinue; ++i) BoxFrame();
  }
};

TEST_F(ContinueCareer, TheLastSeasonOffersTheGreatsAndQuitsWithoutAsking) {
  Show(0, 2);
  EXPECT_STREQ(g_menuScreen->items[4].text, "Continue Career");
  EXPECT_STREQ(g_menuScreen->titleText, "CONTINUE CAREER");
  Quit();
  EXPECT_NE(box_->state, 0) << "message 7 asks first";
  box_->state = 0;
  box_->result = int32_t(kFeBack);
  BoxFrame();
  EXPECT_EQ(g_menuScreen->state, 4) << "NO keeps the menu";
  EXPECT_EQ(Setting(kSettingGameMode), 2);
  // Back with Quit highlighted erases nothing.
  BoxFrame(kFeBack);
  Away();
  EXPECT_EQ(manager_->currentScreen, 39);
  EXPECT_EQ(Setting(kSettingGameMode), 2);

  Show(1, 2);
  EXPECT_STREQ(g_menuScreen->items[4].text, "717 Career Greats");
  EXPECT_STREQ(g_menuScreen->titleText, "CAREER");
  EXPECT_EQ(g_menuScreen->cursor, 6) << "the item chosen last";
  BoxFrame(kFeConfirm);
  EXPECT_EQ(box_->state, 0) << "no question in the last season";
  Away();
  EXPECT_EQ(manager_->currentScreen, 0);
  EXPECT_EQ(Setting(kSettingGameMode), 0);
  EXPECT_EQ(Setting(kStatus), 0);

  // Item 4 leads to the off-season report in menu 0, the greats in menu 1.
  // Continue Career sends the off-season report back to its beginning.
  for (int season : {0, 1}) {
    static_cast<ContinueCareerScreen*>(manager_->Screen(kContinue))->chosen = 6;
    manager_->Screen(50)->state = 5;
    Show(season, 2);
    for (int i = 0; i < 2; ++i) BoxFrame(kFeUp);
    BoxFrame(kFeConfirm);
    Away();
    EXPECT_EQ(manager_->currentScreen, season == 0 ? 50 : 61);
    if (season == 0) {
      EXPECT_EQ(manager_->Screen(50)->state, 0);
    }
  }
}

}  // namespace
