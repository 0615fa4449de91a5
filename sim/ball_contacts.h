// Contact detection against the ground, the mound and the stadium, and the impulse
// model. The functions are members of RigidBody and PhysicsWorld (rigid_body.h,
// physics_world.h); this header only names what the detection reads from outside.
#pragma once
#include "sim/physics_world.h"

#include "vevuz/world/rpworldobj.h"

// The stadium collision world the ball's sphere test visits (null: ground and mound
// only). By default the loaded stadium's world.
RpWorldObj* BallStadiumWorld();
