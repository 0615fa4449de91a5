#include "core/league_data.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "platform/hand_over.h"
#include "platform/vram.h"

namespace {

// Folders this process made; removed when it ends.
std::vector<std::string>& MadeDirs() {
  static std::vector<std::string> dirs;
  return dirs;
}

std::string NewStateDir() {
  char tmpl[] = "/tmp/league_state.XXXXXX";
  if (!mkdtemp(tmpl)) return "";
  if (MadeDirs().empty()) std::atexit([] {
    for (const std::string& d : MadeDirs()) std::filesystem::remove_all(d);
  });
  MadeDirs().push_back(tmpl);
  return tmpl;
}

// Every process of this test gets a state folder of its own before video memory is first
// mapped.
const bool g_stateSet = [] {
  setenv("KORVO_STATE", NewStateDir().c_str(), 1);
  return true;
}();

// A block with something in every byte, the same in every process.
void FillPattern() {
  uint8_t* b = LowMem();
  uint32_t s = 12345;
  for (uint32_t i = 0; i < kLowMemSize; ++i) {
    s = s * 1103515245u + 12345u;
    b[i] = static_cast<uint8_t>(s >> 16);
  }
}

class LowMemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LowMem_ColdStart();
    TeamTable_Use(TeamTableId::kA);
  }
};

// ---- Settings ----

TEST_F(LowMemTest, SettingIndexesMapToTheirBytes) {
  struct Case {
    int index;
    int byte;  // -1: addresses nothing
  };
  const Case cases[] = {{0, 0},   {1, 1},   {22, 22}, {72, 72}, {73, -1}, {74, -1}, {75, -1},
                        {76, 93}, {77, 94}, {78, -1}, {93, -1}, {255, -1}, {-1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    uint8_t settings[104];
    for (int i = 0; i < 104; ++i) settings[i] = static_cast<uint8_t>(i + 100);
    uint8_t before[104];
    std::memcpy(before, settings, sizeof before);
    EXPECT_EQ(GetGameSetting(settings, c.index), c.byte < 0 ? 0 : c.byte + 100);
    // An index that addresses no byte gives back the caller's default, whatever it is.
    EXPECT_EQ(GetGameSetting(settings, c.index, 0, -7), c.byte < 0 ? -7 : c.byte + 100);
    SetGameSetting(settings, c.index, 0x1234);  // the low byte is stored
    if (c.byte >= 0) before[c.byte] = 0x34;
    EXPECT_EQ(0, std::memcmp(before, settings, sizeof before));
  }
}

TEST_F(LowMemTest, ColdStartSettingsFollowTheTable) {
  const uint8_t* s = LowMem_Settings();
  const int expect[][2] = {{1, 5},   {2, 255}, {3, 255}, {5, 9},    {9, 1},  {15, 1}, {21, 2},
                           {30, 100}, {36, 100}, {41, 2}, {46, 255}, {48, 255}, {53, 1}, {56, 1},
                           {67, 10},  {69, 1},  {72, 0},  {93, 0},   {94, 2}};
  for (const auto& e : expect) EXPECT_EQ(s[e[0]], e[1]) << "byte " << e[0];
  EXPECT_EQ(GetGameSetting(s, 77), 2);
}

// ---- Layout ----

TEST_F(LowMemTest, RegionsTileTheBlockAndAccessorsUseThem) {
  uint32_t at = 0;
  for (const lowmem::Region& r : lowmem::kRegions) {
    EXPECT_EQ(r.offset, at) << r.name;
    at += r.size;
  }
  EXPECT_EQ(at, 483040u);
  auto off = [](const void* p) { return static_cast<const uint8_t*>(p) - LowMem(); };
  EXPECT_EQ(off(LowMem_Player(0)), 104);
  EXPECT_EQ(off(LowMem_Player(864)) + 292, 252684);
  EXPECT_EQ(off(LowMem_TeamA(34)) + 134, 257374);
  EXPECT_EQ(off(LowMem_TeamB(0)), 257374);
  EXPECT_EQ(off(LowMem_GameTeam(1)), 262064 + 134);
  EXPECT_EQ(off(LowMem_GameLine(49)) + 108, 273256);
  EXPECT_EQ(off(LowMem_LineScore()), 273256);
  EXPECT_EQ(off(LowMem_SeasonStats(0)), 274344);
  EXPECT_EQ(off(LowMem_ClubResults(29)) + 344, 378224);
  EXPECT_EQ(off(LowMem_Transaction(255)) + 40, 389616);
  EXPECT_EQ(off(LowMem_PermStats(864)) + 108, 483040);
  EXPECT_EQ(LowMem_Player(865), nullptr);
  EXPECT_EQ(LowMem_Player(-1), nullptr);
  EXPECT_EQ(LowMem_GameTeam(2), nullptr);
}

TEST_F(LowMemTest, ConsoleAddressesStayInsideTheBlock) {
  EXPECT_EQ(LowMem_PtrToAddr(LowMem_Player(0)), 0x100000u + 104);
  EXPECT_EQ(LowMem_AddrToPtr(0x100000u + 104, 292), LowMem() + 104);
  EXPECT_EQ(LowMem_AddrToPtr(0x100000u + kLowMemSize - 4, 4), LowMem() + kLowMemSize - 4);
  EXPECT_EQ(LowMem_AddrToPtr(0x100000u + kLowMemSize - 4, 5), nullptr);
  EXPECT_EQ(LowMem_AddrToPtr(0xFFFFFu, 1), nullptr);
  EXPECT_EQ(LowMem_AddrToPtr(0xFFFFFFFFu, 1), nullptr);
}

TEST_F(LowMemTest, VideoMemoryImageLayout) {
  LowMemBlockDesc d;
  InitLowMemBlock(&d, 0, kLowMemSize, -1);
  EXPECT_EQ(d.rows, 1887u);
  EXPECT_EQ(d.byteCount, 483072u);
  EXPECT_EQ(d.reserved, 483328u);
  EXPECT_EQ(d.base, 14496u);
  EXPECT_EQ(d.base * 256u, 3710976u);
  EXPECT_EQ(d.width, 64u);
  EXPECT_EQ(d.bufferWidth, 1u);
  EXPECT_EQ(d.blockAddress, 0x100000u);
  EXPECT_EQ(VramImage::Layout(&d, 1, 100), 256u);
  EXPECT_EQ(d.base, 100u);
  EXPECT_EQ(d.reserved, 8192u);
}

TEST_F(LowMemTest, InitPrintsTheBlockSize) {
  LowMemBlockDesc d;
  testing::internal::CaptureStdout();
  InitLowMemBlock(&d, 0, kLowMemSize, -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Size of the lowmem block is 483040\n");
}

// ---- Parking ----

TEST_F(LowMemTest, ParkThenRestoreInOneProcess) {
  LowMemBlockDesc d;
  InitLowMemBlock(&d, 0, kLowMemSize, -1);
  PlayerStats::SetsInit(0, 0);
  LowMem_Player(3)->StatsLinkSet(2, LowMem_PtrToAddr(LowMem_GameLine(7)));
  std::vector<uint8_t> saved(LowMem(), LowMem() + kLowMemSize);
  ASSERT_TRUE(SaveLowMemBlock(&d));
  std::memset(LowMem(), 0xAB, kLowMemSize);
  ASSERT_TRUE(LoadLowMemBlock(&d));
  EXPECT_EQ(0, std::memcmp(saved.data(), LowMem(), kLowMemSize));
  // The image sits where the layout says, as 32-bit pixels 64 to a row: a block of video
  // memory holds eight rows of eight pixels, so the first 32 bytes of the block are the
  // image's first 32 bytes and the next 32 bytes start its second row.
  EXPECT_EQ(0, std::memcmp(plat::VramBase() + 3710976u, saved.data(), 32));
  EXPECT_EQ(0, std::memcmp(plat::VramBase() + 3710976u + 32, saved.data() + 256, 32));
}

TEST_F(LowMemTest, RestoreRepairsStatisticsLinks) {
  LowMemBlockDesc d;
  InitLowMemBlock(&d, 0, kLowMemSize, -1);
  PlayerStats::SetsInit(0, 0);
  PlayerRecord* p = LowMem_Player(10);
  p->StatsLinkSet(0, 0xDEADBEEFu);                          // outside the block
  p->StatsLinkSet(1, 0x100000u + lowmem::kPermStats + 1);  // inside, not a record
  p->StatsLinkSet(2, 0x100000u + lowmem::kSettings);        // inside, not a game line
  LowMem_Player(11)->StatsLinkSet(2, LowMem_PtrToAddr(LowMem_GameLine(49)));
  ASSERT_TRUE(SaveLowMemBlock(&d));
  ASSERT_TRUE(LoadLowMemBlock(&d));
  EXPECT_EQ(PlayerStats::GetSet(p, 0), LowMem_PermStats(10));
  EXPECT_EQ(PlayerStats::GetSet(p, 1), LowMem_SeasonStats(10));
  EXPECT_EQ(p->StatsLink(2), 0u);
  EXPECT_EQ(PlayerStats::GetSet(p, 2), nullptr);
  EXPECT_EQ(PlayerStats::GetSet(LowMem_Player(11), 2), LowMem_GameLine(49));
}

// The two-process test: one process parks and exits, a second one restores. Each child is
// a fork of this test that drops its video-memory mapping and its main memory's block, so
// it sees the state folder as a freshly started program would. A child reports through
// its exit status: 0, or the number of the check that failed.
int ChildRole(const std::string& role) {
  LowMemBlockDesc d;
  InitLowMemBlock(&d, 0, kLowMemSize, -1);
  if (role == "park") {
    FillPattern();
    if (!SaveLowMemBlock(&d)) return 10;
    plat::HandOverWrite("cdrom0:\\MAINPLAY.ELF;1");
    return 0;
  }
  if (role == "restore") {
    if (!LoadLowMemBlock(&d)) return 20;
    if (*LowMem_RestoreProblem()) return 21;
    std::vector<uint8_t> got(LowMem(), LowMem() + kLowMemSize);
    FillPattern();
    // The restore derives the statistics links again; compare all else byte for byte.
    for (int id = 0; id < kPlayerCount; ++id) std::memset(LowMem_Player(id)->b + 120, 0, 12);
    for (int id = 0; id < kPlayerCount; ++id) std::memset(got.data() + 104 + 292 * id + 120, 0, 12);
    return std::memcmp(got.data(), LowMem(), kLowMemSize) == 0 ? 0 : 22;
  }
  if (role == "restore-damaged") {
    if (LoadLowMemBlock(&d)) return 30;
    if (std::string(LowMem_RestoreProblem()).find("the parked league data is damaged (checksum ") != 0) return 31;
    return std::memcmp(LowMem_Settings(), kColdStartSettings, 104) == 0 ? 0 : 32;
  }
  if (role == "restore-empty") {
    if (LoadLowMemBlock(&d)) return 40;
    if (std::string(LowMem_RestoreProblem()) != "no league data is parked in video memory") return 41;
    if (std::memcmp(LowMem_Settings(), kColdStartSettings, 104) != 0) return 42;
    if (LowMem_TeamA(0)->roster.Count(0) != 0) return 43;
    return PlayerStats::GetSet(LowMem_Player(864), 0) == LowMem_PermStats(864) ? 0 : 44;
  }
  return 99;
}

int RunChild(const std::string& role, const std::string& state) {
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    setenv("KORVO_STATE", state.c_str(), 1);
    plat::VramRelease();
    std::memset(LowMem(), 0xA5, kLowMemSize);
    testing::internal::CaptureStdout();  // the block's own start-up lines
    const int code = ChildRole(role);
    (void)testing::internal::GetCapturedStdout();
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LowMemTwoProcess, ParkedByOneRestoredByTheNext) {
  std::string state = NewStateDir();
  ASSERT_FALSE(state.empty());
  ASSERT_EQ(RunChild("park", state), 0);
  ASSERT_EQ(RunChild("restore", state), 0);
}

TEST(LowMemTwoProcess, NothingParkedStartsCold) {
  std::string state = NewStateDir();
  ASSERT_FALSE(state.empty());
  ASSERT_EQ(RunChild("restore-empty", state), 0);
}

TEST(LowMemTwoProcess, DamagedImageStartsCold) {
  std::string state = NewStateDir();
  ASSERT_EQ(RunChild("park", state), 0);
  // Flip one byte of the parked image in the video memory handed over (after its
  // 256-byte header).
  FILE* f = std::fopen((state + "/handover.bin").c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  std::fseek(f, 256 + 3710976 + 5000, SEEK_SET);
  int c = std::fgetc(f);
  std::fseek(f, 256 + 3710976 + 5000, SEEK_SET);
  std::fputc(c ^ 0xFF, f);
  std::fclose(f);
  EXPECT_EQ(RunChild("restore-damaged", state), 0);
}

// ---- Line score ----

TEST_F(LowMemTest, LineScoreCountsInningsAndTotals) {
  // An eleven-inning game: inning 11 lands in slot 0 after the inning slots were emptied.
  for (int inning = 1; inning <= 11; ++inning) {
    if (inning == 11) LineScore::InningsClear();
    LineScore::Count(0, inning, LineScore::kRuns, 1);
    LineScore::Count(1, inning, LineScore::kHits, 2);
  }
  LineScore::Count(1, 11, LineScore::kStrikeouts);
  LineScore::Count(0, 11, LineScore::kErrors);
  LineScore::Count(0, 11, LineScore::kHomeRuns);
  const uint8_t* ls = LowMem_LineScore();
  EXPECT_EQ(ls[1], 1);            // away, slot 0, runs: the eleventh inning
  EXPECT_EQ(ls[6 + 1], 0);        // slot 1 emptied
  EXPECT_EQ(ls[61], 11);          // away runs total
  EXPECT_EQ(ls[66 + 0], 2);       // home, slot 0, hits
  EXPECT_EQ(ls[126], 22);         // home hits total
  EXPECT_EQ(ls[66 + 60 + 4], 1);  // home strikeouts total
  EXPECT_EQ(ls[2], 1);
  EXPECT_EQ(ls[5], 1);
  EXPECT_EQ(LineScore::Get(0, 10, LineScore::kRuns), 11);
  LineScore::SideClear(0);
  EXPECT_EQ(ls[61], 0);
  EXPECT_EQ(ls[126], 22);
  LineScore::Clear();
  EXPECT_EQ(ls[126], 0);
}

// ---- Trade list ----

TEST_F(LowMemTest, TradeListKeepsTheNewest32) {
  for (int n = 0; n < 33; ++n) {
    const int32_t a[3] = {n, -1, -1}, b[3] = {100 + n, 200 + n, -1};
    TradeList::PushFront(1000 + n, n % 30, a, (n + 1) % 30, b);
  }
  for (int r = 0; r < kTradeCount; ++r) {
    int n = 32 - r;  // newest first
    EXPECT_EQ(TradeList::Word(r, 0), 1000 + n);
    EXPECT_EQ(TradeList::Word(r, 1), n % 30);
    EXPECT_EQ(TradeList::Word(r, 2), n);
    EXPECT_EQ(TradeList::Word(r, 3), -1);
    EXPECT_EQ(TradeList::Word(r, 5), (n + 1) % 30);
    EXPECT_EQ(TradeList::Word(r, 7), 200 + n);
  }
  // The first push (1000) is gone; nothing spilled past the list.
  EXPECT_EQ(LowMem()[lowmem::kTransactions], 0);
}

// ---- End of the game ----

// Two game teams of one player each, with a season record and a per-game line.
class EndOfGameTest : public LowMemTest {
 protected:
  void SetUp() override {
    LowMemTest::SetUp();
    for (int side = 0; side < 2; ++side) {
      int id = 100 + side;
      LowMem_GameTeam(side)->roster.Insert(0, id, 0);
      LowMem_Player(id)->StatsLinkSet(2, LowMem_PtrToAddr(LowMem_GameLine(side * 25)));
      PlayerStats* season = LowMem_SeasonStats(id);
      season->BattingAdd(11, 10);
      season->PitchingAdd(25, -40);  // 60
      season->BytePairAdd(0, 3);
      season->BytePairAdd(1, 1);
      PlayerStats* line = LowMem_GameLine(side * 25);
      line->BattingAdd(11, 3);
      line->PitchingAdd(25, 20);
      line->BytePairAdd(0, 9);
    }
    LineScore::Count(0, 1, LineScore::kRuns, 4);
  }
};

TEST_F(EndOfGameTest, StepsByGameTypeAndResult) {
  struct Case {
    int gameType, gameOver;
    int seasonHits, lineHits, lineStamina, lineAvail0, lineAvail1, awayRuns;
  };
  const Case cases[] = {
      {0, 1, 7, 3, 20, 9, 0, 4},      // league game with a result: unbook only
      {0, 0, 7, 0, 60, 3, 1, 0},      // abandoned league game: fatigue from the season
      {4, 0, 7, 0, 60, 3, 1, 0},      // spring training counts as league
      {5, 0, 10, 0, 100, 0, 0, 0},    // abandoned exhibition: rested
      {5, 1, 10, 3, 20, 9, 0, 4},     // exhibition with a result: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.gameType << " over " << c.gameOver);
    SetUp();
    SetGameSetting(LowMem_Settings(), 1, c.gameType);
    Game_EndSteps(c.gameOver);
    for (int side = 0; side < 2; ++side) {
      PlayerStats* line = LowMem_GameLine(side * 25);
      EXPECT_EQ(LowMem_SeasonStats(100 + side)->Batting(11), c.seasonHits);
      EXPECT_EQ(line->Batting(11), c.lineHits);
      EXPECT_EQ(line->Pitching(25), c.lineStamina);
      EXPECT_EQ(line->BytePairAdd(0, 0), c.lineAvail0);
      EXPECT_EQ(line->BytePairAdd(1, 0), c.lineAvail1);
    }
    EXPECT_EQ(LowMem_LineScore()[61], c.awayRuns);
  }
}

TEST_F(EndOfGameTest, EqualTotalsAfterAnAbandonedGameMeanNothingToBook) {
  SetGameSetting(LowMem_Settings(), 1, 0);
  Game_EndSteps(0);
  EXPECT_EQ(LowMem_LineScore()[61], LowMem_LineScore()[127]);
}

}  // namespace
