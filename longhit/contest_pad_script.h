// A controller script that plays the contest mkleague parks with `--contest 2 --outs 2`
// (KORVO_SEED 118) to its end in LONGHIT: controller 1 plugged in, a restart from the pause
// menu, swings at the pitches, a pause, then Quit on the end menu; the front end started
// next stops at its first frame.
#pragma once

#include <ostream>
#include <utility>
#include <vector>

namespace contestpads {

// Before the first pitch Start pauses the contest, Down four times reaches Restart, and
// Cross and Cross again on the confirmation start the contest over: the standings board
// introduces the entrants once more.
// The frames at which controller 1 swings: the pitches come at a steady pace, so each swing
// is timed from its pitch's release (frame 1652 for the first after the restart; 60 frames
// after a release comes early and misses). A swing that meets the ball sends it where its
// frame and the seed's draws have it: the first, 66 frames after its release, leaves the
// park, and the home run is replayed before the next pitch; every later swing comes early
// and misses, an out each, so the first round ends with one home run and the contest with
// its winner. Before the first batter the announcer welcomes everybody and the standings
// board introduces the entrants as he names them.
inline const std::vector<int> kSwings = {1718, 2648, 3322, 4043, 4779};
// While the last pitch is in the air (8 frames after the last swing) Start pauses the
// contest and Start again resumes it; once the winner has been shown the end menu opens
// (about frame 4950), and Up (to Quit), Cross and Cross again on the confirmation leave the
// contest.
inline const std::vector<std::pair<int, const char*>> kMenuPresses = {
    {560, "start"},  {620, "down"},   {630, "down"},   {640, "down"}, {650, "down"},   {670, "cross"},
    {730, "cross"},  {4787, "start"}, {4837, "start"}, {4972, "up"},  {4977, "cross"}, {5032, "cross"}};

inline void Write(std::ostream& p) {
  p << "0 plug 0 digital\n";
  for (int s : kSwings) p << s << " buttons 0 cross\n" << s + 3 << " buttons 0 none\n";
  for (const auto& [frame, button] : kMenuPresses)
    p << frame << " buttons 0 " << button << "\n" << frame + 1 << " buttons 0 none\n";
  p << "run 2\n0 stop\n";
}

}  // namespace contestpads
