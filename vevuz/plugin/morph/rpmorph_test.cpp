#include "vevuz/plugin/morph/rpmorph.h"

#include <cstring>
#include <vector>

#include "vevuz/src/baframe.h"
#include "vevuz/src/rwtest_bytes.h"
#include "vevuz/world/rpworld_testkit.h"

namespace {

class MorphTest : public worldtest::WorldTest {
 protected:
  void RegisterPlugins() override {
    worldtest::WorldTest::RegisterPlugins();
    ASSERT_TRUE(RpMorphInstall());
  }
  // A geometry of three morph targets whose interpolators run 0 -> 1 -> 2 -> 0.
  static RpGeometryObj* Chain() {
    RpGeometryObj* g = RpGeometryMake(3, 0, RpGeometryPositions);
    RpGeometryMorphTargetsAdd(g, 2);
    RpMorphGeometryInterpolatorsMake(g, 3);
    RpMorphInterpolatorObj* in = RpMorphGeometryDataGet(g)->interpolators;
    for (int i = 0; i < 3; ++i) {
      in[i].flags = uint32_t(i);
      in[i].startMorphTarget = int16_t(i);
      in[i].endMorphTarget = int16_t((i + 1) % 3);
      in[i].time = 0.5f * float(i + 1);
      in[i].recipTime = 1.0f / in[i].time;
      in[i].next = &in[(i + 1) % 3];
    }
    return g;
  }
  static RpGeometryObj* ReadInto(std::vector<uint8_t> bytes) {
    RpGeometryObj* g = RpGeometryMake(3, 0, RpGeometryPositions);
    Stream* s = rwtest::ReadBytes(bytes);
    const bool ok = RwExtensionChunkRead(RpGeometryRegistryGet(), s, g) != nullptr;
    RwStreamUnbind(s, nullptr);
    if (!ok) {
      RpGeometryRelease(g);
      return nullptr;
    }
    return g;
  }
};

// The 0x105 interpolator chain goes through the geometry's chunk, 4 + 20n bytes, with
// its links by index; n = 0 leaves no interpolators and a link outside the array, a
// count the chunk does not hold or a cut record fails the read.
TEST_F(MorphTest, InterpolatorsGoThroughTheGeometryChunk) {
  RpGeometryObj* g = Chain();
  EXPECT_EQ(RpMorphGeometryStreamSize(g), 64);
  const std::vector<uint8_t> bytes = rwtest::ExtensionChunkBytes(RpGeometryRegistryGet(), g);
  RpGeometryObj* back = ReadInto(bytes);
  ASSERT_NE(back, nullptr);
  const RpMorphGeometryData* d = RpMorphGeometryDataGet(back);
  ASSERT_EQ(d->count, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(d->interpolators[i].flags, uint32_t(i));
    EXPECT_EQ(d->interpolators[i].startMorphTarget, i);
    EXPECT_EQ(d->interpolators[i].endMorphTarget, (i + 1) % 3);
    EXPECT_FLOAT_EQ(d->interpolators[i].recipTime, 1.0f / (0.5f * float(i + 1)));
    EXPECT_EQ(d->interpolators[i].next, &d->interpolators[(i + 1) % 3]);
  }
  RpGeometryRelease(back);
  // The body follows the extension header (12) and the plugin's (12): n at 24, record i
  // at 28 + 20i, its next index at 44 + 20i.
  struct Case {
    const char* what;
    size_t at;
    int32_t value;
    bool reads;
  } cases[] = {
      {"next index n", 44, 3, false},
      {"next index -1", 64, -1, false},
      {"more records than the chunk holds", 24, 4, false},
      {"n = 0", 24, 0, true},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = bytes;
    std::memcpy(&bad[c.at], &c.value, 4);
    RpGeometryObj* read = ReadInto(bad);
    EXPECT_EQ(read != nullptr, c.reads) << c.what;
    if (read) {
      EXPECT_EQ(RpMorphGeometryDataGet(read)->count, 0) << c.what;
      EXPECT_EQ(RpMorphGeometryStreamSize(read), 4) << c.what;
      RpGeometryRelease(read);
    }
  }
  RpGeometryRelease(g);
}

// A copied geometry's links point into its own array; a copied atomic hands its state
// to its own morph interpolator, unless that state belongs to another geometry.
TEST_F(MorphTest, CopiesKeepTheirOwnLinksAndTheAtomicsState) {
  RpGeometryObj* g = Chain();
  std::vector<uint8_t> record(size_t(RpGeometryRegistryGet()->sizeUsed), 0);
  RwExtensionObjectInit(RpGeometryRegistryGet(), record.data());
  RwExtensionObjectCopy(RpGeometryRegistryGet(), record.data(), g);
  const RpMorphGeometryData* c = RpMorphGeometryDataGet(reinterpret_cast<RpGeometryObj*>(record.data()));
  ASSERT_EQ(c->count, 3);
  EXPECT_EQ(c->interpolators[2].next, &c->interpolators[0]);
  RwExtensionObjectDeinit(RpGeometryRegistryGet(), record.data());

  RpAtomicObj* atomic = RpAtomicMake();
  Frame* frame = RwFrameMake();
  RpAtomicFrameSet(atomic, frame);
  RpAtomicGeometrySet(atomic, g, 0);
  RpMorphAtomicData* state = RpMorphAtomicDataGet(atomic);
  state->current = &RpMorphGeometryDataGet(g)->interpolators[1];
  state->position = 0.25f;
  state->geometry = g;
  RpAtomicObj* copy = RpAtomicDuplicate(atomic);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(RpMorphAtomicDataGet(copy)->current, state->current);
  EXPECT_EQ(copy->interpolator.startMorphTarget, 1);
  EXPECT_EQ(copy->interpolator.endMorphTarget, 2);
  EXPECT_FLOAT_EQ(copy->interpolator.time, 1.0f);
  EXPECT_FLOAT_EQ(copy->interpolator.recipTime, 1.0f);
  EXPECT_FLOAT_EQ(copy->interpolator.position, 0.25f);
  EXPECT_EQ(copy->interpolator.flags & 3, 3u);
  RpAtomicFree(copy);
  // The default end callback moves on along the chain.
  EXPECT_FLOAT_EQ(RpMorphInterpolatorNext(atomic, 1.5f), 0.5f);
  EXPECT_EQ(state->current, &RpMorphGeometryDataGet(g)->interpolators[2]);
  EXPECT_FLOAT_EQ(RpMorphInterpolatorNext(atomic, 1.0f), 0.0f);
  // A state left from another geometry is not handed on.
  state->geometry = nullptr;
  copy = RpAtomicDuplicate(atomic);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(RpMorphAtomicDataGet(copy)->current, nullptr);
  EXPECT_EQ(RpMorphAtomicDataGet(copy)->geometry, nullptr);
  RpAtomicFree(copy);
  RpAtomicFree(atomic);
  RwFrameFree(frame);
  RpGeometryRelease(g);
}

}  // namespace
