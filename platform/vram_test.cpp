/*
 * Checks that video memory and sound memory outlast the process that wrote them, and that copies
 * leaving either one are refused. The fixture points KORVO_STATE at a folder named after the
 * process id and drops both mappings, so later accesses map files there. One test writes in a
 * forked child and reads back in the parent.
 */
#include "platform/vram.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/hand_over.h"
#include "platform/sound_memory.h"

namespace {

class StateMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = "/tmp/korvo_vram_" + std::to_string(::getpid());
    std::filesystem::remove_all(dir_);
    ::setenv("KORVO_STATE", dir_.c_str(), 1);
    // Must follow the setenv: a mapping kept from earlier would still belong to the previous
    // folder.
    plat::VramRelease();
    plat::SoundMemoryRelease();
  }
  void TearDown() override {
    plat::VramRelease();
    plat::SoundMemoryRelease();
    std::filesystem::remove_all(dir_);
  }
  std::string dir_;
};

TEST_F(StateMemory, WhatOneProgramHandsOverTheNextFinds) {
  const char text[] = "parked league block";
  // The size counts the terminating zero, so the text ends on the last byte of video memory.
  const uint32_t top = plat::kVramSize - sizeof text;
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Test failures recorded in the child never reach the parent, so the result travels as the
    // exit status.
    bool ok = plat::VramWrite(top, text, sizeof text) && plat::SoundMemoryWrite(100, text, sizeof text);
    plat::HandOverWrite("next");
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  plat::VramRelease();
  plat::SoundMemoryRelease();

  char back[sizeof text] = {};
  ASSERT_TRUE(plat::VramRead(top, back, sizeof back));
  EXPECT_STREQ(back, text);
  std::memset(back, 0, sizeof back);
  ASSERT_TRUE(plat::SoundMemoryRead(100, back, sizeof back));
  EXPECT_STREQ(back, text);
  EXPECT_EQ(std::filesystem::file_size(dir_ + "/vram.bin"), plat::kVramSize);
  EXPECT_EQ(std::filesystem::file_size(dir_ + "/sound.bin"), plat::kSoundMemorySize);
}

TEST_F(StateMemory, CopiesOutsideTheMemoryAreRefused) {
  uint8_t b[16] = {};
  // Size - 15 + 16 ends one byte too far; 0xFFFFFFF0 + 16 wraps to 0 in 32 bits, yet must be
  // refused.
  struct Case {
    uint32_t offset;
    size_t n;
    bool ok;
  } cases[] = {
      {0, 16, true},
      {plat::kVramSize - 16, 16, true},
      {plat::kVramSize - 15, 16, false},
      {plat::kVramSize, 0, true},
      {plat::kVramSize + 1, 0, false},
      {0xFFFFFFF0u, 16, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::VramWrite(c.offset, b, c.n), c.ok) << c.offset;
    EXPECT_EQ(plat::VramRead(c.offset, b, c.n), c.ok) << c.offset;
  }
  EXPECT_FALSE(plat::SoundMemoryWrite(plat::kSoundMemorySize - 1, b, 2));
}

}  // namespace
