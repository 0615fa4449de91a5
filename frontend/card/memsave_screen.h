// The memory-card browser (screen 6), for loading and for every kind of save, and the bare
// panel of screen 5. The browser drives every card job as a step counter over the request
// layer: one request per frame, the next step waiting for the state the request ends in.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/shell/fe_base_screen.h"
#include "osd/scroll_strings.h"

class FileScroll : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};

struct MemsaveRow {
  char name[12];
  int32_t kind;  // 0: a free row
  int32_t type;
  int32_t size;
};

class MemsaveScreen : public FeBaseScreen {
 public:
  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;

  // The record and icon area the saves use (the front end's save buffer, or one of the
  // screen's own when none was made).
  static uint8_t* Work();
  // Writes the card messages into the message box's templates.
  static void TemplatesSet();

  MemsaveRow rows[10] = {};
  int32_t junkCount = 0;
  int32_t junk[18] = {};
  int32_t step = 0;
  int32_t recordSize = 0;
  int32_t nextScreen = 0;
  int32_t kind = 0, type = 0;
  int32_t multitap = 0;
  int32_t row = 0;
  int32_t directoryExists = 0;
  char fileName[32] = {}, oldFileName[32] = {}, typedName[32] = {};
  int32_t boxOpen = 0;
  int32_t boxDelay = 0;
  int32_t loadMode = 0;
  int32_t checkStep = 0, purgeStep = 0, browserStep = 0, formatStep = 0;
  int32_t pendingFailure = 0;  // 1 during a save, 2 during a load
  int32_t notice = 0;
  int32_t titleText = -1, messageText = -1, fileList = -1, directoryLine = -1, header = -1;
  int32_t titleBox = -1, frameBox = -1;  // the title's box and the frame behind the browser
  int32_t counter = 0, nextState = 0;
  int32_t replacing = 0;  // the save's new file takes the place of the row's old one
  int32_t supportRepair = 0;   // 1 once this check wrote the support files again
  int32_t iconSysRepair = 0;   // 1 once this check wrote a damaged icon description again
  // A save directory with more entries than a listing's table: the check looks its support
  // files and rows up by name, gathering what each listing finds.
  int32_t gathered = 0;
  int32_t supportSeen[3] = {};  // icon.sys, slime1.ico, the marker: listed and closed
  int32_t gameFilesSeen = 0;
  int32_t iconSysListed = -1;  // icon.sys's listed size
  int32_t listingsBefore = 0;
  FileScroll scroll;

 private:
  void Enter();
  void Message(const char* text);
  void FadeTo(int next);
  void Leave(int code);
  void BoxOpen(int templateNumber);
  int BoxAnswer();
  void Notice(int templateNumber, int which);
  void RowsFromListing(bool tell, bool merge);
  bool SupportFilesListed(bool* gameFiles, bool merge);
  void BrowserShow();
  void ListRefresh();
  void Check();
  void IconSysChecked(const std::string& why);
  void Purge();
  void Browser();
  void Format();
  void NoticeStep();
  int OccupiedRows() const;
};

// Screen 5: a panel that fades in and stays.
class MemloadScreen : public FeBaseScreen {
 public:
  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;
  int32_t text = -1;
};
