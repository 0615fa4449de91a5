// The runner's moves: where he is on the base path, which base he touches, the run
// orders of the coach, the scorer and the decisions, how a run ends near the base, and
// scoring and leaving the field.
#include "sim/baserunner.h"
#include "core/game_events.h"

#include "core/data.h"
#include "platform/rand.h"
#include "sim/ball_manager.h"
#include "sim/field_spots.h"

namespace {

// Height is ignored, so a body raised or lowered by its animation measures the same distance to a
// base.
float GroundDist(const Vec3& a, const Vec3& b) { return MathSqrt(VecDistSqXZ(&a, &b)); }

bool RunningAction(int a) { return a == 15 || a == 16 || a == 18; }

// Copies the bits, not the rounded value: event words are int32_t, and a plain assignment would
// turn 12.7 into 12. The memcpy also avoids reading a float through an integer pointer.
void PutFloat(int32_t* w, float f) { __builtin_memcpy(w, &f, sizeof f); }

// The codes the body's runner task answers, in the task's order; -1 marks the word of the
// table that the role leaves as it is.
constexpr int32_t kTaskCodes[21] = {100, 101, 102, 104, 105, 107, 108, 109, -1, 110, 111,
                                    112, 113, 114, 115, 116, 117, 118, 119, 120, 121};

}  // namespace

// Builds an identity matrix in targetMatrix (i % 5 == 0 picks 0, 5, 10 and 15) with first base as
// its translation. taskMatrix stays zero until Start or BasePlace copies the target into it.
CBaserunner::CBaserunner() : world(RunnerWorld_Program()) {
    for (int i = 0; i < 16; ++i) targetMatrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    // Zero until the field points are set up; Start sets the real target anyway.
    const Vec3 first = g_baserunnerPositions[1];
    targetMatrix[12] = first.x;
    targetMatrix[13] = first.y;
    targetMatrix[14] = first.z;
    for (int i = 0; i < 16; ++i) taskMatrix[i] = 0.0f;
}

Vec3 CBaserunner::BasePoint(int base) { return W()->BasePointGet(base, 1); }

int CBaserunner::AwardsBool() { return W()->HomeRunAwardBool() || W()->GroundRuleDoubleAwardBool() ? 1 : 0; }

void CBaserunner::TurnSet(int turn) { W()->TurnIndexSet(this, turn); }

// Changes the translation alone, and just in targetMatrix. The new point reaches taskMatrix at the
// next TargetPublish, so an order has to do both.
void CBaserunner::TargetPointSet(const Vec3& p) {
    targetMatrix[12] = p.x;
    targetMatrix[13] = p.y;
    targetMatrix[14] = p.z;
    targetMatrix[15] = 1.0f;
}

void CBaserunner::TargetPublish(int run) {
    // While the body stands in the base stance it keeps the point it steers by. A run order
    // given there carries its target at once: the body takes the order in its next step,
    // and a run toward the point it stands on ends in the same step, back in the stance,
    // so a later publish would never come (a runner held off his base stayed there).
    if (W()->RunnerActionGet(this) == 1 && !run) return;
    for (int i = 0; i < 16; ++i) taskMatrix[i] = targetMatrix[i];
}

void CBaserunner::TaskCodesSet() { W()->TaskCodesSet(this, kTaskCodes, 21); }

// ---------------------------------------------------------------------------------------
// Start and the frame step

// The words of a runner's last time on the bases that a new one starts from scratch.
void CBaserunner::RunWordsClear() {
    // lastAction goes to -1 so that the first Update does not take the previous runner's action 1
    // for a stance just left. elapsed restarts the 2 s during which BaseTouchStep accepts no base.
    leadSteps = 0;
    pitcherId = W()->PitcherIdGet();
    runningBack = 0;
    leadCount = 0;
    elapsed = 0.0f;
    inputWait = 0.0f;
    leadStepDone = 0;
    lastAction = -1;
    stealChecked = 0;
}

// Binds the body, then picks a destination: batter actions 5, 21 and 25 go straight to the dugout
// (state 7), otherwise the target is base 4 on a home run award, 2 on a ground rule double, else
// 1. basePathIndex must be 0 before the turn is chosen, because TimeToBase(1) reads it.
void CBaserunner::Start(int side, int index) {
    RunWordsClear();
    basePathIndex = 0;
    onBase = 0;

    MY_ASSERT(W()->BodyBind(this, side, index));
    TaskCodesSet();

    runState = 11;
    const int batterAction = W()->BatterActionGet(this);
    if (batterAction == 5 || batterAction == 21 || batterAction == 25) {
        TargetPointSet(W()->DugoutPointGet());
        runState = 7;
    } else {
        targetBase = W()->HomeRunAwardBool() ? 4 : W()->GroundRuleDoubleAwardBool() ? 2 : 1;
        TargetPointSet(BasePoint(targetBase));
    }
    // Copied directly, since TargetPublish would drop the copy if the body's action is 1.
    for (int i = 0; i < 16; ++i) taskMatrix[i] = targetMatrix[i];
    W()->AssignRunner(this, TaskPointGet());
    if (runState != 7) W()->SpeedBurst(this, 1, 1.25f, 30.0f);

    int turn = -1;
    if (W()->BatterActionGet(this) == 28) {
        if (AwardsBool()) {
            turn = 2;
        } else if (W()->CoachFirstPrimaryGet() < 6) {
            // A first primary below 6, negative values included, plans no turn. From 6 up, the
            // turn is planned if the ball needs longer to first than he does by more than
            // advanceMargin: with 3.7 s for him and a margin of 0.5, a ball time above 4.2 s.
            turn = -1;
        } else if (W()->BallTimeToBase(1) > TimeToBase(1) + advanceMargin) {
            turn = 2;
        }
    }
    TurnSet(turn);

    spare340 = 0;
    animWord = 0;
    active = 1;
    baseAnim = W()->BaseAnimGet(this);
    // A batter can already be out when his run starts. State 7 is excluded because he is on his
    // way to the dugout anyway.
    if (runState != 7 && W()->OutBool(position)) ToDugout();
}

// Puts a runner straight onto a base without a run. If the body cannot be bound it returns before
// changing any field.
void CBaserunner::BasePlace(int side, int index, int base) {
    if (!W()->BodyBind(this, side, index)) return;
    TaskCodesSet();
    RunWordsClear();
    stealFlag = 0;
    holdFlag = 0;
    spare340 = 0;
    animWord = 0;
    TargetPointSet(BasePoint(base));
    for (int i = 0; i < 16; ++i) taskMatrix[i] = targetMatrix[i];
    W()->AssignRunner(this, TaskPointGet());
    W()->TaskIdle(this);
    W()->BodyPlace(this, TaskPointGet());
    baseAnim = W()->BaseAnimGet(this);
    // Already standing on the base: no arrival burst.
    basePathIndex = 2 * base - 1;
    // Target and base are made equal so that Arrive takes its target branch and moves the target
    // on: placed on 2, he ends with onBase 2, path index 3 and target 3.
    targetBase = onBase = base;
    runState = 17;
    active = 1;
    Arrive(base);
}

// The order of the steps matters: the touch sets onBase, the path index is derived from it, and
// the near-base decision reads the index. States 1 and 7 are tested again after these steps, so a
// change made in them is handled in the same frame. ScoreStep itself moves to 7, but the else
// leaves LeaveStep to the next frame.
void CBaserunner::Update(float dt) {
    if (!active) return;
    frameTime = dt;
    elapsed += dt;
    // Set here as well as at the end, because the pending-code return below skips the rest of the
    // frame.
    W()->AdvancingSet(this, runningBack ? 0 : 1);
    // A code the body has not taken yet: no new order on top of it.
    if (W()->SlotStateGet(this) != 0) return;

    // Rebuilt every frame from controlledCopy, so automatic running overrides the setting without
    // losing it.
    computerControlled = W()->AutoRunningBool() ? 1 : controlledCopy;
    if (holdFlag && W()->RunnersStillBool()) holdFlag = 0;

    if (runState == 8) {
        OutWaitStep();
    } else if (runState != 1 && runState != 7 && !W()->FrozenBool()) {
        if (computerControlled && W()->RunnerActionGet(this) != 11) ComputerStep();
        BaseTouchStep();
        if (runState != 7) {
            PathIndexUpdate();
            NearBaseStep();
            RoleStep();
        }
    }
    if (runState == 1) {
        ScoreStep();
    } else if (runState == 7) {
        LeaveStep();
    }

    lastPosition = W()->PosGet(this);
    W()->SpeedBurstUpdate(this);
    // lastAction still holds the previous frame's action. TargetPublish refuses while the action
    // is 1, so the copy happens on the frame the body leaves the stance, delivering a target that
    // was set while it stood.
    if (lastAction == 1) TargetPublish();
    lastAction = W()->RunnerActionGet(this);
    W()->AdvancingSet(this, runningBack ? 0 : 1);
}

void CBaserunner::Deactivate() {
    active = 0;
    W()->SlotStateSet(this, 0);
}

// ---------------------------------------------------------------------------------------
// Queries

int CBaserunner::BaseIsMineBool(int base) const {
    // A runner standing on a base owns that one alone; between bases he owns his target. On first
    // with target 2, base 1 is his and base 2 is not.
    return base == onBase || (onBase == 0 && base == targetBase) ? 1 : 0;
}

int CBaserunner::RunningBool() { return RunningAction(W()->RunnerActionGet(this)) ? 1 : 0; }

int CBaserunner::RunningBackBool() { return RunningBool() && runningBack == 1 ? 1 : 0; }

// Seconds to cover 90 units at the reference speed, less one: a speed of 30 gives 2.0 and 25 gives
// 2.6, so a slower runner has the larger value. referenceSpeed must not be 0.
float CBaserunner::SpeedRatio() const { return 90.0f / referenceSpeed - 1.0f; }

// Estimates seconds to a base. For a base next to his place on the path it is the straight
// distance plus 0.2 s, scaled by 0.85: 60 units at speed 30 give (2 + 0.2) x 0.85 = 1.87. Bases
// past home answer 100, a time too long to win any comparison.
float CBaserunner::TimeToBase(int base) {
    if (base > 4) return 100.0f;
    const int p = basePathIndex;
    const Vec3 pos = W()->PosGet(this);
    const bool adjacent = (p == 0 && base == 1) || (p >= 1 && p <= 3 && (base == 1 || base == 2)) ||
                          (p >= 3 && p <= 5 && (base == 2 || base == 3)) ||
                          ((p == 5 || p == 6) && (base == 3 || base == 4)) || (p == 7 && base == 3);
    if (adjacent) return (GroundDist(pos, BasePoint(base)) / referenceSpeed + 0.2f) * 0.85f;

    // c is the next base ahead of the path index. A farther target adds up the legs by way of it:
    // index 2 to base 4 is the distance to second, then second to third, then third to home. Index
    // 5 to base 1 goes down from third through second. These sums get the 0.85 but not the 0.2 s.
    const int c = (p + 1) / 2 + 1;
    const int up = base > c;
    int b = up ? c : p / 2 + 1;
    float t = GroundDist(pos, BasePoint(b)) / referenceSpeed;
    if (up) {
        for (; b < base; ++b) t += GroundDist(BasePoint(b), BasePoint(b + 1)) / referenceSpeed;
    } else {
        for (; b > base && b > 0; --b) t += GroundDist(BasePoint(b), BasePoint(b - 1)) / referenceSpeed;
    }
    return t * 0.85f;
}

// Judges a run from one base to the next, not from where he is now: his position is not read. With
// the ball 4 s away, no bias, speed 30 and a slide distance of 15, the margin is 4 - 2 - 0.5 =
// 1.5, so he may go.
int CBaserunner::AheadMarginBool(int base) {
    return W()->BallTimeToBase(base) + decisionBias - SpeedRatio() - slideDistance / referenceSpeed >= 0.0f
               ? 1
               : 0;
}

// Looks at the base he is on or nearing (p / 2 + 1: index 1 gives 1, index 2 gives 2). A ball
// holder within 10 units of it blocks the advance. With no holder, a handler in slots 0 to 8
// blocks it when he is that close and the ball is also less than 1.5 s away.
int CBaserunner::NextBaseClearBool() {
    const int p = basePathIndex;
    if (p > 5 || !nearBaseDone || W()->RunnerActionGet(this) == 11 || Occupied(p + 2)) return 0;
    const int b = p / 2 + 1;
    const Vec3 base = BasePoint(b);
    const int h = W()->HolderSlotGet();
    if (h != -1) {
        const Vec3 at = W()->FielderPosGet(h);
        return VecDistSq(&at, &base) < 100.0f ? 0 : 1;
    }
    const int handler = W()->BallHandlerSlotGet();
    if (handler >= 9 || handler < 0) return 1;
    const Vec3 at = W()->FielderPosGet(handler);
    return VecDistSq(&at, &base) < 100.0f && W()->BallTimeToBase(b) < 1.5f ? 0 : 1;
}

// ---------------------------------------------------------------------------------------
// Where he is on the path

void CBaserunner::PathIndexUpdate() {
    // Crossed home, scored or leaving: the scoring and leaving steps own these values.
    if (basePathIndex == -1 || basePathIndex == 7 || basePathIndex == 8) return;
    // Odd indices stand for a base (2 x base - 1) and even ones for the stretch between two bases,
    // with 0 before first and 6 before home.
    if (onBase != 0) {
        basePathIndex = 2 * onBase - 1;
        return;
    }
    // The direction picks which end of the stretch the target is, so both ways give one index:
    // forward to 2 is 2 x (2 - 1) = 2, and back to 1 is 2 x (1 - 0) = 2.
    const int p = 2 * (targetBase - (runningBack ? 0 : 1));
    MY_ASSERT(p >= 0 && p <= 6);
    basePathIndex = p;
}

void CBaserunner::BaseTouchStep() {
    if (W()->TouchedBaseGet(this) == -1) {
        // Must come before onBase is cleared, as the call needs the base he has just left.
        if (onBase != 0) W()->TagOutAtBase(onBase, position);
        onBase = 0;
        return;
    }
    // Early in a run he can still be close to where he started, so touches do not count until 2 s
    // have passed. The loss of a base above is handled regardless.
    if (elapsed < 2.0f) return;
    if (runState == 6 || runState == 18 || runState == 20 || runState == 21) return;

    const Vec3 pos = W()->PosGet(this);
    int d;
    // The nearest base follows from the side of the diamond: within 30 units of the middle line it
    // is second (z below 0) or home, outside it third (x below 0) or first. For example (-50, 0,
    // 10) gives 3.
    if (pos.x > -30.0f && pos.x < 30.0f) {
        d = pos.z < 0.0f ? 2 : 4;
    } else {
        d = pos.x < 0.0f ? 3 : 1;
    }
    if (d == 4) {
        // Home is never touched here: crossing it is the scoring step's business.
        onBase = 0;
        return;
    }
    const Vec3 point = BasePoint(d);
    // A touch means within 5 units (25 squared). First also counts anywhere beyond the base's x,
    // so a runner who carries on past it keeps the base.
    const bool touching = (d == 1 && pos.x >= W()->BasePointGet(1, 0).x) || VecDistSq(&pos, &point) <= 25.0f;
    if (!touching) {
        onBase = 0;
        return;
    }
    if (d != onBase) {
        Arrive(d);
        return;
    }
    // Back on the base he already had, in action 1 with the ball held: the run is over. Arrive
    // clears runningBack when this base was the target.
    if (W()->HolderSlotGet() != -1 && W()->RunnerActionGet(this) == 1) {
        runState = 17;
        if (runningBack == 1) Arrive(d);
    }
    timeAtBase += frameTime;
}

// Records a base as reached. The target moves on only if this was the target: passing 1 on the way
// to 3 keeps 3 and the run state, while reaching 2 as the target makes it 3 and ends the run in
// state 17.
void CBaserunner::Arrive(int base) {
    // Tested before basePathIndex is overwritten below, since the old index tells whether he comes
    // from the batter's side.
    if (basePathIndex < 2 && base == 1) W()->SpeedBurst(this, 1, 1.65f, 30.0f);
    onBase = base;
    basePathIndex = 2 * base - 1;
    stealFlag = 0;
    nearBaseDone = 0;
    if (base == targetBase) {
        runState = 17;
        targetBase = base + 1;
        runningBack = 0;
    }
    if (base == W()->StartBaseGet(position)) W()->RetouchDone(base);
    timeAtBase = 0.0f;
}

void CBaserunner::BaseReach() {
    if (targetBase == 4) {
        W()->RunScore(position);
        W()->TaskReset(this);
        W()->RunnerLeave(this);
        return;
    }
    Arrive(targetBase);
    // He is reported between bases again, so the path index comes from the new target: after
    // reaching 2 the target is 3 and the index 4, unless a touch is found first.
    onBase = 0;
}

void CBaserunner::RunComplete() {
    if (W()->TaskIdle(this)) BaseReach();
}

// ---------------------------------------------------------------------------------------
// Run orders

void CBaserunner::Advance(int flag) {
    // Indices 1 and 2 lead to second, 3 and 4 to third, higher ones home. At 0 or below the order
    // is ignored, so a batter still running to first is not affected.
    const int p = basePathIndex;
    if (p <= 0) return;
    RunTo(p <= 2 ? 2 : p <= 4 ? 3 : 4, flag);
}

void CBaserunner::Retreat(int flag) {
    // The mirror of Advance: 2 and 3 go back to first, 4 and 5 to second, higher ones to third. On
    // first (1) there is nothing to go back to.
    const int p = basePathIndex;
    if (p < 2) return;
    RunTo(p <= 3 ? 1 : p <= 5 ? 2 : 3, flag);
}

// Carries out an order by the runner's situation: already running there, standing on a base,
// running elsewhere, or stopped between bases. Standing and stopped runners need a run code in the
// slot; one already running just gets a new target.
void CBaserunner::RunTo(int base, int flag) {
    const int running = RunningBool();
    const int awards = AwardsBool();
    const int h = basePathIndex / 2 + 1;
    int code = 100;
    if (W()->HomeRunAwardBool() || flag) {
        W()->SlotStateSet(this, 101);
        code = 101;
    }

    // Already running there: only a hold is lifted.
    if (base == targetBase && onBase == 0 && running) {
        if (runState == 20 || runState == 21) {
            runState = 11;
            TargetPointSet(BasePoint(base));
            TargetPublish();
        }
        TurnSet(-1);
        HomeTurnCheck();
        return;
    }

    int turn = -1;
    int ordered = 0;  // a run code goes to the body with this order
    if (onBase != 0 && !running) {
        if (base == onBase) return;
        int target = base;
        if (onBase < base) {
            // Without an award he leaves only as the lead runner with the stretch ahead free: from
            // first, index 2. Going back needs the trail runner and the stretch behind, 2 x onBase
            // - 2.
            if (!awards && (!W()->LeadRunnerBool(2 * onBase - 1, position) || Occupied(2 * onBase))) return;
            // A runner still marked as going back is sent one base at first: on first and ordered
            // to third, he targets second. The turn below is still judged by the base ordered.
            if (!awards && runningBack) target = onBase + 1;
            runningBack = 0;
            if (target == 4) {
                turn = basePathIndex < 5 ? 2 : -1;
            } else {
                turn = base != onBase + 1 ? 2 : -1;
            }
        } else {
            if (!awards && (!W()->TrailRunnerBool(2 * onBase - 1, position) || Occupied(2 * onBase - 2))) return;
            runningBack = 1;
            turn = base != onBase - 1 ? 2 : -1;
        }
        targetBase = target;
        W()->SlotStateSet(this, code);
        ordered = 1;
        runState = 11;
    } else if (running && (onBase != 0 || (runState != 20 && runState != 21))) {
        // h is the base ahead and index / 2 the one behind. Any other base lies beyond them, for
        // example 4 from index 2, and is retargeted without a new code. The turn is 2 while he is
        // farther than roundDistance from it, else 1.
        if (base != h && base != basePathIndex / 2) {
            targetBase = base;
            runningBack = h >= base ? 1 : 0;
            TargetPointSet(BasePoint(base));
            TargetPublish();
            if (runningBack) {
                TurnSet(-1);
                return;
            }
            if (!awards && Occupied(basePathIndex + 2)) return;
            TurnSet(GroundDist(W()->PosGet(this), BasePoint(base)) > roundDistance ? 2 : 1);
            return;
        }
        // The choice is between the two ends of his stretch, so comparing with the old target
        // tells the direction: heading for 2 and ordered to 1 gives 1, heading back to 1 and
        // ordered to 2 gives 0.
        runningBack = targetBase >= base ? 1 : 0;
        targetBase = base;
        turn = -1;
    } else {
        if ((runState == 18 || runState == 21) && base < h) {
            runningBack = 1;
            const int primary = W()->CoachFirstPrimaryGet();
            // With an untouched batted ball more than 5 s from the base there is no hurry, and
            // variant 0 is used for the return.
            const int farAway = !W()->FirstTouchBool() && W()->BattedBallBool() && primary >= 0 && primary <= 8 &&
                                W()->BallTimeToBase(base) > 5.0f;
            ReturnTo(base, farAway ? 0 : 1);
            // Has to follow ReturnTo, which sets state 3; NearBaseStep judges the end of a run in
            // states 10 and 11.
            runState = 10;
            return;
        }
        W()->SlotStateSet(this, code);
        ordered = 1;
        targetBase = base;
        runState = 11;
        if (base >= h) {
            runningBack = 0;
            turn = base > h ? 2 : -1;
        } else {
            runningBack = 1;
            turn = -1;
        }
    }

    TargetPointSet(BasePoint(targetBase));
    TurnSet(turn);
    // ordered is 1 when a run code was posted, which lets the target through even if the body is
    // still in its stance.
    TargetPublish(ordered);
    HomeTurnCheck();
}

void CBaserunner::SendTwoBases() {
    holdFlag = 0;
    // Two bases past the one he started from, capped at home: 1 gives 3, and 3 gives 4 rather than
    // 5.
    const int b = W()->StartBaseGet(position) + 2;
    RunTo(b < 4 ? b : 4, 0);
}

void CBaserunner::SendHome() {
    holdFlag = 0;
    RunTo(4, 0);
}

void CBaserunner::RunToStart() { RunTo(W()->StartBaseGet(position), 0); }

// Issues the run back directly, without the lead, trail and occupancy checks of RunTo, so other
// runners cannot block it.
void CBaserunner::BackToStart() {
    targetBase = W()->StartBaseGet(position);
    TurnSet(-1);
    runningBack = 1;
    W()->SlotStateSet(this, 100);
    runState = 11;
    TargetPointSet(BasePoint(targetBase));
    TargetPublish(1);
}

void CBaserunner::ReturnTo(int base, int variant) {
    targetBase = base;
    TargetPointSet(BasePoint(base));
    TargetPublish(1);
    W()->SlotStateSet(this, variant == 1 ? 119 : 120);
    TurnSet(-1);
    runState = 3;
    runningBack = 1;
    leadSteps = 0;
}

void CBaserunner::HomeTurnCheck() {
    // Index above 4 means on third or past it. HomeTrotCheck covers the runner standing on third
    // who gets no new order.
    if (basePathIndex > 4 && targetBase == 4 && (AwardsBool() || W()->WalkBool())) W()->HomeTrotStart(this);
}

void CBaserunner::HomeTrotCheck() {
    if (onBase == 3 && targetBase == 4 && (AwardsBool() || W()->WalkBool())) W()->HomeTrotStart(this);
}

// ---------------------------------------------------------------------------------------
// How a run ends near the base

void CBaserunner::NearBaseStep() {
    // Comes before the award return below, which would otherwise skip it in the very case it
    // serves.
    HomeTrotCheck();
    if (AwardsBool() || W()->BallDeadBool() || W()->CoachFoulFlyBool()) return;
    const int p = basePathIndex;
    if (p >= 6 && W()->CatcherBusyBool()) return;
    if (targetBase == 4 && W()->AwardBool() && p < W()->BaseTargetGet(position) && !holdFlag && !nearBaseDone) {
        nearBaseDone = 1;
        return;
    }
    if (!RunningBool() || (runState != 10 && runState != 11)) return;
    const float d = GroundDist(W()->PosGet(this), BasePoint(targetBase));
    // Out of range the flag is re-armed, so the decision falls once per approach. An order to the
    // next base makes the distance long again and allows a new decision there.
    if (d > slideDistance) {
        nearBaseDone = 0;
        return;
    }
    if (nearBaseDone) return;
    // Returns before nearBaseDone is set, so the question is put again next frame.
    if (targetBase == 4 && W()->WatchedLeadRunnerGet() != -1) return;
    nearBaseDone = 1;
    if (W()->PlayDecidedBool()) return;

    if ((W()->BallFlagsGet() & STATE_HOME_RUN) && W()->HomeRunPointHeightGet() > 15.0f && !W()->PathBool(p + 1, p + 2)) {
        if (targetBase != 4) RunTo(targetBase + 1, 0);
        return;
    }

    const float l = W()->OutBool(position) ? -1.0f : W()->BaseMarginGet(this, targetBase);
    const int judging = W()->JudgingBool();
    // Going back, he finishes hard only when the margin is at or below stopMargin while judging is
    // on. A retouch still owed at an earlier base takes the ordinary end instead.
    if (runningBack) {
        if (W()->RetouchBool(position) && W()->StartBaseGet(position) < targetBase) {
            RunEnd();
        } else if (l <= stopMargin && judging) {
            Finish();
        } else {
            RunEnd();
        }
        return;
    }

    // With nobody holding the ball and slot 0 handling it, advanceMargin is not enough: the margin
    // must reach holdMargin too.
    const int looseBall = W()->HolderSlotGet() == -1 && W()->BallHandlerSlotGet() == 0;
    const bool spare = l > advanceMargin && (!looseBall || l >= holdMargin);
    if (spare) {
        if (targetBase == 4) {
            // Both the base after the target and the stretch leading to it must be free: for
            // target 2 these are index 4, the stretch, and index 3, the target base itself.
            HomeEnd(l);
        } else if (computerControlled && AheadMarginBool(targetBase + 1) && !Occupied(2 * targetBase) &&
                   !Occupied(2 * targetBase - 1)) {
            RunTo(targetBase + 1, 0);
        } else if (d > roundDistance && !W()->PathBool(p + 1, p + 2)) {
            Round();
        } else {
            RunEnd();
        }
        return;
    }
    if (targetBase == 4) {
        // At home a margin above 1.5 s ends calmly and one between -1.5 and 1.5 is contested. A
        // runner beaten by more than that still contests it in about 40 of 100 cases.
        if (l > 1.5f || !judging || W()->WalkBool()) {
            HomeEnd(l);
        } else if (l > -1.5f || static_cast<float>(plat::Rand()) / 2147483648.0f * 100.0f < 40.0f) {
            Finish();
        } else {
            RunEnd();
        }
        return;
    }
    // First base is run through in a close play and in an easy one alike; second and third get
    // Finish only when the play is close.
    if (l < stopMargin && judging && !W()->WalkBool()) {
        if (targetBase == 1) {
            RunThrough();
        } else {
            Finish();
        }
    } else if (targetBase == 1) {
        RunThrough();
    } else {
        RunEnd();
    }
}

void CBaserunner::HomeEnd(float margin) {
    if (margin < 1.0f) {
        // Reached with a small margin when judging is off or on a walk, so the margin is tested
        // again here.
        Finish();
    } else if (W()->RunnersHoldBool()) {
        W()->StanceReset(this);
    } else {
        W()->HomeArriveStart(this);
    }
}

void CBaserunner::RunEnd() {
    if (runningBack == 1) {
        W()->ReturnStanceStart(this);
    } else if (targetBase == 4) {
        W()->HomeArriveStart(this);
    } else {
        W()->StanceReset(this);
    }
}

void CBaserunner::Finish() {
    runState = 12;
    // r runs from 0 to 19, so code 105 comes up in 11 of 20 cases at the first three bases and in
    // 3 of 20 at home.
    const int r = plat::Rand() % 20;
    const bool slide = (targetBase < 4 && r <= 10) || (targetBase == 4 && r < 3);
    W()->SlotStateSet(this, slide ? 105 : 104);
}

void CBaserunner::Round() {
    W()->SlotStateSet(this, W()->TurnIndexGet(this) != -1 ? 112 : 111);
    runState = 23;
    int32_t words[6] = {0, 0, 0, 0, 0, targetBase};
    Post(EVENT_RUNNER_ROUND, words, 6);
}

void CBaserunner::RunThrough() {
    W()->SlotStateSet(this, 113);
    W()->RunThroughStart(this);
    RunOffPost();
}

void CBaserunner::OutRun() {
    W()->SlotStateSet(this, 114);
    W()->OutRunStart(this);
    RunOffPost();
}

// The runner carries on past the base: the run-off is announced with where it starts.
void CBaserunner::RunOffPost() {
    // Callers that need another state must set it afterwards, as OutFinish does with 8.
    runState = 22;
    const Vec3 p = W()->PosGet(this);
    int32_t words[5] = {position, 0, 0, 0, targetBase};
    PutFloat(&words[1], p.x);
    PutFloat(&words[2], p.y);
    PutFloat(&words[3], p.z);
    Post(EVENT_RUNNER_RUN_THROUGH, words, 5);
}

// ---------------------------------------------------------------------------------------
// Scoring and leaving

void CBaserunner::ScoreStep() {
    // While runners are held, control stays with HumanStep and nothing is scored yet.
    if (W()->RunnersHoldBool()) {
        HumanStep();
        return;
    }
    const int a = W()->RunnerActionGet(this);
    if (a == 9 || a == 11 || a == 12) return;
    if (W()->CatcherTagTargetGet() == position) {
        // Read before the out is recorded, because recording it could change the force.
        const int forced = W()->RunnerForcedBool(position);
        W()->OutRecord(position);
        const Vec3 p = W()->PosGet(this);
        int32_t words[9] = {position, 1, 0, 0, 0, 4, forced, 0, 0};
        PutFloat(&words[2], p.x);
        PutFloat(&words[3], p.y);
        PutFloat(&words[4], p.z);
        Post(EVENT_TAG_PLAY, words, 9);
    } else if (!W()->OutBool(position)) {
        W()->RunScore(position);
    }
    TargetPointSet(W()->DugoutPointGet());
    TurnSet(-1);
    TargetPublish();
    runState = 7;
    W()->SlotStateSet(this, 100);
    scoreSeen = 0;
    // 8 marks a runner who has scored and -1 one who is out; PathIndexUpdate leaves both alone.
    basePathIndex = 8;
}

// An out batter short of first runs on and one in state 12 completes his finish; both wait in
// state 8. In state 1 he is left to ScoreStep unless runners are held. Anyone else leaves at once.
void CBaserunner::OutFinish() {
    if (basePathIndex == 0) {
        OutRun();
        runState = 8;
        basePathIndex = -1;
    } else if (runState == 12) {
        runState = 8;
        basePathIndex = -1;
    } else if (runState == 1) {
        if (W()->RunnersHoldBool()) ToDugout();
    } else {
        ToDugout();
    }
}

void CBaserunner::OutWaitStep() {
    // Holds him until the body reaches one of these actions, so the finish is not cut off by the
    // walk to the dugout.
    const int a = W()->RunnerActionGet(this);
    if (a == 22 || a == 1 || a == 14) ToDugout();
}

void CBaserunner::ToDugout() {
    TargetPointSet(W()->DugoutPointGet());
    TurnSet(-1);
    TargetPublish();
    basePathIndex = -1;
    runState = 7;
    W()->SlotStateSet(this, 100);
    scoreSeen = 0;
    W()->TaskReset(this);
}

void CBaserunner::LeaveStep() {
    // scoreSeen means the body has been seen moving off. Until then code 101 is sent again each
    // time, except in actions 11 to 13, which are left to end. Without this, action 1 below would
    // remove him before he had started.
    if (!scoreSeen) {
        const int a = W()->RunnerActionGet(this);
        if (a >= 15 && a <= 17) {
            scoreSeen = 1;
        } else if (!(a >= 11 && a <= 13)) {
            W()->SlotStateSet(this, 101);
            W()->TaskReset(this);
            return;
        }
        W()->TaskReset(this);
    }
    if (W()->FieldingPadPressedGet() & 0xf0) {
        if (W()->TaskIdle(this)) {
            W()->RunnerLeave(this);
            scoreSeen = 0;
        }
        return;
    }
    // He is gone once he stops, his skeleton is on hold, or he is within 10 units of the dugout
    // point.
    if (W()->RunnerActionGet(this) == 1 || W()->SkeletonHoldBool(this)) {
        W()->RunnerLeave(this);
        scoreSeen = 0;
    } else if (GroundDist(W()->PosGet(this), W()->DugoutPointGet()) < 10.0f) {
        W()->RunnerLeave(this);
    }
}

// Settles runners still in transit when the play ends: state 1 scores unless he is out, then
// leaves, and state 7 just leaves. Runners in other states stay where they are.
void CBaserunner::PlayEnd() {
    if (runState == 1) {
        if (!W()->OutBool(position)) W()->RunScore(position);
        W()->RunnerLeave(this);
    } else if (runState == 7) {
        W()->RunnerLeave(this);
    }
}
