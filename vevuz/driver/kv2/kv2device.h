// Console device, least form: the device block, the system handler's requests for
// open, start, stop, register, video modes and standard functions, and the settings
// the game makes before the engine runs. Drawing, DMA and video memory come with the
// full console device.
#pragma once

#include "vevuz/src/badevice.h"

constexpr int32_t RwKv2ModeCount = 89;
constexpr int32_t RwKv2ModeAtOpen = 88;

DeviceBlock* RwKv2DeviceBlockGet();
int32_t RwKv2SystemHandler(int32_t request, void* out, void* in, int32_t number);
int32_t RwKv2StandardNone(void* out, void* in, int32_t number);
// Row `index` of the video-mode table, or null.
const VideoModeInfo* RwKv2ModeRow(int32_t index);

int32_t RwKv2DrawStatePut(int32_t state, void* value);
int32_t RwKv2DrawStateGet(int32_t state, void* out);

// Settings made before the device starts.
int32_t RwKv2DepthBufferBitsSet(int32_t flag);
float RwKv2DefaultLodBiasSet(float bias);
int32_t RwKv2BridgeAltFlagSet(int32_t value);
int32_t RwKv2BridgeAltFlag2Set(int32_t value);
int32_t RwKv2DmaMemorySet(uint32_t bytes, int32_t a, int32_t b);
int32_t RwKv2StartupHook(int32_t value);
int32_t RwKv2DmaShutdown();

// The device's statics that the least device keeps.
struct Kv2DeviceState {
  int32_t modeIndex;
  const VideoModeInfo* modeRecord;
  int32_t frameFormat;
  int32_t started;
  int32_t shutDown;
  int32_t depthBits;
  uint64_t defaultLodBias;
  int32_t bridgeFlagA;
  int32_t bridgeFlagB;
  uint32_t dmaMemoryBytes;
};
Kv2DeviceState* RwKv2DeviceStateGet();
