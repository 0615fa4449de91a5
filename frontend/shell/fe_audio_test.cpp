#include "frontend/shell/fe_audio.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/cd_semaphore.h"
#include "core/debug_menu.h"
#include "core/event_man.h"
#include "core/pad.h"
#include "platform/pad.h"
#include "src/Audio/audio_test_disc.h"
#include "src/Audio/sound_man.h"
#include "src/Audio/sound_set_testkit.h"

namespace {

int32_t Code(int c) { return c; }

// The front end's sound set on a disc of its own (the menu bank in slot 0), its driver
// answering at once and keeping every sound played.
class FEAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    disc_ = audio_test::UseDisc(
        "fe", {{"SOUND/ZORFE.SWD", tools::SwadWrite({{"Sound\\FEMenu.bnk", audio_test::SmallBank("FEMenu.bnk")}})}});
    ASSERT_NO_FATAL_FAILURE(audio_test::SoundSetStart(&t_, 0));
    t_.TakePlays();
  }
  void TearDown() override { audio_test::SoundSetStop(disc_); }
  // The sounds played since the last look.
  int Played() { return int(t_.TakePlays().size()); }
  audio_test::RecordingTransport t_;
  std::string disc_;
};

// Two interface events of one code in a frame sound once; the scroll tick sounds at the
// start of a held button's auto-repeat and not again while the button stays held.
TEST_F(FEAudioTest, RepeatedCodesAndHeldScrollsSoundOnce) {
  FEAudio* a = new FEAudio();
  const uint64_t user = reinterpret_cast<uint64_t>(a);
  int32_t c = Code(4);
  FEAudio::FrontEndButtons(2, &c, user);
  FEAudio::FrontEndButtons(2, &c, user);
  EXPECT_EQ(Played(), 1);
  EXPECT_EQ(a->stopRequest, 1);
  // Code 3 leaves a test sound playing; code 0 plays nothing.
  a->stopRequest = 0;
  c = 3;
  FEAudio::FrontEndButtons(2, &c, user);
  EXPECT_EQ(Played(), 1);
  EXPECT_EQ(a->stopRequest, 0);
  c = 0;
  FEAudio::FrontEndButtons(2, &c, user);
  EXPECT_EQ(Played(), 0);

  // The scroll code every sixth frame for 30 frames: with down held it ticks once, the
  // auto-repeated codes silent; with nothing held every code ticks.
  struct Case {
    const char* buttons;
    int ticks;
  } cases[] = {{"down", 1}, {"none", 5}};
  for (const Case& k : cases) {
    plat::PadHostReset();
    std::memset(Pad::Record(0), 0, sizeof(PadRecord) * Pad::kCount);
    plat::PadHostLoadScript(std::string("0 plug 0 digital\n0 buttons 0 ") + k.buttons + "\n", "test");
    ASSERT_EQ(Pad::OpenAll(), 1);
    for (int i = 0; i < 4; ++i) Pad::PollAll();
    a->lastCode = -1;
    std::memset(a->repeat, 0, sizeof a->repeat);
    int ticks = 0;
    for (int frame = 0; frame < 30; ++frame) {
      Pad::PollAll();
      if (frame % 6 == 0) {
        c = 10;
        FEAudio::FrontEndButtons(2, &c, user);
        ticks += Played();
      }
      for (uint8_t& r : a->repeat)
        if (r != 0) --r;
    }
    EXPECT_EQ(ticks, k.ticks) << k.buttons;
  }
  plat::PadHostReset();
  delete a;
}

TEST_F(FEAudioTest, CodesOutsideTheTableAreSaidAndPlayNothing) {
  FEAudio* a = new FEAudio();
  const uint64_t user = reinterpret_cast<uint64_t>(a);
  for (int code : {26, 1000, -1}) {
    int32_t c = code;
    testing::internal::CaptureStdout();
    FEAudio::FrontEndButtons(2, &c, user);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "FEAudio::FrontEndButtons() Unhandled event: 2\n") << code;
  }
  EXPECT_EQ(Played(), 0);
  EXPECT_EQ(FEAudio::SoundOf(10), 9);
  EXPECT_EQ(FEAudio::SoundOf(16), -1);
  EXPECT_EQ(FEAudio::SoundOf(25), 2);
  delete a;
}

}  // namespace
