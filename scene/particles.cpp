#include "scene/particles.h"

void PTXClump::AddTuning() {}
PTXClump* PTXClump::Instance() {
  static PTXClump system;
  return &system;
}
void PTXClump::Render(PTXClump*, void*, float) {}

void PTXPuff::AddTuning() {}
PTXPuff* PTXPuff::Instance() {
  static PTXPuff system;
  return &system;
}
void PTXPuff::Render(PTXPuff*, void*, float) {}
