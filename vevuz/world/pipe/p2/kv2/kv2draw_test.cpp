// The console path end to end: the engine on the console device, a cube read from our
// own clump file drawn through "KV2All", the DMA chain walked into the host vector unit
// and its programs' primitives rasterised by the host graphics processor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/gpu/gs.h"
#include "platform/vu/vu1.h"
#include "tools/model_set.h"
#include "tools/world_writer.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/driver/kv2/kv2test.h"
#include "vevuz/driver/kv2/kv2vuobject.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baframe.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/pipe/p2/p2im3d.h"
#include "vevuz/src/pipe/p2/p2nodes.h"
#include "vevuz/src/rwtest_engine.h"
#include "vevuz/world/pipe/p2/kv2/kv2.h"
#include "vevuz/world/pipe/p2/kv2/kv2pipes_testkit.h"
#include "vevuz/world/pipe/p2/kv2/kv2start.h"
#include "vevuz/world/pipe/p2/wpnodes.h"
#include "vevuz/world/pipe/p2/wptest_cube.h"
#include "vevuz/world/rpworld.h"

namespace {

// Screen triangles of the generic path, rasterised by the same graphics processor.
int32_t GsIndexed(int32_t, const void* vertices, int32_t, const uint16_t* indices, int32_t count) {
  const auto* v = static_cast<const RxScrSpaceVertexObj*>(vertices);
  const Kv2DeviceState* s = RwKv2DeviceStateGet();
  plat::GsRegisterWrite(plat::kGsPrim, 3);
  for (int32_t i = 0; i < count; ++i) {
    const RxScrSpaceVertexObj& q = v[indices[i]];
    plat::GsRegisterWrite(plat::kGsRgbaq, uint64_t(uint32_t(q.red)) | uint64_t(uint32_t(q.green)) << 8 |
                                              uint64_t(uint32_t(q.blue)) << 16 | uint64_t(0x80) << 24);
    const uint64_t x = uint64_t((q.x + float(s->offsetX)) * 16.0f + 0.5f);
    const uint64_t y = uint64_t((q.y + float(s->offsetY)) * 16.0f + 0.5f);
    plat::GsRegisterWrite(plat::kGsXyz2, x | y << 16 | uint64_t(uint32_t(q.z)) << 32);
  }
  return 1;
}

// Pixels of the frame buffer being drawn that are not black, once the chain has gone out.
std::set<std::pair<int, int>> DrawnPixels() {
  RwKv2DmaPacketClose();
  RwKv2DmaKick();
  const uint32_t page = uint32_t(plat::GsRegisterRead(plat::kGsFrame1) & 0x1FF);
  std::set<std::pair<int, int>> drawn;
  for (int y = 0; y < 448; ++y)
    for (int x = 0; x < 640; ++x)
      if (plat::GsPixelFetch(plat::kPsmCt32, page * 32, 10, x, y) & 0xFFFFFF) drawn.insert({x, y});
  return drawn;
}

// The colour of a pixel of the frame buffer last drawn into.
uint32_t Colour(std::pair<int, int> p) {
  const uint32_t page = uint32_t(plat::GsRegisterRead(plat::kGsFrame1) & 0x1FF);
  return plat::GsPixelFetch(plat::kPsmCt32, page * 32, 10, uint32_t(p.first), uint32_t(p.second)) & 0xFFFFFF;
}

// Begins the camera and clears its frame to black; the clear goes out at once, because
// the generic path's stand-in for 2D drawing writes straight to the graphics processor.
void BeginCleared(EngineCamera* camera) {
  EXPECT_EQ(RwCameraDrawBegin(camera), camera);
  const uint32_t black = 0xFF000000;
  RwKv2CameraClear(camera, const_cast<uint32_t*>(&black), 3);
  RwKv2DmaPacketClose();
  RwKv2DmaKick();
}

// A frame looking down +z from `position`, attached to `object`.
Frame* FrameLookingAlongZ(void* object, Vector3 position) {
  Frame* frame = RwFrameMake();
  Matrix m{};
  m.right = {1, 0, 0}, m.up = {0, 1, 0}, m.at = {0, 0, 1}, m.pos = position;
  m.flags = RwMatrixOrthonormal;
  RwFrameMatrixApply(frame, &m, RwCombineReplace);
  RwObjectFrameSet(object, frame);
  return frame;
}

int g_instances = 0, g_sends = 0;
int32_t CountingInstance(KV2AllObjectRecord* r, void** data, uint32_t n) {
  ++g_instances;
  return KV2AllInstance(r, data, n);
}
int32_t CountingSend(KV2AllObjectRecord* r) {
  ++g_sends;
  return KV2AllMatBridge(r);
}

class KV2DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = "/tmp/korvo_kv2draw_" + std::to_string(::getpid());
    kv2test::HostFresh(dir_);
    plat::Vu1Reset();
    ASSERT_EQ(kv2start::ConsoleEngineOpen(4u << 20), nullptr);
    RwEngineInstance->device.im2DIndexedPrimDraw = reinterpret_cast<RwGenericFunction>(GsIndexed);

    cube_ = wptest::CubeClumpFromFile(RwRGBA{200, 100, 50, 255});
    ASSERT_NE(cube_, nullptr);
    atomic_ = RpAtomicFromClumpLink(cube_->atomicList.next);

    BoundingBox box{{100, 100, 100}, {-100, -100, -100}};
    world_ = RpWorldMake(&box);
    ambient_ = RpLightMake(RpLightAmbient);
    ambient_->color = RwRGBAReal{1, 1, 1, 1};
    RpWorldLightInsert(world_, ambient_);
    RpWorldClumpInsert(world_, cube_);
    camera_ = RwCameraMake();
    cameraFrame_ = FrameLookingAlongZ(camera_, Vector3{0.3f, -0.2f, -5});
    raster_ = RwRasterMake(640, 448, 0, RwRasterTypeCamera);
    camera_->frameBuffer = raster_;
    RpWorldCameraInsert(world_, camera_);
    pipes_ = std::make_unique<kv2pipes::Pipes>();
    ASSERT_TRUE(pipes_->Built());
  }
  void TearDown() override {
    pipes_.reset();
    if (world_) {
      RpWorldClumpExtract(world_, cube_);
      RpClumpFree(cube_);
      RpWorldLightExtract(world_, ambient_);
      RpLightFree(ambient_);
      RwCameraFree(camera_);
      RwFrameFree(cameraFrame_);
      RwRasterFree(raster_);
      RpWorldFree(world_);
    }
    kv2test::EngineDown();
    RpWorldConsoleInstallSet(nullptr);
    RxWorldPlatformPipesSet(nullptr, nullptr);
    RwKv2FrameQueueLimitSet(3);
    plat::VramRelease();
    std::filesystem::remove_all(dir_);
    ::alarm(0);
  }
  // Draws the cube into a cleared frame and returns the pixels that were drawn.
  // `centre`, when given, receives the colour drawn at the centre of the frame.
  std::set<std::pair<int, int>> Draw(bool generic, RxPipelineObj* atomicPipeline = nullptr,
                                     uint32_t* centre = nullptr) {
    RxPipelineObj* materialDefault = RpMaterialPipelineDefaultGet();
    atomic_->pipeline = atomicPipeline;
    if (generic) {
      atomic_->pipeline = RpPipelineSlotGet(RpPipelineAtomic, RpSlotGeneric);
      RpMaterialPipelineDefaultSet(RpPipelineSlotGet(RpPipelineMaterial, RpSlotGeneric));
    }
    BeginCleared(camera_);
    EXPECT_EQ(RpClumpDraw(cube_), cube_);
    const auto drawn = DrawnPixels();
    if (centre) {
      const uint32_t page = uint32_t(plat::GsRegisterRead(plat::kGsFrame1) & 0x1FF);
      *centre = plat::GsPixelFetch(plat::kPsmCt32, page * 32, 10, 320, 224) & 0xFFFFFF;
    }
    RwCameraDrawEnd(camera_);
    atomic_->pipeline = nullptr;
    RpMaterialPipelineDefaultSet(materialDefault);
    return drawn;
  }
  std::string dir_;
  RpClumpObj* cube_ = nullptr;
  RpAtomicObj* atomic_ = nullptr;
  RpWorldObj* world_ = nullptr;
  RpLightObj* ambient_ = nullptr;
  EngineCamera* camera_ = nullptr;
  Frame* cameraFrame_ = nullptr;
  Raster* raster_ = nullptr;
  std::unique_ptr<kv2pipes::Pipes> pipes_;  // the pipelines a test draws through besides the defaults
};

// Every pixel one path drew and the other did not lies next to a pixel both drew.
size_t StrayPixels(const std::set<std::pair<int, int>>& a, const std::set<std::pair<int, int>>& b) {
  size_t stray = 0;
  for (const auto& p : a) {
    if (b.count(p)) continue;
    bool near = false;
    for (int dy = -1; dy <= 1 && !near; ++dy)
      for (int dx = -1; dx <= 1 && !near; ++dx) near = b.count({p.first + dx, p.second + dy}) && a.count({p.first + dx, p.second + dy});
    if (!near) ++stray;
  }
  return stray;
}

TEST_F(KV2DrawTest, ACubeThroughKV2AllCoversThePixelsOfTheGenericPath) {
  const auto console = Draw(false);
  const auto generic = Draw(true);
  ASSERT_GT(generic.size(), 10000u) << "the near face spans about 160 x 112 pixels";
  EXPECT_NEAR(double(console.size()), double(generic.size()), 0.02 * double(generic.size()));
  EXPECT_EQ(StrayPixels(console, generic), 0u);
  EXPECT_EQ(StrayPixels(generic, console), 0u);
}

TEST_F(KV2DrawTest, AMeshThatDidNotChangeCostsOnlyTheSendStep) {
  RxPipelineNodeObj* node = &RpMaterialPipelineDefaultGet()->nodes[0];
  RxKV2AllMatCallbackSet(node, KV2CbInstance, reinterpret_cast<void*>(CountingInstance));
  RxKV2AllMatCallbackSet(node, KV2CbSend, reinterpret_cast<void*>(CountingSend));
  g_instances = g_sends = 0;
  Draw(false);
  EXPECT_EQ(g_instances, 1);
  EXPECT_EQ(g_sends, 1);
  const uint64_t uploads = plat::Vu1CountersGet().uploads;
  EXPECT_GT(uploads, 0u) << "the program went up once";
  ResourceEntry* entry = (*KV2GeometryTable(atomic_->geometry))[1];
  ASSERT_NE(entry, nullptr);
  const auto drawn = Draw(false);
  EXPECT_EQ(g_instances, 1) << "no instancing on the second frame";
  EXPECT_EQ(g_sends, 2);
  EXPECT_EQ((*KV2GeometryTable(atomic_->geometry))[1], entry);
  EXPECT_EQ(plat::Vu1CountersGet().uploads, uploads) << "the same code chain is not sent again";
  EXPECT_GT(drawn.size(), 10000u) << "and the kept packet still draws the cube";
  // Editing the positions asks for a refill in place.
  RpGeometryEditBegin(atomic_->geometry, 0x2);
  Draw(false);
  EXPECT_EQ(g_instances, 2);
  RxKV2AllMatCallbackSet(node, KV2CbInstance, reinterpret_cast<void*>(KV2AllInstance));
  RxKV2AllMatCallbackSet(node, KV2CbSend, reinterpret_cast<void*>(KV2AllMatBridge));
}

// Instancing ahead drops the packets an earlier draw left in the resource arena and
// makes new ones outside it, which no later arena pressure can evict.
TEST_F(KV2DrawTest, InstancingAheadReplacesArenaPacketsWithPermanentOnes) {
  Draw(false);
  ResourceEntry* arena = (*KV2GeometryTable(atomic_->geometry))[1];
  ASSERT_NE(arena, nullptr);
  ASSERT_NE(arena->next, nullptr) << "a plain draw instances into the arena";
  EXPECT_EQ(RwCameraDrawBegin(camera_), camera_);
  EXPECT_TRUE(RpAtomicInstanceAhead(atomic_));
  RwCameraDrawEnd(camera_);
  ResourceEntry* permanent = (*KV2GeometryTable(atomic_->geometry))[1];
  ASSERT_NE(permanent, nullptr);
  EXPECT_EQ(permanent->next, nullptr);
  EXPECT_EQ(permanent->prev, nullptr);
  EXPECT_EQ(permanent->owner, atomic_->geometry);
  EXPECT_EQ(atomic_->geometry->flags & (RpGeometryNative | RpGeometryNativeInstance), RpGeometryNative);
  EXPECT_GT(Draw(false).size(), 10000u) << "the permanent packet draws the cube";

  RpWorldObj* floor = wptest::FloorWorld();
  ASSERT_NE(floor, nullptr);
  EngineCamera* camera = RwCameraMake();
  Frame* frame = FrameLookingAlongZ(camera, Vector3{0, 0, -5});
  RwCameraFarPlaneSet(camera, 100);
  camera->frameBuffer = raster_;
  RpWorldCameraInsert(floor, camera);
  BeginCleared(camera);
  EXPECT_EQ(RpWorldDraw(floor), floor);
  RwCameraDrawEnd(camera);
  std::vector<RpWorldSectorObj*> sectors;
  RpWorldVisitSectors(
      floor,
      [](RpWorldSectorObj* s, void* out) {
        static_cast<std::vector<RpWorldSectorObj*>*>(out)->push_back(s);
        return s;
      },
      &sectors);
  ResourceEntry* drawn = nullptr;
  for (RpWorldSectorObj* s : sectors)
    if (*KV2SectorTable(s) && (*KV2SectorTable(s))[1]) drawn = (*KV2SectorTable(s))[1];
  ASSERT_NE(drawn, nullptr);
  ASSERT_NE(drawn->next, nullptr);
  BeginCleared(camera);
  EXPECT_TRUE(RpWorldInstanceAll(floor));
  RwCameraDrawEnd(camera);
  for (RpWorldSectorObj* s : sectors) {
    ResourceEntry** table = *KV2SectorTable(s);
    if (!table || !s->mesh) continue;
    for (uint32_t i = 0; i < s->mesh->numMeshes; ++i) {
      ASSERT_NE(table[i + 1], nullptr);
      EXPECT_EQ(table[i + 1]->next, nullptr) << "sector meshes are instanced outside the arena";
    }
  }
  RwCameraFree(camera);
  RwFrameFree(frame);
  RpWorldFree(floor);
}

TEST_F(KV2DrawTest, TheManagerAndPacketDrivenPipelinesDrawTheCubeAsKV2AllDoes) {
  const auto all = Draw(false);
  const uint64_t uploads = plat::Vu1CountersGet().uploads;
  const auto managed = Draw(false, pipes_->managerAtomic);
  EXPECT_GT(managed.size(), 10000u);
  EXPECT_EQ(managed, all) << "the same program, transform and packets";
  EXPECT_EQ(plat::Vu1CountersGet().uploads, uploads) << "the program already sent is not sent again";
  const auto again = Draw(false, pipes_->managerAtomic);
  EXPECT_EQ(again, all) << "the kept instance draws the same";
  // The packet-driven pipelines: the object node hands each mesh on as a packet.
  const auto allInOne = Draw(false, pipes_->allInOneAtomic);
  EXPECT_EQ(allInOne, all);
  RpMaterialObj* material = atomic_->geometry->matList.materials[0];
  material->pipeline = pipes_->vanillaMaterial;
  EXPECT_EQ(Draw(false, pipes_->vanillaAtomic), all) << "through the material's own pipeline";
  material->pipeline = nullptr;
}

// The program's code chain goes up with the first mesh that selects it and not again until
// another entry has been selected in between.
TEST_F(KV2DrawTest, ACodeChainIsSentOnceUntilAnotherIsSelected) {
  struct Step {
    const char* what;
    int32_t projection;
    bool sent;
  } steps[] = {
      {"perspective, first draw", RwCameraPerspective, true},
      {"perspective again", RwCameraPerspective, false},
      {"parallel: another entry", RwCameraParallel, true},
      {"parallel again", RwCameraParallel, false},
      {"back to perspective", RwCameraPerspective, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_NE(RwCameraProjectionSet(camera_, step.projection), nullptr);
    const uint64_t uploads = plat::Vu1CountersGet().uploads;
    EXPECT_FALSE(Draw(false).empty());
    EXPECT_EQ(plat::Vu1CountersGet().uploads > uploads, step.sent);
    uint32_t array = 99, entry = 99;
    ASSERT_TRUE(plat::Vu1ProgramLoaded(&array, &entry));
    EXPECT_EQ(array, uint32_t(plat::kVu1ArrayBuiltIn));
    EXPECT_EQ((entry & 2) != 0, step.projection == RwCameraParallel) << "entry " << entry;
  }
}

// A spot light alone: the lighting matrix (4 quadwords), the light's record (3) and the
// closing zero (1) land at 0x3D0-0x3D7 of vector-unit memory, and nothing beyond.
TEST_F(KV2DrawTest, ASpotLightSendsFourPlusThreePlusOneQuadwords) {
  RpWorldLightExtract(world_, ambient_);
  RpLightObj* spot = RpLightMake(RpLightSpot);
  ASSERT_NE(spot, nullptr);
  spot->color = RwRGBAReal{1, 1, 1, 1};
  RpLightRadiusSet(spot, 100);
  RpLightConeAngleSet(spot, 0.5f);
  Frame* frame = FrameLookingAlongZ(spot, Vector3{0, 0, -5});
  RpWorldLightInsert(world_, spot);
  uint8_t* memory = plat::Vu1Data();
  const uint32_t marker[4] = {0xDEADBEEF, 0xDEADBEEF, 0xDEADBEEF, 0xDEADBEEF};
  for (uint32_t q = 0x3D0; q < 0x3F0; ++q) std::memcpy(memory + 16 * q, marker, 16);
  EXPECT_FALSE(Draw(false).empty()) << "the spot light lights the cube";
  EXPECT_EQ(plat::Vu1Words(0x3D4)[3], uint32_t(RpLightSpot)) << "the type in the record's first quadword";
  for (uint32_t q = 0x3D0; q < 0x3D7; ++q)
    EXPECT_NE(std::memcmp(memory + 16 * q, marker, 16), 0) << "quadword " << std::hex << q;
  const uint32_t zero[4] = {};
  EXPECT_EQ(std::memcmp(memory + 16 * 0x3D7, zero, 16), 0) << "the closing zero";
  for (uint32_t q = 0x3D8; q < 0x3F0; ++q)
    EXPECT_EQ(std::memcmp(memory + 16 * q, marker, 16), 0) << "quadword " << std::hex << q << " untouched";
  RpWorldLightExtract(world_, spot);
  RpLightFree(spot);
  RwFrameFree(frame);
  RpWorldLightInsert(world_, ambient_);
}

// Fog through the console path: with fog from 2 to 10 the cube's near face, 4 in front of
// the camera, keeps 255 x (10 - 4) / 8 = 191 of its colour and takes the rest from the
// fog colour.
TEST_F(KV2DrawTest, FoggedMeshesBlendTowardsTheFogColourByDepth) {
  uint32_t clear = 0;
  EXPECT_FALSE(Draw(false, nullptr, &clear).empty());
  ASSERT_EQ(clear, 0x3264C8u) << "the cube lit by a white ambient light shows its material colour";
  camera_->fogPlane = 2;
  RwCameraFarPlaneSet(camera_, 10);
  ASSERT_EQ(RwKv2DrawStatePut(15, reinterpret_cast<void*>(intptr_t(0xFFFF0000))), 1);  // red fog
  ASSERT_EQ(RwKv2DrawStatePut(14, reinterpret_cast<void*>(intptr_t(1))), 1);
  uint32_t fogged = 0;
  EXPECT_FALSE(Draw(false, nullptr, &fogged).empty());
  RwKv2DrawStatePut(14, nullptr);
  // 191 / 256 of the colour and 64 / 256 of the fog's.
  EXPECT_NEAR(double(fogged & 0xFF), (191.0 * 200 + 64.0 * 255) / 256, 3.0) << "red towards the fog's";
  EXPECT_NEAR(double((fogged >> 8) & 0xFF), 191.0 * 100 / 256, 3.0) << "green fades";
  EXPECT_NEAR(double((fogged >> 16) & 0xFF), 191.0 * 50 / 256, 3.0) << "blue fades";
}

// A turned cube of material colour (200, 100, 50) under a dim ambient light and a grey
// directional light (together short of saturation): through the console path every face keeps the material's hue, the
// faces turned to the light are brighter than those turned away, and each pixel has the
// colour the generic path gives it.
TEST_F(KV2DrawTest, ALitCubeThroughKV2AllHasTheColoursOfTheGenericPath) {
  ambient_->color = RwRGBAReal{0.3f, 0.3f, 0.3f, 1};
  RpLightObj* sun = RpLightMake(RpLightDirectional);
  sun->color = RwRGBAReal{0.6f, 0.6f, 0.6f, 1};
  // The light travels along (0.6, -0.5, 0.62): it falls on the cube's left, top and near faces.
  Frame* sunFrame = RwFrameMake();
  Matrix sm{};
  sm.right = {0.72f, 0, -0.69f}, sm.up = {-0.35f, 0.86f, -0.36f}, sm.at = {0.6f, -0.5f, 0.62f};
  RwFrameMatrixApply(sunFrame, &sm, RwCombineReplace);
  RwObjectFrameSet(sun, sunFrame);
  RpWorldLightInsert(world_, sun);
  struct SunOut {
    RpWorldObj* world;
    RpLightObj* sun;
    Frame* frame;
    ~SunOut() {
      RpWorldLightExtract(world, sun);
      RpLightFree(sun);
      RwFrameFree(frame);
    }
  } sunOut{world_, sun, sunFrame};
  // The cube turned 35 degrees about y and 25 about x, so three faces face the camera.
  const float cy = std::cos(0.61f), sy = std::sin(0.61f), cx = std::cos(0.436f), sx = std::sin(0.436f);
  Matrix turn{};
  turn.right = {cy, 0, -sy}, turn.up = {sy * sx, cx, cy * sx}, turn.at = {sy * cx, -sx, cy * cx};
  turn.flags = RwMatrixOrthonormal;
  RwFrameMatrixApply(RpClumpFrameGet(cube_), &turn, RwCombineReplace);

  auto colours = [&](bool generic) {
    const auto drawn = Draw(generic);
    std::map<std::pair<int, int>, uint32_t> c;
    for (const auto& p : drawn) c[p] = Colour(p);
    return c;
  };
  // Draw() ends the camera: the colours are read from the buffer drawn, by pixel.
  const auto console = colours(false), generic = colours(true);
  ASSERT_GT(generic.size(), 10000u);
  size_t compared = 0, bright = 0, dim = 0;
  for (const auto& [p, g] : generic) {
    const auto it = console.find(p);
    if (it == console.end()) continue;
    ++compared;
    const uint32_t k = it->second;
    for (int ch = 0; ch < 24; ch += 8)
      ASSERT_NEAR(int((k >> ch) & 255), int((g >> ch) & 255), 2) << p.first << "," << p.second << " channel " << ch / 8;
    const int r = int(k & 255), gr = int((k >> 8) & 255), b = int((k >> 16) & 255);
    ASSERT_TRUE(r > gr && gr > b) << "the material's hue at " << p.first << "," << p.second;
    if (r >= 120) ++bright;
    if (r <= 80) ++dim;
  }
  EXPECT_GT(compared, generic.size() * 95 / 100);
  EXPECT_GT(bright, compared / 10) << "faces turned to the light";
  EXPECT_GT(dim, compared / 10) << "faces turned away: the ambient light alone, 0.3 x (200, 100, 50)";
}

// The first light an object writes takes the lighting material from the object's surface:
// an atomic's first material, through each pipeline that lights atomics.
TEST_F(KV2DrawTest, TheLightsOfAnAtomicCarryItsFirstMaterialsSurface) {
  RpMaterialObj* material = RpMeshHeaderMeshes(atomic_->geometry->mesh)[0].material;
  ASSERT_NE(material, nullptr);
  atomic_->geometry->flags |= RpGeometryLight;
  const char* pipelines[] = {nullptr, "AllInOneAtomic", "KV2ManagerAtomic"};
  float level = 0.25f;
  for (const char* name : pipelines) {
    SCOPED_TRACE(name ? name : "KV2AllAtomic");
    material->surfaceProps = RpSurfaceProperties{level, level / 2, level * 3};
    float* lit = RwKv2VuStateGet()->lightingMaterial;
    lit[0] = lit[1] = lit[2] = -1;
    Draw(false, name ? pipes_->Named(name) : nullptr);
    EXPECT_FLOAT_EQ(lit[0], level * 255.0f);
    EXPECT_FLOAT_EQ(lit[1], level / 2 * 255.0f);
    EXPECT_FLOAT_EQ(lit[2], level * 3 * 255.0f);
    level += 0.05f;
  }
}

TEST_F(KV2DrawTest, TheBridgeBlendsEveryTranslucentMeshEvenOnTheRasterOfAnOpaqueOne) {
  // Two meshes without texture (the same null raster): the second is translucent.
  RpMaterialObj* opaque = models::MaterialMake(RwRGBA{255, 255, 255, 255});
  RpMaterialObj* glass = models::MaterialMake(RwRGBA{255, 255, 255, 128});
  RpMeshObj meshes[2] = {{nullptr, 0, opaque}, {nullptr, 0, glass}};
  KV2DMASessionRecord record{};
  record.kind = 1;
  record.object = atomic_;
  KV2MatBridgeNodeData settings{};
  KV2MatBridgeInit(&settings);
  ResourceEntry* none = nullptr;
  struct Case {
    int mesh;
    bool blended;
  } cases[] = {{0, false}, {1, true}, {0, false}};
  ASSERT_EQ(RwCameraDrawBegin(camera_), camera_);
  for (const Case& c : cases) {
    KV2Mesh mesh{&meshes[c.mesh], &none};
    KV2MatBridgeMesh(&record, &mesh, &settings);
    EXPECT_EQ((RwKv2DeviceStateGet()->primFlags & 0x40) != 0, c.blended) << "mesh " << c.mesh;
  }
  RwCameraDrawEnd(camera_);
  RpMaterialRelease(opaque);
  RpMaterialRelease(glass);
}

// A prelit floor 1.5 below the eye from z = 0 to 20
// and x = -4 to 4, in two sectors of one quad each, seen from (0, 0, -5).
TEST_F(KV2DrawTest, AWorldSectorThroughKV2AllCoversThePixelsOfTheGenericPath) {
  RpWorldObj* floor = wptest::FloorWorld();
  ASSERT_NE(floor, nullptr);
  EngineCamera* camera = RwCameraMake();
  Frame* frame = FrameLookingAlongZ(camera, Vector3{0, 0, -5});
  RwCameraFarPlaneSet(camera, 100);
  camera->frameBuffer = raster_;
  RpWorldCameraInsert(floor, camera);
  auto draw = [&](bool generic) {
    if (generic) {
      RpWorldSectorPipelineDefaultSet(RpPipelineSlotGet(RpPipelineWorldSector, RpSlotGeneric));
      RpMaterialPipelineDefaultSet(RpPipelineSlotGet(RpPipelineMaterial, RpSlotGeneric));
    }
    BeginCleared(camera);
    EXPECT_EQ(RpWorldDraw(floor), floor);
    const auto drawn = DrawnPixels();
    RwCameraDrawEnd(camera);
    RpWorldSectorPipelineDefaultSet(nullptr);
    RpMaterialPipelineDefaultSet(nullptr);
    return drawn;
  };
  const auto console = draw(false);
  const auto generic = draw(true);
  // A trapezoid from y 237.44 (far edge, x 268.8 to 371.2) to 291.2 (near edge, x 64 to
  // 576): about 16,500 pixels.
  ASSERT_GT(generic.size(), 15000u);
  EXPECT_NEAR(double(console.size()), double(generic.size()), 0.02 * double(generic.size()));
  EXPECT_EQ(StrayPixels(console, generic), 0u);
  EXPECT_EQ(StrayPixels(generic, console), 0u);
  RwCameraFree(camera);
  RwFrameFree(frame);
  RpWorldFree(floor);
}

// Immediate mode through KV2All: a quad as a fan in front of the camera at depth 4 covers
// the pixels a hand projection gives, and a strip far longer than one pass of circular
// DMA memory is drawn in passes without touching the caller's vertices.
class KV2Im3DTest : public KV2DrawTest {
 protected:
  std::set<std::pair<int, int>> Frame(const std::function<void()>& draw) {
    BeginCleared(camera_);
    draw();
    const auto drawn = DrawnPixels();
    RwCameraDrawEnd(camera_);
    return drawn;
  }
  static RwIm3DVertexObj V(float x, float y, float z) {
    RwIm3DVertexObj v{};
    v.x = x, v.y = y, v.z = z;
    v.red = 255, v.green = 200, v.blue = 100, v.alpha = 255;
    return v;
  }
};

TEST_F(KV2Im3DTest, TheImmediateModePipelinesAreTheConsolesAndAFanKeepsItsShape) {
  EXPECT_EQ(RwIm3DRenderPipelineGet(RwPrimTypeTriFan), RwIm3DRenderPipelineGet(RwPrimTypeTriList));
  EXPECT_EQ(RwIm3DRenderPipelineGet(RwPrimTypeTriStrip), RwIm3DRenderPipelineGet(RwPrimTypeTriList));
  EXPECT_EQ(RwIm3DRenderPipelineGet(RwPrimTypePolyLine), RwIm3DRenderPipelineGet(RwPrimTypeLineList));
  // Triangles and lines each draw through a KV2All pipeline of their own, whose material
  // pipeline is a KV2AllMat one sized for its kind.
  for (int32_t type : {RwPrimTypeTriList, RwPrimTypeLineList}) {
    SCOPED_TRACE(type);
    RxPipelineObj* render = RwIm3DRenderPipelineGet(type);
    ASSERT_NE(render, nullptr);
    EXPECT_NE(render, RwIm3DDefaultRenderPipelineGet(type));
    EXPECT_EQ(render->nodes[0].nodeDef, RxKV2AllNodeDefGet());
    RxPipelineObj* material = static_cast<const KV2AllNodeData*>(render->nodes[0].privateData)->materialOverride;
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->nodes[0].nodeDef, RxKV2AllMatNodeDefGet());
  }
  EXPECT_NE(RwIm3DRenderPipelineGet(RwPrimTypeTriList), RwIm3DRenderPipelineGet(RwPrimTypeLineList));
  // The camera sits at (0.3, -0.2, -5); a 1 x 1 square at z = -1 around (0.3, -0.2) spans
  // 640 x 448 / 8 around the centre: x 280 to 360, y 196 to 252.
  std::vector<RwIm3DVertexObj> quad = {V(-0.2f, -0.7f, -1), V(-0.2f, 0.3f, -1), V(0.8f, 0.3f, -1), V(0.8f, -0.7f, -1)};
  const auto drawn = Frame([&] {
    ASSERT_NE(RwIm3DVerticesPrepare(quad.data(), 4, nullptr, 0), nullptr);
    EXPECT_EQ(RwIm3DPrimDraw(RwPrimTypeTriFan), 1);
    RwIm3DFinish();
  });
  EXPECT_NEAR(double(drawn.size()), 80.0 * 56.0, 200.0);
  EXPECT_TRUE(drawn.count({320, 224}));
  EXPECT_FALSE(drawn.count({270, 224}));
  EXPECT_FALSE(drawn.count({320, 260}));
}

TEST_F(KV2Im3DTest, ALongStripIsDrawnInPassesAndTheCallersVerticesStayAsTheyWere) {
  // 20,000 vertices zig-zagging across a band: far more than one pass holds.
  std::vector<RwIm3DVertexObj> strip;
  for (int i = 0; i < 20000; ++i) {
    const float x = -0.7f + 2.0f * float(i / 2) / 10000.0f;
    strip.push_back(V(x, (i & 1) ? 0.3f : -0.7f, -1));
  }
  const std::vector<RwIm3DVertexObj> copy = strip;
  const uint64_t runs = plat::Vu1CountersGet().programRuns;
  const auto drawn = Frame([&] {
    ASSERT_NE(RwIm3DVerticesPrepare(strip.data(), int32_t(strip.size()), nullptr, 0), nullptr);
    EXPECT_EQ(RwIm3DPrimDraw(RwPrimTypeTriStrip), 1);
    RwIm3DFinish();
  });
  EXPECT_GT(plat::Vu1CountersGet().programRuns - runs, 300u) << "about 20000 / 66 batches";
  EXPECT_EQ(std::memcmp(strip.data(), copy.data(), strip.size() * sizeof(RwIm3DVertexObj)), 0);
  // The band spans x from -0.7 to 1.3 around the eye at 0.3: 640 x (2 / 8) wide, with no
  // gap where one pass ends and the next begins.
  int row = 0;
  for (int x = 0; x < 640; ++x) row += drawn.count({x, 224}) ? 1 : 0;
  EXPECT_NEAR(row, 160, 2);
}

TEST_F(KV2Im3DTest, APassThatCannotHoldOneBatchFailsTheDrawInsteadOfLooping) {
  // The triangle render pipeline's material pipeline, where the batch layout lives.
  RxPipelineObj* render = RwIm3DRenderPipelineGet(RwPrimTypeTriList);
  RxPipelineObj* material = static_cast<const KV2AllNodeData*>(render->nodes[0].privateData)->materialOverride;
  auto* d = static_cast<KV2AllMatNodeData*>(material->nodes[0].privateData);
  const uint16_t kept = d->list.clusters[4].batchStride;
  d->list.clusters[4].batchStride = 5000;  // 80,000 bytes a batch: no batch fits
  std::vector<RwIm3DVertexObj> tri = {V(0, 0, -1), V(0, 0.3f, -1), V(0.3f, 0, -1)};
  Frame([&] {
    ASSERT_NE(RwIm3DVerticesPrepare(tri.data(), 3, nullptr, 0), nullptr);
    EXPECT_EQ(RwIm3DPrimDraw(RwPrimTypeTriList), 0);
    RwIm3DFinish();
  });
  d->list.clusters[4].batchStride = kept;
  std::vector<RwIm3DVertexObj> none;
  EXPECT_EQ(RwIm3DVerticesPrepare(tri.data(), 0, nullptr, 0), nullptr) << "preparing no vertices fails";
}

// "FastIm3DRender" (the immediate-mode manager) is built but not installed: drawn through
// it, a primitive covers the pixels of the generic immediate-mode path, whether it fits one
// pass of circular DMA memory or needs several, and the caller's arrays are only read.
class KV2ManagerIm3DTest : public KV2Im3DTest {
 protected:
  // Draws with the generic immediate-mode pipelines (generic) or with "FastIm3DRender".
  std::set<std::pair<int, int>> DrawWith(bool generic, int32_t type, std::vector<RwIm3DVertexObj>& v,
                                         std::vector<uint16_t>& indices, int32_t expected = 1) {
    if (generic) RwIm3DTransformPipelineSet(nullptr);
    RxPipelineObj* kept = RwIm3DRenderPipelineGet(type);
    RwIm3DRenderPipelineSet(generic ? RwIm3DDefaultRenderPipelineGet(type) : pipes_->fastIm3DRender, type);
    const auto drawn = Frame([&] {
      ASSERT_NE(RwIm3DVerticesPrepare(v.data(), int32_t(v.size()), nullptr, 0), nullptr);
      EXPECT_EQ(indices.empty() ? RwIm3DPrimDraw(type)
                                : RwIm3DIndexedPrimDraw(type, indices.data(), int32_t(indices.size())),
                expected);
      RwIm3DFinish();
    });
    RwIm3DRenderPipelineSet(kept, type);
    if (generic) {
      // Nothing hands the console's transform pipeline back once another is in use: the
      // console's immediate mode is installed afresh, as the world module's open does.
      KV2FastIm3DPipelinesRemove();
      EXPECT_EQ(KV2FastIm3DPipelinesInstall(), 1);
    }
    return drawn;
  }
  static std::vector<RwIm3DVertexObj> Disc(int ring) {
    std::vector<RwIm3DVertexObj> v = {V(0.3f, -0.2f, -1)};
    for (int i = 0; i <= ring; ++i) {
      const float a = -6.2831853f * float(i) / float(ring);  // clockwise, as the quads
      v.push_back(V(0.3f + 0.6f * std::cos(a), -0.2f + 0.4f * std::sin(a), -1));
    }
    return v;
  }
  static std::vector<RwIm3DVertexObj> Band(int n) {
    std::vector<RwIm3DVertexObj> v;
    for (int i = 0; i < n; ++i) v.push_back(V(-0.7f + 2.0f * float(i / 2) / float(n / 2), (i & 1) ? 0.3f : -0.7f, -1));
    return v;
  }
};

TEST_F(KV2ManagerIm3DTest, TrianglesCoverTheGenericPathsPixelsInOneOrManyPasses) {
  EXPECT_EQ(pipes_->fastIm3DRender->nodes[0].nodeDef, RxKV2ManagerNodeDefGet(2));
  for (int32_t type : {RwPrimTypeLineList, RwPrimTypePolyLine, RwPrimTypeTriList, RwPrimTypeTriStrip, RwPrimTypeTriFan})
    EXPECT_NE(RwIm3DRenderPipelineGet(type)->nodes[0].nodeDef, RxKV2ManagerNodeDefGet(2)) << "not installed, type " << type;
  const std::vector<RwIm3DVertexObj> quad = {V(-0.2f, -0.7f, -1), V(-0.2f, 0.3f, -1), V(0.8f, 0.3f, -1),
                                             V(0.8f, -0.7f, -1)};
  struct Case {
    const char* name;
    int32_t type;
    std::vector<RwIm3DVertexObj> vertices;
    std::vector<uint16_t> indices;
    uint64_t minRuns;  // vector-unit program runs the manager needs at least
  } cases[] = {
      {"indexed list", RwPrimTypeTriList, quad, {0, 1, 2, 0, 2, 3}, 1},
      {"indexed fan from the third corner", RwPrimTypeTriFan, quad, {2, 3, 0, 1}, 1},
      {"unindexed fan in passes", RwPrimTypeTriFan, Disc(3000), {}, 9000 / 60},
      {"strip in passes", RwPrimTypeTriStrip, Band(6000), {}, 6000 / 68},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto vertices = c.vertices;
    const auto indices = c.indices;
    const auto generic = DrawWith(true, c.type, c.vertices, c.indices);
    const uint64_t runs = plat::Vu1CountersGet().programRuns;
    const auto console = DrawWith(false, c.type, c.vertices, c.indices);
    EXPECT_GE(plat::Vu1CountersGet().programRuns - runs, c.minRuns);
    ASSERT_GT(generic.size(), 2000u);
    EXPECT_NEAR(double(console.size()), double(generic.size()), 0.02 * double(generic.size()));
    EXPECT_EQ(StrayPixels(console, generic), 0u);
    EXPECT_EQ(StrayPixels(generic, console), 0u);
    EXPECT_EQ(std::memcmp(c.vertices.data(), vertices.data(), vertices.size() * sizeof(RwIm3DVertexObj)), 0);
    EXPECT_EQ(c.indices, indices);
  }
}

TEST_F(KV2ManagerIm3DTest, APolylineDrawsTheLinesOfTheKV2AllLinePipeline) {
  std::vector<RwIm3DVertexObj> line = {V(-0.5f, -0.6f, -1), V(0.1f, 0.2f, -1), V(0.6f, -0.4f, -1), V(1.0f, 0.1f, -1)};
  std::vector<uint16_t> none;
  const auto console = DrawWith(false, RwPrimTypePolyLine, line, none);
  const auto lines = Frame([&] {
    ASSERT_NE(RwIm3DVerticesPrepare(line.data(), int32_t(line.size()), nullptr, 0), nullptr);
    EXPECT_EQ(RwIm3DPrimDraw(RwPrimTypePolyLine), 1);
    RwIm3DFinish();
  });
  ASSERT_GT(lines.size(), 100u) << "three segments about 190 pixels long";
  EXPECT_EQ(StrayPixels(console, lines), 0u);
  EXPECT_EQ(StrayPixels(lines, console), 0u);
}

int g_meshCalls = 0, g_objectEnds = 0, g_lastCount = 0;
int32_t RefuseMesh(void**, int32_t count) {
  ++g_meshCalls;
  g_lastCount = count;
  return 0;
}
int32_t CountObjectEnd(KV2DMASessionRecord* r) {
  g_objectEnds += r->kind == 2 ? 1 : 0;
  return 1;
}

TEST_F(KV2ManagerIm3DTest, AMeshCallbackThatRefusesEveryPassDrawsNothingAndTheMemoryComesBack) {
  RxPipelineNodeObj* node = &pipes_->fastIm3DRender->nodes[0];
  ASSERT_EQ(RxKV2ManagerMeshCallbackSet(node, RefuseMesh), node);
  ASSERT_EQ(RxKV2ManagerObjectEndCallbackSet(node, CountObjectEnd), node);
  g_meshCalls = g_objectEnds = g_lastCount = 0;
  auto strip = Band(6000);
  std::vector<uint16_t> none;
  // Several frames of refused passes: memory that was never sent must not run out.
  for (int frame = 0; frame < 4; ++frame) EXPECT_TRUE(DrawWith(false, RwPrimTypeTriStrip, strip, none).empty());
  EXPECT_GT(g_meshCalls, 4 * 2) << "one call per pass";
  EXPECT_EQ(g_lastCount, 2) << "no visible clusters: the mesh and the session record";
  EXPECT_EQ(g_objectEnds, 4);
  RxKV2ManagerMeshCallbackSet(node, nullptr);
  RxKV2ManagerObjectEndCallbackSet(node, nullptr);
  EXPECT_FALSE(DrawWith(false, RwPrimTypeTriStrip, strip, none).empty());
}

TEST_F(KV2ManagerIm3DTest, APassThatCannotHoldOneBatchFailsTheDrawInsteadOfLooping) {
  auto* d = static_cast<KV2ManagerNodeData*>(pipes_->fastIm3DRender->nodes[0].privateData);
  KV2BatchLayout kept = d->instance.layout.list;
  for (KV2ClusterLayout& c : d->instance.layout.list.clusters) c.batchStride = 5000;  // 80,000 bytes a batch
  std::vector<RwIm3DVertexObj> tri = {V(0, 0, -1), V(0, 0.3f, -1), V(0.3f, 0, -1)};
  std::vector<uint16_t> none;
  EXPECT_TRUE(DrawWith(false, RwPrimTypeTriList, tri, none, 0).empty());
  d->instance.layout.list = kept;
  EXPECT_FALSE(DrawWith(false, RwPrimTypeTriList, tri, none).empty());
}

using kv2pipes::ManagerPipeline;

// A material pipeline of one KV2AllMat node for points, 64 to a batch, with the callbacks
// of the engine's material pipeline.
RxPipelineObj* PointMaterialPipeline() {
  RxPipelineObj* p = RxPipelineMake();
  if (!p || !RxPipelineEditBegin(p) ||
      !RxPipelineNodesAppend(p, nullptr, RxKV2AllMatNodeDefGet(), static_cast<RxNodeDefObj*>(nullptr))) {
    RxPipelineFree(p);
    return nullptr;
  }
  RxPipelineNodeObj* n = &p->nodes[0];
  const bool ok = RxKV2AllMatGenerateCluster(n, &RxClKV2xyz, 0) && RxKV2AllMatGenerateCluster(n, &RxClKV2uv, 1) &&
                  RxKV2AllMatGenerateCluster(n, &RxClKV2rgba, 3) && RxKV2AllMatGenerateCluster(n, &RxClKV2normal, 4) &&
                  RxKV2AllMatPointBufferSizesSet(n, 4, 64) && RxPipelineEditEnd(p);
  if (!ok) {
    RxPipelineFree(p);
    return nullptr;
  }
  n = &p->nodes[0];
  RxKV2AllMatVifOffsetSet(n, 276);
  const auto* engine = static_cast<const KV2AllMatNodeData*>(RpMaterialPipelineDefaultGet()->nodes[0].privateData);
  for (int32_t kind = 1; kind <= 8; ++kind)
    if (engine->callbacks[kind - 1]) RxKV2AllMatCallbackSet(n, kind, engine->callbacks[kind - 1]);
  return p;
}

// A point-list geometry drawn through a manager for points alone, and through "KV2AllAtomic"
// with a material pipeline for points: one pixel per point, whether the points fit one
// batch or need several.
TEST_F(KV2DrawTest, APointListDrawsOnePixelPerPoint) {
  RxPipelineObj* points = ManagerPipeline(1, 0x10);
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(static_cast<KV2ManagerNodeData*>(points->nodes[0].privateData)->instance.layout.list.verticesPerBatch, 64u);
  RxPipelineObj* pointMaterial = PointMaterialPipeline();
  ASSERT_NE(pointMaterial, nullptr);
  EXPECT_EQ(static_cast<KV2AllMatNodeData*>(pointMaterial->nodes[0].privateData)->list.verticesPerBatch, 64u);
  RpGeometryObj* cube = RpGeometryAddRef(atomic_->geometry);
  struct Case {
    const char* what;
    int first, last;  // grid steps
    int dx, dy;       // pixels between points
    uint64_t minRuns;
  } cases[] = {
      {"7 x 7 points in one batch", -3, 3, 20, 14, 1},
      {"21 x 21 points in seven batches of 64", -10, 10, 8, 7, 7},
  };
  // The camera sits at (0.3, -0.2, -5): at z = -1 one unit spans 80 pixels across and 56
  // down from the centre (320, 224); each point lies half a pixel into its pixel.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    models::Mesh m;
    for (int j = c.first; j <= c.last; ++j)
      for (int i = c.first; i <= c.last; ++i)
        m.vertices.push_back(
            Vector3{0.3f + (float(c.dx * i) + 0.5f) / 80.0f, -0.2f + (float(c.dy * j) + 0.5f) / 56.0f, -1});
    const uint32_t n = uint32_t(m.vertices.size());
    m.normals.assign(n, Vector3{0, 0, -1});
    m.uvs.assign(n, RwTexCoords{0, 0});
    for (uint32_t t = 0; t < n; t += 3) m.triangles.push_back({{uint16_t(t % n), uint16_t((t + 1) % n), uint16_t((t + 2) % n)}, 0});
    RpMaterialObj* material = models::MaterialMake(RwRGBA{200, 100, 50, 255});
    RpGeometryObj* g = models::GeometryMake(m, {material}, RpGeometryModulateMaterialColour);
    RpMaterialRelease(material);
    ASSERT_NE(g, nullptr);
    RpMeshObj* mesh = RpMeshHeaderMeshes(g->mesh);
    ASSERT_EQ(g->mesh->numMeshes, 1u);
    ASSERT_GE(mesh->numIndices, n);
    g->mesh->flags = 0x10;
    g->mesh->totalIndicesInMesh = n;
    mesh->numIndices = n;
    for (uint32_t i = 0; i < n; ++i) mesh->indices[i] = uint16_t(i);
    RpAtomicGeometrySet(atomic_, g, 0);
    RpGeometryRelease(g);
    uint64_t runs = plat::Vu1CountersGet().programRuns;
    const auto drawn = Draw(false, points);
    EXPECT_GE(plat::Vu1CountersGet().programRuns - runs, c.minRuns);
    g->matList.materials[0]->pipeline = pointMaterial;
    RxKV2ResEntryTableReset(KV2GeometryTable(g), 1);  // instanced afresh by KV2All's own steps
    runs = plat::Vu1CountersGet().programRuns;
    EXPECT_EQ(Draw(false), drawn) << "through KV2All the same pixels";
    EXPECT_GE(plat::Vu1CountersGet().programRuns - runs, c.minRuns);
    g->matList.materials[0]->pipeline = nullptr;
    EXPECT_EQ(drawn.size(), size_t(n)) << "one pixel each, nothing joined between them";
    // Columns and rows of the grid, evenly spaced around the centre (whichever way the
    // axes run on the screen).
    std::set<int> drawnX, drawnY;
    for (const auto& p : drawn) drawnX.insert(p.first), drawnY.insert(p.second);
    auto spaced = [&](const std::set<int>& at, int step, int centre) {
      if (at.size() != size_t(c.last - c.first + 1)) return false;
      for (auto a = at.begin(), b = std::next(a); b != at.end(); ++a, ++b)
        if (*b - *a != step) return false;
      return std::abs(*at.begin() + *at.rbegin() - 2 * centre) <= step + 1;
    };
    EXPECT_TRUE(spaced(drawnX, c.dx, 320));
    EXPECT_TRUE(spaced(drawnY, c.dy, 224));
  }
  RpAtomicGeometrySet(atomic_, cube, 0);
  RpGeometryRelease(cube);
  RxPipelineFree(points);
  RxPipelineFree(pointMaterial);
}

// The manager's own cluster records: a visible colour cluster is instanced into an array
// that the mesh callback gets after the mesh and the session record; it holds the
// mesh's colours, and what the callback writes there is what the vector unit draws.
RxClusterDefObj g_rgbaVisible{"KV2rgba.csl", 0, (0x6E006001u & ~CL_ATTRIB_OPAQUE) | CL_ATTRIB_READ | CL_ATTRIB_WRITE,
                              "KV2"};
struct MeshArguments {
  int calls = 0;
  int32_t count = 0;
  void* data = nullptr;
  void* entryArray = nullptr;
  bool coloursAsFilled = true;
  uint32_t filled = 0xFF000000u;  // the colour the instancing should have filled in
  uint32_t paint = 0;             // 0: leave the colours
} g_meshArguments;
int32_t ColourMesh(void** arguments, int32_t count) {
  MeshArguments& m = g_meshArguments;
  ++m.calls;
  m.count = count;
  auto* mesh = static_cast<KV2Mesh*>(arguments[0]);
  m.data = count > 2 ? arguments[2] : nullptr;
  if (!*mesh->slot || !m.data) return 0;
  const KV2InstanceHeader* h = KV2InstanceOf(*mesh->slot);
  m.entryArray = h->visible[0].data;
  auto* colours = static_cast<uint32_t*>(m.data);
  for (uint32_t j = 0; j < h->vertexCount; ++j) {
    if (!m.paint && colours[j] != m.filled) m.coloursAsFilled = false;
    if (m.paint) colours[j] = m.paint;
  }
  return 1;
}

TEST_F(KV2DrawTest, TheManagersMeshCallbackGetsTheVisibleClusterAndWhatItWritesIsDrawn) {
  RxPipelineObj* managed = ManagerPipeline(1, 0, &g_rgbaVisible);
  ASSERT_NE(managed, nullptr);
  EXPECT_EQ(static_cast<KV2ManagerNodeData*>(managed->nodes[0].privateData)->instance.visibleCount, 1u);
  ASSERT_EQ(RxKV2ManagerMeshCallbackSet(&managed->nodes[0], ColourMesh), &managed->nodes[0]);
  g_meshArguments = {};  // no prelight: opaque black is filled in
  const auto plain = Draw(false, managed);
  EXPECT_EQ(g_meshArguments.calls, 1);
  EXPECT_EQ(g_meshArguments.count, 3) << "the mesh, the session record and one visible cluster";
  ASSERT_NE(g_meshArguments.data, nullptr);
  EXPECT_EQ(g_meshArguments.data, g_meshArguments.entryArray) << "the array inside the instance entry";
  EXPECT_TRUE(g_meshArguments.coloursAsFilled);
  const auto generic = Draw(true);
  EXPECT_EQ(StrayPixels(plain, generic), 0u);
  EXPECT_EQ(StrayPixels(generic, plain), 0u);
  // Without the light the cube's own colours are black and nothing shows, until the
  // callback paints them red.
  RpWorldLightExtract(world_, ambient_);
  EXPECT_TRUE(Draw(false, managed).empty());
  g_meshArguments.paint = 0xFF0000FFu;
  uint32_t centre = 0;
  const auto painted = Draw(false, managed, &centre);
  EXPECT_EQ(painted, plain) << "the kept entry, the same pixels";
  EXPECT_GT(centre & 0xFF, 0u) << "red, scaled by the material colour";
  EXPECT_EQ(centre & 0xFFFF00, 0u) << "and nothing else";
  RpWorldLightInsert(world_, ambient_);
  RxPipelineFree(managed);
}

// A cluster that a later node of a material pipeline reads: the material-instance node
// makes it part of the packet, pointing into the instance entry, and the mesh still draws.
RxClusterDefObj g_uvVisible{"KV2uv.csl", 0, (0x64002001u & ~CL_ATTRIB_OPAQUE) | CL_ATTRIB_READ | CL_ATTRIB_WRITE,
                            "KV2"};
struct SeenCluster {
  const void* data = nullptr;
  uint32_t stride = 0, used = 0;
} g_seen;
int32_t UvReaderBody(RxPipelineNodeObj* node, const RxPipelineParams*) {
  RxPacketObj* packet = RxPacketFetch(node);
  if (!packet) return 1;
  if (RxClusterObj* uv = RxClusterLock(packet, 2)) g_seen = {uv->data, uv->stride, uv->numUsed};
  RxPacketDispatch(node, 0);
  return 1;
}
RxClusterRefObj g_readerClusters[] = {{&RxClKV2DMASessionRecord, 0, 0}, {&RxClKV2Mesh, 0, 0}, {&g_uvVisible, 0, 0}};
uint32_t g_readerRequirements[] = {RxClusterRequired, RxClusterRequired, RxClusterRequired};
const uint32_t g_readerValid[] = {1, 1, 1};
RxOutputSpecObj g_readerOutputs[] = {{"DefaultOutput", g_readerValid, 0}};
RxNodeDefObj g_reader{"UvReader.csl", UvReaderBody, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 3,
                      g_readerClusters, g_readerRequirements, 1, g_readerOutputs, 0, 0, 0};

TEST_F(KV2DrawTest, AVisibleClusterReachesTheNextNodeOfAMaterialPipelinePointingIntoTheInstance) {
  RxPipelineObj* material = RxPipelineMake();
  ASSERT_NE(material, nullptr);
  ASSERT_TRUE(RxPipelineEditBegin(material));
  ASSERT_TRUE(RxPipelineNodesAppend(material, nullptr, RxKV2MatInstanceNodeDefGet(), &g_reader,
                                    RxKV2MatBridgeNodeDefGet(), static_cast<RxNodeDefObj*>(nullptr)));
  RxPipelineNodeObj* n = &material->nodes[0];
  ASSERT_TRUE(RxKV2MatInstanceGenerateCluster(n, &RxClKV2xyz, 0) && RxKV2MatInstanceGenerateCluster(n, &g_uvVisible, 1) &&
              RxKV2MatInstanceGenerateCluster(n, &RxClKV2rgba, 3) && RxKV2MatInstanceGenerateCluster(n, &RxClKV2normal, 4) &&
              RxKV2MatInstanceBufferSizesSet(n, 4, 69, 23));
  EXPECT_EQ(material->nodes[0].nodeDef->clusterCount, 3u) << "the visible cluster joined a copy of the definition";
  ASSERT_TRUE(RxPipelineEditEnd(material));
  RxKV2MatBridgeVifOffsetSet(&material->nodes[2], 276);
  auto* settings = static_cast<KV2MatInstanceNodeData*>(material->nodes[0].privateData);
  EXPECT_EQ(settings->visibleCount, 1u);

  RxPipelineObj* kept = RpMaterialPipelineDefaultGet();
  RpMaterialPipelineDefaultSet(material);
  g_seen = {};
  const auto console = Draw(false, pipes_->vanillaAtomic);
  RpMaterialPipelineDefaultSet(kept);
  ResourceEntry* entry = (*KV2GeometryTable(atomic_->geometry))[1];
  ASSERT_NE(entry, nullptr);
  const KV2InstanceHeader* h = KV2InstanceOf(entry);
  EXPECT_EQ(g_seen.data, h->visible[0].data);
  EXPECT_EQ(g_seen.stride, 8u) << "two floats a vertex";
  EXPECT_EQ(g_seen.used, h->vertexCount);
  const auto generic = Draw(true);
  EXPECT_EQ(StrayPixels(console, generic), 0u);
  EXPECT_EQ(StrayPixels(generic, console), 0u);
  RxPipelineFree(material);

  // With no later node asking for it the cluster has no packet slot: the close fails.
  RxPipelineObj* alone = RxPipelineMake();
  ASSERT_TRUE(RxPipelineEditBegin(alone));
  ASSERT_TRUE(RxPipelineNodesAppend(alone, nullptr, RxKV2MatInstanceNodeDefGet(), RxKV2MatBridgeNodeDefGet(),
                                    static_cast<RxNodeDefObj*>(nullptr)));
  n = &alone->nodes[0];
  ASSERT_TRUE(RxKV2MatInstanceGenerateCluster(n, &RxClKV2xyz, 0) && RxKV2MatInstanceGenerateCluster(n, &g_uvVisible, 1) &&
              RxKV2MatInstanceGenerateCluster(n, &RxClKV2rgba, 3) && RxKV2MatInstanceGenerateCluster(n, &RxClKV2normal, 4));
  EXPECT_FALSE(RxPipelineEditEnd(alone));
  RxPipelineFree(alone);
}

// The immediate-mode manager fills a visible colour cluster with the pass's vertex colours
// and hands it to its mesh callback; the quad still covers the pixels it covers without.
TEST_F(KV2ManagerIm3DTest, TheMeshCallbackGetsEachPasssVisibleClusterFilledFromTheVertices) {
  RxPipelineObj* managed = ManagerPipeline(2, 0, &g_rgbaVisible);
  ASSERT_NE(managed, nullptr);
  ASSERT_EQ(RxKV2ManagerMeshCallbackSet(&managed->nodes[0], ColourMesh), &managed->nodes[0]);
  std::vector<RwIm3DVertexObj> quad = {V(-0.2f, -0.7f, -1), V(-0.2f, 0.3f, -1), V(0.8f, 0.3f, -1), V(0.8f, -0.7f, -1)};
  std::vector<uint16_t> none;
  const auto expected = DrawWith(false, RwPrimTypeTriFan, quad, none);
  g_meshArguments = {};
  g_meshArguments.filled = 0xFF64C8FFu;  // (255, 200, 100, 255)
  RxPipelineObj* kept = RwIm3DRenderPipelineGet(RwPrimTypeTriFan);
  RwIm3DRenderPipelineSet(managed, RwPrimTypeTriFan);
  const auto drawn = Frame([&] {
    ASSERT_NE(RwIm3DVerticesPrepare(quad.data(), 4, nullptr, 0), nullptr);
    EXPECT_EQ(RwIm3DPrimDraw(RwPrimTypeTriFan), 1);
    RwIm3DFinish();
  });
  RwIm3DRenderPipelineSet(kept, RwPrimTypeTriFan);
  EXPECT_EQ(g_meshArguments.calls, 1);
  EXPECT_EQ(g_meshArguments.count, 3);
  EXPECT_EQ(g_meshArguments.data, g_meshArguments.entryArray);
  EXPECT_TRUE(g_meshArguments.coloursAsFilled);
  EXPECT_EQ(drawn, expected);
  RxPipelineFree(managed);
}

}  // namespace
