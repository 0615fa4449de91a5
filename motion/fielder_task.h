// The fielder's task: turns the fielder role's goal point, request flags and one command
// word per frame, plus the state of the ball, into a chain of fielder actions. It runs
// to points, runs to and fields batted balls on a plan made by the catch planner,
// catches, receives throws, chooses and releases throws, tags runners and returns to the
// ready stance, and attaches the ball to the glove at the moment of every catch.
//
// Commands (the code table holds them in the order 400, 401, 402, 403, 411, 404, 405,
// 406, 407, 408, 409, 410, 412, 413, 414, 415): 400 run to the goal, 401 throw, 403 dive,
// 404 face the ball, 405 first-base receive, 406 receive, 407 tag, 408 touch tag,
// 410 turn, 411 jump, 412 tag stance, 413 and 414 stance changes, 415 step off.
#pragma once
#include <cstdint>

#include "core/vector_math.h"
#include "motion/fielder_action.h"
#include "motion/task.h"

class CBallManager;
class CPlayerMotion;

namespace motion {

class CTaskRunner;

enum class FielderCommand : int32_t {
    RunToGoal = 400,
    Throw = 401,
    Reserved402 = 402,
    Dive = 403,
    FaceBall = 404,
    FirstBaseReceive = 405,
    Receive = 406,
    Tag = 407,
    TagTouch = 408,
    Reserved409 = 409,
    Turn = 410,
    Jump = 411,
    TagStance = 412,
    StanceOne = 413,
    StanceZero = 414,
    StepOff = 415,
};

// Alternates the two throw kinds (6, 7) of a throw to first that is to retire a runner.
extern int32_t FielderThrowToggle;

class CTaskFielder : public CTask {
public:
    static constexpr int kCodes = 16;

    void Init() override;
    void Update(float dt) override;

    void Start(Kinematics* k, CBallManager* b, const Vec3* start, int throwFlagArg, int mode);
    int Idle();
    void UpdateMessage(float dt);
    void ActionDone();
    static int32_t DoneCallback(void* owner);

    void PadControlUpdate(uint16_t buttons, float angle, float deflection);
    void PadDirectionUpdate(uint16_t buttons, float angle, float deflection);
    void PadMoveUpdate(uint16_t buttons, const Vec3& limit, float angle, float deflection, float facingTol,
                       float steerTol);
    int BaseReadyBool();
    int RunnerToMyBaseBool();
    int RunnerSettledBool();
    // The new ball holder forgets his pending look at the ball; without an action pending
    // (the slot's code neither 407 nor 408) also the tag requests.
    void HolderReset(CPlayerMotion* body, int slotStateCode);

    CActionFielder action;
    CBallManager* ball = nullptr;
    CTaskRunner* runner = nullptr;
    int32_t tagVariant = 0;
    // The request words as the match rules index them: 0 look at the ball, 1 at the
    // runner, 2 at the receiver, 3 tag, 4 touch tag.
    union {
        struct {
            int32_t lookAtBall;
            int32_t lookAtRunner;
            int32_t lookAtReceiver;
            int32_t tagRequest;
            int32_t tagTouchRequest;
        };
        int32_t requestWords[5] = {};
    };
    union {
        int32_t running = 0;
        int32_t moveWord;  // the rules' names of the same word
        int32_t moveFlag;
    };
    int32_t arriving = 0;
    int32_t enabled = 1;
    int32_t throwAtRunner = 0;
    union {
        int32_t firstBaseReceive = 0;
        int32_t runToBaseCompanion;
    };
    union {
        int32_t receive = 0;
        int32_t runToBaseRequest;
    };
    // The catch planner's permissions for dive rows and leap (height-band-3) rows; the role
    // sets both together.
    int32_t plannerDiveRows = 0;
    int32_t plannerHighRows = 0;
    // The role may have the next field or catch start miss (catch time 1000). The match
    // rules give no play in which a catch is to miss, so nothing sets it; the task honours it.
    int32_t missCatch = 0;
    int32_t throwPending = 0;
    int32_t tagState = -1;
    int32_t throwStyle = 0;
    union {
        float runBlend = 1.0f;
        float pace;
    };
    // The run's ramp, written as tolerance1 by the fielder role's movement requests (0: the
    // run starts at its full blend); a new goal clears it.
    union {
        float accelDistance = 0.0f;
        float tolerance1;
    };
    union {
        float decelDistance = 0.0f;
        float tolerance2;
    };
    float lastDistance = 1.0e12f;
    CTaskFielder* receiver = nullptr;
    Vec3 runStart{};
    static constexpr float arriveRadius = 0.1f;  // a goal closer than this needs no run
    float turnRadius = 3.0f;
    float receiveLead = 0.0f;
    float idleTimer = 0.0f;
    Vec3 receivePoint{};
    union {
        int32_t runOrdered = 0;
        int32_t goFlag;
    };
    int32_t catchThenRun = 0;
    int32_t fidgetDue = 0;
    union {
        int32_t* command = nullptr;
        int32_t* stateCode;
    };
    int32_t commandsOpen = 0;
    union {
        int32_t commandCodes[kCodes];
        int32_t codes[kCodes];
    };
    // Kept for the match rules: the point a running fielder heads for, the look (the
    // action's look point and flag) and the computer-control words.
    Vec3 moveTarget{};
    Vec3& targetPoint = action.lookPoint;
    int32_t& targetFlag = action.looking;
    int32_t controlWords[2] = {};
    // The coach's chase words: before it sends the fielder after the ball it clears the
    // request and raises the flag; the move itself comes through the movement requests. The
    // task keeps them as the coach's record of its chase: no step of the task reads them.
    int32_t chaseRequest = 0;
    int32_t chaseFlag = 0;
    // Words the fielder role keeps in the task: the thrower's throw kind (0 hard, 1 easy,
    // 2 the first baseman's soft toss) and speed (mph) as the role handed them to the ball
    // manager, and the pending receive from the play of the runner linked for a tag. The
    // task's own throw choice and receive do not take them; the stalled fielder's stop
    // clears the pending receive.
    int32_t throwKind = 0;
    float throwSpeed = 0.0f;
    int32_t pendingReceive[2] = {};
    // Written by the task at the end of each step for the rules (see Update): the body's
    // animation speed and the hold on a throw back to the pitcher.
    float speedWord = 0.0f;
    int32_t holdWord = 0;

    // The pad's strength (0 when it asks for no movement) and its world heading, turned by
    // the main camera's heading.
    float PadHeading(uint16_t buttons, float angle, float deflection, float* heading);

private:
    void UpdateSteps(float dt);
    // The command's entry in commandCodes (held in the line-up slot's order) is present.
    int Present(FielderCommand c) const;
    bool Holds() const;
    bool OtherHolds() const;
    void DropLook(int32_t* request);
    void LookClear();
    void PostHint();
    void FieldBegin();
    void CatchTimeMiss();
    void ReadyHolding();
    void StopRunAt();
    void ThrowChoice();
    void ThrowRelease();
    void ReceivePrepare(int firstBase);
    int ReceiveComplete();
    void Tagging(int caughtNow);
    int PadDirection(uint16_t buttons, float angle, float deflection, float* outAngle);
    void PadSteer(float heading, float strength);
    float HeadingError() const;
    Vec3 Pos() const;
    Kinematics* Skel() const { return action.skeleton; }
};

}  // namespace motion
