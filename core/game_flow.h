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
// through here, so the neighbours are reached in one place. The defaults are the match
// before anybody is on the field; the few answers that exist already are in game_flow_world.cpp.
class GameFlowWorld {
 public:
  virtual ~GameFlowWorld() = default;

  // ---- frame ----
  virtual int SkipBool();            // pad 0 or 1 newly pressed button 0x0040
  virtual int CommentaryIdleBool() { return 1; }  // PlayByPlay::IdleBool
  virtual int OverlayOpenBool() { return 0; }     // an overlay screen is open
  virtual float TimerStep();         // animation step x the match's time scale
  virtual int FastPlayGet();         // settings byte 68
  virtual CScorer* ScorerGet();

  // ---- match object and teams ----
  virtual int BattingSideGet() { return 0; }  // side number of the batting team
  virtual void GameInit() {}       // CPlayBall::GameInit
  virtual void SidesSwitch(int /*flag*/) {}
  virtual void NextPlay() {}
  virtual void NextPlayScorer() {}
  virtual void PlayerActiveSet(int /*team*/, int /*slot*/, int /*active*/) {}  // also the animation hide mark
  virtual void DefensiveReset() {}
  virtual int BatterPresentBool() { return 0; }  // the batting team has a batter
  virtual void BatterUp() {}
  virtual int BatterWordGet() { return 0; }
  virtual int BatterReadyBool() { return 0; }
  virtual CPlayerMotion* BatterBodyGet() { return nullptr; }  // the batter's body while he is at the plate
  virtual int RunnerBusyBool() { return 0; }            // a batting-team body in task 5, action 11..13
  virtual int RunnersSettledBool() { return 1; }
  virtual int RunnerToScoreBool() { return 0; }
  virtual int TrackedFielderSlotGet() { return -1; }
  virtual void BattingBodiesIdle() {}  // batting-team bodies in task 1 back to ready

  // ---- fielding team's battery (slot 0 pitcher, slot 1 catcher) ----
  virtual int BatteryPresentBool() { return 1; }  // slot 0, its body and its pitcher exist
  virtual int CatcherBodyPresentBool() { return 0; }
  virtual int Slot0RoleGet() { return 0; }  // active role of slot 0
  virtual int Slot0RoleStateGet() { return 0; }
  virtual int BodyTaskGet(int /*slot*/) { return 0; }  // task of the fielding team's slot body
  virtual void BodyTaskAssign(int /*slot*/, int /*task*/) {}
  virtual void PitchReadySet(int /*value*/) {}
  virtual void RoleGive(int /*slot*/, int /*role*/) {}
  virtual void CatcherDefaultStart() {}
  virtual void PitcherReset() {}
  virtual int PitchInProgressBool() { return 0; }
  virtual int PitcherTaskStateGet() { return 0; }
  virtual int PitcherActionWordGet() { return 0; }
  virtual int PitcherMotionBool() { return 0; }
  virtual int PitcherDeliveryBool() { return 0; }
  virtual int PitcherReceiverHoldsBallBool() { return 0; }
  virtual int PitcherLivePlayGet() { return 0; }
  virtual void LivePlayClear() {}  // pitcher's and catcher's live-play words
  virtual void PitcherBodyIdle() {}
  virtual int CatcherTaskWordGet() { return 0; }
  virtual int CatcherHoldsBallBool() { return 0; }
  virtual void CatcherGivesBall() {}  // catcher's default action, pitcher receives the ball
  virtual void BatterBodyIdle() {}

  // ---- ball ----
  virtual void BallReset() {}  // flags, hit marks and holder cleared, batting team 1, ball to the pitcher
  virtual uint32_t BallFlagsGet();
  virtual float BallSlowTimeGet() { return 0.0f; }
  virtual float BallHeldTimeGet() { return 0.0f; }
  virtual int HolderNumberGet() { return -1; }  // player number of the holding hand, -1 when none
  virtual int HolderTaskGet() { return 0; }    // task of the holder's body
  virtual int HomeRunDecisionGet() { return 0; }
  virtual int GroundRuleDoubleDecisionGet() { return 0; }
  virtual void BallToBattingPitcher() {}  // into the batting team's slot-0 hand, no event
  virtual int DeadBallTimeoutBool();    // "Timeout Play On Dead Ball"

  // ---- replay and director ----
  virtual int ReplayAutoPendingBool() { return 0; }
  virtual int ReplayDoneBool() { return 1; }
  virtual int ReplayHighlightPendingBool() { return 0; }
  virtual int HalfInningBreakEndedBool() { return 0; }
  virtual void InningsClear();  // LineScore::InningsClear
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
  int batterWord = 0;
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
  int endPlayTimeout = 1;  // "End Play Timeout"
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
