// The batting-practice net: a finite one-sided rectangle a ball can meet only while it
// moves against the rectangle's normal. A physics world holds at most one; the match
// program never adds one, so its worlds skip the test.
#pragma once

#include "core/vector_math.h"

// Material of a contact with the net.
constexpr int kMaterialNet = 18;

// out rows: right, up, forward (each w 0) and the point A (w 1), with forward = A - B
// and the world's up (0, 1, 0) to find right. A zero-length axis is left unscaled.
void Matrix4LookAt(Matrix4* out, const Vec3& a, const Vec3& b);

struct NetPlane {
  NetPlane(const Vec3& positionArg, const Vec3& normalArg, float heightArg, float widthArg);
  void Init(const Vec3& positionArg, const Vec3& normalArg, float heightArg, float widthArg);
  // The movement s -> e meets the net: 1 with the crossing point, else 0.
  int Meet(const Vec3& s, const Vec3& e, Vec3* crossing) const;

  Vec3 position;
  Vec3 normal;
  float height;
  float width;
  Matrix4 basis;
};
