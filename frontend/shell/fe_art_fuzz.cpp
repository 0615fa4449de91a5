// Fuzz target over the front end's art files read from the disc: the font table
// "Frontend\Art\fonts\fefont.bin", the player pictures "FRONTEND\ART\MUGS\MUGS.BIN" and the
// park photographs "FRONTEND\ART\MUGS\STADIUMS.BIN". The input's first byte picks the file,
// the second which pictures are asked for, the rest is the file; it is put on a disc image
// under its name and read as the front end reads it: the font table loaded and strings
// with markup laid out and drawn into the batch, or pictures shown and drawn (each read
// only when its whole record lies inside the file). With KORVO_FUZZ_SEEDS=<folder> it
// writes each file as mkoverlay writes it for the sample disc and ends.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/shell/fe_picture_file.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_palette.h"
#include "osd/fe_pools.h"
#include "platform/disc.h"
#include "tools/iso_writer.h"
#include "tools/overlay_art.h"
#include "platform/fuzz_seeds.h"

namespace {

const char* const kFiles[] = {"FRONTEND/ART/FONTS/FEFONT.BIN", "FRONTEND/ART/MUGS/MUGS.BIN",
                              "FRONTEND/ART/MUGS/STADIUMS.BIN"};

std::string g_image;

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Seed(const std::string& folder, const char* name, int which, const std::vector<uint8_t>& file) {
  if (file.empty()) return;
  std::vector<uint8_t> seed{uint8_t(which), 0x21};
  seed.insert(seed.end(), file.begin(), file.end());
  std::ofstream(folder + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
}

void WriteSeeds(const std::string& folder) {
  std::string error;
  overlayart::FontArt font;
  if (overlayart::FontArtMake("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                              "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", &font, &error))
    Seed(folder, "fefont", 0, font.table);
  else
    std::fprintf(stderr, "fe_art_fuzz: %s\n", error.c_str());
  // A few players' pictures and two parks' photos: the record layout is what matters.
  std::vector<uint8_t> mugs;
  for (int player = 0; player < 3; ++player) {
    const std::vector<uint8_t> r = overlayart::MugRecord(player);
    mugs.insert(mugs.end(), r.begin(), r.end());
  }
  Seed(folder, "mugs", 1, mugs);
  const std::string root = folder + "/disc";
  if (overlayart::StadiumPhotosWrite(root, 1, &error)) Seed(folder, "stadiums", 2, ReadAll(root + "/FRONTEND/ART/MUGS/STADIUMS.BIN"));
  else std::fprintf(stderr, "fe_art_fuzz: %s\n", error.c_str());
  std::filesystem::remove_all(root);
}

void Fonts(uint8_t asks) {
  FeFontTable::Clear();
  FeFontTable::Load();
  static FePalette palette;
  g_fePalette = &palette;
  static FeFontEngine engine;
  // Drawn only into the batch: no texture is needed for the layout.
  engine.TextureSet(reinterpret_cast<Raster*>(&engine));
  static const char* const kTexts[] = {"PLAY BALL", "^c1^LEFT^t2^RIGHT^b^", "two\nlines\nand\x90\x91 buttons",
                                       "\x7f\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c\x8d\x8e\x8f\x90\x91",
                                       "a long line of text that goes on past the width of the screen and further"};
  int slots[std::size(kTexts)];
  for (size_t i = 0; i < std::size(kTexts); ++i) {
    const float at[2] = {float(20 * i), float(400 - 60 * i)};
    slots[i] = engine.StringAdd(kTexts[i], at, int((asks >> i) & 3), int(i % 3), int(i), 1.0f);
    engine.StringShadowSet(slots[i], asks & 1);
    (void)engine.TextWidthGet(kTexts[i], int((i + asks) % 3));
  }
  engine.Update();
  for (int s : slots) engine.StringFree(s);
  engine.TextureSet(nullptr);
  g_fePalette = nullptr;
}

void Mugs(uint8_t asks) {
  FeMugMan mugs(0);
  const float at[2] = {10, 20};
  for (int i = 0; i < FeMugMan::kMugs; ++i) mugs.Add(int(asks) * 3 / (i + 1) - 2, at, 1.0f);
  mugs.Draw();
  mugs.Draw();
}

void Stadiums(uint8_t asks) {
  FePictureFile slot(0);
  for (int photo : {int(asks) - 1, int(asks) / 2, 0}) {
    slot.Show(photo, 10, 20);
    slot.Draw();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzseeds::WriteIfAsked(WriteSeeds);
  g_image = "/tmp/korvo_fe_art_fuzz_" + std::to_string(::getpid()) + ".iso";
  std::atexit([] { std::remove(g_image.c_str()); });
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int which = data[0] % 3;
  tools::IsoNode root;
  root.isDir = true;
  std::string error;
  tools::IsoAddFile(root, kFiles[which], std::vector<uint8_t>(data + 2, data + size), &error);
  if (!tools::IsoWrite(root, g_image, "FUZZ", &error)) return 0;
  plat::DiscUseImage(g_image.c_str());
  switch (which) {
    case 0: Fonts(data[1]); break;
    case 1: Mugs(data[1]); break;
    default: Stadiums(data[1]); break;
  }
  return 0;
}
