// The test suites of the announcer, the music and the umpire: the sample disc's PA,
// UMPIRE and MUSIC projects (tone samples) on a test disc, a driver that answers at once,
// virtual time from 0, the default tuning, and the requests the three voices write to the
// debug log.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/cd_semaphore.h"
#include "core/event_man.h"
#include "core/league_data.h"
#include "core/timer.h"
#include "platform/clock.h"
#include "platform/iop.h"
#include "src/Audio/audio_test_disc.h"
#include "src/Audio/audio_tuning.h"
#include "src/Audio/sound_man.h"
#include "src/Audio/debug_log_testkit.h"
#include "tools/league_writer.h"

namespace audio_test {

class VoicesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    league::Build();
    std::string error;
    ASSERT_TRUE(league::PrepareExhibition(1, 0, &error)) << error;
    disc_ = new std::string(VoicesDisc("voices"));
  }
  static void TearDownTestSuite() {
    plat::DiscUseImage(nullptr);
    std::filesystem::remove(*disc_);
    delete disc_;
  }
  void SetUp() override {
    EventMan::Init();
    plat::IopReset();
    cdSemaphore::Reset();
    snd_SetTransport(&t_);
    snd_Init(0);
    plat::ClockReset();
    Timer::Init(Timer::kModeFrameClock);
    AudioTuning_Defaults(&g_audioTuning);
    ReadContainer();
    LowMem_Settings()[1] = 5;
  }
  void TearDown() override {
    snd_SetTransport(nullptr);
    snd_Reset();
  }
  // The game container of the disc in the drive, read again.
  static void ReadContainer() {
    testing::internal::CaptureStdout();
    const int read = SoundMan::ReadSWADFile("SOUND\\ZORGAME.SWD");
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(read, 1);
  }
  std::vector<int> Events() { return log_.Events(); }
  static inline std::string* disc_ = nullptr;
  RecordingTransport t_;
  SpeechLog log_{"PA", "MUSIC", "UMPIRE"};
};

}  // namespace audio_test
