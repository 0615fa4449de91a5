/*
 * Keeps a fixed table of handler slots and an enabled flag for each cause, all zero at start, so a
 * cause delivers nothing until it is enabled. InterruptRaise calls the handlers directly on the
 * caller's stack, in slot order.
 */
#include "platform/interrupts.h"

namespace plat {
namespace {

constexpr int kHandlersPerCause = 8;

struct Cause {
  InterruptHandler handlers[kHandlersPerCause];
  bool enabled;
};

Cause g_causes[kIntCauses];

bool Valid(int cause) { return cause >= 0 && cause < kIntCauses; }

}  // namespace

int InterruptHandlerAdd(int cause, InterruptHandler handler) {
  if (!Valid(cause) || !handler) return -1;
  // The lowest free slot is taken and its index is the id, so an id freed by
  // InterruptHandlerRemove can be handed out again.
  for (int i = 0; i < kHandlersPerCause; ++i) {
    if (!g_causes[cause].handlers[i]) {
      g_causes[cause].handlers[i] = handler;
      return i;
    }
  }
  return -1;
}

bool InterruptHandlerRemove(int cause, int id) {
  if (!Valid(cause) || id < 0 || id >= kHandlersPerCause || !g_causes[cause].handlers[id]) return false;
  g_causes[cause].handlers[id] = nullptr;
  return true;
}

void InterruptEnable(int cause) {
  if (Valid(cause)) g_causes[cause].enabled = true;
}

void InterruptDisable(int cause) {
  if (Valid(cause)) g_causes[cause].enabled = false;
}

bool InterruptEnabled(int cause) { return Valid(cause) && g_causes[cause].enabled; }

void InterruptRaise(int cause) {
  if (!InterruptEnabled(cause)) return;
  for (InterruptHandler h : g_causes[cause].handlers) {
    if (h) h(cause);
  }
}

void InterruptsReset() {
  for (Cause& c : g_causes) c = Cause{};
}

}  // namespace plat
