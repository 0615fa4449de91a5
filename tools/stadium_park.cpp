#include "tools/stadium_park.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

#include "scene/stadium_table.h"
#include "tools/model_set.h"
#include "tools/clump_writer.h"
#include "tools/coll_tree.h"
#include "tools/node_anim_writer.h"
#include "tools/sample_stadium.h"
#include "tools/texdict_writer.h"
#include "tools/world_writer.h"
#include "vevuz/plugin/collision/rpcoll.h"
#include "vevuz/plugin/hanim/rphanim.h"
#include "vevuz/plugin/skin/rpskin.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/baraster.h"
#include "vevuz/world/rpworldmod.h"

namespace park {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDeg = kPi / 180.0f;
constexpr float kHomeZ = kSampleHomeZ;
constexpr float kBase = 63.6396f;                  // home plate to the diamond's centre
constexpr float kRubberZ = kHomeZ - 60.5f;          // the infield arc's centre
constexpr float kInfieldRadius = 95.0f;
constexpr float kGrassHalf = kBase - 13.0f;         // the infield grass square's half diagonal
constexpr float kCutout = 13.0f;                    // dirt circles round home and the bases
constexpr float kMoundZ = 4.14f, kMoundRadius = 9.0f, kMoundTop = 0.9166333f, kMoundTopZ = 2.14f;
constexpr float kTrack = 15.0f;                     // warning track width

RwRGBA Rgba(int r, int g, int b, int a = 255) { return RwRGBA{uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)}; }

// ---- the outline ---------------------------------------------------------------------------

// Angle from the line to second base (positive toward first) and distance from home plate.
void Polar(float x, float z, float* angle, float* distance) {
  const float dz = kHomeZ - z;
  *angle = std::atan2(x, dz);
  *distance = std::sqrt(x * x + dz * dz);
}

bool InGrassSquare(float x, float z) { return std::fabs(x) + std::fabs(z) < kGrassHalf; }

bool InCutout(float x, float z) {
  const float centres[5][2] = {{0, kHomeZ}, {kBase, 0}, {0, -kBase}, {-kBase, 0}, {0, kMoundZ}};
  for (int i = 0; i < 5; ++i) {
    const float r = i == 4 ? kMoundRadius : kCutout;
    const float dx = x - centres[i][0], dz = z - centres[i][1];
    if (dx * dx + dz * dz < r * r) return true;
  }
  return false;
}

bool InTrack(float x, float z) {
  float a, d;
  Polar(x, z, &a, &d);
  if (std::fabs(a) > 50.0f * kDeg) return false;
  const float fence = SampleFenceDistance(a);
  return d > fence - kTrack && d < fence + 2.0f;
}

}  // namespace

bool IsDirt(float x, float z) {
  const float dz = z - kRubberZ;
  const bool infield = x * x + dz * dz < kInfieldRadius * kInfieldRadius;
  return (infield && !InGrassSquare(x, z)) || InCutout(x, z) || InTrack(x, z);
}

std::vector<uint8_t> SurfaceMap() {
  std::vector<uint32_t> words(2048, 0);
  for (int r = 0; r < 256; ++r)
    for (int c = 0; c < 256; ++c) {
      // The cell's centre (the inverse of the map's cell formula).
      const float x = (float(c) + 0.5f - 128.0f) / 0.512f - 1.0f, z = (float(r) + 0.5f - 128.0f) / 0.512f - 113.0f;
      if (IsDirt(x, z)) words[size_t(r * 8 + c / 32)] |= 1u << (31 - c % 32);
    }
  std::vector<uint8_t> bytes(8192);
  for (size_t i = 0; i < words.size(); ++i)
    for (int k = 0; k < 4; ++k) bytes[4 * i + size_t(k)] = uint8_t(words[i] >> (8 * k));
  return bytes;
}

// The stands rise in rows of seats, each a riser facing the field (the crowd texture: a
// row of spectators over their seats) and a level tread behind it up to the next riser.
// Spectators painted on the sloping shell would lie along the slope, and seen from the side
// a camera makes them diagonal smears. Each stand's front edge runs along one wall segment;
// its u is read at the segment's ends from the angle round a point behind second base (so
// neighbouring segments meet) and in between grows with the distance along the segment,
// the same at every height, so that the spectators stand upright.
std::vector<CrowdFace> CrowdStands(bool foulSide, bool outfield) {
  constexpr int kRows = 8;
  constexpr float kTreadV = 0.8f;  // the treads show the seats' colour
  const SampleStadiumSoup soup = SampleStadiumTriangles();
  const auto angleU = [](const Vector3& p) { return (std::atan2(p.x, p.z + 100) / (2 * kPi) + 0.5f) * 96; };
  const auto level = [](const Vector3& p, float y) { return std::fabs(p.y - y) < 0.01f; };
  const auto same = [](const Vector3& p, const Vector3& q) { return std::hypot(p.x - q.x, p.z - q.z) < 0.01f; };
  // Every front corner (on the wall's top) of any stand and the back corner the stands'
  // depth straight out from it.
  std::vector<std::pair<Vector3, Vector3>> corners;
  const float top = kSampleWallHeight + kSampleStandsRise;
  for (size_t t = 0; t < soup.surface.size(); ++t) {
    const int s = soup.surface[t];
    if (s != kSampleMaterialStands && s != kSampleMaterialHomeRunStands) continue;
    for (int k = 0; k < 3; ++k) {
      const Vector3 f = soup.v[size_t(soup.ix[3 * t + size_t(k)])];
      if (!level(f, kSampleWallHeight)) continue;
      for (int j = 0; j < 3; ++j) {
        const Vector3 b = soup.v[size_t(soup.ix[3 * t + size_t(j)])];
        if (level(b, top) && std::fabs(std::hypot(b.x - f.x, b.z - f.z) - kSampleStandsDepth) < 0.01f)
          corners.push_back({f, b});
      }
    }
  }
  const auto backOf = [&](const Vector3& f, Vector3* b) {
    for (const auto& [front, back] : corners)
      if (same(front, f)) return *b = back, true;
    return false;
  };
  // The segments: two front corners of one chosen triangle, each segment once.
  std::vector<std::pair<Vector3, Vector3>> segments;
  for (size_t t = 0; t < soup.surface.size(); ++t) {
    const int s = soup.surface[t];
    if (!((s == kSampleMaterialStands && foulSide) || (s == kSampleMaterialHomeRunStands && outfield))) continue;
    std::vector<Vector3> fronts;
    for (int k = 0; k < 3; ++k) {
      const Vector3 p = soup.v[size_t(soup.ix[3 * t + size_t(k)])];
      if (level(p, kSampleWallHeight)) fronts.push_back(p);
    }
    if (fronts.size() != 2) continue;  // the quad's other triangle names the segment
    segments.push_back({fronts[0], fronts[1]});
  }
  std::vector<CrowdFace> out;
  for (const auto& segment : segments) {
    // Named, not bound: lambdas below capture them.
    const Vector3& a = segment.first;
    const Vector3& c = segment.second;
    Vector3 ba, bc;
    if (!backOf(a, &ba) || !backOf(c, &bc)) continue;
    const float length = std::hypot(c.x - a.x, c.z - a.z);
    if (length < 0.01f) continue;
    float ua = angleU(a), uc = angleU(c);
    // A segment across the seam behind centre field keeps its u together.
    if (uc - ua > 48) uc -= 96;
    if (ua - uc > 48) ua -= 96;
    const auto uAt = [&](const Vector3& p) {
      return ua + ((p.x - a.x) * (c.x - a.x) + (p.z - a.z) * (c.z - a.z)) / (length * length) * (uc - ua);
    };
    const auto along = [](const Vector3& p, const Vector3& q, float t) {
      return Vector3{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.z + (q.z - p.z) * t};
    };
    const auto corner = [&](const Vector3& p, float v) { return CrowdCorner{p.x, p.y, p.z, uAt(p), v}; };
    // Across the wall toward the field (away from the stands' back), level.
    float nx = (c.z - a.z) / length, nz = -(c.x - a.x) / length;
    if (nx * ((ba.x - a.x) + (bc.x - c.x)) + nz * ((ba.z - a.z) + (bc.z - c.z)) > 0) nx = -nx, nz = -nz;
    const float field[3] = {nx, 0, nz}, up[3] = {0, 1, 0};
    for (int k = 0; k < kRows; ++k) {
      const float t0 = float(k) / kRows, t1 = float(k + 1) / kRows;
      const Vector3 a0 = along(a, ba, t0), c0 = along(c, bc, t0), a1 = along(a, ba, t1), c1 = along(c, bc, t1);
      // The riser: from this row's foot straight up to the next row's height.
      const Vector3 aTop{a0.x, a1.y, a0.z}, cTop{c0.x, c1.y, c0.z};
      const CrowdCorner r[4] = {corner(a0, 1), corner(c0, 1), corner(cTop, 0), corner(aTop, 0)};
      out.push_back({{r[0], r[1], r[2]}, {field[0], field[1], field[2]}});
      out.push_back({{r[0], r[2], r[3]}, {field[0], field[1], field[2]}});
      // The tread: level from the riser's top back to the next riser's foot.
      const CrowdCorner d[4] = {corner(aTop, kTreadV), corner(cTop, kTreadV), corner(c1, kTreadV), corner(a1, kTreadV)};
      out.push_back({{d[0], d[1], d[2]}, {up[0], up[1], up[2]}});
      out.push_back({{d[0], d[2], d[3]}, {up[0], up[1], up[2]}});
    }
  }
  return out;
}

bool SingleCrowd(int stadium) { return stadium >= 30; }

namespace {

// ---- pictures ------------------------------------------------------------------------------

uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352d;
  x ^= x >> 15;
  x *= 0x846ca68b;
  x ^= x >> 16;
  return x;
}
float Noise(int x, int y, int salt) {
  return float(Hash(uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(salt) * 83492791u) & 255) / 255.0f;
}
uint32_t Pack(int r, int g, int b, int a = 255) {
  auto c = [](int v) { return uint32_t(std::clamp(v, 0, 255)); };
  return c(r) | c(g) << 8 | c(b) << 16 | c(a) << 24;
}

struct Picture {
  int w, h;
  std::vector<uint32_t> rgba;
};

Picture Noisy(int w, int h, int r, int g, int b, int spread, int salt) {
  Picture p{w, h, std::vector<uint32_t>(size_t(w * h))};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float n = Noise(x, y, salt) - 0.5f;
      const int d = int(n * float(spread));
      p.rgba[size_t(y * w + x)] = Pack(r + d, g + d, b + d / 2);
    }
  return p;
}

Picture Solid(int w, int h, uint32_t colour) { return Picture{w, h, std::vector<uint32_t>(size_t(w * h), colour)}; }

// Seven-segment digit, light on dark.
Picture Digit(int d) {
  static const uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  Picture p = Solid(16, 16, Pack(20, 20, 20));
  auto bar = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) p.rgba[size_t(y * 16 + x)] = Pack(255, 220, 60);
  };
  const uint8_t s = kSegments[d % 10];
  if (s & 0x01) bar(4, 1, 11, 2);    // top
  if (s & 0x02) bar(11, 1, 12, 7);   // top right
  if (s & 0x04) bar(11, 8, 12, 14);  // bottom right
  if (s & 0x08) bar(4, 13, 11, 14);  // bottom
  if (s & 0x10) bar(3, 8, 4, 14);    // bottom left
  if (s & 0x20) bar(3, 1, 4, 7);     // top left
  if (s & 0x40) bar(4, 7, 11, 8);    // middle
  return p;
}

// A row of spectators over a row of seats: the painted crowd.
Picture CrowdPicture() {
  Picture p = Solid(64, 32, Pack(70, 70, 80));
  for (int y = 16; y < 32; ++y)
    for (int x = 0; x < 64; ++x) p.rgba[size_t(y * 64 + x)] = (y % 8) < 5 ? Pack(40, 60, 120) : Pack(30, 30, 40);
  for (int k = 0; k < 10; ++k) {
    const int cx = k * 64 / 10 + 3;
    const uint32_t shirt = Pack(int(Noise(k, 1, 5) * 200) + 40, int(Noise(k, 2, 5) * 200) + 40, int(Noise(k, 3, 5) * 200) + 40);
    for (int y = 4; y < 8; ++y)
      for (int x = cx; x < cx + 3; ++x) p.rgba[size_t(y * 64 + x)] = Pack(225, 180, 140);  // head
    for (int y = 8; y < 18; ++y)
      for (int x = cx - 1; x < cx + 4; ++x) p.rgba[size_t(y * 64 + x)] = shirt;
  }
  // The bottom row shows through, as the live crowd texture's does.
  for (int x = 0; x < 64; ++x) p.rgba[size_t(31 * 64 + x)] &= 0x00FFFFFFu;
  return p;
}

// The front end's painted crowd: the same rows in dim, greyed colours, so that the menus'
// text reads over the stands of the turning backdrop.
Picture QuietCrowdPicture() {
  Picture p = CrowdPicture();
  for (uint32_t& c : p.rgba) {
    const int r = int(c & 255), g = int(c >> 8 & 255), b = int(c >> 16 & 255);
    const int grey = (r * 3 + g * 6 + b) / 10;
    // 50 to about 120: darker and flatter than the game's, yet clear of the near-black
    // of the menus' bars and panels.
    const auto quiet = [grey](int v) { return 50 + (v + 2 * grey) / 3 * 3 / 10; };
    c = Pack(quiet(r), quiet(g), quiet(b), int(c >> 24));
  }
  return p;
}

Picture Flag(int frame, int frames, bool club) {
  Picture p = Solid(32, 16, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      uint32_t c;
      if (club) c = (y >= 6 && y < 10) ? Pack(255, 200, 40) : Pack(20, 40, 110);
      else if (x < 13 && y < 8) c = Pack(30, 40, 120);
      else c = (y / 2) % 2 ? Pack(240, 240, 240) : Pack(190, 30, 40);
      // The wave: brightness running along the flag with the frame.
      const float shade = 0.8f + 0.2f * std::sin(float(x) * 0.4f - 2.0f * kPi * float(frame) / float(frames));
      const int r = int(float(c & 255) * shade), g = int(float(c >> 8 & 255) * shade), b = int(float(c >> 16 & 255) * shade);
      p.rgba[size_t(y * 32 + x)] = Pack(r, g, b);
    }
  return p;
}

Picture Glow(int w, int h, bool flare) {
  Picture p = Solid(w, h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The flare's halves are two shapes: a ring on the left, a soft disc on the right.
      const int half = flare ? w / 2 : w;
      const float cx = float(x % half) - float(half) / 2 + 0.5f, cy = float(y) - float(h) / 2 + 0.5f;
      const float d = std::sqrt(cx * cx + cy * cy) / (float(h) / 2);
      float a = d >= 1 ? 0 : 1 - d;
      if (flare && x < half) a = d >= 1 ? 0 : std::max(0.0f, 1 - std::fabs(d - 0.7f) * 5);
      p.rgba[size_t(y * w + x)] = Pack(255, 250, 225, int(a * a * 255));
    }
  return p;
}

// A light tower's night glow. The game adds a glow of 200 feet square for every lamp of a
// bank, many over one another, so each is faint: a hot core that falls away fast, a halo
// of a few percent, and nothing at the square's edge.
Picture BloomPicture(int size) {
  Picture p = Solid(size, size, 0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float cx = float(x) - float(size) / 2 + 0.5f, cy = float(y) - float(size) / 2 + 0.5f;
      const float d = std::min(1.0f, std::sqrt(cx * cx + cy * cy) / (float(size) / 2));
      const float a = std::pow(1 - d, 4.0f) * 0.25f;
      p.rgba[size_t(y * size + x)] = Pack(255, 245, 215, int(a * 255 + 0.5f));
    }
  return p;
}

// The big screen's picture in the front end, which never shows a batter or the live view:
// a quiet blue field, lighter at the top, so that the screen reads as a lit screen behind
// the menus' panels rather than as a black hole in the stands.
Picture FrontEndScreen() {
  Picture p{32, 32, std::vector<uint32_t>(32 * 32)};
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int d = int((Noise(x, y, 15) - 0.5f) * 16.0f), lift = (31 - y) * 40 / 31;
      p.rgba[size_t(y * 32 + x)] = Pack(36 + lift / 2 + d, 72 + lift + d, 150 + lift + d / 2);
    }
  return p;
}

Picture Waterfall(int frame) {
  Picture p = Solid(16, 32, 0);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 16; ++x) {
      const float n = Noise(x, (y - frame * 3) & 31, 9);
      p.rgba[size_t(y * 16 + x)] = Pack(120 + int(n * 120), 170 + int(n * 80), 220, 230);
    }
  return p;
}

std::vector<uint8_t> Tga(const Picture& p) { return texdict::TgaImage(p.w, p.h, p.rgba); }

// ---- meshes --------------------------------------------------------------------------------

struct Mat {
  const char* texture;  // null: untextured
  RwRGBA colour;
};

struct Mesh {
  std::vector<Vector3> v;
  std::vector<RwTexCoords> uv;
  std::vector<RwRGBA> c;
  std::vector<std::array<uint16_t, 3>> tri;
  std::vector<uint16_t> mat;

  int Vertex(Vector3 p, float u, float w, RwRGBA colour) {
    v.push_back(p);
    uv.push_back({u, w});
    c.push_back(colour);
    return int(v.size() - 1);
  }
  // Wound so that its face looks along `normal`.
  void Tri(int a, int b, int d, int m, Vector3 normal) {
    const Vector3 e1{v[b].x - v[a].x, v[b].y - v[a].y, v[b].z - v[a].z};
    const Vector3 e2{v[d].x - v[a].x, v[d].y - v[a].y, v[d].z - v[a].z};
    const Vector3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    if (n.x * normal.x + n.y * normal.y + n.z * normal.z >= 0) tri.push_back({uint16_t(a), uint16_t(b), uint16_t(d)});
    else tri.push_back({uint16_t(a), uint16_t(d), uint16_t(b)});
    mat.push_back(uint16_t(m));
  }
  void Quad(int a, int b, int d, int e, int m, Vector3 normal) {
    Tri(a, b, d, m, normal);
    Tri(a, d, e, m, normal);
  }
};

constexpr Vector3 kUp{0, 1, 0};
const RwRGBA kWhite = Rgba(255, 255, 255);

// Ground-level quad grid over a rectangle, keeping cells whose centre passes `keep`; uv in
// feet / tile.
template <class Keep>
void GroundGrid(Mesh& m, float x0, float z0, float x1, float z1, float cell, float y, float tile, RwRGBA colour,
                int material, Keep keep) {
  for (float x = x0; x < x1 - 0.01f; x += cell)
    for (float z = z0; z < z1 - 0.01f; z += cell) {
      const float xe = std::min(x + cell, x1), ze = std::min(z + cell, z1);
      if (!keep((x + xe) / 2, (z + ze) / 2)) continue;
      const int a = m.Vertex({x, y, z}, x / tile, z / tile, colour), b = m.Vertex({xe, y, z}, xe / tile, z / tile, colour),
                d = m.Vertex({xe, y, ze}, xe / tile, ze / tile, colour), e = m.Vertex({x, y, ze}, x / tile, ze / tile, colour);
      m.Quad(a, b, d, e, material, kUp);
    }
}

// A flat ring (inner radius 0 gives a disc) about (cx, cz) between angles a0 and a1.
void Ring(Mesh& m, float cx, float cz, float r0, float r1, float y, int segments, float tile, RwRGBA colour,
          int material, float a0 = 0, float a1 = 2 * kPi, RwRGBA outerColour = RwRGBA{0, 0, 0, 0}) {
  const RwRGBA outer = outerColour.alpha || outerColour.red ? outerColour : colour;
  for (int i = 0; i < segments; ++i) {
    const float t0 = a0 + (a1 - a0) * float(i) / float(segments), t1 = a0 + (a1 - a0) * float(i + 1) / float(segments);
    auto at = [&](float r, float t, RwRGBA c) {
      const float x = cx + r * std::sin(t), z = cz + r * std::cos(t);
      return m.Vertex({x, y, z}, x / tile, z / tile, c);
    };
    const int a = at(r0, t0, colour), b = at(r1, t0, outer), d = at(r1, t1, outer), e = at(r0, t1, colour);
    if (r0 <= 0) m.Tri(a, b, d, material, kUp);
    else m.Quad(a, b, d, e, material, kUp);
  }
}

// A band of width w along the ground segment p -> q.
void Strip(Mesh& m, Vector3 p, Vector3 q, float w, float y, RwRGBA colour, int material) {
  const float dx = q.x - p.x, dz = q.z - p.z, len = std::sqrt(dx * dx + dz * dz);
  const float nx = -dz / len * w / 2, nz = dx / len * w / 2;
  const int a = m.Vertex({p.x + nx, y, p.z + nz}, 0, 0, colour), b = m.Vertex({p.x - nx, y, p.z - nz}, 1, 0, colour),
            d = m.Vertex({q.x - nx, y, q.z - nz}, 1, len / 4, colour), e = m.Vertex({q.x + nx, y, q.z + nz}, 0, len / 4, colour);
  m.Quad(a, b, d, e, material, kUp);
}

// An upright rectangle from the ground segment p -> q between heights y0 and y1, facing
// toward `toward`; uv 0..u across and 0..1 down.
void Panel(Mesh& m, Vector3 p, Vector3 q, float y0, float y1, Vector3 toward, float u, RwRGBA colour, int material,
           float v = 1) {
  const int a = m.Vertex({p.x, y1, p.z}, 0, 0, colour), b = m.Vertex({q.x, y1, q.z}, u, 0, colour),
            d = m.Vertex({q.x, y0, q.z}, u, v, colour), e = m.Vertex({p.x, y0, p.z}, 0, v, colour);
  const Vector3 mid{(p.x + q.x) / 2, (y0 + y1) / 2, (p.z + q.z) / 2};
  m.Quad(a, b, d, e, material, Vector3{toward.x - mid.x, toward.y - mid.y, toward.z - mid.z});
}

using Names = models::TextureNames;

std::vector<RpMaterialObj*> Materials(const std::vector<Mat>& mats, Names& names) {
  std::vector<RpMaterialObj*> out;
  for (const Mat& m : mats) {
    RpMaterialObj* material = RpMaterialMake();
    material->colour = m.colour;
    if (m.texture) RpMaterialTextureBind(material, names.Get(m.texture));
    out.push_back(material);
  }
  return out;
}

RpGeometryObj* Geometry(const Mesh& mesh, const std::vector<RpMaterialObj*>& materials) {
  const uint32_t format =
      RpGeometryPositions | RpGeometryTextured | RpGeometryPrelit | RpGeometryModulateMaterialColour;
  RpGeometryObj* g = RpGeometryMake(int32_t(mesh.v.size()), int32_t(mesh.tri.size()), format);
  if (!g) return nullptr;
  RpMorphTargetObj& target = g->morphTarget[0];
  BoundingBox box{};
  for (size_t i = 0; i < mesh.v.size(); ++i) {
    target.verts[i] = mesh.v[i];
    g->texCoords[0][i] = mesh.uv[i];
    g->preLitLum[i] = mesh.c[i];
    if (i == 0) RwBBoxInitialize(&box, &mesh.v[0]);
    else RwBBoxAddPoint(&box, &mesh.v[i]);
  }
  const Vector3 c{(box.sup.x + box.inf.x) / 2, (box.sup.y + box.inf.y) / 2, (box.sup.z + box.inf.z) / 2};
  float radius = 0;
  for (const Vector3& v : mesh.v) {
    Vector3 d{v.x - c.x, v.y - c.y, v.z - c.z};
    radius = std::max(radius, RwVec3Length(&d));
  }
  target.boundingSphere = RwSphere{c, radius};
  for (size_t i = 0; i < mesh.tri.size(); ++i)
    g->triangles[i] = RpTriangleObj{{mesh.tri[i][0], mesh.tri[i][1], mesh.tri[i][2]}, int16_t(mesh.mat[i])};
  for (RpMaterialObj* m : materials) RpMaterialListAppend(&g->matList, m);
  RpGeometryEditBegin(g, RpGeometryEditTriangles);
  RpGeometryEditEnd(g);
  return g;
}

// A clump of one unlit atomic on one frame, as bytes of a ".dff" file (empty on failure).
std::vector<uint8_t> ClumpFile(const Mesh& mesh, const std::vector<Mat>& mats, Names& names) {
  if (mesh.tri.empty() || mesh.v.size() > 0xFFFF) return {};
  std::vector<RpMaterialObj*> materials = Materials(mats, names);
  RpGeometryObj* g = Geometry(mesh, materials);
  for (RpMaterialObj* m : materials) RpMaterialRelease(m);
  if (!g) return {};
  RpClumpObj* clump = RpClumpMake();
  Frame* root = RwFrameMake();
  RpClumpFrameSet(clump, root);
  RpAtomicObj* a = RpAtomicMake();
  RpAtomicGeometrySet(a, g, 0);
  RpGeometryRelease(g);
  RpAtomicFrameSet(a, root);
  RpClumpAtomicAdd(clump, a);
  std::vector<uint8_t> bytes = clumpfile::ClumpBytes(clump);
  RpClumpFree(clump);
  return bytes;
}

// ---- the layers ----------------------------------------------------------------------------

enum LayerMat { kLayerTextured = 0 };

std::vector<uint8_t> SkyLayer(bool night, Names& names) {
  Mesh m;
  const float radius = 1000.0f;
  // From just under the horizon up: the stands hide the rest, and the sky is drawn first
  // without depth, so every pixel of it costs.
  const float elevations[] = {-3, 4, 10, 20, 35, 55, 90};
  const int n = int(sizeof elevations / sizeof elevations[0]), around = 24;
  auto colour = [&](float e) {
    const float t = std::clamp(e / 60.0f, 0.0f, 1.0f);
    if (night) return Rgba(int(22 - 17 * t), int(26 - 20 * t), int(52 - 30 * t));
    return Rgba(int(205 - 140 * t), int(218 - 95 * t), int(238 - 30 * t));
  };
  std::vector<int> rows[sizeof elevations / sizeof elevations[0]];
  for (int i = 0; i < n; ++i)
    for (int k = 0; k <= around; ++k) {
      const float a = 2 * kPi * float(k) / float(around), e = elevations[i] * kDeg;
      rows[i].push_back(m.Vertex({radius * std::cos(e) * std::sin(a), radius * std::sin(e), radius * std::cos(e) * std::cos(a)},
                                 float(k) / float(around), elevations[i] / 90.0f, colour(elevations[i])));
    }
  for (int i = 0; i + 1 < n; ++i)
    for (int k = 0; k < around; ++k) {
      const Vector3 centre{0, 0, 0};
      const Vector3 p = m.v[size_t(rows[i][size_t(k)])];
      m.Quad(rows[i][size_t(k)], rows[i][size_t(k) + 1], rows[i + 1][size_t(k) + 1], rows[i + 1][size_t(k)], 0,
             Vector3{centre.x - p.x, centre.y - p.y, centre.z - p.z});
    }
  return ClumpFile(m, {{nullptr, kWhite}}, names);
}

// The ground beyond the stands: depth-tested, so the stands and towers stand on it.
std::vector<uint8_t> BlockLayer(Names& names) {
  Mesh m;
  Ring(m, 0, -120, 520, 980, -1.0f, 32, 40, Rgba(70, 82, 62), 0);
  return ClumpFile(m, {{"grass", kWhite}}, names);
}

std::vector<uint8_t> GrassLayer(Names& names) {
  Mesh m;
  // Not under the infield dirt, which covers its disc whole.
  GroundGrid(m, -480, -520, 480, 200, 40, 0, 24, kWhite, 0, [](float x, float z) {
    const float dz = z - kRubberZ;
    return std::sqrt(x * x + dz * dz) > kInfieldRadius - 29;
  });
  return ClumpFile(m, {{"grass", kWhite}}, names);
}

// The mowing pattern: lighter squares in a checkerboard over the outfield grass.
std::vector<uint8_t> PatternLayer(Names& names) {
  Mesh m;
  const float cell = 24;
  GroundGrid(m, -480, -528, 480, 168, cell, 0, 24, Rgba(255, 255, 255, 110), 0, [&](float x, float z) {
    const int ix = int(std::floor(x / cell)), iz = int(std::floor(z / cell));
    if ((ix + iz) & 1) return false;
    float a, d;
    Polar(x, z, &a, &d);
    const float half = cell * 0.75f;
    if (std::fabs(a) > 44.0f * kDeg || d + half > SampleFenceDistance(a) - kTrack) return false;
    const float dz = z - kRubberZ;
    return std::sqrt(x * x + dz * dz) > kInfieldRadius + half;
  });
  return ClumpFile(m, {{"mow", kWhite}}, names);
}

std::vector<uint8_t> DirtLayer(Names& names) {
  Mesh m;
  Ring(m, 0, kRubberZ, 0, kInfieldRadius, 0, 64, 12, kWhite, 0);
  return ClumpFile(m, {{"dirt", kWhite}}, names);
}

// The infield grass square, painted over the infield dirt.
std::vector<uint8_t> Dirt2Layer(Names& names) {
  Mesh m;
  const float h = kGrassHalf;
  const int a = m.Vertex({0, 0, h}, 0, h / 24, kWhite), b = m.Vertex({h, 0, 0}, h / 24, 0, kWhite),
            d = m.Vertex({0, 0, -h}, 0, -h / 24, kWhite), e = m.Vertex({-h, 0, 0}, -h / 24, 0, kWhite);
  m.Quad(a, b, d, e, 0, kUp);
  return ClumpFile(m, {{"grass", kWhite}}, names);
}

// The dirt circles of home plate, the bases and the mound over the grass square's corners.
std::vector<uint8_t> Dirt3Layer(Names& names) {
  Mesh m;
  const float centres[4][2] = {{0, kHomeZ}, {kBase, 0}, {0, -kBase}, {-kBase, 0}};
  for (const auto& c : centres) Ring(m, c[0], c[1], 0, kCutout, 0, 24, 12, kWhite, 0);
  Ring(m, 0, kMoundZ, 0, kMoundRadius, 0, 24, 12, kWhite, 0);
  return ClumpFile(m, {{"dirt", kWhite}}, names);
}

// The warning track inside the outfield fence.
std::vector<uint8_t> TrackLayer(Names& names) {
  Mesh m;
  const int segments = 40;
  for (int i = 0; i < segments; ++i) {
    const float a0 = (-50 + 100.0f * float(i) / segments) * kDeg, a1 = (-50 + 100.0f * float(i + 1) / segments) * kDeg;
    auto at = [&](float a, float d) {
      const float x = d * std::sin(a), z = kHomeZ - d * std::cos(a);
      return m.Vertex({x, 0, z}, x / 12, z / 12, kWhite);
    };
    const float f0 = SampleFenceDistance(a0), f1 = SampleFenceDistance(a1);
    m.Quad(at(a0, f0 - kTrack), at(a0, f0 + 2), at(a1, f1 + 2), at(a1, f1 - kTrack), 0, kUp);
  }
  return ClumpFile(m, {{"track", kWhite}}, names);
}

// The lip where the infield dirt meets the outfield grass.
std::vector<uint8_t> DirtEdgeLayer(Names& names) {
  Mesh m;
  Ring(m, 0, kRubberZ, kInfieldRadius - 0.9f, kInfieldRadius + 0.4f, 0.02f, 96, 12, Rgba(150, 120, 100), 0);
  return ClumpFile(m, {{"dirt", kWhite}}, names);
}

// Chalk: the foul lines to the poles, the batter's boxes, and the painted ring in centre
// field (which the camera director fades with the lines straight out from home plate).
std::vector<uint8_t> LinesLayer(Names& names) {
  Mesh m;
  const float y = 0.03f;
  for (int side = -1; side <= 1; side += 2) {
    const float a = float(side) * 45.0f * kDeg, fence = SampleFenceDistance(a);
    const int pieces = 11;
    for (int i = 0; i < pieces; ++i) {
      // Offset half a width into foul ground, so the inner edge runs exactly along the line.
      const float d0 = 3 + (fence - 3) * float(i) / pieces, d1 = 3 + (fence - 3) * float(i + 1) / pieces;
      const float ox = float(side) * 0.25f * std::cos(a), oz = float(side) * 0.25f * std::sin(a);
      Strip(m, {d0 * std::sin(a) + ox, 0, kHomeZ - d0 * std::cos(a) + oz}, {d1 * std::sin(a) + ox, 0, kHomeZ - d1 * std::cos(a) + oz},
            0.5f, y, kWhite, 0);
    }
  }
  // Batter's boxes: 4 by 6 feet, 6 inches from the plate.
  for (int side = -1; side <= 1; side += 2) {
    const float x0 = float(side) * 1.21f, x1 = float(side) * 5.21f, z0 = kHomeZ - 3, z1 = kHomeZ + 3;
    Strip(m, {x0, 0, z0}, {x1, 0, z0}, 0.3f, y, kWhite, 0);
    Strip(m, {x0, 0, z1}, {x1, 0, z1}, 0.3f, y, kWhite, 0);
    Strip(m, {x0, 0, z0}, {x0, 0, z1}, 0.3f, y, kWhite, 0);
    Strip(m, {x1, 0, z0}, {x1, 0, z1}, 0.3f, y, kWhite, 0);
  }
  Ring(m, 0, -200, 7.4f, 8.0f, y, 32, 4, kWhite, 0);
  return ClumpFile(m, {{"chalk", kWhite}}, names);
}

// The third-base stands' shadow on the foul ground.
std::vector<uint8_t> ShadowLayer(Names& names) {
  Mesh m;
  const RwRGBA dark = Rgba(0, 0, 0, 80), clear = Rgba(0, 0, 0, 0);
  const float backZ = kHomeZ + kSampleBackstopDistance;
  const Vector3 corner{-90, 0, backZ};
  const float a = -50 * kDeg, d = SampleFenceDistance(a);
  const Vector3 end{d * std::sin(a), 0, kHomeZ - d * std::cos(a)};
  const int k = 8;
  for (int i = 0; i < k; ++i) {
    auto lerp = [&](float t) { return Vector3{corner.x + (end.x - corner.x) * t, 0.04f, corner.z + (end.z - corner.z) * t}; };
    const Vector3 p = lerp(float(i) / k), q = lerp(float(i + 1) / k);
    // 25 feet into the field, fading out.
    auto in = [&](Vector3 v) {
      const float len = std::sqrt(v.x * v.x + v.z * v.z);
      return Vector3{v.x - v.x / len * 25, v.y, v.z - v.z / len * 25};
    };
    const Vector3 pi = in(p), qi = in(q);
    m.Quad(m.Vertex(p, 0, 0, dark), m.Vertex(q, 0, 0, dark), m.Vertex(qi, 0, 0, clear), m.Vertex(pi, 0, 0, clear), 0, kUp);
  }
  // The console blends a mesh only when its material or its texture is translucent, never
  // for its vertices' alpha alone: an opaque material would paint the band solid black.
  // An alpha of 254 switches blending on and leaves the vertices' fade as it is.
  return ClumpFile(m, {{nullptr, Rgba(255, 255, 255, 254)}}, names);
}

// Flags on poles along the top of the outfield stands.
std::vector<uint8_t> AlphaLayer(Names& names) {
  Mesh m;
  const float top = kSampleWallHeight + kSampleStandsRise;
  for (int i = 0; i < 5; ++i) {
    const float a = (-30 + 15.0f * float(i)) * kDeg, d = SampleFenceDistance(a) + kSampleStandsDepth - 2;
    const Vector3 base{d * std::sin(a), 0, kHomeZ - d * std::cos(a)};
    const Vector3 home{0, 30, kHomeZ};
    // The pole, then the flag flying from its top toward centre.
    Panel(m, {base.x - 0.3f, 0, base.z}, {base.x + 0.3f, 0, base.z}, top, top + 22, home, 1, Rgba(200, 200, 200), 0);
    const float dir = i < 2 ? 1.0f : -1.0f;
    Panel(m, {base.x, 0, base.z}, {base.x + dir * 10, 0, base.z}, top + 15, top + 21, home, 1, kWhite, i == 2 ? 2 : 1);
  }
  return ClumpFile(m, {{nullptr, kWhite}, {"flagusa", kWhite}, {"flagzor", kWhite}}, names);
}

std::vector<uint8_t> MoundLayer(Names& names) {
  Mesh m;
  // The collision mound's facets, so that what lies on it (shadows) lies on what is seen.
  const int n = kSampleMoundFacets;
  const int top = m.Vertex({0, kMoundTop + 0.04f, kMoundTopZ}, 0, kMoundTopZ / 6, Rgba(235, 205, 180));
  std::vector<int> rim;
  for (int i = 0; i <= n; ++i) {
    const float a = 2 * kPi * float(i) / n;
    const float x = std::sin(a) * kMoundRadius, z = kMoundZ + std::cos(a) * kMoundRadius;
    rim.push_back(m.Vertex({x, 0.04f, z}, x / 6, z / 6, Rgba(215, 180, 150)));
  }
  for (int i = 0; i < n; ++i) m.Tri(top, rim[size_t(i)], rim[size_t(i) + 1], 0, kUp);
  return ClumpFile(m, {{"dirt", kWhite}}, names);
}

// ---- the shell -----------------------------------------------------------------------------

// Shell materials past the sample's surface ids, all hit as the outfield stands.
enum ShellMat {
  kShellBoard = kSampleMaterialStands + 1,  // the scoreboard's frame
  kShellTower,
  kShellLamps,
  kShellWaterfall,
  kShellCells,  // then one per scoreboard cell
};

struct Cell {
  std::string name;
  float x0, y0, x1, y1;
};

// The scoreboard over the centre-field stands: name panels, ten innings, runs, hits and
// errors for both sides, and the ball, strike and out lamps.
std::vector<Cell> ScoreboardCells() {
  std::vector<Cell> cells;
  const float left = -66;
  for (int team = 0; team < 2; ++team) {
    const char side = team ? 'h' : 'v';
    const float y0 = team ? 69 : 79, y1 = y0 + 8;
    for (int k = 0; k < 3; ++k)
      cells.push_back({std::string(team ? "Home" : "Away") + char('1' + k), left + 8.0f * float(k), y0, left + 8.0f * float(k) + 7.5f, y1});
    for (int inning = 1; inning <= 10; ++inning) {
      char name[16];
      std::snprintf(name, sizeof name, "s%c_%02d", side, inning);
      const float x = left + 26 + 6.0f * float(inning - 1);
      cells.push_back({name, x, y0, x + 5.5f, y1});
    }
    const char totals[3] = {'R', 'H', 'E'};
    for (int t = 0; t < 3; ++t)
      for (int digit = 0; digit < 2; ++digit) {
        char name[8];
        std::snprintf(name, sizeof name, "s%c_%c%c", side, totals[t], digit ? '1' : '0');
        const float x = left + 90 + 14.0f * float(t) + 6.0f * float(digit);
        cells.push_back({name, x, y0, x + 5.5f, y1});
      }
  }
  const char* rows[3] = {"ball", "strike", "out"};
  for (int r = 0; r < 3; ++r) cells.push_back({rows[r], -20.0f + 16.0f * float(r), 58, -14.5f + 16.0f * float(r), 66});
  return cells;
}

constexpr float kBoardZ = -402.0f;

void Scoreboard(Mesh& m, const std::vector<Cell>& cells) {
  const Vector3 home{0, 40, kHomeZ};
  Panel(m, {-70, 0, kBoardZ}, {70, 0, kBoardZ}, 45, 91, home, 1, Rgba(25, 30, 35), kShellBoard);
  for (size_t i = 0; i < cells.size(); ++i) {
    const Cell& c = cells[i];
    Panel(m, {c.x0, 0, kBoardZ + 0.3f}, {c.x1, 0, kBoardZ + 0.3f}, c.y0, c.y1, home, 1, kWhite, int(kShellCells + i));
  }
}

void Towers(Mesh& m, int stadium, bool night) {
  const int lamps = std::max(stadium::kBloomCount[stadium], stadium::kFlareCount[stadium]);
  const int perTower = (lamps + stadium::kTowers - 1) / stadium::kTowers;
  const int columns = std::min(perTower, stadium::kLampColumns), rows = (perTower + stadium::kLampColumns - 1) / stadium::kLampColumns;
  const RwRGBA lampColour = night ? Rgba(255, 250, 230) : Rgba(170, 170, 165);
  for (int t = 0; t < stadium::kTowers; ++t) {
    const stadium::Tower tower = stadium::TowerGet(t);
    const float p = stadium::kLampPitch;
    const Vector3 a{tower.corner[0] - tower.right[0] * p / 2, 0, tower.corner[2] - tower.right[2] * p / 2};
    const Vector3 b{a.x + tower.right[0] * p * float(columns), 0, a.z + tower.right[2] * p * float(columns)};
    const Vector3 home{0, 60, kHomeZ};
    const float y0 = tower.corner[1] - p / 2, y1 = y0 + p * float(rows);
    Panel(m, a, b, y0, y1, home, float(columns), lampColour, kShellLamps);
    // Set back from the bank: the frame and the mast.
    const Vector3 back{-(home.x - tower.corner[0]) * 0.01f, 0, -(home.z - tower.corner[2]) * 0.01f};
    const Vector3 a2{a.x + back.x, 0, a.z + back.z}, b2{b.x + back.x, 0, b.z + back.z};
    Panel(m, a2, b2, y0 - 2, y1 + 2, home, 1, Rgba(90, 90, 95), kShellTower);
    const Vector3 mid{(a2.x + b2.x) / 2, 0, (a2.z + b2.z) / 2};
    Panel(m, {mid.x - tower.right[0] * 1.5f, 0, mid.z - tower.right[2] * 1.5f}, {mid.x + tower.right[0] * 1.5f, 0, mid.z + tower.right[2] * 1.5f},
          0, y0 - 2, home, 1, Rgba(90, 90, 95), kShellTower);
  }
}

std::vector<uint8_t> Shell(int stadium, bool night, Names& names, std::vector<std::string>* cellNames) {
  const SampleStadiumSoup soup = SampleStadiumTriangles();
  const bool kc = std::string(stadium::kCodes[stadium]) == "KC";
  std::vector<Mat> mats = {
      {nullptr, kWhite},                  // the field floor (not in the shell)
      {"net", kWhite},                    {"wall", Rgba(150, 150, 150)}, {"wall", kWhite},
      {"wall", kWhite},                   {"dirt", kWhite},              {nullptr, Rgba(235, 215, 40)},
      {nullptr, kWhite},                  {nullptr, kWhite},             {nullptr, kWhite},
      {nullptr, kWhite},                  {"seats", kWhite},             {"seats", kWhite},
      {nullptr, kWhite},                  {"tower", kWhite},             {"lamps", kWhite},
      {"WFal_01", kWhite},
  };
  const std::vector<Cell> cells = ScoreboardCells();
  for (const Cell& c : cells) {
    cellNames->push_back(c.name);
    mats.push_back({cellNames->back().c_str(), kWhite});
  }
  // Every soup triangle keeps its surface id as its material; its vertices get their
  // own colour and uv.
  Mesh m;
  for (size_t t = 0; t < soup.surface.size(); ++t) {
    const int s = soup.surface[t];
    // The level field floor is left out: the layers are the ground that is seen, and the
    // ball's ground test the ground that is hit.
    if (s == kSampleMaterialField) continue;
    int idx[3];
    for (int k = 0; k < 3; ++k) {
      const Vector3 p = soup.v[size_t(soup.ix[3 * t + size_t(k)])];
      RwRGBA c = kWhite;
      if (s == kSampleMaterialNet) c = Rgba(255, 255, 255, 90);
      if (s == kSampleMaterialStands || s == kSampleMaterialHomeRunStands)
        c = night ? Rgba(150, 150, 160) : Rgba(235, 235, 240);
      // Walls in feet along the ground and height; stands and floor from above.
      const bool upright = s == kSampleMaterialFence || s == kSampleMaterialFoulWall || s == kSampleMaterialBackstop ||
                           s == kSampleMaterialPole || s == kSampleMaterialNet;
      const float u = upright ? (p.x + p.z) / 10 : p.x / 12, v = upright ? -p.y / 10 : p.z / 12;
      idx[k] = m.Vertex(p, u, v, c);
    }
    m.tri.push_back({uint16_t(idx[0]), uint16_t(idx[1]), uint16_t(idx[2])});
    m.mat.push_back(uint16_t(s));
  }
  Scoreboard(m, cells);
  Towers(m, stadium, night);
  if (kc) {
    const Vector3 home{0, 20, kHomeZ};
    Panel(m, {190, 0, -306}, {85, 0, -372}, 0, 32.5f, home, 4, kWhite, kShellWaterfall);
  }
  // The world from the mesh, with its collision data: the added pieces are hit as the
  // outfield stands.
  worldfile::Source src;
  src.maxSectorTriangles = 128;
  src.vertices = m.v;
  src.colours = m.c;
  src.uvs = m.uv;
  std::vector<int> surfaceOf;
  for (size_t i = 0; i < mats.size(); ++i)
    surfaceOf.push_back(i <= size_t(kSampleMaterialStands) ? int(i) : kSampleMaterialHomeRunStands);
  for (size_t t = 0; t < m.tri.size(); ++t) src.triangles.push_back({{m.tri[t][0], m.tri[t][1], m.tri[t][2]}, m.mat[t]});
  src.materials = Materials(mats, names);
  RpWorldObj* world = m.v.size() <= 0xFFFF ? worldfile::WorldBuild(src) : nullptr;
  for (RpMaterialObj* mat : src.materials) RpMaterialRelease(mat);
  if (!world) return {};
  std::vector<uint8_t> bytes;
  if (RwExtensionOffsetFind(RpWorldSectorRegistryGet(), rwID_COLLISPLUGIN) < 0 ||
      colltree::WorldCollisionAdd(world, &surfaceOf))
    bytes = worldfile::WorldBytes(world);
  RpWorldFree(world);
  return bytes;
}

// ---- crowds, screen, water, bases ----------------------------------------------------------

// The stands' rows of seats (surface ids 11 and 12) lifted off the shell, mapped with rows
// of spectators (CrowdStands). The game lowers every vertex whose v is under 0.1 (the
// risers' tops) by 3 feet, so those start that much higher.
std::vector<uint8_t> CrowdModel(bool foulSide, bool outfield, Names& names) {
  Mesh m;
  for (const CrowdFace& face : CrowdStands(foulSide, outfield)) {
    int idx[3];
    for (int k = 0; k < 3; ++k) {
      const CrowdCorner& c = face.corners[size_t(k)];
      const Vector3 p{c.x, c.y + (c.v < 0.1f ? 3.3f : 0.3f), c.z};
      idx[k] = m.Vertex(p, c.u, c.v, kWhite);
    }
    m.Tri(idx[0], idx[1], idx[2], 0, Vector3{face.facing[0], face.facing[1], face.facing[2]});
  }
  return ClumpFile(m, {{"crowd", kWhite}}, names);
}

// The big screen over the left-centre stands, its frame behind it. Its face maps the
// top-left 80 x 120 pixels of a 128 x 128 texture, where the composed picture lies (the
// big screen maps the same face onto the frame for its live view).
std::vector<uint8_t> Megavue(Names& names) {
  Mesh m;
  const Vector3 home{0, 50, kHomeZ};
  const Vector3 p{-190, 0, -318}, q{-150, 0, -348};
  Panel(m, {p.x - 1.5f, 0, p.z - 1.1f}, {q.x + 1.5f, 0, q.z - 1.3f}, 48, 76, home, 1, Rgba(20, 20, 22), 1);
  Panel(m, p, q, 50, 74, home, 80.0f / 128, kWhite, 0, 120.0f / 128);
  return ClumpFile(m, {{"megavue", kWhite}, {nullptr, kWhite}}, names);
}

std::vector<uint8_t> Water(Names& names) {
  Mesh m;
  const int a = m.Vertex({-90, 20, -425}, 0, 0, kWhite), b = m.Vertex({-40, 20, -425}, 3, 0, kWhite),
            d = m.Vertex({-40, 20, -375}, 3, 3, kWhite), e = m.Vertex({-90, 20, -375}, 0, 3, kWhite);
  m.Quad(a, b, d, e, 0, kUp);
  return ClumpFile(m, {{"water01", kWhite}}, names);
}

std::vector<uint8_t> Bases(Names& names) {
  Mesh m;
  const RwRGBA white = Rgba(245, 245, 240);
  auto box = [&](float cx, float cz, float half, float h) {
    const int a = m.Vertex({cx - half, h, cz - half}, 0, 0, white), b = m.Vertex({cx + half, h, cz - half}, 1, 0, white),
              d = m.Vertex({cx + half, h, cz + half}, 1, 1, white), e = m.Vertex({cx - half, h, cz + half}, 0, 1, white);
    m.Quad(a, b, d, e, 0, kUp);
    const RwRGBA side = Rgba(200, 200, 195);
    for (int k = 0; k < 4; ++k) {
      const float s0 = (k == 0 || k == 3) ? -half : half, t0 = k < 2 ? -half : half;
      const float s1 = (k == 0 || k == 1) ? half : -half, t1 = (k == 0 || k == 3) ? -half : half;
      (void)s1, (void)t1;
      const float xs[4] = {-half, half, half, -half}, zs[4] = {-half, -half, half, half};
      const int j = (k + 1) % 4;
      const Vector3 out{cx + (xs[k] + xs[j]), h / 2, cz + (zs[k] + zs[j])};
      const int p0 = m.Vertex({cx + xs[k], 0, cz + zs[k]}, 0, 0, side), p1 = m.Vertex({cx + xs[j], 0, cz + zs[j]}, 0, 0, side),
                p2 = m.Vertex({cx + xs[j], h, cz + zs[j]}, 0, 0, side), p3 = m.Vertex({cx + xs[k], h, cz + zs[k]}, 0, 0, side);
      const Vector3 mid{cx + (xs[k] + xs[j]) / 2, h / 2, cz + (zs[k] + zs[j]) / 2};
      m.Quad(p0, p1, p2, p3, 0, Vector3{out.x - mid.x, 0, out.z - mid.z});
      (void)s0, (void)t0;
    }
  };
  box(kBase, 0, 0.625f, 0.25f);
  box(0, -kBase, 0.625f, 0.25f);
  box(-kBase, 0, 0.625f, 0.25f);
  // Home plate: a pentagon 17 inches wide, its point toward the catcher.
  const float w = 17.0f / 24.0f, y = 0.03f;
  const int c = m.Vertex({0, y, kHomeZ + 0.3f}, 0, 0, white);
  const Vector3 corners[5] = {{-w, y, kHomeZ - w}, {w, y, kHomeZ - w}, {w, y, kHomeZ}, {0, y, kHomeZ + w}, {-w, y, kHomeZ}};
  for (int k = 0; k < 5; ++k) m.Tri(c, m.Vertex(corners[k], 0, 0, white), m.Vertex(corners[(k + 1) % 5], 0, 0, white), 0, kUp);
  // The pitcher's rubber on top of the mound.
  const int r0 = m.Vertex({-1, kMoundTop + 0.06f, kMoundTopZ - 0.25f}, 0, 0, white), r1 = m.Vertex({1, kMoundTop + 0.06f, kMoundTopZ - 0.25f}, 0, 0, white),
            r2 = m.Vertex({1, kMoundTop + 0.06f, kMoundTopZ + 0.25f}, 0, 0, white), r3 = m.Vertex({-1, kMoundTop + 0.06f, kMoundTopZ + 0.25f}, 0, 0, white);
  m.Quad(r0, r1, r2, r3, 0, kUp);
  return ClumpFile(m, {{nullptr, kWhite}}, names);
}

// The batting-practice net that shields the pitcher: a frame 7 feet wide and 8 feet high
// (x -3 to 4, y -1 to 7, its foot sunk a foot into the ground) in the plane z = 19, strung
// with a half-foot mesh, every bar and strand faced both ways so any camera sees it.
std::vector<uint8_t> PracticeNet(Names& names) {
  Mesh m;
  constexpr float kLeft = -3.0f, kRight = 4.0f, kFoot = -1.0f, kTop = 7.0f, kZ = 19.0f;
  const RwRGBA frame = Rgba(52, 54, 58), strand = Rgba(28, 28, 30);
  auto bar = [&](float x0, float y0, float x1, float y1, RwRGBA colour) {
    for (float facing : {1.0f, -1.0f}) {
      const float z = kZ + 0.02f * facing;
      const int a = m.Vertex({x0, y0, z}, 0, 0, colour), b = m.Vertex({x1, y0, z}, 0, 0, colour),
                d = m.Vertex({x1, y1, z}, 0, 0, colour), e = m.Vertex({x0, y1, z}, 0, 0, colour);
      m.Quad(a, b, d, e, 0, Vector3{0, 0, facing});
    }
  };
  constexpr float kMesh = 0.5f, kStrand = 0.06f, kFrame = 0.25f;
  for (float x = kLeft + kMesh; x < kRight - 0.01f; x += kMesh) bar(x - kStrand / 2, kFoot, x + kStrand / 2, kTop, strand);
  for (float y = kFoot + kMesh; y < kTop - 0.01f; y += kMesh) bar(kLeft, y - kStrand / 2, kRight, y + kStrand / 2, strand);
  bar(kLeft - kFrame, kFoot, kLeft, kTop + kFrame, frame);
  bar(kRight, kFoot, kRight + kFrame, kTop + kFrame, frame);
  bar(kLeft, kTop, kRight, kTop + kFrame, frame);
  return ClumpFile(m, {{nullptr, kWhite}}, names);
}

// A fountain jet: two crossed upright panels of mist, 12 feet high above the jet's base.
std::vector<uint8_t> FountainJet(Names& names) {
  Mesh m;
  const RwRGBA mist = Rgba(230, 240, 255, 200);
  for (int k = 0; k < 2; ++k) {
    const float ax = k ? 0.0f : 3.0f, az = k ? 3.0f : 0.0f;
    const int a = m.Vertex({-ax, 12, -az}, 0, 0, mist), b = m.Vertex({ax, 12, az}, 1, 0, mist),
              d = m.Vertex({ax * 0.2f, 0, az * 0.2f}, 1, 1, mist), e = m.Vertex({-ax * 0.2f, 0, -az * 0.2f}, 0, 1, mist);
    m.tri.push_back({uint16_t(a), uint16_t(b), uint16_t(d)});
    m.tri.push_back({uint16_t(a), uint16_t(d), uint16_t(e)});
    m.mat.push_back(0);
    m.mat.push_back(0);
  }
  return ClumpFile(m, {{"ptxFountainMist", kWhite}}, names);
}

// The jet's spray: it rises out of the basin in two-thirds of a second, plays for two
// seconds and sinks back, three seconds in all.
// The image of an animation file (empty when the writer refuses the nodes).
std::vector<uint8_t> AnimationBytes(const std::vector<nodeanim::Node>& nodes) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!nodeanim::Build(nodes, &bytes, &error)) return {};
  return bytes;
}

std::vector<uint8_t> FountainAnimation() {
  nodeanim::Node root;
  root.name = "Jet";
  root.channels[1] = {{0, -12}, {20, 0}, {60, 0.5f}, {90, -12}};
  return AnimationBytes({root});
}

// ---- the animated props --------------------------------------------------------------------

// A prop's clump: one skinned atomic on the root frame, a frame per bone under it carrying
// the animation hierarchy (on the first bone's frame), each vertex on one bone. The mesh is
// modelled where the animation's first pose puts it, so each bone's inverse matrix is the
// inverse of its first-pose position (`rest`, in the clump's space; the bones are not
// turned at rest). `parents` gives each bone's parent (-1 for the first), depth first.
std::vector<uint8_t> PropFile(const Mesh& mesh, const std::vector<int>& vertexBone, const std::vector<Vector3>& rest,
                              const std::vector<int>& parents, const std::vector<Mat>& mats, Names& names) {
  const int bones = int(rest.size());
  if (mesh.tri.empty() || vertexBone.size() != mesh.v.size() || int(parents.size()) != bones) return {};
  std::vector<RpMaterialObj*> materials = Materials(mats, names);
  RpGeometryObj* g = Geometry(mesh, materials);
  for (RpMaterialObj* m : materials) RpMaterialRelease(m);
  if (!g) return {};
  RpSkinObj* skin = RpSkinMake(bones, int32_t(mesh.v.size()));
  for (size_t v = 0; v < mesh.v.size(); ++v) {
    skin->boneIndices[4 * v] = uint8_t(vertexBone[v]);
    skin->weights[4 * v] = 1.0f;
    for (int k = 1; k < 4; ++k) skin->boneIndices[4 * v + size_t(k)] = rpSKINNOBONE;
  }
  for (int b = 0; b < bones; ++b) {
    RwMatrixSetIdentity(&skin->inverseMatrices[b]);
    skin->inverseMatrices[b].pos = {-rest[size_t(b)].x, -rest[size_t(b)].y, -rest[size_t(b)].z};
  }
  RpSkinGeometrySkinSet(g, skin);
  RpClumpObj* clump = RpClumpMake();
  Frame* root = RwFrameMake();
  RpClumpFrameSet(clump, root);
  std::vector<Frame*> frames;
  std::vector<int32_t> ids, flags;
  for (int b = 0; b < bones; ++b) {
    Frame* f = RwFrameMake();
    const int parent = parents[size_t(b)];
    const Vector3 at = parent < 0 ? rest[size_t(b)]
                                  : Vector3{rest[size_t(b)].x - rest[size_t(parent)].x, rest[size_t(b)].y - rest[size_t(parent)].y,
                                            rest[size_t(b)].z - rest[size_t(parent)].z};
    RwFrameTranslationApply(f, &at, RwCombineReplace);
    RpHAnimFrameIdSet(f, b);
    RwFrameAddChild(parent < 0 ? root : frames[size_t(parent)], f);
    frames.push_back(f);
    ids.push_back(b);
    // Depth first: a bone with a later sibling keeps its parent's matrix for it; a bone
    // without children ends its branch.
    bool sibling = false, child = false;
    for (int o = b + 1; o < bones; ++o) sibling |= parents[size_t(o)] == parent, child |= parents[size_t(o)] == b;
    flags.push_back((sibling ? rpHANIMPUSHPARENTMATRIX : 0) | (child ? 0 : rpHANIMPOPPARENTMATRIX));
  }
  RpHAnimHierarchyObj* h =
      RpHAnimHierarchyMakeFromTables(bones, flags.data(), ids.data(), 0, int32_t(sizeof(RpHAnimStdKey)));
  if (h) {
    RpHAnimFrameHierarchySet(frames[0], h);
    RpHAnimHierarchyBindFrames(h);
  }
  RpAtomicObj* a = RpAtomicMake();
  RpAtomicGeometrySet(a, g, 0);
  RpGeometryRelease(g);
  RpAtomicFrameSet(a, root);
  RpClumpAtomicAdd(clump, a);
  std::vector<uint8_t> bytes = h ? clumpfile::ClumpBytes(clump) : std::vector<uint8_t>{};
  RpClumpFree(clump);
  return bytes;
}

// A box from `lo` to `hi` (its five faces but the floor), all vertices on `bone`.
void PropBox(Mesh& m, std::vector<int>& bone, int b, Vector3 lo, Vector3 hi, RwRGBA top, RwRGBA side, int material) {
  const Vector3 c{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
  auto quad = [&](Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, RwRGBA colour) {
    const int a = m.Vertex(p0, 0, 0, colour), b1 = m.Vertex(p1, 1, 0, colour), d = m.Vertex(p2, 1, 1, colour),
              e = m.Vertex(p3, 0, 1, colour);
    const Vector3 mid{(p0.x + p2.x) / 2, (p0.y + p2.y) / 2, (p0.z + p2.z) / 2};
    m.Quad(a, b1, d, e, material, Vector3{mid.x - c.x, mid.y - c.y, mid.z - c.z});
    bone.insert(bone.end(), 4, b);
  };
  quad({lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, top);
  quad({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, side);
  quad({lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, side);
  quad({lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z}, side);
  quad({hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, side);
}

// A ball of radius r about c on `bone`: white, with a red seam round its middle.
void PropBall(Mesh& m, std::vector<int>& bone, int b, Vector3 c, float r) {
  const int rows = 8, cols = 16;
  const int first = int(m.v.size());
  for (int i = 0; i <= rows; ++i)
    for (int j = 0; j <= cols; ++j) {
      const float e = kPi * (float(i) / rows - 0.5f), a = 2 * kPi * float(j) / cols;
      const bool seam = i == rows / 2 && (j / 2) % 2 == 0;
      m.Vertex({c.x + r * std::cos(e) * std::sin(a), c.y + r * std::sin(e), c.z + r * std::cos(e) * std::cos(a)}, 0, 0,
               seam ? Rgba(200, 30, 30) : Rgba(245, 245, 240));
      bone.push_back(b);
    }
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      const int a = first + i * (cols + 1) + j, d = a + cols + 1;
      const Vector3 mid{(m.v[size_t(a)].x + m.v[size_t(d + 1)].x) / 2 - c.x, (m.v[size_t(a)].y + m.v[size_t(d + 1)].y) / 2 - c.y,
                        (m.v[size_t(a)].z + m.v[size_t(d + 1)].z) / 2 - c.z};
      m.Quad(a, a + 1, d + 1, d, 0, mid);
    }
}

// Where a prop stands: behind the outfield stands at an angle from the line to second base
// (positive toward first), on the ground beyond them.
Vector3 BeyondTheStands(float degrees, float beyond) {
  const float a = degrees * kDeg, d = SampleFenceDistance(a) + kSampleStandsDepth + beyond;
  return Vector3{std::sin(a) * d, 0, kHomeZ - std::cos(a) * d};
}

// The home-run prop ("Animation"): a giant ball on a pillar behind the right-centre stands.
// On a home run it rises 30 feet spinning, hangs there and settles back (7 seconds).
constexpr float kHomeRunPillar = 40.0f, kHomeRunBall = 6.0f, kHomeRunRise = 30.0f;

std::vector<uint8_t> HomeRunProp(Names& names) {
  Mesh m;
  std::vector<int> bone;
  const Vector3 base = BeyondTheStands(28, 10), ball{base.x, kHomeRunPillar + kHomeRunBall, base.z};
  PropBox(m, bone, 0, {base.x - 5, 0, base.z - 5}, {base.x + 5, kHomeRunPillar, base.z + 5}, Rgba(30, 60, 140),
          Rgba(20, 40, 110), 0);
  PropBall(m, bone, 1, ball, kHomeRunBall);
  return PropFile(m, bone, {base, ball}, {-1, 0}, {{nullptr, kWhite}}, names);
}

std::vector<uint8_t> HomeRunPropAnimation() {
  const Vector3 base = BeyondTheStands(28, 10);
  std::vector<nodeanim::Node> nodes(2);
  nodes[0].name = "HomeRunPillar";
  nodes[0].children = {"HomeRunBall"};
  nodes[0].channels[0] = {{0, base.x}};
  nodes[0].channels[1] = {{0, base.y}};
  nodes[0].channels[2] = {{0, base.z}};
  nodes[1].name = "HomeRunBall";
  const float y0 = kHomeRunPillar + kHomeRunBall, y1 = y0 + kHomeRunRise;
  nodes[1].channels[1] = {{0, y0}, {45, y1}, {150, y1}, {210, y0}};
  nodes[1].channels[4] = {{0, 0}, {150, 1080}, {210, 1080}};
  return AnimationBytes(nodes);
}

// The continuous prop ("conanm"): a four-bladed wheel on a mast behind the left-field
// stands, turning once every four seconds for ever.
constexpr float kWheelMast = 55.0f, kWheelRadius = 14.0f;

std::vector<uint8_t> ContinuousProp(Names& names) {
  Mesh m;
  std::vector<int> bone;
  const Vector3 base = BeyondTheStands(-38, 12), hub{base.x, kWheelMast, base.z};
  PropBox(m, bone, 0, {base.x - 1.5f, 0, base.z - 1.5f}, {base.x + 1.5f, kWheelMast, base.z + 1.5f}, Rgba(90, 90, 95),
          Rgba(70, 70, 75), 0);
  // The blades: flat boxes in the mast's upright plane facing +z, one per quarter turn.
  for (int k = 0; k < 4; ++k) {
    const bool across = k % 2 == 0;
    const float sign = k < 2 ? 1.0f : -1.0f;
    const Vector3 lo = across ? Vector3{hub.x + (sign > 0 ? 1.0f : -kWheelRadius), hub.y - 1.5f, hub.z + 2}
                              : Vector3{hub.x - 1.5f, hub.y + (sign > 0 ? 1.0f : -kWheelRadius), hub.z + 2};
    const Vector3 hi = across ? Vector3{lo.x + kWheelRadius - 1, hub.y + 1.5f, hub.z + 2.5f}
                              : Vector3{hub.x + 1.5f, lo.y + kWheelRadius - 1, hub.z + 2.5f};
    const RwRGBA colour = k % 2 ? Rgba(230, 200, 40) : Rgba(200, 40, 40);
    PropBox(m, bone, 1, lo, hi, colour, colour, 0);
  }
  return PropFile(m, bone, {base, hub}, {-1, 0}, {{nullptr, kWhite}}, names);
}

std::vector<uint8_t> ContinuousPropAnimation() {
  const Vector3 base = BeyondTheStands(-38, 12);
  std::vector<nodeanim::Node> nodes(2);
  nodes[0].name = "WheelMast";
  nodes[0].children = {"Wheel"};
  nodes[0].channels[0] = {{0, base.x}};
  nodes[0].channels[1] = {{0, base.y}};
  nodes[0].channels[2] = {{0, base.z}};
  nodes[1].name = "Wheel";
  nodes[1].channels[1] = {{0, kWheelMast}};
  nodes[1].channels[5] = {{0, 0}, {60, 180}, {120, 360}};
  return AnimationBytes(nodes);
}

// ---- the crowd actor ----------------------------------------------------------------------

// The spectator's fifteen bones, depth first as the body animation writes them: hips,
// belly, chest ("Skel_Spine_6"), legs, then eight bones the clips write from the chest:
// the chest again, neck, head, arms and the right hand.
const char* const kBodyBones[15] = {"Skel_Root",  "Skel_Spine_1", "Skel_Spine_6", "Skel_LThigh", "Skel_LShin",
                                    "Skel_RThigh", "Skel_RShin",  "Skel_Pad7",    "Skel_Pad8",   "Skel_Pad9",
                                    "Skel_Pad10",  "Skel_Pad11",  "Skel_Pad12",   "Skel_Pad13",  "Skel_Pad14"};
const char* const kClipBones[8] = {"Skel_Spine_6",   "Skel_Neck",     "Skel_Head",      "Skel_LUpperArm",
                                   "Skel_LForearm",  "Skel_RUpperArm", "Skel_RForearm", "Skel_RHand"};

// The actor: one box per bone in the bone's own frame, each part on a frame of its own
// under the root (the crowd sets each part's frame to its bone's matrix), all of one
// material whose skin the crowd binds per actor: the top quarter of a skin is the face.
std::vector<uint8_t> CrowdActor(Names& names) {
  struct Part {
    float x0, y0, x1, y1;
    bool face;
  } parts[15] = {
      {-0.5f, -0.2f, 0.5f, 0.3f, false},    // hips
      {-0.45f, 0.0f, 0.45f, 0.6f, false},   // belly
      {-0.55f, 0.0f, 0.55f, 0.7f, false},   // chest
      {-0.2f, -0.8f, 0.2f, 0.0f, false},    // thighs and shins
      {-0.18f, -0.8f, 0.18f, 0.0f, false},  {-0.2f, -0.8f, 0.2f, 0.0f, false}, {-0.18f, -0.8f, 0.18f, 0.0f, false},
      {-0.1f, 0.6f, 0.1f, 0.7f, false},     // the chest again (a collar)
      {-0.12f, 0.0f, 0.12f, 0.2f, true},    // neck
      {-0.28f, 0.0f, 0.28f, 0.6f, true},    // head
      {-0.14f, -0.6f, 0.14f, 0.0f, false},  {-0.12f, -0.55f, 0.12f, 0.0f, true},  // left arm
      {-0.14f, -0.6f, 0.14f, 0.0f, false},  {-0.12f, -0.55f, 0.12f, 0.0f, true},  // right arm
      {-0.1f, -0.2f, 0.1f, 0.0f, true},     // right hand
  };
  std::vector<RpMaterialObj*> materials = Materials({{"CrowdActorSkin", kWhite}}, names);
  RpClumpObj* clump = RpClumpMake();
  Frame* root = RwFrameMake();
  RpClumpFrameSet(clump, root);
  bool ok = true;
  // Atomics go on the front of the clump's ring: added last to first, the ring (and the
  // file) holds them in bone order.
  for (int bone = 14; bone >= 0; --bone) {
    const Part& p = parts[bone];
    Mesh m;
    const float v0 = p.face ? 0.02f : 0.35f, v1 = p.face ? 0.22f : 0.95f;
    const float z = 0.2f;
    const int a = m.Vertex({p.x0, p.y1, z}, 0, v0, kWhite), b = m.Vertex({p.x1, p.y1, z}, 1, v0, kWhite),
              d = m.Vertex({p.x1, p.y0, z}, 1, v1, kWhite), e = m.Vertex({p.x0, p.y0, z}, 0, v1, kWhite);
    m.Quad(a, b, d, e, 0, Vector3{0, 0, 1});
    // The back, for figures turned away.
    const int f = m.Vertex({p.x0, p.y1, -z}, 0, v0, kWhite), g = m.Vertex({p.x1, p.y1, -z}, 1, v0, kWhite),
              h = m.Vertex({p.x1, p.y0, -z}, 1, v1, kWhite), k = m.Vertex({p.x0, p.y0, -z}, 0, v1, kWhite);
    m.Quad(f, g, h, k, 0, Vector3{0, 0, -1});
    RpGeometryObj* geometry = Geometry(m, materials);
    if (!geometry) {
      ok = false;
      break;
    }
    Frame* frame = RwFrameMake();
    RwFrameAddChild(root, frame);
    RpAtomicObj* atomic = RpAtomicMake();
    RpAtomicGeometrySet(atomic, geometry, 0);
    RpGeometryRelease(geometry);
    RpAtomicFrameSet(atomic, frame);
    RpClumpAtomicAdd(clump, atomic);
  }
  for (RpMaterialObj* mat : materials) RpMaterialRelease(mat);
  std::vector<uint8_t> bytes = ok ? clumpfile::ClumpBytes(clump) : std::vector<uint8_t>{};
  RpClumpFree(clump);
  return bytes;
}

// The body animation "primary6": seated at frame 0, standing from frame 41 to 42, seated
// again at 80 (the hips rise 0.9 and the thighs swing down).
std::vector<uint8_t> BodyAnimation() {
  std::vector<nodeanim::Node> nodes(15);
  for (int i = 0; i < 15; ++i) nodes[size_t(i)].name = kBodyBones[i];
  nodes[0].children = {"Skel_Spine_1", "Skel_LThigh", "Skel_RThigh", "Skel_Pad7"};
  nodes[1].children = {"Skel_Spine_6"};
  nodes[3].children = {"Skel_LShin"};
  nodes[5].children = {"Skel_RShin"};
  for (int i = 7; i < 14; ++i) nodes[size_t(i)].children = {kBodyBones[i + 1]};
  nodes[0].channels[1] = {{0, 3.4f}, {41, 4.3f}, {42, 4.3f}, {80, 3.4f}};
  nodes[1].channels[1] = {{0, 0.3f}};
  nodes[2].channels[1] = {{0, 0.6f}};
  for (int leg : {3, 5}) {
    nodes[size_t(leg)].channels[0] = {{0, leg == 3 ? -0.25f : 0.25f}};
    nodes[size_t(leg)].channels[3] = {{0, -80}, {41, 0}, {42, 0}, {80, -80}};
    nodes[size_t(leg + 1)].channels[1] = {{0, -0.8f}};
    nodes[size_t(leg + 1)].channels[3] = {{0, 80}, {41, 0}, {42, 0}, {80, 80}};
  }
  return AnimationBytes(nodes);
}

// A clip: the chest's eight bones moving from rest into the clip's motion and back. The
// motion repeats every `period` frames (a loop clip's loop is one period); `style` picks it.
enum ClipStyle { kIdle, kClap, kWave, kCheer, kOneArm, kChop, kFlap, kHeadInHands, kPoint };

std::vector<uint8_t> ClipAnimation(ClipStyle style, float length, float loopStart, float loopEnd, int salt) {
  std::vector<nodeanim::Node> nodes(8);
  for (int i = 0; i < 8; ++i) nodes[size_t(i)].name = kClipBones[i];
  nodes[0].children = {"Skel_Neck", "Skel_LUpperArm", "Skel_RUpperArm"};
  nodes[1].children = {"Skel_Head"};
  nodes[3].children = {"Skel_LForearm"};
  nodes[5].children = {"Skel_RForearm"};
  nodes[6].children = {"Skel_RHand"};
  nodes[1].channels[1] = {{0, 0.7f}};
  nodes[2].channels[1] = {{0, 0.2f}};
  nodes[3].channels[0] = {{0, -0.62f}};
  nodes[3].channels[1] = {{0, 0.62f}};
  nodes[4].channels[1] = {{0, -0.6f}};
  nodes[5].channels[0] = {{0, 0.62f}};
  nodes[5].channels[1] = {{0, 0.62f}};
  nodes[6].channels[1] = {{0, -0.6f}};
  nodes[7].channels[1] = {{0, -0.55f}};
  const float period = loopEnd - loopStart > 4 ? loopEnd - loopStart : 20.0f;
  const float phase = float(salt % 7) * 0.7f;
  // Rest to motion over 8 frames, back over the last 8.
  auto weight = [&](float f) { return std::min({1.0f, f / 8.0f, (length - f) / 8.0f}); };
  auto wave = [&](float f, float cycles) { return std::sin(2 * kPi * cycles * (f - loopStart) / period + phase); };
  struct Channel {
    int node, channel;
    float base, amp, cycles;
  };
  std::vector<Channel> channels;
  switch (style) {
    case kIdle: channels = {{2, 4, 0, 20, 1}, {3, 5, -8, 4, 1}, {5, 5, 8, 4, 1}}; break;
    case kClap: channels = {{3, 3, -70, 0, 1}, {5, 3, -70, 0, 1}, {4, 5, 40, 25, 2}, {6, 5, -40, -25, 2}}; break;
    case kWave: channels = {{5, 5, 150, 0, 1}, {6, 5, 20, 30, 2}, {2, 4, 0, 10, 1}}; break;
    case kCheer: channels = {{3, 5, -155, 15, 2}, {5, 5, 155, -15, 2}, {2, 3, -15, 5, 2}}; break;
    case kOneArm: channels = {{5, 5, 150, 20, 2}, {6, 5, 10, 25, 2}, {3, 5, -10, 5, 1}}; break;
    case kChop: channels = {{5, 5, 140, 0, 1}, {6, 3, -40, 45, 2}, {2, 4, 0, 15, 1}}; break;
    case kFlap: channels = {{3, 5, -40, 30, 3}, {5, 5, 40, -30, 3}, {4, 5, 90, 0, 1}, {6, 5, -90, 0, 1}}; break;
    case kHeadInHands:
      channels = {{3, 5, -135, 10, 1}, {5, 5, 135, -10, 1}, {4, 5, -110, 0, 1}, {6, 5, 110, 0, 1}, {2, 3, 15, 8, 1}};
      break;
    case kPoint: channels = {{5, 3, -80, 10, 1}, {5, 5, 20, 0, 1}, {2, 4, 10, 0, 1}}; break;
  }
  for (const Channel& c : channels) {
    std::vector<nodeanim::Key>& keys = nodes[size_t(c.node)].channels[c.channel];
    keys.clear();
    for (float f = 0; f <= length + 0.01f; f += 5.0f) {
      const float at = std::min(f, length);
      keys.push_back({at, weight(at) * (c.base + c.amp * wave(at, c.cycles))});
      if (at >= length) break;
    }
    if (keys.back().frame < length) keys.push_back({length, 0});
  }
  return AnimationBytes(nodes);
}

struct ClipFile {
  const char* name;
  ClipStyle style;
  float loopStart, loopEnd, length;
};
// The crowd's clip files at the controller table's loops and lengths (frames of 30 a second).
const ClipFile kClipFiles[] = {
    {"idle00", kIdle, 25, 26, 50},          {"idle01", kIdle, 24, 175, 200},       {"idle02", kIdle, 0, 1, 400},
    {"idle03", kIdle, 0, 1, 120},           {"idle04", kIdle, 0, 1, 46},           {"idle05", kIdle, 0, 1, 80},
    {"idle06", kIdle, 0, 1, 85},            {"wave", kWave, 20, 40, 80},           {"idle08", kIdle, 20, 43, 90},
    {"idle10", kIdle, 0, 10, 24},           {"idle11", kClap, 0, 1, 96},           {"idle12", kIdle, 11, 150, 167},
    {"idle13", kIdle, 0, 25, 85},           {"idle14", kPoint, 0, 1, 76},          {"clap02", kClap, 7, 30, 45},
    {"clap00", kClap, 14, 30, 50},          {"handpump", kCheer, 15, 35, 65},      {"clap01", kClap, 14, 30, 45},
    {"cheer", kCheer, 0, 1, 55},            {"chicken", kFlap, 0, 1, 75},          {"horay", kCheer, 0, 1, 45},
    {"onehandpump", kOneArm, 15, 35, 65},   {"twohandedpump", kCheer, 11, 22, 45}, {"Crap", kHeadInHands, 0, 1, 45},
    {"Fu", kPoint, 0, 1, 55},               {"idle07", kIdle, 0, 1, 78},           {"tomhawk", kChop, 10, 45, 70},
    {"scream", kCheer, 0, 1, 75},           {"noo", kHeadInHands, 0, 1, 52},       {"noo02", kHeadInHands, 0, 1, 50},
    {"da", kHeadInHands, 0, 1, 50},         {"jedi", kPoint, 0, 1, 55},            {"idle15", kIdle, 0, 1, 120},
    {"idle09", kWave, 0, 1, 105},
};

// ---- the dictionary ------------------------------------------------------------------------

struct Named {
  std::string name;
  Picture picture;
};

std::vector<Named> DictionaryPictures() {
  std::vector<Named> p = {
      {"grass", Noisy(32, 32, 62, 132, 52, 40, 1)},  {"mow", Noisy(32, 32, 120, 178, 92, 24, 2)},
      {"dirt", Noisy(32, 32, 176, 126, 86, 36, 3)},  {"track", Noisy(32, 32, 138, 98, 70, 30, 4)},
      {"chalk", Solid(8, 8, Pack(250, 250, 250))},   {"wall", Noisy(32, 32, 28, 86, 52, 12, 5)},
      {"seats", Noisy(32, 32, 70, 80, 120, 20, 6)},  {"crowd", CrowdPicture()},
      {"tower", Noisy(16, 16, 120, 120, 125, 20, 7)}, {"lamps", Glow(16, 16, false)},
      {"megavue", Solid(16, 16, Pack(30, 34, 40))},  {"Water01", Noisy(32, 32, 40, 90, 170, 50, 8)},
      {"flagusa", Flag(0, 13, false)},               {"flagzor", Flag(0, 6, true)},
      {"WFal_01", Waterfall(0)},
  };
  // The net: white strings, clear between them.
  Picture net = Solid(16, 16, 0);
  for (int i = 0; i < 16; ++i) net.rgba[size_t(i)] = net.rgba[size_t(i * 16)] = Pack(240, 240, 240);
  p.push_back({"net", net});
  for (const Cell& c : ScoreboardCells()) {
    const bool panel = c.name.size() == 5 && (c.name.compare(0, 4, "Home") == 0 || c.name.compare(0, 4, "Away") == 0);
    p.push_back({c.name, panel ? Solid(8, 4, Pack(30, 50, 110)) : Solid(4, 4, Pack(20, 20, 20))});
  }
  return p;
}

}  // namespace

Generator::Generator(const std::string& scratch) {
  std::vector<texdict::Source> sources;
  for (const Named& n : DictionaryPictures()) {
    const std::vector<uint8_t> tga = Tga(n.picture);
    std::ofstream out(scratch + "/" + n.name + ".tga", std::ios::binary);
    out.write(reinterpret_cast<const char*>(tga.data()), std::streamsize(tga.size()));
    texdict::Source s;
    s.name = n.name;
    s.modes = 0x1102;
    sources.push_back(s);
  }
  std::vector<uint8_t> dictionary;
  if (!texdict::Build(scratch, sources, &dictionary, &error_)) return;
  shared_.push_back({"texdict.tex", dictionary});
  // The front end's copy of the dictionary ("fetexdict.tex") with the quiet crowd.
  {
    const std::vector<uint8_t> tga = Tga(QuietCrowdPicture());
    std::ofstream out(scratch + "/crowd.tga", std::ios::binary);
    out.write(reinterpret_cast<const char*>(tga.data()), std::streamsize(tga.size()));
  }
  std::vector<uint8_t> frontEnd;
  if (!texdict::Build(scratch, sources, &frontEnd, &error_)) return;
  shared_.push_back({"fetexdict.tex", frontEnd});
  Names names;
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } layers[] = {
      {"BLOCK.dff", BlockLayer(names)},   {"GRASS.dff", GrassLayer(names)},       {"PATTERN.dff", PatternLayer(names)},
      {"DIRT.dff", DirtLayer(names)},     {"DIRT2.dff", Dirt2Layer(names)},       {"DIRT3.dff", Dirt3Layer(names)},
      {"DIRTEXTRA1.dff", TrackLayer(names)}, {"DIRTEDGE.dff", DirtEdgeLayer(names)}, {"LINES.dff", LinesLayer(names)},
      {"SHADOW.dff", ShadowLayer(names)}, {"ALPHA.dff", AlphaLayer(names)},       {"MOUNDCOLOR.dff", MoundLayer(names)},
      {"megavue.dff", Megavue(names)},    {"PhysMtl.bin", SurfaceMap()},
  };
  for (const auto& l : layers) {
    if (l.bytes.empty()) {
      error_ = std::string("could not make ") + l.name;
      return;
    }
    shared_.push_back({l.name, l.bytes});
  }
  skyDay_ = SkyLayer(false, names);
  skyNight_ = SkyLayer(true, names);
  for (int d = 0; d < 10; ++d) {
    char name[32];
    std::snprintf(name, sizeof name, "shell.tex/%02d.tga", d);
    shared_.push_back({name, Tga(Digit(d))});
  }
  shared_.push_back({"shell.tex/specular.tga", Tga(Glow(16, 16, false))});
  for (int k = 1; k <= 9; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "crowd.tex/crowd_%02d.tga", k);
    // A face on the top quarter, the shirt below.
    Picture skin = Noisy(16, 16, int(Noise(k, 0, 11) * 200) + 40, int(Noise(k, 1, 11) * 200) + 40,
                         int(Noise(k, 2, 11) * 200) + 40, 30, k);
    const int tone = 150 + int(Noise(k, 3, 11) * 90);
    for (int i = 0; i < 16 * 4; ++i) skin.rgba[size_t(i)] = Pack(tone, tone * 3 / 4, tone * 3 / 5);
    shared_.push_back({name, Tga(skin)});
  }
  shared_.push_back({"crowd.tex/C01_Seat.tga", Tga(Noisy(16, 16, 40, 60, 120, 20, 12))});
  if (skyDay_.empty() || skyNight_.empty()) error_ = "could not make the sky";
}

bool Generator::Ready(std::string* error) const {
  if (error_.empty()) return true;
  *error = error_;
  return false;
}

std::vector<File> Generator::Folder(int stadium, bool night, std::string* error) {
  std::vector<File> files = shared_;
  Names names;
  std::vector<std::string> cellNames;
  cellNames.reserve(64);
  files.push_back({"SKY.dff", night ? skyNight_ : skyDay_});
  files.push_back({"shell.bsp", Shell(stadium, night, names, &cellNames)});
  if (SingleCrowd(stadium)) {
    files.push_back({"Crowd.dff", CrowdModel(true, true, names)});
  } else {
    files.push_back({"Crowd1.dff", CrowdModel(true, false, names)});
    files.push_back({"Crowd2.dff", CrowdModel(false, true, names)});
  }
  const std::string code = stadium::kCodes[stadium];
  files.push_back({"Animation.dff", HomeRunProp(names)});
  files.push_back({"Animation.anim.bin", HomeRunPropAnimation()});
  files.push_back({"conanm.dff", ContinuousProp(names)});
  files.push_back({"conanm.anim.bin", ContinuousPropAnimation()});
  if (code == "ANA") files.push_back({"water.dff", Water(names)});
  if (code == "KC")
    for (int f = 1; f <= 10; ++f) {
      char name[32];
      std::snprintf(name, sizeof name, "shell.tex/WFal_%02d.tga", f);
      files.push_back({name, Tga(Waterfall(f - 1))});
    }
  for (const File& f : files)
    if (f.bytes.empty()) {
      *error = code + ": could not make " + f.name;
      return {};
    }
  return files;
}

std::vector<File> Generator::SharedFiles(std::string* error) {
  std::vector<File> files;
  const std::string common = "stadiums/common/";
  auto add = [&](const std::string& name, const Picture& p) { files.push_back({common + name + ".tga", Tga(p)}); };
  add("staticflag", Flag(0, 1, false));
  for (int f = 1; f <= 13; ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "flagusa_%02d", f);
    add(name, Flag(f - 1, 13, false));
  }
  for (int f = 1; f <= 6; ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "flagzor_%02d", f);
    add(name, Flag(f - 1, 6, true));
  }
  add("LightBloom", BloomPicture(32));
  add("LightFlare", Glow(64, 32, true));
  add("MegavueMug", Noisy(32, 32, 30, 60, 130, 30, 13));
  add("FrontEndMegavue", FrontEndScreen());
  add("ptxFountainMist", Glow(16, 16, false));
  Names names;
  files.push_back({"objects/bases.dff", Bases(names)});
  files.push_back({common + "ptxfountain.dff", FountainJet(names)});
  files.push_back({common + "hrd_net.dff", PracticeNet(names)});
  files.push_back({common + "fountain.anim.bin", FountainAnimation()});
  const std::string crowd = "stadiums/crowd/";
  files.push_back({crowd + "crowd.dff", CrowdActor(names)});
  files.push_back({crowd + "CrowdActorSkin.tga", Tga(Noisy(16, 16, 200, 200, 200, 10, 14))});
  files.push_back({crowd + "primary6.anim.bin", BodyAnimation()});
  int salt = 0;
  for (const ClipFile& c : kClipFiles)
    files.push_back({crowd + c.name + ".anim.bin", ClipAnimation(c.style, c.length, c.loopStart, c.loopEnd, ++salt)});
  for (const File& f : files)
    if (f.bytes.empty()) {
      *error = "could not make " + f.name;
      return {};
    }
  return files;
}

}  // namespace park
