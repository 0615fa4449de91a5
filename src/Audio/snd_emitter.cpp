#include "src/Audio/snd_emitter.h"

#include "src/Audio/sound_man.h"

void SndEmitter::BindTuning(int32_t* minVolume_, int32_t* maxVolume_, float* minRadius, float* maxRadius) {
  minVolumeField_ = minVolume_;
  maxVolumeField_ = maxVolume_;
  minRadiusField_ = minRadius;
  maxRadiusField_ = maxRadius;
}

void SndEmitter::FromTuning() {
  if (minVolumeField_) minVolume = *minVolumeField_;
  if (maxVolumeField_) maxVolume = *maxVolumeField_;
  if (minRadiusField_) minVolumeRadius = *minRadiusField_;
  if (maxRadiusField_) maxVolumeRadius = *maxRadiusField_;
}

void SndEmitter::TuningEdited() {
  auto clampVolume = [](int v) { return v < 0 ? 0 : (v >= 1024 ? 1024 : v); };
  minVolume = clampVolume(minVolume);
  maxVolume = clampVolume(maxVolume);
  if (minVolumeRadius < 0.0f) minVolumeRadius = 0.0f;
  if (maxVolumeRadius < 0.0f) maxVolumeRadius = 0.0f;
  if (minVolumeField_) *minVolumeField_ = minVolume;
  if (maxVolumeField_) *maxVolumeField_ = maxVolume;
  if (minRadiusField_) *minRadiusField_ = minVolumeRadius;
  if (maxRadiusField_) *maxRadiusField_ = maxVolumeRadius;
}

void SndEmitter::Update() {
  float d = 0.0f;
  int pan = 0;
  SoundMan::DistanceAndPan(emitterLocation, &d, &pan);
  distance = d;
  int volume;
  if (d >= minVolumeRadius) {
    volume = minVolume;
  } else if (d <= maxVolumeRadius) {
    volume = maxVolume;
  } else {
    volume = minVolume + static_cast<int>(static_cast<float>(maxVolume - minVolume) * (minVolumeRadius - d) /
                                          (minVolumeRadius - maxVolumeRadius));
  }
  if (volume != currentVolume) {
    currentVolume = volume;
    VolumeChanged();
  }
  if (pan != currentPan) {
    currentPan = pan;
    PanChanged();
  }
}
