// The card browser played headless over the host card: a first save writes the directory
// and its files in order, overwrites keep their row, the last delete takes the directory,
// loads bring the league back, and a save cut at any byte leaves the earlier one loadable.
#include "frontend/card/memsave_screen.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/event_man.h"
#include "core/league_data.h"
#include "frontend/card/mem_card_request.h"
#include "frontend/card/save_files.h"
#include "frontend/shell/fe_keyboard.h"
#include "frontend/shell/fe_pads_testkit.h"
#include "frontend/shell/frontend.h"
#include "frontend/shell/user_records.h"
#include "osd/fe_box.h"
#include "osd/fe_font.h"
#include "osd/fe_list.h"
#include "osd/fe_message_box.h"
#include "osd/fe_palette.h"
#include "osd/fe_test_plates.h"
#include "platform/memcard.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kCross = 0x40, kCircle = 0x20, kDown = 0x4000, kUp = 0x1000;

std::vector<int> g_optionEvents;
int OptionEvent(int, const void* payload, uint64_t) {
  g_optionEvents.push_back(*static_cast<const int32_t*>(payload));
  return 0;
}

std::string Dir() { return plat::McHostSlotFolder(0, 0) + "/root/" + MemCardRequest::kSaveDir; }

int OccupiedRowsOf(const MemsaveScreen& s) {
  int n = 0;
  for (const MemsaveRow& r : s.rows) n += r.kind != 0;
  return n;
}

std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class Browser : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(plat::McHostSlotFolder(0, 0));
    plat::McHostReset();
    MemCardRequest::Start();
    LowMem_ColdStart();
    UserRecords::Init();
    EventMan::Init();
    EventMan::Subscribe(5, OptionEvent, 0, 0);
    g_optionEvents.clear();
    // Our icon file in the work area, as the front end loads it at start-up.
    for (int i = 0; i < kIconFileBytes; ++i) MemsaveScreen::Work()[kSaveIconOffset + i] = uint8_t(i * 13 + 5);
    keyboard.Reset();
    g_feKeyboard = &keyboard;
  }
  void TearDown() override { g_feKeyboard = nullptr; }

  // One front-end frame: the presses, the screen, the keyboard's step. The screen's exit
  // code, or 0.
  int Frame(MemsaveScreen& s, uint32_t presses = 0) {
    FePressesSet(presses, 0);
    const int code = s.Update();
    FePressesSet(0, 0);
    keyboard.Update();
    return code;
  }
  // Frames until the screen reaches `state` (and browser step `step`, when given).
  bool Until(MemsaveScreen& s, int state, int step = -1, int limit = 400) {
    for (int i = 0; i < limit; ++i) {
      if (s.state == state && (step < 0 || s.browserStep == step)) return true;
      Frame(s);
    }
    return false;
  }
  // From entering the screen to "Save complete." for a name typed into row `row`; the
  // frames from the name's confirm to the notice.
  int Save(MemsaveScreen& s, const char* name, int row = 0) {
    s.state = 0;
    s.previousScreen = 3;
    s.row = 0;
    EXPECT_TRUE(Until(s, 15, 0));
    for (int i = 0; i < row; ++i) Frame(s, kDown);
    s.notice = -1;
    Frame(s, kCross);
    if (s.state == 3) return 0;  // refused at once: no room
    if (s.browserStep == 21) Frame(s);  // the overwrite question: yes
    EXPECT_EQ(s.browserStep, 1);
    for (int i = 0; i < 40 && keyboard.Sliding(); ++i) Frame(s);
    keyboard.TextSet(name);
    Frame(s, kCircle);
    int frames = 1;
    while (!(s.state == 3) && frames < 400) {
      Frame(s);
      ++frames;
    }
    return frames;
  }
  // Confirms the open notice; the browser lists the card again.
  void NoticeOk(MemsaveScreen& s) {
    Frame(s, kCross);
    Until(s, 15, 0);
  }
  int Load(MemsaveScreen& s, int row) {
    s.state = 0;
    s.previousScreen = 0;
    s.row = 0;
    EXPECT_TRUE(Until(s, 15, 0));
    for (int i = 0; i < row; ++i) Frame(s, kDown);
    Frame(s, kCross);
    for (int i = 0; i < 400; ++i) {
      const int code = Frame(s);
      if (code != 0) return code;
      if (s.state == 3) return 0;
    }
    return 0;
  }
  // A new process loads the card's first save over a stale setting 5 (the save's own is
  // what it must hold after): the load's verdict and the setting it restored.
  std::pair<int, int> LoadAfresh(int stale) {
    plat::McHostReset();
    MemCardRequest::Start();
    MemsaveScreen fresh;
    SetGameSetting(LowMem_Settings(), 5, stale);
    const int code = Load(fresh, 0);
    return {code, GetGameSetting(LowMem_Settings(), 5)};
  }
  FeKeyboard keyboard;
};

// The file list moves itself with the pads' words, one row a press: the browser leaves the
// moving to it and takes the list's row.
TEST_F(Browser, TheFileListMovesItselfOneRowAPress) {
  fetest::PagePoolsInstalled pools;
  MemsaveScreen s;
  s.state = 0;
  s.previousScreen = 3;
  s.row = 0;
  ASSERT_TRUE(Until(s, 15, 0));
  ASSERT_GE(s.fileList, 0);
  auto listFrame = [&](uint32_t presses) {
    FePressesSet(presses, 0);
    s.Update();
    pools.lists.Draw();
    FePressesSet(0, 0);
  };
  for (int press = 1; press <= 3; ++press) {
    listFrame(kDown);
    listFrame(0);
    EXPECT_EQ(pools.lists.lists[s.fileList].selected, press);
    EXPECT_EQ(s.row, press);
  }
  listFrame(kUp);
  listFrame(0);
  EXPECT_EQ(s.row, 2);
}

TEST_F(Browser, FirstSaveWritesTheDirectoryThenTheGameFile) {
  MemsaveScreen s;
  SetGameSetting(LowMem_Settings(), 5, 3);
  const int frames = Save(s, "Test");
  ASSERT_EQ(s.state, 3);
  EXPECT_EQ(s.notice, 5) << "Save complete.";
  EXPECT_LE(frames, 30) << "from the name's confirm to the notice";
  EXPECT_EQ(Bytes(Dir() + "/icon.sys").size(), size_t(kIconSysBytes));
  const std::vector<uint8_t> ico = Bytes(Dir() + "/slime1.ico");
  ASSERT_EQ(ico.size(), size_t(kIconFileBytes));
  EXPECT_EQ(std::memcmp(ico.data(), MemsaveScreen::Work() + kSaveIconOffset, kIconFileBytes), 0);
  const std::vector<uint8_t> game = Bytes(Dir() + "/011Test");
  ASSERT_EQ(game.size(), size_t(kSaveAllBytes));
  EXPECT_EQ(Bytes(Dir() + "/" + MemCardRequest::kSaveDir), std::vector<uint8_t>(game.begin(), game.begin() + 32));
  NoticeOk(s);
  EXPECT_EQ(s.rows[0].kind, 1);
  char text[128];
  FileScroll().FormatLine(0, 0, text, 0);
  EXPECT_STREQ(text, "^c19^1.^m30^Test^m310^^j1^ROSTERS^m437^376KB");

  // Overwriting row 1 under another name keeps the row and leaves one file.
  Save(s, "Again");
  EXPECT_EQ(s.notice, 5);
  EXPECT_FALSE(fs::exists(Dir() + "/011Test"));
  EXPECT_TRUE(fs::exists(Dir() + "/011Again"));

  // A load brings the settings back and posts the four levels in order.
  SetGameSetting(LowMem_Settings(), 5, 9);
  EXPECT_EQ(Load(s, 0), 1);
  EXPECT_EQ(GetGameSetting(LowMem_Settings(), 5), 3);
  EXPECT_EQ(g_optionEvents, (std::vector<int>{30, 32, 36, 31}));
  EXPECT_EQ(s.NextScreen(1), 0);
}

// A good load asks the wait box to slide away (the front end's frame steps it closed while
// the next screen comes), rather than tearing it down under the fading screen.
TEST_F(Browser, ALoadAsksTheWaitBoxToClose) {
  MemsaveScreen s;
  Save(s, "Keep");
  NoticeOk(s);
  FeMessageBox box;  // without a font engine it opens nothing and every question is a yes
  g_feMessageBox = &box;
  EXPECT_EQ(Load(s, 0), 1);
  EXPECT_EQ(box.state, 6) << "the closing slide has begun";
  EXPECT_EQ(box.closingCounter, 0);
  g_feMessageBox = nullptr;
}

TEST_F(Browser, SpaceRuleDecidesAFirstSave) {
  const struct {
    int freeKb;
    int notice;  // 5 saved, 4 no room
  } cases[] = {{464, 5}, {463, 4}};
  for (const auto& c : cases) {
    fs::remove_all(plat::McHostSlotFolder(0, 0));
    plat::McHostReset();
    MemCardRequest::Start();
    plat::McHostInsert(0, 0, plat::McCardDesc{plat::kMcKindConsole, true, c.freeKb});
    MemsaveScreen s;
    testing::internal::CaptureStdout();
    Save(s, "Test");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(s.notice, c.notice) << c.freeKb;
    EXPECT_EQ(out.find("Save refused: the card has 463 KB free; the save needs 474532 bytes with the save directory's "
                       "own files.\n") != std::string::npos,
              c.notice == 4)
        << out;
  }
}

TEST_F(Browser, DeletingTheLastSaveRemovesTheDirectory) {
  MemsaveScreen s;
  Save(s, "One");
  NoticeOk(s);
  Frame(s, kCircle);  // delete row 1: yes
  ASSERT_TRUE(Until(s, 15, 0, 600));
  EXPECT_FALSE(fs::exists(Dir()));
  EXPECT_EQ(s.directoryExists, 0);
}

TEST_F(Browser, AMissingSupportFileIsWrittenAgainWhenSavesAreThere) {
  MemsaveScreen s;
  Save(s, "Kept");
  NoticeOk(s);
  for (const char* lost : {"icon.sys", "slime1.ico", MemCardRequest::kSaveDir}) {
    fs::remove(Dir() + "/" + lost);
    plat::McHostReset();
    MemCardRequest::Start();
    MemsaveScreen fresh;
    fresh.previousScreen = 0;
    ASSERT_TRUE(Until(fresh, 15, 0, 600)) << lost;
    EXPECT_TRUE(fs::exists(Dir() + "/" + lost)) << lost;
    EXPECT_EQ(Bytes(Dir() + "/011Kept").size(), size_t(kSaveAllBytes)) << lost;
    EXPECT_EQ(fresh.rows[0].kind, 1) << lost;
  }
  EXPECT_EQ(Bytes(Dir() + "/icon.sys").size(), size_t(kIconSysBytes));
  EXPECT_EQ(Bytes(Dir() + "/slime1.ico").size(), size_t(kIconFileBytes));
}

// A save folder with twenty files of others beside the game's own: the card lists 18
// entries in name order. Whether the game's support files still list or the others push
// them out of the listing, LOAD GAME shows the save (looked up by name), and deletes
// nothing.
TEST_F(Browser, AFolderOfTwentyOtherFilesShowsTheSave) {
  const struct {
    const char* prefix;  // of the others' names
    bool listed;         // the save shows
  } cases[] = {{"zz", true}, {"f", true}};
  for (const auto& c : cases) {
    fs::remove_all(plat::McHostSlotFolder(0, 0));
    plat::McHostReset();
    MemCardRequest::Start();
    MemsaveScreen s;
    Save(s, "Kept");
    NoticeOk(s);
    for (int i = 0; i < 20; ++i) std::ofstream(Dir() + "/" + c.prefix + std::to_string(10 + i)) << "other";
    plat::McHostReset();
    MemCardRequest::Start();
    MemsaveScreen fresh;
    fresh.previousScreen = 0;  // LOAD GAME
    int frames = 0;
    while (frames < 600 && fresh.state != 3 && !(fresh.state == 15 && fresh.browserStep == 0)) {
      Frame(fresh);
      ++frames;
    }
    if (c.listed) {
      EXPECT_EQ(fresh.state, 15) << c.prefix << " check step " << fresh.checkStep << " step " << fresh.step;
      EXPECT_EQ(fresh.rows[0].kind, 1) << c.prefix;
    } else {
      ASSERT_EQ(fresh.state, 3) << c.prefix << ": still accessing after " << frames << " frames, check step " << fresh.checkStep << " step " << fresh.step;
      EXPECT_EQ(fresh.notice, 6) << c.prefix;
    }
    int left = 0;
    for (const auto& e : fs::directory_iterator(Dir())) left += e.path().filename().string().rfind(c.prefix, 0) == 0;
    EXPECT_EQ(left, 20) << c.prefix;
    EXPECT_EQ(Bytes(Dir() + "/011Kept").size(), size_t(kSaveAllBytes)) << c.prefix;
  }
}

// Every file of the slot's card folder: its place, bytes and mode.
std::map<std::string, std::pair<std::vector<uint8_t>, unsigned>> CardFiles() {
  std::map<std::string, std::pair<std::vector<uint8_t>, unsigned>> files;
  const std::string root = plat::McHostSlotFolder(0, 0) + "/root";
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    struct stat st {};
    ::stat(e.path().c_str(), &st);
    files[e.path().string().substr(root.size())] = {e.is_regular_file() ? Bytes(e.path()) : std::vector<uint8_t>{},
                                                    unsigned(st.st_mode)};
  }
  return files;
}

// A save whose files all carry the owner-execute bit (as files copied from a stick or a
// share often do) is a save like any other: LOAD GAME shows and loads it, and the card
// stays as it was, file for file, mode for mode.
TEST_F(Browser, ASaveWhoseFilesCarryTheExecuteBitLoadsAndTheCardStaysAsItWas) {
  MemsaveScreen s;
  SetGameSetting(LowMem_Settings(), 5, 4);
  Save(s, "Copied");
  NoticeOk(s);
  for (const auto& e : fs::directory_iterator(Dir())) ::chmod(e.path().c_str(), 0755);
  ::chmod(Dir().c_str(), 0777);
  const auto before = CardFiles();
  ASSERT_EQ(before.size(), 5u);
  EXPECT_EQ(LoadAfresh(8), std::make_pair(1, 4));
  EXPECT_EQ(CardFiles(), before);
}

// LOAD GAME with the save directory's name taken by a plain file (the query finds it, the
// listing finds no directory), or with the directory gone between the query and the
// listing: the check ends in the card error, says why, and deletes nothing; the card then
// shows again as it is.
TEST_F(Browser, ADirectoryTheListingDoesNotFindEndsInTheCardError) {
  for (const bool taken : {true, false}) {
    SCOPED_TRACE(taken ? "a file in its place" : "gone in between");
    fs::remove_all(plat::McHostSlotFolder(0, 0));
    plat::McHostReset();
    MemCardRequest::Start();
    MemsaveScreen s;
    if (taken) {
      fs::create_directories(fs::path(Dir()).parent_path());
      std::ofstream(Dir()) << "a file of the same name";
    } else {
      Save(s, "Gone");
      NoticeOk(s);
    }
    s.state = 0;
    s.previousScreen = 0;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Until(s, 11));
    for (int i = 0; i < 100 && s.checkStep < 2; ++i) Frame(s);
    ASSERT_EQ(s.checkStep, 2);
    if (!taken) fs::remove_all(Dir());  // the listing is on its way
    ASSERT_TRUE(Until(s, 3, -1, 100)) << "still at state " << s.state << " check step " << s.checkStep;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(s.notice, 6) << "the card error";
    EXPECT_NE(out.find("the save directory BAKZQP-43156ZOR was found, but its listing answers that it is missing"),
              std::string::npos)
        << out;
    if (taken) {
      EXPECT_TRUE(fs::is_regular_file(Dir())) << "the file is kept";
    }
    // Confirmed, the card is checked again: the file still stands in the way; the gone
    // directory is missing and the empty browser follows.
    Frame(s, kCross);
    ASSERT_TRUE(Until(s, taken ? 3 : 15, -1, 200));
    if (!taken) {
      EXPECT_EQ(s.directoryExists, 0);
    }
  }
}

// A damaged icon description in the save directory (random bytes, cut short, its magic
// broken) is named once, written again, and the browser follows; the saves stay.
TEST_F(Browser, ADamagedIconDescriptionIsNamedAndWrittenAgain) {
  const struct {
    const char* what;
    int size;       // of the damaged file
    int flip;       // a byte xored with 0x55, or -1
    const char* said;
  } cases[] = {
      {"random bytes", kIconSysBytes, -2, "not with its magic KV2D"},
      {"cut short", 500, -1, "its size is 500 bytes, not 964"},
      {"its magic broken", kIconSysBytes, 2, "it begins 4b 56 67 44, not with its magic KV2D"},
  };
  const std::vector<uint8_t> built(IconSysRecordBytes(), IconSysRecordBytes() + kIconSysBytes);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(plat::McHostSlotFolder(0, 0));
    plat::McHostReset();
    MemCardRequest::Start();
    MemsaveScreen s;
    Save(s, "Kept");
    NoticeOk(s);
    const std::vector<uint8_t> game = Bytes(Dir() + "/011Kept");
    std::vector<uint8_t> damaged(built.begin(), built.begin() + c.size);
    if (c.flip >= 0) damaged[size_t(c.flip)] ^= 0x55;
    uint32_t r = 7;
    if (c.flip == -2) {
      for (uint8_t& b : damaged) b = uint8_t((r = r * 1103515245u + 12345u) >> 16);
    }
    std::ofstream(Dir() + "/icon.sys", std::ios::binary).write(reinterpret_cast<const char*>(damaged.data()), c.size);
    for (int visit = 0; visit < 2; ++visit) {
      plat::McHostReset();
      MemCardRequest::Start();
      MemsaveScreen fresh;
      fresh.previousScreen = 0;
      testing::internal::CaptureStdout();
      const bool shown = Until(fresh, 15, 0, 600);
      const std::string out = testing::internal::GetCapturedStdout();
      ASSERT_TRUE(shown) << out;
      const size_t named = out.find("icon.sys in the save directory is damaged (");
      if (visit == 0) {
        EXPECT_NE(named, std::string::npos) << out;
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
        EXPECT_EQ(out.find("icon.sys", named + 1), std::string::npos) << "named once:\n" << out;
      } else {
        EXPECT_EQ(named, std::string::npos) << "the description written again is sound:\n" << out;
      }
      EXPECT_EQ(Bytes(Dir() + "/icon.sys"), built);
      EXPECT_EQ(Bytes(Dir() + "/011Kept"), game);
      EXPECT_EQ(fresh.rows[0].kind, 1);
    }
  }
}

TEST_F(Browser, LoadRefusesAFileOfAnotherSizeOrSum) {
  MemsaveScreen s;
  Save(s, "Good");
  NoticeOk(s);
  // A file that lists at another size, and one whose sum is off.
  std::vector<uint8_t> game = Bytes(Dir() + "/011Good");
  std::ofstream(Dir() + "/211Long", std::ios::binary).write(reinterpret_cast<const char*>(game.data()), 400000);
  game[500] ^= 1;
  std::ofstream(Dir() + "/111Bad", std::ios::binary).write(reinterpret_cast<const char*>(game.data()), long(game.size()));
  // A file over 4 GB that ends in a whole record (sparse), and a link to nothing.
  std::ofstream(Dir() + "/311Huge").flush();
  fs::resize_file(Dir() + "/311Huge", (uint64_t(1) << 32) + uint64_t(kSaveAllBytes));
  fs::create_symlink("gone", Dir() + "/411Link");
  SetGameSetting(LowMem_Settings(), 5, 7);
  // The notice is the game's own; the log says what the check found.
  const struct {
    int row;
    const char* said;
  } cases[] = {{1, "Load of 111Bad refused: bad sum ("},
               {2, "Load of 211Long refused: the card lists it at 400000 bytes, not 383824.\n"},
               {3, "Load of 311Huge refused: the card lists it at 4294967295 bytes, not 383824.\n"},
               {4, "Load of 411Link refused: the card lists it at 0 bytes, not 383824.\n"}};
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(Load(s, c.row), 0) << c.row;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(s.notice, 1) << "Load failed.";
    EXPECT_NE(out.find(c.said), std::string::npos) << out;
    EXPECT_EQ(GetGameSetting(LowMem_Settings(), 5), 7);
  }
  fs::remove(Dir() + "/311Huge");
  // The link's row is deleted as any row is.
  s.state = 0;
  s.previousScreen = 3;
  s.row = 0;
  ASSERT_TRUE(Until(s, 15, 0));
  for (int i = 0; i < 4; ++i) Frame(s, kDown);
  Frame(s, kCircle);
  for (int i = 0; i < 200 && !(s.state == 15 && s.browserStep == 0 && s.rows[4].kind == 0); ++i) Frame(s);
  EXPECT_EQ(s.state, 15);
  EXPECT_EQ(s.rows[4].kind, 0);
  EXPECT_FALSE(fs::is_symlink(Dir() + "/411Link"));
}

// Cuts of a save with an earlier one on the card: the earlier file stays whole and loads,
// and a new file left unclosed is deleted by the next visit's check.
TEST_F(Browser, CutsNeverCostTheEarlierSave) {
  MemsaveScreen s;
  SetGameSetting(LowMem_Settings(), 5, 4);
  Save(s, "Old");
  NoticeOk(s);
  const std::vector<uint8_t> old = Bytes(Dir() + "/011Old");
  SetGameSetting(LowMem_Settings(), 5, 8);
  std::vector<int64_t> cuts = {0, 1, kSaveAllBytes - 1};
  for (int64_t k = 7919; k < kSaveAllBytes; k += 37813) cuts.push_back(k);
  for (int64_t cut : cuts) {
    plat::McHostCutAfter(cut, false);
    Save(s, "New", 1);
    plat::McHostCutAfter(-1, false);
    EXPECT_EQ(s.notice, 0) << "Save failed. at " << cut;
    // A new process looks at the card.
    plat::McHostReset();
    MemCardRequest::Start();
    MemsaveScreen fresh;
    fresh.previousScreen = 0;
    ASSERT_TRUE(Until(fresh, 15, 0)) << cut;
    EXPECT_FALSE(fs::exists(Dir() + "/111New")) << "the broken file is deleted at " << cut;
    EXPECT_EQ(Bytes(Dir() + "/011Old"), old) << cut;
    EXPECT_EQ(Load(fresh, 0), 1) << cut;
    EXPECT_EQ(GetGameSetting(LowMem_Settings(), 5), 4) << cut;
    SetGameSetting(LowMem_Settings(), 5, 8);
  }
  // An overwrite of the old row cut short keeps the old file too.
  plat::McHostCutAfter(100000, false);
  Save(s, "Over", 0);
  plat::McHostCutAfter(-1, false);
  plat::McHostReset();
  MemCardRequest::Start();
  EXPECT_EQ(Bytes(Dir() + "/011Old"), old);
}

TEST_F(Browser, CutsOfAFirstSaveLeaveACardThatSavesAgain) {
  // Inside icon.sys, inside slime1.ico, inside the marker: the directory is incomplete and
  // holds no save, so the next visit deletes it and the save after works.
  for (int64_t cut : {int64_t(500), int64_t(kIconSysBytes + 40000), int64_t(kIconSysBytes + kIconFileBytes + 10)}) {
    fs::remove_all(plat::McHostSlotFolder(0, 0));
    plat::McHostReset();
    MemCardRequest::Start();
    MemsaveScreen s;
    plat::McHostCutAfter(cut, false);
    Save(s, "Cut");
    plat::McHostCutAfter(-1, false);
    EXPECT_EQ(s.notice, 0) << cut;
    plat::McHostReset();
    MemCardRequest::Start();
    MemsaveScreen fresh;
    Save(fresh, "Whole");
    EXPECT_EQ(fresh.notice, 5) << cut;
    EXPECT_EQ(Bytes(Dir() + "/011Whole").size(), size_t(kSaveAllBytes)) << cut;
  }
}

TEST_F(Browser, AProcessEndingMidSaveLeavesTheEarlierSave) {
  MemsaveScreen s;
  SetGameSetting(LowMem_Settings(), 5, 2);
  Save(s, "Old");
  NoticeOk(s);
  const std::vector<uint8_t> old = Bytes(Dir() + "/011Old");
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    plat::McHostCutAfter(200000, true);
    Save(s, "New", 1);
    _exit(3);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(LoadAfresh(6), std::make_pair(1, 2));
  EXPECT_EQ(Bytes(Dir() + "/011Old"), old);
  EXPECT_FALSE(fs::exists(Dir() + "/111New"));
}

// A save under a new name over an occupied row, on a card with room for the save but not
// for both files: the old file stays until the new one is whole, so a kill at any change
// the save makes to the card's folder leaves a save that the next start loads, and never
// two files in the row once it has started.
TEST_F(Browser, ANewNameOverARowKilledAnywhereLeavesASaveThatLoads) {
  MemsaveScreen s;
  SetGameSetting(LowMem_Settings(), 5, 2);
  Save(s, "Old");
  NoticeOk(s);
  plat::McHostInsert(0, 0, plat::McCardDesc{plat::kMcKindConsole, true, 100});
  const fs::path card = plat::McHostSlotFolder(0, 0), kept = card.string() + "-kept";
  fs::remove_all(kept);
  fs::copy(card, kept, fs::copy_options::recursive);
  int finishedAt = 0;
  for (int n = 1; n < 60 && finishedAt == 0; ++n) {
    SCOPED_TRACE("killed at change " + std::to_string(n));
    fs::remove_all(card);
    fs::copy(kept, card, fs::copy_options::recursive);
    plat::McHostReset();
    MemCardRequest::Start();
    SetGameSetting(LowMem_Settings(), 5, 6);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      plat::McHostEndAtChange(n);
      Save(s, "New", 0);
      _exit(s.state == 3 && s.notice == 5 ? 3 : 4);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 4) << "the save failed";
    if (WEXITSTATUS(status) == 3) finishedAt = n;
    const bool both = fs::exists(Dir() + "/011Old") && fs::exists(Dir() + "/011New") &&
                      fs::file_size(Dir() + "/011New") == size_t(kSaveAllBytes);
    EXPECT_EQ(plat::McHostReplaced(card).size(), both ? 1u : 0u);
    // The next start: one file in the row, and it loads (setting 5 is the old save's 2 or the
    // new one's 6).
    const std::pair<int, int> loaded = LoadAfresh(9);
    EXPECT_EQ(loaded.first, 1);
    EXPECT_TRUE(loaded.second == 2 || loaded.second == 6) << loaded.second;
    EXPECT_NE(fs::exists(Dir() + "/011Old"), fs::exists(Dir() + "/011New"));
    EXPECT_EQ(fs::exists(Dir() + "/011New") ? 6 : 2, loaded.second);
  }
  EXPECT_GT(finishedAt, 8) << "the kills covered the save's every change";
  fs::remove_all(kept);
}

// What the check's listing finds in the save directory besides the support files and the
// saves is passed over and named in the log with why; the saves load as ever.
TEST_F(Browser, WhatIsNoSaveIsPassedOverByName) {
  MemsaveScreen s;
  SetGameSetting(LowMem_Settings(), 5, 3);
  Save(s, "Good");
  NoticeOk(s);
  const std::vector<uint8_t> good = Bytes(Dir() + "/011Good");
  auto write = [&](const char* name) {
    std::ofstream(Dir() + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(good.data()), long(good.size()));
  };
  write("x22A");
  write("012Later");  // row 1 again, after 011Good in name order
  write("README");
  fs::create_directory(Dir() + "/311Dir");
  plat::McHostReset();
  MemCardRequest::Start();
  MemsaveScreen fresh;
  fresh.previousScreen = 0;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(Until(fresh, 15, 0, 600));
  const std::string out = testing::internal::GetCapturedStdout();
  for (const char* line : {"Memory card: x22A in the save directory is passed over: it is not a save name, its row is not a digit.\n",
                           "Memory card: 012Later in the save directory is passed over: its row is taken by 011Good.\n",
                           "Memory card: README in the save directory is passed over: it is not a save name, its row is not a digit.\n",
                           "Memory card: 311Dir in the save directory is passed over: it is a folder.\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
  EXPECT_STREQ(fresh.rows[0].name, "Good");
  EXPECT_EQ(fresh.rows[3].kind, 0) << "a folder is no row";
  EXPECT_EQ(OccupiedRowsOf(fresh), 1);
  SetGameSetting(LowMem_Settings(), 5, 9);
  EXPECT_EQ(Load(fresh, 0), 1);
  EXPECT_EQ(GetGameSetting(LowMem_Settings(), 5), 3);
}

// Twenty names that sort before the support files fill the listing's table: the check
// looks the support files and each row's saves up by name, names what it passed over, and
// LOAD GAME and a save work as on any card.
TEST_F(Browser, MoreEntriesThanAListingTakesStillFindTheSaves) {
  MemsaveScreen s;
  SetGameSetting(LowMem_Settings(), 5, 3);
  Save(s, "Good");
  NoticeOk(s);
  for (int i = 0; i < 20; ++i) std::ofstream(Dir() + "/Ax" + std::to_string(10 + i)) << "other";
  std::ofstream(Dir() + "/00x") << "other";
  plat::McHostReset();
  MemCardRequest::Start();
  MemsaveScreen fresh;
  fresh.previousScreen = 0;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(Until(fresh, 15, 0, 600));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Memory card: the save directory holds more than the 18 entries a listing takes; its support files "
                     "and saves are looked up by name.\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Memory card: 00x in the save directory is passed over: it is not a save name, its kind is not a "
                     "digit from 1 to 5.\n"),
            std::string::npos)
      << out;
  const size_t named = out.find("Memory card: 00x in the save directory");
  EXPECT_EQ(out.find("Memory card: 00x in the save directory", named + 1), std::string::npos) << "named once:\n" << out;
  EXPECT_EQ(out.find("Error while accessing"), std::string::npos);
  EXPECT_STREQ(fresh.rows[0].name, "Good");
  EXPECT_EQ(OccupiedRowsOf(fresh), 1);
  SetGameSetting(LowMem_Settings(), 5, 9);
  EXPECT_EQ(Load(fresh, 0), 1);
  EXPECT_EQ(GetGameSetting(LowMem_Settings(), 5), 3);
  // A save into row 3, and the browser that follows it shows both rows.
  MemsaveScreen saver;
  Save(saver, "More", 2);
  EXPECT_EQ(saver.notice, 5);
  NoticeOk(saver);
  EXPECT_TRUE(Until(saver, 15, 0, 600));
  EXPECT_STREQ(saver.rows[0].name, "Good");
  EXPECT_STREQ(saver.rows[2].name, "More");
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(fs::exists(Dir() + "/Ax" + std::to_string(10 + i))) << "the others stay";
}

TEST_F(Browser, CardTroubleByState) {
  const struct {
    const char* what;
    bool in;
    plat::McCardDesc desc;
    int state;
  } cases[] = {
      {"no card", false, {}, 7},
      {"foreign", true, {plat::kMcKindForeign, true, -1}, 9},
      {"unformatted", true, {plat::kMcKindConsole, false, -1}, 5},
  };
  for (const auto& c : cases) {
    fs::remove_all(plat::McHostSlotFolder(0, 0));
    plat::McHostReset();
    MemCardRequest::Start();
    if (c.in) plat::McHostInsert(0, 0, c.desc);
    else plat::McHostRemove(0, 0);
    MemsaveScreen s;
    s.previousScreen = 0;  // load mode
    EXPECT_TRUE(Until(s, c.state, -1, 100)) << c.what;
    if (c.state == 5) {
      Frame(s, kCross);
      EXPECT_EQ(s.state, 5) << "load mode offers no format";
      EXPECT_EQ(s.formatStep, 1);
    }
  }
}

}  // namespace

namespace {

// Card trouble met in the middle of the browser's work: each ends in a notice, the card
// error (template 36) or, for a save under way, "Save failed."; then the screen checks the
// card again (state 2) and comes back to the browser, where it would otherwise have
// waited for ever.
TEST_F(Browser, CardTroubleOnTheWayEndsInANotice) {
  enum Where { kListing, kRelisting, kDelete, kPurge, kWriteFull, kOpenFull };
  const struct {
    const char* what;
    Where where;
    int notice;  // 6 the card error, 0 "Save failed."
    const char* said;  // the log's reason, for a failed save
  } cases[] = {
      {"the check's listing fails as it starts", kListing, 6, "the save directory BAKZQP-43156ZOR was found, but its listing failed"},
      {"the listing after a notice fails as it starts", kRelisting, 6, ""},
      {"deleting a save fails", kDelete, 6, ""},
      {"deleting the last save's directory fails", kPurge, 6, ""},
      {"the card fills up under the game file's write", kWriteFull, 0,
       "Save of 011Full failed: the card's write answered -3 (no room on the card).\n"},
      {"the card has no room for the game file's entry", kOpenFull, 0,
       "Save of 011Full failed: the card's open answered -3 (no room on the card).\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(plat::McHostSlotFolder(0, 0));
    plat::McHostReset();
    MemCardRequest::Start();
    MemsaveScreen s;
    if (c.where != kWriteFull && c.where != kOpenFull) {
      Save(s, "One");
      if (c.where != kPurge) {
        NoticeOk(s);
        Save(s, "Two", 1);
      }
    }
    testing::internal::CaptureStdout();
    switch (c.where) {
      case kListing:
        s.state = 0;
        ASSERT_TRUE(Until(s, 11));
        for (int i = 0; i < 100 && s.checkStep < 1; ++i) Frame(s);
        ASSERT_EQ(s.checkStep, 1);
        // The directory query is on its way; the listing that follows it fails as it starts.
        plat::McHostStartAnswer(-1, plat::kMcCmdList);
        break;
      case kRelisting:
        ASSERT_EQ(s.state, 3);
        ASSERT_EQ(s.notice, 5);
        plat::McHostStartAnswer(-1, plat::kMcCmdList);
        break;
      case kDelete:
        NoticeOk(s);
        plat::McHostFinishAnswer(plat::kMcCmdDelete, plat::kMcNotEmpty);
        Frame(s, kCircle);  // delete row 2: yes
        break;
      case kPurge:
        NoticeOk(s);
        Frame(s, kCircle);  // delete row 1, the last: yes
        ASSERT_TRUE(Until(s, 17));
        plat::McHostFinishAnswer(plat::kMcCmdDelete, plat::kMcNotEmpty);
        break;
      case kWriteFull:
        plat::McHostFinishAnswer(plat::kMcCmdWrite, plat::kMcNoRoom);
        Save(s, "Full");
        break;
      case kOpenFull:
        plat::McHostFinishAnswer(plat::kMcCmdOpen, plat::kMcNoRoom);
        Save(s, "Full");
        break;
    }
    bool noticed = false;
    for (int i = 0; i < 400 && !noticed; ++i) {
      noticed = s.state == 3 && s.notice == c.notice;
      if (!noticed) Frame(s);
    }
    plat::McHostStartAnswer(0);
    plat::McHostFinishAnswer(0, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(noticed) << "state " << s.state << " step " << s.browserStep << "/" << s.checkStep;
    EXPECT_NE(out.find(c.said), std::string::npos) << out;
    // The answer closes the notice; the card is looked at again from state 2.
    bool checked = false;
    for (int i = 0; i < 60 && !checked; ++i) {
      Frame(s);
      checked = s.state == 2;
    }
    EXPECT_TRUE(checked);
    EXPECT_TRUE(Until(s, 15, 0, 600)) << "back in the browser";
    // And the card still takes a save.
    s.notice = -1;
    Save(s, "After", 2);
    EXPECT_EQ(s.notice, 5);
    EXPECT_EQ(Bytes(Dir() + "/211After").size(), size_t(kSaveAllBytes));
  }
}

}  // namespace

namespace {

// The browser's title box and frame are opaque (through translucent ones the scoreboard and
// the stands left part of a row's backdrop light and part dark), and what stands on the
// frame reads on it: the column heads, the rows chosen or not, and the "Directory files"
// line, which was grey.
TEST_F(Browser, TheBrowsersBoxesAreOpaqueAndItsTextsReadOnTheFrame) {
  fetest::PagePoolsInstalled pools;
  FeBoxMan& boxes = pools.boxes;
  FePalette& palette = pools.palette;
  FeFontEngine& fonts = pools.fonts;
  {
    MemsaveScreen s;
    s.previousScreen = 3;
    ASSERT_TRUE(Until(s, 15, 0));
    for (const int32_t b : {s.titleBox, s.frameBox}) {
      const FeBox* box = boxes.Get(b);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->shade, 255.0f) << "box " << b;
    }
    const FeBox& frame = *boxes.Get(s.frameBox);
    // The colours the texts end on: the string's own, or the last "^c" of its text.
    auto lastColour = [&](int string) {
      int code = fonts.strings[string].colourCode;
      const FeStringMetric& m = fonts.strings[string].metric;
      for (int i = 0; i < m.segmentCount; ++i) {
        const std::string text = fonts.StoreText(m.segmentText[i]);
        for (size_t at = text.find("^c"); at != std::string::npos; at = text.find("^c", at + 1))
          code = std::atoi(text.c_str() + at + 2);
      }
      return code;
    };
    for (const int32_t string : {s.header, s.directoryLine}) {
      ASSERT_TRUE(fonts.Live(string));
      EXPECT_GE(fetest::RatioOnBox(palette, fonts.strings[string].colourCode, frame.shade), 4.5) << string;
      EXPECT_GE(fetest::RatioOnBox(palette, lastColour(string), frame.shade), 4.5) << string;
    }
    for (const int selected : {0, 1}) {
      char text[128];
      s.scroll.FormatLine(0, 0, text, selected);
      int code = -1;
      ASSERT_EQ(std::sscanf(text, "^c%d^", &code), 1) << text;
      EXPECT_GE(fetest::RatioOnBox(palette, code, frame.shade), 4.5) << text;
    }
  }
}

}  // namespace
