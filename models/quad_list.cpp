/*
 * Builds and draws runs of textured screen quads held as four vertices each in one array that the
 * list owns. Init or Alloc comes first, then StripSet, which reads the raster that Init stored.
 * The layout calls write only corner positions, so they can be repeated without touching colours
 * or texture coordinates. DrawNumber and DrawText rewrite the texture coordinates of the quads
 * they draw, and those stay in the list afterwards.
 */
#include "models/quad_list.h"

#include <cmath>
#include <cstring>

#include "vevuz/src/baimmedi.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/pipe/p2/p2im3d.h"

namespace {

constexpr int32_t kDrawStateRaster = 1;
constexpr float kPi = 3.1415925f;

// Corners of a glyph box turned by `degrees` about z and moved by (px, py), written with
// screen z 1.0 and reciprocal z 0.1.
void PlaceQuad(Im2DVertex* q, const float corners[4][2], float degrees, float px, float py) {
  float a = degrees * (kPi / 180.0f);
  float s = std::sin(a), c = std::cos(a);
  for (int k = 0; k < 4; ++k) {
    float x = corners[k][0], y = corners[k][1];
    q[k].x = x * c - y * s + px;
    q[k].y = x * s + y * c + py;
    q[k].z = 1.0f;
    q[k].recipZ = 0.1f;
  }
}

void GlyphUV(QuadList* list, int quad, int glyph) {
  float du = list->glyphWidth / list->stripWidth;
  QuadList::UVSet(list, quad, du * float(glyph), 0.0f, du, 1.0f);
}

void DrawQuad(const QuadList* list, int quad) { RwIm2DPrimDraw(RwPrimTypeTriStrip, &list->quads[quad * 4], 4); }

}  // namespace

// A null texture keeps the texture and raster the list already has; the quads are rebuilt either
// way.
void QuadList::Init(QuadList* list, Texture* texture, int count) {
  if (texture) {
    list->texture = texture;
    list->raster = texture->raster;
  }
  Alloc(list, count);
}

void QuadList::Alloc(QuadList* list, int count) {
  // Freeing first lets a list be set up again without a leak, so quads must be null or an array
  // allocated here.
  delete[] list->quads;
  list->count = count;
  list->quads = new Im2DVertex[size_t(count) * 4]();
  for (int i = 0; i < count; ++i) {
    ColourSet(list, 255, 255, 255, 255, i);
    UVSet(list, i, 0.0f, 0.0f, 1.0f, 1.0f);
  }
}

void QuadList::Free(QuadList* list) {
  delete[] list->quads;
  list->quads = nullptr;
  list->count = 0;
}

void QuadList::RectSet(QuadList* list, int quad, float x, float y, float w, float h) {
  Im2DVertex* q = &list->quads[quad * 4];
  const float xs[4] = {x, x + w, x, x + w}, ys[4] = {y, y, y + h, y + h};
  for (int k = 0; k < 4; ++k) {
    q[k].x = xs[k];
    q[k].y = ys[k];
    q[k].z = 0.0f;
    q[k].recipZ = 1.0f;
  }
}

void QuadList::UVSet(QuadList* list, int quad, float u, float v, float du, float dv) {
  Im2DVertex* q = &list->quads[quad * 4];
  const float us[4] = {u, u + du, u, u + du}, vs[4] = {v, v, v + dv, v + dv};
  for (int k = 0; k < 4; ++k) {
    q[k].u = us[k];
    q[k].v = vs[k];
  }
}

void QuadList::ColourSet(QuadList* list, int r, int g, int b, int a, int quad) {
  for (int k = 0; k < 4; ++k) {
    Im2DVertex& p = list->quads[quad * 4 + k];
    p.r = float(r), p.g = float(g), p.b = float(b), p.a = float(a);
  }
}

void QuadList::StripSet(QuadList* list, float glyphWidth) {
  // Without a raster the width is 1, which makes glyphWidth a plain fraction of the strip.
  list->stripWidth = list->raster ? float(list->raster->width) : 1.0f;
  list->glyphWidth = glyphWidth;
}

void QuadList::LayoutRow(QuadList* list, const float origin[3], float w, float h, float spacing, float angle) {
  const float corners[4][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {-w / 2, h / 2}, {w / 2, h / 2}};
  int n = list->count;
  float a = angle * (kPi / 180.0f);
  float s = std::sin(a), c = std::cos(a);
  for (int i = 0; i < n; ++i) {
    // Offsets are centred on the origin: two quads 20 wide with spacing 4 stand at -12 and +12.
    float d = (w + spacing) * float(i) - float(n - 1) * 0.5f * (w + spacing);
    PlaceQuad(&list->quads[i * 4], corners, angle, d * c + origin[0], d * s + origin[1]);
  }
}

void QuadList::LayoutArc(QuadList* list, const float centre[3], float w, float h, float spacing, float startAngle,
                         float radius) {
  float r = radius;
  // The box is shifted by -radius in y before turning, so one rotation about the centre both
  // carries it along the circle and tilts it.
  const float corners[4][2] = {{-w / 2, -r - h / 2}, {w / 2, -r - h / 2}, {-w / 2, h / 2 - r}, {w / 2, h / 2 - r}};
  int n = list->count;
  if (n < 1) return;
  // Degrees per glyph, with w + spacing taken as arc length: 10 on a radius of 100 gives about
  // 5.73.
  float step = float(n) * (w + spacing) / ((r + r) * kPi) * 360.0f / float(n);
  for (int i = 0; i < n; ++i) {
    float angle = step * float(i) - float(n - 1) * 0.5f * step + startAngle;
    PlaceQuad(&list->quads[i * 4], corners, angle, centre[0], centre[1]);
  }
}

void QuadList::Draw(QuadList* list) {
  RwDrawStatePut(kDrawStateRaster, list->raster);
  for (int i = 0; i < list->count; ++i) DrawQuad(list, i);
}

void QuadList::DrawNumber(QuadList* list, int number) {
  RwDrawStatePut(kDrawStateRaster, list->raster);
  int n = list->count;
  // Negative numbers show as 0. Digits beyond the quad count are dropped, so 123 on two quads
  // shows 23.
  unsigned rest = number < 0 ? 0u : unsigned(number);
  for (int i = 0; i < n; ++i) {
    int quad = n - 1 - i;
    GlyphUV(list, quad, int(rest % 10));
    rest /= 10;
    DrawQuad(list, quad);
  }
}

void QuadList::DrawText(QuadList* list, const char* text) {
  RwDrawStatePut(kDrawStateRaster, list->raster);
  int n = list->count;
  int c = int(std::strlen(text));
  if (c > n) c = n;
  for (int j = 0; j < c; ++j) {
    // Two letters on five quads start at quad 1; an odd spare quad falls on the right.
    int quad = (n - c) / 2 + j;
    unsigned char k = static_cast<unsigned char>(text[j]);
    if (k == ' ') continue;
    // The low five bits number the letters from 1 in either case: 'A' (0x41) and 'a' (0x61) both
    // give glyph 0.
    int glyph = (k & 0x1F) - 1;
    // Outside the 26 letters (digits, signs) nothing of the strip fits: the quad stays empty.
    if (glyph < 0 || glyph > 25) continue;
    GlyphUV(list, quad, glyph);
    DrawQuad(list, quad);
  }
}
