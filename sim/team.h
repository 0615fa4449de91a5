// One of the two teams of the match: ten line-up slots, the coach and the manager,
// whether the team fields or bats, who controls it, where its batting order stands and
// who holds the ball. Above all the place where everyone finds people: the batter, the
// runner on a stretch of the base path, the lead runner, the fielder nearest a base.
//
// Base-path index of a runner: 0 home to first, 1 on first, 2 first to second, 3 on
// second, 4 second to third, 5 on third, 6 third to home, 7 home. A range [a, b] with
// b = 0 stands for the single index a.
//
// Asking the fielding team for base-path, batter or runner people is a programming
// error: the query prints its message and the program halts. While the match is frozen
// for a change of sides the people queries answer none or 0 instead.
#pragma once

#include "core/vector_math.h"
#include "sim/bplayer.h"
#include "sim/coach.h"
#include "sim/manager.h"

class CScorer;
class CBallManager;

// Play states of a team.
enum TeamPlayState : int {
    TEAM_IDLE = 0,
    TEAM_TO_SPOTS = 1,
    TEAM_WALKING_TO_SPOTS = 5,
    TEAM_BATTER_ON = 7,
    TEAM_BATTER_UP = 8,
};

class CTeam {
public:
    static constexpr int kSlots = 10;

    CTeam() {}
    virtual ~CTeam() {}

    // ---- life cycle ----
    void Init(int controllerArg, int sideArg, int dhArg, int computerArg);
    void Update(float dt);
    void ControlSet(int computerArg, int controllerArg);
    int CpuBool() const { return computer; }
    int CpuFieldingBool() const;
    void PitchReset();
    void SpotsPlace();
    void FieldingToggle() { fielding = 1 - fielding; }
    void SideChange();
    void HalfInningStart();
    // No caller in this program.
    void OffenseClear();
    void FieldersToSpots();

    // ---- slots and people ----
    CBPlayer* BPlayerPtrGet(int index);
    CHuman* HumanGet(int slotArg) { return slots[slotArg].HumanGet(); }
    CFielder* FielderGet(int slotArg) { return slots[slotArg].FielderGet(); }
    CPitcher* PitcherGet();
    CCatcher* CatcherGet();
    CBaserunner* BaserunnerGet(int slotArg);
    CBatter* CurrentBatterGet();
    Vec3 SlotPosGet(int slotArg);
    static int PlayerIdGet(int sideArg, int slotArg);
    int LineupFirstGet(int batting) const;
    int LineupLastGet(int batting) const;
    int BatterSlotGet() const { return batterSlot; }

    // ---- batter and batting order ----
    int BatterUp();
    int BattingOrderNext();
    // The line-up slot that bats at place 0-8 of the batting order.
    int BattingOrderSlotGet(int position);
    // No caller: the scorer never takes a batter back.
    void BattingOrderBack();
    void BatterIdUpdate();
    CBatter* BatterGet();
    void BatterOff();
    int BatterReadyBool();
    int BatterUpBool();
    // No caller: the next-play set-up restores the batter with BatterReset.
    int BatterReready();
    void BatterReset();

    // ---- base paths ----
    int BasePathBool(int a, int b);
    CHuman* BasePathHumanGet(int a, int b);
    CBaserunner* BasePathPlayerGet(int a, int b);
    CBaserunner* BaseOccupantGet(int a, int b);
    int LeadRunnerBool(int a, int slotArg);
    int TrailRunnerBool(int a, int slotArg);
    CBaserunner* LeadRunnerGet(int a);
    CHuman* RunnerOnPathGet(int a);
    int RunnerHomeBool();
    int RunnerNearBaseGet(int base);
    int RunnersStillBool();
    int StealBool();
    int RunnerHoldBool();
    void RunnerHoldSet();
    void RunnersStateLeave();
    int RunnersStateBool();

    // ---- nearest people ----
    int ClosestGet(int base);
    int ClosestCoverGet(int base);
    int ClosestToPointGet(const Vec3* point);
    CBaserunner* ClosestRunnerGet(const Vec3* point);
    int BaseNearGet(int slotArg);

    // ---- the ball's time and the field ----
    float BallTimeToBase(int base, int next);
    float BallArrivalWait();
    static float ThrowTimeBetweenBases(int a, int b);
    Vec3 DugoutLocGet() const;
    void FacingsApply();
    void RunToDefault();
    void BallToPitcher();
    void RunnerChaseCancel(int slotArg);
    void FieldLeave(int slotArg);
    void ThrowTargetSet(int slotArg, int base, int kind);

    // ---- members ----
    CCoach coach{};
    CManager manager;
    int away = 0;
    int ballHandlerSlot = -1;
    CBPlayer slots[kSlots];
    int fielding = 0;
    int side = 0;
    int computer = 1;
    int designatedHitter = 0;
    int playState = TEAM_IDLE;
    int throwerSlot = -1;
    int targetBase = 0;
    int holderSlot = -1;
    int previousHolderSlot = -1;
    float holdTime = 0.0f;
    int batterSlot = -1;
    CBallManager* ballManager = nullptr;
    CScorer* scorer = nullptr;
    int battingOrderPosition = 0;
    int nextBattingOrderPosition = 0;
    int controller = 0;
    int batterPlayerId = -1;
    float paceFactor = 1.0f;  // multiplies the running speeds of the team's people; nothing changes it

private:
    // 1 when the slot is a runner who still counts (runner role, not put out).
    int RunnerCounts(int slotArg);
    bool Frozen() const;
    void OffenseOnly(const char* message) const;
    int ClosestToPoint(const Vec3& point);
};
