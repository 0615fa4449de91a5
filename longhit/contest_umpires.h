// The umpires of the contest: the plate umpire stays hidden, the three base umpires stand
// in the outfield as home-run judges, appear when a round begins, leave when the winner is
// shown and signal every swing: 14 for a miss or a ball in the park, 13 for a home run.
#pragma once

#include <cstdint>

// What the umpires' contest role moves: the base umpires' figures.
class ContestUmpireBodies {
 public:
  virtual ~ContestUmpireBodies() = default;
  // Places umpire u (1-3) at a ground point facing the heading (radians).
  virtual void PosSet(int u, float x, float y, float z, float heading) = 0;
  virtual int AlphaGet(int u) = 0;
  // The figure's fade towards an alpha over some seconds, and the signal it is to give.
  virtual void FadeStart(int /*u*/, int /*to*/, float /*seconds*/) {}
  virtual void SignalSet(int /*u*/, int /*signal*/) {}
};

struct ContestUmpires {
  enum : uint32_t { kSwung = 0x40, kInPark = 0x1000, kHomeRun = 0x2000 };
  enum { kSignalHomeRun = 13, kSignalOut = 14 };

  struct Fade {
    float from = 0, to = 0, timer = 0, duration = 0;
    int active = 0;
  };

  // One of the contest's seven events with its payload (words), as the event bus delivers it.
  void OnEvent(int event, const int32_t* payload, ContestUmpireBodies* bodies);
  // The base situation the camera shots ask for: nobody on base in a home-run contest.
  static int BaseSituationGet() { return 0; }

  uint32_t flags = 0;
  int pending[4] = {0, 0, 0, 0};  // signal words of base umpires 1-3
  Fade fades[4];

 private:
  void Signal(ContestUmpireBodies* bodies, int signal);
  void FadeStart(ContestUmpireBodies* bodies, int to);
};
