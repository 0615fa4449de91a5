// Shared by the roster tests: the sample league in the league data block, with the interface
// sounds the screens post recorded.
#pragma once
#include <cstdint>
#include <vector>

#include "core/event_man.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "tools/league_writer.h"

namespace rosterfix {

inline std::vector<int>& Sounds() {
  static std::vector<int> sounds;
  return sounds;
}

inline int SoundRecord(int, const void* payload, uint64_t) {
  Sounds().push_back(payload ? *static_cast<const int32_t*>(payload) : 0);
  return 0;
}

// The sample league, sounds recorded from here on.
inline void League() {
  league::Build();
  EventMan::Init();
  Sounds().clear();
  EventMan::Subscribe(2, SoundRecord, 0, 0);
}

inline int LastSound() { return Sounds().empty() ? -1 : Sounds().back(); }

inline void NameSet(int id, const char* first, const char* last) {
  PlayerRecord::FirstNameSet(LowMem_Player(id)->NameBlock(), first);
  PlayerRecord::LastNameSet(LowMem_Player(id)->NameBlock(), last);
}

}  // namespace rosterfix
