// The jersey target painted for a player and then read by a body: drawn through the
// console path, the body shows the club's jersey picture with the player's number on it,
// as the player draw does it (the camera's drawing ended, the jersey pass open, painting,
// the camera begun again, the body drawn).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "models/zor_player_info.h"
#include "models/zor_team.h"
#include "scene/texture_camera.h"
#include "tools/model_set.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/driver/kv2/kv2raster.h"
#include "vevuz/driver/kv2/kv2texcache.h"
#include "vevuz/src/batextur.h"
#include "vevuz/world/pipe/p2/kv2/kv2scene_testkit.h"

namespace {

// A texture of one colour (red in the low byte; alpha 0x80 is the graphics processor's
// opaque).
Texture* Solid(int width, int height, uint32_t rgba) {
  Raster* r = RwRasterMake(width, height, 0, RwRasterTypeTexture | 0x0500);
  if (!r) return nullptr;
  uint8_t* p = RwRasterPixelsLock(r, 0, RwRasterLockWrite);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) std::memcpy(p + y * r->stride + 4 * x, &rgba, 4);
  RwRasterPixelsUnlock(r);
  return RwTextureMake(r);
}

class JerseyDrawTest : public kv2scene::SceneTest {
 protected:
  void TearDown() override {
    // The club's pictures are the test's; the team goes (with its stains) before the engine.
    for (ZorTeam::Slot s : {ZorTeam::kJersey, ZorTeam::kNumbers, ZorTeam::kLetters})
      if (team_->textures[s]) RwTextureRelease(team_->textures[s]), team_->textures[s] = nullptr;
    team_.reset();
    JerseyTargetRelease();
    kv2scene::SceneTest::TearDown();
  }
  // The club "lan" at home in a blue jersey with white digits and letters, its jersey set up.
  void Dress() {
    std::snprintf(team_->code, sizeof team_->code, "lan");
    team_->home = 1;
    team_->textures[ZorTeam::kJersey] = Solid(64, 32, 0x80C02010);     // blue
    team_->textures[ZorTeam::kNumbers] = Solid(512, 32, 0x80FFFFFF);  // white digits
    team_->textures[ZorTeam::kLetters] = Solid(512, 32, 0x80FFFFFF);  // white letters
    testing::internal::CaptureStdout();
    team_->SetupJersey();
    testing::internal::GetCapturedStdout();
  }
  std::unique_ptr<ZorTeam> team_ = std::make_unique<ZorTeam>();
};

// A square showing the whole jersey target, facing the camera.
RpClumpObj* Body(Texture* jersey) {
  models::Mesh mesh;
  for (int k = 0; k < 4; ++k) {
    mesh.vertices.push_back({k & 1 ? 2.0f : -2.0f, k & 2 ? 1.0f : -1.0f, 0});
    mesh.normals.push_back({0, 0, -1});
    mesh.uvs.push_back({k & 1 ? 0.0f : 1.0f, k & 2 ? 0.0f : 1.0f});
  }
  mesh.triangles = {{{0, 1, 2}, 0}, {{1, 3, 2}, 0}, {{0, 2, 1}, 0}, {{1, 2, 3}, 0}};
  return models::Unlit(mesh, {{255, 255, 255, 255}}, jersey, true);
}

// The frame's jersey-blue and white pixels with the body drawn for one player inside the
// player manager's pass, as the player draw does it: the camera's drawing ended, the
// jersey painted, the camera begun again, the body drawn.
struct Seen {
  int blue = 0, white = 0;
};
Seen BodyDrawn(ZorTeam& team, EngineCamera* camera, RpClumpObj* body, const ZorPlayerInfo& info) {
  Seen seen;
  const uint32_t black = 0xFF000000;
  RwCameraTargetsClear(camera, &black, RwCameraClearImage | RwCameraClearZ);
  if (RwCameraDrawBegin(camera) != camera) return seen;
  JerseyTexFlush();  // "player texFlush" before the player
  RwCameraDrawEnd(camera);
  JerseyPassBegin();
  team.PaintJersey(&info);
  RwCameraDrawBegin(camera);
  RpClumpDraw(body);
  RwKv2DmaPacketClose();
  RwKv2DmaKick();
  const uint32_t page = uint32_t(plat::GsRegisterRead(plat::kGsFrame1) & 0x1FF);
  for (int y = 0; y < 448; ++y)
    for (int x = 0; x < 640; ++x) {
      const uint32_t p = plat::GsPixelFetch(plat::kPsmCt32, page * 32, 10, x, y) & 0xFFFFFF;
      const int r = p & 0xFF, g = p >> 8 & 0xFF, b = p >> 16 & 0xFF;
      if (b > 150 && r < 60 && g < 80) ++seen.blue;
      if (r > 200 && g > 200 && b > 200) ++seen.white;
    }
  RwCameraDrawEnd(camera);
  JerseyPassEnd();
  return seen;
}

TEST_F(JerseyDrawTest, ABodyDrawnAfterPaintingShowsTheJerseyAndTheNumber) {
  Dress();
  ASSERT_NE(JerseyTexture(), nullptr);
  RpClumpObj* body = Body(JerseyTexture());
  RpWorldClumpInsert(world_, body);
  struct Case {
    int showNumber;
    bool white;
  } cases[] = {{1, true}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.showNumber);
    ZorPlayerInfo info;
    info.number = 7;
    info.showNumber = c.showNumber;
    info.showName = 0;
    JerseyPassBegin();  // the player manager's pass round every player
    const Seen seen = BodyDrawn(*team_, camera_, body, info);
    JerseyPassEnd();
    EXPECT_EQ(JerseyPassDepth(), 0);
    EXPECT_GT(seen.blue, 5000) << "the club's jersey picture";
    if (c.white) {
      // The large digit (40 x 51.2 of the 256 x 128 target) and the small one.
      EXPECT_GT(seen.white, 400) << "the number";
    } else {
      EXPECT_EQ(seen.white, 0);
    }
  }
  RpWorldClumpExtract(world_, body);
  RpClumpFree(body);
}

// White texels of the jersey target (a 24- or 32-bit picture in the graphics processor's
// memory).
int TargetWhite() {
  RwKv2DmaPacketClose();
  RwKv2DmaKick();
  const Kv2RasterExt* e = RwKv2RasterExtGet(JerseyTarget()->frameBuffer);
  const uint64_t tex0 = uint64_t(e->tex0[0]) | uint64_t(e->tex0[1]) << 32;
  const uint32_t base = tex0 & 0x3FFF, width = (tex0 >> 14) & 0x3F, psm = (tex0 >> 20) & 0x3F;
  int white = 0;
  for (int y = 0; y < JerseyTarget()->frameBuffer->height; ++y)
    for (int x = 0; x < JerseyTarget()->frameBuffer->width; ++x)
      white += (plat::GsPixelFetch(psm, base, width, x, y) & 0xFFFFFF) == 0xFFFFFF;
  return white;
}

// Within one player pass, a player of the same club painted after another gets the club's
// picture back wherever the other's number, name and stains were, and nothing of them is
// left in the target; what he has himself is painted over it.
TEST_F(JerseyDrawTest, ARepaintForTheSameClubLeavesNothingOfTheLastPlayer) {
  ZorTeam& team = *team_;
  Dress();
  team.dirtTexture = Solid(16, 16, 0x80FFFFFF);  // the team releases it
  ASSERT_NE(JerseyTarget(), nullptr);
  // Paints one player inside the pass, as the player draw does, and counts the target's white.
  const auto paint = [&](const ZorPlayerInfo& info) {
    JerseyPassBegin();
    team.PaintJersey(&info);
    JerseyPassEnd();
    return TargetWhite();
  };
  ZorPlayerInfo first, plain, seven;
  first.number = 88;
  first.SetShortName("Wellingtonsbury");
  first.AddDirt(1.0f);
  plain.showNumber = plain.showName = 0;
  seven.number = 7;
  seven.showName = 0;
  JerseyPassBegin();  // the player manager's pass round every player
  const int alone = paint(seven);
  EXPECT_GT(alone, 1000);
  struct Case {
    const char* what;
    const ZorPlayerInfo* second;
    int white;
  } cases[] = {{"no number, no name, no stains", &plain, 0}, {"a one-digit number", &seven, alone}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_GT(paint(first), 10000);
    EXPECT_EQ(paint(*c.second), c.white);
  }
  JerseyPassEnd();
  EXPECT_EQ(JerseyPassDepth(), 0);
}

// Players of one club drawn one after the other in a player pass, each body right after
// his paint: every body shows its own number, as much white as the first time (the
// digits' strip, the last texture the paint drew with, never stands in for the target).
TEST_F(JerseyDrawTest, EachBodyOfTheSameClubShowsItsOwnPaint) {
  Dress();
  RpClumpObj* body = Body(JerseyTexture());
  RpWorldClumpInsert(world_, body);
  ZorPlayerInfo seven, eightyEight;
  seven.number = 7;
  eightyEight.number = 88;
  seven.showName = eightyEight.showName = 0;
  JerseyPassBegin();
  const int one = BodyDrawn(*team_, camera_, body, seven).white, two = BodyDrawn(*team_, camera_, body, eightyEight).white;
  EXPECT_GT(one, 300);
  EXPECT_GT(two, one) << "two large digits";
  EXPECT_LT(two, 5000) << "digits, not the strip";
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(BodyDrawn(*team_, camera_, body, seven).white, one) << round;
    EXPECT_EQ(BodyDrawn(*team_, camera_, body, eightyEight).white, two) << round;
  }
  JerseyPassEnd();
  RpWorldClumpExtract(world_, body);
  RpClumpFree(body);
}

// The flush before a player lets every pinned raster go but the jersey target and the
// raster the player is drawn into: a texture camera's target (the picture-in-picture
// window's) keeps its place in video memory, so the camera can still be drawn into.
TEST_F(JerseyDrawTest, TheFlushBeforeAPlayerKeepsTheRasterHeIsDrawnInto) {
  TextureCamera window, other;
  ASSERT_NE(window.Create(128, 64, 16, "Window", 2), nullptr);
  ASSERT_NE(other.Create(64, 64, 16, "Other", 2), nullptr);
  ASSERT_EQ(window.Pin(), 1);
  ASSERT_EQ(other.Pin(), 1);
  auto pinned = [](TextureCamera& c) { return RwKv2RasterExtGet(c.frameBuffer)->pinned != 0; };
  ASSERT_TRUE(pinned(window) && pinned(other));
  JerseyTexFlush(window.frameBuffer);
  EXPECT_TRUE(pinned(window)) << "the raster being drawn into";
  EXPECT_FALSE(pinned(other));
  JerseyTexFlush();
  EXPECT_FALSE(pinned(window)) << "drawing nothing, nothing is kept";
}

}  // namespace
