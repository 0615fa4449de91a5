/*
 * Computes with matrices stored as three axis rows and a position row. Vectors are rows multiplied
 * from the left, so in a x b the effect of a comes first. The flags word claims that the axes are
 * orthonormal or the whole matrix is the identity, and the inverse picks a cheaper path on that
 * claim alone; code that writes elements directly must therefore clear or refresh it. RwMatrixMake
 * and RwMatrixFree use a free list that exists between module open and close, while the arithmetic
 * also works without the module.
 */
#include "vevuz/src/plcore/bamatrix.h"

#include <cmath>
#include <initializer_list>

#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/baerror.h"

namespace {

constexpr int32_t kMatricesPerBlock = 50;
constexpr uint32_t kAlignment = 16;
constexpr float kDegreesToRadians = 0.01745329238f;
// The claims about the elements. Operations that may break them clear these bits and leave the
// rest of the flags word alone.
constexpr uint32_t kKeptFlags = RwMatrixOrthonormal | RwMatrixIdentity;

struct MatrixStatics {
  FreeList* list;
  // Set to 1 at open; while non-zero, the inverse of a matrix flagged as identity is a plain copy.
  int32_t identityShortcut;
  RwMatrixMultiplyRoutine multiply;
  MatrixTolerances tolerances;
};

int32_t moduleOffset = -1;
int32_t openCount = 0;

// Null before open and after the last close. Callers then either refuse or fall back to built-in
// defaults.
MatrixStatics* Statics() {
  if (moduleOffset < 0 || openCount <= 0) return nullptr;
  return static_cast<MatrixStatics*>(RwEngineStatics(moduleOffset));
}

const MatrixTolerances kDefaultTolerances{0.01f, 0.01f, 0.01f};

float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vector3 Scale(const Vector3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
Vector3 Add(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 Sub(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Normalises in place; a vector of zero length stays zero. True when it had length.
bool Normalise(Vector3& v) {
  float len = std::sqrt(Dot(v, v));
  if (len > 0.0f) {
    v = Scale(v, 1.0f / len);
    return true;
  }
  v = {0, 0, 0};
  return false;
}

// Row v transformed by the 3 x 3 part of m.
Vector3 Rotate(const Vector3& v, const Matrix& m) {
  return Add(Add(Scale(m.right, v.x), Scale(m.up, v.y)), Scale(m.at, v.z));
}

bool ValidMode(int32_t mode) {
  if (mode >= RwCombineReplace && mode <= RwCombinePost) return true;
  RwErrorPostCode(RwCoreId, RwErrorCodeMake(RwErrBadEnum, "Invalid combination type"));
  return false;
}

// Applies transform t to the matrix by the combine mode (1: t x m, 2: m x t).
void CombineElements(Matrix* m, const Matrix& t, int32_t mode) {
  // Replacing copies t's flags word too, so the matrix's own is saved here and put back at the
  // end.
  uint32_t flags = m->flags;
  if (mode == RwCombineReplace) {
    *m = t;
  } else if (mode == RwCombinePre) {
    RwMatrixProductGeneric(m, &t, m);
  } else {
    RwMatrixProductGeneric(m, m, &t);
  }
  m->flags = flags;
}

}  // namespace

void* RwMatrixModuleOpen(void* engine, int32_t offset, int32_t) {
  // Made before any state is written, so a failed open leaves the offset and the count as they
  // were.
  FreeList* list = RwFreeListMake(sizeof(Matrix), kMatricesPerBlock, kAlignment);
  if (!list) return nullptr;
  moduleOffset = offset;
  *static_cast<MatrixStatics*>(RwEngineStatics(offset)) =
      MatrixStatics{list, 1, RwMatrixProductGeneric, kDefaultTolerances};
  ++openCount;
  return engine;
}

// Matrices taken from the list have to be given back before this, because RwMatrixFree refuses
// once the count reaches zero.
void* RwMatrixModuleClose(void* engine, int32_t offset, int32_t) {
  auto* s = static_cast<MatrixStatics*>(RwEngineStatics(offset));
  RwFreeListDispose(s->list);
  s->list = nullptr;
  --openCount;
  return engine;
}

Matrix* RwMatrixSetIdentity(Matrix* m) {
  *m = Matrix{};
  m->right.x = m->up.y = m->at.z = 1.0f;
  m->flags = RwMatrixOrthonormal | RwMatrixIdentity;
  return m;
}

Matrix* RwMatrixMake() {
  MatrixStatics* s = Statics();
  if (!s) {
    RwErrorPostCode(RwCoreId, RwErrNotRunning);
    return nullptr;
  }
  // A recycled entry may still hold its former contents, hence the reset to identity.
  auto* m = static_cast<Matrix*>(RwEngineInstance->entryTake(s->list));
  return m ? RwMatrixSetIdentity(m) : nullptr;
}

bool RwMatrixFree(Matrix* m) {
  MatrixStatics* s = Statics();
  if (!s || !m) return false;
  RwEngineInstance->entryGive(s->list, m);
  return true;
}

void RwMatrixProductGeneric(Matrix* out, const Matrix* a, const Matrix* b) {
  // Starting from *out carries its flags word through; setting the flags is left to the caller.
  Matrix r = *out;  // both inputs are read whole before the result is stored
  r.right = Rotate(a->right, *b);
  r.up = Rotate(a->up, *b);
  r.at = Rotate(a->at, *b);
  // The position is treated as a point: {1,0,0} under a 90 degree turn about z and a move of
  // {0,0,5} becomes {0,1,0} + {0,0,5} = {0,1,5}.
  r.pos = Add(Rotate(a->pos, *b), b->pos);
  *out = r;
}

Matrix* RwMatrixProduct(Matrix* dest, const Matrix* a, const Matrix* b) {
  // A claim holds for the product only when both factors carry it: 0x20003 & 3 leaves 3,
  // orthonormal but not identity.
  uint32_t flags = a->flags & b->flags;
  RwMatrixProductGeneric(dest, a, b);
  dest->flags = flags;
  return dest;
}

Matrix* RwMatrixInverseGet(Matrix* dest, const Matrix* src) {
  MatrixStatics* s = Statics();
  bool shortcut = s ? s->identityShortcut != 0 : true;
  if (shortcut && (src->flags & RwMatrixIdentity)) {
    *dest = *src;
    return dest;
  }
  // Built in a local because dest may be src, whose rows are read through references up to the
  // end.
  Matrix r{};
  const Vector3 &R = src->right, &U = src->up, &A = src->at, &P = src->pos;
  // Both bits are required. For orthonormal axes the transpose is the inverse, so no determinant
  // or division is needed, and the new position is the old one projected on each axis and negated.
  if ((src->flags & RwMatrixOrthonormal) == RwMatrixOrthonormal) {
    r.right = {R.x, U.x, A.x};
    r.up = {R.y, U.y, A.y};
    r.at = {R.z, U.z, A.z};
    r.pos = {-Dot(P, R), -Dot(P, U), -Dot(P, A)};
    r.flags = (src->flags & ~kKeptFlags) | RwMatrixOrthonormal;
  } else {
    // Cofactors of the x column. They give the determinant by expansion and, once scaled, also
    // form the first row of the inverse.
    float c0 = U.y * A.z - U.z * A.y;
    float c1 = A.y * R.z - A.z * R.y;
    float c2 = R.y * U.z - R.z * U.y;
    float det = R.x * c0 + U.x * c1 + A.x * c2;
    // A determinant of plain zero uses factor 1, so an all-zero 3 x 3 part yields zero axes
    // instead of infinities.
    float f = (det == 0.0f && !std::signbit(det)) ? 1.0f : 1.0f / det;
    r.right = Scale(Vector3{c0, c1, c2}, f);
    r.up = Scale(Vector3{U.z * A.x - U.x * A.z, R.x * A.z - R.z * A.x, R.z * U.x - R.x * U.z}, f);
    r.at = Scale(Vector3{U.x * A.y - U.y * A.x, R.y * A.x - R.x * A.y, R.x * U.y - R.y * U.x}, f);
    // Needs the inverted axes already in r: with a scale of 2 and position {4,6,8} the halves are
    // negated to {-2,-3,-4}.
    r.pos = Scale(Rotate(P, r), -1.0f);
    r.flags = dest->flags & ~RwMatrixIdentity;
  }
  *dest = r;
  return dest;
}

// Makes the axes unit length and perpendicular by keeping one of them and rebuilding the other two
// with cross products. It works on copies, so dest may be src.
Matrix* RwMatrixRenormalize(Matrix* dest, const Matrix* src) {
  Vector3 right = src->right, up = src->up, at = src->at;
  bool hasRight = Normalise(right);
  bool hasUp = Normalise(up);
  bool hasAt = Normalise(at);
  int keep;  // 0 up, 1 at, 2 right
  // With one axis missing, the choice makes the first cross product rebuild exactly that axis from
  // the other two.
  if (!hasRight) {
    keep = 0;
  } else if (!hasUp) {
    keep = 1;
  } else if (!hasAt) {
    keep = 2;
  } else {
    // On unit vectors these are the cosines between the axis pairs. The smallest marks the pair
    // nearest to perpendicular; one axis of that pair is kept and the third axis is computed from
    // both.
    float c = std::fabs(Dot(up, at)), g = std::fabs(Dot(at, right)), h = std::fabs(Dot(right, up));
    keep = (c < g && c < h) ? 0 : (c >= g && g < h) ? 1 : 2;
  }
  if (keep == 0) {
    right = Cross(up, at);
    // The cross product of two unit vectors that are not perpendicular is shorter than one, so it
    // must be normalised before it is used again.
    Normalise(right);
    at = Cross(right, up);
    Normalise(at);
  } else if (keep == 1) {
    up = Cross(at, right);
    Normalise(up);
    right = Cross(up, at);
    Normalise(right);
  } else {
    at = Cross(right, up);
    Normalise(at);
    up = Cross(at, right);
    Normalise(up);
  }
  uint32_t flags = (src->flags & ~kKeptFlags) | RwMatrixOrthonormal;
  Vector3 pos = src->pos;
  dest->right = right;
  dest->up = up;
  dest->at = at;
  dest->pos = pos;
  dest->flags = flags;
  return dest;
}

Matrix* RwMatrixCombine(Matrix* m, const Matrix* other, int32_t mode) {
  if (!ValidMode(mode)) return nullptr;
  if (mode == RwCombineReplace) {
    *m = *other;
  } else {
    if (mode == RwCombinePre) {
      RwMatrixProduct(m, other, m);
    } else {
      RwMatrixProduct(m, m, other);
    }
    // Cleared after a product even if both inputs were orthonormal; replacing keeps the flags of
    // the other matrix instead.
    m->flags &= ~kKeptFlags;
  }
  return m;
}

Matrix* RwMatrixRotationApply(Matrix* m, const Vector3* axis, float degrees, int32_t mode) {
  if (!ValidMode(mode)) return nullptr;
  Vector3 a = *axis;
  // Only the direction of the axis counts: {0,0,2} turns like {0,0,1}.
  Normalise(a);
  float angle = degrees * kDegreesToRadians;
  float s = std::sin(angle), c = std::cos(angle), t = 1.0f - c;
  float x = a.x, y = a.y, z = a.z;
  // The zero position means that replace clears the matrix's position, pre leaves it alone and
  // post turns it.
  Matrix r{};
  // Axis-angle rotation in row form. For 90 degrees about z, s = 1 and t = 1, which gives right =
  // {0,1,0} and up = {-1,0,0}.
  r.right = {1.0f - (1.0f - x * x) * t, x * y * t + z * s, z * x * t - y * s};
  r.up = {x * y * t - z * s, 1.0f - (1.0f - y * y) * t, y * z * t + x * s};
  r.at = {z * x * t + y * s, y * z * t - x * s, 1.0f - (1.0f - z * z) * t};
  // A rotation keeps orthonormal axes orthonormal, so that claim is carried over from the matrix
  // but not raised.
  uint32_t flags = m->flags & ~RwMatrixIdentity;
  CombineElements(m, r, mode);
  m->flags = flags;
  return m;
}

Matrix* RwMatrixScaleApply(Matrix* m, const Vector3* scale, int32_t mode) {
  if (!ValidMode(mode)) return nullptr;
  if (mode == RwCombineReplace) {
    uint32_t flags = m->flags;
    RwMatrixSetIdentity(m);
    m->right.x = scale->x;
    m->up.y = scale->y;
    m->at.z = scale->z;
    m->flags = flags;
  } else if (mode == RwCombinePre) {
    // Pre scales whole axis rows and leaves the position; post scales components, position
    // included. Row {1,1,0} with scale {2,3,4} becomes {2,2,0} by pre and {2,3,0} by post.
    m->right = Scale(m->right, scale->x);
    m->up = Scale(m->up, scale->y);
    m->at = Scale(m->at, scale->z);
  } else {
    for (Vector3* row : {&m->right, &m->up, &m->at, &m->pos}) {
      row->x *= scale->x;
      row->y *= scale->y;
      row->z *= scale->z;
    }
  }
  m->flags &= ~kKeptFlags;
  return m;
}

Matrix* RwMatrixTranslationApply(Matrix* m, const Vector3* offset, int32_t mode) {
  if (!ValidMode(mode)) return nullptr;
  if (mode == RwCombineReplace) {
    uint32_t flags = m->flags;
    RwMatrixSetIdentity(m);
    m->pos = *offset;
    // The axes were just reset to the identity, so they are known to be orthonormal whatever the
    // old flags said.
    m->flags = flags | RwMatrixOrthonormal;
  } else if (mode == RwCombinePre) {
    // Pre reads the offset in the matrix's own axes, post in those of its parent.
    m->pos = Add(m->pos, Rotate(*offset, *m));
  } else {
    m->pos = Add(m->pos, *offset);
  }
  // Dropped even for a zero offset, since the values are not examined.
  m->flags &= ~RwMatrixIdentity;
  return m;
}

// For use after writing elements directly: the inverse then takes the general path rather than
// relying on stale claims.
Matrix* RwMatrixDirtyMark(Matrix* m) {
  m->flags &= ~kKeptFlags;
  return m;
}

float RwMatrixDeterminant(const Matrix* m) { return Dot(m->right, Cross(m->up, m->at)); }

// Sums the squares of (squared length - 1). Axes of length 1.05 give 3 x 0.1025 squared, about
// 0.0315, which is over the default tolerance of 0.01.
float RwMatrixNormalError(const Matrix* m) {
  float e = 0.0f;
  for (const Vector3* v : {&m->right, &m->up, &m->at}) {
    float d = Dot(*v, *v) - 1.0f;
    e += d * d;
  }
  return e;
}

float RwMatrixOrthogonalError(const Matrix* m) {
  float a = Dot(m->up, m->at), b = Dot(m->at, m->right), c = Dot(m->right, m->up);
  return a * a + b * b + c * c;
}

// Derives the claims anew from the elements, using the given tolerances, else the module's, else
// the defaults.
Matrix* RwMatrixFlagsRefresh(Matrix* m, const MatrixTolerances* tolerances) {
  const MatrixStatics* s = Statics();
  const MatrixTolerances& t = tolerances ? *tolerances : s ? s->tolerances : kDefaultTolerances;
  uint32_t flags = m->flags & ~kKeptFlags;
  bool unit = t.unitLength >= RwMatrixNormalError(m);
  bool orthogonal = t.orthogonal >= RwMatrixOrthogonalError(m);
  if (unit) flags |= RwMatrixUnitAxes;
  if (orthogonal) flags |= RwMatrixOrthogonal;
  if (unit && orthogonal) {
    Vector3 dr = Sub(m->right, {1, 0, 0}), du = Sub(m->up, {0, 1, 0}), da = Sub(m->at, {0, 0, 1});
    // Squared distance from the identity, position included: a move of 0.2 alone gives 0.04 and
    // fails the default 0.01.
    float d = Dot(dr, dr) + Dot(du, du) + Dot(da, da) + Dot(m->pos, m->pos);
    if (t.identity >= d) flags |= RwMatrixIdentity;
  }
  m->flags = flags;
  return m;
}

bool RwMatrixTolerancesSet(float unitLength, float orthogonal, float identity) {
  MatrixStatics* s = Statics();
  if (!s) return false;
  s->tolerances = MatrixTolerances{unitLength, orthogonal, identity};
  return true;
}

// Null puts the generic routine back.
bool RwMatrixProductInstall(RwMatrixMultiplyRoutine routine) {
  MatrixStatics* s = Statics();
  if (!s) return false;
  s->multiply = routine ? routine : RwMatrixProductGeneric;
  return true;
}

RwMatrixMultiplyRoutine RwMatrixProductInstalled() {
  const MatrixStatics* s = Statics();
  return s ? s->multiply : RwMatrixProductGeneric;
}

int32_t RwMatrixStaticsSize() { return int32_t(sizeof(MatrixStatics)); }
