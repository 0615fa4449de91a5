#include "sim/fielder.h"

#include "motion/player_motion.h"

void CFielder::Init(int index, int playerId, CTeam* teamArg, CBPlayer* slotPtr, CPlayerMotion* bodyArg) {
    CHuman::Init(index, playerId, teamArg, slotPtr, bodyArg);
    state = 0;
    tagTarget = -1;
}

void CFielder::Update(float) { updateCount += 1; }

int CFielder::BusyBool() const {
    if (!body || body->RoleWord() != 1) {
        return 0;
    }
    const int a = body->fielder.action.actionNumber;
    return (a == 22 || a == 23 || a == 25 || a == 26) ? 1 : 0;
}

void CFielder::PlayEnd() { playEndCount += 1; }
void CFielder::Clear() {
    clearCount += 1;
    tagTarget = -1;
}
void CFielder::Reset(int, int) { resetCount += 1; }
void CFielder::WalkOffStart() { walkOffCount += 1; }
void CFielder::StanceRequestA() { stanceCount += 1; }
void CFielder::TagTargetSet(int runnerSlot) { tagTarget = runnerSlot; }
void CFielder::TagTargetDrop(int runnerSlot) {
    if (tagTarget == runnerSlot) {
        tagTarget = -1;
    }
}
void CFielder::RunnerDone(int) { runnerDoneCount += 1; }

float CFielder::ThrowTimeGet(float distance) const {
    return throwSpeed > 0.0f ? distance / throwSpeed + 0.2f : 0.2f;
}
