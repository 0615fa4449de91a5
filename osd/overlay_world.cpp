// The program's match as the overlay reads it: the match object, its scorer and teams,
// the computer manager's pitchers of record, the pads and the director.
#include "osd/overlay_world.h"

#include "core/league_data.h"
#include "core/pad.h"
#include "core/player_record.h"
#include "director/director.h"
#include "director/instant_replay.h"
#include "models/replay.h"
#include "scene/world.h"
#include "platform/pad.h"
#include "sim/ball_manager.h"
#include "sim/bplayer.h"
#include "sim/field_spots.h"
#include "sim/manager_ai.h"
#include "sim/pitcher.h"
#include "sim/play_ball.h"
#include "sim/scorer.h"
#include "sim/team.h"
#include "src/Audio/play_by_play.h"

namespace {

// Answers the overlay's questions from the live match and passes its requests on, mostly to the
// global play, director, ball manager and instant replay objects. It keeps no data of its own, so
// an answer is read at the moment of the call and can change as the match moves on. Screens get
// the object through OverlayWorldGet, which hands out this one unless another world has been set.
// Requests such as a substitution or an alignment take two calls, one to record the change and one
// to apply it.
class ProgramOverlayWorld : public OverlayWorld {
 public:
  // May be null, so the methods below test the result before they use it.
  static CTeam* Offense() { return g_playBall.OffenseGet(); }
  static CTeam* Defense() { return g_playBall.DefenseGet(); }

  int SettingGet(int byte) override {
    // Without a settings block a read gives 0, which looks the same as a stored 0, and a write is
    // dropped.
    const uint8_t* s = LowMem_Settings();
    return s != nullptr ? GetGameSetting(s, byte) : 0;
  }
  void SettingSet(int byte, int value) override {
    if (uint8_t* s = LowMem_Settings()) SetGameSetting(s, byte, value);
  }
  int InningGet() override { return g_playBall.scorer.InningGet(); }
  // The low bit alone tells the half, so a halfInning of 3 gives 1, the bottom.
  int HalfFlagGet() override { return g_playBall.scorer.halfInning & 1; }
  int BallsGet() override { return g_playBall.scorer.balls; }
  int StrikesGet() override { return g_playBall.scorer.strikes; }
  int OutsGet() override { return g_playBall.scorer.outs; }
  // The scorer's runs: a run shows on the count panel in the frame the scorer counts it
  // (the line score books it only from the statistics event that follows), and a score set
  // on the EDIT CSCORER page shows too.
  int RunsGet(int side) override {
    return side == 0 ? g_playBall.scorer.awayRuns : side == 1 ? g_playBall.scorer.homeRuns : 0;
  }
  int GameOverBool() override { return g_playBall.scorer.gameOver; }
  // With no batting team this gives 0, the same answer as for the away side.
  int BattingSideGet() override { return Offense() != nullptr ? Offense()->side : 0; }
  int BatterIdGet() override { return g_director.BatterIdGet(); }
  int PitcherIdGet() override { return g_director.PitcherIdGet(); }
  int PitcherPitchKindGet() override {
    // The slot comes from the fielding team's pitcher and the pitch list from the record of the
    // director's pitcher id. If either is missing the kind is 0.
    const CPitcher* p = Defense() != nullptr ? Defense()->PitcherGet() : nullptr;
    const PlayerRecord* r = LowMem_Player(PitcherIdGet());
    if (p == nullptr || r == nullptr) return 0;
    const int slot = p->pitch.pitchSlot & 3;
    // Pitches lie four bytes apart in the record and the kind is the low three bits of the first
    // byte. Slot 2 reads the byte at kPitches + 8, and a value of 0x1D there gives kind 5.
    return r->b[PlayerRecord::kPitches + 4 * slot] & 7;
  }
  int FieldingPadGet() override { return Defense() != nullptr ? Defense()->controller : 0; }
  int BattingPadGet() override { return Offense() != nullptr ? Offense()->controller : 0; }
  int DueUpPositionGet(int side) override {
    // Any side other than 1 is taken as the away team.
    const CTeam& t = side == 1 ? g_playBall.homeTeam : g_playBall.awayTeam;
    return t.nextBattingOrderPosition;
  }
  int BattingOrderPositionGet(int side) override {
    return (side == 1 ? g_playBall.homeTeam : g_playBall.awayTeam).battingOrderPosition;
  }
  int BallHeldBool() override { return g_ballManager.holder != nullptr ? 1 : 0; }
  int ReplayAvailableBool() override { return g_instantReplay.AvailableBool(); }
  int RunnersGet(float* xz, int max) override {
    CTeam* t = Offense();
    if (t == nullptr) return 0;
    int n = 0;
    // The last slot is included, and the test on n ends the loop before a pair could be written
    // past max.
    for (int i = t->LineupFirstGet(1); i <= t->LineupLastGet(1) && n < max; ++i) {
      // The index test must come first, as it guards the slot reads after it. A slot counts only
      // if its role is runner and it has a human on it.
      if (i < 0 || i >= CTeam::kSlots || t->slots[i].role != ROLE_RUNNER || t->slots[i].HumanGet() == nullptr)
        continue;
      const Vec3 p = t->SlotPosGet(i);
      // Height is left out. The third runner fills xz[4] and xz[5], so the caller's array needs
      // room for 2 * max floats.
      xz[2 * n] = p.x, xz[2 * n + 1] = p.z;
      ++n;
    }
    return n;
  }
  int WinningPitcherGet() override { return CManagerAI::WinningPitcherGet(); }
  int LosingPitcherGet() override { return CManagerAI::LosingPitcherGet(); }
  int SavePitcherGet() override { return CManagerAI::SavePitcherGet(); }
  int WinnerSideGet() override { return CManagerAI::WinnerSideGet(); }
  int PadConnectedBool(int pad) override { return Pad::ConnectedBool(pad); }
  int PadPressedGet(int pad) override { return Pad::PressedGet(pad); }
  // The mask is cut to 16 bits, so higher bits are never matched.
  int PadFindPressed(int mask) override { return Pad::FindPressed(uint16_t(mask)); }
  int PadInputEndedBool() override { return plat::PadHostInputEnded() ? 1 : 0; }
  int DirectorStateGet() override { return g_director.state; }
  int OffenseCpuBool() override { return g_director.OffenseCpuBool(); }
  int DefenseCpuBool() override { return g_director.DefenseCpuBool(); }
  int PanelSideGet() override { return g_director.PanelSide(); }
  void QuitStart() override { g_director.QuitStart(); }
  // Only raises the director's flag; nothing is restarted within this call.
  void RestartSet() override { g_director.restart = 1; }
  void Substitute(int side, int slot, int newId, int oldId, int kind) override {
    g_director.Substitute(side, slot, newId, oldId, kind);
  }
  void SubstitutionApply() override { g_director.SubstitutionApply(); }
  void TeamControlSet(int side, int cpu, int controller) override {
    (side == 1 ? g_playBall.homeTeam : g_playBall.awayTeam).ControlSet(cpu, controller);
  }
  void ReplayStart(int kind, int highlight) override { g_instantReplay.Start(kind, highlight); }
  void ReplaySpeedSet(int code) override { g_instantReplay.SpeedSet(code); }
  float ReplaySpeedGet() override { return g_instantReplay.speed; }
  void ReplayPlayBackward(int code) override { g_instantReplay.PlayBackward(code); }
  void ReplayPlayForward(int code) override { g_instantReplay.PlayForward(code); }
  void ReplayViewerEnd() override { g_instantReplay.ViewerEnd(); }
  float ReplayClockGet() override { return g_instantReplay.clock; }
  int ReplayPlayLengthGet() override { return g_instantReplay.playLength; }
  float ReplayRecordedLengthGet() override { return Replay::GetLatestTime() - Replay::GetEarliestTime(); }
  void ReplayFlagSet(uint64_t flag, int on) override {
    // The other flags keep their state. With flags 5, turning flag 4 off leaves 1.
    g_instantReplay.flags = on ? g_instantReplay.flags | flag : g_instantReplay.flags & ~flag;
  }
  // The broadcast camera follows the recorded path of the take being played, at the
  // replay's clock.
  void ReplayCameraWordSet(int word) override {
    CameraPathRecorder& r = g_director.cameraDirector.recorder;
    // The take is copied on every call, also when the word is 0. The word goes to both the
    // recorder and the director's flag, which keeps the two in step.
    r.currentTake = g_instantReplay.take;
    r.playing = word;
    g_director.cameraDirector.replayPathFlag = word;
  }
  void SnapShotCrowdUse(int on) override { World::UseSnapShotCrowd(on); }
  int PadHeldGet(int pad) override {
    // The record is asked for only when the pad is connected, and a null record reads as no
    // buttons held.
    const PadRecord* r = Pad::ConnectedBool(pad) ? Pad::Record(pad) : nullptr;
    return r != nullptr ? r->buttons : 0;
  }
  void BatTimingCompute() override { g_ballManager.batTiming.WindowCompute(); }
  int PitchGuessWordGet() override { return g_ballManager.batTiming.pitchGuess; }
  // Out-of-range arguments wrap instead of being refused: side 2 reads side 0, and word 5 reads
  // word 1.
  int AlignmentGet(int side, int word) override { return FieldSpots::alignment[side & 1][word & 3]; }
  // Storing a word moves nobody; the fielders react only once AlignmentApply is called.
  void AlignmentSet(int side, int word, int value) override { FieldSpots::alignment[side & 1][word & 3] = value; }
  // The side's default spots from its words, and its fielders on their way there.
  void AlignmentApply(int side) override {
    // The spots are rebuilt before the run starts, so the fielders head for the new ones.
    FieldSpots::Build(side & 1);
    CTeam& t = side == 1 ? g_playBall.homeTeam : g_playBall.awayTeam;
    // Only the team now in the field is sent running. For the batting side just the spots are
    // rebuilt.
    if (&t == Defense()) t.RunToDefault();
  }
  int CommentaryIdleBool() override { return PlayByPlay::IdleBool(); }
  void LineupBatterAnnounce(int index, int side) override { PlayByPlay::Instance()->AnnounceLineupBatter(index, side); }
};

// Null stands for the program's own match. The pointer is not owned here.
OverlayWorld* g_overlayWorld = nullptr;

}  // namespace

OverlayWorld* OverlayWorld_Program() {
  // Built on the first call and kept until the program ends, so callers share one object and must
  // not delete it.
  static ProgramOverlayWorld world;
  return &world;
}

OverlayWorld* OverlayWorldGet() { return g_overlayWorld != nullptr ? g_overlayWorld : OverlayWorld_Program(); }
// Only the pointer is kept, so the caller's object must outlive its use here. Passing null goes
// back to the program's match.
void OverlayWorldSet(OverlayWorld* world) { g_overlayWorld = world; }
