/*
 * Runs the screens that open a career and that follow a career season. Update returns 0 while a
 * screen is up, then a code that NextScreen turns into the screen to open, using the choice left
 * in the object. CareerScreen scrolls an introduction, then asks for team or player and the number
 * of years, fading the parts in and out in states of their own. ContinueCareerScreen lends its
 * items to the shared menu screen, picks one of two menus by whether seasons remain, and erases
 * the career on Quit.
 */
#include "frontend/franchise/career_screens.h"

#include <algorithm>

#include <cstdio>

#include "core/league_data.h"
#include "frontend/franchise/career_messages.h"
#include "frontend/franchise/franchise_panel.h"
#include "frontend/roster/create_screen.h"
#include "frontend/season/awards.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_pads.h"
#include "frontend/shell/fe_screen_manager.h"
#include "frontend/shell/menu_screen.h"
#include "osd/fe_box.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_message_box.h"
#include "osd/fe_pools.h"

namespace {

constexpr uint32_t kL1 = 0x04, kR1 = 0x08, kLeft = 0x8000, kRight = 0x2000;
// Fades and the waits after them share kFade, so a state moves on when its fade is done. A larger
// depth lies further back, which is why the panel takes kDepth + 10.
constexpr int kFade = 15, kDepth = 100;
// These are setting numbers: the 61 in kMenuTargets below is a screen and has nothing to do with
// kStatus.
constexpr int kCareerLength = 67, kStatus = 61;
constexpr int kCreate = 11, kOffseason = 50;

// The array has exactly kRows places, so that count changes with the text: a line too many does
// not compile, and a place left over would hold a null pointer.
const char* const kInfo[InfoScroll::kRows] = {
    "^c4^Welcome to Career Mode.",
    " ",
    "In Career Mode you will have the opportunity",
    "to play up to ten seasons following your",
    "favorite teams and players to see how they",
    "fare in the Major Leagues throughout a whole",
    "career.  You'll be able to view off season",
    "transactions after each season. Contracts",
    "will expire and players will become free",
    "agents, there will also be trades and some",
    "will even retire. You will be put in the",
    "position of a General Manager and will have",
    "to make serious decisions for your team such",
    "as releasing, trading, acquiring free agents",
    "and promoting potential superstars from the",
    "Farm System (there are superstars to be found). ",
    "At the end of your career, your favorite",
    "players will also have a chance to make the",
    "717 Career Greats team.",
    " ",
    "^c9^Option 1:",
    "Choose a team to manage and take it through",
    "a career.  Try to build the best team you",
    "can over the years and see how many of your",
    "players are inducted into the",
    "717 Career Greats team.",
    " ",
    "^c9^Option 2:",
    "If you think you're good enough to have a",
    "career in the big leagues, we give you the",
    "opportunity to 'create a player', place him",
    "on a team and lead him through a career.",
    "If you're good enough by the end of your",
    "career and get enough votes from the",
    "committee, you may just make  the",
    "717 Career Greats team yourself.",
    " ",
    "^c4^Good luck and let's 'Play Ball'.",
};

}  // namespace

// A row outside the text, such as -1 or kRows, gives a single space, so the caller still has a
// string to print.
const char* InfoScroll::Row(int row) { return row >= 0 && row < kRows ? kInfo[row] : " "; }

// Plain rows in near-white on the dark panel; a row's own colour code follows and holds.
void InfoScroll::FormatLine(int32_t row, int32_t, char* text, int32_t) {
  std::snprintf(text, 128, "^c%d^%s", kFeRodTextPlain, Row(row));
}

// ---- The career's choice ----

void CareerScreen::LengthStep(int step) {
  int n = Setting(kCareerLength) + step;
  // The length wraps within 2 to 10: up from 10 gives 11 and so 2, down from 2 gives 1 and so 10.
  if (n > 10) n = 2;
  if (n < 2) n = 10;
  SettingSet(kCareerLength, n);
}

// Clears the league of whatever mode it was in and makes a new one for a player career, mode 2.
// The settings after the resets come last, so their values stand whatever the resets store. Club
// 255 means the user has no club until the rookie is placed on one.
void CareerScreen::PlayerCareerStart() {
  SettingSet(kSettingGameMode, 2);
  SeasonReset(0);
  NewLeagueInit();
  TeamTablesReset(2);
  AwardsReset(AwardsRecord::Get());
  SettingSet(kStatus, 0);
  SettingSet(kSettingUser1Club, 255);
  SettingSet(kSettingSeasonLength, 0);
}

// choice is 1 for TEAM and 0 for PLAYER, whose strings are questions[1] and questions[3].
void CareerScreen::ChoiceColour() {
  FeFontEngine* fe = g_feFontEngine;
  if (fe == nullptr) return;
  // The choice not taken stays readable on the dark panel: near-white beside the lit yellow.
  if (fe->Live(questions[1])) fe->StringColorCodeSet(questions[1], choice == 1 ? 4 : kFeRodTextPlain);
  if (fe->Live(questions[3])) fe->StringColorCodeSet(questions[3], choice == 0 ? 4 : kFeRodTextPlain);
}

void CareerScreen::NumberShow() {
  FeFontEngine* fe = g_feFontEngine;
  if (fe == nullptr || !fe->Live(number)) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d", Setting(kCareerLength));
  fe->StringTextSet(number, text);
}

void CareerScreen::QuestionShow() {
  FeFontEngine* fe = g_feFontEngine;
  if (fe != nullptr) {
    struct Word {
      const char* text;
      float x, y;
    };
    // The order matters, as ChoiceColour finds TEAM at 1 and PLAYER at 3. y grows upwards, so 310
    // is the top line and 210 the bottom one.
    static const Word kWords[6] = {{"Would you like to take a", 320, 310}, {"TEAM", 220, 275},
                                   {"or", 320, 280},                       {"PLAYER", 420, 275},
                                   {"through a career?", 320, 250},        {"Number of years in career:", 305, 210}};
    for (int i = 0; i < 6; ++i) {
      const float at[2] = {kWords[i].x, kWords[i].y};
      questions[i] = fe->StringAdd(kWords[i].text, at, 1, 1, kFeRodTextPlain, kDepth);
      fe->StringFadeStart(questions[i], 0, 255, kFade, 0, 0, nullptr, 0, 0);
    }
    const float at[2] = {490, 210};
    // Starts blank because NumberShow, called below, only changes the text of a string that is
    // already live.
    number = fe->StringAdd(" ", at, 1, 1, 4, kDepth);
    fe->StringFadeStart(number, 0, 255, kFade, 0, 0, nullptr, 0, 0);
  }
  ChoiceColour();
  NumberShow();
  if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(128);
}

void CareerScreen::QuestionFade() {
  FeFontEngine* fe = g_feFontEngine;
  // Taken by reference, so that -1 reaches the member and later calls leave the fading string
  // alone.
  for (int32_t& s : questions) {
    if (fe != nullptr && fe->Live(s)) fe->StringFadeStart(s, 255, 0, kFade, 0, 0, nullptr, 0, 1);
    s = -1;
  }
  if (fe != nullptr && fe->Live(number)) fe->StringFadeStart(number, 255, 0, kFade, 0, 0, nullptr, 0, 1);
  number = -1;
}

// The introduction runs through states 0, 1, 2, 8 and 3, the question through 9, 4, 11 and 5, and
// the close through 10, 6, 13 and 7, which is the default case. The states that only call WaitStep
// read no presses. Back in 3 leaves the screen, while Back in 5 goes through 12 to 2 and shows the
// text again, with the rod and panel still up.
int CareerScreen::Update() {
  FeListMan* lm = g_feListMan;
  switch (state) {
    case 0:
      CareerMessagesSet(g_feMessageBox);
      exitCode = 0;
      // TEAM is lit first on each visit. Going back to the text and on again keeps the choice, as
      // state 0 is not passed.
      choice = 1;
      if (g_feRodMan != nullptr) {
        rod = g_feRodMan->Create(" ", 0, 350, 0, kDepth);
        g_feRodMan->FadeStart(rod, 0, 255, kFade, 0, nullptr, 0, 0);
      }
      if (g_feBoxMan != nullptr) {
        // Solid: the park showed through a see-through body behind the lines. Its top stands
        // clear above the first line's letters (the list's first row at 322, a font-1 line
        // high) and its foot a little below the thirteenth line: at 340 the top rim ran
        // through the first line.
        panel = g_feBoxMan->Create(470, 268, 0, 1, 2, kDepth + 10);
        g_feBoxMan->CornerSet(panel, 85, 80);
        g_feBoxMan->FadeStart(panel, 0, 255, 0, kFade, 0, nullptr, 0, 0);
      }
      counter = kFade;
      state = 1;
      return 0;
    case 1:
      WaitStep(counter, 2);
      return 0;
    case 2:
      if (lm != nullptr) {
        list = lm->Create(InfoScroll::kRows, kVisible, 0, 1, kDepth, &rows, 0, 560, 0, 320, 322);
        lm->StyleSet(list, 1);
        lm->RowCountSet(list, InfoScroll::kRows, 1);  // the rows again, centred
        lm->SelectedRowLit(list);
        lm->FadeStart(list, 0, 255, 1, kFade, 0, nullptr, 0, 0);
      }
      if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(29);
      counter = kFade;
      state = 8;
      return 0;
    case 8:
      WaitStep(counter, 3);
      return 0;
    case 3:
      if (FePressed(-1, kFeUp) || FePressed(-1, kFeDown)) {
        // The text reads as a page, not a menu: the selection first goes to the edge it moves
        // towards, so every press scrolls a line instead of walking down the rows shown.
        const bool down = FePressed(-1, kFeDown) != 0;
        if (const FeList* l = lm != nullptr ? lm->Get(list) : nullptr) {
          lm->SelectedRowPlain(list);
          // With 13 rows shown from row 0, a press down puts the selection on row 12, and the move
          // to 13 scrolls by one. The min keeps it inside a text shorter than the window.
          lm->SelectSetQuiet(list, down ? std::min(l->top + kVisible - 1, l->rows - 1) : l->top);
          lm->SelectMove(list, down ? 1 : 0);
        }
      } else if (FePressed(-1, kFeConfirm)) {
        if (lm != nullptr && list >= 0) lm->FadeStart(list, 255, 0, 0, kFade, 0, nullptr, 0, 1);
        list = -1;
        counter = kFade;
        state = 9;
      } else if (FePressed(-1, kFeBack)) {
        exitCode = -1;
        HintTitleSet(-1);
        if (lm != nullptr && list >= 0) lm->FadeStart(list, 255, 0, 0, kFade, 0, nullptr, 0, 1);
        list = -1;
        counter = kFade;
        state = 10;
      }
      return 0;
    case 9:
      WaitStep(counter, 4);
      return 0;
    case 4:
      QuestionShow();
      counter = kFade;
      state = 11;
      return 0;
    case 11:
      WaitStep(counter, 5);
      return 0;
    case 5:
      if (FePressed(-1, kLeft) || FePressed(-1, kRight)) {
        choice = 1 - choice;
        ChoiceColour();
        FeSoundPost(3);
      } else if (FePressed(-1, kL1) || FePressed(-1, kR1)) {
        LengthStep(FePressed(-1, kR1) ? 1 : -1);
        NumberShow();
        FeSoundPost(3);
      } else if (FePressed(-1, kFeConfirm)) {
        exitCode = 1;
        HintTitleSet(1);
        QuestionFade();
        FeSoundPost(6);
        counter = kFade;
        state = 10;
      } else if (FePressed(-1, kFeBack)) {
        QuestionFade();
        FeSoundPost(9);
        counter = kFade;
        state = 12;
      }
      return 0;
    case 12:
      WaitStep(counter, 2);
      return 0;
    case 10:
      WaitStep(counter, 6);
      return 0;
    case 6:
      if (g_feRodMan != nullptr && rod >= 0) g_feRodMan->FadeStart(rod, 255, 0, kFade, 0, nullptr, 0, 1);
      rod = -1;
      if (g_feBoxMan != nullptr && panel >= 0) g_feBoxMan->Release(panel);
      panel = -1;
      counter = kFade;
      state = 13;
      return 0;
    case 13:
      WaitStep(counter, 7);
      return 0;
    default:
      state = 0;
      // The league is cleared only here, after PLAYER was confirmed and the screen has faded;
      // leaving with Back or choosing TEAM does not reach it.
      if (exitCode == 1 && choice == 0) PlayerCareerStart();
      return exitCode;
  }
}

int CareerScreen::NextScreen(int code) {
  if (code == -1) return previousScreen;
  if (choice == 1) return kScreenPlayer1SelTeam;
  // The cast gives null when that place holds no CreateScreen; the flags are then skipped, but the
  // screen number is returned all the same.
  if (auto* create = g_feScreenManager ? dynamic_cast<CreateScreen*>(g_feScreenManager->Screen(kCreate)) : nullptr) {
    create->careerFlag = 1;
    create->kind = 0;
  }
  return kCreate;
}

void CareerScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "CAREER MODE"); }

// ---- The end of a career season ----

int ContinueCareerScreen::MenuGet() {
  // Seasons count from 0: in a two-year career season 0 gives menu 0, to continue, and season 1
  // gives menu 1, the career's end.
  return Setting(kSettingSeasonNumber) < Setting(kCareerLength) - 1 ? 0 : 1;
}

// Ends a career, so the mode goes back to 0, and the playoff tree is reset as well.
void ContinueCareerScreen::CareerErase() {
  SeasonReset(0);
  PlayoffTreeReset();
  NewLeagueInit();
  AwardsReset(AwardsRecord::Get());
  SettingSet(kStatus, 0);
  SettingSet(kSettingGameMode, 0);
}

namespace {

const char* const kMenuItems[2][ContinueCareerScreen::kItems] = {
    {"Playoff Results", "Playoff Leaders", "Playoff Stats", "Playoff Awards", "Continue Career", "Save Career", "Quit"},
    {"Playoff Results", "Playoff Leaders", "Playoff Stats", "Playoff Awards", "717 Career Greats", "Save Career", "Quit"}};
// Rows and columns match kMenuItems, so both tables change together. Update also knows items 4 and
// 6 by number.
constexpr int kMenuTargets[2][ContinueCareerScreen::kItems] = {{39, 29, 27, 30, 50, 6, 0}, {39, 29, 27, 30, 61, 6, 0}};

}  // namespace

int ContinueCareerScreen::Update() {
  if (g_menuScreen == nullptr) return 0;
  if (state == 0) {
    CareerMessagesSet(g_feMessageBox);
    // Kept for NextScreen, which runs after CareerErase may have changed the settings MenuGet
    // reads.
    shownMenu = MenuGet();
    MenuItem items[kItems];
    for (int i = 0; i < kItems; ++i) {
      items[i] = MenuItem{};
      items[i].enabled = 1;
      std::snprintf(items[i].text, sizeof items[i].text, "%s", kMenuItems[shownMenu][i]);
    }
    g_menuScreen->ItemsSet(kItems, items, shownMenu == 0 ? "CONTINUE CAREER" : "CAREER", previousScreen,
                           chosen >= 0 && chosen < kItems ? chosen : 0);
    g_menuScreen->BackAllowedSet(1);
    if (shownMenu == 0) {
      const int message = 7, item = 6;
      g_menuScreen->ItemConfirmSet(1, &message, &item);
    } else {
      // The menu screen is shared, so having no confirmation is set outright instead of relying on
      // what an earlier menu left.
      g_menuScreen->ItemConfirmSet(0, nullptr, nullptr);
    }
    state = 1;
    return 0;
  }
  const int code = g_menuScreen->Update();
  if (code == 0) return 0;
  exitCode = code;
  state = 0;
  chosen = g_menuScreen->cursor;
  if (code == 1) {
    // In either menu item 4 puts the off-season screen back to state 0, so that its next visit
    // starts from the beginning.
    if (chosen == 4 && g_feScreenManager != nullptr)
      if (FeBaseScreen* report = g_feScreenManager->Screen(kOffseason)) report->state = 0;
    if (chosen == 6) CareerErase();
  }
  return code;
}

int ContinueCareerScreen::NextScreen(int code) {
  if (code != 1) return previousScreen;
  // An item outside 0 to 6 falls back to item 0. Item 4 leads to screen 50 from menu 0 and to 61
  // from menu 1.
  const int item = FranchiseMenuItem(*this, chosen);
  return kMenuTargets[shownMenu][item >= 0 && item < kItems ? item : 0];
}
