/*
 * Queries mask the presses last stored in g_fePresses, so FePadsRead must run before them each
 * frame.
 */
#include "frontend/shell/fe_pads.h"

#include "core/event_man.h"
#include "core/pad.h"

uint32_t g_fePresses[2];

void FePadsRead() {
  for (int i = 0; i < 2; ++i) {
    const PadRecord* p = Pad::Record(i);
    // Storing 0 for an unread pad keeps its previous presses from counting again.
    g_fePresses[i] = p != nullptr && p->read ? p->pressed : 0;
  }
}

uint32_t FePressed(int pad, uint32_t mask) {
  if (pad == 0 || pad == 1) return g_fePresses[pad] & mask;
  if (pad == -1) return (g_fePresses[0] | g_fePresses[1]) & mask;
  return 0;
}

void FeSoundPost(int code) {
  const int32_t payload[1] = {code};
  EventMan::Post(2, payload, 0, sizeof payload);
}
