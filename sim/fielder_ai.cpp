/*
 * Picks and carries out what the fielder with the ball does next. Decide passes its guards, fills
 * the evaluation records and lets FinalChoice store a code, which DecisionCarryOut turns into a
 * throw or a run. Margins are in seconds: the runner's arrival minus the ball's, so a positive one
 * means the ball is there first. The order of evaluation matters, because a retouch candidate is
 * copied into the force record and a second retouch out into the double play record. The rundown
 * fields of the fielder outlive a single decision, so later calls continue a rundown already
 * begun.
 */
#include "sim/fielder_ai.h"

#include "core/data.h"
#include "core/game.h"
#include "motion/player_motion.h"
#include "sim/ball_manager.h"
#include "sim/bplayer.h"
#include "sim/play_ball.h"
#include "sim/scorer.h"
#include "sim/team.h"

namespace {

constexpr float kChoiceMargin = 0.7f;  // margin a throw for an out needs
// Both ends are excluded: a margin of exactly 0.7 or 2.0 is outside the band.
constexpr float kRundownBand = 2.0f;   // upper end of the margins that start a rundown

float GroundDist(const Vec3& a, const Vec3& b) { return MathSqrt(VecDistSqXZ(&a, &b)); }

int SlotOf(const CHuman* h) { return h->slot ? h->slot->index : h->position; }

// Follows the rule of FielderEvalEnter with a threshold of 0, and carries the base path along so
// that Rundown can find the runner again. A better candidate replaces the whole record only while
// marginA is negative; otherwise base3, path3 and marginB keep the earlier one.
void RundownEnter(FielderRundownEval* e, int base, float m, int path) {
    if (e->base1 == 0) {
        e->base1 = e->base2 = e->base3 = base;
        e->path1 = e->path3 = path;
        e->marginA = e->marginB = m;
    } else if (m > e->marginA) {
        if (e->marginA < 0.0f) {
            e->base1 = e->base2 = e->base3 = base;
            e->path1 = e->path3 = path;
            e->marginA = e->marginB = m;
        } else {
            e->base1 = e->base2 = base;
            e->path1 = path;
            e->marginA = m;
        }
    }
}

// The base a record picks: base2 when the count's own rule or marginA says so, else base3
// on marginB, else base2 on marginA; 0 when no margin is comfortable.
int RecordChoice(const FielderEval& e, int outsRule) {
    // With marginA 1.2 at second and marginB 0.8 at third, outsRule gives second, the surer out;
    // without it third is taken, since 0.8 is also above 0.7.
    if (outsRule && e.marginA > kChoiceMargin) return e.base2;
    if (e.marginB > kChoiceMargin) return e.base3;
    if (e.marginA > kChoiceMargin) return e.base2;
    return 0;
}

}  // namespace

// base1 == 0 marks an empty record, whatever its other fields hold. base2 and marginA follow the
// best candidate; base3 and marginB stay with the first one that reached the threshold. With
// threshold 0.6, second at 0.8 and then first at 1.2 give base2 = 1 and base3 = 2. An equal margin
// changes nothing, so the base entered earlier wins a tie.
void FielderEvalEnter(FielderEval* e, int base, float m, float threshold) {
    if (e->base1 == 0) {
        e->base1 = e->base2 = e->base3 = base;
        e->marginA = e->marginB = m;
        return;
    }
    if (m <= e->marginA) {
        return;
    }
    if (e->marginA < threshold) {
        e->base1 = e->base2 = e->base3 = base;
        e->marginA = e->marginB = m;
    } else {
        e->base1 = e->base2 = base;
        e->marginA = m;
    }
}

void CFielder::DecisionStore(int code) { decisionCode = code; }

void CFielder::Decide(int controllerCall) {
    if (OffFieldBool() || scorer->gameOver || moveState == 114 || moveState == 115) {
        return;
    }
    // The call that takes the delay to zero or below still returns; the next call is the first to
    // decide again.
    if (decisionDelay > 0.0f) {
        decisionDelay -= Game_FrameTime;
        return;
    }
    // A change of holder is waited out until both slot fields agree, so nobody decides on a ball
    // he has only just received.
    if (scorer->GameOverBool() || scorer->outs == 3 || team->holderSlot == -1 ||
        team->holderSlot != team->previousHolderSlot) {
        return;
    }
    const int action = body->fielderTask.action.actionNumber;
    if (scorer->NoForceNoRunnerBool()) {
        // Line-up positions below 6 leave here in every case: they either return the ball to index
        // 0 during a throw play or do nothing. Only positions from 6 up go on to the code below.
        if (position < 6) {
            const CTaskFielder& task = body->fielderTask;
            if (scorer->throwPlay && (action == 16 || action == 5) && task.speedWord > 0.1f && task.holdWord == 0) {
                DecisionStore(100);
                DecisionCarryOut(controllerCall);
            }
            return;
        }
        if (BodySpeedGet() < 1.0f) {
            SettledChoice();
        }
    }
    if (scorer->playDecided || !scorer->JudgingBool()) {
        DecisionStore(100);
    } else if (scorer->NoForceNoRunnerBool()) {
        SettledChoice();
    } else {
        // Clearing base1 empties last time's records. It has to happen here because the evaluators
        // below may be skipped, and ForceEvaluate does not clear its own record.
        doublePlay.base1 = force.base1 = retouch.base1 = 0;
        rundown.base1 = 0;
        // This code stands unless FinalChoice stores another, so a path that stores nothing keeps
        // the ball.
        DecisionStore(kDecisionKeep);
        if (!scorer->AwardBool() && !scorer->throwPlay) {
            RetouchEvaluate();
            ForceEvaluate();
            if (force.base1 != 0) {
                DoublePlayEvaluate();
            }
        }
        RundownEvaluate();
        FinalChoice();
    }
    // During a throw play a decision is carried out only if the rundown record names a base.
    if (scorer->throwPlay && rundown.base1 == 0) {
        return;
    }
    DecisionCarryOut(controllerCall);
}

// ---- evaluations ------------------------------------------------------------------------

void CFielder::RetouchEvaluate() {
    retouch = FielderEval{};
    retouchSecond = FielderEval{};
    if (!scorer->RetouchPendingBool()) {
        return;
    }
    for (int i = 2; i >= 0; --i) {
        const int r = scorer->RetouchRunnerGet(i);
        if (r < 0 || r >= CTeam::kSlots) {
            continue;
        }
        // Entry i belongs to base i + 1, and the loop starts at third, so on equal margins the
        // more advanced base stays.
        const int base = i + 1;
        const float m = opponent->slots[r].HumanGet()->TimeToBase(base) - team->BallTimeToBase(base, -1);
        // Candidates up to half a second late are still entered. A runner needing 3.0 s against a
        // ball needing 3.3 s gives -0.3, which is above -0.5.
        if (m > timeMarginLow) {
            FielderEvalEnter(&retouch, base, m, 0.0f);
        }
    }
    // A second out at third after the first retouch out, with fewer than two outs: the
    // runner who must go back to third against the relay from the first out's base.
    if (retouch.base1 == 0 || scorer->outs >= 2 || retouch.base1 == 3) {
        return;
    }
    const int r3 = scorer->RetouchRunnerGet(2);
    if (r3 < 0 || r3 >= CTeam::kSlots) {
        return;
    }
    const int b = retouch.base1;
    // The relay starts only after the first out. If the runner needs 6.0 s, the ball 1.5 s to base
    // b and the relay throw 1.4 s, then m2 = 6.0 - (1.2 + 1.5 + 0.7 + 1.4) = 1.2.
    const float m2 = opponent->slots[r3].HumanGet()->TimeToBase(3) -
                     (throwReleaseTime + team->BallTimeToBase(b, -1) + throwExtraTime +
                      CTeam::ThrowTimeBetweenBases(b, 3));
    if (m2 > 0.0f) {
        // Both outs must succeed, so the pair is worth no more than its smaller margin.
        FielderEvalEnter(&retouchSecond, b, m2 < retouch.marginA ? m2 : retouch.marginA, 0.0f);
    }
}

void CFielder::ForceEvaluate() {
    if (retouch.base1 != 0) {
        force = retouch;
        return;
    }
    if (!scorer->ForceBool()) {
        return;
    }
    // Positions from 6 up leave out path 0, so they never enter a force at first.
    const int lowest = position >= 6 ? 1 : 0;
    for (int path = 6; path >= lowest; --path) {
        CHuman* r = opponent->RunnerOnPathGet(path);
        if (!r || !scorer->RunnerForcedBool(SlotOf(r))) {
            continue;
        }
        // Odd paths are a runner on a base, even ones a runner between two. Integer division gives
        // the next base for both: paths 1 and 2 give 2, paths 5 and 6 give 4, path 0 gives 1.
        const int base = (path + 1) / 2 + 1;
        const float m = r->TimeToBase(base) - (team->BallTimeToBase(base, -1) + throwExtraTime);
        if (m > timeMarginLow) {
            FielderEvalEnter(&force, base, m, timeMarginMin);
        }
    }
}

void CFielder::DoublePlayEvaluate() {
    doublePlay = FielderEval{};
    if (scorer->outs >= 2) {
        return;
    }
    if (retouchSecond.base1 != 0) {
        doublePlay = retouchSecond;
        return;
    }
    if (retouch.base1 != 0 || scorer->ForcedCountGet() < 2) {
        return;
    }
    // Tries each forced lead runner with each forced runner behind him: the first throw goes to
    // the lead runner's base b, the relay from there to the trailing runner's base c.
    for (int n = 6; n >= 1; --n) {
        CBaserunner* lead = opponent->LeadRunnerGet(n);
        if (!lead || !scorer->RunnerForcedBool(SlotOf(lead))) {
            continue;
        }
        const int b = (n + 1) / 2 + 1;
        const float ballB = team->BallTimeToBase(b, -1);
        float m1 = lead->TimeToBase(b) - (ballB + throwExtraTime);
        if (m1 <= timeMarginLow) {
            continue;
        }
        for (int k = n - 1; k >= 0; --k) {
            CHuman* trail = opponent->RunnerOnPathGet(k);
            if (!trail || !scorer->RunnerForcedBool(SlotOf(trail))) {
                continue;
            }
            const int c = (k + 1) / 2 + 1;
            const float m2 = trail->TimeToBase(c) -
                             (throwReleaseTime + ballB + throwExtraTime + CTeam::ThrowTimeBetweenBases(b, c));
            if (m2 > timeMarginMin) {
                m1 = m1 < m2 ? m1 : m2;
                FielderEvalEnter(&doublePlay, b, m1, timeMarginMin);
            }
        }
    }
}

void CFielder::RundownEvaluate() {
    rundown.base1 = rundown.base2 = rundown.base3 = 0;
    rundown.holdBaseA = rundown.holdBaseB = 0;
    static constexpr int kPaths[3] = {6, 4, 2};
    for (int path : kPaths) {
        CBaserunner* r = opponent->LeadRunnerGet(path);
        if (!r || (scorer->AwardBool() && !r->holdFlag)) {
            continue;
        }
        // Base i lies behind the runner and c ahead of him: path 4 gives 2 and 3.
        const int i = path / 2;
        const int c = i + 1;
        const float toAhead = r->TimeToBase(c);
        const float mBack = r->TimeToBase(i) - team->BallTimeToBase(i, -1);
        const float mAhead = toAhead - team->BallTimeToBase(c, -1);
        if (mAhead >= 0.0f) {
            // A time of zero means he is already at the base ahead, so the base behind him becomes
            // the candidate.
            if (toAhead > 0.0f) {
                RundownEnter(&rundown, c, mAhead, path);
            } else {
                RundownEnter(&rundown, i, mBack, path);
            }
        } else if (rundown.base1 == 0) {
            // He beats the ball by more than two seconds, so the base beyond is noted instead:
            // path 4 gives home.
            if (mAhead < -2.0f && c < 4) {
                rundown.holdBaseA = i + 2;
            } else if ((rundown.holdBaseB == 0 && mAhead >= -1.0f) ||
                       (rundown.holdBaseB != 0 && mAhead > rundown.holdMarginB)) {
                rundown.holdBaseB = c;
                rundown.holdMarginB = mAhead;
            }
        }
    }
    if (rundown.base1 != 0 || !scorer->BaseSharedBool()) {
        return;
    }
    static constexpr int kBasePaths[3] = {5, 3, 1};
    for (int path : kBasePaths) {
        if (opponent->BasePathPlayerGet(path, 0) && scorer->IndexSharedBool(path)) {
            // Here the path is the shared base itself: 5 gives third, 3 second, 1 first.
            rundown.base1 = rundown.base2 = rundown.base3 = path / 2 + 1;
            rundown.path1 = rundown.path3 = path;
            rundown.marginA = rundown.marginB = 5.0f;
            return;
        }
    }
}

// ---- the choice -------------------------------------------------------------------------

void CFielder::FinalChoice() {
    const int outs = scorer->outs;
    const int action = body->fielderTask.action.actionNumber;
    if (doublePlay.base1 != 0) {
        const int b = RecordChoice(doublePlay, outs == 1);
        if (b != 0) {
            RundownEnd();
            DecisionStore(b);
            return;
        }
    }
    if (force.base1 != 0) {
        const int b = RecordChoice(force, outs == 2);
        if (b != 0) {
            RundownEnd();
            DecisionStore(b);
            return;
        }
    }
    // candidate only settles whether a rundown may start now. Rundown makes its own pick of base
    // and path, which can be the record's other pair.
    if (rundown.base1 != 0) {
        int candidate = -1;
        if (rundown.marginB > kChoiceMargin && rundown.marginB < kRundownBand) {
            candidate = rundown.path3;
        } else if (rundown.marginA > kChoiceMargin && rundown.marginA < kRundownBand) {
            candidate = rundown.path1;
        }
        if (candidate != -1) {
            // In actions 11 and 12 a rundown on a runner farther along is not given up for one
            // farther back.
            if (rundownActive && rundownPath > candidate && (action == 11 || action == 12)) {
                return;
            }
            Rundown();
            return;
        }
    }
    if (action == 11 || action == 12) {
        return;
    }
    // Nothing comfortable was found, so the best force is played even below 0.7, ahead of any
    // weaker rundown.
    if (force.base1 != 0) {
        RundownEnd();
        DecisionStore(force.base2);
    } else if (rundown.base1 != 0 && rundown.marginA < kRundownBand) {
        Rundown();
    } else if (rundown.holdBaseA != 0) {
        DecisionStore(rundown.holdBaseA);
    } else if (rundownActive) {
        Rundown();
    } else {
        SettledChoice();
    }
}

void CFielder::RundownEnd() { rundownActive = 0; }

void CFielder::Rundown() {
    if (rundown.base1 == 0) {
        if (rundownActive && opponent->BasePathPlayerGet(rundownPath, 0)) {
            RundownContinue();
        } else {
            RundownEnd();
        }
        return;
    }
    int base = rundown.base2;
    int path = rundown.path1;
    // Prefers the earlier candidate, base3, unless there are two outs and the best margin is
    // comfortable by itself.
    if (!(scorer->outs == 2 && rundown.marginA > kChoiceMargin) && rundown.marginB > kChoiceMargin) {
        base = rundown.base3;
        path = rundown.path3;
    }
    if (base == 0) {
        RundownEnd();
        return;
    }
    // The same runner is still being chased, so the two fielders are not sent out a second time.
    if (rundownActive && rundownPath == path) {
        RundownContinue();
        return;
    }
    rundownPath = path;
    rundownBase = base;
    rundownActive = 1;
    const int ahead = path / 2 + 1;
    const int behind = path / 2;
    rundownAheadFielder = team->ClosestGet(ahead);
    if (rundownAheadFielder >= 0 && rundownAheadFielder < CTeam::kSlots) {
        team->HumanGet(rundownAheadFielder)->MoveToBase(ahead, 0);
    }
    rundownBackFielder = team->ClosestGet(behind);
    if (rundownBackFielder >= 0 && rundownBackFielder < CTeam::kSlots) {
        team->HumanGet(rundownBackFielder)->MoveToBase(behind, 0);
    }
    DecisionStore(rundownBase);
}

void CFielder::RundownContinue() {
    CBaserunner* r = opponent->BasePathPlayerGet(rundownPath, 0);
    if (!r) {
        RundownEnd();
        return;
    }
    const int c = r->targetBase;
    if (c < 1 || c > 4) {
        return;
    }
    const Vec3 point = g_playBall.BaseTargetGet(c, 1);
    const float d = GroundDist(r->PosGet(), point);
    // On path 4 a target of third is forward (2 < 3) and a target of second is back. Until he is
    // within 80 ft going forward or 10 ft going back, the stored code is left alone.
    const bool forward = rundownPath / 2 < c;
    if ((forward && d < 80.0f) || (!forward && d < 10.0f)) {
        DecisionStore(c);
    }
}

void CFielder::SettledChoice() {
    team->FacingsApply();
    RundownEnd();
    if (position >= 6) {
        int relay = team->coach.RelayManGet();
        if (relay < 2) {
            relay = team->ClosestGet(2);
        }
        DecisionStore(relay + 100);
        return;
    }
    if (position == 3 || position == 5) {
        // Maps 3 to 5 and 5 to 3. Whichever of the two is nearer second ends up with the ball.
        const int other = 8 - position;
        const Vec3 second = g_playBall.BaseTargetGet(2, 0);
        const Matrix4& root = team->slots[other].body->skeleton.skel.bones[0];
        const Vec3 his{root.m[12], root.m[13], root.m[14]};
        if (GroundDist(his, second) < GroundDist(PosGet(), second)) {
            DecisionStore(position == 5 ? 103 : 105);
            return;
        }
    }
    if (scorer->NoForceNoRunnerBool()) {
        DecisionStore(100);
    }
}

// ---- carrying it out --------------------------------------------------------------------

void CFielder::DecisionCarryOut(int controllerCall) {
    const int code = decisionCode;
    if (code >= kDecisionKeep) {
        return;
    }
    if (code >= 100) {
        MY_ASSERT(code <= 108);
        // The field now holds the bare line-up index, so 105 reads as 5 after the throw.
        decisionCode = code - 100;
        Throw(decisionCode, 5);
        return;
    }
    MY_ASSERT(code >= 1 && code <= 4);
    const int base = code;
    const int n = team->ClosestCoverGet(base);
    if (n != position) {
        MY_ASSERT(n >= 0 && n < CTeam::kSlots);
        // The cover is sent off before the throw, and the delay then keeps Decide from choosing
        // again for 0.2 s.
        team->HumanGet(n)->MoveToBase(base, 0);
        Throw(n, base);
        // Without this pause the next call could decide anew at once.
        decisionDelay = 0.2f;
    } else if (controllerCall == 0) {
        // Reached only when the holder is himself the closest cover. A controller call skips it,
        // so the computer does not move his legs.
        MoveToBase(base, base == 1 ? 1 : 0);
        OthersSendBack(base);
    }
}

void CFielder::OthersSendBack(int base) {
    const Vec3 target = g_playBall.BaseTargetGet(base, 0);
    for (int s = team->LineupFirstGet(0); s <= team->LineupLastGet(0); ++s) {
        CBPlayer& b = team->slots[s];
        if (s == position || !b.body || b.body->RoleWord() != 1) {
            continue;
        }
        CHuman* h = b.HumanGet();
        // Only a fielder whose run ends within 2 ft of this base is turned back; one heading
        // elsewhere keeps going.
        if (h->moveState == 2 && GroundDist(b.body->fielderTask.action.steeringTarget, target) <= 2.0f) {
            h->SpotReturn();
        }
    }
}
