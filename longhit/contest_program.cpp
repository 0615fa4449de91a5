#include "longhit/contest_program.h"

#include <cstdio>

#include "core/event_man.h"
#include "core/game.h"
#include "core/program.h"
#include "director/director.h"
#include "longhit/contest_play_manager.h"
#include "longhit/contest_world.h"
#include "models/player_manager.h"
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

}  // namespace

void ContestProgram_Install() {
  g_program = kProgramContest;
  Game_ContestInit = &ContestProgram_Init;
  Game_ContestFrame = &ContestProgram_Frame;
}

void ContestProgram_Init() {
  g_managerTest.WorldSet(ContestWorld_Program());
  g_managerTest.Init();
  g_managerTest.ContestStart();
  // Start-up leaves the picture covered; the contest uncovers it as it begins.
  FeSystem::FadeStart(0, nullptr, 0, 10, 1.0f);
}

void ContestProgram_Frame(float dt) {
  // Until the contest has its own shots, one camera behind the plate looks out over the
  // batter, the pitcher and the park.
  g_mainCamera.SetViewWindow(0.5f);
  g_mainCamera.LookAt(Vec3{0.0f, 14.0f, 110.0f}, Vec3{0.0f, 3.0f, 30.0f});
  g_managerTest.Update();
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
  if (g_managerTest.PlayStateGet() == kContestShown) {
    WinnerPrint();
    g_director.ExitToFrontEnd();
  }
}
