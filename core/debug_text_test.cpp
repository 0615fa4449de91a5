// Debug text with the engine's character set, in a frame beside the 2D toolkit's panels:
// a rounded panel of four corner colours, a 2.5-wide outline round it and the line
// "KORVO 2", each region measured, the frame kept as PNG.
#include "core/debug_text.h"

#include <gtest/gtest.h>

#include <cmath>

#include "vevuz/tool/2d/rt2dtest.h"
#include "vevuz/tool/charset/rtcharse.h"

namespace {

using rt2dtest::Channel;

class DebugTextFrame : public rt2dtest::Toolkit {};

TEST_F(DebugTextFrame, APanelItsOutlineAndALineOfTextEachShowWhatWasDrawn) {
  static DebugText text;
  text.foreground = 0xFFFFFFFF;  // white on opaque black
  text.background = 0xFF000000;
  ASSERT_EQ(DebugText::Init(&text), 1);
  EXPECT_EQ(text.glyphWidth, 8);
  EXPECT_EQ(text.glyphHeight, 14);
  Rt2dBrushObj* panel = Rt2dBrushMake();
  const Rt2dRGBA c0{220, 40, 40, 255}, c1{40, 220, 40, 255}, c2{40, 40, 220, 255}, c3{220, 220, 40, 255};
  Rt2dBrushColoursSet(panel, &c0, &c1, &c2, &c3);
  Rt2dBrushObj* outline = Rt2dBrushMake();
  const Rt2dRGBA grey{160, 160, 160, 255};
  Rt2dBrushColoursSet(outline, &grey, &grey, &grey, &grey);
  Rt2dBrushWidthSet(outline, 2.5f);
  Rt2dPathObj* shape = Rt2dPathMake();
  Rt2dPathRoundRectAdd(shape, 200, 100, 240, 160, 30);
  DebugText::Add(&text, "KORVO 2");
  Draw([&] {
    ScreenMapping();
    Rt2dPathFillDraw(shape, panel);
    Rt2dPathStrokeDraw(shape, outline);
    DebugText::Flush(&text, camera_);
  }, 0xFF402010);
  EXPECT_EQ(text.printed, 1);
  ASSERT_TRUE(Png(std::string(KORVO_BUILD_DIR) + "/debug_text_frame.png"));

  auto mean = [&](int x0, int y0, int x1, int y1, int k) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) sum += Channel(Pixel(x, y), k);
    return sum / ((x1 - x0) * (y1 - y0));
  };
  // The panel (2D y up: screen row = 448 - y): near each corner its own colour, B at
  // the bottom left, B + dB bottom right, A + dA top right, A top left; the strip's
  // triangles blend them in between.
  struct Corner {
    int x, y;
    int rgb[3];
  };
  for (const Corner& c : {Corner{210, 328, {220, 40, 40}}, Corner{420, 328, {40, 220, 40}},
                          Corner{420, 198, {40, 40, 220}}, Corner{210, 198, {220, 220, 40}}}) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(mean(c.x, c.y, c.x + 10, c.y + 10, k), c.rgb[k], 30) << c.x << "," << c.y;
  }
  for (int k = 0; k < 3; ++k) {
    EXPECT_GT(mean(220, 208, 420, 328, k), 40) << "the middle blends the corners";
    EXPECT_LT(mean(220, 208, 420, 328, k), 220);
  }
  // The outline: grey, 5 pixels across each straight side, on the panel's edges.
  for (int x : {260, 320, 380}) {
    int top = 0, bottom = 0;
    for (int y = 180; y < 200; ++y) top += Pixel(x, y) == 0xA0A0A0u;
    for (int y = 340; y < 360; ++y) bottom += Pixel(x, y) == 0xA0A0A0u;
    EXPECT_EQ(top, 5) << x;
    EXPECT_EQ(bottom, 5) << x;
  }
  int left = 0;
  for (int x = 190; x < 210; ++x) left += Pixel(x, 268) == 0xA0A0A0u;
  EXPECT_EQ(left, 5);
  EXPECT_EQ(Pixel(150, 268), 0x402010u) << "the clear colour outside";
  // The text line at (3 glyph widths, 1 glyph height): white pixels where the glyphs
  // have them, black elsewhere in its boxes.
  const char* line = "KORVO 2";
  int white = 0, lit = 0, black = 0;
  for (int i = 0; i < 7; ++i)
    for (int r = 0; r < 14; ++r)
      for (int k = 0; k < 8; ++k) {
        lit += (RtCharsetGlyphRows(line[i])[r] >> k) & 1;
        const uint32_t p = Pixel(24 + 8 * i + k, 14 + r);
        white += p == 0xFFFFFFu;
        black += p == 0u;
      }
  EXPECT_EQ(white, lit);
  EXPECT_EQ(white + black, 7 * 8 * 14);
  Rt2dPathFree(shape);
  Rt2dBrushFree(panel);
  Rt2dBrushFree(outline);
  RtCharsetDestroy(static_cast<RtCharsetObj*>(text.charset));
}

TEST_F(DebugTextFrame, WithoutACameraTheTextIsCountedAndDropped) {
  static DebugText text;
  ASSERT_EQ(DebugText::Init(&text), 1);
  DebugText::Flush(&text, nullptr);
  EXPECT_EQ(text.printed, 0) << "the game adds no lines";
  DebugText::Add(&text, "one");
  DebugText::Add(&text, "two");
  DebugText::Flush(&text, nullptr);
  EXPECT_EQ(text.printed, 2);
  EXPECT_EQ(text.lineCount, 0);
  RtCharsetDestroy(static_cast<RtCharsetObj*>(text.charset));
}

}  // namespace
