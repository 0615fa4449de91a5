// The host memory card: its codes, its space rule, one operation at a time, and writes that
// a cut at any byte (or the process ending) never turn into a lost earlier version.
#include "platform/memcard.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pad.h"

namespace {

using namespace plat;

// Each test starts from a slot with no folder (a formatted 8 MB card) in a fresh process view.
class MemCard : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(McHostSlotFolder(0, 0));
    std::filesystem::remove_all(McHostSlotFolder(0, 1));
    McHostReset();
    McInit();
  }
  // Starts an operation and finishes it; its result.
  int Done(int started) {
    EXPECT_EQ(started, 0);
    int command = 0, result = 0;
    EXPECT_EQ(McSync(&command, &result), 1);
    return result;
  }
  int Info(int* kind = nullptr, int* freeKb = nullptr, int* formatted = nullptr) {
    int k = 0, f = 0, fm = 0;
    const int r = Done(McGetInfo(0, 0, &k, &f, &fm));
    if (kind) *kind = k;
    if (freeKb) *freeKb = f;
    if (formatted) *formatted = fm;
    return r;
  }
  int List(const char* path, std::vector<McDirEntry>* out = nullptr) {
    std::vector<McDirEntry> table(18);
    const int r = Done(McGetDir(0, 0, path, 18, table.data()));
    if (out) out->assign(table.begin(), table.begin() + std::max(0, r));
    return r;
  }
  // Writes a whole file: open (create), write, close; the write's result.
  int WriteFile(const char* path, const std::vector<uint8_t>& bytes, bool close = true) {
    const int h = Done(McOpen(0, 0, path, kMcRead | kMcWrite | kMcCreate));
    EXPECT_GE(h, 0);
    const int w = Done(McWrite(h, bytes.data(), int(bytes.size())));
    if (close) {
      EXPECT_EQ(Done(McClose(h)), 0);
    }
    return w;
  }
  std::vector<uint8_t> ReadFile(const char* path, int bytes) {
    std::vector<uint8_t> data(size_t(bytes), 0);
    const int h = Done(McOpen(0, 0, path, kMcRead));
    if (h < 0) return {};
    data.resize(size_t(std::max(0, Done(McRead(h, data.data(), bytes)))));
    Done(McClose(h));
    return data;
  }
  const McDirEntry* Find(const std::vector<McDirEntry>& list, const char* name) {
    for (const McDirEntry& e : list)
      if (std::strcmp(e.Name(), name) == 0) return &e;
    return nullptr;
  }
};

TEST_F(MemCard, InformationTellsNewCardsFromTheSameOne) {
  int kind = 0, freeKb = 0, formatted = 0;
  EXPECT_EQ(Info(&kind, &freeKb, &formatted), -1);  // found at start-up: new to the program
  EXPECT_EQ(kind, kMcKindConsole);
  EXPECT_EQ(freeKb, 8192);
  EXPECT_EQ(formatted, 1);
  EXPECT_EQ(Info(), 0);
  McHostRemove(0, 0);
  EXPECT_EQ(Info(), kMcNoCard);
  McHostInsert(0, 0, McCardDesc{kMcKindConsole, false, -1});
  EXPECT_EQ(Info(&kind, nullptr, &formatted), -2);
  EXPECT_EQ(formatted, 0);
  McHostInsert(0, 0, McCardDesc{kMcKindPocket, true, -1});
  EXPECT_EQ(Info(&kind), -1);
  EXPECT_EQ(kind, kMcKindPocket);
}

TEST_F(MemCard, OneOperationAtATimeAndCallsRefusedAtOnce) {
  EXPECT_EQ(McSync(nullptr, nullptr), -1);
  ASSERT_EQ(McMkdir(0, 0, "/SAVES"), 0);
  EXPECT_EQ(McMkdir(0, 0, "/OTHER"), kMcBusy);
  int command = 0, result = 5;
  EXPECT_EQ(McSync(&command, &result), 1);
  EXPECT_EQ(command, kMcCmdMkdir);
  EXPECT_EQ(result, 0);
  const struct {
    const char* path;
    int started;
  } names[] = {
      {"/ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", 0},           // 31 bytes
      {"/ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", kMcBadName},  // 32
      {"/..", kMcBadName},
      {"/SAVES/../X", kMcBadName},
      {"SAVES", kMcBadName},
      {"/A/B/C", kMcBadName},
  };
  for (const auto& n : names) {
    EXPECT_EQ(McMkdir(0, 0, n.path), n.started) << n.path;
    McSync(nullptr, nullptr);
  }
  McHostReset();
  EXPECT_EQ(McMkdir(0, 0, "/X"), kMcNotStarted);
}

TEST_F(MemCard, CodesByCardCondition) {
  // Listing a missing directory finds nothing; its files are not found.
  EXPECT_EQ(List("/SAVES"), 0);
  EXPECT_EQ(List("/SAVES/*"), kMcNotFound);
  EXPECT_EQ(Done(McOpen(0, 0, "/SAVES/F", kMcRead)), kMcNotFound);
  EXPECT_EQ(Done(McDelete(0, 0, "/SAVES")), kMcNotFound);
  EXPECT_EQ(Done(McMkdir(0, 0, "/SAVES")), 0);
  EXPECT_EQ(Done(McMkdir(0, 0, "/SAVES")), kMcExists);
  EXPECT_EQ(WriteFile("/SAVES/F", std::vector<uint8_t>(10, 1)), 10);
  EXPECT_EQ(Done(McDelete(0, 0, "/SAVES")), kMcNotEmpty);
  EXPECT_EQ(Done(McClose(5)), kMcBadHandle);

  McHostInsert(0, 0, McCardDesc{kMcKindConsole, false, -1});
  EXPECT_EQ(List("/SAVES"), kMcNotFormatted);
  EXPECT_EQ(Done(McOpen(0, 0, "/SAVES/F", kMcRead)), kMcNotFormatted);
  EXPECT_EQ(Done(McFormat(0, 0)), 0);
  EXPECT_EQ(List("/SAVES"), 0);  // a fresh card: the files went with the format

  McHostInsert(0, 0, McCardDesc{kMcKindForeign, true, -1});
  EXPECT_EQ(List("/*"), kMcNotFormatted);
  McHostRemove(0, 0);
  for (int code : {List("/*"), Done(McMkdir(0, 0, "/A")), Done(McFormat(0, 0))}) EXPECT_EQ(code, kMcNoCard);
}

// A named pipe where the card keeps a save or its own description is refused at once: a plain
// open would wait for a writer for ever (LOAD GAME held at "Accessing Memory Card").
TEST_F(MemCard, NamedPipesAreRefusedNotWaitedOn) {
  EXPECT_EQ(Done(McMkdir(0, 0, "/SAVES")), 0);
  const std::string save = McHostSlotFolder(0, 0) + "/root/SAVES/F";
  ASSERT_EQ(::mkfifo(save.c_str(), 0600), 0);
  EXPECT_EQ(Done(McOpen(0, 0, "/SAVES/F", kMcRead)), kMcNotFound);
  EXPECT_EQ(Done(McOpen(0, 0, "/SAVES/F", kMcRead | kMcWrite)), kMcNotFound);

  const std::string description = McHostSlotFolder(0, 0) + "/card";
  std::filesystem::remove(description);
  ASSERT_EQ(::mkfifo(description.c_str(), 0600), 0);
  McHostReset();
  McInit();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Info(), -1) << "the card stands as one with no description: formatted, inserted";
  EXPECT_NE(::testing::internal::GetCapturedStderr().find(description + " is not a plain file"), std::string::npos);
}

TEST_F(MemCard, ListingsAndTheSpaceRule) {
  EXPECT_EQ(Done(McMkdir(0, 0, "/SAVES")), 0);
  EXPECT_EQ(WriteFile("/SAVES/B", std::vector<uint8_t>(1025, 2)), 1025);
  EXPECT_EQ(WriteFile("/SAVES/A", std::vector<uint8_t>(3, 1)), 3);
  std::vector<McDirEntry> list;
  ASSERT_EQ(List("/SAVES/*", &list), 4);
  const char* names[] = {".", "..", "A", "B"};
  const uint32_t sizes[] = {0, 0, 3, 1025};
  const uint16_t attrs[] = {0x20, 0x20, 0x80, 0x80};
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(list[size_t(i)].Name(), names[i]);
    EXPECT_EQ(list[size_t(i)].Size(), sizes[i]);
    EXPECT_EQ(list[size_t(i)].Attributes(), attrs[i]);
  }
  ASSERT_EQ(List("/SAVES", &list), 1);
  EXPECT_EQ(list[0].Attributes(), 0x20);
  EXPECT_EQ(Done(McGetDir(0, 0, "/SAVES/*", 2, list.data())), 2);  // the table's room caps it
  int freeKb = 0;
  Info(nullptr, &freeKb);
  EXPECT_EQ(freeKb, 8192 - 2);  // 1,028 bytes: a whole second kilobyte is no longer free

  // A card with 2 KB free takes 2,048 bytes and not one more.
  McHostInsert(0, 0, McCardDesc{kMcKindConsole, true, 2});
  Info(nullptr, &freeKb);
  EXPECT_EQ(freeKb, 2);
  EXPECT_EQ(WriteFile("/SAVES/C", std::vector<uint8_t>(2049, 3)), kMcNoRoom);
  EXPECT_EQ(WriteFile("/SAVES/D", std::vector<uint8_t>(2048, 3)), 2048);
  Info(nullptr, &freeKb);
  EXPECT_EQ(freeKb, 0);
}

TEST_F(MemCard, AWriteIsSeenOnlyOnceClosed) {
  ASSERT_EQ(Done(McMkdir(0, 0, "/S")), 0);
  const std::vector<uint8_t> v1(3000, 0x11), v2(5000, 0x22);
  ASSERT_EQ(WriteFile("/S/F", v1), 3000);
  const int h = Done(McOpen(0, 0, "/S/F", kMcRead | kMcWrite | kMcCreate));
  ASSERT_EQ(Done(McWrite(h, v2.data(), 5000)), 5000);
  std::vector<McDirEntry> list;
  List("/S/*", &list);
  ASSERT_NE(Find(list, "F"), nullptr);
  EXPECT_EQ(Find(list, "F")->Size(), 3000u);
  EXPECT_EQ(Find(list, "F")->Attributes(), 0x80);
  EXPECT_EQ(ReadFile("/S/F", 6000), v1);
  ASSERT_EQ(Done(McClose(h)), 0);
  EXPECT_EQ(ReadFile("/S/F", 6000), v2);
}

TEST_F(MemCard, CutsLeaveTheEarlierVersionWhole) {
  ASSERT_EQ(Done(McMkdir(0, 0, "/S")), 0);
  const std::vector<uint8_t> old(4000, 0x33), fresh(4000, 0x44);
  ASSERT_EQ(WriteFile("/S/OLD", old), 4000);
  for (int64_t cut : {0, 1, 3999}) {
    McHostCutAfter(cut, false);
    EXPECT_EQ(WriteFile("/S/OLD", fresh, false), cut) << cut;
    EXPECT_EQ(WriteFile("/S/NEW", fresh, false), 0) << cut;
    McHostReset();  // the power goes: a new process looks at the card
    McInit();
    std::vector<McDirEntry> list;
    List("/S/*", &list);
    ASSERT_NE(Find(list, "OLD"), nullptr);
    EXPECT_EQ(Find(list, "OLD")->Attributes(), 0x80);
    EXPECT_EQ(ReadFile("/S/OLD", 5000), old);
    ASSERT_NE(Find(list, "NEW"), nullptr) << "a file created and cut lists";
    EXPECT_EQ(Find(list, "NEW")->Attributes() & 0x80, 0) << "without closed-properly";
    EXPECT_EQ(Done(McDelete(0, 0, "/S/NEW")), 0);
  }
}

// Only a file the card created and never closed lists without closed-properly: files put
// in its folder from elsewhere list closed whatever their mode (the owner-execute bit of a
// copy from a stick or a share among them), and so does one copied over an unclosed name.
TEST_F(MemCard, OnlyTheCardsOwnUnclosedFilesListAsUnclosed) {
  ASSERT_EQ(Done(McMkdir(0, 0, "/S")), 0);
  ASSERT_EQ(WriteFile("/S/OPEN", std::vector<uint8_t>(10, 1), false), 10);
  ASSERT_EQ(WriteFile("/S/EMPTY", {}, false), 0);
  ASSERT_EQ(WriteFile("/S/SHUT", std::vector<uint8_t>(10, 2)), 10);
  ASSERT_EQ(WriteFile("/S/OVER", {}, false), 0);
  McHostReset();  // the process ends with three files never closed
  McInit();
  const std::string dir = McHostSlotFolder(0, 0) + "/root/S/";
  for (const char* name : {"COPY", "EXEC", "EXECEMPTY"}) std::ofstream(dir + name) << (name[4] == 'E' ? "" : "copied");
  ::chmod((dir + "EXEC").c_str(), 0755);
  ::chmod((dir + "EXECEMPTY").c_str(), 0700);
  ::chmod((dir + "SHUT").c_str(), 0700);
  // A copy over the unclosed name, empty as it: the card's own file is gone.
  std::ofstream(dir + "OVER", std::ios::trunc).flush();
  struct timespec later[2] = {{0, UTIME_OMIT}, {1, 0}};
  ::utimensat(AT_FDCWD, (dir + "OVER").c_str(), later, 0);
  ::chmod((dir + "OVER").c_str(), 0700);
  std::vector<McDirEntry> list;
  List("/S/*", &list);
  const struct {
    const char* name;
    uint16_t attributes;
  } cases[] = {{"OPEN", 0}, {"EMPTY", 0}, {"SHUT", 0x80}, {"COPY", 0x80}, {"EXEC", 0x80}, {"EXECEMPTY", 0x80},
               {"OVER", 0x80}};
  for (const auto& c : cases) {
    ASSERT_NE(Find(list, c.name), nullptr) << c.name;
    EXPECT_EQ(Find(list, c.name)->Attributes(), c.attributes) << c.name;
    EXPECT_EQ(McHostUnfinished(McHostSlotFolder(0, 0), std::string("/S/") + c.name), c.attributes == 0) << c.name;
  }
  // An unclosed file written again and closed is closed; one deleted and made again by hand
  // is another file.
  ASSERT_EQ(WriteFile("/S/OPEN", std::vector<uint8_t>(10, 3)), 10);
  ASSERT_EQ(Done(McDelete(0, 0, "/S/EMPTY")), 0);
  std::ofstream(dir + "EMPTY").flush();
  List("/S/*", &list);
  EXPECT_EQ(Find(list, "OPEN")->Attributes(), 0x80);
  EXPECT_EQ(Find(list, "EMPTY")->Attributes(), 0x80);
}

TEST_F(MemCard, AProcessEndingMidWriteLeavesTheEarlierVersion) {
  ASSERT_EQ(Done(McMkdir(0, 0, "/S")), 0);
  const std::vector<uint8_t> old(2000, 0x55), fresh(2000, 0x66);
  ASSERT_EQ(WriteFile("/S/F", old), 2000);
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    McHostCutAfter(700, true);
    WriteFile("/S/F", fresh, false);
    WriteFile("/S/G", fresh, false);
    _exit(3);  // not reached: the cut ends the process
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  McHostReset();
  McInit();
  EXPECT_EQ(ReadFile("/S/F", 3000), old);
  std::vector<McDirEntry> list;
  List("/S/*", &list);
  EXPECT_EQ(Find(list, "G"), nullptr) << "the cut came before G was opened";
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> TmpFiles() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(McHostSlotFolder(0, 0) + "/tmp", ec))
    names.push_back(e.path().filename().string());
  return names;
}

// Every step of putting a save or the card's description in place, failing (a full disk,
// a read-only folder, an input/output error) or killed there: the earlier version stays
// whole (only a kill after the rename leaves the new one, whole), a failure says so and
// takes its temporary file with it, and the next program's start finds nothing in tmp/.
TEST_F(MemCard, AFaultAtAnyStepLeavesTheEarlierSaveAndDescriptionWhole) {
  const struct {
    McStep step;
    int error;  // 0: killed there
    int code;   // the save's answer (at the open, write or close where the step runs)
  } cases[] = {
      {McStep::kTempOpen, ENOSPC, kMcNoRoom}, {McStep::kTempOpen, EROFS, kMcNotFound},
      {McStep::kWrite, ENOSPC, kMcNoRoom},    {McStep::kFlush, ENOSPC, kMcNoRoom},
      {McStep::kSync, EIO, kMcNotFound},      {McStep::kClose, EDQUOT, kMcNoRoom},
      {McStep::kRename, EROFS, kMcNotFound},  {McStep::kTempOpen, 0, 0},
      {McStep::kWrite, 0, 0},                 {McStep::kFlush, 0, 0},
      {McStep::kSync, 0, 0},                  {McStep::kClose, 0, 0},
      {McStep::kRename, 0, 0},                {McStep::kFolderSync, 0, 0},
  };
  const std::vector<uint8_t> old(4000, 0x33), fresh(6000, 0x44);
  const std::string desc = McHostSlotFolder(0, 0) + "/card";
  for (const auto& c : cases) {
    const std::string what = std::string("step ") + std::to_string(int(c.step)) + (c.error ? " fails" : " killed");
    SCOPED_TRACE(what);
    SetUp();
    ASSERT_EQ(Done(McMkdir(0, 0, "/S")), 0);
    ASSERT_EQ(WriteFile("/S/F", old), 4000);
    McHostInsert(0, 0, McCardDesc{kMcKindConsole, true, 5000});
    const std::string descBefore = FileText(desc);
    const bool newInPlace = c.error == 0 && c.step == McStep::kFolderSync;
    if (c.error != 0) {
      // The save: open, write, close; the step's failure answers where the step runs.
      McHostFaultAt(c.step, c.error);
      ::testing::internal::CaptureStderr();
      const int h = Done(McOpen(0, 0, "/S/F", kMcRead | kMcWrite | kMcCreate));
      int answer = h;
      if (h >= 0) {
        const int w = Done(McWrite(h, fresh.data(), int(fresh.size())));
        const int closed = Done(McClose(h));
        answer = w < 0 ? w : closed;
        if (w < 0) {
          EXPECT_EQ(closed, w) << "the close repeats the failed write's answer";
        }
      }
      EXPECT_EQ(answer, c.code);
      EXPECT_NE(::testing::internal::GetCapturedStderr().find("memory card 0-0: /S/F was not saved"), std::string::npos);
      EXPECT_EQ(TmpFiles(), std::vector<std::string>{}) << "a failure takes its temporary file";
      // The description: a card put in again with another free space.
      McHostFaultAt(c.step, c.error);
      ::testing::internal::CaptureStderr();
      McHostInsert(0, 0, McCardDesc{kMcKindConsole, true, 7000});
      EXPECT_NE(::testing::internal::GetCapturedStderr().find("its description " + desc + " was not replaced"),
                std::string::npos);
      EXPECT_EQ(TmpFiles(), std::vector<std::string>{});
    } else {
      for (int which = 0; which < 2; ++which) {
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
          McHostFaultAt(c.step, 0, true);
          if (which == 0) WriteFile("/S/F", fresh);
          else McHostInsert(0, 0, McCardDesc{kMcKindConsole, true, 7000});
          _exit(3);  // not reached: the kill comes first
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
      }
    }
    McHostReset();  // the next program starts
    McInit();
    EXPECT_EQ(TmpFiles(), std::vector<std::string>{}) << "nothing left in tmp/";
    EXPECT_EQ(ReadFile("/S/F", 8000), newInPlace ? fresh : old);
    if (!newInPlace) {
      EXPECT_EQ(FileText(desc), descBefore);
    }
    int kind = 0, freeKb = 0, formatted = 0;
    Info(&kind, &freeKb, &formatted);
    EXPECT_EQ(kind, kMcKindConsole);
    EXPECT_EQ(formatted, 1);
    EXPECT_EQ(freeKb, newInPlace ? 7000 : 5000);
  }
}

// A sweep takes only what nobody holds: a save being written by a live program keeps its
// temporary file, and its close still puts the save in place.
TEST_F(MemCard, TheStartSweepLeavesALiveWritersFile) {
  ASSERT_EQ(Done(McMkdir(0, 0, "/S")), 0);
  const std::vector<uint8_t> data(3000, 0x21);
  const int h = Done(McOpen(0, 0, "/S/F", kMcRead | kMcWrite | kMcCreate));
  ASSERT_EQ(Done(McWrite(h, data.data(), 3000)), 3000);
  std::ofstream(McHostSlotFolder(0, 0) + "/tmp/1-7") << "left by a killed program";
  McHostSweep();
  EXPECT_EQ(TmpFiles().size(), 1u);
  EXPECT_EQ(Done(McClose(h)), 0);
  EXPECT_EQ(ReadFile("/S/F", 4000), data);
  EXPECT_EQ(TmpFiles(), std::vector<std::string>{});
}

// A card never offers more room than the disk under the state folder has.
TEST_F(MemCard, FreeSpaceIsNeverMoreThanTheDiskHas) {
  McHostInsert(0, 0, McCardDesc{kMcKindConsole, true, int64_t(1) << 40});
  auto diskKb = [] {
    struct statvfs vs {};
    EXPECT_EQ(::statvfs((McHostSlotFolder(0, 0) + "/root").c_str(), &vs), 0);
    return int64_t(vs.f_bavail) * int64_t(vs.f_frsize) / 1024;
  };
  // Other programs write to the disk and free it meanwhile: the card's answer is held to what
  // the disk had just before and just after it.
  const int64_t before = diskKb();
  int freeKb = 0;
  Info(nullptr, &freeKb);
  const int64_t after = diskKb();
  EXPECT_LE(freeKb, std::max(before, after));
  EXPECT_GE(freeKb, std::min<int64_t>(std::min(before, after), INT32_MAX) / 2);
}

// A file written in another's place under a new name on a card with room for one of them:
// the card counts only the new one, and a kill at any change the save makes to the card's
// folder leaves one of the two whole. Where both are left, mcread's view names the old one
// as replaced, and the next start deletes it.
TEST_F(MemCard, AReplacementKilledAnywhereLeavesOneWholeFile) {
  const std::vector<uint8_t> old(3000, 0x31), fresh(3000, 0x42);
  auto replace = [&] {
    const int h = Done(McOpenReplacing(0, 0, "/S/NEW", kMcRead | kMcWrite | kMcCreate, "/S/OLD"));
    EXPECT_GE(h, 0);
    EXPECT_EQ(Done(McWrite(h, fresh.data(), 3000)), 3000);
    return Done(McClose(h));
  };
  int finishedAt = 0;
  for (int n = 1; n < 60 && finishedAt == 0; ++n) {
    SCOPED_TRACE("killed at change " + std::to_string(n));
    std::filesystem::remove_all(McHostSlotFolder(0, 0));
    McHostReset();
    McInit();
    ASSERT_EQ(Done(McMkdir(0, 0, "/S")), 0);
    ASSERT_EQ(WriteFile("/S/OLD", old), 3000);
    McHostInsert(0, 0, McCardDesc{kMcKindConsole, true, 1});  // room for one file, not two
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      McHostEndAtChange(n);
      _exit(replace() == 0 ? 3 : 4);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 4) << "the save failed";
    if (WEXITSTATUS(status) == 3) finishedAt = n;
    const std::string root = McHostSlotFolder(0, 0) + "/root/S/";
    const bool hasOld = std::filesystem::exists(root + "OLD"), hasNew = std::filesystem::exists(root + "NEW");
    const std::vector<McReplaced> replaced = McHostReplaced(McHostSlotFolder(0, 0));
    const bool newWhole = hasNew && !McHostUnfinished(McHostSlotFolder(0, 0), "/S/NEW") &&
                          std::filesystem::file_size(root + "NEW") == 3000;
    // Both whole: the old one is named replaced; otherwise nothing is.
    EXPECT_EQ(replaced.size(), hasOld && newWhole ? 1u : 0u);
    if (!replaced.empty()) {
      EXPECT_EQ(replaced[0].old, "/S/OLD");
    }
    McHostReset();
    McInit();  // the next program's start
    if (newWhole) {
      EXPECT_EQ(ReadFile("/S/NEW", 4000), fresh);
      EXPECT_FALSE(std::filesystem::exists(root + "OLD"));
    } else {
      EXPECT_EQ(ReadFile("/S/OLD", 4000), old);
    }
    EXPECT_TRUE(McHostReplaced(McHostSlotFolder(0, 0)).empty());
  }
  EXPECT_GT(finishedAt, 6) << "the kills covered every change of the save";
  // Without a kill: the new file in place, the old one gone, the card's room as before.
  int freeKb = -1;
  Info(nullptr, &freeKb);
  EXPECT_EQ(freeKb, 1);
  EXPECT_FALSE(std::filesystem::exists(McHostSlotFolder(0, 0) + "/root/S/OLD"));
}

// A copy of a card's folder keeps what the card created and never closed unclosed, by a
// plain recursive copy or one that keeps times and modes.
TEST_F(MemCard, ACopiedCardKeepsItsUnclosedFiles) {
  ASSERT_EQ(Done(McMkdir(0, 0, "/S")), 0);
  ASSERT_EQ(WriteFile("/S/OPEN", std::vector<uint8_t>(10, 1), false), 10);
  ASSERT_EQ(WriteFile("/S/SHUT", std::vector<uint8_t>(10, 2)), 10);
  McHostReset();
  McInit();
  for (const char* how : {"-r", "-a"}) {
    SCOPED_TRACE(how);
    const std::string copy = McHostSlotFolder(0, 1);
    std::filesystem::remove_all(copy);
    ASSERT_EQ(std::system(("cp " + std::string(how) + " '" + McHostSlotFolder(0, 0) + "' '" + copy + "'").c_str()), 0);
    EXPECT_TRUE(McHostUnfinished(copy, "/S/OPEN"));
    EXPECT_FALSE(McHostUnfinished(copy, "/S/SHUT"));
    std::vector<McDirEntry> table(18);
    ASSERT_EQ(Done(McGetDir(0, 1, "/S/*", 18, table.data())), 4);
    const McDirEntry* open = Find(table, "OPEN");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->Attributes(), 0) << "listed as never closed";
    // ... so the game's delete of it takes its mark as well.
    EXPECT_EQ(Done(McDelete(0, 1, "/S/OPEN")), 0);
    EXPECT_FALSE(std::filesystem::exists(copy + "/open/S/OPEN"));
  }
}

// Entries that hold no file a card can read are named with why, and listed at a size the
// load refuses: a file over 4 GB is not taken for its size modulo 2^32, and a link to
// nothing lists at 0 bytes and is deleted as any entry is.
TEST_F(MemCard, EntriesThatHoldNoReadableFileAreNamed) {
  ASSERT_EQ(Done(McMkdir(0, 0, "/S")), 0);
  const std::string dir = McHostSlotFolder(0, 0) + "/root/S/";
  {
    std::ofstream huge(dir + "HUGE");
  }
  std::filesystem::resize_file(dir + "HUGE", (uint64_t(1) << 32) + 383824);  // sparse
  ASSERT_EQ(::symlink("nowhere", (dir + "LINK").c_str()), 0);
  std::vector<McDirEntry> list;
  ::testing::internal::CaptureStderr();
  List("/S/*", &list);
  const int h = Done(McOpen(0, 0, "/S/HUGE", kMcRead));
  const int l = Done(McOpen(0, 0, "/S/LINK", kMcRead));
  const std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_NE(Find(list, "HUGE"), nullptr);
  EXPECT_EQ(Find(list, "HUGE")->Size(), 0xFFFFFFFFu);
  ASSERT_NE(Find(list, "LINK"), nullptr);
  EXPECT_EQ(Find(list, "LINK")->Size(), 0u);
  EXPECT_EQ(h, kMcNotFound);
  EXPECT_EQ(l, kMcNotFound);
  for (const char* line : {"/S/HUGE lists at 4294967295 bytes: 4295351120 bytes, more than a card's 32-bit size",
                           "/S/HUGE cannot be opened: 4295351120 bytes", "/S/LINK lists at 0 bytes: a link to nothing",
                           "/S/LINK cannot be opened: a link to nothing"})
    EXPECT_NE(said.find(line), std::string::npos) << line << "\n" << said;
  EXPECT_EQ(McHostFileProblem(dir + "LINK"), "a link to nothing");
  EXPECT_EQ(Done(McDelete(0, 0, "/S/LINK")), 0);
  EXPECT_FALSE(std::filesystem::is_symlink(dir + "LINK"));
  std::filesystem::remove(dir + "HUGE");
}

// A file another user cannot read (run as that user when the test runs as root, whom no
// mode stops) is named with the reason at its open, which fails; a record of unfinished
// files that is a file is named as such when a new file cannot be made.
TEST_F(MemCard, UnreadableFilesAndABrokenRecordAreNamed) {
  ASSERT_EQ(Done(McMkdir(0, 0, "/S")), 0);
  ASSERT_EQ(WriteFile("/S/SAVED", std::vector<uint8_t>(10, 1)), 10);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(std::filesystem::status(McHostSlotFolder(0, 0) + "/root/S/SAVED").permissions(),
            std::filesystem::perms(0666 & ~mask))
      << "saved as the user's other files are";
  const std::string locked = McHostSlotFolder(0, 0) + "/root/S/LOCKED";
  std::ofstream(locked) << "bytes";
  ::chmod(locked.c_str(), 0);
  std::fflush(nullptr);
  const std::string said = McHostSlotFolder(0, 0) + "-said";
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (std::freopen(said.c_str(), "w", stderr) == nullptr) _exit(6);
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(5);
    McHostReset();
    McInit();
    int command = 0, result = 0;
    if (McOpen(0, 0, "/S/LOCKED", kMcRead) != 0 || McSync(&command, &result) != 1) _exit(7);
    std::fflush(stderr);
    _exit(result == kMcNotFound ? 0 : 8);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(FileText(said).find("memory card 0-0: /S/LOCKED cannot be opened: not readable (Permission denied)\n"),
            std::string::npos)
      << FileText(said);
  ::unlink(said.c_str());

  std::filesystem::remove_all(McHostSlotFolder(0, 0) + "/open");
  std::ofstream(McHostSlotFolder(0, 0) + "/open") << "not a folder";
  ::testing::internal::CaptureStderr();
  const int h = Done(McOpen(0, 0, "/S/NEW", kMcRead | kMcWrite | kMcCreate));
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(h, kMcNotFound);
  EXPECT_NE(told.find("memory card 0-0: /S/NEW was not saved: the card's record of unfinished files " +
                      McHostSlotFolder(0, 0) + "/open is not a folder; the earlier version stays\n"),
            std::string::npos)
      << told;
}

TEST_F(MemCard, PadScriptPutsCardsInAndTakesThemOut) {
  std::string error;
  const struct {
    const char* line;
    bool ok;
  } lines[] = {
      {"0 card 0-0 out", true},
      {"5 card 1-3 in pocket", true},
      {"5 card 0-0 in console unformatted free 468", true},
      {"5 card 0-4 in", false},
      {"5 card 2-0 out", false},
      {"5 card 0-0 sideways", false},
      {"5 card 0-0 in free", false},
      {"5 card 0-0 out now", false},
  };
  for (const auto& l : lines) EXPECT_EQ(PadHostCheckScript(l.line, &error), l.ok) << l.line << " " << error;

  PadHostLoadScript("0 card 0-0 out\n2 card 0-0 in console formatted free 469\n", "cards");
  PadFrameBegin();
  EXPECT_EQ(Info(), kMcNoCard);
  PadFrameBegin();
  EXPECT_EQ(Info(), kMcNoCard);
  PadFrameBegin();
  int freeKb = 0;
  EXPECT_EQ(Info(nullptr, &freeKb), -1);
  EXPECT_EQ(freeKb, 469);
  PadHostReset();
}

}  // namespace
