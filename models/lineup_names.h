// Named line-ups for tests and benchmarks that load the players' own head folders: team t's
// slot j is player 20 t + j, each of his own name, height, weight and skin tone.
#pragma once

#include <cstdio>

#include "core/league_data.h"
#include "core/player_record.h"

namespace lineuptest {

// With `numbered` each also gets a uniform number of one or two digits.
inline void NamesSet(bool numbered) {
  for (int t = 0; t < 2; ++t)
    for (int j = 0; j < 10; ++j) {
      PlayerRecord* p = LowMem_Player(20 * t + j);
      char first[16], last[16];
      std::snprintf(first, sizeof first, "Cal%c", 'a' + j);
      std::snprintf(last, sizeof last, "O'Dell-%c", 'a' + t);
      PlayerRecord::FirstNameSet(p->NameBlock(), first);
      PlayerRecord::LastNameSet(p->NameBlock(), last);
      p->AttrSet(40, 68 + j);  // height in inches
      p->Int16Set(38, 80 + 10 * j);  // weight - 100
      if (numbered) p->AttrSet(41, 1 + (7 * j + 3 * t) % 60);  // uniform number
      p->AttrSet(44, j % 5);  // skin tone
      p->Int16Set(PlayerRecord::kSpokenName, 20 * t + j);  // the id at the player data's start
    }
}

}  // namespace lineuptest
