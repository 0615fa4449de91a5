// Frames per second (on one core) of the bodies' step during a batted ball in play: ten
// fielders with their catch planning, ten runners on their way round the bases and the
// four umpires and two base coaches, each frame followed by the animation step of all 26
// characters and the ball's step. Every ready fielder plans every frame (the catch hint
// is cleared before they step), the worst case of a frame.
#include <benchmark/benchmark.h>

#include <string>

#include "core/diamond.h"
#include "core/event_man.h"
#include "core/test_disc.h"
#include "models/anim_man.h"
#include "models/anim_sample_disc.h"
#include "models/kinematics.h"
#include "models/player_manager.h"
#include "motion/fielder_task.h"
#include "motion/runner_task.h"
#include "motion/ump_coach.h"
#include "scene/ball_object.h"
#include "sim/ball_cs.h"
#include "sim/ball_manager.h"
#include "sim/physics_world.h"
#include "sim/stadium_collision.h"
#include "tools/player_models.h"
#include "vevuz/plugin/hanim/rphanim.h"
#include "vevuz/plugin/skin/rpskin.h"
#include "vevuz/src/badevice.h"
#include "vevuz/world/rpworld.h"

namespace {

constexpr int kPlayers = 20;
constexpr float kDt = 1.0f / 60.0f;

motion::CTaskFielder g_fielders[10];
motion::CTaskRunner g_runners[10];

struct Field {
    Kinematics characters[kPlayers + kUmpCoachBodies];
    PhysicsWorld world;
    BallObject ball;
    Vec3 destinations[10];
    int32_t runnerWords[10] = {};
    int32_t crewWords[kUmpCoachBodies] = {};
    bool ok = false;

    Field() {
        std::string error;
        const std::string image = animtest::WriteSampleDisc(testdisc::TempDir("field_bodies_bench"), {}, &error);
        if (image.empty() || !animtest::MountSampleDisc(image)) return;
        uint8_t params[16] = {};
        if (!RwEngineSetup(nullptr, 0, 2048) || !RpHAnimInstall() || !RpWorldModulesInstall() ||
            !RpSkinInstall() || !RwEngineDeviceOpen(params) || !RwEngineRun()) {
            return;
        }
        Kinematics::StaticInit();
        Kinematics::LoadAnimBin("data/models/ZorCore.xbn", 0);
        // Every character is made from the one player body, as in a match.
        RpClumpObj* body = playerset::BodyClump(0);
        if (!body) return;
        for (int i = 0; i < kPlayers + kUmpCoachBodies; ++i) {
            if (!Kinematics::Init(&characters[i], body, i % 10, i < 10 ? 1 : 0, 1.0f)) return;
        }
        StadiumCollisionWorldSet(nullptr);
        world.Init();
        if (ball.Create(&world) != 1) return;
        static_cast<BallCS*>(ball.body)->MatchSettingsApply();
        g_ballManager.Setup(&ball);
        // Fielders spread over the field, facing home plate.
        static const Vec3 kSpots[10] = {{0, 0, 4}, {0, 0, 66}, {55, 0, -10}, {25, 0, -45}, {-50, 0, -10},
                                        {-25, 0, -45}, {-120, 0, -150}, {0, 0, -200}, {120, 0, -150}, {10, 0, -130}};
        for (int i = 0; i < 10; ++i) {
            g_fielders[i].Init();
            g_fielders[i].Start(&characters[i], &g_ballManager, &kSpots[i], 0, 0);
            g_fielders[i].plannerDiveRows = g_fielders[i].plannerHighRows = 1;
        }
        // Runners: every one sent on to the base after the one he starts from.
        for (int i = 0; i < 10; ++i) {
            Kinematics* k = &characters[10 + i];
            const Vec4* from = ::Field::BasePoint(i % 4);
            const Vec4* to = ::Field::BasePoint((i + 1) % 4);
            destinations[i] = Vec3{to->x, 0.0f, to->z};
            SkeletonPlaceAt(k, Vec3{from->x, 0.0f, from->z});
            g_runners[i].Init();
            g_runners[i].commandWord = &runnerWords[i];
            for (int c = 0; c < motion::CTaskRunner::kCodes; ++c) g_runners[i].commandCodes[c] = 100 + c;
            g_runners[i].Start(k, &destinations[i], nullptr);
        }
        // The crew.
        static constexpr int kKinds[kUmpCoachBodies][2] = {{4, -1}, {5, -1}, {3, 0}, {1, 1}, {2, 2}, {2, 3}};
        for (int i = 0; i < kUmpCoachBodies; ++i) {
            UmpCoachBody& b = g_umpCoachBodies[i];
            UmpCoachBody::Init(&b, &g_ballManager, kKinds[i][0], kKinds[i][1]);
            b.skeleton = &characters[kPlayers + i];
            for (int c = 0; c < CTaskUmpCoach::kCodes; ++c) b.task.codes[c] = c + 1;
            UmpCoachBody::Bind(&b, 1, &crewWords[i]);
        }
        ok = true;
    }

    // A line drive toward the outfield, hit again every three seconds.
    void Hit(long frame) {
        const float side = float(frame / 180 % 5) * 0.25f - 0.5f;
        g_ballManager.holder = nullptr;
        g_ballManager.DebugLaunch(Vec3{0.0f, 3.0f, 60.0f}, side, 0.25f, 85.0f);
    }

    void Frame(long frame) {
        if (frame % 180 == 0) Hit(frame);
        for (motion::CTaskFielder& f : g_fielders) {
            g_ballManager.catchHint = 0.0f;  // every ready fielder plans
            f.Update(kDt);
        }
        for (int i = 0; i < 10; ++i) {
            runnerWords[i] = frame % 120 == 0 ? 100 : 0;
            g_runners[i].Update(kDt);
        }
        for (int i = 0; i < kUmpCoachBodies; ++i) {
            crewWords[i] = frame % 240 == i * 20 ? 1 + (frame / 240 + i) % 13 : 0;
            UmpCoachBody::Update(&g_umpCoachBodies[i], kDt);
        }
        UmpCoachBodiesReset();
        PlayerManager::Update(kDt);
        world.Update(kDt);
        g_ballManager.Update(kDt);
        EventMan::FlushDeferred();  // the game flow's step delivers them in a game
    }
};

void BM_AllBodiesFrameWithABallInPlay(benchmark::State& state) {
    static Field field;
    if (!field.ok) {
        state.SkipWithError("the sample set or the engine did not start");
        return;
    }
    long frame = 0;
    for (auto _ : state) field.Frame(frame++);
    state.SetItemsProcessed(state.iterations());  // items per second = frames per second
}
BENCHMARK(BM_AllBodiesFrameWithABallInPlay)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
