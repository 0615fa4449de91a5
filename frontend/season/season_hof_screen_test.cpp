// The hall of fame: who is listed, the number shown after his name, the bounded list, the
// selected player's card and its focus, and the notice that sends the user back when nobody
// is inducted.
// (Named season_* so that it runs after the schedule-file tests of this program.)
#include "frontend/season/hof_screen.h"

#include <string>

#include "core/player_record.h"
#include "frontend/roster/card_renderer.h"
#include "frontend/season/season_fixture.h"
#include "frontend/shell/fe_test_widgets.h"
#include "osd/fe_box.h"
#include "osd/fe_library.h"

namespace {

class HallOfFame : public fescreens::Fixture {
 protected:
  void SetUp() override {
    fescreens::Fixture::SetUp();
    seasonfix::NewSeason(13, 2);
    screen = static_cast<HallOfFameScreen*>(manager_->Screen(61));
    delete g_feCardRenderer;
    g_feCardRenderer = nullptr;
  }
  void TearDown() override {
    delete g_feCardRenderer;
    g_feCardRenderer = nullptr;
    fescreens::Fixture::TearDown();
  }
  std::string Row(int row) const {
    char text[128];
    screen->source.FormatLine(row, 0, text, row == lists_->lists[screen->list].selected);
    return text;
  }
  static void Retire(int id, int seasonIndex, int flag, int club) {
    PlayerRecord* p = LowMem_Player(id);
    p->AttrSet(PlayerRecord::kAvailability, ~seasonIndex);
    p->AttrSet(PlayerRecord::kCareerFlag, flag);
    p->AttrSet(PlayerRecord::kRetiredClub, club);
  }
  void Enter() {
    screen->previousScreen = 23;
    manager_->currentScreen = 61;
  }
  HallOfFameScreen* screen = nullptr;
};

TEST_F(HallOfFame, InductedRetireesAreListedInIdOrder) {
  Retire(300, 0, 1, 10);
  Retire(40, 4, 1, 3);
  Retire(41, 2, 0, 3);  // retired, not inducted
  LowMem_Player(42)->AttrSet(PlayerRecord::kCareerFlag, 1);
  LowMem_Player(42)->AttrSet(PlayerRecord::kAvailability, 0);  // active with the flag
  LowMem_Player(43)->AttrSet(PlayerRecord::kCareerFlag, 1);
  LowMem_Player(43)->AttrSet(PlayerRecord::kAvailability, 3);
  screen->ListBuild();
  ASSERT_EQ(screen->count, 2);
  EXPECT_EQ(screen->players[0], 40);
  EXPECT_EQ(screen->clubs[0], 3);
  EXPECT_EQ(screen->numbers[0], 5);
  EXPECT_EQ(screen->players[1], 300);
  char row[128];
  screen->source.FormatLine(1, 0, row, 0);
  const std::string s = row;
  EXPECT_EQ(s.rfind("^m110^^j1^^c" + std::to_string(kFeRodTextPlain) + "^", 0), 0u) << s;
  EXPECT_EQ(s.substr(s.size() - 5), ", (1)") << "retired after the first season";
  screen->source.FormatLine(0, 0, row, 1);
  EXPECT_EQ(std::string(row).rfind("^m110^^j1^^c4^", 0), 0u) << row;

  Enter();
  for (int i = 0; i < 80 && screen->state != 2; ++i) Frame();
  ASSERT_EQ(screen->state, 2);
  Frame();
  FeCardRenderer* card = FeCardRenderer_Instance();
  EXPECT_EQ(card->player, 40) << "the first listed player's card";
  Frame(0x4000);
  EXPECT_EQ(lists_->lists[screen->list].selected, 1);
  EXPECT_EQ(card->player, 300) << "the selection moves the card to its player";
  EXPECT_EQ(card->club, 10);
  // Cross gives the card the focus (the selected row steps back to light blue, 9, where the
  // dark grey 5 would sink into the selection bar); Triangle takes it back.
  Frame(kFeConfirm);
  EXPECT_EQ(screen->state, 3);
  EXPECT_EQ(card->focus, 1);
  EXPECT_EQ(Row(1).rfind("^m110^^j1^^c9^", 0), 0u) << Row(1);
  EXPECT_EQ(lists_->lists[screen->list].highlightShown, 1) << "the list shows its selection bar";
  Frame(0x4000);
  EXPECT_EQ(lists_->lists[screen->list].selected, 1) << "with the focus, Down scrolls the card";
  Frame(kFeBack);
  EXPECT_EQ(screen->state, 2);
  EXPECT_EQ(card->focus, 0);
  EXPECT_EQ(Row(1).rfind("^m110^^j1^^c4^", 0), 0u) << Row(1);
  Frame(kFeBack);
  for (int i = 0; i < 80 && manager_->currentScreen == 61; ++i) Frame();
  EXPECT_EQ(manager_->currentScreen, 23);
}

// The rod that slides in holds up two bars: one behind the title and one hanging behind
// every visible row of the list, so that no name stands on the stands. Both lie on the
// screen, right of the card.
TEST_F(HallOfFame, TheRodsBarsBackTheTitleAndEveryVisibleRow) {
  for (int id = 0; id < 14; ++id) Retire(100 + id, 1, 1, 0);  // more than the 11 rows shown
  Enter();
  for (int i = 0; i < 80 && screen->state != 2; ++i) Frame();
  ASSERT_EQ(screen->state, 2);
  ASSERT_GE(screen->rod, 0);
  const FeRod& rod = rods_->rods[screen->rod];
  ASSERT_FLOAT_EQ(rod.mover.x, 400) << "the rod has slid in";
  const FeRodPanel& title = rod.panels[0];
  const FeRodPanel& rows = rod.panels[1];
  ASSERT_TRUE(title.flags & FeRodPanel::kVisible);
  EXPECT_FALSE(title.flags & FeRodPanel::kHanging) << "the title's bar stands above the rod";
  ASSERT_TRUE(rows.flags & FeRodPanel::kVisible);
  ASSERT_TRUE(rows.flags & FeRodPanel::kHanging);
  for (const FeRodPanel* p : {&title, &rows}) {
    EXPECT_GE(rod.mover.x + p->x, 392.0f) << "clear of the card";
    EXPECT_LE(rod.mover.x + p->x + p->width, 640.0f) << "on the screen";
  }
  const float titleX = fonts_->strings[screen->titleString].mover.x;
  EXPECT_GT(titleX, rod.mover.x + title.x);
  EXPECT_LT(titleX, rod.mover.x + title.x + title.width);
  const float slabTop = rod.mover.y - rod.anchorY + 34;
  EXPECT_LE(slabTop, fonts_->strings[screen->titleString].mover.y) << "the title stands over the slab";
  EXPECT_GE(slabTop + title.target, fonts_->strings[screen->titleString].mover.y + 16) << "and on its bar";
  const FeList& l = lists_->lists[screen->list];
  EXPECT_GE(l.mover.x, rod.mover.x + rows.x);
  EXPECT_LE(l.mover.x + l.rowWidth, rod.mover.x + rows.x + rows.width);
  const float lastRow = l.mover.y - float(l.visible - 1) * (l.lineHeight + l.gap);
  EXPECT_LT(rod.mover.y - rod.anchorY - rows.target, lastRow - 4) << "the last visible row stands on the bar";
  EXPECT_GT(rod.mover.y - rod.anchorY - rows.target, 31.0f) << "above the button bar";
  EXPECT_EQ(fonts_->strings[screen->titleString].colourCode, 19) << "the title near-white on its bar";
}

// Inside the hanging bar an opaque box stands behind every visible row (through the bar's
// translucent body a floodlight's pole showed behind a name's last letters), and it goes
// with the page.
TEST_F(HallOfFame, AnOpaqueBoxBacksTheRowsInsideTheirBar) {
  FeBoxMan boxes;
  g_feBoxMan = &boxes;
  for (int id = 0; id < 14; ++id) Retire(100 + id, 1, 1, 0);
  auto frame = [&](uint32_t presses = 0) {
    Frame(presses);
    boxes.Render();
  };
  Enter();
  for (int i = 0; i < 80 && screen->state != 2; ++i) frame();
  ASSERT_EQ(screen->state, 2);
  const FeBox* box = boxes.Get(screen->rowsBacking);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->shade, 255.0f);
  EXPECT_EQ(box->mover.alpha[0], 255) << "faded in";
  const FeRod& rod = rods_->rods[screen->rod];
  const FeRodPanel& rows = rod.panels[1];
  const FeList& l = lists_->lists[screen->list];
  const float lastRow = l.mover.y - float(l.visible - 1) * (l.lineHeight + l.gap);
  EXPECT_LE(box->x, l.mover.x);
  EXPECT_GE(box->x + box->w, l.mover.x + l.rowWidth);
  EXPECT_LE(box->y, lastRow - 4);
  EXPECT_GE(box->y + box->h, l.mover.y + l.lineHeight);
  EXPECT_GE(box->x, rod.mover.x + rows.x) << "inside the bar";
  EXPECT_LE(box->x + box->w, rod.mover.x + rows.x + rows.width) << "inside the bar";
  EXPECT_GE(box->y, rod.mover.y - rod.anchorY - rows.target) << "inside the bar";
  const int backing = screen->rowsBacking;
  frame(kFeBack);
  EXPECT_EQ(screen->rowsBacking, -1);
  for (int i = 0; i < 80; ++i) frame();
  EXPECT_EQ(boxes.Get(backing), nullptr) << "let go when the page has gone";
  g_feBoxMan = nullptr;
}

TEST_F(HallOfFame, TheListHoldsTwoHundredFiftySixByIdOrder) {
  for (int id = 0; id < 300; ++id) Retire(id, 1, 1, 0);
  screen->ListBuild();
  EXPECT_EQ(screen->count, HallOfFameScreen::kMostListed);
  EXPECT_EQ(screen->players[255], 255);
}

TEST_F(HallOfFame, NobodyInductedOpensTheNoticeAndGoesBack) {
  Enter();
  Frame();
  EXPECT_EQ(screen->state, 4);
  ASSERT_NE(box_->state, 0);
  char lines[8][128];
  int n = 0;
  ASSERT_TRUE(box_->LinesExpand(HallOfFameScreen::kNobodyBox, 0, 0, 0, lines, &n));
  EXPECT_STREQ(lines[1], "for the 717 Hall Of Greats.");
  EXPECT_EQ(manager_->currentScreen, 61) << "it waits for the notice";
  for (int i = 0; i < 200 && box_->state != 0; ++i) {
    box_->Update();
    box_->Input(0x40);
  }
  ASSERT_EQ(box_->state, 0);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(manager_->currentScreen, 23);
}

}  // namespace
