#include "osd/fe_font.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/test_disc.h"

#include "osd/fe_library.h"
#include "osd/fe_palette.h"
#include "scene/stadium_testkit.h"
#include "tools/texdict_writer.h"
#include "tools/wad_writer.h"

namespace {

// A table whose glyph c is 4 + c % 5 wide and 10 high, with no advance adjustment;
// buttons 12 by 12.
std::vector<uint8_t> Table() {
  std::vector<uint8_t> t(FeFontTable::kBytes, 0);
  for (int font = 0; font < 3; ++font)
    for (int g = 0; g < 114; ++g) {
      FeGlyphRecord r{0.0f, 0.0f, 0.5f, 0.5f, int16_t(g >= 95 ? 12 : 4 + (g + 32) % 5), int16_t(g >= 95 ? 12 : 10), 0, 0};
      std::memcpy(&t[size_t((font * 114 + g) * 24)], &r, 24);
    }
  return t;
}

float W(int font, char c) { return float(4 + c % 5) + float(font) + float(FeFontTable::Correction(font, c - 32)); }

class FeFont : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<uint8_t> t = Table();
    ASSERT_TRUE(FeFontTable::LoadBytes(t.data(), int(t.size())));
    g_fePalette = &palette_;
  }
  void TearDown() override {
    g_fePalette = nullptr;
    FeFontTable::Clear();
  }
  int Add(const char* text, int font = 1, float x = 0, float y = 100, int justification = 0) {
    const float at[2] = {x, y};
    return engine_.StringAdd(text, at, justification, font, 0, 1.0f);
  }
  FePalette palette_;
  FeFontEngine engine_;
};

TEST_F(FeFont, MarkupCutsColumnsAndLinesAndMeasuresThem) {
  const int s = Add("AB^m100^CD^r0^EF");
  const FeStringMetric& m = engine_.strings[s].metric;
  ASSERT_EQ(m.segmentCount, 3);
  const float x[3] = {0, 100, 0}, y[3] = {0, 0, 18};
  const char* text[3] = {"AB", "CD", "EF"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(m.segmentX[i], x[i]);
    EXPECT_EQ(m.segmentY[i], y[i]);
    EXPECT_STREQ(engine_.StoreText(m.segmentText[i]), text[i]);
  }
  const float ab = W(1, 'A') + W(1, 'B'), cd = W(1, 'C') + W(1, 'D');
  EXPECT_FLOAT_EQ(m.segmentWidth[0], ab);
  EXPECT_FLOAT_EQ(engine_.StringWidthGet(s), std::max(ab, 100 + cd));
  // "AB" in font 1: both widths, one extra pixel each, A's correction of -1.
  EXPECT_FLOAT_EQ(engine_.TextWidthGet("AB", 1), 4 + 65 % 5 + 4 + 66 % 5 + 2 - 1);

  struct Case {
    const char* text;
    int segments;
    float width;
  } cases[] = {
      {"", 0, -640},
      {"ABC^m170^", 1, W(0, 'A') + W(0, 'B') + W(0, 'C')},
      {"^xA", 1, W(0, 'x') + W(0, 'A')},
      {"A\x01" "B", 1, W(0, 'A') + W(0, 'B')},  // characters without a glyph are skipped
      {"^c5^A^c99^B", 1, W(0, 'A') + W(0, 'B')},
      {"^b7^", 1, 12},
      {"^b19^A", 1, W(0, 'A')},  // buttons past 18 draw nothing
      {"a^m1^b^m2^c^m3^d^m4^e^m5^f^m6^g^m7^h^m8^i^m9^j", 8, 0},
  };
  for (const Case& c : cases) {
    const int k = Add(c.text, 0);
    EXPECT_EQ(engine_.strings[k].metric.segmentCount, c.segments) << c.text;
    if (c.width != 0) { EXPECT_FLOAT_EQ(engine_.StringWidthGet(k), c.width) << c.text; }
    engine_.StringFree(k);
  }
  const int j = Add("Name^j2^");
  EXPECT_EQ(engine_.strings[j].metric.segmentJustification[0], 2);
  const int cols = Add("^c4^ Ann^m170^^j1^12^m205^7");
  EXPECT_EQ(engine_.strings[cols].metric.segmentJustification[0], 0);
  EXPECT_EQ(engine_.strings[cols].metric.segmentJustification[1], 1);
  EXPECT_EQ(engine_.strings[cols].metric.segmentJustification[2], 1);
}

TEST_F(FeFont, ButtonsSitBelowTheLineAndColoursStayInRange) {
  const int s = Add("^b7^^b12^^c99^A", 0, 10, 100);
  engine_.SegmentDraw(0, s, 0);
  ASSERT_EQ(engine_.BatchCount(), 12);
  const RwIm3DVertexObj* v = engine_.Batch();
  const float k = 100.0f;  // 100 x depth 1
  // Vertex 1 of each quad is its bottom: pen y + line height / 4 + lift, moved by the shift.
  EXPECT_FLOAT_EQ(v[1].y / k + 224, 100 + 4 - 4);
  EXPECT_FLOAT_EQ(v[5].y / k + 224, 100 + 4 - 1);
  EXPECT_FLOAT_EQ(v[9].y / k + 224, 100 + 4);
  EXPECT_FLOAT_EQ(v[8].x / k + 320, 10 + 12 + 12);
  // ^c99^ is out of the palette: colour 0.
  EXPECT_EQ(v[8].red, 128);
  EXPECT_EQ(v[8].alpha, 255);
}

TEST_F(FeFont, SlotsAndTheStoreStayPacked) {
  std::vector<int> slots;
  for (int i = 0; i < 100; ++i) slots.push_back(Add("xyz"));
  testing::internal::CaptureStdout();
  EXPECT_EQ(Add("one too many"), -1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Ran out of free strings!!!"), std::string::npos);
  EXPECT_GT(engine_.TextWidthGet("AB", 1), 0.0f);  // measuring needs no free slot
  engine_.StringFree(42);
  EXPECT_EQ(Add("again"), 42);
  for (int s : slots) engine_.StringFree(s);
  EXPECT_EQ(engine_.StoreUsed(), 0);

  const int a = Add("first"), b = Add("middle^m50^col"), c = Add("last^r0^line");
  const int before = engine_.strings[c].metric.segmentText[1];
  engine_.StringFree(b);
  EXPECT_EQ(engine_.strings[c].metric.segmentText[1], before - 11);
  EXPECT_STREQ(engine_.StoreText(engine_.strings[c].metric.segmentText[0]), "last");
  EXPECT_STREQ(engine_.StoreText(engine_.strings[c].metric.segmentText[1]), "line");
  EXPECT_EQ(engine_.StoreUsed(), 6 + 10);
  // Re-texting moves the text behind the others.
  engine_.StringTextSet(a, "again");
  EXPECT_EQ(engine_.strings[c].metric.segmentText[0], 0);
  EXPECT_EQ(engine_.strings[a].metric.segmentText[0], 10);
  // Re-texting a string that is not live says so and changes nobody's text.
  testing::internal::CaptureStdout();
  engine_.StringTextSet(b, "stray");
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Trying to change text on inactive string.  String number is "),
            std::string::npos);
  EXPECT_STREQ(engine_.StoreText(engine_.strings[c].metric.segmentText[0]), "last");
  EXPECT_EQ(engine_.StoreUsed(), 16);
  // The store never takes more than its 1280 bytes.
  const std::string big(700, 'w');
  testing::internal::CaptureStdout();
  const int x = Add(big.c_str()), y = Add(big.c_str());
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Ran out of buffer space"), std::string::npos);
  EXPECT_LE(engine_.StoreUsed(), FeFontEngine::kStoreBytes);
  engine_.StringFree(x);
  engine_.StringFree(y);
  // Invalid slot numbers are ignored.
  engine_.StringFree(-1);
  engine_.StringHideSet(-1, 1);
  engine_.StringAlphaSet(100, 0, 0, 0, 0);
}

TEST_F(FeFont, AShortFontTableIsRefused) {
  const std::vector<uint8_t> t = Table();
  std::vector<uint8_t> short_(t.begin(), t.begin() + 8000);
  EXPECT_FALSE(FeFontTable::LoadBytes(short_.data(), int(short_.size())));
  EXPECT_EQ(FeFontTable::table[2][113].width, 12);  // the table stayed as it was
}

TEST_F(FeFont, StringsFreeThemselvesWhenTheirAnimationsEnd) {
  engine_.TextureSet(reinterpret_cast<Raster*>(&engine_));  // drawn only into the batch
  const int s = Add("fade");
  const int h = Add("hidden");
  engine_.StringHideSet(h, 1);
  int32_t done = 0;
  engine_.StringFadeStart(s, 255, 0, 3, 0, 0, &done, 1, 1);
  engine_.StringMoveStart(h, 2, 0, nullptr, 0, 0, 0, 0, 50, 0);
  for (int f = 0; f < 3; ++f) engine_.Update();
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(engine_.Live(s));
  EXPECT_EQ(engine_.strings[h].mover.x, 50.0f);  // hidden strings still animate
  engine_.StringFree(h);
  // 200 shadowed glyphs are 1600 vertices: a batch after every 49 glyphs, one at the end.
  const std::string long_(200, 'k');
  const int l = Add(long_.c_str());
  engine_.StringShadowSet(l, 1);
  engine_.batchesDrawn = 0;
  engine_.Update();
  EXPECT_EQ(engine_.batchesDrawn, 5);
  engine_.TextureSet(nullptr);
}

}  // namespace

namespace {

// The font picture on a disc of its own: whole, missing, zeroed, cut short or random bytes.
// Without it no word could be drawn, so the engine's start names it and stops.
TEST(FeFontEngineDeathTest, ThePictureMissingOrDamagedStopsTheStart) {
  const std::string dir = testdisc::TempDir("fe_font_picture");
  std::vector<uint8_t> whole = texdict::TgaImage(16, 16, std::vector<uint32_t>(256, 0xFFFFFFFFu));
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;  // empty: not on the disc
  } cases[] = {{"whole", whole},
               {"missing", {}},
               {"zeroed", std::vector<uint8_t>(whole.size(), 0)},
               {"cut short", std::vector<uint8_t>(whole.begin(), whole.begin() + long(whole.size() / 2))},
               {"random bytes", [&] {
                  std::vector<uint8_t> b(whole.size());
                  uint32_t x = 7;
                  for (uint8_t& c : b) c = uint8_t((x = x * 1664525u + 1013904223u) >> 24);
                  return b;
                }()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<wad::Entry> entries = {{"Frontend/Art/other.tga", whole}};
    if (!c.bytes.empty()) entries.push_back({"Frontend/Art/fonts/FeFont.tga", c.bytes});
    std::vector<uint8_t> wadImage;
    std::string error;
    ASSERT_TRUE(wad::Build(entries, &wadImage, &error)) << error;
    const std::string image = dir + "/disc.iso";
    ASSERT_TRUE(testdisc::WriteDisc(image, {{"ZOR2002.WAD", wadImage}}, &error)) << error;
    auto start = [&] {
      if (!stadiumtest::EngineStart(image, dir + "/state")) std::exit(3);
      static FeFontEngine engine;
      engine.Init();
      std::exit(0);
    };
    if (c.what == std::string("whole"))
      EXPECT_EXIT(start(), ::testing::ExitedWithCode(0), "");
    else
      EXPECT_EXIT(start(), ::testing::ExitedWithCode(1),
                  "cannot start: the disc .*disc.iso has no usable Frontend.Art.fonts.FeFont.tga \\(missing or damaged");
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
