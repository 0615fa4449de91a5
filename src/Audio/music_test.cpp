// Music on the sample MUSIC project (tone samples) against a driver that answers at once:
// front-end tracks, fades when a pitch is chosen or the game starts, the seventh-inning
// rule, the music set, the batter's class, and the channel routing.
#include "src/Audio/music.h"

#include <gtest/gtest.h>

#include "core/league_data.h"
#include "src/Audio/sound_man.h"
#include "src/Audio/voices_test.h"

namespace {

using audio_test::LoggedRequest;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Drives the module by calling OnEvent and Update directly; Take hands over the requests logged
// since the last call, and t_ holds the driver's answers and the calls it received.
class MusicTest : public audio_test::VoicesTest {
 protected:
  void SetUp() override {
    VoicesTest::SetUp();
    Music::Init();
    CaptureStdout();
    const int loaded = Music::Load();
    // The capture only keeps the load's printing out of the test output. It ends before the
    // assertion so that a failure message is not swallowed.
    GetCapturedStdout();
    ASSERT_EQ(loaded, 1);
  }
  void TearDown() override {
    Music::DeInit();
    VoicesTest::TearDown();
  }
  // One step is a sixtieth of a second. The poll follows Update so that the driver's answers to
  // this step's calls are in before the next one.
  void Step() {
    plat::AdvanceBusCycles(plat::kBusClockHz / 60);
    Music::Update();
    snd_Poll();
  }
  std::vector<LoggedRequest> Take() { return log_.Take(); }
};

TEST_F(MusicTest, FrontEndTracksCycleUntilEvent4) {
  // A stored 2 makes track 3 the first choice, so the test also covers the wrap from 3 back to 1.
  LowMem_Settings()[93] = 2;
  Music::OnEvent(3, nullptr);
  std::vector<LoggedRequest> r = Take();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].event, 8);
  EXPECT_EQ(r[0].words, std::vector<int32_t>{3});
  EXPECT_EQ(LowMem_Settings()[93], 3);
  EXPECT_EQ(Music::Project().submix, SUBMIX_MUSIC_FE);
  // Each track is refused by the driver at once, so the channel is idle again: the next
  // track follows, 1 then 2.
  std::vector<int32_t> tracks;
  // The limit of six steps keeps the loop from running forever if no further track is requested.
  for (int i = 0; i < 6 && tracks.size() < 2; ++i) {
    Step();
    for (const LoggedRequest& q : Take()) {
      EXPECT_EQ(q.event, 0);
      tracks.push_back(q.words[0]);
    }
  }
  EXPECT_EQ(tracks, (std::vector<int32_t>{1, 2}));
  Music::OnEvent(4, nullptr);
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_TRUE(Take().empty());
}

TEST_F(MusicTest, APitchFadesOverTheLongerTimeAndTheGameStartAtOnce) {
  // A nonzero query answer equal to the handle keeps the stream playing, which the fade needs: a
  // channel that is not started or playing gets none.
  t_.streamHandle = 500;
  t_.queryAnswer = 500;
  struct Case {
    int event, fadeTime;
    std::vector<int> requests;
  } cases[] = {{48, 960, {}}, {11, 120, {3}}};
  for (const Case& c : cases) {
    // Inning 2 keeps clear of the seventh-inning rule, under which event 16 would ask for nothing.
    const int32_t half[2] = {2, 1};
    Music::OnEvent(14, half);
    Music::OnEvent(16, nullptr);  // between half-innings: music plays
    for (int i = 0; i < 4; ++i) Step();
    ASSERT_EQ(Music::Project().ChannelStateGet(0), DIZU717::kPlaying);
    // This waiting request shows whether the event under test empties the queue.
    Music::OnEvent(21, nullptr);  // one more request waits in the queue
    Take();
    t_.Take(0);
    Music::OnEvent(c.event, nullptr);
    std::vector<int> asked;
    for (const LoggedRequest& q : Take()) asked.push_back(q.event);
    EXPECT_EQ(asked, c.requests);
    // Event 48 leaves 0 waiting and event 11 leaves 1, its own request 3. If the request from
    // event 21 had survived, the counts would be 1 and 2.
    EXPECT_EQ(Music::Project().QueueLengthGet(0), static_cast<int>(c.requests.size()));
    const std::vector<std::vector<int32_t>> fades = t_.Take(34);
    ASSERT_EQ(fades.size(), 1u) << c.event;
    EXPECT_EQ(fades[0], (std::vector<int32_t>{500, -4, c.fadeTime, 2}));
    EXPECT_EQ(Music::StateGet().fading, 1);
    // A second fade is not sent while the first runs.
    Music::OnEvent(48, nullptr);
    // Event 48 tests the fading mark before it sends a fade, and the stream still counts as
    // playing here, so the mark alone holds the second one back.
    EXPECT_TRUE(t_.Take(34).empty());
    // The channel falls idle: fading ends.
    t_.queryAnswer = 0;
    for (int i = 0; i < 4; ++i) Step();
    EXPECT_EQ(Music::StateGet().fading, 0);
    // Each case must start with an empty queue, or the counts above would include leftovers.
    Music::Project().FlushRow(0);
    t_.queryAnswer = 500;
  }
}

TEST_F(MusicTest, InningMusicSetAndBatterClass) {
  struct Inning {
    int inning, top;
    bool asked;
  } innings[] = {{7, 1, false}, {7, 0, true}, {3, 1, true}};
  for (const Inning& c : innings) {
    const int32_t half[2] = {c.inning, c.top};
    Music::OnEvent(14, half);
    Music::OnEvent(16, nullptr);
    const std::vector<LoggedRequest> r = Take();
    EXPECT_EQ(r.size(), c.asked ? 1u : 0u) << c.inning << " " << c.top;
    if (!r.empty()) { EXPECT_EQ(r[0].event, 2); }
    // Nothing steps the project here, so the request would otherwise stay queued into the next
    // case.
    Music::Project().FlushRow(0);
  }
  struct Set {
    // The pair 7 and 6 gives 1, not 2, which shows that the series value counts only for game type
    // 1.
    int gameType, series, set;
  } sets[] = {{1, 6, 2}, {1, 5, 0}, {7, 6, 1}, {0, 6, 0}, {3, 0, 0}, {8, 6, 0}};
  for (const Set& c : sets) {
    LowMem_Settings()[1] = static_cast<uint8_t>(c.gameType);
    LowMem_Settings()[58] = static_cast<uint8_t>(c.series);
    EXPECT_EQ(Music::GameTypeGet(), c.set) << c.gameType << " " << c.series;
  }
  // Type 9 is the first that prints the message; type 8 in the table above gives 0 silently.
  LowMem_Settings()[1] = 9;
  CaptureStdout();
  EXPECT_EQ(Music::GameTypeGet(), 0);
  EXPECT_EQ(GetCapturedStdout(), "PlayByPlay: Unhandled gameType\n");
  // Batting averages are fractions: classes part at .151, .226 and .425.
  const std::pair<float, int> classes[] = {{0.0f, 0}, {0.150f, 0}, {0.151f, 1}, {0.225f, 1},
                                           {0.226f, 2}, {0.300f, 2}, {0.424f, 2}, {0.425f, 3}};
  // Values such as .151 have no exact float form, so the edge cases hold only because BattingClass
  // rounds before it compares.
  for (const auto& [average, cls] : classes) EXPECT_EQ(Music::BattingClass(average), cls) << average;
}

TEST_F(MusicTest, EachChannelHasItsSubmixAndAnyOtherStops) {
  struct Case {
    int mask, submix;
  } cases[] = {{1, SUBMIX_MUSIC_INGAME}, {2, SUBMIX_MUSIC_BROADCAST}, {4, SUBMIX_MUSIC_FE}, {8, SUBMIX_MUSIC_HOMERUN}};
  DIZU::Fragment f{};
  for (const Case& c : cases) {
    f.channelMask = c.mask;
    // extra starts at 1 so that the check for 0 proves it was written, and flags starts at 0 so
    // that bit 8 can only come from the call.
    int volume = 0, pan = 0, extra = 1, flags = 0;
    Music::Project().GetPlayParams(&f, &volume, &pan, &extra, &flags);
    EXPECT_EQ(Music::Project().submix, c.submix);
    EXPECT_EQ(volume, SoundMan::GetVolume(c.submix, 1024));
    EXPECT_EQ(extra, 0);
    EXPECT_EQ(flags & 8, 8);
  }
  // Mask 3 joins two valid bits, so a bitwise match would wrongly accept it.
  f.channelMask = 3;
  int v = 0, p = 0, e = 0, fl = 0;
  // The death test runs the call in a child process, so the halt does not end the test run itself.
  EXPECT_DEATH(Music::Project().GetPlayParams(&f, &v, &p, &e, &fl), "Unhandled Music channel!");
}

}  // namespace
