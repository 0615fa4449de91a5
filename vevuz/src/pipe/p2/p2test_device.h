// Test support: a camera drawing into a frame buffer of a given size and a device
// whose draw states and 2D primitives are recorded, so the generic nodes can be tested
// on what they hand to the device.
#pragma once

#include <map>
#include <vector>

#include "vevuz/src/bacamera.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/pipe/p2/p2nodes.h"
#include "vevuz/src/rwtest_engine.h"

namespace p2test {

struct Primitive {
  int32_t type;
  std::vector<RxScrSpaceVertexObj> vertices;
  std::vector<uint16_t> indices;  // empty for a draw without indices
};

struct Recorder {
  std::vector<std::pair<int32_t, intptr_t>> puts;
  std::map<int32_t, intptr_t> states;  // what the device reports
  std::vector<Primitive> prims;
};

inline Recorder& Rec() {
  static Recorder recorder;
  return recorder;
}

inline int32_t RecordPut(int32_t state, void* value) {
  Rec().puts.emplace_back(state, reinterpret_cast<intptr_t>(value));
  Rec().states[state] = reinterpret_cast<intptr_t>(value);
  return 1;
}

inline int32_t RecordFetch(int32_t state, void* out) {
  auto it = Rec().states.find(state);
  if (it == Rec().states.end()) return 0;
  *static_cast<int32_t*>(out) = int32_t(it->second);
  return 1;
}

inline int32_t RecordPrim(int32_t type, const void* vertices, int32_t count) {
  auto* v = static_cast<const RxScrSpaceVertexObj*>(vertices);
  Rec().prims.push_back(Primitive{type, std::vector<RxScrSpaceVertexObj>(v, v + count), {}});
  return 1;
}

inline int32_t RecordIndexedPrim(int32_t type, const void* vertices, int32_t count, const uint16_t* indices,
                                 int32_t indexCount) {
  auto* v = static_cast<const RxScrSpaceVertexObj*>(vertices);
  Rec().prims.push_back(Primitive{type, std::vector<RxScrSpaceVertexObj>(v, v + count),
                                  std::vector<uint16_t>(indices, indices + indexCount)});
  return 1;
}

constexpr float kDepthNear = 65535.0f;
constexpr float kDepthFar = 1.0f;

// A running engine with a recording device and a current camera: identity view (camera
// space is world space), 640 x 448 frame buffer at offset (16, 8), near 1, far 100.
class DeviceTest : public rwtest::RunningEngineTest {
 public:
  void RegisterPlugins() override {
    DeviceBlock& b = rwtest::Device().block;
    b.depthNear = kDepthNear;
    b.depthFar = kDepthFar;
    b.drawStatePut = RecordPut;
    b.drawStateFetch = RecordFetch;
  }
  void SetUp() override {
    Rec() = Recorder{};
    Rec().states = {{7, 2}, {10, 5}, {11, 6}, {6, 1}, {8, 1}, {12, 1}, {9, 2}, {2, 1}};
    rwtest::RunningEngineTest::SetUp();
    RwEngineInstance->device.im2DPrimDraw = reinterpret_cast<RwGenericFunction>(RecordPrim);
    RwEngineInstance->device.im2DIndexedPrimDraw = reinterpret_cast<RwGenericFunction>(RecordIndexedPrim);
    raster.width = 640;
    raster.height = 448;
    raster.offsetX = 16;
    raster.offsetY = 8;
    camera.projection = RwCameraPerspective;
    RwMatrixSetIdentity(&camera.viewMatrix);
    camera.frameBuffer = &raster;
    camera.nearPlane = 1.0f;
    camera.farPlane = 100.0f;
    camera.zScale = -1000.0f;
    camera.zShift = 2000.0f;
    RwEngineInstance->currentCamera = &camera;
  }
  void TearDown() override {
    RwEngineInstance->currentCamera = nullptr;
    rwtest::RunningEngineTest::TearDown();
  }
  // Where a camera-space point lands on the screen in perspective.
  float ScreenX(float x, float z) const { return x / z * 640.0f + 16.0f; }
  float ScreenY(float y, float z) const { return y / z * 448.0f + 8.0f; }
  float ScreenZ(float z) const { return camera.zScale / z + camera.zShift; }

  Raster raster{};
  EngineCamera camera{};
};

}  // namespace p2test
