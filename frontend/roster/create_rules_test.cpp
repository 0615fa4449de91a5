// The create-player screen's rules: the record each caller edits, the names, going back and
// the save question.
#include <gtest/gtest.h>

#include <cstring>

#include "core/team_record.h"
#include "frontend/roster/create_screen.h"
#include "frontend/roster/roster_fixture.h"
#include "frontend/roster/trade_screen.h"
#include "frontend/shell/fe_keyboard.h"

namespace {

// Offset of Power within a record's raw bytes. The first-page test plants a value there and reads
// it back, which tells whether the rookie slot was reset and by which kind of reset.
constexpr int kPowerByte = 81;

// The league is rebuilt before a test runs, so names and rosters written by one test do not reach
// the next. The trade screen's flag is static and would outlive the test that set it, so it is
// cleared here too.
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
  // Naming a slot is what takes it. With the whole range named the slot search finds nothing, and
  // KindTake answers with message number 8 before it loads a record.
  for (int id = kFirstCreatedSlot; id < kFirstCreatedSlot + kCreatedSlots; ++id) rosterfix::NameSet(id, "A", "B");
  EXPECT_EQ(s.KindTake(), 8) << "every slot is taken";
  // The slots are still full here: career mode passes over the search result and loads the rookie
  // slot, so the same call now succeeds.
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

TEST_F(Create, FirstPageForEachCaller) {
  const struct {
    int career, kind, reedit;
    int state;
    int power;  // the rookie slot's Power after entering: 70 a fresh spring player, 40 a career
  } cases[] = {
      {0, CreateScreen::kPositionPlayer, 0, 2, 55}, {1, CreateScreen::kPositionPlayer, 0, 2, 40},
      {0, CreateScreen::kSpringPlayer, 0, 10, 70},  {0, CreateScreen::kSpringPlayer, 1, 8, 55},
      {0, CreateScreen::kPitcher, 1, 8, 55},
  };
  // The slot starts as a pitcher with Power 55 and the editor starts locked, so what FirstPage did
  // can be read from the leftovers: 55 means the slot was not reset, 40 or 70 names the reset that
  // ran.
  for (const auto& c : cases) {
    rosterfix::League();
    PlayerRecord* rookie = LowMem_Player(kRookieSlot);
    rookie->b[PlayerRecord::kPosition] = 0;  // last held a pitcher
    rookie->b[kPowerByte] = 55;
    rosterfix::NameSet(kRookieSlot, "Old", "Name");
    CreateScreen t;
    t.careerFlag = c.career;
    t.kind = c.kind;
    t.reeditFlag = c.reedit;
    t.editor.positionLocked = 1;
    EXPECT_EQ(t.FirstPage(), c.state) << c.career << c.kind << c.reedit;
    EXPECT_EQ(t.reeditFlag, 0);
    EXPECT_EQ(rookie->b[kPowerByte], c.power) << c.career << c.kind << c.reedit;
    if (c.kind == CreateScreen::kSpringPlayer) {
      EXPECT_EQ(t.editor.player, kRookieSlot);
      EXPECT_EQ(t.editor.copy[PlayerRecord::kPosition], 2) << "a spring player fields";
      // FirstPage clears the lock on the fresh path alone, so the 1 planted above must survive a
      // re-edit. That makes the expected lock equal to the reedit column.
      EXPECT_EQ(t.editor.positionLocked, c.reedit) << "a fresh spring player may change position";
      EXPECT_STREQ(t.Name(0), c.reedit ? "Old" : "");
    } else if (!c.reedit) {
      EXPECT_EQ(t.kind, CreateScreen::kPositionPlayer);
    }
  }
}

TEST_F(Create, NamesGoingBackAndTheSaveQuestion) {
  s.KindTake();
  // The text has 22 characters. The record keeps 15 and a terminator, so the cut falls after
  // "Max".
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
  // The save puts the named copy into its slot, which lets ListTake(0) open it below. Adding the
  // player to a roster then turns question 9 into 13 and locks his position. Row 1's slot was not
  // filled, hence 14.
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

// Types letters and backspaces ('<') on the keyboard the way a player does, with the
// screen reading the keyboard's text every frame.
void Type(CreateScreen& s, FeKeyboard& k, const char* keys) {
  for (const char* c = keys; *c; ++c) {
    // Setting bit 0x20 makes a capital small, so both cases give the same key: 's' and 'S' give
    // 18. The cursor is placed directly, without walking there by direction presses.
    k.cursor = *c == '<' ? FeKeyboard::kBackspace : (*c | 0x20) - 'a';
    k.Input(0x40);
    s.KeyboardFrame(k);
  }
}

// Frames until the keyboard has slid out and closed.
void SlideOut(FeKeyboard& k) {
  // The slide is started with 45 frames, so 60 are enough. The limit ends the loop if the keyboard
  // stays open, and the caller's check of active then reports it.
  for (int i = 0; i < 60 && k.active; ++i) k.Update();
}

TEST_F(Create, BothNamesInTurnThroughTheKeyboard) {
  FeKeyboard k;
  s.KindTake();
  s.KeyboardOpen(k);
  EXPECT_EQ(s.keyboardMode, 2);
  EXPECT_EQ(k.maxLength, 15);
  EXPECT_EQ(k.maxWidth, 160);
  EXPECT_EQ(k.digitsLocked, 1) << "a name has no digits";
  k.cursor = 13;  // N: down passes the digits' row and lands on A
  k.Input(0x4000);
  EXPECT_EQ(k.cursor, 0);
  EXPECT_EQ(s.KeyboardDone(k), CreateScreen::KeyDone::kRefused) << "message 12, typing goes on";
  Type(s, k, "sam");
  EXPECT_STREQ(s.Name(0), "Sam");
  EXPECT_EQ(s.KeyboardDone(k), CreateScreen::KeyDone::kNextName);
  EXPECT_STREQ(k.text, "") << "the keyboard is cleared for the last name";
  EXPECT_EQ(k.digitsLocked, 1);
  Type(s, k, "ad");
  EXPECT_STREQ(s.Name(1), "Ad");
  // Accepting the first name moved nameRow to 1 and emptied savedName, so the cancel writes an
  // empty last name and does not touch "Sam".
  s.KeyboardCancel(k);
  EXPECT_STREQ(s.Name(0), "Sam") << "the accepted first name stays";
  EXPECT_STREQ(s.Name(1), "") << "the cancelled last name is empty again";
  EXPECT_EQ(s.keyboardMode, 0);
  SlideOut(k);
  EXPECT_EQ(k.active, 0);

  // With a name set, the selected row alone is typed over; done looks the speech up.
  s.nameRow = 1;
  // One name present is enough for mode 1. The last name is still empty, so the keyboard starts
  // empty although it edits a single row.
  s.KeyboardOpen(k);
  EXPECT_EQ(s.keyboardMode, 1);
  Type(s, k, "adler");
  EXPECT_EQ(s.KeyboardDone(k), CreateScreen::KeyDone::kClosed);
  EXPECT_EQ(reinterpret_cast<PlayerRecord*>(s.editor.copy)->Int16(PlayerRecord::kSpokenName), 2523);
  SlideOut(k);

  s.KeyboardOpen(k);
  EXPECT_STREQ(k.text, "Adler") << "the keyboard starts from the name";
  // Five backspaces empty "Adler" before "zed" is typed, and the record follows each key. The
  // cancel must therefore restore from savedName, since the record no longer holds the old name.
  Type(s, k, "<<<<<zed");
  EXPECT_STREQ(s.Name(1), "Zed");
  s.KeyboardCancel(k);
  EXPECT_STREQ(s.Name(1), "Adler") << "cancelling restores the name as it was";
  EXPECT_STREQ(s.Name(0), "Sam");
}

TEST_F(Create, SaveAnswersWriteTheWholeRecord) {
  constexpr uint32_t kTriangle = 0x10, kCircle = 0x20, kCross = 0x40, kSquare = 0x80;
  using A = CreateScreen::SaveAnswer;
  const struct {
    int message;
    uint32_t presses;
    A answer;
  } cases[] = {
      {9, kCross, A::kSavedAndPlace},    {9, kCircle, A::kSavedAndLeave}, {9, kTriangle, A::kBackToBatting},
      {9, kSquare, A::kIgnored},         {13, kCross, A::kSavedAndLeave}, {13, kCircle, A::kIgnored},
      {13, kTriangle, A::kBackToBatting},
  };
  for (const auto& c : cases) {
    rosterfix::League();
    CreateScreen t;
    ASSERT_EQ(t.KindTake(), 0);
    // Flipping bits makes the copy differ from the stored record whatever the bytes held. Bytes 0
    // and 291 are the first and last of the 292 compared.
    t.editor.copy[0] ^= 0x5A;  // both ends of the record, so a partial copy shows
    t.editor.copy[291] ^= 0x5A;
    const bool saves = c.answer == A::kSavedAndPlace || c.answer == A::kSavedAndLeave;
    EXPECT_EQ(t.SaveAnswerTake(c.message, c.presses), c.answer) << c.message << " " << c.presses;
    EXPECT_EQ(std::memcmp(t.editor.stored, t.editor.copy, 292) == 0, saves) << c.message << " " << c.presses;
  }

  // Career mode and spring training save at once; elsewhere the question depends on the roster.
  const struct {
    int career;
    int kind;
    int question;
  } crosses[] = {{1, CreateScreen::kPositionPlayer, 0}, {0, CreateScreen::kSpringPlayer, 0},
                 {0, CreateScreen::kPositionPlayer, 9}};
  for (const auto& c : crosses) {
    rosterfix::League();
    CreateScreen t;
    t.careerFlag = c.career;
    ASSERT_EQ(t.KindTake(), 0);
    t.kind = c.kind;
    t.editor.copy[291] ^= 0x5A;
    EXPECT_EQ(t.BattingCross(), c.question);
    // Question 0 means BattingCross has saved already, so the two records agree. With question 9
    // the edit must still be unsaved, waiting for the answer.
    EXPECT_EQ(std::memcmp(t.editor.stored, t.editor.copy, 292) == 0, c.question == 0);
  }
}

}  // namespace
