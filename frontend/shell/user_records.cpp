#include "frontend/shell/user_records.h"

#include <cstdio>

namespace UserRecords {
namespace {
int s_booked = 0;
}

void Init() {
  static int said = 0;
  if (!said) {
    said = 1;
    std::printf("UserRecords::Init() - user records are not built yet: they are left as they are\n");
  }
}

void GameBook() {
  ++s_booked;
  static int said = 0;
  if (!said) {
    said = 1;
    std::printf("UserRecords::GameBook() - user records are not built yet: the game is not booked into them\n");
  }
}

int BookedCount() { return s_booked; }
}  // namespace UserRecords
