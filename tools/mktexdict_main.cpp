// mktexdict OUT.tex FOLDER NAME[:mip] ...
//   writes a texture dictionary of the pictures FOLDER/NAME.tga ("NAME:mip" computes
//   mip levels), read as the game reads textures by name.
// mktexdict --sample OUT.tex NAME ...
//   the same for made-up 32 x 32 checker pictures, one pair of colours per name.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/texdict_writer.h"
#include "tools/tool_args.h"

namespace {

std::vector<texdict::Source> Sources(int count, char** names) {
  std::vector<texdict::Source> sources;
  for (int i = 0; i < count; ++i) {
    texdict::Source s;
    s.name = names[i];
    size_t colon = s.name.find(':');
    if (colon != std::string::npos) {
      s.mipmapped = s.name.substr(colon + 1) == "mip";
      s.name.resize(colon);
      s.modes = s.mipmapped ? 0x1106 : s.modes;
    }
    sources.push_back(s);
  }
  return sources;
}

// A checker of two colours that follow from the name, so each sample picture differs.
std::vector<uint32_t> Checker(const std::string& name) {
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ uint8_t(c)) * 16777619u;
  uint32_t a = (h & 0x00FFFFFFu) | 0xFF000000u, b = ((h >> 4) & 0x007F7F7Fu) | 0xFF000000u;
  std::vector<uint32_t> pixels;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) pixels.push_back(((x / 8) + (y / 8)) % 2 ? a : b);
  }
  return pixels;
}

}  // namespace

int main(int argc, char** argv) {
  bool sample = argc > 1 && std::strcmp(argv[1], "--sample") == 0;
  const int first = 3;  // the names follow OUT.tex and FOLDER, or --sample and OUT.tex
  if (!tools::ArgsPlain(argc, argv, sample ? 2 : 1, "mktexdict",
                        "usage: mktexdict OUT.tex FOLDER NAME[:mip] ...\n       mktexdict --sample OUT.tex NAME ...\n"))
    return 2;
  if (argc < first + 1) {
    std::fprintf(stderr, "usage: mktexdict OUT.tex FOLDER NAME[:mip] ...\n       mktexdict --sample OUT.tex NAME ...\n");
    return 2;
  }
  const char* out = argv[sample ? 2 : 1];
  std::vector<texdict::Source> sources = Sources(argc - first, argv + first);
  std::string folder = sample ? "" : argv[2];
  if (sample) {
    char tmpl[] = "/tmp/mktexdict.XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    folder = tmpl;
    for (const texdict::Source& s : sources) {
      std::vector<uint8_t> tga = texdict::TgaImage(32, 32, Checker(s.name));
      std::ofstream(folder + "/" + s.name + ".tga", std::ios::binary)
          .write(reinterpret_cast<const char*>(tga.data()), std::streamsize(tga.size()));
    }
  }
  std::string error;
  bool ok = texdict::EngineStart() && texdict::WriteFile(out, folder, sources, &error);
  texdict::EngineStop();
  if (sample) std::filesystem::remove_all(folder);
  if (!ok) {
    std::fprintf(stderr, "mktexdict: %s\n", error.empty() ? "the engine did not start" : error.c_str());
    return 1;
  }
  std::printf("mktexdict: %zu textures into %s\n", sources.size(), out);
  return 0;
}
