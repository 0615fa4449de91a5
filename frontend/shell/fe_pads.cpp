#include "frontend/shell/fe_pads.h"

#include "core/event_man.h"
#include "core/pad.h"
#include "osd/fe_system.h"

namespace {
uint32_t s_presses[2];
}

void FePadsRead() {
  for (int i = 0; i < 2; ++i) {
    const PadRecord* p = Pad::Record(i);
    s_presses[i] = p != nullptr && p->read ? p->pressed : 0;
  }
}

uint32_t FePressed(int pad, uint32_t mask) {
  if (pad == 0 || pad == 1) return s_presses[pad] & mask;
  if (pad == -1) return (s_presses[0] | s_presses[1]) & mask;
  return 0;
}

void FePressesSet(uint32_t pad0, uint32_t pad1) {
  s_presses[0] = pad0;
  s_presses[1] = pad1;
  // The widgets that read the pads themselves see the same presses.
  FeSystem::buttons0 = pad0;
  FeSystem::buttons1 = pad1;
  FeSystem::buttonsEither = pad0 | pad1;
}

void FeSoundPost(int code) {
  const int32_t payload[1] = {code};
  EventMan::Post(2, payload, 0, sizeof payload);
}
