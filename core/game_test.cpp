#include "core/game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/block_owner.h"
#include "core/event_man.h"
#include "core/pad.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "core/program.h"
#include "core/team_record.h"
#include "core/timer.h"
#include "director/director.h"
#include "director/instant_replay.h"
#include "models/player_manager.h"
#include "osd/osd_graphics.h"
#include "scene/bat_object.h"
#include "scene/light.h"
#include "scene/world.h"
#include "sim/play_ball.h"
#include "src/Audio/sound_man.h"
#include "vevuz/src/baframe.h"
#include "vevuz/src/rwtest_engine.h"
#include "vevuz/world/rpworld.h"

namespace {

struct StepRestore {
  ~StepRestore() {
    Game_SlowMotion = 0;
    Game_SlowMotionSpeed = 0.03f;
    g_playBall.fixedTimeStep = 0.0f;
    OSDGraphics::pauseWord = 0;
    OSDGraphics::fullScreenWord = 0;
    g_playBall.scorer.gameOver = 0;
  }
};

TEST(GameFrameTime, StepRules) {
  StepRestore restore;
  struct Case {
    const char* what;
    int slowMotion;
    float fixed;
    float measured;
    float expected;
  } cases[] = {
      {"a short frame keeps its time", 0, 0.0f, 0.016f, 0.016f},
      {"a 0.2 s frame is capped at 1/15 s", 0, 0.0f, 0.2f, 1.0f / 15.0f},
      {"exactly 1/15 s", 0, 0.0f, 1.0f / 15.0f, 1.0f / 15.0f},
      {"slow motion replaces a short frame", 1, 0.0f, 0.001f, 0.03f},
      {"slow motion replaces a long frame", 1, 0.0f, 1.0f, 0.03f},
      {"a fixed step replaces the measure, uncapped", 0, 0.5f, 0.01f, 0.5f},
      {"a fixed step wins over slow motion", 1, 0.25f, 0.01f, 0.25f},
  };
  for (const Case& c : cases) {
    Game_SlowMotion = uint8_t(c.slowMotion);
    g_playBall.fixedTimeStep = c.fixed;
    EXPECT_FLOAT_EQ(Game_StepFromMeasured(c.measured), c.expected) << c.what;
  }
}

// The scene's lights are engine lights: these tests run the engine and give the lights
// back before it stops.
class GameLightsTest : public rwtest::RunningEngineTest {
 protected:
  void RegisterPlugins() override { ASSERT_TRUE(RpWorldModulesInstall()); }
  void TearDown() override {
    for (Light* l : {&g_ambientLight, &g_directLight, &g_playerLight0, &g_playerLight1}) l->Release();
    rwtest::RunningEngineTest::TearDown();
  }
  static uint8_t Flags(const Light& l) { return l.light->object.header.flags; }
};

TEST_F(GameLightsTest, Callbacks) {
  InitWorld(0, 0);
  InitLights();
  Game_SlowMotionSpeed = -1.0f;
  Game_SlowMotionSpeedChanged(nullptr);
  EXPECT_EQ(Game_SlowMotionSpeed, 0.0f);
  Game_SlowMotionSpeed = 0.03f;

  Game_BatColor = 7;
  Game_BatColorChanged(nullptr);
  EXPECT_EQ(Game_BatColor, 3);
  EXPECT_EQ(g_bats[0].colour, 3);
  Game_SetBatColor(7);
  EXPECT_EQ(Game_BatColor, 7);
  EXPECT_EQ(g_bats[0].colour, 4);
  Game_BatColor = -2;
  Game_BatColorChanged(nullptr);
  EXPECT_EQ(Game_BatColor, 0);

  Game_PlayerLighting = 5;
  Game_PlayerLightingChanged(nullptr);
  EXPECT_EQ(Game_PlayerLighting, 1);
  EXPECT_EQ(Flags(g_playerLight0) & RpLightLightAtomics, RpLightLightAtomics);
  Game_PlayerLighting = -3;
  Game_PlayerLightingChanged(nullptr);
  EXPECT_EQ(Game_PlayerLighting, 0);
  EXPECT_EQ(Flags(g_playerLight1) & RpLightLightAtomics, 0);

  // Colours are held to 0..255; the ambient light takes the triple the lighting mode names.
  Game_AmbientRgb[0] = 300;
  Game_AmbientRgb[1] = -5;
  Game_AmbientLightApply(nullptr);
  EXPECT_EQ(Game_AmbientRgb[0], 255);
  EXPECT_EQ(Game_AmbientRgb[1], 0);
  EXPECT_FLOAT_EQ(g_ambientLight.light->color.red, 1.0f);
  Game_PlayerLighting = 1;
  Game_AmbientLightApply(nullptr);
  EXPECT_FLOAT_EQ(g_ambientLight.light->color.red, Game_PlayerAmbientRgb[0] / 255.0f);
}

TEST(GameOptions, DatabasePathsAreBounded) {
  std::string longName(300, 'x');
  std::string anim = "animdb=" + longName;
  char prog[] = "MAINPLAY";
  char stance[] = "stancedb=MyStance.xbn";
  char pitch[] = "pitchdb=P.xbn";
  char* argv[] = {prog, anim.data(), stance, pitch, nullptr};
  Game_ReadOptions(4, argv);
  EXPECT_EQ(std::strlen(Game_AnimDbPath), size_t(kGameDbPathSize - 1));
  EXPECT_EQ(std::strncmp(Game_AnimDbPath, "data/models/xxx", 15), 0);
  EXPECT_STREQ(Game_StanceDbPath, "data/models/MyStance.xbn");
  EXPECT_STREQ(Game_PitchDbPath, "data/models/P.xbn");
  // Argument 0 is the program and is never an option; a count of 0 reads nothing.
  char* only[] = {anim.data(), nullptr};
  std::strcpy(Game_AnimDbPath, "data/models/ZorCore.xbn");
  Game_ReadOptions(1, only);
  Game_ReadOptions(0, only);
  EXPECT_STREQ(Game_AnimDbPath, "data/models/ZorCore.xbn");
}

// Each program refuses at start the blocks meant for the other two, naming the block and
// the program that should run it; its own blocks it runs.
TEST(GameStartup, EachProgramRefusesTheOtherProgramsBlocks) {
  const char* const kMain = "cdrom0:\\MAINPLAY.ELF;1";
  const char* const kLong = "cdrom0:\\LONGHIT.ELF;1";
  const char* const kFront = "cdrom0:\\KZQP_431.56;1";
  const struct {
    int program;
    int gameType;
    const char* handedTo;
    const char* message;  // nullptr: run
  } cases[] = {
      {kProgramMatch, 5, kMain, nullptr},
      {kProgramMatch, 0, "", nullptr},
      {kProgramMatch, 3, kLong, "MAINPLAY does not run the league data block handed over in "},
      {kProgramMatch, 3, kMain, "it is a home-run contest (game type 3) handed over for LONGHIT, which should run it"},
      {kProgramMatch, 1, kFront, "it is a league game (a season, playoffs or spring training) (game type 1) handed "
                                 "over for KZQP_431, which should run it (KZQP_431 warmboot)"},
      {kProgramContest, 3, kLong, nullptr},
      {kProgramContest, 5, kMain, "it is a ball game (game type 5) handed over for MAINPLAY, which should run it"},
      {kProgramContest, 3, kFront, "LONGHIT does not run the league data block handed over in "},
      {kProgramContest, 3, kFront, "handed over for KZQP_431, which should run it (KZQP_431 warmboot). Park a block "
                                   "for LONGHIT (mkleague --park --contest N) to run LONGHIT."},
  };
  for (const auto& c : cases) {
    const std::string m = Game_ForeignBlockMessage(c.program, c.gameType, c.handedTo);
    if (c.message == nullptr) EXPECT_EQ(m, "") << c.program << " " << c.gameType;
    else EXPECT_NE(m.find(c.message), std::string::npos) << m;
  }
}

TEST(GameStartup, TheAudioWaitEndsAtOnceWithoutASoundManager) {
  // A sound manager that could not start (its driver modules missing) has no banks to
  // wait for: start-up goes on at once, with sound.
  testing::internal::CaptureStdout();
  Game_WaitForAudioLoad();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(Game_AudioSilent(), 0);
}

TEST_F(GameLightsTest, LightsByTimeOfDay) {
  // The contest lights its night park as by day.
  struct Case {
    int night, contest;
    int ambient[3], direct[3], playerDirect[3], pl1[3];
  } cases[] = {
      {0, 0, {85, 85, 90}, {255, 255, 245}, {255, 255, 245}, {40, 40, 35}},
      {1, 0, {90, 90, 100}, {160, 160, 160}, {225, 225, 225}, {35, 35, 40}},
      {1, 1, {85, 85, 90}, {255, 255, 245}, {255, 255, 245}, {40, 40, 35}},
  };
  const int program = g_program;
  for (const Case& c : cases) {
    g_program = c.contest ? kProgramContest : program;
    // A day game starts from the program's day values.
    const int dayPlayerDirect[3] = {255, 255, 245}, dayPl1[3] = {40, 40, 35};
    std::memcpy(Game_PlayerDirectRgb, dayPlayerDirect, sizeof dayPlayerDirect);
    std::memcpy(Game_Pl1Rgb, dayPl1, sizeof dayPl1);
    InitWorld(0, c.night);
    g_program = program;
    EXPECT_EQ(Game_DayFlag, c.night && !c.contest ? 0 : 1);
    InitLights();
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Game_AmbientRgb[i], c.ambient[i]) << c.night;
      EXPECT_EQ(Game_DirectRgb[i], c.direct[i]) << c.night;
      EXPECT_EQ(Game_PlayerDirectRgb[i], c.playerDirect[i]) << c.night;
      EXPECT_EQ(Game_Pl1Rgb[i], c.pl1[i]) << c.night;
    }
    EXPECT_EQ(Game_PlayerLight0Rot[0], -10.0f);
    EXPECT_EQ(Game_PlayerLight0Rot[1], 180.0f);
    EXPECT_EQ(g_ambientLight.light->object.header.subType, 2);
    EXPECT_EQ(g_directLight.light->object.header.subType, 1);
    EXPECT_EQ(Flags(g_ambientLight) & RpLightLightWorld, 0);
    EXPECT_EQ(Flags(g_ambientLight) & RpLightLightAtomics, RpLightLightAtomics);
  }
}

// The rotation callback turns the player lights' matrices; the render step puts them into
// the lights' frames, and only while player lighting is on. Player light 0 turns with the
// stadium's light, player light 1 by its own angles alone.
TEST_F(GameLightsTest, PlayerLightsTurnInTheRenderStep) {
  InitWorld(0, 0);
  InitLights();
  const float* stadium = World::GetLightVector(Game_StadiumIndex);
  auto at = [](const Light& l) { return RwFrameWorldMatrixGet(l.GetFrame())->at; };
  struct Case {
    const char* what;
    int lighting;
    float rot0[3], rot1[3];
    Vector3 at0, at1;  // the frames' at vectors after the render step
  } cases[] = {
      {"lighting on: both lights turn", 1, {90, -stadium[1], -stadium[2]}, {0, 90, 0}, {0, 1, 0}, {-1, 0, 0}},
      {"lighting on again, other angles", 1, {0, -stadium[1], -stadium[2]}, {90, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {"lighting off: the frames stay as they were", 0, {90, -stadium[1], -stadium[2]}, {0, 90, 0}, {0, 0, -1},
       {0, 1, 0}},
  };
  for (const Case& c : cases) {
    Game_PlayerLighting = c.lighting;
    Game_PlayerLightingChanged(nullptr);
    for (int i = 0; i < 3; ++i) {
      Game_PlayerLight0Rot[i] = c.rot0[i];
      Game_PlayerLight1Rot[i] = c.rot1[i];
    }
    Game_LightRotationsApply(nullptr);
    Game_PlayerLightFramesApply();
    const Vector3 a0 = at(g_playerLight0), a1 = at(g_playerLight1);
    EXPECT_NEAR(a0.x, c.at0.x, 1e-4f) << c.what;
    EXPECT_NEAR(a0.y, c.at0.y, 1e-4f) << c.what;
    EXPECT_NEAR(a0.z, c.at0.z, 1e-4f) << c.what;
    EXPECT_NEAR(a1.x, c.at1.x, 1e-4f) << c.what;
    EXPECT_NEAR(a1.y, c.at1.y, 1e-4f) << c.what;
    EXPECT_NEAR(a1.z, c.at1.z, 1e-4f) << c.what;
    EXPECT_NEAR(RwFrameWorldMatrixGet(g_playerLight0.GetFrame())->pos.x, 0.0f, 1e-6f) << c.what;
  }
  Game_PlayerLighting = 1;
  Game_PlayerLightingChanged(nullptr);
}

TEST(GameRender, SelectOnPadZeroCyclesTheTimingBars) {
  PadRecord* pad = Pad::Record(0);
  ASSERT_NE(pad, nullptr);
  int start = Game_TimingBars;
  for (int press = 0; press < 3; ++press) {
    pad->pressed = kPadSelect;
    Game_RenderFrame();
    EXPECT_EQ(Game_TimingBars, (start + press + 1) % 3);
  }
  pad->pressed = 0;
  EXPECT_EQ(Game_TimingBars, start);
}

// The batting-side flag follows the ball game in every frame, the undrawn ones too (this
// test has no camera, so its frames are not drawn): 1 while side 0 bats.
TEST(GameRender, EveryFrameSetsTheBattingSideFlag) {
  CTeam& home = g_playBall.homeTeam;
  CTeam& away = g_playBall.awayTeam;
  const int homeFielding = home.fielding, homeSide = home.side, awaySide = away.side;
  home.side = 1;
  away.side = 0;
  for (int awayBats : {1, 0, 1}) {
    home.fielding = awayBats;
    Game_RenderFrame();
    EXPECT_EQ(PlayerManager::shadowSide, awayBats) << "away team batting: " << awayBats;
  }
  home.fielding = homeFielding;
  home.side = homeSide;
  away.side = awaySide;
}

// One frame with a fixed step, so the step each part sees is known.
class GameFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EventMan::Init();
    Timer::Init(Timer::kModeFrameClock);
    InitEquipment();
    g_playBall.fixedTimeStep = 0.05f;
    g_director.SetState(1, 10.0f);
  }
  StepRestore restore_;
};

TEST_F(GameFrameTest, PauseRules) {
  struct Case {
    const char* what;
    int pause, fullScreen, gameOver;
    float simulationStep;
  } cases[] = {
      {"running", 0, 0, 0, 0.05f},
      {"paused: the simulation stands still", 1, 0, 0, 0.0f},
      {"paused after the game is over: real time", 1, 0, 1, 0.05f},
      {"full screen without pause: real time", 0, 1, 0, 0.05f},
  };
  for (const Case& c : cases) {
    OSDGraphics::pauseWord = c.pause;
    OSDGraphics::fullScreenWord = c.fullScreen;
    g_playBall.scorer.gameOver = c.gameOver;
    float directorBefore = g_director.timeLeft;
    Game_Frame();
    EXPECT_FLOAT_EQ(g_playBall.frameTimeStep, c.simulationStep) << c.what;
    EXPECT_FLOAT_EQ(PlayerManager::animStep, c.simulationStep) << c.what;
    // The director, overlay and audio always get the real step.
    EXPECT_NEAR(directorBefore - g_director.timeLeft, 0.05f, 1e-5) << c.what;
    EXPECT_FLOAT_EQ(Game_FrameTime, 0.05f) << c.what;
  }
}

TEST_F(GameFrameTest, ReplaySkipsTheMatchStep) {
  uint64_t before = g_playBall.frameCount;
  Game_Frame();
  EXPECT_EQ(g_playBall.frameCount, before + 1);
  g_instantReplay.kind = 1;
  Game_Frame();
  g_instantReplay.kind = 0;
  EXPECT_EQ(g_playBall.frameCount, before + 1);
}

}  // namespace

// Each line-up player loads his own stance, and each team's pitching motions start at its
// slot-0 player's delivery number: both from the player records of the game teams.
TEST(GameStartup, StancesAndDeliveriesComeFromThePlayersRecords) {
  struct Case {
    int team, slot, player, stance, delivery;
    int wantStance;
  } cases[] = {
      {0, 0, 101, 7, 28, 7},    // a pitcher in slot 0: stance and delivery of his own
      {0, 4, 102, 25, 0, 25},   // the last stance of the database
      {1, 0, 103, 40, 15, 25},  // a stance past the database takes its last
      {1, 9, 104, -3, 0, 0},    // a negative stance takes the first
  };
  TeamRecord saved[2];
  for (int t = 0; t < 2; ++t) {
    saved[t] = *LowMem_GameTeam(t);
    Roster& r = LowMem_GameTeam(t)->roster;
    r.Clear();
    for (int slot = 0; slot < 10; ++slot) {
      int player = 200 + 10 * t + slot;
      for (const Case& c : cases)
        if (c.team == t && c.slot == slot) player = c.player;
      r.Insert(0, player, slot);
    }
  }
  PlayerRecord players[4];
  for (int i = 0; i < 4; ++i) players[i] = *LowMem_Player(cases[i].player);
  for (const Case& c : cases) {
    PlayerRecord* p = LowMem_Player(c.player);
    p->Int16Set(60, c.stance);
    p->Int16Set(58, c.delivery);
  }
  for (const Case& c : cases) {
    ASSERT_EQ(LowMem_GameTeam(c.team)->roster.PlayerInGroup(0, c.slot), c.player);
    EXPECT_EQ(Game_SlotStance(c.team, c.slot), c.wantStance) << c.player;
    if (c.slot == 0) {
      EXPECT_EQ(Game_SlotDelivery(c.team), c.delivery) << c.player;
    }
  }
  for (int t = 0; t < 2; ++t) *LowMem_GameTeam(t) = saved[t];
  for (int i = 0; i < 4; ++i) *LowMem_Player(cases[i].player) = players[i];
}
