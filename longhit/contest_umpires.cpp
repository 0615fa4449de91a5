/*
 * Turns the contest's numbered events into the placing, fades and signals of the three base
 * umpires. Events 33, 37 and 49 only change the flag word, while 52 and 69 read it and signal
 * through the bodies. Each pitch has to open with 49, or the last swing's flags carry over.
 */
#include "longhit/contest_umpires.h"

namespace {

constexpr float kDegToRad = 0.017453292f;

struct Spot {
  float x, y, z, heading;
};
// Right, centre and left field, looking in at the plate.
constexpr Spot kSpots[4] = {{0, 0, 0, 0}, {180, 0, -125, -45}, {-10, 0, -200, 0}, {-180, 0, -125, 45}};

}  // namespace

void ContestUmpires::Signal(ContestUmpireBodies* bodies, int signal) {
  for (int u = 1; u <= 3; ++u) {
    pending[u] = signal;
    bodies->SignalSet(u, signal);
  }
  // Spends the result bit, so a repeated 69 signals nothing more; kSwung stays until the next 49.
  flags &= ~(signal == kSignalHomeRun ? kHomeRun : kInPark);
}

void ContestUmpires::FadeStart(ContestUmpireBodies* bodies, int to) {
  for (int u = 1; u <= 3; ++u) {
    Fade& f = fades[u];
    f.from = float(bodies->AlphaGet(u));
    f.to = float(to);
    f.timer = 0.0f;
    f.duration = 1.0f;
    f.active = 1;
    bodies->FadeStart(u, to, f.duration);
  }
}

void ContestUmpires::OnEvent(int event, const int32_t* payload, ContestUmpireBodies* bodies) {
  switch (event) {
    case 14:  // a round begins
      for (int u = 1; u <= 3; ++u) {
        bodies->PosSet(u, kSpots[u].x, kSpots[u].y, kSpots[u].z, kSpots[u].heading * kDegToRad);
      }
      FadeStart(bodies, 255);
      break;
    case 17:  // the winner is shown
      FadeStart(bodies, 0);
      break;
    case 49:  // the pitch is on its way
      flags &= ~(kSwung | kInPark | kHomeRun);
      break;
    case 33:
      flags |= kSwung;
      break;
    case 52:
      if (flags & kSwung) Signal(bodies, kSignalOut);
      break;
    case 37:
      // A payload needs at least two words, as the second decides; a null one counts as in the
      // park.
      flags |= (payload != nullptr && payload[1] != 0) ? kHomeRun : kInPark;
      break;
    case 69:
      if (flags & kInPark) Signal(bodies, kSignalOut);
      if (flags & kHomeRun) Signal(bodies, kSignalHomeRun);
      break;
    default:
      break;
  }
}
