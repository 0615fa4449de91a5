#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "osd/fe_clump_man.h"
#include "tools/overlay_art.h"
#include "tools/texdict_writer.h"
#include "vevuz/world/rpworld.h"

namespace {

// Any two clubs can meet, and the line score tells them apart only by their logos: every
// pair of the 32 logos differs plainly in the disc's colour or the star's points.
TEST(OverlayLogos, EveryPairOfClubsLooksDifferent) {
  for (int a = 0; a < 32; ++a) {
    const overlayart::LogoLook la = overlayart::LogoLookOf(a);
    EXPECT_GE(la.points, 3);
    for (int b = a + 1; b < 32; ++b) {
      const overlayart::LogoLook lb = overlayart::LogoLookOf(b);
      int colour = 0;
      for (int i = 0; i < 3; ++i) colour += std::abs(int(la.disc[i]) - int(lb.disc[i]));
      EXPECT_TRUE(colour > 90 || la.points != lb.points) << a << " and " << b;
    }
  }
  // Clubs next to each other in number (a league's clubs) differ in both.
  for (int a = 0; a + 1 < 32; ++a) {
    const overlayart::LogoLook la = overlayart::LogoLookOf(a), lb = overlayart::LogoLookOf(a + 1);
    int colour = 0;
    for (int i = 0; i < 3; ++i) colour += std::abs(int(la.disc[i]) - int(lb.disc[i]));
    EXPECT_GT(colour, 90) << a;
    EXPECT_NE(la.points, lb.points) << a;
  }
}

// The replay banner tells the viewer what follows: a flat plate, much wider than tall,
// facing the camera, whose light letters read left to right on screen. The first letter's
// stem (the R) is the leftmost stroke and runs the letters' full height; mirrored, the
// Y's arm would come first.
// Model 0 is the baseball that the headers, menu frames and the batter introduction show
// (the banner in its place put "REPLAY" on every header): round every way, one white
// material; the banner is a model of its own.
TEST(OverlayReplayBanner, TheHeadersBallIsABallAndTheBannerAModelOfItsOwn) {
  ASSERT_TRUE(texdict::EngineStart(true));
  ASSERT_NE(FeClumpMan::kReplayBanner, 0);
  ASSERT_LT(FeClumpMan::kReplayBanner, FeClumpMan::kModels);
  for (const int model : {0, FeClumpMan::kReplayBanner}) {
    RpClumpObj* clump = overlayart::OverlayModel(model);
    ASSERT_NE(clump, nullptr) << model;
    const RpGeometryObj* g = RpAtomicFromClumpLink(clump->atomicList.next)->geometry;
    const Vector3* v = g->morphTarget[0].verts;
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (int32_t i = 0; i < g->numVertices; ++i) {
      const float p[3] = {v[i].x, v[i].y, v[i].z};
      for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
    }
    const bool round = std::fabs((hi[0] - lo[0]) - (hi[1] - lo[1])) < 0.05f * (hi[0] - lo[0]) &&
                       std::fabs((hi[2] - lo[2]) - (hi[1] - lo[1])) < 0.05f * (hi[1] - lo[1]);
    EXPECT_EQ(round, model == 0) << model;
    if (model == 0) {
      EXPECT_EQ(g->matList.numMaterials, 1);
    }
    RpClumpFree(clump);
  }
  texdict::EngineStop();
}

TEST(OverlayReplayBanner, IsAFlatPlateWhoseLettersReadLeftToRight) {
  ASSERT_TRUE(texdict::EngineStart(true));
  RpClumpObj* clump = overlayart::OverlayModel(FeClumpMan::kReplayBanner);
  ASSERT_NE(clump, nullptr);
  const RpGeometryObj* g = RpAtomicFromClumpLink(clump->atomicList.next)->geometry;
  const Vector3* v = g->morphTarget[0].verts;
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, minZ = 1e9f, maxZ = -1e9f;
  for (int32_t i = 0; i < g->numVertices; ++i) {
    minX = std::min(minX, v[i].x), maxX = std::max(maxX, v[i].x), minY = std::min(minY, v[i].y);
    maxY = std::max(maxY, v[i].y), minZ = std::min(minZ, v[i].z), maxZ = std::max(maxZ, v[i].z);
  }
  EXPECT_GT(maxX - minX, 2.5f * (maxY - minY)) << "a banner, not a ball";
  EXPECT_LT(maxZ - minZ, 0.05f) << "flat, facing the camera";
  // The letters: the material drawn nearest the camera, lighter than the plate.
  const int letters = g->matList.numMaterials - 1;
  ASSERT_GE(letters, 1);
  const RwRGBA ink = g->matList.materials[letters]->colour, plate = g->matList.materials[letters - 1]->colour;
  EXPECT_GT(ink.red + ink.green + ink.blue, plate.red + plate.green + plate.blue + 300);
  // Screen left is +x on these models. The strokes touching the leftmost letter x.
  float left = -1e9f, letterTop = -1e9f, letterBottom = 1e9f;
  for (int32_t t = 0; t < g->numTriangles; ++t)
    if (g->triangles[t].matIndex == letters)
      for (uint16_t k : g->triangles[t].vertIndex) {
        left = std::max(left, v[k].x);
        letterTop = std::max(letterTop, v[k].y), letterBottom = std::min(letterBottom, v[k].y);
      }
  float stemTop = -1e9f, stemBottom = 1e9f;
  for (int32_t t = 0; t < g->numTriangles; ++t) {
    if (g->triangles[t].matIndex != letters) continue;
    bool atLeft = false;
    for (uint16_t k : g->triangles[t].vertIndex) atLeft = atLeft || v[k].x > left - 1e-4f;
    if (!atLeft) continue;
    for (uint16_t k : g->triangles[t].vertIndex)
      stemTop = std::max(stemTop, v[k].y), stemBottom = std::min(stemBottom, v[k].y);
  }
  EXPECT_NEAR(stemTop - stemBottom, letterTop - letterBottom, 1e-4f) << "the R's stem comes first";
  RpClumpFree(clump);
  texdict::EngineStop();
}

// The balls the front end keeps on screen (the hint balloon's emblem 83 with its fading
// echoes, its spinning ball 67, the idle decoration 85 with its trail of fading copies)
// cover each pixel once: no triangle lies on the same three corners as another, as a
// second face would (with no culling it draws every pixel again and blends a fading copy
// twice over).
TEST(FrontEndModels, TheBallsKeptOnScreenCoverEachPixelOnce) {
  ASSERT_TRUE(texdict::EngineStart(true));
  for (const int model : {67, 83, 85}) {
    RpClumpObj* clump = overlayart::FrontEndModel(model);
    ASSERT_NE(clump, nullptr) << model;
    const RpGeometryObj* g = RpAtomicFromClumpLink(clump->atomicList.next)->geometry;
    const Vector3* v = g->morphTarget[0].verts;
    std::vector<std::array<float, 9>> corners;
    for (int32_t t = 0; t < g->numTriangles; ++t) {
      std::array<std::array<float, 3>, 3> c;
      for (int i = 0; i < 3; ++i) {
        const Vector3& p = v[g->triangles[t].vertIndex[i]];
        c[size_t(i)] = {p.x, p.y, p.z};
      }
      std::sort(c.begin(), c.end());
      corners.push_back({c[0][0], c[0][1], c[0][2], c[1][0], c[1][1], c[1][2], c[2][0], c[2][1], c[2][2]});
    }
    ASSERT_GT(corners.size(), 20u) << model;
    std::sort(corners.begin(), corners.end());
    EXPECT_EQ(std::adjacent_find(corners.begin(), corners.end()), corners.end()) << "model " << model << " has a triangle twice";
    RpClumpFree(clump);
  }
  texdict::EngineStop();
}

// A player's picture shows one face: below the cap's peak every pixel of the face is a skin
// shade, the black eyes or the mouth, and the eyes mirror each other about the face's
// centre. A shade past the skin's 63 entries would reach the cap's colours and paint a dark
// patch over one eye.
TEST(OverlayMugs, TheFaceIsSkinWithTwoMatchingEyes) {
  for (int player = 0; player < 24; ++player) {  // every cap colour with every skin
    const std::vector<uint8_t> mug = overlayart::MugRecord(player);
    ASSERT_EQ(mug.size(), size_t(overlayart::kMugRecordBytes));
    int eyes = 0;
    for (int y = 52; y <= 115; ++y)
      for (int x = 1; x < 128; ++x) {
        const float fx = (float(x) - 64) / 40, fy = (float(y) - 70) / 50;
        if (fx * fx + fy * fy >= 1.0f) continue;
        const uint8_t c = mug[size_t(y * 128 + x)];
        const uint8_t mirrored = mug[size_t(y * 128 + (128 - x))];
        if (c == 128) ++eyes;
        EXPECT_TRUE((c >= 1 && c <= 63) || c == 128) << "player " << player << " at " << x << "," << y << ": " << int(c);
        EXPECT_EQ(c == 128, mirrored == 128) << "player " << player << " at " << x << "," << y;
      }
    EXPECT_GT(eyes, 0) << "player " << player;
  }
}

// The created players' heads, pictures 0-14: face x 5 + skin colour. Each skin colour has
// its own face shade; a bare face has no hair, the mustache stands above the mouth and the
// goatee below it.
TEST(OverlayMugs, CreatedHeadsShowTheirSkinAndFace) {
  auto skinOf = [](const std::vector<uint8_t>& mug) {  // the brightest skin entry's red
    return mug[16384 + 4 * 63];
  };
  auto hairRows = [](const std::vector<uint8_t>& mug) {
    int top = 128, bottom = -1;
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x)
        if (mug[size_t(y * 128 + x)] == 129) top = std::min(top, y), bottom = std::max(bottom, y);
    return std::pair{top, bottom};
  };
  for (int skin = 1; skin < 5; ++skin)
    EXPECT_LT(skinOf(overlayart::CreatedHeadRecord(skin)), skinOf(overlayart::CreatedHeadRecord(skin - 1)))
        << "skin " << skin << " is darker";
  for (int head = 0; head < overlayart::kCreatedHeads; ++head) {
    const auto [top, bottom] = hairRows(overlayart::CreatedHeadRecord(head));
    switch (head / 5) {
      case 0: EXPECT_EQ(bottom, -1) << "head " << head; break;
      case 1: EXPECT_TRUE(top > 72 && bottom < 101) << "head " << head << ": a mustache below the eyes, above the mouth"; break;
      default: EXPECT_TRUE(top > 103 && bottom < 115) << "head " << head << ": a goatee below the mouth"; break;
    }
    EXPECT_EQ(skinOf(overlayart::CreatedHeadRecord(head)), skinOf(overlayart::CreatedHeadRecord(head % 5)));
  }
}

// The contest's standings rows: the texts stand from 6 under the row's anchor to 8 over it
// (the small place number highest). The face spans them with room to spare, and its gold top
// edge runs clear above them, so that it never crosses the place number.
TEST(OverlayStandingsPlates, TheFaceSpansTheTextsAndItsGoldEdgeRunsAboveThem) {
  ASSERT_TRUE(texdict::EngineStart(true));
  const float k = 55.0f / 640.0f;
  for (int model : {24, 26}) {
    RpClumpObj* clump = overlayart::OverlayModel(model);
    ASSERT_NE(clump, nullptr) << model;
    const RpGeometryObj* g = RpAtomicFromClumpLink(clump->atomicList.next)->geometry;
    const Vector3* v = g->morphTarget[0].verts;
    float faceBottom = 1e9f, faceTop = -1e9f, edgeBottom = 1e9f;
    for (int32_t t = 0; t < g->numTriangles; ++t)
      for (uint16_t i : g->triangles[t].vertIndex) {
        if (g->triangles[t].matIndex == 0) faceBottom = std::min(faceBottom, v[i].y), faceTop = std::max(faceTop, v[i].y);
        else edgeBottom = std::min(edgeBottom, v[i].y);
      }
    EXPECT_LE(faceBottom, -10 * k) << model;
    EXPECT_GE(faceTop, 12 * k) << model;
    EXPECT_GE(edgeBottom, 10 * k) << model << ": the gold edge crosses the texts";
    RpClumpFree(clump);
  }
  texdict::EngineStop();
}

// The batter panel's value boxes: a value's figures stand from 4 to 15 over their anchor,
// 10 under the box's, so from 6 under the box's anchor to 5 over it. The blue face holds
// them whole with two to spare round them (what the eye takes as their backdrop), and the
// gold back shows under it.
TEST(OverlayBatterPanel, TheValueBoxHoldsItsFiguresWhole) {
  ASSERT_TRUE(texdict::EngineStart(true));
  const float k = 55.0f / 640.0f / 1.2f;
  auto extent = [](int model, float* bottom, float* top) {
    RpClumpObj* clump = overlayart::OverlayModel(model);
    ASSERT_NE(clump, nullptr) << model;
    const RpGeometryObj* g = RpAtomicFromClumpLink(clump->atomicList.next)->geometry;
    const Vector3* v = g->morphTarget[0].verts;
    *bottom = 1e9f, *top = -1e9f;
    for (int32_t t = 0; t < g->numTriangles; ++t)
      for (uint16_t i : g->triangles[t].vertIndex) *bottom = std::min(*bottom, v[i].y), *top = std::max(*top, v[i].y);
    RpClumpFree(clump);
  };
  float faceBottom = 0, faceTop = 0, backBottom = 0, backTop = 0;
  extent(31, &faceBottom, &faceTop);
  extent(32, &backBottom, &backTop);
  EXPECT_LE(faceBottom, -8 * k);
  EXPECT_GE(faceTop, 7 * k);
  EXPECT_LT(backBottom, faceBottom) << "the gold shows under the face";
  texdict::EngineStop();
}

}  // namespace
