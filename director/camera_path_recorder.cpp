/*
 * Records camera frames into one of two takes and plays the current take back by time, blending
 * neighbouring frames. Start clears a take, RecordFrame fills it and Close fixes the length that
 * Play reads. Reset moves off the take named by keptTake before clearing.
 */
#include "director/camera_path_recorder.h"

void CameraPathRecorder::Init() {
  currentTake = 0;
  keptTake = 1;
  Reset();
  playing = 0;
}

void CameraPathRecorder::Reset() {
  recording = 0;
  count = 0;
  if (currentTake == keptTake) currentTake = keptTake == 0 ? 1 : 0;
  // While recording, the length is the capacity. Close replaces it with the frames written, so a
  // later RecordFrame appends nothing until Reset.
  takeLength[currentTake] = kTakeFrames;
  for (CameraPathFrame& f : takes[currentTake]) f = CameraPathFrame{};
  clock = 0.0f;
}

void CameraPathRecorder::Start() {
  Reset();
  clock = 0.0f;
  recording = 1;
  playing = 0;
}

void CameraPathRecorder::Close() {
  recording = 0;
  takeLength[currentTake] = count;
}

void CameraPathRecorder::RecordFrame(const Vec3& eye, const Vec3& target, float pushIn, float viewWindow) {
  if (count >= takeLength[currentTake]) {
    Close();
    return;
  }
  takes[currentTake][count] = CameraPathFrame{eye, target, pushIn, viewWindow, clock};
  ++count;
}

bool CameraPathRecorder::Play(float time, Vec3& eye, Vec3& target, float& pushIn, float& viewWindow) const {
  const int n = takeLength[currentTake];
  if (n <= 0) return false;
  const CameraPathFrame* take = takes[currentTake];
  int k = -1;
  for (int i = 0; i <= n - 2; ++i) {
    if (take[i].stamp > time) {
      k = i;
      break;
    }
  }
  // With stamps 0, 1, 2, 3, time 0.5 gives k = 1 and holds frame 0; time 2.5 finds no k and shows
  // the last frame.
  if (k <= 0 || k == 1) {
    const CameraPathFrame& f = take[k == 1 ? 0 : n - 1];
    eye = f.eye, target = f.target, pushIn = f.pushIn, viewWindow = f.viewWindow;
    return true;
  }
  const CameraPathFrame &a = take[k - 1], &b = take[k];
  // k is the first stamp past time, so a.stamp <= time < b.stamp and the divisor is positive.
  float e = (time - a.stamp) / (b.stamp - a.stamp);
  const float dx = b.eye.x - a.eye.x, dy = b.eye.y - a.eye.y, dz = b.eye.z - a.eye.z;
  if (dx * dx + dy * dy + dz * dz > 400.0f) e = 1.0f;  // a cut in the recording stays a cut
  auto mix = [e](float p, float q) { return p + (q - p) * e; };
  eye = Vec3{mix(a.eye.x, b.eye.x), mix(a.eye.y, b.eye.y), mix(a.eye.z, b.eye.z)};
  target = Vec3{mix(a.target.x, b.target.x), mix(a.target.y, b.target.y), mix(a.target.z, b.target.z)};
  pushIn = mix(a.pushIn, b.pushIn);
  viewWindow = mix(a.viewWindow, b.viewWindow);
  return true;
}
