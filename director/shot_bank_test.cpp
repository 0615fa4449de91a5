#include "director/shot_bank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace {
std::vector<uint32_t> g_script;
size_t g_next = 0;
uint32_t Scripted() { return g_script.empty() ? 0 : g_script[g_next++ % g_script.size()]; }

class ShotBankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = ShotBank::random;
    ShotBank::random = Scripted;
    g_script = {7, 2, 0x7FFFFFFF, 11, 5, 5, 123456789, 3, 98765, 1, 4};
    g_next = 0;
  }
  void TearDown() override { ShotBank::random = saved; }
  uint32_t (*saved)() = nullptr;
};

bool SameValues(const CCameraView& a, const CCameraView& b) {
  return a.kind == b.kind && a.eyeForm == b.eyeForm && a.method == b.method && a.eye.x == b.eye.x &&
         a.eye.y == b.eye.y && a.eye.z == b.eye.z && a.target.x == b.target.x && a.target.y == b.target.y &&
         a.target.z == b.target.z && a.pushIn == b.pushIn && a.viewWindow == b.viewWindow && a.gain == b.gain;
}
}  // namespace

TEST_F(ShotBankTest, EveryBagGivesEachOfItsGroupsOncePerCycle) {
  ShotBank* banks[] = {&StepInBank, &HomeRunBank, &g_baseCamBank, &DollyBank, &CloseUpBank};
  for (ShotBank* bank : banks) {
    bank->Init();
    for (int b = 0; b < bank->bagCount; ++b) {
      for (int cycle = 0; cycle < 4; ++cycle) {
        std::set<int> seen;
        for (int i = 0; i < bank->bagSize; ++i) seen.insert(bank->Next(b));
        EXPECT_EQ(seen.size(), size_t(bank->bagSize));
        EXPECT_EQ(*seen.begin(), bank->bagSize * b);
        EXPECT_EQ(*seen.rbegin(), bank->bagSize * b + bank->bagSize - 1);
      }
    }
  }
}

TEST_F(ShotBankTest, ShufflesSwapByTheRemainderOfSuccessiveDraws) {
  g_script = {4, 7};  // 4 mod 3 = 1 and 7 mod 3 = 1: every swap leaves the bag as it is
  StepInBank.Init();
  EXPECT_EQ(StepInBank.bags[0][0], 0);
  EXPECT_EQ(StepInBank.bags[0][1], 1);
  EXPECT_EQ(StepInBank.bags[0][2], 2);
  g_script = {0, 2, 0, 0};  // swaps 0 and 2, then nothing, 13 times: an odd number of swaps
  g_next = 0;
  StepInBank.Shuffle(0);
  EXPECT_EQ(StepInBank.bags[0][0], 2);
  EXPECT_EQ(StepInBank.bags[0][2], 0);
}

TEST(PickOffBank, GroupsByThrowerAndBase) {
  const struct { int base, pitcher, catcher, view, viewCatcherThrew; } cases[] = {
      {1, 0, 3, 6, 7}, {2, 1, 4, 8, 8}, {3, 2, 5, 10, 11}, {4, 0, 3, 6, 6}, {0, 0, 3, 6, 6}};
  for (const auto& c : cases) {
    EXPECT_EQ(PickOffBank::PitcherGroup(c.base), c.pitcher) << c.base;
    EXPECT_EQ(PickOffBank::CatcherGroup(c.base), c.catcher) << c.base;
    EXPECT_EQ(PickOffBank::BaseGroup(c.base, 0), c.view) << c.base;
    EXPECT_EQ(PickOffBank::BaseGroup(c.base, 1), c.viewCatcherThrew) << c.base;
  }
  // Group 11's front view is the same picture as group 10's.
  EXPECT_TRUE(SameValues(*g_pickOffBank.Shot(11, 0), *g_pickOffBank.Shot(10, 0)));
}

TEST(ShotBanks, SlotsHoldOneObjectEachAndEndWithNone) {
  const struct { const ShotBank* bank; int slots; } cases[] = {
      {&StepInBank, 6}, {&g_pickOffBank, 24}, {&HomeRunBank, 50}, {&SetPieceBank, 46}, {&BatViewBank, 5}};
  std::set<const CCameraView*> all;
  for (const auto& c : cases) {
    for (int s = 0; s < c.slots; ++s) {
      ASSERT_NE(c.bank->Slot(s), nullptr) << s;
      EXPECT_TRUE(all.insert(c.bank->Slot(s)).second) << "slot " << s << " shares its object";
      EXPECT_EQ(c.bank->Slot(s)->method, 1);
    }
    EXPECT_EQ(c.bank->Slot(c.slots), nullptr);
  }
  // Slots 26 to 29 of the set pieces: four objects with equal values.
  for (int s = 27; s <= 29; ++s) EXPECT_TRUE(SameValues(*SetPieceBank.Slot(26), *SetPieceBank.Slot(s)));
}

TEST(ShotBanks, TablesAsTheDirectorReadsThem) {
  // The game-over picture is the high celebration view.
  const CCameraView& high = *SetPieceBank.Shot(11, 0);
  EXPECT_FLOAT_EQ(high.eye.y, 8.0f);
  EXPECT_FLOAT_EQ(high.target.y, 25.0f);
  EXPECT_FLOAT_EQ(SetPieceBank.Shot(11, 1)->eye.x, -15.0f);
  // Step-in: A left-handed, B right-handed.
  EXPECT_FLOAT_EQ(StepInBank.Shot(0, 0)->eye.y, -90.0f);
  EXPECT_FLOAT_EQ(StepInBank.Shot(0, 1)->eye.y, 90.0f);
  // The home-run rows: round-first start shots cut at gain 0.5, end shots glide at 0.05.
  EXPECT_FLOAT_EQ(HomeRunBank.Slot(0)->gain, 0.5f);
  EXPECT_FLOAT_EQ(HomeRunBank.Slot(1)->gain, 0.05f);
  EXPECT_FLOAT_EQ(HomeRunBank.Slot(31)->pushIn, 10.0f);
  for (int s = 38; s < 50; ++s) {
    const CCameraView& v = *HomeRunBank.Slot(s);
    const float d = std::sqrt(v.eye.x * v.eye.x + v.eye.y * v.eye.y + v.eye.z * v.eye.z);
    EXPECT_EQ(v.eyeForm, 0);
    EXPECT_GE(d, 65.0f);
    EXPECT_LE(d, 310.0f);
  }
  // Batting views: the offset and the medium shot are built alike; the pitcher's is tight.
  EXPECT_TRUE(SameValues(*BatViewBank.Slot(1), *BatViewBank.Slot(3)));
  EXPECT_FLOAT_EQ(BatViewBank.Slot(4)->viewWindow, 0.065f);
}
