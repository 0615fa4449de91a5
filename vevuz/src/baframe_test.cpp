/*
 * Runs the frame hierarchy on a live engine and checks both its results and the state behind them.
 * Edits put a root in the engine's dirty list, and a sync empties that list, computes world
 * matrices and calls the objects hung on the frames. Helpers walk the child list and the dirty
 * list directly, so a test can compare them after a step. Probe objects log their names in one
 * shared vector. A second fixture adds a frame plugin whose constructor fails on demand and whose
 * live count shows whether a partial clone or chunk read was undone. Frame list chunks are built
 * word by word in memory, so their fields can be made to disagree.
 */
#include "vevuz/src/baframe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vevuz/src/rwtest_engine.h"

namespace {

using rwtest::ExpectVec;
using rwtest::PutFloat;
using rwtest::PutHeader;
using rwtest::PutWord;

// A framed object that records its syncs.
struct Probe {
  // Stays the first member: the frame code knows the object by this head, and ProbeSync casts that
  // same address back to a Probe.
  FramedObject head;
  std::string name;
};
// Shared by all tests in the process, so a test clears it just before the sync it wants to check.
std::vector<std::string>& Synced() {
  static std::vector<std::string> synced;
  return synced;
}
void* ProbeSync(void* o) {
  Synced().push_back(static_cast<Probe*>(o)->name);
  return o;
}
// The zeroed head has a null frameLink, which counts as hanging on no frame. Hang the probe only
// once it sits in its final variable, because the ring then points at that address.
Probe MakeProbe(const char* name) {
  Probe p{};
  p.head.syncCallback = ProbeSync;
  p.name = name;
  return p;
}

// Lists children in link order, which is newest first because an added child goes to the front.
std::vector<Frame*> Children(Frame* f) {
  std::vector<Frame*> out;
  for (Frame* c = f->child; c; c = c->next) out.push_back(c);
  return out;
}

// The dirty list is a ring whose head lies in the engine and belongs to no frame, so the walk ends
// on returning to the head, and an empty list counts 0.
int32_t QueuedRoots() {
  int32_t n = 0;
  RwLink* head = &RwEngineInstance->dirtyFrames;
  for (RwLink* l = head->next; l != head; l = l->next) ++n;
  return n;
}

class FrameTest : public rwtest::RunningEngineTest {};

TEST_F(FrameTest, EditsQueueTheRootOnceAndSyncComputesWorldMatrices) {
  Frame* root = RwFrameMake();
  Frame* child = RwFrameMake();
  Frame* grandchild = RwFrameMake();
  RwFrameAddChild(root, child);
  RwFrameAddChild(child, grandchild);
  RwFramesSyncAll();
  EXPECT_EQ(QueuedRoots(), 0);
  EXPECT_EQ(RwFrameDirtyTest(grandchild), 0);

  Vector3 x{1, 0, 0}, y{0, 2, 0}, z{0, 0, 1};
  // Two moves of (1,0,0) add up to (2,0,0) in the child, yet its root enters the dirty list just
  // once.
  RwFrameTranslationApply(child, &x, RwCombinePost);
  RwFrameTranslationApply(child, &x, RwCombinePost);
  EXPECT_EQ(QueuedRoots(), 1);
  // The 3 is the root's two hierarchy bits, 0x1 and 0x2, seen through a frame that was not itself
  // edited.
  EXPECT_EQ(RwFrameDirtyTest(grandchild), 3);
  RwFrameTranslationApply(grandchild, &y, RwCombineReplace);
  RwFrameRotationApply(root, &z, 90, RwCombineReplace);
  EXPECT_EQ(QueuedRoots(), 1);
  RwFramesSyncAll();
  EXPECT_EQ(QueuedRoots(), 0);
  // The quarter turn about z takes (x,y) to (-y,x), so the child's (2,0,0) lands on (0,2,0). The
  // grandchild sits at (2,0,0) + (0,2,0) = (2,2,0) before the turn and at (-2,2,0) after it.
  ExpectVec(child->world.pos, {0, 2, 0});
  ExpectVec(grandchild->world.pos, {-2, 2, 0});
  EXPECT_EQ(root->header.privateFlags & 0xF, 0);
  EXPECT_EQ(grandchild->header.privateFlags & 0xF, 0);
  EXPECT_EQ(RwFrameTranslationApply(child, &x, 5), nullptr);  // bad mode: not marked
  EXPECT_EQ(QueuedRoots(), 0);
  RwFrameHierarchyFree(root);
}

TEST_F(FrameTest, WorldMatrixOnDemandLeavesTheObjectsForTheNextSync) {
  Frame* root = RwFrameMake();
  Frame* child = RwFrameMake();
  RwFrameAddChild(root, child);
  Probe p = MakeProbe("child object");
  RwObjectFrameSet(&p, child);
  RwFramesSyncAll();
  Synced().clear();
  Vector3 x{3, 0, 0};
  RwFrameTranslationApply(root, &x, RwCombinePost);
  // Asking for one world matrix brings the matrices up to date and clears bit 0x1, but runs no
  // callbacks. Bit 0x2 must survive, or the next sync would pass over the probe.
  ExpectVec(RwFrameWorldMatrixGet(child)->pos, {3, 0, 0});
  EXPECT_TRUE(Synced().empty());
  EXPECT_EQ(RwFrameDirtyTest(child), RwFrameHierarchySync);
  RwFramesSyncAll();
  EXPECT_EQ(Synced(), (std::vector<std::string>{"child object"}));
  ExpectVec(child->world.pos, {3, 0, 0});
  // The frame's ring points into the probe on the stack, so the probe is taken off before the
  // hierarchy is freed.
  RwObjectFrameSet(&p, nullptr);
  RwFrameHierarchyFree(root);
}

TEST_F(FrameTest, ObjectFrameSetMarksAndEveryObjectOfTheHierarchySyncs) {
  Frame* root = RwFrameMake();
  Frame* a = RwFrameMake();
  Frame* b = RwFrameMake();
  RwFrameAddChild(root, a);
  RwFrameAddChild(a, b);
  Vector3 up{0, 1, 0};
  RwFrameTranslationApply(b, &up, RwCombineReplace);
  RwFramesSyncAll();
  Probe pr = MakeProbe("root"), pa = MakeProbe("a"), pb1 = MakeProbe("b1"), pb2 = MakeProbe("b2");
  RwObjectFrameSet(&pr, root);
  RwObjectFrameSet(&pb1, b);
  RwObjectFrameSet(&pb2, b);
  RwFramesSyncAll();
  // Drops the syncs caused by hanging the first three probes, so that only the effect of hanging
  // pa is left to see.
  Synced().clear();
  RwObjectFrameSet(&pa, a);  // marks a: a and b get new world matrices
  // The false positions show which matrices are recomputed: if the sync left either one alone, it
  // would still read (9,9,9).
  a->world.pos = {9, 9, 9};
  b->world.pos = {9, 9, 9};
  RwFramesSyncAll();
  // A parent's objects come before those of its children. All four are called although only a was
  // marked, since the object sync covers the whole hierarchy.
  EXPECT_EQ(Synced(), (std::vector<std::string>{"root", "a", "b2", "b1"}));  // newest object first
  ExpectVec(a->world.pos, {0, 0, 0});
  ExpectVec(b->world.pos, {0, 1, 0});

  std::vector<std::string> seen;
  // An unlinked object no longer leads on to its neighbours, so the visit must have fetched the
  // next link before it makes the call. Otherwise b1 would not be reached after b2 leaves.
  RwFrameForAllObjects(
      b,
      [](void* o, void* d) -> void* {
        static_cast<std::vector<std::string>*>(d)->push_back(static_cast<Probe*>(o)->name);
        RwObjectFrameUnlink(o);  // the visit survives the object leaving
        return o;
      },
      &seen);
  EXPECT_EQ(seen, (std::vector<std::string>{"b2", "b1"}));
  // An empty ring is a head that points to itself, not to null.
  EXPECT_EQ(b->objects.next, &b->objects);
  EXPECT_EQ(pb1.head.header.parent, b);  // the parent stays after an unlink
  // The visit has already unlinked pb1 and pb2, which leaves just these two in a ring.
  RwObjectFrameSet(&pr, nullptr);
  RwObjectFrameSet(&pa, nullptr);
  RwFrameHierarchyFree(root);
}

TEST_F(FrameTest, AddAndRemoveChildren) {
  Frame* p = RwFrameMake();
  Frame* q = RwFrameMake();
  Frame* c1 = RwFrameMake();
  Frame* c2 = RwFrameMake();
  Frame* c3 = RwFrameMake();
  RwFrameAddChild(p, c1);
  RwFrameAddChild(p, c2);
  RwFrameAddChild(p, c3);
  EXPECT_EQ(Children(p), (std::vector<Frame*>{c3, c2, c1}));
  RwFramesSyncAll();

  Vector3 x{1, 0, 0};
  RwFrameTranslationApply(q, &x, RwCombinePost);  // q is a queued root
  EXPECT_EQ(QueuedRoots(), 1);
  RwFrameAddChild(c1, q);  // leaves the queue; p is queued instead
  EXPECT_EQ(QueuedRoots(), 1);
  EXPECT_EQ(q->root, p);
  // The bits belong to the root alone: q reports 3 through p, while its own two bits were cleared
  // when it stopped being a root.
  EXPECT_EQ(RwFrameDirtyTest(q), 3);
  EXPECT_EQ(q->header.privateFlags & 3, 0);

  RwFrameRemoveChild(c3);  // the first child
  EXPECT_EQ(Children(p), (std::vector<Frame*>{c2, c1}));
  RwFrameRemoveChild(c1);  // a later child, taking q along
  EXPECT_EQ(Children(p), (std::vector<Frame*>{c2}));
  EXPECT_EQ(c1->root, c1);
  EXPECT_EQ(q->root, c1);
  EXPECT_EQ(c1->header.parent, nullptr);
  EXPECT_EQ(c1->next, nullptr);
  RwFramesSyncAll();
  // c1 was never moved, so q keeps its own offset of (1,0,0) as its world position under the new
  // root.
  ExpectVec(q->world.pos, {1, 0, 0});

  // Freeing a frame makes each of its children a root of its own.
  Frame* d = RwFrameMake();
  // Puts a frame two levels below c1, to show that freeing c1 corrects the root pointer of a whole
  // subtree and not just of the direct children.
  RwFrameAddChild(q, d);
  RwFrameFree(c1);
  EXPECT_EQ(q->header.parent, nullptr);
  EXPECT_EQ(q->root, q);
  EXPECT_EQ(d->root, q);
  RwFramesSyncAll();
  // Three separate hierarchies remain by now: q with d, c3 alone, and p with c2. Each is freed
  // through its own root.
  RwFrameHierarchyFree(q);
  RwFrameHierarchyFree(c3);
  RwFrameHierarchyFree(p);
}

TEST_F(FrameTest, CloneKeepsTheHierarchyWithChildrenReversed) {
  Frame* root = RwFrameMake();
  Frame* a = RwFrameMake();
  Frame* b = RwFrameMake();
  Frame* a1 = RwFrameMake();
  RwFrameAddChild(root, b);
  RwFrameAddChild(root, a);  // children: a, b
  RwFrameAddChild(a, a1);
  Vector3 offsets[] = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
  RwFrameTranslationApply(a, &offsets[0], RwCombineReplace);
  RwFrameTranslationApply(b, &offsets[1], RwCombineReplace);
  RwFrameTranslationApply(a1, &offsets[2], RwCombineReplace);
  RwFramesSyncAll();

  Frame* clone = RwFrameCloneHierarchy(root);
  ASSERT_NE(clone, nullptr);
  std::vector<Frame*> kids = Children(clone);
  ASSERT_EQ(kids.size(), 2u);
  // Cloning leaves a pointer to each copy in the source frame's root field, which lets a caller
  // map old frames to new ones. Until RwFrameRootsRefresh restores those fields, the source
  // hierarchy has no usable root pointers.
  EXPECT_EQ(b->root, kids[0]);  // b' first, then a'
  EXPECT_EQ(a->root, kids[1]);
  EXPECT_EQ(a1->root, Children(kids[1])[0]);
  EXPECT_EQ(root->root, clone);
  RwFrameRootsRefresh(root);
  EXPECT_EQ(a1->root, root);
  EXPECT_EQ(Children(kids[1])[0]->root, clone);
  EXPECT_EQ(RwFrameDirtyTest(clone), 3);
  RwFramesSyncAll();
  // The copy of a1 adds its own (0,0,3) to the (1,0,0) of its parent's copy.
  ExpectVec(Children(kids[1])[0]->world.pos, {1, 0, 3});
  ExpectVec(kids[0]->world.pos, {0, 2, 0});
  RwFrameHierarchyFree(clone);
  RwFrameHierarchyFree(root);
}

// A frame plugin whose constructor can be told to fail.
int constructsLeft = 1 << 30;
// Constructor successes minus destructor calls. A test that has freed everything must find 0 here.
int liveData = 0;
// The counter is tested before it is lowered, so 0 fails the first call, and 1 lets one call
// through and fails the second. A failed call adds nothing to liveData, so its destructor must not
// run either.
void* CountingConstruct(void* o, int32_t off, int32_t) {
  if (constructsLeft-- <= 0) return nullptr;
  *reinterpret_cast<int32_t*>(static_cast<uint8_t*>(o) + off) = 0x5EED;
  ++liveData;
  return o;
}
void* CountingDestruct(void* o, int32_t, int32_t) {
  --liveData;
  return o;
}
// Adds 1 so that a copied word differs from a freshly constructed one: 0x5EED + 1 in a clone shows
// that the copier ran after the constructor.
void* CopyData(void* d, const void* s, int32_t off, int32_t) {
  *reinterpret_cast<int32_t*>(static_cast<uint8_t*>(d) + off) =
      *reinterpret_cast<const int32_t*>(static_cast<const uint8_t*>(s) + off) + 1;
  return d;
}
int32_t dataOffset = -1;

// Stream callbacks: the plugin's word in the frame's extension chunk.
Stream* DataRead(Stream* s, int32_t, void* o, int32_t off, int32_t) {
  return RwStreamWordsGet(s, static_cast<uint8_t*>(o) + off, 4);
}
Stream* DataWrite(Stream* s, int32_t, const void* o, int32_t off, int32_t) {
  return RwStreamWordsPut(s, static_cast<const uint8_t*>(o) + off, 4);
}
// Must match the 4 bytes DataWrite puts out, which is also the length FrameList gives each 0x7201
// chunk.
int32_t DataSize(const void*, int32_t, int32_t) { return 4; }

class FramePluginTest : public rwtest::RunningEngineTest {
 protected:
  void RegisterPlugins() override {
    dataOffset = RwFrameExtensionRegister(4, 0x7201, CountingConstruct, CountingDestruct, CopyData);
    // Plugin data lies behind the Frame record itself, so a smaller offset would overlap the
    // frame's own fields.
    ASSERT_GE(dataOffset, int32_t(sizeof(Frame)));
    ASSERT_EQ(RwFrameExtensionStreamSet(0x7201, DataRead, DataWrite, DataSize), dataOffset);
    constructsLeft = 1 << 30;
    liveData = 0;
  }
  static int32_t Data(Frame* f) { return *reinterpret_cast<int32_t*>(reinterpret_cast<uint8_t*>(f) + dataOffset); }
};

TEST_F(FramePluginTest, FailingConstructorUndoesTheMake) {
  constructsLeft = 0;
  EXPECT_EQ(RwFrameMake(), nullptr);
  EXPECT_EQ(liveData, 0);
  constructsLeft = 1 << 30;
  Frame* f = RwFrameMake();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Data(f), 0x5EED);
  RwFrameFree(f);
  EXPECT_EQ(liveData, 0);
}

TEST_F(FramePluginTest, CloneRunsConstructorsAndCopiersAndUndoesAFailure) {
  Frame* root = RwFrameMake();
  Frame* c = RwFrameMake();
  RwFrameAddChild(root, c);
  Frame* clone = RwFrameCloneHierarchy(root);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(Data(clone), 0x5EED + 1);
  // Two source frames and their two copies.
  EXPECT_EQ(liveData, 4);
  RwFrameHierarchyFree(clone);
  RwFrameRootsRefresh(root);
  constructsLeft = 1;  // the child's clone builds, the root's clone fails
  EXPECT_EQ(RwFrameCloneHierarchy(root), nullptr);
  // The child's copy was built and then destroyed again, which leaves the two source frames.
  EXPECT_EQ(liveData, 2);
  // The child's root field may hold its discarded copy, so the roots are restored before the
  // hierarchy is walked and freed.
  RwFrameRootsRefresh(root);
  RwFrameHierarchyFree(root);
  EXPECT_EQ(liveData, 0);
}

// Writes a frame list body: {count, records}, then one extension chunk per frame.
std::vector<uint8_t> FrameList(const std::vector<int32_t>& parents, const std::vector<Vector3>& positions,
                               int32_t countField, uint32_t extraBody = 0, bool extensions = true,
                               float scale = 1.0f) {
  std::vector<uint8_t> b;
  // A record is 9 axis floats, 3 position floats and 2 words, 14 * 4 = 56 bytes, and the count
  // takes 4 more. Two frames give 4 + 112 = 116.
  uint32_t bodyLength = 4 + 56 * uint32_t(parents.size()) + extraBody;
  PutHeader(b, 1, bodyLength);
  // Taken from its own argument rather than from parents.size(), so that a test can make the count
  // lie.
  PutWord(b, uint32_t(countField));
  for (size_t i = 0; i < parents.size(); ++i) {
    const float axes[9] = {scale, 0, 0, 0, 1, 0, 0, 0, 1};
    for (float f : axes) PutFloat(b, f);
    PutFloat(b, positions[i].x);
    PutFloat(b, positions[i].y);
    PutFloat(b, positions[i].z);
    PutWord(b, uint32_t(parents[i]));
    PutWord(b, 0xFFFFFFFF);
  }
  // These bytes are part of the declared body length, and a reader has to skip them to find the
  // extension chunks.
  for (uint32_t i = 0; i < extraBody; ++i) b.push_back(0xEE);
  if (extensions) {
    for (size_t i = 0; i < parents.size(); ++i) {
      // The 16 bytes hold the inner chunk: a 12-byte header and one word.
      PutHeader(b, 3, 16);
      PutHeader(b, 0x7201, 4);
      PutWord(b, uint32_t(100 + i));
    }
  }
  return b;
}

TEST_F(FramePluginTest, FrameListReadsTheHierarchy) {
  std::vector<uint8_t> bytes = FrameList({-1, 0, 0}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, 3, 8);
  Stream* s = rwtest::ReadBytes(bytes);
  ::FrameList list{};
  ASSERT_EQ(RwFrameListChunkRead(s, &list), &list);
  ASSERT_EQ(list.count, 3);
  Frame* root = list.frames[0];
  // Frames 1 and 2 both name frame 0 as parent and are added in file order, so the later one comes
  // first.
  EXPECT_EQ(Children(root), (std::vector<Frame*>{list.frames[2], list.frames[1]}));
  for (int i = 0; i < 3; ++i) {
    // The stream word replaces the 0x5EED left by the constructor, and the different values show
    // that each frame got its own chunk.
    EXPECT_EQ(Data(list.frames[i]), 100 + i);
    EXPECT_EQ(list.frames[i]->modelling.flags, 3u);
  }
  // The 8 surplus body bytes and all three extension chunks were consumed.
  EXPECT_EQ(s->position, s->size);
  RwFramesSyncAll();
  ExpectVec(list.frames[1]->world.pos, {1, 0, 1});
  RwFrameHierarchyFree(root);
  RwFrameListRelease(&list);
  EXPECT_EQ(list.frames, nullptr);
  RwStreamUnbind(s, nullptr);

  bytes = FrameList({-1}, {{0, 0, 0}}, 1, 0, true, -1.0f);  // mirrored
  s = rwtest::ReadBytes(bytes);
  ASSERT_EQ(RwFrameListChunkRead(s, &list), &list);
  EXPECT_EQ(list.frames[0]->modelling.flags, 0u);
  RwFrameHierarchyFree(list.frames[0]);
  RwFrameListRelease(&list);
  RwStreamUnbind(s, nullptr);
}

TEST_F(FramePluginTest, DamagedFrameListsFreeWhatWasBuilt) {
  std::vector<uint8_t> badVersion;
  PutHeader(badVersion, 1, 4, 0x30F);
  PutWord(badVersion, 0);
  std::vector<uint8_t> lying;  // a body length and count far beyond the data
  PutHeader(lying, 1, 0x7FFFFFF0u);
  // The two lies agree with each other: 0x02000000 * 56 = 0x70000000, which is below the claimed
  // body length. Comparing the count with the length is not enough to refuse this chunk.
  PutWord(lying, 0x02000000);
  std::vector<uint8_t> truncated = FrameList({-1, 0}, {{0, 0, 0}, {0, 0, 0}}, 2);
  // A frame's extension takes 12 + 12 + 4 = 28 bytes, so the cut leaves 8 bytes of the last one,
  // less than its outer header.
  truncated.resize(truncated.size() - 20);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t error;
  } cases[] = {
      {"count larger than the body", FrameList({-1, 0}, {{0, 0, 0}, {0, 0, 0}}, 3), RwErrPastEnd},
      {"negative count", FrameList({-1}, {{0, 0, 0}}, -1), RwErrPastEnd},
      {"parent index not an earlier frame", FrameList({-1, 1}, {{0, 0, 0}, {0, 0, 0}}, 2), RwErrBadArgument},
      {"parent index past the list", FrameList({-1, 0, 7}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 3), RwErrBadArgument},
      {"missing extension chunks", FrameList({-1, 0}, {{0, 0, 0}, {0, 0, 0}}, 2, 0, false), RwErrPastEnd},
      {"truncated extension chunk", truncated, RwErrPastEnd},
      {"version outside the window", badVersion, RwErrVersion},
      {"lengths beyond the data", lying, RwErrPastEnd},
  };
  for (Case& c : cases) {
    Stream* s = rwtest::ReadBytes(c.bytes);
    ::FrameList list{};
    EXPECT_EQ(RwFrameListChunkRead(s, &list), nullptr) << c.what;
    EXPECT_EQ(rwtest::TakeError().code, c.error) << c.what;
    EXPECT_EQ(list.count, 0) << c.what;
    EXPECT_EQ(list.frames, nullptr) << c.what;
    EXPECT_EQ(liveData, 0) << c.what;  // every frame made was freed
    // Building a hierarchy queues its root, so a discarded frame must also leave the dirty list,
    // or the next sync would follow a dead link.
    EXPECT_EQ(QueuedRoots(), 0) << c.what;
    RwStreamUnbind(s, nullptr);
  }
}

}  // namespace
