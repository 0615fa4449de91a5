/*
 * Checks how meshes are cut into vertex batches and written as DMA packets, and how the pipelines,
 * lights and geometry streams around them behave. MatData describes a material's clusters, a
 * layout step turns that into vertices per batch, and MeshFixture or MaterialStep carries the
 * result into an instance entry whose quadwords are read back. The layout has to be computed
 * before either is built. MeshFixture runs just the header and template steps, while MaterialStep
 * runs the material-instance step that also writes vertex data. KV2Test supplies the running
 * engine, and NativeTest adds a hand-made packet to stream out and in.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gpu/dma.h"

#include "vevuz/src/baframe.h"
#include "vevuz/world/pipe/p2/kv2/kv2.h"
#include "vevuz/world/pipe/p2/wpnodes.h"
#include "vevuz/world/rppipeseam.h"
#include "tools/model_set.h"
#include "vevuz/world/rpworld_testkit.h"

namespace {

// Material node data as the engine's material pipeline has it: positions, texture
// coordinates, colours and normals, stride 4, batches of 276 quadwords.
KV2AllMatNodeData MatData(bool opaque, uint32_t mask = 3, uint32_t batch = 276, uint32_t stride = 4) {
  // Apart from their batch sizes the strip and list layouts stay zero here, so a caller runs
  // KV2BatchLayoutCompute or KV2PointLayoutCompute before using them. The batch counts quadwords
  // and the stride quadwords per vertex: 276 / 4 gives room for 69 vertices.
  KV2AllMatNodeData d{};
  const uint32_t attrs[5] = {0x68002001u, 0x64002001u, 0, 0x6E006001u, 0x6E002001u};
  for (uint32_t k = 0; k < 5; ++k) {
    uint32_t a = attrs[k];
    // Kind 2 has no attribute word, so its cluster stays zero and the other four match the default
    // stride of 4.
    if (!a) continue;
    // This makes kind 1 the single visible cluster that visibleCount reports below, so the two
    // have to change together.
    if (!opaque && k == 1) a = (a & ~CL_ATTRIB_OPAQUE) | CL_ATTRIB_READ;  // texture coordinates visible
    d.clusters[k] = {a, KV2WordsPerVertex(a)};
  }
  d.visibleCount = opaque ? 0 : 1;
  d.stride = uint8_t(stride);
  d.primitiveMask = mask;
  d.strip.batchSize = batch;
  d.list.batchSize = batch;
  return d;
}

// An all-opaque strip rounds the whole batch down to a multiple of 4, 69 to 68. With a visible
// cluster the overlap is set aside first, so that the step from batch to batch is the multiple of
// 4: a batch of 66 advances by 64, and a polyline batch of 69 by 68.
TEST(KV2Layout, VerticesPerBatchFollowGranularityOverlapAndOpacity) {
  struct Case {
    const char* what;
    bool opaque;
    uint32_t mask;
    bool strip;
    uint32_t vertices, granularity, overlap;
  } cases[] = {
      {"triangle list", true, 3, false, 60, 12, 0},      // 69 per batch down to a multiple of 12
      {"triangle strip, all opaque", true, 3, true, 68, 4, 2},
      {"triangle strip, one visible cluster", false, 3, true, 66, 4, 2},  // 2 + 4 x 16
      {"line list", true, 0x0C, false, 68, 4, 0},
      {"polyline, one visible cluster", false, 0x0C, true, 69, 4, 1},  // 1 + 4 x 17
      {"points", true, 0x10, false, 68, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KV2AllMatNodeData d = MatData(c.opaque, c.mask);
    ASSERT_TRUE(KV2BatchLayoutCompute(&d));
    // One compute call fills both layouts; the row says which of them its primitive uses.
    const KV2BatchLayout& L = c.strip ? d.strip : d.list;
    EXPECT_EQ(L.verticesPerBatch, c.vertices);
    EXPECT_EQ(L.granularity, c.granularity);
    EXPECT_EQ(L.overlap, c.overlap);
    EXPECT_EQ(d.allOpaque, c.opaque ? 1 : 0);
  }
}

// One layout that does not fit is enough to fail the whole computation. In the first row 40 / 4 =
// 10 vertices would still hold two strip granules of 4, but not one list granule of 12.
TEST(KV2Layout, ABatchBelowOneGranuleOrAStrideThatDiffersFromTheClustersFails) {
  struct Case {
    const char* what;
    bool opaque;
    uint32_t batch, stride;
  } cases[] = {
      {"all opaque, 40 quadwords hold 10 vertices, less than 12", true, 40, 4},
      {"one visible cluster, 20 quadwords hold 5 strip vertices, less than 2 + 4", false, 20, 4},
      {"no room at all", true, 0, 4},
      {"stride 3 for four clusters", true, 276, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KV2AllMatNodeData d = MatData(c.opaque, 3, c.batch, c.stride);
    EXPECT_FALSE(KV2BatchLayoutCompute(&d));
  }
}

// The engine running with the console pipelines installed.
class KV2Test : public worldtest::WorldTest {
 protected:
  void RegisterPlugins() override {
    // The install hook goes in before the base class registers its plugins, so that it is already
    // set while they register.
    RpWorldConsoleInstallSet(KV2ConsoleInstall);
    worldtest::WorldTest::RegisterPlugins();
  }
  void SetUp() override {
    worldtest::WorldTest::SetUp();
    RxWorldPipelineKitInstall();  // draws run through the pipelines, not the test log
  }
  void TearDown() override {
    worldtest::WorldTest::TearDown();
    // These settings belong to no fixture object, so without clearing them a later test in the
    // same process would inherit the console pipelines.
    RpWorldConsoleInstallSet(nullptr);
    RxWorldPlatformPipesSet(nullptr, nullptr);
  }
};

// One mesh of `count` indices 0, 1, 2 ... in a header with the given flags, and an entry
// of the size the layout asks for, its memory filled with 0xAB first.
struct MeshFixture {
  std::vector<uint8_t> headerBytes;
  std::vector<uint16_t> indices;
  RpMeshHeaderObj* header;
  RpMeshObj* mesh;
  ResourceEntry* entry = nullptr;
  // The fixture never follows the value in slot 0; its one mesh uses slot 1, just as the geometry
  // tables further down keep the first mesh's entry at index 1.
  ResourceEntry* table[2] = {reinterpret_cast<ResourceEntry*>(uintptr_t(1)), nullptr};
  KV2AllObjectRecord record{};
  KV2AllMatNodeData data;
  // The steps depend on each other: the vertex count sizes the entry, the entry must be in its
  // slot before the template is written, and the header fill comes before the template.
  // KV2InstanceTemplateWrite is handed only the record, so it has to reach everything through
  // that.
  MeshFixture(const KV2AllMatNodeData& d, uint32_t count, uint32_t flags) : data(d) {
    headerBytes.assign(sizeof(RpMeshHeaderObj) + sizeof(RpMeshObj), 0);
    header = reinterpret_cast<RpMeshHeaderObj*>(headerBytes.data());
    header->flags = flags;
    header->numMeshes = 1;
    mesh = RpMeshHeaderMeshes(header);
    for (uint32_t i = 0; i < count; ++i) indices.push_back(uint16_t(i));
    // The pointer is taken after the last push_back, since a growing vector would move its
    // elements.
    mesh->indices = indices.data();
    mesh->numIndices = count;
    // The record points at members of this fixture, as the mesh does at its index vector, so a
    // fixture must not be copied or moved once built.
    record.matData = &data;
    record.meshHeader = header;
    record.mesh = mesh;
    record.slot = &table[1];
    // This counts vertices after expansion, not indices: a fan of 5 indices is 3 triangles and so
    // 9 vertices.
    const uint32_t vertices = KV2MeshVertexCount(header, mesh);
    const uint32_t size = KV2InstanceSizeGet(&record, vertices);
    entry = static_cast<ResourceEntry*>(std::malloc(sizeof(ResourceEntry) + size));
    // The fill makes a word that no step wrote show up as 0xABABABAB, which the block-end test
    // looks for.
    std::memset(entry, 0xAB, sizeof(ResourceEntry) + size);
    entry->next = entry->prev = nullptr;
    entry->size = int32_t(size);
    table[1] = entry;
    KV2InstanceHeaderFill(&record, entry, vertices);
    KV2InstanceTemplateWrite(&record);
  }
  ~MeshFixture() {
    // The destroy call works on the entry, so it has to run before the memory is freed. The block
    // came from malloc here and is freed here, not by the engine.
    KV2InstanceDestroy(entry);
    std::free(entry);
  }
  KV2InstanceHeader* h() { return KV2InstanceOf(entry); }
  // The index counts quadwords from the start of the packet, and the result points at four 32-bit
  // words.
  const uint32_t* Qw(uint32_t i) { return reinterpret_cast<const uint32_t*>(h()->dmaData + 16 * i); }
};

// A pipeline of one atomic manager node, open for editing, with the engine's four clusters
// generated; null when any step fails.
RxPipelineObj* OpenManagerPipeline() {
  // The edit is left open on purpose: callers still set buffer sizes and init data, which take
  // effect when RxPipelineEditEnd closes the pipeline. The caller owns the result and frees it
  // whether or not closing succeeds.
  RxPipelineObj* p = RxPipelineMake();
  if (!p || !RxPipelineEditBegin(p) ||
      !RxPipelineNodesAppend(p, nullptr, RxKV2ManagerNodeDefGet(1), static_cast<RxNodeDefObj*>(nullptr))) {
    RxPipelineFree(p);
    return nullptr;
  }
  RxPipelineNodeObj* n = &p->nodes[0];
  if (!RxKV2ManagerGenerateCluster(n, &RxClKV2xyz, 0) || !RxKV2ManagerGenerateCluster(n, &RxClKV2uv, 1) ||
      !RxKV2ManagerGenerateCluster(n, &RxClKV2rgba, 3) || !RxKV2ManagerGenerateCluster(n, &RxClKV2normal, 4)) {
    RxPipelineFree(p);
    return nullptr;
  }
  return p;
}

// An atomic over `geometry` whose one mesh goes through the material-instance step with
// `settings`; `h` is the instance entry's header.
struct MaterialStep {
  RpAtomicObj* atomic = RpAtomicMake();
  const KV2InstanceHeader* h = nullptr;
  int32_t result = 0;
  MaterialStep(RpGeometryObj* geometry, KV2MatInstanceNodeData& settings) {
    RpAtomicGeometrySet(atomic, geometry, 0);
    ResourceEntry*** table = KV2GeometryTable(geometry);
    // The table is set up for one mesh, and the mesh record below is given slot 1, where the step
    // leaves the entry it makes.
    RxKV2ResEntryTableReset(table, 1);
    KV2DMASessionRecord session{};
    session.kind = 1;
    session.object = atomic;
    KV2Mesh one{RpMeshHeaderMeshes(geometry->mesh), &(*table)[1]};
    result = KV2MatInstanceMesh(&session, &one, &settings);
    // The header is a view into the entry, not a copy, and stays null if the step left the slot
    // empty. The tests therefore assert the result before they read it.
    if ((*table)[1]) h = KV2InstanceOf((*table)[1]);
  }
  ~MaterialStep() { RpAtomicFree(atomic); }
};

// Strip batches repeat the last two vertices of the batch before, so a batch of 68 advances by 66.
// For 100 vertices the second batch starts at 66 and has 100 + 2 - 68 = 34; with a batch of 66 it
// starts at 64 and has 36.
TEST_F(KV2Test, MeshesSplitIntoBatchesAsTheLayoutSays) {
  struct Case {
    const char* what;
    bool opaque;
    uint32_t count, flags;
    uint32_t perBatch, batches, secondStart, last;
  } cases[] = {
      {"3-vertex triangle list", true, 3, 0, 60, 1, 0, 3},
      {"100-vertex strip, all opaque", true, 100, 0x1, 68, 2, 66, 34},
      {"100-vertex strip, one visible cluster", false, 100, 0x1, 66, 2, 64, 36},
      {"fan of 5 indices: 9 list vertices", true, 5, 0x2, 60, 1, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KV2AllMatNodeData d = MatData(c.opaque);
    ASSERT_TRUE(KV2BatchLayoutCompute(&d));
    MeshFixture f(d, c.count, c.flags);
    EXPECT_EQ(f.h()->verticesPerBatch, c.perBatch);
    EXPECT_EQ(f.h()->batchCount, c.batches);
    // Only the strip flag brings an overlap; the list and the fan, which is expanded to a list,
    // have none.
    const uint32_t o = (c.flags & 1) ? 2 : 0;
    EXPECT_EQ((c.batches - 1) * (c.perBatch - o), c.secondStart);
    // With a single batch both correction terms are zero and the last batch is simply the vertex
    // count.
    EXPECT_EQ(f.h()->vertexCount + o * (c.batches - 1) - c.perBatch * (c.batches - 1), c.last);
  }
}

// Through the material-instance step a polyline goes as line-list segments: indices
// 0 1 2 3 become the vertices 0 1, 1 2, 2 3 in the list layout.
TEST_F(KV2Test, APolylineIsInstancedAsItsSegmentsInTheListLayout) {
  models::Mesh m;
  m.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  m.normals.assign(4, Vector3{0, 0, 1});
  m.uvs.assign(4, RwTexCoords{0, 0});
  m.triangles.push_back({{0, 1, 2}, 0});
  m.triangles.push_back({{0, 2, 3}, 0});
  RpMaterialObj* material = models::MaterialMake(RwRGBA{255, 255, 255, 255});
  RpGeometryObj* geometry = models::GeometryMake(m, {material}, 0);
  RpMaterialRelease(material);
  ASSERT_NE(geometry, nullptr);
  RpMeshObj* mesh = RpMeshHeaderMeshes(geometry->mesh);
  ASSERT_GE(mesh->numIndices, 4u);
  // The mesh built from two triangles is rewritten in place as a polyline. The assertion above
  // makes sure its index array has room for the four indices stored here.
  geometry->mesh->flags = 0x8;
  mesh->numIndices = 4;
  for (uint16_t i = 0; i < 4; ++i) mesh->indices[i] = i;
  KV2MatInstanceNodeData settings{};
  // Mask 15 holds both list and strip primitives, so the two layouts differ: the list rounds 69
  // down to 60 by its granularity of 12, while a strip would get 68. That lets the check for 60
  // tell which layout was used.
  settings.layout = MatData(true, 15);
  ASSERT_TRUE(KV2BatchLayoutCompute(&settings.layout));
  MaterialStep step(geometry, settings);
  ASSERT_EQ(step.result, 1);
  const KV2InstanceHeader* h = step.h;
  EXPECT_EQ(h->vertexCount, 6u);
  EXPECT_EQ(h->verticesPerBatch, 60u) << "the list layout";
  // Cluster offsets count quadwords, hence the factor 16. Positions are packed as three floats
  // with no padding, so vertex j starts at float 3 * j, across quadword borders.
  const auto* xyz = reinterpret_cast<const float*>(h->dmaData + 16 * h->clusters[0].offset);
  const uint32_t order[6] = {0, 1, 1, 2, 2, 3};
  for (uint32_t j = 0; j < 6; ++j) {
    EXPECT_EQ(xyz[3 * j], m.vertices[order[j]].x) << j;
    EXPECT_EQ(xyz[3 * j + 1], m.vertices[order[j]].y) << j;
  }
  RpGeometryRelease(geometry);
}

// A material-instance node whose mask has points keeps a list layout of its own, made from
// its point batch size with granularity 4 and no overlap, and no strip layout.
TEST_F(KV2Test, AMaterialInstanceNodeForPointsHasAListLayoutOfItsOwn) {
  struct Case {
    const char* what;
    uint32_t mask, pointBatch;
    bool closes;
    uint32_t vertices;
  } cases[] = {
      {"points, the default 256 quadwords", 0x10, 256, true, 64},
      {"points, 100 quadwords: 25 vertices down to 24", 0x10, 100, true, 24},
      {"points with triangles: still granularity 4, not 12", 0x1F, 100, true, 24},
      {"points, 12 quadwords: 3 vertices, less than one granule", 0x10, 12, false, 0},
      {"no points: the list size, granularity 12", 15, 100, true, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RxPipelineObj* p = OpenManagerPipeline();
    ASSERT_NE(p, nullptr);
    RxPipelineNodeObj* n = &p->nodes[0];
    // The arguments are a stride of 4, 69 strip vertices and 23 list triangles. 23 x 3 = 69 list
    // vertices round down to 60, which is the size the row without points expects even though its
    // point batch is 100.
    ASSERT_TRUE(RxKV2ManagerBufferSizesSet(n, 4, 69, 23));
    auto* init = static_cast<KV2AllMatInitData*>(RxPipelineNodeInitDataGet(n));
    EXPECT_EQ(init->pointBatch, 256u) << "made with the default point batch";
    // Both fields are written straight into the init data and must be set before the edit ends,
    // because closing computes the layout and fails when it holds no granule: 12 / 4 = 3 vertices
    // is less than 4.
    init->primitiveMask = c.mask;
    init->pointBatch = c.pointBatch;
    ASSERT_EQ(RxPipelineEditEnd(p) != nullptr, c.closes);
    if (c.closes) {
      // The node is reached again through the closed pipeline, so nothing here depends on the
      // earlier node pointer still being valid.
      const KV2AllMatNodeData& d = static_cast<KV2ManagerNodeData*>(p->nodes[0].privateData)->instance.layout;
      EXPECT_EQ(d.list.verticesPerBatch, c.vertices);
      EXPECT_EQ(d.list.overlap, 0u);
      EXPECT_EQ(d.strip.verticesPerBatch, (c.mask & 0x10) ? 0u : 68u) << "points leave the strip layout empty";
    }
    RxPipelineFree(p);
  }
}

// Five points through the material-instance step of a points-only node, all clusters
// opaque: the whole packet, tags, interface codes and data, quadword by quadword.
TEST_F(KV2Test, APointListPacketIsExactlyTheTemplateAndItsData) {
  models::Mesh m;
  // Each vertex has its own x, y and z, so a wrong index order or a swapped component changes the
  // packet.
  for (int i = 0; i < 5; ++i) {
    m.vertices.push_back(Vector3{float(i), float(2 * i), float(3 * i)});
    m.normals.push_back(Vector3{0, 0, 1});
    m.uvs.push_back(RwTexCoords{float(i) / 4, 1});
  }
  m.triangles.push_back({{0, 1, 2}, 0});
  m.triangles.push_back({{2, 3, 4}, 0});
  RpMaterialObj* material = models::MaterialMake(RwRGBA{255, 255, 255, 255});
  RpGeometryObj* geometry = models::GeometryMake(m, {material}, 0);
  RpMaterialRelease(material);
  ASSERT_NE(geometry, nullptr);
  ASSERT_FALSE(geometry->flags & 0x08) << "no prelight: colours go as opaque black";
  RpMeshObj* mesh = RpMeshHeaderMeshes(geometry->mesh);
  // The index array is reused for five points, so it must already hold at least five entries.
  ASSERT_GE(mesh->numIndices, 5u);
  geometry->mesh->flags = 0x10;
  mesh->numIndices = 5;
  for (uint16_t i = 0; i < 5; ++i) mesh->indices[i] = uint16_t(4 - i);  // drawn in reverse
  KV2MatInstanceNodeData settings{};
  // 64 quadwords at a stride of 4 hold 16 points, so the five points fit in one batch and there is
  // just one set of blocks to compare.
  settings.layout = MatData(true, 0x10, 64);
  ASSERT_TRUE(KV2PointLayoutCompute(&settings.layout));
  EXPECT_EQ(settings.layout.list.verticesPerBatch, 16u);
  MaterialStep step(geometry, settings);
  ASSERT_EQ(step.result, 1);
  const KV2InstanceHeader* h = step.h;
  EXPECT_EQ(h->vertexCount, 5u);
  EXPECT_EQ(h->batchCount, 1u);
  auto f = [](float x) {
    uint32_t w;
    std::memcpy(&w, &x, 4);
    return w;
  };
  // The packet has one tag, then for each cluster a quadword of interface codes and its data
  // rounded up to whole quadwords: 60 bytes of positions take 4, 40 of texture coordinates 3, 20
  // of colours 2 and 15 of normals 1. With the closing quadword that is 1 + 5 + 4 + 3 + 2 + 1 =
  // 16, so the tag counts 15.
  std::vector<std::vector<uint32_t>> expected = {
      {0x6000000F, 0, 0x11000000, 0x06000000},  // one ret tag of 15 quadwords; path 3 waits
      {0x07000000, 0x05000000, 0x01000104, 0x68058000},  // MARK, STMOD, STCYCL 1 of 4, V3-32 x 5 to slot 0
      {f(4), f(8), f(12), f(3)},
      {f(6), f(9), f(2), f(4)},
      {f(6), f(1), f(2), f(3)},
      {0, 0, 0, 0},
      {0x07000001, 0x05000000, 0x01000104, 0x64058001},  // V2-32 to slot 1
      {f(1), f(1), f(0.75f), f(1)},
      {f(0.5f), f(1), f(0.25f), f(1)},
      {0, f(1), 0, 0},
      {0x07000002, 0x05000000, 0x01000104, 0x6E05C002},  // unsigned V4-8 to slot 2
      {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000},
      {0xFF000000, 0, 0, 0},
      {0x07000003, 0x05000000, 0x01000104, 0x6A058003},  // V3-8 to slot 3
      {0x007F0000, 0x00007F00, 0x7F00007F, 0x007F0000},  // five (0, 0, 127) bytes, then a zero byte
      {0x04000005, 0x15000000, 0x11000000, 0x06000000},  // ITOP 5, MSCALF; FLUSH, MSKPATH3 0
  };
  // The starting MARK number is not fixed, so it is read from the first block's codes and the
  // other marks are checked relative to it.
  const uint32_t mark = reinterpret_cast<const uint32_t*>(h->dmaData + 16)[0] & 0xFFFF;
  for (uint32_t q = 0; q < expected.size(); ++q) {
    std::vector<uint32_t> want = expected[q];
    // Only the quadwords of interface codes begin with a MARK byte in the table, so data is
    // compared unchanged. The sum is cut to 16 bits, so that a start of 0xFFFF is followed by 0.
    if ((want[0] >> 24) == 0x07) want[0] = 0x07000000u | ((mark + (want[0] & 0xFFFF)) & 0xFFFF);
    const auto* got = reinterpret_cast<const uint32_t*>(h->dmaData + 16 * q);
    EXPECT_EQ(std::vector<uint32_t>(got, got + 4), want) << "quadword " << q;
  }
  RpGeometryRelease(geometry);
}

TEST_F(KV2Test, ThePacketStartsAndEndsWithFlushAndPathThreeUnmaskedAndCarriesEachBatchOnce) {
  KV2AllMatNodeData d = MatData(true);
  ASSERT_TRUE(KV2BatchLayoutCompute(&d));
  MeshFixture f(d, 100, 0x1);
  const uint32_t* first = f.Qw(0);
  EXPECT_EQ(first[2], 0x11000000u) << "FLUSH in the first tag";
  EXPECT_EQ(first[3], 0x06000000u) << "MSKPATH3 0 in the first tag";
  EXPECT_EQ(first[0] >> 28, 6u) << "one chunk: the packet is one ret tag";
  const uint32_t length = first[0] & 0xFFFF;
  // The tag at quadword 0 covers the quadwords 1 to length, so the index equal to its count is the
  // last quadword of the packet.
  const uint32_t* last = f.Qw(length);
  EXPECT_EQ(last[0], 0x04000000u | 34) << "ITOP of the last batch";
  EXPECT_EQ(last[1], 0x17000000u) << "the second batch continues the program";
  EXPECT_EQ(last[2], 0x11000000u);
  EXPECT_EQ(last[3], 0x06000000u);
  // The first batch's program start, after its four blocks.
  const KV2InstanceHeader* h = f.h();
  const KV2ClusterLayout& normals = h->clusters[4];
  // Normals are the last of the first batch's blocks. 68 of them take 204 bytes, or 13 quadwords
  // after rounding up, and the program start comes right after.
  const uint32_t end0 = normals.offset + (3 * 68 + 15) / 16;
  EXPECT_EQ(f.Qw(end0)[0], 0x04000000u | 68);
  EXPECT_EQ(f.Qw(end0)[1], 0x15000000u);
  // Unpacks: positions V3-32 to slot 0, colours unsigned V4-8 to slot 2, 68 vertices.
  EXPECT_EQ(f.Qw(h->clusters[0].offset - 1)[3], 0x68008000u | 68 << 16 | 0);
  // The quadword of codes sits directly before a block's data, so offset - 1 finds it and its last
  // word is the unpack. The vertex count goes in bits 16 to 23 and the slot in the low bits.
  EXPECT_EQ(f.Qw(h->clusters[3].offset - 1)[3], 0x6E00C000u | 68 << 16 | 2);
  EXPECT_EQ(f.Qw(h->clusters[3].offset - 1)[2], 0x01000104u) << "write one quadword of every four";
}

// In either layout the chain of tags (cnt, ref, ret) runs from the first quadword to one
// ret tag, the first tag carries FLUSH and MSKPATH3 0 and so does the packet's last quadword.
TEST_F(KV2Test, EitherLayoutsChainStartsAndEndsWithFlushAndPathThreeUnmasked) {
  struct Case {
    const char* what;
    bool opaque;
    uint32_t count, flags, refs;
  } cases[] = {
      {"all opaque, 100-vertex strip", true, 100, 0x1, 0},
      {"visible texture coordinates, 100-vertex strip", false, 100, 0x1, 2},
      {"visible texture coordinates, 130-vertex list", false, 130, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KV2AllMatNodeData d = MatData(c.opaque);
    ASSERT_TRUE(KV2BatchLayoutCompute(&d));
    MeshFixture f(d, c.count, c.flags);
    EXPECT_EQ(f.Qw(0)[2], 0x11000000u);
    EXPECT_EQ(f.Qw(0)[3], 0x06000000u);
    // The walk follows the tags as the DMA controller would, bounded by the packet size so that a
    // broken chain cannot run past the entry.
    uint32_t q = 0, refs = 0, last = 0;
    const uint32_t limit = f.h()->dmaBytes / 16;
    while (q < limit) {
      const uint32_t id = (f.Qw(q)[0] >> 28) & 7, qwc = f.Qw(q)[0] & 0xFFFF;
      if (id == 1) {
        // The data of a cnt tag follows it in place, so the next tag comes after that data.
        q += 1 + qwc;
      } else if (id == 3) {
        // Each ref skips the vertices its batch shares with the one before. Texture coordinates
        // take 8 bytes per vertex, so for the strip the second ref lies (66 - 2) x 8 = 512 bytes,
        // or 32 whole quadwords, after the first; for the list the step is 60 x 8 = 480 bytes.
        EXPECT_EQ(f.Qw(q)[1], f.h()->dmaAddress + 16 * f.h()->clusters[1].offset +
                                   refs * (f.h()->verticesPerBatch - (c.flags & 1 ? 2 : 0)) * 8)
            << "batch " << refs << " reads its vertices of the texture-coordinate array";
        // The data of a ref tag lies elsewhere, so the next tag is the very next quadword.
        ++refs, ++q;
      } else {
        ASSERT_EQ(id, 6u) << "quadword " << q;
        last = q + qwc;
        break;
      }
    }
    EXPECT_EQ(refs, c.refs);
    // If the walk met no ret tag, last is still 0 and the ITOP check below fails, since the top
    // byte of a tag holds its id.
    ASSERT_LT(last, limit);
    EXPECT_EQ(f.Qw(last)[0] >> 24, 0x04u) << "the last batch's ITOP";
    EXPECT_EQ(f.Qw(last)[2], 0x11000000u);
    EXPECT_EQ(f.Qw(last)[3], 0x06000000u);
  }
}

TEST_F(KV2Test, TheLastQuadwordOfEveryBlockIsZeroedWhereTheDataDoesNotFillIt) {
  KV2AllMatNodeData d = MatData(true);
  ASSERT_TRUE(KV2BatchLayoutCompute(&d));
  // No vertex data is written by this fixture, so any word that no longer holds the fill was
  // cleared by the header or template step.
  MeshFixture f(d, 3, 0);  // three vertices: every block ends part-filled
  const KV2InstanceHeader* h = f.h();
  // The sizes are those of three vertices rounded up: 36 bytes of positions take 3 quadwords, 24
  // of texture coordinates 2, 12 of colours 1 and 9 of normals 1.
  struct Case {
    uint32_t kind, quadwords;
  } cases[] = {{0, 3}, {1, 2}, {3, 1}, {4, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The only batch is the last one: its blocks start earlier by their shift.
    const KV2ClusterLayout& l = h->clusters[c.kind];
    // The offset is that of the block in a full batch, so the shift is taken off before stepping
    // to the block's last quadword.
    const uint32_t* lastQ = f.Qw(l.offset - l.lastShift + c.quadwords - 1);
    for (int w = 0; w < 4; ++w) EXPECT_NE(lastQ[w], 0xABABABABu) << "word " << w;
  }
}

TEST_F(KV2Test, TheMaterialDefaultIsKV2AllMatMaterialWithCallbacksTwoToFiveOnly) {
  RxPipelineObj* material = RpMaterialPipelineDefaultGet();
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(RpPipelineSlotGet(RpPipelineMaterial, RpSlotPlatform), material);
  ASSERT_EQ(material->numNodes, 1u);
  EXPECT_EQ(material->nodes[0].nodeDef, RxKV2AllMatNodeDefGet());
  // The atomic and sector defaults are the console's KV2All pipelines, each opening its own
  // kind of object.
  const struct {
    RxPipelineObj* pipeline;
    int32_t kind;
    KV2ObjectSetupCallback setup;
  } defaults[] = {{RpAtomicPipelineDefaultGet(), RpPipelineAtomic, KV2AllAtomicObjectSetup},
                  {RpWorldSectorPipelineDefaultGet(), RpPipelineWorldSector, KV2AllSectorObjectSetup}};
  for (const auto& c : defaults) {
    SCOPED_TRACE(c.kind);
    ASSERT_NE(c.pipeline, nullptr);
    EXPECT_EQ(RpPipelineSlotGet(c.kind, RpSlotPlatform), c.pipeline);
    ASSERT_EQ(c.pipeline->numNodes, 1u);
    EXPECT_EQ(c.pipeline->nodes[0].nodeDef, RxKV2AllNodeDefGet());
    const auto* all = static_cast<const KV2AllNodeData*>(c.pipeline->nodes[0].privateData);
    EXPECT_EQ(all->setup, c.setup);
    EXPECT_EQ(all->finalise, nullptr);
    EXPECT_EQ(c.pipeline->pluginId, 2u);
  }
  EXPECT_EQ(material->pluginId, 2u);
  const auto* d = static_cast<const KV2AllMatNodeData*>(material->nodes[0].privateData);
  // The array counts from 0 and the kinds in the test's name from 1, so the entries 1 to 4 are the
  // callbacks two to five.
  const bool set[8] = {false, true, true, true, true, false, false, false};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(d->callbacks[k] != nullptr, set[k]) << "kind " << k + 1;
  EXPECT_EQ(d->vifOffset, 276u);
  EXPECT_EQ(d->stride, 4);
  EXPECT_EQ(d->list.verticesPerBatch, 60u);
  EXPECT_EQ(d->strip.verticesPerBatch, 68u);
}

TEST_F(KV2Test, ClosingAMaterialPipelineChecksItsClusters) {
  struct Case {
    const char* what;
    RxClusterDefObj extra;
    uint32_t kind;
    bool generated, closes;
  } cases[] = {
      {"user cluster required but neither read nor written", {"u", 0, 0x6C000001u, "KV2"}, 5, true, false},
      {"normals generated as a user cluster", {"n", 0, 0x6E002001u, "KV2"}, 5, true, false},
      {"a user cluster of another attribute set is ignored", {"x", 0, 0x6C000001u, "other"}, 6, true, true},
      {"positions of another attribute set are refused", {"p", 0, 0x68002001u, "other"}, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RxPipelineObj* p = RxPipelineMake();
    ASSERT_NE(RxPipelineEditBegin(p), nullptr);
    ASSERT_NE(RxPipelineNodesAppend(p, nullptr, RxKV2AllMatNodeDefGet(), static_cast<RxNodeDefObj*>(nullptr)), nullptr);
    RxPipelineNodeObj* n = &p->nodes[0];
    // Generating a cluster takes the definition by address, so this writable copy is kept until
    // after the pipeline is freed at the end of the pass.
    RxClusterDefObj extra = c.extra;
    ASSERT_TRUE(RxKV2AllMatGenerateCluster(n, &RxClKV2xyz, 0));
    ASSERT_TRUE(RxKV2AllMatGenerateCluster(n, &RxClKV2uv, 1));
    ASSERT_TRUE(RxKV2AllMatGenerateCluster(n, &RxClKV2rgba, 3));
    ASSERT_TRUE(RxKV2AllMatGenerateCluster(n, &RxClKV2normal, 4));
    // A refused cluster leaves the node as it was: the last row is turned away at kind 0, and the
    // pipeline still closes with the positions generated before.
    EXPECT_EQ(RxKV2AllMatGenerateCluster(n, &extra, c.kind) != nullptr, c.generated);
    ASSERT_TRUE(RxKV2AllMatTriBufferSizesSet(n, 4, 69, 23));
    // This has to follow the triangle sizes, since it is their being set that makes the line sizes
    // fail.
    EXPECT_EQ(RxKV2AllMatLineBufferSizesSet(n, 4, 69, 34), nullptr) << "triangles exclude lines";
    EXPECT_EQ(RxPipelineEditEnd(p) != nullptr, c.closes);
    RxPipelineFree(p);
  }
}

// The triangle argument counts triangles, not vertices: 23 give 69 vertices and fit, while 3 give
// 9 and hold no granule of 12. Either layout failing is enough to keep the pipeline open.
TEST_F(KV2Test, AManagerWhoseBatchCannotHoldOneGranuleFailsToClose) {
  struct Case {
    const char* what;
    uint32_t strip, triangles;
    bool closes;
  } cases[] = {
      {"the engine's sizes", 69, 23, true},
      {"three list triangles: 9 vertices, less than 12", 69, 3, false},
      {"strip of 3 vertices: less than 4", 3, 23, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RxPipelineObj* p = OpenManagerPipeline();
    ASSERT_NE(p, nullptr);
    RxPipelineNodeObj* n = &p->nodes[0];
    ASSERT_TRUE(RxKV2ManagerBufferSizesSet(n, 4, c.strip, c.triangles));
    EXPECT_EQ(RxPipelineEditEnd(p) != nullptr, c.closes);
    RxPipelineFree(p);
  }
}

TEST_F(KV2Test, TheLightsWriterKeepsTheBlockBelowTheTransform) {
  // A spot light after an empty block: matrix 4 + record 3, the closing zero is the node's.
  RpLightObj* spot = RpLightMake(0x81);
  RpLightObj* directional = RpLightMake(1);
  // The count and the write position are shared state that outlives a test, and they have to be
  // reset together, or the count would no longer describe what lies in the buffer.
  KV2LightsCount() = 0;
  KV2LightsWritePos() = KV2LightsBlockGet()->buffer;
  ASSERT_NE(KV2LightWrite(spot, nullptr, nullptr, 1, 1), 0);
  EXPECT_EQ(KV2LightsCount(), 7);
  uint32_t type;
  // The light type is the fourth word of the first quadword after the four matrix quadwords, at
  // byte 76.
  std::memcpy(&type, KV2LightsBlockGet()->buffer + 4 * 16 + 12, 4);
  EXPECT_EQ(type, 0x81u);
  // Directional lights of two quadwords each: 7 + 2 x 12 = 31 leaves one quadword for the
  // closing zero; the 13th is dropped and nothing more is written.
  int written = 0;
  // Twelve calls succeed and the other eight return zero: a 13th light would bring the count to 33
  // and leave no room for the closing zero.
  for (int i = 0; i < 20; ++i) written += KV2LightWrite(directional, nullptr, nullptr, 1, 1) ? 1 : 0;
  EXPECT_EQ(written, 12);
  EXPECT_EQ(KV2LightsCount(), 31);
  EXPECT_LE(KV2LightsCount() + 1, KV2LightsRoom) << "block and zero end at 0x3EF";
  RpLightFree(spot);
  RpLightFree(directional);
}

// A geometry of one mesh whose instance entry is a heap block holding a packet with a
// REF tag: CNT of one quadword, REF of two quadwords at quadword 5, an empty CNT, RET;
// the referenced block follows.
class NativeTest : public KV2Test {
 protected:
  void SetUp() override {
    KV2Test::SetUp();
    geometry = Preinstanced(1);
  }
  // A triangle geometry of one mesh with `materials` materials (the others unused),
  // flagged pre-instanced, with the entry described above.
  RpGeometryObj* Preinstanced(int materials) {
    models::Mesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    m.uvs = {{0, 0}, {1, 0}, {0, 1}};
    m.triangles.push_back({{0, 1, 2}, 0});
    std::vector<RpMaterialObj*> list;
    for (int i = 0; i < materials; ++i) list.push_back(models::MaterialMake(RwRGBA{255, 255, 255, 255}));
    RpGeometryObj* made = models::GeometryMake(m, list, 0);
    for (RpMaterialObj* material : list) RpMaterialRelease(material);
    if (!made) return nullptr;
    ResourceEntry*** table = KV2GeometryTable(made);
    RxKV2ResEntryTableReset(table, 1);
    // The 128 spare bytes cover the alignment of the packet, which can cost up to 63 bytes, on top
    // of the seven quadwords copied in below.
    const uint32_t size = uint32_t(sizeof(KV2InstanceHeader)) + 128 + 7 * 16;
    // Unlike in MeshFixture the memory comes from the engine's allocator, because the entry is
    // handed to the geometry and the test never frees it itself.
    auto* e = static_cast<ResourceEntry*>(RwEngineInstance->memoryFunctions.alloc(sizeof(ResourceEntry) + size));
    std::memset(e, 0, sizeof(ResourceEntry) + size);
    e->size = int32_t(size);
    // Slot and entry refer to each other: the slot is filled just below, and the entry keeps the
    // address of that slot.
    e->ownerRef = &(*table)[1];
    e->destroy = KV2InstanceDestroy;
    (*table)[1] = e;
    KV2InstanceHeader* h = KV2InstanceOf(e);
    h->dmaData = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(h + 1) + 63) & ~uintptr_t(63));
    // The length runs from the aligned start to the end of the entry, so it takes in what is left
    // of the spare bytes and varies with the alignment of the block. It is more than the 112 bytes
    // copied in.
    const uint32_t bytes = uint32_t(static_cast<uint8_t*>(RwResourceEntryData(e)) + size - h->dmaData);
    h->dmaAddress = h->heapMapped = plat::DmaMap(h->dmaData, bytes);
    // The referenced block lies after the RET tag, so the REF tag alone leads to it. Its address
    // is that of quadword 5, 80 bytes from the start, which is the value the round trip has to
    // turn into an offset and back.
    const uint32_t words[7][4] = {{0x10000001, 0, 0, 0},
                                  {0x11111111, 2, 3, 4},
                                  {0x30000002, h->dmaAddress + 5 * 16, 0x01000104, 0x6C028000},
                                  {0x10000000, 0, 0, 0},
                                  {0x60000000, 0, 0, 0},
                                  {0xAAAA0001, 5, 6, 7},
                                  {0xAAAA0002, 8, 9, 10}};
    std::memcpy(h->dmaData, words, sizeof words);
    // Each call overwrites this member, so it describes the geometry made last, not necessarily
    // the fixture's own.
    length = bytes;
    // Without this flag the geometry counts as not pre-instanced and its stream size is 0.
    made->flags |= 0x01000000u;
    return made;
  }
  void TearDown() override {
    // The geometry goes while the base fixture is still up, since the engine made it and its
    // entry.
    RpGeometryRelease(geometry);
    KV2Test::TearDown();
  }
  std::vector<uint8_t> Written() { return Written(geometry); }
  static std::vector<uint8_t> Written(RpGeometryObj* geometry) {
    Stream* w = rwtest::WriteStream();
    // An ASSERT macro cannot be used here because the function returns a value, so a failed write
    // is recorded and the rest still runs.
    EXPECT_NE(KV2NativeGeometryWrite(w, geometry), nullptr);
    rwtest::MemoryImage image;
    Stream* r = rwtest::Finish(w, image);
    // The bytes are copied out before the stream is released, so the result does not depend on the
    // image.
    std::vector<uint8_t> bytes(image.memory.length);
    std::memcpy(bytes.data(), image.memory.start, bytes.size());
    RwStreamUnbind(r, nullptr);
    return bytes;
  }
  RpGeometryObj* geometry = nullptr;
  uint32_t length = 0;
};

TEST_F(NativeTest, PreinstancedDataRoundTripsAndItsReferencesPointIntoTheNewCopy) {
  // The stream has 16 bytes in front, then 8 bytes ahead of the record's data, then the data
  // itself. The later byte positions build on this: data starts at 24, and the REF tag, at
  // quadword 2, at 24 + 32.
  EXPECT_EQ(KV2NativeGeometrySizeGet(geometry), int32_t(16 + 8 + length));
  std::vector<uint8_t> bytes = Written();
  ASSERT_EQ(bytes.size(), 16 + 8 + length);
  uint32_t stored[2];
  std::memcpy(stored, bytes.data() + 16 + 8 + 2 * 16, 8);
  EXPECT_EQ(stored[1], 5u) << "the REF address is stored as a quadword offset";
  ResourceEntry* before = (*KV2GeometryTable(geometry))[1];
  const uint32_t oldAddress = KV2InstanceOf(before)->dmaAddress;
  EXPECT_EQ(reinterpret_cast<const uint32_t*>(KV2InstanceOf(before)->dmaData + 32)[1], oldAddress + 80)
      << "and put back after writing";
  Stream* s = rwtest::ReadBytes(bytes);
  // The read goes into the geometry that was written and still holds its old entry, so the entry
  // must be fetched from the table again afterwards.
  ASSERT_EQ(KV2NativeGeometryRead(s, geometry), geometry);
  RwStreamUnbind(s, nullptr);
  ResourceEntry* after = (*KV2GeometryTable(geometry))[1];
  ASSERT_NE(after, nullptr);
  const KV2InstanceHeader* h = KV2InstanceOf(after);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(h->dmaData) % 64, 0u);
  const uint32_t* ref = reinterpret_cast<const uint32_t*>(h->dmaData + 32);
  EXPECT_EQ(ref[1], h->dmaAddress + 80);
  EXPECT_EQ(std::memcmp(h->dmaData + 80, bytes.data() + 24 + 80, 32), 0);
  EXPECT_EQ(plat::DmaHost(ref[1], 32), h->dmaData + 80) << "the DMA controller reads the new copy";
}

// Records follow the meshes: a geometry with a second, unused material has one mesh and
// writes and reads one record.
TEST_F(NativeTest, OneRecordPerMeshWhateverTheMaterialCount) {
  RpGeometryObj* two = Preinstanced(2);
  ASSERT_NE(two, nullptr);
  ASSERT_EQ(two->matList.numMaterials, 2);
  ASSERT_EQ(two->mesh->numMeshes, 1u);
  // The length now belongs to this second geometry, because Preinstanced has just set it again.
  EXPECT_EQ(KV2NativeGeometrySizeGet(two), int32_t(16 + 8 + length)) << "one record";
  std::vector<uint8_t> bytes = Written(two);
  EXPECT_EQ(bytes.size(), 16 + 8 + length);
  Stream* s = rwtest::ReadBytes(bytes);
  EXPECT_EQ(KV2NativeGeometryRead(s, two), two);
  RwStreamUnbind(s, nullptr);
  EXPECT_NE((*KV2GeometryTable(two))[1], nullptr);
  RpGeometryRelease(two);
}

TEST_F(NativeTest, DamagedRecordsFailTheRead) {
  const std::vector<uint8_t> good = Written();
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  } cases[] = {
      {"platform other than 4", 12, 5},
      {"record longer than the chunk", 16, 0x10000},
      {"REF at the data's end", 24 + 32 + 4, (length + 15) / 16},
      {"REF block of two running past the data", 24 + 32 + 4, length / 16 - 1},
      {"REF far past the data", 24 + 32 + 4, 0x10000000},
  };
  // Every row damages one word in a fresh copy, so no error hides another. With a length of 192,
  // for example, a REF offset of 12 is the very end of the data, and 11 starts inside it but its
  // two quadwords end at 208.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = good;
    std::memcpy(bytes.data() + c.at, &c.value, 4);
    Stream* s = rwtest::ReadBytes(bytes);
    EXPECT_EQ(KV2NativeGeometryRead(s, geometry), nullptr);
    RwStreamUnbind(s, nullptr);
  }
  geometry->flags &= ~0x01000000u;
  EXPECT_EQ(KV2NativeGeometrySizeGet(geometry), 0) << "not pre-instanced: no extension";
}

}  // namespace
