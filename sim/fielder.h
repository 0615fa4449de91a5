// The fielder role. Least form until the fielder is built: the operations the line-up
// slot and the team call, with the throw-time rule; the rest only counts.
#pragma once

#include "sim/human.h"

class CFielder : public CHuman {
public:
    void Init(int index, int playerId, CTeam* teamArg, CBPlayer* slotPtr, CPlayerMotion* bodyArg);
    void Update(float dt);
    // 1 while the body takes the pitch or the ball at the plate (actions 22, 23, 25, 26).
    int BusyBool() const;
    void PlayEnd();
    void Clear();
    void Reset(int side, int index);
    void WalkOffStart();
    void StanceRequestA();
    void TagTargetSet(int runnerSlot);
    void TagTargetDrop(int runnerSlot);
    void RunnerDone(int runnerSlot);
    // Seconds for a throw over the distance: distance / throw speed + 0.2.
    float ThrowTimeGet(float distance) const;

    int state = 0;
    int tagTarget = -1;
    int updateCount = 0;
    int clearCount = 0;
    int resetCount = 0;
    int walkOffCount = 0;
    int playEndCount = 0;
    int stanceCount = 0;
    int runnerDoneCount = 0;
};
