// Frames per second on one core of a whole match's characters: the twenty line-up players,
// two base coaches and four umpires of the generated model set, each animated on the sample
// animation set, stepped, posed and drawn through the console path (skin pipelines, host
// vector unit, host graphics processor) into 640 x 448 frames from behind home plate, with
// the nearest heads morphing, each character's shadow cast and each player's jersey
// painted. The players have names, so each finds his own head folder (heads, face picture,
// body scales) as on the sample disc. Compare with kv2draw_bench's frame of 20 skinned
// figures and the stadium. The engine's memory functions count their calls: a frame must
// make none; the graphics processor counts the primitives and pixels a frame draws.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "models/anim_sample_disc.h"
#include "models/kinematics.h"
#include "models/lineup_names.h"
#include "models/player_manager.h"
#include "models/replay.h"
#include "models/zor_umpire.h"
#include "platform/gpu/gs.h"
#include "scene/camera.h"
#include "scene/shadow_camera.h"
#include "tools/clump_writer.h"
#include "tools/player_models.h"
#include "tools/player_set.h"
#include "tools/texdict_writer.h"
#include "vevuz/plugin/dmorph/rpdmorph.h"
#include "vevuz/plugin/hanim/rphanim.h"
#include "vevuz/plugin/skin/rpskin.h"
#include "vevuz/src/badevice.h"
#include "vevuz/world/pipe/p2/kv2/kv2bench.h"

namespace {

long g_allocations = 0;
void* CountAlloc(size_t n) { return ++g_allocations, std::malloc(n); }
void CountFree(void* p) { std::free(p); }
void* CountResize(void* p, size_t n) { return ++g_allocations, std::realloc(p, n); }
void* CountZero(size_t c, size_t n) { return ++g_allocations, std::calloc(c, n); }

// The cold-start league with the two line-ups named and numbered, so each player has a head
// folder of his own.
void LineupsNamed() {
  LowMem_ColdStart();
  lineuptest::NamesSet(true);
}

bool Plugins() { return RpHAnimInstall() && RpSkinInstall() && RpDMorphInstall(); }

// The console engine as kv2bench starts it, with the counting memory functions and the
// disc mounted (the file layer hooks itself into the engine before the device opens).
const char* CountingEngineStart(const std::string& dir, const std::string& image) {
  kv2bench::HostFresh(dir);
  static const MemoryFunctions counting{CountAlloc, CountFree, CountResize, CountZero};
  RwEngineDeviceSourceSet(nullptr);
  if (!RwEngineSetup(&counting, 0, 8u << 20)) return "engine did not set up";
  RpWorldConsoleInstallSet(KV2ConsoleInstall);
  uint8_t params[16] = {};
  if (!RpWorldModulesInstall() || !Plugins()) return "engine did not set up";
  if (!animtest::MountSampleDisc(image)) return "no sample disc";
  if (!RwEngineDeviceOpen(params)) return "engine did not set up";
  RwKv2DepthBufferBitsSet(1);
  RwKv2DmaMemorySet(614400, 1, 1);
  RwKv2FrameQueueLimitSet(2);
  if (!RwEngineModeSelect(82) || !RwEngineRun()) return "engine did not start";
  return nullptr;
}

// The player files of the generated set, made with an engine of their own.
bool PlayerFiles(std::vector<animset::File>* out) {
  std::vector<uint8_t> textures, umpire;
  std::string error;
  if (!texdict::EngineStart()) return false;
  const bool dictionaries = playerset::PlayerTexDict(&textures, &error) && playerset::UmpireTexDict(&umpire, &error);
  // The two clubs' uniforms ("lan" away, "anc" home), for the jerseys painted per player.
  char folder[] = "/tmp/pmbench.XXXXXX";
  bool uniforms = dictionaries && mkdtemp(folder) != nullptr;
  std::vector<texdict::Source> sources;
  for (const std::string& n : playerset::UniformNames()) sources.push_back({n, "", 0x1101, false});
  for (int home = 0; uniforms && home < 2; ++home) {
    std::vector<uint8_t> bytes;
    uniforms = playerset::UniformPicturesWrite(folder, home ? 14 : 0, home != 0, &error, false) &&
               texdict::Build(folder, sources, &bytes, &error);
    out->push_back({home ? "data/uniforms/national/anc/home/TexDict.tex" : "data/uniforms/american/lan/away/TexDict.tex",
                    bytes});
  }
  if (dictionaries) std::filesystem::remove_all(folder);
  texdict::EngineStop();
  if (!dictionaries || !uniforms) return false;
  out->push_back({"data/models/Player.tex/TexDict.tex", textures});
  out->push_back({"data/models/ump01.tex/texdict.tex", umpire});
  uint8_t params[16] = {};
  RwEngineDeviceSourceSet(nullptr);
  if (!RwEngineSetup(nullptr, 0, 2048) || !RpWorldModulesInstall() || !Plugins() || !RwEngineDeviceOpen(params) ||
      !RwEngineRun())
    return false;
  RpClumpObj* head = playerset::BaseFacialsClump();
  out->push_back({"data/heads/_basefacials/basefacials.dff", clumpfile::ClumpBytes(head)});
  RpClumpFree(head);
  for (playerset::DataFile& f : playerset::ModelFiles()) out->push_back({f.path, f.bytes});
  for (const playerset::FacialFile& f : playerset::FacialFiles())
    out->push_back({"data/heads/_basefacials/" + f.name, playerset::DmaBytes(f.targets)});
  LineupsNamed();
  playerset::PlayerFolders folders;
  const bool heads = folders.Init();
  for (int t = 0; heads && t < 2; ++t)
    for (int j = 0; j < 10; ++j)
      for (playerset::DataFile& f : folders.Files(LowMem_Player(20 * t + j)->b + 4, 20 * t + j))
        out->push_back({f.path, f.bytes});
  RwEngineHalt();
  RwEngineDeviceClose();
  RwEngineTeardown();
  return heads;
}

struct Match {
  static constexpr int kPlayers = 20;
  Kinematics characters[kPlayers];
  MainCamera camera;
  ShadowCamera shadow;
  std::string dir = "/tmp/korvo_player_manager_bench_" + std::to_string(::getpid());
  const char* failed = nullptr;

  Match() {
    std::vector<animset::File> files;
    std::string error;
    if (!PlayerFiles(&files)) {
      failed = "the player files were not made";
      return;
    }
    const std::string image = animtest::WriteSampleDisc(testdisc::TempDir("player_manager_bench"), files, &error);
    if (image.empty()) {
      failed = "no sample disc";
      return;
    }
    if ((failed = CountingEngineStart(dir, image))) return;
    Kinematics::StaticInit();
    Kinematics::LoadAnimBin("data/models/ZorCore.xbn", 0);
    LineupsNamed();
    for (int t = 0; t < 2; ++t) {
      TeamRecord* team = LowMem_GameTeam(t);
      std::snprintf(reinterpret_cast<char*>(team->header + TeamRecord::kShortCode), 4, "%s", t ? "anc" : "lan");
      team->header[TeamRecord::kClubCode] = uint8_t(t ? 14 : 0);
      for (int j = 0; j < 10; ++j) team->roster.Insert(0, 20 * t + j, j);
    }
    PlayerManager::Load();
    // The players on the field and in the dugouts' direction, each on its own character
    // made from the player body.
    for (int i = 0; i < kPlayers; ++i) {
      ZorPlayer* p = PlayerManager::GetPlayer(i / 10, i % 10);
      if (!p->Built() || !Kinematics::Init(&characters[i], ZorPlayer::BodyClump(0), i % 10, i < 10 ? 1 : 0, 1.0f)) {
        failed = "a player was not built";
        return;
      }
      p->kin = &characters[i];
      const Vec4 at{float(i % 5) * 30.0f - 60.0f, 0.0f, 20.0f + float(i / 5) * 30.0f, 1.0f};
      AnimSkel::SetPosition(&characters[i].skel, &at);
      AnimSkel::SetHeading(&characters[i].skel, float(i) * 0.7f, 1.0f);
    }
    for (int u = 0; u < 4; ++u) {
      ZorUmpire* umpire = PlayerManager::GetUmpire(u);
      if (!umpire || !umpire->kin) continue;
      umpire->active = 1;
      const Vec4 at{float(u) * 25.0f - 40.0f, 0.0f, 5.0f, 1.0f};
      AnimSkel::SetPosition(&umpire->kin->skel, &at);
    }
    for (int c = 0; c < 2; ++c) {
      ZorPlayer* coach = PlayerManager::CoachModel(c);
      if (!coach || !coach->kin) continue;
      const Vec4 at{c ? -70.0f : 70.0f, 0.0f, 10.0f, 1.0f};
      AnimSkel::SetPosition(&coach->kin->skel, &at);
    }
    PlayerManager::EquipFieldingTeam(1);
    PlayerManager::EquipBattingTeam(0, 0);
    if (!camera.Create(640, 448, 0, 1)) {
      failed = "no camera";
      return;
    }
    // Behind home plate, above the backstop, looking out to centre field.
    Frame* eye = camera.GetFrame();
    Matrix m{{1, 0, 0}, RwMatrixOrthonormal, {0, 0.96f, 0.28f}, 0, {0, -0.28f, 0.96f}, 0, {0, 40, -60}, 0};
    RwFrameMatrixApply(eye, &m, RwCombineReplace);
    RwCameraFarPlaneSet(camera.GetEngineCamera(), 1000);
    RwCameraNearPlaneSet(camera.GetEngineCamera(), 1);
    // The afternoon sun from behind the first-base stands.
    if (!shadow.Create(7, 3, 1)) {
      failed = "no shadow camera";
      return;
    }
    shadow.LookAt(Vec3{0, 0, 0}, Vec3{-0.5f, -1, -0.3f});
    ShadowSettingsDay();
    Replay::StartRecording(-1);
  }
};

constexpr int kClips[] = {0, 3, 2, 173, 215, 381, 207, 140, 108, 95, 360, 4};

// One frame: new clips now and then (so that blends run as in a game), the step and pose
// of every character, the draw.
bool Frame(Match& match, long frame) {
  for (int i = 0; i < Match::kPlayers; ++i) {
    Kinematics& k = match.characters[i];
    if ((frame + i * 7) % 90 == 0) AnimMan::PlayAnim(&k.skel, kClips[(frame / 90 + i) % int(std::size(kClips))], 0, -1.0f);
  }
  PlayerManager::Update(1.0f / 60.0f);
  EngineCamera* ec = match.camera.GetEngineCamera();
  if (!RwCameraDrawBegin(ec)) return false;
  static const uint32_t sky = 0xFF204060;
  RwKv2CameraClear(ec, const_cast<uint32_t*>(&sky), 3);
  PlayerManager::RenderShadows(&match.camera, &match.shadow, nullptr);
  PlayerManager::Render(&match.camera);
  RwCameraDrawEnd(ec);
  RwKv2RasterShow(nullptr, nullptr, 0);
  return true;
}

void BM_AMatchOfCharactersDrawnThroughTheConsolePath(benchmark::State& state) {
  static Match match;
  if (match.failed) {
    state.SkipWithError(match.failed);
    return;
  }
  // Five seconds of play outside any count: the heads take their vertex pools and the DMA
  // ring grows to hold the frames queued behind flips.
  static long frame = 0;
  for (; frame < 300; ++frame) Frame(match, frame);
  const long before = g_allocations, first = frame;
  const plat::GsCounters gs = plat::GsCountersGet();
  for (auto _ : state) {
    if (!Frame(match, frame++)) {
      state.SkipWithError("camera did not begin");
      break;
    }
  }
  state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["allocations_per_frame"] =
      benchmark::Counter(double(g_allocations - before) / double(std::max<long>(1, frame - first)));
  const double frames = double(std::max<long>(1, frame - first));
  state.counters["primitives_per_frame"] = double(plat::GsCountersGet().primitives - gs.primitives) / frames;
  state.counters["pixels_per_frame"] = double(plat::GsCountersGet().pixels - gs.pixels) / frames;
}
BENCHMARK(BM_AMatchOfCharactersDrawnThroughTheConsolePath)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
