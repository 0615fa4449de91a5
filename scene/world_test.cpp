#include "scene/world.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/debug_menu.h"
#include "core/event_man.h"
#include "core/game.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "models/zor_team.h"
#include "osd/fe_library.h"
#include "osd/fe_pools.h"
#include "osd/fe_render.h"
#include "osd/osd_graphics.h"
#include "core/mem_usage.h"
#include "core/mem_usage_sources.h"
#include "platform/heap.h"
#include "scene/ball_object.h"
#include "scene/bat_object.h"
#include "scene/big_screen.h"
#include "scene/camera.h"
#include "scene/crowd.h"
#include "scene/markers.h"
#include "scene/object.h"
#include "scene/model_layer.h"
#include "scene/particles.h"
#include "scene/texture_camera.h"
#include "scene/shadow_camera.h"
#include "tools/league_writer.h"
#include "tools/model_set.h"
#include "tools/player_set.h"
#include "scene/scoreboard.h"
#include "scene/stadium_fx.h"
#include "scene/stadium_table.h"
#include "scene/stadium_testkit.h"
#include "scene/texture_kit.h"
#include "sim/match_test_fixture.h"
#include "src/Audio/game_crowd.h"
#include "vevuz/plugin/matfx/rpmatfx.h"
#include "platform/gpu/gs.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/driver/kv2/kv2raster.h"
#include "vevuz/driver/kv2/kv2texcache.h"
#include "vevuz/src/baimmedi.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/baframe.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"

namespace {

// True when a material of the loaded park's ALPHA layer shows the texture of that name.
bool AlphaLayerShows(const char* texture) {
  RpClumpObj* alpha = World::LayerClump(World::kAlpha);
  return alpha && ClumpTexturedMaterialCount(alpha, texture, 1) > 0;
}

TEST(StadiumTable, StainsLightsFogAndLampCounts) {
  for (int s : {3, 4, 9, 16}) {
    World::SetStadium(s);
    EXPECT_EQ(World::NoStain(), 1) << s;
  }
  World::SetStadium(0);
  EXPECT_EQ(World::NoStain(), 0);
  // Outside the table: stadium 0, with a message.
  World::SetStadium(40);
  EXPECT_EQ(World::StadiumIndex(), 0);

  World::SetStadium(8);
  World::SetDayFlag(1);
  const float* day = World::GetLightVector(8);
  EXPECT_EQ(std::vector<float>(day, day + 4), (std::vector<float>{-60, 25, 0, 265}));
  EXPECT_EQ(World::GetFogDistance(), 265.0f);
  World::SetDayFlag(0);
  const float* night = World::GetLightVector(8);
  EXPECT_EQ(std::vector<float>(night, night + 4), (std::vector<float>{-75, -20, 0, 0}));
  EXPECT_EQ(World::GetFogDistance(), 265.0f) << "the fog of the stadium's own record, also at night";
  World::SetDayFlag(1);

  int blooms = 0, flares = 0;
  for (int s = 0; s < stadium::kCount; ++s) blooms += stadium::kBloomCount[s], flares += stadium::kFlareCount[s];
  EXPECT_EQ(blooms, stadium::kBloomTotal);
  EXPECT_EQ(flares, stadium::kFlareTotal);
  EXPECT_EQ(blooms, 1012);
  EXPECT_EQ(flares, 399);
  EXPECT_FLOAT_EQ(stadium::BloomPositions(0)[0], 239.173f);
  // Stadium 1's positions follow stadium 0's.
  EXPECT_EQ(stadium::BloomPositions(1), stadium::BloomPositions(0) + 3 * 20);
  EXPECT_STREQ(World::StadiumFolder(8), "KC");
  EXPECT_STREQ(World::StadiumFolder(36), "");
}

// The parks of a few codes on a disc, the engine started as the game starts it.
class WorldLoad : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = "/tmp/korvo_world_test_" + std::to_string(::getpid());
    std::string error;
    // A surface map of the wrong size for the ST2 folder.
    std::vector<wad::Entry> extra = {{"data/stadiums/d/ST2/PhysMtl.bin", std::vector<uint8_t>(100, 0xFF)}};
    // Eight player pictures: number 5 red, the others blue.
    std::vector<uint8_t> mugs;
    for (int n = 0; n < 8; ++n) {
      std::vector<uint8_t> record(18432, 0);
      const uint8_t colour[4] = {uint8_t(n == 5 ? 255 : 0), 0, uint8_t(n == 5 ? 0 : 255), 255};
      std::memcpy(record.data() + 16384, colour, 4);
      mugs.insert(mugs.end(), record.begin(), record.end());
    }
    // Two clubs' uniforms (for the scoreboard's name plates): "lan" at home, "har" away.
    ASSERT_TRUE(texdict::EngineStart());
    testing::internal::CaptureStdout();  // the writer's notes on each picture
    const std::string scratch = dir_ + "/uniform";
    std::filesystem::create_directories(scratch);
    for (const auto& [club, home] : {std::pair{0, true}, std::pair{10, false}}) {
      std::vector<uint8_t> dictionary;
      ASSERT_TRUE(playerset::UniformDictionary(scratch, club, home, false, &dictionary, &error)) << error;
      extra.push_back({std::string("data/uniforms/american/") + league::ClubShortCode(club) + (home ? "/home" : "/away") +
                           "/TexDict.tex",
                       dictionary});
    }
    texdict::EngineStop();
    testing::internal::GetCapturedStdout();
    image_ = stadiumtest::WriteParkDisc(dir_, {"ANA", "KC", "COL", "BAL", "ST1"}, extra, &error,
                                        {{"FRONTEND/ART/MUGS/MUGS.BIN", mugs}});
    ASSERT_FALSE(image_.empty()) << error;
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }
  void SetUp() override {
    ASSERT_TRUE(stadiumtest::EngineStart(image_, dir_ + "/state"));
    EventMan::Init();
    World::selectingStadium = 0;
    World::SetDayFlag(1);
  }
  void TearDown() override {
    World::trace = nullptr;
    stadiumtest::EngineStop();
  }
  RpWorldObj* LoadPark(const char* folder, int stadiumIndex) {
    World::SetStadium(stadiumIndex);
    World::ResetLayers();
    return World::Load(folder, nullptr, 0);
  }
  static std::string dir_, image_;
};
std::string WorldLoad::dir_, WorldLoad::image_;

TEST_F(WorldLoad, ReadsTheParkAndItsSurfaceMap) {
  ASSERT_NE(LoadPark("data/stadiums/d/BAL", 0), nullptr);
  for (int i = 0; i < World::kLayerCount; ++i) EXPECT_NE(World::LayerClump(i), nullptr) << i;
  EXPECT_STREQ(World::ShortName(), "BAL");
  ASSERT_NE(World::SurfaceMap(), nullptr);
  struct Case {
    float x, z;
    int surface;
  } cases[] = {
      {0, 4, 0},       // our mound
      {0, 63.6f, 0},   // home plate's circle
      {0, -250, 1},    // the outfield
      {20, 20, 1},     // the infield grass
      {250, 0, 2},     // column 256.512: off the map
      {247.5f, 0, 2},  // column 255.232: past 255, off the map
      {246.5f, 0, 1},  // column 254.72: on the map (grass)
      {0, 400, 2},     // off the map behind home plate
  };
  for (const Case& c : cases) EXPECT_EQ(World::SurfaceAt(c.x, c.z), c.surface) << c.x << ", " << c.z;
  // (-251, -363) is the map's first cell (grass here).
  EXPECT_EQ(World::SurfaceAt(-251, -363), 1);
  EXPECT_EQ(World::SurfaceMap()[0] & 0x80000000u, 0u);
  // The scoreboard found its cells in the shell.
  ASSERT_NE(World::GetScoreboard(), nullptr);
  EXPECT_EQ(World::GetScoreboard()->SlotCount(0, 1), 1);
  EXPECT_EQ(World::GetScoreboard()->RowCount(1), 1);
  EXPECT_NE(World::GetBigScreen(), nullptr);
}

// The park's own objects made with new (its scoreboard, big screen, crowd, cameras, flags,
// fountains, lights, particles and model instances) come from main memory's heap: the
// memory scope open where one is made counts it, and it gives its block back.
template <class T>
void MadeOnTheHeap(const char* name) {
  SCOPED_TRACE(name);
  MemUsage::Init();
  ASSERT_EQ(MemUsage::Push("start-up"), 1);
  ASSERT_EQ(MemUsage::Push(name), 1);
  const int64_t before = plat::HeapUsed();
  T* object = new T;
  MemUsage::Node* scope = MemUsage::Current();
  MemUsage::Pop();
  EXPECT_GE(scope->bytes, int(sizeof(T)));
  delete object;
  EXPECT_EQ(plat::HeapUsed(), before);
  MemUsage::Pop();
}

TEST_F(WorldLoad, LoadingAParkPointsTheTeamTableAtTheClubs) {
  TeamTable_Use(TeamTableId::kGameTeams);
  ASSERT_NE(LoadPark("data/stadiums/d/BAL", 0), nullptr);
  EXPECT_EQ(TeamTable_InUse(), TeamTableId::kA);
}

TEST_F(WorldLoad, TheParksObjectsComeFromTheHeapAndTheirScopesCountThem) {
  MemUsageSourcesSet(nullptr, nullptr);
  MadeOnTheHeap<Scoreboard>("Scoreboard");
  MadeOnTheHeap<BigScreen>("BigScreen");
  MadeOnTheHeap<ProCrowd>("ProCrowd");
  MadeOnTheHeap<TextureCamera>("TextureCamera");
  MadeOnTheHeap<LightBloom>("LightBloom");
  MadeOnTheHeap<LightFlare>("LightFlare");
  MadeOnTheHeap<Fountain>("Fountain");
  MadeOnTheHeap<AnimTexture>("AnimTexture");
  MadeOnTheHeap<FxScrollTexture>("FxScrollTexture");
  MadeOnTheHeap<ClumpInstance>("ClumpInstance");
  MadeOnTheHeap<Object>("Object");
  MadeOnTheHeap<AttachedModel>("AttachedModel");
  MadeOnTheHeap<PTXPuff>("PTXPuff");
  MadeOnTheHeap<FieldWear>("FieldWear");
  MemUsage::Init();
}

TEST_F(WorldLoad, WaterAndFountainsByShortNameAnyCase) {
  struct Case {
    const char* folder;
    int stadium;
    int jets;
    bool water;
  } cases[] = {
      {"data/stadiums/d/ana", 10, 3, true},
      {"data/stadiums/d/KC", 8, 8, false},
      {"data/stadiums/d/Col", 26, 6, false},
      {"data/stadiums/d/BAL", 0, 0, false},
  };
  for (const Case& c : cases) {
    ASSERT_NE(LoadPark(c.folder, c.stadium), nullptr) << c.folder;
    EXPECT_EQ(World::FountainJets(), c.jets) << c.folder;
    EXPECT_EQ(World::HasWater(), c.water) << c.folder;
  }
  // KC's waterfall: ten frames bound to the shell's "WFal_01" material.
  ASSERT_NE(LoadPark("data/stadiums/d/KC", 8), nullptr);
  EXPECT_EQ(World::CustomAnimFrames(), 10);
  EXPECT_EQ(World::CustomAnimMaterials(), 1);
}

TEST_F(WorldLoad, FlagsStandStillUnlessSettingTwentyNineAnimatesThem) {
  SetGameSetting(LowMem_Settings(), 29, 0);
  ASSERT_NE(LoadPark("data/stadiums/d/BAL", 0), nullptr);
  EXPECT_FALSE(World::FlagsAnimate());
  EXPECT_TRUE(AlphaLayerShows("staticflag"));
  SetGameSetting(LowMem_Settings(), 29, 1);
  ASSERT_NE(LoadPark("data/stadiums/d/BAL", 0), nullptr);
  EXPECT_TRUE(World::FlagsAnimate());
  EXPECT_FALSE(AlphaLayerShows("staticflag"));
  SetGameSetting(LowMem_Settings(), 29, 0);
}

TEST_F(WorldLoad, ASingleCrowdParkAndABadSurfaceMap) {
  ASSERT_NE(LoadPark("data/stadiums/d/ST1", 30), nullptr);
  EXPECT_EQ(World::CrowdClumps(), 1) << "no Crowd1: the single crowd";
  ASSERT_NE(LoadPark("data/stadiums/d/BAL", 0), nullptr);
  EXPECT_EQ(World::CrowdClumps(), 2);
  // ST2's map is 100 bytes: no map (and nothing else of the folder exists).
  EXPECT_STREQ(World::ShellRefused(), "");
  testing::internal::CaptureStdout();
  ASSERT_NE(LoadPark("data/stadiums/d/ST2", 31), nullptr);
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_EQ(World::SurfaceMap(), nullptr);
  EXPECT_EQ(World::SurfaceAt(0, 0), 2);
  // Its world is not there either: the park stands empty, and says which file it lacks.
  EXPECT_STREQ(World::ShellRefused(), "data/stadiums/d/ST2/shell.bsp");
  EXPECT_NE(said.find("LoadWorldWithTextures() - data/stadiums/d/ST2/shell.bsp cannot be read: it is not on the disc"),
            std::string::npos)
      << said;
  ASSERT_NE(LoadPark("data/stadiums/d/BAL", 0), nullptr);
  EXPECT_STREQ(World::ShellRefused(), "");
}

TEST_F(WorldLoad, ChalkFadesExactlyTheConeStraightOut) {
  ASSERT_NE(LoadPark("data/stadiums/d/BAL", 0), nullptr);
  RpClumpObj* lines = World::LayerClump(World::kLines);
  ASSERT_NE(lines, nullptr);
  RpGeometryObj* g = ClumpFirstAtomic(lines)->geometry;
  // The painted ring in centre field fades; the foul lines (45 degrees) and boxes do not.
  EXPECT_EQ(World::ChalkVertexCount(), 32 * 4);
  World::SetChalkLineAlpha(43);
  int faded = 0;
  for (int i = 0; i < g->numVertices; ++i) {
    const Vector3& v = g->morphTarget[0].verts[i];
    const bool ring = std::hypot(v.x, v.z + 200) < 9;
    EXPECT_EQ(g->preLitLum[i].alpha, ring ? 43 : 255) << v.x << ", " << v.z;
    faded += g->preLitLum[i].alpha == 43;
  }
  EXPECT_EQ(faded, World::ChalkVertexCount());
  World::SetChalkLineFade(0);
  EXPECT_EQ(g->preLitLum[g->numVertices - 1].alpha, 255);
}

TEST_F(WorldLoad, MipKBiasRoundTripsThroughAReplay) {
  ASSERT_NE(LoadPark("data/stadiums/d/BAL", 0), nullptr);
  MainCamera camera;
  ASSERT_NE(camera.Create(640, 448, 32, 1), nullptr);
  World::AddCamera(camera.GetEngineCamera());
  World::CameraSetup(&camera);
  Texture* grass = nullptr;
  RwTextureDictionaryVisit(
      World::TextureDictionary(),
      [](Texture* t, void* data) {
        if (TextureNameIs(t, "grass")) *static_cast<Texture**>(data) = t;
        return t;
      },
      &grass);
  ASSERT_NE(grass, nullptr);
  const float stored = RwKv2TextureLodBiasGet(grass);
  World::SetDualCrowd(1);
  World::SetMipKBias(-16);
  EXPECT_FLOAT_EQ(RwKv2TextureLodBiasGet(grass), stored - 16);
  World::BeginReplay();
  EXPECT_FLOAT_EQ(RwKv2TextureLodBiasGet(grass), stored);
  EXPECT_EQ(World::DualCrowd(), 0);
  EXPECT_EQ(World::MipKBias(), -1.0f);
  World::EndReplay();
  EXPECT_FLOAT_EQ(RwKv2TextureLodBiasGet(grass), stored - 16);
  EXPECT_EQ(World::DualCrowd(), 1);
  World::SetLayerVisible(13, 1);  // nothing there
  World::SetDualCrowd(0);
}

std::vector<std::string>& Steps() {
  static std::vector<std::string> steps;
  return steps;
}

TEST_F(WorldLoad, DrawsInTheFixedOrderAndLeavesTheStatesItPromises) {
  // ANA at night: water, fountain, glows and flares besides every layer.
  World::SetDayFlag(0);
  ASSERT_NE(LoadPark("data/stadiums/n/ANA", 10), nullptr);
  MainCamera camera;
  ASSERT_NE(camera.Create(640, 448, 32, 1), nullptr);
  camera.SetNearClip(0.5f);
  camera.SetFarClip(1500);
  camera.LookAt(Vec3{0, 10, 105}, Vec3{0, 2.5f, 0});
  World::AddCamera(camera.GetEngineCamera());
  World::CameraSetup(&camera);
  EngineCamera* e = camera.GetEngineCamera();
  Steps().clear();
  World::trace = [](const char* step) { Steps().push_back(step); };
  ASSERT_TRUE(RwCameraDrawBegin(e));
  intptr_t fogBefore = 1;
  RwDrawStatePut(14, reinterpret_cast<void*>(fogBefore));
  World::Render(e);
  intptr_t value = 0;
  const struct {
    int32_t state;
    intptr_t want;
  } exits[] = {{10, 5}, {11, 6}, {12, 1}, {6, 1}, {8, 1}, {20, 1}, {14, 1}};
  for (const auto& x : exits) {
    RwDrawStateFetch(x.state, &value);
    EXPECT_EQ(value, x.want) << "state " << x.state;
  }
  RwCameraDrawEnd(e);
  World::trace = nullptr;
  const std::vector<std::string> want = {
      "scoreboard", "fog 0", "layer 0 depth 0", "fog 1", "layer 1 depth 1", "aa 1", "layer 2 depth 0", "aa 0",
      "layer 3 depth 0", "layer 4 depth 0", "layer 5 depth 0", "field wear", "layer 6 depth 0", "layer 7 depth 0",
      "cull 2", "aa 1", "layer 8 depth 1", "cull 1", "aa 0", "layer 9 depth 0", "layer 10 depth 0", "shell",
      "home-run prop", "continuous prop", "cull 2", "water", "cull 1", "crowd 1", "crowd 2", "layer 11 depth 1", "cull 2", "layer 12 depth 0", "cull 1",
      "cull 2", "bases", "cull 1", "cull 1", "big screen", "flares", "blooms", "fog 1"};
  EXPECT_EQ(Steps(), want);
  World::SetDayFlag(1);
}

// The home-run prop stands at its first pose until event 111 with word 0 at 1 or 2 starts
// it: its ball rises 30 feet spinning and settles back, and the prop stops by itself after
// its 7 seconds. The continuous prop's wheel turns and starts again every 4 seconds.
TEST_F(WorldLoad, TheHomeRunPropPlaysOnEvent111AndStopsAtItsEnd) {
  ASSERT_NE(LoadPark("data/stadiums/d/BAL", 0), nullptr);
  MainCamera camera;
  ASSERT_NE(camera.Create(640, 448, 32, 1), nullptr);
  World::AddCamera(camera.GetEngineCamera());
  World::CameraSetup(&camera);
  EngineCamera* e = camera.GetEngineCamera();
  Steps().clear();
  World::trace = [](const char* step) { Steps().push_back(step); };
  auto frame = [&](float dt) {
    Game_FrameTime = dt;
    ASSERT_TRUE(RwCameraDrawBegin(e));
    World::Render(e);
    RwCameraDrawEnd(e);
  };
  Matrix ball{}, wheel{};
  float time = 0;
  const float rest = 46.0f;  // the ball's height on its pillar
  ASSERT_EQ(World::PropState(0, 1, &ball, &time), 0) << "idle";
  EXPECT_NEAR(ball.pos.y, rest, 1e-3f);
  frame(1.0f);
  EXPECT_EQ(std::count(Steps().begin(), Steps().end(), std::string("home-run prop")), 1) << "drawn also when idle";
  EXPECT_EQ(World::PropState(0, 1, &ball, &time), 0);
  EXPECT_EQ(time, 0.0f) << "an idle prop does not move";
  struct Case {
    int32_t word;
    int playing;
  } cases[] = {{0, 0}, {3, 0}, {2, 1}, {1, 1}};
  for (const Case& c : cases) {
    const int32_t payload[2] = {c.word, 0};
    EventMan::Post(111, payload, 0, sizeof payload);
    EXPECT_EQ(World::PropState(0, 1, nullptr, &time), c.playing) << c.word;
  }
  frame(2.0f);
  ASSERT_EQ(World::PropState(0, 1, &ball, &time), 1);
  EXPECT_FLOAT_EQ(time, 2.0f);
  EXPECT_NEAR(ball.pos.y, rest + 30, 4.0f) << "risen";
  EXPECT_GT(std::fabs(ball.right.z) + std::fabs(ball.right.x - 1), 0.1f) << "and turned about its upright";
  frame(4.0f);
  EXPECT_EQ(World::PropState(0, 1, &ball, &time), 1) << "6 s of 7";
  frame(1.5f);
  EXPECT_EQ(World::PropState(0, 1, &ball, &time), 0) << "stopped at its end";
  EXPECT_NEAR(ball.pos.y, rest, 0.5f) << "back on its pillar";
  frame(1.0f);
  EXPECT_FLOAT_EQ(time, 7.5f) << "and stays there";
  // The wheel: a quarter turn after 1 s, round again after 4 s.
  float wheelTime = 0;
  ASSERT_EQ(World::PropState(1, 1, &wheel, &wheelTime), 1);
  const float before = wheelTime;
  EXPECT_LT(before, 4.0f) << "the loop starts again";
  frame(0.5f);
  World::PropState(1, 1, &wheel, &wheelTime);
  EXPECT_NEAR(wheelTime, before + 0.5f, 1e-4f);
  World::trace = nullptr;
  Game_FrameTime = 1.0f / 60;
}

TEST_F(WorldLoad, TheEnvironmentFrameTiltsWithTheCamera) {
  ASSERT_NE(LoadPark("data/stadiums/d/BAL", 0), nullptr);
  MainCamera camera;
  ASSERT_NE(camera.Create(640, 448, 32, 1), nullptr);
  World::AddCamera(camera.GetEngineCamera());
  struct Case {
    Vec3 target;
    float tilt;
  } cases[] = {{{0, -100, 0.001f}, 90}, {{0, 0, -100}, 45}, {{0, 100, -0.001f}, 36}};
  for (const Case& c : cases) {
    camera.LookAt(Vec3{0, 0, 0}, c.target);
    EngineCamera* e = camera.GetEngineCamera();
    ASSERT_TRUE(RwCameraDrawBegin(e));
    World::Render(e);
    RwCameraDrawEnd(e);
    Frame* f = World::EnvMapFrame();
    ASSERT_NE(f, nullptr);
    // The tilt about x shows in the up vector's y: cos(tilt), whatever the turn about y.
    const Matrix& m = f->modelling;
    EXPECT_NEAR(std::acos(std::fmax(-1.0f, std::fmin(1.0f, m.up.y))) * 57.29578f, c.tilt, 0.5f) << c.target.y;
  }
}

TEST_F(WorldLoad, HomeRunsRestartEveryJet) {
  ASSERT_NE(LoadPark("data/stadiums/d/COL", 26), nullptr);
  const int32_t payload[4] = {1, 0, 0, 0};
  EventMan::Post(111, payload, 0, 16);
  Fountain* f = World::GetFountain();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->activeJets, 6);
  for (int i = 0; i < f->jetCount; ++i) EXPECT_LE(f->delays[i], 0.0f);
  for (int i = 0; i < f->jetCount; ++i) f->delays[i] = 0.5f;  // spraying
  EventMan::Post(111, payload, 0, 16);
  for (int i = 0; i < f->jetCount; ++i) EXPECT_LE(f->delays[i], 0.0f) << "restarted, also while spraying";
  const int32_t fireworksOnly[4] = {0, 0, 0, 0};
  f->activeJets = 0;
  EventMan::Post(111, fireworksOnly, 0, 16);
  EXPECT_EQ(f->activeJets, 0);
}

}  // namespace

namespace {

std::string Shown(Texture* t) { return t ? t->name : "(none)"; }

TEST_F(WorldLoad, TheScoreboardShowsTwoDigitsAndTheLineScore) {
  ASSERT_NE(LoadPark("data/stadiums/d/BAL", 0), nullptr);
  Scoreboard* board = World::GetScoreboard();
  ASSERT_NE(board, nullptr);
  struct Case {
    int value;
    const char* tens;
    const char* ones;
  } cases[] = {{123, "02", "03"}, {-4, "00", "00"}, {7, "00", "07"}};
  for (const Case& c : cases) {
    board->SetRuns(1, c.value);
    EXPECT_EQ(Shown(board->SlotTexture(10, 1)), c.tens) << c.value;
    EXPECT_EQ(Shown(board->SlotTexture(11, 1)), c.ones) << c.value;
  }
  board->SetInning(0, 3, 12);
  EXPECT_EQ(Shown(board->SlotTexture(2, 0)), "02");
  board->SetInning(0, 11, 5);  // no eleventh inning: nothing changes
  // The line score: the visitors' half first, the home half second.
  uint8_t* line = LowMem_LineScore();
  std::memset(line, 0, 132);
  line[66 + 6 * 4 + 1] = 3;  // home, fifth inning
  line[66 + 61] = 11;        // home runs
  line[60] = 9;              // visitors' hits
  board->Update();
  EXPECT_EQ(Shown(board->SlotTexture(4, 1)), "03");
  EXPECT_EQ(Shown(board->SlotTexture(10, 1)), "01");
  EXPECT_EQ(Shown(board->SlotTexture(11, 1)), "01");
  EXPECT_EQ(Shown(board->SlotTexture(13, 0)), "09");
  Scoreboard::SetBalls(2);
  EXPECT_EQ(Shown(board->RowTexture(0)), "02");
  Scoreboard::Reset();
  EXPECT_EQ(Shown(board->RowTexture(0)), "00");
  EXPECT_EQ(Shown(board->SlotTexture(4, 1)), "00");
  std::memset(line, 0, 132);
}

TEST_F(WorldLoad, TheBigScreenSwitchesOnEventsAndAtBats) {
  ASSERT_NE(LoadPark("data/stadiums/d/BAL", 0), nullptr);
  MainCamera camera;
  ASSERT_NE(camera.Create(640, 448, 32, 1), nullptr);
  World::AddCamera(camera.GetEngineCamera());
  World::CameraSetup(&camera);
  BigScreen* screen = World::GetBigScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->mode, 1) << "the live view until the first at-bat";
  EventMan::Post(24, nullptr, 0, 0);
  EXPECT_EQ(screen->mode, 1);
  EventMan::Post(25, nullptr, 0, 0);
  EXPECT_EQ(screen->mode, 0);
  EventMan::Post(36, nullptr, 0, 0);
  EXPECT_EQ(screen->mode, 1);
  World::ShowPlayerOnMegavue(3);
  EXPECT_EQ(screen->mode, 0);
}

// Hands each pixel of a resident raster, row by row, to `take` (its word and whether it is
// a 32-bit one), read where its texture registers say it lies.
template <class Take>
void RasterPixels(Raster* r, Take take) {
  const Kv2RasterExt* e = RwKv2RasterExtGet(r);
  const uint64_t tex0 = uint64_t(e->tex0[0]) | uint64_t(e->tex0[1]) << 32;
  const uint32_t base = tex0 & 0x3FFF, width = (tex0 >> 14) & 0x3F, psm = (tex0 >> 20) & 0x3F;
  for (int y = 0; y < r->height; ++y)
    for (int x = 0; x < r->width; ++x) take(plat::GsPixelFetch(psm, base, width, x, y), psm == plat::kPsmCt32);
}

// Pixels of a raster, red, green and blue, from 32- or 16-bit video memory.
std::vector<uint32_t> RgbOf(Raster* r) {
  std::vector<uint32_t> rgb;
  RasterPixels(r, [&](uint32_t p, bool wide) {
    rgb.push_back(wide ? p & 0xFFFFFF : (p & 0x1F) << 3 | ((p >> 5) & 0x1F) << 11 | ((p >> 10) & 0x1F) << 19);
  });
  return rgb;
}

// At each at-bat the big screen shows the batter's picture, the one his record's player
// number names in the mugs file, over the background in the grandstand texture's corner;
// the overlay never draws the screen's slot.
TEST_F(WorldLoad, TheBigScreenShowsTheBattersPicture) {
  FeMugMan mugs(1);
  ASSERT_EQ(mugs.Found(), 1);
  g_feMugMan = &mugs;
  ASSERT_NE(LoadPark("data/stadiums/d/BAL", 0), nullptr);
  MainCamera camera;
  ASSERT_NE(camera.Create(640, 448, 32, 1), nullptr);
  World::AddCamera(camera.GetEngineCamera());
  World::CameraSetup(&camera);
  BigScreen* screen = World::GetBigScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_GE(screen->mugSlot, 0);
  EXPECT_EQ(mugs.mugs[screen->mugSlot].hidden, 1);
  LowMem_Player(3)->Int16Set(PlayerRecord::kFace, 5);
  World::ShowPlayerOnMegavue(3);
  for (int i = 0; i < 3 && mugs.mugs[screen->mugSlot].state != 3; ++i) mugs.Draw();
  ASSERT_EQ(mugs.mugs[screen->mugSlot].state, 3);
  EngineCamera* e = camera.GetEngineCamera();
  ASSERT_TRUE(RwCameraDrawBegin(e));
  screen->Render(e);
  RwCameraDrawEnd(e);
  Texture* t = BigScreen::grandstand->GetTexture();
  ASSERT_NE(t, nullptr);
  const std::vector<uint32_t> rgb = RgbOf(t->raster);
  const int w = t->raster->width;
  int red = 0, redOutside = 0;
  for (int y = 0; y < 126; ++y)
    for (int x = 0; x < 80; ++x) {
      const uint32_t c = rgb[size_t(y * w + x)];
      const bool isRed = (c & 0xFF) > 200 && (c >> 8 & 0xFF) < 60 && (c >> 16 & 0xFF) < 60;
      (x < 40 && y >= 24 ? red : redOutside) += isRed;
    }
  EXPECT_GT(red, 40 * 102 * 9 / 10) << "the batter's picture at (0, 24), 40 x 102";
  EXPECT_EQ(redOutside, 0) << "the background around it";
  World::GetBigScreen()->mugSlot = -1;
  g_feMugMan = nullptr;
  LowMem_Player(3)->Int16Set(PlayerRecord::kFace, 0);
}

}  // namespace

namespace {

TEST_F(WorldLoad, PixelTestsAndTheColourOnlyWriteMask) {
  struct Case {
    int kind;
    uint32_t value;
    int result;
  } cases[] = {{5, 8, 0}, {9, 2, 0}, {6, 300, 1}, {5, 7, 1}, {7, 4, 0}, {10, 1, 0}, {0, 1, 0}};
  for (const Case& c : cases) EXPECT_EQ(Gs::RenderStateSet(c.kind, c.value), c.result) << c.kind << " " << c.value;
  EXPECT_EQ((Gs::TestImage() >> 4) & 0xFF, 44u) << "reference 300 mod 256";
  EXPECT_EQ((Gs::TestImage() >> 1) & 7, 7u);
  Gs::RenderStateSet(5, 0);
  Gs::RenderStateSet(6, 0);

  // Colour written, alpha kept: a white quad over a frame cleared to alpha 0x40.
  TextureCamera target;
  EXPECT_EQ(target.Pin(), 0) << "nothing to pin before the camera is made";
  EXPECT_EQ(target.Unpin(), 0);
  ASSERT_NE(target.Create(64, 64, 32, nullptr, 2), nullptr);
  EXPECT_STREQ(target.GetTexture()->name, "CAMERATEXTURE") << "a texture camera made without a name";
  EXPECT_EQ(target.SetTextureName("MaskTest"), target.GetTexture());
  EXPECT_STREQ(target.GetTexture()->name, "MaskTest");
  EngineCamera* e = target.GetEngineCamera();
  ASSERT_EQ(target.Pin(), 1) << "a texture camera draws while its raster is resident";
  const uint32_t clear = 0x40102030u;
  RwCameraTargetsClear(e, &clear, RwCameraClearImage | RwCameraClearZ);
  ASSERT_TRUE(RwCameraDrawBegin(e));
  EXPECT_EQ(Gs::RenderStateSet(3, 0xFFFFFF), 1);
  RwDrawStatePut(10, reinterpret_cast<void*>(2));
  RwDrawStatePut(11, reinterpret_cast<void*>(1));
  Texture* white = nullptr;
  Raster* pixel = RwRasterMake(8, 8, 32, 4);
  ASSERT_NE(pixel, nullptr);
  if (uint8_t* p = RwRasterPixelsLock(pixel, 0, 1)) {
    for (int i = 0; i < 8 * 8; ++i) reinterpret_cast<uint32_t*>(p)[i] = 0xFFFFFFFFu;
    RwRasterPixelsUnlock(pixel);
  }
  white = RwTextureMake(pixel);
  DrawScreenQuad(e, white->raster, 255, 0, 0, 0, 32, 64, -1);
  EXPECT_EQ(Gs::RenderStateSet(3, 0xFFFFFFFF), 1);
  DrawScreenQuad(e, white->raster, 255, 0, 32, 0, 32, 64, -1);
  RwCameraDrawEnd(e);
  // The pixel in the graphics processor's memory, where the frame image says the target is.
  const uint64_t frame = Gs::FrameImage();
  auto at = [&](uint32_t x) {
    return plat::GsPixelFetch(uint32_t(frame >> 24) & 0x3F, uint32_t(frame & 0x1FF) * 32, uint32_t(frame >> 16) & 0x3F,
                              x, 32);
  };
  const uint32_t masked = at(16), written = at(48);
  target.Unpin();
  // Colour written on both halves; the alpha the clear put (0x40, kept as 0x20) stays under
  // the mask, the quad's own alpha lands without it.
  EXPECT_EQ(masked & 0xFFFFFFu, 0xFFFFFFu) << std::hex << masked;
  EXPECT_EQ(written & 0xFFFFFFu, 0xFFFFFFu) << std::hex << written;
  EXPECT_EQ(masked >> 24, 0x20u) << std::hex << masked;
  EXPECT_EQ(written >> 24, 0xFFu) << std::hex << written;
  RwTextureRelease(white);
}

}  // namespace

namespace {

TEST_F(WorldLoad, FlaresLineUpThroughTheCentreAndStopAtSixtySixElements) {
  ASSERT_NE(LoadPark("data/stadiums/d/BAL", 0), nullptr);
  MainCamera camera;
  ASSERT_NE(camera.Create(640, 448, 32, 1), nullptr);
  camera.SetNearClip(0.5f);
  camera.SetFarClip(1500);
  camera.LookAt(Vec3{0, 10, 100}, Vec3{0, 10, 0});
  World::AddCamera(camera.GetEngineCamera());
  EngineCamera* e = camera.GetEngineCamera();
  ASSERT_TRUE(RwCameraDrawBegin(e));
  // One light straight ahead: all seven elements on the centre, at 0.2 of their size.
  static const float ahead[3] = {0, 10, 0};
  LightFlare one;
  one.Create(1, "data/stadiums/common/", "LightFlare", ahead, 115);
  one.Render(e);
  ASSERT_EQ(one.VertexCount(), 42);
  for (int k = 0; k < 7; ++k) {
    const Im2DVertex* v = one.Vertices() + 6 * k;
    const float half = 57.5f * LightFlare::kScales[k] * 0.2f;
    EXPECT_NEAR((v[0].x + v[1].x) / 2, 320, 0.5f) << k;
    EXPECT_NEAR(v[1].x - v[0].x, 2 * half, 0.05f) << k;
    EXPECT_EQ(v[0].a, 40.0f);
  }
  // Ten lights in view: the 67th element and later are dropped (396 of 400 vertices).
  static float ten[30];
  for (int i = 0; i < 10; ++i) ten[3 * i] = float(i - 5), ten[3 * i + 1] = 10, ten[3 * i + 2] = -float(i);
  LightFlare many;
  many.Create(10, "data/stadiums/common/", "LightFlare", ten, 115);
  many.Render(e);
  EXPECT_EQ(many.VertexCount(), 66 * 6);
  // Behind the camera: nothing.
  static const float behind[3] = {0, 10, 200};
  LightFlare none;
  none.Create(1, "data/stadiums/common/", "LightFlare", behind, 115);
  none.Render(e);
  EXPECT_EQ(none.VertexCount(), 0);
  RwCameraDrawEnd(e);
}

}  // namespace

namespace {

// The crowd's controller on the disc's clips, without drawing.
class CrowdLogic : public WorldLoad {
 protected:
  void SetUp() override {
    WorldLoad::SetUp();
    controller.LoadClips(20, "data/stadiums/crowd/");
    for (int i = 0; i < controller.actorCount; ++i) {
      controller.InitActor(i);
      controller.actors[i].Bind(controller.body.animation, controller.clips[0].animation);
    }
  }
  int Standing() const {
    int n = 0;
    for (int i = 0; i < controller.actorCount; ++i) n += controller.actors[i].bodyState == 2;
    return n;
  }
  CrowdController controller;
};

TEST_F(CrowdLogic, ReactionsMakeActorsStandAndSetTheMood) {
  ASSERT_TRUE(controller.clips[15].Playable());
  ASSERT_TRUE(controller.body.Playable());
  controller.OnReaction(0, 5);
  EXPECT_EQ(controller.mood, CrowdController::kPositive);
  EXPECT_EQ(controller.moodTimer, 17.0f);
  EXPECT_EQ(Standing(), 18);
  EXPECT_EQ(controller.actors[18].bodyState, 0) << "actors 18 and 19 never react";
  for (int i = 0; i < 18; ++i) {
    EXPECT_GE(controller.actors[i].bodyHold, 16.0f);
    EXPECT_LE(controller.actors[i].bodyHold, 20.0f);
  }
  struct Case {
    int type, intensity, mood;
    float timer;
  } cases[] = {{0, 0, CrowdController::kPositive, 0}, {1, 6, CrowdController::kNegative, 6},
               {3, 0, CrowdController::kAnticipation, 2}};
  for (const Case& c : cases) {
    for (int i = 0; i < controller.actorCount; ++i) controller.actors[i].bodyState = 0;
    controller.OnReaction(c.type, c.intensity);
    EXPECT_EQ(controller.mood, c.mood) << c.type << " " << c.intensity;
    EXPECT_EQ(controller.moodTimer, c.timer) << c.type << " " << c.intensity;
    EXPECT_EQ(Standing(), 0) << "intensity outside 1-5: nobody reacts";
  }
  // Types 5, 6 and 8 keep the mood, storing only the intensity.
  controller.OnReaction(6, 4);
  EXPECT_EQ(controller.intensity, 4);
  EXPECT_EQ(controller.mood, CrowdController::kAnticipation);
  // The mood runs out.
  controller.Update(2.5f);
  EXPECT_EQ(controller.mood, CrowdController::kNone);
  ProCrowd crowd;
  crowd.SetCharacterCount(-1);
  EXPECT_EQ(crowd.characterCount, 10);
  crowd.SetCharacterCount(3);
  EXPECT_EQ(crowd.characterCount, 3);
}

TEST_F(CrowdLogic, BaseExcitementBiasesThePicksBetweenReactions) {
  struct Case {
    float excitement, low, high;
  } cases[] = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.76f, 0.84f}};
  for (const Case& c : cases) {
    controller.baseExcitement = c.excitement;
    int positive = 0;
    const int picks = 2000;
    ActorAnimControl& actor = controller.actors[0];
    for (int i = 0; i < picks; ++i) {
      controller.PickClip(&actor);
      const int clip = int(actor.current - controller.clips);
      positive += clip >= 15 && clip <= 23;
    }
    EXPECT_GE(float(positive) / picks, c.low) << c.excitement;
    EXPECT_LE(float(positive) / picks, c.high) << c.excitement;
  }
}

TEST_F(CrowdLogic, ActorsPlayTheirClipsAndStandUpAndSitDown) {
  ActorAnimControl& actor = controller.actors[4];
  actor.Stand(0.1f, 1.0f, 0.5f);
  const float seated = actor.bones[0].pos.y;
  float highest = seated;
  for (int i = 0; i < 30 * 5; ++i) {
    actor.Update(1.0f / 30);
    highest = std::max(highest, actor.bones[0].pos.y);
  }
  EXPECT_GT(highest, seated + 0.5f) << "the hips rose";
  EXPECT_EQ(actor.bodyState, 0) << "and sat down again";
  EXPECT_NEAR(actor.bones[0].pos.y, seated, 0.05f);
  // Clips keep following one another.
  for (int i = 0; i < 30 * 20; ++i) actor.Update(1.0f / 30);
  EXPECT_NE(actor.current, nullptr);
}

// The stadium's crowd cheers with the crowd sound: every update of the crowd-sound logic
// writes its base excitement into the stadium crowd, and between reactions its actors pick
// cheering clips the more often the tenser the game. Runs that tie the game in the bottom
// of the last inning, the winning run on base, make most of the picks cheers.
TEST_F(WorldLoad, TheCrowdCheersAsTheCrowdSoundGrowsExcited) {
  ASSERT_NE(LoadPark("data/stadiums/d/ANA", 0), nullptr);
  ProCrowd* stands = World::ProCrowdGet();
  ASSERT_NE(stands, nullptr);
  ASSERT_TRUE(stands->controller.clips[15].Playable());
  testing::internal::CaptureStdout();  // the match set-up's notes on the absent animations
  match_test::MatchSetUp();
  testing::internal::GetCapturedStdout();
  g_playBall.homeTeam.fielding = 0;  // the home side bats
  g_playBall.awayTeam.fielding = 1;
  GameCrowdSound* sound = GameCrowdSound::Instance();
  sound->Reset();
  struct Case {
    const char* name;
    int inning, runs, onBase;
    float excitement, low, high;
  } cases[] = {{"top of the first", 1, 0, 0, 0.2f / 9, 0.0f, 0.0f},
               {"bottom of the ninth, 0-0, two on", 9, 0, 1, 0.48f, 0.45f, 0.72f},
               {"bottom of the ninth, 2-2, two on", 9, 2, 1, 0.84f, 0.66f, 0.87f}};
  float last = -1.0f;
  for (const Case& c : cases) {
    sound->inning = c.inning;
    sound->topHalf = c.inning == 1;
    if (c.onBase) {
      match_test::RunnerPut(g_playBall.OffenseGet(), 2, 1);
      match_test::RunnerPut(g_playBall.OffenseGet(), 3, 3);
    }
    g_playBall.scorer.outs = c.onBase ? 2 : 0;
    g_playBall.scorer.homeRuns = g_playBall.scorer.awayRuns = c.runs;
    int picks = 0, cheers = 0;
    CrowdController& crowd = stands->controller;
    std::vector<CrowdClip*> playing(size_t(crowd.actorCount), nullptr);
    for (int frame = 0; frame < 30 * 90; ++frame) {
      sound->ExcitementGet();
      stands->Update(1.0f / 30);
      ASSERT_EQ(crowd.mood, CrowdController::kNone) << "no reactions: only the base excitement";
      for (int i = 0; i < crowd.actorCount; ++i) {
        CrowdClip* now = crowd.actors[i].current;
        if (frame > 0 && now != playing[size_t(i)] && crowd.actors[i].clipTime == 0.0f) {
          ++picks;
          const long clip = now - crowd.clips;
          cheers += clip >= 15 && clip <= 23;
        }
        playing[size_t(i)] = now;
      }
    }
    EXPECT_NEAR(crowd.baseExcitement, c.excitement, 1e-5f) << c.name;
    ASSERT_GT(picks, 100) << c.name;
    const float share = float(cheers) / float(picks);
    EXPECT_GE(share, c.low) << c.name;
    EXPECT_LE(share, c.high) << c.name;
    EXPECT_GT(share, last) << c.name;
    last = share;
  }
  sound->Reset();
}

// The crowd's tuning page and its five clip pages: each clip can be played on the whole
// crowd at once.
TEST_F(WorldLoad, TheCrowdPagesPlayTheirClipsOnEveryActor) {
  ASSERT_NE(LoadPark("data/stadiums/d/ANA", 0), nullptr);
  ProCrowd* stands = World::ProCrowdGet();
  ASSERT_NE(stands, nullptr);
  DebugMenuRoot root;
  DebugMenu_CreateRoot(&root, "T");
  stands->AddTuning(&root);
  auto page = [&](const char* title) -> DebugMenu* {
    for (DebugMenu* p = root.next; p != &root; p = p->next)
      if (std::strcmp(p->title.label, title) == 0) return p;
    return nullptr;
  };
  // A page's lines after its separator.
  auto lines = [](DebugMenu* p) {
    std::vector<DebugMenuItem*> out;
    for (DebugMenuItem* l = p->title.next; l != &p->title; l = l->next)
      if (l->kind != kDebugMenuLabel) out.push_back(l);
    return out;
  };
  DebugMenu* crowdPage = page("Crowd");
  ASSERT_NE(crowdPage, nullptr);
  ASSERT_FALSE(lines(crowdPage).empty());
  EXPECT_STREQ(lines(crowdPage)[0]->label, "ZBlit");
  EXPECT_EQ(lines(crowdPage)[0]->kind, kDebugMenuToggle);
  struct Case {
    const char* page;
    int first, last;
    const char* firstItem;
  } cases[] = {{"Idle Anims...", 0, 14, "Play Idle 0"},
               {"Pos Anims...", 15, 23, "Play Pos15"},
               {"Neg Anims...", 24, 31, "Play Neg24"},
               {"Dis Anims...", 32, 37, "Play Dis32"},
               {"Ant Anims...", 38, 41, "Play Ant38"}};
  CrowdController& crowd = stands->controller;
  for (const Case& c : cases) {
    DebugMenu* clips = page(c.page);
    ASSERT_NE(clips, nullptr) << c.page;
    const std::vector<DebugMenuItem*> items = lines(clips);
    ASSERT_FALSE(items.empty());
    EXPECT_STREQ(items[0]->label, c.firstItem);
    int clip = c.first;
    for (DebugMenuItem* l : items) {
      ASSERT_EQ(l->kind, kDebugMenuAction) << l->label;
      for (int i = 0; i < crowd.actorCount; ++i) crowd.actors[i].Update(0.5f);
      l->callback(l->user);
      for (int i = 0; i < crowd.actorCount && crowd.clips[clip].Playable(); ++i) {
        const ActorAnimControl& a = crowd.actors[i];
        ASSERT_EQ(a.current, &crowd.clips[clip]) << l->label << " actor " << i;
        EXPECT_EQ(a.clipState, 0);
        EXPECT_EQ(a.clipTime, 0.0f);
        EXPECT_GE(a.clipSpeed, 0.95f);
        EXPECT_LT(a.clipSpeed, 1.05f);
        EXPECT_EQ(a.repeat, crowd.clips[clip].weight);
      }
      ++clip;
    }
    EXPECT_EQ(clip, c.last + 1) << c.page;
  }
}

// The bat shines with the park's environment map: every material takes the park's map and
// environment frame at half strength, and the bat's atomics draw their material effects.
// Without a map (no park loaded) the bat stays plain.
TEST_F(WorldLoad, TheBatTakesTheParksEnvironmentMap) {
  ASSERT_NE(LoadPark("data/stadiums/d/ANA", 0), nullptr);
  for (const bool park : {true, false}) {
    if (!park) {
      World::Load(nullptr, nullptr, 0);
      ASSERT_EQ(World::EnvMapTexture(), nullptr);
    } else {
      ASSERT_NE(World::EnvMapTexture(), nullptr);
    }
    BatObject bat(0);
    ASSERT_TRUE(bat.AttachClump(models::BatClump(), nullptr));
    const ClumpInstance* i = bat.instance;
    int materials = 0;
    for (int a = 0; a < i->atomics.count; ++a) {
      auto* atomic = static_cast<RpAtomicObj*>(i->atomics.items[a]);
      EXPECT_EQ(RpMatFXAtomicQueryEffects(atomic), park);
      if (park) {
        EXPECT_NE(atomic->geometry->flags & RpGeometryModulateMaterialColour, 0u);
      }
      for (int m = 0; m < i->entryCounts[a]; ++m, ++materials) {
        const RpMaterialObj* mat = i->entries[a][m].material;
        // The material's effect record: none (the effects plugin not there) is no effect.
        const RpMatFXMaterialData* effects = RpMatFXMaterialDataGet(mat);
        const uint32_t effect = effects ? effects->effect : uint32_t(rpMATFXEFFECTNULL);
        if (!park) {
          EXPECT_EQ(effect, uint32_t(rpMATFXEFFECTNULL));
          continue;
        }
        EXPECT_EQ(effect, uint32_t(rpMATFXEFFECTENVMAP));
        EXPECT_EQ(RpMatFXEnvMapTextureGet(mat), World::EnvMapTexture());
        EXPECT_EQ(RpMatFXEnvMapFrameGet(mat), World::EnvMapFrame());
        EXPECT_FLOAT_EQ(RpMatFXEnvMapCoefGet(mat), 0.5f);
        EXPECT_FALSE(RpMatFXEnvMapFBAlphaGet(mat));
      }
    }
    EXPECT_GT(materials, 0);
  }
}

}  // namespace

namespace {

// The alpha of a resident raster's pixels (0x80 for one).
std::vector<int> AlphaOf(Raster* r) {
  std::vector<int> alpha;
  RasterPixels(r, [&](uint32_t p, bool wide) { alpha.push_back(wide ? int(p >> 24) : (p & 0x8000) ? 0x80 : 0); });
  return alpha;
}

// A shadow camera along a light from above and behind, with the day's settings, and our
// jointed figure standing at `at` as its caster.
bool FigureUnderTheLight(ShadowCamera* shadow, SimpleObject* caster, Vector3 at) {
  if (!shadow->Create(7, 3, 1)) return false;
  World::AddCamera(shadow->GetEngineCamera());
  shadow->LookAt(Vec3{0, 0, 0}, Vec3{-0.5f, -1, -0.3f});
  ShadowSettingsDay();
  caster->AttachClump(models::FigureClump());
  if (!caster->loaded) return false;
  caster->instance->cull = 0;
  Matrix body{};
  RwMatrixSetIdentity(&body);
  body.pos = at;
  caster->instance->SetMatrix(&body);
  return true;
}

// A figure's shadow on a grey frame, through the console path, at each level of detail
// by day: the filtered texture keeps a clear border, and the ground under the figure is
// darkened by the shadow's strength (178 of 255) and no more.
TEST_F(WorldLoad, ACasterDarkensGreyGroundBySeventyPercentInsideAClearBorder) {
  // The park gives the cameras their world; none of it is drawn.
  ASSERT_NE(LoadPark("data/stadiums/d/BAL", 0), nullptr);
  MainCamera camera;
  ASSERT_NE(camera.Create(640, 448, 32, 1), nullptr);
  World::AddCamera(camera.GetEngineCamera());
  camera.SetNearClip(0.5f);
  camera.SetFarClip(1000.0f);
  camera.LookAt(Vec3{0, 10, 30}, Vec3{0, 2, 0});
  ShadowCamera shadow;
  SimpleObject caster;
  ASSERT_TRUE(FigureUnderTheLight(&shadow, &caster, Vector3{0, 0, 0}));
  EngineCamera* e = camera.GetEngineCamera();
  for (int level = 0; level < 3; ++level) {
    SCOPED_TRACE(level);
    const uint32_t grey = 0xFF808080u;
    RwCameraTargetsClear(e, &grey, RwCameraClearImage | RwCameraClearZ);
    shadow.RenderCaster(&camera, &caster, level, nullptr);
    ASSERT_TRUE(RwCameraDrawBegin(e));
    shadow.DrawShadow(e, nullptr, level);
    RwKv2DmaPacketClose();
    RwKv2DmaKick();
    const uint64_t frame = plat::GsRegisterRead(plat::kGsFrame1);
    int darkest = 255, darkened = 0;
    for (int y = 0; y < 448; ++y)
      for (int x = 0; x < 640; ++x) {
        const uint32_t p = plat::GsPixelFetch(uint32_t(frame >> 24) & 0x3F, uint32_t(frame & 0x1FF) * 32,
                                              uint32_t(frame >> 16) & 0x3F, x, y);
        const int green = int(p >> 8 & 0xFF);
        darkest = std::min(darkest, green);
        darkened += green < 120;
      }
    RwCameraDrawEnd(e);
    EXPECT_NEAR(darkest, 128 * (255 - 178) / 255, 3);
    EXPECT_GT(darkened, 800) << "the figure's shadow";
    const std::vector<int> texture = AlphaOf(shadow.projectedRaster);
    const int w = shadow.projectedRaster->width;
    int inside = 0, border = 0;
    for (int y = 0; y < w; ++y)
      for (int x = 0; x < w; ++x) (x == 0 || y == 0 || x == w - 1 || y == w - 1 ? border : inside) += texture[size_t(y * w + x)] != 0;
    EXPECT_EQ(border, 0) << "the outermost texels are transparent";
    EXPECT_GT(inside, 0);
  }
}

}  // namespace

namespace {

// Counts of the crowd texture's level-0 pixels by the rows they lie in.
struct CrowdRows {
  int figures = 0;      // opaque pixels in the top half, where the actors stand
  int seats = 0;        // opaque pixels in rows 64 to 126
  int bottomOpaque = 0; // row 127 must be transparent
  std::vector<uint32_t> top;
};

CrowdRows ReadCrowd(const ProCrowd& crowd) {
  CrowdRows rows;
  const Kv2RasterExt* e = RwKv2RasterExtGet(crowd.textureCamera.raster);
  const uint64_t tex0 = uint64_t(e->tex0[0]) | uint64_t(e->tex0[1]) << 32;
  const uint32_t base = tex0 & 0x3FFF, width = (tex0 >> 14) & 0x3F, psm = (tex0 >> 20) & 0x3F;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 512; ++x) {
      const uint32_t p = plat::GsPixelFetch(psm, base, width, x, y);
      const bool opaque = (p & 0x8000) != 0;
      if (y < 64) {
        rows.figures += opaque;
        rows.top.push_back(p);
      } else if (y < 127) {
        rows.seats += opaque;
      } else {
        rows.bottomOpaque += opaque;
      }
    }
  return rows;
}

// The live crowd: the actors drawn into the crowd texture camera stand over the seat rows,
// the bottom row stays transparent, and the picture changes as the actors move.
TEST_F(WorldLoad, TheLiveCrowdDrawsItsActorsIntoTheCrowdTexture) {
  ProCrowd crowd;
  RwImageSearchPathSet("data/stadiums/d/BAL/crowd.tex/");
  EXPECT_EQ(crowd.LoadSkins(), 1);
  crowd.Load("data/stadiums/crowd/");
  ASSERT_TRUE(crowd.HasCamera()) << "the actor model loads";
  crowd.RenderActors(nullptr, 0);
  const CrowdRows first = ReadCrowd(crowd);
  crowd.Unpin();
  EXPECT_GT(first.figures, 512 * 64 / 10) << "the actors cover a good part of the top half";
  EXPECT_GT(first.seats, 512 * 60) << "the seat rows";
  EXPECT_EQ(first.bottomOpaque, 0);
  crowd.controller.OnReaction(0, 5);
  for (int i = 0; i < 60; ++i) crowd.Update(1.0f / 30);
  crowd.RenderActors(nullptr, 0);
  const CrowdRows later = ReadCrowd(crowd);
  crowd.Unpin();
  int changed = 0;
  for (size_t i = 0; i < first.top.size(); ++i) changed += first.top[i] != later.top[i];
  EXPECT_GT(changed, 512 * 64 / 20) << "standing and cheering actors change the picture";
}

// The snapshot crowd made at start-up is a still of the crowd's smallest level (128 x 32),
// named "SnapCrowd": its texels are those the crowd camera drew there (figures over seat
// rows in many colours), not an empty, white or zero picture.
TEST_F(WorldLoad, TheSnapshotCrowdIsAStillOfTheCrowdsSmallestLevel) {
  ProCrowd crowd;
  RwImageSearchPathSet("data/stadiums/d/BAL/crowd.tex/");
  crowd.LoadSkins();
  crowd.Load("data/stadiums/crowd/");
  ASSERT_TRUE(crowd.HasCamera());
  crowd.SnapShot();
  Texture* snap = crowd.SnapShotTexture();
  ASSERT_NE(snap, nullptr) << "the snapshot is made";
  EXPECT_STREQ(snap->name, "SnapCrowd");
  Raster* still = snap->raster;
  ASSERT_NE(still, nullptr);
  ASSERT_EQ(still->width, 128);
  ASSERT_EQ(still->height, 32);
  // The same poses drawn again (the camera clears first), level 2 read straight from video
  // memory while the crowd texture is pinned.
  crowd.RenderActors(nullptr, 0);
  Raster* level = crowd.textureCamera.levelRaster[2];
  ASSERT_NE(level, nullptr);
  ASSERT_EQ(RwKv2RasterMipAlias(level, crowd.textureCamera.raster, 2), 1);
  const Kv2RasterExt* e = RwKv2RasterExtGet(level);
  const uint64_t tex0 = uint64_t(e->tex0[0]) | uint64_t(e->tex0[1]) << 32;
  const uint32_t base = tex0 & 0x3FFF, width = (tex0 >> 14) & 0x3F, psm = (tex0 >> 20) & 0x3F;
  std::vector<uint16_t> drawn;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 128; ++x) drawn.push_back(uint16_t(plat::GsPixelFetch(psm, base, width, x, y)));
  RwKv2RasterMipAliasClear(level);
  crowd.Unpin();
  const uint8_t* texels = RwRasterPixelsLock(still, 0, RwRasterLockRead);
  ASSERT_NE(texels, nullptr);
  int differing = 0, figures = 0, seats = 0, white = 0;
  std::vector<uint16_t> colours;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 128; ++x) {
      uint16_t t;
      std::memcpy(&t, texels + y * still->stride + x * 2, 2);
      differing += t != drawn[size_t(y * 128 + x)];
      const bool opaque = (t & 0x8000) != 0;
      (y < 16 ? figures : seats) += opaque;
      white += (t & 0x7FFF) == 0x7FFF;
      if (opaque) colours.push_back(t);
    }
  RwRasterPixelsUnlock(still);
  EXPECT_EQ(differing, 0) << "the still holds the level the crowd camera drew";
  std::sort(colours.begin(), colours.end());
  const auto distinct = std::unique(colours.begin(), colours.end()) - colours.begin();
  EXPECT_GT(figures, 128 * 16 / 10) << "figures stand in the top half";
  EXPECT_GT(seats, 128 * 14) << "the seat rows";
  EXPECT_LT(white, 128 * 32 / 4) << "not a white picture";
  EXPECT_GT(distinct, 20) << "the crowd's many colours";
}

// Drawn outside a frame (the snapshot at start-up), the crowd still leaves the states it
// promises: cull mode none, depth test and write on, and the blends, fog and vertex alpha
// it found; none of its own drawing states stays for the next frame.
TEST_F(WorldLoad, TheCrowdDrawnOutsideAFrameLeavesTheStatesItFound) {
  ProCrowd crowd;
  RwImageSearchPathSet("data/stadiums/d/BAL/crowd.tex/");
  crowd.LoadSkins();
  crowd.Load("data/stadiums/crowd/");
  ASSERT_TRUE(crowd.HasCamera());
  MainCamera camera;
  ASSERT_NE(camera.Create(640, 448, 32, 1), nullptr);
  EngineCamera* e = camera.GetEngineCamera();
  const struct {
    int32_t state;
    intptr_t before, after;
  } cases[] = {{10, 2, 2}, {11, 1, 1}, {12, 1, 1}, {14, 1, 1}, {6, 0, 1}, {8, 0, 1}, {20, 1, 1}};
  ASSERT_TRUE(RwCameraDrawBegin(e));
  for (const auto& c : cases) DrawStatePut(c.state, c.before);
  RwCameraDrawEnd(e);
  crowd.RenderActors(nullptr, 0);
  crowd.Unpin();
  ASSERT_TRUE(RwCameraDrawBegin(e));
  for (const auto& c : cases) EXPECT_EQ(DrawStateGet(c.state), c.after) << "state " << c.state;
  EXPECT_EQ(RwKv2DeviceStateGet()->vuFlags & 0x20, 0) << "no back faces culled";
  RwCameraDrawEnd(e);
}

}  // namespace

namespace {

// The park drawn from behind home plate over the mound, as a player sees it, read back
// from the graphics processor's memory (red, green, blue per pixel).
class ParkView : public WorldLoad {
 protected:
  std::vector<uint32_t> Draw(MainCamera& camera, float dt) {
    Game_FrameTime = dt;
    EngineCamera* e = camera.GetEngineCamera();
    World::MoveSkyToCamera(e);
    const int* fog = World::GetFogColor();
    const uint32_t clear = 0xFF000000u | uint32_t(fog[2]) << 16 | uint32_t(fog[1]) << 8 | uint32_t(fog[0]);
    RwCameraTargetsClear(e, &clear, RwCameraClearImage | RwCameraClearZ);
    std::vector<uint32_t> rgb;
    if (!RwCameraDrawBegin(e)) return rgb;
    camera.SetFogColor(fog[0], fog[1], fog[2], 255);
    camera.SetFogDistance(World::GetFogDistance());
    camera.ApplyFog();
    World::Render(e);
    if (afterPark_) afterPark_(e);
    RwKv2DmaPacketClose();
    RwKv2DmaKick();
    const uint64_t frame = plat::GsRegisterRead(plat::kGsFrame1);
    for (int y = 0; y < 448; ++y)
      for (int x = 0; x < 640; ++x)
        rgb.push_back(plat::GsPixelFetch(uint32_t(frame >> 24) & 0x3F, uint32_t(frame & 0x1FF) * 32,
                                         uint32_t(frame >> 16) & 0x3F, x, y) & 0xFFFFFF);
    RwCameraDrawEnd(e);
    return rgb;
  }
  // Loads the park by day or night and sets the camera up behind home plate over the mound.
  bool BehindHomePlate(MainCamera* camera, bool day) {
    World::SetDayFlag(day ? 1 : 0);
    if (!LoadPark(day ? "data/stadiums/d/BAL" : "data/stadiums/n/BAL", 0) || !camera->Create(640, 448, 32, 1))
      return false;
    camera->SetNearClip(0.5f);
    camera->SetFarClip(1500.0f);
    camera->SetFogOn(day ? 1 : 0);
    World::AddCamera(camera->GetEngineCamera());
    World::CameraSetup(camera);
    camera->LookAt(Vec3{0, 12, 115}, Vec3{0, 3, 0});
    return true;
  }
  // The park drawn with the caster's shadow laid after it; with `world`, also on the
  // stadium's collision triangles.
  std::vector<uint32_t> DrawShadowed(MainCamera& camera, ShadowCamera& shadow, SimpleObject& caster, void* world) {
    afterPark_ = [&](EngineCamera* e) {
      RwCameraDrawEnd(e);
      shadow.RenderCaster(&camera, &caster, 0, nullptr);
      RwCameraDrawBegin(e);
      shadow.DrawShadow(e, world, 0);
    };
    std::vector<uint32_t> shaded = Draw(camera, 0.0f);
    afterPark_ = nullptr;
    return shaded;
  }
  // Drawn after the park, inside the frame.
  std::function<void(EngineCamera*)> afterPark_;
};

struct Region {
  int x0, y0, x1, y1;
};

// Shares of a region's pixels by kind, and the colours it holds (3 bits a channel).
struct RegionStats {
  float sky = 0, green = 0, dirt = 0, white = 0, bright = 0;
  int colours = 0;
};

bool IsDirt(uint32_t c) {
  const int red = int(c & 0xFF), green = int(c >> 8 & 0xFF), blue = int(c >> 16 & 0xFF);
  return red > green + 15 && green > blue + 10;
}

RegionStats StatsOf(const std::vector<uint32_t>& rgb, Region r) {
  RegionStats s;
  std::vector<bool> seen(512, false);
  int n = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) {
      const uint32_t c = rgb[size_t(y * 640 + x)];
      const int red = int(c & 0xFF), green = int(c >> 8 & 0xFF), blue = int(c >> 16 & 0xFF);
      ++n;
      s.sky += blue > 180 && blue > red + 15 && green > 150;
      s.green += green > red + 20 && green > blue + 20;
      s.dirt += IsDirt(c);
      s.white += red > 200 && green > 200 && blue > 200;
      s.bright += red > 240 && green > 240 && blue > 240;
      const int q = (red >> 5) << 6 | (green >> 5) << 3 | (blue >> 5);
      if (!seen[size_t(q)]) seen[size_t(q)] = true, ++s.colours;
    }
  s.sky /= float(n), s.green /= float(n), s.dirt /= float(n), s.white /= float(n), s.bright /= float(n);
  return s;
}

float ChangedShare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, Region r) {
  int changed = 0, n = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x, ++n) changed += a[size_t(y * 640 + x)] != b[size_t(y * 640 + x)];
  return float(changed) / float(n);
}

// From behind home plate over the mound: sky in the top band, the live crowd in the
// stands (many colours, moving between two frames a second apart while the sky stays),
// mown grass in the outfield, dirt on the mound, near-white along the left foul line.
TEST_F(ParkView, BehindHomePlateThePlayerSeesTheBallPark) {
  const Region sky{100, 0, 170, 40}, stands{0, 90, 640, 140}, outfield{100, 160, 540, 200}, mound{280, 248, 360, 258},
      foulLine{0, 300, 200, 370}, towers[2] = {{0, 0, 60, 40}, {580, 0, 640, 40}};
  for (int night = 0; night < 2; ++night) {
    SCOPED_TRACE(night ? "night" : "day");
    MainCamera camera;
    ASSERT_TRUE(BehindHomePlate(&camera, night == 0));
    // Two frames 2 s apart (the crowd steps with each drawn frame).
    const std::vector<uint32_t> a = Draw(camera, 0.5f);
    for (int i = 0; i < 3; ++i) Draw(camera, 0.5f);
    const std::vector<uint32_t> b = Draw(camera, 0.5f);
    ASSERT_EQ(a.size(), 640u * 448u);
    ASSERT_EQ(b.size(), a.size());
    EXPECT_GT(StatsOf(a, stands).colours, 40) << "the crowd's many colours";
    EXPECT_GT(ChangedShare(a, b, stands), 0.05f) << "the crowd moves";
    // (At night the towers' glows flicker over the whole sky.)
    if (!night) { EXPECT_EQ(ChangedShare(a, b, sky), 0.0f) << "the sky stays"; }
    EXPECT_GT(StatsOf(a, outfield).green, 0.9f);
    EXPECT_GT(StatsOf(a, mound).dirt, 0.9f);
    EXPECT_GT(StatsOf(a, foulLine).white, 0.03f) << "the chalk of the left foul line";
    if (!night) { EXPECT_GT(StatsOf(a, sky).sky, 0.9f); }
    // The towers' glows are faint halos: by day nothing flares, and at night the many glows of
    // a bank leave the top of the picture readable rather than washed out white.
    for (const Region& t : towers) EXPECT_LT(StatsOf(a, t).bright, 0.05f) << "the towers do not wash out the corners";
    EXPECT_LT(StatsOf(a, Region{0, 0, 640, 150}).bright, 0.05f) << "the top third stays readable";
  }
}

// With the snapshot crowd in use (the replay viewer's fades) the stands show the still made
// at start-up: the crowd's colours, not a blank or white band, and a still crowd that no
// longer moves between frames 2 s apart; back on the live crowd, it moves again.
TEST_F(ParkView, TheSnapshotCrowdFillsTheStandsWithAStillCrowd) {
  const Region stands{0, 90, 640, 140};
  MainCamera camera;
  ASSERT_TRUE(BehindHomePlate(&camera, true));
  World::CreateSnapShotCrowd(0);
  World::UseSnapShotCrowd(1);
  const std::vector<uint32_t> a = Draw(camera, 0.5f);
  for (int i = 0; i < 3; ++i) Draw(camera, 0.5f);
  const std::vector<uint32_t> b = Draw(camera, 0.5f);
  World::UseSnapShotCrowd(0);
  const std::vector<uint32_t> live = Draw(camera, 0.5f);
  for (int i = 0; i < 3; ++i) Draw(camera, 0.5f);
  const std::vector<uint32_t> later = Draw(camera, 0.5f);
  ASSERT_EQ(a.size(), 640u * 448u);
  const RegionStats still = StatsOf(a, stands);
  EXPECT_GT(still.colours, 20) << "the crowd's colours";
  EXPECT_LT(still.white, 0.2f) << "not a white band";
  EXPECT_EQ(ChangedShare(a, b, stands), 0.0f) << "a still crowd";
  EXPECT_GT(ChangedShare(live, later, stands), 0.02f) << "the live crowd moves again";
}

// Seen face on, the big screen shows the composed picture and nothing of the texture
// beside it: the batter's red picture on its left, the blue background over the rest of
// its face, no other colour (the texture's unused part holds whatever was there before).
TEST_F(ParkView, TheBigScreenShowsThePictureAndNothingBesideIt) {
  FeMugMan mugs(1);
  ASSERT_EQ(mugs.Found(), 1);
  g_feMugMan = &mugs;
  MainCamera camera;
  ASSERT_TRUE(BehindHomePlate(&camera, true));
  BigScreen* screen = World::GetBigScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_GE(screen->mugSlot, 0);
  LowMem_Player(3)->Int16Set(PlayerRecord::kFace, 5);
  World::ShowPlayerOnMegavue(3);
  for (int i = 0; i < 3 && mugs.mugs[screen->mugSlot].state != 3; ++i) mugs.Draw();
  ASSERT_EQ(mugs.mugs[screen->mugSlot].state, 3);
  // Straight in front of the screen's middle, 45 feet away.
  const Vec3 middle{-170, 62, -333};
  const float tx = 0 - middle.x, tz = 63.64f - middle.z, len = std::sqrt(tx * tx + tz * tz);
  camera.LookAt(Vec3{middle.x + tx / len * 45, middle.y, middle.z + tz / len * 110}, middle);
  const std::vector<uint32_t> rgb = Draw(camera, 1.0f / 60);
  ASSERT_EQ(rgb.size(), 640u * 448u);
  std::vector<uint8_t> png;
  for (uint32_t c : rgb) png.push_back(uint8_t(c)), png.push_back(uint8_t(c >> 8)), png.push_back(uint8_t(c >> 16));
  auto isRed = [](uint32_t c) { return (c & 0xFF) > 200 && (c >> 8 & 0xFF) < 60 && (c >> 16 & 0xFF) < 60; };
  auto isBackground = [](uint32_t c) {
    const int r = int(c & 0xFF), g = int(c >> 8 & 0xFF), b = int(c >> 16 & 0xFF);
    return b > r + 40 && b > g + 20;
  };
  // (Regions inside the screen's face in this view: the picture's 40 x 102 at the left,
  // the background beside and above it.)
  struct Case {
    Region region;
    bool picture;
  } cases[] = {{{80, 170, 300, 330}, true}, {{340, 115, 515, 330}, false}, {{90, 115, 510, 140}, false}};
  for (const Case& c : cases) {
    int match = 0, total = 0;
    for (int y = c.region.y0; y < c.region.y1; ++y)
      for (int x = c.region.x0; x < c.region.x1; ++x, ++total)
        match += c.picture ? isRed(rgb[size_t(y * 640 + x)]) : isBackground(rgb[size_t(y * 640 + x)]);
    EXPECT_GT(match, total * 97 / 100) << c.region.x0 << "," << c.region.y0 << (c.picture ? " picture" : " background");
  }
  g_feMugMan = nullptr;
  screen->mugSlot = -1;
  LowMem_Player(3)->Int16Set(PlayerRecord::kFace, 0);
}

// Seen from in front of the scoreboard, its name plates show the clubs once their uniforms
// are set up: each side's three plates (the visitors' row above the home row) read the
// club's nickname, white letters on the club's dark colour.
TEST_F(ParkView, TheScoreboardsNamePlatesShowTheClubs) {
  MainCamera camera;
  ASSERT_TRUE(BehindHomePlate(&camera, true));
  Scoreboard* board = World::GetScoreboard();
  ASSERT_NE(board, nullptr);
  const char* const panels[2][3] = {{"Away1", "Away2", "Away3"}, {"Home1", "Home2", "Home3"}};
  for (int team = 0; team < 2; ++team)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Shown(board->SlotTexture(16 + k, team)), panels[team][k]) << "the park's own";
  {
    ZorTeam home, away;
    testing::internal::CaptureStdout();
    home.GameInit("data/uniforms/american", "lan", 1, 0);
    away.GameInit("data/uniforms/american", "har", 0, 0);
    testing::internal::GetCapturedStdout();
    for (int team = 0; team < 2; ++team)
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(Shown(board->SlotTexture(16 + k, team)), "teamname" + std::to_string(k)) << team;
    EXPECT_EQ(board->SlotTexture(16, 1), home.textures[ZorTeam::kTeamName0]);
    EXPECT_EQ(board->SlotTexture(18, 0), away.textures[ZorTeam::kTeamName2]);
    camera.LookAt(Vec3{-54, 78, -290}, Vec3{-54, 78, -402});
    const std::vector<uint32_t> rgb = Draw(camera, 1.0f / 60);
    ASSERT_EQ(rgb.size(), 640u * 448u);
    // (Inside each plate in this view: the visitors' green row above the home club's red.)
    const int columns[3][2] = {{210, 273}, {286, 351}, {364, 426}}, rows[2][2] = {{150, 210}, {238, 300}};
    for (int team = 0; team < 2; ++team)
      for (int k = 0; k < 3; ++k) {
        int white = 0, ground = 0, n = 0;
        for (int y = rows[team][0]; y < rows[team][1]; ++y)
          for (int x = columns[k][0]; x < columns[k][1]; ++x, ++n) {
            const uint32_t c = rgb[size_t(y * 640 + x)];
            const int r = int(c & 0xFF), g = int(c >> 8 & 0xFF), b = int(c >> 16 & 0xFF);
            white += r > 200 && g > 200 && b > 200;
            ground += team ? r > g + 40 && r > b + 40 : g > r + 40 && g > b + 40;
          }
        EXPECT_GT(white, n / 12) << "letters on plate " << k << " of side " << team;
        EXPECT_LT(white, n / 2) << k << ", " << team;
        EXPECT_GT(ground, n / 2) << "the club's colour on plate " << k << " of side " << team;
      }
  }
  JerseyTargetRelease();
}

// The live view shows exactly the frame on the screen's face: the face's texture
// coordinates span the frame's part of the live texture (640 x 448 of its 1,024 x 512
// texels) while it shows, and the model's own come back with the picture. Seen face on,
// with the rows below the frame in video memory painted a marker colour, the screen
// shows the frame's colours and none of the marker.
TEST_F(ParkView, TheBigScreensLiveViewShowsTheFrameAndNothingBelowIt) {
  MainCamera camera;
  ASSERT_TRUE(BehindHomePlate(&camera, true));
  BigScreen* screen = World::GetBigScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(screen->live, nullptr);
  ASSERT_EQ(screen->mode, 1);
  ASSERT_GE(screen->faceCount, 4);
  const auto faceBox = [&] {
    std::vector<float> box = {1e9f, 1e9f, -1e9f, -1e9f};
    for (int i = 0; i < screen->faceCount; ++i) {
      const RwTexCoords& c = screen->face[i].geometry->texCoords[0][screen->face[i].index];
      box[0] = std::min(box[0], c.u), box[1] = std::min(box[1], c.v);
      box[2] = std::max(box[2], c.u), box[3] = std::max(box[3], c.v);
    }
    return box;
  };
  const std::vector<float> frame = {0, 0, 0.625f, 0.875f}, picture = {0, 0, 0.625f, 0.9375f};
  EXPECT_EQ(faceBox(), frame) << "the live view from the camera's set-up";
  EventMan::Post(25, nullptr, 0, 0);
  EXPECT_EQ(faceBox(), picture) << "the picture";
  EventMan::Post(36, nullptr, 0, 0);
  EXPECT_EQ(faceBox(), frame) << "a batted ball: the live view again";
  // The screen alone in a frame cleared green, with the marker in the rows below the frame
  // (in this camera's video memory the depth buffer's first rows, which the screen, lower
  // in the frame, leaves alone): the face shows the green frame and no marker.
  const Vec3 middle{-170, 62, -333};
  const float tx = 0 - middle.x, tz = 63.64f - middle.z, len = std::sqrt(tx * tx + tz * tz);
  camera.LookAt(Vec3{middle.x + tx / len * 150, middle.y - 25, middle.z + tz / len * 150}, middle);
  EngineCamera* e = camera.GetEngineCamera();
  const uint32_t green = 0xFF30A040;
  RwCameraTargetsClear(e, &green, RwCameraClearImage | RwCameraClearZ);
  ASSERT_TRUE(RwCameraDrawBegin(e));
  RwKv2DmaPacketClose();
  RwKv2DmaKick();
  const uint64_t f = plat::GsRegisterRead(plat::kGsFrame1);
  const uint32_t psm = uint32_t(f >> 24) & 0x3F, base = uint32_t(f & 0x1FF) * 32, width = uint32_t(f >> 16) & 0x3F;
  for (uint32_t y = 448; y < 512; ++y)
    for (uint32_t x = 0; x < 640; ++x) plat::GsPixelStore(psm, base, width, x, y, 0x80FF00FF);
  screen->Render(e);
  RwKv2DmaPacketClose();
  RwKv2DmaKick();
  // (The face's bottom band in this view, just above the frame's lower edge: the frame's
  // last rows, green.)
  const Region bottom{200, 290, 470, 297};
  int magenta = 0, bottomGreen = 0;
  for (uint32_t y = 0; y < 448; ++y)
    for (uint32_t x = 0; x < 640; ++x) {
      const uint32_t c = plat::GsPixelFetch(psm, base, width, x, y) & 0xFFFFFF;
      const int r = int(c & 0xFF), g = int(c >> 8 & 0xFF), b = int(c >> 16 & 0xFF);
      magenta += r > 150 && b > 150 && g < 80;
      if (int(x) >= bottom.x0 && int(x) < bottom.x1 && int(y) >= bottom.y0 && int(y) < bottom.y1)
        bottomGreen += g > 130 && r < 100 && b < 100;
    }
  RwCameraDrawEnd(e);
  EXPECT_EQ(magenta, 0) << "nothing of the rows below the frame";
  EXPECT_GT(bottomGreen, (bottom.x1 - bottom.x0) * (bottom.y1 - bottom.y0) * 95 / 100) << "the frame's last rows";
}

// A figure standing at home plate casts its shadow onto the dirt by day: the frame drawn
// with the shadow pass after the park has ground pixels darker than without it, by up to
// the shadow's strength.
TEST_F(ParkView, AFigureAtHomePlateCastsItsShadowOnTheDirt) {
  MainCamera camera;
  ASSERT_TRUE(BehindHomePlate(&camera, true));
  ShadowCamera shadow;
  SimpleObject caster;
  ASSERT_TRUE(FigureUnderTheLight(&shadow, &caster, Vector3{0, 0, 66}));
  const std::vector<uint32_t> bare = Draw(camera, 0.0f);
  const std::vector<uint32_t> shaded = DrawShadowed(camera, shadow, caster, nullptr);
  ASSERT_EQ(shaded.size(), bare.size());
  int darker = 0;
  float deepest = 1.0f;
  for (size_t i = 0; i < bare.size(); ++i) {
    const float was = float(bare[i] >> 8 & 0xFF), now = float(shaded[i] >> 8 & 0xFF);
    if (was < 40 || now >= was) continue;
    ++darker;
    deepest = std::min(deepest, now / was);
  }
  EXPECT_GT(darker, 300) << "the shadow's pixels";
  EXPECT_NEAR(deepest, 1.0f - 178.0f / 255.0f, 0.06f);
}

// A pitcher standing on the raised mound casts his shadow onto it: the mound's layer lies
// above the ground quad, so only the triangle pass over the stadium's collision triangles
// (raised with the layers near home) darkens it.
TEST_F(ParkView, APitcherOnTheMoundCastsHisShadowOnIt) {
  MainCamera camera;
  ASSERT_TRUE(BehindHomePlate(&camera, true));
  // Nearer the mound than the view from behind home plate, where it lies too flat to see.
  camera.LookAt(Vec3{0, 15, 30}, Vec3{0, 1, 2});
  ShadowCamera shadow;
  SimpleObject caster;
  ASSERT_TRUE(FigureUnderTheLight(&shadow, &caster, Vector3{0, 0.9166f, 2.14f}));
  const std::vector<uint32_t> bare = Draw(camera, 0.0f);
  auto darkened = [&](void* world) {
    const std::vector<uint32_t> shaded = DrawShadowed(camera, shadow, caster, world);
    int n = 0;
    for (size_t i = 0; i < bare.size() && i < shaded.size(); ++i) {
      const int before = int(bare[i] >> 8 & 0xFF), after = int(shaded[i] >> 8 & 0xFF);
      n += IsDirt(bare[i]) && after < before * 3 / 4;
    }
    return n;
  };
  const int onGround = darkened(nullptr), onMound = darkened(World::EngineWorld());
  EXPECT_LT(onGround, 20) << "the ground quad lies under the mound";
  EXPECT_GT(onMound, 150) << "the pitcher's shadow on the mound's dirt";
}

// After a hit fielded by the controller's side, seen from above the right side of the
// infield: the landing marker spins in its yellow where the ball will come down, and the
// controlled fielder's marker shows the mode-1 colours (yellow and blue wedges, its inner
// disc clear) until he holds the ball, when the inner disc shows (mode 2).
TEST_F(ParkView, AfterAHitTheMarkersShowTheirColours) {
  MainCamera camera;
  ASSERT_TRUE(BehindHomePlate(&camera, true));
  camera.LookAt(Vec3{10, 30, 50}, Vec3{30, 0, 5});
  const Vec3 landing{30, 0, 0}, fielder{40, 0, 10};
  BallMarker ball;
  ball.marker.Init();
  ball.shadow.Init();
  ASSERT_TRUE(ball.marker.AttachClump(models::BallMarkerClump()));
  ASSERT_TRUE(ball.shadow.AttachClump(models::BallShadowClump()));
  CPlayerMarker player;
  player.Object::Init();
  ASSERT_TRUE(player.AttachClump(models::PlayerMarkerClump()));
  const std::vector<uint32_t> bare = Draw(camera, 0.0f);
  // The ball high over its landing point, the landing marker grown to its distance.
  ball.showMarker = 1;
  for (int i = 0; i < 30; ++i) ball.Update(Vec3{32, 40, 20}, landing, 1.0f / 60);
  struct Kinds {
    int yellow = 0, blue = 0;
  };
  auto kinds = [&](int mode, Region r) {
    player.SetMode(mode);
    player.Update(fielder, 1.0f / 60);
    afterPark_ = [&](EngineCamera* e) {
      ball.Render(e);
      player.Render(e);
    };
    const std::vector<uint32_t> shown = Draw(camera, 0.0f);
    afterPark_ = nullptr;
    Kinds k;
    for (int y = r.y0; y < r.y1; ++y)
      for (int x = r.x0; x < r.x1; ++x) {
        const size_t i = size_t(y * 640 + x);
        if (shown[i] == bare[i]) continue;
        const int red = int(shown[i] & 0xFF), green = int(shown[i] >> 8 & 0xFF), blue = int(shown[i] >> 16 & 0xFF);
        k.yellow += red > 150 && green > 130 && blue < 90;
        k.blue += blue > red + 60 && blue > green;
      }
    return k;
  };
  // Where the two points project.
  auto screen = [&](const Vec3& p) {
    Vector3 v;
    const Vector3 w{p.x, p.y, p.z};
    RwVec3PointsTransform(&v, &w, 1, &camera.GetEngineCamera()->viewMatrix);
    return Region{int(v.x / v.z * 640) - 40, int(v.y / v.z * 448) - 30, int(v.x / v.z * 640) + 40,
                  int(v.y / v.z * 448) + 30};
  };
  auto clip = [](Region r) {
    return Region{std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, 640), std::min(r.y1, 448)};
  };
  const Region atLanding = clip(screen(landing)), atFielder = clip(screen(fielder));
  ASSERT_LT(atLanding.x0, atLanding.x1);
  ASSERT_LT(atFielder.x0, atFielder.x1);
  const Kinds steering = kinds(1, atFielder), landingSeen = kinds(1, atLanding), holding = kinds(2, atFielder);
  EXPECT_GT(landingSeen.yellow, 40) << "the landing marker";
  EXPECT_GT(steering.blue, 15) << "the fielder's blue wedges";
  EXPECT_GT(steering.yellow, 15) << "and yellow ones";
  EXPECT_GT(holding.yellow, steering.yellow + 10) << "holding the ball, his marker's inner disc shows";
}

// Over a pitch the ball is a white blob of at least 4 pixels moving from the mound toward
// the plate: drawn at three points of its way, it shows where the park did not, lower on
// the screen (nearer the camera) at each.
TEST_F(ParkView, APitchedBallIsAWhiteBlobMovingFromTheMoundTowardThePlate) {
  MainCamera camera;
  ASSERT_TRUE(BehindHomePlate(&camera, true));
  // The scene's ambient light at full strength (the ball is a lit model).
  RpLightObj* ambient = RpLightMake(RpLightAmbient);
  const RwRGBAReal full{1, 1, 1, 1};
  RpLightColourSet(ambient, &full);
  World::AddLight(ambient);
  BallObject ball;
  ASSERT_EQ(ball.AttachClump(models::BallClump()), 1);
  ball.SetAtomicVisible(0, 1);
  const std::vector<uint32_t> bare = Draw(camera, 0.0f);
  float lastY = -1;
  for (const float z : {2.0f, 25.0f, 50.0f}) {
    SCOPED_TRACE(z);
    Matrix4 at{};
    at.m[0] = at.m[5] = at.m[10] = at.m[15] = 1;
    at.m[12] = 0, at.m[13] = 5, at.m[14] = z;
    ball.SetMatrix(&at);
    afterPark_ = [&](EngineCamera*) { ball.Render(&camera); };
    const std::vector<uint32_t> shown = Draw(camera, 0.0f);
    afterPark_ = nullptr;
    int count = 0;
    float sumY = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
      const uint32_t c = shown[i];
      if (c == bare[i] || (c & 0xFF) < 200 || (c >> 8 & 0xFF) < 200 || (c >> 16 & 0xFF) < 200) continue;
      ++count;
      sumY += float(i / 640);
    }
    EXPECT_GE(count, 4) << "a white blob";
    if (count == 0) continue;
    const float y = sumY / float(count);
    EXPECT_GT(y, lastY) << "lower on the screen as it nears the plate";
    lastY = y;
  }
}

// The base views are made from the park at start-up: each window's picture starts as the
// still of its base, whatever its raster held before (here, a plain magenta).
TEST_F(ParkView, EachBaseViewStartsFromTheStillOfItsBase) {
  MainCamera camera;
  ASSERT_TRUE(BehindHomePlate(&camera, true));
  World::MakePipBackdrops();
  for (int firstBase = 0; firstBase < 2; ++firstBase) {
    SCOPED_TRACE(firstBase ? "first base" : "third base");
    Raster* r = World::RenderPipBaseView(nullptr, 0, firstBase);
    ASSERT_NE(r, nullptr);
    EngineCamera* paint = RwCameraMake();
    ASSERT_NE(paint, nullptr);
    paint->frameBuffer = r;
    const uint32_t magenta = 0xFFFF00FFu;
    RwCameraTargetsClear(paint, &magenta, RwCameraClearImage);
    paint->frameBuffer = nullptr;
    RwCameraFree(paint);
    ASSERT_EQ(World::RenderPipBaseView(nullptr, 0, firstBase), r);
    // Read back through a buffer of ours: the camera's raster keeps no pixels.
    alignas(16) static uint16_t picture[64 * 128];
    uint8_t* const own = r->pixels;
    r->pixels = reinterpret_cast<uint8_t*>(picture);
    const uint8_t* in = RwRasterPixelsLock(r, 0, 2);
    ASSERT_NE(in, nullptr);
    int magentas = 0, greens = 0;
    for (int i = 0; i < 64 * 128; ++i) {
      const int red = picture[i] & 31, green = picture[i] >> 5 & 31, blue = picture[i] >> 10 & 31;
      magentas += red > 25 && blue > 25 && green < 5;
      greens += green > red + 2 && green > blue + 2;
    }
    RwRasterPixelsUnlock(r);
    r->pixels = own;
    World::UnpinPipCamera();
    EXPECT_EQ(magentas, 0) << "the raster's old picture shows";
    EXPECT_GT(greens, 64 * 128 / 10) << "the grass around the base";
  }
}

// With runners on first and third the two picture-in-picture windows show their bases in
// the corners at the bottom of the frame: each holds the still of its base (grass, dirt and
// stands in many colours, not a blank), and nothing else of the frame changes.
TEST_F(ParkView, ThePictureInPictureWindowsShowTheirBasesAndLeaveTheRestOfTheFrame) {
  MainCamera camera;
  ASSERT_TRUE(BehindHomePlate(&camera, true));
  World::MakePipBackdrops();
  const std::vector<uint32_t> bare = Draw(camera, 0.0f);
  OSDGraphics::PipOpen(1, 1, 0);
  for (int f = 0; f < 10; ++f) OSDGraphics::PipRender(nullptr);  // slid into place
  // Drawn as the overlay draws them: through its own camera over the finished scene.
  ASSERT_EQ(OSDGraphics::CameraCreate(), 1);
  afterPark_ = [&](EngineCamera* e) {
    RwCameraDrawEnd(e);
    const uint32_t black = 0;
    RwCameraTargetsClear(OSDGraphics::camera, &black, 2);
    ASSERT_NE(RwCameraDrawBegin(OSDGraphics::camera), nullptr);
    FeRender::LoadStates(nullptr);
    OSDGraphics::PipRender(OSDGraphics::camera);
    RwCameraDrawEnd(OSDGraphics::camera);
    RwCameraDrawBegin(e);
  };
  std::vector<uint32_t> shown;
  for (int frame = 0; frame < 4; ++frame) {
    shown = Draw(camera, 0.0f);
    RwCameraRasterPresent(camera.GetEngineCamera(), nullptr, 0);
  }
  afterPark_ = nullptr;
  OSDGraphics::PipClose();
  OSDGraphics::camera = nullptr;  // goes with the engine
  ASSERT_EQ(shown.size(), bare.size());
  // Overlay places (x, y up) of the windows' lower left corners: first base (492, 12),
  // third base (20, 12); 128 x 64 each.
  const Region windows[2] = {{492, 372, 620, 436}, {20, 372, 148, 436}};
  for (const Region& w : windows) {
    const RegionStats s = StatsOf(shown, w);
    EXPECT_GT(s.colours, 20) << w.x0 << ": the base's picture";
    EXPECT_LT(s.white, 0.5f) << w.x0 << ": not a blank";
    EXPECT_GT(s.green + s.dirt, 0.2f) << w.x0 << ": the field around the base";
  }
  int changedOutside = 0;
  for (int y = 0; y < 448; ++y)
    for (int x = 0; x < 640; ++x) {
      bool inside = false;
      for (const Region& w : windows) inside = inside || (x >= w.x0 && x < w.x1 && y >= w.y0 && y < w.y1);
      changedOutside += !inside && shown[size_t(y * 640 + x)] != bare[size_t(y * 640 + x)];
    }
  EXPECT_LT(changedOutside, 200) << "pixels changed outside the windows";
}

}  // namespace

// The third-base stands' shadow lies on the foul ground as a darker band that fades into
// the grass: blended, not a black wedge along the foot of the wall. Seen from above the
// foul ground, by day and at night, the ground under the band keeps its colour.
TEST_F(ParkView, TheStandsShadowDarkensTheFoulGroundWithoutBlackeningIt) {
  const Region band{220, 160, 420, 290};
  for (int night = 0; night < 2; ++night) {
    SCOPED_TRACE(night ? "night" : "day");
    MainCamera camera;
    ASSERT_TRUE(BehindHomePlate(&camera, night == 0));
    camera.LookAt(Vec3{-125, 22, 12}, Vec3{-165, 0, -12});
    const std::vector<uint32_t> rgb = Draw(camera, 0.0f);
    ASSERT_EQ(rgb.size(), 640u * 448u);
    int black = 0, n = 0;
    for (int y = band.y0; y < band.y1; ++y)
      for (int x = band.x0; x < band.x1; ++x, ++n) {
        const uint32_t c = rgb[size_t(y * 640 + x)];
        black += (c & 0xFF) < 12 && (c >> 8 & 0xFF) < 12 && (c >> 16 & 0xFF) < 12;
      }
    EXPECT_EQ(black, 0) << "of " << n << " pixels";
    EXPECT_GT(StatsOf(rgb, band).green, 0.8f) << "the grass shows through";
  }
}
