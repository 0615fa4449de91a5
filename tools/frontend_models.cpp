// The front end's models of the game set-up screens: the club logos at panel size (models
// 0-31 by club code), each club's park art (32 + club code: a diamond of grass and dirt in
// the club's colours), the challenge emblem (82), the map of the country (86) and the away
// and home markers (87, 88), the post-game report's models (77-81), the playoffs' emblem
// (91), and the season screens' major-league logo (62) and award trophies (69-74, 89, 90).
// Sizes are in overlay pixels at the depth and scale the screens
// put them at (one overlay pixel spans depth / 640 world units); the screens turn logos and
// art half round about the vertical axis.
#include <array>
#include <cmath>
#include <vector>

#include "tools/model_set.h"
#include "tools/overlay_art.h"

namespace overlayart {

namespace {

using models::Mesh;

// A polygon fanned from its centroid.
void Poly(Mesh& m, float k, const std::vector<std::pair<float, float>>& points, uint16_t material, float z) {
  float cx = 0, cy = 0;
  for (auto [x, y] : points) cx += x / float(points.size()), cy += y / float(points.size());
  Fan(m, k, cx, cy, points, material, z);
}


RwRGBA Rgba(const uint8_t c[3]) { return RwRGBA{c[0], c[1], c[2], 255}; }

// A flat ring between radii r0 and r1, both faces.
void Annulus(Mesh& m, float k, float r0, float r1, int segments, uint16_t material) {
  const uint16_t b = uint16_t(m.vertices.size());
  for (int i = 0; i < segments; ++i) {
    const float a = 6.2831853f * float(i) / float(segments);
    for (float r : {r0, r1}) {
      m.vertices.push_back({-r * std::cos(a) * k, r * std::sin(a) * k, 0});
      m.normals.push_back({0, 0, -1});
      m.uvs.push_back({0, 0});
    }
  }
  for (int i = 0; i < segments; ++i) {
    const uint16_t i0 = uint16_t(b + 2 * i), o0 = uint16_t(i0 + 1), i1 = uint16_t(b + 2 * ((i + 1) % segments)),
                   o1 = uint16_t(i1 + 1);
    for (auto t : {std::array<uint16_t, 3>{i0, o0, i1}, std::array<uint16_t, 3>{i1, o0, o1}}) {
      m.triangles.push_back({{t[0], t[1], t[2]}, material});
      m.triangles.push_back({{t[0], t[2], t[1]}, material});
    }
  }
}

// A club logo about 130 pixels across at depth 40 and scale 0.8: a white rim round a disc
// that wears the club's picture on both faces. The rim and the disc do not overlap: the
// front end draws its models without sorting their faces. The picture's back lies behind
// the disc (LogoBackAdd).
RpClumpObj* PanelLogo(int club) {
  const float k = (40.0f / 640.0f) / 0.8f * 65.0f / 26.0f;
  Mesh m;
  Annulus(m, k, 22, 26, 32, 0);
  LogoDisc(m, k, 22, 1, 0);
  return LogoWear(LogoBackAdd(models::Unlit(m, {{255, 255, 255, 255}, {255, 255, 255, 255}}, nullptr, true), k, 22,
                              -0.05f, {255, 255, 255, 255}),
                  1, club);
}

// A park's art about 90 pixels across at depth 40 and scale 0.75: a grass square turned on
// its point, the infield dirt and the bases, framed in the club's colour.
RpClumpObj* ParkArt(int club) {
  const float k = (40.0f / 640.0f) / 0.75f;
  const LogoLook look = LogoLookOf(club);
  Mesh m;
  Poly(m, k, {{0, -50}, {50, 0}, {0, 50}, {-50, 0}}, 0, 0);
  Poly(m, k, {{0, -42}, {42, 0}, {0, 42}, {-42, 0}}, 1, -0.5f);
  Poly(m, k, {{0, -30}, {22, -8}, {0, 14}, {-22, -8}}, 2, -1.0f);
  for (auto [x, y] : std::vector<std::pair<float, float>>{{0, -30}, {22, -8}, {0, 14}, {-22, -8}})
    Poly(m, k, {{x, y - 3}, {x + 3, y}, {x, y + 3}, {x - 3, y}}, 3, -1.5f);
  return models::Unlit(m, {Rgba(look.disc), {40, 130, 50, 255}, {170, 120, 70, 255}, {250, 250, 250, 255}},
                       nullptr, true);
}

// The map: a rough outline of the country in the map screen's frame (the markers' x 99-404
// and y 130-290 overlay pixels around the anchor at (255, 220)), at depth 40 and scale 3.
RpClumpObj* CountryMap() {
  const float k = (40.0f / 640.0f) / 3.0f;
  Mesh m;
  const std::vector<std::pair<float, float>> outline = {
      {-165, 85}, {-60, 80}, {40, 78}, {95, 60}, {140, 70}, {165, 55}, {160, 20}, {140, -5},
      {148, -40}, {130, -60}, {95, -75}, {60, -70}, {20, -80}, {-30, -95}, {-80, -70}, {-130, -55}, {-170, -20}};
  Poly(m, k, outline, 0, 0);
  return models::Unlit(m, {{70, 120, 80, 255}}, nullptr, true);
}

// A map marker: a pin about 16 pixels tall at depth 30 and scale 1, red away and blue home.
RpClumpObj* Marker(bool home) {
  const float k = 30.0f / 640.0f;
  Mesh m;
  Poly(m, k, Circle(0, 10, 6, 12), 0, -0.01f);
  Poly(m, k, {{-3, 8}, {3, 8}, {0, 0}}, 0, -0.01f);
  return models::Unlit(m, {home ? RwRGBA{60, 110, 240, 255} : RwRGBA{230, 50, 40, 255}}, nullptr, true);
}

// The challenge emblem: a ball with a crossed bat, about 40 pixels across at depth 40.
RpClumpObj* Emblem() {
  const float k = 40.0f / 640.0f;
  Mesh m;
  Poly(m, k, Circle(0, 0, 20, 24), 0, 0);
  Poly(m, k, {{-24, -20}, {-18, -24}, {24, 20}, {18, 24}}, 1, -0.5f);
  return models::Unlit(m, {{245, 245, 235, 255}, {150, 100, 50, 255}}, nullptr, true);
}

// The post-game report's five models (77-81), about 60 pixels across at depth 40 and scale
// 1.4: a ball, a bat, a cap, a glove and home plate, one shown beside each report page. As
// with the logos, no two parts overlap.
RpClumpObj* ReportModel(int n) {
  const float k = (40.0f / 640.0f) / 1.4f;
  Mesh m;
  switch (n) {
    case 0:  // a ball in a red ring
      Poly(m, k, Circle(0, 0, 24, 24), 0, 0);
      Annulus(m, k, 24, 28, 24, 1);
      break;
    case 1:  // a bat across the frame, its knob apart
      Poly(m, k, {{-24, -18}, {-19, -23}, {28, 22}, {22, 30}}, 2, 0);
      Poly(m, k, Circle(-28, -27, 5, 10), 2, 0);
      break;
    case 2:  // a cap: crown and peak
      Poly(m, k, {{-26, -4}, {-20, 18}, {0, 26}, {20, 18}, {26, -4}}, 3, 0);
      Poly(m, k, {{-26, -4}, {26, -4}, {34, -14}, {-10, -14}}, 4, 0);
      break;
    case 3:  // a glove: palm, four fingers and the thumb
      Poly(m, k, {{-20, -28}, {20, -28}, {24, 4}, {-24, 4}}, 2, 0);
      for (int f = 0; f < 4; ++f) {
        const float x = -20.0f + 11.0f * float(f);
        Poly(m, k, {{x, 6}, {x + 9, 6}, {x + 9, 28}, {x, 28}}, 2, 0);
      }
      Poly(m, k, {{-25, -8}, {-34, 6}, {-28, 14}, {-25, 2}}, 2, 0);
      break;
    default:  // home plate
      Poly(m, k, {{-26, 20}, {26, 20}, {26, -4}, {0, -28}, {-26, -4}}, 0, 0);
      break;
  }
  return models::Unlit(m, {{245, 245, 235, 255}, {200, 30, 30, 255}, {150, 100, 50, 255}, {30, 60, 150, 255},
                           {20, 40, 110, 255}},
                       nullptr, true);
}

// The playoffs' emblem (91), about 90 pixels across at depth 40: a gold star in a blue ring
// with a white rim.
RpClumpObj* PlayoffsEmblem() {
  const float k = 40.0f / 640.0f;
  Mesh m;
  Annulus(m, k, 40, 45, 32, 0);
  Annulus(m, k, 34, 40, 32, 1);
  std::vector<std::pair<float, float>> star;
  for (int i = 0; i < 10; ++i) {
    const float a = 1.5707963f + 3.1415926f * float(i) / 5.0f, r = i % 2 == 0 ? 34.0f : 14.0f;
    star.push_back({r * std::cos(a), r * std::sin(a)});
  }
  Fan(m, k, 0, 0, star, 2, 0);
  return models::Unlit(m, {{255, 255, 255, 255}, {30, 60, 150, 255}, {240, 200, 60, 255}}, nullptr, true);
}

// The major league's logo (62), drawn like a club logo: a white rim, a red band and a blue
// centre of five corners.
RpClumpObj* MajorLeagueLogo() {
  const float k = (40.0f / 640.0f) / 0.8f * 65.0f / 26.0f;
  Mesh m;
  Annulus(m, k, 22, 26, 32, 0);
  Annulus(m, k, 10, 22, 32, 1);
  Poly(m, k, Circle(0, 0, 10, 5), 2, 0);
  return models::Unlit(m, {{255, 255, 255, 255}, {200, 30, 40, 255}, {30, 50, 160, 255}}, nullptr, true);
}

// An award's trophy about 120 pixels tall at depth 100 and scale 1: a cup on a stem and a
// dark base, the cup in the award's metal with a band in its colour.
RpClumpObj* Trophy(RwRGBA metal, RwRGBA band) {
  const float k = 100.0f / 640.0f;
  Mesh m;
  Poly(m, k, {{-30, -60}, {30, -60}, {24, -48}, {-24, -48}}, 2, 0);
  Poly(m, k, {{-5, -48}, {5, -48}, {5, -10}, {-5, -10}}, 0, 0);
  Poly(m, k, {{-32, 60}, {32, 60}, {14, -10}, {-14, -10}}, 0, 0);
  Poly(m, k, {{-26, 38}, {26, 38}, {22, 24}, {-22, 24}}, 1, -0.5f);
  return models::Unlit(m, {metal, band, {60, 40, 30, 255}}, nullptr, true);
}

RpClumpObj* AwardModel(int n) {
  const RwRGBA gold{225, 185, 60, 255}, silver{200, 205, 215, 255};
  switch (n) {
    case 69: return Trophy(gold, {200, 30, 40, 255});    // most valuable player
    case 70: return Trophy(gold, {30, 50, 160, 255});    // the final's most valuable player
    case 71: return Trophy(gold, {40, 140, 60, 255});    // the pitchers' award
    case 72: return Trophy(silver, {240, 240, 240, 255});  // rookie of the year
    case 73: return Trophy(silver, {200, 30, 40, 255});  // the first league's playoff award
    case 74: return Trophy(silver, {120, 120, 130, 255});  // the batting-average award
    case 89: return Trophy(gold, {240, 120, 30, 255});   // the relief award
    case 90: return Trophy(silver, {30, 50, 160, 255});  // the second league's playoff award
    default: return nullptr;
  }
}

}  // namespace

RpClumpObj* TeamSelectModel(int n) {
  if (n >= 0 && n < 32) return PanelLogo(n);
  if (n >= 32 && n < 62) return ParkArt(n - 32);
  switch (n) {
    case 82: return Emblem();
    case 86: return CountryMap();
    case 87: return Marker(false);
    case 88: return Marker(true);
    case 77: case 78: case 79: case 80: case 81: return ReportModel(n - 77);
    case 91: return PlayoffsEmblem();
    case 62: return MajorLeagueLogo();
    default: return AwardModel(n);
  }
}

}  // namespace overlayart
