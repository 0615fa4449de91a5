// How fast the prediction records ball flights: whole flights per second, and the time
// of one prediction expressed per simulated 0.033 s step.
#include <benchmark/benchmark.h>

#include <memory>

#include "sim/physics_world.h"
#include "sim/stadium_collision.h"
#include "tools/sample_stadium.h"
#include "vevuz/plugin/collision/rpcoll.h"
#include "vevuz/plugin/userdata/rpusrdat.h"
#include "vevuz/src/badevice.h"
#include "vevuz/world/rpworld.h"

namespace {

struct Flight {
    Vec3 to;
    float mph;
};

// A line drive to the gap, a fly ball to the fence, a grounder through the infield.
const Flight kFlights[] = {
    {{-150, 5, -200}, 100},
    {{0, 30, -380}, 105},
    {{40, 0, -90}, 80},
};

// The engine with the world library and the collision plugins, and the sample shell as
// the disc carries it.
RpWorldObj* ShellOnce() {
    static RpWorldObj* shell = [] {
        uint8_t params[16] = {};
        if (!RwEngineSetup(nullptr, 0, 2048) || !RpWorldModulesInstall() || !RpCollInstall() ||
            !RpUserDataInstall() || !RwEngineDeviceOpen(params) || !RwEngineRun()) {
            return static_cast<RpWorldObj*>(nullptr);
        }
        return SampleStadiumShellRead();
    }();
    return shell;
}

void BM_PredictFlight(benchmark::State& state) {
    RpWorldObj* stadium = ShellOnce();
    if (!stadium) {
        state.SkipWithError("the engine or the shell did not start");
        return;
    }
    StadiumCollisionWorldSet(stadium);
    auto world = std::make_unique<PhysicsWorld>();
    BallCS* ball = world->AddBall();
    ball->SetBall(kBallRadius, kBallMass);
    ball->MatchSettingsApply();
    const Flight& f = kFlights[state.range(0)];
    const Vec3 from{0, 3, 62};
    int64_t steps = 0, flights = 0;
    for (auto _ : state) {
        BallLaunchAtSpeed(ball, &from, &f.to, nullptr, f.mph, 0.0f, nullptr);
        world->PredictionArm(ball, 1e9f);  // the whole flight in one frame
        while (world->predictedBody) world->Update(0.016f);
        steps += world->paths[0].count;
        ++flights;
    }
    state.counters["flights/s"] = benchmark::Counter(static_cast<double>(flights), benchmark::Counter::kIsRate);
    state.counters["steps/flight"] = static_cast<double>(steps) / static_cast<double>(flights ? flights : 1);
    state.counters["s/step"] = benchmark::Counter(static_cast<double>(steps),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    StadiumCollisionWorldSet(nullptr);
}
BENCHMARK(BM_PredictFlight)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
