// The front end's audio object: starts and stops the sound manager and the music, plays
// the interface sounds of event 2, keeps the announcer loaded so that the commentary's
// history crosses the visit to the front end, and plays a test sound when an audio
// option changes.
#pragma once

#include <cstdint>

#include "src/Audio/dizu_zor.h"

class FEAudio {
 public:
  static constexpr int kCodes = 26;
  static FEAudio* Instance();

  FEAudio();
  FEAudio(const FEAudio&) = delete;
  FEAudio& operator=(const FEAudio&) = delete;

  static void Init(FEAudio* audio);
  static void Update(FEAudio* audio);
  static void DeInit(FEAudio* audio);
  static int FrontEndButtons(int event, const void* payload, uint64_t audio);
  static int AnnouncerLoad(FEAudio* audio);
  // The sound index an interface code plays; -1 for none (codes 0 and 16, and codes
  // outside 0-25).
  static int SoundOf(int code);

  int32_t announcerLoaded = 0;
  int32_t active = 0;
  DIZU_PXP announcer;
  int32_t testSound = 0;
  int32_t stopRequest = 0;
  uint8_t repeat[kCodes] = {};
  int32_t lastCode = -1;
};
