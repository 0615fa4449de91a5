// The create-player screen's rules: the record each caller edits, the names, going back and
// the save question.
#include <gtest/gtest.h>

#include <cstring>

#include "core/team_record.h"
#include "frontend/roster/create_screen.h"
#include "frontend/roster/roster_fixture.h"
#include "frontend/roster/trade_screen.h"

namespace {

class Create : public ::testing::Test {
 protected:
  void SetUp() override {
    rosterfix::League();
    TradeScreen::leagueFlag = 0;
  }
  CreateScreen s;
};

TEST_F(Create, KindPageTakesAFreeSlotOrTheRookie) {
  EXPECT_EQ(s.KindTake(), 0);
  EXPECT_EQ(s.editor.player, kFirstCreatedSlot);
  EXPECT_EQ(s.editor.copy[42], 2) << "a position player starts at first base";
  for (int id = kFirstCreatedSlot; id < kFirstCreatedSlot + kCreatedSlots; ++id) rosterfix::NameSet(id, "A", "B");
  EXPECT_EQ(s.KindTake(), 8) << "every slot is taken";
  s.careerFlag = 1;
  s.kind = CreateScreen::kPitcher;
  EXPECT_EQ(s.KindTake(), 0);
  EXPECT_EQ(s.editor.player, kRookieSlot);
  EXPECT_EQ(s.editor.copy[42], 0);
  EXPECT_EQ(s.editor.positionLocked, 1);
  char title[64];
  s.GetTitle(title);
  EXPECT_STREQ(title, "CAREER MODE");
}

TEST_F(Create, NamesGoingBackAndTheSaveQuestion) {
  s.KindTake();
  s.NameSet(0, "Bartholomew-Maximilian");
  EXPECT_STREQ(s.Name(0), "Bartholomew-Max") << "15 characters are kept";
  EXPECT_EQ(s.NameDone(1), 12) << "an empty last name";
  s.GeneralBack();
  EXPECT_STREQ(s.Name(0), "") << "going back with only a first name erases it";
  s.NameSet(0, "Sam");
  s.NameSet(1, "Adler");
  EXPECT_EQ(s.NameDone(1), 0);
  EXPECT_EQ(reinterpret_cast<PlayerRecord*>(s.editor.copy)->Int16(PlayerRecord::kSpokenName), 2523);
  s.GeneralBack();
  EXPECT_STREQ(s.Name(1), "Adler");

  EXPECT_EQ(s.SaveQuestion(), 9) << "a free agent may be placed";
  CreatedPlayerSave(&s.editor);
  LowMem_TeamA(3)->roster.Add(kFirstCreatedSlot);
  EXPECT_EQ(s.SaveQuestion(), 13) << "a rostered player is only saved";
  EXPECT_EQ(s.ListTake(0), 0);
  EXPECT_EQ(s.editor.positionLocked, 1);
  EXPECT_EQ(s.ListTake(1), 14);
  EXPECT_EQ(s.NextScreen(1), 44);
  EXPECT_EQ(s.placedRookie, kFirstCreatedSlot);
  s.previousScreen = 47;
  EXPECT_EQ(s.NextScreen(-1), 15);
}

}  // namespace
