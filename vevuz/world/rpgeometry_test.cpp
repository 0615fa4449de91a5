/*
 * Tests how geometries and materials are made, shared and freed. The geometry tests compare flags,
 * array pointers and morph target data with what the requested format and counts call for. The
 * reference tests follow the counts as atomics, material lists and materials take and drop their
 * holds. The last test sends a material through a memory stream to see what is left of it when its
 * texture cannot be found.
 */
#include "vevuz/world/rpgeometry.h"

#include "vevuz/src/batextur.h"
#include "vevuz/world/rpworld_testkit.h"

namespace {

using worldtest::WorldTest;

TEST_F(WorldTest, FormatGivesTheTextureSetsAndNormalisedFlags) {
  struct Case {
    uint32_t format;
    int32_t sets;
    uint32_t lowByte;
  };
  // Each row gives a format, the expected set count and the expected low byte of the flags. The
  // count in bits 16-23 also decides the low byte: 0x00010080 asks for one set, so 0x80 turns into
  // 0x04. In 0x3B neither texture bit is set, and the byte stays as it is.
  const Case cases[] = {
      {0x00000000, 0, 0x00},
      {0x00000004, 1, 0x04},
      {0x00000080, 2, 0x80},
      {0x00000084, 2, 0x80},  // both bits: two sets
      {0x00030000, 3, 0x80},  // a count in bits 16-23 wins
      {0x00010080, 1, 0x04},
      {0x0000003B, 0, 0x3B & ~0x04u},
  };
  for (const Case& c : cases) {
    RpGeometryObj* g = RpGeometryMake(3, 1, c.format);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->numTexCoordSets, c.sets) << std::hex << c.format;
    EXPECT_EQ(g->flags & 0xFF, c.lowByte) << std::hex << c.format;
    // Array pointers exist exactly for the sets in use; the rest of the eight stay null.
    for (int32_t i = 0; i < RpMaxTexCoordSets; ++i) EXPECT_EQ(g->texCoords[i] != nullptr, i < c.sets);
    EXPECT_EQ(g->triangles[0].matIndex, -1);
    RpGeometryRelease(g);
  }
}

TEST_F(WorldTest, VertexCountIsLimitedTo65535) {
  // The limit itself is allowed; one more is refused with an error that carries the world plugin's
  // id.
  RpGeometryObj* most = RpGeometryMake(65535, 0, RpGeometryPositions);
  ASSERT_NE(most, nullptr);
  RpGeometryRelease(most);
  EXPECT_EQ(RpGeometryMake(65536, 0, RpGeometryPositions), nullptr);
  ErrorRecord e = rwtest::TakeError();
  EXPECT_EQ(e.pluginId, RwWorldId);
  EXPECT_EQ(e.code, RpErrTooManyVertices);
  EXPECT_EQ(RpGeometryMake(-1, 0, 0), nullptr);
  // A negative count is refused without an error, unlike the count above the limit.
  EXPECT_EQ(rwtest::TakeError().code, 0);
  // More texture sets than a geometry holds are refused.
  EXPECT_EQ(RpGeometryMake(3, 0, 0x00090000), nullptr);
}

TEST_F(WorldTest, AddedMorphTargetsKeepTheFirstTargetsData) {
  RpGeometryObj* g = RpGeometryMake(3, 0, RpGeometryPositions | RpGeometryNormals);
  // Each vertex gets values of its own, so data moved to a wrong offset would show.
  for (int i = 0; i < 3; ++i) {
    g->morphTarget[0].verts[i] = Vector3{float(i), float(i) + 0.5f, -float(i)};
    g->morphTarget[0].normals[i] = Vector3{0, 0, float(i)};
  }
  // The result is the index of the first added target. Growing from one target to three moves the
  // first one's data behind a longer record array.
  EXPECT_EQ(RpGeometryMorphTargetsAdd(g, 2), 1);
  ASSERT_EQ(g->numMorphTargets, 3);
  for (int i = 0; i < 3; ++i) {
    rwtest::ExpectVec(g->morphTarget[0].verts[i], {float(i), float(i) + 0.5f, -float(i)});
    rwtest::ExpectVec(g->morphTarget[0].normals[i], {0, 0, float(i)});
  }
  for (int t = 1; t < 3; ++t) {
    EXPECT_EQ(g->morphTarget[t].parentGeom, g);
    EXPECT_EQ(g->morphTarget[t].boundingSphere.radius, 0.0f);
    // Positions then normals per target, one after the other.
    EXPECT_EQ(g->morphTarget[t].verts, g->morphTarget[t - 1].normals + 3);
  }
  RpGeometryRelease(g);
}

TEST_F(WorldTest, ReferenceCountsOfSharedGeometriesAndMaterials) {
  RpGeometryObj* g = RpGeometryMake(3, 1, RpGeometryPositions);
  RpAtomicObj* a = RpAtomicMake();
  RpAtomicObj* b = RpAtomicMake();
  RpAtomicGeometrySet(a, g, 0);
  RpAtomicGeometrySet(b, g, 0);
  // Drops the creator's reference; the two left belong to the atomics.
  RpGeometryRelease(g);
  EXPECT_EQ(g->refCount, 2);
  RpGeometryRelease(g);
  EXPECT_EQ(g->refCount, 1);  // still alive for the other holder
  // Gives back the reference that the second release took from an atomic. Without it the two frees
  // below would drop one more reference than there is.
  RpGeometryAddRef(g);
  RpAtomicFree(a);
  RpAtomicFree(b);

  RpMaterialObj* m = RpMaterialMake();
  RpMaterialObj* n = RpMaterialMake();
  RpMaterialListObj list;
  RpMaterialListInit(&list);
  EXPECT_EQ(RpMaterialListAppend(&list, m), 0);
  EXPECT_EQ(RpMaterialListAppend(&list, n), 1);
  EXPECT_EQ(RpMaterialListAppend(&list, m), 2);
  EXPECT_EQ(RpMaterialListIndexFind(&list, m), 2);  // the higher index
  EXPECT_EQ(RpMaterialListIndexFind(&list, n), 1);
  // One reference from the creator and one for each of the two slots that hold m.
  EXPECT_EQ(m->refCount, 3);
  RpMaterialRelease(m);
  RpMaterialRelease(n);
  RpMaterialListDestroy(&list);
  EXPECT_EQ(list.numMaterials, 0);
}

TEST_F(WorldTest, MaterialHoldsOneReferenceOnItsTexture) {
  Texture* t = RwTextureMake(nullptr);
  ASSERT_NE(t, nullptr);
  RpMaterialObj* m = RpMaterialMake();
  RpMaterialTextureBind(m, t);
  // The creator's reference and the material's.
  EXPECT_EQ(t->refCount, 2);
  RpMaterialTextureBind(m, t);  // the same texture: no change
  EXPECT_EQ(t->refCount, 2);
  RpMaterialRelease(m);
  EXPECT_EQ(t->refCount, 1);
  RwTextureRelease(t);
  // Surface defaults reach new materials; null restores 1, 1, 1.
  RpSurfaceProperties dim{0.1f, 0.2f, 0.3f};
  RpMaterialSurfaceDefaultSet(&dim);
  RpMaterialObj* d = RpMaterialMake();
  EXPECT_FLOAT_EQ(d->surfaceProps.diffuse, 0.3f);
  // The default is shared by materials made later, so it has to be put back.
  RpMaterialSurfaceDefaultSet(nullptr);
  RpMaterialRelease(d);
  EXPECT_FLOAT_EQ(RpMaterialSurfaceDefaultGet()->diffuse, 1.0f);
}

}  // namespace

namespace {

TEST_F(WorldTest, AMaterialWhoseTextureCannotBeHadLoadsUntextured) {
  Texture* t = RwTextureMake(nullptr);
  // The reader will look for this name and find no texture under it.
  RwTextureNameAssign(t, "nosuchpicture");
  RpMaterialObj* m = models::MaterialMake(RwRGBA{10, 20, 30, 40});
  RpMaterialTextureBind(m, t);
  // The material's own reference keeps the texture alive until the chunk is written.
  RwTextureRelease(t);
  rwtest::MemoryImage image;
  Stream* w = rwtest::WriteStream();
  ASSERT_TRUE(RpMaterialChunkWrite(m, w));
  Stream* r = rwtest::Finish(w, image);
  // RpMaterialChunkSize gives the body length; the chunk header adds 12.
  EXPECT_EQ(image.memory.length, 12 + RpMaterialChunkSize(m));
  RpMaterialRelease(m);
  ASSERT_TRUE(RwStreamChunkSeek(r, RwChunkMaterial, nullptr, nullptr));
  RpMaterialObj* read = RpMaterialChunkRead(r);
  RwStreamUnbind(r, nullptr);
  ASSERT_NE(read, nullptr);
  // The lost texture must not fail the read: the material comes back with its colour, and its
  // alpha of 40 makes it translucent.
  EXPECT_EQ(read->texture, nullptr);
  EXPECT_EQ(read->colour.alpha, 40);
  EXPECT_TRUE(RpMaterialIsTranslucent(read));
  RpMaterialRelease(read);
}

}  // namespace
