/*
 * Answers questions about points on the field: which base is near or next, whether a point is on
 * the mound or in the fair wedge, and how high the mound is there. Base numbers pass through
 * BasePoint, since the table of points is ordered differently. Some queries drop the height and
 * others measure in three dimensions, so a ball high above a base can have it as its nearest base
 * and still fail BaseWithin.
 */
#include "core/diamond.h"

#include <cmath>

namespace Field {
namespace {

constexpr Vec3 kMoundCentre = {0.0f, 0.0f, 4.14f};
// The plateau: 5 feet wide (x) and 2 deep (z), 2 feet from the mound centre towards second.
constexpr Vec3 kPlateauCentre = {0.0f, 0.0f, 2.14f};
constexpr float kPlateauHalfX = 2.5f;
constexpr float kPlateauHalfZ = 1.0f;
// Stands for a side the ray never reaches because it runs parallel to it.
constexpr float kNoHit = 1e11f;

Vec3 Ground(const Vec3* p) { return {p->x, 0.0f, p->z}; }

Vec3 At(const Vec4& p) { return {p.x, p.y, p.z}; }

float Length(const Vec3& v) { return MathSqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// A zero vector stays zero.
Vec3 Normalised(const Vec3& v) {
  float len = Length(v);
  if (len == 0.0f) return v;
  return {v.x / len, v.y / len, v.z / len};
}

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

}  // namespace

const Vec4 Points[5] = {
    {0.0f, 0.0f, 4.14f, 0.0f},            // mound centre
    {kBaseDistance, 0.0f, 0.0f, 0.0f},    // first
    {0.0f, 0.0f, -kBaseDistance, 0.0f},   // second
    {-kBaseDistance, 0.0f, 0.0f, 0.0f},   // third
    {0.0f, 0.0f, kBaseDistance, 0.0f},    // home
};

const Vec4* BasePoint(int base) {
  if (base < 0 || base > 3) return nullptr;
  // Home is base 0 but sits at index 4, as index 0 holds the mound centre; bases 1 to 3 match
  // their index.
  return &Points[base == 0 ? kHome : base];
}

int OnMound(const Vec3* point) {
  Vec3 c = kMoundCentre;
  // Height is ignored, and the limit is a little wider than kMoundRadius, so a point just past the
  // rim counts as on the mound where MoundHeight gives 0.
  return VecDistSqXZ(point, &c) < 9.1666f * 9.1666f ? 1 : 0;
}

int PlateauEdgePoint(Vec3* out, const Vec3* point, const Vec3* centre) {
  Vec3 d = Normalised(Sub(*point, *centre));
  float kx = d.x == 0.0f ? kNoHit : kPlateauHalfX / std::fabs(d.x);
  float kz = d.z == 0.0f ? kNoHit : kPlateauHalfZ / std::fabs(d.z);
  float k;
  // The nearer side is where the ray leaves. For direction (0.6, 0, 0.8), kx is 4.17 and kz is
  // 1.25, so it leaves through the z side at (0.75, 0, 1) from the centre.
  if (kx < kz) k = kx;
  else if (kz < kNoHit) k = kz;
  else return 0;
  *out = {centre->x + k * d.x, centre->y + k * d.y, centre->z + k * d.z};
  return 1;
}

float MoundHeight(const Vec3* point, Vec3* normal) {
  // Set first, so each early return leaves a normal pointing straight up.
  if (normal != nullptr) *normal = kVecUnitY;
  Vec3 g = Ground(point);
  Vec3 mound = kMoundCentre;
  if (VecDistSq(&g, &mound) > kMoundRadius * kMoundRadius) return 0.0f;
  if (std::fabs(g.x - kPlateauCentre.x) <= kPlateauHalfX && std::fabs(g.z - kPlateauCentre.z) <= kPlateauHalfZ)
    return kMoundHeight;

  // Between the plateau's edge and the rim the surface falls linearly along the ray
  // from the plateau centre.
  Vec3 d = Normalised(Sub(g, kPlateauCentre));
  // The plateau centre is 2 feet from the mound centre, so the rim is at most 11 feet away and a
  // point 27 feet out is outside it in every direction. The segment back to the edge then enters
  // at the rim.
  Vec3 far = {kPlateauCentre.x + 27.0f * d.x, kPlateauCentre.y + 27.0f * d.y, kPlateauCentre.z + 27.0f * d.z};
  Vec3 plateau = kPlateauCentre;
  Vec3 e, r;
  if (!PlateauEdgePoint(&e, &far, &plateau)) return 0.0f;
  if (!Vec3SegmentSphereEntry(&r, &far, &e, &mound, kMoundRadius)) return 0.0f;
  float span = Length(Sub(e, r));
  if (span == 0.0f) return 0.0f;
  // f is 0 at the plateau's edge and 1 at the rim; halfway, the height is half of kMoundHeight.
  float f = Length(Sub(e, g)) / span;
  float t = 1.0f - f;
  if (f > 1.0f) t = 0.0f;
  if (f < 0.0f) t = 1.0f;
  float h = kMoundHeight * t;

  if (normal != nullptr) {
    float dx = r.x - e.x, dz = r.z - e.z;
    Vec3 n = {h * dx, dx * dx + dz * dz, h * dz};
    if (n.y < 0.0f) n = {-n.x, -n.y, -n.z};
    *normal = Normalised(n);
  }
  return h;
}

int InFairWedge(const Vec3* point) {
  Vec3 home = At(Points[kHome]);
  Vec3 dir = Sub(Ground(point), Ground(&home));
  Vec3 toSecond = {0.0f, 0.0f, -1.0f};
  // The limit is 45 degrees in radians, the angle from home to first or third, measured from the
  // line to second.
  return Vec3AngleBetween(&dir, &toSecond) <= 0.7853982f ? 1 : 0;
}

int BaseWithin(const Vec3* point, float radius) {
  static constexpr int kOrder[4] = {1, 2, 3, 0};
  for (int base : kOrder) {
    Vec3 b = At(*BasePoint(base));
    if (VecDistSq(point, &b) < radius * radius) return base;
  }
  return -1;
}

int NextBase(const Vec3* point) {
  int b = BaseWithin(point, 2.0f);
  // Standing at a base means heading for the one after it: from third, (3 + 1) % 4 gives home.
  if (b >= 0) return (b + 1) % 4;
  // Elsewhere the quadrant decides: positive x and z lie between home and first, so the answer is
  // 1.
  if (point->z > 0.0f) return point->x > 0.0f ? 1 : 0;
  return point->x > 0.0f ? 2 : 3;
}

int NearestBase(const Vec3* point) {
  static constexpr int kOrder[4] = {1, 2, 3, 0};
  Vec3 g = Ground(point);
  int best = -1;
  float bestDist = 0.0f;
  for (int base : kOrder) {
    Vec3 b = At(*BasePoint(base));
    float d = VecDistSq(&g, &b);
    // Ties keep the earlier base in kOrder: the centre of the diamond is equally far from all four
    // and gives first.
    if (best < 0 || d < bestDist) {
      best = base;
      bestDist = d;
    }
  }
  return best;
}

int NearDiamond(const Vec3* point) {
  // The limit is 120 feet from the diamond's centre, squared, and height counts.
  return point->x * point->x + point->y * point->y + point->z * point->z < 14400.0f ? 1 : 0;
}

}  // namespace Field

const Vec3 kVecUnitX = {1.0f, 0.0f, 0.0f};
const Vec3 kVecUnitY = {0.0f, 1.0f, 0.0f};
const Vec3 kVecUnitZ = {0.0f, 0.0f, 1.0f};
const Vec3 kVecZero = {0.0f, 0.0f, 0.0f};
const Matrix4 kMatrix4Identity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
