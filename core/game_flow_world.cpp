// The program's match as the game flow sees it: the match object, its teams and their
// bodies, the ball manager, the pads and the settings. Answers whose owners are not built
// yet (commentary, overlay screens, instant replay, the director's half-inning break, the
// pitcher's delivery phases) keep the defaults of GameFlowWorld until they are.
#include "core/game.h"
#include "core/game_flow.h"
#include "core/league_data.h"
#include "core/pad.h"
#include "models/player_manager.h"
#include "motion/player_motion.h"
#include "sim/ball_manager.h"
#include "sim/batter.h"
#include "sim/bplayer.h"
#include "sim/play_ball.h"
#include "sim/scorer.h"
#include "sim/team.h"

int GameFlowWorld::SkipBool() {
  for (int pad = 0; pad < 2; ++pad) {
    const PadRecord* record = Pad::Record(pad);
    if (record != nullptr && record->read && (record->pressed & 0x0040)) {
      return 1;
    }
  }
  return 0;
}

float GameFlowWorld::TimerStep() { return Game_FrameTime; }

int GameFlowWorld::FastPlayGet() { return GetGameSetting(LowMem_Settings(), 68); }

CScorer* GameFlowWorld::ScorerGet() { return Scorer_Program(); }

uint32_t GameFlowWorld::BallFlagsGet() { return g_ballManager.flags; }

int GameFlowWorld::DeadBallTimeoutBool() { return g_ballManager.stoppedBallEnd ? 1 : 0; }

void GameFlowWorld::InningsClear() { LineScore::InningsClear(); }

namespace {

class ProgramFlowWorld : public GameFlowWorld {
 public:
  static CTeam* Offense() { return g_playBall.OffenseGet(); }
  static CTeam* Defense() { return g_playBall.DefenseGet(); }
  static CPlayerMotion* Body(int slot) { return Defense()->slots[slot].body; }

  int BattingSideGet() override { return Offense()->side; }
  void GameInit() override { g_playBall.GameInit(); }
  void SidesSwitch(int flag) override { g_playBall.SidesSwitch(flag); }
  void NextPlay() override { g_playBall.NextPlay(); }
  void NextPlayScorer() override { g_playBall.NextPlayScorer(); }
  void PlayerActiveSet(int team, int slot, int active) override { PlayerManager::SetPlayerActive(team, slot, active); }
  int BatterPresentBool() override { return Offense()->BatterGet() != nullptr ? 1 : 0; }
  void BatterUp() override { Offense()->BatterUp(); }
  int BatterWordGet() override { return Offense()->batterPlayerId; }
  int BatterReadyBool() override { return Offense()->BatterReadyBool(); }
  CPlayerMotion* BatterBodyGet() override {
    CBatter* batter = Offense()->BatterGet();
    return batter != nullptr && batter->inBox ? batter->body : nullptr;
  }

  int BatteryPresentBool() override { return Body(0) != nullptr && Defense()->PitcherGet() != nullptr ? 1 : 0; }
  int CatcherBodyPresentBool() override { return Body(1) != nullptr ? 1 : 0; }
  int Slot0RoleGet() override { return Defense()->slots[0].RoleGet(); }
  int BodyTaskGet(int slot) override { return Body(slot) != nullptr ? Body(slot)->activeTask : 0; }
  void BodyTaskAssign(int slot, int task) override {
    if (Body(slot) != nullptr) CPlayerMotion::AssignTask(Body(slot), task, nullptr, 0);
  }
  void PitchReadySet(int value) override {
    if (Body(0) != nullptr) Body(0)->pitchReady = value;
  }
  void RoleGive(int slot, int role) override { Defense()->slots[slot].RoleChange(role); }
  void DefensiveReset() override { Defense()->BallToPitcher(); }
};

}  // namespace

GameFlowWorld* GameFlowWorld_Program() {
  static ProgramFlowWorld world;
  return &world;
}
