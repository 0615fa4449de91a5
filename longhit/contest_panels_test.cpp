#include "longhit/contest_panels.h"

#include <gtest/gtest.h>

#include <string>

#include "longhit/contest_test_world.h"
#include "longhit/home_run_contest.h"
#include "osd/osd_test_screens.h"

namespace {

TEST(ContestPanelSides, TheBattersSideUnlessTheCameraIsBehindThePitcher) {
  const int cases[][3] = {{0, 0, 0}, {0, 1, 1}, {3, 1, 1}, {4, 1, 0}, {4, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(ContestPanelSide(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

TEST(ContestCard, TheStatisticsLineNeedsNoLoneCaret) {
  char out[128];
  ContestCardStatsFormat(out, sizeof out, 12, 40, 0.3f);
  EXPECT_STREQ(out, "HR ^c0^12^m100^^c2^RBI ^c0^40^m190^^c2^Avg ^c0^.300");
}

class ContestPanels : public fetest::OverlayScreens {
 protected:
  void SetUp() override {
    fetest::OverlayScreens::SetUp();
    if (HasFatalFailure()) return;
    fetest::ColdLeague();
    fetest::GamePlayer(0, 0, "Slugger", {}, {}, 0);
    world.settings[33] = 1;
    contest.WorldSet(&world, &play);
    contest.Init();
  }
  bool Hidden(int s) { return fonts_.Live(s) && (fonts_.strings[s].flags & FeString::kHidden); }
  ScriptedContestWorld world;
  ScriptedPlay play;
  HomeRunContest contest;
};

TEST_F(ContestPanels, TheBatterPanelShowsTheRoundsFiguresAndMovesWithTheSide) {
  ContestBatterPanel panel;
  panel.BatterPanelShow(contest, 0, 1);
  ASSERT_EQ(panel.shown, 1);
  EXPECT_EQ(TextOf(panel.values[0]), "0");
  EXPECT_EQ(PlainTextOf(panel.name).find("Slugger") != std::string::npos, true);
  contest.entrants[0].roundHomeRuns[0] = 2;
  contest.entrants[0].outs = 1;
  contest.entrants[0].roundLongest[0] = 412.9f;
  panel.BatterPanelUpdate(contest);
  EXPECT_EQ(TextOf(panel.values[0]), "2");
  EXPECT_EQ(TextOf(panel.values[1]), "1");
  EXPECT_EQ(TextOf(panel.values[2]), "412");
  // The same side again changes nothing; the other side builds it there.
  const int header = panel.header;
  panel.BatterPanelShow(contest, 0, 1);
  EXPECT_EQ(panel.header, header);
  panel.BatterPanelShow(contest, 0, 0);
  EXPECT_EQ(panel.side, 0);
  EXPECT_EQ(TextOf(panel.header, "|"), "^c4^BEST|^c3^OUT|^c2^HR");  // HR nearest the left edge
  EXPECT_EQ(TextOf(panel.values[2]), "412");
  panel.BatterPanelHide();
  EXPECT_EQ(panel.shown, 0);
  EXPECT_EQ(panel.values[0], -1);
  panel.BatterPanelUpdate(contest);  // an absent panel writes nothing
}

TEST_F(ContestPanels, TheMetersDigitsStayHiddenUntilTheyAreAskedFor) {
  ContestDistanceMeter meter;
  meter.DistanceMeterShow(1);
  EXPECT_TRUE(Hidden(meter.text));
  EXPECT_FALSE(Hidden(meter.title));
  EXPECT_EQ(TextOf(meter.title), "HOME RUN DERBY");
  meter.DistanceMeterTextSet(412.9f);
  EXPECT_EQ(TextOf(meter.text), "412 ft.");
  EXPECT_TRUE(Hidden(meter.text));  // the meter setting off: nobody shows them
  meter.DistanceMeterDigitsHide(0);
  EXPECT_FALSE(Hidden(meter.text));
  meter.DistanceMeterDigitsHide(1);
  EXPECT_TRUE(Hidden(meter.text));
  meter.DistanceMeterShow(2);
  EXPECT_EQ(meter.side, 1);
  meter.DistanceMeterHide();
  EXPECT_EQ(meter.shown, 0);
}

}  // namespace
