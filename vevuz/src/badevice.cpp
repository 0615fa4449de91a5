/*
 * Drives the engine through its four states, from none to set up, device open and running, and
 * back down again. Set-up opens the memory, file and registry services and registers the core
 * modules. Run asks the device to start and then opens those modules by constructing the engine
 * instance as an extended object; halt closes them before the device stops. After device open,
 * requests travel through the engine's own device record, and a refusal turns into a posted error
 * and a failing return value. The state kept in the engine instance decides whether set-up, open,
 * run and halt may proceed.
 */
#include "vevuz/src/badevice.h"

#include <algorithm>
#include <cstring>

#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/baresour.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/baframe.h"
#include "vevuz/src/plcore/baerror.h"
#include "vevuz/src/plcore/bamatrix.h"
#include "vevuz/src/plcore/bastream.h"
#include "vevuz/src/plcore/bavector.h"
#include "vevuz/src/pipe/p2/p2im3d.h"
#include "vevuz/src/pipe/p2/p2core.h"

namespace {

// Raised by a successful device open and lowered by a successful close; teardown refuses to run
// until it is back at 0.
int32_t deviceOpenCount = 0;
RwDeviceBlockSource deviceSource = nullptr;

EngineRecord& E() { return *RwEngineInstance; }

void PostRefused(int32_t request) { RwErrorPostCode(RwCoreId, RwErrorCodeMake(RwErrDeviceRefused, request)); }

// Sends a request through the engine's own copy of the device block.
int32_t Send(int32_t request, void* out, void* in, int32_t number) {
  // A missing handler gives 0, the same as a refusal. Nothing is posted here and no fallback
  // answer is tried, so callers decide what a 0 means.
  RwSystemHandler handler = E().device.systemHandler;
  return handler ? handler(request, out, in, number) : 0;
}

// One row of the registration table: bytes of engine statics wanted, module identifier, and the
// pair of callbacks run at engine start and halt.
struct CoreModule {
  int32_t statics;
  int32_t id;
  RwObjectCallback open;
  RwObjectCallback close;
};

// Statics sizes are the console's; where a module keeps native pointers on this host
// it asks for what its record needs.
int32_t HostSize(int32_t consoleSize, size_t hostSize) { return std::max<int32_t>(consoleSize, int32_t(hostSize)); }

}  // namespace

void RwEngineDeviceSourceSet(RwDeviceBlockSource source) { deviceSource = source; }

int32_t RwEngineDeviceOpenCountGet() { return deviceOpenCount; }

int32_t RwEngineStateGet() { return E().engineState; }

// The device is asked first and its non-zero answer is returned as it stands. Only on 0 does the
// engine answer for the device, as if it had exactly one subsystem with index 0. A request with no
// such default posts the refusal and returns 0.
int32_t RwDeviceRequestSend(DeviceBlock* block, int32_t request, void* out, void* in, int32_t number) {
  int32_t result = block && block->systemHandler ? block->systemHandler(request, out, in, number) : 0;
  if (result) return result;
  switch (request) {
    case RwDeviceSubSystemCount:
      *static_cast<int32_t*>(out) = 1;
      return 1;
    case RwDeviceSubSystemInfo:
      if (number != 0) break;
      // The caller's buffer needs room for 26 bytes: 25 characters and the terminator.
      std::strcpy(static_cast<char*>(out), "Only rendering sub system");
      return 1;
    case RwDeviceSubSystemCurrent:
      *static_cast<int32_t*>(out) = 0;
      return 1;
    case RwDeviceSubSystemSelect:
      if (number != 0) break;
      return 1;
    case RwDeviceFinishStart:
    case RwDeviceBeginStop:
      return 1;  // a device without extras has nothing to do
    default:
      break;
  }
  PostRefused(request);
  return 0;
}

// Table order is opening order. The attach call sits between the two tables, so it runs after
// 0x409 is registered and before 0x40A. HostSize takes the larger size: with 8-byte pointers
// HostSize(4, 8) gives 8, while HostSize(544, 352) stays 544.
bool RwEngineCoreModulesRegister() {
  const CoreModule before[] = {
      {8, 0x40F, RwErrorModuleOpen, RwErrorModuleClose},
      {16, 0x401, RwVectorModuleOpen, RwVectorModuleClose},
      {0, 0x40D, RwColourModuleOpen, RwColourModuleClose},
      {HostSize(24, size_t(RwMatrixStaticsSize())), 0x402, RwMatrixModuleOpen, RwMatrixModuleClose},
      {HostSize(4, sizeof(void*)), 0x403, RwFrameModuleOpen, RwFrameModuleClose},
      {HostSize(4, sizeof(void*)), 0x404, RwStreamModuleOpen, RwStreamModuleClose},
      {HostSize(4, sizeof(void*)), 0x405, RwCameraModuleOpen, RwCameraModuleClose},
      {HostSize(544, 96 + 256), 0x406, RwImageModuleOpen, RwImageModuleClose},
      {HostSize(100, sizeof(void*)), 0x407, RwRasterModuleOpen, RwRasterModuleClose},
      {HostSize(48, 96), 0x408, RwTextureModuleOpen, RwTextureModuleClose},
      {128, 0x409, RxPipelineModuleOpen, RxPipelineModuleClose},
  };
  const CoreModule after[] = {
      {156, 0x40A, RwIm3DModuleOpen, RwIm3DModuleClose},
      {HostSize(40, sizeof(ResourceArena)), 0x40B, RwResourceModuleOpen, RwResourceModuleClose},
  };
  bool ok = true;
  // The call stands to the left of && so that it still runs once ok is false; a failed row does
  // not keep later rows from registering.
  for (const CoreModule& m : before) ok = RwEngineExtensionRegister(m.statics, m.id, m.open, m.close) >= 0 && ok;
  ok = RwIm3DAttach() != 0 && ok;
  for (const CoreModule& m : after) ok = RwEngineExtensionRegister(m.statics, m.id, m.open, m.close) >= 0 && ok;
  return ok;
}

// Opens the services in a fixed order and, when one fails, closes those already open in reverse.
// The state changes only at the end, so after a failure it is still none and set-up can be tried
// again.
bool RwEngineSetup(const MemoryFunctions* memory, int32_t flags, uint32_t arenaSize) {
  // A second set-up while the engine is set up or further on changes nothing: the
  // allocator pair in use must not change under records already handed out.
  if (E().engineState != RwEngineStateNone) return false;
  // Take and give are chosen as a pair: a record must go back by the same scheme that handed it
  // out.
  if (flags & RwEngineSetupDirectRecords) {
    E().entryTake = RwFreeListDirectTake;
    E().entryGive = RwFreeListDirectGive;
  } else {
    E().entryTake = RwFreeListTake;
    E().entryGive = RwFreeListGive;
  }
  E().arenaSize = arenaSize;
  RwStringFunctionsOpen();
  if (!RwMemoryFunctionsOpen(memory)) {
    RwStringFunctionsClose();
    return false;
  }
  if (!RwFileFunctionsOpen()) {
    RwMemoryFunctionsClose();
    RwStringFunctionsClose();
    return false;
  }
  if (!RwExtensionRegistriesOpen()) {
    RwFileFunctionsClose();
    RwMemoryFunctionsClose();
    RwStringFunctionsClose();
    return false;
  }
  if (!RwEngineCoreModulesRegister()) {
    RwExtensionRegistriesClose();
    RwFileFunctionsClose();
    RwMemoryFunctionsClose();
    RwStringFunctionsClose();
    return false;
  }
  // Both links point at the list head itself, which is how an empty circular list looks.
  E().dirtyFrames = RwLink{&E().dirtyFrames, &E().dirtyFrames};
  E().engineState = RwEngineStateSetUp;
  return true;
}

bool RwEngineDeviceOpen(void* openParameters) {
  if (E().engineState != RwEngineStateSetUp) {
    RwErrorPostCode(RwCoreId, RwErrWrongState);
    return false;
  }
  if (!openParameters) {
    RwErrorPostCode(RwCoreId, RwErrBadArgument);
    return false;
  }
  DeviceBlock* block = deviceSource ? deviceSource() : RwKv2DeviceBlockGet();
  if (!block) return false;
  // The answers to the register and standard-function requests do not matter.
  if (block->systemHandler) block->systemHandler(RwDeviceRegister, &E().device, &E().memoryFunctions, 0);
  // This goes to the block from the source, not to the engine's copy, and the send posts the
  // refusal itself. The state and the open count are still untouched, so a refused open can be
  // repeated.
  if (!RwDeviceRequestSend(block, RwDeviceOpen, nullptr, openParameters, 0)) return false;
  // The table is the engine's for as long as the program runs: a device that fills in fewer
  // functions than the one opened before it must not leave that one's functions in place.
  for (RwStandardFunction& f : RwEngineInstance->standardFunctions) f = nullptr;
  if (block->systemHandler) {
    block->systemHandler(RwDeviceStandardFunctions, E().standardFunctions, nullptr, RwStandardFunctionCount);
  }
  ++deviceOpenCount;
  E().engineState = RwEngineStateDeviceOpen;
  return true;
}

bool RwEngineRun() {
  if (E().engineState != RwEngineStateDeviceOpen) {
    RwErrorPostCode(RwCoreId, RwErrWrongState);
    return false;
  }
  // The device starts before any module opens, so module callbacks run against a started device.
  if (!Send(RwDeviceStart, nullptr, nullptr, 0)) {
    PostRefused(RwDeviceStart);
    return false;
  }
  // Opens the modules in registration order. If one fails, the device is stopped again and the
  // state stays at device open.
  if (!RwExtensionObjectInit(RwEngineRegistryGet(), RwEngineInstance)) {
    if (!Send(RwDeviceStop, nullptr, nullptr, 0)) PostRefused(RwDeviceStop);
    return false;
  }
  RwImageGammaSet(E().device.gamma);
  // The result is ignored on purpose: the engine's default answer to this request is success even
  // when the device returns 0.
  RwDeviceRequestSend(&E().device, RwDeviceFinishStart, nullptr, nullptr, 0);
  E().engineState = RwEngineStateRunning;
  return true;
}

bool RwEngineHalt() {
  if (E().engineState != RwEngineStateRunning) {
    RwErrorPostCode(RwCoreId, RwErrWrongState);
    return false;
  }
  RwDeviceRequestSend(&E().device, RwDeviceBeginStop, nullptr, nullptr, 0);
  // Runs the module close callbacks while the device is still started, mirroring the order in run.
  RwExtensionObjectDeinit(RwEngineRegistryGet(), RwEngineInstance);
  if (!Send(RwDeviceStop, nullptr, nullptr, 0)) {
    PostRefused(RwDeviceStop);
    return false;
  }
  E().engineState = RwEngineStateDeviceOpen;
  return true;
}

bool RwEngineDeviceClose() {
  if (!Send(RwDeviceClose, nullptr, nullptr, 0)) {
    PostRefused(RwDeviceClose);
    return false;
  }
  E().engineState = RwEngineStateSetUp;
  if (deviceOpenCount > 0) --deviceOpenCount;
  return true;
}

bool RwEngineTeardown() {
  if (deviceOpenCount != 0) return false;
  RwExtensionRegistriesClose();
  RwFileFunctionsClose();
  RwMemoryFunctionsClose();
  E().engineState = RwEngineStateNone;
  return true;
}

// Returns -1 on refusal, which keeps it apart from a device that reports 0 modes.
int32_t RwEngineModeCountGet() {
  int32_t count = 0;
  if (!Send(RwDeviceModeCount, &count, nullptr, 0)) {
    PostRefused(RwDeviceModeCount);
    return -1;
  }
  return count;
}

// Hands back the caller's own record on success and null when the device refuses the index.
VideoModeInfo* RwEngineModeInfoGet(VideoModeInfo* info, int32_t index) {
  if (!Send(RwDeviceModeInfo, info, nullptr, index)) {
    PostRefused(RwDeviceModeInfo);
    return nullptr;
  }
  return info;
}

int32_t RwEngineModeCurrentGet() {
  int32_t index = -1;
  if (!Send(RwDeviceModeCurrent, &index, nullptr, 0)) {
    PostRefused(RwDeviceModeCurrent);
    return -1;
  }
  return index;
}

bool RwEngineModeSelect(int32_t index) {
  if (!Send(RwDeviceModeSelect, nullptr, nullptr, index)) {
    PostRefused(RwDeviceModeSelect);
    return false;
  }
  return true;
}
