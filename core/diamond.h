// The fixed geometry of the playing field. Feet, y up, the origin at the centre of the
// diamond: home plate on +z, second base on -z, first base on +x, bases 90 feet apart.
// Base numbers: 0 home, 1 first, 2 second, 3 third, -1 none.
#pragma once
#include "core/vector_math.h"

namespace Field {

constexpr float kBaseDistance = 63.6396f;  // from the centre: 90 / sqrt 2
constexpr float kMoundRadius = 9.0f;
constexpr float kMoundHeight = 0.9166333f;  // 11 inches, on the plateau

// Points: mound centre, then first, second, third base and home plate.
enum PointIndex { kMound = 0, kFirst, kSecond, kThird, kHome };
extern const Vec4 Points[5];

// The point of base 0-3 (home, first, second, third).
const Vec4* BasePoint(int base);

int OnMound(const Vec3* point);
// Height of the mound at the point; writes the surface normal when normal is not null.
float MoundHeight(const Vec3* point, Vec3* normal);
int InFairWedge(const Vec3* point);
int BaseWithin(const Vec3* point, float radius);
int NextBase(const Vec3* point);
int NearestBase(const Vec3* point);
// Kept with the other diamond queries; no rule of this program asks it.
int NearDiamond(const Vec3* point);
// Where the ray from centre through point leaves the plateau rectangle; 0 when the
// direction is degenerate.
int PlateauEdgePoint(Vec3* out, const Vec3* point, const Vec3* centre);

}  // namespace Field

// Constants shared by the game's math.
extern const Vec3 kVecUnitX;
extern const Vec3 kVecUnitY;
extern const Vec3 kVecUnitZ;
extern const Vec3 kVecZero;
extern const Matrix4 kMatrix4Identity;
