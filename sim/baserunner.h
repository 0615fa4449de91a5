// The baserunner role. Least form until the runner is built: his base-path index and the
// flags the team's queries read; the operations the slot and the team call only count.
#pragma once

#include "sim/human.h"

class CBaserunner : public CHuman {
public:
    void Update(float dt);
    // Out of play: inactive and the slot's state code 0.
    void Deactivate();
    // Starts running from home plate (base-path index 0).
    void Start(int side, int index);
    void OutFinish();
    void ToDugout();
    // The runner's own estimate; the least form uses the person's ground speed.
    float TimeToBase(int base);
    int ReadyBool() const { return runState == 5 ? 1 : 0; }

    int basePathIndex = -1;
    float timeAtBase = 0.0f;
    int stealFlag = 0;
    int holdFlag = 0;
    int runState = 0;
    int runningBack = 0;
    int running = 0;
    int updateCount = 0;
    int deactivateCount = 0;
    int startCount = 0;
    int outFinishCount = 0;
    int toDugoutCount = 0;
};
