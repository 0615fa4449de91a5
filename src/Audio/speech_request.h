// What the announcer, the music and the umpire share: one speech request on a project's
// row 0 (request argument -1) whose words are the speech event's parameters, a payload's
// words, their event subscriptions, and the announcer's and the music's life with their
// project.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/event_man.h"
#include "core/league_data.h"
#include "core/team_record.h"
#include "platform/debug_log.h"
#include "platform/settings.h"
#include "src/Audio/dizu.h"
#include "src/Audio/dizu_zor.h"

// Each request is also a debug line, "WHO request EVENT {WORDS}" (who: "PA", "MUSIC",
// "UMPIRE", "CHANT", "YELL"), as the commentary's are: only to a debug log file, never to the
// console's output. A request about one player (a batter's introduction, his walk-up music)
// names him: " for player ID".
inline void SpeechNote(const char* who, int event, std::initializer_list<int32_t> words, int player = -1) {
  static const bool toFile = !plat::DebugLogPath().empty();
  if (!toFile) return;
  char text[200];
  int n = std::snprintf(text, sizeof text, "%s request %d {", who, event);
  int i = 0;
  for (int32_t w : words) {
    if (n >= int(sizeof text) - 20) break;
    n += std::snprintf(text + n, sizeof text - size_t(n), i++ ? ", %d" : "%d", static_cast<int>(w));
  }
  if (player >= 0) std::snprintf(text + n, sizeof text - size_t(n), "} for player %d\n", player);
  else std::snprintf(text + n, sizeof text - size_t(n), "}\n");
  plat::DebugPrint("%s", text);
}

inline void SpeechSay(DIZU& project, int event, std::initializer_list<int32_t> words, const char* who, int player = -1) {
  SpeechNote(who, event, words, player);
  const uint8_t none[4] = {};
  // An event without parameters still sends its (empty) word list: one byte, no word.
  if (words.size() == 0) project.Request(0, event, none, 1, -1);
  else project.Request(0, event, words.begin(), static_cast<int>(words.size() * 4), -1);
}

// Word `i` of an event's payload (0 without one).
inline int32_t SpeechWord(const void* payload, int i) {
  int32_t v = 0;
  if (payload) std::memcpy(&v, static_cast<const uint8_t*>(payload) + 4 * i, 4);
  return v;
}

// The batter a batter-up payload {side, index} names, with his lineup slot. In a ball game the
// index is a place of the nine-place batting order; in the home-run contest (game type 3) it
// is the entrant, and the entrants are the roster's first places in order, all ten of them.
struct BatterUpPlayer {
  int player;
  int slot;
};
inline BatterUpPlayer BatterUpPlayerGet(const void* payload) {
  TeamRecord* t = LowMem_GameTeam(SpeechWord(payload, 0) == 0 ? 0 : 1);
  if (t == nullptr) return {-1, -1};
  const int index = SpeechWord(payload, 1);
  const uint8_t* settings = LowMem_Settings();
  if (settings != nullptr && settings[1] == 3) return {t->roster.PlayerAt(index), index};
  return {t->roster.PlayerAtPosition(index), t->roster.LineupSlotOfPosition(index)};
}

// Subscribes (priority 2) or unsubscribes one handler to each of the events, in order.
template <size_t N>
void SpeechSubscribe(const int (&events)[N], EventHandler handler, uint64_t user) {
  for (int e : events) EventMan::Subscribe(e, handler, user, 2);
}
template <size_t N>
void SpeechUnsubscribe(const int (&events)[N], EventHandler handler) {
  for (int e : events) EventMan::Unsubscribe(e, handler, -1);
}

// The announcer's and the music's life: the project loads when the sound set asks (event
// 89), the handlers listen only while it is loaded, and a restart begins from a fresh state.
// `State` has `loaded` and `subscribed`.
template <class State>
void SpeechLifeInit(State& s, EventHandler onLoad, bool waitForLoad) {
  s = State{};
  if (!waitForLoad) return;
  EventMan::Subscribe(89, onLoad, 0, 2);
  s.subscribed = 1;
}
template <class State, size_t N>
int SpeechLifeLoaded(State& s, int loaded, const int (&events)[N], EventHandler handler) {
  s.loaded = loaded;
  if (loaded) SpeechSubscribe(events, handler, 0);
  return loaded;
}
template <class State, size_t N>
void SpeechLifeEnd(State& s, DIZU_Zor& project, EventHandler onLoad, const int (&events)[N], EventHandler handler) {
  if (s.subscribed) EventMan::Unsubscribe(89, onLoad, -1);
  s.subscribed = 0;
  if (!s.loaded) return;
  project.UnloadProject();
  SpeechUnsubscribe(events, handler);
  s.loaded = 0;
}
// A project that did not load is silent, so idle: the others never wait for it.
template <class State>
int SpeechLifeIdleBool(const State& s, DIZU_Zor& project) {
  return !s.loaded || project.ChannelStateGet(0) == DIZU717::kIdle ? 1 : 0;
}
