/*
 * Writes a world position straight into a body's skeleton, ignoring null arguments.
 */
#include "motion/skeleton_pos_set.h"

#include "models/kinematics.h"

void SkeletonPosSet(Kinematics* skeleton, const Vec4* position) {
    if (!skeleton || !position) {
        return;
    }
    AnimSkel::SetPosition(&skeleton->skel, position);
}
