// The trade-rookie page driven by the pads: stepping clubs with their wrap, placing the
// rookie, taking the placement back and confirming it, and the rows the list prints.
#include "frontend/roster/putrook_screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/team_record.h"
#include "frontend/roster/created_player.h"
#include "frontend/roster/roster_fixture.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_test_widgets.h"
#include "osd/fe_box.h"
#include "osd/fe_test_plates.h"

namespace {

constexpr uint32_t kL1 = 0x04, kR1 = 0x08;

// Runs the page through Update calls and pad presses over the fixture league. The starting point
// is mode 2 with table B a copy of A, so the career rookie too gets the full roster view and not
// the eight places.
class RookiePage : public fescreens::Fixture {
 protected:
  void SetUp() override {
    fescreens::Fixture::SetUp();
    rosterfix::League();
    std::memcpy(LowMem_TeamB(0), LowMem_TeamA(0), 35 * sizeof(TeamRecord));
    SettingSet(kSettingUser1Club, 3);
    SettingSet(kSettingUser2Club, 4);
    SettingSet(kSettingGameMode, 2);
    s = std::make_unique<PutrookScreen>();
    s->previousScreen = 11;
  }
  // One call of the page. The presses are replaced at each step, so a button does not carry over
  // into the next.
  int Step(uint32_t presses = 0) {
    FePressesSet(presses, 0);
    const int code = s->Update();
    Widgets();
    return code;
  }
  // From state 0 the page needs 16 steps to open, one to build and 15 for the fade; the limit of
  // 40 ends the loop if state 2 is never reached.
  void Settle() {
    for (int i = 0; i < 40 && s->state != 2; ++i) Step();
  }
  // Closing takes 17 steps after the press: 16 in state 1 and one that returns the code. A result
  // of 0 means the page did not end within 40.
  int Finish() {
    int code = 0;
    for (int i = 0; i < 40 && code == 0; ++i) code = Step();
    return code;
  }
  std::unique_ptr<PutrookScreen> s;
};

// The prompt and the club's name stand over the park: each on a dark plate behind it, in a
// colour that reads there over the lightest backdrop; the name's plate holds every club's
// name. The rookie's line and the rows stand inside the list's panel and read on it. The
// plates go with the page.
TEST_F(RookiePage, TheTextsReadOnDarkPlates) {
  // Installed before Settle because state 0 creates boxes only when a box manager exists.
  fetest::BoxesInstalled installed;
  FeBoxMan& boxes = installed.boxes;
  Settle();
  struct Case {
    const char* what;
    int32_t plate, text;
  } cases[] = {{"prompt", s->promptPlate, s->texts[0]}, {"club", s->namePlate, s->texts[1]}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FeBox* plate = boxes.Get(c.plate);
    ASSERT_NE(plate, nullptr);
    ASSERT_TRUE(fonts_->Live(c.text));
    const FeString& text = fonts_->strings[c.text];
    for (int club = 0; club < 30; ++club) {
      s->club = club;
      // L1 and R1 cancel out, so the club under test is shown again after a step each way: 0 goes
      // to 29 and back to 0.
      Step(kL1), Step(kR1);
      fetest::ExpectPlateRoundWord(*plate, text, fonts_->StringWidthGet(c.text));
      EXPECT_GE(fetest::ReadsOverPlate(*palette_, text.colourCode, *plate), 4.5) << "colour " << text.colourCode;
    }
  }
  const FeBox* panel = boxes.Get(s->box);
  ASSERT_NE(panel, nullptr);
  const FeString& rookie = fonts_->strings[s->texts[2]];
  const float half = fonts_->StringWidthGet(s->texts[2]) / 2;
  EXPECT_GT(rookie.mover.x - half, panel->x + 10) << "clear of the panel's rim";
  EXPECT_LT(rookie.mover.x + half, panel->x + panel->w - 10);
  EXPECT_LT(rookie.mover.y + FeFontEngine::FontHeightGet(rookie.font), panel->y + panel->h - 2);
  EXPECT_GE(fetest::ReadsOverPlate(*palette_, rookie.colourCode, *panel), 4.5);
  for (int selected = 0; selected < 2; ++selected) {
    char row[128];
    s->RowFormat(0, selected, row);
    // Visits each colour code in the row; the number to check starts two characters after the
    // caret.
    for (const char* c = std::strstr(row, "^c"); c != nullptr; c = std::strstr(c + 1, "^c"))
      EXPECT_GE(fetest::ReadsOverPlate(*palette_, std::atoi(c + 2), *panel), 4.5) << row;
  }
  // Copied first, since closing sets the page's own handles to -1.
  const int32_t were[2] = {s->promptPlate, s->namePlate};
  Step(kFeBack);
  Finish();
  for (int32_t was : were) EXPECT_EQ(boxes.boxes[was].state, 0) << "let go with the page";
}

TEST_F(RookiePage, ACreatedPlayerIsPlacedTakenBackAndPlacedAgain) {
  s->rookie = 840;
  Settle();
  ASSERT_EQ(s->state, 2);
  EXPECT_EQ(s->club, 10);
  struct Case {
    int from;
    uint32_t button;
    int to;
  } wraps[] = {{29, kR1, 0}, {0, kL1, 29}, {5, kR1, 6}};
  // The last case leaves the page on club 6, which the rest of the test uses.
  for (const Case& c : wraps) {
    s->club = c.from;
    Step(c.button);
    EXPECT_EQ(s->club, c.to);
    EXPECT_EQ(rosterfix::LastSound(), 3);
  }
  const Roster before = LowMem_TeamA(6)->roster;
  const int held = s->PlayerOfRow(0);
  char row[128];
  s->RowFormat(0, 1, row);
  EXPECT_EQ(std::string(row).rfind("^c4^", 0), 0u) << row;
  Step(kFeConfirm);
  EXPECT_EQ(s->placed, 1);
  EXPECT_EQ(s->PlayerOfRow(0), 840);
  EXPECT_EQ(rosterfix::LastSound(), 4);
  Step(kR1);
  EXPECT_EQ(s->club, 6) << "the club stays while the rookie is placed";
  Step(kFeBack);
  EXPECT_EQ(s->placed, 0);
  EXPECT_EQ(s->PlayerOfRow(0), held);
  EXPECT_EQ(std::memcmp(&before, &LowMem_TeamA(6)->roster, sizeof before), 0) << "taking it back restores the roster";
  // The first press places the rookie again and the second confirms; without the second the page
  // would stay open.
  Step(kFeConfirm);
  Step(kFeConfirm);
  EXPECT_EQ(Finish(), 1);
  EXPECT_EQ(s->NextScreen(1), 3) << "a created player goes back to the rosters menu";
  EXPECT_EQ(Setting(kSettingUser1Club), 3) << "and leaves the user's club alone";
  EXPECT_EQ(LowMem_TeamA(6)->roster.PlayerAt(0), 840);
}

TEST_F(RookiePage, TheCareerRookieConfirmedBecomesTheUsersClub) {
  s->rookie = kRookieSlot;
  Settle();
  // Club 10 becomes 11. In this mode row 0 is roster index 0, which is why PlayerAt(0) is checked
  // at the end.
  Step(kR1);
  Step(kFeConfirm);
  Step(kFeConfirm);
  EXPECT_EQ(Finish(), 1);
  EXPECT_EQ(Setting(kSettingUser1Club), 11);
  EXPECT_EQ(Setting(kSettingUser2Club), 255);
  EXPECT_EQ(LowMem_TeamB(11)->roster.PlayerAt(0), kRookieSlot);
}

TEST_F(RookiePage, BackingOutReeditsThePlayer) {
  s->rookie = 840;
  Settle();
  // Nothing is placed, so back closes the page; after a placement the same button would only undo
  // it.
  Step(kFeBack);
  EXPECT_EQ(Finish(), -1);
  EXPECT_EQ(s->NextScreen(-1), 11);
  EXPECT_EQ(s->reeditRequest, 1);
}

}  // namespace
