// Users, logins, head-to-head wins and the feat tables.
#include "frontend/shell/user_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/league_data.h"
#include "core/player_stats.h"
#include "core/team_record.h"

namespace {

class Users : public ::testing::Test {
 protected:
  // Starts from a cold data block and then resets the user records. A test therefore begins with
  // user 8 as the only one in use, no logins and empty feat tables.
  void SetUp() override {
    LowMem_ColdStart();
    r = UserRecords::Block();
    UserRecords::Init(r);
  }
  // A finished game: side 0 scored `runs0`, side 1 `runs1`; settings 1, 40, 41.
  void Game(int runs0, int runs1, int type, int control0, int control1) {
    // The two run totals sit 66 bytes apart (61 and 127) and are one byte each, so a score above
    // 255 would wrap.
    uint8_t* line = LowMem_LineScore();
    line[61] = uint8_t(runs0);
    line[127] = uint8_t(runs1);
    uint8_t* s = LowMem_Settings();
    SetGameSetting(s, 1, type);
    SetGameSetting(s, 40, control0);
    SetGameSetting(s, 41, control1);
  }
  uint8_t* r = nullptr;
};

TEST_F(Users, ColdStartAndNames) {
  // The count is 1 and not 0 because the computer's record counts as in use from the start.
  EXPECT_EQ(UserRecords::UsersInUse(r), 1);
  EXPECT_STREQ(UserRecords::UserNameGet(r, 8), "CPU");
  EXPECT_STREQ(UserRecords::UserNameGet(r, 0), "---");
  EXPECT_STREQ(UserRecords::UserNameGet(r, -1), "---");
  EXPECT_EQ(UserRecords::SideUserGet(r, 0), -1);
  EXPECT_EQ(UserRecords::SideUserGet(r, 2), -1);
  for (int c = 0; c < UserRecords::kCategories; ++c) EXPECT_EQ(UserRecords::FeatCount(r, c), 0);
  // Setting a name is also what puts a free user in use, so the count below rises to 2. The fourth
  // letter is dropped because the field holds three characters and a zero.
  UserRecords::UserNameSet(r, 2, "ABCD");
  EXPECT_STREQ(UserRecords::UserNameGet(r, 2), "ABC");
  EXPECT_EQ(UserRecords::UsersInUse(r), 2);
}

TEST_F(Users, GamesBookWinsAndFeats) {
  UserRecords::UserNameSet(r, 0, "ABC");
  UserRecords::SideUserSet(r, 0, 0);
  // An exhibition: controller 1 plays side 0 (away) and wins 5-2 against the computer.
  Game(5, 2, 2, 0, 2);
  UserRecords::GameBook(r);
  EXPECT_EQ(UserRecords::WinsAgainst(r, 0, 8), 1);
  EXPECT_EQ(UserRecords::LossesTotal(r, 0), 0);
  EXPECT_EQ(UserRecords::FeatCount(r, 13), 1);
  EXPECT_EQ(UserRecords::FeatValue(r, 13, 0), 5.0f);
  EXPECT_STREQ(UserRecords::FeatInitials(r, 13, 0), "ABC");
  EXPECT_EQ(UserRecords::FeatValue(r, 15, 0), 2.0f) << "runs allowed";
  // The computer's side books no feats: only the human side's one team-runs entry.
  EXPECT_EQ(UserRecords::FeatCount(r, 13), 1);

  // Computer against computer: nothing, even with users logged in.
  Game(1, 9, 2, 2, 2);
  UserRecords::GameBook(r);
  EXPECT_EQ(UserRecords::WinsTotal(r, 8), 0);
  EXPECT_EQ(UserRecords::FeatCount(r, 13), 1);

  // A season game with controller 1 on the home side: the logins swap sides.
  UserRecords::UserNameSet(r, 1, "XYZ");
  UserRecords::SideUserSet(r, 1, 1);
  // Settings 40 and 41 name the controller of each side: 1 on side 0, 0 on side 1. Logins follow
  // the controller, so user 0 gets side 1's 4 runs and user 1 gets side 0's 3.
  Game(3, 4, 0, 1, 0);
  UserRecords::GameBook(r);
  EXPECT_EQ(UserRecords::WinsAgainst(r, 0, 1), 1) << "user 0 played side 1, which won";
}

TEST_F(Users, FeatTablesKeepTheTenHighest) {
  for (int v = 1; v <= 10; ++v) UserRecords::FeatOffer(r, 0, "P", "ABC", float(v));
  EXPECT_EQ(UserRecords::FeatCount(r, 0), 10);
  UserRecords::FeatOffer(r, 0, "LOW", "ABC", 1.0f);  // equal to the lowest: stays out
  EXPECT_EQ(UserRecords::FeatValue(r, 0, 9), 1.0f);
  UserRecords::FeatOffer(r, 0, "A VERY LONG PLAYER NAME THAT GOES ON", "ABC", 7.5f);
  EXPECT_EQ(UserRecords::FeatValue(r, 0, 0), 10.0f);
  // The kept values are now 10, 9, 8, 7.5, 7 and so on down to 2. The new one lands at index 3,
  // and the 1 falls out of the full table.
  EXPECT_EQ(UserRecords::FeatValue(r, 0, 3), 7.5f);
  EXPECT_EQ(std::strlen(UserRecords::FeatText(r, 0, 3)), 23u);
  EXPECT_EQ(UserRecords::FeatValue(r, 0, 9), 2.0f);
  UserRecords::FeatOffer(r, 1, "ZERO", "ABC", 0.0f);
  EXPECT_EQ(UserRecords::FeatCount(r, 1), 0);
}

TEST_F(Users, DeletingAUser) {
  for (int u : {0, 3, 4}) UserRecords::UserNameSet(r, u, "U");
  UserRecords::WinAdd(r, 0, 3);
  UserRecords::WinAdd(r, 4, 3);
  // User 3 also wins a game, so clearing him has to remove his own wins as well as those against
  // him.
  UserRecords::WinAdd(r, 3, 0);
  UserRecords::FeatOffer(r, 2, "P", "DDD", 3.0f);
  UserRecords::SideUserSet(r, 1, 3);
  UserRecords::UserClear(r, 3);
  EXPECT_EQ(UserRecords::WinsAgainst(r, 0, 3), 0);
  EXPECT_EQ(UserRecords::WinsAgainst(r, 4, 3), 0);
  EXPECT_EQ(UserRecords::WinsTotal(r, 3), 0);
  EXPECT_EQ(UserRecords::UserInUse(r, 3), 0);
  EXPECT_EQ(UserRecords::FeatCount(r, 2), 1) << "his feats stay";
  EXPECT_EQ(UserRecords::SideUserGet(r, 1), -1) << "his login goes with him";
}

TEST_F(Users, LoginSteps) {
  for (int u : {0, 2, 5, 7}) UserRecords::UserNameSet(r, u, "U");
  UserRecords::SideUserSet(r, 0, 2);
  const int forward[] = {0, 5, 7, -1, 0};
  // Side 1 starts at none. User 2 is passed over because side 0 holds him, and user 8 does not
  // appear although he is in use.
  for (int expected : forward) EXPECT_EQ(UserRecords::SideUserStep(r, 1, 1), expected);
  const int backward[] = {-1, 7, 5, 0, -1};
  // The forward run ended on user 0, so the first step back gives none and the next wraps to 7.
  for (int expected : backward) EXPECT_EQ(UserRecords::SideUserStep(r, 1, 0), expected);
  EXPECT_EQ(UserRecords::SideUserStep(r, 3, 1), -1);
}

}  // namespace
