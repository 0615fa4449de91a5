// The 3D overlay objects: slots, placement, free-when-done, the alpha cache, the pulse,
// and the models our tool writes, read back and drawn through an overlay camera.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/league_data.h"
#include "core/team_record.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_test_overlay.h"
#include "osd/fe_render.h"
#include "tools/model_set.h"
#include "tools/overlay_art.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/plcore/bafsys.h"
#include "vevuz/tool/2d/rt2dtest.h"
#include "vevuz/world/rpclump.h"
#include "vevuz/world/rpgeometry.h"
#include "vevuz/world/rpmaterial.h"
#include "vevuz/world/rpworld.h"

namespace {

// Without the engine the manager keeps its rules and draws nothing.
TEST(FeClumpRules, SlotsPlacementAndWhatIsIgnored) {
  FeClumpMan man(nullptr, nullptr, 1, 0, 0.5f);
  for (int i = 0; i < FeClumpMan::kSlots; ++i) ASSERT_EQ(man.Add(3, 0, 10, 20, 30, 1), i);
  testing::internal::CaptureStdout();
  EXPECT_EQ(man.Add(3, 0, 10, 20, 30, 1), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unable to initialize clump \n");

  // (320, 224) lies on the camera's axis; (0, 448) at (d w, 0.7 d w, d); pass 1 at (0, 0, 40).
  const struct {
    float x, y, d;
    int pass;
    Vector3 at;
  } cases[] = {
      {320, 224, 30, 0, {0, 0, 30}}, {0, 448, 30, 0, {15, 10.5f, 30}}, {640, 0, 20, 0, {-10, -7, 20}},
      {100, 100, 30, 1, {0, 0, 40}},
  };
  for (const auto& c : cases) {
    const Vector3 p = man.Placement(c.x, c.y, c.d, c.pass);
    EXPECT_NEAR(p.x, c.at.x, 1e-4) << c.x << "," << c.y;
    EXPECT_NEAR(p.y, c.at.y, 1e-4) << c.x << "," << c.y;
    EXPECT_NEAR(p.z, c.at.z, 1e-4) << c.x << "," << c.y;
  }

  man.ClumpSet(4, 93);
  EXPECT_EQ(man.slots[4].modelNumber, 3);
  man.ClumpSet(4, 17);
  EXPECT_EQ(man.slots[4].modelNumber, 17);
  // Slots outside the pool, -1 included, are ignored.
  for (int bad : {-1, 50, 1000}) {
    man.Free(bad);
    man.HideSet(bad, 1);
    man.FadeStart(bad, 255, 0, 4, 0, nullptr, 0, 1);
    man.PulseStart(bad, 10, 10, 1, 1, 2, 3);
  }
  EXPECT_EQ(man.LiveCount(), FeClumpMan::kSlots);
  man.Free(7);
  EXPECT_EQ(man.LiveCount(), FeClumpMan::kSlots - 1);
  EXPECT_EQ(man.Add(0, 1, 0, 0, 10, 1), 7);
  EXPECT_TRUE(man.slots[7].flags & FeClumpObject::kPass);
  man.RotateStart(7, 3, 10, 0, 0, nullptr, 0, 0, 90, 1);  // no such axis: nothing
  EXPECT_FALSE(man.slots[7].mover.flags & (FeMover::kRotatingX | FeMover::kRotatingY | FeMover::kRotatingZ));
}

TEST(FeClumpRules, AnObjectFadedOutAndFreedIsNotDrawnInItsLastFrame) {
  FeClumpMan man(nullptr, nullptr, 1, 0, 0.5f);
  const int s = man.Add(5, 0, 100, 100, 30, 1);
  int32_t done = 0;
  man.FadeStart(s, 255, 0, 4, 0, &done, 9, 1);
  int drawsBefore = 0;
  for (int frame = 1; frame <= 4; ++frame) {
    drawsBefore = man.draws;
    man.Render(0);
    if (frame < 4) {
      EXPECT_EQ(man.LiveCount(), 1) << frame;
    }
  }
  EXPECT_EQ(done, 9);
  EXPECT_EQ(man.LiveCount(), 0);
  EXPECT_EQ(man.draws, drawsBefore) << "freed in the frame its fade ended, before drawing";

  // A rotation ended with free-when-done frees likewise; a hidden object steps but never draws.
  const int r = man.Add(5, 0, 100, 100, 30, 1);
  man.RotateStart(r, 1, 3, 0, 1, nullptr, 0, 0, 180, 1);
  man.HideSet(r, 1);
  for (int frame = 0; frame < 3; ++frame) man.Render(0);
  EXPECT_EQ(man.LiveCount(), 0);
  EXPECT_EQ(man.draws, drawsBefore);
}

TEST(FeClumpRules, ASpinTurnsEachAxisByItsSpeedEveryFrameUntilStopped) {
  FeClumpMan man(nullptr, nullptr, 1, 0, 0.5f);
  const int s = man.Add(5, 0, 100, 100, 30, 1);
  man.AnglesSet(s, 0, 180, 0);
  man.RotateStart(s, 2, 10, 0, 1, nullptr, 0, 0, 90, 1);  // a turn that would free it
  man.SpinSet(s, 1, 3.5f, 0.5f);
  for (int frame = 0; frame < 200; ++frame) man.Render(0);
  EXPECT_EQ(man.LiveCount(), 1) << "a spin never ends, so nothing frees the object";
  const float* a = man.slots[s].mover.angle;
  EXPECT_FLOAT_EQ(a[0], 200);
  EXPECT_FLOAT_EQ(a[1], 180 + 700);
  EXPECT_FLOAT_EQ(a[2], 100);
  // Speed 0 stops that axis where it stands; the others go on.
  man.SpinSet(s, 0, 3.5f, 0);
  man.Render(0);
  EXPECT_FLOAT_EQ(a[0], 200);
  EXPECT_FLOAT_EQ(a[1], 180 + 703.5f);
  EXPECT_FLOAT_EQ(a[2], 100);
  man.SpinSet(-1, 1, 1, 1);  // ignored
}

TEST(FeClumpRules, ASpinningModelLeansBackFacesTheViewerAndTurnsAboutItsUpright) {
  FeClumpMan man(nullptr, nullptr, 1, 0, 0.5f);
  const int s = man.AddSpinning(5, 0, 270, 390, 100, 2);
  ASSERT_GE(s, 0);
  const FeMover& m = man.slots[s].mover;
  EXPECT_FLOAT_EQ(m.scaleZ, 2) << "its scale is the one asked for";
  for (int frame = 0; frame < 30; ++frame) man.Render(0);
  EXPECT_FLOAT_EQ(m.angle[0], 20);
  EXPECT_NEAR(m.angle[1], 180 + 30 * FeClumpMan::kSpinSpeed, 1e-3);
  EXPECT_FLOAT_EQ(m.angle[2], 0);
}

TEST(FeClumpRules, TheAlphaCacheRewritesMaterialsOnlyWhenTheAlphaChanges) {
  FeClumpMan man(nullptr, nullptr, 1, 0, 0.5f);
  const int a = man.Add(11, 0, 100, 100, 30, 1);
  man.Render(0);
  const int walks = man.materialWalks;
  for (int i = 0; i < 5; ++i) man.Render(0);
  EXPECT_EQ(man.materialWalks, walks) << "an unchanged overlay walks no materials";
  // Two objects of one model with different alphas rewrite it twice a frame.
  const int b = man.Add(11, 0, 200, 100, 30, 1);
  man.AlphaSet(b, 100, 100, 100, 100);
  man.Render(0);
  const int before = man.materialWalks;
  for (int i = 0; i < 3; ++i) man.Render(0);
  EXPECT_EQ(man.materialWalks - before, 6);
  man.Free(a);
  man.Free(b);
}

TEST(FeClumpRules, APulseSwellsHoldsShrinksAndSendsEchoes) {
  FeClumpMan man(nullptr, nullptr, 1, 0, 0.5f);
  const int s = man.Add(11, 0, 100, 100, 23, 1);
  // G 40: 40 frames growing, 8 holding, 40 shrinking, then it starts again.
  man.PulseStart(s, 40, 60, 0, 1.0f, 1.5f, 2.5f);
  FeClumpObject& o = man.slots[s];
  int states[3] = {};
  for (int frame = 0; frame < 88; ++frame) {
    ++states[o.pulseState];
    man.Render(0);
  }
  EXPECT_EQ(states[0], 40);
  EXPECT_EQ(states[1], 8);
  EXPECT_EQ(states[2], 40);
  EXPECT_EQ(o.pulseState, 0);
  EXPECT_EQ(o.pulseCounter, 0);
  man.PulseStop(s);
  EXPECT_FALSE(o.flags & FeClumpObject::kPulse);
  man.Free(s);

  // N 2, E 60 with a long enough hold: the echoes last 30 and 60 frames after each peak.
  const int t = man.Add(11, 0, 100, 100, 23, 1);
  man.PulseStart(t, 100, 60, 2, 1.0f, 1.5f, 2.5f);
  for (int frame = 0; frame < 100; ++frame) man.Render(0);
  int echoFrames[3] = {};
  for (int frame = 0; frame < 100; ++frame) {
    const int before = man.draws;
    man.Render(0);
    ++echoFrames[man.draws - before - 1];
  }
  EXPECT_EQ(echoFrames[2], 30);
  EXPECT_EQ(echoFrames[1], 30);
}

// Engine tests read the files our tool writes from a folder of their own.
std::string g_root;
void* (*g_open)(const char*, const char*) = nullptr;
void* FolderOpen(const char* name, const char* mode) {
  std::string path = g_root + "/" + name;
  for (char& c : path)
    if (c == '\\') c = '/';
  return g_open(path.c_str(), mode);
}

int MaterialCount(RpClumpObj* clump) {
  int n = 0;
  RpClumpVisitAtomics(
      clump,
      [](RpAtomicObj* a, void* data) {
        *static_cast<int*>(data) += a->geometry != nullptr ? a->geometry->matList.numMaterials : 0;
        return a;
      },
      &n);
  return n;
}

class FeClumpModels : public rt2dtest::Toolkit {
 protected:
  void SetUp() override {
    rt2dtest::Toolkit::SetUp();
    fetest::OverlayViewSet(camera_);
    BoundingBox box{{500, 500, 500}, {-500, -500, -500}};
    world_ = RpWorldMake(&box);
    ASSERT_NE(world_, nullptr);
    RpWorldCameraInsert(world_, camera_);
    g_root = dir_;
    std::string error;
    ASSERT_TRUE(overlayart::OverlayModelsWrite(dir_, &error)) << error;
    g_open = RwFileFunctionsGet()->open;
    RwFileFunctionsGet()->open = FolderOpen;
    for (int side = 0; side < 2; ++side) {
      const int16_t club = int16_t(side == 0 ? 17 : 4);
      std::memcpy(LowMem_GameTeam(side)->header + TeamRecord::kClubCode, &club, 2);
    }
  }
  void TearDown() override {
    RwFileFunctionsGet()->open = g_open;
    if (world_ != nullptr) {
      // The camera goes before its world, as the overlay frees them.
      Rt2dToolkitClose();
      RwCameraFree(camera_);
      camera_ = nullptr;
      RpWorldFree(world_);
    }
    rt2dtest::Toolkit::TearDown();
  }
  RpWorldObj* world_ = nullptr;
};

TEST_F(FeClumpModels, TheToolsModelsAndLogosLoadWithoutAMessage) {
  testing::internal::CaptureStdout();
  {
    FeClumpMan man(nullptr, camera_, 1, 0, 0.5f);
    EXPECT_EQ(man.modelCount, 93);
    for (int i = 0; i < 93; ++i) EXPECT_NE(man.models[i], nullptr) << i;
    // The two logos replaced the file's models 37 and 38 (a tile of one material there):
    // a logo is a rim round a disc that wears the club's lettered picture, two materials,
    // and the picture's back, an atomic of its own with the same two.
    EXPECT_EQ(MaterialCount(man.models[FeClumpMan::kAwayLogo]), 4);
    EXPECT_EQ(MaterialCount(man.models[FeClumpMan::kHomeLogo]), 4);
    EXPECT_EQ(MaterialCount(man.models[36]), 1);
    FeClumpMan frontEnd(nullptr, camera_, 0, 0, 0.5f);
    EXPECT_EQ(frontEnd.modelCount, 93);
  }
  // The folder holds the models without their pictures, which are named as missing, each once.
  std::istringstream said(testing::internal::GetCapturedStdout());
  std::set<std::string> pictures;
  for (std::string line; std::getline(said, line);) {
    EXPECT_NE(line.find(": its picture "), std::string::npos) << line;
    EXPECT_TRUE(pictures.insert(line).second) << "named twice: " << line;
  }

  // A missing file and a count above the table: told once, the rest stays usable.
  std::remove((dir_ + "/Frontend/Art/Clumps/Clumps.bin").c_str());
  testing::internal::CaptureStdout();
  {
    FeClumpMan frontEnd(nullptr, camera_, 0, 0, 0.5f);
    EXPECT_EQ(frontEnd.modelCount, 0);
    EXPECT_GE(frontEnd.Add(0, 0, 10, 10, 30, 1), 0);
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unable to open file Frontend\\Art\\Clumps\\Clumps.bin\n");
  const std::string osd = dir_ + "/Frontend/Art/OSD/Clumps.bin";
  FILE* f = std::fopen(osd.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  const uint32_t tooMany = 200;
  std::fwrite(&tooMany, 4, 1, f);
  std::fclose(f);
  testing::internal::CaptureStdout();
  {
    FeClumpMan man(nullptr, camera_, 1, 0, 0.5f);
    EXPECT_EQ(man.modelCount, 93);
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// The player card's material operations on a model of three wedges whose textures are
// "face01", "face02" and "cap01": by whole name, by the first four characters of a name,
// from the dictionary when no texture is given, and the colour by name or of every
// material ("ALL", all four bytes).
TEST_F(FeClumpModels, MaterialsAreRetexturedAndRecolouredByName) {
  auto named = [](const char* name) {
    Texture* t = RwTextureMake(RwRasterMake(4, 4, 32, 4));
    RwTextureNameAssign(t, name);
    return t;
  };
  RpClumpObj* model =
      models::Unlit(models::Ring(0, 1, 3, true, [](int k) { return k; }), {{10, 10, 10, 255}, {20, 20, 20, 255}, {30, 30, 30, 255}});
  ASSERT_NE(model, nullptr);
  std::vector<RpMaterialObj*> materials;
  RpClumpVisitAtomics(
      model,
      [](RpAtomicObj* a, void* data) {
        for (int32_t i = 0; i < a->geometry->matList.numMaterials; ++i)
          static_cast<std::vector<RpMaterialObj*>*>(data)->push_back(RpMaterialListGet(&a->geometry->matList, i));
        return a;
      },
      &materials);
  ASSERT_EQ(materials.size(), 3u);
  const char* names[3] = {"face01", "face02", "cap01"};
  for (int i = 0; i < 3; ++i) {
    Texture* t = named(names[i]);
    RpMaterialTextureBind(materials[size_t(i)], t);
    RwTextureRelease(t);
  }
  auto shown = [&] {
    std::vector<std::string> n;
    for (RpMaterialObj* m : materials) n.push_back(m->texture != nullptr ? m->texture->name : "");
    return n;
  };
  using Names = std::vector<std::string>;
  FeClumpMan man(world_, camera_, 1, 0, 0.5f);
  const int s = man.Add(3, 0, 320, 224, 30, 1);
  ASSERT_GE(s, 0);
  man.slots[s].model = model;

  Texture* mug = named("mug7");
  man.TextureByName(s, "face0", mug);
  EXPECT_EQ(shown(), (Names{"face01", "face02", "cap01"})) << "a whole name only";
  man.TextureByName(s, "face02", mug);
  EXPECT_EQ(shown(), (Names{"face01", "mug7", "cap01"}));
  // Without a texture, the dictionary's of that name; none there changes nothing.
  TextureDictionary* dictionary = RwTextureDictionaryMake();
  TextureDictionary* was = RwTextureDictionaryCurrentGet();
  Texture* own = named("cap01");
  RwTextureDictionaryInsert(dictionary, own);
  RwTextureDictionaryCurrentSet(dictionary);
  man.TextureByName(s, "cap01", nullptr);
  EXPECT_EQ(materials[2]->texture, own);
  man.TextureByName(s, "face01", nullptr);
  EXPECT_EQ(shown(), (Names{"face01", "mug7", "cap01"}));
  RwTextureDictionaryCurrentSet(was);
  // By prefix: "faceXYZ" reaches every "face" texture.
  Texture* skin = named("skin3");
  Texture* back = named("face09");
  man.TextureByName(s, "mug7", back);
  RwTextureRelease(back);
  man.TextureByPrefix(s, "faceXYZ", skin);
  EXPECT_EQ(shown(), (Names{"skin3", "skin3", "cap01"}));

  auto colour = [](const RpMaterialObj* m) {
    return uint32_t(m->colour.red) | uint32_t(m->colour.green) << 8 | uint32_t(m->colour.blue) << 16 |
           uint32_t(m->colour.alpha) << 24;
  };
  man.MaterialColorByName(s, "cap01", 0x80112233);
  EXPECT_EQ(colour(materials[2]), 0x80112233u);
  EXPECT_EQ(colour(materials[0]), 0xFF0A0A0Au);
  man.MaterialColorByName(s, "ALL", 0xC0445566);
  for (RpMaterialObj* m : materials) EXPECT_EQ(colour(m), 0xC0445566u);

  man.slots[s].model = nullptr;
  man.Free(s);
  RpClumpFree(model);
  RwTextureRelease(mug);
  RwTextureRelease(skin);
  RwTextureDictionaryFree(dictionary);
}

TEST_F(FeClumpModels, TheCountPanelsBodyFillsItsRegionAndTheFrameAloneIsARing) {
  // The count panel at (100, 380): its frame (3) and its batting club's row with the body (13).
  FeClumpMan man(world_, camera_, 1, 0, 0.5f);
  const int frame = man.Add(3, 0, 100, 380, 30, 1);
  const int body = man.Add(13, 0, 100, 380, 30, 1);
  ASSERT_GE(frame, 0);
  ASSERT_GE(body, 0);
  auto render = [&](const char* png) {
    Draw([&] {
      FeRender::LoadStates(nullptr);
      man.Render(0);
    }, 0xFF808080);
    Png(png);
  };
  render("/tmp/korvo_overlay_clump.png");
  // The body spans 104 pixels left and 98 right of x 100, 58 below and 38 above y 380
  // (rows counted downwards from the top); the frame behind it does not show.
  int inside = 0, outside = 0, gold = 0;
  for (int y = 0; y < 448; ++y)
    for (int x = 0; x < 640; ++x) {
      if (rt2dtest::Near(Pixel(x, y), 0x1EB4E6, 24)) ++gold;
      if (!rt2dtest::Near(Pixel(x, y), 0x3C1A0E, 24)) continue;
      if (x >= 0 && x < 200 && y >= 448 - 420 && y < 448 - 320) ++inside;
      else ++outside;
    }
  EXPECT_GT(inside, 180 * 85);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(gold, 0) << "the frame lies behind the body";

  // Alone, the frame is a thin gold ring 140 wide and 44 high round an empty middle, the
  // distance meter's frame at scale 1.5.
  man.Free(body);
  render("/tmp/korvo_overlay_frame.png");
  int ring = 0, middle = 0;
  for (int y = 0; y < 448; ++y)
    for (int x = 0; x < 640; ++x) {
      if (Pixel(x, y) == 0x808080u) continue;
      if (x > 35 && x < 165 && y > 448 - 410 && y < 448 - 374) ++middle;
      else ++ring;
    }
  EXPECT_GT(ring, 2 * 140);
  EXPECT_LT(ring, 6 * (140 + 44));
  EXPECT_EQ(middle, 0);
}

namespace {
// Every texture a model asks for by name is made on the spot, a small blank picture of
// that name, as the disc's pictures would give it.
Texture* MadeTexture(const char* name, const char*) {
  Texture* t = RwTextureMake(RwRasterMake(4, 4, 32, RwRasterTypeTexture | RwRasterFormat8888));
  if (t != nullptr) RwTextureNameAssign(t, name);
  return t;
}
// A 128 x 128 picture of one colour (red in the low byte), as the picture slots hold theirs.
Raster* PlainPicture(uint32_t rgba) {
  Raster* r = RwRasterMake(128, 128, 32, RwRasterTypeTexture | RwRasterFormat8888);
  Image* image = RwImageMake(128, 128, 32);
  if (r == nullptr || image == nullptr || RwImagePixelsAlloc(image) == nullptr) return r;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) std::memcpy(image->pixels + y * image->stride + x * 4, &rgba, 4);
  RwRasterFromImage(r, image);
  RwImageFree(image);
  return r;
}
}  // namespace

// The player card (front-end model 66) reads its picture and backing materials with their
// textures, and wears the picture it is given on its front's upper left, over the backing;
// a second picture replaces the first; the pictures stay their owner's when the manager goes.
TEST_F(FeClumpModels, TheCardWearsThePictureItIsGiven) {
  const RwTextureReadCallback had = RwTextureReadCallbackGet();
  RwTextureReadCallbackSet(MadeTexture);
  Raster* green = PlainPicture(0xFF00FF00u);
  Raster* blue = PlainPicture(0xFFFF0000u);
  ASSERT_TRUE(green != nullptr && blue != nullptr);
  auto count = [this](auto near) {
    int inside = 0, outside = 0;
    for (int y = 0; y < 448; ++y)
      for (int x = 0; x < 640; ++x) {
        if (!near(Pixel(x, y))) continue;
        // The card stands at (245, 210); its picture on the upper left of its front.
        if (x >= 115 && x < 250 && y >= 448 - 340 && y < 448 - 155) ++inside;
        else ++outside;
      }
    return std::pair{inside, outside};
  };
  auto isGreen = [](uint32_t p) { return rt2dtest::Near(p, 0x00FF00, 40); };
  auto isBlue = [](uint32_t p) { return rt2dtest::Near(p, 0xFF0000, 40); };
  {
    FeClumpMan man(world_, camera_, 0, 0, 0.5f);
    ASSERT_NE(man.models[66], nullptr);
    std::vector<std::string> textured;
    RpClumpVisitAtomics(
        man.models[66],
        [](RpAtomicObj* a, void* data) {
          for (int32_t i = 0; i < a->geometry->matList.numMaterials; ++i)
            if (Texture* t = RpMaterialListGet(&a->geometry->matList, i)->texture)
              static_cast<std::vector<std::string>*>(data)->push_back(t->name);
          return a;
        },
        &textured);
    EXPECT_EQ(textured, (std::vector<std::string>{"MugBkgd", "MugPict"}));
    const int card = man.Add(66, 0, 245, 210, 100, 1);
    ASSERT_GE(card, 0);
    auto draw = [&] {
      Draw([&] {
        FeRender::LoadStates(nullptr);
        man.Render(0);
      });
    };
    man.MaterialTextureSet(card, "MugBkg", green);  // not a whole name: nothing changes
    draw();
    EXPECT_EQ(count(isGreen).first, 0);
    man.MaterialTextureSet(card, "MugPict", green);
    draw();
    Png("/tmp/korvo_card_picture.png");
    const auto [in, out] = count(isGreen);
    EXPECT_GT(in, 15000) << "the picture on the card's front";
    EXPECT_EQ(out, 0);
    man.MaterialTextureSet(card, "MugPict", blue);
    draw();
    EXPECT_EQ(count(isGreen).first, 0);
    EXPECT_GT(count(isBlue).first, 15000);
    // Turned to its back, the card shows no picture.
    man.AnglesSet(card, 0, 180, 0);
    draw();
    EXPECT_EQ(count(isBlue).first, 0);
  }
  RwTextureReadCallbackSet(had);
  // Both pictures are still whole: the manager's carriers only borrowed them.
  EXPECT_EQ(green->width, 128);
  RwRasterFree(green);
  RwRasterFree(blue);
}

// The batter introduction's banner (model 19 at (320, 128), depth 55, scale 1.61) lies
// behind the batter's name at y 118 and ends above his "HR / RBI / Avg" line at y 73,
// whose letters reach up to y 93.
TEST_F(FeClumpModels, TheBatterBannerLeavesTheStatisticsLineClear) {
  FeClumpMan man(world_, camera_, 1, 0, 0.5f);
  const int s = man.Add(19, 0, 320, 128, 55, 1.61f);
  ASSERT_GE(s, 0);
  Draw([&] {
    FeRender::LoadStates(nullptr);
    man.Render(0);
  }, 0xFF000000);
  Png("/tmp/korvo_overlay_banner.png");
  int nameRow = 0, statsRows = 0;
  for (int x = 0; x < 640; ++x) {
    nameRow += rt2dtest::Near(Pixel(x, 448 - 118), 0xEBDED7, 40);
    for (int y = 448 - 95; y < 448 - 60; ++y) statsRows += rt2dtest::Near(Pixel(x, y), 0xEBDED7, 40);
  }
  EXPECT_GT(nameRow, 500) << "the banner runs behind the name";
  EXPECT_EQ(statsRows, 0) << "the banner reaches into the statistics line";
}

}  // namespace
