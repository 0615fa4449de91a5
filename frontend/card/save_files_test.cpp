// The save record, its sum and its checks, the icon description, file names, kinds and the
// space rule.
#include "frontend/card/save_files.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "core/league_data.h"
#include "core/player_stats.h"
#include "frontend/shell/user_records.h"
#include "tools/card_art.h"

namespace {

// The fixture fills the plain regions with a byte pattern and leaves three out of it: the user
// records and the transaction count, whose values a load checks and may refuse when arbitrary, and
// the statistics of set 1, which have no block offset to write through.
class SaveRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    LowMem_ColdStart();
    UserRecords::Init();
    // Every saved region gets bytes of its own, so that a region copied to the wrong place
    // shows.
    for (const SaveRegion& r : kSaveRegions)
      if (r.blockOffset >= 0 && r.blockOffset != int(lowmem::kUserRecords) &&
          r.blockOffset != int(lowmem::kTransactionCount))
        for (int i = 0; i < r.bytes; ++i) LowMem()[r.blockOffset + i] = uint8_t(i * 7 + r.recordOffset);
    // 12 is a count that a load takes; 257 and -1 are tested below as refused ones.
    LowMem_TransactionCountSet(12);
    UserRecords::UserNameSet(UserRecords::Block(), 0, "ABC");
    work.assign(kSaveWorkRecordBytes, 0);
  }
  std::vector<uint8_t> work;
};

// The expected block is worked out byte by byte: inside a saved region a byte must have its value
// from before the scramble, outside it must still be scrambled. XOR with 0x5A changes every byte,
// so a region that is not restored fails the test, and so does a write past a region's end.
TEST_F(SaveRecord, BuildAndApplyRoundTripEverySavedRegion) {
  ASSERT_EQ(SaveRecordBuild(work.data()), kSaveAllBytes);
  const std::vector<uint8_t> saved(LowMem(), LowMem() + kLowMemSize);
  // Scramble every region, saved or not; the load brings back the saved ones only.
  for (uint32_t i = 0; i < kLowMemSize; ++i) LowMem()[i] ^= 0x5A;
  const std::vector<uint8_t> scrambled(LowMem(), LowMem() + kLowMemSize);
  // Another team table and another statistics set are in use before the load, so that the last two
  // checks show the load itself going back to table kA and set 1.
  TeamTable_Use(TeamTableId::kGameTeams);
  PlayerStats::SetSelect(2);
  ASSERT_EQ(SaveRecordApply(work.data(), kSaveAllBytes), 0);
  std::vector<bool> savedByte(kLowMemSize, false);
  for (const SaveRegion& r : kSaveRegions) {
    // The region with offset -1 is expected at the season statistics, which is where set 1 stands
    // in this block.
    const int at = r.blockOffset >= 0 ? r.blockOffset : int(lowmem::kSeasonStats);
    for (int i = 0; i < r.bytes; ++i) savedByte[size_t(at + i)] = true;
  }
  int wrong = 0;
  for (uint32_t i = 0; i < kLowMemSize; ++i) wrong += LowMem()[i] != (savedByte[i] ? saved[i] : scrambled[i]);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(TeamTable_InUse(), TeamTableId::kA);
  EXPECT_EQ(PlayerStats::Selected(), 1);
}

// Each region's first and last byte is damaged in a fresh copy of the record. Flipping bit 0 moves
// the byte, and with it the sum, by exactly 1, so no single flip can cancel itself out.
TEST_F(SaveRecord, SumCatchesOneFlippedByteButNotAPairThatCancels) {
  SaveRecordBuild(work.data());
  const std::vector<uint8_t> block(LowMem(), LowMem() + kLowMemSize);
  for (const SaveRegion& r : kSaveRegions)
    for (int at : {r.recordOffset, r.recordOffset + r.bytes - 1}) {
      std::vector<uint8_t> bad = work;
      bad[size_t(at)] ^= 0x01;
      EXPECT_EQ(SaveRecordApply(bad.data(), kSaveAllBytes), 1) << at;
    }
  EXPECT_EQ(std::memcmp(LowMem(), block.data(), kLowMemSize), 0) << "a refused load changes nothing";
  // One byte goes up by 1 and another down by 1, which leaves a plain byte sum as it was, so the
  // load takes the altered record. A good sum therefore does not prove that a record is unchanged.
  std::vector<uint8_t> pair = work;
  pair[1000] = uint8_t(pair[1000] + 1);  // settings bytes ... and a player byte
  pair[200000] = uint8_t(pair[200000] - 1);
  // A byte that wraps breaks the cancelling: 0xFF + 1 becomes 0, which lowers the sum by 255
  // instead of raising it by 1.
  if (pair[1000] == 0 || pair[200000] == 0xFF) GTEST_SKIP() << "a carry would change the sum";
  EXPECT_EQ(SaveRecordApply(pair.data(), kSaveAllBytes), 0);
  EXPECT_EQ(SaveRecordSum(work.data(), 4), 0u);
}

TEST_F(SaveRecord, LoadsRefuseWhatNoLeagueHolds) {
  SaveRecordBuild(work.data());
  EXPECT_EQ(SaveRecordApply(work.data(), kSaveAllBytes - 1), 1) << "another size";
  EXPECT_EQ(SaveRecordApply(work.data(), kSaveAllBytes + 1), 1);
  // Offsets count from the start of the record and the numbers are little-endian: {1, 1, 0, 0} is
  // 1 + 256 = 257, and {0xFE, 0xFF, 0xFF, 0xFF} is -2.
  const struct {
    const char* what;
    int at;  // record offset
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"transaction count 257", 378292, {1, 1, 0, 0}},
      {"transaction count -1", 378292, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"login 9", 378296, {9, 0, 0, 0}},
      {"login -2", 378300, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"initials without their zero", 378296 + 8 + 4, {'A', 'B', 'C', 'D'}},
      {"a feat text without its zero", 378296 + 404, std::vector<uint8_t>(24, 'x')},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bad = work;
    std::memcpy(bad.data() + c.at, c.bytes.data(), c.bytes.size());
    // The sum is made right again after the damage. Without this every case would be refused for
    // its sum, and the field checks would never be reached.
    const uint32_t sum = SaveRecordSum(bad.data(), kSaveAllBytes);
    std::memcpy(bad.data() + kSaveSumOffset, &sum, 4);
    EXPECT_EQ(SaveRecordApply(bad.data(), kSaveAllBytes), 1) << c.what;
  }
}

TEST(SaveFiles, IconDescription) {
  uint8_t icon[kIconSysBytes];
  IconSysBuild(icon);
  EXPECT_EQ(std::memcmp(icon, "KV2D", 4), 0);
  // The title below has eight two-byte characters, 16 bytes, so the second line's offset points
  // just behind them, at the terminating zeros.
  EXPECT_EQ(icon[6], 16);
  EXPECT_EQ(icon[12], 96);
  const uint8_t title[18] = {0x82, 0x79, 0x82, 0x6E, 0x82, 0x71, 0x81, 0x40, 0x82,
                             0x51, 0x82, 0x4F, 0x82, 0x4F, 0x82, 0x53, 0, 0};
  EXPECT_EQ(std::memcmp(icon + 192, title, sizeof title), 0);
  for (int at : {260, 324, 388}) EXPECT_STREQ(reinterpret_cast<const char*>(icon + at), "slime1.ico");
  float light = 0;
  // The light directions start at 80 with four floats to a light; 20 bytes on is float 5, the
  // second component of the second light.
  std::memcpy(&light, icon + 80 + 20, 4);
  EXPECT_FLOAT_EQ(light, -0.4f);
  for (int i = 452; i < kIconSysBytes; ++i) ASSERT_EQ(icon[i], 0) << i;
  int32_t corner = 0;
  std::memcpy(&corner, icon + 16 + 4 * 13, 4);  // the fourth corner's green
  EXPECT_EQ(corner, 128);
  std::memcpy(&light, icon + 176, 4);
  EXPECT_FLOAT_EQ(light, 0.5f) << "ambient";
  // The record's fields stand where the card's browser reads them.
  EXPECT_EQ(offsetof(IconSysRecord, secondLineOffset), 6u);
  EXPECT_EQ(offsetof(IconSysRecord, transparency), 12u);
  EXPECT_EQ(offsetof(IconSysRecord, corners), 16u);
  EXPECT_EQ(offsetof(IconSysRecord, lightDirections), 80u);
  EXPECT_EQ(offsetof(IconSysRecord, lightColours), 128u);
  EXPECT_EQ(offsetof(IconSysRecord, ambient), 176u);
  EXPECT_EQ(offsetof(IconSysRecord, title), 192u);
  EXPECT_EQ(offsetof(IconSysRecord, listIcon), 260u);
  EXPECT_EQ(offsetof(IconSysRecord, copyIcon), 324u);
  EXPECT_EQ(offsetof(IconSysRecord, deleteIcon), 388u);
  EXPECT_EQ(offsetof(IconSysRecord, reserved2), 452u);
}

// The disc's save icon as the front end takes it at start-up: the sample disc's own is
// taken untouched; one of random bytes, of zeros, or with its tag damaged is named with
// why, and goes back to zeros rather than onto the card as the save's icon.
TEST(SaveFiles, SaveIconsThatAreNoneAreRefusedByName) {
  const std::vector<uint8_t> sample = cardart::IconFile();
  std::vector<uint8_t> random(sample.size()), tagged = sample;
  uint32_t r = 11;
  // A fixed seed gives the same bytes on every run. Bits 16 to 23 are taken because the low bits
  // of such a generator repeat after very few steps.
  for (uint8_t& b : random) b = uint8_t((r = r * 1103515245u + 12345u) >> 16);
  // Flipping bit 5 turns the tag's 'V' (0x56) into 'v' (0x76), so one letter in the wrong case is
  // enough for a refusal.
  tagged[3] ^= 0x20;
  const struct {
    const char* what;
    std::vector<uint8_t> icon;
    const char* said;  // empty: taken
  } cases[] = {
      {"the sample disc's", sample, ""},
      {"random bytes", random, "does not begin with the save icon's tag"},
      {"its tag damaged", tagged, "does not begin with the save icon's tag"},
      {"zeros", std::vector<uint8_t>(sample.size()), "holds nothing but zeros"},
  };
  // Zeros do not begin with the tag either, so the last case also fixes which reason is given: the
  // one about zeros goes before the one about the tag.
  for (const auto& c : cases) {
    std::vector<uint8_t> area = c.icon;
    testing::internal::CaptureStdout();
    const bool refused = SaveIconRefused(area.data());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(refused, *c.said != '\0') << c.what;
    if (refused) {
      EXPECT_EQ(out, std::string("The save icon file Frontend\\Art\\SaveIcon\\slime1.ico ") + c.said +
                         ": saves go without their save icon.\n")
          << c.what;
      EXPECT_EQ(area, std::vector<uint8_t>(sample.size())) << c.what;
    } else {
      EXPECT_EQ(out, "") << c.what;
      EXPECT_EQ(area, c.icon) << c.what;
    }
  }
}

TEST(SaveFiles, NamesKindsAndTypes) {
  char name[32];
  SaveFileNameBuild(name, sizeof name, 3, 1, 2, "ABC");
  EXPECT_STREQ(name, "312ABC");
  // A refused name still gives its row if the first character is a digit, but kind, type and name
  // are cleared together: "161X" gives row 1 and kind 0.
  const struct {
    const char* file;
    int row, kind, type;
    const char* name;
  } rows[] = {
      {"312ABC", 3, 1, 2, "ABC"},
      {"ABC", 0, 0, 0, ""},
      {"011Test", 0, 1, 1, "Test"},
      {"9550123456789012345678901234", 9, 5, 5, "01234567890"},  // cut to the row's 12 bytes
      {"161X", 1, 0, 0, ""},                                     // kind 6: no such kind
      {"116X", 1, 0, 0, ""},                                     // type 6
      {"1", 1, 0, 0, ""},
      {"x22A", 0, 0, 0, ""},                                     // a row that is no digit
  };
  for (const auto& r : rows) {
    const SaveRowName n = SaveFileNameParse(r.file);
    EXPECT_EQ(n.row, r.row) << r.file;
    EXPECT_EQ(n.kind, r.kind) << r.file;
    EXPECT_EQ(n.type, r.type) << r.file;
    EXPECT_STREQ(n.name, r.name) << r.file;
  }
  // Indexed by game mode; the last entry is mode 10, which belongs to no kind.
  const int kinds[11] = {1, 4, 2, 3, 2, 3, 5, 5, 3, 2, 0};
  for (int mode = 0; mode <= 10; ++mode) EXPECT_EQ(SaveKindForGameMode(mode), kinds[mode]) << mode;
  testing::internal::CaptureStdout();
  SaveKindForGameMode(10);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unable to determine save type.  Game Mode is invalid.\n");
  // Kind 5 is the one whose next screen depends on the league block, so the block is put in its
  // start state before the table is checked.
  LowMem_ColdStart();
  const int next[6] = {0, 0, 21, 39, 46, 51};
  for (int kind = 1; kind <= 5; ++kind) EXPECT_EQ(SaveNextScreen(kind), next[kind]) << kind;
  // Byte 2 holds bits 16 to 23 of the little-endian word, and 0x3E sets bits 1 to 5 of it. With
  // that value in the series, kind 5 leads to screen 39, the one of kind 3, instead of 51.
  LowMem_PlayoffSeries(6)[2] = 0x3E;  // bits 17-21 of the first word: 31
  EXPECT_EQ(SaveNextScreen(5), 39);
  EXPECT_STREQ(SaveTypeLabel(1), "ROSTERS");
  EXPECT_STREQ(SaveTitle(4), "SAVE SPRING TRAINING");
}

TEST(SaveFiles, SpaceRule) {
  // Sizes round up to whole kilobytes: the record takes 375 and the support files 89, so a card
  // without the directory needs 464. Over an old file the space it gives back counts too: with
  // nothing free a full-size file is enough, and one byte less is not.
  const struct {
    int freeKb;
    bool directory;
    int oldBytes;
    bool fits;
  } cases[] = {
      {464, false, 0, true},  {463, false, 0, false}, {375, true, 0, true},
      {374, true, 0, false},  {0, true, kSaveAllBytes, true}, {0, true, kSaveAllBytes - 1, false},
  };
  for (const auto& c : cases) EXPECT_EQ(SaveFits(c.freeKb, c.directory, c.oldBytes), c.fits) << c.freeKb;
  // 468 * 1,024 = 479,232 is within the limit of 480,255 bytes; 469 * 1,024 = 480,256 is just past
  // it.
  EXPECT_TRUE(SaveStartupLow(468));
  EXPECT_FALSE(SaveStartupLow(469));
  // 383,824 / 1,024 is 374 in whole numbers, and the fixed 2 makes 376.
  EXPECT_EQ(SaveListKb(kSaveAllBytes), 376);
  EXPECT_EQ(SaveListKb(0), 0);
}

}  // namespace
