// mcread [PORT-SLOT]
//   lists the saves on a memory card of the state folder (KORVO_STATE; default slot 0-0):
//   for each game file of the save directory its row, kind, type, name and size, and
//   whether the front end's load takes it: "good sum", or "refused: WHY" with the check it
//   fails (its size, its sum, a saved field no league holds, a kind its name gives that its
//   record is not); "wrong size" for a file that is not one record, "not a save name" for a
//   name whose kind or type digit is none. Then the support files and whether each is
//   there (icon.sys "damaged" with why, when the game's check would write it again). Files
//   the card created and never closed are listed as "not closed". The exit status is 1
//   when a game file fails.
// It only reads the card's folder: it neither makes the state folder nor takes its lock.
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
  if (!fs::is_directory(dir, ec)) {
    std::printf("card %s: no save directory\n", slot.c_str());
    return 0;
  }
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir, ec)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  int bad = 0;
  bool support[3] = {};
  for (const fs::path& p : files) {
    const std::string name = p.filename().string();
    // Never closed only as the card itself tells it (its own mark, not the file's mode).
    const std::string inCard = std::string("/").append(MemCardRequest::kSaveDir).append("/").append(name);
    const bool closed = !plat::McHostUnfinished(slotFolder.string(), inCard);
    if (name == kIconSysName || name == kIconFileName || name == MemCardRequest::kSaveDir) {
      support[name == kIconSysName ? 0 : name == kIconFileName ? 1 : 2] = closed;
      continue;
    }
    const SaveRowName row = SaveFileNameParse(name.c_str());
    // A special file (a pipe, a folder) has no size of its own.
    const bool regular = fs::is_regular_file(p, ec);
    const uintmax_t size = regular ? fs::file_size(p, ec) : 0;
    std::string verdict = "good sum";
    if (!regular) {
      verdict = "not a file";
    } else if (!closed) {
      verdict = "not closed";
    } else if (row.kind == 0) {
      verdict = "not a save name";
    } else if (size != uintmax_t(kSaveAllBytes)) {
      verdict = "wrong size";
    } else {
      std::ifstream in(p, std::ios::binary);
      std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
      std::string why = SaveRecordProblem(bytes.data(), int(bytes.size()));
      if (why.empty()) why = SaveKindProblem(bytes.data(), row.kind);
      if (!why.empty()) verdict = "refused: " + why;
    }
    if (verdict != "good sum") ++bad;
    std::printf("%d. %-8s %-15s kind %d %7ju bytes %s (%s)\n", row.row + 1, row.name, SaveTypeLabel(row.type),
                row.kind, size, verdict.c_str(), name.c_str());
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
