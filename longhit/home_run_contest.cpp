/*
 * Runs a home-run contest of up to three rounds: active entrants bat in index order, one turn of
 * outs each, and a decided round cuts the field down towards a single winner. WorldSet and Init
 * come first, then BatterUp, without which Update does nothing. During a turn BallStateHook and
 * Update write `command` for the batter's task, while HomeRunScore and OutScore file results under
 * the current round. Once the outs are used up, Update calls NextBatter, which closes the round
 * after its last active entrant and then ends the contest or sets up the next turn.
 */
#include "longhit/home_run_contest.h"

#include <cmath>
#include <cstring>

#include "core/data.h"
#include "core/debug_menu.h"
#include "core/league_data.h"
#include "longhit/contest_world.h"
#include "sim/ball_manager.h"

namespace {

constexpr int kButtonCross = 0x40;
constexpr int kBatterRole = 4;
constexpr int kPlayOver = 13;
constexpr int kPitchComing = 7;
constexpr int kContestOver = 16;
constexpr int kContestShown = 19;
constexpr int kEventOut = 102;

// The command the batter's task reads for each ball state the hook is told of.
constexpr int kCommandHitBatter = 7;
constexpr int kCommandInsideHigh = 8;
constexpr int kCommandInsideLow = 9;
constexpr int kCommandPitchOver = 10;
constexpr int kCommandSkip = 3;
constexpr int kCommandLastOut = 5;

}  // namespace

// Height is left out. A ball at x 30, z 23 gives dx 30 and dz 23 - 63 = -40, so 50 feet.
float ContestDistance(const Vec3& at) {
  const float dx = at.x;
  const float dz = at.z - kContestPlateZ;
  const float sq = dx * dx + dz * dz;
  float d = std::sqrt(sq);
  // A fast square root can give not-a-number; the careful one never does on a sum of squares.
  if (std::isnan(d)) d = static_cast<float>(std::sqrt(static_cast<double>(sq)));
  return d;
}

// ---- settings ----------------------------------------------------------------------------

int EntrantSelectionGet(const uint8_t* settings, int kind, int i) {
  // Each kind has ten bytes, 73 to 82 and 83 to 92, so index 10 of kind 73 would read the first
  // byte of kind 74.
  if (i < 0 || i >= kContestEntrantsMax) return 0;
  if (kind == 73) return settings[73 + i];
  if (kind == 74) return settings[83 + i];
  return 0;
}

int ContestEntrantCountGet(const uint8_t* settings) {
  const int n = GetGameSetting(settings, 33, 0, 1);
  return n < 1 ? 1 : n > kContestEntrantsMax ? kContestEntrantsMax : n;
}

int ContestOutsPerTurnGet(const uint8_t* settings) {
  const int n = GetGameSetting(settings, 34, 0, 2);
  return n < 2 ? 2 : n > 20 ? 20 : n;
}

int ContestControllerGet(const uint8_t* settings, int i) {
  const int c = EntrantSelectionGet(settings, 73, i);
  return c == 2 ? 2 : 1;
}

int ContestLeagueGet(const uint8_t* settings, int i) { return EntrantSelectionGet(settings, 74, i) != 0 ? 1 : 0; }

// ---- set-up ---------------------------------------------------------------------------------

void HomeRunContest::Init() {
  command = 0;
  batterUp = 0;
  batterSlot = -1;
  swung = 0;
  resultKind = kNone;
  const uint8_t* settings = world->SettingsGet();
  outsPerTurn = ContestOutsPerTurnGet(settings);
  entrantCount = ContestEntrantCountGet(settings);
  for (int i = 0; i < kContestEntrantsMax; ++i) {
    controllers[i] = static_cast<int8_t>(ContestControllerGet(settings, i));
    leagues[i] = static_cast<int8_t>(ContestLeagueGet(settings, i));
  }
  // Reset activates entrants by entrantCount, so the settings must be read before it.
  Reset();
  world->SwingListen(this);
}

void HomeRunContest::Reset() {
  if (entrantCount < 1) entrantCount = 1;
  if (entrantCount > kContestEntrantsMax) entrantCount = kContestEntrantsMax;
  round = 0;
  entrantsInRound = static_cast<int8_t>(entrantCount);
  current = 0;
  std::memset(entrants, 0, sizeof entrants);
  for (int i = 0; i < entrantCount; ++i) entrants[i].active = 1;
}

void HomeRunContest::Stop() {
  command = 0;
  batterUp = 0;
  if (batterSlot >= 0) world->BatterHide();
}

void HomeRunContest::BatterUp(int team, int slot) {
  (void)team;  // the contest team is always team 0
  // The batter is handed the address of `command`, through which later writes reach its task. A
  // failed bind does not stop anything here; the -1 makes the next Update fail its assertion.
  batterSlot = world->BatterBind(slot, &command) ? slot : -1;
  BatterSetup();
  batterUp = 1;
  world->MegavueShow(slot);
}

// Controllers are 1 or 2 and pads 0 or 1, hence the subtraction. battingSide must be filled before
// the boxes are set and before BatterPlace arms the bat from it.
void HomeRunContest::TurnPrepare() {
  pad = controllers[current] - 1;
  swung = 0;
  resultKind = kNone;
  battingSide = world->BatterSetupFill(current);
  world->StrikeZoneAndBoxesSet(battingSide == 0);
  world->BallReset();
}

void HomeRunContest::BatterSetup() {
  TurnPrepare();
  BatterPlace();
}

// Keeps the pad, side and outs and clears what belongs to one swing, so it can be repeated within
// a turn.
void HomeRunContest::BatterPlace() {
  world->BatContactArm(battingSide == 0 ? 1 : 0);
  command = 0;
  world->BatterPlace();
  swung = 0;
  resultKind = kNone;
}

// With none of the command flags set, `command` keeps its value. STATE_HIT_BATTER together with
// STATE_INSIDE_PITCH_LOW writes 7, then 9, and 9 stands.
void HomeRunContest::BallStateHook(uint32_t flags) {
  // Later rows win in the same call.
  if (flags & STATE_HIT_BATTER) command = kCommandHitBatter;
  if (flags & STATE_INSIDE_PITCH_HIGH) command = kCommandInsideHigh;
  if (flags & STATE_INSIDE_PITCH_LOW) command = kCommandInsideLow;
  if (flags & (STATE_STRIKE | STATE_HIT_END | STATE_PASSED_END)) command = kCommandPitchOver;
  BallStateTrace(flags);
}

void HomeRunContest::BallStateTrace(uint32_t flags) {
  static const struct {
    uint32_t bit;
    const char* name;
  } kNames[] = {
      {STATE_IN_PITCH, "STATE_IN_PITCH"},
      {STATE_IN_THROW, "STATE_IN_THROW"},
      {STATE_HIT_BATTER, "STATE_HIT_BATTER"},
      {STATE_INSIDE_PITCH_HIGH, "STATE_INSIDE_PITCH_HIGH"},
      {STATE_INSIDE_PITCH_LOW, "STATE_INSIDE_PITCH_LOW"},
      {STATE_HEADS_UP, "STATE_HEADS_UP"},
      {STATE_PASSED_TARGET, "STATE_PASSED_TARGET"},
      {STATE_STRIKE, "STATE_STRIKE"},
      {STATE_HIT_END, "STATE_HIT_END"},
      {STATE_PASSED_END, "STATE_PASSED_END"},
      {STATE_IN_HIT, "STATE_IN_HIT"},
      {STATE_FAIR_BALL, "STATE_FAIR_BALL"},
      {STATE_SITTING_FAIR, "STATE_SITTING_FAIR"},
      {STATE_FOUL_BALL, "STATE_FOUL_BALL"},
      {STATE_SITTING_FOUL, "STATE_SITTING_FOUL"},
      {STATE_GROUND_RULE_DOUBLE, "STATE_GROUND_RULE_DOUBLE"},
      {STATE_HOME_RUN, "STATE_HOME_RUN"},
      {STATE_HIT_GROUND, "STATE_HIT_GROUND"},
      {STATE_HIT_STADIUM, "STATE_HIT_STADIUM"},
      {STATE_BALL_HELD, "STATE_BALL_HELD"},
  };
  for (const auto& n : kNames) {
    if (flags & n.bit) DebugPrintf("%s\n", n.name);
  }
}

// ---- per frame --------------------------------------------------------------------------------

void HomeRunContest::Update() {
  if (!batterUp) return;
  if (batterSlot < 0) MyAssertFail();
  if (!world->BatterRoleBool()) return;
  world->BatterTimingCopy();
  const int task = world->BatterTaskStateGet();
  // This stands before the pause check, so a finished play moves on even while the game is paused.
  if (task == 4 && play->PlayStateGet() == kPlayOver && play->StateTimerGet() > 1.0f) play->PlayStateSet(kPitchComing);
  if (world->PausedBool()) return;
  if ((world->PadHeldGet(pad) & kButtonCross) && play->StateTimerGet() > 1.0f) {
    if (task == 33 || task == 34) command = kCommandSkip;
    world->TasksIdle();
  }
  // The last swing of a turn waits until it is known whether it left the park.
  if (command != kCommandSkip && entrants[current].outs + 1 >= outsPerTurn && swung) {
    if (resultKind == kCaught || resultKind == kInPlay) command = kCommandLastOut;
    else if (resultKind == kNone) return;
  }
  world->BatterUpdate(world->FrameStepGet());
  // A command lasts for one BatterUpdate; left in place, it would be given to the task again next
  // frame.
  command = 0;
  const int state = play->PlayStateGet();
  if (state == kContestOver || state == kContestShown) return;
  const int after = world->BatterTaskStateGet();
  if ((after == 5 || after == 25) && world->BatterTimerRunningBool()) {
    if (entrants[current].outs >= outsPerTurn) {
      NextBatter();
    } else {
      world->BattingTeamFlagsClear();
      world->BatHide();
    }
  }
}

void HomeRunContest::DistanceUpdate() {
  const float t = world->BallClockGet();
  Vec3 at;
  float when = 0.0f;
  if (world->PredictedGroundGet(&at, &when)) {
    if (!(t < when)) return;
  } else if (world->PredictedStadiumGet(&at, &when)) {
    if (!(t < when)) return;
  } else {
    return;
  }
  const float d = ContestDistance(world->BallPositionGet());
  if (world->BallFlagsGet() & (STATE_FAIR_BALL | STATE_HOME_RUN)) {
    if (d > pitchLongest) pitchLongest = d;
  }
  // The test is >= because a fair ball that has just raised pitchLongest now equals it. With 250
  // kept, a ball at 240 leaves the readout alone.
  if (d >= pitchLongest) distanceReadout = d;
}

// ---- scoring -------------------------------------------------------------------------------

void HomeRunContest::LongestUpdate(int e, float d) {
  float& longest = entrants[e].roundLongest[round];
  if (d > longest) longest = d;
}

void HomeRunContest::HomeRunScore(int e) {
  if (e < 0 || e >= kContestEntrantsMax) return;
  Vec3 at;
  float when = 0.0f;
  float d;
  if (world->PredictedGroundGet(&at, &when) || world->PredictedStadiumGet(&at, &when)) {
    d = ContestDistance(at);
  } else {
    // A path with no contact at all still left the park (the play manager has said so
    // already): it counts with the longest distance the meter measured.
    d = pitchLongest;
  }
  LongestUpdate(e, d);
  pitchLongest = 0.0f;
  distanceReadout = 0.0f;
  ++entrants[e].roundHomeRuns[round];
}

void HomeRunContest::OutScore(int e) {
  if (e < 0 || e >= kContestEntrantsMax) return;
  ContestEntrant& r = entrants[e];
  // NextBatter calls this without checking, so a turn whose last out is already counted must not
  // gain another or post a second event.
  if (r.outs >= outsPerTurn) return;
  if (world->BallFlagsGet() & STATE_FAIR_BALL) {
    Vec3 at;
    if (world->FirstGroundGet(&at) || world->FirstStadiumGet(&at)) LongestUpdate(e, ContestDistance(at));
  }
  ++r.outs;
  const int32_t payload[2] = {r.outs, e};
  world->EventPost(kEventOut, payload, 2);
  pitchLongest = 0.0f;
}

// ---- turns and rounds ------------------------------------------------------------------------

int HomeRunContest::NextActiveEntrant() const {
  for (int i = current + 1; i < entrantCount; ++i) {
    if (entrants[i].active) return i;
  }
  return entrantCount;
}

void HomeRunContest::NextBatter() {
  OutScore(current);
  current = NextActiveEntrant();
  if (current == entrantCount) {
    RoundClose();
    // RoundClose has already advanced `round` if the round was decided. Seven or more entrants
    // play three rounds, three to six play two, and one or two play one. A round to be replayed
    // leaves `round` unchanged, so the contest goes on.
    if ((round >= 3 && entrantCount >= 7) || (round >= 2 && entrantCount < 7) || (round >= 1 && entrantCount < 3)) {
      play->PlayStateSet(kContestOver);
      return;
    }
    current = 0;
    while (current < entrantCount && !entrants[current].active) ++current;
    if (current == entrantCount) current = 0;
    play->RoundOverSet();
  }
  BatterSetup();
  play->PitchEnd(4);
  world->MegavueShow(current);
}

// The two results have opposite senses: RoundLeader gives 0 when it found a winner, RoundCut gives
// 1 when it cut. If neither succeeded, `round` stays and the same entrants bat again.
void HomeRunContest::RoundClose() {
  play->ReplayFlagSet(0);
  int done = 0;
  if (round == 0) {
    if (entrantsInRound >= 1 && entrantsInRound <= 2) done = RoundLeader() == 0;
    else if (entrantsInRound >= 3 && entrantsInRound <= 10) done = RoundCut();
  } else if (round == 1) {
    if (entrantsInRound == 2) done = RoundLeader() == 0;
    else if (entrantsInRound == 4) done = RoundCut();
  } else if (round == 2) {
    done = RoundLeader() == 0;
  }
  if (done) ++round;
}

// The size changes only after a successful cut, so eight entrants without a home run are still
// eight in the replay.
int HomeRunContest::RoundCut() {
  if (round == 0 && entrantsInRound >= 7) {
    const int r = CutToFour();
    if (r) entrantsInRound = 4;
    return r;
  }
  const int r = CutToTwo();
  if (r) entrantsInRound = 2;
  return r;
}

// An exact tie gives 0 both ways round, so a scan that replaces its candidate only on 1 keeps the
// lower index.
int HomeRunContest::Beats(int a, int b) const {
  const ContestEntrant& x = entrants[a];
  const ContestEntrant& y = entrants[b];
  if (x.roundHomeRuns[round] != y.roundHomeRuns[round]) return x.roundHomeRuns[round] > y.roundHomeRuns[round];
  return x.roundLongest[round] > y.roundLongest[round];
}

int HomeRunContest::RoundLeader() {
  int best = 0;
  int anyone = 0;
  for (int j = 0; j < entrantCount; ++j) {
    ContestEntrant& r = entrants[j];
    if (!r.active) continue;
    if (r.roundHomeRuns[round] == 0) {
      // If nobody homered, each active entrant has passed through here and starts the replay with
      // no outs.
      r.outs = 0;
      continue;
    }
    anyone = 1;
    // Starting from entrant 0 works even when it has no home run: the first entrant with one beats
    // its count of 0.
    if (Beats(j, best)) best = j;
  }
  if (!anyone) {
    play->ReplayFlagSet(1);
    return 1;
  }
  for (ContestEntrant& r : entrants) r.active = 0;
  ContestEntrant& w = entrants[best];
  w.active = 1;
  w.totalHomeRuns = static_cast<int16_t>(w.totalHomeRuns + w.roundHomeRuns[round]);
  if (w.roundLongest[round] > w.longestOverall) w.longestOverall = w.roundLongest[round];
  ++w.roundsPassed;
  play->ReplayFlagSet(0);
  return 0;
}

int HomeRunContest::Cut(int k) {
  int anyone = 0;
  for (int j = 0; j < entrantCount; ++j) anyone |= entrants[j].active && entrants[j].roundHomeRuns[round] > 0;
  if (!anyone) {
    for (ContestEntrant& r : entrants) r.outs = 0;
    play->ReplayFlagSet(1);
    return 0;
  }
  int picks[4];
  int picked = 0;
  // Each pass takes the best entrant left, and k must not exceed the 4 places in picks. Home runs
  // of 2, 0 and 1 with k = 2 pick entrant 0, then entrant 2. Entrants without a home run can fill
  // the remaining places by longest ball.
  for (; picked < k; ++picked) {
    int candidate = -1;
    for (int j = 0; j < entrantCount; ++j) {
      if (!entrants[j].active) continue;
      if (candidate < 0 || Beats(j, candidate)) candidate = j;
    }
    if (candidate < 0) break;
    picks[picked] = candidate;
    // Keeps the next pass from picking the same entrant again; the flag is set back below.
    entrants[candidate].active = 0;
  }
  for (ContestEntrant& r : entrants) r.active = 0;
  for (int p = 0; p < picked; ++p) {
    ContestEntrant& r = entrants[picks[p]];
    r.active = 1;
    if (r.roundLongest[round] > r.longestOverall) r.longestOverall = r.roundLongest[round];
    r.totalHomeRuns = static_cast<int16_t>(r.totalHomeRuns + r.roundHomeRuns[round]);
    // Without this OutScore would refuse the survivor's outs in the next round, because his turn
    // would already count as full.
    r.outs = 0;
    ++r.roundsPassed;
  }
  return 1;
}

int HomeRunContest::IsAdvancing(int e) const {
  if (e < 0 || e >= entrantCount || !entrants[e].active) return 0;
  int ahead = 0;
  for (int j = 0; j < entrantCount; ++j) {
    if (j != e && entrants[j].active && Beats(j, e)) ++ahead;
  }
  // q is how many entrants may be ahead, one less than the places: 3 for a cut to four, 1 for a
  // cut to two, 0 for the winner. Ties put nobody ahead, so before any ball is hit in a round each
  // active entrant gets 1.
  int q = 0;
  if (round == 0) q = entrantsInRound <= 2 ? 0 : entrantsInRound <= 6 ? 1 : 3;
  else if (round == 1) q = entrantsInRound == 4 ? 1 : 0;
  return ahead <= q;
}
