#include "core/pad.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/pad.h"
#include "platform/text_notes.h"
#include "tools/shared_test_disc.h"

namespace {

class PadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(Pad::Record(0), 0, sizeof(PadRecord) * Pad::kCount);
    plat::PadHostReset();
  }
  void Start(const char* script) {
    plat::PadHostLoadScript(script, "test");
    ASSERT_EQ(Pad::OpenAll(), 1);
  }
  // Polls until frame `last` (inclusive) has been polled.
  void RunTo(int last) {
    while (plat::PadHostFrame() < last) Pad::PollAll();
  }
  PadRecord& R(int i) { return *Pad::Record(i); }
  // The script of an analog pad in port 0 whose sticks stand at these positions.
  static std::string SticksScript(int rx, int ry, int lx, int ly) {
    char script[160];
    std::snprintf(script, sizeof script, "0 plug 0 analog\n0 sticks 0 %d %d %d %d\n", rx, ry, lx, ly);
    return script;
  }
};

// ---- the connection state machine ----

TEST_F(PadTest, ConnectStatesFollowTheControllerKind) {
  struct Case {
    const char* script;
    std::vector<int> states;  // connect state after frames 0, 1, 2, ...
    int kind;                 // kind once ready
  } cases[] = {
      // Digital only: no other modes, so straight to ready.
      {"0 plug 0 digital", {40, 99, 99}, kPadKindDigital},
      // Analog: switched to analog mode, detected again, motors aligned, no pressure.
      {"0 plug 0 analog", {40, 42, 0, 70, 71, 72, 99, 99}, kPadKindAnalog},
      // Pressure: as analog, then pressure mode.
      {"0 plug 0 pressure", {40, 42, 0, 70, 71, 72, 74, 75, 99, 99}, kPadKindPressure},
      // A failed analog request is asked again.
      {"0 plug 0 pressure\n1 fail 0", {40, 42, 41, 42, 0, 70, 71, 72, 74, 75, 99, 99}, kPadKindPressure},
      // A failed alignment is sent again.
      {"0 plug 0 analog\n4 fail 0", {40, 42, 0, 70, 71, 70, 71, 72, 99, 99}, kPadKindAnalog},
      // A failed pressure request goes back to 73.
      {"0 plug 0 pressure\n6 fail 0", {40, 42, 0, 70, 71, 72, 74, 73, 74, 75, 99, 99}, kPadKindPressure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    SetUp();
    Start(c.script);
    for (size_t f = 0; f < c.states.size(); ++f) {
      Pad::PollAll();
      EXPECT_EQ(R(0).connectState, c.states[f]) << "frame " << f;
      bool last = f + 1 == c.states.size();
      EXPECT_EQ(R(0).read, last ? 1 : 0) << "frame " << f;
      EXPECT_EQ(R(0).event, last ? -2 : 0) << "frame " << f;
    }
    EXPECT_EQ(R(0).kind, c.kind);
    EXPECT_EQ(R(0).lastKind, c.kind);
    EXPECT_EQ(R(0).port, 0);
    EXPECT_EQ(R(0).slot, 0);
    Pad::PollAll();
    EXPECT_EQ(R(0).event, 0);
  }
}

TEST_F(PadTest, NoScriptMeansNoController) {
  ASSERT_EQ(Pad::OpenAll(), 1);
  RunTo(5);
  for (int i = 0; i < Pad::kCount; ++i) {
    EXPECT_EQ(R(i).read, 0);
    EXPECT_EQ(R(i).connectState, 0);
    EXPECT_EQ(R(i).event, 0);
  }
  EXPECT_EQ(Pad::FindPressed(0xFFFF), -1);
}

TEST_F(PadTest, UnpluggedMidGameIsLostThenFoundAgain) {
  Start(
      "0 plug 0 digital\n"
      "0 buttons 0 cross\n"
      "10 unplug 0\n"
      "20 plug 0 digital\n");
  RunTo(9);
  ASSERT_EQ(R(0).read, 1);
  Pad::PollAll();  // frame 10: gone
  EXPECT_EQ(R(0).read, 0);
  EXPECT_EQ(R(0).event, -1);
  EXPECT_EQ(R(0).kind, 0);
  EXPECT_EQ(R(0).connectState, 0);
  EXPECT_EQ(Pad::FindPressed(kPadCross), -1);
  Pad::PollAll();  // frame 11: still gone, no new event
  EXPECT_EQ(R(0).event, 0);
  RunTo(20);  // plugged again: detected (40), then ready (99) and read in frame 22
  EXPECT_EQ(R(0).connectState, 40);
  Pad::PollAll();
  EXPECT_EQ(R(0).event, 0);
  Pad::PollAll();
  EXPECT_EQ(R(0).read, 1);
  EXPECT_EQ(R(0).event, -2);
}

// A controller counts as plugged in from the first frame it is in its port, through the
// frames in which it is set up and before its first record is read (an analog pad's set-up
// starts over once in between), and no longer from the frame it is pulled out.
TEST_F(PadTest, PluggedFromItsFirstFrameWhileItIsSetUp) {
  for (const char* kind : {"digital", "analog", "pressure"}) {
    SCOPED_TRACE(kind);
    SetUp();
    Start((std::string("0 plug 0 ") + kind + "\n20 unplug 0\n").c_str());
    int firstRead = -1;
    for (int f = 0; f < 20; ++f) {
      Pad::PollAll();
      EXPECT_EQ(Pad::PluggedBool(0), 1) << "frame " << f;
      if (firstRead < 0 && Pad::ConnectedBool(0)) firstRead = f;
    }
    EXPECT_GT(firstRead, 0) << "read only after it was set up";
    Pad::PollAll();  // frame 20: pulled out
    EXPECT_EQ(Pad::PluggedBool(0), 0);
    EXPECT_EQ(Pad::ConnectedBool(0), 0);
  }
  SetUp();
  ASSERT_EQ(Pad::OpenAll(), 1);
  RunTo(3);
  for (int i = -1; i <= Pad::kCount; ++i) EXPECT_EQ(Pad::PluggedBool(i), 0) << "pad " << i << " with no script";
}

TEST_F(PadTest, AnalogSwitchRestartsDetection) {
  Start(
      "0 plug 0 analog\n"
      "20 analog 0 off\n");
  RunTo(19);
  ASSERT_EQ(R(0).kind, kPadKindAnalog);
  Pad::PollAll();  // frame 20: a digital read while analog was known
  EXPECT_EQ(R(0).kind, kPadKindDigital);
  EXPECT_EQ(R(0).connectState, 0);
  Pad::PollAll();  // detection runs again and is not read meanwhile
  EXPECT_EQ(R(0).connectState, 40);
  EXPECT_EQ(R(0).event, -1);
  RunTo(30);  // the program locks the pad into analog mode again
  EXPECT_EQ(R(0).connectState, 99);
  EXPECT_EQ(R(0).kind, kPadKindAnalog);
}

TEST_F(PadTest, PollingOrderFollowsMultitaps) {
  struct Case {
    const char* taps;
    int recordOfPort1;  // record of port 1 slot 0
    int polled;         // records polled
  } cases[] = {
      {"", 1, 2},
      {"0 tap 0 on\n", 4, 5},
      {"0 tap 1 on\n", 1, 5},
      {"0 tap 0 on\n0 tap 1 on\n", 4, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taps);
    SetUp();
    std::string script = std::string(c.taps) + "0 plug 4 digital\n0 plug 1 digital\n";
    Start(script.c_str());
    RunTo(2);
    EXPECT_EQ(R(c.recordOfPort1).port, 1);
    EXPECT_EQ(R(c.recordOfPort1).slot, 0);
    EXPECT_EQ(R(c.recordOfPort1).read, 1);
    for (int i = 0; i < Pad::kCount; ++i) EXPECT_EQ(R(i).port >= 0, i < c.polled) << "record " << i;
    // Port 0 slot 1 is read only through a multitap.
    bool tap0 = std::strstr(c.taps, "tap 0") != nullptr;
    EXPECT_EQ(R(1).port == 0 && R(1).slot == 1 && R(1).read == 1, tap0);
    // The memory-card sides (multitap ports 2 and 3) see the same taps once opened.
    const bool tap1 = std::strstr(c.taps, "tap 1") != nullptr;
    EXPECT_FALSE(plat::PadTapConnected(2));
    EXPECT_TRUE(plat::PadTapOpen(2));
    EXPECT_TRUE(plat::PadTapOpen(3));
    EXPECT_FALSE(plat::PadTapOpen(4));
    EXPECT_EQ(plat::PadTapConnected(2), tap0);
    EXPECT_EQ(plat::PadTapConnected(3), tap1);
    plat::PadTapClose(2);
    EXPECT_FALSE(plat::PadTapConnected(2));
    EXPECT_EQ(plat::PadTapConnected(0), tap0) << "the controller side stays open";
  }
}

// ---- buttons ----

TEST_F(PadTest, HeldPressedReleasedAndHistory) {
  Start(
      "0 plug 0 digital\n"
      "2 buttons 0 cross\n"
      "3 buttons 0 cross l1\n"
      "5 buttons 0 l1\n"
      "6 buttons 0 none\n");
  struct Frame {
    int frame;
    uint16_t held, pressed, released;
  } frames[] = {
      {2, kPadCross, kPadCross, 0},
      {3, kPadCross | kPadL1, kPadL1, 0},
      {4, kPadCross | kPadL1, 0, 0},
      {5, kPadL1, 0, kPadCross},
      {6, 0, 0, kPadL1},
  };
  RunTo(1);
  for (const Frame& f : frames) {
    Pad::PollAll();
    SCOPED_TRACE(f.frame);
    EXPECT_EQ(R(0).buttons, f.held);
    EXPECT_EQ(R(0).pressed, f.pressed);
    EXPECT_EQ(R(0).released, f.released);
    EXPECT_EQ(R(0).history[R(0).historyIndex], f.held);
  }
  // The ring of the last frames, newest first: none, l1, l1+cross, l1+cross, cross.
  const PadRecord& r = R(0);
  const uint16_t newestFirst[] = {0, kPadL1, kPadCross | kPadL1, kPadCross | kPadL1, kPadCross, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(r.history[(r.historyIndex - i + 16) % 16], newestFirst[i]) << i;
}

TEST_F(PadTest, ButtonHeldForCountsBackAtMostFifteenFrames) {
  Start(
      "0 plug 0 digital\n"
      "2 buttons 0 cross\n"
      "4 buttons 0 l1\n"
      "5 buttons 0 cross l1\n");
  RunTo(19);  // cross held in frames 5..19, the last 15; frame 4 had only l1
  struct Case {
    int frames;
    uint16_t mask;
    uint16_t want;
  } cases[] = {
      {1, kPadCross, kPadCross},
      {15, kPadCross, kPadCross},
      {20, kPadCross, kPadCross},                  // looks at 15 entries, not back to frame 4
      {16, kPadCross | kPadL1, kPadCross | kPadL1},  // any of the mask counts
      {3, kPadTriangle, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Pad::ButtonHeldFor(&R(0), c.mask, c.frames), c.want) << c.frames;
  Pad::PollAll();  // frame 20: now the window holds frames 6..20, all with l1
  EXPECT_EQ(Pad::ButtonHeldFor(&R(0), kPadL1, 15), kPadL1);
  R(0).history[(R(0).historyIndex - 14 + 16) % 16] = 0;  // the oldest entry looked at
  EXPECT_EQ(Pad::ButtonHeldFor(&R(0), kPadL1, 15), 0);
  EXPECT_EQ(Pad::ButtonHeldFor(&R(0), kPadL1, 14), kPadL1);
}

TEST_F(PadTest, FindPressedGivesTheFirstReadRecord) {
  Start(
      "0 tap 0 on\n"
      "0 plug 0 digital\n"
      "0 plug 2 digital\n"
      "0 plug 3 digital\n"
      "5 buttons 2 start\n"
      "5 buttons 3 start cross\n"
      "6 buttons 0 cross\n");
  RunTo(5);
  EXPECT_EQ(Pad::FindPressed(kPadStart), 2);
  EXPECT_EQ(Pad::FindPressed(kPadCross | kPadTriangle), 3);
  EXPECT_EQ(Pad::FindPressed(kPadSquare), -1);
  Pad::PollAll();
  EXPECT_EQ(Pad::FindPressed(kPadCross), 0);
  EXPECT_EQ(Pad::FindPressed(kPadStart), -1);  // held, not newly pressed
}

TEST_F(PadTest, AutoRepeatReportsPressAndThenEveryIntervalPlusOne) {
  Start(
      "0 plug 0 digital\n"
      "10 buttons 0 cross\n"
      "40 buttons 0 cross square\n"
      "50 buttons 0 none\n"
      "52 buttons 0 cross\n");
  RunTo(2);
  Pad::RepeatSet(&R(0), 10, 3, kPadCross);
  std::vector<int> crossPressed, squarePressed;
  for (int f = 3; f <= 60; ++f) {
    Pad::PollAll();
    if (R(0).pressed & kPadCross) crossPressed.push_back(f);
    if (R(0).pressed & kPadSquare) squarePressed.push_back(f);
  }
  // Press at 10, then from 10 + 13 every 4 frames; after a release the delay starts over.
  EXPECT_EQ(crossPressed, (std::vector<int>{10, 23, 27, 31, 35, 39, 43, 47, 52}));
  // A button outside the repeat mask is reported as pressed normally.
  EXPECT_EQ(squarePressed, (std::vector<int>{40}));

  Pad::RepeatClear(&R(0));
  EXPECT_EQ(R(0).repeatDelay, 0);
  RunTo(70);
  EXPECT_EQ(R(0).pressed, 0);
}

TEST_F(PadTest, RepeatSetAllAndClearAllCoverEveryRecord) {
  Pad::RepeatSetAll(10, 3, kPadUp);
  for (int i = 0; i < Pad::kCount; ++i) {
    EXPECT_EQ(R(i).repeatDelay, 10);
    EXPECT_EQ(R(i).repeatInterval, 3);
    EXPECT_EQ(R(i).repeatMask, kPadUp);
  }
  Pad::RepeatClearAll();
  for (int i = 0; i < Pad::kCount; ++i) EXPECT_EQ(R(i).repeatDelay | R(i).repeatMask, 0);
}

// ---- sticks and pressure ----

TEST_F(PadTest, StickShapingAndDeadZones) {
  struct Case {
    int rx, ry, lx, ly;
    float rightX, rightY, leftX, leftY;
  } cases[] = {
      {128, 128, 128, 128, 0, 0, 0, 0},
      {127, 127, 127, 127, 0, 0, 0, 0},
      {141, 128, 128, 128, 0.011963f, 0, 0, 0},  // (142 - 128) / 128 squared: above 0.01
      {139, 128, 128, 128, 0, 0, 0, 0},          // 0.094 squared is below 0.01
      {128, 128, 147, 128, 0, 0, 0.0244141f, 0},  // left: 0.156 squared above 0.02
      {128, 128, 145, 128, 0, 0, 0, 0},          // left: 0.14 squared below 0.02
      {255, 0, 0, 255, 1, 1, -1, -1},            // y is down on the pad, up in the record
  };
  for (const Case& c : cases) {
    SetUp();
    const std::string script = SticksScript(c.rx, c.ry, c.lx, c.ly);
    SCOPED_TRACE(script);
    Start(script.c_str());
    RunTo(7);
    ASSERT_EQ(R(0).kind, kPadKindAnalog);
    EXPECT_EQ(R(0).rightStickX, c.rx);
    EXPECT_EQ(R(0).leftStickY, c.ly);
    EXPECT_NEAR(R(0).rightX, c.rightX, 1e-5);
    EXPECT_NEAR(R(0).rightY, c.rightY, 1e-5);
    EXPECT_NEAR(R(0).leftX, c.leftX, 1e-5);
    EXPECT_NEAR(R(0).leftY, c.leftY, 1e-5);
    EXPECT_NEAR(R(0).rightAngle, std::atan2(c.rightX, c.rightY), 1e-5);
    EXPECT_NEAR(R(0).leftMagnitude, std::fmin(1.0f, std::hypot(c.leftX, c.leftY)), 1e-5);
  }
}

TEST_F(PadTest, SticksAsButtons) {
  struct Case {
    int rx, ry, lx, ly;
    int leftOn, rightOn;
    uint16_t buttons;
  } cases[] = {
      {128, 128, 29, 128, 1, 1, kPadLeft},
      {128, 128, 30, 128, 1, 1, 0},
      {128, 128, 226, 29, 1, 1, kPadRight | kPadUp},
      {128, 128, 128, 226, 1, 1, kPadDown},
      {128, 128, 128, 225, 1, 1, 0},
      {29, 226, 128, 128, 1, 1, kPadLeft | kPadDown},      // the right stick when the left adds none
      {29, 226, 0, 128, 1, 1, kPadLeft},                   // the left stick wins
      {29, 128, 0, 128, 0, 1, kPadLeft},                   // left switched off: the right stick
      {226, 128, 0, 128, 0, 0, 0},                         // both off
  };
  for (const Case& c : cases) {
    SetUp();
    const std::string script = SticksScript(c.rx, c.ry, c.lx, c.ly);
    SCOPED_TRACE(script);
    Start(script.c_str());
    RunTo(5);
    R(0).leftStickAsButtons = c.leftOn;
    R(0).rightStickAsButtons = c.rightOn;
    RunTo(7);
    EXPECT_EQ(R(0).buttons, c.buttons);
  }
}

TEST_F(PadTest, DigitalStickEasesInAndOut) {
  Start(
      "0 plug 0 digital\n"
      "5 buttons 0 right\n"
      "9 buttons 0 none\n"
      "13 buttons 0 up\n");
  RunTo(4);
  const float kHalfPi = 1.5707964f;
  struct Frame {
    float magnitude, angle;
  } frames[] = {
      {0.25f, kHalfPi}, {0.5f, kHalfPi}, {0.75f, kHalfPi}, {1.0f, kHalfPi},  // 5..8 held right
      {0.75f, kHalfPi}, {0.5f, kHalfPi}, {0.25f, kHalfPi}, {0.0f, 0.0f},     // 9..12 released
      {0.25f, 0.0f},                                                         // 13 up
  };
  for (const Frame& f : frames) {
    Pad::PollAll();
    SCOPED_TRACE(plat::PadHostFrame());
    EXPECT_FLOAT_EQ(R(0).rightMagnitude, f.magnitude);
    EXPECT_NEAR(R(0).rightAngle, f.angle, 1e-6);
    EXPECT_EQ(R(0).leftMagnitude, R(0).rightMagnitude);
    EXPECT_EQ(R(0).leftAngle, R(0).rightAngle);
  }
  EXPECT_EQ(R(0).rightStickY, 0);
  EXPECT_EQ(R(0).leftStickX, 128);
  EXPECT_FLOAT_EQ(R(0).rightY, 1.0f);
}

TEST_F(PadTest, PressureFromThePadOrFromHeldButtons) {
  Start(
      "0 plug 0 pressure\n"
      "0 plug 4 analog\n"
      "0 pressure 0 cross 100\n"
      "12 buttons 0 cross r2\n"
      "12 buttons 4 cross r2\n");
  RunTo(12);
  ASSERT_EQ(R(0).kind, kPadKindPressure);
  ASSERT_EQ(R(1).kind, kPadKindAnalog);
  const int kCrossIndex = 6, kR2Index = 11, kUpIndex = 2;
  EXPECT_EQ(R(0).pressure[kCrossIndex], 100);
  EXPECT_EQ(R(0).pressure[kR2Index], 255);
  EXPECT_EQ(R(0).pressure[kUpIndex], 0);
  EXPECT_EQ(R(1).pressure[kCrossIndex], 255);  // no pressure sensing: full or nothing
  EXPECT_EQ(R(1).pressure[kR2Index], 255);
  EXPECT_EQ(R(1).pressure[kUpIndex], 0);
}

// ---- vibration ----

TEST_F(PadTest, VibrationReachesThePadAndStopsAfterItsFrames) {
  Start("0 plug 0 analog\n");
  RunTo(7);
  ASSERT_EQ(R(0).connectState, 99);
  Pad::Vibrate(0, 1, 32, 5);
  EXPECT_EQ(R(0).vibrationPending, 1);
  RunTo(8);
  const auto& log = plat::PadHostVibrations();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].accepted);
  EXPECT_EQ(log[0].frame, 8);
  EXPECT_EQ(log[0].motors[0], 1);
  EXPECT_EQ(log[0].motors[1], 32);
  EXPECT_EQ(R(0).vibrationPending, 0);
  RunTo(12);  // five reads (8..12): the last one stops the motors
  EXPECT_EQ(R(0).vibrationFrames, 0);
  EXPECT_EQ(R(0).vibrationPending, 1);
  RunTo(13);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].frame, 13);
  EXPECT_EQ(log[1].motors[0], 0);
  EXPECT_EQ(log[1].motors[1], 0);
}

TEST_F(PadTest, VibrateIgnoresIndexesOutsideTheRecords) {
  Start("0 plug 0 analog\n");
  RunTo(7);
  for (int index : {-1, -8, 8, 100}) Pad::Vibrate(index, 1, 32, 5);
  for (int i = 0; i < Pad::kCount; ++i) EXPECT_EQ(R(i).vibrationPending, 0) << i;
  RunTo(10);
  EXPECT_TRUE(plat::PadHostVibrations().empty());
}

TEST_F(PadTest, DigitalPadKeepsItsVibrationPending) {
  Start("0 plug 0 digital\n");
  RunTo(2);
  EXPECT_EQ(Pad::VibrationSet(&R(0), 1, 200, 0), 1);
  RunTo(5);
  EXPECT_TRUE(plat::PadHostVibrations().empty());
  EXPECT_EQ(R(0).vibrationPending, 1);
}

// ---- pause ----

TEST_F(PadTest, SaveAndClearHidesThePadsUntilRestored) {
  Start(
      "0 plug 0 digital\n"
      "3 buttons 0 cross\n");
  RunTo(3);
  PadRecord before = R(0);
  Pad::SaveAndClearAll();
  for (int i = 0; i < Pad::kCount; ++i) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&R(i));
    for (size_t b = 0; b < sizeof(PadRecord); ++b) ASSERT_EQ(bytes[b], 0) << "record " << i;
  }
  EXPECT_EQ(Pad::FindPressed(kPadCross), -1);
  Pad::RestoreAll();
  EXPECT_EQ(std::memcmp(&R(0), &before, sizeof before), 0);
  EXPECT_EQ(Pad::FindPressed(kPadCross), 0);
}

TEST_F(PadTest, ResetPreparesARecord) {
  PadRecord& r = R(3);
  r.read = r.event = r.kind = r.lastKind = r.connectState = r.vibrationPending = 7;
  r.readBuffer[0] = r.readBuffer[1] = 9;
  r.port = r.slot = 1;
  r.leftStickAsButtons = r.rightStickAsButtons = 0;
  Pad::Reset(&r);
  EXPECT_EQ(r.read | r.event | r.kind | r.lastKind | r.connectState | r.vibrationPending, 0);
  EXPECT_EQ(r.readBuffer[0] | r.readBuffer[1], 0);
  EXPECT_EQ(r.port, -1);
  EXPECT_EQ(r.slot, -1);
  EXPECT_EQ(r.leftStickAsButtons, 1);
  EXPECT_EQ(r.rightStickAsButtons, 1);
}

// ---- the script ----

TEST_F(PadTest, ScriptFileFromTheSetting) {
  std::string path = ::testing::TempDir() + "pads_script.txt";
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("# a comment\n\n1 plug 0 digital   # trailing comment\n3 buttons 0 0x0840\n", f);
  std::fclose(f);
  setenv("KORVO_PADS", path.c_str(), 1);
  ASSERT_EQ(Pad::OpenAll(), 1);
  unsetenv("KORVO_PADS");
  RunTo(3);
  EXPECT_EQ(R(0).read, 1);
  EXPECT_EQ(R(0).buttons, kPadStart | kPadCross);
}

TEST(PadScriptDeathTest, BadScriptsStopWithTheLine) {
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"0 plug 0 digital\n0 jump 0\n", "pad script s line 2: unknown command \"jump\""},
      {"0 plug 8 digital\n", "pad script s line 1: bad pad \"8\""},
      {"0 plug 0 keyboard\n", "unknown controller \"keyboard\""},
      {"x plug 0 digital\n", "bad frame \"x\""},
      {"0 buttons 0 cross jump\n", "unknown button \"jump\""},
      {"0 sticks 0 1 2 3 256\n", "bad stick byte \"256\""},
      {"0 sticks 0 1 2 3\n", "wrong number of values for \"sticks\""},
      {"0 tap 2 on\n", "bad port \"2\""},
      {"0 analog 0 maybe\n", "expected on or off"},
      {"0 stop extra\n", "pad script s line 1: expected FRAME stop, not \"extra\" after it"},
      {"0 card 0-0 in free -5\n", "pad script s line 1: bad free space \"-5\""},
      {"0 card 0-0 in free\n", "free needs the card's free kilobytes"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(plat::PadHostLoadScript(c.script, "s"), ::testing::ExitedWithCode(1), c.message) << c.script;
    // The check names the same line and fault without stopping anything.
    std::string error;
    EXPECT_FALSE(plat::PadHostCheckScript(c.script, &error)) << c.script;
    EXPECT_NE(("pad script s " + error).find(c.message), std::string::npos) << error;
  }
  std::string error;
  EXPECT_TRUE(plat::PadHostCheckScript("# a comment\n\n0 tap 1 on\n5 plug 5 pressure\n6 pressure 5 cross 9\n", &error))
      << error;
}

// A file far bigger than any pad script is refused by its name before it is read.
TEST(PadScriptDeathTest, AScriptOverASaneSizeIsRefusedByName) {
  const std::string path = ::testing::TempDir() + "huge.pads";
  {
    std::ofstream f(path, std::ios::binary);
    const std::string line = "0 buttons 0 none\n";
    for (size_t n = 0; n < (5u << 20); n += line.size()) f << line;
  }
  plat::PadHostReset();
  setenv("KORVO_PADS", path.c_str(), 1);
  EXPECT_EXIT(Pad::OpenAll(), ::testing::ExitedWithCode(1),
              "pad script " + path + ": [0-9]+ bytes, more than a pad script may hold");
  unsetenv("KORVO_PADS");
  std::remove(path.c_str());
}

// Bytes that do not print are shown as escapes, so a byte-order mark or a binary file is
// seen in the message for what it is.
TEST(PadScript, MessagesShowBytesThatDoNotPrintAsEscapes) {
  struct Case {
    std::string script;
    const char* said;
  } cases[] = {
      {"\xEF\xBB\xBF" "0 plug 0 digital\n", "line 1: bad frame \"\\xef\\xbb\\xbf0\""},
      {std::string("\x7F" "ELF\x02\x01 \x01\x00 x\n", 11), "line 1: bad frame \"\\x7fELF\\x02\\x01\""},
      {"0 buttons 0 cro\\ss\n", "line 1: unknown button \"cro\\x5css\""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(plat::PadHostCheckScript(c.script, &error)) << c.script;
    EXPECT_EQ(error.find(c.said), 0u) << error;
  }
}

// A script's numbers read as a person writes them: decimal, leading zeros and all; a button
// mask is hexadecimal. Any other form of a number, and a NUL byte anywhere, refuses its line
// rather than read as something else (an octal frame, the text before the NUL).
TEST(PadScript, NumbersAreDecimalAndOtherFormsAreRefusedByLine) {
  struct Case {
    std::string script;
    const char* said;  // nullptr: taken
  } cases[] = {
      {"0300 stop\n", nullptr},
      {"09 plug 07 digital\n", nullptr},
      {"0 buttons 0 0x0840 cross\n0 buttons 0 0xffff\n", nullptr},
      {"0 card 0-0 in free 0468\n", nullptr},
      {"0x20 stop\n", "line 1: bad frame \"0x20\" (decimal digits)"},
      {"0 plug 0 digital\n+3 buttons 0 cross\n", "line 2: bad frame \"+3\""},
      {"-0 stop\n", "line 1: bad frame \"-0\""},
      {"4294967296 stop\n", "line 1: bad frame \"4294967296\""},
      {"99999999999999999999999 stop\n", "line 1: bad frame \"99999999999999999999999\""},
      {"0 plug 010 digital\n", "line 1: bad pad \"010\""},
      {"0 sticks 0 0x10 128 128 128\n", "line 1: bad stick byte \"0x10\""},
      {"0 buttons 0 64\n", "line 1: unknown button \"64\" (a name, or a mask such as 0x0040)"},
      {"0 buttons 0 0x10000\n", "line 1: unknown button \"0x10000\""},
      {"0 buttons 0 0X40\n", "line 1: unknown button \"0X40\""},
      {"run 0x2\n", "line 1: expected run N"},
      {"0 card 0-0 in free 1e3\n", "line 1: bad free space \"1e3\""},
      {std::string("0 plug 0 digital\n30\0 stop\n", 26), "line 2: bad frame \"30\\x00\""},
      {std::string("0 plug 0 digital\n0 await POST\0 GAME\n", 36), "line 2: a NUL byte at column 13 (a pad script is text)"},
      {std::string("0 stop # done\0\n", 15), "line 1: a NUL byte at column 14"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(plat::PadHostCheckScript(c.script, &error), c.said == nullptr) << c.script << ": " << error;
    if (c.said) {
      EXPECT_EQ(error.find(c.said), 0u) << error;
    }
  }
}

// "0300 stop" is frame 300, not octal 192: the front end started cold plays to frame 300
// and ends there, cleanly.
TEST(PadScriptRun, ALeadingZeroFrameStopsTheProgramAtItsDecimalFrame) {
  std::string error;
  const std::string disc = testdisc::Shared(std::filesystem::path(KORVO_BUILD_DIR) / "bin", "sample", &error);
  ASSERT_FALSE(disc.empty()) << error;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("pad_script_run_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "state");
  std::ofstream(dir / "pads.txt") << "0 plug 0 digital\n0300 stop\n";
  int status = -1;
  const std::string out = testdisc::Shell("cd '" + std::string(KORVO_BUILD_DIR) + "/bin' && KORVO_DISC='" + disc +
                                              "' KORVO_STATE='" + (dir / "state").string() +
                                              "' KORVO_SEED=0 KORVO_REALTIME=0 KORVO_PADS='" +
                                              (dir / "pads.txt").string() + "' ./KZQP_431 2>&1",
                                          &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("Pad script: stop at frame 300\n"), std::string::npos) << out;
  std::filesystem::remove_all(dir);
}

// Lines written after a later frame's are taken in frame order (a script may write one pad's
// or one kind's presses after another's), and the run says so once, naming the first; an
// "await" or "run" line starts its own count, and an "answer" holds whenever it comes.
TEST_F(PadTest, LinesAfterALaterFrameAreTakenInOrderAndSaidOnce) {
  unsetenv("KORVO_RUN");
  struct Case {
    const char* script;
    const char* said;  // nullptr: nothing said
  } cases[] = {
      {"0 plug 0 digital\n9 buttons 0 cross\n5 buttons 0 triangle\n7 buttons 0 none\n",
       "Pad script: 2 lines come after a later frame's, taken in frame order (the first: line 3's frame 5 after line 2's 9)\n"},
      {"0 plug 0 digital\n9 buttons 0 cross\n0 await PAGE\n5 buttons 0 none\nrun 1\n3 buttons 0 square\n"
       "0 answer 0 cross OK\n",
       nullptr},
  };
  for (const Case& c : cases) {
    SetUp();
    testing::internal::CaptureStdout();
    Start(c.script);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, c.said ? c.said : "") << c.script;
  }
  // The first script as it plays: triangle at 5, released at 7, cross from 9.
  SetUp();
  testing::internal::CaptureStdout();
  Start(cases[0].script);
  testing::internal::GetCapturedStdout();
  std::vector<uint16_t> held;
  for (int frame = 0; frame <= 9; ++frame) {
    Pad::PollAll();
    held.push_back(R(0).buttons);
  }
  EXPECT_EQ(held[4], 0);
  EXPECT_EQ(held[5], kPadTriangle);
  EXPECT_EQ(held[7], 0);
  EXPECT_EQ(held[9], kPadCross);
}

// A script's "run N" sections hold only in that run of a chain of programs; the lines
// before the first section hold in every run.
TEST_F(PadTest, RunSectionsHoldOnlyInTheirRun) {
  const char* script =
      "0 plug 0 digital\n"
      "run 1\n"
      "2 buttons 0 cross\n"
      "run 2\n"
      "2 buttons 0 triangle\n";
  struct Case {
    const char* run;
    uint16_t held;
  } cases[] = {{nullptr, kPadCross}, {"1", kPadCross}, {"2", kPadTriangle}, {"3", 0}};
  for (const Case& c : cases) {
    SetUp();
    if (c.run) setenv("KORVO_RUN", c.run, 1);
    else unsetenv("KORVO_RUN");
    Start(script);
    RunTo(4);
    EXPECT_EQ(R(0).buttons, c.held) << (c.run ? c.run : "unset");
  }
  unsetenv("KORVO_RUN");
  std::string error;
  EXPECT_FALSE(plat::PadHostCheckScript("run 0\n", &error));
  EXPECT_NE(error.find("line 1: expected run N"), std::string::npos) << error;
  EXPECT_TRUE(plat::PadHostCheckScript("run 2\n0 stop\n", &error)) << error;
}

// An "await" holds its lines back until a page's text is drawn, then times them from that
// frame: a text shown before the await's own frame starts nothing, a later await counts
// its frame from the stage before, and the numbers of a note (its box, colour, alpha) are
// not its text.
TEST_F(PadTest, AwaitTimesItsLinesFromThePageItWaitsFor) {
  unsetenv("KORVO_RUN");
  Start(
      "0 plug 0 digital\n"
      "3 buttons 0 cross\n"
      "4 buttons 0 none\n"
      "6 await POST GAME\n"
      "1 buttons 0 triangle\n"
      "2 buttons 0 none\n"
      "2 await Quit\n"
      "1 buttons 0 start\n"
      "0 await 200\n"
      "0 buttons 0 none\n");
  // The drawn text of each frame, published after the frame's poll as the overlay does.
  auto page = [](int frame) {
    std::string text = "PAUSE";
    if ((frame >= 2 && frame <= 3) || (frame >= 11 && frame <= 20)) text += " | POST GAME REPORT";
    if (frame >= 12) text += " | Quit";
    return text;
  };
  std::vector<uint16_t> held;
  for (int frame = 0; frame <= 24; ++frame) {
    Pad::PollAll();
    held.push_back(R(0).buttons);
    EXPECT_FALSE(plat::PadHostInputEnded()) << "frame " << frame << ": an await still to come is input to come";
    plat::TextNotesBegin();
    plat::TextNoteAdd("3 6 6 66 20 200 200 200 128 0 " + page(frame));
    plat::TextNotesEnd();
  }
  // POST GAME, drawn from frame 11, is seen at 12: triangle at 13, released at 14. Quit,
  // drawn from 12, is awaited 2 frames after 12: seen at 14, start at 15, and held for good.
  for (int frame = 0; frame <= 24; ++frame) {
    uint16_t want = 0;
    if (frame == 3) want = kPadCross;
    if (frame == 13) want = kPadTriangle;
    if (frame >= 15) want = kPadStart;
    EXPECT_EQ(held[frame], want) << "frame " << frame;
  }
  std::string error;
  EXPECT_FALSE(plat::PadHostCheckScript("0 await\n", &error));
  EXPECT_NE(error.find("line 1: expected FRAME await TEXT"), std::string::npos) << error;
  EXPECT_FALSE(plat::PadHostCheckScript("x await PAGE\n", &error));
  EXPECT_NE(error.find("line 1: bad frame"), std::string::npos) << error;
}

// An "answer" presses its button whenever its notice is drawn, whatever stage the script is
// in and however late the notice comes, and presses again only if the notice is still
// there a while later; before its own frame a notice is left alone.
TEST_F(PadTest, AnswerPressesForANoticeWheneverItComes) {
  unsetenv("KORVO_RUN");
  Start(
      "0 plug 0 digital\n"
      "5 answer 0 cross INJURY UPDATE\n"
      "0 await Playoff Length\n"
      "2 buttons 0 right\n"
      "3 buttons 0 none\n");
  auto page = [](int frame) {
    std::string text = "2003 SEASON SCHEDULE";
    if (frame <= 3 || (frame >= 10 && frame <= 11) || (frame >= 30 && frame <= 75)) text += " | INJURY UPDATE";
    if (frame >= 90) text += " | Playoff Length";
    return text;
  };
  std::vector<uint16_t> held;
  for (int frame = 0; frame <= 95; ++frame) {
    Pad::PollAll();
    held.push_back(R(0).buttons);
    plat::TextNotesBegin();
    plat::TextNoteAdd("3 6 6 66 20 200 200 200 128 0 " + page(frame));
    plat::TextNotesEnd();
  }
  // The notice drawn before frame 5 is not answered; drawn at 10, it is answered at 11 and
  // 12; drawn from 30 to 75, at 31 and again 40 frames later, at 71. The await goes on.
  for (int frame = 0; frame <= 95; ++frame) {
    uint16_t want = 0;
    if (frame == 11 || frame == 12 || frame == 31 || frame == 32 || frame == 71 || frame == 72) want = kPadCross;
    if (frame == 93) want = kPadRight;
    EXPECT_EQ(held[frame], want) << "frame " << frame;
  }
  std::string error;
  EXPECT_FALSE(plat::PadHostCheckScript("0 answer 0 cross\n", &error));
  EXPECT_NE(error.find("line 1: expected FRAME answer PAD BUTTON TEXT"), std::string::npos) << error;
  EXPECT_FALSE(plat::PadHostCheckScript("0 answer 0 crosss OK\n", &error));
  EXPECT_NE(error.find("line 1: unknown button \"crosss\""), std::string::npos) << error;
  EXPECT_FALSE(plat::PadHostCheckScript("0 answer 9 cross OK\n", &error));
  EXPECT_NE(error.find("line 1: bad pad \"9\""), std::string::npos) << error;
}

TEST(PadScriptDeathTest, StopEndsTheRunCleanlyAtItsFrame) {
  plat::PadHostReset();
  unsetenv("KORVO_RUN");
  plat::PadHostLoadScript("0 plug 0 digital\n3 stop\n", "s");
  ASSERT_EQ(Pad::OpenAll(), 1);
  EXPECT_EXIT(
      {
        for (int i = 0; i < 10; ++i) Pad::PollAll();
        std::exit(7);
      },
      ::testing::ExitedWithCode(0), "");
  // In another run the stop of run 1's section does not hold.
  plat::PadHostReset();
  setenv("KORVO_RUN", "2", 1);
  plat::PadHostLoadScript("run 1\n0 stop\n", "s");
  ASSERT_EQ(Pad::OpenAll(), 1);
  for (int i = 0; i < 5; ++i) Pad::PollAll();
  unsetenv("KORVO_RUN");
}

TEST(PadScriptDeathTest, MissingScriptFileStops) {
  plat::PadHostReset();
  setenv("KORVO_PADS", "/nonexistent/pads.txt", 1);
  EXPECT_EXIT(plat::PadInit(), ::testing::ExitedWithCode(1), "KORVO_PADS=/nonexistent/pads.txt: no such file");
  unsetenv("KORVO_PADS");
}

}  // namespace
