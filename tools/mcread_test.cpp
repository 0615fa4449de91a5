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

// mcread on a card folder; with `asOther`, as another user than the one who made the card
// (root reads every file whatever its mode, so a test run as root runs it as nobody).
std::string McReadRun(const std::string& state, int* status, bool asOther = false) {
  const std::string as = asOther && ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  const std::string cmd = "KORVO_STATE='" + state + "' " + as + "'" + std::string(KORVO_BUILD_DIR) + "/bin/mcread' 2>&1";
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

// mcread gives what the game does to each card: what the game passes over is no row and
// no failure, what it cannot load is named with why, and a replacement left half done by a
// kill shows the one save the next start keeps.
TEST(McRead, AgreesWithTheGameOnEveryEntry) {
  const fs::path state = fs::temp_directory_path() / ("mcread_agrees_" + std::to_string(::getpid()));
  const fs::path slot = state / "memcard/0-0", dir = slot / "root" / MemCardRequest::kSaveDir;
  LowMem_ColdStart();
  std::vector<uint8_t> record(kSaveAllBytes);
  SaveRecordBuild(record.data());
  for (int u = 0; u < 9; ++u) record[size_t(378296 + 8 + 44 * u + 4)] = 'A';
  const uint32_t sum = SaveRecordSum(record.data(), kSaveAllBytes);
  for (int i = 0; i < 4; ++i) record[size_t(kSaveSumOffset + i)] = uint8_t(sum >> (8 * i));
  auto write = [&](const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
  };
  auto fresh = [&] {
    fs::remove_all(state);
    fs::create_directories(dir);
    for (const char* support : {"icon.sys", "slime1.ico", MemCardRequest::kSaveDir}) write(dir / support, {1});
    write(dir / "011Good", record);
  };
  const struct {
    const char* what;
    void (*make)(const fs::path& slot, const fs::path& dir);
    int status;
    const char* said;
  } cases[] = {
      {"a row that is no digit", [](const fs::path&, const fs::path& d) { fs::copy_file(d / "011Good", d / "x22A"); }, 0,
       "   passed over: not a save name (x22A): its row is not a digit\n"},
      {"an unknown file", [](const fs::path&, const fs::path& d) { std::ofstream(d / "notes.txt") << "hi"; }, 0,
       "   passed over: not a save name (notes.txt): its row is not a digit\n"},
      {"a second file of a row", [](const fs::path&, const fs::path& d) { fs::copy_file(d / "011Good", d / "012Late"); }, 0,
       "   passed over: its row is taken by 011Good (012Late)\n"},
      {"a folder", [](const fs::path&, const fs::path& d) { fs::create_directory(d / "211Dir"); }, 0,
       "   passed over: a folder (211Dir)\n"},
      {"a link to nothing", [](const fs::path&, const fs::path& d) { fs::create_symlink("gone", d / "311Link"); }, 1,
       "      0 bytes a link to nothing (311Link)\n"},
      {"over 4 GB", [](const fs::path&, const fs::path& d) {
         fs::copy_file(d / "011Good", d / "411Huge");
         fs::resize_file(d / "411Huge", (uint64_t(1) << 32) + kSaveAllBytes);
       }, 1, "4295351120 bytes wrong size (411Huge)\n"},
      {"the save directory's name taken by a file", [](const fs::path& sl, const fs::path& d) {
         fs::remove_all(d);
         std::ofstream(d) << "a file";
         (void)sl;
       }, 1, "card 0-0: BAKZQP-43156ZOR is not a directory (a file takes its name): the game answers the card error\n"},
      {"a file no one else may read", [](const fs::path&, const fs::path& d) {
         fs::copy_file(d / "011Good", d / "511Locked");
         ::chmod((d / "511Locked").c_str(), 0);
       }, 1, "383824 bytes not readable (Permission denied) (511Locked)\n"},
      {"the record of unfinished files is a file", [](const fs::path& sl, const fs::path&) { std::ofstream(sl / "open") << "x"; },
       1, "its record of unfinished files"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    c.make(slot, dir);
    int status = -1;
    const std::string out = McReadRun(state.string(), &status, true);
    EXPECT_EQ(status, c.status) << out;
    EXPECT_NE(out.find(c.said), std::string::npos) << out;
    if (c.status == 0) {
      EXPECT_NE(out.find("1. Good     ROSTERS         kind 1  383824 bytes good sum (011Good)"), std::string::npos) << out;
    }
  }

  // A replacement killed after its new file took its name: both are on the card, the old
  // one is no row, and the next start deletes it.
  fresh();
  plat::McHostReset();
  ::setenv("KORVO_STATE", state.c_str(), 1);
  const std::string was = plat::McHostSlotFolder(0, 0);
  ASSERT_EQ(fs::path(was), slot) << "the host card follows KORVO_STATE";
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    plat::McInit();
    int command = 0, handle = -1, result = 0;
    const std::string d = "/" + std::string(MemCardRequest::kSaveDir);
    plat::McOpenReplacing(0, 0, (d + "/012New").c_str(), 0x203, (d + "/011Good").c_str());
    plat::McSync(&command, &handle);
    plat::McWrite(handle, record.data(), kSaveAllBytes);
    plat::McSync(&command, &result);
    // The close's changes: the record's file written and renamed, the new version renamed,
    // its mark deleted; the kill comes at the old file's delete.
    plat::McHostEndAtChange(5);
    plat::McClose(handle);
    plat::McSync(&command, &result);
    _exit(3);
  }
  int st = 0;
  ::waitpid(pid, &st, 0);
  ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  ASSERT_TRUE(fs::exists(dir / "011Good") && fs::exists(dir / "012New"));
  int status = -1;
  const std::string out = McReadRun(state.string(), &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("   replaced by 012New: deleted at the next start (011Good)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("1. New      SEASON          kind 1  383824 bytes good sum (012New)"), std::string::npos) << out;
  EXPECT_EQ(out.find("1. Good"), std::string::npos) << out;
  ::unsetenv("KORVO_STATE");
  fs::remove_all(state);
}

}  // namespace
