#include "core/button_sequence.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/pad.h"
#include "platform/pad.h"

namespace {

const char* Name(uint16_t mask) {
  switch (mask) {
    case kPadUp: return "up";
    case kPadDown: return "down";
    case kPadLeft: return "left";
    case kPadRight: return "right";
    case kPadL1: return "l1";
    case kPadR1: return "r1";
    case kPadL2: return "l2";
    case kPadR2: return "r2";
    case kPadCross: return "cross";
    default: return "none";
  }
}

const std::vector<uint16_t> kTyped[kButtonSequenceCount] = {
    {kPadRight, kPadRight, kPadDown, kPadDown, kPadL1, kPadR1, kPadL1, kPadR1},
    {kPadDown, kPadLeft, kPadUp, kPadRight, kPadL2, kPadR1, kPadL2, kPadR1},
    {kPadL2, kPadR2, kPadL2, kPadR2, kPadUp, kPadUp, kPadDown, kPadDown},
    {kPadLeft, kPadRight, kPadLeft, kPadRight, kPadR1, kPadL1, kPadR2, kPadL2},
    {kPadDown, kPadDown, kPadLeft, kPadLeft, kPadR1, kPadR1, kPadUp, kPadUp},
    {kPadR2, kPadL1, kPadR2, kPadL1, kPadLeft, kPadUp, kPadRight, kPadDown},
    {kPadDown, kPadUp, kPadDown, kPadUp, kPadL2, kPadL2, kPadR1, kPadR1},
    {kPadR1, kPadRight, kPadL1, kPadLeft, kPadR2, kPadDown, kPadL2, kPadUp},
};

// An analog pad on port 0 (ready from frame 7) operates the pause menu; the matcher is
// stepped every frame as the pause menu does.
class ButtonSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(Pad::Record(0), 0, sizeof(PadRecord) * Pad::kCount);
    plat::PadHostReset();
    ButtonSequences_Setup();
    ButtonSequences_NameRefresh = 0;
  }

  // Each press is held `hold` frames and released for one, from frame 10 on.
  void Type(const std::vector<std::vector<uint16_t>>& runs, int hold = 1) {
    std::string script = "0 plug 0 analog\n";
    int frame = 10;
    for (const auto& presses : runs) {
      for (uint16_t m : presses) {
        script += std::to_string(frame) + " buttons 0 " + Name(m) + "\n";
        frame += hold;
        script += std::to_string(frame) + " buttons 0 none\n";
        frame += 1;
      }
    }
    plat::PadHostLoadScript(script, "typing");
    ASSERT_EQ(Pad::OpenAll(), 1);
    Run(frame + 2);
  }

  void Run(int last) {
    while (plat::PadHostFrame() < last) {
      Pad::PollAll();
      ButtonSequences_Step(0);
    }
  }

  static int Active(int n) { return ButtonSequences_Modes[n].active; }
  static int Progress(int n) { return ButtonSequences_Modes[n].progress; }
};

TEST_F(ButtonSequenceTest, EachSequenceTogglesItsModeWithAVibration) {
  for (int n = 0; n < kButtonSequenceCount; ++n) {
    SCOPED_TRACE(n);
    SetUp();
    testing::internal::CaptureStdout();
    Type({kTyped[n]});
    testing::internal::GetCapturedStdout();
    for (int i = 0; i < kButtonSequenceCount; ++i) EXPECT_EQ(Active(i), i == n ? 1 : 0) << "mode " << i;
    EXPECT_EQ(ButtonSequences_ScaleRefresh, (n == 0 || n == 5 || n == 6) ? 1 : 0);
    EXPECT_EQ(ButtonSequences_NameRefresh, n == 3 ? 1 : 0);
    EXPECT_EQ(Progress(n), 0);
    const auto& log = plat::PadHostVibrations();
    ASSERT_GE(log.size(), 1u);
    EXPECT_EQ(log[0].motors[0], 1);
    EXPECT_EQ(log[0].motors[1], 32);
    EXPECT_TRUE(log[0].accepted);
  }
}

TEST_F(ButtonSequenceTest, CompletingTwiceSwitchesOnThenOff) {
  Type({kTyped[2], kTyped[2]});
  EXPECT_EQ(Active(2), 0);
  std::vector<int> starts, stops;
  for (const auto& v : plat::PadHostVibrations()) {
    if (v.motors[0] == 1 && v.motors[1] == 32) starts.push_back(v.frame);
    if (v.motors[0] == 0 && v.motors[1] == 0) stops.push_back(v.frame);
  }
  ASSERT_EQ(starts.size(), 2u);
  // The first vibration stops five frames after it started, before the second.
  ASSERT_GE(stops.size(), 1u);
  EXPECT_EQ(stops[0], starts[0] + 5);
  EXPECT_GT(starts[1], stops[0]);
}

TEST_F(ButtonSequenceTest, AWrongPressStartsOverWithoutCountingAsTheFirst) {
  // Mode 3 is Left, Right, Left, Right, ...: a Left where Right is due resets to 0, and
  // that Left does not begin the sequence again.
  Type({{kPadLeft, kPadRight, kPadLeft, kPadLeft}});
  EXPECT_EQ(Progress(3), 0);
  SetUp();
  std::vector<uint16_t> sevenThenWrong(kTyped[0].begin(), kTyped[0].begin() + 7);
  sevenThenWrong.push_back(kPadL1);
  Type({sevenThenWrong, {kPadRight}});
  EXPECT_EQ(Active(0), 0);
  EXPECT_EQ(Progress(0), 1);  // the right first button starts anew
}

TEST_F(ButtonSequenceTest, SequencesBeginningAlikeAllAdvance) {
  Type({{kPadDown}});
  for (int n = 0; n < kButtonSequenceCount; ++n)
    EXPECT_EQ(Progress(n), (n == 1 || n == 4 || n == 6) ? 1 : 0) << n;
  ButtonSequences_Reset();
  for (int n = 0; n < kButtonSequenceCount; ++n) EXPECT_EQ(Progress(n), 0) << n;
}

TEST_F(ButtonSequenceTest, HeldButtonsCountOnce) {
  Type({{kPadRight}}, 5);  // held five frames: one press
  EXPECT_EQ(Progress(0), 1);
  // The same new-press mask in consecutive steps is seen once (mode 0 begins Right, Right).
  PadRecord* pad = Pad::Record(0);
  pad->pressed = kPadRight;
  ButtonSequences_Step(0);
  EXPECT_EQ(Progress(0), 2);
  ButtonSequences_Step(0);
  EXPECT_EQ(Progress(0), 2);
  pad->pressed = 0;
  ButtonSequences_Step(0);
  EXPECT_EQ(ButtonSequences_LastMask, 0);
  pad->pressed = kPadDown;
  ButtonSequences_Step(0);
  EXPECT_EQ(Progress(0), 3);
}

TEST_F(ButtonSequenceTest, ShortSequencesAndSetMode) {
  static const uint16_t seq[8] = {kPadCross, kPadCircle, 0, 0, 0, 0, 0, 0};
  ButtonSequence s;
  s.Init(seq, 8, 0);
  PadRecord* pad = Pad::Record(5);
  int done = 0;
  for (int round = 0; round < 2; ++round) {
    pad->pressed = kPadCross;
    done += s.Step(5, 7);
    pad->pressed = kPadCircle;
    done += s.Step(5, 7);
    EXPECT_EQ(s.active, 1);  // mode 0 sets, never clears
  }
  EXPECT_EQ(done, 2);
  EXPECT_EQ(pad->vibrationPending, 1);
  EXPECT_EQ(pad->motors[0], 1);
  EXPECT_EQ(pad->motors[1], 32);
  EXPECT_EQ(pad->vibrationFrames, 5);
  // No new press changes nothing; an unknown controller reads as no press.
  pad->pressed = 0;
  EXPECT_EQ(s.Step(5, 7), 0);
  EXPECT_EQ(s.Step(-1, 7), 0);
  EXPECT_EQ(s.Step(8, 7), 0);
}

}  // namespace
