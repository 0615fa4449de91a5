/*
 * These tests build small clumps, draw them through instances and attached models, and judge the
 * result by the log of atomic draws and by the state left in the clump. The fixture supplies one
 * camera at a time, already between draw-begin and draw-end, so a test sets placement, masks or
 * alpha first and then renders. The log is cleared before a draw whose count matters, since it
 * accumulates. Clumps, instances and attachments are plain pointers without owners, so each test
 * frees the clumps it made. A derived fixture adds the hierarchy and skin plugins for the bone
 * binding test.
 */
#include "scene/model_layer.h"

#include "scene/object.h"
#include "scene/scene_testkit.h"
#include "vevuz/plugin/skin/rpskin_testkit.h"

namespace {

using scenetest::ClumpOf;
using scenetest::Draws;

class ModelLayerTest : public scenetest::SceneTest {
 protected:
  // The camera goes first, while whatever the base fixture tears down is still up.
  void TearDown() override {
    if (camera_) worldtest::CameraFree(camera_);
    scenetest::SceneTest::TearDown();
  }
  // A camera at the position looking along +z, drawing.
  EngineCamera* Camera(Vector3 at) {
    // The previous camera is freed on each call, so a pointer returned earlier must not be used
    // after the next one.
    if (camera_) worldtest::CameraFree(camera_);
    camera_ = worldtest::CameraAt(at);
    RwCameraDrawBegin(camera_);
    return camera_;
  }
  EngineCamera* camera_ = nullptr;
};

Matrix At(float x, float y, float z) {
  Matrix m{};
  RwMatrixSetIdentity(&m);
  m.pos = Vector3{x, y, z};
  return m;
}

TEST_F(ModelLayerTest, SharedInstancesDrawTheirOwnAtomicsAndPlacements) {
  RpClumpObj* clump = ClumpOf(5);
  ClumpInstance a, b;
  ASSERT_TRUE(a.Create(clump, 0));
  ASSERT_TRUE(b.Create(clump, 0));
  EXPECT_TRUE(a.Shared());
  EXPECT_EQ(a.clump, clump);  // nothing is copied per instance
  // On a shared instance this changes only the mask of `a`; the clump they both use is updated
  // when one of them draws.
  EXPECT_TRUE(a.SetAtomicVisible(3, 0));
  const Matrix pa = At(-2, 0, 30), pb = At(2, 0, 30);
  a.SetMatrix(&pa);
  b.SetMatrix(&pb);
  EngineCamera* camera = Camera({0, 0, 0});
  // The second round catches leaks between instances: after `b` has drawn, the clump shows atomic
  // 3 and stands at x = 2, and `a` must hide the atomic and move the clump back to -2.
  for (int round = 0; round < 2; ++round) {
    Draws::Log().clear();
    ASSERT_TRUE(a.Render(camera));
    EXPECT_EQ(Draws::Log().size(), 4u) << "the first instance hides atomic 3";
    EXPECT_EQ(Draws::Of(a.GetAtomic(3)), 0);
    EXPECT_FLOAT_EQ(RpClumpFrameGet(clump)->modelling.pos.x, -2.0f);
    Draws::Log().clear();
    ASSERT_TRUE(b.Render(camera));
    EXPECT_EQ(Draws::Log().size(), 5u) << "the second shows it";
    EXPECT_FLOAT_EQ(RpClumpFrameGet(clump)->modelling.pos.x, 2.0f);
  }
  RpClumpFree(clump);
}

TEST_F(ModelLayerTest, AtomicVisibilityBySharingAndIndex) {
  RpClumpObj* clump = ClumpOf(40);
  ClumpInstance shared, cloned;
  ASSERT_TRUE(shared.Create(clump, 0));
  ASSERT_TRUE(cloned.Create(clump, 1));
  // Both instances have 40 atomics, but the limits differ: a shared one is bounded by its 32-bit
  // mask, so 31 is the last index taken, while a clone goes by its atomic count, so 39 is.
  // Negative indexes are refused by both.
  struct Case {
    ClumpInstance* instance;
    int index;
    bool done;
  } cases[] = {{&shared, 31, true}, {&shared, 32, false}, {&shared, -1, false}, {&cloned, 32, true},
               {&cloned, 39, true}, {&cloned, 40, false}, {&cloned, -3, false}};
  for (const Case& c : cases) EXPECT_EQ(c.instance->SetAtomicVisible(c.index, 0), c.done) << c.index;
  EXPECT_EQ(cloned.GetAtomic(32)->object.header.flags & RpAtomicRender, 0);
  EXPECT_NE(cloned.GetAtomic(31)->object.header.flags & RpAtomicRender, 0);
  // A shared instance's atomics past the mask's 32 bits stay shown.
  const Matrix far = At(20, 0, 200);
  shared.SetMatrix(&far);
  // With culling off the draw count depends on the mask alone: 40 atomics less the hidden one
  // gives 39.
  shared.cull = 0;
  ASSERT_TRUE(shared.Render(Camera({0, 0, 0})));
  EXPECT_EQ(Draws::Log().size(), 39u) << "all but atomic 31";
  EXPECT_EQ(Draws::Of(shared.GetAtomic(31)), 0);
  EXPECT_EQ(Draws::Of(shared.GetAtomic(39)), 1);
  ClumpInstance none;
  EXPECT_FALSE(none.SetAtomicVisible(0, 1));
  RpClumpFree(clump);
}

TEST_F(ModelLayerTest, TheNearTestCullsACameraWithinOnePointTwoRadii) {
  RpClumpObj* clump = ClumpOf(1);
  ClumpInstance i;
  ASSERT_TRUE(i.Create(clump, 1));
  const float r = i.localSphere.radius;
  ASSERT_GT(r, 0.0f);
  // The distances straddle the limit. With r = 2 the limit is 2.4: a camera at 2.2 is too near and
  // one at 2.6 is not. The second row repeats the near distance with the test off, which shows
  // that the frustum is not what rejected it.
  struct Case {
    float distance;
    int nearTest;
    bool drawn;
  } cases[] = {{1.1f * r, 1, false}, {1.1f * r, 0, true}, {1.3f * r, 1, true}, {50.0f, 1, true}};
  for (const Case& c : cases) {
    i.nearTest = c.nearTest;
    Draws::Log().clear();
    EXPECT_EQ(i.Render(Camera({0, 0, -c.distance})), c.drawn) << c.distance << " " << c.nearTest;
    EXPECT_EQ(i.lastVisible, c.drawn ? 1 : 0);
    EXPECT_EQ(Draws::Log().size(), c.drawn ? 1u : 0u);
  }
  // Behind the camera: outside the frustum whatever the near test says.
  i.nearTest = 0;
  EXPECT_FALSE(i.Render(Camera({0, 0, 50})));
  RpClumpFree(clump);
}

TEST_F(ModelLayerTest, AnAlphaDrawThenAnOpaqueOneShowsFullAlphaAgain) {
  RpClumpObj* clump = ClumpOf(2);
  ClumpInstance i;
  ASSERT_TRUE(i.Create(clump, 1));
  const Matrix p = At(0, 0, 20);
  i.SetMatrix(&p);
  EngineCamera* camera = Camera({0, 0, 0});
  RpMaterialObj* m = i.entries[1][0].material;
  // The alpha the material carries while its atomic is drawn.
  static RpMaterialObj* watched;
  // The render callback is a plain function pointer, so its lambda cannot capture; the material
  // and the alpha seen pass through statics.
  static int seen;
  watched = m;
  i.GetAtomic(1)->renderCallBack = [](RpAtomicObj* a) {
    seen = watched->colour.alpha;
    return a;
  };
  ASSERT_TRUE(i.RenderAlpha(camera, 128));
  EXPECT_EQ(seen, 128);
  // A clone shares its geometry with the source, and so its materials, so an alpha left at 128
  // could show in draws of other instances.
  EXPECT_EQ(m->colour.alpha, 255) << "put back after the draw";
  ASSERT_TRUE(i.Render(camera));
  EXPECT_EQ(seen, 255);
  RpClumpFree(clump);
}

TEST_F(ModelLayerTest, ACloneKeepsAtomicIndexesAndMoreThan256AreRefused) {
  RpClumpObj* clump = ClumpOf(6);
  RpClumpObj* copy = ClumpClone(clump);
  ASSERT_NE(copy, nullptr);
  PointerList a, b;
  ClumpCollectAtomics(clump, &a);
  ClumpCollectAtomics(copy, &b);
  ASSERT_EQ(a.count, b.count);
  for (int k = 0; k < a.count; ++k) {
    auto* sa = static_cast<RpAtomicObj*>(a.items[k]);
    auto* sb = static_cast<RpAtomicObj*>(b.items[k]);
    EXPECT_NE(sa, sb);
    // The same geometry at the same index shows that the order was kept and that only the atomics
    // were copied.
    EXPECT_EQ(sa->geometry, sb->geometry) << k;
  }
  // A list has no destructor, so its storage is released by hand.
  a.Release();
  b.Release();
  RpClumpFree(copy);
  RpClumpFree(clump);
  RpClumpObj* big = ClumpOf(257);
  EXPECT_EQ(ClumpClone(big), nullptr);
  ClumpInstance i;
  EXPECT_FALSE(i.Create(big, 1));
  EXPECT_TRUE(i.Create(big, 0)) << "sharing copies nothing";
  RpClumpFree(big);
}

TEST_F(ModelLayerTest, AFadedCharacterDrawsADepthPassThenABlendedOne) {
  RpClumpObj* clump = ClumpOf(3);
  // A full alpha takes one pass over the 3 atomics, and zero draws nothing and returns 0. At 128
  // the model is drawn twice, first for depth with colour writes off and then blended, giving 3 +
  // 3 = 6.
  struct Case {
    int alpha;
    size_t draws;
    int result;
  } cases[] = {{255, 3, 1}, {0, 0, 0}, {128, 6, 1}};
  for (const Case& c : cases) {
    AttachedModel model;
    ASSERT_TRUE(model.CreateMain(clump));
    model.main->cull = 0;
    model.alpha = uint8_t(c.alpha);
    Draws::Log().clear();
    EXPECT_EQ(model.Render(Camera({0, 0, 0})), c.result) << c.alpha;
    EXPECT_EQ(Draws::Log().size(), c.draws) << c.alpha;
    EXPECT_EQ(ModelLayer_ColourWritesState(), 1) << "colour writes are on after the draw";
  }
  RpClumpFree(clump);
}

TEST_F(ModelLayerTest, AModelWithoutAHierarchyIsPlacedAndReadsNoNodes) {
  RpClumpObj* clump = ClumpOf(2);
  AttachedModel model;
  ASSERT_TRUE(model.CreateMain(clump));
  ASSERT_TRUE(model.CreateSecondary(clump));
  const Matrix p = At(5, 0, 40);
  model.SetMatrix(&p);
  EXPECT_FLOAT_EQ(model.main->matrixCopy.pos.z, 40.0f);
  // The placement has no rotation, so the world centre is simply the local one moved by the
  // translation.
  EXPECT_FLOAT_EQ(model.main->worldSphere.centre.z, model.main->localSphere.centre.z + 40.0f);
  EXPECT_FLOAT_EQ(model.secondary->instance->worldSphere.centre.x, model.secondary->instance->localSphere.centre.x + 5);
  // The model has no destructor; what its create calls made is deleted here.
  delete model.secondary;
  delete model.main;
  RpClumpFree(clump);
}

TEST_F(ModelLayerTest, TextureOverridesMatchNamesIgnoringCase) {
  RpClumpObj* clump = ClumpOf(2);
  ClumpInstance i;
  ASSERT_TRUE(i.Create(clump, 1));
  // No material has a texture: nothing matches.
  EXPECT_FALSE(i.SetTextureByName("Circle", nullptr, -1));
  EXPECT_FALSE(i.SetTextureByName("Circle", nullptr, 2)) << "an atomic past the end";
  // A null name matches any material and -1 means every atomic, so the result counts one entry for
  // each of the two atomics.
  EXPECT_EQ(i.SetEnvMapCoefficient(nullptr, -1, 0.5f), 2);
  EXPECT_FLOAT_EQ(i.entries[1][0].envCoefficient, 0.5f);
  // The result is not a plain count: an index below -1 or an instance without a clump gives -1,
  // while an index past the last atomic gives 0.
  EXPECT_EQ(i.EnableMatFx(-2), -1);
  EXPECT_EQ(i.EnableMatFx(5), 0);
  ClumpInstance none;
  EXPECT_EQ(none.SetMatFxEffect(2, nullptr, -1), 0);
  EXPECT_EQ(none.EnableMatFx(-1), -1);
  RpClumpFree(clump);
}

}  // namespace

namespace {

class ModelLayerSkinTest : public ModelLayerTest {
 protected:
  // Plugins extend the engine's objects, so they have to be registered before the first clump is
  // created.
  void RegisterPlugins() override {
    ModelLayerTest::RegisterPlugins();
    ASSERT_TRUE(RpHAnimInstall());
    ASSERT_TRUE(RpSkinInstall());
  }
};

// Binding a hierarchy binds it to the clump's skinned atomics and to no other.
TEST_F(ModelLayerSkinTest, BindingAHierarchyReachesOnlyTheSkinnedAtomics) {
  RpClumpObj* bar = skintest::ClumpFromBytes(skintest::BarClumpBytes(RwRGBA{200, 200, 200, 255}));
  ASSERT_NE(bar, nullptr);
  RpClumpObj* plain = ClumpOf(2);
  const int32_t ids[2] = {1, 2};
  RpHAnimHierarchyObj* h = RpHAnimHierarchyMakeFromTables(2, nullptr, ids, 0, 36);
  ASSERT_NE(h, nullptr);
  // The result is the number of skinned atomics bound: one here, none for the plain clump.
  EXPECT_EQ(ClumpBindHierarchy(bar, h), 1);
  EXPECT_EQ(RpSkinAtomicHierarchyGet(RpAtomicFromClumpLink(bar->atomicList.next)), h);
  EXPECT_EQ(ClumpBindHierarchy(plain, h), 0);
  EXPECT_EQ(RpSkinAtomicHierarchyGet(RpAtomicFromClumpLink(plain->atomicList.next)), nullptr);
  RpClumpFree(bar);
  RpClumpFree(plain);
  // Freeing a clump does not free the hierarchy bound to it, so it is released separately, after
  // the atomic that points to it is gone.
  RpHAnimHierarchyFree(h);
}

// An attachment wraps a new shared instance of a clump or the very instance it is given, with
// its world radius doubled; without a hierarchy it has no bone to follow and stays disabled.
TEST_F(ModelLayerTest, AttachmentsWrapTheirInstanceAndFollowABoneOnlyWithAHierarchy) {
  RpClumpObj* clump = ClumpOf(1);
  AttachedModel model;
  ASSERT_TRUE(model.CreateMain(clump));
  // The table must be allocated before anything is attached; until then every index is refused.
  EXPECT_FALSE(model.Attach(0, clump, 4)) << "no table yet";
  ASSERT_TRUE(model.AllocAttachments(3));
  EXPECT_FALSE(model.Attach(3, clump, 4)) << "past the table";
  EXPECT_TRUE(model.Attach(0, nullptr, 4)) << "a clump-less attachment is an empty one";
  ASSERT_NE(model.GetAttachment(0), nullptr);
  EXPECT_EQ(model.GetAttachment(0)->instance, nullptr);
  ClumpInstance given;
  ASSERT_TRUE(given.Create(clump, 0));
  const float radius = given.worldSphere.radius;
  EXPECT_TRUE(model.AttachInstance(1, &given, 9));
  EXPECT_EQ(model.GetAttachment(1)->instance, &given) << "the instance is not copied";
  // The doubling is written into the caller's own instance, so its radius stays changed outside
  // the model too.
  EXPECT_FLOAT_EQ(given.worldSphere.radius, 2 * radius);
  EXPECT_EQ(model.GetAttachment(1)->boneMatrix, nullptr);
  EXPECT_EQ(model.GetAttachment(1)->enabled, 0);
  EXPECT_TRUE(model.Attach(2, clump, 9));
  ClumpInstance* made = model.GetAttachment(2)->instance;
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, &given);
  EXPECT_EQ(made->clump, clump) << "shared, not cloned";
  EXPECT_EQ(model.GetAttachment(2)->Render(Camera({0, 0, 0})), 0) << "disabled";
  // Attachments do not delete their instances, so the one made by Attach is deleted here; `given`
  // is a local and must not be.
  delete made;
  for (int i = 0; i < 3; ++i) delete model.GetAttachment(i);
  delete model.main;
  RpClumpFree(clump);
}

}  // namespace
