// mkwad OUT.WAD ROOTDIR: packs every file under ROOTDIR into a data archive, each under
// its path relative to ROOTDIR (e.g. data/stadiums/PosInfo.bin).
#include <cstdio>
#include <string>
#include <vector>

#include "tools/wad_writer.h"
#include "tools/tool_args.h"

int main(int argc, char** argv) {
  if (!tools::ArgsPlain(argc, argv, 1, "mkwad", "usage: mkwad OUT.WAD ROOTDIR\n")) return 2;
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkwad OUT.WAD ROOTDIR\n");
    return 2;
  }
  std::vector<wad::Entry> entries;
  std::string error;
  if (!wad::CollectTree(argv[2], &entries, &error) || !wad::WriteFile(argv[1], entries, &error)) {
    std::fprintf(stderr, "mkwad: %s\n", error.c_str());
    return 1;
  }
  std::printf("mkwad: %zu files into %s\n", entries.size(), argv[1]);
  return 0;
}
