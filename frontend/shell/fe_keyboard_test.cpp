// The keyboard's typing rules and cursor moves, by the presses of a frame.
#include "frontend/shell/fe_keyboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_palette.h"
#include "osd/fe_test_plates.h"
#include "tools/legibility.h"
#include "vevuz/plugin/spline/rpspline.h"
#include "vevuz/src/rwtest_engine.h"

namespace {

constexpr uint32_t kUp = 0x1000, kRight = 0x2000, kDown = 0x4000, kLeft = 0x8000, kSquare = 0x80, kCross = 0x40;

// The slides run on the engine's spline support.
struct Keys : public rwtest::RunningEngineTest {
  void RegisterPlugins() override { ASSERT_TRUE(RpSplineInstall()); }
  void SetUp() override {
    RunningEngineTest::SetUp();
    k.Open(340, 50, 8, 640, 0);
  }
  void TearDown() override {
    k.Close();
    RunningEngineTest::TearDown();
  }
  void Press(uint32_t presses, int times = 1) {
    for (int i = 0; i < times; ++i) k.Input(presses);
  }
  FeKeyboard k;
};

TEST_F(Keys, TypingRules) {
  Press(kCross, 9);  // A, then small a's
  EXPECT_STREQ(k.text, "Aaaaaaaa") << "the ninth key adds nothing";
  k.Reset();
  k.Open(340, 50, 8, 640, 0);
  k.cursor = FeKeyboard::kSpace;
  Press(kCross);
  EXPECT_STREQ(k.text, "");
  EXPECT_EQ(k.upperCase, 1) << "a space first adds nothing";
  k.cursor = 1;
  Press(kCross);
  EXPECT_STREQ(k.text, "B");
  EXPECT_EQ(k.upperCase, 0) << "one letter: small letters";
  k.cursor = FeKeyboard::kBackspace;
  Press(kCross);
  EXPECT_STREQ(k.text, "");
  EXPECT_EQ(k.upperCase, 1) << "erased: capitals again";
  Press(kSquare);
  EXPECT_EQ(k.upperCase, 0);
  k.cursor = 36;
  Press(kCross);
  k.cursor = 26 + 7;
  Press(kCross);
  EXPECT_STREQ(k.text, ".7");
}

TEST_F(Keys, CursorMoves) {
  const struct {
    int locked;
    int from;
    uint32_t presses;
    int to;
  } cases[] = {
      {0, 0, kUp, 26},          {0, 26, kDown, 0},       {0, 13, kLeft, 25},      {0, 25, kRight, 13},
      {0, 0, kUp | kRight, 27}, {1, 25, kRight, 13},     {1, 13, kDown, 0},       {1, 23, kDown, 10},
      {1, 24, kDown, 37},       {1, 25, kDown, 38},      {1, 37, kLeft, 38},      {1, 0, kUp, 13},
  };
  for (const auto& c : cases) {
    k.Reset();
    k.Open(340, 50, 8, 640, c.locked);
    k.cursor = c.from;
    k.Input(c.presses);
    EXPECT_EQ(k.cursor, c.to) << "from " << c.from << " presses " << std::hex << c.presses << " locked " << c.locked;
  }
}

// The slide in runs through all four points of its path, the middle two a third and two
// thirds of the way, and ends at the origin; the slide out closes the keyboard when asked.
TEST_F(Keys, SlideRunsThroughItsPathAndClosesWhenAsked) {
  k.Slide(0, 30, 0, 0);
  // The path's points, moved so that it ends at the origin (340, 50).
  const float through[3][2] = {{-164, -156}, {50, 20}, {220, 132}};
  for (int i = 0; i <= 30; ++i) {
    k.Update();
    if (i % 10 == 0 && i < 30) {
      EXPECT_NEAR(k.x, through[i / 10][0], 0.5f) << "frame " << i;
      EXPECT_NEAR(k.y, through[i / 10][1], 0.5f) << "frame " << i;
    }
    EXPECT_EQ(k.Sliding(), i < 30) << i;
  }
  EXPECT_FALSE(k.Sliding());
  EXPECT_FLOAT_EQ(k.x, 340);
  EXPECT_FLOAT_EQ(k.y, 50);
  k.Open(0, 0, 3, 10, 1);  // open already: nothing changes
  EXPECT_EQ(k.maxLength, 8);
  k.Slide(1, 30, 0, 1);
  for (int i = 0; i < 31; ++i) k.Update();
  EXPECT_EQ(k.closePending, 1);
  k.Update();
  EXPECT_EQ(k.active, 0);
  EXPECT_EQ(k.frameObject, -1);
}

// Open, the keyboard is a window over the page: a page row (farther) that reaches in under
// its frame, where the slide has it now, is under it; its own keys (nearer) and a row above
// it are not. It keeps its cover beside an open message box's, and closed it covers nothing.
TEST(KeyboardCover, ThePageRowsUnderTheFrameAreUnderIt) {
  FeFontEngine fonts;
  g_feFontEngine = &fonts;
  FeKeyboard k;
  k.Open(340, 50, 8, 640, 0);
  k.Slide(0, 30, 0, 0);
  k.Update();
  const float midSlide[4] = {k.x - 10, k.y + 20, k.x + 10, k.y + 30};
  EXPECT_TRUE(fonts.UnderModalCover(midSlide, 100)) << "the cover follows the slide";
  for (int i = 0; i < 29; ++i) k.Update();
  // The card browser's rows 8 to 10 and 7 (106 to 558 across, y upwards).
  const float row8[4] = {106, 139, 558, 150}, row10[4] = {106, 97, 558, 108}, row7[4] = {106, 160, 558, 171};
  const float key[4] = {174, 95, 263, 104};
  const float messageBody[4] = {200, 150, 440, 300};
  const fetest::CoverCase cases[] = {
      {"row 8, its top edge under the frame's", row8, 100, true},
      {"row 10, across the frame's left edge", row10, 100, true},
      {"row 7, above the frame", row7, 100, false},
      {"the keyboard's own keys", key, 25, false},
      {"a page string at the frame's own depth", row10, FeKeyboard::kFrameDepth, true},
  };
  for (const auto& c : cases) EXPECT_EQ(fonts.UnderModalCover(c.at, c.depth), c.under) << c.what;
  fonts.ModalCoverSet(FeFontEngine::kModalMessageBox, messageBody, nullptr, 20);
  EXPECT_TRUE(fonts.UnderModalCover(row7, 100)) << "under the message box";
  EXPECT_TRUE(fonts.UnderModalCover(row10, 100)) << "still under the keyboard";
  fonts.ModalCoverClear(FeFontEngine::kModalMessageBox);
  EXPECT_TRUE(fonts.UnderModalCover(row10, 100)) << "the message box closing leaves the keyboard's cover";
  EXPECT_FALSE(fonts.UnderModalCover(row7, 100));
  fonts.ModalCoverSet(FeFontEngine::kModalMessageBox, messageBody, nullptr, 20);
  k.Slide(1, 30, 0, 1);
  for (int i = 0; i < 31; ++i) k.Update();
  ASSERT_EQ(k.active, 0);
  EXPECT_FALSE(fonts.UnderModalCover(row10, 100)) << "closed";
  EXPECT_TRUE(fonts.UnderModalCover(row7, 100)) << "the keyboard closing leaves the message box's cover";
  g_feFontEngine = nullptr;
}

// The keys and the typed name read on the frame's dark blue (the sample frame's 14 26 60):
// near-white, where the grey of colour 0 read about 3.5 to 1; a locked digits row stays dark.
TEST(KeyLabels, TheKeysAndTheNameReadOnTheFrame) {
  fetest::UniformGlyphTableLoad();
  FePalette palette;
  FeFontEngine fonts;
  fonts.TextureSet(reinterpret_cast<Raster*>(&fonts));
  g_fePalette = &palette;
  g_feFontEngine = &fonts;
  const uint8_t frame[3] = {14, 26, 60};
  for (const int locked : {0, 1}) {
    FeKeyboard k;
    k.Open(340, 50, 8, 640, locked);
    for (int i = 0; i < 12; ++i) {
      ASSERT_TRUE(fonts.Live(k.labels[i])) << i;
      uint8_t colour[4];
      palette.ColorGet(fonts.strings[k.labels[i]].colourCode, colour);
      const double ratio = legibility::Contrast(legibility::Luminance(colour), legibility::Luminance(frame));
      if (locked && i >= 8) EXPECT_LT(ratio, 4.5) << "a locked digit stays dark, key string " << i;
      else EXPECT_GE(ratio, 4.5) << "key string " << i << " locked " << locked;
    }
    uint8_t name[4];
    palette.ColorGet(fonts.strings[k.textString].colourCode, name);
    EXPECT_GE(legibility::Contrast(legibility::Luminance(name), legibility::Luminance(frame)), 4.5);
    k.Close();
  }
  g_fePalette = nullptr;
  g_feFontEngine = nullptr;
  FeFontTable::Clear();
}

}  // namespace
