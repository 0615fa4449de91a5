// The program's match as the director sees it: the match object and its teams, the
// scorer, the ball manager and its batting-timing model, the computer manager, the pads,
// the catcher's body and the player models.
#include "director/director_world.h"

#include "core/event_man.h"
#include "core/game_events.h"
#include "core/league_data.h"
#include "core/pad.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "models/player_manager.h"
#include "motion/player_motion.h"
#include "sim/ball_manager.h"
#include "sim/batter.h"
#include "sim/bplayer.h"
#include "sim/field_spots.h"
#include "sim/manager_ai.h"
#include "sim/pitcher.h"
#include "sim/play_ball.h"
#include "sim/scorer.h"
#include "sim/team.h"

int DirectorWorld::SettingGet(int byte) {
  const uint8_t* s = LowMem_Settings();
  return s != nullptr ? GetGameSetting(s, byte) : 0;
}

Vec3 DirectorWorldDefault::FieldPointGet(int index) {
  // A regulation diamond: bases 90 feet apart about the field's centre, home toward +z.
  constexpr float k = 62.757f;
  constexpr Vec3 points[5] = {{0.0f, 0.0f, k}, {k, 0.0f, 0.0f}, {0.0f, 0.0f, -k}, {-k, 0.0f, 0.0f}, {0.0f, 0.0f, k}};
  return index >= 0 && index < 5 ? points[index] : Vec3{};
}

namespace {

class ProgramDirectorWorld : public DirectorWorld {
 public:
  static CTeam* Offense() { return g_playBall.OffenseGet(); }
  static CTeam* Defense() { return g_playBall.DefenseGet(); }
  static CTeam* Side(int side) { return side == 0 ? &g_playBall.awayTeam : &g_playBall.homeTeam; }
  static CPitcher* Pitcher() { return Defense()->PitcherGet(); }

  int InningGet() override { return g_playBall.scorer.InningGet(); }
  int HalfFlagGet() override { return g_playBall.scorer.halfInning & 1; }
  // The scorer's announcement marker: the batter the pitcher's batters-faced count was last
  // booked for.
  int LastBatterGet() override { return g_playBall.scorer.announcementMarker; }
  void LastBatterSet(int word) override { g_playBall.scorer.announcementMarker = word; }
  int GameOverBool() override { return g_playBall.scorer.gameOver; }
  int LastPitchGet() override { return g_playBall.scorer.lastPitchStrike; }
  // A pitch that hit the batter is no called ball or strike.
  int PitchResultGet() override { return g_playBall.scorer.hitBatter; }
  // While the field clears after an out or at the side's third out nobody is to be steered.
  int MarkerHiddenBool() override { return g_playBall.scorer.FieldClearingBool(); }
  uint32_t ScoreboardWordGet() override {
    const CScorer& s = g_playBall.scorer;
    return static_cast<uint32_t>(s.outs & 0xF) | static_cast<uint32_t>(s.balls & 0xF) << 4 |
           static_cast<uint32_t>(s.strikes & 0xF) << 8 |
           static_cast<uint32_t>(LineScore::Get(0, 10, LineScore::kRuns) & 0xFF) << 12 |
           static_cast<uint32_t>(LineScore::Get(1, 10, LineScore::kRuns) & 0xFF) << 20;
  }

  int OffenseSideGet() override { return Offense()->side; }
  int DefenseSideGet() override { return Defense()->side; }
  int CpuWordGet(int side) override { return Side(side)->CpuBool(); }
  int PadWordGet(int side) override { return Side(side)->controller; }
  int PadConnectedBool(int pad) override {
    const PadRecord* r = Pad::Record(pad);
    return r != nullptr && r->read ? 1 : 0;
  }
  int PadPressedGet(int pad) override {
    const PadRecord* r = Pad::Record(pad);
    return r != nullptr && r->read ? r->pressed : 0;
  }
  int AutoFieldingBool(int side) override { return Side(side)->CpuFieldingBool(); }
  int BasePathBool(int a, int b) override { return Offense()->BasePathBool(a, b); }
  int TeamBatterWordGet() override { return Offense()->batterPlayerId; }
  int BattingOrderPositionGet() override { return Offense()->battingOrderPosition; }
  // The fielder a controller steers is the one who handles the ball; between plays the pitcher.
  // Before the match binds its bodies nobody stands anywhere.
  Vec3 ControlledPlayerPosGet() override {
    CTeam* d = Defense();
    const int slot = d->ballHandlerSlot >= 0 && d->ballHandlerSlot < CTeam::kSlots ? d->ballHandlerSlot : 0;
    const CHuman* h = d->slots[slot].HumanGet();
    return h != nullptr && h->body != nullptr ? d->SlotPosGet(slot) : Vec3{};
  }

  const void* BatterGet() override { return Offense()->BatterGet(); }
  int BatterStanceGet(const void* b) override { return static_cast<const CBatter*>(b)->stanceFlag; }
  // How far the batter's walk into the box has come: his body's batter action state (1 the
  // approach, 2 settling, 3 set in the box), 0 while his body plays no batter action.
  int BatterApproachGet(const void* b) override {
    const CPlayerMotion* body = static_cast<const CBatter*>(b)->body;
    return body != nullptr && body->role == BODY_BATTER ? body->batterTask.action.state : 0;
  }

  int PitcherPresentBool() override { return Pitcher() != nullptr; }
  int PitcherPitchWordGet() override { return Pitcher() != nullptr ? Pitcher()->pitch.pitchAway : 0; }
  int PitcherDeliveryWordGet() override { return Pitcher() != nullptr ? Pitcher()->deliveryStyle : 0; }
  int PitcherSlotGet() override { return Pitcher() != nullptr ? Pitcher()->pitch.pitchSlot : 0; }
  Vec3 PitcherAimGet() override { return Pitcher() != nullptr ? Pitcher()->pitch.AimGet() : Vec3{}; }
  void PitcherStaminaZero() override {
    if (CPitcher* p = Pitcher(); p != nullptr) p->pitch.stamina = 0.0f;
  }

  uint32_t BallFlagsGet() override { return g_ballManager.flags; }
  int BallHolderBool() override { return g_ballManager.holder != nullptr; }
  Vec3 BallPosGet() override { return g_ballManager.lastPosition; }
  Vec3 BallLandingGet() override {
    const Vec4& p = g_ballManager.predictedGroundPoint;
    return Vec3{p.x, p.y, p.z};
  }
  float BallLandingTimeGet() override { return g_ballManager.predictedGroundPoint.w; }
  float BallPathTimeGet() override { return g_ballManager.pathTime; }
  Vec3 BallLaunchGet() override { return g_ballManager.batContact.launchVelocity; }
  Vec3 BallPitchPointGet() override { return g_ballManager.targetPoint; }
  Vec3 BallPlatePointGet() override { return g_ballManager.platePoint; }
  float BallPitchSpeedGet() override { return g_ballManager.lastPitchSpeed; }
  float BallPitchValueGet() override { return g_ballManager.lastPitchSpeed; }
  float PlayerTimeStepGet(float) override { return PlayerManager::animStep; }

  int PinchHitWantedBool() override { return CManagerAI::PinchHitBool(); }
  int PinchHitterPick() override { return CManagerAI::PinchHitterChoose(); }
  int PitchingChangeWantedBool() override { return CManagerAI::PitchingChangeBool(); }
  int RelieverPick() override { return CManagerAI::ReliefPitcherChoose(); }
  void ManagerNote() override { CManagerAI::RecordUpdate(); }
  void PitchGuessClear() override { g_ballManager.batTiming.pitchGuess = 0; }
  void TimingWindowCompute() override { g_ballManager.batTiming.WindowCompute(); }
  void TimingMatchupCompute() override { g_ballManager.batTiming.MatchupCompute(); }
  void TimingStreakUpdate(int endOfGame) override { g_ballManager.batTiming.StreakUpdate(endOfGame); }
  Vec3 TimingCursorGet() override { return g_ballManager.batTiming.cursorPos; }
  int TimingPitchGuessGet() override { return g_ballManager.batTiming.pitchGuess; }
  float TimingCursorScaleGet() override { return g_ballManager.batTiming.cursorScale; }
  int TimingCursorLockGet() override { return g_ballManager.batTiming.cursorLock; }
  int TimingHotGet() override { return g_ballManager.batTiming.hot; }
  // The pitch history shows while the batting side's controller holds L2. The batting
  // cursor's model has no setting that shortens the history or hides its legend: its
  // length word and legend word stay 0, eight pitches with the legend.
  int TimingHistoryModeGet() override {
    const PadRecord* r = Pad::Record(Offense()->controller);
    return r != nullptr && r->read && (r->buttons & kPadL2) != 0 ? 1 : 0;
  }
  int TimingHistoryLengthGet() override { return 0; }
  int TimingLegendGet() override { return 0; }

  int CatcherParkedBool() override {
    const CPlayerMotion* c = Defense()->slots[1].body;  // null before the match binds its bodies
    return c == nullptr || c->parked ? 1 : 0;
  }
  void CatcherAlphaApply(int team, int alpha) override {
    PlayerManager::SetPlayerAlpha(team, 1, alpha);
    PlayerManager::SetPlayerActive(team, 1, alpha != 0);
  }
  int PlayerShownBool(int team, int slot) override { return PlayerManager::PlayerActive(team, slot); }
  void PlayerShownSet(int team, int slot, int on) override { PlayerManager::SetPlayerActive(team, slot, on); }

  // The substitute takes over the line-up slot: the slot reads its player from the game
  // roster again and every role object of the slot re-reads his record.
  bool SubstituteOnField(int team, int slot, int player) override {
    if (team < 0 || team > 1 || slot < 0 || slot >= CTeam::kSlots) return false;
    // The model becomes the new man: his profile, head, face and scale (a created player's
    // computed), in the slot's uniform.
    PlayerManager::PlayerInit(team, slot, player);
    CBPlayer& b = Side(team)->slots[slot];
    b.playerId = player;
    b.PlayersRefresh();
    // The body takes the substitute's stance or pitching motion in its next step and then
    // reports the swap (event 113); a slot without a body has nothing to load.
    if (PlayerRecord* record = LowMem_Player(player); b.body != nullptr && record != nullptr) {
      if (slot == 0) CPlayerMotion::PitcherSubstituteRequest(b.body, record);
      else CPlayerMotion::SubstituteRequest(b.body, record);
    } else {
      const int32_t swapped[2] = {1, 1};
      EventMan::Post(EVENT_BODIES_SUBSTITUTED, swapped, 0, sizeof swapped);
    }
    return true;
  }

  Vec3 FieldPointGet(int index) override { return index >= 0 && index < 5 ? g_basePoints[index] : Vec3{}; }
  float DugoutCornerXGet(int box) override {
    return box == 0 ? PosInfo::stadium.awayDugout[0] : PosInfo::stadium.homeDugout[0];
  }
  Vec3 FielderBoneGet(int index) override {
    CBPlayer* p = Defense()->BPlayerPtrGet(index);
    if (p == nullptr || p->body == nullptr) return Vec3{};
    const Matrix4* m = p->body->skeleton.GetBoneMatrix(2);
    return m != nullptr ? Vec3{m->m[12], m->m[13], m->m[14]} : Vec3{};
  }
  Vec3 BatterRunnerPosGet() override {
    CTeam* o = Offense();
    const int slot = o->BatterSlotGet();
    if (slot < 0 || slot >= CTeam::kSlots) return Vec3{};
    const CHuman* h = o->slots[slot].HumanGet();
    return h != nullptr && h->body != nullptr ? o->SlotPosGet(slot) : Vec3{};
  }
  Vec3 BatterRunnerBoneGet() override {
    CTeam* o = Offense();
    const int slot = o->BatterSlotGet();
    const CPlayerMotion* body = slot >= 0 && slot < CTeam::kSlots ? o->slots[slot].body : nullptr;
    const Matrix4* m = body != nullptr ? body->skeleton.GetBoneMatrix(2) : nullptr;
    return m != nullptr ? Vec3{m->m[12], m->m[13], m->m[14]} : BatterRunnerPosGet();
  }
  int LineupRecordByteGet(int team, int battingPosition, int byte) override {
    if (team < 0 || team > 1 || byte < 0 || byte >= static_cast<int>(sizeof(PlayerRecord::b))) return 0;
    TeamTable_Use(TeamTableId::kGameTeams);
    TeamRecord* record = TeamTable_Get(team);
    const int slot = record != nullptr ? record->roster.LineupSlotOfPosition(battingPosition) : -1;
    const PlayerRecord* player = slot >= 0 ? LowMem_Player(CTeam::PlayerIdGet(team, slot)) : nullptr;
    return player != nullptr ? player->b[byte] : 0;
  }
  int PitcherRecordByteGet(int byte) override {
    if (byte < 0 || byte >= static_cast<int>(sizeof(PlayerRecord::b))) return 0;
    const CBPlayer& p = Defense()->slots[0];
    const PlayerRecord* player = p.playerId >= 0 ? LowMem_Player(p.playerId) : nullptr;
    return player != nullptr ? player->b[byte] : 0;
  }
  int RunsGet(int side) override { return LineScore::Get(side, 10, LineScore::kRuns); }
  int OutsGet() override { return g_playBall.scorer.outs; }
  int ButtonHeldBool() override {
    for (int pad = 0; pad < 2; ++pad) {
      const PadRecord* r = Pad::Record(pad);
      if (r != nullptr && r->read && r->buttons != 0) return 1;
    }
    return 0;
  }
  int BasePathPlaceGet(int path) override {
    CTeam* o = Offense();
    const CBaserunner* runner = o->BasePathPlayerGet(path, path);
    if (runner == nullptr) return -1;
    TeamTable_Use(TeamTableId::kGameTeams);
    TeamRecord* record = TeamTable_Get(o->side);
    for (int place = 0; record != nullptr && place < 9; ++place) {
      const int slot = record->roster.LineupSlotOfPosition(place);
      if (slot >= 0 && slot < CTeam::kSlots && o->slots[slot].BaserunnerGet() == runner) return place;
    }
    return -1;
  }
};

}  // namespace

DirectorWorld* DirectorWorld_Program() {
  static ProgramDirectorWorld world;
  return &world;
}
