// mkmodels STAGE: writes our own models below STAGE/data: the ball and the bat the match
// program loads ("data/objects/baseball.dff", "data/objects/bat.dff"), a jointed figure
// ("data/objects/figure.dff"), the markers
// ("data/objects/markers/PlayerMarker.dff", "BallMarker.dff", "BallShadow.dff"), the
// batting interface's 18 models in "data/objects/BatBox/" (the pitch marks with their
// "circle" picture), and the particles' pictures and the wear layer in
// "data/stadiums/common/".
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/model_set.h"
#include "tools/texdict_writer.h"
#include "tools/tool_args.h"
#include "vevuz/plugin/collision/rpcoll.h"
#include "vevuz/plugin/userdata/rpusrdat.h"

namespace {

// Makes the parents from left to right, then the path itself: "out/data/objects" makes "out",
// "out/data" and "out/data/objects". The search starts at index 1 so that the leading slash of an
// absolute path never yields an empty name.
bool MakeDirs(const std::string& path) {
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
    // The result is ignored because a parent often exists already. A parent that could not be made
    // shows in the last mkdir, which then fails too.
    mkdir(path.substr(0, at).c_str(), 0777);
  }
  return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

// Takes ownership of the clump and frees it whether or not the write worked, so callers pass a
// freshly made one and never touch it again. A null clump counts as a failure.
bool ClumpOut(RpClumpObj* clump, const std::string& path) {
  bool ok = clump && clumpfile::ClumpFileWrite(clump, path.c_str());
  if (clump) RpClumpFree(clump);
  if (ok) std::printf("mkmodels: %s\n", path.c_str());
  return ok;
}

// The size is fixed at 32 by 32, so rgba has to hold a picture made for that size; both callers in
// this file pass 32 to the picture's maker.
bool PictureOut(const char* name, const std::string& folder, const std::vector<uint32_t>& rgba) {
  if (!MakeDirs(folder)) return false;
  const std::vector<uint8_t> tga = texdict::TgaImage(32, 32, rgba);
  std::ofstream out(folder + "/" + name + ".tga", std::ios::binary);
  out.write(reinterpret_cast<const char*>(tga.data()), std::streamsize(tga.size()));
  return bool(out);
}

bool PictureOut(const char* name, const std::string& folder) {
  return PictureOut(name, folder, models::ParticlePicture(name, 32));
}

// Every step hangs on ok, so after the first failure no further model is built or written, and
// files already written stay.
bool SceneModelsOut(const std::string& data) {
  const std::string markers = data + "/objects/markers", box = data + "/objects/BatBox",
                    common = data + "/stadiums/common";
  bool ok = MakeDirs(markers) && MakeDirs(box) && MakeDirs(common) &&
            ClumpOut(models::PlayerMarkerClump(), markers + "/PlayerMarker.dff") &&
            ClumpOut(models::BallMarkerClump(), markers + "/BallMarker.dff") &&
            ClumpOut(models::BallShadowClump(), markers + "/BallShadow.dff");
  const char* elements[] = {"SZone",         "StdTarget",     "BatCursor3",    "PwrTarget", "Flash1", "Flash2",
                            "Flash3",        "PitchHistory2", "PitchHistory4", "PitchHistory8", "DPad"};
  for (const char* e : elements) ok = ok && ClumpOut(models::BatBoxClump(e), box + "/" + e + ".dff");
  // These seven and the eleven elements above make up the 18 batting models. Each pitch mark gets
  // its own copy of the picture, in a folder named after the model, such as "pitch3.tex" beside
  // "pitch3.dff".
  for (int k = 1; k <= 7; ++k) {
    const std::string name = "pitch" + std::to_string(k);
    ok = ok && ClumpOut(models::BatBoxClump(name.c_str()), box + "/" + name + ".dff") &&
         PictureOut("circle", box + "/" + name + ".tex");
  }
  return ok && PictureOut("ptxPuffBLOWME", common) && PictureOut("ptxClump", common) &&
         ClumpOut(models::WearFieldClump(), common + "/wearfieldptx.dff");
}

}  // namespace

int main(int argc, char** argv) {
  if (!tools::ArgsPlain(argc, argv, 1, "mkmodels", "usage: mkmodels STAGE\n")) return 2;
  if (argc != 2) {
    std::fprintf(stderr, "usage: mkmodels STAGE\n");
    return 2;
  }
  std::string data = std::string(argv[1]) + "/data";
  uint8_t params[16] = {};
  // The order matters: set-up comes first, the plugins are installed before the device opens, and
  // the engine runs before any clump is made. The chain stops at the first step that fails.
  if (!RwEngineSetup(nullptr, 0, 1 << 20) || !RpWorldModulesInstall() || !RpCollInstall() || !RpUserDataInstall() ||
      !RwEngineDeviceOpen(params) ||
      !RwEngineRun()) {
    std::fprintf(stderr, "mkmodels: the engine did not start\n");
    return 1;
  }
  // The folder must exist before the first model goes into it; making it also creates STAGE and
  // its data folder where they are missing.
  bool ok = MakeDirs(data + "/objects") && ClumpOut(models::BallClump(), data + "/objects/baseball.dff") &&
            ClumpOut(models::BatClump(), data + "/objects/bat.dff") &&
            PictureOut(models::kBatTexture, data + "/objects/bat.tex", models::BatPicture(32)) &&
            ClumpOut(models::FigureClump(), data + "/objects/figure.dff") && SceneModelsOut(data);
  // Shuts down in the reverse order of the start. This comes before ok is looked at, so a failed
  // write also closes the engine.
  RwEngineHalt();
  RwEngineDeviceClose();
  RwEngineTeardown();
  if (!ok) {
    std::fprintf(stderr, "mkmodels: writing the models failed\n");
    return 1;
  }
  return 0;
}
