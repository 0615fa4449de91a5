// Who tells a runner to move: the rules every runner follows (the steal jump, the lead
// machine, the crossing of home), the computer's running decisions, the coach's hold and
// the controller of the batting side.
#include "core/data.h"
#include "core/game_events.h"
#include "core/pad.h"
#include "platform/rand.h"
#include "sim/baserunner.h"

namespace {

// Turns steal requests, the pitcher's delivery, ball timing and pad input into movement orders for
// one runner. RoleStep is the entry for the steal jump, the lead machine, the controller and the
// crossing of home, while ComputerStep weighs running times during a judged play and Hold picks a
// waiting point between bases. They share basePathIndex, whose odd values are bases and even
// values the stretches between, and runState, which decides the orders that can follow.
// StealDecide and HumanStep only set stealFlag and stealJump; a later RoleStep starts the run once
// the delivery has gone on long enough.
float GroundDist(const Vec3& a, const Vec3& b) { return MathSqrt(VecDistSqXZ(&a, &b)); }

float Uniform() { return static_cast<float>(plat::Rand()) / 2147483648.0f; }

// Copies the bits unchanged, so a float can travel in an integer event word without being
// converted or rounded.
void PutFloat(int32_t* w, float f) { __builtin_memcpy(w, &f, sizeof f); }

// The face button that names a base: circle first, triangle second, square third, cross home.
uint16_t BaseButton(int base) {
    // Any other base gives an empty mask, which no held button can match. HumanStep relies on this
    // on the way home, where index 6 asks for base 6 / 2 + 2 = 5.
    switch (base) {
        case 1: return kPadCircle;
        case 2: return kPadTriangle;
        case 3: return kPadSquare;
        case 4: return kPadCross;
        default: return 0;
    }
}

// Forward: L1, or up or left held with the button of the base ahead.
bool ForwardHeld(uint16_t held, int base) {
    return (held & kPadL1) || ((held & (kPadUp | kPadLeft)) && (held & BaseButton(base)));
}

// Back: R1, or right or down held with the button of the base behind.
bool BackHeld(uint16_t held, int base) {
    return (held & kPadR1) || ((held & (kPadRight | kPadDown)) && (held & BaseButton(base)));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The rules of every runner

void CBaserunner::RoleStep() {
    MY_ASSERT(W()->BodyPresentBool(this));
    if (W()->ActiveRoleGet(this) != 5 || W()->OutBool(position)) return;
    const int p = basePathIndex;

    // While a steal is pending in these two states the lead machine is skipped, so a waiting
    // stealer in state 5 is not moved on to the secondary lead.
    if (stealFlag != 0 && (runState == 5 || runState == 18)) {
        const float delivered = W()->DeliveryElapsedGet();
        // A negative time means no delivery is being timed. With stealJump at 0.63 he still waits
        // at 0.62 seconds and goes at 0.64.
        if (delivered >= 0.0f && delivered > stealJump) {
            Advance(0);
            stealFlag = 0;
            // Set for the steal, this flag lets HumanStep keep steering him during a throw play
            // and past its test for awarded bases.
            holdFlag = 1;
            W()->RunnerHoldSet();
            // Written after Advance, so the state is 11 whatever that call left there.
            runState = 11;
            if (targetBase != onBase && targetBase >= 2) {
                const Vec3 at = W()->PosGet(this);
                // Event words are the slot, the three position floats as raw bits, the base he
                // leaves and the base he steals.
                int32_t words[6] = {position, 0, 0, 0, targetBase - 1, targetBase};
                PutFloat(&words[1], at.x);
                PutFloat(&words[2], at.y);
                PutFloat(&words[3], at.z);
                Post(EVENT_STEAL_START, words, 6);
            }
        } else if (delivered < 0.0f && W()->ThrowPlayBool() && onBase == 0 && runState == 5) {
            // The halving gives the base he stands on or has just left: index 3 gives 2, and index
            // 4 gives 5 / 2 = 2 as well.
            ReturnTo((p + 1) / 2, 1);
        }
    } else {
        LeadUpdate();
    }

    if (W()->FastPlaySettingBool() && W()->HomeRunAwardBool()) {
        BaseReach();
        W()->PitcherTakesBall();
    }

    if (!computerControlled) {
        HumanStep();
    } else if (W()->AwardBool() && basePathIndex < W()->BaseTargetGet(position)) {
        // The same shortcut HumanStep gives the batting side, but for a computer runner it is the
        // fielding side's pad that asks for it.
        if (W()->FieldingPadPressedGet() & 0xf0) {
            if (holdFlag == 0 && W()->TaskIdle(this)) {
                BaseReach();
                if (AwardsBool()) W()->PitcherTakesBall();
            }
        } else if (W()->WalkBool() && basePathIndex == 0 &&
                   GroundDist(W()->PosGet(this), BasePoint(4)) > 20.0f) {
            RunComplete();
        }
    }

    // The crossing of home plate.
    if (active && elapsed > 3.0f && basePathIndex == 6 && !runningBack && W()->PosGet(this).z > 55.0f &&
        W()->TouchedBaseGet(this) != -1) {
        // Index 7 makes the test above fail on the next frame, so the crossing is taken once. The
        // test reads basePathIndex afresh instead of p, because the orders above may have changed
        // it.
        runState = 1;
        basePathIndex = 7;
        onBase = 4;
    }
    animWord = W()->AnimWordGet(this);
}

// Steps the lead from standing on the base to state 5, then 6 as the delivery runs down, then 18
// once the play is judged with the ball loose. Running only clears the counters, and the way to a
// hold point waits for its end. Off the base, a fielder with the ball can send him back or, if he
// is forced, onward.
void CBaserunner::LeadUpdate() {
    const int p = basePathIndex;
    if (runState == 11) {
        leadSteps = 0;
        leadStepDone = 0;
        return;
    }
    if (runState == 20) {
        leadSteps = 0;
        // State 20 ends here: until the body reports action 1 he is still on his way to the hold
        // point, and no later rule of this method applies to him.
        if (W()->RunnerActionGet(this) == 1) {
            W()->SlotStateSet(this, 107);
            runState = 21;
        }
        return;
    }

    if (onBase != 0 && !runningBack && !W()->JudgingBool() && !W()->PlayDecidedBool()) {
        // He may already be leading while still touching the base; returning here keeps the lead
        // from being ordered again every frame.
        if (runState == 5) return;
        const int action = W()->RunnerActionGet(this);
        const int pitcherReady = W()->StatusPanelShownBool() || W()->PitcherRoleBool();
        if ((action == 1 || action == 20) && pitcherReady && W()->HolderSlotGet() == 0 && !W()->ThrowPlayBool() &&
            W()->BatterUpBool()) {
            W()->SlotStateSet(this, 118);
            runState = 5;
            runningBack = 0;
            TargetPointSet(BasePoint(targetBase));
            TargetPublish();
            leadCount = 0;
            // One steal draw for each lead. The state 5 case below clears the mark once he is off
            // the base, so a new lead after a return draws again.
            if (computerControlled && !stealChecked) {
                StealDecide();
                stealChecked = 1;
            }
        }
        return;
    }

    const int holds = FieldingHolds();
    const int walk = W()->WalkBool();
    // A fielder holds the ball: a forced runner goes on during a judged play, any other
    // goes back to his base.
    auto backOrForced = [&]() {
        if (W()->JudgingBool() && W()->RunnerForcedBool(position)) {
            Advance(0);
        } else {
            ReturnTo((p + 1) / 2, 0);
        }
    };
    switch (runState) {
        case 5: {
            if (holds && !walk && W()->HolderSlotGet() == 1) {
                ReturnTo((p + 1) / 2, 0);
                return;
            }
            stealChecked = 0;
            const float left = W()->DeliveryLeftGet();
            if (left >= 0.0f) {
                // The secondary lead begins when the time left falls below baseAnim less 0.45
                // seconds: with baseAnim at 1.2 he starts at just under 0.75 seconds.
                if (baseAnim > left + 0.45f) {
                    W()->SlotStateSet(this, 117);
                    runState = 6;
                    leadSteps = 0;
                }
            } else {
                PickoffReturn();
            }
            break;
        }
        case 6:
            if (!holds) {
                // State 18 is one of the two off-base states, with 21, in which ComputerStep and
                // HumanStep can give a waiting runner new orders.
                if (!PickoffReturn() && W()->JudgingBool()) runState = 18;
            } else if (!walk && W()->HolderSlotGet() == 1) {
                backOrForced();
            }
            break;
        case 18:
            // PickoffReturn gives its order inside this test, so a runner it has sent back must
            // leave here before a second order replaces the first.
            if (PickoffReturn() || walk || !holds) return;
            backOrForced();
            break;
        case 21:
            if (PickoffReturn() || walk || !holds) return;
            if (W()->JudgingBool() && W()->RunnerForcedBool(position)) {
                Advance(0);
            } else {
                Retreat(0);
            }
            break;
        default:
            break;
    }
}

// Sends him back on a throw play while a fielder holds the ball and returns 1, so the caller can
// stop. A runner forced along by a walk is exempt, since he has to move up.
int CBaserunner::PickoffReturn() {
    if (W()->ThrowPlayBool() && FieldingHolds() && !(W()->WalkBool() && W()->RunnerForcedBool(position))) {
        ReturnTo((basePathIndex + 1) / 2, 1);
        return 1;
    }
    return 0;
}

// Tells whether no other runner leads at his base or on the stretch after it; for index 3 it looks
// at 3 and 4. Between bases the answer is 0.
int CBaserunner::BaseAloneBool() {
    const int p = basePathIndex;
    if ((p & 1) == 0) return 0;
    const CBaserunner* a = W()->LeadRunnerGet(p);
    const CBaserunner* b = W()->LeadRunnerGet(p + 1);
    return (a == nullptr || a == this) && (b == nullptr || b == this) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------
// The computer's decisions

void CBaserunner::StealDecide() {
    const int p = basePathIndex;
    // From third base on (index 5) the computer draws no steal.
    if (p >= 5 || W()->PathBool(p + 1, 6)) return;
    int v = W()->SpeedRatingGet(this) - 40;
    if (v < 0) v = 0;
    if (v <= 30) return;
    // Ratings up to 70 have already left. A rating of 71 gives v = 31 and m = 310, so 3 chances in
    // 310; a rating of 99 gives v = 59 and m = 30, so 3 in 30. At 102 m would be 0, which cannot
    // divide.
    int m = 620 - 10 * v;
    // Ratings above 99 would leave no valid modulus; such a runner simply always goes.
    if (m < 1) m = 1;
    if (plat::Rand() % m >= 3) return;
    stealJump = stealJumpBase + 0.2f * Uniform();
    const float delivered = W()->DeliveryElapsedGet();
    // If the delivery has already passed the drawn jump time, no steal is set, because he would
    // start late.
    if (delivered < 0.0f || delivered < stealJump) stealFlag = 1;
}

// Goes from the strictest rule to the loosest: stoppages, a base to retouch, making room for
// another runner, and last the comparison of running time with ball time. Each order ends the
// step, so a later rule cannot overrule it.
void CBaserunner::ComputerStep() {
    const int p = basePathIndex;
    if (W()->AwardBool() || W()->BallDeadBool() || W()->FrozenBool() || W()->ThrowPlayBool() || W()->OutOfPlayBool())
        return;
    if (p >= 6 && W()->CatcherBusyBool()) return;
    if (W()->OutsGet() >= 3 || runState == 12 || W()->FastPlayFlowBool()) return;

    if (W()->RetouchBool(position)) {
        // This stands before the judged-play test, so the retouch is ordered outside such a play
        // too. The check on runningBack avoids repeating the order each frame.
        if (runningBack != 1) Retreat(0);
        return;
    }
    if (!W()->JudgingBool()) return;

    const int down = W()->BallDownBool();
    const int fly = W()->CoachFlyCatchPendingBool();
    const int free = down || !fly;
    auto returningOn = [&](int k) {
        const CBaserunner* r = W()->PathRunnerGet(k);
        return r != nullptr && r->runningBack;
    };

    if (onBase == 0) {
        // With the base ahead taken he gets no new order this frame, whatever his margin.
        if (Occupied(p + 1)) return;
        if (runState != 18 && runState != 21 && !fly) return;
        // The base behind him is occupied, so he could not go back to it: at index 2 with a runner
        // on index 1 he must go on to second.
        if (down && p >= 1 && Occupied(p - 1)) {
            Advance(0);
            return;
        }
    } else if (free) {
        const CBaserunner* behind = W()->PathRunnerGet(p - 1);
        // A runner coming forward on the stretch behind needs this base, so the man on it gives it
        // up, as at index 3 when index 2 holds a runner in state 11.
        if (behind != nullptr && behind->runState == 11 && !behind->runningBack) {
            Advance(0);
            return;
        }
    }

    if (W()->RunnerForcedBool(position)) return;  // the coach moves forced runners

    // A base holds one runner. One who finds his taken by a runner who started ahead of him
    // goes back to the base he came from: while both stand there the play cannot end.
    if (onBase != 0 && (p & 1) != 0 && !W()->LeadRunnerBool(p, position)) {
        if (!runningBack) Retreat(0);
        return;
    }

    if (p == 4) {
        if (!free) return;
        const int primary = W()->CoachPrimaryGet();
        // Third must be empty, and a runner on the last stretch must not be coming back to it. No
        // times are compared here, so he goes before the margin test below.
        if (!W()->FirstTouchBool() && (primary == 2 || primary == 3 || primary >= 6) && !Occupied(5) &&
            (!Occupied(6) || !returningOn(6))) {
            Advance(0);
            return;
        }
    }

    if (!free) return;
    // Within 50 of the base he is running forward to, he is committed and the times are not
    // weighed again.
    if (RunningBool() && runState == 11 && !runningBack &&
        GroundDist(W()->PosGet(this), BasePoint(targetBase)) < 50.0f)
        return;
    if (p >= 7) return;

    // The next base: index 3 and index 4 both give 3, and index 5 gives 4.
    const int n = (p + 1) / 2 + 1;
    // Seconds to spare at the next base. With decisionBias 0.5, a ball time of 4.0 and a running
    // time of 4.2 leave 0.15, give or take 0.05, and he goes; at 4.5 it is about -0.15 and he does
    // not. He therefore accepts being 0.3 to 0.4 seconds slower than the ball.
    const float f = W()->BallTimeToBase(n) + decisionBias - TimeToBase(n) - 0.15f + (0.1f * Uniform() - 0.05f);
    const bool ahead = !Occupied(2 * n - 1) && (!Occupied(2 * n) || !returningOn(2 * n));
    if (f >= 0.0f && ahead) {
        Advance(0);
        return;
    }
    // A runner on a base simply stays there when going on does not pay; the choice below is for
    // one caught between bases.
    if (onBase != 0) return;

    const float b = W()->BallTimeToBase(n - 1) + decisionBias - TimeToBase(n - 1) - 0.15f;
    // The way back needs the base empty and anyone on the stretch before it to be heading back
    // too. For n = 3 these are indices 3 and 2.
    const bool behind = !Occupied(2 * n - 3) && (!Occupied(2 * n - 4) || returningOn(2 * n - 4));
    if ((FieldingHolds() || b < 0.2f) && behind) {
        Retreat(0);
        return;
    }
    if (ahead && behind) {
        if (b < f) {
            Advance(0);
        } else {
            Retreat(0);
        }
    } else if (ahead) {
        // Going on has already failed the time test, but the way back is closed, so he takes the
        // one open way.
        Advance(0);
    } else if (behind) {
        Retreat(0);
    }
}

// ---------------------------------------------------------------------------------------
// The coach's hold

void CBaserunner::Hold() {
    // Works out how far off the base he can wait for the ball and sends him to that point, sends
    // him back, or leaves him where he is.
    const int p = basePathIndex;
    // Crossed home, scored or leaving: nothing to hold, and no base beyond home to ask about.
    if (p < 0 || p > 6) return;
    const float w = W()->BallArrivalWait();
    // The base he stands on or last passed.
    const int d = (p - 1) / 2 + 1;
    // Held back, a runner goes to that base. For one between bases it is the base behind
    // him; one on a base (or off it in his lead) keeps his own base: the base behind it
    // may already hold the runner who followed him.
    auto back = [&]() {
        if ((p & 1) == 0) {
            Retreat(0);
        } else if (runState == 5 || runState == 6 || runState == 18 || runState == 20 || runState == 21) {
            ReturnTo(d, 0);
        } else {
            RunTo(d, 0);
        }
    };
    if (p >= 3) {
        const float t = W()->BallTimeToBase((p + 1) / 2 + 1);
        // From second base on he goes back when the ball needs more than SpeedRatio - 0.64 seconds
        // beyond w to reach the next base. With t = 5, w = 3 and a ratio of 1 the sum is 1.64, so
        // he returns.
        if (t + 0.54f - w - SpeedRatio() + 0.1f > 0.0f) {
            back();
            return;
        }
    }
    const Vec3 from = BasePoint(d);
    const float e = W()->BallTimeToBase(d) - w;
    const float g = GroundDist(W()->PosGet(this), from);
    const float s = W()->SpeedGet(this);
    // Less than half of what he can run in e seconds, which leaves time to get back: e = 2 at
    // speed 20 covers 40, so m = 18.
    float m = e * s * 0.45f;
    // If he could not reach that point within w, the distance is taken from w instead. With m =
    // 18, g = 2 and speed 20 he needs 0.8 seconds; if w is 0.5, m drops to 4.5.
    if (w < (m - g) / s) m = w * s * 0.45f;
    // A gain of less than 6 is not worth a move, so he stays put; he is called back only if he
    // already stands beyond m.
    if (m < g + 6.0f) {
        if (m < g) back();
        return;
    }
    if (m > 50.0f) m = 50.0f;
    const Vec3 to = BasePoint(d + 1);
    const float len = GroundDist(from, to);
    const Vec3 point{from.x + m * (to.x - from.x) / len, from.y + m * (to.y - from.y) / len,
                     from.z + m * (to.z - from.z) / len};
    TargetPointSet(point);
    // The argument 1 makes the body take this new point even from its base stance; without it the
    // old steering point would be kept.
    TargetPublish(1);
    W()->SlotStateSet(this, 100);
    // LeadUpdate turns this into 21 when he has arrived.
    runState = 20;
}

// ---------------------------------------------------------------------------------------
// The controller of the batting side

void CBaserunner::HumanStep() {
    // Reads the pad in four situations: bases being awarded, a judged play between bases, a judged
    // play on a base, and the lead between pitches. Each of the first three returns, so one press
    // cannot also count as a request of a later kind.
    const int p = basePathIndex;
    const uint16_t held = W()->PadHeldGet(controller);
    const uint16_t pressed = W()->PadPressedGet(controller);

    if (W()->AwardBool() && p < W()->BaseTargetGet(position)) {
        if (pressed & 0xf0) {
            if (holdFlag == 0 && W()->TaskIdle(this)) {
                BaseReach();
                if (AwardsBool()) W()->PitcherTakesBall();
            }
        } else if (W()->WalkBool() && p == 0 && GroundDist(W()->PosGet(this), BasePoint(4)) > 20.0f) {
            RunComplete();
        }
        return;
    }
    if (W()->BasesAwardedBool() && holdFlag == 0) return;
    if (W()->OutOfPlayBool()) return;
    if (p >= 6 && W()->CatcherBusyBool()) return;

    // One held button gives at most one order per inputWaitReload seconds.
    if (inputWait != 0.0f) {
        inputWait -= frameTime;
        if (inputWait > 0.0f) return;
        inputWait = 0.0f;
    }
    if (W()->RunnerActionGet(this) == 11) return;

    const int judging = W()->JudgingBool();
    // A throw play normally shuts out orders, but a runner who has started a steal has holdFlag
    // set and can still be steered.
    const int throwOk = !W()->ThrowPlayBool() || holdFlag;

    if (judging && onBase == 0 && throwOk) {
        if (runState == 18 || runState == 21) {
            // Off a base the index is even, so p / 2 is the base behind and p / 2 + 1 the base
            // ahead: index 4 gives 2 and 3. Below 2 there is no base to go back to.
            if (p < 2) return;
            if (BackHeld(held, p / 2)) {
                runningBack = 1;
                ReturnTo(p / 2, 1);
                runState = 10;
                inputWait = inputWaitReload;
            } else if (ForwardHeld(held, p / 2 + 1)) {
                runState = 11;
                TurnSet(-1);
                W()->SlotStateSet(this, 100);
                runningBack = 0;
                targetBase = p / 2 + 1;
                TargetPointSet(BasePoint(targetBase));
                TargetPublish(1);
                inputWait = inputWaitReload;
            }
        } else if (runningBack || runState == 23 || runState == 17) {
            // While rounding a base he can be sent on only if no other runner shares that base or
            // the stretch after it.
            if (runState == 23 && !BaseAloneBool()) return;
            if (ForwardHeld(held, p / 2 + 1)) {
                Advance(0);
                inputWait = inputWaitReload;
            }
        } else if (NextBaseClearBool()) {
            const bool round = ((held & kPadL1) && (p == 0 || p == 2 || p == 4)) ||
                               ((held & (kPadUp | kPadLeft)) && (held & BaseButton(p / 2 + 2)));
            if (round) {
                if (!W()->PathBool(p + 1, p + 2)) {
                    W()->StanceReset(this);
                    Round();
                }
                // The wait starts even when the way is blocked, so a held button is tried again
                // only after the reload time.
                inputWait = inputWaitReload;
            }
        } else if (p >= 2 && BackHeld(held, p / 2)) {
            Retreat(0);
            inputWait = inputWaitReload;
        }
        return;
    }

    if (judging && onBase != 0 && !runningBack && throwOk) {
        // On a base the index is odd: 1 gives 2, 3 gives 3 and 5 gives 4.
        const int next = (p + 3) / 2;
        const bool forward = runState != 1 && onBase != 4 && !Occupied(p + 1) &&
                             W()->LeadRunnerBool(2 * onBase - 1, position) && ForwardHeld(held, next);
        if (forward) {
            if (Occupied(p + 1) || RunningBool()) return;
            targetBase = next;
            W()->SlotStateSet(this, 100);
            runState = 11;
            runningBack = 0;
            if (targetBase == 4) TurnSet(-1);
            TargetPointSet(BasePoint(targetBase));
            TargetPublish(1);
            // When two runners share a base, only the front one may be sent on and only the rear
            // one back. He cannot go behind the base he started from: at index 3 a start base of 1
            // allows it, a start base of 2 does not.
            inputWait = inputWaitReload;
        } else if (p >= 3 && W()->StartBaseGet(position) < (p + 1) / 2 && !Occupied(p - 1) &&
                   W()->TrailRunnerBool(2 * onBase - 1, position) && BackHeld(held, (p - 1) / 2)) {
            W()->SlotStateSet(this, 100);
            runState = 10;
            runningBack = 1;
            targetBase = (p - 1) / 2;
            TargetPointSet(BasePoint(targetBase));
            TargetPublish(1);
            TurnSet(-1);
            inputWait = inputWaitReload;
        }
        return;
    }

    if (runState != 5 || judging || W()->PlayDecidedBool()) return;

    // Between pitches: lead steps and steal requests.
    const bool answers = !(held & (kPadUp | kPadRight | kPadLeft)) || ((held & kPadRight) && p < 3) ||
                         ((held & kPadUp) && (p == 3 || p == 4)) || ((held & kPadLeft) && p >= 5);
    // With no direction held every leading runner answers. Right picks index below 3, up picks 3
    // and 4, left picks 5 and above, so lead steps can be given to one runner.
    if (held & (kPadL1 | kPadR1)) {
        if (!answers || W()->RunnerActionGet(this) != 3) return;
        targetBase = (p + 3) / 2;
        if (held & kPadL1) {
            W()->SlotStateSet(this, 118);
            leadSteps += 1;
        } else {
            W()->SlotStateSet(this, 121);
            leadSteps -= 1;
        }
        runningBack = 0;
        runState = 5;
        TargetPointSet(BasePoint(targetBase));
        TargetPublish();
        inputWait = inputWaitReload;
        return;
    }

    uint16_t request = 0;
    bool triangleAlone = false;
    if (held & kPadR2) {
        // Triangle alone sets flag 2 without regard to base. R2 with a base button withdraws that
        // first, and then only the runner whose next base is named gets a new request below.
        if ((held & (kPadTriangle | kPadSquare | kPadCross)) && stealFlag == 2) stealFlag = 0;
        request = held & (p < 3 ? kPadTriangle : p < 5 ? kPadSquare : kPadCross);
    } else {
        request = pressed & kPadTriangle;
        triangleAlone = true;
    }
    // L2 blocks a new request, but a withdrawal made just above still stands.
    if (held & kPadL2) request = 0;
    if (request == 0) return;
    if (stealFlag == 0) {
        stealJump = stealJumpBase;
        const float delivered = W()->DeliveryElapsedGet();
        // A request made once the delivery has reached the jump time is dropped. Unlike the
        // computer's steal, the jump has no random delay.
        if (!(delivered >= 0.0f && delivered >= stealJump)) stealFlag = triangleAlone ? 2 : 1;
    } else if (stealFlag == 1 && triangleAlone) {
        stealFlag = 2;
    }
}
