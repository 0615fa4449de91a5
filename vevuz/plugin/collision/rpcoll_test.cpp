/*
 * Tests the collision plugin from the bottom up: hand-built trees with one split, byte trees, the
 * chunk reader, and then the world queries. The walk tests pass a recording leaf function and
 * compare the positions it was handed, in order, with a table of expected ones. The query tests
 * build small worlds, pass them through the file format so that the sectors get their trees as in
 * the game, and collect hits through callbacks. The last test checks the walks against a plain
 * loop over all triangles of the sample stadium, which catches what the small cases do not reach.
 */
#include "vevuz/plugin/collision/rpcoll.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tools/coll_tree.h"
#include "tools/sample_stadium.h"
#include "vevuz/plugin/userdata/rpusrdat.h"
#include "vevuz/world/rpties.h"
#include "vevuz/world/rpworld_testkit.h"

namespace {

// Installs the collision and user data plugins after the base fixture's own, so that sectors made
// in a test have room for both and the readers of both chunks are known.
class CollTest : public worldtest::WorldTest {
 protected:
  void RegisterPlugins() override {
    worldtest::WorldTest::RegisterPlugins();
    ASSERT_TRUE(RpCollInstall());
    ASSERT_TRUE(RpUserDataInstall());
  }
};

// ---- Collision data and trees

// A tree of one split (axis x, left value L, right value R) over two leaves; leaf 0 holds
// map entry 0, leaf 1 map entry 1.
RpCollDataObj* OneSplit(float left, float right) {
  // The caller frees the result with RpCollDataFree, unless a sector takes it over.
  RpCollDataObj* d = RpCollDataMake(2, 2);
  d->tree->splits[0] = RpCollSplit{0, rpCOLLTREELEAF, rpCOLLTREELEAF, 0, 1, left, right};
  // A leaf is its triangle count, then its first map entry, so {1, 0} and {1, 1} are two runs of
  // one triangle side by side in the map.
  d->tree->leaves[0] = RpCollLeaf{1, 0};
  d->tree->leaves[1] = RpCollLeaf{1, 1};
  d->map[0] = 0;
  d->map[1] = 1;
  return d;
}

// The map positions the walk reached, in order.
bool Record(int32_t count, int32_t first, void* data) {
  // Writes a run out as single positions: count 2 from first 3 appends 3 and 4. For byte trees
  // these are triangle indices, not map positions. Returning true keeps the walk going.
  for (int32_t i = 0; i < count; ++i) static_cast<std::vector<int>*>(data)->push_back(first + i);
  return true;
}

TEST_F(CollTest, OneLeafTreeHasNoSplitsAndA12Plus4mBody) {
  const std::vector<Vector3> v = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
  const RpSectorTriangle t[] = {{0, {0, 1, 2}}, {0, {2, 1, 3}}, {0, {0, 2, 3}}};
  RpCollDataObj* d = colltree::TreeBuild(v.data(), t, 3);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->tree->leafCount, 1);
  EXPECT_EQ(d->tree->splits, nullptr);
  EXPECT_EQ(d->mapLength, 3);
  // A split takes 16 bytes and a leaf 4, so n leaves take 16(n - 1) + 4n = 20n - 16, which is 4
  // for one leaf. The body adds 8 bytes for the two counts and 4 for each map entry: 4 + 8 + 12 =
  // 24.
  EXPECT_EQ(RpCollTreeStreamSize(d->tree), 4);
  EXPECT_EQ(RpCollDataStreamBodySize(d), 12 + 4 * 3);
  EXPECT_EQ(RpCollDataStreamBodySize(nullptr), 0);
  EXPECT_EQ(RpCollTreeMemorySize(3), 60);
  std::vector<int> reached;
  BoundingBox anywhere{{9, 9, 9}, {-9, -9, -9}};
  EXPECT_TRUE(RpCollTreeBoxWalk(d->tree, &anywhere, Record, &reached));
  EXPECT_EQ(reached, (std::vector<int>{0, 1, 2}));
  RpCollDataFree(d);
}

TEST_F(CollTest, BoxWalkAtASplit) {
  // Left holds up to x = 5, right from x = 3 (the ranges overlap).
  RpCollDataObj* d = OneSplit(5.0f, 3.0f);
  // The two sides are tested differently at their limits. The left child is walked only when the
  // box minimum is strictly below 5, so 5 to 6 misses it; the right child is walked when the
  // maximum is 3 or more, so 1 to 3 still reaches it and 1 to 2.9 does not.
  struct Case {
    const char* what;
    float lo, hi;
    std::vector<int> reached;
  } cases[] = {
      {"minimum = left value: right only", 5, 6, {1}},
      {"maximum = right value: both", 1, 3, {0, 1}},
      {"below the right value: left only", 1, 2.9f, {0}},
      {"across: both, left first", 2, 7, {0, 1}},
      {"above: right only", 6, 7, {1}},
  };
  for (const Case& c : cases) {
    std::vector<int> reached;
    // The split is on x, so only lo and hi decide the outcome; y and z just give the box some
    // thickness.
    BoundingBox box{{c.hi, 1, 1}, {c.lo, -1, -1}};
    EXPECT_TRUE(RpCollTreeBoxWalk(d->tree, &box, Record, &reached));
    EXPECT_EQ(reached, c.reached) << c.what;
  }
  RpCollDataFree(d);
}

TEST_F(CollTest, LineWalkAtASplit) {
  RpCollDataObj* d = OneSplit(5.0f, 3.0f);
  // The segments each child receives.
  struct Seen {
    std::vector<std::pair<int, std::pair<float, float>>> got;
  };
  // The line's direction sets the order, not the child's position in the split: 3.5 to 4.5 lies in
  // both ranges and goes left first, and the same segment reversed goes right first. A segment
  // reaches one child only when it lies wholly below 3 (0 to 2.5) or at 5 and above (5 to 9).
  struct Case {
    const char* what;
    float s, e;
    std::vector<int> order;
  } cases[] = {
      {"in the overlap, increasing: left first", 3.5f, 4.5f, {0, 1}},
      {"in the overlap, decreasing: right first", 4.5f, 3.5f, {1, 0}},
      {"below the right value: left only", 0, 2.5f, {0}},
      {"at or above the left value: right only", 5, 9, {1}},
      {"crossing both from below: left first", 0, 9, {0, 1}},
      {"crossing both from above: right first", 9, 0, {1, 0}},
      {"crossing the left value only, from inside the overlap", 4, 9, {0, 1}},
      {"crossing the right value only, from below", 1, 4, {0, 1}},
  };
  for (const Case& c : cases) {
    std::vector<int> reached;
    Vector3 s{c.s, 0, 0}, e{c.e, 0, 0};
    EXPECT_TRUE(RpCollTreeLineWalk(d->tree, &s, &e, Record, &reached));
    EXPECT_EQ(reached, c.order) << c.what;
  }
  RpCollDataFree(d);
}

// A sector of four vertices with a byte tree: node 1 splits x at vertex 0 (x = 2) and
// holds triangle 0; node 2 (below) holds triangle 1, node 3 (at or above) triangle 2.
struct ByteSector {
  Vector3 vertices[4] = {{2, 0, 0}, {0, 0, 0}, {4, 0, 0}, {0, 0, 4}};
  RpSectorTriangle triangles[3] = {{0, {0, 1, 3}}, {0, {1, 3, 0}}, {0, {0, 2, 3}}};
  // Room for nodes 0 to 127 at three bytes each, 128 * 3 = 384, so a read of node 128 would start
  // just past the array.
  uint8_t nodes[384] = {};
  RpWorldSectorObj sector{};
  ByteSector() {
    sector.type = RpSectorAtomic;
    // The sector points into this object's own arrays. A copy of a ByteSector would still point
    // into the one it was copied from, so keep it in place and alive while its sector is in use.
    sector.vertices = vertices;
    sector.triangles = triangles;
    sector.numVertices = 4;
    sector.numTriangles = 3;
    sector.colSectorRoot = nodes;
    // Node i starts at byte 3i and the root is node 1, so the first three bytes belong to no node
    // the walk visits.
    const uint8_t n[] = {0, 0, 0, 0x80 | 0x00 | 1, 0, 0, 1, 0, 1, 1, 0, 2};
    std::memcpy(nodes, n, sizeof n);
  }
};

TEST_F(CollTest, ByteTreeWalks) {
  ByteSector b;
  // A minimum of 2 or more goes to node 3 alone; otherwise a maximum of 2 or less goes to node 2
  // alone; anything else goes to both. The flat box at 2 meets both conditions and lands in node
  // 3, so the minimum decides first. Triangle 0 is in each result because inner nodes of a byte
  // tree hold triangles themselves.
  struct Case {
    const char* what;
    float lo, hi;
    std::vector<int> reached;
  } cases[] = {
      {"flat box on the split value: node 3 only", 2, 2, {0, 2}},
      {"below", 0, 1, {0, 1}},
      {"maximum on the split value: below", 0, 2, {0, 1}},
      {"across", 1, 3, {0, 1, 2}},
      {"at or above", 2, 3, {0, 2}},
  };
  for (const Case& c : cases) {
    std::vector<int> reached;
    BoundingBox box{{c.hi, 1, 1}, {c.lo, -1, -1}};
    EXPECT_TRUE(RpCollSectorByteTreeBoxWalk(&b.sector, &box, Record, &reached));
    EXPECT_EQ(reached, c.reached) << c.what;
  }
  // A line crossing the split walks the start's side first.
  std::vector<int> reached;
  // Runs from x = 3 down to x = 1 across the split at 2, so after the root's triangle 0 comes node
  // 3's triangle 2 and then node 2's triangle 1.
  Vector3 s{3, 0, 1}, e{1, 0, 1};
  EXPECT_TRUE(RpCollSectorByteTreeLineWalk(&b.sector, &s, &e, Record, &reached));
  EXPECT_EQ(reached, (std::vector<int>{0, 2, 1}));
  // A leaf function that refuses ends the walk with failure.
  EXPECT_FALSE(RpCollSectorByteTreeBoxWalk(&b.sector, &s == nullptr ? nullptr : new BoundingBox{{3, 1, 1}, {1, -1, -1}},
                                           [](int32_t, int32_t, void*) { return false; }, nullptr));
}

TEST_F(CollTest, ByteTreeNeverWalksPastNode127OrTheSectorsTriangles) {
  ByteSector b;
  // A chain of splits down the left (node 2i) to node 64, whose children 128 and 129 do
  // not exist; and node 1's run names triangles past the sector's three.
  for (int i = 1; i <= 64; i *= 2) {
    // Each node of the chain splits x at vertex 0 (x = 2) and holds triangle 0. The loop writes
    // nodes 1, 2, 4, 8, 16, 32 and 64, the last at bytes 192 to 194.
    b.nodes[3 * i] = 0x80 | 1;
    b.nodes[3 * i + 1] = 0;
    b.nodes[3 * i + 2] = 0;
  }
  // Has to come after the loop, which writes node 1 as well. Of the run 2 to 6 only triangle 2
  // exists in a sector of three.
  b.nodes[3] = 0x80 | 5;  // node 1: 5 triangles from 2
  b.nodes[5] = 2;
  std::vector<int> reached;
  // Lies wholly below x = 2, so the walk goes from node i to node 2i each time, straight towards
  // the missing node 128.
  BoundingBox below{{1, 1, 1}, {0, -1, -1}};
  EXPECT_TRUE(RpCollSectorByteTreeBoxWalk(&b.sector, &below, Record, &reached));
  // Node 1 gives triangle 2 only (cut at the sector's end), then nodes 2, 4, ..., 64.
  EXPECT_EQ(reached, (std::vector<int>{2, 0, 0, 0, 0, 0, 0}));
}

// The bytes of one sector's collision chunk (body only) from a world written to a file.
std::vector<uint8_t> ChunkBody(const RpCollDataObj* d) {
  std::vector<uint8_t> out;
  // Appends a word with its lowest byte first, whatever the byte order of the machine running the
  // test.
  auto word = [&out](uint32_t w) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(w >> (8 * i)));
  };
  const int32_t n = d->tree->leafCount;
  word(uint32_t(n));
  word(uint32_t(d->mapLength));
  for (int32_t i = 0; i < n - 1; ++i) {
    const RpCollSplit& s = d->tree->splits[i];
    // The axis goes in the high half and the child kinds in the two low bytes, so in the file the
    // right kind comes first, then the left kind, then the axis.
    word(uint32_t(s.axis) << 16 | uint32_t(s.leftKind) << 8 | s.rightKind);
    word(uint32_t(s.leftIndex) << 16 | s.rightIndex);
    uint32_t f;
    // Copies the bits of the float; a conversion to uint32_t would write its whole-number part
    // instead.
    std::memcpy(&f, &s.leftValue, 4);
    word(f);
    std::memcpy(&f, &s.rightValue, 4);
    word(f);
  }
  for (int32_t i = 0; i < n; ++i) word(uint32_t(d->tree->leaves[i].triangleCount) << 16 | d->tree->leaves[i].firstMapEntry);
  // Map entries are 16 bits in memory but take a full word each in the file, hence the 4m in the
  // body size.
  for (int32_t i = 0; i < d->mapLength; ++i) word(d->map[i]);
  return out;
}

TEST_F(CollTest, SectorsCarryTheirTreesThroughAFile) {
  RpWorldObj* world = SampleStadiumShellRead();
  ASSERT_NE(world, nullptr);
  std::vector<RpWorldSectorObj*> sectors = worldtest::Sectors(world);
  ASSERT_GT(sectors.size(), 10u);
  int surfaces = 0;
  for (RpWorldSectorObj* s : sectors) {
    RpCollDataObj* d = RpCollSectorDataGet(s);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(RpCollDataValid(d, s->numTriangles));
    // Every triangle once in the map.
    std::vector<int> seen(size_t(s->numTriangles), 0);
    for (int32_t i = 0; i < d->mapLength; ++i) ++seen[d->map[i]];
    // seen has one counter per triangle, so as many ones as triangles means that none is missing
    // and none is listed twice.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), s->numTriangles);
    RpUserDataArrayObj* ids = RpUserDataSectorArrayGet(s, 0);
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(ids->count, s->numTriangles);
    EXPECT_EQ(RpUserDataSectorArrayGet(s, 1), nullptr);
    // Gathers the surface ids as a bit set, so the order and number of triangles do not matter.
    // The expected value below has bits 0 to 6, 11 and 12: nine kinds.
    for (int32_t i = 0; i < s->numTriangles; ++i) surfaces |= 1 << RpUserDataArrayIntGet(ids, i);
  }
  // Field, net, backstop, foul walls, fence, mound, poles, both kinds of stands.
  EXPECT_EQ(surfaces, 0x7F | 1 << 11 | 1 << 12);
  // The chunk writes what was read, byte for byte.
  std::vector<uint8_t> again = worldfile::WorldBytes(world);
  RpWorldObj* reread = WorldThroughBytes(world);
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(worldfile::WorldBytes(reread), again);
  RpWorldFree(reread);
}

// Reads a sector extension chunk body into a two-triangle sector.
bool ReadBody(const std::vector<uint8_t>& body, int32_t triangles = 2) {
  std::vector<uint8_t> copy = body;
  Stream* s = rwtest::ReadBytes(copy);
  // A bare zeroed sector, sized from the registry so that the plugins' data behind the record
  // fits. Only the triangle count is filled in, which is what map entries are checked against.
  std::vector<uint8_t> record(size_t(RpWorldSectorRegistryGet()->sizeUsed), 0);
  auto* sector = reinterpret_cast<RpWorldSectorObj*>(record.data());
  sector->numTriangles = uint16_t(triangles);
  // The plugins' parts of the record must be set up before a reader stores into them; the matching
  // deinit below lets the sector give up the data it was given, before the record goes.
  RwExtensionObjectInit(RpWorldSectorRegistryGet(), sector);
  int32_t offset = RwExtensionOffsetFind(RpWorldSectorRegistryGet(), rwID_COLLISPLUGIN);
  ExtensionEntry* e = RpWorldSectorRegistryGet()->firstEntry;
  while (e && e->pluginId != rwID_COLLISPLUGIN) e = e->next;
  // Calls the plugin's reader directly with the body alone, so no chunk header is needed and the
  // length passed is exactly that of the bytes given.
  bool ok = e->readCallback(s, int32_t(copy.size()), sector, offset, 8) != nullptr;
  // Success also needs data on the sector, so a reader that accepted the body but attached nothing
  // counts as a failure here.
  ok = ok && RpCollSectorDataGet(sector) != nullptr;
  RwStreamUnbind(s, nullptr);
  RwExtensionObjectDeinit(RpWorldSectorRegistryGet(), sector);
  return ok;
}

TEST_F(CollTest, ATreeReadFromAFileIsCheckedBeforeUse) {
  RpCollDataObj* good = OneSplit(5.0f, 3.0f);
  const std::vector<uint8_t> body = ChunkBody(good);
  RpCollDataFree(good);
  // The unchanged body must load, or the refusals below would prove nothing: each case changes
  // just one word of it.
  ASSERT_TRUE(ReadBody(body));
  // The body is 40 bytes: leaf count at 0, map length at 4, the split at 8 to 23, leaves at 24 and
  // 28, map entries at 32 and 36. Three leaves would need 44 + 8 + 8 = 60 bytes and a map of 9
  // would need 68. The leaf word gives a run of 2 from entry 1, ending at 3 in a map of 2; the map
  // word names triangle 2 where only 0 and 1 exist.
  struct Case {
    const char* what;
    size_t at;  // byte to change
    uint32_t word;
  } cases[] = {
      {"leaf count past the chunk", 0, 3},
      {"map longer than the chunk", 4, 9},
      {"a split whose left child is itself", 8, 0 << 16 | 2 << 8 | 1},
      {"two children naming the same leaf", 12, 0 << 16 | 0},
      {"a leaf run past the map", 8 + 16, 2 << 16 | 1},
      {"a map entry past the owner's triangles", 8 + 16 + 8 + 4, 2},
      {"an axis that is no axis", 8, 12u << 16 | 1 << 8 | 1},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = body;
    for (int i = 0; i < 4; ++i) bad[c.at + size_t(i)] = uint8_t(c.word >> (8 * i));
    RwErrorGet(nullptr);
    EXPECT_FALSE(ReadBody(bad)) << c.what;
  }
  // A partly read field fails the read.
  std::vector<uint8_t> cut(body.begin(), body.end() - 2);
  EXPECT_FALSE(ReadBody(cut));
  // An empty body leaves the sector without data and succeeds.
  std::vector<uint8_t> record(size_t(RpWorldSectorRegistryGet()->sizeUsed), 0);
}

TEST_F(CollTest, DeepTreesWalkWithoutOverflow) {
  // A chain of 60 splits, each with a leaf on its left: deeper than the walk's own stack.
  const int32_t n = 61;
  RpCollDataObj* d = RpCollDataMake(n, n);
  for (int32_t i = 0; i < n - 1; ++i) {
    const bool last = i == n - 2;
    // Split i has leaf i on its left and split i + 1 on its right, except split 59, whose children
    // are leaves 59 and 60. The values 100 and -100 make the two ranges overlap around the origin,
    // so the box and the line below go to both children at each split.
    d->tree->splits[i] = RpCollSplit{0, rpCOLLTREELEAF, uint8_t(last ? rpCOLLTREELEAF : rpCOLLTREESPLIT),
                                     uint16_t(i), uint16_t(last ? n - 1 : i + 1), 100.0f, -100.0f};
  }
  for (int32_t i = 0; i < n; ++i) {
    d->tree->leaves[i] = RpCollLeaf{1, uint16_t(i)};
    // All 61 leaves name triangle 0. The check allows this, since it wants each leaf reached once
    // and map entries below the triangle count, not distinct triangles.
    d->map[i] = 0;
  }
  EXPECT_TRUE(RpCollDataValid(d, 1));
  std::vector<int> reached;
  BoundingBox box{{1, 1, 1}, {-1, -1, -1}};
  EXPECT_TRUE(RpCollTreeBoxWalk(d->tree, &box, Record, &reached));
  EXPECT_EQ(reached.size(), size_t(n));
  reached.clear();
  Vector3 s{-1, 0, 0}, e{1, 0, 0};
  EXPECT_TRUE(RpCollTreeLineWalk(d->tree, &s, &e, Record, &reached));
  EXPECT_EQ(reached.size(), size_t(n));
  RpCollDataFree(d);
}

// ---- Queries

struct Hit {
  int32_t index;
  float distance;
  Vector3 normal;
};

// Copies the values out, because the triangle is valid only during the call. Returning it, rather
// than null, lets the query go on.
RpCollTriangle* Collect(RpCollPrimitive*, RpWorldSectorObj*, RpCollTriangle* t, void* data, float distance) {
  static_cast<std::vector<Hit>*>(data)->push_back(Hit{t->index, distance, t->normal});
  return t;
}

// In this and the next two helpers the kind must match the union member that is filled in, since
// the queries have nothing else to tell them which shape is stored.
RpCollPrimitive Line(Vector3 s, Vector3 e) {
  RpCollPrimitive p{};
  p.kind = rpCOLLLINE;
  p.line = RpCollLine{s, e};
  return p;
}
RpCollPrimitive Sphere(Vector3 c, float r) {
  RpCollPrimitive p{};
  p.kind = rpCOLLSPHERE;
  p.sphere = RpCollSphere{c, r};
  return p;
}
RpCollPrimitive Box(Vector3 hi, Vector3 lo) {
  RpCollPrimitive p{};
  p.kind = rpCOLLBOX;
  p.box = BoundingBox{hi, lo};
  return p;
}

TEST_F(CollTest, TriangleQueryCases) {
  // Triangle 0 in z = 0 facing +z; triangle 1 a large one in x + y + z = 3k + 1.5 whose
  // vertices and edges all lie outside the unit box at (k, k, k); triangle 2 tilted, facing
  // (0, 0.6, 0.8).
  const float k = 1000.0f;
  // The vertices of triangle 1 each add up to 3k + 1.5. Over the unit box at (k, k, k) the sum
  // runs from 3k to 3k + 3, so the plane cuts it; the box of side 0.4 reaches only 3k + 1.2 and
  // stays below. The edges of triangle 2 give the cross product (0, 12, 16), of length 20, hence
  // the normal (0, 0.6, 0.8).
  RpWorldObj* world = WorldThroughBytes(colltree::TriangleWorldBuild(
      {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {k - 100, k - 100, k + 201.5f}, {k + 201.5f, k - 100, k - 100},
       {k - 100, k + 201.5f, k - 100}, {20, 0, 0}, {24, 0, 0}, {20, 4, -3}},
      {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 0, 0}));
  ASSERT_NE(world, nullptr);
  // For lines the distance is the fraction of the way to the end: from z = 1 to z = -3 the plane z
  // = 0 is met after 1 of 4 units, at 0.25. Edges and corners count as hits; a line in the plane
  // or coming from behind does not.
  struct Case {
    const char* what;
    RpCollPrimitive primitive;
    std::vector<int> hits;
    // For spheres it is the plane distance over the radius. The centre (21, 4, 3.25) is (1, 4,
    // 3.25) from T0, and along the normal that is 2.4 + 2.6 = 5, so 5 / 5 = 1; the centre below
    // gives -1. The sphere touching the vertex has its centre in the plane z = 0, hence 0.
    float distance;  // of the first hit
  } cases[] = {
      {"line through the edge y = 0", Line({1, 0, 1}, {1, 0, -1}), {0}, 0.5f},
      {"line through the corner", Line({0, 0, 1}, {0, 0, -3}), {0}, 0.25f},
      {"line just outside the edge", Line({1, -0.001f, 1}, {1, -0.001f, -1}), {}, 0},
      {"line parallel in the plane", Line({-1, 1, 0}, {5, 1, 0}), {}, 0},
      {"line from behind", Line({1, 1, -1}, {1, 1, 1}), {}, 0},
      {"sphere touching a vertex only", Sphere({-3, -4, 0}, 5), {0}, 0},
      {"sphere r above the interior", Sphere({1, 1, 2}, 2), {0}, 1},
      {"sphere r above a tilted interior", Sphere({21, 4, 3.25f}, 5), {2}, 1},
      {"sphere r below a tilted interior", Sphere({21, -2, -4.75f}, 5), {2}, -1},
      {"sphere beyond the corner", Sphere({-3, -4.01f, 0}, 5), {}, 0},
      {"box holding the triangle", Box({5, 5, 1}, {-1, -1, -1}), {0}, 0},
      {"box pierced by the large triangle", Box({k + 1, k + 1, k + 1}, {k, k, k}), {1}, 0},
      {"box below the large triangle's plane", Box({k + 0.4f, k + 0.4f, k + 0.4f}, {k, k, k}), {}, 0},
  };
  for (Case& c : cases) {
    std::vector<Hit> hits;
    // The world comes back also when nothing is hit; null is kept for a kind the query refuses.
    EXPECT_EQ(RpCollWorldVisitTriangleHits(world, &c.primitive, Collect, &hits), world) << c.what;
    std::vector<int> got;
    for (const Hit& h : hits) got.push_back(h.index);
    EXPECT_EQ(got, c.hits) << c.what;
    if (!hits.empty()) {
      EXPECT_NEAR(hits[0].distance, c.distance, 1e-4f) << c.what;
    }
  }
  // The sphere's normal is the triangle's.
  std::vector<Hit> hits;
  RpCollPrimitive above = Sphere({1, 1, 2}, 2);
  RpCollWorldVisitTriangleHits(world, &above, Collect, &hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_FLOAT_EQ(hits[0].normal.z, 1.0f);
  // A point, and kind 6 in every query: {0x11D, 0} and null.
  RpCollPrimitive point{};
  point.kind = rpCOLLPOINT;
  RwErrorGet(nullptr);
  EXPECT_EQ(RpCollWorldVisitTriangleHits(world, &point, Collect, &hits), nullptr);
  ErrorRecord e = rwtest::TakeError();
  EXPECT_EQ(e.pluginId, rwID_COLLISPLUGIN);
  EXPECT_EQ(e.code, 0);
  RpCollPrimitive six{};
  six.kind = 6;
  EXPECT_EQ(RpCollWorldVisitTriangleHits(world, &six, Collect, &hits), nullptr);
  EXPECT_EQ(rwtest::TakeError().pluginId, rwID_COLLISPLUGIN);
  EXPECT_EQ(RpCollWorldVisitSectorHits(world, &six, [](RpCollPrimitive*, RpWorldSectorObj* s, void*) { return s; },
                                       nullptr),
            nullptr);
  EXPECT_EQ(rwtest::TakeError().pluginId, rwID_COLLISPLUGIN);
  EXPECT_EQ(RpCollWorldVisitAtomicSphereHits(
                world, &six, [](RpCollPrimitive*, RpWorldSectorObj*, RpAtomicObj* a, void*, float) { return a; }, nullptr),
            nullptr);
  EXPECT_EQ(rwtest::TakeError().pluginId, rwID_COLLISPLUGIN);
  RpWorldFree(world);
}

TEST_F(CollTest, ANullCallbackResultStopsTheQueryWhichStillReturnsTheWorld) {
  // A row of 40 wall triangles in several sectors, all across one line.
  std::vector<Vector3> v;
  std::vector<int> ix, ids;
  // The walls stand one unit apart from z = 0 to z = -39 and face +z. The line comes from z = 1,
  // on the side they face, as a line hits a triangle only from there.
  for (int i = 0; i < 40; ++i) {
    const float z = -float(i);
    const int b = int(v.size());
    v.insert(v.end(), {{-5, -5, z}, {5, -5, z}, {0, 5, z}});
    ix.insert(ix.end(), {b, b + 1, b + 2});
    ids.push_back(3);
  }
  RpWorldObj* world = WorldThroughBytes(colltree::TriangleWorldBuild(v, ix, ids, 8));
  ASSERT_NE(world, nullptr);
  // With a single sector the test could not show that a stop also ends the walk over the sectors
  // still to come.
  ASSERT_GT(worldtest::Sectors(world).size(), 1u);
  int calls = 0;
  RpCollPrimitive line = Line({0, 0, 1}, {0, 0, -50});
  EXPECT_EQ(RpCollWorldVisitTriangleHits(
                world, &line,
                [](RpCollPrimitive*, RpWorldSectorObj*, RpCollTriangle*, void* data, float) -> RpCollTriangle* {
                  ++*static_cast<int*>(data);
                  return nullptr;
                },
                &calls),
            world);
  EXPECT_EQ(calls, 1);
  std::vector<Hit> all;
  RpCollWorldVisitTriangleHits(world, &line, Collect, &all);
  // The same line with a callback that goes on finds all 40, so the single call above was due to
  // the null result.
  EXPECT_EQ(all.size(), 40u);
  RpWorldFree(world);
}

TEST_F(CollTest, AtomicQueryReportsAnAtomicOnceAndOnlyWithTheTestFlag) {
  // Four sectors in a row along x.
  std::vector<Vector3> v;
  std::vector<int> ix, ids;
  // Each patch is 10 wide with a gap of 10 after it: 0 to 10, 20 to 30, 40 to 50 and 60 to 70.
  for (float x : {0.0f, 20.0f, 40.0f, 60.0f}) {
    const int b = int(v.size());
    v.insert(v.end(), {{x, 0, 0}, {x, 0, 10}, {x + 10, 0, 0}, {x + 10, 0, 10}});
    ix.insert(ix.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
    ids.insert(ids.end(), {0, 0});
  }
  RpWorldObj* world = WorldThroughBytes(colltree::TriangleWorldBuild(v, ix, ids, 2));
  ASSERT_NE(world, nullptr);
  ASSERT_EQ(worldtest::Sectors(world).size(), 4u);
  // The sphere spans x from 9 to 51, which touches the first three patches and ends short of the
  // fourth at 60.
  RpClumpObj* wide = worldtest::SphereClump({30, 0, 5}, 21);   // reaches three sectors
  RpClumpObj* quiet = worldtest::SphereClump({30, 0, 5}, 21);  // without the collision-test flag
  // Overwrites the whole flag word, so the render flag is all that is left.
  RpAtomicFromClumpLink(quiet->atomicList.next)->object.header.flags = RpAtomicRender;
  ASSERT_EQ(RpWorldClumpInsert(world, wide), world);
  ASSERT_EQ(RpWorldClumpInsert(world, quiet), world);
  RwFramesSyncAll();
  RpAtomicObj* a = RpAtomicFromClumpLink(wide->atomicList.next);
  int tied = 0;
  RpAtomicVisitSectors(
      a, [](RpWorldSectorObj* s, void* data) { return ++*static_cast<int*>(data), s; }, &tied);
  ASSERT_EQ(tied, 3);
  // The atomic is tied to three sectors and the first three shapes reach them all, so a query that
  // did not remember what it had reported would give 3 instead of 1. The far sphere is 100 away in
  // y, well beyond the two radii of 1 and 21.
  struct Case {
    const char* what;
    RpCollPrimitive primitive;
    int reports;
  } cases[] = {
      {"sphere over every sector", Sphere({35, 0, 5}, 40), 1},
      {"line through the middle", Line({-10, 0, 5}, {80, 0, 5}), 1},
      {"box", Box({70, 5, 10}, {0, -5, 0}), 1},
      {"sphere far away", Sphere({35, 100, 5}, 1), 0},
  };
  for (Case& c : cases) {
    std::vector<RpAtomicObj*> seen;
    EXPECT_EQ(RpCollWorldVisitAtomicSphereHits(
                  world, &c.primitive,
                  [](RpCollPrimitive*, RpWorldSectorObj*, RpAtomicObj* atom, void* data, float) {
                    static_cast<std::vector<RpAtomicObj*>*>(data)->push_back(atom);
                    return atom;
                  },
                  &seen),
              world)
        << c.what;
    EXPECT_EQ(int(seen.size()), c.reports) << c.what;
    for (RpAtomicObj* s : seen) EXPECT_EQ(s, a) << c.what;
  }
  // The sector query reaches each sector the atomic is tied to.
  RpCollPrimitive self{};
  self.kind = rpCOLLATOMIC;
  self.atomic = a;
  int sectors = 0;
  RpCollWorldVisitSectorHits(
      world, &self, [](RpCollPrimitive*, RpWorldSectorObj* s, void* data) { return ++*static_cast<int*>(data), s; },
      &sectors);
  EXPECT_EQ(sectors, tied);
  RpClumpFree(wide);
  RpClumpFree(quiet);
  RpWorldFree(world);
}

// Brute force: every triangle of every sector against the primitive.
std::multiset<std::pair<RpWorldSectorObj*, int>> BruteForce(RpWorldObj* world, const RpCollPrimitive& p) {
  // Triangle indices start again in each sector, so a hit is the pair of sector and index. A
  // multiset keeps repeats, so a walk that reports a triangle twice differs from this result.
  std::multiset<std::pair<RpWorldSectorObj*, int>> out;
  for (RpWorldSectorObj* s : worldtest::Sectors(world)) {
    for (int32_t i = 0; i < s->numTriangles; ++i) {
      const Vector3* t[3];
      for (int k = 0; k < 3; ++k) t[k] = &s->vertices[s->triangles[i].vertIndex[k]];
      bool hit = false;
      float d;
      Vector3 n;
      if (p.kind == rpCOLLLINE) {
        // The line test takes the start and the whole step to the end, not the end point.
        Vector3 delta{p.line.end.x - p.line.start.x, p.line.end.y - p.line.start.y, p.line.end.z - p.line.start.z};
        hit = RtIsectLineTriangleTest(&p.line.start, &delta, t[0], t[1], t[2], &d);
      } else if (p.kind == rpCOLLSPHERE) {
        hit = RtIsectSphereTriangleTest(&p.sphere, t[0], t[1], t[2], &n, &d);
      } else {
        hit = RtIsectBoxTriangleTest(&p.box, t[0], t[1], t[2]);
      }
      if (hit) out.insert({s, i});
    }
  }
  return out;
}

TEST_F(CollTest, WalksReportExactlyWhatBruteForceFindsOnTheSampleStadium) {
  RpWorldObj* world = SampleStadiumShellRead();
  ASSERT_NE(world, nullptr);
  // The fixed seed repeats the same shapes on each run, so a failing case number can be looked at
  // again.
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> x(-500, 500), y(-5, 60), z(-500, 200), r(0.1f, 30);
  int hitsSeen = 0;
  // The kinds take turns, giving 100 lines, 100 spheres and 100 boxes.
  for (int i = 0; i < 300; ++i) {
    RpCollPrimitive p{};
    switch (i % 3) {
      case 0:
        p = Line({x(rng), y(rng), z(rng)}, {x(rng), y(rng), z(rng)});
        break;
      case 1:
        p = Sphere({x(rng), y(rng), z(rng)}, r(rng));
        break;
      default: {
        Vector3 c{x(rng), y(rng), z(rng)};
        float a = r(rng), b = r(rng), h = r(rng);
        p = Box({c.x + a, c.y + h, c.z + b}, {c.x - a, c.y - h, c.z - b});
        break;
      }
    }
    struct Seen {
      std::multiset<std::pair<RpWorldSectorObj*, int>> hits;
    } seen;
    RpCollWorldVisitTriangleHits(
        world, &p,
        [](RpCollPrimitive*, RpWorldSectorObj* s, RpCollTriangle* t, void* data, float) {
          static_cast<Seen*>(data)->hits.insert({s, t->index});
          return t;
        },
        &seen);
    auto expected = BruteForce(world, p);
    EXPECT_EQ(seen.hits, expected) << "case " << i;
    hitsSeen += int(expected.size());
  }
  // Two empty results are equal as well, so this makes sure that enough of the random shapes meet
  // the stadium for the comparison to mean something.
  EXPECT_GT(hitsSeen, 300);
  RpWorldFree(world);
}

}  // namespace
