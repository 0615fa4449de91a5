#include "models/replay.h"

#include <gtest/gtest.h>

#include <cmath>

#include "models/anim_blend.h"
#include "models/anim_test_fixture.h"

namespace {

constexpr float kPi = 3.14159265358979f;

TEST(ReplayAngles, PackAndUnpack) {
  struct Case {
    float heading;
    uint32_t code;
    float back;
  } cases[] = {
      {kPi, 4095, kPi},
      {-kPi, 0, -kPi},
      {0.0f, 2047, 2047.0f / 4095.0f * 2.0f * kPi - kPi},
      {-kPi / 2.0f, 1023, 1023.0f / 4095.0f * 2.0f * kPi - kPi},
  };
  for (const Case& c : cases) {
    const uint32_t p = Replay::PackAngles(c.heading, 0.0f, 0.0f);
    EXPECT_EQ(p & 0xFFF, c.code) << c.heading;
    float h, x, z;
    Replay::UnpackAngles(p, &h, &x, &z);
    EXPECT_NEAR(h, c.back, 1e-5f) << c.heading;
    EXPECT_NEAR(x, 0.0f, 2.0f * kPi / 1023.0f);  // truncated to 10 bits
  }
}

// The match program's reset leaves the replay off at a step of 0.033 a frame and keeps a
// started recording; the front end's, which never replays, clears all three words.
TEST(ReplayControlReset, EachProgramClearsItsOwnWords) {
  struct Case {
    int frontEnd;
    float step;
    int recordingStarted;
  } cases[] = {{0, 0.033f, 1}, {1, 0.0f, 0}};
  for (const Case& c : cases) {
    ReplayControl::frontEnd = c.frontEnd;
    ReplayControl::active = 1;
    ReplayControl::step = 0.5f;
    ReplayControl::recordingStarted = 1;
    ReplayControl::Reset();
    EXPECT_EQ(ReplayControl::active, 0) << c.frontEnd;
    EXPECT_EQ(ReplayControl::step, c.step) << c.frontEnd;
    EXPECT_EQ(ReplayControl::recordingStarted, c.recordingStarted) << c.frontEnd;
  }
  ReplayControl::frontEnd = 0;
  ReplayControl::Reset();
  ReplayControl::recordingStarted = 0;
}

class ReplayTest : public animtest::AnimSampleTest {};

TEST_F(ReplayTest, AnEmptyRecordingHasNoTimes) {
  Replay::StartRecording(-1);
  EXPECT_FLOAT_EQ(Replay::GetEarliestTime(), 99999.016f);
  EXPECT_EQ(Replay::GetLatestTime(), 0.0f);
}

TEST_F(ReplayTest, ASetTwiceInAFrameLeavesOneEventWithTheLaterTime) {
  Kinematics* k = MakeCharacter(0, 1);
  Replay::StartRecording(-1);
  AnimSkel::SetEventContext(&k->skel);
  AnimChannel* c = &k->skel.channels[2];
  AnimChannel::PlayAnim(c, 3, 0);
  AnimChannel::SetCurrentTime(c, 0.1f);
  AnimChannel::SetCurrentTime(c, 0.3f);
  ReplayFrame* f = Replay::s_current;
  Replay::EndFrame();
  ASSERT_EQ(f->eventCount, 1);
  EXPECT_EQ(f->firstEvent[0].head & 0x1F, kEventSet);
  EXPECT_EQ((f->firstEvent[0].head >> 11) & 0x1F, 2);
  EXPECT_FLOAT_EQ(f->firstEvent[0].value, 0.3f);
  EXPECT_EQ(f->firstEvent[0].key, Replay::AnimKey(0, 3));
}

TEST_F(ReplayTest, PlayForwardStepsTheClockAndPosesFromTheRecording) {
  Kinematics* k = MakeCharacter(0, 1);
  AnimTimeStep = 0.033f;
  Replay::StartRecording(-1);
  AnimMan::PlayAnim(&k->skel, 3, 0, 0.0f);  // running: the body moves every frame
  for (int i = 0; i < 30; ++i) {
    Kinematics::Update(k);
    Kinematics::EndFrame();
  }
  const Vec3 live = k->skel.position;
  // The pose as it was shown in the last recorded frame.
  RpHAnimHierarchyObj* out = k->skel.output->hierarchy;
  const std::vector<uint8_t> shown(RpHAnimKeyBuffer(out, 0), RpHAnimKeyBuffer(out, 0) + 24 * out->numNodes);
  const float earliest = Replay::GetEarliestTime(), latest = Replay::GetLatestTime();
  EXPECT_NEAR(latest - earliest, 29 * 0.033f - 0.016f, 1e-3f);
  ReplayControl::SetActive(1);
  Replay::ResetTime();
  // Full steps of 0.033 land on recorded frames; half speed moves half as far.
  ReplayControl::PlayForward(0.98f);
  EXPECT_NEAR(Replay::s_playClock, earliest + 0.033f, 1e-5f);
  ReplayControl::PlayForward(0.5f);
  EXPECT_NEAR(Replay::s_playClock, earliest + 0.033f + 0.0165f, 1e-5f);
  // The clock stays within the recording.
  for (int i = 0; i < 100; ++i) ReplayControl::PlayForward(1.0f);
  EXPECT_NEAR(Replay::s_playClock, latest, 1e-5f);
  // At the end the character stands where it was last recorded.
  EXPECT_NEAR(k->skel.position.z, live.z, 0.05f);
  for (int i = 0; i < 200; ++i) ReplayControl::PlayBackward(1.0f);
  EXPECT_NEAR(Replay::s_playClock, earliest, 1e-5f);
  EXPECT_LT(k->skel.position.z, live.z - 10.0f);  // back near the start of the run
  // Forward again to the end: the pose is rebuilt from the recorded events.
  g_CompressedKeyCharacter = &k->keyCharacter;
  auto sameAsShown = [&]() {
    for (int i = 0; i < out->numNodes; ++i) {
      CompressedKeyDecoded a, b;
      CompressedKeyDecode(shown.data() + 24 * i, shown[size_t(24 * i + 8)], &a);
      const auto* key = static_cast<const uint8_t*>(RpHAnimKeyGet(out, 0, i));
      CompressedKeyDecode(key, key[8], &b);
      if (std::fabs(a.q.x * b.q.x + a.q.y * b.q.y + a.q.z * b.q.z + a.q.w * b.q.w) < 0.999f) return false;
    }
    return true;
  };
  EXPECT_FALSE(sameAsShown());  // at the start of the run the legs were elsewhere
  for (int i = 0; i < 100; ++i) ReplayControl::PlayForward(1.0f);
  EXPECT_TRUE(sameAsShown());
  EXPECT_NEAR(k->skel.position.z, live.z, 0.05f);
  ReplayControl::SetActive(0);
}

// More characters than the replay holds: those it holds play back from the recording,
// the others record nothing and stay where they are live; nothing halts.
TEST_F(ReplayTest, CharactersPastTheCapacityStayLiveAndNothingHalts) {
  constexpr int kCharacters = kReplayCharacters + 8;
  std::vector<Kinematics*> ks;
  for (int i = 0; i < kCharacters; ++i) ks.push_back(MakeCharacter());
  ASSERT_EQ(ks.back()->characterNumber, kCharacters - 1);
  AnimTimeStep = 0.033f;
  Replay::StartRecording(-1);
  for (Kinematics* k : ks) AnimMan::PlayAnim(&k->skel, 3, 0, 0.0f);  // running
  for (int f = 0; f < 20; ++f) {
    for (Kinematics* k : ks) Kinematics::Update(k);
    Kinematics::EndFrame();
  }
  std::vector<Vec3> live;
  for (Kinematics* k : ks) live.push_back(k->skel.position);
  ReplayControl::SetActive(1);
  Replay::ResetTime();
  ReplayControl::PlayForward(1.0f);
  for (int i = 0; i < kCharacters; ++i) {
    const bool held = i < kReplayCharacters;
    // Held characters go back to near the start of their run; the others stay live.
    if (held) {
      EXPECT_LT(ks[size_t(i)]->skel.position.z, live[size_t(i)].z - 5.0f) << i;
    } else {
      EXPECT_EQ(ks[size_t(i)]->skel.position.z, live[size_t(i)].z) << i;
    }
  }
  for (int i = 0; i < 100; ++i) ReplayControl::PlayForward(1.0f);
  EXPECT_NEAR(ks[kReplayCharacters - 1]->skel.position.z, live[kReplayCharacters - 1].z, 0.05f);
  ReplayControl::SetActive(0);
}

// Blend trees: leaves, channels and rates.
class BlendTreeTest : public animtest::AnimSampleTest {};

TEST_F(BlendTreeTest, ADepthTwoTreeHandsOutChannelsInPreOrder) {
  AnimBlendNode root;
  AnimBlendNode::Init(&root);
  const int ids[4] = {10, 11, 12, 13};
  const int dbs[4] = {0, 0, 0, 0};
  EXPECT_EQ(AnimBlendNode::Build(&root, ids, dbs, 2), 4);
  AnimChannel channels[7];
  EXPECT_EQ(AnimBlendNode::ChannelsAssign(&root, channels), 7);
  EXPECT_EQ(root.channel, &channels[0]);
  EXPECT_EQ(root.left->channel, &channels[1]);
  EXPECT_EQ(root.left->left->channel, &channels[2]);
  EXPECT_EQ(root.left->right->channel, &channels[3]);
  EXPECT_EQ(root.right->channel, &channels[4]);
  EXPECT_EQ(root.right->right->channel, &channels[6]);
  const int leaves[4] = {root.left->left->animation, root.left->right->animation, root.right->left->animation,
                         root.right->right->animation};
  EXPECT_EQ(leaves[0], 10);
  EXPECT_EQ(leaves[3], 13);
  EXPECT_EQ(AnimBlendNode::FirstLeaf(&root)->animation, 10);
  EXPECT_TRUE(AnimBlendNode::Contains(&root, 12, 0));
  EXPECT_FALSE(AnimBlendNode::Contains(&root, 12, 1));
  // Rates: each leaf's duration over the average of the four.
  AnimBlendNode::RatesSet(&root, ids, dbs, 4);
  float sum = 0;
  for (int id : ids) sum += AnimMan::GetAnimSlot(id, 0)->anim->duration;
  EXPECT_NEAR(root.left->left->rate, AnimMan::GetAnimSlot(10, 0)->anim->duration / (sum / 4), 1e-5f);
  AnimBlendNode::FreeChildren(&root);
}

TEST_F(BlendTreeTest, DirectionSelectsTheTreeAndABadDatabaseHalts) {
  AnimBlendSet set;
  AnimBlendSet::Init(&set);
  AnimChannel channels[7];
  const int ids[12] = {17, 18, 19, 20, 21, 22, 23, 24, 17, 18, 19, 20};
  const int dbs[12] = {};
  AnimBlendSet::Build(&set, channels, ids, dbs, 0);
  EXPECT_EQ(AnimBlendSet::Select(&set, -0.5f), set.left);
  EXPECT_EQ(AnimBlendSet::Select(&set, 0.5f), set.straight);
  EXPECT_EQ(AnimBlendSet::Select(&set, 1.5f), set.right);
  AnimBlendSet single;
  AnimBlendSet::Init(&single);
  AnimBlendSet::Build(&single, channels, ids, dbs, 1);
  EXPECT_EQ(AnimBlendSet::Select(&single, -0.5f), single.straight);
  EXPECT_EQ(AnimBlendSet::Select(&single, 1.5f), single.straight);
  AnimBlendSet::Free(&set);
  AnimBlendSet::Free(&single);
  AnimBlendNode leaf;
  AnimBlendNode::Init(&leaf);
  const int bad[1] = {4};
  EXPECT_EXIT(AnimBlendNode::RatesSet(&leaf, ids, bad, 1), testing::ExitedWithCode(1),
              "data.h - MY_ASSERT got a release mode assertion");
}

}  // namespace
