// A character figure built in code from the skeleton description, used until character
// models are read: a root frame (the model's frame, placed by the skeleton), one frame
// per bone with its node id, and the animation hierarchy on the first bone's frame.
// Needs the engine running with the animation hierarchy plugin installed.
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
