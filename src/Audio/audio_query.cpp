/*
 * Reads the live match through g_playBall and g_ballManager at every call and keeps no copy, so an
 * answer holds only for the moment it is asked. Where a getter tests Contest(), it does so before
 * touching the scorer or teams; the base-path, batter and position-finding calls have no such test
 * and read the match in either program.
 */
#include "src/Audio/audio_query.h"

#include "core/program.h"
#include "sim/ball_manager.h"
#include "sim/baserunner.h"
#include "sim/human.h"
#include "sim/play_ball.h"

namespace AudioQuery {

namespace {
// The home-run contest has no ball game around it: no count, no runs, nobody on base and
// no fielder in the play; its outs are the batting entrant's.
bool Contest() { return g_program == kProgramContest; }
}  // namespace

// Null until the contest program sets them; OutsGet and RunnerForcedBool then answer 0.
int (*contestOutsGet)() = nullptr;
int (*contestAdvancingGet)() = nullptr;

int OutsGet() {
  if (Contest()) return contestOutsGet != nullptr ? contestOutsGet() : 0;
  return g_playBall.scorer.outs;
}
int StrikesGet() { return Contest() ? 0 : g_playBall.scorer.strikes; }
int BallsGet() { return Contest() ? 0 : g_playBall.scorer.balls; }
int RunsGet(int team) {
  if (Contest()) return 0;
  return team == 0 ? g_playBall.scorer.awayRuns : g_playBall.scorer.homeRuns;
}
int RunnersOnGet() {
  if (Contest()) return 0;
  // Each range counts once however many runners it holds: runners at positions 1 and 2 give 1, at
  // 1 and 3 give 2.
  return BasePathBool(1, 2) + BasePathBool(3, 4) + BasePathBool(5, 7);
}
int DefenseTeamGet() { return g_playBall.DefenseGet()->side; }
int BasePathBool(int first, int last) { return g_playBall.OffenseGet()->BasePathBool(first, last) ? 1 : 0; }
CBaserunner* BasePathPlayerGet(int first, int last) { return g_playBall.OffenseGet()->BasePathPlayerGet(first, last); }
CHuman* BasePathHumanGet(int first, int last) { return g_playBall.OffenseGet()->BasePathHumanGet(first, last); }
CBatter* BatterGet() { return g_playBall.OffenseGet()->BatterGet(); }
int RunnerForcedBool(int slot) {
  if (Contest()) return contestAdvancingGet != nullptr ? contestAdvancingGet() : 0;
  return g_playBall.scorer.RunnerForcedBool(slot);
}

int RunnersSettledBool() {
  CScorer& scorer = g_playBall.scorer;
  if (scorer.ForceBool() || scorer.ForcedCountGet() > 0 || scorer.BaseSharedBool()) return 0;
  // Even positions lie between bases, so one runner at 2, between first and second, is enough to
  // answer 0.
  for (int index = 0; index <= 6; index += 2) {
    if (BasePathBool(index, 0)) return 0;
  }
  return 1;
}

int OnBaseBool(int slot) {
  if (Contest()) return 0;
  const int* bases = g_playBall.scorer.runnersAtPitch;
  // Rejecting negative slots first keeps -1 from matching a base entry that holds -1.
  return slot >= 0 && (bases[1] == slot || bases[2] == slot || bases[3] == slot) ? 1 : 0;
}

// Differs from RunnerForcedBool only in the contest, where this stays 0 and never asks
// contestAdvancingGet.
int ForcedRunnerBool(int slot) { return Contest() ? 0 : g_playBall.scorer.RunnerForcedBool(slot); }
int BallFielderGet() { return g_playBall.DefenseGet()->ballHandlerSlot; }
CHuman* FielderGet(int slot) { return Contest() ? nullptr : g_playBall.DefenseGet()->HumanGet(slot); }

// A missing fielder yields the origin, which a caller can't tell from a real position;
// FielderPosFind reports that case instead.
void FielderPosGet(int slot, float out[3]) {
  const CHuman* h = FielderGet(slot);
  const Vec3 p = h != nullptr ? h->PosGet() : Vec3{0, 0, 0};
  out[0] = p.x;
  out[1] = p.y;
  out[2] = p.z;
}

namespace {
int PosFind(CHuman* h, float out[3]) {
  if (h == nullptr || h->body == nullptr) return 0;
  const Vec3 p = h->PosGet();
  out[0] = p.x;
  out[1] = p.y;
  out[2] = p.z;
  return 1;
}
}  // namespace

int FielderPosFind(int slot, float out[3]) {
  if (slot < 0 || slot >= CTeam::kSlots) return 0;
  return PosFind(g_playBall.DefenseGet()->HumanGet(slot), out);
}

int RunnerPosFind(int slot, float out[3]) {
  // This also bounds the slot, so it must precede the indexing of slots below.
  if (RunnerPathGet(slot) < 0) return 0;
  return PosFind(&g_playBall.OffenseGet()->slots[slot].runner, out);
}

int RunnerBaseGet(int slot) {
  if (Contest()) return 0;
  // Rows are {first, last, base}: positions 4 and 5 give 3, 2 and 3 give 2, and 1 alone gives 1.
  // Positions 0, 6 and 7 fall through to 4.
  static constexpr int kRange[3][3] = {{4, 5, 3}, {2, 3, 2}, {1, 0, 1}};
  for (const auto& r : kRange) {
    const CBaserunner* runner = BasePathPlayerGet(r[0], r[1]);
    if (runner != nullptr && runner->SlotGet() == slot) return r[2];
  }
  return 4;
}

int RunnerPathGet(int slot) {
  CTeam* team = g_playBall.OffenseGet();
  if (slot < 0 || slot >= CTeam::kSlots) return -1;
  CBPlayer& b = team->slots[slot];
  // A runner already put out can still have the runner role, so both are checked.
  if (b.RoleGet() != ROLE_RUNNER || g_playBall.scorer.OutBool(slot)) return -1;
  return b.runner.basePathIndex;
}

int PlayDecidedBool() { return g_playBall.scorer.playDecided; }

void BallPosGet(float out[3]) {
  const Vec3 p = g_ballManager.BallPosition();
  out[0] = p.x;
  out[1] = p.y;
  out[2] = p.z;
}

int BallHeldBool() { return g_ballManager.holder != nullptr ? 1 : 0; }

}  // namespace AudioQuery
