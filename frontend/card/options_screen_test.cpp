// The options rows: how each kind of value steps, the settings that follow another, and
// the volume rows' limits, sounds and events.
#include "frontend/card/options_screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/event_man.h"
#include "core/league_data.h"

namespace {

std::vector<std::pair<int, int>> g_events;  // (event, word 0)

int Record(int event, const void* payload, uint64_t) {
  g_events.push_back({event, payload != nullptr ? *static_cast<const int32_t*>(payload) : 0});
  return 0;
}

class Options : public ::testing::Test {
 protected:
  void SetUp() override {
    LowMem_ColdStart();
    s = LowMem_Settings();
    EventMan::Init();
    g_events.clear();
    EventMan::Subscribe(2, Record, 0, 0);
    EventMan::Subscribe(5, Record, 0, 0);
  }
  uint8_t* s = nullptr;
};

TEST_F(Options, RowsStepTheirSettings) {
  const struct {
    const char* what;
    int row, setting, from, direction, to;
  } cases[] = {
      {"fast play on", 0, 68, 0, 1, 1},   {"fast play off", 0, 68, 1, -1, 0}, {"innings 1 down", 7, 5, 1, -1, 9},
      {"innings 9 up", 7, 5, 9, 1, 1},    {"innings 3 up", 7, 5, 3, 1, 4},    {"batting view 4 up", 21, 9, 4, 1, 0},
      {"fielding view 0 down", 22, 10, 0, -1, 2}, {"uniforms 3 up", 5, 39, 3, 1, 0}, {"time of day down", 13, 77, 0, -1, 2},
      {"an off/on row flips either way", 14, 28, 1, 1, 0},
  };
  for (const auto& c : cases) {
    SetGameSetting(s, c.setting, c.from);
    OptionsScreen::RowChange(c.row, c.direction);
    EXPECT_EQ(GetGameSetting(s, c.setting), c.to) << c.what;
  }
  SetGameSetting(s, 68, 0);
  SetGameSetting(s, 69, 1);
  OptionsScreen::RowChange(0, 1);
  EXPECT_EQ(GetGameSetting(s, 69), 0) << "fast play on turns auto replay off";
  OptionsScreen::RowChange(0, 1);
  EXPECT_EQ(GetGameSetting(s, 69), 1);
  SetGameSetting(s, 42, 0);
  SetGameSetting(s, 43, 0);
  OptionsScreen::RowChange(19, 1);
  EXPECT_EQ(GetGameSetting(s, 42), 1);
  EXPECT_EQ(GetGameSetting(s, 43), 1) << "vibration is both controllers'";
  EXPECT_STREQ(OptionsScreen::ValueText(27), "BAD");
  SetGameSetting(s, 5, 3);
  char text[128];
  OptionScreenScroll().FormatLine(7, 0, text, 1);
  EXPECT_STREQ(text, "^c4^INNINGS^m530^^j2^3");
}

TEST_F(Options, VolumeRows) {
  SetGameSetting(s, 30, 100);
  OptionsScreen::RowChange(23, 1);
  EventMan::FlushDeferred();
  EXPECT_EQ(GetGameSetting(s, 30), 100);
  EXPECT_EQ(g_events, (std::vector<std::pair<int, int>>{{2, 10}})) << "at the limit: sound 10, no event";
  g_events.clear();
  SetGameSetting(s, 31, 50);
  OptionsScreen::RowChange(24, -1);
  EventMan::FlushDeferred();
  EXPECT_EQ(GetGameSetting(s, 31), 49);
  EXPECT_EQ(g_events, (std::vector<std::pair<int, int>>{{2, 3}, {5, 31}}));
  g_events.clear();
  SetGameSetting(s, 36, 0);
  OptionsScreen::RowChange(26, 1);
  EventMan::FlushDeferred();
  EXPECT_EQ(g_events, (std::vector<std::pair<int, int>>{{5, 36}})) << "other volumes play no step sound";
}

}  // namespace

#include <cstring>

#include "osd/fe_box.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_test_plates.h"
#include "frontend/shell/fe_pads_testkit.h"

namespace {

// The dark panel lies behind every visible row, from the labels' left to the values' right
// end and from the first row's top to the last row's foot (it once covered half of them);
// the heading and the rows, chosen or not, read on it.
TEST_F(Options, PanelCoversEveryVisibleRowAndItsTextsReadOnIt) {
  fetest::PagePoolsInstalled pools;
  FeBoxMan& boxes = pools.boxes;
  FeListMan& lists = pools.lists;
  FePalette& palette = pools.palette;
  FeFontEngine& fonts = pools.fonts;
  OptionsScreen screen;
  screen.Update();
  const FeBox* box = boxes.Get(screen.box);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->shade, 255) << "opaque: the scoreboard's lights do not show behind the rows' ends";
  ASSERT_GE(screen.list, 0);
  const FeList& l = lists.lists[screen.list];
  const float left = l.mover.x, right = l.mover.x + l.rowWidth;
  const float top = l.mover.y + l.lineHeight, foot = l.mover.y - float(l.visible - 1) * (l.lineHeight + l.gap);
  EXPECT_LE(box->x, left);
  EXPECT_GE(box->x + box->w, right);
  EXPECT_LE(box->y, foot);
  EXPECT_GE(box->y + box->h, top);
  // No empty panel above the first row: it once reached up round the heading, two rows'
  // height over the rows, which read as rows gone missing once the list had scrolled.
  EXPECT_LT(box->y + box->h, top + l.lineHeight + l.gap) << "no room for a row above the first";
  // The heading stands on a plate of its own above the panel.
  ASSERT_TRUE(fonts.Live(screen.heading));
  const FeString& heading = fonts.strings[screen.heading];
  const float headingWidth = fonts.StringWidthGet(screen.heading);
  const FeBox* tab = boxes.Get(screen.headingTab);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->shade, 255);
  EXPECT_GT(tab->depth, heading.depth);
  EXPECT_LT(tab->x, heading.mover.x - headingWidth / 2);
  EXPECT_GT(tab->x + tab->w, heading.mover.x + headingWidth / 2);
  EXPECT_LT(tab->y, heading.mover.y);
  EXPECT_GT(tab->y, box->y + box->h) << "above the panel";
  EXPECT_GE(tab->y + tab->h, heading.mover.y + FeFontEngine::FontHeightGet(heading.font));
  EXPECT_GE(fetest::RatioOnBox(palette, heading.colourCode, tab->shade), 4.5) << "heading";
  for (int selected : {0, 1}) {
    char text[128];
    screen.rows.FormatLine(1, 0, text, selected);
    int code = -1;
    ASSERT_EQ(std::sscanf(text, "^c%d^", &code), 1) << text;
    EXPECT_GE(fetest::RatioOnBox(palette, code, box->shade), 4.5) << text;
  }
}

}  // namespace

namespace {

// A person runs down the whole list and back with quick presses (a held button's repeat
// among them), each often before the last scroll's slide has ended. When the list comes to
// rest every visible row lies on its own line, one line apart, the chosen one among them: a
// scroll begun mid-slide once moved each row a line from where it stood, leaving the
// rows short of their lines and two of them on one.
TEST_F(Options, QuickPressesScrollTheListRowByRowOntoItsLines) {
  fetest::PagePoolsInstalled pools;
  FeListMan& lists = pools.lists;
  FeFontEngine& fonts = pools.fonts;
  OptionsScreen screen;
  auto frame = [&](uint32_t pressed) {
    FePressesSet(pressed, 0);
    screen.Update();
    lists.Draw();
    fonts.Update();
  };
  for (int f = 0; f < 60 && screen.state != 2; ++f) frame(0);
  ASSERT_EQ(screen.state, 2);
  ASSERT_GE(screen.list, 0);
  const FeList& l = lists.lists[screen.list];
  const float step = l.lineHeight + l.gap;
  auto expectAtRest = [&](const char* what) {
    for (int f = 0; f < 12; ++f) frame(0);
    EXPECT_EQ(l.selected, screen.selected) << what;
    EXPECT_GE(l.selected, l.top) << what;
    EXPECT_LT(l.selected, l.top + l.visible) << what;
    for (int i = 0; i < l.visible; ++i) {
      const int s = l.rowStrings[i];
      ASSERT_TRUE(fonts.Live(s)) << what << " line " << i;
      EXPECT_FLOAT_EQ(fonts.strings[s].mover.y, l.mover.y - float(i) * step) << what << " line " << i;
    }
  };
  for (int every : {2, 3, 4, 7}) {
    for (int press = 0; press < OptionsScreen::kRows; ++press)
      for (int f = 0; f < every; ++f) frame(f == 0 ? kFeDown : 0);
    expectAtRest("down to the foot");
    EXPECT_EQ(screen.selected, OptionsScreen::kRows - 1) << every;
    EXPECT_EQ(l.top, OptionsScreen::kRows - OptionsScreen::kVisible) << every;
    for (int press = 0; press < 5; ++press)
      for (int f = 0; f < every; ++f) frame(f == 0 ? kFeUp : 0);
    expectAtRest("five up");
    for (int press = 0; press < OptionsScreen::kRows; ++press)
      for (int f = 0; f < every; ++f) frame(f == 0 ? kFeUp : 0);
    expectAtRest("up to the head");
    EXPECT_EQ(screen.selected, 0) << every;
    EXPECT_EQ(l.top, 0) << every;
  }
}

}  // namespace

namespace {

// A change shows on every row it touches, at once: FAST PLAY turned on also turns AUTO
// REPLAY (a row further down, in view) to "Off", and back on with it; the rows keep their
// lit and plain colours.
TEST_F(Options, AChangeRewritesEveryRowItTouches) {
  fetest::PagePoolsInstalled pools;
  FeListMan& lists = pools.lists;
  FeFontEngine& fonts = pools.fonts;
  OptionsScreen screen;
  auto frame = [&](uint32_t pressed) {
    FePressesSet(pressed, 0);
    screen.Update();
    lists.Draw();
    fonts.Update();
  };
  auto shown = [&](int row) {
    const FeList& l = lists.lists[screen.list];
    const int s = l.rowStrings[row - l.top];
    std::string out;
    if (!fonts.Live(s)) return out;
    const FeStringMetric& m = fonts.strings[s].metric;
    for (int i = 0; i < m.segmentCount && i < 8; ++i) out.append(fonts.StoreText(m.segmentText[i]));
    return out;
  };
  SetGameSetting(s, 68, 0);
  SetGameSetting(s, 69, 1);
  for (int f = 0; f < 60 && screen.state != 2; ++f) frame(0);
  ASSERT_EQ(screen.state, 2);
  constexpr int kAutoReplay = 9;
  ASSERT_LT(kAutoReplay, OptionsScreen::kVisible);
  EXPECT_NE(shown(kAutoReplay).find("AUTO REPLAY"), std::string::npos) << shown(kAutoReplay);
  const struct {
    uint32_t press;
    const char *fastPlay, *autoReplay;
  } steps[] = {{0x2000, "On", "Off"}, {0x8000, "Off", "On"}};
  for (const auto& step : steps) {
    frame(step.press);
    frame(0);
    const std::string fast = shown(0), replay = shown(kAutoReplay);
    EXPECT_EQ(fast.substr(fast.size() - std::strlen(step.fastPlay)), step.fastPlay) << fast;
    EXPECT_EQ(replay.substr(replay.size() - std::strlen(step.autoReplay)), step.autoReplay) << replay;
    EXPECT_EQ(fast.rfind("^c4^", 0), 0u) << "the chosen row stays lit: " << fast;
    EXPECT_NE(replay.rfind("^c4^", 0), 0u) << replay;
  }
}

}  // namespace
