// The 23-bone skeleton every character shares: bone order (the hierarchy's depth-first
// node order), parents, node flags, base-pose translations and the left/right pairs.
//
//   0 pelvis (root)   1 spine   2 chest   3 neck   4 head
//   5-9   left clavicle, shoulder, elbow, wrist, hand tip (the glove hand)
//   10-14 right clavicle, shoulder, elbow, wrist, hand tip (the throwing hand)
//   15-18 left hip, knee, ankle, toe      19-22 right hip, knee, ankle, toe
//
// The figure faces +z with y up; left-side bones lie at +x. Feet. In the base pose the
// arms stretch out sideways along x (the elbows bend about their bones' y axes) and the
// legs hang down along -y (the knees bend about x).
#pragma once

#include "core/vector_math.h"

constexpr int kSkeletonBones = 23;

namespace SkeletonDesc {

constexpr int kRoot = 0;
constexpr int kChest = 2;
constexpr int kHead = 4;
constexpr int kLeftHand = 9;
constexpr int kRightHand = 14;
constexpr int kLeftFoot = 18;
constexpr int kRightFoot = 22;

// Parent of each bone (-1 for the root).
constexpr int kParent[kSkeletonBones] = {-1, 0, 1, 2, 3, 2, 5, 6, 7, 8, 2, 10, 11, 12, 13, 0, 15, 16, 17, 0, 19, 20, 21};

// Node flags of the hierarchy: 0x2 push (a later sibling follows), 0x1 pop (a leaf).
constexpr int kNodeFlags[kSkeletonBones] = {0, 2, 0, 2, 1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 2, 0, 0, 1, 0, 0, 0, 1};

// Base-pose translation of each bone relative to its parent.
constexpr Vec3 kBasePose[kSkeletonBones] = {
    {0.0f, 3.2f, 0.0f},   {0.0f, 0.35f, 0.0f},  {0.0f, 0.75f, 0.0f},  {0.0f, 0.55f, 0.0f},
    {0.0f, 0.35f, 0.0f},  {0.25f, 0.4f, 0.0f},  {0.45f, 0.0f, 0.0f},  {1.0f, 0.0f, 0.0f},
    {0.9f, 0.0f, 0.0f},   {0.35f, 0.0f, 0.0f},  {-0.25f, 0.4f, 0.0f}, {-0.45f, 0.0f, 0.0f},
    {-1.0f, 0.0f, 0.0f},  {-0.9f, 0.0f, 0.0f},  {-0.35f, 0.0f, 0.0f}, {0.35f, -0.1f, 0.0f},
    {0.0f, -1.45f, 0.0f}, {0.0f, -1.45f, 0.0f}, {0.0f, -0.2f, 0.5f},  {-0.35f, -0.1f, 0.0f},
    {0.0f, -1.45f, 0.0f}, {0.0f, -1.45f, 0.0f}, {0.0f, -0.2f, 0.5f},
};

// Left and right bones swapped by mirroring.
constexpr int kMirrorPairs[9][2] = {{5, 10}, {6, 11}, {7, 12}, {8, 13}, {9, 14}, {15, 19}, {16, 20}, {17, 21}, {18, 22}};

// The bone's mirror partner (itself for bones 0 to 4 and numbers outside the skeleton).
constexpr int MirrorBone(int bone) {
  for (const auto& p : kMirrorPairs) {
    if (p[0] == bone) return p[1];
    if (p[1] == bone) return p[0];
  }
  return bone;
}

}  // namespace SkeletonDesc
