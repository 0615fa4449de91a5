// The play-by-play commentary: listens to the game's events, keeps what happened to each
// batter and pitcher, and asks its speech project ("PXP") for speech events with argument
// words; the project's phrases decide what is said. A second project ("JPXP", another
// voice) is loaded and stepped with it but never asked. The game flow holds where it asks
// whether the commentary is idle; the project's usage history crosses to the next program
// in sound memory.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "core/vector_math.h"
#include "src/Audio/dizu_zor.h"
#include "src/Audio/pxp_codes.h"

class PlayByPlay {
 public:
  enum Word {
    kPlayer = 0, kLastRbi, kLastResult, kBatterSaid, kFielderSaid, kPitcherSaid, kBatterSaid2, kFielderSaid2,
    kUnused8, kIntroduced, kEnteredAsSub, kEnteredInRelief, kWalkStreak, kOnBaseStreak, kUnused14,
    kPitcherHalfMark, kLongHitCount, kHistoryWords
  };

  static PlayByPlay* Instance();
  // 1 when the commentary is idle (the game flow and the line-up ask).
  static int IdleBool();

  void Init();
  void DeInit();
  void Update();
  int Idle();
  void AnnounceLineupBatter(int index, int side);
  int LoadProjects();
  void Reset();
  void PitchReset();
  void OnEvent(int event, void* payload);
  // Event 69's handlers after the bounce count (priority 4): the bounce call and the
  // crowd's rise as a fielder closes in, each a listener of its own at priority 2.
  void BounceCall(const void* payload);
  void CrowdApproach(const void* payload);
  void ContestBounce();
  // The home-run contest's handlers where they differ from the match's; the rest are shared.
  void OnContestEvent(int event, void* payload);

  static void StoreSaveData(DIZU_PXP* project);
  static void RestoreSaveData(DIZU_PXP* project);

  static void FragmentPlayed(const DIZU::Fragment* fragment, void* user);
  static void FragmentPlayed2(const DIZU::Fragment* fragment, void* user);
  static int FilterTest(const DIZU::FilterQuery* query, void* user);
  static int FilterTest2(const DIZU::FilterQuery* query, void* user);

  // History records: 10 positions x 2 sides; a record belongs to one player and is
  // emptied when another claims it. Positions outside 0-9 never reach the records.
  int HistoryGet(int position, int side, int player, int word);
  void HistorySet(int position, int side, int player, int word, int value);
  void FillLastAtBatHistory();

  // A speech request with its words, chained after the request `after` (-1: none); returns
  // the request's handle.
  int SayWords(int event, const int32_t* words, int count, int after);
  // The home-run contest program's own calls at the batter's turn at the plate (event 47)
  // and at the end of a play (event 15); without one the contest says nothing then.
  void (*contestCall)(int event, const void* payload) = nullptr;

  DIZU_PXP primary, secondary;
  int projectLoaded = 0;
  int contestSet = 0;  // the contest's handlers were subscribed (game type 3)
  int commentaryPhase = 4;
  int pitchInProgress = 1;
  uint64_t idleChatterDeadline = 0;
  int announcerCuePending = 0;
  int pauseMenuOpen = 0;
  float crowdCallTime = -1.0f;
  int32_t crowdCallArgs[3] = {};
  float leadMax[3] = {};
  int usLogging = 1, jLogging = 0, useProtoData = 0;

  // What the fragments played so far leave for the filters that pick the next ones: the
  // last key value of filters 3 and 5 (a fragment whose value would repeat it is passed
  // over) and whether a filter-16 fragment has been said; the first three for the
  // commentary's project, the second three for the second voice's. Filter 2's answer serves
  // both.
  int lastFilter3Value = -1000, lastFilter5Value = -1000, filter16Said = 0;
  int lastFilter3Value2 = 0, lastFilter5Value2 = 0, filter16Said2 = 0;
  int filter2Value = 1;

  // Game and half-inning state.
  int inning = 1, battingSide = 0;
  int trailingAtHalf[2] = {};
  int battersThisHalf = 0, lineRunsThisHalf = 0, hitsThisHalf = 0, errorsThisHalf = 0, runsThisHalf = 0;
  // The half-inning's tallies are kept together even where no phrase asks for one yet.
  int walksThisHalf = 0, outs = 0, runnersAfterOut = 0, runnersReached = 0, runnersReachedGame = 0;
  int lineupProgress = -1;
  int walkOffHandle = -1;
  int speechGameCounter = 0;
  int lineupScreenMark = 0;

  // At-bat state.
  int batterPlayer = -1, batterPosition = 0, batterSpeechPosition = 0, battingOrder = 0, batterIntroduced = 0;
  int pitchType = -2, swung = 0, bunting = 0, swingTiming = 0, runnersAtPitch = -2, resultKind = 0, batterOut = 0;
  int readyWord = 0;
  // Which way the batter faces the pitcher: 1 for a left-handed stance. Refreshed from his
  // body whenever it is asked for, kept while no batter has a body.
  int batterSide = 0;
  int BatterSideFlag();
  // 1 when the fielding side's pitcher throws left-handed.
  int PitcherHandFlag() const;
  // A runner has taken off on this pitch (a running record with a target base).
  bool RunnersGoing() const;
  bool ForcedRunnersClear();

  // Play state.
  pxp::BallClass ball;
  int directionClass = -2, distanceClass = -2, shallow = 0, foulZone = -2;
  float carry = 0.0f, wall = 600.0f;
  int pitchFlags = -2, bounces = 0, ballInAir = 0, followingBattedBall = 0, ballDead = 0, ballFielded = 0;
  int groundRuleMark = 0, deadBallMark = 0, pitchWord = 0, runsThisPlay = 0, errorsThisPlay = 0, outsThisPlay = 0;
  int walkThisPlay = 0, fielderPosition = -1, catchFielderState = 3, bounceCallMade = 0;
  int fielderState[10] = {};
  float launch[3] = {};

  // Fielding and base plays of the current pitch.
  struct RunningRecord {
    int startBase = -1, targetBase = -1, fielder = -1, out = 0, close = 0, announced = 0;
    float time = 0.0f;
  };
  RunningRecord running[10];
  int baseMark[10][5] = {};       // per runner, per base 1-4: 1 reached, 2 reached sliding
  int throwPending[4] = {};       // first, second, third, home
  int throwCallPending = 0;
  int32_t throwCall[6] = {};      // {kind, base bit, receiver, thrower's speech id, flag, thrower}
  int throwTarget[3] = {-1, -1, -1};  // the thrower, kept under the runner count 0-2
  int throwsThisPlay = 0, throwWord = 0, pickoffFollowed = 0, tagFollowed = 0;
  pxp::OutRecord outRecord[4];    // kept under the runner count 1-3
  // The last out made at first, second and third base during this pitch (index 1-3).
  struct BaseOut {
    int fielder = -1, kind = -1, runner = -1;  // kind: 1 a force-out, 0 a tag
    float time = 0.0f;
  };
  BaseOut lastOut[4];
  float fielderSpot[10][3] = {};
  float catchTime[10] = {};
  int event56Mark = 0, event64Mark = 0, event64Position = -1, event64Count = 0;
  int nearestFielder = -1, chaseCallMade = 0;
  float nearestValue = 0.0f;
  // The steal watch (a runner took off) and the home-plate call hand-over.
  int stealWatchArmed = 0;
  float stealWatchTime = 0.0f;
  int pendingHomeCallSlot = -1, homeCallCandidate = -1, homeCallClose = 0;
  // The base-call watch: per batting-side position, the runner's base-path state and the
  // frames spent in it.
  int baseState[10] = {}, baseFrames[10] = {};
  // The tuning page ("Audio Play by Play", event 88) and its toggles' shadows.
  struct DebugMenu* tuningPage = nullptr;
  int usLoggingShadow = 1, jLoggingShadow = 0, useProtoDataShadow = 0;
  int dizuTimer = 0;       // the primary project's millisecond clock, shown on the page
  int playResultCode = -2;  // the last play's result code, for its replay
  void AddTuning();
  // One frame of the base-call watch: each batting-side position's base-path state (0-6, -1
  // none), where the ball is and whether a player holds it.
  void BaseCallStep(const int* states, const float* ballAt, bool held);
  // Half a second after a runner took off: the runners not yet announced.
  void StealWatch();
  // One frame of the runner-lead watch: the squared lead off first, second and third base,
  // and the batting-side position of the runner on each (-1 none).
  void RunnerLeadStep(const float* lead, const int* runnerSlot);

 private:
  int Say(int event, std::initializer_list<int32_t> words, int after = -1);
  int SayNothing(int event, int after = -1);  // one argument byte that carries no value
  void RequestNote(int event, const int32_t* words, int count, int after, int handle) const;
  // With a debug log file, one line for each phrase part the primary project starts saying.
  void SpokenNote(const DIZU::Fragment* f) const;
  void Subscribe(bool on);
  void EpochNext();
  void GameStart();
  void PitcherUp();
  void BatterUp(const int32_t* payload);
  void LineScore();
  void GameOver();
  void Substitution(const int32_t* payload);
  void Replay(int reason);
  void PlayersReady(int word);
  void PitchSelected(int kind, const char* handler);
  void PitchTriggered(int event, int word);
  void PitchResult(const float* ball, int strike);
  void Strikeout();
  void Walk();
  void HitByPitch();
  void Contact(const float* payload);
  // With byDistance the landing point, not the event's fielder, tells an outfield ball.
  Vec3 BallClassify(const void* landing, int byDistance = 0);
  // The fielder position the classification takes for an outfield ball (centre field).
  static constexpr int kOutfieldKind = 7;
  void FoulZoneSet(const Vec3& at);
  float LineFromHome(const Vec3& at);
  void Landing(const void* payload);
  void ContestStart();
  void ContestBatterUp(const int32_t* payload);
  void ContestLanding(const void* payload);
  void HomeRun();
  void RunScored(int position);
  void PlayOver();
  void FieldedOut();
  void FielderCall();
  void RunnerCall(RunningRecord* r);
  int AdvanceMask(bool* remaining) const;
  RunningRecord* LatestRunning();
  void Catch(const void* payload);
  void FielderAction(const void* payload);
  void FielderChase(const void* payload);
  void Throw(const void* payload);
  void CatcherThrow(const void* payload);
  void TagThrow(int base);
  void BasePlay(int event, void* payload);
  void BaseCallWatch();
  void BaseStatesReset();
  int RunnerCount() const;
  int FieldingSpeechId(int position) const;
  void PostCrowd(int reaction);
  void PostBaseCall(int position, int base, int close);
  void IdleChatterUpdate();
  void RunnerLeadWatch();
  int SwingWord() const { return bunting ? -2 : swung; }

  struct HistoryRecord {
    int32_t w[kHistoryWords];
  };
  HistoryRecord history[2][10];
  int subscribed = 0;
  int soundSetSubscribed = 0;
};
