// The create-user screen's choosing and editing, and the head-to-head screen's order.
#include "frontend/card/user_screens.h"

#include <gtest/gtest.h>

#include "core/league_data.h"
#include "frontend/shell/user_records.h"

namespace {

constexpr uint32_t kUp = 0x1000, kRight = 0x2000, kDown = 0x4000, kLeft = 0x8000, kCross = 0x40, kSquare = 0x80;

class UserScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    // Googletest runs this before each test, so a user named in one test is free again in the
    // next.
    LowMem_ColdStart();
    UserRecords::Init();
  }
};

TEST_F(UserScreens, CreatingAUserTypesItsInitials) {
  UserCreateScreen s;
  const struct {
    uint32_t press;
    int selected;
  } moves[] = {{kUp, 3}, {kDown, 0}, {kRight, 4}, {kDown, 5}, {kLeft, 1}, {kUp, 0}};
  // The panels stand in two columns of four: up from 0 wraps to 3 within its column, and right
  // from 0 goes to 4 on the same row.
  for (const auto& m : moves) {
    s.Input(m.press);
    EXPECT_EQ(s.selected, m.selected);
  }
  s.Input(kCross);  // user 1 is free: "AAA"
  EXPECT_STREQ(s.edit, "AAA");
  // The mark starts on letter 0, so the edits give ABA, then ABZ, and the last up turns Z back to
  // A.
  s.Input(kRight);
  s.Input(kUp);  // B
  s.Input(kRight);
  s.Input(kDown);  // Z
  s.Input(kLeft);
  s.Input(kLeft);
  s.Input(kLeft);  // the mark wraps to the last letter
  s.Input(kUp);    // Z -> A
  s.Input(kCross);
  EXPECT_STREQ(UserRecords::UserNameGet(UserRecords::Block(), 0), "ABA");
  EXPECT_EQ(s.editing, 0);
  s.selected = 2;
  s.Input(kCross);
  EXPECT_STREQ(s.edit, "CCC") << "a free user starts with his own letter";
  s.Input(kCross);
  s.selected = 5;
  s.Input(kSquare);
  EXPECT_EQ(s.asking, 0) << "square on a free user only sounds";
}

TEST_F(UserScreens, HeadToHeadOrder) {
  uint8_t* r = UserRecords::Block();
  EXPECT_EQ(UserVsUserScreen::ShownStep(0, -1), 8) << "the first visit shows the computer";
  EXPECT_EQ(UserVsUserScreen::ShownStep(8, 1), 8) << "nobody else: stays";
  UserRecords::UserNameSet(r, 2, "BOB");
  UserRecords::UserNameSet(r, 5, "EVE");
  EXPECT_EQ(UserVsUserScreen::ShownStep(8, 1), 2);
  EXPECT_EQ(UserVsUserScreen::ShownStep(2, -1), 8);
  // Rows count the users in use other than the one shown, in rising order: with 2 shown, row 0 is
  // 5, row 1 is the computer at 8 and row 2 has nobody.
  EXPECT_EQ(UserVsUserScreen::RowUser(2, 0), 5);
  EXPECT_EQ(UserVsUserScreen::RowUser(2, 1), 8);
  EXPECT_EQ(UserVsUserScreen::RowUser(2, 2), -1);
}

}  // namespace
