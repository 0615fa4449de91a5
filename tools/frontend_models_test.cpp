// The club logos drawn through the console path read the right way round from both sides:
// the screens show a logo turned half round about the vertical axis, and a logo that spins
// or swings shows its other side half the time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/logo_frame_testkit.h"
#include "tools/overlay_art.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/src/baimmedi.h"
#include "vevuz/src/batextur.h"
#include "vevuz/world/pipe/p2/kv2/kv2scene_testkit.h"

namespace {

// Club `club`'s logo picture as a texture (alpha 0x80 is the graphics processor's opaque).
Texture* LogoPicture(int club) {
  std::vector<uint8_t> indices;
  std::vector<uint32_t> palette;
  std::string error;
  if (!overlayart::LogoPictureMake(club, &indices, &palette, &error)) return nullptr;
  const int s = overlayart::kLogoPictureSize;
  Raster* r = RwRasterMake(s, s, 0, RwRasterTypeTexture | 0x0500);
  if (r == nullptr) return nullptr;
  uint8_t* p = RwRasterPixelsLock(r, 0, RwRasterLockWrite);
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      const uint32_t c = palette[indices[size_t(y * s + x)]] | 0x80000000u;
      std::memcpy(p + y * r->stride + 4 * x, &c, 4);
    }
  RwRasterPixelsUnlock(r);
  return RwTextureMake(r);
}

// The scene as the front end and the overlay draw their models: the camera at the origin
// with their view window and clip planes and a depth buffer, and the depth test on.
class LogoSides : public kv2scene::SceneTest {
 protected:
  LogoSides() { cameraAt_ = {0, 0, 0}; }
  void SetUp() override {
    kv2scene::SceneTest::SetUp();
    const CameraVec2 window{0.5f, 0.35f};
    RwCameraViewWindowSet(camera_, &window);
    RwCameraNearPlaneSet(camera_, 1.0f);
    RwCameraFarPlaneSet(camera_, 1024.0f);
    depth_ = RwRasterMake(640, 448, 0, RwRasterTypeZBuffer);
    camera_->zBuffer = depth_;
  }
  void TearDown() override {
    camera_->zBuffer = nullptr;
    RwRasterFree(depth_);
    kv2scene::SceneTest::TearDown();
  }
  // The frame with `clump` turned `degrees` about the vertical axis, `depth` ahead of the
  // camera, scaled by `scale` across and `deep` along the camera's axis, as a screen
  // places it.
  logokit::Frame Drawn(RpClumpObj* clump, float degrees, float depth, float scale, float deep) {
    Frame* f = RpClumpFrameGet(clump);
    const Vector3 yAxis{0, 1, 0}, at{0, 0, depth}, scaling{scale, scale, deep};
    RwFrameScaleApply(f, &scaling, RwCombineReplace);
    RwFrameRotationApply(f, &yAxis, degrees, RwCombinePost);
    RwFrameTranslationApply(f, &at, RwCombinePost);
    RpWorldClumpInsert(world_, clump);
    logokit::Frame frame;
    EXPECT_EQ(RwCameraDrawBegin(camera_), camera_);
    const uint32_t black = 0xFF000000;
    RwKv2CameraClear(camera_, const_cast<uint32_t*>(&black), 3);
    RwDrawStatePut(6, reinterpret_cast<void*>(uintptr_t(1)));
    RwDrawStatePut(8, reinterpret_cast<void*>(uintptr_t(1)));
    EXPECT_EQ(RpClumpDraw(clump), clump);
    RwKv2DmaPacketClose();
    RwKv2DmaKick();
    const uint32_t page = uint32_t(plat::GsRegisterRead(plat::kGsFrame1) & 0x1FF);
    frame.width = 640, frame.height = 448;
    frame.rgb.resize(640 * 448 * 3);
    for (int y = 0; y < 448; ++y)
      for (int x = 0; x < 640; ++x) {
        const uint32_t c = plat::GsPixelFetch(plat::kPsmCt32, page * 32, 10, x, y);
        for (int k = 0; k < 3; ++k) frame.rgb[size_t((y * 640 + x) * 3 + k)] = uint8_t(c >> (8 * k));
      }
    RwCameraDrawEnd(camera_);
    RpWorldClumpExtract(world_, clump);
    return frame;
  }
  Raster* depth_ = nullptr;
};

// The front end's logo (model `club`) at the trade rookie page's depth and scale and as the
// statistics page tilts it (squashed along its axis), and the overlay's at the box score's,
// each seen from the side the screens show and from behind: the club's letters and nickname
// read unmirrored every way. A logo that a screen grows from nothing has no depth, and its
// face shows from the front.
TEST_F(LogoSides, EachSideOfAClubsLogoReadsTheRightWayRound) {
  const int club = 7;
  Texture* picture = LogoPicture(club);
  ASSERT_NE(picture, nullptr);
  struct Case {
    const char* what;
    RpClumpObj* (*make)(int);
    float depth, scale, deep;
    std::vector<float> turns;
  } cases[] = {{"front end", overlayart::TeamSelectModel, 40, 0.8f, 0.8f, {180, 0}},
               {"front end tilted", overlayart::TeamSelectModel, 100, 1.5f, 0.1f, {180, 0}},
               {"front end grown", overlayart::TeamSelectModel, 40, 0.8f, 0, {180}},
               {"overlay", overlayart::LogoModel, 25, 3, 3, {180, 0}}};
  for (const Case& c : cases) {
    RpClumpObj* logo = c.make(club);
    ASSERT_NE(logo, nullptr) << c.what;
    RpClumpVisitAtomics(
        logo,
        [](RpAtomicObj* a, void* data) {
          RpMaterialTextureBind(a->geometry->matList.materials[1], static_cast<Texture*>(data));
          return a;
        },
        picture);
    for (const float degrees : c.turns) {
      SCOPED_TRACE(std::string(c.what) + " turned " + std::to_string(int(degrees)));
      const logokit::Frame frame = Drawn(logo, degrees, c.depth, c.scale, c.deep);
      EXPECT_GT(logokit::LogoMatch(frame, 0, 0, 640, 448, club), 0.9);
    }
    RpClumpFree(logo);
  }
  RwTextureRelease(picture);
}

// The pixels of `frame` within 12 of `colour` in every channel.
int CountColour(const logokit::Frame& frame, RwRGBA colour) {
  int n = 0;
  for (size_t i = 0; i + 2 < frame.rgb.size(); i += 3)
    if (std::abs(frame.rgb[i] - colour.red) <= 12 && std::abs(frame.rgb[i + 1] - colour.green) <= 12 &&
        std::abs(frame.rgb[i + 2] - colour.blue) <= 12)
      ++n;
  return n;
}

// The front end's flat models of several colours (a park's art, the challenge emblem, an
// award's trophy), drawn as the screens place them and from behind: every piece shows, none
// hidden behind another, however the model is turned.
TEST_F(LogoSides, EveryPieceOfAFlatModelShowsFromBothSides) {
  const int club = 7;
  const overlayart::LogoLook look = overlayart::LogoLookOf(club);
  const struct {
    const char* what;
    int model;
    float depth, scale;
    std::vector<std::pair<RwRGBA, int>> least;  // a colour and the fewest pixels it shows in
  } cases[] = {
      {"park art",
       32 + club,
       40,
       0.75f,
       {{{look.disc[0], look.disc[1], look.disc[2], 255}, 400},  // the frame
        {{40, 130, 50, 255}, 1500},                              // the grass
        {{170, 120, 70, 255}, 400},                              // the infield's dirt
        {{250, 250, 250, 255}, 12}}},                            // the bases
      {"challenge emblem", 82, 40, 1, {{{245, 245, 235, 255}, 500}, {{150, 100, 50, 255}, 150}}},
      {"trophy", 69, 100, 1, {{{225, 185, 60, 255}, 800}, {{200, 30, 40, 255}, 150}}},
  };
  for (const auto& c : cases) {
    for (const float degrees : {180.0f, 0.0f}) {
      RpClumpObj* model = overlayart::TeamSelectModel(c.model);
      ASSERT_NE(model, nullptr) << c.what;
      const logokit::Frame frame = Drawn(model, degrees, c.depth, c.scale, c.scale);
      for (size_t i = 0; i < c.least.size(); ++i)
        EXPECT_GE(CountColour(frame, c.least[i].first), c.least[i].second)
            << c.what << " turned " << degrees << ", colour " << i;
      RpClumpFree(model);
    }
  }
}

}  // namespace
