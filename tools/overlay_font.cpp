// The overlay's font table and atlas, rasterised with FreeType.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "osd/fe_font.h"
#include "tools/file_out.h"
#include "tools/overlay_art.h"
#include "tools/texdict_writer.h"

namespace overlayart {

namespace {

constexpr int kLineHeight[3] = {16, 18, 26};
constexpr int kExtra[3] = {0, 1, 2};

struct Atlas {
  std::vector<uint32_t> rgba = std::vector<uint32_t>(size_t(kAtlasWidth * kAtlasHeight), 0x00FFFFFFu);
  int x = 1, y = 1, rowHeight = 0;
  // A free cell of w x h pixels (with a pixel of gap); false when the atlas is full.
  bool Take(int w, int h, int* cx, int* cy) {
    if (x + w + 1 > kAtlasWidth) {
      x = 1;
      y += rowHeight + 1;
      rowHeight = 0;
    }
    if (y + h + 1 > kAtlasHeight) return false;
    *cx = x, *cy = y;
    x += w + 1;
    rowHeight = std::max(rowHeight, h);
    return true;
  }
  // Lays `rgb` with coverage `alpha` over what the pixel holds, so that a button's sign and
  // label show on its opaque badge.
  void Put(int px, int py, uint32_t rgb, int alpha) {
    if (px < 0 || py < 0 || px >= kAtlasWidth || py >= kAtlasHeight || alpha <= 0) return;
    uint32_t& p = rgba[size_t(py * kAtlasWidth + px)];
    const int old = int(p >> 24);
    const int under = old * (255 - alpha) / 255;
    const int out = alpha + under;
    uint32_t mixed = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const int top = int(rgb >> shift & 0xFF), below = int(p >> shift & 0xFF);
      mixed |= uint32_t((top * alpha + below * under + out / 2) / out) << shift;
    }
    p = mixed | uint32_t(out) << 24;
  }
};

void Record(std::vector<uint8_t>* table, int font, int glyph, int cx, int cy, int w, int h, int lift, int adjust) {
  uint8_t* r = table->data() + size_t((font * 114 + glyph) * 24);
  // Font 0's quads stand on whole pixels (its quarter-line lift is 4, the others' 4.5 and
  // 6.5), where the filter would read each screen row between two texel rows and smear every
  // stroke over two rows: its rows are read half a texel higher, at their centres.
  const float rowShift = font == 0 ? -0.5f : 0.0f;
  const float u0 = float(cx) / kAtlasWidth, v0 = (float(cy) + rowShift) / kAtlasHeight;
  const float u1 = float(cx + w) / kAtlasWidth, v1 = (float(cy + h) + rowShift) / kAtlasHeight;
  const float f[4] = {u0, v0, u1, v1};
  std::memcpy(r, f, 16);
  const int16_t m[4] = {int16_t(w), int16_t(h), int16_t(lift), int16_t(adjust)};
  std::memcpy(r + 16, m, 8);
}

uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

// Coverage of a shape over an s x s cell, four samples a pixel per side.
template <class Inside>
void Shape(Atlas& a, int cx, int cy, int s, uint32_t rgb, Inside inside) {
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          hits += inside((x + (sx + 0.5f) / 4) / s * 2 - 1, (y + (sy + 0.5f) / 4) / s * 2 - 1) ? 1 : 0;
      if (hits) a.Put(cx + x, cy + y, rgb, hits * 255 / 16);
    }
}

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  float t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
  t = std::clamp(t, 0.0f, 1.0f);
  return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

// Draws text centred in the cell with the bold face (the buttons' labels).
void Label(Atlas& a, FT_Face face, int cx, int cy, int s, const char* text) {
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::max(6, s * 9 / 20)));
  int width = 0;
  for (const char* p = text; *p; ++p) {
    if (FT_Load_Char(face, FT_ULong(*p), FT_LOAD_DEFAULT) == 0) width += int(face->glyph->advance.x >> 6);
  }
  int pen = cx + (s - width) / 2;
  const int base = cy + s / 2 + int(face->size->metrics.ascender >> 6) / 2 - 1;
  for (const char* p = text; *p; ++p) {
    if (FT_Load_Char(face, FT_ULong(*p), FT_LOAD_RENDER) != 0) continue;
    const FT_Bitmap& b = face->glyph->bitmap;
    for (unsigned y = 0; y < b.rows; ++y)
      for (unsigned x = 0; x < b.width; ++x) {
        const int v = b.buffer[y * unsigned(b.pitch) + x];
        if (v) a.Put(pen + face->glyph->bitmap_left + int(x), base - face->glyph->bitmap_top + int(y), Rgb(255, 255, 255), v);
      }
    pen += int(face->glyph->advance.x >> 6);
  }
}

// The 19 button pictures: a dark badge with the button's sign.
void Button(Atlas& a, FT_Face bold, int n, int cx, int cy, int s) {
  const uint32_t badge = Rgb(40, 40, 48);
  Shape(a, cx, cy, s, badge, [](float x, float y) { return x * x + y * y < 0.98f; });
  const uint32_t white = Rgb(235, 235, 235);
  auto arrow = [&](float dx, float dy) {
    Shape(a, cx, cy, s, white, [&](float x, float y) {
      // A triangle pointing along (dx, dy).
      const float along = x * dx + y * dy, across = -x * dy + y * dx;
      return along > -0.45f && along < 0.5f && std::fabs(across) < (0.5f - along) * 0.8f;
    });
  };
  switch (n) {
    case 0:
      // Light shades of the signs' colours: their thin strokes lose some of their colour to
      // the filter, and deeper ones sank into their dark badges on a message's dark legend strip.
      Shape(a, cx, cy, s, Rgb(165, 198, 255), [](float x, float y) {
        return SegmentDistance(x, y, -0.45f, -0.45f, 0.45f, 0.45f) < 0.13f || SegmentDistance(x, y, -0.45f, 0.45f, 0.45f, -0.45f) < 0.13f;
      });
      break;
    case 1:
      Shape(a, cx, cy, s, Rgb(255, 140, 140), [](float x, float y) {
        const float r = std::hypot(x, y);
        return r > 0.33f && r < 0.55f;
      });
      break;
    case 2:
      Shape(a, cx, cy, s, Rgb(255, 178, 232), [](float x, float y) {
        const float m = std::max(std::fabs(x), std::fabs(y));
        return m > 0.3f && m < 0.48f;
      });
      break;
    case 3:
      Shape(a, cx, cy, s, Rgb(140, 240, 190), [](float x, float y) {
        const float d = std::min({SegmentDistance(x, y, 0, -0.5f, 0.48f, 0.35f), SegmentDistance(x, y, 0.48f, 0.35f, -0.48f, 0.35f),
                                  SegmentDistance(x, y, -0.48f, 0.35f, 0, -0.5f)});
        return d < 0.1f;
      });
      break;
    case 8:
      // The directional pad: every screen shows it for moving and scrolling ("Movement",
      // "SCROLL", "CHANGE BRACKET", "LETTERS").
      Shape(a, cx, cy, s, white, [](float x, float y) {
        return (std::fabs(x) < 0.17f && std::fabs(y) < 0.62f) || (std::fabs(y) < 0.17f && std::fabs(x) < 0.62f);
      });
      break;
    // 4 and 6 are the shoulder buttons R1 and L1 (a legend's "^b6^^b4^" pair pages teams,
    // leagues or values with them): labelled, not arrows, which would send the player to the
    // directional pad.
    case 9: arrow(1, 0); break;
    case 10: arrow(0, 1); break;
    // 11 and 12, a left and a right arrow, frame a title or a value that the player steps through.
    case 11: arrow(-1, 0); break;
    case 12: arrow(1, 0); break;
    default: {
      static const char* const kLabels[19] = {"", "", "", "", "R1", "R2", "L1", "L2", "", "", "", "", "", "ST", "SE", "L3", "R3", "L", "R"};
      Label(a, bold, cx, cy, s, kLabels[n]);
      break;
    }
  }
}

// A glyph's coverage, row by row from the top; `below` rows were added under the face's own.
struct GlyphRows {
  int width = 0, height = 0, below = 0;
  std::vector<uint8_t> coverage;
};

GlyphRows FaceRows(const FT_Bitmap& b) {
  GlyphRows r;
  r.width = int(b.width), r.height = int(b.rows);
  r.coverage.resize(size_t(r.width * r.height));
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x) r.coverage[size_t(y * r.width + x)] = b.buffer[y * b.pitch + x];
  return r;
}

// A lone bar (the hyphen, the underscore) is a stroke only a row or two high that the face
// leaves partly covered across rows, and a quad that tight loses its edge rows to the filter:
// the dash placeholder of an empty list row read as a faint grey line. The bar is laid on
// whole rows at full coverage, at least two rows thick (the bold faces' other horizontal
// strokes at these sizes), with a clear row above it inside the quad and `clearBelow` under it
// (none under the underscore, which stands on the line's foot).
GlyphRows BarRows(const FT_Bitmap& b, int clearBelow) {
  GlyphRows face = FaceRows(b);
  if (face.width == 0 || face.height == 0) return face;
  std::vector<int> across(size_t(face.width), 0);
  double mass = 0, centre = 0;
  for (int y = 0; y < face.height; ++y) {
    int widest = 0;
    for (int x = 0; x < face.width; ++x) {
      const int v = face.coverage[size_t(y * face.width + x)];
      across[size_t(x)] = std::max(across[size_t(x)], v);
      widest = std::max(widest, v);
    }
    mass += widest / 255.0;
    centre += (y + 0.5) * widest / 255.0;
  }
  centre /= mass;
  const int thick = std::max(2, int(std::lround(mass)));
  const int top = std::clamp(int(std::lround(centre - thick / 2.0)), 0, std::max(0, face.height - thick));
  GlyphRows bar;
  bar.width = face.width;
  // The bar's own rows keep the face's place on the line.
  bar.height = std::max(face.height, top + thick) + 1 + clearBelow;
  bar.below = bar.height - 1 - face.height;
  bar.coverage.assign(size_t(bar.width * bar.height), 0);
  for (int y = top; y < top + thick; ++y)
    for (int x = 0; x < bar.width; ++x) {
      // The bar's ends keep the face's soft columns; its body is whole.
      bar.coverage[size_t((y + 1) * bar.width + x)] = uint8_t(across[size_t(x)] >= 192 ? 255 : across[size_t(x)]);
    }
  return bar;
}

// A full stop or a colon's dot is a speck three pixels across that the face covers only at
// its middle; drawn a little smaller than the atlas, the filter spreads it thinner still, and
// the stop after a batting number showed as a grey smudge. Each dot (rows of the glyph between
// clear rows) is laid as a square of whole pixels at full cover, as wide as the face's dot
// (its cover's square root, at least two), standing where the face's dot stands.
GlyphRows DotRows(const FT_Bitmap& b) {
  GlyphRows face = FaceRows(b);
  if (face.width == 0 || face.height == 0) return face;
  GlyphRows dots = face;
  dots.coverage.assign(face.coverage.size(), 0);
  for (int y = 0; y < face.height;) {
    auto rowMass = [&](int row) {
      int sum = 0;
      for (int x = 0; x < face.width; ++x) sum += face.coverage[size_t(row * face.width + x)];
      return sum;
    };
    if (rowMass(y) == 0) {
      ++y;
      continue;
    }
    int end = y;
    double mass = 0, cx = 0, cy = 0;
    for (; end < face.height && rowMass(end) > 0; ++end)
      for (int x = 0; x < face.width; ++x) {
        const double v = face.coverage[size_t(end * face.width + x)] / 255.0;
        mass += v, cx += (x + 0.5) * v, cy += (end + 0.5) * v;
      }
    cx /= mass, cy /= mass;
    const int side = std::max(2, int(std::ceil(std::sqrt(mass) - 0.05)));
    const int sideX = std::min(side, face.width), sideY = std::min(side, end - y);
    const int left = std::clamp(int(std::lround(cx - sideX / 2.0)), 0, face.width - sideX);
    const int top = std::clamp(int(std::lround(cy - sideY / 2.0)), y, end - sideY);
    for (int v = top; v < top + sideY; ++v)
      for (int u = left; u < left + sideX; ++u) dots.coverage[size_t(v * face.width + u)] = 255;
    y = end;
  }
  return dots;
}

}  // namespace

bool FontArtMake(const std::string& fontPath, const std::string& boldPath, FontArt* out, std::string* error) {
  FT_Library library;
  if (FT_Init_FreeType(&library) != 0) {
    *error = "FreeType does not start";
    return false;
  }
  FT_Face face = nullptr, bold = nullptr;
  if (FT_New_Face(library, fontPath.c_str(), 0, &face) != 0 || FT_New_Face(library, boldPath.c_str(), 0, &bold) != 0) {
    *error = "cannot read the font " + fontPath + " or " + boldPath;
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return false;
  }
  Atlas atlas;
  out->table.assign(8208, 0);
  bool fits = true;
  for (int font = 0; font < 3 && fits; ++font) {
    // The two small fonts in the bold face: the regular face's strokes are about a pixel
    // wide at these sizes, so the filter leaves them a shade darker than their colour and a
    // light word over a dark backing reads dim; bold strokes keep a core of the full colour.
    const FT_Face text = kFontBold[font] ? bold : face;
    FT_Set_Pixel_Sizes(text, 0, FT_UInt(kFontEm[font]));
    for (int c = 32; c <= 126 && fits; ++c) {
      if (FT_Load_Char(text, FT_ULong(c), FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) continue;
      const FT_GlyphSlot g = text->glyph;
      const FT_Bitmap& b = g->bitmap;
      GlyphRows rows = c == '-'              ? BarRows(b, 1)
                       : c == '_'            ? BarRows(b, 0)
                       : c == '.' || c == ':' ? DotRows(b)
                                              : FaceRows(b);
      // The quad starts at the pen: a positive left bearing is kept as clear columns.
      const int left = std::max(0, int(g->bitmap_left));
      const int w = std::max(1, left + rows.width), h = std::max(1, rows.height);
      int cx, cy;
      if (!atlas.Take(w, h, &cx, &cy)) {
        fits = false;
        break;
      }
      for (int y = 0; y < rows.height; ++y)
        for (int x = 0; x < rows.width; ++x) {
          const int v = rows.coverage[size_t(y * rows.width + x)];
          if (v) atlas.Put(cx + left + x, cy + y, Rgb(255, 255, 255), v);
        }
      const int lift = b.rows > 0 ? int(g->bitmap_top) - int(b.rows) - rows.below : 0;
      const int advance = int(std::lround(double(g->advance.x) / 64.0));
      // The engine adds its own per-character corrections to the file's adjustment; they
      // are taken off here, so that the pen moves on by this face's own advance and words
      // are not torn apart or squeezed by a pixel at fixed letters.
      Record(&out->table, font, c - 32, cx, cy, w, h, lift, advance - w - kExtra[font] - FeFontTable::Correction(font, c - 32));
    }
    // The buttons: 0-10 as tall as the line, 11-18 a little smaller.
    for (int n = 0; n < 19 && fits; ++n) {
      const int s = n <= 10 ? kLineHeight[font] : kLineHeight[font] - 4;
      int cx, cy;
      if (!atlas.Take(s, s, &cx, &cy)) {
        fits = false;
        break;
      }
      Button(atlas, bold, n, cx, cy, s);
      Record(&out->table, font, 95 + n, cx, cy, s, s, 0, 2);
    }
  }
  FT_Done_Face(face);
  FT_Done_Face(bold);
  FT_Done_FreeType(library);
  if (!fits) {
    *error = "the glyphs do not fit into the atlas";
    return false;
  }
  out->atlas = atlas.rgba;
  out->atlasTga = texdict::TgaImage(kAtlasWidth, kAtlasHeight, atlas.rgba);
  return true;
}

bool FontArtWrite(const std::string& root, std::string* error) {
  FontArt art;
  if (!FontArtMake("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                   &art, error))
    return false;
  const std::string folder = root + "/Frontend/Art/fonts";
  if (!MakeDirs(folder)) {
    *error = "cannot make " + folder;
    return false;
  }
  return tools::WriteFileWhole(folder + "/fefont.bin", art.table.data(), art.table.size(), error) &&
         tools::WriteFileWhole(folder + "/FeFont.tga", art.atlasTga.data(), art.atlasTga.size(), error);
}

}  // namespace overlayart
