// The material effects plugin on the console device: effect records and their slots,
// the dual pass's blend table, one 0x120 material chunk per effect type, and a sphere
// drawn through the effect pipelines into the host graphics processor.
#include "vevuz/plugin/matfx/rpmatfx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "tools/model_set.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/plcore/babinary.h"
#include "vevuz/src/rwtest_bytes.h"
#include "vevuz/world/pipe/p2/kv2/kv2scene_testkit.h"

namespace {

// A sphere of radius 1.5 in rings, its normals outwards, wound counter-clockwise seen
// from outside; texture coordinates around and along it.
models::Mesh Sphere() {
  models::Mesh m;
  const int rings = 10, sides = 16;
  for (int i = 0; i <= rings; ++i) {
    const float a = 3.14159265f * float(i) / rings;
    for (int j = 0; j <= sides; ++j) {
      const float b = 2 * 3.14159265f * float(j) / sides;
      const Vector3 n{std::sin(a) * std::cos(b), std::cos(a), std::sin(a) * std::sin(b)};
      m.vertices.push_back({1.5f * n.x, 1.5f * n.y, 1.5f * n.z});
      m.normals.push_back(n);
      m.uvs.push_back({float(j) / sides, float(i) / rings});
    }
  }
  for (int i = 0; i < rings; ++i) {
    for (int j = 0; j < sides; ++j) {
      const auto a = uint16_t(i * (sides + 1) + j), b = uint16_t(a + 1), c = uint16_t(a + sides + 1), d = uint16_t(c + 1);
      m.triangles.push_back({{a, b, c}, 0});
      m.triangles.push_back({{b, d, c}, 0});
    }
  }
  return m;
}

// A 16 x 16 texture of one colour. Pixels written through a lock are the graphics
// processor's own: alpha 0x80 is opaque, and 0xFF would blend the texel in at twice its
// weight, so that a pixel drawn over another comes out nearly black.
Texture* Solid(const char* name, uint32_t rgba, uint32_t addressing = 0x1100) {
  Raster* r = RwRasterMake(16, 16, 0, RwRasterTypeTexture | 0x0500);
  if (!r) return nullptr;
  uint8_t* p = RwRasterPixelsLock(r, 0, RwRasterLockWrite);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) std::memcpy(p + y * r->stride + 4 * x, &rgba, 4);
  RwRasterPixelsUnlock(r);
  Texture* t = RwTextureMake(r);
  RwTextureNameAssign(t, name);
  t->filterAddressing = 0x02 | addressing;
  return t;
}

class MatFXTest : public kv2scene::SceneTest {
 protected:
  MatFXTest() { ambientLevel_ = 0.6f; }
  bool PluginsInstall() override { return RpMatFXInstall(); }
  void SetUp() override {
    kv2scene::SceneTest::SetUp();
    dictionary_ = RwTextureDictionaryMake();
    RwTextureDictionaryCurrentSet(dictionary_);
    base_ = RwTextureDictionaryInsert(dictionary_, Solid("grey", 0x80606060u));
    env_ = RwTextureDictionaryInsert(dictionary_, Solid("shine", 0x80FFFFFFu));
    second_ = RwTextureDictionaryInsert(dictionary_, Solid("second", 0x80FF2020u, 0x3300));
    heights_ = RwTextureDictionaryInsert(dictionary_, Solid("heights", 0x80FFFFFFu));
  }
  void TearDown() override {
    RwTextureDictionaryCurrentSet(nullptr);
    if (dictionary_) RwTextureDictionaryFree(dictionary_);
    kv2scene::SceneTest::TearDown();
  }
  // A sphere clump whose material has the base texture and is set up by `effect`.
  template <typename Effect>
  RpClumpObj* SphereWith(Effect effect) {
    RpMaterialObj* material = models::MaterialMake(RwRGBA{255, 255, 255, 255});
    RpMaterialTextureBind(material, base_);
    effect(material);
    RpGeometryObj* g = models::GeometryMake(Sphere(), {material}, RpGeometryModulateMaterialColour | RpGeometryLight);
    RpMaterialRelease(material);
    return kv2scene::SingleAtomicClump(g);
  }
 public:
  TextureDictionary* dictionary_ = nullptr;
  Texture *base_ = nullptr, *env_ = nullptr, *second_ = nullptr, *heights_ = nullptr;
};

RpAtomicObj* FirstAtomic(RpClumpObj* clump) { return RpAtomicFromClumpLink(clump->atomicList.next); }

// Choosing an effect sets its slots; another type clears the record first; a slot
// accessor on a material without its slot changes nothing; a type above 4 is refused.
TEST_F(MatFXTest, EffectsChooseTheirSlotsAndAccessorsKeepToThem) {
  RpMaterialObj* m = models::MaterialMake(RwRGBA{255, 255, 255, 255});
  const int32_t envRefs = env_->refCount;
  ASSERT_EQ(RpMatFXEffectsChoose(m, rpMATFXEFFECTENVMAP), m);
  ASSERT_EQ(RpMatFXEnvMapTextureBind(m, env_), m);
  RpMatFXEnvMapCoefSet(m, 0.5f);
  EXPECT_EQ(env_->refCount, envRefs + 1);
  EXPECT_EQ(RpMatFXBumpMapCoefSet(m, 2.0f), nullptr) << "no bump slot";
  EXPECT_EQ(RpMatFXDualTextureSet(m, second_), nullptr) << "no dual slot";
  EXPECT_EQ(RpMatFXBumpMapTextureGet(m), nullptr);
  ASSERT_EQ(RpMatFXEffectsChoose(m, rpMATFXEFFECTBUMPENVMAP), m);
  const RpMatFXMaterialData* d = RpMatFXMaterialDataGet(m);
  EXPECT_EQ(d->slots[0].type, rpMATFXSLOTBUMP);
  EXPECT_EQ(d->slots[1].type, rpMATFXSLOTENV);
  EXPECT_EQ(RpMatFXEnvMapTextureGet(m), nullptr) << "the record was cleared";
  EXPECT_EQ(RpMatFXEnvMapCoefGet(m), 0.0f);
  EXPECT_EQ(env_->refCount, envRefs) << "its texture released";
  ASSERT_EQ(RpMatFXBumpMapCoefSet(m, 2.0f), m);
  EXPECT_EQ(d->slots[0].bump.coef, -2.0f) << "stored negated";
  EXPECT_EQ(RpMatFXBumpMapCoefGet(m), 2.0f);
  EXPECT_EQ(RpMatFXEffectsChoose(m, 5), nullptr);
  EXPECT_EQ(d->effect, uint32_t(rpMATFXEFFECTBUMPENVMAP)) << "the old state kept";
  EXPECT_EQ(RpMatFXEffectsChoose(m, rpMATFXEFFECTBUMPENVMAP), m);
  EXPECT_EQ(RpMatFXBumpMapCoefGet(m), 2.0f) << "the same type again keeps the record";
  RpMaterialRelease(m);
}

// The dual pass's ALPHA image by (source, destination); unsupported pairs are refused
// and leave the modes as they were.
TEST_F(MatFXTest, DualBlendModesGiveTheirAlphaImage) {
  struct Case {
    int32_t source, destination;
    int64_t alpha;
  } cases[] = {{2, 2, 0x8000000068ll}, {5, 6, 0x44}, {1, 1, 0x8A}, {7, 8, 0x54}, {3, 1, -1}, {6, 6, -1}};
  RpMaterialObj* m = models::MaterialMake(RwRGBA{255, 255, 255, 255});
  ASSERT_EQ(RpMatFXEffectsChoose(m, rpMATFXEFFECTDUAL), m);
  int32_t s = 0, t = 0;
  ASSERT_TRUE(RpMatFXDualBlendModesGet(m, &s, &t));
  EXPECT_EQ(s, 5);
  EXPECT_EQ(t, 6);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source << ", " << c.destination);
    EXPECT_EQ(RpMatFXDualBlendAlpha(c.source, c.destination), c.alpha);
    const uint64_t before = RpMatFXDualAlphaGet(m);
    const bool taken = RpMatFXDualBlendModesSet(m, c.source, c.destination) != nullptr;
    EXPECT_EQ(taken, c.alpha >= 0);
    EXPECT_EQ(RpMatFXDualAlphaGet(m), c.alpha >= 0 ? uint64_t(c.alpha) : before);
  }
  // The second texture's clamping and alpha test: clamped both ways, with alpha.
  ASSERT_EQ(RpMatFXDualTextureSet(m, second_), m);
  EXPECT_EQ(RpMatFXMaterialDataGet(m)->slots[0].dual.clamp, 5u);
  EXPECT_EQ(RpMatFXMaterialDataGet(m)->slots[0].dual.test, 0x50003u);
  RpMaterialRelease(m);
}

// One 0x120 material chunk per effect type goes through a stream and comes back with
// its slots; effect type 0 and a cut chunk are refused.
TEST_F(MatFXTest, EachEffectTypeGoesThroughItsMaterialChunk) {
  struct Case {
    uint32_t type;
    void (*set)(RpMaterialObj*, const MatFXTest&);
  } cases[] = {
      {rpMATFXEFFECTBUMPMAP,
       [](RpMaterialObj* m, const MatFXTest& t) {
         RpMatFXBumpMapCoefSet(m, 0.75f);
         RpMatFXBumpMapTextureSet(m, t.heights_);
       }},
      {rpMATFXEFFECTENVMAP,
       [](RpMaterialObj* m, const MatFXTest& t) {
         RpMatFXEnvMapTextureBind(m, t.env_);
         RpMatFXEnvMapCoefSet(m, 0.25f);
         RpMatFXEnvMapFBAlphaSet(m, true);
       }},
      {rpMATFXEFFECTBUMPENVMAP,
       [](RpMaterialObj* m, const MatFXTest& t) {
         RpMatFXBumpMapCoefSet(m, 1.5f);
         RpMatFXEnvMapTextureBind(m, t.env_);
         RpMatFXEnvMapCoefSet(m, 0.5f);
       }},
      {rpMATFXEFFECTDUAL,
       [](RpMaterialObj* m, const MatFXTest& t) {
         RpMatFXDualTextureSet(m, t.second_);
         RpMatFXDualBlendModesSet(m, 2, 2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    RpMaterialObj* m = models::MaterialMake(RwRGBA{255, 255, 255, 255});
    RpMaterialTextureBind(m, base_);
    ASSERT_EQ(RpMatFXEffectsChoose(m, c.type), m);
    c.set(m, *this);
    const std::vector<uint8_t> bytes = rwtest::ExtensionChunkBytes(RpMaterialRegistryGet(), m);
    auto readBack = [](std::vector<uint8_t> b) {
      RpMaterialObj* back = models::MaterialMake(RwRGBA{255, 255, 255, 255});
      Stream* s = rwtest::ReadBytes(b);
      const bool ok = RwExtensionChunkRead(RpMaterialRegistryGet(), s, back) != nullptr;
      RwStreamUnbind(s, nullptr);
      if (!ok) RpMaterialRelease(back);
      return ok ? back : nullptr;
    };
    RpMaterialObj* back = readBack(bytes);
    ASSERT_NE(back, nullptr);
    const RpMatFXMaterialData *a = RpMatFXMaterialDataGet(m), *b = RpMatFXMaterialDataGet(back);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->effect, c.type);
    for (int k = 0; k < 2; ++k) EXPECT_EQ(b->slots[k].type, a->slots[k].type) << k;
    EXPECT_EQ(RpMatFXBumpMapCoefGet(back), RpMatFXBumpMapCoefGet(m));
    EXPECT_EQ(RpMatFXBumpMapBumpedTextureGet(back), RpMatFXBumpMapBumpedTextureGet(m));
    EXPECT_EQ(RpMatFXEnvMapTextureGet(back), RpMatFXEnvMapTextureGet(m));
    EXPECT_EQ(RpMatFXEnvMapCoefGet(back), RpMatFXEnvMapCoefGet(m));
    EXPECT_EQ(RpMatFXEnvMapFBAlphaGet(back), RpMatFXEnvMapFBAlphaGet(m));
    EXPECT_EQ(RpMatFXDualTextureGet(back), RpMatFXDualTextureGet(m));
    EXPECT_EQ(RpMatFXDualAlphaGet(back), RpMatFXDualAlphaGet(m));
    RpMaterialRelease(back);
    // The effect type sits right after the extension and plugin headers.
    std::vector<uint8_t> none = bytes;
    std::memset(&none[24], 0, 4);
    EXPECT_EQ(readBack(none), nullptr) << "effect type 0";
    std::vector<uint8_t> cut = bytes;
    const uint32_t shorter = uint32_t(bytes.size() - 24 - 4);
    std::memcpy(&cut[16], &shorter, 4);  // the plugin chunk's length
    const uint32_t outer = shorter + 12;
    std::memcpy(&cut[4], &outer, 4);
    cut.resize(bytes.size() - 4);
    EXPECT_EQ(readBack(cut), nullptr) << "a cut chunk";
    RpMaterialRelease(m);
  }
}

// Each effect's packet unpacks its constants where its programs read them, right after
// STCYCL: bump 10 quadwords to 0x3C6, environment 11 to 0x3C5, both 20 to 0x3BC, dual 5
// to 0x3CB; the second pass's ALPHA_2 follows the frame-buffer-alpha flag.
TEST_F(MatFXTest, EffectPacketsGoWhereTheProgramsReadThem) {
  struct Case {
    uint32_t type;
    bool fbAlpha;
    uint32_t unpack;
    uint32_t array;
    uint64_t alpha2;  // 0: not checked
  } cases[] = {
      {rpMATFXEFFECTBUMPMAP, false, 0x6C0A03C6u, plat::kVu1ArrayBump, 0},
      {rpMATFXEFFECTENVMAP, true, 0x6C0B03C5u, plat::kVu1ArrayEnvironment, 0x8000000058ull},
      {rpMATFXEFFECTENVMAP, false, 0x6C0B03C5u, plat::kVu1ArrayEnvironment, 0x8000000068ull},
      {rpMATFXEFFECTBUMPENVMAP, false, 0x6C1403BCu, plat::kVu1ArrayBumpEnvironment, 0x8000000068ull},
      {rpMATFXEFFECTDUAL, false, 0x6C0503CBu, plat::kVu1ArrayDual, 0x8000000068ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.fbAlpha);
    RpClumpObj* sphere = SphereWith([&](RpMaterialObj* m) {
      RpMatFXEffectsChoose(m, c.type);
      RpMatFXBumpMapCoefSet(m, 1.0f);
      RpMatFXBumpMapTextureSet(m, heights_);
      RpMatFXEnvMapTextureBind(m, env_);
      RpMatFXEnvMapCoefSet(m, 0.5f);
      RpMatFXEnvMapFBAlphaSet(m, c.fbAlpha);
      RpMatFXDualTextureSet(m, second_);
      RpMatFXDualBlendModesSet(m, 2, 2);
    });
    ASSERT_NE(sphere, nullptr);
    RpAtomicObj* atomic = FirstAtomic(sphere);
    ASSERT_EQ(RpMatFXAtomicEnable(atomic), atomic);
    EXPECT_TRUE(RpMatFXAtomicQueryEffects(atomic));
    EXPECT_EQ(atomic->pipeline, RpMatFXPipelineGet(rpMATFXPIPEATOMIC));
    kv2scene::VifRecord(true);
    const size_t pixels = Draw(sphere).size();
    kv2scene::VifRecord(false);
    const auto& vif = kv2scene::VifLog();
    EXPECT_GT(pixels, 1000u);
    size_t at = 0;
    while (at < vif.size() && vif[at].first != c.unpack) ++at;
    ASSERT_LT(at, vif.size()) << std::hex << c.unpack;
    EXPECT_EQ(vif[at].second, size_t(16 * ((c.unpack >> 16) & 0xFF)));
    EXPECT_EQ(vif[at - 1].first, 0x01000404u);
    uint32_t array = 99, entry = 99;
    ASSERT_TRUE(plat::Vu1ProgramLoaded(&array, &entry));
    EXPECT_EQ(array, c.array);
    if (c.alpha2) {
      EXPECT_EQ(plat::GsRegisterRead(plat::kGsAlpha2), c.alpha2);
    }
    RpClumpFree(sphere);
  }
}

// A textured sphere of 960 vertices goes to the vector unit in many batches and, drawn
// without effects through the default pipeline, shows one colour: the grey texel (96)
// modulated by the ambient-lit vertex colour (0.6 x 255 / 2 = 76), 96 x 76 / 128 = 57,
// on every pixel, where the front faces cover the back ones too.
TEST_F(MatFXTest, ATexturedSphereOfManyBatchesDrawsInOneColour) {
  RpClumpObj* plain = SphereWith([](RpMaterialObj*) {});
  kv2scene::VifRecord(true);
  uint64_t sum = 0;
  const size_t pixels = Draw(plain, &sum).size();
  kv2scene::VifRecord(false);
  size_t starts = 0;
  for (const auto& [code, bytes] : kv2scene::VifLog()) starts += (code >> 24) == 0x15 || (code >> 24) == 0x17;
  EXPECT_GT(starts, 8u);
  EXPECT_GT(pixels, 10000u);
  EXPECT_EQ(sum, 3 * 57 * uint64_t(pixels));
  RpClumpFree(plain);
}

// A shiny white environment map on a grey sphere makes it brighter than the same sphere
// drawn without effects, over the same pixels.
TEST_F(MatFXTest, AnEnvironmentMappedSphereIsBrighterThanAPlainOne) {
  RpClumpObj* plain = SphereWith([](RpMaterialObj*) {});
  uint64_t plainSum = 0, shinySum = 0, offSum = 0;
  const size_t plainPixels = Draw(plain, &plainSum).size();
  RpClumpObj* shiny = SphereWith([&](RpMaterialObj* m) {
    RpMatFXEffectsChoose(m, rpMATFXEFFECTENVMAP);
    RpMatFXEnvMapTextureBind(m, env_);
    RpMatFXEnvMapCoefSet(m, 1.0f);
  });
  RpMatFXAtomicEnable(FirstAtomic(shiny));
  const size_t shinyPixels = Draw(shiny, &shinySum).size();
  EXPECT_GT(plainPixels, 10000u);
  EXPECT_NEAR(double(shinyPixels), double(plainPixels), double(plainPixels) / 50);
  EXPECT_GT(shinySum, plainSum + plainSum / 4);
  // Without effects switched on the same material draws as the plain one.
  RpClumpObj* off = SphereWith([&](RpMaterialObj* m) {
    RpMatFXEffectsChoose(m, rpMATFXEFFECTENVMAP);
    RpMatFXEnvMapTextureBind(m, env_);
  });
  Draw(off, &offSum);
  EXPECT_EQ(offSum, plainSum);
  RpClumpFree(plain);
  RpClumpFree(shiny);
  RpClumpFree(off);
}

}  // namespace
