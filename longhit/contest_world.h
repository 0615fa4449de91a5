// Everything the home-run contest asks of the match around it: the settings bytes, the
// ball manager's flags and contact points, the batter's, pitcher's and catcher's bodies,
// the controllers, the overlay's pause and menu words and the event bus. The contest's
// rules and its play manager reach the rest of the program only through here, so the
// program answers every call (ContestWorld_Program) and the tests answer with a script.
#pragma once

#include <cstdint>

#include "core/vector_math.h"

class CPlayerMotion;
class HomeRunContest;

class ContestWorld {
 public:
  virtual ~ContestWorld() = default;

  // ---- league data and frame ----
  virtual const uint8_t* SettingsGet() = 0;  // the 104 settings bytes of the league data block
  virtual float FrameStepGet() = 0;      // the frame's game time (frame time x time scale)
  virtual int PausedBool() = 0;          // the overlay's pause flag
  virtual int OverlayScreenGet() = 0;    // the overlay screen shown, 0 none
  virtual int CommentaryIdleBool() = 0;  // PlayByPlay::IdleBool
  virtual int PadHeldGet(int pad) = 0;   // buttons held on controller pad (0 or 1); 0 when none
  virtual void EventPost(int event, const int32_t* words, int count) = 0;
  // Every swing (event 33) marks the contest's pitch as swung at.
  virtual void SwingListen(HomeRunContest* contest) = 0;

  // ---- ball manager ----
  virtual uint32_t BallFlagsGet() = 0;
  virtual float BallClockGet() = 0;  // the path clock of the ball in play
  virtual Vec3 BallPositionGet() = 0;
  // The predicted first ground and stadium contacts of the batted ball's path and the
  // path times they come at; 0 when the path has none.
  virtual int PredictedGroundGet(Vec3* at, float* time) = 0;
  virtual int PredictedStadiumGet(Vec3* at, float* time) = 0;
  // The ball's actual first ground and stadium contacts; 0 while it has made none.
  virtual int FirstGroundGet(Vec3* at) = 0;
  virtual int FirstStadiumGet(Vec3* at) = 0;
  // Home-run and foul times of the batted ball; 0 when not set.
  virtual int HomeRunTimeGet(float* time) = 0;
  virtual int FoulTimeGet(float* time) = 0;
  virtual Vec3 PathApexGet() = 0;
  // Flag word, path marks and holder cleared; the batting-timing model set for side 1.
  virtual void BallReset() = 0;
  // The contest's strike zone and the four batter boxes (x positive for a batter whose
  // batting-side flag is 0).
  virtual void StrikeZoneAndBoxesSet(int positiveX) = 0;
  // Arms the bat contact for the batter on that side with the default contact values.
  virtual void BatContactArm(int side) = 0;
  virtual void BallToPitcher() = 0;
  // The batting model's target point: the strike zone's centre.
  virtual void TimingTargetSet() = 0;

  // ---- the batter (team 0) ----
  // Takes the body of (0, slot) as the batter, wires its batter task's command source to
  // `command`; 0 when there is no body.
  virtual int BatterBind(int slot, int32_t* command) = 0;
  // Fills the batter's set-up record from the roster player of `slot`; returns his
  // batting-side flag.
  virtual int BatterSetupFill(int slot) = 0;
  virtual void BatterPlace() = 0;  // the set-up record into the body, batter role given
  virtual int BatterRoleBool() = 0;
  virtual int BatterTaskStateGet() = 0;
  virtual int BatterMotionStateGet() = 0;
  virtual int BatterTimerRunningBool() = 0;  // the task's first timer is below its second
  // The timing window into the batter's model, as the match's batter role does every
  // frame: A = window start, B = 1 - window end, A mirrored (1 - A) for a batter whose
  // batting-side flag is 0; the swing plane follows the same window.
  virtual void BatterTimingCopy() = 0;
  virtual void BatterUpdate(float dt) = 0;
  virtual void BatterHide() = 0;
  // The batter's and the pitcher's tasks back to their ready action (each task refuses
  // while its pitch is under way, and nothing happens while the flow allows no idling).
  virtual void TasksIdle() = 0;
  virtual void BattingTeamFlagsClear() = 0;
  virtual void BatHide() = 0;
  virtual void PlayerActiveSet(int team, int slot) = 0;
  virtual void MegavueShow(int slot) = 0;  // the roster player of slot 0's slot on the big screen

  // ---- the pitching side (team 1: pitcher slot 0, catcher slot 1) ----
  virtual int BatteryBind(int32_t* pitcherCommand, int32_t* catcherCommand) = 0;  // 0 when a body is missing
  virtual int PitcherMotionStateGet() = 0;
  virtual int CatcherMotionStateGet() = 0;
  virtual int PitcherHoldsBallBool() = 0;
  virtual int CatcherHoldsBallBool() = 0;
  virtual float CatcherActionTimeGet() = 0;
  virtual int PitcherDeliveryEndingBool() = 0;
  // Pitcher motion state 15 back to 2 and his task's state routine run, then his ready action.
  virtual void PitcherReady() = 0;
  virtual void PitchSetup() = 0;  // the same batting-practice pitch every time
  virtual void BatteryUpdate(float dt) = 0;
  // While a pitch is in flight the catcher's throw back is aimed where the pitcher takes it;
  // while the pitcher sets (pitchSet), his target is where the catcher takes the pitch.
  virtual void BatteryTargetsSet(int inPitch, int pitchSet) = 0;
  virtual void BatteryHide() = 0;
  virtual void DeliverySelect(int selector) = 0;  // and the first word of that delivery row cleared
  virtual void CatcherAlphaSet(int alpha) = 0;
  virtual void FieldingFlagsClear() = 0;  // player flags of team 1
  // The body of team 1's line-up slot, null where there is none to place.
  virtual CPlayerMotion* FielderBodyGet(int slot) = 0;
  // The mirror bit of every loaded player model's skeleton set (1) or cleared (0).
  virtual void ModelsMirrorSet(int on) = 0;
};

// The program's match as the contest sees it.
ContestWorld* ContestWorld_Program();
