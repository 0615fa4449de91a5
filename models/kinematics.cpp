#include "models/kinematics.h"

#include <cstring>

int Kinematics::count = 0;
Kinematics* Kinematics::table[Kinematics::kTableMax] = {};

const Matrix4* AnimSkel::GetBoneMatrix(int bone) const {
    if (bone < 0 || bone >= boneCount) {
        return nullptr;
    }
    return &bones[bone];
}

void AnimSkel::SetPosition(const Vec3& p) {
    position = p;
    bones[0].m[12] = p.x;
    bones[0].m[13] = p.y;
    bones[0].m[14] = p.z;
}

void Kinematics::Init(int teamArg, int slotArg) {
    std::memset(static_cast<void*>(&skel), 0, sizeof(skel));
    for (Matrix4& m : skel.bones) {
        Matrix4Identity(&m);
    }
    skel.boneCount = kSkeletonBones;
    skel.playRate = 1.0f;
    skel.runPlayRate = 1.0f;
    team = teamArg;
    slot = slotArg;
    if (count < kTableMax) {
        table[count] = this;
    }
    count += 1;
}

void Kinematics::TableReset() {
    count = 0;
    std::memset(table, 0, sizeof(table));
}
