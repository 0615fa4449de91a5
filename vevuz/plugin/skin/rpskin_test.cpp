#include "vevuz/plugin/skin/rpskin.h"

#include <cstring>
#include <vector>

#include "vevuz/src/plcore/bamatrix.h"
#include "vevuz/world/rpworld_testkit.h"

namespace {

class SkinTest : public worldtest::WorldTest {
 protected:
  void RegisterPlugins() override {
    worldtest::WorldTest::RegisterPlugins();
    ASSERT_TRUE(RpHAnimInstall());
    ASSERT_TRUE(RpSkinInstall());
  }
  // A geometry of `vertices` vertices whose skin has `bones` bones, every vertex on bone 0.
  static RpGeometryObj* Skinned(int32_t vertices, int32_t bones) {
    RpGeometryObj* g = RpGeometryMake(vertices, 0, RpGeometryPositions);
    RpSkinObj* skin = RpSkinMake(bones, vertices);
    for (int32_t v = 0; v < vertices; ++v) {
      skin->boneIndices[4 * v] = uint8_t(v % bones);
      skin->weights[4 * v] = 1.0f;
    }
    for (int32_t b = 0; b < bones; ++b) {
      RwMatrixSetIdentity(&skin->inverseMatrices[b]);
      skin->inverseMatrices[b].pos = {float(b), 0, 0};
    }
    RpSkinGeometrySkinSet(g, skin);
    return g;
  }
};

uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

TEST_F(SkinTest, ChunkSizeAndIndicesPackedIntoTheWeights) {
  RpGeometryObj* g = Skinned(100, 20);
  EXPECT_EQ(RpSkinGeometryStreamSize(g), 3364);
  EXPECT_EQ(RpSkinBoneCountGet(RpSkinGeometrySkinGet(g)), 20);
  RpGeometryRelease(g);
  // Indices (3, 255, 0, 0) with weights (1, 0, 0, 0): only the first weight is kept, its
  // low ten bits 4 x (3 + 1).
  g = RpGeometryMake(1, 0, RpGeometryPositions);
  RpSkinObj* skin = RpSkinMake(4, 1);
  const uint8_t idx[4] = {3, 255, 0, 0};
  const float w[4] = {1, 0, 0, 0};
  std::memcpy(skin->boneIndices, idx, 4);
  std::memcpy(skin->weights, w, 16);
  RpSkinGeometrySkinSet(g, skin);
  EXPECT_EQ(Bits(skin->weights[0]) & 0x3FF, 16u);
  EXPECT_EQ(Bits(skin->weights[0]) >> 10, Bits(1.0f) >> 10);
  for (int k = 1; k < 4; ++k) EXPECT_EQ(skin->weights[k], 0.0f) << k;
  RpGeometryRelease(g);
  g = RpGeometryMake(1, 0, RpGeometryPositions);
  EXPECT_EQ(RpSkinGeometryStreamSize(g), 0);  // no skin, no chunk
  RpGeometryRelease(g);
}

TEST_F(SkinTest, TheSkinGoesThroughAChunkAndBadSkinsAreRefused) {
  RpGeometryObj* g = Skinned(6, 3);
  Stream* w = rwtest::WriteStream();
  ASSERT_NE(RwExtensionChunkWrite(RpGeometryRegistryGet(), w, g), nullptr);
  rwtest::MemoryImage image;
  Stream* r = rwtest::Finish(w, image);
  std::vector<uint8_t> bytes(image.memory.start, image.memory.start + image.memory.length);
  RwStreamUnbind(r, nullptr);
  auto readInto = [&](const std::vector<uint8_t>& b) {
    RpGeometryObj* back = RpGeometryMake(6, 0, RpGeometryPositions);
    std::vector<uint8_t> copy = b;
    Stream* s = rwtest::ReadBytes(copy);
    bool ok = RwExtensionChunkRead(RpGeometryRegistryGet(), s, back) != nullptr;
    RwStreamUnbind(s, nullptr);
    if (!ok) {
      RpGeometryRelease(back);
      return static_cast<RpGeometryObj*>(nullptr);
    }
    return back;
  };
  RpGeometryObj* back = readInto(bytes);
  ASSERT_NE(back, nullptr);
  const RpSkinObj *a = RpSkinGeometrySkinGet(g), *b = RpSkinGeometrySkinGet(back);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(std::memcmp(a->boneIndices, b->boneIndices, 24), 0);
  EXPECT_EQ(std::memcmp(a->weights, b->weights, 96), 0);  // packed once, not again
  EXPECT_EQ(b->inverseMatrices[2].pos.x, 2.0f);
  RpGeometryRelease(back);
  // The body starts after the extension header (12) and the plugin's header (12).
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
  } cases[] = {
      {"65 bones", 24, 65},
      {"an index at the bone count", 28, 3},
      {"no bones", 24, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = bytes;
    bad[c.at] = c.value;
    EXPECT_EQ(readInto(bad), nullptr) << c.what;
  }
  RpGeometryRelease(g);
}

TEST_F(SkinTest, CopiesAndSkinMatrices) {
  RpGeometryObj* g = Skinned(4, 3);
  // A copied geometry has no skin.
  std::vector<uint8_t> record(size_t(RpGeometryRegistryGet()->sizeUsed), 0);
  RwExtensionObjectInit(RpGeometryRegistryGet(), record.data());
  RwExtensionObjectCopy(RpGeometryRegistryGet(), record.data(), g);
  EXPECT_EQ(RpSkinGeometrySkinGet(reinterpret_cast<RpGeometryObj*>(record.data())), nullptr);
  RwExtensionObjectDeinit(RpGeometryRegistryGet(), record.data());

  RpAtomicObj* atomic = RpAtomicMake();
  Frame* frame = RwFrameMake();
  RpAtomicFrameSet(atomic, frame);
  RpAtomicGeometrySet(atomic, g, 0);
  Matrix out[rpSKINMAXBONES];
  // No hierarchy: identity matrices, one per bone.
  ASSERT_EQ(RpSkinMatricesUpdate(atomic, out), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i].pos.x, 0.0f) << i;
  // A hierarchy of two nodes with local matrices: bone i is inverse i x matrix i; the third
  // bone has no node and stays the identity.
  const int32_t flags[2] = {0, 0}, ids[2] = {1, 2};
  RpHAnimHierarchyObj* h = RpHAnimHierarchyMakeFromTables(2, flags, ids, rpHANIMLOCALSPACEMATRICES, 36);
  ASSERT_NE(h, nullptr);
  for (int i = 0; i < 2; ++i) {
    RwMatrixSetIdentity(&h->matrices[i]);
    h->matrices[i].pos = {0, float(10 * (i + 1)), 0};
  }
  RpSkinAtomicHierarchyBind(atomic, h);
  EXPECT_EQ(RpSkinAtomicHierarchyGet(atomic), h);
  ASSERT_EQ(RpSkinMatricesUpdate(atomic, out), 3);
  EXPECT_FLOAT_EQ(out[1].pos.x, 1.0f);
  EXPECT_FLOAT_EQ(out[1].pos.y, 20.0f);
  EXPECT_FLOAT_EQ(out[2].pos.x, 0.0f);
  // A copied atomic keeps its hierarchy.
  RpAtomicObj* copy = RpAtomicDuplicate(atomic);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(RpSkinAtomicHierarchyGet(copy), h);
  RpAtomicFree(copy);
  RpAtomicFree(atomic);
  RwFrameFree(frame);
  RpHAnimHierarchyFree(h);
  RpGeometryRelease(g);
}

}  // namespace
