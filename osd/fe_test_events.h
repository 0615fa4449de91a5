// Test support for the overlay: records the events the widgets post.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/event_man.h"

namespace fetest {

struct Posted {
  int event;
  int32_t word0;
  float float0;
  uint8_t payload[36];
};

inline std::vector<Posted>& Log() {
  static std::vector<Posted> log;
  return log;
}

inline int Record(int event, const void* payload, uint64_t) {
  Posted p{event, 0, 0.0f, {}};
  if (payload != nullptr) std::memcpy(p.payload, payload, sizeof p.payload);
  std::memcpy(&p.word0, p.payload, 4);
  std::memcpy(&p.float0, p.payload, 4);
  Log().push_back(p);
  return 0;
}

// A fresh event bus that records `events`.
inline void Listen(std::initializer_list<int> events) {
  EventMan::Init();
  Log().clear();
  for (int e : events) EventMan::Subscribe(e, Record, 0, 2);
}

inline int Count(int event) {
  int n = 0;
  for (const Posted& p : Log()) n += p.event == event;
  return n;
}

}  // namespace fetest
