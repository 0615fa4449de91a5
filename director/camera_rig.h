// The camera rig: turns the current camera view into the picture. Every frame it moves its
// shot follower toward the view's goals and lets the blend follower (the offset to where
// the camera was at the last shot change) decay to nothing; the output is their sum.
#pragma once

#include <cstdint>

#include "director/camera_physic.h"
#include "director/camera_view.h"

// Blend settings of a shot change: eye form, method and gain of the blend follower.
struct MotionPreset {
  int32_t eyeForm;
  int32_t method;
  float gain;
};
extern MotionPreset g_motionPresets[7];

class CCameraPhysic : public CPhysicBase {
 public:
  virtual ~CCameraPhysic() = default;
  // Makes a shot current: without a preset the camera cuts to it at the next update;
  // with one it moves there smoothly.
  void SetView(CCameraView* view, const MotionPreset* preset);
  void ApplyPreset(const MotionPreset& preset);
  void Update(float t);

  CCameraView* view = nullptr;
  CPhysic8d shotFollower;
  CPhysic8d blendFollower;
  CPhysic8d outputFollower;  // only its values are used: what the camera shows
};
