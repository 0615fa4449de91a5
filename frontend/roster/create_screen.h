// The create-player screen's rules (screen 11): its first page and which record it edits for
// each caller, the names typed through the keyboard into the private copy, going back from
// the general page, and the save questions with their answers. The pages themselves are
// not drawn yet and its Update does not run these steps.
#pragma once

#include <cstdint>

#include "frontend/roster/created_player.h"
#include "frontend/shell/fe_base_screen.h"

class FeKeyboard;

class CreateScreen : public FeBaseScreen {
 public:
  enum KindWord { kPitcher = 0, kPositionPlayer = 1, kSpringPlayer = 2 };

  // Entering the screen: the state of the first page (2 kind page, 8 batting page on a
  // re-edit, 10 general page for a fresh spring-training player), with the record loaded.
  int FirstPage();
  // Cross on the kind page: the record to edit (a free slot, or the rookie in career mode).
  // The message it opens instead (8 when every slot is taken), or 0.
  int KindTake();
  // Cross on a row of the created-player list (slot 0-23): 0 when the player was loaded,
  // 14 when the slot cannot be edited.
  int ListTake(int row);
  // The keyboard's text into the first (0) or last (1) name of the copy; at most 15
  // characters are kept whatever the keyboard holds.
  void NameSet(int which, const char* text);
  const char* Name(int which) const;
  // Circle on the keyboard: 12 for an empty name, else 0 and the speech id is looked up.
  int NameDone(int which);
  // Triangle on the general page: a player without both names loses both.
  void GeneralBack();
  // Cross on the batting page outside career and spring: the save question, 9 for a free
  // agent and 13 for a rostered player.
  int SaveQuestion() const;
  // Cross on the batting page: in career mode and spring training the copy is saved at once
  // and 0 is returned (the screen leaves with exit code 1); otherwise the save question.
  int BattingCross();
  // A button on the open save question (9 or 13). Saving writes the whole copy back.
  enum class SaveAnswer { kIgnored, kBackToBatting, kSavedAndPlace, kSavedAndLeave };
  SaveAnswer SaveAnswerTake(int message, uint32_t presses);

  // The names through the on-screen keyboard. Opening edits the selected name row when
  // either name is set (mode 1), else both names in turn from the first (mode 2); every
  // frame copies the keyboard's text into the name being typed.
  void KeyboardOpen(FeKeyboard& keyboard);
  void KeyboardFrame(const FeKeyboard& keyboard);
  // Circle: refused with message 12 on an empty name; in mode 2 after the first name the
  // keyboard is cleared for the last name and stays; otherwise it slides out.
  enum class KeyDone { kRefused, kNextName, kClosed };
  KeyDone KeyboardDone(FeKeyboard& keyboard);
  // Triangle: the name being typed goes back to what it was when that name was begun.
  void KeyboardCancel(FeKeyboard& keyboard);
  int NextScreen(int code) override;
  void GetTitle(char* out) override;

  CreateEditor editor;
  int32_t careerFlag = 0;
  int32_t kind = kPositionPlayer;
  int32_t reeditFlag = 0;
  int32_t placedRookie = -1;  // what the trade-rookie screen places
  int32_t keyboardMode = 0;   // 0 off, 1 one name, 2 first then last name
  int32_t nameRow = 0;        // the selected name row: 0 first, 1 last
  char savedName[32] = {};
};
