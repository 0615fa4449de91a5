/*
 * Defines the shared pitch log and empties it on request.
 */
#include "sim/battery_neighbours.h"

#include <cstring>

BatteryNeighbourWords g_batteryNeighbours;

void BatteryNeighboursClear() { std::memset(static_cast<void*>(&g_batteryNeighbours), 0, sizeof(g_batteryNeighbours)); }
