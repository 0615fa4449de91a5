// The program's match as the game flow sees it: the match object, its teams and their
// bodies, the ball manager, the pads and the settings, the director's instant replay, the
// overlay's screens and the commentary. Every call of GameFlowWorld is answered here.
#include "core/game.h"
#include "core/game_flow.h"
#include "core/league_data.h"
#include "core/pad.h"
#include "director/director.h"
#include "director/instant_replay.h"
#include "models/anim_skel.h"
#include "models/player_manager.h"
#include "motion/player_motion.h"
#include "osd/osd_graphics.h"
#include "sim/ball_manager.h"
#include "sim/batter.h"
#include "sim/bplayer.h"
#include "sim/pitcher.h"
#include "sim/play_ball.h"
#include "sim/scorer.h"
#include "sim/team.h"
#include "src/Audio/play_by_play.h"

int GameFlowWorld::SkipBool() {
  for (int pad = 0; pad < 2; ++pad) {
    const PadRecord* record = Pad::Record(pad);
    if (record != nullptr && record->read && (record->pressed & 0x0040)) {
      return 1;
    }
  }
  return 0;
}

// The players' frame (the step the player manager last stepped with, 0 while paused) at
// the animation's time scale.
float GameFlowWorld::TimerStep() { return PlayerManager::animStep * AnimTimeScale; }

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
  // The place in the batting order, not the player: a pinch hitter bats in his slot's place,
  // and the batter's sacrifice-bunt choice is made by the place (the top and the bottom of
  // the order).
  int BatterWordGet() override { return Offense()->battingOrderPosition; }
  int BatterReadyBool() override { return Offense()->BatterReadyBool(); }
  CPlayerMotion* BatterBodyGet() override {
    CBatter* batter = Offense()->BatterGet();
    return batter != nullptr && batter->inBox ? batter->body : nullptr;
  }

  int BatteryPresentBool() override { return Body(0) != nullptr && Defense()->PitcherGet() != nullptr ? 1 : 0; }
  int CatcherBodyPresentBool() override { return Body(1) != nullptr ? 1 : 0; }
  int Slot0RoleGet() override { return Defense()->slots[0].RoleGet(); }
  int BodyTaskGet(int slot) override { return Body(slot) != nullptr ? Body(slot)->role : 0; }
  void BodyTaskAssign(int slot, int task) override {
    if (Body(slot) != nullptr) CPlayerMotion::AssignTask(Body(slot), task, nullptr, 0);
  }
  void PitchReadySet(int value) override {
    if (Body(0) != nullptr) Body(0)->pitcherTask.autoPitch = value;
  }
  void RoleGive(int slot, int role) override { Defense()->slots[slot].RoleChange(role); }
  void PitcherReset() override {
    // Before the first match set-up the pitcher is not bound to his slot yet.
    CPitcher* p = Defense()->slots[0].PitcherGet();
    if (p->slot != nullptr) p->Reset();
  }

  // A batting-team body that is running its runner task in action 11 to 13.
  int RunnerBusyBool() override {
    CTeam* t = Offense();
    for (int s = t->LineupFirstGet(1); s <= t->LineupLastGet(1); ++s) {
      const CPlayerMotion* b = t->slots[s].body;
      if (b != nullptr && !b->parked && b->role == 5 && b->runnerTask.actionNumber >= 11 &&
          b->runnerTask.actionNumber <= 13) {
        return 1;
      }
    }
    return 0;
  }
  int RunnersSettledBool() override { return Offense()->RunnersStillBool(); }
  int RunnerToScoreBool() override { return Offense()->RunnerHomeBool(); }
  void BattingBodiesIdle() override {
    CTeam* t = Offense();
    for (int s = 0; s < CTeam::kSlots; ++s) {
      CPlayerMotion* b = t->slots[s].body;
      if (b != nullptr && b->role == 1) CPlayerMotion::TaskIdle(b, 1);
    }
  }

  void BallReset() override {
    g_ballManager.flags = 0;
    g_ballManager.hitMarks = 0;
    g_ballManager.holder = nullptr;
    g_ballManager.batTiming.BattingTeamSet(1);
    if (Body(0) != nullptr) g_ballManager.BallToHand(&Body(0)->skeleton, 0);
  }
  int Slot0RoleStateGet() override {
    CHuman* h = Defense()->slots[0].HumanGet();
    return h != nullptr ? h->moveState : 0;
  }
  void PitcherBodyIdle() override {
    if (Body(0) != nullptr) CPlayerMotion::TaskIdle(Body(0), 1);
  }
  void BatterBodyIdle() override {
    CPlayerMotion* b = BatterBodyGet();
    if (b != nullptr) CPlayerMotion::TaskIdle(b, 1);
  }
  // The pitcher role's words (a pitch is in progress from its set-up until it hands the
  // slot back; its live-play word is the role's done mark) and his body's pitcher task.
  int PitchInProgressBool() override { return Defense()->slots[0].PitcherGet()->ready; }
  int PitcherActionWordGet() override { return Defense()->slots[0].PitcherGet()->stateCode; }
  int PitcherLivePlayGet() override { return Defense()->slots[0].PitcherGet()->done; }
  void LivePlayClear() override { Defense()->slots[0].PitcherGet()->done = 0; }
  int PitcherTaskStateGet() override { return Body(0) != nullptr ? Body(0)->pitcherTask.action.state : 0; }
  int PitcherMotionBool() override { return Body(0) != nullptr ? Body(0)->pitcherTask.MotionBool() : 0; }
  int PitcherDeliveryBool() override { return Body(0) != nullptr ? Body(0)->pitcherTask.DeliveryBool() : 0; }
  void CatcherDefaultStart() override {
    if (Body(1) != nullptr) Body(1)->catcherTask.DefaultStart();
  }
  void CatcherGivesBall() override {
    CatcherDefaultStart();
    if (Body(0) != nullptr) Body(0)->pitcherTask.BallGive();
  }
  int CatcherHoldsBallBool() override {
    return Body(1) != nullptr && g_ballManager.holder == &Body(1)->skeleton ? 1 : 0;
  }
  // The body the pitcher delivers to (the catcher's, bound at his set-up).
  int PitcherReceiverHoldsBallBool() override {
    const CPitcher* p = Defense()->slots[0].PitcherGet();
    return p->catcherBody != nullptr && g_ballManager.holder == &p->catcherBody->skeleton ? 1 : 0;
  }
  float BallSlowTimeGet() override { return g_ballManager.slowTime; }
  float BallHeldTimeGet() override { return g_ballManager.heldTime; }
  int HomeRunDecisionGet() override { return g_ballManager.homeRunWord; }
  int GroundRuleDoubleDecisionGet() override { return g_ballManager.groundRuleDoubleDecision; }
  int HolderNumberGet() override { return g_ballManager.holder != nullptr ? g_ballManager.holder->slot : -1; }
  int HolderTaskGet() override {
    const Kinematics* h = g_ballManager.holder;
    const CPlayerMotion* b = h != nullptr ? CPlayerMotion::GetPlayer(h->team, h->slot) : nullptr;
    return b != nullptr ? b->role : 0;
  }
  // A catcher who caught a pitch with a throw to a base asked of him throws it from the
  // catch (or from standing); until the ball leaves his hand the play goes on.
  int HolderThrowingBool() override {
    const Kinematics* h = g_ballManager.holder;
    const CPlayerMotion* b = h != nullptr ? CPlayerMotion::GetPlayer(h->team, h->slot) : nullptr;
    if (b == nullptr || b->role != BODY_CATCHER) return 0;
    const int s = b->catcherTask.action.state;
    return s == catcher_state::kCatchThrow || s == catcher_state::kBaseThrow ? 1 : 0;
  }
  void DefensiveReset() override { Defense()->BallToPitcher(); }
  // A home-run ball lying in the stands is fetched into the batting side's slot-0 hand (the
  // glove hand of a mirrored body), with no catch event.
  void BallToBattingPitcher() override {
    CPlayerMotion* b = Offense()->slots[0].body;
    if (b == nullptr) return;
    const bool mirrored = (b->skeleton.skel.stateFlags & SKEL_MIRRORED) != 0;
    g_ballManager.BallCatch(&b->skeleton, mirrored ? 1 : 0, 0);
  }
  int HalfInningBreakEndedBool() override { return g_director.halfInningBreakEnded; }
  int CommentaryIdleBool() override { return PlayByPlay::IdleBool(); }
  // The fielder the fielding side's coach sent for the ball (its primary), -1 none.
  int TrackedFielderSlotGet() override { return Defense()->coach.primary; }
  // The state of the catcher's action (1: back in his default crouch).
  int CatcherTaskWordGet() override { return Body(1) != nullptr ? Body(1)->catcherTask.action.state : 0; }
  // The game flow asks once the play is over, before it posts the play's end with the
  // answer: the replay judges the play and stops recording first.
  int ReplayAutoPendingBool() override {
    g_instantReplay.PlayEnd(1);
    return g_instantReplay.AutoPendingBool();
  }
  int ReplayDoneBool() override { return g_instantReplay.done; }
  int ReplayHighlightPendingBool() override { return g_instantReplay.HighlightReadyBool(); }
  int OverlayOpenBool() override { return OSDGraphics::screen != OSD_SCREEN_IN_PLAY ? 1 : 0; }
};

}  // namespace

GameFlowWorld* GameFlowWorld_Program() {
  static ProgramFlowWorld world;
  return &world;
}
