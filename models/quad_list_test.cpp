/*
 * Checks the quad list by replacing the engine's 2D primitive call with a recorder, so no picture
 * is needed. Each recorded draw is turned back into a quad index by its distance from the start of
 * the vertex array of the list that Make last set up. Tests on digits and letters compare those
 * indices and the u range, while the layout tests read the vertices directly.
 */
#include "models/quad_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/rwtest_engine.h"

namespace {

// The quads drawn since the last clear, by index, with their texture rectangles.
struct Drawn {
  int quad;
  float u0, u1;
};
std::vector<Drawn> g_drawn;
const QuadList* g_list = nullptr;

// Corner 0 is top-left and corner 1 top-right, so their u values give the glyph's span. The index
// is valid only while g_list points at the list being drawn.
int32_t RecordDraw(int32_t type, const void* vertices, int32_t count) {
  EXPECT_EQ(type, 4);
  EXPECT_EQ(count, 4);
  auto* v = static_cast<const Im2DVertex*>(vertices);
  g_drawn.push_back({int((v - g_list->quads) / 4), v[0].u, v[1].u});
  return 1;
}

class QuadListTest : public rwtest::RunningEngineTest {
 protected:
  void SetUp() override {
    rwtest::RunningEngineTest::SetUp();
    // Hooked after the base set-up so that nothing done there can replace the recorder.
    RwEngineInstance->device.im2DPrimDraw = reinterpret_cast<RwGenericFunction>(&RecordDraw);
    g_drawn.clear();
  }
  void TearDown() override {
    QuadList::Free(&list_);
    rwtest::RunningEngineTest::TearDown();
  }
  void Make(int n, float glyph = 0.1f) {
    // With no texture the strip width becomes 1, so glyph is a fraction of the strip: 0.1 for ten
    // digits.
    QuadList::Init(&list_, nullptr, n);
    QuadList::StripSet(&list_, glyph);
    g_list = &list_;
  }
  QuadList list_;
};

TEST_F(QuadListTest, NumbersShowEveryDigitFromTheRight) {
  Make(2);
  QuadList::DrawNumber(&list_, 7);
  ASSERT_EQ(g_drawn.size(), 2u);
  EXPECT_EQ(g_drawn[0].quad, 1);
  EXPECT_FLOAT_EQ(g_drawn[0].u0, 0.7f);
  EXPECT_EQ(g_drawn[1].quad, 0);
  EXPECT_FLOAT_EQ(g_drawn[1].u0, 0.0f);
  EXPECT_FLOAT_EQ(g_drawn[1].u1, 0.1f);
}

TEST_F(QuadListTest, DigitsSampleTheirPlaceOnTheStrip) {
  Make(1);
  list_.stripWidth = 512.0f;  // as StripSet sets it from a 512-texel raster
  list_.glyphWidth = 50.0f;
  QuadList::DrawNumber(&list_, 3);
  ASSERT_EQ(g_drawn.size(), 1u);
  // 3 * 50 / 512, and one glyph of 50 / 512 further for the right edge.
  EXPECT_FLOAT_EQ(g_drawn[0].u0, 0.29296875f);
  EXPECT_FLOAT_EQ(g_drawn[0].u1, 0.390625f);
}

TEST_F(QuadListTest, TextIsCentredAndSpacesStayEmpty) {
  struct Case {
    int quads;
    const char* text;
    std::vector<int> drawn;
    std::vector<int> glyphs;
  };
  const Case cases[] = {
      {5, "AB", {1, 2}, {0, 1}},
      {10, "Pord", {3, 4, 5, 6}, {15, 14, 17, 3}},
      {5, "A Z", {1, 3}, {0, 25}},
      {3, "ABCDEF", {0, 1, 2}, {0, 1, 2}},  // cut to the quads
  };
  for (const Case& c : cases) {
    Make(c.quads, 1.0f / 26.0f);
    // The cases share one fixture, so draws of the previous case have to go first.
    g_drawn.clear();
    QuadList::DrawText(&list_, c.text);
    ASSERT_EQ(g_drawn.size(), c.drawn.size()) << c.text;
    for (size_t i = 0; i < c.drawn.size(); ++i) {
      EXPECT_EQ(g_drawn[i].quad, c.drawn[i]) << c.text;
      EXPECT_NEAR(g_drawn[i].u0, c.glyphs[i] / 26.0f, 1e-6) << c.text;
    }
  }
}

TEST_F(QuadListTest, RowsAndArcsPlaceTheGlyphBoxes) {
  Make(1);
  const float origin[3] = {100, 50, 0};
  QuadList::LayoutRow(&list_, origin, 20, 10, 4, 0);
  // 100 - 20 / 2, with y likewise 50 - 10 / 2.
  EXPECT_FLOAT_EQ(list_.quads[0].x, 90);  // a single quad sits on the origin
  EXPECT_FLOAT_EQ(list_.quads[0].y, 45);
  EXPECT_FLOAT_EQ(list_.quads[3].x, 110);
  EXPECT_FLOAT_EQ(list_.quads[3].y, 55);
  EXPECT_FLOAT_EQ(list_.quads[0].z, 1.0f);
  EXPECT_FLOAT_EQ(list_.quads[0].recipZ, 0.1f);

  Make(2);
  QuadList::LayoutRow(&list_, origin, 20, 10, 4, 90);
  // Turned a quarter: the two boxes stand 24 apart along y, centred on the origin.
  EXPECT_NEAR((list_.quads[0].y + list_.quads[3].y) / 2, 38, 1e-4);
  EXPECT_NEAR((list_.quads[4].y + list_.quads[7].y) / 2, 62, 1e-4);
  EXPECT_NEAR((list_.quads[4].x + list_.quads[7].x) / 2, 100, 1e-4);

  Make(3);
  QuadList::LayoutArc(&list_, origin, 10, 10, 0, 0, 100);
  // The middle glyph hangs straight below the centre; the outer ones are turned equally.
  EXPECT_NEAR((list_.quads[4].x + list_.quads[7].x) / 2, 100, 1e-3);
  EXPECT_NEAR((list_.quads[4].y + list_.quads[7].y) / 2, -50, 1e-3);
  // Corners 0 and 3 are diagonal, so their mean is the box centre however the box is turned.
  float left = (list_.quads[0].x + list_.quads[3].x) / 2 - 100, right = (list_.quads[8].x + list_.quads[11].x) / 2 - 100;
  EXPECT_NEAR(left, -right, 1e-3);
  EXPECT_NEAR(std::hypot(right, (list_.quads[8].y + list_.quads[11].y) / 2 - 50), 100, 1e-3);
}

TEST_F(QuadListTest, NewQuadsAreWhiteAndShowTheWholePicture) {
  Make(2);
  // Only quad 1 gets a rectangle and only quad 0 a colour, so the checks below also show that
  // neither call spills into the other quad.
  QuadList::RectSet(&list_, 1, 10, 20, 30, 40);
  QuadList::ColourSet(&list_, 1, 2, 3, 4, 0);
  EXPECT_EQ(list_.quads[0].r, 1.0f);
  EXPECT_EQ(list_.quads[4].a, 255.0f);
  EXPECT_EQ(list_.quads[5].u, 1.0f);
  EXPECT_EQ(list_.quads[6].v, 1.0f);
  EXPECT_EQ(list_.quads[7].x, 40.0f);
  EXPECT_EQ(list_.quads[7].y, 60.0f);
  EXPECT_EQ(list_.quads[7].recipZ, 1.0f);
  QuadList::Draw(&list_);
  EXPECT_EQ(g_drawn.size(), 2u);
}

}  // namespace
