/*
 * Passes set-up on to the body builder; the reset here is empty.
 */
#include "motion/player_bodies.h"

#include "motion/player_motion.h"

void PlayerBodiesSetup(CBallManager*) { CPlayerMotion::BodiesBuild(); }
void PlayerBodiesReset(float) {}
