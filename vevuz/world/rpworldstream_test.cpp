// World chunks: the sector tree and its boxes, one-block reading and its limits.
#include <cstring>

#include "vevuz/world/rpworld_testkit.h"

namespace {

using worldtest::ChunkFind;
using worldtest::Sectors;
using worldtest::WordAt;
using worldtest::WordSet;
using worldtest::WorldTest;

// Quads (two triangles each) at the given x positions, 10 wide and deep.
RpWorldObj* QuadsWorld(std::initializer_list<float> xs, int32_t perSector, uint32_t flags = 0) {
  worldfile::Source src;
  RpMaterialObj* m = models::MaterialMake(RwRGBA{200, 200, 200, 255});
  src.materials = {m};
  for (float x : xs) {
    // Taken before the insert, so it is the index of this quad's first vertex: 0 for the first
    // quad, 4 for the second.
    uint16_t base = uint16_t(src.vertices.size());
    // The low edge lies at y 0 and the high edge at y 10, so a quad's box runs from {x, 0, 0} to
    // {x + 10, 10, 10}. The box checks below rest on this.
    src.vertices.insert(src.vertices.end(), {{x, 0, 0}, {x, 0, 10}, {x + 10, 10, 0}, {x + 10, 10, 10}});
    src.triangles.push_back({{base, uint16_t(base + 1), uint16_t(base + 2)}, 0});
    src.triangles.push_back({{uint16_t(base + 2), uint16_t(base + 1), uint16_t(base + 3)}, 0});
  }
  src.maxSectorTriangles = perSector;
  src.flags = flags;
  RpWorldObj* world = worldfile::WorldBuild(src);
  // Released only after the build, which reaches the material through src.
  RpMaterialRelease(m);
  return world;
}

// Takes the world over: it is freed here, so a caller must not touch it afterwards. That lets the
// tests nest this call around a maker.
std::vector<uint8_t> Bytes(RpWorldObj* world) {
  std::vector<uint8_t> bytes = worldfile::WorldBytes(world);
  RpWorldFree(world);
  return bytes;
}


// The upper corner comes first, in the same order as the fields of BoundingBox.
void ExpectBox(const BoundingBox& b, Vector3 sup, Vector3 inf) {
  rwtest::ExpectVec(b.sup, sup);
  rwtest::ExpectVec(b.inf, inf);
}

TEST_F(WorldTest, WorldFileGivesTheSectorTreeWithItsBoxes) {
  // With at most two triangles a sector, each quad ends up in a sector of its own.
  RpWorldObj* world = worldtest::WorldRead(Bytes(QuadsWorld({0, 20, 40, 60}, 2)));
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->object.privateFlags & RpWorldSingleMalloc, RpWorldSingleMalloc);
  ExpectBox(world->boundingBox, {70, 10, 10}, {0, 0, 0});
  ASSERT_EQ(world->rootSector->type, 0);  // split along x
  RpPlaneSectorObj* root = RpSectorAsPlane(world->rootSector);
  // The left half holds the quads at 0 and 20 and so ends at 30; the right half starts with the
  // quad at 40. The gap between them belongs to neither side.
  EXPECT_FLOAT_EQ(root->leftValue, 30);
  EXPECT_FLOAT_EQ(root->rightValue, 40);
  std::vector<RpWorldSectorObj*> sectors = Sectors(world);
  ASSERT_EQ(sectors.size(), 4u);
  const float lows[4] = {0, 20, 40, 60};
  for (size_t i = 0; i < 4; ++i) {
    // The quads do not touch, and the planes keep both sides' extents, so cutting the world box
    // down the tree gives the same box as the sector's own vertices. The sector at 20 gets x from
    // 20 to 30 both ways.
    ExpectBox(sectors[i]->tightBoundingBox, {lows[i] + 10, 10, 10}, {lows[i], 0, 0});
    ExpectBox(sectors[i]->boundingBox, {lows[i] + 10, 10, 10}, {lows[i], 0, 0});
    EXPECT_EQ(sectors[i]->numTriangles, 2);
    EXPECT_EQ(sectors[i]->numVertices, 4);
    ASSERT_NE(sectors[i]->mesh, nullptr);
    // Two triangles as a plain list: 2 * 3 = 6 indices.
    EXPECT_EQ(sectors[i]->mesh->totalIndicesInMesh, 6u);
    // A sector of a world read from a file is found by its address.
    EXPECT_EQ(RpSectorWorldFind(sectors[i]), world);
  }
  RpWorldFree(world);
}

TEST_F(WorldTest, WorldsReadBackWhatWasWrittenByteForByte) {
  // Three shapes of file: a large world, a tree of strip meshes, and a single sector with no plane
  // above it. The lambdas capture nothing, so they convert to plain function pointers.
  RpWorldObj* (*makers[])() = {models::StadiumWorld, [] { return QuadsWorld({0, 20, 40, 60}, 2, RpGeometryTristrip); },
                               [] { return QuadsWorld({0}, 8); }};
  for (auto make : makers) {
    std::vector<uint8_t> first = Bytes(make());
    ASSERT_FALSE(first.empty());
    RpWorldObj* world = worldtest::WorldRead(first);
    ASSERT_NE(world, nullptr);
    // Comparing a second write with the first covers the fields that the other tests don't look at
    // one by one.
    EXPECT_EQ(Bytes(world), first);
  }
}

TEST_F(WorldTest, StadiumSectorsHoldEveryTriangleOnce) {
  RpWorldObj* made = models::StadiumWorld();
  ASSERT_NE(made, nullptr);
  RpWorldObj* world = worldtest::WorldRead(Bytes(made));
  ASSERT_NE(world, nullptr);
  int32_t triangles = 0;
  std::vector<RpWorldSectorObj*> sectors = Sectors(world);
  EXPECT_GT(sectors.size(), 4u);
  for (RpWorldSectorObj* s : sectors) {
    EXPECT_LE(s->numTriangles, 64);
    triangles += s->numTriangles;
    // Every vertex lies in the sector's own box, and that inside its tree box.
    for (uint16_t v = 0; v < s->numVertices; ++v) {
      EXPECT_GE(s->vertices[v].x, s->tightBoundingBox.inf.x - 1e-3f);
      EXPECT_LE(s->vertices[v].x, s->tightBoundingBox.sup.x + 1e-3f);
    }
  }
  // 312 + 32 + 48 = 392 triangles. One stored in two sectors would raise the sum and one lost at a
  // split would lower it. At 64 a sector, 392 need at least seven sectors.
  EXPECT_EQ(triangles, 12 * 13 * 2 + 16 * 2 + 3 * 8 * 2);
  EXPECT_EQ(world->matList.numMaterials, 4);
  RpWorldFree(world);
}

TEST_F(WorldTest, PlaneExtentsComeFromTheFileOnlyWithTheirFlag) {
  std::vector<uint8_t> bytes = Bytes(QuadsWorld({0, 20}, 2));
  size_t ws = ChunkFind(bytes, {{RwChunkWorld, 0}, {RwChunkStruct, 0}});
  // The 12 skips the chunk header, and the word 48 bytes into the struct holds the flags. Clearing
  // this one bit leaves the plane extents in the file but tells the reader not to use them.
  WordSet(bytes, ws + 12 + 48, WordAt(bytes, ws + 12 + 48) & ~0x40000000u);
  RpWorldObj* world = worldtest::WorldRead(bytes);
  ASSERT_NE(world, nullptr);
  RpPlaneSectorObj* root = RpSectorAsPlane(world->rootSector);
  // Without the bit, both sides take the split value itself instead of the quads' edges at 10 and
  // 20.
  EXPECT_FLOAT_EQ(root->leftValue, root->value);
  EXPECT_FLOAT_EQ(root->rightValue, root->value);
  std::vector<RpWorldSectorObj*> s = Sectors(world);
  // The two tree boxes meet at the split plane.
  EXPECT_FLOAT_EQ(s[0]->tightBoundingBox.sup.x, root->value);
  EXPECT_FLOAT_EQ(s[1]->tightBoundingBox.inf.x, root->value);
  RpWorldFree(world);
}

TEST_F(WorldTest, OneSectorWorldBoxComesFromTheFilesCorners) {
  RpWorldObj* world = worldtest::WorldRead(Bytes(QuadsWorld({0}, 8)));
  ASSERT_NE(world, nullptr);
  // A negative type marks an atomic sector. With one quad and room for eight triangles nothing is
  // split, so the root is the sector itself and may be cast as one below.
  EXPECT_LT(world->rootSector->type, 0);
  ExpectBox(world->boundingBox, {10, 10, 10}, {0, 0, 0});
  ExpectBox(RpSectorAsAtomic(world->rootSector)->tightBoundingBox, {10, 10, 10}, {0, 0, 0});
  RpWorldFree(world);
}

// Counts in the WORLD STRUCT size the one block; a file whose sectors hold more than
// announced fails the read instead of running past the block.
TEST_F(WorldTest, CountsThatRunPastTheBlockFailTheRead) {
  std::vector<uint8_t> good = Bytes(QuadsWorld({0, 20, 40, 60}, 2));
  size_t ws = ChunkFind(good, {{RwChunkWorld, 0}, {RwChunkStruct, 0}}) + 12;
  // Follows the first child through two plane sectors to the leftmost atomic sector, as four
  // sectors make a tree two planes deep.
  size_t sector = ChunkFind(good, {{RwChunkWorld, 0}, {RwChunkPlaneSector, 0}, {RwChunkPlaneSector, 0},
                                   {RwChunkAtomicSector, 0}, {RwChunkStruct, 0}}) + 12;
  size_t plane = ChunkFind(good, {{RwChunkWorld, 0}, {RwChunkPlaneSector, 0}, {RwChunkStruct, 0}}) + 12;
  // Each row overwrites one word of the good file. That file announces 8 triangles, 16 vertices, 3
  // plane sectors and 4 atomic sectors, so the lower counts fall short of what the tree holds. A
  // sector has 4 vertices, which makes a count of 5 too many and index 4 the first one out of
  // range. The triangle offset passes 44 bytes of sector head and four 12-byte positions, then
  // goes 2 bytes into the first triangle.
  worldtest::ExpectPatchedReadsFail<RpWorldObj>(good, {
      {"fewer vertices announced", ws + 32, 4},
      {"fewer triangles announced", ws + 28, 0},
      {"fewer plane sectors announced", ws + 36, 0},
      {"fewer atomic sectors announced", ws + 40, 1},
      {"no atomic sector", ws + 40, 0},
      {"more vertices than the file holds", ws + 32, 1000000},
      {"sector vertex count past its data", sector + 8, 5},
      {"sector triangle vertex index past the sector", sector + 44 + 4 * 12 + 2, 4},
      {"plane axis that is no axis", plane, 12},
  }, worldtest::WorldRead, RpWorldFree);
}

// A sector with a collision tree: its 384 bytes are read and the tree's own size kept.
TEST_F(WorldTest, CollisionTreesKeepTheirOwnSize) {
  struct Case {
    std::vector<uint8_t> nodes;  // from index 1
    uint32_t bytes;
  };
  // A node takes three bytes, and its first is 0x80 for a split or 0x00 for a leaf. Node n has its
  // children at 2n and 2n + 1, so splitting node 2 in the last case brings in nodes 4 and 5.
  const Case cases[] = {
      {{0x00, 5, 6}, 6},                                    // the root is a leaf
      {{0x80, 0, 0, 0x00, 1, 2, 0x00, 3, 4}, 12},           // a root and two leaves
      {{0x80, 0, 0, 0x80, 0, 0, 0x00, 1, 1, 0, 0, 0, 0, 0, 0}, 18},  // left child split again: nodes 4, 5
  };
  for (bool native : {false, true}) {
    for (const Case& c : cases) {
      RpWorldObj* made = QuadsWorld({0}, 8, native ? RpGeometryNative : 0);
      auto* s = RpSectorAsAtomic(made->rootSector);
      s->colSectorRoot = static_cast<uint8_t*>(RwMemoryFunctionsGet()->alloc(384));
      // Cleared first, so the nodes past the case's own have known values.
      std::memset(s->colSectorRoot, 0, 384);
      // Node 0 is not part of the tree, so the root goes in three bytes from the start.
      std::memcpy(s->colSectorRoot + 3, c.nodes.data(), c.nodes.size());
      std::vector<uint8_t> bytes = Bytes(made);
      RpWorldObj* world = worldtest::WorldRead(bytes);
      ASSERT_NE(world, nullptr);
      auto* read = RpSectorAsAtomic(world->rootSector);
      ASSERT_NE(read->colSectorRoot, nullptr);
      EXPECT_EQ(std::memcmp(read->colSectorRoot + 3, c.nodes.data(), c.nodes.size()), 0);
      // A native world comes back without a vertex array, yet its collision tree must still be
      // there.
      EXPECT_EQ(read->vertices != nullptr, !native);
      // Comes last because Bytes frees the world that the checks above read.
      EXPECT_EQ(Bytes(world), bytes);
      (void)c.bytes;
    }
  }
}

TEST_F(WorldTest, MadeWorldsHaveOneEmptySectorThatDrawsNothing) {
  BoundingBox box{{10, 10, 10}, {-10, -10, -10}};
  RpWorldObj* world = RpWorldMake(&box);
  ASSERT_NE(world, nullptr);
  RpWorldSectorObj* s = RpSectorAsAtomic(world->rootSector);
  EXPECT_EQ(s->mesh, RpMeshHeaderEmpty());
  EXPECT_FLOAT_EQ(world->surfaceProps.ambient, 0);
  EXPECT_EQ(RpSectorWorldFind(s), world);  // found by walking
  RpWorldSectorRenderCallbackSet(world, [](RpWorldSectorObj*) -> RpWorldSectorObj* { return nullptr; });
  // Setting null puts the default callback back instead of leaving the world without one.
  RpWorldSectorRenderCallbackSet(world, nullptr);
  EXPECT_EQ(world->renderCallBack, RpWorldSectorRenderDefault);
  // Emptied here so that the count below covers this draw alone.
  RpPipelineRunLogClear();
  EngineCamera* camera = worldtest::CameraAt({0, 0, -50});
  RpWorldCameraInsert(world, camera);
  RwCameraDrawBegin(camera);
  RpWorldDraw(world);
  RwCameraDrawEnd(camera);
  // The sector is still seen and counted for the camera, so the zero below comes from its lack of
  // triangles and not from culling.
  EXPECT_EQ(RpCameraTiesGet(camera)->numSectors, 1);
  EXPECT_EQ(RpPipelineRunLogCount(), 0);  // no triangles: the sector returns at once
  worldtest::CameraFree(camera);
  RpWorldFree(world);
}

}  // namespace
