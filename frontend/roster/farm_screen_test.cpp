// The farm-system page driven by the pads: a promotion with a demotion, the lists' rows and
// the way out.
#include "frontend/roster/farm_screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/team_record.h"
#include "frontend/roster/offseason_screen.h"
#include "frontend/roster/trade_screen.h"
#include "frontend/roster/roster_fixture.h"
#include "osd/fe_library.h"
#include "osd/fe_pools.h"
#include "osd/fe_test_plates.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_test_widgets.h"

namespace {

class FarmPage : public fescreens::Fixture {
 protected:
  void SetUp() override {
    fescreens::Fixture::SetUp();
    league::Build();
    std::memcpy(LowMem_TeamB(0), LowMem_TeamA(0), 35 * sizeof(TeamRecord));
    SettingSet(kSettingUser1Club, 5);
    SettingSet(kSettingUser2Club, 255);
    OffseasScreen::hintFlag = 0;
    m = std::make_unique<MinorScreen>();
    m->previousScreen = 23;
  }
  int Step(uint32_t presses = 0) {
    FePressesSet(presses, 0);
    const int code = m->Update();
    Widgets();
    return code;
  }
  void Settle() {
    for (int i = 0; i < 40 && m->state != 3 && m->state != 4; ++i) Step();
  }
  // The panel's line i as laid out.
  std::string Line(int i) {
    const int s = m->panel.lines[i];
    if (!fonts_->Live(s)) return "";
    const FeStringMetric& metric = fonts_->strings[s].metric;
    std::string out;
    for (int k = 0; k < metric.segmentCount; ++k) out += fonts_->StoreText(metric.segmentText[k]);
    return out;
  }
  std::unique_ptr<MinorScreen> m;
};

TEST_F(FarmPage, PromoteOneDemoteOne) {
  Settle();
  ASSERT_EQ(m->state, 3);
  EXPECT_EQ(m->clubShown, 5);
  const int up = m->PlayerOfRow(1, 0), down = m->PlayerOfRow(0, 0);
  Step(0x2000);  // right: the farm
  EXPECT_EQ(m->activeSide, 1);
  Step(kFeConfirm);
  char row[128];
  m->RowFormat(1, 0, 1, row);
  EXPECT_EQ(std::string(row).substr(0, 4), "^c3^") << row;
  Step(0x8000);  // left
  Step(kFeConfirm);
  Step(0x20);  // circle
  EXPECT_EQ(m->lastMessage, 177);
  EXPECT_LT(LowMem_TeamB(5)->roster.SlotOf(up), 25);
  EXPECT_GE(LowMem_TeamB(5)->roster.SlotOf(down), 25);
  EXPECT_EQ(m->state, 4);
  box_->state = 0;
  box_->result = kFeConfirm;
  Step();
  EXPECT_EQ(m->state, 3) << "OK goes back to the lists";
  int code = 0;
  for (int i = 0; i < 60 && code == 0; ++i) code = Step(i == 0 ? kFeBack : 0);
  EXPECT_EQ(code, -1);
  EXPECT_EQ(m->NextScreen(code), 23);
}

TEST_F(FarmPage, FromTheOffseasonTheHintComesFirstOnce) {
  m->previousScreen = 50;
  Settle();
  EXPECT_EQ(m->lastMessage, 40);
  EXPECT_EQ(OffseasScreen::hintFlag, 1);
  box_->state = 0;
  box_->result = kFeConfirm;
  int code = 0;
  for (int i = 0; i < 80 && code == 0; ++i) code = Step(m->state == 3 && i % 2 ? kFeBack : 0);
  EXPECT_EQ(code, -1);
  m->lastMessage = 0;
  Settle();
  EXPECT_EQ(m->lastMessage, 0);
}

// The panel beside the lists follows the highlight of the active list: a major leaguer's
// lines, then, on the farm side, its first prospect's; leaving frees it.
// The long list's fifteen rows stand between the club's name (y 340) and the bottom strip
// (y 40, the button bar's); plain names are light on the dark backing.
TEST_F(FarmPage, TheLongListFitsBetweenTheNameAndTheBottomStrip) {
  Settle();
  const FeList* major = lists_->Get(m->lists[0]);
  ASSERT_NE(major, nullptr);
  ASSERT_EQ(major->visible, 15);
  const float step = major->lineHeight + major->gap;
  const float first = major->mover.y, last = first - float(major->visible - 1) * step;
  EXPECT_LE(first + major->lineHeight, 340.0f);
  EXPECT_GE(last, 40.0f + major->lineHeight / 4) << "the last row's glyphs clear the strip";
  char row[128];
  m->RowFormat(0, 1, 0, row);
  EXPECT_NE(std::string(row).find("^m29^^c19^"), std::string::npos) << row;
  for (const int32_t s : m->texts) EXPECT_EQ(fonts_->strings[s].colourCode, kFeRodTextPlain) << "the lists' names";
  m->RowFormat(1, 0, 0, row);
  EXPECT_NE(std::string(row).find("^m29^^c9^"), std::string::npos) << "a prospect light blue: " << row;
}

TEST_F(FarmPage, ThePanelShowsTheHighlightedPlayer) {
  FeMugMan mugs(1);
  g_feMugMan = &mugs;
  fetest::BoxesInstalled installed;
  FeBoxMan& boxes = installed.boxes;
  Settle();
  Step(kFeDown);
  ASSERT_NE(LowMem_Player(m->PlayerOfRow(0, 1))->Position(), 0) << "the sample club's second row is a batter";
  // His face is the picture his record names (the sample league's numbers run 15 past the
  // ids), not the picture numbered as his id.
  ASSERT_GE(m->panel.face, 0);
  const int picture = LowMem_Player(m->PlayerOfRow(0, 1))->Int16(PlayerRecord::kFace);
  EXPECT_NE(picture, m->PlayerOfRow(0, 1));
  EXPECT_EQ(mugs.mugs[m->panel.face].player, picture);
  ASSERT_EQ(LowMem_Player(m->PlayerOfRow(1, 0))->Position(), 0) << "and its first prospect a pitcher";
  // A batter's three lines (the sample league has played nothing), the fourth blank.
  EXPECT_EQ(Line(0), "BA^c19^0.000");
  EXPECT_EQ(Line(1), "RBI^c19^0");
  EXPECT_EQ(Line(2), "HR^c19^0");
  EXPECT_EQ(Line(3), " ");
  Step(0x2000);  // right: the farm
  EXPECT_EQ(Line(0), "W^c19^0");
  EXPECT_EQ(Line(1), "L^c19^0");
  EXPECT_EQ(Line(2).substr(0, 3), "ERA");
  // Labels (the lines' own colour) and values read on the panel's dark box. It and the lists'
  // backings are solid: nothing of the park shows through behind the rows.
  const FeBox* box = boxes.Get(m->panel.box);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->shade, 255.0f);
  for (int32_t b : m->backing) {
    ASSERT_NE(boxes.Get(b), nullptr);
    EXPECT_EQ(boxes.Get(b)->shade, 255.0f) << "backing " << b;
  }
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(fonts_->Live(m->panel.lines[i]));
    const std::string line = Line(i);
    EXPECT_GE(fetest::RatioOnBox(*palette_, fonts_->strings[m->panel.lines[i]].colourCode, box->shade), 4.5) << line;
    ASSERT_NE(line.find("^c"), std::string::npos) << line;
    EXPECT_GE(fetest::RatioOnBox(*palette_, std::atoi(line.c_str() + line.find("^c") + 2), box->shade), 4.5) << line;
  }
  int code = 0;
  for (int i = 0; i < 60 && code == 0; ++i) code = Step(i == 0 ? kFeBack : 0);
  EXPECT_EQ(code, -1);
  for (int32_t l : m->panel.lines) EXPECT_FALSE(fonts_->Live(l));
  g_feMugMan = nullptr;
}

}  // namespace
