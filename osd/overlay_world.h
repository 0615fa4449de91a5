// What the match overlay reads of the match and asks of it: the settings, the scorer's
// count and score, the batting and fielding sides, the batter, the pitcher and his pitch,
// the runners on the field, the pitchers of record, the controllers and the director.
// Every call the overlay's screens make into the match goes through this one object, so
// the screens run in tests against a scripted match.
#pragma once

#include <cstdint>

class OverlayWorld {
 public:
  virtual ~OverlayWorld() = default;

  virtual int SettingGet(int byte) = 0;
  virtual void SettingSet(int byte, int value) = 0;
  // ---- scorer ----
  virtual int InningGet() = 0;     // 1-based
  virtual int HalfFlagGet() = 0;   // 0 top, 1 bottom
  virtual int BallsGet() = 0;
  virtual int StrikesGet() = 0;
  virtual int OutsGet() = 0;
  virtual int RunsGet(int side) = 0;  // 0 away, 1 home
  virtual int GameOverBool() = 0;
  // ---- sides and people ----
  virtual int BattingSideGet() = 0;  // 0 away, 1 home
  virtual int BatterIdGet() = 0;     // -1 none
  virtual int PitcherIdGet() = 0;    // the fielding side's pitcher, -1 none
  virtual int PitcherPitchKindGet() = 0;  // pitch type of the selected pitch slot, 0-7
  virtual int FieldingPadGet() = 0;       // controller number playing the fielding side
  virtual int BattingPadGet() = 0;        // controller number playing the batting side
  virtual int DueUpPositionGet(int side) = 0;  // the batting-order place that bats next
  virtual int BattingOrderPositionGet(int side) = 0;  // the place of the side's current (last) batter
  virtual int BallHeldBool() = 0;         // somebody holds the ball
  virtual int ReplayAvailableBool() = 0;  // the instant replay has a play to show
  // The batting side's runners on the field in line-up order: up to `max` (x, z) pairs.
  virtual int RunnersGet(float* xz, int max) = 0;
  // Pitchers of record (player ids, -1 none) and the winning side (-1 none).
  virtual int WinningPitcherGet() = 0;
  virtual int LosingPitcherGet() = 0;
  virtual int SavePitcherGet() = 0;
  virtual int WinnerSideGet() = 0;
  // ---- controllers ----
  virtual int PadConnectedBool(int pad) = 0;
  virtual int PadPressedGet(int pad) = 0;  // buttons newly pressed this frame
  // The first connected controller 0-7 that newly pressed one of the buttons, -1 none.
  virtual int PadFindPressed(int mask) = 0;
  // 1 while a script or a player can still press a button (false once a pad script ended).
  virtual int PadInputEndedBool() = 0;
  // ---- director ----
  virtual int DirectorStateGet() = 0;
  virtual int OffenseCpuBool() = 0;  // true when a controller plays the batting side
  virtual int DefenseCpuBool() = 0;
  virtual int PanelSideGet() = 0;  // the side the director puts the panels on
  virtual void QuitStart() = 0;
  virtual void RestartSet() = 0;
  // A substitution the overlay made (the game-team record's roster already changed).
  virtual void Substitute(int side, int slot, int newId, int oldId, int kind) = 0;
  // The director puts the substitute last announced on the field.
  virtual void SubstitutionApply() = 0;
  // Who plays a side: the computer (cpu 1) or a controller.
  virtual void TeamControlSet(int side, int cpu, int controller) = 0;
  // ---- instant replay (the viewer and the game highlight) ----
  virtual void ReplayStart(int kind, int highlight) = 0;
  virtual void ReplaySpeedSet(int code) = 0;  // 0 held, 1 half, 2 normal, 3 fast
  virtual float ReplaySpeedGet() = 0;
  virtual void ReplayPlayBackward(int code) = 0;
  virtual void ReplayPlayForward(int code) = 0;
  virtual void ReplayViewerEnd() = 0;
  virtual float ReplayClockGet() = 0;
  virtual int ReplayPlayLengthGet() = 0;        // the play's length in recorded frames
  virtual float ReplayRecordedLengthGet() = 0;  // latest - earliest time of the recording
  virtual void ReplayFlagSet(uint64_t flag, int on) = 0;
  virtual void ReplayCameraWordSet(int word) = 0;  // the broadcast camera follows the replay clock
  virtual void SnapShotCrowdUse(int on) = 0;
  virtual int PadHeldGet(int pad) = 0;  // buttons held this frame
  // ---- settings the in-game options change ----
  virtual void BatTimingCompute() = 0;  // the swing-timing windows after a level changed
  // ---- the batting-timing model and the fielding alignment ----
  virtual int PitchGuessWordGet() = 0;
  // A side's alignment words: 0 infield alignment (0-5), 1 infield shift (0-5), 2 outfield
  // depth (0-2), 3 outfield shift (0-2); the apply re-places the side's fielders by them.
  virtual int AlignmentGet(int side, int word) = 0;
  virtual void AlignmentSet(int side, int word, int value) = 0;
  virtual void AlignmentApply(int side) = 0;
  // ---- commentary ----
  virtual int CommentaryIdleBool() = 0;
  // The commentary reads out the batter at a batting-order place of a side's line-up.
  virtual void LineupBatterAnnounce(int index, int side) = 0;
};

// The program's match.
OverlayWorld* OverlayWorld_Program();
// The world the overlay reads (the program's unless a test set another).
OverlayWorld* OverlayWorldGet();
void OverlayWorldSet(OverlayWorld* world);
