// The contest's flow: a phase machine that follows the play manager's play state and, on
// entering each phase, drives the batter panel, the distance meter and the standings board,
// fades the catcher, keeps the plate umpire hidden and posts the events the cameras, the
// audio and the overlay listen to.
//
// Director states: 1 intro, 2 contest starting, 5 next batter, 6 batter up, 7 at the plate,
// 8 pitcher delivering, 9 pitch in flight, 11 pitch caught, 12 ball in play, 13 play over,
// 14 replay, 15 round break, 17 contest over, 19 end menu, 20 leaving. A home run worth
// showing again is replayed between its play's end and the next pitch: the flow goes from
// 13 to 14 and back, and the contest stands still meanwhile.
#pragma once

#include <cstdint>

#include "core/vector_math.h"
#include "longhit/contest_panels.h"

class ContestWorld;
class CManagerTest;

// What the flow drives beyond the match: the overlay's screens, the motion layer's idle
// flag, the plate umpire, the camera, the fades and the way out. The program answers with
// the real ones; the tests record the calls.
class ContestStage {
 public:
  virtual ~ContestStage() = default;
  virtual void IdleAllowedSet(int allowed) = 0;
  virtual void UmpireMainAlphaSet(int alpha) = 0;
  virtual int IntroOverBool() = 0;
  virtual void FadeIn() = 0;
  // A fade to black whose end writes `value` into `*done`.
  virtual void FadeOut(int32_t* done, int32_t value) = 0;
  // The standings board: 0 as the introduction, 1 after a round (with the replay notice
  // when `replay` is set).
  virtual void BoardOpen(int afterRound, int replay) = 0;
  // Shows the winner screen; returns its result word.
  virtual int WinnerShow() = 0;
  virtual void WinnerClose() = 0;
  virtual void EndMenuOpen() = 0;
  virtual void BatterCardShow(int entrant) = 0;
  virtual void BatterCardHide() = 0;
  virtual int EntrantPlayerGet(int entrant) = 0;  // player id, -1 for none
  virtual void CameraFollowSet(int follow) = 0;
  virtual void MarkersOff() = 0;
  // The ball marker's frame: the landing marker while a batted ball is in the air, as the
  // FIELDING AID setting asks, and the ball's shadow.
  virtual void BallMarkerUpdate(float dt) = 0;
  // The instant replay: whether the play just over deserves one, its start (mode 2, the
  // automatic replay of the last play) and whether it has played out.
  virtual int ReplayPendingBool() = 0;
  virtual void ReplayStart() = 0;
  virtual int ReplayDoneBool() = 0;
  virtual void TimingStep(float dt) = 0;
  virtual Vec3 BallLaunchGet() = 0;
  virtual float PitchSpeedGet() = 0;
  virtual void ExitToFrontEnd() = 0;
};

class ContestDirector {
 public:
  static constexpr float kCatcherAlphaA = 255.0f;
  static constexpr float kCatcherAlphaB = 25.0f;
  enum { kStateLeaving = 20 };

  void Bind(CManagerTest* manager, ContestWorld* world, ContestStage* stage);
  // The intro; once it is over (at once when there is none) the contest starts.
  void Start();
  void Update(float dt);
  void SetState(int state, float duration);
  void TriggersPoll();
  // The pause menu's and the end menu's Quit: a second's fade, then the way out.
  void QuitStart();
  // The menus' Restart: the contest from its first round, the panels closed.
  void RoundRestart(int selectHeld);
  void CatcherAlphaSet(float alpha);
  // The plate umpire is never shown, whatever he is given.
  void UmpireAlphaSet(float alpha);

  int32_t state = 0;
  int32_t previous = 0;
  float timer = 0.0f;
  float duration = 0.0f;
  int32_t currentPlayer = -1;  // the batter's player id from "batter up" on; -1 between batters
  int32_t playOverSent = 0;
  int32_t triggersInstalled = 0;
  int32_t selectHeld = 0;  // select was held when the contest was restarted
  float catcherAlpha = kCatcherAlphaA;
  ContestBatterPanel panel;
  ContestDistanceMeter meter;
  ContestBatterCard card;
  // The three panels faded while a menu is up, and back on the batter's side.
  void PanelsDim(int dim, const uint8_t* settings);

 private:
  void Enter(int s);
  void Post(int event, const int32_t* words, int count);
  void CatcherFade(float from, float to);
  void ContestBegin();

  CManagerTest* manager = nullptr;
  ContestWorld* world = nullptr;
  ContestStage* stage = nullptr;
};
