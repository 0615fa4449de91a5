// The bodies as start-up and the frame loop reach them: MotionManager::Init binds them
// once the animation bank is loaded; PlayerBodiesReset runs after every match step.
#pragma once
#include "motion/player_motion.h"
