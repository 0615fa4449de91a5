// Test support: a device of the tests' own that logs the requests it receives and
// refuses those it is told to, and a fixture that runs the engine around a test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "vevuz/src/rwcore.h"

namespace rwtest {

struct TestDevice {
  std::vector<int32_t> requests;
  std::set<int32_t> refuse;
  DeviceBlock block{};
  std::vector<VideoModeInfo> modes{{640, 224, 32, 5}, {640, 448, 32, 19}, {640, 448, 16, 19}};
  int32_t mode = 0;
  bool started = false;
};

inline TestDevice& Device() {
  static TestDevice device;
  return device;
}

inline int32_t TestHandler(int32_t request, void* out, void*, int32_t number) {
  TestDevice& d = Device();
  d.requests.push_back(request);
  if (d.refuse.count(request)) return 0;
  switch (request) {
    case RwDeviceRegister:
      *static_cast<DeviceBlock*>(out) = d.block;
      return 1;
    case RwDeviceModeCount:
      *static_cast<int32_t*>(out) = int32_t(d.modes.size());
      return 1;
    case RwDeviceModeInfo:
      if (number < 0 || number >= int32_t(d.modes.size())) return 0;
      *static_cast<VideoModeInfo*>(out) = d.modes[size_t(number)];
      return 1;
    case RwDeviceModeSelect:
      if (d.started || number < 0 || number >= int32_t(d.modes.size())) return 0;
      d.mode = number;
      return 1;
    case RwDeviceModeCurrent:
      *static_cast<int32_t*>(out) = d.mode;
      return 1;
    case RwDeviceStart:
      d.started = true;
      return 1;
    case RwDeviceStop:
      d.started = false;
      return 1;
    case RwDeviceOpen:
    case RwDeviceClose:
    case RwDeviceStandardFunctions:
    case RwDeviceFinishStart:
    case RwDeviceBeginStop:
      return 1;
    default:
      return 0;
  }
}

inline DeviceBlock* TestBlock() { return &Device().block; }

inline void ResetDevice() {
  TestDevice& d = Device();
  d = TestDevice{};
  d.block.gamma = 1.0f;
  d.block.systemHandler = TestHandler;
  RwEngineDeviceSourceSet(TestBlock);
}

// Brings the engine down from whatever state a test left it in.
inline void EngineDown() {
  if (RwEngineStateGet() == RwEngineStateRunning) RwEngineHalt();
  if (RwEngineDeviceOpenCountGet() != 0) RwEngineDeviceClose();
  if (RwEngineStateGet() != RwEngineStateNone) RwEngineTeardown();
  RwEngineDeviceSourceSet(nullptr);
}

// Set-up with the test device; plugins may be registered before Run().
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDevice();
    ASSERT_TRUE(RwEngineSetup(nullptr, setupFlags, 2048));
  }
  bool Run() {
    uint8_t params[16] = {};
    return RwEngineDeviceOpen(params) && RwEngineRun();
  }
  void TearDown() override { EngineDown(); }
  int32_t setupFlags = 0;
};

// Engine running from the start of each test.
class RunningEngineTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterPlugins();
    ASSERT_TRUE(Run());
  }
  virtual void RegisterPlugins() {}
};

inline ErrorRecord TakeError() {
  ErrorRecord e{0, 0};
  if (!RwErrorGet(&e)) return ErrorRecord{0, 0};
  return e;
}

// A write memory stream and helpers to turn what was written into a read stream.
struct MemoryImage {
  StreamMemory memory{nullptr, 0};
  ~MemoryImage() {
    if (memory.start) RwMemoryFunctionsGet()->free(memory.start);
  }
};

inline Stream* WriteStream() { return RwStreamBind(RwStreamKindMemory, RwStreamWrite, nullptr); }

inline Stream* Finish(Stream* writer, MemoryImage& image) {
  RwStreamUnbind(writer, &image.memory);
  return RwStreamBind(RwStreamKindMemory, RwStreamRead, &image.memory);
}

inline Stream* ReadBytes(std::vector<uint8_t>& bytes) {
  static StreamMemory memory;
  memory = StreamMemory{bytes.data(), uint32_t(bytes.size())};
  return RwStreamBind(RwStreamKindMemory, RwStreamRead, &memory);
}

inline void PutWord(std::vector<uint8_t>& out, uint32_t w) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(w >> (8 * i)));
}

inline void PutHeader(std::vector<uint8_t>& out, uint32_t type, uint32_t length, uint32_t stamp = 0x0C02FFFF) {
  PutWord(out, type);
  PutWord(out, length);
  PutWord(out, stamp);
}

inline void PutFloat(std::vector<uint8_t>& out, float f) {
  uint32_t w;
  std::memcpy(&w, &f, 4);
  PutWord(out, w);
}

// A matrix from its four rows and its flags.
inline Matrix Rows(Vector3 r, Vector3 u, Vector3 a, Vector3 p, uint32_t flags) {
  Matrix m{};
  m.right = r;
  m.up = u;
  m.at = a;
  m.pos = p;
  m.flags = flags;
  return m;
}

inline void ExpectVec(const Vector3& v, Vector3 e, float tol = 1e-5f) {
  EXPECT_NEAR(v.x, e.x, tol);
  EXPECT_NEAR(v.y, e.y, tol);
  EXPECT_NEAR(v.z, e.z, tol);
}

}  // namespace rwtest
