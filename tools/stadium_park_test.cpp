#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>

#include "tools/sample_stadium.h"
#include "tools/stadium_park.h"
#include "tools/texdict_writer.h"

namespace {

struct V3 {
  double x, y, z;
};
V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 At(const park::CrowdCorner& c) { return {c.x, c.y, c.z}; }

// The angle (degrees) between the line along which a triangle's u stays the same (a
// figure's upright) and the triangle's steepest slope (upright in the stands).
double LeanDegrees(const std::array<park::CrowdCorner, 3>& t) {
  const V3 e1 = Sub(At(t[1]), At(t[0])), e2 = Sub(At(t[2]), At(t[0]));
  const double du1 = t[1].u - t[0].u, du2 = t[2].u - t[0].u;
  const double a11 = Dot(e1, e1), a12 = Dot(e1, e2), a22 = Dot(e2, e2), det = a11 * a22 - a12 * a12;
  const double x = (du1 * a22 - du2 * a12) / det, y = (du2 * a11 - du1 * a12) / det;
  const V3 gradient{x * e1.x + y * e2.x, x * e1.y + y * e2.y, x * e1.z + y * e2.z};
  const V3 n = Cross(e1, e2);
  const V3 upright = Cross(n, gradient);
  const V3 slope{-n.x * n.y / Dot(n, n), 1 - n.y * n.y / Dot(n, n), -n.z * n.y / Dot(n, n)};
  const double c = std::fabs(Dot(upright, slope)) / std::sqrt(Dot(upright, upright) * Dot(slope, slope));
  return std::acos(std::min(1.0, c)) * 180.0 / 3.14159265358979;
}

// The spectators stand upright in their rows: the stands, foul side and outfield, are
// rows of risers that face the field and carry the crowd texture top (v 0) to bottom (v 1)
// with a figure's upright straight up (painted on the sloping shell they lay along the
// slope, and leaned by up to a third of a right angle: diagonal smears close up), and level
// treads of one colour; a figure keeps its width along the wall.
TEST(CrowdStands, TheRowsOfSpectatorsStandUprightAndKeepTheirWidth) {
  for (const auto& [foul, outfield] : {std::pair{true, false}, std::pair{false, true}, std::pair{true, true}}) {
    SCOPED_TRACE(foul ? (outfield ? "both" : "foul side") : "outfield");
    const auto stands = park::CrowdStands(foul, outfield);
    ASSERT_FALSE(stands.empty());
    double worst = 0;
    int risers = 0;
    for (const park::CrowdFace& face : stands) {
      const auto& t = face.corners;
      const V3 n = Cross(Sub(At(t[1]), At(t[0])), Sub(At(t[2]), At(t[0])));
      const double upness = std::fabs(n.y) / std::sqrt(Dot(n, n));
      const float vLow = std::min({t[0].v, t[1].v, t[2].v}), vHigh = std::max({t[0].v, t[1].v, t[2].v});
      if (upness > 0.999) {
        EXPECT_EQ(vLow, vHigh) << "a tread shows one row of the texture";
        EXPECT_GT(face.facing[1], 0.99f) << "and faces up";
        continue;
      }
      ASSERT_LT(upness, 0.001) << "a face is a riser or a tread, none lies along the slope";
      ++risers;
      worst = std::max(worst, LeanDegrees(t));
      EXPECT_GE(vLow, 0.0f);
      EXPECT_LE(vHigh, 1.0f);
      // Facing the field (its centre near the mound).
      EXPECT_LT(face.facing[0] * t[0].x + face.facing[2] * t[0].z, 0.0f);
      EXPECT_GT(std::fabs(Dot(n, V3{face.facing[0], face.facing[1], face.facing[2]})) / std::sqrt(Dot(n, n)), 0.95)
          << "the facing is across the riser";
      // Along a riser's foot a repeat of ten figures spans 14 to 20 ft.
      for (int k = 0; k < 3; ++k) {
        const park::CrowdCorner &p = t[size_t(k)], &q = t[size_t((k + 1) % 3)];
        if (p.v != 1.0f || q.v != 1.0f) continue;
        const double feetPerRepeat = std::hypot(p.x - q.x, p.z - q.z) / std::fabs(p.u - q.u);
        EXPECT_GT(feetPerRepeat, 14.0);
        EXPECT_LT(feetPerRepeat, 20.0);
      }
    }
    EXPECT_GE(risers, 40);
    EXPECT_LT(worst, 0.5) << "the most leaning figure";
  }
}

// Along the wall's top the picture has no seam: every triangle that reaches a front corner
// reads the same u there (give or take the 96 repeats round the park).
TEST(CrowdStands, TheFrontEdgeReadsOneUAtEachCorner) {
  std::map<std::pair<long, long>, float> seen;
  int shared = 0;
  for (const park::CrowdFace& face : park::CrowdStands(true, true))
    for (const park::CrowdCorner& c : face.corners) {
      if (std::fabs(c.y - kSampleWallHeight) > 0.01f) continue;
      const std::pair<long, long> key{std::lround(c.x * 100), std::lround(c.z * 100)};
      const auto [it, fresh] = seen.emplace(key, c.u);
      if (fresh) continue;
      ++shared;
      const float d = std::fmod(std::fabs(it->second - c.u) + 0.001f, 96.0f);
      EXPECT_LT(d, 0.002f) << "front corner at x " << c.x << " z " << c.z << ": u " << it->second << " and " << c.u;
    }
  EXPECT_GT(shared, 20);
}

// The big screen draws a background of its own in each program: the batter's backdrop in
// the match, and in the front end, which never shows a batter or the live view, the front
// end's picture. Without that picture the front end's screen stays black, a dark hole in the
// stands behind the menus' panels; with it the screen is lit.
TEST(SharedFiles, TheBigScreenHasABackgroundInEachProgram) {
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("stadium_park_shared_" + std::to_string(::getpid()));
  std::filesystem::create_directories(scratch);
  ASSERT_TRUE(texdict::EngineStart(true));
  std::string error;
  std::vector<park::File> files;
  {
    park::Generator generator(scratch.string());
    files = generator.SharedFiles(&error);
  }
  texdict::EngineStop();
  std::filesystem::remove_all(scratch);
  ASSERT_TRUE(error.empty()) << error;
  for (const char* name : {"MegavueMug", "FrontEndMegavue"}) {
    const std::string wanted = std::string("stadiums/common/") + name + ".tga";
    const auto it = std::find_if(files.begin(), files.end(), [&](const park::File& f) { return f.name == wanted; });
    ASSERT_NE(it, files.end()) << wanted;
    const std::vector<uint8_t>& tga = it->bytes;
    ASSERT_GT(tga.size(), 18u);
    const int w = tga[12] | tga[13] << 8, h = tga[14] | tga[15] << 8;
    ASSERT_EQ(tga.size(), 18u + size_t(w * h) * 4) << wanted;
    double light = 0;  // mean of the brightest channel, 0-255
    for (size_t i = 18; i + 3 < tga.size(); i += 4) light += std::max({tga[i], tga[i + 1], tga[i + 2]});
    light /= double(w * h);
    EXPECT_GT(light, 100.0) << wanted << ": a lit screen, not a black one";
  }
}

}  // namespace
