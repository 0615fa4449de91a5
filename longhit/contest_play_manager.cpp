#include "longhit/contest_play_manager.h"

#include <cstdio>
#include <cstring>

#include "core/data.h"
#include "longhit/contest_world.h"
#include "sim/ball_manager.h"

CManagerTest g_managerTest;

namespace {

constexpr int kButtonCross = 0x40;
constexpr int kEventPrediction = 37;
constexpr int kEventHomeRunCall = 66;
constexpr int kEventFoulCall = 101;
constexpr uint32_t kBattedBall = STATE_FAIR_BALL | STATE_FOUL_BALL | STATE_GROUND_RULE_DOUBLE | STATE_HOME_RUN;

}  // namespace

// ---- the pitching side ---------------------------------------------------------------------

void ContestPitching::Init() {
  pitcherCommand = 0;
  catcherCommand = 0;
  setUp = 0;
  catcherAlpha = 255;
}

void ContestPitching::Setup() {
  if (!world->BatteryBind(&pitcherCommand, &catcherCommand)) MyAssertFail();
  world->DeliverySelect(0);
  world->DeliverySelect(1);
  setUp = 1;
  world->BallToPitcher();
}

void ContestPitching::Clear() {
  setUp = 0;
  pitcherCommand = 0;
  world->BatteryHide();
}

void ContestPitching::PitchSetup() { world->PitchSetup(); }

void ContestPitching::Update() {
  if (!setUp || suspended) return;
  HomeRunContest& contest = manager->contest;
  const uint32_t flags = world->BallFlagsGet();
  const int batter = world->BatterMotionStateGet();
  const int pitcher = world->PitcherMotionStateGet();
  if (batter == 32) {
    world->PitcherReady();
  } else if (pitcher == 9) {
    pitcherCommand = 2;
    PitchSetup();
  } else if (pitcher != 10 && world->PitcherHoldsBallBool()) {
    pitcherCommand = 1;
    catcherCommand = 1;
  }
  if (flags & STATE_IN_PITCH) {
    if (flags & (STATE_HIT_END | STATE_PASSED_END)) catcherCommand = 10;
    if (flags & STATE_HEADS_UP) catcherCommand = 11;
  } else {
    catcherCommand = pitcherCommand;
  }
  if (world->CatcherHoldsBallBool() && world->CatcherMotionStateGet() == 1) catcherCommand = 11;
  if ((flags & STATE_IN_THROW) && (flags & STATE_HIT_END)) pitcherCommand = 7;
  world->BatteryTargetsSet((flags & STATE_IN_PITCH) != 0, world->PitcherMotionStateGet() == 9);
  if (world->PitcherDeliveryEndingBool() && batter != 33) contest.command = 1;
  // The catcher has the pitch and the pitcher is ready again: the pitch is over.
  const int catcher = world->CatcherMotionStateGet();
  if (flags == STATE_BALL_HELD && world->CatcherHoldsBallBool() &&
      (catcher == 16 || catcher == 17 || (catcher == 1 && world->CatcherActionTimeGet() > 0.5f))) {
    const int p = world->PitcherMotionStateGet();
    if (contest.entrants[contest.current].outs < contest.outsPerTurn && (p == 15 || p == 3)) {
      manager->PitchEnd(contest.swung ? CManagerTest::kOut : CManagerTest::kTaken);
    }
  }
  world->BatteryUpdate(world->FrameStepGet());
  pitcherCommand = 0;
  catcherCommand = 0;
  // The catcher fades while the pitcher has the ball, so he never hides the batter.
  if (world->PitcherHoldsBallBool()) {
    if (manager->playState == 11 || manager->playState == 12) manager->playState = 13;
    catcherAlpha = catcherAlpha - 10 < 30 ? 30 : catcherAlpha - 10;
  } else if (world->CatcherHoldsBallBool()) {
    catcherAlpha = catcherAlpha + 30 > 255 ? 255 : catcherAlpha + 30;
  }
  world->CatcherAlphaSet(catcherAlpha);
}

// ---- the play manager ------------------------------------------------------------------------

void CManagerTest::Init() {
  playState = 5;
  running = 0;
  contest.WorldSet(world, this);
  contest.Init();
  pitching.world = world;
  pitching.manager = this;
  pitching.Init();
  pitching.suspended = 0;
  holdTimer = 0.0f;
  // The nine of team 1 take the field; the pitcher and the catcher are then the pitching
  // side's.
  fielding.Init(world, Vec3{0.0f, 0.0f, 0.0f});
  world->BattingTeamFlagsClear();
  world->FieldingFlagsClear();
  ModelsFlagSet(0);
  latch = 0;
  roundOver = 0;
  newBatter = 0;
  replay = 0;
  stateTimer = 0.0f;
  lastState = -1;
  predictionSent = homeRunCallSent = foulCallSent = 0;
  pitchCounter = 0;
}

void CManagerTest::Begin(int state) {
  battingTeam = 0;
  newBatter = 0;
  contest.Stop();
  pitching.Clear();
  running = 1;
  playState = state;
  world->BallReset();
  world->BattingTeamFlagsClear();
  world->FieldingFlagsClear();
  world->PlayerActiveSet(1, 0);
}

void CManagerTest::ContestStart() {
  Begin(2);
  contest.Reset();
}

void CManagerTest::ContestResume() {
  Begin(6);
  fieldingTeam = 0;
  world->PlayerActiveSet(1, 1);
}

void CManagerTest::ModelsFlagSet(int on) {
  if (world != nullptr) world->ModelsMirrorSet(on);
}

int CManagerTest::BatterUp() {
  if (!contest.batterUp) {
    batterSlot = contest.current;
    world->PlayerActiveSet(0, batterSlot);
    contest.BatterUp(0, batterSlot);
    if (!pitching.setUp) pitching.Setup();
    playState = 6;
  }
  return 1;
}

void CManagerTest::Update() {
  if (playState != lastState) {
    stateTimer = 0.0f;
    lastState = playState;
  }
  if (playState == 6) newBatter = 0;
  if (!running) return;
  stateTimer += world->FrameStepGet();
  const int skip = (world->PadHeldGet(contest.pad) & kButtonCross) || world->CommentaryIdleBool();
  switch (playState) {
    case 16:
      if (skip && stateTimer > 2.0f) playState = 19;
      break;
    case 2:
      if (skip && stateTimer > 2.0f) playState = 5;
      break;
    case 5:
      if (world->OverlayScreenGet() == 0) BatterUp();
      break;
    case 14:
      if (world->OverlayScreenGet() == 0 && stateTimer > 1.0f) playState = 6;
      break;
    default:
      if (roundOver) {
        playState = 14;
        roundOver = 0;
      } else if (contest.batterUp && world->BatterRoleBool()) {
        // A new batter comes up once the last play of the turn before has been over for a
        // second. He is still walking in then where his walk to the plate is a long one;
        // where it is short he has already stepped into the box, and he comes up all the
        // same: every entrant is introduced, carded and announced as he comes to bat.
        if ((world->BatterMotionStateGet() == 1 || newBatter) && stateTimer > 1.0f) playState = 6;
        contest.Update();
        if ((playState == 6 || playState == 12) && world->BatterMotionStateGet() == 32 && stateTimer > 1.0f) playState = 7;
      }
      break;
  }
  // The batting model aims its window at the middle of the zone: every pitch goes there.
  world->TimingTargetSet();
  if (pitching.suspended && world->PitcherHoldsBallBool()) {
    holdTimer += world->FrameStepGet();
    if (holdTimer > 1.5f) {
      holdTimer = 0.0f;
      pitching.suspended = 0;
      contest.Stop();
      pitching.Clear();
      BatterUp();
    }
  }
  pitching.Update();
  // The fielders chase what stays in the park and go back to their places after it. They
  // step here, after the battery, as the match steps its fielding team's bodies.
  fielding.Update(world->FrameStepGet());
  if (playState == 16 || playState == 19) return;
  if (pitching.setUp) {
    const int pitcher = world->PitcherMotionStateGet();
    if (pitcher == 9) {
      playState = 8;
      predictionSent = homeRunCallSent = foulCallSent = 0;
    } else if (pitcher == 10) {
      playState = 9;
    }
    if (world->CatcherHoldsBallBool()) {
      playState = 12;
      if (contest.swung) contest.resultKind = HomeRunContest::kCaught;
    }
  }
  if (world->BallFlagsGet() & STATE_IN_HIT) playState = 11;
  BallInPlay();
}

// Each frame of a batted ball: how it ends its pitch.
void CManagerTest::BallInPlay() {
  const uint32_t flags = world->BallFlagsGet();
  if (!(flags & kBattedBall)) return;
  const float t = world->BallClockGet();
  contest.resultKind = (flags & STATE_HIT_GROUND) ? HomeRunContest::kNone : HomeRunContest::kInPlay;
  Vec3 at;
  float ground = 0.0f, stadium = 0.0f;
  const int groundSet = world->PredictedGroundGet(&at, &ground);
  const int stadiumSet = world->PredictedStadiumGet(&at, &stadium);
  if (!predictionSent && (groundSet || stadiumSet)) {
    predictionSent = 1;
    BatterHitPredictionDispatch();
  }
  if (flags & STATE_HOME_RUN) {
    contest.resultKind = HomeRunContest::kHomeRun;
    float hr = 0.0f;
    world->HomeRunTimeGet(&hr);
    if (t >= hr && !homeRunCallSent) {
      homeRunCallSent = 1;
      world->EventPost(kEventHomeRunCall, nullptr, 0);
    }
    if (t > hr + 2.0f) {
      // A path that never gave a contact point still left the park; the match program
      // says so and posts no prediction rather than stopping.
      if (!predictionSent) {
        predictionSent = 1;
        BatterHitPredictionDispatch();
      }
      PitchEnd(kHomeRun);
    }
    return;
  }
  if (flags & STATE_FOUL_BALL) {
    contest.resultKind = HomeRunContest::kInPlay;
    float foul = 0.0f;
    if (world->FoulTimeGet(&foul) && t >= foul && !foulCallSent) {
      foulCallSent = 1;
      world->EventPost(kEventFoulCall, nullptr, 0);
    }
    const int landed = groundSet ? t >= ground : stadiumSet ? t >= stadium : 1;
    if (t > 2.0f && landed) PitchEnd(kOut);
    return;
  }
  if (flags & STATE_FAIR_BALL) {
    contest.resultKind = HomeRunContest::kInPlay;
    const int landed = groundSet ? t > ground + 2.0f : stadiumSet ? t >= stadium : 1;
    if (t > 2.0f && landed) PitchEnd(kOut);
    return;
  }
  if (groundSet && t > ground + 2.0f) {  // a ground-rule double
    contest.resultKind = HomeRunContest::kInPlay;
    PitchEnd(kOut);
  }
}

int CManagerTest::BatterHitPredictionDispatch() {
  const uint32_t flags = world->BallFlagsGet();
  Vec3 at;
  float when = 0.0f;
  if (!world->PredictedGroundGet(&at, &when) && !world->PredictedStadiumGet(&at, &when)) {
    std::printf("BatterHitPredictionDispatch: Missing bounce point\n");
    return 0;
  }
  const Vec3 apex = world->PathApexGet();
  int32_t words[8];
  words[0] = (flags & STATE_FOUL_BALL) ? 1 : 0;
  words[1] = (flags & STATE_HOME_RUN) ? 1 : 0;
  const float floats[3] = {at.x, at.y, at.z};
  for (int i = 0; i < 3; ++i) std::memcpy(&words[2 + i], &floats[i], 4);
  words[5] = -1;  // no fielder goes for it
  words[6] = 0;
  std::memcpy(&words[7], &apex.y, 4);
  world->EventPost(kEventPrediction, words, 8);
  return 1;
}

void CManagerTest::PitchEnd(int kind) {
  if (playState == 16 || playState == 19) return;
  if (latch == 0) {
    latch = kind;
    if (kind == kOut) contest.OutScore(contest.current);
    else if (kind == kHomeRun) contest.HomeRunScore(contest.current);
  }
  // The batter whose turn is over leaves the plate, even though his last pitch was scored:
  // the latch keeps a pitch from being scored twice, not the next batter from coming up.
  if (kind == kNewBatter) contest.Stop();
  // The turn's last pitch: the contest's update sends the next batter.
  if (kind != kNewBatter &&
      (contest.command == 5 || contest.entrants[contest.current].outs >= contest.outsPerTurn)) {
    return;
  }
  contest.resultKind = HomeRunContest::kNone;
  batterSlot = contest.current;
  latch = 0;
  contest.swung = 0;
  battingTeam = 0;
  world->BallReset();
  world->PlayerActiveSet(0, batterSlot);
  running = 1;
  if (kind == kNewBatter) {
    // He comes up (play state 6) after the play over, or after the round break.
    newBatter = 1;
    contest.BatterUp(0, batterSlot);
    world->BattingTeamFlagsClear();
    world->PlayerActiveSet(0, batterSlot);
  }
  // Every fourth pitch comes from the pitcher's second delivery.
  world->BallToPitcher();
  if (++pitchCounter >= 4) {
    pitchCounter = 0;
    world->DeliverySelect(1);
  } else {
    world->DeliverySelect(0);
  }
  world->FieldingFlagsClear();
  world->PlayerActiveSet(1, 0);
  world->PlayerActiveSet(1, 1);
}
