// mksound FOLDER: writes the sample sound set, ZORGAME.SWD and ZORFE.SWD, into FOLDER
// (the disc's SOUND folder).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/sound_set.h"

namespace {
bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mksound FOLDER\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(argv[1], ec);
  const std::string dir = argv[1];
  if (!Write(dir + "/ZORGAME.SWD", tools::SoundSetGame()) || !Write(dir + "/ZORFE.SWD", tools::SoundSetFrontEnd())) {
    std::fprintf(stderr, "mksound: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
