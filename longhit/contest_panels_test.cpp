#include "longhit/contest_panels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "longhit/contest_test_world.h"
#include "longhit/home_run_contest.h"
#include "osd/osd_test_screens.h"
#include "tools/legibility.h"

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
  EXPECT_EQ(TextOf(panel.header, "|"), "^c4^BEST|^c21^OUT|^c9^HR");  // HR nearest the left edge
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

// The panel's words stand on the plate's dark blue and its figures on the value boxes' blue
// (the disc's art: 14, 26, 60 and 40, 80, 170). Their thin small letters blend into what is
// round them and read about a fifth darker than their colour, so each colour must read at
// 6 or more there to read at 4.5 as drawn: the grey of colour 0 and the header's own blue
// and red (colours 2 and 3) do not.
TEST_F(ContestPanels, ThePanelsWordsReadOnTheirPlates) {
  ContestBatterPanel panel;
  ContestDistanceMeter meter;
  for (int side : {0, 1}) {
    panel.BatterPanelShow(contest, 0, side);
    meter.DistanceMeterShow(side);
    const uint8_t plate[3] = {14, 26, 60}, box[3] = {40, 80, 170};
    auto expectReads = [&](int s, const uint8_t* on, const char* what) {
      // A text that opens with a colour code never shows its string's own colour.
      const std::string text = TextOf(s);
      std::vector<int> colours;
      if (text.rfind("^c", 0) != 0) colours.push_back(fonts_.strings[s].colourCode);
      for (size_t at = text.find("^c"); at != std::string::npos; at = text.find("^c", at + 2))
        colours.push_back(std::atoi(text.c_str() + at + 2));
      for (int c : colours) {
        uint8_t colour[4];
        palette_.ColorGet(c, colour);
        EXPECT_GE(legibility::Contrast(legibility::Luminance(colour), legibility::Luminance(on)), 6.0)
            << what << " colour " << c << " side " << side;
      }
    };
    expectReads(panel.name, plate, "name");
    expectReads(panel.number, plate, "number");
    expectReads(panel.header, plate, "header");
    for (int v : panel.values) expectReads(v, box, "value");
    expectReads(meter.title, plate, "meter title");
    expectReads(meter.text, box, "distance");
    panel.BatterPanelHide();
    meter.DistanceMeterHide();
  }
}

}  // namespace
