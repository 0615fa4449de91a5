// The player bodies: the moving, animated side of the 20 players (team 0-1, line-up slot
// 0-9). A body owns one task per role, switches between them when the match rules give
// the player a new role (AssignTask), steps the current role's task once per frame
// (Update; PlayerBodiesReset after the match step lets it run again next frame), shows or
// parks the player, and carries out player and pitcher substitutions as queued requests.
//
// Body roles (the body's own numbering): 0 none, 1 fielder, 2 pitcher, 3 catcher,
// 4 batter, 5 runner. The battery's tasks are linked to each other's actions through the
// bodies that last took the pitcher, catcher and batter roles.
#pragma once
#include <cstdint>

#include "core/vector_math.h"
#include "models/kinematics.h"
#include "motion/action_table.h"
#include "motion/batter_task.h"
#include "motion/catcher_task.h"
#include "motion/pitcher_task.h"
#include "motion/fielder_task.h"
#include "motion/runner_task.h"

using CTaskFielder = motion::CTaskFielder;
using CActionFielder = motion::CActionFielder;
using CTaskRunner = motion::CTaskRunner;
using CActionRunner = motion::CActionRunner;

class CBallManager;
struct PlayerRecord;
struct ZorPlayer;

enum BodyRole : int32_t {
    BODY_NONE = 0,
    BODY_FIELDER = 1,
    BODY_PITCHER = 2,
    BODY_CATCHER = 3,
    BODY_BATTER = 4,
    BODY_RUNNER = 5,
};

class CPlayerMotion {
public:
    static constexpr int kTeams = 2;
    static constexpr int kSlots = 10;
    static constexpr uint32_t kMagic = 0x1C0DE717;

    // The body of that team and slot; anything else is a programming error that halts.
    static CPlayerMotion* GetPlayer(int team, int slot);
    static void Clear(CPlayerMotion* body);
    static void Init(CPlayerMotion* body, int team, int slot, CBallManager* ballManager);
    // Gives the body a new role and starts its task. A queued substitution refuses the
    // change and returns the queued record's address (non-zero); otherwise returns Show's.
    static intptr_t AssignTask(CPlayerMotion* body, int role, const Vec3* start, int equip);
    static int TaskIdle(CPlayerMotion* body, int force);
    static int Show(CPlayerMotion* body);
    static void Hide(CPlayerMotion* body, int clearReshow);
    static void Update(CPlayerMotion* body, float dt);
    static void SubstituteRequest(CPlayerMotion* body, PlayerRecord* record);
    static void PitcherSubstituteRequest(CPlayerMotion* body, PlayerRecord* record);
    static void Substitute(CPlayerMotion* body, PlayerRecord* record);
    static void PitcherSubstitute(CPlayerMotion* body, PlayerRecord* record);
    static void BatterSetupRefresh(CPlayerMotion* body, PlayerRecord* record);
    static void BatRelease(CPlayerMotion* body);
    static void RunnerSnap(CPlayerMotion* body);
    // The catch points of a throw to the receiving body, stored in this body's catcher or
    // pitcher task; a null receiver halts.
    static Vec3* CatcherTargetSet(Vec3* out, CPlayerMotion* body, CPlayerMotion* receiver);
    // Where the receiving body takes a throw from the ball's present position; links the
    // body's fielder task to the receiver's.
    static Vec3* ThrowTargetGet(Vec3* out, CPlayerMotion* receiver);
    static void ThrowReceiverSet(CPlayerMotion* body, CPlayerMotion* receiver);
    static Vec3* PitcherTargetSet(Vec3* out, CPlayerMotion* body, CPlayerMotion* receiver);

    // Running speed words of the match rules (the rules' bursts change runSpeed).
    float RunSpeedGet() const { return runSpeed; }
    void RunSpeedSet(float v) { runSpeed = v; }
    // 1 while the body runs its fielder task.
    int RoleWord() const { return role == BODY_FIELDER ? 1 : 0; }
    // The task of the current role (null for none).
    CTask* TaskGet();
    CAction* ActionGet();
    // The state of the action the current role plays (0 for none).
    int ActionStateGet() const;

    uint32_t magic = 0;
    int32_t team = -1;
    int32_t slot = -1;
    int32_t role = 0;  // BodyRole
    int32_t stepped = 0;
    int32_t parked = 0;
    int32_t reshowPending = 0;
    PlayerRecord* pitcherSubPending = nullptr;
    PlayerRecord* playerSubPending = nullptr;
    int32_t savedDatabase = 0;
    int32_t savedAnimation = 0;  // noted with savedDatabase when a substitution parks the body
    float runSpeed = 0.0f;  // miles per hour, set when the body becomes a fielder or runner
    CTaskFielder fielderTask;
    CTaskPitcher pitcherTask;
    CTaskCatcher catcherTask;
    CTaskBatter batterTask;
    CTaskRunner runnerTask;
    CBallManager* ballManager = nullptr;
    int32_t pitcherStart[3] = {};
    PlayerSetup setup{};
    ZorPlayer* model = nullptr;
    Kinematics skeleton;  // the slot's character; the match rules read it directly

    // Words the match rules keep on the body.
    int reactFlag = 0;  // set and cleared by the slot's react rules; the tasks do not wait on it
    int controlWords[2] = {};
    float baseSpeed = 0.0f;  // the speed AssignTask set (the rules add bursts to runSpeed)
    float heading = 0.0f;    // the rules' facing of a fielder, radians (0 faces +z)
};

extern CPlayerMotion g_playerBodies[CPlayerMotion::kTeams][CPlayerMotion::kSlots];

class MotionManager {
public:
    // Binds every body (team-major) to its team, slot, skeleton and model; the ball
    // manager is kept for the bodies.
    static void Init(CBallManager* ballManager);
    // Lets the bodies' engine objects go (play-back channels, bat frames; the model stays); the
    // match program never does, tests do before the engine stops.
    static void Release();
    static int RunnerSnapHandler(int event, const void* payload, uint64_t user);

    static CBallManager* g_Ball;
    static CPlayerMotion* g_Pitcher;
    static CPlayerMotion* g_Catcher;
    static CPlayerMotion* g_Batter;
};

// After the match step of every frame: every body may step again.
void PlayerBodiesReset();
