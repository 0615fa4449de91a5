#include "frontend/shell/menu_screen.h"

#include <gtest/gtest.h>

#include <cmath>

#include "frontend/shell/fe_test_widgets.h"
#include "osd/fe_test_plates.h"
#include "tools/legibility.h"

namespace {

MenuItem Item(const char* text, int enabled) {
  MenuItem m{};
  m.enabled = enabled;
  std::snprintf(m.text, sizeof m.text, "%s", text);
  return m;
}

// A screen that drives the shared menu as the menu screens do.
class Driver : public FeBaseScreen {
 public:
  int Update() override {
    if (state == 0) {
      g_menuScreen->ItemsSet(count, items, title, closeOnBack, cursor);
      state = 1;
      return 0;
    }
    const int code = g_menuScreen->Update();
    if (code != 0) state = 0;
    return code;
  }
  int NextScreen(int code) override { return code == 1 ? 12 : previousScreen; }
  MenuItem items[9];
  int count = 5;
  int closeOnBack = 0;
  const char* title = "TEST MENU";
};

using Menu = fescreens::Fixture;

TEST_F(Menu, TheCursorSkipsDisabledItemsAndWraps) {
  MenuScreen& m = *g_menuScreen;
  const MenuItem five[5] = {Item("a", 1), Item("b", 0), Item("c", 0), Item("d", 1), Item("e", 1)};
  m.ItemsSet(5, five, "T", 0, 0);
  struct Case {
    int from, step, to;
  } cases[] = {{0, 1, 3}, {0, -1, 4}, {3, -1, 0}, {4, 1, 0}, {3, 1, 4}};
  for (const Case& c : cases) EXPECT_EQ(m.NextEnabled(c.from, c.step), c.to) << c.from << " " << c.step;
  // No item enabled: one pass, and the cursor stays.
  const MenuItem none[3] = {Item("a", 0), Item("b", 0), Item("c", 0)};
  m.ItemsSet(3, none, "T", 0, 1);
  EXPECT_EQ(m.NextEnabled(1, 1), 1);
  EXPECT_EQ(m.NextEnabled(1, -1), 1);
  // Nine items are one row apart, eight or fewer four.
  MenuItem nine[9];
  for (MenuItem& i : nine) i = Item("x", 1);
  m.ItemsSet(9, nine, "T", 0, 0);
  EXPECT_EQ(m.rowGap, 1);
  m.ItemsSet(8, nine, "T", 0, 0);
  EXPECT_EQ(m.rowGap, 4);
}

TEST_F(Menu, DownAndUpMoveTheHighlightOverEnabledItems) {
  fetest::BoxesInstalled boxes;
  Driver d;
  const MenuItem five[5] = {Item("a", 1), Item("b", 0), Item("c", 0), Item("d", 1), Item("e", 1)};
  for (int i = 0; i < 5; ++i) d.items[i] = five[i];
  manager_->ScreenPut(11, &d);
  manager_->currentScreen = 11;
  Settle(120);
  ASSERT_EQ(g_menuScreen->state, 4);
  Frame(kFeDown);
  EXPECT_EQ(g_menuScreen->cursor, 3);
  Frame(kFeUp);
  Frame(kFeUp);
  EXPECT_EQ(g_menuScreen->cursor, 4);
  // An item to choose reads in near-white; a greyed one in the same white at part strength
  // on an opaque plate of its own: dimmer, yet at 4.5 or more whatever stands behind.
  uint8_t white[4], plate[4];
  palette_->ColorGet(19, white);
  palette_->ColorGet(13, plate);
  for (int i : {0, 1, 2, 3}) {
    const FeString& s = fonts_->strings[g_menuScreen->strings[i]];
    uint8_t colour[4];
    palette_->ColorGet(s.colourCode, colour);
    const double a = s.mover.alpha[0] / 255.0;
    for (int k = 0; k < 3; ++k) colour[k] = uint8_t(std::lround(colour[k] * a + plate[k] * (1 - a)));
    const double word = legibility::Luminance(colour);
    if (five[i].enabled) {
      EXPECT_EQ(word, legibility::Luminance(white)) << i;
      EXPECT_EQ(g_menuScreen->plates[i], -1) << i;
    } else {
      EXPECT_LT(word, legibility::Luminance(white) * 0.7) << i;
      const FeBox* b = boxes.boxes.Get(g_menuScreen->plates[i]);
      ASSERT_NE(b, nullptr) << i;
      EXPECT_EQ(b->shade, 255) << i;
      EXPECT_GE(legibility::Contrast(word, legibility::Luminance(plate)), 4.5) << i;
    }
  }
}

// Back hands the title rod to the screen gone back to when closeTitleOnBack is 0; with 1
// the rod slides away and is freed. A chosen item always takes the rod away.
TEST_F(Menu, BackHandsTheTitleOverOrTakesItAway) {
  struct Case {
    int closeOnBack;
    uint32_t press;
    int code;
    bool handed;
  } cases[] = {{0, kFeBack, -1, true}, {1, kFeBack, -1, false}, {0, kFeConfirm, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closeOnBack);
    Driver d;
    for (int i = 0; i < 5; ++i) d.items[i] = Item("x", 1);
    d.closeOnBack = c.closeOnBack;
    d.previousScreen = 10;
    manager_->TitleRodSet(-1);
    manager_->ScreenPut(11, &d);
    manager_->currentScreen = 11;
    Settle(120);
    ASSERT_EQ(g_menuScreen->state, 4);
    const int rod = g_menuScreen->titleRod;
    ASSERT_GE(rod, 0);
    Frame(c.press);
    for (int i = 0; i < 200 && manager_->currentScreen == 11; ++i) Frame();
    EXPECT_EQ(manager_->currentScreen, c.code == 1 ? 12 : 10);
    EXPECT_EQ(g_menuScreen->state, 0);
    if (c.handed) {
      EXPECT_EQ(manager_->TitleRodGet(), rod);
      EXPECT_TRUE(rods_->rods[rod].flags & FeRod::kInUse);
      // The menu gone back to takes the rod over as its own title, relabelled: it once kept
      // the title of the menu backed out of.
      Driver back;
      for (int i = 0; i < 5; ++i) back.items[i] = Item("x", 1);
      back.title = "SEASON";
      back.closeOnBack = 1;
      FeBaseScreen* const was = manager_->Screen(10);
      manager_->ScreenPut(10, &back);
      Settle(120);
      ASSERT_EQ(g_menuScreen->state, 4);
      EXPECT_EQ(g_menuScreen->titleRod, rod);
      const FeStringMetric& label = fonts_->strings[rods_->rods[rod].label].metric;
      ASSERT_GE(label.segmentCount, 1);
      EXPECT_STREQ(fonts_->StoreText(label.segmentText[0]), "SEASON");
      // It leaves taking the rod away, the shared menu ready for the next case.
      Frame(kFeBack);
      for (int i = 0; i < 200 && manager_->currentScreen == 10; ++i) Frame();
      EXPECT_EQ(LiveRods(), 0);
      manager_->ScreenPut(10, was);
    } else {
      EXPECT_EQ(manager_->TitleRodGet(), -1);
      EXPECT_EQ(LiveRods(), 0);
    }
  }
}

// The title rod's bar lets the ball park through: an opaque box covers its fill below the
// rod's slab, behind the items and in front of the fill, round every item, and goes with them.
TEST_F(Menu, AnOpaqueBoxBacksTheItemsOnTheBar) {
  for (const uint32_t press : {kFeBack, kFeConfirm}) {
    SCOPED_TRACE(press);
    fetest::BoxesInstalled boxes;
    Driver d;
    for (int i = 0; i < 5; ++i) d.items[i] = Item("Spring Training", i != 2);
    d.closeOnBack = 1;
    d.previousScreen = 10;
    manager_->TitleRodSet(-1);
    manager_->ScreenPut(11, &d);
    manager_->currentScreen = 11;
    for (int i = 0; i < 120; ++i) {
      Frame();
      boxes.boxes.Render();
    }
    ASSERT_EQ(g_menuScreen->state, 4);
    const FeBox* back = boxes.boxes.Get(g_menuScreen->backing);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->shade, 255);
    EXPECT_EQ(back->mover.alpha[0], 255);
    const FeRod& rod = rods_->rods[g_menuScreen->titleRod];
    EXPECT_GT(back->depth, rod.depth + 3) << "behind the bar's outline";
    EXPECT_LT(back->depth, rod.depth + 5) << "in front of its fill";
    EXPECT_FLOAT_EQ(back->y + back->h, rod.mover.y - rod.anchorY * rod.scaleY) << "up to the slab's foot";
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      const FeString& item = fonts_->strings[g_menuScreen->strings[i]];
      const float width = fonts_->StringWidthGet(g_menuScreen->strings[i]);
      EXPECT_LT(back->x, item.mover.x - width);
      EXPECT_GT(back->x + back->w, item.mover.x);
      EXPECT_LE(back->y, item.mover.y);
      EXPECT_GE(back->y + back->h, item.mover.y + FeFontEngine::FontHeightGet(item.font));
      EXPECT_GT(back->depth, item.depth);
      if (g_menuScreen->plates[i] >= 0) {
        EXPECT_GT(back->depth, boxes.boxes.Get(g_menuScreen->plates[i])->depth);
      }
    }
    const int was = g_menuScreen->backing;
    Frame(press);
    for (int i = 0; i < 200 && manager_->currentScreen == 11; ++i) {
      Frame();
      boxes.boxes.Render();
    }
    EXPECT_EQ(boxes.boxes.boxes[was].state, 0) << "freed with the items";
    EXPECT_EQ(g_menuScreen->backing, -1);
  }
}

TEST_F(Menu, TheQuestionsAnswersLeadBackOnOrOut) {
  MenuScreen& m = *g_menuScreen;
  MenuItem items[3] = {Item("a", 1), Item("b", 1), Item("c", 1)};
  m.ItemsSet(3, items, "T", 0, 1);
  const int messages[1] = {105}, guarded[1] = {1};
  m.ItemConfirmSet(1, messages, guarded);
  struct Case {
    int answer;
    int result;
    int state;
  } cases[] = {{0x10, 0, 4}, {128, 2, 4}, {0, 0, 5}};
  for (const Case& c : cases) {
    m.state = 5;
    box_->result = c.answer;
    EXPECT_EQ(m.Update(), c.result) << c.answer;
    EXPECT_EQ(m.state, c.state) << c.answer;
    EXPECT_EQ(m.cursor, 1);
  }
}

}  // namespace
