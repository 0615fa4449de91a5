// The umpires' models as start-up and the umpire bodies use them. Least form: the
// tuning page hook, the shown word and the umpire's animated character.
#pragma once

class Kinematics;

class ZorUmpire {
 public:
  static void AddTuning();

  int active = 0;             // 1 shown
  Kinematics* kin = nullptr;  // the umpire's character (null until it is animated)
};
