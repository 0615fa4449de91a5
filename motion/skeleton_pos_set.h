// Placing a body's skeleton at a world position at once. Least form until the player
// bodies are built: it sets the skeleton's position (and its root bone's translation).
#pragma once
#include "core/vector_math.h"

class Kinematics;

// position: x, y, z and w = 1.
void SkeletonPosSet(Kinematics* skeleton, const Vec4* position);
