// The start-up card check: the warning picture for each card condition and the space limit.
#include "frontend/shell/mem_card_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frontend/card/mem_card_request.h"
#include "frontend/shell/fe_pads.h"
#include "platform/memcard.h"

namespace {

class CardCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    // The low-space warning is given only when the save directory is missing, so the slot's folder
    // is cleared before the layer starts.
    std::filesystem::remove_all(plat::McHostSlotFolder(0, 0));
    plat::McHostReset();
    MemCardRequestStart();
  }
  // The first call's result and picture.
  int First(std::string* picture) {
    char name[16] = {};
    // Passing 1 also drops the last state seen, which is static in the check and would otherwise
    // carry over from an earlier test.
    const int r = MemCardCheck(1, name);
    *picture = r == 1 ? name : "";
    return r;
  }
};

TEST_F(CardCheck, PictureByCardCondition) {
  // 468 and 469 KB stand on either side of the space limit. An unformatted card is expected to go
  // on with no picture.
  const struct {
    const char* what;
    bool in;
    plat::McCardDesc desc;
    int result;
    const char* picture;
  } cases[] = {
      {"no card", false, {}, 1, "NuNoMem"},
      {"foreign", true, {plat::kMcKindForeign, true, -1}, 1, "NuInvMem"},
      {"pocket", true, {plat::kMcKindPocket, true, -1}, 1, "NuPocket"},
      {"unformatted", true, {plat::kMcKindConsole, false, -1}, 0, ""},
      {"468 KB free", true, {plat::kMcKindConsole, true, 468}, 1, "NuLowMem"},
      {"469 KB free", true, {plat::kMcKindConsole, true, 469}, 0, ""},
      {"8 MB free", true, {plat::kMcKindConsole, true, -1}, 0, ""},
  };
  for (const auto& c : cases) {
    // The steps of SetUp again, as all the cases share one test and each needs a newly started
    // layer.
    std::filesystem::remove_all(plat::McHostSlotFolder(0, 0));
    plat::McHostReset();
    MemCardRequestStart();
    if (c.in) plat::McHostInsert(0, 0, c.desc);
    else plat::McHostRemove(0, 0);
    std::string picture;
    EXPECT_EQ(First(&picture), c.result) << c.what;
    EXPECT_EQ(picture, c.picture) << c.what;
  }
}

TEST_F(CardCheck, WarningStaysUntilACardOrCross) {
  plat::McHostRemove(0, 0);
  std::string picture;
  ASSERT_EQ(First(&picture), 1);
  char name[16] = {};
  // An unchanged state answers -1, which keeps the first warning up.
  for (int frame = 0; frame < 10; ++frame) EXPECT_EQ(MemCardCheck(0, name), -1) << frame;
  plat::McHostInsert(0, 0, plat::McCardDesc{});
  int r = -1;
  // A later call polls the layer once, so the new card may take a few calls to show.
  for (int frame = 0; frame < 4 && r == -1; ++frame) r = MemCardCheck(0, name);
  EXPECT_EQ(r, 0) << "a formatted card ends the check at once";

  // Out again, and a nearly full card in: its warning stays while the idle queries answer.
  plat::McHostRemove(0, 0);
  // Gives the check time to see the empty slot, so that the next card counts as a change.
  for (int frame = 0; frame < 4; ++frame) MemCardCheck(0, name);
  plat::McHostInsert(0, 0, plat::McCardDesc{plat::kMcKindConsole, true, 100});
  r = -1;
  for (int frame = 0; frame < 4 && r == -1; ++frame) r = MemCardCheck(0, name);
  ASSERT_EQ(r, 1);
  EXPECT_STREQ(name, "NuLowMem");
  // The check treats the directory answers as the ready state it has already reported, so they do
  // not count as a change.
  for (int frame = 0; frame < 10; ++frame) EXPECT_EQ(MemCardCheck(0, name), -1) << frame;
}

}  // namespace
