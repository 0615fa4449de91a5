// Engine life cycle (set-up, device open, run, halt, device close, teardown) and
// the requests the engine sends to the device's system handler.
#pragma once

#include "vevuz/src/plcore/baengine.h"

enum EngineState : int32_t {
  RwEngineStateNone = 0,
  RwEngineStateSetUp = 1,
  RwEngineStateDeviceOpen = 2,
  RwEngineStateRunning = 3,
};

enum DeviceRequest : int32_t {
  RwDeviceOpen = 0,
  RwDeviceClose = 1,
  RwDeviceStart = 2,
  RwDeviceStop = 3,
  RwDeviceRegister = 4,
  RwDeviceModeCount = 5,
  RwDeviceModeInfo = 6,
  RwDeviceModeSelect = 7,
  RwDeviceModeCurrent = 10,
  RwDeviceStandardFunctions = 11,
  RwDeviceSubSystemCount = 13,
  RwDeviceSubSystemInfo = 14,
  RwDeviceSubSystemCurrent = 15,
  RwDeviceSubSystemSelect = 16,
  RwDeviceFinishStart = 17,
  RwDeviceBeginStop = 18,
};

struct VideoModeInfo {
  int32_t width;
  int32_t height;
  int32_t depth;  // bits per pixel
  int32_t flags;
};

// Set-up flags bit 0: every record is a separate allocation instead of a free-list entry.
constexpr int32_t RwEngineSetupDirectRecords = 1;

bool RwEngineSetup(const MemoryFunctions* memory, int32_t flags, uint32_t arenaSize);
bool RwEngineCoreModulesRegister();
bool RwEngineDeviceOpen(void* openParameters);
bool RwEngineRun();
bool RwEngineHalt();
bool RwEngineDeviceClose();
bool RwEngineTeardown();
int32_t RwEngineStateGet();

int32_t RwEngineModeCountGet();
VideoModeInfo* RwEngineModeInfoGet(VideoModeInfo* info, int32_t index);
int32_t RwEngineModeCurrentGet();
bool RwEngineModeSelect(int32_t index);

int32_t RwDeviceRequestSend(DeviceBlock* block, int32_t request, void* out, void* in, int32_t number);
int32_t RwEngineDeviceOpenCountGet();

// Where device open finds the device's slot block: the console device unless a test
// installs its own (null restores the console device).
typedef DeviceBlock* (*RwDeviceBlockSource)();
void RwEngineDeviceSourceSet(RwDeviceBlockSource source);

void* RwColourModuleOpen(void* engine, int32_t offset, int32_t size);
void* RwColourModuleClose(void* engine, int32_t offset, int32_t size);
