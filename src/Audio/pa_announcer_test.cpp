// The public-address announcer on the sample PA project (tone samples) against a driver
// that answers at once: when idle announcements come, the seventh-inning call, player
// announcements, the tuning values' floor, and the crowd's chants waiting for both voices.
#include "src/Audio/pa_announcer.h"

#include <gtest/gtest.h>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "platform/clock.h"
#include "src/Audio/game_crowd.h"
#include "src/Audio/music.h"
#include "src/Audio/sound_man.h"
#include "src/Audio/tuning_page_test.h"
#include "src/Audio/voices_test.h"

namespace {

using audio_test::LoggedRequest;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

class PaAnnouncerTest : public audio_test::VoicesTest {
 protected:
  void SetUp() override {
    VoicesTest::SetUp();
    PA::Init(0);
    CaptureStdout();
    const int loaded = PA::Load();
    GetCapturedStdout();
    ASSERT_EQ(loaded, 1);
    LowMem_Settings()[6] = 1;
  }
  void TearDown() override {
    PA::DeInit();
    Music::DeInit();
    VoicesTest::TearDown();
  }
  // Steps the announcer every 100 ms for `ms`; the times (ms) of its idle announcements.
  std::vector<int64_t> Run(int ms) {
    std::vector<int64_t> at;
    for (int t = 0; t < ms; t += 100) {
      plat::AdvanceBusCycles(plat::kBusClockHz / 10);
      Music::Update();
      PA::Update();
      snd_Poll();
      for (const LoggedRequest& r : log_.Take()) {
        if (r.who == "PA" && r.event == 0) at.push_back(SoundMan::NowMsec());
      }
    }
    return at;
  }
};

TEST_F(PaAnnouncerTest, IdleAnnouncementsComeOnlyInsideAWindow) {
  // No window: nothing in a minute.
  EXPECT_TRUE(Run(60000).empty());
  // The pause menu's window: the first within 10 s, then 30 to 40 s apart.
  const int64_t opened = SoundMan::NowMsec();
  PA::OnEvent(22, nullptr);
  std::vector<int64_t> at = Run(120000);
  ASSERT_GE(at.size(), 3u);
  EXPECT_LE(at[0] - opened, 10000 + 100);
  for (size_t i = 1; i < at.size(); ++i) {
    EXPECT_GE(at[i] - at[i - 1], 30000);
    EXPECT_LE(at[i] - at[i - 1], 40000 + 100);
  }
  // Closed again: nothing.
  PA::OnEvent(23, nullptr);
  EXPECT_TRUE(Run(60000).empty());
  // The idle camera's window, then the game's end: nothing after event 17.
  PA::OnEvent(74, nullptr);
  EXPECT_EQ(Run(10100).size(), 1u);
  PA::OnEvent(17, nullptr);
  EXPECT_TRUE(Run(90000).empty());
  EXPECT_EQ(log_.size(), 0u);
}

TEST_F(PaAnnouncerTest, AnAnnouncementDueWhileMusicPlaysWaitsForIt) {
  CaptureStdout();
  Music::Init();
  ASSERT_EQ(Music::Load(), 1);
  GetCapturedStdout();
  t_.streamHandle = 500;
  t_.queryAnswer = 500;  // the driver says the streams go on playing
  Music::OnEvent(11, nullptr);
  Events();
  PA::OnEvent(22, nullptr);
  EXPECT_TRUE(Run(30000).empty());
  EXPECT_EQ(Music::IdleBool(), 0);
  t_.queryAnswer = 0;  // the music has ended
  const std::vector<int64_t> at = Run(1000);
  ASSERT_EQ(at.size(), 1u);
}

TEST_F(PaAnnouncerTest, InningAndPlayerAnnouncements) {
  struct Case {
    int inning, top;
    bool said;
  } innings[] = {{7, 1, true}, {7, 0, false}, {6, 1, false}, {8, 1, false}};
  for (const Case& c : innings) {
    const int32_t half[2] = {c.inning, c.top};
    PA::OnEvent(14, half);
    PA::OnEvent(16, nullptr);
    EXPECT_EQ(Events(), c.said ? std::vector<int>{3} : std::vector<int>{}) << c.inning << " " << c.top;
    PA::Project().FlushRow(0);
  }
  // Event 79 (here the third baseman's slot, 4, in word 2): the side must match the half,
  // word 4 must be 0.
  const int player = LowMem_GameTeam(1)->roster.PlayerAtPosition(2);
  const int speech = static_cast<int16_t>(LowMem_Player(player)->Int16(PlayerRecord::kSpokenName));
  struct Sub {
    int home, top, word4;
    bool said;
  } subs[] = {{1, 1, 0, true}, {0, 0, 0, true}, {0, 1, 0, false}, {1, 0, 0, false}, {1, 1, 1, false}};
  for (const Sub& c : subs) {
    const int32_t half[2] = {3, c.top};
    PA::OnEvent(14, half);
    const int32_t sub[6] = {c.home, 0, 4, player, c.word4, 0};
    PA::OnEvent(79, sub);
    if (c.said) {
      ASSERT_EQ(log_.size(), 1u);
      EXPECT_EQ(log_[0].event, 2);
      EXPECT_EQ(log_[0].words, std::vector<int32_t>{speech});
    } else {
      EXPECT_TRUE(log_.empty()) << c.home << c.top << c.word4;
    }
    log_.clear();
    PA::Project().FlushRow(0);
  }
  // Event 24: the batter by name, his lineup slot and the flag.
  const int32_t up[3] = {1, 2, 5};
  PA::OnEvent(24, up);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].event, 1);
  EXPECT_EQ(log_[0].words,
            (std::vector<int32_t>{speech, LowMem_GameTeam(1)->roster.LineupSlotOfPosition(2), 1}));
  log_.clear();
  PA::Project().FlushRow(0);
  // In the home-run contest the word is the entrant, the roster's places in order: all ten,
  // the tenth past the nine places of a batting order, are named.
  LowMem_Settings()[1] = 3;
  for (const int entrant : {0, 4, 9}) {
    const int32_t contestUp[3] = {0, entrant, 0};
    PA::OnEvent(24, contestUp);
    const PlayerRecord* batter = LowMem_Player(LowMem_GameTeam(0)->roster.PlayerAt(entrant));
    ASSERT_NE(batter, nullptr) << entrant;
    ASSERT_EQ(log_.size(), 1u) << entrant;
    EXPECT_EQ(log_[0].words, (std::vector<int32_t>{static_cast<int16_t>(batter->Int16(PlayerRecord::kSpokenName)),
                                                   entrant, 0}))
        << entrant;
    log_.clear();
    PA::Project().FlushRow(0);
  }
  LowMem_Settings()[1] = 0;
  // The end of the game: event 4 with the night flag, served at once.
  PA::GameEndAnnounce();
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].event, 4);
  EXPECT_EQ(log_[0].words, std::vector<int32_t>{1});
  EXPECT_EQ(t_.Take(44).size(), 1u);
}

TEST_F(PaAnnouncerTest, TheTuningPageKeepsTheIdleTimesAtZeroOrMore) {
  if (!g_DebugMenuRoot.isRoot) DebugMenu_CreateRoot(&g_DebugMenuRoot, kDebugMenuRootTitle);
  PA::OnEvent(88, nullptr);
  PA::OnEvent(88, nullptr);
  DebugMenu* page = audio_test::Page("Audio PA Announcer");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(PA::StateGet().tuningPage, page);
  audio_test::Edit(audio_test::Line(page, "Idle msec min"), -1000);
  EXPECT_EQ(g_audioTuning.paMinIdle, 0);
  audio_test::Edit(audio_test::Line(page, "Idle msec max"), 45000);
  EXPECT_EQ(g_audioTuning.paMaxIdle, 45000);
  EXPECT_EQ(audio_test::Line(page, "Idle msec max")->intStep, 1000);
}

// A chant the crowd's timer asks for waits in its queue while the music or the announcer
// speaks, and is served as soon as that voice has fallen silent.
TEST_F(PaAnnouncerTest, AQueuedChantWaitsWhileTheMusicOrTheAnnouncerSpeaks) {
  GameCrowdSound& crowd = *GameCrowdSound::Instance();
  CaptureStdout();
  Music::Init();
  const int musicLoaded = Music::Load();
  crowd.chantsLoaded = crowd.chants.LoadProject(1, 3, 30, nullptr, 4, SUBMIX_CROWD_CHANTS,
                                                "cdrom0:\\SOUND\\CHANTS.SKX;1", "SOUND\\CHANTS.CTL", 4);
  GetCapturedStdout();
  ASSERT_EQ(musicLoaded, 1);
  ASSERT_EQ(crowd.chantsLoaded, 1);
  g_audioTuning.chantsMinTrigger = g_audioTuning.chantsMaxTrigger = 0;  // the timer asks at once
  crowd.nextChantTime = 0;
  // Steps music, announcer and chants every 100 ms for `ms`.
  auto run = [&](int ms) {
    for (int t = 0; t < ms; t += 100) {
      plat::AdvanceBusCycles(plat::kBusClockHz / 10);
      Music::Update();
      PA::Update();
      crowd.ChantsUpdate();
      snd_Poll();
    }
    log_.clear();
  };
  struct Case {
    const char* voice;
    void (*speak)();
    int (*idle)();
  } cases[] = {
      {"music", [] { Music::OnEvent(11, nullptr); }, Music::IdleBool},
      {"announcer",
       [] {
         const int32_t half[2] = {7, 1};
         PA::OnEvent(14, half);
         PA::OnEvent(16, nullptr);
       },
       PA::IdleBool},
  };
  for (const Case& c : cases) {
    t_.streamHandle = 500;
    t_.queryAnswer = 500;  // the driver says the streams go on playing
    c.speak();
    run(3000);
    ASSERT_EQ(c.idle(), 0) << c.voice;
    EXPECT_EQ(crowd.chants.QueueLengthGet(0), 1) << "the chant did not wait for the " << c.voice;
    EXPECT_TRUE(crowd.ChantIdleBool()) << c.voice;
    t_.queryAnswer = 0;  // the voice has ended
    run(1000);
    EXPECT_EQ(c.idle(), 1) << c.voice;
    EXPECT_EQ(crowd.chants.QueueLengthGet(0), 0) << "the chant was not served after the " << c.voice;
  }
  crowd.chants.UnloadProject();
  crowd.chantsLoaded = 0;
}

}  // namespace
