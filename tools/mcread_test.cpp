// mcread over a card folder: a good save, a damaged one, one of another size and one never
// closed, each with its verdict and the exit status that follows.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/league_data.h"
#include "frontend/card/mem_card_request.h"
#include "frontend/card/save_files.h"

namespace {

namespace fs = std::filesystem;

std::string McReadRun(const std::string& state, int* status) {
  const std::string cmd = "KORVO_STATE='" + state + "' '" + std::string(KORVO_BUILD_DIR) + "/bin/mcread' 2>&1";
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  char buf[512];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int st = ::pclose(p);
  *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return out;
}

TEST(McRead, VerdictsByFile) {
  const fs::path state = fs::temp_directory_path() / ("mcread_" + std::to_string(::getpid()));
  const fs::path dir = state / "memcard/0-0/root" / MemCardRequest::kSaveDir;
  fs::remove_all(state);
  fs::create_directories(dir);
  LowMem_ColdStart();
  std::vector<uint8_t> record(kSaveAllBytes);
  SaveRecordBuild(record.data());
  auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
  };
  for (const char* support : {"icon.sys", "slime1.ico", MemCardRequest::kSaveDir}) write(support, {1, 2, 3});
  write("011Test", record);
  int status = -1;
  std::string out = McReadRun(state.string(), &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("1. Test     ROSTERS"), std::string::npos) << out;
  EXPECT_NE(out.find("good sum"), std::string::npos) << out;
  EXPECT_NE(out.find("marker present"), std::string::npos) << out;

  record[100] ^= 0x10;
  write("121Bad", record);
  write("231Short", std::vector<uint8_t>(1000));
  write("341Open", record);
  ::chmod((dir / "341Open").c_str(), 0700);
  out = McReadRun(state.string(), &status);
  EXPECT_EQ(status, 1) << out;
  for (const char* verdict : {"bad sum (121Bad)", "wrong size (231Short)", "not closed (341Open)"})
    EXPECT_NE(out.find(verdict), std::string::npos) << verdict << "\n" << out;
  fs::remove_all(state);
}

}  // namespace
