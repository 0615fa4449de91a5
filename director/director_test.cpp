// The director against a scripted match: its watches, state changes and entry actions,
// the quit fade, the statistics it books, the pitch history, the intro movie and the
// record of the way out.
#include "director/director.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/cd_semaphore.h"
#include "core/event_man.h"
#include "core/file.h"
#include "core/game.h"
#include "core/game_events.h"
#include "core/game_flow.h"
#include "core/league_data.h"
#include "core/pad.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "osd/fe_system.h"
#include "osd/osd_graphics.h"
#include "platform/pad.h"
#include "sim/play_ball.h"

namespace {

// The way out parks the block in video memory: this test keeps its own state folder, and
// takes it away again when the process ends (ctest runs every case as a process of its own).
struct StateFolder {
  std::string dir = (std::filesystem::temp_directory_path() / ("director_test_" + std::to_string(::getpid()))).string();
  StateFolder() {
    std::filesystem::create_directories(dir);
    setenv("KORVO_STATE", dir.c_str(), 1);
  }
  ~StateFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
} g_stateFolder;

struct Posted {
  int event;
  int32_t words[9];
};
std::vector<Posted> g_posted;

int Record(int event, const void* payload, uint64_t) {
  Posted p{event, {}};
  // Payload sizes differ: two words where the test reads two, else one.
  const size_t size = event == EVENT_HALF_INNING_BREAK ? 8
                      : event == EVENT_SUBSTITUTION  ? 24
                      : event == EVENT_PITCH_RESULT  ? sizeof(PitchResultEvent)
                      : event == EVENT_FADE_STARTED  ? 16
                                                     : 4;
  if (payload != nullptr) std::memcpy(p.words, payload, size);
  g_posted.push_back(p);
  return 0;
}

int Count(int event) {
  int n = 0;
  for (const Posted& p : g_posted) n += p.event == event;
  return n;
}

class ScriptedWorld : public DirectorWorldDefault {
 public:
  int SettingGet(int byte) override { return settings[byte]; }
  int InningGet() override { return inning; }
  int HalfFlagGet() override { return half; }
  int OffenseSideGet() override { return offense; }
  int DefenseSideGet() override { return offense ^ 1; }
  int CpuWordGet(int side) override { return cpu[side]; }
  int CatcherParkedBool() override { return 0; }
  void CatcherAlphaApply(int, int alpha) override { alphas.push_back(alpha); }
  int LastBatterGet() override { return lastBatter; }
  void LastBatterSet(int w) override { lastBatter = w; }
  int TeamBatterWordGet() override { return teamBatter; }
  int PitchingChangeWantedBool() override { return changeWanted; }
  int RelieverPick() override { return reliever; }
  int LastPitchGet() override { return lastPitch; }
  uint32_t BallFlagsGet() override { return ballMoving ? ballFlags++ : flyFlags; }
  uint32_t ScoreboardWordGet() override { return scoreboard; }
  int AutoFieldingBool(int side) override { return autoFielding[side]; }
  int BallHolderBool() override { return holder; }
  int MarkerHiddenBool() override { return hidden; }
  Vec3 BallLandingGet() override { return landing; }
  float BallLandingTimeGet() override { return landingTime; }
  float BallPathTimeGet() override { return pathTime; }
  const void* BatterGet() override { return batter; }
  float PlayerTimeStepGet(float frameTime) override { return playerStep >= 0.0f ? playerStep : frameTime; }
  float TimingCursorScaleGet() override { return cursorScale; }
  int TimingCursorLockGet() override { return cursorLock; }
  int TimingHotGet() override { return hot; }
  bool SubstituteOnField(int, int, int) override {
    const int viaSound = File::SetDiscReadViaSound(0);
    File::SetDiscReadViaSound(viaSound);
    substituteReadsViaSound = viaSound;
    return true;
  }

  int settings[128] = {};
  const void* batter = nullptr;  // the game flow's batter object
  float playerStep = -1.0f;  // the players' time step; below 0 the frame's
  float cursorScale = 1.0f;  // the batting cursor's hitting window
  int cursorLock = 0, hot = 0;  // both guesses right; the batter's hot streak
  int substituteReadsViaSound = -1;  // the disc-read setting while the substitute was put on
  int inning = 1, half = 0, offense = 0;
  int cpu[2] = {1, 1};
  int lastBatter = -1, teamBatter = -1;
  int changeWanted = 0, reliever = -1;
  int lastPitch = 0;
  uint32_t ballFlags = 0, scoreboard = 0;
  int ballMoving = 0;  // the ball's flags change every frame: it never rests
  // A batted ball: its flags while it does not move on, who fields it, where it lands.
  uint32_t flyFlags = 0;
  int autoFielding[2] = {1, 1};
  int holder = 0, hidden = 0;
  Vec3 landing{};
  float landingTime = 0, pathTime = 0;
  std::vector<int> alphas;
};

// The match around the game flow: nobody on the field; the half-inning break waits for the
// director, as in the program.
class StillFlowWorld : public GameFlowWorldDefault {
 public:
  int HalfInningBreakEndedBool() override { return g_director.halfInningBreakEnded; }
};

class DirectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EventMan::Init();
    LowMem_ColdStart();
    InitLowMemBlock(Game_LowMemDesc(), 0, 483040, -1);
    OSDGraphics::Reset();
    g_posted.clear();
    for (int e = 0; e < EventMan::kEventCount; ++e) EventMan::Subscribe(e, Record, 0, 0);
    world.settings[71] = 1;  // CATCHER IN VIEW on
    flow.WorldSet(&flowWorld);
    flow.Init();
    // The program's director, fresh (the overlay asks it to quit); its models are not copied.
    d.~CDirector();
    new (&d) CDirector();
    d.WorldSet(&world);
    d.Init();
    d.gameFlow = &flow;
  }

  // The start-up's entry into state 1, then the first update: the watches are armed.
  void Start() {
    d.SetState(DIRECTOR_INTRO, 0.0f);
    d.Update(kDt);
    flow.playState = flow.breakState = 0;
  }
  void Frame() {
    OSDGraphics::Update(d.state, kDt);
    d.Update(kDt);
  }
  // A fresh match whose home side holds its starter and one reliever, with the simulation
  // wanting the change (as it says whenever its pitcher is worn out).
  Roster& StarterAndReliever() {
    SetUp();
    OSDGraphics::Reset();
    Roster& r = LowMem_GameTeam(1)->roster;
    EXPECT_EQ(r.Add(kStarter), 0);
    EXPECT_EQ(r.Add(kReliever), 0);
    world.reliever = kReliever;
    world.changeWanted = 1;
    return r;
  }
  static constexpr int kStarter = 40, kReliever = 41;

  static constexpr float kDt = 1.0f / 60.0f;
  ScriptedWorld world;
  StillFlowWorld flowWorld;
  GameFlowMan flow;
  CDirector& d = g_director;
};

TEST_F(DirectorTest, TheFirstUpdateLeavesTheIntroAndArmsTheWatches) {
  Start();
  EXPECT_EQ(d.state, DIRECTOR_HALF_INNING_BREAK);
  EXPECT_EQ(d.previousState, DIRECTOR_INTRO);
  EXPECT_EQ(Count(EVENT_GAME_START), 1);
  for (const CDirector::Watch& w : d.watches) EXPECT_NE(w.word, nullptr);
  EXPECT_EQ(FeSystem::fadeActive, 1);  // the 2-second reveal from black
  EXPECT_FLOAT_EQ(FeSystem::fadeDuration, 2.0f);
}

// Each watched value enters its state with the table's duration.
TEST_F(DirectorTest, WatchesEnterTheirStates) {
  struct Case {
    int play, game;
    int state;
    float duration;
  } cases[] = {
      {1, 0, 2, 0.0f},  {2, 0, 3, 0.0f},  {0, 2, 4, 0.0f},  {0, 3, 5, 0.0f},   {3, 0, 6, 0.0f},
      {4, 0, 7, 0.0f},  {5, 0, 8, 0.0f},  {6, 0, 9, 0.0f},  {7, 0, 10, 0.5f},  {9, 0, 11, 0.5f},
      {8, 0, 12, 1.0f}, {10, 0, 13, 0.0f}, {11, 0, 14, 0.0f}, {13, 0, 15, 2.0f}, {0, 4, 16, 0.0f},
      {0, 5, 17, 0.0f}, {0, 6, 18, 0.0f},  {0, 7, 19, 0.0f},  {12, 0, 2, 0.0f},  {0, 1, 1, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "play " << c.play << " game " << c.game);
    SetUp();
    Start();
    d.SetState(DIRECTOR_PLAY_OVER, 0.0f);  // a state no case below enters by itself
    if (c.state == DIRECTOR_PLAY_OVER) d.SetState(DIRECTOR_LINEUP, 0.0f);
    flow.playState = c.play;
    flow.breakState = c.game;
    d.TriggersPoll();
    // Play state 12 is not watched.
    EXPECT_EQ(d.state, c.play == 12 ? DIRECTOR_PLAY_OVER : c.state);
    if (c.play != 12) {
      EXPECT_FLOAT_EQ(d.duration, c.duration);
    }
  }
}

// Two watches matching in one frame are both entered in table order; the later one stays.
TEST_F(DirectorTest, TwoMatchingWatchesEnterBothInTableOrder) {
  Start();
  flow.playState = 3;   // batter up
  flow.breakState = 2;  // half-inning start
  d.TriggersPoll();
  EXPECT_EQ(d.state, DIRECTOR_BATTER_UP);
  EXPECT_EQ(d.previousState, DIRECTOR_HALF_INNING_START);
  EXPECT_EQ(Count(EVENT_HALF_INNING_START), 1);
}

TEST_F(DirectorTest, AWatchThatStaysMatchedRunsItsEntryOnce) {
  Start();
  flow.breakState = 2;
  for (int i = 0; i < 30; ++i) d.TriggersPoll();
  EXPECT_EQ(Count(EVENT_HALF_INNING_START), 1);
}

TEST_F(DirectorTest, QuitStartTwiceStartsOneFadeAndLeavesASecondLater) {
  Start();
  g_posted.clear();
  FeSystem::CoverSet(0);
  d.QuitStart();
  d.QuitStart();
  EXPECT_EQ(Count(EVENT_FADE_STARTED), 1);
  EXPECT_EQ(d.held, 1);
  // While held no watch changes the state.
  flow.playState = 3;
  int frames = 0;
  while (d.state != DIRECTOR_LEAVE && frames < 600) {
    OSDGraphics::Update(d.state, kDt);
    if (d.state != DIRECTOR_LEAVE) d.TriggersPoll();
    ++frames;
  }
  EXPECT_EQ(d.state, DIRECTOR_LEAVE);
  EXPECT_NEAR(frames * kDt, 1.0f, 2 * kDt);
}

// The half-inning break arms the game only at the top of the first; an attract game quits
// at the break before the second inning.
TEST_F(DirectorTest, HalfInningBreakByInningAndGameType) {
  struct Case {
    int inning, half, gameType;
    bool installs, quits;
  } cases[] = {
      {1, 0, 2, true, false}, {1, 1, 2, false, false}, {2, 0, 2, false, false},
      {2, 0, 6, false, true}, {2, 1, 6, false, true},  {3, 0, 6, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.inning << "/" << c.half << " type " << c.gameType);
    SetUp();
    world.inning = c.inning;
    world.half = c.half;
    world.settings[1] = c.gameType;
    d.SetState(DIRECTOR_HALF_INNING_BREAK, 0.0f);
    EXPECT_EQ(d.watches[0].word != nullptr, c.installs);
    EXPECT_EQ(d.held, c.quits ? 1 : 0);
    EXPECT_EQ(Count(EVENT_PAUSE_CLOSED), c.quits ? 1 : 0);
    ASSERT_EQ(Count(EVENT_HALF_INNING_BREAK), 1);
    for (const Posted& p : g_posted) {
      if (p.event == EVENT_HALF_INNING_BREAK) {
        EXPECT_EQ(p.words[0], c.inning);
        EXPECT_EQ(p.words[1], c.half == 0 ? 1 : 0);
      }
    }
  }
}

// The catcher is faded for the batting view from the pitcher's turn to the pitch and comes
// back after the ball is hit or caught; with the Pitcher Cam view he keeps the full alpha.
TEST_F(DirectorTest, CatcherAlphaFollowsThePhase) {
  struct Case {
    int catcherInView, battingView;
    int viewAlpha;
  } cases[] = {{0, 0, 0}, {1, 1, 25}, {1, 4, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.catcherInView << "/" << c.battingView);
    SetUp();
    world.settings[71] = c.catcherInView;
    world.settings[9] = c.battingView;
    d.CatcherAlphaPick();
    Start();
    for (int s : {DIRECTOR_PITCHERS_TURN, DIRECTOR_PITCH_SELECTION, DIRECTOR_PITCH}) {
      d.SetState(s, 0.0f);
      EXPECT_EQ(d.catcherAlpha, c.viewAlpha) << s;
    }
    d.SetState(DIRECTOR_PITCH_CAUGHT, 0.5f);
    EXPECT_EQ(d.catcherAlpha, c.viewAlpha);
    for (int i = 0; i < 15; ++i) d.Update(kDt);  // half way through the ramp
    EXPECT_NEAR(d.catcherAlpha, c.viewAlpha + (255 - c.viewAlpha) / 2, 5);
    d.cameraDirector.SetPieceSet(8, 0, nullptr);  // the catch at the plate's shot
    d.SetState(DIRECTOR_PLAY_OVER, 0.0f);
    EXPECT_EQ(d.catcherAlpha, 255);
  }
}

// The batting view stands low behind the plate: between pitches a catcher at his full
// alpha would fill it, so while it is the shot he keeps the batting view's alpha (at least
// 1, so that he stays in play), and he is whole again as soon as the camera cuts elsewhere.
// During the pitch and the ramp after it the phase rules alone decide.
TEST_F(DirectorTest, TheCatcherStaysSeeThroughWhileTheBattingViewLooksPastHimBetweenPitches) {
  struct Case {
    int catcherInView;
    int restAlpha;  // between pitches, in the batting view
  } cases[] = {{1, 25}, {0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.catcherInView);
    SetUp();
    world.settings[71] = c.catcherInView;
    world.settings[9] = 1;
    d.CatcherAlphaPick();
    Start();
    CameraDirector& camera = d.cameraDirector;
    auto elsewhere = [&] { camera.SetPieceSet(5, 0, nullptr); };
    auto battingView = [&] { camera.BattingViewSet(1); };
    auto pitchAlphaOf = [](int inView) { return inView ? 25 : 0; };
    // Entering a state between pitches gives the alpha of the shot on screen.
    for (int s : {DIRECTOR_CHANGE_OF_SIDES, DIRECTOR_BATTER_UP, DIRECTOR_PLAY_OVER, DIRECTOR_LINE_SCORE}) {
      battingView();
      d.SetState(DIRECTOR_PITCH, 0.0f);
      d.SetState(s, 0.0f);
      battingView();
      d.Update(kDt);
      EXPECT_EQ(d.catcherAlpha, c.restAlpha) << "state " << s << " in the batting view";
      elsewhere();
      d.SetState(DIRECTOR_PITCH, 0.0f);
      d.SetState(s, 0.0f);
      elsewhere();
      d.Update(kDt);
      EXPECT_EQ(d.catcherAlpha, 255) << "state " << s << " in another shot";
    }
    // Between pitches the alpha follows the camera's cuts both ways.
    d.SetState(DIRECTOR_BATTER_UP, 0.0f);
    elsewhere();
    d.Update(kDt);
    EXPECT_EQ(d.catcherAlpha, 255);
    battingView();
    d.Update(kDt);
    EXPECT_EQ(d.catcherAlpha, c.restAlpha);
    elsewhere();
    d.Update(kDt);
    EXPECT_EQ(d.catcherAlpha, 255);
    // After a caught pitch the ramp brings him back in whatever the shot; once it has run,
    // the camera's return to the batting view makes him see-through until the next pitch.
    elsewhere();
    d.SetState(DIRECTOR_PITCH, 0.0f);
    d.SetState(DIRECTOR_PITCH_CAUGHT, 0.5f);
    battingView();
    for (int i = 0; i < 15; ++i) d.Update(kDt);
    EXPECT_NEAR(d.catcherAlpha, pitchAlphaOf(c.catcherInView) + (255 - pitchAlphaOf(c.catcherInView)) / 2, 5)
        << "the ramp runs";
    elsewhere();
    for (int i = 0; i < 20; ++i) d.Update(kDt);
    EXPECT_GT(d.catcherAlpha, 240) << "the ramp's end";
    battingView();
    d.Update(kDt);
    EXPECT_EQ(d.catcherAlpha, c.restAlpha);
    // During the pitch a cut changes nothing: the phase set the view alpha.
    battingView();
    d.SetState(DIRECTOR_PITCH, 0.0f);
    const int pitchAlpha = pitchAlphaOf(c.catcherInView);
    EXPECT_EQ(d.catcherAlpha, pitchAlpha);
    elsewhere();
    d.Update(kDt);
    EXPECT_EQ(d.catcherAlpha, pitchAlpha);
  }
}

TEST_F(DirectorTest, LineScoreBreakEndsAfterTheLineScoreWasShown) {
  Start();
  flow.playState = 13;
  d.TriggersPoll();
  ASSERT_EQ(d.state, DIRECTOR_LINE_SCORE);
  int frames = 0;
  while (!d.halfInningBreakEnded && frames < 600) {
    d.Update(kDt);
    ++frames;
  }
  EXPECT_EQ(OSDGraphics::panels.lineScore, 1);
  EXPECT_NEAR(frames * kDt, 2.0f, 3 * kDt);
  // The game flow's next half-inning (play state 1) takes the director on: the word drops.
  flow.playState = 1;
  d.Update(kDt);
  EXPECT_EQ(d.state, DIRECTOR_HALF_INNING_BREAK);
  EXPECT_EQ(d.halfInningBreakEnded, 0);
}

// A finished computer-only game: the post-game report closes by itself and the quit fade
// takes the program out.
TEST_F(DirectorTest, EndOfGameMenuWithoutControllersLeaves) {
  Start();
  flow.breakState = 7;
  Frame();
  ASSERT_EQ(d.state, DIRECTOR_END_OF_GAME_MENU);
  EXPECT_EQ(OSDGraphics::endOfGameMenu, 1);
  for (int i = 0; i < 90 && d.state != DIRECTOR_LEAVE; ++i) OSDGraphics::Update(d.state, kDt);
  EXPECT_EQ(d.state, DIRECTOR_LEAVE);
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_LEAVING);
}

// With a controller plugged in, the post-game report waits for its Quit (Up to it, Cross,
// Cross on the question) as long as a button can still come, and that is no stall however
// long it takes; once the controller's script has ended, nobody can choose and the report
// leaves by itself. A game whose end-of-game menu never comes to a report that waits is a
// stall like any other.
TEST_F(DirectorTest, EndOfGameMenuWithAControllerLeavesOnQuitOrWhenNoButtonCanCome) {
  struct Case {
    const char* script;
    int leaveFrame;  // the first frame of the quit fade, -1 none in 30,000 frames
  } cases[] = {
      {"0 plug 0 digital\n25000 buttons 0 up\n25002 buttons 0 none\n25060 buttons 0 cross\n25062 buttons 0 none\n"
       "25120 buttons 0 cross\n25122 buttons 0 none\n30000 buttons 0 none\n",
       25062},  // waits 400 s for Quit (no message box here: the question takes Cross at once)
      {"0 plug 0 digital\n25000 buttons 0 square\n25002 buttons 0 none\n", 25002},  // no Cross: left once the script ends
      {"0 plug 0 digital\n", 61},                                                       // the script has already ended
  };
  for (const Case& c : cases) {
    SetUp();
    std::memset(Pad::Record(0), 0, sizeof(PadRecord) * Pad::kCount);
    plat::PadHostReset();
    plat::PadHostLoadScript(c.script, "test");
    ASSERT_EQ(Pad::OpenAll(), 1);
    while (plat::PadHostFrame() < 60) Pad::PollAll();  // the controller is found
    ASSERT_EQ(Pad::Record(0)->read, 1);
    Start();
    flow.breakState = 7;
    Frame();
    ASSERT_EQ(d.state, DIRECTOR_END_OF_GAME_MENU) << c.script;
    int left = -1;
    for (int f = 1; f <= 30000 && left < 0; ++f) {
      Pad::PollAll();
      Frame();
      if (d.held) left = plat::PadHostFrame();
    }
    EXPECT_EQ(left, c.leaveFrame) << c.script;
  }
  plat::PadHostReset();
  std::memset(Pad::Record(0), 0, sizeof(PadRecord) * Pad::kCount);
}

// A person may read any page of the end-of-game menu (the report, line score, box score,
// statistics, player of the game) for as long as he likes: ten minutes on one with the
// controller's script still going is no stall, and once no button can come any more the
// menu leaves by itself, on whichever page it stands, and the game goes to the front end.
TEST_F(DirectorTest, EndOfGameMenuPagesWaitForAPersonWithoutLimit) {
  constexpr int kTenMinutes = 60 * 600;
  const struct {
    const char* page;
    int screen;
    void (*enter)();
  } cases[] = {
      {"report", OSD_SCREEN_POST_GAME_REPORT, [] {}},
      {"line score", OSD_SCREEN_LINE_SCORE, [] { OSDGraphics::LineScoreShow(0, 1, 1); }},
      {"box score", OSD_SCREEN_BOX_SCORE, [] { OSDGraphics::BoxScoreEnter(-1); }},
      {"statistics", OSD_SCREEN_STATISTICS, [] { OSDGraphics::StatScreenEnter(0); }},
      {"player of the game", OSD_SCREEN_PLAYER_OF_THE_GAME, [] { OSDGraphics::PlayerOfGameShow(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    const int scriptEnd = 60 + kTenMinutes + 600;
    const std::string script = "0 plug 0 digital\n" + std::to_string(scriptEnd) + " buttons 0 none\n";
    SetUp();
    std::memset(Pad::Record(0), 0, sizeof(PadRecord) * Pad::kCount);
    plat::PadHostReset();
    plat::PadHostLoadScript(script.c_str(), "test");
    ASSERT_EQ(Pad::OpenAll(), 1);
    while (plat::PadHostFrame() < 60) Pad::PollAll();
    Start();
    flow.breakState = 7;
    Frame();
    ASSERT_EQ(d.state, DIRECTOR_END_OF_GAME_MENU);
    c.enter();  // the page the person opened
    OSDGraphics::screen = c.screen;
    int left = -1;
    while (left < 0 && plat::PadHostFrame() < scriptEnd + 600) {
      Pad::PollAll();
      Frame();
      const int now = plat::PadHostFrame();
      if (now < scriptEnd) {
        ASSERT_EQ(OSDGraphics::screen, c.screen) << "frame " << now;
      }
      if (d.held) left = now;
    }
    EXPECT_GE(left, scriptEnd) << "left before the script ended";
    EXPECT_LE(left, scriptEnd + 5);
    EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_LEAVING);
  }
  plat::PadHostReset();
  std::memset(Pad::Record(0), 0, sizeof(PadRecord) * Pad::kCount);
}

// A game stuck after its final out (its report never came) stops the program, but hands
// the played game over first, as its Quit would have.
TEST_F(DirectorTest, AGameStuckAfterItsFinalOutEndsTheProgram) {
  Start();
  flow.breakState = 7;
  Frame();
  ASSERT_EQ(d.state, DIRECTOR_END_OF_GAME_MENU);
  OSDGraphics::screen = OSD_SCREEN_IN_PLAY;  // the report never opened
  EXPECT_EXIT(
      {
        for (int i = 0; i < 60 * 400; ++i) d.Update(kDt);
      },
      ::testing::ExitedWithCode(1),
      "The game cannot go on: nothing has changed for 300 s \\(director state 19(.|\n)*The played game was handed "
      "over for cdrom0:.KZQP_431.56;1 to book");
}

// The computer brings in a reliever at the pitcher's turn only for a side it plays; a worn-out
// pitcher (event 32) is replaced at the next batter-up whoever plays the side.
TEST_F(DirectorTest, RelieversByTurnAndWornOutPitchers) {
  struct Case {
    const char* what;
    int controllerFields;  // a controller plays the fielding side
    bool wornOut;
    bool replaced;
    int forcedWord;  // event 79's last word
  } cases[] = {
      {"computer side, pitcher's turn", 0, false, true, 0},
      {"controller side, pitcher's turn", 1, false, false, 0},
      {"computer side, worn out", 0, true, true, 1},
      {"controller side, worn out", 1, true, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Roster& r = StarterAndReliever();
    world.cpu[1] = c.controllerFields ? 0 : 1;
    Start();
    g_posted.clear();
    if (c.wornOut) {
      d.SetState(DIRECTOR_BATTER_UP, 0.0f);
      world.changeWanted = 0;  // only the worn-out flag asks for the change now
      EventMan::Post(EVENT_PITCHER_WORN_OUT, nullptr, 0, 0);
      world.changeWanted = 1;
      d.Update(kDt);
    } else {
      d.SetState(DIRECTOR_PITCHERS_TURN, 0.0f);
    }
    EXPECT_EQ(r.PlayerAt(0), c.replaced ? kReliever : kStarter);
    ASSERT_EQ(Count(EVENT_SUBSTITUTION), c.replaced ? 1 : 0);
    EXPECT_EQ(d.pitcherWornOut, 0);
    if (!c.replaced) continue;
    // The notice holds the game; the reliever takes the field when it says so.
    EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_SUBSTITUTION_NOTICE);
    EXPECT_EQ(Count(EVENT_STAT_PITCHING), 0);
    d.SubstitutionApply();
    for (const Posted& p : g_posted) {
      if (p.event == EVENT_STAT_PITCHING) {
        EXPECT_EQ(p.words[0], 0);  // the reliever's game is booked
      }
      if (p.event == EVENT_SUBSTITUTION) {
        EXPECT_EQ(p.words[1], kStarter);
        EXPECT_EQ(p.words[3], kReliever);
        EXPECT_EQ(p.words[5], c.forcedWord);
      }
    }
    EXPECT_EQ(Count(EVENT_STAT_PITCHING), 1);
    EXPECT_EQ(d.pendingSubstitution.player, kReliever);
  }
}

// The bat cursor is drawn at the hitting window's size in the pitch selection and the pitch:
// a wide window (easy batting, a right guess) gives a wide cursor, a narrow one a small one.
TEST_F(DirectorTest, TheBatCursorIsDrawnAtTheHittingWindowsSize) {
  Start();
  world.cpu[0] = 0;          // a controller bats
  world.settings[37] = world.settings[38] = 1;  // with the batting cursor
  d.battingInterface.ready = 1;  // no models: the elements' placements are enough
  for (int state : {DIRECTOR_PITCH_SELECTION, DIRECTOR_PITCH})
    for (float scale : {0.15625f, 1.0f, 1.6f}) {
      SCOPED_TRACE(testing::Message() << "state " << state << " scale " << scale);
      d.SetState(state, 0.0f);
      world.cursorScale = scale;
      d.BattingInterfaceUpdate();
      const BattingInterface::Element& target = d.battingInterface.elements[1];
      EXPECT_EQ(target.on, 1);
      EXPECT_FLOAT_EQ(target.scale.x, scale);
      EXPECT_FLOAT_EQ(target.scale.y, 1.0f);
      EXPECT_FLOAT_EQ(target.scale.z, scale);
    }
  d.battingInterface.ready = 0;
}

// The bat cursor flashes once both guesses were right (the cursor is locked on the pitch):
// the three flash elements take turns, eight calls each, in place of the cursor. A batter on
// a hot streak gets a cursor that pulses (its colour steps 15 a call); otherwise it is plain.
TEST_F(DirectorTest, TheBatCursorFlashesWhenLockedAndPulsesForAHotBatter) {
  Start();
  world.cpu[0] = 0;
  world.settings[37] = world.settings[38] = 1;
  BattingInterface& bi = d.battingInterface;
  bi.ready = 1;
  const struct {
    const char* what;
    int lock, hot;
    int element;        // the element drawn at the cursor at the ninth call
    int countdownStep;  // what a call adds to the countdown
  } cases[] = {
      {"plain", 0, 0, 1, 0},
      {"locked", 1, 0, 7, 0},  // the first call turns to flash element 6, the ninth to 7
      {"hot", 0, 1, 1, 15},
      {"locked and hot", 1, 1, 7, 0},
  };
  for (int state : {DIRECTOR_PITCH_SELECTION, DIRECTOR_PITCH})
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "state " << state << ", " << c.what);
      d.SetState(state, 0.0f);
      world.cursorLock = c.lock;
      world.hot = c.hot;
      bi.flashCountdown = 0;
      bi.flashIndex = 0;
      for (int i = 0; i < 8; ++i) d.BattingInterfaceUpdate();
      const int before = bi.flashCountdown;
      d.BattingInterfaceUpdate();
      EXPECT_EQ(bi.elements[c.element].on, 1);
      EXPECT_EQ(bi.elements[1].on, c.lock ? 0 : 1);
      for (int e = 5; e <= 7; ++e) {
        EXPECT_EQ(bi.elements[e].on, e == c.element ? 1 : 0) << e;
      }
      if (!c.lock) {
        EXPECT_EQ(bi.flashCountdown - before, c.countdownStep);
      }
    }
  bi.ready = 0;
}

// A batter hit hard enough charges the mound: the charge shot closes under the cameras' own
// cover (at its end, or when the next batter comes up first), the reveal a second later finds
// the pitcher worn out (event 32), and a batter-up brings in the reliever. A plain hit batter
// walks to first with no fade and no change.
TEST_F(DirectorTest, AChargeOfTheMoundFadesAndForcesAPitchingChange) {
  struct Case {
    const char* what;
    int charge;
    float batterUpAt;  // the next batter comes up (-1: not within the 10 s)
    float coverAt;     // the cover starts (-1: none)
  } cases[] = {
      {"the charge shot runs its 3 s", 1, -1.0f, 6.75f},
      {"the next batter comes up during the charge", 1, 4.1f, 4.1f},
      {"a plain hit batter", 0, -1.0f, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Roster& r = StarterAndReliever();
    Start();
    d.SetState(DIRECTOR_PITCH, 0.0f);
    g_posted.clear();
    EventMan::Post(EVENT_HIT_BY_PITCH, nullptr, 0, 0);
    if (c.charge) EventMan::Post(EVENT_HARD_HIT_BY_PITCH, nullptr, 0, 0);
    // When the cover starts (a fade toward opaque), and the frame's events of the reveal.
    float coverAt = -1.0f, revealAt = -1.0f;
    std::vector<int> reveal;
    for (int f = 0; f < 60 * 10; ++f) {
      const float t = static_cast<float>(f) * kDt;
      if (c.batterUpAt >= 0.0f && t >= c.batterUpAt && d.state != DIRECTOR_BATTER_UP) {
        d.SetState(DIRECTOR_BATTER_UP, 0.0f);
        const int32_t up[3] = {0, 3, 0};
        EventMan::Post(EVENT_BATTER_UP, up, 0, sizeof up);
      }
      const size_t before = g_posted.size();
      d.Update(kDt);
      for (size_t i = before; i < g_posted.size(); ++i) {
        const Posted& p = g_posted[i];
        float target = 0.0f;
        std::memcpy(&target, &p.words[2], 4);
        if (p.event == EVENT_FADE_STARTED && target == 1.0f && coverAt < 0.0f) coverAt = t;
        if (p.event == EVENT_PITCHER_WORN_OUT) revealAt = t;
      }
      if (revealAt >= 0.0f && reveal.empty())
        for (size_t i = before; i < g_posted.size(); ++i)
          if (g_posted[i].event == EVENT_FADE_ENDED || g_posted[i].event == EVENT_PITCHER_WORN_OUT)
            reveal.push_back(g_posted[i].event);
    }
    if (!c.charge) {
      EXPECT_EQ(coverAt, -1.0f);
      EXPECT_EQ(Count(EVENT_PITCHER_WORN_OUT), 0);
      EXPECT_EQ(d.cameraDirector.mode, CAMERA_BATTER_TO_FIRST);
      EXPECT_EQ(r.PlayerAt(0), kStarter);
      continue;
    }
    // The charge shot comes 3.75 s after the pitch; the cover takes a second.
    EXPECT_EQ(reveal, (std::vector<int>{EVENT_FADE_ENDED, EVENT_PITCHER_WORN_OUT}));
    EXPECT_NEAR(coverAt, c.coverAt, 0.05f);
    EXPECT_NEAR(revealAt - coverAt, 1.0f, 0.05f);
    if (c.batterUpAt < 0.0f) {
      EXPECT_EQ(d.pitcherWornOut, 1);
      EXPECT_EQ(d.cameraDirector.mode, CAMERA_BATTING_VIEW);
      // The next batter comes up and the worn-out pitcher leaves.
      d.SetState(DIRECTOR_BATTER_UP, 0.0f);
      d.Update(kDt);
    }
    EXPECT_EQ(r.PlayerAt(0), kReliever);
    ASSERT_EQ(Count(EVENT_SUBSTITUTION), 1);
    for (const Posted& p : g_posted)
      if (p.event == EVENT_SUBSTITUTION) {
        EXPECT_EQ(p.words[5], 1);  // a forced change
      }
    EXPECT_EQ(d.pitcherWornOut, 0);
  }
}

// After a substitution the side's game roster is re-sorted by this game's lines: players who
// have played go behind those who have not in their group, so the next choice falls on a
// fresh one. Bullpen A (used), B, C; C relieves the starter, who takes C's place: B, A, starter.
TEST_F(DirectorTest, ASubstitutionSendsThePlayersUsedToTheBackOfTheirGroup) {
  constexpr int kStarter = 40, kUsed = 41, kFresh = 42, kReliever = 43;
  Roster& r = LowMem_GameTeam(1)->roster;
  ASSERT_EQ(r.Insert(0, kStarter, 0), 1);
  for (int id : {kUsed, kFresh, kReliever}) ASSERT_EQ(r.Insert(3, id, -1), 1);
  int line = 0;
  for (int id : {kStarter, kUsed, kFresh, kReliever}) {
    LowMem_Player(id)->StatsLinkSet(2, LowMem_PtrToAddr(LowMem_GameLine(line)));
    PlayerStats::Clear(LowMem_GameLine(line++));
  }
  PlayerStats::GetSet(LowMem_Player(kStarter), 2)->BattingAdd(0, 1);
  PlayerStats::GetSet(LowMem_Player(kUsed), 2)->BattingAdd(0, 1);
  world.changeWanted = 1;
  world.reliever = kReliever;
  Start();
  d.SetState(DIRECTOR_PITCHERS_TURN, 0.0f);
  EXPECT_EQ(r.PlayerAt(0), kReliever);
  EXPECT_EQ(r.PlayerInGroup(3, 0), kFresh);
  EXPECT_EQ(r.PlayerInGroup(3, 1), kUsed);
  EXPECT_EQ(r.PlayerInGroup(3, 2), kStarter);
}

// A pinch hitter for the pitcher bats and gets no pitching line; one who still holds the
// pitcher's place when his side takes the field (a controller's side, which the computer does
// not change) is booked his game at his first pitcher's turn, and only once.
TEST_F(DirectorTest, APinchHitterForThePitcherIsBookedAGamePitchedOnlyWhenHePitches) {
  constexpr int kStarter = 40, kPinch = 45;
  Roster& r = LowMem_GameTeam(1)->roster;
  ASSERT_EQ(r.Insert(0, kStarter, 0), 1);
  ASSERT_EQ(r.Insert(1, kPinch, -1), 1);
  int line = 0;
  for (int id : {kStarter, kPinch}) {
    LowMem_Player(id)->StatsLinkSet(2, LowMem_PtrToAddr(LowMem_GameLine(line)));
    PlayerStats::Clear(LowMem_GameLine(line++));
  }
  auto gamesPitched = [](int id) { return PlayerStats::GetSet(LowMem_Player(id), 2)->Pitching(0); };
  world.cpu[1] = 0;
  world.offense = 1;
  Start();
  int bench = -1;
  for (int n = 0; n < Roster::kPlaces; ++n) {
    if (r.PlayerAt(n) == kPinch) bench = n;
  }
  ASSERT_GT(bench, 0);
  r.SwapIndices(0, bench);
  ASSERT_EQ(r.PlayerAt(0), kPinch);
  d.Substitute(1, 0, kPinch, kStarter, 1);
  d.SubstitutionApply();
  EXPECT_EQ(gamesPitched(kPinch), 0);
  EXPECT_EQ(PlayerStats::GetSet(LowMem_Player(kPinch), 2)->Batting(0), 1);
  world.offense = 0;
  d.SetState(DIRECTOR_PITCHERS_TURN, 0.0f);
  EXPECT_EQ(gamesPitched(kPinch), 1);
  d.SetState(DIRECTOR_PITCHERS_TURN, 0.0f);
  EXPECT_EQ(gamesPitched(kPinch), 1);
}

// A new batter is introduced (unless FAST PLAY is on) and announced with event 24; the
// same batter up again after a pitcher's turn is neither.
TEST_F(DirectorTest, ANewBatterIsIntroducedAndAnnouncedOnce) {
  const int batters[2] = {};
  for (const int fastPlay : {0, 1}) {
    SCOPED_TRACE(fastPlay ? "FAST PLAY" : "normal play");
    SetUp();
    world.settings[68] = fastPlay;
    world.batter = &batters[0];
    Start();
    g_posted.clear();
    d.SetState(DIRECTOR_BATTER_UP, 0.0f);
    EXPECT_EQ(d.currentBatter, &batters[0]);
    EXPECT_EQ(OSDGraphics::panels.batterIntro, fastPlay ? 0 : 1);
    EXPECT_EQ(Count(EVENT_BATTER_UP), 1);
    OSDGraphics::BatterIntroHide();
    d.SetState(DIRECTOR_PITCHERS_TURN, 0.0f);
    d.SetState(DIRECTOR_BATTER_UP, 0.0f);
    EXPECT_EQ(OSDGraphics::panels.batterIntro, 0);
    EXPECT_EQ(Count(EVENT_BATTER_UP), 1);
    world.batter = &batters[1];
    d.SetState(DIRECTOR_PITCHERS_TURN, 0.0f);
    d.SetState(DIRECTOR_BATTER_UP, 0.0f);
    EXPECT_EQ(OSDGraphics::panels.batterIntro, fastPlay ? 0 : 1);
    EXPECT_EQ(Count(EVENT_BATTER_UP), 2);
  }
}

// The camera path's clock goes with the players' time step, not the frame's: in slow
// motion it runs slow, and it stands while the paused players do (the game over, they move).
TEST_F(DirectorTest, TheCameraPathClockGoesWithThePlayersTime) {
  Start();
  const struct {
    int paused;
    float playerStep;
  } cases[] = {{0, 0.004f}, {1, 0.0f}, {1, 0.02f}};
  for (const auto& c : cases) {
    OSDGraphics::pauseWord = c.paused;
    world.playerStep = c.playerStep;
    const float before = d.cameraDirector.recorder.clock;
    for (int i = 0; i < 3; ++i) d.Update(kDt);
    EXPECT_NEAR(d.cameraDirector.recorder.clock - before, 3.0f * c.playerStep, 1e-6f) << c.paused;
  }
  OSDGraphics::pauseWord = 0;
}

// The substitute's model loads while the sound driver may own the drive: his reads go
// through it, and the setting is as it was afterwards.
TEST_F(DirectorTest, ASubstituteIsLoadedThroughTheSoundDriver) {
  Start();
  for (const int before : {0, 1}) {
    File::SetDiscReadViaSound(before);
    world.substituteReadsViaSound = -1;
    d.Substitute(1, 4, 51, 50, 1);
    d.SubstitutionApply();
    EXPECT_EQ(world.substituteReadsViaSound, 1) << before;
    EXPECT_EQ(File::SetDiscReadViaSound(0), before);
  }
}

// A substitution's event names the new man's slot in word 2 and leaves word 4, the stadium
// announcer's quiet flag, clear: every substitution is announced, the third baseman's too.
TEST_F(DirectorTest, ASubstitutionNamesItsSlotAndIsAnnounced) {
  Start();
  g_posted.clear();
  d.Substitute(1, 4, 51, 50, 0);
  ASSERT_EQ(Count(EVENT_SUBSTITUTION), 1);
  const int32_t words[6] = {1, 50, 4, 51, 0, 0};
  for (const Posted& p : g_posted) {
    if (p.event != EVENT_SUBSTITUTION) continue;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(p.words[i], words[i]) << i;
  }
}

// The umpire and the pitch-count panel read the strike word after the ball's four words.
TEST_F(DirectorTest, PitchCaughtTellsAStrikeFromABall) {
  for (int strike : {1, 0}) {
    g_posted.clear();
    world.lastPitch = strike;
    d.SetState(DIRECTOR_PITCH_CAUGHT, 0.0f);
    ASSERT_EQ(Count(EVENT_PITCH_RESULT), 1);
    for (const Posted& p : g_posted)
      if (p.event == EVENT_PITCH_RESULT) {
        EXPECT_EQ(p.words[4], strike);
      }
    d.SetState(DIRECTOR_BATTER_UP, 0.0f);
  }
}

// After a hit the fielding aid follows the ball: the landing marker while a fly ball the
// controller's side fields is still in the air (setting 16 on), the controlled player's
// marker (turned on by the ball in play when a controller fields) in mode 1 (a fielder to
// steer) until someone holds the ball (mode 2), off when the scorer hides it; a side the
// computer fields gets no marker.
TEST_F(DirectorTest, AFlyBallTheHumanSideFieldsShowsTheLandingMarkerAndTheFieldersColours) {
  constexpr uint32_t kInHit = 0x4000, kMarker = 0x200000;
  struct Case {
    const char* what;
    int computerFields, setting16, holder, hidden;
    uint32_t flags;
    float landingTime, pathTime;
    int showMarker, showShadow, mode;
  } cases[] = {
      {"fly ball, the controller fields", 0, 1, 0, 0, kInHit | kMarker, 3.0f, 1.0f, 1, 1, 1},
      {"the computer fields", 1, 1, 0, 0, kInHit | kMarker, 3.0f, 1.0f, 0, 1, 0},
      {"setting 16 off", 0, 0, 0, 0, kInHit | kMarker, 3.0f, 1.0f, 0, 1, 1},
      {"a ball without the marker flag", 0, 1, 0, 0, kInHit, 3.0f, 1.0f, 0, 1, 1},
      {"caught", 0, 1, 1, 0, kInHit | kMarker, 3.0f, 1.0f, 0, 0, 2},
      {"the scorer hides the marker", 0, 1, 0, 1, kInHit | kMarker, 3.0f, 1.0f, 0, 1, 0},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    d.ballMarker.showMarker = 0;
    world.autoFielding[world.offense ^ 1] = c.computerFields;
    world.settings[16] = c.setting16;
    world.holder = c.holder;
    world.hidden = c.hidden;
    world.flyFlags = c.flags;
    world.landingTime = c.landingTime, world.pathTime = c.pathTime;
    world.landing = Vec3{-60, 0, -180};
    // What the ball in play did: the marker on for a side a controller fields.
    OSDGraphics::PlayerMarkerModeSet(c.computerFields ? 0 : 1);
    const float before = std::fabs(d.ballMarker.position.z - world.landing.z);
    d.Update(kDt);
    EXPECT_EQ(d.ballMarker.showMarker, c.showMarker);
    EXPECT_EQ(d.ballMarker.showShadow, c.showShadow);
    EXPECT_EQ(OSDGraphics::playerMarkerMode, c.mode);
    // A shown marker heads for the landing point it was given.
    if (c.showMarker) { EXPECT_LT(std::fabs(d.ballMarker.position.z - world.landing.z), before); }
  }
  // Once the ball is past its landing time the marker goes.
  world.hidden = 0;
  d.ballMarker.showMarker = 1;
  world.landingTime = 1.0f, world.pathTime = 3.0f;
  d.Update(kDt);
  EXPECT_EQ(d.ballMarker.showMarker, 0);
}

TEST_F(DirectorTest, PitchHistoryKeepsSixPitches) {
  PitchHistory& h = d.pitchHistory;
  h.AtBatStart(1, 4, 77);
  for (int i = 0; i < 8; ++i) {
    int32_t selected[2] = {0, i};
    EventMan::Post(EVENT_PITCH_SELECTED, selected, 0, sizeof selected);
    const PitchResultEvent result{{static_cast<float>(i), 2.0f, 60.0f, 0.0f}, 0};
    EventMan::Post(EVENT_PITCH_RESULT, &result, 0, sizeof result);
  }
  EXPECT_EQ(h.CountGet(), 6);
  int slot = -1;
  Vec3 at{};
  ASSERT_TRUE(h.EntryGet(6, &slot, &at));
  EXPECT_EQ(slot, 7);
  EXPECT_FLOAT_EQ(at.x, 7.0f);
  // The same batter again keeps nothing of the last at-bat's count; a new one starts empty.
  h.AtBatStart(1, 4, 78);
  EXPECT_EQ(h.CountGet(), 0);
}

// ---- the director with the game flow ------------------------------------------------------

// The game flow paces the game by its own rules; the director follows its two words. The
// states the director enters are logged frame by frame.
class DirectorFlowTest : public DirectorTest {
 protected:
  void SetUp() override {
    DirectorTest::SetUp();
    g_playBall.scorer.halfInning = 0;
    Game_FrameTime = kDt;
  }
  // Frames in the loop's order until the director enters `until` (or the frame budget runs out).
  void Play(int until, int frames) {
    const int from = d.state;
    bool moved = false;
    for (int i = 0; i < frames; ++i) {
      flow.Update();
      OSDGraphics::Update(d.state, kDt);
      if (d.state != DIRECTOR_LEAVE) d.Update(kDt);  // the update in state 20 leaves the program
      moved = moved || d.state != from;
      if (moved && (entered.empty() || entered.back() != d.state)) entered.push_back(d.state);
      if (moved && d.state == until) break;
    }
  }
  std::vector<int> entered;
};

TEST_F(DirectorFlowTest, FromTheIntroToTheFirstBatter) {
  d.SetState(DIRECTOR_INTRO, 0.0f);
  Play(DIRECTOR_BATTER_UP, 60 * 60);
  const std::vector<int> expected = {DIRECTOR_HALF_INNING_BREAK, DIRECTOR_CHANGE_OF_SIDES, DIRECTOR_HALF_INNING_START,
                                     DIRECTOR_LINEUP, DIRECTOR_BATTER_UP};
  EXPECT_EQ(entered, expected);
  EXPECT_EQ(flow.playState, 3);
}

// Between the halves: the line score is up for its two seconds, then the game flow starts
// the next half and its first batter comes up. An attract game leaves at that break
// before the second inning instead.
TEST_F(DirectorFlowTest, HalfInningBreakGoesOnToTheNextHalf) {
  for (int gameType : {2, 6}) {
    SCOPED_TRACE(gameType);
    SetUp();
    world.settings[1] = gameType;
    world.inning = 1;
    entered.clear();
    d.SetState(DIRECTOR_INTRO, 0.0f);
    Play(DIRECTOR_BATTER_UP, 60 * 60);
    ASSERT_EQ(d.state, DIRECTOR_BATTER_UP);
    entered.clear();
    world.inning = 2;
    g_playBall.scorer.halfInning = 2;  // the top of the second comes next
    flow.playState = 13;
    flow.running = 1;
    Play(gameType == 6 ? DIRECTOR_LEAVE : DIRECTOR_BATTER_UP, 60 * 60);
    if (gameType == 6) {
      EXPECT_EQ(d.state, DIRECTOR_LEAVE);
      continue;
    }
    const std::vector<int> expected = {DIRECTOR_LINE_SCORE, DIRECTOR_HALF_INNING_BREAK, DIRECTOR_BATTER_UP};
    EXPECT_EQ(entered, expected);
  }
}

// ---- statistics -------------------------------------------------------------------------

class DirectorStatsTest : public DirectorTest {
 protected:
  static constexpr int kPlayer = 5;
  void SetUp() override {
    DirectorTest::SetUp();
    PlayerRecord* p = LowMem_Player(kPlayer);
    p->StatsLinkSet(2, LowMem_PtrToAddr(LowMem_GameLine(0)));
    PlayerStats::Clear(LowMem_GameLine(0));
  }
  int Line(int set, int (PlayerStats::*get)(int, int), int id) {
    PlayerStats::SetSelect(set);
    PlayerStats* st = PlayerStats::Get(LowMem_Player(kPlayer));
    PlayerStats::SetSelect(2);
    return st != nullptr ? (st->*get)(id, 0) : -1;
  }
  void Stat(int event, int id) {
    const int32_t words[2] = {id, kPlayer};
    EventMan::Post(event, words, 0, sizeof words);
  }
};

// A league game books every statistic into the game's lines and the season; an exhibition
// only into the game's lines. The line score is kept once, in the batting or fielding half.
TEST_F(DirectorStatsTest, LeagueGamesBookTwiceExhibitionsOnce) {
  struct Case {
    int gameType;
    int seasonBooks;
  } cases[] = {{0, 1}, {1, 1}, {4, 1}, {2, 0}, {6, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gameType);
    SetUp();
    world.settings[1] = c.gameType;
    world.inning = 3;
    world.offense = 1;
    const int seasonHitsBefore = Line(1, &PlayerStats::BattingAdd, 11);
    Stat(EVENT_STAT_BATTING, 11);
    Stat(EVENT_STAT_PITCHING, 22);
    Stat(EVENT_STAT_FIELDING, 2);
    EXPECT_EQ(Line(2, &PlayerStats::BattingAdd, 11), 1);
    EXPECT_EQ(Line(1, &PlayerStats::BattingAdd, 11), seasonHitsBefore + c.seasonBooks);
    EXPECT_EQ(Line(2, &PlayerStats::PitchingAdd, 22), 1);
    EXPECT_EQ(Line(2, &PlayerStats::FieldingAdd, 2), 1);
    EXPECT_EQ(PlayerStats::Selected(), 2);
    // Hits of the home half (batting), errors and strikeouts of the away half (fielding).
    EXPECT_EQ(LineScore::Get(1, 2, LineScore::kHits), 1);
    EXPECT_EQ(LineScore::Get(1, 10, LineScore::kHits), 1);
    EXPECT_EQ(LineScore::Get(0, 2, LineScore::kErrors), 1);
    EXPECT_EQ(LineScore::Get(0, 10, LineScore::kErrors), 1);
    EXPECT_EQ(LineScore::Get(0, 2, LineScore::kStrikeouts), 1);
    EXPECT_EQ(LineScore::Get(0, 10, LineScore::kStrikeouts), 0);  // no total for strikeouts
  }
}

// The splits follow the pitch situation; ids outside the tables book nothing.
TEST_F(DirectorStatsTest, SplitsFollowThePitchSituation) {
  struct Case {
    int event, id;
    int flag;  // pitch-situation flag set, -1 none
    int (PlayerStats::*get)(int, int);
    int splitId;
    int expected;
  } cases[] = {
      {EVENT_STAT_BATTING, 1, 0, &PlayerStats::BattingAdd, 2, 1},
      {EVENT_STAT_BATTING, 1, -1, &PlayerStats::BattingAdd, 2, 0},
      {EVENT_STAT_BATTING, 11, 4, &PlayerStats::BattingAdd, 19, 1},
      {EVENT_STAT_BATTING, 23, 2, &PlayerStats::BattingAdd, 26, 1},
      {EVENT_STAT_BATTING, 31, 0, &PlayerStats::BattingAdd, 32, 1},
      {EVENT_STAT_BATTING, 44, 0, &PlayerStats::BattingAdd, 44, 0},
      {EVENT_STAT_PITCHING, 4, 5, &PlayerStats::PitchingAdd, 5, 1},
      {EVENT_STAT_PITCHING, 12, 6, &PlayerStats::PitchingAdd, 13, 1},
      {EVENT_STAT_PITCHING, 5, 5, &PlayerStats::PitchingAdd, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.event << " id " << c.id);
    SetUp();
    world.settings[1] = 2;
    if (c.flag >= 0) d.pitchSituation[c.flag] = 1;
    Stat(c.event, c.id);
    EXPECT_EQ(Line(2, c.get, c.splitId), c.expected);
  }
}

// At the way out a league game takes its game lines back out of the season; an exhibition
// leaves the season as it was. The block is parked for the front end.
TEST_F(DirectorStatsTest, ExitSettlesTheSeasonAndParksTheBlock) {
  for (int gameType : {0, 2}) {
    SCOPED_TRACE(gameType);
    SetUp();
    world.settings[1] = gameType;
    SetGameSetting(LowMem_Settings(), 1, gameType);
    ASSERT_EQ(LowMem_GameTeam(0)->roster.Add(kPlayer), 0);
    PlayerStats::SetSelect(1);
    PlayerStats::Get(LowMem_Player(kPlayer))->BattingAdd(11, 7);
    PlayerStats::SetSelect(2);
    Stat(EVENT_STAT_BATTING, 11);
    flow.gameOver = 1;
    d.ExitSteps();
    EXPECT_EQ(Line(1, &PlayerStats::BattingAdd, 11), 7);
    EXPECT_EQ(LineScore::Get(0, 10, LineScore::kHits), 1);  // a finished game keeps its line score
    uint8_t hits = LowMem_LineScore()[60];
    LowMem_LineScore()[60] = 0;
    ASSERT_TRUE(LoadLowMemBlock(Game_LowMemDesc()));
    EXPECT_EQ(LowMem_LineScore()[60], hits);
  }
}

// ---- intro movie and the way out ---------------------------------------------------------

TEST(DirectorIntroMovieTest, PathsByStadiumAndTimeOfDay) {
  struct Case {
    int stadium, night;
    const char* path;
  } cases[] = {
      {0, 0, "Frontend/Movies/Day/51_Day.pss"},
      {0, 1, "Frontend/Movies/Night/51_Night.pss"},
      {29, 1, "Frontend/Movies/Night/87_Night.pss"},
      {30, 1, "Frontend/Movies/SPNight/90_Night.pss"},
      {34, 0, "Frontend/Movies/SPDay/91_Day.pss"},
      {35, 0, nullptr},
      {-1, 0, nullptr},
  };
  for (const Case& c : cases) {
    char path[64] = "";
    EXPECT_EQ(CDirector::IntroMoviePath(c.stadium, c.night, path, sizeof path), c.path != nullptr) << c.stadium;
    if (c.path) {
      EXPECT_STREQ(path, c.path);
    }
  }
}

TEST_F(DirectorTest, IntroMovieNeedsAFreeDrive) {
  world.settings[27] = 30;
  world.settings[6] = 1;
  d.UpdateIntroMovie();
  EXPECT_EQ(Count(EVENT_INTRO_MOVIE_START), 1);
  EXPECT_EQ(Count(EVENT_INTRO_MOVIE_END), 1);
  EXPECT_EQ(cdSemaphore::Owner(), 0);
  cdSemaphore::Aquire(1);
  EXPECT_EXIT(d.UpdateIntroMovie(), ::testing::ExitedWithCode(1), "can't acquire cd subsystem");
  cdSemaphore::Reset();
}

TEST_F(DirectorTest, ExitRecordIsTheFrontEndOrTheMatchAfterRestart) {
  Game_FrontEndPath[0] = 0;
  CDirector::ExitRecord r = d.ExitRecordGet();
  EXPECT_STREQ(r.path, "cdrom0:\\KZQP_431.56;1");
  ASSERT_EQ(r.argc, 1);
  EXPECT_STREQ(r.argv[0], "warmboot");
  d.restart = 1;
  r = d.ExitRecordGet();
  EXPECT_STREQ(r.path, "cdrom0:\\MAINPLAY.ELF;1");
  EXPECT_EQ(r.argc, 0);
}

// State 20 takes the program out: the test program has no front end beside it, so the
// program change reports it and ends with a failure status.
TEST_F(DirectorTest, StateLeaveChangesProgram) {
  d.state = DIRECTOR_LEAVE;
  EXPECT_EXIT(d.Update(kDt), ::testing::ExitedWithCode(1), "KZQP_431");
}

// A game in which nothing moves any more ends the program with a message.
// Pitches that never count (the ball moves, the scoreboard does not) are a game that
// cannot go on as well; a scoreboard that changes now and then keeps the game going.
TEST_F(DirectorTest, AGameThatGetsNowhereEndsTheProgram) {
  Start();
  flow.playState = 6;
  world.ballMoving = 1;
  for (int i = 0; i < 60 * 1000; ++i) {
    if (i % (60 * 600) == 0) ++world.scoreboard;  // a pitch counts every ten minutes
    d.Update(kDt);
  }
  EXPECT_EXIT(
      {
        for (int i = 0; i < 60 * 1000; ++i) d.Update(kDt);
      },
      ::testing::ExitedWithCode(1), "The game cannot go on: no pitch counted");
}

// A stuck game says why it is stuck when it knows: a side played by a controller whose
// script has ended gets no button any more, whatever it waits for.
TEST_F(DirectorTest, AStuckGameEndsTheProgram) {
  const struct {
    const char* name;
    int cpu[2];
    const char* script;  // nullptr: no controller script
    const char* message;
  } cases[] = {
      {"computer sides", {1, 1}, nullptr, "The game cannot go on: nothing has changed for 300 s \\(director state"},
      {"a controller's script has ended", {1, 0}, "0 plug 0 digital\n",
       "A controller plays a side, and no button can come from the controllers any more"},
  };
  for (const auto& c : cases) {
    SetUp();
    plat::PadHostReset();
    if (c.script != nullptr) {
      plat::PadHostLoadScript(c.script, "test");
      Pad::OpenAll();
      Pad::PollAll();
    }
    world.cpu[0] = c.cpu[0];
    world.cpu[1] = c.cpu[1];
    Start();
    flow.playState = 4;
    d.Update(kDt);
    EXPECT_EXIT(
        {
          for (int i = 0; i < 60 * 400; ++i) d.Update(kDt);
        },
        ::testing::ExitedWithCode(1), c.message)
        << c.name;
  }
  plat::PadHostReset();
  std::memset(Pad::Record(0), 0, sizeof(PadRecord) * Pad::kCount);
}

}  // namespace
