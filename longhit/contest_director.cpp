/*
 * Runs the contest's presentation as a state machine that trails the play manager. Each Update
 * advances the timer, polls the play state and then does the current state's per-frame work, while
 * one-time work such as panels, boards and posted events happens on entry. Bind must come before
 * Start, since everything goes through the three pointers it stores. Polling does nothing until
 * the contest has begun, so the intro leaves its state only through Update's own check.
 */
#include "longhit/contest_director.h"

#include <cstring>

#include "longhit/contest_play_manager.h"
#include "longhit/contest_world.h"

namespace {

constexpr int kCameraSetting = 9;
constexpr int kDistanceMeterSetting = 15;

// Play state -> director state and entry duration, in the order they are polled. Only the
// ball caught (12) and the ball hit (11) swap places: a pitch caught after a swing is the
// catch, whatever the hit flag said the frame before.
struct Trigger {
  int play, state;
  float duration;
};
constexpr Trigger kTriggers[] = {
    {1, 1, 0.0f},   {2, 2, 0.0f},   {3, 3, 0.0f},   {4, 4, 0.0f},   {5, 5, 0.0f},   {6, 6, 0.0f},   {7, 7, 0.0f},
    {8, 8, 0.0f},   {9, 9, 0.0f},   {10, 10, 0.5f}, {12, 11, 0.5f}, {11, 12, 1.0f}, {13, 13, 0.0f}, {17, 14, 0.0f},
    {14, 15, 0.0f}, {15, 16, 0.0f}, {16, 17, 0.0f}, {18, 18, 0.0f}, {19, 19, 0.0f},
};

// Copies the float's bits unchanged into an event word, so the fraction survives: 1.0 becomes
// 0x3F800000, not 1.
int32_t Word(float f) {
  int32_t w;
  std::memcpy(&w, &f, 4);
  return w;
}

}  // namespace

void ContestDirector::Bind(CManagerTest* managerArg, ContestWorld* worldArg, ContestStage* stageArg) {
  manager = managerArg;
  world = worldArg;
  stage = stageArg;
  // State 0 differs from the intro's 1, so the SetState in Start is not ignored as a repeat.
  state = previous = 0;
  timer = duration = 0.0f;
  currentPlayer = -1;
  playOverSent = triggersInstalled = 0;
  catcherAlpha = kCatcherAlphaA;
  panel = ContestBatterPanel{};
  meter = ContestDistanceMeter{};
  card = ContestBatterCard{};
}

void ContestDirector::Start() {
  SetState(1, 0.0f);
  // A zero-length step runs the intro check at once, so with no intro to wait for the contest
  // begins within Start.
  Update(0.0f);
}

void ContestDirector::Post(int event, const int32_t* words, int count) { world->EventPost(event, words, count); }

void ContestDirector::CatcherAlphaSet(float alpha) {
  catcherAlpha = alpha;
  // The member keeps the fraction, while the world receives the value cut to a whole number.
  world->CatcherAlphaSet(static_cast<int>(alpha));
}

void ContestDirector::UmpireAlphaSet(float) { stage->UmpireMainAlphaSet(0); }

// The fade itself writes the leaving state into this object when it ends, passing by SetState and
// Enter. The director therefore has to outlive the fade, and until then Update carries on as
// usual.
void ContestDirector::QuitStart() { stage->FadeOut(&state, kStateLeaving); }

void ContestDirector::PanelsDim(int dim, const uint8_t* settings) {
  ContestPanels{&card, &panel, &meter}.ContestPanelsDim(manager->contest, settings, dim);
}

void ContestDirector::ContestBegin() {
  // From here on TriggersPoll follows the play manager. The flag also keeps a later entry into
  // state 2 from starting the contest again.
  triggersInstalled = 1;
  manager->ContestStart();
  panel.BatterPanelHide();
  meter.DistanceMeterHide();
  Post(11, nullptr, 0);
}

void ContestDirector::RoundRestart(int held) {
  selectHeld = held;
  ContestPanels{&card, &panel, &meter}.ContestPanelsHide();
  // The contest starts over as it first did, from whatever state it was in.
  previous = state;
  // The state is written directly because SetState would ignore a restart made from state 2, and
  // Enter would skip ContestBegin with the triggers already installed.
  state = 2;
  timer = duration = 0.0f;
  currentPlayer = -1;
  CatcherAlphaSet(kCatcherAlphaA);
  UmpireAlphaSet(255.0f);
  ContestBegin();
  // The round is read after ContestBegin, so the event carries the restarted contest's number.
  const int32_t w[2] = {manager->contest.round + 1, 1};
  Post(14, w, 2);
}

void ContestDirector::TriggersPoll() {
  if (!triggersInstalled) return;
  // A play state that is not in the table leaves the director where it is.
  const int play = manager->PlayStateGet();
  for (const Trigger& t : kTriggers) {
    if (t.play == play) {
      // The pitcher may start his delivery in the frame the batter takes his stance, so
      // the play state passes "pitch coming" unseen: the batter still steps in first.
      if (t.state == 8 && (state == 6 || state == 13)) SetState(7, 0.0f);
      // Polling repeats this every frame, but SetState ignores the current state, so entry work
      // runs once per change.
      SetState(t.state, t.duration);
      return;
    }
  }
}

void ContestDirector::SetState(int s, float d) {
  if (s == state) return;
  previous = state;
  state = s;
  timer = 0.0f;
  duration = d;
  Enter(s);
}

void ContestDirector::Enter(int s) {
  HomeRunContest& contest = manager->contest;
  // States 7 to 11 handle the catcher themselves. The others start from a fully visible one, which
  // state 14 then overrides.
  if (s < 7 || s > 11) {
    CatcherAlphaSet(kCatcherAlphaA);
    UmpireAlphaSet(255.0f);
  }
  switch (s) {
    case 1:
      stage->IdleAllowedSet(0);
      break;
    case 2: {
      // Only the first arrival starts the contest. When the play state leads here later, it is
      // already running and just the idle flag and event 14 are needed.
      if (contest.round == 0 && !triggersInstalled) {
        ContestBegin();
      } else {
        CatcherAlphaSet(kCatcherAlphaA);
        UmpireAlphaSet(0.0f);
        stage->IdleAllowedSet(1);
      }
      const int32_t w[2] = {contest.round + 1, 1};
      Post(14, w, 2);
      break;
    }
    case 3:
      stage->IdleAllowedSet(1);
      break;
    case 4:
      Post(12, nullptr, 0);
      break;
    case 5:
      currentPlayer = -1;
      stage->BoardOpen(0, 0);
      Post(13, nullptr, 0);
      break;
    case 6: {
      currentPlayer = stage->EntrantPlayerGet(contest.current);
      stage->BatterCardShow(contest.current);
      panel.BatterPanelHide();
      stage->IdleAllowedSet(1);
      const int32_t w[3] = {0, contest.current, 0};
      Post(24, w, 3);
      break;
    }
    case 7: {
      const int side = ContestPanelSide(world->SettingsGet()[kCameraSetting], contest.battingSide);
      panel.BatterPanelShow(contest, contest.current, side);
      meter.DistanceMeterShow(side);
      panel.BatterPanelUpdate(contest);
      stage->BatterCardHide();
      CatcherAlphaSet(kCatcherAlphaB);
      stage->IdleAllowedSet(1);
      const int32_t w[1] = {0};
      Post(47, w, 1);
      break;
    }
    case 8: {
      CatcherAlphaSet(kCatcherAlphaB);
      UmpireAlphaSet(255.0f);
      stage->IdleAllowedSet(1);
      panel.BatterPanelUpdate(contest);
      const int32_t w[2] = {0, 0};
      Post(48, w, 2);
      break;
    }
    case 9: {
      CatcherAlphaSet(kCatcherAlphaB);
      UmpireAlphaSet(255.0f);
      stage->IdleAllowedSet(1);
      // Cleared for each pitch, so that its play can report its end once.
      playOverSent = 0;
      stage->CameraFollowSet(0);
      const int32_t w[1] = {0};
      Post(49, w, 1);
      break;
    }
    case 10:
      CatcherAlphaSet(kCatcherAlphaA);
      UmpireAlphaSet(255.0f);
      stage->IdleAllowedSet(0);
      playOverSent = 0;
      break;
    case 11: {
      stage->IdleAllowedSet(1);
      panel.BatterPanelUpdate(contest);
      const Vec3 b = world->BallPositionGet();
      const int32_t w[5] = {Word(b.x), Word(b.y), Word(b.z), Word(stage->PitchSpeedGet()), 1};
      Post(52, w, 5);
      break;
    }
    case 12: {
      panel.BatterPanelHide();
      if (world->SettingsGet()[kDistanceMeterSetting]) meter.DistanceMeterDigitsHide(0);
      stage->CameraFollowSet(1);
      stage->IdleAllowedSet(0);
      // As the match's batted-ball event: the ball, its model's place (none on the host),
      // where it left the bat.
      const Vec3 b = world->BallPositionGet(), l = stage->BallLaunchGet();
      const int32_t w[8] = {Word(b.x), Word(b.y), Word(b.z), 0, Word(l.x), Word(l.y), Word(l.z), 0};
      Post(36, w, 8);
      break;
    }
    case 13:
      UmpireAlphaSet(255.0f);
      meter.DistanceMeterDigitsHide(1);
      panel.BatterPanelUpdate(contest);
      stage->MarkersOff();
      stage->IdleAllowedSet(1);
      // A replay leads from 13 to 14 and back, entering this state twice for one play. The flag
      // keeps event 15 from going out a second time.
      if (!playOverSent) {
        playOverSent = 1;
        Post(15, nullptr, 0);
      }
      break;
    case 14:
      stage->ReplayStart();
      // The replayed pitch is seen from behind the catcher, as it was when it came.
      CatcherAlphaSet(kCatcherAlphaB);
      break;
    case 15: {
      panel.BatterPanelHide();
      meter.DistanceMeterHide();
      stage->BoardOpen(1, manager->replay);
      stage->MarkersOff();
      stage->IdleAllowedSet(1);
      const int32_t w16[3] = {0, 0, 0};
      Post(16, w16, 3);
      const int32_t w14[2] = {contest.round + 1, 1};
      Post(14, w14, 2);
      break;
    }
    case 17: {
      // The winner screen comes first because its result is the word that event 20 carries.
      const int32_t result = stage->WinnerShow();
      panel.BatterPanelHide();
      meter.DistanceMeterHide();
      Post(17, nullptr, 0);
      Post(20, &result, 1);
      break;
    }
    case 18:
      Post(19, nullptr, 0);
      break;
    case 19:
      stage->WinnerClose();
      stage->EndMenuOpen();
      Post(21, nullptr, 0);
      break;
    default:
      break;
  }
}

void ContestDirector::CatcherFade(float from, float to) {
  // A duration of 0 gives the end value at once, which is how state 7 jumps to 25. In state 11,
  // 0.25 of its 0.5 seconds gives 25 + 230 * 0.5, or 140.
  const float f = duration > 0.0f && timer < duration ? timer / duration : 1.0f;
  CatcherAlphaSet(from + (to - from) * f);
}

void ContestDirector::Update(float dt) {
  // Checked before polling, so the play state cannot pull the flow back out of leaving.
  if (state == kStateLeaving) {
    stage->ExitToFrontEnd();
    return;
  }
  timer += dt;
  // While the last play is replayed the play manager's state is not followed (it stays at
  // the play's end); the flow goes back to it once the replay has played out.
  if (state != 14 || stage->ReplayDoneBool()) TriggersPoll();
  stage->BallMarkerUpdate(dt);
  // This looks at the state after polling, so a newly entered one gets its first step in the same
  // frame with the timer at 0. That is why the catcher starts state 12's fade from 25 although
  // Enter has just set 255.
  switch (state) {
    case 1:
      if (stage->IntroOverBool()) {
        stage->FadeIn();
        SetState(2, 0.0f);
      }
      break;
    case 7:
      CatcherFade(kCatcherAlphaA, kCatcherAlphaB);
      break;
    case 10:
    case 11:
      CatcherFade(kCatcherAlphaB, kCatcherAlphaA);
      break;
    case 9:
      stage->TimingStep(dt);
      break;
    case 13:
      // This comes after polling, so the replay is entered last in the frame, and the next Update
      // holds it until it has played out.
      if (stage->ReplayPendingBool()) SetState(14, 0.0f);
      break;
    case 12:
      CatcherFade(kCatcherAlphaB, kCatcherAlphaA);
      // Refreshed every frame while the ball is in play, so the meter keeps up with the contest's
      // readout.
      meter.DistanceMeterTextSet(manager->contest.distanceReadout);
      break;
    default:
      break;
  }
}
