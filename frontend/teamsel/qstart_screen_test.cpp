#include "frontend/teamsel/qstart_screen.h"

#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_screens.h"
#include "frontend/teamsel/teamsel_fixture.h"
#include "osd/fe_box.h"
#include "osd/fe_library.h"
#include "vevuz/plugin/random/rprandom_testkit.h"

namespace {

constexpr uint32_t kL1 = 0x0004, kCircle = 0x0020;

int g_launched = -1;
void LaunchRecord(int program) { g_launched = program; }

class Qstart : public teamselfix::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    rprandomkit::EnsureRandomEngine();
    screen = static_cast<QstartScreen*>(manager_->Screen(kScreenQstart));
    g_launched = -1;
    g_feLaunchHook = LaunchRecord;
  }
  void TearDown() override {
    g_feLaunchHook = nullptr;
    Fixture::TearDown();
  }
  void Open() {
    screen->previousScreen = kScreenTop;
    manager_->currentScreen = kScreenQstart;
    SettleTo(screen, 3);
    Sounds();
  }
  void LeaveWith(uint32_t press) {
    Frame(press);
    for (int i = 0; i < 100 && manager_->currentScreen == kScreenQstart; ++i) Frame();
  }
  QstartScreen* screen = nullptr;
};

TEST_F(Qstart, FirstVisitAndANewPairEachVisitButBackFromLogin) {
  Open();
  EXPECT_EQ(Text(screen->sides[0].controllerText), "Controller 1");
  EXPECT_EQ(Text(screen->sides[1].controllerText), "CPU");
  EXPECT_EQ(Text(screen->sides[0].levelText), "Veteran");
  EXPECT_EQ(Text(screen->sides[1].cursorText), "On");
  // Visits that draw: the pair changes at least once in a few visits; a login return keeps it.
  int changed = 0;
  for (int i = 0; i < 4; ++i) {
    const int a = screen->sides[0].club, b = screen->sides[1].club;
    LeaveWith(kFeBack);
    Open();
    EXPECT_NE(screen->sides[0].club, screen->sides[1].club);
    changed += a != screen->sides[0].club || b != screen->sides[1].club;
  }
  EXPECT_GT(changed, 0);
  Frame(kFeDown);
  Frame(kFeDown);
  Frame(kL1);  // Rookie
  const int a = screen->sides[0].club, b = screen->sides[1].club;
  LeaveWith(kCircle);  // the login screen (its least form), and back
  EXPECT_EQ(manager_->currentScreen, teamsel::kUserCreateScreen);
  Settle(60);  // the user screen slides its panels in before it reads the pad
  Frame(kFeBack);
  for (int i = 0; i < 100 && manager_->currentScreen != kScreenQstart; ++i) Frame();
  EXPECT_EQ(manager_->currentScreen, kScreenQstart);
  SettleTo(screen, 3);
  EXPECT_EQ(screen->sides[0].club, a);
  EXPECT_EQ(screen->sides[1].club, b);
  EXPECT_EQ(screen->sides[0].level, 0);
}

// Each side's skill, cursor and login rows stand level with the centre's labels that name
// them, inside the panels and above the button strip.
TEST_F(Qstart, TheItemRowsStandLevelWithTheirLabels) {
  Open();
  for (int s = 0; s < 2; ++s) {
    const QstartScreen::Side& d = screen->sides[s];
    const int32_t rows[3] = {d.levelText, d.cursorText, d.loginText};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(Text(screen->labels[8 + i]));
      ASSERT_TRUE(fonts_->Live(rows[i]));
      EXPECT_NEAR(fonts_->strings[rows[i]].mover.y, fonts_->strings[screen->labels[8 + i]].mover.y, 8.0f) << s;
    }
  }
}

// The page's boxes and plates are opaque: through translucent ones the sky, the stands and
// the scoreboard gave a value or a heading a light and a dark half.
TEST_F(Qstart, ItsBoxesAndPlatesAreOpaque) {
  FeBoxMan boxes;
  g_feBoxMan = &boxes;
  Open();
  std::vector<int32_t> all{screen->centreBox};
  for (const QstartScreen::Side& d : screen->sides)
    for (int32_t b : {d.box, d.caption, d.labelPlate, d.divisionPlate}) all.push_back(b);
  for (int32_t b : all) {
    const FeBox* box = boxes.Get(b);
    ASSERT_NE(box, nullptr) << b;
    EXPECT_EQ(box->shade, 255.0f) << b;
  }
  LeaveWith(kFeBack);
  g_feBoxMan = nullptr;
}

TEST_F(Qstart, CrossLaunchesTheGameAtOnce) {
  SettingPut(kSettingTimeOfDay, 1);
  SettingPut(45, 1);  // a manager-mode season before: left as it is
  Open();
  Frame(kFeDown);
  Frame(kFeDown);
  Frame(kFeDown);
  Frame(kL1);  // away cursor off
  Sounds();
  Frame(kFeConfirm);
  EXPECT_EQ(g_launched, 0);
  const std::vector<int> sounds = Sounds();
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 6), 2);
  EXPECT_EQ(Setting(kSettingGameType), 5);
  EXPECT_EQ(Setting(kSettingAwayClub), screen->sides[0].club);
  EXPECT_EQ(Setting(kSettingHomeClub), screen->sides[1].club);
  EXPECT_EQ(Setting(kSettingStadium), teamsel::ClubCode(screen->sides[1].club));
  EXPECT_EQ(Setting(40), 0);
  EXPECT_EQ(Setting(41), 2);
  EXPECT_EQ(Setting(11), 1);
  EXPECT_EQ(Setting(37), 0);
  EXPECT_EQ(Setting(38), 1);
  EXPECT_EQ(Setting(kSettingNight), 1);
  EXPECT_EQ(Setting(45), 1);
}

TEST_F(Qstart, CircleWithL1OnALaterRowLeavesWithoutTheChange) {
  Open();
  Frame(kFeDown);
  Frame(kFeDown);
  Frame(kCircle | kL1);
  EXPECT_EQ(screen->sides[0].level, 1);
  EXPECT_EQ(screen->exitCode, 2);
}

}  // namespace
