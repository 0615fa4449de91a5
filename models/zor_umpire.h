// The umpires' models as start-up and the umpire bodies use them. Least form: the
// tuning page hook, the shown word, the umpire's animated character and the animation
// record's two factors and state word, which the umpire crew sets at its start.
#pragma once

class Kinematics;

class ZorUmpire {
 public:
  static void AddTuning();

  int active = 0;             // 1 shown
  Kinematics* kin = nullptr;  // the umpire's character (null until it is animated)
  float animFactors[2] = {1.0f, 1.0f};
  int animState = 0;
};
