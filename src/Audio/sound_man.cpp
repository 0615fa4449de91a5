#include "src/Audio/sound_man.h"

int SoundMan::pendingPolls = 0;

void SoundMan::LoadAudioSet() {}

int SoundMan::LoadAudioSetDone(float* progress) {
  if (pendingPolls > 0) {
    --pendingPolls;
    if (progress) *progress = 0.5f;
    return 0;
  }
  if (progress) *progress = 1.0f;
  return 1;
}
