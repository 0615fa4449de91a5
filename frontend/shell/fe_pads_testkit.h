// Tests and benchmarks give the front end a frame's presses directly, instead of playing
// them through the controllers.
#pragma once

#include <cstdint>

#include "frontend/shell/fe_pads.h"
#include "osd/fe_system.h"

inline void FePressesSet(uint32_t pad0, uint32_t pad1) {
  g_fePresses[0] = pad0;
  g_fePresses[1] = pad1;
  // The widgets that read the pads themselves see the same presses.
  FeSystem::buttons0 = pad0;
  FeSystem::buttons1 = pad1;
  FeSystem::buttonsEither = pad0 | pad1;
}
