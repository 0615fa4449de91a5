// A scripted match for the scorer's tests: line-up slots with roles, runners on base-path
// indexes, a ball holder, ball flags, and a listener that books the statistics events
// 103..106 into per-game counters and the line score as the director's handlers would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "core/event_man.h"
#include "core/game_flow.h"
#include "core/league_data.h"
#include "sim/scorer.h"

class ScriptedMatch : public ScorerWorldDefault {
 public:
  static constexpr int kRunner = 1, kBatter = 2, kCatcher = 3, kFielder = 4, kPitcher = 5;

  CScorer* scorer = nullptr;
  int role[2][10] = {};
  int runnerIndex[10];
  int runnerState[10] = {};
  int runnerBase[10] = {};      // 0: the base the index runs to
  float timeOnBase[10] = {};
  int batterSlot = -1;
  int batterInBox = 0;
  int holder = -1;
  int tagRange[10][5] = {};
  int tagResult = -1;
  int pathsCross = -1;  // the runner whose path the holder crosses
  int baseNear = -1;
  int ballToPitcher = 0;
  int batteryNextPitch = 0;
  float holdTime = 1.0f;
  float frameTime = 1.0f / 60.0f;
  uint32_t ballFlags = 0;
  float pathTime = 0.0f;
  float parkExitTime = 0.0f;
  float firstStadiumTime = -1.0f;
  int ballDownMark = 0;
  Vec3 ballPos{0.0f, 0.0f, 30.0f};
  Vec3 pos[2][10] = {};
  int coachFoulFly = 0;
  float coachFoulTime = 0.0f;
  int bodyMotion[2][10] = {};
  int innings = 9;

  std::vector<int> sentHome;      // slots, in the order sent
  std::vector<int> sentTwoBases;
  std::vector<std::pair<int, int>> returned;   // {slot, base}
  std::vector<int> offField;
  int repositions = 0;
  std::vector<int> catcherBodyStates;  // the plate block's commands, in order
  int tagsReceived = 0;

  ScriptedMatch() {
    for (int& i : runnerIndex) i = -1;
    for (int s = 0; s < 10; ++s) role[kScorerDefense][s] = s == 0 ? kPitcher : (s == 1 ? kCatcher : kFielder);
  }

  // A runner object on the given base-path index.
  void RunnerPut(int slot, int index) {
    role[kScorerOffense][slot] = kRunner;
    runnerIndex[slot] = index;
  }
  void BatterPut(int slot) {
    role[kScorerOffense][slot] = kBatter;
    batterSlot = slot;
    batterInBox = 1;
    runnerIndex[slot] = -1;
  }
  // The batter puts the ball in play and becomes the runner on index 0.
  void BatterRuns() {
    RunnerPut(batterSlot, 0);
    batterInBox = 0;
  }

  float FrameTimeGet() override { return frameTime; }
  int AwayFieldingBool() override { return scorer->halfInning & 1; }
  int HomeFlagGet(int side) override { return side == 1; }
  int InningsSettingGet() override { return innings; }
  int RoleGet(int side, int slot) override { return slot >= 0 && slot < 10 ? role[side][slot] : 0; }
  int PlayerIdGet(int side, int slot) override { return slot >= 0 && slot < 10 ? (side == 0 ? 100 : 200) + slot : -1; }
  Vec3 PosGet(int side, int slot) override { return pos[side][slot]; }
  int BodyMotionStateGet(int side, int slot) override { return bodyMotion[side][slot]; }
  void RoleSet(int side, int slot, int r) override { role[side][slot] = r; }
  int BatterSlotGet() override { return batterSlot; }
  int BatterInBoxBool() override { return batterInBox; }
  int RunnerBool(int slot) override { return slot >= 0 && role[0][slot] == kRunner; }
  int RunnerIndexGet(int slot) override {
    return slot >= 0 && slot < 10 && role[0][slot] == kRunner ? runnerIndex[slot] : -1;
  }
  int RunnerOnIndexGet(int index) override {
    for (int s = 0; s < 10; ++s) {
      if (role[0][s] == kRunner && runnerIndex[s] == index && !scorer->OutBool(s)) return s;
    }
    return -1;
  }
  int RunnerCountOnIndex(int index) override {
    int n = 0;
    for (int s = 0; s < 10; ++s) n += role[0][s] == kRunner && runnerIndex[s] == index && !scorer->OutBool(s);
    return n;
  }
  // Two on one base: the must-retouch runner, else the one who came last (least time there).
  int BaseOccupantGet(int index) override {
    int best = -1;
    for (int s = 0; s < 10; ++s) {
      if (role[0][s] != kRunner || runnerIndex[s] != index || scorer->OutBool(s)) continue;
      if (!(index & 1) || RunnerCountOnIndex(index) < 2) return s;
      if (scorer->RetouchBool(s)) return s;
      if (best == -1 || timeOnBase[s] < timeOnBase[best]) best = s;
    }
    return best;
  }
  // Touched base, or the target base when between bases; runnerBase overrides the forward
  // base the index gives (a runner heading back).
  int RunnerBaseGet(int slot) override {
    if (runnerBase[slot] != 0) return runnerBase[slot];
    int i = runnerIndex[slot];
    return i < 0 ? 0 : i / 2 + 1;
  }
  float RunnerTimeOnBaseGet(int slot) override { return timeOnBase[slot]; }
  int RunnerHeadedForBool(int, int) override { return 1; }
  int RunnerStateGet(int slot) override { return runnerState[slot]; }
  void RunnerSendHome(int slot) override { sentHome.push_back(slot); }
  void RunnerSendTwoBases(int slot) override { sentTwoBases.push_back(slot); }
  void RunnerReturn(int slot, int base, int) override { returned.push_back({slot, base}); }
  void RunnerOffField(int slot) override {
    offField.push_back(slot);
    role[0][slot] = 0;
    runnerIndex[slot] = -1;
  }
  void RunnerPlayEnd(int slot) override {
    if (runnerIndex[slot] == 7) {
      scorer->RunScore(slot);
      role[0][slot] = 0;
      runnerIndex[slot] = -1;
    }
  }
  void TagReceive(int, int, int) override { ++tagsReceived; }
  void CatcherBodyStateSet(int state) override { catcherBodyStates.push_back(state); }
  void BatterOff() override { batterInBox = 0; }
  void BatterToBox() override { batterInBox = 1; }
  int HolderSlotGet() override { return holder; }
  float HoldTimeGet() override { return holdTime; }
  int TagRangeBool(int slot, int base) override { return slot >= 0 && base >= 0 && base <= 4 && tagRange[slot][base]; }
  int PathsCrossBool(int, int runner) override { return runner == pathsCross; }
  int BaseNearGet(int) override { return baseNear; }
  void BallToPitcherHand() override { ++ballToPitcher; }
  void BatteryNextPitch() override { ++batteryNextPitch; }
  int TagResultGet(int) override { return tagResult; }
  int CoachFoulFlyBool() override { return coachFoulFly; }
  void CoachFoulFlyClear() override { coachFoulFly = 0; }
  float CoachFoulTimeGet() override { return coachFoulTime; }
  void Reposition(int) override { ++repositions; }
  uint32_t BallFlagsGet() override { return ballFlags; }
  float BallPathTimeGet() override { return pathTime; }
  float BallParkExitTimeGet() override { return parkExitTime; }
  float BallFirstStadiumTimeGet() override { return firstStadiumTime; }
  int BallDownMarkGet() override { return ballDownMark; }
  Vec3 BallPosGet() override { return ballPos; }
  Vec3 BaseTargetGet(int base, int) override {
    static const Vec3 points[5] = {{0, 0, 62.757f}, {63.4569f, 0, -1.37f}, {-1.018f, 0, -63.376f},
                                   {-63.637f, 0, 1.069f}, {0, 0, 62.757f}};
    return base >= 0 && base <= 4 ? points[base] : Vec3{};
  }
};

// Books events as the director's statistics handlers do: counters per player, the line
// score on the batting (hits, runs) or fielding (errors) half, and a log of every event.
struct StatBook {
  std::map<std::pair<int, int>, int> batting, pitching, fielding, pair;  // {id, player} -> count
  std::vector<std::pair<int, std::vector<int32_t>>> log;
  const CScorer* scorer = nullptr;
  std::vector<int> slots;

  static StatBook*& Current() {
    static StatBook* current = nullptr;
    return current;
  }

  // Immediate posts hand over the poster's own buffer: read only what each event carries.
  static int PayloadBytes(int event) {
    switch (event) {
      case 43: return 36;
      case 84: return 20;
      case 15: case 61: case 78: return 4;
      case 66: case 67: case 101: return 0;
      default: return 8;
    }
  }

  static int Handler(int event, const void* payload, uint64_t) {
    StatBook* book = Current();
    if (book == nullptr) return 0;
    int32_t w[9] = {};
    if (payload != nullptr) std::memcpy(w, payload, static_cast<size_t>(PayloadBytes(event)));
    book->log.push_back({event, std::vector<int32_t>(w, w + 9)});
    std::pair<int, int> key{w[0], w[1]};
    if (event == 103) {
      book->batting[key] += 1;
      int side = book->scorer->halfInning & 1;
      int inning = book->scorer->InningGet();
      if (w[0] == 11) LineScore::Count(side, inning, LineScore::kHits);
      if (w[0] == 30) LineScore::Count(side, inning, LineScore::kRuns);
    } else if (event == 104) {
      book->pitching[key] += 1;
    } else if (event == 105) {
      book->fielding[key] += 1;
      if (w[0] == 2) LineScore::Count((book->scorer->halfInning & 1) ^ 1, book->scorer->InningGet(), LineScore::kErrors);
    } else if (event == 106) {
      book->pair[key] += 1;
    }
    return 0;
  }

  explicit StatBook(const CScorer* s) : scorer(s) {
    EventMan::Init();
    Current() = this;
    for (int e = 0; e < EventMan::kEventCount; ++e) slots.push_back(EventMan::Subscribe(e, Handler, 0, 2));
    LineScore::Clear();
  }
  ~StatBook() {
    Current() = nullptr;
    EventMan::Init();
  }

  static int Get(const std::map<std::pair<int, int>, int>& m, int id, int player) {
    auto it = m.find({id, player});
    return it == m.end() ? 0 : it->second;
  }
  int Count(int event) const {
    int n = 0;
    for (auto& e : log) n += e.first == event;
    return n;
  }
  int Count(int event, int w0) const {
    int n = 0;
    for (auto& e : log) n += e.first == event && e.second[0] == w0;
    return n;
  }
  const std::vector<int32_t>* Last(int event) const {
    for (auto it = log.rbegin(); it != log.rend(); ++it) {
      if (it->first == event) return &it->second;
    }
    return nullptr;
  }
};

// A scorer on a scripted match with its own game-flow words.
struct ScorerFixture : public ::testing::Test {
  ScriptedMatch match;
  CScorer scorer;
  GameFlowMan flow;
  StatBook* book = nullptr;

  void SetUp() override {
    match.scorer = &scorer;
    scorer.WorldSet(&match);
    scorer.FlowSet(&flow);
    scorer.Init();
    book = new StatBook(&scorer);
  }
  void TearDown() override { delete book; }

  // Starts a table case over on a new scorer and match (and new game-flow words when
  // freshFlow is set).
  void FreshCase(bool freshFlow = false) {
    TearDown();
    scorer = CScorer();
    match = ScriptedMatch();
    if (freshFlow) flow = GameFlowMan();
    SetUp();
  }

  // Frames of the scorer's step for the given time.
  void Run(float seconds) {
    int frames = static_cast<int>(seconds / match.frameTime + 0.5f);
    for (int i = 0; i < frames; ++i) scorer.Update();
  }
};
