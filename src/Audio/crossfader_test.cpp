/*
 * Checks the crossfader through the commands that reach a recording transport. Each test registers
 * a small generated file, starts its sound, sets a control target and updates with a time of its
 * own choosing, so no real clock is involved. Because the file's volume curve is twice the control
 * value, a sent volume shows where the controller stands.
 */
#include "src/Audio/crossfader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "src/Audio/717snd/snd.h"
#include "src/Audio/audio_test_disc.h"
#include "tools/xfx_writer.h"

namespace {

// A rise of 0 makes the controller jump to its target. The second curve stays at its centre of
// 512, which yields 0, so a control change shows up in the volume alone.
std::vector<uint8_t> File(int controllerIndex = 0, int32_t rise = 0) {
  tools::XfxController c;
  c.rise = {rise, rise, rise, rise};
  c.fall = c.rise;
  tools::XfxElement e;
  e.sound = 0;
  e.controller = static_cast<int8_t>(controllerIndex);
  for (int k = 0; k < 512; ++k) {
    e.volume[k] = static_cast<int16_t>(k * 2);
    e.second[k] = 512;
  }
  return tools::XfxWrite({c}, {e});
}

class CrossFaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    snd_SetTransport(&t_);
    snd_Init(0);
    // Two handles, six elements and one controller: the tests for full slots and for too many
    // controllers depend on these limits.
    CrossFader_Init(2, 6, 1);
  }
  void TearDown() override {
    // Comes while the transport is still set, since removing the handles sends stops for their
    // sounds.
    CrossFader_Shutdown();
    snd_SetTransport(nullptr);
    snd_Reset();
  }
  // Starts the handle's sounds and answers their plays; the play handles come back.
  std::vector<int32_t> Start(int h) {
    CrossFader_Start(h);
    const int32_t n = static_cast<int32_t>(t_.Take(17).size());
    std::vector<int32_t> sounds;
    // Counts back from the total number of plays: with one new play and a total of 3, the handle
    // is 1000 + 3 - 1 = 1002.
    for (int32_t i = n; i > 0; --i) sounds.push_back(1000 + t_.plays - i);
    return sounds;
  }
  // The volumes of the sound changes (33) sent since the last look.
  std::vector<int32_t> SentVolumes() {
    std::vector<int32_t> v;
    for (const std::vector<int32_t>& w : t_.Take(33)) v.push_back(w[2]);
    return v;
  }
  audio_test::RecordingTransport t_;
};

TEST_F(CrossFaderTest, RegistrationChecksTheFileAndRelocatesOnce) {
  std::vector<uint8_t> f = File();
  int32_t tables[2];
  std::memcpy(tables, &f[20], 8);
  const int h = CrossFader_AddCrossFader(f.data(), 7);
  ASSERT_EQ(h, 0);
  EXPECT_EQ(f[8], 1) << "marked relocated";
  EXPECT_EQ(CrossFader_AddCrossFader(f.data(), 7), 1) << "a second registration of the same image";
  EXPECT_EQ(std::memcmp(&f[20], tables, 8), 0) << "its tables are not moved again";
  EXPECT_EQ(CrossFader_AddCrossFader(f.data(), 7), -1) << "out of handles";
  std::vector<uint8_t> two = tools::XfxWrite({tools::XfxController{}, tools::XfxController{}}, {});
  testing::internal::CaptureStdout();
  EXPECT_EQ(CrossFader_AddCrossFader(two.data(), 0), -1) << "more controllers than a handle holds";
  std::vector<uint8_t> bad = File();
  bad[0] = 'Y';
  EXPECT_EQ(CrossFader_AddCrossFader(bad.data(), 0), -1);
  // Both slots are taken by now and a full table returns -1 too, so the printed text shows which
  // check refused the file.
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Not a crossfader file"), std::string::npos);
}

TEST_F(CrossFaderTest, ControllerRampsJumpsAndTheFiveSecondCap) {
  // The element's volume curve is twice the control value: the volume a change sends tells
  // where the controller stands.
  std::vector<uint8_t> jump = File(0, 0);
  const int a = CrossFader_AddCrossFader(jump.data(), 1);
  Start(a);
  CrossFader_SetControllerTarget(a, 0, 300);
  CrossFader_Update(10);
  EXPECT_EQ(SentVolumes(), std::vector<int32_t>{600}) << "rate 0 jumps";
  CrossFader_Remove(a);
  // Drops what the first handle left in the log, so that only the second one's commands are read
  // below.
  t_.commands.clear();
  std::vector<uint8_t> slow = File(0, 655);  // about a hundredth of a unit a millisecond
  const int b = CrossFader_AddCrossFader(slow.data(), 1);
  Start(b);
  CrossFader_SetControllerTarget(b, 0, 511);
  // The time of the last update belongs to the table, not the handle, so dt is 20000 here although
  // this handle was added after the update at 10.
  CrossFader_Update(10 + 20000);  // a pause of 20 s
  // 5 s of ramp reach 655 * 5000 / 65536 = 49 units; the whole pause would reach 199.
  EXPECT_EQ(SentVolumes(), std::vector<int32_t>{98}) << "at most 5 s of ramp";
}

TEST_F(CrossFaderTest, CurvesAreReadInRangeAndABadControllerIndexIsNeverUpdated) {
  std::vector<uint8_t> f = File(0, 0);
  const int h = CrossFader_AddCrossFader(f.data(), 1);
  Start(h);
  // The order matters: the sound starts at volume 0, so -3 as the first case would give 0 again
  // and send nothing.
  struct Case {
    int control, volume;
  } cases[] = {{600, 1022}, {-3, 0}, {100, 200}};
  for (const Case& c : cases) {
    CrossFader_SetControllerTarget(h, 0, c.control);
    // The time stands still after the first case, leaving dt at 0; a controller with rate 0 jumps
    // all the same.
    CrossFader_Update(1);
    EXPECT_EQ(SentVolumes(), std::vector<int32_t>{c.volume}) << c.control;
  }
  CrossFader_Remove(h);
  t_.commands.clear();
  std::vector<uint8_t> five = File(5, 0);
  const int g = CrossFader_AddCrossFader(five.data(), 1);
  // The controller index isn't checked at registration or start, so the sound plays and keeps its
  // starting volume.
  ASSERT_EQ(Start(g).size(), 1u);
  CrossFader_SetControllerTarget(g, 0, 400);
  CrossFader_Update(2);
  EXPECT_TRUE(SentVolumes().empty()) << "controller 5 of a one-controller file";
}

TEST_F(CrossFaderTest, ASteadyCrowdSendsNothing) {
  std::vector<uint8_t> f = File(0, 0);
  const int h = CrossFader_AddCrossFader(f.data(), 1);
  const std::vector<int32_t> sounds = Start(h);
  ASSERT_EQ(sounds.size(), 1u);
  CrossFader_SetControllerTarget(h, 0, 200);
  CrossFader_Update(1);
  const std::vector<std::vector<int32_t>> first = t_.Take(33);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0][0], sounds[0]) << "the change goes to the sound the start played";
  for (int i = 2; i < 100; ++i) CrossFader_Update(i);
  // Empties the library's queue first, so that a command still waiting there would show up in the
  // log.
  while (snd_Poll()) {
  }
  EXPECT_TRUE(t_.commands.empty());
  CrossFader_SetControllerTarget(h, 0, 201);
  CrossFader_Update(101);
  while (snd_Poll()) {
  }
  EXPECT_EQ(t_.commands.size(), 1u) << "one volume change";
  EXPECT_EQ(t_.commands.back().number, 33);
}

}  // namespace
