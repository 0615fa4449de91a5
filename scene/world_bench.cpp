// World::Render of a generated ball park into the 640 x 448 main camera from behind home
// plate, by day and at night: the world's own share of a frame (building the draws) split
// into its steps, and the whole frame with the graphics processor's drawing at the present.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>

#include "scene/camera.h"
#include "scene/stadium_testkit.h"
#include "scene/world.h"
#include "vevuz/src/bacamera.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Split {
  Clock::time_point last;
  const char* group = "layers";
  std::map<std::string, double> seconds;
};
Split* s_split = nullptr;

// The trace's steps open the groups the time is booked to.
const char* GroupOf(const char* step) {
  if (std::strncmp(step, "layer 11", 8) == 0 || std::strncmp(step, "layer 12", 8) == 0) return "layers";
  if (std::strncmp(step, "layer", 5) == 0 || std::strcmp(step, "field wear") == 0) return "layers";
  if (std::strcmp(step, "shell") == 0) return "shell";
  if (std::strncmp(step, "crowd", 5) == 0) return "crowd";
  if (std::strcmp(step, "big screen") == 0) return "screen";
  if (std::strcmp(step, "flares") == 0 || std::strcmp(step, "blooms") == 0) return "night effects";
  return nullptr;
}

void Step(const char* step) {
  const Clock::time_point now = Clock::now();
  s_split->seconds[s_split->group] += std::chrono::duration<double>(now - s_split->last).count();
  s_split->last = now;
  if (const char* g = GroupOf(step)) s_split->group = g;
}

struct Park {
  std::string dir, image;
  MainCamera camera;
  bool Up(bool night) {
    dir = "/tmp/korvo_world_bench_" + std::to_string(::getpid());
    std::string error;
    image = stadiumtest::WriteParkDisc(dir, {"BAL"}, {}, &error);
    if (image.empty() || !stadiumtest::EngineStart(image, dir + "/state")) return false;
    World::selectingStadium = 0;
    World::SetDayFlag(night ? 0 : 1);
    World::SetStadium(0);
    World::ResetLayers();
    if (!World::Load(night ? "data/stadiums/n/BAL" : "data/stadiums/d/BAL", nullptr, 0)) return false;
    if (!camera.Create(640, 448, 32, 1)) return false;
    camera.SetNearClip(0.5f);
    camera.SetFarClip(1500);
    camera.LookAt(Vec3{0, 12, 125}, Vec3{0, 4, 0});
    World::AddCamera(camera.GetEngineCamera());
    World::CameraSetup(&camera);
    World::PreInstance();
    return true;
  }
  void Down() {
    camera.Release();
    stadiumtest::EngineStop();
    std::filesystem::remove_all(dir);
  }
};

void BM_WorldRender(benchmark::State& state) {
  const bool night = state.range(0) != 0, whole = state.range(1) != 0;
  Park park;
  if (!park.Up(night)) {
    state.SkipWithError("the park did not load");
    return;
  }
  EngineCamera* e = park.camera.GetEngineCamera();
  Split split;
  s_split = &split;
  World::trace = Step;
  int frames = 0;
  for (auto _ : state) {
    World::MoveSkyToCamera(e);
    const uint32_t clear = 0xFF967878u;
    RwCameraTargetsClear(e, &clear, RwCameraClearImage | RwCameraClearZ);
    if (!RwCameraDrawBegin(e)) {
      state.SkipWithError("the camera did not begin");
      break;
    }
    split.group = "layers";
    split.last = Clock::now();
    World::Render(e);
    Step("end");
    RwCameraDrawEnd(e);
    // The whole frame: the graphics processor draws what was sent when it is shown.
    if (whole) RwCameraRasterPresent(e, nullptr, 0);
    ++frames;
  }
  World::trace = nullptr;
  s_split = nullptr;
  for (const auto& [group, seconds] : split.seconds)
    state.counters[group + " ms"] = frames ? seconds * 1000.0 / frames : 0.0;
  park.Down();
}
BENCHMARK(BM_WorldRender)
    ->ArgNames({"night", "whole"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
