// A script that stands in for the ball manager, the bodies, the controllers and the event
// bus around the contest (tests only): every answer is a field the test sets, every call
// out is recorded.
#pragma once

#include <cstdint>
#include <vector>

#include "longhit/contest_world.h"
#include "longhit/home_run_contest.h"

// One recorded EventPost call. It owns a copy of the payload words, so a test can read them after
// the caller's array is gone.
struct PostedEvent {
  int event;
  std::vector<int32_t> words;
};

class ScriptedContestWorld : public ContestWorld {
 public:
  // The settings array has no initializer of its own, so all 104 bytes are zeroed here first.
  // Bytes 33, 34 and 73 to 82 get their values after that, since the loop would wipe them.
  ScriptedContestWorld() {
    for (uint8_t& b : settings) b = 0;
    settings[33] = 3;
    settings[34] = 2;
    for (int i = 0; i < 10; ++i) settings[73 + i] = 1;
  }

  const uint8_t* SettingsGet() override { return settings; }
  float FrameStepGet() override { return step; }
  int PausedBool() override { return paused; }
  int OverlayScreenGet() override { return overlayScreen; }
  int CommentaryIdleBool() override { return commentaryIdle; }
  // A pad number other than 0 or 1 answers 0, which keeps the read inside the two-entry array.
  int PadHeldGet(int pad) override { return pad >= 0 && pad < 2 ? padHeld[pad] : 0; }
  void EventPost(int event, const int32_t* words, int count) override {
    // Copies the range from words up to words + count, so words must point at count readable
    // values; a count of 0 records an empty payload.
    events.push_back({event, std::vector<int32_t>(words, words + count)});
  }
  void SwingListen(HomeRunContest* contest) override { swingListener = contest; }

  uint32_t BallFlagsGet() override { return flags; }
  float BallClockGet() override { return clock; }
  Vec3 BallPositionGet() override { return position; }
  int PredictedGroundGet(Vec3* at, float* time) override { return Point(predictedGroundSet, predictedGround, predictedGroundTime, at, time); }
  int PredictedStadiumGet(Vec3* at, float* time) override {
    return Point(predictedStadiumSet, predictedStadium, predictedStadiumTime, at, time);
  }
  // The first contacts carry no time: a null time pointer makes Point write the position alone.
  int FirstGroundGet(Vec3* at) override { return Point(firstGroundSet, firstGround, 0.0f, at, nullptr); }
  int FirstStadiumGet(Vec3* at) override { return Point(firstStadiumSet, firstStadium, 0.0f, at, nullptr); }
  int HomeRunTimeGet(float* time) override { return Time(homeRunTime, time); }
  int FoulTimeGet(float* time) override { return Time(foulTime, time); }
  Vec3 PathApexGet() override { return apex; }
  // Only the flag word is cleared. The clock, the position, the contact points and the home-run
  // and foul times keep what the test set, so a test that plays a second pitch changes those
  // itself.
  void BallReset() override {
    ++ballResets;
    flags = 0;
  }
  void StrikeZoneAndBoxesSet(int positiveX) override { boxesPositive = positiveX; }
  void BatContactArm(int side) override { contactSide = side; }
  void BallToPitcher() override { ++ballsToPitcher; }
  void TimingTargetSet() override { ++timingTargets; }

  // Keeps the pointer, not the value, so BatterUpdate later reads the command as it stands at that
  // moment. It is kept even when batterPresent is 0, and the word it points at must outlive the
  // updates.
  int BatterBind(int slot, int32_t* command) override {
    boundSlot = slot;
    batterCommand = command;
    return batterPresent;
  }
  int BatterSetupFill(int slot) override {
    filledSlot = slot;
    return battingSide;
  }
  void BatterPlace() override { ++batterPlaced; }
  int BatterRoleBool() override { return batterRole; }
  int BatterTaskStateGet() override { return batterTask; }
  int BatterMotionStateGet() override { return batterMotion; }
  int BatterTimerRunningBool() override { return batterTimerRunning; }
  void BatterTimingCopy() override { ++timingCopies; }
  // Adds one entry per update, so commandsSeen shows the command frame by frame; -1 is recorded
  // while no command word is bound.
  void BatterUpdate(float) override {
    ++batterUpdates;
    commandsSeen.push_back(batterCommand ? *batterCommand : -1);
  }
  void BatterHide() override { ++batterHidden; }
  void TasksIdle() override { ++tasksIdled; }
  void BattingTeamFlagsClear() override {}
  void BatHide() override {}
  // Packs team and slot into one number: team 1, slot 2 is recorded as 12. This is unambiguous
  // only for slots 0 to 9, as team 0, slot 10 would read the same as team 1, slot 0.
  void PlayerActiveSet(int team, int slot) override { active.push_back(team * 10 + slot); }
  void MegavueShow(int slot) override { megavue.push_back(slot); }

  int BatteryBind(int32_t* p, int32_t* c) override {
    pitcherCommand = p;
    catcherCommand = c;
    return batteryPresent;
  }
  int PitcherMotionStateGet() override { return pitcherMotion; }
  int CatcherMotionStateGet() override { return catcherMotion; }
  int PitcherHoldsBallBool() override { return pitcherHolds; }
  int CatcherHoldsBallBool() override { return catcherHolds; }
  float CatcherActionTimeGet() override { return catcherActionTime; }
  int PitcherDeliveryEndingBool() override { return deliveryEnding; }
  void PitcherReady() override {}
  void PitchSetup() override { ++pitchSetups; }
  void BatteryUpdate(float) override {}
  // A pitch in flight wins over the pitcher's set: (1, 1) records 1, (0, 1) records 2 and (0, 0)
  // records 0.
  void BatteryTargetsSet(int inPitch, int pitchSet) override { targetsSet.push_back(inPitch ? 1 : pitchSet ? 2 : 0); }
  void BatteryHide() override {}
  void DeliverySelect(int selector) override { deliveries.push_back(selector); }
  void CatcherAlphaSet(int alpha) override { catcherAlpha = alpha; }
  void FieldingFlagsClear() override {}
  // Null for every slot, the interface's answer for a slot with no body to place.
  CPlayerMotion* FielderBodyGet(int) override { return nullptr; }
  void ModelsMirrorSet(int on) override { modelsMirrored = on; }

  // Each comparison adds 1 or 0: with events 14, 49, 14 posted, EventCount(14) gives 2. Payloads
  // play no part.
  int EventCount(int event) const {
    int n = 0;
    for (const PostedEvent& e : events) n += e.event == event;
    return n;
  }

  uint8_t settings[104];
  // Independent of paused: setting the pause flag leaves the step at 1/60 until the test changes
  // it.
  float step = 1.0f / 60.0f;
  int paused = 0;
  int overlayScreen = 0;
  int commentaryIdle = 1;
  int padHeld[2] = {0, 0};
  std::vector<PostedEvent> events;
  HomeRunContest* swingListener = nullptr;
  int timingCopies = 0;

  uint32_t flags = 0;
  float clock = 0.0f;
  Vec3 position{0, 0, 0};
  // Each flag gates its own point below. While it is 0 the query returns 0, whatever the point
  // holds.
  int predictedGroundSet = 0, predictedStadiumSet = 0, firstGroundSet = 0, firstStadiumSet = 0;
  Vec3 predictedGround{0, 0, 0}, predictedStadium{0, 0, 0}, firstGround{0, 0, 0}, firstStadium{0, 0, 0};
  float predictedGroundTime = 0.0f, predictedStadiumTime = 0.0f;
  float homeRunTime = 0.0f, foulTime = 0.0f;  // 0: not set
  Vec3 apex{0, 0, 0};
  int ballResets = 0;
  // Starts at -1 so that a call with 0 can be told from no call at all; contactSide, boundSlot and
  // filledSlot follow the same rule.
  int boxesPositive = -1;
  int contactSide = -1;
  int ballsToPitcher = 0;
  int timingTargets = 0;

  int batterPresent = 1;
  // Borrowed from the caller of BatterBind and never freed here.
  int32_t* batterCommand = nullptr;
  int boundSlot = -1;
  int filledSlot = -1;
  int battingSide = 0;
  int batterPlaced = 0;
  int batterRole = 1;
  int batterTask = 0;
  int batterMotion = 0;
  int batterTimerRunning = 0;
  int batterUpdates = 0;
  std::vector<int32_t> commandsSeen;
  int batterHidden = 0;
  int tasksIdled = 0;
  std::vector<int> active;
  int modelsMirrored = -1;  // the last ModelsMirrorSet, -1 before any
  std::vector<int> megavue;

  int batteryPresent = 1;
  int32_t* pitcherCommand = nullptr;
  int32_t* catcherCommand = nullptr;
  int pitcherMotion = 0;
  int catcherMotion = 0;
  int pitcherHolds = 0;
  int catcherHolds = 0;
  float catcherActionTime = 0.0f;
  int deliveryEnding = 0;
  int pitchSetups = 0;
  std::vector<int> deliveries;
  std::vector<int> targetsSet;  // per frame: 1 the catcher's throw, 2 the pitcher's, 0 none
  int catcherAlpha = 255;

 private:
  // Shared answer of the four contact queries. When the point is not set, the caller's outputs
  // stay untouched; when it is, at must not be null, while time may be.
  static int Point(int set, const Vec3& p, float t, Vec3* at, float* time) {
    if (!set) return 0;
    *at = p;
    if (time) *time = t;
    return 1;
  }
  // Zero or less means not set, so a time of exactly 0 cannot be scripted: 0.5 is written out and
  // returns 1, 0 returns 0 and leaves the output alone.
  static int Time(float t, float* out) {
    if (t <= 0.0f) return 0;
    *out = t;
    return 1;
  }
};

// The play manager as the contest's rules see it.
class ScriptedPlay : public ContestPlay {
 public:
  int PlayStateGet() override { return state; }
  // Changes the state alone. The timer does not restart with a new state, so a test moves it by
  // hand.
  void PlayStateSet(int s) override { state = s; }
  float StateTimerGet() override { return timer; }
  void RoundOverSet() override { ++roundOvers; }
  void ReplayFlagSet(int value) override { replay = value; }
  void PitchEnd(int kind) override { pitchEnds.push_back(kind); }

  int state = 6;
  float timer = 0.0f;
  int roundOvers = 0;
  int replay = 0;
  std::vector<int> pitchEnds;
};
