/*
 * Shows the title of the screen an exit leads to in the hint balloon, and runs the plain title
 * page. That page puts its text up in state 0, waits for the back button in state 1, then frees
 * the text and returns to state 0, ready for the next visit.
 */
#include "frontend/shell/fe_base_screen.h"

#include <cstdio>
#include <cstring>

#include "frontend/shell/fe_hint_popup.h"
#include "frontend/shell/fe_pads.h"
#include "frontend/shell/fe_screen_manager.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"

void FunctionHelper::HintTitleSet(int code) {
  FeScreenManager* m = g_feScreenManager;
  FeBaseScreen* current = m != nullptr ? m->Current() : nullptr;
  if (current == nullptr) return;
  // This asks NextScreen in addition to the exit itself, so an override should give the same
  // answer twice. The id is checked before it picks a screen.
  const int target = current->NextScreen(code);
  FeScreenIdCheck(m->currentScreen, target);
  char text[FeBaseScreen::kTitleTextSize] = {};
  m->Screen(target)->GetTitle(text);
  if (g_feHintPopup != nullptr) g_feHintPopup->TextSet(text);
}

FeTitleScreen::FeTitleScreen(const char* className, const char* titleText)
    : className_(className), titleText_(titleText) {}

void FeTitleScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "%s", titleText_); }

int FeTitleScreen::NextScreen(int code) {
  (void)code;
  return previousScreen;
}

int FeTitleScreen::Update() {
  switch (state) {
    case 0: {
      if (!said_) {
        said_ = 1;
        std::printf("%s: this page has no screen of its own (it shows its title; triangle goes back)\n", className_);
      }
      char text[kTitleTextSize] = {};
      GetTitle(text);
      // An empty title or a single space falls back to the table name.
      if (text[0] == '\0' || std::strcmp(text, " ") == 0) std::snprintf(text, sizeof text, "%s", title);
      if (g_feFontEngine != nullptr) {
        const float at[2] = {320, 224};
        string_ = g_feFontEngine->StringAdd(text, at, 1, 2, 0, 25);
      }
      state = 1;
      return 0;
    }
    case 1:
      if (FePressed(-1, kFeBack) == 0) return 0;
      if (string_ >= 0 && g_feFontEngine != nullptr) g_feFontEngine->StringFree(string_);
      string_ = -1;
      // Any value but 0 ends the screen, and -1 means back.
      exitCode = -1;
      HintTitleSet(-1);
      FeSoundPost(8);
      state = 0;
      return exitCode;
    default:
      state = 0;
      return 0;
  }
}
