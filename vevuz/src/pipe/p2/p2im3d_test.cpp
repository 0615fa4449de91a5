/*
 * Runs the immediate-mode calls against a device that records draws and state changes, and
 * compares what arrives with values worked out by hand. The usual path is prepare, clear the
 * recorder, draw, read the recorded primitive, finish. The recorder accumulates, so it has to be
 * cleared before the draw being measured. In perspective the camera's window covers x and y from 0
 * to z between depth 1 and 100, and maps to 640 by 448 pixels starting at (16, 8).
 */
#include "vevuz/src/pipe/p2/p2im3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vevuz/src/pipe/p2/p2test_device.h"

namespace {

using p2test::DeviceTest;
using p2test::Rec;
using rwtest::TakeError;

using Im3DTest = DeviceTest;

// Normals and texture coordinates stay zero; the colour defaults to opaque white.
RwIm3DVertexObj V(float x, float y, float z, uint8_t r = 255, uint8_t g = 255, uint8_t b = 255, uint8_t a = 255) {
  RwIm3DVertexObj v{};
  v.x = x, v.y = y, v.z = z;
  v.red = r, v.green = g, v.blue = b, v.alpha = a;
  return v;
}

// Points at depth 2 inside the window, given as window fractions (0 to 1) so that the
// screen winding is plain to read: (0,0) (0,1) (1,0) faces the camera.
RwIm3DVertexObj W(float fx, float fy) { return V(2.0f * (0.25f + 0.5f * fx), 2.0f * (0.25f + 0.5f * fy), 2.0f); }

// A convex pentagon around the window's centre, wound to face the camera.
std::vector<RwIm3DVertexObj> Pentagon() {
  std::vector<RwIm3DVertexObj> v;
  for (int k = 0; k < 5; ++k) {
    // The negative step turns the same way round as (0,0) (0,1) (1,0); a positive one would
    // reverse the winding.
    float a = -2.0f * 3.14159265f * float(k) / 5.0f;
    v.push_back(W(0.5f + 0.4f * std::cos(a), 0.5f + 0.4f * std::sin(a)));
  }
  return v;
}

TEST_F(Im3DTest, EveryPrimitiveTypeBecomesPlainLinesOrTriangles) {
  // W maps 0 to 1 onto 0.5 to 1.5 at depth 2, where the window runs from 0 to 2, so nothing here
  // is clipped and the expected indices contain prepared vertices only.
  std::vector<RwIm3DVertexObj> quad = {W(0, 0), W(0, 1), W(1, 0), W(1, 1)};
  std::vector<RwIm3DVertexObj> pent = Pentagon();
  std::vector<RwIm3DVertexObj> sixLine = {W(0, 0), W(1, 0), W(0, 1), W(1, 1), W(0.5f, 0), W(0.5f, 1)};
  struct Case {
    const char* what;
    std::vector<RwIm3DVertexObj>* vertices;
    int32_t type;
    std::vector<uint16_t> indices;  // empty: a draw without indices
    int32_t devicePrim;
    std::vector<uint16_t> expected;
  };
  // A strip's second triangle comes out as 2, 1, 3 rather than 1, 2, 3 to keep the winding of the
  // first. A poly line of n points gives n - 1 lines, so 6 points make 10 indices. The pentagon as
  // a plain list uses vertices 0 to 2 and leaves 3 and 4 over.
  std::vector<Case> cases = {
      {"7 list indices draw 2 triangles", &pent, RwPrimTypeTriList, {0, 1, 2, 0, 2, 3, 4}, 3, {0, 1, 2, 0, 2, 3}},
      {"strip quad without indices", &quad, RwPrimTypeTriStrip, {}, 3, {0, 1, 2, 2, 1, 3}},
      {"strip through indices", &quad, RwPrimTypeTriStrip, {0, 1, 2, 3}, 3, {0, 1, 2, 2, 1, 3}},
      {"fan of 5 indices", &pent, RwPrimTypeTriFan, {0, 1, 2, 3, 4}, 3, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
      {"fan without indices", &pent, RwPrimTypeTriFan, {}, 3, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
      {"list without indices", &pent, RwPrimTypeTriList, {}, 3, {0, 1, 2}},
      {"5 line-list indices draw 2 lines", &sixLine, RwPrimTypeLineList, {0, 1, 2, 3, 4}, 1, {0, 1, 2, 3}},
      {"line list without indices", &sixLine, RwPrimTypeLineList, {}, 1, {0, 1, 2, 3, 4, 5}},
      {"poly line of 4 indices", &sixLine, RwPrimTypePolyLine, {5, 0, 3, 1}, 1, {5, 0, 0, 3, 3, 1}},
      {"poly line without indices", &sixLine, RwPrimTypePolyLine, {}, 1, {0, 1, 1, 2, 2, 3, 3, 4, 4, 5}},
  };
  for (Case& c : cases) {
    Rec().prims.clear();
    ASSERT_NE(RwIm3DVerticesPrepare(c.vertices->data(), int32_t(c.vertices->size()), nullptr, 0), nullptr) << c.what;
    int32_t ok = c.indices.empty()
                     ? RwIm3DPrimDraw(c.type)
                     : RwIm3DIndexedPrimDraw(c.type, c.indices.data(), int32_t(c.indices.size()));
    EXPECT_EQ(ok, 1) << c.what;
    ASSERT_EQ(Rec().prims.size(), 1u) << c.what;
    EXPECT_EQ(Rec().prims[0].type, c.devicePrim) << c.what;
    EXPECT_EQ(Rec().prims[0].indices, c.expected) << c.what;
    EXPECT_EQ(RwIm3DFinish(), 1);
  }
}

TEST_F(Im3DTest, PreparedVerticesLandWhereTheProjectionPutsThem) {
  // Depths 2, 4 and 8 differ so that a wrong divisor shows up; vertex 0 also has four distinct
  // colour bytes to reveal swapped channels.
  std::vector<RwIm3DVertexObj> v = {V(1, 1, 2, 10, 20, 30, 40), V(3, 1, 4), V(1, 3, 8)};
  v[0].u = 0.25f, v[0].v = 0.75f;
  // Moved by 1 in z through the object matrix.
  Matrix m{};
  RwMatrixSetIdentity(&m);
  m.pos = Vector3{0, 0, 1};
  m.flags = RwMatrixOrthonormal;
  ASSERT_NE(RwIm3DVerticesPrepare(v.data(), 3, &m, RwIm3DVertexUV), nullptr);
  const RwIm3DStateObj* s = RwIm3DStateGet();
  ASSERT_NE(s->object.scrVerts, nullptr);
  ASSERT_EQ(s->object.numVertices, 3u);
  // The object depths 2, 4 and 8 after the move by 1. Vertex 0 lands at x = 1 / 3 * 640 + 16,
  // about 229.3.
  const float z[] = {3, 5, 9};
  for (int i = 0; i < 3; ++i) {
    const RxScrSpaceVertexObj& sv = s->object.scrVerts[i];
    EXPECT_FLOAT_EQ(sv.x, ScreenX(v[i].x, z[i])) << i;
    EXPECT_FLOAT_EQ(sv.y, ScreenY(v[i].y, z[i])) << i;
    EXPECT_FLOAT_EQ(sv.z, ScreenZ(z[i])) << i;
    EXPECT_FLOAT_EQ(sv.camZ, z[i]) << i;
    EXPECT_FLOAT_EQ(sv.recipZ, 1.0f / z[i]) << i;
  }
  // Colour bytes become floats on the same 0 to 255 scale, not 0 to 1.
  EXPECT_EQ(s->object.scrVerts[0].red, 10.0f);
  EXPECT_EQ(s->object.scrVerts[0].alpha, 40.0f);
  EXPECT_EQ(s->object.scrVerts[0].u, 0.25f);
  EXPECT_EQ(s->object.scrVerts[0].v, 0.75f);
  // An exact comparison: the texture-coordinate flag must add the textured bit, and no other may
  // appear beside the immediate one.
  EXPECT_EQ(s->object.meshState->flags, RxMeshStateImmediate | RxMeshStateTextured);
  EXPECT_EQ(RwIm3DFinish(), 1);

  // Parallel projection: no division by depth.
  camera.projection = RwCameraParallel;
  // Depth 10 would divide x down to 0.05 in perspective; here 0.5 goes straight to 0.5 * 640 + 16
  // = 336.
  std::vector<RwIm3DVertexObj> p = {V(0.5f, 0.25f, 10)};
  ASSERT_NE(RwIm3DVerticesPrepare(p.data(), 1, nullptr, 0), nullptr);
  const RxScrSpaceVertexObj& sv = RwIm3DStateGet()->object.scrVerts[0];
  EXPECT_FLOAT_EQ(sv.x, 0.5f * 640 + 16);
  EXPECT_FLOAT_EQ(sv.y, 0.25f * 448 + 8);
  EXPECT_FLOAT_EQ(sv.z, 10 * camera.zScale + camera.zShift);
  EXPECT_FLOAT_EQ(sv.recipZ, 1.0f);
  RwIm3DFinish();
}

TEST_F(Im3DTest, ATriangleAcrossTheNearPlaneIsCutThereAtTheNearDepthValue) {
  struct Case {
    const char* what;
    std::vector<RwIm3DVertexObj> v;
    // Cutting one corner off leaves a quad, drawn as 2 triangles; cutting two off leaves a single
    // smaller triangle.
    size_t triangles;
  };
  // Near plane at z = 1; the window spans x, y in 0..z.
  const Case cases[] = {
      {"one corner in front of the near plane", {V(0.2f, 0.2f, 0.5f), V(1, 3, 4), V(3, 1, 4)}, 2},
      {"two corners in front of the near plane", {V(0.2f, 0.2f, 0.5f), V(0.2f, 0.4f, 0.5f), V(3, 1, 4)}, 1},
  };
  for (const Case& c : cases) {
    Rec().prims.clear();
    std::vector<RwIm3DVertexObj> v = c.v;
    ASSERT_NE(RwIm3DVerticesPrepare(v.data(), 3, nullptr, 0), nullptr) << c.what;
    ASSERT_EQ(RwIm3DPrimDraw(RwPrimTypeTriList), 1) << c.what;
    ASSERT_EQ(Rec().prims.size(), 1u) << c.what;
    const p2test::Primitive& prim = Rec().prims[0];
    EXPECT_EQ(prim.indices.size(), 3 * c.triangles) << c.what;
    int onNear = 0;
    for (uint16_t i : prim.indices) {
      const RxScrSpaceVertexObj& sv = prim.vertices[i];
      // Indices 0 to 2 are the prepared corners; the clipper's new vertices follow from 3 on.
      if (i >= 3) {
        ++onNear;
        EXPECT_FLOAT_EQ(sv.z, p2test::kDepthNear) << c.what;
        EXPECT_FLOAT_EQ(sv.camZ, 1.0f) << c.what;
      } else {
        EXPECT_NE(i, 0) << c.what << ": the corner in front of the plane is gone";
        // This also catches corner 1 of the second case, whose depth of 0.5 does not match 4.
        EXPECT_FLOAT_EQ(sv.z, ScreenZ(4)) << c.what;
      }
    }
    EXPECT_GT(onNear, 0) << c.what;
    RwIm3DFinish();
  }
}

TEST_F(Im3DTest, BadCallsAreRefusedWithTheirErrors) {
  // Truncated to 16 bits, 65,537 would become 1 and look like a valid small batch.
  std::vector<RwIm3DVertexObj> big(65537, V(1, 1, 2));
  struct Case {
    const char* what;
    int32_t count;
  };
  // The state keeps 16 bits of count: 65,536 would wrap to nothing, so it is refused too.
  for (Case c : {Case{"65537 vertices", 65537}, Case{"65536 vertices", 65536}}) {
    // Drops any error left from before, so the next read belongs to this call.
    TakeError();
    EXPECT_EQ(RwIm3DVerticesPrepare(big.data(), c.count, nullptr, 0), nullptr) << c.what;
    ErrorRecord e = TakeError();
    EXPECT_EQ(e.pluginId, RwCoreId) << c.what;
    EXPECT_EQ(e.code, RxErrTooManyVertices) << c.what;
  }
  EXPECT_NE(RwIm3DVerticesPrepare(big.data(), 65535, nullptr, 0), nullptr);
  EXPECT_EQ(RwIm3DStateGet()->numVertices, 65535);
  EXPECT_EQ(RwIm3DFinish(), 1);

  EXPECT_EQ(RwIm3DFinish(), 0) << "nothing prepared";
  TakeError();
  EXPECT_EQ(RwIm3DPrimDraw(RwPrimTypeTriList), 0);
  EXPECT_EQ(TakeError().code, RxErrNoneDrawn);
  std::vector<RwIm3DVertexObj> tri = {W(0, 0), W(0, 1), W(1, 0)};
  ASSERT_NE(RwIm3DVerticesPrepare(tri.data(), 3, nullptr, 0), nullptr);
  // 0 lies below the range, 6 is a valid type for the setter and getter but not for drawing, and 7
  // is past the end.
  for (int32_t type : {0, 6, 7}) {
    TakeError();
    EXPECT_EQ(RwIm3DPrimDraw(type), 0) << type;
    EXPECT_EQ(TakeError().code, RxErrPrimType) << type;
  }
  RwIm3DFinish();
  // 9 fails the range check and posts an error, while 6 below passes it and returns an empty
  // entry.
  EXPECT_EQ(RwIm3DRenderPipelineGet(9), nullptr);
  EXPECT_EQ(TakeError().code, RxErrPrimType);
  EXPECT_EQ(RwIm3DRenderPipelineGet(6), nullptr) << "points have no generic pipeline";
}

TEST_F(Im3DTest, RenderPipelinesCanBeReplacedAndRestored) {
  // Two pipelines serve five types, so any type of a family returns the same pointer.
  RxPipelineObj* lines = RwIm3DDefaultRenderPipelineGet(RwPrimTypeLineList);
  RxPipelineObj* triangles = RwIm3DDefaultRenderPipelineGet(RwPrimTypeTriStrip);
  ASSERT_NE(lines, nullptr);
  ASSERT_NE(triangles, nullptr);
  EXPECT_NE(lines, triangles);
  EXPECT_EQ(RwIm3DRenderPipelineGet(RwPrimTypePolyLine), lines);
  EXPECT_EQ(RwIm3DRenderPipelineGet(RwPrimTypeTriFan), triangles);
  EXPECT_EQ(lines->pluginId, 1u);
  EXPECT_EQ(RwIm3DRenderPipelineSet(triangles, RwPrimTypeLineList), triangles);
  EXPECT_EQ(RwIm3DRenderPipelineGet(RwPrimTypeLineList), triangles);
  // Null brings back the default in place of the triangle pipeline set above.
  EXPECT_EQ(RwIm3DRenderPipelineSet(nullptr, RwPrimTypeLineList), lines);
  EXPECT_EQ(RwIm3DRenderPipelineGet(RwPrimTypeLineList), lines);
  RxPipelineObj* transform = RwIm3DTransformPipelineSet(nullptr);
  EXPECT_NE(transform, nullptr);
  EXPECT_EQ(transform->numNodes, 3u);
}

TEST_F(Im3DTest, ABatchBeyondTheFarPlanePreparesAndDrawsNothing) {
  // All three lie beyond depth 100 but inside the window's sides, so the far plane alone rejects
  // them.
  std::vector<RwIm3DVertexObj> far = {V(100, 100, 200), V(100, 150, 200), V(150, 100, 200)};
  ASSERT_NE(RwIm3DVerticesPrepare(far.data(), 3, nullptr, 0), nullptr);
  EXPECT_EQ(RwIm3DStateGet()->object.objVerts, nullptr) << "nothing stashed";
  Rec().prims.clear();
  // Drawing an emptied batch still counts as success: the batch is prepared, there is just nothing
  // to submit.
  EXPECT_EQ(RwIm3DPrimDraw(RwPrimTypeTriList), 1);
  EXPECT_TRUE(Rec().prims.empty());
  EXPECT_EQ(RwIm3DFinish(), 1);
}

TEST_F(Im3DTest, OneBatchDrawsTwiceUnchangedByTheFirstDrawsClipping) {
  // Vertex 3 lies left of the window: the first draw clips a triangle through it.
  std::vector<RwIm3DVertexObj> v = {W(0, 0), W(0, 1), W(1, 0), V(-2, 1, 2)};
  ASSERT_NE(RwIm3DVerticesPrepare(v.data(), 4, nullptr, 0), nullptr);
  // Edges 3-1 and 3-0 cross x = 0, so clipping this triangle adds vertices after the prepared
  // four.
  uint16_t first[] = {3, 1, 0};
  uint16_t second[] = {0, 1, 2};
  Rec().prims.clear();
  ASSERT_EQ(RwIm3DIndexedPrimDraw(RwPrimTypeTriList, first, 3), 1);
  ASSERT_EQ(RwIm3DIndexedPrimDraw(RwPrimTypeTriList, second, 3), 1);
  ASSERT_EQ(Rec().prims.size(), 2u);
  EXPECT_GT(Rec().prims[0].vertices.size(), 4u) << "the first draw added clipped vertices";
  EXPECT_EQ(Rec().prims[1].vertices.size(), 4u) << "the second starts again from the prepared four";
  EXPECT_EQ(Rec().prims[1].indices, (std::vector<uint16_t>{0, 1, 2}));
  EXPECT_EQ(first[0], 3) << "the caller's indices are not changed";
  // The shared mesh state must still report four, or a later draw would start with the clipped
  // vertices included.
  EXPECT_EQ(RwIm3DStateGet()->object.meshState->numVertices, 4u);
  RwIm3DFinish();
}

TEST_F(Im3DTest, VertexAlphaFollowsTheOpaqueFlagWhateverTheDeviceSays) {
  // The corners have alpha 255, so in the first case alpha is switched on without any see-through
  // vertex.
  std::vector<RwIm3DVertexObj> tri = {W(0, 0), W(0, 1), W(1, 0)};
  struct Case {
    uint32_t flags;
    intptr_t alpha;
  };
  for (Case c : {Case{0, 1}, Case{RwIm3DAllOpaque, 0}}) {
    Rec().states[12] = 1;  // the device has vertex alpha on
    Rec().puts.clear();
    ASSERT_NE(RwIm3DVerticesPrepare(tri.data(), 3, nullptr, c.flags), nullptr);
    ASSERT_EQ(RwIm3DPrimDraw(RwPrimTypeTriList), 1);
    // Neither case expects -1, so a draw that never sets state 12 fails.
    intptr_t put = -1;
    for (auto& [state, value] : Rec().puts)
      if (state == 12) put = value;
    EXPECT_EQ(put, c.alpha) << c.flags;
    RwIm3DFinish();
  }
}

TEST_F(Im3DTest, FlatShadingKeepsTheThirdCornersColourOnClippedTriangles) {
  Rec().states[7] = 1;  // flat
  // Corner 0 lies left of the window, so the triangle is cut on both edges that meet there. A cut
  // on edge 0-1 mixes red and green with no blue, so a triangle ending on such a colour would fail
  // the check below.
  std::vector<RwIm3DVertexObj> v = {V(-2, 1, 2, 200, 0, 0), V(1, 1.6f, 2, 0, 200, 0), V(1, 0.4f, 2, 0, 0, 200)};
  ASSERT_NE(RwIm3DVerticesPrepare(v.data(), 3, nullptr, 0), nullptr);
  Rec().prims.clear();
  uint16_t idx[] = {0, 1, 2};
  ASSERT_EQ(RwIm3DIndexedPrimDraw(RwPrimTypeTriList, idx, 3), 1);
  ASSERT_EQ(Rec().prims.size(), 1u);
  const p2test::Primitive& prim = Rec().prims[0];
  ASSERT_GE(prim.indices.size(), 3u);
  for (size_t t = 0; t < prim.indices.size(); t += 3) {
    const RxScrSpaceVertexObj& third = prim.vertices[prim.indices[t + 2]];
    EXPECT_EQ(third.blue, 200.0f) << "triangle " << t / 3;
    EXPECT_EQ(third.red, 0.0f) << "triangle " << t / 3;
  }
  RwIm3DFinish();
}

}  // namespace

namespace {

TEST_F(Im3DTest, LinesAreCutAtTheWindowEdgeAndDroppedWhenWhollyOutside) {
  // Line 0-1 crosses the left edge (x = 0) halfway; line 2-3 lies wholly left of it.
  std::vector<RwIm3DVertexObj> v = {V(1, 1, 2), V(-1, 1, 2), V(-1, 0.5f, 2), V(-2, 1.5f, 2)};
  ASSERT_NE(RwIm3DVerticesPrepare(v.data(), 4, nullptr, 0), nullptr);
  uint16_t idx[] = {0, 1, 2, 3};
  Rec().prims.clear();
  ASSERT_EQ(RwIm3DIndexedPrimDraw(RwPrimTypeLineList, idx, 4), 1);
  ASSERT_EQ(Rec().prims.size(), 1u);
  const p2test::Primitive& prim = Rec().prims[0];
  ASSERT_EQ(prim.vertices.size(), 5u) << "one new vertex, none for the dropped line";
  EXPECT_EQ(prim.indices, (std::vector<uint16_t>{0, 4}));
  EXPECT_FLOAT_EQ(prim.vertices[4].x, 16.0f) << "exactly on the window's left edge";
  // y and z are unchanged because both ends share them: 1 / 2 * 448 + 8 = 232.
  EXPECT_FLOAT_EQ(prim.vertices[4].y, ScreenY(1, 2));
  EXPECT_FLOAT_EQ(prim.vertices[4].z, ScreenZ(2));
  RwIm3DFinish();
}

TEST_F(Im3DTest, AZeroAreaTriangleIsCulledInPerspectiveAndKeptInParallel) {
  struct Case {
    int32_t projection;
    size_t drawn;
  };
  for (Case c : {Case{RwCameraPerspective, 0}, Case{RwCameraParallel, 1}}) {
    camera.projection = c.projection;
    // Three points on one line, inside the window of both projections (0 to 2 at this depth in
    // perspective, 0 to 1 in parallel), so clipping plays no part in the result.
    std::vector<RwIm3DVertexObj> v = {V(0.2f, 0.2f, 2), V(0.4f, 0.4f, 2), V(0.6f, 0.6f, 2)};
    ASSERT_NE(RwIm3DVerticesPrepare(v.data(), 3, nullptr, 0), nullptr);
    Rec().prims.clear();
    ASSERT_EQ(RwIm3DPrimDraw(RwPrimTypeTriList), 1);
    EXPECT_EQ(Rec().prims.size(), c.drawn) << c.projection;
    RwIm3DFinish();
  }
}

}  // namespace

namespace {

TEST_F(Im3DTest, RenderStatesComeFromTheDeviceAndGoBackInTheSubmitOrder) {
  // The device reports flat shading, additive blending, no depth write; addressing only
  // per direction (state 2 unreadable).
  Rec().states = {{5, 1}, {6, 1}, {8, 0}, {12, 0}, {19, 0}, {7, 1}, {10, 2}, {11, 2}, {9, 1}, {3, 3}, {4, 1}};
  // The vector starts from the kit's defaults, and the states the device can read are written over
  // them.
  RxRenderStateVectorObj* v = RxRenderStateVectorMake(1);
  ASSERT_NE(v, nullptr);
  // States 5 and 6 are non-zero; 8, 12 and 19 read as 0 and leave their flags clear.
  EXPECT_EQ(v->flags, RxRenderStateFlagState5 | RxRenderStateFlagZTest);
  EXPECT_EQ(v->shadeMode, 1u);
  EXPECT_EQ(v->srcBlend, 2u);
  EXPECT_EQ(v->destBlend, 2u);
  EXPECT_EQ(v->filterMode, 1u);
  EXPECT_EQ(v->addressModeU, 3u);
  EXPECT_EQ(v->addressModeV, 1u);
  EXPECT_EQ(v->state13, 0xFFFFFFFFu) << "unreadable: the default stays";
  RxRenderStateVectorFree(v);

  std::vector<RwIm3DVertexObj> line = {W(0, 0), W(1, 1)};
  ASSERT_NE(RwIm3DVerticesPrepare(line.data(), 2, nullptr, RwIm3DAllOpaque), nullptr);
  Rec().puts.clear();
  ASSERT_EQ(RwIm3DPrimDraw(RwPrimTypeLineList), 1);
  // Compared as a sequence, so a changed order fails even when the values are right.
  std::vector<std::pair<int32_t, intptr_t>> expected = {{1, 0}, {7, 1}, {12, 0}, {10, 2}, {11, 2}, {6, 1}, {8, 0}};
  EXPECT_EQ(Rec().puts, expected) << "lines: raster, shading, alpha, blends, depth test and write";
  Rec().puts.clear();
  std::vector<RwIm3DVertexObj> tri = {W(0, 0), W(0, 1), W(1, 0)};
  // The line batch was not finished first; prepare simply replaces it.
  ASSERT_NE(RwIm3DVerticesPrepare(tri.data(), 3, nullptr, 0), nullptr);
  ASSERT_EQ(RwIm3DPrimDraw(RwPrimTypeTriList), 1);
  // Here the opaque flag is absent, and alpha stays 0 because the device reported 0 for state 12.
  expected = {{1, 0}, {12, 0}};
  EXPECT_EQ(Rec().puts, expected) << "triangles: raster and vertex alpha only (the device's alpha is off)";
  RwIm3DFinish();
}

}  // namespace

namespace {

TEST_F(Im3DTest, ALineLeavingTheViewEndsExactlyOnThePlaneItCrosses) {
  // From the window's centre at depth 2 out through each plane; the new end lies on the
  // plane: window edges snap to the frame buffer's edges, near and far take the device's
  // depth values there.
  struct Case {
    const char* what;
    RwIm3DVertexObj outside;
    float x, y, z;
  };
  // The right and bottom lines cross a quarter of the way out: x goes from 1 to 5 and meets 2,
  // giving 2 / 2 * 640 + 16 = 656. The near case meets z = 1 at x = 0.2 + 0.8 / 3 = 0.4666667.
  const Case cases[] = {
      {"left", V(-1, 1, 2), 16, 232, ScreenZ(2)},
      {"right: x = z three quarters of the way in", V(5, 1, 2), 656, 232, ScreenZ(2)},
      {"top", V(1, -3, 2), 336, 8, ScreenZ(2)},
      {"bottom", V(1, 5, 2), 336, 456, ScreenZ(2)},
      {"far: (1, 1, 100)", V(1, 1, 200), 22.4f, 12.48f, p2test::kDepthFar},
      {"near: a third of the way from (0.2, 0.2, 0.5)", V(0.2f, 0.2f, 0.5f), 0.4666667f * 640 + 16,
       0.4666667f * 448 + 8, p2test::kDepthNear},
  };
  for (const Case& c : cases) {
    // Vertex 0 is the inside end at the window's centre, so the drawn line keeps index 0 and the
    // cut adds index 2.
    std::vector<RwIm3DVertexObj> v = {V(1, 1, 2), c.outside};
    ASSERT_NE(RwIm3DVerticesPrepare(v.data(), 2, nullptr, 0), nullptr) << c.what;
    Rec().prims.clear();
    ASSERT_EQ(RwIm3DPrimDraw(RwPrimTypeLineList), 1) << c.what;
    ASSERT_EQ(Rec().prims.size(), 1u) << c.what;
    const p2test::Primitive& prim = Rec().prims[0];
    ASSERT_EQ(prim.vertices.size(), 3u) << c.what;
    EXPECT_EQ(prim.indices, (std::vector<uint16_t>{0, 2})) << c.what;
    EXPECT_NEAR(prim.vertices[2].x, c.x, 1e-3) << c.what;
    EXPECT_NEAR(prim.vertices[2].y, c.y, 1e-3) << c.what;
    EXPECT_NEAR(prim.vertices[2].z, c.z, 1e-2) << c.what;
    RwIm3DFinish();
  }
}

}  // namespace

namespace {

TEST_F(Im3DTest, ManyClippedTrianglesGrowTheArraysAndAllArriveWhole) {
  // 60 thin triangles, each with one corner left of the window: every one becomes a
  // quad cut at x = 0, so the clipper grows its vertex and index arrays many times over.
  std::vector<RwIm3DVertexObj> v;
  for (int k = 0; k < 60; ++k) {
    float y = 0.2f + 0.02f * float(k);  // all within the window's height (0 to 2)
    v.push_back(V(-1, y, 2));
    // A hundredth of height gives the triangle an area; with none it would be culled.
    v.push_back(V(1, y + 0.01f, 2));
    v.push_back(V(1, y, 2));
  }
  ASSERT_NE(RwIm3DVerticesPrepare(v.data(), int32_t(v.size()), nullptr, 0), nullptr);
  Rec().prims.clear();
  ASSERT_EQ(RwIm3DPrimDraw(RwPrimTypeTriList), 1);
  ASSERT_EQ(Rec().prims.size(), 1u);
  const p2test::Primitive& prim = Rec().prims[0];
  // Each quad is 2 triangles of 3 indices, 360 in all, and adds 2 cut vertices to the prepared
  // 180, making 300.
  EXPECT_EQ(prim.indices.size(), 60u * 2 * 3);
  EXPECT_EQ(prim.vertices.size(), 180u + 60 * 2);
  std::vector<int> uses(prim.vertices.size(), 0);
  for (uint16_t i : prim.indices) {
    ASSERT_LT(i, prim.vertices.size());
    ++uses[i];
    const RxScrSpaceVertexObj& s = prim.vertices[i];
    if (i >= 180) {
      EXPECT_FLOAT_EQ(s.x, 16.0f) << i;
    }
    // Corners were pushed in threes with the outside one first, so it sits at 0, 3, 6 and so on up
    // to 177.
    EXPECT_NE(i % 3 == 0 && i < 180, true) << "the corners left of the window are gone";
  }
  for (size_t i = 180; i < uses.size(); ++i) EXPECT_GT(uses[i], 0) << "every new vertex is used";
  RwIm3DFinish();
}

}  // namespace
