#include "platform/vu/vu1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/gpu/dma.h"
#include "platform/gpu/gs.h"
#include "platform/vram.h"
#include "platform/vu/vu1round.h"

namespace {

using namespace plat;

// What the unit sent: one record per vertex of the GS packets it built (ST, RGBAQ, XYZF2),
// and the register writes of the A+D packets it passed on, each with the number of
// vertices sent before it.
struct OutVertex {
  uint32_t prim;
  float x, y;
  uint32_t r, g, b, a;
  uint32_t f;
  float s, t, q;
};
struct RegWrite {
  uint32_t reg;
  uint64_t value;
  size_t after;
};
std::vector<OutVertex> g_out;
std::vector<RegWrite> g_regs;

void Capture(const void* quadwords, size_t count) {
  const auto* q = static_cast<const uint8_t*>(quadwords);
  uint64_t tag, descriptors;
  std::memcpy(&tag, q, 8);
  std::memcpy(&descriptors, q + 8, 8);
  const uint32_t loops = uint32_t(tag & 0x7FFF), prim = uint32_t(tag >> 47) & 0x7FF;
  const uint32_t regs = uint32_t(tag >> 60) ? uint32_t(tag >> 60) : 16;
  ASSERT_EQ(count, 1 + size_t(loops) * regs);
  if (descriptors == 0xE) {
    for (uint32_t i = 0; i < loops; ++i) {
      uint64_t ad[2];
      std::memcpy(ad, q + 16 + 16 * i, 16);
      g_regs.push_back({uint32_t(ad[1] & 0xFF), ad[0], g_out.size()});
    }
    return;
  }
  ASSERT_EQ(descriptors, 0x412u) << "ST, RGBAQ, XYZF2";
  for (uint32_t i = 0; i < loops; ++i) {
    const uint8_t* v = q + 16 + i * 48;
    float st[3];
    uint32_t rgba[4], xyz[4];
    std::memcpy(st, v, 12);
    std::memcpy(rgba, v + 16, 16);
    std::memcpy(xyz, v + 32, 16);
    g_out.push_back({prim, float(xyz[0]) / 16.0f, float(xyz[1]) / 16.0f, rgba[0], rgba[1], rgba[2], rgba[3],
                     xyz[3] >> 4, st[0], st[1], st[2]});
  }
}

// The registers the unit passed on, in order, each with the vertices sent before it.
void ExpectWrites(const std::vector<std::pair<uint32_t, size_t>>& writes) {
  ASSERT_EQ(g_regs.size(), writes.size());
  for (size_t i = 0; i < writes.size(); ++i) {
    EXPECT_EQ(g_regs[i].reg, writes[i].first) << "write " << i;
    EXPECT_EQ(g_regs[i].after, writes[i].second) << "write " << i;
  }
}

uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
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
    g_regs.clear();
    // Identity transform (camera space = object space), a 640 x 448 target whose centre is
    // at (320, 224), depth scale 1 and shift 0, near 0.1 and far 100.
    Unpack4(0x3F0, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0});
    Unpack4(0x3F7, {640, 448, 1, 0, 0, 0, 0, 0, 320, 224, 0, 0});
    Unpack4(0x3FB, {1, 1, 1, 1, 255, 255, 255, 0, 0.1f, 100, 0, 0, 0, 0, 0, 0});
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
  // A vertex with every quadword the built-in layout has; the normal in signed bytes.
  struct Vertex {
    std::array<float, 3> p;
    std::array<int32_t, 3> n{0, 0, -127};
    std::array<float, 2> uv{0.25f, 0.5f};
    std::array<uint32_t, 4> rgba{255, 128, 0, 255};
  };
  // A triangle facing the camera at `depth` whose corners land on (0, 0), (0, 112) and
  // (160, 0) whatever the depth.
  static std::vector<Vertex> Facing(float depth, std::array<int32_t, 3> normal = {0, 0, -127}) {
    const float d = depth / 4;
    return {{{0, 0, depth}, normal}, {{0, d, depth}, normal}, {{d, 0, depth}, normal}};
  }
  // A whole batch into the first input buffer, started as a mesh's first batch.
  void Draw(const std::vector<Vertex>& vertices) {
    Vu1Vif(0x03000000u, nullptr, 0);
    Vu1Vif(0x02000000u | 276, nullptr, 0);
    std::vector<uint32_t> w;
    for (const Vertex& v : vertices) {
      w.insert(w.end(), {Bits(v.p[0]), Bits(v.p[1]), Bits(v.p[2]), Bits(1.0f)});
      w.insert(w.end(), {Bits(v.uv[0]), Bits(v.uv[1]), 0, 0});
      w.insert(w.end(), v.rgba.begin(), v.rgba.end());
      w.insert(w.end(), {uint32_t(v.n[0]), uint32_t(v.n[1]), uint32_t(v.n[2]), 0});
    }
    const uint32_t n = uint32_t(vertices.size());
    Vu1Vif(0x01000404u, nullptr, 0);
    Vu1Vif(0x6C008000u | (4 * n) << 16, reinterpret_cast<const uint8_t*>(w.data()), w.size() * 4);
    Vu1Vif(0x04000000u | n, nullptr, 0);
    Vu1Vif(0x15000000u, nullptr, 0);
  }
  // An A+D packet of register writes at `address`, as the effect packets leave them.
  void Registers(uint32_t address, const std::vector<std::pair<uint32_t, uint64_t>>& writes) {
    std::vector<uint32_t> w = {uint32_t(writes.size()), 1u << 28, 0xE, 0};
    for (const auto& [reg, value] : writes) w.insert(w.end(), {uint32_t(value), uint32_t(value >> 32), reg, 0});
    UnpackWords(address, w);
  }
  // The second-pass tag an effect leaves at 0x3CB: PRE, the primitive, ST, RGBAQ, XYZ2.
  void SecondTag(uint32_t prim) {
    const uint64_t tag = 3 | 1ull << 46 | uint64_t(prim) << 47 | 3ull << 60;
    UnpackWords(0x3CB, {uint32_t(tag), uint32_t(tag >> 32), 0x512, 0});
  }
  static std::vector<float> Rows(bool quarterTurn, float w2 = 0) {
    // A quarter turn takes x onto y (and y onto -x).
    if (quarterTurn) return {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, w2};
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, w2};
  }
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

// Micro memory wraps: an upload that runs past its end goes on at its start, and one whose
// data ends early writes the instructions it has.
TEST_F(Vu1Test, AnUploadPastTheEndOfMicroMemoryGoesOnAtItsStart) {
  const uint32_t words[4] = {0x12345678, 0x9ABCDEF0, Vu1ProgramWord(kVu1ArrayBuiltIn, 2), 0x000002FF};
  Vu1Vif(0x4A030000u | (kVu1MicroInstructions - 1), reinterpret_cast<const uint8_t*>(words), sizeof words);
  EXPECT_EQ(Vu1Micro()[kVu1MicroInstructions - 1], 0x9ABCDEF012345678ull);
  EXPECT_EQ(Vu1Micro()[1], 0u);
  uint32_t array = 9, entry = 9;
  ASSERT_TRUE(Vu1ProgramLoaded(&array, &entry));
  EXPECT_EQ(array, kVu1ArrayBuiltIn);
  EXPECT_EQ(entry, 2u);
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

// Sends the three facing vertices through the skin array as one batch, each vertex with
// the same four bone weights (five quadwords a vertex: position, colour, weights).
void SkinnedBatch(const std::array<uint32_t, 4>& boneWeights) {
  std::vector<float> xyz;
  std::vector<uint32_t> rgba, weights;
  for (const auto& p : kFacing) {
    xyz.insert(xyz.end(), p.begin(), p.end());
    rgba.insert(rgba.end(), {255, 128, 0, 255});
    weights.insert(weights.end(), boneWeights.begin(), boneWeights.end());
  }
  Vu1Vif(0x03000000u, nullptr, 0);
  Vu1Vif(0x02000000u | 220, nullptr, 0);
  Vu1Vif(0x01000105u, nullptr, 0);
  Vu1Vif(0x68008000u | 3 << 16 | 0, reinterpret_cast<const uint8_t*>(xyz.data()), xyz.size() * 4);
  Vu1Vif(0x6C008000u | 3 << 16 | 2, reinterpret_cast<const uint8_t*>(rgba.data()), rgba.size() * 4);
  Vu1Vif(0x6C008000u | 3 << 16 | 4, reinterpret_cast<const uint8_t*>(weights.data()), weights.size() * 4);
  Vu1Vif(0x04000000u | 3, nullptr, 0);
  Vu1Vif(0x15000000u, nullptr, 0);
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
    SkinnedBatch(c.weights);
    ASSERT_EQ(g_out.size(), 3u);
    EXPECT_NEAR(g_out[0].x, c.shift, 0.1);
    EXPECT_NEAR(std::max({g_out[0].x, g_out[1].x, g_out[2].x}), 160 + c.shift, 0.1);
    EXPECT_EQ(g_out[0].g, 128u) << "the colour of the fifth-quadword layout's vertex";
  }
}

TEST_F(Vu1Test, EachSkinnedBatchTakesTheBoneMatricesAsTheyStandWhenItStarts) {
  // The same batch on bone 0 twice, the bone moved between the two: 0.25 to the right,
  // then 0.25 to the left (80 pixels at depth 2 either way).
  Upload(kVu1ArraySkin, 0);
  Mesh(3, 0x4);
  for (const float move : {0.25f, -0.25f}) {
    SCOPED_TRACE(move);
    g_out.clear();
    Unpack4(0x2D0, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, move, 0, 0, 0});
    SkinnedBatch({0x3F800004, 0, 0, 0});
    ASSERT_EQ(g_out.size(), 3u);
    EXPECT_NEAR(std::max({g_out[0].x, g_out[1].x, g_out[2].x}), 160 + move * 320, 0.1);
  }
}

TEST_F(Vu1Test, FogFallsFromTheFogPlaneToTheFarDistance) {
  // The camera's fog quadword: fog plane 2, far distance 10.
  Unpack4(0x3F6, {0, 0, -255.0f / 8, 10});
  const struct {
    const char* what;
    uint32_t array, entry;
    bool fog;
    float depth;
    uint32_t f;
  } cases[] = {
      {"at the fog plane", kVu1ArrayBuiltIn, 0, true, 2, 255},
      {"halfway", kVu1ArrayBuiltIn, 0, true, 6, 128},
      {"at the far distance", kVu1ArrayBuiltIn, 0, true, 10, 0},
      {"beyond it", kVu1ArrayBuiltIn, 0, true, 12, 0},
      {"nearer than the fog plane", kVu1ArrayBuiltIn, 0, true, 1, 255},
      {"fog off", kVu1ArrayBuiltIn, 0, false, 6, 255},
      {"culling entry", kVu1ArrayBuiltIn, 1, true, 6, 128},
      {"parallel entry", kVu1ArrayBuiltIn, 2, true, 6, 128},
      {"both passes of a dual-pass batch", kVu1ArrayDual, 0, true, 6, 128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_out.clear();
    Upload(c.array, c.entry);
    Mesh(3 | (c.fog ? 0x20 : 0), 0x4 | (c.fog ? 0x1 : 0));
    if (c.array == kVu1ArrayDual) SecondTag(0x25B | 0x20);
    Draw(Facing(c.depth));
    ASSERT_EQ(g_out.size(), c.array == kVu1ArrayDual ? 6u : 3u);
    for (const OutVertex& v : g_out) EXPECT_EQ(v.f, c.f);
  }
}

// The programs' rounding is the library's lround, float for float: halves, the last
// fractions below a half, where the fraction runs out (2^23 and up), and the values the
// library answers its own way (past 2^62, infinite, not a number).
TEST(Vu1Round, RoundsEveryFloatAsTheLibraryDoes) {
  const float big = 0x1p62f;
  const float cases[] = {0.0f, -0.0f, 0.5f, -0.5f, 1.5f, -1.5f, 2.5f, -2.5f, 0.49999997f, -0.49999997f,
                         0.50000006f, 254.5f, 255.49998f, -3.7f, 1e-30f, 8388607.5f, -8388607.5f, 8388608.0f,
                         16777215.0f, 3.0e9f, -3.0e9f, std::nextafter(big, 0.0f), -std::nextafter(big, 0.0f), big,
                         -big, 1e30f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()};
  for (const float x : cases) EXPECT_EQ(Vu1Round(x), std::lround(x)) << x;
  // The floats either side of the integers and halves near 0, and a sweep of wide ones,
  // both signs.
  for (int half = -41; half <= 41; ++half) {
    float x = float(half) / 2;
    for (int k = 0; k < 40; ++k) x = std::nextafter(x, -100.0f);
    for (int k = 0; k < 80; ++k, x = std::nextafter(x, 100.0f)) ASSERT_EQ(Vu1Round(x), std::lround(x)) << x;
  }
  for (uint32_t bits = 0x3F000000u; bits < 0x5F000000u; bits += 0x1235u) {
    float x;
    std::memcpy(&x, &bits, 4);
    ASSERT_EQ(Vu1Round(x), std::lround(x)) << x;
    ASSERT_EQ(Vu1Round(-x), std::lround(-x)) << -x;
  }
}

TEST_F(Vu1Test, APointMeshDrawsEachVertexInsideTheClipVolumeAsAPoint) {
  // The last point lies behind the eye (and, parallel, nearer than the near plane).
  const std::vector<std::array<float, 3>> points = {{0, 0, 2}, {0.5f, 0, 2}, {0, 0.5f, 2}, {0, 0, -1}};
  const struct {
    uint32_t entry;
    float right, down;  // where the second and third points land
  } cases[] = {{0, 160, 112}, {1, 160, 112}, {2, 320, 224}, {3, 320, 224}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "entry " << c.entry);
    g_out.clear();
    Upload(kVu1ArrayBuiltIn, c.entry);
    Mesh(0, 0x2);
    Batch(points);
    ASSERT_EQ(g_out.size(), 3u);
    for (const OutVertex& v : g_out) EXPECT_EQ(v.prim & 7, 0u);
    EXPECT_FLOAT_EQ(g_out[0].x, 0);
    EXPECT_FLOAT_EQ(g_out[1].x, c.right);
    EXPECT_FLOAT_EQ(g_out[2].y, c.down);
  }
}

TEST_F(Vu1Test, TheDualArrayDrawsTheBatchAgainWithTheSecondPassTag) {
  Registers(0x3CC, {{0x06, 0x1111}});
  Registers(0x3CE, {{0x07, 0x2222}});
  const std::vector<Vertex> strip = {{{0, 0, 2}}, {{0, 0.5f, 2}}, {{0.5f, 0, 2}}, {{0.5f, 0.5f, 2}}};
  const struct {
    const char* what;
    uint32_t entry, meshPrim, secondPrim;
    bool away, strip;
    size_t perPass;
  } cases[] = {
      {"perspective", 0, 3, 0x25B, false, false, 3},
      {"culling, facing", 1, 3, 0x25B, false, false, 3},
      {"culling, facing away: neither pass", 1, 3, 0x25B, true, false, 0},
      {"parallel", 2, 3, 0x25B, false, false, 3},
      {"parallel culling, facing away", 3, 3, 0x25B, true, false, 0},
      {"a strip goes out as triangles in both passes", 0, 4, 0x25C, false, true, 6},
      {"no second-pass tag placed: the first pass only", 0, 3, 0, false, false, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_out.clear();
    g_regs.clear();
    Upload(kVu1ArrayDual, c.entry);
    Mesh(c.meshPrim | 0x10, 0x4);
    if (c.secondPrim) SecondTag(c.secondPrim);
    else UnpackWords(0x3CB, {0, 0, 0, 0});
    std::vector<Vertex> batch = c.strip ? strip : Facing(2);
    if (c.away) std::swap(batch[1], batch[2]);
    Draw(batch);
    ExpectWrites({{0x06, 0}, {0x07, 0}});  // both textures before the first pass
    EXPECT_EQ(g_regs[0].value, 0x1111u);
    EXPECT_EQ(g_regs[1].value, 0x2222u);
    const size_t passes = c.secondPrim ? 2 : 1;
    ASSERT_EQ(g_out.size(), c.perPass * passes);
    if (passes == 1) continue;
    for (size_t i = 0; i < c.perPass; ++i) {
      const OutVertex &first = g_out[i], &again = g_out[c.perPass + i];
      EXPECT_EQ(first.prim, 0x13u);
      EXPECT_EQ(again.prim, 0x25Bu) << "context 2, blended, as triangles";
      EXPECT_EQ(again.x, first.x);
      EXPECT_EQ(again.y, first.y);
      EXPECT_EQ(again.s, first.s);
      EXPECT_EQ(again.t, first.t);
      EXPECT_EQ(again.g, first.g);
    }
  }
}

TEST_F(Vu1Test, TheEnvironmentPassMapsNormalsThroughTheEnvironmentFrame) {
  Registers(0x3C5, {{0x3D, 0}, {0x07, 0x2222}});         // environment pass: no fog colour, the map
  Registers(0x3C8, {{0x3D, 0xAABBCC}, {0x06, 0x1111}});  // first pass: the fog colour, the base texture
  SecondTag(0x25B);
  Unpack4(0x3CF, {1, 1, 0.5f, 0.5f});
  const struct {
    const char* what;
    std::array<int32_t, 3> normal;
    bool turned;
    float coefficient, u, v;
    uint32_t shine;
  } cases[] = {
      {"facing along the frame's at axis: the map's centre", {0, 0, -127}, false, 1, 0.5f, 0.5f, 128},
      {"along x: the map's right edge", {127, 0, 0}, false, 1, 1.0f, 0.5f, 128},
      {"up: the map's top", {0, 127, 0}, false, 1, 0.5f, 0.0f, 128},
      {"down", {0, -127, 0}, false, 1, 0.5f, 1.0f, 128},
      {"x seen by a frame turned a quarter: up", {127, 0, 0}, true, 1, 0.5f, 0.0f, 128},
      {"half the coefficient", {0, 0, -127}, false, 0.5f, 0.5f, 0.5f, 64},
      {"a coefficient past the map's own colour is clamped", {0, 0, -127}, false, 3, 0.5f, 0.5f, 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_out.clear();
    g_regs.clear();
    Unpack4(0x3CC, Rows(c.turned, c.coefficient));
    Upload(kVu1ArrayEnvironment, 0);
    Mesh(0x13, 0x4);
    Draw(Facing(2, c.normal));
    ASSERT_EQ(g_out.size(), 6u);
    // The map and a black fog colour come after the first pass.
    ExpectWrites({{0x3D, 0}, {0x06, 0}, {0x3D, 3}, {0x07, 3}});
    EXPECT_EQ(g_regs[0].value, 0xAABBCCu);
    EXPECT_EQ(g_regs[2].value, 0u);
    for (size_t i = 0; i < 3; ++i) {
      const OutVertex &first = g_out[i], &shine = g_out[3 + i];
      EXPECT_EQ(first.prim, 0x13u);
      EXPECT_NEAR(first.s / first.q, 0.25f, 1e-6);
      EXPECT_NEAR(first.t / first.q, 0.5f, 1e-6);
      EXPECT_EQ(first.r, 255u);
      EXPECT_EQ(shine.prim, 0x25Bu);
      EXPECT_EQ(shine.x, first.x);
      EXPECT_NEAR(shine.s / shine.q, c.u, 1e-6);
      EXPECT_NEAR(shine.t / shine.q, c.v, 1e-6);
      EXPECT_EQ(shine.r, c.shine);
      EXPECT_EQ(shine.g, c.shine);
      EXPECT_EQ(shine.b, c.shine);
    }
  }
}

TEST_F(Vu1Test, TheBumpOffsetPassMovesTextureCoordinatesAlongTheNormal) {
  Registers(0x3C7, {{0x42, 0x8000000002}, {0x47, 0x50002}});
  Registers(0x3CA, {{0x42, 0x8000000048}, {0x47, 0x50002}});
  // Offset 0.125 a unit of normal, fading over (far 10 - depth) / 8.
  const struct {
    const char* what;
    std::array<int32_t, 3> normal;
    bool turned;
    float depth;
    bool fade;
    float du, dv;
  } cases[] = {
      {"along x", {127, 0, 0}, false, 2, false, 0.125f, 0},
      {"up: towards the texture's top", {0, 127, 0}, false, 2, false, 0, -0.125f},
      {"facing along the frame's at axis: no offset", {0, 0, -127}, false, 2, false, 0, 0},
      {"x seen by a frame turned a quarter: up", {127, 0, 0}, true, 2, false, 0, -0.125f},
      {"at the near end of the fade", {127, 0, 0}, false, 2, true, 0.125f, 0},
      {"halfway to the far distance", {127, 0, 0}, false, 6, true, 0.0625f, 0},
      {"at the far distance", {127, 0, 0}, false, 10, true, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_out.clear();
    g_regs.clear();
    Unpack4(0x3C6, {0.125f, 0, c.fade ? 0.125f : 0, 10});
    Unpack4(0x3CD, Rows(c.turned));
    Upload(kVu1ArrayBump, 0);
    Mesh(0x13, 0x4);
    Draw(Facing(c.depth, c.normal));
    ASSERT_EQ(g_out.size(), 6u);
    ExpectWrites({{0x42, 0}, {0x47, 0}, {0x42, 3}, {0x47, 3}});
    EXPECT_EQ(g_regs[0].value, 0x8000000002u);
    EXPECT_EQ(g_regs[2].value, 0x8000000048u);
    for (size_t i = 0; i < 3; ++i) {
      const OutVertex &first = g_out[i], &offset = g_out[3 + i];
      EXPECT_EQ(first.prim, 0x53u) << "both passes blend";
      EXPECT_EQ(offset.prim, 0x53u);
      EXPECT_EQ(offset.x, first.x);
      EXPECT_EQ(offset.r, first.r);
      EXPECT_NEAR(offset.s / offset.q - first.s / first.q, c.du, 1e-5);
      EXPECT_NEAR(offset.t / offset.q - first.t / first.q, c.dv, 1e-5);
    }
  }
}

TEST_F(Vu1Test, BumpAndEnvironmentDrawTheOffsetPassThenTheEnvironmentPass) {
  Unpack4(0x3BC, {0.125f, 0, 0, 10});
  Registers(0x3BD, {{0x42, 0x8000000002}, {0x47, 0x50002}, {0x3D, 0xAABBCC}, {0x06, 0x1111}});
  Registers(0x3C2, {{0x42, 0x8000000048}, {0x47, 0x50002}});
  Unpack4(0x3C5, Rows(false));
  Registers(0x3C8, {{0x3D, 0}, {0x07, 0x2222}});
  SecondTag(0x25B);
  Unpack4(0x3CC, Rows(true, 0.5f));
  Unpack4(0x3CF, {1, 1, 0.5f, 0.5f});
  Upload(kVu1ArrayBumpEnvironment, 1);
  Mesh(0x13, 0x4);
  Draw(Facing(2, {127, 0, 0}));
  ASSERT_EQ(g_out.size(), 9u);
  ExpectWrites({{0x42, 0}, {0x47, 0}, {0x3D, 0}, {0x06, 0}, {0x42, 3}, {0x47, 3}, {0x3D, 6}, {0x07, 6}});
  for (size_t i = 0; i < 3; ++i) {
    const OutVertex &first = g_out[i], &offset = g_out[3 + i], &shine = g_out[6 + i];
    EXPECT_EQ(offset.prim, 0x53u);
    EXPECT_NEAR(offset.s / offset.q - first.s / first.q, 0.125f, 1e-5) << "the bump frame does not turn";
    EXPECT_EQ(shine.prim, 0x25Bu);
    EXPECT_NEAR(shine.s / shine.q, 0.5f, 1e-6) << "the environment frame turns x onto up";
    EXPECT_NEAR(shine.t / shine.q, 0.0f, 1e-6);
    EXPECT_EQ(shine.r, 64u);
  }
}

TEST_F(Vu1Test, TheEffectArraysDrawNoLines) {
  Registers(0x3CC, {{0x06, 0x1111}});
  Registers(0x3CE, {{0x07, 0x2222}});
  SecondTag(0x25B);
  for (uint32_t array : {kVu1ArrayBump, kVu1ArrayEnvironment, kVu1ArrayBumpEnvironment, kVu1ArrayDual}) {
    for (uint32_t entry : {4u, 6u}) {
      SCOPED_TRACE(testing::Message() << "array " << array << " entry " << entry);
      Upload(array, entry);
      Mesh(1, 0x14);
      Batch({{0, 0, 2}, {0.5f, 0, 2}});
      EXPECT_TRUE(g_out.empty());
      EXPECT_TRUE(g_regs.empty());
    }
  }
}

TEST_F(Vu1Test, ADirectionalLightScalesByTheSurfaceDiffuseAlone) {
  // A light of colour (1, 0.5, 0.25) shining along +z onto black vertices.
  Lights({Bits(1.0f), Bits(0.5f), Bits(0.25f), 1, 0, 0, Bits(1.0f), 0});
  const struct {
    const char* what;
    float ambient, specular, diffuse;
    std::array<int32_t, 3> normal;
    float r, g, b;
  } cases[] = {
      {"full diffuse, facing the light", 0, 0, 255, {0, 0, -127}, 255, 127.5f, 63.75f},
      {"half diffuse", 0, 0, 127.5f, {0, 0, -127}, 127.5f, 63.75f, 31.875f},
      {"turned away from the light", 0, 0, 255, {0, 0, 127}, 0, 0, 0},
      {"ambient does not scale a directional light", 255, 0, 0, {0, 0, -127}, 0, 0, 0},
      {"the specular coefficient lights nothing", 0, 255, 0, {0, 0, -127}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_out.clear();
    Unpack4(0x3FC, {c.ambient, c.specular, c.diffuse, 0});
    Upload(kVu1ArrayBuiltIn, 0);
    Mesh(3, 0x4);
    std::vector<Vertex> batch = Facing(2, c.normal);
    for (Vertex& v : batch) v.rgba = {0, 0, 0, 255};
    Draw(batch);
    ASSERT_EQ(g_out.size(), 3u);
    EXPECT_NEAR(g_out[0].r, c.r, 1.0);
    EXPECT_NEAR(g_out[0].g, c.g, 1.0);
    EXPECT_NEAR(g_out[0].b, c.b, 1.0);
  }
}

// The unit's packets through the graphics processor into a 64 x 64 frame with a depth
// buffer that both contexts share.
class Vu1GsTest : public Vu1Test {
 protected:
  void SetUp() override {
    Vu1Test::SetUp();
    dir_ = "/tmp/korvo_vu1gs_" + std::to_string(::getpid());
    std::filesystem::remove_all(dir_);
    ::setenv("KORVO_STATE", dir_.c_str(), 1);
    VramRelease();
    std::memset(VramBase(), 0, kVramSize);
    GsReset();
    for (int c = 0; c < 2; ++c) {
      GsRegisterWrite(uint8_t(kGsFrame1 + c), 1ull << 16);            // page 0, 64 wide, 32-bit
      GsRegisterWrite(uint8_t(kGsZbuf1 + c), 10);                     // page 10, 32-bit, written
      GsRegisterWrite(uint8_t(kGsScissor1 + c), 63ull << 16 | 63ull << 48);
      GsRegisterWrite(uint8_t(kGsTest1 + c), 1ull << 16 | 2ull << 17);  // depth greater or equal
    }
    Vu1OutputSet(nullptr);
    // A 64 x 64 target centred on (32, 32); depth 1 maps to 2^20.
    Unpack4(0x3F7, {64, 64, 1048576, 0, 0, 0, 0, 0, 32, 32, 0, 0});
  }
  void TearDown() override {
    Vu1Test::TearDown();
    VramRelease();
    std::filesystem::remove_all(dir_);
  }
  static uint32_t Px(int x, int y) { return GsPixelFetch(kPsmCt32, 0, 1, uint32_t(x), uint32_t(y)) & 0xFFFFFF; }
  std::string dir_;
};

TEST_F(Vu1GsTest, TheDualPassesSecondPassLandsOnEveryPixelOfTheFirst) {
  // A slanted triangle (depths 2, 3, 4); the second pass adds its colour to the first's.
  GsRegisterWrite(kGsAlpha2, 0x8000000068ull);
  SecondTag(0x24B);  // triangles, Gouraud, blended, context 2, untextured
  std::vector<Vertex> batch = {{{0.2f, 0.2f, 2}}, {{0.4f, 3.2f, 4}}, {{2.4f, 0.3f, 3}}};
  for (Vertex& v : batch) v.rgba = {100, 50, 0, 128};
  Upload(kVu1ArrayDual, 0);
  Mesh(0x0B, 0x4);
  Draw(batch);
  size_t doubled = 0, single = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const uint32_t p = Px(x, y);
      doubled += p == 0x0064C8;
      single += p == 0x003264;
    }
  }
  EXPECT_GT(doubled, 800u);
  EXPECT_EQ(single, 0u) << "a pixel of the first pass the second missed";
}

TEST_F(Vu1GsTest, AFoggedBatchTakesTheFogColourByItsDepth) {
  // Fog plane 2, far distance 4; fog colour blue.
  Unpack4(0x3F6, {0, 0, -255.0f / 2, 4});
  GsRegisterWrite(kGsFogCol, 0xFF0000);
  const struct {
    float depth;
    uint32_t red, blue;
  } cases[] = {{2, 100, 0}, {3, 50, 126}, {4, 0, 254}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "depth " << c.depth);
    std::memset(VramBase(), 0, kVramSize);
    std::vector<Vertex> batch = {{{0, 0, c.depth}}, {{0, c.depth, c.depth}}, {{c.depth, 0, c.depth}}};
    for (Vertex& v : batch) v.rgba = {100, 0, 0, 128};
    Upload(kVu1ArrayBuiltIn, 0);
    Mesh(0x0B | 0x20, 0x4 | 0x1);
    Draw(batch);
    const uint32_t p = Px(16, 16);
    EXPECT_NEAR(double(p & 0xFF), c.red, 1);
    EXPECT_NEAR(double(p >> 16), c.blue, 1);
  }
}

}  // namespace
