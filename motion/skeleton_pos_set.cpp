#include "motion/skeleton_pos_set.h"

#include "models/kinematics.h"

void SkeletonPosSet(Kinematics* skeleton, const Vec4* position) {
    if (!skeleton || !position) {
        return;
    }
    skeleton->skel.SetPosition(Vec3{position->x, position->y, position->z});
}
