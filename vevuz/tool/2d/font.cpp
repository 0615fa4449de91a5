// 2D fonts: bitmap fonts whose glyphs are boxes of texture pages, and outline fonts whose
// glyphs are paths, described by ".met" metrics files found on the font search path.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vevuz/src/baimage.h"
#include "vevuz/src/baimmedi.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/pipe/p2/p2im3d.h"
#include "vevuz/src/plcore/bafsys.h"
#include "vevuz/src/plcore/bamemory.h"
#include "vevuz/tool/2d/rt2d.h"

// Loads fonts from metrics files, keeps them in a list by name, and draws and measures text with
// them. Rt2dFontModuleOpen must run first, since it makes the free list that fonts come from.
// Rt2dFontFind looks in the list, then has Rt2dFontLoad walk the search path and pass the file to
// the reader its first line names. The reader fills the glyph table and picks the draw function
// that Rt2dFontTextDraw later calls. Glyph sizes are fractions of the text height, so a draw
// scales them by the height and afterwards moves the caller's position past the text.
struct Rt2dFontEntry {
  char* name;
  Rt2dFontObj* font;
  Rt2dFontEntry* next;
};

namespace {

// Null while the module is closed, which makes Rt2dFontMake refuse.
FreeList* g_fonts = nullptr;
// Folders separated by semicolons. Each is joined straight to the font name, so it must end in its
// own separator: "fonts\" and "sans" give "fonts\sans.met".
char g_searchPath[128] = "fonts\\";
// Six indices for each of 64 quads, filled once by Rt2dFontModuleOpen and read by ImmediateDraw.
uint16_t g_quadIndices[384];
// Newest first. The list owns its entries, their name copies and their fonts. A caller who frees a
// font got from Rt2dFontFind leaves a dangling entry that Rt2dFontModuleClose would free again.
Rt2dFontEntry* g_loaded = nullptr;

constexpr int kLine = 256;

// A metrics file read line by line through the engine's file functions.
struct Metrics {
  void* handle = nullptr;
  char line[kLine];
  // Each call overwrites the line, so a reader must copy what it needs before asking for the next.
  // False means no open file or no more lines.
  bool Next() {
    FileFunctions* f = RwFileFunctionsGet();
    return handle && f->gets(line, kLine, handle) != nullptr;
  }
  // Closes the file on every way out of Rt2dFontLoad, including the early returns.
  ~Metrics() {
    if (handle) RwFileFunctionsGet()->close(handle);
  }
};

// ---- drawing -------------------------------------------------------------------------------

float TextWidth(const Rt2dFontObj* font, const uint8_t* text, size_t n) {
  // Widths are in units of the text height, and the spacing is also added after the last glyph.
  // Two glyphs of 0.5 and 0.6 with spacing 0.1 give 1.3, which at height 20 moves the position on
  // by 26.
  float w = 0;
  for (size_t i = 0; i < n; ++i) w += font->glyphs[text[i]].width + font->spacing;
  return w;
}

// Common to the draw functions: the glyphs' frame, then the position moves on.
struct GlyphFrame {
  // The order of the steps matters: the baseline shift is in glyph units, so it must come inside
  // the scale. With baseline 0.25, height 20 and position y 100, glyph y 0.25 lands on 100, the
  // glyph's bottom on 95 and its top on 115.
  GlyphFrame(const Rt2dFontObj* font, float position[2], float height) {
    Rt2dTransformPush();
    Rt2dTransformTranslate(position[0], position[1]);
    Rt2dTransformScale(height, height);
    Rt2dTransformTranslate(0, -font->baseline);
  }
  // The draw functions keep the frame in an inner block, so the caller's transform is back before
  // the position is moved.
  ~GlyphFrame() { Rt2dTransformPop(); }
};

// Builds the quads on the processor, using the brush's own vertex array as its buffer; whatever
// the brush held there is overwritten.
Rt2dFontObj* ImmediateDraw(Rt2dFontObj* font, const char* text, float position[2], Rt2dBrushObj* brush,
                           float height) {
  const auto* s = reinterpret_cast<const uint8_t*>(text);
  const size_t n = std::strlen(text);
  const float total = TextWidth(font, s, n);
  {
    GlyphFrame frame(font, position, height);
    auto* v = reinterpret_cast<RwIm3DVertexObj*>(brush->vertices);
    const float depth = Rt2dStateGet()->drawDepth;
    // Without this flag the loop leaves the vertex colours as they already stand in the brush.
    const bool coloured = (brush->flags & Rt2dBrushFromStream) != 0;
    Raster* page = nullptr;
    int32_t pending = 0;
    auto flush = [&]() {
      if (pending == 0) return;
      // If the vertices cannot be prepared the waiting quads are dropped, but the count still
      // returns to zero, so later glyphs start again at the front of the buffer.
      if (RwIm3DVerticesPrepare(v, 4 * pending, Rt2dDeviceTransformGet(), 5)) {
        RwIm3DIndexedPrimDraw(RwPrimTypeTriList, g_quadIndices, 6 * pending);
        RwIm3DFinish();
      }
      pending = 0;
    };
    float x = 0;
    for (size_t i = 0; i < n; ++i) {
      const Rt2dFontGlyph& g = font->glyphs[s[i]];
      // The pending quads go out on a change of page or once more than 378 indices (the
      // 64 quads the brush's 256 vertices hold) wait.
      if (g.page != page || 6 * pending > 378) {
        // The waiting quads belong to the old page, so they must be drawn before the texture state
        // changes.
        flush();
        if (g.page != page) RwDrawStatePut(1, g.page);
        page = g.page;
      }
      RwIm3DVertexObj* q = &v[4 * pending];
      // Corner order is bottom left, top left, bottom right, top right, which g_quadIndices relies
      // on. The v coordinates are swapped because glyph y runs up while v runs down the page.
      const float corners[4][4] = {{x, 0, g.u0, g.v1}, {x, 1, g.u0, g.v0}, {x + g.width, 0, g.u1, g.v1},
                                   {x + g.width, 1, g.u1, g.v0}};
      for (int k = 0; k < 4; ++k) {
        q[k].x = corners[k][0], q[k].y = corners[k][1], q[k].z = depth;
        q[k].u = corners[k][2], q[k].v = corners[k][3];
        if (coloured) {
          // The brush's colours spread over the whole text, not over each glyph: in a text 2 wide,
          // a corner at x 0.5 takes a quarter of the delta. A text of zero width uses the starting
          // colours instead of dividing by zero.
          const float t = total != 0 ? q[k].x / total : 0;
          const Rt2dColour4& c = corners[k][1] == 0 ? brush->colourB : brush->colourA;
          const Rt2dColour4& d = corners[k][1] == 0 ? brush->deltaB : brush->deltaA;
          q[k].red = uint8_t(c.r + t * d.r), q[k].green = uint8_t(c.g + t * d.g);
          q[k].blue = uint8_t(c.b + t * d.b), q[k].alpha = uint8_t(c.a + t * d.a);
        }
      }
      ++pending;
      x += g.width + font->spacing;
    }
    // Sends the quads still waiting after the last glyph.
    flush();
    if (brush->texture) brush->flags &= ~Rt2dBrushTextured;
  }
  position[0] += total * height;
  return font;
}

// Splits the text into runs of neighbouring glyphs on the same page, since one pipe run draws with
// one texture. A failed run stops the loop and gives null, though the position still moves by the
// full width.
Rt2dFontObj* PipelineDraw(Rt2dFontObj* font, const char* text, float position[2], Rt2dBrushObj* brush,
                          float height) {
  const auto* s = reinterpret_cast<const uint8_t*>(text);
  const size_t n = std::strlen(text);
  const float total = TextWidth(font, s, n);
  bool ok = true;
  {
    GlyphFrame frame(font, position, height);
    Rt2dDrawParams* p = Rt2dDrawParamsGet();
    float x = 0;
    for (size_t i = 0; i < n && ok;) {
      // The glyph at i matches its own page, so j ends at least one past i and the loop moves on
      // each time.
      size_t j = i;
      while (j < n && font->glyphs[s[j]].page == font->glyphs[s[i]].page) ++j;
      const float run = TextWidth(font, s + i, j - i);
      RwDrawStatePut(1, font->glyphs[s[i]].page);
      p->brush = brush;
      p->flags = Rt2dStateGet()->flags;
      p->font = font;
      // Points into the caller's string; the run is given by its start and count, with no
      // terminator.
      p->text = s + i;
      p->vertexCount = uint32_t(j - i);
      // The width of the whole text, the same for each run, while xOffset places the single run.
      // Runs 1.5 and 2.0 wide get offsets 1.5 and 3.5, and both get 3.5 here.
      p->fourth = total;
      p->inset = 0;
      // The program lays the run leftwards from its end.
      p->xOffset = x + run;
      ok = Rt2dPipeRun(Rt2dPipeFont);
      x += run;
      i = j;
    }
  }
  position[0] += total * height;
  return ok ? font : nullptr;
}

// Strokes one glyph path at a time, moving the transform itself along instead of keeping an x. The
// frame's pop undoes all these moves together.
Rt2dFontObj* OutlineDraw(Rt2dFontObj* font, const char* text, float position[2], Rt2dBrushObj* brush, float height) {
  const auto* s = reinterpret_cast<const uint8_t*>(text);
  const size_t n = std::strlen(text);
  float total = 0;
  {
    GlyphFrame frame(font, position, height);
    for (size_t i = 0; i < n; ++i) {
      const Rt2dFontGlyph& g = font->glyphs[s[i]];
      // A glyph with a texture page is passed over without advancing, so the total is summed here
      // rather than taken from TextWidth.
      if (g.page) continue;
      if (g.path) Rt2dPathStrokeDraw(g.path, brush);
      Rt2dTransformTranslate(g.width + font->spacing, 0);
      // A glyph without a path still advances, which is how a space takes up room.
      total += g.width + font->spacing;
    }
  }
  position[0] += total * height;
  return font;
}

// ---- reading -------------------------------------------------------------------------------

bool Blank(const char* name) { return !name || !*name; }

// The page's raster: the picture (and its mask) loaded from the font's folder, sized as
// the device makes textures; a texture named by the page letter joins the font's
// dictionary. Null when the picture cannot be read or fitted.
Raster* PageMake(Rt2dFontObj* font, const char* imageName, const char* maskName, int page, float scale[2]) {
  Image* image = RwImageFileLoad(imageName);
  if (!image) return nullptr;
  // A mask that is not there leaves the page as it is. The mask's brightness becomes the
  // page's alpha: a mask whose alpha were all made opaque before it is applied would only
  // make the page opaque, and every glyph would draw as a solid box.
  if (!Blank(maskName)) {
    if (Image* mask = RwImageFileLoad(maskName)) {
      if (RwImageMaskMake(mask)) RwImageMaskApply(image, mask);
      RwImageFree(mask);
    }
  }
  // The picture's own size is kept before any resizing, because the scale handed back compares it
  // with the raster: 100 pixels in a raster 128 wide give 0.78125.
  const int32_t iw = image->width, ih = image->height;
  int32_t w = 0, h = 0, depth = 0, flags = 0;
  if (!RwImageRasterFormatFind(image, RwRasterTypeTexture, &w, &h, &depth, &flags)) {
    RwImageFree(image);
    return nullptr;
  }
  if (w != image->width || h != image->height) {
    // The device offers less than the picture needs, so the picture is grown to a square with a
    // power of two as its side and the format is asked for again. A picture of 100 by 60 becomes
    // 128 by 128. If the device still wants another size, the page is refused.
    if (w < image->width || h < image->height) {
      int32_t side = 1;
      while (side < std::max(image->width, image->height)) side *= 2;
      RwImageDimensionsChange(image, side, side);
      if (!RwImageRasterFormatFind(image, RwRasterTypeTexture, &w, &h, &depth, &flags) || w != image->width ||
          h != image->height) {
        RwImageFree(image);
        return nullptr;
      }
    } else {
      RwImageDimensionsChange(image, w, h);
    }
  }
  Raster* raster = RwRasterMake(w, h, depth, flags | 0x9000);
  if (!raster || !RwRasterFromImage(raster, image)) {
    if (raster) RwRasterFree(raster);
    RwImageFree(image);
    return nullptr;
  }
  RwImageFree(image);
  if (scale) scale[0] = float(iw) / float(w), scale[1] = float(ih) / float(h);
  Texture* t = RwTextureMake(raster);
  // No texture has taken the raster yet, so it must be freed here.
  if (!t) {
    RwRasterFree(raster);
    return nullptr;
  }
  const char letter[2] = {char('a' + page), 0};
  RwTextureNameAssign(t, letter);
  // Made with the first page, so a font without pages has no dictionary. Rt2dFontFree gives it up
  // with the font.
  if (!font->dictionary) font->dictionary = RwTextureDictionaryMake();
  if (font->dictionary) RwTextureDictionaryInsert(font->dictionary, t);
  return raster;
}

// Image and mask names of a page line (the count of names read, 3 for more than two); the
// mask defaults to "m" + the image's name.
int PageNames(const char* line, char* image, char* mask) {
  char extra[128];
  // Each width of 127 leaves room for the terminator in a 128-byte buffer. The third name is read
  // only so that a line with too many names can be told apart.
  const int n = std::sscanf(line, "%127s %127s %127s", image, mask, extra);
  if (n == 1) std::snprintf(mask, 128, "m%.126s", image);
  return n;
}

// Reads a single page whose glyph boxes are given in pixels, one line each. A header that cannot
// be read gives the font back without glyphs, while a page that cannot be made frees the font and
// gives null.
Rt2dFontObj* ReadMetrics1(Rt2dFontObj* font, Metrics& m) {
  char image[128] = {}, mask[128] = {};
  if (!m.Next()) return font;
  const int names = PageNames(m.line, image, mask);
  if (names < 1 || names > 2) return font;
  int baseline = 0;
  if (!m.Next() || std::sscanf(m.line, "%d", &baseline) != 1) return font;
  Raster* page = PageMake(font, image, mask, 0, nullptr);
  if (!page) {
    Rt2dFontFree(font);
    return nullptr;
  }
  // Boxes are divided by the raster's size, not the picture's, as PageMake may have enlarged it.
  const float rw = float(page->width), rh = float(page->height);
  int height = 0;
  while (m.Next()) {
    int code, left, top, right, bottom;
    // The %i conversions also take codes and edges in hexadecimal with 0x, or in octal with a
    // leading zero. Lines that do not give five numbers are skipped.
    if (std::sscanf(m.line, "%i %i %i %i %i", &code, &left, &top, &right, &bottom) != 5) continue;
    // Codes outside the table and boxes without height are not glyphs.
    if (code < 0 || code > 255 || bottom <= top) continue;
    Rt2dFontGlyph& g = font->glyphs[code];
    // A box from 10 to 26 across and 0 to 32 down is 16 by 32 pixels, so its width is 0.5. The
    // check above keeps the divisor positive.
    g.width = float(right - left) / float(bottom - top);
    g.u0 = float(left) / rw, g.v0 = float(top) / rh, g.u1 = float(right) / rw, g.v1 = float(bottom) / rh;
    g.page = page;
    font->pageLetters[code] = 'a';
    height = bottom - top;
  }
  font->kind = Rt2dFontBitmap;
  font->height = float(height);
  // The last accepted box sets the height. A baseline of 8 pixels in boxes 32 high becomes 0.25,
  // the unit GlyphFrame expects; without boxes it stays 0.
  font->baseline = height > 0 ? float(baseline) / float(height) : 0;
  font->spacing = 0;
  font->draw = PipelineDraw;
  return font;
}

// One band-marked page of a METRICS2 font; false refuses the font.
bool ReadMetrics2Page(Rt2dFontObj* font, Metrics& m, const char* imageName, const char* maskName, int page,
                      int baseline) {
  Image* image = RwImageFileLoad(imageName);
  if (!image) return false;
  const int32_t W = image->width, H = image->height;
  // Pixels of other depths are read as single bytes and compared as raw values, without looking up
  // a palette.
  const int32_t bytes = image->depth == 32 ? 4 : 1;
  auto pixel = [&](int32_t x, int32_t y) {
    uint32_t v = 0;
    std::memcpy(&v, image->pixels + size_t(y) * size_t(image->stride) + size_t(x) * size_t(bytes), size_t(bytes));
    return v;
  };
  // The top left pixel sets the marker value. The next row whose first pixel matches it gives the
  // height of the bands, and all bands on the page share that height.
  const uint32_t marker = pixel(0, 0);
  int32_t g = 0;
  for (int32_t y = 1; y < H && !g; ++y)
    if (pixel(0, y) == marker) g = y;
  // Bands must have room for a glyph between their markers.
  if (g <= 2) {
    RwImageFree(image);
    return false;
  }
  struct Cell {
    int code;
    int32_t l, j, f;
  };
  // The cells are gathered first because the texture coordinates need the raster's size, which is
  // known only after PageMake has loaded the picture again.
  Cell cells[256];
  int count = 0;
  for (int32_t f = 0; f < H; f += g) {
    int32_t l = 0;
    for (int32_t j = 1; j < W; ++j) {
      if (pixel(j, f) != marker) continue;
      if (j - l == 1) break;  // two markers side by side end the band
      // Each cell takes one line of the metrics file, whose first byte is its character. Cells and
      // lines are therefore matched purely by order, left to right and band by band.
      if (!m.Next()) break;
      const int code = uint8_t(m.line[0]);
      // Cells beyond 256 are not kept, but their lines are still consumed, so the next page's
      // header is found in its place.
      if (count < 256) cells[count++] = Cell{code, l, j, f};
      l = j;
    }
  }
  RwImageFree(image);
  float scale[2] = {1, 1};
  Raster* raster = PageMake(font, imageName, maskName, page, scale);
  if (!raster) return false;
  const float rw = float(raster->width), rh = float(raster->height);
  for (int k = 0; k < count; ++k) {
    const Cell& c = cells[k];
    Rt2dFontGlyph& glyph = font->glyphs[c.code];
    // Two pixels are left out on each side, the marker column among them. Markers at 0 and 20 in
    // bands 18 high give a width of 16 / 16 = 1, with u running from pixel 2 to pixel 18.
    glyph.width = float(c.j - c.l - 4) / float(g - 2);
    glyph.u0 = float(c.l + 2) / rw, glyph.v0 = float(c.f + 2) / rh;
    glyph.u1 = float(c.j - 2) / rw, glyph.v1 = float(c.f + g - 2) / rh;
    glyph.page = raster;
    font->pageLetters[c.code] = uint8_t('a' + page);
  }
  font->height = float(g - 2);
  font->baseline = float(baseline) / float(g - 2);
  font->spacing = 0;
  return true;
}

// Reads up to four pages, lettered a to d, each with a line of names, a baseline line and then its
// glyph lines. A header that cannot be read ends the list and keeps the pages so far; a page that
// fails frees the whole font.
Rt2dFontObj* ReadMetrics2(Rt2dFontObj* font, Metrics& m) {
  font->kind = Rt2dFontBitmap;
  for (int page = 0; page < 4; ++page) {
    char image[128] = {}, mask[128] = {}, extra[128] = {};
    if (!m.Next()) break;
    const int names = std::sscanf(m.line, "%127s %127s %127s", image, mask, extra);
    if (names < 1 || names > 2) break;
    if (names == 1) mask[0] = 0;  // a page without a mask keeps its own picture
    int baseline = 0;
    if (!m.Next() || std::sscanf(m.line, "%d", &baseline) != 1) break;
    if (!ReadMetrics2Page(font, m, image, mask, page, baseline)) {
      Rt2dFontFree(font);
      return nullptr;
    }
  }
  font->draw = PipelineDraw;
  return font;
}

// Reads outlines as a small drawing language: a quoted character picks the code, and the lines
// between "begin" and "end" draw its path.
Rt2dFontObj* ReadMetrics3(Rt2dFontObj* font, Metrics& m) {
  char name[kLine];
  // The line after the tag must hold some text, but nothing is done with it.
  if (!m.Next() || std::sscanf(m.line, "%255[^\n]", name) != 1) return font;
  int code = -1;
  Rt2dPathObj* path = nullptr;
  float advance = 0;
  while (m.Next()) {
    char c;
    float a[6];
    // The match counts once the character itself is read. The code stays in force until another
    // quoted line replaces it.
    if (std::sscanf(m.line, "'%c'", &c) == 1) {
      code = uint8_t(c);
    } else if (std::strncmp(m.line, "begin", 5) == 0) {
      if (path) Rt2dPathFree(path);
      path = Rt2dPathMake();
      advance = 0;
    } else if (std::strncmp(m.line, "end", 3) == 0) {
      // With no character chosen yet the path is kept for now; the next "begin" or the end of the
      // file frees it.
      if (!path || code < 0) continue;
      path = Rt2dPathSinglesRemove(path);
      if (path) Rt2dPathPointsLock(path);
      Rt2dFontGlyph& g = font->glyphs[code];
      // A character described twice keeps its last outline, so the earlier path is freed before
      // the glyph is overwritten.
      if (g.path) Rt2dPathFree(g.path);
      g = Rt2dFontGlyph{advance, nullptr, 0, 0, 0, 0, path};
      path = nullptr;
    } else if (path) {
      if (std::sscanf(m.line, "moveto %f %f", &a[0], &a[1]) == 2) {
        Rt2dPathStartAt(path, a[0], a[1]);
        // The glyph's width follows the x of the last drawing line, so a final "moveto 0.6 0"
        // makes it 0.6 wide whatever was drawn before.
        advance = a[0];
      } else if (std::sscanf(m.line, "lineto %f %f", &a[0], &a[1]) == 2) {
        Rt2dPathLineAppend(path, a[0], a[1]);
        advance = a[0];
      } else if (std::sscanf(m.line, "curveto %f %f %f %f %f %f", &a[0], &a[1], &a[2], &a[3], &a[4], &a[5]) == 6) {
        Rt2dPathCurveAppend(path, a[0], a[1], a[2], a[3], a[4], a[5]);
        advance = a[0];
      } else if (std::strncmp(m.line, "closepath", 9) == 0) {
        Rt2dPathShut(path);
      }
      Rt2dPathCurvesFlatten(path);
    }
  }
  // Frees a path whose "end" never came.
  if (path) Rt2dPathFree(path);
  font->kind = Rt2dFontOutline;
  font->draw = OutlineDraw;
  return font;
}

}  // namespace

// Gives false when the free list cannot be made. Opening also puts the search path back to its
// default, so Rt2dFontPathSet must come afterwards.
bool Rt2dFontModuleOpen() {
  if (!g_fonts) g_fonts = RwFreeListMake(sizeof(Rt2dFontObj), 10, 4);
  if (!g_fonts) return false;
  std::snprintf(g_searchPath, sizeof g_searchPath, "%s", "fonts\\");
  for (uint16_t k = 0; k < 64; ++k) {
    const uint16_t b = uint16_t(4 * k);
    // Two triangles share the diagonal from bottom left to top right of the corners ImmediateDraw
    // writes. The second quad, for example, gets 4, 6, 7 and 4, 7, 5.
    const uint16_t q[6] = {b, uint16_t(b + 2), uint16_t(b + 3), b, uint16_t(b + 3), uint16_t(b + 1)};
    std::memcpy(&g_quadIndices[6 * k], q, sizeof q);
  }
  g_loaded = nullptr;
  return true;
}

// Frees only the fonts in the list. One got directly from Rt2dFontLoad or Rt2dFontMake belongs to
// its caller and must be freed before this, while the free list it returns to still exists.
void Rt2dFontModuleClose() {
  while (g_loaded) {
    // Read before the entry is freed.
    Rt2dFontEntry* next = g_loaded->next;
    Rt2dFontFree(g_loaded->font);
    RwMemoryFunctionsGet()->free(g_loaded->name);
    RwMemoryFunctionsGet()->free(g_loaded);
    g_loaded = next;
  }
  // Must follow the loop, because Rt2dFontFree gives each font back to this list.
  if (g_fonts) RwFreeListDispose(g_fonts);
  g_fonts = nullptr;
}

const uint16_t* Rt2dFontQuadIndicesGet() { return g_quadIndices; }

// Gives back its argument when the path is taken and null when it is refused, in which case the
// old path stays. Fonts already in the list are not looked up again.
const char* Rt2dFontPathSet(const char* path) {
  if (!path) return nullptr;
  // A path longer than its buffer is refused rather than cut short.
  if (std::strlen(path) > 127) return nullptr;
  std::snprintf(g_searchPath, sizeof g_searchPath, "%s", path);
  return path;
}

const char* Rt2dFontPathGet() { return g_searchPath; }

Rt2dFontObj* Rt2dFontMake() {
  if (!g_fonts) return nullptr;
  auto* f = static_cast<Rt2dFontObj*>(RwFreeListTake(g_fonts));
  if (!f) return nullptr;
  // Clearing the block makes the paths, pages and dictionary null, so Rt2dFontFree can be used on
  // a font that was only partly read.
  std::memset(static_cast<void*>(f), 0, sizeof *f);
  f->kind = Rt2dFontOutline;
  f->height = 1.0f;
  f->draw = ImmediateDraw;
  return f;
}

// Also used by the readers on a half-read font. It does not touch the list of loaded fonts.
bool Rt2dFontFree(Rt2dFontObj* font) {
  if (!font) return false;
  for (Rt2dFontGlyph& g : font->glyphs)
    if (g.path) Rt2dPathFree(g.path);
  if (font->dictionary) RwTextureDictionaryFree(font->dictionary);
  RwFreeListGive(g_fonts, font);
  return true;
}

// Makes a new font at each call and leaves it out of the list, so the caller owns it. The first
// folder holding the file wins, even if the file then proves unreadable.
Rt2dFontObj* Rt2dFontLoad(const char* name) {
  if (!name) return nullptr;
  Metrics m;
  std::string folder;
  const char* p = g_searchPath;
  for (;;) {
    const char* end = std::strchr(p, ';');
    folder.assign(p, end ? size_t(end - p) : std::strlen(p));
    const std::string file = folder + name + ".met";
    m.handle = RwFileFunctionsGet()->open(file.c_str(), "r");
    if (m.handle || !end) break;
    p = end + 1;
  }
  if (!m.handle) return nullptr;
  Rt2dFontObj* font = Rt2dFontMake();
  if (!font) return nullptr;
  if (!m.Next()) return font;
  // Pictures are found in the font's folder while it loads.
  const std::string images = RwImageSearchPathGet() ? RwImageSearchPathGet() : "";
  RwImageSearchPathSet(folder.c_str());
  // An unknown tag leaves this as the font was made, without glyphs. Null from a reader means it
  // has already freed the font.
  Rt2dFontObj* read = font;
  if (std::strncmp(m.line, "METRICS1", 8) == 0) read = ReadMetrics1(font, m);
  else if (std::strncmp(m.line, "METRICS2", 8) == 0) read = ReadMetrics2(font, m);
  else if (std::strncmp(m.line, "METRICS3", 8) == 0) read = ReadMetrics3(font, m);
  RwImageSearchPathSet(images.c_str());
  return read;
}

// Names are compared exactly, including case. A name that failed to load is not remembered, so
// each later call searches the folders again.
Rt2dFontObj* Rt2dFontFind(const char* name) {
  if (!name) return nullptr;
  for (Rt2dFontEntry* e = g_loaded; e; e = e->next)
    if (std::strcmp(e->name, name) == 0) return e->font;
  Rt2dFontObj* font = Rt2dFontLoad(name);
  if (!font) return nullptr;
  auto* e = static_cast<Rt2dFontEntry*>(RwMemoryFunctionsGet()->alloc(sizeof(Rt2dFontEntry)));
  char* copy = static_cast<char*>(RwMemoryFunctionsGet()->alloc(std::strlen(name) + 1));
  if (!e || !copy) {
    RwMemoryFunctionsGet()->free(e);
    RwMemoryFunctionsGet()->free(copy);
    // The font is not in the list yet, so nothing else would free it.
    Rt2dFontFree(font);
    return nullptr;
  }
  std::strcpy(copy, name);
  *e = Rt2dFontEntry{copy, font, g_loaded};
  g_loaded = e;
  return font;
}

// Loads the font if need be, then walks the list again for its entry. The entry stays valid until
// Rt2dFontModuleClose.
Rt2dFontEntry* Rt2dFontEntryFind(const char* name) {
  if (!Rt2dFontFind(name)) return nullptr;
  for (Rt2dFontEntry* e = g_loaded; e; e = e->next)
    if (std::strcmp(e->name, name) == 0) return e;
  return nullptr;
}

Rt2dFontObj* Rt2dFontEntryFont(const Rt2dFontEntry* entry) { return entry ? entry->font : nullptr; }
const char* Rt2dFontEntryName(const Rt2dFontEntry* entry) { return entry ? entry->name : nullptr; }

// The scale is the height the text will be drawn at, which makes the result match the distance the
// bitmap draw functions move the position.
float Rt2dFontTextWidth(const Rt2dFontObj* font, const char* text, float scale) {
  if (!font || !text) return 0;
  return TextWidth(font, reinterpret_cast<const uint8_t*>(text), std::strlen(text)) * scale;
}

// The position is both input and output, so successive calls with the same array set their texts
// one after another.
Rt2dFontObj* Rt2dFontTextDraw(Rt2dFontObj* font, const char* text, float position[2], Rt2dBrushObj* brush,
                              float height) {
  if (!font || !text || !position || !brush || !font->draw) return nullptr;
  return font->draw(font, text, position, brush, height);
}
