// The rules of the home-run contest: who is at the plate, every entrant's home runs,
// outs and distances, the rounds and their cuts, the per-pitch interplay with the batter's
// body, the distance of the ball in play and the scoring of each pitch. The play manager
// owns one, updates it every frame and tells it how each pitch ended.
#pragma once

#include <cstdint>

#include "core/vector_math.h"

class ContestWorld;

constexpr int kContestEntrantsMax = 10;
constexpr int kContestRounds = 3;

// What the contest asks of the play manager that owns it.
class ContestPlay {
 public:
  virtual ~ContestPlay() = default;
  virtual int PlayStateGet() = 0;
  virtual void PlayStateSet(int state) = 0;
  virtual float StateTimerGet() = 0;
  virtual void RoundOverSet() = 0;
  virtual void ReplayFlagSet(int value) = 0;
  virtual void PitchEnd(int kind) = 0;
};

struct ContestEntrant {
  int16_t roundHomeRuns[kContestRounds];
  float longestOverall;  // feet, over the rounds he went on from
  int16_t totalHomeRuns;  // over the rounds he went on from
  int16_t outs;           // in his current turn
  float roundLongest[kContestRounds];  // feet, home runs and fair balls
  int32_t active;
  uint8_t roundsPassed;
};

// The plate the contest measures from, in feet.
constexpr float kContestPlateZ = 63.0f;

// Ground-plane distance of a point from the plate, in feet.
float ContestDistance(const Vec3& at);

class HomeRunContest {
 public:
  // Result kinds of a pitch (what the batter's swing came to so far).
  enum { kCaught = 0, kHomeRun = 1, kInPlay = 2, kNone = 3 };

  void WorldSet(ContestWorld* worldArg, ContestPlay* playArg) {
    world = worldArg;
    play = playArg;
  }

  void Init();
  void Reset();
  void Stop();
  void BatterUp(int team, int slot);
  void BatterSetup();
  void BatterPlace();
  // The ball manager's state-change hook: the command the batter's task reads.
  void BallStateHook(uint32_t flags);
  // Event 33: the batter swung at this pitch.
  void SwingHandler() { swung = 1; }
  // The names of the set ball flags to the debug output (which prints nothing in this
  // build); nothing else.
  static void BallStateTrace(uint32_t flags);
  void Update();
  void DistanceUpdate();
  void HomeRunScore(int e);
  void OutScore(int e);
  void NextBatter();
  void RoundClose();
  int RoundLeader();
  int CutToTwo() { return Cut(2); }
  int CutToFour() { return Cut(4); }
  int RoundCut();
  int IsAdvancing(int e) const;
  int NextActiveEntrant() const;

  int32_t command = 0;
  int32_t batterUp = 0;
  int32_t batterSlot = -1;
  int32_t swung = 0;
  int32_t resultKind = kNone;
  int32_t outsPerTurn = 2;
  int32_t entrantCount = 1;
  int32_t current = 0;
  int32_t pad = 0;
  int32_t battingSide = 0;  // the batter's set-up record's batting-side flag
  int8_t controllers[kContestEntrantsMax] = {};
  int8_t leagues[kContestEntrantsMax] = {};
  ContestEntrant entrants[kContestEntrantsMax] = {};
  int8_t round = 0;
  int8_t entrantsInRound = 0;
  float pitchLongest = 0.0f;
  float distanceReadout = 0.0f;

 private:
  int Cut(int k);
  // Round longest or home runs of entrant a beat those of b.
  int Beats(int a, int b) const;
  void LongestUpdate(int e, float d);
  void TurnPrepare();

  ContestWorld* world = nullptr;
  ContestPlay* play = nullptr;
};

// The contest's settings as the front end left them, made safe: a controller outside 1-2
// is controller 1, a non-zero league byte the second league, the entrant count 1-10 and
// the outs per turn 2-20 (0 outs would replay a round for ever).
int EntrantSelectionGet(const uint8_t* settings, int kind, int i);
int ContestEntrantCountGet(const uint8_t* settings);
int ContestOutsPerTurnGet(const uint8_t* settings);
int ContestControllerGet(const uint8_t* settings, int i);
int ContestLeagueGet(const uint8_t* settings, int i);
// The side whose controller times the swing: the entrant's own pad (0 or 1).
inline int ContestBattingSide(const HomeRunContest& contest) { return contest.pad == 1 ? 1 : 0; }
