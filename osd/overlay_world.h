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

// A match before anybody is on the field: first inning, nobody out, no runners, nobody
// at bat, no controllers; tests override what they script.
class OverlayWorldDefault : public OverlayWorld {
 public:
  uint8_t settings[104] = {};
  int inning = 1, half = 0, balls = 0, strikes = 0, outs = 0, runs[2] = {0, 0}, gameOver = 0;
  int battingSide = 0, batter = -1, pitcher = -1, pitchKind = 0, fieldingPad = 0;
  int runnerCount = 0;
  float runners[8][2] = {};
  int winner = -1, loser = -1, saver = -1, winnerSide = -1;
  int connected[8] = {};
  int pressed[8] = {};
  int inputEnded = 0;
  int directorState = 0, offenseCpu = 0, defenseCpu = 0;
  int quits = 0, restarts = 0;

  int SettingGet(int byte) override { return byte >= 0 && byte < 104 ? settings[byte] : 0; }
  void SettingSet(int byte, int value) override {
    if (byte >= 0 && byte < 104) settings[byte] = uint8_t(value);
  }
  int InningGet() override { return inning; }
  int HalfFlagGet() override { return half; }
  int BallsGet() override { return balls; }
  int StrikesGet() override { return strikes; }
  int OutsGet() override { return outs; }
  int RunsGet(int side) override { return side == 0 || side == 1 ? runs[side] : 0; }
  int GameOverBool() override { return gameOver; }
  int BattingSideGet() override { return battingSide; }
  int BatterIdGet() override { return batter; }
  int PitcherIdGet() override { return pitcher; }
  int PitcherPitchKindGet() override { return pitchKind; }
  int FieldingPadGet() override { return fieldingPad; }
  int battingPad = 0;
  int BattingPadGet() override { return battingPad; }
  int dueUp[2] = {0, 0};
  int ballHeld = 1, replayAvailable = 0;
  int BallHeldBool() override { return ballHeld; }
  int ReplayAvailableBool() override { return replayAvailable; }
  int DueUpPositionGet(int side) override { return side == 0 || side == 1 ? dueUp[side] : 0; }
  int battingOrder[2] = {0, 0};
  int BattingOrderPositionGet(int side) override { return side == 0 || side == 1 ? battingOrder[side] : 0; }
  int RunnersGet(float* xz, int max) override {
    const int n = runnerCount < max ? runnerCount : max;
    for (int i = 0; i < n; ++i) xz[2 * i] = runners[i][0], xz[2 * i + 1] = runners[i][1];
    return n;
  }
  int WinningPitcherGet() override { return winner; }
  int LosingPitcherGet() override { return loser; }
  int SavePitcherGet() override { return saver; }
  int WinnerSideGet() override { return winnerSide; }
  int PadConnectedBool(int pad) override { return pad >= 0 && pad < 8 ? connected[pad] : 0; }
  int PadPressedGet(int pad) override { return pad >= 0 && pad < 8 && connected[pad] ? pressed[pad] : 0; }
  int PadFindPressed(int mask) override {
    for (int p = 0; p < 8; ++p)
      if (PadPressedGet(p) & mask) return p;
    return -1;
  }
  int PadInputEndedBool() override { return inputEnded; }
  int DirectorStateGet() override { return directorState; }
  int OffenseCpuBool() override { return offenseCpu; }
  int DefenseCpuBool() override { return defenseCpu; }
  int panelSide = 0;
  int PanelSideGet() override { return panelSide; }
  void QuitStart() override { ++quits; }
  void RestartSet() override { ++restarts; }
  struct Change {
    int side, slot, newId, oldId, kind;
  } lastSubstitution = {-1, -1, -1, -1, -1};
  int substitutionCount = 0;
  void Substitute(int side, int slot, int newId, int oldId, int kind) override {
    lastSubstitution = {side, slot, newId, oldId, kind};
    ++substitutionCount;
  }
  int substitutionsApplied = 0;
  void SubstitutionApply() override { ++substitutionsApplied; }
  int control[2][2] = {{1, 0}, {1, 0}};  // per side: cpu, controller
  void TeamControlSet(int side, int cpu, int controller) override {
    if (side == 0 || side == 1) control[side][0] = cpu, control[side][1] = controller;
  }

  // The instant replay as the viewer drives it: what was asked, in order.
  int replayKind = 0, replayHighlight = 0, replayStarts = 0, replayEnds = 0, replayDirection = 0;
  float replaySpeed = 1.0f, replayClock = 0.0f, replayRecorded = 10.0f;
  int replayPlayLength = 60, replayCameraWord = 0, snapShotCrowd = 0, batTimings = 0;
  uint64_t replayFlags = 0;
  int held[8] = {};
  void ReplayStart(int kind, int highlight) override {
    replayKind = kind, replayHighlight = highlight, ++replayStarts;
  }
  void ReplaySpeedSet(int code) override {
    static constexpr float kSpeeds[4] = {0.0f, 0.5f, 1.0f, 1.5f};
    replaySpeed = code >= 0 && code < 4 ? kSpeeds[code] : 1.0f;
  }
  float ReplaySpeedGet() override { return replaySpeed; }
  void ReplayPlayBackward(int code) override { ReplaySpeedSet(code), replayDirection = 3; }
  void ReplayPlayForward(int code) override { ReplaySpeedSet(code), replayDirection = 2; }
  void ReplayViewerEnd() override { replayKind = 0, ++replayEnds; }
  float ReplayClockGet() override { return replayClock; }
  int ReplayPlayLengthGet() override { return replayPlayLength; }
  float ReplayRecordedLengthGet() override { return replayRecorded; }
  void ReplayFlagSet(uint64_t flag, int on) override { replayFlags = on ? replayFlags | flag : replayFlags & ~flag; }
  void ReplayCameraWordSet(int word) override { replayCameraWord = word; }
  void SnapShotCrowdUse(int on) override { snapShotCrowd = on; }
  int PadHeldGet(int pad) override { return pad >= 0 && pad < 8 && connected[pad] ? held[pad] : 0; }
  void BatTimingCompute() override { ++batTimings; }

  int pitchGuess = 0;
  int PitchGuessWordGet() override { return pitchGuess; }
  int alignment[2][4] = {};
  int alignmentsApplied[2] = {};
  int AlignmentGet(int side, int word) override { return alignment[side & 1][word & 3]; }
  void AlignmentSet(int side, int word, int value) override { alignment[side & 1][word & 3] = value; }
  void AlignmentApply(int side) override { ++alignmentsApplied[side & 1]; }

  // The commentary: idle unless a test says otherwise; the line-up read out, in order.
  int commentaryIdle = 1;
  int announced[16] = {};
  int announcedSide = -1, announcements = 0;
  int CommentaryIdleBool() override { return commentaryIdle; }
  void LineupBatterAnnounce(int index, int side) override {
    if (announcements < 16) announced[announcements] = index;
    ++announcements;
    announcedSide = side;
  }
};
