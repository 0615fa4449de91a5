// The overlay's 3D models: simple unlit shapes sized for the panels that use them. Each
// is built in overlay pixels around its anchor for the depth its panel puts it at: at
// depth d one overlay pixel spans d / 640 world units, and the overlay camera sees world
// +x on the left of the screen, so a shape that reaches right of its anchor lies at -x.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frontend/shell/fe_keyboard.h"
#include "osd/fe_clump_man.h"
#include "tools/model_set.h"
#include "tools/overlay_art.h"
#include "tools/texdict_writer.h"

namespace overlayart {

namespace {

using models::Mesh;

// Adds a flat rectangle in overlay pixels (x0..x1 right of the anchor, y0..y1 up) at
// depth offset z, seen from both faces, in material `material`.
void Rect(Mesh& m, float k, float x0, float y0, float x1, float y1, uint16_t material, float z = 0) {
  const uint16_t b = uint16_t(m.vertices.size());
  for (Vector3 v : {Vector3{-x0 * k, y0 * k, z}, Vector3{-x1 * k, y0 * k, z}, Vector3{-x0 * k, y1 * k, z},
                    Vector3{-x1 * k, y1 * k, z}}) {
    m.vertices.push_back(v);
    m.normals.push_back({0, 0, -1});
    m.uvs.push_back({0, 0});
  }
  m.triangles.push_back({{b, uint16_t(b + 1), uint16_t(b + 2)}, material});
  m.triangles.push_back({{uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3)}, material});
  m.triangles.push_back({{b, uint16_t(b + 2), uint16_t(b + 1)}, material});
  m.triangles.push_back({{uint16_t(b + 2), uint16_t(b + 3), uint16_t(b + 1)}, material});
}

}  // namespace

void Fan(Mesh& m, float k, float cx, float cy, const std::vector<std::pair<float, float>>& points, uint16_t material,
         float z, int faces) {
  const uint16_t c = uint16_t(m.vertices.size());
  auto put = [&](float x, float y) {
    m.vertices.push_back({-x * k, y * k, z});
    m.normals.push_back({0, 0, -1});
    m.uvs.push_back({0, 0});
  };
  put(cx, cy);
  for (auto [x, y] : points) put(x, y);
  const int n = int(points.size());
  for (int i = 0; i < n; ++i) {
    const uint16_t a = uint16_t(c + 1 + i), b = uint16_t(c + 1 + (i + 1) % n);
    m.triangles.push_back({{c, a, b}, material});
    if (faces == 2) m.triangles.push_back({{c, b, a}, material});
  }
}

void LogoDisc(Mesh& m, float k, float r, uint16_t material, float z) {
  const size_t first = m.vertices.size();
  Fan(m, k, 0, 0, Circle(0, 0, r, 32), material, z);
  for (size_t i = first; i < m.vertices.size(); ++i) {
    // The screens turn a logo half round about the vertical axis: its picture's left column
    // lies at the model's +x.
    const float x = m.vertices[i].x / k, y = m.vertices[i].y / k;
    m.uvs[i] = {0.5f + x / (2 * r), 0.5f - y / (2 * r)};
  }
}

RpClumpObj* LogoBackAdd(RpClumpObj* logo, float k, float r, float z, const RwRGBA& colour) {
  if (logo == nullptr) return nullptr;
  // The back's picture runs the other way across x, so that it reads left to right from
  // its own side.
  Mesh m;
  Fan(m, k, 0, 0, Circle(0, 0, r, 32), 1, z);
  for (size_t i = 0; i < m.vertices.size(); ++i) {
    const float x = m.vertices[i].x / k, y = m.vertices[i].y / k;
    m.uvs[i] = {0.5f - x / (2 * r), 0.5f - y / (2 * r)};
  }
  RpClumpObj* back = models::Unlit(m, {colour, colour}, nullptr, true);
  if (back == nullptr || back->atomicList.next == &back->atomicList) {
    if (back != nullptr) RpClumpFree(back);
    RpClumpFree(logo);
    return nullptr;
  }
  // Added to the front of the logo's atomics, the back is drawn before the face.
  RpAtomicObj* a = RpAtomicFromClumpLink(back->atomicList.next);
  RpClumpAtomicRemove(back, a);
  RpAtomicFrameSet(a, RpClumpFrameGet(logo));
  RpClumpFree(back);
  RpClumpAtomicAdd(logo, a);
  return logo;
}

RpClumpObj* LogoWear(RpClumpObj* logo, int material, int club) {
  if (logo == nullptr) return nullptr;
  models::TextureNames names;
  const std::string name = LogoTextureName(club);
  struct Binding {
    Texture* texture;
    int material;
  } binding{names.Get(name.c_str()), material};
  RpClumpVisitAtomics(
      logo,
      [](RpAtomicObj* a, void* data) {
        const Binding& b = *static_cast<const Binding*>(data);
        if (a->geometry != nullptr && b.material < a->geometry->matList.numMaterials)
          RpMaterialTextureBind(a->geometry->matList.materials[b.material], b.texture);
        return a;
      },
      &binding);
  return logo;
}

std::vector<std::pair<float, float>> Circle(float cx, float cy, float r, int segments) {
  std::vector<std::pair<float, float>> p;
  for (int i = 0; i < segments; ++i) {
    const float a = 6.2831853f * float(i) / float(segments);
    p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return p;
}

namespace {

// Every overlay model shows in its materials' colours whatever lights are on.
RpClumpObj* Flat(const Mesh& m, const std::vector<RwRGBA>& colours) { return models::Unlit(m, colours, nullptr, true); }

constexpr RwRGBA kPanel{14, 26, 60, 255};
constexpr RwRGBA kPanelDark{6, 12, 30, 255};
constexpr RwRGBA kGold{230, 180, 30, 255};
constexpr RwRGBA kHighlight{40, 80, 170, 255};
// The in-play panels' bands (the batting club's row, the pitcher's and the batter's name
// bands): a deeper blue than the highlight, so that the club's yellow and the near-white
// names on them read at 4.5 or more.
constexpr RwRGBA kBand{28, 58, 130, 255};
constexpr RwRGBA kWhite{245, 245, 240, 255};

// Count panel pieces at depth 30 around (X, 380): the frame (3), the body's gold top edge,
// the batting club's row with the body behind both club lines and the count, the count
// row and its rule.
RpClumpObj* CountPiece(int n) {
  const float k = 30.0f / 640.0f;
  Mesh m;
  switch (n) {
    case 3:
      // A thin gold ring with nothing inside: the distance meter shows it at scale 1.5 round
      // its title band and readout. In the count panel it lies behind the body, which hides it.
      Rect(m, k, -70, -10, 70, -8, 0, 0.01f);
      Rect(m, k, -70, 32, 70, 34, 0, 0.01f);
      Rect(m, k, -70, -8, -68, 32, 0, 0.01f);
      Rect(m, k, 68, -8, 70, 32, 0, 0.01f);
      return Flat(m, {kGold});
    case 12:
      Rect(m, k, -104, 38, 98, 42, 0, -0.01f);
      return Flat(m, {kGold});
    case 9:
      Rect(m, k, -104, -54, 98, -24, 0, -0.01f);
      return Flat(m, {kPanelDark});
    case 10:
      Rect(m, k, -104, -24, 98, -21, 0, -0.02f);
      return Flat(m, {kGold});
    default: {
      // 13-16: the panel's body, and on it the batting club's row, away (top) or home
      // (bottom), and the light cells the runs stand in (written dark), at the left-hand
      // panel's club lines (15, 16) or the right-hand one's (13, 14).
      const bool home = n == 14 || n == 16, left = n >= 15;
      const float x0 = left ? -20 : -62, runs = left ? 36 : -6;
      const float y0 = home ? -25 : 1, y1 = home ? -2 : 24;
      Rect(m, k, -104, -58, 98, 38, 2);
      Rect(m, k, x0, y0, runs - 2, y1, 0, -0.02f);
      Rect(m, k, runs, 1, runs + 24, 24, 1, -0.02f);
      Rect(m, k, runs, -25, runs + 24, -2, 1, -0.02f);
      return Flat(m, {kBand, {225, 225, 215, 255}, kPanel});
    }
  }
}

// The headers' baseball (model 0): a white ball.
RpClumpObj* Ball(float radius) {
  std::vector<float> radii, heights;
  for (int i = 0; i <= 8; ++i) {
    const float a = 3.14159265f * float(i) / 8.0f;
    radii.push_back(radius * std::sin(a));
    heights.push_back(-radius * std::cos(a));
  }
  return Flat(models::Lathe(radii, heights, 12), {kWhite});
}

// The club logos: a white ring round a disc that wears the club's picture (its letters
// over its nickname on its colour), about 24 pixels across at depth 40 and scale 1.2 (the
// box score shows it near 160 across at depth 25 and scale 3), facing the camera once
// turned about the vertical axis.
RpClumpObj* Logo(int club) {
  const float k = 0.75f * 40.0f / 640.0f / 1.2f;
  // Every panel turns a logo half round about the vertical axis, so its layers stack
  // towards +z.
  Mesh m;
  Fan(m, k, 0, 0, Circle(0, 0, 26, 24), 0);
  LogoDisc(m, k, 20, 1, 0.02f);
  return LogoWear(LogoBackAdd(Flat(m, {kWhite, kWhite}), k, 20, -0.02f, kWhite), 1, club);
}

// The replay banner, depth 10 at scale 1: "REPLAY" in white block letters on a dark plate
// with a gold rim, so that a replay says what it is as it flies in.
RpClumpObj* ReplayBanner() {
  const float k = 10.0f / 640.0f;
  static const char* const kGlyphs[6][7] = {
      {"XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"},  // R
      {"XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"},  // E
      {"XXXX.", "X...X", "X...X", "XXXX.", "X....", "X....", "X...."},  // P
      {"X....", "X....", "X....", "X....", "X....", "X....", "XXXXX"},  // L
      {".XXX.", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"},  // A
      {"X...X", "X...X", ".X.X.", "..X..", "..X..", "..X..", "..X.."},  // Y
  };
  Mesh m;
  Rect(m, k, -162, -50, 162, 50, 0);
  Rect(m, k, -156, -44, 156, 44, 1, -0.01f);
  const float cell = 8, left = -140, top = 28;
  for (int g = 0; g < 6; ++g)
    for (int row = 0; row < 7; ++row) {
      const char* line = kGlyphs[g][row];
      for (int c = 0; c < 5;) {
        if (line[c] != 'X') {
          ++c;
          continue;
        }
        int end = c;
        while (end < 5 && line[end] == 'X') ++end;
        const float x0 = left + float(g) * 6 * cell + float(c) * cell, y1 = top - float(row) * cell;
        Rect(m, k, x0, y1 - cell, x0 + float(end - c) * cell, y1, 2, -0.02f);
        c = end;
      }
    }
  return Flat(m, {kGold, kPanel, kWhite});
}

}  // namespace

RpClumpObj* OverlayModel(int n) {
  Mesh m;
  switch (n) {
    case 0:
      return Ball(1.5f);
    case FeClumpMan::kReplayBanner:
      return ReplayBanner();
    case 3: case 9: case 10: case 12: case 13: case 14: case 15: case 16:
      return CountPiece(n);
    case 1: case 2: {
      // A batter's card of the line score's due-up row at depth 41 and scale 5.5, turned half
      // round, centred on the batter's anchor: a grey rim round his picture (1) and the dark
      // card (2, shown at about two-thirds alpha) behind his name, picture, figures and
      // number line, so that they read over the field.
      const float k = 41.0f / 640.0f / 5.5f;
      if (n == 1) Rect(m, k, -17, -49, 64, 55, 0);  // the turn puts it left of the anchor
      else Rect(m, k, -88, -72, 88, 78, 0, -0.02f);
      return Flat(m, {n == 1 ? RwRGBA{128, 128, 128, 255} : kPanelDark});
    }
    case 4: {  // the runners diamond, depth 25, turned half round about the vertical axis
      // Its gold rim runs through the bases (the runners' dots stand 24 pixels out) and its
      // inside holds the widest inning text of a game's regulation innings ("2 nd", 29 pixels
      // by 9 at the centre) clear of the rim.
      const float k = 25.0f / 640.0f;
      Fan(m, k, 0, 0, {{0, -27}, {27, 0}, {0, 27}, {-27, 0}}, 0);
      Fan(m, k, 0, 0, {{0, -23}, {23, 0}, {0, 23}, {-23, 0}}, 1, 0.02f);  // turned half round
      return Flat(m, {kGold, kPanel});
    }
    case 5: case 6: {  // the player-status panel and its header band, depth 30, from its resting x rightwards
      // The band reaches down under the pitcher's number and name (y 234, 6 under the
      // anchor), above the pitch list (y 209).
      const float k = 30.0f / 640.0f;
      if (n == 5) Rect(m, k, 0, -96, 218, 34, 0);
      else Rect(m, k, 0, -12, 218, 34, 0, -0.01f);
      return Flat(m, {n == 5 ? kPanel : kBand});
    }
    case 7: case 8: {  // the Guess Pitch legend, depth 30
      const float k = 30.0f / 640.0f;
      if (n == 7) Rect(m, k, 0, -68, 226, 16, 0);
      else Rect(m, k, 0, -12, 226, 16, 0, -0.01f);
      return Flat(m, {n == 7 ? kPanel : kBand});
    }
    case 11: {  // a runner's dot, depth 23
      const float k = 23.0f / 640.0f;
      Fan(m, k, 0, 0, Circle(0, 0, 4, 12), 0);
      return Flat(m, {{255, 220, 40, 255}});
    }
    case 17: {  // the inning arrow, depth 25
      const float k = 25.0f / 640.0f;
      Fan(m, k, 0, 0, {{-6, -4}, {6, -4}, {0, 6}}, 0);
      return Flat(m, {kWhite});
    }
    case 18: {  // the controlled player's edge arrow, depth 100 at scale 3, pointing along +x
      const float k = 100.0f / 640.0f / 3.0f;
      Fan(m, k, 0, 0, {{-10, -7}, {10, 0}, {-10, 7}}, 0);
      return Flat(m, {{255, 220, 40, 255}});
    }
    case 19: {  // the batter introduction's banner, depth 55 at scale 1.61
      const float k = 55.0f / 640.0f / 1.61f;
      // Light, so that the batter's name in dark letters reads on it; it stays above the
      // statistics line under the name (y 106 to 150 at y 128).
      Rect(m, k, -300, -22, 300, 22, 0);
      return Flat(m, {{215, 222, 235, 255}});
    }
    case 22: case 23: {
      // The match-up header's emblem at depth 35 and scale 2, turned half round: a home plate
      // with a gold rim (22) over a large disc drawn at half alpha (23).
      const float k = 35.0f / 640.0f / 2.0f;
      if (n == 23) {
        Fan(m, k, 0, 0, Circle(0, 0, 50, 32), 0);
        return Flat(m, {kPanel});
      }
      Fan(m, k, 0, 0, {{-40, 20}, {40, 20}, {40, -10}, {0, -44}, {-40, -10}}, 0);
      Fan(m, k, 0, 0, {{-34, 15}, {34, 15}, {34, -8}, {0, -37}, {-34, -8}}, 1, 0.02f);
      return Flat(m, {kGold, kWhite});
    }
    case 21: {  // the hit chart's field: a green quarter with a brown infield
      const float k = 25.0f / 640.0f / 0.9f;
      std::vector<std::pair<float, float>> fan{{0, -40}};
      for (int i = 0; i <= 8; ++i) {
        const float a = 0.785398f + 1.570796f * float(i) / 8.0f;
        fan.push_back({60 * std::cos(a), -40 + 60 * std::sin(a)});
      }
      Fan(m, k, 0, -40, fan, 0);
      Fan(m, k, 0, -40, {{0, -40}, {18, -22}, {0, -4}, {-18, -22}}, 1, -0.02f);
      return Flat(m, {{40, 130, 50, 255}, {150, 100, 60, 255}});
    }
    case 24: case 25: case 26: case 27: {
      // The contest's standings rows at depth 55, from the row's anchor rightwards under its
      // number, name, home runs and longest ball: the leader's plate has a gold face (24),
      // the others a blue one (26), each on a darker back drawn at about two-thirds alpha.
      // The face stands round the row's texts (from 6 under the anchor to 8 over it) with
      // room to spare, so that the gold edge along its top runs clear over the small number.
      const float k = 55.0f / 640.0f;
      if (n == 25 || n == 27) {
        Rect(m, k, 6, -20, 276, 18, 0, 0.02f);
        return Flat(m, {n == 25 ? kGold : kPanelDark});
      }
      Rect(m, k, 10, -16, 272, 14, 0);
      Rect(m, k, 10, 12, 272, 14, 1, -0.01f);
      return Flat(m, {n == 24 ? kHighlight : kPanel, kGold});
    }
    case 29: case 30: {
      // The contest's batter panel at depth 55 and scale 1.2, reaching in from the screen's
      // right edge (turned half round on the left) behind the name, the number, the column
      // header and the three value boxes; the back (30) is drawn dimmed.
      const float k = 55.0f / 640.0f / 1.2f;
      // The pieces do not overlap, so they look the same from either face.
      // The uniform number stands 188 pixels in from the edge, so the plate reaches past it.
      if (n == 30) {
        Rect(m, k, -212, -58, 0, -54, 0);
        Rect(m, k, -212, 10, 0, 14, 0);
        Rect(m, k, -212, -54, -208, 10, 0);
        return Flat(m, {kPanelDark});
      }
      Rect(m, k, -208, -54, 0, 8, 0);
      Rect(m, k, -208, 8, 0, 10, 1);
      return Flat(m, {kPanel, kGold});
    }
    case 31: case 32: {
      // A value box of the batter panel, depth 55 at scale 1.2, round its value: the value's
      // figures stand from 4 to 15 pixels over their anchor, 10 under the box's, so the box
      // reaches 9 above and below its anchor and holds them whole, on the gold of its back.
      const float k = 55.0f / 640.0f / 1.2f;
      if (n == 32) {
        Rect(m, k, -20, -11, 20, 9, 0, 0.01f);
        return Flat(m, {kGold});
      }
      Rect(m, k, -18, -9, 18, 9, 0);
      return Flat(m, {kHighlight});
    }
    case 33: case 34: {
      // The distance meter's bands at depth 31 and scale 0.69, anchored 40 pixels above the
      // meter's centre: the title's backing (34, inside the frame's upper half) under a gold
      // rule along its top (33).
      const float k = 31.0f / 640.0f / 0.69f;
      if (n == 33) Rect(m, k, -100, 3, 100, 6, 0, -0.01f);
      else Rect(m, k, -100, -24, 100, 6, 0);
      return Flat(m, {n == 33 ? kGold : kPanel});
    }
    case 35: case 36: {
      // Its readout at depth 30 and scale 0.69, in the frame's lower half: the plate the
      // distance stands on (35) over a darker surround (36).
      const float k = 30.0f / 640.0f / 0.69f;
      if (n == 35) Rect(m, k, -62, -48, 62, -25, 0, -0.01f);
      else Rect(m, k, -100, -50, 100, -24, 0);
      return Flat(m, {n == 35 ? kHighlight : kPanelDark});
    }
    case 37: case 38:
      // The two leagues' logos: their all-star teams'.
      return Logo(n == 37 ? 31 : 30);
    default: {
      // Models no panel of the match overlay shows: a small grey tile.
      Rect(m, 30.0f / 640.0f, -8, -8, 8, 8, 0);
      return Flat(m, {{128, 128, 128, 255}});
    }
  }
}

RpClumpObj* LogoModel(int club) { return Logo(club); }

LogoLook LogoLookOf(int club) {
  // Hues a golden angle apart, so neighbouring club numbers look nothing alike; two
  // brightnesses; a star of 3 to 7 points, white on a dark disc and dark on a light one.
  const float h = std::fmod(137.508f * float(club), 360.0f) / 60.0f, v = club % 2 ? 0.6f : 0.95f;
  const float s = 0.85f, c = v * s, x = c * (1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f)), m = v - c;
  float rgb[3];
  switch (int(h)) {
    case 0: rgb[0] = c, rgb[1] = x, rgb[2] = 0; break;
    case 1: rgb[0] = x, rgb[1] = c, rgb[2] = 0; break;
    case 2: rgb[0] = 0, rgb[1] = c, rgb[2] = x; break;
    case 3: rgb[0] = 0, rgb[1] = x, rgb[2] = c; break;
    case 4: rgb[0] = x, rgb[1] = 0, rgb[2] = c; break;
    default: rgb[0] = c, rgb[1] = 0, rgb[2] = x; break;
  }
  LogoLook look{};
  for (int i = 0; i < 3; ++i) look.disc[i] = uint8_t(std::lround(255.0f * (rgb[i] + m)));
  const int light = 299 * look.disc[0] + 587 * look.disc[1] + 114 * look.disc[2] > 150000;
  for (uint8_t& b : look.star) b = light ? 30 : 250;
  look.points = 3 + club % 5;
  return look;
}

namespace {

bool FileWrite(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  if (clumpfile::BytesFileWrite(bytes, path.c_str())) return true;
  *error = "cannot write " + path;
  return false;
}

bool ModelFileWrite(const std::string& path, int count, RpClumpObj* (*make)(int), std::string* error) {
  std::vector<uint8_t> bytes(4);
  const uint32_t n = uint32_t(count);
  std::memcpy(bytes.data(), &n, 4);
  for (int i = 0; i < count; ++i) {
    RpClumpObj* c = make(i);
    const std::vector<uint8_t> chunk = c != nullptr ? clumpfile::ClumpBytes(c) : std::vector<uint8_t>{};
    if (c != nullptr) RpClumpFree(c);
    if (chunk.empty()) {
      *error = "cannot make overlay model " + std::to_string(i);
      return false;
    }
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
  }
  return FileWrite(path, bytes, error);
}

// A baseball seen face on, `r` pixels across at depth `depth`: a white disc with two red
// seams, on a gold ring when `ring`. One face: the front end keeps both of its balls on
// screen (see Fan).
RpClumpObj* FlatBall(float depth, float r, bool ring) {
  const float k = depth / 640.0f;
  Mesh m;
  if (ring) Fan(m, k, 0, 0, Circle(0, 0, r * 1.25f, 32), 2, 0, 1);
  Fan(m, k, 0, 0, Circle(0, 0, r, 32), 0, ring ? -0.02f * depth / 50 : 0.0f, 1);
  for (int side : {-1, 1}) {
    std::vector<std::pair<float, float>> seam;
    for (int i = 0; i <= 10; ++i) {
      const float a = -1.1f + 2.2f * float(i) / 10.0f;
      seam.push_back({float(side) * (r * 1.45f - r * 0.9f * std::cos(a)), r * 0.9f * std::sin(a)});
    }
    for (int i = 10; i >= 0; --i) {
      const float a = -1.1f + 2.2f * float(i) / 10.0f;
      seam.push_back({float(side) * (r * 1.35f - r * 0.9f * std::cos(a)), r * 0.85f * std::sin(a)});
    }
    Fan(m, k, float(side) * r * 0.5f, 0, seam, 1, -0.04f * depth / 50, 1);
  }
  return Flat(m, {kWhite, {200, 30, 30, 255}, kGold});
}

// The on-screen keyboard's frame at depth 80 around the keyboard's origin: a gold rim, the
// dark body behind the three rows of keys, and the name field along its top with its rule.
RpClumpObj* KeyboardFrame() {
  const float k = 80.0f / 640.0f;
  Mesh m;
  // Its foot a few pixels under the digits row, clear of the button bar's legend below.
  Rect(m, k, FeKeyboard::kFrameLeft, FeKeyboard::kFrameBottom, FeKeyboard::kFrameRight, FeKeyboard::kFrameTop, 0);
  // The face, 3 pixels inside the rim.
  Rect(m, k, FeKeyboard::kFrameLeft + 3, FeKeyboard::kFrameBottom + 3, FeKeyboard::kFrameRight - 3,
       FeKeyboard::kFrameTop - 3, 1, -0.01f);
  Rect(m, k, -174, 66, 174, 96, 2, -0.02f);
  Rect(m, k, -174, 62, 174, 64, 0, -0.02f);
  return Flat(m, {kGold, kPanel, kPanelDark});
}

// The hint balloon's plate: a dark band with a gold edge under the balloon's text, drawn at
// depth 50 and scale 6.3 with its origin 285 pixels right of the balloon's left end and 24
// below its top; it reaches far enough left for the widest text the balloon shows. The
// overlay's models take pixel offsets with y up, as the overlay places them.
RpClumpObj* HintPlate() {
  const float k = 50.0f / 640.0f / 6.3f;
  Mesh m;
  Rect(m, k, -340, -38, 110, 6, 0);
  Rect(m, k, -340, 6, 110, 9, 1, -0.01f);
  return Flat(m, {{25, 30, 55, 255}, kGold});
}

}  // namespace

// The front end's models: the hint balloon's plate (65), its emblem (83, a ball on a gold
// ring, depth 50), its spinning ball (67, depth 10) and the keyboard's frame (68); the rest
// have no shape of their own yet.
RpClumpObj* FrontEndModel(int n) {
  if (RpClumpObj* c = TeamSelectModel(n)) return c;
  if (RpClumpObj* c = RosterModel(n)) return c;
  switch (n) {
    case 65: return HintPlate();
    case 67: return FlatBall(10, 12, false);
    case 68: return KeyboardFrame();
    case 83: return FlatBall(50, 34, true);
    default: {
      Mesh m;
      Rect(m, 0.001f, 0, 0, 0.01f, 0.01f, 0);  // nothing to see
      return Flat(m, {{0, 0, 0, 0}});
    }
  }
}

bool OverlayModelsWrite(const std::string& root, std::string* error) {
  const std::string osd = root + "/Frontend/Art/OSD", logos = osd + "/LogoSmal", fe = root + "/Frontend/Art/Clumps";
  if (!MakeDirs(logos) || !MakeDirs(fe)) {
    *error = "cannot make " + logos + " or " + fe;
    return false;
  }
  if (!LogoPicturesWrite(root, error) || !ModelFileWrite(osd + "/Clumps.bin", FeClumpMan::kModels, OverlayModel, error) ||
      !ModelFileWrite(fe + "/Clumps.bin", FeClumpMan::kModels, FrontEndModel, error))
    return false;
  // The player card's picture until the card gives the player's own, and the panel behind
  // it: a dark frame round a sky fading to the horizon.
  std::vector<uint32_t> picture(16 * 16, 0xFF686060u), backing(32 * 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool rim = x < 3 || x > 28 || y < 2 || y > 29;
      backing[size_t(y * 32 + x)] = rim ? 0xFF3C221Eu : 0xFFD70000u | uint32_t(150 + 2 * y) << 8 | uint32_t(120 + 3 * y);
    }
  if (!FileWrite(fe + "/" + kCardPictureTexture + ".tga", texdict::TgaImage(16, 16, picture), error) ||
      !FileWrite(fe + "/" + kCardBackingTexture + ".tga", texdict::TgaImage(32, 32, backing), error))
    return false;
  for (int club = 0; club < 32; ++club) {
    RpClumpObj* c = Logo(club);
    const std::vector<uint8_t> bytes = c != nullptr ? clumpfile::ClumpBytes(c) : std::vector<uint8_t>{};
    if (c != nullptr) RpClumpFree(c);
    if (bytes.empty() || !FileWrite(logos + "/" + FeClumpMan::kLogoFiles[club], bytes, error)) {
      if (error->empty()) *error = "cannot make logo " + std::to_string(club);
      return false;
    }
  }
  return true;
}

}  // namespace overlayart
