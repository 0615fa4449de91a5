// A sound's place on the field: from its position and the listener, a distance, a volume
// that falls off between two radii, and a pan, passed with each play request.
#pragma once
#include <cstdint>

class SndEmitter {
 public:
  SndEmitter() = default;
  virtual ~SndEmitter() = default;
  virtual void VolumeChanged() {}
  virtual void PanChanged() {}
  virtual void Notify3() {}

  // Remembers the four tuning fields the emitter's volumes and radii come from.
  void BindTuning(int32_t* minVolume, int32_t* maxVolume, float* minRadius, float* maxRadius);
  // Takes the bound fields' values.
  void FromTuning();
  // Clamps the four values (volumes 0-1024, radii not below 0) and writes them back.
  void TuningEdited();
  void Update();
  // A tuning page of its own: the volumes and radii (edits clamped and written back), both
  // locations, and the last distance, volume and pan.
  void AddTuningPage(const char* title);
  struct DebugMenu* tuningPage = nullptr;

  float emitterLocation[3] = {0, 0, 0};
  float bubbleLocation[3] = {0, 0, 0};
  float minVolumeRadius = 1000.0f;
  float maxVolumeRadius = 10.0f;
  int currentPan = 0;
  int currentVolume = 1024;
  int minVolume = 0;
  int maxVolume = 1024;
  float distance = 0.0f;

 private:
  int32_t* minVolumeField_ = nullptr;
  int32_t* maxVolumeField_ = nullptr;
  float* minRadiusField_ = nullptr;
  float* maxRadiusField_ = nullptr;
};
