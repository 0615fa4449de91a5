// The clubs' logo pictures: the club's letters large over its nickname on the club's
// colour, rasterised with FreeType, so that a logo names its club at a glance wherever a
// screen shows it.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "tools/file_out.h"
#include "tools/league_writer.h"
#include "tools/overlay_art.h"

namespace overlayart {

namespace {

constexpr const char* kLogoBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kLogoNarrowFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf";

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The width in pixels of `text` at the face's current size.
int LogoTextWidth(FT_Face face, const std::string& text) {
  long width = 0;
  for (char c : text)
    if (FT_Load_Char(face, FT_ULong(static_cast<unsigned char>(c)), FT_LOAD_DEFAULT) == 0) width += face->glyph->advance.x;
  return int(width / 64);
}

// Draws `text` centred on column `cx` with its capitals' middle on row `cy`, at the largest
// pixel size up to `maxSize` whose width fits `maxWidth`; coverage raises the indices.
void LogoTextDraw(FT_Face face, const std::string& text, int cx, int cy, int maxSize, int maxWidth,
                  std::vector<uint8_t>* indices) {
  int size = maxSize;
  for (; size > 6; --size) {
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    if (LogoTextWidth(face, text) <= maxWidth) break;
  }
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
  // Capitals stand about 0.73 of the size above the baseline in these faces.
  const int baseline = cy + int(std::lround(0.365 * size));
  int pen = cx - LogoTextWidth(face, text) / 2;
  for (char c : text) {
    if (FT_Load_Char(face, FT_ULong(static_cast<unsigned char>(c)), FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& b = g->bitmap;
    for (unsigned y = 0; y < b.rows; ++y)
      for (unsigned x = 0; x < b.width; ++x) {
        const int px = pen + g->bitmap_left + int(x), py = baseline - g->bitmap_top + int(y);
        if (px < 0 || py < 0 || px >= kLogoPictureSize || py >= kLogoPictureSize) continue;
        uint8_t& at = (*indices)[size_t(py * kLogoPictureSize + px)];
        at = std::max(at, b.buffer[y * unsigned(b.pitch) + x]);
      }
    pen += int(g->advance.x / 64);
  }
}

}  // namespace

LogoText LogoTextOf(int club) {
  if (club == 30 || club == 31) return {club == 30 ? "AL" : "NL", club == 30 ? "AMERICAN" : "NATIONAL"};
  return {Upper(league::ClubShortCode(club)), Upper(league::ClubNickname(club))};
}

std::string LogoTextureName(int club) {
  char name[16];
  std::snprintf(name, sizeof name, "ClubLogo%02d", club);
  return name;
}

bool LogoPictureMake(int club, std::vector<uint8_t>* indices, std::vector<uint32_t>* palette, std::string* error) {
  FT_Library library;
  if (FT_Init_FreeType(&library) != 0) {
    *error = "FreeType does not start";
    return false;
  }
  FT_Face bold = nullptr, narrow = nullptr;
  if (FT_New_Face(library, kLogoBoldFont, 0, &bold) != 0 || FT_New_Face(library, kLogoNarrowFont, 0, &narrow) != 0) {
    *error = std::string("cannot read the font ") + kLogoBoldFont + " or " + kLogoNarrowFont;
    if (bold) FT_Done_Face(bold);
    FT_Done_FreeType(library);
    return false;
  }
  const int s = kLogoPictureSize;
  indices->assign(size_t(s * s), 0);
  // The picture fills the logo's disc: the letters stay inside its circle, the nickname on
  // the chord a quarter of the way up from its foot.
  const LogoText text = LogoTextOf(club);
  LogoTextDraw(bold, text.letters, s / 2, s * 27 / 64, s * 26 / 64, s * 52 / 64, indices);
  LogoTextDraw(narrow, text.name, s / 2, s * 47 / 64, s * 12 / 64, s * 46 / 64, indices);
  FT_Done_Face(bold);
  FT_Done_Face(narrow);
  FT_Done_FreeType(library);
  // Index i mixes the club's colour (0) into its letters' colour (255).
  const LogoLook look = LogoLookOf(club);
  palette->assign(256, 0);
  for (int i = 0; i < 256; ++i) {
    uint32_t rgb = 0;
    for (int c = 0; c < 3; ++c)
      rgb |= uint32_t((look.disc[c] * (255 - i) + look.star[c] * i + 127) / 255) << (8 * c);
    (*palette)[size_t(i)] = rgb;
  }
  return true;
}

bool LogoPicturesWrite(const std::string& root, std::string* error) {
  // Each reader of the logo models looks for their pictures in its own folder.
  const std::string folders[3] = {root + "/Frontend/Art/Clumps", root + "/Frontend/Art/OSD",
                                  root + "/Frontend/Art/OSD/LogoSmal"};
  for (const std::string& f : folders)
    if (!MakeDirs(f)) {
      *error = "cannot make " + f;
      return false;
    }
  for (int club = 0; club < 32; ++club) {
    std::vector<uint8_t> indices;
    std::vector<uint32_t> palette;
    if (!LogoPictureMake(club, &indices, &palette, error)) return false;
    const std::vector<uint8_t> tga = TgaPaletted(kLogoPictureSize, kLogoPictureSize, indices, palette);
    for (const std::string& f : folders) {
      if (!tools::WriteFileWhole(f + "/" + LogoTextureName(club) + ".tga", tga.data(), tga.size(), error)) return false;
    }
  }
  return true;
}

}  // namespace overlayart
