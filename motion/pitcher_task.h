// The pitcher's task. Each frame it reads the pitcher role's command (the line-up slot's
// command word compared with its twelve codes), the ball, the batter's and the catcher's
// actions, and starts the pitcher's motions: coming set, the delivery (the pitch leaves
// the hand at the delivery's release tag), the post-pitch stance, pick-off throws and
// taking the ball back from the catcher. In automatic mode the pitcher comes set, pitches
// a fixed pitch to the catcher and takes the ball back without any command.
#pragma once
#include <cstdint>

#include "motion/pitcher_action.h"
#include "motion/task.h"

class CActionBatter;
class CActionCatcher;
class CBallManager;

// Slots of the pitcher's command codes.
struct PitcherCommand {
    static constexpr int kSet = 0, kDeliver = 1, kReceive = 5, kCatch = 6, kPickoffFirst = 9, kPickoffSecond = 10;
    static constexpr int kPickoffThird = 11, kCount = 12;
};

class CTaskPitcher : public CTask {
public:
    void Init() override;
    void Update(float dt) override;

    void Start(Kinematics* skeleton, CActionBatter* batter, int32_t* startPointWords, CBallManager* ball,
               int mirroredFlag);
    void Step();
    int Idle();
    void BallGive();
    int MotionBool() const;
    int SetReadyBool() const;
    int DeliveryBool() const;
    int DeliveryEndingBool() const;
    int CatchNowBool() const;

    static int32_t DoneCallback(void* task);
    int32_t ActionDone();

    CActionPitcher action;
    CActionBatter* batterAction = nullptr;
    CActionCatcher* catcherAction = nullptr;
    CBallManager* ballManager = nullptr;
    Vec3 catchPoint{0.0f, 0.0f, 0.0f};
    float throwSpeed = 0.0f;
    uint32_t autoPitch = 0;
    int32_t* command = nullptr;
    int32_t codes[PitcherCommand::kCount] = {};

private:
    int CommandIs(int slot) const;
    int HoldsBool() const;
};
