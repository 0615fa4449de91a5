/*
 * Runs one line-up slot through its roles. RoleUpdate steps the object of the active role and then
 * acts on requestState, while BodyUpdate steps the body and wipes stateCode, the word through
 * which Init connects the slot to its body's tasks. RoleChange carries out transitions at once and
 * RoleChangeLater leaves them for the next RoleUpdate; rememberedRole and changePending carry the
 * outcome to SpotRequest and RoleRestore. Init has to come first, because it finds the body that
 * the other steps use.
 */
#include "sim/bplayer.h"

#include "core/data.h"
#include "core/game.h"
#include "core/game_flow.h"
#include "director/director.h"
#include "motion/player_motion.h"
#include "sim/ball_manager.h"
#include "sim/play_ball.h"
#include "sim/scorer.h"
#include "sim/team.h"

// The code is not 400 plus the index: 411 sits at index 4, which shifts 404 to 410 up by one, so
// index 5 holds 404. From index 12 on the two agree again.
const int32_t kFielderStateCodes[16] = {400, 401, 402, 403, 411, 404, 405, 406,
                                        407, 408, 409, 410, 412, 413, 414, 415};

namespace {

// The game flow's start counter is the delivery style of a new pitcher.
int GameFlowStartCounter(const GameFlowMan* flow) { return flow->startCounter; }

// The role changes out of the fielder role need the game-flow manager; it is there from
// start-up on, so its absence is a broken invariant.
GameFlowMan* GameFlowRequired() {
    MY_ASSERT(g_director.gameFlow != nullptr);
    return g_director.gameFlow;
}

// A runner without a body counts as action 0, so he is not running.
bool RunnerRunning(const CBaserunner* r) {
    const int a = r->body ? r->body->runnerTask.actionNumber : 0;
    return a == 15 || a == 16 || a == 18;
}

}  // namespace

// The references point into this same object, so a plain copy of a slot would still point at the
// roles of the original.
CBPlayer::CBPlayer()
    : runnerRef(&runner), batterRef(&batter), catcherRef(&catcher), fielderRef(&fielder), pitcherRef(&pitcher) {}

int CBPlayer::TeamSide() const { return team ? team->side : 0; }

void CBPlayer::Init(int indexArg, int roleArg, int playerIdArg, CTeam* teamArg) {
    reactTimer = 0.0f;
    team = teamArg;
    opposingTeam = teamArg == &g_playBall.homeTeam ? &g_playBall.awayTeam : &g_playBall.homeTeam;
    role = roleArg;
    requestState = REQUEST_FRESH;
    ballManager = &g_ballManager;
    index = indexArg;
    playerId = playerIdArg;
    changePending = 0;

    body = CPlayerMotion::GetPlayer(teamArg->side, indexArg);
    MY_ASSERT(body != nullptr);
    body->skeleton.slot = indexArg;
    body->skeleton.team = teamArg->side;
    CPlayerMotion::Show(body);

    // All five tasks share the address of this slot's stateCode, so the slot must stay where it is
    // in memory while the body is in use.
    body->fielderTask.stateCode = &stateCode;
    body->pitcherTask.command = &stateCode;
    body->catcherTask.command = &stateCode;
    body->batterTask.command = &stateCode;
    body->runnerTask.commandWord = &stateCode;
    FielderCodesSet();

    // The qualified call runs the CHuman version of Init, whatever CBaserunner itself declares.
    runner.CHuman::Init(indexArg, playerIdArg, teamArg, this, body);
    batter.Init(indexArg, playerIdArg, teamArg, this, body);
    // Only slot 1 sets up its catcher object and only slot 0 its pitcher object.
    if (indexArg == 1) {
        catcher.Init(1, playerIdArg, teamArg, this, body);
    }
    fielder.Init(indexArg, playerIdArg, teamArg, this, body);
    if (indexArg == 0) {
        pitcher.Init(0, playerIdArg, teamArg, this, body);
    }
}

void CBPlayer::RoleUpdate(float dt) {
    // The delay counts down by Game_FrameTime, not by dt. If it runs out while the slot has
    // another role, a tiny positive rest keeps it expiring each step until the slot is a fielder
    // again; then the flag is raised, provided the body's role word is 1.
    if (reactTimer > 0.0f) {
        reactTimer -= Game_FrameTime;
        if (reactTimer <= 0.0f) {
            if (role == ROLE_FIELDER) {
                if (body->RoleWord() == 1) {
                    body->reactFlag = 1;
                }
            } else {
                reactTimer = 0.00001f;  // waits until the slot is a fielder again
            }
        }
    }

    switch (role) {
        case ROLE_RUNNER: runner.Update(dt); break;
        case ROLE_BATTER: batter.Update(dt); break;
        case ROLE_CATCHER: catcher.Update(dt); break;
        case ROLE_FIELDER: fielder.Update(dt); break;
        case ROLE_PITCHER: pitcher.Update(dt); break;
        default: break;
    }

    // Checked after the role's step, so a change requested during that step happens in the same
    // frame. The state is reset before RoleChange because some transitions write their own:
    // catcher to fielder ends as REQUEST_SETTLED, batter to fielder stays at REQUEST_NONE.
    if (requestState == REQUEST_CHANGE_DUE) {
        requestState = REQUEST_NONE;
        RoleChange(pendingRole);
    } else if (requestState == REQUEST_TO_SPOT) {
        // Still pending means SpotRequest had to change the role and left the walk for now. If it
        // is clear, the walk has already begun.
        if (changePending) {
            RoleRestore();
            fielder.WalkOffStart();
        }
        requestState = REQUEST_SETTLED;
    }
}

void CBPlayer::BodyUpdate(float dt) {
    CPlayerMotion::Update(body, dt);
    // Cleared after the body's step, so a command lasts for one body update and must be written
    // again to continue.
    stateCode = 0;
}

int CBPlayer::RoleGet() const {
    if (g_playBall.freeze && (role == ROLE_RUNNER || role == ROLE_BATTER || role == ROLE_CATCHER)) {
        return 0;
    }
    return role;
}

// Unlike RoleGet this ignores the freeze. A role number outside 1 to 5 gives null.
CHuman* CBPlayer::HumanGet() {
    switch (role) {
        case ROLE_RUNNER: return &runner;
        case ROLE_BATTER: return &batter;
        case ROLE_CATCHER: return &catcher;
        case ROLE_FIELDER: return &fielder;
        case ROLE_PITCHER: return &pitcher;
        default: return nullptr;
    }
}

void CBPlayer::ControlSet(int computer, int controller) {
    runner.ControlSet(computer, controller);
    batter.ControlSet(computer, controller);
    catcher.ControlSet(computer, controller);
    fielder.ControlSet(computer, controller);
    pitcher.ControlSet(computer, controller);
    // Both words take the computer flag; the controller number goes to the role objects only.
    body->controlWords[0] = computer;
    body->controlWords[1] = computer;
}

void CBPlayer::RoleChange(int newRole) {
    // Asking for the current role drops the pending mark and settles the request, but leaves
    // rememberedRole as it was.
    if (newRole == role) {
        changePending = 0;
        requestState = (role == ROLE_RUNNER || role == ROLE_BATTER) ? REQUEST_OFFENSE : REQUEST_SETTLED;
        return;
    }
    // Pairs without a branch of their own, such as runner to catcher, still switch the role number
    // but start or reset nothing.
    const bool valid = newRole >= ROLE_RUNNER && newRole <= ROLE_PITCHER && role >= ROLE_RUNNER && role <= ROLE_PITCHER;
    if (valid) {
        const int from = role;
        changePending = 0;
        CPlayerMotion::Show(body);
        switch (from) {
            case ROLE_RUNNER:
                if (newRole == ROLE_BATTER) {
                    runner.Deactivate();
                    // The resume sets up the next play, whose at-bat check must already
                    // find him in the box: his at-bat goes on.
                    role = newRole;
                    batter.BatterResume();
                }
                role = newRole;
                break;
            case ROLE_BATTER:
                if (newRole == ROLE_RUNNER) {
                    BatterToRunner();
                } else if (newRole == ROLE_FIELDER) {
                    batter.Leave();
                }
                role = newRole;
                break;
            case ROLE_CATCHER:
                if (newRole == ROLE_FIELDER) {
                    CatcherToFielder();
                }
                role = newRole;
                break;
            case ROLE_FIELDER:
                if (newRole == ROLE_RUNNER) {
                    // Called for its assertion alone: without a game flow it stops before the
                    // fielder is cleared.
                    GameFlowRequired();
                    fielder.Clear();
                    requestState = REQUEST_OFFENSE;
                } else if (newRole == ROLE_CATCHER) {
                    GameFlowRequired();
                    // The task number follows the body's numbering, not LineupRole: 1 fielder, 2
                    // pitcher, 3 catcher, 4 batter. Only the catcher has the same number in both.
                    CPlayerMotion::AssignTask(body, 3, nullptr, 1);
                    catcher.RoleStart(TeamSide());
                    fielder.Clear();
                    requestState = REQUEST_SETTLED;
                } else if (newRole == ROLE_PITCHER) {
                    GameFlowMan* flow = GameFlowRequired();
                    CPlayerMotion::AssignTask(body, 2, nullptr, 1);
                    pitcher.PitchPrepare(TeamSide(), GameFlowStartCounter(flow));
                    fielder.Clear();
                    requestState = REQUEST_SETTLED;
                }
                role = newRole;
                break;
            case ROLE_PITCHER:
                if (newRole == ROLE_FIELDER) {
                    PitcherToFielder();
                }
                role = newRole;
                break;
            default: break;
        }
    }
    // Reached for invalid roles too: RoleChange(7) keeps the role but remembers 7, which a later
    // RoleRestore would put in place. The pending mark is set last because helpers such as
    // BatterToRunner clear it.
    rememberedRole = newRole;
    changePending = 1;
}

void CBPlayer::CatcherToFielder() {
    catcher.Reset();
    fielder.Reset(TeamSide(), index);
    CPlayerMotion::AssignTask(body, 1, nullptr, 1);
    requestState = REQUEST_SETTLED;
    role = ROLE_FIELDER;
    // Covering home plate: the catcher who holds the ball stays at the plate for a runner
    // coming home; otherwise a batted ball that someone else fields sends him there.
    const bool inHit = (g_ballManager.flags & STATE_IN_HIT) != 0;
    if (index == 1 && team->holderSlot == 1) {
        // At the change of sides the other team no longer bats: no runner can come home.
        if (!inHit && opposingTeam && !opposingTeam->fielding) {
            // A runner standing on base n has path index 2n - 1, so third is 5 and index 6 is the
            // stretch from third to home.
            CBaserunner* r = opposingTeam->BasePathPlayerGet(6, 0);
            if (r && RunnerRunning(r) && !r->runningBack) {
                fielder.MoveToBase(4, 0);
            }
        }
    } else if (inHit && team->coach.primary != 1) {
        fielder.MoveToBase(4, 0);
    }
}

void CBPlayer::PitcherToFielder() {
    fielder.Reset(TeamSide(), index);
    CPlayerMotion::AssignTask(body, 1, nullptr, 1);
    pitcher.Reset();
    requestState = REQUEST_SETTLED;
    // A throw from the catcher still on its way: the new fielder does not react to it.
    if (g_playBall.scorer.throwPlay && team->throwerSlot == 1 && (team->holderSlot == 1 || team->holderSlot == -1)) {
        body->reactFlag = 0;
    }
}

// Only the latest request survives, since pendingRole and requestState are overwritten. Asking for
// the current role returns early and does not withdraw a change already waiting.
void CBPlayer::RoleChangeLater(int newRole) {
    if (newRole == role) {
        return;
    }
    pendingRole = newRole;
    CPlayerMotion::Show(body);
    requestState = REQUEST_CHANGE_DUE;
}

// Sets the role number only; no task is assigned and no role object is started or reset.
void CBPlayer::RoleRestore() {
    changePending = 0;
    CPlayerMotion::Show(body);
    role = rememberedRole;
}

void CBPlayer::SpotRequest() {
    RoleChange(ROLE_FIELDER);
    // RoleChange leaves changePending at 0 only if the slot was a fielder already, and then the
    // walk starts now. Otherwise the next RoleUpdate starts it.
    if (!changePending) {
        fielder.WalkOffStart();
    }
    // Written last, because RoleChange sets requestState itself on some paths.
    requestState = REQUEST_TO_SPOT;
}

void CBPlayer::SideChangeRequest(int nowBatting) {
    if (g_playBall.scorer.halfInning == 0) {
        return;
    }
    if (nowBatting) {
        // Catcher and pitcher go through RoleChange so that their role objects are reset before
        // the return to the dugout. Other roles go back as they are.
        if (role == ROLE_CATCHER || role == ROLE_PITCHER) {
            RoleChange(ROLE_FIELDER);
        }
        CHuman* h = HumanGet();
        if (h) {
            h->DugoutReturn();
        }
        return;
    }
    if (role == ROLE_RUNNER || role == ROLE_BATTER) {
        RoleChange(ROLE_FIELDER);
    }
    // Undoes the pending mark RoleChange may have just set, and makes the slot a fielder whatever
    // role it had.
    changePending = 0;
    role = ROLE_FIELDER;
    CPlayerMotion::Show(body);
    fielder.ActiveSet(1);
    fielder.DugoutReturn();
    requestState = REQUEST_SETTLED;
}

void CBPlayer::DugoutSend() {
    fielder.DugoutPlace();
    // In half-inning 0 the player is only placed: his body is not hidden, and role and request
    // stay as they were.
    if (g_playBall.scorer.halfInning != 0) {
        CPlayerMotion::Hide(body, 1);
        changePending = 0;
        requestState = REQUEST_FRESH;
        role = ROLE_FIELDER;
        fielder.ActiveSet(1);
    }
}

// The shared end of the leave calls, which retire their own role object first. It bypasses
// RoleChange, so rememberedRole and changePending keep their old values.
void CBPlayer::LeaveCommon() {
    role = ROLE_FIELDER;
    fielder.Clear();
    requestState = REQUEST_NONE;
    CPlayerMotion::Hide(body, 1);
}

void CBPlayer::RunnerLeave() {
    runner.Deactivate();
    LeaveCommon();
}

void CBPlayer::BatterLeave() {
    batter.Leave();
    LeaveCommon();
}

void CBPlayer::CatcherLeave() {
    catcher.Reset();
    LeaveCommon();
}

void CBPlayer::FielderClearHide() { LeaveCommon(); }

void CBPlayer::OffenseLeave() {
    if (role == ROLE_RUNNER) {
        RunnerLeave();
    } else if (role == ROLE_BATTER) {
        BatterLeave();
    }
    // Applies to every role, so a deferred change still waiting is dropped even for a slot that is
    // neither runner nor batter.
    requestState = REQUEST_NONE;
}

void CBPlayer::BatterStart() {
    role = ROLE_BATTER;
    requestState = REQUEST_OFFENSE;
    CPlayerMotion::Show(body);
    // Set up again from the slot's present playerId and team before he comes up.
    batter.Init(index, playerId, team, this, body);
    batter.BatterUp();
}

// Called directly, this leaves changePending at 0; through RoleChange it ends at 1.
void CBPlayer::BatterToRunner() {
    changePending = 0;
    CPlayerMotion::Show(body);
    runner.Start(TeamSide(), index);
    batter.Leave();
    requestState = REQUEST_OFFENSE;
    role = ROLE_RUNNER;
}

int CBPlayer::RunnerPlace(int base) {
    if (role != ROLE_FIELDER || base < 1 || base > 3) return 0;
    // This change only clears the fielder and switches the role, so BasePlace must follow to put
    // the runner on the base. For base 2 he gets path index 3.
    RoleChange(ROLE_RUNNER);
    runner.BasePlace(TeamSide(), index, base);
    return 1;
}

int CBPlayer::BatterTaskRestart() {
    CPlayerMotion::AssignTask(body, 4, nullptr, 1);
    // The idle steps take the fresh batter task through its approach and practice swings into the
    // stance at once, before the pitch reset.
    for (int i = 0; i < 4; ++i) {
        CPlayerMotion::TaskIdle(body, 1);
    }
    return batter.PitchReset();
}

// A delay of 0 or less cancels a running one without touching the flag.
void CBPlayer::ReactDelaySet(float delay) {
    reactTimer = delay;
    if (delay > 0.0f && body->RoleWord() == 1) {
        body->reactFlag = 0;
    }
}

// Ends any running delay even when the body's role word is not 1; in that case the value itself is
// dropped.
void CBPlayer::ReactSet(int value) {
    reactTimer = 0.0f;
    if (body->RoleWord() == 1) {
        body->reactFlag = value;
    }
}

void CBPlayer::BodyIdle() {
    CPlayerMotion::TaskIdle(body, 1);
    CPlayerMotion::TaskIdle(body, 1);
    if (role == ROLE_FIELDER) {
        fielder.StopNow();
    }
}

void CBPlayer::PitcherFlagSet() {
    if (role == ROLE_PITCHER) {
        pitcher.RunnersOnSet();
    }
}

void CBPlayer::PlayersRefresh() {
    runner.RosterPlayerSet();
    // The stance is set up again only for a batter who is active and in the batter role.
    if (batter.active && role == ROLE_BATTER) {
        batter.StanceSetup();
    }
    if (index == 1) {
        catcher.RosterPlayerSet();
    }
    fielder.RosterPlayerSet();
    if (index == 0) {
        pitcher.StaminaLoad();
    }
    batter.SwingPlaneRefresh();
    runner.RosterPlayerSet();
    batter.RosterPlayerSet();
    catcher.RosterPlayerSet();
    fielder.RosterPlayerSet();
    pitcher.RosterPlayerSet();
}

void CBPlayer::FielderCodesSet() {
    // The table has 16 entries, so kCodes must not exceed that.
    for (int i = 0; i < CTaskFielder::kCodes; ++i) {
        body->fielderTask.codes[i] = kFielderStateCodes[i];
    }
}
