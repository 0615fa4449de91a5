#include "director/camera_director.h"

#include "scene/camera.h"

void CameraDirector::Init(MainCamera* cameraArg) {
  camera = cameraArg;
  replayWord = 0;
  if (camera) camera->LookAt(kFixedEye, kFixedTarget);
}

void CameraDirector::Update(float) {
  if (camera) camera->LookAt(kFixedEye, kFixedTarget);
}
