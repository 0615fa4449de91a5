// The at-bat pitch log that the battery roles read. The pitch meter is the director's pitch
// flight timer, and the overlay has the fielding side's controller while the director's
// defence cards show.
#pragma once

#include "core/vector_math.h"

struct BatteryNeighbourWords {
    // The at-bat pitch log: the pitch slot and the plate point of each earlier pitch.
    static constexpr int kLogMax = 16;
    int logCount;
    int logSlot[kLogMax];
    Vec3 logPlate[kLogMax];
};
extern BatteryNeighbourWords g_batteryNeighbours;

// Clears the words (at match start and in tests).
void BatteryNeighboursClear();
