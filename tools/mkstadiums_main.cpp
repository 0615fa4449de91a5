// mkstadiums STAGE [CODE...]: writes our own ball parks below STAGE/data: for every stadium
// code (or the codes given) the day and night folders "data/stadiums/d/CODE/" and
// "data/stadiums/n/CODE/" (texture dictionary, shell world with its collision data and
// scoreboard, the 13 layers, crowd stands, big screen, ANA's water, KC's waterfall
// pictures, scoreboard digits, crowd skins and the surface map "PhysMtl.bin"), the shared
// effect pictures of "data/stadiums/common/" and the bases "data/objects/bases.dff".
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "scene/stadium_table.h"
#include "tools/stadium_park.h"
#include "tools/texdict_writer.h"
#include "tools/tool_args.h"

namespace {

bool MakeDirs(const std::string& path) {
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
    mkdir(path.substr(0, at).c_str(), 0777);
  return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

bool WriteAll(const std::string& folder, const std::vector<park::File>& files, uint64_t* bytes, std::string* error) {
  for (const park::File& f : files) {
    const std::string path = folder + "/" + f.name;
    const size_t slash = path.rfind('/');
    // A staging folder of many small files: written plainly, not synced one by one.
    std::ofstream out;
    if (MakeDirs(path.substr(0, slash))) out.open(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(f.bytes.data()), std::streamsize(f.bytes.size()));
    if (!out.good()) {
      *error = "cannot write " + path;
      return false;
    }
    *bytes += f.bytes.size();
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!tools::ArgsPlain(argc, argv, 1, "mkstadiums", "usage: mkstadiums STAGE [CODE...]\n")) return 2;
  if (argc < 2) {
    std::fprintf(stderr, "usage: mkstadiums STAGE [CODE...]\n");
    return 2;
  }
  const std::string data = std::string(argv[1]) + "/data";
  std::vector<int> stadiums;
  for (int i = 2; i < argc; ++i) {
    int found = -1;
    for (int s = 0; s < stadium::kCount; ++s)
      if (strcasecmp(argv[i], stadium::kCodes[s]) == 0) found = s;
    if (found < 0) {
      std::fprintf(stderr, "mkstadiums: no stadium code %s\n", argv[i]);
      return 2;
    }
    stadiums.push_back(found);
  }
  if (stadiums.empty())
    for (int s = 0; s < stadium::kCount; ++s) stadiums.push_back(s);

  char scratch[] = "/tmp/mkstadiums.XXXXXX";
  if (!mkdtemp(scratch) || !texdict::EngineStart(true)) {
    std::fprintf(stderr, "mkstadiums: the engine did not start\n");
    return 1;
  }
  std::string error;
  uint64_t bytes = 0;
  bool ok = true;
  {
    park::Generator generator(scratch);
    ok = generator.Ready(&error);
    if (ok) {
      const std::vector<park::File> shared = generator.SharedFiles(&error);
      ok = !shared.empty() && WriteAll(data, shared, &bytes, &error);
    }
    for (int s : stadiums) {
      for (int night = 0; ok && night < 2; ++night) {
        const std::vector<park::File> files = generator.Folder(s, night != 0, &error);
        ok = !files.empty() &&
             WriteAll(data + "/stadiums/" + (night ? "n/" : "d/") + stadium::kCodes[s], files, &bytes, &error);
      }
    }
  }
  texdict::EngineStop();
  std::system((std::string("rm -rf '") + scratch + "'").c_str());
  if (!ok) {
    std::fprintf(stderr, "mkstadiums: %s\n", error.c_str());
    return 1;
  }
  std::printf("mkstadiums: %zu stadiums, %llu bytes\n", stadiums.size(), static_cast<unsigned long long>(bytes));
  return 0;
}
