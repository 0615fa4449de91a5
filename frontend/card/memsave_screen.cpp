#include "frontend/card/memsave_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/event_man.h"
#include "core/league_data.h"
#include "frontend/card/mem_card_request.h"
#include "frontend/card/save_files.h"
#include "frontend/season/player_ratings.h"
#include "frontend/shell/fe_keyboard.h"
#include "frontend/shell/fe_pads.h"
#include "frontend/shell/frontend.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_message_box.h"
#include "osd/osd_widgets.h"
#include "platform/debug_log.h"
#include "platform/pad.h"

namespace {

constexpr uint32_t kCircle = 0x20;
constexpr int kWaitBox = 24, kOverwriteQuestion = 25, kDeleteQuestion = 26, kFormatQuestion = 27, kSaveFailed = 28,
              kLoadFailed = 29, kFormatFailed = 31, kNoRoomNoDir = 32, kNoRoomDir = 33, kSaveDone = 34,
              kLoadQuestion = 35, kCardError = 36;

const char* const kNotFormattedSave =
    "Memory Card (8MB)(for Korvo@2)^r0^is not formatted.^r0^ ^r0^Press ^b0^ to format.";
const char* const kNotFormattedLoad = "Memory Card (8MB)(for Korvo@2)^r0^is not formatted.^r0^";
const char* const kNotFound[2] = {"Memory Card (8MB)(for Korvo@2)^r0^not found in MEMORY CARD slot 1.",
                                  "Memory Card (8MB)(for Korvo@2)^r0^not found in MEMORY CARD slot 1-A."};
const char* const kWrongCard = "Memory Card (8MB)(for Korvo@2)^r0^not found.";
const char* const kAccessing[2] = {
    "Accessing Memory Card ^r0^(8MB)(for Korvo@2)^r0^in MEMORY CARD slot 1.^r0^Do not remove Memory Card^r0^(8MB)(for "
    "Korvo@2)^r0^reset Korvo@2 or turn off power.",
    "Accessing Memory Card (8MB)(for Korvo@2)^r0^in MEMORY CARD slot 1-A.^r0^Do not remove Memory Card^r0^(8MB)(for "
    "Korvo@2)^r0^reset Korvo@2 or turn off power."};
const char* const kNoSpace = "Insufficient free space on this^r0^Memory Card (8MB)(for Korvo@2).";
const char* const kDeleting =
    "Deleting ZOR2004 Save Data.^r0^Do not remove Memory Card^r0^(8MB)(for Korvo@2)^r0^reset Korvo@2^r0^or turn off "
    "power.";
const char* const kFormatting =
    "Formatting Memory Card ^r0^(8MB)(for Korvo@2).^r0^Do not remove Memory Card ^r0^(8MB)(for Korvo@2) or^r0^reset "
    "Korvo@2^r0^or turn off power.";

MemsaveScreen* s_browser = nullptr;  // the rows FileScroll formats

bool IsSupportFile(const char* name) {
  return std::strcmp(name, kIconSysName) == 0 || std::strcmp(name, kIconFileName) == 0 ||
         std::strcmp(name, MemCardRequest::kSaveDir) == 0;
}

// What the card layer's state says when a card job ends in a failure notice: the log's
// words for it.
const char* CardTrouble(MemCardState c) {
  switch (c) {
    case MC_UNFORMATTED: return "the card is not formatted";
    case MC_NO_CARD: return "no card";
    case MC_WRONG_CARD: return "a card of another kind, or a listing that failed";
    case MC_FULL: return "no room on the card";
    case MC_FAILED: return "a card request failed";
    default: return "the card's state";
  }
}

const char* OperationName(int operation) {
  switch (operation) {
    case MemCardRequest::kOpDirExists: return "directory query";
    case MemCardRequest::kOpList: return "listing";
    case MemCardRequest::kOpMakeDir: return "making of the directory";
    case MemCardRequest::kOpOpen: return "open";
    case MemCardRequest::kOpClose: return "close";
    case MemCardRequest::kOpWrite: return "write";
    case MemCardRequest::kOpRead: return "read";
    case MemCardRequest::kOpDelete: return "delete";
    case MemCardRequest::kOpFormat: return "format";
    default: return "request";
  }
}

// The log's line for a card request of the check that ends in the card error.
void CheckFailed(const char* file) {
  std::printf("Memory card: the check's %s of %s answered %d (%s).\n", OperationName(MemCardRequest::Operation()), file,
              MemCardRequest::Result(), CardTrouble(MemCardRequest::State()));
}

// The icon description read back by the check.
uint8_t s_iconSysRead[kIconSysBytes];

void OptionChanged(int setting) {
  const int32_t payload[1] = {setting};
  EventMan::Post(5, payload, 0, sizeof payload);
}

// The rows in near-white on the browser's dark frame, the selected one in colour 4; the
// title and the column heads in light blue (the darker blue sinks into the frame).
constexpr int kRowColour = 19;
constexpr int kHeadingColour = 9;

// The title sits in its box below the hint balloon; the frame behind the messages, the
// header, the rows and the "Directory files" line keeps them off the stands.
constexpr float kTitleY = 352;
constexpr int kTitleBoxHeight = 40;
constexpr int kFrameX = 86, kFrameY = 40, kFrameW = 540, kFrameH = 292;
constexpr int kBoxDepth = 110;

}  // namespace

void FileScroll::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  const MemsaveRow* r = s_browser != nullptr && row >= 0 && row < 10 ? &s_browser->rows[row] : nullptr;
  const bool used = r != nullptr && r->kind != 0;
  std::snprintf(text, 128, "^c%d^%d.^m30^%s^m310^^j%d^%s^m437^%dKB", selected ? 4 : kRowColour, row + 1,
                used ? r->name : "-EMPTY-", 1, used ? SaveTypeLabel(r->type) : "", used ? SaveListKb(r->size) : 0);
}

uint8_t* MemsaveScreen::Work() {
  static uint8_t* own = nullptr;
  if (g_saveIcon != nullptr) return g_saveIcon;
  if (own == nullptr) own = new uint8_t[kSaveIconBytes]();
  return own;
}

void MemsaveScreen::TemplatesSet() {
  FeMessageBox* b = g_feMessageBox;
  if (b == nullptr) return;
  b->EntrySet(kWaitBox, "NOTICE",
              "Accessing Memory Card (8MB)(for Korvo@2).\\Do not remove Memory Card (8MB)(for Korvo@2),\\reset "
              "Korvo@2 or turn off power.\\",
              43);
  b->EntrySet(kOverwriteQuestion, "WARNING", "Are you sure you want\\to overwrite this data?\\", 26);
  b->EntrySet(kDeleteQuestion, "CONFIRM", "Are you sure you want\\to delete this data?\\", 26);
  b->EntrySet(kFormatQuestion, "CONFIRM", "Are you sure you want to\\format the Memory Card (8MB)(for Korvo@2)?\\", 44);
  b->EntrySet(kSaveFailed, "CONFIRM", "Save failed.\\", 9);
  b->EntrySet(kLoadFailed, "CONFIRM", "Load failed.\\", 9);
  b->EntrySet(kFormatFailed, "CONFIRM", "Unable to format\\the Memory Card (8MB)(for Korvo@2).\\", 9);
  b->EntrySet(kNoRoomNoDir, "CONFIRM",
              "Insufficient space on Memory Card \\(8MB)(for Korvo@2)\\469 KB needed. Save failed.\\", 9);
  b->EntrySet(kNoRoomDir, "CONFIRM",
              "Insufficient space on Memory Card \\(8MB)(for Korvo@2)\\376 KB needed. Save failed.\\", 9);
  b->EntrySet(kSaveDone, "SUCCESS", "Save complete.\\", 9);
  b->EntrySet(kLoadQuestion, "CONFIRM",
              "Are you sure you\\want to load this file?\\All data will be reset including\\rosters, season, "
              "playoff,\\career data, user records,\\and created players.\\",
              26);
  b->EntrySet(kCardError, "WARNING", "Error while accessing\\Memory Card (8MB)(for Korvo@2).\\", 9);
}

void MemsaveScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "MEMORY CARD"); }

int MemsaveScreen::NextScreen(int code) { return code == -1 ? previousScreen : nextScreen; }

// ---- widgets ----

void MemsaveScreen::Message(const char* text) {
  FeFontEngine* f = g_feFontEngine;
  if (f == nullptr) return;
  if (messageText >= 0) f->StringFree(messageText);
  const float at[2] = {340, 250};
  messageText = f->StringAdd(text, at, 1, 1, 0, 100);
  f->StringAlphaSet(messageText, 0, 0, 0, 0);
  f->StringFadeStart(messageText, 0, 255, 15, 0, 0, nullptr, 0, 0);
}

void MemsaveScreen::ListRefresh() {
  if (g_feListMan != nullptr && fileList >= 0) g_feListMan->RowCountSet(fileList, 10, 0);
  if (g_feFontEngine != nullptr && directoryLine >= 0) g_feFontEngine->StringHideSet(directoryLine, directoryExists ? 0 : 1);
}

// Everything shown fades out; after 15 frames the state becomes `next`.
void MemsaveScreen::FadeTo(int next) {
  FeFontEngine* f = g_feFontEngine;
  if (f != nullptr) {
    for (int32_t* s : {&messageText, &directoryLine, &header})
      if (*s >= 0) {
        f->StringFadeStart(*s, 255, 0, 15, 0, 0, nullptr, 0, 1);
        *s = -1;
      }
  }
  if (g_feListMan != nullptr && fileList >= 0) g_feListMan->FadeStart(fileList, 255, 0, 0, 15, 0, nullptr, 0, 1);
  fileList = -1;
  counter = 15;
  nextState = next;
  state = 1;
}

void MemsaveScreen::Leave(int code) {
  exitCode = code;
  HintTitleSet(code);
  FadeTo(18);
}

void MemsaveScreen::BoxOpen(int templateNumber) {
  if (g_feMessageBox != nullptr) {
    g_feMessageBox->Close();
    g_feMessageBox->Open(templateNumber, 0, 0, 0);
  }
  // The wait box has no buttons: nothing waits on it, and card trouble ends it at once.
  boxOpen = templateNumber != kWaitBox ? 1 : 0;
  boxDelay = boxOpen ? 30 : 0;
  if (g_feListMan != nullptr && fileList >= 0) g_feListMan->PadInputSet(fileList, 0);
}

// The open box's answer: 0 while it waits. Without a message box every question is taken
// as answered yes.
int MemsaveScreen::BoxAnswer() {
  if (g_feMessageBox != nullptr && g_feMessageBox->state != 0) return 0;
  boxOpen = 0;
  boxDelay = 0;
  if (g_feListMan != nullptr && fileList >= 0) g_feListMan->PadInputSet(fileList, 1);
  return g_feMessageBox != nullptr && g_feMessageBox->result != 0 ? g_feMessageBox->result : 0x40;
}

void MemsaveScreen::Notice(int templateNumber, int which) {
  if (g_feMessageBox != nullptr) g_feMessageBox->Close();
  BoxOpen(templateNumber);
  notice = which;
  pendingFailure = 0;
  state = 3;
}

int MemsaveScreen::OccupiedRows() const {
  int n = 0;
  for (const MemsaveRow& r : rows) n += r.kind != 0;
  return n;
}

// ---- state 0: set-up ----

void MemsaveScreen::Enter() {
  s_browser = this;
  TemplatesSet();
  plat::DebugPrint("Size of SaveCareerDefn is: %d\n", kSaveCareerBytes);
  plat::DebugPrint("Size of SaveAllDefn is: %d\n", kSaveAllBytes);
  loadMode = 0;
  kind = 0;
  type = 0;
  switch (previousScreen) {
    case 0: loadMode = 1; break;
    case 3: kind = 1; type = 1; break;
    case 20: case 35: type = 2; break;
    case 36: case 37: type = 3; break;
    case 48: kind = 4; type = 4; break;
    case 51: type = 5; break;
    default: std::printf("Unable to determine screen function.  Previous screen not recognized.\n"); break;
  }
  if (kind == 0 && !loadMode) kind = SaveKindForGameMode(GetGameSetting(LowMem_Settings(), 44));
  if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(loadMode ? 70 : 71);
  if (g_feFontEngine != nullptr) {
    const float at[2] = {340, kTitleY};
    titleText = g_feFontEngine->StringAdd(SaveTitle(type), at, 1, 2, kHeadingColour, 100);
    g_feFontEngine->StringAlphaSet(titleText, 0, 0, 0, 0);
    g_feFontEngine->StringFadeStart(titleText, 0, 255, 15, 0, 0, nullptr, 0, 0);
    const int w = int(g_feFontEngine->TextWidthGet(SaveTitle(type), 2)) + 64;
    if (titleBox < 0) {
      // Opaque as the frame: the title box stands before the scoreboard's lights.
      titleBox = osdw::BoxIn(w, kTitleBoxHeight, 340.0f - float(w / 2), kTitleY - 8, kBoxDepth, 15, kFeBoxOpaque);
    }
  }
  if (frameBox < 0) {
    // An opaque body: through a translucent one the scoreboard and the stands darken part of
    // a row's backdrop and leave the rest light.
    frameBox = osdw::BoxIn(kFrameW, kFrameH, kFrameX, kFrameY, kBoxDepth, 15, kFeBoxOpaque);
  }
  checkStep = purgeStep = browserStep = formatStep = 0;
  pendingFailure = 0;
  boxOpen = 0;
  replacing = 0;
  nextScreen = 0;
  exitCode = 0;
  for (MemsaveRow& r : rows) r = MemsaveRow{};
  counter = 15;
  nextState = 2;
  state = 1;
}

// ---- listings ----

void MemsaveScreen::RowsFromListing(bool tell, bool merge) {
  if (!merge) {
    for (MemsaveRow& r : rows) r = MemsaveRow{};
    junkCount = 0;
  }
  // What is no save is passed over, and the check's listings name it and why, once each.
  static std::vector<std::string> told;
  if (!merge) told.clear();
  auto passed = [&](const char* name, const char* why, const char* other) {
    if (!tell || std::find(told.begin(), told.end(), name) != told.end()) return;
    told.push_back(name);
    std::printf("Memory card: %s in the save directory is passed over: %s%s.\n", name, why, other);
  };
  for (int i = 0; i < MemCardRequest::EntryCount(); ++i) {
    const MemCardDirEntry* e = MemCardRequest::Entry(i);
    const char* name = e->Name();
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    if (!(e->Attributes() & (plat::kMcAttrDirectory | plat::kMcAttrClosed))) {
      // Broken entries are deleted by their place in the first listing's table.
      if (!merge && junkCount < 18) junk[junkCount++] = i;
      continue;
    }
    if (IsSupportFile(name)) continue;
    if (e->Attributes() & plat::kMcAttrDirectory) {
      passed(name, "it is a folder", "");
      continue;
    }
    const std::string why = SaveFileNameProblem(name);
    if (!why.empty()) {
      passed(name, ("it is not a save name, " + why).c_str(), "");
      continue;
    }
    const SaveRowName n = SaveFileNameParse(name);
    MemsaveRow& r = rows[n.row];
    if (r.kind != 0 && merge && r.kind == n.kind && r.type == n.type && std::strcmp(r.name, n.name) == 0) continue;
    if (r.kind != 0) {
      // Names come in order: the row keeps the first, and the card keeps both.
      char first[32];
      SaveFileNameBuild(first, sizeof first, n.row, r.kind, r.type, r.name);
      passed(name, "its row is taken by ", first);
      continue;
    }
    std::snprintf(r.name, sizeof r.name, "%s", n.name);
    r.kind = n.kind;
    r.type = n.type;
    r.size = int32_t(e->Size());
  }
}

bool MemsaveScreen::SupportFilesListed(bool* gameFiles, bool merge) {
  if (!merge) {
    for (int32_t& seen : supportSeen) seen = 0;
    iconSysListed = -1;
    *gameFiles = false;
  }
  for (int i = 0; i < MemCardRequest::EntryCount(); ++i) {
    const MemCardDirEntry* e = MemCardRequest::Entry(i);
    const char* name = e->Name();
    const bool closed = (e->Attributes() & plat::kMcAttrClosed) != 0;
    if (std::strcmp(name, kIconSysName) == 0) {
      supportSeen[0] = closed;
      iconSysListed = int(e->Size());
    } else if (std::strcmp(name, kIconFileName) == 0) {
      supportSeen[1] = closed;
    } else if (std::strcmp(name, MemCardRequest::kSaveDir) == 0) {
      supportSeen[2] = closed;
    } else if (closed && !(e->Attributes() & plat::kMcAttrDirectory) && SaveFileNameParse(name).kind != 0) {
      *gameFiles = true;
    }
  }
  return supportSeen[0] && supportSeen[1] && supportSeen[2];
}

// ---- state 11: check the save directory ----

void MemsaveScreen::Check() {
  const MemCardState c = MemCardRequest::State();
  if (c == MC_NO_CARD) return FadeTo(6);
  if (c == MC_UNFORMATTED) return FadeTo(4);
  if (c == MC_WRONG_CARD) return FadeTo(8);
  if (c == MC_FULL) return FadeTo(12);
  switch (checkStep) {
    case 0:
      gathered = 0;
      if (MemCardRequest::DirExists()) checkStep = 1;
      return;
    case 1:
      if (c == MC_DIR_FOUND) {
        if (MemCardRequest::ListFiles()) checkStep = 2;
      } else if (c == MC_DIR_MISSING) {
        for (MemsaveRow& r : rows) r = MemsaveRow{};
        directoryExists = 0;
        state = 14;
      } else if (c == MC_FAILED) {
        std::printf("Memory card: the query for the save directory failed as it started.\n");
        Notice(kCardError, 6);
      }
      return;
    case 2: {
      // Every answer of the listing ends the wait: a listing that failed, or one that finds
      // no directory where the query found one (its name taken by a file, or the directory
      // gone in between), gives the card error, then the card again.
      // (After the looking-up, what was gathered is judged whatever the card state is now.)
      const bool lookedUp = gathered && step >= 3 + kSaveRows;
      if (!lookedUp && (c == MC_FAILED || c == MC_DIR_MISSING)) {
        std::printf("Memory card: the save directory %s was found, but its listing %s.\n", MemCardRequest::kSaveDir,
                    c == MC_FAILED ? "failed" : "answers that it is missing");
        Notice(kCardError, 6);
        return;
      }
      if (!lookedUp && c != MC_DIR_LISTED) return;
      bool gameFiles = gameFilesSeen != 0;
      bool valid = supportSeen[0] && supportSeen[1] && supportSeen[2];
      if (!gathered) valid = SupportFilesListed(&gameFiles, false);
      // A listing that filled the table may have left support files and saves out (the card
      // lists in name order, and others' files can come first): its broken entries go
      // first, then each support file and each row's saves are looked up on their own.
      if (MemCardRequest::EntryCount() >= MemCardRequest::kDirEntries && !gathered) {
        RowsFromListing(true, false);
        if (junkCount > 0) {
          step = 0;
          checkStep = 3;
          return;
        }
        std::printf("Memory card: the save directory holds more than the %d entries a listing takes; its support files and "
                    "saves are looked up by name.\n", MemCardRequest::kDirEntries);
        gathered = 1;
        gameFilesSeen = gameFiles ? 1 : 0;
        step = 0;
        checkStep = 30;
        return;
      }
      // Support files that still do not list after a repair would be repaired for ever;
      // with more entries than a listing takes and no save among them, deleting the
      // directory would take files never seen. Both end in the card error.
      if (!valid && ((gathered && !gameFiles) || (gameFiles && supportRepair != 0))) {
        std::printf("Memory card: the save directory lacks %s%s%s%s.\n", supportSeen[0] ? "" : " icon.sys",
                    supportSeen[1] ? "" : " slime1.ico", supportSeen[2] ? "" : " its marker",
                    gameFiles ? " after they were written again" : " and holds no save among entries never listed whole");
        Notice(kCardError, 6);
        return;
      }
      if (valid && gathered) {
        checkStep = 5;
        return;
      }
      if (valid) {
        RowsFromListing(true, false);
        if (junkCount > 0) {
          step = 0;
          checkStep = 3;
          return;
        }
        // The icon description is read back: a damaged one is named and written again.
        checkStep = 5;
        return;
      } else if (gameFiles) {
        // Saves are on the card: the missing support files are written again rather than
        // the whole directory going with them.
        if (!gathered) RowsFromListing(true, false);
        SaveRecordBuild(Work());
        supportRepair = 1;
        checkStep = 10;
      } else {
        purgeStep = 0;
        state = 16;
      }
      return;
    }
    case 3: {
      // Broken entries (never closed) go first, one at a time.
      if (step >= junkCount) {
        checkStep = 0;
        return;
      }
      const MemCardDirEntry* e = MemCardRequest::Entry(junk[step]);
      if (e != nullptr && MemCardRequest::DeleteFile(e->Name())) {
        std::printf("Memory card: %s in the save directory was never closed; it is deleted.\n", e->Name());
        checkStep = 4;
      }
      return;
    }
    case 4:
      if (c == MC_DELETED || c == MC_FAILED) {
        ++step;
        checkStep = 3;
        // The listing's table still holds the names: the next junk entry is deleted next.
      }
      return;
    case 30: {
      // The looking-up of a listing too long for the table: the three support files by
      // name, then the saves of each row by their row digit.
      static const char* const kSupport[3] = {kIconSysName, kIconFileName, MemCardRequest::kSaveDir};
      if (step >= 3 + kSaveRows) {
        checkStep = 2;
        return;
      }
      char pattern[32];
      if (step < 3) std::snprintf(pattern, sizeof pattern, "%s", kSupport[step]);
      else std::snprintf(pattern, sizeof pattern, "%d*", step - 3);
      const int listings = MemCardRequest::Listings();
      if (MemCardRequest::ListMatching(pattern)) {
        listingsBefore = listings;
        checkStep = 31;
      }
      return;
    }
    case 31:
      if (MemCardRequest::Listings() == listingsBefore) {
        if (c == MC_FAILED) {
          CheckFailed("the save directory's entries");
          Notice(kCardError, 6);
        }
        return;
      }
      if (c != MC_DIR_LISTED) {
        CheckFailed("the save directory's entries");
        Notice(kCardError, 6);
        return;
      }
      if (step >= 3 && MemCardRequest::EntryCount() >= MemCardRequest::kDirEntries) {
        std::printf("Memory card: more than %d names of the save directory begin with %d; saves of row %d among the "
                    "later ones are passed over unseen.\n", MemCardRequest::kDirEntries, step - 3, step - 2);
      }
      {
        bool gameFiles = false;
        SupportFilesListed(&gameFiles, true);
        if (gameFiles) gameFilesSeen = 1;
        RowsFromListing(true, true);
      }
      ++step;
      checkStep = 30;
      return;
    case 5: {
      const int listed = iconSysListed;
      if (listed == kIconSysBytes) {
        if (MemCardRequest::OpenFile(kIconSysName, 1)) checkStep = 6;
        return;
      }
      return IconSysChecked(IconSysProblem(s_iconSysRead, listed));
    }
    case 6:
      if (c == MC_OPENED && MemCardRequest::ReadFile(MemCardRequest::OpenHandle(), s_iconSysRead, kIconSysBytes))
        checkStep = 7;
      else if (c == MC_FAILED) {
        CheckFailed(kIconSysName);
        Notice(kCardError, 6);
      }
      return;
    case 7:
      if (c == MC_READ_DONE && MemCardRequest::CloseFile(MemCardRequest::OpenHandle())) checkStep = 8;
      else if (c == MC_FAILED) {
        CheckFailed(kIconSysName);
        Notice(kCardError, 6);
      }
      return;
    case 8:
      if (c == MC_CLOSED) IconSysChecked(IconSysProblem(s_iconSysRead, kIconSysBytes));
      else if (c == MC_FAILED) {
        CheckFailed(kIconSysName);
        Notice(kCardError, 6);
      }
      return;
    default: {
      // Support-file repair: 10 + 4 x file + (0 open, 1 write, 2 close, 3 done).
      const int file = (checkStep - 10) / 4, sub = (checkStep - 10) % 4;
      static const char* const kNames[3] = {kIconSysName, kIconFileName, MemCardRequest::kSaveDir};
      const uint8_t* data[3] = {IconSysRecordBytes(), Work() + kSaveIconOffset, Work()};
      const int bytes[3] = {kIconSysBytes, kIconFileBytes, kMarkerBytes};
      // A damaged icon description is the only file written again.
      if (file >= (iconSysRepair ? 1 : 3)) {
        checkStep = 0;
        return;
      }
      if (sub == 0 && MemCardRequest::OpenFile(kNames[file], 0x203)) checkStep += 1;
      else if (sub == 1 && c == MC_OPENED && MemCardRequest::WriteFile(MemCardRequest::OpenHandle(), data[file], bytes[file]))
        checkStep += 1;
      else if (sub == 2 && c == MC_WRITTEN && MemCardRequest::CloseFile(MemCardRequest::OpenHandle())) checkStep += 1;
      else if (sub == 3 && c == MC_CLOSED) checkStep += 1;
      else if (c == MC_FAILED) {
        CheckFailed(kNames[file]);
        Notice(kCardError, 6);
      }
      return;
    }
  }
}

// The icon description read back: a sound one lets the browser follow; a damaged one is
// named and written again, and the check starts over (a second damaged read after that is
// the card error, not a repair for ever).
void MemsaveScreen::IconSysChecked(const std::string& why) {
  if (why.empty()) {
    directoryExists = 1;
    state = 14;
    return;
  }
  if (iconSysRepair) {
    std::printf("Memory card: %s in the save directory is damaged again after it was written (%s).\n", kIconSysName,
                why.c_str());
    Notice(kCardError, 6);
    return;
  }
  std::printf("Memory card: %s in the save directory is damaged (%s); it is written again.\n", kIconSysName, why.c_str());
  iconSysRepair = 1;
  checkStep = 10;
}

// ---- state 17: delete the whole directory ----

void MemsaveScreen::Purge() {
  const MemCardState c = MemCardRequest::State();
  if (c == MC_UNFORMATTED) return FadeTo(4);
  if (c == MC_NO_CARD) return FadeTo(6);
  if (c == MC_WRONG_CARD) return FadeTo(8);
  if (c == MC_FAILED) {
    // A delete that failed would wait for ever: the card error, then the card again.
    CheckFailed(purgeStep == 4 ? MemCardRequest::kSaveDir : "a file of the save directory");
    Notice(kCardError, 6);
    return;
  }
  switch (purgeStep) {
    case 0:
      if (MemCardRequest::ListFiles()) purgeStep = 1;
      return;
    case 1:
      if (c == MC_DIR_MISSING) {
        // Gone already: nothing is left to delete.
        directoryExists = 0;
        FadeTo(10);
        return;
      }
      if (c != MC_DIR_LISTED) return;
      step = 0;
      purgeStep = 2;
      [[fallthrough]];
    case 2: {
      while (step < MemCardRequest::EntryCount()) {
        const char* name = MemCardRequest::Entry(step)->Name();
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) break;
        ++step;
      }
      if (step >= MemCardRequest::EntryCount()) {
        if (MemCardRequest::DeleteDir()) purgeStep = 4;
        return;
      }
      if (MemCardRequest::DeleteFile(MemCardRequest::Entry(step)->Name())) purgeStep = 3;
      return;
    }
    case 3:
      if (c == MC_DELETED) {
        ++step;
        purgeStep = 2;
      }
      return;
    case 4:
      if (c == MC_DELETED) {
        directoryExists = 0;
        FadeTo(10);
      }
      return;
    default:
      return;
  }
}

// ---- state 14: the browser's widgets ----

void MemsaveScreen::BrowserShow() {
  FeFontEngine* f = g_feFontEngine;
  if (f != nullptr) {
    if (messageText >= 0) f->StringFree(messageText);
    messageText = -1;
    const float at[2] = {106, 310};
    header = f->StringAdd("FILE NAME^m220^TYPE^m350^SIZE", at, 0, 1, kHeadingColour, 100);
    char line[64];
    // Near-white as the rows: the grey of colour 0 reads about 3.5 to 1 on the dark frame.
    std::snprintf(line, sizeof line, "Directory files^m418^^c%d^93KB", kRowColour);
    const float lineAt[2] = {106, 60};
    directoryLine = f->StringAdd(line, lineAt, 0, 1, kRowColour, 100);
  }
  if (g_feListMan != nullptr) {
    fileList = g_feListMan->Create(10, 10, 0, 1, 100, &scroll, 0, 500, 3, 106, 282);
    g_feListMan->SelectSet(fileList, row);
  }
  ListRefresh();
  browserStep = 0;
  state = 15;
}

// ---- state 15: the browser ----

void MemsaveScreen::Browser() {
  const MemCardState c = MemCardRequest::State();
  if (!boxOpen || boxDelay <= 0) {
    if (c == MC_UNFORMATTED || c == MC_NO_CARD || c == MC_WRONG_CARD || c == MC_FAILED || c == MC_FULL) {
      if (pendingFailure) {
        std::printf("%s of %s failed: the card's %s answered %d (%s).\n", pendingFailure == 1 ? "Save" : "Load", fileName,
                    OperationName(MemCardRequest::Operation()), MemCardRequest::Result(), CardTrouble(c));
        Notice(pendingFailure == 1 ? kSaveFailed : kLoadFailed, pendingFailure == 1 ? 0 : 1);
        return;
      }
      if (c == MC_FAILED || c == MC_FULL) {
        std::printf("Memory card: the card's %s%s%s answered %d (%s).\n", OperationName(MemCardRequest::Operation()),
                    MemCardRequest::Operation() == MemCardRequest::kOpDelete ? " of " : "",
                    MemCardRequest::Operation() == MemCardRequest::kOpDelete ? oldFileName : "", MemCardRequest::Result(),
                    CardTrouble(c));
        Notice(kCardError, 6);
        return;
      }
      return FadeTo(c == MC_UNFORMATTED ? 4 : c == MC_NO_CARD ? 6 : 8);
    }
  }
  if (boxDelay > 0) --boxDelay;
  uint8_t* work = Work();
  // The file list moves itself with up and down (its own pad input, on while the browser
  // waits for a choice and no box is open); the row chosen is the list's.
  const bool listed = g_feListMan != nullptr && fileList >= 0;
  if (listed) {
    g_feListMan->PadInputSet(fileList, browserStep == 0 && !boxOpen ? 1 : 0);
    row = g_feListMan->lists[fileList].selected;
  }
  switch (browserStep) {
    case 0: {
      if (FePressed(-1, kFeUp | kFeDown)) {
        if (!listed) row = (row + (FePressed(-1, kFeDown) ? 1 : 9)) % 10;
        return;
      }
      const MemsaveRow& r = rows[row];
      if (FePressed(-1, kFeBack)) return Leave(-1);
      if (FePressed(-1, kFeConfirm)) {
        if (!loadMode) {
          recordSize = SaveRecordBuild(work);
          if (!SaveFits(MemCardRequest::FreeKb(), directoryExists != 0, r.kind != 0 ? r.size : 0)) {
            std::printf("Save refused: the card has %d KB free%s; the save needs %d bytes%s.\n", MemCardRequest::FreeKb(),
                        r.kind != 0 ? " besides the file it replaces" : "",
                        kSaveAllBytes + (directoryExists ? 0 : kSupportBytes),
                        directoryExists ? "" : " with the save directory's own files");
            Notice(directoryExists ? kNoRoomDir : kNoRoomNoDir, 4);
            return;
          }
          if (r.kind != 0) {
            BoxOpen(kOverwriteQuestion);
            browserStep = 21;
          } else {
            typedName[0] = '\0';
            if (g_feKeyboard != nullptr) {
              g_feKeyboard->Open(340, 50, kSaveNameMax, 640, 0);
              g_feKeyboard->Slide(0, 30, 0, 0);
            }
            if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(30);
            browserStep = 1;
          }
        } else if (r.kind != 0) {
          BoxOpen(kLoadQuestion);
          browserStep = 25;
        }
        return;
      }
      if (FePressed(-1, kCircle) && !loadMode && r.kind != 0) {
        BoxOpen(kDeleteQuestion);
        browserStep = 24;
      }
      return;
    }
    case 1: {
      FeKeyboard* k = g_feKeyboard;
      const bool typed = FePressed(-1, kCircle) != 0, back = FePressed(-1, kFeBack) != 0;
      if (!typed && !back) return;
      if (k != nullptr && k->active && !k->Sliding()) {
        if (typed) std::snprintf(typedName, sizeof typedName, "%s", k->text);
        k->InputEnable(0);
        k->Slide(1, 30, 0, 1);
      } else if (k != nullptr && k->active) {
        return;
      }
      if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(71);
      // A name that is only spaces names nothing.
      const bool empty = typedName[strspn(typedName, " ")] == '\0';
      if (back || empty) {
        browserStep = 0;
        return;
      }
      SaveFileNameBuild(fileName, sizeof fileName, row, kind, type, typedName);
      pendingFailure = 1;
      BoxOpen(kWaitBox);
      if (rows[row].kind != 0) {
        SaveFileNameBuild(oldFileName, sizeof oldFileName, row, rows[row].kind, rows[row].type, rows[row].name);
        // The new file first, whatever the room: the card counts it in the old one's place
        // and deletes the old one only once the new one is whole, so that a failure or a
        // kill on the way always leaves one of them to load.
        replacing = std::strcmp(oldFileName, fileName) != 0 ? 1 : 0;
        browserStep = 2;
      } else {
        browserStep = directoryExists ? 2 : 6;
      }
      return;
    }
    case 2:
      if (replacing ? MemCardRequest::OpenFileReplacing(fileName, 0x203, oldFileName)
                    : MemCardRequest::OpenFile(fileName, 0x203))
        browserStep = 3;
      return;
    case 3:
      if (c == MC_OPENED && MemCardRequest::WriteFile(MemCardRequest::OpenHandle(), work, recordSize)) browserStep = 4;
      return;
    case 4:
      if (c == MC_WRITTEN && MemCardRequest::CloseFile(MemCardRequest::OpenHandle())) browserStep = 5;
      return;
    case 5:
      if (c != MC_CLOSED) return;
      replacing = 0;
      pendingFailure = 0;
      directoryExists = 1;
      Notice(kSaveDone, 5);
      ListRefresh();
      return;
    case 6:
      if (MemCardRequest::MakeDir()) browserStep = 7;
      return;
    default:
      break;
  }
  if (browserStep >= 7 && browserStep <= 18) {
    // The support files, in order, each opened, written whole and closed.
    const int file = (browserStep - 7) / 4, sub = (browserStep - 7) % 4;
    static const char* const kNames[3] = {kIconSysName, kIconFileName, MemCardRequest::kSaveDir};
    const uint8_t* data[3] = {IconSysRecordBytes(), work + kSaveIconOffset, work};
    const int bytes[3] = {kIconSysBytes, kIconFileBytes, kMarkerBytes};
    const MemCardState want[4] = {file == 0 ? MC_DIR_MADE : MC_CLOSED, MC_OPENED, MC_WRITTEN, MC_CLOSED};
    if (c != want[sub]) return;
    if (file == 3 || (file == 2 && sub == 3)) {
      directoryExists = 1;
      browserStep = 2;
      return;
    }
    if (sub == 0 && MemCardRequest::OpenFile(kNames[file], 0x203)) browserStep += 1;
    else if (sub == 1 && MemCardRequest::WriteFile(MemCardRequest::OpenHandle(), data[file], bytes[file])) browserStep += 1;
    // The next file's open waits for this close; after the last file, browser step 18 waits for it.
    else if (sub == 2 && MemCardRequest::CloseFile(MemCardRequest::OpenHandle())) browserStep += file == 2 ? 1 : 2;
    return;
  }
  switch (browserStep) {
    case 19:
      // A directory longer than a listing is looked at again by the whole check.
      if (gathered) {
        FadeTo(10);
        return;
      }
      if (MemCardRequest::ListFiles()) browserStep = 20;
      return;
    case 20:
      if (c == MC_DIR_LISTED) {
        RowsFromListing(false, false);
        ListRefresh();
        browserStep = 0;
      } else if (c == MC_DIR_MISSING) {
        directoryExists = 0;
        FadeTo(2);
      }
      return;
    case 21: {
      const int a = BoxAnswer();
      if (a == 0x10) {
        browserStep = 0;
      } else if (a == 0x40) {
        if (g_feKeyboard != nullptr) {
          g_feKeyboard->Open(340, 50, kSaveNameMax, 640, 0);
          g_feKeyboard->TextSet(rows[row].name);
          g_feKeyboard->Slide(0, 30, 0, 0);
        }
        std::snprintf(typedName, sizeof typedName, "%s", rows[row].name);
        if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(30);
        browserStep = 1;
      }
      return;
    }
    case 22:
      if (MemCardRequest::DeleteFile(oldFileName)) browserStep = 23;
      return;
    case 23:
      if (c != MC_DELETED) return;
      if (OccupiedRows() < 2) {
        // The last save went: the directory goes with its support files.
        purgeStep = 0;
        FadeTo(16);
        return;
      }
      browserStep = 19;
      return;
    case 24: {
      const int a = BoxAnswer();
      if (a == 0x10) {
        browserStep = 0;
      } else if (a == 0x40) {
        const MemsaveRow& r = rows[row];
        SaveFileNameBuild(oldFileName, sizeof oldFileName, row, r.kind, r.type, r.name);
        browserStep = 22;
      }
      return;
    }
    case 25: {
      const int a = BoxAnswer();
      if (a == 0x10) {
        browserStep = 0;
      } else if (a == 0x40) {
        pendingFailure = 2;
        BoxOpen(kWaitBox);
        browserStep = 26;
      }
      return;
    }
    case 26: {
      const MemsaveRow& r = rows[row];
      // Only a file of the record's own size is read: a listed size is the card's word, and
      // the work area holds one record.
      SaveFileNameBuild(fileName, sizeof fileName, row, r.kind, r.type, r.name);
      if (r.size != kSaveAllBytes) {
        std::printf("Load of %s refused: the card lists it at %u bytes, not %d.\n", fileName, uint32_t(r.size), kSaveAllBytes);
        Notice(kLoadFailed, 1);
        return;
      }
      recordSize = r.size;
      if (MemCardRequest::OpenFile(fileName, 3)) browserStep = 27;
      return;
    }
    case 27:
      if (c == MC_OPENED && MemCardRequest::ReadFile(MemCardRequest::OpenHandle(), work, recordSize)) browserStep = 28;
      return;
    case 28:
      if (c == MC_READ_DONE && MemCardRequest::CloseFile(MemCardRequest::OpenHandle())) browserStep = 29;
      return;
    case 29: {
      if (c != MC_CLOSED) return;
      // A file renamed to another kind would open the wrong screens on this record.
      std::string why = SaveRecordProblem(work, recordSize);
      if (why.empty()) why = SaveKindProblem(work, rows[row].kind);
      if (!why.empty() || SaveRecordApply(work, recordSize) != 0) {
        std::printf("Load of %s refused: %s.\n", fileName, why.c_str());
        Notice(kLoadFailed, 1);
        return;
      }
      pendingFailure = 0;
      // The wait box slides away while the screen fades out; nothing follows it here.
      if (g_feMessageBox != nullptr) g_feMessageBox->CloseStart();
      boxOpen = 0;
      for (int setting : {30, 32, 36, 31}) OptionChanged(setting);
      CreatedPlayersRecompute(RatioTable::Create());
      CreatedPlayersRecompute(RatioTable::Create());
      nextScreen = SaveNextScreen(rows[row].kind);
      std::printf("Load of %s done: screen %d follows.\n", fileName, int(nextScreen));
      Leave(1);
      return;
    }
    default:
      return;
  }
}

// ---- state 5: the unformatted card ----

void MemsaveScreen::Format() {
  const MemCardState c = MemCardRequest::State();
  if (!boxOpen && formatStep != 2 && formatStep != 3) {
    if (c == MC_NO_CARD || c == MC_WRONG_CARD || c == MC_READY) return FadeTo(c == MC_NO_CARD ? 6 : c == MC_WRONG_CARD ? 8 : 10);
  }
  switch (formatStep) {
    case 0: {
      const int a = BoxAnswer();
      if (a == 0x20) {
        Message(kFormatting);
        formatStep = 2;
      } else if (a != 0) {
        formatStep = 1;
      }
      return;
    }
    case 1:
      if (FePressed(-1, kFeBack)) return Leave(-1);
      if (!loadMode && FePressed(-1, kFeConfirm)) {
        BoxOpen(kFormatQuestion);
        formatStep = 0;
      }
      return;
    case 2:
      if (MemCardRequest::Format()) formatStep = 3;
      return;
    case 3:
      if (c == MC_FORMATTED) FadeTo(10);
      else if (c == MC_FORMAT_NO_CARD || c == MC_NO_CARD || c == MC_WRONG_CARD) Notice(kFormatFailed, 3);
      return;
    default:
      return;
  }
}

// ---- state 3: a notice is open ----

void MemsaveScreen::NoticeStep() {
  const int a = BoxAnswer();
  if (notice == 4 || notice == 5) {
    if (MemCardRequest::State() == MC_NO_CARD) {
      if (g_feMessageBox != nullptr) g_feMessageBox->Close();
      boxOpen = 0;
      return FadeTo(2);
    }
    if (a != 0) {
      state = 15;
      browserStep = 19;
    }
    return;
  }
  if (a != 0) FadeTo(2);
}

int MemsaveScreen::Update() {
  MemCardRequest::Poll();
  multitap = plat::PadTapConnected(2) ? 1 : 0;
  switch (state) {
    case 0:
      Enter();
      return 0;
    case 1:
      if (--counter < 0) state = nextState;
      return 0;
    case 2: {
      if (FePressed(-1, kFeBack)) {
        Leave(-1);
        return 0;
      }
      const MemCardState c = MemCardRequest::State();
      if (c == MC_UNFORMATTED) state = 4;
      else if (c == MC_NO_CARD) state = 6;
      else if (c == MC_WRONG_CARD) state = 8;
      else if (c == MC_READY) state = 10;
      return 0;
    }
    case 3:
      NoticeStep();
      return 0;
    case 4:
      Message(loadMode ? kNotFormattedLoad : kNotFormattedSave);
      formatStep = 1;
      state = 5;
      return 0;
    case 5:
      Format();
      return 0;
    case 6:
      Message(kNotFound[multitap]);
      state = 7;
      return 0;
    case 8:
      Message(kWrongCard);
      state = 9;
      return 0;
    case 12:
      Message(kNoSpace);
      state = 13;
      return 0;
    case 7:
    case 9:
    case 13: {
      if (FePressed(-1, kFeBack)) {
        Leave(-1);
        return 0;
      }
      const MemCardState c = MemCardRequest::State();
      const int targets[4] = {4, 6, 8, 10};
      if (c <= MC_READY) {
        const int to = targets[c];
        if ((state == 7 && to == 6) || (state == 9 && to == 8)) return 0;
        FadeTo(to);
      }
      return 0;
    }
    case 10:
      Message(kAccessing[multitap]);
      checkStep = 0;
      supportRepair = 0;
      iconSysRepair = 0;
      gathered = 0;
      state = 11;
      return 0;
    case 11:
      Check();
      return 0;
    case 14:
      BrowserShow();
      return 0;
    case 15:
      Browser();
      return 0;
    case 16:
      Message(kDeleting);
      purgeStep = 0;
      state = 17;
      return 0;
    case 17:
      Purge();
      return 0;
    case 18:
      FeSoundPost(8);
      if (g_feFontEngine != nullptr && titleText >= 0) g_feFontEngine->StringFadeStart(titleText, 255, 0, 15, 0, 0, nullptr, 0, 1);
      titleText = -1;
      osdw::BoxFadeOut(titleBox, 15);
      osdw::BoxFadeOut(frameBox, 15);
      counter = 15;
      nextState = 19;
      state = 1;
      return 0;
    case 19:
      state = 0;
      return exitCode;
    default:
      return 0;
  }
}

// ---- screen 5 ----

int MemloadScreen::Update() {
  if (state == 0) {
    if (g_feFontEngine != nullptr) {
      const float at[2] = {340, 224};
      text = g_feFontEngine->StringAdd("SAVE GAME", at, 1, 2, 0, 100);
      g_feFontEngine->StringAlphaSet(text, 0, 0, 0, 0);
      g_feFontEngine->StringFadeStart(text, 0, 255, 15, 0, 0, nullptr, 0, 0);
    }
    state = 2;
  }
  return 0;
}

int MemloadScreen::NextScreen(int code) {
  (void)code;
  return previousScreen;
}

void MemloadScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "SAVE GAME"); }
