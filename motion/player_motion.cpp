/*
 * Keeps one body for each team and slot and gives it one role at a time. MotionManager::Init must
 * run first: it binds skeleton, model and ball, and sets the magic word that the main entry points
 * check. AssignTask starts the role's task and links pitcher, catcher and batter through the
 * shared g_Pitcher, g_Catcher and g_Batter. Update then steps that task at most once until
 * PlayerBodiesReset clears the stepped mark. A substitution is first only recorded; one Update
 * carries it out while the body is hidden, and a later one shows the body again.
 */
#include "motion/player_motion.h"

#include <cmath>
#include <cstdio>

#include "core/button_sequence.h"
#include "core/data.h"
#include "core/event_man.h"
#include "core/file.h"
#include "core/game.h"
#include "core/game_events.h"
#include "core/league_data.h"
#include "core/mem_usage.h"
#include "core/player_record.h"
#include "core/program.h"
#include "core/team_record.h"
#include "director/director.h"
#include "models/anim_man.h"
#include "models/player_manager.h"
#include "motion/ump_coach.h"
#include "platform/halt.h"
#include "platform/rand.h"
#include "scene/bat_object.h"
#include "vevuz/src/badevice.h"
#include "vevuz/src/baframe.h"
#include "sim/ball_manager.h"
#include "sim/batter.h"
#include "sim/play_ball.h"
#include "sim/scorer.h"
#include "sim/team.h"

CPlayerMotion g_playerBodies[CPlayerMotion::kTeams][CPlayerMotion::kSlots];

CBallManager* MotionManager::g_Ball = nullptr;
// Each points to the body last given that role, or to a body standing in until the role is filled.
// AssignTask writes them and Init clears them.
CPlayerMotion* MotionManager::g_Pitcher = nullptr;
CPlayerMotion* MotionManager::g_Catcher = nullptr;
CPlayerMotion* MotionManager::g_Batter = nullptr;

namespace {

constexpr int kEquipFielder = 0, kEquipPitcher = 1, kEquipCatcher = 2, kEquipBatter = 3, kEquipOther = 4;
constexpr int kHiddenFast = 1, kHiddenSlow = 2;  // the hidden modes that scale run speeds
constexpr int kStanceDatabase = 1, kPitchingDatabase = 2;

// Clear zeroes the magic word and Init sets it, so a body used before binding stops the program
// here; op goes into the message.
void MagicCheck(const CPlayerMotion* body, const char* op) {
    if (!body || body->magic != CPlayerMotion::kMagic) {
        plat::Halt("CPlayerMotion::%s() - body not bound\n", op);
    }
}

// The hidden modes scale run speeds: the fast one by 1.4, else the slow one by 0.65.
float HiddenModeScaled(float mph) {
    // Tested first, so the fast mode wins when both are on: 14.5 becomes 20.3, while the slow mode
    // alone gives 9.425.
    if (ButtonSequences_Modes[kHiddenFast].active) {
        return static_cast<float>(static_cast<double>(mph) * 1.4);
    }
    if (ButtonSequences_Modes[kHiddenSlow].active) {
        return static_cast<float>(static_cast<double>(mph) * 0.65);
    }
    return mph;
}

// Null when neither team plays this side; Update then treats the body as not the computer's.
CTeam* TeamOfSide(int side) {
    if (g_playBall.awayTeam.side == side) {
        return &g_playBall.awayTeam;
    }
    return g_playBall.homeTeam.side == side ? &g_playBall.homeTeam : nullptr;
}

void BatColourSet(const PlayerRecord* record) {
    // The low four bits hold the colour, so a byte of 0x2B gives 11. Without a record the present
    // colour stays.
    if (record) {
        Game_SetBatColor(record->Attr(player_setup_bytes::kBatColour) & 0xF);
    }
}

PlayerRecord* ModelRecord(const CPlayerMotion* body) {
    return body->model && body->model->info ? body->model->info->Record() : nullptr;
}

void BatHide() {
    g_bats[0].SetAtomicVisible(0, 0);
    g_bats[0].shown = 0;
}

// Run speed of a fielder or runner (miles per hour).
void RunSpeedAssign(CPlayerMotion* body, int role) {
    const TeamRecord* teamRecord = LowMem_GameTeam(body->team);
    // An id of -1 stands for no roster player, which a body without a model or team record has.
    const int id = body->model && teamRecord ? teamRecord->roster.PlayerAt(body->slot) : -1;
    PlayerRecord* record = LowMem_Player(id);
    if (body->model && !record) {
        std::printf("CPlayerMotion::AssignTask() - no roster player in team %i slot %i, speed left to chance\n",
                    body->team, body->slot);
    }
    if (!record) {
        // The divisor is 2 to the 31st, so a draw of 1073741824 gives 14.5 and a draw of 0 gives
        // 13. This speed goes to the skeleton alone: runSpeed and baseSpeed keep their values and
        // the hidden modes do not apply.
        const double r = static_cast<double>(plat::Rand());
        AnimSkel::SetRunSpeed(&body->skeleton.skel, static_cast<float>(13.0 + 3.0 * r / 2147483648.0));
        return;
    }
    const int rating = PlayerRecord::RatingGroupCAdd(record->Ratings(), 0, 0);
    // Maps ratings 40 to 99 onto 0 to 1 and clamps the rest. A rating of 70 gives about 0.508,
    // which makes a fielder run at about 14.5 and a runner at about 17.8.
    float o = (static_cast<float>(rating) - 40.0f) / 59.0f;
    o = o < 0.0f ? 0.0f : (o > 1.0f ? 1.0f : o);
    float mph;
    if (role == BODY_RUNNER) {
        mph = 2.0f * o + 16.75f;
    } else if (body->slot == 0) {
        // Slot 0 has a fixed speed in the field, whatever his rating. As a runner he is caught by
        // the test above and goes by the rating like the others.
        mph = 14.5f;
    } else {
        mph = 3.0f * o + 13.0f;
    }
    mph = HiddenModeScaled(mph);
    body->runSpeed = mph;
    body->baseSpeed = mph;
    AnimSkel::SetRunSpeed(&body->skeleton.skel, mph);
}

void ModelActivate(CPlayerMotion* body, bool alpha, int equipment) {
    if (!body->model) {
        return;
    }
    body->model->active = 1;
    if (alpha) {
        body->model->SetAlpha(255);
    }
    body->model->SetEquipment(equipment, 0);
}

constexpr int kBodies = CPlayerMotion::kTeams * CPlayerMotion::kSlots;
// Marks the bodies whose skeleton was made from a clump, indexed by team times kSlots plus slot,
// so that Release undoes those and leaves plain skeletons alone.
bool s_animated[kBodies];

// The slot's character: made from the players' level-0 body. Without a running engine
// (the match rules tested alone) or without a body on the disc (nothing to draw either) it
// is a plain skeleton whose bone matrices whoever places it writes, and the actions play
// nothing on it.
void SkeletonBind(Kinematics* k, int team, int slot) {
    RpClumpObj* body = RwEngineStateGet() == RwEngineStateRunning ? ZorPlayer::BodyClump(0) : nullptr;
    if (!body) {
        k->Init(team, slot);
        return;
    }
    MemUsageScope scope("Player Kinematics");
    if (Kinematics::Init(k, body, slot, team == 0 ? 1 : 0, 1.0f) != 1) {
        plat::Halt("MotionManager::Init() - no character for team %i slot %i\n", team, slot);
    }
    s_animated[team * CPlayerMotion::kSlots + slot] = true;
}

// A done of 0 tells listeners that a player substitution still waits on the same body after the
// pitcher one; 1 means that none is left.
int32_t Event113Post(int32_t done) {
    const int32_t payload[2] = {1, done};
    return EventMan::Post(EVENT_BODIES_SUBSTITUTED, &payload, 0);
}

}  // namespace

// ---- binding ------------------------------------------------------------------------------

CPlayerMotion* CPlayerMotion::GetPlayer(int team, int slot) {
    // Bad indices halt rather than give null, so callers can use the result without a test. The
    // contest differs in its messages alone.
    const int contest = g_program == kProgramContest;
    if (team < 0 || team >= kTeams || slot < 0 || slot >= kSlots) {
        if (contest) plat::Halt(" CPlayerMotion *GetPlayer() - WRONG!! team %i player %i STOPPING\n", team, slot);
        plat::Halt("CPlayerMotion::GetPlayer() - bad team %i or slot %i\n", team, slot);
    }
    CPlayerMotion* body = &g_playerBodies[team][slot];
    // Init writes these two numbers into the body, so a mismatch means that it was not bound for
    // this place.
    if (body->team != team || body->slot != slot) {
        if (contest) plat::Halt("CPlayerMotion::GetPlayer() - team disalignment - STOPPING\n");
        plat::Halt("CPlayerMotion::GetPlayer() - body %i/%i is bound as %i/%i\n", team, slot, body->team, body->slot);
    }
    return body;
}

// Leaves the skeleton alone on purpose of order: MotionManager::Init makes it before this runs,
// and clearing it here would undo that binding.
void CPlayerMotion::Clear(CPlayerMotion* body) {
    body->magic = 0;
    body->team = -1;
    body->slot = -1;
    body->role = BODY_NONE;
    body->stepped = body->parked = body->reshowPending = 0;
    body->pitcherSubPending = body->playerSubPending = nullptr;
    body->savedDatabase = body->savedAnimation = 0;
    // All five tasks are set up, not just one, because a body can change role later without being
    // bound again.
    body->fielderTask.Init();
    body->pitcherTask.Init();
    body->catcherTask.Init();
    body->batterTask.Init();
    body->runnerTask.Init();
    body->pitcherStart[1] = body->pitcherStart[2] = 0;
    body->ballManager = nullptr;
    body->model = nullptr;
    const Vec3 onDeck{-32.5f, 0.0f, 63.0f};
    PlayerSetup::Set(&body->setup, 0, &onDeck, 0, 1, 1, 2);
    body->reactFlag = 0;
    body->controlWords[0] = body->controlWords[1] = 0;
    body->runSpeed = body->baseSpeed = body->heading = 0.0f;
}

void CPlayerMotion::Init(CPlayerMotion* body, int team, int slot, CBallManager* ballManager) {
    Clear(body);
    body->magic = kMagic;
    body->ballManager = ballManager;
    body->team = team;
    body->slot = slot;
    body->model = PlayerManager::GetPlayer(team, slot);
    // A body without a model stays usable, so code that touches the model tests it first. kin must
    // be set before the scale is applied, as the scale goes to that skeleton.
    if (body->model) {
        // The character was made afresh (scales 1): it takes the player's size.
        body->model->kin = &body->skeleton;
        body->model->ApplyScaleToKinematics();
    }
}

// Init calls this before binding, so what an earlier binding made is freed first. Clearing each
// frame pointer and mark keeps a second call from freeing the same thing twice.
void MotionManager::Release() {
    for (auto& team : g_playerBodies) {
        for (CPlayerMotion& body : team) {
            if (body.batterTask.batFrame) {
                RwFrameFree(body.batterTask.batFrame);
                body.batterTask.batFrame = nullptr;
            }
        }
    }
    for (int i = 0; i < kBodies; ++i) {
        if (s_animated[i]) {
            // Reverses the team times kSlots plus slot index: with ten slots, 13 is team 1, slot
            // 3.
            CPlayerMotion& body = g_playerBodies[i / CPlayerMotion::kSlots][i % CPlayerMotion::kSlots];
            AnimSkel::Release(&body.skeleton.skel);
            // No longer animated: nothing plays on a body that may go with the engine.
            body.skeleton.clump = nullptr;
            s_animated[i] = false;
        }
    }
}

void MotionManager::Init(CBallManager* ballManager) {
    Release();
    g_Ball = ballManager;
    // Links from an earlier binding must not reach the first AssignTask, which would take them for
    // filled roles.
    g_Pitcher = g_Catcher = g_Batter = nullptr;
    // The contest has no runners whose stance a batter stepping in would restart.
    if (g_program != kProgramContest) EventMan::Subscribe(EVENT_BATTER_IN_BOX, &RunnerSnapHandler, 0, 2);
    for (int team = 0; team < CPlayerMotion::kTeams; ++team) {
        for (int slot = 0; slot < CPlayerMotion::kSlots; ++slot) {
            CPlayerMotion& body = g_playerBodies[team][slot];
            // The slot's character: its stance is loaded under team x 10 + slot, and the
            // two pitchers' motions start at 14 x team in the pitching database.
            Kinematics& k = body.skeleton;
            SkeletonBind(&k, team, slot);
            k.stanceSlot = team * CPlayerMotion::kSlots + slot;
            k.pitchingIndex = slot == 0 ? 14 * team : -1;
            // Comes after SkeletonBind because it applies the model's scale to the skeleton made
            // there.
            CPlayerMotion::Init(&body, team, slot, ballManager);
        }
    }
    UmpCoachBodiesInit(ballManager);
}

// Must run between two frame steps, or Update returns early for bodies already stepped. It is a
// different function from the overload with a float, which does nothing.
void PlayerBodiesReset() {
    for (auto& team : g_playerBodies) {
        for (CPlayerMotion& body : team) {
            body.stepped = 0;
        }
    }
    UmpCoachBodiesReset();
}

// Null for a body without a role, which Update then does not step. A new role needs a case here
// and in the two functions below.
CTask* CPlayerMotion::TaskGet() {
    switch (role) {
        case BODY_FIELDER: return &fielderTask;
        case BODY_PITCHER: return &pitcherTask;
        case BODY_CATCHER: return &catcherTask;
        case BODY_BATTER: return &batterTask;
        case BODY_RUNNER: return &runnerTask;
        default: return nullptr;
    }
}

CAction* CPlayerMotion::ActionGet() {
    switch (role) {
        case BODY_FIELDER: return &fielderTask.action;
        case BODY_RUNNER: return &runnerTask.action;
        case BODY_PITCHER: return &pitcherTask.action;
        case BODY_CATCHER: return &catcherTask.action;
        case BODY_BATTER: return &batterTask.action;
        default: return nullptr;
    }
}

// The number has meaning only together with the role, since pitcher and batter states are numbered
// separately.
int CPlayerMotion::ActionStateGet() const {
    switch (role) {
        case BODY_FIELDER: return fielderTask.action.state;
        case BODY_RUNNER: return runnerTask.action.state;
        case BODY_PITCHER: return pitcherTask.action.state;
        case BODY_CATCHER: return catcherTask.action.state;
        case BODY_BATTER: return batterTask.action.state;
        default: return 0;
    }
}

// ---- roles --------------------------------------------------------------------------------

intptr_t CPlayerMotion::AssignTask(CPlayerMotion* body, int role, const Vec3* start, int equip) {
    MagicCheck(body, "AssignTask");
    MY_ASSERT(body->ballManager != nullptr);
    // A waiting substitution blocks the role change and nothing is altered. The record's address
    // is returned then, while a finished assignment returns Show's 1, so a nonzero result does not
    // prove that the role was taken.
    if (body->pitcherSubPending) {
        return reinterpret_cast<intptr_t>(body->pitcherSubPending);
    }
    if (body->playerSubPending) {
        return reinterpret_cast<intptr_t>(body->playerSubPending);
    }
    // Both are read before they are lost: role is overwritten just below and Show clears parked at
    // the end.
    const int oldRole = body->role;
    const bool wasActive = body->parked == 0;
    body->role = role;
    Kinematics* k = &body->skeleton;
    KinControls& c = k->controls;
    // Let go with zero time, so that a hold from the former role does not pull on the new role's
    // first motion.
    KinChain::Release(&c.chains[1], 0.0f);
    KinChain::Release(&c.chains[0], 0.0f);
    KinChain::Release(&c.chains[3], 0.0f);
    KinChain::Release(&c.chains[2], 0.0f);
    KinControl::Release(&c.control, 0.0f);
    body->reshowPending = 0;
    body->pitcherSubPending = body->playerSubPending = nullptr;
    body->savedDatabase = body->savedAnimation = 0;
    if (role == BODY_FIELDER || role == BODY_RUNNER) {
        RunSpeedAssign(body, role);
    } else {
        AnimSkel::RunSpeedClear(&k->skel);
    }
    const int throwFlag = body->model && body->model->info && body->model->info->throwsLeft != 0 ? 1 : 0;
    CPlayerMotion*& pitcher = MotionManager::g_Pitcher;
    CPlayerMotion*& catcher = MotionManager::g_Catcher;
    CPlayerMotion*& batter = MotionManager::g_Batter;
    switch (role) {
        case BODY_FIELDER: {
            // Mode 1 is for a visible pitcher who turns fielder while the ball is in a hit, mode 2
            // for a visible catcher. A hidden body gets 0, as it has no motion on show to carry on
            // from.
            int mode = 0;
            if (oldRole == BODY_PITCHER && wasActive && (body->ballManager->flags & STATE_IN_HIT)) {
                mode = 1;
            } else if (oldRole == BODY_CATCHER && wasActive) {
                mode = 2;
            }
            body->fielderTask.Start(k, body->ballManager, start, throwFlag, mode);
            if (oldRole == BODY_PITCHER) {
                AnimSkel::SetAttachBone(&k->skel, 18, 0);
            }
            if (!wasActive) {
                // A body that was hidden has no visible pose to blend from.
                k->skel.blendTime = 0.0f;
            }
            if (equip) {
                // Gear follows the slot, not the role: slot 0 keeps the pitcher's and slot 1 the
                // catcher's while fielding.
                ModelActivate(body, true, body->slot == 0 ? kEquipPitcher : (body->slot == 1 ? kEquipCatcher : kEquipFielder));
            }
            break;
        }
        case BODY_PITCHER:
            if (!batter) {
                // Stands in for the missing batter, so the links below have an action to point at.
                // When a batter is assigned, his case replaces both g_Batter and the pitcher's
                // batterAction.
                batter = body;
            }
            body->pitcherTask.Start(k, &batter->batterTask.action, body->pitcherStart, body->ballManager, throwFlag);
            body->pitcherTask.catcherAction = catcher ? &catcher->catcherTask.action : nullptr;
            pitcher = body;
            batter->batterTask.pitcherLink = &body->pitcherTask.action;
            if (catcher) {
                catcher->catcherTask.pitcherAction = &body->pitcherTask.action;
            }
            if (equip) {
                ModelActivate(body, true, kEquipPitcher);
            }
            break;
        case BODY_CATCHER:
            if (!pitcher) {
                pitcher = body;
            }
            body->catcherTask.Start(k, &pitcher->pitcherTask.action, body->ballManager, throwFlag);
            catcher = body;
            pitcher->pitcherTask.catcherAction = &body->catcherTask.action;
            if (batter) {
                batter->batterTask.catcherLink = &body->catcherTask.action;
            }
            if (equip) {
                ModelActivate(body, false, kEquipCatcher);
            }
            break;
        case BODY_BATTER:
            if (!pitcher) {
                pitcher = body;
            }
            if (!catcher) {
                catcher = body;
            }
            // Start needs both a pitcher and a catcher action, which is why the missing ones were
            // replaced by this body above.
            body->batterTask.Start(k, &pitcher->pitcherTask.action, &catcher->catcherTask.action, &body->setup, body);
            batter = body;
            pitcher->pitcherTask.batterAction = &body->batterTask.action;
            if (equip) {
                ModelActivate(body, true, kEquipBatter);
                BatColourSet(ModelRecord(body));
            }
            break;
        case BODY_RUNNER:
            MY_ASSERT(start != nullptr);
            MY_ASSERT(pitcher != nullptr);
            // The destination stays the runner role's: the task keeps its address.
            body->runnerTask.Start(k, start, &body->batterTask);
            body->runnerTask.pitcherAction = &pitcher->pitcherTask.action;
            if (equip) {
                ModelActivate(body, true, kEquipOther);
            }
            break;
        default: break;
    }
    // A former batter may still hold the bat, so it is hidden when he takes another role.
    // BODY_NONE leaves the bat as it is.
    if (role != BODY_BATTER && role != BODY_NONE && role <= BODY_RUNNER) {
        BatRelease(body);
    }
    return Show(body);
}

int CPlayerMotion::TaskIdle(CPlayerMotion* body, int force) {
    MagicCheck(body, "TaskIdle");
    // Without force, bodies go idle only while the director's flag is set. Force does not overrule
    // the pitcher's task, whose refusal is passed on as 0.
    if (!force && DirectorIdleFlag == 0) {
        return 0;
    }
    switch (body->role) {
        // A plain skeleton (the rules tested alone) is idled by its rules, not by its task.
        case BODY_FIELDER: return SkelAnimatedBool(&body->skeleton) ? body->fielderTask.Idle() : (force ? 1 : 0);
        case BODY_PITCHER: return body->pitcherTask.Idle();
        case BODY_CATCHER: body->catcherTask.Idle(); return 1;
        case BODY_BATTER: body->batterTask.Idle(force); return 1;
        case BODY_RUNNER: return SkelAnimatedBool(&body->skeleton) ? body->runnerTask.Idle(force) : (force ? 1 : 0);
        default: return 0;
    }
}

// ---- showing and parking ------------------------------------------------------------------

int CPlayerMotion::Show(CPlayerMotion* body) {
    MagicCheck(body, "Show");
    // Visibility is kept in four places: the skeleton, the model, the player manager and parked.
    // Hide undoes the same four, so a change to one function needs its match in the other.
    body->skeleton.inactive = 0;
    if (body->model) {
        body->model->active = 1;
    }
    PlayerManager::SetPlayerActive(body->team, body->slot, 1);
    if (body->role == BODY_BATTER) {
        // Gear is put on here only after a substitution, since on the usual path AssignTask has
        // done it. Update therefore clears reshowPending after calling Show, not before.
        if (body->reshowPending && body->model) {
            body->model->SetAlpha(255);
            body->model->SetEquipment(kEquipBatter, 1);
            BatColourSet(ModelRecord(body));
        }
        g_bats[0].SetAtomicVisible(0, 1);
        g_bats[0].shown = 1;
    }
    body->parked = 0;
    return 1;
}

void CPlayerMotion::Hide(CPlayerMotion* body, int clearReshow) {
    MagicCheck(body, "Hide");
    body->skeleton.inactive = 1;
    BatRelease(body);
    if (body->model) {
        body->model->active = 0;
    }
    PlayerManager::SetPlayerActive(body->team, body->slot, 0);
    if (body->role == BODY_BATTER) {
        BatHide();
    }
    body->parked = 1;
    // Substitutions pass 0 because the mark must survive the hiding; it is what brings the body
    // back later.
    if (clearReshow) {
        body->reshowPending = 0;
    }
}

void CPlayerMotion::BatRelease(CPlayerMotion* body) {
    // The bat belongs to this body if its hold matrix is one of these two bones' matrices.
    // Addresses are compared, not contents, and the null test keeps an unheld bat from matching a
    // missing bone.
    const Matrix4* a = body->skeleton.GetBoneMatrix(14);
    const Matrix4* b = body->skeleton.GetBoneMatrix(9);
    const Matrix4* held = g_bats[0].holdMatrix;
    if (held && (held == a || held == b)) {
        BatHide();
    }
}

// ---- the frame step -----------------------------------------------------------------------

void CPlayerMotion::Update(CPlayerMotion* body, float dt) {
    MagicCheck(body, "Update");
    CTask* task = body->TaskGet();
    if (body->stepped) {
        return;
    }
    // One substitution is done per call, the pitcher one first. With both waiting, this call posts
    // 0 and the next one posts 1.
    if (body->pitcherSubPending) {
        PitcherSubstitute(body, body->pitcherSubPending);
        body->pitcherSubPending = nullptr;
        Event113Post(body->playerSubPending ? 0 : 1);
    } else if (body->playerSubPending) {
        Substitute(body, body->playerSubPending);
        body->playerSubPending = nullptr;
        Event113Post(1);
    } else if (body->reshowPending) {
        // The saved animation is put back before the body is shown, so it does not appear with the
        // empty tags loaded at the request.
        AnimSkel::LoadAnimTags(&body->skeleton.skel, body->savedAnimation, body->savedDatabase);
        Show(body);
        body->reshowPending = 0;
    }
    // After a substitution the body is still hidden and leaves here with stepped at 0, so the next
    // call can show it.
    if (body->parked) {
        return;
    }
    const CTeam* team = TeamOfSide(body->team);
    // In the contest nobody is the computer's: the pitcher comes set for the entrant's swing
    // whoever controls the entrant's side.
    const int cpu = g_program != kProgramContest && team && team->CpuBool() ? 1 : 0;
    // A plain skeleton (the match rules tested without the engine) plays nothing, so its
    // tasks are not stepped: such tests play the bodies by writing their words.
    if (task && SkelAnimatedBool(&body->skeleton)) {
        // cpuControlled is written after the step, so the task sees a change of control one step
        // later.
        task->Update(dt);
        if (CAction* action = body->ActionGet()) {
            action->cpuControlled = cpu;
        }
    }
    body->stepped = 1;
}

// ---- substitutions ------------------------------------------------------------------------

void CPlayerMotion::SubstituteRequest(CPlayerMotion* body, PlayerRecord* record) {
    // A second request before the next Update replaces the record. The body is hidden by then, so
    // the animation saved first is not overwritten with the empty one. A body that was already
    // hidden stays hidden afterwards.
    body->playerSubPending = record;
    if (!body->parked) {
        AnimSkel::GetCurrentAnimId(&body->skeleton.skel, &body->savedAnimation, &body->savedDatabase);
        AnimSkel::LoadAnimTags(&body->skeleton.skel, 0, 0);
        Hide(body, 0);
        body->reshowPending = 1;
    }
}

void CPlayerMotion::PitcherSubstituteRequest(CPlayerMotion* body, PlayerRecord* record) {
    // Kept apart from playerSubPending, so both kinds can wait on one body at the same time.
    body->pitcherSubPending = record;
    if (!body->parked) {
        AnimSkel::GetCurrentAnimId(&body->skeleton.skel, &body->savedAnimation, &body->savedDatabase);
        AnimSkel::LoadAnimTags(&body->skeleton.skel, 0, 0);
        Hide(body, 0);
        body->reshowPending = 1;
    }
}

namespace {

// Refills the batter set-up from the substitute's record.
void SetupRefill(CPlayerMotion* body, PlayerRecord* record) {
    CActionBatter& a = body->batterTask.action;
    if (!a.setup) {
        return;
    }
    PlayerSetup::FromRoster(a.setup, record);
    // Follows FromRoster, which rewrites the set-up from the record first. The box placing comes
    // last because it needs the finished set-up.
    PlayerSetup::ClassSet(a.setup, body->skeleton.stanceSlot);
    if (body->role == BODY_BATTER) {
        a.BoxPlace();
    }
}

}  // namespace

void CPlayerMotion::Substitute(CPlayerMotion* body, PlayerRecord* record) {
    const bool wasActive = body->parked == 0;
    // The loads below may meet a drive the sound driver owns: read through it meanwhile.
    const int previous = File::SetDiscReadViaSound(1);
    Hide(body, 0);
    const int position = body->team * kSlots + body->slot;
    int list[20];
    for (int& v : list) {
        v = -1;
    }
    // The cast keeps the sign: a stored 0xFFFF is -1, not 65535.
    const int stance = static_cast<int16_t>(record->Int16(player_setup_bytes::kStance));
    // For team 1, slot 3 this is entry 13. The others stay -1, so the selective load is asked for
    // this one stance.
    list[position] = stance;
    Kinematics::LoadAnimBinSelective(AnimMan::DatabasePath(kStanceDatabase), kStanceDatabase, list, 20, 1);
    if (position < Kinematics::StanceLoadCount()) {
        Kinematics::SetLoadStanceIndex(position, stance);
    }
    SetupRefill(body, record);
    // For a visible body the request has already hidden it and set the mark; this serves a direct
    // call on a body still on show.
    if (wasActive) {
        body->reshowPending = 1;
    }
    // Must be reached after the loads, or later reads would keep going through the sound driver.
    File::SetDiscReadViaSound(previous);
}

void CPlayerMotion::PitcherSubstitute(CPlayerMotion* body, PlayerRecord* record) {
    const bool wasActive = body->parked == 0;
    // The loads below may meet a drive the sound driver owns: read through it meanwhile.
    const int previous = File::SetDiscReadViaSound(1);
    Hide(body, 0);
    int list[50];
    for (int& v : list) {
        v = -1;
    }
    const int n = Kinematics::PitchingLoadCount();
    const int m = static_cast<int16_t>(record->Int16(player_setup_bytes::kPitchingMotion));
    // Motions come in sets of 14, so a number that does not start a set falls back to the first:
    // 28 stays 28, but 20 becomes 0.
    const int base = m % 14 == 0 ? m : 0;
    // Each team has half of the list. With n at 28, team 1 fills entries 14 to 27 with base to
    // base + 13, which matches its pitchingIndex of 14. The test against 50 keeps the writes
    // inside the array.
    for (int i = 0; i < 14 && body->team * (n / 2) + i < 50; ++i) {
        list[body->team * (n / 2) + i] = base + i;
    }
    Kinematics::LoadAnimBinSelective(AnimMan::DatabasePath(kPitchingDatabase), kPitchingDatabase, list, n < 50 ? n : 50, 0);
    // The arm comes from the model's info, not from the record passed in, and is set before the
    // mound placing.
    body->pitcherTask.action.mirrored =
        body->model && body->model->info && body->model->info->throwsLeft != 0 ? 1 : 0;
    if (body->role == BODY_PITCHER) {
        body->pitcherTask.action.MoundPlace();
    }
    SetupRefill(body, record);
    if (wasActive) {
        body->reshowPending = 1;
    }
    File::SetDiscReadViaSound(previous);
    // A switch hitter's side depends on the new pitcher's throwing arm.
    CTeam* offense = g_playBall.OffenseGet();
    CBatter* batter = offense ? offense->BatterGet() : nullptr;
    CPlayerMotion* bb = batter ? batter->body : nullptr;
    if (bb && ModelRecord(bb)) {
        BatterSetupRefresh(bb, ModelRecord(bb));
    }
}

void CPlayerMotion::BatterSetupRefresh(CPlayerMotion* body, PlayerRecord* record) {
    MY_ASSERT(record != nullptr);
    CActionBatter& a = body->batterTask.action;
    if (!a.setup) {
        return;
    }
    PlayerSetup::FromRoster(a.setup, record);
    PlayerSetup::ClassSet(a.setup, body->skeleton.stanceSlot);
    // A body in another role gets just the new set-up; it is placed when it comes to bat.
    if (body->role != BODY_BATTER) {
        return;
    }
    // A hidden batter is skipped here because Show puts the gear on when he returns after a
    // substitution. The box placing below is done for him all the same.
    if (!body->parked) {
        if (body->model) {
            body->model->SetAlpha(255);
            body->model->SetEquipment(kEquipBatter, 1);
            BatColourSet(record);
        }
        body->batterTask.BatAttach();
    }
    a.BoxPlace();
}

// ---- event 25 and throw targets -----------------------------------------------------------

int MotionManager::RunnerSnapHandler(int, const void*, uint64_t) {
    for (auto& team : g_playerBodies) {
        for (CPlayerMotion& body : team) {
            CPlayerMotion::RunnerSnap(&body);
        }
    }
    return 0;
}

void CPlayerMotion::RunnerSnap(CPlayerMotion* body) {
    // Unlike the other entry points this skips an unbound body instead of halting, because the
    // handler walks through the whole table.
    if (body->magic == kMagic && !body->parked && body->role == BODY_RUNNER && SkelAnimatedBool(&body->skeleton)) {
        body->runnerTask.Settle(1);
    }
}

namespace {

// Where the receiver takes a throw from the ball's present position; a receiver that has
// not fielded yet (or a plain skeleton) takes it where he stands.
Vec3* ReceiverCatchPoint(Vec3* out, CPlayerMotion* receiver) {
    MY_ASSERT(receiver != nullptr);
    CActionFielder& a = receiver->fielderTask.action;
    // The fielder action is used whatever the receiver's role is, so its skeleton and ball may
    // still be null.
    if (a.skeleton && a.ball && SkelAnimatedBool(a.skeleton)) {
        return a.CatchPointGet(out, a.ball->BallPosition(), -1.0f);
    }
    *out = receiver->skeleton.skel.position;
    return out;
}

}  // namespace

Vec3* CPlayerMotion::ThrowTargetGet(Vec3* out, CPlayerMotion* receiver) { return ReceiverCatchPoint(out, receiver); }

// Stores a link to the receiver's task, not a point, so the thrower can follow a receiver who
// moves. The catcher and pitcher versions below store a point taken at the time of the call.
void CPlayerMotion::ThrowReceiverSet(CPlayerMotion* body, CPlayerMotion* receiver) {
    MY_ASSERT(receiver != nullptr);
    body->fielderTask.receiver = &receiver->fielderTask;
}

// The point does not follow the receiver, so call this again if he or the ball has moved before
// the throw.
Vec3* CPlayerMotion::CatcherTargetSet(Vec3* out, CPlayerMotion* body, CPlayerMotion* receiver) {
    ReceiverCatchPoint(out, receiver);
    body->catcherTask.throwTarget = *out;
    return out;
}

// Call this before the pick-off command reaches the pitcher's task, which reads catchPoint in the
// frame the pick-off starts.
Vec3* CPlayerMotion::PitcherTargetSet(Vec3* out, CPlayerMotion* body, CPlayerMotion* receiver) {
    ReceiverCatchPoint(out, receiver);
    body->pitcherTask.catchPoint = *out;
    return out;
}
