// The program's answers to the contest: the league data block, the controllers, the event
// bus, the ball manager and the bodies of the contest team's batter (team 0) and of the
// computer's pitcher and catcher (team 1, slots 0 and 1).
#include <cstring>

#include "core/event_man.h"
#include "core/game_events.h"
#include "core/game.h"
#include "core/league_data.h"
#include "core/pad.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "director/director.h"
#include "longhit/contest_pitch.h"
#include "longhit/contest_play_manager.h"
#include "longhit/contest_program.h"
#include "longhit/contest_world.h"
#include "models/anim_skel.h"
#include "models/player_manager.h"
#include "models/zor_player.h"
#include "motion/action.h"
#include "motion/pitcher_action.h"
#include "motion/player_motion.h"
#include "scene/bat_object.h"
#include "scene/world.h"
#include "sim/ball_manager.h"
#include "src/Audio/play_by_play.h"

namespace {

// The tasks answer commands 1 to 10 and 1 to 12: command k is the task's code k - 1.
void CodesNumber(int32_t* codes, int n) {
  for (int i = 0; i < n; ++i) codes[i] = i + 1;
}

// Where the catcher crouches when his body gives no glove point.
constexpr float kCatcherZ = 69.8f;

Vec3 V(const Vec4& v) { return Vec3{v.x, v.y, v.z}; }

// The batting model's view of the contest: the entrant at the plate always bats from his
// own controller, whichever side the model is given, against a fresh pitcher's fastball
// down the middle, with no count.
class ContestBatView : public BatMatchView {
 public:
  int SideHumanBool(int) override { return 1; }
  int PausedBool() override { return ContestProgram_PausedBool(); }
  int DirectorPhaseGet() override { return 0; }
  PadRecord* PadGet(int) override {
    const int pad = g_managerTest.contest.pad;
    return pad == 0 || pad == 1 ? Pad::Record(pad) : nullptr;
  }
  void PadRumble(int) override {}
  int BallsGet() override { return 0; }
  int StrikesGet() override { return 0; }
  int BatterIdGet() override {
    const TeamRecord* team = LowMem_GameTeam(0);
    return team ? const_cast<TeamRecord*>(team)->roster.PlayerInGroup(0, g_managerTest.contest.current) : -1;
  }
  int PitcherStaminaGet(float* stamina) override {
    *stamina = 100.0f;
    return 1;
  }
  int PitchSlotGet() override { return 0; }
  Vec3 PitchAimGet() override { return target; }
  int PitchAwayBool() override { return 0; }
  int BatterAimGet(int, uint16_t* bits) override {
    *bits = 0;
    return 0;
  }
  int OppositeFieldBool() override { return 0; }
  // Where the batting model aims: the play manager sets it every frame.
  Vec3 target = contest_pitch::ZoneCentre();
  // The entrant's controller options set his swing window, whichever side is batting.
  int BattingSideGet(int) override { return ContestBattingSide(g_managerTest.contest); }
};

ContestBatView& BatView() {
  static ContestBatView view;
  return view;
}

class ProgramContestWorld : public ContestWorld {
 public:
  const uint8_t* SettingsGet() override { return LowMem_Settings(); }
  float FrameStepGet() override { return Game_FrameTime; }
  int PausedBool() override { return ContestProgram_PausedBool(); }
  int OverlayScreenGet() override { return ContestProgram_OverlayScreenGet(); }
  // The opening and the end wait for the announcer to finish what he is saying.
  int CommentaryIdleBool() override { return PlayByPlay::IdleBool(); }
  int PadHeldGet(int pad) override {
    const PadRecord* r = pad == 0 || pad == 1 ? Pad::Record(pad) : nullptr;
    return r ? r->buttons : 0;
  }
  void EventPost(int event, const int32_t* words, int count) override {
    EventMan::Post(event, words, 0, count * 4);
  }
  void SwingListen(HomeRunContest* contest) override {
    EventMan::Subscribe(EVENT_SWING, &SwingEvent, reinterpret_cast<uintptr_t>(contest), 2);
  }

  // A fielder who takes the batted ball (a catch, a pick-up, his throw-in) leaves the ball
  // manager's flag word at STATE_BALL_HELD or STATE_IN_THROW and its path clock stopped or
  // restarted for the throw: the contest would never learn how the pitch ended and would
  // wait for ever. It goes on seeing the batted ball it was, on a clock that keeps running,
  // until the next pitch is set up.
  uint32_t BallFlagsGet() override {
    const uint32_t f = g_ballManager.flags;
    if (f & kBattedBall) {
      batted = f;
      battedClock = g_ballManager.pathTime;
      battedSince = g_director.gameTime;
      return f;
    }
    return batted != 0 && (f & (STATE_BALL_HELD | STATE_IN_THROW)) ? batted : f;
  }
  float BallClockGet() override {
    const uint32_t f = g_ballManager.flags;
    if (batted != 0 && !(f & kBattedBall) && (f & (STATE_BALL_HELD | STATE_IN_THROW)))
      return battedClock + (g_director.gameTime - battedSince);
    return g_ballManager.pathTime;
  }
  Vec3 BallPositionGet() override { return g_ballManager.BallPosition(); }
  int PredictedGroundGet(Vec3* at, float* time) override {
    return Point(g_ballManager.hitMarks & STATE_HIT_GROUND, g_ballManager.predictedGroundPoint, at, time);
  }
  int PredictedStadiumGet(Vec3* at, float* time) override {
    return Point(g_ballManager.hitMarks & STATE_HIT_STADIUM, g_ballManager.predictedStadiumPoint, at, time);
  }
  int FirstGroundGet(Vec3* at) override {
    return Point(BallFlagsGet() & STATE_HIT_GROUND, g_ballManager.firstGroundPoint, at, nullptr);
  }
  int FirstStadiumGet(Vec3* at) override {
    return Point(BallFlagsGet() & STATE_HIT_STADIUM, g_ballManager.firstStadiumPoint, at, nullptr);
  }
  int HomeRunTimeGet(float* time) override {
    if (!(BallFlagsGet() & STATE_HOME_RUN)) return 0;
    *time = g_ballManager.homeRunPoint.w;
    return 1;
  }
  int FoulTimeGet(float* time) override {
    if (!(BallFlagsGet() & STATE_FOUL_BALL)) return 0;
    *time = g_ballManager.foulPoint.w;
    return 1;
  }
  Vec3 PathApexGet() override {
    Vec3 apex{0, 0, 0};
    g_ballManager.PathApexGet(&apex);
    return apex;
  }
  void BallReset() override {
    batted = 0;
    g_ballManager.flags = 0;
    g_ballManager.hitMarks = 0;
    g_ballManager.holder = nullptr;
    g_ballManager.batTiming.BattingTeamSet(1);
  }
  void StrikeZoneAndBoxesSet(int positiveX) override {
    contest_pitch::StrikeZoneSet(&g_ballManager);
    contest_pitch::BatterBoxesSet(&g_ballManager, positiveX);
  }
  void BatContactArm(int side) override {
    const BatTiming& bt = g_ballManager.batTiming;
    // The contest names the side across the plate from the batter's side flag.
    g_ballManager.batContact.SwingPlaneSet(&g_ballManager, side ? 0 : 1, 0.09f, 0.17f, 0.066f, bt.aimX,
                                           1.0f - bt.aimY);
  }
  void BallToPitcher() override {
    if (pitcher) g_ballManager.BallToHand(&pitcher->skeleton, 0);
  }
  void TimingTargetSet() override { BatView().target = g_ballManager.strikeZone.centre; }

  int BatterBind(int slot, int32_t* command) override {
    BatTiming::ViewSet(&BatView());
    batter = slot >= 0 && slot < CPlayerMotion::kSlots ? CPlayerMotion::GetPlayer(0, slot) : nullptr;
    if (!batter) return 0;
    batter->batterTask.command = command;
    CodesNumber(batter->batterTask.codes, CTaskBatter::kCodes);
    g_ballManager.callbackUser = 0;
    g_ballManager.callback = &FlagHook;
    return 1;
  }
  int BatterSetupFill(int slot) override {
    if (!batter) return 0;
    const TeamRecord* team = LowMem_GameTeam(0);
    const int id = team ? const_cast<TeamRecord*>(team)->roster.PlayerInGroup(0, slot) : -1;
    if (const PlayerRecord* record = LowMem_Player(id)) {
      PlayerSetup::FromRoster(&batter->setup, record);
      PlayerSetup::ClassSet(&batter->setup, batter->skeleton.stanceSlot);
    }
    return batter->setup.battingSide;
  }
  void BatterPlace() override {
    if (!batter) return;
    g_ballManager.batTiming.BattingTeamSet(0);
    CPlayerMotion::AssignTask(batter, BODY_BATTER, nullptr, 1);
    BatteryLink();
  }
  int BatterRoleBool() override { return batter && batter->role == BODY_BATTER; }
  int BatterTaskStateGet() override { return batter ? batter->batterTask.action.state : 0; }
  int BatterMotionStateGet() override { return batter ? batter->batterTask.action.state : 0; }
  // The task's two timers are the play time and the length of his swing's end. A turn's
  // last out is often scored after that motion has played out (a ball in play two seconds
  // after it lands), and the batter then holds his follow-through until he is sent back to
  // his stance: tested by the timers, such a turn would never end and the contest would
  // stand still with the batter at the plate. The moment counts for as long as he holds it.
  int BatterTimerRunningBool() override { return 1; }
  void BatterTimingCopy() override {
    const BatTiming& bt = g_ballManager.batTiming;
    const int sideZero = g_managerTest.contest.battingSide == 0;
    // The swing plane follows the batting window, as the match's batter's does.
    BatContactArm(sideZero ? 1 : 0);
    if (!batter) return;
    // The swing's corner blend reads these two every frame: the swing follows the window.
    AnimSkel& skel = batter->skeleton.skel;
    skel.direction = sideZero ? 1.0f - bt.aimX : bt.aimX;
    skel.speed = 1.0f - bt.aimY;
  }
  void BatterUpdate(float dt) override {
    if (batter) CPlayerMotion::Update(batter, dt);
  }
  void BatterHide() override {
    if (batter) CPlayerMotion::Hide(batter, 1);
  }
  void TasksIdle() override {
    if (batter) CPlayerMotion::TaskIdle(batter, 0);
    if (pitcher) CPlayerMotion::TaskIdle(pitcher, 0);
  }
  void BattingTeamFlagsClear() override { TeamFlagsClear(0); }
  // A bat nobody holds (one let go of on the field) is put away between pitches; the bat in
  // the batter's hands stays, he swings it again at the next pitch.
  void BatHide() override {
    if (!g_bats[0].free) return;
    g_bats[0].SetAtomicVisible(0, 0);
    g_bats[0].shown = 0;
  }
  void PlayerActiveSet(int team, int slot) override { PlayerManager::SetPlayerActive(team, slot, 1); }
  void MegavueShow(int slot) override {
    const TeamRecord* team = LowMem_GameTeam(0);
    World::ShowPlayerOnMegavue(team ? const_cast<TeamRecord*>(team)->roster.PlayerInGroup(0, slot) : -1);
  }

  int BatteryBind(int32_t* pitcherCommand, int32_t* catcherCommand) override {
    pitcher = CPlayerMotion::GetPlayer(1, 0);
    catcher = CPlayerMotion::GetPlayer(1, 1);
    if (!pitcher || !catcher) return 0;
    CodesNumber(pitcher->pitcherTask.codes, PitcherCommand::kCount);
    // The catcher answers the play manager's words 1 and 2 (set, take the delivery) and 11
    // and 12 in his next two slots; his throws to the bases and the rest are never asked
    // for in batting practice.
    for (int i = 0; i < CatcherCommand::kCount; ++i) catcher->catcherTask.codes[i] = -1;
    const int32_t catcherCodes[4] = {1, 2, 11, 12};
    for (int i = 0; i < 4; ++i) catcher->catcherTask.codes[i] = catcherCodes[i];
    pitcher->pitcherTask.command = pitcherCommand;
    catcher->catcherTask.command = catcherCommand;
    pitcherCommandWord = pitcherCommand;
    PlayerManager::SetPlayerActive(1, 1, 1);
    CPlayerMotion::AssignTask(pitcher, BODY_PITCHER, nullptr, 1);
    CPlayerMotion::AssignTask(catcher, BODY_CATCHER, nullptr, 1);
    // A served pitch, never one of his own choosing; his target until the catcher's is known.
    pitcher->pitcherTask.autoPitch = 0;
    pitcher->pitcherTask.catchPoint = Vec3{0.0f, 20.0f, 11.14f};
    BatteryLink();
    return 1;
  }
  int PitcherMotionStateGet() override { return pitcher ? pitcher->pitcherTask.action.state : 0; }
  int CatcherMotionStateGet() override {
    const int s = catcher ? catcher->catcherTask.action.state : 0;
    if (s != catcherState) {
      catcherState = s;
      catcherSince = 0.0f;
    }
    return s;
  }
  int PitcherHoldsBallBool() override { return pitcher && g_ballManager.holder == &pitcher->skeleton; }
  int CatcherHoldsBallBool() override { return catcher && g_ballManager.holder == &catcher->skeleton; }
  float CatcherActionTimeGet() override { return catcherSince; }
  int PitcherDeliveryEndingBool() override {
    const int s = PitcherMotionStateGet();
    return s == pitcher_state::kReleaseWait;
  }
  void PitcherReady() override {
    if (!pitcher) return;
    const int s = pitcher->pitcherTask.action.state;
    if (s == pitcher_state::kPostPitch) {
      pitcher->pitcherTask.action.state = pitcher_state::kStance;
      CPlayerMotion::TaskIdle(pitcher, 1);
    }
    // Ready again with the ball: he comes set for the batter in his stance.
    const int s2 = pitcher->pitcherTask.action.state;
    if (PitcherHoldsBallBool() && s2 < pitcher_state::kSet && pitcherCommandWord) *pitcherCommandWord = 1;
  }
  void PitchSetup() override {
    if (!pitcher) return;
    // The batting model readies its window for the pitch on its way.
    g_ballManager.batTiming.NewPitch();
    contest_pitch::PitchSet(&g_ballManager, catcher ? catcher->catcherTask.action.target.z : kCatcherZ);
  }
  void BatteryUpdate(float dt) override {
    catcherSince += dt;
    if (pitcher) CPlayerMotion::Update(pitcher, dt);
    if (catcher) CPlayerMotion::Update(catcher, dt);
  }
  void BatteryTargetsSet(int inPitch, int pitchSet) override {
    if (!pitcher || !catcher) return;
    Vec3 at;
    if (inPitch) CPlayerMotion::CatcherTargetSet(&at, catcher, pitcher);
    else if (pitchSet) CPlayerMotion::PitcherTargetSet(&at, pitcher, catcher);
  }
  void BatteryHide() override {
    if (pitcher) CPlayerMotion::Hide(pitcher, 1);
    if (catcher) CPlayerMotion::Hide(catcher, 1);
  }
  // The pitch comes from the windup (0) or the stretch (1); the chosen delivery's row is
  // left holding no motion of its own (its first word cleared), so the pitcher's own
  // pitching motions give it.
  void DeliverySelect(int selector) override {
    if (pitcher) pitcher->pitcherTask.action.stretch = selector;
    if (ActionRow1R* row = PitcherDeliveryRowGet(selector)) row->animation = -1;
  }
  void CatcherAlphaSet(int alpha) override { PlayerManager::SetPlayerAlpha(1, 1, alpha); }
  void FieldingFlagsClear() override { TeamFlagsClear(1); }
  CPlayerMotion* FielderBodyGet(int slot) override {
    if (slot < 0 || slot >= CPlayerMotion::kSlots) return nullptr;
    CPlayerMotion* body = &g_playerBodies[1][slot];
    return body->magic == CPlayerMotion::kMagic && body->team == 1 && body->slot == slot ? body : nullptr;
  }
  void ModelsMirrorSet(int on) override {
    for (int team = 0; team < 2; ++team)
      for (int slot = 0; slot < CPlayerMotion::kSlots; ++slot)
        if (ZorPlayer* p = PlayerManager::GetPlayer(team, slot); p != nullptr && p->kin != nullptr)
          SkelFlagSet(p->kin, SKEL_MIRRORED, on != 0);
  }

 private:
  // The batter of each turn faces the same pitcher and catcher: their tasks and his are
  // linked to one another's actions.
  void BatteryLink() {
    if (!batter || !pitcher || !catcher) return;
    batter->batterTask.pitcherLink = &pitcher->pitcherTask.action;
    batter->batterTask.catcherLink = &catcher->catcherTask.action;
    pitcher->pitcherTask.batterAction = &batter->batterTask.action;
    MotionManager::g_Batter = batter;
  }
  static void TeamFlagsClear(int team) { Game_TeamPlayersFlagClear(&g_managerTest, team); }
  static int Point(uint32_t set, const Vec4& p, Vec3* at, float* time) {
    if (!set) return 0;
    if (at) *at = V(p);
    if (time) *time = p.w;
    return 1;
  }
  static void FlagHook(int64_t) { g_managerTest.contest.BallStateHook(g_ballManager.flags); }
  static int SwingEvent(int, const void*, uint64_t user) {
    reinterpret_cast<HomeRunContest*>(static_cast<uintptr_t>(user))->SwingHandler();
    return 0;
  }

  static constexpr uint32_t kBattedBall = STATE_FAIR_BALL | STATE_FOUL_BALL | STATE_GROUND_RULE_DOUBLE | STATE_HOME_RUN;
  // The batted ball of this pitch (its flag word, 0 none) and its clock when last seen.
  uint32_t batted = 0;
  float battedClock = 0.0f;
  float battedSince = 0.0f;
  CPlayerMotion* batter = nullptr;
  CPlayerMotion* pitcher = nullptr;
  CPlayerMotion* catcher = nullptr;
  int32_t* pitcherCommandWord = nullptr;
  int catcherState = -1;
  float catcherSince = 0.0f;
};

}  // namespace

ContestWorld* ContestWorld_Program() {
  static ProgramContestWorld world;
  return &world;
}
