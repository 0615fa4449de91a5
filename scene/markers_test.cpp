/*
 * Drives the two markers and the batting interface on clumps from the model set, then reads the
 * results back from the engine's objects: vertex heights, material colours and frame matrices.
 * Where a test loops over cases on one object, the order of the cases matters, since each starts
 * from the state the last one left. The batting tests share a fixture that does Init's part by
 * hand and then check which elements are on, how they are coloured and where they stand.
 */
#include "scene/markers.h"

#include <cmath>

#include "core/diamond.h"
#include "scene/scene_testkit.h"
#include "tools/model_set.h"

namespace {

class MarkersTest : public scenetest::SceneTest {};

// The y of every vertex of the model's first atomic.
std::vector<float> Heights(Object& o) {
  std::vector<float> ys;
  RpGeometryObj* g = o.instance->GetAtomic(0)->geometry;
  for (int k = 0; k < g->numVertices; ++k) ys.push_back(g->morphTarget[0].verts[k].y);
  return ys;
}

TEST_F(MarkersTest, ThePlayerMarkerRecoloursItsThirdGroupBetweenModes) {
  CPlayerMarker m;
  // The qualified call runs the base class's Init and not CPlayerMarker's override, so the
  // marker's model comes from the AttachClump below.
  m.Object::Init();
  ASSERT_TRUE(m.AttachClump(models::PlayerMarkerClump()));
  EXPECT_EQ(m.SetMode(0), 0);
  EXPECT_EQ(m.Update(Vec3{40, 0, 40}, 0.1f), 0) << "off: nothing moves";
  RpMaterialObj* third = nullptr;
  PointerList materials;
  ClumpCollectMaterials(m.instance->clump, &materials);
  for (int k = 0; k < materials.count; ++k) {
    auto* mat = static_cast<RpMaterialObj*>(materials.items[k]);
    // The group is known only by its starting red of 204, so it must be found before a mode
    // recolours it. The pointer outlives the list, because Release frees the array and not the
    // materials.
    if (mat->colour.red == 204) third = mat;
  }
  materials.Release();
  ASSERT_NE(third, nullptr);
  struct Case {
    int mode;
    RwRGBA colour;
  } cases[] = {{1, {255, 255, 0, 0}}, {2, {204, 176, 0, 155}}, {1, {255, 255, 0, 0}}};
  for (const Case& c : cases) {
    m.SetMode(c.mode);
    EXPECT_EQ(m.Update(Vec3{40, 0, 40}, 0.1f), 1);
    EXPECT_EQ(third->colour.red, c.colour.red) << c.mode;
    EXPECT_EQ(third->colour.green, c.colour.green) << c.mode;
    EXPECT_EQ(third->colour.alpha, c.colour.alpha) << c.mode;
  }
  EXPECT_EQ(m.SetMode(4), 1) << "modes outside 0-3 are refused";
  EXPECT_EQ(m.SetMode(-1), 1);
}

TEST_F(MarkersTest, MarkersBendOverTheMoundWithinThirteenFeet) {
  CPlayerMarker m;
  m.Object::Init();
  ASSERT_TRUE(m.AttachClump(models::PlayerMarkerClump()));
  m.SetMode(1);
  const Vec4 mound = Field::Points[Field::kMound];
  // Bent, each vertex lies 0.075 above the mound under it (the ground beyond the mound's
  // edge); flat, every vertex lies at 0.075.
  struct Case {
    float distance;
    bool flat;
  } cases[] = {{13.0f, true}, {12.9f, false}, {2.0f, false}, {13.5f, true}};
  // The limit itself counts as outside: 13.0 is flat and 12.9 is bent. At 12.9 the heights still
  // equal the flat ones, because the vertices stand beyond the mound's edge. The last case follows
  // a bent one and so proves that the heights return to 0.075.
  for (const Case& c : cases) {
    m.Update(Vec3{mound.x + c.distance, 0, mound.z}, 0.0f);
    EXPECT_EQ(m.flat, c.flat ? 1 : 0) << c.distance;
    const std::vector<float> ys = Heights(m);
    for (float y : ys) {
      if (c.flat || c.distance > 12) EXPECT_NEAR(y, 0.075f, 1e-6f) << c.distance;
      else EXPECT_GT(y, 0.075f + 0.1f) << "on the mound's slope at " << c.distance;
    }
  }
}

TEST_F(MarkersTest, TheBallShadowShrinksNearTheGroundAndTheMarkerChasesTheLanding) {
  BallMarker b;
  b.marker.AttachClump(models::BallMarkerClump());
  b.shadow.AttachClump(models::BallShadowClump());
  b.showShadow = 1;
  struct Case {
    float height, scale;
  } cases[] = {{1.0f, 0.4f}, {0.5f, 0.2f}, {2.0f, 1.0f}, {30.0f, 1.0f}};
  // Heights 1 and 0.5 give 0.4 of the size per foot, while 2 already gives the full size and not
  // 0.8.
  for (const Case& c : cases) {
    b.Update(Vec3{50, c.height, 50}, Vec3{50, 0, 50}, 0.0f);
    const Matrix& m = b.shadow.ClumpFrame()->modelling;
    EXPECT_NEAR(m.right.x, c.scale, 1e-5f) << c.height;
    EXPECT_NEAR(m.at.z, c.scale, 1e-5f) << c.height;
    EXPECT_NEAR(m.pos.y, 0.075f, 1e-6f);
  }
  b.showMarker = 1;
  b.position = Vec3{0, 0, 0};
  // From 0 to 20 is a jump of 20, and 80 % of it is 16. The next target, 21, is 5 away, and 10 %
  // adds 0.5. With dt at 0 both steps still happen, so they count calls and not time.
  b.Update(Vec3{50, 10, 50}, Vec3{20, 0, 0}, 0.0f);
  EXPECT_NEAR(b.position.x, 16.0f, 1e-4f) << "a jump of more than 10 feet moves 80 %";
  b.Update(Vec3{50, 10, 50}, Vec3{21, 0, 0}, 0.0f);
  EXPECT_NEAR(b.position.x, 16.5f, 1e-4f) << "nearer targets 10 % a frame";
}

TEST_F(MarkersTest, EdgePositionsOfTheArrow) {
  struct Case {
    float angle, x, y;
  } cases[] = {{0, 590, 224}, {90, 320, 50}, {-170, 50, 291.15f}, {45, 590, 50}, {180, 50, 224}, {-90, 320, 398}};
  // The cases go round a frame from x 50 to 590 and y 50 to 398 with its centre at (320, 224); 90
  // degrees gives the smaller y, and 45 falls exactly on a corner.
  for (const Case& c : cases) {
    float x = 0, y = 0;
    CPlayerMarker::EdgePosition(&x, &y, c.angle);
    EXPECT_NEAR(x, c.x, 0.01f) << c.angle;
    EXPECT_NEAR(y, c.y, 0.01f) << c.angle;
  }
}

class BattingInterfaceTest : public MarkersTest {
 protected:
  // The interface with every element on our own clumps (the disc's files are not read).
  void Ready() {
    for (auto& el : bi.elements) el.model.AttachClump(models::BatBoxClump("pitch1"));
    // ShowElement refuses everything until this is set.
    bi.ready = 1;
  }
  // The elements switched on: the ones the batting interface's draw step shows.
  int EnabledCount() const {
    int n = 0;
    for (const BattingInterface::Element& el : bi.elements) n += el.on;
    return n;
  }
  BattingInterface bi;
};

TEST_F(BattingInterfaceTest, ElementsOutsideTheirRangesAreRefused) {
  EXPECT_EQ(bi.ShowElement(0, nullptr, nullptr, nullptr), 0) << "not ready";
  Ready();
  const Vec3 at{1, 2, 3};
  struct Case {
    int element, result;
  } cases[] = {{0, 1}, {18, 1}, {19, 0}, {-1, 0}};
  for (const Case& c : cases) EXPECT_EQ(bi.ShowElement(c.element, &at, nullptr, nullptr), c.result) << c.element;
  bi.ElementEnable(19, 1);
  bi.ElementEnable(-1, 1);
  EXPECT_EQ(EnabledCount(), 0);
  // Marks 0-6 in slots 0-3 only.
  const int bad[][2] = {{7, 0}, {-1, 0}, {0, 4}, {0, -1}};
  for (const auto& b : bad) bi.PitchMarkShow(b[0], b[1], at);
  EXPECT_EQ(EnabledCount(), 0);
  bi.PitchMarkShow(2, 1, at);
  // Mark 2 is element 12 + 2. Seven marks counted from 12 end at 18, the last element.
  EXPECT_EQ(bi.elements[14].on, 1);
  RpMaterialObj* m = bi.elements[14].model.instance->entries[0][0].material;
  EXPECT_EQ(m->colour.red, 250) << "the material textured \"circle\" takes slot 1's colour";
  EXPECT_EQ(m->colour.green, 47);
  // Placement is rebuilt for elements that moved.
  bi.Update();
  EXPECT_FLOAT_EQ(bi.elements[14].model.ClumpFrame()->modelling.pos.z, 3.0f);
  EXPECT_EQ(bi.elements[14].dirty, 0);
}

TEST_F(BattingInterfaceTest, FlashesAlternateAndFadeOverEightCalls) {
  Ready();
  const Vec3 p{0, 3, 63};
  std::vector<int> alphas;
  std::vector<int> elements;
  for (int call = 0; call < 9; ++call) {
    bi.BatCursorShow(p, 0, 1, 0, 1, 0, 1.0f);
    const int e = 5 + bi.flashIndex;
    elements.push_back(e);
    alphas.push_back(bi.elements[e].model.instance->entries[0][0].material->colour.alpha);
  }
  // Each call takes 32 off the alpha, from 255 down to 31 on the eighth; the ninth starts again at
  // 255 on another element. The first call already moves flashIndex from 0 to 1, hence element 6.
  EXPECT_EQ(alphas, (std::vector<int>{255, 223, 191, 159, 127, 95, 63, 31, 255}));
  EXPECT_EQ(elements.front(), 6);
  EXPECT_EQ(elements.back(), 7) << "the next flash element takes over";
  EXPECT_EQ(bi.elements[2].on, 0) << "a flash draws nothing more";
  // Not flashing: the standard target, white, and the cursor turned.
  bi.BatCursorShow(p, 0, 1, 1, 0, 0, 2.0f);
  EXPECT_EQ(bi.elements[1].on, 1);
  EXPECT_FLOAT_EQ(bi.elements[1].scale.x, 2.0f);
  EXPECT_EQ(bi.elements[2].on, 1);
  EXPECT_FLOAT_EQ(bi.elements[2].angles.x, 3.14159265f);
  // The shown argument is 0 here, yet element 4 must be on.
  bi.BatCursorShow(p, 1, 0, 0, 0, 0, 1.0f);
  EXPECT_EQ(bi.elements[4].on, 1) << "power shows the power target";
}

}  // namespace
