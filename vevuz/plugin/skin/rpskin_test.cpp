#include "vevuz/plugin/skin/rpskin.h"

#include <cstring>
#include <vector>

#include "vevuz/src/plcore/babinary.h"
#include "vevuz/src/plcore/bamatrix.h"
#include "vevuz/src/rwtest_bytes.h"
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
  const std::vector<uint8_t> bytes = rwtest::ExtensionChunkBytes(RpGeometryRegistryGet(), g);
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
  ASSERT_EQ(SkinMatricesUpdate(atomic, out), 3);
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
  ASSERT_EQ(SkinMatricesUpdate(atomic, out), 3);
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

// An extension chunk holding one plugin chunk of the skin plugin with `body`.
std::vector<uint8_t> SkinExtension(const std::vector<uint8_t>& body) {
  return rwtest::WrittenBytes([&](Stream* w) {
    RwStreamChunkHeadPut(w, RwChunkExtension, uint32_t(body.size() + 12), RwLibraryVersion, RwLibraryBuild);
    RwStreamChunkHeadPut(w, rwID_SKINPLUGIN, uint32_t(body.size()), RwLibraryVersion, RwLibraryBuild);
    RwStreamBytesPut(w, body.data(), uint32_t(body.size()));
  });
}

void Put(std::vector<uint8_t>& b, const void* p, size_t n) {
  b.insert(b.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
}
void PutWord(std::vector<uint8_t>& b, uint32_t w) { Put(b, &w, 4); }

template <typename Read>
bool ReadExtension(ExtensionRegistry* registry, std::vector<uint8_t> bytes, void* object, Read) {
  Stream* s = rwtest::ReadBytes(bytes);
  const bool ok = RwExtensionChunkRead(registry, s, object) != nullptr;
  RwStreamUnbind(s, nullptr);
  return ok;
}

// The older skin chunk under an atomic: B, 4 skipped bytes, indices, weights, then per
// bone 12 skipped bytes and the matrix. It skins a geometry without a skin, which then
// draws through the skin atomic pipeline; a geometry with its own skin keeps it.
TEST_F(SkinTest, AnAtomicsOlderSkinChunkSkinsOnlyAGeometryWithoutOne) {
  std::vector<uint8_t> body;
  PutWord(body, 2);
  PutWord(body, 0);
  const uint8_t idx[8] = {0, 255, 255, 255, 1, 0, 255, 255};
  Put(body, idx, 8);
  const float weights[8] = {1, 0, 0, 0, 0.75f, 0.25f, 0, 0};
  Put(body, weights, 32);
  for (int b = 0; b < 2; ++b) {
    const uint8_t skipped[12] = {};
    Put(body, skipped, 12);
    Matrix m;
    RwMatrixSetIdentity(&m);
    m.pos = {0, float(-b), 0};
    Put(body, &m, 64);
  }
  const std::vector<uint8_t> chunk = SkinExtension(body);
  RpAtomicObj* atomic = RpAtomicMake();
  RpGeometryObj* g = RpGeometryMake(2, 0, RpGeometryPositions);
  RpAtomicGeometrySet(atomic, g, 0);
  ASSERT_TRUE(ReadExtension(RpAtomicRegistryGet(), chunk, atomic, 0));
  const RpSkinObj* skin = RpSkinGeometrySkinGet(g);
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(skin->boneCount, 2);
  EXPECT_EQ(skin->boneIndices[4], 1);
  EXPECT_EQ(Bits(skin->weights[4]) & 0x3FF, 8u) << "bone 1 packed into the weight";
  EXPECT_EQ(skin->inverseMatrices[1].pos.y, -1.0f);
  EXPECT_EQ(atomic->pipeline, RpSkinPipelineGet(rpSKINPIPEATOMIC));
  EXPECT_EQ(RpSkinGeometryStreamSize(g), 4 + 2 * 20 + 2 * 68) << "written back as the geometry's own chunk";
  // A second atomic chunk on the now skinned geometry is skipped whole.
  std::vector<uint8_t> other = body;
  other[0] = 1;  // a one-bone skin would replace the two-bone one
  ASSERT_TRUE(ReadExtension(RpAtomicRegistryGet(), SkinExtension(other), atomic, 0));
  EXPECT_EQ(RpSkinGeometrySkinGet(g), skin);
  // A body other than the counts give is refused.
  RpAtomicObj* second = RpAtomicMake();
  RpGeometryObj* bare = RpGeometryMake(2, 0, RpGeometryPositions);
  RpAtomicGeometrySet(second, bare, 0);
  std::vector<uint8_t> shortBody(body.begin(), body.end() - 4);
  EXPECT_FALSE(ReadExtension(RpAtomicRegistryGet(), SkinExtension(shortBody), second, 0));
  EXPECT_EQ(RpSkinGeometrySkinGet(bare), nullptr);
  RpAtomicFree(second);
  RpGeometryRelease(bare);
  RpAtomicFree(atomic);
  RpGeometryRelease(g);
}

// A pre-instanced geometry carries only its matrices: {struct chunk of 64B + 8, platform 4,
// B, matrices}, 64B + 20 bytes in all; a bad version posts 0x80000004 (a code the error
// module records as the core's) and another platform fails quietly.
TEST_F(SkinTest, APreInstancedGeometryKeepsOnlyItsMatrices) {
  RpGeometryObj* g = RpGeometryMake(3, 0, RpGeometryPositions);
  g->flags |= RpGeometryNative;
  RpSkinObj* skin = RpSkinMake(2, 0);
  skin->boneIndices = nullptr;
  skin->weights = nullptr;
  RwMatrixSetIdentity(&skin->inverseMatrices[0]);
  RwMatrixSetIdentity(&skin->inverseMatrices[1]);
  skin->inverseMatrices[1].pos = {0, 0, 5};
  RpSkinGeometrySkinSet(g, skin);
  EXPECT_EQ(RpSkinGeometryStreamSize(g), 2 * 64 + 20);
  const std::vector<uint8_t> bytes = rwtest::ExtensionChunkBytes(RpGeometryRegistryGet(), g);
  auto readBack = [&](const std::vector<uint8_t>& b) {
    RpGeometryObj* back = RpGeometryMake(3, 0, RpGeometryPositions);
    back->flags |= RpGeometryNative;
    RwErrorGet(nullptr);
    if (!ReadExtension(RpGeometryRegistryGet(), b, back, 0)) {
      RpGeometryRelease(back);
      return static_cast<RpGeometryObj*>(nullptr);
    }
    return back;
  };
  RpGeometryObj* back = readBack(bytes);
  ASSERT_NE(back, nullptr);
  const RpSkinObj* read = RpSkinGeometrySkinGet(back);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->boneCount, 2);
  EXPECT_EQ(read->weights, nullptr);
  EXPECT_EQ(read->inverseMatrices[1].pos.z, 5.0f);
  RpGeometryRelease(back);
  // The nested header sits after the extension and plugin headers (24 bytes): its
  // version word at 32, then the platform at 36.
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    int32_t error;
  } cases[] = {
      {"version before the oldest", 32, RwChunkStampMake(0x30000, 0xFFFF), int32_t(0x80000004u)},
      {"another platform", 36, 2, 0},
      {"65 bones", 40, 65, RwErrBadArgument},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = bytes;
    std::memcpy(&bad[c.at], &c.value, 4);
    EXPECT_EQ(readBack(bad), nullptr) << c.what;
    const ErrorRecord e = rwtest::TakeError();
    EXPECT_EQ(e.code, c.error) << c.what;
  }
  RpGeometryRelease(g);
}

}  // namespace
