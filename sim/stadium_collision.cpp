/*
 * Keeps one shared pointer to the collision world; setting it frees nothing.
 */
#include "sim/stadium_collision.h"

namespace {
RpWorldObj* s_world = nullptr;
}  // namespace

RpWorldObj* StadiumCollisionWorld() { return s_world; }
void StadiumCollisionWorldSet(RpWorldObj* world) { s_world = world; }
