// The program's match as the scorer sees it: the two teams of the match object, their
// line-up slots, runners and fielders, the coaches, the computer manager's pitchers of
// record, the bodies, the ball manager, the director's pads, the overlay's count panel and
// the stadium scoreboard. Every call of ScorerWorld is answered here (it has no defaults).
#include "sim/scorer_world.h"

#include "core/league_data.h"
#include "core/player_stats.h"
#include "core/game_flow.h"
#include "core/team_record.h"
#include "director/director.h"
#include "motion/player_motion.h"
#include "osd/osd_graphics.h"
#include "scene/scoreboard.h"
#include "sim/ball_manager.h"
#include "sim/baserunner.h"
#include "sim/batter.h"
#include "sim/bplayer.h"
#include "sim/fielder.h"
#include "sim/manager_ai.h"
#include "sim/pitcher.h"
#include "sim/play_ball.h"
#include "sim/scorer.h"
#include "sim/team.h"

namespace {

class ProgramScorerWorld : public ScorerWorld {
 public:
  static CTeam* Team(int side) { return side == kScorerOffense ? g_playBall.OffenseGet() : g_playBall.DefenseGet(); }
  static bool SlotOk(int slot) { return slot >= 0 && slot < CTeam::kSlots; }
  static CBPlayer* Slot(int side, int slot) {
    CTeam* team = Team(side);
    return team != nullptr && SlotOk(slot) ? &team->slots[slot] : nullptr;
  }
  // The holder's active role object when it fields (fielder, catcher or pitcher).
  static CFielder* Fielder(int slot) {
    CBPlayer* p = Slot(kScorerDefense, slot);
    if (p == nullptr) return nullptr;
    switch (p->role) {
      case ROLE_FIELDER: return p->FielderGet();
      case ROLE_CATCHER: return p->CatcherGet();
      case ROLE_PITCHER: return p->PitcherGet();
      default: return nullptr;
    }
  }
  static CBaserunner* Runner(int slot) {
    CBPlayer* p = Slot(kScorerOffense, slot);
    return p != nullptr && p->RoleGet() == ROLE_RUNNER ? p->BaserunnerGet() : nullptr;
  }
  // A word of the slot's runner, 0 when the slot has no runner.
  static int RunnerWord(int slot, int CBaserunner::*word) {
    CBaserunner* r = Runner(slot);
    return r != nullptr ? r->*word : 0;
  }
  // The fielding side's slots 2 up to its last fielding slot whose active role is the fielder.
  template <typename F>
  static void EachFielder(F f) {
    CTeam* d = Team(kScorerDefense);
    for (int s = 2; s <= d->LineupLastGet(0); ++s) {
      if (d->slots[s].role == ROLE_FIELDER) f(s, d->slots[s].FielderGet());
    }
  }
  // The player the scorer has just put out: the last filled entry of its out list.
  static int LastOutGet() {
    int slot = -1;
    for (int entry : Scorer_Program()->outList) slot = entry != -1 ? entry : slot;
    return slot;
  }

  float FrameTimeGet() override { return g_playBall.frameTimeStep; }
  // Paused as the frame loop sees it: the pause menu or a full screen holds the game.
  int PausedBool() override { return OSDGraphics::pauseWord == 1 ? 1 : 0; }
  int FrozenBool() override { return g_playBall.freeze; }
  int AwayFieldingBool() override { return g_playBall.awayTeam.fielding; }
  int HomeFlagGet(int side) override { return Team(side) != nullptr && !Team(side)->away; }
  Vec3 BaseTargetGet(int base, int variant) override { return g_playBall.BaseTargetGet(base, variant); }
  int InningsSettingGet() override { return GetGameSetting(LowMem_Settings(), 5); }

  int RoleGet(int side, int slot) override {
    CBPlayer* p = Slot(side, slot);
    return p != nullptr ? p->RoleGet() : 0;
  }
  int PlayerIdGet(int side, int slot) override {
    CBPlayer* p = Slot(side, slot);
    return p != nullptr ? p->playerId : -1;
  }
  Vec3 PosGet(int side, int slot) override {
    CTeam* team = Team(side);
    return team != nullptr && SlotOk(slot) ? team->SlotPosGet(slot) : Vec3{};
  }
  int MoveStateGet(int side, int slot) override {
    CBPlayer* p = Slot(side, slot);
    CHuman* h = p != nullptr ? p->HumanGet() : nullptr;
    return h != nullptr ? h->moveState : 0;
  }

  // The action the slot's body plays in its present role (the catcher's stand with the ball
  // is 8, his return windup 16), 0 without a body or a role.
  int BodyMotionStateGet(int side, int slot) override {
    CBPlayer* p = Slot(side, slot);
    return p != nullptr && p->body != nullptr ? p->body->ActionStateGet() : 0;
  }
  void RoleSet(int side, int slot, int role) override {
    CBPlayer* p = Slot(side, slot);
    if (p != nullptr) p->RoleChange(role);
  }
  // A command to the slot's active role is its one-frame command word, which the body's
  // task of that role reads in the slot's body step.
  void RoleCommand(int side, int slot, int command) override {
    CBPlayer* p = Slot(side, slot);
    CHuman* h = p != nullptr ? p->HumanGet() : nullptr;
    if (h != nullptr) h->SlotStateSet(command);
  }
  int LastFieldingSlotGet() override { return Team(kScorerDefense)->LineupLastGet(0); }

  int BatterSlotGet() override { return Team(kScorerOffense)->batterSlot; }
  int BatterInBoxBool() override {
    CTeam* team = Team(kScorerOffense);
    return SlotOk(team->batterSlot) && team->slots[team->batterSlot].RoleGet() == ROLE_BATTER ? 1 : 0;
  }
  int RunnerBool(int slot) override { return Runner(slot) != nullptr; }
  int RunnerIndexGet(int slot) override {
    CBaserunner* r = Runner(slot);
    return r != nullptr ? r->basePathIndex : -1;
  }
  int RunnerOnIndexGet(int index) override {
    CBaserunner* r = Team(kScorerOffense)->BasePathPlayerGet(index, index);
    return r != nullptr && r->slot != nullptr ? r->slot->index : -1;
  }
  int BaseOccupantGet(int index) override {
    CBaserunner* r = Team(kScorerOffense)->BaseOccupantGet(index, 0);
    return r != nullptr && r->slot != nullptr ? r->slot->index : -1;
  }
  int RunnerCountOnIndex(int index) override {
    int n = 0;
    for (int s = 0; s < CTeam::kSlots; ++s) {
      CBaserunner* r = Runner(s);
      n += r != nullptr && r->basePathIndex == index && !Scorer_Program()->OutBool(s) ? 1 : 0;
    }
    return n;
  }
  // The base he touches, or the one he runs to between bases: a runner heading back to
  // the base he left is judged there, not at the next one.
  int RunnerBaseGet(int slot) override {
    CBaserunner* r = Runner(slot);
    if (r == nullptr) return 0;
    if (r->onBase != 0) return r->onBase;
    if (r->targetBase >= 1 && r->targetBase <= 4) return r->targetBase;
    return r->basePathIndex < 0 ? 0 : r->basePathIndex / 2 + 1;
  }
  int RunnerStateGet(int slot) override { return RunnerWord(slot, &CBaserunner::runState); }
  int RunnerOnPitchBool(int slot) override { return RunnerWord(slot, &CBaserunner::stealFlag); }
  // Running on his own: he left on a steal jump and holds that run until the runners stand
  // still again.
  int RunnerOnOwnBool(int slot) override { return RunnerWord(slot, &CBaserunner::holdFlag); }
  // A running burst is in force (the next play's set-up ends it).
  int RunnerPendingStopBool(int slot) override { return RunnerWord(slot, &CBaserunner::burstActive); }
  int RunnerReturningBool(int slot) override { return RunnerWord(slot, &CBaserunner::runningBack); }
  float RunnerTimeOnBaseGet(int slot) override {
    CBaserunner* r = Runner(slot);
    return r != nullptr ? r->timeAtBase : 0.0f;
  }
  int RunnerHeadedForBool(int slot, int base) override {
    CBaserunner* r = Runner(slot);
    return r != nullptr ? r->BaseIsMineBool(base) : 0;
  }
  int RunnerPitcherGet(int slot) override {
    CBaserunner* r = Runner(slot);
    return r != nullptr ? r->pitcherId : -1;
  }
  int PathsCrossBool(int holder, int runner) override {
    CFielder* f = Fielder(holder);
    CBaserunner* r = Runner(runner);
    return f != nullptr && r != nullptr ? f->PathsCrossBool(r) : 0;
  }
  void RunnerSendHome(int slot) override {
    if (CBaserunner* r = Runner(slot)) r->SendHome();
  }
  void RunnerSendTwoBases(int slot) override {
    if (CBaserunner* r = Runner(slot)) r->SendTwoBases();
  }
  void RunnerReturn(int slot, int /*base*/, int /*atOnce*/) override {
    // Back to the base he started from; placing the body there at once on a dead ball is
    // the body's part.
    CBaserunner* r = Runner(slot);
    if (r != nullptr) r->BackToStart();
  }
  void RunComplete(int slot) override {
    CBaserunner* r = Runner(slot);
    if (r != nullptr) r->RunComplete();
  }
  void RunnerPlayEnd(int slot) override {
    CBaserunner* r = Runner(slot);
    if (r != nullptr) r->PlayEnd();
  }
  void SpeedBurstEnd(int slot) override {
    CBaserunner* r = Runner(slot);
    if (r != nullptr) r->SpeedBurst(0, 0.0f, 0.0f);
  }
  void MustRetouchSendBack() override { Team(kScorerOffense)->coach.RunnersSend(); }
  int BatterStruckOutBool() override {
    CBatter* b = Team(kScorerOffense)->CurrentBatterGet();
    return b != nullptr ? b->strikeoutBooked : 0;
  }
  void BatterReady() override {
    CBatter* b = Team(kScorerOffense)->CurrentBatterGet();
    if (b != nullptr) b->NewPitch();
  }
  void RunnerOffField(int slot) override {
    CBPlayer* p = Slot(kScorerOffense, slot);
    if (p != nullptr) p->RunnerLeave();
  }
  void BatterOff() override { Team(kScorerOffense)->BatterOff(); }
  // A walk or a hit batter: the batting side's coach sends the forced runners on.
  void RunnersTakeBases() override { Team(kScorerOffense)->coach.RunnersForcedRun(0); }
  void BatterReset() override { Team(kScorerOffense)->BatterReset(); }
  // After a dead ball (a foul) the batter who set off for first takes the box again.
  void BatterToBox() override { Team(kScorerOffense)->BatterReset(); }
  void RunnerChaseCancel(int runner) override { Team(kScorerDefense)->RunnerChaseCancel(runner); }
  // The third out on a throw play: the batting side's runners finish their runs and leave.
  void RunnersInningOver() override { Team(kScorerOffense)->FieldLeave(LastOutGet()); }
  // Each out: the fielders let go of the runner put out (at the third out they leave, and
  // so do the batting side's runners and batter).
  void OutReaction(int side) override { Team(side)->FieldLeave(LastOutGet()); }
  // The end of the game: everybody leaves the field.
  void PlayEndReaction(int side) override { Team(side)->FieldLeave(-1); }

  int HolderSlotGet() override { return Team(kScorerDefense)->holderSlot; }
  // The fielder the fielding side's coach sent for the ball.
  int AssignedFielderGet() override { return Team(kScorerDefense)->coach.primary; }
  int BallHandlerSlotGet() override { return Team(kScorerDefense)->ballHandlerSlot; }
  void BallHandlerSet(int slot) override { Team(kScorerDefense)->ballHandlerSlot = slot; }
  float HoldTimeGet() override { return Team(kScorerDefense)->holdTime; }
  int BaseNearGet(int slot) override { return Team(kScorerDefense)->BaseNearGet(slot); }
  void FacingsApply() override { Team(kScorerDefense)->FacingsApply(); }
  int TagRangeBool(int slot, int base) override {
    CFielder* f = Fielder(slot);
    return f != nullptr ? f->TagRangeBool(base) : 0;
  }
  void TagReceive(int holder, int runner, int atHome) override {
    CFielder* f = Fielder(holder);
    if (f != nullptr) f->TagReceive(runner, atHome);
  }
  void TagTargetSet(int holder, int runner, int linkOnly) override {
    CFielder* f = Fielder(holder);
    if (f == nullptr) return;
    if (linkOnly) {
      f->TagTargetClear(runner);
    } else {
      f->TagTargetSet(runner);
    }
  }
  // The tag's result from the holder's fielder task: 1 made (its tag reached the mark off
  // the base, or a touch tag put the runner out), 0 missed (the runner touched a base), -1
  // none yet. A plain skeleton (the
  // rules tested alone) reports none: such tests decide the tag themselves.
  int TagResultGet(int holder) override {
    CBPlayer* p = Slot(kScorerDefense, holder);
    CPlayerMotion* b = p != nullptr ? p->body : nullptr;
    if (b == nullptr || b->role != BODY_FIELDER || !SkelAnimatedBool(&b->skeleton)) return -1;
    const CTaskFielder& f = b->fielderTask;
    if (f.tagState == 1) return 1;
    // 0: the runner reacts, either tagged out by a touch tag or safe on a base.
    if (f.tagState == 0) return f.runner != nullptr && f.runner->action.state == 12 ? 1 : 0;
    return -1;
  }
  // The catcher's plate block is a command to his fielder task: 408 a touch tag, 407 a tag
  // (a runner already sliding), 414 back to his stance.
  void CatcherBodyStateSet(int state) override {
    CBPlayer* c = Slot(kScorerDefense, 1);
    if (c != nullptr) c->stateCode = state;
  }
  // A force out at second marks the holder's fielder for this play.
  void ForceOutMark(int holder) override {
    CFielder* f = Fielder(holder);
    if (f != nullptr) f->fielderFlag = 1;
  }
  void PadRumble() override { g_director.PadRumble(1, 1); }
  // The catcher's part of the play is over: he is disarmed until his next pitch.
  void CatcherPlayFinished() override {
    CBPlayer& c = Team(kScorerDefense)->slots[1];
    if (c.role == ROLE_CATCHER) c.CatcherGet()->Reset();
  }
  // Fielders take their ready stance (after a caught pitch).
  void FieldersReady() override {
    EachFielder([](int, CFielder* f) { f->StanceRequestA(); });
  }
  // Slots 0 to 8 react to the batted ball.
  void FieldingSlotsReady() override {
    for (int s = 0; s <= 8; ++s) Team(kScorerDefense)->slots[s].ReactSet(1);
  }
  void FielderSpotReturn(int slot) override {
    CBPlayer* p = Slot(kScorerDefense, slot);
    if (p != nullptr && p->role == ROLE_FIELDER) p->FielderGet()->SpotReturn();
  }
  // The fielding side's per-pitch reset: play words cleared, everybody back to his spot,
  // the coach's assignments cleared.
  void FieldingReset() override { Team(kScorerDefense)->PitchReset(); }
  // Before a pitch: slots 0 to 8 react and their fielders' per-play mark is cleared.
  void PrePitchSet() override {
    for (int s = 0; s <= 8; ++s) {
      CBPlayer& p = Team(kScorerDefense)->slots[s];
      p.ReactSet(1);
      p.FielderGet()->fielderFlag = 0;
    }
  }
  // The fielding side's play state goes back to idle.
  void PlayStateClear() override { Team(kScorerDefense)->playState = TEAM_IDLE; }
  // Frozen or three outs: the fielders stop where they are.
  void FieldersIdle() override {
    EachFielder([](int, CFielder* f) { f->StopNow(); });
  }
  // The next play: each fielder is readied and takes his spot of the present alignment.
  void FieldersPosition() override {
    const int side = Team(kScorerDefense)->side;
    EachFielder([side](int s, CFielder* f) {
      f->Reset(side, s);
      f->SpotReturn();
    });
  }
  void PitcherPlayFinished() override {
    CPitcher* p = Team(kScorerDefense)->PitcherGet();
    if (p != nullptr) p->DoneSet();
  }
  int CoachFoulFlyBool() override { return Team(kScorerDefense)->coach.FoulFlyBool(); }
  float CoachFoulTimeGet() override { return Team(kScorerDefense)->coach.foulTime; }
  void CoachFoulFlyClear() override { Team(kScorerDefense)->coach.FlagsClear(); }
  int CoachFlyCatchPendingBool() override { return Team(kScorerDefense)->coach.FlyCatchPendingBool(); }
  void CoversAssign(int slot) override { Team(kScorerDefense)->coach.CoversAssign(slot); }
  void CoversDefault() override { Team(kScorerDefense)->coach.CoversDefault(); }
  // The battery is set for the next pitch: the catcher opens it, the pitcher sets up with
  // the game flow's delivery style. Slots that left the battery for the play are left to
  // the role changes that bring them back.
  void BatteryNextPitch() override {
    CTeam* d = Team(kScorerDefense);
    if (d->slots[1].role == ROLE_CATCHER) d->slots[1].catcher.RoleStart(d->side);
    if (d->slots[0].role == ROLE_PITCHER && g_director.gameFlow != nullptr) {
      d->slots[0].pitcher.PitchPrepare(d->side, g_director.gameFlow->startCounter);
    }
  }
  // The fielding side's manager re-aligns the defence; the full reset also turns every
  // fielder to his facing and sends him to his new spot (the light one leaves the facings).
  void Reposition(int full) override {
    CManager& m = Team(kScorerDefense)->manager;
    if (full) {
      m.AlignAndReturn();
    } else {
      m.Alignment(0);
    }
  }

  // The ball between plays: into the fielding pitcher's or the catcher's catching hand; the
  // pitcher taking it also makes him the ball handler.
  void BallToPitcherHand() override {
    CPlayerMotion* body = Team(kScorerDefense)->slots[0].body;
    if (body != nullptr) g_ballManager.BallCatch(&body->skeleton, 0, 0);
  }
  void BallToCatcherHand() override {
    CPlayerMotion* body = Team(kScorerDefense)->slots[1].body;
    if (body != nullptr) g_ballManager.BallCatch(&body->skeleton, 0, 0);
  }
  void PitcherTakesBall() override {
    CHuman* h = Team(kScorerDefense)->slots[0].HumanGet();
    if (h != nullptr && h->body != nullptr) h->BallTake();
  }

  uint32_t BallFlagsGet() override { return g_ballManager.flags; }
  float BallPathTimeGet() override { return g_ballManager.pathTime; }
  float BallParkExitTimeGet() override { return g_ballManager.leftParkPoint.w; }
  float BallFirstStadiumTimeGet() override {
    return (g_ballManager.flags & STATE_HIT_STADIUM) ? g_ballManager.firstStadiumPoint.w : -1.0f;
  }
  Vec3 BallPosGet() override { return g_ballManager.lastPosition; }
  // The ball has come down (the ball manager's low flag of the hit and throw steps).
  int BallDownMarkGet() override { return g_ballManager.lowFlag; }

  int WinnerSideGet() override { return CManagerAI::WinnerSideGet(); }
  int LoserSideGet() override { return CManagerAI::LoserSideGet(); }
  int RecordPitcherGet(int kind) override {
    // Save and win belong to the winning side, loss and blown save to the losing side.
    int id = -1;
    int side = -1;
    switch (kind) {
      case 0: id = CManagerAI::SavePitcherGet(), side = CManagerAI::WinnerSideGet(); break;
      case 1: id = CManagerAI::WinningPitcherGet(), side = CManagerAI::WinnerSideGet(); break;
      case 2: id = CManagerAI::LosingPitcherGet(), side = CManagerAI::LoserSideGet(); break;
      case 3: id = CManagerAI::BlownSavePitcherGet(), side = CManagerAI::LoserSideGet(); break;
      default: return -1;
    }
    const TeamRecord* team = LowMem_GameTeam(side);
    if (id == -1 || team == nullptr) return -1;
    const int place = team->roster.SlotOf(id);
    return place < 0 ? -1 : team->roster.PlayerAtSlot(place);
  }
  int PitchersUsedGet(int side) override {
    const TeamRecord* team = LowMem_GameTeam(side);
    return team != nullptr ? team->roster.PitchersUsed() : 0;
  }
  void CountShow() override { OSDGraphics::CountShow(0); }
  // 0 balls, 1 strikes, 2 outs.
  void ScoreboardSet(int what, int value) override {
    switch (what) {
      case 0: Scoreboard::SetBalls(value); break;
      case 1: Scoreboard::SetStrikes(value); break;
      case 2: Scoreboard::SetOuts(value); break;
      default: break;
    }
  }
  // The man in the pitcher's place; when a pinch hitter holds it at the end of the game,
  // the pitcher he batted for, who sits on the bench with this game's pitching line.
  int FirstPitcherGet(int side) override {
    const TeamRecord* team = LowMem_GameTeam(side);
    if (team == nullptr) return -1;
    const Roster& r = team->roster;
    PlayerStats::SetSelect(2);
    PlayerStats* mound = PlayerStats::Get(LowMem_Player(r.PlayerAt(0)));
    if (mound == nullptr || mound->Pitching(0) != 0) return r.PlayerAt(0);
    for (int i = 0; i < r.Count(1); ++i) {
      PlayerStats* s = PlayerStats::Get(LowMem_Player(r.PlayerInGroup(1, i)));
      if (s != nullptr && s->Pitching(0) != 0) return r.PlayerInGroup(1, i);
    }
    return r.PlayerAt(0);
  }
};

}  // namespace

ScorerWorld* ScorerWorld_Program() {
  static ProgramScorerWorld world;
  return &world;
}

CScorer* Scorer_Program() { return &g_playBall.scorer; }
