// A bat model. Least form: the bat keeps its colour, what it hangs from, whether it is
// shown and its alpha; it is neither loaded nor drawn yet.
#pragma once
#include "core/vector_math.h"

class BatObject {
 public:
  explicit BatObject(int indexArg) : index(indexArg) {}
  void Update(float dt);
  void Render(void* engineCamera);
  void SetColor(int colour, float envMapCoefficient);

  // Follows the holder's bone matrix (null lets it go).
  void HoldMatrixSet(const Matrix4* m) { holdMatrix = m; }
  // The grip offset matrix under the held bone.
  void SetParentMatrix(const Matrix4* m) { parentMatrix = m; }
  // Atomic 0 is the bat; returns true when done.
  bool SetAtomicVisible(int atomic, int on) {
    if (atomic == 0) atomicVisible = on;
    return atomic == 0;
  }
  void SetAlpha(int a) { alpha = a; }
  // Places the bat at the holder's bone after the holder's skeleton has moved.
  void UpdateFromBone() { placeCount += 1; }

  int index;
  int colour = 0;
  float envMapCoefficient = 0.0f;
  const Matrix4* holdMatrix = nullptr;
  const Matrix4* parentMatrix = nullptr;
  int shown = 0;          // 1 visible, written beside every visibility change
  int atomicVisible = 0;
  int alpha = 255;
  int placeCount = 0;     // how often the bat was placed at its bone
};
