// Placing a body's skeleton at a world position at once.
#pragma once
#include "core/vector_math.h"

class Kinematics;

// position: x, y, z and w = 1; a null skeleton or position does nothing.
void SkeletonPosSet(Kinematics* skeleton, const Vec4* position);
