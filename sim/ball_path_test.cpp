#include "sim/ball_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "sim/physics_world.h"
#include "sim/ball_world_test_fixture.h"
#include "sim/vec_ops.h"

namespace {

// Paths are large; tests keep them on the heap.
std::unique_ptr<BallPath> Path() {
    auto p = std::make_unique<BallPath>();
    p->Clear();
    return p;
}

// A straight recorded path: sample i at (i, 10 + i mod 3, -i), flags and impulse per sample.
std::unique_ptr<BallPath> Line(int n) {
    auto p = Path();
    for (int i = 0; i < n; ++i) {
        BallPathSample& s = p->samples[i];
        s.orientation = Quat{0, 0, 0, 1};
        s.position = Vec3{static_cast<float>(i), 10.0f + static_cast<float>(i % 3), -static_cast<float>(i)};
        s.time = i * kPathStep;
        s.impulse = static_cast<float>(i % 4);
        s.flags = 1u << (i % 8);
        s.material = i % 5 == 0 ? 0 : i;
    }
    p->count = n;
    p->apex = 2;
    return p;
}

Vec3 PosOf(const Matrix4& m) { return Vec3{m.m[12], m.m[13], m.m[14]}; }

TEST(BallPath, RecordKeepsTheApexAndStopsWhenFull) {
    PhysicsWorld w;
    BallCS* b = w.AddBall();
    b->SetBall(kBallRadius, kBallMass);
    auto p = Path();
    const float ys[] = {1, 5, 3, 7, 2};
    const int apex[] = {0, 1, 1, 3, 3};
    for (int i = 0; i < 5; ++i) {
        b->Current().PositionSet({0, ys[i], 0});
        b->flags = 0x40;
        b->lastImpulse = 2.5f;
        b->lastContact.material = 17;
        ASSERT_EQ(p->Record(b), 1);
        EXPECT_EQ(p->apex, apex[i]) << i;
    }
    EXPECT_FLOAT_EQ(p->samples[3].time, 3 * kPathStep);
    EXPECT_EQ(p->samples[4].material, 17);
    EXPECT_EQ(p->samples[4].flags, 0x40u);
    EXPECT_FLOAT_EQ(p->samples[4].impulse, 2.5f);
    p->count = kPathSamples;
    EXPECT_EQ(p->Record(b), 0);
    EXPECT_EQ(p->count, kPathSamples);
}

TEST(BallPath, PositionGetRoundsToTheNearestSample) {
    auto p = Line(10);
    struct Case {
        float t;
        int sample;
    } cases[] = {{0.049f, 1}, {0.016f, 0}, {0.0495f, 2}, {-1.0f, 0}, {5.0f, 9}, {9 * kPathStep, 9}};
    for (const Case& k : cases) {
        Vec3 out;
        p->PositionGet(&out, k.t);
        EXPECT_FLOAT_EQ(out.x, static_cast<float>(k.sample)) << k.t;
    }
}

TEST(BallPath, PoseGetInterpolatesAndAnswersPastTheEnd) {
    auto p = Line(10);
    Matrix4 m;
    uint32_t flags = 0x1000;
    float impulse = -1;
    // Exactly sample k: unblended.
    p->PoseGet(&m, &flags, &impulse, 4 * kPathStep);
    EXPECT_EQ(PosOf(m).x, 4.0f);
    EXPECT_EQ(PosOf(m).y, 11.0f);
    EXPECT_EQ(flags, 0x1000u | (1u << 4) | (1u << 5));  // previous bits stay
    EXPECT_FLOAT_EQ(impulse, 1.0f);                     // max(0, 1)
    // Halfway between 4 and 5.
    p->PoseGet(&m, nullptr, nullptr, 4.5f * kPathStep);
    EXPECT_NEAR(PosOf(m).x, 4.5f, 1e-4f);
    EXPECT_NEAR(PosOf(m).y, 11.5f, 1e-4f);
    EXPECT_EQ(std::memcmp(&m, &p->pose, sizeof m), 0);
    // Past the end: the last sample.
    flags = 0;
    p->PoseGet(&m, &flags, &impulse, 100.0f);
    EXPECT_EQ(PosOf(m).x, 9.0f);
    EXPECT_EQ(flags, 1u << 1);
    EXPECT_FLOAT_EQ(impulse, 1.0f);
    // Empty path, or a negative time: identity.
    auto empty = Path();
    empty->PoseGet(&m, nullptr, nullptr, 1.0f);
    EXPECT_EQ(m.m[0], 1.0f);
    EXPECT_EQ(PosOf(m).x, 0.0f);
    p->PoseGet(&m, nullptr, nullptr, -0.1f);
    EXPECT_EQ(PosOf(m).y, 0.0f);
}

TEST(BallPath, EventsBetweenTwoTimes) {
    auto p = Line(10);
    uint32_t flags;
    float impulse;
    int material;
    p->EventsGet(&flags, &impulse, &material, 6 * kPathStep + 0.01f, 2 * kPathStep + 0.01f);
    EXPECT_EQ(flags, 0x7Cu);  // samples 2..6
    EXPECT_FLOAT_EQ(impulse, 3.0f);
    EXPECT_EQ(material, 6);
    p->EventsGet(&flags, &impulse, &material, 5 * kPathStep + 0.01f, 5 * kPathStep + 0.001f);
    EXPECT_EQ(material, 0);  // sample 5's material is 0 and no earlier one is in range
    // Past the record: the last sample.
    p->EventsGet(&flags, &impulse, &material, 100.0f, 0.0f);
    EXPECT_EQ(flags, 1u << 1);
    EXPECT_EQ(material, 9);
    // Empty path or negative end: zeros.
    auto empty = Path();
    flags = 7;
    empty->EventsGet(&flags, &impulse, &material, 1.0f, 0.0f);
    EXPECT_EQ(flags, 0u);
    p->EventsGet(&flags, &impulse, &material, -1.0f, 0.0f);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(impulse, 0.0f);
}

TEST(BallPath, ApexPose) {
    auto p = Line(10);
    Matrix4 m;
    uint32_t flags = 0x100;
    float impulse = -1;
    p->ApexPoseGet(&m, &flags, &impulse);
    EXPECT_EQ(PosOf(m).y, 12.0f);
    EXPECT_EQ(flags, 0x104u);
    EXPECT_EQ(impulse, 2.0f);
    p->apex = -1;
    flags = 0;
    p->ApexPoseGet(&m, &flags, &impulse);
    EXPECT_EQ(PosOf(m).y, 0.0f);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(impulse, 2.0f);  // untouched
}

// A fly ball falling toward a glove: x goes on, y falls.
std::unique_ptr<BallPath> Fly(int n) {
    auto p = Path();
    for (int i = 0; i < n; ++i) {
        BallPathSample& s = p->samples[i];
        s.orientation = Quat{0, 0, 0, 1};
        float t = i * kPathStep;
        s.position = Vec3{30.0f * t, 40.0f + 20 * t - 16 * t * t, 0};
        s.time = t;
        s.flags = 0;
    }
    p->count = n;
    return p;
}

float MaxStep(const BallPath& p, int from) {
    float m = 0;
    for (int i = from + 1; i < p.count; ++i) m = std::fmax(m, VLen(VSub(p.samples[i].position, p.samples[i - 1].position)));
    return m;
}

TEST(BallPath, BendOntoAGloveKeepsThePathContinuous) {
    auto p = Fly(120);
    const float unbent = MaxStep(*p, 0);
    const Vec3 glove{60.0f, 45.0f, 4.0f};  // off the path's plane, crossed at t = 2 s
    float r = p->Bend(&glove, 0, 3.0f, 1.0f);
    EXPECT_GT(r, 0.0f);
    EXPECT_LE(MaxStep(*p, 0), unbent * 1.001f);  // no jumps anywhere
    // The first bent sample stays, the end lands on the glove.
    EXPECT_NEAR(p->samples[30].position.x, 30 * kPathStep * 30.0f, 1e-3f);
    const Vec3 end = p->samples[p->count - 1].position;
    EXPECT_NEAR(end.x, glove.x, 1e-3f);
    EXPECT_NEAR(end.z, glove.z, 1e-3f);
    EXPECT_NEAR(end.y, glove.y, 1e-3f);
}

TEST(BallPath, BendRightAfterTheReleaseDoesNotReadBeforeTheFirstSample) {
    // Start under one step: the first bent sample is sample 0.
    auto p = Fly(60);
    const Vec3 first = p->samples[0].position;
    const Vec3 glove{50.0f, 40.0f, 3.0f};
    p->Bend(&glove, 0, 1.5f, 0.01f);
    EXPECT_EQ(p->samples[0].position.x, first.x);
    EXPECT_EQ(p->samples[0].position.y, first.y);
    EXPECT_EQ(p->samples[0].position.z, first.z);
    for (int i = 0; i < p->count; ++i) {
        ASSERT_TRUE(std::isfinite(p->samples[i].position.x)) << i;
        ASSERT_TRUE(std::isfinite(p->samples[i].position.z)) << i;
    }
}

TEST(BallPath, BendThatNeverPassesTheTargetPinsTheEnd) {
    auto p = Fly(60);
    const Vec3 far{10.0f, 200.0f, 0.0f};  // behind the start, never crossed
    const int e = static_cast<int>(std::floor((0.0 + 0.5) / kPathStep));
    EXPECT_EQ(p->Bend(&far, 0, 0.5f, 0.0f), -1.0f);
    for (int i = e; i < p->count; ++i) {
        EXPECT_EQ(p->samples[i].position.x, far.x) << i;
        EXPECT_EQ(p->samples[i].position.y, far.y) << i;
    }
    // Empty path.
    auto empty = Path();
    EXPECT_EQ(empty->Bend(&far, 0, 1.0f, 0.0f), -1.0f);
}

TEST(BallPath, GrounderKeepsItsHeights) {
    auto p = Path();
    for (int i = 0; i < 60; ++i) {
        BallPathSample& s = p->samples[i];
        s.orientation = Quat{0, 0, 0, 1};
        s.position = Vec3{2.0f * i, 0.12f + 0.05f * (i % 2), -1.0f * i};
        s.time = i * kPathStep;
        s.flags = BODY_HIT_FIELD;
    }
    p->count = 60;
    const Vec3 glove{40.0f, 2.0f, -10.0f};
    p->Bend(&glove, 0, 1.0f, 0.2f);
    for (int i = 0; i < 60; ++i) EXPECT_NEAR(p->samples[i].position.y, 0.12f + 0.05f * (i % 2), 1e-6f) << i;
    EXPECT_NEAR(p->samples[59].position.x, glove.x, 1e-3f);
}

TEST(Launch, FlightTimeIsTheGroundDistanceOverTheSpeed) {
    Vec3 a{0, 5, 0}, b{30, 100, 40};
    EXPECT_NEAR(BallFlightTimeGet(&a, &b, 50.0f), 50.0f / (50.0f * kMphToFps), 1e-5f);
    EXPECT_EQ(BallFlightTimeGet(&a, &b, 0.0f), -1.0f);
}

struct LaunchWorld : ball_test::BallWorldTest {
    // Runs the armed prediction to its end; returns the frames it took.
    int PredictAll(float budget) {
        world.PredictionArm(ball, budget);
        int frames = 0;
        while (world.predictedBody && frames < 2000) {
            world.Update(0.016f);
            ++frames;
        }
        return frames;
    }
    // Closest approach of the recorded flight to a point (interpolated).
    float Miss(const Vec3& target) {
        float best = 1e9f;
        Matrix4 m;
        for (float t = 0; t < world.paths[0].count * kPathStep; t += 0.002f) {
            world.paths[0].PoseGet(&m, nullptr, nullptr, t);
            best = std::fmin(best, VLen(VSub(PosOf(m), target)));
        }
        return best;
    }
};

TEST_F(LaunchWorld, ThrowsReachTheirTargets) {
    struct Case {
        Vec3 from, to;
        float mph;
    } cases[] = {
        {{-50, 6, -80}, {63.6f, 4, 0}, 80},      // short stop to first
        {{0, 6, -250}, {0, 4, 63.6f}, 85},       // centre field to home, long throw
        {{63.6f, 6, 0}, {0, 3, -63.6f}, 60},     // first to second
    };
    for (const Case& k : cases) {
        int capped = -1;
        float hmph = 0;
        float t = BallLaunchAtSpeed(ball, &k.from, &k.to, &capped, k.mph, 0.0f, &hmph);
        ASSERT_GT(t, 0.0f);
        EXPECT_EQ(capped, -1);  // no cap asked: the output is untouched
        EXPECT_EQ(ball->dragOff, 1);
        PredictAll(kPredictBudgetThrow);
        EXPECT_LT(Miss(k.to), 1.5f) << k.to.x << " " << k.to.z;
    }
}

TEST_F(LaunchWorld, OutOfReachUsesTheFortyFiveDegreeSpeedAndTheCapFlattens) {
    Vec3 from{0, 5, 0}, to{0, 5, -400};
    float hmph = 0;
    BallLaunchAtSpeed(ball, &from, &to, nullptr, 50.0f, 0.0f, &hmph);
    EXPECT_NEAR(hmph, 50.0f * std::cos(0.7853982f), 1e-3f);

    Vec3 high{0, 60, -50};
    int capped = 0;
    BallLaunchToPoint(ball, &from, &high, &capped, 40.0f, 0.3f);
    EXPECT_EQ(capped, 1);
    const Vec3 v = ball->Current().velocity;
    EXPECT_NEAR(v.y, std::tan(0.3f) * 40.0f * kMphToFps, 1e-3f);
    BallLaunchToPoint(ball, &from, &to, &capped, 100.0f, 0.3f);
    EXPECT_EQ(capped, 0);
    // No speed: refused.
    EXPECT_EQ(BallLaunchToPoint(ball, &from, &to, &capped, 0.0f, 0.3f), -1.0f);
    EXPECT_EQ(BallLaunchAtSpeed(ball, &from, &to, &capped, 0.0f, 0.3f, &hmph), -1.0f);
    EXPECT_EQ(hmph, 0.0f);
}

TEST_F(LaunchWorld, PredictionIsBudgetedAndEndsAtRest) {
    Vec3 from{0, 3, 50}, to{0, 0, -300};
    BallLaunchAtSpeed(ball, &from, &to, nullptr, 90.0f, 0.0f, nullptr);
    world.PredictionArm(ball, kPredictBudgetThrow);
    world.Update(0.016f);
    const int firstFrame = world.paths[0].count;
    EXPECT_GE(firstFrame, 1);
    EXPECT_LE(firstFrame, static_cast<int>(kPredictBudgetThrow / kPredictStepCost) + 1);
    // A zero budget still records one step a frame.
    world.predictionBudget = 0.0f;
    world.Update(0.016f);
    EXPECT_EQ(world.paths[0].count, firstFrame + 1);
    while (world.predictedBody) world.Update(0.016f);
    EXPECT_TRUE(ball->asleep);  // ended at rest
    EXPECT_EQ(world.predictionBudget, 0.0f);
    // The ground contacts are in the record.
    const BallPath& p = world.paths[0];
    uint32_t flags;
    p.EventsGet(&flags, nullptr, nullptr, (p.count - 1) * kPathStep, 0.0f);
    EXPECT_TRUE(flags & BODY_HIT_FIELD);
}

// The fielders are sent once the recorded flight shows where the ball ends up; the
// recording must stay far ahead of the play: a batted ball that lands and rolls to rest is
// recorded to its end within a tenth of a second of play, and even the small budget of
// throws (and of a slowed batted ball) records a second of flight per frame.
TEST_F(LaunchWorld, ABattedBallIsRecordedToItsEndWithinAFewFrames) {
    Vec3 from{0, 3, 60}, to{0, 0, -250};
    BallLaunchAtSpeed(ball, &from, &to, nullptr, 95.0f, 0.0f, nullptr);
    const int frames = PredictAll(kPredictBudgetHit);
    EXPECT_TRUE(ball->asleep);
    EXPECT_GT(world.paths[0].count * kPathStep, 5.0f);
    EXPECT_LE(frames, 6);

    BallLaunchAtSpeed(ball, &from, &to, nullptr, 95.0f, 0.0f, nullptr);
    world.PredictionArm(ball, kPredictBudgetThrow);
    world.Update(0.016f);
    EXPECT_GE(world.paths[0].count * kPathStep, 1.0f);
}

TEST(Prediction, SameLaunchRecordsTheSamePath) {
    StadiumCollisionWorldSet(nullptr);
    auto run = [](float budget) {
        auto w = std::make_unique<PhysicsWorld>();
        BallCS* b = w->AddBall();
        b->SetBall(kBallRadius, kBallMass);
        b->MatchSettingsApply();
        Vec3 from{0, 3, 50}, to{40, 0, -300};
        BallLaunchAtSpeed(b, &from, &to, nullptr, 90.0f, 0.0f, nullptr);
        w->PredictionArm(b, budget);
        std::vector<int> perFrame;
        while (w->predictedBody) {
            int before = w->paths[0].count;
            w->Update(0.016f);
            perFrame.push_back(w->paths[0].count - before);
        }
        return std::make_pair(std::move(w), perFrame);
    };
    auto [a, framesA] = run(kPredictBudgetHit);
    auto [b, framesB] = run(kPredictBudgetHit);
    EXPECT_EQ(framesA, framesB);
    ASSERT_EQ(a->paths[0].count, b->paths[0].count);
    EXPECT_EQ(std::memcmp(a->paths[0].samples, b->paths[0].samples, sizeof(BallPathSample) * a->paths[0].count), 0);
}

TEST_F(LaunchWorld, PredictionEndsWhenThePathIsFull) {
    // A ball that never rests: held bodies are not asleep, so lift it into a long fall.
    Vec3 from{0, 20000, 0}, to{0, 20000, -10};
    BallLaunchToPoint(ball, &from, &to, nullptr, 1.0f, 0.0f);
    PredictAll(1.0f);
    EXPECT_EQ(world.paths[0].count, kPathSamples);
    EXPECT_EQ(world.predictedBody, nullptr);
}

TEST(CannedPitch, FourShapesFitBetweenTheirPoints) {
    g_cannedPitchCursor = 0;
    auto p = Path();
    const Vec3 from{-1.0f, 5.5f, 6.0f}, to{0.3f, 2.5f, 63.6f};
    const Vec3 past = VAdd(to, VScale(VUnit(VSub(to, from)), 3.0f));
    const float speed = 90.0f * kMphToFps;
    for (int shape = 0; shape < 5; ++shape) {
        EXPECT_EQ(g_cannedPitchCursor, shape % 4);
        float t = CannedPitchPath(p.get(), &from, &to, speed);
        EXPECT_NEAR(t, VLen(VSub(to, from)) / speed, 1e-5f);
        ASSERT_GT(p->count, 2);
        EXPECT_NEAR(VLen(VSub(p->samples[0].position, from)), 0.0f, 1e-3f) << shape;
        EXPECT_NEAR(VLen(VSub(p->samples[p->count - 1].position, past)), 0.0f, 1e-2f) << shape;
        for (int i = 0; i < p->count; ++i) {
            EXPECT_FLOAT_EQ(p->samples[i].time, i * kPathStep);
            EXPECT_EQ(p->samples[i].flags, 0u);
        }
        // The shape rises before it falls: the apex is above the start.
        ASSERT_GE(p->apex, 0);
        EXPECT_GT(p->samples[p->apex].position.y, from.y);
    }
    EXPECT_EQ(g_cannedPitchCursor, 1);
}

TEST(CannedPitch, SampleCountIsBoundedAndTinySpeedsRefused) {
    auto p = Path();
    const Vec3 from{0, 5, 6}, to{0, 2, 63};
    // About 25 points at the shape's own speed, more for slower pitches.
    float slow = CannedPitchPath(p.get(), &from, &to, 20.0f);
    EXPECT_GT(slow, 0.0f);
    EXPECT_LE(p->count, kPathSamples);
    const int slowCount = p->count;
    CannedPitchPath(p.get(), &from, &to, 130.0f);
    EXPECT_LT(p->count, slowCount);
    for (float bad : {0.0f, -5.0f, 0.01f, NAN}) {
        p->count = 7;
        EXPECT_EQ(CannedPitchPath(p.get(), &from, &to, bad), -1.0f) << bad;
        EXPECT_EQ(p->count, 0);
        EXPECT_EQ(p->apex, -1);
    }
}

TEST(FrameLookAt, AxesPointAtTheTarget) {
    Vec3 a{1, 2, 3}, b{1, 2, 13};
    Matrix4 m;
    FrameLookAt(&a, &b, &m);
    EXPECT_FLOAT_EQ(m.m[10], 1.0f);  // z axis
    EXPECT_FLOAT_EQ(m.m[0], 1.0f);   // x = up x z
    EXPECT_FLOAT_EQ(m.m[5], 1.0f);   // y = z x x
    EXPECT_FLOAT_EQ(m.m[12], 1.0f);
    EXPECT_FLOAT_EQ(m.m[14], 3.0f);
}

}  // namespace
