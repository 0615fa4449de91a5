// A controller script that plays the contest mkleague parks with `--contest 2 --outs 2`
// (KORVO_SEED 7) to its end in LONGHIT: controller 1 plugged in and swinging at the pitches,
// a pause, then Quit on the end menu; the front end started next stops at its first frame.
#pragma once

#include <ostream>
#include <utility>
#include <vector>

namespace contestpads {

// The frames at which controller 1 swings: the pitches come at a steady pace, so each swing
// is timed from its pitch's release. The first entrant's first swing meets the ball and
// leaves the park; every other swing comes a little early and misses, an out each, so the
// first round ends with one home run and the contest with its winner. The notice of the
// controller not yet plugged in holds the start, and the standings board introduces the
// entrants, 1.5 s each, before the first batter steps in.
inline const std::vector<int> kSwings = {631, 1057, 1483, 1936, 2362};
// While the last pitch is in the air Start pauses the contest and Start again resumes it;
// once the winner has been shown the end menu opens (frame 2544), and Up (to Quit), Cross
// and Cross again on the confirmation leave the contest.
inline const std::vector<std::pair<int, const char*>> kMenuPresses = {
    {2370, "start"}, {2420, "start"}, {2570, "up"}, {2575, "cross"}, {2630, "cross"}};

inline void Write(std::ostream& p) {
  p << "0 plug 0 digital\n";
  for (int s : kSwings) p << s << " buttons 0 cross\n" << s + 3 << " buttons 0 none\n";
  for (const auto& [frame, button] : kMenuPresses)
    p << frame << " buttons 0 " << button << "\n" << frame + 1 << " buttons 0 none\n";
  p << "run 2\n0 stop\n";
}

}  // namespace contestpads
