// The animation state of one character. Least form until the animation system is built:
// the skeleton's world bone matrices and the play-back words that the match code reads,
// and the table of initialised characters (players of team 0, then team 1, then umpires
// and coaches, in creation order).
#pragma once
#include <cstdint>

#include "core/vector_math.h"

constexpr int kSkeletonBones = 23;

// Skeleton state flags read by the character collision.
constexpr uint32_t SKEL_BLEND_WEIGHT_SET = 0x2000;
constexpr uint32_t SKEL_FLAG_4 = 0x4;

// The play-back record of a skeleton.
struct AnimSkel {
    Vec3 position;       // set by SetPosition
    Vec3 rootVelocity;   // ft/s at play rate 1
    float playRate;
    float runPlayRate;
    float blendWeight;
    uint32_t stateFlags;
    Matrix4 bones[kSkeletonBones];  // world matrices
    int boneCount;                  // bones with a matrix (0: none)

    // The world matrix of a bone, or null when the skeleton has none for it.
    const Matrix4* GetBoneMatrix(int bone) const;
    void SetPosition(const Vec3& p);
};

class Kinematics {
public:
    static constexpr int kTableMax = 64;

    // Clears the record, gives every bone an identity matrix at the origin, and appends
    // the character to the table of initialised characters.
    void Init(int teamArg, int slotArg);
    const Matrix4* GetBoneMatrix(int bone) const { return skel.GetBoneMatrix(bone); }

    AnimSkel skel;
    int team;   // -1 for people without one
    int slot;   // line-up slot, -1 for people without one

    // Table of initialised characters.
    static int count;
    static Kinematics* table[kTableMax];
    static void TableReset();
};
