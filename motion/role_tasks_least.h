// The fielder's and the runner's tasks in their least form, until those roles' actions
// and tasks are built: each takes its line-up slot's command word every frame and keeps
// the last non-zero code; the words below are the ones the match rules read and write.
#pragma once
#include <cstdint>

#include "core/vector_math.h"
#include "motion/task.h"

class CPlayerMotion;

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

// What both least tasks share: the slot's command word and the last code taken.
class CTaskLeast : public CTask {
public:
    void Init() override { lastTaken = 0; }
    void Update(float) override {
        if (stateCode && *stateCode != 0) {
            lastTaken = *stateCode;
        }
    }

    int32_t* stateCode = nullptr;
    int32_t lastTaken = 0;
};

class CTaskFielder : public CTaskLeast {
public:
    void Init() override { *this = CTaskFielder{}; }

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

class CTaskRunner : public CTaskLeast {
public:
    void Init() override { *this = CTaskRunner{}; }

    int actionNumber;  // 15, 16, 18: running
};
