// Sphere-, box- and line-triangle tests.
#include <cmath>
#include <cstring>

#include "vevuz/plugin/collision/rpcoll.h"

namespace {

Vector3 Sub(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Reads the sign bit itself, so -0.0 counts as negative, unlike a comparison with zero.
bool SignBit(float f) { return std::signbit(f); }

}  // namespace

// Works with the centre as origin and looks for a plane that separates sphere and triangle;
// finding none means a hit. The normal and distance are written once the plane test passes, before
// the outcome is known, so they count only when the result is true.
bool RtIsectSphereTriangleTest(const RpCollSphere* sphere, const Vector3* t0, const Vector3* t1, const Vector3* t2,
                               Vector3* normal, float* distance) {
  const float r = sphere->radius;
  const Vector3 u = Sub(*t0, sphere->centre), v = Sub(*t1, sphere->centre), w = Sub(*t2, sphere->centre);
  // Separated along one axis.
  for (int a = 0; a < 3; ++a) {
    const float cu = (&u.x)[a], cv = (&v.x)[a], cw = (&w.x)[a];
    // All three vertices lie at or beyond +r on this axis. One exactly at r counts as beyond,
    // whereas on the negative side a vertex exactly at -r does not.
    if (!SignBit(cu) && !SignBit(cv) && !SignBit(cw) && !SignBit(cu - r) && !SignBit(cv - r) && !SignBit(cw - r)) {
      return false;
    }
    if (SignBit(cu) && SignBit(cv) && SignBit(cw) && SignBit(cu + r) && SignBit(cv + r) && SignBit(cw + r)) {
      return false;
    }
  }
  Vector3 n = Cross(Sub(*t1, *t0), Sub(*t2, *t0));
  const float len2 = Dot(n, n);
  // A triangle without area has no normal and is a miss.
  if (!(len2 > 0.0f)) return false;
  const float inv = 1.0f / std::sqrt(len2);
  n = {n.x * inv, n.y * inv, n.z * inv};
  const float d = Dot(u, n);
  // The triangle's plane is farther from the centre than the radius. The stored distance is -d,
  // positive when the centre is on the side the normal points to.
  if (d < -r || d > r) return false;
  *distance = -d;
  *normal = n;
  const float r2 = r * r;
  const float uu = Dot(u, u), vv = Dot(v, v), ww = Dot(w, w);
  if (uu <= r2 || vv <= r2 || ww <= r2) return true;
  // The vertex nearest the centre: beyond it, away from the other two, is no hit.
  const Vector3* nearest = &u;
  const Vector3 *o1 = &v, *o2 = &w;
  float nn = uu;
  if (vv <= uu && vv <= ww) {
    nearest = &v, o1 = &u, o2 = &w, nn = vv;
  } else if (ww < uu && ww < vv) {
    nearest = &w, o1 = &u, o2 = &v, nn = ww;
  }
  // Each vertex is already outside the sphere here. If both others lie beyond the plane through
  // the nearest one, square to its direction, so does the whole triangle. With the nearest at
  // (3,0,0), a vertex at (4,1,0) gives 12 > 9.
  if (Dot(*nearest, *o1) > nn && Dot(*nearest, *o2) > nn) return false;
  // Each edge: the foot of the perpendicular from the centre, and the third vertex.
  const Vector3* edges[3][3] = {{&u, &v, &w}, {&v, &w, &u}, {&w, &u, &v}};
  for (auto& e : edges) {
    const Vector3 ed = Sub(*e[1], *e[0]);
    const float ee = Dot(ed, ed);
    if (!(ee > 0.0f)) continue;
    // Chosen so that p is perpendicular to the edge. From (2,-1,0) to (2,3,0), k is -4/16 = -0.25
    // and p is (2,0,0).
    const float k = Dot(ed, *e[0]) / ee;
    const Vector3 p{e[0]->x - k * ed.x, e[0]->y - k * ed.y, e[0]->z - k * ed.z};
    const float pp = Dot(p, p);
    // The edge lies in the plane through p square to p. If p is outside the sphere and the third
    // vertex is beyond that plane, the whole triangle is out of reach.
    if (pp > r2 && pp < Dot(p, *e[2])) return false;
  }
  return true;
}

namespace {

// One bit for each face the point is beyond; 0 means inside or on the surface. In a box from 0 to
// 10 on each axis, (12,-1,5) gives 0x1 | 0x8 = 0x9.
uint32_t Outcode(const Vector3& p, const BoundingBox& b) {
  uint32_t c = 0;
  if (p.x > b.sup.x) c |= 0x1;
  else if (p.x < b.inf.x) c |= 0x2;
  if (p.y > b.sup.y) c |= 0x4;
  else if (p.y < b.inf.y) c |= 0x8;
  if (p.z > b.sup.z) c |= 0x10;
  else if (p.z < b.inf.z) c |= 0x20;
  return c;
}

// The edge p-q crosses the face of `bit` strictly inside its rectangle (no division: the
// inequalities are multiplied through by the edge's delta along the face's axis).
bool EdgeThroughFace(const Vector3& p, const Vector3& q, const BoundingBox& b, uint32_t bit) {
  int axis = 0;
  float plane = 0;
  switch (bit) {
    case 0x1: axis = 0, plane = b.sup.x; break;
    case 0x2: axis = 0, plane = b.inf.x; break;
    case 0x4: axis = 1, plane = b.sup.y; break;
    case 0x8: axis = 1, plane = b.inf.y; break;
    case 0x10: axis = 2, plane = b.sup.z; break;
    default: axis = 2, plane = b.inf.z; break;
  }
  const float pa = (&p.x)[axis], da = (&q.x)[axis] - pa;
  // An edge parallel to the face can't cross it, and den must not be zero.
  if (da == 0.0f) return false;
  const float sign = da > 0 ? 1.0f : -1.0f;
  // The sign keeps den positive so the inequalities below don't flip. From 12 to 2 with the plane
  // at 10, num is 2 and den 10, so t is 0.2. That t lies between 0 and 1 isn't checked; the caller
  // ensures it by passing only faces that part the two ends.
  const float num = (plane - pa) * sign, den = da * sign;  // t = num / den, den > 0
  for (int o = 0; o < 3; ++o) {
    if (o == axis) continue;
    const float po = (&p.x)[o], dd = (&q.x)[o] - po;
    // inf < po + t * dd < sup  ->  (inf - po) * den < num * dd < (sup - po) * den
    const float at = num * dd;
    if (!((( &b.inf.x)[o] - po) * den < at && at < ((&b.sup.x)[o] - po) * den)) return false;
  }
  return true;
}

}  // namespace

bool RtIsectBoxTriangleTest(const BoundingBox* box, const Vector3* t0, const Vector3* t1, const Vector3* t2) {
  const uint32_t c0 = Outcode(*t0, *box), c1 = Outcode(*t1, *box), c2 = Outcode(*t2, *box);
  if (c0 == 0 || c1 == 0 || c2 == 0) return true;
  // A shared bit puts the whole triangle beyond one face.
  if (c0 & c1 & c2) return false;
  const Vector3* ends[3][2] = {{t0, t1}, {t0, t2}, {t1, t2}};
  const uint32_t codes[3][2] = {{c0, c1}, {c0, c2}, {c1, c2}};
  for (int e = 0; e < 3; ++e) {
    if (codes[e][0] & codes[e][1]) continue;
    // Bits set for just one end mark the faces whose planes the edge crosses.
    const uint32_t x = codes[e][0] ^ codes[e][1];
    for (uint32_t bit = 1; bit <= 0x20; bit <<= 1) {
      if ((x & bit) && EdgeThroughFace(*ends[e][0], *ends[e][1], *box, bit)) return true;
    }
  }
  // A box diagonal through the triangle's interior.
  const Vector3 e1 = Sub(*t1, *t0), e2 = Sub(*t2, *t0), n = Cross(e1, e2);
  Vector3 s{box->inf.x - t0->x, 0, 0}, d{box->sup.x - box->inf.x, 0, 0};
  // Each axis of the diagonal runs so that its product with the normal has the same sign as on x.
  // This picks the diagonal most in line with the normal, the one to cross the plane if any does.
  if (SignBit(n.y) == SignBit(n.x)) {
    s.y = box->inf.y - t0->y, d.y = box->sup.y - box->inf.y;
  } else {
    s.y = box->sup.y - t0->y, d.y = box->inf.y - box->sup.y;
  }
  if (SignBit(n.z) == SignBit(n.x)) {
    s.z = box->inf.z - t0->z, d.z = box->sup.z - box->inf.z;
  } else {
    s.z = box->sup.z - t0->z, d.z = box->inf.z - box->sup.z;
  }
  // The diagonal meets the plane at a / bb, and p / bb and q / bb are the weights of t1 and t2
  // there. The checks stay undivided, so a negative bb reverses them.
  const float bb = -Dot(d, n), a = Dot(s, n);
  const Vector3 k = Cross(s, d);
  const float p = Dot(e2, k), q = -Dot(e1, k);
  if (bb < 0) return a < 0 && bb < a && p < 0 && p > bb && q < 0 && bb < p + q;
  // With bb at zero, a > 0 and bb > a can't both hold, so the result is a miss.
  return a > 0 && bb > a && p > 0 && p < bb && q > 0 && bb > p + q;
}

bool RtIsectLineTriangleTest(const Vector3* start, const Vector3* delta, const Vector3* t0, const Vector3* t1,
                             const Vector3* t2, float* distance) {
  const Vector3 e1 = Sub(*t1, *t0), e2 = Sub(*t2, *t0);
  const Vector3 p = Cross(*delta, e2);
  const float det = Dot(e1, p);
  // The determinant is positive only when the line runs against the triangle's normal, so hits
  // from behind and parallel lines are both rejected.
  if (!(det > 1e-8f)) return false;
  // The slack grows with det, as u, v and w are undivided: for det = 2 the limits are -0.00002 and
  // 2.00002. A line through an edge is thus not lost to rounding.
  const float lo = -det * 1e-5f, hi = det + det * 1e-5f;
  const Vector3 t = Sub(*start, *t0);
  const float u = Dot(t, p);
  if (u < lo || u > hi) return false;
  const Vector3 q = Cross(t, e1);
  const float v = Dot(*delta, q);
  if (v < lo || u + v > hi) return false;
  const float w = Dot(e2, q);
  // Confines the hit to the line between its ends, so the distance is a fraction of delta, give or
  // take the slack.
  if (w < lo || w > hi) return false;
  *distance = w / det;
  return true;
}
