#include "frontend/shell/fe_draw_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/file.h"
#include "core/test_disc.h"
#include "platform/disc.h"
#include "platform/host_files.h"
#include "scene/camera.h"
#include "tools/wad_writer.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/bastdfn.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/plcore/babinary.h"
#include "vevuz/src/plcore/bastream.h"
#include "vevuz/src/rwtest_objects.h"
#include "vevuz/world/rpworld_testkit.h"

namespace {

// ---- the bottom strip ----

// The button bar's words stand on the strip over whatever part of the park turns behind
// it: the sky, the infield dirt, the grass, the night. Through the strip's black they all
// come out one even dark band (within 24 steps of brightness, where a reader sees one
// panel), and the bar's white words read on it at well over 4.5.
TEST(BottomStrip, TheParkBehindItComesOutOneEvenDarkBand) {
  const double keep = 1.0 - FeDrawEngine::kStripShade / 255.0;
  const struct {
    const char* what;
    double rgb[3];
  } park[] = {{"sky", {235, 240, 250}}, {"dirt", {190, 130, 80}}, {"grass", {60, 140, 50}}, {"night", {0, 0, 0}}};
  double lightest = 0, darkest = 255;
  for (const auto& p : park) {
    const double luma = keep * (0.2126 * p.rgb[0] + 0.7152 * p.rgb[1] + 0.0722 * p.rgb[2]);
    lightest = std::max(lightest, luma);
    darkest = std::min(darkest, luma);
  }
  EXPECT_LE(lightest - darkest, 24.0);
  // The WCAG luminance of the lightest band (grey, so one channel tells it) against white.
  const double c = lightest / 255.0, band = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  EXPECT_GE(1.05 / (band + 0.05), 4.5 * 2);
}

// ---- the backdrop ----

class Backdrop : public worldtest::WorldTest {};

// How far the camera has turned about the pivot (0, 15, -90) since it was placed, in degrees:
// the heading of its offset from the pivot turns as much as the camera, and the placing
// position (0, 30, -200) lies half a turn from the start.
float TurnedAngle(::Camera* camera) {
  const Matrix& m = camera->GetFrame()->modelling;
  const float dx = m.pos.x - 0, dz = m.pos.z - (-90);
  const float sx = 0 - 0, sz = -90 - (-200);
  return std::atan2(sz * dx - sx * dz, sx * dx + sz * dz) * 57.2957795f;
}

// The stadium camera circles the pivot at 0.033 degrees a frame, keeping its distance and
// height and facing the pivot: 60 frames turn it 1.98 degrees.
TEST_F(Backdrop, SixtyFramesTurnTheParkByOneDegreeAndNinetyEightHundredths) {
  MainCamera camera;
  ASSERT_NE(camera.Create(64, 64, 0, 0), nullptr);
  FeDrawEngine::BackdropPlace(&camera);
  const Matrix& m = camera.GetFrame()->modelling;
  EXPECT_NEAR(m.pos.z, 20.0f, 1e-3f) << "the far side of the pivot";
  EXPECT_NEAR(TurnedAngle(&camera), 0.0f, 1e-3f);
  for (int frame = 1; frame <= 60; ++frame) {
    FeDrawEngine::BackdropTurn(&camera);
    if (frame == 30) {
      EXPECT_NEAR(std::fabs(TurnedAngle(&camera)), 0.99f, 2e-3f);
    }
  }
  EXPECT_NEAR(std::fabs(TurnedAngle(&camera)), 1.98f, 2e-3f);
  const float dx = m.pos.x - 0, dz = m.pos.z - (-90);
  EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 110.0f, 1e-2f) << "the same distance from the pivot";
  EXPECT_NEAR(m.pos.y, 30.0f, 1e-3f);
  // Looking at the pivot: the view direction points along the way to it.
  const float len = std::sqrt(dx * dx + dz * dz);
  EXPECT_NEAR((m.at.x * -dx + m.at.z * -dz) / len, 1.0f, 1e-3f);
}

// ---- the screen camera's sub-raster ----

class ScreenRasters : public rwtest::ConsoleEngineTest {};

// The sub-raster views the whole camera raster, sharing its pixels; without a camera
// raster there is nothing to cut and nothing is made.
TEST_F(ScreenRasters, TheSubRasterViewsTheWholeCameraRaster) {
  Raster* whole = RwRasterMake(64, 32, 0, RwRasterTypeCamera);
  ASSERT_NE(whole, nullptr);
  Raster* view = FeDrawEngine::SubRasterMake(whole);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->parent, whole);
  EXPECT_EQ(view->width, 64);
  EXPECT_EQ(view->height, 32);
  EXPECT_EQ(view->pixels, whole->pixels);
  int16_t x = -1, y = -1;
  RwRasterOffsetGet(view, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(FeDrawEngine::SubRasterMake(nullptr), nullptr);
  RwRasterFree(view);
  RwRasterFree(whole);
}

// ---- the texture cache ----

class TextureCache : public rwtest::ConsoleEngineTest {
 protected:
  // The file layer hooks the engine's files as the program's start-up does: registered
  // before the device opens, installed when the engine runs.
  void RegisterPlugins() override { ASSERT_EQ(File::Init("/ZOR2002.WAD", "cdrom0:"), 1); }
  void SetUp() override {
    ConsoleEngineTest::SetUp();
    dir_ = testdisc::TempDir("fe_txd_test");
    setenv("KORVO_STATE", dir_.c_str(), 1);
    FrontendArtDictionarySet(nullptr);
  }
  void TearDown() override {
    if (FrontendArtDictionary() != nullptr) RwTextureDictionaryFree(FrontendArtDictionary());
    FrontendArtDictionarySet(nullptr);
    File::Unmount();
    plat::DiscUseImage(nullptr);
    ConsoleEngineTest::TearDown();
    File::RemoveEngineHooks(nullptr, 0, 0);
  }
  // A disc whose archive holds `entries`, mounted, with the engine's files through the
  // file layer (reads from the archive, writes to the development host).
  void Use(const std::vector<wad::Entry>& entries) {
    std::vector<uint8_t> wadImage;
    std::string error;
    ASSERT_TRUE(wad::Build(entries, &wadImage, &error)) << error;
    const std::string image = dir_ + "/disc.iso";
    ASSERT_TRUE(testdisc::WriteDisc(image, {{"ZOR2002.WAD", wadImage}}, &error)) << error;
    plat::DiscUseImage(image.c_str());
    ASSERT_EQ(File::MountArchive(File::ArchivePath()), 1);
  }
  static Texture* Made(const char* name, int32_t side, uint8_t seed) {
    Raster* r = RwRasterMake(side, side, 0, RwRasterTypeTexture | RwRasterFormat8888);
    if (r == nullptr) return nullptr;
    uint8_t* p = RwRasterPixelsLock(r, 0, RwRasterLockWrite);
    for (int32_t i = 0; i < r->stride * r->height; ++i) p[i] = uint8_t(seed + i * 7);
    RwRasterPixelsUnlock(r);
    Texture* t = RwTextureMake(r);
    RwTextureNameAssign(t, name);
    return t;
  }
  static TextureDictionary* Art() {
    TextureDictionary* d = RwTextureDictionaryMake();
    RwTextureDictionaryInsert(d, Made("backgnd\\grd", 16, 3));
    RwTextureDictionaryInsert(d, Made("poselect\\AL1", 32, 9));
    return d;
  }
  static std::vector<uint8_t> Image(const TextureDictionary* d) {
    Stream* s = RwStreamBind(RwStreamKindMemory, RwStreamWrite, nullptr);
    StreamMemory m{nullptr, 0};
    const bool ok = s != nullptr && FrontendTxdChunkWrite(d, s);
    if (s != nullptr) RwStreamUnbind(s, &m);
    std::vector<uint8_t> bytes(m.start, m.start + (ok ? m.length : 0));
    if (m.start != nullptr) RwMemoryFunctionsGet()->free(m.start);
    return bytes;
  }
  static std::vector<uint8_t> HostFile() {
    std::ifstream in(plat::HostFilePath("host0:Frontend\\Art\\frontend.txd"), std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string dir_;
};

// The cache counts as read only when a dictionary came out of it.
TEST_F(TextureCache, ReadOnlyWhenADictionaryWasRead) {
  TextureDictionary* art = Art();
  const std::vector<uint8_t> image = Image(art);
  ASSERT_FALSE(image.empty());
  RwTextureDictionaryFree(art);
  std::vector<uint8_t> header(image.begin(), image.begin() + 12);
  struct Case {
    const char* what;
    std::vector<wad::Entry> entries;
    int read;
  } cases[] = {
      {"no file", {{"Frontend/Art/other.bin", {1, 2, 3}}}, 0},
      {"no dictionary in it", {{"Frontend/Art/frontend.txd", std::vector<uint8_t>(64, 0x5A)}}, 0},
      {"a dictionary cut short", {{"Frontend/Art/frontend.txd", header}}, 0},
      {"a dictionary", {{"Frontend/Art/frontend.txd", image}}, 1},
  };
  for (const Case& c : cases) {
    if (FrontendArtDictionary() != nullptr) RwTextureDictionaryFree(FrontendArtDictionary());
    FrontendArtDictionarySet(nullptr);
    Use(c.entries);
    EXPECT_EQ(FrontendTxdRead(), c.read) << c.what;
    if (c.read) {
      ASSERT_NE(FrontendArtDictionary(), nullptr);
      EXPECT_NE(RwTextureDictionaryLookup(FrontendArtDictionary(), "backgnd\\grd"), nullptr);
      EXPECT_EQ(RwTextureDictionaryCount(FrontendArtDictionary()), 2);
    } else {
      EXPECT_EQ(FrontendArtDictionary(), nullptr) << c.what;
    }
    File::Unmount();
  }
}

// Without a cache on the disc the art dictionary goes to the development host once, and
// reads back as the same dictionary; a dictionary that cannot be sized writes nothing.
TEST_F(TextureCache, TheWriteBackReadsBackAsTheSameDictionary) {
  Use({{"Frontend/Art/other.bin", {1}}});
  ASSERT_EQ(FrontendTxdRead(), 0);
  TextureDictionary* art = Art();
  FrontendArtDictionarySet(art);
  testing::internal::CaptureStdout();
  EXPECT_EQ(FrontendTxdWrite(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Writing Frontend Texture Dictionary\n");
  const std::vector<uint8_t> written = HostFile();
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(written, Image(art));
  Stream* s = RwStreamBind(RwStreamKindMemory, RwStreamRead, &(const StreamMemory&)StreamMemory{
                                                                  const_cast<uint8_t*>(written.data()),
                                                                  uint32_t(written.size())});
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(RwStreamChunkSeek(s, 22, nullptr, nullptr));
  TextureDictionary* back = RwTextureDictionaryChunkRead(s);
  RwStreamUnbind(s, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Image(back), written) << "the same textures, names and pixels";
  EXPECT_NE(RwTextureDictionaryLookup(back, "poselect\\AL1"), nullptr);
  RwTextureDictionaryFree(back);

  std::remove(plat::HostFilePath("host0:Frontend\\Art\\frontend.txd").c_str());
  RwEngineInstance->standardFunctions[RwStdNativeTextureSize] = [](void*, void*, int32_t) { return 0; };
  testing::internal::CaptureStdout();
  EXPECT_EQ(FrontendTxdWrite(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(HostFile().empty()) << "nothing written";
}

}  // namespace
