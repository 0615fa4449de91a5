/*
 * Turns a list of points into control points of a uniform cubic B-spline and evaluates the curve
 * from them. The first engine open fills the shared s_statics with sampled basis functions and
 * with inverse matrices. RpSplineMake multiplies the given points by those inverses, so that the
 * curve meets each point at a segment joint. RpSplineEvaluate picks a segment from the parameter
 * and blends its four control points with interpolated table weights. Both need the tables, so
 * they work only between the plugin's first open and its last close.
 */
#include "vevuz/plugin/spline/rpspline.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "vevuz/src/rwcore.h"

namespace {

// Samples at t = 0, 1/256, ..., 1. The extra entry lets the interpolation read index + 1 even from
// the last interval.
constexpr int32_t kTableEntries = 257;
constexpr int32_t kTables = 12;
// Open splines have a ready inverse for 4 to 10 points. Longer ones reuse the ten-point inverse
// over a sliding window.
constexpr int32_t kFirstSolve = 4;
constexpr int32_t kLastSolve = 10;
constexpr uint8_t kSplineType = 12;

// Shared by all splines. A non-null tables pointer is also how Make and Evaluate tell that the
// plugin is open. solve and closedWeights are indexed directly by the point count, so their lowest
// rows stay unused.
struct SplineStatics {
  int32_t opens = 0;
  float* tables = nullptr;                              // 12 x 257
  float* solve[kLastSolve + 1] = {};                    // M[n], n x n, for n = 4 to 10
  float closedWeights[kLastSolve + 1][kLastSolve] = {};  // row 0 of 6 x inverse circulant
};
SplineStatics s_statics;

MemoryFunctions* Mem() { return RwMemoryFunctionsGet(); }

// 6 x the inverse of an n x n matrix given row by row (Gauss-Jordan in double).
std::vector<double> SixTimesInverse(std::vector<double> a, int n) {
  // a is a by-value scratch copy that is reduced to the identity while inv takes the same row
  // operations. The factor 6 cancels the 1/6 in the basis: at a joint the curve is (c0 + 4 c1 +
  // c2) / 6.
  std::vector<double> inv(size_t(n * n), 0.0);
  for (int i = 0; i < n; ++i) inv[size_t(i * n + i)] = 1.0;
  for (int c = 0; c < n; ++c) {
    int pivot = c;
    for (int r = c + 1; r < n; ++r) {
      if (std::fabs(a[size_t(r * n + c)]) > std::fabs(a[size_t(pivot * n + c)])) pivot = r;
    }
    for (int k = 0; k < n; ++k) {
      std::swap(a[size_t(c * n + k)], a[size_t(pivot * n + k)]);
      std::swap(inv[size_t(c * n + k)], inv[size_t(pivot * n + k)]);
    }
    // Copied out first, because the loop below overwrites this very element when k reaches c. The
    // same holds for f further down.
    const double d = a[size_t(c * n + c)];
    for (int k = 0; k < n; ++k) {
      a[size_t(c * n + k)] /= d;
      inv[size_t(c * n + k)] /= d;
    }
    for (int r = 0; r < n; ++r) {
      if (r == c) continue;
      const double f = a[size_t(r * n + c)];
      for (int k = 0; k < n; ++k) {
        a[size_t(r * n + k)] -= f * a[size_t(c * n + k)];
        inv[size_t(r * n + k)] -= f * inv[size_t(c * n + k)];
      }
    }
  }
  for (double& v : inv) v *= 6.0;
  return inv;
}

// Also undoes a half-finished open, so each pointer is tested, and set to null afterwards so that
// a later open starts clean.
void Release() {
  for (int32_t n = kLastSolve; n >= kFirstSolve; --n) {
    if (s_statics.solve[n]) Mem()->free(s_statics.solve[n]);
    s_statics.solve[n] = nullptr;
  }
  if (s_statics.tables) Mem()->free(s_statics.tables);
  s_statics.tables = nullptr;
}

// Only the first open builds anything; later ones just count. opens becomes 1 at the very end, so
// a failed open leaves it at 0.
void* RpSplineOpen(void* engine, int32_t, int32_t) {
  if (s_statics.opens > 0) {
    ++s_statics.opens;
    return engine;
  }
  s_statics.tables = static_cast<float*>(Mem()->alloc(sizeof(float) * kTables * kTableEntries));
  if (!s_statics.tables) {
    RwErrorPostCode(RwCoreId, RwErrNoMemory);
    return nullptr;
  }
  for (int32_t i = 0; i < kTableEntries; ++i) {
    const double t = double(i) / 256.0, t2 = t * t, t3 = t2 * t, m = 1.0 - t;
    // Rows 0 to 3 are the basis weights, 4 to 7 their first derivatives and 8 to 11 their second
    // derivatives. In each group the first row belongs to the last of the segment's four control
    // points. At t = 0 rows 3, 2, 1, 0 give 1/6, 4/6, 1/6, 0.
    const double v[kTables] = {t3 / 6,
                               (-3 * t3 + 3 * t2 + 3 * t + 1) / 6,
                               (3 * t3 - 6 * t2 + 4) / 6,
                               m * m * m / 6,
                               t2 / 2,
                               (-3 * t2 + 2 * t + 1) / 2,
                               (3 * t2 - 4 * t) / 2,
                               -m * m / 2,
                               t,
                               1 - 3 * t,
                               3 * t - 2,
                               1 - t};
    for (int32_t k = 0; k < kTables; ++k) s_statics.tables[k * kTableEntries + i] = float(v[k]);
  }
  for (int32_t n = kFirstSolve; n <= kLastSolve; ++n) {
    std::vector<double> a(size_t(n * n), 0.0);
    for (int r = 0; r < n; ++r) {
      a[size_t(r * n + r)] = 4;
      if (r > 0) a[size_t(r * n + r - 1)] = 1;
      if (r < n - 1) a[size_t(r * n + r + 1)] = 1;
    }
    // The end control points mirror their inner neighbours (c[0] = c[2]), so c[0] + 4 c[1] + c[2]
    // folds into 4 c[1] + 2 c[2].
    a[1] = 2;                                   // first row (4, 2, 0, ...)
    a[size_t((n - 1) * n + n - 2)] = 2;         // last row (..., 0, 2, 4)
    std::vector<double> inv = SixTimesInverse(a, n);
    s_statics.solve[n] = static_cast<float*>(Mem()->alloc(sizeof(float) * size_t(n * n)));
    if (!s_statics.solve[n]) {
      Release();
      RwErrorPostCode(rwID_SPLINEPLUGIN, rpSPLINEERROPEN);
      return nullptr;
    }
    for (size_t k = 0; k < inv.size(); ++k) s_statics.solve[n][k] = float(inv[k]);
  }
  // In a loop every point has the same two-neighbour equation, so the matrix is circulant and so
  // is its inverse. Row 0 alone therefore gives the weight for every offset between a point and a
  // control point.
  for (int32_t m = 3; m <= kLastSolve; ++m) {
    std::vector<double> c(size_t(m * m), 0.0);
    for (int r = 0; r < m; ++r) {
      c[size_t(r * m + r)] = 4;
      c[size_t(r * m + (r + 1) % m)] += 1;
      c[size_t(r * m + (r + m - 1) % m)] += 1;
    }
    std::vector<double> inv = SixTimesInverse(c, m);
    for (int o = 0; o < m; ++o) s_statics.closedWeights[m][o] = float(inv[size_t(o)]);
  }
  s_statics.opens = 1;
  return engine;
}

void* RpSplineClose(void* engine, int32_t, int32_t) {
  if (s_statics.opens > 0 && --s_statics.opens == 0) Release();
  return engine;
}

// Computes control point i + 1 for point i as one row of the inverse times a window of m points.
// There is no matrix below four points, hence the refusal. Up to ten points the window is the
// whole list and the solution is exact but for rounding.
bool SolveOpen(RpSplineObj* s, int32_t n, const Vector3* p) {
  if (n < 4) {
    RwErrorPostCode(RwCoreId, RwErrBadArgument);
    return false;
  }
  const int32_t m = n < kLastSolve ? n : kLastSolve, h = m / 2;
  const float* M = s_statics.solve[m];
  for (int32_t i = 0; i < n; ++i) {
    int32_t row, first;
    // Near the ends the window is pinned to the list and the row moves; in between the row stays
    // at h and the window slides. With n = 12, m = 10 and h = 5, points 0 to 4 use rows 0 to 4
    // from point 0, points 5 and 6 use row 5 from points 0 and 1, and points 7 to 11 use rows 5 to
    // 9 from point 2.
    if (i < h) {
      row = i, first = 0;
    } else if (i < n - h) {
      row = h, first = i - h;
    } else {
      row = m + i - n, first = n - m;
    }
    Vector3 c{0, 0, 0};
    for (int32_t j = 0; j < m; ++j) {
      const float w = M[row * m + j];
      c.x += w * p[first + j].x, c.y += w * p[first + j].y, c.z += w * p[first + j].z;
    }
    s->ctrlPoints[i + 1] = c;
  }
  // The mirroring that the 2s in the matrix assume. It also makes the derivative zero at both
  // ends.
  s->ctrlPoints[0] = s->ctrlPoints[2];
  s->ctrlPoints[n + 1] = s->ctrlPoints[n - 1];
  return true;
}

bool SolveClosed(RpSplineObj* s, int32_t n, const Vector3* p) {
  // Fewer than three points make no loop.
  if (n < 3) {
    RwErrorPostCode(RwCoreId, RwErrBadArgument);
    return false;
  }
  const int32_t m = n < kLastSolve ? n : kLastSolve, h = m / 2;
  const float* w = s_statics.closedWeights[m];
  for (int32_t i = 0; i < n; ++i) {
    Vector3 c{0, 0, 0};
    // Runs over m consecutive offsets centred on the point, so each weight is used once: -4 to 5
    // for m = 10, -1 to 1 for m = 3. The double modulo keeps negative offsets in range, for
    // instance -1 becomes 9 for m = 10.
    for (int32_t o = -((m + 1) / 2 - 1); o <= h; ++o) {
      const float k = w[((o % m) + m) % m];
      const Vector3& q = p[((i + o) % n + n) % n];
      c.x += k * q.x, c.y += k * q.y, c.z += k * q.z;
    }
    s->ctrlPoints[i + 1] = c;
  }
  // Three wrapped copies let the last segments read four control points in a row without a modulo,
  // and give the loop n segments.
  s->ctrlPoints[0] = s->ctrlPoints[n];
  s->ctrlPoints[n + 1] = s->ctrlPoints[1];
  s->ctrlPoints[n + 2] = s->ctrlPoints[2];
  return true;
}

}  // namespace

bool RpSplineInstall() { return RwEngineExtensionRegister(0, rwID_SPLINEPLUGIN, RpSplineOpen, RpSplineClose) >= 0; }

RpSplineObj* RpSplineMake(int32_t numPoints, int32_t kind, const Vector3* points) {
  int32_t k;
  if (kind == rpSPLINETYPEOPENLOOPBSPLINE) {
    k = numPoints + 2;
  } else if (kind == rpSPLINETYPECLOSEDLOOPBSPLINE) {
    k = numPoints + 3;
  } else {
    RwErrorPostCode(rwID_SPLINEPLUGIN, rpSPLINEERRBADTYPE);
    return nullptr;
  }
  if (!s_statics.tables || !points || numPoints < 0) {
    RwErrorPostCode(RwCoreId, RwErrBadArgument);
    return nullptr;
  }
  // The control points are stored in the same block, directly after the fixed fields, so one
  // allocation holds k of them.
  const size_t bytes = offsetof(RpSplineObj, ctrlPoints) + sizeof(Vector3) * size_t(k);
  auto* s = static_cast<RpSplineObj*>(Mem()->zeroAlloc(1, bytes));
  if (!s) {
    RwErrorPostCode(RwCoreId, RwErrNoMemory);
    return nullptr;
  }
  s->object.type = kSplineType;
  s->numCtrlPoints = k;
  s->kind = kind;
  const bool solved = kind == rpSPLINETYPEOPENLOOPBSPLINE ? SolveOpen(s, numPoints, points)
                                                           : SolveClosed(s, numPoints, points);
  if (!solved) {
    Mem()->free(s);
    return nullptr;
  }
  // Done after the solve, so a refused point count has only s to free.
  s->points = static_cast<Vector3*>(Mem()->alloc(sizeof(Vector3) * size_t(numPoints)));
  if (!s->points) {
    Mem()->free(s);
    RwErrorPostCode(RwCoreId, RwErrNoMemory);
    return nullptr;
  }
  std::memcpy(s->points, points, sizeof(Vector3) * size_t(numPoints));
  return s;
}

Vector3* RpSplineEvaluate(const RpSplineObj* spline, int32_t mode, Vector3* position, Vector3* direction, float u) {
  if (!spline || !position || !s_statics.tables) return nullptr;
  // The sign is dropped, not wrapped: -0.25 means 0.25, on a loop too. A loop also folds 1 to 0,
  // while an open spline keeps exactly 1 as its end.
  float x = std::fabs(u);
  if (spline->kind == rpSPLINETYPECLOSEDLOOPBSPLINE || x > 1.0f) x -= std::floor(x);
  if (mode == rpSPLINEPATHNICEENDS) {
    // Two parabolas that meet at 0.5 and have zero slope at 0 and 1.
    x = x <= 0.5f ? 2 * x * x : -2 * x * x + 4 * x - 1;
  } else if (mode != rpSPLINEPATHSMOOTH) {
    RwErrorPostCode(rwID_SPLINEPLUGIN, rpSPLINEERRBADTYPE);
    return nullptr;
  }
  int32_t e, index;
  float fraction;
  // The general formula would start one segment too far here. For four open points numCtrlPoints
  // is 6, so e is 2, and index 255 with fraction 1 lands on table entry 256, the end of the last
  // segment.
  if (x == 1.0f) {
    e = spline->numCtrlPoints - 4;
    index = 255;
    fraction = 1.0f;
  } else {
    // With the same spline x = 0.5 gives c = 1.5: segment 1, b = 128, so entry 128 with fraction
    // 0.
    const float c = float(spline->numCtrlPoints - 3) * x;
    e = int32_t(c);
    const float b = (c - float(e)) * 256.0f;
    index = int32_t(b);
    fraction = b - float(index);
  }
  float W[8];
  for (int32_t t = 0; t < 8; ++t) {
    const float* table = s_statics.tables + t * kTableEntries;
    W[t] = table[index] + fraction * (table[index + 1] - table[index]);
  }
  const Vector3* c = spline->ctrlPoints + e;
  *position = {c[0].x * W[3] + c[1].x * W[2] + c[2].x * W[1] + c[3].x * W[0],
               c[0].y * W[3] + c[1].y * W[2] + c[2].y * W[1] + c[3].y * W[0],
               c[0].z * W[3] + c[1].z * W[2] + c[2].z * W[1] + c[3].z * W[0]};
  if (direction) {
    Vector3 d{c[0].x * W[7] + c[1].x * W[6] + c[2].x * W[5] + c[3].x * W[4],
              c[0].y * W[7] + c[1].y * W[6] + c[2].y * W[5] + c[3].y * W[4],
              c[0].z * W[7] + c[1].z * W[6] + c[2].z * W[5] + c[3].z * W[4]};
    // A zero derivative has no direction, so a fixed unit vector stands in. This happens at the
    // ends of an open spline and where the control points coincide.
    if (RwVec3UnitFast(direction, &d) == 0.0f) *direction = {0, 1, 0};
  }
  return position;
}

bool RpSplineFree(RpSplineObj* spline) {
  if (!spline) return true;
  if (spline->points) Mem()->free(spline->points);
  if (spline->owned) Mem()->free(spline->owned);
  Mem()->free(spline);
  return true;
}

// Undoes the counts RpSplineMake adds. The spline must not be null.
int32_t RpSplinePointCountGet(const RpSplineObj* spline) {
  if (spline->kind == rpSPLINETYPEOPENLOOPBSPLINE) return spline->numCtrlPoints - 2;
  if (spline->kind == rpSPLINETYPECLOSEDLOOPBSPLINE) return spline->numCtrlPoints - 3;
  RwErrorPostCode(rwID_SPLINEPLUGIN, rpSPLINEERRBADTYPE);
  return 0;
}
