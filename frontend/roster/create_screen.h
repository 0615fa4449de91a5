// The create-player screen (screen 11): a new created player or an edited one, for the
// rosters menu, career mode and spring training. Its pages: the kind of player, the list of
// created players, the general page with the names typed on the keyboard, the pitching and
// batting pages, and the save questions; the front end's player model shows each choice.
// All editing happens on the editor's private copy until a save writes it back.
#pragma once

#include <cstdint>

#include "frontend/roster/created_player.h"
#include "frontend/shell/fe_base_screen.h"
#include "osd/fe_box.h"
#include "osd/scroll_strings.h"

class FeKeyboard;
class CreateScreen;

// The row source of one of the screen's lists (1 created players, 2 general, 3 splits,
// 4 attributes, 5 appearance, 6 pitches, 7 pitcher, 8 names).
class CreateScroll : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
  CreateScreen* screen = nullptr;
  int32_t which = 0;
};

class CreateScreen : public FeBaseScreen {
 public:
  enum KindWord { kPitcher = 0, kPositionPlayer = 1, kSpringPlayer = 2 };
  // The lists' row sources, by number.
  enum Scroll { kListScroll = 1, kGeneralScroll, kSplitScroll, kAttributeScroll, kLooksScroll, kPitchScroll,
                kPitcherScroll, kNameScroll };
  static constexpr int kGeneralRows = 9, kSplitRows = 4, kAttributeRows = 7, kLooksRows = 3, kPitchRows = 16,
                       kPitcherRows = 4;
  // Where a right-justified page title ends: just short of the end of its rod (320 long from
  // x 0). At 350 its last letters stood past the rod, over the scoreboard.
  static constexpr float kTitleEnd = 316;
  // The box kind of the pages' panels: solid, nothing of the park showing through.
  static constexpr int kSolidBody = kFeBoxOpaque;

  CreateScreen();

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
  // true when the name being typed changed.
  bool KeyboardFrame(const FeKeyboard& keyboard);
  // Circle: refused with message 12 on an empty name; in mode 2 after the first name the
  // keyboard is cleared for the last name and stays; otherwise it slides out.
  enum class KeyDone { kRefused, kNextName, kClosed };
  KeyDone KeyboardDone(FeKeyboard& keyboard);
  // Triangle: the name being typed goes back to what it was when that name was begun.
  void KeyboardCancel(FeKeyboard& keyboard);

  // The value a row of the general (2), splits (3), attributes (4), appearance (5) or
  // pitcher (7) list edits; for the pitch list (6) the row's pitch is written to `pitch`.
  static CreateValue RowValue(int scroll, int row, int* pitch);
  // The text of a row of list `scroll`.
  void RowFormat(int scroll, int row, int selected, char* text) const;
  // "Points available" with the page's figure (batting or spring, or pitching).
  void PointsFormat(int batting, char* text) const;

  int Update() override;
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
  uint8_t rookieLooks[76] = {};  // bytes 4-79 of the rookie slot, the kind page's two models

  // The page in hand.
  int32_t counter = 0, nextState = 0;
  int32_t returnState = 0;   // where a message's cross leads back to
  int32_t openMessage = 0;   // the message open in state 16, 13 or 15
  int32_t focus = 0;         // general page: 1 the general list; rating pages: 1 the right column
  int32_t activeRight = 0;   // batting page: 0 splits, 1 attributes
  int32_t selected[9] = {};  // each list's selected row, by row source

  // Widgets (-1 none).
  int32_t rods[2] = {-1, -1};
  int32_t texts[4] = {-1, -1, -1, -1};  // title, last name, points; the kind labels use 0 and 1
  int32_t lists[3] = {-1, -1, -1};
  int32_t listScroll[3] = {};  // the row source shown by each list
  int32_t box = -1;
  int32_t columnBox = -1;  // behind a rating page's right-hand column, so it reads over the park
  int32_t namePlate = -1;  // behind a rating page's last name, which stands over the sky
  int32_t sliders[11] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};  // four splits, seven attributes
  CreateScroll scrolls[8];

 private:
  void Wait(int frames, int next);
  void PageLeave(int wait, int next);
  void MessageOpen(int index, int back);
  void ListsRefresh();
  int ListOf(int scroll) const;
  int Selected(int scroll) const;
  void ListFocus();
  void PageTitle(const char* title, float x, int justification, int delay);
  void Panel(float x, float y, int w, int h);
  void KindLabelsColour();
  void KindPageBuild();
  void ListPageBuild();
  void GeneralPageBuild();
  void RatingPageBuild(int batting);
  void GeneralInput();
  void RatingInput(int batting);
  void KeyboardInput();
  void MessageInput();
  void SaveInput();
  void SlidersRefresh();
  void PointsRefresh();
  // The player model (the front end's two slots) on each page.
  void ModelKindIn();
  void ModelKindOut();
  void ModelGeneralIn();
  void ModelGeneralRow();
  void ModelRatingIn(int batting);
  void ModelBattingSide();
  void ModelSlideOut(int slot);
  void ModelLooks(int slot, int standard);
  int32_t modelShown_ = 0;  // bit 0 slot 0, bit 1 slot 1
  uint8_t modelRecords_[2][292] = {};  // what each model slot shows (the model keeps reading it)
};
