// The instant replay as the director and the frame loop use it. Least form: nothing is
// recorded, so no replay is ever pending and a requested one is done at once.
#pragma once

class InstantReplay {
 public:
  void Init();
  void Update(float dt);
  int AutoPendingBool() const { return 0; }
  int HighlightReadyBool() const { return 0; }
  // kind 2: the automatic replay (or the highlight when fromMenu).
  void Start(int kind, int fromMenu);

  int mode = 0;       // non-zero while a replay runs (the match rules then do not step)
  float step = 0.0f;  // the replay's time step, read by the particle render
  int done = 1;       // the game flow moves on once it is set
  int starts = 0;
};

// The director's embedded replay controller.
extern InstantReplay& g_instantReplay;
