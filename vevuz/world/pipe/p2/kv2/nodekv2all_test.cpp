/*
 * Runs a KV2All pipeline over up to three made-up meshes and checks the order in which its
 * callbacks ran. The object set-up callback hands the node the mesh header, the instance table and
 * a lights count from globals, and the callbacks append to a shared log. The fixture builds one
 * object pipeline and two material pipelines and resets the globals before each test. Run then
 * drives the pipeline once, returns the log as a single string and leaves in `result` whether the
 * node succeeded.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vevuz/world/pipe/p2/kv2/kv2.h"
#include "vevuz/world/pipe/p2/wpnodes.h"
#include "vevuz/world/rpworld_testkit.h"

namespace {

// A KV2All pipeline over a made-up object whose meshes name material pipelines of
// counting callbacks; what the node called, in order, is logged.
std::vector<std::string> g_log;
int g_repeats = 0;
int g_failAllocAt = -1;
int g_allocs = 0;
RpMeshHeaderObj* g_header = nullptr;
// Slot 0 is for the count, the others for one entry per mesh.
ResourceEntry* g_table[4];
int32_t g_lightsLeft = 0;

int32_t ObjectSetup(KV2AllObjectRecord* r, Matrix** transform) {
  g_log.push_back("setup");
  r->meshHeader = g_header;
  r->instanceTable = g_table;
  r->objectFlags = 1;  // sent as it lies: no instancing
  *transform = nullptr;
  // Stands in for a callback that filled the lights block: the node reads this count after set-up
  // returns.
  KV2LightsCount() = g_lightsLeft;
  return 1;
}
int32_t Finalise(KV2AllObjectRecord*) {
  g_log.push_back("finalise");
  return 1;
}
int32_t MeshSetup(KV2AllObjectRecord* r) {
  g_log.push_back("mesh " + std::to_string(r->mesh - RpMeshHeaderMeshes(g_header)));
  return 1;
}
int32_t Send(KV2AllObjectRecord*) {
  g_log.push_back("send");
  return 1;
}
// The countdown is shared by the meshes: starting at 2 it answers 1, 1, 0 for the first mesh, and
// 0 from then on.
int32_t Repeat(KV2AllObjectRecord*) { return g_repeats-- > 0 ? 1 : 0; }
int32_t MeshEnd(KV2AllObjectRecord*) {
  g_log.push_back("end");
  return 1;
}
// Not reached while ObjectSetup leaves the object flags at 1; the allocation test installs its
// own.
ResourceEntry* Alloc(KV2AllObjectRecord*, ResourceEntry**, uint32_t, void (*)(ResourceEntry*)) {
  ++g_allocs;
  return nullptr;
}
int32_t Instance(KV2AllObjectRecord*, void**, uint32_t) { return 1; }

class KV2AllNodeTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    worldtest::WorldTest::SetUp();
    RxWorldPipelineKitInstall();
    g_log.clear();
    g_repeats = 0;
    g_failAllocAt = -1;
    g_allocs = 0;
    g_lightsLeft = 0;
    object = RxPipelineMake();
    ASSERT_TRUE(RxPipelineEditBegin(object));
    ASSERT_TRUE(RxPipelineNodesAppend(object, nullptr, RxKV2AllNodeDefGet(), static_cast<RxNodeDefObj*>(nullptr)));
    ASSERT_TRUE(RxPipelineEditEnd(object));
    ASSERT_TRUE(RxKV2AllCallbackSet(&object->nodes[0], 1, reinterpret_cast<void*>(ObjectSetup)));
    ASSERT_TRUE(RxKV2AllCallbackSet(&object->nodes[0], 2, reinterpret_cast<void*>(Finalise)));
    for (RxPipelineObj*& m : materials) {
      m = RxPipelineMake();
      ASSERT_TRUE(RxPipelineEditBegin(m));
      ASSERT_TRUE(RxPipelineNodesAppend(m, nullptr, RxKV2AllMatNodeDefGet(), static_cast<RxNodeDefObj*>(nullptr)));
      RxPipelineNodeObj* n = &m->nodes[0];
      ASSERT_TRUE(RxKV2AllMatGenerateCluster(n, &RxClKV2xyz, 0) && RxKV2AllMatGenerateCluster(n, &RxClKV2uv, 1) &&
                  RxKV2AllMatGenerateCluster(n, &RxClKV2rgba, 3) && RxKV2AllMatGenerateCluster(n, &RxClKV2normal, 4));
      ASSERT_TRUE(RxPipelineEditEnd(m));
      // The node is looked up again once the edit has ended, rather than reusing the pointer taken
      // during it.
      n = &m->nodes[0];
      RxKV2AllMatCallbackSet(n, KV2CbMeshSetup, reinterpret_cast<void*>(MeshSetup));
      RxKV2AllMatCallbackSet(n, KV2CbAlloc, reinterpret_cast<void*>(Alloc));
      RxKV2AllMatCallbackSet(n, KV2CbInstance, reinterpret_cast<void*>(Instance));
      RxKV2AllMatCallbackSet(n, KV2CbSend, reinterpret_cast<void*>(Send));
      RxKV2AllMatCallbackSet(n, KV2CbRepeat, reinterpret_cast<void*>(Repeat));
      RxKV2AllMatCallbackSet(n, KV2CbMeshEnd, reinterpret_cast<void*>(MeshEnd));
    }
    for (RpMaterialObj& m : mats) {
      std::memset(&m, 0, sizeof m);
      m.colour = RwRGBA{255, 255, 255, 255};
    }
    // Meshes 0 and 1 share a pipeline and mesh 2 has another, so a run of three covers both
    // keeping and switching the material data.
    mats[0].pipeline = mats[1].pipeline = materials[0];
    mats[2].pipeline = materials[1];
    // One zeroed buffer holds the header and room for three mesh records, so Run may be given at
    // most 3 meshes.
    bytes.assign(sizeof(RpMeshHeaderObj) + 3 * sizeof(RpMeshObj), 0);
    g_header = reinterpret_cast<RpMeshHeaderObj*>(bytes.data());
    for (int i = 0; i < 3; ++i) RpMeshHeaderMeshes(g_header)[i].material = &mats[i];
    // The count is stored as the pointer value itself, as in the instance tables of the engine.
    g_table[0] = reinterpret_cast<ResourceEntry*>(uintptr_t(3));
    g_table[1] = g_table[2] = g_table[3] = nullptr;
  }
  void TearDown() override {
    RxPipelineFree(object);
    for (RxPipelineObj* m : materials) RxPipelineFree(m);
    worldtest::WorldTest::TearDown();
  }
  std::string Run(uint16_t meshes) {
    g_header->numMeshes = meshes;
    g_log.clear();
    int dummy = 0;
    // A node body that returns 0 shows up here as a null result.
    result = RxPipelineRun(object, &dummy, 1) != nullptr;
    std::string s;
    for (const std::string& e : g_log) s += (s.empty() ? "" : ", ") + e;
    return s;
  }
  RxPipelineObj* object = nullptr;
  RxPipelineObj* materials[2] = {};
  RpMaterialObj mats[3];
  std::vector<uint8_t> bytes;
  bool result = false;
};

TEST_F(KV2AllNodeTest, MeshesRunTheirMaterialPipelinesCallbacksInOrder) {
  struct Case {
    const char* what;
    uint16_t meshes;
    int repeats;
    std::string log;
  } cases[] = {
      {"no meshes: only the object callbacks", 0, 0, "setup, finalise"},
      {"three meshes over two material pipelines", 3, 0,
       "setup, mesh 0, send, end, mesh 1, send, end, mesh 2, send, end, finalise"},
      {"a repeat test that answers twice: the first mesh is sent three times", 2, 2,
       "setup, mesh 0, send, send, send, end, mesh 1, send, end, finalise"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set anew for each case, because the calls to Repeat can leave it below zero.
    g_repeats = c.repeats;
    EXPECT_EQ(Run(c.meshes), c.log);
    EXPECT_TRUE(result);
  }
}

TEST_F(KV2AllNodeTest, AnAllocationFailureStopsTheObjectAfterTheMeshesAlreadySent) {
  // Instancing asked for every mesh; the allocator fails for the second one.
  static int calls;
  // The counter is static because a lambda that captures cannot become a plain function pointer,
  // so it has to be reset here.
  calls = 0;
  RxKV2AllCallbackSet(&object->nodes[0], 1, reinterpret_cast<void*>(+[](KV2AllObjectRecord* r, Matrix** t) {
                        ObjectSetup(r, t);
                        // Set after ObjectSetup, which writes 1. Any other value enters the
                        // instancing path, and the empty slots then ask for a new entry.
                        r->objectFlags = 0x7FFF8;
                        return int32_t(1);
                      }));
  for (RxPipelineObj* m : materials)
    RxKV2AllMatCallbackSet(&m->nodes[0], KV2CbAlloc,
                           reinterpret_cast<void*>(+[](KV2AllObjectRecord* r, ResourceEntry** slot, uint32_t size,
                                                       void (*destroy)(ResourceEntry*)) -> ResourceEntry* {
                             // The first call sees 0 and allocates; the second sees 1 and fails.
                             if (calls++ == 1) return nullptr;
                             (void)r;
                             return RwResourceEntryAlloc(nullptr, slot, int32_t(size), destroy);
                           }));
  // Mesh 1 gets its set-up call before the allocation, so it is logged without send or end.
  EXPECT_EQ(Run(3), "setup, mesh 0, send, end, mesh 1");
  EXPECT_FALSE(result) << "the node fails and the finalise callback does not run";
}

TEST_F(KV2AllNodeTest, TheLightsBlockSentFollowsTheCountTheSetUpLeft) {
  struct Case {
    int32_t count;
    const char* what;
  } cases[] = {{0, "no lights: the default pair"}, {-1, "nothing at all"}, {-5, "a matrix only"}};
  // These cases check only that the run succeeds; contents are checked for the default pair below.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_lightsLeft = c.count;
    Run(1);
    EXPECT_TRUE(result);
  }
  // The default pair unpacks one zero quadword to lights base + 4.
  const auto* d = static_cast<const KV2AllNodeData*>(object->nodes[0].privateData);
  uint32_t w[8];
  std::memcpy(w, d->defaultLights, 32);
  EXPECT_EQ(w[2], 0x01000404u);
  // The low bits hold 976 + 4 = 980, which is 0x3D4.
  EXPECT_EQ(w[3], 0x6C0103D4u);
  EXPECT_EQ(w[4] | w[5] | w[6] | w[7], 0u);
  EXPECT_EQ(d->lightsBase, 976u);
  EXPECT_EQ(d->lightsRoom, 32u);
}

TEST_F(KV2AllNodeTest, SettersRefuseWhatTheNodeCannotUse) {
  RxPipelineNodeObj* n = &object->nodes[0];
  EXPECT_EQ(RxKV2AllCallbackSet(n, 1, nullptr), nullptr) << "the set-up callback is required";
  EXPECT_EQ(RxKV2AllCallbackSet(n, 3, reinterpret_cast<void*>(ObjectSetup)), nullptr);
  EXPECT_EQ(RxKV2AllCallbackSet(n, 2, nullptr), n) << "the finalise callback may be cleared";
  EXPECT_EQ(RxKV2AllCallbackSet(nullptr, 1, reinterpret_cast<void*>(ObjectSetup)), nullptr);
  EXPECT_EQ(RxKV2AllMaterialPipeSet(n, materials[1]), n);
  // The finalise callback was cleared above, so the log ends with the last mesh.
  EXPECT_EQ(Run(2), "setup, mesh 0, send, end, mesh 1, send, end") << "the override serves every mesh";
  RxPipelineNodeObj* m = &materials[0]->nodes[0];
  EXPECT_EQ(RxKV2AllMatCallbackSet(m, KV2CbSend, nullptr), nullptr) << "send is required";
  EXPECT_EQ(RxKV2AllMatCallbackSet(m, 9, reinterpret_cast<void*>(Send)), nullptr);
  // A null array with size 0 is accepted and leaves the size at 32, while a real array of size 0
  // is refused below.
  EXPECT_EQ(RxKV2AllMatVUCodeSet(m, nullptr, 0), m);
  EXPECT_EQ(static_cast<const KV2AllMatNodeData*>(m->privateData)->codeArraySize, 32u);
  const uint32_t array[8] = {};
  EXPECT_EQ(RxKV2AllMatVUCodeSet(m, array, 0), nullptr) << "an array of no bytes";
}

}  // namespace
