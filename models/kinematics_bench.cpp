// Frames per second of the animation step of a whole match: 26 characters (20 players,
// 2 base coaches, 4 umpires) on the sample animation set, each playing, blending and
// turning, with the replay recording every frame. The engine's memory functions count
// their calls: the per-frame path must make none.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "models/anim_sample_disc.h"
#include "models/kinematics.h"
#include "models/replay.h"
#include "tools/player_models.h"
#include "vevuz/plugin/hanim/rphanim.h"
#include "vevuz/plugin/skin/rpskin.h"
#include "vevuz/src/badevice.h"
#include "vevuz/world/rpworld.h"

namespace {

long g_allocations = 0;
void* CountAlloc(size_t n) { return ++g_allocations, std::malloc(n); }
void CountFree(void* p) { std::free(p); }
void* CountResize(void* p, size_t n) { return ++g_allocations, std::realloc(p, n); }
void* CountZero(size_t c, size_t n) { return ++g_allocations, std::calloc(c, n); }

constexpr int kCharacters = 26;

struct Match {
  RpClumpObj* body = nullptr;
  Kinematics characters[kCharacters];
  bool ok = false;

  Match() {
    std::string error;
    const std::string image = animtest::WriteSampleDisc(testdisc::TempDir("kinematics_bench"), {}, &error);
    if (image.empty() || !animtest::MountSampleDisc(image)) return;
    static const MemoryFunctions counting{CountAlloc, CountFree, CountResize, CountZero};
    uint8_t params[16] = {};
    if (!RwEngineSetup(&counting, 0, 2048) || !RpHAnimInstall() || !RpWorldModulesInstall() ||
        !RpSkinInstall() || !RwEngineDeviceOpen(params) || !RwEngineRun()) return;
    Kinematics::StaticInit();
    Kinematics::LoadAnimBin("data/models/ZorCore.xbn", 0);
    // Every character is made from the one player body, as in a match.
    body = playerset::BodyClump(0);
    if (!body) return;
    for (int i = 0; i < kCharacters; ++i) {
      if (!Kinematics::Init(&characters[i], body, i % 10, i < 10 ? 1 : 0, 1.0f)) return;
      const Vec4 at{float(i % 6) * 20.0f - 50.0f, 0.0f, float(i / 6) * 20.0f - 40.0f, 1.0f};
      AnimSkel::SetPosition(&characters[i].skel, &at);
      AnimSkel::SetHeading(&characters[i].skel, float(i) * 0.7f, 1.0f);
    }
    Replay::StartRecording(-1);
    ok = true;
  }
};

// The clips the characters cycle through: idle, runs, catches, throws, slides, stances.
constexpr int kClips[] = {0, 3, 2, 173, 215, 381, 207, 140, 108, 95, 360, 4};

void BM_TwentySixSkeletonsPerFrame(benchmark::State& state) {
  static Match match;
  if (!match.ok) {
    state.SkipWithError("the sample set or the engine did not start");
    return;
  }
  AnimTimeStep = 1.0f / 60.0f;
  long frame = 0;
  const long before = g_allocations;
  for (auto _ : state) {
    for (int i = 0; i < kCharacters; ++i) {
      Kinematics& k = match.characters[i];
      // A new clip now and then, so that blends run as in a game.
      if ((frame + i * 7) % 90 == 0) {
        AnimMan::PlayAnim(&k.skel, kClips[(frame / 90 + i) % int(std::size(kClips))], 0, -1.0f);
      }
      AnimSkel::TurnAtRate(&k.skel, float(frame % 628) * 0.01f, 2.0f);
      Kinematics::Update(&k);
    }
    Kinematics::EndFrame();
    ++frame;
  }
  state.SetItemsProcessed(state.iterations());  // items per second = frames per second
  state.counters["allocations_per_frame"] =
      benchmark::Counter(double(g_allocations - before) / double(std::max<long>(1, frame)));
  if (g_allocations != before) state.SkipWithError("the per-frame animation step allocated memory");
}
BENCHMARK(BM_TwentySixSkeletonsPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
