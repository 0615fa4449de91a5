#include "longhit/contest_program.h"

#include <cstdio>

#include "core/debug_menu.h"
#include "core/event_man.h"
#include "core/game.h"
#include "core/league_data.h"
#include "core/pad.h"
#include "core/team_record.h"
#include "core/program.h"
#include "director/camera_director.h"
#include "director/director.h"
#include "director/director_world.h"
#include "director/instant_replay.h"
#include "longhit/contest_board.h"
#include "longhit/contest_board_screen.h"
#include "longhit/contest_commentary.h"
#include "longhit/contest_overlay.h"
#include "longhit/contest_director.h"
#include "longhit/contest_play_manager.h"
#include "longhit/contest_umpires.h"
#include "longhit/contest_world.h"
#include "models/player_manager.h"
#include "osd/fe_format.h"
#include "osd/fe_library.h"
#include "osd/fe_message_box.h"
#include "osd/fe_system.h"
#include "osd/osd_graphics.h"
#include "platform/debug_log.h"
#include "platform/halt.h"
#include "platform/pad.h"
#include "scene/camera.h"
#include "motion/player_motion.h"
#include "scene/ball_object.h"
#include "scene/bat_object.h"
#include "sim/ball_manager.h"
#include "sim/field_spots.h"
#include "sim/physics_world.h"
#include "sim/play_ball.h"
#include "sim/ump_world.h"
#include "src/Audio/audio_query.h"
#include "src/Audio/game_audio.h"
#include "src/Audio/play_by_play.h"

extern BallObject g_ballObject;
extern PhysicsWorld g_physicsWorlds[2];

namespace {

constexpr int kPlateUmpire = 0;
constexpr int kFieldingAidSetting = 16;
constexpr int kWinnerState = 17;
constexpr int kPlayContestOver = 16;
constexpr int kPlayContestShown = 19;

ContestDirector g_contestDirector;
ContestOverlay g_overlay;

// What the broadcast cameras see of the contest: the ball, the field's points and the
// settings; no ball game around it, no runner, no fielder's hand to look at (the zero
// point), nobody batting at home (so no fireworks show is asked for).
class ContestCameraWorld : public DirectorWorldDefault {
 public:
  // While a play is replayed the cameras follow the replayed ball.
  Vec3 BallPosGet() override {
    if (g_instantReplay.kind == 0) return g_ballManager.lastPosition;
    const Matrix4 m = g_ballObject.WorldMatrix();
    return Vec3{m.m[12], m.m[13], m.m[14]};
  }
  Vec3 BallLandingGet() override {
    const Vec4& p = g_ballManager.predictedGroundPoint;
    return Vec3{p.x, p.y, p.z};
  }
  float BallLandingTimeGet() override { return g_ballManager.predictedGroundPoint.w; }
  Vec3 FieldPointGet(int index) override { return index >= 0 && index < 5 ? g_basePoints[index] : Vec3{}; }
  // Nobody runs the bases: the home-run shots look back at the batter at the plate.
  Vec3 BatterRunnerPosGet() override { return g_basePoints[4]; }
  Vec3 FielderBoneGet(int) override { return Vec3{}; }
  // Cross on either controller cuts a replay short.
  int PadPressedGet(int pad) override { return Pad::PressedGet(pad); }
};

ContestCameraWorld g_cameraWorld;

// The cameras' own draws: choosing a shot never moves the contest's pitches and swings,
// which take theirs from the shared generator.
uint32_t CameraRandom() {
  static uint32_t state = 0x2545F491u;
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

// The winner once the contest is over, by his name: the last entrant still in it.
void WinnerPrint() {
  const HomeRunContest& c = g_managerTest.contest;
  const int winner = ContestWinnerGet(c);
  if (winner < 0) {
    std::printf("Home-run contest over: no winner\n");
    return;
  }
  const TeamRecord* team = LowMem_GameTeam(0);
  char name[128] = "";
  PlayerNameFormat(team ? LowMem_Player(team->roster.PlayerInGroup(0, winner)) : nullptr, 1, 2, name, 0.0f);
  std::printf("Home-run contest over: the winner is %s (%d home runs, longest %.1f ft)\n",
              name[0] ? name : "nobody named", c.entrants[winner].totalHomeRuns,
              static_cast<double>(c.entrants[winner].longestOverall));
}

// The overlay's view of the program: the controllers, the contest and its flow, the
// message box, the match's batting view.
class ProgramOverlayHost : public ContestOverlayHost {
 public:
  // The notice asks for a controller that is not plugged in, not for one still being set up
  // in the first frames after it was plugged in.
  int PadConnectedBool(int pad) override { return Pad::PluggedBool(pad); }
  void PadsRead() override { FeSystem::PadsRead(); }
  int PadPressedGet(int pad) override { return Pad::PressedGet(pad); }
  int PadHeldGet(int pad) override {
    const PadRecord* r = Pad::ConnectedBool(pad) ? Pad::Record(pad) : nullptr;
    return r != nullptr ? r->buttons : 0;
  }
  void PadRepeatSet(int on) override {
    if (on) Pad::RepeatSetAll(20, 2, 0xFFFF);
    else Pad::RepeatClearAll();
  }
  int BatterPadGet() override {
    const int pad = g_managerTest.contest.pad;
    return pad == 1 ? 1 : 0;
  }
  int WinnerStateBool() override { return g_contestDirector.state == kWinnerState ? 1 : 0; }
  // The board introduces its entrants as the announcer names them: it asks for the next
  // one once he has finished the last.
  int AnnouncerIdleBool() override {
    if (g_overlay.board.announce >= 0) {
      PlayByPlay::Instance()->AnnounceLineupBatter(g_overlay.board.announce, 0);
      g_overlay.board.announce = -1;
    }
    return PlayByPlay::IdleBool();
  }
  int ReplayFlagGet() override { return g_managerTest.replay; }
  const HomeRunContest& ContestGet() override { return g_managerTest.contest; }
  uint8_t* SettingsGet() override { return LowMem_Settings(); }
  // As the match's, the bar comes with a dark strip behind its words.
  void ButtonBarSet(int up) override {
    if (up) OSDGraphics::ButtonBarUp();
    else OSDGraphics::ButtonBarDown();
  }
  void MessageOpen(int number) override {
    // The log notes every box the contest opens: its notices and its questions.
    plat::DebugPrint("Contest overlay: message box %d opened\n", number);
    if (g_feMessageBox != nullptr) g_feMessageBox->Open(number, 0, 0, 0);
  }
  int MessageAnswerGet() override {
    FeMessageBox* box = g_feMessageBox;
    if (box == nullptr) return 0;
    if (box->state != 0) {
      box->Input(uint32_t(Pad::PressedGet(0) | Pad::PressedGet(1)));
      return 0;
    }
    // A box's answer is taken once.
    const int answer = box->result;
    box->result = 0;
    return answer;
  }
  int MessageWaitingBool() override { return g_feMessageBox != nullptr && g_feMessageBox->state == 5 ? 1 : 0; }
  void MessageClose() override {
    if (g_feMessageBox != nullptr) g_feMessageBox->CloseStart();
  }
  void PanelsDim(int dim) override { g_contestDirector.PanelsDim(dim, LowMem_Settings()); }
  void OverlayHide(int hide) override { OSDGraphics::AllHide(hide); }
  void QuitStart() override { g_contestDirector.QuitStart(); }
  void Restart(int selectHeld) override {
    Game_FatigueCarryOver();
    g_contestDirector.RoundRestart(selectHeld);
  }
  void BattingViewOpen(int pad) override { OSDGraphics::BattingViewEnter(pad); }
  int BattingViewUpdate() override { return OSDGraphics::BattingViewUpdate(); }
};

ProgramOverlayHost g_overlayHost;

// The contest's flow over the program: the motion layer's idle flag, the plate umpire, the
// fades, the overlay's screens, the cameras' follow flag, the markers, the instant replay
// and the way out. The cameras follow the contest's events by themselves (the director's
// camera director).
class ProgramStage : public ContestStage {
 public:
  void IdleAllowedSet(int allowed) override { DirectorIdleFlag = allowed; }
  void UmpireMainAlphaSet(int alpha) override { PlayerManager::SetUmpireMainAlpha(kPlateUmpire, alpha); }
  // No intro movie is played before the contest.
  int IntroOverBool() override { return 1; }
  void FadeIn() override { FeSystem::FadeStart(0, nullptr, 0, 19, 1.0f); }
  void FadeOut(int32_t* done, int32_t value) override { FeSystem::FadeStart(1, done, value, 10, 1.0f); }
  void BoardOpen(int afterRound, int) override { g_overlay.FlowStandingsOpen(afterRound); }
  int WinnerShow() override {
    WinnerPrint();
    return g_overlay.WinnerShow();
  }
  void WinnerClose() override { g_overlay.WinnerClose(); }
  void EndMenuOpen() override { g_overlay.EndMenuOpen(); }
  void BatterCardShow(int entrant) override { g_contestDirector.card.BatterCardShow(g_managerTest.contest, LowMem_Settings(), entrant); }
  void BatterCardHide() override { g_contestDirector.card.BatterCardHide(); }
  int EntrantPlayerGet(int entrant) override {
    TeamRecord* team = LowMem_GameTeam(0);
    return team && entrant >= 0 ? team->roster.PlayerInGroup(0, entrant) : -1;
  }
  void CameraFollowSet(int follow) override { g_director.cameraDirector.followFlag = follow; }
  void MarkersOff() override { g_director.MarkersOff(); }
  // As the match's fielding aid, for a ball nobody fields: while a batted ball is in the air
  // and the FIELDING AID setting is on, the landing marker shows until the ball comes down.
  void BallMarkerUpdate(float dt) override {
    BallMarker& marker = g_director.ballMarker;
    const uint32_t flags = g_ballManager.flags;
    if ((flags & STATE_IN_HIT) && LowMem_Settings()[kFieldingAidSetting] != 0) {
      marker.LandingFollow(g_ballManager.predictedGroundPoint.w, g_ballManager.pathTime);
    }
    // A replayed ball is nobody's: its shadow follows it.
    marker.showShadow = g_instantReplay.kind != 0 || !g_ballObject.HeldBool() ? 1 : 0;
    marker.Update(g_cameraWorld.BallPosGet(), g_cameraWorld.BallLandingGet(), dt);
  }
  int ReplayPendingBool() override { return g_instantReplay.AutoPendingBool(); }
  // The automatic replay of the play just over, once: a replay that cannot start (nothing
  // complete was recorded) counts as played out.
  void ReplayStart() override {
    g_instantReplay.Start(2, 0);
    g_instantReplay.autoPending = 0;
    if (g_instantReplay.kind == 0) g_instantReplay.done = 1;
  }
  int ReplayDoneBool() override { return g_instantReplay.DoneBool(); }
  // The batting-timing model is stepped by the ball manager's own update every frame
  // (BatTiming::FrameStep), in this state as in every other, as in the ball game, whose
  // director does not step it either: a second step here would run its clock at twice
  // the pitch's speed while the pitch is in flight.
  void TimingStep(float) override {}
  Vec3 BallLaunchGet() override { return g_ballManager.batContact.launchVelocity; }
  float PitchSpeedGet() override { return g_ballManager.lastPitchSpeed; }
  void ExitToFrontEnd() override { g_director.ExitToFrontEnd(); }
};

ProgramStage g_stage;

// The announcer's contest calls through the play-by-play's speech project; the batter
// it speaks of is the entrant its batter-up handler stored (event 24 names him).
class ProgramSpeech : public ContestSpeech {
 public:
  int Request(int event, const int32_t* words, int count, int after) override {
    return PlayByPlay::Instance()->SayWords(event, words, count, after == 0 ? -1 : after);
  }
  void HistoryFill(int result) override {
    PlayByPlay* p = PlayByPlay::Instance();
    p->HistorySet(p->batterPosition, p->battingSide, p->batterPlayer, PlayByPlay::kLastResult, result);
  }
};

ProgramSpeech g_speech;
ContestCommentary g_commentary;

int CommentaryEntrant() { return PlayByPlay::Instance()->batterPosition; }
int CommentaryOutsGet() { return ContestAudioOutsGet(g_managerTest.contest, CommentaryEntrant()); }
int CommentaryAdvancingGet() { return ContestAudioAdvancingGet(g_managerTest.contest, CommentaryEntrant()); }

// Event 47: the batter is at the plate; event 15: the play is over.
void CommentaryCall(int event, const void*) {
  const HomeRunContest& contest = g_managerTest.contest;
  if (event == 47) {
    g_commentary.OutsAnnounce(contest, CommentaryEntrant(), &g_speech);
    return;
  }
  const PlayByPlay* p = PlayByPlay::Instance();
  ContestLastPlay play;
  play.swing = p->swung;
  play.homeRun = p->distanceClass == 4 ? 1 : 0;
  play.record[0] = p->directionClass;
  play.record[1] = p->distanceClass;
  play.kind = p->resultKind;
  play.hitType = p->ball.hitType;
  play.result = p->resultKind;
  g_commentary.PlayOver(contest, CommentaryEntrant(), play, LowMem_Settings()[6] != 0, &g_speech);
}

void CommentaryInit() {
  g_commentary = ContestCommentary{};
  PlayByPlay::Instance()->contestCall = &CommentaryCall;
  AudioQuery::contestOutsGet = &CommentaryOutsGet;
  AudioQuery::contestAdvancingGet = &CommentaryAdvancingGet;
}

// The crew's figures as the contest's judges move them: the crew's bodies, fades and
// signal queues of the base umpires.
class ProgramUmpireBodies : public ContestUmpireBodies {
 public:
  void PosSet(int u, float x, float y, float z, float heading) override {
    UmpWorld_Program()->PosSet(u, Vec3{x, y, z}, heading * kRadToDeg);
  }
  int AlphaGet(int u) override { return g_playBall.umpires.fades[u].current; }
  void FadeStart(int u, int to, float seconds) override { g_playBall.umpires.FadeStart(u, to, seconds); }
  void SignalSet(int u, int signal) override { g_playBall.umpires.QueuePush(u, signal); }

 private:
  static constexpr float kRadToDeg = 57.29578f;
};

ProgramUmpireBodies g_umpireBodies;
ContestUmpires g_judges;

int JudgesOnEvent(int event, const void* payload, uint64_t) {
  g_judges.OnEvent(event, static_cast<const int32_t*>(payload), &g_umpireBodies);
  return 0;
}

// The crew with the contest's events: a round begins (14), the winner is shown (17), the
// pitch is released (49), the batter swings (33), the pitch's result (52), the landing
// foretold (37) and the ball's first contact (69).
void JudgesInit() {
  g_judges = ContestUmpires{};
  g_playBall.umpires.Init();
  for (int event : {14, 17, 49, 33, 52, 37, 69}) EventMan::Subscribe(event, &JudgesOnEvent, 0, 2);
}

// Every swing and every choice of the contest comes from a controller: when no button can
// come any more (a headless run whose script has ended, or that has none) before the
// contest is over, it could only wait for ever.
void NeedsControllerCheck() {
  const int state = g_managerTest.playState;
  if (state == kPlayContestOver || state == kPlayContestShown || !plat::PadHostInputEnded()) return;
  std::fflush(stdout);
  std::fprintf(stderr,
               "The home-run contest needs a controller script (KORVO_PADS) to be played headless: its batters swing "
               "only when a controller's button is pressed, and no button can come any more.\n");
  plat::Exit(2);
}

}  // namespace

int ContestProgram_OverlayScreenGet() { return g_overlay.screen; }
int ContestProgram_PausedBool() { return g_overlay.paused; }

void ContestProgram_Install() {
  g_program = kProgramContest;
  Game_ContestInit = &ContestProgram_Init;
  Game_ContestFrame = &ContestProgram_Frame;
}

void ContestProgram_Init() {
  // The director's cameras start after this, on the contest's view of the field.
  g_director.WorldSet(&g_cameraWorld);
  CameraDirector::random = &CameraRandom;
  g_managerTest.WorldSet(ContestWorld_Program());
  g_managerTest.Init();
  JudgesInit();
  CommentaryInit();
  g_overlay.Bind(&g_overlayHost);
  // Start-up leaves the picture covered; the flow uncovers it as the contest begins.
  g_contestDirector.Bind(&g_managerTest, ContestWorld_Program(), &g_stage);
  g_contestDirector.Start();
}

void ContestProgram_Frame(float frameDt) {
  NeedsControllerCheck();
  // While paused the frame runs with no game time; the frame's time comes back at its end.
  const float dt = g_overlay.paused ? 0.0f : frameDt;
  Game_FrameTime = dt;
  // The time the contest has been played, which the way out reports.
  g_director.gameTime += dt;
  g_director.cameraDirector.Update(frameDt, dt, g_overlay.paused, g_director.state);
  g_contestDirector.Update(dt);
  // While the last play is replayed the contest stands still.
  const int replaying = g_instantReplay.kind != 0;
  if (!replaying) g_managerTest.Update();
  g_playBall.umpires.Update(dt);
  PlayerBodiesReset();
  g_physicsWorlds[0].Update(dt);
  g_physicsWorlds[1].Update(dt);
  PlayerManager::Update(dt);
  for (BatObject& bat : g_bats) bat.Update(dt);
  g_ballObject.Update(dt);
  g_ballManager.Update(dt);
  if (!replaying) g_managerTest.contest.DistanceUpdate();
  // Every frame, paused or not: the replay records each play and plays one back.
  g_instantReplay.Update(frameDt);
  EventMan::AnimEventsPost();
  if (!Game_AudioSilent()) GameAudio::Instance()->Update(dt);
  g_overlay.Update(dt);
  // The tuning pages answer controller record 3 (a developer's pad), paced by the models' step.
  DebugMenu::Update(&g_DebugMenuRoot, 3, dt);
  EventMan::FlushDeferred();
  FeSystem::FadeUpdate(frameDt);
  Game_FrameTime = frameDt;
}
