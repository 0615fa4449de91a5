// Benchmark support: the engine on the console device with the world modules and the
// game's mode and DMA choices, over a fresh host whose state lives in `dir`.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/clock.h"
#include "platform/gpu/dma.h"
#include "platform/gpu/gs.h"
#include "platform/interrupts.h"
#include "platform/vram.h"
#include "platform/vu/vu1.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/src/rwcore.h"
#include "vevuz/world/pipe/p2/kv2/kv2.h"
#include "vevuz/world/pipe/p2/kv2/kv2start.h"
#include "vevuz/world/rpworld.h"

namespace kv2bench {

// A fresh host whose state lives in `dir`: video memory, interrupts, clock, DMA, graphics
// processor and vector unit as at power-on.
inline void HostFresh(const std::string& dir) {
  std::filesystem::remove_all(dir);
  ::setenv("KORVO_STATE", dir.c_str(), 1);
  plat::VramRelease();
  plat::InterruptsReset();
  plat::ClockReset();
  plat::DmaReset();
  plat::GsReset();
  plat::Vu1Reset();
}

// Null when it started, else what did not; `plugins` installs more plugins first.
inline const char* ConsoleEngineStart(const std::string& dir, bool (*plugins)() = nullptr) {
  HostFresh(dir);
  return kv2start::ConsoleEngineOpen(8u << 20, plugins);
}

inline void ConsoleEngineStop(const std::string& dir) {
  if (RwEngineStateGet() == RwEngineStateRunning) RwEngineHalt();
  RwEngineDeviceClose();
  RwEngineTeardown();
  RpWorldConsoleInstallSet(nullptr);
  plat::VramRelease();
  std::filesystem::remove_all(dir);
}

}  // namespace kv2bench
