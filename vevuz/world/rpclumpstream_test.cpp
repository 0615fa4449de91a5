// Clump, atomic, geometry, material and light chunks read from files of our own.
#include <cmath>

#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"
#include "vevuz/world/rpworld_testkit.h"

namespace {

using worldtest::ChunkFind;
using worldtest::WordAt;
using worldtest::WordSet;
using worldtest::WorldTest;

// Two atomics on one geometry whose material list is {A, A, B}.
RpClumpObj* SharedGeometryClump() {
  // The creator keeps one reference on each material until the two releases below.
  RpMaterialObj* a = models::MaterialMake(RwRGBA{255, 0, 0, 255});
  RpMaterialObj* b = models::MaterialMake(RwRGBA{0, 0, 255, 255});
  models::Mesh mesh;
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  mesh.normals.assign(4, Vector3{0, 0, 1});
  mesh.uvs.assign(4, RwTexCoords{0, 0});
  // Each entry is three vertex indices and a material slot. The first triangle uses slot 0 and the
  // second slot 2, so slot 1 is in the list without a triangle that names it.
  mesh.triangles = {{{0, 1, 2}, 0}, {{2, 1, 3}, 2}};
  RpGeometryObj* g = models::GeometryMake(mesh, {a, a, b}, 0);
  // The material list holds a reference for each slot, so dropping the creator's references leaves
  // a with two and b with one.
  RpMaterialRelease(a);
  RpMaterialRelease(b);
  RpClumpObj* clump = RpClumpMake();
  Frame* root = RwFrameMake();
  RpClumpFrameSet(clump, root);
  for (int i = 0; i < 2; ++i) {
    RpAtomicObj* atomic = RpAtomicMake();
    RpAtomicGeometrySet(atomic, g, 0);
    RpAtomicFrameSet(atomic, root);
    RpClumpAtomicAdd(clump, atomic);
  }
  // Each atomic took a reference in RpAtomicGeometrySet. After this release the count is 2, and
  // the geometry lives as long as the atomics do.
  RpGeometryRelease(g);
  return clump;
}

// Takes ownership of the clump: it is freed once its bytes are made. Callers can therefore pass a
// fresh clump inline, but must not touch it afterwards.
std::vector<uint8_t> Bytes(RpClumpObj* clump) {
  std::vector<uint8_t> bytes = clumpfile::ClumpBytes(clump);
  RpClumpFree(clump);
  return bytes;
}

// Checks the written slot words first and the rebuilt pointers after that, so a sharing fault can
// be placed on the writing or the reading side.
TEST_F(WorldTest, SharedGeometryAndRepeatedMaterialSlotsReadBackShared) {
  std::vector<uint8_t> bytes = Bytes(SharedGeometryClump());
  // The material list is written {-1, 0, -1}: two MATERIAL chunks follow it.
  size_t list = ChunkFind(bytes, {{RwChunkClump, 0}, {RwChunkGeometryList, 0}, {RwChunkGeometry, 0},
                                  {RwChunkMaterialList, 0}, {RwChunkStruct, 0}});
  ASSERT_NE(list, SIZE_MAX);
  // A 12-byte chunk header precedes the body, so list + 12 holds the slot count and the slot words
  // follow four bytes apart. A word of -1 announces a new material, and 0 reuses the material of
  // slot 0.
  EXPECT_EQ(WordAt(bytes, list + 12), 3u);
  EXPECT_EQ(int32_t(WordAt(bytes, list + 16)), -1);
  EXPECT_EQ(int32_t(WordAt(bytes, list + 20)), 0);
  EXPECT_EQ(int32_t(WordAt(bytes, list + 24)), -1);
  RpClumpObj* clump = worldtest::ClumpRead(bytes);
  ASSERT_NE(clump, nullptr);
  RpAtomicObj* first = RpAtomicFromClumpLink(clump->atomicList.next);
  RpAtomicObj* second = RpAtomicFromClumpLink(clump->atomicList.next->next);
  ASSERT_EQ(first->geometry, second->geometry);
  RpGeometryObj* g = first->geometry;
  // One reference for each atomic. A count of 3 would mean that the reader's geometry list had
  // kept its own.
  EXPECT_EQ(g->refCount, 2);
  ASSERT_EQ(g->matList.numMaterials, 3);
  RpMaterialObj* a = g->matList.materials[0];
  RpMaterialObj* b = g->matList.materials[2];
  EXPECT_EQ(g->matList.materials[1], a);
  EXPECT_NE(b, a);
  // Slots 0 and 1 each hold a reference on a, and slot 2 holds the one on b.
  EXPECT_EQ(a->refCount, 2);
  EXPECT_EQ(b->refCount, 1);
  EXPECT_EQ(a->colour.red, 255);
  EXPECT_EQ(b->colour.blue, 255);
  // Two triangles of two materials: two meshes.
  ASSERT_NE(g->mesh, nullptr);
  EXPECT_EQ(g->mesh->numMeshes, 2);
  RpClumpFree(clump);
}

// The CLUMP STRUCT of the older form carries the atomic count only.
TEST_F(WorldTest, ClumpStructLengthFollowsTheVersion) {
  std::vector<uint8_t> full = Bytes(models::BallClump());
  struct Case {
    uint32_t version;
    bool shortForm;
    bool reads;
  };
  // A STRUCT reads only in the length its version calls for: 12 bytes at 0x33002, 4 bytes at
  // 0x33000 and 0x31000. The two rows that pair a version with the other length must fail.
  const Case cases[] = {
      {0x33002, false, true},
      {0x33000, true, true},
      {0x33000, false, false},
      {0x33002, true, false},
      {0x31000, true, true},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = full;
    size_t s = ChunkFind(bytes, {{RwChunkClump, 0}, {RwChunkStruct, 0}});
    // The CLUMP header takes the first 12 bytes, and its STRUCT follows at once.
    ASSERT_EQ(s, 12u);
    // The third word of a chunk header is the version stamp. Only the STRUCT's stamp is changed;
    // the CLUMP around it keeps the one it was written with.
    WordSet(bytes, s + 8, RwChunkStampMake(c.version, 0xFFFF));
    if (c.shortForm) {
      // The body starts at s + 12. Its first word, the atomic count, stays, and the 8 bytes behind
      // it go. The STRUCT's length then becomes 4, and the CLUMP's length at offset 4 drops by the
      // same 8 bytes, or the two would disagree with the data.
      bytes.erase(bytes.begin() + long(s + 16), bytes.begin() + long(s + 24));
      WordSet(bytes, s + 4, 4);
      WordSet(bytes, 4, WordAt(bytes, 4) - 8);
    }
    RpClumpObj* clump = worldtest::ClumpRead(bytes);
    EXPECT_EQ(clump != nullptr, c.reads) << std::hex << c.version << " short " << c.shortForm;
    if (clump) {
      EXPECT_EQ(RpClumpAtomicCount(clump), 1);
      RpClumpFree(clump);
    } else {
      EXPECT_EQ(rwtest::TakeError().code, RwErrReadShort);
    }
    RwErrorGet(nullptr);
  }
}

// Every index and structure length a file gives is checked; a bad one fails the read
// with null and a short-read error, and nothing read so far is kept.
TEST_F(WorldTest, BadIndexesAndLengthsFailTheRead) {
  // One good image serves all the cases. The offsets below point at chunk headers, so each patch
  // adds 12 to reach the body, or 4 to reach the length word.
  std::vector<uint8_t> good = Bytes(SharedGeometryClump());
  const size_t clumpStruct = ChunkFind(good, {{RwChunkClump, 0}, {RwChunkStruct, 0}});
  // This is the second atomic, so the first one has already been read when the patched index is
  // met.
  const size_t atomic = ChunkFind(good, {{RwChunkClump, 0}, {RwChunkAtomic, 1}, {RwChunkStruct, 0}});
  const size_t geometry = ChunkFind(good, {{RwChunkClump, 0}, {RwChunkGeometryList, 0}, {RwChunkGeometry, 0},
                                           {RwChunkStruct, 0}});
  const size_t matList = ChunkFind(good, {{RwChunkClump, 0}, {RwChunkGeometryList, 0}, {RwChunkGeometry, 0},
                                          {RwChunkMaterialList, 0}, {RwChunkStruct, 0}});
  const size_t frames = ChunkFind(good, {{RwChunkClump, 0}, {RwChunkFrameList, 0}, {RwChunkStruct, 0}});
  const size_t mesh = ChunkFind(good, {{RwChunkClump, 0}, {RwChunkGeometryList, 0}, {RwChunkGeometry, 0},
                                       {RwChunkExtension, 0}, {RpMeshPluginId, 0}});
  const size_t material = ChunkFind(good, {{RwChunkClump, 0}, {RwChunkGeometryList, 0}, {RwChunkGeometry, 0},
                                           {RwChunkMaterialList, 0}, {RwChunkMaterial, 0}, {RwChunkStruct, 0}});
  // A path that was not found gives SIZE_MAX. Adding an offset to that would wrap round and patch
  // some unrelated word, so the test stops here instead.
  for (size_t at : {clumpStruct, atomic, geometry, matList, frames, mesh, material}) ASSERT_NE(at, SIZE_MAX);
  // Geometry STRUCT: 28-byte head, 4 vertices of one texture set, then the triangles.
  const size_t triangles = geometry + 12 + 28 + 4 * 8;
  // Each row is a name, an offset and the word put there. The clump has one frame and one
  // geometry, so index 1 is already out of range. Slot 1 of the material list may name only an
  // earlier material. A triangle is stored as second, first, material, third: the word 4 sets the
  // second vertex to 4 where 0 to 3 are valid, and 3 | (2u << 16) sets material 3 with third
  // vertex 2, while the slots end at 2.
  worldtest::ExpectPatchedReadsFail<RpClumpObj>(good, {
      {"atomic frame index past the list", atomic + 12, 1},
      {"atomic frame index negative", atomic + 12, uint32_t(-1)},
      {"atomic geometry index past the list", atomic + 16, 1},
      {"material slot naming itself", matList + 16 + 4, 1},
      {"material slot past the list", matList + 16 + 4, 7},
      {"triangle vertex index past the vertices", triangles, 4},
      {"triangle material index past the list", triangles + 4, 3 | (2u << 16)},
      {"mesh material index past the list", mesh + 12 + 12 + 4, 3},
      {"mesh count beyond its data", mesh + 12 + 4, 5},
      {"geometry morph target count 0", geometry + 12 + 12, 0},
      {"geometry vertex count above the limit", geometry + 12 + 8, 70000},
      {"frame list without frames", frames + 12, 0},
      {"material struct of 20 bytes", material + 4, 20},
      {"clump atomic count beyond the file", clumpStruct + 12, 100000},
  }, worldtest::ClumpRead, RpClumpFree);
}

TEST_F(WorldTest, EveryModelReadsBackWhatWasWrittenByteForByte) {
  // The bat names its wood picture: the reader finds it in the current dictionary, as a
  // game finds it in the bat's own, or it would read the bat back untextured.
  TextureDictionary* dictionary = RwTextureDictionaryMake();
  ASSERT_NE(dictionary, nullptr);
  Texture* wood = RwTextureMake(RwRasterMake(4, 4, 32, 4));
  ASSERT_NE(wood, nullptr);
  RwTextureNameAssign(wood, models::kBatTexture);
  RwTextureDictionaryInsert(dictionary, wood);
  RwTextureDictionaryCurrentSet(dictionary);
  RpClumpObj* (*makers[])() = {models::BallClump, models::BatClump, models::FigureClump};
  for (auto make : makers) {
    // Writing, reading and writing again compares the stored form as a whole: a stored field that
    // the reader loses shows up as a difference between the two images, without the test naming
    // it.
    std::vector<uint8_t> first = Bytes(make());
    ASSERT_FALSE(first.empty());
    RpClumpObj* clump = worldtest::ClumpRead(first);
    ASSERT_NE(clump, nullptr);
    std::vector<uint8_t> second = Bytes(clump);
    EXPECT_EQ(second, first);
  }
  // The current dictionary is unset before it is freed, so that the read below does not look up a
  // texture in freed memory.
  RwTextureDictionaryCurrentSet(nullptr);
  RwTextureDictionaryFree(dictionary);
  // The figure: four limbs share one geometry, the light hangs on the head's frame.
  RpClumpObj* figure = worldtest::ClumpRead(clumpfile::ClumpBytes(models::FigureClump()));
  ASSERT_NE(figure, nullptr);
  int shared = 0;
  RpClumpVisitAtomics(
      figure,
      [](RpAtomicObj* a, void* data) {
        // The four limb atomics each see a count of 4 on the geometry they share and add one,
        // which gives 4. Atomics whose geometry has another count add nothing.
        if (a->geometry->refCount == 4) ++*static_cast<int*>(data);
        // A non-null result keeps the visit going; the count of 4 below depends on that.
        return a;
      },
      &shared);
  EXPECT_EQ(shared, 4);
  RpLightObj* light = nullptr;
  RpClumpVisitLights(
      figure,
      [](RpLightObj* l, void* data) {
        *static_cast<RpLightObj**>(data) = l;
        return l;
      },
      &light);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->object.header.subType, RpLightPoint);
  EXPECT_FLOAT_EQ(light->radius, 5.0f);
  // The light must be linked to the clump it was read into, not just be found in its list.
  EXPECT_EQ(RpLightClumpLink(light)->clump, figure);
  RpClumpFree(figure);
}

TEST_F(WorldTest, CameraInAClumpReadsBackOnItsFrame) {
  RpClumpObj* made = models::BallClump();
  EngineCamera* camera = RwCameraMake();
  RwCameraNearPlaneSet(camera, 0.5f);
  // The camera shares the clump's root frame, so the reader has to resolve the stored frame to
  // that same frame object, which is checked below.
  RwObjectFrameSet(camera, RpClumpFrameGet(made));
  RpClumpCameraAdd(made, camera);
  std::vector<uint8_t> first = Bytes(made);
  RpClumpObj* clump = worldtest::ClumpRead(first);
  ASSERT_NE(clump, nullptr);
  EngineCamera* read = nullptr;
  RpClumpVisitCameras(
      clump,
      [](EngineCamera* c, void* data) {
        *static_cast<EngineCamera**>(data) = c;
        return c;
      },
      &read);
  ASSERT_NE(read, nullptr);
  EXPECT_FLOAT_EQ(read->nearPlane, 0.5f);
  EXPECT_EQ(RwCameraFrameGet(read), RpClumpFrameGet(clump));
  // This comes last because Bytes frees the clump, and read is no longer to be used after it. It
  // also replaces the RpClumpFree of the other tests.
  EXPECT_EQ(Bytes(clump), first);
}

TEST_F(WorldTest, ShortMaterialStructTakesTheOwnersSurface) {
  // A material STRUCT of 16 bytes, in a geometry of surface (0.2, 0.3, 0.4).
  std::vector<uint8_t> bytes = Bytes(SharedGeometryClump());
  size_t g = ChunkFind(bytes, {{RwChunkClump, 0}, {RwChunkGeometryList, 0}, {RwChunkGeometry, 0}, {RwChunkStruct, 0}});
  const float surface[3] = {0.2f, 0.3f, 0.4f};
  // The surface sits 16 bytes into the geometry head, behind the format and three counts. The
  // floats are in the order ambient, specular, diffuse.
  for (int i = 0; i < 3; ++i) std::memcpy(&bytes[g + 12 + 16 + 4 * size_t(i)], &surface[i], 4);
  // Shorten every material STRUCT to 16 bytes.
  for (int m = 1; m >= 0; --m) {
    size_t at = ChunkFind(bytes, {{RwChunkClump, 0}, {RwChunkGeometryList, 0}, {RwChunkGeometry, 0},
                                  {RwChunkMaterialList, 0}, {RwChunkMaterial, m}, {RwChunkStruct, 0}});
    ASSERT_NE(at, SIZE_MAX);
    // Keeps the first 16 of the 28 body bytes and cuts the last 12, which hold the material's own
    // surface.
    bytes.erase(bytes.begin() + long(at + 12 + 16), bytes.begin() + long(at + 12 + 28));
    WordSet(bytes, at + 4, 16);
    // The chunks that enclose the STRUCT must shrink by the same 12 bytes. After both turns the
    // four outer ones are 24 bytes shorter, and each MATERIAL is 12 bytes shorter.
    for (auto path : {std::initializer_list<std::pair<uint32_t, int>>{{RwChunkClump, 0}},
                      {{RwChunkClump, 0}, {RwChunkGeometryList, 0}},
                      {{RwChunkClump, 0}, {RwChunkGeometryList, 0}, {RwChunkGeometry, 0}},
                      {{RwChunkClump, 0}, {RwChunkGeometryList, 0}, {RwChunkGeometry, 0}, {RwChunkMaterialList, 0}},
                      {{RwChunkClump, 0}, {RwChunkGeometryList, 0}, {RwChunkGeometry, 0}, {RwChunkMaterialList, 0},
                       {RwChunkMaterial, m}}}) {
      size_t c = ChunkFind(bytes, path);
      WordSet(bytes, c + 4, WordAt(bytes, c + 4) - 12);
    }
  }
  // RpGeometryChunkRead makes the geometry's surface the default while it reads the material list,
  // so materials without a stored surface pick up these values.
  RpClumpObj* clump = worldtest::ClumpRead(bytes);
  ASSERT_NE(clump, nullptr);
  RpMaterialObj* m = RpAtomicFromClumpLink(clump->atomicList.next)->geometry->matList.materials[0];
  EXPECT_FLOAT_EQ(m->surfaceProps.ambient, 0.2f);
  EXPECT_FLOAT_EQ(m->surfaceProps.specular, 0.3f);
  EXPECT_FLOAT_EQ(m->surfaceProps.diffuse, 0.4f);
  // After the geometry the default is 1, 1, 1 again.
  EXPECT_FLOAT_EQ(RpMaterialSurfaceDefaultGet()->ambient, 1.0f);
  RpClumpFree(clump);
}

TEST_F(WorldTest, LightChunkRoundTripsAndKeepsItsType) {
  struct Case {
    int32_t type;
    RwRGBAReal colour;
    bool grey;
  };
  // The grey flag is expected only where red, green and blue are equal. The second row differs
  // from grey in blue alone, and its alpha of 0.3 must come back as 1.
  const Case cases[] = {
      {RpLightAmbient, {0.5f, 0.5f, 0.5f, 1.0f}, true},
      {RpLightDirectional, {0.5f, 0.5f, 0.4f, 0.3f}, false},
      {RpLightSpot, {1.0f, 0.0f, 0.0f, 1.0f}, false},
  };
  for (const Case& c : cases) {
    RpLightObj* light = RpLightMake(c.type);
    RpLightColourSet(light, &c.colour);
    EXPECT_EQ((light->object.header.privateFlags & RpLightPrivateGrey) != 0, c.grey);
    RpLightRadiusSet(light, 12.5f);
    RpLightConeAngleSet(light, 0.25f);
    rwtest::MemoryImage image;
    Stream* w = rwtest::WriteStream();
    ASSERT_TRUE(RpLightChunkWrite(light, w));
    Stream* r = rwtest::Finish(w, image);
    // The writer puts the chunk header too, but RpLightChunkRead starts behind it, so the header
    // has to be consumed first.
    ASSERT_TRUE(RwStreamChunkSeek(r, RwChunkLight, nullptr, nullptr));
    RpLightObj* read = RpLightChunkRead(r);
    RwStreamUnbind(r, nullptr);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->object.header.subType, uint8_t(c.type));
    EXPECT_FLOAT_EQ(read->radius, 12.5f);
    EXPECT_FLOAT_EQ(read->minusCosAngle, 0.25f);
    EXPECT_FLOAT_EQ(read->color.alpha, 1.0f);  // alpha is not stored
    EXPECT_EQ((read->object.header.privateFlags & RpLightPrivateGrey) != 0, c.grey);
    RpLightFree(light);
    RpLightFree(read);
  }
}

}  // namespace

namespace {

// The ball rewritten with its geometry inside the atomic (an empty geometry list), or
// with a chunk of another type before the atomic.
std::vector<uint8_t> BallVariant(bool geometryInAtomic, bool strayChunk) {
  std::vector<uint8_t> b = Bytes(models::BallClump());
  size_t list = ChunkFind(b, {{RwChunkClump, 0}, {RwChunkGeometryList, 0}});
  size_t atomic = ChunkFind(b, {{RwChunkClump, 0}, {RwChunkAtomic, 0}});
  std::vector<uint8_t> insert;
  // Where the stray chunk goes: the start of the atomic, corrected below if the atomic moves.
  size_t at = atomic;
  if (geometryInAtomic) {
    size_t g = ChunkFind(b, {{RwChunkClump, 0}, {RwChunkGeometryList, 0}, {RwChunkGeometry, 0}});
    // Copies the whole chunk: the 12-byte header plus the body length found in its second word.
    std::vector<uint8_t> geometry(b.begin() + long(g), b.begin() + long(g + 12 + WordAt(b, g + 4)));
    // The geometry goes behind the atomic's STRUCT; the list keeps a count of 0.
    b.insert(b.begin() + long(atomic + 12 + 12 + 16), geometry.begin(), geometry.end());
    WordSet(b, atomic + 4, WordAt(b, atomic + 4) + uint32_t(geometry.size()));
    b.erase(b.begin() + long(g), b.begin() + long(g + geometry.size()));
    // What is left in the list is its STRUCT alone: a 12-byte header and the 4-byte count.
    WordSet(b, list + 4, 12 + 4);
    WordSet(b, list + 12 + 12, 0);
    // Erasing the geometry moved the atomic forward by the same number of bytes.
    at = atomic - geometry.size();
  }
  if (strayChunk) {
    rwtest::PutHeader(insert, RwChunkString, 4);
    rwtest::PutWord(insert, 0x00616161);
    b.insert(b.begin() + long(at), insert.begin(), insert.end());
  }
  // The CLUMP is the outermost chunk, so its length is the total less its own header. This one
  // line covers the stray chunk's 16 bytes as well as the moved geometry, which leaves the total
  // unchanged.
  WordSet(b, 4, uint32_t(b.size() - 12));
  return b;
}

// Runs the four combinations. The count of 1 must hold in both layouts, so neither the geometry
// list nor the atomic's own read may leave a reference behind.
TEST_F(WorldTest, AtomicsMayCarryTheirOwnGeometryAndStrayChunksAreSkipped) {
  for (bool inAtomic : {false, true}) {
    for (bool stray : {false, true}) {
      RpClumpObj* clump = worldtest::ClumpRead(BallVariant(inAtomic, stray));
      ASSERT_NE(clump, nullptr) << inAtomic << stray;
      RpAtomicObj* a = RpAtomicFromClumpLink(clump->atomicList.next);
      ASSERT_NE(a->geometry, nullptr);
      EXPECT_EQ(a->geometry->refCount, 1);  // owned by the atomic alone
      EXPECT_GT(a->geometry->numTriangles, 0);
      RpClumpFree(clump);
    }
  }
}

}  // namespace
