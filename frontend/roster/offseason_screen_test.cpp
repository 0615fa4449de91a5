// The off-season page driven by the pads: the report stops at a request, NO declines it,
// Cross carries the log out, and Play Next Season asks the hint, signs and leaves.
#include "frontend/roster/offseason_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/team_record.h"
#include "frontend/roster/roster_fixture.h"
#include "frontend/season/team_tables.h"
#include "frontend/season/transaction_log.h"
#include "frontend/shell/fe_test_widgets.h"
#include "osd/fe_message_box.h"
#include "osd/fe_pools.h"
#include "osd/fe_test_plates.h"
#include "vevuz/plugin/random/rprandom.h"
#include "vevuz/plugin/random/rprandom_testkit.h"

namespace {

class OffseasonPage : public fescreens::Fixture {
 protected:
  void SetUp() override {
    fescreens::Fixture::SetUp();
    league::Build();
    rprandomkit::EnsureRandomEngine();
    RpRandomSeedSet(5);
    std::memcpy(LowMem_TeamB(0), LowMem_TeamA(0), 35 * sizeof(TeamRecord));
    TransactionLog::Clear();
    SettingSet(kSettingUser1Club, 2);
    SettingSet(kSettingUser2Club, 255);
    SettingSet(kSettingSeasonNumber, 0);
    SettingSet(kSettingGameMode, 2);
    OffseasScreen::appliedFlag = 0;
    OffseasScreen::hintFlag = 0;
    o = std::make_unique<OffseasScreen>();
  }
  int Step(uint32_t presses = 0) {
    FePressesSet(presses, 0);
    const int code = o->Update();
    Widgets();
    return code;
  }
  void BoxAnswer(uint32_t button) {
    box_->state = 0;
    box_->result = static_cast<int32_t>(button);
  }
  std::unique_ptr<OffseasScreen> o;
};

TEST_F(OffseasonPage, ReportRequestsMenuAndTheNextSeason) {
  const Roster& two = LowMem_TeamB(2)->roster;
  const int offered = two.PlayerInGroup(1, 0), released = LowMem_TeamB(9)->roster.PlayerInGroup(1, 1);
  SeasonLog::Append(OffseasScreen::kFreeAgent, 2, 9, -1, released);
  SeasonLog::Append(OffseasScreen::kTradeRequest, 5, 2, 11, offered, -1, -1, LowMem_TeamB(11)->roster.PlayerInGroup(1, 0));
  for (int i = 0; i < 5 && o->state != 3; ++i) Step();
  ASSERT_EQ(o->state, 3);
  for (int i = 0; i < 60 && o->state == 3; ++i) Step(kFeConfirm);
  ASSERT_EQ(o->state, 5) << "the report stops at the request";
  EXPECT_EQ(o->revealed, 1);
  // The request's lines stand as texts of their own, centred over the box's blank lines one
  // line apart from y 297, with room before "In exchange for", and fade in.
  const int height = FeFontEngine::FontHeightGet(1);
  const std::vector<std::pair<std::string, float>> want = {{"are offering", 297.0f},
                                                           {"(", 297.0f - height},
                                                           {"In exchange for", 297.0f - 2 * height - 23},
                                                           {"(", 297.0f - 3 * height - 23},
                                                           {"Do you accept the trade?", 297.0f - 4 * height - 23}};
  for (size_t i = 0; i < OffseasScreen::kBoxLines; ++i) {
    const int line = o->boxLine[i];
    if (i >= want.size()) {
      EXPECT_FALSE(fonts_->Live(line)) << i;
      continue;
    }
    ASSERT_TRUE(fonts_->Live(line)) << i;
    const FeString& s = fonts_->strings[line];
    std::string text;
    for (int k = 0; k < s.metric.segmentCount && k < 8; ++k) text += fonts_->StoreText(s.metric.segmentText[k]);
    EXPECT_NE(text.find(want[i].first), std::string::npos) << i << ": " << text;
    EXPECT_EQ(s.mover.x, 320.0f) << i;
    EXPECT_EQ(s.mover.y, want[i].second) << i;
    ASSERT_GT(box_->lineCount, 0);
    EXPECT_LE(s.depth, fonts_->strings[box_->lines[0]].depth) << i << ": in front of the box, as its own lines";
  }
  for (int i = 0; i < 15; ++i) Step();
  EXPECT_EQ(fonts_->strings[o->boxLine[0]].mover.alpha[0], 255) << "faded in";
  const int first = o->boxLine[0];
  BoxAnswer(kFeBack);  // NO
  Step();
  EXPECT_EQ(o->boxLine[0], -1);
  for (int i = 0; i < 16; ++i) Step();
  EXPECT_FALSE(fonts_->Live(first)) << "faded out with the box";
  EXPECT_EQ(SeasonLog::Word(1, 0), OffseasScreen::kDeclined);
  for (int i = 0; i < 10 && o->state != 4; ++i) Step();
  ASSERT_EQ(o->state, 4);
  {
    // The declined offer's row breaks onto a second line: the rows stand far enough apart
    // for it to end above the next row.
    const FeList* report = lists_->Get(o->lists[0]);
    ASSERT_NE(report, nullptr);
    const FeFontEngine& fe = *fonts_;
    const int32_t upper = report->rowStrings[0], twoLines = report->rowStrings[1];
    ASSERT_TRUE(fe.Live(upper) && fe.Live(twoLines));
    const FeStringMetric& m = fe.strings[twoLines].metric;
    float drop = 0;
    for (int k = 0; k < m.segmentCount && k < 8; ++k) drop = std::max(drop, m.segmentY[k]);
    EXPECT_GT(drop, 0.0f) << "two lines";
    const float step = fe.strings[upper].mover.y - fe.strings[twoLines].mover.y;
    EXPECT_GE(step, drop + float(FeFontEngine::FontHeightGet(0))) << "a row's second line runs into the next row";
    // The first row stands under the rod's slab, on the bar, not across the slab's foot.
    ASSERT_GE(o->rod, 0);
    const FeRod& rod = rods_->rods[o->rod];
    EXPECT_LE(fe.strings[upper].mover.y + float(FeFontEngine::FontHeightGet(0)), rod.mover.y - rod.anchorY * rod.scaleY);
  }
  char row[128];
  o->RowFormat(0, 1, 0, row);
  EXPECT_NE(std::string(row).find("declined to trade"), std::string::npos) << row;
  o->RowFormat(0, 0, 0, row);
  EXPECT_NE(std::string(row).find("became a free agent."), std::string::npos) << row;
  // Light on the rod's dark bars: the title and the plain words near-white, the date light blue.
  ASSERT_TRUE(fonts_->Live(o->title));
  EXPECT_EQ(fonts_->strings[o->title].colourCode, kFeRodTextPlain);
  ASSERT_GE(o->rod, 0);
  EXPECT_TRUE(rods_->rods[o->rod].flags & FeRod::kOpaquePanels) << "the stands show through the rod's bars";
  EXPECT_EQ(std::string(row).rfind("^c9^", 0), 0u) << row;
  EXPECT_NE(std::string(row).find("^c19^became"), std::string::npos) << row;

  Step(kFeConfirm);
  EXPECT_EQ(OffseasScreen::appliedFlag, 1);
  EXPECT_GE(two.SlotOf(offered), 0) << "declined: nothing moved";
  EXPECT_LT(LowMem_TeamB(9)->roster.SlotOf(released), 0);
  for (int i = 0; i < 5 && o->state != 7; ++i) Step();
  ASSERT_EQ(o->state, 7);
  for (int i = 0; i < 6; ++i) Step(kFeDown);
  Step(kFeConfirm);
  EXPECT_EQ(o->state, 5) << "the farm hint first";
  BoxAnswer(kFeConfirm);
  Step();
  EXPECT_EQ(o->state, 7);
  Step(kFeConfirm);
  ASSERT_EQ(o->state, 8) << "club 9 signs a free agent";
  int code = 0;
  for (int i = 0; i < 200 && code == 0; ++i) code = Step(i % 2 ? kFeConfirm : 0);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(o->NextScreen(code), 20);
  EXPECT_EQ(Setting(kSettingSeasonNumber), 1);
  EXPECT_EQ(OffseasScreen::appliedFlag, 0);
  EXPECT_EQ(OffseasScreen::hintFlag, 0);
}

TEST_F(OffseasonPage, AnEmptyLogOpensOnTheMenuAndTheBoxesSayTheirRecords) {
  Step();
  EXPECT_EQ(o->state, 6);
  SeasonLog::Append(OffseasScreen::kTradeRequest, 5, 2, 11, LowMem_TeamB(2)->roster.PlayerInGroup(1, 0), -1, -1,
                    LowMem_TeamB(11)->roster.PlayerInGroup(1, 0));
  // Mode 4 (a declined trade) and 2 (traded): the two clubs' players around their heading.
  char lines[OffseasScreen::kBoxLines][128];
  int middle = -2;
  ASSERT_EQ(OffseasScreen::BoxLinesCompose(0, 4, lines, &middle), 5);
  EXPECT_EQ(middle, 2);
  EXPECT_EQ(std::string(lines[0]).find("The ^c9^"), 0u) << lines[0];
  EXPECT_NE(std::string(lines[2]).find(", in exchange for"), std::string::npos) << lines[2];
  EXPECT_NE(std::string(lines[4]).find("rejected the trade."), std::string::npos) << lines[4];
  for (int i : {1, 3}) EXPECT_NE(std::string(lines[i]).find(" ^c9^("), std::string::npos) << lines[i];
  ASSERT_EQ(OffseasScreen::BoxLinesCompose(0, 1, lines, &middle), 3);
  EXPECT_EQ(middle, -1);
  EXPECT_NE(std::string(lines[2]).find("Would you like to resign him?"), std::string::npos) << lines[2];
  // The lines stand in the message box: every letter of every kind reads on its body over
  // the lightest backdrop.
  for (int mode = 0; mode < 6; ++mode) {
    const int n = OffseasScreen::BoxLinesCompose(0, mode, lines, &middle);
    for (int i = 0; i < n; ++i)
      for (int colour : fetest::LetterColours(lines[i], FeMessageBox::kTextColour))
        EXPECT_GE(fetest::RatioOnBox(*palette_, colour, 196), 4.5) << "mode " << mode << ": " << lines[i];
  }
}

// The retired players' list stands under its title and its column heading, which reads on
// the rod's dark bar; the heading goes with the list when Triangle returns to the menu.
TEST_F(OffseasonPage, TheRetiredListHasItsHeading) {
  PlayerRecord* gone = LowMem_Player(LowMem_TeamB(3)->roster.PlayerInGroup(1, 0));
  gone->b[PlayerRecord::kAvailability] = uint8_t(-1);
  for (int i = 0; i < 5 && o->state != 7; ++i) Step();
  ASSERT_EQ(o->state, 7);
  for (int i = 0; i < 5; ++i) Step(kFeDown);
  Step(kFeConfirm);
  Step();
  ASSERT_EQ(o->state, 12);
  ASSERT_TRUE(fonts_->Live(o->heading));
  const FeString& h = fonts_->strings[o->heading];
  EXPECT_STREQ(fonts_->StoreText(h.metric.segmentText[0]), "Player");
  EXPECT_EQ(h.mover.x, 120.0f);
  EXPECT_EQ(h.mover.y, 308.0f);
  std::string heading;
  for (int i = 0; i < h.metric.segmentCount; ++i) heading += fonts_->StoreText(h.metric.segmentText[i]);
  EXPECT_EQ(heading, "PlayerYear Retired");
  fetest::ExpectReadsOnDarkPanel(*palette_, *fonts_, o->heading);
  Step(kFeBack);
  EXPECT_FALSE(fonts_->Live(o->heading));
  for (int i = 0; i < 5 && o->state != 7; ++i) Step();
  EXPECT_EQ(o->state, 7);
}

// A player who retires in an off-season is listed under the first year he no longer plays:
// the year after the one in the report's title ("2004 Off Season" lists 2005).
TEST_F(OffseasonPage, TheRetiredListGivesTheFirstYearHeNoLongerPlays) {
  for (int season : {0, 1}) {
    const int id = LowMem_TeamB(3)->roster.PlayerInGroup(1, season);
    TransactionLog::Clear();
    SettingSet(kSettingSeasonNumber, season);
    SeasonLog::Append(OffseasScreen::kRetired, 9, 3, -1, id, 12);
    SeasonLog::Apply(1);
    ASSERT_LT(LowMem_Player(id)->Availability(), 0) << season;
    // The report carried out, the page opens on an empty one, as the list is reached later.
    TransactionLog::Clear();
    OffseasScreen::appliedFlag = 0;
    o = std::make_unique<OffseasScreen>();
    for (int i = 0; i < 5 && o->state != 7; ++i) Step();
    ASSERT_EQ(o->state, 7);
    for (int i = 0; i < 5; ++i) Step(kFeDown);
    Step(kFeConfirm);
    Step();
    ASSERT_EQ(o->state, 12) << season;
    const int row = int(std::find(o->retired, o->retired + o->retiredCount, id) - o->retired);
    ASSERT_LT(row, o->retiredCount) << season;
    char text[128];
    o->RowFormat(3, row, 0, text);
    const std::string year = std::to_string(2004 + season);
    EXPECT_EQ(std::string(text).substr(std::string(text).size() - year.size()), year) << text;
    Step(kFeBack);
  }
}

}  // namespace
