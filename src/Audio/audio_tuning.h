// The audio tuning block: every number the audio parts were tuned with, 388 bytes, the
// same bytes as the file "SOUND\ZORAUDIO.TUN" (little-endian).
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// Fields nobody here writes are the file's: loading the tuning file copies all 388 bytes over
// the block, and the tuning pages edit the fields in place.
struct AudioDucker {
  int32_t enabled;
  int32_t sourceGroup;
  int32_t targetMask;  // bit 0 SFX, 1 music, 2 dialog, 3 user 1, 4 user 2 (crowds), 5 user 3
  float fullDuckMult;
  float attackTime;
  float releaseTime;
};

struct AudioTuningBlock {
  char magic[4];
  int32_t version;
  int32_t size;
  int16_t levels[47];
  int16_t reserved0;
  int32_t yellsMinVolume, yellsMaxVolume;
  int32_t yellsMinTrigger, yellsMaxTrigger;
  int32_t chantsMinTrigger, chantsMaxTrigger;
  int32_t paMinIdle, paMaxIdle;
  int32_t pbpMinIdle, pbpMaxIdle;
  float bounceMinMag, bounceFullMag;
  int32_t trigger11Grunt, pitchReleaseGrunt;
  struct {
    int32_t maxVolume, minVolume;
  } emitterVolumes[4];  // ball, bat, player, fourth
  struct {
    float maxRadius, minRadius;
  } emitterRadii[4];
  AudioDucker duckers[4];
  uint8_t reserved1[32];
  float crowdBaseInfluence;
  float crowdReleasePerSecond;
  uint8_t reserved2[24];
};
#pragma pack(pop)
static_assert(sizeof(AudioTuningBlock) == 388);
static_assert(offsetof(AudioTuningBlock, bounceMinMag) == 148);
static_assert(offsetof(AudioTuningBlock, emitterVolumes) == 164);
static_assert(offsetof(AudioTuningBlock, emitterRadii) == 196);
static_assert(offsetof(AudioTuningBlock, duckers) == 228);
static_assert(offsetof(AudioTuningBlock, crowdBaseInfluence) == 356);

enum { kEmitterBall = 0, kEmitterBat = 1, kEmitterPlayer = 2 };

// The one block every audio part reads.
extern AudioTuningBlock g_audioTuning;
// Writes the defaults (header "ATUN", version 3, size 388, the default levels...).
void AudioTuning_Defaults(AudioTuningBlock* block);
