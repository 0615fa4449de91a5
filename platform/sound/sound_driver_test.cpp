/*
 * Drives the sound driver through its command interface: tests pack little-endian words into a
 * message, hand it to SoundDriverCall and read the reply. Banks and stream fragments are built in
 * memory by BankWrite and FragmentWrite, put on a memory disc, and fetched by the driver through
 * DiscRead. Sound time advances by the frames a test asks SoundDriverMix for, so levels, fades and
 * endings can be checked at exact frames. The last two tests leave the driver aside and write real
 * WAV and cue files through WavSink.
 */
#include "platform/sound/sound_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/iop.h"
#include "platform/sound/memory_disc.h"
#include "platform/sound/sound_format.h"
#include "platform/sound/sound_sink.h"
#include "platform/sound_memory.h"

namespace {

using plat::Le32;

// The same buffer DiscRead serves, held by reference so that a test can alter bytes of an image
// after DiscPut has placed it.
std::vector<uint8_t>& g_disc = sound_test::Disc();
using sound_test::DiscPut;
using sound_test::DiscRead;
using sound_test::Sine;

// Gives each test a fresh disc, zeroed sound memory and a reset driver. The driver's state is
// global, so without the reset one test's voices and group levels would reach the next.
class SoundDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_disc.assign(2048, 0);  // sector 0 unused
    memory_.assign(plat::kSoundMemorySize, 0);
    plat::SoundDisc disc;
    disc.read = DiscRead;
    // The last argument is the sample position the driver starts at; 0 makes positions count from
    // the start of the test.
    plat::SoundDriverReset(memory_.data(), disc, 0);
  }

  // Sends one command and returns its result, the middle word of a three-word reply. The outer
  // words must be the -1 markers, checked here for each command a test sends this way.
  int32_t Cmd(int command, std::vector<int32_t> words) {
    std::vector<uint8_t> msg(words.size() * 4);
    for (size_t i = 0; i < words.size(); ++i) plat::PutLe32(&msg[i * 4], static_cast<uint32_t>(words[i]));
    uint8_t reply[12] = {};
    plat::SoundDriverCall(plat::kSoundServer, command, msg.data(), static_cast<uint32_t>(msg.size()), reply, 12);
    EXPECT_EQ(static_cast<int32_t>(Le32(reply)), -1);
    EXPECT_EQ(static_cast<int32_t>(Le32(reply + 8)), -1);
    return static_cast<int32_t>(Le32(reply + 4));
  }

  // Asks the loader server for the bank at a disc sector. This reply is a single word without
  // markers: the bank's handle, or 0 when the bank is refused.
  int32_t LoadBank(const std::vector<uint8_t>& image) {
    const uint32_t sector = DiscPut(image);
    uint8_t msg[8], reply[4] = {};
    plat::PutLe32(msg, sector);
    plat::PutLe32(msg + 4, 0);
    plat::SoundDriverCall(plat::kSoundLoaderServer, 3, msg, 8, reply, 4);
    return static_cast<int32_t>(Le32(reply));
  }

  // RMS of the left channel over `frames`.
  double MixRms(int frames) {
    // Frames are interleaved left then right, hence two samples per frame and the index 2 * i.
    // Calling this also moves the driver's sound on by that many frames, so successive
    // measurements hear successive stretches.
    std::vector<int16_t> out(size_t(frames) * 2);
    plat::SoundDriverMix(out.data(), frames);
    double sum = 0;
    for (int i = 0; i < frames; ++i) sum += double(out[2 * i]) * out[2 * i];
    return std::sqrt(sum / frames);
  }

  // Queues one mono fragment with command 44. Volume and pan travel in the upper 16 bits of their
  // words, and pan -1 means centre. With append 0 and flag 1 a new stream starts; with a stream's
  // handle and flag 2 the fragment joins that stream.
  int32_t StreamFragment(uint32_t sector, int32_t volume, int32_t group, int32_t append, int32_t flags) {
    return Cmd(44, {static_cast<int32_t>(sector), 0, volume << 16, -1 << 16, group, append, 0, flags});
  }

  // The driver works on this buffer through the raw pointer given in SetUp, so a test must not
  // resize it while the driver is in use.
  std::vector<uint8_t> memory_;
};

TEST_F(SoundDriverTest, VolumeAndGroupLevelsScaleTheMix) {
  const int32_t bank = LoadBank(plat::BankWrite("fx", 0, {{Sine(48000, 48000, 440, 10000), 48000, true}}));
  ASSERT_NE(bank, 0);
  const int32_t h = Cmd(17, {bank, 0, 1024, -1, 0, 0});
  ASSERT_NE(h, 0);
  // A peak of 10000 has an RMS of 7071, and centre pan takes it to about 5000 a side. 4800 frames
  // hold 44 whole cycles of 440 Hz, so the RMS does not depend on where in the tone a measurement
  // begins.
  const double full = MixRms(4800);
  EXPECT_GT(full, 4000.0);
  Cmd(33, {h, 1, 512, 0, 0, 0});
  EXPECT_NEAR(MixRms(4800) / full, 0.5, 0.005) << "volume 512 is half amplitude";
  Cmd(9, {0, 0});
  EXPECT_EQ(MixRms(4800), 0.0) << "group level 0 silences the group";
  // Group 0 goes back to full first, so that the next ratio comes from the voice volume and the
  // global group alone: 512/1024 times 256/1024 is 0.125.
  Cmd(9, {0, 1024});
  Cmd(9, {16, 256});
  EXPECT_NEAR(MixRms(4800) / full, 0.125, 0.005) << "the global group scales too";
  EXPECT_EQ(Cmd(25, {h}), h) << "a looping sound still plays";
  // The sound loops and would not end by itself; after this stop the query must answer 0 instead
  // of the handle.
  Cmd(21, {h});
  EXPECT_EQ(Cmd(25, {h}), 0);
}

// Sounds that start together add up past full scale; the output saturates below it, and a
// sound of ordinary loudness passes untouched.
TEST_F(SoundDriverTest, LoudSoundsTogetherSaturateShortOfFullScale) {
  // At centre pan a peak of 20000 comes out near 14142, between the two bounds checked for one
  // sound.
  const int32_t bank = LoadBank(plat::BankWrite("fx", 0, {{Sine(48000, 48000, 440, 20000), 48000, true}}));
  ASSERT_NE(bank, 0);
  const int32_t one = Cmd(17, {bank, 0, 1024, -1, 0, 0});
  ASSERT_NE(one, 0);
  std::vector<int16_t> out(4800 * 2);
  plat::SoundDriverMix(out.data(), 4800);
  int alone = 0;
  for (int16_t v : out) alone = std::max(alone, std::abs(int(v)));
  EXPECT_GT(alone, 12000);
  EXPECT_LT(alone, 22900) << "one sound stays below the knee";
  // The first sound has played 4800 frames, exactly 44 cycles, so the three new ones start in
  // phase with it. The peaks add to about 56570, well past what 16 bits hold, and the saturation
  // has to work.
  for (int i = 0; i < 3; ++i) ASSERT_NE(Cmd(17, {bank, 0, 1024, -1, 0, 0}), 0);
  plat::SoundDriverMix(out.data(), 4800);
  int peak = 0;
  for (int16_t v : out) {
    EXPECT_LT(std::abs(int(v)), 32767);
    peak = std::max(peak, std::abs(int(v)));
  }
  EXPECT_GT(peak, 30000) << "four together are still loud";
}

TEST_F(SoundDriverTest, PanPutsASoundOnOneSide) {
  // 4800 frames are 44 whole cycles, so the loop joins without a click that could leak into the
  // comparison.
  const int32_t bank = LoadBank(plat::BankWrite("fx", 0, {{Sine(4800, 48000, 440, 10000), 48000, true}}));
  struct Case {
    int pan;
    bool leftLouder;
  };
  // Pan is in degrees: 90 is hard right and 270 hard left. The far side must carry less than one
  // hundredth of the near side.
  for (Case c : {Case{90, false}, Case{270, true}}) {
    const int32_t h = Cmd(17, {bank, 0, 1024, c.pan, 0, 0});
    std::vector<int16_t> out(4800 * 2);
    plat::SoundDriverMix(out.data(), 4800);
    double l = 0, r = 0;
    for (int i = 0; i < 4800; ++i) {
      l += std::abs(out[2 * i]);
      r += std::abs(out[2 * i + 1]);
    }
    EXPECT_EQ(l > r, c.leftLouder) << c.pan;
    EXPECT_LT(std::min(l, r), 0.01 * std::max(l, r)) << c.pan;
    // Without this stop the looping sound of the first case would still be heard on the other side
    // in the second.
    Cmd(21, {h});
  }
}

TEST_F(SoundDriverTest, DuckerLowersItsTargetsWithinTheAttackTimeWhileItsSourceSounds) {
  // The bank's header puts its sounds in group 4, the group the ducker is told to lower.
  const int32_t bank = LoadBank(plat::BankWrite("crowd", 4, {{Sine(48000, 48000, 300, 8000), 48000, true}}));
  const int32_t bed = Cmd(17, {bank, 0, 1024, -1, 0, 0});
  const double before = MixRms(4800);
  // Ducker 0: source group 2 (dialog), targets group 4 (bit 4), to 0.25 within 0.5 s.
  Cmd(96, {0, 2, 16, 65536 / 4, 65536 / 2, 65536 / 2, 0});
  EXPECT_NEAR(MixRms(4800) / before, 1.0, 0.01) << "no dialog: no ducking";
  const uint32_t talk = DiscPut(plat::FragmentWrite(Sine(48000 * 2, 48000, 1000, 100), 48000));
  const int32_t stream = StreamFragment(talk, 1024, 2, 0, 1);
  ASSERT_NE(stream, 0);
  // 24000 frames at 48 kHz are 0.5 s, the ducker's time of 65536 / 2 in 16.16 fixed point. The mix
  // is made only to let that time pass.
  MixRms(24000);  // the attack time
  EXPECT_NEAR(plat::SoundDriverDuckGain(4), 0.25, 0.01);
  EXPECT_NEAR(plat::SoundDriverDuckGain(2), 1.0, 1e-6) << "the source group is not a target";
  Cmd(47, {stream});
  // The release was also given as half a second, so the gain should be back at 1 after these
  // frames.
  MixRms(24000);
  EXPECT_NEAR(plat::SoundDriverDuckGain(4), 1.0, 0.01) << "released";
  // Ducking changes the level only; the looping bed must still be playing afterwards.
  EXPECT_EQ(Cmd(25, {bed}), bed);
}

TEST_F(SoundDriverTest, StreamFragmentsPlayBackToBackThenTheQueryAnswersZero) {
  // Three fragments of 0.1 s, each a different level, queued before they are needed.
  uint32_t sectors[3];
  for (int i = 0; i < 3; ++i) sectors[i] = DiscPut(plat::FragmentWrite(std::vector<int16_t>(4800, 1000 * (i + 1)), 48000));
  const int32_t h = StreamFragment(sectors[0], 1024, 2, 0, 1);
  ASSERT_NE(h, 0);
  // An append answers with the handle of the stream it joined, not with a new one.
  EXPECT_EQ(StreamFragment(sectors[1], 1024, 2, h, 2), h);
  EXPECT_EQ(StreamFragment(sectors[2], 1024, 2, h, 2), h);
  Cmd(46, {h});
  std::vector<int16_t> out(48000 * 2);
  // Three fragments take 14400 frames, so this mix runs 1600 frames past the end and reaches the
  // silence checked below.
  plat::SoundDriverMix(out.data(), 16000);
  // Centre pan scales by about 0.7071, so levels of 1000, 2000 and 3000 come out as 707, 1414 and
  // 2121.
  const int16_t expect[3] = {707, 1414, 2121};  // centre pan
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(out[2 * (4800 * i + 100)], expect[i], 2) << "fragment " << i;
    // Frame 4799 is the last of a fragment; a gap or an early switch to the next level would show
    // here.
    EXPECT_NEAR(out[2 * (4800 * i + 4799)], expect[i], 2) << "fragment " << i << " to its end";
  }
  EXPECT_EQ(out[2 * 14400], 0) << "nothing after the last fragment";
  EXPECT_EQ(Cmd(25, {h}), 0);
}

// A commentary stream whose bytes are damaged: each fragment's size is read from the disc and
// must end within the file the fragment lies in, which the host places it in. A fragment that
// does not hold together is skipped, and the file is named once, however often it is asked for.
TEST_F(SoundDriverTest, ADamagedStreamFragmentIsSkippedNamingItsFileOnce) {
  const std::vector<uint8_t> whole = plat::FragmentWrite(std::vector<int16_t>(480, 3000), 48000);
  std::vector<uint8_t> file = whole;
  // Pads the first fragment to a sector boundary, since fragments are addressed by sector. It is
  // 16 + 480 * 2 = 976 bytes long, so 1072 zeros follow, the second begins at byte 2048, and the
  // file is 3024 bytes.
  file.insert(file.end(), 2048 - file.size() % 2048, 0);
  const size_t second = file.size();
  file.insert(file.end(), whole.begin(), whole.end());
  // Static, so that the locate lambda can use them without a capture.
  static uint32_t s_first = 0, s_size = 0;
  s_first = DiscPut(file);
  s_size = static_cast<uint32_t>(file.size());
  const uint32_t after = DiscPut(plat::FragmentWrite(std::vector<int16_t>(480, 1000), 48000));  // the next file
  plat::SoundDisc disc;
  disc.read = DiscRead;
  disc.locate = [](uint32_t sector, uint32_t* first, uint32_t* size, std::string* name) {
    // A sector belongs to the file if its first byte does: with 3024 bytes, sectors 0 and 1 do and
    // sector 2, at byte 4096, does not. The product is 64-bit so that a large sector number cannot
    // wrap into range.
    if (sector < s_first || uint64_t(sector - s_first) * 2048 >= s_size) return false;
    *first = s_first, *size = s_size, *name = "\\SOUND\\PXP.SKX;1";
    return true;
  };
  // SetUp's disc has no locate, so the driver is reset with one that can place and name the file.
  plat::SoundDriverReset(memory_.data(), disc, 0);
  const uint32_t secondSector = s_first + uint32_t(second / 2048);
  // The offset counts from the second fragment's header: 0 is the mark, 4 the total size, 8 the
  // frames and 12 the rate.
  auto corrupt = [&](size_t at, uint32_t value) {
    plat::PutLe32(&g_disc[size_t(secondSector) * 2048 + at], value);
  };
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  };
  const Case cases[] = {
      {"a size 60 MB long", 4, 60u << 20},
      {"a size one byte past the file's end", 4, uint32_t(whole.size() + (file.size() - second - whole.size()) + 1)},
      {"more samples than the size holds", 8, 100000},
      {"no mark", 0, 0},
      {"no rate", 12, 0},
  };
  testing::internal::CaptureStdout();
  for (const Case& c : cases) {
    // The cases change only the 16 header bytes, so saving those lets each case start from a whole
    // fragment.
    std::vector<uint8_t> saved(g_disc.begin() + ptrdiff_t(secondSector) * 2048,
                               g_disc.begin() + ptrdiff_t(secondSector) * 2048 + 16);
    corrupt(c.at, c.value);
    EXPECT_EQ(StreamFragment(secondSector, 1024, 2, 0, 1), 0) << c.what;
    std::copy(saved.begin(), saved.end(), g_disc.begin() + ptrdiff_t(secondSector) * 2048);
  }
  const std::string said = testing::internal::GetCapturedStdout();
  // Five refusals, one line: the message carries the reason of the first case, and the later four
  // add nothing.
  EXPECT_EQ(said,
            "sound driver: \\SOUND\\PXP.SKX;1 is damaged: the fragment at byte 2048 gives a size that runs past the "
            "file's end; such fragments are skipped\n");
  // The whole fragments of the stream, and one of a file the host does not place, still play.
  EXPECT_NE(StreamFragment(s_first, 1024, 2, 0, 1), 0);
  EXPECT_NE(StreamFragment(secondSector, 1024, 2, 0, 1), 0);
  EXPECT_NE(StreamFragment(after, 1024, 2, 0, 1), 0);
  // A driver started afresh names it again.
  plat::SoundDriverReset(memory_.data(), disc, 0);
  corrupt(4, 60u << 20);
  testing::internal::CaptureStdout();
  EXPECT_EQ(StreamFragment(secondSector, 1024, 2, 0, 1), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("PXP.SKX;1 is damaged"), std::string::npos);
}

TEST_F(SoundDriverTest, MemoryPlayTakesTheFragmentFromIopMemory) {
  plat::IopReset();
  const std::vector<uint8_t> f = plat::FragmentWrite(std::vector<int16_t>(480, 4000), 48000);
  const uint32_t at = plat::IopAlloc(static_cast<uint32_t>(f.size()));
  ASSERT_TRUE(plat::IopDmaWrite(at, f.data(), static_cast<uint32_t>(f.size())));
  // Flag 2048 makes the first word an address in I/O-processor memory instead of a disc sector.
  const int32_t h = Cmd(44, {static_cast<int32_t>(at), 0, 1024 << 16, -1 << 16, 3, 0, 0, 2048 | 1});
  ASSERT_NE(h, 0);
  Cmd(46, {h});
  std::vector<int16_t> out(960 * 2);
  plat::SoundDriverMix(out.data(), 960);
  // Index 200 is the left sample of frame 100, and 4000 at centre pan is 2828. Frame 500, checked
  // next, lies beyond the fragment's 480 frames.
  EXPECT_NEAR(out[200], 2828, 2);
  EXPECT_EQ(out[2 * 500], 0);
  EXPECT_EQ(Cmd(25, {h}), 0);
}

TEST_F(SoundDriverTest, FadeToZeroEndsTheSound) {
  const int32_t bank = LoadBank(plat::BankWrite("fx", 0, {{std::vector<int16_t>(4800, 8000), 48000, true}}));
  const int32_t h = Cmd(17, {bank, 0, 1024, -1, 0, 0});
  // A time of 120 is 24000 frames, so the 12000 mixed next bring the volume from 1024 to 512 and
  // the 12000 after that to 0, where the sound ends.
  Cmd(34, {h, 0, 120, 2});  // half a second
  MixRms(12000);
  plat::SoundVoiceInfo v;
  ASSERT_TRUE(plat::SoundDriverVoice(h, &v));
  EXPECT_NEAR(v.volume, 512, 2) << "half way down";
  MixRms(12000);
  EXPECT_EQ(Cmd(25, {h}), 0);
  const int32_t g = Cmd(17, {bank, 0, 1024, -1, 0, 0});
  Cmd(34, {g, 256, 0, 2});
  // Nothing is mixed between the command and this query, so the new volume must already be set.
  ASSERT_TRUE(plat::SoundDriverVoice(g, &v));
  EXPECT_EQ(v.volume, 256) << "time 0 jumps";
}

TEST_F(SoundDriverTest, BanksStayOutOfTheHistoryAreaAndTheMemoryQueriesSeeThem) {
  const int32_t free0 = Cmd(74, {});
  // What is free at the start is the whole memory less the driver's low area and the history area.
  EXPECT_EQ(free0, static_cast<int32_t>(plat::kSoundMemorySize - plat::kSoundDriverLow - plat::kSoundHistoryBytes));
  // Command 75 answers with the largest single free piece, here the stretch above the history.
  EXPECT_EQ(Cmd(75, {}), static_cast<int32_t>(plat::kSoundMemorySize - plat::kSoundHistoryStart - plat::kSoundHistoryBytes));
  // 300 KB banks: the second would cross 0x80000 and goes above the history instead.
  std::vector<int32_t> banks;
  for (int i = 0; i < 3; ++i) {
    banks.push_back(LoadBank(plat::BankWrite("big", 0, {{std::vector<int16_t>(150 * 1024, 1), 24000, false}})));
    ASSERT_NE(banks.back(), 0);
  }
  // Each bank takes its 300 KB of samples plus 48 bytes of header and directory, so the free total
  // falls by more than the samples alone.
  EXPECT_LT(Cmd(74, {}), free0 - 3 * 300 * 1024);
  uint8_t history[16];
  std::memset(history, 0x5A, sizeof history);
  // The pattern is written once the banks are loaded, so the comparison shows that unloading them
  // leaves these bytes alone.
  std::memcpy(memory_.data() + plat::kSoundHistoryStart, history, sizeof history);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Cmd(6, {banks[i]}), 0);
  EXPECT_EQ(std::memcmp(memory_.data() + plat::kSoundHistoryStart, history, sizeof history), 0);
  // The total must return exactly to its first value; a lost piece would show here.
  EXPECT_EQ(Cmd(74, {}), free0);
  EXPECT_EQ(Cmd(6, {banks[0]}), -1) << "already unloaded";
}

TEST_F(SoundDriverTest, BadBanksAreRefusedAndSoundingBanksUnloadOnlyAfterTheWarning) {
  std::vector<uint8_t> bad = plat::BankWrite("fx", 0, {{std::vector<int16_t>(100, 1), 48000, false}});
  // Byte 32 is the offset field of the first directory entry. The image is only 248 bytes, so
  // BankCheck finds the sound outside it.
  plat::PutLe32(&bad[32], 0x7FFFFFF0);  // the sound's offset points outside
  EXPECT_EQ(LoadBank(bad), 0);
  std::vector<uint8_t> junk(64, 'x');
  EXPECT_EQ(LoadBank(junk), 0);
  const int32_t bank = LoadBank(plat::BankWrite("fx", 0, {{std::vector<int16_t>(100, 1), 48000, true}}));
  const int32_t h = Cmd(17, {bank, 0, 1024, -1, 0, 0});
  EXPECT_EQ(Cmd(17, {bank, 1, 1024, -1, 0, 0}), 0) << "no sound 1 in the bank";
  EXPECT_EQ(Cmd(6, {bank}), -1) << "still sounding";
  // After command 97 with 1, an unload takes a bank whose sound is still playing and ends that
  // sound, as the two checks below confirm.
  Cmd(97, {1});
  EXPECT_EQ(Cmd(6, {bank}), 0);
  EXPECT_EQ(Cmd(25, {h}), 0);
}

TEST_F(SoundDriverTest, BatchRepliesCarryOneResultPerCommandBetweenMarkers) {
  // Two commands in one batch: a group volume and a voices query.
  std::vector<uint8_t> msg(4 + 4 + 8 + 4 + 4);
  // A batch starts with its command count. Each command then has a 16-bit number, a 16-bit payload
  // size and the payload: here command 9 with 8 bytes and command 66 with 4.
  plat::PutLe32(&msg[0], 2);
  msg[4] = 9, msg[6] = 8;
  plat::PutLe32(&msg[8], 1);
  plat::PutLe32(&msg[12], 500);
  msg[16] = 66, msg[18] = 4;
  plat::PutLe32(&msg[20], 0);
  uint8_t reply[16] = {};
  // Command 77 carries the batch. Its reply needs 16 bytes: a marker, two results and a marker.
  plat::SoundDriverCall(plat::kSoundServer, 77, msg.data(), static_cast<uint32_t>(msg.size()), reply, 16);
  EXPECT_EQ(static_cast<int32_t>(Le32(reply)), -1);
  EXPECT_EQ(static_cast<int32_t>(Le32(reply + 4)), 0);
  EXPECT_EQ(static_cast<int32_t>(Le32(reply + 8)), 0) << "no voice in use";
  EXPECT_EQ(static_cast<int32_t>(Le32(reply + 12)), -1);
}

TEST(WavSink, WritesAWholeFileAfterEveryVBlankAndACueList) {
  // The process id keeps test processes running side by side from writing to the same file.
  const std::string path = (std::filesystem::temp_directory_path() / ("korvo_wav_" + std::to_string(::getpid()) + ".wav")).string();
  {
    plat::WavSink wav;
    std::string why;
    ASSERT_TRUE(wav.Open(path, 1000, &why)) << why;
    std::vector<int16_t> frames(plat::kFramesPerVBlank * 2, 1234);
    wav.VBlankMixed(frames.data());
    // Sample 1800 is the 1000 leading frames plus one blank of 800, the moment the second blank
    // begins.
    wav.Cue(1800, "start 1 fx 0");
    wav.VBlankMixed(frames.data());
    // The file is read while the sink still has it open, so its size and header must already be
    // right on disk.
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(bytes.size(), 44u + (1000 + 1600) * 4);
    EXPECT_EQ(Le32(&bytes[40]), (1000u + 1600u) * 4) << "the header is current before the file is closed";
    EXPECT_EQ(Le32(&bytes[24]), 48000u);
    EXPECT_EQ(bytes[44 + 999 * 4], 0) << "leading silence";
    // Frame 1000 is the first after the silence; its first byte is the low byte of 1234, which is
    // 0xD2.
    EXPECT_EQ(bytes[44 + 1000 * 4], 1234 & 0xFF);
  }
  std::ifstream cue(path + ".cue");
  std::string line;
  std::getline(cue, line);
  EXPECT_EQ(line, "1800 start 1 fx 0");
  plat::WavSink wav;
  std::string why;
  EXPECT_FALSE(wav.Open("/nonexistent-folder/x.wav", 0, &why));
  EXPECT_NE(why.find("/nonexistent-folder/x.wav"), std::string::npos);
  std::filesystem::remove(path);
  std::filesystem::remove(path + ".cue");
}

// A sound file on a disk that fills up mid-run: the run ends with status 1 naming it, rather
// than leave a WAV whose header promises more than it holds.
TEST(WavSink, AWriteThatFailsEndsTheRunNamingTheFile) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("korvo_wav_full_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Writes to /dev/full fail for lack of space. The link gives it a name in a real folder, so the
  // cue list beside it can still be created.
  std::filesystem::create_symlink("/dev/full", dir / "heard.wav");
  const std::string path = (dir / "heard.wav").string();
  // The body runs in a child process, because the failure ends the program. If nothing fails it
  // exits with 0, which does not match the expected status 1.
  EXPECT_EXIT(
      {
        plat::WavSink wav;
        std::string why;
        if (wav.Open(path, 0, &why)) {
          std::vector<int16_t> frames(plat::kFramesPerVBlank * 2, 1234);
          wav.VBlankMixed(frames.data());
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "KORVO_AUDIO: .*heard.wav could not be written whole \\(No space left on device\\)");
  std::filesystem::remove_all(dir);
}

}  // namespace
