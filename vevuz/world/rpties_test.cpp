// Worlds with clumps, atomics, lights and cameras in them: ties, drawing, and taking
// things out again.
#include "vevuz/world/rpties.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "vevuz/world/rpworld_testkit.h"

namespace {

using worldtest::WorldTest;
using worldtest::Sectors;
using worldtest::SphereClump;

// Four sectors in a row along x (quads at x 0-10, 20-30, 40-50, 60-70; z 0-10), split
// 30 | 40 at the root and 10 | 20 and 50 | 60 below.
RpWorldObj* RowWorld() {
  worldfile::Source src;
  RpMaterialObj* m = models::MaterialMake(RwRGBA{200, 200, 200, 255});
  src.materials = {m};
  for (float x : {0.0f, 20.0f, 40.0f, 60.0f}) {
    // Each quad adds four vertices, so the bases are 0, 4, 8 and 12 and the triangles index their
    // own quad only.
    uint16_t base = uint16_t(src.vertices.size());
    src.vertices.insert(src.vertices.end(), {{x, 0, 0}, {x, 0, 10}, {x + 10, 0, 0}, {x + 10, 0, 10}});
    // Both triangles of a quad are wound the same way, giving normals along +y.
    src.triangles.push_back({{base, uint16_t(base + 1), uint16_t(base + 2)}, 0});
    src.triangles.push_back({{uint16_t(base + 2), uint16_t(base + 1), uint16_t(base + 3)}, 0});
  }
  // A quad is two triangles, so this limit leaves one quad in each sector.
  src.maxSectorTriangles = 2;
  RpWorldObj* world = worldfile::WorldBuild(src);
  RpMaterialRelease(m);
  return world;
}


// The sectors (by their index in depth-first order) an atomic or light is tied to.
std::set<int> TiedAtomic(RpWorldObj* world, RpAtomicObj* a) {
  // Sectors are compared by index, as pointers would say nothing in a failed test. A tie to a
  // sector outside this world would show up as 4, one past the last index.
  std::vector<RpWorldSectorObj*> all = Sectors(world);
  std::set<int> out;
  // Walks the atomic's ring by hand, so this check does not lean on RpAtomicVisitSectors. A set is
  // used because the ring's order is not under test.
  for (RwLink* l = a->llWorldSectorsInAtomic.next; l != &a->llWorldSectorsInAtomic; l = l->next) {
    auto* tie = reinterpret_cast<RpAtomicSectorTie*>(reinterpret_cast<uint8_t*>(l) -
                                                     offsetof(RpAtomicSectorTie, lAtomicInWorldSector));
    out.insert(int(std::find(all.begin(), all.end(), tie->worldSector) - all.begin()));
  }
  return out;
}

std::set<int> TiedLight(RpWorldObj* world, RpLightObj* light) {
  std::vector<RpWorldSectorObj*> all = Sectors(world);
  std::set<int> out;
  // The visit takes a plain function pointer, so the lambda cannot capture; both containers travel
  // through the data pointer instead.
  std::pair<std::vector<RpWorldSectorObj*>*, std::set<int>*> context(&all, &out);
  RpLightVisitSectors(
      light,
      [](RpWorldSectorObj* s, void* data) {
        auto* pair = static_cast<std::pair<std::vector<RpWorldSectorObj*>*, std::set<int>*>*>(data);
        pair->second->insert(int(std::find(pair->first->begin(), pair->first->end(), s) - pair->first->begin()));
        return s;
      },
      &context);
  return out;
}

// The clump must hold at least one atomic, or this would turn the ring's head into an atomic
// pointer.
RpAtomicObj* FirstAtomic(RpClumpObj* clump) { return RpAtomicFromClumpLink(clump->atomicList.next); }

TEST_F(WorldTest, AtomicsTieToTheSectorsTheirSphereBoxReachesStrictly) {
  RpWorldObj* world = RowWorld();
  ASSERT_EQ(Sectors(world).size(), 4u);
  struct Case {
    Vector3 centre;
    float radius;
    std::set<int> sectors;
  };
  // Traced for the box 9-51: the root 30 | 40 sends it both ways, 10 | 20 again both ways (9 < 10
  // and 20 < 51), but 50 | 60 only left, since 60 < 51 fails. That leaves sectors 0, 1 and 2.
  const Case cases[] = {
      {{25, 0, 5}, 5, {1}},           // box 20-30: touches the root split 30 from the left
      {{35, 0, 5}, 5, {}},            // box 30-40: touches both sides only: none
      {{30, 0, 5}, 21, {0, 1, 2}},    // box 9-51
      {{35, 0, 5}, 27, {0, 1, 2, 3}}, // box 8-62
      {{5, 0, 5}, 15, {0}},           // box -10-20: touches the right side's 20
      {{5, 0, 5}, 15.01f, {0, 1}},    // just past it
  };
  for (const Case& c : cases) {
    RpClumpObj* clump = SphereClump(c.centre, c.radius);
    ASSERT_EQ(RpWorldClumpInsert(world, clump), world);
    // The insert only marks the frame dirty; without this sync the atomic would have no ties yet.
    RwFramesSyncAll();
    EXPECT_EQ(TiedAtomic(world, FirstAtomic(clump)), c.sectors) << c.centre.x << " r " << c.radius;
    RpClumpFree(clump);
  }
  RpWorldFree(world);
}

// The atomic is reachable through three sectors, so a draw that went by sector ties alone would
// render it three times. Two frames are drawn to show that the once-only rule starts afresh with
// each frame number.
TEST_F(WorldTest, AnAtomicInThreeVisibleSectorsIsDrawnOncePerFrame) {
  RpWorldObj* world = RowWorld();
  RpClumpObj* clump = SphereClump({30, 0, 5}, 21);
  RpAtomicObj* a = FirstAtomic(clump);
  a->renderCallBack = worldtest::RenderCount::Callback;
  RpWorldClumpInsert(world, clump);
  EngineCamera* camera = worldtest::CameraAt({35, 5, -100});
  RpWorldCameraInsert(world, camera);
  for (int frame = 1; frame <= 2; ++frame) {
    worldtest::RenderCount::Count() = 0;
    RpPipelineRunLogClear();
    // Nothing here calls RwFramesSyncAll, so beginning the draw has to bring the dirty frames up
    // to date before the ties are used.
    ASSERT_EQ(RwCameraDrawBegin(camera), camera);
    EXPECT_EQ(RwEngineInstance->currentWorld, world);
    RpWorldDraw(world);
    RwCameraDrawEnd(camera);
    EXPECT_EQ(RwEngineInstance->currentWorld, nullptr);
    EXPECT_EQ(TiedAtomic(world, a).size(), 3u);
    EXPECT_EQ(worldtest::RenderCount::Count(), 1) << "frame " << frame;
    // Every visible sector's geometry went through the sector pipeline.
    EXPECT_EQ(RpPipelineRunLogCount(), 4);
    EXPECT_EQ(RpPipelineRunLogAt(0)->kind, RpPipelineWorldSector);
  }
  // Out of view: tested, not drawn.
  Vector3 away{0, 0, -5000};
  // Only z changes. The splits are along x, so the atomic is still tied to the same three sectors,
  // and it must be its own sphere that keeps it from being drawn.
  RwFrameTranslationApply(RpClumpFrameGet(clump), &away, RwCombineReplace);
  worldtest::RenderCount::Count() = 0;
  RwCameraDrawBegin(camera);
  RpWorldDraw(world);
  RwCameraDrawEnd(camera);
  EXPECT_EQ(worldtest::RenderCount::Count(), 0);
  // The camera leaves the world before either is freed, so its ties never point to a world that is
  // gone.
  RpWorldCameraInsert(nullptr, camera);
  worldtest::CameraFree(camera);
  RpClumpFree(clump);
  RpWorldFree(world);
}

TEST_F(WorldTest, VisibleSectorsFollowTheRenderOrderAndTheCameraBox) {
  RpWorldObj* world = RowWorld();
  std::vector<RpWorldSectorObj*> all = Sectors(world);
  struct Case {
    Vector3 eye;
    float turn;  // degrees about y
    int32_t order;
    std::vector<int> sectors;
  };
  // From x 100 the eye is on the high side of each split, so back to front begins with the far,
  // low sector 0. In the last case the eye at 35 is turned to +x: sectors 0 and 1 lie behind it,
  // and the farther of the other two comes first.
  const Case cases[] = {
      {{100, 5, -100}, 0, RpWorldBackToFront, {0, 1, 2, 3}},  // high side of every plane: lowest first
      {{100, 5, -100}, 0, RpWorldFrontToBack, {3, 2, 1, 0}},
      {{-30, 5, -100}, 0, RpWorldBackToFront, {3, 2, 1, 0}},
      {{35, 5, 5}, 90, RpWorldBackToFront, {3, 2}},  // looking along +x from between the halves
  };
  for (const Case& c : cases) {
    // Set before the camera is synced, because the order is fixed when the list is built.
    world->renderOrder = c.order;
    EngineCamera* camera = worldtest::CameraAt(c.eye);
    Vector3 up{0, 1, 0};
    Frame* frame = RwCameraFrameGet(camera);
    RwFrameRotationApply(frame, &up, c.turn, RwCombinePre);
    RpWorldCameraInsert(world, camera);
    // No drawing is needed: the sync at the start fills the list, and it stays readable after the
    // end.
    RwCameraDrawBegin(camera);
    RwCameraDrawEnd(camera);
    std::vector<int> got;
    std::pair<std::vector<RpWorldSectorObj*>*, std::vector<int>*> context(&all, &got);
    RpCameraVisitVisibleSectors(
        camera,
        [](RpWorldSectorObj* s, void* data) {
          auto* p = static_cast<std::pair<std::vector<RpWorldSectorObj*>*, std::vector<int>*>*>(data);
          p->second->push_back(int(std::find(p->first->begin(), p->first->end(), s) - p->first->begin()));
          return s;
        },
        &context);
    EXPECT_EQ(got, c.sectors) << c.eye.x << " order " << c.order;
    // Out of the world: no list.
    RpWorldCameraInsert(nullptr, camera);
    // Checked without a sync in between, as RpWorldCameraInsert drops the count itself.
    EXPECT_EQ(RpCameraTiesGet(camera)->numSectors, 0);
    worldtest::CameraFree(camera);
  }
  RpWorldFree(world);
}

TEST_F(WorldTest, LightsTieToTheSectorsTheyReachAndUntieWhenMovedOrFreed) {
  RpWorldObj* world = RowWorld();
  RpLightObj* point = RpLightMake(RpLightPoint);
  RpLightRadiusSet(point, 3);
  Frame* frame = RwFrameMake();
  Vector3 at{25, 0, 5};
  RwFrameTranslationApply(frame, &at, RwCombineReplace);
  RwObjectFrameSet(point, frame);
  RpLightObj* sun = RpLightMake(RpLightDirectional);
  RpWorldLightInsert(world, point);
  RpWorldLightInsert(world, sun);
  RwFramesSyncAll();
  // The box runs from 22 to 28: left at 30 | 40, then right at 10 | 20 because 20 < 28, which is
  // sector 1.
  EXPECT_EQ(TiedLight(world, point), (std::set<int>{1}));
  // LightSync skips a directional light, so it is in the world but tied to no sector.
  EXPECT_TRUE(TiedLight(world, sun).empty());
  // The global light is found through the world's global ring.
  RwEngineInstance->currentWorld = world;
  // The visit below takes no world argument, so the current world is set by hand, as a camera's
  // begin step would do.
  int globals = 0;
  RpWorldVisitGlobalLights(
      [](RpLightObj* l, void* data) {
        ++*static_cast<int*>(data);
        return l;
      },
      &globals);
  RwEngineInstance->currentWorld = nullptr;
  EXPECT_EQ(globals, 1);
  // Moved: tied afresh.
  Vector3 next{45, 0, 5};
  RwFrameTranslationApply(frame, &next, RwCombineReplace);
  RwFramesSyncAll();
  // The box is now 42 to 48, which is sector 2 alone. Had the old tie not been undone, sector 1
  // would be in the set too.
  EXPECT_EQ(TiedLight(world, point), (std::set<int>{2}));
  RpWorldSectorObj* c = Sectors(world)[2];
  EXPECT_NE(c->lightsInWorldSector.next, &c->lightsInWorldSector);
  // Freed while in the world: out of the ring and of every sector.
  RpLightFree(point);
  EXPECT_EQ(world->lightList.next, &world->lightList);
  EXPECT_EQ(c->lightsInWorldSector.next, &c->lightsInWorldSector);
  RpWorldLightExtract(world, sun);
  EXPECT_EQ(world->directionalLightList.next, &world->directionalLightList);
  RpLightFree(sun);
  // The frame is freed on its own, after the light that used it.
  RwFrameFree(frame);
  RpWorldFree(world);
}

TEST_F(WorldTest, FreeingAClumpTakesItOutOfItsWorldFirst) {
  RpWorldObj* world = RowWorld();
  RpClumpObj* clump = SphereClump({25, 0, 5}, 4);
  RpLightObj* light = RpLightMake(RpLightPoint);
  RpLightRadiusSet(light, 2);
  // The light shares the clump's frame at the origin, so its box is -2 to 2 along x and falls in
  // sector 0, while the atomic's sphere reaches from 21 to 29 in sector 1.
  RwObjectFrameSet(light, RpClumpFrameGet(clump));
  RpClumpLightAdd(clump, light);
  EngineCamera* camera = RwCameraMake();
  RwObjectFrameSet(camera, RpClumpFrameGet(clump));
  RpClumpCameraAdd(clump, camera);
  ASSERT_EQ(RpWorldClumpInsert(world, clump), world);
  // A second insert fails and changes nothing.
  EXPECT_EQ(RpWorldClumpInsert(world, clump), nullptr);
  EXPECT_EQ(rwtest::TakeError().code, RpErrClumpInWorld);
  EXPECT_EQ(world->numClumpsInWorld, 1);
  RwFramesSyncAll();
  RpWorldSectorObj* a = Sectors(world)[0];  // the light, at the clump's origin
  RpWorldSectorObj* b = Sectors(world)[1];  // the atomic
  EXPECT_NE(b->collAtomicsInWorldSector.next, &b->collAtomicsInWorldSector);
  EXPECT_NE(a->lightsInWorldSector.next, &a->lightsInWorldSector);
  EXPECT_EQ(RpCameraWorldGet(camera), world);
  // A copy of a clump in a world is put into that world.
  RpClumpObj* copy = RpClumpDuplicate(clump);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(RpClumpWorldGet(copy), world);
  EXPECT_EQ(world->numClumpsInWorld, 2);
  RpClumpFree(copy);
  // The clump is still in the world here. Freeing it has to clear the world's rings and both
  // sectors' rings, or they would lead to freed objects.
  RpClumpFree(clump);
  EXPECT_EQ(world->numClumpsInWorld, 0);
  EXPECT_EQ(world->clumpList.next, &world->clumpList);
  EXPECT_EQ(world->lightList.next, &world->lightList);
  EXPECT_EQ(b->collAtomicsInWorldSector.next, &b->collAtomicsInWorldSector);
  EXPECT_EQ(a->lightsInWorldSector.next, &a->lightsInWorldSector);
  RpWorldFree(world);
}

TEST_F(WorldTest, SectorVisitsAllowUndoingTheCurrentTie) {
  RpWorldObj* world = RowWorld();
  RpClumpObj* clumps[3];
  for (int i = 0; i < 3; ++i) {
    clumps[i] = SphereClump({25, 0, 5}, 3);
    // Cleared before the sync, since the flag is read when the tie is made and decides which ring
    // it goes into.
    if (i == 2) FirstAtomic(clumps[i])->object.header.flags = RpAtomicRender;  // not in the collision list
    RpWorldClumpInsert(world, clumps[i]);
  }
  RwFramesSyncAll();
  RpWorldSectorObj* b = Sectors(world)[1];
  int seen = 0;
  RpWorldSectorVisitAtomics(
      b,
      [](RpAtomicObj* a, void* data) {
        ++*static_cast<int*>(data);
        // Gives back the very record the walk stands on. The marker placed after it lets the walk
        // reach the second atomic.
        RpAtomicSectorTiesUndo(a);
        return a;
      },
      &seen);
  EXPECT_EQ(seen, 2);  // the third is drawn but not a collision atomic
  // An empty ring also shows that the visit took its own marker out again.
  EXPECT_EQ(b->collAtomicsInWorldSector.next, &b->collAtomicsInWorldSector);
  EXPECT_NE(b->noCollAtomicsInWorldSector.next, &b->noCollAtomicsInWorldSector);
  for (RpClumpObj* c : clumps) RpClumpFree(c);
  RpWorldFree(world);
}

// Memory that can be made to run out, to exhaust the tie records.
bool memoryOut = false;
// Blocks handed out earlier stay valid when the switch is thrown; only new requests fail.
void* TightAlloc(size_t bytes) { return memoryOut ? nullptr : std::malloc(bytes); }
void* TightResize(void* block, size_t bytes) { return memoryOut ? nullptr : std::realloc(block, bytes); }

TEST_F(WorldTest, ATieThatCannotBeHadIsSkippedWithAnError) {
  MemoryFunctions tight{TightAlloc, std::free, TightResize, nullptr};
  // The memory functions have to be in place before the engine starts, so that the tie records
  // come from them.
  EngineRestart(&tight);
  ASSERT_TRUE(Run());
  RpWorldObj* world = RowWorld();
  std::vector<RpClumpObj*> clumps;
  // The 26 atomics want 26 * 4 = 104 ties, four more than the 100 that TiesOpen passes when it
  // makes the list.
  for (int i = 0; i < 26; ++i) {
    clumps.push_back(SphereClump({35, 0, 5}, 27));  // four sectors each
    RpWorldClumpInsert(world, clumps.back());
    if (i == 0) RwFramesSyncAll();  // the first block of tie records exists
  }
  // Takes away any earlier error, so the one checked at the end comes from the sync below.
  RwErrorGet(nullptr);
  memoryOut = true;
  RwFramesSyncAll();
  memoryOut = false;
  size_t ties = 0;
  for (RpClumpObj* c : clumps) ties += TiedAtomic(world, FirstAtomic(c)).size();
  // Some ties must be missing, yet the four made for the first atomic before memory ran out must
  // still be there.
  EXPECT_LT(ties, 26u * 4);
  EXPECT_GE(ties, 4u);
  EXPECT_EQ(rwtest::TakeError().code, RwErrNoMemory);
  // Freeing must cope with atomics that got only some of their ties or none, as their rings list
  // just what was really made.
  for (RpClumpObj* c : clumps) RpClumpFree(c);
  RpWorldFree(world);
}

}  // namespace
