// The diamond geometry the ball physics asks about, in one place.
#pragma once
#include "core/vector_math.h"

int BallOnMound(const Vec3& p);
// Height of the ground (the mound or 0) under p and its surface normal.
float BallMoundHeight(const Vec3& p, Vec3* normal);
int BallInFairWedge(const Vec3& p);
