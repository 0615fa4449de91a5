// Models drawn through the console path into a camera texture (a shadow or the crowd's
// picture) land where they would on a screen of the texture's size: centred in it; and 2D
// batches and models drawn one after the other each run their own program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tools/model_set.h"
#include "vevuz/driver/kv2/kv2raster.h"
#include "vevuz/driver/kv2/kv2texcache.h"
#include "vevuz/src/baimmedi.h"
#include "vevuz/src/batextur.h"
#include "vevuz/world/pipe/p2/kv2/kv2pipes_testkit.h"
#include "vevuz/world/pipe/p2/kv2/kv2scene_testkit.h"

namespace {

// A white square of side 2 facing the camera, both windings.
RpClumpObj* Square() {
  models::Mesh mesh;
  for (int k = 0; k < 4; ++k) {
    mesh.vertices.push_back({k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, 0});
    mesh.normals.push_back({0, 0, -1});
    mesh.uvs.push_back({0, 0});
  }
  mesh.triangles = {{{0, 1, 2}, 0}, {{1, 3, 2}, 0}, {{0, 2, 1}, 0}, {{1, 2, 3}, 0}};
  RpMaterialObj* m = models::MaterialMake(RwRGBA{255, 255, 255, 255});
  RpGeometryObj* g = models::GeometryMake(mesh, {m}, RpGeometryModulateMaterialColour);
  RpMaterialRelease(m);
  return kv2scene::SingleAtomicClump(g);
}

// The same square showing the whole texture, unlit.
RpClumpObj* TexturedSquare(Texture* texture) {
  models::Mesh mesh;
  for (int k = 0; k < 4; ++k) {
    mesh.vertices.push_back({k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, 0});
    mesh.normals.push_back({0, 0, -1});
    mesh.uvs.push_back({k & 1 ? 0.0f : 1.0f, k & 2 ? 0.0f : 1.0f});
  }
  mesh.triangles = {{{0, 1, 2}, 0}, {{1, 3, 2}, 0}, {{0, 2, 1}, 0}, {{1, 2, 3}, 0}};
  return models::Unlit(mesh, {{255, 255, 255, 255}}, texture, true);
}

// A 32 x 32 texture raster of one colour.
Raster* SolidRaster(uint32_t rgba) {
  Raster* r = RwRasterMake(32, 32, 0, RwRasterTypeTexture | RwRasterFormat8888);
  uint8_t* p = RwRasterPixelsLock(r, 0, RwRasterLockWrite);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) std::memcpy(p + y * r->stride + 4 * x, &rgba, 4);
  RwRasterPixelsUnlock(r);
  return r;
}

// A 40 x 40 2D quad at (20, 20) with a texture set through the draw states, then the model
// drawn again 2.5 higher (above the middle of the frame).
void QuadThenModelHigher(RpClumpObj* clump, Raster* texture) {
  struct Im2D {
    float x, y, z, unused0, u, v, recipZ, unused1, r, g, b, a, unused2[4];
  };
  RwDrawStatePut(1, texture);
  Im2D q[4];
  const float xs[4] = {20, 20, 60, 60}, ys[4] = {20, 60, 20, 60};
  for (int i = 0; i < 4; ++i) q[i] = Im2D{xs[i], ys[i], 65535, 0, 0, 0, 1, 0, 255, 255, 255, 255, {}};
  RwIm2DPrimDraw(4, q, 4);
  const Vector3 up{0, 2.5f, 0};
  RwFrameTranslationApply(RpClumpFrameGet(clump), &up, RwCombinePost);
  RwFramesSyncAll();
  RpClumpDraw(clump);
}

struct Lit {
  int count = 0, minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
};

class TextureTarget : public kv2scene::SceneTest {};

// The 32-bit and 16-bit camera textures, with their own memory or only the cache's, as the
// shadow camera and the crowd make them: the square lands in the middle of each.
TEST_F(TextureTarget, AClumpDrawnIntoACameraTextureLandsInItsMiddle) {
  const int32_t flagSets[] = {RwRasterTypeCameraTexture | RwRasterFormat8888,
                              RwRasterTypeCameraTexture | RwRasterFormat8888 | RwRasterDontAllocate,
                              RwRasterTypeCameraTexture | RwRasterFormat1555 | RwRasterDontAllocate};
  const CameraVec2 window{1.5f, 1.5f};
  RwCameraViewWindowSet(camera_, &window);
  RpClumpObj* clump = Square();
  RpWorldClumpInsert(world_, clump);
  for (const int32_t flags : flagSets) {
    SCOPED_TRACE(flags);
    Raster* texture = RwRasterMake(128, 128, 0, flags);
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(RwKv2TexCacheRasterPin(texture, 1), 1);
    camera_->frameBuffer = texture;
    const uint32_t red = 0xFF0000FF;
    RwCameraTargetsClear(camera_, &red, RwCameraClearImage);
    ASSERT_EQ(RwCameraDrawBegin(camera_), camera_);
    RpClumpDraw(clump);
    RwCameraDrawEnd(camera_);
    RwKv2DmaPacketClose();
    RwKv2DmaKick();
    const Kv2RasterExt* e = RwKv2RasterExtGet(texture);
    const uint64_t tex0 = uint64_t(e->tex0[0]) | uint64_t(e->tex0[1]) << 32;
    const uint32_t base = tex0 & 0x3FFF, width = (tex0 >> 14) & 0x3F, psm = (tex0 >> 20) & 0x3F;
    const uint32_t white = psm == plat::kPsmCt32 ? 0xFFFFFF : 0x7FFF;
    Lit lit;
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        if ((plat::GsPixelFetch(psm, base, width, x, y) & white) != white) continue;
        ++lit.count;
        lit.minX = std::min(lit.minX, x), lit.maxX = std::max(lit.maxX, x);
        lit.minY = std::min(lit.minY, y), lit.maxY = std::max(lit.maxY, y);
      }
    // Side 2 at 6 units through a window of 1.5: a third of the half-width, about 14 pixels.
    EXPECT_GT(lit.count, 150);
    EXPECT_LT(lit.count, 400);
    EXPECT_NEAR(lit.minX + lit.maxX, 128, 2);
    EXPECT_NEAR(lit.minY + lit.maxY, 128, 2);
    camera_->frameBuffer = raster_;
    RwKv2TexCacheRasterPin(texture, 0);
    RwRasterFree(texture);
  }
  RpWorldClumpExtract(world_, clump);
  RpClumpFree(clump);
}

// A 2D quad, a model, a second quad and the model moved up, in one frame: vector unit 1
// holds one program at a time, so each batch must load its own after the other kind ran.
// The quads are red rectangles left and right of the white square.
TEST_F(TextureTarget, TwoDimensionalQuadsAndModelsTakeTurnsInOneFrame) {
  const CameraVec2 window{1.5f, 1.5f};
  RwCameraViewWindowSet(camera_, &window);
  RpClumpObj* clump = Square();
  RpWorldClumpInsert(world_, clump);
  struct Im2D {
    float x, y, z, unused0, u, v, recipZ, unused1, r, g, b, a, unused2[4];
  };
  auto quad = [](float x0, float x1) {
    Im2D q[4];
    const float xs[4] = {x0, x0, x1, x1}, ys[4] = {100, 140, 100, 140};
    for (int i = 0; i < 4; ++i) q[i] = Im2D{xs[i], ys[i], 65535, 0, 0, 0, 1, 0, 255, 0, 0, 255, {}};
    RwIm2DPrimDraw(4, q, 4);
  };
  const uint32_t black = 0xFF000000;
  RwCameraTargetsClear(camera_, &black, RwCameraClearImage);
  ASSERT_EQ(RwCameraDrawBegin(camera_), camera_);
  quad(20, 60);
  RpClumpDraw(clump);
  quad(580, 620);
  const Vector3 up{0, 2.5f, 0};
  RwFrameTranslationApply(RpClumpFrameGet(clump), &up, RwCombinePost);
  RwFramesSyncAll();
  RpClumpDraw(clump);
  RwKv2DmaPacketClose();
  RwKv2DmaKick();
  const uint32_t page = uint32_t(plat::GsRegisterRead(plat::kGsFrame1) & 0x1FF);
  int red[2] = {0, 0}, white[2] = {0, 0};
  for (int y = 0; y < 448; ++y)
    for (int x = 0; x < 640; ++x) {
      const uint32_t c = plat::GsPixelFetch(plat::kPsmCt32, page * 32, 10, x, y) & 0xFFFFFF;
      if (c == 0x0000FF) ++red[x < 320 ? 0 : 1];
      if (c == 0xFFFFFF) ++white[y > 180 ? 0 : 1];
    }
  RwCameraDrawEnd(camera_);
  EXPECT_EQ(red[0], 40 * 40) << "the first quad";
  EXPECT_GT(white[0], 1000) << "the model after a quad";
  EXPECT_EQ(red[1], 40 * 40) << "the quad after the model";
  EXPECT_GT(white[1], 1000) << "the model after that quad";
  RpWorldClumpExtract(world_, clump);
  RpClumpFree(clump);
}

// A camera texture painted between two halves of the main camera's drawing, as the
// jersey target is for each player, shows its painted pixels on a model drawn with it
// afterwards: green over the whole target, a red bar over its left half.
TEST_F(TextureTarget, APaintedCameraTextureShowsOnAModelDrawnAfterIt) {
  struct Case {
    int depth;
    int32_t flags;
  };
  const Case cases[] = {{32, RwRasterTypeCameraTexture | RwRasterDontAllocate},
                        {24, RwRasterTypeCameraTexture | RwRasterDontAllocate},
                        {16, RwRasterTypeCameraTexture | RwRasterFormat1555 | RwRasterDontAllocate}};
  struct Im2D {
    float x, y, z, unused0, u, v, recipZ, unused1, r, g, b, a, unused2[4];
  };
  // (Each target is freed before the next is made, often at the same address: the model
  // must not take it for the raster it drew with last.)
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    Raster* target = RwRasterMake(256, 128, c.depth, c.flags);
    ASSERT_NE(target, nullptr);
    Texture* texture = RwTextureMake(target);
    EngineCamera* painter = RwCameraMake();
    Frame* painterFrame = RwFrameMake();
    RwObjectFrameSet(painter, painterFrame);
    painter->frameBuffer = target;
    RpClumpObj* clump = TexturedSquare(texture);
    RpWorldClumpInsert(world_, clump);

    RwKv2TexCacheFlush();
    ASSERT_EQ(RwKv2TexCacheRasterPin(target, 1), 1);
    const uint32_t black = 0xFF000000;
    RwCameraTargetsClear(camera_, &black, RwCameraClearImage);
    ASSERT_EQ(RwCameraDrawBegin(camera_), camera_);
    RwCameraDrawEnd(camera_);
    ASSERT_EQ(RwCameraDrawBegin(painter), painter);
    RwDrawStatePut(1, nullptr);
    RwDrawStatePut(6, nullptr);
    RwDrawStatePut(8, nullptr);
    auto quad = [](float x1, uint8_t r, uint8_t g) {
      Im2D q[4];
      const float xs[4] = {0, 0, x1, x1}, ys[4] = {0, 128, 0, 128};
      for (int i = 0; i < 4; ++i) q[i] = Im2D{xs[i], ys[i], 65535, 0, 0, 0, 1, 0, float(r), float(g), 0, 255, {}};
      RwIm2DPrimDraw(4, q, 4);
    };
    quad(256, 0, 255);
    quad(128, 255, 0);
    RwCameraDrawEnd(painter);
    ASSERT_EQ(RwCameraDrawBegin(camera_), camera_);
    RwDrawStatePut(6, reinterpret_cast<void*>(1));
    RwDrawStatePut(8, reinterpret_cast<void*>(1));
    RpClumpDraw(clump);
    RwKv2DmaPacketClose();
    RwKv2DmaKick();
    const uint32_t page = uint32_t(plat::GsRegisterRead(plat::kGsFrame1) & 0x1FF);
    int red = 0, green = 0;
    for (int y = 180; y < 270; ++y)
      for (int x = 270; x < 370; ++x) {
        const uint32_t p = plat::GsPixelFetch(plat::kPsmCt32, page * 32, 10, x, y) & 0xFFFFFF;
        const int r = p & 0xFF, g = p >> 8 & 0xFF;
        if (r > 150 && g < 80) ++red;
        else if (g > 150 && r < 80) ++green;
      }
    RwCameraDrawEnd(camera_);
    RwKv2TexCacheRasterPin(target, 0);
    EXPECT_GT(red, 300) << "the red half";
    EXPECT_GT(green, 300) << "the green half";
    RpWorldClumpExtract(world_, clump);
    RpClumpFree(clump);
    RwObjectFrameSet(painter, nullptr);
    RwFrameFree(painterFrame);
    RwCameraFree(painter);
    texture->raster = nullptr;
    RwTextureRelease(texture);
    RwRasterFree(target);
  }
}

// A textured model drawn twice in a frame, with a 2D quad of another texture between the
// draws, or the texture cache emptied and another texture put where the model's lay: the
// second draw shows the model's own texture again (red), not the other one (green).
TEST_F(TextureTarget, AModelDrawnAgainAfterAnotherTextureShowsItsOwn) {
  Texture* red = RwTextureMake(SolidRaster(0x800000FF));
  Texture* green = RwTextureMake(SolidRaster(0x8000FF00));
  RpClumpObj* clump = TexturedSquare(red);
  RwTextureRelease(red);  // the model holds it
  RpWorldClumpInsert(world_, clump);
  const struct {
    const char* what;
    bool flush;
  } cases[] = {{"a quad of another texture", false}, {"the cache emptied, another texture sent", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t black = 0xFF000000;
    RwCameraTargetsClear(camera_, &black, RwCameraClearImage | RwCameraClearZ);
    ASSERT_EQ(RwCameraDrawBegin(camera_), camera_);
    RpClumpDraw(clump);  // the middle of the frame
    if (c.flush) RwKv2TexCacheFlush();
    QuadThenModelHigher(clump, green->raster);
    const Vector3 down{0, -2.5f, 0};
    RwFrameTranslationApply(RpClumpFrameGet(clump), &down, RwCombinePost);
    RwFramesSyncAll();
    RwKv2DmaPacketClose();
    RwKv2DmaKick();
    const uint32_t page = uint32_t(plat::GsRegisterRead(plat::kGsFrame1) & 0x1FF);
    int redAt[2] = {0, 0}, greenAt[2] = {0, 0}, greenQuad = 0;
    for (int y = 0; y < 448; ++y)
      for (int x = 0; x < 640; ++x) {
        const uint32_t p = plat::GsPixelFetch(plat::kPsmCt32, page * 32, 10, x, y) & 0xFFFFFF;
        const bool isRed = p == 0x0000FF, isGreen = p == 0x00FF00;
        if (x < 100 && y < 100) greenQuad += isGreen;
        else if (x > 200 && x < 440) redAt[y > 180 ? 0 : 1] += isRed, greenAt[y > 180 ? 0 : 1] += isGreen;
      }
    RwCameraDrawEnd(camera_);
    EXPECT_EQ(greenQuad, 40 * 40) << "the quad";
    EXPECT_GT(redAt[0], 1000) << "the first draw";
    EXPECT_GT(redAt[1], 1000) << "the second draw";
    EXPECT_EQ(greenAt[1], 0) << "the second draw";
  }
  RpWorldClumpExtract(world_, clump);
  RpClumpFree(clump);
  RwTextureRelease(green);
}

// An untextured model drawn, then a 2D quad whose texture is set through the draw states,
// then the model again (as the sky is drawn the frame after a status panel's textured
// meter): the second draw is untextured too, the same colour as the first, not tinted by
// the quad's texture.
TEST_F(TextureTarget, AnUntexturedModelAfterATexturedQuadStaysUntextured) {
  Raster* r = SolidRaster(0x8000FF00);
  RpClumpObj* clump = Square();
  RpWorldClumpInsert(world_, clump);
  const uint32_t black = 0xFF000000;
  RwCameraTargetsClear(camera_, &black, RwCameraClearImage | RwCameraClearZ);
  ASSERT_EQ(RwCameraDrawBegin(camera_), camera_);
  RpClumpDraw(clump);  // the middle of the frame
  QuadThenModelHigher(clump, r);
  RwKv2DmaPacketClose();
  RwKv2DmaKick();
  const uint32_t page = uint32_t(plat::GsRegisterRead(plat::kGsFrame1) & 0x1FF);
  // The colour most pixels of each draw show.
  auto colourOf = [&](bool upper) {
    std::vector<uint32_t> seen;
    for (int y = 0; y < 448; ++y)
      for (int x = 200; x < 440; ++x) {
        if ((y <= 180) != upper) continue;
        const uint32_t c = plat::GsPixelFetch(plat::kPsmCt32, page * 32, 10, x, y) & 0xFFFFFF;
        if (c != 0) seen.push_back(c);
      }
    std::sort(seen.begin(), seen.end());
    uint32_t best = 0;
    size_t bestCount = 0;
    for (size_t i = 0; i < seen.size();) {
      size_t j = i;
      while (j < seen.size() && seen[j] == seen[i]) ++j;
      if (j - i > bestCount) best = seen[i], bestCount = j - i;
      i = j;
    }
    return std::pair<uint32_t, size_t>{best, bestCount};
  };
  const auto first = colourOf(false), second = colourOf(true);
  RwCameraDrawEnd(camera_);
  EXPECT_GT(first.second, 1000u) << "the first draw";
  EXPECT_GT(second.second, 1000u) << "the second draw";
  EXPECT_EQ(second.first, first.first) << std::hex << "first " << first.first << ", second " << second.first;
  RpWorldClumpExtract(world_, clump);
  RpClumpFree(clump);
  RwRasterFree(r);
}

}  // namespace

// A 16 x 16 sphere, textured with stripes of two bright colours and no black, is big
// enough to be cut into several vector-unit batches. Prelit or lit by the ambient light,
// through the all-opaque object node and the manager alike, no row of its silhouette holds
// a run of near-black pixels longer than 40: a batch whose texture coordinates, colours or
// normals went astray shows as a dark patch.
TEST_F(TextureTarget, ATexturedMeshOfSeveralBatchesShowsNoBlackPatch) {
  Raster* stripes = RwRasterMake(32, 32, 0, RwRasterTypeTexture | RwRasterFormat8888);
  uint8_t* p = RwRasterPixelsLock(stripes, 0, RwRasterLockWrite);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const uint32_t rgba = (x / 4) % 2 ? 0x8040C0E0 : 0x80E0A040;
      std::memcpy(p + y * stripes->stride + 4 * x, &rgba, 4);
    }
  RwRasterPixelsUnlock(stripes);
  Texture* texture = RwTextureMake(stripes);
  std::vector<float> radii, heights;
  for (int r = 0; r <= 16; ++r) {
    const float a = 3.14159265f * float(r) / 16.0f;
    radii.push_back(2.2f * std::sin(a));
    heights.push_back(-2.2f * std::cos(a));
  }
  const models::Mesh sphere = models::Lathe(radii, heights, 16);
  RpClumpObj* prelit = models::Unlit(sphere, {{255, 255, 255, 255}}, texture, true);
  RpMaterialObj* material = models::MaterialMake(RwRGBA{255, 255, 255, 255});
  RpMaterialTextureBind(material, texture);
  RpClumpObj* lit = kv2scene::SingleAtomicClump(
      models::GeometryMake(sphere, {material}, RpGeometryModulateMaterialColour));
  RpMaterialRelease(material);
  RwTextureRelease(texture);  // the models hold it
  ASSERT_NE(prelit, nullptr);
  ASSERT_NE(lit, nullptr);
  const kv2pipes::Pipes pipes;
  ASSERT_TRUE(pipes.Built());
  const struct {
    const char* pipeline;
    RpClumpObj* clump;
  } cases[] = {{nullptr, prelit}, {"KV2ManagerAtomic", prelit}, {nullptr, lit}, {"KV2ManagerAtomic", lit}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pipeline ? c.pipeline : "KV2All") + (c.clump == lit ? ", lit" : ", prelit"));
    RpClumpObj* clump = c.clump;
    RpAtomicObj* atomic = RpAtomicFromClumpLink(clump->atomicList.next);
    atomic->pipeline = c.pipeline ? pipes.Named(c.pipeline) : nullptr;
    uint64_t brightness = 0;
    const kv2scene::Pixels drawn = Draw(clump, &brightness);
    ASSERT_GT(drawn.size(), 20000u) << "a sphere about 190 pixels across";
    const uint32_t page = uint32_t(plat::GsRegisterRead(plat::kGsFrame1) & 0x1FF);
    int longest = 0;
    for (int y = 0; y < 448; ++y) {
      int left = 640, right = -1;
      for (int x = 0; x < 640; ++x)
        if (drawn.count({x, y})) left = std::min(left, x), right = std::max(right, x);
      int run = 0;
      for (int x = left; x <= right; ++x) {
        const uint32_t px = plat::GsPixelFetch(plat::kPsmCt32, page * 32, 10, x, y) & 0xFFFFFF;
        const bool dark = (px & 0xFF) < 40 && (px >> 8 & 0xFF) < 40 && (px >> 16 & 0xFF) < 40;
        run = dark ? run + 1 : 0;
        longest = std::max(longest, run);
      }
    }
    EXPECT_LE(longest, 40) << "mean brightness " << double(brightness) / double(3 * drawn.size());
    atomic->pipeline = nullptr;
  }
  RpClumpFree(prelit);
  RpClumpFree(lit);
}
