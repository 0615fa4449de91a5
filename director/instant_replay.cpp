#include "director/instant_replay.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/data.h"
#include "core/event_man.h"
#include "core/game.h"
#include "core/game_events.h"
#include "core/pad.h"
#include "director/director.h"
#include "models/kinematics.h"
#include "models/replay.h"
#include "osd/fe_system.h"
#include "osd/osd_graphics.h"
#include "scene/ball_object.h"
#include "scene/bat_object.h"
#include "scene/world.h"

extern BallObject g_ballObject;

InstantReplay& g_instantReplay = g_director.instantReplay;
InstantReplay* InstantReplay::s_listening = nullptr;

namespace {
struct Listen {
  int event, priority;
};
constexpr Listen kEvents[] = {{50, 2}, {51, 2}, {52, 2}, {101, 2}, {15, 4}, {78, 4}, {16, 4}, {17, 4},
                              {37, 2}, {67, 2}, {104, 2}, {62, 2}, {61, 2}, {43, 2}, {42, 2}};
// The words each event's handler reads (an immediate post hands over the poster's buffer).
int WordsRead(int event) {
  switch (event) {
    case 37: return 2;
    case 42: case 62: return 6;
    case 43: return 2;
    case 61: case 104: return 1;
    default: return 0;
  }
}

// The characters' positions, which the character replay's posing moves and its restore
// does not put back.
Vec3 s_positions[Kinematics::kTableMax];
}  // namespace

InstantReplay::~InstantReplay() {
  if (s_listening == this) Detach();
}

void InstantReplay::Detach() {
  for (const Listen& l : kEvents) {
    while (EventMan::Unsubscribe(l.event, OnEvent, -1) != nullptr) {
    }
  }
  s_listening = nullptr;
}

void InstantReplay::Init(CDirector* directorArg) {
  director = directorArg;
  world = director ? director->WorldGet() : nullptr;
  FramesClear();
  LogReset();
  flags = world && world->SettingGet(kAutoReplayByte) != 0 ? static_cast<uint64_t>(kFlagAutoReplay) : 0u;
  highlight = ReplayHighlight{};
  recordTake = take = 0;
  kind = recording = frameRecorderOn = framesRecorded = complete = 0;
  startFrame = playLength = 0;
  clock = step = delay = 0.0f;
  speed = 1.0f;
  direction = kHold;
  autoPending = 0;
  done = 1;
  sequenceStep = reason = shotCode = 0;
  subjectTeam = subjectPlace = 0;
  subjectPlayer = -1;
  candidatesCount = becameHighlight = starts = 0;
  playTake = -1;
  savedValid = 0;
  Detach();
  for (const Listen& l : kEvents) EventMan::Subscribe(l.event, OnEvent, reinterpret_cast<uint64_t>(this), l.priority);
  s_listening = this;
}

void InstantReplay::FramesClear() {
  for (int t = 0; t < 2; ++t) {
    for (int i = 0; i < kFrames; ++i) ball[t][i].time = bat[t][i].time = -1.0f;
  }
}

void InstantReplay::LogReset() { log = ReplayPlayLog{}; }

int InstantReplay::OnEvent(int event, const void* payload, uint64_t user) {
  auto* self = reinterpret_cast<InstantReplay*>(user);
  if (self != s_listening) return 0;
  int32_t words[6] = {};
  if (payload) std::memcpy(words, payload, static_cast<size_t>(WordsRead(event)) * 4);
  self->Event(event, words);
  return 0;
}

void InstantReplay::Event(int event, const int32_t* w) {
  switch (event) {
    case EVENT_PITCH_RELEASE:
    case EVENT_PICKOFF:
      if (director && (director->state == DIRECTOR_HALF_INNING_START || director->state == DIRECTOR_LINEUP)) break;
      PlayStart();
      break;
    case EVENT_PITCH_RESULT:
    case EVENT_DEAD_BALL_END:
    case EVENT_PLAY_OVER:
    case EVENT_DEAD_BALL_WARN:
      PlayEnd(1);
      break;
    case EVENT_LINE_SCORE:
      LogReset();
      PlayEnd(0);
      autoPending = 0;
      done = 0;
      break;
    case EVENT_GAME_OVER:
      PlayEnd(1);
      LogReset();
      break;
    case EVENT_LANDING_ANNOUNCED:
      if (w[1] != 0) flags |= kFlagHomeRun;
      if (w[0] == 0) flags |= kFlagFair;
      break;
    case EVENT_GROUND_RULE_DOUBLE:
      flags |= kFlagGroundRuleDouble;
      break;
    case EVENT_STAT_PITCHING:
      if (w[0] == 19 && world) {
        const int batting = world->OffenseSideGet();
        if (world->RunsGet(batting) == world->RunsGet(1 - batting) + 1) flags |= kFlagOneRunLead;
      }
      break;
    case EVENT_FIELD_START: {
      if (log.fieldingCount >= 5) break;
      const int k = w[4], sure = w[5] == 3;
      int flag = -1;
      if (k == 0 || k == 2 || k == 9 || k == 10) flag = sure ? 1 : -1;
      if (k == 1) flag = sure;
      if (k == 5) flag = 0;
      if (flag < 0) break;
      log.fielding[log.fieldingCount++] = ReplayPlayLog::Fielding{k, w[3], flag, framesRecorded};
      break;
    }
    case EVENT_FLY_CAUGHT:
    case EVENT_TAG_PLAY:
      if (log.tagCount < 3) log.tags[log.tagCount++] = ReplayPlayLog::Tag{event == EVENT_FLY_CAUGHT ? w[0] : w[1], framesRecorded};
      break;
    case EVENT_RUNNER_TAGGED:
      if (w[5] == 1 && frameRecorderOn) {
        log.throwFlag = 1;
        log.throwFrame = framesRecorded;
      }
      break;
    default:
      break;
  }
}

// ---- recording ----------------------------------------------------------------------

void InstantReplay::CharacterTakeSet(int t) {
  ReplayControl::active = 0;
  if (Replay::s_live != t) Replay::SwapRecordings();
}

void InstantReplay::PlayStart() {
  LogReset();
  autoPending = 0;
  done = 0;
  if (recording) return;
  flags &= ~static_cast<uint64_t>(kFlagHomeRun | kFlagGroundRuleDouble | kFlagFair | kFlagOneRunLead);
  becameHighlight = 0;
  recording = 1;
  complete = 0;
  // New plays go into the take that does not hold the highlight.
  recordTake = highlight.has ? 1 - highlight.take : recordTake;
  playTake = recordTake;
  CharacterTakeSet(recordTake);
  // The character replay holds every character of the match (the players, umpires and
  // coaches); any past its capacity records nothing and stays live while a replay plays.
  for (int i = 0; i < Kinematics::count && i < Kinematics::kTableMax; ++i) {
    if (Kinematics* k = Kinematics::table[i]) k->skel.recordEvents = k->characterNumber < kReplayCharacters ? 1 : 0;
  }
  ReplayControl::StartRecording(kFrames);
  if (director) {
    CameraPathRecorder& r = director->cameraDirector.recorder;
    r.currentTake = recordTake;
    r.keptTake = 1 - recordTake;
    r.Start();
  }
  for (int i = 0; i < kFrames; ++i) ball[recordTake][i].time = bat[recordTake][i].time = -1.0f;
  if (world) {
    catcherTeam[recordTake] = world->DefenseSideGet();
    for (int team = 0; team < 2; ++team) {
      for (int slot = 0; slot < 10; ++slot) shownAtStart[recordTake][team][slot] = world->PlayerShownBool(team, slot) ? 1 : 0;
    }
  }
  framesRecorded = 0;
  frameRecorderOn = 1;
  candidatesCount = 0;
  if (world) {
    log.batter = world->TeamBatterWordGet();
    log.battingPlace = world->BattingOrderPositionGet();
    candidates[candidatesCount++] = log.battingPlace;
    for (int path = 0; path <= 6 && candidatesCount < 4; ++path) {
      const int place = world->BasePathPlaceGet(path);
      if (place >= 0) candidates[candidatesCount++] = place;
    }
  }
}

void InstantReplay::PlayEnd(int judge) {
  if (judge) Judge();
  if (!recording) return;
  recording = 0;
  frameRecorderOn = 0;
  complete = framesRecorded > 0;
  if (director) director->cameraDirector.recorder.Close();
  Replay::s_counter = 0;
}

void InstantReplay::RecordFrame() {
  if (framesRecorded >= kFrames) {
    frameRecorderOn = 0;
    return;
  }
  const float t = director ? director->cameraDirector.recorder.clock : 0.0f;
  ball[recordTake][framesRecorded] = Decompose(g_ballObject.WorldMatrix(), t);
  bat[recordTake][framesRecorded] = Decompose(g_bats[0].matrix, t);
  catcherAlphas[recordTake][framesRecorded] = static_cast<int16_t>(director ? director->catcherAlpha : 255);
  batShown[recordTake][framesRecorded] = g_bats[0].shown && g_bats[0].atomicVisible ? 1 : 0;
  if (++framesRecorded >= kFrames) frameRecorderOn = 0;
}

ReplayObjectFrame InstantReplay::Decompose(const Matrix4& m, float time) {
  ReplayObjectFrame f{};
  f.position = Vec3{m.m[12], m.m[13], m.m[14]};
  Matrix4 unit = m;
  float* s = &f.scale.x;
  for (int row = 0; row < 3; ++row) {
    float* r = &unit.m[4 * row];
    const float len = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    s[row] = len;
    if (len > 0.0f) r[0] /= len, r[1] /= len, r[2] /= len;
  }
  QuatFromMatrix(&f.rotation, &unit);
  f.time = time;
  return f;
}

bool InstantReplay::Interpolate(const ReplayObjectFrame* frames, float time, Matrix4* out) {
  int upper = -1;
  for (int i = 0; i < kFrames; ++i) {
    if (frames[i].time == -1.0f) return false;
    if (frames[i].time > time) {
      upper = i;
      break;
    }
  }
  if (upper < 0) return false;
  const ReplayObjectFrame& b = frames[upper];
  const ReplayObjectFrame& a = frames[upper > 0 ? upper - 1 : 0];
  const float span = b.time - a.time;
  const float u = span > 0.0f ? std::clamp((time - a.time) / span, 0.0f, 1.0f) : 0.0f;
  Quat q;
  QuatSlerp(&q, &a.rotation, &b.rotation, u);
  Matrix4FromQuat(out, &q);
  auto mix = [u](float p, float r) { return p + (r - p) * u; };
  Matrix4ScaleAxes(out, mix(a.scale.x, b.scale.x), mix(a.scale.y, b.scale.y), mix(a.scale.z, b.scale.z));
  out->m[12] = mix(a.position.x, b.position.x);
  out->m[13] = mix(a.position.y, b.position.y);
  out->m[14] = mix(a.position.z, b.position.z);
  return true;
}

int InstantReplay::RecordAt(const ReplayObjectFrame* frames, float time) {
  int at = -1;
  for (int i = 0; i < kFrames && frames[i].time != -1.0f; ++i) {
    if (at >= 0 && frames[i].time > time) break;
    at = i;
  }
  return at;
}

void InstantReplay::Pose() {
  // Posing at a time before the recording is a programming error (the clock stops at 0).
  MY_ASSERT(clock >= 0.0f);
  if (Interpolate(ball[take], clock, &ballPose)) g_ballObject.SetMatrix(&ballPose);
  if (Interpolate(bat[take], clock, &batPose)) {
    g_bats[0].matrix = batPose;
    g_bats[0].Update(0.0f);
  }
  // The catcher as the live picture showed him at that moment: the recorded camera looks
  // past him from the batting view as it did live, where a solid catcher fills the picture.
  const int at = RecordAt(ball[take], clock);
  if (at < 0) return;
  g_bats[0].shown = batShown[take][at];
  g_bats[0].SetAtomicVisible(0, batShown[take][at]);
  // (Also when his body is parked, as at the end of the game for the highlight.)
  if (world) world->CatcherAlphaApply(catcherTeam[take], catcherAlphas[take][at]);
}

// ---- judging ------------------------------------------------------------------------

void InstantReplay::Judge() {
  // A play is judged at each of its end events; a later one may find more (a one-run lead
  // booked after the play's first end) and only ever raises its priority.
  const int batting = world ? world->OffenseSideGet() : 0, fielding = 1 - batting;
  const int battingRuns = world ? world->RunsGet(batting) : 0, fieldingRuns = world ? world->RunsGet(fielding) : 0;
  // A fielder who both fielded and tagged (or caught) in this play.
  const ReplayPlayLog::Fielding* fielder = nullptr;
  for (int i = 0; i < log.fieldingCount && !fielder; ++i) {
    for (int t = 0; t < log.tagCount; ++t) {
      if (log.fielding[i].player == log.tags[t].player) {
        fielder = &log.fielding[i];
        break;
      }
    }
  }
  // The highlight.
  int priority = 0;
  if (flags & kFlagFair) priority = ((flags & kFlagOneRunLead) ? 10 : 9) + ((flags & kFlagHomeRun) ? 1 : 0);
  if (priority < 9 && highlight.priority < 9 && battingRuns < fieldingRuns) {
    if (log.throwFlag) {
      priority = 8;
    } else if (fielder) {
      priority = 4;
    }
  }
  if ((flags & kFlagOneRunLead) && highlight.priority < 1) highlight.priority = 1;
  // The highlight keeps the take this play was recorded into: after a first judgement made
  // it the highlight, new plays go into the other take, which a later judgement must not
  // take for this play's.
  if (priority > highlight.priority && playTake >= 0) {
    highlight.has = 1;
    highlight.take = playTake;
    highlight.priority = priority;
    highlight.fieldingTeam = fielding;
    highlight.battingTeam = batting;
    highlight.count = candidatesCount;
    for (int i = 0; i < 4; ++i) highlight.places[i] = i < candidatesCount ? candidates[i] : -1;
    becameHighlight = 1;
  }
  // The automatic replay.
  const bool fair = flags & kFlagFair;
  int subjectSide = batting;
  subjectPlayer = log.batter;
  subjectPlace = log.battingPlace;
  reason = 0;
  if (fair && (flags & kFlagHomeRun)) {
    reason = (flags & kFlagOneRunLead) ? 11 : 9, shotCode = 10;
  } else if (fair && (flags & kFlagGroundRuleDouble) && log.tagCount == 0) {
    reason = (flags & kFlagOneRunLead) ? 3 : 2, shotCode = 10;
  } else if (fair && (flags & kFlagOneRunLead)) {
    reason = 1, shotCode = 11;
  } else if (fielder && (fielder->kind == 0 || fielder->kind == 2 || fielder->kind == 1 || fielder->kind == 5 ||
                         fielder->kind == 9 || fielder->kind == 10)) {
    const int k = fielder->kind;
    reason = k == 1 ? 5 : k == 5 ? 4 : 6;
    shotCode = k == 1 ? (fielder->flag == 1 ? 2 : 3) : k == 5 ? 1 : (k == 9 || k == 10) ? 4 : 2;
    subjectSide = fielding;
    subjectPlayer = fielder->player;
  } else if (log.tagCount == 2 && (log.tags[0].player == 3 || log.tags[0].player == 5) &&
             (log.tags[1].player == 0 || log.tags[1].player == 2) && log.tags[0].frame < 240) {
    reason = 7, shotCode = 12;
    subjectSide = fielding;
  } else if (log.throwFlag) {
    reason = 8, shotCode = 6;
  }
  if (reason != 0) autoPending = 1;
  subjectTeam = subjectSide == 1 ? 1 : 0;
  // The highlight stays in its take: new plays go into the other from now on.
  if (becameHighlight && recording) {
    recordTake = 1 - highlight.take;
    if (director) director->cameraDirector.recorder.keptTake = highlight.take;
  }
}

// ---- play-back ----------------------------------------------------------------------

int InstantReplay::AvailableBool() const {
  return complete && (flags & kFlagFair) && !(flags & kFlagBusy) && !recording ? 1 : 0;
}

int InstantReplay::AutoPendingBool() const {
  return (flags & kFlagAutoReplay) && AvailableBool() && autoPending ? 1 : 0;
}

void InstantReplay::SpeedSet(int code) {
  static constexpr float kSpeeds[4] = {0.0f, 0.5f, 1.0f, 1.5f};
  speed = code >= 0 && code < 4 ? kSpeeds[code] : 1.0f;
}

void InstantReplay::PlayBackward(int code) {
  SpeedSet(code);
  direction = kBackward;
}

void InstantReplay::PlayForward(int code) {
  SpeedSet(code);
  direction = kForward;
}

void InstantReplay::Start(int kindArg, int highlightArg) {
  if (!complete || recording) return;
  ++starts;
  if (highlightArg) {
    flags |= kFlagHighlightPlay;
  } else {
    flags &= ~static_cast<uint64_t>(kFlagHighlightPlay);
  }
  take = highlightArg || becameHighlight ? highlight.take : recordTake;
  CharacterTakeSet(take);
  if (director) {
    director->cameraDirector.replayTake = take;
    saved.catcherAlpha = director->catcherAlpha;
  }
  done = 0;
  if (kindArg == 2) {
    kind = 2;
    sequenceStep = 0;
    // Every sequence measures its own take: the last one's length would cut a longer play
    // short.
    playLength = 0;
    OSDGraphics::ReplayBannerShow(&sequenceStep, 1);
    const int32_t words[5] = {subjectTeam, subjectPlayer, subjectPlace, shotCode, becameHighlight};
    EventMan::Post(EVENT_REPLAY_START, words, 0, sizeof words);
  } else {
    kind = 1;
    StateSave();
    clock = 0.0f;
    Replay::ResetTime();
    SpeedSet(2);
    direction = kForward;
    if (director) director->CatcherAlphaSet(255);
    const int32_t word = 0;
    EventMan::Post(EVENT_REPLAY_VIEWER_START, &word, 0, sizeof word);
  }
}

void InstantReplay::ViewerEnd() {
  if (kind != 1) return;
  StateRestore();
  const int32_t word = 0;
  EventMan::Post(EVENT_REPLAY_VIEWER_END, &word, 0, sizeof word);
  kind = 0;
  done = 1;
  if (director) director->CatcherAlphaSet(saved.catcherAlpha);
}

void InstantReplay::ClockMove(float delta) {
  const float before = clock;
  // A rewind stops at the start of the recording: the clock never goes below 0.
  clock = std::max(clock + delta, 0.0f);
  if (clock != before) ReplayControl::StepTime(clock - before);
}

void InstantReplay::Update(float dt) {
  if (frameRecorderOn) RecordFrame();
  (void)dt;
  if (kind == 0) {
    step = 0.0f;
    return;
  }
  step = speed * 0.0333f * (direction == kBackward ? -1.0f : 1.0f);
  if (kind == 2) {
    SequenceStep();
  } else {
    const float end = std::max(Replay::GetLatestTime(), ball[take][std::max(0, framesRecorded - 1)].time);
    if (direction == kForward && clock >= end) speed = 0.0f;
    if (direction == kBackward && clock <= 0.0f) speed = 0.0f;
    step = speed * 0.0333f * (direction == kBackward ? -1.0f : 1.0f);
    ClockMove(direction == kHold ? 0.0f : step);
    Pose();
  }
  // The character replay's step: the players' dust and stains go at the replay's pace.
  ReplayControl::step = step;
  if (director) director->cameraDirector.replayClock = clock;
}

void InstantReplay::StateSave() {
  saved.ballMode = g_ballObject.mode;
  saved.ballHold = g_ballObject.holdMatrix;
  saved.ballParent = g_ballObject.parentMatrix;
  saved.ballMatrix = g_ballObject.matrix;
  BatObject& b = g_bats[0];
  saved.batHold = b.holdMatrix;
  saved.batFree = b.free;
  saved.batDropTimer = b.dropTimer;
  saved.batLanded = b.landed;
  saved.batMatrix = b.matrix;
  saved.batShown = b.shown;
  saved.batAtomicVisible = b.atomicVisible;
  // The models are placed from their records alone while the replay runs.
  g_ballObject.HoldStill();
  b.holdMatrix = nullptr;
  b.free = 1;
  b.dropTimer = 0.0f;
  b.landed = 0;
  Replay::SaveCharacters();
  for (int i = 0; i < Kinematics::count && i < Kinematics::kTableMax; ++i) {
    if (Kinematics::table[i]) s_positions[i] = Kinematics::table[i]->skel.position;
  }
  Kinematics::SuspendUpdates();
  // The players shown when the play started are shown again (the batter and the runners
  // then on base may have left the field since).
  if (world) {
    for (int team = 0; team < 2; ++team) {
      for (int slot = 0; slot < 10; ++slot) {
        shownSaved[team][slot] = world->PlayerShownBool(team, slot) ? 1 : 0;
        world->PlayerShownSet(team, slot, shownAtStart[take][team][slot]);
      }
    }
  }
  // The stadium plays back without the close-up look's sharpened textures and with one
  // crowd; its own settings come back with the state.
  World::BeginReplay();
  flags |= kFlagReplayMode;
  savedValid = 1;
}

void InstantReplay::StateRestore() {
  if (!savedValid) return;
  savedValid = 0;
  Kinematics::ResumeUpdates();
  Replay::RestoreCharacters();
  for (int i = 0; i < Kinematics::count && i < Kinematics::kTableMax; ++i) {
    if (Kinematics::table[i]) Kinematics::table[i]->skel.position = s_positions[i];
  }
  g_ballObject.mode = saved.ballMode;
  g_ballObject.holdMatrix = saved.ballHold;
  g_ballObject.parentMatrix = saved.ballParent;
  g_ballObject.matrix = saved.ballMatrix;
  g_ballObject.Update(0.0f);
  BatObject& b = g_bats[0];
  b.holdMatrix = saved.batHold;
  b.free = saved.batFree;
  b.dropTimer = saved.batDropTimer;
  b.landed = saved.batLanded;
  b.matrix = saved.batMatrix;
  b.shown = saved.batShown;
  b.SetAtomicVisible(0, saved.batAtomicVisible);
  if (world) {
    // The replayed play's catcher, when his side is no longer fielding or his body is
    // parked, is at his full alpha again; the caller puts back a fielding catcher's alpha.
    if (catcherTeam[take] != world->DefenseSideGet() || world->CatcherParkedBool()) {
      world->CatcherAlphaApply(catcherTeam[take], 255);
    }
    for (int team = 0; team < 2; ++team) {
      for (int slot = 0; slot < 10; ++slot) world->PlayerShownSet(team, slot, shownSaved[team][slot]);
    }
  }
  if (flags & kFlagReplayMode) World::EndReplay();
  flags &= ~static_cast<uint64_t>(kFlagReplayMode);
}

void InstantReplay::SequenceStep() {
  switch (sequenceStep) {
    case 1: {
      StateSave();
      startFrame = startFrame > 90 ? startFrame - 90 : 0;
      const float startTime = std::max(static_cast<float>(startFrame) * kFrameStep, kFrameStep);
      if (playLength < 30) {
        float earliest = ball[take][0].time, latest = earliest;
        for (const ReplayObjectFrame& f : ball[take]) {
          if (f.time == -1.0f) break;
          latest = f.time;
        }
        playLength = static_cast<int>((latest - earliest) / kFrameStep);
      }
      if (director) {
        CameraPathRecorder& r = director->cameraDirector.recorder;
        r.currentTake = take;
        r.playing = 1;
        director->cameraDirector.replayPathFlag = 1;
        director->CatcherAlphaSet(255);
      }
      // The crowd is a still picture while the play is shown again.
      World::UseSnapShotCrowd(1);
      Replay::ResetTime();
      clock = 0.0f;
      ClockMove(startTime);
      SpeedSet(2);
      direction = kHold;
      delay = 10.0f;
      sequenceStep = 2;
      Pose();
      break;
    }
    case 2: {
      // Cross on either controller ends an automatic replay early.
      if (world && ((world->PadPressedGet(0) & kPadCross) || (world->PadPressedGet(1) & kPadCross))) {
        SequenceEnd();
        break;
      }
      if (delay > 0.0f) {
        delay -= 1.0f;
        if (delay < 0.0f) direction = kForward;
      } else {
        direction = kForward;
        ClockMove(speed * kFrameStep);
      }
      float latest = 0.0f;
      for (const ReplayObjectFrame& f : ball[take]) {
        if (f.time == -1.0f) break;
        latest = f.time;
      }
      endTime = std::min(static_cast<float>(playLength) * kFrameStep + 0.99f, latest);
      Pose();
      if (clock > endTime - 0.33f) SequenceEnd();
      break;
    }
    case 4:
      StateRestore();
      FeSystem::FadeStart(0, nullptr, 0, 10, 0.5f);
      if (director) {
        director->cameraDirector.replayPathFlag = 0;
        director->cameraDirector.recorder.playing = 0;
      }
      {
        const int32_t word = becameHighlight;
        EventMan::Post(EVENT_REPLAY_END, &word, 0, sizeof word);
      }
      sequenceStep = 5;
      done = 1;
      kind = 0;
      World::UseSnapShotCrowd(0);
      if (director) director->CatcherAlphaSet(saved.catcherAlpha);
      break;
    default:  // 0 waits for the banner, 3 for the fade
      break;
  }
}

void InstantReplay::SequenceEnd() {
  speed = 0.0f;
  sequenceStep = 3;
  FeSystem::FadeStart(4, &sequenceStep, 4, 10, 0.5f);
  // A screen already covered gets no fade and so no done value: go on at once.
  if (!FeSystem::fadeActive) sequenceStep = 4;
}
