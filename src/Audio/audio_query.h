// The audio parts' only view of the match: one-line forwards to the match object, its
// scorer and its two teams. Team numbers: 0 the visitors, 1 the home team.
#pragma once

class CBaserunner;
class CBatter;
class CHuman;

namespace AudioQuery {
// In the home-run contest: the outs of the entrant at the plate (set by the contest program).
extern int (*contestOutsGet)();
// In the contest the scorer's runner test answers whether the entrant at the plate stands to
// go on to the next round (set by the contest program).
extern int (*contestAdvancingGet)();
int OutsGet();
int StrikesGet();
int BallsGet();
int RunsGet(int team);
int RunnersOnGet();
// No force play open, no runner forced, no two runners on one base-path position and
// nobody between bases.
int RunnersSettledBool();
int OnBaseBool(int slot);        // the slot is one of the three base occupants at the pitch
int ForcedRunnerBool(int slot);  // the slot must advance on this play
int DefenseTeamGet();
int BasePathBool(int first, int last);
CBaserunner* BasePathPlayerGet(int first, int last);
CHuman* BasePathHumanGet(int first, int last);
CBatter* BatterGet();
int RunnerForcedBool(int slot);
int BallFielderGet();  // the fielding team's slot who plays the ball, -1 when none
CHuman* FielderGet(int slot);
void FielderPosGet(int slot, float out[3]);
// Where the fielder of that slot, or the batting team's runner of that slot, stands: 0
// (and nothing written) when the slot has no such person with a body.
int FielderPosFind(int slot, float out[3]);
int RunnerPosFind(int slot, float out[3]);
// 3, 2 or 1: the base the batting team's runner of that slot is on or running to; 4 when
// he is on none of them.
int RunnerBaseGet(int slot);
// The base-path position (0-7) of the batting team's runner of that slot; -1 when the slot
// holds no runner who still counts.
int RunnerPathGet(int slot);
// The play has been judged (the scorer's play-decided word).
int PlayDecidedBool();
// The ball's position, and whether a player holds it.
void BallPosGet(float out[3]);
int BallHeldBool();
}  // namespace AudioQuery
