// The skin pipelines end to end on the console device: the skinned bar read from its
// clump file draws through the skin atomic pipeline, the vector unit blends its bones
// from the matrices sent to 0x2D0, and the host graphics processor draws the result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "platform/gpu/dma.h"
#include "platform/gpu/gs.h"
#include "platform/vu/vu1.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/driver/kv2/kv2test.h"
#include "vevuz/plugin/skin/rpskin_testkit.h"
#include "vevuz/plugin/skin/rpskinpipes.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baframe.h"
#include "vevuz/src/baraster.h"
#include "vevuz/world/pipe/p2/kv2/kv2.h"
#include "vevuz/world/pipe/p2/wpnodes.h"
#include "vevuz/world/rpworld.h"

namespace {

constexpr float kQuarterTurn = 1.57079633f;

using Pixels = std::set<std::pair<int, int>>;

Pixels DrawnPixels() {
  RwKv2DmaPacketClose();
  RwKv2DmaKick();
  const uint32_t page = uint32_t(plat::GsRegisterRead(plat::kGsFrame1) & 0x1FF);
  Pixels drawn;
  for (int y = 0; y < 448; ++y)
    for (int x = 0; x < 640; ++x)
      if (plat::GsPixelFetch(plat::kPsmCt32, page * 32, 10, x, y) & 0xFFFFFF) drawn.insert({x, y});
  return drawn;
}

// Pixels one set has and the other lacks that have no pixel both share next to them.
size_t StrayPixels(const Pixels& a, const Pixels& b) {
  size_t stray = 0;
  for (const auto& p : a) {
    if (b.count(p)) continue;
    bool near = false;
    for (int dy = -1; dy <= 1 && !near; ++dy)
      for (int dx = -1; dx <= 1 && !near; ++dx)
        near = b.count({p.first + dx, p.second + dy}) && a.count({p.first + dx, p.second + dy});
    if (!near) ++stray;
  }
  return stray;
}

Frame* FrameAt(void* object, Vector3 position) {
  Frame* frame = RwFrameMake();
  Matrix m{};
  m.right = {1, 0, 0}, m.up = {0, 1, 0}, m.at = {0, 0, 1}, m.pos = position;
  m.flags = RwMatrixOrthonormal;
  RwFrameMatrixApply(frame, &m, RwCombineReplace);
  RwObjectFrameSet(object, frame);
  return frame;
}

// The VIF commands of a draw, passed on to the vector unit.
std::vector<std::pair<uint32_t, size_t>> g_vif;
void Recording(uint32_t code, const uint8_t* data, size_t bytes) {
  g_vif.emplace_back(code, bytes);
  plat::Vu1Vif(code, data, bytes);
}

class SkinPipesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = "/tmp/korvo_skinpipes_" + std::to_string(::getpid());
    kv2test::HostFresh(dir_);
    plat::Vu1Reset();
    RwEngineDeviceSourceSet(nullptr);
    ASSERT_TRUE(RwEngineSetup(nullptr, 0, 4u << 20));
    RpWorldConsoleInstallSet(KV2ConsoleInstall);
    ASSERT_TRUE(RpWorldModulesInstall());
    ASSERT_TRUE(RpHAnimInstall());
    ASSERT_TRUE(RpSkinInstall());
    uint8_t params[16] = {};
    ASSERT_TRUE(RwEngineDeviceOpen(params));
    RwKv2DepthBufferBitsSet(1);
    RwKv2DmaMemorySet(614400, 1, 1);
    RwKv2FrameQueueLimitSet(2);
    ASSERT_TRUE(RwEngineModeSelect(82) && RwEngineRun());
    BoundingBox box{{100, 100, 100}, {-100, -100, -100}};
    world_ = RpWorldMake(&box);
    ambient_ = RpLightMake(RpLightAmbient);
    ambient_->color = RwRGBAReal{1, 1, 1, 1};
    RpWorldLightInsert(world_, ambient_);
    camera_ = RwCameraMake();
    cameraFrame_ = FrameAt(camera_, Vector3{-0.8f, 1.6f, -8});
    raster_ = RwRasterMake(640, 448, 0, RwRasterTypeCamera);
    camera_->frameBuffer = raster_;
    RpWorldCameraInsert(world_, camera_);
    const int32_t ids[2] = {1, 2};
    hierarchy_ = RpHAnimHierarchyMakeFromTables(2, nullptr, ids, 0, 36);
    ASSERT_NE(hierarchy_, nullptr);
  }
  void TearDown() override {
    if (hierarchy_) RpHAnimHierarchyFree(hierarchy_);
    if (world_) {
      RpWorldLightExtract(world_, ambient_);
      RpLightFree(ambient_);
      RwCameraFree(camera_);
      RwFrameFree(cameraFrame_);
      RwRasterFree(raster_);
      RpWorldFree(world_);
    }
    plat::VifCommandHookSet(plat::Vu1Vif);
    kv2test::EngineDown();
    RpWorldConsoleInstallSet(nullptr);
    RxWorldPlatformPipesSet(nullptr, nullptr);
    RwKv2FrameQueueLimitSet(3);
    plat::VramRelease();
    std::filesystem::remove_all(dir_);
    ::alarm(0);
  }
  // Draws the clump into a cleared frame; the pixels drawn.
  Pixels Draw(RpClumpObj* clump) {
    RpWorldClumpInsert(world_, clump);
    EXPECT_EQ(RwCameraDrawBegin(camera_), camera_);
    const uint32_t black = 0xFF000000;
    RwKv2CameraClear(camera_, const_cast<uint32_t*>(&black), 3);
    RwKv2DmaPacketClose();
    RwKv2DmaKick();
    EXPECT_EQ(RpClumpDraw(clump), clump);
    Pixels drawn = DrawnPixels();
    RwCameraDrawEnd(camera_);
    RpWorldClumpExtract(world_, clump);
    return drawn;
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
  std::string dir_;
  RpWorldObj* world_ = nullptr;
  RpLightObj* ambient_ = nullptr;
  EngineCamera* camera_ = nullptr;
  Frame* cameraFrame_ = nullptr;
  Raster* raster_ = nullptr;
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
  // Straightened, the same atomic draws another shape: the matrices follow the bones.
  skintest::BarPose(0, hierarchy_->matrices);
  const Pixels straight = Draw(bent);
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
    g_vif.clear();
    plat::VifCommandHookSet(Recording);
    EXPECT_FALSE(Draw(bar).empty());
    plat::VifCommandHookSet(plat::Vu1Vif);
    size_t at = 0;
    while (at < g_vif.size() && g_vif[at].first != c.unpack) ++at;
    ASSERT_LT(at, g_vif.size()) << "the matrix unpack";
    EXPECT_EQ(g_vif[at].second, size_t(64 * c.bones));
    ASSERT_GT(at, 0u);
    EXPECT_EQ(g_vif[at - 1].first, 0x01000404u) << "STCYCL right before";
    EXPECT_EQ(std::count_if(g_vif.begin(), g_vif.end(), [](auto& v) { return (v.first & 0xFF00FFFFu) == 0x6C0002D0u; }),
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
