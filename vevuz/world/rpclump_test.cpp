#include "vevuz/world/rpclump.h"

#include <cmath>

#include "vevuz/world/rpworld_testkit.h"

namespace {

using worldtest::WorldTest;

// A clump of n atomics on one frame; atomic i has a geometry of i + 1 vertices, so
// the order of a visit can be read from the vertex counts.
RpClumpObj* CountedClump(int n) {
  RpClumpObj* clump = RpClumpMake();
  Frame* frame = RwFrameMake();
  RpClumpFrameSet(clump, frame);
  for (int i = 0; i < n; ++i) {
    RpAtomicObj* a = RpAtomicMake();
    RpGeometryObj* g = RpGeometryMake(i + 1, 0, RpGeometryPositions);
    RpAtomicGeometrySet(a, g, 0);
    RpGeometryRelease(g);
    RpAtomicFrameSet(a, frame);
    RpClumpAtomicAdd(clump, a);
  }
  return clump;
}

std::vector<int32_t> VisitOrder(RpClumpObj* clump) {
  std::vector<int32_t> order;
  RpClumpVisitAtomics(
      clump,
      [](RpAtomicObj* a, void* data) {
        static_cast<std::vector<int32_t>*>(data)->push_back(a->geometry->numVertices);
        return a;
      },
      &order);
  return order;
}

TEST_F(WorldTest, ClumpReadListsAtomicsInReverseFileOrderAndItsCopyInFileOrder) {
  RpClumpObj* made = CountedClump(3);  // ring 3, 2, 1: written 1, 2, 3
  std::vector<uint8_t> bytes = clumpfile::ClumpBytes(made);
  RpClumpFree(made);
  RpClumpObj* read = worldtest::ClumpRead(bytes);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(VisitOrder(read), (std::vector<int32_t>{3, 2, 1}));
  RpClumpObj* copy = RpClumpDuplicate(read);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(VisitOrder(copy), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(RpClumpAtomicCount(copy), 3);
  // The copy has a hierarchy of its own and shares the geometries.
  EXPECT_NE(RpClumpFrameGet(copy), RpClumpFrameGet(read));
  EXPECT_EQ(RpAtomicFrameGet(RpAtomicFromClumpLink(copy->atomicList.next)), RpClumpFrameGet(copy));
  EXPECT_EQ(RpAtomicFromClumpLink(read->atomicList.next)->geometry->refCount, 2);
  RpClumpFree(copy);
  RpClumpFree(read);
}

TEST_F(WorldTest, ClumpCopyStopsAtAnAtomicWithoutFrameAndKeepsTheOnesBefore) {
  RpClumpObj* clump = CountedClump(3);
  // Ring 3, 2, 1: the middle atomic loses its frame.
  RpAtomicObj* middle = RpAtomicFromClumpLink(clump->atomicList.next->next);
  RwObjectFrameUnlink(middle);
  middle->object.header.parent = nullptr;
  RpClumpObj* copy = RpClumpDuplicate(clump);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(VisitOrder(copy), (std::vector<int32_t>{3}));
  ErrorRecord e = rwtest::TakeError();
  EXPECT_EQ(e.pluginId, RwWorldId);
  EXPECT_EQ(e.code, RpErrAtomicNoFrame);
  RpClumpFree(copy);
  RpClumpFree(clump);
}

TEST_F(WorldTest, ClumpDrawCallsTheRenderCallbackOfDrawnAtomicsOnly) {
  struct Case {
    uint8_t flags[3];
    int drawn;
    bool fails;
  };
  const Case cases[] = {
      {{0, 0, 0}, 0, false},
      {{RpAtomicRender, 0, RpAtomicRender}, 2, false},
      {{RpAtomicRender, RpAtomicRender, RpAtomicRender}, 3, true},  // the second fails, the third is still drawn
  };
  for (const Case& c : cases) {
    RpClumpObj* clump = CountedClump(3);
    RpClumpVisitAtomics(
        clump,
        [](RpAtomicObj* a, void* data) {
          a->object.header.flags = static_cast<const Case*>(data)->flags[a->geometry->numVertices - 1];
          return a;
        },
        const_cast<Case*>(&c));
    RpAtomicObj* second = RpAtomicFromClumpLink(clump->atomicList.next->next);
    if (c.fails) RpPipelineRunLogFailOn(second);
    RpPipelineRunLogClear();
    RpClumpObj* result = RpClumpDraw(clump);
    EXPECT_EQ(RpPipelineRunLogCount(), c.drawn);
    EXPECT_EQ(result, c.fails ? nullptr : clump);
    RpPipelineRunLogFailOn(nullptr);
    RpClumpFree(clump);
  }
}

// A callback that reads the world matrix as it stands (as the console pipelines do) sees
// where the frame was moved to, not where it last stood.
TEST_F(WorldTest, ClumpDrawBringsAMovedFrameUpToDateBeforeTheCallback) {
  RpClumpObj* clump = CountedClump(2);
  static std::vector<std::pair<int32_t, float>> seen;  // stale matrices flag and world x per call
  seen.clear();
  RpClumpVisitAtomics(
      clump,
      [](RpAtomicObj* a, void*) {
        a->renderCallBack = [](RpAtomicObj* atomic) {
          Frame* f = RpAtomicFrameGet(atomic);
          seen.emplace_back(f->root->header.privateFlags & RwFrameHierarchyStale, f->world.pos.x);
          return atomic;
        };
        return a;
      },
      nullptr);
  const Vector3 offset{7, 0, 0};
  RwFrameTranslationApply(RpClumpFrameGet(clump), &offset, RwCombineReplace);
  EXPECT_EQ(RpClumpDraw(clump), clump);
  ASSERT_EQ(seen.size(), 2u);
  for (const auto& [stale, x] : seen) {
    EXPECT_EQ(stale, 0);
    EXPECT_FLOAT_EQ(x, 7.0f);
  }
  RpClumpFree(clump);
}

TEST_F(WorldTest, WorldSphereFollowsTheFrameAndNeedsNone) {
  struct Case {
    Vector3 scale;
    Vector3 offset;
    Vector3 centre;
    float radius;
  };
  const Case cases[] = {
      {{1, 1, 1}, {5, 0, 0}, {6, 0, 0}, 2.0f},     // orthonormal: the radius is kept
      {{2, 2, 2}, {0, 0, 0}, {2, 0, 0}, 4.0f},     // uniform scale 2 doubles it
      {{1, 3, 1}, {0, 0, 0}, {1, 0, 0}, 6.0f},     // the largest axis scale counts
  };
  for (const Case& c : cases) {
    RpAtomicObj* a = RpAtomicMake();
    a->interpolator.flags = 0;
    a->boundingSphere = RwSphere{{1, 0, 0}, 2.0f};
    Frame* frame = RwFrameMake();
    RwFrameScaleApply(frame, &c.scale, RwCombineReplace);
    RwFrameTranslationApply(frame, &c.offset, RwCombinePost);
    RpAtomicFrameSet(a, frame);
    const RwSphere* s = RpAtomicWorldSphereGet(a);
    rwtest::ExpectVec(s->centre, c.centre);
    EXPECT_NEAR(s->radius, c.radius, 1e-5f);
    RpAtomicFree(a);
    RwFrameFree(frame);
  }
  // Without a frame the local sphere is the world sphere.
  RpAtomicObj* loose = RpAtomicMake();
  loose->interpolator.flags = 0;
  loose->boundingSphere = RwSphere{{3, 4, 5}, 1.5f};
  const RwSphere* s = RpAtomicWorldSphereGet(loose);
  rwtest::ExpectVec(s->centre, {3, 4, 5});
  EXPECT_FLOAT_EQ(s->radius, 1.5f);
  RpAtomicFree(loose);
}

TEST_F(WorldTest, InterpolatedSphereTakesTheMorphTargetsTheIndexesName) {
  RpGeometryObj* g = RpGeometryMake(1, 0, RpGeometryPositions);
  RpGeometryMorphTargetsAdd(g, 1);
  g->morphTarget[0].boundingSphere = RwSphere{{0, 0, 0}, 1};
  g->morphTarget[1].boundingSphere = RwSphere{{10, 0, 0}, 3};
  struct Case {
    int16_t start, end;
    float position;
    float x, radius;
  };
  const Case cases[] = {
      {0, 1, 0.5f, 5, 2},   // halfway
      {1, 1, 0.0f, 10, 3},  // one target
      {2, 2, 0.0f, 0, 1},   // beyond the targets: the first
      {0, 2, 0.5f, 0, 1},
  };
  RpAtomicObj* a = RpAtomicMake();
  RpAtomicGeometrySet(a, g, 0);
  for (const Case& c : cases) {
    a->interpolator.startMorphTarget = c.start;
    a->interpolator.endMorphTarget = c.end;
    a->interpolator.position = c.position;
    a->interpolator.flags |= RpInterpolatorDirtySphere;
    RpAtomicInterpolatedSphereCompute(a);
    EXPECT_FLOAT_EQ(a->boundingSphere.centre.x, c.x) << c.start << "," << c.end;
    EXPECT_FLOAT_EQ(a->boundingSphere.radius, c.radius);
    EXPECT_EQ(a->interpolator.flags & RpInterpolatorDirtySphere, 0u);
  }
  // Setting a geometry with flags bit 0 keeps the local sphere; without it the first
  // morph target's sphere is taken.
  RpGeometryObj* other = RpGeometryMake(1, 0, RpGeometryPositions);
  other->morphTarget[0].boundingSphere = RwSphere{{7, 7, 7}, 9};
  a->boundingSphere = RwSphere{{1, 2, 3}, 4};
  RpAtomicGeometrySet(a, other, 1);
  EXPECT_FLOAT_EQ(a->boundingSphere.radius, 4);
  RpAtomicGeometrySet(a, g, 0);
  RpAtomicGeometrySet(a, other, 0);
  EXPECT_FLOAT_EQ(a->boundingSphere.radius, 9);
  EXPECT_EQ(g->refCount, 1);
  EXPECT_EQ(other->refCount, 2);
  // Two morph targets cannot be instanced ahead; nothing changes.
  RpAtomicGeometrySet(a, g, 0);
  uint32_t flags = g->flags;
  EXPECT_FALSE(RpAtomicInstanceAhead(a));
  EXPECT_EQ(g->flags, flags);
  RpAtomicGeometrySet(a, other, 0);
  RpPipelineRunLogClear();
  EXPECT_TRUE(RpAtomicInstanceAhead(a));
  EXPECT_EQ(other->flags & (RpGeometryNative | RpGeometryNativeInstance), RpGeometryNative);
  EXPECT_EQ(RpPipelineRunLogCount(), 1);
  RpAtomicFree(a);
  RpGeometryRelease(g);
  RpGeometryRelease(other);
}

TEST_F(WorldTest, ExtensionsRegisteredAfterTheLibraryGrowEveryAtomic) {
  EngineRestart();
  int32_t before = RpAtomicRegistryGet()->sizeUsed;
  int32_t offset = RpAtomicExtensionRegister(16, 0x7E01, nullptr, nullptr, nullptr);
  EXPECT_GE(offset, int32_t(sizeof(RpAtomicObj)));
  EXPECT_EQ(RpAtomicExtensionOffsetGet(0x7E01), offset);
  EXPECT_EQ(RpAtomicRegistryGet()->sizeUsed, offset + 16);
  EXPECT_GE(offset, before);
  ASSERT_TRUE(Run());
  // Registration after the engine opened is refused.
  EXPECT_EQ(RpAtomicExtensionRegister(4, 0x7E02, nullptr, nullptr, nullptr), -1);
  RpAtomicObj* a = RpAtomicMake();
  ASSERT_NE(a, nullptr);
  std::memset(reinterpret_cast<uint8_t*>(a) + offset, 0xAB, 16);  // the record holds the data
  RpAtomicFree(a);
}

// Closing the engine reclaims clumps (with their atomics, lights and cameras) and the
// atomics of no clump; a destructor count shows every atomic went once.
int atomicsDestroyed = 0;
void* CountDestroyed(void* object, int32_t, int32_t) {
  ++atomicsDestroyed;
  return object;
}

TEST_F(WorldTest, EngineCloseReclaimsLiveClumpsAndLooseAtomics) {
  EngineRestart();
  ASSERT_GE(RpAtomicExtensionRegister(4, 0x7E03, nullptr, CountDestroyed, nullptr), 0);
  ASSERT_TRUE(Run());
  atomicsDestroyed = 0;
  RpClumpObj* figure = models::FigureClump();
  EngineCamera* camera = RwCameraMake();
  RwObjectFrameSet(camera, RpClumpFrameGet(figure));
  RpClumpCameraAdd(figure, camera);
  RpAtomicMake();
  // In a world, with its atomics tied to the world's sector when the engine closes.
  BoundingBox box{{100, 100, 100}, {-100, -100, -100}};
  RpWorldObj* world = RpWorldMake(&box);
  RpWorldClumpInsert(world, figure);
  RwFramesSyncAll();
  EXPECT_NE(RpAtomicFromClumpLink(figure->atomicList.next)->llWorldSectorsInAtomic.next,
            &RpAtomicFromClumpLink(figure->atomicList.next)->llWorldSectorsInAtomic);
  ASSERT_TRUE(RwEngineHalt());
  EXPECT_EQ(atomicsDestroyed, 7);
  // Worlds are not reclaimed; one without materials can still be freed.
  RpWorldFree(world);
}

}  // namespace
