/*
 * Tests mesh building and mesh stream data through the public calls. The helper Build fills a
 * builder from a triangle array and hands it to RpMeshHeaderBuild, and the tests then read the
 * resulting records back as index vectors. Strip results are checked by decoding them into the set
 * of triangles they draw, so most strip cases do not depend on the exact index order. Other tests
 * cover the order of list triangles and materials, the shared empty header, serial numbers, and a
 * write and read round trip with and without indices.
 */
#include "vevuz/world/rpmesh.h"

#include <algorithm>
#include <array>
#include <set>

#include "vevuz/world/rpworld_testkit.h"

namespace {

using worldtest::WorldTest;
typedef std::array<uint16_t, 3> Tri;

// Materials are dealt out in turn by i % size: with two of them, triangles 0 and 2 get the first
// and triangle 1 the second. An empty material list gives every triangle a null material, so all
// of them land in one mesh.
RpMeshHeaderObj* Build(const std::vector<Tri>& tris, const std::vector<RpMaterialObj*>& materials, uint32_t flags) {
  RpMeshBuilder* b = RpMeshBuilderMake(int32_t(tris.size()));
  for (size_t i = 0; i < tris.size(); ++i) {
    RpMaterialObj* m = materials.empty() ? nullptr : materials[i % materials.size()];
    RpMeshBuilderTriangleAdd(b, m, tris[i][0], tris[i][1], tris[i][2]);
  }
  return RpMeshHeaderBuild(b, flags);
}

std::vector<uint16_t> Indices(const RpMeshObj& m) { return std::vector<uint16_t>(m.indices, m.indices + m.numIndices); }

// The triangles a strip draws, each rotated to start at its smallest index so that
// winding is kept and compared; degenerate ones dropped.
std::set<Tri> StripTriangles(const std::vector<uint16_t>& s) {
  std::set<Tri> out;
  for (size_t i = 2; i < s.size(); ++i) {
    // Each odd position in a strip flips the winding, so its first two vertices are swapped back.
    // {3, 2, 1, 0} gives (3, 2, 1) at i = 2 and (1, 2, 0) at i = 3.
    Tri t = i % 2 ? Tri{s[i - 1], s[i - 2], s[i]} : Tri{s[i - 2], s[i - 1], s[i]};
    if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) continue;
    while (t[0] > t[1] || t[0] > t[2]) t = Tri{t[1], t[2], t[0]};
    out.insert(t);
  }
  return out;
}

// Only rotates, so a flipped triangle stays different: {2, 1, 3} becomes {1, 3, 2}, never {1, 2,
// 3}.
Tri Canonical(Tri t) {
  while (t[0] > t[1] || t[0] > t[2]) t = Tri{t[1], t[2], t[0]};
  return t;
}

TEST_F(WorldTest, StripBuilderCases) {
  struct Case {
    const char* what;
    std::vector<Tri> triangles;
    std::vector<uint16_t> strip;  // empty: only the drawn triangles are checked
  };
  // In the inconsistent case both triangles run the edge from 1 to 2 in the same direction, so the
  // stripper does not treat them as neighbours and has to join two separate strips.
  const Case cases[] = {
      {"two wound neighbours make one strip", {{0, 1, 2}, {2, 1, 3}}, {3, 2, 1, 0}},
      {"an isolated triangle after an odd strip adds last, first, first", {{0, 1, 2}, {3, 4, 5}},
       {0, 1, 2, 2, 3, 3, 3, 4, 5}},
      {"inconsistent winding: two strips joined", {{0, 1, 2}, {1, 2, 3}}, {}},
      {"a fan of four", {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}}, {}},
      {"a grid of 3 x 2 quads",
       {{0, 1, 4}, {4, 1, 5}, {1, 2, 5}, {5, 2, 6}, {2, 3, 6}, {6, 3, 7}, {4, 5, 8}, {8, 5, 9}, {5, 6, 9},
        {9, 6, 10}, {6, 7, 10}, {10, 7, 11}},
       {}},
  };
  for (const Case& c : cases) {
    RpMeshHeaderObj* h = Build(c.triangles, {}, RpMeshTriStrip);
    ASSERT_NE(h, nullptr) << c.what;
    EXPECT_EQ(h->flags, RpMeshTriStrip);
    ASSERT_EQ(h->numMeshes, 1) << c.what;
    std::vector<uint16_t> strip = Indices(RpMeshHeaderMeshes(h)[0]);
    EXPECT_EQ(h->totalIndicesInMesh, strip.size());
    if (!c.strip.empty()) {
      EXPECT_EQ(strip, c.strip) << c.what;
    }
    std::set<Tri> want;
    for (const Tri& t : c.triangles) want.insert(Canonical(t));
    // Comparing sets catches lost, extra and flipped triangles, but not one drawn twice.
    EXPECT_EQ(StripTriangles(strip), want) << c.what;
    RpMeshHeaderFree(h);
  }
}

TEST_F(WorldTest, ListMeshesAreSpreadSoNeighboursShareNoVertex) {
  // The first and third share no vertex; both share one with the second.
  RpMeshHeaderObj* h = Build({{0, 1, 2}, {2, 3, 4}, {4, 5, 6}}, {}, RpMeshTriList);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(h->numMeshes, 1);
  EXPECT_EQ(Indices(RpMeshHeaderMeshes(h)[0]), (std::vector<uint16_t>{0, 1, 2, 4, 5, 6, 2, 3, 4}));
  EXPECT_EQ(h->totalIndicesInMesh, 9u);
  RpMeshHeaderFree(h);
}

TEST_F(WorldTest, OpaqueMeshesComeBeforeTranslucentOnes) {
  for (uint32_t flags : {RpMeshTriList, RpMeshTriStrip}) {
    // Made translucent first, so that address order alone would put it first.
    RpMaterialObj* glass = models::MaterialMake(RwRGBA{255, 255, 255, 128});
    RpMaterialObj* wood = models::MaterialMake(RwRGBA{255, 255, 255, 255});
    // The materials alternate over the four triangles, so each mesh also has to gather triangles
    // that were not added next to each other.
    RpMeshHeaderObj* h = Build({{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9, 10, 11}}, {glass, wood}, flags);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->numMeshes, 2);
    EXPECT_EQ(RpMeshHeaderMeshes(h)[0].material, wood);
    EXPECT_EQ(RpMeshHeaderMeshes(h)[1].material, glass);
    EXPECT_LT(RpMeshMaterialCompare(wood, glass), 0);
    EXPECT_GT(RpMeshMaterialCompare(glass, wood), 0);
    EXPECT_EQ(RpMeshMaterialCompare(glass, glass), 0);
    RpMeshHeaderFree(h);
    RpMaterialRelease(glass);
    RpMaterialRelease(wood);
  }
}

TEST_F(WorldTest, HeadersWithoutTrianglesShareTheEmptyHeader) {
  RpGeometryObj* g = RpGeometryMake(3, 0, RpGeometryPositions);
  ASSERT_EQ(RpGeometryEditEnd(g), g);
  EXPECT_EQ(g->mesh, RpMeshHeaderEmpty());
  RpGeometryRelease(g);  // does not free the shared header
  EXPECT_EQ(RpMeshHeaderEmpty()->numMeshes, 0);
  // Serial numbers grow by one per header.
  RpMeshHeaderObj* a = Build({{0, 1, 2}}, {}, 0);
  RpMeshHeaderObj* b = Build({{0, 1, 2}}, {}, 1);
  // The cast keeps the difference at 1 when the 16-bit counter wraps from 65535 to 0.
  EXPECT_EQ(uint16_t(b->serialNum - a->serialNum), 1);
  RpMeshHeaderFree(a);
  RpMeshHeaderFree(b);
  EXPECT_EQ(RpMeshFlagsFromPrimType(4), RpMeshTriStrip);
  EXPECT_EQ(RpMeshFlagsFromPrimType(1), RpMeshLineList);
  EXPECT_EQ(RpMeshFlagsFromPrimType(6), RpMeshPointList);
}

TEST_F(WorldTest, MeshDataRoundTripsAgainstTheOwnersList) {
  RpMaterialObj* m0 = models::MaterialMake(RwRGBA{1, 2, 3, 255});
  RpMaterialObj* m1 = models::MaterialMake(RwRGBA{4, 5, 6, 255});
  RpMaterialListObj list;
  RpMaterialListInit(&list);
  RpMaterialListAppend(&list, m0);
  RpMaterialListAppend(&list, m1);
  // m1 gets the first and third triangle and m0 the second, so the materials are used in a
  // different order from the list's.
  RpMeshHeaderObj* h = Build({{0, 1, 2}, {2, 1, 3}, {4, 5, 6}}, {m1, m0}, RpMeshTriStrip);
  for (bool native : {false, true}) {
    rwtest::MemoryImage image;
    Stream* w = rwtest::WriteStream();
    ASSERT_TRUE(RpMeshChunkWrite(h, w, &list, native));
    Stream* r = rwtest::Finish(w, image);
    // The size must equal the bytes written, because the reader refuses any other length.
    ASSERT_EQ(int32_t(image.memory.length), RpMeshChunkSize(h, native));
    // The highest vertex index used is 6, so 7 is the smallest vertex count the read accepts.
    RpMeshHeaderObj* back = RpMeshChunkRead(r, int32_t(image.memory.length), &list, native, 7);
    RwStreamUnbind(r, nullptr);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->numMeshes, h->numMeshes);
    EXPECT_EQ(back->flags, h->flags);
    EXPECT_EQ(back->totalIndicesInMesh, h->totalIndicesInMesh);
    for (int i = 0; i < h->numMeshes; ++i) {
      EXPECT_EQ(RpMeshHeaderMeshes(back)[i].material, RpMeshHeaderMeshes(h)[i].material);
      EXPECT_EQ(RpMeshHeaderMeshes(back)[i].numIndices, RpMeshHeaderMeshes(h)[i].numIndices);
      // Native data stores the index counts but no indices, so the records read back have a null
      // index pointer and only their counts can be compared.
      if (!native) {
        EXPECT_EQ(Indices(RpMeshHeaderMeshes(back)[i]), Indices(RpMeshHeaderMeshes(h)[i]));
      }
    }
    RpMeshHeaderFree(back);
  }
  RpMeshHeaderFree(h);
  RpMaterialListDestroy(&list);
  RpMaterialRelease(m0);
  RpMaterialRelease(m1);
}

}  // namespace
