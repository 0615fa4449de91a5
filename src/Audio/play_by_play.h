// The play-by-play commentary as the game flow asks after it. Least form: no commentary is
// spoken yet, so it is always idle; the first question says so.
#pragma once

class PlayByPlay {
 public:
  // 1 when no commentary line is playing or queued.
  static int IdleBool();
};
