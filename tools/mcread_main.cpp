// mcread [PORT-SLOT]
//   lists the saves on a memory card of the state folder (KORVO_STATE; default slot 0-0):
//   for each game file of the save directory its row, kind, type, name and size, and
//   whether the front end's load takes it: "good sum", or "refused: WHY" with the check it
//   fails (its size, its sum, a saved field no league holds, a kind its name gives that its
//   record is not); "wrong size" for a file that is not one record (by its real size, over
//   4 GB too), "not readable (WHY)" for one the card cannot read, "a link to nothing" and
//   "not a file" for entries that hold no file. What the game passes over is no row and no
//   failure: "passed over" with why (a folder, a name that is no save's, a second file of a
//   row), and so is the old file of a replacement a process ending left on the card
//   ("replaced by", deleted at the next start). Then the support files and whether each is
//   there (icon.sys "damaged" with why, when the game's check would write it again). Files
//   the card created and never closed are listed as "not closed" under "-." (no row: the
//   game's check deletes them). The exit status is 1
//   when a game file fails, when the save directory's name is taken by something else, or
//   when the card's record of unfinished files is not a folder.
// It only reads the card's folder: it neither makes the state folder nor takes its lock.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/card/mem_card_request.h"
#include "frontend/card/save_files.h"
#include "platform/memcard.h"
#include "platform/settings.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  std::string slot = "0-0";
  if (argc > 2 || (argc == 2 && (std::strlen(argv[1]) != 3 || argv[1][1] != '-' || argv[1][0] < '0' ||
                                 argv[1][0] > '1' || argv[1][2] < '0' || argv[1][2] > '3'))) {
    std::fprintf(stderr, "usage: mcread [PORT-SLOT]\n");
    return 2;
  }
  if (argc == 2) slot = argv[1];
  const std::string state = plat::StateDirIfPresent();
  if (state.empty()) {
    std::fprintf(stderr, "mcread: no state folder\n");
    return 2;
  }
  const fs::path slotFolder = fs::path(state) / "memcard" / slot;
  const fs::path dir = slotFolder / "root" / MemCardRequest::kSaveDir;
  std::error_code ec;
  int bad = 0;
  // The card's record of unfinished files must be a folder, or no new file can be made.
  if (fs::exists(slotFolder / "open", ec) && !fs::is_directory(slotFolder / "open", ec)) {
    std::printf("card %s: its record of unfinished files %s is not a folder: no new save can be made\n", slot.c_str(),
                (slotFolder / "open").c_str());
    ++bad;
  }
  if (!fs::is_directory(dir, ec)) {
    if (fs::exists(fs::symlink_status(dir, ec))) {
      // The game's check finds the name and no directory to list: the card error.
      std::printf("card %s: %s is not a directory (%s): the game answers the card error\n", slot.c_str(),
                  MemCardRequest::kSaveDir, fs::is_symlink(fs::symlink_status(dir, ec)) && !fs::exists(dir, ec)
                                                ? "a link to nothing" : "a file takes its name");
      return 1;
    }
    std::printf("card %s: no save directory\n", slot.c_str());
    return bad > 0 ? 1 : 0;
  }
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir, ec)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  // Old files a replacement left behind: the next start deletes them.
  std::vector<plat::McReplaced> replaced = plat::McHostReplaced(slotFolder.string());
  bool support[3] = {};
  bool taken[kSaveRows] = {};
  std::string takenBy[kSaveRows];
  for (const fs::path& p : files) {
    const std::string name = p.filename().string();
    const std::string inRoot = std::string("/").append(MemCardRequest::kSaveDir).append("/").append(name);
    // Never closed only as the card itself tells it (its own mark, not the file's mode).
    const bool closed = !plat::McHostUnfinished(slotFolder.string(), inRoot);
    if (name == kIconSysName || name == kIconFileName || name == MemCardRequest::kSaveDir) {
      support[name == kIconSysName ? 0 : name == kIconFileName ? 1 : 2] = closed;
      continue;
    }
    const auto gone = std::find_if(replaced.begin(), replaced.end(), [&](const plat::McReplaced& r) { return r.old == inRoot; });
    if (gone != replaced.end()) {
      std::printf("   replaced by %s: deleted at the next start (%s)\n", fs::path(gone->by).filename().c_str(), name.c_str());
      continue;
    }
    // What the game passes over is no row: a folder, a name that is no save's, a second
    // file of a row (the row keeps the first in name order).
    const bool folder = fs::is_directory(p, ec) && !fs::is_symlink(fs::symlink_status(p, ec));
    const std::string nameWhy = SaveFileNameProblem(name.c_str());
    const SaveRowName row = SaveFileNameParse(name.c_str());
    if (closed && (folder || !nameWhy.empty() || taken[row.row])) {
      const std::string why = folder ? "a folder" : !nameWhy.empty() ? "not a save name (" + name + "): " + nameWhy
                                                                      : "its row is taken by " + takenBy[row.row];
      std::printf("   passed over: %s%s\n", why.c_str(), nameWhy.empty() ? (" (" + name + ")").c_str() : "");
      continue;
    }
    if (closed) {
      taken[row.row] = true;
      takenBy[row.row] = name;
    }
    // A special file (a pipe, a link to nothing) has no size of its own.
    const std::string problem = plat::McHostFileProblem(p.string());
    struct stat st {};
    const bool regular = ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    const uintmax_t size = regular ? uintmax_t(st.st_size) : 0;
    std::string verdict = "good sum";
    if (!closed) {
      verdict = "not closed";
    } else if (!regular) {
      verdict = problem == "a link to nothing" ? problem : "not a file";
    } else if (size != uintmax_t(kSaveAllBytes)) {
      verdict = "wrong size";
    } else if (!problem.empty()) {
      verdict = problem;
    } else {
      std::ifstream in(p, std::ios::binary);
      std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
      // A read that comes back short is the card's trouble, not the record's.
      std::string why = !in || bytes.size() != size ? "its read came back with " + std::to_string(bytes.size()) + " bytes"
                                                    : SaveRecordProblem(bytes.data(), int(bytes.size()));
      if (why.empty()) why = SaveKindProblem(bytes.data(), row.kind);
      if (!why.empty()) verdict = "refused: " + why;
    }
    // A file never closed is no row either: the game's check deletes it.
    if (verdict != "good sum" && closed) ++bad;
    if (closed) std::printf("%d. ", row.row + 1);
    else std::printf("-. ");
    std::printf("%-8s %-15s kind %d %7ju bytes %s (%s)\n", row.name, SaveTypeLabel(row.type), row.kind, size,
                verdict.c_str(), name.c_str());
  }
  // The icon description as the game's check reads it (which writes a damaged one again).
  std::string icon = support[0] ? "present" : "MISSING";
  if (support[0] && fs::is_regular_file(dir / kIconSysName, ec)) {
    std::ifstream in(dir / kIconSysName, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const std::string why = IconSysProblem(bytes.data(), int(bytes.size()));
    if (!why.empty()) icon = "damaged (" + why + ")";
  }
  std::printf("support files: %s %s, %s %s, marker %s\n", kIconSysName, icon.c_str(), kIconFileName,
              support[1] ? "present" : "MISSING", support[2] ? "present" : "MISSING");
  return bad > 0 ? 1 : 0;
}
