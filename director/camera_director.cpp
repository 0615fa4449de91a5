#include "director/camera_director.h"

void CameraDirector::Init(MainCamera* cameraArg) {
  camera = cameraArg;
  replayWord = 0;
}

void CameraDirector::Update(float) {}
