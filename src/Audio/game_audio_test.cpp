#include "src/Audio/game_audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/cd_semaphore.h"
#include "core/event_man.h"
#include "sim/ball_manager.h"
#include "src/Audio/audio_test_disc.h"
#include "src/Audio/game_crowd.h"
#include "src/Audio/sound_man.h"

namespace {

class GameAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EventMan::Init();
    cdSemaphore::Reset();
    disc_ = audio_test::UseDisc("ga", {{"SOUND/ZORGAME.SWD", audio_test::GameContainer({})}});
    snd_SetTransport(&t_);
    testing::internal::CaptureStdout();
    ASSERT_EQ(SoundMan::Init(1), 1);
    SoundMan::LoadAudioSet();
    while (!SoundMan::LoadAudioSetDone()) {
    }
    SoundMan::RequestBank(3, "Sound\\gamefx.bnk");  // stands in for the firework bank
    while (SoundMan::Slot(3)->status != SoundMan::kLoaded) SoundMan::Update();
    testing::internal::GetCapturedStdout();
    t_.TakePlays();
    g_soundListener = {{0, 0, 0}, {0, 0, 1}};
    audio_ = GameAudio{};
  }
  void TearDown() override {
    testing::internal::CaptureStdout();
    SoundMan::DeInit();
    testing::internal::GetCapturedStdout();
    snd_SetTransport(nullptr);
    plat::DiscUseImage(nullptr);
    std::filesystem::remove(disc_);
  }
  audio_test::RecordingTransport t_;
  GameAudio audio_;
  std::string disc_;
};

TEST_F(GameAudioTest, AnInterfaceSoundPlaysOnceAFrame) {
  audio_.FrontEndButtons(3);
  audio_.FrontEndButtons(3);
  audio_.FrontEndButtons(4);
  auto plays = t_.TakePlays();
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0][1], 2) << "code 3 is menu sound 2";
  EXPECT_EQ(plays[1][1], 3);
  std::memset(audio_.marks, 0, sizeof audio_.marks);  // the frame's end
  audio_.FrontEndButtons(3);
  EXPECT_EQ(t_.TakePlays().size(), 1u);
  testing::internal::CaptureStdout();
  audio_.FrontEndButtons(26);
  audio_.FrontEndButtons(-1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "GameAudio::FrontEndButtons() Unhandled event: 26\nGameAudio::FrontEndButtons() Unhandled event: -1\n");
  EXPECT_TRUE(t_.TakePlays().empty());
}

BallContactEvent Bounce(float magnitude, int surface) {
  BallContactEvent e{};
  e.position = Vec3{0, 0, 5};
  e.speed = magnitude;
  e.surface = surface;
  e.kind = 0;
  return e;
}

TEST_F(GameAudioTest, BouncesPlayAboveTheMinimumAtTheirShareOfFullVolume) {
  BallContactEvent a = Bounce(1.0f, 2);
  audio_.BallSounds(69, &a);
  EXPECT_TRUE(t_.TakePlays().empty()) << "exactly the minimum magnitude is silent";
  BallContactEvent b = Bounce(1.1f, 2);
  audio_.BallSounds(69, &b);
  auto plays = t_.TakePlays();
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0][1], 11);
  // 1024 x 1.1 / 10 = 112, then the ball submix under the effects master: 112 x 994 / 1024.
  EXPECT_EQ(plays[0][2], 112 * 994 / 1024);
  audio_.BallSounds(69, &b);
  EXPECT_TRUE(t_.TakePlays().empty()) << "the same sound within 0.2 s";
  BallContactEvent c = Bounce(5.0f, 5);
  audio_.BallSounds(69, &c);
  EXPECT_EQ(t_.TakePlays().size(), 1u) << "another sound within 0.2 s plays";
  audio_.Update(0.25f);
  t_.TakePlays();
  audio_.BallSounds(69, &c);
  EXPECT_EQ(t_.TakePlays().size(), 1u) << "the same sound after 0.2 s";
}

TEST_F(GameAudioTest, BatContactSoundsByExitSpeed) {
  struct Case {
    float mph;
    int sound;
  } cases[] = {{100, 2}, {61, 0}, {60, 1}, {111, 3}};
  for (const Case& c : cases) {
    float payload[8] = {};
    payload[4] = c.mph / 0.6818182f;
    audio_.BatSounds(36, payload);
    auto plays = t_.TakePlays();
    ASSERT_EQ(plays.size(), 1u) << c.mph;
    EXPECT_EQ(plays[0][1], c.sound) << c.mph;
  }
  int32_t bunt[8] = {};
  bunt[7] = 1;
  audio_.BatSounds(36, bunt);
  EXPECT_EQ(t_.TakePlays()[0][1], 5);
}

TEST_F(GameAudioTest, TheEleventhFireworkReusesTheFirstHandleSlot) {
  for (int i = 0; i < 11; ++i) audio_.FireworksHandler(i % 7);
  EXPECT_EQ(t_.TakePlays().size(), 11u);
  EXPECT_EQ(audio_.nextFirework, 1);
  EXPECT_EQ(audio_.fireworks[0], t_.plays - 1 + 1000) << "slot 0 holds the eleventh sound";
  EXPECT_EQ(audio_.fireworks[1], 1000 + t_.plays - 10);
}

TEST_F(GameAudioTest, CrowdReactionsFollowTheTable) {
  GameCrowdSound* crowd = GameCrowdSound::Instance();
  crowd->Reset();
  struct Case {
    ReactionEvent e;
    int sound;  // -1 none
    float excitement;
  } cases[] = {
      {{POSITIVE, 3, 1}, 5, 0.30f},      {{NEGATIVE, 5, 1}, 12, 0.14f}, {{DISAPPOINTMENT, 1, 1}, 13, 0.05f},
      {{HR_POSITIVE, 2, 1}, 22, 0.70f},  {{GAME_INTRO, 5, 0}, 21, 0.0f}, {{POSITIVE, 0, 1}, -1, 0.0f},
      {{POSITIVE, 6, 1}, -1, 0.0f},      {{8, 1, 1}, -1, 0.0f},
  };
  for (const Case& c : cases) {
    crowd->reactionExcitement = 0.0f;
    crowd->Reaction(c.e);
    auto plays = t_.TakePlays();
    EXPECT_EQ(crowd->lastReactionType, c.e.category);
    EXPECT_EQ(crowd->lastReactionIntensity, c.e.intensity);
    if (c.sound < 0) {
      EXPECT_TRUE(plays.empty()) << c.e.category << "/" << c.e.intensity;
    } else {
      ASSERT_EQ(plays.size(), 1u);
      EXPECT_EQ(plays[0][1], c.sound);
      EXPECT_EQ(plays[0][2], 529) << "crowd reactions under the crowd master";
    }
    EXPECT_FLOAT_EQ(crowd->reactionExcitement, c.excitement);
  }
  crowd->Reaction({ANTICIPATION, 4, 1});
  t_.TakePlays();
  EXPECT_NE(crowd->reactionVoice, 0) << "held: its handle is kept";
  EXPECT_EQ(crowd->reactionExcitement, 0.0f);
  crowd->ReactionStop();
  EXPECT_EQ(crowd->reactionVoice, 0);
}

TEST_F(GameAudioTest, APauseFadesTheBedOverEightSecondsAndBack) {
  GameCrowdSound* crowd = GameCrowdSound::Instance();
  crowd->Reset();
  crowd->inning = 9;  // b = W0 = 0.2 at least
  crowd->paused = 1;
  crowd->ExcitementGet();
  const float first = crowd->crowdFade;
  for (int i = 1; i < 239; ++i) crowd->ExcitementGet();
  EXPECT_GT(crowd->crowdFade, 0.0f) << "not yet silent after 239 of 240 steps";
  EXPECT_LT(first, 1.0f);
  crowd->ExcitementGet();
  EXPECT_NEAR(crowd->crowdFade, 0.0f, 1e-5f);
  EXPECT_NEAR(crowd->baseExcitement, 0.0f, 1e-5f);
  crowd->reactionExcitement = 0.5f;
  crowd->ExcitementGet();
  EXPECT_GT(crowd->reactionExcitement, 0.49f) << "the reaction part is not faded";
  crowd->paused = 0;
  for (int i = 0; i < 240; ++i) crowd->ExcitementGet();
  EXPECT_NEAR(crowd->crowdFade, 1.0f, 1e-5f);
  EXPECT_GT(crowd->baseExcitement, 0.19f);
}

}  // namespace
