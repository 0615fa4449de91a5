/*
 * Turns the screens' save-directory requests into asynchronous memory-card calls and folds the
 * answers into one state word. A request records its operation code in the shared record `s` and
 * issues a library call; Poll later collects the completion and hands it to InfoDone or Done. With
 * no call outstanding, Poll starts a card-information query, so a request can find the library
 * busy and has to be tried again. Start must run first, since it initialises the library and
 * clears `s`. The title conversion stands apart and uses none of this state.
 */
#include "frontend/card/mem_card_request.h"

#include <cstdio>
#include <cstring>

#include "frontend/card/save_files.h"
#include "platform/pad.h"

namespace MemCardRequest {
namespace {

struct Record {
  int port = 0, slot = 0;
  int operation = 0;
  int finishedCommand = 0, result = 0;
  int cardKind = 0;
  int freeKb = 0;
  int formatted = 0;
  MemCardState state = MC_NO_INFO;
  int expectedBytes = 0;
  int entryCount = 0;
  int listings = 0;
  // Set by each successful open and not cleared by a close, so it is meaningful only between
  // MC_OPENED and the close.
  int openHandle = -1;
  MemCardDirEntry table[kDirEntries] = {};
};

Record s;

// A library call's answer: 0 issued; -98..-1 a failure already (state 7); anything else
// (busy, not started, a bad name) not issued.
int Issued(int r) {
  if (r == 0) return 1;
  // Returning 1 stops the caller from retrying: it goes on to its waiting step and meets MC_FAILED
  // there. An answer of -3 takes this path; -99 returns 0 and leaves the state alone.
  if (r < 0 && r >= -98) {
    s.state = MC_FAILED;
    s.result = r;
    return 1;
  }
  return 0;
}

int Set(MemCardState state) {
  s.state = state;
  return 1;
}

// Information answers also replace the state a request left: MC_DIR_LISTED becomes MC_READY once
// the next query finds the same formatted card. Callers must therefore read a request's outcome
// before that. Results without a branch here, such as -3, keep the state.
int InfoDone(int result) {
  MemCardState next = s.state;
  const bool console = s.cardKind == plat::kMcKindConsole;
  if (result == 0) next = console ? (s.formatted ? MC_READY : MC_UNFORMATTED) : MC_WRONG_CARD;
  else if (result == -1) next = console ? MC_READY : MC_WRONG_CARD;
  else if (result == -2) next = console ? MC_UNFORMATTED : MC_WRONG_CARD;
  else if (result == -5) next = MC_WRONG_CARD;
  else if (result <= -10) next = MC_NO_CARD;
  if (next == s.state) return 0;
  return Set(next);
}

// The layer's operation code for a library command (the listing's is either 1 or 2).
int LayerCode(int command) {
  switch (command) {
    case plat::kMcCmdOpen: return kOpOpen;
    case plat::kMcCmdClose: return kOpClose;
    case plat::kMcCmdRead: return kOpRead;
    case plat::kMcCmdWrite: return kOpWrite;
    case plat::kMcCmdMkdir: return kOpMakeDir;
    case plat::kMcCmdDelete: return kOpDelete;
    case plat::kMcCmdFormat: return kOpFormat;
    default: return -1;
  }
}

int Done(int command, int r) {
  if (command == plat::kMcCmdList) {
    // Counted before the answer is judged, so failed listings advance it too.
    ++s.listings;
    // Both listing requests finish with the same library command, so only the recorded operation
    // tells a directory query from a listing.
    if (s.operation == kOpDirExists) {
      if (r == 1) return Set(MC_DIR_FOUND);
      if (r == 0 || r == -4) return Set(MC_DIR_MISSING);
      if (r == -2) return Set(MC_UNFORMATTED);
      return Set(MC_WRONG_CARD);
    }
    if (s.operation == kOpList) {
      if (r >= 0) {
        // The table has 18 entries whatever a listing claims.
        s.entryCount = r > kDirEntries ? kDirEntries : r;
        return Set(MC_DIR_LISTED);
      }
      if (r == -4) return Set(MC_DIR_MISSING);
      if (r == -2) return Set(MC_UNFORMATTED);
      // Listings are handled before the general test for -10 and below, so a card pulled out
      // during one shows as MC_WRONG_CARD until an information answer corrects it.
      return Set(MC_WRONG_CARD);
    }
    return 0;
  }
  // Requests record their operation even when refused. If CloseFile is refused while an open is
  // pending, the open's completion no longer matches kOpClose and its handle is not stored.
  if (LayerCode(command) != s.operation) return 0;  // a stale completion
  if (r <= -10) return Set(s.operation == kOpFormat ? MC_FORMAT_NO_CARD : MC_NO_CARD);
  switch (s.operation) {
    case kOpOpen:
      if (r >= 0) {
        s.openHandle = r;
        return Set(MC_OPENED);
      }
      if (r == -2) return Set(MC_UNFORMATTED);
      if (r == -3) return Set(MC_FULL);
      if (r == -4 || r == -5 || r == -7) return Set(MC_FAILED);
      return 0;
    case kOpClose:
      if (r == 0) return Set(MC_CLOSED);
      if (r == -2) return Set(MC_UNFORMATTED);
      if (r == -3) return Set(MC_FULL);
      if (r == -4) return Set(MC_FAILED);
      return 0;
    case kOpRead:
      // A short transfer counts as a failure: 1000 bytes against an expected 1024 gives MC_FAILED.
      // Writes follow the same rule.
      if (r >= 0) return Set(r == s.expectedBytes ? MC_READ_DONE : MC_FAILED);
      if (r == -2) return Set(MC_UNFORMATTED);
      if (r == -3 || r == -4 || r == -5) return Set(MC_FAILED);
      return 0;
    case kOpWrite:
      if (r >= 0) return Set(r == s.expectedBytes ? MC_WRITTEN : MC_FAILED);
      if (r == -2) return Set(MC_UNFORMATTED);
      if (r == -3) return Set(MC_FULL);
      if (r == -4 || r == -5 || r == -8) return Set(MC_FAILED);
      return 0;
    case kOpMakeDir:
      if (r == 0) return Set(MC_DIR_MADE);
      if (r == -2) return Set(MC_UNFORMATTED);
      if (r == -3) return Set(MC_FULL);
      if (r == -4) return Set(MC_FAILED);
      return 0;
    case kOpDelete:
      if (r == 0) return Set(MC_DELETED);
      if (r == -2) return Set(MC_UNFORMATTED);
      if (r == -4 || r == -5 || r == -6) return Set(MC_FAILED);
      return 0;
    case kOpFormat:
      return r == 0 ? Set(MC_FORMATTED) : 0;
    default:
      return 0;
  }
}

void DirPath(char* out) { std::snprintf(out, 64, "/%s", kSaveDir); }
// The limit of 64 is fixed here, so callers must pass a buffer of that size. Directory and slashes
// take 17 characters, leaving 46 for the name before it is cut.
void FilePath(char* out, const char* name) { std::snprintf(out, 64, "/%s/%s", kSaveDir, name); }

}  // namespace

int Start() {
  IconSysBuild(IconSysRecordBytes());
  plat::McInit();
  // The multitap's memory-card sides of both controller ports; port 0's tells the
  // screens' messages which slot to name.
  plat::PadTapOpen(2);
  plat::PadTapOpen(3);
  s = Record{};
  s.state = MC_NO_INFO;
  return 1;
}

// Makes one McSync call each time: 0 means still running, -1 nothing outstanding. A new card state
// thus takes at least two polls, one to start the query and one to collect it.
int Poll() {
  int command = 0, result = 0;
  const int r = plat::McSync(&command, &result);
  if (r == 0) return 0;
  if (r == -1) {
    // The query's answers go straight into `s`; InfoDone reads them only after the completion
    // arrives.
    plat::McGetInfo(s.port, s.slot, &s.cardKind, &s.freeKb, &s.formatted);
    return 0;
  }
  s.finishedCommand = command;
  // Stored before Done checks for staleness, so Result() can belong to an earlier request than
  // Operation() names.
  s.result = result;
  if (command == plat::kMcCmdInfo) return InfoDone(result);
  return Done(command, result);
}

int DirExists() {
  s.operation = kOpDirExists;
  char path[64];
  DirPath(path);
  return Issued(plat::McGetDir(s.port, s.slot, path, 1, s.table));
}

int ListFiles() {
  s.operation = kOpList;
  char path[64];
  // The wildcard also matches "." and "..", which use up two of the 18 entries.
  std::snprintf(path, sizeof path, "/%s/*", kSaveDir);
  return Issued(plat::McGetDir(s.port, s.slot, path, kDirEntries, s.table));
}

int ListMatching(const char* pattern) {
  s.operation = kOpList;
  char path[64];
  std::snprintf(path, sizeof path, "/%s/%s", kSaveDir, pattern);
  return Issued(plat::McGetDir(s.port, s.slot, path, kDirEntries, s.table));
}

int MakeDir() {
  s.operation = kOpMakeDir;
  char path[64];
  DirPath(path);
  return Issued(plat::McMkdir(s.port, s.slot, path));
}

int OpenFile(const char* name, int mode) {
  s.operation = kOpOpen;
  char path[64];
  FilePath(path, name);
  return Issued(plat::McOpen(s.port, s.slot, path, mode));
}

int OpenFileReplacing(const char* name, int mode, const char* replaced) {
  s.operation = kOpOpen;
  char path[64], old[64];
  FilePath(path, name);
  FilePath(old, replaced);
  return Issued(plat::McOpenReplacing(s.port, s.slot, path, mode, old));
}

int CloseFile(int handle) {
  s.operation = kOpClose;
  return Issued(plat::McClose(handle));
}

int WriteFile(int handle, const void* data, int bytes) {
  s.operation = kOpWrite;
  s.expectedBytes = bytes;
  return Issued(plat::McWrite(handle, data, bytes));
}

// The caller must keep `buffer` valid until Poll has collected the answer, because the read can
// still be running when this returns.
int ReadFile(int handle, void* buffer, int bytes) {
  s.operation = kOpRead;
  s.expectedBytes = bytes;
  return Issued(plat::McRead(handle, buffer, bytes));
}

int DeleteFile(const char* name) {
  s.operation = kOpDelete;
  char path[64];
  FilePath(path, name);
  return Issued(plat::McDelete(s.port, s.slot, path));
}

// Shares kOpDelete with DeleteFile, so success is MC_DELETED for both. MemsaveScreen::Purge
// deletes the listed files before calling this.
int DeleteDir() {
  s.operation = kOpDelete;
  char path[64];
  DirPath(path);
  return Issued(plat::McDelete(s.port, s.slot, path));
}

int Format() {
  s.operation = kOpFormat;
  const int r = plat::McFormat(s.port, s.slot);
  if (r == 0) return 1;
  // The range is wider than in Issued: -99 and -100 count as failures here instead of as not
  // issued.
  if (r < 0 && r >= -100) {
    s.state = MC_FAILED;
    return 1;
  }
  return 0;
}

MemCardState State() { return s.state; }
void StateSet(MemCardState state) { s.state = state; }
int CardKind() { return s.cardKind; }
int FreeKb() { return s.freeKb; }
int Formatted() { return s.formatted; }
// Changes only when a listing succeeds; a failed one leaves the earlier count.
int EntryCount() { return s.entryCount; }
int OpenHandle() { return s.openHandle; }
int Operation() { return s.operation; }
int Result() { return s.result; }
int Listings() { return s.listings; }
// Points into the shared table, so the entry holds only until the next listing or directory query
// reuses it.
const MemCardDirEntry* Entry(int n) { return n >= 0 && n < s.entryCount ? &s.table[n] : nullptr; }
void Reset() { s = Record{}; }

// Digits and letters are offsets into three consecutive runs: 'C' gives 0x8260 + 2 = 0x8262. Other
// characters come from the table, and an unknown one gives 0, the same code that ends a title.
uint16_t CharToCard(uint8_t c) {
  if (c >= '0' && c <= '9') return uint16_t(0x824F + (c - '0'));
  if (c >= 'A' && c <= 'Z') return uint16_t(0x8260 + (c - 'A'));
  if (c >= 'a' && c <= 'z') return uint16_t(0x8281 + (c - 'a'));
  static const struct {
    char c;
    uint16_t code;
  } kOthers[] = {
      {' ', 0x8140}, {'!', 0x8149}, {'"', 0x8168}, {'#', 0x8194}, {'$', 0x8190}, {'%', 0x8193}, {'&', 0x8195},
      {'\'', 0x8166}, {'(', 0x8169}, {')', 0x816A}, {'*', 0x8196}, {'+', 0x817B}, {',', 0x8143}, {'-', 0x817C},
      {'.', 0x8144}, {'/', 0x815E}, {':', 0x8146}, {';', 0x8147}, {'<', 0x8171}, {'=', 0x8181}, {'>', 0x8172},
      {'?', 0x8148}, {'@', 0x8197}, {'[', 0x816D}, {'\\', 0x818F}, {']', 0x816E}, {'^', 0x814F}, {'_', 0x8151},
      {'`', 0x8165}, {'{', 0x816F}, {'|', 0x8162}, {'}', 0x8170}, {'~', 0x8150},
  };
  for (const auto& o : kOthers)
    if (uint8_t(o.c) == c) return o.code;
  std::printf("bad ASCII code 0x%x\n", c);
  return 0;
}

void TitleToCard(const char* text, uint8_t* destination) {
  int n = 0;
  // 33 characters at most, so that the zero code still fits the 68-byte field.
  for (; text[n] != '\0' && n < 33; ++n) {
    const uint16_t code = CharToCard(uint8_t(text[n]));
    destination[2 * n] = uint8_t(code >> 8);
    destination[2 * n + 1] = uint8_t(code);
  }
  // After 33 characters n is 33, so the zero code fills bytes 66 and 67, the last of the field.
  // Shorter titles leave the bytes after it untouched.
  destination[2 * n] = 0;
  destination[2 * n + 1] = 0;
}

}  // namespace MemCardRequest
