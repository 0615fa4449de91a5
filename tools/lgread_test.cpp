// lgread run as a user runs it, on state folders in every condition: it only reads, and
// each failure says what is wrong.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct ToolRun {
  int status = -1;
  std::string out;  // standard output and error together
};

ToolRun Shell(const std::string& cmd) {
  ToolRun r;
  FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

TEST(Lgread, EachStateFolderAndArgumentSaysWhatItIs) {
  const std::string bin = std::string(KORVO_BUILD_DIR) + "/bin/";
  const std::string dir = (std::filesystem::temp_directory_path() / ("korvo_lgread_" + std::to_string(::getpid()))).string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/empty");
  auto lgread = [&](const std::string& state, const std::string& args) {
    return Shell("KORVO_STATE='" + state + "' '" + bin + "lgread' " + args);
  };
  // A parked league whose game has not been played, and a copy damaged by one byte.
  const ToolRun parked = Shell("env -u KORVO_LOG KORVO_STATE='" + dir + "/parked' '" + bin + "mkleague' --park");
  ASSERT_EQ(parked.status, 0);
  EXPECT_EQ(parked.out.find("Size of the lowmem block"), std::string::npos) << "a debug line\n" << parked.out;
  std::filesystem::create_directories(dir + "/damaged");
  std::filesystem::copy_file(dir + "/parked/handover.bin", dir + "/damaged/handover.bin");
  {
    // The block's place in the video memory handed over, after the file's 256-byte header.
    std::fstream f(dir + "/damaged/handover.bin", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(256 + 3710976 + 5000);
    f.put('\x5a');
  }
  // A hand-over cut short: the file itself is damaged, not only the block in it.
  std::filesystem::create_directories(dir + "/cut");
  std::filesystem::copy_file(dir + "/parked/handover.bin", dir + "/cut/handover.bin");
  std::filesystem::resize_file(dir + "/cut/handover.bin", 4096);
  struct Case {
    const char* state;
    const char* args;
    int status;
    std::string said;
  } cases[] = {
      {"missing", "", 1, "lgread: no state folder " + dir + "/missing\n"},
      {"empty", "", 1, "lgread: no league data block is parked in " + dir + "/empty (no program has handed over there)\n"},
      {"damaged", "", 1, "lgread: " + dir + "/damaged: the parked league data is damaged (checksum "},
      {"cut", "", 1, "lgread: the hand-over " + dir + "/cut/handover.bin is damaged (it is 4096 bytes, not "},
      {"parked", "12abc", 2, "lgread: player \"12abc\": not a decimal number (digits 0-9 only)\n"},
      {"parked", "865", 2, "lgread: player \"865\": no such player (ids are 0 to 864)\n"},
      {"parked", "-3", 2, "lgread: '-3': unknown option\nusage: lgread"},
      {"parked", "--check", 0, "books: the parked game has not been played yet\n"},
      {"parked", "12", 0, "(player 12), season\n"},
  };
  for (const Case& c : cases) {
    const ToolRun r = lgread(dir + "/" + c.state, c.args);
    EXPECT_EQ(r.status, c.status) << c.state << " " << c.args << ":\n" << r.out;
    EXPECT_NE(r.out.find(c.said), std::string::npos) << c.state << " " << c.args << ":\n" << r.out;
  }
  // The report is all a user reads: the block's set-up line is the game's debug line, in the
  // log KORVO_LOG names and nowhere without one.
  const std::string log = dir + "/debug.log";
  EXPECT_EQ(Shell("env -u KORVO_LOG KORVO_STATE='" + dir + "/parked' '" + bin + "lgread' --check").out,
            "books: the parked game has not been played yet\n");
  EXPECT_EQ(Shell("KORVO_LOG='" + log + "' KORVO_STATE='" + dir + "/parked' '" + bin + "lgread' --check").out,
            "books: the parked game has not been played yet\n");
  std::ifstream logged(log);
  std::string line;
  EXPECT_TRUE(std::getline(logged, line) && line == "Size of the lowmem block is 483040") << line;
  // It only reads: nothing made where nothing was, nothing taken or changed where a block is.
  EXPECT_FALSE(std::filesystem::exists(dir + "/missing"));
  EXPECT_TRUE(std::filesystem::is_empty(dir + "/empty"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/damaged/lock"));
  std::filesystem::remove_all(dir);
}

}  // namespace
