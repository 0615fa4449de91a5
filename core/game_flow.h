// The per-play game-flow manager. It paces the ball game from one play to the next: starts
// each half-inning, waits between plays, sets up each pitch, follows the pitch through its
// phases, decides when a live play is over, closes the at-bat and hands over to the
// instant replay or the next play. The director watches its two state words.
//
// Play states: 0 waiting between plays, 1 half-inning start, 2 game start waiting, 3 pitch
// set up, 4 pitcher's motion, 5 delivery, 6 pitch in flight, 7 live throw play, 8 ball in
// play, 9 ball at the catcher, 10 play over, 11 instant replay, 12 next play, 13
// half-inning break.
// Break states: 0 idle, 1 unused, 2 pre-pitch wait, 3 pitch ready, 4 and 5 game-over
// waits, 6 highlight replay, 7 finished.
#pragma once

#include <cstdint>

class CScorer;
class CPlayerMotion;

// Everything the game flow asks of the match around it (match object, teams, bodies,
// pitcher, catcher, ball manager, commentary, overlay, replay, director). One object
// answers for the whole program; every call the game flow makes outside itself goes
// through here, so the neighbours are reached in one place. The answers that every match
// shares (pads, frame step, settings, scorer, ball flags) are in game_flow_world.cpp; every
// other call is pure, so the program's match (GameFlowWorld_Program) answers each one.
class GameFlowWorld {
 public:
  virtual ~GameFlowWorld() = default;

  // ---- frame ----
  virtual int SkipBool();            // pad 0 or 1 newly pressed button 0x0040
  virtual int CommentaryIdleBool() = 0;  // PlayByPlay::IdleBool
  virtual int OverlayOpenBool() = 0;     // an overlay screen is open
  virtual float TimerStep();         // animation step x the match's time scale
  virtual int FastPlayGet();         // settings byte 68
  virtual CScorer* ScorerGet();

  // ---- match object and teams ----
  virtual int BattingSideGet() = 0;  // side number of the batting team
  virtual void GameInit() = 0;       // CPlayBall::GameInit
  virtual void SidesSwitch(int /*flag*/) = 0;
  virtual void NextPlay() = 0;
  virtual void NextPlayScorer() = 0;
  virtual void PlayerActiveSet(int /*team*/, int /*slot*/, int /*active*/) = 0;  // also the animation hide mark
  virtual void DefensiveReset() = 0;
  virtual int BatterPresentBool() = 0;  // the batting team has a batter
  virtual void BatterUp() = 0;
  virtual int BatterWordGet() = 0;  // the new batter's batting-order position (0 to 8)
  virtual int BatterReadyBool() = 0;
  virtual CPlayerMotion* BatterBodyGet() = 0;  // the batter's body while he is at the plate
  virtual int RunnerBusyBool() = 0;            // a batting-team body in task 5, action 11..13
  virtual int RunnersSettledBool() = 0;
  virtual int RunnerToScoreBool() = 0;
  virtual int TrackedFielderSlotGet() = 0;
  virtual void BattingBodiesIdle() = 0;  // batting-team bodies in task 1 back to ready

  // ---- fielding team's battery (slot 0 pitcher, slot 1 catcher) ----
  virtual int BatteryPresentBool() = 0;  // slot 0, its body and its pitcher exist
  virtual int CatcherBodyPresentBool() = 0;
  virtual int Slot0RoleGet() = 0;  // active role of slot 0
  virtual int Slot0RoleStateGet() = 0;
  virtual int BodyTaskGet(int /*slot*/) = 0;  // task of the fielding team's slot body
  virtual void BodyTaskAssign(int /*slot*/, int /*task*/) = 0;
  virtual void PitchReadySet(int /*value*/) = 0;
  virtual void RoleGive(int /*slot*/, int /*role*/) = 0;
  virtual void CatcherDefaultStart() = 0;
  virtual void PitcherReset() = 0;
  virtual int PitchInProgressBool() = 0;
  virtual int PitcherTaskStateGet() = 0;
  virtual int PitcherActionWordGet() = 0;
  virtual int PitcherMotionBool() = 0;
  virtual int PitcherDeliveryBool() = 0;
  virtual int PitcherReceiverHoldsBallBool() = 0;
  virtual int PitcherLivePlayGet() = 0;
  virtual void LivePlayClear() = 0;  // pitcher's and catcher's live-play words
  virtual void PitcherBodyIdle() = 0;
  virtual int CatcherTaskWordGet() = 0;
  virtual int CatcherHoldsBallBool() = 0;
  virtual void CatcherGivesBall() = 0;  // catcher's default action, pitcher receives the ball
  virtual void BatterBodyIdle() = 0;

  // ---- ball ----
  virtual void BallReset() = 0;  // flags, hit marks and holder cleared, batting team 1, ball to the pitcher
  virtual uint32_t BallFlagsGet();
  virtual float BallSlowTimeGet() = 0;
  virtual float BallHeldTimeGet() = 0;
  virtual int HolderNumberGet() = 0;  // player number of the holding hand, -1 when none
  virtual int HolderTaskGet() = 0;    // task of the holder's body
  virtual int HolderThrowingBool() = 0;  // the holder's body is winding up a throw of its own
  virtual int HomeRunDecisionGet() = 0;
  virtual int GroundRuleDoubleDecisionGet() = 0;
  virtual void BallToBattingPitcher() = 0;  // into the batting team's slot-0 hand, no event
  virtual int DeadBallTimeoutBool();    // "Timeout Play On Dead Ball"

  // ---- replay and director ----
  virtual int ReplayAutoPendingBool() = 0;
  virtual int ReplayDoneBool() = 0;
  virtual int ReplayHighlightPendingBool() = 0;
  virtual int HalfInningBreakEndedBool() = 0;
  virtual void InningsClear();  // LineScore::InningsClear
};

// A match that answers only part of what the game flow asks (the game flow's tests): the
// match before anybody is on the field.
class GameFlowWorldDefault : public GameFlowWorld {
 public:
  int CommentaryIdleBool() override { return 1; }  // PlayByPlay::IdleBool
  int OverlayOpenBool() override { return 0; }     // an overlay screen is open
  int BattingSideGet() override { return 0; }  // side number of the batting team
  void GameInit() override {}       // CPlayBall::GameInit
  void SidesSwitch(int /*flag*/) override {}
  void NextPlay() override {}
  void NextPlayScorer() override {}
  void PlayerActiveSet(int /*team*/, int /*slot*/, int /*active*/) override {}  // also the animation hide mark
  void DefensiveReset() override {}
  int BatterPresentBool() override { return 0; }  // the batting team has a batter
  void BatterUp() override {}
  int BatterWordGet() override { return 0; }
  int BatterReadyBool() override { return 0; }
  CPlayerMotion* BatterBodyGet() override { return nullptr; }  // the batter's body while he is at the plate
  int RunnerBusyBool() override { return 0; }            // a batting-team body in task 5, action 11..13
  int RunnersSettledBool() override { return 1; }
  int RunnerToScoreBool() override { return 0; }
  int TrackedFielderSlotGet() override { return -1; }
  void BattingBodiesIdle() override {}  // batting-team bodies in task 1 back to ready
  int BatteryPresentBool() override { return 1; }  // slot 0, its body and its pitcher exist
  int CatcherBodyPresentBool() override { return 0; }
  int Slot0RoleGet() override { return 0; }  // active role of slot 0
  int Slot0RoleStateGet() override { return 0; }
  int BodyTaskGet(int /*slot*/) override { return 0; }  // task of the fielding team's slot body
  void BodyTaskAssign(int /*slot*/, int /*task*/) override {}
  void PitchReadySet(int /*value*/) override {}
  void RoleGive(int /*slot*/, int /*role*/) override {}
  void CatcherDefaultStart() override {}
  void PitcherReset() override {}
  int PitchInProgressBool() override { return 0; }
  int PitcherTaskStateGet() override { return 0; }
  int PitcherActionWordGet() override { return 0; }
  int PitcherMotionBool() override { return 0; }
  int PitcherDeliveryBool() override { return 0; }
  int PitcherReceiverHoldsBallBool() override { return 0; }
  int PitcherLivePlayGet() override { return 0; }
  void LivePlayClear() override {}  // pitcher's and catcher's live-play words
  void PitcherBodyIdle() override {}
  int CatcherTaskWordGet() override { return 0; }
  int CatcherHoldsBallBool() override { return 0; }
  void CatcherGivesBall() override {}  // catcher's default action, pitcher receives the ball
  void BatterBodyIdle() override {}
  void BallReset() override {}  // flags, hit marks and holder cleared, batting team 1, ball to the pitcher
  float BallSlowTimeGet() override { return 0.0f; }
  float BallHeldTimeGet() override { return 0.0f; }
  int HolderNumberGet() override { return -1; }  // player number of the holding hand, -1 when none
  int HolderTaskGet() override { return 0; }    // task of the holder's body
  int HolderThrowingBool() override { return 0; }
  int HomeRunDecisionGet() override { return 0; }
  int GroundRuleDoubleDecisionGet() override { return 0; }
  void BallToBattingPitcher() override {}  // into the batting team's slot-0 hand, no event
  int ReplayAutoPendingBool() override { return 0; }
  int ReplayDoneBool() override { return 1; }
  int ReplayHighlightPendingBool() override { return 0; }
  int HalfInningBreakEndedBool() override { return 0; }
};

class GameFlowBase {
 public:
  GameFlowBase() = default;
  virtual ~GameFlowBase() = default;
  virtual void StartGame() {}
  virtual void NewHalfInning() {}
  virtual int PitchSetup(int /*forced*/) { return 0; }
  virtual void Update() {}
  virtual CPlayerMotion* BatterBodyGet() { return nullptr; }

  int playState = 0;
  int breakState = 0;
  int battingSide = 0;
  int batterWord = 0;  // the batting-order position of the batter who came up last
  int startCounter = 0;
  int running = 0;
  int sideRetired = 0;  // set by the scorer after the third out's pause
  int gameOver = 0;     // set by the scorer when the game ends with a result
};

class GameFlowMan : public GameFlowBase {
 public:
  GameFlowMan();
  ~GameFlowMan() override = default;

  void StartGame() override;
  void NewHalfInning() override;
  int PitchSetup(int forced) override;
  void Update() override;
  CPlayerMotion* BatterBodyGet() override;

  void AddTuning();
  void Init();
  void TeamHide(int team);
  void TeamShow(int team);
  void BatteryReady();
  int PitcherReadyBool();
  int PlayOverBool();
  void BetweenPlays();

  // The match the game flow paces; the program's own unless a caller sets another.
  void WorldSet(GameFlowWorld* worldArg) { world = worldArg; }
  GameFlowWorld* WorldGet() const { return world; }

  float endPlayTimer = 0.0f;
  float breakTimer = 0.0f;
  int fastPlay = 0;

  // Tuning page "GameFlow".
  int endPlayTimeout = 1;  // "End Play Timeout", a toggle of the tuning page
  int deadBallLatch = 0;

 private:
  int PlayStep();
  int PitchFinishedBool();
  void PlayStateSet(int state);  // states 3..9 and 11 -> 12 also clear the break state
  int AfterLivePlay();          // the common step of play states 7, 8 and 9
  int skip = 0;
  GameFlowWorld* world;
};

// The program's match as the game flow sees it (the defaults where a neighbour is not
// built yet).
GameFlowWorld* GameFlowWorld_Program();

extern GameFlowMan g_gameFlowMan;
