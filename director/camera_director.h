// The broadcast camera director as the director embeds it. Least form: it keeps the main
// camera and the replay word and holds the camera at one fixed view, from behind and
// above home plate over the mound; no shot is taken yet.
#pragma once

#include "core/vector_math.h"

class MainCamera;

class CameraDirector {
 public:
  // The fixed view: the eye behind home plate and the point it looks at, over the mound.
  static constexpr Vec3 kFixedEye{0.0f, 10.0f, 105.0f};
  static constexpr Vec3 kFixedTarget{0.0f, 2.5f, 0.0f};

  void Init(MainCamera* camera);
  void Update(float dt);

  MainCamera* camera = nullptr;
  int replayWord = 0;  // 1 while a replay drives the camera
};
