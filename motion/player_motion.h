// The player bodies as the match rules see them: one static body per team and line-up
// slot, its five role tasks and the words the rules read and write. Least form until the
// bodies are built: the tasks take the slot's state code and remember it, nothing
// animates, and a body stands where it was last placed.
//
// Body roles (the body's own numbering): 1 fielder, 2 pitcher, 3 catcher, 4 batter,
// 5 runner.
#pragma once
#include <cstdint>

#include "core/vector_math.h"
#include "models/kinematics.h"

class CPlayerMotion;

// What every role task shares: the line-up slot's state code, which the rules write and
// the task takes (and clears) during the body's step.
struct CTask {
    int32_t* stateCode;
    int32_t lastTaken;  // the last non-zero code this task took
};

// The fielder's action as the rules read it.
struct CActionFielder {
    int actionNumber;
    Vec3 steeringTarget;
    int steeringSet;
    float arrivalHeading;  // radians, [-pi, pi]
    int turnBlock;         // non-zero keeps the roles from starting a turn
    int octant;

    // Stores the point as the steering target; returns the ground heading from the point
    // (or the skeleton's position for null) to the ball.
    float BallHeadingGet(CPlayerMotion* body, const Vec3* point);
    int DirectionOctantGet(CPlayerMotion* body, const Vec3* point);
};

struct CTaskFielder : CTask {
    static constexpr int kCodes = 16;
    int32_t codes[kCodes];
    // Move request handed over by the rules.
    int goFlag;
    float pace;
    float tolerance1, tolerance2;
    int moveWord;     // non-zero while the task moves the body
    int moveFlag;     // heading for moveTarget
    Vec3 moveTarget;
    int runToBaseRequest, runToBaseCompanion;
    int requestWords[5];  // [0] first, [1],[2] the two others, [3],[4] the two further
    Vec3 targetPoint;
    int targetFlag;
    int controlWords[2];
    CActionFielder action;

    // The new ball holder's task forgets its pending catch requests.
    void HolderReset(CPlayerMotion* body, int slotStateCode);
};

struct CTaskRunner : CTask {
    int actionNumber;  // 15, 16, 18: running
};

struct CTaskBatter : CTask {
    int taskState;
};

struct CTaskPitcher : CTask {
    int taskState;
};

struct CTaskCatcher : CTask {
    int taskState;
};

class CPlayerMotion {
public:
    static constexpr int kTeams = 2;
    static constexpr int kSlots = 10;

    // ---- services ----
    static CPlayerMotion* GetPlayer(int team, int slot);  // null outside 0-1, 0-9
    // role: 1 fielder, 2 pitcher, 3 catcher, 4 batter, 5 runner. A fielder with a place
    // stands on it at once.
    static void AssignTask(CPlayerMotion* body, int role, const Vec3* place, int flag);
    static int TaskIdle(CPlayerMotion* body, int flag);
    static int Show(CPlayerMotion* body);
    static void Hide(CPlayerMotion* body, int flag);
    static void Update(CPlayerMotion* body, float dt);

    // The twenty player bodies: skeletons initialised (team, slot), every word cleared.
    static void BodiesBuild();

    // Running speed the skeleton currently plays at, ft/s.
    float RunSpeedGet() const { return runSpeed; }
    void RunSpeedSet(float v) { runSpeed = v; }
    // 1 while the body runs its fielder task.
    int RoleWord() const { return activeTask == 1 ? 1 : 0; }
    CTask* TaskGet(int role);

    int activeTask;    // 0 none, 1..5 as above
    int parked;        // 1 after Hide, 0 after Show
    int actionState;
    int actionPending;
    int pitchReady;
    int reactFlag;
    int controlWords[2];
    int speedRating;   // the player's speed rating, read by AssignTask
    float baseSpeed;   // the speed AssignTask set, ft/s
    float runSpeed;    // the speed in force (bursts add to it)
    float heading;     // the skeleton's facing, radians (0 faces +z)
    Kinematics skeleton;

    CTaskFielder fielder;
    CTaskPitcher pitcher;
    CTaskCatcher catcher;
    CTaskBatter batter;
    CTaskRunner runner;

    // Bookkeeping of the least form, read by tests: how often the body was idled and
    // stepped, and the flag of the last assignment.
    int idleCount;
    int updateCount;
    int updateStamp;  // place of the latest step in the frame's order of steps
    int assignCount;
    int lastAssignFlag;
};

extern CPlayerMotion g_playerBodies[CPlayerMotion::kTeams][CPlayerMotion::kSlots];
