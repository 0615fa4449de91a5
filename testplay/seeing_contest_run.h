// One home-run contest of two entrants, two outs a turn, played by the seeing player through
// SEEHIT (testplay/seeing_contest.h) in a state folder of its own: parked by mkleague,
// handed to KZQP_431 at its end (whose run stops at its first frame). For the test and the
// benchmark.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace seeingcontest {

struct Outcome {
  int status = -1;
  std::string out;
  int winner = 0, handedBack = 0;
  int turns = 0, turnsWithHomeRun = 0, swings = 0, homeRuns = 0;
  float longest = 0.0f;
};

// runShell(command, &status) runs a shell command and returns its output.
template <class RunShell>
Outcome Play(RunShell runShell, const std::filesystem::path& bin, const std::string& disc,
             const std::filesystem::path& state, int seed, int spreadMs) {
  namespace fs = std::filesystem;
  fs::remove_all(state);
  fs::create_directories(state);
  std::ofstream(state / "pads.txt") << "run 2\n0 stop\n";
  const std::string env = "KORVO_DISC='" + disc + "' KORVO_STATE='" + state.string() +
                          "' KORVO_FRAMES=0 KORVO_REALTIME=0 KORVO_SEED=" + std::to_string(seed) +
                          " KORVO_SEEING_SPREAD=" + std::to_string(spreadMs) + " KORVO_PADS='" +
                          (state / "pads.txt").string() + "' ";
  Outcome o;
  o.out = runShell("cd '" + bin.string() + "' && " + env + "./mkleague --park --contest 2 --outs 2 >/dev/null && " +
                       env + "./SEEHIT 2>&1",
                   &o.status);
  o.winner = o.out.find("Home-run contest over: the winner is ") != std::string::npos;
  o.handedBack = o.out.find("Leaving for cdrom0:\\KZQP_431.56;1") != std::string::npos &&
                 o.out.find("Pad script: stop at frame 0") != std::string::npos;
  const size_t at = o.out.find("Seeing batter (spread");
  if (at != std::string::npos) {
    std::sscanf(o.out.c_str() + at, "Seeing batter (spread %*d ms): %d turns, %d with a home run; %d swings, %d home runs; longest %f",
                &o.turns, &o.turnsWithHomeRun, &o.swings, &o.homeRuns, &o.longest);
  }
  return o;
}

}  // namespace seeingcontest
