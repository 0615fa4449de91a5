#include "src/Audio/audio_query.h"

#include "sim/baserunner.h"
#include "sim/human.h"
#include "sim/play_ball.h"

namespace AudioQuery {

int OutsGet() { return g_playBall.scorer.outs; }
int StrikesGet() { return g_playBall.scorer.strikes; }
int BallsGet() { return g_playBall.scorer.balls; }
int RunsGet(int team) { return team == 0 ? g_playBall.scorer.awayRuns : g_playBall.scorer.homeRuns; }
int RunnersOnGet() { return BasePathBool(1, 2) + BasePathBool(3, 4) + BasePathBool(5, 7); }
int DefenseTeamGet() { return g_playBall.DefenseGet()->side; }
int BasePathBool(int first, int last) { return g_playBall.OffenseGet()->BasePathBool(first, last) ? 1 : 0; }
CBaserunner* BasePathPlayerGet(int first, int last) { return g_playBall.OffenseGet()->BasePathPlayerGet(first, last); }
CHuman* BasePathHumanGet(int first, int last) { return g_playBall.OffenseGet()->BasePathHumanGet(first, last); }
CBatter* BatterGet() { return g_playBall.OffenseGet()->BatterGet(); }
int RunnerForcedBool(int slot) { return g_playBall.scorer.RunnerForcedBool(slot); }

int RunnersSettledBool() {
  CScorer& scorer = g_playBall.scorer;
  if (scorer.ForceBool() || scorer.ForcedCountGet() > 0 || scorer.BaseSharedBool()) return 0;
  for (int index = 0; index <= 6; index += 2) {
    if (BasePathBool(index, 0)) return 0;
  }
  return 1;
}

int OnBaseBool(int slot) {
  const int* bases = g_playBall.scorer.runnersAtPitch;
  return slot >= 0 && (bases[1] == slot || bases[2] == slot || bases[3] == slot) ? 1 : 0;
}

int ForcedRunnerBool(int slot) { return g_playBall.scorer.RunnerForcedBool(slot); }
int BallFielderGet() { return g_playBall.DefenseGet()->ballHandlerSlot; }
CHuman* FielderGet(int slot) { return g_playBall.DefenseGet()->HumanGet(slot); }

void FielderPosGet(int slot, float out[3]) {
  const Vec3 p = FielderGet(slot)->PosGet();
  out[0] = p.x;
  out[1] = p.y;
  out[2] = p.z;
}

int RunnerBaseGet(int slot) {
  static constexpr int kRange[3][3] = {{4, 5, 3}, {2, 3, 2}, {1, 0, 1}};
  for (const auto& r : kRange) {
    const CBaserunner* runner = BasePathPlayerGet(r[0], r[1]);
    if (runner != nullptr && runner->SlotGet() == slot) return r[2];
  }
  return 4;
}

}  // namespace AudioQuery
