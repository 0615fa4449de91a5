/*
 * Fills the shared tuning block with defaults, clearing it first so that reserved bytes and fields
 * not set afterwards are zero.
 */
#include "src/Audio/audio_tuning.h"

#include <cstring>

AudioTuningBlock g_audioTuning;

void AudioTuning_Defaults(AudioTuningBlock* t) {
  std::memset(t, 0, sizeof *t);
  std::memcpy(t->magic, "ATUN", 4);
  t->version = 3;
  t->size = 388;
  for (int16_t& l : t->levels) l = 1024;
  static const int16_t kNamed[] = {994, 964, 1024, 904, 784, 824, 1024, 1024, 1024, 1024, 1024, 1024, 1024,
                                   600, 1024, 600, 1024, 568, 1024, 1024, 1024, 1024, 904, 754, 1004};
  // Overwrites levels 17 to 41 only: kNamed[13], 600, lands in levels[30], while 0 to 16 and 42 to
  // 46 keep 1024.
  for (int i = 0; i < 25; ++i) t->levels[17 + i] = kNamed[i];
  t->yellsMinVolume = 300;
  t->yellsMaxVolume = 600;
  t->yellsMinTrigger = 4000;
  t->yellsMaxTrigger = 10000;
  t->chantsMinTrigger = 10000;
  t->chantsMaxTrigger = 30000;
  t->paMinIdle = 30000;
  t->paMaxIdle = 40000;
  t->pbpMinIdle = 20000;
  t->pbpMaxIdle = 30000;
  t->bounceMinMag = 1.0f;
  t->bounceFullMag = 10.0f;
  t->trigger11Grunt = 190;
  t->pitchReleaseGrunt = 190;
  t->emitterVolumes[0] = {1024, 10};
  for (int i = 1; i < 4; ++i) t->emitterVolumes[i] = {1024, 0};
  // Values follow declaration order, maxRadius then minRadius, so maxRadius is the smaller number:
  // 10 against 200 here.
  t->emitterRadii[0] = {10.0f, 200.0f};
  for (int i = 1; i < 4; ++i) t->emitterRadii[i] = {10.0f, 1000.0f};
  for (AudioDucker& d : t->duckers) d = AudioDucker{0, 2, 0, 1.0f, 0.0f, 0.0f};
  t->crowdBaseInfluence = 0.4f;
  t->crowdReleasePerSecond = 1.0f / 24.0f;
}
