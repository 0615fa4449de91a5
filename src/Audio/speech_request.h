// One speech request on a project's row 0 (request argument -1), the way the announcer,
// the music and the umpire ask: the words are the speech event's parameters; a test may
// keep a log of every request made.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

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
