// A sound set started on a test disc and stopped again, for the fixtures of the parts that
// play through SoundMan (the front end's sounds, the game's): the driver's chatter is kept
// off the test's output both ways.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/cd_semaphore.h"
#include "core/debug_menu.h"
#include "core/event_man.h"
#include "platform/disc.h"
#include "src/Audio/717snd/snd.h"
#include "src/Audio/audio_test_disc.h"
#include "src/Audio/sound_man.h"

namespace audio_test {

// Fresh events and disc queue, then `set` (0 the front end's, 1 the game's) loaded from the
// disc in the drive through `transport`.
inline void SoundSetStart(SndTransport* transport, int set) {
  EventMan::Init();
  cdSemaphore::Reset();
  if (!g_DebugMenuRoot.isRoot) DebugMenu_CreateRoot(&g_DebugMenuRoot, kDebugMenuRootTitle);
  snd_SetTransport(transport);
  testing::internal::CaptureStdout();
  const int started = SoundMan::Init(set);
  if (started == 1) {
    SoundMan::LoadAudioSet();
    while (!SoundMan::LoadAudioSetDone()) {
    }
  }
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(started, 1);
}

// The set stopped, the transport and the drive emptied and the disc image removed.
inline void SoundSetStop(const std::string& disc) {
  testing::internal::CaptureStdout();
  SoundMan::DeInit();
  testing::internal::GetCapturedStdout();
  snd_SetTransport(nullptr);
  plat::DiscUseImage(nullptr);
  std::filesystem::remove(disc);
}

}  // namespace audio_test
