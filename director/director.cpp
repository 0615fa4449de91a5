#include "director/director.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "core/event_man.h"
#include "core/game_events.h"
#include "core/game_flow.h"
#include "core/league_data.h"
#include "core/team_record.h"
#include "models/player_manager.h"
#include "motion/fielder_action.h"
#include "osd/fe_system.h"
#include "osd/osd_graphics.h"
#include "platform/halt.h"
#include "platform/hand_over.h"
#include "platform/pad.h"
#include "sim/ball_manager.h"

float g_catcherFullAlpha = 255.0f;
float g_catcherViewAlpha = 25.0f;
int32_t DirectorIdleFlag = 1;

CDirector g_director;

#include "core/game.h"

namespace {

constexpr uint32_t kBallMarkerFlag = 0x200000;

enum WatchedWord { kPlay, kGame };

// The watch table: state k + 1 is entered when the word equals the value.
struct WatchRow {
  WatchedWord word;
  int value;
  float duration;
};
constexpr WatchRow kWatchTable[CDirector::kWatches] = {
    {kGame, 1, 0.0f},  {kPlay, 1, 0.0f},  {kPlay, 2, 0.0f},  {kGame, 2, 0.0f},  {kGame, 3, 0.0f},
    {kPlay, 3, 0.0f},  {kPlay, 4, 0.0f},  {kPlay, 5, 0.0f},  {kPlay, 6, 0.0f},  {kPlay, 7, 0.5f},
    {kPlay, 9, 0.5f},  {kPlay, 8, 1.0f},  {kPlay, 10, 0.0f}, {kPlay, 11, 0.0f}, {kPlay, 13, 2.0f},
    {kGame, 4, 0.0f},  {kGame, 5, 0.0f},  {kGame, 6, 0.0f},  {kGame, 7, 0.0f},
};

bool CatcherViewState(int s) { return s >= DIRECTOR_PITCHERS_TURN && s <= DIRECTOR_PITCH_CAUGHT; }

int OnBattingViewChanged(int, const void*, uint64_t user) {
  CDirector* d = reinterpret_cast<CDirector*>(user);
  DirectorWorld* w = d->WorldGet();
  float view = 25.0f;
  const int choice = w->SettingGet(9);
  if (choice == 0) view = 0.0f;
  if (w->SettingGet(71) == 0) view = 0.0f;
  if (choice == 4) view = g_catcherFullAlpha;
  g_catcherViewAlpha = view;
  d->CatcherAlphaSet(static_cast<int>(view));
  return 0;
}

int OnCatcherInViewChanged(int, const void* payload, uint64_t user) {
  CDirector* d = reinterpret_cast<CDirector*>(user);
  const int on = payload != nullptr ? *static_cast<const int32_t*>(payload) : 0;
  g_catcherViewAlpha = on ? 25.0f : 0.0f;
  d->CatcherAlphaSet(static_cast<int>(g_catcherViewAlpha));
  return 0;
}

// Every pitch released, for the game's closing figures (pitches per plate appearance).
int OnPitchRelease(int, const void*, uint64_t user) {
  ++reinterpret_cast<CDirector*>(user)->pitchesThrown;
  return 0;
}

// Every catch a fielder starts that is a dive (catch group 5) or a leap (height band 3), for
// the same closing figures.
int OnFieldStart(int, const void* payload, uint64_t user) {
  if (payload == nullptr) return 0;
  CDirector* d = reinterpret_cast<CDirector*>(user);
  const FielderEventField* e = static_cast<const FielderEventField*>(payload);
  if (e->group == 5) ++d->divesStarted;
  if (e->band == 3) ++d->leapsStarted;
  return 0;
}

int OnRumbleEvent(int event, const void*, uint64_t user) {
  CDirector* d = reinterpret_cast<CDirector*>(user);
  if (event == EVENT_HIT_BY_PITCH) {
    d->PadRumble(1, 0);
  } else {
    d->pitcherWornOut = 1;
    d->PadRumble(1, 1);
  }
  return 0;
}

}  // namespace

void CDirector::Init() {
  for (Watch& w : watches) w = Watch{-1, nullptr};
  state = previousState = 0;
  timeLeft = duration = 0.0f;
  cameraDirector.Init(&g_mainCamera, world);
  instantReplay.Init(this);
  ballMarker.Init();
  OSDGraphics::PlayerMarkerInit(&playerMarker);
  battingInterface.Init();
  PlayerManager::AddRenderDelegate(&battingInterface.defaultPosition.x, &battingInterface.callback);
  pitchHistory.Init();
  currentBatter = nullptr;
  defenceCardShown = held = restart = pitcherWornOut = 0;
  gameFlow = nullptr;
  lineScoreShown = halfInningBreakEnded = 0;
  pendingSubstitution = Substitution{-1, -1, -1};
  stallTime = 0.0f;
  stallSignature = 0;
  progressTime = 0.0f;
  progressSignature = 0;
  pitchesThrown = 0;
  divesStarted = leapsStarted = 0;
  CatcherAlphaPick();
  const uint64_t self = reinterpret_cast<uint64_t>(this);
  EventMan::Subscribe(EVENT_BATTING_VIEW_CHANGED, OnBattingViewChanged, self, 2);
  EventMan::Subscribe(EVENT_CATCHER_IN_VIEW_CHANGED, OnCatcherInViewChanged, self, 2);
  EventMan::Subscribe(EVENT_STAT_BATTING, CDirector::OnBattingStat, self, 2);
  EventMan::Subscribe(EVENT_STAT_FIELDING, CDirector::OnFieldingStat, self, 2);
  EventMan::Subscribe(EVENT_STAT_STEAL, CDirector::OnFieldingPairStat, self, 2);
  EventMan::Subscribe(EVENT_STAT_PITCHING, CDirector::OnPitchingStat, self, 2);
  EventMan::Subscribe(EVENT_HIT_BY_PITCH, OnRumbleEvent, self, 2);
  EventMan::Subscribe(EVENT_PITCHER_WORN_OUT, OnRumbleEvent, self, 2);
  EventMan::Subscribe(EVENT_PITCH_RELEASE, OnPitchRelease, self, 2);
  EventMan::Subscribe(EVENT_FIELD_START, OnFieldStart, self, 2);
  // Every rostered player of the two game teams has played this game.
  for (int team = 0; team < 2; ++team) {
    TeamRecord* t = LowMem_GameTeam(team);
    if (t == nullptr) continue;
    for (int place = 0; place < 10; ++place) {
      const int32_t words[2] = {0, t->roster.PlayerAt(place)};
      if (words[1] >= 0) EventMan::Post(EVENT_STAT_BATTING, words, 0, sizeof words);
    }
    const int pitcher = t->roster.PlayerAt(0);
    if (pitcher < 0) continue;
    for (int id : {0, 1}) {
      const int32_t words[2] = {id, pitcher};
      EventMan::Post(EVENT_STAT_PITCHING, words, 0, sizeof words);
    }
  }
}

void CDirector::SetState(int stateArg, float seconds) {
  if (stateArg == state) return;
  duration = timeLeft = seconds;
  previousState = state;
  state = stateArg;
  halfInningBreakEnded = 0;
  if (!CatcherViewState(state)) CatcherAlphaSet(CatcherRestAlpha());
  if (state >= DIRECTOR_INTRO && state <= DIRECTOR_END_OF_GAME_MENU) EntryActions();
}

void CDirector::PreUpdate(float) {}

void CDirector::Update(float dt) {
  gameTime += dt;
  timeLeft -= dt;
  if (timeLeft < 0.0f) timeLeft = 0.0f;
  if (state == DIRECTOR_LEAVE) ExitToFrontEnd();
  if (OSDGraphics::pauseWord) {
    cameraDirector.Update(dt, world->PlayerTimeStepGet(0.0f), 1, state);
    OSDGraphics::PlayerIndicatorStep();
    battingInterface.Update();
    instantReplay.Update(dt);
    PausedStallCheck(dt);
    return;
  }
  TriggersPoll();
  BattingInterfaceUpdate();
  // The fielding aid: the landing marker while a batted ball is still in the air.
  const uint32_t flags = world->BallFlagsGet();
  const int defense = world->DefenseSideGet();
  if ((flags & STATE_IN_HIT) && world->SettingGet(16) != 0 && !world->AutoFieldingBool(defense) &&
      (flags & kBallMarkerFlag)) {
    ballMarker.LandingFollow(world->BallLandingTimeGet(), world->BallPathTimeGet());
  }
  ballMarker.showShadow = world->BallHolderBool() ? 0 : 1;
  // Only while the marker is on: the ball in play turns it on for a side a controller
  // fields, and the end of the play turns it off.
  if (OSDGraphics::PlayerMarkerOnBool()) {
    if (world->MarkerHiddenBool()) {
      OSDGraphics::PlayerMarkerModeSet(0);
      ballMarker.showMarker = 0;
    } else if (world->BallHolderBool()) {
      OSDGraphics::PlayerMarkerModeSet(2);
      ballMarker.showMarker = 0;
    } else {
      OSDGraphics::PlayerMarkerModeSet(1);
    }
  }
  StateStep(dt);
  OSDGraphics::PlayerIndicatorStep();
  battingInterface.Update();
  instantReplay.Update(dt);
  // The markers and the camera path's clock go with the players' time.
  const float matchStep = world->PlayerTimeStepGet(dt);
  ballMarker.Update(world->BallPosGet(), world->BallLandingGet(), matchStep);
  OSDGraphics::PlayerMarkerUpdate(world->ControlledPlayerPosGet(), matchStep);
  cameraDirector.Update(dt, matchStep, 0, state);
  CatcherFollowCamera();
  StallCheck(dt);
}

void CDirector::TriggersInstall() {
  if (gameFlow != nullptr) {
    for (int k = 0; k < kWatches; ++k) {
      const WatchRow& row = kWatchTable[k];
      watches[k] = Watch{row.value, row.word == kPlay ? &gameFlow->playState : &gameFlow->breakState};
    }
    gameFlow->StartGame();
  }
  PanelsReset();
  OSDGraphics::endOfGameMenu = 0;
}

void CDirector::TriggersPoll() {
  if (held) return;
  for (int k = 0; k < kWatches; ++k) {
    const Watch& w = watches[k];
    if (w.word != nullptr && w.value != -1 && *w.word == w.value) SetState(k + 1, kWatchTable[k].duration);
  }
}

void CDirector::QuitStart() {
  if (!held) FeSystem::FadeStart(2, &state, DIRECTOR_LEAVE, 10, 1.0f);
  held = 1;
}

void CDirector::PanelsReset() {
  OSDGraphics::CountPanelHide();
  OSDGraphics::PlayerStatusHide();
  OSDGraphics::BatterIntroHide();
  CatcherAlphaSet(CatcherRestAlpha());
  DirectorIdleFlag = 1;
}

void CDirector::CatcherAlphaPick() {
  if (world->SettingGet(71) == 0) {
    g_catcherViewAlpha = 0.0f;
  } else {
    g_catcherViewAlpha = world->SettingGet(9) == 4 ? g_catcherFullAlpha : 25.0f;
  }
}

int CDirector::CatcherRestAlpha() const {
  const int full = static_cast<int>(g_catcherFullAlpha);
  if (cameraDirector.mode != CAMERA_BATTING_VIEW) return full;
  return std::clamp(static_cast<int>(g_catcherViewAlpha), 1, full);
}

void CDirector::CatcherFollowCamera() {
  const int mode = cameraDirector.mode;
  const int leftBattingView = catcherCameraMode == CAMERA_BATTING_VIEW && mode != CAMERA_BATTING_VIEW;
  catcherCameraMode = mode;
  // The pitch (7-9) and the ramp after it (10-12, while its time lasts) hold the alpha by
  // the phase rules, and a replay keeps its own.
  if (state >= DIRECTOR_PITCHERS_TURN && state <= DIRECTOR_PITCH) return;
  if (state >= DIRECTOR_BALL_HIT && state <= DIRECTOR_BALL_IN_PLAY && timeLeft > 0.0f) return;
  if (instantReplay.kind != 0) return;
  const int rest = CatcherRestAlpha();
  if (mode == CAMERA_BATTING_VIEW ? catcherAlpha != rest : leftBattingView) CatcherAlphaSet(rest);
}

void CDirector::CatcherAlphaSet(int alpha) {
  if (world->CatcherParkedBool()) return;
  catcherAlpha = alpha;
  world->CatcherAlphaApply(world->DefenseSideGet(), alpha);
}

void CDirector::MarkersRender(void* camera) {
  if (ballMarker.showMarker || ballMarker.showShadow) ballMarker.Render(static_cast<EngineCamera*>(camera));
  OSDGraphics::PlayerMarkerRender(camera);
}

int CDirector::OffenseCpuBool() { return world->CpuWordGet(world->OffenseSideGet()) == 0 ? 1 : 0; }
int CDirector::DefenseCpuBool() { return world->CpuWordGet(world->DefenseSideGet()) == 0 ? 1 : 0; }

int CDirector::BatterIdGet() {
  TeamTable_Use(TeamTableId::kGameTeams);
  TeamRecord* t = LowMem_GameTeam(world->OffenseSideGet());
  return t != nullptr ? t->roster.PlayerAtPosition(world->BattingOrderPositionGet()) : -1;
}

int CDirector::PitcherIdGet() {
  TeamTable_Use(TeamTableId::kGameTeams);
  TeamRecord* t = LowMem_GameTeam(world->DefenseSideGet());
  return t != nullptr ? t->roster.PlayerAt(0) : -1;
}

int CDirector::BatCursorBool() {
  const int byte = world->PadWordGet(world->OffenseSideGet()) != 0 ? 38 : 37;
  return world->SettingGet(byte) != 0 ? 1 : 0;
}

int CDirector::LeagueGameBool() { return Game_IsLeagueType(world->SettingGet(1)) ? 1 : 0; }

// A game that stands still (no change of the director's state, the game flow's words, the
// count, the outs, the score or the ball) for kStallSeconds cannot go on: something the
// game waits for never comes. That holds after the final out as well; only a post-game
// report that waits for a controller's choice that can still come is not a stall, and a
// paused game is not counted.
uint64_t CDirector::StallSignature() {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  mix(static_cast<uint32_t>(state));
  if (gameFlow != nullptr) {
    mix(static_cast<uint32_t>(gameFlow->playState));
    mix(static_cast<uint32_t>(gameFlow->breakState));
  }
  mix(world->BallFlagsGet());
  mix(static_cast<uint32_t>(world->InningGet()));
  mix(static_cast<uint32_t>(world->HalfFlagGet()));
  mix(static_cast<uint32_t>(world->BattingOrderPositionGet()));
  mix(static_cast<uint32_t>(world->BallHolderBool()));
  return h;
}

namespace {

// A game that cannot go on because the league data it needs was never restored (nothing
// parked, or a damaged block) says that as the cause, not only the stall; so does a game
// with a side played by a controller from which no button can come any more (a headless
// run whose script has ended): whatever that side waits for, nobody can give it.
std::string StallCause(DirectorWorld* world) {
  std::string cause;
  const char* problem = LowMem_RestoreProblem();
  if (*problem) cause = std::string("The game cannot be played: ") + problem + " (park a league with mkleague --park)\n";
  if ((world->CpuWordGet(0) == 0 || world->CpuWordGet(1) == 0) && plat::PadHostInputEnded()) {
    cause += "A controller plays a side, and no button can come from the controllers any more (their KORVO_PADS "
             "script has ended, or there is none).\n";
    for (int side = 0; side < 2; ++side) {
      const int pad = world->PadWordGet(side);
      if (world->CpuWordGet(side) != 0 || world->PadConnectedBool(pad)) continue;
      char line[160];
      std::snprintf(line, sizeof line, "Controller %d (pad %d), which plays the %s side, is unplugged.\n", pad + 1, pad,
                    side == 0 ? "away" : "home");
      cause += line;
    }
  }
  return cause;
}

}  // namespace

// A paused game waits for a controller's button. When none can come any more (the
// controllers' script has ended, a controller was pulled and never plugged back) the pause
// can never end: that is a game that cannot go on as well.
void CDirector::PausedStallCheck(float dt) {
  if (!plat::PadHostInputEnded()) return;
  stallTime += dt;
  if (stallTime >= kStallSeconds) {
    plat::Halt("The game cannot go on: it has been paused for %.0f s waiting for a controller (director state %d, "
               "inning %d)\n%s",
               static_cast<double>(stallTime), state, world->InningGet(), StallCause(world).c_str());
  }
}

void CDirector::StallCheck(float dt) {
  const uint64_t progress = (static_cast<uint64_t>(world->ScoreboardWordGet()) << 32) ^
                            static_cast<uint64_t>(world->InningGet()) << 16 ^
                            static_cast<uint64_t>(world->HalfFlagGet()) << 8 ^
                            static_cast<uint64_t>(world->BattingOrderPositionGet() & 0xFF);
  if (progress != progressSignature || held || world->GameOverBool()) {
    progressSignature = progress;
    progressTime = 0.0f;
  } else {
    progressTime += dt;
    if (progressTime >= kNoProgressSeconds) {
      plat::Halt("The game cannot go on: no pitch counted, no out, run, batter or half-inning for %.0f s "
                 "(director state %d, play state %d, inning %d)\n%s",
                 static_cast<double>(progressTime), state, gameFlow != nullptr ? gameFlow->playState : -1,
                 world->InningGet(), StallCause(world).c_str());
    }
  }
  const uint64_t sig = StallSignature();
  if (sig != stallSignature || OSDGraphics::PostGameReportWaitsBool()) {
    stallSignature = sig;
    stallTime = 0.0f;
    return;
  }
  stallTime += dt;
  if (stallTime >= kStallSeconds) {
    // A game that stands still after its final out was played all the same: it is handed
    // over to the front end for booking before the program stops, as its Quit would.
    std::string handed;
    if ((state == DIRECTOR_END_OF_GAME_MENU || world->GameOverBool()) && !restart) {
      ExitSteps();
      const ExitRecord r = ExitRecordGet();
      plat::HandOverWrite(r.path);
      handed = std::string("The played game was handed over for ") + r.path + " to book (" + plat::HandOverPath() +
               ").\n";
    }
    plat::Halt("The game cannot go on: nothing has changed for %.0f s (director state %d, play state %d, "
               "game state %d, inning %d, ball flags 0x%x, ball held %d)\n%s%s",
               static_cast<double>(stallTime), state, gameFlow != nullptr ? gameFlow->playState : -1,
               gameFlow != nullptr ? gameFlow->breakState : -1, world->InningGet(),
               static_cast<unsigned>(world->BallFlagsGet()), world->BallHolderBool(), StallCause(world).c_str(),
               handed.c_str());
  }
}
