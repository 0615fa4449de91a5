// The umpires' models as start-up uses them. Least form: only the tuning page hook.
#pragma once

class ZorUmpire {
 public:
  static void AddTuning();
};
