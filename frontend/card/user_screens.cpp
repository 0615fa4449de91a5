/*
 * Runs the user records pages of the front end: a menu, the entry of three-letter user names, the
 * feat tables and the head-to-head wins. Each screen's Update is a small state machine that
 * returns 0 while the page runs; at the end it goes back to state 0, so that the next visit builds
 * the page again, and returns an exit code, from which NextScreen gives the screen to go to. The
 * pages read and change the one block behind Records(), and draw through global managers for text,
 * boxes and lists. Leaving a page starts its fades or slides first, then waits, and only then
 * returns the code.
 */
#include "frontend/card/user_screens.h"

#include <cstdio>
#include <cstring>

#include "frontend/shell/fe_pads.h"
#include "frontend/shell/menu_screen.h"
#include "frontend/shell/user_records.h"
#include "osd/fe_box.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_message_box.h"
#include "osd/osd_widgets.h"

namespace {

constexpr uint32_t kLeft = 0x8000, kRight = 0x2000, kSquare = 0x80;
// The message box entry is set and opened under this same number.
constexpr int kDeleteQuestion = 286;

uint8_t* Records() { return UserRecords::Block(); }

// The user pages' texts and rows: near-white on their dark frames and panel boxes.
constexpr int kTextColour = 19;

// Starts a 15-frame fade. On the way in, the alpha goes to 0 first so that the string does not
// show at full strength before the fade begins. On the way out, the handle becomes -1 at once, so
// later calls of Fade and TextSet leave the fading string alone.
void Fade(int32_t& s, bool in) {
  if (g_feFontEngine == nullptr || s < 0) return;
  if (in) {
    g_feFontEngine->StringAlphaSet(s, 0, 0, 0, 0);
    g_feFontEngine->StringFadeStart(s, 0, 255, 15, 0, 0, nullptr, 0, 0);
  } else {
    g_feFontEngine->StringFadeStart(s, 255, 0, 15, 0, 0, nullptr, 0, 1);
    s = -1;
  }
}

// Gives -1 when there is no font engine. Fade and TextSet pass over negative handles, so callers
// need no check of their own.
int32_t Text(const char* text, float x, float y, int justification = 1, int font = 1) {
  if (g_feFontEngine == nullptr) return -1;
  const float at[2] = {x, y};
  int32_t s = g_feFontEngine->StringAdd(text, at, justification, font, kTextColour, 100);
  Fade(s, true);
  return s;
}

void TextSet(int32_t s, const char* text) {
  if (g_feFontEngine != nullptr && s >= 0) g_feFontEngine->StringTextSet(s, text);
}

// A create-user panel's box.
constexpr int kPanelBoxW = 180, kPanelBoxH = 40;

// The pages' frames and panel boxes have opaque bodies (as shade kind 2 gives): through the
// usual one a quarter of the ball park shows, and the scoreboard's lights behind the rows and
// headers left their ends on no even ground.
int32_t FrameIn(int w, int h, float x, float y) { return osdw::BoxIn(w, h, x, y, 110, 15, kFeBoxOpaque); }

// Counts frames down and then takes the next state: the screens' 45-frame waits.
bool Waited(int32_t& counter) { return --counter < 0; }

}  // namespace

// ---- the menu ----

void UserrecScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "USER RECORDS"); }

// Only code 1 opens a page: items 0, 1 and 2 lead to screens 52, 53 and 54, and any other code
// goes back. The shared menu's cursor is used while that menu exists, otherwise the copy that
// Update took when it ended.
int UserrecScreen::NextScreen(int code) {
  static const int kTargets[3] = {52, 53, 54};
  const int item = g_menuScreen != nullptr ? g_menuScreen->cursor : cursor;
  if (code == 1 && item >= 0 && item < 3) return kTargets[item];
  return previousScreen;
}

// Fills the shared menu once, in state 0, and then passes its code on. The kept cursor is handed
// in again, so a return from a page finds the same item marked. This method needs g_menuScreen to
// exist.
int UserrecScreen::Update() {
  if (state == 0) {
    static const char* const kItems[3] = {"Create User", "User Stats", "User vs User"};
    MenuItem items[3];
    for (int i = 0; i < 3; ++i) {
      items[i] = MenuItem{};
      items[i].enabled = 1;
      std::snprintf(items[i].text, sizeof items[i].text, "%s", kItems[i]);
    }
    g_menuScreen->ItemsSet(3, items, "USER RECORDS", previousScreen, cursor);
    state = 1;
    return 0;
  }
  const int code = g_menuScreen->Update();
  if (code == 0) return 0;
  exitCode = code;
  cursor = g_menuScreen->cursor;
  state = 0;
  return code;
}

// ---- create user ----

void UserCreateScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "CREATE USER"); }

int UserCreateScreen::NextScreen(int code) {
  (void)code;
  return previousScreen;
}

// Writes one panel's line with its colour codes. While a name is edited each letter has its own
// code, 4 for the marked one and 3 for the others: panel 0 with "ABC" and mark 1 gives "^c4^1 :
// ^c3^A^c4^B^c3^C". The letters come from `edit`, since the stored name changes only on confirm.
void UserCreateScreen::PanelText(int panel) {
  char text[64];
  const int colour = panel == selected ? 4 : 0;
  if (editing && panel == selected) {
    char letters[40];
    std::snprintf(letters, sizeof letters, "^c%d^%c^c%d^%c^c%d^%c", mark == 0 ? 4 : 3, edit[0], mark == 1 ? 4 : 3,
                  edit[1], mark == 2 ? 4 : 3, edit[2]);
    std::snprintf(text, sizeof text, "^c%d^%d : %s", colour, panel + 1, letters);
  } else if (panel == selected) {
    std::snprintf(text, sizeof text, "^c%d^%d : ^c%d^%s", 4, panel + 1, kTextColour, UserRecords::UserNameGet(Records(), panel));
  } else {
    std::snprintf(text, sizeof text, "%d : %s", panel + 1, UserRecords::UserNameGet(Records(), panel));
  }
  TextSet(panels[panel], text);
}

// Handles the presses of one update, at most one action by the order of the tests. While editing,
// up and down change the marked letter and left and right move the mark; otherwise the same
// buttons move between the panels.
void UserCreateScreen::Input(uint32_t presses) {
  const int old = selected;
  if (editing) {
    if (presses & (kFeUp | kFeDown)) {
      char& c = edit[mark];
      const int step = presses & kFeUp ? 1 : -1;
      // The remainder of a negative number is negative in C++, hence the added 26: a step down
      // from 'A' gives -1, then 25, which is 'Z'.
      c = char('A' + ((c - 'A' + step) % 26 + 26) % 26);
      FeSoundPost(20);
    } else if (presses & (kLeft | kRight)) {
      // Adding 2 modulo 3 is one step to the left, so the mark goes from 0 to 2.
      mark = (mark + (presses & kRight ? 1 : 2)) % 3;
      FeSoundPost(2);
    } else if (presses & kFeConfirm) {
      // Confirm is the only way out of editing, as Update takes the back button only when no name
      // is being edited.
      UserRecords::UserNameSet(Records(), selected, edit);
      editing = 0;
      FeSoundPost(7);
      if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(54);
    }
    PanelText(selected);
    return;
  }
  // The panels stand in two columns of four, numbered downwards: 0 to 3 on the left and 4 to 7 on
  // the right.
  const int column = selected / 4, row = selected % 4;
  if (presses & (kFeUp | kFeDown)) {
    // Adding 3 modulo 4 is one row up; the selection wraps within its column, from row 0 to row 3.
    selected = column * 4 + (row + (presses & kFeDown ? 1 : 3)) % 4;
    FeSoundPost(1);
  } else if (presses & (kLeft | kRight)) {
    // Left and right both go to the same row of the other column, as from panel 2 to panel 6.
    selected = (1 - column) * 4 + row;
    FeSoundPost(1);
  } else if (presses & kFeConfirm) {
    editing = 1;
    mark = 0;
    if (UserRecords::UserInUse(Records(), selected)) {
      std::snprintf(edit, sizeof edit, "%s", UserRecords::UserNameGet(Records(), selected));
      // A shorter name is filled up with 'A', so that all three places hold a letter to step from.
      // This overwrites the copied terminating zero, which is why edit[3] is set afterwards.
      for (int i = int(std::strlen(edit)); i < 3; ++i) edit[i] = 'A';
    } else {
      // A free panel starts with its own letter three times: panel 2 offers "CCC".
      const char letter = char('A' + selected);
      edit[0] = edit[1] = edit[2] = letter;
    }
    edit[3] = '\0';
    FeSoundPost(7);
    if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(55);
  } else if (presses & kSquare) {
    if (UserRecords::UserInUse(Records(), selected)) {
      if (g_feMessageBox != nullptr) {
        g_feMessageBox->EntrySet(kDeleteQuestion, "WARNING", "All records for this user will be deleted.\\", 56);
        g_feMessageBox->Open(kDeleteQuestion, 0, 0, 0);
      }
      // Nothing is deleted here. The flag makes Update wait for the answer and keeps presses from
      // this method until then.
      asking = 1;
      FeSoundPost(7);
    } else {
      FeSoundPost(11);
    }
  }
  // Both panels are written again: the one left loses its highlight and the new one gets it. If
  // the selection did not move, they are the same panel.
  PanelText(old);
  PanelText(selected);
}

// State 0 builds the page, 1 waits and then goes to `nextState`, 2 takes input, and 3 ends the
// page. The one waiting state serves both the way in and the way out.
int UserCreateScreen::Update() {
  switch (state) {
    case 0:
      selected = 0;
      editing = asking = 0;
      for (int p = 0; p < kPanels; ++p) {
        const bool left = p < 4;
        // Rows are 50 apart from 300 down, so panel 5 stands at (460, 250). The way out works out
        // the same places again as the start of its slide.
        const float x = left ? 180.0f : 460.0f, y = 300.0f - 50.0f * float(p % 4);
        panels[p] = Text("", x, y);
        if (g_feFontEngine != nullptr && panels[p] >= 0)
          g_feFontEngine->StringMoveStart(panels[p], 30, 0, nullptr, 0, 0, left ? -100.0f : 740.0f, y, x, y);
        // The panel's box slides in with its text from the same edge.
        if (g_feBoxMan != nullptr && panelBoxes[p] < 0) {
          // A box is made only where no handle is held, and leaving sets the handles back to -1 so
          // that the next visit makes new ones.
          panelBoxes[p] = g_feBoxMan->Create(kPanelBoxW, kPanelBoxH, 0, 1, kFeBoxOpaque, 110);
          if (panelBoxes[p] >= 0)
            g_feBoxMan->GrowStart(panelBoxes[p], left ? 0 : 1, 30, 0, nullptr, 0, 0, x - kPanelBoxW / 2, y - 12);
        }
        PanelText(p);
      }
      if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(54);
      // Waited turns true on the call after the counter reaches 0, so 45 lasts 46 updates. That
      // outlasts the 30-frame slides, and no input is taken meanwhile.
      counter = 45;
      nextState = 2;
      state = 1;
      return 0;
    case 1:
      if (Waited(counter)) state = nextState;
      return 0;
    case 2:
      if (asking) {
        const int answer = g_feMessageBox != nullptr ? g_feMessageBox->result : 0x40;
        // The result counts only once the box is back in state 0; until then the page stands
        // still. 0x40 is the answer that clears the user, and it also stands when there is no
        // message box.
        if (g_feMessageBox != nullptr && g_feMessageBox->state != 0) return 0;
        if (answer == 0x40) UserRecords::UserClear(Records(), selected);
        asking = 0;
        PanelText(selected);
        return 0;
      }
      if (!editing && FePressed(-1, kFeBack)) {
        for (int p = 0; p < kPanels; ++p) {
          if (g_feFontEngine != nullptr && panels[p] >= 0) {
            const float x = p < 4 ? 180.0f : 460.0f, y = 300.0f - 50.0f * float(p % 4);
            g_feFontEngine->StringMoveStart(panels[p], 30, 0, nullptr, 0, 1, x, y, p < 4 ? -100.0f : 740.0f, y);
          }
          panels[p] = -1;
          if (g_feBoxMan != nullptr && panelBoxes[p] >= 0) g_feBoxMan->MoveStart(panelBoxes[p], p < 4 ? 0 : 1, 30, 0, nullptr, 0, 1);
          panelBoxes[p] = -1;
        }
        FeSoundPost(9);
        exitCode = -1;
        HintTitleSet(-1);
        counter = 45;
        nextState = 3;
        state = 1;
        return 0;
      }
      Input(FePressed(-1, 0xFFFF));
      return 0;
    default:
      state = 0;
      return exitCode;
  }
}

// ---- feat tables ----

void UserStatsScrollStrings::FormatLine(int32_t row, int32_t category, char* text, int32_t) {
  // At most 128 bytes are written, the terminating zero included, so `text` must have room for
  // that many.
  std::snprintf(text, 128, "^c%d^%s^m250^^j1^%s^m380^^j1^%d", kTextColour, UserRecords::FeatText(Records(), category, row),
                UserRecords::FeatInitials(Records(), category, row),
                int(UserRecords::FeatValue(Records(), category, row)));
}

void UserStatsScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "USER RECORDS STATS"); }

int UserStatsScreen::NextScreen(int code) {
  (void)code;
  return previousScreen;
}

// Brings label, header and list into line with `category`; it must run after each change of it.
// Categories 0 to 12 are headed as players' feats and 13 to 15 as teams'. The row count is set
// anew because it differs between categories.
void UserStatsScreen::Refresh() {
  TextSet(label, UserRecords::kCategoryLabels[category]);
  TextSet(header, category <= 12 ? "PLAYER^m170^USER^m300^STAT" : "TEAM^m170^USER^m300^STAT");
  if (g_feListMan != nullptr && list >= 0) {
    g_feListMan->lists[list].user = category;
    g_feListMan->RowCountSet(list, UserRecords::FeatCount(Records(), category), 1);
  }
}

int UserStatsScreen::Update() {
  switch (state) {
    case 0:
      frame = FrameIn(440, 324, 150, 60);
      label = Text("", 320, 357);
      // Label and header are created empty; Refresh puts in their text once the handles exist.
      header = Text("", 180, 320, 0);
      if (g_feListMan != nullptr) list = g_feListMan->Create(10, 11, 0, 1, 100, &rows, category, 400, 3, 180, 290);
      Refresh();
      if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(61);
      state = 2;
      return 0;
    case 2:
      if (FePressed(-1, kLeft | kRight)) {
        // Adding 15 modulo 16 is one step back, so left from category 0 shows 15. Right wins if
        // both are pressed. The category is not reset in state 0, so a later visit opens on the
        // last one shown.
        category = (category + (FePressed(-1, kRight) ? 1 : 15)) % 16;
        Refresh();
        FeSoundPost(1);
      } else if (FePressed(-1, kFeBack)) {
        Fade(label, false);
        Fade(header, false);
        osdw::BoxFadeOut(frame, 15);
        if (g_feListMan != nullptr && list >= 0) g_feListMan->FadeStart(list, 255, 0, 0, 15, 0, nullptr, 0, 1);
        list = -1;
        FeSoundPost(8);
        exitCode = -1;
        HintTitleSet(-1);
        // The fades last 15 frames and end well within this wait.
        counter = 45;
        state = 3;
      }
      return 0;
    case 3:
      if (Waited(counter)) state = 4;
      return 0;
    default:
      state = 0;
      return exitCode;
  }
}

// ---- head to head ----

int UserVsUserScreen::ShownStep(int from, int direction) {
  // Walks round the users in one direction until it finds one in use. With only users 0 and 5 in
  // use, a step forward from 0 tries 1 to 4 and returns 5. After a full circle it returns `from`,
  // whether or not that user is in use.
  int u = from;
  for (int n = 0; n < UserRecords::kUsers; ++n) {
    u = (u + (direction > 0 ? 1 : UserRecords::kUsers - 1)) % UserRecords::kUsers;
    if (u == from) break;
    if (UserRecords::UserInUse(Records(), u)) return u;
  }
  return from;
}

// Gives the user in a list row, counting the users in use without the shown one. With 1, 3 and 6
// in use and 3 shown, row 0 is user 1, row 1 is user 6 and row 2 is -1.
int UserVsUserScreen::RowUser(int shownUser, int row) {
  int n = 0;
  for (int u = 0; u < UserRecords::kUsers; ++u) {
    if (u == shownUser || !UserRecords::UserInUse(Records(), u)) continue;
    if (n++ == row) return u;
  }
  return -1;
}

void UserVsUserScrollStrings::FormatLine(int32_t row, int32_t shownUser, char* text, int32_t) {
  const int other = UserVsUserScreen::RowUser(shownUser, row);
  // No losses are looked up for a single opponent: the second number is the opponent's wins
  // against the shown user.
  std::snprintf(text, 128, "^c%d^^m50^%s^m270^%d^m380^%d", kTextColour, UserRecords::UserNameGet(Records(), other),
                UserRecords::WinsAgainst(Records(), shownUser, other), UserRecords::WinsAgainst(Records(), other, shownUser));
}

void UserVsUserScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "USER VS. USER"); }

int UserVsUserScreen::NextScreen(int code) {
  (void)code;
  return previousScreen;
}

void UserVsUserScreen::Refresh() {
  char text[64];
  std::snprintf(text, sizeof text, "%s %d-%d", UserRecords::UserNameGet(Records(), shown),
                UserRecords::WinsTotal(Records(), shown), UserRecords::LossesTotal(Records(), shown));
  TextSet(title, text);
  if (g_feListMan != nullptr && list >= 0) {
    g_feListMan->lists[list].user = shown;
    // One row less than the users in use, since RowUser leaves out the shown one.
    g_feListMan->RowCountSet(list, UserRecords::UsersInUse(Records()) - 1, 1);
  }
}

int UserVsUserScreen::Update() {
  switch (state) {
    case 0:
      // Moves to the nearest earlier user in use, so an unused `shown` is not kept when there is
      // another to show.
      shown = ShownStep(shown, -1);
      frame = FrameIn(440, 316, 150, 55);
      title = Text("", 320, 342);
      header = Text("vs OPPONENT^m195^WINS^m310^LOSSES", 180, 305, 0);
      if (g_feListMan != nullptr) list = g_feListMan->Create(8, 11, 0, 1, 100, &rows, shown, 400, 3, 180, 280);
      Refresh();
      if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(60);
      state = 2;
      return 0;
    case 2:
      if (FePressed(-1, kLeft | kRight)) {
        const int next = ShownStep(shown, FePressed(-1, kRight) ? 1 : -1);
        // An unchanged user means that there is no other to show, and a different sound says so.
        FeSoundPost(next != shown ? 1 : 10);
        shown = next;
        Refresh();
      } else if (FePressed(-1, kFeBack)) {
        Fade(title, false);
        Fade(header, false);
        osdw::BoxFadeOut(frame, 15);
        if (g_feListMan != nullptr && list >= 0) g_feListMan->FadeStart(list, 255, 0, 0, 15, 0, nullptr, 0, 1);
        list = -1;
        FeSoundPost(8);
        exitCode = -1;
        HintTitleSet(-1);
        counter = 45;
        state = 3;
      }
      return 0;
    case 3:
      if (Waited(counter)) state = 4;
      return 0;
    default:
      state = 0;
      return exitCode;
  }
}
