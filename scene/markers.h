// The ball marker (where a fly ball comes down, and the ball's shadow) and the batting
// interface (strike zone, bat cursor, pitch marks and legends), as the director drives
// them. Least form: they keep what the director asks to show; nothing is loaded or drawn.
#pragma once

#include "core/vector_math.h"

class BallMarker {
 public:
  void Init();
  // Follows the ball and its predicted landing point.
  void Update(const Vec3& ball, const Vec3& landing, float dt);
  void Render(void* camera);

  int showMarker = 0;  // the landing marker is drawn
  int showShadow = 0;  // the ball's shadow is drawn
  Vec3 ballPosition{};
  Vec3 landingPoint{};
};

class BattingInterface {
 public:
  static constexpr int kElements = 19;
  static constexpr int kPitchMarks = 7;

  void Init();
  void ElementEnable(int element, int on);
  // Places an element (position may be null: it keeps its place) and scales it.
  void ShowElement(int element, const Vec3* position, const Vec3* second, const Vec3& scale);
  void BatCursorShow(float x, float y, int guess, int mode, int stanceFlag);
  void PitchMarkShow(int index, int pitchSlot, const Vec3& position);
  void Update();
  int EnabledCount() const;

  int enabled[kElements] = {};
  Vec3 position[kElements] = {};
  Vec3 scale[kElements] = {};
  int cursorMode = -1;
  int pitchMarkSlot[kPitchMarks] = {};
  Vec3 pitchMark[kPitchMarks] = {};
};
