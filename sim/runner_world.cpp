// The runner's match: the program's teams, scorer, ball manager, bodies, controllers and
// event bus as a RunnerWorld.
//
// The runner's orders reach the body's runner task directly (code table, destination,
// action state, touched base, AI line, arrival commands, the lead-shuffle length). A plain
// skeleton (the rules tested without the engine) keeps the turn index and the touched base
// here (see BodyWords below).
#include "sim/runner_world.h"

#include <algorithm>

#include "core/event_man.h"
#include "core/game_flow.h"
#include "core/league_data.h"
#include "core/pad.h"
#include "models/anim_skel.h"
#include "motion/action.h"
#include "motion/player_motion.h"
#include "osd/osd_graphics.h"
#include "sim/ball_manager.h"
#include "sim/baserunner.h"
#include "sim/play_ball.h"

namespace {

// Runner-task words the least bodies lack, one record per body.
struct BodyWords {
    // -1 means no turn is chosen.
    int turnIndex = -1;
};
// Laid out like g_playerBodies, by team and then slot. The words belong to the body and not to the
// runner object, so they remain when another runner is bound to the same body.
BodyWords g_bodyWords[CPlayerMotion::kTeams][CPlayerMotion::kSlots];

// Finds the record from the body's position in the player array. An offset of kSlots + 3 from the
// first body is team 1, slot 3. Returns null for a runner without a body or a team outside the
// table, so callers have to test the result.
BodyWords* WordsOf(CBaserunner* r) {
    CPlayerMotion* b = r->body;
    if (b == nullptr) return nullptr;
    const int team = static_cast<int>((b - &g_playerBodies[0][0]) / CPlayerMotion::kSlots);
    const int slot = static_cast<int>((b - &g_playerBodies[0][0]) % CPlayerMotion::kSlots);
    if (team < 0 || team >= CPlayerMotion::kTeams) return nullptr;
    return &g_bodyWords[team][slot];
}

// Holds no data of its own: each answer is read from the running match at the time of the call,
// and each order goes straight to the object that carries it out.
class ProgramRunnerWorld : public RunnerWorld {
    // Decides where runner words live. Bodies that pass this test use the fields of their runner
    // task, the others the table above or a distance check.
    static bool Animated(CBaserunner* r) { return r->body && SkelAnimatedBool(&r->body->skeleton); }
    // An arrival command of the runner task; the turn index goes with it.
    static void Command(CBaserunner* r, void (*command)(CTaskRunner*)) {
        // The turn is cleared before the checks below, so a body whose task has no skeleton still
        // forgets its turn, although the command itself is skipped.
        if (BodyWords* w = WordsOf(r)) w->turnIndex = -1;
        CPlayerMotion* b = r->body;
        if (b && b->runnerTask.action.skeleton) command(&b->runnerTask);
    }

public:
    // The sides are looked up on each call and not stored, so the answers follow whichever teams
    // g_playBall names at that moment.
    static CTeam* Off() { return g_playBall.OffenseGet(); }
    static CTeam* Def() { return g_playBall.DefenseGet(); }
    static CScorer& S() { return g_playBall.scorer; }

    int FrozenBool() override { return g_playBall.freeze; }
    Vec3 BasePointGet(int base, int variant) override { return g_playBall.BaseTargetGet(base, variant); }
    int AutoRunningBool() override { return GetGameSetting(LowMem_Settings(), 72) != 0; }
    int FastPlaySettingBool() override { return GetGameSetting(LowMem_Settings(), 68) != 0; }
    int FastPlayFlowBool() override { return g_gameFlowMan.fastPlay != 0; }

    // ---- person and body ----
    int BodyBind(CBaserunner* r, int side, int slot) override {
        CPlayerMotion* b = CPlayerMotion::GetPlayer(side, slot);
        // On failure the runner keeps the body he had before; only the return value tells the
        // caller that nothing was bound.
        if (b == nullptr) return 0;
        r->body = b;
        return 1;
    }
    int BodyPresentBool(CBaserunner* r) override { return r->body != nullptr; }
    Vec3 PosGet(CBaserunner* r) override { return r->PosGet(); }
    int SlotStateGet(CBaserunner* r) override { return r->SlotStateGet(); }
    void SlotStateSet(CBaserunner* r, int code) override { r->SlotStateSet(code); }
    int SpeedRatingGet(CBaserunner* r) override { return r->RatingGet(0); }
    float SpeedGet(CBaserunner* r) override { return r->SpeedGet(); }
    float BaseMarginGet(CBaserunner* r, int base) override { return r->BaseMarginGet(base); }
    void SpeedBurst(CBaserunner* r, int kind, float mph, float seconds) override { r->SpeedBurst(kind, mph, seconds); }
    void SpeedBurstUpdate(CBaserunner* r) override { r->SpeedBurstUpdate(); }
    void RunnerLeave(CBaserunner* r) override {
        // A runner without a slot has nothing to leave, so the call does nothing.
        if (r->slot != nullptr) r->slot->RunnerLeave();
    }
    int ActiveRoleGet(CBaserunner* r) override { return r->body ? r->body->role : 0; }
    int BatterActionGet(CBaserunner* r) override { return r->body ? r->body->batterTask.action.state : 0; }
    int TaskIdle(CBaserunner* r) override { return CPlayerMotion::TaskIdle(r->body, 1); }
    void BodyPlace(CBaserunner* r, const Vec3& point) override {
        if (r->body) SkeletonPlaceAt(&r->body->skeleton, point);
    }
    // The current animation of the body and whether its play-once animation holds at its end.
    int AnimWordGet(CBaserunner* r) override {
        int anim = 0, db = 0;
        // Returns 0 both without a body and when no current animation is found. The second value
        // from the lookup is not passed on.
        return r->body && AnimSkel::GetCurrentAnimId(&r->body->skeleton.skel, &anim, &db) ? anim : 0;
    }
    int SkeletonHoldBool(CBaserunner* r) override {
        // Reduces the masked flag to 0 or 1.
        return r->body && (r->body->skeleton.skel.stateFlags & SKEL_HOLD) ? 1 : 0;
    }

    // ---- runner task ----
    // The task keeps the destination's address: it is the runner's own steering point.
    void AssignRunner(CBaserunner* r, const Vec3&) override {
        // Elements 12 to 14 of the runner's matrix serve as the destination, so the point passed
        // in is unused. Later changes to those elements reach the task without a new assignment,
        // and the runner must outlive the task's use of the address.
        CPlayerMotion::AssignTask(r->body, 5, reinterpret_cast<const Vec3*>(&r->taskMatrix[12]), 1);
    }
    void TaskCodesSet(CBaserunner* r, const int32_t* codes, int count) override {
        if (!r->body) return;
        // Writes the whole table on each call. Entries past count become -1, so nothing of a
        // longer earlier table remains, and codes beyond kCodes are dropped.
        for (int i = 0; i < CTaskRunner::kCodes; ++i) r->body->runnerTask.commandCodes[i] = i < count ? codes[i] : -1;
    }
    int RunnerActionGet(CBaserunner* r) override { return r->body ? r->body->runnerTask.actionNumber : 0; }
    int TouchedBaseGet(CBaserunner* r) override {
        if (Animated(r)) {
            const int b = r->body->runnerTask.action.baseContact;
            // Other contact values pass through unchanged. The renumbering makes this branch agree
            // with the distance check below, which counts home as 4.
            return b == 0 ? 4 : b;  // home plate is base 4 here
        }
        // A plain skeleton: the base whose runner point is within 5 feet.
        const Vec3 p = r->PosGet();
        for (int base = 1; base <= 4; ++base) {
            const Vec3& b = g_playBall.BaseTargetGet(base, 1);
            // Compares squared lengths, so no root is needed: a runner 3 ft off in x and 4 ft in z
            // gives 9 + 16 = 25 and still counts as touching. Height is ignored. The lowest base
            // number in reach wins.
            if (VecDistSqXZ(&p, &b) <= 25.0f) return base;
        }
        return -1;
    }
    // The advancing word is the task's lines-on word: a runner going back to a base follows
    // no curved run path.
    void AdvancingSet(CBaserunner* r, int value) override {
        if (r->body) r->body->runnerTask.linesOn = value;
    }
    // Reads the task's own line for an animated body. For the others it reads the record, or gives
    // -1 when there is none.
    int TurnIndexGet(CBaserunner* r) override {
        if (Animated(r)) return r->body->runnerTask.aiLine;
        BodyWords* w = WordsOf(r);
        return w ? w->turnIndex : -1;
    }
    void TurnIndexSet(CBaserunner* r, int turn) override {
        if (Animated(r)) {
            r->body->runnerTask.aiLine = turn;
            // The skeleton also needs its nearest point on the new line; changing the task's word
            // alone would not give it one.
            AnimSkel::FindNearestAiLinePoint(&r->body->skeleton.skel, turn);
        }
        // Written for animated bodies too, so both stores hold the same turn after a set.
        if (BodyWords* w = WordsOf(r)) w->turnIndex = turn;
    }
    // One length is shared by all runners, so the argument is not used.
    float BaseAnimGet(CBaserunner*) override { return CActionRunner::LeadShuffleTimeGet(); }
    // This and the orders below go through Command, so each of them also drops the turn index. The
    // lambdas capture nothing, which is what lets them be passed as plain function pointers.
    void StanceReset(CBaserunner* r) override { Command(r, [](CTaskRunner* t) { t->CommandClear(); }); }
    void HomeTrotStart(CBaserunner* r) override { Command(r, [](CTaskRunner* t) { t->ArriveKind5Command(); }); }
    void HomeArriveStart(CBaserunner* r) override { Command(r, [](CTaskRunner* t) { t->ArriveKind6Command(); }); }
    void ReturnStanceStart(CBaserunner* r) override { Command(r, [](CTaskRunner* t) { t->ArriveKind3Command(); }); }
    // Running through the base uses brake form 1, and the next order uses form 0; swapping them
    // would exchange the two movements.
    void RunThroughStart(CBaserunner* r) override { Command(r, [](CTaskRunner* t) { t->BrakeForm1Command(); }); }
    void OutRunStart(CBaserunner* r) override { Command(r, [](CTaskRunner* t) { t->BrakeForm0Command(); }); }
    void TaskReset(CBaserunner* r) override { Command(r, [](CTaskRunner* t) { t->Reset(); }); }

    // ---- scorer ----
    int HomeRunAwardBool() override { return S().homeRunAward != 0; }
    int GroundRuleDoubleAwardBool() override { return S().groundRuleDoubleAward != 0; }
    int WalkBool() override { return S().walkInProgress != 0; }
    int AwardBool() override { return S().AwardBool(); }
    int BallDeadBool() override { return S().ballDead != 0; }
    int JudgingBool() override { return S().JudgingBool(); }
    int PlayDecidedBool() override { return S().playDecided != 0; }
    int ThrowPlayBool() override { return S().throwPlay != 0; }
    // Either of the two entries is enough.
    int OutOfPlayBool() override { return S().outOfPlay[0] || S().outOfPlay[1]; }
    int BasesAwardedBool() override { return S().basesAwarded != 0; }
    int BattedBallBool() override { return S().battedBall != 0; }
    int FirstTouchBool() override { return S().FirstTouchBool(); }
    int BallDownBool() override { return S().BallDownBool(); }
    int RunnersHoldBool() override { return S().RunnersHoldBool(); }
    int OutsGet() override { return S().outs; }
    int WatchedLeadRunnerGet() override { return S().watchedLeadRunner; }
    int OutBool(int slot) override { return S().OutBool(slot); }
    int RunnerForcedBool(int slot) override { return S().RunnerForcedBool(slot); }
    int RetouchBool(int slot) override { return S().RetouchBool(slot); }
    int StartBaseGet(int slot) override { return S().StartBaseGet(slot); }
    // Reads the array directly, so the range is checked here. A slot outside it, such as -1 for
    // nobody, gives 0.
    int BaseTargetGet(int slot) override { return slot >= 0 && slot < CScorer::kSlots ? S().baseTargets[slot] : 0; }
    void RunScore(int slot) override { S().RunScore(slot); }
    void OutRecord(int slot) override { S().OutRecord(slot); }
    void TagOutAtBase(int base, int slot) override { S().TagOutAtBase(base, slot); }
    void RetouchDone(int startBase) override { S().RetouchDone(startBase); }

    // ---- ball ----
    uint32_t BallFlagsGet() override { return g_ballManager.flags; }
    float HomeRunPointHeightGet() override { return g_ballManager.homeRunPoint.y; }

    // ---- batting team ----
    int PathBool(int a, int b) override { return Off()->BasePathBool(a, b); }
    CBaserunner* PathRunnerGet(int index) override { return Off()->BasePathPlayerGet(index, 0); }
    CBaserunner* LeadRunnerGet(int index) override { return Off()->LeadRunnerGet(index); }
    int LeadRunnerBool(int index, int slot) override { return Off()->LeadRunnerBool(index, slot); }
    int TrailRunnerBool(int index, int slot) override { return Off()->TrailRunnerBool(index, slot); }
    void RunnerHoldSet() override { Off()->RunnerHoldSet(); }
    int RunnersStillBool() override { return Off()->RunnersStillBool(); }
    int BatterUpBool() override { return Off()->BatterUpBool(); }
    Vec3 DugoutPointGet() override { return Off()->DugoutLocGet(); }

    // ---- fielding team ----
    float BallTimeToBase(int base) override { return Def()->BallTimeToBase(base, -1); }
    float BallArrivalWait() override { return Def()->BallArrivalWait(); }
    int HolderSlotGet() override { return Def()->holderSlot; }
    int BallHandlerSlotGet() override { return Def()->ballHandlerSlot; }
    Vec3 FielderPosGet(int slot) override {
        // The holder and handler slots can be passed in as they are: a number outside the team
        // gives the zero point. That is also a spot on the field, so callers should check the slot
        // before using the distance.
        return slot >= 0 && slot < CTeam::kSlots ? Def()->SlotPosGet(slot) : Vec3{};
    }
    void PitcherTakesBall() override {
        if (CHuman* h = Def()->HumanGet(0)) h->BallTake();
        // Slot 0 becomes the ball handler even when HumanGet finds nobody there to take the ball.
        Def()->ballHandlerSlot = 0;
    }
    int PitcherRoleBool() override { return Def()->slots[0].RoleGet() == ROLE_PITCHER; }
    // Returns -1 when the team has no pitcher, so an id of 0 remains an ordinary value.
    int PitcherIdGet() override { return Def()->PitcherGet() != nullptr ? Def()->slots[0].playerId : -1; }
    // The delivery clock of the fielding pitcher's task: seconds into his delivery action
    // (action 11) and seconds left of its animation; -1 while he does not deliver.
    static CPlayerMotion* Delivering() {
        CPlayerMotion* b = Def()->slots[0].body;
        // The body's role is checked before the action number, because action 11 has this meaning
        // only within the pitcher's task.
        return b != nullptr && b->role == BODY_PITCHER && b->pitcherTask.action.state == 11 ? b : nullptr;
    }
    float DeliveryElapsedGet() override {
        CPlayerMotion* b = Delivering();
        return b != nullptr ? b->pitcherTask.action.elapsed : -1.0f;
    }
    float DeliveryLeftGet() override {
        CPlayerMotion* b = Delivering();
        int anim = -1, db = 0;
        // A delivering pitcher without a current animation also gives -1, since there is no length
        // to measure against.
        if (b == nullptr || !AnimSkel::GetCurrentAnimId(&b->skeleton.skel, &anim, &db)) return -1.0f;
        // With an animation of 1.5 s and 0.4 s elapsed, 1.1 s are left. Once the elapsed time
        // passes the end the result stays at 0, which keeps negative values free to mean that no
        // delivery is under way.
        return std::max(0.0f, AnimDurationGet(&b->skeleton, anim, db) - b->pitcherTask.action.elapsed);
    }
    int StatusPanelShownBool() override { return OSDGraphics::panels.playerStatus; }
    int CatcherBusyBool() override {
        // The role test comes first and cuts the expression short, so FielderGet is used only
        // while slot 1 is playing as a fielder.
        return Def()->slots[1].RoleGet() == ROLE_FIELDER && Def()->slots[1].FielderGet()->BusyBool();
    }
    int CatcherTagTargetGet() override {
        // Gives -1, no target, while slot 1 is not a fielder.
        return Def()->slots[1].RoleGet() == ROLE_FIELDER ? Def()->slots[1].FielderGet()->tagTarget : -1;
    }
    int CoachPrimaryGet() override { return Def()->coach.primary; }
    int CoachFirstPrimaryGet() override { return Def()->coach.firstPrimary; }
    int CoachFoulFlyBool() override { return Def()->coach.FoulFlyBool(); }
    int CoachFlyCatchPendingBool() override { return Def()->coach.FlyCatchPendingBool(); }

    // ---- controllers ----
    uint16_t PadHeldGet(int controller) override {
        // A controller without a record reads as one with no button down.
        const PadRecord* p = Pad::Record(controller);
        return p ? p->buttons : 0;
    }
    uint16_t PadPressedGet(int controller) override {
        const PadRecord* p = Pad::Record(controller);
        return p ? p->pressed : 0;
    }
    // A side run by the computer reports no presses, so its controller number is not looked up and
    // a person's pad cannot act for it.
    uint16_t FieldingPadPressedGet() override { return Def()->CpuBool() ? 0 : PadPressedGet(Def()->controller); }

    void EventPost(int event, const int32_t* words, int count) override {
        // The bus takes the size in bytes, so three words are posted as 12.
        EventMan::Post(event, words, 0, count * 4);
    }
};

}  // namespace

RunnerWorld* RunnerWorld_Program() {
    // Built on the first call and kept until the program ends. Every caller shares this one object
    // and must not delete it.
    static ProgramRunnerWorld world;
    return &world;
}
