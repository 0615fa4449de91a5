// The instant replay as the frame loop reads it. Least form: no replay ever plays.
#pragma once

class InstantReplay {
 public:
  int mode = 0;       // non-zero while a replay runs (the match rules then do not step)
  float step = 0.0f;  // the replay's time step, read by the particle render
};

extern InstantReplay g_instantReplay;
