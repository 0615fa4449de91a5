// The program's match as the scorer sees it: the two teams of the match object, their
// line-up slots and runners, and the ball manager. Operations of people that are not
// built yet (runner awards, fielder tags, coach and manager reactions) keep the defaults
// of ScorerWorld until their owners exist.
#include "sim/scorer_world.h"

#include "core/league_data.h"
#include "sim/ball_manager.h"
#include "sim/baserunner.h"
#include "sim/bplayer.h"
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
  static CBaserunner* Runner(int slot) {
    CBPlayer* p = Slot(kScorerOffense, slot);
    return p != nullptr && p->RoleGet() == ROLE_RUNNER ? p->BaserunnerGet() : nullptr;
  }

  float FrameTimeGet() override { return g_playBall.frameTimeStep; }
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
  int RunnerCountOnIndex(int index) override {
    int n = 0;
    for (int s = 0; s < CTeam::kSlots; ++s) {
      CBaserunner* r = Runner(s);
      n += r != nullptr && r->basePathIndex == index && !Scorer_Program()->OutBool(s) ? 1 : 0;
    }
    return n;
  }
  int RunnerBaseGet(int slot) override {
    int i = RunnerIndexGet(slot);
    return i < 0 ? 0 : i / 2 + 1;
  }
  int RunnerStateGet(int slot) override {
    CBaserunner* r = Runner(slot);
    return r != nullptr ? r->runState : 0;
  }
  int RunnerOnPitchBool(int slot) override {
    CBaserunner* r = Runner(slot);
    return r != nullptr ? r->stealFlag : 0;
  }
  int RunnerReturningBool(int slot) override {
    CBaserunner* r = Runner(slot);
    return r != nullptr ? r->runningBack : 0;
  }
  float RunnerTimeOnBaseGet(int slot) override {
    CBaserunner* r = Runner(slot);
    return r != nullptr ? r->timeAtBase : 0.0f;
  }
  void RunnerOffField(int slot) override {
    CBPlayer* p = Slot(kScorerOffense, slot);
    if (p != nullptr) p->RunnerLeave();
  }
  void BatterOff() override { Team(kScorerOffense)->BatterOff(); }
  void BatterReset() override { Team(kScorerOffense)->BatterReset(); }
  void RunnerChaseCancel(int runner) override { Team(kScorerDefense)->RunnerChaseCancel(runner); }

  int HolderSlotGet() override { return Team(kScorerDefense)->holderSlot; }
  int BallHandlerSlotGet() override { return Team(kScorerDefense)->ballHandlerSlot; }
  void BallHandlerSet(int slot) override { Team(kScorerDefense)->ballHandlerSlot = slot; }
  float HoldTimeGet() override { return Team(kScorerDefense)->holdTime; }
  int BaseNearGet(int slot) override { return Team(kScorerDefense)->BaseNearGet(slot); }
  void FacingsApply() override { Team(kScorerDefense)->FacingsApply(); }

  uint32_t BallFlagsGet() override { return g_ballManager.flags; }
  float BallPathTimeGet() override { return g_ballManager.pathTime; }
  float BallParkExitTimeGet() override { return g_ballManager.leftParkPoint.w; }
  float BallFirstStadiumTimeGet() override {
    return (g_ballManager.flags & STATE_HIT_STADIUM) ? g_ballManager.firstStadiumPoint.w : -1.0f;
  }
  Vec3 BallPosGet() override { return g_ballManager.lastPosition; }
};

}  // namespace

ScorerWorld* ScorerWorld_Program() {
  static ProgramScorerWorld world;
  return &world;
}

CScorer* Scorer_Program() { return &g_playBall.scorer; }
