// The built-in character set drawn through the console device: exact glyph pixels,
// clipping at the screen's edges, blank boxes and the description.
#include <gtest/gtest.h>

#include <cstring>

#include "vevuz/src/plcore/baerror.h"
#include "vevuz/tool/2d/rt2dtest.h"
#include "vevuz/tool/charset/rtcharse.h"

namespace {

// Prints strings with RtCharsetTextPrint into a frame cleared to blue, then reads the pixels back
// and compares them with the bits from RtCharsetGlyphRows. The fixture makes a white on red
// character set, which keeps three cases apart: white is glyph, red is the box around it, blue is
// where nothing was drawn. The clear colour carries alpha and a fetched pixel does not, so kBlue
// reads back as 0x800000.
constexpr uint32_t kBlue = 0xFF800000, kWhite = 0xFFFFFF, kRed = 0x0000FF;

class Charset : public rt2dtest::Toolkit {
 protected:
  void SetUp() override {
    Toolkit::SetUp();
    const RtCharsetRGBA fg{255, 255, 255, 255}, bg{255, 0, 0, 255};
    charset_ = RtCharsetMake(&fg, &bg);
    ASSERT_NE(charset_, nullptr);
  }
  void TearDown() override {
    // The set is a raster of the engine, so it must go before Toolkit::TearDown shuts the engine
    // down.
    RtCharsetDestroy(charset_);
    Toolkit::TearDown();
  }
  // The 8 x 14 block at (x, y) matches glyph `code` from column `from` on.
  void ExpectGlyph(int x, int y, int code, int from = 0, int columns = 8) {
    const uint8_t* rows = RtCharsetGlyphRows(code);
    for (int r = 0; r < 14; ++r)
      for (int k = 0; k < columns; ++k) {
        // Bit k of a row byte is column k; `from` skips the columns that were cut off at the left.
        const bool on = (rows[r] >> (from + k)) & 1;
        ASSERT_EQ(Pixel(x + k, y + r), on ? kWhite : kRed) << "code " << code << " row " << r << " column " << from + k;
      }
  }
  RtCharsetObj* charset_ = nullptr;
};

TEST_F(Charset, TheDescriptionAndBadArguments) {
  RtCharsetInfoObj info{};
  ASSERT_EQ(RtCharsetInfoGet(charset_, &info), charset_);
  // A side of 128 with cells 9 wide gives 128 / 9 = 14 cells per row, and (14 + 90) / 14 = 7 rows.
  const int32_t expected[7] = {8, 14, 9, 15, 91, 14, 7};
  EXPECT_EQ(0, std::memcmp(&info, expected, sizeof expected));
  EXPECT_EQ(charset_->width, 128);
  const RtCharsetRGBA c{1, 2, 3, 4};
  RwErrorGet(nullptr);
  EXPECT_EQ(RtCharsetMake(&c, nullptr), nullptr);
  ErrorRecord e{};
  ASSERT_TRUE(RwErrorGet(&e));
  EXPECT_EQ(uint32_t(e.code), 0x80000016u);
  EXPECT_EQ(RtCharsetInfoGet(nullptr, &info), nullptr);
  ASSERT_TRUE(RwErrorGet(&e));
  EXPECT_EQ(uint32_t(e.code), 0x80000016u);
}

TEST_F(Charset, TextPrintsOneFontPixelToOneScreenPixel) {
  Draw([&] { EXPECT_EQ(RtCharsetTextPrint(charset_, "KORVO 2", 100, 50), charset_); }, kBlue);
  const char* text = "KORVO 2";
  for (int i = 0; i < 7; ++i) ExpectGlyph(100 + 8 * i, 50, text[i]);
  // Seven characters cover columns 100 to 155 and rows 50 to 63, so the neighbours to the left,
  // right and below stay blue.
  EXPECT_EQ(Pixel(99, 50), 0x800000u);
  EXPECT_EQ(Pixel(156, 50), 0x800000u);
  EXPECT_EQ(Pixel(100, 64), 0x800000u);
}

TEST_F(Charset, TextIsClippedAtTheScreenEdges) {
  Draw([&] {
    EXPECT_EQ(RtCharsetTextPrint(charset_, "MW", -4, 100), charset_);
    EXPECT_EQ(RtCharsetTextPrint(charset_, "Az", 200, -6), charset_);
    // Here y + 14 is 0, so no quad is kept and the print returns null; x = 700 below does the same
    // past column 639.
    EXPECT_EQ(RtCharsetTextPrint(charset_, "hidden", 10, -14), nullptr) << "wholly above the screen";
    EXPECT_EQ(RtCharsetTextPrint(charset_, "far", 700, 10), nullptr);
  }, kBlue);
  // The first glyph's right half starts at screen column 0 with texel column 4.
  ExpectGlyph(0, 100, 'M', 4, 4);
  ExpectGlyph(4, 100, 'W');
  EXPECT_EQ(Pixel(12, 100), 0x800000u);
  // Rows above the screen are cut off: screen row 0 shows glyph row 6.
  for (int r = 0; r < 8; ++r)
    for (int k = 0; k < 8; ++k) {
      const bool on = (RtCharsetGlyphRows('A')[6 + r] >> k) & 1;
      ASSERT_EQ(Pixel(200 + k, r), on ? kWhite : kRed) << r << " " << k;
    }
}

TEST_F(Charset, SpacesAndCodesOutsideTheFontAreBoxesInTheBackgroundColour) {
  // 31 and 123 lie just outside the font's 32 to 122, and 0xE9 is a code above 127.
  const char text[] = {' ', '\x7F', '{', '\x1F', char(0xE9), 0};
  Draw([&] { EXPECT_EQ(RtCharsetTextPrint(charset_, text, 300, 300), charset_); }, kBlue);
  for (int i = 0; i < 5; ++i)
    for (int r = 0; r < 14; ++r)
      for (int k = 0; k < 8; ++k) ASSERT_EQ(Pixel(300 + 8 * i + k, 300 + r), kRed) << i;
  EXPECT_EQ(Pixel(340, 300), 0x800000u);
}

}  // namespace
