#include "models/dmorph_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scene/scene_testkit.h"

namespace {

// A clump of one atomic whose geometry has `vertices` vertices at x = 10 * index.
RpClumpObj* HeadClump(int vertices) {
  RpGeometryObj* g = RpGeometryMake(vertices, 0, RpGeometryPositions);
  for (int i = 0; i < vertices; ++i) g->morphTarget[0].verts[i] = {10.0f * float(i), 0, 0};
  RpAtomicObj* a = RpAtomicMake();
  RpAtomicGeometrySet(a, g, 0);
  RpGeometryRelease(g);
  RpClumpObj* clump = RpClumpMake();
  Frame* root = RwFrameMake();
  RpClumpFrameSet(clump, root);
  RpAtomicFrameSet(a, root);
  RpClumpAtomicAdd(clump, a);
  return clump;
}

// The base facials: six vertices, one target moving vertices 3 and 4 by 1 and 2 along x.
RpClumpObj* BaseFacials() {
  RpClumpObj* clump = HeadClump(6);
  RpGeometryObj* g = RpAtomicFromClumpLink(clump->atomicList.next)->geometry;
  RpDMorphGeometryCreateTargets(g, 1);
  RpDMorphTarget& t = RpDMorphGeometryTargetSetGet(g)->targets[0];
  t.flags = rpDMORPHPOSITIONS;
  t.mapLength = 2;
  t.map = static_cast<uint8_t*>(RwMemoryFunctionsGet()->zeroAlloc(1, 2));
  t.map[0] = 0x03, t.map[1] = 0x82;
  t.elementCount = 2;
  t.data = RwMemoryFunctionsGet()->zeroAlloc(2, 12);
  t.positions = static_cast<Vector3*>(t.data);
  t.positions[0] = {1, 0, 0};
  t.positions[1] = {2, 0, 0};
  return clump;
}

class HeadTest : public scenetest::SceneTest {
 protected:
  void RegisterPlugins() override {
    scenetest::SceneTest::RegisterPlugins();
    ASSERT_TRUE(RpDMorphInstall());
  }
  void SetUp() override {
    scenetest::SceneTest::SetUp();
    // Two frames of weight 1 held for 5 s each, the second leading back to the first: the
    // animation ends there.
    smile_ = RpDMorphAnimationMake(1);
    RpDMorphAnimationFramesMake(smile_, 0, 2);
    smile_->targets[0].frames[0] = {1.0f, 1.0f, 5.0f, 0.2f, 1};
    smile_->targets[0].frames[1] = {1.0f, 1.0f, 5.0f, 0.2f, 0};
  }
  void TearDown() override {
    heads_.clear();
    for (RpClumpObj* c : clumps_) RpClumpFree(c);
    HeadStaticsReset();
    RpDMorphAnimationFree(smile_);
    scenetest::SceneTest::TearDown();
  }
  void Pool() {
    ASSERT_NE(HeadVertexPoolBuildFrom(BaseFacials()), nullptr);
    HeadFacialRegister(smile_, 0);
  }
  HeadObject* Head(int vertices = 6) {
    clumps_.push_back(HeadClump(vertices));
    heads_.push_back(std::make_unique<HeadObject>());
    heads_.back()->AttachClump(clumps_.back());
    return heads_.back().get();
  }
  static float X(HeadObject* h, int vertex) {
    return h->baseHead.instance->GetAtomic(0)->geometry->morphTarget[0].verts[vertex].x;
  }
  // One frame of a head in view: its face steps, it was drawn, its morph is applied.
  static void Frame(HeadObject* h) {
    h->UpdateFace(0, 0.5f);
    h->baseHead.instance->lastVisible = 1;
    h->UpdateMorph();
  }
  DMorphAnimation* smile_ = nullptr;
  std::vector<RpClumpObj*> clumps_;
  std::vector<std::unique_ptr<HeadObject>> heads_;
};

TEST_F(HeadTest, APlayingHeadMorphsAndStoppingRestoresTheRestShape) {
  Pool();
  HeadObject* h = Head();
  ASSERT_EQ(h->valid, 1);
  h->PlayFacial(0, 0);
  Frame(h);
  ASSERT_NE(h->poolBuffer, nullptr);
  const float moved[6] = {0, 10, 20, 31, 42, 50};
  for (int v = 0; v < 6; ++v) EXPECT_FLOAT_EQ(X(h, v), moved[v]) << v;
  Frame(h);  // from the rest shape again: no build-up
  EXPECT_FLOAT_EQ(X(h, 4), 42);
  h->PlayFacial(-1, 0);
  EXPECT_EQ(h->poolBuffer, nullptr);
  for (int v = 0; v < 6; ++v) EXPECT_FLOAT_EQ(X(h, v), 10.0f * v) << v;
  EXPECT_EQ(HeadStaticsGet().inUse[0], 0);
}

TEST_F(HeadTest, AHeadOutOfViewGivesItsBufferBackAndTheAnimationEndsOnItsLoop) {
  Pool();
  HeadObject* h = Head();
  h->PlayFacial(0, 0);
  Frame(h);
  h->baseHead.instance->lastVisible = 0;
  h->UpdateFace(0, 0.5f);
  h->UpdateMorph();
  EXPECT_EQ(h->poolBuffer, nullptr);
  EXPECT_FLOAT_EQ(X(h, 3), 30);
  Frame(h);  // back in view: takes a buffer and shows the animation again
  EXPECT_NE(h->poolBuffer, nullptr);
  EXPECT_FLOAT_EQ(X(h, 3), 31);
  h->UpdateFace(0, 10.0f);  // the frame loops: the facial is over
  EXPECT_EQ(h->currentAnimation, nullptr);
  EXPECT_EQ(h->poolBuffer, nullptr);
  EXPECT_FLOAT_EQ(X(h, 3), 30);
}

TEST_F(HeadTest, FiveOfSixHeadsInViewMorph) {
  Pool();
  std::vector<HeadObject*> six;
  for (int i = 0; i < 6; ++i) six.push_back(Head());
  for (HeadObject* h : six) h->PlayFacial(0, 0);
  for (HeadObject* h : six) Frame(h);
  int morphing = 0;
  for (HeadObject* h : six) morphing += h->poolBuffer != nullptr && X(h, 3) == 31.0f;
  EXPECT_EQ(morphing, 5);
  EXPECT_EQ(six[5]->poolBuffer, nullptr);
  EXPECT_FLOAT_EQ(X(six[5], 3), 30);
  six[0]->StopFacial();  // a buffer comes free: the sixth takes it on its next pass
  Frame(six[5]);
  EXPECT_FLOAT_EQ(X(six[5], 3), 31);
}

TEST_F(HeadTest, AHeadOfAnotherVertexCountNeverMorphs) {
  Pool();
  testing::internal::CaptureStdout();
  HeadObject* h = Head(7);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Vertex count mismatch 6 vs 7"), std::string::npos) << out;
  EXPECT_EQ(h->valid, 0);
  h->PlayFacial(0, 0);
  testing::internal::CaptureStdout();
  Frame(h);
  Frame(h);
  testing::internal::GetCapturedStdout();
  for (int v = 0; v < 7; ++v) EXPECT_FLOAT_EQ(X(h, v), 10.0f * v) << v;
}

TEST_F(HeadTest, WithoutBaseFacialsHeadsDrawUnmorphed) {
  HeadObject* h = Head();
  EXPECT_EQ(h->valid, 0);
  EXPECT_EQ(h->GetBase(), &h->baseHead);
  h->PlayFacial(0, 0);  // nothing registered
  Frame(h);
  EXPECT_FLOAT_EQ(X(h, 3), 30);
}

TEST_F(HeadTest, TheFacialTableCountsRegistrations) {
  Pool();  // registers at 0: count 1
  HeadObject* h = Head();
  h->PlayFacial(1, 0);  // at the count: nothing
  EXPECT_EQ(h->currentAnimation, nullptr);
  for (int i = 0; i < 19; ++i) HeadFacialRegister(smile_, -1);
  EXPECT_EQ(HeadStaticsGet().registered, 20);
  HeadFacialRegister(smile_, -1);  // full: refused
  EXPECT_EQ(HeadStaticsGet().registered, 20);
  HeadFacialRegister(smile_, 20);  // no such place
  EXPECT_EQ(HeadStaticsGet().registered, 20);
  // A running animation goes on unless forced.
  DMorphAnimation* other = RpDMorphAnimationMake(1);
  HeadStaticsGet().facials[3] = other;
  h->PlayFacial(0, 0);
  h->PlayFacial(3, 0);
  EXPECT_EQ(h->currentAnimation, smile_);
  h->PlayFacial(3, 1);
  EXPECT_EQ(h->currentAnimation, other);
  h->StopFacial();
  RpDMorphAnimationFree(other);
}

}  // namespace
