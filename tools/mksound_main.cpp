// mksound FOLDER [NAME=FILE ...]: writes the sample sound set, ZORGAME.SWD and ZORFE.SWD,
// into FOLDER (the disc's SOUND folder); each NAME=FILE adds FILE to the game container's
// resident part under NAME (the speech projects' control data, "SOUND\PXP.CTL"), and to the
// front-end container's when the front end loads that project (the announcer, the music).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/sound_set.h"
#include "tools/tool_args.h"

namespace {
bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}
}  // namespace

int main(int argc, char** argv) {
  if (!tools::ArgsPlain(argc, argv, 1, "mksound", "usage: mksound FOLDER [NAME=FILE ...]\n")) return 2;
  if (argc < 2) {
    std::fprintf(stderr, "usage: mksound FOLDER [NAME=FILE ...]\n");
    return 2;
  }
  std::vector<tools::SwadEntry> resident;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t eq = arg.find('=');
    std::ifstream in(eq == std::string::npos ? "" : arg.substr(eq + 1), std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "mksound: cannot read %s\n", argv[i]);
      return 1;
    }
    resident.push_back({arg.substr(0, eq), std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {})});
  }
  std::error_code ec;
  std::filesystem::create_directories(argv[1], ec);
  const std::string dir = argv[1];
  if (!Write(dir + "/ZORGAME.SWD", tools::SoundSetGame(resident)) || !Write(dir + "/ZORFE.SWD", tools::SoundSetFrontEnd(resident))) {
    std::fprintf(stderr, "mksound: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
