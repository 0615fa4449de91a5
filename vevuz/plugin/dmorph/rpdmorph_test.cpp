#include "vevuz/plugin/dmorph/rpdmorph.h"

#include <cstring>
#include <vector>

#include "vevuz/world/rpworld_testkit.h"

namespace {

class DMorphTest : public worldtest::WorldTest {
 protected:
  void RegisterPlugins() override {
    worldtest::WorldTest::RegisterPlugins();
    ASSERT_TRUE(RpDMorphInstall());
  }
  // A geometry of `vertices` vertices with one position target whose map is `map` and
  // whose element e moves by (e + 1, 0, 0).
  static RpGeometryObj* Targeted(int32_t vertices, std::vector<uint8_t> map, uint32_t elements) {
    RpGeometryObj* g = RpGeometryMake(vertices, 0, RpGeometryPositions);
    RpDMorphGeometryCreateTargets(g, 1);
    RpDMorphTarget& t = RpDMorphGeometryTargetSetGet(g)->targets[0];
    t.flags = rpDMORPHPOSITIONS;
    t.name = static_cast<char*>(RwMemoryFunctionsGet()->zeroAlloc(1, 6));
    std::strcpy(t.name, "smile");
    t.mapLength = uint32_t(map.size());
    t.map = static_cast<uint8_t*>(RwMemoryFunctionsGet()->zeroAlloc(1, map.size()));
    std::memcpy(t.map, map.data(), map.size());
    t.elementCount = elements;
    t.data = RwMemoryFunctionsGet()->zeroAlloc(elements, 12);
    t.positions = static_cast<Vector3*>(t.data);
    for (uint32_t e = 0; e < elements; ++e) t.positions[e] = {float(e + 1), 0, 0};
    t.boundingSphere = {{1, 2, 3}, 4};
    return g;
  }
  static std::vector<uint8_t> ChunkOf(RpGeometryObj* g) {
    Stream* w = rwtest::WriteStream();
    EXPECT_NE(RwExtensionChunkWrite(RpGeometryRegistryGet(), w, g), nullptr);
    rwtest::MemoryImage image;
    Stream* r = rwtest::Finish(w, image);
    std::vector<uint8_t> bytes(image.memory.start, image.memory.start + image.memory.length);
    RwStreamUnbind(r, nullptr);
    return bytes;
  }
  static RpGeometryObj* ReadInto(const std::vector<uint8_t>& b, int32_t vertices) {
    RpGeometryObj* back = RpGeometryMake(vertices, 0, RpGeometryPositions);
    std::vector<uint8_t> copy = b;
    Stream* s = rwtest::ReadBytes(copy);
    bool ok = RwExtensionChunkRead(RpGeometryRegistryGet(), s, back) != nullptr;
    RwStreamUnbind(s, nullptr);
    if (!ok || RpDMorphGeometryGetNumTargets(back) == 0) {
      RpGeometryRelease(back);
      return nullptr;
    }
    return back;
  }
};

// ".dma" chunk: header 0x1E, body header 1, version, word, target count, word, targets.
struct FrameDef {
  float start, end, duration;
  int32_t next;
};
std::vector<uint8_t> Dma(const std::vector<std::vector<FrameDef>>& targets, uint32_t version = 1) {
  std::vector<uint8_t> body;
  auto put = [&](uint32_t w) {
    for (int i = 0; i < 4; ++i) body.push_back(uint8_t(w >> (8 * i)));
  };
  auto putf = [&](float f) {
    uint32_t w;
    std::memcpy(&w, &f, 4);
    put(w);
  };
  put(version), put(0), put(uint32_t(targets.size())), put(0);
  for (const auto& t : targets) {
    put(uint32_t(t.size()));
    for (const FrameDef& f : t) putf(f.start), putf(f.end), putf(f.duration), putf(1.0f / f.duration), put(uint32_t(f.next));
  }
  std::vector<uint8_t> out;
  auto head = [&](uint32_t type, uint32_t len) {
    for (uint32_t w : {type, len, 0x0C02FFFFu})
      for (int i = 0; i < 4; ++i) out.push_back(uint8_t(w >> (8 * i)));
  };
  head(rwID_DMORPHANIMATION, uint32_t(body.size() + 12));
  head(1, uint32_t(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

DMorphAnimation* ReadDma(std::vector<uint8_t> bytes) {
  Stream* s = rwtest::ReadBytes(bytes);
  DMorphAnimation* a = nullptr;
  if (RwStreamChunkSeek(s, rwID_DMORPHANIMATION, nullptr, nullptr)) a = RpDMorphAnimationChunkRead(s);
  RwStreamUnbind(s, nullptr);
  return a;
}

TEST_F(DMorphTest, TargetsGoThroughTheChunkAndTheMapPicksTheVertices) {
  RpGeometryObj* g = Targeted(6, {0x03, 0x82}, 2);
  std::vector<uint8_t> bytes = ChunkOf(g);
  // The extension chunk holds the one 0x122 chunk: the size its header announces is the
  // body written after it.
  const uint32_t body = 4 + 4 + 6 + 16 + 2 + 24 + 16;
  ASSERT_EQ(bytes.size(), 12 + 12 + body);
  uint32_t head[3];
  std::memcpy(head, bytes.data() + 12, 12);
  EXPECT_EQ(head[0], 0x122u);
  EXPECT_EQ(head[1], body);
  RpGeometryObj* back = ReadInto(bytes, 6);
  ASSERT_NE(back, nullptr);
  const RpDMorphTarget& t = RpDMorphGeometryTargetSetGet(back)->targets[0];
  EXPECT_STREQ(t.name, "smile");
  EXPECT_EQ(t.owner, back);
  EXPECT_EQ(t.boundingSphere.radius, 4.0f);
  Vector3 v[6] = {};
  RpDMorphTargetApplyPositions(&t, 0.5f, v, 6);
  const float moved[6] = {0, 0, 0, 0.5f, 1.0f, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(v[i].x, moved[i]) << i;
  RpGeometryRelease(back);

  // Maps past the vertices or elements are refused; so is a length past the chunk.
  struct Case {
    const char* what;
    int32_t vertices;  // of the geometry read into
    size_t at;         // byte patched (0: none)
    uint8_t value;
  } cases[] = {
      {"a map past the vertex count", 4, 0, 0},
      {"a map past the element count", 6, 24 + 4 + 4 + 6 + 4 + 4 + 4, 1},  // element count 1
      {"a name longer than the chunk", 6, 24 + 4 + 1, 0x40},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = bytes;
    if (c.at) bad[c.at] = c.value;
    EXPECT_EQ(ReadInto(bad, c.vertices), nullptr) << c.what;
  }
  RpGeometryRelease(g);
}

TEST_F(DMorphTest, AnimationsStepTheirFramesAndWeights) {
  RpGeometryObj* g = Targeted(6, {0x82}, 2);
  RpDMorphGeometryCreateTargets(g, 3);  // three empty targets
  RpAtomicObj* atomic = RpAtomicMake();
  RpAtomicGeometrySet(atomic, g, 0);
  // Target 0: three frames of 0.5 s ramping 0 -> 1, 1 -> 0, 0 -> 1, the last looping to the
  // first; target 1: one frame that ends; target 2 has no curve (the animation is shorter).
  DMorphAnimation* a = ReadDma(Dma({{{0, 1, 0.5f, 1}, {1, 0, 0.5f, 2}, {0, 1, 0.5f, 0}}, {{0.25f, 0.75f, 1.0f, -1}}}));
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(RpDMorphAtomicAnimationSet(atomic, a), atomic);
  float* w = RpDMorphAtomicWeightsGet(atomic);
  EXPECT_EQ(w[1], 0.25f);
  EXPECT_EQ(w[2], 0.0f);
  struct Loop {
    int calls = 0;
  } loop;
  RpDMorphAtomicSetAnimLoopCallback(
      atomic, [](RpAtomicObj* at, void* d, float) { ++static_cast<Loop*>(d)->calls; return at; }, &loop);
  // Where each target stands shows in its weight as time goes on: 0.2 s into the third
  // frame target 0 rises (the first frame would rise as well, the second falls); 0.4 s
  // later it has looped into the first frame (the third frame taken for the first would
  // have it falling in the second, with no loop).
  struct Step {
    float add;
    float weight0;
    int loops;
  } steps[] = {{1.2f, 0.4f, 0}, {0.1f, 0.6f, 0}, {0.3f, 0.2f, 1}, {0.1f, 0.4f, 1}};
  for (const Step& st : steps) {
    RpDMorphAtomicTimeAdd(atomic, st.add);
    EXPECT_NEAR(w[0], st.weight0, 1e-5) << st.add;
    EXPECT_EQ(loop.calls, st.loops) << st.add;
    EXPECT_EQ(w[1], 0.25f) << "target 1 ended: it keeps its last weight";
    EXPECT_EQ(w[2], 0.0f) << "target 2 has no curve";
  }
  RpDMorphAtomicAnimationSet(atomic, nullptr);
  EXPECT_EQ(RpDMorphAtomicAnimationGet(atomic), nullptr);

  // A copied atomic gets its own weights and no animation.
  RpDMorphAtomicAnimationSet(atomic, a);
  RpAtomicObj* copy = RpAtomicDuplicate(atomic);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(RpDMorphAtomicWeightsGet(copy), w);
  EXPECT_EQ(RpDMorphAtomicWeightsGet(copy)[0], 0.0f);
  EXPECT_EQ(RpDMorphAtomicAnimationGet(copy), nullptr);
  RpAtomicFree(copy);
  RpAtomicFree(atomic);
  RpGeometryRelease(g);
  RpDMorphAnimationFree(a);
}

TEST_F(DMorphTest, BadAnimationsAreRefused) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t code;
  };
  std::vector<uint8_t> cut = Dma({{{0, 1, 0.5f, -1}}});
  cut.resize(cut.size() - 3);
  const Case cases[] = {
      {"version 257", Dma({{{0, 1, 0.5f, -1}}}, 257), RwErrVersion},
      {"a next frame outside the frames", Dma({{{0, 1, 0.5f, 1}}}), RwErrBadArgument},
      {"a duration of 0", Dma({{{0, 1, 0.0f, -1}}}), RwErrBadArgument},
      {"a negative duration", Dma({{{0, 1, -1.0f, -1}}}), RwErrBadArgument},
      {"a short body", cut, RwErrPastEnd}  // the memory stream says so first,
  };
  for (const Case& c : cases) {
    rwtest::TakeError();
    EXPECT_EQ(ReadDma(c.bytes), nullptr) << c.what;
    EXPECT_EQ(rwtest::TakeError().code, c.code) << c.what;
  }
  EXPECT_EQ(RpDMorphAnimationLoad("data/heads/none.dma"), nullptr);
}

TEST_F(DMorphTest, SharedTargetsStayWithTheirOwner) {
  RpGeometryObj* owner = Targeted(6, {0x82}, 2);
  RpGeometryObj* head = RpGeometryMake(6, 0, RpGeometryPositions);
  ASSERT_EQ(RpDMorphGeometryTargetsShare(head, owner), head);
  RpDMorphTargetSet* s = RpDMorphGeometryTargetSetGet(head);
  EXPECT_EQ(s->targets, RpDMorphGeometryTargetSetGet(owner)->targets);
  EXPECT_NE(s->appliedWeights, RpDMorphGeometryTargetSetGet(owner)->appliedWeights);
  RpGeometryRelease(head);  // leaves the records to the owner
  EXPECT_STREQ(RpDMorphGeometryTargetSetGet(owner)->targets[0].name, "smile");
  RpGeometryRelease(owner);
}

}  // namespace
