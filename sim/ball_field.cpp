/*
 * Passes each query straight to Field, turning the point reference into a pointer.
 */
#include "sim/ball_field.h"

#include "core/diamond.h"

int BallOnMound(const Vec3& p) { return Field::OnMound(&p); }
float BallMoundHeight(const Vec3& p, Vec3* normal) { return Field::MoundHeight(&p, normal); }
int BallInFairWedge(const Vec3& p) { return Field::InFairWedge(&p); }
