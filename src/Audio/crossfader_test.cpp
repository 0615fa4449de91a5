#include "src/Audio/crossfader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "src/Audio/717snd/snd.h"
#include "src/Audio/audio_test_disc.h"
#include "tools/xfx_writer.h"

namespace {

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
    CrossFader_Init(2, 6, 1);
  }
  void TearDown() override {
    CrossFader_Shutdown();
    snd_SetTransport(nullptr);
    snd_Reset();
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
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Not a crossfader file"), std::string::npos);
}

TEST_F(CrossFaderTest, ControllerRampsJumpsAndTheFiveSecondCap) {
  std::vector<uint8_t> jump = File(0, 0);
  const int a = CrossFader_AddCrossFader(jump.data(), 1);
  CrossFader_SetControllerTarget(a, 0, 300);
  CrossFader_Update(10);
  EXPECT_EQ(CrossFader_ControllerValue(a, 0), 300 << 16) << "rate 0 jumps";
  CrossFader_Remove(a);
  std::vector<uint8_t> slow = File(0, 1);  // 1/65536 unit a millisecond
  const int b = CrossFader_AddCrossFader(slow.data(), 1);
  CrossFader_SetControllerTarget(b, 0, 511);
  CrossFader_Update(10 + 20000);  // a pause of 20 s
  EXPECT_EQ(CrossFader_ControllerValue(b, 0), 5000) << "at most 5 s of ramp";
}

TEST_F(CrossFaderTest, CurvesAreReadInRangeAndABadControllerIndexIsNeverUpdated) {
  std::vector<uint8_t> f = File(0, 0);
  const int h = CrossFader_AddCrossFader(f.data(), 1);
  struct Case {
    int control, volume;
  } cases[] = {{600, 1022}, {-3, 0}, {100, 200}};
  for (const Case& c : cases) {
    CrossFader_SetControllerTarget(h, 0, c.control);
    CrossFader_Update(1);
    EXPECT_EQ(CrossFader_ElementVolume(h, 0), c.volume) << c.control;
  }
  std::vector<uint8_t> five = File(5, 0);
  const int g = CrossFader_AddCrossFader(five.data(), 1);
  CrossFader_SetControllerTarget(g, 0, 400);
  CrossFader_Update(2);
  EXPECT_EQ(CrossFader_ElementVolume(g, 0), 0) << "controller 5 of a one-controller file";
}

TEST_F(CrossFaderTest, ASteadyCrowdSendsNothing) {
  std::vector<uint8_t> f = File(0, 0);
  const int h = CrossFader_AddCrossFader(f.data(), 1);
  CrossFader_Start(h);
  while (snd_Poll()) {
  }
  CrossFader_SetControllerTarget(h, 0, 200);
  CrossFader_Update(1);
  while (snd_Poll()) {
  }
  ASSERT_NE(CrossFader_ElementSound(h, 0), 0);
  const size_t before = t_.commands.size();
  for (int i = 2; i < 100; ++i) CrossFader_Update(i);
  while (snd_Poll()) {
  }
  EXPECT_EQ(t_.commands.size(), before);
  CrossFader_SetControllerTarget(h, 0, 201);
  CrossFader_Update(101);
  while (snd_Poll()) {
  }
  EXPECT_EQ(t_.commands.size(), before + 1) << "one volume change";
  EXPECT_EQ(t_.commands.back().number, 33);
}

}  // namespace
