/*
 * Feeds events and calls to the match audio object and the crowd, then checks the commands that a
 * recording transport caught on their way to the sound driver. A recorded play carries the bank
 * handle in word 0, the sound number in word 1 and the volume in word 2. Taking the plays also
 * empties the record, so a bare TakePlays call throws away what earlier steps produced. The crowd
 * object, the settings bytes and the tuning block are globals that outlive a test, so the tests
 * that change them reset them.
 */
#include "src/Audio/game_audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "core/cd_semaphore.h"
#include "core/debug_menu.h"
#include "core/event_man.h"
#include "core/game_events.h"
#include "core/league_data.h"
#include "platform/iop.h"
#include "sim/ball_manager.h"
#include "src/Audio/audio_tuning.h"
#include "src/Audio/audio_test_disc.h"
#include "src/Audio/tuning_page_test.h"
#include "src/Audio/game_crowd.h"
#include "src/Audio/sound_man.h"
#include "src/Audio/sound_set_testkit.h"

namespace {

class GameAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    disc_ = audio_test::UseDisc("ga", {{"SOUND/ZORGAME.SWD", audio_test::GameContainer({})}});
    ASSERT_NO_FATAL_FAILURE(audio_test::SoundSetStart(&t_, 1));
    testing::internal::CaptureStdout();
    // A request only starts the load; the slot becomes kLoaded during later Update calls, so the
    // loop below pumps the manager until then. Text printed meanwhile is captured and dropped.
    SoundMan::RequestBank(3, "Sound\\gamefx.bnk");  // stands in for the firework bank
    while (SoundMan::Slot(3)->status != SoundMan::kLoaded) SoundMan::Update();
    testing::internal::GetCapturedStdout();
    // Drops the plays made while setting up, so a test counts only its own.
    t_.TakePlays();
    // With the listener at the origin, the bounces five units along z are close enough that their
    // expected volume has no distance loss in it.
    g_soundListener = {{0, 0, 0}, {0, 0, 1}};
    audio_ = GameAudio{};
  }
  void TearDown() override { audio_test::SoundSetStop(disc_); }
  audio_test::RecordingTransport t_;
  GameAudio audio_;
  std::string disc_;
};

// A code's byte in marks silences its repeats until the array is cleared, while other codes still
// get through: three calls here make two plays.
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
  // Codes 0 to 25 index the 26 marks, so 26 and -1 are the nearest values outside the array on
  // either side. They must be reported and play nothing.
  testing::internal::CaptureStdout();
  audio_.FrontEndButtons(26);
  audio_.FrontEndButtons(-1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "GameAudio::FrontEndButtons() Unhandled event: 26\nGameAudio::FrontEndButtons() Unhandled event: -1\n");
  EXPECT_TRUE(t_.TakePlays().empty());
}

// Builds a contact payload whose speed field serves as the bounce magnitude; the fields not set
// here stay zero.
BallContactEvent Bounce(float magnitude, int surface) {
  BallContactEvent e{};
  e.position = Vec3{0, 0, 5};
  e.speed = magnitude;
  e.surface = surface;
  e.kind = 0;
  return e;
}

// The minimum is exclusive, so 1.0 is silent and 1.1 sounds. Suppressing repeats depends on the
// sound as well as the time, which is why a bounce on surface 5 plays at once after one on surface
// 2.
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
  // Moves the audio clock past the 0.2 s quiet time in one step; plays made by the step itself are
  // dropped before the bounce is counted.
  audio_.Update(0.25f);
  t_.TakePlays();
  audio_.BallSounds(69, &c);
  EXPECT_EQ(t_.TakePlays().size(), 1u) << "the same sound after 0.2 s";
}

// The sound numbers do not rise with the speed: 60 mph gives sound 1 and 61 gives sound 0, so the
// pair pins the border between the two lowest bands.
TEST_F(GameAudioTest, BatContactSoundsByExitSpeed) {
  struct Case {
    float mph;
    int sound;
  } cases[] = {{100, 2}, {61, 0}, {60, 1}, {111, 3}};
  for (const Case& c : cases) {
    float payload[8] = {};
    // Word 4 holds the exit speed in feet per second, and 0.6818182 is 3600 / 5280, the factor to
    // miles per hour. 100 mph therefore goes in as about 146.7.
    payload[4] = c.mph / 0.6818182f;
    audio_.BatSounds(36, payload);
    auto plays = t_.TakePlays();
    ASSERT_EQ(plays.size(), 1u) << c.mph;
    EXPECT_EQ(plays[0][1], c.sound) << c.mph;
  }
  // Word 7 is read as an integer flag. With it set, a payload whose speed is zero gives the bunt
  // sound instead of one chosen by speed.
  int32_t bunt[8] = {};
  bunt[7] = 1;
  audio_.BatSounds(36, bunt);
  EXPECT_EQ(t_.TakePlays()[0][1], 5);
}

// The handles form a ring of ten, so the eleventh launch overwrites index 0 and leaves
// nextFirework at 1. The transport numbers its handles 1000 plus the index of the play: the
// eleventh has index plays - 1, and the second, nine earlier, plays - 10.
TEST_F(GameAudioTest, TheEleventhFireworkReusesTheFirstHandleSlot) {
  for (int i = 0; i < 11; ++i) audio_.FireworksHandler(i % 7);
  EXPECT_EQ(t_.TakePlays().size(), 11u);
  EXPECT_EQ(audio_.nextFirework, 1);
  EXPECT_EQ(audio_.fireworks[0], t_.plays - 1 + 1000) << "slot 0 holds the eleventh sound";
  EXPECT_EQ(audio_.fireworks[1], 1000 + t_.plays - 10);
}

// A home-team home run mid-game: the camera asks for the firework bank as the show starts,
// and the show's first shell goes up two seconds later. By then the firework bank must be in
// (the game effects out to make room), and the first launch sounds from it; the end of the
// home-run shot brings the game effects back. In the contest the result's own event swaps
// the banks, so the camera's word there only forgets the old firework sounds.
TEST_F(GameAudioTest, AHomeRunsShowHasTheFireworkBankInBeforeItsFirstLaunch) {
  struct Case {
    int gameType;
    bool swaps;
  } cases[] = {{0, true}, {3, false}};
  for (const Case& c : cases) {
    // Brings both cases to the same start, with slot 3 empty and the game effects in slot 2. On
    // the first pass slot 3 still holds the bank loaded by SetUp.
    if (SoundMan::Slot(3)->status == SoundMan::kLoaded) SoundMan::UnloadBank(3);
    if (SoundMan::Slot(2)->status != SoundMan::kLoaded) SoundMan::RequestBank(2, "Sound\\gamefx.bnk");
    // The loop is bounded so that a load which never finishes ends in the assertion below instead
    // of hanging the test.
    for (int i = 0; i < 50 && SoundMan::Slot(2)->status != SoundMan::kLoaded; ++i) SoundMan::Update();
    ASSERT_EQ(SoundMan::Slot(2)->status, SoundMan::kLoaded);
    t_.TakePlays();
    audio_ = GameAudio{};
    // Plants a made-up old handle and an advanced index, so that the clearing done by the start
    // event shows in both game types.
    audio_.fireworks[4] = 77;
    audio_.nextFirework = 5;
    LowMem_Settings()[1] = static_cast<uint8_t>(c.gameType);
    audio_.OnEvent(EVENT_FIREWORKS_START, nullptr);
    EXPECT_EQ(audio_.fireworks[4], 0) << c.gameType;
    EXPECT_EQ(audio_.nextFirework, 0) << c.gameType;
    // 120 frames of 1/60 s are the two seconds between the start of the show and its first shell.
    for (int frame = 0; frame < 120; ++frame) audio_.Update(1.0f / 60.0f);
    if (!c.swaps) {
      EXPECT_EQ(audio_.state, 0);
      EXPECT_EQ(SoundMan::Slot(2)->status, SoundMan::kLoaded) << "the contest keeps its game effects";
      continue;
    }
    ASSERT_EQ(SoundMan::Slot(3)->status, SoundMan::kLoaded) << "no firework bank at the first launch";
    EXPECT_STREQ(SoundMan::Slot(3)->name, "Sound\\Firework.bnk");
    EXPECT_EQ(SoundMan::Slot(2)->status, SoundMan::kEmpty);
    EXPECT_EQ(audio_.effectsUsable, 0);
    audio_.FireworksHandler(0);
    // Only the last play is looked at, because the frames stepped above may have recorded others
    // before the launch.
    const auto plays = t_.TakePlays();
    ASSERT_FALSE(plays.empty());
    EXPECT_EQ(plays.back()[0], SoundMan::Slot(3)->handle) << "the launch sounds from the firework bank";
    audio_.OnEvent(EVENT_HOME_RUN_SHOT_OVER, nullptr);
    for (int frame = 0; frame < 240; ++frame) audio_.Update(1.0f / 60.0f);
    EXPECT_EQ(SoundMan::Slot(2)->status, SoundMan::kLoaded);
    EXPECT_EQ(SoundMan::Slot(3)->status, SoundMan::kEmpty);
    EXPECT_EQ(audio_.effectsUsable, 1);
  }
  // The game type lives in the global settings, so it is put back for the tests that follow.
  LowMem_Settings()[1] = 0;
}

// The rows with sound -1 use intensities 0 and 6 and category 8, just past what the table holds.
// The crowd still records them as the last reaction but neither plays a sound nor gains
// excitement.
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
    // Cleared for each row, so that the value checked at the end comes from that row's reaction
    // alone.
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
  // Anticipation differs from the rows above: it adds no excitement, and its voice is kept so that
  // ReactionStop can end it when the play resolves.
  crowd->Reaction({ANTICIPATION, 4, 1});
  t_.TakePlays();
  EXPECT_NE(crowd->reactionVoice, 0) << "held: its handle is kept";
  EXPECT_EQ(crowd->reactionExcitement, 0.0f);
  crowd->ReactionStop();
  EXPECT_EQ(crowd->reactionVoice, 0);
}

// One call of ExcitementGet moves the fade by 1/240. The first call and the 238 in the loop make
// 239 steps, and the next one reaches zero.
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
  // The base part is tension times fade. Inning 9 alone gives a tension of 0.2, so a zero here can
  // only come from the fade.
  EXPECT_NEAR(crowd->baseExcitement, 0.0f, 1e-5f);
  // The reaction loses only its own release, a thirtieth of the per-second rate in a call, so one
  // step from 0.5 stays above 0.49.
  crowd->reactionExcitement = 0.5f;
  crowd->ExcitementGet();
  EXPECT_GT(crowd->reactionExcitement, 0.49f) << "the reaction part is not faded";
  crowd->paused = 0;
  for (int i = 0; i < 240; ++i) crowd->ExcitementGet();
  EXPECT_NEAR(crowd->crowdFade, 1.0f, 1e-5f);
  EXPECT_GT(crowd->baseExcitement, 0.19f);
}

// The tuning pages, found by title and line label as a tuning screen shows them.
using audio_test::Edit;
using audio_test::Line;
using audio_test::Page;

// Kept at file scope because the plain handler functions have no test object to write to; each
// counter is zeroed shortly before it is checked.
int s_posted88 = 0, s_posted86 = 0;
int Count88(int, const void*, uint64_t) { return ++s_posted88, 0; }
int Count86(int, const void*, uint64_t) { return ++s_posted86, 0; }

TEST_F(GameAudioTest, TuningPagesEditTheLiveValues) {
  DebugMenu* stats = Page("Audio Stats");
  ASSERT_NE(stats, nullptr);
  // The statistics follow their switches; the menus switch posts event 88 once.
  *static_cast<int*>(Line(stats, "Enable SPU Usage Checking")->flag) = 1;
  *static_cast<int*>(Line(stats, "Enable IOP Ram Checking")->flag) = 1;
  *static_cast<int*>(Line(stats, "Enable ALL Sound Menus")->flag) = 1;
  s_posted88 = 0;
  EventMan::Subscribe(88, Count88, 0, 2);
  // Two updates with the switch left on must post event 88 once, so the post follows the change of
  // the switch and not its state.
  SoundMan::Update();
  SoundMan::Update();
  EXPECT_EQ(s_posted88, 1);
  EXPECT_EQ(*Line(stats, "IOP RAM TOTAL")->intValue, 2 * 1024 * 1024);
  EXPECT_EQ(*Line(stats, "IOP RAM FREE")->intValue, static_cast<int>(plat::IopHeapFree()));
  EXPECT_EQ(*Line(stats, "IOP RAM FREE IF 2 MEG")->intValue, static_cast<int>(plat::IopHeapFree()));
  EXPECT_EQ(*Line(stats, "SPU VOICES USED")->intValue + *Line(stats, "SPU VOICES FREE")->intValue, 48);
  *static_cast<int*>(Line(stats, "Enable ALL Sound Menus")->flag) = 0;
  *static_cast<int*>(Line(stats, "Enable SPU Usage Checking")->flag) = 0;
  *static_cast<int*>(Line(stats, "Enable IOP Ram Checking")->flag) = 0;

  audio_.OnEvent(11, nullptr);  // the first half-inning binds the emitters to the block
  audio_.OnEvent(88, nullptr);
  GameCrowdSound* crowd = GameCrowdSound::Instance();
  crowd->Reset();
  crowd->AddTuning();
  for (const char* title : {"Audio Mixer", "Audio Duckers", "Audio Game Stuff", "Audio Bat Bubble",
                            "Audio Ball Bubble", "Audio Player Bubble", "Audio Crowd Sound"}) {
    ASSERT_NE(Page(title), nullptr) << title;
  }

  // Mixer: edits are clamped and applied.
  DebugMenu* mixer = Page("Audio Mixer");
  Edit(Line(mixer, "SUBMIX_CROWD_LOOPS"), 2000);
  EXPECT_EQ(SoundMan::GetLevel(SUBMIX_CROWD_LOOPS), 1024);
  Edit(Line(mixer, "MIX_CROWDS"), -30);
  EXPECT_EQ(SoundMan::GetLevel(MIX_CROWDS), 0);
  // A submix is scaled by its master, so with the crowd master at 0 even a full request of 1024
  // comes out silent.
  EXPECT_EQ(SoundMan::GetVolume(SUBMIX_CROWD_LOOPS, 1024), 0);
  Edit(Line(mixer, "MIX_CROWDS"), 904);

  // Duckers: the enabled line sends the ducker with the toggled targets at once.
  DebugMenu* duckers = Page("Audio Duckers");
  *static_cast<int*>(Line(duckers, "DUCK1 TARGET GROUP USER2 (Crowds)")->flag) = 1;
  *static_cast<int*>(Line(duckers, "DUCK1 TARGET GROUP SFX")->flag) = 1;
  Edit(Line(duckers, "DUCK1 FULL DUCK MULT"), 1.5f);
  Edit(Line(duckers, "DUCK1 ATTACK TIME"), -1.0f);
  t_.commands.clear();
  // Any nonzero edit is stored as 1. The two targets switched on above are bits 1 and 16, which
  // make the mask 17. Older commands were cleared first, so the one found below was sent by this
  // edit.
  Edit(Line(duckers, "DUCK1 ENABLED (toggle to reload)"), 7);
  while (snd_Poll()) {
  }
  const AudioDucker& d = g_audioTuning.duckers[1];
  EXPECT_EQ(d.enabled, 1);
  EXPECT_EQ(d.targetMask, 17);
  EXPECT_EQ(d.fullDuckMult, 1.0f);
  EXPECT_EQ(d.attackTime, 0.0f);
  bool sent = false;
  for (const auto& c : t_.commands) sent |= c.number == 96 && c.words.size() >= 3 && c.words[2] == 17;
  EXPECT_TRUE(sent) << "ducker 1 sent with targets 17";
  Edit(Line(duckers, "DUCK1 ENABLED (toggle to reload)"), 0);

  // Emitters and bounces write back into the tuning block, clamped.
  Edit(Line(Page("Audio Bat Bubble"), "Max Volume"), 2000);
  EXPECT_EQ(g_audioTuning.emitterVolumes[kEmitterBat].maxVolume, 1024);
  Edit(Line(Page("Audio Ball Bubble"), "Min Vol Radius"), -4.0f);
  EXPECT_EQ(g_audioTuning.emitterRadii[kEmitterBall].minRadius, 0.0f);
  DebugMenu* stuff = Page("Audio Game Stuff");
  // The full-volume magnitude divides the bounce magnitude when the volume is worked out, so its
  // edit stops at 0.1 and cannot reach zero.
  Edit(Line(stuff, "Ball Bounce Mag Max"), 0.05f);
  EXPECT_FLOAT_EQ(g_audioTuning.bounceFullMag, 0.1f);
  Edit(Line(stuff, "Ball Bounce Mag Min"), -1.0f);
  EXPECT_EQ(g_audioTuning.bounceMinMag, 0.0f);

  // Crowd: limits, and a test button that posts one reaction per cool-down.
  DebugMenu* page = Page("Audio Crowd Sound");
  Edit(Line(page, "Crowd level"), 9);
  EXPECT_EQ(crowd->testIntensity, 5);
  Edit(Line(page, "Total Excitement Controller"), 600);
  EXPECT_EQ(crowd->totalController, 511);
  // The page has two lines with this label; the index 1 picks the second, which belongs to the
  // chants, the first being the yells'.
  Edit(Line(page, "Min Trigger msecs", 1), -500);
  EXPECT_EQ(g_audioTuning.chantsMinTrigger, 0);
  s_posted86 = 0;
  EventMan::Subscribe(86, Count86, 0, 2);
  DebugMenuItem* pos = Line(page, "Do Crowd Pos");
  // The second press falls inside the cool-down of 30 that the first one started. No crowd Update
  // runs in between to count it down, so only one reaction is posted.
  pos->callback(pos->user);
  pos->callback(pos->user);
  EXPECT_EQ(s_posted86, 1);
  EXPECT_EQ(crowd->testCooldown, 30);
  crowd->Reset();
  AudioTuning_Defaults(&g_audioTuning);
}

}  // namespace
