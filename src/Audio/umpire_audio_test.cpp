// The umpire's calls on the sample UMPIRE project (tone samples) against a driver that
// answers at once: the calls preloaded in I/O-processor memory, which event plays which
// slot, overlapping calls, the refill of a played slot, the sector arithmetic of a read,
// the contest, and the streamed calls without I/O-processor memory.
#include "src/Audio/umpire_audio.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/disc.h"
#include "platform/iop.h"
#include "sim/play_ball.h"
#include "src/Audio/audio_test_disc.h"
#include "src/Audio/sound_man.h"
#include "src/Audio/tuning_page_test.h"
#include "src/Audio/voices_test.h"
#include "tools/speech_sets.h"
#include "tools/swad_writer.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

class UmpireAudioTest : public audio_test::VoicesTest {
 protected:
  void SetUp() override {
    VoicesTest::SetUp();
    g_playBall.scorer.balls = g_playBall.scorer.strikes = 0;
  }
  void TearDown() override {
    u_.DeInit();
    VoicesTest::TearDown();
  }
  void Load() {
    CaptureStdout();
    u_.InitSubscribe(0);
    u_.Init();
    GetCapturedStdout();
    ASSERT_EQ(u_.loaded, 1);
  }
  // The slot a stream start (44) from I/O-processor memory names; -1 for none.
  int PlayedSlot() {
    const std::vector<std::vector<int32_t>> starts = t_.Take(44);
    if (starts.empty()) return -1;
    EXPECT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0][7] & 2048, 2048);
    return static_cast<int>((static_cast<uint32_t>(starts[0][0]) - u_.iopBuffer) / UmpireAudio::kSlotBytes);
  }
  std::vector<uint8_t> FileBytes(uint32_t offset, uint32_t size) {
    plat::DiscFile f{};
    EXPECT_TRUE(plat::DiscSearch("\\SOUND\\UMPIRE.SKX;1", &f));
    std::vector<uint8_t> all((offset + size + 2047) / 2048 * 2048);
    EXPECT_TRUE(plat::DiscRead(f.sector, static_cast<uint32_t>(all.size() / 2048), all.data()));
    return std::vector<uint8_t>(all.begin() + offset, all.begin() + offset + size);
  }
  UmpireAudio u_;
};

TEST_F(UmpireAudioTest, PreloadedCallsPlayFromTheirSlots) {
  Load();
  u_.PreloadAll();
  for (int i = 0; i < UmpireAudio::kSlots; ++i) {
    const UmpireAudio::Slot& s = u_.slots[i];
    ASSERT_EQ(s.state, UmpireAudio::kLoaded) << i;
    ASSERT_LE(s.size, UmpireAudio::kLargestSample);
    // The slot holds the chosen sample's bytes as the sample file has them.
    const std::vector<uint8_t> want = FileBytes(static_cast<uint32_t>(s.offset), static_cast<uint32_t>(s.size));
    const uint8_t* got = plat::IopMemory(u_.iopBuffer + uint32_t(i) * UmpireAudio::kSlotBytes, uint32_t(s.size));
    ASSERT_TRUE(got);
    EXPECT_EQ(std::memcmp(got, want.data(), want.size()), 0) << i;
    EXPECT_EQ(std::memcmp(got, "KSFR", 4), 0);
  }
  EXPECT_EQ(log_.size(), 12u);
  EXPECT_EQ(cdSemaphore::Owner(), 0);
  // Its tuning page, once.
  if (!g_DebugMenuRoot.isRoot) DebugMenu_CreateRoot(&g_DebugMenuRoot, kDebugMenuRootTitle);
  u_.OnEvent(88, nullptr);
  DebugMenu* page = u_.tuningPage;
  u_.OnEvent(88, nullptr);
  EXPECT_EQ(u_.tuningPage, page);
  EXPECT_EQ(audio_test::Page("Audio Umpire"), page);
  struct Case {
    int event, word, strikes, balls, slot;
  } cases[] = {
      {52, 1, 1, 0, 3}, {52, 1, 2, 0, 4},  {52, 1, 0, 0, -1}, {52, 1, 3, 0, -1}, {52, 0, 0, 1, 6},
      {52, 0, 0, 2, 7}, {52, 0, 0, 3, 8},  {52, 0, 0, 0, -1}, {52, 0, 0, 4, -1}, {28, 0, 0, 0, 5},
      {29, 0, 0, 0, 9}, {101, 0, 0, 0, 2}, {43, 0, 0, 0, 1},  {95, 0, 0, 0, 0},  {22, 0, 0, 0, 11},
      {23, 0, 0, 0, 10}, {23, 1, 0, 0, -1},
  };
  for (const Case& c : cases) {
    g_playBall.scorer.strikes = c.strikes;
    g_playBall.scorer.balls = c.balls;
    int32_t payload[5] = {c.event == 23 ? c.word : 0, 0, 0, 0, c.event == 52 ? c.word : 0};
    u_.OnEvent(c.event, payload);
    EXPECT_EQ(PlayedSlot(), c.slot) << c.event << " " << c.word << " " << c.strikes << " " << c.balls;
    if (c.slot >= 0) {
      u_.slots[c.slot].state = UmpireAudio::kLoaded;
      u_.callPlaying = 0;
    }
  }
}

TEST_F(UmpireAudioTest, OneCallAtATimeAndAPlayedSlotIsRefilled) {
  Load();
  u_.PreloadAll();
  log_.clear();
  t_.streamHandle = 700;
  t_.queryAnswer = 700;  // still playing
  u_.OnEvent(28, nullptr);
  EXPECT_EQ(PlayedSlot(), 5);
  EXPECT_EQ(u_.slots[5].handle, 700);
  EXPECT_EQ(u_.slots[5].state, UmpireAudio::kPlaying);
  // The end of the queue is sent with the start: the call is one fragment.
  u_.OnEvent(29, nullptr);  // dropped: a call is playing
  EXPECT_EQ(PlayedSlot(), -1);
  u_.Update();
  t_.Take(0);
  EXPECT_EQ(u_.slots[5].state, UmpireAudio::kPlaying);
  // The call ends: the slot goes round again with a new choice.
  t_.queryAnswer = 0;
  std::vector<int> states;
  for (int i = 0; i < 10 && (states.empty() || states.back() != UmpireAudio::kLoaded); ++i) {
    u_.Update();
    snd_Poll();
    states.push_back(u_.slots[5].state);
  }
  EXPECT_EQ(states, (std::vector<int>{UmpireAudio::kReset, UmpireAudio::kChoose, UmpireAudio::kChosen,
                                      UmpireAudio::kReading, UmpireAudio::kMoving, UmpireAudio::kLoaded}));
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].words, std::vector<int32_t>{2});
  EXPECT_EQ(u_.callPlaying, 0);
  // While a slot reloads its call plays nothing.
  u_.slots[9].state = UmpireAudio::kReading;
  u_.OnEvent(29, nullptr);
  EXPECT_EQ(PlayedSlot(), -1);
}

TEST_F(UmpireAudioTest, AReadCoversTheSectorsOfTheSampleAndMovesItDown) {
  Load();
  for (UmpireAudio::Slot& s : u_.slots) s.state = UmpireAudio::kNothing;
  // A first read of sectors 0 to 2 leaves the file's first 6,144 bytes in the transfer
  // buffer; whatever the next read does not cover still holds them.
  u_.slots[3] = {UmpireAudio::kChosen, 0, 6144, 0, 0};
  for (int i = 0; i < 3; ++i) u_.Update();
  ASSERT_EQ(u_.slots[3].state, UmpireAudio::kLoaded);
  u_.slots[4] = {UmpireAudio::kChosen, 5000, 3000, 0, 0};
  for (int i = 0; i < 3; ++i) u_.Update();
  ASSERT_EQ(u_.slots[4].state, UmpireAudio::kLoaded);
  const uint8_t* got = plat::IopMemory(u_.iopBuffer + 4 * UmpireAudio::kSlotBytes, UmpireAudio::kSlotBytes);
  const std::vector<uint8_t> file = FileBytes(0, 10240);
  // Sectors 2 and 3 were read (4,096 bytes from 4,096) and moved down by 904.
  EXPECT_EQ(std::memcmp(got, file.data() + 5000, 3000), 0);
  EXPECT_EQ(std::memcmp(got + 3000, file.data() + 7096, 1096), 0);
  // No third sector: the bytes after the two read ones are the first read's.
  ASSERT_NE(std::memcmp(file.data() + 4096, file.data() + 8192, 2048), 0);
  EXPECT_EQ(std::memcmp(got + 4096, file.data() + 4096, 2048), 0);
}

TEST_F(UmpireAudioTest, TheContestLoadsNothing) {
  LowMem_Settings()[1] = 3;
  CaptureStdout();
  u_.Init();
  GetCapturedStdout();
  EXPECT_EQ(u_.loaded, 0);
  EXPECT_EQ(u_.iopBuffer, 0u);
  u_.OnEvent(28, nullptr);
  u_.Update();
  EXPECT_TRUE(t_.Take(44).empty());
  EXPECT_TRUE(log_.empty());
}

TEST_F(UmpireAudioTest, CallsWithoutASampleAndWithoutIopMemory) {
  // Calls 6 to 11 without samples: their slots are found empty, the preload still returns,
  // and a call on an empty slot sends it back to be chosen again.
  {
    const std::string description = tools::SpeechSetDescription("UMPIRE");
    std::string kept;
    size_t at = 0;
    while (at < description.size()) {
      const size_t end = description.find('\n', at);
      const std::string line = description.substr(at, end - at);
      int call = -1;
      if (std::sscanf(line.c_str(), "leaf call %d", &call) != 1 || call < 6) kept += line + "\n";
      at = end == std::string::npos ? description.size() : end + 1;
    }
    auto [skx, ctl] = audio_test::ToneProject(kept);
    const std::string path = audio_test::UseDisc(
        "umpire_part", {{"SOUND/UMPIRE.SKX", skx}, {"SOUND/ZORGAME.SWD", tools::SwadWrite({{"SOUND\\UMPIRE.CTL", ctl}, {"Sound\\x.bnk", audio_test::SmallBank("x")}})}});
    ReadContainer();
    Load();
    u_.PreloadAll();
    for (int i = 0; i < UmpireAudio::kSlots; ++i) {
      EXPECT_EQ(u_.slots[i].state, UmpireAudio::kCallOfSlot[i] < 6 ? UmpireAudio::kLoaded : UmpireAudio::kNothing) << i;
    }
    u_.OnEvent(29, nullptr);  // call 6, slot 9
    EXPECT_EQ(PlayedSlot(), -1);
    EXPECT_EQ(u_.slots[9].state, UmpireAudio::kChoose);
    u_.DeInit();
    std::filesystem::remove(path);
    plat::DiscUseImage(disc_->c_str());
    ReadContainer();
    log_.clear();
  }
  // No I/O-processor memory: the calls are streamed from the disc when made.
  const uint32_t hog = plat::IopAlloc(plat::IopHeapLargestFree());
  ASSERT_NE(hog, 0u);
  CaptureStdout();
  u_.Init();
  const std::string out = GetCapturedStdout();
  EXPECT_NE(out.find("UmpireAudio::Init() *** ERROR *** - Can't allocate IOP Ram buffer!\n"), std::string::npos);
  ASSERT_EQ(u_.loaded, 1);
  u_.PreloadAll();  // returns at once
  u_.OnEvent(28, nullptr);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].event, 0);
  EXPECT_EQ(log_[0].words, std::vector<int32_t>{2});
  u_.Update();
  const std::vector<std::vector<int32_t>> starts = t_.Take(44);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0][7] & 2048, 0);  // from the disc
  EXPECT_EQ(starts[0][4], 4);
  plat::IopFree(hog);
}

}  // namespace
