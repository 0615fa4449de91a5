/*
 * Checks how AnimSkel plays, blends and places a character, by driving it as a game loop would and
 * reading its public fields. Clips are started through AnimMan::PlayAnim, time passes through
 * Kinematics::Update in steps of a sixtieth of a second, and the results are seen in stateFlags,
 * the channel pointers, passedTags, position and the bone matrices. A start takes effect over the
 * following updates, so the tests run a chosen number of frames before they look. Tests that alter
 * the static clip tables put the old values back.
 */
#include "models/anim_skel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "models/anim_test_fixture.h"
#include "sim/stadium_testkit.h"

namespace {

class SkelTest : public animtest::AnimSampleTest {
 protected:
  // The base registration runs first, then the stadium kit's, whose triangle world the wall test
  // reads.
  void RegisterPlugins() override {
    AnimSampleTest::RegisterPlugins();
    ASSERT_TRUE(stadiumkit::PluginsInstall());
  }
 protected:
  // Steps a character n frames.
  static void Run(Kinematics* k, int frames) {
    for (int i = 0; i < frames; ++i) Kinematics::Update(k);
  }
  // Seconds, read through the clip's slot without a null check, so the clip must exist in that
  // database.
  static float Duration(int id, int db) { return AnimMan::GetAnimSlot(id, db)->anim->duration; }
};

TEST_F(SkelTest, ABlendTimeOfZeroRunsTheTransitionForOneFrame) {
  Kinematics* k = MakeCharacter();
  AnimSkel& s = k->skel;
  Run(k, 3);
  ASSERT_NE(AnimMan::PlayAnim(&s, 207, 0, 0.0f), nullptr);
  // A blend time of 0 does not skip the transition: the flag is set at once, and the next update
  // ends it and makes the incoming channel the current one.
  EXPECT_TRUE(s.stateFlags & SKEL_TRANSITION);
  Kinematics::Update(k);
  EXPECT_FALSE(s.stateFlags & SKEL_TRANSITION);
  EXPECT_EQ(s.current, s.incoming);
  EXPECT_TRUE(AnimSkel::IsPlayingAnim(&s, 207, 0, 4));
}

TEST_F(SkelTest, TheAnimationsDurationIsTheClipsUnlessClipsAreMixed) {
  AnimSkel idle;
  // A skeleton that was only constructed gives 0, which keeps "no clip" apart from the -1 that
  // means "several clips mixed".
  EXPECT_EQ(AnimSkel::GetAnimDuration(&idle), 0.0f);  // no clip
  Kinematics* k = MakeCharacter();
  AnimSkel& s = k->skel;
  Run(k, 3);
  ASSERT_NE(AnimMan::PlayAnim(&s, 207, 0, 0.2f), nullptr);
  EXPECT_FLOAT_EQ(AnimSkel::GetAnimDuration(&s), Duration(207, 0));  // the incoming clip's
  // 20 frames are 0.33 s, past the 0.2 s blend, so the duration is now read from steady play.
  Run(k, 20);
  ASSERT_FALSE(s.stateFlags & SKEL_TRANSITION);
  EXPECT_FLOAT_EQ(AnimSkel::GetAnimDuration(&s), Duration(207, 0));
  // The flag is set by hand to reach the mixed case without starting a locomotion blend, and is
  // cleared again below.
  s.stateFlags |= SKEL_LOCOMOTION;
  EXPECT_EQ(AnimSkel::GetAnimDuration(&s), -1.0f);
  s.stateFlags &= ~SKEL_LOCOMOTION;
}

// A negative argument asks for the clip's own default. The cap in the last case depends on the
// clip's length: one of 1 s asked to blend for 5 s would get 0.9334 s.
TEST_F(SkelTest, BlendInTimeComesFromTheArgumentTheFileInfoOrTheDefault) {
  Kinematics* k = MakeCharacter();
  AnimSkel& s = k->skel;
  struct Case {
    int id;
    float arg;
    float expect;
  } cases[] = {
      {0, 0.4f, 0.4f},                                    // a looping clip keeps what it is given
      {0, -1.0f, AnimMan::GetFileInfo(0, 0)->blendIn},    // its own default
      {207, -1.0f, AnimMan::GetFileInfo(207, 0)->blendIn},
      // A one-shot clip shorter than its blend-in is capped at its duration less 0.0666.
      {56, 5.0f, Duration(56, 0) - 0.0666f},
  };
  for (const Case& c : cases) {
    ASSERT_NE(AnimMan::PlayAnim(&s, c.id, 0, c.arg), nullptr);
    EXPECT_NEAR(s.blendTime, c.expect, 1e-5f) << c.id;
    Run(k, 60);
  }
}

TEST_F(SkelTest, WithoutFileInfoTheBlendInIsAQuarterSecond) {
  Kinematics* k = MakeCharacter();
  FileInfo* saved = AnimMan::g_FileInfo[0][3];
  // The table is indexed by database, then clip. Emptying the entry leaves the request for a
  // default with nothing to read, and the entry is put back because the table is static.
  AnimMan::g_FileInfo[0][3] = nullptr;
  ASSERT_NE(AnimMan::PlayAnim(&k->skel, 3, 0, -1.0f), nullptr);
  EXPECT_FLOAT_EQ(k->skel.blendTime, 0.25f);
  AnimMan::g_FileInfo[0][3] = saved;
}

TEST_F(SkelTest, AStartDuringATransitionBlendsFromTheShownPoseFrozen) {
  Kinematics* k = MakeCharacter();
  AnimSkel& s = k->skel;
  ASSERT_NE(AnimMan::PlayAnim(&s, 3, 0, 0.5f), nullptr);
  // 5 frames are 0.083 s of a 0.5 s blend, so the second start falls inside the first transition.
  Run(k, 5);
  ASSERT_TRUE(s.stateFlags & SKEL_TRANSITION);
  ASSERT_NE(AnimMan::PlayAnim(&s, 215, 0, 0.5f), nullptr);
  EXPECT_TRUE(s.stateFlags & SKEL_FREEZE_OUTGOING);
  // The mix channel holds the blended pose, so the body keeps showing a blend and does not jump to
  // either clip.
  EXPECT_EQ(s.current, s.mix);
  const float frozen = AnimChannel::Time(s.outgoing);
  Run(k, 5);
  // Exact equality is meant: a frozen channel is not stepped at all, so no rounding can creep in.
  EXPECT_EQ(AnimChannel::Time(s.outgoing), frozen);  // the old clip no longer advances
  EXPECT_GT(AnimSkel::GetAnimTime(&s), 0.0f);        // the new one does
  EXPECT_TRUE(AnimSkel::IsPlayingAnim(&s, 215, 0, 4));
  EXPECT_FALSE(AnimSkel::IsPlayingAnim(&s, 3, 0, 2));  // a frozen outgoing clip is not playing
}

TEST_F(SkelTest, OutOfRangeClipsAreRefusedWithTheirMessages) {
  Kinematics* k = MakeCharacter();
  const uint32_t flags = k->skel.stateFlags;
  testing::internal::CaptureStdout();
  // Both limits are exclusive: database 4 and clip 600 are the first values refused. The message
  // is printed, not returned, hence the captured output.
  EXPECT_EQ(AnimMan::PlayAnim(&k->skel, 5, 4, 0.2f), nullptr);
  EXPECT_EQ(AnimMan::PlayAnim(&k->skel, 600, 0, 0.2f), nullptr);
  EXPECT_EQ(AnimMan::PlayAnim(&k->skel, -1, 0, 0.2f), nullptr);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("AnimMan::PlayAnim() - dbID 4 out of range. max 4\n"), std::string::npos);
  EXPECT_NE(out.find("AnimMan::PlayAnim() - animID 600 out of range. max AnimMan::g_NumAnims[0] of 600\n"),
            std::string::npos);
  // A refused start must leave the flags untouched, or the skeleton would be in a transition with
  // no clip coming in.
  EXPECT_EQ(k->skel.stateFlags, flags);
}

TEST_F(SkelTest, AOneShotClipHoldsAtItsEndAndPassesItsTagsOnce) {
  Kinematics* k = MakeCharacter(3, 1);
  AnimSkel& s = k->skel;
  ASSERT_NE(AnimMan::PlayAnim(&s, 215, 0, 0.0f), nullptr);  // a throw: its plant, then its release
  const float d = Duration(215, 0);
  const auto* info = AnimMan::GetFileInfo(215, 0);
  const AnimTag* tags = info->Tags();
  const AnimTag* releaseTag = std::find_if(tags, tags + info->tagCount, [](const AnimTag& t) { return t.code == 3u; });
  ASSERT_NE(releaseTag, tags + info->tagCount);
  const float release = releaseTag->time;
  int passed = 0;
  int releases = 0;
  float passedAt = -1.0f;
  for (int i = 0; i < 200; ++i) {
    Kinematics::Update(k);
    // The list is read after each update and the counts are summed. A tag that stayed listed for a
    // second frame, or was passed again at the end, would push the sum above tagCount.
    for (AnimTag* t : s.passedTags) {
      if (!t) continue;
      ++passed;
      if (t->code == 3u) {
        ++releases;
        passedAt = AnimSkel::GetAnimTime(&s);
      }
    }
  }
  EXPECT_EQ(passed, info->tagCount);
  EXPECT_EQ(releases, 1);
  // A tag is reported by the step that crosses it, so the clip time seen is at or after the tag's
  // time, never before.
  EXPECT_GE(passedAt, release);
  EXPECT_LT(passedAt, release + 2.0f / 60.0f);
  EXPECT_TRUE(s.stateFlags & SKEL_HOLD);
  // The hold stops strictly short of the duration, but within two frames of it.
  EXPECT_LT(AnimSkel::GetAnimTime(&s), d);
  EXPECT_GT(AnimSkel::GetAnimTime(&s), d - 2.0f / 60.0f);
}

TEST_F(SkelTest, AClipWith25TagsPendsOnly19) {
  Kinematics* k = MakeCharacter();
  FileInfo* info = AnimMan::GetFileInfo(215, 0);
  // Borrow the throw's file info: pretend it has 25 tags (the bytes after it are other
  // file infos, never read past 19 entries).
  const int32_t saved = info->tagCount;
  // The list has 20 slots and one stays null, so 25, 20 and 19 tags all leave 19 pending, while 1
  // leaves 1.
  for (int32_t n : {25, 20, 19, 1}) {
    info->tagCount = n;
    AnimSkel::LoadAnimTags(&k->skel, 215, 0);
    int pending = 0;
    for (AnimTag* t : k->skel.pendingTags) pending += t != nullptr;
    EXPECT_EQ(pending, std::min(n, 19)) << n;
  }
  info->tagCount = saved;
}

TEST_F(SkelTest, RootVelocityCarriesTheBodyAlongItsHeading) {
  Kinematics* k = MakeCharacter();
  AnimSkel& s = k->skel;
  // A blend of 1 takes the whole angle at once. Heading 0 faces +z, so the clip's own z velocity
  // should come out along world x.
  AnimSkel::SetHeading(&s, 3.14159265f / 2.0f, 1.0f);  // facing +x
  ASSERT_NE(AnimMan::PlayAnim(&s, 3, 0, 0.0f), nullptr);
  Run(k, 61);  // one transition frame, then a second of steady running
  const float v = AnimMan::g_RootVelocity[0][3].z;
  EXPECT_NEAR(s.position.x, v * 61.0f / 60.0f, v * 0.05f);
  EXPECT_NEAR(s.position.z, 0.0f, 0.05f);
  // The root bone follows the body, at once when the body is placed.
  EXPECT_NEAR(k->GetBoneMatrix(0)->m[12], s.position.x, 1.0f);
  // No update runs between this reading and the next, so the 30 units must reach the bone through
  // SetPosition itself.
  const float handZ = k->GetBoneMatrix(9)->m[14];
  const Vec4 moved{s.position.x, 0.0f, s.position.z + 30.0f, 1.0f};
  AnimSkel::SetPosition(&s, &moved);
  EXPECT_NEAR(k->GetBoneMatrix(9)->m[14], handZ + 30.0f, 1e-3f);
}

// Prediction and play-back agree: the predicted tag point is where the body point is
// when the clip passes the tag.
TEST_F(SkelTest, PredictedTagsLandWhereTheClipPlaysThem) {
  struct Case {
    int id;
    int tag;
    float heading;
    int before;   // clip played before (3: running, 0: standing)
    float blend;  // blend-in of the predicted clip
  } cases[] = {
      {173, 2, 0.0f, 0, 0.0f},  {140, 2, 1.2f, 0, 0.0f},   {152, 2, -2.0f, 3, 0.2f}, {215, 3, 0.7f, 0, 0.0f},
      {381, 1, 3.0f, 3, 0.1f},  {360, 1, -0.5f, 3, 0.15f}, {183, 4, 2.5f, 0, 0.0f},  {108, 2, 0.0f, 0, 0.0f},
      {104, 2, 3.14f, 0, 0.0f}, {130, 2, 0.3f, 2, 0.2f},   {363, 1, -1.0f, 2, 0.1f}, {111, 3, 1.0f, 0, 0.0f},
      {128, 2, -2.5f, 4, 0.25f},
  };
  // Each case gets a new character, so no heading, speed or blend carries over from the case
  // before.
  for (const Case& c : cases) {
    Kinematics* k = MakeCharacter();
    AnimSkel& s = k->skel;
    AnimSkel::SetHeading(&s, c.heading, 1.0f);
    const Vec4 start{10.0f, 0.0f, -5.0f, 1.0f};
    AnimSkel::SetPosition(&s, &start);
    AnimMan::PlayAnim(&s, c.before, 0, 0.0f);
    Run(k, 20);  // settled in the clip before, moving at its speed
    // The prediction starts from the present motion, so it is taken before the clip starts and
    // with the same blend-in; after PlayAnim the starting state would differ.
    TagPrediction p = k->PredictAnimTag(c.tag, c.id, 0, c.blend);
    ASSERT_NE(p.bodyPoint, -1) << c.id;
    ASSERT_NE(AnimMan::PlayAnim(&s, c.id, 0, c.blend), nullptr);
    bool seen = false;
    for (int i = 0; i < 300 && !seen; ++i) {
      Kinematics::Update(k);
      for (AnimTag* t : s.passedTags) {
        if (!t || t->code != uint32_t(c.tag)) continue;
        seen = true;
        const Matrix4* m = k->GetBoneMatrix(p.bodyPoint);
        // The point moves on between the tag and the frame that reports it, so the tolerance grows
        // with the delay: one full frame late adds 0.5, giving 0.95 with a blend-in.
        const float late = AnimSkel::GetAnimTime(&s) - p.tagTime;  // passed up to a frame late
        // Passed up to a frame late; a blend-in ends one frame after its time.
        const float tol = 0.15f + late * 30.0f + (c.blend > 0.0f ? 0.3f : 0.0f);
        EXPECT_NEAR(m->m[12], p.worldTag.x, tol) << c.id;
        EXPECT_NEAR(m->m[13], p.worldTag.y, tol) << c.id;
        EXPECT_NEAR(m->m[14], p.worldTag.z, tol) << c.id;
      }
    }
    // Without this, a clip that never passed its tag would succeed with nothing compared.
    EXPECT_TRUE(seen) << c.id;
  }
}

TEST_F(SkelTest, MirroredSkeletonsPredictTheMirroredBodyPoint) {
  Kinematics* k = MakeCharacter();
  TagPrediction plain = k->PredictAnimTag(2, 173, 0, -1.0f);
  k->skel.stateFlags |= SKEL_MIRRORED;
  // Mirroring swaps the body point for its partner on the other side, here 9 for 14, and negates
  // the sideways part of the local point.
  TagPrediction mirrored = k->PredictAnimTag(2, 173, 0, -1.0f);
  EXPECT_EQ(plain.bodyPoint, 9);
  EXPECT_EQ(mirrored.bodyPoint, 14);
  EXPECT_FLOAT_EQ(mirrored.localTag.x, -plain.localTag.x);
  TagPrediction none = k->PredictAnimTag(5, 173, 0, -1.0f);
  EXPECT_EQ(none.bodyPoint, -1);
  EXPECT_EQ(none.tagTime, -1.0f);
}

TEST_F(SkelTest, HeadingTurnsTheShortWayAndLeanIsLimited) {
  Kinematics* k = MakeCharacter();
  AnimSkel& s = k->skel;
  s.heading = -3.0f;
  AnimSkel::SetHeading(&s, 3.0f, 0.5f);
  // From -3 to 3 the direct way is +6 radians, the short way 6 - 2π = -0.283. Half of that gives
  // about -3.1416; going the long way would give 0.
  EXPECT_NEAR(s.heading, -3.0f + (3.0f - 2.0f * 3.14159265f + 3.0f) * 0.5f, 1e-5f);
  s.tiltZ = 0.0f;
  AnimSkel::Lean(&s, 1.0f);
  EXPECT_NEAR(s.tiltZ, 0.03015929f, 1e-7f);
  // 50 steps of the first one's size would add up to about 1.5, so the final value shows the
  // limit.
  for (int i = 0; i < 50; ++i) AnimSkel::Lean(&s, 1.0f);
  EXPECT_NEAR(s.tiltZ, 0.31415927f, 1e-6f);
}

TEST_F(SkelTest, LocomotionReportsNoClipTime) {
  Kinematics* k = MakeCharacter();
  // BeginTransition returns 0 when it starts the blend and non-zero when the same blend is already
  // running. Mixed clips share no single time, hence the -1 below.
  EXPECT_EQ(AnimSkel::BeginTransition(&k->skel, 0, 0.5f, 0.5f), 0);
  Run(k, 3);
  EXPECT_EQ(AnimSkel::GetAnimTime(&k->skel), -1.0f);
  EXPECT_NE(AnimSkel::BeginTransition(&k->skel, 0, 0.5f, 0.5f), 0);  // already running
  int id = -1, db = -1;
  EXPECT_TRUE(AnimSkel::GetCurrentAnimId(&k->skel, &id, &db));
  EXPECT_EQ(db, 0);
}

TEST_F(SkelTest, ABlendWeightDrivesTheSpeedBlendAndZeroReturnsToIdle) {
  Kinematics* k = MakeCharacter();
  AnimSkel& s = k->skel;
  Run(k, 2);
  struct Step {
    float weight;
    int frames;
    uint32_t modes;   // expected mode bits afterwards
    float minSpeed;   // root velocity z at least
    float maxSpeed;
  } steps[] = {
      {0.9f, 1, SKEL_SPEED_BLEND | SKEL_SPEED_BLEND_IN, 0.0f, 30.0f},
      {0.9f, 30, SKEL_SPEED_BLEND, AnimMan::g_RootVelocity[0][2].z, AnimMan::g_RootVelocity[0][3].z + 0.01f},
      {0.5f, 10, SKEL_SPEED_BLEND, AnimMan::g_RootVelocity[0][1].z, AnimMan::g_RootVelocity[0][2].z + 0.01f},
      {0.0f, 1, SKEL_TRANSITION, 0.0f, 30.0f},  // back to the idle clip through a start
  };
  // The rows run on one skeleton and build on each other, so their order matters: blending in,
  // settled between clips 2 and 3, slowed to between clips 1 and 2, then back to idle.
  for (const Step& st : steps) {
    for (int i = 0; i < st.frames; ++i) {
      AnimSkel::SetBlendWeight(&s, st.weight);
      Kinematics::Update(k);
    }
    // The mode bits are compared as a whole, so a mode left over from the row before fails too.
    EXPECT_EQ(s.stateFlags & (SKEL_MODES & ~SKEL_HOLD), st.modes) << st.weight;
    EXPECT_GE(s.rootVelocity.z, st.minSpeed) << st.weight;
    EXPECT_LE(s.rootVelocity.z, st.maxSpeed) << st.weight;
  }
  EXPECT_TRUE(AnimSkel::IsPlayingAnim(&s, 0, 0, 4));
}

TEST_F(SkelTest, SwingCornersPlayAsOneTimedBlendThatHoldsAtItsEnd) {
  struct Case {
    int set;  // 0 swing (blend set 1), 1 bunt (blend set 2)
    int corners[4];
  } cases[] = {{0, {65, 67, 66, 68}}, {1, {11, 13, 12, 14}}};
  for (const Case& c : cases) {
    Kinematics* k = MakeCharacter();
    AnimSkel& s = k->skel;
    if (c.set == 0) {
      // The corners are given before the blend starts. While it runs, the first corner is reported
      // as the current clip, yet the fourth counts as playing too.
      Kinematics::SwingCornersSet(k, c.corners, 0);
    } else {
      Kinematics::BuntCornersSet(k, c.corners, 0);
    }
    EXPECT_EQ(AnimSkel::BeginTransition(&s, c.set, 0.3f, 0.6f), 0);
    int id = -1, db = -1;
    ASSERT_TRUE(AnimSkel::GetCurrentAnimId(&s, &id, &db));
    EXPECT_EQ(id, c.corners[0]);
    EXPECT_TRUE(AnimSkel::IsPlayingAnim(&s, c.corners[3], 0, 4));
    int frames = 0;
    // The cap of 300 frames keeps a blend that never ends from hanging the test.
    while (!(s.stateFlags & SKEL_TREE_END) && frames < 300) {
      Kinematics::Update(k);
      ++frames;
    }
    EXPECT_TRUE(s.stateFlags & SKEL_HOLD) << c.set;
    // It ends about when its longest corner, played at its rate, ends.
    EXPECT_NEAR(frames / 60.0f, AnimMan::GetAnimSlot(c.corners[0], 0)->anim->duration, 0.2f) << c.set;
    // A clip started afterwards leaves the blend.
    ASSERT_NE(AnimMan::PlayAnim(&s, 0, 0, 0.1f), nullptr);
    Run(k, 10);
    EXPECT_FALSE(s.stateFlags & (SKEL_LOCOMOTION | SKEL_TREE_END));
  }
}

TEST_F(SkelTest, RunSpeedSetsThePlayRateOfTheRunClips) {
  Kinematics* k = MakeCharacter();
  AnimSkel& s = k->skel;
  ASSERT_NE(AnimMan::PlayAnim(&s, 3, 0, 0.0f), nullptr);
  const float v = AnimMan::g_RootVelocity[0][3].z;
  // Miles an hour times 1.4666667 gives feet a second: 15 becomes 22, and a run clip moving at 20
  // would then play at 1.1.
  EXPECT_NEAR(AnimSkel::SetRunSpeed(&s, 15.0f), 15.0f * 1.4666667f / v, 1e-4f);
  EXPECT_NEAR(s.runSpeed, 15.0f * 1.4666667f, 1e-4f);
  AnimSkel::RunSpeedClear(&s);
  EXPECT_EQ(s.runSpeed, -1.0f);
  EXPECT_EQ(s.playRate, 1.0f);
  // Without a root velocity of clip 3 there is no run rate to find.
  const Vec3 saved = AnimMan::g_RootVelocity[0][3];
  // The rate is a division by this velocity, so with zero the speed must stay at "not set" and the
  // rate at 1.
  AnimMan::g_RootVelocity[0][3] = Vec3{0, 0, 0};
  AnimSkel::SetRunSpeed(&s, 15.0f);
  EXPECT_EQ(s.runSpeed, -1.0f);
  EXPECT_EQ(s.runPlayRate, 1.0f);
  AnimMan::g_RootVelocity[0][3] = saved;
}

// Only characters farther than 65 feet from the centre of the field are tested against
// the stadium's walls.
TEST_F(SkelTest, WallsPushOnlyBeyondSixtyFiveFeet) {
  // A wall facing -x.
  RpWorldObj* world = stadiumkit::TriangleWorldRead({{66, 0, -10}, {66, 0, 10}, {66, 10, -10}, {66, 10, 10}},
                                                    {0, 1, 2, 1, 3, 2}, {4, 4});
  ASSERT_NE(world, nullptr);
  StadiumCollisionWorldSet(world);
  struct Case {
    float x;
    int contact;
    float after;
  } cases[] = {{64.5f, 0, 64.5f}, {65.5f, 1, 64.0f}};
  // The second character ends 2 feet off the wall at 66. The first stands only 1.5 feet from it
  // and would be moved too if it were tested, so its unchanged x shows the distance limit at work.
  for (const Case& c : cases) {
    Kinematics* k = MakeCharacter();
    const Vec4 at{c.x, 0.0f, 0.0f, 1.0f};
    AnimSkel::SetPosition(&k->skel, &at);
    Kinematics::Update(k);
    EXPECT_EQ(k->skel.wallContact, c.contact) << c.x;
    EXPECT_NEAR(k->skel.position.x, c.after, 0.05f) << c.x;
  }
  // The world is taken out of the collision code before it is freed, so no later update can reach
  // freed memory.
  StadiumCollisionWorldSet(nullptr);
  RpWorldFree(world);
}

TEST_F(SkelTest, AlignmentsHoldDuringTheBlendThatFollows) {
  // A turn offset is spread over the blend.
  Kinematics* k = MakeCharacter();
  AnimSkel& s = k->skel;
  Run(k, 2);
  ASSERT_NE(AnimMan::PlayAnim(&s, 207, 0, 0.3f), nullptr);
  // The offset is set after PlayAnim because it is worked off during a transition. The 40 frames
  // outlast the 0.3 s blend, which takes about 18.
  AnimSkel::SetTurnOffset(&s, 1.5f);
  Run(k, 40);
  EXPECT_NEAR(s.heading, 1.5f, 0.15f);
  EXPECT_FALSE(s.stateFlags & SKEL_TURN_OFFSET);  // lives only until the blend ends
  // An attached foot stays where it was while the next clip blends in.
  Kinematics* r = MakeCharacter();
  AnimSkel& t = r->skel;
  AnimMan::PlayAnim(&t, 2, 0, 0.0f);
  Run(r, 20);
  ASSERT_NE(AnimMan::PlayAnim(&t, 381, 0, 0.3f), nullptr);
  AnimSkel::SetAttachBone(&t, 22, 0);
  // The target is copied at the moment of attaching, so the foot is compared with where it stood
  // then. Vertical attachment is off, so only x and z are checked.
  const Vec3 planted{t.attachTarget.x, t.attachTarget.y, t.attachTarget.z};
  // 15 frames are 0.25 s, which keeps every check inside the 0.3 s blend.
  for (int i = 0; i < 15; ++i) {
    Kinematics::Update(r);
    const Matrix4* foot = r->GetBoneMatrix(22);
    EXPECT_NEAR(foot->m[12], planted.x, 0.01f) << i;
    EXPECT_NEAR(foot->m[14], planted.z, 0.01f) << i;
  }
}

TEST_F(SkelTest, GetNextAiLinePointWrapsAtTheEnd) {
  Kinematics* k = MakeCharacter();
  AnimSkel& s = k->skel;
  // With more than two points the last index differs from 0, so getting point 0 back proves the
  // wrap.
  ASSERT_GT(s.aiLines[0].count, 2);
  s.aiLines[0].current = s.aiLines[0].count - 1;
  Vec3 p;
  AnimSkel::GetNextAiLinePoint(&p, &s, 0);
  EXPECT_FLOAT_EQ(p.x, s.aiLines[0].points[0].x);
  EXPECT_FLOAT_EQ(p.z, s.aiLines[0].points[0].z);
  AnimSkel::GetNextAiLinePoint(&p, &s, 7);
  EXPECT_EQ(p.x, 0.0f);
}

}  // namespace
