/*
 * Checks the compressed key scheme, channel mirroring and the binding of skinned atomics to their
 * hierarchy. The key tests build raw 24-byte keys, pass them through the encode, decode and
 * interpolate operations, and compare the result with fixed-point values worked out by hand. The
 * channel tests write one pose into a hierarchy's key buffer, mirror it in place and read it back.
 * Both groups depend on the global character pointer, which their fixtures set before a test and
 * clear after it. Broken input is covered by death tests, where the halt happens in a child
 * process.
 */
#include "models/anim_channel.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "models/skeleton_desc.h"
#include "tools/player_models.h"
#include "vevuz/plugin/skin/rpskin.h"
#include "vevuz/plugin/skin/rpskin_testkit.h"
#include "vevuz/src/rwtest_engine.h"
#include "vevuz/world/rpclump.h"
#include "vevuz/world/rpworld.h"

namespace {

CompressedKeyCharacter g_character{SkeletonDesc::kBasePose, kSkeletonBones};

// Byte 4 starts the time and byte 8 is the mode. Zero filling makes a fresh key mode 0 at time 0.
struct Key {
  uint8_t b[24] = {};
};

Key Full(Vec3 t, Quat q, float time = 0.0f) {
  Key k;
  std::memcpy(k.b + 4, &time, 4);
  CompressedKeyEncode(k.b, 0, CompressedKeyDecoded{q, t});
  return k;
}

// The mode byte has to be written before the encode, which keeps the mode it finds in the key. The
// zero translation passed in is not stored.
Key RotationOnly(int bone, Quat q, float time = 0.0f) {
  Key k;
  std::memcpy(k.b + 4, &time, 4);
  k.b[8] = uint8_t(bone);
  CompressedKeyEncode(k.b, bone, CompressedKeyDecoded{q, Vec3{}});
  return k;
}

// The pointer is global, so it is cleared after each test and no later test can lean on a leftover
// character.
class CompressedKeyTest : public ::testing::Test {
 protected:
  void SetUp() override { g_CompressedKeyCharacter = &g_character; }
  void TearDown() override { g_CompressedKeyCharacter = nullptr; }
};

// The rows sit on the edges of the format. 0.0019 * 524 is about 0.996 and truncates to 0. 1000 *
// 524 = 524000 is just inside the signed 20-bit limit of 524287, and 51 * 640 = 32640 just inside
// the 16-bit limit of 32767.
TEST_F(CompressedKeyTest, FullKeyFieldsStoreTruncatedFixedPoint) {
  struct Case {
    float x, y, z;
    int32_t storedX, storedZ;
    int16_t storedY;
  } cases[] = {
      {-1.0f, 0.0f, 0.0f, -524, 0, 0},
      {0.0019f, 0.0f, 0.0f, 0, 0, 0},
      {1000.0f, 51.0f, -1000.0f, 524000, -524000, 32640},
      {2.5f, -1.0f, 0.75f, 1310, 393, -640},
  };
  for (const Case& c : cases) {
    Key k = Full(Vec3{c.x, c.y, c.z}, Quat{0, 0, 0, 1});
    // x and z share byte 11: its low four bits are the top of x, its high four bits the bottom of
    // z.
    int32_t x = k.b[9] | (k.b[10] << 8) | ((k.b[11] & 0xF) << 16);
    int32_t z = (k.b[11] >> 4) | (k.b[12] << 4) | (k.b[13] << 12);
    // Sign extension from 20 bits: -524 is stored as 0xFFDF4 = 1048052, and taking away 0x100000
    // gives -524 again.
    if (x & 0x80000) x -= 0x100000;
    if (z & 0x80000) z -= 0x100000;
    int16_t y;
    std::memcpy(&y, k.b + 14, 2);
    EXPECT_EQ(x, c.storedX) << c.x;
    EXPECT_EQ(z, c.storedZ) << c.z;
    EXPECT_EQ(y, c.storedY) << c.y;
    CompressedKeyDecoded d;
    CompressedKeyDecode(k.b, 0, &d);
    EXPECT_FLOAT_EQ(d.t.x, float(c.storedX) / 524.0f);
    EXPECT_FLOAT_EQ(d.t.z, float(c.storedZ) / 524.0f);
  }
  CompressedKeyDecoded d;
  // -1.0 and a w of 1 fall on whole steps (-524 and 4096), so exact equality holds here.
  CompressedKeyDecode(Full(Vec3{-1.0f, 0, 0}, Quat{0, 0, 0, 1}).b, 0, &d);
  EXPECT_EQ(d.t.x, -1.0f);
  EXPECT_EQ(d.q.w, 1.0f);
}

TEST_F(CompressedKeyTest, RotationOnlyKeysTakeTheBasePoseTranslation) {
  const Quat q{0.1f, -0.2f, 0.3f, 0.9273618f};
  Key k = RotationOnly(16, q);
  CompressedKeyDecoded d;
  CompressedKeyDecode(k.b, 16, &d);
  EXPECT_EQ(k.b[8], 16);
  EXPECT_FLOAT_EQ(d.q.x, 0.1f);
  // Only w is packed, so it may lose up to one step of 1/262144; x, y and z are stored as floats.
  EXPECT_NEAR(d.q.w, 0.9273618f, 1.0f / 262144.0f);
  EXPECT_FLOAT_EQ(d.t.y, SkeletonDesc::kBasePose[16].y);
  Matrix m;
  CompressedKeyToMatrix(&m, k.b);
  EXPECT_FLOAT_EQ(m.pos.y, SkeletonDesc::kBasePose[16].y);
}

TEST_F(CompressedKeyTest, InterpolationTakesTheShortWayAndSetsTime) {
  const float s = std::sqrt(0.5f);
  // The dot product of the two rotations is -s. Without negating one of them the blend would go
  // the long way round. Halfway to 90 degrees is 45, hence the sine and cosine of 22.5 degrees
  // below.
  Key a = Full(Vec3{0, 0, 0}, Quat{0, 0, 0, 1}, 0.0f);
  Key b = Full(Vec3{2, 0, 0}, Quat{0, 0, -s, -s}, 1.0f);  // +90 degrees about z, written as -q
  Key out;
  CompressedKeyInterpolate(out.b, a.b, b.b, 0.5f);
  CompressedKeyDecoded d;
  CompressedKeyDecode(out.b, 0, &d);
  EXPECT_NEAR(d.q.z, std::sin(3.14159265f / 8), 2e-3f);
  EXPECT_NEAR(d.q.w, std::cos(3.14159265f / 8), 2e-3f);
  EXPECT_NEAR(d.t.x, 1.0f, 2.0f / 524.0f);
  float time;
  std::memcpy(&time, out.b + 4, 4);
  EXPECT_EQ(time, 0.5f);
  // The stored key b is not changed by the negation.
  CompressedKeyDecoded db;
  CompressedKeyDecode(b.b, 0, &db);
  EXPECT_LT(db.q.w, 0.0f);
}

TEST_F(CompressedKeyTest, BrokenKeysHalt) {
  Key a = RotationOnly(5, Quat{0, 0, 0, 1}, 0.0f);
  Key b = RotationOnly(5, Quat{0, 0, 0, 1}, 0.0f);
  Key out;
  const char* msg = "data.h - MY_ASSERT got a release mode assertion\n";
  EXPECT_EXIT(CompressedKeyInterpolate(out.b, a.b, b.b, 0.0f), testing::ExitedWithCode(1), msg);  // zero interval
  Key late = RotationOnly(5, Quat{0, 0, 0, 1}, 1.0f);
  // Time 2.0 lies past the later key's 1.0, so it is outside the pair's interval.
  EXPECT_EXIT(CompressedKeyInterpolate(out.b, a.b, late.b, 2.0f), testing::ExitedWithCode(1), msg);
  // Bone numbers end at kSkeletonBones - 1, so this mode has no base pose entry.
  Key bad = RotationOnly(kSkeletonBones, Quat{0, 0, 0, 1});
  Matrix m;
  EXPECT_EXIT(CompressedKeyToMatrix(&m, bad.b), testing::ExitedWithCode(1), msg);
  EXPECT_EXIT(CompressedKeyStreamSize(nullptr), testing::ExitedWithCode(1), msg);
}

// Channels on a figure-sized hierarchy.
class ChannelTest : public rwtest::RunningEngineTest {
 protected:
  void RegisterPlugins() override { ASSERT_TRUE(RpHAnimInstall()); }
  // The engine must be running before the hierarchy is made, and the channel copies its layout
  // from the template.
  void SetUp() override {
    rwtest::RunningEngineTest::SetUp();
    templ_ = RpHAnimHierarchyMakeFromTables(kSkeletonBones, SkeletonDesc::kNodeFlags, nullptr, 0, 36);
    AnimChannel::Create(&channel_, templ_, 0);
    g_CompressedKeyCharacter = &g_character;
  }
  // Undoes SetUp in reverse: channel and template go while the engine still runs.
  void TearDown() override {
    AnimChannel::Destroy(&channel_);
    RpHAnimHierarchyFree(templ_);
    g_CompressedKeyCharacter = nullptr;
    rwtest::RunningEngineTest::TearDown();
  }
  RpHAnimHierarchyObj* templ_ = nullptr;
  AnimChannel channel_{};
};

TEST_F(ChannelTest, MirrorSwapsTheNinePairsAndNegatesTheRotations) {
  RpHAnimHierarchyObj* h = channel_.hierarchy;
  // Each value is a multiple of the node number, so a key read back shows which node it came from.
  for (int i = 0; i < kSkeletonBones; ++i) {
    auto* k = static_cast<RpHAnimStdKey*>(RpHAnimKeyGet(h, 0, i));
    *k = RpHAnimStdKey{0, 0.0f, 0.01f * float(i), 0.02f * float(i), 0.03f * float(i), 1.0f, float(i), 1.0f, 2.0f};
  }
  AnimChannel::Mirror(&channel_);
  for (int i = 0; i < kSkeletonBones; ++i) {
    const int from = SkeletonDesc::MirrorBone(i);
    const auto* k = static_cast<const RpHAnimStdKey*>(RpHAnimKeyGet(h, 0, i));
    EXPECT_FLOAT_EQ(k->qx, 0.01f * float(from)) << i;
    EXPECT_FLOAT_EQ(k->qy, -0.02f * float(from)) << i;
    EXPECT_FLOAT_EQ(k->qz, -0.03f * float(from)) << i;
    // Translations stay with their node; only the root's x is negated.
    EXPECT_FLOAT_EQ(k->tx, i == 0 ? -0.0f : float(i)) << i;
  }
  int moved = 0;
  for (int i = 0; i < kSkeletonBones; ++i) moved += SkeletonDesc::MirrorBone(i) != i;
  EXPECT_EQ(moved, 18);  // nine pairs; nodes 0 to 4 stay
}

TEST_F(ChannelTest, MirroringCompressedKeysTwiceRestoresThePose) {
  RpHAnimHierarchyObj* h = channel_.hierarchy;
  // Set before any key is fetched, because this size spaces the keys in the buffer.
  h->currentKeySize = 24;
  for (int i = 0; i < kSkeletonBones; ++i) {
    const Quat q{0.1f, 0.2f + 0.01f * float(i), -0.1f, 0.97f};
    // Only the root carries a translation; the other keys have their own node number as mode.
    Key k = i == 0 ? Full(Vec3{1.5f, 3.2f, -2.0f}, q) : RotationOnly(i, q);
    std::memcpy(RpHAnimKeyGet(h, 0, i), k.b, 24);
  }
  // Mirror works in place, so the starting bytes are copied out for the comparison.
  std::vector<uint8_t> before(static_cast<uint8_t*>(RpHAnimKeyBuffer(h, 0)),
                              static_cast<uint8_t*>(RpHAnimKeyBuffer(h, 0)) + 24 * kSkeletonBones);
  AnimChannel::Mirror(&channel_);
  CompressedKeyDecoded root;
  CompressedKeyDecode(RpHAnimKeyGet(h, 0, 0), 0, &root);
  EXPECT_NEAR(root.t.x, -1.5f, 2.0f / 524.0f);
  EXPECT_EQ(static_cast<uint8_t*>(RpHAnimKeyGet(h, 0, 10))[8], 10);  // each key keeps its bone
  AnimChannel::Mirror(&channel_);
  // Decoded values are compared, not bytes, since each mirroring may encode again with truncation.
  // The tolerance is two steps.
  for (int i = 0; i < kSkeletonBones; ++i) {
    CompressedKeyDecoded a, b;
    CompressedKeyDecode(before.data() + 24 * i, before[size_t(24 * i + 8)], &a);
    CompressedKeyDecode(RpHAnimKeyGet(h, 0, i), i, &b);
    EXPECT_NEAR(a.q.y, b.q.y, 2.0f / 4096.0f) << i;
    EXPECT_NEAR(a.t.x, b.t.x, 2.0f / 524.0f) << i;
  }
}

}  // namespace

// Render infos over the sample disc's models: the skinned body (the hierarchy on the pelvis
// frame), a rigid hand, and a skinned bar exported without a hierarchy.
class RenderInfoTest : public rwtest::RunningEngineTest {
 protected:
  void RegisterPlugins() override {
    ASSERT_TRUE(RpHAnimInstall());
    ASSERT_TRUE(RpWorldModulesInstall());
    ASSERT_TRUE(RpSkinInstall());
  }
  static std::vector<RpAtomicObj*> Atomics(RpClumpObj* clump) {
    std::vector<RpAtomicObj*> out;
    RpClumpVisitAtomics(
        clump,
        [](RpAtomicObj* a, void* data) {
          // The vector travels through the data pointer because a lambda with captures can't
          // become a plain function pointer. Returning the atomic keeps the visit going.
          static_cast<std::vector<RpAtomicObj*>*>(data)->push_back(a);
          return a;
        },
        &out);
    return out;
  }
};

TEST_F(RenderInfoTest, EverySkinnedAtomicIsBoundToTheHierarchyExportedWithTheModel) {
  RpClumpObj* body = playerset::BodyClump(0);
  ASSERT_NE(body, nullptr);
  // The hierarchy hangs on the pelvis, below the clump's own frame.
  Frame* pelvis = RpClumpFrameGet(body)->child;
  ASSERT_NE(pelvis, nullptr);
  RpHAnimHierarchyObj* exported = RpHAnimFrameHierarchyGet(pelvis);
  ASSERT_NE(exported, nullptr);
  const std::vector<RpAtomicObj*> atomics = Atomics(body);
  ASSERT_FALSE(atomics.empty());
  for (size_t i = 0; i < atomics.size(); ++i) {
    RpAtomicObj* a = atomics[i];
    // Nothing is bound yet, so the same query after Init proves that Init made the binding.
    EXPECT_EQ(RpSkinAtomicHierarchyGet(a), nullptr) << "atomic " << i << " bound before";
    RenderInfo info;
    ASSERT_TRUE(RenderInfo::Init(&info, a, body)) << "atomic " << i;
    EXPECT_EQ(info.atomic, a);
    EXPECT_EQ(info.clump, body);
    EXPECT_EQ(info.geometry, a->geometry);
    EXPECT_EQ(info.skin, RpSkinGeometrySkinGet(a->geometry));
    EXPECT_EQ(RpSkinBoneCountGet(info.skin), kSkeletonBones);
    EXPECT_EQ(info.hierarchy, exported);
    EXPECT_EQ(RpSkinAtomicHierarchyGet(a), exported) << "atomic " << i;
    // info starts uninitialised, so these zeros must come from Init.
    EXPECT_EQ(info.spare[0], 0);
    EXPECT_EQ(info.spare[1], 0);
  }
  EXPECT_EQ(exported->currentKeySize, int32_t(sizeof(RpHAnimStdKey)));
  RpClumpFree(body);
}

TEST_F(RenderInfoTest, AnAtomicWithoutSkinKeepsOnlyItsAtomicAndClump) {
  RpClumpObj* hand = playerset::HandClump(playerset::kRightHand, 0);
  ASSERT_NE(hand, nullptr);
  RpAtomicObj* a = Atomics(hand).at(0);
  RenderInfo info;
  // Filling with a nonzero pattern shows that the null fields below were written and not left
  // over.
  std::memset(&info, 0x5A, sizeof info);
  EXPECT_FALSE(RenderInfo::Init(&info, a, hand));
  EXPECT_EQ(info.atomic, a);
  EXPECT_EQ(info.clump, hand);
  EXPECT_EQ(info.skin, nullptr);
  EXPECT_EQ(info.geometry, nullptr);
  EXPECT_EQ(info.hierarchy, nullptr);
  RpClumpFree(hand);
}

TEST_F(RenderInfoTest, ASkinnedModelWithoutHierarchyIsRefused) {
  RpClumpObj* bar = skintest::ClumpFromBytes(skintest::BarClumpBytes(RwRGBA{200, 200, 200, 255}));
  ASSERT_NE(bar, nullptr);
  RpAtomicObj* a = Atomics(bar).at(0);
  // A skin must be present, or Init would return false before it looks for a hierarchy.
  ASSERT_NE(RpSkinGeometrySkinGet(a->geometry), nullptr);
  RenderInfo info;
  // The message goes to the console's output: the death test reads it on the error stream.
  EXPECT_EXIT(
      {
        ::dup2(2, 1);
        RenderInfo::Init(&info, a, bar);
      },
      testing::ExitedWithCode(1),
      "RenderInfo::Init\\(\\) - No Hierarchy exported.\n possible old converter.\n possible wrong export "
      "settings.\n(.|\n)*data.h - MY_ASSERT got a release mode assertion");
  // Init halted only in the child process, so the clump here is still whole and has to be freed.
  RpClumpFree(bar);
}
