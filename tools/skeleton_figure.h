// The frames a skinned model of the sample disc is authored on, built from the skeleton
// description: a root frame (the clump's frame), one frame per bone with its node id, and
// the animation hierarchy on the first bone's frame. Needs the engine running with the
// animation hierarchy plugin installed.
#pragma once

#include "models/skeleton_desc.h"
#include "vevuz/plugin/hanim/rphanim.h"

struct SkeletonFigure {
  Frame* root;
  Frame* bones[kSkeletonBones];
  RpHAnimHierarchyObj* hierarchy;
  Vec3 basePose[kSkeletonBones];

  // Builds the frames and the hierarchy; false (nothing kept) when the engine refuses.
  static bool Build(SkeletonFigure* figure);
  static void Destroy(SkeletonFigure* figure);
};
