// The create-player screen driven by the pads: its pages in turn, the names on the keyboard,
// the rating pages against their budgets, the messages and the saving, and the player model
// each page shows.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "core/team_record.h"
#include "frontend/roster/create_screen.h"
#include "frontend/roster/putrook_screen.h"
#include "frontend/roster/roster_fixture.h"
#include "frontend/roster/trade_screen.h"
#include "frontend/season/roster_ops.h"
#include "frontend/shell/fe_keyboard.h"
#include "frontend/shell/fe_model_view.h"
#include "frontend/shell/fe_test_widgets.h"
#include "osd/fe_test_plates.h"

namespace {

// The kL and kR names and kCircle are press bits handed to Step. The two byte offsets match the
// record layout in created_player.cpp, where 81 is the second batting byte and 53 the batting
// hand.
constexpr uint32_t kLeft = 0x8000, kRight = 0x2000, kL1 = 0x04, kR1 = 0x08, kCircle = 0x20;
constexpr int kPowerByte = 81, kBatsByte = 53;

// Runs one CreateScreen with a real keyboard, model view and slider manager installed behind the
// shell's global pointers. Tests send presses through Press or Step and then check the screen's
// state, the editor's copy and the widgets.
class CreatePage : public fescreens::Fixture {
 protected:
  // The base fixture and the league come first, and the screen is made last, once the globals it
  // may use point at this fixture's members. leagueFlag 0 makes the club search use the team A
  // records. A test that needs another kind or previous screen must set it before its first
  // Settle, because no Update has run yet.
  void SetUp() override {
    fescreens::Fixture::SetUp();
    rosterfix::League();
    TradeScreen::leagueFlag = 0;
    g_feKeyboard = &keyboard;
    g_feModelView = &models;
    g_feSliderMan = &sliders;
    s = std::make_unique<CreateScreen>();
    s->previousScreen = 3;
  }
  // The globals are cleared because they point at members that die with the fixture.
  // SavingAsksByRosterAndAnswersLeadOut also calls this and SetUp by hand between cases, so the
  // pair has to be repeatable within one test.
  void TearDown() override {
    g_feKeyboard = nullptr;
    g_feModelView = nullptr;
    g_feSliderMan = nullptr;
    fescreens::Fixture::TearDown();
  }
  // One frame as the loop runs it: presses, the screen, the keyboard, the models, widgets.
  int Step(uint32_t presses = 0) {
    // Presses last for this one frame, since the next Step sets them again, to 0 by default. The
    // return value is the screen's own code, which the tests read as 0 while it stays open.
    FePressesSet(presses, 0);
    const int code = s->Update();
    keyboard.Update();
    models.Update(1.0f / 60);
    Widgets();
    sliders.Draw();
    return code;
  }
  // Frames with no press until the screen reads the pads (or a message is open).
  void Settle() {
    // The listed states are the ones that pass by themselves. The states the tests stop in, such
    // as 3, 5, 7, 9, 11, 16 and 17, are left out, so the loop ends there. The cap of 200 frames
    // turns a stuck screen into a failed expectation instead of a hang.
    for (int i = 0; i < 200 && (s->state == 0 || s->state == 1 || s->state == 2 || s->state == 4 || s->state == 6 ||
                                s->state == 8 || s->state == 10 || s->state == 12 || s->state == 14);
         ++i)
      Step();
    // The keyboard can still be sliding when the screen has already reached state 17, so it gets
    // up to 60 frames of its own before the next press.
    for (int i = 0; i < 60 && keyboard.Sliding(); ++i) Step();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Step();
  }
  // Returns the code of the press frame only; codes from the frames run by Settle are dropped. A
  // test that waits for the screen to leave must therefore loop over Step itself.
  int Press(uint32_t presses) {
    const int code = Step(presses);
    Settle();
    return code;
  }
  // The open message answered with a button.
  void Answer(uint32_t button) {
    // The box is closed by writing its state and result directly, without going through its own
    // input. The Step that follows carries no press, so the screen can react to the result alone.
    box_->state = 0;
    box_->result = int32_t(button);
    Step();
    Settle();
  }
  // Both names typed through the keyboard from the general page's name rows.
  void NamesType(const char* first, const char* last) {
    // Confirm on a name row opens the keyboard, the first Circle accepts the first name and moves
    // on to the last, and the second Circle closes it. A failed ASSERT here ends this helper but
    // not the test that called it.
    Press(kFeConfirm);
    ASSERT_EQ(s->state, 17);
    keyboard.TextSet(first);
    Press(kCircle);
    keyboard.TextSet(last);
    Press(kCircle);
  }
  // The stored record holds the whole copy; only the overall is recomputed on leaving.
  bool StoredIsCopy(int id) const {
    // Works on a local copy of the stored record, so putting the editor's overall into it does not
    // touch the league. After that the 292 bytes must match exactly.
    PlayerRecord stored = *LowMem_Player(id);
    stored.b[PlayerRecord::kOverall] = s->editor.copy[PlayerRecord::kOverall];
    return std::memcmp(stored.b, s->editor.copy, 292) == 0;
  }
  // Counts the font engine's live strings, so a test can compare the number before opening the
  // screen with the number after leaving it.
  int LiveStrings() const {
    int n = 0;
    for (int i = 0; i < FeFontEngine::kStrings; ++i) n += fonts_->Live(i) ? 1 : 0;
    return n;
  }
  // Reads the points cached in the editor and computes nothing, so it also checks that the last
  // change refreshed them.
  int Points(int batting) const { return CreatePointsGet(&s->editor, batting); }
  std::string Row(int scroll, int row, int selected = 0) const {
    char text[128];
    s->RowFormat(scroll, row, selected, text);
    return text;
  }

  // These stand before the screen on purpose: members are destroyed in reverse order, so the
  // screen goes first, while the keyboard, models and sliders still exist.
  FeKeyboard keyboard;
  FeModelView models;
  FeSliderMan sliders;
  std::unique_ptr<CreateScreen> s;
};

// The colour codes a row's visible characters are drawn in (control codes "^...^" skipped).
std::set<int> ShownColours(const std::string& row) {
  // Colour 0 holds until a code sets another, and a colour counts only once a character other than
  // a space is drawn in it. In "^c19^^c9^Last :^c19^^m230^^j2^Ellis" the first 19 is replaced
  // before anything shows, so the label gives 9, the value gives 19, and the m and j codes are
  // skipped.
  std::set<int> shown;
  int colour = 0;
  for (size_t i = 0; i < row.size(); ++i) {
    if (row[i] == '^') {
      const size_t end = row.find('^', i + 1);
      if (row[i + 1] == 'c') colour = std::stoi(row.substr(i + 2, end - i - 2));
      i = end;
    } else if (row[i] != ' ') {
      shown.insert(colour);
    }
  }
  return shown;
}

// Every row of every list stands on a dark panel: each colour it shows reads there over the
// lightest park, plain or selected; a value the player may not change is dimmer, yet reads
// over the panel on a dark park.
TEST_F(CreatePage, EveryRowReadsOnItsPanel) {
  // The boxes are installed before the first frame so that the panel the screen makes can be
  // looked up by its handle.
  fetest::BoxesInstalled boxes;
  rosterfix::NameSet(kFirstCreatedSlot, "Dan", "Ellis");
  LowMem_Player(kFirstCreatedSlot)->b[PlayerRecord::kPosition] = 1;  // a catcher: the hand is fixed
  Settle();
  // Circle on the kind page opens the created-player list, and Confirm there loads the first slot,
  // named above because a slot needs both names to be edited.
  Press(kCircle);
  Press(kFeConfirm);
  ASSERT_EQ(s->state, 11);
  const FeBox* panel = boxes.boxes.Get(s->box);
  ASSERT_NE(panel, nullptr);
  // Colour 0 marks a value the player may not change, here the catcher's throwing hand. It is held
  // to a weaker rule than the other colours, so it has its own branch below.
  const int fixed = 0, value = kFeRodTextPlain;
  for (int scroll = CreateScreen::kListScroll; scroll <= CreateScreen::kNameScroll; ++scroll) {
    for (int row = 0; row < 16; ++row) {
      for (int selected = 0; selected < 2; ++selected) {
        for (int code : ShownColours(Row(scroll, row, selected))) {
          SCOPED_TRACE(Row(scroll, row, selected));
          if (code == fixed) {
            EXPECT_LT(fetest::ReadsOverPlate(*palette_, fixed, *panel), fetest::ReadsOverPlate(*palette_, value, *panel));
            EXPECT_GE(fetest::ReadsOverPlate(*palette_, fixed, *panel, 0), 4.5);
          } else {
            EXPECT_GE(fetest::ReadsOverPlate(*palette_, code, *panel), 4.5) << "colour " << code;
          }
        }
      }
    }
  }
  // The buffer is full of null characters, and ShownColours would count those as visible text.
  // Passing c_str() cuts the string at the first null, leaving only what PointsFormat wrote.
  std::string points(128, '\0');
  s->PointsFormat(1, points.data());
  for (int code : ShownColours(points.c_str())) EXPECT_GE(fetest::ReadsOverPlate(*palette_, code, *panel), 4.5);
}

// The general page's panel holds both name rows and the whole general list; a rating page's
// last name, over the sky past the rod, stands on a plate of its own that goes with the page;
// the sliders' figures read on the sliders' dark fill.
TEST_F(CreatePage, NamesAndFiguresStandOnTheirPanels) {
  fetest::BoxesInstalled boxes;
  // Kind and previous screen replace the values from SetUp before the first frame. With them the
  // screen opens straight on the general page, state 11.
  s->kind = CreateScreen::kSpringPlayer;
  s->previousScreen = 47;
  Settle();
  ASSERT_EQ(s->state, 11);
  const FeBox* panel = boxes.boxes.Get(s->box);
  ASSERT_NE(panel, nullptr);
  // Handles that give no list and rows without a live string are passed over. What remains must
  // lie between the panel's top and bottom, measured with the row's own font height.
  for (int32_t l : s->lists) {
    const FeList* list = lists_->Get(l);
    if (list == nullptr) continue;
    for (int32_t row : list->rowStrings) {
      if (!fonts_->Live(row)) continue;
      const FeString& text = fonts_->strings[row];
      EXPECT_GE(text.mover.y, panel->y);
      EXPECT_LE(text.mover.y + FeFontEngine::FontHeightGet(text.font), panel->y + panel->h) << "a row over the panel's top";
    }
  }
  NamesType("Sam", "Adler");
  Press(kFeConfirm);
  ASSERT_EQ(s->state, 9);
  // The pointer is kept beyond the lookup because the screen's handle is reset when the page goes,
  // and the last check still needs the plate's place in the array.
  const FeBox* plate = boxes.boxes.Get(s->namePlate);
  ASSERT_NE(plate, nullptr);
  ASSERT_TRUE(fonts_->Live(s->texts[1]));
  const FeString& name = fonts_->strings[s->texts[1]];
  const float width = fonts_->StringWidthGet(s->texts[1]);
  EXPECT_LT(plate->x, name.mover.x);
  EXPECT_GT(plate->x + plate->w, name.mover.x + width);
  EXPECT_LE(plate->y, name.mover.y);
  EXPECT_GE(plate->y + plate->h, name.mover.y + FeFontEngine::FontHeightGet(name.font));
  EXPECT_GT(plate->depth, name.depth);
  EXPECT_GE(fetest::ReadsOverPlate(*palette_, name.colourCode, *plate), 4.5) << "colour " << name.colourCode;
  uint8_t fill[4], figure[4];
  palette_->ColorGet(12, fill);
  for (int32_t slider : s->sliders) {
    // A negative handle is an entry with no slider, and using it as an index would read outside
    // the array.
    if (slider < 0) continue;
    const int code = fonts_->strings[sliders.sliders[slider].valueString].colourCode;
    palette_->ColorGet(code, figure);
    EXPECT_GE(legibility::Contrast(legibility::Luminance(figure), legibility::Luminance(fill)), 4.5) << "colour " << code;
  }
  Press(kFeBack);
  EXPECT_EQ(s->namePlate, -1);
  // namePlate is already -1 here, so the old handle is recovered by subtracting the start of the
  // box array from the saved pointer.
  EXPECT_EQ(boxes.boxes.Get(plate - boxes.boxes.boxes), nullptr) << "the plate went with the page";
}

// Every label and title of the pages stands on its rod once the rods have slid in: the kind
// page's two labels on the left and right rods, the general and rating pages' titles on the
// left one, none of their letters over the sky or the scoreboard past a rod's end.
TEST_F(CreatePage, LabelsAndTitlesStandOnTheirRods) {
  // Works out the text's left edge from its anchor: justification 1 is centred, 2 ends at the
  // anchor, and others start there. A centred text 40 wide at x 100 spans 80 to 120, and both ends
  // must lie on the rod. Its ASSERTs leave only the lambda, so later labels are still checked.
  auto onRod = [&](int32_t text, int32_t rod, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_GE(rod, 0);
    const FeRod* r = &rods_->rods[rod];
    ASSERT_TRUE(r->flags & FeRod::kInUse);
    ASSERT_TRUE(fonts_->Live(text));
    const FeString& str = fonts_->strings[text];
    const float width = fonts_->StringWidthGet(text);
    const float left = str.justification == 1 ? str.mover.x - width / 2
                       : str.justification == 2 ? str.mover.x - width
                                                : str.mover.x;
    EXPECT_GE(left, r->mover.x);
    EXPECT_LE(left + width, r->mover.x + r->length);
  };
  s->previousScreen = 3;
  Settle();
  ASSERT_EQ(s->state, 3);
  Frames(30);  // the rods slide in
  onRod(s->texts[0], s->rods[0], "Pitcher");
  onRod(s->texts[1], s->rods[1], "Position Player");
  Press(kFeConfirm);
  ASSERT_EQ(s->state, 11);
  Frames(30);
  onRod(s->texts[0], s->rods[0], "general page's title");
  NamesType("Sam", "Adler");
  Press(kFeConfirm);
  ASSERT_EQ(s->state, 9);
  Frames(30);
  onRod(s->texts[0], s->rods[0], "rating page's title");
}

// Follows a spring player from typing to leaving, in one pass. The order matters: names give
// access to the batting page, and the points must be spent before the refused press can be tested.
TEST_F(CreatePage, SpringPlayerTypedRatedAndSavedAtOnce) {
  s->kind = CreateScreen::kSpringPlayer;
  s->previousScreen = 47;
  const int before = LiveStrings();
  Settle();
  ASSERT_EQ(s->state, 11) << "a spring player starts on the general page";
  EXPECT_EQ(s->editor.player, kRookieSlot);
  NamesType("Sam", "Adler");
  EXPECT_STREQ(s->Name(0), "Sam");
  EXPECT_STREQ(s->Name(1), "Adler");
  EXPECT_EQ(s->focus, 1) << "after both names the general list has the focus";
  // The spoken name table is keyed last name first, so Sam Adler is found as "Adler Sam" with
  // speech id 2523.
  EXPECT_EQ(reinterpret_cast<PlayerRecord*>(s->editor.copy)->Int16(PlayerRecord::kSpokenName), 2523);
  Press(kFeConfirm);
  ASSERT_EQ(s->state, 9) << "a fielder goes on to the batting page";
  // CareerPlayerReset gives a spring player 70 in each of seven batting bytes, 490 together. Seven
  // points left therefore puts the budget at 497, and seven presses on one rating use it up: 70
  // becomes 77.
  EXPECT_EQ(Points(1), 7);
  Press(kRight);
  Press(kFeDown), Press(kFeDown), Press(kFeDown), Press(kFeDown);  // the last split, then the attributes
  ASSERT_EQ(s->activeRight, 1);
  for (int i = 0; i < 5; ++i) Press(kFeDown);
  // The row order on the page is not the byte order of kBattingBytes: Power is row 5 here but
  // entry 1 there.
  ASSERT_EQ(s->selected[CreateScreen::kAttributeScroll], 5) << "Power";
  for (int i = 0; i < 7; ++i) Press(kR1);
  EXPECT_EQ(Points(1), 0);
  EXPECT_EQ(s->editor.copy[kPowerByte], 77);
  // Cleared so that the list holds only what the refused press posts, which is the sound 10 from
  // CreateValueChange.
  rosterfix::Sounds().clear();
  Press(kR1);
  EXPECT_EQ(s->editor.copy[kPowerByte], 77) << "the eighth press is refused";
  EXPECT_EQ(rosterfix::Sounds(), std::vector<int>{10});
  int code = 0;
  // Confirm is held for the first frame only, and the loop then waits up to 80 frames for the
  // leaving code. Press would not do, because Settle drops the codes of its frames.
  for (int i = 0; i < 80 && code == 0; ++i) code = Step(i == 0 ? kFeConfirm : 0);
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(StoredIsCopy(kRookieSlot));
  EXPECT_EQ(s->NextScreen(code), 44);
  EXPECT_EQ(s->NextScreen(-1), 15) << "from the new spring screen, back to the spring menu";
  EXPECT_EQ(s->state, 0);
  // The strings may outlive the screen by some frames, so the widgets run on before the count is
  // compared with the one taken at the start.
  for (int i = 0; i < 20; ++i) Widgets();
  EXPECT_EQ(LiveStrings(), before) << "every text of the pages went with them";
}

// Checks that half a name blocks the way forward and is wiped on the way back. The stored slot
// must stay free throughout, because the typing goes only to the editor's copy.
TEST_F(CreatePage, KindPageBackWithOnlyAFirstNameErasesIt) {
  Settle();
  ASSERT_EQ(s->state, 3);
  Press(kLeft);
  EXPECT_EQ(s->kind, CreateScreen::kPitcher);
  Press(kRight);
  Press(kFeConfirm);
  ASSERT_EQ(s->state, 11);
  // The league has no created players yet, so the first free slot is the lowest one.
  EXPECT_EQ(s->editor.player, kFirstCreatedSlot);
  Press(kFeConfirm);
  keyboard.TextSet("Tom");
  Press(kCircle);  // the first name only
  Press(kFeBack);  // cancels the last name
  EXPECT_STREQ(s->Name(0), "Tom");
  EXPECT_STREQ(s->Name(1), "");
  Press(kFeDown);  // from the last name to the general list
  ASSERT_EQ(s->focus, 1);
  // Confirm on the general list, not on a name row, is what asks to go on. On a name row it would
  // open the keyboard again.
  Press(kFeConfirm);
  EXPECT_EQ(s->state, 16) << "no going on without both names";
  EXPECT_EQ(s->openMessage, 10);
  Answer(kFeConfirm);
  EXPECT_EQ(s->state, 11);
  Press(kFeBack);
  EXPECT_EQ(s->state, 3) << "back on the kind page";
  EXPECT_STREQ(s->Name(0), "") << "a first name alone does not stay";
  EXPECT_TRUE(CreatedSlotFree(kFirstCreatedSlot)) << "nothing was saved";
}

TEST_F(CreatePage, FullSlotsLeadThroughMessage8ToTheList) {
  // With both names set in each created slot, CreatedPlayerSlotFind returns -1 and a new player
  // has nowhere to go.
  for (int id = kFirstCreatedSlot; id < kFirstCreatedSlot + kCreatedSlots; ++id) rosterfix::NameSet(id, "A", "B");
  // One name alone makes the slot neither free nor editable: free needs both names empty, editable
  // needs both filled. The list shows such a row as dashes and message 14 refuses it.
  rosterfix::NameSet(kFirstCreatedSlot + 1, "Only", "");
  LowMem_Player(kFirstCreatedSlot + 2)->b[PlayerRecord::kPosition] = 0;
  Settle();
  Press(kFeConfirm);
  ASSERT_EQ(s->state, 16);
  EXPECT_EQ(s->openMessage, 8);
  Answer(kFeConfirm);
  ASSERT_EQ(s->state, 5) << "the created-player list";
  EXPECT_NE(Row(1, 1).find("-------"), std::string::npos) << Row(1, 1);
  // Rows count from 0 and slot numbers from 1, so row 2 shows number 3. The P comes from position
  // 0 set above.
  EXPECT_EQ(Row(1, 2, 1), "^c4^3^m35^A B ^m280^P") << "selected, slot number, name, position";
  Press(kFeDown);
  Press(kFeConfirm);
  EXPECT_EQ(s->openMessage, 14) << "half a name cannot be edited";
  Answer(kFeConfirm);
  ASSERT_EQ(s->state, 5);
  Press(kFeDown);
  Press(kFeConfirm);
  ASSERT_EQ(s->state, 11);
  EXPECT_EQ(s->kind, CreateScreen::kPitcher);
  EXPECT_EQ(s->editor.positionLocked, 1);
  // Two presses pass from the first name over the last name to the general list, whose first row
  // is the position.
  Press(kFeDown), Press(kFeDown);
  Press(kR1);
  EXPECT_EQ(s->openMessage, 11) << "a pitcher stays a pitcher";
  EXPECT_EQ(s->editor.copy[PlayerRecord::kPosition], 0);
}

// Each row sets whether the player is on a club, the button that answers the message, and the
// message, code and saving that must follow. A player on a club gets message 13 in place of 9.
TEST_F(CreatePage, SavingAsksByRosterAndAnswersLeadOut) {
  struct Case {
    bool rostered;
    uint32_t answer;
    int message, code;  // code 0: back on the batting page
    bool saved;
  };
  const Case cases[] = {
      {false, kFeConfirm, 9, 1, true},
      {false, kCircle, 9, -1, true},
      {false, kFeBack, 9, 0, false},
      {true, kFeConfirm, 13, -1, true},
      {true, kFeBack, 13, 0, false},
  };
  for (const Case& c : cases) {
    // Makes a number that tells the cases apart in a failure: message 9 answered with Circle, 0x20
    // or 32, gives 932.
    SCOPED_TRACE(c.message * 100 + int(c.answer));
    TearDown();  // a fresh set of widgets for each case
    SetUp();
    const int id = kFirstCreatedSlot + 3;
    rosterfix::NameSet(id, "Joe", "Carver");
    LowMem_Player(id)->b[PlayerRecord::kPosition] = 5;
    // Puts the player on club 0 in the team A records, which is where CreatedPlayerClubFind looks
    // while leagueFlag is 0.
    if (c.rostered) Roster_PlayerAtIndexSet(&LowMem_TeamA(0)->roster, 3, id);
    s = std::make_unique<CreateScreen>();
    s->previousScreen = 3;
    // Chosen before the first frame so that the list opens on row 3, the slot named above.
    s->selected[CreateScreen::kListScroll] = 3;
    Settle();
    Press(kCircle);
    ASSERT_EQ(s->state, 5);
    Press(kFeConfirm);
    ASSERT_EQ(s->state, 11);
    Press(kFeDown), Press(kFeDown);
    Press(kFeConfirm);
    ASSERT_EQ(s->state, 9);
    // Without a change the stored record would equal the copy from the start, and StoredIsCopy
    // could not tell a saved case from an unsaved one.
    Press(kR1);  // another stance, on the appearance list
    Press(kFeConfirm);
    ASSERT_EQ(s->openMessage, c.message);
    int code = 0;
    box_->state = 0;
    box_->result = int32_t(c.answer);
    // Where code 0 is expected the screen does not leave, so the loop ends on the return to state
    // 9. The other cases run until a code arrives or 80 frames have passed.
    for (int i = 0; i < 80 && code == 0 && !(c.code == 0 && s->state == 9); ++i) code = Step();
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(StoredIsCopy(id), c.saved);
    if (c.code == 0) {
      EXPECT_EQ(s->state, 9);
    }
  }
}

TEST_F(CreatePage, BattingPageColumnsSlidersAndTheWayBack) {
  rosterfix::NameSet(kFirstCreatedSlot, "Ray", "Keller");
  LowMem_Player(kFirstCreatedSlot)->b[PlayerRecord::kPosition] = 0;  // a pitcher
  LowMem_Player(kFirstCreatedSlot)->b[kBatsByte] = 2;                // switch hitter
  Settle();
  Press(kCircle);
  Press(kFeConfirm);
  ASSERT_EQ(s->state, 11);
  Press(kFeDown), Press(kFeDown);
  Press(kFeConfirm);
  ASSERT_EQ(s->state, 7) << "a pitcher passes the pitching page";
  Press(kFeConfirm);
  ASSERT_EQ(s->state, 9);
  EXPECT_FLOAT_EQ(models.slots[1].heading, 1.8f) << "a switch hitter is shown from the left";
  EXPECT_EQ(models.slots[1].role, 3);
  EXPECT_EQ(models.slots[1].leftHanded, 1);
  Press(kRight);
  // Splits run from 0 to 99, do not wrap and cost no points, so 120 presses reach 99 from whatever
  // value the record had and stay there.
  for (int i = 0; i < 120; ++i) Press(kR1);  // Fly Avg to the top
  EXPECT_EQ(s->editor.copy[84], 99);
  EXPECT_EQ(sliders.sliders[s->sliders[0]].value, 100) << "a split of 99 shows 100";
  // Three presses reach the fourth split; the next one leaves the splits for the first attribute.
  // Up from there must land on the fourth split again, not on the first.
  for (int i = 0; i < 3; ++i) Press(kFeDown);
  Press(kFeDown);
  EXPECT_EQ(s->activeRight, 1) << "down from the fourth split";
  EXPECT_EQ(s->selected[CreateScreen::kAttributeScroll], 0);
  Press(kFeUp);
  EXPECT_EQ(s->activeRight, 0) << "up from the first attribute";
  EXPECT_EQ(s->selected[CreateScreen::kSplitScroll], 3);
  Press(kFeBack);
  EXPECT_EQ(s->state, 7) << "a pitcher goes back to the pitching page";
  Press(kFeBack);
  EXPECT_EQ(s->state, 11);
}

TEST_F(CreatePage, PitchingPageTypesChangeWithoutPointsRatingsDoNot) {
  rosterfix::NameSet(kFirstCreatedSlot, "Ray", "Keller");
  PlayerRecord* p = LowMem_Player(kFirstCreatedSlot);
  p->b[PlayerRecord::kPosition] = 0;
  // Stamina, ERA and the twelve pitch ratings at 99 add up to 14 times 99, or 1386, which leaves
  // no points. The type bytes at 102, 106, 110 and 114 are left as they are.
  p->b[96] = p->b[98] = 99;
  for (int k = 0; k < 4; ++k) p->b[102 + 4 * k + 1] = p->b[102 + 4 * k + 2] = p->b[102 + 4 * k + 3] = 99;
  Settle();
  Press(kCircle);
  Press(kFeConfirm);
  Press(kFeDown), Press(kFeDown);
  Press(kFeConfirm);
  ASSERT_EQ(s->state, 7);
  EXPECT_LE(Points(0), 0);
  Press(kRight);
  const int type = s->editor.copy[102];
  // The type has its own case in CreateValueChange, which asks for no points. The check of 99
  // below also needs the new type not to be 7, since that one would cut the speed to 55.
  Press(kR1);
  EXPECT_NE(s->editor.copy[102], type) << "a type costs nothing";
  EXPECT_EQ(Row(6, 0).substr(0, 19), "^c19^^j0^^c9^Pitch ");
  Press(kFeDown);
  rosterfix::Sounds().clear();
  Press(kR1);
  EXPECT_EQ(s->editor.copy[103], 99);
  EXPECT_EQ(rosterfix::Sounds(), std::vector<int>{10});
  const int before = Points(0);
  // Lowering is allowed with no points left, and each step gives one point back even while the
  // total is still below zero.
  Press(kL1);
  EXPECT_EQ(s->editor.copy[103], 98);
  EXPECT_EQ(Points(0), before + 1);
}

TEST_F(CreatePage, GeneralRowsAndTheModelFollowTheSelection) {
  rosterfix::NameSet(kFirstCreatedSlot, "Dan", "Ellis");
  PlayerRecord* p = LowMem_Player(kFirstCreatedSlot);
  p->b[PlayerRecord::kPosition] = 1;  // catcher
  // 74 inches is 6 times 12 plus 2, which the height row must print as 6' 2''.
  p->b[40] = 74;
  p->b[52] = 0;
  Settle();
  EXPECT_EQ(models.slots[0].role, 1) << "the kind page shows a pitcher and a batter";
  EXPECT_EQ(models.slots[1].role, 3);
  Press(kCircle);
  Press(kFeConfirm);
  ASSERT_EQ(s->state, 11);
  // Gives the model time to reach its place on the general page before its position is compared.
  Frames(50);
  EXPECT_FLOAT_EQ(models.slots[1].position[0], 3.0f);
  EXPECT_FLOAT_EQ(models.slots[1].position[1], -4.5f);
  Press(kFeDown), Press(kFeDown);
  EXPECT_EQ(models.slots[1].role, 2) << "a right-throwing catcher wears the catcher's gear";
  EXPECT_EQ(models.slots[1].set, 2);
  EXPECT_EQ(models.slots[1].row, 4) << "a catcher's fielding pose";
  EXPECT_EQ(Row(2, 0, 1), "^c4^^c4^Position :^c4^^m230^^j2^C");
  EXPECT_EQ(Row(2, 1), "^c19^^c9^Height :^c19^^m230^^j2^6' 2''");
  EXPECT_EQ(Row(2, 4), "^c19^^c9^Throw Hand :^c0^^m230^^j2^Right") << "a catcher's hand is fixed";
  EXPECT_EQ(Row(8, 1), "^c19^^c9^Last :^c19^^m230^^j2^Ellis");
  // From the first row of the general list, up returns to the last name row, so the keyboard opens
  // on the last name.
  Press(kFeUp);
  ASSERT_EQ(s->focus, 0);
  Press(kFeConfirm);  // the keyboard zooms on the face
  ASSERT_EQ(s->state, 17);
  Frames(5);
  EXPECT_FLOAT_EQ(models.slots[1].position[2], 10.0f);
  keyboard.TextSet("Ellison");
  // Back closes the keyboard without accepting, so the typed text must not remain in the copy, and
  // the model must return from depth 10 to 30.
  Press(kFeBack);
  EXPECT_STREQ(s->Name(1), "Ellis") << "cancelling restores the last name";
  Frames(5);
  EXPECT_FLOAT_EQ(models.slots[1].position[2], 30.0f);
}

}  // namespace
