// Test support for the console device: a fresh host (video memory in a folder of the
// test's own, clock, interrupts, DMA, graphics processor), the engine set up with the
// console device, the game's mode and options, and a watchdog that turns a hang into a
// failure.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/clock.h"
#include "platform/gpu/dma.h"
#include "platform/gpu/gs.h"
#include "platform/interrupts.h"
#include "platform/vram.h"
#include "vevuz/driver/kv2/kv2alloc.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/src/rwcore.h"

namespace kv2test {

constexpr unsigned kWatchdogSeconds = 30;

inline void Watchdog(int) {
  static const char message[] = "watchdog: the test hung\n";
  ssize_t ignored = ::write(2, message, sizeof message - 1);
  (void)ignored;
  ::_exit(3);
}

inline void HostFresh(const std::string& dir) {
  ::signal(SIGALRM, Watchdog);
  ::alarm(kWatchdogSeconds);
  std::filesystem::remove_all(dir);
  ::setenv("KORVO_STATE", dir.c_str(), 1);
  ::unsetenv("KORVO_FRAMEDUMP");
  plat::VramRelease();
  plat::InterruptsReset();
  plat::ClockReset();
  plat::DmaReset();
  plat::GsReset();
}

inline void EngineDown() {
  if (RwEngineStateGet() == RwEngineStateRunning) RwEngineHalt();
  if (RwEngineDeviceOpenCountGet() != 0) RwEngineDeviceClose();
  if (RwEngineStateGet() != RwEngineStateNone) RwEngineTeardown();
}

// The blocks of an allocator's ring, counted round from its start.
inline int32_t RingBlocks(const Kv2CircularAllocator* a) {
  int32_t n = 0;
  const Kv2AllocBlock* b = a->ringStart;
  do {
    ++n;
    b = b->next;
  } while (b != a->ringStart);
  return n;
}

// The engine with the console device, opened; Start() selects a mode and runs.
class Device : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = "/tmp/korvo_kv2_" + std::to_string(::getpid());
    HostFresh(dir_);
    RwEngineDeviceSourceSet(nullptr);
    ASSERT_TRUE(RwEngineSetup(nullptr, 0, 2048));
    uint8_t params[16] = {};
    ASSERT_TRUE(RwEngineDeviceOpen(params));
  }
  // The game's choices: 32-bit depth, DMA memory 614400 / 1 / 1, queue limit 2.
  bool Start(int32_t mode = 82, bool depth32 = true) {
    RwKv2DepthBufferBitsSet(depth32 ? 1 : 0);
    RwKv2DmaMemorySet(614400, 1, 1);
    RwKv2FrameQueueLimitSet(2);
    return RwEngineModeSelect(mode) && RwEngineRun();
  }
  void TearDown() override {
    EngineDown();
    RwKv2FrameQueueLimitSet(3);
    plat::VramRelease();
    std::filesystem::remove_all(dir_);
    ::alarm(0);
  }
  std::string dir_;
};

}  // namespace kv2test
