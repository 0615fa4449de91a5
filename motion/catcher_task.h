// The catcher's task. Each frame it reads the catcher role's command (the line-up slot's
// command word compared with its ten codes), watches the ball and the pitcher's action,
// and starts the catcher's motions: it follows the pitcher's set and delivery into the
// crouch, starts the receive motion early enough for the glove to meet the pitch, takes
// it, throws to a base when asked (event 55 names the base) and returns the ball to the
// pitcher once the pitcher is ready to receive it.
#pragma once
#include <cstdint>

#include "motion/catcher_action.h"
#include "motion/task.h"

class CActionPitcher;
class CBallManager;

// Slots of the catcher's command codes.
struct CatcherCommand {
    static constexpr int kSet = 0, kDeliver = 1, kStand = 3, kThrowFirst = 4, kThrowSecond = 5, kThrowThird = 6;
    static constexpr int kSettle = 9, kCount = 10;
};

class CTaskCatcher : public CTask {
public:
    void Init() override;
    void Update(float dt) override;

    void Start(Kinematics* skeleton, CActionPitcher* pitcher, CBallManager* ball, int throwFlag);
    void Step();
    void Idle();
    void DefaultStart();

    static int32_t DoneCallback(void* task);
    int32_t ActionDone();

    CActionCatcher action;
    CBallManager* ballManager = nullptr;
    CActionPitcher* pitcherAction = nullptr;
    int32_t standPending = 0;
    int32_t throwBase = 0;
    Vec3 throwTarget{0.0f, 0.0f, 0.0f};
    float throwSpeed = 80.0f;
    int32_t* command = nullptr;
    int32_t codes[CatcherCommand::kCount] = {};

private:
    int CommandIs(int slot) const;
    int HoldsBool() const;
    // Event 55, the throw set up toward throwTarget, the ball into the throwing hand.
    void BaseThrowBegin(bool fromCatch);
    void Commands();
};
