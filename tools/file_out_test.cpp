// Tools write their files whole or not at all: a failed run leaves the file that was there.
#include "tools/file_out.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class FileOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = (std::filesystem::temp_directory_path() / ("korvo_file_out_" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Nothing but the named files: no temporary file is left behind.
  size_t Files() const {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) n += e.is_regular_file() ? 1 : 0;
    return n;
  }
  std::string dir_;
};

TEST_F(FileOutTest, CommitReplacesAndAFailureKeepsTheOldFile) {
  const std::string path = dir_ + "/out.bin";
  { std::ofstream(path) << "precious"; }
  {
    tools::FileOut out(path);
    ASSERT_NE(out.get(), nullptr);
    std::fputs("half", out.get());
  }  // dropped without Commit, as a tool that fails half-way
  EXPECT_EQ(Read(path), "precious");
  EXPECT_EQ(Files(), 1u);
  std::string error;
  ASSERT_TRUE(tools::WriteFileWhole(path, "new", 3, &error)) << error;
  EXPECT_EQ(Read(path), "new");
  EXPECT_EQ(Files(), 1u);
  EXPECT_FALSE(tools::WriteFileWhole(dir_ + "/no/such/folder/x", "x", 1, &error));
  EXPECT_NE(error.find("cannot write " + dir_ + "/no/such/folder/x"), std::string::npos) << error;
}

// The tools themselves, each made to fail on an output that was already there.
TEST_F(FileOutTest, AFailedToolLeavesItsOldOutput) {
  const std::string bin = std::string(KORVO_BUILD_DIR) + "/bin/";
  // A folder of 8 KB to pack, for a file-size limit of 1 KB (ulimit -f 1).
  const std::string big = dir_ + "/big";
  std::filesystem::create_directories(big);
  std::ofstream(big + "/A.BIN") << std::string(8192, 'x');
  struct Case {
    const char* tool;
    std::string args;  // after the output path
    std::string message;
    const char* limit;  // a shell command before the tool
  } cases[] = {
      {"mkiso", "/nonexistent", "mkiso: ", ""},
      {"mkwad", "/nonexistent", "mkwad: ", ""},
      {"mktexdict", dir_ + " missing", "mktexdict: ", ""},
      {"mkwad", big, "mkwad: cannot write " + dir_ + "/precious.mkwad: file too large\n", "ulimit -f 1; "},
      {"mkiso", big, "mkiso: cannot write " + dir_ + "/precious.mkiso: file too large\n", "ulimit -f 1; "},
  };
  for (const Case& c : cases) {
    const std::string out = dir_ + "/precious." + c.tool;
    { std::ofstream(out) << "precious"; }
    const std::string cmd = std::string(c.limit) + "'" + bin + c.tool + "' '" + out + "' " + c.args + " 2>" + dir_ + "/err";
    const int st = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 1) << c.tool << " status " << st;
    EXPECT_EQ(Read(out), "precious") << c.tool;
    EXPECT_EQ(Read(dir_ + "/err").rfind(c.message, 0), 0u) << c.tool << ": " << Read(dir_ + "/err");
    std::filesystem::remove(dir_ + "/err");
  }
  EXPECT_EQ(Files(), 3u);  // the three outputs, kept; no temporary file
}

}  // namespace
