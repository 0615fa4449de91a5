#include "platform/vu/vu1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/gpu/dma.h"

namespace {

using namespace plat;

// What the unit sent: one record per vertex of the GS packets it built.
struct OutVertex {
  uint32_t prim;
  float x, y;
  uint32_t r, g, b, a;
};
std::vector<OutVertex> g_out;

void Capture(const void* quadwords, size_t count) {
  const auto* q = static_cast<const uint8_t*>(quadwords);
  uint64_t tag;
  std::memcpy(&tag, q, 8);
  const uint32_t loops = uint32_t(tag & 0x7FFF), prim = uint32_t(tag >> 47) & 0x7FF;
  ASSERT_EQ(count, 1 + size_t(loops) * 3);
  for (uint32_t i = 0; i < loops; ++i) {
    const uint8_t* v = q + 16 + i * 48;
    uint32_t rgba[4], xyz[4];
    std::memcpy(rgba, v + 16, 16);
    std::memcpy(xyz, v + 32, 16);
    g_out.push_back({prim, float(xyz[0]) / 16.0f, float(xyz[1]) / 16.0f, rgba[0], rgba[1], rgba[2], rgba[3]});
  }
}

void Unpack4(uint32_t address, const std::vector<float>& values) {
  // Cycle 4/4, then an unpack of V4-32 without the double-buffer flag.
  Vu1Vif(0x01000404u, nullptr, 0);
  const uint32_t n = uint32_t(values.size() / 4);
  Vu1Vif(0x6C000000u | n << 16 | address, reinterpret_cast<const uint8_t*>(values.data()), values.size() * 4);
}

void UnpackWords(uint32_t address, const std::vector<uint32_t>& words) {
  Vu1Vif(0x01000404u, nullptr, 0);
  Vu1Vif(0x6C000000u | uint32_t(words.size() / 4) << 16 | address, reinterpret_cast<const uint8_t*>(words.data()),
         words.size() * 4);
}

// Uploads a program whose first instruction names (array, entry), as the engine's chains do.
void Upload(uint32_t array, uint32_t entry) {
  const uint32_t words[4] = {Vu1ProgramWord(array, entry), 0x000002FF, 0x8000033C, 0x400002FF};
  Vu1Vif(0x4A020000u, reinterpret_cast<const uint8_t*>(words), sizeof words);
}

class Vu1Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Vu1Reset();
    Vu1OutputSet(Capture);
    g_out.clear();
    // Identity transform (camera space = object space), a 640 x 448 target whose centre is
    // at (320, 224), depth scale 1 and shift 0, near 0.1 and far 100.
    Unpack4(0x3F0, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0});
    Unpack4(0x3F7, {640, 448, 1, 0, 0, 0, 0, 0, 320, 224, 0, 0});
    Unpack4(0x3FB, {1.0f / 255, 1.0f / 255, 1.0f / 255, 1.0f / 255, 255, 255, 255, 0, 0.1f, 100, 0, 0, 0, 0, 0, 0});
    Lights({});
  }
  void TearDown() override { Vu1OutputSet(nullptr); }
  void Lights(const std::vector<uint32_t>& records) {
    std::vector<uint32_t> w = {0x3F800000, 0, 0, 0, 0, 0x3F800000, 0, 0, 0, 0, 0x3F800000, 0, 0, 0, 0, 0};
    w.insert(w.end(), records.begin(), records.end());
    w.insert(w.end(), {0, 0, 0, 0});
    UnpackWords(0x3D0, w);
  }
  // GS tag at 0x3FA with a primitive; flags quadword with the transform bits.
  void Mesh(uint32_t prim, uint32_t transformBits, uint32_t cullWord = 0) {
    const uint64_t tag = uint64_t(prim) << 47 | 1ull << 46;
    UnpackWords(0x3FA, {uint32_t(tag), uint32_t(tag >> 32), 0x412, 0});
    UnpackWords(0x3FF, {transformBits, 0, cullWord, 0});
  }
  // A batch of vertices, four quadwords each (position, uv, colour, normal), through the
  // double buffer (base 0, offset 276) and a program start.
  // With `target`, the second morph target's positions follow the vertices, as a morphing
  // mesh's batch carries them.
  void Batch(const std::vector<std::array<float, 3>>& positions, bool first = true,
             const std::vector<std::array<float, 3>>* target = nullptr) {
    if (first) {
      Vu1Vif(0x03000000u, nullptr, 0);
      Vu1Vif(0x02000000u | 276, nullptr, 0);
    }
    const uint32_t n = uint32_t(positions.size());
    std::vector<float> xyz;
    std::vector<uint32_t> rgba;
    for (const auto& p : positions) {
      xyz.insert(xyz.end(), p.begin(), p.end());
      rgba.insert(rgba.end(), {255, 128, 0, 255});
    }
    Vu1Vif(0x01000104u, nullptr, 0);  // write one quadword of every four
    Vu1Vif(0x68008000u | n << 16 | 0, reinterpret_cast<const uint8_t*>(xyz.data()), xyz.size() * 4);
    Vu1Vif(0x6C008000u | n << 16 | 2, reinterpret_cast<const uint8_t*>(rgba.data()), rgba.size() * 4);
    if (target) {
      std::vector<float> second;
      for (const auto& p : *target) second.insert(second.end(), p.begin(), p.end());
      Vu1Vif(0x01000404u, nullptr, 0);
      Vu1Vif(0x68008000u | n << 16 | 4 * n, reinterpret_cast<const uint8_t*>(second.data()), second.size() * 4);
    }
    Vu1Vif(0x04000000u | n, nullptr, 0);
    Vu1Vif(first ? 0x15000000u : 0x17000000u, nullptr, 0);
  }
};

// A triangle at depth 2 whose corners land on known pixels. Camera space puts the target's
// top-left at x / z = y / z = 0 and its far corner at 1: x = 640 X / Z, y = 448 Y / Z
// (parallel: 640 X, 448 Y).
// Facing the camera: ((P0 - P1) x (P2 - P1)) . P0 > 0.
const std::vector<std::array<float, 3>> kFacing = {{0, 0, 2}, {0, 0.5f, 2}, {0.5f, 0, 2}};
const std::vector<std::array<float, 3>> kAway = {{0, 0, 2}, {0.5f, 0, 2}, {0, 0.5f, 2}};

TEST_F(Vu1Test, EachBuiltInEntryDrawsItsBatchAsItsIndexSays) {
  struct Case {
    uint32_t entry;
    bool facing;
    size_t vertices;  // sent
    float right;      // x of the rightmost vertex
  } cases[] = {
      {0, true, 3, 160}, {0, false, 3, 160},  // perspective, no culling: both windings drawn
      {1, true, 3, 160}, {1, false, 0, 0},    // culling drops the one facing away
      {2, true, 3, 320}, {2, false, 3, 320},  // parallel
      {3, true, 3, 320}, {3, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "entry " << c.entry << (c.facing ? " facing" : " away"));
    g_out.clear();
    Upload(kVu1ArrayBuiltIn, c.entry);
    Mesh(3, 0x4);
    Batch(c.facing ? kFacing : kAway);
    ASSERT_EQ(g_out.size(), c.vertices);
    if (!c.vertices) continue;
    EXPECT_EQ(g_out[0].prim & 7, 3u);
    EXPECT_FLOAT_EQ(g_out[0].x, 0);
    EXPECT_FLOAT_EQ(g_out[0].y, 0);
    EXPECT_FLOAT_EQ(std::max({g_out[0].x, g_out[1].x, g_out[2].x}), c.right);
    EXPECT_EQ(g_out[0].r, 255u);
    EXPECT_EQ(g_out[0].g, 128u);
    EXPECT_EQ(g_out[0].b, 0u);
  }
}

TEST_F(Vu1Test, LineEntriesDrawLinesAndStripsBecomeTriangles) {
  Upload(kVu1ArrayBuiltIn, 4);
  Mesh(2, 0x10);  // line strip: three points give two lines
  Batch({{0, 0, 2}, {0.5f, 0, 2}, {0.5f, 0.5f, 2}});
  ASSERT_EQ(g_out.size(), 4u);
  EXPECT_EQ(g_out[0].prim & 7, 1u);
  EXPECT_FLOAT_EQ(g_out[3].y, 112);
  g_out.clear();
  Upload(kVu1ArrayBuiltIn, 0);
  Mesh(4, 0);  // a strip of four points: two triangles, the second wound back
  Batch({{0, 0, 2}, {0.5f, 0, 2}, {0, 0.5f, 2}, {0.5f, 0.5f, 2}});
  ASSERT_EQ(g_out.size(), 6u);
  // The odd triangle keeps the strip's winding: (2, 1, 3).
  EXPECT_FLOAT_EQ(g_out[3].x, 0);
  EXPECT_FLOAT_EQ(g_out[3].y, 112);
  EXPECT_FLOAT_EQ(g_out[4].x, 160);
  EXPECT_FLOAT_EQ(g_out[4].y, 0);
}

TEST_F(Vu1Test, TheNullProgramAndUnknownCodeDrawNothing) {
  const uint32_t nullProgram[8] = {0x8000033C, 0x400002FF, 0x8000033C, 0x000002FF,
                                   0x400007FD, 0x000002FF, 0x8000033C, 0x000002FF};
  Vu1Vif(0x4A040000u, reinterpret_cast<const uint8_t*>(nullProgram), sizeof nullProgram);
  Mesh(3, 0x4);
  Batch(kFacing);
  Batch(kFacing, false);
  EXPECT_TRUE(g_out.empty());
  EXPECT_EQ(Vu1CountersGet().idleRuns, 2u);
  EXPECT_FALSE(Vu1ProgramLoaded(nullptr, nullptr));
}

TEST_F(Vu1Test, ClippingCutsTrianglesAtTheNearPlaneAndWithoutItTheyAreDropped) {
  const std::vector<std::array<float, 3>> crossing = {{0, 0, -1}, {0.5f, 0, 2}, {0, 0.5f, 2}};
  Upload(kVu1ArrayBuiltIn, 0);
  Mesh(3, 0x4);
  Batch(crossing);
  EXPECT_TRUE(g_out.empty()) << "a triangle behind the eye cannot be projected unclipped";
  Mesh(3, 0x4 | 0x2);
  Batch(crossing);
  ASSERT_EQ(g_out.size(), 6u) << "cut into a quadrilateral: two triangles";
  // The cut edge lies at the near plane (z 0.1): from (0.5, 0, 2) back towards (0, 0, -1)
  // the plane is reached at x = 0.5 x 1.1 / 3, which lands at 640 x 0.1833 / 0.1.
  float widest = 0;
  for (const OutVertex& v : g_out) widest = std::max(widest, v.x);
  EXPECT_NEAR(widest, 1173.33f, 0.1f);
}

TEST_F(Vu1Test, BatchesAlternateBetweenTheTwoInputBuffers) {
  Upload(kVu1ArrayBuiltIn, 0);
  Mesh(3, 0x4);
  Batch(kFacing);
  Batch({{0, 0, 4}, {0.5f, 0, 4}, {0, 0.5f, 4}}, false);
  EXPECT_FLOAT_EQ(Vu1Floats(276)[2], 4.0f) << "the second batch lands one offset up";
  EXPECT_FLOAT_EQ(Vu1Floats(0)[2], 2.0f);
  ASSERT_EQ(g_out.size(), 6u);
  EXPECT_FLOAT_EQ(g_out[4].x, 80);  // 640 x 0.5 / 4
}

TEST_F(Vu1Test, LightsFromTheLightsBlockColourTheVertices) {
  // An ambient light (0.5, 0.25, 1) with surface ambient 255: black vertices get its colour.
  const float red = 0.5f, green = 0.25f, blue = 1.0f;
  uint32_t rec[4];
  std::memcpy(&rec[0], &red, 4);
  std::memcpy(&rec[1], &green, 4);
  std::memcpy(&rec[2], &blue, 4);
  rec[3] = 2;
  Lights({rec[0], rec[1], rec[2], rec[3]});
  Upload(kVu1ArrayBuiltIn, 0);
  Mesh(3, 0x4);
  Batch(kFacing);
  ASSERT_EQ(g_out.size(), 3u);
  EXPECT_EQ(g_out[0].r, 255u) << "the vertex's own 255 plus light, clamped";
  EXPECT_EQ(g_out[0].g, 191u);  // 128 + 63.75
  EXPECT_EQ(g_out[0].b, 255u);
}

TEST_F(Vu1Test, AMorphingBatchIsBlendedTowardsItsSecondTargetByTheMorphFactor) {
  // The second target lies 0.25 to the right at depth 2: 80 pixels at a factor of 1.
  const std::vector<std::array<float, 3>> target = {{0.25f, 0, 2}, {0.25f, 0.5f, 2}, {0.75f, 0, 2}};
  const struct {
    float factor, shift;
  } cases[] = {{0, 0}, {0.5f, 40}, {1, 80}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "factor " << c.factor);
    g_out.clear();
    Unpack4(0x3FC, {255, 255, 255, c.factor});
    Upload(kVu1ArrayBuiltIn, 0);
    Mesh(3, 0x4);
    Batch(kFacing, true, &target);
    ASSERT_EQ(g_out.size(), 3u);
    EXPECT_FLOAT_EQ(g_out[0].x, c.shift);
    EXPECT_FLOAT_EQ(g_out[0].y, 0);
    EXPECT_FLOAT_EQ(std::max({g_out[0].x, g_out[1].x, g_out[2].x}), 160 + c.shift);
  }
}

TEST_F(Vu1Test, TheSkinArrayBlendsEachVertexByItsWeightedBones) {
  // Bone 0 moves 0.25 to the right (80 pixels at depth 2), bone 1 leaves vertices alone.
  Unpack4(0x2D0, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.25f, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0});
  // Weights as bit patterns whose low 10 bits carry 4 x (bone + 1).
  const struct {
    const char* what;
    std::array<uint32_t, 4> weights;
    float shift;
  } cases[] = {
      {"bone 0 alone", {0x3F800004, 0, 0, 0}, 80},
      {"half each", {0x3F000004, 0x3F000008, 0, 0}, 40},
      {"bone 1 alone, a zero weight on bone 0", {0x00000004, 0x3F800008, 0, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_out.clear();
    Upload(kVu1ArraySkin, 0);
    Mesh(3, 0x4);
    std::vector<float> xyz;
    std::vector<uint32_t> rgba, weights;
    for (const auto& p : kFacing) {
      xyz.insert(xyz.end(), p.begin(), p.end());
      rgba.insert(rgba.end(), {255, 128, 0, 255});
      weights.insert(weights.end(), c.weights.begin(), c.weights.end());
    }
    Vu1Vif(0x03000000u, nullptr, 0);
    Vu1Vif(0x02000000u | 220, nullptr, 0);
    Vu1Vif(0x01000105u, nullptr, 0);  // five quadwords a vertex
    Vu1Vif(0x68008000u | 3 << 16 | 0, reinterpret_cast<const uint8_t*>(xyz.data()), xyz.size() * 4);
    Vu1Vif(0x6C008000u | 3 << 16 | 2, reinterpret_cast<const uint8_t*>(rgba.data()), rgba.size() * 4);
    Vu1Vif(0x6C008000u | 3 << 16 | 4, reinterpret_cast<const uint8_t*>(weights.data()), weights.size() * 4);
    Vu1Vif(0x04000000u | 3, nullptr, 0);
    Vu1Vif(0x15000000u, nullptr, 0);
    ASSERT_EQ(g_out.size(), 3u);
    EXPECT_NEAR(g_out[0].x, c.shift, 0.1);
    EXPECT_NEAR(std::max({g_out[0].x, g_out[1].x, g_out[2].x}), 160 + c.shift, 0.1);
    EXPECT_EQ(g_out[0].g, 128u) << "the colour of the fifth-quadword layout's vertex";
  }
}

}  // namespace
