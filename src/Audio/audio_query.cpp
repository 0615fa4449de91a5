#include "src/Audio/audio_query.h"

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

}  // namespace AudioQuery
