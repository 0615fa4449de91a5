// Count, outs, half-innings, runs, the at-bat and the end of the game.
#include "sim/scorer.h"
#include "core/game_events.h"

#include <cstdint>

#include "core/event_man.h"
#include "core/game_flow.h"
#include "sim/team.h"

namespace {

// Keeps the count, the outs, the runs and the half-inning, and decides when an at-bat, a
// half-inning and the game are over. Update runs once a frame: it works through the timed pauses,
// follows the ball holder for putouts and steals, and judges the play while playPhase is 3.
// PitchStart opens a play, OutRecord and RunScore change it as outs and runs come in, and
// NextPlaySetup books the at-bat and then clears the play's flags. That order matters, because the
// booking reads the same flags and out list that the clearing wipes. Statistics and announcements
// leave as events, and everything on the field is reached through the world object.
constexpr int kRoleRunner = 1;
constexpr int kRoleBatter = 2;
constexpr int kRoleFielder = 4;
constexpr int kOff = kScorerOffense;
constexpr int kDef = kScorerDefense;

// Event numbers.

}  // namespace

CScorer::CScorer() : world(ScorerWorld_Program()), flow(&g_gameFlowMan) {}

void CScorer::Post(int event, int a, int b) {
  int32_t payload[2] = {a, b};
  EventMan::Post(event, payload, 0);
}

void CScorer::StatPost(int event, int id, int playerId) { Post(event, id, playerId); }

int CScorer::PitcherId() { return world->PlayerIdGet(kDef, 0); }

int CScorer::BatterId() { return world->PlayerIdGet(kOff, world->BatterSlotGet()); }

int CScorer::RunnerRole(int slot) { return slot >= 0 && world->RoleGet(kOff, slot) == kRoleRunner ? 1 : 0; }

void CScorer::Init() {
  halfInningEnded = 0;
  sideRetiredPause = 0;
  throwPlay = 0;
  pitchArmed = 1;
  watchedLeadRunner = -1;
  halfInning = 0;
  // Half-innings count from 0, with the home side batting in the odd ones. A setting of 9 gives
  // 17, the home half of the ninth.
  lastHalfInning = world->InningsSettingGet() * 2 - 1;
  OutsSet(0);
  BallsSet(0);
  StrikesSet(0);
  OutsStateSet(1);
  // Starts closed, so AtBatEnd books nothing until PitchStart has opened an at-bat.
  atBatClosed = 1;
  playPhase = 5;
  leavingPlayer = -1;
  leavingTimer = 0.0f;
  lastPitchStrike = 0;
  awayRuns = 0;
  homeRuns = 0;
  gameOver = 0;
  firstTouch = -1;
  runsOnPlay = 0;
  homeRunAward = groundRuleDoubleAward = playEndPending = 0;
  ballDead = caught = outOfPlay[0] = outOfPlay[1] = infieldFly = infieldFlyDone = 0;
  throwPlay = bunt = battedBall = 0;
  walkInProgress = freePass = homeRun = groundRuleDouble = sacrifice = basesAwarded = hitBatter = 0;
  strikeout = 0;
  outsOnPlay = 0;
  ballReturn = 0;
  playDecided = 1;
  batterOut = 0;
  retouchPending = 0;
  playEndRunning = playEndWarned = 0;
  for (int& s : outList) s = -1;
  for (int& s : mustRetouch) s = -1;
  for (int& s : runnersAtPitch) s = -1;
  for (int& t : baseTargets) t = 0;
  for (auto& pair : stealWatch) {
    pair[0] = 0;
    pair[1] = -1;
  }
  lastHolder = -1;
  caughtBatter = 0;
  putoutCredited = 0;
  chasedIndex = 0;
  lastBallPos = world->BallPosGet();
  world->CountShow();
}

// The three setters keep the scoreboard in step with the fields: cell 0 is balls, 1 strikes, 2
// outs.
void CScorer::OutsSet(int value) {
  outs = value;
  world->ScoreboardSet(2, value);
}

void CScorer::BallsSet(int value) {
  balls = value;
  world->ScoreboardSet(0, value);
}

void CScorer::StrikesSet(int value) {
  strikes = value;
  world->ScoreboardSet(1, value);
}

// ---------------------------------------------------------------------------------------
// Per-frame step

void CScorer::Update() {
  AwardUpdate();
  if (sideRetiredPause) {
    SideRetiredStep();
  }
  LeavingStep();
  if (playEndPending) {
    PlayEndUpdate();
  }
  int holder = world->HolderSlotGet();
  // Slot 1 holding the ball in motion state 8 or 9 moves the play to phase 3. This stands ahead of
  // the Judge call below, so judging begins in the same frame.
  if (playPhase != 3 && holder != -1) {
    if (holder == 1) {
      int motion = world->BodyMotionStateGet(kDef, 1);
      if (motion == 8 || motion == 9) {
        playPhase = 3;
      } else if (motion == 16) {
        world->Reposition(0);
      }
    }
  }
  PutoutTrack();
  StealWatch();
  if (playPhase == 3) {
    Judge();
  }
  // Stored last, so everything earlier in the frame still sees the ball's position from the frame
  // before.
  lastBallPos = world->BallPosGet();
}

// Credits one fielder with the batter's out. Until the batter is out it only remembers the latest
// holder; after that it credits whoever has the ball, or the remembered holder when nobody has it.
// Strikeouts are left out.
void CScorer::PutoutTrack() {
  if (!battedBall && !batterOut) {
    return;
  }
  int holder = world->HolderSlotGet();
  if (!batterOut) {
    if (holder != -1 && holder != lastHolder) {
      lastHolder = holder;
    }
    return;
  }
  if (strikeout || putoutCredited) {
    return;
  }
  int credited = holder != -1 ? holder : lastHolder;
  // Set before the holder is checked, so the credit is settled once per play even when no fielder
  // was found.
  putoutCredited = 1;
  if (credited != -1) {
    StatPost(EVENT_STAT_FIELDING, 1, world->PlayerIdGet(kDef, credited));
  }
}

// Watches runners who go with the pitch and books each attempt as stolen (0) or caught (1). An
// entry holds a flag and the runner's slot, and lives until the attempt is settled, which may be
// after the next snapshot of the bases.
void CScorer::StealWatch() {
  for (int k = 1; k <= 3; ++k) {
    int slot = runnersAtPitch[k];
    if (!RunnerRole(slot) || !world->RunnerOnPitchBool(slot)) {
      continue;
    }
    if (stealWatch[k][0] == 0) {
      stealWatch[k][0] = 1;
      stealWatch[k][1] = slot;
    }
  }
  if (throwPlay && !BatterOutBool() && OutCountGet() > 0) {
    for (int entry : outList) {
      if (entry == -1) continue;
      for (int k = 0; k <= 3; ++k) {
        if (stealWatch[k][0] && runnersAtPitch[k] == entry) {
          StatPost(EVENT_STAT_STEAL, 1, world->PlayerIdGet(kOff, entry));
          // Clearing the entry keeps the last loop from booking the same runner a second time.
          stealWatch[k][0] = 0;
          stealWatch[k][1] = -1;
          world->Reposition(0);
        }
      }
    }
  }
  for (int k = 0; k <= 3; ++k) {
    if (!stealWatch[k][0]) continue;
    int slot = stealWatch[k][1];
    // Home has no next base: the runner who left third is looked for in the out list, and
    // finding him there is a runner caught, never a base stolen.
    int reached = k < 3 ? runnersAtPitch[k + 1] == slot : 0;
    // For example, slot 5 is watched from first (k = 1). Once runnersAtPitch[2] reads 5 he has
    // reached second and a 0 is posted. From third (k = 3) only an out is looked for, and it posts
    // a 1.
    int caughtStealing = k == 3 && OutBool(slot);
    if (reached || caughtStealing) {
      StatPost(EVENT_STAT_STEAL, caughtStealing ? 1 : 0, world->PlayerIdGet(kOff, slot));
      stealWatch[k][0] = 0;
      stealWatch[k][1] = -1;
      world->Reposition(0);
    }
  }
}

void CScorer::SideRetiredStep() {
  float dt = world->FrameTimeGet();
  // Once the game is over the frame time may be zero, so a thirtieth of a second is used instead.
  // The 1.5 second pause then still ends, after about 45 steps.
  if (gameOver && dt == 0.0f) {
    dt = 0.033333335f;
  }
  sideRetiredTimer -= dt;
  if (sideRetiredTimer > 0.0f) {
    return;
  }
  if (world->RoleGet(kDef, 0) != kRoleFielder) {
    world->RoleSet(kDef, 0, kRoleFielder);
  }
  world->RoleCommand(kDef, 0, -11);
  // The side change also waits for the player who is walking off. Until he is gone, this step
  // comes back each frame and repeats the command to slot 0.
  if (leavingPlayer != -1) {
    return;
  }
  sideRetiredPause = 0;
  // The half-inning moves on while outs still reads 3, and OutsSet(0) comes last. NextPlaySetup
  // needs the 3 to idle the fielders, and GameOverBool needs both values to see an away win.
  if (!gameOver) {
    halfInning += 1;
  }
  AtBatEnd();
  if (!gameOver) {
    NextPlaySetup();
  }
  OutsSet(0);
  flow->sideRetired = 1;
  halfInningEnded = 1;
}

// Only one player leaves at a time, so an earlier one is finished off first. A batter gets no
// delay, anyone else up to three seconds.
void CScorer::LeaveFieldStart(int slot) {
  if (leavingPlayer != -1) {
    LeaveFieldEnd();
  }
  leavingPlayer = slot;
  leavingTimer = world->RoleGet(kOff, slot) == kRoleBatter ? 0.0f : 3.0f;
}

void CScorer::LeaveFieldEnd() {
  if (leavingPlayer == -1) {
    return;
  }
  int role = world->RoleGet(kOff, leavingPlayer);
  if (role == kRoleRunner) {
    world->RunnerOffField(leavingPlayer);
    // A player still in the batter role keeps leavingPlayer set, so LeavingStep tries again each
    // frame until his role changes.
    leavingPlayer = -1;
  } else if (role != kRoleBatter) {
    leavingPlayer = -1;
  }
}

void CScorer::LeavingStep() {
  if (leavingPlayer == -1) {
    return;
  }
  leavingTimer -= world->FrameTimeGet();
  if (leavingTimer <= 0.0f) {
    LeaveFieldEnd();
    return;
  }
  if (RunnerRole(leavingPlayer)) {
    int state = world->RunnerStateGet(leavingPlayer);
    // A runner in state 1 or 12 is taken off without waiting for the rest of the timer.
    if (state == 1 || state == 12) {
      LeaveFieldEnd();
    }
  }
}

// ---------------------------------------------------------------------------------------
// Pitches and the count

void CScorer::PitchStart() {
  pitchArmed = 1;
  world->PrePitchSet();
  // Anyone still walking off is dealt with before the runners are recorded for this pitch.
  LeaveFieldEnd();
  RunnersSnapshot();
  firstTouch = -1;
  playDecided = caught = ballDead = 0;
  outOfPlay[0] = outOfPlay[1] = 0;
  // Clearing atBatClosed reopens the booking, so AtBatEnd can count this batter's turn once.
  retouchPending = throwPlay = atBatClosed = battedBall = 0;
  playEndRunning = playEndWarned = 0;
  playPhase = 4;
  world->BatterReady();
  lastHolder = -1;
  watchedLeadRunner = -1;
  chasedIndex = 0;
  caughtBatter = putoutCredited = halfInningEnded = 0;
  world->CoversDefault();
}

void CScorer::BatterNew() {
  BallsSet(0);
  StrikesSet(0);
  NextPlaySetup();
  halfInningEnded = 0;
  lastPitchStrike = 0;
}

void CScorer::BallAdd() {
  BallsSet(balls + 1);
  lastPitchStrike = 0;
  if (balls >= 4) {
    // WalkAward sets the count back to zero, so the CountShow below shows the fresh count and not
    // four balls.
    WalkAward();
  } else if (!throwPlay) {
    world->Reposition(0);
  }
  world->CountShow();
  world->FieldingReset();
  world->FielderSpotReturn(2);
}

void CScorer::StrikeAdd(int batterSlot) {
  StrikesSet(strikes + 1);
  lastPitchStrike = 1;
  // The third strike records the out here only during a throw play. Otherwise the count stays at
  // three and the out needs its own StrikeOut call.
  if (strikes >= 3 && throwPlay) {
    world->BatterOff();
    StrikeOut(batterSlot);
  }
  world->CountShow();
}

// Only counts the strike, even the third; no out is recorded here.
void CScorer::SwingStrikeAdd() {
  StrikesSet(strikes + 1);
  lastPitchStrike = 1;
  world->CountShow();
}

void CScorer::StrikeOut(int slot) {
  if (strikeout) {
    return;
  }
  // Raised before OutRecord, which reads it to hand the ball to the catcher and to keep the out
  // from being booked as a hit. It is taken back when the out is refused.
  strikeout = 1;
  if (!OutRecord(slot)) {
    strikeout = 0;
    return;
  }
  if (throwPlay) {
    world->BatterOff();
  }
  StatPost(EVENT_STAT_PITCHING, 22, PitcherId());
  int id = world->PlayerIdGet(kOff, slot);
  StatPost(EVENT_STAT_BATTING, 36, id);
  Post(EVENT_STRIKEOUT, 36, id);
  world->Reposition(0);
}

void CScorer::HitByPitch() {
  world->PitcherPlayFinished();
  StatPost(EVENT_STAT_BATTING, 38, BatterId());
  // With throwPlay cleared, WalkAward takes its branch that opens a new play. hitBatter must be
  // set before that call, as it holds back the batter's walk statistic and the walk event.
  throwPlay = 0;
  ballReturn = 1;
  ballReturnTimer = 10.0f;
  hitBatter = 1;
  WalkAward();
}

void CScorer::WalkAward() {
  walkInProgress = freePass = basesAwarded = 1;
  StatPost(EVENT_STAT_PITCHING, 21, PitcherId());
  if (!hitBatter) {
    int id = BatterId();
    StatPost(EVENT_STAT_BATTING, 37, id);
    Post(EVENT_WALK, 37, id);
  }
  BallsSet(0);
  StrikesSet(0);
  // With no throw under way the award opens a new play, then marks it decided, because PitchStart
  // has just cleared playDecided. During a throw the running play is left as it is.
  int live = throwPlay;
  if (!live) {
    PitchStart();
  }
  UnforcedRunnersReturn();
  world->RunnersTakeBases();
  world->PitcherTakesBall();
  if (!live) {
    playDecided = 1;
    playPhase = 4;
  }
  int batter = world->BatterSlotGet();
  for (int slot = 0; slot < kSlots; ++slot) {
    if (slot == batter) {
      baseTargets[slot] = 1;
      continue;
    }
    int index = world->RunnerIndexGet(slot);
    if (RunnerRole(slot) && !OutBool(slot) && index >= 1 && index <= 7) {
      // Targets are path indexes: first is 1, second 3, third 5, home 7. A forced runner from
      // first gets 2 * 1 - 1 + 2 = 3; an unforced runner on second also gets 3 and so stays there.
      baseTargets[slot] = 2 * StartBaseGet(slot) - 1 + (RunnerForcedBool(slot) ? 2 : 0);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Outs and runs

int CScorer::OutRecord(int slot) {
  if (OutBool(slot) || outs >= 3 || slot < 0) {
    return 0;
  }
  int batterSlot = world->BatterSlotGet();
  int isBatter = slot == batterSlot;
  if (isBatter) {
    batterOut = 1;
  }
  for (int& entry : outList) {
    if (entry == -1) {
      entry = slot;
      break;
    }
  }
  // A runner who is out owes no retouch, so any base still waiting for him is released.
  for (int b = 0; b < 3; ++b) {
    if (mustRetouch[b] == slot) {
      RetouchDone(b + 1);
    }
  }
  // While outsCounted is off, the out still goes on the list and is announced, but the total stays
  // at zero.
  OutsSet(outsCounted ? outs + 1 : 0);
  if (outs == 3 && !isBatter && throwPlay) {
    world->RunnersInningOver();
  }
  Post(EVENT_OUT, outs, slot);
  world->OutReaction(kDef);
  if (outs == 3) {
    retouchPending = 0;
    ballDead = 0;
    world->PlayStateClear();
    if (strikeout) {
      world->BallToCatcherHand();
    }
    world->PitcherPlayFinished();
    world->CatcherPlayFinished();
    // The third out only starts the pause; SideRetiredStep changes the half-inning when the timer
    // has run out.
    sideRetiredPause = 1;
    sideRetiredTimer = 1.5f;
    world->OutReaction(kOff);
  }
  int role = world->RoleGet(kOff, slot);
  // A runner at path index 0 is removed at once, the others walk off. The strikes < 3 test must
  // come before the count is zeroed below, or a struck-out batter would be sent off as well.
  if (role == kRoleRunner && world->RunnerIndexGet(slot) == 0) {
    world->RunnerOffField(slot);
  } else if (role == kRoleRunner || (role == kRoleBatter && strikes < 3)) {
    LeaveFieldStart(slot);
  }
  if (batterOut) {
    StrikesSet(0);
    BallsSet(0);
  }
  world->CountShow();
  int holder = world->HolderSlotGet();
  // The earlier holder gets fielding stat 0 when the ball is no longer with him, except after a
  // caught fly.
  if (lastHolder != -1 && !caughtBatter && holder != lastHolder) {
    StatPost(EVENT_STAT_FIELDING, 0, world->PlayerIdGet(kDef, lastHolder));
  }
  StatPost(EVENT_STAT_PITCHING, 24, PitcherId());
  for (int s = 1; s <= 8; ++s) {
    StatPost(EVENT_STAT_FIELDING, 3, world->PlayerIdGet(kDef, s));
  }
  // OutOnPlay raises outsOnPlay before it calls here, so only a batter put out by a direct call
  // can pass. He is then booked a hit for the bases he had reached.
  if (isBatter && outsOnPlay == 0 && !caught && !caughtBatter && !infieldFlyDone && !strikeout &&
      batterOut) {
    HitBook(slot);
  }
  return 1;
}

// A hit for the batter, with its extra bases read from how far he got.
void CScorer::HitBook(int batterSlot) {
  int pitcher = PitcherId();
  int batter = world->PlayerIdGet(kOff, batterSlot);
  StatPost(EVENT_STAT_PITCHING, 15, pitcher);
  StatPost(EVENT_STAT_BATTING, 11, batter);
  // A batter who is no longer a runner counts as index 7, a full trip round. Indexes below 3 add
  // nothing to the plain hit, 3 and 4 add stat 21, 5 adds stat 22, and 6 or more adds stat 23 and
  // the pitcher's stat 20.
  int index = world->RunnerBool(batterSlot) ? world->RunnerIndexGet(batterSlot) : 7;
  if (index < 3) {
    return;
  }
  if (index <= 4) {
    StatPost(EVENT_STAT_BATTING, 21, batter);
  } else if (index == 5) {
    StatPost(EVENT_STAT_BATTING, 22, batter);
  } else {
    StatPost(EVENT_STAT_PITCHING, 20, pitcher);
    StatPost(EVENT_STAT_BATTING, 23, batter);
  }
}

void CScorer::OutOnPlay(int slot) {
  outsOnPlay += 1;
  // With two already out this will be the third, so the play's runs no longer count towards a
  // sacrifice. It must be tested before OutRecord raises the total.
  if (outs == 2) {
    runsOnPlay = 0;
  }
  OutRecord(slot);
}

void CScorer::RunScore(int slot) {
  runsOnPlay += 1;
  // The run belongs to the batting side, so the away team in the field means a home run total
  // going up.
  if (world->AwayFieldingBool()) {
    homeRuns += 1;
  } else {
    awayRuns += 1;
  }
  world->CountShow();
  StatPost(EVENT_STAT_BATTING, 30, world->PlayerIdGet(kOff, slot));
  if (!world->BatterInBoxBool()) {
    StatPost(EVENT_STAT_BATTING, 31, BatterId());
  }
  int responsible = world->RunnerPitcherGet(slot);
  if (responsible != -1) {
    StatPost(EVENT_STAT_PITCHING, 18, responsible);
    StatPost(EVENT_STAT_PITCHING, 19, responsible);
  }
  if (!homeRunAward) {
    Post(EVENT_RUN_SCORED, 4, slot);
  }
  // The game-end check is made here only when PlayEndUpdate returns 0.
  if (!PlayEndUpdate()) {
    GameEndCheck();
  }
  if (!homeRunAward && !walkInProgress && !groundRuleDoubleAward) {
    world->Reposition(1);
  }
}

// ---------------------------------------------------------------------------------------
// At-bat, next play, end of the game

void CScorer::SacrificeCheck() {
  if (!batterOut || sacrifice) {
    return;
  }
  // True when the runner from first is at path index 3 or 4, or the runner from second at 5 or 6:
  // one base gained, and not yet the next.
  auto advanced = [&]() {
    int fromFirst = runnersAtPitch[1];
    int fromSecond = runnersAtPitch[2];
    if (fromFirst != -1) {
      int i = world->RunnerIndexGet(fromFirst);
      if (i == 3 || i == 4) return true;
    }
    if (fromSecond != -1) {
      int i = world->RunnerIndexGet(fromSecond);
      if (i == 5 || i == 6) return true;
    }
    return false;
  };
  if (caughtBatter) {
    if ((outs == 1 && advanced()) || (outs == 2 && runsOnPlay > 0 && runnersAtPitch[3] != -1)) {
      sacrifice = 1;
      StatPost(EVENT_STAT_BATTING, 41, BatterId());
    }
  } else if (bunt) {
    if (outs == 1 && advanced()) {
      sacrifice = 1;
      StatPost(EVENT_STAT_BATTING, 42, BatterId());
    }
  }
}

// Books the batter's turn once. A batter still in the box and not out has nothing to book, and
// atBatClosed turns away repeat calls, so several closing steps can each call it.
void CScorer::AtBatEnd() {
  if ((!BatterOutBool() && world->BatterInBoxBool()) || atBatClosed) {
    return;
  }
  // Comes first because a sacrifice keeps the turn from being booked as an at-bat below.
  SacrificeCheck();
  int pitcher = PitcherId();
  int batter = BatterId();
  // An infield fly decides the play with the batter out on the call: that is an at-bat too,
  // or his plate appearance would be booked nowhere. A third out on the bases during a
  // throw play leaves the at-bat open, but not when the batter struck out before it.
  if (!freePass && !sacrifice &&
      (strikeout || homeRun || groundRuleDouble || infieldFlyDone || !playDecided || outOfPlay[0] ||
       outOfPlay[1]) &&
      (outs < 3 || !throwPlay || strikeout)) {
    StatPost(EVENT_STAT_PITCHING, 12, pitcher);
    StatPost(EVENT_STAT_BATTING, 1, batter);
  }
  // With the batter not out, nobody on the out list and no free pass, the turn is a hit.
  if (!BatterOutBool() && OutCountGet() == 0 && !freePass) {
    HitBook(world->BatterSlotGet());
  }
  if (outs == 2 && outsOnPlay == 2) {
    StatPost(EVENT_STAT_BATTING, 43, batter);
  }
  atBatClosed = 1;
  world->CountShow();
}

void CScorer::NextPlaySetup() {
  // Read once, so every branch below acts on the same answer.
  int frozen = world->FrozenBool();
  world->FacingsApply();
  if (ballReturn) {
    world->BallToPitcherHand();
  }
  if (frozen || outs >= 3) {
    world->FieldersIdle();
  } else {
    world->FieldersPosition();
  }
  for (int slot = 0; slot < kSlots; ++slot) {
    if (RunnerRole(slot) && world->RunnerPendingStopBool(slot)) {
      world->SpeedBurstEnd(slot);
    }
  }
  if (throwPlay && world->BatterInBoxBool()) {
    // The batter's resume prepares the next play again (through the match's next play)
    // while the throw play is still marked: inside that set-up the batter is not reset
    // once more, or the two would call each other without end.
    static int resetting = 0;
    if (!resetting) {
      resetting = 1;
      world->BatterReset();
      resetting = 0;
    }
  }
  // Must run before the runners are settled and the flags cleared: HitBook reads the batter's path
  // index, and the booking reads the out list and the play's flags.
  AtBatEnd();
  if (!frozen && outs < 3) {
    for (int slot = 0; slot < kSlots; ++slot) {
      if (!RunnerRole(slot)) continue;
      int index = world->RunnerIndexGet(slot);
      // Forced or returning runners between indexes 2 and 6 have their run completed; the rest
      // simply end the play where they are.
      if ((world->RunnerReturningBool(slot) || RunnerForcedBool(slot)) && index >= 2 && index <= 6) {
        world->RunComplete(slot);
      } else {
        world->RunnerPlayEnd(slot);
      }
    }
  }
  caught = 0;
  runsOnPlay = 0;
  homeRunAward = groundRuleDoubleAward = walkInProgress = 0;
  firstTouch = -1;
  watchedLeadRunner = -1;
  chasedIndex = 0;
  GameEndCheck();
  playEndPending = 0;
  playPhase = 4;
  playDecided = batterOut = 0;
  ballDead = caught = outOfPlay[0] = outOfPlay[1] = 0;
  infieldFly = infieldFlyDone = 0;  // kept with the play's other ball flags
  throwPlay = bunt = battedBall = 0;
  freePass = homeRun = groundRuleDouble = sacrifice = basesAwarded = hitBatter = strikeout = 0;
  outsOnPlay = 0;
  playEndRunning = playEndWarned = 0;
  // Outs stay on this list until here, so OutBool answers for the whole play and not just the
  // moment of the out.
  for (int& s : outList) s = -1;
  if (!frozen && outs < 3) {
    world->BatteryNextPitch();
    world->Reposition(1);
    world->CoversDefault();
  }
  RunnersSnapshot();
}

// The home side wins as soon as it leads in the last scheduled half-inning or later, once no award
// is running. The away side must wait for the home half to end: with nine innings, SideRetiredStep
// moves 17 to 18 while outs is still 3, and that even index with three outs is what is tested
// here.
int CScorer::GameOverBool() const {
  if (halfInning < lastHalfInning) {
    return 0;
  }
  if (homeRuns > awayRuns && !AwardBool()) {
    return 1;
  }
  return awayRuns > homeRuns && (halfInning % 2) == 0 && outs == 3 ? 1 : 0;
}

void CScorer::GameEndCheck() {
  int holder = world->HolderSlotGet();
  if (holder != -1) {
    int move = world->MoveStateGet(kDef, holder);
    // While the ball holder is in move state 114 or 115 the end is put off, and a later call asks
    // again.
    if (move == 114 || move == 115) {
      return;
    }
  }
  if (GameOverBool()) {
    GameEnd();
  }
}

void CScorer::GameEnd() {
  // A batter who has left the box is booked as the play stood when the winning run scored,
  // before the outs read 3 and his side leaves the field: a fly caught for the second out is
  // still a sacrifice fly, and the hit counts the bases he reached (one who came round to
  // score himself has a home run). Sent off the field, a runner's base-path index is gone.
  // One still in the box (the runner stole home, or came in on a pitch or a throw that got
  // away) has not finished his turn at bat, and leaving the field as a runner is no hit.
  if (!world->BatterInBoxBool()) {
    AtBatEnd();
  } else if (!BatterOutBool()) {
    atBatClosed = 1;
  }
  int winner = world->WinnerSideGet();
  int loser = world->LoserSideGet();
  flow->gameOver = 1;
  gameOver = 1;
  sideRetiredPause = 1;
  sideRetiredTimer = 1.5f;
  // Set directly, without touching the scoreboard. A 3 makes OutRecord refuse further outs.
  outs = 3;
  world->PlayEndReaction(kDef);
  world->PlayEndReaction(kOff);
  world->PitcherPlayFinished();
  world->CatcherPlayFinished();
  static const int kRecordIds[4] = {10, 4, 7, 11};  // save, win, loss, blown save
  for (int kind = 0; kind < 4; ++kind) {
    int id = world->RecordPitcherGet(kind);
    if (id != -1) {
      StatPost(EVENT_STAT_PITCHING, kRecordIds[kind], id);
    }
  }
  if (winner != -1 && world->PitchersUsedGet(winner) == 1) {
    int starter = world->FirstPitcherGet(winner);
    StatPost(EVENT_STAT_PITCHING, 2, starter);
    // The loser's runs are the other side's total: when the away side (0) wins, homeRuns is read.
    // A lone winning pitcher gets stat 2, and stat 3 as well if that total is zero.
    int loserRuns = winner == 0 ? homeRuns : awayRuns;  // side 0 is the away side
    if (loserRuns == 0) {
      StatPost(EVENT_STAT_PITCHING, 3, starter);
    }
  }
  if (loser != -1 && world->PitchersUsedGet(loser) == 1) {
    StatPost(EVENT_STAT_PITCHING, 2, world->FirstPitcherGet(loser));
  }
  // This covers a batter who is out but still in the box; in the other cases above the at-bat is
  // already closed and the call returns.
  AtBatEnd();
}

// ---------------------------------------------------------------------------------------
// Queries

int CScorer::DefenseNowBool(int side) {
  if (outs == 3) {
    return 1;
  }
  int home = world->HomeFlagGet(side) ? 1 : 0;
  return (halfInning % 2) == 0 ? home : !home;
}

int CScorer::DefenseNowBool(const CTeam* team) {
  if (outs == 3) {
    return 1;
  }
  int home = team->away ? 0 : 1;
  return (halfInning % 2) == 0 ? home : !home;
}

int CScorer::JudgingBool() const { return playPhase == 3 && flow->playState != 10 ? 1 : 0; }

int CScorer::FieldClearingBool() {
  if (leavingPlayer != -1 && world->RoleGet(kOff, leavingPlayer) == kRoleBatter) {
    return 1;
  }
  return sideRetiredPause ? 1 : 0;
}

// The batter counts as out from any of three signs: the recorded out, a player in the batter role
// walking off, or the batter's own struck-out state, which can show before an out is recorded.
int CScorer::BatterOutBool() {
  if (batterOut) {
    return 1;
  }
  if (leavingPlayer != -1 && world->RoleGet(kOff, leavingPlayer) == kRoleBatter) {
    return 1;
  }
  int batter = world->BatterSlotGet();
  return batter != -1 && world->RoleGet(kOff, batter) == kRoleBatter && world->BatterStruckOutBool() ? 1 : 0;
}

int CScorer::OutBool(int slot) const {
  if (slot < 0) {
    return 0;
  }
  for (int entry : outList) {
    if (entry == slot) return 1;
  }
  return 0;
}

// Counts the outs of the current play from the list, unlike outs, which is the half-inning's
// total.
int CScorer::OutCountGet() const {
  int n = 0;
  for (int entry : outList) {
    n += entry != -1 ? 1 : 0;
  }
  return n;
}

// Gives the base a runner held at the last snapshot, not where he is now, or -1 if he is not in
// it.
int CScorer::StartBaseGet(int slot) const {
  if (slot < 0) {
    return -1;
  }
  for (int k = 0; k < 4; ++k) {
    if (runnersAtPitch[k] == slot) return k;
  }
  return -1;
}
