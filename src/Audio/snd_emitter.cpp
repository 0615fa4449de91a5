/*
 * Turns an emitter's place relative to the listener into a volume and a pan, and tells subclasses
 * through virtual hooks when either changes. The volumes and radii can be bound to outside tuning
 * fields: FromTuning copies the fields in, TuningEdited clamps the members and copies them out.
 * The debug page edits the members themselves, with TuningEdited as the callback that carries an
 * edit on to the bound fields.
 */
#include "src/Audio/snd_emitter.h"

#include "core/debug_menu.h"
#include "src/Audio/sound_man.h"

void SndEmitter::BindTuning(int32_t* minVolume_, int32_t* maxVolume_, float* minRadius, float* maxRadius) {
  minVolumeField_ = minVolume_;
  maxVolumeField_ = maxVolume_;
  minRadiusField_ = minRadius;
  maxRadiusField_ = maxRadius;
}

void SndEmitter::FromTuning() {
  // An unbound field is null and leaves the member as it is.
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
  // Tested first, so equal radii never reach the division below: a distance is then either at or
  // past the one radius, or inside the other.
  if (d >= minVolumeRadius) {
    volume = minVolume;
  } else if (d <= maxVolumeRadius) {
    volume = maxVolume;
  } else {
    // A linear fall-off: volumes 10 and 1024 with radii 200 and 10 give, at d = 105, 10 + 1014 *
    // 95 / 190 = 517.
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

namespace {
void Edited(void* user) { static_cast<SndEmitter*>(user)->TuningEdited(); }
}  // namespace

void SndEmitter::AddTuningPage(const char* title) {
  DebugMenu* page = tuningPage = DebugMenu_AddSubMenu(&g_DebugMenuRoot, title);
  DebugMenu_AddIntStep(page, "Max Volume", &maxVolume, 10, Edited, this);
  DebugMenu_AddIntStep(page, "Min Volume", &minVolume, 10, Edited, this);
  DebugMenu_AddFloat(page, "Max Vol Radius", &maxVolumeRadius, Edited, this, 1.0f);
  DebugMenu_AddFloat(page, "Min Vol Radius", &minVolumeRadius, Edited, this, 1.0f);
  static const char* const kLines[6] = {"Bubble Location X",  "Bubble Location Y",  "Bubble Location Z",
                                        "Emitter Location X", "Emitter Location Y", "Emitter Location Z"};
  for (int i = 0; i < 6; ++i) {
    // The locations need no callback: Update reads emitterLocation afresh.
    float* value = i < 3 ? &bubbleLocation[i] : &emitterLocation[i - 3];
    DebugMenu_AddFloat(page, kLines[i], value, nullptr, nullptr, 1.0f);
  }
  DebugMenu_AddLabel(page, "-------------------------------");
  DebugMenu_AddFloat(page, "Distance", &distance, nullptr, nullptr, 0.0f);
  DebugMenu_AddInt(page, "Cur Volume", &currentVolume, 0);
  DebugMenu_AddInt(page, "Cur Pan", &currentPan, 0);
}
