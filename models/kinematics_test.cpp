#include "models/kinematics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/event_man.h"
#include "core/game_events.h"
#include "models/anim_test_fixture.h"
#include "vevuz/plugin/skin/rpskin.h"
#include "vevuz/world/rpclump.h"

namespace {

class KinematicsTest : public animtest::AnimSampleTest {};

float Dist(const Vec3& a, const Vec3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}
Vec3 Pos(const Matrix4* m) { return Vec3{m->m[12], m->m[13], m->m[14]}; }

TEST_F(KinematicsTest, ReleaseFollowsTheRampStates) {
  KinChain c{};
  c.flags = KIN_AXIS_X;
  // An idle chain: nothing changes; the flags come back without 0x40.
  EXPECT_EQ(KinChain::Release(&c, 0.16f), KIN_AXIS_X);
  EXPECT_EQ(c.flags, KIN_AXIS_X);
  Vec3 target{1, 2, 3};
  KinChain::Engage(&c, &target, 0.24f);
  EXPECT_EQ(c.flags, KIN_AXIS_X | KIN_ENGAGING | KIN_ACTIVE);
  EXPECT_EQ(KinChain::Release(&c, 0.16f), KIN_AXIS_X | KIN_RELEASING | KIN_ACTIVE);
  EXPECT_EQ(c.target, nullptr);
  EXPECT_FLOAT_EQ(c.rampTotal, 0.16f);
  // A second release reports the chain still active and does not restart the ramp.
  c.rampRemaining = 0.05f;
  EXPECT_EQ(KinChain::Release(&c, 0.5f), KIN_ACTIVE);
  EXPECT_FLOAT_EQ(c.rampRemaining, 0.05f);
}

TEST_F(KinematicsTest, ATargetBeyondReachStraightensTheLimbAndPointsItAtTheTarget) {
  Kinematics* k = MakeCharacter();
  Kinematics::Update(k);
  KinChain& arm = k->controls.chains[1];  // bones 6 to 9
  const Vec3 shoulder = Pos(k->GetBoneMatrix(6));
  const Vec3 target{shoulder.x + 2.0f, shoulder.y + 6.0f, shoulder.z + 10.0f};  // far out of reach
  KinChain::Engage(&arm, &target, 0.0f);
  Kinematics::Update(k);
  const Vec3 s = Pos(k->GetBoneMatrix(6)), e = Pos(k->GetBoneMatrix(7)), hand = Pos(k->GetBoneMatrix(9));
  // Straight: shoulder to hand is the sum of the bone lengths.
  EXPECT_NEAR(Dist(s, hand), arm.l1 + arm.l2, 0.02f);
  EXPECT_NEAR(Dist(s, e), arm.l1, 0.01f);
  // Pointed at the target.
  const Vec3 u{hand.x - s.x, hand.y - s.y, hand.z - s.z}, g{target.x - s.x, target.y - s.y, target.z - s.z};
  const float cosine = (u.x * g.x + u.y * g.y + u.z * g.z) / (Dist(s, hand) * Dist(s, target));
  EXPECT_GT(cosine, 0.999f);
}

TEST_F(KinematicsTest, TargetsWithinReachAreReachedByEveryLimbAndAReleaseEndsTheSameFrame) {
  struct Case {
    int chain;
    int root, end;  // bones
    Vec3 offset;    // the target from the limb's root
  } cases[] = {
      {1, 6, 9, {0.6f, -0.3f, 1.4f}},     // left arm, hand end
      {0, 11, 14, {-0.5f, 0.4f, 1.5f}},   // right arm (bends the other way)
      {3, 15, 17, {0.0f, -2.2f, 1.2f}},   // left leg, ankle end
      {2, 19, 21, {0.2f, -1.8f, -1.0f}},  // right leg
  };
  for (const Case& c : cases) {
    Kinematics* k = MakeCharacter();
    Kinematics::Update(k);
    KinChain& limb = k->controls.chains[c.chain];
    const Vec3 root = Pos(k->GetBoneMatrix(c.root));
    const Vec3 target{root.x + c.offset.x, root.y + c.offset.y, root.z + c.offset.z};
    KinChain::Engage(&limb, &target, 0.0f);
    Kinematics::Update(k);
    EXPECT_NEAR(Dist(Pos(k->GetBoneMatrix(c.end)), target), 0.0f, 0.05f) << c.chain;
    // The limb keeps its bone lengths.
    EXPECT_NEAR(Dist(Pos(k->GetBoneMatrix(c.root)), Pos(k->GetBoneMatrix(c.root + 1))), limb.l1, 0.01f) << c.chain;
    KinChain::Release(&limb, 0.0f);
    Kinematics::Update(k);
    EXPECT_FALSE(limb.flags & KIN_ACTIVE);
    EXPECT_EQ(limb.target, nullptr);
    EXPECT_GT(Dist(Pos(k->GetBoneMatrix(c.end)), target), 0.3f) << c.chain;  // back to the animated pose
  }
}

TEST_F(KinematicsTest, TheHeadTurnsTowardItsTargetUpToFortyFiveDegrees) {
  struct Case {
    float degrees;  // where the target lies, from straight ahead
    float expect;   // the head's turn
  } cases[] = {{30.0f, 30.0f}, {80.0f, 45.0f}};
  for (const Case& c : cases) {
    Kinematics* k = MakeCharacter();
    Kinematics::Update(k);
    const Vec3 head = Pos(k->GetBoneMatrix(4));
    const float a = c.degrees * 3.14159265f / 180.0f;
    const Vec3 target{head.x + 10.0f * std::sin(a), head.y, head.z + 10.0f * std::cos(a)};
    KinControl::Engage(&k->controls.control, &target, 0.0f);
    for (int i = 0; i < 60; ++i) Kinematics::Update(k);
    const Matrix4* m = k->GetBoneMatrix(4);
    const float turned = std::atan2(m->m[8], m->m[10]) * 180.0f / 3.14159265f;
    EXPECT_NEAR(turned, c.expect, 2.0f) << c.degrees;
    // Released over 0.24 s the head goes back to the animated pose.
    KinControl::Release(&k->controls.control, 0.24f);
    for (int i = 0; i < 20; ++i) Kinematics::Update(k);
    const Matrix4* back = k->GetBoneMatrix(4);
    EXPECT_NEAR(std::atan2(back->m[8], back->m[10]), 0.0f, 0.1f) << c.degrees;
    EXPECT_FALSE(k->controls.control.flags & KIN_ACTIVE);
  }
}

// Every character is made from the one shared player body: a render info per atomic, each
// skinned atomic bound to the body's hierarchy, the bone count from the skin, and channels
// of its own, so that two characters placed apart keep their own poses although both were
// made from (and place) the same model.
TEST_F(KinematicsTest, CharactersMadeFromOneBodyKeepTheirOwnPoses) {
  RpClumpObj* body = ZorPlayer::BodyClump(0);
  Kinematics* a = MakeCharacter(0, 1);
  Kinematics* b = MakeCharacter(1, 1);
  EXPECT_EQ(a->clump, body);
  ASSERT_EQ(a->renderInfoCount, RpClumpAtomicCount(body));
  const RpHAnimHierarchyObj* model = RenderInfo::FindHierarchy(RpClumpFrameGet(body));
  ASSERT_NE(model, nullptr);
  for (int i = 0; i < a->renderInfoCount; ++i) {
    const RenderInfo& info = a->renderInfos[i];
    ASSERT_NE(info.skin, nullptr) << i;
    EXPECT_EQ(info.hierarchy, model) << i;
    EXPECT_EQ(RpSkinAtomicHierarchyGet(info.atomic), model) << i;
  }
  EXPECT_EQ(a->boneCount, RpSkinBoneCountGet(a->renderInfos[0].skin));
  EXPECT_NE(a->skel.output->hierarchy, model);
  EXPECT_NE(a->skel.output->hierarchy, b->skel.output->hierarchy);
  const Vec4 left{10.0f, 0.0f, 0.0f, 1.0f}, right{-10.0f, 0.0f, 0.0f, 1.0f};
  AnimSkel::SetPosition(&a->skel, &left);
  AnimSkel::SetPosition(&b->skel, &right);
  for (int i = 0; i < 3; ++i) {
    Kinematics::Update(a);
    Kinematics::Update(b);
  }
  EXPECT_NEAR(a->GetBoneMatrix(0)->m[12], 10.0f, 1.0f);
  EXPECT_NEAR(b->GetBoneMatrix(0)->m[12], -10.0f, 1.0f);
}

TEST_F(KinematicsTest, TheTableRefusesMoreCharactersThanItHolds) {
  Kinematics::TableReset();
  static Kinematics extra[Kinematics::kTableMax + 1];
  for (int i = 0; i < Kinematics::kTableMax; ++i) EXPECT_EQ(extra[i].Init(0, i % 10), 1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(extra[Kinematics::kTableMax].Init(0, 0), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("more than 100 characters"), std::string::npos);
  EXPECT_EQ(Kinematics::count, Kinematics::kTableMax);
  Kinematics k;
  testing::internal::CaptureStdout();
  EXPECT_EQ(Kinematics::Init(&k, ZorPlayer::BodyClump(0), 0, 0, 1.0f), 0);
  testing::internal::GetCapturedStdout();
  EXPECT_NE(k.magic, Kinematics::kMagic);
  AnimSkel::Release(&k.skel);
  Kinematics::TableReset();
}

TEST_F(KinematicsTest, UpdatingAnUninitialisedCharacterHalts) {
  Kinematics k;
  EXPECT_EXIT(Kinematics::Update(&k), testing::ExitedWithCode(1),
              "Kinematics::Update\\(\\) - UPDATING UNINITIALIZED KINEMATICS - stopped with while\\(1\\)");
}

TEST_F(KinematicsTest, PassedTagsReachTheEventBus) {
  Kinematics* k = MakeCharacter(2, 1);
  AnimMan::PlayAnim(&k->skel, 215, 0, 0.0f);
  static int events = 0;
  events = 0;
  EventMan::Init();
  EventMan::Subscribe(EVENT_ANIM_TAG, [](int, const void*, uint64_t) { return ++events, 0; }, 0, 2);
  for (int i = 0; i < 120; ++i) {
    Kinematics::Update(k);
    EventMan::AnimEventsPost();
  }
  // Every tag the throw passes (its plant and its release) is posted once.
  EXPECT_EQ(events, AnimMan::GetFileInfo(215, 0)->tagCount);
}

}  // namespace
