// The engine on the console device with the world modules and the game's mode and DMA
// choices (32-bit depth, DMA memory 614400 / 1 / 1, a queue of two frames), over a host
// the caller has made fresh. Tests, benchmarks and the overlay's own checks start the
// engine through it; only the arena size differs between them.
#pragma once

#include <cstdint>

#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/src/rwcore.h"
#include "vevuz/world/pipe/p2/kv2/kv2.h"
#include "vevuz/world/rpworld.h"

namespace kv2start {

// Null when the engine runs, else what did not start; `plugins` installs more plugins
// after the world modules.
inline const char* ConsoleEngineOpen(uint32_t arenaBytes, bool (*plugins)() = nullptr) {
  RwEngineDeviceSourceSet(nullptr);
  if (!RwEngineSetup(nullptr, 0, arenaBytes)) return "engine did not set up";
  RpWorldConsoleInstallSet(KV2ConsoleInstall);
  uint8_t params[16] = {};
  if (!RpWorldModulesInstall() || (plugins && !plugins()) || !RwEngineDeviceOpen(params))
    return "engine did not set up";
  RwKv2DepthBufferBitsSet(1);
  RwKv2DmaMemorySet(614400, 1, 1);
  RwKv2FrameQueueLimitSet(2);
  if (!RwEngineModeSelect(82) || !RwEngineRun()) return "engine did not start";
  return nullptr;
}

}  // namespace kv2start
