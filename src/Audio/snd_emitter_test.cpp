/*
 * Checks the volume at, between and beyond the two radii, and that edited values are clamped
 * before they reach the bound fields.
 */
#include "src/Audio/snd_emitter.h"

#include <gtest/gtest.h>

#include "src/Audio/sound_man.h"

namespace {

TEST(SndEmitter, VolumeFallsOffBetweenTheRadii) {
  // The listener is at the origin, so an emitter moved along z alone has its z as its distance.
  g_soundListener = {{0, 0, 0}, {0, 0, 1}};
  SndEmitter e;  // ball emitter defaults
  e.minVolume = 10;
  e.maxVolume = 1024;
  e.maxVolumeRadius = 10.0f;
  e.minVolumeRadius = 200.0f;
  struct Case {
    float d;
    int volume;
  } cases[] = {{105.0f, 517}, {200.0f, 10}, {10.0f, 1024}, {5.0f, 1024}, {500.0f, 10}};
  for (const Case& c : cases) {
    e.emitterLocation[2] = c.d;
    e.Update();
    EXPECT_EQ(e.currentVolume, c.volume) << c.d;
    EXPECT_FLOAT_EQ(e.distance, c.d);
  }
  // Equal radii leave no span to divide by; the volume must still land on one end of the range.
  e.maxVolumeRadius = e.minVolumeRadius = 50.0f;
  for (float d : {10.0f, 49.9f, 50.0f, 50.1f}) {
    e.emitterLocation[2] = d;
    e.Update();
    EXPECT_TRUE(e.currentVolume == 10 || e.currentVolume == 1024) << d;
  }
}

TEST(SndEmitter, AnEditIsClampedAndWrittenBackToTheTuning) {
  int32_t minV = 0, maxV = 1024;
  float minR = 1000.0f, maxR = 10.0f;
  SndEmitter e;
  e.BindTuning(&minV, &maxV, &minR, &maxR);
  e.maxVolume = 2000;
  e.minVolume = -5;
  e.maxVolumeRadius = -1.0f;
  e.TuningEdited();
  EXPECT_EQ(e.maxVolume, 1024);
  EXPECT_EQ(maxV, 1024);
  EXPECT_EQ(minV, 0);
  EXPECT_EQ(maxR, 0.0f);
}

}  // namespace
