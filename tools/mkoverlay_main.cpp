// mkoverlay STAGE DISC: writes the overlay's art: below STAGE (the data archive's tree) the
// loading pictures in "Frontend/Art/Loading/" (day and night for every stadium, and the
// legal, front-end and low-memory pictures), the font table "Frontend/Art/fonts/fefont.bin"
// with its atlas "fonts/FeFont.tga" and the widget textures; on the disc itself (DISC) the
// player pictures "FRONTEND/ART/MUGS/MUGS.BIN" and the park photographs
// "FRONTEND/ART/MUGS/STADIUMS.BIN", read by sector; the front end's own art and its texture
// cache "Frontend/Art/frontend.txd"; and the overlay's models
// "Frontend/Art/OSD/Clumps.bin", the small club logos and the front end's models.
#include <cstdio>
#include <string>

#include "tools/overlay_art.h"
#include "tools/tool_args.h"
#include "vevuz/world/rpworld.h"

int main(int argc, char** argv) {
  if (!tools::ArgsPlain(argc, argv, 1, "mkoverlay", "usage: mkoverlay STAGE DISC\n")) return 2;
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkoverlay STAGE DISC\n");
    return 2;
  }
  // One picture per player number of the league (865 players).
  constexpr int kPlayers = 865;
  std::string error;
  if (!overlayart::LoadingPicturesWrite(argv[1], &error) || !overlayart::FontArtWrite(argv[1], &error) ||
      !overlayart::WidgetTexturesWrite(argv[1], &error) || !overlayart::MugsWrite(argv[2], kPlayers, &error) ||
      !overlayart::StadiumPhotosWrite(argv[2], 35, &error) || !overlayart::FrontendArtWrite(argv[1], &error)) {
    std::fprintf(stderr, "mkoverlay: %s\n", error.c_str());
    return 1;
  }
  uint8_t params[16] = {};
  if (!RwEngineSetup(nullptr, 0, 1 << 20) || !RpWorldModulesInstall() || !RwEngineDeviceOpen(params) ||
      !RwEngineRun()) {
    std::fprintf(stderr, "mkoverlay: the engine did not start\n");
    return 1;
  }
  if (!overlayart::OverlayModelsWrite(argv[1], &error)) {
    std::fprintf(stderr, "mkoverlay: %s\n", error.c_str());
    return 1;
  }
  std::printf("mkoverlay: overlay art under %s/Frontend/Art, player pictures under %s/FRONTEND/ART/MUGS\n", argv[1],
              argv[2]);
  return 0;
}
