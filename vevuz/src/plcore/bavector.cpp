/*
 * Measures and normalises vectors, and transforms batches of points or directions through two
 * replaceable routines. The transform calls go through two file-level pointers, which start at the
 * plain loops here. Installing routines redirects those pointers for later calls, and opening the
 * module puts the plain loops back, so a replacement must be installed after the module opens.
 */
#include "vevuz/src/plcore/bavector.h"

#include <cmath>

#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/baerror.h"

namespace {

Vector3* PointsPlain(Vector3* out, const Vector3* in, int32_t count, const Matrix* m) {
  for (int32_t i = 0; i < count; ++i) {
    // The copy allows out and in to be the same array, since each result component needs the
    // original x, y and z.
    Vector3 p = in[i];
    out[i] = {p.x * m->right.x + p.y * m->up.x + p.z * m->at.x + m->pos.x,
              p.x * m->right.y + p.y * m->up.y + p.z * m->at.y + m->pos.y,
              p.x * m->right.z + p.y * m->up.z + p.z * m->at.z + m->pos.z};
  }
  return out;
}

// Leaves out the pos row, so translation does not move a direction.
Vector3* DirectionsPlain(Vector3* out, const Vector3* in, int32_t count, const Matrix* m) {
  for (int32_t i = 0; i < count; ++i) {
    Vector3 p = in[i];
    out[i] = {p.x * m->right.x + p.y * m->up.x + p.z * m->at.x, p.x * m->right.y + p.y * m->up.y + p.z * m->at.y,
              p.x * m->right.z + p.y * m->up.z + p.z * m->at.z};
  }
  return out;
}

// Module statics: the two routines. Kept here as well so that the transforms work
// whether or not the engine runs.
RwVec3TransformRoutine pointRoutine = PointsPlain;
RwVec3TransformRoutine directionRoutine = DirectionsPlain;
int32_t openCount = 0;

}  // namespace

void* RwVectorModuleOpen(void* engine, int32_t, int32_t) {
  pointRoutine = PointsPlain;
  directionRoutine = DirectionsPlain;
  ++openCount;
  return engine;
}

void* RwVectorModuleClose(void* engine, int32_t, int32_t) {
  --openCount;
  return engine;
}

float RwVec3Length(const Vector3* v) { return std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z); }

// The length is taken before dest is written, so dest may be src. For (3, 0, 4) it returns 5 and
// writes (0.6, 0, 0.8).
float RwVec3Unit(Vector3* dest, const Vector3* src) {
  float len = RwVec3Length(src);
  if (len > 0.0f) {
    float f = 1.0f / len;
    *dest = {src->x * f, src->y * f, src->z * f};
  } else {
    *dest = {0, 0, 0};
    RwErrorPostCode(RwCoreId, RwErrZeroVector);
  }
  return len;
}

// Returns the reciprocal length, 0.2 for (3, 0, 4), and posts no error for a zero vector.
float RwVec3UnitFast(Vector3* dest, const Vector3* src) {
  float len = RwVec3Length(src);
  if (len > 0.0f) {
    float f = 1.0f / len;
    *dest = {src->x * f, src->y * f, src->z * f};
    return f;
  }
  *dest = {0, 0, 0};
  return 0.0f;
}

Vector3* RwVec3PointsTransform(Vector3* out, const Vector3* in, int32_t count, const Matrix* m) {
  pointRoutine(out, in, count, m);
  return out;
}

Vector3* RwVec3DirectionsTransform(Vector3* out, const Vector3* in, int32_t count, const Matrix* m) {
  directionRoutine(out, in, count, m);
  return out;
}

bool RwVec3TransformsInstall(RwVec3TransformRoutine points, RwVec3TransformRoutine directions) {
  pointRoutine = points ? points : PointsPlain;
  directionRoutine = directions ? directions : DirectionsPlain;
  return true;
}
