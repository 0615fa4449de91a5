/*
 * Turns the tables of SkeletonDesc into engine frames: each bone's base pose becomes a translation
 * relative to its parent, and the parent table links the frames under one root. Build makes the
 * hierarchy last and binds it to frames that already exist. A failure after the root is made calls
 * Destroy, which frees through the root and clears the struct.
 */
#include "tools/skeleton_figure.h"

#include <cstring>

namespace {

Matrix Translation(const Vec3& t) {
  Matrix m{};
  m.right = {1, 0, 0};
  m.up = {0, 1, 0};
  m.at = {0, 0, 1};
  m.pos = {t.x, t.y, t.z};
  m.flags = 3;
  return m;
}

}  // namespace

bool SkeletonFigure::Build(SkeletonFigure* f) {
  std::memset(static_cast<void*>(f), 0, sizeof *f);
  for (int i = 0; i < kSkeletonBones; ++i) f->basePose[i] = SkeletonDesc::kBasePose[i];
  f->root = RwFrameMake();
  if (!f->root) return false;
  for (int i = 0; i < kSkeletonBones; ++i) {
    Frame* frame = RwFrameMake();
    if (!frame) {
      Destroy(f);
      return false;
    }
    f->bones[i] = frame;
    const Matrix m = Translation(SkeletonDesc::kBasePose[i]);
    RwFrameMatrixApply(frame, &m, RwCombineReplace);
    RpHAnimFrameIdSet(frame, i);
    const int parent = SkeletonDesc::kParent[i];
    // A parent must come before its children in the table, as its frame is read here.
    RwFrameAddChild(parent < 0 ? f->root : f->bones[parent], frame);
  }
  int32_t ids[kSkeletonBones];
  int32_t flags[kSkeletonBones];
  for (int i = 0; i < kSkeletonBones; ++i) {
    ids[i] = i;
    flags[i] = SkeletonDesc::kNodeFlags[i];
  }
  f->hierarchy = RpHAnimHierarchyMakeFromTables(kSkeletonBones, flags, ids, 0, int32_t(sizeof(RpHAnimStdKey)));
  if (!f->hierarchy) {
    Destroy(f);
    return false;
  }
  RpHAnimFrameHierarchySet(f->bones[0], f->hierarchy);
  RpHAnimHierarchyBindFrames(f->hierarchy);
  return true;
}

void SkeletonFigure::Destroy(SkeletonFigure* f) {
  // The hierarchy belongs to the first bone's frame and goes with it.
  if (f->root) RwFrameHierarchyFree(f->root);
  std::memset(static_cast<void*>(f), 0, sizeof *f);
}
