// The baserunner role of a line-up slot. From the moment a batter heads for first base
// until he scores or leaves the field, the role keeps where the person is on the base
// path, which base he runs to, whether he goes forward or back and which base he
// touches, and it orders his body through the slot's state code (100-121), which the
// body's runner task takes and clears. The moves and how bases are recognised live in
// baserunner.cpp; who decides to run, hold, go back or steal (the computer, the
// controller and the lead machine) in baserunner_ai.cpp.
//
// Base-path index (basePathIndex): 0 home to first, 1 on first, 2 first to second, 3 on
// second, 4 second to third, 5 on third, 6 third to home, 7 crossed home; -1 leaving after
// an out, 8 scored and leaving. A runner on base b has index 2b - 1.
//
// Runner states (runState): 1 scored, 3 going back, 5 leading off, 6 secondary lead,
// 7 leaving for the dugout, 8 put out and finishing his run, 10 sent back, 11 running,
// 12 finishing at the base, 17 touched his base, 18 after the secondary lead, 20 going to
// the hold point, 21 holding there, 22 finishing run (event 41), 23 rounding a base.
#pragma once

#include <cstdint>

#include "core/vector_math.h"
#include "sim/human.h"
#include "sim/runner_world.h"

class CBaserunner : public CHuman {
public:
    CBaserunner();
    ~CBaserunner() override {}

    void WorldSet(RunnerWorld* worldArg) { world = worldArg; }
    RunnerWorld* WorldGet() const { return world; }

    // ---- called by the slot, the team, the scorer, the coach and the fielders ----
    void Start(int side, int index);
    // Puts him at once on base 1-3, standing there as if he had just reached it (the tuning
    // pages set up game situations by hand).
    void BasePlace(int side, int index, int base);
    void Update(float dt);
    void TaskCodesSet();
    // Out of play: inactive and the slot's state code 0.
    void Deactivate();
    int ReadyBool() const { return runState == 5 ? 1 : 0; }
    int BaseIsMineBool(int base) const;
    int RunningBool();
    int RunningBackBool();
    float TimeToBase(int base);
    void Advance(int flag);
    void Retreat(int flag);
    void RunTo(int base, int flag);
    void SendTwoBases();
    void SendHome();
    void BackToStart();
    void RunToStart();
    void Hold();
    void RunComplete();
    void BaseReach();
    void Arrive(int base);
    void OutFinish();
    void ToDugout();
    void PlayEnd();

    // ---- moves and steps ----
    void ReturnTo(int base, int variant);
    void NearBaseStep();
    void HomeEnd(float margin);
    void RunEnd();
    int AheadMarginBool(int base);
    void HomeTurnCheck();
    void HomeTrotCheck();
    void OutWaitStep();
    void BaseTouchStep();
    void PathIndexUpdate();
    // Hands the target point to the body. While the body stands in its base stance the
    // point it steers by is kept, except for an order that sends it running (run), which
    // must carry its own target.
    void TargetPublish(int run = 0);
    void Finish();
    void Round();
    void RunThrough();
    void OutRun();
    void ScoreStep();
    void LeaveStep();
    float SpeedRatio() const;
    int NextBaseClearBool();

    // ---- decisions (baserunner_ai.cpp) ----
    void RoleStep();
    void ComputerStep();
    void HumanStep();
    void LeadUpdate();
    void StealDecide();
    int PickoffReturn();
    int BaseAloneBool();

    // The runner's own line-up slot.
    int SlotGet() const { return position; }
    // The target point: the last row of targetMatrix.
    Vec3 TargetPointGet() const { return Vec3{targetMatrix[12], targetMatrix[13], targetMatrix[14]}; }
    Vec3 TaskPointGet() const { return Vec3{taskMatrix[12], taskMatrix[13], taskMatrix[14]}; }
    void TargetPointSet(const Vec3& p);

    // ---- fields other roles read ----
    int basePathIndex = -1;  // path index, above; -1 before the first start
    int targetBase = 0;      // 1-4: the base he runs to
    int runningBack = 0;     // 1 while he runs back to a base behind him
    int onBase = 0;          // the base 1-4 he touches now, 0 between bases
    float targetMatrix[16];  // identity, last row the target point
    float taskMatrix[16];    // the copy the runner task steers by
    int spare340 = 0;  // a word of the runner record: cleared at every start, read by nothing
    int animWord = 0;  // copied each frame from the skeleton's animation record; nothing decides on it
    float slideDistance = 18.0f;  // within this of the target the near-base decision is taken; a fixed margin
    int nearBaseDone = 0;
    float roundDistance = 15.0f;  // feet; a fixed margin
    float advanceMargin = 2.5f;  // seconds to spare to go on; a fixed margin
    float holdMargin = 3.0f;  // seconds to spare on a loose ball; a fixed margin
    float stopMargin = 0.5f;  // seconds; a fixed margin
    int stealFlag = 0;       // 0 none; 1, 2: he goes on the pitch
    float stealJump = 0.0f;  // seconds into the delivery at which a stealer starts
    float baseAnim = 0.0f;
    float decisionBias = 0.5f;  // seconds added to the defence's time in the running decisions; fixed
    float inputWait = 0.0f;
    float timeAtBase = 0.0f;  // seconds on the base he touches
    int leadCount = 0;  // cleared with each lead; no rule reads it
    int scoreSeen = 0;
    float elapsed = 0.0f;
    int holdFlag = 0;
    int leadStepDone = 0;  // cleared with each lead; no rule reads it
    float inputWaitReload = 0.5f;
    int lastAction = -1;
    float stealJumpBase = 0.63f;
    int pitcherId = -1;
    int leadSteps = 0;
    int stealChecked = 0;
    int runState = 0;  // the runner state, above

private:
    void RunWordsClear();  // the words a new time on the bases starts from
    RunnerWorld* W() { return world; }
    Vec3 BasePoint(int base);
    int AwardsBool();
    void TurnSet(int turn);
    void RunOffPost();
    int FieldingHolds() { return W()->HolderSlotGet() != -1 ? 1 : 0; }
    int Occupied(int index) { return W()->PathBool(index, 0); }
    void Post(int event, const int32_t* words, int count) { W()->EventPost(event, words, count); }

    RunnerWorld* world;
    float frameTime = 0.0f;  // this frame's time step, kept by Update
};

// A runner the computer plays; the decisions are those of CBaserunner.
class CBaserunnerAI : public CBaserunner {
public:
    ~CBaserunnerAI() override {}
};
