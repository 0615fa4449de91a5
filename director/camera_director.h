// The broadcast camera director as the director embeds it. Least form: it keeps the main
// camera and the replay word; no shot is taken yet.
#pragma once

class MainCamera;

class CameraDirector {
 public:
  void Init(MainCamera* camera);
  void Update(float dt);

  MainCamera* camera = nullptr;
  int replayWord = 0;  // 1 while a replay drives the camera
};
