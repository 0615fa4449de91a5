// The broadcast camera director as the director embeds it: the camera rig, the render
// camera it drives and the camera path recorder. Least form of the shot choice: no shot
// bank is used yet; the rig holds one fixed shot from behind and above home plate over the
// mound, and every frame's rig step writes the main camera (and feeds the recorder).
#pragma once

#include "core/vector_math.h"
#include "director/camera_path_recorder.h"
#include "director/camera_rig.h"
#include "director/camera_view.h"

class Camera;
class MainCamera;

class CameraDirector {
 public:
  // The fixed shot: the eye behind home plate and the point it looks at, over the mound.
  static constexpr Vec3 kFixedEye{0.0f, 10.0f, 105.0f};
  static constexpr Vec3 kFixedTarget{0.0f, 2.5f, 0.0f};

  void Init(MainCamera* camera);
  // playerStep: the time step of this frame's player update (0 while paused).
  void Update(float playerStep);
  // One frame of the rig: t goes to the followers (and is the play-back time while the
  // recorder plays); the result is written into the render camera's frame.
  void StepCameraRig(float t, float playerStep);
  // The camera's right, up, at and position rows for eye e, target and push-in; false when
  // the eye is straight above, below or on the target (no axes).
  static bool FrameRows(const Vec3& e, const Vec3& target, float pushIn, Vec3 rows[4]);

  CCameraPhysic rig;
  Camera* camera = nullptr;
  CameraPathRecorder recorder;
  CCameraViewFixed fixedShot;
  int replayWord = 0;  // 1 while a replay drives the camera
};
