#include "tools/anim_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/diamond.h"
#include "models/anim_test_fixture.h"
#include "motion/fielder_tables.h"

namespace {

class SampleSetTest : public animtest::AnimSampleTest {
 protected:
  // The tag of a code in a clip, or null.
  static const AnimTag* Tag(int id, int db, uint32_t code) {
    const FileInfo* info = AnimMan::GetFileInfo(id, db);
    if (!info) return nullptr;
    for (int i = 0; i < info->tagCount; ++i)
      if (info->Tags()[i].code == code) return &info->Tags()[i];
    return nullptr;
  }
  static float Duration(int id, int db) { return AnimMan::GetAnimSlot(id, db)->anim->duration; }
};

std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

// What player motion relies on: which clips carry which tag at which body points, and
// when it falls in the clip.
TEST_F(SampleSetTest, TagContractsHold) {
  struct Contract {
    const char* what;
    std::vector<int> ids;
    uint32_t code;
    std::vector<uint32_t> bodyPoints;
    float from, to;  // the tag's time window, seconds; `to` < 0: that far before the end
  } contracts[] = {
      {"catcher receives", Range(102, 110), 2, {9}, 0.2f, -0.2f},
      {"catcher throws", {116, 117, 118, 286, 289, 292, 114, 115}, 3, {14}, 0.3f, -0.2f},
      {"catcher return wind-up", {111}, 6, {14}, 0.2f, -0.5f},
      {"fielder catches", {171, 172, 173, 174, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140,
                           141, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158,
                           159, 160, 161, 431, 206, 426, 427, 428},
       2, {9}, 0.2f, -0.2f},
      {"fielder receives and catch points", Range(164, 182), 2, {9}, 0.2f, -0.2f},
      {"fielder throws", Range(215, 313), 3, {14}, 0.3f, -0.2f},
      {"pick-offs", {342, 343, 344}, 3, {14}, 0.3f, -0.2f},
      {"tag swipes", {183, 184, 185, 186, 187, 188, 189, 190, 162, 163, 124}, 4, {9}, 0.1f, -0.2f},
      {"runner arrivals", {2, 360, 362, 366, 369, 376, 380, 365, 386, 370}, 1, {22}, 0.2f, -0.1f},
      {"slides", {381, 384}, 1, {22, 14}, 0.4f, -0.2f},
      {"slide sounds (game audio's slide thud)", {381, 384}, 7, {22, 14}, 0.4f, -0.2f},
      {"returns", {363, 364}, 1, {14}, 0.3f, -0.2f},
      {"lead step (where the lead placement puts the runner)", {354}, 1, {22}, 0.5f, -0.1f},
      // The sounds game audio plays from tags: feet, body and bat.
      {"stride plants", Range(56, 64), 8, {18}, 0.2f, -1.0f},
      {"throwing plants", Range(215, 313), 10, {18}, 0.2f, -0.4f},
      {"leap landings", {172, 151, 155, 431, 129, 133}, 10, {18}, 0.5f, -0.1f},
      {"dive landings", {143, 142, 148, 149, 147, 145, 146, 144}, 12, {9}, 0.5f, -0.2f},
      {"slides going down", {381, 384, 363, 364}, 13, {22, 14}, 0.2f, -0.4f},
      {"settling taps of the bat", {35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 448}, 18, {9}, 0.2f, -0.2f},
      {"bailing out of an inside pitch", {90, 91}, 19, {9}, 0.1f, -0.3f},
  };
  for (const Contract& c : contracts) {
    for (int id : c.ids) {
      const AnimTag* t = Tag(id, 0, c.code);
      ASSERT_NE(t, nullptr) << c.what << " " << id;
      const float d = Duration(id, 0);
      EXPECT_GE(t->time, c.from) << c.what << " " << id;
      EXPECT_LE(t->time, d + c.to) << c.what << " " << id;
      EXPECT_NE(std::find(c.bodyPoints.begin(), c.bodyPoints.end(), t->bodyPoint), c.bodyPoints.end())
          << c.what << " " << id;
    }
  }
  // Returns start their reach (tag 0) before the contact (tag 1), and go down before it.
  EXPECT_LT(Tag(363, 0, 0)->time, Tag(363, 0, 1)->time);
  for (int id : {381, 384, 363}) EXPECT_LT(Tag(id, 0, 13)->time, Tag(id, 0, 1)->time) << id;
  // A thrower plants before he lets go, a diver catches before he lands.
  for (int id : {215, 313, 342}) EXPECT_LT(Tag(id, 0, 10)->time, Tag(id, 0, 3)->time) << id;
  for (int id : {143, 144}) EXPECT_LT(Tag(id, 0, 2)->time, Tag(id, 0, 12)->time) << id;
  // A foot is heard as it comes down: at the tag it is on the ground.
  const struct {
    int id;
    uint32_t code;
  } plants[] = {{56, 8}, {64, 8}, {215, 10}, {313, 10}, {342, 10}, {172, 10}, {431, 10}, {129, 10}};
  for (const auto& p : plants) EXPECT_LT(Tag(p.id, 0, p.code)->y, 0.5f) << p.id << " tag " << p.code;
  EXPECT_LT(Tag(111, 0, 6)->time, Tag(111, 0, 3)->time);
}

TEST_F(SampleSetTest, DeliveriesTakeAboutTwoSecondsAndReleaseNearTheEnd) {
  // Every style's stretch and windup delivery (motions 2 and 9), as written on the disc.
  for (int style = 0; style < animset::kPitchingStyles; ++style) {
    for (int k : {2, 9}) {
      const animset::ClipDef c = animset::PitchingMotion(k, style);
      ASSERT_EQ(c.tags.size(), 2u);
      const float release = c.tags[1].time, firstPart = c.tags[0].time;
      EXPECT_EQ(c.tags[1].code, 3u);
      EXPECT_EQ(c.tags[0].code, 6u);
      EXPECT_GE(c.duration, 1.8f);
      EXPECT_LE(c.duration, 2.6f);
      EXPECT_LT(firstPart, release);
      // Late in the motion but not within 0.1 s of its end (which would fall back to 0.3 s).
      EXPECT_GT(release, 0.75f * c.duration);
      EXPECT_LT(release, c.duration - 0.1f);
    }
  }
  // And the loaded pitching database holds them where the pitchers look (14 per team).
  const AnimTag* t = Tag(2, 2, 3);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->bodyPoint, 14u);
  EXPECT_GT(t->y, 5.0f);  // released over the top
  EXPECT_NE(Tag(14 + 9, 2, 3), nullptr);
  EXPECT_NE(Tag(5, 2, 2), nullptr);  // catch-ready carries the catch point
}

TEST_F(SampleSetTest, CatchPointsSitAtTheGloveAndRiseWithTheHeightBand) {
  // Fielder group 0 rows by height band 0 to 3.
  const int bands[4] = {173, 174, 171, 172};
  float last = -1.0f;
  for (int id : bands) {
    const AnimTag* t = Tag(id, 0, 2);
    ASSERT_NE(t, nullptr);
    EXPECT_GT(t->y, last) << id;
    last = t->y;
    EXPECT_GT(t->z, 0.0f) << id;  // in front of the body
  }
  // Catcher: high above middle above low.
  EXPECT_GT(Tag(108, 0, 2)->y, Tag(105, 0, 2)->y);
  EXPECT_GT(Tag(105, 0, 2)->y, Tag(102, 0, 2)->y);
  // Runner contacts are at the foot, near the ground.
  EXPECT_LT(Tag(360, 0, 1)->y, 1.0f);
}

TEST_F(SampleSetTest, LocomotionClipsLoopWithRisingSpeeds) {
  float speed = 0.0f;
  for (int id = 0; id <= 4; ++id) {
    const FileInfo* info = AnimMan::GetFileInfo(id, 0);
    EXPECT_TRUE(info->flags & kAnimOptLoop) << id;
    EXPECT_GE(info->velocityZ, speed) << id;
    speed = info->velocityZ;
  }
  EXPECT_GT(AnimMan::GetFileInfo(3, 0)->velocityZ, 15.0f);
  EXPECT_FALSE(AnimMan::GetFileInfo(207, 0)->flags & kAnimOptLoop);  // a fielder fidget (and the start-up pose)
  // The battery's stances, idles and walks end (their actions end with the clip); the
  // pitcher's two idles and the catcher's crouch loop.
  for (int id : {5, 10, 34, 40, 83, 95, 99, 123, 334, 347, 350, 442}) {
    EXPECT_EQ(AnimMan::GetFileInfo(id, 0)->flags & kAnimOptLoop, id == 10 ? kAnimOptLoop : 0u) << id;
  }
  for (int id : {346, 349, 98}) EXPECT_TRUE(AnimMan::GetFileInfo(id, 0)->flags & kAnimOptLoop) << id;
  // Umpire signals end; umpire stances loop.
  for (int id : {388, 389, 390, 391, 392, 393, 394, 396, 411, 412}) {
    EXPECT_FALSE(AnimMan::GetFileInfo(id, 0)->flags & kAnimOptLoop) << id;
  }
  for (int id : {387, 395, 397, 401, 413, 414, 417}) EXPECT_TRUE(AnimMan::GetFileInfo(id, 0)->flags & kAnimOptLoop) << id;
  for (int db : {1, 2}) {
    for (int id = 0; id < AnimMan::g_NumAnims[db]; ++id) EXPECT_FALSE(AnimMan::GetFileInfo(id, db)->flags & kAnimOptLoop);
  }
  // One-shot clips end a little early (exit lead) and hold.
  EXPECT_GT(AnimMan::GetFileInfo(215, 0)->exitLead, 0.0f);
  EXPECT_FALSE(AnimMan::GetFileInfo(215, 0)->flags & kAnimOptLoop);
}

// Every clip of the three databases plays through the interpolator and the matrix update.
TEST_F(SampleSetTest, EveryClipPlaysThroughTheInterpolator) {
  Kinematics* k = MakeCharacter();
  AnimChannel* c = &k->skel.channels[5];
  g_CompressedKeyCharacter = &k->keyCharacter;
  for (int db = 0; db < 3; ++db) {
    ASSERT_GT(AnimMan::g_NumAnims[db], 0);
    for (int id = 0; id < AnimMan::g_NumAnims[db]; ++id) {
      const AnimWrap* slot = AnimMan::GetAnimSlot(id, db);
      ASSERT_NE(slot->anim, nullptr) << db << " " << id;
      ASSERT_TRUE(AnimChannel::SetAnimation(c, slot)) << db << " " << id;
      const float d = slot->anim->duration;
      ASSERT_GT(d, 0.0f);
      for (float t = 0.0f; t < d * 1.5f; t += 0.07f) {
        AnimChannel::TimeAdd(c, 0.07f);
        AnimChannel::MatricesUpdate(c);
      }
      AnimChannel::TimeSet(c, d * 0.5f);
      EXPECT_LE(AnimChannel::Time(c), d);
    }
  }
}

// The runner's lead as the commentary measures it (the squared distance of the runner on a
// base from its point while the pitcher is set): the lead placement puts a runner at the
// ground distance of the lead step's tag 1 from where he stands, beyond the call at first
// (13.8 ft) and at third (13.5 ft), short of the second call (19.76 ft) that only a
// person's extra lead steps reach. The steps go the right ways: on, back, on.
TEST_F(SampleSetTest, TheLeadStepTakesTheRunnerToALeadTheCommentaryCalls) {
  Kinematics* k = MakeCharacter();
  const TagPrediction p = k->PredictAnimTag(1, 354, 0, -1.0f);
  ASSERT_NE(p.bodyPoint, -1);
  const Vec3 at = k->skel.position;
  const float lead = std::hypot(p.worldTag.x - at.x, p.worldTag.z - at.z);
  EXPECT_GT(lead, 13.8f);
  EXPECT_LT(lead, 16.0f);
  // He faces the infield square to the base line: the next base is at his -x.
  EXPECT_LT(AnimMan::GetFileInfo(354, 0)->velocityX, 0.0f);
  EXPECT_LT(AnimMan::GetFileInfo(355, 0)->velocityX, 0.0f);  // a person's step further
  EXPECT_GT(AnimMan::GetFileInfo(356, 0)->velocityX, 0.0f);  // ... and back toward the bag
  EXPECT_LT(AnimMan::GetFileInfo(358, 0)->velocityX, 0.0f);  // the secondary lead
  // One step is about 3 ft: two more take a runner past the second call.
  const float step = -AnimMan::GetFileInfo(355, 0)->velocityX * Duration(355, 0);
  EXPECT_GT(step, 2.5f);
  EXPECT_GT(lead + 2.0f * step * 0.8f, 19.76f);
}

// The catches the planner takes for a dive (group 5) or a leap (height band 3 of groups 0 to
// 2) leave the ground: both feet are off it when the glove meets the ball. A dive lands on
// the chest and lies there at its end, toward the side its row is for; a leap comes down on
// its feet with the glove above 8 ft at the catch. (Clip 160, the catch behind, serves the
// lower bands too and stays a reach.) The dive's get-up starts on the ground.
TEST_F(SampleSetTest, DivesAndLeapsLeaveTheGroundAndLand) {
  const std::vector<animset::ClipDef> core = animset::CoreClips();
  auto bones = [&](int id, float t, Vec3 out[kSkeletonBones]) {
    animset::Pose pose;
    core[size_t(id)].pose(&pose, t);
    animset::PoseBones(pose, out);
  };
  auto lowest = [](const Vec3* b, std::initializer_list<int> which) {
    float y = 1e9f;
    for (int i : which) y = std::min(y, b[i].y);
    return y;
  };
  const std::initializer_list<int> feet = {17, 18, 21, 22};
  int dives = 0, leaps = 0;
  const FielderCatchRow* rows = FielderCatchTableRows();
  for (int i = 0; i < 176; ++i) {
    const FielderCatchRow& r = rows[i];
    const bool dive = r.group == 5, leap = r.band == 3 && r.group <= 2 && r.animation != 160;
    if (r.animation < 0 || (!dive && !leap)) continue;
    const int id = r.animation;
    const AnimTag* t = Tag(id, 0, 2);
    ASSERT_NE(t, nullptr) << id;
    Vec3 b[kSkeletonBones];
    bones(id, t->time, b);
    EXPECT_GT(lowest(b, feet), 0.5f) << id << ": both feet off the ground at the catch";
    bones(id, Duration(id, 0), b);
    float low = 1e9f, high = -1e9f;
    for (const Vec3& v : b) low = std::min(low, v.y), high = std::max(high, v.y);
    EXPECT_GT(low, -0.15f) << id << ": nothing through the ground at the end";
    const FileInfo* info = AnimMan::GetFileInfo(id, 0);
    if (dive) {
      ++dives;
      EXPECT_LT(high, 1.0f) << id << ": lying on the ground at the end";
      // Toward his right (class 2, -x) or his left (class 3, +x): the glove and the body.
      if (r.direction == 2 || r.direction == 3) {
        const float side = r.direction == 2 ? -1.0f : 1.0f;
        EXPECT_GT(side * t->x, 1.5f) << id;
        EXPECT_GT(side * info->velocityX, 4.0f) << id;
      }
    } else {
      ++leaps;
      EXPECT_GT(t->y, 8.0f) << id << ": the glove in band 3 at the catch";
      EXPECT_LT(std::fabs(lowest(b, feet)), 0.15f) << id << ": back on his feet";
    }
  }
  EXPECT_EQ(dives, 12);
  EXPECT_EQ(leaps, 8);
  // Dive rows by band: the glove rises from near the ground to over the head.
  EXPECT_LT(Tag(148, 0, 2)->y, 2.0f);
  EXPECT_GT(Tag(149, 0, 2)->y, 2.0f);
  EXPECT_LT(Tag(149, 0, 2)->y, 6.0f);
  EXPECT_GT(Tag(147, 0, 2)->y, 6.0f);
  Vec3 first[kSkeletonBones], last[kSkeletonBones];
  bones(320, 0.0f, first);
  bones(320, Duration(320, 0), last);
  EXPECT_LT(first[0].y, 1.0f);
  EXPECT_NEAR(last[0].y, SkeletonDesc::kBasePose[0].y, 0.05f);
}

// A batter's stance ends with its clip, and a pitch that reaches a batter who has
// stepped out of his stance is never answered: every stance outlasts the longest set,
// set hold, wait in the set (1 s at most), delivery and flight (half a second), and a
// person's press that snapped him into it, his next press 8 s later, the delivery it
// starts and the flight.
TEST(SampleSetTiming, AStanceOutlastsThePitch) {
  float longest = 0.0f, person = 0.0f;
  for (int style = 0; style < animset::kPitchingStyles; ++style) {
    for (int first : {0, 7}) {  // the stretch and the windup sets
      const float delivery = animset::PitchingMotion(first + 2, style).duration;
      const float pitch = animset::PitchingMotion(first, style).duration +
                          animset::PitchingMotion(first + 1, style).duration + 1.0f + delivery + 0.5f;
      longest = std::max(longest, pitch);
      person = std::max(person, 8.0f + delivery + 0.5f);
    }
  }
  for (const animset::ClipDef& c : animset::StanceClips()) {
    EXPECT_GT(c.duration, longest);
    EXPECT_GT(c.duration, person);
  }
  // The stride starts with at most 0.45 s of the delivery left and holds the batter until
  // the pitch is caught: a 60 mph pitch flies 60.5 ft in 0.69 s.
  const std::vector<animset::ClipDef> core = animset::CoreClips();
  for (int id = 56; id <= 64; ++id) EXPECT_GT(core[size_t(id)].duration, 0.45f + 0.69f + 0.2f) << id;
}

TEST(SampleSetSizes, TheLoadersLimitsHold) {
  // A stance, its header and its file info fit one player's 16384-byte allocator (the
  // allocator hands out 128-byte granules); a team's 14 pitching motions fit 364544 bytes.
  auto granules = [](size_t n) { return (n + 127) / 128 * 128; };
  for (const animset::ClipDef& c : animset::StanceClips()) {
    const size_t need = granules(animset::ClipBytes(c, true).size() + 1) +
                        granules(animset::FileInfoBytes(c).size() + 1) + granules(sizeof(RpHAnimAnimationObj));
    EXPECT_LE(need, 16384u);
  }
  for (int style = 0; style < animset::kPitchingStyles; ++style) {
    size_t need = 0;
    for (int k = 0; k < 14; ++k) {
      const animset::ClipDef c = animset::PitchingMotion(k, style);
      need += granules(animset::ClipBytes(c, true).size() + 1) + granules(animset::FileInfoBytes(c).size() + 1) +
              granules(sizeof(RpHAnimAnimationObj));
    }
    EXPECT_LE(need, 364544u) << style;
  }
  EXPECT_EQ(animset::CoreClips().size(), size_t(AM_MAX_ANIMS));
  // The home-run contest takes pitching motions 784 to 797.
  EXPECT_GE(animset::PitchingClips().size(), 798u);
}

TEST(SampleSetLines, TheTrotPassesEveryBase) {
  const std::vector<Vec3> trot = animset::AiLinePoints(2);
  for (int base = 0; base < 4; ++base) {
    const Vec4* b = Field::BasePoint(base);
    float best = 1e9f;
    for (const Vec3& p : trot) best = std::min(best, std::hypot(p.x - b->x, p.z - b->z));
    EXPECT_LT(best, 2.0f) << base;
  }
  for (int line = 0; line < 3; ++line) {
    const std::vector<uint8_t> bytes = animset::AiLineBytes(animset::AiLinePoints(line));
    uint32_t n;
    std::memcpy(&n, bytes.data(), 4);
    EXPECT_EQ(bytes.size(), 4u + 12u * n);
    EXPECT_GT(n, 40u);
  }
}

}  // namespace

// The batter holds his bat while he waits for the pitch: in every key of his stances,
// settles, idles, strides and stance tags the bat hangs from the bottom hand's tip as the
// game hangs it (1.25 ft along the hand's z axis, the model's knob 1.4 ft behind its
// centre), its knob by the wrist, the top hand on its handle, and it rises up past his head.
TEST(SampleSetBat, TheStanceHoldsTheBatUp) {
  const Vec3 grip{0.325f, -0.10625f, 1.249995f};
  const float knobBack = 1.4f;
  struct Clips {
    const char* what;
    std::vector<animset::ClipDef> clips;
  };
  const std::vector<animset::ClipDef> core = animset::CoreClips();
  std::vector<animset::ClipDef> waiting;
  for (int id : {35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 448, 82, 83, 84, 85, 86, 429, 56, 57, 58, 59, 60, 61,
                 62, 63, 64})
    waiting.push_back(core[size_t(id)]);
  const Clips sets[] = {{"stances", animset::StanceClips()}, {"settles, idles, strides", waiting}};
  auto point = [](const Matrix4& m, Vec3 v) {
    return Vec3{m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z + m.m[12], m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z + m.m[13],
                m.m[2] * v.x + m.m[6] * v.y + m.m[10] * v.z + m.m[14]};
  };
  auto dist = [](Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); };
  for (const Clips& set : sets) {
    for (size_t i = 0; i < set.clips.size(); ++i) {
      const animset::ClipDef& c = set.clips[i];
      for (float t = 0.0f; t <= c.duration; t += c.keyStep) {
        animset::Pose pose;
        c.pose(&pose, t);
        Matrix4 m[kSkeletonBones];
        animset::PoseMatrices(pose, m);
        const Matrix4& hand = m[SkeletonDesc::kLeftHand];
        const Vec3 knob = point(hand, Vec3{grip.x, grip.y, grip.z - knobBack});
        const Vec3 handle = point(hand, Vec3{grip.x, grip.y, grip.z - knobBack + 0.5f});
        const Vec3 tip = point(hand, Vec3{grip.x, grip.y, grip.z + knobBack});
        const Vec3 wrist{m[8].m[12], m[8].m[13], m[8].m[14]};
        const Vec3 top{m[SkeletonDesc::kRightHand].m[12], m[SkeletonDesc::kRightHand].m[13],
                       m[SkeletonDesc::kRightHand].m[14]};
        SCOPED_TRACE(std::string(set.what) + " clip " + std::to_string(i) + " at " + std::to_string(t));
        EXPECT_LT(dist(knob, wrist), 0.8f);
        EXPECT_LT(dist(top, handle), 0.5f);
        EXPECT_GT(hand.m[9], 0.5f);  // the bat's axis rises
        EXPECT_GT(tip.y, m[SkeletonDesc::kHead].m[13]);
      }
    }
  }
}

// The catcher squats behind the plate through the moments between pitches that the
// cameras behind the plate show: waiting, setting up, taking the pitch, holding the ball
// and settling again after the return throw. In each his head stays below a standing
// man's hips and both soles stay on the ground; the return throw may rise only around its
// release.
TEST(SampleSetCatcher, HeSquatsBehindThePlateBetweenPitches) {
  const std::vector<animset::ClipDef> core = animset::CoreClips();
  struct Moment {
    const char* what;
    std::vector<int> ids;
    float from, to;  // seconds into the clip; negative: that far before its end; `to` 0: its end
    float head;      // his head's highest point, feet
  } moments[] = {
      {"settle, default crouch, prep, set-up, ready", {97, 98, 99, 100, 101}, 0.0f, 0.0f, 3.5f},
      // He rises a little for a high pitch.
      {"receives (high, middle, low; three sides)", {102, 103, 104, 105, 106, 107, 108, 109, 110}, 0.0f, 0.0f, 4.2f},
      {"receives' start", {102, 103, 104, 105, 106, 107, 108, 109, 110}, 0.0f, 0.15f, 3.5f},
      {"receives' end", {102, 103, 104, 105, 106, 107, 108, 109, 110}, -0.15f, 0.0f, 3.5f},
      {"return throw's start", {111}, 0.0f, 0.15f, 3.7f},
      {"return throw's end", {111}, -0.1f, 0.0f, 3.7f},
  };
  for (const Moment& m : moments) {
    for (int id : m.ids) {
      const animset::ClipDef& c = core[size_t(id)];
      const float to = m.to < 0.0f ? c.duration + m.to : m.to > 0.0f ? m.to : c.duration;
      const float from = m.from < 0.0f ? c.duration + m.from : m.from;
      // The highest head and the toe farthest off the ground over the moment.
      float head = -1e9f, toeOff = 0.0f, headAt = 0.0f;
      for (float t = from; t <= to + 1e-4f; t += 0.05f) {
        animset::Pose pose;
        c.pose(&pose, t);
        Vec3 b[kSkeletonBones];
        animset::PoseBones(pose, b);
        if (b[SkeletonDesc::kHead].y > head) head = b[SkeletonDesc::kHead].y, headAt = t;
        for (int toe : {SkeletonDesc::kLeftFoot, SkeletonDesc::kRightFoot}) toeOff = std::max(toeOff, std::fabs(b[toe].y));
      }
      SCOPED_TRACE(std::string(m.what) + ": clip " + std::to_string(id));
      EXPECT_LT(head, m.head) << "at " << headAt << " s";
      EXPECT_LT(toeOff, 0.1f);
    }
  }
  // He rises to throw the ball back.
  animset::Pose pose;
  core[111].pose(&pose, 0.9f);
  Vec3 b[kSkeletonBones];
  animset::PoseBones(pose, b);
  EXPECT_GT(b[SkeletonDesc::kHead].y, 5.0f);
  // A new catcher walks in and a catcher holding the ball for a play stands.
  for (int id : {95, 96, 122, 123}) {
    core[size_t(id)].pose(&pose, 0.0f);
    animset::PoseBones(pose, b);
    EXPECT_GT(b[SkeletonDesc::kHead].y, 4.8f) << id;
  }
}
