// Pipeline rights: an object read from a stream goes back to the plugin whose
// pipeline it ran.
#include "vevuz/world/rpworldmod.h"

#include "vevuz/world/rpworld_testkit.h"

namespace {

using worldtest::ChunkFind;
using worldtest::WordAt;
using worldtest::WordSet;
using worldtest::WorldTest;

constexpr int32_t kOwner = 0x7E10;

// What the Rights callback last received. The tests reset it before a read, so calls counts the
// callbacks of that one read.
struct RightsSeen {
  void* object = nullptr;
  uint32_t data = 0;
  int calls = 0;
};
RightsSeen seen;

// Plays the owner plugin's rights callback: it records the object and the data word, so a test can
// tell what was handed back and how often.
int32_t Rights(void* object, int32_t, int32_t, uint32_t data) {
  seen.object = object;
  seen.data = data;
  ++seen.calls;
  return 1;
}

// A kit whose pipelines all belong to kOwner with data word 42.
RxPipelineObj* slots[9];
// Hands back the pipeline, or the object when there is no pipeline, so the result is non-null
// whenever either one is.
RxPipelineObj* RunAny(RxPipelineObj* p, void* o) { return p ? p : static_cast<RxPipelineObj*>(o); }
// Ignores the pipeline it is given, which is why a test can use an address that is no real
// pipeline.
bool OwnedBy(const RxPipelineObj*, int32_t* id, uint32_t* data) {
  *id = kOwner;
  *data = 42;
  return true;
}

class RightsTest : public WorldTest {
 protected:
  void RegisterPlugins() override {
    WorldTest::RegisterPlugins();
    // Size 0 reserves no bytes in the atomic; the registration gives the rights callback an id to
    // be attached to. A negative result means the registration failed.
    ASSERT_GE(RpAtomicExtensionRegister(0, kOwner, nullptr, nullptr, nullptr), 0);
    ASSERT_GE(RpAtomicExtensionRightsSet(kOwner, Rights), 0);
  }
  void TearDown() override {
    // A kit set by a test is a local of the test body and is gone by now, so the pointer to it is
    // dropped before the base teardown runs.
    RpPipelineKitSet(nullptr);
    WorldTest::TearDown();
  }
};

// The ball with its atomic's pipeline-rights data set to {owner, 42}.
std::vector<uint8_t> BallWithRights(int32_t owner) {
  RpClumpObj* ball = models::BallClump();
  std::vector<uint8_t> bytes = clumpfile::ClumpBytes(ball);
  RpClumpFree(ball);
  size_t ext = ChunkFind(bytes, {{RwChunkClump, 0}, {RwChunkAtomic, 0}, {RwChunkExtension, 0}});
  std::vector<uint8_t> chunk;
  rwtest::PutHeader(chunk, RpRightsPluginId, 8);
  rwtest::PutWord(chunk, uint32_t(owner));
  rwtest::PutWord(chunk, 42);
  // The extension's old size gives its end: with its header at 100 and size 0, the new chunk goes
  // in at 112, after the 12-byte header. The insertion lies behind all three headers, so their
  // offsets stay good.
  bytes.insert(bytes.begin() + long(ext + 12 + WordAt(bytes, ext + 4)), chunk.begin(), chunk.end());
  size_t atomic = ChunkFind(bytes, {{RwChunkClump, 0}, {RwChunkAtomic, 0}});
  // A 12-byte header and 8 bytes of data make 20, added to the size of each chunk around the new
  // one; a size left alone would end its chunk too early.
  for (size_t at : {size_t(0), atomic, ext}) WordSet(bytes, at + 4, WordAt(bytes, at + 4) + 20);
  return bytes;
}

TEST_F(RightsTest, AnAtomicReadWithRightsGoesToItsOwner) {
  struct Case {
    int32_t owner;
    int calls;
  };
  // A registered owner is called once; owner 0 and the unregistered 0x7E99 lead to no call, and
  // the read still succeeds.
  for (const Case& c : {Case{kOwner, 1}, Case{0, 0}, Case{0x7E99, 0}}) {
    seen = RightsSeen{};
    RpClumpObj* clump = worldtest::ClumpRead(BallWithRights(c.owner));
    ASSERT_NE(clump, nullptr) << c.owner;
    RpAtomicObj* a = RpAtomicFromClumpLink(clump->atomicList.next);
    EXPECT_EQ(seen.calls, c.calls) << c.owner;
    if (c.calls) {
      EXPECT_EQ(seen.object, a);
      EXPECT_EQ(seen.data, 42u);
    }
    EXPECT_EQ(a->pipeline, nullptr);  // without a rights callback the default stays
    RpClumpFree(clump);
  }
}

TEST_F(RightsTest, AnAtomicWithAnOwnedPipelineWritesItsRights) {
  RpPipelineKit kit{nullptr, nullptr, RunAny, OwnedBy, slots};
  RpPipelineKitSet(&kit);
  RpClumpObj* ball = models::BallClump();
  RpAtomicObj* a = RpAtomicFromClumpLink(ball->atomicList.next);
  // Written before the pipeline is set, so the 20 extra bytes in the second copy are the rights
  // chunk.
  std::vector<uint8_t> plain = clumpfile::ClumpBytes(ball);
  a->pipeline = reinterpret_cast<RxPipelineObj*>(&kit);  // any pipeline the kit owns
  std::vector<uint8_t> owned = clumpfile::ClumpBytes(ball);
  RpClumpFree(ball);
  EXPECT_EQ(owned.size(), plain.size() + 20);
  size_t rights = ChunkFind(owned, {{RwChunkClump, 0}, {RwChunkAtomic, 0}, {RwChunkExtension, 0},
                                    {RpRightsPluginId, 0}});
  ASSERT_NE(rights, SIZE_MAX);
  // The data follows the 12-byte header: owner id at 12, data word at 16.
  EXPECT_EQ(WordAt(owned, rights + 12), uint32_t(kOwner));
  EXPECT_EQ(WordAt(owned, rights + 16), 42u);
  seen = RightsSeen{};
  RpClumpObj* read = worldtest::ClumpRead(owned);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(seen.calls, 1);
  RpClumpFree(read);
}

TEST_F(WorldTest, DefaultPipelinesFallBackToPlatformThenGeneric) {
  RxPipelineObj* generic = reinterpret_cast<RxPipelineObj*>(0x10);
  RxPipelineObj* platform = reinterpret_cast<RxPipelineObj*>(0x20);
  RxPipelineObj* own = reinterpret_cast<RxPipelineObj*>(0x30);
  RpPipelineSlotSet(RpPipelineAtomic, RpSlotGeneric, generic);
  // Null asks for the fallback: the generic pipeline while the platform slot is empty, the
  // platform one once both are filled.
  EXPECT_EQ(RpAtomicPipelineDefaultSet(nullptr), generic);
  RpPipelineSlotSet(RpPipelineAtomic, RpSlotPlatform, platform);
  EXPECT_EQ(RpAtomicPipelineDefaultSet(nullptr), platform);
  EXPECT_EQ(RpAtomicPipelineDefaultSet(own), own);
  EXPECT_EQ(RpAtomicPipelineDefaultGet(), own);
  // An atomic without a pipeline of its own runs the default one.
  RpAtomicObj* a = RpAtomicMake();
  // Empties the log so that the single entry expected below comes from this render.
  RpPipelineRunLogClear();
  EXPECT_EQ(RpAtomicRenderDefault(a), a);
  ASSERT_EQ(RpPipelineRunLogCount(), 1);
  EXPECT_EQ(RpPipelineRunLogAt(0)->pipeline, own);
  EXPECT_EQ(RpPipelineRunLogAt(0)->object, a);
  RpAtomicFree(a);
  // Clears the slots this test filled, so that its made-up addresses do not stay in the table.
  for (int32_t slot : {RpSlotDefault, RpSlotGeneric, RpSlotPlatform}) RpPipelineSlotSet(RpPipelineAtomic, slot, nullptr);
}

}  // namespace
