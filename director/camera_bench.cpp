// One frame of the broadcast cameras while a ball is in play: the camera director in its
// base-play mode following the batted ball with a tracking shot, the rig and the main
// camera's rows, the camera path recorder and the instant replay's ball and bat recorder.
// Counts heap allocations per frame (there must be none).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/event_man.h"
#include "core/game_events.h"
#include "director/director.h"
#include "platform/heap.h"

namespace {

// A fly ball to left-centre, 4 seconds in the air, then rolling.
class FlyBallWorld : public DirectorWorldDefault {
 public:
  Vec3 BallPosGet() override {
    const float s = std::fmod(t, 6.0f), f = std::min(s / 4.0f, 1.0f);
    const float y = s < 4.0f ? 3.0f + 64.0f * s - 16.1f * s * s : 0.0f;
    return Vec3{-150.0f * f, y, 63.6f - 360.0f * f};
  }
  float t = 0.0f;
};

void BM_CamerasOneFrameInPlay(benchmark::State& state) {
  static FlyBallWorld world;
  EventMan::Init();
  g_director.WorldSet(&world);
  CameraDirector& cameras = g_director.cameraDirector;
  InstantReplay& replay = g_director.instantReplay;
  cameras.Init(nullptr, &world);
  replay.Init(&g_director);
  const float words[8] = {};
  EventMan::Post(EVENT_BALL_IN_PLAY, words, 0, sizeof words);
  if (cameras.mode != CAMERA_BASE_PLAYS) state.SkipWithError("the ball in play did not start the base plays");
  constexpr float kDt = 1.0f / 60.0f;
  int frame = 0;
  Vec3 rows[4];
  auto step = [&]() {
    // A new take every 300 frames, as every play starts one.
    if (frame % InstantReplay::kFrames == 0) {
      cameras.recorder.Start();
      replay.framesRecorded = 0;
      replay.frameRecorderOn = 1;
    }
    world.t += kDt;
    replay.Update(kDt);
    cameras.Update(kDt, kDt, 0, 0);
    const CPhysic8d& o = cameras.rig.outputFollower;
    benchmark::DoNotOptimize(CameraDirector::FrameRows(o.eyePoint.GetValue(), o.target.GetValue(), o.pushIn.value, rows));
    ++frame;
  };
  // Two takes' worth of frames with the allocations counted (the timing loop's own
  // bookkeeping allocates, so the count is taken outside it).
  const long before = plat::HeapAllocations();
  for (int i = 0; i < 2 * InstantReplay::kFrames; ++i) step();
  const long allocated = plat::HeapAllocations() - before;
  for (auto _ : state) step();
  state.counters["allocations_per_frame"] = benchmark::Counter(double(allocated) / (2.0 * InstantReplay::kFrames));
  if (allocated != 0) state.SkipWithError("a camera frame allocated memory");
  if (cameras.mode != CAMERA_BASE_PLAYS) state.SkipWithError("the cameras left the base plays");
  replay.Detach();
  cameras.Detach();
}
BENCHMARK(BM_CamerasOneFrameInPlay)->Unit(benchmark::kMicrosecond);

}  // namespace
