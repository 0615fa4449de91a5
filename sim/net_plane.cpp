/*
 * Decides whether a movement from s to e crosses a finite, one-sided rectangle, and where. Init
 * makes the normal a unit vector and derives a basis from it; Meet finds where the movement cuts
 * the plane, then measures that point along the basis rows for right and up.
 */
#include "sim/net_plane.h"

#include <cmath>

namespace {

Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 Unit(const Vec3& v) {
  const float l = std::sqrt(Dot(v, v));
  if (l == 0.0f) return v;
  return Vec3{v.x / l, v.y / l, v.z / l};
}
Vec3 Row(const Matrix4& m, int r) { return Vec3{m.m[r * 4], m.m[r * 4 + 1], m.m[r * 4 + 2]}; }
void RowSet(Matrix4* m, int r, const Vec3& v, float w) {
  m->m[r * 4] = v.x;
  m->m[r * 4 + 1] = v.y;
  m->m[r * 4 + 2] = v.z;
  m->m[r * 4 + 3] = w;
}

}  // namespace

void Matrix4LookAt(Matrix4* out, const Vec3& a, const Vec3& b) {
  const Vec3 forward = Unit(Sub(a, b));
  const Vec3 right = Unit(Cross(Vec3{0, 1, 0}, forward));
  const Vec3 up = Unit(Cross(forward, right));
  RowSet(out, 0, right, 0.0f);
  RowSet(out, 1, up, 0.0f);
  RowSet(out, 2, forward, 0.0f);
  RowSet(out, 3, a, 1.0f);
}

NetPlane::NetPlane(const Vec3& positionArg, const Vec3& normalArg, float heightArg, float widthArg) {
  Init(positionArg, normalArg, heightArg, widthArg);
}

void NetPlane::Init(const Vec3& positionArg, const Vec3& normalArg, float heightArg, float widthArg) {
  height = heightArg;
  width = widthArg;
  position = positionArg;
  normal = Unit(normalArg);
  // Looking from one unit along the normal back to the centre makes forward equal to the normal,
  // so rows 0 and 1 span the rectangle.
  const Vec3 a{position.x + normal.x, position.y + normal.y, position.z + normal.z};
  Matrix4LookAt(&basis, a, position);
}

int NetPlane::Meet(const Vec3& s, const Vec3& e, Vec3* crossing) const {
  const Vec3 move = Sub(e, s);
  const float towards = Dot(move, normal);
  // Only a ball coming from the normal's side meets the net; one moving along the plane
  // never crosses it.
  if (!(towards < 0.0f)) return 0;
  // The fraction of the movement done at the plane: from z 20 to 18 with the plane at 19 and
  // normal +z, -1 / -2 gives 0.5.
  const float d = Dot(Sub(position, s), normal) / towards;
  // Leaving out 0 but taking 1 books a ball that stops on the plane once, not again when its next
  // movement starts there.
  if (!(d > 0.0f && d <= 1.0f)) return 0;
  const Vec3 p{s.x + d * move.x, s.y + d * move.y, s.z + d * move.z};
  const Vec3 local = Sub(p, position);
  const float x = Dot(Row(basis, 0), local);
  const float y = Dot(Row(basis, 1), local);
  if (std::fabs(x) > width * 0.5f || std::fabs(y) > height * 0.5f) return 0;
  if (crossing) *crossing = p;
  return 1;
}
