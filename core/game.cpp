#include "core/game.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/asset_loading.h"
#include "core/block_owner.h"
#include "core/button_sequence.h"
#include "core/debug_menu.h"
#include "core/debug_text.h"
#include "core/event_man.h"
#include "core/game_events.h"
#include "core/file.h"
#include "core/game_flow.h"
#include "core/heap.h"
#include "core/league_data.h"
#include "core/mem_usage.h"
#include "core/pad.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/program.h"
#include "core/team_record.h"
#include "core/system.h"
#include "core/timer.h"
#include "director/director.h"
#include "director/instant_replay.h"
#include "models/kinematics.h"
#include "motion/action_table.h"
#include "models/player_manager.h"
#include "models/zor_player.h"
#include "models/zor_umpire.h"
#include "motion/player_motion.h"
#include "osd/osd_graphics.h"
#include "platform/clock.h"
#include "platform/gpu/gs.h"
#include "platform/halt.h"
#include "platform/disc.h"
#include "platform/hand_over.h"
#include "platform/debug_log.h"
#include "platform/pad.h"
#include "platform/settings.h"
#include "scene/ball_object.h"
#include "scene/bat_object.h"
#include "scene/camera.h"
#include "scene/shadow_camera.h"
#include "scene/fireworks.h"
#include "scene/light.h"
#include "scene/particles.h"
#include "scene/world.h"
#include "sim/ball_cs.h"
#include "sim/ball_manager.h"
#include "sim/field_spots.h"
#include "scene/model_layer.h"
#include "sim/physics_world.h"
#include "sim/play_ball.h"
#include "src/Audio/game_audio.h"
#include "src/Audio/sound_man.h"
#include "vevuz/src/baresour.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/plcore/bamatrix.h"
#include "vevuz/world/rpworld.h"

// ---- program-wide values ------------------------------------------------------------

float Game_FrameTime = 0.0f;
int Game_InitDone = 0;

uint8_t Game_SlowMotion = 0;
float Game_SlowMotionSpeed = 0.03f;
int Game_BatColor = 0;
float Game_BatCoef[4] = {0.3f, 0.3f, 0.3f, 0.3f};
int Game_PlayerLighting = 1;
int Game_TimingBars = 0;
float Game_FlyCamViewDist = 0.3f;
int Game_AmbientRgb[3] = {85, 85, 90};
int Game_DirectRgb[3] = {255, 255, 245};
int Game_PlayerAmbientRgb[3] = {80, 80, 85};
int Game_PlayerDirectRgb[3] = {255, 255, 245};
int Game_Pl0Rgb[3] = {35, 35, 50};
int Game_Pl1Rgb[3] = {40, 40, 35};
float Game_LightRot[3] = {0, 0, 0};
float Game_PlayerLight0Rot[3] = {-10, 180, 0};
float Game_PlayerLight1Rot[3] = {0, 0, 0};

char Game_AnimDbPath[kGameDbPathSize] = "data/models/ZorCore.xbn";
char Game_StanceDbPath[kGameDbPathSize] = "data/models/ZorPbs.xbn";
char Game_PitchDbPath[kGameDbPathSize] = "data/models/ZorPp.xbn";
char Game_FrontEndPath[kGameFrontEndPathSize] = "";
void (*Game_ContestInit)() = nullptr;
void (*Game_ContestFrame)(float dt) = nullptr;
int Game_DayFlag = 1;
int Game_StadiumIndex = 0;

// ---- long-lived objects, in the order of construction ---------------------------------
// (the ball manager is the ball code's own static object, g_ballManager)
Light g_ambientLight, g_directLight, g_playerLight0, g_playerLight1;
MainCamera g_mainCamera;
ShadowCamera g_shadowCamera;
BallObject g_ballObject;
BatObject g_bats[2] = {BatObject(0), BatObject(1)};
// The two physics worlds: the bats' (first) and the ball's (second).
PhysicsWorld g_physicsWorlds[2];

namespace {

int s_debugAll = 0;
int s_screenMessages = 1;
int s_camerasReady = 0;
int s_audioSilent = 0;
uint32_t s_framesRun = 0;
LowMemBlockDesc s_lowMemDesc;
DebugText s_debugText;
// The player lights' matrices: the tuning callback turns them, the render step puts them
// into the lights' frames.
Matrix s_playerLightMatrix[2];

// The day and night values of the light triples.
const int kNightPlayerAmbient[3] = {80, 80, 85};
const int kNightPlayerDirect[3] = {225, 225, 225};
const int kNightPl0[3] = {35, 35, 50};
const int kNightPl1[3] = {35, 35, 40};
const int kDayAmbient[3] = {85, 85, 90};
const int kDayDirect[3] = {255, 255, 245};
const int kNightAmbient[3] = {90, 90, 100};
const int kNightDirect[3] = {160, 160, 160};

constexpr float kDegToRad = 0.0174533f;

void Copy3(int dst[3], const int src[3]) {
  for (int i = 0; i < 3; ++i) dst[i] = src[i];
}

int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

uint8_t Setting(int byte) { return LowMem_Settings()[byte]; }

// A scope of the memory-usage report around one start-up step.
struct Scope {
  explicit Scope(const char* label) { MemUsage::Push(label); }
  ~Scope() { MemUsage::Pop(); }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
};

// ---- the start-up's ways into the animation system, the line-up records and the scorer --

// The animation system and its databases.
void AnimationStaticInit() { Kinematics::StaticInit(); }
void AnimationDatabaseLoad(const char* path) { Kinematics::LoadAnimBin(path, 0); }
// Database 1 (stances) or 2 (pitching): the request arrays are made on first use and
// the list is recorded in them before the load.
void AnimationSelectiveLoad(const char* path, int database, const int* list, int count) {
  int requests[AM_MAX_ANIMS];
  if (count <= 0 || count > AM_MAX_ANIMS) return;
  for (int i = 0; i < count; ++i) requests[i] = list[i];
  const int stances = database == 1;
  if (stances) {
    if (Kinematics::StanceLoadCount() == 0) Kinematics::CreateLoadStanceIndexArrayAndAllocators(count);
    for (int i = 0; i < count; ++i) Kinematics::SetLoadStanceIndex(i, requests[i]);
  } else {
    if (Kinematics::PitchingLoadCount() == 0) Kinematics::CreateLoadPitchingIndexArrayAndAllocators(count);
    for (int i = 0; i < count; ++i) Kinematics::SetLoadPitchingIndex(i, requests[i]);
  }
  Kinematics::LoadAnimBinSelective(path, database, requests, count, stances);
}
// The batting stance and delivery numbers of a line-up player (his player record): the
// player in place `slot` of the game team's first roster group. A stance past the stance
// database's last (25) takes the last, as the batter's set-up does.
const PlayerRecord* SlotRecord(int team, int slot) {
  const TeamRecord* t = LowMem_GameTeam(team);
  return t ? LowMem_Player(t->roster.PlayerInGroup(0, slot)) : nullptr;
}
int SlotStance(int team, int slot) { return Game_SlotStance(team, slot); }
int SlotDelivery(int team) { return Game_SlotDelivery(team); }
// Places a line-up slot's character and starts a clip at once; a slot whose body has no
// animated character yet is left alone.
void SkeletonPlace(int team, int slot, const float position[3], float heading, int animation) {
  ZorPlayer* player = PlayerManager::GetPlayer(team, slot);
  Kinematics* k = player ? player->kin : nullptr;
  if (!k || k->magic != Kinematics::kMagic) return;
  const Vec4 at{position[0], position[1], position[2], 1.0f};
  AnimSkel::SetHeading(&k->skel, heading, 1.0f);
  AnimSkel::SetPosition(&k->skel, &at);
  AnimSkel::PlayAnimImmediate(&k->skel, animation, 0);
}

// The scorer's game-over word.
int ScorerGameOver() { return g_playBall.scorer.gameOver; }

}  // namespace

int Game_SlotStance(int team, int slot) {
  const PlayerRecord* p = SlotRecord(team, slot);
  const int stance = p ? static_cast<int16_t>(p->Int16(player_setup_bytes::kStance)) : 0;
  return stance < 0 ? 0 : stance > 25 ? 25 : stance;
}

int Game_SlotDelivery(int team) {
  const PlayerRecord* p = SlotRecord(team, 0);
  return p ? static_cast<int16_t>(p->Int16(player_setup_bytes::kPitchingMotion)) : 0;
}

int Game_AudioSilent() { return s_audioSilent; }
uint32_t Game_FramesRun() { return s_framesRun; }
LowMemBlockDesc* Game_LowMemDesc() { return &s_lowMemDesc; }

// ---- construction -------------------------------------------------------------------------

void GameObjects_Construct(int construct, int check) {
  if (check != 0xFFFF) return;
  if (construct) {
    // The objects themselves are built by the compiler's start-up in declaration order;
    // what remains is the ball manager's own set-up and the director's link.
    g_ballManager.Init();
  }
}

// ---- options ------------------------------------------------------------------------------

void Game_ReadOptions(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strncmp(a, "debugall", 8) == 0) {
      s_debugAll = -1;
    } else if (g_program == kProgramContest) {
      // The contest knows no other option.
    } else if (std::strncmp(a, "NoScreenMsg", 11) == 0) {
      s_screenMessages = 0;
    } else if (std::strncmp(a, "animdb=", 7) == 0) {
      std::snprintf(Game_AnimDbPath, sizeof Game_AnimDbPath, "data/models/%s", a + 7);
    } else if (std::strncmp(a, "stancedb=", 9) == 0) {
      std::snprintf(Game_StanceDbPath, sizeof Game_StanceDbPath, "data/models/%s", a + 9);
    } else if (std::strncmp(a, "pitchdb=", 8) == 0) {
      std::snprintf(Game_PitchDbPath, sizeof Game_PitchDbPath, "data/models/%s", a + 8);
    } else if (std::strncmp(a, "NoFE", 4) == 0) {
    }
  }
  (void)s_debugAll;
  (void)s_screenMessages;
}

// ---- start-up -------------------------------------------------------------------------------

void InitSystem() {
  Timer::Init(Timer::kModeFrameClock);
  RebootIop("\\MODULES\\");
  LoadIopModule("sio2man.irx", 0, nullptr);
  LoadIopModule("mtapman.irx", 0, nullptr);
  LoadIopModule("padman.irx", 0, nullptr);
  Pad::OpenAll();
  System_InitEngine(2048);
  System_InitFileSystem("/ZOR2002.WAD", "cdrom0:");
  System_AttachPlugins();
  System_OpenEngine();
  System_StartGraphics(640, 448, 32, 32, 19);
  System_RegisterImageReaders();
  // The contest leaves the engine's generator unseeded.
  if (g_program != kProgramContest) System_SeedRandom(0);
  // Nearly every file the game reads lies in the data archive: without it the game would
  // start without its league files, models and parks. The mount has said why on standard
  // error.
  if (!File::MountArchive(File::ArchivePath()))
    plat::Halt("%s cannot start: the disc %s has no data archive it can read (%s)\n",
               g_program == kProgramContest ? "LONGHIT" : "MAINPLAY", plat::DiscImagePath().c_str(),
               File::ArchivePath());
  TimingBars::Init(1, 640.0f);
  DebugText::Init(&s_debugText);
  RwKv2StartupHook(1);
}

static void AddGameTuning() {
  DebugMenu_CreateRoot(&g_DebugMenuRoot, kDebugMenuRootTitle);
  DebugMenu* page = DebugMenu_AddSubMenu(&g_DebugMenuRoot, "Game");
  if (page == nullptr) return;
  DebugMenu_AddFloat(page, "SlowmotionSpeed", &Game_SlowMotionSpeed, Game_SlowMotionSpeedChanged, nullptr, 0.001f);
  DebugMenu_AddToggle(page, "SlowMotion ", &Game_SlowMotion);
  DebugMenu_AddIntStep(page, "Player LOD ", &PlayerManager::lod, 1, PlayerManager::PlayerLODClamp, nullptr);
  DebugMenu_AddIntStep(page, "Timing Bars", &Game_TimingBars, 1, nullptr, nullptr);
  DebugMenu_AddFloat(page, "Light Rot X", &Game_LightRot[0], Game_LightRotationsApply, nullptr, 1.0f);
  DebugMenu_AddFloat(page, "Light Rot Y", &Game_LightRot[1], Game_LightRotationsApply, nullptr, 1.0f);
  DebugMenu_AddFloat(page, "Light Rot Z", &Game_LightRot[2], Game_LightRotationsApply, nullptr, 1.0f);
  DebugMenu_AddIntStep(page, "PlayerLighting", &Game_PlayerLighting, 1, Game_PlayerLightingChanged, nullptr);
  static const char* const kRotLabels[2][3] = {
      {"Player Light 0 Rot X", "Player Light 0 Rot Y", "Player Light 0 Rot Z"},
      {"Player Light 1 Rot X", "Player Light 1 Rot Y", "Player Light 1 Rot Z"},
  };
  for (int i = 0; i < 3; ++i)
    DebugMenu_AddFloat(page, kRotLabels[0][i], &Game_PlayerLight0Rot[i], Game_LightRotationsApply, nullptr, 1.0f);
  for (int i = 0; i < 3; ++i)
    DebugMenu_AddFloat(page, kRotLabels[1][i], &Game_PlayerLight1Rot[i], Game_LightRotationsApply, nullptr, 1.0f);
  struct Triple {
    const char* labels[3];
    int* rgb;
    DebugMenuCallback callback;
  };
  const Triple triples[] = {
      {{"PL0 Red", "PL0 Green", "PL0 Blue"}, Game_Pl0Rgb, Game_DirectLightsApply},
      {{"PL1 Red", "PL1 Green", "PL1 Blue"}, Game_Pl1Rgb, Game_DirectLightsApply},
      {{"Player Ambient Red", "Player Ambient Green", "Player Ambient Blue"}, Game_PlayerAmbientRgb,
       Game_AmbientLightApply},
      {{"Player Direct Red", "Player Direct Green", "Player Direct Blue"}, Game_PlayerDirectRgb,
       Game_DirectLightsApply},
      {{"Ambient Red", "Ambient Green", "Ambient Blue"}, Game_AmbientRgb, Game_AmbientLightApply},
      {{"Direct Red", "Direct Green", "Direct Blue"}, Game_DirectRgb, Game_DirectLightsApply},
  };
  for (const Triple& t : triples)
    for (int i = 0; i < 3; ++i) DebugMenu_AddIntStep(page, t.labels[i], &t.rgb[i], 1, t.callback, nullptr);
  DebugMenu_AddFloat(page, "FlyCam viewDist", &Game_FlyCamViewDist, nullptr, nullptr, 0.01f);
  DebugMenu_AddIntStep(page, "Bat Color", &Game_BatColor, 1, Game_BatColorChanged, nullptr);
  static const char* const kCoefLabels[4] = {"Bat Coef 0", "Bat Coef 1", "Bat Coef 2", "Bat Coef 3"};
  for (int i = 0; i < 4; ++i)
    DebugMenu_AddFloat(page, kCoefLabels[i], &Game_BatCoef[i], Game_BatColorChanged, nullptr, 0.01f);
}

void Game_WaitForAudioLoad() {
  for (int poll = 0; poll < kGameAudioLoadPolls; ++poll) {
    if (SoundMan::LoadAudioSetDone()) return;
    System_WaitVBlank(1);
  }
  // A load that never ends would hang start-up for good; the game goes on without sound.
  std::printf("Game_Init: the audio set did not finish loading; going on without sound\n");
  s_audioSilent = 1;
}

// A failed restore means what the hand-over says. Without any (a fresh state folder: a
// first start, a test) the program starts cold. A hand-over that is damaged, or whole but
// holding a league data block that fails its own check or none at all, was meant to carry
// the league: started cold the program would play clubs without names or players (a contest
// to the frame limit, a game paused for ever), so it stops and names the file.
static void RefuseDamagedHandOver() {
  const char* self = g_program == kProgramContest ? "LONGHIT" : "MAINPLAY";
  const std::string damage = plat::HandOverDamage();
  if (!damage.empty())
    plat::Halt("%s cannot start: the hand-over %s is damaged (%s); the league data block it carries is lost. "
               "Start from KZQP_431, or park a new block (mkleague --park).\n",
               self, plat::HandOverPath().c_str(), damage.c_str());
  const char* problem = LowMem_RestoreProblem();
  if (*problem == '\0' || !plat::HandOverPresent()) return;
  plat::Halt("%s cannot start: the hand-over %s is damaged: %s. Start from KZQP_431, or park a new block "
             "(mkleague --park).\n",
             self, plat::HandOverPath().c_str(), problem);
}

// A block whose line score holds a finished game (its runs totals differ) waits for the
// front end to book that game. Played and parked again, the game would be booked twice, so
// the program stops and says so. The one exception is a restart: the program chose to play
// the game again and handed the block over to itself.
static void RefusePlayedBlock() {
  if (*LowMem_RestoreProblem()) return;
  const int away = LineScore::Get(0, 10, LineScore::kRuns), home = LineScore::Get(1, 10, LineScore::kRuns);
  if (away == home) return;
  std::string from, to;
  if (plat::HandOverWho(&from, &to) && from == "MAINPLAY" && to == "cdrom0:\\MAINPLAY.ELF;1") return;
  plat::Halt("The league data block handed over in %s holds a game already played (club %d %d, club %d %d) that "
             "the front end has not booked yet; it is not played and booked again. Park a new game "
             "(mkleague --park) to play another.\n",
             plat::HandOverPath().c_str(), Setting(2), away, Setting(3), home);
}

std::string Game_ForeignBlockMessage(int program, int gameType, const std::string& handedTo) {
  constexpr int kContestType = 3;
  const char* self = program == kProgramContest ? "LONGHIT" : "MAINPLAY";
  const char* owner = nullptr;
  if (handedTo == "cdrom0:\\KZQP_431.56;1") owner = "KZQP_431";
  else if (gameType == kContestType && program != kProgramContest) owner = "LONGHIT";
  else if (gameType != kContestType && program == kProgramContest) owner = "MAINPLAY";
  if (owner == nullptr) return "";
  const char* kind = gameType == kContestType ? "a home-run contest"
                     : Game_IsLeagueType(gameType) ? "a league game (a season, playoffs or spring training)"
                                                   : "a ball game";
  char text[512];
  std::snprintf(text, sizeof text,
                "%s does not run the league data block handed over in %s: it is %s (game type %d) handed over for "
                "%s, which should run it (%s). Park a block for %s (mkleague --park%s) to run %s.\n",
                self, plat::HandOverPath().c_str(), kind, gameType, owner,
                std::strcmp(owner, "KZQP_431") == 0 ? "KZQP_431 warmboot" : owner, self,
                program == kProgramContest ? " --contest N" : "", self);
  return text;
}

// A block parked for another program is not played here: the wrong program would play it
// as what it is not (a contest as a ball game, a season's day without its schedule) and
// hand it on to be booked as that.
static void RefuseForeignBlock() {
  if (*LowMem_RestoreProblem()) return;
  std::string from, to;
  if (!plat::HandOverWho(&from, &to)) to.clear();
  const std::string message = Game_ForeignBlockMessage(g_program, Setting(1), to);
  if (message.empty()) return;
  plat::Halt("%s", message.c_str());
}

// A line-up of players without records (their names empty) is what a league without its
// player file parks: the game would play on for ever with nobody in the field. The players
// reach the block from the disc's player file through the front end, which names that file
// when it cannot read it; a block that got here so is refused, naming it too.
static void RefuseEmptyLineups() {
  if (*LowMem_RestoreProblem() || g_program == kProgramContest) return;
  for (int team = 0; team < 2; ++team) {
    const TeamRecord* t = LowMem_GameTeam(team);
    int named = 0;
    for (int slot = 0; t != nullptr && slot < 9; ++slot) {
      const PlayerRecord* p = LowMem_Player(t->roster.PlayerInGroup(0, slot));
      named += p != nullptr && p->LastName()[0] != '\0';
    }
    if (named < 9)
      plat::Halt("MAINPLAY cannot play the game handed over in %s: the line-up of the %s club holds %d players "
                 "with a record of their own, not nine. The league's players come from the disc's "
                 "Frontend\\Stats\\players.bin: park a league whose players were read whole (mkleague --park).\n",
                 plat::HandOverPath().c_str(), team == 0 ? "away" : "home", named);
  }
}

void Game_Init(int argc, char** argv) {
  Game_InitDone = 0;
  Heap::Report();
  Heap::Report();
  MemUsage::Init();
  MemUsage::Push(g_program == kProgramContest ? "LONGHIT" : "The Game");
  std::snprintf(Game_FrontEndPath, sizeof Game_FrontEndPath, "%s", "cdrom0:\\KZQP_431.56;1");
  System_ClearScreen(0);
  // The league data block left by the previous program; a failed restore goes on
  // with what is there.
  InitLowMemBlock(&s_lowMemDesc, 0, 483040, -1);
  PlayerStats::SetsInit(0, 0);
  (void)LoadLowMemBlock(&s_lowMemDesc);
  RefuseDamagedHandOver();
  RefusePlayedBlock();
  RefuseForeignBlock();
  RefuseEmptyLineups();
  {
    Scope s("InitSystem");
    InitSystem();
  }
  std::snprintf(Game_AnimDbPath, sizeof Game_AnimDbPath, "%s", "data/models/ZorCore.xbn");
  std::snprintf(Game_StanceDbPath, sizeof Game_StanceDbPath, "%s", "data/models/ZorPbs.xbn");
  std::snprintf(Game_PitchDbPath, sizeof Game_PitchDbPath, "%s", "data/models/ZorPp.xbn");
  Game_ReadOptions(argc, argv);
  if (g_program != kProgramContest) ButtonSequences_Setup();
  {
    Scope s("EventMan::Init");
    EventMan::Init();
  }
  AddGameTuning();
  {
    Scope s("OSDGraphics::Enter()");
    OSDGraphics::Enter();
  }
  {
    Scope s("Fireworks::Init");
    LoadProgressSet(0.2f);
    Fireworks::Init();
  }
  {
    Scope s("Audio::Init");
    LoadProgressSet(0.25f);
    GameAudio::Instance()->Init(1);
  }
  {
    Scope s("Audio::Load");
    LoadProgressSet(0.3f);
    SoundMan::LoadAudioSet();
    LoadProgressSet(0.35f);
    Game_WaitForAudioLoad();
  }
  {
    Scope s("InitWorld");
    InitWorld(Setting(27), Setting(6));
    // Without its world the park has no field, no stands and no scoreboard, and nothing for
    // the ball to meet: a game there would be played blind and end wrongly.
    if (World::ShellRefused()[0] != '\0')
      plat::Halt("%s cannot go on: the park's world %s cannot be read (named above)\n", plat::ProgramFileName().c_str(),
                 World::ShellRefused());
  }
  LoadProgressSet(0.5f);
  World::AddTuning();
  PTXClump::AddTuning();
  PTXPuff::AddTuning();
  if (g_program != kProgramContest) {
    g_gameFlowMan.AddTuning();
    PlayerManager::AddTuning();
    g_ballManager.BallSpeedPageAdd();
  }
  {
    Scope s("Init Position Info");
    PosInfo::LinesCompute();
    PosInfo::Load(Setting(27));
  }
  InitLights();
  LoadProgressSet(0.6f);
  {
    Scope s("InitCameras");
    InitCameras();
  }
  LoadProgressSet(0.65f);
  World::CameraSetup(&g_mainCamera);
  LoadProgressSet(0.7f);
  {
    Scope s("InitTeams");
    InitTeams(Setting(2), Setting(3));
    // Every player and coach is made from the shared bodies and their skeleton: without them
    // nobody can take the field, the pitcher never pitches, and the game would stand still.
    if (const std::string body = ZorPlayer::ModelsRefused(); !body.empty())
      plat::Halt("%s cannot go on: the players' body %s\n", plat::ProgramFileName().c_str(), body.c_str());
  }
  LoadProgressSet(0.8f);
  {
    Scope s("InitEquipment");
    InitEquipment();
  }
  LoadProgressSet(0.9f);
  OSDGraphics::ScreenFlagsClear();
  if (g_program == kProgramContest) {
    Scope s("Game Flow Init");
    if (Game_ContestInit) Game_ContestInit();
  } else {
    {
      Scope s("Game Flow Init");
      g_gameFlowMan.Init();
    }
    {
      Scope s("PlayBall Init");
      g_playBall.GameInit();
    }
  }
  // The start-up's loading ring ends before the director takes over the frames.
  LoadProgressEnd();
  {
    Scope s("Director Init");
    g_director.Init();
    g_director.gameFlow = &g_gameFlowMan;
    g_director.SetState(1, 0.0f);
  }
  ZorUmpire::AddTuning();
  if (DebugMenu* page = DebugMenu_AddSubMenu(&g_DebugMenuRoot, "Ball Physics")) {
    static float unbound[3];
    BallCS* body = g_ballObject.body;
    DebugMenu_AddFloat(page, "Ball Resitution", body ? &body->restitution : &unbound[0], nullptr, nullptr, 0.01f);
    DebugMenu_AddFloat(page, "Ball Damping", body ? &body->linearDrag : &unbound[1], nullptr, nullptr, 0.01f);
    DebugMenu_AddFloat(page, "Ball Surface Friction", body ? &body->friction : &unbound[2], nullptr, nullptr, 0.01f);
  }
  if (DebugMenu* page = DebugMenu_AddSubMenu(&g_DebugMenuRoot, "Baserunner Positions")) {
    // The runners read these points live; the match object keeps the copy it took when it
    // was built.
    DebugMenu_AddVector(page, "First", &g_baserunnerPositions[1].x, nullptr, nullptr, 0.01f);
    DebugMenu_AddVector(page, "Second", &g_baserunnerPositions[2].x, nullptr, nullptr, 0.01f);
    DebugMenu_AddVector(page, "Third", &g_baserunnerPositions[3].x, nullptr, nullptr, 0.01f);
  }
  RwResourceArenaSizeSet(3670016);
  World::MakePipBackdrops();
  World::CreateSnapShotCrowd(0);
  // The stadium's movie takes its vertical blanks in every run (the computer's picks mix in
  // the timer's count since power-on, so a shorter start-up would be another game), but in
  // a window or a real-time run it passes unpaced and unseen behind the loading picture:
  // the game's first frame comes seconds after start rather than after the movie's 12.
  plat::PacingHold();
  g_director.UpdateIntroMovie();
  plat::PacingRelease();
  RwResourceArenaSizeSet(2621440);
  if (EngineCamera* camera = g_mainCamera.GetEngineCamera(); camera && RwCameraDrawBegin(camera)) {
    Scope s("World Pre-Instance");
    if (g_program == kProgramContest) plat::DebugPrint("Locking down world instancing.\n");
    World::PreInstance();
    RwCameraDrawEnd(camera);
  }
  Game_InitDone = 1;
  MemUsage::Pop();
  MemUsage::Report();
}

namespace {
// The home-run contest's batting-practice net in front of the pitcher: its model, drawn
// every frame, and the ball physics' rectangle it stands for. None in the ball game, nor
// when the disc has no net model.
constexpr const char* kPracticeNetPath = "data/stadiums/common/hrd_net.dff";
RpClumpObj* s_practiceNet = nullptr;
}  // namespace

int Game_PracticeNetBool() { return s_practiceNet != nullptr; }

void InitWorld(int stadium, int night) {
  Game_StadiumIndex = stadium;
  World::SetStadium(stadium);
  char path[256];
  std::snprintf(path, sizeof path, night ? "data/stadiums/n/%s" : "data/stadiums/d/%s", World::StadiumFolder(stadium));
  // The contest is batting practice under the park's full lights: its night park (the night
  // folder's sky and stands) keeps the day's lighting, fog and shadows on the players.
  Game_DayFlag = night && g_program != kProgramContest ? 0 : 1;
  World::selectingStadium = 0;
  World::SetDayFlag(Game_DayFlag);
  World::ResetLayers();
  Scope s("World ");
  World::Load(path, nullptr, 0);
  if (g_program == kProgramContest) {
    s_practiceNet = static_cast<RpClumpObj*>(LoadClumpWithTextures(kPracticeNetPath, nullptr));
    // Its strands keep their own colours under the park's lights.
    if (s_practiceNet) ClumpSetLit(s_practiceNet, 0);
  }
}

void InitCameras() {
  g_mainCamera.Create(640, 448, 32, 1);
  g_mainCamera.SetNearClip(0.5f);
  g_mainCamera.SetFarClip(1500.0f);
  g_mainCamera.Rotate(220.0f, 10.0f, -120.0f);
  g_mainCamera.SetClearColor(0, 0, 0, 255);
  g_mainCamera.SetFogOn(Game_DayFlag);
  const int* fog = World::GetFogColor();
  g_mainCamera.SetFogColor(fog[0], fog[1], fog[2], 255);
  g_mainCamera.SetFogDistance(World::GetFogDistance());
  World::AddCamera(g_mainCamera.GetEngineCamera());
  g_shadowCamera.Create(7, 3, 1);
  World::AddCamera(g_shadowCamera.GetEngineCamera());
  g_shadowCamera.light = &g_directLight;
  g_shadowCamera.secondLight = &g_ambientLight;
  g_shadowCamera.SetMainLight(g_directLight.EngineLight());
  g_shadowCamera.SetAmbientLight(g_ambientLight.EngineLight());
  if (Game_DayFlag) ShadowSettingsDay();
  else ShadowSettingsNight();
  g_shadowCamera.CopyMatrixFrom(&g_directLight);
  s_camerasReady = 1;
}

void InitLights() {
  if (!Game_DayFlag) {
    Copy3(Game_PlayerAmbientRgb, kNightPlayerAmbient);
    Copy3(Game_PlayerDirectRgb, kNightPlayerDirect);
    Copy3(Game_Pl0Rgb, kNightPl0);
    Copy3(Game_Pl1Rgb, kNightPl1);
  }
  for (Matrix& m : s_playerLightMatrix) RwMatrixSetIdentity(&m);
  g_ambientLight.Create(2);
  g_ambientLight.SetWorldLighting(0);
  g_ambientLight.SetAtomicLighting(1);
  World::AddLight(g_ambientLight.EngineLight());
  g_directLight.Create(1);
  g_directLight.SetWorldLighting(0);
  g_directLight.SetAtomicLighting(1);
  for (Light* l : {&g_playerLight0, &g_playerLight1}) {
    l->Create(1);
    l->SetWorldLighting(0);
    l->SetAtomicLighting(Game_PlayerLighting == 1);
  }
  const float* v = World::GetLightVector(Game_StadiumIndex);
  for (int i = 0; i < 3; ++i) Game_LightRot[i] = v[i];
  const float p0[3] = {-10, 180, 0};
  for (int i = 0; i < 3; ++i) {
    Game_PlayerLight0Rot[i] = p0[i];
    Game_PlayerLight1Rot[i] = 0;
  }
  World::AddLight(g_directLight.EngineLight());
  World::AddLight(g_playerLight0.EngineLight());
  World::AddLight(g_playerLight1.EngineLight());
  Copy3(Game_AmbientRgb, Game_DayFlag ? kDayAmbient : kNightAmbient);
  Copy3(Game_DirectRgb, Game_DayFlag ? kDayDirect : kNightDirect);
  Game_LightRotationsApply(nullptr);
  Game_AmbientLightApply(nullptr);
  Game_DirectLightsApply(nullptr);
}

void Game_TeamPlayersFlagClear(GameFlowBase*, int team) {
  if (team < 0 || team >= CPlayerMotion::kTeams) return;
  for (CPlayerMotion& body : g_playerBodies[team]) body.reactFlag = 0;
}

void Game_PlaceBody(int slot, int active, int team, const float position[3], float heading) {
  PlayerManager::SetPlayerActive(team, slot, active);
  SkeletonPlace(team, slot, position, heading, 0);
}

namespace {
// The first of the contest pitcher's 14 pitching animations in the pitching database.
constexpr int kContestDelivery = 784;
}  // namespace

void InitTeams(int awayClub, int homeClub) {
  (void)awayClub, (void)homeClub;
  {
    Scope s("Kinematics::StaticInit");
    AnimationStaticInit();
  }
  {
    char label[kGameDbPathSize + 32];
    std::snprintf(label, sizeof label, "Kinematics::LoadAnimBin (%s)", Game_AnimDbPath);
    Scope s(label);
    AnimationDatabaseLoad(Game_AnimDbPath);
  }
  int stances[20];
  for (int team = 0; team < 2; ++team)
    for (int slot = 0; slot < 10; ++slot) stances[team * 10 + slot] = SlotStance(team, slot);
  AnimationSelectiveLoad(Game_StanceDbPath, 1, stances, 20);
  int pitching[28];
  for (int team = 0; team < 2; ++team) {
    // The contest's batting-practice pitcher throws the fixed entries 784-797, whoever he is.
    int d = g_program == kProgramContest ? kContestDelivery : SlotDelivery(team);
    if (d % 14 != 0) d = 0;
    for (int j = 0; j < 14; ++j) pitching[team * 14 + j] = d + j;
  }
  AnimationSelectiveLoad(Game_PitchDbPath, 2, pitching, 28);
  PlayerManager::Load();
  static const float kStartSpots[10][3] = {
      {0, 0, 0},           {0, 0, 69.8f},     {72.9f, 0, -26.4f},  {42.4f, 0, -66.8f}, {-72.9f, 0, -26.4f},
      {-42.4f, 0, -66.8f}, {-140.3f, 0, -136.8f}, {0, 0, -208.3f}, {140.3f, 0, -136.8f}, {0, 0, 180},
  };
  static const float kStartHeadings[10] = {0, 180, -45, -22, 45, 22, 30, 0, -30, 0};
  const float team1Spot[3] = {-32.5f, 0, 63}, team0Spot[3] = {32.5f, 0, 63};
  for (int slot = 2; slot <= 9; ++slot) {
    // The contest's fielders (team 1, slots 2-8) stand in the field from the start; its
    // fielding side gives each his place and his task.
    const int fielder = g_program == kProgramContest && slot <= 8;
    Game_PlaceBody(slot, fielder, 1, fielder ? kStartSpots[slot] : team1Spot, fielder ? kStartHeadings[slot] * kDegToRad : 0);
    Game_PlaceBody(slot, 0, 0, team0Spot, 0);
  }
  { Scope s("SetTeamOffense/Defense"); }
  PlayerManager::SetPlayerActive(1, 0, 1);
  SkeletonPlace(1, 0, kStartSpots[0], kStartHeadings[0] * kDegToRad, 207);
  // The contest's computer throws batting practice to his own catcher: the pitcher on the
  // mound facing the plate, the catcher behind it facing out, as in the ball game. (A
  // pitcher set beside the plate, turned to first base, with his catcher out by first
  // base, would have to walk back to the mound for his first pitch, and the first frames
  // of every contest would show the battery out of place.)
  if (g_program == kProgramContest) {
    PlayerManager::SetPlayerActive(1, 1, 1);
    SkeletonPlace(1, 1, kStartSpots[1], kStartHeadings[1] * kDegToRad, 207);
  }
  PlayerManager::EquipBattingTeam(0, 0);
  PlayerManager::EquipFieldingTeam(1);
  for (int slot = 0; slot < 10; ++slot) {
    // The contest's first entrant (slot 0) stands ready to bat; the rest wait unseen.
    PlayerManager::SetPlayerActive(0, slot, g_program == kProgramContest && slot == 0 ? 1 : 0);
    SkeletonPlace(0, slot, kStartSpots[slot], kStartHeadings[slot] * kDegToRad, 207);
  }
  Scope s("MotionManager::Init");
  MotionManager::Init(&g_ballManager);
}

void InitEquipment() {
  for (PhysicsWorld& w : g_physicsWorlds) w.Init();
  // Asset paths are fixed 256-byte texts, copied in bounded.
  AssetPath ballPath("data/objects/baseball.dff");
  AssetPath batPath("data/objects/bat.dff");
  // The models take private copies of the clumps; bat 1 is made from bat 0's.
  auto* ballClump = static_cast<RpClumpObj*>(LoadClumpWithTextures(ballPath.Text(), nullptr));
  auto* batClump = static_cast<RpClumpObj*>(LoadClumpWithTextures(batPath.Text(), nullptr));
  g_ballObject.AttachClump(ballClump);
  g_bats[0].AttachClump(batClump, &g_physicsWorlds[0]);
  g_bats[1].AttachClump(g_bats[0].instance ? g_bats[0].instance->clump : nullptr, &g_physicsWorlds[0]);
  if (g_ballObject.Create(&g_physicsWorlds[1])) {
    g_ballObject.SetAtomicVisible(0, 0);
    if (g_ballObject.body) g_ballObject.body->MatchSettingsApply();
  }
  g_ballManager.Setup(&g_ballObject);
  // A ball hit back at the pitcher meets the net: 7 feet wide and 8 high, 19 feet in front
  // of the rubber.
  if (s_practiceNet) g_physicsWorlds[1].NetAdd(Vec3{0.5f, 3.0f, 19.0f}, 8.0f, 7.0f);
  ballPath.Clear();
  batPath.Clear();
}

// ---- the frame ---------------------------------------------------------------------------

float Game_StepFromMeasured(float measured) {
  float t = Game_SlowMotion ? Game_SlowMotionSpeed : measured;
  if (g_playBall.fixedTimeStep != 0.0f) return g_playBall.fixedTimeStep;
  return t < kGameMaxStep ? t : kGameMaxStep;
}

void Game_PreFrameHook(float) {}
void Game_PostRenderHook(void*) {}

void Game_Frame() {
  float t = Game_StepFromMeasured(Timer::FrameDelta());
  Game_FrameTime = t;
  Game_PreFrameHook(t);
  TimingBars::FrameStart();
  TimingBars::Begin(0);
  Pad::PollAll();
  g_mainCamera.RemoveRoll();
  TimingBars::Begin(1);
  if (g_program == kProgramContest) {
    if (Game_ContestFrame) Game_ContestFrame(Game_FrameTime);
    TimingBars::End(1);
    Game_RenderFrame();
    return;
  }
  // While paused the simulation gets no time (unless the game is over) and idle pads.
  float realStep = Game_FrameTime;
  bool zeroed = false;
  if (OSDGraphics::pauseWord == 1) {
    realStep = t;
    if (!ScorerGameOver()) {
      Game_FrameTime = 0.0f;
      zeroed = true;
    }
    Pad::SaveAndClearAll();
  } else if (OSDGraphics::fullScreenWord) {
    Pad::SaveAndClearAll();
  }
  g_director.PreUpdate(Game_FrameTime);
  if (g_instantReplay.kind == 0) g_playBall.Update(Game_FrameTime);
  PlayerBodiesReset();
  g_gameFlowMan.Update();
  EventMan::FlushDeferred();
  g_physicsWorlds[0].Update(Game_FrameTime);
  g_physicsWorlds[1].Update(Game_FrameTime);
  PlayerManager::Update(Game_FrameTime);
  for (BatObject& bat : g_bats) bat.Update(Game_FrameTime);
  g_ballObject.Update(Game_FrameTime);
  g_ballManager.Update(Game_FrameTime);
  Fireworks::Update(Game_FrameTime);
  if (OSDGraphics::pauseWord != 0 || OSDGraphics::fullScreenWord) {
    Pad::RestoreAll();
    if (zeroed) Game_FrameTime = realStep;
  }
  OSDGraphics::Update(g_director.state, Game_FrameTime);
  EventMan::AnimEventsPost();
  g_director.Update(Game_FrameTime);
  if (!s_audioSilent) GameAudio::Instance()->Update(Game_FrameTime);
  TimingBars::End(1);
  Game_RenderFrame();
}

void Game_MainLoop() {
  Heap::Report();
  const uint32_t limit = plat::FrameLimit();
  // A frame dump numbers its pictures from the program's start, the stadium's intro movie's
  // among them, while a pad script counts the pad polls, the movie's too; from here every
  // frame polls once and presents one picture. The line names the picture a script's frame
  // 0 would be, so a scripted run's dumped picture can be picked by the script's frame.
  if (!plat::FrameDumpDir().empty())
    std::printf("Frame dump: frame 0 is picture %lld\n",
                static_cast<long long>(plat::GsCountersGet().presented) + 1 - (plat::PadHostFrame() + 1));
  for (;;) {
    Game_Frame();
    ++s_framesRun;
    // The host ends the run cleanly after KORVO_FRAMES frames.
    if (limit != 0 && s_framesRun >= limit) {
      std::printf("Frame limit reached: %u frames\n", unsigned(s_framesRun));
      // A game over whose post-game report still waits for a button is handed over only
      // when that button comes: stopped here, its result reaches no one.
      if (g_program != kProgramContest && ScorerGameOver())
        std::printf("The game's result was not handed over: the game was over and its post-game report was waiting "
                    "for a button when the frame limit (KORVO_FRAMES=%u) ended the run; the hand-over still holds "
                    "the league as it was before the game\n",
                    unsigned(limit));
      plat::LeakCheckAtStop();
      return;
    }
  }
}

// Drawing a frame nobody sees costs far more than playing it: without a frame dump, a
// window, real-time pacing or the frame times (KORVO_FRAMETIMES, which time every frame
// drawn) the picture is never looked at, so only the frame's pacing
// and presentation are kept. A frame dump without a window or real-time pacing looks only
// at every KORVO_FRAMEDUMP_EVERY-th frame: the frames just before and after each dumped one
// are drawn (the display shows a frame a little after it was drawn), the rest only paced,
// their overlay stepped as in a run nobody watches. The dump counts presented pictures,
// the stadium's intro movie's among them, so a frame is placed by the picture it will
// present as, not by the game frames run. Nothing the match decides depends on what is
// drawn.
static bool FrameDrawn() {
  static const bool watched = plat::RealTime() || plat::Window() || !plat::FrameTimesFile().empty();
  static const bool dumped = !plat::FrameDumpDir().empty();
  static const uint32_t every = plat::FrameDumpEvery() ? plat::FrameDumpEvery() : 1;
  if (watched) return true;
  if (!dumped) return false;
  constexpr uint32_t kAround = 3;
  if (every <= 2 * kAround + 1) return true;
  const uint32_t k = (plat::GsCountersGet().presented + 1) % every;  // the number this frame will present as
  return k <= kAround || k >= every - kAround;
}

// The end of the frame's drawing, which every frame runs, drawn or not: the post-render
// hook, and Select on pad 0 cycles the timing bars.
static void PostRenderSteps(void* camera) {
  Game_PostRenderHook(camera);
  if (PadRecord* pad0 = Pad::Record(0); pad0 && (pad0->pressed & kPadSelect))
    Game_TimingBars = (Game_TimingBars + 1) % 3;
}

void Game_RenderFrame() {
  EngineCamera* camera = g_mainCamera.GetEngineCamera();
  // The batting-side flag is set every frame, drawn or not: the players' stains and slide
  // dirt read it when an event lands, so a game plays the same whether its frames are seen.
  // The contest's fielding side is always team 1; it has no ball game to ask.
  PlayerManager::shadowSide = g_program == kProgramContest ? 1 : g_playBall.OffenseGet()->side == 0 ? 1 : 0;
  if (!FrameDrawn() || !camera) {
    // The overlay's widgets step their animations all the same, undrawn.
    plat::PictureUnseenSet(true);
    OSDGraphics::Render();
    plat::PictureUnseenSet(false);
    PostRenderSteps(camera);
    System_WaitVBlank(2);
    if (camera) RwCameraRasterPresent(camera, nullptr, 0);
    else RwKv2RasterShow(nullptr, nullptr, 0);
    return;
  }
  TimingBars::Begin(2);
  TimingBars::Begin(3);
  World::MoveSkyToCamera(camera);
  const uint8_t* clear = g_mainCamera.GetClearColor();
  const uint32_t clearWord = uint32_t(clear[0]) | uint32_t(clear[1]) << 8 | uint32_t(clear[2]) << 16 | uint32_t(clear[3]) << 24;
  RwCameraTargetsClear(camera, &clearWord, RwCameraClearImage | RwCameraClearZ);
  if (RwCameraDrawBegin(camera)) {
    Game_PlayerLightFramesApply();
    const int* fog = World::GetFogColor();
    g_mainCamera.SetFogColor(fog[0], fog[1], fog[2], 255);
    g_mainCamera.SetFogDistance(World::GetFogDistance());
    g_mainCamera.ApplyFog();
    World::Render(camera);
    TimingBars::End(3);
    TimingBars::Begin(4);
    for (BatObject& bat : g_bats) bat.Render(camera);
    g_director.MarkersRender(camera);
    if (s_practiceNet) RpClumpDraw(s_practiceNet);
    g_ballObject.Render(&g_mainCamera);
    PlayerManager::RenderShadows(&g_mainCamera, &g_shadowCamera, World::EngineWorld());
    // Shadows lie over the ball's lower half; the ball is drawn again over them.
    if (g_program != kProgramContest) g_ballObject.Render(&g_mainCamera);
    TimingBars::End(4);
    TimingBars::Begin(5);
    PlayerManager::Render(&g_mainCamera);
    TimingBars::End(5);
    TimingBars::Begin(6);
    g_mainCamera.ApplyFog();
    float step = g_instantReplay.kind ? std::fabs(g_instantReplay.step) : PlayerManager::animStep;
    PTXClump::Instance()->Render(camera, step);
    PTXPuff::Instance()->Render(camera, step);
    if (g_program != kProgramContest) Fireworks::Render(camera);
    RwCameraDrawEnd(camera);
  }
  TimingBars::End(6);
  TimingBars::End(2);
  TimingBars::Begin(7);
  OSDGraphics::Render();
  TimingBars::End(7);
  TimingBars::End(0);
  PostRenderSteps(camera);
  if (RwCameraDrawBegin(camera)) {
    RenderFogEnable(0);
    DebugText::Flush(&s_debugText, camera);
    RwCameraDrawEnd(camera);
  }
  System_WaitVBlank(2);
  RwCameraRasterPresent(camera, nullptr, 0);
}

// ---- tuning callbacks ------------------------------------------------------------------

void Game_LightRotationsApply(void*) {
  g_directLight.SetDirection(Game_LightRot);
  if (s_camerasReady) g_shadowCamera.CopyMatrixFrom(&g_directLight);
  const float* stadium = World::GetLightVector(Game_StadiumIndex);
  float p0[3] = {Game_PlayerLight0Rot[0], Game_PlayerLight0Rot[1] + stadium[1], Game_PlayerLight0Rot[2] + stadium[2]};
  LightMatrixFromAngles(p0, &s_playerLightMatrix[0]);
  LightMatrixFromAngles(Game_PlayerLight1Rot, &s_playerLightMatrix[1]);
}

void Game_PlayerLightFramesApply() {
  // Without player lighting the two lights light nothing; their frames are left alone.
  if (Game_PlayerLighting != 1) return;
  g_playerLight0.ApplyMatrix(s_playerLightMatrix[0]);
  g_playerLight1.ApplyMatrix(s_playerLightMatrix[1]);
}

void Game_AmbientLightApply(void*) {
  for (int i = 0; i < 3; ++i) {
    Game_PlayerAmbientRgb[i] = Clamp255(Game_PlayerAmbientRgb[i]);
    Game_AmbientRgb[i] = Clamp255(Game_AmbientRgb[i]);
  }
  const int* c = Game_PlayerLighting == 1 ? Game_PlayerAmbientRgb : Game_AmbientRgb;
  g_ambientLight.SetColor(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f);
}

void Game_DirectLightsApply(void*) {
  for (int* rgb : {Game_DirectRgb, Game_PlayerDirectRgb, Game_Pl0Rgb, Game_Pl1Rgb})
    for (int i = 0; i < 3; ++i) rgb[i] = Clamp255(rgb[i]);
  const int* c = Game_PlayerLighting == 1 ? Game_PlayerDirectRgb : Game_DirectRgb;
  g_directLight.SetColor(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f);
  g_playerLight0.SetColor(Game_Pl0Rgb[0] / 255.0f, Game_Pl0Rgb[1] / 255.0f, Game_Pl0Rgb[2] / 255.0f);
  g_playerLight1.SetColor(Game_Pl1Rgb[0] / 255.0f, Game_Pl1Rgb[1] / 255.0f, Game_Pl1Rgb[2] / 255.0f);
}

void Game_PlayerLightingChanged(void*) {
  if (Game_PlayerLighting < 0) Game_PlayerLighting = 0;
  if (Game_PlayerLighting > 1) Game_PlayerLighting = 1;
  g_playerLight0.SetAtomicLighting(Game_PlayerLighting == 1);
  g_playerLight1.SetAtomicLighting(Game_PlayerLighting == 1);
  Game_AmbientLightApply(nullptr);
  Game_DirectLightsApply(nullptr);
}

void Game_BatColorChanged(void*) {
  if (Game_BatColor < 0) Game_BatColor = 0;
  if (Game_BatColor > 3) Game_BatColor = 3;
  Game_SetBatColor(Game_BatColor);
}

void Game_SetBatColor(int colour) {
  Game_BatColor = colour;
  int c = colour < 0 ? 0 : colour > 4 ? 4 : colour;
  // Colour 4 has a texture but no coefficient item; it takes colour 3's.
  g_bats[0].SetColor(c, Game_BatCoef[c < 4 ? c : 3]);
}

void Game_SlowMotionSpeedChanged(void*) {
  if (Game_SlowMotionSpeed < 0.0f) Game_SlowMotionSpeed = 0.0f;
}
