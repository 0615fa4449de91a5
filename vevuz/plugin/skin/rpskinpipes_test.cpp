// The skin pipelines end to end on the console device: the skinned bar read from its
// clump file draws through the skin atomic pipeline, the vector unit blends its bones
// from the matrices sent to 0x2D0, and the host graphics processor draws the result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "vevuz/plugin/skin/rpskin_testkit.h"
#include "vevuz/plugin/skin/rpskinpipes.h"
#include "vevuz/world/pipe/p2/kv2/kv2scene_testkit.h"

namespace {

constexpr float kQuarterTurn = 1.57079633f;

using kv2scene::Pixels;
using kv2scene::StrayPixels;
using kv2scene::VifLog;

class SkinPipesTest : public kv2scene::SceneTest {
 protected:
  SkinPipesTest() { cameraAt_ = {-0.8f, 1.6f, -8}; }
  bool PluginsInstall() override { return RpHAnimInstall() && RpSkinInstall(); }
  void SetUp() override {
    kv2scene::SceneTest::SetUp();
    const int32_t ids[2] = {1, 2};
    hierarchy_ = RpHAnimHierarchyMakeFromTables(2, nullptr, ids, 0, 36);
    ASSERT_NE(hierarchy_, nullptr);
  }
  void TearDown() override {
    if (hierarchy_) RpHAnimHierarchyFree(hierarchy_);
    kv2scene::SceneTest::TearDown();
  }
  // The bar read from its file, bound to the hierarchy posed at `angle`.
  RpClumpObj* SkinnedBar(float angle, int32_t bones = 2) {
    RpClumpObj* clump = skintest::ClumpFromBytes(skintest::BarClumpBytes(RwRGBA{220, 180, 40, 255}, bones));
    if (!clump) return nullptr;
    skintest::BarPose(angle, hierarchy_->matrices);
    RpSkinAtomicHierarchyBind(RpAtomicFromClumpLink(clump->atomicList.next), hierarchy_);
    return clump;
  }
  // The same bar with its vertices posed on the main processor and no skin.
  RpClumpObj* PlainBar(float angle) {
    RpClumpObj* clump = skintest::ClumpFromBytes(skintest::BarClumpBytes(RwRGBA{220, 180, 40, 255}));
    if (!clump) return nullptr;
    RpAtomicObj* atomic = RpAtomicFromClumpLink(clump->atomicList.next);
    RpGeometryObj* g = atomic->geometry;
    RpSkinGeometrySkinSet(g, nullptr);
    const std::vector<Vector3> posed = skintest::BarPosed(angle);
    RpGeometryEditBegin(g, RpGeometryEditAll);
    std::memcpy(g->morphTarget[0].verts, posed.data(), posed.size() * sizeof(Vector3));
    RpGeometryEditEnd(g);
    atomic->pipeline = nullptr;
    return clump;
  }
  RpHAnimHierarchyObj* hierarchy_ = nullptr;
};

// A bar bent 90 degrees by its bones covers the pixels of the same bar bent on the main
// processor and drawn unskinned; the straight bar does not.
TEST_F(SkinPipesTest, ABarBentByItsBonesCoversThePixelsOfTheBarBentOnTheMainProcessor) {
  RpClumpObj* bent = SkinnedBar(kQuarterTurn);
  ASSERT_NE(bent, nullptr);
  RpAtomicObj* atomic = RpAtomicFromClumpLink(bent->atomicList.next);
  EXPECT_EQ(atomic->pipeline, RpSkinPipelineGet(rpSKINPIPEATOMIC)) << "a skinned atomic read gets the skin pipeline";
  const Pixels skinned = Draw(bent);
  uint32_t array = 99, entry = 99;
  ASSERT_TRUE(plat::Vu1ProgramLoaded(&array, &entry));
  EXPECT_EQ(array, uint32_t(plat::kVu1ArraySkin));
  RpClumpObj* plain = PlainBar(kQuarterTurn);
  ASSERT_NE(plain, nullptr);
  const Pixels expected = Draw(plain);
  ASSERT_GT(expected.size(), 2000u);
  EXPECT_EQ(StrayPixels(skinned, expected), 0u);
  EXPECT_EQ(StrayPixels(expected, skinned), 0u);
  // The KV2Manager skin pipeline sends the same weights and matrices from its mesh callback.
  skintest::BarPose(kQuarterTurn, hierarchy_->matrices);
  atomic->pipeline = RpSkinPipelineGet(rpSKINPIPEMANAGER);
  const Pixels managed = Draw(bent);
  EXPECT_EQ(StrayPixels(managed, expected), 0u);
  EXPECT_EQ(StrayPixels(expected, managed), 0u);
  atomic->pipeline = RpSkinPipelineGet(rpSKINPIPEATOMIC);
  // Straightened, the same atomic draws another shape: the matrices follow the bones;
  // the vertices stay instanced as they were.
  skintest::BarPose(0, hierarchy_->matrices);
  const Pixels straight = Draw(bent);
  EXPECT_EQ(atomic->geometry->lockedSinceLastInst, 0) << "the change flags spent";
  ResourceEntry* instanced = (*KV2GeometryTable(atomic->geometry))[1];
  EXPECT_EQ(Draw(bent), straight);
  EXPECT_EQ((*KV2GeometryTable(atomic->geometry))[1], instanced);
  EXPECT_GT(StrayPixels(straight, skinned) + StrayPixels(skinned, straight), 500u);
  RpClumpFree(bent);
  RpClumpFree(plain);
}

// The matrices go with the first mesh: STCYCL 0x01000404 and UNPACK 0x6C0002D0 with
// 4B quadwords (64 bones: NUM 0, 256 quadwords), landing at 0x2D0 and no further.
TEST_F(SkinPipesTest, TheFirstMeshCarriesOneMatrixPerBoneTo0x2D0) {
  struct Case {
    int32_t bones;
    uint32_t unpack;
  } cases[] = {{2, 0x6C0802D0u}, {23, 0x6C5C02D0u}, {64, 0x6C0002D0u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bones);
    RpClumpObj* bar = SkinnedBar(kQuarterTurn, c.bones);
    ASSERT_NE(bar, nullptr);
    uint8_t* memory = plat::Vu1Data();
    const uint32_t marker[4] = {0xDEADBEEF, 0xDEADBEEF, 0xDEADBEEF, 0xDEADBEEF};
    for (uint32_t q = 0x2D0; q < 0x3D0; ++q) std::memcpy(memory + 16 * q, marker, 16);
    kv2scene::VifRecord(true);
    EXPECT_FALSE(Draw(bar).empty());
    kv2scene::VifRecord(false);
    const auto& vif = VifLog();
    size_t at = 0;
    while (at < vif.size() && vif[at].first != c.unpack) ++at;
    ASSERT_LT(at, vif.size()) << "the matrix unpack";
    EXPECT_EQ(vif[at].second, size_t(64 * c.bones));
    ASSERT_GT(at, 0u);
    EXPECT_EQ(vif[at - 1].first, 0x01000404u) << "STCYCL right before";
    EXPECT_EQ(std::count_if(vif.begin(), vif.end(), [](auto& v) { return (v.first & 0xFF00FFFFu) == 0x6C0002D0u; }),
              1) << "one object, one matrix packet";
    // Bone 1 turned a quarter about z, its inverse bind moving it down by 2: its matrix's
    // right row is (0, 1, 0) and its position (2, 2, 0) ... as the work buffer gives it.
    const float* right1 = plat::Vu1Floats(0x2D4);
    EXPECT_NEAR(right1[0], 0.0f, 1e-6f);
    EXPECT_NEAR(right1[1], 1.0f, 1e-6f);
    for (uint32_t q = 0x2D0; q < 0x2D0 + 4u * uint32_t(c.bones); ++q)
      EXPECT_NE(std::memcmp(memory + 16 * q, marker, 16), 0) << std::hex << q;
    for (uint32_t q = 0x2D0 + 4u * uint32_t(c.bones); q < 0x3D0; ++q)
      EXPECT_EQ(std::memcmp(memory + 16 * q, marker, 16), 0) << std::hex << q;
    RpClumpFree(bar);
  }
}

// Without a hierarchy the skin matrices are identities: the bar draws as modelled.
TEST_F(SkinPipesTest, WithoutAHierarchyTheBarDrawsAsModelled) {
  RpClumpObj* bar = SkinnedBar(0);
  ASSERT_NE(bar, nullptr);
  RpAtomicObj* atomic = RpAtomicFromClumpLink(bar->atomicList.next);
  const Pixels straight = Draw(bar);
  RpSkinAtomicHierarchyBind(atomic, nullptr);
  EXPECT_EQ(Draw(bar), straight);
  RpClumpFree(bar);
}

}  // namespace
