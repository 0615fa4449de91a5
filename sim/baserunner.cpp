#include "sim/baserunner.h"

#include "core/vector_math.h"
#include "sim/play_ball.h"

void CBaserunner::Update(float) { updateCount += 1; }

void CBaserunner::Deactivate() {
    deactivateCount += 1;
    active = 0;
    SlotStateSet(0);
}

void CBaserunner::Start(int, int) {
    startCount += 1;
    active = 1;
    basePathIndex = 0;
    runState = 0;
    runningBack = 0;
}

void CBaserunner::OutFinish() { outFinishCount += 1; }
void CBaserunner::ToDugout() { toDugoutCount += 1; }

float CBaserunner::TimeToBase(int base) {
    const Vec3 p = PosGet();
    const Vec3& b = g_playBall.BaseTargetGet(base, 0);
    const float d = MathSqrt(VecDistSqXZ(&p, &b));
    return referenceSpeed > 0.0f ? d / referenceSpeed : 100.0f;
}
