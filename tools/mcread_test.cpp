// mcread over a card folder: a good save, the records the front end's load refuses (each
// with the check it fails), one of another size, one never closed, a name that is no save's
// and a special file, each with its verdict and the exit status that follows.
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
#include "platform/memcard.h"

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
  // The card of this process's own state folder, so that the card itself can leave a file
  // never closed in it.
  const fs::path state = fs::path(plat::McHostSlotFolder(0, 0)).parent_path().parent_path();
  const fs::path dir = state / "memcard/0-0/root" / MemCardRequest::kSaveDir;
  fs::remove_all(plat::McHostSlotFolder(0, 0));
  fs::create_directories(dir);
  LowMem_ColdStart();
  std::vector<uint8_t> record(kSaveAllBytes);
  SaveRecordBuild(record.data());
  // The cold-start block has no users yet: each gets initials, as the front end's records do.
  for (int u = 0; u < 9; ++u) record[size_t(378296 + 8 + 44 * u + 4)] = 'A';
  const uint32_t sum = SaveRecordSum(record.data(), kSaveAllBytes);
  for (int i = 0; i < 4; ++i) record[size_t(kSaveSumOffset + i)] = uint8_t(sum >> (8 * i));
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
  EXPECT_NE(out.find("icon.sys damaged (its size is 3 bytes, not 964)"), std::string::npos) << out;

  // Records the front end's load refuses, each with the check that refuses it.
  auto resum = [](std::vector<uint8_t> r) {
    const uint32_t sum = SaveRecordSum(r.data(), kSaveAllBytes);
    for (int i = 0; i < 4; ++i) r[size_t(kSaveSumOffset + i)] = uint8_t(sum >> (8 * i));
    return r;
  };
  std::vector<uint8_t> login = record, rosters = record, damaged = record;
  login[378296] = 9;
  rosters[956 + 44] = 0;  // saved in game mode 0: rosters
  damaged[100] ^= 0x10;
  write("121Bad", damaged);
  write("231Short", std::vector<uint8_t>(1000));
  // Created by the card and never closed; and a good save copied in with the owner-execute
  // bit, which is a save like any other.
  plat::McHostReset();
  plat::McInit();
  ASSERT_EQ(plat::McOpen(0, 0, ("/" + std::string(MemCardRequest::kSaveDir) + "/341Open").c_str(), 0x203), 0);
  int command = 0, handle = -1;
  ASSERT_EQ(plat::McSync(&command, &handle), 1);
  ASSERT_GE(handle, 0);
  plat::McHostReset();  // the process ends before the close
  write("741Exec", record);
  ::chmod((dir / "741Exec").c_str(), 0700);
  write("411Login", resum(login));
  write("511Zero", std::vector<uint8_t>(kSaveAllBytes));
  write("655Career", resum(rosters));
  write("8x1Odd", record);
  ASSERT_EQ(::mkfifo((dir / "911Pipe").c_str(), 0600), 0);
  out = McReadRun(state.string(), &status);
  EXPECT_EQ(status, 1) << out;
  for (const char* verdict :
       {"refused: bad sum (", "wrong size (231Short)", "      0 bytes not closed (341Open)", "good sum (741Exec)",
        "refused: controller 1's login 9 is not -1 to 8 (411Login)",
        "refused: user 1's initials are not 1 to 3 printable characters (511Zero)",
        "refused: its name says CAREER but its record was saved in game mode 0 (ROSTERS) (655Career)",
        "not a save name (8x1Odd)", "      0 bytes not a file (911Pipe)"})
    EXPECT_NE(out.find(verdict), std::string::npos) << verdict << "\n" << out;
  fs::remove_all(plat::McHostSlotFolder(0, 0));
}

}  // namespace
