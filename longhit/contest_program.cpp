#include "longhit/contest_program.h"

#include <cstdio>

#include "core/event_man.h"
#include "core/game.h"
#include "core/league_data.h"
#include "core/pad.h"
#include "core/team_record.h"
#include "core/program.h"
#include "director/director.h"
#include "longhit/contest_board.h"
#include "longhit/contest_board_screen.h"
#include "longhit/contest_director.h"
#include "longhit/contest_play_manager.h"
#include "longhit/contest_world.h"
#include "models/player_manager.h"
#include "osd/fe_library.h"
#include "osd/fe_message_box.h"
#include "osd/fe_system.h"
#include "scene/camera.h"
#include "motion/player_motion.h"
#include "scene/ball_object.h"
#include "scene/bat_object.h"
#include "sim/ball_manager.h"
#include "sim/physics_world.h"

extern BallObject g_ballObject;
extern PhysicsWorld g_physicsWorlds[2];

namespace {

constexpr int kContestShown = 19;
constexpr int kPlateUmpire = 0;

ContestDirector g_contestDirector;
ContestStandingsBoard g_board;
ContestWinnerScreen g_winner;

// Newly pressed buttons of either controller.
int PressedEither() {
  int pressed = 0;
  for (int pad = 0; pad < 2; ++pad)
    if (const PadRecord* r = Pad::Record(pad)) pressed |= r->pressed;
  return pressed;
}

// The board and the winner screen read the controllers while they are up. No announcer
// speaks in the contest yet, so the board's introductions follow one another at once.
void ScreensStep() {
  const int pressed = PressedEither();
  // The match's overlay update, which answers its message boxes, does not run in the
  // contest: the board's replay notice is answered here.
  if (g_feMessageBox != nullptr && g_feMessageBox->state != 0) g_feMessageBox->Input(uint32_t(pressed));
  if (g_board.shown) {
    g_board.Update(pressed, 1, g_feMessageBox != nullptr ? g_feMessageBox->result : 0);
    g_board.announce = -1;
  }
  if (g_winner.shown) g_winner.Update(pressed);
}

// The winner once the contest is over: the last entrant still in it.
void WinnerPrint() {
  const HomeRunContest& c = g_managerTest.contest;
  int winner = -1;
  for (int i = 0; i < c.entrantCount; ++i)
    if (c.entrants[i].active) winner = i;
  std::printf("Home-run contest over: the winner is entrant %d", winner);
  if (winner >= 0) {
    std::printf(" (%d home runs, longest %.1f ft)", c.entrants[winner].totalHomeRuns,
                static_cast<double>(c.entrants[winner].longestOverall));
  }
  std::printf("\n");
}

// The contest's flow over the program: the motion layer's idle flag, the plate umpire, the
// fades, the standings board and the winner screen, and the way out. The batter card, the
// end menu, the contest's cameras and its replay are not built yet: those calls do nothing.
class ProgramStage : public ContestStage {
 public:
  void IdleAllowedSet(int allowed) override { g_idleResetFlag = allowed; }
  void UmpireMainAlphaSet(int alpha) override { PlayerManager::SetUmpireMainAlpha(kPlateUmpire, alpha); }
  // No intro movie is played before the contest.
  int IntroOverBool() override { return 1; }
  void FadeIn() override { FeSystem::FadeStart(0, nullptr, 0, 19, 1.0f); }
  void FadeOut(int32_t* done, int32_t value) override { FeSystem::FadeStart(1, done, value, 10, 1.0f); }
  void BoardOpen(int afterRound, int replay) override {
    g_board.Show(g_managerTest.contest, -1,
                 afterRound ? ContestStandingsBoard::kModeAfterRound : ContestStandingsBoard::kModeIntroduction, replay);
  }
  int WinnerShow() override { return g_winner.Show(g_managerTest.contest, LowMem_Settings(), -1); }
  void WinnerClose() override { g_winner.Close(); }
  void EndMenuOpen() override {}
  void BatterCardShow(int) override {}
  void BatterCardHide() override {}
  int EntrantPlayerGet(int entrant) override {
    TeamRecord* team = LowMem_GameTeam(0);
    return team && entrant >= 0 ? team->roster.PlayerInGroup(0, entrant) : -1;
  }
  void CameraFollowSet(int) override {}
  void MarkersOff() override {}
  void ReplayStart() override {}
  void TimingStep(float) override {}
  Vec3 BallLaunchGet() override { return g_ballManager.batContact.launchVelocity; }
  float PitchSpeedGet() override { return g_ballManager.lastPitchSpeed; }
  void ExitToFrontEnd() override { g_director.ExitToFrontEnd(); }
};

ProgramStage g_stage;
int quitting = 0;

}  // namespace

int ContestProgram_OverlayScreenGet() { return g_board.shown ? 1 : 0; }

void ContestProgram_Install() {
  g_program = kProgramContest;
  Game_ContestInit = &ContestProgram_Init;
  Game_ContestFrame = &ContestProgram_Frame;
}

void ContestProgram_Init() {
  g_managerTest.WorldSet(ContestWorld_Program());
  g_managerTest.Init();
  quitting = 0;
  g_board = ContestStandingsBoard{};
  g_winner = ContestWinnerScreen{};
  // Start-up leaves the picture covered; the flow uncovers it as the contest begins.
  g_contestDirector.Bind(&g_managerTest, ContestWorld_Program(), &g_stage);
  g_contestDirector.Start();
}

void ContestProgram_Frame(float dt) {
  // Until the contest has its own shots, one camera behind the plate looks out over the
  // batter, the pitcher and the park.
  g_mainCamera.SetViewWindow(0.5f);
  g_mainCamera.LookAt(Vec3{0.0f, 14.0f, 110.0f}, Vec3{0.0f, 3.0f, 30.0f});
  g_managerTest.Update();
  g_contestDirector.Update(dt);
  ScreensStep();
  PlayerBodiesReset();
  g_physicsWorlds[0].Update(dt);
  g_physicsWorlds[1].Update(dt);
  PlayerManager::Update(dt);
  for (BatObject& bat : g_bats) bat.Update(dt);
  g_ballObject.Update(dt);
  g_ballManager.Update(dt);
  g_managerTest.contest.DistanceUpdate();
  EventMan::AnimEventsPost();
  EventMan::FlushDeferred();
  FeSystem::FadeUpdate(dt);
  // The end menu is not built yet: once the contest's end is shown the program quits as
  // the menu's Quit would, through the flow's fade.
  if (g_managerTest.PlayStateGet() == kContestShown && !quitting) {
    quitting = 1;
    WinnerPrint();
    g_contestDirector.QuitStart();
  }
}
