#include "director/instant_replay.h"

#include "director/director.h"

InstantReplay& g_instantReplay = g_director.instantReplay;

void InstantReplay::Init() {
  mode = 0;
  step = 0.0f;
  done = 1;
  starts = 0;
}

void InstantReplay::Update(float) {}

void InstantReplay::Start(int, int) {
  ++starts;
  done = 1;
}
