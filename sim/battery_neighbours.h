// The few words of the director and the overlay that the battery roles read and those
// neighbours do not offer yet: the pitch-meter countdown, whether an overlay panel of a
// side has the controller, and the at-bat pitch log.
#pragma once

#include "core/vector_math.h"

struct BatteryNeighbourWords {
    float pitchMeterCountdown;       // the director's pitch meter, seconds
    int overlayHasController[2];     // an overlay panel of that side has the controller
    // The at-bat pitch log: the pitch slot and the plate point of each earlier pitch.
    static constexpr int kLogMax = 16;
    int logCount;
    int logSlot[kLogMax];
    Vec3 logPlate[kLogMax];
};
extern BatteryNeighbourWords g_batteryNeighbours;

// Clears the words (at match start and in tests).
void BatteryNeighboursClear();
