#include "frontend/teamsel/teamsel_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "core/league_data.h"

using namespace teamsel;

namespace {

struct PadsFixed {
  explicit PadsFixed(int mask) { PadConnectedFix(mask); }
  ~PadsFixed() { PadConnectedFix(-1); }
};

TEST(TeamselRules, ControllerStepFollowsPlugsAndTheOtherSide) {
  struct Case {
    int pads, value, other, up, want;
  } cases[] = {
      {0x1, 0, 2, 1, 2},  // only controller 1: up from controller 1 passes controller 2
      {0x1, 2, 0, 1, 2},  // the other side holds controller 1: the computer stays
      {0x1, 2, 0, 0, 2},
      {0x3, 2, 0, 1, 1},  // up from the computer wraps to 0, taken, then 1
      {0x3, 0, 1, 1, 2},
      {0x3, 2, 2, 0, 1},  // down from the computer
      {0x2, 1, 2, 0, 2},  // controller 1 unplugged: down from 2 goes to the computer
      {0x0, 2, 2, 1, 2},
  };
  for (const Case& c : cases) {
    PadsFixed pads(c.pads);
    EXPECT_EQ(ControllerStep(c.value, c.other, c.up), c.want)
        << "pads " << c.pads << " value " << c.value << " other " << c.other << " up " << c.up;
  }
  EXPECT_EQ(ChangeSound(2, 2), 10);
  EXPECT_EQ(ChangeSound(0, 2), 3);
}

TEST(TeamselRules, ClubCyclesWrapAndNeverLandOnTheOtherClub) {
  struct Case {
    int club, other, up, want;
  } free[] = {{29, 5, 1, 0}, {29, 0, 1, 1}, {0, 29, 0, 28}, {4, 5, 1, 6}, {6, 5, 0, 4}, {0, 1, 0, 29}};
  for (const Case& c : free) EXPECT_EQ(ClubStepFree(c.club, c.other, c.up), c.want) << c.club << " " << c.other;
  // The away side runs through the second league, the home side through the first.
  EXPECT_EQ(ClubStepLeague(29, 0, 1), 14);
  EXPECT_EQ(ClubStepLeague(14, 0, 0), 29);
  EXPECT_EQ(ClubStepLeague(13, 1, 1), 0);
  EXPECT_EQ(ClubStepLeague(0, 1, 0), 13);
  EXPECT_EQ(ClubStepLeague(3, 0, 1), 14);  // a club outside the side's range starts it over
}

TEST(TeamselRules, SideSettingsNameTheSideEachControllerPlays) {
  uint8_t* s = LowMem_Settings();
  struct Case {
    int away, home, want40, want41;
  } cases[] = {{0, 2, 0, 2}, {1, 0, 1, 0}, {2, 2, 2, 2}, {2, 1, 2, 1}, {0, 1, 0, 1}};
  for (const Case& c : cases) {
    SetGameSetting(s, 40, 77);
    SetGameSetting(s, 41, 77);
    SideSettingsWrite(s, c.away, c.home);
    EXPECT_EQ(GetGameSetting(s, 40), c.want40) << c.away << " " << c.home;
    EXPECT_EQ(GetGameSetting(s, 41), c.want41) << c.away << " " << c.home;
  }
}

TEST(TeamselRules, ShuffleMakesFourPicksIn26Frames) {
  Shuffle sh;
  sh.Start();
  int frames = 0, picks = 0;
  while (sh.Running()) {
    picks += sh.Step();
    ++frames;
  }
  EXPECT_EQ(frames, 26);
  EXPECT_EQ(picks, 4);
}

TEST(TeamselRules, StatisticsTableHoldsRanksAndDashesForTheAllStarSides) {
  for (int club : {30, 31})
    for (int r = 0; r < kStatRows; ++r) {
      EXPECT_STREQ(StatValue(club, r), "-");
      EXPECT_STREQ(StatRank(club, r), "-");
    }
  EXPECT_STREQ(StatValue(32, 0), "-");
  // Clubs 2 and 3 show their fixed rows as they stand.
  const char* const fixed[2][2][kStatRows] = {
      {{"103", "58", ".275", "223", "857", ".455", "100", "3.87", ".640", "53", "5"},
       {"1", "1", "3", "2", "1", "2", "11", "8", "1", "4", "2"}},
      {{"55", "106", ".253", "133", "640", ".390", "102", "5.29", ".342", "25", "1"},
       {"29", "28", "23", "29", "25", "27", "10", "30", "29", "29", "6"}}};
  for (int k = 0; k < 2; ++k)
    for (int r = 0; r < kStatRows; ++r) {
      EXPECT_STREQ(StatValue(2 + k, r), fixed[k][0][r]) << 2 + k << " " << kStatLabels[r];
      EXPECT_STREQ(StatRank(2 + k, r), fixed[k][1][r]) << 2 + k << " " << kStatLabels[r];
    }
  // The other clubs rank 1-30 among the figures shown: one more than the clubs ahead of
  // them (fewer losses and a lower ERA ahead), ties sharing a rank.
  for (int r = 0; r < kStatRows; ++r) {
    const bool low = r == 1 || r == 7;
    for (int club = 0; club < 30; ++club) {
      if (club == 2 || club == 3) continue;
      const double v = std::stod(StatValue(club, r));
      int ahead = 0;
      for (int o = 0; o < 30; ++o) {
        const double w = std::stod(StatValue(o, r));
        ahead += low ? w < v : w > v;
      }
      EXPECT_EQ(std::stoi(StatRank(club, r)), ahead + 1) << club << " " << kStatLabels[r];
    }
  }
  // Wins and losses of a simulated club add up to the season's games.
  for (int club = 0; club < 30; ++club) {
    if (club != 2 && club != 3) {
      EXPECT_EQ(std::stoi(StatValue(club, 0)) + std::stoi(StatValue(club, 1)), 162) << club;
    }
  }
}

TEST(TeamselRules, DivisionsOfTheClubs) {
  EXPECT_STREQ(DivisionText(29), "NL West");
  EXPECT_STREQ(DivisionText(10), "AL West");
  EXPECT_STREQ(DivisionText(13), "AL West");
  EXPECT_STREQ(DivisionText(14), "NL East");
  EXPECT_STREQ(DivisionText(30), "AL All-Star");
  EXPECT_STREQ(DivisionText(31), "NL All-Star");
}

}  // namespace
