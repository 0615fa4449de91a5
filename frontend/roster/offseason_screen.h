// The off-season (screen 50): the report of the transactions the computer prepared, the
// user's answers to trade offers and ended contracts, carrying the log out once, the
// computer clubs' free-agent signing and the start of the next season.
#pragma once

#include <cstdint>

#include "frontend/shell/fe_base_screen.h"
#include "osd/scroll_strings.h"

// Rows of the page's lists: user 0 the report, 1 the menu, 2 the acquired free agents, 3
// the retired players.
class OffseasRowsScroll : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};
// Each list's own source, in the order of their user values.
class ReportScroll final : public OffseasRowsScroll {};
class MenuScroll final : public OffseasRowsScroll {};
class FreeagentsScroll final : public OffseasRowsScroll {};
class RetiredScroll final : public OffseasRowsScroll {};

class OffseasScreen : public FeBaseScreen {
 public:
  enum Kind { kTraded = 0, kFreeAgent = 1, kTradeRequest = 2, kResignRequest = 3, kDeclined = 4, kResigned = 5, kRetired = 6 };

  // Flags of the one off-season: the log carried out, the farm-system hint shown (shared
  // with the farm-system screen).
  static int32_t appliedFlag;
  static int32_t hintFlag;

  // The log's record count, kept within 0-256 whatever the stored word says.
  static int LogCount();
  // Entering: the league team table and statistics set 1; the menu (6) once the log has
  // been carried out or when it is empty, else the report (2).
  int Enter();
  // The message a request asks with (44 trade, 45 contract); 0 for other records.
  static int RequestMessage(int record);
  // YES turns a trade request into a trade and a contract into a re-signing; NO into a
  // declined offer and a release.
  static void RequestAnswer(int record, bool yes);
  // The details message of a record (46, 47, or 49 + the retirement reason); 0 for none.
  static int DetailsMessage(int record);
  // Cross on the report: the log is carried out the first time only.
  static bool ReportContinue();
  // The computer clubs sign free agents, fewest major leaguers first; the number signed.
  static int FreeAgentsSign(uint8_t* workBuffer);
  // "Play Next Season": 69 the first time (the hint), else 0 after the signing, with the
  // number signed. Game mode 5 becomes 4, any other 2.
  int PlayNextSeason(uint8_t* workBuffer, int* signedCount);
  // Leaving for the next season: the season counter goes up, the off-season's flags clear
  // and the league's seasonal resets run.
  static void NextSeasonStart();

  // The page: the report revealed row by row, the requests asked, the menu, the retired
  // players and the acquired free agents.
  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;
  void RowFormat(int user, int row, int selected, char* text) const;
  // The text of a record's question or details box (mode 0-5) in the box's line breaks.
  // A box's own lines for a record in a mode (0 trade request, 1 re-sign request, 2 traded,
  // 3 became a free agent, 4 declined, 5 re-signed): the count; `middle` gets the line of
  // the heading between the two clubs' players, or -1.
  static constexpr int kBoxLines = 9;
  static int BoxLinesCompose(int record, int mode, char lines[kBoxLines][128], int* middle);
  // The lines as texts of their own over the template's blank lines, fading in; and out.
  void BoxLinesShow(int record, int mode);
  void BoxLinesFade();
  int32_t boxLine[kBoxLines] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};

  int32_t signings = 0;
  int32_t revealed = 0, framesPerRow = 20, frameCounter = 0;
  int32_t record = -1;
  int32_t exitTarget = 20;
  int32_t counter = 0, nextState = 0;
  int32_t afterBox = 4;
  int32_t lists[3] = {-1, -1, -1};
  int32_t title = -1;
  int32_t heading = -1;  // the retired list's column heading
  int32_t rod = -1;
  int32_t retiredCount = 0;
  int32_t retired[865] = {};
  ReportScroll reportScroll;
  MenuScroll menuScroll;
  FreeagentsScroll freeagentsScroll;
  RetiredScroll retiredScroll;

 private:
  void ListSet(int slot, int user, int rows, int visible, float x, float y);
  void ListFree(int slot);
  void TitleSet(const char* text);
  void HeadingFree();
  void Leave(int target);
  int Selected(int slot) const;
};
