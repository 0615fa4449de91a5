/*
 * Checks lighting, colour clamping and the atomic and sector pipelines against values worked out
 * by hand. The first tests call RxLightVertices directly or run PostLight behind a small source
 * node; the others draw a cube or a floor through a camera and measure the primitives that a
 * recording device stored. WorldNodesTest sets up the device and owns lights and frames, and the
 * two scene fixtures build on it. The recorder and postInput are shared between tests, so they are
 * reset or filled before they are read.
 */
#include "vevuz/world/pipe/p2/wpnodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "tools/clump_writer.h"
#include "tools/model_set.h"
#include "tools/world_writer.h"
#include "vevuz/src/pipe/p2/p2test_device.h"
#include "vevuz/src/pipe/p2/p2test_nodes.h"
#include "vevuz/world/pipe/p2/wplight.h"
#include "vevuz/world/pipe/p2/wptest_cube.h"
#include "vevuz/world/rpworld_testkit.h"

namespace {

using p2test::Rec;

// The world library running with the kit's own pipelines, a recording device and a
// frame buffer of 640 x 448.
class WorldNodesTest : public worldtest::WorldTest {
 protected:
  void RegisterPlugins() override {
    // The base registration runs first, so the depth range and draw-state hooks set here are the
    // ones that stay.
    worldtest::WorldTest::RegisterPlugins();
    DeviceBlock& b = rwtest::Device().block;
    b.depthNear = p2test::kDepthNear;
    b.depthFar = p2test::kDepthFar;
    b.drawStatePut = p2test::RecordPut;
    b.drawStateFetch = p2test::RecordFetch;
  }
  void SetUp() override {
    // Emptied before the base set-up, so nothing recorded by an earlier test is counted.
    Rec() = p2test::Recorder{};
    worldtest::WorldTest::SetUp();
    RxWorldPipelineKitInstall();
    // These tables are reached through RwEngineInstance, so the hooks follow the base set-up. The
    // casts are needed because the entries have one generic function type.
    RwEngineInstance->device.im2DPrimDraw = reinterpret_cast<RwGenericFunction>(p2test::RecordPrim);
    RwEngineInstance->device.im2DIndexedPrimDraw = reinterpret_cast<RwGenericFunction>(p2test::RecordIndexedPrim);
    raster.width = 640;
    raster.height = 448;
  }
  void TearDown() override {
    // Lights go before the frames they are attached to, and both before the base class shuts the
    // library down.
    for (RpLightObj* l : lights) RpLightFree(l);
    for (Frame* f : frames) RwFrameFree(f);
    RwEngineInstance->currentCamera = nullptr;
    worldtest::WorldTest::TearDown();
  }
  Frame* FrameAt(Vector3 right, Vector3 up, Vector3 at, Vector3 pos) {
    Frame* f = RwFrameMake();
    Matrix m = rwtest::Rows(right, up, at, pos, RwMatrixOrthonormal);
    RwFrameMatrixApply(f, &m, RwCombineReplace);
    // TearDown frees the frame, so tests must not free it themselves.
    frames.push_back(f);
    return f;
  }
  RpLightObj* Light(uint8_t type, Frame* frame, float radius = 0, float cone = 1, bool grey = false) {
    RpLightObj* l = RpLightMake(type);
    // Three different channel values, so swapped channels show up and a grey light, which uses red
    // for all, can be told from a coloured one.
    l->color = RwRGBAReal{0.5f, 0.25f, 1.0f, 1.0f};
    l->object.header.privateFlags = grey ? RpLightPrivateGrey : 0;
    l->radius = radius;
    // Set directly as a negated cosine: -0.5 is a cone of 60 degrees, and the default 1 does not
    // narrow a light.
    l->minusCosAngle = cone;
    if (frame) RwObjectFrameSet(l, frame);
    lights.push_back(l);
    return l;
  }
  Raster raster{};
  std::vector<RpLightObj*> lights;
  std::vector<Frame*> frames;
};

// The layout RxLightVertices reads at a stride of 28: position at 0, colour at 12, normal at 16.
struct ObjVertex {
  Vector3 p;
  RwRGBA colour;
  Vector3 n;
};
// Padding would move the normal away from offset 16, or change the stride passed to the lighting.
static_assert(sizeof(ObjVertex) == 28);

TEST_F(WorldNodesTest, VertexColoursFromEachKindOfLightMatchTheHandComputedOnes) {
  const Vector3 down{0, 0, -1};
  Frame* above = FrameAt({1, 0, 0}, {0, -1, 0}, down, {0, 0, 2});
  // Its at axis has z -0.5, so against the normal (0, 0, 1) the reversed axis gives N.L = 0.5.
  Frame* slanted = FrameAt({1, 0, 0}, {0, -0.5f, 0.8660254f}, {0, -0.8660254f, -0.5f}, {0, 0, 2});
  Frame* upward = FrameAt({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 2});
  Frame* atOrigin = FrameAt({1, 0, 0}, {0, -1, 0}, down, {0, 0, 0});
  // Used with the doubled object: in object space the light is 1.5 away with radius 2, so the
  // factor is 1.5 x (1/1.5 - 1/2) = 0.25, and 102 x 0.25 = 25.5 for red.
  Frame* higher = FrameAt({1, 0, 0}, {0, -1, 0}, down, {0, 0, 3});
  Matrix identity;
  RwMatrixSetIdentity(&identity);
  // Scaled by 2: the at-axis is 2 long.
  Matrix scaled = rwtest::Rows({2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {0, 0, 0}, 0);
  // One light on one vertex. For the spot at 45 degrees, D = (-2, 0, 2) has length 2.828 and D.N =
  // 2, so 2 x (1/2.828 - 1/4) = 0.2071, times 102 is 21.125 for red.
  struct Case {
    const char* what;
    RpLightObj* light;
    Vector3 vertex;
    const Matrix* objectToWorld;
    float r, g, b;  // added to the vertex colour
  };
  // Ambient 0.5, diffuse 0.8; light colour (0.5, 0.25, 1); normals (0, 0, 1).
  const Case cases[] = {
      {"ambient: 255 a c", Light(RpLightAmbient, nullptr), {0, 0, 0}, &identity, 63.75f, 31.875f, 127.5f},
      {"grey ambient uses red for all", Light(RpLightAmbient, nullptr, 0, 1, true), {0, 0, 0}, &identity, 63.75f, 63.75f, 63.75f},
      {"directional straight down: N.L = 1", Light(RpLightDirectional, above), {0, 0, 0}, &identity, 102, 51, 204},
      {"directional at 60 degrees: N.L = 0.5", Light(RpLightDirectional, slanted), {0, 0, 0}, &identity, 51, 25.5f, 102},
      {"directional from below", Light(RpLightDirectional, upward), {0, 0, 0}, &identity, 0, 0, 0},
      {"point 2 away, radius 4: 204 x 2 x (1/2 - 1/4)", Light(RpLightPoint, above, 4), {0, 0, 0}, &identity, 51, 25.5f, 102},
      {"point out of reach", Light(RpLightPoint, above, 1.5f), {0, 0, 0}, &identity, 0, 0, 0},
      {"vertex at the point light", Light(RpLightPoint, atOrigin, 4), {0, 0, 0}, &identity, 0, 0, 0},
      {"scaled atomic halves the radius", Light(RpLightPoint, higher, 4), {0, 0, 0}, &scaled, 25.5f, 12.75f, 51},
      {"spot on its axis", Light(RpLightSpot, above, 4, -0.5f), {0, 0, 0}, &identity, 51, 25.5f, 102},
      {"spot 45 degrees off a 60 degree cone", Light(RpLightSpot, above, 4, -0.5f), {2, 0, 0}, &identity, 21.124892f,
       10.562446f, 42.249783f},
      {"spot facing away", Light(RpLightSpot, upward, 4, -0.5f), {0, 0, 0}, &identity, 0, 0, 0},
      {"soft spot 45 degrees off fades by 1 - t^2", Light(RpLightSpotSoft, above, 4, -0.5f), {2, 0, 0}, &identity,
       13.875975f, 6.9379874f, 27.75195f},
      {"soft spot near its cone edge almost nothing", Light(RpLightSpotSoft, above, 4, -0.5f), {3.4f, 0, 0}, &identity,
       0.019966f, 0.009983f, 0.039932f},
  };
  for (const Case& c : cases) {
    RxMeshStateObj ms{};
    ms.ambient = 0.5f;
    ms.diffuse = 0.8f;
    ms.obj2World = *c.objectToWorld;
    ObjVertex v{c.vertex, {0, 0, 0, 255}, {0, 0, 1}};
    // Colours start at zero, so what is read afterwards is exactly what the light added.
    RxCamSpaceVertexObj cam{};
    // Set to a value that must come back unchanged, since lighting leaves alpha alone.
    cam.alpha = 255;
    RpLightObj* one[] = {c.light};
    // Null steps visit every vertex, here the single one.
    RxLightVertices(ms, reinterpret_cast<const uint8_t*>(&v), sizeof(v), &cam, RxVertexWalk{nullptr, 0, 1}, one, 1);
    EXPECT_NEAR(cam.red, c.r, 1e-3) << c.what;
    EXPECT_NEAR(cam.green, c.g, 1e-3) << c.what;
    EXPECT_NEAR(cam.blue, c.b, 1e-3) << c.what;
    EXPECT_EQ(cam.alpha, 255) << c.what;
  }
}

// Entry node of a one-step pipeline: makes the packet PostLight works on.
struct PostLightInput {
  uint32_t flags;
  uint32_t matCol;
  std::vector<RxCamSpaceVertexObj> cam;
  // Two vertices, so a test can see that the walk goes past the first.
  RxScrSpaceVertexObj scr[2];
};
// A global, because the node body is a plain function and cannot capture a test's locals.
PostLightInput postInput;

int32_t PostLightSourceBody(RxPipelineNodeObj* node, const RxPipelineParams*) {
  RxPacketObj* packet = RxPacketMake(node);
  // Clusters 0, 1 and 2 are in the order the test lists them for this node: mesh state,
  // camera-space and screen-space vertices.
  RxClusterObj* ms = RxClusterLock(packet, 0);
  RxClusterDataMake(ms, 1, sizeof(RxMeshStateObj));
  auto* state = static_cast<RxMeshStateObj*>(ms->data);
  *state = RxMeshStateObj{};
  state->flags = postInput.flags;
  state->matCol = postInput.matCol;
  // One mesh state is filled in; RxClusterDataMake only made room for it.
  ms->numUsed = 1;
  RxClusterDataAttach(RxClusterLock(packet, 1), postInput.cam.data(), sizeof(RxCamSpaceVertexObj),
                      uint32_t(postInput.cam.size()));
  RxClusterObj* scr = RxClusterLock(packet, 2);
  RxClusterDataAttach(scr, postInput.scr, sizeof(RxScrSpaceVertexObj), 2);
  scr->flags |= RxClusterFlagModifiable;  // the screen colours land in the test's array
  RxPacketDispatch(node, 0);
  return 1;
}

TEST_F(WorldNodesTest, PostLightModulatesByTheMaterialColourAndClamps) {
  p2test::TestDef source("PostLightSource.csl",
                         {{&RxClMeshState, 0}, {&RxClCamSpace3DVertices, 0}, {&RxClScrSpace2DVertices, 0}},
                         {{"Out", {1, 1, 1}, 0}}, PostLightSourceBody);
  RxPipelineObj* p = RxPipelineMake();
  RxPipelineEditBegin(p);
  // The null pointer ends the argument list, and its cast gives it the pointer type the variadic
  // call reads.
  RxPipelineNodesAppend(p, nullptr, source.Def(), RxPostLightNodeDefGet(), static_cast<RxNodeDefObj*>(nullptr));
  // Ending the edit must give the pipeline back, or there is nothing to run below.
  ASSERT_EQ(RxPipelineEditEnd(p), p);
  struct Case {
    const char* what;
    uint32_t flags;
    RwRGBA material;
    float in[4];
    float out[4];
  };
  // The first case fixes the order of the steps: blue 300 x 128/255 = 150.588 needs modulation
  // before clamping.
  const Case cases[] = {
      {"grey material with modulation: colour x 128/255, alpha kept", RxMeshStateModulate, {128, 128, 128, 255},
       {255, 100, 300, 255}, {128.0f, 50.196f, 150.588f, 255}},
      {"without modulation only clamping", 0, {128, 128, 128, 255}, {-20, 100, 300, 255}, {0, 100, 255, 255}},
      {"white material: nothing to modulate", RxMeshStateModulate, {255, 255, 255, 255}, {10, 20, 30, 40},
       {10, 20, 30, 40}},
  };
  for (const Case& c : cases) {
    postInput.flags = c.flags;
    // Copied as bytes, in the same way that PostLight takes the colour apart again.
    std::memcpy(&postInput.matCol, &c.material, 4);
    // Both vertices are made afresh for each case, so no colour is carried over from the last run.
    postInput.cam.assign(2, RxCamSpaceVertexObj{});
    for (RxCamSpaceVertexObj& v : postInput.cam) v.red = c.in[0], v.green = c.in[1], v.blue = c.in[2], v.alpha = c.in[3];
    ASSERT_EQ(RxPipelineRun(p, nullptr, 1), p) << c.what;
    // The second vertex is checked, which fails if only the first was visited.
    const RxScrSpaceVertexObj& s = postInput.scr[1];
    EXPECT_NEAR(s.red, c.out[0], 1e-2) << c.what;
    EXPECT_NEAR(s.green, c.out[1], 1e-2) << c.what;
    EXPECT_NEAR(s.blue, c.out[2], 1e-2) << c.what;
    EXPECT_NEAR(s.alpha, c.out[3], 1e-2) << c.what;
  }
  RxPipelineFree(p);
}

}  // namespace

namespace {

float Area(const RxScrSpaceVertexObj& a, const RxScrSpaceVertexObj& b, const RxScrSpaceVertexObj& c) {
  // Half the cross product of two edges; the absolute value makes the area independent of the
  // winding.
  return 0.5f * std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

// What the device received in one draw: triangles, their screen area and bounds.
struct Footprint {
  size_t triangles = 0;
  // The bounds start inside out, so the first corner sets all four.
  float area = 0, minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  std::vector<RxScrSpaceVertexObj> corners;
};

Footprint Submitted() {
  Footprint f;
  for (const p2test::Primitive& p : Rec().prims) {
    // Type 3 is what the instance nodes store for triangle lists; the loop below relies on three
    // indices per triangle.
    EXPECT_EQ(p.type, 3);
    for (size_t t = 0; t + 2 < p.indices.size(); t += 3) {
      const RxScrSpaceVertexObj* v[3] = {&p.vertices[p.indices[t]], &p.vertices[p.indices[t + 1]],
                                         &p.vertices[p.indices[t + 2]]};
      f.area += Area(*v[0], *v[1], *v[2]);
      ++f.triangles;
      for (const RxScrSpaceVertexObj* q : v) {
        f.minX = std::min(f.minX, q->x), f.maxX = std::max(f.maxX, q->x);
        f.minY = std::min(f.minY, q->y), f.maxY = std::max(f.maxY, q->y);
        // Kept per triangle and not per vertex, so a shared vertex appears once for each triangle
        // that uses it.
        f.corners.push_back(*q);
      }
    }
  }
  return f;
}

// The triangles, bounds and area a hand projection gives.
void ExpectFootprint(const Footprint& f, size_t triangles, float minX, float maxX, float minY, float maxY, float area,
                     float areaTolerance) {
  EXPECT_EQ(f.triangles, triangles);
  EXPECT_NEAR(f.minX, minX, 1e-3);
  EXPECT_NEAR(f.maxX, maxX, 1e-3);
  EXPECT_NEAR(f.minY, minY, 1e-3);
  EXPECT_NEAR(f.maxY, maxY, 1e-3);
  // The area has its own tolerance, because small errors in the corners are multiplied by the
  // length of the edges.
  EXPECT_NEAR(f.area, area, areaTolerance);
}

// The cube in a world lit by a white ambient light, seen by a camera 5 in front of it
// looking along +z with a 1 x 1 view window.
class CubeSceneTest : public WorldNodesTest {
 protected:
  void SetUp() override {
    WorldNodesTest::SetUp();
    cube = wptest::CubeClumpFromFile(RwRGBA{200, 100, 50, 255});
    ASSERT_NE(cube, nullptr);
    // The corner with the largest coordinates comes first.
    BoundingBox box{{100, 100, 100}, {-100, -100, -100}};
    world = RpWorldMake(&box);
    ASSERT_NE(world, nullptr);
    ambient = Light(RpLightAmbient, nullptr);
    // Replaces the uneven test colour, so the result depends only on the surface's ambient value
    // and the material colour.
    ambient->color = RwRGBAReal{1, 1, 1, 1};
    RpWorldLightInsert(world, ambient);
    RpWorldClumpInsert(world, cube);
    camera = RwCameraMake();
    // Five units before the origin, which puts the cube's near face at z = -1 at depth 4.
    RwObjectFrameSet(camera, FrameAt({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -5}));
    camera->frameBuffer = &raster;
    RpWorldCameraInsert(world, camera);
  }
  void TearDown() override {
    // Clump and light leave the world before it is freed. The light itself is freed by
    // WorldNodesTest, which keeps it in its list.
    RpWorldClumpExtract(world, cube);
    RpClumpFree(cube);
    RpWorldLightExtract(world, ambient);
    RwCameraFree(camera);
    RpWorldFree(world);
    WorldNodesTest::TearDown();
  }
  Footprint Draw() {
    // Cleared per draw, so the footprint covers this draw alone even when a test draws several
    // times.
    Rec().prims.clear();
    EXPECT_EQ(RwCameraDrawBegin(camera), camera);
    EXPECT_EQ(RpClumpDraw(cube), cube);
    RwCameraDrawEnd(camera);
    return Submitted();
  }
  RpGeometryObj* Geometry() {
    // Takes the first atomic in the clump's list.
    RpAtomicObj* atomic = RpAtomicFromClumpLink(cube->atomicList.next);
    return atomic->geometry;
  }
  RpClumpObj* cube = nullptr;
  RpWorldObj* world = nullptr;
  RpLightObj* ambient = nullptr;
  EngineCamera* camera = nullptr;
};

TEST_F(CubeSceneTest, ACubeFromOurClumpFileLandsWhereAHandProjectionPutsIt) {
  // By hand: screen = (0.5 - 0.5 x / depth, 0.5 - 0.5 y / depth) of 640 x 448. The near
  // face (z = -1, depth 4) is the only one facing the camera and hides the rest: x from
  // 240 to 400, y from 168 to 280, 160 x 112 pixels.
  Footprint f = Draw();
  ExpectFootprint(f, 2u, 240.0f, 400.0f, 168.0f, 280.0f, 160.0f * 112.0f, 0.5f);
  // Lit by the white ambient light and modulated by the material colour.
  float lit = std::min(255.0f, 255.0f * RpMaterialSurfaceDefaultGet()->ambient);
  for (const RxScrSpaceVertexObj& q : f.corners) {
    // Depth 4 at every corner shows that the triangles drawn belong to the near face.
    EXPECT_NEAR(q.camZ, 4.0f, 1e-4);
    EXPECT_NEAR(q.red, lit * 200.0f / 255.0f, 0.5f);
    EXPECT_NEAR(q.green, lit * 100.0f / 255.0f, 0.5f);
    EXPECT_NEAR(q.blue, lit * 50.0f / 255.0f, 0.5f);
  }
}

TEST_F(CubeSceneTest, InstancedVerticesAreRefilledOnlyWhenTheGeometrySaysSo) {
  // A new atomic's interpolation counts as changed: the second draw refills its
  // positions once and clears that; from then on the cache serves.
  ASSERT_EQ(Draw().triangles, 2u);
  ASSERT_EQ(Draw().triangles, 2u);
  RpGeometryObj* g = Geometry();
  // Remembered to show later that the same block was reused and not allocated again.
  ResourceEntry* cached = g->repEntry;
  ASSERT_NE(cached, nullptr) << "one morph target: the geometry keeps the instance block";
  // Move every vertex 0.8 along -x: the near face spans x from -1.8 to 0.2, so on screen
  // (0.5 - 0.5 x / 4) x 640 gives 304 to 464.
  for (int32_t i = 0; i < g->numVertices; ++i) g->morphTarget[0].verts[i].x -= 0.8f;
  Footprint unchanged = Draw();
  EXPECT_NEAR(unchanged.minX, 240.0f, 1e-3) << "no lock flags: the cached vertices are drawn";
  EXPECT_EQ(g->repEntry, cached);
  RpGeometryEditBegin(g, 0x2);  // positions
  Footprint moved = Draw();
  EXPECT_NEAR(moved.minX, 304.0f, 1e-3);
  EXPECT_NEAR(moved.maxX, 464.0f, 1e-3);
  // The draw must clear the flags, otherwise each later draw would refill again.
  EXPECT_EQ(g->lockedSinceLastInst, 0u);
  EXPECT_EQ(g->repEntry, cached) << "refilled in place";
}

TEST_F(CubeSceneTest, AnAtomicWithoutAFrameIsDrawnWhereItsVerticesAre) {
  RpAtomicObj* atomic = RpAtomicFromClumpLink(cube->atomicList.next);
  Frame* frame = RpAtomicFrameGet(atomic);
  Matrix moved = rwtest::Rows({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-0.8f, 0, 0}, RwMatrixOrthonormal);
  RwFrameMatrixApply(frame, &moved, RwCombineReplace);
  // Moving the frame by -0.8 shifts the near edge as moving the vertices does: 320 - 320 x 0.2 / 4
  // = 304.
  EXPECT_NEAR(Draw().minX, 304.0f, 1e-3) << "placed by its frame";
  RpAtomicFrameSet(atomic, nullptr);
  Footprint f = Draw();
  EXPECT_EQ(f.triangles, 2u);
  EXPECT_NEAR(f.minX, 240.0f, 1e-3) << "without a frame: object space is world space";
  // Attached again so that TearDown gets the atomic together with its frame.
  RpAtomicFrameSet(atomic, frame);
}

TEST_F(CubeSceneTest, AStripBuiltCubeDrawsTheSameAsAListBuiltOne) {
  RpClumpObj* strips = wptest::CubeClumpFromFile(RwRGBA{200, 100, 50, 255}, RpGeometryTristrip);
  ASSERT_NE(strips, nullptr);
  RpAtomicObj* atomic = RpAtomicFromClumpLink(strips->atomicList.next);
  // Makes sure the strip path is really taken; a list mesh would pass the footprint check as well.
  ASSERT_TRUE(atomic->geometry->mesh->flags & RpMeshTriStrip);
  RpWorldClumpExtract(world, cube);
  RpWorldClumpInsert(world, strips);
  // Draw works on the member cube, so the strip clump takes its place for one draw.
  std::swap(cube, strips);
  Footprint f = Draw();
  std::swap(cube, strips);
  // The strip clump is out of the world before it is freed, and the first cube goes back in
  // because TearDown extracts it.
  RpWorldClumpExtract(world, strips);
  RpClumpFree(strips);
  RpWorldClumpInsert(world, cube);
  // Joins between strips are dropped: only the near face's two triangles remain.
  ExpectFootprint(f, 2u, 240.0f, 400.0f, 168.0f, 280.0f, 160.0f * 112.0f, 0.5f);
}

TEST_F(CubeSceneTest, AMorphingAtomicIsDrawnBetweenItsTwoTargets) {
  RpGeometryObj* g = Geometry();
  // The call returns the index of the new target, 1 here because the geometry had one.
  ASSERT_EQ(RpGeometryMorphTargetsAdd(g, 1), 1);
  // Target 1 is target 0 moved 1.6 along -x; halfway the near face spans x -1.8 to 0.2:
  // 304 to 464 on screen, as in the refill test.
  for (int32_t i = 0; i < g->numVertices; ++i) {
    Vector3 p = g->morphTarget[0].verts[i];
    g->morphTarget[1].verts[i] = Vector3{p.x - 1.6f, p.y, p.z};
    // Both targets have the same normals, so only positions change between them.
    g->morphTarget[1].normals[i] = g->morphTarget[0].normals[i];
  }
  RpAtomicObj* atomic = RpAtomicFromClumpLink(cube->atomicList.next);
  struct Case {
    const char* what;
    int16_t start, end;
    float position;
    float minX, maxX;
  };
  // The last case runs from target 1 to target 0, and halfway between them is the same place as in
  // the first case.
  const Case cases[] = {
      {"halfway", 0, 1, 0.5f, 304, 464},
      {"at the start", 0, 1, 0.0f, 240, 400},
      // x from -2.6 to -0.6: the eye now sees the +x side too, whose far edge (x -0.6,
      // depth 6) lands at 320 + 320 x 0.6 / 6 = 352.
      {"at the end", 0, 1, 1.0f, 352, 528},
      {"an end beyond the targets counts as target 0", 1, 7, 0.5f, 304, 464},
  };
  for (const Case& c : cases) {
    atomic->interpolator.startMorphTarget = c.start;
    atomic->interpolator.endMorphTarget = c.end;
    atomic->interpolator.position = c.position;
    // With a reciprocal time of 1 the position is itself the fraction between the two targets.
    atomic->interpolator.recipTime = 1.0f;
    atomic->interpolator.flags |= 0x1;  // changed: the positions are refilled
    Footprint f = Draw();
    EXPECT_NEAR(f.minX, c.minX, 1e-3) << c.what;
    EXPECT_NEAR(f.maxX, c.maxX, 1e-3) << c.what;
  }
  EXPECT_NE(atomic->repEntry, nullptr) << "several targets: the atomic keeps the instance block";
}

// Visitor that adds one to the int behind data; returning the sector lets the visit go on.
RpWorldSectorObj* CountSectors(RpWorldSectorObj* sector, void* data) {
  ++*static_cast<int*>(data);
  return sector;
}

class FloorSceneTest : public WorldNodesTest {
 protected:
  void SetUp() override {
    WorldNodesTest::SetUp();
    world = wptest::FloorWorld();
    ASSERT_NE(world, nullptr);
    camera = RwCameraMake();
    RwObjectFrameSet(camera, FrameAt({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -5}));
    // The floor reaches depth 25, so the far plane is put well beyond it and clips nothing.
    RwCameraFarPlaneSet(camera, 100);
    camera->frameBuffer = &raster;
    RpWorldCameraInsert(world, camera);
  }
  void TearDown() override {
    // Only lights still in a world are taken out, since a test may have extracted its own already.
    // The base class frees them afterwards.
    for (RpLightObj* l : lights)
      if (RpLightWorldGet(l)) RpWorldLightExtract(world, l);
    RwCameraFree(camera);
    RpWorldFree(world);
    WorldNodesTest::TearDown();
  }
  RpWorldObj* world = nullptr;
  EngineCamera* camera = nullptr;
};

TEST_F(FloorSceneTest, WorldSectorsAreDrawnThroughTheSectorPipelineWhereAHandProjectionPutsThem) {
  Rec().prims.clear();
  ASSERT_EQ(RwCameraDrawBegin(camera), camera);
  EXPECT_EQ(RpWorldDraw(world), world);
  RwCameraDrawEnd(camera);
  EXPECT_EQ(Rec().prims.size(), 2u) << "one draw per sector";
  // By hand, depth d = z + 5: x = 320 - 320 x / d, y = 224 + 336 / d. The near edge
  // (d = 5) runs from x 64 to 576 at y 291.2, the far edge (d = 25) from 268.8 to 371.2
  // at y 237.44: a trapezoid of (512 + 102.4) / 2 x 53.76 pixels.
  Footprint f = Submitted();
  // Two triangles for each of the two sectors, over 307.2 x 53.76 = 16515 pixels.
  ExpectFootprint(f, 4u, 64.0f, 576.0f, 237.44f, 291.2f, (512.0f + 102.4f) / 2 * 53.76f, 0.1f);
  for (const RxScrSpaceVertexObj& q : f.corners) {
    // Compared exactly: small whole numbers are exact in a float, and no light or modulation
    // changes them.
    EXPECT_EQ(q.red, 100.0f) << "prelit colours, no lights";
    EXPECT_EQ(q.green, 150.0f);
    EXPECT_EQ(q.blue, 200.0f);
  }
}

TEST_F(FloorSceneTest, SectorsAreLitByTheWorldsLightsThatLightSectors) {
  struct Case {
    const char* what;
    uint8_t flags;  // of the ambient light; none when 0
    float added;    // 255 x ambient x 0.2 of each channel
  };
  // Read from the default surface, so the expected values follow it if it changes.
  float a = RpMaterialSurfaceDefaultGet()->ambient;
  const Case cases[] = {{"no light", 0, 0},
                        {"a grey ambient light of 0.2", RpLightLightWorld, 51 * a},
                        {"a light for atomics only", RpLightLightAtomics, 0}};
  for (const Case& c : cases) {
    RpLightObj* l = nullptr;
    if (c.flags) {
      l = Light(RpLightAmbient, nullptr, 0, 1, true);
      l->color = RwRGBAReal{0.2f, 0.2f, 0.2f, 1};
      // These flags choose what a light acts on; the third case must leave the sectors at their
      // prelit colours.
      l->object.header.flags = c.flags;
      RpWorldLightInsert(world, l);
    }
    Rec().prims.clear();
    ASSERT_EQ(RwCameraDrawBegin(camera), camera);
    EXPECT_EQ(RpWorldDraw(world), world);
    RwCameraDrawEnd(camera);
    Footprint f = Submitted();
    ASSERT_EQ(f.triangles, 4u) << c.what;
    for (const RxScrSpaceVertexObj& q : f.corners) {
      EXPECT_NEAR(q.red, 100 + c.added, 1e-3) << c.what;
      // Blue begins at 200 and may pass 255 once lit, so its expected value is clamped.
      EXPECT_NEAR(q.blue, std::min(255.0f, 200 + c.added), 1e-3) << c.what;
    }
    // Taken out before the next case, which would otherwise be lit by this light too.
    if (l) RpWorldLightExtract(world, l);
  }
}

TEST_F(FloorSceneTest, AnAtomicInTwoSectorsThatShareALightIsLitByItOnce) {
  RpClumpObj* cube = wptest::CubeClumpFromFile(RwRGBA{200, 100, 50, 255});
  ASSERT_NE(cube, nullptr);
  RpWorldClumpInsert(world, cube);
  RpLightObj* point = Light(RpLightPoint, FrameAt({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -3}), 10);
  point->color = RwRGBAReal{1, 1, 1, 1};
  RpWorldLightInsert(world, point);
  // Brings the new frame positions up to date before the sectors are counted.
  RwFramesSyncAll();
  int atomicSectors = 0, lightSectors = 0;
  RpAtomicVisitSectors(RpAtomicFromClumpLink(cube->atomicList.next), CountSectors, &atomicSectors);
  RpLightVisitSectors(point, CountSectors, &lightSectors);
  // The test proves something only if the atomic and the light share both sectors, so this is
  // asserted first.
  ASSERT_EQ(atomicSectors, 2);
  ASSERT_EQ(lightSectors, 2);

  Rec().prims.clear();
  ASSERT_EQ(RwCameraDrawBegin(camera), camera);
  EXPECT_EQ(RpClumpDraw(cube), cube);
  RwCameraDrawEnd(camera);
  // The near face's corners (x, y = +-1, z = -1, normal -z) and the light at (0, 0, -3):
  // D = (-x, -y, -2), D . N = 2, |D| = sqrt 6, so 2 (1 / sqrt 6 - 1 / 10) = 0.61650 of
  // 255 x diffuse, modulated by the material's 200 / 255 red.
  Footprint f = Submitted();
  ASSERT_EQ(f.triangles, 2u);
  // With a diffuse of 1 red is about 123; lit twice it would be about 247, still below the clamp,
  // so a doubled light could not hide.
  float diffuse = RpMaterialSurfaceDefaultGet()->diffuse;
  for (const RxScrSpaceVertexObj& q : f.corners)
    EXPECT_NEAR(q.red, std::min(255.0f, 255.0f * diffuse * 0.61650f * 200.0f / 255.0f), 0.05f);
  // The cube is the test's own to remove; the point light is left to the fixture's TearDown.
  RpWorldClumpExtract(world, cube);
  RpClumpFree(cube);
}

}  // namespace
