#include "sim/ump.h"

#include "sim/scorer.h"

void CUmp::Init() { initCount += 1; }

void CUmp::Update(float) {
    updateCount += 1;
    updateStamp = ++g_leastStepSeq;
}
