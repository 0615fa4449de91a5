// The camera path recorder keeps what the broadcast camera showed during the last plays so
// that an instant replay can show them again through the same camera: two takes of up to
// 300 frames, one of which the replay may keep while new plays are recorded into the other.
#pragma once

#include <cstdint>

#include "core/vector_math.h"

struct CameraPathFrame {
  Vec3 eye;
  Vec3 target;
  float pushIn;
  float viewWindow;
  float stamp;  // the recorder's clock when the frame was written
};

class CameraPathRecorder {
 public:
  static constexpr int kTakeFrames = 300;

  void Init();
  void Reset();
  void Start();
  void Close();
  // Appends the rig's output camera of this frame (closes the take when it is full).
  void RecordFrame(const Vec3& eye, const Vec3& target, float pushIn, float viewWindow);
  void StopPlayback() { playing = 0; }
  // The camera of the current take at play-back time `time`. A take without a frame has
  // nothing to show: returns false and leaves the camera as it is (the live camera).
  bool Play(float time, Vec3& eye, Vec3& target, float& pushIn, float& viewWindow) const;

  int32_t recording = 0;
  int32_t playing = 0;
  float clock = 0.0f;
  int32_t count = 0;
  int32_t keptTake = 1;
  int32_t currentTake = 0;
  int32_t takeLength[2] = {0, 0};
  CameraPathFrame takes[2][kTakeFrames] = {};
};
