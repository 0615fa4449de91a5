// mkmodels STAGE: writes our own models below STAGE/data: the ball and the bat the match
// program loads ("data/objects/baseball.dff", "data/objects/bat.dff"), a jointed figure
// ("data/objects/figure.dff") and the sample stadium's shell world for day and night
// ("data/stadiums/d/sample/shell.bsp", "data/stadiums/n/sample/shell.bsp"), whose
// sectors carry their collision trees and surface ids.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "tools/model_set.h"
#include "tools/sample_stadium.h"
#include "vevuz/plugin/collision/rpcoll.h"
#include "vevuz/plugin/userdata/rpusrdat.h"

namespace {

bool MakeDirs(const std::string& path) {
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
    mkdir(path.substr(0, at).c_str(), 0777);
  }
  return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

bool ClumpOut(RpClumpObj* clump, const std::string& path) {
  bool ok = clump && clumpfile::ClumpFileWrite(clump, path.c_str());
  if (clump) RpClumpFree(clump);
  if (ok) std::printf("mkmodels: %s\n", path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mkmodels STAGE\n");
    return 2;
  }
  std::string data = std::string(argv[1]) + "/data";
  uint8_t params[16] = {};
  if (!RwEngineSetup(nullptr, 0, 1 << 20) || !RpWorldModulesInstall() || !RpCollInstall() || !RpUserDataInstall() ||
      !RwEngineDeviceOpen(params) ||
      !RwEngineRun()) {
    std::fprintf(stderr, "mkmodels: the engine did not start\n");
    return 1;
  }
  bool ok = MakeDirs(data + "/objects") && ClumpOut(models::BallClump(), data + "/objects/baseball.dff") &&
            ClumpOut(models::BatClump(), data + "/objects/bat.dff") &&
            ClumpOut(models::FigureClump(), data + "/objects/figure.dff");
  RpWorldObj* stadium = ok ? SampleStadiumWorld() : nullptr;
  for (const char* time : {"d", "n"}) {
    std::string folder = data + "/stadiums/" + time + "/sample";
    ok = ok && stadium && MakeDirs(folder) && worldfile::WorldFileWrite(stadium, (folder + "/shell.bsp").c_str());
    if (ok) std::printf("mkmodels: %s/shell.bsp\n", folder.c_str());
  }
  if (stadium) RpWorldFree(stadium);
  RwEngineHalt();
  RwEngineDeviceClose();
  RwEngineTeardown();
  if (!ok) {
    std::fprintf(stderr, "mkmodels: writing the models failed\n");
    return 1;
  }
  return 0;
}
