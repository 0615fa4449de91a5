// What the director asks of the match around it: the scorer, the two teams and who plays
// them, the batter and pitcher, the ball, the computer manager, the batting-timing model,
// the catcher's body and model and the bodies of a substitute. Every call the director
// makes into the match goes through this one object.
//
// Every call but the settings byte is pure here, so the program's match
// (DirectorWorld_Program) has to answer each one; a world that stands in for only part of
// the match (the director's tests) starts from DirectorWorldDefault, the match before
// anybody is on the field: it answers "nobody" and does nothing.
#pragma once

#include <cstdint>

#include "core/vector_math.h"

class DirectorWorld {
 public:
  virtual ~DirectorWorld() = default;

  // ---- settings and scorer ----
  virtual int SettingGet(int /*byte*/);  // the league block's settings byte
  virtual int InningGet() = 0;
  virtual int HalfFlagGet() = 0;  // 0 top of the inning
  virtual int LastBatterGet() = 0;
  virtual void LastBatterSet(int /*word*/) = 0;
  virtual int PitchResultGet() = 0;  // 0 when the pitch caught is a called ball or strike
  virtual int LastPitchGet() = 0;
  virtual int MarkerHiddenBool() = 0;  // the scorer hides the player marker
  virtual int GameOverBool() = 0;
  // The scoreboard in one word (outs, balls, strikes, both sides' runs): it changes with
  // every pitch that counts and every out or run.
  virtual uint32_t ScoreboardWordGet() = 0;

  // ---- teams ----
  virtual int OffenseSideGet() = 0;  // team index of the batting side (0 away)
  virtual int DefenseSideGet() = 0;
  virtual int CpuWordGet(int /*side*/) = 0;  // 0 when a controller plays the side
  virtual int PadWordGet(int /*side*/) = 0;  // controller number playing it
  virtual int PadConnectedBool(int /*pad*/) = 0;
  virtual int PadPressedGet(int /*pad*/) = 0;
  virtual int AutoFieldingBool(int /*side*/) = 0;
  virtual int BasePathBool(int /*a*/, int /*b*/) = 0;  // a runner of the batting side
  virtual int TeamBatterWordGet() = 0;  // the batting team's current batter word
  virtual int BattingOrderPositionGet() = 0;
  virtual Vec3 ControlledPlayerPosGet() = 0;  // the fielding side's controlled player

  // ---- batter (an opaque object of the game flow) and pitcher ----
  virtual const void* BatterGet() = 0;
  virtual int BatterStanceGet(const void* /*batter*/) = 0;
  virtual int BatterApproachGet(const void* /*batter*/) = 0;  // 1 walking up, 2 settling, 3 set
  virtual int PitcherPresentBool() = 0;
  virtual int PitcherPitchWordGet() = 0;
  virtual int PitcherDeliveryWordGet() = 0;
  virtual int PitcherSlotGet() = 0;  // the selected pitch slot
  virtual Vec3 PitcherAimGet() = 0;
  virtual void PitcherStaminaZero() = 0;

  // ---- ball ----
  virtual uint32_t BallFlagsGet() = 0;
  virtual int BallHolderBool() = 0;
  virtual Vec3 BallPosGet() = 0;
  virtual Vec3 BallLaunchGet() = 0;
  virtual Vec3 BallLandingGet() = 0;
  virtual float BallLandingTimeGet() = 0;
  virtual float BallPathTimeGet() = 0;
  virtual Vec3 BallPitchPointGet() = 0;
  // Where the last pitch crossed the plate (predicted until it has).
  virtual Vec3 BallPlatePointGet() = 0;
  virtual float BallPitchSpeedGet() = 0;
  virtual float BallPitchValueGet() = 0;  // what a pitch result carries after the position
  // The time step the players were last updated with (0 while the game is paused, unless
  // it is over); frameTime is this frame's time, which a match without players passes on.
  virtual float PlayerTimeStepGet(float /*frameTime*/) = 0;

  // ---- computer manager and batting timing ----
  virtual int PinchHitWantedBool() = 0;
  virtual int PinchHitterPick() = 0;
  virtual int PitchingChangeWantedBool() = 0;
  virtual int RelieverPick() = 0;
  virtual void ManagerNote() = 0;
  virtual void PitchGuessClear() = 0;
  virtual void TimingWindowCompute() = 0;
  virtual void TimingMatchupCompute() = 0;
  virtual void TimingStreakUpdate(int /*endOfGame*/) = 0;
  virtual Vec3 TimingCursorGet() = 0;  // the batting cursor's centre
  virtual int TimingPitchGuessGet() = 0;
  virtual float TimingCursorScaleGet() = 0;  // the hitting window's size, 1 as built
  virtual int TimingCursorLockGet() = 0;  // both guesses were right for this pitch
  virtual int TimingHotGet() = 0;  // the batter at the plate is on a hot streak
  virtual int TimingHistoryModeGet() = 0;  // the pitch history is asked for
  virtual int TimingHistoryLengthGet() = 0;
  virtual int TimingLegendGet() = 0;

  // ---- bodies and models ----
  virtual int CatcherParkedBool() = 0;
  virtual void CatcherAlphaApply(int /*team*/, int /*alpha*/) = 0;
  // Whether a team's line-up slot's player model is shown (a batter who has left the field
  // is not); shows or hides it.
  virtual int PlayerShownBool(int /*team*/, int /*slot*/) = 0;
  virtual void PlayerShownSet(int /*team*/, int /*slot*/, int /*on*/) = 0;
  // Puts a substitute on the field in a line-up slot: his model, the slot's body and role
  // objects, which then read his record; false when the slot does not exist.
  virtual bool SubstituteOnField(int /*team*/, int /*slot*/, int /*player*/) = 0;

  // ---- what the broadcast cameras read ----
  // The stadium's field points: 1 first base, 2 second, 3 third, 4 home plate.
  virtual Vec3 FieldPointGet(int /*index*/) = 0;
  // The x of the first corner of a dugout box (box 0 the away club's, 1 the home club's).
  virtual float DugoutCornerXGet(int /*box*/) = 0;
  // Bone 2 of the fielding side's player 0-8; the origin without such a player.
  virtual Vec3 FielderBoneGet(int /*index*/) = 0;
  // Where the batter (now running the bases) is.
  virtual Vec3 BatterRunnerPosGet() = 0;
  // Bone 2 of the batter's skeleton while he runs the bases (the home-run shots follow it);
  // his position when he has none.
  virtual Vec3 BatterRunnerBoneGet() = 0;
  // A byte of the player record of a team's batting-order place (53 the batting side).
  virtual int LineupRecordByteGet(int /*team*/, int /*battingPosition*/, int /*byte*/) = 0;
  // A byte of the fielding pitcher's record (52 the throwing hand).
  virtual int PitcherRecordByteGet(int /*byte*/) = 0;
  virtual int RunsGet(int /*side*/) = 0;
  virtual int OutsGet() = 0;
  // A button is held on either controller.
  virtual int ButtonHeldBool() = 0;
  // The batting place of the batting side's runner on a base path 0-6; -1 for none.
  virtual int BasePathPlaceGet(int /*path*/) = 0;
};

// The match before anybody is on the field: nobody bats, pitches or holds the ball, and
// nothing is done. The director's tests start from it.
class DirectorWorldDefault : public DirectorWorld {
 public:
  int InningGet() override { return 1; }
  int PlayerShownBool(int /*team*/, int /*slot*/) override { return 1; }
  void PlayerShownSet(int /*team*/, int /*slot*/, int /*on*/) override {}
  int HalfFlagGet() override { return 0; }
  int LastBatterGet() override { return -1; }
  void LastBatterSet(int /*word*/) override {}
  int PitchResultGet() override { return 0; }
  int LastPitchGet() override { return 0; }
  int MarkerHiddenBool() override { return 0; }
  int GameOverBool() override { return 0; }
  uint32_t ScoreboardWordGet() override { return 0; }
  int OffenseSideGet() override { return 0; }
  int DefenseSideGet() override { return 1; }
  int CpuWordGet(int /*side*/) override { return 1; }
  int PadWordGet(int /*side*/) override { return 2; }
  int PadConnectedBool(int /*pad*/) override { return 0; }
  int PadPressedGet(int /*pad*/) override { return 0; }
  int AutoFieldingBool(int /*side*/) override { return 1; }
  int BasePathBool(int /*a*/, int /*b*/) override { return 0; }
  int TeamBatterWordGet() override { return -1; }
  int BattingOrderPositionGet() override { return 0; }
  Vec3 ControlledPlayerPosGet() override { return Vec3{}; }
  const void* BatterGet() override { return nullptr; }
  int BatterStanceGet(const void* /*batter*/) override { return 0; }
  int BatterApproachGet(const void* /*batter*/) override { return 0; }
  int PitcherPresentBool() override { return 0; }
  int PitcherPitchWordGet() override { return 0; }
  int PitcherDeliveryWordGet() override { return 0; }
  int PitcherSlotGet() override { return 0; }
  Vec3 PitcherAimGet() override { return Vec3{}; }
  void PitcherStaminaZero() override {}
  uint32_t BallFlagsGet() override { return 0; }
  int BallHolderBool() override { return 0; }
  Vec3 BallPosGet() override { return Vec3{}; }
  Vec3 BallLaunchGet() override { return Vec3{}; }
  Vec3 BallLandingGet() override { return Vec3{}; }
  float BallLandingTimeGet() override { return 0.0f; }
  float BallPathTimeGet() override { return 0.0f; }
  Vec3 BallPitchPointGet() override { return Vec3{}; }
  Vec3 BallPlatePointGet() override { return Vec3{}; }
  float BallPitchSpeedGet() override { return 0.0f; }
  float BallPitchValueGet() override { return 0.0f; }
  float PlayerTimeStepGet(float frameTime) override { return frameTime; }
  int PinchHitWantedBool() override { return 0; }
  int PinchHitterPick() override { return -1; }
  int PitchingChangeWantedBool() override { return 0; }
  int RelieverPick() override { return -1; }
  void ManagerNote() override {}
  void PitchGuessClear() override {}
  void TimingWindowCompute() override {}
  void TimingMatchupCompute() override {}
  void TimingStreakUpdate(int /*endOfGame*/) override {}
  Vec3 TimingCursorGet() override { return Vec3{}; }
  int TimingPitchGuessGet() override { return 0; }
  float TimingCursorScaleGet() override { return 1.0f; }
  int TimingCursorLockGet() override { return 0; }
  int TimingHotGet() override { return 0; }
  int TimingHistoryModeGet() override { return 0; }
  int TimingHistoryLengthGet() override { return 0; }
  int TimingLegendGet() override { return 1; }
  int CatcherParkedBool() override { return 1; }
  void CatcherAlphaApply(int /*team*/, int /*alpha*/) override {}
  bool SubstituteOnField(int /*team*/, int /*slot*/, int /*player*/) override { return true; }
  Vec3 FieldPointGet(int index) override;
  float DugoutCornerXGet(int box) override { return box == 0 ? -100.0f : 100.0f; }
  Vec3 FielderBoneGet(int /*index*/) override { return Vec3{}; }
  Vec3 BatterRunnerPosGet() override { return Vec3{0.0f, 0.0f, 63.0f}; }
  Vec3 BatterRunnerBoneGet() override { return BatterRunnerPosGet(); }
  int LineupRecordByteGet(int /*team*/, int /*battingPosition*/, int /*byte*/) override { return 0; }
  int PitcherRecordByteGet(int /*byte*/) override { return 0; }
  int RunsGet(int /*side*/) override { return 0; }
  int OutsGet() override { return 0; }
  int ButtonHeldBool() override { return 0; }
  int BasePathPlaceGet(int /*path*/) override { return -1; }
};

// The program's match.
DirectorWorld* DirectorWorld_Program();
