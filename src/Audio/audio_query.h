// The audio parts' only view of the match: one-line forwards to the match object, its
// scorer and its two teams. Team numbers: 0 the visitors, 1 the home team.
#pragma once

class CBaserunner;
class CBatter;
class CHuman;

namespace AudioQuery {
int OutsGet();
int StrikesGet();
int BallsGet();
int RunsGet(int team);
int RunnersOnGet();
int DefenseTeamGet();
int BasePathBool(int first, int last);
CBaserunner* BasePathPlayerGet(int first, int last);
CHuman* BasePathHumanGet(int first, int last);
CBatter* BatterGet();
int RunnerForcedBool(int slot);
}  // namespace AudioQuery
