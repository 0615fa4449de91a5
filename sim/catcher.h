// The catching role of line-up slot 1 while a pitch is under way. It drives the body's
// catcher task through the slot state code, rewritten every frame: the task receives the
// pitch, and when a runner steals the catcher throws to the base chosen by the side's
// controller or by the computer. When the pitch is over (hit, dropped into play or
// returned) the slot goes back to its fielder role.
//
// Catcher task codes: 300 the pitcher is set with the pitch chosen, 301 he delivers, 302
// the pitch is about to arrive (or the task's catch state is 1), 303 a runner steals or
// holds without a throw, 304 throw to first, 305 throw to third, 306 throw to second,
// 308 role start or a hit batter.
#pragma once
#include <cstdint>

#include "sim/fielder.h"

// Event 54, the catcher's steal throw.
struct StealThrowEvent {
    int32_t unused;
    int32_t receiver;  // line-up index
    int32_t base;      // 1 first, 2 second, 3 third
};

class CCatcher : public CFielder {
public:
    static constexpr float kStealThrowSpeed = 75.0f;  // mph

    CCatcher() { active = 0; }
    ~CCatcher() override {}

    void Init(int index, int playerId, CTeam* teamArg, CBPlayer* slotPtr, CPlayerMotion* bodyArg);
    void Reset();
    void RoleStart(int side);
    void Update(float dt);
    // The computer's steal throw: 4 home, 3 third, 2 second, -1 none.
    int StealTargetGet();
    // A controller side's throw choice during the delivery.
    void PadThrowCheck();

    // ---- fields ----
    int phase = 0;
    int armed = 0;
    int pendingThrow = 0;
    int throwReceiver = -1;
    int throwBase = 0;
    int taskCode = 0;
    float holdTimer = 0.0f;
    int scorerRecheck = 0;

private:
    // Reads the newly pressed throw buttons; 1 with receiver, base and code chosen.
    int PadChoice(int* receiver, int* base, int* code);
    void StealThrow(int receiver, int base, int fromStep7);
    void HandBack();
    int RunnersWaitBool(CTeam* offense);
};

// The computer-decision class of the catcher; the decisions themselves live in CCatcher.
class CCatcherAI : public CHumanAI {
public:
    ~CCatcherAI() override {}
};
