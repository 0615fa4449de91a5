// The memory-card library's stand-in: a card per slot, kept as a folder of the state folder.
//
// Each slot (port 0-1, slot 0-3) is KORVO_STATE/memcard/PORT-SLOT/: the file "card" there
// describes the card (inserted, kind, formatted, capacity) and root/ holds its contents. A
// slot with no folder holds a formatted 8 MB card of this console.
//
// As on the console, an operation is started by one call and finished by the next
// completion query (McSync), one at a time: a call made while one is pending answers
// kMcBusy. The operation runs when McSync is asked, so a card pulled out in between is
// seen by it.
//
// Result codes (negative; the ones the front end reads are the console library's):
//   -2 the card is not formatted       -3 no room on the card
//   -4 not found                       -5 bad handle or a handle not open for that
//   -6 a directory that is not empty   -7 no free handle
//   -8 a file that exists already      -10 no card in the slot
// and, answered at once by the call that starts an operation (never by McSync):
//   kMcNotStarted (-101), kMcBusy (-102), kMcBadName (-103).
// The card-information query answers 0 (the same card as at the last query), -1 (a new
// formatted card), -2 (a new unformatted one) or -10 (no card).
//
// Names are at most 31 bytes, without "/", and never "." or ".."; a path is "/NAME",
// "/NAME/NAME" or, for listings, ends in "/*" (every entry, "." and ".." first in a folder)
// or "/BEGINNING*" (the entries whose names begin so). Free space is the capacity less the bytes of
// every file, in whole kilobytes rounded down; directories take no space.
//
// A file being written goes to a temporary file in the slot's tmp/ folder (outside root/);
// its close checks the flush, the sync to the disk and the close of that file, renames it
// into place and syncs the folder: until then listings and reads see the earlier version.
// Any step that fails removes the temporary file, says so on standard error and leaves the
// earlier version (a disk that filled up answers -3, anything else -4). A file created new
// is listed at once, empty and without the closed-properly attribute 0x80, until its close;
// a process that ends before the close leaves it so, and the game's browser deletes such
// files. What marks it is the slot's own record in open/ (beside root/), which fits only the
// empty file the create made, read-only to its owner as nothing else leaves an empty file:
// every other file in root/, whatever its origin (one copied from elsewhere, with the
// owner-execute bit or any other mode), lists as closed properly. The mark and that mode
// survive a copy of the card's folder (cp -r, cp -a), so a copied card keeps its unfinished
// files unfinished. The card's description "card" is replaced the same way. Files are
// written with the mode the umask gives, so that others may read a card as they may read
// the user's other files.
//
// A file opened to replace another of its folder (McOpenReplacing: a save under a new name
// over an old one) writes as if the old one were gone already: the card's free space counts
// only one of them. Its close records the replacement (replace/ beside root/), puts the new
// version in place and only then deletes the old file; a process that ends in between
// leaves both, and the next program's start finishes the job (the old file goes) when the
// new version is the one the record names, and drops the record otherwise. At every moment
// one of the two is whole on the card.
//
// A temporary file is locked by the process writing it; the first card call of every
// program (and McHostSweep) removes the ones no live process holds, the leftovers of a
// process that was killed. The free space a card reports is never more than the disk under
// the state folder really has.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

constexpr int kMcPorts = 2;
constexpr int kMcSlots = 4;
constexpr int kMcNameMax = 31;
constexpr uint32_t kMcDefaultCapacity = 8u * 1024u * 1024u;

// Completion-query command numbers.
enum McCommand {
  kMcCmdInfo = 1,
  kMcCmdOpen = 2,
  kMcCmdClose = 3,
  kMcCmdRead = 5,
  kMcCmdWrite = 6,
  kMcCmdMkdir = 11,
  kMcCmdList = 13,
  kMcCmdDelete = 15,
  kMcCmdFormat = 16,
};

constexpr int kMcNotFormatted = -2, kMcNoRoom = -3, kMcNotFound = -4, kMcBadHandle = -5;
constexpr int kMcNotEmpty = -6, kMcNoHandle = -7, kMcExists = -8, kMcNoCard = -10;
constexpr int kMcNotStarted = -101, kMcBusy = -102, kMcBadName = -103;

// Card kinds of the information query.
constexpr int kMcKindForeign = 1, kMcKindConsole = 2, kMcKindPocket = 3;

// Open modes.
constexpr int kMcRead = 1, kMcWrite = 2, kMcCreate = 0x200;

// Directory attributes.
constexpr uint16_t kMcAttrDirectory = 0x20, kMcAttrClosed = 0x80;

// The 64-byte directory record: size at 16, attributes at 20, name at 32.
struct McDirEntry {
  uint8_t b[64];
  uint32_t Size() const;
  uint16_t Attributes() const;
  const char* Name() const;  // zero-terminated within the record
};
static_assert(sizeof(McDirEntry) == 64);

// ---- the library ----
int McInit();
// Starts an operation; 0 when started. The results arrive through McSync.
int McGetInfo(int port, int slot, int* kind, int* freeKb, int* formatted);
int McOpen(int port, int slot, const char* path, int mode);  // result: the handle
// McOpen of a file whose close also deletes `replaced`, a file of the same folder.
int McOpenReplacing(int port, int slot, const char* path, int mode, const char* replaced);
int McClose(int handle);
int McRead(int handle, void* buffer, int bytes);         // result: bytes moved
int McWrite(int handle, const void* data, int bytes);    // result: bytes moved
int McMkdir(int port, int slot, const char* path);
int McGetDir(int port, int slot, const char* path, int maxEntries, McDirEntry* table);  // result: entries
int McDelete(int port, int slot, const char* path);
int McFormat(int port, int slot);
// Finishes the pending operation: 1 with its command and result, -1 when none is pending.
// (0, still running, never comes: the host finishes an operation at the first query.)
int McSync(int* command, int* result);

// ---- the slot as a person handles it (the pad script's card lines, tests) ----
struct McCardDesc {
  int kind = kMcKindConsole;
  bool formatted = true;
  int64_t freeKb = -1;  // -1: keep the capacity (8 MB for a new card)
};
// Puts a card in: a card of a different kind or an unformatted one is a fresh, empty card;
// otherwise the card that was there comes back with its files. freeKb sets the capacity so
// that exactly that much is free.
void McHostInsert(int port, int slot, const McCardDesc& desc);
void McHostRemove(int port, int slot);
// The folder of a slot (root/ inside it holds the card's files).
std::string McHostSlotFolder(int port, int slot);
// Forgets everything this process held (open handles, the pending operation, the cut): a
// new process's view. Open files stay as a process that ended would leave them.
void McHostReset();
// The test seam: the writes that follow move `bytes` bytes in all and then stop. With
// `endProcess` the process then ends at once (status 0, as a power cut would leave it);
// otherwise the write that crosses the point reports the bytes it moved. -1 removes it.
void McHostCutAfter(int64_t bytes, bool endProcess);
// Bytes written through McWrite since the process started (tests size their sweeps by it).
int64_t McHostBytesWritten();
// The steps of putting a file in place (a save at its writes and close, the description).
enum class McStep { kTempOpen, kWrite, kFlush, kSync, kClose, kRename, kFolderSync };
// The test seam for a disk that fails under a step: the next time `step` runs it fails with
// `error` (ENOSPC for a full disk, EROFS for a read-only folder); with `endProcess` the
// process instead ends there at once (status 0, as a kill would leave the card). An error
// of 0 without `endProcess` removes it.
void McHostFaultAt(McStep step, int error, bool endProcess = false);
// Whether the file at `inRoot` ("/NAME" or "/DIR/NAME") of the slot whose folder is
// `slotFolder` was created and never closed (mcread reads a card's folder with it).
bool McHostUnfinished(const std::string& slotFolder, const std::string& inRoot);
// The old files of replacements whose new version is in place but whose old one a process
// ending in between left on the card, as "/DIR/NAME" of the slot's folder `slotFolder`,
// each with the file that replaces it; the next start deletes them (mcread reads a card's
// folder with it).
struct McReplaced {
  std::string old, by;
};
std::vector<McReplaced> McHostReplaced(const std::string& slotFolder);
// Why the entry at the host path `path` of a card's folder holds no file a card can read:
// "a link to nothing", "not a plain file", "not readable (Permission denied)", "N bytes,
// more than a card's 32-bit size"; empty for a plain, readable file or a folder.
std::string McHostFileProblem(const std::string& path);
// Removes the temporary files of every slot that no live process holds, and finishes the
// replacements a process ending left half done (done by the first card call of a program;
// a program that never touches the card calls it at its start).
void McHostSweep();
// The test seam for a kill at any change the card makes to its folder: the process ends
// (status 0, as a kill would leave the card) just before its `n`th rename, delete or write
// from now on. 0 removes it.
void McHostEndAtChange(int n);
// The test seam for a library that answers at once: the next operation started (after the
// checks of its arguments and of a pending one) is not started and answers `answer`
// instead; with a `command`, the next operation of that command only (a card query of the
// front end's idle frames passes it by). 0 removes it.
void McHostStartAnswer(int answer, int command = 0);
// The test seam for a card that fails on the way: the next completion of `command` is not
// run and answers `answer` instead (kMcNoRoom for a card that fills up under a write, say).
// A command of 0 removes it.
void McHostFinishAnswer(int command, int answer);

}  // namespace plat
