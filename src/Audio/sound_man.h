// Loading of the game's sound container, tuning file and banks. Least form: there is
// nothing to load yet, so the load is done after `pendingPolls` polls (none by default).
#pragma once

class SoundMan {
 public:
  static void LoadAudioSet();
  // Non-zero when all banks are loaded; `progress` (may be null) receives 0..1.
  static int LoadAudioSetDone(float* progress);

  static int pendingPolls;  // polls before the load reports done (0: done at once)
};
