// The state folder's guards: one program at a time (the lock), and a full file system that
// stops a program with a message instead of a fault, leaving the parked block whole.
#include "platform/state_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/vram.h"

namespace {

std::string FreshFolder(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

// Runs `body` in a forked process with its standard error in `errFile`; its exit status.
template <class Body>
int InChild(const std::string& errFile, Body body) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (!std::freopen(errFile.c_str(), "w", stderr)) _exit(98);
    body();
    _exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Read(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(StateFolder, ASecondProgramOnTheFolderStopsNamingTheHolder) {
  const std::string dir = FreshFolder("korvo_lock");
  ::setenv("KORVO_STATE", dir.c_str(), 1);
  int go[2], ready[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(ready), 0);
  std::fflush(nullptr);
  const pid_t holder = ::fork();
  if (holder == 0) {
    plat::StateFileMap("sound.bin", 4096);  // takes the lock
    char c = 1;
    (void)!::write(ready[1], &c, 1);
    (void)!::read(go[0], &c, 1);
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  const std::string err = dir + ".err";
  EXPECT_EQ(InChild(err, [] { plat::StateFileMap("vram.bin", 4096); }), 1);
  EXPECT_NE(Read(err).find("state folder " + dir + " is in use by state_file_test (process " + std::to_string(holder) +
                           "); one program at a time may use a state folder\n"),
            std::string::npos)
      << Read(err);
  (void)!::write(go[1], &c, 1);
  int status = 0;
  ::waitpid(holder, &status, 0);
  // Once the holder has ended, the folder is free again.
  EXPECT_EQ(InChild(err, [] { plat::StateFileMap("vram.bin", 4096); }), 0) << Read(err);
  for (int fd : {go[0], go[1], ready[0], ready[1]}) ::close(fd);
  std::filesystem::remove_all(dir);
  std::filesystem::remove(err);
}

// A state file is reserved whole when it is mapped: no hole is left for a later write to
// fault on, and a read-only tool neither makes nor grows anything.
TEST(StateFile, IsReservedWholeAndAReaderMakesNothing) {
  const std::string dir = FreshFolder("korvo_reserve");
  ::setenv("KORVO_STATE", dir.c_str(), 1);
  uint8_t* p = plat::StateFileMap("reserve.bin", 1 << 20);
  ASSERT_NE(p, nullptr);
  struct stat st {};
  ASSERT_EQ(::stat((dir + "/reserve.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 1 << 20);
  EXPECT_GE(uint64_t(st.st_blocks) * 512, uint64_t(1) << 20);  // allocated, not sparse
  plat::StateFileUnmap(p, 1 << 20);
  EXPECT_TRUE(plat::StateFilePresent("reserve.bin", 1 << 20));
  EXPECT_FALSE(plat::StateFilePresent("reserve.bin", (1 << 20) + 1));
  EXPECT_FALSE(plat::StateFilePresent("missing.bin", 1));
  ::setenv("KORVO_STATE", (dir + "/not/there").c_str(), 1);
  EXPECT_FALSE(plat::StateFilePresent("vram.bin", 1));
  EXPECT_FALSE(std::filesystem::exists(dir + "/not"));
  std::filesystem::remove_all(dir);
}

// The programs on a full file system, in a mount namespace of their own with two small
// memory file systems: one too small for the video memory, one that fills up after a
// league was parked (first with a hole in the video-memory file, then whole, so that the
// hand-over is what cannot be written).
TEST(StateFolder, AFullDiskStopsWithAMessageAndKeepsTheParkedBlock) {
  const std::string bin = std::string(KORVO_BUILD_DIR) + "/bin";
  ASSERT_TRUE(std::filesystem::exists(bin + "/mkleague")) << bin;
  const std::string dir = FreshFolder("korvo_fulldisk");
  const std::string script = dir + "/run.sh";
  {
    std::ofstream s(script);
    s << "set -u\n"
         "d='" << dir << "' b='" << bin << "'\n"
         "mkdir -p \"$d/small\" \"$d/roomy\"\n"
         "mount -t tmpfs -o size=2m tmpfs \"$d/small\" 2>/dev/null && mount -t tmpfs -o size=20m tmpfs \"$d/roomy\" || exit 77\n"
         "echo \"small: $(KORVO_STATE=\"$d/small\" \"$b/mkleague\" --park 2>&1 >/dev/null; echo status $?)\"\n"
         "export KORVO_STATE=\"$d/roomy\"\n"
         "\"$b/mkleague\" --park >/dev/null 2>&1 || echo 'roomy: park failed'\n"
         "\"$b/lgread\" --totals >\"$d/before\" 2>&1\n"
         // A hole where an older build left the file sparse; then the disk fills up.
         "fallocate -p -o 0 -l 1m \"$KORVO_STATE/vram.bin\" || echo 'no hole punched'\n"
         "dd if=/dev/zero of=\"$KORVO_STATE/filler\" bs=64k 2>/dev/null\n"
         "echo \"full: $(\"$b/mkleague\" --park 2>&1 >/dev/null; echo status $?)\"\n"
         "\"$b/lgread\" --totals >\"$d/after\" 2>&1\n"
         "cmp -s \"$d/before\" \"$d/after\" && echo 'block: kept' || echo 'block: changed'\n"
         // Room again for the memories, then full once more: now the hand-over cannot be written.
         "rm \"$KORVO_STATE/filler\"\n"
         "\"$b/mkleague\" --park >/dev/null 2>&1 || echo 'roomy again: park failed'\n"
         "dd if=/dev/zero of=\"$KORVO_STATE/filler\" bs=64k 2>/dev/null\n"
         "echo \"hand-over: $(\"$b/mkleague\" --park 2>&1 >/dev/null; echo status $?)\"\n"
         "ls \"$KORVO_STATE\" | grep -q handover.bin.new && echo 'temporary file left'\n"
         "\"$b/lgread\" --totals >\"$d/after\" 2>&1\n"
         "cmp -s \"$d/before\" \"$d/after\" && echo 'handed over: kept' || echo 'handed over: changed'\n";
  }
  const std::string unshare = ::geteuid() == 0 ? "unshare -m" : "unshare -rm";
  const std::string cmd = unshare + " sh '" + script + "' 2>&1";
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[1024];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int st = ::pclose(p);
  const int status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  std::filesystem::remove_all(dir);
  if (status == 77 || out.find("unshare:") != std::string::npos)
    GTEST_SKIP() << "no small file system can be mounted here (" << unshare << " and mount -t tmpfs): " << out;
  const std::string small = dir + "/small/vram.bin: cannot reserve 4194304 bytes (No space left on device)";
  EXPECT_NE(out.find("small: state file " + small), std::string::npos) << out;
  EXPECT_NE(out.find("status 1\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("roomy: park failed"), std::string::npos) << out;
  EXPECT_NE(out.find("full: state file " + dir + "/roomy/vram.bin: cannot reserve 4194304 bytes (No space left on device)"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("block: kept"), std::string::npos) << out;
  EXPECT_EQ(out.find("roomy again: park failed"), std::string::npos) << out;
  EXPECT_NE(out.find("hand-over: hand-over: cannot write " + dir + "/roomy/handover.bin: no space left on device"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("temporary file left"), std::string::npos) << out;
  EXPECT_NE(out.find("handed over: kept"), std::string::npos) << out;
  EXPECT_EQ(out.find("Bus error"), std::string::npos) << out;
}

}  // namespace
