#include "models/anim_animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "models/anim_sample_disc.h"
#include "tools/node_anim_writer.h"
#include "tools/wad_writer.h"

namespace {

using nodeanim::Node;

// Root "A" with children "B" and "E"; "B" has "C", "C" has "D": depth-first order A B C D E.
std::vector<Node> FiveNodes() {
  std::vector<Node> n(5);
  const char* names[] = {"A", "B", "C", "D", "E"};
  for (int i = 0; i < 5; ++i) {
    n[i].name = names[i];
    n[i].channels[0] = {{0, float(i)}, {30, float(i + 1)}};
  }
  n[0].children = {"B", "E"};
  n[1].children = {"C"};
  n[2].children = {"D"};
  return n;
}

std::vector<uint8_t> Bytes(const std::vector<Node>& nodes) {
  std::vector<uint8_t> b;
  std::string error;
  EXPECT_TRUE(nodeanim::Build(nodes, &b, &error)) << error;
  return b;
}

void PutI32(std::vector<uint8_t>* b, size_t at, int32_t v) { std::memcpy(b->data() + at, &v, 4); }

// One named node with one key on each channel, as raw bytes (for broken files).
std::vector<uint8_t> RawSingle(const char* name, int32_t nodeCount) {
  std::vector<uint8_t> b(4 + 24 + 9 * 16 + 24 + 8, 0);
  PutI32(&b, 0, nodeCount);
  std::memcpy(b.data() + 4, name, std::strlen(name));
  for (int c = 0; c < 9; ++c) PutI32(&b, 28 + c * 16, 1);
  std::memcpy(b.data() + 28 + 144, name, std::strlen(name));
  return b;
}

class AnimAnimationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::vector<Node> one(1);
    one[0].name = "Skel_Spine_6";
    one[0].channels[0] = {{0, 0}, {30, 10}};
    one[0].channels[3] = {{0, 90}};
    one[0].channels[7] = {{0, 1}, {10, 2}, {20, 3}, {60, 4}};  // read, never evaluated
    std::vector<uint8_t> missingChild = Bytes(FiveNodes());
    missingChild[missingChild.size() - 256 + 32 + 24] = 'Z';  // A's second child, "E"
    std::vector<uint8_t> lost = Bytes(FiveNodes());
    // The second hierarchy record names a node that does not exist.
    // (A's record is 80 bytes, the records of B to E 56, 56, 32 and 32.)
    lost[lost.size() - 256 + 80] = 'Q';
    std::vector<uint8_t> evil = Bytes(one);
    PutI32(&evil, 4 + 24 + 28 + 16, 0);  // channel 2 claims no keys
    std::vector<uint8_t> manyKeys = Bytes(one);
    PutI32(&manyKeys, 4 + 24, 1000000);
    std::vector<uint8_t> full = Bytes(FiveNodes());
    std::vector<uint8_t> shortFile(full.begin(), full.end() - 10);
    // A name of exactly 24 bytes, no terminator.
    std::vector<Node> longName(1);
    longName[0].name = "ABCDEFGHIJKLMNOPQRSTUVWX";

    std::vector<wad::Entry> files = {
        {"a/one.anim.bin", Bytes(one)},
        {"a/five.anim.bin", full},
        {"a/missingchild.anim.bin", missingChild},
        {"a/lost.anim.bin", lost},
        {"a/evil.anim.bin", evil},
        {"a/manykeys.anim.bin", manyKeys},
        {"a/short.anim.bin", shortFile},
        {"a/hugecount.anim.bin", RawSingle("N", 0x7fffffff)},
        {"a/negcount.anim.bin", RawSingle("N", -3)},
        {"a/longname.anim.bin", Bytes(longName)},
    };
    std::string error;
    image_ = animtest::ArchiveDisc("anim_animation", files, &error);
    ASSERT_FALSE(image_.empty()) << error;
  }
  void SetUp() override { ASSERT_TRUE(animtest::MountSampleDisc(image_)); }
  void TearDown() override { File::Unmount(); }

  static std::string image_;
};
std::string AnimAnimationTest::image_;

TEST_F(AnimAnimationTest, LoadsKeysInSecondsAndRadians) {
  AnimAnimation a;
  ASSERT_TRUE(a.Load("a/one.anim.bin"));
  ASSERT_EQ(a.nodeCount, 1);
  ASSERT_NE(a.root, nullptr);
  const AnimMatrix* m = a.root->curves;
  EXPECT_STREQ(m->name, "Skel_Spine_6");
  ASSERT_EQ(m->keyCount[0], 2);
  EXPECT_FLOAT_EQ(m->keys[0][0].time, 0.0f);
  EXPECT_FLOAT_EQ(m->keys[0][1].time, 1.0f);
  EXPECT_EQ(m->keys[0][0].valueSpan, 10.0f);
  EXPECT_EQ(m->keys[0][1].valueSpan, 10.0f);
  EXPECT_EQ(m->keys[3][0].value, 1.5707963f);
  EXPECT_FLOAT_EQ(a.duration, 2.0f);  // the unevaluated channel's last key counts
  EXPECT_EQ(a.FindNode("Skel_Spine_6"), a.root);
  EXPECT_EQ(a.FindNode("skel_spine_6"), nullptr);
}

TEST_F(AnimAnimationTest, InterpolatesAndClampsBetweenKeys) {
  AnimAnimation a;
  ASSERT_TRUE(a.Load("a/one.anim.bin"));
  AnimInstance* inst = a.CreateInstance();
  ASSERT_NE(inst, nullptr);
  struct Case {
    float time;
    float x;
  };
  for (Case c : {Case{0.5f, 5.0f}, Case{-0.5f, 0.0f}, Case{1.5f, 10.0f}, Case{0.0f, 0.0f}, Case{0.25f, 2.03125f}}) {
    inst->SetTime(c.time);
    float v[6];
    AnimNode::Evaluate(inst->root, v, c.time);
    EXPECT_NEAR(v[0], c.x, 1e-5) << c.time;
    EXPECT_EQ(v[3], 1.5707963f) << "a single key holds its value";
  }
  // Stepping forward past the last key leaves the last value; a step back moves no key.
  inst->Reset();
  inst->AddTime(0.4f);
  inst->AddTime(0.8f);
  float v[6];
  AnimNode::Evaluate(inst->root, v, inst->time);
  EXPECT_FLOAT_EQ(v[0], 10.0f);
  EXPECT_EQ(inst->root->previousKey[0], 1);
  inst->AddTime(-1.0f);
  EXPECT_EQ(inst->root->previousKey[0], 1);
  // A rotation offset adds to the rotation channels only.
  const float offset[6] = {100, 100, 100, 0.5f, 0.25f, 0};
  inst->root->rotationOffset = offset;
  AnimNode::Evaluate(inst->root, v, inst->time);
  EXPECT_FLOAT_EQ(v[0], 10.0f);
  EXPECT_FLOAT_EQ(v[3], 1.5707963f + 0.5f);
  EXPECT_FLOAT_EQ(v[4], 0.25f);
  delete inst;
}

TEST_F(AnimAnimationTest, EvaluatesTheTreeDepthFirstWithinCapacity) {
  AnimAnimation a;
  ASSERT_TRUE(a.Load("a/five.anim.bin"));
  AnimInstance* inst = a.CreateInstance();
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->FindNode("D")->curves, a.FindNode("D")->curves);
  EXPECT_NE(inst->FindNode("D"), a.FindNode("D"));  // the instance's own copy
  Matrix parent{};
  parent.right = {1, 0, 0};
  parent.up = {0, 1, 0};
  parent.at = {0, 0, 1};
  parent.pos = {0, 100, 0};
  Matrix out[6];
  struct Case {
    int capacity;
    int written;
  };
  for (Case c : {Case{2, 2}, Case{9999, 5}, Case{0, 0}}) {
    for (Matrix& m : out) m.pos = {-1, -1, -1};
    inst->SetBase(&parent, out);
    inst->SetTime(0.0f);
    EXPECT_EQ(inst->EvaluateMatrices(c.capacity), 0.0f);
    // At time 0 node i sits at x = i within its parent: A B C D E = 0, 1, 3, 6, 4.
    const float x[5] = {0, 1, 3, 6, 4};
    for (int i = 0; i < 6; ++i) {
      if (i < c.written) {
        EXPECT_FLOAT_EQ(out[i].pos.x, x[i]) << c.capacity << " " << i;
        EXPECT_FLOAT_EQ(out[i].pos.y, 100.0f);
      } else {
        EXPECT_EQ(out[i].pos.x, -1.0f) << c.capacity << " " << i;
      }
    }
  }
  delete inst;
}

TEST_F(AnimAnimationTest, RotationsFollowTheRowLayout) {
  AnimAnimation a;
  ASSERT_TRUE(a.Load("a/one.anim.bin"));
  AnimInstance* inst = a.CreateInstance();
  Matrix out[1];
  inst->SetBase(nullptr, out);
  inst->EvaluateMatrices(1);
  // A turn of 90 degrees about x: up goes to (0, cx, sx) = z, at to -y.
  EXPECT_NEAR(out[0].right.x, 1.0f, 1e-6);
  EXPECT_NEAR(out[0].up.z, 1.0f, 1e-6);
  EXPECT_NEAR(out[0].at.y, -1.0f, 1e-6);
  EXPECT_NEAR(out[0].up.y, 0.0f, 1e-6);
  delete inst;
}

TEST_F(AnimAnimationTest, BindingSwapsCurvesAndRestartsTheInstance) {
  AnimAnimation a, b;
  ASSERT_TRUE(a.Load("a/five.anim.bin"));
  ASSERT_TRUE(b.Load("a/five.anim.bin"));
  AnimInstance* inst = a.CreateInstance();
  inst->SetTime(0.7f);
  b.BindInstance(inst);
  EXPECT_EQ(inst->animation, &b);
  EXPECT_EQ(inst->time, 0.0f);
  EXPECT_EQ(inst->FindNode("C")->curves, b.FindNode("C")->curves);
  delete inst;
}

TEST_F(AnimAnimationTest, BrokenFilesFailAndKeepWhatWasRead) {
  struct Case {
    const char* path;
    bool ok;
    int nodes;     // node count kept
    bool hasRoot;
  };
  const Case cases[] = {
      {"a/missing.anim.bin", false, 0, false},
      {"a/missingchild.anim.bin", true, 5, true},  // unknown child names are dropped
      {"a/lost.anim.bin", false, 5, true},         // an unknown hierarchy node
      {"a/evil.anim.bin", false, 1, true},         // a channel without keys
      {"a/manykeys.anim.bin", false, 1, true},     // more keys than the file holds
      {"a/short.anim.bin", false, 5, true},        // the last record is cut
      {"a/hugecount.anim.bin", false, 0, false},
      {"a/negcount.anim.bin", false, 0, false},
  };
  for (const Case& c : cases) {
    AnimAnimation a;
    EXPECT_EQ(a.Load(c.path), c.ok) << c.path;
    EXPECT_EQ(a.nodeCount, c.nodes) << c.path;
    EXPECT_EQ(a.root != nullptr, c.hasRoot) << c.path;
    if (!c.hasRoot) {
      EXPECT_EQ(a.CreateInstance(), nullptr) << c.path;
    }
    EXPECT_EQ(File::OpenCount(), 0) << c.path;
  }
  AnimAnimation kept;
  kept.Load("a/missingchild.anim.bin");
  EXPECT_EQ(kept.root->childCount, 1);
}

TEST_F(AnimAnimationTest, NamesCompareOverTwentyFourBytes) {
  AnimAnimation a;
  ASSERT_TRUE(a.Load("a/longname.anim.bin"));
  EXPECT_EQ(a.FindNode("ABCDEFGHIJKLMNOPQRSTUVWX"), a.root);
  EXPECT_EQ(a.FindNode("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), a.root);
  EXPECT_EQ(a.FindNode("ABCDEFGHIJKLMNOPQRSTUVW"), nullptr);
}

TEST(NodeAnimWriter, RefusesBadNames) {
  std::vector<uint8_t> b;
  std::string error;
  std::vector<Node> n(1);
  n[0].name = std::string(25, 'x');
  EXPECT_FALSE(nodeanim::Build(n, &b, &error));
  n[0].name = "root";
  n[0].children = {"nobody"};
  EXPECT_FALSE(nodeanim::Build(n, &b, &error));
  EXPECT_NE(error.find("nobody"), std::string::npos);
}

}  // namespace
