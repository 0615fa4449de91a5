#include "vevuz/driver/kv2/kv2device.h"

#include <array>
#include <cstring>
#include <initializer_list>

#include "vevuz/driver/kv2/kv2memraster.h"

namespace {

constexpr int32_t kDrawStates = 64;
constexpr int32_t kLargestTexture = 1024;

// Video-mode table: with W = 256, 320, 384, 512, 640, blocks of rows per height pair
// and depth, then 640 x 480 progressive and 640 x 224 (the mode at open).
std::array<VideoModeInfo, RwKv2ModeCount> BuildModes() {
  std::array<VideoModeInfo, RwKv2ModeCount> rows{};
  const int32_t widths[] = {256, 320, 384, 512, 640};
  int32_t n = 0;
  struct Group {
    int32_t low, high, depth;
  };
  const Group groups[] = {{256, 512, 16}, {256, 512, 32}, {224, 448, 16}, {224, 448, 32}};
  for (const Group& g : groups) {
    for (int32_t w : widths) rows[n++] = {w, g.low, g.depth, 1};
    for (int32_t w : {512, 640}) rows[n++] = {w, g.high, g.depth, 9};
    for (int32_t w : widths) rows[n++] = {w, g.high, g.depth, 3};
    for (int32_t w : widths) rows[n++] = {w, g.high, g.depth, 19};
    bool last = g.low == 224 && g.depth == 32;
    for (int32_t w : widths) {
      if (last && w == 640) break;  // the last block stops at 512 x 224
      rows[n++] = {w, g.low, g.depth, 5};
    }
  }
  rows[n++] = {640, 480, 32, 1};
  rows[n++] = {640, 224, 32, 5};
  return rows;
}

const std::array<VideoModeInfo, RwKv2ModeCount> modes = BuildModes();

Kv2DeviceState state{RwKv2ModeAtOpen, nullptr, 0x500, 0, 0, 16, 0xFC0, 0, 0, 0};
int32_t drawStates[kDrawStates];

DeviceBlock block{1.0f,
                  RwKv2SystemHandler,
                  65535.0f,
                  0.0f,
                  RwKv2DrawStatePut,
                  RwKv2DrawStateGet,
                  nullptr,
                  nullptr,
                  nullptr,
                  nullptr,
                  {nullptr, nullptr, nullptr, nullptr}};

int32_t FrameFormatFor(int32_t index) { return modes[size_t(index)].depth == 32 ? 0x500 : 0x100; }

}  // namespace

DeviceBlock* RwKv2DeviceBlockGet() { return &block; }
Kv2DeviceState* RwKv2DeviceStateGet() { return &state; }

const VideoModeInfo* RwKv2ModeRow(int32_t index) {
  return index >= 0 && index < RwKv2ModeCount ? &modes[size_t(index)] : nullptr;
}

int32_t RwKv2StandardNone(void*, void*, int32_t) { return 0; }

int32_t RwKv2SystemHandler(int32_t request, void* out, void*, int32_t number) {
  switch (request) {
    case RwDeviceOpen:
      state.modeIndex = RwKv2ModeAtOpen;
      state.started = 0;
      state.frameFormat = FrameFormatFor(RwKv2ModeAtOpen);
      return 1;
    case RwDeviceClose:
      return 1;
    case RwDeviceStart:
      state.modeRecord = &modes[size_t(state.modeIndex)];
      state.shutDown = 0;
      state.started = 1;
      return 1;
    case RwDeviceStop:
      state.started = 0;
      return 1;
    case RwDeviceRegister:
      *static_cast<DeviceBlock*>(out) = block;
      return RwKv2MemRasterRegister() >= 0 ? 1 : 0;
    case RwDeviceModeCount:
      *static_cast<int32_t*>(out) = RwKv2ModeCount;
      return 1;
    case RwDeviceModeInfo:
      if (number < 0 || number >= RwKv2ModeCount) return 0;
      *static_cast<VideoModeInfo*>(out) = modes[size_t(number)];
      return 1;
    case RwDeviceModeSelect:
      if (state.started || number < 0 || number >= RwKv2ModeCount) return 0;
      state.modeIndex = number;
      state.frameFormat = FrameFormatFor(number);
      return 1;
    case 8:
    case 9:
      return 1;
    case RwDeviceModeCurrent:
      *static_cast<int32_t*>(out) = state.modeIndex;
      return 1;
    case RwDeviceStandardFunctions: {
      auto* table = static_cast<RwStandardFunction*>(out);
      for (int32_t i = 0; i < number; ++i) table[i] = RwKv2StandardNone;
      RwKv2MemRasterFunctionsInstall(table, number);
      return 1;
    }
    case RwDeviceFinishStart:
    case RwDeviceBeginStop:
      return 1;
    case 19:
      *static_cast<int32_t*>(out) = kLargestTexture;
      return 1;
    default:
      return 0;
  }
}

int32_t RwKv2DrawStatePut(int32_t s, void* value) {
  if (s < 0 || s >= kDrawStates) return 0;
  drawStates[s] = int32_t(reinterpret_cast<intptr_t>(value));
  return 1;
}

int32_t RwKv2DrawStateGet(int32_t s, void* out) {
  if (s < 0 || s >= kDrawStates || !out) return 0;
  *static_cast<int32_t*>(out) = drawStates[s];
  return 1;
}

int32_t RwKv2DepthBufferBitsSet(int32_t flag) {
  if (state.started) return 0;
  state.depthBits = flag ? 32 : 16;
  float nearValue = flag ? 16777215.0f : 65535.0f;
  block.depthNear = nearValue;
  RwEngineInstance->device.depthNear = nearValue;
  return 1;
}

float RwKv2DefaultLodBiasSet(float bias) {
  float scaled = bias * 16.0f;
  int32_t k = scaled >= 2047.0f ? 2047 : scaled <= -2048.0f ? -2048 : int32_t(scaled);
  state.defaultLodBias = uint64_t(uint32_t(k) & 0xFFFu);
  return float(k) * 0.0625f;
}

int32_t RwKv2BridgeAltFlagSet(int32_t value) {
  state.bridgeFlagA = value;
  return 1;
}

int32_t RwKv2BridgeAltFlag2Set(int32_t value) {
  state.bridgeFlagB = value;
  return 1;
}

int32_t RwKv2DmaMemorySet(uint32_t bytes, int32_t, int32_t) {
  state.dmaMemoryBytes = bytes;
  return 1;
}

int32_t RwKv2StartupHook(int32_t) { return 1; }

int32_t RwKv2DmaShutdown() {
  if (state.shutDown) return 0;
  state.shutDown = 1;
  return 1;
}
