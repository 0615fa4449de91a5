// One line-up slot of a team: one player of the game who is, over the match, a fielder,
// the pitcher or the catcher while his team fields and a batter or a runner while it
// bats. The slot holds one object of every role, a role number saying which is active,
// the player's body, and the slot's state code through which the roles give the body's
// tasks one-frame commands. Role changes follow a fixed table of transitions.
#pragma once
#include <cstdint>

#include "sim/baserunner.h"
#include "sim/batter.h"
#include "sim/catcher.h"
#include "sim/fielder.h"
#include "sim/pitcher.h"

class CTeam;
class CPlayerMotion;
class CBallManager;

// A line-up slot's role (not the body's own role numbering).
enum LineupRole : int {
    ROLE_RUNNER = 1,
    ROLE_BATTER = 2,
    ROLE_CATCHER = 3,
    ROLE_FIELDER = 4,
    ROLE_PITCHER = 5,
};

// Request states of a slot.
enum LineupRequest : int {
    REQUEST_NONE = -1,
    REQUEST_CHANGE_DUE = 0,
    REQUEST_SETTLED = 1,
    REQUEST_FRESH = 2,
    REQUEST_OFFENSE = 6,
    REQUEST_TO_SPOT = 7,
};

class CBPlayer {
public:
    CBPlayer();
    virtual ~CBPlayer() {}

    void Init(int indexArg, int roleArg, int playerIdArg, CTeam* teamArg);
    void RoleUpdate(float dt);
    void BodyUpdate(float dt);

    // The role; while the match is frozen runner, batter and catcher report 0.
    int RoleGet() const;
    CHuman* HumanGet();
    CBaserunner* BaserunnerGet() { return runnerRef; }
    CBatter* BatterGet() { return batterRef; }
    CCatcher* CatcherGet() { return catcherRef; }
    CFielder* FielderGet() { return fielderRef; }
    CPitcher* PitcherGet() { return pitcherRef; }

    void ControlSet(int computer, int controller);
    void RoleChange(int newRole);
    void RoleChangeLater(int newRole);
    void RoleRestore();
    void SpotRequest();
    void SideChangeRequest(int nowBatting);
    void DugoutSend();
    void RunnerLeave();
    void BatterLeave();
    void CatcherLeave();
    void FielderClearHide();
    void OffenseLeave();
    void BatterStart();
    void BatterToRunner();
    // Makes a slot waiting off the field (the fielder role of the batting side) a runner
    // standing on base 1-3 at once; 0 (nothing done) for a slot in any other role.
    int RunnerPlace(int base);
    int BatterTaskRestart();
    void ReactDelaySet(float delay);
    void ReactSet(int value);
    void BodyIdle();
    // No caller: the pitcher's own pitch set-up chooses the set position before each pitch.
    void PitcherFlagSet();
    void PlayersRefresh();
    void FielderCodesSet();

    // ---- fields ----
    CBaserunner* runnerRef;
    CBatter* batterRef;
    CCatcher* catcherRef;
    CFielder* fielderRef;
    CPitcher* pitcherRef;
    CBaserunner runner;
    CBatter batter;
    CCatcher catcher;
    CFielder fielder;
    CPitcher pitcher;
    int requestState = REQUEST_NONE;
    int index = 0;
    int playerId = -1;
    int role = ROLE_FIELDER;
    int changePending = 0;
    int rememberedRole = ROLE_FIELDER;
    CTeam* team = nullptr;
    CTeam* opposingTeam = nullptr;
    CPlayerMotion* body = nullptr;
    int32_t stateCode = 0;
    CBallManager* ballManager = nullptr;
    float reactTimer = 0.0f;
    int pendingRole = 0;

private:
    void LeaveCommon();
    void CatcherToFielder();
    void PitcherToFielder();
    int TeamSide() const;
};

// The fielder task's sixteen state codes, in table order.
extern const int32_t kFielderStateCodes[16];
