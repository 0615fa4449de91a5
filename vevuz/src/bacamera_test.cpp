/*
 * Drives the camera module through its public calls and checks the numbers it leaves in the
 * camera: depth mapping, view matrix, frustum and sphere results. Most tests hang a camera on a
 * frame, change a setting and sync the frames, because the frustum is rebuilt only then. Where a
 * call ends in the device, the test puts its own functions into the engine's slots and looks at
 * what arrives. The chunk tests write to memory or build bodies by hand, then read them back. The
 * last test registers plugins to see a refused make undone.
 */
#include "vevuz/src/bacamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vevuz/src/baimmedi.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/bastdfn.h"
#include "vevuz/src/rwtest_objects.h"

namespace {

using rwtest::TakeError;

// Device slots 1 and 10 replaced by probes that record what they were given.
struct UpdateProbe {
  // Cameras are kept in call order, so a test can check both how often a slot was reached and with
  // which camera.
  std::vector<EngineCamera*> begins, ends;
  // While set, both slots return 0, which the default begin and end turn into null.
  bool refuse = false;
  // The slots hold plain function pointers with no room for a context, so the probe in use is
  // found through this static. It must outlive every begin and end made while installed.
  static UpdateProbe*& Current() {
    static UpdateProbe* p = nullptr;
    return p;
  }
  static int32_t Begin(void* out, void* in, int32_t number) {
    UpdateProbe* p = Current();
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(number, 0);
    p->begins.push_back(static_cast<EngineCamera*>(in));
    return p->refuse ? 0 : 1;
  }
  static int32_t End(void*, void* in, int32_t) {
    UpdateProbe* p = Current();
    p->ends.push_back(static_cast<EngineCamera*>(in));
    return p->refuse ? 0 : 1;
  }
  void Install() {
    Current() = this;
    RwEngineInstance->standardFunctions[RwStdCameraBeginUpdate] = Begin;
    RwEngineInstance->standardFunctions[RwStdCameraEndUpdate] = End;
  }
};

// Tests store what they make in the two members, so it is released even when an ASSERT leaves the
// test early. Each member holds one object, so Placed fits once into a test.
class Camera : public rwtest::ConsoleEngineTest {
 protected:
  void TearDown() override {
    // The camera goes first, since freeing it unlinks it from the frame; the frame follows, and
    // the engine closes last.
    if (camera) RwCameraFree(camera);
    if (frame) RwFrameFree(frame);
    ConsoleEngineTest::TearDown();
  }
  // A camera on a frame at `position` looking along +z (right +x, up +y), synced.
  EngineCamera* Placed(Vector3 position = {0, 0, 0}) {
    camera = RwCameraMake();
    frame = RwFrameMake();
    RwFrameTranslationApply(frame, &position, RwCombineReplace);
    // Attaching is what lets the sync below reach the camera's callback; without it the frustum
    // would stay all zero.
    RwObjectFrameSet(camera, frame);
    RwFramesSyncAll();
    return camera;
  }
  EngineCamera* camera = nullptr;
  Frame* frame = nullptr;
};

TEST_F(Camera, NewCameraHasTheDefaultsAndNoFrame) {
  camera = RwCameraMake();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->head.header.type, RwObjectTypeCamera);
  EXPECT_EQ(camera->projection, RwCameraPerspective);
  EXPECT_EQ(RwCameraFrameGet(camera), nullptr);
  EXPECT_EQ(camera->frameBuffer, nullptr);
  EXPECT_FLOAT_EQ(camera->nearPlane, 0.05f);
  EXPECT_FLOAT_EQ(camera->farPlane, 10.0f);
  EXPECT_FLOAT_EQ(camera->fogPlane, 5.0f);
  EXPECT_FLOAT_EQ(camera->viewWindow.x, 1.0f);
  EXPECT_FLOAT_EQ(camera->recipViewWindow.y, 1.0f);
  // Planes can be set without a frame; the frustum waits for the first sync.
  EXPECT_EQ(RwCameraNearPlaneSet(camera, 0.5f), camera);
  // Still the zero left by the make: with no frame to mark, the near plane setter changed only the
  // distance and the depth mapping.
  EXPECT_EQ(camera->frustumPlanes[RwFrustumFar].normal.z, 0.0f);
  frame = RwFrameMake();
  RwObjectFrameSet(camera, frame);
  RwFramesSyncAll();
  EXPECT_EQ(camera->frustumPlanes[RwFrustumFar].normal.z, 1.0f);
  // The near plane set before the frame existed is picked up now: window 1 x 1 at depth 0.5 puts
  // corner 0 at (0.5, 0.5, 0.5).
  EXPECT_NEAR(camera->frustumCorners[0].z, 0.5f, 1e-6f);
}

// Depth mapping against values worked out by hand for the console's depth range
// (near 65535, far 0): m = -6.5535, so the near plane maps to 65528.4465 and the far
// plane to 6.5535.
TEST_F(Camera, DepthMappingKeepsATenThousandthOfTheRangeFromBothEnds) {
  // First row traced: 1 / 0.05 = 20 and 1 / 10 = 0.1, so zScale is (6.5535 - 65528.4465) / (0.1 -
  // 20) = 3292.557. In parallel the plain depths give a divisor of 10 - 0.05 = 9.95, which turns
  // the sign negative.
  struct Case {
    int32_t projection;
    float nearPlane, farPlane;
    double zScale, zShift;
  } cases[] = {
      {RwCameraPerspective, 0.05f, 10.0f, 3292.55744, -322.70224},
      {RwCameraPerspective, 0.5f, 300.0f, 32815.63923, -102.83196},
      {RwCameraParallel, 0.05f, 10.0f, -6585.11487, 65857.70224},
      {RwCameraParallel, 1.0f, 50.0f, -1337.18149, 66865.62799},
  };
  // The expected numbers hold for this depth range alone, so a different one stops the test here.
  ASSERT_EQ(RwDepthNearValueGet(), 65535.0f);
  ASSERT_EQ(RwDepthFarValueGet(), 0.0f);
  camera = RwCameraMake();
  for (const Case& c : cases) {
    RwCameraProjectionSet(camera, c.projection);
    RwCameraNearPlaneSet(camera, c.nearPlane);
    RwCameraFarPlaneSet(camera, c.farPlane);
    EXPECT_NEAR(camera->zScale, c.zScale, std::fabs(c.zScale) * 1e-5) << c.projection << " " << c.nearPlane;
    // The shift is half the difference of two large numbers, 65535 and about 66180 in the first
    // row, so float rounding calls for an absolute allowance beside the relative one.
    EXPECT_NEAR(camera->zShift, c.zShift, std::fabs(c.zShift) * 1e-5 + 0.01) << c.projection << " " << c.nearPlane;
    // The same choice of reciprocal or plain depth as in the module, used to check both ends
    // independently of the table.
    float e = c.projection == RwCameraParallel ? c.nearPlane : 1.0f / c.nearPlane;
    float d = c.projection == RwCameraParallel ? c.farPlane : 1.0f / c.farPlane;
    EXPECT_NEAR(camera->zScale * e + camera->zShift, 65528.4465, 0.05);
    EXPECT_NEAR(camera->zScale * d + camera->zShift, 6.5535, 0.05);
  }
}

TEST_F(Camera, SyncBuildsViewMatrixCornersAndPlanes) {
  Placed();
  // The view matrix maps (0, 0, 1) to the middle of the window at depth 1.
  Vector3 p{0, 0, 1}, out;
  // Here the right and up parts are 0, so x and y come from 0.5 * depth alone.
  RwVec3PointsTransform(&out, &p, 1, &camera->viewMatrix);
  rwtest::ExpectVec(out, {0.5f, 0.5f, 1.0f});
  // Near corners at depth 0.05, far corners at 10, window 1 x 1.
  rwtest::ExpectVec(camera->frustumCorners[0], {0.05f, 0.05f, 0.05f});
  rwtest::ExpectVec(camera->frustumCorners[2], {-0.05f, -0.05f, 0.05f});
  rwtest::ExpectVec(camera->frustumCorners[4], {10, 10, 10}, 1e-4f);
  rwtest::ExpectVec(camera->frustumCorners[6], {-10, -10, 10}, 1e-4f);
  const FrustumPlane* planes = camera->frustumPlanes;
  rwtest::ExpectVec(planes[RwFrustumFar].normal, {0, 0, 1});
  EXPECT_NEAR(planes[RwFrustumFar].distance, 10.0f, 1e-4f);
  rwtest::ExpectVec(planes[RwFrustumNear].normal, {0, 0, -1});
  // The normal is (0, 0, -1) and a near corner has z = 0.05, so their dot product is -0.05.
  EXPECT_NEAR(planes[RwFrustumNear].distance, -0.05f, 1e-6f);
  // The side planes run through the eye at 45 degrees, so each unit normal has two parts of size
  // sqrt(0.5), and the sign shows that it points outwards.
  const float s = std::sqrt(0.5f);
  rwtest::ExpectVec(planes[RwFrustumLeft].normal, {-s, 0, -s});
  rwtest::ExpectVec(planes[RwFrustumTop].normal, {0, s, -s});
  rwtest::ExpectVec(planes[RwFrustumRight].normal, {s, 0, -s});
  rwtest::ExpectVec(planes[RwFrustumBottom].normal, {0, -s, -s});
  // The left normal has a negative x and the near normal a negative z, hence 0; the right normal's
  // x is positive, hence 1.
  EXPECT_EQ(planes[RwFrustumLeft].closestX, 0);
  EXPECT_EQ(planes[RwFrustumRight].closestX, 1);
  EXPECT_EQ(planes[RwFrustumNear].closestZ, 0);
  rwtest::ExpectVec(camera->frustumBox.sup, {10, 10, 10}, 1e-4f);
  // The far corners set the extent in x and y, but the lowest z comes from the near corners.
  rwtest::ExpectVec(camera->frustumBox.inf, {-10, -10, 0.05f}, 1e-4f);
}

TEST_F(Camera, SphereClassification) {
  struct Case {
    Vector3 centre;
    float radius;
    int32_t expected;
  } cases[] = {
      {{0, 0, 0}, 0.01f, RwSphereOutside},  // wholly before the near plane
      {{0, 0, 5}, 1, RwSphereInside},
      {{0, 0, 10}, 1, RwSphereBoundary},    // crosses the far plane
      {{0, 0, 12}, 1, RwSphereOutside},
      {{20, 0, 5}, 1, RwSphereOutside},     // beyond the right edge
      {{5, 0, 5}, 0.5f, RwSphereBoundary},  // on the right edge
  };
  // At the origin with the default planes the first case gives 0.05 outside the near plane, more
  // than its radius 0.01. For centre (20, 0, 5) the right plane gives (20 - 5) * 0.7071 = 10.6,
  // more than 1. For (5, 0, 5) it gives 0, between -0.5 and 0.5, so boundary.
  Placed();
  for (const Case& c : cases) {
    Sphere sphere{c.centre, c.radius};
    EXPECT_EQ(RwCameraSphereClassify(camera, &sphere), c.expected)
        << c.centre.x << "," << c.centre.y << "," << c.centre.z << " r " << c.radius;
  }
  // Moving the frame moves the frustum at the next sync.
  Vector3 back{0, 0, -5};
  // The camera now stands at z = -5, so its near plane is at -4.95 and its far plane at 5. The
  // origin is 5 ahead of it, as in the inside case above.
  RwFrameTranslationApply(frame, &back, RwCombinePost);
  RwFramesSyncAll();
  Sphere atOrigin{{0, 0, 0}, 1};
  EXPECT_EQ(RwCameraSphereClassify(camera, &atOrigin), RwSphereInside);
}

TEST_F(Camera, ParallelProjectionAndViewOffset) {
  Placed();
  RwCameraProjectionSet(camera, RwCameraParallel);
  CameraVec2 window{2, 1};
  RwCameraViewWindowSet(camera, &window);
  // Neither setter touches the frustum; this sync applies the projection and the window together.
  RwFramesSyncAll();
  // Parallel corners: the window in world units at both depths.
  rwtest::ExpectVec(camera->frustumCorners[0], {2, 1, 0.05f});
  rwtest::ExpectVec(camera->frustumCorners[6], {-2, -1, 10});
  Vector3 p{2, 1, 3}, out;
  // With window 2 x 1 the factors are -0.25 and -0.5, so x = 2 * -0.25 + 0.5 = 0 and y = 1 * -0.5
  // + 0.5 = 0. No divide by depth follows in parallel.
  RwVec3PointsTransform(&out, &p, 1, &camera->viewMatrix);
  rwtest::ExpectVec(out, {0, 0, 3});  // the window's corner maps to (0, 0) at any depth
  // A view offset moves the perspective eye, not the window: a point straight ahead
  // stays in the middle at depth 1 and moves towards kx = 0.75 with depth.
  RwCameraProjectionSet(camera, RwCameraPerspective);
  CameraVec2 unit{1, 1}, offset{0.5f, 0};
  RwCameraViewWindowSet(camera, &unit);
  RwCameraViewOffsetSet(camera, &offset);
  RwFramesSyncAll();
  // For offset 0.5 the matrix gives x = 0.75 * depth - 0.25, which after the divide is 0.5, 0.625
  // and 0.6875 at depths 1, 2 and 4.
  for (float depth : {1.0f, 2.0f, 4.0f}) {
    Vector3 ahead{0, 0, depth}, v;
    RwVec3PointsTransform(&v, &ahead, 1, &camera->viewMatrix);
    EXPECT_NEAR(v.x / v.z, 0.75f - 0.25f / depth, 1e-5f) << depth;
    EXPECT_NEAR(v.y / v.z, 0.5f, 1e-5f) << depth;
  }
}

TEST_F(Camera, InvalidProjectionIsRefused) {
  camera = RwCameraMake();
  // The values sit just outside the two accepted ones, 1 and 2, on either side, plus a negative
  // one.
  for (int32_t projection : {0, 3, -1}) {
    EXPECT_EQ(RwCameraProjectionSet(camera, projection), nullptr);
    EXPECT_EQ(TakeError().code, RwErrBadEnum);
    // The refusal comes before the store, so the default survives each round.
    EXPECT_EQ(camera->projection, RwCameraPerspective);
  }
}

// Draw-state slots of the device block replaced by a store of the tests' own.
struct StateProbe {
  static int32_t* States() {
    static int32_t states[8];
    return states;
  }
  static int32_t Put(int32_t state, void* value) {
    // The mask keeps the index within the eight entries, so state 9 would land on entry 1. The
    // value travels in the pointer's own bits and is never followed as an address.
    States()[state & 7] = int32_t(reinterpret_cast<intptr_t>(value));
    return 1;
  }
  static int32_t Fetch(int32_t state, void* out) {
    *static_cast<int32_t*>(out) = States()[state & 7];
    return 1;
  }
};

TEST_F(Camera, DrawBeginAndEndBracketDrawStates) {
  UpdateProbe probe;
  probe.Install();
  RwEngineInstance->device.drawStatePut = StateProbe::Put;
  RwEngineInstance->device.drawStateFetch = StateProbe::Fetch;
  // Written straight into the store, so the fetch below can return 3 only if it really reached the
  // probe.
  StateProbe::States()[1] = 3;
  Placed();
  int32_t value = 0;
  // Outside a camera's drawing a draw state is refused, a fetch still reaches the device.
  EXPECT_EQ(RwDrawStatePut(1, reinterpret_cast<void*>(intptr_t(7))), 0);
  EXPECT_EQ(TakeError().code, RwErrNoCamera);
  EXPECT_NE(RwDrawStateFetch(1, &value), 0);
  EXPECT_EQ(value, 3);

  Vector3 step{0, 0, 1};
  RwFrameTranslationApply(frame, &step, RwCombinePost);  // synced by the begin
  EXPECT_EQ(RwCameraDrawBegin(camera), camera);
  EXPECT_EQ(RwEngineInstance->currentCamera, camera);
  ASSERT_EQ(probe.begins.size(), 1u);
  EXPECT_EQ(probe.begins[0], camera);
  // The step moved the frame to z = 1 with no sync in between, so 1 + 0.05 shows that the begin
  // synced the frames itself.
  EXPECT_NEAR(camera->frustumCorners[0].z, 1.05f, 1e-5f);
  EXPECT_NE(RwDrawStatePut(1, reinterpret_cast<void*>(intptr_t(7))), 0);
  EXPECT_NE(RwDrawStateFetch(1, &value), 0);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(RwCameraDrawEnd(camera), camera);
  EXPECT_EQ(RwEngineInstance->currentCamera, nullptr);

  // A device that refuses: null, and the camera stays as current as it was.
  probe.refuse = true;
  EXPECT_EQ(RwCameraDrawBegin(camera), nullptr);
  // The default begin makes the camera current before it asks the device, and a refusal does not
  // take that back.
  EXPECT_EQ(RwEngineInstance->currentCamera, camera);
  EXPECT_EQ(RwCameraDrawEnd(camera), nullptr);
  EXPECT_EQ(RwEngineInstance->currentCamera, camera);
  // The refused end left the camera current, so the test clears it by hand.
  RwEngineInstance->currentCamera = nullptr;
}

TEST_F(Camera, TwoDimensionalDrawsReachTheDeviceSlots) {
  struct Probe {
    static int32_t& Calls() {
      static int32_t n = 0;
      return n;
    }
    static int32_t Prim(int32_t type, const void*, int32_t count) {
      // The arguments are folded into one sum: type 3 with 4 vertices adds 304. The indexed call
      // adds 2 * 1000 + 1 + 5 + 3 = 2009, so a wrong or repeated call shows in the total.
      Calls() += type * 100 + count;
      return 1;
    }
    static int32_t Indexed(int32_t type, const void*, int32_t count, const uint16_t* indices, int32_t n) {
      Calls() += type * 1000 + count + indices[0] + n;
      return 1;
    }
  };
  // The whole block is copied and put back at the end, so both replaced slots return to what they
  // were.
  DeviceBlock saved = RwEngineInstance->device;
  // The cast only stores the pointer under a common type; a call through it is valid only after a
  // cast back to the real signature.
  RwEngineInstance->device.im2DPrimDraw = reinterpret_cast<RwGenericFunction>(Probe::Prim);
  RwEngineInstance->device.im2DIndexedPrimDraw = reinterpret_cast<RwGenericFunction>(Probe::Indexed);
  uint8_t vertices[64] = {};
  // The first index is 5 and not 0, so the sum also proves that the index pointer came through.
  const uint16_t indices[] = {5, 0, 1};
  EXPECT_EQ(RwIm2DPrimDraw(3, vertices, 4), 1);
  EXPECT_EQ(Probe::Calls(), 304);
  EXPECT_EQ(RwIm2DIndexedPrimDraw(2, vertices, 1, indices, 3), 1);
  EXPECT_EQ(Probe::Calls(), 304 + 2000 + 1 + 5 + 3);
  RwEngineInstance->device = saved;
}

TEST_F(Camera, ClearAndPresentGoThroughTheDevice) {
  struct Probe {
    static int32_t& Flags() {
      static int32_t f = 0;
      return f;
    }
    static int32_t Clear(void* out, void* in, int32_t flags) {
      // The clear slot gets the camera as its out argument and the colour as its in argument; the
      // begin slot instead gets null and the camera.
      EXPECT_NE(out, nullptr);
      EXPECT_EQ(*static_cast<uint32_t*>(in), 0x11223344u);
      Flags() = flags;
      return 1;
    }
    static int32_t Show(void*, void*, int32_t) { return 1; }
  };
  RwEngineInstance->standardFunctions[RwStdCameraClear] = Probe::Clear;
  RwEngineInstance->standardFunctions[RwStdRasterShow] = Probe::Show;
  camera = RwCameraMake();
  const uint32_t colour = 0x11223344;
  EXPECT_EQ(RwCameraTargetsClear(camera, &colour, RwCameraClearImage | RwCameraClearZ), camera);
  EXPECT_EQ(Probe::Flags(), 3);
  EXPECT_EQ(RwCameraRasterPresent(camera, nullptr, 0), nullptr);  // no frame buffer
  camera->frameBuffer = RwRasterMake(64, 32, 0, RwRasterTypeCamera);
  ASSERT_NE(camera->frameBuffer, nullptr);
  EXPECT_EQ(RwCameraRasterPresent(camera, nullptr, 0), camera);
  // Freeing a camera does not free its frame buffer, so the raster made above is released here.
  RwRasterFree(camera->frameBuffer);
}

// Camera chunks: what a writer wrote reads back equal, and writes again byte for byte.
TEST_F(Camera, ChunkRoundTrips) {
  camera = RwCameraMake();
  CameraVec2 window{2.0f, 1.5f}, offset{0.1f, -0.2f};
  RwCameraViewWindowSet(camera, &window);
  RwCameraViewOffsetSet(camera, &offset);
  RwCameraNearPlaneSet(camera, 0.5f);
  RwCameraFarPlaneSet(camera, 300.0f);
  camera->fogPlane = 120.0f;
  RwCameraProjectionSet(camera, RwCameraParallel);
  rwtest::MemoryImage first, second;
  Stream* w = rwtest::WriteStream();
  ASSERT_TRUE(RwCameraChunkWrite(camera, w));
  Stream* r = rwtest::Finish(w, first);
  // The seek consumes the camera chunk's header, which is where the reader expects the stream to
  // stand.
  ASSERT_TRUE(RwStreamChunkSeek(r, RwChunkCamera, nullptr, nullptr));
  EngineCamera* read = RwCameraChunkRead(r);
  RwStreamUnbind(r, nullptr);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->viewWindow.x, 2.0f);
  // The eight stored words are the window, offset, near, far, fog and projection. The reciprocal
  // and zScale are not among them, so these checks show that the reader derives them again.
  EXPECT_EQ(read->recipViewWindow.y, 1.0f / 1.5f);
  EXPECT_EQ(read->viewOffset.y, -0.2f);
  EXPECT_EQ(read->nearPlane, 0.5f);
  EXPECT_EQ(read->farPlane, 300.0f);
  EXPECT_EQ(read->fogPlane, 120.0f);
  EXPECT_EQ(read->projection, RwCameraParallel);
  EXPECT_EQ(read->zScale, camera->zScale);
  w = rwtest::WriteStream();
  ASSERT_TRUE(RwCameraChunkWrite(read, w));
  RwStreamUnbind(rwtest::Finish(w, second), nullptr);
  // The lengths are compared first, and fatally, so the byte comparison cannot run past the
  // shorter image.
  ASSERT_EQ(first.memory.length, second.memory.length);
  EXPECT_EQ(std::memcmp(first.memory.start, second.memory.start, first.memory.length), 0);
  // The fixture frees only its own member, so the camera that was read is freed here.
  RwCameraFree(read);
}

// Hand-made chunk bodies: the plain-data record, then an empty extension chunk.
std::vector<uint8_t> CameraBody(float nearPlane, float farPlane, uint32_t structLength = 32,
                                uint32_t stamp = 0x0C02FFFF, int32_t projection = 1) {
  std::vector<uint8_t> b;
  rwtest::PutHeader(b, RwChunkStruct, structLength, stamp);
  // Seven floats and the projection word make 8 * 4 = 32 bytes, the record's plain length.
  for (float f : {1.0f, 1.0f, 0.0f, 0.0f, nearPlane, farPlane, 5.0f}) rwtest::PutFloat(b, f);
  rwtest::PutWord(b, uint32_t(projection));
  // Filler for a longer record: a length of 40 adds two words, at offsets 32 and 36. The reader
  // has to step over them to find the extension chunk.
  for (uint32_t i = 32; i < structLength; i += 4) rwtest::PutWord(b, 0xDEADBEEF);
  rwtest::PutHeader(b, RwChunkExtension, 0);
  return b;
}

TEST_F(Camera, ChunkReaderRefusesWhatTheDepthMappingCannotUse) {
  struct Case {
    const char* what;
    std::vector<uint8_t> body;
    bool accepted;
    int32_t error;
  } cases[] = {
      {"plain", CameraBody(0.1f, 100.0f), true, 0},
      {"near 0", CameraBody(0.0f, 100.0f), false, RwErrBadArgument},
      {"near below 0", CameraBody(-1.0f, 100.0f), false, RwErrBadArgument},
      {"near equals far", CameraBody(4.0f, 4.0f), false, RwErrBadArgument},
      {"long record", CameraBody(0.1f, 100.0f, 40), true, 0},
      {"old version", CameraBody(0.1f, 100.0f, 32, 0x30FFFF), false, RwErrVersion},
      {"bad projection", CameraBody(0.1f, 100.0f, 32, 0x0C02FFFF, 3), false, RwErrBadEnum},
  };
  for (Case& c : cases) {
    // Drops an error left from before, so the code checked below belongs to this read alone. A
    // code of 0 stands for no error.
    TakeError();
    Stream* s = rwtest::ReadBytes(c.body);
    EngineCamera* read = RwCameraChunkRead(s);
    RwStreamUnbind(s, nullptr);
    EXPECT_EQ(read != nullptr, c.accepted) << c.what;
    EXPECT_EQ(TakeError().code, c.error) << c.what;
    if (read) {
      EXPECT_EQ(read->farPlane, 100.0f) << c.what;  // a long record keeps its first 32 bytes
      RwCameraFree(read);
    }
  }
}

// A plugin that cannot build its part undoes the make.
bool refuseCamera = false;
// Counts up in the constructor and down in the destructor, so it can fall below 0 when a plugin
// has a destructor only.
int32_t cameraPluginBuilt = 0;
void* CameraPluginMake(void* object, int32_t, int32_t) {
  if (refuseCamera) return nullptr;
  ++cameraPluginBuilt;
  return object;
}
void* CameraPluginFree(void* object, int32_t, int32_t) {
  --cameraPluginBuilt;
  return object;
}

class CameraPlugin : public Camera {
  void RegisterPlugins() override {
    // Registered first and without a constructor, this plugin is already in place when the second
    // one refuses; its destructor still counts down.
    ASSERT_GE(RwCameraExtensionRegister(4, 0x7F10, nullptr, CameraPluginFree, nullptr), 0);
    ASSERT_GE(RwCameraExtensionRegister(8, 0x7F11, CameraPluginMake, CameraPluginFree, nullptr), 0);
  }
};

TEST_F(CameraPlugin, RefusingConstructorUndoesTheMake) {
  refuseCamera = true;
  cameraPluginBuilt = 0;
  EXPECT_EQ(RwCameraMake(), nullptr);
  // The count was 0, the second plugin refused before counting, and one destructor ran. A result
  // of -2 would mean that the refusing plugin was taken down as well.
  EXPECT_EQ(cameraPluginBuilt, -1);  // the first plugin's part was taken down again
  refuseCamera = false;
  cameraPluginBuilt = 0;
  camera = RwCameraMake();
  ASSERT_NE(camera, nullptr);
  // Only the second plugin has a constructor, so one successful make adds 1.
  EXPECT_EQ(cameraPluginBuilt, 1);
}

}  // namespace
