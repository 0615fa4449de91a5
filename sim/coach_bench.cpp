// How long the coach's race takes: one whole race for a fly ball into the gap, and the
// worst case, a recording that has ended with the ball out of everybody's reach, which
// steps 1000 s of path time. A race must end within one frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "sim/ball_manager.h"
#include "sim/coach.h"
#include "sim/coach_world.h"

namespace {

class BenchWorld : public CoachWorldDefault {
public:
    Vec3 land{-110.0f, 0.0f, -300.0f};
    float hang = 3.6f;
    float speed = 16.0f;

    float FrameTimeGet() override { return 1.0f / 60.0f; }
    uint32_t BallFlagsGet() override { return STATE_IN_HIT | STATE_FAIR_BALL; }
    Vec3 BallPathPosAt(float t) override {
        const float s = t < hang ? t : hang;
        const float f = s / hang;
        const float vy = (16.1f * hang * hang - 3.0f) / hang;
        float y = 3.0f + vy * s - 16.1f * s * s;
        if (t >= hang || y < 0.0f) y = 0.0f;
        return Vec3{land.x * f, y, 63.6f + (land.z - 63.6f) * f};
    }
    float BallRecordedUntilGet() override { return 29.7f; }
    CoachBallLandings BallLandingsGet() override { return CoachBallLandings{hang, 0, 0, 0, 0}; }
    int FielderPresentBool(int) override { return 1; }
    Vec3 FielderPosGet(int u) override {
        static const Vec3 spots[9] = {{0, 0, 3}, {0, 0, 68}, {62, 0, -18}, {32, 0, -62}, {-62, 0, -18},
                                      {-34, 0, -64}, {-170, 0, -160}, {0, 0, -250}, {170, 0, -160}};
        return spots[u];
    }
    float FielderMaxSpeedGet(int) override { return speed; }
};

void BM_RaceFlyBallToTheGap(benchmark::State& state) {
    BenchWorld world;
    static CCoach coach;
    coach.WorldSet(&world);
    for (auto _ : state) {
        coach.recordedUntil = -1.0f;
        benchmark::DoNotOptimize(coach.AssignFielders());
    }
}
BENCHMARK(BM_RaceFlyBallToTheGap);

void BM_RaceNobodyReachesEndedRecording(benchmark::State& state) {
    BenchWorld world;
    world.land = Vec3{0.0f, 0.0f, -2000.0f};
    world.speed = 0.0f;
    static CCoach coach;
    coach.WorldSet(&world);
    for (auto _ : state) {
        coach.recordedUntil = 29.7f;  // the recording has ended: search to 1000 s
        benchmark::DoNotOptimize(coach.AssignFielders());
    }
}
BENCHMARK(BM_RaceNobodyReachesEndedRecording)->Unit(benchmark::kMillisecond);

}  // namespace
