// Who owns the disc drive while it streams. Owners: 1 overlay pictures, 2 umpire speech,
// 3 sound-bank loading, 4 overlay streaming, 5 movies; 6 is accepted.
#pragma once

class cdSemaphore {
 public:
  static void Aquire(int userId);
  static void Release(int userId);
  static int Owner();
  static void Reset();  // drive free again (start of a program)
};
