// The match as the coach sees it: the match object's teams, scorer and ball manager.
#include "sim/coach_world.h"

#include "core/game.h"
#include "models/kinematics.h"
#include "motion/player_motion.h"
#include "sim/ball_manager.h"
#include "sim/ball_path.h"
#include "sim/coach.h"
#include "sim/play_ball.h"

namespace {

// Answers a coach's questions from the live match and passes his orders on to his team's players.
// Ball and scorer answers come from the global ball manager and play object, so the instances
// share them and differ in own and opp alone. Person, FielderGet and RunnerGet are the gates to
// the players: when they return null, a question gets a neutral answer and an order does nothing.
// The instances sit in a fixed pool, and CoachWorld_ForTeam binds one to its two teams before a
// coach uses it.
class MatchCoachWorld : public CoachWorld {
public:
    // Null marks a free pool entry. Both teams are borrowed, and own is not reset when a team goes
    // away, so a claimed entry stays claimed.
    CTeam* own = nullptr;
    CTeam* opp = nullptr;

    float FrameTimeGet() override { return Game_FrameTime; }

    // ---- ball ----
    uint32_t BallFlagsGet() override { return g_ballManager.flags; }
    uint32_t BallHitMarksGet() override { return g_ballManager.hitMarks; }
    float BallPathTimeGet() override { return g_ballManager.pathTime; }
    Vec3 BallPathPosAt(float t) override {
        Vec3 p{};
        g_ballManager.PathPosAt(&p, t);
        return p;
    }
    float BallRecordedUntilGet() override {
        const BallPath* path = g_ballManager.Path();
        if (path == nullptr || path->count <= 0) {
            return 0.0f;
        }
        // Counts a full step for each sample, so with evenly spaced samples the result lies one
        // step beyond the last. With a step of 0.033, a start of 0.5 and 100 samples it is 3.8.
        return path->samples[0].time + static_cast<float>(path->count) * kPathStep;
    }
    CoachBallLandings BallLandingsGet() override {
        const CBallManager& b = g_ballManager;
        // Each of these points carries its path time in w beside the position in x, y and z; the
        // times alone are taken here.
        return CoachBallLandings{.ground = b.firstGroundPoint.w,
                                 .homeRun = b.homeRunPoint.w,
                                 .groundRuleDouble = b.groundRuleDoublePoint.w,
                                 .foul = b.foulPoint.w,
                                 .stadium = b.firstStadiumPoint.w};
    }
    Vec3 BallPredictedGroundGet() override {
        const Vec4& p = g_ballManager.predictedGroundPoint;
        return Vec3{p.x, p.y, p.z};
    }
    Vec3 BallPredictedStadiumGet() override {
        const Vec4& p = g_ballManager.predictedStadiumPoint;
        return Vec3{p.x, p.y, p.z};
    }
    float BallApexHeightGet() override {
        Vec3 a{};
        g_ballManager.PathApexGet(&a);
        return a.y;
    }
    Vec3 BallPosGet() override { return g_ballManager.BallPosition(); }
    int BallHolderIndexGet() override {
        const Kinematics* k = g_ballManager.holder;
        // A slot outside 0-9 reads as nobody holding. The slot comes back without a team, so it
        // does not tell whose player has the ball.
        return k != nullptr && k->slot >= 0 && k->slot <= 9 ? k->slot : -1;
    }
    float BallLeftParkTimeGet() override {
        // The bit may stand in either word, so both are merged. w is read after the bit is found;
        // otherwise the w of a point not yet reached could pass for a real time instead of -1.
        const uint32_t seen = g_ballManager.flags | g_ballManager.hitMarks;
        return (seen & STATE_LEFT_PARK) ? g_ballManager.leftParkPoint.w : -1.0f;
    }

    // ---- scorer ----
    CScorer& S() { return g_playBall.scorer; }
    int ScorerPitchArmedBool() override { return S().pitchArmed; }
    void ScorerPitchArmedClear() override { S().pitchArmed = 0; }
    void ScorerPlayPhaseSet(int phase) override { S().playPhase = phase; }
    void ScorerBattedBallStart() override { S().BattedBallStart(); }
    int ScorerBattedBallBool() override { return S().battedBall != 0; }
    int ScorerPlayDecidedBool() override { return S().playDecided != 0; }
    int ScorerHalfInningEndedBool() override { return S().halfInningEnded != 0; }
    int ScorerGameOverBool() override { return S().GameOverBool(); }
    int ScorerAwardBool() override { return S().AwardBool(); }
    int ScorerFirstTouchBool() override { return S().FirstTouchBool(); }
    int ScorerThrowPlayBool() override { return S().throwPlay != 0; }
    int ScorerJudgingBool() override { return S().JudgingBool(); }
    int ScorerBallDownBool() override { return S().BallDownBool(); }
    int ScorerInfieldFlyAnyBool() override { return S().infieldFly || S().infieldFlyDone; }
    void ScorerInfieldFlySet() override { S().InfieldFlySet(); }
    int ScorerOutsGet() override { return S().outs; }
    int ScorerHitBatterBool() override { return S().hitBatter != 0; }
    int ScorerRunnerForcedBool(int slot) override { return S().RunnerForcedBool(slot); }
    int ScorerRetouchPendingBool() override { return S().RetouchPendingBool(); }
    int ScorerRetouchBool(int slot) override { return S().RetouchBool(slot); }
    int ScorerStartBaseGet(int slot) override { return S().StartBaseGet(slot); }

    // ---- the match ----
    Vec3 BaseTargetGet(int base) override { return g_playBall.BaseTargetGet(base, 0); }
    void CoverSideSet(int slot) override { g_playBall.CoverSideSet(slot); }

    // ---- own team ----
    int CpuBool() override { return own ? own->CpuBool() : 1; }
    int CpuFieldingBool() override { return own ? own->CpuFieldingBool() : 1; }
    float PaceLimitGet() override { return own ? own->paceFactor : 1.0f; }
    int HolderSlotGet() override { return own ? own->holderSlot : -1; }
    int BallHandlerSlotGet() override { return own ? own->ballHandlerSlot : -1; }
    void RunToDefault() override {
        if (own) own->RunToDefault();
    }

    // ---- own fielders ----
    CHuman* Person(int u) {
        // Looked up afresh on each call, so a slot that has lost its body counts as nobody from
        // then on. Index 9 passes, as the line-up has ten slots although fielders are 0-8.
        // HumanGet's result is handed on unchecked, so callers test for null.
        if (own == nullptr || u < 0 || u > 9 || own->slots[u].body == nullptr) {
            return nullptr;
        }
        return own->HumanGet(u);
    }
    int FielderPresentBool(int u) override { return Person(u) != nullptr; }
    Vec3 FielderPosGet(int u) override {
        CHuman* h = Person(u);
        // An absent fielder reads as standing at the origin, a real place on the infield, so ask
        // FielderPresentBool before using the point.
        return h ? h->PosGet() : Vec3{};
    }
    float FielderMaxSpeedGet(int u) override {
        CHuman* h = Person(u);
        return h ? h->SpeedGet() : 0.0f;
    }
    float FielderBodySpeedGet(int u) override {
        CHuman* h = Person(u);
        return h ? h->BodySpeedGet() : 0.0f;
    }
    Vec3 FielderSpotGet(int u) override {
        CHuman* h = Person(u);
        const Vec3* s = h ? h->SpotGet() : nullptr;
        return s ? *s : Vec3{};
    }
    int FielderMoveStateGet(int u) override {
        CHuman* h = Person(u);
        return h ? h->moveState : 0;
    }
    void FielderStartDelaySet(int u, float delay) override {
        if (Person(u)) own->slots[u].ReactDelaySet(delay);
    }
    // Before a chase move the body's fielder task has its chase request cleared and its
    // chase flag raised.
    void FielderChaseSet(int u) override {
        CHuman* h = Person(u);
        if (h == nullptr || h->body == nullptr) return;
        h->body->fielderTask.chaseRequest = 0;
        h->body->fielderTask.chaseFlag = 1;
    }
    void FielderMoveToPoint(int u, const Vec3& p, int walk) override {
        // An order to an absent fielder is dropped without a sign, here and in the moves below.
        if (CHuman* h = Person(u)) h->MoveToPoint(&p, walk);
    }
    void FielderMoveToPointAfter(int u, const Vec3& p, float delay) override {
        if (CHuman* h = Person(u)) h->MoveToPointAfter(&p, delay);
    }
    void FielderMoveToPointPacedAfter(int u, const Vec3& p, float delay, float pace) override {
        if (CHuman* h = Person(u)) h->MoveToPointPacedAfter(&p, delay, pace);
    }
    void FielderMoveToBase(int u, int base) override {
        if (CHuman* h = Person(u)) h->MoveToBase(base, 0);
    }
    void FielderMoveToBaseAfter(int u, int base, float delay) override {
        if (CHuman* h = Person(u)) h->MoveToBaseAfter(base, delay);
    }
    void FielderSpotReturn(int u) override {
        if (CHuman* h = Person(u)) h->SpotReturn();
    }
    void FielderControlSet(int u, float padActionTimer) override {
        if (CFielder* f = FielderGet(u)) {
            // The flag goes up at once, with the timer set beside it. FielderControlClear drops
            // the flag and leaves the timer, which the next call here overwrites.
            f->controlled = 1;
            f->padActionTimer = padActionTimer;
        }
    }
    void FielderControlClear(int u) override {
        if (CFielder* f = FielderGet(u)) f->controlled = 0;
    }
    int FielderSteeredBool(int u) override {
        CFielder* f = FielderGet(u);
        return f && f->SteeredBool() ? 1 : 0;
    }
    int FielderControlledBool(int u) override {
        CFielder* f = FielderGet(u);
        return f && f->controlled ? 1 : 0;
    }
    int CatcherActionGet() override {
        // Line-up index 1 is the catcher. 0 lies outside the 22-26 that mean he is taking a ball,
        // so a missing catcher reads as not doing so.
        if (own == nullptr || own->slots[1].body == nullptr) return 0;
        return own->slots[1].body->fielderTask.action.actionNumber;
    }
    void CatcherToFielder() override {
        // The role is tested first so that a slot in another role is left alone, and a repeat call
        // after the change does nothing.
        if (own && own->slots[1].RoleGet() == ROLE_CATCHER) {
            own->slots[1].RoleChange(ROLE_FIELDER);
        }
    }

    // ---- own runners ----
    int RunnerRoleBool(int slot) override {
        return own && slot >= 0 && slot <= 9 && own->slots[slot].RoleGet() == ROLE_RUNNER ? 1 : 0;
    }
    int BatterRoleBool(int slot) override {
        return own && slot >= 0 && slot <= 9 && own->slots[slot].RoleGet() == ROLE_BATTER ? 1 : 0;
    }
    void RunnerAdvance(int slot, int flag) override {
        if (CBaserunner* r = RunnerGet(slot)) r->Advance(flag);
    }
    void RunnerHold(int slot) override {
        if (CBaserunner* r = RunnerGet(slot)) r->Hold();
    }
    void RunnerHoldFlagClear(int slot) override {
        if (CBaserunner* r = RunnerGet(slot)) r->holdFlag = 0;
    }
    void RunnerRunTo(int slot, int base, int flag) override {
        if (CBaserunner* r = RunnerGet(slot)) r->RunTo(base, flag);
    }

    // ---- the other team ----
    int OpponentsBasePathBool(int a, int b) override { return opp ? opp->BasePathBool(a, b) : 0; }
    CCoach* OpponentsCoachGet() override { return opp ? &opp->coach : nullptr; }

private:
    CFielder* FielderGet(int u) { return Person(u) ? own->FielderGet(u) : nullptr; }
    CBaserunner* RunnerGet(int slot) {
        // Unlike FielderGet this asks for no body, and slot 9 is valid because runner slots run
        // 0-9. A null is passed on, and the callers test it.
        return own && slot >= 0 && slot <= 9 ? own->slots[slot].BaserunnerGet() : nullptr;
    }
};

// One world per team of the match, and a few more for teams built elsewhere.
constexpr int kWorlds = 4;
MatchCoachWorld g_worlds[kWorlds];

}  // namespace

CoachWorld* CoachWorld_ForTeam(CTeam* team, CTeam* opponents) {
    for (MatchCoachWorld& w : g_worlds) {
        // A claimed entry is looked for first, so a team keeps one world however often it asks,
        // while opp is refreshed each time. team must not be null, since null in own means a free
        // entry.
        if (w.own == team) {
            w.opp = opponents;
            return &w;
        }
    }
    for (MatchCoachWorld& w : g_worlds) {
        if (w.own == nullptr) {
            w.own = team;
            w.opp = opponents;
            return &w;
        }
    }
    // More teams than the match has: the last world is shared.
    g_worlds[kWorlds - 1].own = team;
    // Teams A to D fill the four entries; a fifth, E, rebinds the last one, and the pointer D
    // holds then answers for E.
    g_worlds[kWorlds - 1].opp = opponents;
    return &g_worlds[kWorlds - 1];
}
