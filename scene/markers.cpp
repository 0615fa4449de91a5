#include "scene/markers.h"

void BallMarker::Init() {
  showMarker = showShadow = 0;
  ballPosition = landingPoint = Vec3{};
}

void BallMarker::Update(const Vec3& ball, const Vec3& landing, float) {
  ballPosition = ball;
  landingPoint = landing;
}

void BallMarker::Render(void*) {}

void BattingInterface::Init() {
  for (int e = 0; e < kElements; ++e) {
    enabled[e] = 0;
    position[e] = Vec3{};
    scale[e] = Vec3{1.0f, 1.0f, 1.0f};
  }
  cursorMode = -1;
}

void BattingInterface::ElementEnable(int element, int on) {
  if (element >= 0 && element < kElements) enabled[element] = on ? 1 : 0;
}

void BattingInterface::ShowElement(int element, const Vec3* at, const Vec3*, const Vec3& s) {
  if (element < 0 || element >= kElements) return;
  if (at != nullptr) position[element] = *at;
  scale[element] = s;
}

void BattingInterface::BatCursorShow(float, float, int, int mode, int) { cursorMode = mode; }

void BattingInterface::PitchMarkShow(int index, int pitchSlot, const Vec3& at) {
  if (index < 0 || index >= kPitchMarks) return;
  pitchMarkSlot[index] = pitchSlot;
  pitchMark[index] = at;
}

void BattingInterface::Update() {}

int BattingInterface::EnabledCount() const {
  int n = 0;
  for (int e : enabled) n += e;
  return n;
}
