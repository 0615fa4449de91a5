#include "tools/player_set.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>

#include "core/league_data.h"
#include "tools/league_writer.h"
#include "tools/model_set.h"
#include "tools/texdict_writer.h"
#include "vevuz/plugin/dmorph/rpdmorph.h"
#include "vevuz/src/rwcore.h"

namespace playerset {
namespace {

// 3 x 5 glyphs, rows top first, bit 2 the left column.
constexpr uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};
constexpr uint8_t kLetters[26][5] = {
    {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6}, {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7}, {7, 4, 6, 4, 4},
    {3, 4, 5, 5, 3}, {5, 5, 7, 5, 5}, {7, 2, 2, 2, 7}, {1, 1, 1, 5, 2}, {5, 5, 6, 5, 5}, {4, 4, 4, 4, 7},
    {5, 7, 7, 5, 5}, {6, 5, 5, 5, 5}, {2, 5, 5, 5, 2}, {6, 5, 6, 4, 4}, {2, 5, 5, 6, 3}, {6, 5, 6, 5, 5},
    {3, 4, 2, 1, 6}, {7, 2, 2, 2, 2}, {5, 5, 5, 5, 7}, {5, 5, 5, 5, 2}, {5, 5, 7, 7, 5}, {5, 5, 2, 5, 5},
    {5, 5, 2, 2, 2}, {7, 1, 2, 4, 7},
};

uint32_t Rgba(int r, int g, int b, int a = 255) {
  return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}
uint32_t Scaled(uint32_t c, float f) {
  auto ch = [&](int s) { return int(float((c >> s) & 0xFF) * f); };
  return Rgba(ch(0), ch(8), ch(16), int(c >> 24));
}

// A picture of palette indices.
struct Picture {
  int w, h;
  std::vector<uint8_t> px;
  std::vector<uint32_t> palette;
  Picture(int width, int height, std::vector<uint32_t> colours)
      : w(width), h(height), px(size_t(width) * size_t(height), 0), palette(std::move(colours)) {}
  void Fill(int x0, int y0, int x1, int y1, uint8_t c) {
    for (int y = y0; y < y1 && y < h; ++y)
      for (int x = x0; x < x1 && x < w; ++x) px[size_t(y) * size_t(w) + size_t(x)] = c;
  }
};

// Puts a glyph in colour 1 at (x0, y0), each of its cells sx by sy texels.
void GlyphPut(Picture& p, const uint8_t (&glyph)[5], int x0, int y0, int sx, int sy) {
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 3; ++col)
      if (glyph[row] & (4 >> col)) p.Fill(x0 + col * sx, y0 + row * sy, x0 + (col + 1) * sx, y0 + (row + 1) * sy, 1);
}

// A strip of glyph cells `cell` texels wide, glyphs in colour 1 on a clear ground (0).
Picture Strip(const uint8_t (*glyphs)[5], int count, int cell, int height, uint32_t ink) {
  Picture p(512, height, {Rgba(0, 0, 0, 0), ink});
  int sx = (cell - 4) / 3, sy = (height - 2) / 5;
  for (int g = 0; g < count; ++g) GlyphPut(p, glyphs[g], g * cell + (cell - 3 * sx) / 2, (height - 5 * sy) / 2, sx, sy);
  return p;
}

// The scoreboard's three name plates of a club hang side by side: one sign with the club's
// nickname in capitals, cut in three (plate 0 on the left), in `ink` on `ground`. The two
// all-star teams share their nickname, so theirs lead with their league's code ("AL STARS",
// "NL STARS"): the home-run contest, played between them, tells its two rows apart.
std::array<Picture, 3> NamePlates(int club, uint32_t ground, uint32_t ink) {
  constexpr int kSide = 32, kSx = 2, kSy = 3, kAdvance = 4 * kSx;
  Picture sign(3 * kSide, kSide, {ground, ink});
  std::string name = league::ClubNickname(club);
  if (club >= kClubCount) name = std::string(league::ClubShortCode(club)) + " " + name;
  const int letters = std::min(int(name.size()), 3 * kSide / kAdvance);
  const int y0 = (kSide - 5 * kSy) / 2;
  for (int i = 0, x0 = (3 * kSide - letters * kAdvance + kSx) / 2; i < letters; ++i, x0 += kAdvance) {
    const int c = std::toupper(static_cast<unsigned char>(name[size_t(i)])) - 'A';
    if (c >= 0 && c < 26) GlyphPut(sign, kLetters[c], x0, y0, kSx, kSy);
  }
  std::array<Picture, 3> plates = {Picture(kSide, kSide, sign.palette), Picture(kSide, kSide, sign.palette),
                                   Picture(kSide, kSide, sign.palette)};
  for (int k = 0; k < 3; ++k)
    for (int y = 0; y < kSide; ++y)
      std::copy_n(&sign.px[size_t(y * 3 * kSide + k * kSide)], kSide, &plates[size_t(k)].px[size_t(y * kSide)]);
  return plates;
}

// Blotches of one colour over a clear ground: the dirt and grass stains.
Picture Stain(uint32_t colour) {
  Picture p(32, 32, {Rgba(0, 0, 0, 0), colour, Scaled(colour, 0.8f)});
  uint32_t s = colour;
  for (int i = 0; i < 14; ++i) {
    s = s * 1103515245u + 12345u;
    int x = int(s >> 8) % 28, y = int(s >> 16) % 28, r = 2 + int(s >> 24) % 3;
    p.Fill(x, y, x + r, y + r, uint8_t(1 + i % 2));
  }
  return p;
}

bool TgaOut(const std::string& path, const Picture& p, std::string* error) {
  std::vector<uint8_t> bytes = PalettedTga(p.w, p.h, p.px, p.palette);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) *error = "cannot write " + path;
  return bool(out);
}

void Put32(std::vector<uint8_t>* o, uint32_t w) {
  for (int i = 0; i < 4; ++i) o->push_back(uint8_t(w >> (8 * i)));
}
void PutF(std::vector<uint8_t>* o, float f) {
  uint32_t w;
  std::memcpy(&w, &f, 4);
  Put32(o, w);
}

// ---- the head -------------------------------------------------------------------------

constexpr int kRings = 8, kSegments = 12;

models::Mesh HeadMesh() { return HeadPart(0, 0); }

// The run-length map over the vertices that `moves` picks, and their elements in order.
void MapMake(const models::Mesh& m, bool (*moves)(int ring, int segment), std::vector<uint8_t>* map,
             std::vector<int>* elements) {
  int n = int(m.vertices.size());
  int v = 0;
  while (v < n) {
    bool on = moves(v / (kSegments + 1), v % (kSegments + 1));
    int run = 0;
    while (v < n && run < 127 && moves(v / (kSegments + 1), v % (kSegments + 1)) == on) {
      if (on) elements->push_back(v);
      ++v, ++run;
    }
    map->push_back(uint8_t((on ? 0x80 : 0) | run));
  }
}

// The face looks along +z: segments 0-2 and 10-12 of the rings.
bool Front(int segment) { return segment <= 2 || segment >= 10; }
bool Eyes(int ring, int segment) { return ring == 3 && Front(segment); }
bool Chin(int ring, int segment) { return (ring == 5 || ring == 6) && Front(segment); }
bool MouthCorners(int ring, int segment) { return ring == 5 && (segment == 2 || segment == 10); }

void TargetSet(RpDMorphTarget* t, const models::Mesh& m, const char* name, bool (*moves)(int, int), Vector3 delta) {
  MemoryFunctions* mem = RwMemoryFunctionsGet();
  std::vector<uint8_t> map;
  std::vector<int> elements;
  MapMake(m, moves, &map, &elements);
  t->name = static_cast<char*>(mem->zeroAlloc(1, std::strlen(name) + 1));
  std::strcpy(t->name, name);
  t->flags = rpDMORPHPOSITIONS;
  t->mapLength = uint32_t(map.size());
  t->map = static_cast<uint8_t*>(mem->zeroAlloc(1, map.size()));
  std::memcpy(t->map, map.data(), map.size());
  t->elementCount = uint32_t(elements.size());
  t->data = mem->zeroAlloc(elements.size() ? elements.size() : 1, 12);
  t->positions = static_cast<Vector3*>(t->data);
  for (size_t e = 0; e < elements.size(); ++e) t->positions[e] = delta;
  t->boundingSphere = {{0, 0.35f, 0}, 0.45f};
}

}  // namespace

// A ball of rings x segments quads, centred at `c`, radii (rx, ry, rz), from latitude
// `top` down to `bottom` (radians, pi/2 the crown).
models::Mesh Dome(Vector3 c, Vector3 r, float top, float bottom, int rings, int segments) {
  models::Mesh m;
  for (int i = 0; i <= rings; ++i) {
    float lat = top + (bottom - top) * float(i) / float(rings);
    for (int j = 0; j <= segments; ++j) {
      float lon = 6.2831853f * float(j) / float(segments);
      Vector3 n{std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
      m.vertices.push_back({c.x + r.x * n.x, c.y + r.y * n.y, c.z + r.z * n.z});
      m.normals.push_back(n);
      m.uvs.push_back({float(j) / float(segments), float(i) / float(rings)});
    }
  }
  // A ring at a pole is one point: of its quads only the triangle reaching the next ring
  // has an area, so the other (which would draw nothing) is left out.
  auto pole = [&](int ring) { return std::cos(top + (bottom - top) * float(ring) / float(rings)) < 1e-3f; };
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segments; ++j) {
      uint16_t a = uint16_t(i * (segments + 1) + j), b = uint16_t(a + 1), d = uint16_t(a + segments + 1),
               e = uint16_t(d + 1);
      if (!pole(i)) m.triangles.push_back({{a, d, b}, 0});
      if (!pole(i + 1)) m.triangles.push_back({{b, d, e}, 0});
    }
  return m;
}

std::vector<uint8_t> PalettedTga(int width, int height, const std::vector<uint8_t>& indices,
                                 const std::vector<uint32_t>& palette) {
  std::vector<uint8_t> out = {0, 1, 1, 0, 0, uint8_t(palette.size()), uint8_t(palette.size() >> 8), 32, 0, 0, 0, 0,
                              uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8), 8,
                              0x28};  // top row first
  for (uint32_t c : palette) {
    out.push_back(uint8_t(c >> 16));  // blue, green, red, alpha
    out.push_back(uint8_t(c >> 8));
    out.push_back(uint8_t(c));
    out.push_back(uint8_t(c >> 24));
  }
  out.insert(out.end(), indices.begin(), indices.end());
  return out;
}

uint32_t ClubColour(int club) {
  // Hues 12 degrees apart, every other club a darker shade.
  float h = float(club % 30) * 12.0f / 60.0f, v = club % 2 ? 0.65f : 0.9f, s = 0.85f;
  if (club >= 30) h = club == 30 ? 4.0f : 0.0f, v = 0.7f;  // the all-stars: blue and red
  int i = int(h) % 6;
  float f = h - std::floor(h), p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  float rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
  return Rgba(int(rgb[i][0] * 255), int(rgb[i][1] * 255), int(rgb[i][2] * 255));
}

const std::vector<std::string>& UniformNames() {
  static const std::vector<std::string> names = {
      "cap",       "helmet",    "jersey",    "letters", "numbers", "pants",   "pantshi",  "sleeves",
      "BatGlove",  "WrstBndBat", "WrstBndFld", "extra00", "ChestProStrap", "catcherEqpt", "teamname0",
      "teamname1", "teamname2", "UmpMask",   "cmask2",  "strap",   "cage",    "UniDirt",  "UniGrass"};
  return names;
}

bool UniformPicturesWrite(const std::string& folder, int club, bool home, std::string* error, bool alternate) {
  const uint32_t colour = ClubColour(club), white = Rgba(235, 235, 230), grey = Rgba(150, 150, 155),
                 dark = Scaled(colour, 0.45f), black = Rgba(25, 25, 25);
  // The alternate jersey is the club's dark shade trimmed in its colour.
  const uint32_t base = alternate ? dark : home ? white : colour, trim = alternate ? colour : home ? colour : white;
  // A plain picture of one colour with a band of another across its middle.
  auto banded = [&](uint32_t ground, uint32_t band) {
    Picture p(16, 16, {ground, band});
    p.Fill(0, 6, 16, 10, 1);
    return p;
  };
  const std::array<Picture, 3> plates = NamePlates(club, dark, white);
  // The jersey over the whole jersey target (a texel is 4 x 4 target pixels): the front
  // panel from the hem (x 0) to the collar (x 24), the back from the collar to the hem
  // (x 64), the placket down the front's middle (y 16).
  Picture jersey(64, 32, {base, trim});
  jersey.Fill(22, 0, 26, 32, 1);  // both collars
  jersey.Fill(0, 0, 1, 32, 1);    // the hems
  jersey.Fill(63, 0, 64, 32, 1);
  jersey.Fill(0, 15, 24, 17, 1);  // the placket
  const struct {
    const char* name;
    Picture picture;
  } pictures[] = {
      {"cap", banded(colour, dark)},
      {"helmet", banded(colour, colour)},
      {"jersey", jersey},
      {"letters", Strip(kLetters, 26, 19, 8, trim == white && !home ? white : dark)},
      {"numbers", Strip(kDigits, 10, 50, 8, home ? colour : white)},
      {"pants", banded(home ? white : grey, colour)},
      {"pantshi", banded(home ? white : grey, dark)},
      {"sleeves", banded(colour, trim)},
      {"BatGlove", banded(colour, black)},
      {"WrstBndBat", banded(colour, white)},
      {"WrstBndFld", banded(colour, white)},
      {"extra00", banded(dark, colour)},
      {"ChestProStrap", banded(dark, black)},
      {"catcherEqpt", banded(colour, dark)},
      {"teamname0", plates[0]},
      {"teamname1", plates[1]},
      {"teamname2", plates[2]},
      {"UmpMask", banded(black, grey)},
      {"cmask2", banded(black, colour)},
      {"strap", banded(black, dark)},
      {"cage", banded(grey, black)},
      {"UniDirt", Stain(Rgba(120, 85, 50))},
      {"UniGrass", Stain(Rgba(60, 130, 50))},
  };
  for (const auto& p : pictures)
    if (!TgaOut(folder + "/" + p.name + ".tga", p.picture, error)) return false;
  return true;
}

bool UniformDictionary(const std::string& scratch, int club, bool home, bool alternate, std::vector<uint8_t>* out,
                       std::string* error) {
  std::vector<texdict::Source> sources;
  for (const std::string& n : UniformNames()) sources.push_back({n, "", 0x1101, false});
  return UniformPicturesWrite(scratch, club, home, error, alternate) && texdict::Build(scratch, sources, out, error);
}

std::vector<uint8_t> DmaBytes(const std::vector<std::vector<FacialFrame>>& targets) {
  std::vector<uint8_t> body;
  Put32(&body, 1);  // version
  Put32(&body, 0);
  Put32(&body, uint32_t(targets.size()));
  Put32(&body, 0);
  for (const auto& frames : targets) {
    Put32(&body, uint32_t(frames.size()));
    for (const FacialFrame& f : frames) {
      PutF(&body, f.start), PutF(&body, f.end), PutF(&body, f.duration), PutF(&body, 1.0f / f.duration);
      Put32(&body, uint32_t(f.next));
    }
  }
  std::vector<uint8_t> out;
  const uint32_t stamp = 0x0C02FFFF;
  Put32(&out, rwID_DMORPHANIMATION), Put32(&out, uint32_t(body.size() + 12)), Put32(&out, stamp);
  Put32(&out, 1), Put32(&out, uint32_t(body.size())), Put32(&out, stamp);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::vector<FacialFile> FacialFiles() {
  // A target that rises, holds and falls, once: it ends by looping back to a rest frame.
  auto once = [](float rise, float hold, float peak) {
    return std::vector<FacialFrame>{{0, peak, rise, 1}, {peak, peak, hold, 2}, {peak, 0, rise, 3}, {0, 0, 0.05f, 0}};
  };
  const std::vector<FacialFrame> rest = {{0, 0, 1.0f, -1}};
  auto chew = [](int bites, float open) {
    std::vector<FacialFrame> f;
    for (int i = 0; i < bites; ++i) {
      f.push_back({0, open, 0.18f, int32_t(f.size() + 1)});
      f.push_back({open, 0, 0.22f, int32_t(f.size() + 1)});
    }
    f.push_back({0, 0, 0.05f, 0});
    return f;
  };
  return {
      {"Blink.dma", {once(0.06f, 0.05f, 1.0f), rest, rest}},
      {"Chew.dma", {rest, chew(4, 0.4f), rest}},
      {"ChewOpen.dma", {rest, chew(4, 0.8f), rest}},
      {"idlelong_1.dma", {once(0.08f, 0.04f, 1.0f), once(0.5f, 1.5f, 0.15f), once(0.8f, 2.0f, 0.5f)}},
      {"idleshort_1.dma", {once(0.06f, 0.05f, 1.0f), rest, once(0.3f, 0.6f, 0.4f)}},
      {"idleshort_2.dma", {rest, once(0.3f, 0.5f, 0.2f), rest}},
      {"long_1.dma", {once(0.1f, 0.1f, 1.0f), once(0.6f, 1.8f, 0.35f), once(0.6f, 1.8f, 0.8f)}},
      {"long_2.dma", {rest, once(0.5f, 1.2f, 0.6f), once(0.5f, 1.2f, 0.3f)}},
      {"short_1.dma", {rest, once(0.2f, 0.4f, 0.5f), rest}},
      {"short_2.dma", {rest, rest, once(0.2f, 0.5f, 1.0f)}},
  };
}

int HeadVertexCount() { return (kRings + 1) * (kSegments + 1); }

RpClumpObj* BaseFacialsClump() {
  RpClumpObj* clump = HeadClump(0);
  if (!clump) return nullptr;
  // Atomic 0 (first in the ring) carries the facial targets.
  RpGeometryObj* g = RpAtomicFromClumpLink(clump->atomicList.next)->geometry;
  const models::Mesh head = HeadMesh();
  if (RpDMorphGeometryCreateTargets(g, kFacialTargets)) {
    RpDMorphTarget* t = RpDMorphGeometryTargetSetGet(g)->targets;
    TargetSet(&t[0], head, "blink", Eyes, {0, -0.03f, -0.01f});
    TargetSet(&t[1], head, "jaw", Chin, {0, -0.06f, -0.01f});
    TargetSet(&t[2], head, "smile", MouthCorners, {0, 0.03f, -0.01f});
  }
  return clump;
}

}  // namespace playerset
