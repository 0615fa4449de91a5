// What the announcer, the music and the umpire share: one speech request on a project's
// row 0 (request argument -1) whose words are the speech event's parameters (a test may
// keep a log of every request made), a payload's words, and their event subscriptions.
#pragma once
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "core/event_man.h"
#include "src/Audio/dizu.h"

struct SpeechRequest {
  int event;
  std::vector<int32_t> words;
};

inline void SpeechSay(DIZU& project, std::vector<SpeechRequest>* log, int event, std::initializer_list<int32_t> words) {
  if (log) log->push_back({event, std::vector<int32_t>(words)});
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

// Subscribes (priority 2) or unsubscribes one handler to each of the events, in order.
template <size_t N>
void SpeechSubscribe(const int (&events)[N], EventHandler handler, uint64_t user) {
  for (int e : events) EventMan::Subscribe(e, handler, user, 2);
}
template <size_t N>
void SpeechUnsubscribe(const int (&events)[N], EventHandler handler) {
  for (int e : events) EventMan::Unsubscribe(e, handler, -1);
}
