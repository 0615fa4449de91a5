/*
 * Shows a list of tips beside the chosen tip's title and text, and runs as a small state machine.
 * State 0 builds the widgets, state 1 counts a wait down and passes to nextState, state 2 reads
 * the pads, and the state after the closing wait hands exitCode to the caller. The list's selected
 * row is the one record of which tip is shown; Refresh copies that tip's text into strings that
 * already exist. Widget ids are -1 while the screen owns none.
 */
#include "frontend/shell/fe_tips_screen.h"

#include <cstdio>

#include "frontend/shell/fe_pads.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_pools.h"

// The order is shared: a list row indexes both this table and kText, so a tip has to stand at the
// same place in each.
const char* const TipsScreen::kTitles[kTips] = {"Total Control Batting", "Total Control Fielding",
                                                "Guess Pitch Location",  "Guess Pitch Type",
                                                "Pitch Location & Type", "Power Pitching",
                                                "View Pitch History"};

// Each tip fills all eleven entries, with " " for a blank line. An entry left out would be a null
// pointer, and Refresh hands every entry to the font engine.
const char* const TipsScreen::kText[kTips][kLines] = {
    {"^c9^Controls", "Hold L2 button before the pitch", "for special batting functions.", " ",
     "Pitcher cannot pitch while L2", "button is pressed.", " ", " ", " ", " ", " "},
    {"^c9^Controls", "Hold L2 button when the ball", "approaches the user-controlled", "fielder.", " ", "^c9^Result",
     "Automatic special moves like bare", "handed pickups, twists, crow", "hops and backhanded stabs.",
     "Throws to the appropriate", "base/fielder are automatic."},
    {"^c9^Controls", "L2 button + directional buttons.", " ", "^c9^Guess Correct", "Batting cursor size increases.", " ",
     "^c9^Guess Wrong", "Batting cursor size decreases.", " ", " ", " "},
    {"^c9^Controls", "L2 button + pitch icon button.", " ", "^c9^Guess Correct", "Batting cursor size increases.", " ",
     "^c9^Guess Wrong", "Batting cursor size decreases.", " ", " ", " "},
    {"^c9^Controls", "L2 button + directional buttons", "+ pitch icon button.", "^c9^Guess Correct",
     "'Double lock-on' cursor", "(extra power). Use directional", "buttons to hit to any",
     "field, fly balls or grounders.", "^c9^Guess Wrong", "Batting cursor size decreases", "two-fold."},
    {"^c9^Controls", "Hold X button when pitching the", "ball.", "^c9^Positive", "Increases speed when any pitch is",
     "selected.", "^c9^Negative", "Uses more pitcher stamina than", "regular pitching.", " ", " "},
    {"^c9^Controls", " ", "L2 button", " ", " ", " ", " ", " ", " ", " ", " "},
};

// The tips stand on the rod's dark panels: the words and the tip's name near-white, the
// headings in the text light blue (their own colour code).
void TipsScreenScroll::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  // A row outside the table gives an empty title instead of reading past its end.
  const char* title = row >= 0 && row < TipsScreen::kTips ? TipsScreen::kTitles[row] : "";
  // Row 3 selected becomes "^j2^^c4^Guess Pitch Type". The caller's buffer must hold 128 bytes,
  // the limit written here.
  std::snprintf(text, 128, "^j2^^c%d^%s", selected ? 4 : kFeRodTextPlain, title);
}

TipsScreen::TipsScreen() {
  // The header's initialiser leaves zeros, and 0 is an index a real string can have.
  for (int32_t& l : lines) l = -1;
}

int TipsScreen::NextScreen(int code) {
  (void)code;
  // The exit code makes no difference, since this screen has one way out.
  return previousScreen;
}

void TipsScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "GAME TIPS"); }

void TipsScreen::Refresh() {
  // Reads the row from the list, so SelectMove has to come before Refresh. Without a list the
  // first tip is taken.
  const int tip = list >= 0 && g_feListMan != nullptr ? g_feListMan->lists[list].selected : 0;
  if (g_feFontEngine == nullptr || tip < 0 || tip >= kTips) return;
  for (int i = 0; i < kLines; ++i) g_feFontEngine->StringTextSet(lines[i], kText[tip][i]);
  g_feFontEngine->StringTextSet(titleString, kTitles[tip]);
}

void TipsScreen::Close() {
  if (g_feRodMan != nullptr && rod >= 0) {
    g_feRodMan->FadeStart(rod, 255, 0, 15, 30, nullptr, 0, 1);
    for (int p = 0; p < 3; ++p) g_feRodMan->PanelClose(rod, p, 15, 15, nullptr, 0);
  }
  if (g_feFontEngine != nullptr) {
    g_feFontEngine->StringFadeStart(titleString, 255, 0, 15, 0, 0, nullptr, 0, 1);
    for (int32_t& l : lines) g_feFontEngine->StringFadeStart(l, 255, 0, 15, 0, 0, nullptr, 0, 1);
  }
  if (g_feListMan != nullptr && list >= 0) g_feListMan->FadeStart(list, 255, 0, 0, 15, 0, nullptr, 0, 1);
  // The fades above need the ids, so they are dropped last. The widgets are still fading at this
  // point, but this screen can no longer reach them.
  rod = titleString = list = -1;
  for (int32_t& l : lines) l = -1;
  // The wait of 45 equals the rod fade's 15 and 30 together; state 3, which follows it, falls to
  // the default branch of Update.
  counter = 45;
  nextState = 3;
  state = 1;
}

// Returns 0 for as long as the screen stays, and the stored exit code once the closing wait is
// over.
int TipsScreen::Update() {
  switch (state) {
    case 0: {
      if (g_feRodMan != nullptr) {
        rod = g_feRodMan->Create("", 0, 335, 2, 120.0f);
        g_feRodMan->FadeStart(rod, 0, 255, 15, 0, nullptr, 0, 0);
        // The columns are not in call order: the first is passed after the next two. Bar 0 goes in
        // as 140, 400, 40, 0, 0, the last two turned into integers.
        static const float kBars[3][5] = {{40, 140, 400, 0, 0}, {265, -10, 270, 1, 1}, {265, 270, 360, 1, 1}};
        for (int p = 0; p < 3; ++p)
          g_feRodMan->PanelSet(rod, p, 1, 15, 15, nullptr, 0, kBars[p][1], kBars[p][2], kBars[p][0],
                               int(kBars[p][3]), int(kBars[p][4]));
      }
      if (g_feFontEngine != nullptr) {
        const float at[2] = {340, 355};
        titleString = g_feFontEngine->StringAdd(kTitles[0], at, 2, 1, kFeRodTextPlain, 100);
        g_feFontEngine->StringAlphaSet(titleString, 0, 0, 0, 0);
        g_feFontEngine->StringFadeStart(titleString, 0, 255, 15, 30, 0, nullptr, 0, 0);
        for (int i = 0; i < kLines; ++i) {
          // Lines step down by 22 from 300, so the eleventh stands at 80.
          const float p[2] = {450, 300.0f - 22.0f * static_cast<float>(i)};
          // Entry does not call Refresh, so the strings are made with the first tip's text, to
          // match the row the list starts on.
          lines[i] = g_feFontEngine->StringAdd(kText[0][i], p, 1, 1, kFeRodTextPlain, 100);
          g_feFontEngine->StringAlphaSet(lines[i], 0, 0, 0, 0);
          g_feFontEngine->StringFadeStart(lines[i], 0, 255, 15, 30, 0, nullptr, 0, 0);
        }
      }
      if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(65);
      if (g_feListMan != nullptr) {
        // The list gets a pointer to rows for its text. As a member, rows outlives Close, which
        // lets go of the list while it is still fading.
        list = g_feListMan->Create(kTips, 11, 0, 1, 100, &rows, 0, 360, 4, 250, 250);
        g_feListMan->FadeStart(list, 0, 255, 1, 15, 30, nullptr, 0, 0);
      }
      // Presses are not looked at until this wait has passed and state 2 begins.
      counter = 45;
      nextState = 2;
      state = 1;
      return 0;
    }
    case 1:
      WaitStep(counter, nextState);
      return 0;
    case 2:
      // One press is handled per frame: up comes before down, and down before back.
      if (FePressed(-1, kFeUp)) {
        if (g_feListMan != nullptr) g_feListMan->SelectMove(list, 0);
        Refresh();
      } else if (FePressed(-1, kFeDown)) {
        if (g_feListMan != nullptr) g_feListMan->SelectMove(list, 1);
        Refresh();
      } else if (FePressed(-1, kFeBack)) {
        Close();
        // Kept until the closing wait ends, when the default branch returns it.
        exitCode = -1;
        HintTitleSet(-1);
        FeSoundPost(8);
      }
      return 0;
    default:
      // Back to 0 so that the next visit builds its widgets anew.
      state = 0;
      return exitCode;
  }
}
