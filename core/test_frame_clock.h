// Test fixture: the host clock, the interrupt controller and timer 0 back at power-on, no
// blank handler and the frame count at 0, so that each test counts blanks and ticks from zero.
#pragma once
#include <gtest/gtest.h>

#include "core/system.h"
#include "platform/clock.h"
#include "platform/interrupts.h"
#include "platform/timer0.h"

namespace testclock {

class FrameClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ClockReset();
    plat::InterruptsReset();
    plat::Timer0Reset();
    System_RemoveVBlankHandler();
    // A wait for no blanks returns at once and zeroes the blanks an earlier test counted.
    System_WaitVBlank(0);
    System_SetFrameNumber(0);
  }
};

}  // namespace testclock
