#include "platform/hand_over.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/sound_memory.h"
#include "platform/vram.h"

namespace {

constexpr uint32_t kBlockAt = 3710976;  // where the league data block is parked

class HandOver : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = "/tmp/korvo_handover_" + std::to_string(::getpid());
    std::filesystem::remove_all(dir_);
    ::setenv("KORVO_STATE", dir_.c_str(), 1);
    Fresh();
  }
  void TearDown() override {
    Fresh();
    std::filesystem::remove_all(dir_);
  }
  // This process's view as a program that starts now.
  static void Fresh() {
    plat::VramRelease();
    plat::SoundMemoryRelease();
  }
  // Runs `body` as a program of its own; its exit status, or 128 + the signal that ended it.
  static int AsProgram(const std::function<void()>& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      Fresh();
      body();
      std::fflush(nullptr);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // What a program that starts now finds in video memory at the block's place, and in sound memory.
  static std::string Found() {
    Fresh();
    char v[16] = {}, s[16] = {};
    EXPECT_TRUE(plat::VramRead(kBlockAt, v, sizeof v - 1));
    EXPECT_TRUE(plat::SoundMemoryRead(100, s, sizeof s - 1));
    std::string found = std::string(v) + "/" + s;
    Fresh();
    return found;
  }
  static void Park(const char* text) {
    plat::VramWrite(kBlockAt, text, std::strlen(text) + 1);
    plat::SoundMemoryWrite(100, text, std::strlen(text) + 1);
  }
  std::string dir_;
};

// However a program ends, the next one finds what was last handed over, never what the
// program itself left in its memories without a hand-over.
TEST_F(HandOver, TheNextProgramFindsTheLastWholeHandOver) {
  EXPECT_EQ(Found(), "/") << "nothing handed over yet: the memories start empty";
  ASSERT_EQ(AsProgram([] {
              Park("first");
              plat::HandOverWrite("cdrom0:\\MAINPLAY.ELF;1");
            }),
            0);
  struct Case {
    const char* name;
    std::function<void()> end;  // how the program ends after parking "second"
    int status;
    const char* found;
  } cases[] = {
      {"ends without a hand-over", [] { std::exit(0); }, 0, "first/first"},
      {"is killed", [] { ::raise(SIGKILL); }, 128 + SIGKILL, "first/first"},
      {"is stopped by SIGTERM", [] { ::raise(SIGTERM); }, 128 + SIGTERM, "first/first"},
      {"hands over and is killed", [] { plat::HandOverWrite("cdrom0:\\KZQP_431.56;1"); ::raise(SIGKILL); },
       128 + SIGKILL, "second/second"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AsProgram([&c] {
                Park("second");
                c.end();
              }),
              c.status)
        << c.name;
    EXPECT_EQ(Found(), c.found) << c.name;
  }
  std::string from, to;
  ASSERT_TRUE(plat::HandOverWho(&from, &to));
  EXPECT_EQ(to, "cdrom0:\\KZQP_431.56;1");
  EXPECT_FALSE(from.empty());
}

// A hand-over that cannot be written whole (here the file-size limit stops it half-way)
// leaves the one before. Killed by the limit's signal, the writer dies inside the write;
// with the signal ignored it says which file and why, exits 1 and leaves no temporary file.
TEST_F(HandOver, AWriteStoppedHalfWayLeavesTheOneBefore) {
  ASSERT_EQ(AsProgram([] {
              Park("first");
              plat::HandOverWrite("cdrom0:\\MAINPLAY.ELF;1");
            }),
            0);
  const std::string err = dir_ + "/../korvo_handover_err_" + std::to_string(::getpid());
  for (const bool ignored : {false, true}) {
    const int status = AsProgram([&] {
      Park("second");
      (void)plat::VramBase();
      (void)plat::SoundMemoryBase();
      std::signal(SIGXFSZ, ignored ? SIG_IGN : SIG_DFL);
      std::freopen(err.c_str(), "w", stdout);
      rlimit limit{1u << 20, 1u << 20};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      plat::HandOverWrite("cdrom0:\\KZQP_431.56;1");
    });
    EXPECT_EQ(Found(), "first/first") << ignored;
    if (ignored) {
      EXPECT_EQ(status, 1);
      std::ifstream f(err);
      const std::string said((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      EXPECT_NE(said.find("cannot write " + dir_ + "/handover.bin: file too large"), std::string::npos) << said;
      EXPECT_FALSE(std::filesystem::exists(dir_ + "/handover.bin.new"));
    } else {
      EXPECT_EQ(status, 128 + SIGXFSZ);
      // The killed writer's part of a hand-over goes when the next program starts.
      EXPECT_TRUE(std::filesystem::exists(dir_ + "/handover.bin.new"));
      EXPECT_EQ(AsProgram([] { plat::HandOverSweep(); }), 0);
      EXPECT_FALSE(std::filesystem::exists(dir_ + "/handover.bin.new"));
      EXPECT_EQ(Found(), "first/first");
    }
  }
  std::filesystem::remove(err);
  // A later hand-over writes over whatever a killed writer left.
  ASSERT_EQ(AsProgram([] {
              Park("third");
              plat::HandOverWrite("cdrom0:\\MAINPLAY.ELF;1");
            }),
            0);
  EXPECT_EQ(Found(), "third/third");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/handover.bin.new"));
}

// A hand-over file changed from outside is not taken: the memories start empty and standard
// error says what is wrong with it. A program asking tells such a damaged hand-over from
// none at all (a fresh state folder, which starts cold) and from a whole one.
TEST_F(HandOver, AFileThatIsNotWholeIsNamedAndNotTaken) {
  EXPECT_EQ(plat::HandOverDamage(), "") << "none";
  ASSERT_EQ(AsProgram([] {
              Park("first");
              plat::HandOverWrite("x");
            }),
            0);
  const std::string path = dir_ + "/handover.bin";
  const auto size = std::filesystem::file_size(path);
  EXPECT_EQ(plat::HandOverDamage(), "") << "whole";
  struct Case {
    const char* name;
    std::function<void()> spoil;
    const char* why;
  } cases[] = {
      {"cut short", [&] { std::filesystem::resize_file(path, size - 1); }, "bytes, not"},
      {"header changed",
       [&] {
         std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(60);
         f.put('!');
       },
       "its header is damaged"},
      {"not a hand-over", [&] { std::ofstream(path, std::ios::binary) << std::string(size, 'x'); }, "not a hand-over"},
      // Refused at once: a plain open of a pipe would wait for a writer for ever.
      {"a named pipe",
       [&] {
         std::filesystem::remove(path);
         ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
       },
       "not a file"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(AsProgram([] {
                Park("first");
                plat::HandOverWrite("x");
              }),
              0);
    c.spoil();
    ::testing::internal::CaptureStderr();
    const std::string found = Found();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(found, "/") << c.name;
    EXPECT_NE(said.find("hand-over " + path + " is not whole ("), std::string::npos) << c.name << ": " << said;
    EXPECT_NE(said.find(c.why), std::string::npos) << c.name << ": " << said;
    EXPECT_FALSE(plat::HandOverWho(nullptr, nullptr)) << c.name;
    EXPECT_TRUE(plat::HandOverPresent()) << c.name;
    EXPECT_NE(plat::HandOverDamage().find(c.why), std::string::npos) << c.name << ": " << plat::HandOverDamage();
  }
}

}  // namespace
