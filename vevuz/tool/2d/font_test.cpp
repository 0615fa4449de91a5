// Fonts read from metrics files of our own: a METRICS1 page written as TGA, a METRICS2
// page with marker pixels, a METRICS3 outline font of two glyphs; text drawn with them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/file.h"
#include "platform/vu/vu1.h"
#include "tools/texdict_writer.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/plcore/bafsys.h"
#include "vevuz/tool/2d/rt2d.h"
#include "vevuz/tool/2d/rt2dtest.h"

namespace {

class Fonts : public rt2dtest::Toolkit {
 protected:
  void SetUp() override {
    Toolkit::SetUp();
    folder_ = dir_ + "_fonts/";
    std::filesystem::create_directories(folder_);
    FileFunctions host = *RwFileFunctionsGet();
    File::InstallEngineHooks(nullptr, 0, 0);
    *RwFileFunctionsGet() = host;
    RwImageFormatRegister("tga", texdict::HostTga, nullptr);
    ASSERT_TRUE(Rt2dFontPathSet(folder_.c_str()));
  }
  void TearDown() override {
    File::RemoveEngineHooks(nullptr, 0, 0);
    std::filesystem::remove_all(folder_);
    Toolkit::TearDown();
  }
  void Write(const std::string& name, const std::string& text) { std::ofstream(folder_ + name) << text; }
  void Picture(const std::string& name, int w, int h, const std::vector<uint32_t>& rgba) {
    const std::vector<uint8_t> tga = texdict::TgaImage(w, h, rgba);
    std::ofstream(folder_ + name, std::ios::binary).write(reinterpret_cast<const char*>(tga.data()), std::streamsize(tga.size()));
  }
  std::string folder_;
};

TEST_F(Fonts, Metrics1TakesItsHeightFromTheLastBoxAndSkipsBoxesWithoutHeight) {
  // A 32 x 16 page: 'A' white in columns 0-7, 'B' grey in columns 8-15.
  std::vector<uint32_t> page(32 * 16, 0xFF000000);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) page[size_t(y * 32 + x)] = x < 8 ? 0xFFFFFFFF : 0xFF808080;
  Picture("page1.tga", 32, 16, page);
  Write("one.met",
        "METRICS1\npage1.tga\n12\n65 0 0 8 16\nnot a glyph\n67 16 10 24 10\n300 0 0 4 4\n66 8 0 16 8\n");
  Rt2dFontObj* f = Rt2dFontFind("one");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->kind, Rt2dFontBitmap);
  EXPECT_EQ(f->height, 8.0f) << "the last box read";
  EXPECT_EQ(f->baseline, 12.0f / 8.0f);
  EXPECT_EQ(f->glyphs['A'].width, 0.5f);
  EXPECT_EQ(f->glyphs['B'].width, 1.0f);
  EXPECT_EQ(f->glyphs['C'].page, nullptr) << "a box with bottom <= top is no glyph";
  ASSERT_NE(f->glyphs['A'].page, nullptr);
  EXPECT_EQ(f->glyphs['B'].u0, 8.0f / float(f->glyphs['B'].page->width));
  EXPECT_EQ(f->pageLetters['A'], 'a');
  EXPECT_NEAR(Rt2dFontTextWidth(f, "AB", 2), 3.0f, 1e-6);
  // Found again without its files: the font loaded the first time is the one kept.
  std::filesystem::remove(folder_ + "one.met");
  std::filesystem::remove(folder_ + "page1.tga");
  EXPECT_EQ(Rt2dFontFind("one"), f) << "found twice, loaded once";
  Picture("page1.tga", 32, 16, page);
  EXPECT_EQ(Rt2dFontFind("missing"), nullptr);
  // A picture line of three names is no page: the font stays empty.
  Write("three.met", "METRICS1\npage1.tga mpage1.tga page1.tga\n12\n65 0 0 8 16\n");
  Rt2dFontObj* empty = Rt2dFontLoad("three");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->kind, Rt2dFontOutline);
  EXPECT_EQ(empty->glyphs['A'].page, nullptr);
  Rt2dFontFree(empty);
}

TEST_F(Fonts, Metrics2FindsGlyphCellsBetweenMarkersAndTwoAdjacentMarkersEndABand) {
  // Bands of height 10 marked in column 0 (rows 0 and 10); in band 0 markers at columns
  // 0, 7, 15 and then 16 (adjacent: the band ends), so two cells; band 1: 0, 9.
  const uint32_t marker = 0xFF00FF00, ink = 0xFFFFFFFF;
  std::vector<uint32_t> page(32 * 20, 0xFF000000);
  auto at = [&](int x, int y) -> uint32_t& { return page[size_t(y * 32 + x)]; };
  for (int x : {0, 7, 15, 16, 20}) at(x, 0) = marker;
  at(0, 10) = marker, at(9, 10) = marker;
  at(3, 4) = ink;
  Picture("page2.tga", 32, 20, page);
  Write("two.met", "METRICS2\npage2.tga\n6\nx\ny\nz\n");
  Rt2dFontObj* f = Rt2dFontFind("two");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->height, 8.0f);
  EXPECT_EQ(f->baseline, 6.0f / 8.0f);
  EXPECT_EQ(f->glyphs['x'].width, (7 - 0 - 4) / 8.0f);
  EXPECT_EQ(f->glyphs['y'].width, (15 - 7 - 4) / 8.0f);
  EXPECT_EQ(f->glyphs['z'].width, (9 - 0 - 4) / 8.0f) << "the second band's cell";
  EXPECT_NE(f->glyphs['z'].page, nullptr);
  EXPECT_NEAR(f->glyphs['z'].v0 * float(f->glyphs['z'].page->height), 12.0f, 1e-4);
  // Mended: a page whose first column has no second marker gives no bands: refused.
  std::vector<uint32_t> blank(16 * 16, 0xFF000000);
  blank[0] = marker;
  Picture("page3.tga", 16, 16, blank);
  Write("three.met", "METRICS2\npage3.tga\n6\nq\n");
  EXPECT_EQ(Rt2dFontFind("three"), nullptr);
}

TEST_F(Fonts, Metrics3GlyphsAreFlattenedPathsThatAdvanceByTheirLastMove) {
  Write("out.met",
        "METRICS3\nOur outline face\n'I'\nbegin\nmoveto 0.1 0\nlineto 0.3 0\nlineto 0.3 1\nlineto 0.1 1\nclosepath\n"
        "moveto 0.6 0\nend\n'O'\nbegin\nmoveto 0.5 0\ncurveto 0.9 0 0.9 1 0.5 1\ncurveto 0.1 1 0.1 0 0.5 0\n"
        "closepath\nmoveto 1.0 0\nend\n");
  Rt2dFontObj* f = Rt2dFontFind("out");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->kind, Rt2dFontOutline);
  EXPECT_FLOAT_EQ(f->glyphs['I'].width, 0.6f);
  EXPECT_FLOAT_EQ(f->glyphs['O'].width, 1.0f);
  const Rt2dPathObj* o = f->glyphs['O'].path;
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->next, nullptr) << "the one-point sub-path of the last move is removed";
  EXPECT_EQ(o->flat, 1);
  EXPECT_GT(Rt2dPathPointCount(o), 8);
  EXPECT_GE(o->count, 0) << "locked into a plain array";
  // Drawn: the outlines stroke where the text stands, and the position moves on.
  Rt2dBrushObj* brush = Rt2dBrushMake();
  Rt2dBrushWidthSet(brush, 0.02f);
  float position[2] = {100, 100};
  Draw([&] {
    ScreenMapping();
    EXPECT_EQ(Rt2dFontTextDraw(f, "IO", position, brush, 100), f);
  });
  EXPECT_FLOAT_EQ(position[0], 100 + 1.6f * 100);
  int lit = 0;
  for (int y = 248; y < 348; ++y)
    for (int x = 100; x < 260; ++x) lit += Pixel(x, y) != 0;
  EXPECT_GT(lit, 300);
  EXPECT_EQ(Pixel(150, 300), 0u) << "between the glyphs";
  Rt2dBrushFree(brush);
}

TEST_F(Fonts, BitmapTextIsDrawnThroughTheFontPipe) {
  std::vector<uint32_t> page(32 * 16, 0xFF000000);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) page[size_t(y * 32 + x)] = 0xFFFFFFFF;
  Picture("page4.tga", 32, 16, page);
  Write("four.met", "METRICS1\npage4.tga\n0\n65 0 0 8 16\n66 8 0 16 16\n");
  Rt2dFontObj* f = Rt2dFontFind("four");
  ASSERT_NE(f, nullptr);
  Rt2dBrushObj* brush = Rt2dBrushMake();
  float position[2] = {100, 100};
  const uint64_t vertices = plat::Vu1CountersGet().vertices;
  std::string text(30, 'A');
  text[1] = 'B';
  Draw([&] {
    ScreenMapping();
    EXPECT_EQ(Rt2dFontTextDraw(f, text.c_str(), position, brush, 32), f);
  });
  EXPECT_EQ(plat::Vu1CountersGet().vertices - vertices, 30u) << "one vertex a glyph reaches the vector unit";
  EXPECT_FLOAT_EQ(position[0], 100 + 15 * 32);
  // 'A' boxes are white, the 'B' box (black on its page) is dark: each glyph 16 wide.
  EXPECT_EQ(Pixel(108, 330), 0xFFFFFFu);
  EXPECT_EQ(Pixel(124, 330), 0u) << "the B";
  EXPECT_EQ(Pixel(140, 330), 0xFFFFFFu);
  EXPECT_EQ(Pixel(572, 330), 0xFFFFFFu) << "the last glyph";
  EXPECT_EQ(Pixel(590, 330), 0u);
  Rt2dBrushFree(brush);
}

TEST_F(Fonts, AMadeFontDrawsImmediatelyAcrossAFullBatchOfQuads) {
  std::vector<uint32_t> page(32 * 16, 0xFF000000);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) page[size_t(y * 32 + x)] = 0xFFFFFFFF;
  Picture("pagei.tga", 32, 16, page);
  Write("imm.met", "METRICS1\npagei.tga\n0\n65 0 0 8 16\n66 8 0 16 16\n");
  Rt2dFontObj* read = Rt2dFontFind("imm");
  ASSERT_NE(read, nullptr);
  // A made font keeps the immediate-mode drawing; it takes the read font's glyphs.
  Rt2dFontObj* f = Rt2dFontMake();
  ASSERT_NE(f, nullptr);
  std::memcpy(f->glyphs, read->glyphs, sizeof f->glyphs);
  f->height = read->height;
  Rt2dBrushObj* brush = Rt2dBrushMake();
  brush->flags |= Rt2dBrushFromStream;  // the vertices take the brush's (white) colours
  // 66 glyphs of 4 pixels: one more than a full batch of 64, the 65th a 'B' (dark).
  std::string text(66, 'A');
  text[64] = 'B';
  float position[2] = {100, 100};
  Draw([&] {
    ScreenMapping();
    EXPECT_EQ(Rt2dFontTextDraw(f, text.c_str(), position, brush, 8), f);
  });
  EXPECT_FLOAT_EQ(position[0], 100 + 66 * 4);
  EXPECT_NE(Pixel(102, 344), 0u) << "the first glyph";
  EXPECT_NE(Pixel(100 + 63 * 4 + 2, 344), 0u) << "the last glyph of the first batch";
  EXPECT_EQ(Pixel(100 + 64 * 4 + 2, 344), 0u) << "the B";
  EXPECT_NE(Pixel(100 + 65 * 4 + 2, 344), 0u) << "the glyph after the B";
  Rt2dBrushFree(brush);
  Rt2dFontFree(f);
}

}  // namespace
