/*
 * Runs a match as two small state machines that Update advances once per call while running is
 * set. PlayStep goes first, driven by playState, and takes a pitch from set-up through live play
 * to the end of the play and the change of sides. When it returns 0, BetweenPlays also runs in the
 * same call, driven by breakState, and handles the waits before the first pitch and after the last
 * out. Both share the timers, the skip flag and the world interface, through which the bodies,
 * ball and scorer are reached. Init must come before StartGame, which sets running.
 */
#include "core/game_flow.h"
#include "core/game_events.h"

#include "core/data.h"
#include "core/debug_menu.h"
#include "core/event_man.h"
#include "sim/ball_manager.h"
#include "sim/scorer.h"

GameFlowMan g_gameFlowMan;

namespace {

// Roles and tasks are numbered separately and must not be swapped: the catcher is 3 in both, but
// the pitcher is role 5 and task 2.
constexpr int kRolePitcher = 5;
constexpr int kRoleCatcher = 3;
constexpr int kRoleFielder = 4;
constexpr int kTaskFielder = 1;
constexpr int kTaskPitcher = 2;
constexpr int kTaskCatcher = 3;

}  // namespace

// g_gameFlowMan is a global, so this runs during static initialisation; GameFlowWorld_Program must
// not depend on later start-up steps.
GameFlowMan::GameFlowMan() : world(GameFlowWorld_Program()) {}

void GameFlowMan::AddTuning() {
  DebugMenu* page = DebugMenu_AddSubMenu(&g_DebugMenuRoot, "GameFlow");
  if (page == nullptr) {
    return;
  }
  DebugMenu_AddToggle(page, "End Play Timeout", &endPlayTimeout);
  DebugMenu_AddToggle(page, "Timeout Play On Dead Ball", &g_ballManager.stoppedBallEnd);
}

void GameFlowMan::Init() {
  playState = 0;
  breakState = 0;
  battingSide = 0;
  batterWord = 0;
  startCounter = 0;
  running = 0;
  sideRetired = 0;
  gameOver = 0;
  endPlayTimer = 0.0f;
  breakTimer = 0.0f;
  fastPlay = 0;
  deadBallLatch = 0;
  skip = 0;
  TeamHide(0);
  TeamHide(1);
}

// Covers ten slots, 0 to 9, while TeamShow covers 0 to 8. After a hide and a show, slot 9 is
// therefore still inactive.
void GameFlowMan::TeamHide(int team) {
  for (int slot = 0; slot <= 9; ++slot) {
    world->PlayerActiveSet(team, slot, 0);
  }
}

void GameFlowMan::TeamShow(int team) {
  for (int slot = 0; slot <= 8; ++slot) {
    world->PlayerActiveSet(team, slot, 1);
  }
}

void GameFlowMan::StartGame() {
  battingSide = world->BattingSideGet();
  // Cycles 1, 2, 3, 0 over successive starts; Init and NewHalfInning put it back to 0.
  startCounter = (startCounter + 1) % 4;
  world->PitcherReset();
  world->GameInit();
  world->BallReset();
  TeamHide(battingSide);
  // XOR with 1 gives the other team, so the fielding side is shown and the batting side stays
  // hidden.
  TeamShow(battingSide ^ 1);
  breakState = 0;
  playState = 1;
  running = 1;
}

void GameFlowMan::NewHalfInning() {
  battingSide = world->BattingSideGet();
  if (world->ScorerGet()->halfInning != 0) {
    battingSide ^= 1;
  }
  startCounter = 0;
  world->PitcherReset();
  world->NextPlayScorer();
  world->BallReset();
}

// Returns 1 when the caller need not ask again and 0 when the set-up has to be retried on a later
// frame. The early returns of 1, for a finished game or an award in progress, leave playState as
// it was; the full path sets it to 3.
int GameFlowMan::PitchSetup(int forced) {
  CScorer* scorer = world->ScorerGet();
  if (scorer->gameOver) {
    return 1;
  }
  int holder = world->HolderNumberGet();
  // -1 means nobody holds the ball and 0 is the pitcher's slot. A ball in any other fielder's
  // hands resets the defence first.
  if (holder != -1 && holder != 0) {
    world->DefensiveReset();
  }
  if (world->BatterPresentBool() && scorer->AwardBool()) {
    return 1;
  }
  MY_ASSERT(world->BatteryPresentBool());
  world->PitchReadySet(0);
  // Waits while the slot-0 body is still busy as a fielder; a forced set-up goes ahead regardless.
  if (!forced && world->Slot0RoleGet() == kRoleFielder && world->BodyTaskGet(0) == kTaskFielder &&
      world->Slot0RoleStateGet() == 2) {
    return 0;
  }
  if (world->BatterPresentBool()) {
    // A batter who is out but still present must leave first; a later call then finds no batter
    // and brings up the next.
    if (scorer->BatterOutBool()) {
      return 0;
    }
  } else {
    world->BatterUp();
    playState = 3;
    batterWord = world->BatterWordGet();
  }
  if (!world->PitchInProgressBool()) {
    world->RoleGive(0, kRolePitcher);
  }
  world->RoleGive(1, kRoleCatcher);
  playState = 3;
  return 1;
}

void GameFlowMan::Update() {
  if (!running) {
    return;
  }
  fastPlay = world->FastPlayGet();
  if (PlayStep() == 0) {
    BetweenPlays();
  }
}

CPlayerMotion* GameFlowMan::BatterBodyGet() { return world->BatterBodyGet(); }

// Puts slots 0 and 1 on the pitcher's and catcher's tasks. BetweenPlays may call it on several
// frames running, so a task is assigned only when the body does not have it already and is not
// restarted.
void GameFlowMan::BatteryReady() {
  if (world->ScorerGet()->gameOver) {
    return;
  }
  int holder = world->HolderNumberGet();
  if (holder != -1 && holder != 0) {
    world->DefensiveReset();
  }
  if (world->BodyTaskGet(0) != kTaskPitcher) {
    world->BodyTaskAssign(0, kTaskPitcher);
  }
  world->PitchReadySet(1);
  if (!world->CatcherBodyPresentBool()) {
    return;
  }
  if (world->BodyTaskGet(1) != kTaskCatcher) {
    world->BodyTaskAssign(1, kTaskCatcher);
  }
  world->CatcherDefaultStart();
}

int GameFlowMan::PitcherReadyBool() { return world->BodyTaskGet(0) == kTaskPitcher ? 1 : 0; }

int GameFlowMan::PitchFinishedBool() {
  int taskState = world->PitcherTaskStateGet();
  return world->PitchInProgressBool() && (taskState == 8 || taskState == 9) &&
                 world->PitcherActionWordGet() == 500
             ? 1
             : 0;
}

// Also clears breakState, so BetweenPlays does nothing but watch for the end of the game. Steps
// that hand over to a break write both fields themselves.
void GameFlowMan::PlayStateSet(int state) {
  playState = state;
  breakState = 0;
}

// Not a plain query: it advances endPlayTimer, moves deadBallLatch and may hand the ball to the
// pitcher. Calling it twice in a frame would make the timer run double.
int GameFlowMan::PlayOverBool() {
  CScorer* scorer = world->ScorerGet();
  uint32_t flags = world->BallFlagsGet();
  int h = world->HolderNumberGet();
  int held = h != -1 ? 1 : 0;
  int batter = world->BatterPresentBool();

  int runnerBusy = world->RunnerBusyBool();
  // A home-run ball lying in the stands is fetched after a while so the play can end.
  float slowLimit = 15.0f;
  if (world->HomeRunDecisionGet()) {
    slowLimit = 45.0f;
    if ((flags & STATE_IN_HIT) && world->BallSlowTimeGet() > 5.0f) {
      world->BallToBattingPitcher();
    }
  }
  if (world->DeadBallTimeoutBool() && (flags & (STATE_IN_HIT | STATE_IN_THROW)) &&
      world->BallSlowTimeGet() > slowLimit && world->RunnersSettledBool()) {
    return 1;
  }
  // With the timeout option off, only a ball held in slot 0 counts as held; with it on, any holder
  // does.
  if (!endPlayTimeout && held) {
    held = h == 0 ? 1 : 0;
  }
  // The latch catches the falling edge of ballDead. The first dead frame sets it and returns 0,
  // later dead frames go on to the checks below, and the frame on which the ball is live again
  // ends the play.
  if (deadBallLatch) {
    if (!scorer->ballDead) {
      deadBallLatch = 0;
      endPlayTimer = 4.0f;
      return 1;
    }
  } else if (scorer->ballDead) {
    deadBallLatch = 1;
    return 0;
  }
  // Any unfinished business sets the timer back to zero, so the wait below has to be unbroken:
  // unsettled runners, a runner about to score, or a loose ball tracked by slot 6 or higher.
  if ((world->PitcherLivePlayGet() == 0 && scorer->throwPlay == 0 && batter) || !world->RunnersSettledBool() ||
      world->RunnerToScoreBool() || (batter && scorer->playPhase == 3 && playState != 10 && scorer->throwPlay == 0) ||
      runnerBusy || (!held && world->TrackedFielderSlotGet() >= 6)) {
    endPlayTimer = 0.0f;
    return 0;
  }
  if (endPlayTimer > 0.0f || held) {
    endPlayTimer += world->TimerStep();
  }
  if (h == 0 && scorer->basesAwarded && world->GroundRuleDoubleDecisionGet() == 0 && !scorer->FieldClearingBool()) {
    endPlayTimer = 4.0f;
    return 1;
  }
  // A throw play ends once the catcher holds the ball, but not while he still has a throw
  // of his own to make: a controller's throw to a base asked for during the pitch is thrown
  // from the catch.
  if (held && scorer->throwPlay && world->HolderTaskGet() == kTaskCatcher && !world->HolderThrowingBool()) {
    endPlayTimer = 4.0f;
    return 1;
  }
  // The limit is strict: with steps of 0.5 s a held ball gives 3.0 on the sixth frame, which is
  // not enough, and 3.5 on the seventh, which ends the play. A catcher holding the ball does not
  // end it this way.
  return endPlayTimer > 3.0f && held && (h == 0 || world->HolderTaskGet() != kTaskCatcher) ? 1 : 0;
}

// The retired side is tested first, so PlayOverBool and its side effects are passed over then. The
// result is always 0, which lets BetweenPlays see a finished game in the same frame.
int GameFlowMan::AfterLivePlay() {
  CScorer* scorer = world->ScorerGet();
  if (sideRetired && !scorer->gameOver) {
    PlayStateSet(10);
    endPlayTimer = 3.0f;
  } else if (PlayOverBool()) {
    PlayStateSet(10);
  } else if (PitchFinishedBool()) {
    PlayStateSet(4);
  }
  return 0;
}

int GameFlowMan::PlayStep() {
  CScorer* scorer = world->ScorerGet();
  skip = world->SkipBool();
  int automatic = 0;
  // Fast play skips by itself only in states 3, 9, 10 and 11; a requested skip works in any state.
  if (!skip && fastPlay && (playState == 3 || playState == 9 || playState == 10 || playState == 11)) {
    automatic = 1;
  }
  int fastForward = skip || automatic;
  if (fastForward) {
    if (!automatic) {
      world->BattingBodiesIdle();
    }
    if (fastPlay) {
      if (world->BodyTaskGet(0) == kTaskPitcher) {
        world->PitcherBodyIdle();
      }
      if (world->BodyTaskGet(1) == kTaskCatcher && world->BodyTaskGet(0) == kTaskPitcher &&
          world->CatcherTaskWordGet() == 1 && world->CatcherHoldsBallBool() && world->BallHeldTimeGet() > 1.0f) {
        world->CatcherGivesBall();
      }
      world->BatterBodyIdle();
    }
  }
  // The waits of the play states count fast-forwarded frames as skipped ones.
  skip = fastForward;

  // BetweenPlays reads this same skip value afterwards. If fast play leaves state 11 with the game
  // over, breakState becomes 4 and, still in this frame, 5, without the five-second wait.
  switch (playState) {
    case 0:
      // PitchSetup acts on the world, so it stands last and runs only once the break is over and
      // no overlay is open. If it returns 0, it is tried again next frame.
      if (breakState == 3 && !world->OverlayOpenBool() && PitchSetup(0)) {
        breakTimer = 0.0f;
        breakState = 0;
        return 1;
      }
      return 0;
    case 1: {
      breakTimer += world->TimerStep();
      int idleWait = world->CommentaryIdleBool() && breakTimer >= 10.0f;
      if (scorer->InningGet() == 1) {
        if (skip) {
          TeamShow(world->BattingSideGet() ^ 1);
          world->SidesSwitch(1);
          breakTimer = 0.0f;
          playState = 0;
          breakState = 2;
          BatteryReady();
          return 1;
        }
        if (idleWait) {
          if (scorer->halfInning & 1) {
            TeamShow(world->BattingSideGet() ^ 1);
            world->SidesSwitch(1);
          }
          breakState = 0;
          playState = 2;
          breakTimer = 0.0f;
          endPlayTimer = 0.0f;
          return 1;
        }
        return 0;
      }
      if (skip || idleWait) {
        TeamShow(world->BattingSideGet() ^ 1);
        world->SidesSwitch(1);
        breakTimer = 0.0f;
        playState = 3;
        breakState = 0;
        PitchSetup(1);
        // The line score keeps ten innings; the 11th, 21st... start them afresh.
        if ((scorer->halfInning & 1) == 0 && (scorer->InningGet() - 1) % 10 == 0) {
          world->InningsClear();
        }
        return 1;
      }
      return 0;
    }
    // Holds for the rest of the frame only: BetweenPlays moves on from state 2 once the commentary
    // is idle or a skip is on.
    case 2:
      return 0;
    case 3:
      if (PitchFinishedBool()) {
        PlayStateSet(4);
      }
      if (world->BatterReadyBool() && world->PitcherMotionBool()) {
        PlayStateSet(4);
      }
      return 0;
    case 4:
      if (PitchFinishedBool()) {
        PlayStateSet(5);
      }
      return 0;
    case 5:
      if (world->PitcherDeliveryBool()) {
        PlayStateSet(6);
      }
      // Tested after the delivery, so a throw play wins when both hold in one frame.
      if (scorer->throwPlay) {
        PlayStateSet(7);
      }
      return 0;
    case 6:
      if (world->BallFlagsGet() & STATE_IN_HIT) {
        PlayStateSet(8);
      }
      // This and the walk test come after the hit test and override it, giving state 9 rather than
      // 8.
      if (world->PitcherReceiverHoldsBallBool()) {
        PlayStateSet(9);
      }
      if (scorer->walkInProgress) {
        PlayStateSet(9);
      }
      return 0;
    case 7:
    case 8:
      return AfterLivePlay();
    case 9:
      AfterLivePlay();
      // playState is checked again because AfterLivePlay may just have changed it, and that change
      // must not be overwritten.
      if (playState == 9 && world->BatterReadyBool() && world->PitcherMotionBool()) {
        PlayStateSet(4);
      }
      return 0;
    case 10: {
      if (scorer->FieldClearingBool()) {
        return 0;
      }
      endPlayTimer = 0.0f;
      scorer->AtBatEnd();
      // Read once, before the play is cleared, so that the event's payload and the choice between
      // states 11 and 12 agree.
      int32_t replayQueued = world->ReplayAutoPendingBool() ? 1 : 0;
      EventMan::Post(EVENT_PLAY_OVER, &replayQueued, 0);
      world->LivePlayClear();
      // With the side retired the next play is not set up here; state 12 does it through
      // NewHalfInning.
      if (!sideRetired) {
        world->NextPlay();
      }
      playState = replayQueued ? 11 : 12;
      return 0;
    }
    case 11:
      if (world->ReplayDoneBool()) {
        if (scorer->gameOver) {
          playState = 0;
          breakState = 4;
          breakTimer = 0.0f;
          return 0;
        }
        PlayStateSet(12);
      }
      return 0;
    case 12:
      if (sideRetired && !scorer->gameOver) {
        sideRetired = 0;
        // The sides change before NewHalfInning, which reads the batting side afresh from the
        // world.
        world->SidesSwitch(0);
        NewHalfInning();
        playState = 13;
        return 1;
      }
      return PitchSetup(0);
    case 13:
      if (world->HalfInningBreakEndedBool()) {
        breakState = 0;
        playState = 1;
        breakTimer = 0.0f;
        running = 1;
      }
      return 0;
    default:
      return 0;
  }
}

void GameFlowMan::BetweenPlays() {
  CScorer* scorer = world->ScorerGet();
  switch (breakState) {
    case 0:
      if (playState == 2) {
        if (skip || world->CommentaryIdleBool()) {
          breakState = 2;
          breakTimer = 0.0f;
          endPlayTimer = 0.0f;
          playState = 0;
          BatteryReady();
        }
      } else if (scorer->gameOver) {
        if (world->ReplayAutoPendingBool()) {
          playState = 11;
        } else {
          playState = 0;
          breakState = 4;
          breakTimer = 0.0f;
        }
      }
      break;
    case 2:
      breakTimer += world->TimerStep();
      // The battery is asked for again only during the first half second, and only until the
      // pitcher has his task.
      if (breakTimer < 0.5f && !PitcherReadyBool()) {
        BatteryReady();
      }
      if (skip || (breakTimer >= 3.0f && world->CommentaryIdleBool())) {
        playState = 0;
        breakState = 3;
        breakTimer = 0.0f;
      }
      break;
    case 4:
      breakTimer += world->TimerStep();
      if (skip || (breakTimer >= 5.0f && world->CommentaryIdleBool())) {
        playState = 0;
        breakState = 5;
        breakTimer = 0.0f;
      }
      break;
    case 5:
      breakTimer += world->TimerStep();
      if (skip || (breakTimer >= 5.0f && world->CommentaryIdleBool())) {
        breakTimer = 0.0f;
        // State 7 has no case here, and PlayStep's state 0 waits for breakState 3, so the flow
        // rests there after the game.
        breakState = world->ReplayHighlightPendingBool() ? 6 : 7;
        playState = 0;
      }
      break;
    case 6:
      if (world->ReplayDoneBool()) {
        breakState = 7;
      }
      break;
    default:
      break;
  }
}
