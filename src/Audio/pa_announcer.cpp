/*
 * Queues announcements on channel 0 of one speech project, some straight from game events and some
 * from a timer that fills quiet moments. OnEvent passes each event to a handler, which either
 * queues a request through Say or changes g_state; Update reads that state, keeps the time of the
 * next idle announcement and steps the project. Music and the crowd's chants share the air with
 * it: Update holds a waiting announcement back until both are silent.
 */
#include "src/Audio/pa_announcer.h"

#include <cstdio>
#include <cstring>

#include "core/debug_menu.h"
#include "core/event_man.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "platform/rand.h"
#include "src/Audio/audio_tuning.h"
#include "src/Audio/game_crowd.h"
#include "src/Audio/music.h"
#include "src/Audio/sound_man.h"

namespace PA {
namespace {

State g_state;

int Night() {
  const uint8_t* s = LowMem_Settings();
  return s && s[6] != 0 ? 1 : 0;
}
// The id is read as a signed 16-bit value; -2 marks a player without a record.
int SpeechIdOf(int player) {
  const PlayerRecord* p = LowMem_Player(player);
  return p ? static_cast<int16_t>(p->Int16(PlayerRecord::kSpokenName)) : -2;
}
void Say(int event, std::initializer_list<int32_t> words, int player = -1) {
  SpeechSay(Project(), event, words, "PA", player);
}

int OnLoad(int, const void*, uint64_t) {
  Load();
  return 0;
}
int OnEventTrampoline(int event, const void* payload, uint64_t) {
  OnEvent(event, payload);
  return 0;
}
const int kHandled[] = {11, 14, 16, 21, 17, 74, 76, 22, 23, 24, 79, 88};

}  // namespace

State& StateGet() { return g_state; }

DIZU_Zor& Project() {
  static DIZU_Zor project;
  return project;
}

void Init(int noLoad) { SpeechLifeInit(g_state, OnLoad, !noLoad); }

int Load() {
  DIZU_Zor& p = Project();
  const int loaded =
      p.LoadProject(1, 2, 20, nullptr, 4, SUBMIX_CROWD_PA_ANNOUNCER, "cdrom0:\\SOUND\\PA.SKX;1", "SOUND\\PA.CTL", 3);
  p.extraStreamFlag = 1;
  return SpeechLifeLoaded(g_state, loaded, kHandled, OnEventTrampoline);
}

void DeInit() { SpeechLifeEnd(g_state, Project(), OnLoad, kHandled, OnEventTrampoline); }

// Music calls this to cut the announcer off before it queues a piece of its own, and need not know
// whether this project is loaded.
void Stop() {
  if (g_state.loaded) Project().StopChannel(0);
}

int IdleBool() { return SpeechLifeIdleBool(g_state, Project()); }

void GameEndAnnounce() {
  if (!g_state.loaded) return;
  Say(4, {Night()});
  // Stepping the project directly passes over the wait for music and chants in Update, so the
  // announcement does not stand in the queue behind them.
  Project().Update(0);
}

// Serves both tuning lines. A minimum above the maximum is let through, and Update copes with it.
void IdleTuningChanged(void*) {
  if (g_audioTuning.paMinIdle < 0) g_audioTuning.paMinIdle = 0;
  if (g_audioTuning.paMaxIdle < 0) g_audioTuning.paMaxIdle = 0;
}

// The handlers, one a game event (their names as the event table gives them).
void RowFlush() {
  Project().FlushRow(0);
  // Undoes IdleSuppress from the previous game; without this, idle announcements would stay off in
  // the next one.
  g_state.suppressIdle = 0;
}

void InningSet(const void* p) {
  g_state.inning = SpeechWord(p, 0);
  g_state.topHalf = SpeechWord(p, 1);
}

void InningTrigger() {
  if (g_state.inning == 7 && g_state.topHalf == 1) Say(3, {});
}

void IdleSuppress() { g_state.suppressIdle = 1; }

// The pause menu (22, 23) and the idle cut-away camera (74, 76) open and close the windows
// in which the announcer fills the quiet; opening one brings the first fill within 10 s.
void WindowChange(int event) {
  State& s = g_state;
  const int64_t now = SoundMan::NowMsec();
  switch (event) {
    case 22:
      s.pauseWindow = 1;
      s.idleDue = now + plat::Rand() % 10000;
      break;
    case 23: s.pauseWindow = 0; break;
    case 74:
      s.cameraWindow = 1;
      // While the pause window is open its time is already running, so the camera must not draw a
      // new one.
      if (!s.pauseWindow) s.idleDue = now + plat::Rand() % 10000;
      break;
    case 76: s.cameraWindow = 0; break;
    default: break;
  }
}

void BatterIntroduce(const void* p) {
  if (!LowMem_GameTeam(SpeechWord(p, 0) == 0 ? 0 : 1)) return;
  const BatterUpPlayer batter = BatterUpPlayerGet(p);
  // The third word is reduced to 0 or 1: a payload value of 5 is sent as 1.
  Say(1, {SpeechIdOf(batter.player), batter.slot, SpeechWord(p, 2) != 0 ? 1 : 0}, batter.player);
}

void PlayerAnnounce(const void* p) {
  // Only the fielding side is announced: in the top half word 0 must be nonzero, in the bottom
  // half 0. Both are turned into truth values first, so 2 and 1 would still match.
  if ((SpeechWord(p, 0) != 0) == (g_state.topHalf != 0) && SpeechWord(p, 4) == 0) Say(2, {SpeechIdOf(SpeechWord(p, 3))});
}

void TuningPageCreate() {
  State& s = g_state;
  // Event 88 may come again; the stored page keeps a second one from being added.
  if (s.tuningPage) return;
  s.tuningPage = DebugMenu_AddSubMenu(&g_DebugMenuRoot, "Audio PA Announcer");
  DebugMenu_AddIntStep(s.tuningPage, "Idle msec min", &g_audioTuning.paMinIdle, 1000, IdleTuningChanged, nullptr);
  DebugMenu_AddIntStep(s.tuningPage, "Idle msec max", &g_audioTuning.paMaxIdle, 1000, IdleTuningChanged, nullptr);
}

void OnEvent(int event, const void* p) {
  switch (event) {
    case 11: RowFlush(); break;
    case 14: InningSet(p); break;
    case 16: InningTrigger(); break;
    case 17: IdleSuppress(); break;
    case 22:
    case 23:
    case 74:
    case 76: WindowChange(event); break;
    case 24: BatterIntroduce(p); break;
    case 79: PlayerAnnounce(p); break;
    case 88: TuningPageCreate(); break;
    default: break;  // 21: the end-of-game menu asks nothing of the announcer
  }
}

void Update() {
  State& s = g_state;
  if (!s.loaded) return;
  // Clearing the time on each step restarts the wait over and over, so with a minimum above 0 it
  // never runs out. The same holds below when both windows are closed.
  if (s.suppressIdle) s.idleDue = 0;
  if (!s.pauseWindow && !s.cameraWindow) s.idleDue = 0;
  const bool idle = IdleBool();
  if (idle) {
    const int64_t now = SoundMan::NowMsec();
    if (s.idleDue == 0) {
      // With a minimum of 30000 and a maximum of 40000 the range is 10000, so the wait is 30000 to
      // 39999 ms. A range of 0 or less skips the remainder, which would divide by zero at 0, and
      // waits just the minimum.
      const int32_t lo = g_audioTuning.paMinIdle, range = g_audioTuning.paMaxIdle - lo;
      s.idleDue = now + (range > 0 ? plat::Rand() % range : 0) + lo;
    }
    // If music is playing when the time comes, the time is kept, so the announcement follows as
    // soon as the music ends.
    if (now >= s.idleDue && Music::IdleBool()) {
      Say(0, {Night()});
      s.idleDue = 0;
    }
  } else {
    // Speech of its own cancels the schedule, so the next wait is counted from the end of that
    // speech.
    s.idleDue = 0;
  }
  // A request can wait in the queue while this channel is idle. Once it speaks it must be stepped
  // on, whatever else sounds.
  if (idle && !(Music::IdleBool() && GameCrowdSound::Instance()->ChantIdleBool())) return;
  Project().Update(0);
}

}  // namespace PA
