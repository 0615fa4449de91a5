/*
 * Builds axis-aligned bounds by starting both corners at one point and widening them per axis with
 * each further point.
 */
#include <algorithm>

#include "vevuz/src/plcore/bavector.h"

BoundingBox* RwBBoxInitialize(BoundingBox* box, const Vector3* point) {
  box->sup = *point;
  box->inf = *point;
  return box;
}

BoundingBox* RwBBoxAddPoint(BoundingBox* box, const Vector3* p) {
  box->sup = {std::max(box->sup.x, p->x), std::max(box->sup.y, p->y), std::max(box->sup.z, p->z)};
  box->inf = {std::min(box->inf.x, p->x), std::min(box->inf.y, p->y), std::min(box->inf.z, p->z)};
  return box;
}

BoundingBox* RwBBoxCalculate(BoundingBox* box, const Vector3* points, int32_t count) {
  // With no points the box is returned unchanged, since there is no first point to start from.
  if (count < 1) return box;
  RwBBoxInitialize(box, &points[0]);
  for (int32_t i = 1; i < count; ++i) RwBBoxAddPoint(box, &points[i]);
  return box;
}
