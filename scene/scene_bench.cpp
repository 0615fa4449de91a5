// The scene layer's share of one 640 x 448 frame on one core, through the console path:
// 20 stand-in shadow casters (day, and night with three blur passes), the ball drawn
// twice, the bats, the ball marker and shadow, the 19 batting-interface elements and 100
// dust puffs and 100 dirt lumps. Each share is timed on its own and printed per frame,
// with the pixels the host graphics processor filled for it per frame ("pixels"): the
// casters' time is that fill (clearing, drawing, downsampling and blurring each caster's
// shadow texture), not the few packets the layer builds per caster.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/clock.h"
#include "platform/gpu/dma.h"
#include "platform/gpu/gs.h"
#include "platform/interrupts.h"
#include "platform/vram.h"
#include "platform/vu/vu1.h"
#include "scene/ball_object.h"
#include "scene/bat_object.h"
#include "scene/light.h"
#include "scene/markers.h"
#include "scene/particles.h"
#include "scene/particles_testkit.h"
#include "scene/shadow_camera.h"
#include "tools/model_set.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/src/badevice.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/rwcore.h"
#include "vevuz/world/pipe/p2/kv2/kv2.h"
#include "vevuz/world/pipe/p2/kv2/kv2bench.h"
#include "vevuz/world/rpworld.h"

namespace {

struct Scene {
  std::string dir;
  RpWorldObj* world = nullptr;
  MainCamera camera;
  ShadowCamera shadow;
  Light ambient, sun;
  BallObject ball;
  BatObject bats[2] = {BatObject(0), BatObject(1)};
  BallMarker marker;
  BattingInterface bi;
  Object casters[20];

  bool Up() {
    dir = "/tmp/korvo_scenebench_" + std::to_string(::getpid());
    if (kv2bench::ConsoleEngineStart(dir) != nullptr) return false;
    BoundingBox box{{2000, 2000, 2000}, {-2000, -2000, -2000}};
    world = RpWorldMake(&box);
    if (!camera.Create(640, 448, 0, 1)) return false;
    camera.SetNearClip(0.5f);
    camera.SetFarClip(1500);
    camera.LookAt(Vec3{0, 10, 105}, Vec3{0, 2.5f, 0});
    RpWorldCameraInsert(world, camera.GetEngineCamera());
    ambient.Create(2);
    ambient.SetAtomicLighting(1);
    sun.Create(1);
    sun.SetAtomicLighting(1);
    const float angles[3] = {-45, 30, 0};
    sun.SetDirection(angles);
    RpWorldLightInsert(world, ambient.EngineLight());
    RpWorldLightInsert(world, sun.EngineLight());
    shadow.Create(7, 3, 1);
    RpWorldCameraInsert(world, shadow.GetEngineCamera());
    shadow.CopyMatrixFrom(&sun);
    shadow.SetMainLight(sun.EngineLight());
    shadow.SetAmbientLight(ambient.EngineLight());
    ball.AttachClump(models::BallClump());
    ball.SetAtomicVisible(0, 1);
    ball.HoldStill();
    Matrix4 m;
    Matrix4Identity(&m);
    m.m[13] = 3, m.m[14] = 30;
    ball.SetMatrix(&m);
    RpClumpObj* bat = models::BatClump();
    for (BatObject& b : bats) {
      b.AttachClump(bat);
      b.SetAtomicVisible(0, 1);
      b.matrix.m[12] = 1, b.matrix.m[13] = 2, b.matrix.m[14] = 63;
      b.Update(0);
    }
    marker.marker.AttachClump(models::BallMarkerClump());
    marker.shadow.AttachClump(models::BallShadowClump());
    marker.showMarker = marker.showShadow = 1;
    const char* names[19] = {"SZone",  "StdTarget",     "BatCursor3",    "pitch1",        "PwrTarget",
                             "Flash1", "Flash2",        "Flash3",        "PitchHistory2", "PitchHistory4",
                             "PitchHistory8", "DPad", "pitch1", "pitch2", "pitch3", "pitch4", "pitch5",
                             "pitch6", "pitch7"};
    for (int e = 0; e < 19; ++e) {
      bi.elements[e].model.AttachClump(models::BatBoxClump(names[e]));
      bi.elements[e].on = 1;
      bi.elements[e].position = Vec3{float(e % 5) * 0.4f - 1.0f, 2.0f + float(e / 5) * 0.4f, 63};
    }
    bi.ready = 1;
    bi.Update();
    // The dust and dirt pictures of the disc's common folder, which the bench has not: with
    // none, each system would draw with whatever texture the share before it left bound.
    PTXPuff::Instance()->texture = RwTextureMake(RwRasterMake(32, 32, 32, 4));
    PTXClump::Instance()->texture = RwTextureMake(RwRasterMake(32, 32, 32, 4));
    RpClumpObj* figure = models::FigureClump();
    for (int i = 0; i < 20; ++i) {
      casters[i].AttachClump(figure);
      Matrix at{};
      RwMatrixSetIdentity(&at);
      at.pos = Vector3{float(i % 5) * 30.0f - 60.0f, 0, 60.0f - float(i / 5) * 35.0f};
      casters[i].instance->SetMatrix(&at);
    }
    return true;
  }

  void Down() {
    if (RwEngineStateGet() == RwEngineStateRunning) RwEngineHalt();
    RwEngineDeviceClose();
    RwEngineTeardown();
    RpWorldConsoleInstallSet(nullptr);
    plat::VramRelease();
    std::filesystem::remove_all(dir);
  }
};

Scene* s_scene = nullptr;

Scene* SceneGet() {
  if (!s_scene) {
    s_scene = new Scene;
    if (!s_scene->Up()) return nullptr;
  }
  return s_scene;
}

// One share drawn inside the camera's begin and end, frame after frame.
template <class Fn>
void Share(benchmark::State& state, Fn fn) {
  Scene* s = SceneGet();
  if (!s) {
    state.SkipWithError("engine did not start");
    return;
  }
  EngineCamera* c = s->camera.GetEngineCamera();
  const uint32_t fog = 0xFF967878;
  const uint64_t pixels = plat::GsCountersGet().pixels;
  for (auto _ : state) {
    RwCameraTargetsClear(c, &fog, 3);
    if (!RwCameraDrawBegin(c)) break;
    fn(s, c);
    RwCameraDrawEnd(c);
    RwKv2RasterShow(nullptr, nullptr, 0);
  }
  if (state.iterations() > 0)
    state.counters["pixels"] = double(plat::GsCountersGet().pixels - pixels) / double(state.iterations());
}

void BM_ClearAndPresent(benchmark::State& state) {
  Share(state, [](Scene*, EngineCamera*) {});
}
void BM_BallTwiceBatsAndMarkers(benchmark::State& state) {
  Share(state, [](Scene* s, EngineCamera* c) {
    for (BatObject& b : s->bats) b.Render(c);
    s->marker.Render(c);
    s->ball.Render(&s->camera);
    s->ball.Render(&s->camera);
  });
}
void BM_BattingInterface(benchmark::State& state) {
  Share(state, [](Scene* s, EngineCamera*) { s->bi.Render(&s->camera); });
}
void BM_Particles(benchmark::State& state) {
  Share(state, [](Scene* s, EngineCamera* c) {
    PTXPuff* puff = PTXPuff::Instance();
    PTXClump* lumps = PTXClump::Instance();
    ptxkit::Empty(*puff);
    ptxkit::Empty(*lumps);
    for (int i = 0; i < 100; ++i) {
      const Vec3 p{float(i % 10) - 5, 1.0f + float(i / 10) * 0.2f, 40};
      puff->Emit(p, Vec3{0, 1, 0}, 0, 0.5f, 1000);
      lumps->Emit(p, Vec3{1, 3, 0}, 0, 1.5f);
    }
    lumps->Render(c, 1.0f / 60);
    puff->Render(c, 1.0f / 60);
    (void)s;
  });
}
void Casters(benchmark::State& state, bool night) {
  if (night) ShadowSettingsNight();
  else ShadowSettingsDay();
  Share(state, [](Scene* s, EngineCamera* c) {
    for (Object& caster : s->casters) {
      RwCameraDrawEnd(c);
      s->shadow.RenderCaster(&s->camera, &caster, 0, nullptr);
      RwCameraDrawBegin(c);
      s->shadow.DrawShadow(c, nullptr, 0);
    }
  });
}
void BM_TwentyCastersByDay(benchmark::State& state) { Casters(state, false); }
void BM_TwentyCastersAtNight(benchmark::State& state) { Casters(state, true); }

BENCHMARK(BM_ClearAndPresent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BallTwiceBatsAndMarkers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattingInterface)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Particles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwentyCastersByDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwentyCastersAtNight)->Unit(benchmark::kMillisecond);

}  // namespace
