// For tests and benchmarks that draw from the engine's generator without the rest of
// start-up: an engine running with the generator installed, left running for the
// program's remaining life.
#pragma once

#include "vevuz/plugin/random/rprandom.h"
#include "vevuz/src/badevice.h"

namespace rprandomkit {

inline bool EnsureRandomEngine() {
  if (RwEngineStateGet() == RwEngineStateRunning) return true;
  uint8_t params[16] = {};
  return RwEngineSetup(nullptr, 0, 1 << 16) && RpRandomInstall() && RwEngineDeviceOpen(params) && RwEngineRun();
}

}  // namespace rprandomkit
