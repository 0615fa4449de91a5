// The create-player screen's rules (screen 11): which record it edits for each caller, the
// names typed into the private copy, going back from the general page, and which save
// question a finished player gets. The pages themselves are not drawn yet.
#pragma once

#include <cstdint>

#include "frontend/roster/created_player.h"
#include "frontend/shell/fe_base_screen.h"

class CreateScreen : public FeBaseScreen {
 public:
  enum KindWord { kPitcher = 0, kPositionPlayer = 1, kSpringPlayer = 2 };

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
  int NextScreen(int code) override;
  void GetTitle(char* out) override;

  CreateEditor editor;
  int32_t careerFlag = 0;
  int32_t kind = kPositionPlayer;
  int32_t reeditFlag = 0;
  int32_t placedRookie = -1;  // what the trade-rookie screen places
};
