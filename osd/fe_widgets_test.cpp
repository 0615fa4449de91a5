// The widget pools, boxes, legends and lists by their rules (no drawing: the engine does
// not run, so the widgets step their animations and keep their state only).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/game_events.h"
#include "osd/fe_box.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_palette.h"
#include "osd/fe_pools.h"
#include "osd/fe_test_events.h"
#include "osd/fe_test_plates.h"
#include "osd/scroll_strings.h"

namespace {

class Widgets : public ::testing::Test {
 protected:
  void SetUp() override {
    fetest::UniformGlyphTableLoad();
    g_fePalette = &palette_;
    g_feFontEngine = &fonts_;
    // Strings animate only with a font texture; nothing is drawn outside a camera.
    fonts_.TextureSet(reinterpret_cast<Raster*>(&fonts_));
    fetest::Listen({EVENT_INTERFACE_SOUND});
  }
  void TearDown() override {
    g_fePalette = nullptr;
    g_feFontEngine = nullptr;
    FeFontTable::Clear();
  }
  int LiveStrings() const {
    int n = 0;
    for (int i = 0; i < FeFontEngine::kStrings; ++i) n += fonts_.Live(i);
    return n;
  }
  FePalette palette_;
  FeFontEngine fonts_;
};

TEST_F(Widgets, BoxesAreMadePlacedSlidAndClosed) {
  FeBoxMan boxes;
  const int a = boxes.Create(100, 80, 0, 1, 0, 50);
  ASSERT_EQ(a, 0);
  const FeBox& box = boxes.boxes[a];
  EXPECT_EQ(box.radius, 20.0f);
  EXPECT_EQ(box.shade, 196.0f);
  EXPECT_EQ(int(box.shade * 255 / 255), 196);
  EXPECT_EQ(box.x, -100.0f);
  EXPECT_EQ(box.y, -80.0f);
  const int b = boxes.Create(156, 32, 1, 2, 2, 30);
  EXPECT_EQ(boxes.boxes[b].radius, 16.0f);
  EXPECT_EQ(boxes.boxes[b].shade, 255.0f);
  for (int i = 2; i < 30; ++i) EXPECT_EQ(boxes.Create(10, 10, 1, 0, 0, 10), i);
  EXPECT_EQ(boxes.Create(10, 10, 1, 0, 0, 10), -1);
  for (int i = 2; i < 30; ++i) boxes.Release(i);

  // Slid in from the top to the centre of a 640 x 480 frame.
  const int c = boxes.Create(320, 64, 0, 1, 0, 20);
  boxes.GrowStart(c, 2, 10, 0, nullptr, 0, 0, 0, 0);
  EXPECT_EQ(boxes.boxes[c].mover.moveStartX, 160.0f);
  EXPECT_EQ(boxes.boxes[c].mover.moveStartY, 544.0f);
  EXPECT_EQ(boxes.boxes[c].mover.moveTargetY, 208.0f);
  EXPECT_EQ(boxes.boxes[c].state, 2);
  for (int f = 0; f < 10; ++f) boxes.Render();
  EXPECT_EQ(boxes.boxes[c].state, 1);
  // Slid out to the left.
  boxes.CornerSet(b, 20, 10);
  boxes.boxes[b].w = 600;
  boxes.MoveStart(b, 0, 5, 0, nullptr, 0, 0);
  EXPECT_EQ(boxes.boxes[b].mover.moveTargetX, -600.0f);
  EXPECT_EQ(boxes.boxes[b].mover.moveTargetY, 10.0f);
  // A fade to 0 with free when done frees the box in the frame the fade ends; hidden boxes
  // still animate.
  int32_t done = 0;
  boxes.HideSet(a, 1);
  boxes.FadeStart(a, 255, 0, 0, 4, 0, &done, 3, 1);
  for (int f = 0; f < 3; ++f) boxes.Render();
  EXPECT_EQ(boxes.boxes[a].state, 3);
  boxes.Render();
  EXPECT_EQ(done, 3);
  EXPECT_EQ(boxes.boxes[a].state, 0);
  EXPECT_EQ(boxes.Create(10, 10, 1, 0, 0, 10), a);
  // Slots outside the pool are ignored.
  boxes.Release(-1);
  boxes.HideSet(30, 1);
  boxes.FadeStart(-1, 0, 0, 0, 1, 0, nullptr, 0, 1);
}

TEST_F(Widgets, LegendsTickAndChangeOnce) {
  const FeLegend* yesNo = FeLegendGet(26);
  ASSERT_NE(yesNo, nullptr);
  ASSERT_EQ(yesNo->count, 2);
  EXPECT_STREQ(yesNo->items[0].picture, "^b0^");
  EXPECT_STREQ(yesNo->items[0].word, "YES");
  EXPECT_EQ(yesNo->items[0].mask, 0x40u);
  EXPECT_EQ(yesNo->items[1].mask, 0x10u);
  const FeLegend* teams = FeLegendGet(3);
  EXPECT_STREQ(teams->items[6].picture, "^b6^^b4^");
  EXPECT_EQ(teams->items[6].mask, 0x4000u);
  EXPECT_STREQ(teams->items[7].word, "GO TO U.S. MAP");
  EXPECT_EQ(FeLegendGet(43)->count, 1);
  EXPECT_EQ(FeLegendGet(43)->items[0].mask, 0u);
  EXPECT_EQ(FeLegendGet(34)->count, 9);
  EXPECT_EQ(FeLegendGet(134), nullptr);

  FeButtonBar bar;
  EXPECT_EQ(bar.LegendSet(57), 0);  // not initialised
  bar.Init(1);
  EXPECT_EQ(LiveStrings(), 6);
  // An item: its button picture in colour 0, its word near-white over the dark strip.
  bar.Update();
  ASSERT_TRUE(bar.entries[0].active);
  EXPECT_STREQ(fonts_.StoreText(fonts_.strings[bar.entries[0].string].metric.segmentText[0]), "^c19^^b0^ ^c19^SELECT");
  EXPECT_EQ(bar.LegendSet(0), 0);  // already shown: nothing fades
  EXPECT_FALSE(fonts_.strings[bar.entries[0].string].mover.flags & FeMover::kFading);
  EXPECT_NE(bar.LegendSet(57), 0);
  EXPECT_NE(bar.LegendSet(57), 0);
  EXPECT_EQ(bar.PendingLegend(), 57);
  for (int f = 0; f < 31 && bar.PendingLegend() != -1; ++f) {
    bar.Update();
    fonts_.Update();
  }
  EXPECT_EQ(bar.PendingLegend(), -1);
  EXPECT_EQ(bar.legendNumber, 57);
  // A one-item legend re-enters only after it has left the screen.
  bar.LegendSet(58);
  for (int f = 0; f < 40; ++f) bar.Update(), fonts_.Update();
  ASSERT_EQ(bar.legendNumber, 58);
  int entries = 0, frames = 0;
  for (; frames < 400; ++frames) {
    bar.Update();
    int active = 0;
    for (const FeButtonBar::Entry& e : bar.entries) active += e.active;
    EXPECT_LE(active, 1);
    entries += active;
  }
  EXPECT_GT(entries, 0);
  bar.Shutdown();
  EXPECT_EQ(bar.LegendSet(57), 0);
}

// A row source that records what it was asked.
class Rows : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t, char* text, int32_t selected) override {
    asked.push_back({row, selected});
    std::snprintf(text, 128, "row %d", row);
  }
  std::vector<std::pair<int, int>> asked;
};

TEST_F(Widgets, ListsScrollByTheirMarginAndAskForWholeListRows) {
  FeListMan lists;
  Rows rows;
  const int l = lists.Create(20, 5, 1, 1, 30, &rows, 0, 200, 2, 100, 300);
  ASSERT_EQ(l, 0);
  EXPECT_EQ(rows.asked.size(), 5u);
  for (int i = 0; i < 3; ++i) lists.SelectMove(l, 1);
  EXPECT_EQ(lists.lists[l].top, 0);
  EXPECT_EQ(lists.SelectMove(l, 1), 1);  // 3 -> 4 scrolls by one
  EXPECT_EQ(lists.lists[l].top, 1);
  EXPECT_EQ(lists.lists[l].selected, 4);

  // Down at the last row cannot move: sound 10.
  const int small = lists.Create(3, 5, 1, 1, 30, &rows, 0, 200, 2, 100, 300);
  lists.SelectSet(small, 2);
  fetest::Log().clear();
  EXPECT_EQ(lists.SelectMove(small, 1), 0);
  ASSERT_EQ(fetest::Count(EVENT_INTERFACE_SOUND), 1);
  EXPECT_EQ(fetest::Log()[0].word0, 10);
  lists.Reset(small);

  // The row asked for is the whole list's row.
  lists.SelectSet(l, 12);
  EXPECT_EQ(lists.lists[l].top, 12);
  lists.SelectSet(l, 8);
  EXPECT_EQ(lists.lists[l].top, 8);
  rows.asked.clear();
  lists.SelectMove(l, 1);  // 8 -> 9
  lists.SelectMove(l, 1);  // 9 -> 10
  lists.SelectMove(l, 1);  // 10 -> 11
  lists.SelectMove(l, 1);  // 11 -> 12: the window moves to 9, row 13 comes in
  bool asked13 = false;
  for (auto [row, selected] : rows.asked) asked13 |= row == 13 && selected == 0;
  EXPECT_TRUE(asked13);
  rows.asked.clear();
  lists.SelectedRowLit(l);
  lists.SelectedRowPlain(l);
  ASSERT_EQ(rows.asked.size(), 2u);
  EXPECT_EQ(rows.asked[0], std::make_pair(12, 1));
  EXPECT_EQ(rows.asked[1], std::make_pair(12, 0));

  // 20 rows cut to 4 with row 15 selected (top 11).
  lists.SelectSet(l, 15);
  lists.lists[l].top = 11;
  lists.RowCountSet(l, 4, 0);
  EXPECT_EQ(lists.lists[l].top, 0);
  EXPECT_EQ(lists.lists[l].selected, 3);

  // A list with the default source shows empty rows that exist.
  const int empty = lists.Create(3, 3, 0, 0, 30, nullptr, 0, 100, 0, 0, 0);
  EXPECT_EQ(fonts_.strings[lists.lists[empty].rowStrings[0]].metric.segmentCount, 0);
  EXPECT_TRUE(fonts_.Live(lists.lists[empty].rowStrings[2]));
  // The fifth list does not exist.
  lists.Create(3, 3, 0, 0, 30, nullptr, 0, 100, 0, 0, 0);
  lists.Create(3, 3, 0, 0, 30, nullptr, 0, 100, 0, 0, 0);
  EXPECT_EQ(lists.Create(3, 3, 0, 0, 30, nullptr, 0, 100, 0, 0, 0), -1);
}

// A list slides as a whole: its rows (one still sliding from a scroll), highlight bar and
// arrows keep their places in it, and a list let go at the end frees its rows.
TEST_F(Widgets, ListsSlideWholeAndMayBeLetGoWhenTheyArrive) {
  const int before = LiveStrings();
  FeListMan lists;
  Rows rows;
  const int kept = lists.Create(20, 5, 1, 1, 30, &rows, 0, 200, 2, 100, 300);
  const int freed = lists.Create(3, 3, 0, 0, 30, &rows, 0, 100, 0, 400, 200);
  ASSERT_GE(kept, 0);
  ASSERT_GE(freed, 0);
  lists.ArrowsShow(kept);
  for (int i = 0; i < 4; ++i) lists.SelectMove(kept, 1);  // 3 -> 4 scrolls: the rows slide up for 6 frames
  const FeList& k = lists.lists[kept];
  const float step = k.lineHeight + k.gap, arrowOffset = k.upArrow[0] - k.mover.x;
  const float highlightOffset = k.highlightX - k.mover.x, highlightY = k.highlightY - k.mover.y;
  int32_t keptDone = 0, freedDone = 0;
  lists.MoveStart(kept, 10, 0, &keptDone, 5, 0, 100, 300, -320, 340);
  lists.MoveStart(freed, 10, 2, &freedDone, 6, 1, 400, 200, 400, -100);
  auto rowsInPlace = [&](const char* when) {
    for (int i = 0; i < k.visible; ++i) {
      const FeString& row = fonts_.strings[k.rowStrings[i]];
      EXPECT_NEAR(row.mover.x, k.mover.x, 0.01) << when << ", row " << i;
    }
    EXPECT_NEAR(k.highlightX - k.mover.x, highlightOffset, 1.0) << when;
    EXPECT_NEAR(k.upArrow[0] - k.mover.x, arrowOffset, 0.01) << when;
  };
  for (int f = 0; f < 5; ++f) {
    fonts_.Update();
    lists.Draw();
  }
  EXPECT_GT(k.mover.x, -320.0f);
  EXPECT_LT(k.mover.x, 100.0f) << "half-way";
  rowsInPlace("half-way");
  for (int f = 0; f < 10; ++f) {
    fonts_.Update();
    lists.Draw();
  }
  EXPECT_EQ(keptDone, 5);
  EXPECT_EQ(freedDone, 6);
  EXPECT_EQ(k.mover.x, -320.0f);
  EXPECT_EQ(k.mover.y, 340.0f);
  rowsInPlace("arrived");
  for (int i = 0; i < k.visible; ++i)
    EXPECT_NEAR(fonts_.strings[k.rowStrings[i]].mover.y, 340.0f - float(i) * step, 0.01) << "the scroll ended in the moved list";
  EXPECT_NEAR(k.highlightY - k.mover.y, highlightY, 1.0);
  EXPECT_TRUE(k.inUse);
  EXPECT_FALSE(lists.lists[freed].inUse) << "let go when it arrived";
  EXPECT_EQ(LiveStrings(), before + k.visible) << "the freed list's rows are gone";
}

TEST_F(Widgets, PoolsFadeAndFreeTheirSlots) {
  FeBarMan bars;
  const int b = bars.Create(3, 20, 0, 0, 100, 10, 255);
  bars.FadeStart(b, 255, 0, 8, 0, nullptr, 0, 1);
  const int expected[7] = {223, 191, 159, 127, 95, 63, 31};
  for (int f = 0; f < 7; ++f) {
    bars.Draw();
    EXPECT_EQ(int(bars.bars[b].drawnAlpha), expected[f]) << f;
  }
  bars.Draw();
  EXPECT_EQ(bars.bars[b].inUse, 0);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(bars.Create(0, 1, 0, 0, 1, 1, 255), i);
  EXPECT_EQ(bars.Create(0, 1, 0, 0, 1, 1, 255), -1);
  bars.Free(-1);

  FeSliderMan sliders;
  const float at[2] = {100, 200};
  const int s = sliders.Create(at, 0, 100, 25, 0, 200, 30);
  EXPECT_FLOAT_EQ(sliders.Fill(s), 50.0f);
  const int v = sliders.sliders[s].valueString;
  ASSERT_TRUE(fonts_.Live(v));
  EXPECT_STREQ(fonts_.StoreText(fonts_.strings[v].metric.segmentText[0]), "25");
  EXPECT_EQ(fonts_.strings[v].mover.x, 200.0f);
  EXPECT_EQ(fonts_.strings[v].mover.y, 197.0f);
  // The number reads on the dark panel round the meter.
  fetest::ExpectReadsOnDarkPanel(palette_, fonts_, v);
  sliders.Free(s);
  EXPECT_FALSE(fonts_.Live(v));

  FeRodMan rods;
  const int r = rods.Create("BOX SCORE", 0, 400, 0, 30);
  int32_t done = 0;
  rods.PanelSet(r, 0, 1, 10, 0, &done, 4, 10, 300, 100, 1, 0);
  fetest::Log().clear();
  for (int f = 1; f <= 10; ++f) {
    rods.Draw();
    if (f == 1) {
      ASSERT_EQ(fetest::Count(EVENT_INTERFACE_SOUND), 1);
      EXPECT_EQ(fetest::Log()[0].word0, 17);
    }
  }
  EXPECT_EQ(rods.rods[r].panels[0].height, 100.0f);
  EXPECT_EQ(done, 4);
  // The label: near-white on the dark slab, light blue while lit.
  const int label = rods.rods[r].label;
  EXPECT_EQ(fonts_.strings[label].colourCode, 19);
  rods.LabelLitSet(r);
  rods.Draw();
  EXPECT_EQ(fonts_.strings[label].colourCode, 8);
  rods.Free(r);
  rods.Free(99);

  FeMugMan mugs(1);
  int slots[6];
  for (int& m : slots) m = mugs.Add(7, at, 10);
  testing::internal::CaptureStdout();
  EXPECT_EQ(mugs.Add(7, at, 10), -1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Unable to find an available mug!"), std::string::npos);
  // No mugs file on this disc: the grey picture shows.
  mugs.Draw();
  EXPECT_EQ(mugs.mugs[slots[0]].state, 4);
  EXPECT_EQ(mugs.mugs[slots[0]].loaded, 0);
  mugs.Free(slots[0]);
  mugs.Draw();
  EXPECT_EQ(mugs.mugs[slots[0]].state, 0);
  mugs.Free(-1);
}

// A rod's LED bars as the screens lay them out: height, left x and width, standing on the
// rod or hanging below it; nine of them; a lit band; closed and grown open again.
TEST_F(Widgets, ARodCarriesNineBarsThatOpenCloseAndLight) {
  FeRodMan rods;
  const int r = rods.Create("", 0, 335, 2, 50);
  int32_t done = 0;
  rods.BarSet(r, 0, 1, 8, 8, nullptr, 0, 40, 145, 350, 0, 0);
  rods.BarSet(r, 1, 1, 8, 8, &done, 3, 210, 160, 320, 1, 1);
  rods.BarValueSet(r, 1, 6, 0, 32);
  rods.BarSet(r, 8, 1, 4, 0, nullptr, 0, 20, 0, 100, 0, 0);
  rods.BarSet(r, 9, 1, 4, 0, nullptr, 0, 20, 0, 100, 0, 0);  // no tenth bar
  rods.BarSet(-1, 0, 1, 4, 0, nullptr, 0, 20, 0, 100, 0, 0);
  for (int f = 0; f < 16; ++f) rods.Draw();
  const FeRodPanel* bars = rods.rods[r].panels;
  struct Want {
    float height, x, width;
    bool hanging, behind;
  };
  const Want want[3] = {{40, 145, 350, false, false}, {210, 160, 320, true, true}, {20, 0, 100, false, false}};
  const int index[3] = {0, 1, 8};
  for (int i = 0; i < 3; ++i) {
    const FeRodPanel& b = bars[index[i]];
    EXPECT_EQ(b.height, want[i].height) << index[i];
    EXPECT_EQ(b.x, want[i].x) << index[i];
    EXPECT_EQ(b.width, want[i].width) << index[i];
    EXPECT_EQ(bool(b.flags & FeRodPanel::kHanging), want[i].hanging) << index[i];
    EXPECT_EQ(bool(b.flags & FeRodPanel::kBehind), want[i].behind) << index[i];
    EXPECT_TRUE(b.flags & FeRodPanel::kVisible) << index[i];
  }
  EXPECT_EQ(done, 3) << "bar 1 grew after its delay";
  EXPECT_TRUE(bars[1].flags & FeRodPanel::kTab);
  EXPECT_EQ(bars[1].tabColour, 6);
  EXPECT_EQ(bars[1].tabKind, 0);
  EXPECT_EQ(bars[1].tabHeight, 32);

  // Closed, a bar is gone; grown again it has its size and its lit band back.
  rods.BarFadeStart(r, 1, 255, 0, 8, 0);
  for (int f = 0; f < 8; ++f) rods.Draw();
  EXPECT_FALSE(bars[1].flags & FeRodPanel::kVisible);
  rods.BarFadeStart(r, 1, 0, 255, 8, 2);
  for (int f = 0; f < 10; ++f) rods.Draw();
  EXPECT_TRUE(bars[1].flags & FeRodPanel::kVisible);
  EXPECT_TRUE(bars[1].flags & FeRodPanel::kTab);
  EXPECT_EQ(bars[1].height, 210);
  EXPECT_EQ(bars[1].x, 160);
  rods.BarFadeStart(r, 5, 0, 255, 8, 0);  // never set: nothing
  EXPECT_FALSE(bars[5].flags & FeRodPanel::kVisible);
  rods.Free(r);
}

// The front end's own widget operations: a reversed slider reads 100 less its value; bars
// take flags, places and sizes; a rod's bar end and drawn length; a list cleared of its
// rows and its highlight; a picture released only after the read in progress; a string's
// linear move; a box resized between two sizes, moved to a place, and animated.
TEST_F(Widgets, TheFrontEndsOwnOperations) {
  FeSliderMan sliders;
  const float at[2] = {100, 200};
  const int s = sliders.CreateReversed(at, 0, 100, 30, 200, 30);
  ASSERT_GE(s, 0);
  EXPECT_EQ(sliders.sliders[s].style, 1);
  const int v = sliders.sliders[s].valueString;
  ASSERT_TRUE(fonts_.Live(v));
  EXPECT_STREQ(fonts_.StoreText(fonts_.strings[v].metric.segmentText[0]), "70");
  sliders.ValueSet(s, 85);
  EXPECT_STREQ(fonts_.StoreText(fonts_.strings[v].metric.segmentText[0]), "15");

  FeBarMan bars;
  const int b = bars.Create(3, 20, 0, 0, 100, 10, 255);
  bars.FlagsSet(b, 0x30);
  bars.PosSet(b, 40, 60);
  bars.SizeSet(b, 200, 24);
  EXPECT_EQ(bars.bars[b].flags, 0x30);
  EXPECT_EQ(bars.bars[b].x, 40.0f);
  EXPECT_EQ(bars.bars[b].y, 60.0f);
  EXPECT_EQ(bars.bars[b].w, 200.0f);
  EXPECT_EQ(bars.bars[b].h, 24.0f);

  FeRodMan rods;
  const int r = rods.Create("OPTIONS", 0, 400, 0, 30);
  float x = -1, y = -1;
  rods.BarEndGet(r, 1, &x, &y);
  EXPECT_EQ(x, -1.0f) << "no bar, nothing written";
  rods.BarGrowStart(r, 1, 1, 10, 0, nullptr, 0, 120);
  rods.BarEndGet(r, 1, &x, &y);
  EXPECT_EQ(x, 284.0f);
  EXPECT_EQ(y, 102.0f);
  rods.RodLevelSet(r, 250);
  EXPECT_EQ(rods.rods[r].length, 250.0f);

  FeListMan lists;
  const int l = lists.Create(12, 5, 1, 0, 20, ScrollStringsDefault(), 0, 200, 2, 50, 300);
  ASSERT_GE(l, 0);
  lists.SelectSet(l, 7);
  lists.HighlightSet(l, 4);
  int rowsLive = 0;
  for (int32_t rs : lists.lists[l].rowStrings) rowsLive += fonts_.Live(rs);
  EXPECT_GT(rowsLive, 0);
  const int before = LiveStrings();
  lists.Clear(l);
  EXPECT_EQ(lists.lists[l].rows, 0);
  EXPECT_EQ(lists.lists[l].selected, 0);
  EXPECT_EQ(lists.lists[l].top, 0);
  EXPECT_EQ(LiveStrings(), before - rowsLive);
  for (int32_t rs : lists.lists[l].rowStrings) EXPECT_EQ(rs, -1);
  lists.ScrollBarClear(l);
  EXPECT_EQ(lists.lists[l].highlightShown, 0);
  lists.HighlightSet(l, 4);
  EXPECT_EQ(lists.lists[l].highlightShown, 1);

  FeMugMan mugs(1);
  const float place[2] = {10, 10};
  const int m = mugs.Add(-1, place, 20);
  ASSERT_GE(m, 0);
  mugs.mugs[m].state = 2;  // a read in progress
  mugs.Release(m);
  mugs.Draw();
  EXPECT_NE(mugs.mugs[m].state, 0) << "kept while its picture is read";
  mugs.mugs[m].state = 3;
  mugs.Draw();
  EXPECT_EQ(mugs.mugs[m].state, 0);

  const float from[2] = {0, 100};
  const int eased = fonts_.StringAdd("EASED", from, 0, 0, 0, 20);
  const int linear = fonts_.StringAdd("LINEAR", from, 0, 0, 0, 20);
  fonts_.StringMoveLinearSet(linear);
  fonts_.StringMoveStart(eased, 10, 0, nullptr, 0, 0, 0, 100, 100, 100);
  fonts_.StringMoveStart(linear, 10, 0, nullptr, 0, 0, 0, 100, 100, 100);
  for (int f = 0; f < 3; ++f) fonts_.Update();
  float ex = 0, ey = 0, lx = 0, ly = 0;
  fonts_.strings[eased].mover.PosGet(&ex, &ey);
  fonts_.strings[linear].mover.PosGet(&lx, &ly);
  EXPECT_NEAR(lx, 30.0f, 0.5f) << "a constant speed";
  EXPECT_GT(ex, lx + 10.0f) << "the default eases out";

  FeBoxMan boxes;
  const int box = boxes.Create(100, 80, 0, 1, 0, 50);
  int32_t done = 0;
  boxes.BoxSet(box, 1, 10, 0, &done, 3, 0, 200, 100, 20, 10, 220, 110);
  EXPECT_EQ(boxes.boxes[box].bodyKind, 1);
  for (int f = 0; f < 5; ++f) boxes.Render();
  EXPECT_NEAR(boxes.boxes[box].w, 120.0f, 0.01f) << "half way open";
  EXPECT_NEAR(boxes.boxes[box].h, 60.0f, 0.01f);
  for (int f = 0; f < 5; ++f) boxes.Render();
  EXPECT_EQ(boxes.boxes[box].w, 220.0f);
  EXPECT_EQ(done, 3);
  boxes.BoxSet(box, 1, 4, 0, nullptr, 0, 1, 200, 100, 220, 110, 0, 0);
  for (int f = 0; f < 6; ++f) boxes.Render();
  EXPECT_EQ(boxes.boxes[box].state, 0) << "closed and released";
  const int moving = boxes.Create(100, 80, 0, 1, 0, 50);
  boxes.CornerSet(moving, 10, 20);
  boxes.MoveToStart(moving, 8, 0, nullptr, 0, 0, 300, 40);
  for (int f = 0; f < 9; ++f) boxes.Render();
  float bx = 0, by = 0;
  boxes.boxes[moving].mover.PosGet(&bx, &by);
  EXPECT_EQ(bx, 300.0f);
  EXPECT_EQ(by, 40.0f);
  EXPECT_NE(boxes.boxes[moving].state, 0);
  boxes.BoxAnimStart(moving, 1, 12, 7);
  EXPECT_TRUE(boxes.boxes[moving].flags & FeBox::kAnimating);
  EXPECT_TRUE(boxes.boxes[moving].flags & FeBox::kAnimUp);
  EXPECT_EQ(boxes.boxes[moving].animCount, 12);
  EXPECT_EQ(boxes.boxes[moving].animValue, 7);
}

}  // namespace
