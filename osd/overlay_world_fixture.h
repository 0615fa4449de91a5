// The scripted match the overlay's tests and benches play against: what each answer is, is
// whatever the test wrote into the fields below.
#pragma once

#include <cstdint>

#include "osd/overlay_world.h"

// A match before anybody is on the field: first inning, nobody out, no runners, nobody
// at bat, no controllers; tests override what they script.
class OverlayWorldDefault : public OverlayWorld {
 public:
  // Indexed directly by the setting's byte number, and all zero until a test writes to it.
  uint8_t settings[104] = {};
  // runs holds the away side at 0 and the home side at 1.
  int inning = 1, half = 0, balls = 0, strikes = 0, outs = 0, runs[2] = {0, 0}, gameOver = 0;
  // An id of -1 means nobody is batting or pitching.
  int battingSide = 0, batter = -1, pitcher = -1, pitchKind = 0, fieldingPad = 0;
  // Keep this within 0-8, the rows of runners, because RunnersGet limits it only by the caller's
  // max.
  int runnerCount = 0;
  float runners[8][2] = {};
  int winner = -1, loser = -1, saver = -1, winnerSide = -1;
  // A pad must be marked connected here before its pressed or held buttons are reported.
  int connected[8] = {};
  // Nothing here clears these after a frame, so a press stays new until the test resets it.
  int pressed[8] = {};
  int inputEnded = 0;
  int directorState = 0, offenseCpu = 0, defenseCpu = 0;
  int quits = 0, restarts = 0;

  int SettingGet(int byte) override { return byte >= 0 && byte < 104 ? settings[byte] : 0; }
  void SettingSet(int byte, int value) override {
    // The value is cut to a byte: 256 reads back as 0 and -1 as 255.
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
  // The place due up and the current batter's place are separate fields, and neither moves on by
  // itself; a test sets both.
  int dueUp[2] = {0, 0};
  int ballHeld = 1, replayAvailable = 0;
  int BallHeldBool() override { return ballHeld; }
  int ReplayAvailableBool() override { return replayAvailable; }
  int DueUpPositionGet(int side) override { return side == 0 || side == 1 ? dueUp[side] : 0; }
  int battingOrder[2] = {0, 0};
  int BattingOrderPositionGet(int side) override { return side == 0 || side == 1 ? battingOrder[side] : 0; }
  int RunnersGet(float* xz, int max) override {
    // The smaller count wins. With three runners and a max of 2, four floats are written and 2 is
    // returned.
    const int n = runnerCount < max ? runnerCount : max;
    for (int i = 0; i < n; ++i) xz[2 * i] = runners[i][0], xz[2 * i + 1] = runners[i][1];
    return n;
  }
  int WinningPitcherGet() override { return winner; }
  int LosingPitcherGet() override { return loser; }
  int SavePitcherGet() override { return saver; }
  int WinnerSideGet() override { return winnerSide; }
  int PadConnectedBool(int pad) override { return pad >= 0 && pad < 8 ? connected[pad] : 0; }
  // The range test comes before the array reads, and an unconnected pad gives 0 whatever its
  // pressed word holds.
  int PadPressedGet(int pad) override { return pad >= 0 && pad < 8 && connected[pad] ? pressed[pad] : 0; }
  int PadFindPressed(int mask) override {
    // The lowest pad number wins, so with a matching press on pads 2 and 5 the answer is 2. A mask
    // of 0 matches no pad and gives -1.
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
  // Only counts the request; directorState stays as the test left it.
  void QuitStart() override { ++quits; }
  void RestartSet() override { ++restarts; }
  // Holds the latest substitution only, each call overwriting the one before. The -1 values mean
  // none has been made.
  struct Change {
    int side, slot, newId, oldId, kind;
  } lastSubstitution = {-1, -1, -1, -1, -1};
  int substitutionCount = 0;
  void Substitute(int side, int slot, int newId, int oldId, int kind) override {
    lastSubstitution = {side, slot, newId, oldId, kind};
    ++substitutionCount;
  }
  // Counted apart from substitutionCount, so a test can tell a substitution announced from one put
  // on the field.
  int substitutionsApplied = 0;
  void SubstitutionApply() override { ++substitutionsApplied; }
  // Both sides start as computer-played. offenseCpu and defenseCpu do not follow these values and
  // are set on their own.
  int control[2][2] = {{1, 0}, {1, 0}};  // per side: cpu, controller
  void TeamControlSet(int side, int cpu, int controller) override {
    if (side == 0 || side == 1) control[side][0] = cpu, control[side][1] = controller;
  }

  // The instant replay as the viewer drives it: what was asked, in order.
  int replayKind = 0, replayHighlight = 0, replayStarts = 0, replayEnds = 0, replayDirection = 0;
  // The clock does not run by itself, whatever the speed; a test moves it by hand.
  float replaySpeed = 1.0f, replayClock = 0.0f, replayRecorded = 10.0f;
  int replayPlayLength = 60, replayCameraWord = 0, snapShotCrowd = 0, batTimings = 0;
  uint64_t replayFlags = 0;
  // Independent of pressed: a test that wants a button both newly pressed and held sets it in both
  // arrays.
  int held[8] = {};
  void ReplayStart(int kind, int highlight) override {
    replayKind = kind, replayHighlight = highlight, ++replayStarts;
  }
  void ReplaySpeedSet(int code) override {
    // Code 1 gives 0.5 and code 3 gives 1.5, while a code outside 0-3 falls back to normal speed.
    static constexpr float kSpeeds[4] = {0.0f, 0.5f, 1.0f, 1.5f};
    replaySpeed = code >= 0 && code < 4 ? kSpeeds[code] : 1.0f;
  }
  float ReplaySpeedGet() override { return replaySpeed; }
  // The speed stays positive when playing backward and the direction alone tells the way, 3 for
  // backward and 2 for forward. Code 1 here gives speed 0.5 with direction 3.
  void ReplayPlayBackward(int code) override { ReplaySpeedSet(code), replayDirection = 3; }
  void ReplayPlayForward(int code) override { ReplaySpeedSet(code), replayDirection = 2; }
  // Clears the kind alone; the highlight, speed, direction and flags keep their last values for a
  // test to inspect.
  void ReplayViewerEnd() override { replayKind = 0, ++replayEnds; }
  float ReplayClockGet() override { return replayClock; }
  int ReplayPlayLengthGet() override { return replayPlayLength; }
  float ReplayRecordedLengthGet() override { return replayRecorded; }
  // Sets or clears just the given bits: with flags 6, turning flag 2 off leaves 4.
  void ReplayFlagSet(uint64_t flag, int on) override { replayFlags = on ? replayFlags | flag : replayFlags & ~flag; }
  void ReplayCameraWordSet(int word) override { replayCameraWord = word; }
  void SnapShotCrowdUse(int on) override { snapShotCrowd = on; }
  int PadHeldGet(int pad) override { return pad >= 0 && pad < 8 && connected[pad] ? held[pad] : 0; }
  void BatTimingCompute() override { ++batTimings; }

  int pitchGuess = 0;
  int PitchGuessWordGet() override { return pitchGuess; }
  int alignment[2][4] = {};
  int alignmentsApplied[2] = {};
  // Side and word wrap by masking, as they do in the program's world, so side 3 reads side 1.
  int AlignmentGet(int side, int word) override { return alignment[side & 1][word & 3]; }
  void AlignmentSet(int side, int word, int value) override { alignment[side & 1][word & 3] = value; }
  // Counts the request per side and leaves the alignment words alone.
  void AlignmentApply(int side) override { ++alignmentsApplied[side & 1]; }

  // The commentary: idle unless a test says otherwise; the line-up read out, in order.
  int commentaryIdle = 1;
  // Keeps the first 16 indexes only.
  int announced[16] = {};
  int announcedSide = -1, announcements = 0;
  int CommentaryIdleBool() override { return commentaryIdle; }
  void LineupBatterAnnounce(int index, int side) override {
    // The count goes on past 16 though nothing more is stored, so after 18 calls announcements is
    // 18 and a loop over announced must still stop at 16. announcedSide is that of the latest
    // call.
    if (announcements < 16) announced[announcements] = index;
    ++announcements;
    announcedSide = side;
  }
};
