#include "vevuz/plugin/hanim/rphanim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "vevuz/src/plcore/babinary.h"
#include "vevuz/src/plcore/bamatrix.h"
#include "vevuz/src/plcore/bamemory.h"
#include "vevuz/src/plcore/bastream.h"
#include "vevuz/src/rwtest_engine.h"

namespace {

using rwtest::PutWord;

class HAnimTest : public rwtest::RunningEngineTest {
 protected:
  void RegisterPlugins() override { ASSERT_TRUE(RpHAnimInstall()); }
};

// A chunk body of the frame extension.
std::vector<uint8_t> Body(std::initializer_list<int32_t> words) {
  std::vector<uint8_t> out;
  for (int32_t w : words) PutWord(out, uint32_t(w));
  return out;
}

// Standard keys for n nodes at the given times; every node has a key at every time.
struct Keys {
  std::vector<RpHAnimStdKey> keys;
  RpHAnimAnimationObj anim{};
  Keys(int n, std::vector<float> times, float duration) {
    for (size_t f = 0; f < times.size(); ++f) {
      for (int i = 0; i < n; ++i) {
        RpHAnimStdKey k{};
        k.previous = f == 0 ? 0u : uint32_t(((f - 1) * size_t(n) + size_t(i)) * 36u);
        k.time = times[f];
        k.qw = 1.0f;
        k.tx = float(i);
        k.ty = times[f];  // the translation's y carries the key's time
        keys.push_back(k);
      }
    }
    anim.scheme = RpHAnimKeySchemeFind(rpHANIMSTDKEYTYPEID);
    anim.keyCount = int32_t(keys.size());
    anim.duration = duration;
    anim.keys = keys.data();
  }
};

TEST_F(HAnimTest, FrameChunkSizesAndRoundTrip) {
  struct Case {
    int nodes;  // 0: no hierarchy
    bool sub;
    int32_t size;
  } cases[] = {{0, false, 12}, {1, false, 32}, {23, false, 20 + 12 * 23}, {5, true, 12}};
  for (const Case& c : cases) {
    Frame* f = RwFrameMake();
    RpHAnimFrameIdSet(f, 7);
    if (c.nodes) {
      std::vector<int32_t> flags(size_t(c.nodes), 0), ids(size_t(c.nodes));
      for (int i = 0; i < c.nodes; ++i) ids[size_t(i)] = 100 + i;
      flags.back() = rpHANIMPOPPARENTMATRIX;
      RpHAnimHierarchyObj* h = RpHAnimHierarchyMakeFromTables(c.nodes, flags.data(), ids.data(),
                                                              c.sub ? rpHANIMSUBHIERARCHY : 0, 36);
      ASSERT_NE(h, nullptr);
      RpHAnimFrameHierarchySet(f, h);
    }
    const int32_t offset = RwExtensionOffsetFind(RwFrameRegistryGet(), rwID_HANIMPLUGIN);
    EXPECT_EQ(RpHAnimFrameStreamSize(f, offset, 8), c.size) << c.nodes;
    rwtest::MemoryImage image;
    Stream* w = rwtest::WriteStream();
    RpHAnimFrameStreamWrite(w, c.size, f, offset, 8);
    Stream* r = rwtest::Finish(w, image);
    EXPECT_EQ(image.memory.length, uint32_t(c.size));
    Frame* g = RwFrameMake();
    ASSERT_NE(RpHAnimFrameStreamRead(r, c.size, g, offset, 8), nullptr);
    RwStreamUnbind(r, nullptr);
    EXPECT_EQ(RpHAnimFrameIdGet(g), 7);
    RpHAnimHierarchyObj* h = RpHAnimFrameHierarchyGet(g);
    if (c.nodes && !c.sub) {
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(h->numNodes, c.nodes);
      EXPECT_EQ(h->nodes[c.nodes - 1].nodeId, 100 + c.nodes - 1);
      EXPECT_EQ(h->timeCallbackTime, 0.0f);
    } else {
      EXPECT_EQ(h, nullptr);
    }
    RwFrameFree(g);
    if (c.sub) {
      // A sub-hierarchy's node table belongs to its parent; free the record itself here.
      RpHAnimHierarchyObj* sh = RpHAnimFrameHierarchyGet(f);
      RpHAnimFrameHierarchySet(f, nullptr);
      sh->flags &= ~rpHANIMSUBHIERARCHY;
      sh->parentFrame = nullptr;
      RpHAnimHierarchyFree(sh);
    }
    RwFrameFree(f);
  }
}

// Chunks that lie are refused, and nothing is kept from them.
TEST_F(HAnimTest, BrokenFrameChunksFailTheRead) {
  std::vector<int32_t> deep(40);
  for (int i = 0; i < 40; ++i) deep[size_t(i)] = rpHANIMPUSHPARENTMATRIX;
  auto chunk = [](int32_t n, int32_t keySize, const std::vector<int32_t>& flags) {
    std::vector<uint8_t> b = Body({0x100, 3, n, 0, keySize});
    for (int i = 0; i < n; ++i) {
      for (int32_t w : {i, i, flags.empty() ? 0 : flags[size_t(i)]}) PutWord(b, uint32_t(w));
    }
    return b;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> body;
    int32_t length;
  } cases[] = {
      {"version 0xFF", Body({0xFF, 3, 0}), 12},
      {"short id", Body({0x100, 3}), 12},
      {"node table cut short", Body({0x100, 3, 4, 0, 36, 0, 0, 0}), 20 + 48},
      {"a partial field", [] { auto b = Body({0x100, 3}); b.push_back(1); return b; }(), 12},
      {"length disagrees with the count", chunk(2, 36, {}), 20 + 12 * 3},
      {"key size too small", chunk(2, 4, {}), 20 + 24},
      {"key size not whole words", chunk(2, 37, {}), 20 + 24},
      {"count beyond the body", Body({0x100, 3, 100000, 0, 36}), 20 + 12 * 100000},
      {"32 pushes outstanding", chunk(32, 36, deep), 20 + 12 * 32},
  };
  const int32_t offset = RwExtensionOffsetFind(RwFrameRegistryGet(), rwID_HANIMPLUGIN);
  for (Case& c : cases) {
    Frame* f = RwFrameMake();
    Stream* r = rwtest::ReadBytes(c.body);
    EXPECT_EQ(RpHAnimFrameStreamRead(r, c.length, f, offset, 8), nullptr) << c.what;
    EXPECT_EQ(RpHAnimFrameHierarchyGet(f), nullptr) << c.what;
    RwStreamUnbind(r, nullptr);
    RwFrameFree(f);
    rwtest::TakeError();
  }
  // 31 pushes are still fine.
  std::vector<uint8_t> ok = chunk(31, 36, deep);
  Frame* f = RwFrameMake();
  Stream* r = rwtest::ReadBytes(ok);
  EXPECT_NE(RpHAnimFrameStreamRead(r, 20 + 12 * 31, f, offset, 8), nullptr);
  RwStreamUnbind(r, nullptr);
  RwFrameFree(f);
}

// The update equals composing the frames' modelling matrices by hand.
TEST_F(HAnimTest, MatrixUpdateComposesTheTree) {
  // root -> a(push) -> b(pop); root -> c(pop): node order a, b, c under the parent frame.
  Frame* top = RwFrameMake();
  Frame* parent = RwFrameMake();
  Frame* a = RwFrameMake();
  Frame* b = RwFrameMake();
  Frame* c = RwFrameMake();
  RwFrameAddChild(top, parent);
  RwFrameAddChild(parent, a);
  RwFrameAddChild(a, b);
  RwFrameAddChild(parent, c);
  Vector3 axis{0, 1, 0};
  RwFrameRotationApply(top, &axis, 30.0f, RwCombineReplace);
  Vector3 t{5, 0, 0};
  RwFrameTranslationApply(top, &t, RwCombinePost);
  int32_t ids[4] = {1, 2, 3, 4};
  int32_t flags[4] = {0, rpHANIMPUSHPARENTMATRIX, rpHANIMPOPPARENTMATRIX, rpHANIMPOPPARENTMATRIX};
  RpHAnimFrameIdSet(parent, 1);
  RpHAnimFrameIdSet(a, 2);
  RpHAnimFrameIdSet(b, 3);
  RpHAnimFrameIdSet(c, 4);
  RpHAnimHierarchyObj* h = RpHAnimHierarchyMakeFromTables(4, flags, ids, 0, 36);
  ASSERT_TRUE(RpHAnimKeySchemeSelect(h, rpHANIMSTDKEYTYPEID));
  RpHAnimFrameHierarchySet(parent, h);
  RpHAnimHierarchyBindFrames(h);
  // Local keys: each node turned and moved; the same into the frames.
  const float angles[4] = {10, 20, -35, 50};
  const Vector3 moves[4] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 2}, {-1, 0.5f, 0}};
  Frame* frames[4] = {parent, a, b, c};
  for (int i = 0; i < 4; ++i) {
    auto* k = static_cast<RpHAnimStdKey*>(RpHAnimKeyGet(h, 0, i));
    const float half = angles[i] * 3.14159265f / 360.0f;
    *k = RpHAnimStdKey{0, 0.0f, 0.0f, 0.0f, std::sin(half), std::cos(half), moves[i].x, moves[i].y, moves[i].z};
    Vector3 z{0, 0, 1};
    RwFrameRotationApply(frames[i], &z, angles[i], RwCombineReplace);
    RwFrameTranslationApply(frames[i], &moves[i], RwCombinePost);
  }
  // Stale cached world matrices must not matter: the update composes modelling matrices.
  std::memset(&parent->world, 0, sizeof(Matrix));
  ASSERT_TRUE(RpHAnimHierarchyMatricesUpdate(h));
  for (int i = 0; i < 4; ++i) {
    const Matrix* want = RwFrameWorldMatrixGet(frames[i]);
    const Matrix& got = h->matrices[i];
    rwtest::ExpectVec(got.right, want->right, 1e-4f);
    rwtest::ExpectVec(got.up, want->up, 1e-4f);
    rwtest::ExpectVec(got.at, want->at, 1e-4f);
    rwtest::ExpectVec(got.pos, want->pos, 1e-4f);
  }
  // Local space ignores the parent frame.
  h->flags |= rpHANIMLOCALSPACEMATRICES;
  ASSERT_TRUE(RpHAnimHierarchyMatricesUpdate(h));
  rwtest::ExpectVec(h->matrices[0].pos, Vector3{0, 1, 0}, 1e-5f);
  RwFrameHierarchyFree(top);
}

// A node table read as it is (not through a chunk) whose pushes overflow the stack is
// refused by the update instead of running off the stack.
TEST_F(HAnimTest, UpdateRefusesTooManyOutstandingPushes) {
  std::vector<int32_t> flags(40, rpHANIMPUSHPARENTMATRIX);
  RpHAnimHierarchyObj* h = RpHAnimHierarchyMakeFromTables(40, flags.data(), nullptr, rpHANIMLOCALSPACEMATRICES, 36);
  for (int i = 0; i < 40; ++i) static_cast<RpHAnimStdKey*>(RpHAnimKeyGet(h, 0, i))->qw = 1.0f;
  EXPECT_FALSE(RpHAnimHierarchyMatricesUpdate(h));  // no key scheme yet
  ASSERT_TRUE(RpHAnimKeySchemeSelect(h, rpHANIMSTDKEYTYPEID));
  EXPECT_FALSE(RpHAnimHierarchyMatricesUpdate(h));  // 40 pushes
  h->numNodes = 31;
  EXPECT_TRUE(RpHAnimHierarchyMatricesUpdate(h));
  h->numNodes = 40;
  EXPECT_FALSE(RpHAnimNodeFlagsValid(h->nodes, 40));
  EXPECT_TRUE(RpHAnimNodeFlagsValid(h->nodes, 31));
  RpHAnimHierarchyFree(h);
}

TEST_F(HAnimTest, TimeAddWrapsAndFiresEachCallbackOncePerCall) {
  RpHAnimHierarchyObj* h = RpHAnimHierarchyMakeFromTables(2, nullptr, nullptr, 0, 36);
  Keys keys(2, {0.0f, 0.5f, 1.0f}, 1.0f);
  ASSERT_TRUE(RpHAnimAnimationSet(h, &keys.anim));
  struct Counter {
    int n = 0;
    bool keep = true;
  } loops, times;
  auto count = [](RpHAnimHierarchyObj*, void* d) {
    auto* c = static_cast<Counter*>(d);
    ++c->n;
    return c->keep;
  };
  RpHAnimLoopCallbackSet(h, count, &loops);
  RpHAnimTimeCallbackSet(h, count, &times, 0.25f);
  struct Step {
    float dt;
    float time;
    int loops;
    int times;
  } steps[] = {
      {0.0f, 0.0f, 0, 0},     // nothing
      {-1.0f, 0.0f, 0, 0},    // nothing
      {1.0f, 1.0f, 0, 1},     // exactly the duration: no wrap; crosses 0.25
      {3.3f, 0.3f, 1, 2},     // several durations in one call: one loop call
      {0.5f, 0.8f, 1, 2},
  };
  for (const Step& s : steps) {
    RpHAnimTimeAdd(h, s.dt);
    EXPECT_NEAR(h->currentTime, s.time, 1e-4f) << s.dt;
    EXPECT_EQ(loops.n, s.loops) << s.dt;
    EXPECT_EQ(times.n, s.times) << s.dt;
  }
  // The interpolated key follows the time (translation y carries it).
  EXPECT_NEAR(static_cast<RpHAnimStdKey*>(RpHAnimKeyGet(h, 0, 1))->ty, 0.8f, 1e-4f);
  // Going back and forward again replays from the start.
  RpHAnimTimeSet(h, 0.2f);
  EXPECT_EQ(h->nextKey, nullptr);
  EXPECT_NEAR(static_cast<RpHAnimStdKey*>(RpHAnimKeyGet(h, 0, 0))->ty, 0.2f, 1e-4f);
  RpHAnimTimeAdd(h, 0.6f);
  EXPECT_NEAR(static_cast<RpHAnimStdKey*>(RpHAnimKeyGet(h, 0, 0))->ty, 0.8f, 1e-4f);
  // A callback that returns false is called once.
  loops.keep = false;
  RpHAnimTimeAdd(h, 1.0f);
  RpHAnimTimeAdd(h, 1.0f);
  EXPECT_EQ(loops.n, 2);
  RpHAnimHierarchyFree(h);
}

TEST_F(HAnimTest, AnimationSetRefusesWhatTheBuffersCannotHold) {
  RpHAnimHierarchyObj* small = RpHAnimHierarchyMakeFromTables(2, nullptr, nullptr, 0, 24);
  RpHAnimHierarchyObj* big = RpHAnimHierarchyMakeFromTables(3, nullptr, nullptr, 0, 36);
  Keys keys(2, {0.0f, 1.0f}, 1.0f);
  EXPECT_FALSE(RpHAnimAnimationSet(small, &keys.anim));  // 36-byte keys into 24-byte buffers
  EXPECT_FALSE(RpHAnimAnimationSet(big, &keys.anim));    // 4 keys cannot start 3 nodes
  EXPECT_FALSE(RpHAnimAnimationSet(big, nullptr));
  EXPECT_EQ(small->currentAnim, nullptr);
  ASSERT_TRUE(RpHAnimKeySchemeSelect(small, rpHANIMSTDKEYTYPEID));
  EXPECT_FALSE(RpHAnimHierarchyMatricesUpdate(small));  // 24-byte buffers cannot hold standard keys
  RpHAnimHierarchyFree(small);
  RpHAnimHierarchyFree(big);
}

TEST_F(HAnimTest, StandardInterpolationTakesTheShortWay) {
  const float s = std::sqrt(0.5f);
  struct Case {
    RpHAnimStdKey b;
    float t;
    float qz;  // expected z of the result
    float qw;
  } cases[] = {
      // 90 degrees about z, given as -q: the half-way rotation is 45 degrees, not 225.
      {{0, 1.0f, 0, 0, -s, -s, 2, 0, 0}, 0.5f, std::sin(3.14159265f / 8), std::cos(3.14159265f / 8)},
      // Nearly equal rotations mix linearly (not renormalised).
      {{0, 1.0f, 0, 0, 0.01f, 0.99995f, 2, 0, 0}, 0.5f, 0.005f, 0.999975f},
  };
  for (Case& c : cases) {
    RpHAnimStdKey a{0, 0.0f, 0, 0, 0, 1, 0, 0, 0}, out{};
    RpHAnimStdKeyInterpolate(&out, &a, &c.b, c.t);
    EXPECT_NEAR(out.qz, c.qz, 1e-4f);
    EXPECT_NEAR(out.qw, c.qw, 1e-4f);
    EXPECT_NEAR(out.tx, 1.0f, 1e-6f);
    EXPECT_EQ(out.time, c.t);
  }
}

TEST_F(HAnimTest, SchemeRegistryRefusesTheSeventeenthAndDuplicates) {
  RpHAnimKeyScheme s = *RpHAnimKeySchemeFind(rpHANIMSTDKEYTYPEID);
  rwtest::TakeError();
  s.typeId = rpHANIMSTDKEYTYPEID;
  EXPECT_FALSE(RpHAnimKeySchemeRegister(&s));
  ErrorRecord e = rwtest::TakeError();
  EXPECT_EQ(e.pluginId, rwID_HANIMPLUGIN);
  EXPECT_EQ(e.code, rpHANIMERRSCHEMEEXISTS);
  s.keySize = 4;  // too small for the two common words
  s.typeId = 999;
  EXPECT_FALSE(RpHAnimKeySchemeRegister(&s));
  rwtest::TakeError();
  s.keySize = 36;
  for (int id = 2; id <= 16; ++id) {
    s.typeId = id;
    EXPECT_TRUE(RpHAnimKeySchemeRegister(&s)) << id;
  }
  s.typeId = 17;
  EXPECT_FALSE(RpHAnimKeySchemeRegister(&s));
  e = rwtest::TakeError();
  EXPECT_EQ(e.pluginId, rwID_HANIMPLUGIN);
  EXPECT_EQ(e.code, rpHANIMERRTABLEFULL);
  EXPECT_EQ(RpHAnimKeySchemeFind(17), nullptr);
  e = rwtest::TakeError();
  EXPECT_EQ(e.code, rpHANIMERRNOSCHEME);
}

TEST_F(HAnimTest, StandardKeysRoundTripAndShortStreamsFail) {
  Keys keys(2, {0.0f, 0.5f, 1.0f}, 1.0f);
  keys.keys[3].qx = 0.25f;
  rwtest::MemoryImage image;
  Stream* w = rwtest::WriteStream();
  ASSERT_TRUE(RpHAnimStdKeyStreamWrite(&keys.anim, w));
  EXPECT_EQ(RpHAnimStdKeyStreamSize(&keys.anim), 36 * 6);
  Stream* r = rwtest::Finish(w, image);
  RpHAnimAnimationObj back{};
  back.keyCount = 6;
  ASSERT_NE(RpHAnimStdKeyStreamRead(r, &back), nullptr);
  RwStreamUnbind(r, nullptr);
  const auto* k = static_cast<const RpHAnimStdKey*>(back.keys);
  EXPECT_EQ(k[3].qx, 0.25f);
  EXPECT_EQ(k[5].previous, 3u * 36u);  // the same node's key one frame before
  RwMemoryFunctionsGet()->free(back.keys);
  // A stream that ends inside the keys gives no animation.
  std::vector<uint8_t> cut(image.memory.start, image.memory.start + 36 * 6 - 3);
  Stream* s2 = rwtest::ReadBytes(cut);
  RpHAnimAnimationObj shortAnim{};
  shortAnim.keyCount = 6;
  EXPECT_EQ(RpHAnimStdKeyStreamRead(s2, &shortAnim), nullptr);
  EXPECT_EQ(shortAnim.keys, nullptr);
  RwStreamUnbind(s2, nullptr);
  rwtest::TakeError();
}

TEST_F(HAnimTest, FreeingTheRootFrameUnbindsAndFreesItsHierarchy) {
  Frame* root = RwFrameMake();
  Frame* child = RwFrameMake();
  RwFrameAddChild(root, child);
  int32_t ids[2] = {5, 6};
  RpHAnimFrameIdSet(root, 5);
  RpHAnimFrameIdSet(child, 6);
  RpHAnimHierarchyObj* h = RpHAnimHierarchyMakeFromTables(2, nullptr, ids, 0, 36);
  RpHAnimFrameHierarchySet(root, h);
  RpHAnimHierarchyBindFrames(h);
  EXPECT_EQ(h->nodes[1].frame, child);
  RwFrameHierarchyFree(root);  // frees the hierarchy with it (ASan would see a leak or a double free)
  // Freeing a hierarchy clears its frame's pointer.
  Frame* f = RwFrameMake();
  RpHAnimHierarchyObj* g = RpHAnimHierarchyMakeFromTables(1, nullptr, nullptr, 0, 36);
  RpHAnimFrameHierarchySet(f, g);
  RpHAnimHierarchyFree(g);
  EXPECT_EQ(RpHAnimFrameHierarchyGet(f), nullptr);
  RwFrameFree(f);
}

// Blocks the engine's memory table handed out and has not taken back.
int g_liveBlocks = 0;
MemoryFunctions g_saved{};
void* CountedAlloc(size_t bytes) {
  void* b = g_saved.alloc(bytes);
  if (b) ++g_liveBlocks;
  return b;
}
void CountedFree(void* block) {
  if (block) --g_liveBlocks;
  g_saved.free(block);
}

// A frame read with a hierarchy whose flags word claims a sub-hierarchy has no parent
// hierarchy to share tables with: the tables it was given go when the frame goes.
TEST_F(HAnimTest, AReadHierarchyGivesBackAllItsMemory) {
  const int32_t offset = RwExtensionOffsetFind(RwFrameRegistryGet(), rwID_HANIMPLUGIN);
  for (int32_t flags : {0, rpHANIMSUBHIERARCHY, rpHANIMSUBHIERARCHY | rpHANIMNOMATRICES}) {
    std::vector<uint8_t> body = Body({0x100, 3, 2, flags, 36, 3, 0, 0, 4, 1, rpHANIMPOPPARENTMATRIX});
    Frame* f = RwFrameMake();
    Stream* r = rwtest::ReadBytes(body);
    MemoryFunctions* mem = RwMemoryFunctionsGet();
    g_saved = *mem;
    g_liveBlocks = 0;
    mem->alloc = CountedAlloc;
    mem->free = CountedFree;
    const bool read = RpHAnimFrameStreamRead(r, int32_t(body.size()), f, offset, 8) != nullptr;
    const bool kept = RpHAnimFrameHierarchyGet(f) != nullptr;
    RwFrameFree(f);  // the hierarchy's parent frame: it goes with it
    *mem = g_saved;
    RwStreamUnbind(r, nullptr);
    EXPECT_TRUE(read) << flags;
    EXPECT_TRUE(kept) << flags;
    EXPECT_EQ(g_liveBlocks, 0) << flags;
  }
}

}  // namespace
