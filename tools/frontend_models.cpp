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

using Points = std::vector<std::pair<float, float>>;

// The part of a convex polygon on the left of the line from a to b (y up): how a model's
// pieces are cut apart so that no two overlap. The front end draws its models with the
// depth test on and turned half round, so of two overlapping pieces the one meant on top
// would lie behind, and pieces a fraction apart fight over the depth buffer's steps.
Points LeftOf(const Points& poly, std::pair<float, float> a, std::pair<float, float> b) {
  auto side = [&](std::pair<float, float> p) {
    return (b.first - a.first) * (p.second - a.second) - (b.second - a.second) * (p.first - a.first);
  };
  Points out;
  for (size_t i = 0; i < poly.size(); ++i) {
    const auto p = poly[i], q = poly[(i + 1) % poly.size()];
    const float sp = side(p), sq = side(q);
    if (sp >= 0) out.push_back(p);
    if ((sp >= 0) != (sq >= 0)) {
      const float t = sp / (sp - sq);
      out.push_back({p.first + t * (q.first - p.first), p.second + t * (q.second - p.second)});
    }
  }
  return out;
}

// The ring between two convex outlines of as many corners, the inner inside the outer: a
// quadrilateral between each pair of corresponding sides.
void Ring(Mesh& m, float k, const Points& outer, const Points& inner, uint16_t material) {
  for (size_t i = 0; i < outer.size(); ++i) {
    const size_t j = (i + 1) % outer.size();
    Poly(m, k, {outer[i], outer[j], inner[j], inner[i]}, material, 0);
  }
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
// its point, framed in the club's colour, with the infield's dirt and a base at each of its
// corners. The pieces lie side by side in one plane.
RpClumpObj* ParkArt(int club) {
  const float k = (40.0f / 640.0f) / 0.75f;
  const LogoLook look = LogoLookOf(club);
  Mesh m;
  const Points frame{{0, -50}, {50, 0}, {0, 50}, {-50, 0}}, grass{{0, -42}, {42, 0}, {0, 42}, {-42, 0}},
      infield{{0, -30}, {22, -8}, {0, 14}, {-22, -8}};
  Ring(m, k, frame, grass, 0);
  Ring(m, k, grass, infield, 1);
  // Each base is the corner of the infield cut off 5 pixels along its two sides; the dirt is
  // what is left.
  Points dirt;
  for (size_t i = 0; i < infield.size(); ++i) {
    const auto c = infield[i], prev = infield[(i + 3) % 4], next = infield[(i + 1) % 4];
    auto along = [&](std::pair<float, float> to) {
      const float dx = to.first - c.first, dy = to.second - c.second, len = std::sqrt(dx * dx + dy * dy);
      return std::pair<float, float>{c.first + 5 * dx / len, c.second + 5 * dy / len};
    };
    const auto a = along(prev), b = along(next);
    Poly(m, k, {a, c, b}, 3, 0);
    dirt.push_back(a);
    dirt.push_back(b);
  }
  Poly(m, k, dirt, 2, 0);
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

// The challenge emblem: a ball with a crossed bat, about 40 pixels across at depth 40. The
// ball is cut along the bat's two sides, so the bat lies between its halves.
RpClumpObj* Emblem() {
  const float k = 40.0f / 640.0f;
  Mesh m;
  const Points bat{{-24, -20}, {-18, -24}, {24, 20}, {18, 24}}, ball = Circle(0, 0, 20, 24);
  Poly(m, k, LeftOf(ball, bat[0], bat[3]), 0, 0);
  Poly(m, k, LeftOf(ball, bat[2], bat[1]), 0, 0);
  Poly(m, k, bat, 1, 0);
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
  // The cup is cut in three across, its middle the band.
  const Points cup{{-32, 60}, {32, 60}, {14, -10}, {-14, -10}};
  Poly(m, k, LeftOf(cup, {-1, 38}, {1, 38}), 0, 0);
  Poly(m, k, LeftOf(LeftOf(cup, {1, 38}, {-1, 38}), {-1, 24}, {1, 24}), 1, 0);
  Poly(m, k, LeftOf(cup, {1, 24}, {-1, 24}), 0, 0);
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
