// What the director asks of the match around it: the scorer, the two teams and who plays
// them, the batter and pitcher, the ball, the computer manager, the batting-timing model,
// the catcher's body and model and the bodies of a substitute. Every call the director
// makes into the match goes through this one object. The defaults answer "nobody" and do
// nothing: the match before anybody is on the field.
#pragma once

#include <cstdint>

#include "core/vector_math.h"

class DirectorWorld {
 public:
  virtual ~DirectorWorld() = default;

  // ---- settings and scorer ----
  virtual int SettingGet(int /*byte*/);  // the league block's settings byte
  virtual int InningGet() { return 1; }
  virtual int HalfFlagGet() { return 0; }  // 0 top of the inning
  virtual int LastBatterGet() { return -1; }
  virtual void LastBatterSet(int /*word*/) {}
  virtual int PitchResultGet() { return 0; }
  virtual int LastPitchGet() { return 0; }
  virtual int MarkerHiddenBool() { return 0; }  // the scorer hides the player marker
  virtual int GameOverBool() { return 0; }
  // The scoreboard in one word (outs, balls, strikes, both sides' runs): it changes with
  // every pitch that counts and every out or run.
  virtual uint32_t ScoreboardWordGet() { return 0; }

  // ---- teams ----
  virtual int OffenseSideGet() { return 0; }  // team index of the batting side (0 away)
  virtual int DefenseSideGet() { return 1; }
  virtual int CpuWordGet(int /*side*/) { return 1; }  // 0 when a controller plays the side
  virtual int PadWordGet(int /*side*/) { return 2; }  // controller number playing it
  virtual int PadConnectedBool(int /*pad*/) { return 0; }
  virtual int PadPressedGet(int /*pad*/) { return 0; }
  virtual int AutoFieldingBool(int /*side*/) { return 1; }
  virtual int BasePathBool(int /*a*/, int /*b*/) { return 0; }  // a runner of the batting side
  virtual int TeamBatterWordGet() { return -1; }  // the batting team's current batter word
  virtual int BattingOrderPositionGet() { return 0; }
  virtual Vec3 ControlledPlayerPosGet() { return Vec3{}; }

  // ---- batter (an opaque object of the game flow) and pitcher ----
  virtual const void* BatterGet() { return nullptr; }
  virtual int BatterStanceGet(const void* /*batter*/) { return 0; }
  virtual int BatterApproachGet(const void* /*batter*/) { return 0; }
  virtual int PitcherPresentBool() { return 0; }
  virtual int PitcherPitchWordGet() { return 0; }
  virtual int PitcherDeliveryWordGet() { return 0; }
  virtual int PitcherSlotGet() { return 0; }  // the selected pitch slot
  virtual Vec3 PitcherAimGet() { return Vec3{}; }
  virtual void PitcherStaminaZero() {}

  // ---- ball ----
  virtual uint32_t BallFlagsGet() { return 0; }
  virtual int BallHolderBool() { return 0; }
  virtual Vec3 BallPosGet() { return Vec3{}; }
  virtual const float* BallModelPosGet() { return nullptr; }
  virtual Vec3 BallLaunchGet() { return Vec3{}; }
  virtual Vec3 BallLandingGet() { return Vec3{}; }
  virtual float BallLandingTimeGet() { return 0.0f; }
  virtual float BallPathTimeGet() { return 0.0f; }
  virtual Vec3 BallPitchPointGet() { return Vec3{}; }
  virtual float BallPitchSpeedGet() { return 0.0f; }
  virtual float BallPitchValueGet() { return 0.0f; }
  virtual float MatchTimeScaleGet() { return 1.0f; }

  // ---- computer manager and batting timing ----
  virtual int PinchHitWantedBool() { return 0; }
  virtual int PinchHitterPick() { return -1; }
  virtual int PitchingChangeWantedBool() { return 0; }
  virtual int RelieverPick() { return -1; }
  virtual void ManagerNote() {}
  virtual void PitchGuessClear() {}
  virtual void TimingWindowCompute() {}
  virtual void TimingMatchupCompute() {}
  virtual void TimingStreakUpdate(int /*endOfGame*/) {}
  virtual int TimingHistoryModeGet() { return 0; }
  virtual int TimingHistoryLengthGet() { return 0; }
  virtual int TimingLegendGet() { return 1; }

  // ---- bodies and models ----
  virtual int CatcherParkedBool() { return 1; }
  virtual void CatcherAlphaApply(int /*team*/, int /*alpha*/) {}
  // Puts a substitute on the field in a line-up slot: his model, the slot's body and role;
  // false when the slot does not exist.
  virtual bool SubstituteOnField(int /*team*/, int /*slot*/, int /*player*/) { return true; }
  virtual void LineupRefresh(int /*team*/) {}
};

// The program's match.
DirectorWorld* DirectorWorld_Program();
