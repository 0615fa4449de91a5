// The home crowd of the match programs: an excitement model computed every frame from the
// state of the game steers the crowd bed, and plays turn into crowd reactions (cheers for
// the home side, groans and disappointment for the visitors'). The yells and chants are
// speech projects ("YELLS", "CHANTS") fired on randomised timers and on certain plays.
#pragma once
#include <initializer_list>

#include "src/Audio/crowd_sound.h"
#include "src/Audio/dizu_zor.h"

class GameCrowdSound : public CrowdSound {
 public:
  static GameCrowdSound* Instance();
  void Init(int mode) override;
  void DeInit() override;
  void Update() override;
  bool ChantIdleBool() override;
  void ChantStop() override;
  void Reset();
  int ExcitementGet();
  // Event handling (public for the event table's trampolines).
  void OnEvent(int event, const void* payload);
  void SoundSetLoaded();
  void BedStart(int volume);
  // Event 11: whether this playoff game can decide its series (or the final).
  void PlayoffFlagsSet();
  void ContestResult();

  DIZU_Yells yells;
  DIZU_Zor chants;
  int yellsLoaded = 0, chantsLoaded = 0;
  int bedStarted = 0, hitReacted = 0, finalDecider = 0, seriesDecider = 0;
  int inning = 1, topHalf = 1, batterId = 0, basesAtPitch = 0, bounceCount = 0;
  int catchReacted = 0, ballInPlay = 0, homeRunHit = 0, recentAction = 1, runnerAdvanced = 0;
  int homeRunCelebration = 0, gameEnded = 0, paused = 0, idleCamera = 0;
  float crowdFade = 1.0f;
  int volumeRamp = 0, bedVolume = 0, lastMovieFrame = -1;
  uint8_t controllerDetached = 0;
  float reactionInfluence = 0.0f;
  // The "Audio Crowd Sound" tuning page (event 88, once) and its test buttons.
  void AddTuning();
  void ReloadCrossFader();
  void TestReaction(int category);
  struct DebugMenu* tuningPage = nullptr;
  int testIntensity = 1, testCooldown = 0, chantLogging = 0;

  // The yells' and chants' timers (Update steps the projects after them).
  void YellsStep();
  void ChantsStep();
  // The chants' timer, then the chants project stepped unless a queued chant has to wait
  // for the music or the announcer to fall silent.
  void ChantsUpdate();

 private:
  void Chant(int event, std::initializer_list<int32_t> words);
  static int32_t ClubWord(int side);
  static int32_t ScoreCode();
  static int32_t BasesMask();
  void Post(int category, int intensity);
  void PostHalf(int topCategory, int topIntensity, int bottomCategory, int bottomIntensity);
  bool GameEndingOut();
  int Innings();
  void GameOverOut();
};
