// The front end's one road to the memory card: one pending card operation at a time on
// controller port 0, first slot, and one state word that the screens read every frame.
// While nothing is pending it keeps asking for the card's information, so that a card put
// in, pulled out or swapped shows in the state word without any screen asking.
#pragma once

#include <cstdint>

#include "platform/memcard.h"

enum MemCardState : int32_t {
  MC_UNFORMATTED = 0,
  MC_NO_CARD = 1,
  MC_WRONG_CARD = 2,
  MC_READY = 3,
  MC_DIR_FOUND = 4,
  MC_DIR_MISSING = 5,
  MC_DIR_LISTED = 6,
  MC_FAILED = 7,
  MC_FULL = 9,
  MC_DIR_MADE = 10,
  MC_OPENED = 11,
  MC_WRITTEN = 12,
  MC_READ_DONE = 13,
  MC_CLOSED = 14,
  MC_DELETED = 15,
  MC_FORMATTED = 16,
  MC_FORMAT_NO_CARD = 17,
  MC_NO_INFO = 18,
};

using MemCardDirEntry = plat::McDirEntry;

namespace MemCardRequest {

constexpr int kDirEntries = 18;
// The save directory (and the marker file of the same name).
constexpr const char* kSaveDir = "BAKZQP-43156ZOR";

// Operation codes of the requests.
enum Operation { kOpDirExists = 1, kOpList = 2, kOpMakeDir = 4, kOpOpen = 5, kOpClose = 6, kOpWrite = 7,
                 kOpRead = 8, kOpDelete = 9, kOpFormat = 10 };

// Requests: 1 issued (or already failed into MC_FAILED), 0 not issued (try again later).
int Start();
// 1 when this call changed the state or finished a request.
int Poll();
int DirExists();
int ListFiles();
// Code 2 as well: lists "/%s/PATTERN", a file's own name or a beginning followed by "*",
// with room for 18 entries.
int ListMatching(const char* pattern);
int MakeDir();
int OpenFile(const char* name, int mode);
// An open (code 5) of a file whose close puts it in the place of the file `replaced` of the
// save directory: the card counts only one of them, and deletes the old one once the new
// one is whole.
int OpenFileReplacing(const char* name, int mode, const char* replaced);
int CloseFile(int handle);
int WriteFile(int handle, const void* data, int bytes);
int ReadFile(int handle, void* buffer, int bytes);
int DeleteFile(const char* name);
int DeleteDir();
int Format();

// The state word and what the last answers filled in.
MemCardState State();
void StateSet(MemCardState state);  // tests
int CardKind();
int FreeKb();
int Formatted();
int EntryCount();
int OpenHandle();
int Operation();
int Result();  // the library's answer to the last request finished or refused
int Listings();  // listings finished since the start: a new one shows even in the same state
const MemCardDirEntry* Entry(int n);  // null outside the listed entries

// Forgets everything (tests): the state goes back to 18.
void Reset();

// Converts an ASCII title into the card's two-byte full-width codes, high byte first, and
// ends it with one zero code. `destination` holds 68 bytes (34 codes).
void TitleToCard(const char* text, uint8_t* destination);
uint16_t CharToCard(uint8_t c);

}  // namespace MemCardRequest
