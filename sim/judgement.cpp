// The judgement of a live play: catches, fair and foul, home runs and ground-rule doubles,
// the infield fly, force and tag plays, retouch appeals, awards and the dead-ball pause.
#include <cstdint>
#include "core/game_events.h"
#include <cstring>

#include "core/diamond.h"
#include "core/event_man.h"
#include "sim/ball_manager.h"
#include "sim/field_spots.h"
#include "sim/scorer.h"

namespace {

constexpr int kOff = kScorerOffense;
constexpr int kDef = kScorerDefense;
constexpr int kCatcher = 1;
// Seconds the pitcher holds the ball back from a play before an appeal the fielders did
// not make is given up; a fielder who keeps the ball himself is given longer to throw for it.
constexpr float kAppealLapse = 2.0f;
constexpr float kAppealLapseFielder = 6.0f;



float GroundDistSq(const Vec3& a, const Vec3& b) {
  float dx = a.x - b.x;
  float dz = a.z - b.z;
  return dx * dx + dz * dz;
}

int BetweenBases(int index) { return index == 0 || index == 2 || index == 4 || index == 6; }

}  // namespace

// ---------------------------------------------------------------------------------------
// Start of a play

void CScorer::BattedBallStart() {
  battedBall = 1;
  throwPlay = 0;
  world->FieldingSlotsReady();
}

void CScorer::ThrowPlayStart() {
  playPhase = 3;
  throwPlay = 1;
  battedBall = 0;
  RunnersResnapshot();
}

void CScorer::ThrowPlayMark() {
  playPhase = 3;
  throwPlay = 1;
}

void CScorer::RunnersSnapshot() {
  for (int& s : runnersAtPitch) s = -1;
  for (int& s : outList) s = -1;
  RunnersResnapshot();
}

void CScorer::RunnersResnapshot() {
  for (int& s : runnersAtPitch) s = -1;
  if (!batterOut) {
    int batter = world->BatterInBoxBool() ? world->BatterSlotGet() : -1;
    runnersAtPitch[0] = batter != -1 ? batter : world->RunnerOnIndexGet(0);
  }
  for (int b = 1; b <= 3; ++b) {
    for (int index = 2 * b - 1; index <= 2 * b; ++index) {
      int slot = world->RunnerOnIndexGet(index);
      if (slot != -1) {
        runnersAtPitch[b] = slot;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------
// Per-frame judgement

void CScorer::Judge() {
  if (gameOver) {
    return;
  }
  if (throwPlay) {
    BasePlayJudge();
    return;
  }
  if (infieldFly) {
    InfieldFly();
    return;
  }
  int holder = world->HolderSlotGet();
  if (holder != -1) {
    FirstTouch(holder);
  }
  if (firstTouch == -1) {
    FoulByStadiumCheck();
  }
  if (ballDead) {
    return;
  }
  if (firstTouch == -1) {
    ParkExitCheck();
    return;
  }
  BasePlayJudge();
  ForceOutCheck();
  RetouchAppealCheck();
}

void CScorer::FirstTouch(int holderSlot) {
  if (firstTouch != -1) {
    return;
  }
  if (holderSlot != world->AssignedFielderGet() && JudgingBool()) {
    world->CoversAssign(holderSlot);
  }
  if (infieldFlyDone) {
    firstTouch = holderSlot;
    return;
  }
  if (holderSlot == kCatcher && !battedBall) {
    firstTouch = holderSlot;
    world->FieldersReady();
    world->FielderSpotReturn(2);
    return;
  }
  firstTouch = holderSlot;
  if (!playDecided && playPhase != 4 && !throwPlay && !AwardBool()) {
    if (!BallDownBool()) {
      FlyCaught(world->BatterSlotGet(), holderSlot);
      caught = 1;
    } else if (!ballDead) {
      const int foul =
          lastBallPos.z < 0.0f ? world->CoachFoulFlyBool() : (Field::InFairWedge(&lastBallPos) != 1 ? 1 : 0);
      if (foul) {
        FoulBall();
      } else {
        // Touched fair, the ball is in play: the coach's word that it would fall foul is
        // over (it would hold the runners, and the play, for a foul that never comes).
        world->CoachFoulFlyClear();
      }
    }
  }
  if (outs < 3) {
    for (int slot = 6; slot <= 8; ++slot) {
      if (slot != holderSlot) {
        world->FielderSpotReturn(slot);
      }
    }
  }
}

// A ball that left the park on the fly is still catchable: a fielder holding it robs the
// home run.
int CScorer::BallDownBool() {
  uint32_t flags = world->BallFlagsGet();
  if (flags & STATE_HOME_RUN) {
    return 0;
  }
  if (world->BallDownMarkGet()) {
    return 1;
  }
  float contact = world->BallFirstStadiumTimeGet();
  if (contact >= 0.0f && contact <= world->BallPathTimeGet() - world->FrameTimeGet()) {
    return 1;
  }
  return 0;
}

void CScorer::FlyCaught(int batterSlot, int holderSlot) {
  caughtBatter = 1;
  if (!OutRecord(batterSlot)) {
    return;
  }
  world->CoachFoulFlyClear();
  if (outs == 0) {
    runsOnPlay = 0;
    if (!outsCounted) {
      RetouchListBuild();
    }
  } else if (outs < 3) {
    RetouchListBuild();
    world->MustRetouchSendBack();
  }
  int32_t payload[1] = {holderSlot};
  EventMan::Post(EVENT_FLY_CAUGHT, payload, 0);
}

// ---------------------------------------------------------------------------------------
// Foul balls, home runs, ground-rule doubles, the infield fly

void CScorer::FoulByStadiumCheck() {
  if (ballDead || caught || !battedBall) {
    return;
  }
  if (world->CoachFoulFlyBool() && world->BallPathTimeGet() >= world->CoachFoulTimeGet() &&
      world->HolderSlotGet() == -1) {
    FoulBall();
  }
}

void CScorer::FoulBall() {
  if (ballDead) {
    return;
  }
  playDecided = 1;
  playPhase = 4;
  ballDead = 1;
  if (strikes == 3) {
    if (bunt) {
      StrikeOut(world->BatterSlotGet());
    } else {
      StrikesSet(2);
      lastPitchStrike = 0;
    }
  }
  RunnersReturn();
  float t = world->BallPathTimeGet();
  if (t > 8.0f) {
    playEndTimer = 1.0f;
  } else if (t < 2.0f) {
    playEndTimer = 3.0f - t;
  } else {
    playEndTimer = 2.0f;
  }
  playEndWarned = 0;
  playEndPending = 1;
  playEndRunning = 1;
}

void CScorer::ParkExitCheck() {
  uint32_t flags = world->BallFlagsGet();
  float t = world->BallPathTimeGet();
  float left = world->BallParkExitTimeGet();
  if ((flags & STATE_HOME_RUN) && t - left > 1.0f) {
    HomeRun(world->BatterSlotGet());
    awardTrotTimer = 1.0f;
  } else if ((flags & STATE_GROUND_RULE_DOUBLE) && t >= left) {
    GroundRuleDouble(world->BatterSlotGet());
    awardTrotTimer = 1.0f;
  }
}

void CScorer::HomeRun(int batterSlot) {
  if (homeRunAward) {
    return;
  }
  playPhase = 4;
  playDecided = 1;
  homeRunAward = homeRun = playEndPending = basesAwarded = 1;
  EventMan::Post(EVENT_HOME_RUN, nullptr, 0, 0);
  for (int slot = 0; slot < kSlots; ++slot) {
    if (RunnerRole(slot) && world->RunnerIndexGet(slot) < 7) {
      world->RunnerSendHome(slot);
    }
  }
  if (batterSlot >= 0) {
    baseTargets[batterSlot] = 7;
  }
  for (int slot = 0; slot < kSlots; ++slot) {
    int index = world->RunnerIndexGet(slot);
    if (RunnerRole(slot) && !OutBool(slot) && index >= 1 && index <= 7) {
      baseTargets[slot] = 7;
    }
  }
}

void CScorer::GroundRuleDouble(int batterSlot) {
  if (groundRuleDoubleAward) {
    return;
  }
  playPhase = 4;
  playDecided = 1;
  groundRuleDoubleAward = groundRuleDouble = playEndPending = basesAwarded = 1;
  EventMan::Post(EVENT_GROUND_RULE_DOUBLE, nullptr, 0, 0);
  for (int slot = 0; slot < kSlots; ++slot) {
    if (RunnerRole(slot) && world->RunnerIndexGet(slot) < 7) {
      world->RunnerSendTwoBases(slot);
    }
  }
  if (batterSlot >= 0) {
    baseTargets[batterSlot] = 3;
  }
  for (int slot = 0; slot < kSlots; ++slot) {
    if (slot == batterSlot) continue;
    int index = world->RunnerIndexGet(slot);
    if (RunnerRole(slot) && !OutBool(slot) && index >= 1 && index <= 7) {
      int target = 2 * StartBaseGet(slot) + 3;
      baseTargets[slot] = target > 7 ? 7 : target;
    }
  }
}

void CScorer::AwardUpdate() {
  if (homeRunAward || groundRuleDoubleAward) {
    if (awardTrotTimer > 0.0f) {
      awardTrotTimer -= world->FrameTimeGet();
      if (awardTrotTimer <= 0.0f) {
        world->PitcherTakesBall();
        world->BallHandlerSet(0);
      }
    }
  }
  if (walkInProgress) {
    // A hit batter's walk lasts its ball-return time as well: the cameras show him hurt
    // (or charging the mound) and the walk to first, and the next batter comes up after.
    if (ballReturn && ballReturnTimer > 0.0f) {
      ballReturnTimer -= world->FrameTimeGet();
    }
    // The batter takes his base only once he has left the box as a runner: until then
    // nobody is between bases, yet the walk has not begun.
    if (world->BatterInBoxBool()) {
      return;
    }
    for (int slot = 0; slot < kSlots; ++slot) {
      if (RunnerRole(slot) && BetweenBases(world->RunnerIndexGet(slot))) {
        return;
      }
    }
    if (ballReturn && ballReturnTimer > 0.0f) {
      return;
    }
    walkInProgress = 0;
    if (ballReturn) {
      ballReturn = 0;
      world->BallToPitcherHand();
    }
    world->Reposition(1);
  } else if (homeRunAward) {
    for (int slot = 0; slot < kSlots; ++slot) {
      int index = world->RunnerIndexGet(slot);
      if (RunnerRole(slot) && index >= 0 && index <= 7) {
        return;
      }
    }
    homeRunAward = 0;
    world->Reposition(1);
  } else if (groundRuleDoubleAward) {
    for (int slot = 0; slot < kSlots; ++slot) {
      int index = world->RunnerIndexGet(slot);
      if (RunnerRole(slot) && (index == 0 || index == 1 || index == 2 || index == 4 || index == 6)) {
        return;
      }
    }
    groundRuleDoubleAward = 0;
    world->Reposition(1);
  }
}

void CScorer::InfieldFlySet() {
  infieldFly = 1;
  RunnersReturn();
}

void CScorer::InfieldFly() {
  if (world->HolderSlotGet() == -1 && !BallDownBool()) {
    return;
  }
  infieldFly = 0;
  int32_t payload[5];
  payload[0] = 4;
  std::memcpy(&payload[1], &g_basePoints[3], 12);
  payload[4] = 7;
  EventMan::Post(EVENT_INFIELD_FLY, payload, 0);
  playPhase = 4;
  playDecided = 1;
  // Marked before the out is booked: the batter is out on the call, not a batter-runner
  // put out after reaching base, so no hit may be booked for him.
  infieldFlyDone = 1;
  OutRecord(world->BatterSlotGet());
  world->BallToPitcherHand();
  RunnersReturn();
}

// ---------------------------------------------------------------------------------------
// Force, tag and appeal plays

int CScorer::RunnerForcedBool(int slot) {
  if (OutBool(slot) || BatterOutBool() || ballDead || (!battedBall && !walkInProgress) ||
      (throwPlay && !walkInProgress)) {
    return 0;
  }
  int batterRunner = world->RunnerOnIndexGet(0);
  if (batterRunner == -1 && world->BatterInBoxBool()) {
    batterRunner = world->BatterSlotGet();
  }
  if (batterRunner != -1 && batterRunner == slot) {
    return 1;
  }
  if (!RunnerRole(slot)) {
    return 0;
  }
  int count = batterRunner != -1 ? 2 : 1;
  int p = world->RunnerIndexGet(slot);
  int start = StartBaseGet(slot);
  for (int other = 0; other < kSlots; ++other) {
    if (other == slot || !RunnerRole(other) || OutBool(other)) continue;
    int index = world->RunnerIndexGet(other);
    if (index == 0 || index > p) continue;
    if (StartBaseGet(other) < start) {
      count += 1;
    }
  }
  return (p + 1) / 2 < count ? 1 : 0;
}

int CScorer::ForceBool() {
  if (BatterOutBool() || ballDead || (!battedBall && !walkInProgress) || (throwPlay && !walkInProgress)) {
    return 0;
  }
  if (world->BatterInBoxBool()) {
    // Reads the fielding side's player at the batter's batting-order slot, as the rules
    // give it.
    int slot = world->BatterSlotGet();
    return slot != -1 && world->BodyMotionStateGet(kDef, slot) == 32 ? 0 : 1;
  }
  if (world->RunnerOnIndexGet(0) != -1) {
    return 1;
  }
  for (int slot = 0; slot < kSlots; ++slot) {
    if (RunnerRole(slot) && RunnerForcedBool(slot)) {
      return 1;
    }
  }
  return 0;
}

int CScorer::ForcedCountGet() {
  if (BatterOutBool() || (!battedBall && !walkInProgress)) {
    return 0;
  }
  int n = 0;
  for (int slot = 0; slot < kSlots; ++slot) {
    n += RunnerForcedBool(slot);
  }
  return n;
}

int CScorer::ForcedBaseReachedBool(int slot) {
  int start = StartBaseGet(slot);
  if (start < 0) {
    return 0;
  }
  int index = world->RunnerIndexGet(slot);
  if (start == 0) {
    return index >= 0 && index <= 1 ? 1 : 0;
  }
  if (index != 2 * (start + 1) - 1) {
    return 0;
  }
  for (int b = 1; b < start; ++b) {
    if (runnersAtPitch[b] == -1) return 0;
  }
  return 1;
}

int CScorer::NearBool(int runner, int holder) {
  return GroundDistSq(world->PosGet(kOff, runner), world->PosGet(kDef, holder)) <= 100.0f ? 1 : 0;
}

void CScorer::TagPost(int runner, int holder, int base, int force, int nearFlag, int retouchFlag) {
  Vec3 p = world->PosGet(kOff, runner);
  int32_t payload[9] = {runner, holder, 0, 0, 0, base, force, nearFlag, retouchFlag};
  std::memcpy(&payload[2], &p.x, 4);
  std::memcpy(&payload[3], &p.y, 4);
  std::memcpy(&payload[4], &p.z, 4);
  EventMan::Post(EVENT_TAG_PLAY, payload, 0);
}

void CScorer::ForceOutCheck() {
  if (outs >= 3 || !ForceBool()) {
    return;
  }
  int holder = world->HolderSlotGet();
  if (holder == -1) {
    return;
  }
  for (int k = 0; k <= 3; ++k) {
    int runner = runnersAtPitch[k];
    if (runner == -1 || OutBool(runner) || !RunnerRole(runner) || !world->RunnerBool(runner)) continue;
    if (!RunnerForcedBool(runner) || !world->TagRangeBool(holder, k + 1)) continue;
    int nearFlag = NearBool(runner, holder);
    ForceOutRecord(runner, holder);
    TagPost(runner, holder, k + 1, 1, nearFlag, 0);
    return;
  }
}

void CScorer::ForceOutRecord(int runner, int holder) {
  if (world->BaseNearGet(holder) == 2) {
    world->ForceOutMark(holder);
  }
  OutOnPlay(runner);
}

void CScorer::TagOutAtBase(int base, int runner) {
  int holder = world->HolderSlotGet();
  if (holder == -1 || !world->TagRangeBool(holder, base)) {
    return;
  }
  if (OutRecord(runner)) {
    TagPost(runner, holder, base, 0, 0, 0);
  }
}

// Books the out of step f of the base-play judgement; 1 when the judgement stops.
int CScorer::BookRunnerOut(int runner, int forced, int retouchRunner, int onBase, int base, int afterTag) {
  int holder = world->HolderSlotGet();
  if (!forced && !retouchRunner && onBase) {
    return 1;  // standing on his base: safe
  }
  if (forced || retouchRunner) {
    OutOnPlay(runner);
  } else {
    OutRecord(runner);
  }
  if (afterTag) {
    TagPost(runner, holder, base, forced || retouchRunner ? 1 : 0, 0, retouchRunner);
  } else {
    TagPost(runner, holder, -1, 0, 0, retouchRunner);
  }
  return 1;
}

void CScorer::BasePlayJudge() {
  if (outs >= 3) {
    return;
  }
  int holder = world->HolderSlotGet();
  if (holder == -1) {
    chasedIndex = 0;
    watchedLeadRunner = -1;
    return;
  }
  Vec3 home = world->BaseTargetGet(4, 1);
  // The runner in a play at the plate. A runner who crossed home before a catch in the
  // air and stands there waiting on his retouch is no play at the plate any more: watching
  // him would keep the catcher from throwing for the appeal or back to the pitcher, and
  // nothing else moves him, so the play would never end.
  if (watchedLeadRunner != -1) {
    int onSeven = world->RunnerOnIndexGet(7);
    int keep = onSeven != -1 && !OutBool(onSeven) && !RetouchBool(onSeven);
    if (!keep) {
      int onSix = world->RunnerOnIndexGet(6);
      keep = onSix == watchedLeadRunner && GroundDistSq(world->PosGet(kOff, onSix), home) < 1600.0f;
    }
    if (!keep) {
      watchedLeadRunner = -1;
    }
  }
  for (int i = 0; i <= 7; ++i) {
    int runner = world->BaseOccupantGet(i);
    if (runner == -1 || OutBool(runner)) continue;
    int b = world->RunnerBaseGet(runner);
    int covering = world->TagRangeBool(holder, b);
    // a. Two runners on one base: the one the base query returns is out.
    if (covering && (i & 1) && world->RunnerCountOnIndex(i) >= 2 && b == (i + 1) / 2) {
      if (OutRecord(runner)) {
        TagPost(runner, holder, b, 0, 0, 0);
      }
      return;
    }
    // b.
    Vec3 hp = world->PosGet(kDef, holder);
    if (!covering) {
      if (holder == kCatcher && b == 4 && GroundDistSq(hp, home) < 25.0f && !(hp.x > home.x) && hp.z < home.z) {
        covering = 1;
      } else if (throwPlay && holder == world->BallHandlerSlotGet() &&
                 GroundDistSq(hp, world->BaseTargetGet(b, 0)) < 25.0f) {
        covering = 1;
      }
    }
    int forced = RunnerForcedBool(runner);
    int retouchRunner = RetouchBool(runner);
    int onForcedBase = ForcedBaseReachedBool(runner);
    float l = GroundDistSq(world->PosGet(kOff, runner), world->BaseTargetGet(b, 1));
    int headed = world->RunnerHeadedForBool(runner, b);
    if (covering && !forced && !onForcedBase &&
        (chasedIndex != 0 || BetweenBases(i) || world->HoldTimeGet() < 0.5f)) {
      // d. Chase rules.
      if (chasedIndex == 0) {
        if (l < 1600.0f && headed && (holder != kCatcher || watchedLeadRunner == -1)) {
          int state = world->RunnerStateGet(runner);
          int atHome = holder == kCatcher && !forced && state != 12 && l >= 144.0f;
          world->TagReceive(holder, runner, atHome);
          chasedIndex = i;
        }
        continue;
      }
      if (chasedIndex != i) {
        continue;
      }
      int state = world->RunnerStateGet(runner);
      if (watchedLeadRunner == -1) {
        if (l >= 196.0f && l <= 289.0f && holder == kCatcher && headed) {
          world->CatcherBodyStateSet(state == 12 ? 407 : 408);
          watchedLeadRunner = runner;
          continue;
        }
      } else if (l > 600.0f || !headed || state == 14 || state == 18 || state == 19 || state == 21) {
        world->CatcherBodyStateSet(414);
        watchedLeadRunner = -1;
      }
      int result = world->TagResultGet(holder);
      if (result == -1) {
        continue;
      }
      chasedIndex = 0;
      if (result == 1) {
        BookRunnerOut(runner, forced, retouchRunner, i & 1, b, 1);
        return;
      }
      world->RunnerChaseCancel(runner);
      continue;
    }
    // e. Force side.
    if (walkInProgress && forced) {
      continue;
    }
    if (covering && chasedIndex == 0 && BetweenBases(i) && l < 1600.0f &&
        !(holder == kCatcher && watchedLeadRunner != -1)) {
      world->TagTargetSet(holder, runner, b == 2 ? 1 : 0);
    }
    if (chasedIndex != 0 && chasedIndex != i) {
      continue;
    }
    if (watchedLeadRunner != -1 && holder != kCatcher) {
      world->CatcherBodyStateSet(414);
      watchedLeadRunner = -1;
    }
    chasedIndex = 0;
    if (world->PathsCrossBool(holder, runner)) {
      if (world->BaseNearGet(holder) == 1 && GroundDistSq(hp, world->BaseTargetGet(1, 1)) <= 16.0f) {
        continue;
      }
      world->PadRumble();
      BookRunnerOut(runner, forced, retouchRunner, i & 1, b, 0);
      return;
    }
  }
}

void CScorer::RetouchListBuild() {
  for (int base = 1; base <= 3; ++base) {
    mustRetouch[base - 1] = -1;
    int runner = runnersAtPitch[base];
    if (runner == -1) continue;
    if (RunnerRole(runner)) {
      if (!world->RunnerBool(runner) || world->RunnerIndexGet(runner) != 2 * base - 1) {
        mustRetouch[base - 1] = runner;
        retouchPending = 1;
      }
    } else {
      retouchPending = 1;
    }
  }
}

void CScorer::RetouchDone(int startBase) {
  if (startBase < 1 || startBase > 3 || !retouchPending) {
    return;
  }
  mustRetouch[startBase - 1] = -1;
  if (mustRetouch[0] == -1 && mustRetouch[1] == -1 && mustRetouch[2] == -1) {
    retouchPending = 0;
  }
}

int CScorer::RetouchBool(int slot) const {
  if (slot < 0 || !retouchPending) {
    return 0;
  }
  for (int r : mustRetouch) {
    if (r == slot) return 1;
  }
  return 0;
}

int CScorer::RetouchCountGet() const {
  if (!retouchPending) {
    return 0;
  }
  int n = 0;
  for (int r : mustRetouch) n += r != -1 ? 1 : 0;
  return n;
}

int CScorer::RetouchRunnerGet(int base) const { return base >= 0 && base <= 2 ? mustRetouch[base] : -1; }

void CScorer::RetouchAppealCheck() {
  if (outs >= 3 || !retouchPending) {
    return;
  }
  int holder = world->HolderSlotGet();
  if (holder == -1) {
    return;
  }
  for (int slot = 0; slot < kSlots; ++slot) {
    if (!RunnerRole(slot) || OutBool(slot) || !RetouchBool(slot)) continue;
    int start = StartBaseGet(slot);
    if (start < 1 || !world->TagRangeBool(holder, start)) continue;
    int wasOut = OutBool(slot);
    int nearFlag = NearBool(slot, holder);
    RetouchDone(start);
    OutOnPlay(slot);
    if (!wasOut) {
      TagPost(slot, holder, start, 1, nearFlag, 1);
    }
    return;
  }
  // A runner who crossed home before a catch in the air can no longer go back to retouch;
  // once the ball has been back in the pitcher's hand a while, or in a fielder's who does not
  // throw it, without an appeal, the fielders have let the chance go and his run stands.
  // Without this the play waits on him for ever when nobody makes the appeal (a person at the
  // controller who keeps the ball, or a fielder who never gets to the base with it).
  // One who has left the field since (he walks off once across) is past any tag the same way.
  if (world->HoldTimeGet() > (holder == 0 ? kAppealLapse : kAppealLapseFielder)) {
    for (int base = 1; base <= 3; ++base) {
      const int slot = mustRetouch[base - 1];
      if (slot == -1 || OutBool(slot)) continue;
      if (RunnerRole(slot) && world->RunnerIndexGet(slot) != 7) continue;
      RetouchDone(base);
    }
    // One who had crossed home and left before the catch holds the play open with nobody on
    // the list at all.
    if (RetouchCountGet() == 0) retouchPending = 0;
  }
}

// ---------------------------------------------------------------------------------------
// End of a play

int CScorer::PlayEndUpdate() {
  playEndPending = 0;
  if (playEndRunning) {
    playEndTimer -= world->FrameTimeGet();
    if (playEndTimer > 0.0f) {
      playEndPending = 1;
      if (!playEndWarned && playEndTimer < 1.0f && !world->PausedBool()) {
        playEndWarned = 1;
        int32_t payload[1] = {1};
        EventMan::Post(EVENT_DEAD_BALL_WARN, payload, 0);
      }
      return playEndPending;
    }
    playEndRunning = 0;
    if (strikes < 3 && !BatterOutBool()) {
      world->BatterToBox();
    }
    EventMan::Post(EVENT_DEAD_BALL_END, nullptr, 0, 0);
    world->BallToPitcherHand();
    world->BallHandlerSet(0);
    ballDead = 0;
    return playEndPending;
  }
  if (homeRunAward) {
    if (!HomeRunTrotDoneBool()) {
      playEndPending = 1;
    } else {
      homeRunAward = 0;
      world->Reposition(1);
    }
    return playEndPending;
  }
  if (groundRuleDoubleAward) {
    int pending = world->BatterInBoxBool();
    for (int slot = 0; slot < kSlots && !pending; ++slot) {
      if (!RunnerRole(slot)) continue;
      int index = world->RunnerIndexGet(slot);
      if (index < 0 || index >= 7) continue;
      int start = StartBaseGet(slot);
      int goal = 2 * ((start < 0 ? 0 : start) + 2) - 1;
      if (goal > 7) goal = 7;
      if (BetweenBases(index) || index != goal) pending = 1;
    }
    if (pending) {
      playEndPending = 1;
    } else {
      groundRuleDoubleAward = 0;
      world->Reposition(1);
    }
    return playEndPending;
  }
  if ((ForceBool() && ForcedCountGet() + outs >= 3) || (retouchPending && RetouchCountGet() + outs >= 3)) {
    playEndPending = 1;
  }
  return playEndPending;
}

int CScorer::RunnersHoldBool() {
  if (AwardBool()) {
    return 0;
  }
  if (outs >= 3 || halfInningEnded || gameOver) {
    return 1;
  }
  if (retouchPending || ForceBool() || world->CoachFlyCatchPendingBool()) {
    return 1;
  }
  return !caught && (ballDead || world->CoachFoulFlyBool()) ? 1 : 0;
}

void CScorer::RunnersReturn() {
  for (int base = 1; base <= 3; ++base) {
    int runner = runnersAtPitch[base];
    if (runner == -1 || OutBool(runner) || !RunnerRole(runner)) continue;
    world->RunnerReturn(runner, base, ballDead);
  }
}

void CScorer::UnforcedRunnersReturn() {
  // The chain of occupied bases from first: a runner above a gap is not pushed.
  int chain = 1;
  for (int base = 1; base <= 3; ++base) {
    int runner = runnersAtPitch[base];
    if (runner == -1) {
      chain = 0;
      continue;
    }
    if (base == 1 || chain) continue;
    if (OutBool(runner) || !RunnerRole(runner)) continue;
    if (world->RunnerOnOwnBool(runner) && !hitBatter) continue;
    world->RunnerReturn(runner, base, ballDead);
  }
}

int CScorer::BaseSharedBool() {
  for (int i = 0; i < 7; ++i) {
    if (IndexSharedBool(i)) return 1;
  }
  return 0;
}

int CScorer::IndexSharedBool(int index) {
  int n = 0;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (RunnerRole(slot) && !OutBool(slot) && world->RunnerIndexGet(slot) == index) ++n;
  }
  return n >= 2 ? 1 : 0;
}

int CScorer::NoForceNoRunnerBool() {
  if (ForceBool() || retouchPending || BaseSharedBool()) {
    return 0;
  }
  for (int slot = 0; slot < kSlots; ++slot) {
    if (RunnerRole(slot) && BetweenBases(world->RunnerIndexGet(slot))) return 0;
  }
  return 1;
}

int CScorer::NoForceSafeBool() {
  if (!NoForceNoRunnerBool()) {
    return 0;
  }
  for (int slot = 0; slot < kSlots; ++slot) {
    int index = world->RunnerIndexGet(slot);
    if (RunnerRole(slot) && (index == 1 || index == 3 || index == 5) && world->RunnerTimeOnBaseGet(slot) < 1.0f) {
      return 0;
    }
  }
  return 1;
}

int CScorer::HomeRunTrotDoneBool() {
  if (world->BatterInBoxBool()) {
    return 0;
  }
  for (int slot = 0; slot < kSlots; ++slot) {
    int index = world->RunnerIndexGet(slot);
    if (RunnerRole(slot) && index >= 0 && index <= 7) return 0;
  }
  return 1;
}
