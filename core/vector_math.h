// The game's own small 3-D math: free functions over caller-owned float records.
// Nothing here allocates. Distances in feet, angles in radians, y is up.
//
// Matrices are 4 x 4, row-major (element (r, c) at index 4r + c). Rows 0..2 are the
// transformed x, y, z axes (fourth element 0), row 3 the translation (fourth element 1).
// Points are row vectors multiplied on the left, so the product a x b applies a first,
// then b.
#pragma once

struct Vec3 {
    float x, y, z;
};

struct Vec4 {
    float x, y, z, w;
};

// Unit quaternion; w is the scalar part.
struct Quat {
    float x, y, z, w;
};

struct Matrix4 {
    float m[16];
};

static_assert(sizeof(Vec3) == 12 && sizeof(Vec4) == 16 && sizeof(Quat) == 16 && sizeof(Matrix4) == 64);

// Square root that falls back to the exact library routine when the fast one yields a non-number.
float MathSqrt(float v);

// ---- Vectors and lines ----
float VecDistSq(const Vec3* a, const Vec3* b);
float VecDistSqXZ(const Vec3* a, const Vec3* b);
void Vec4FromVec3(Vec4* out, const Vec3* in);
void Vec3Assign(Vec3* out, const Vec3* in);
float Vec3AngleBetween(const Vec3* a, const Vec3* b);
float Vec3AngleBetweenHeightOf(const Vec3* a, const Vec3* b);  // unused here, kept with the library
void Vec3TransformPoint(Vec3* out, const Vec3* point, const Matrix4* m);
float Vec3ProjectParam(const Vec3* point, const Vec3* from, const Vec3* to);
// Returns 1 when `to` lies in or on the sphere; 0 otherwise. `out` is written only when
// the line meets the sphere.
int Vec3SegmentSphereEntry(Vec3* out, const Vec3* from, const Vec3* to, const Vec3* centre, float radius);
// Crossing of y = a x + ca and y = b x + cb; 0 (nothing written) for equal slopes.
int Line2DIntersect(float* outX, float* outY, float slopeA, float slopeB, float interceptA, float interceptB);
int Segment2DIntersectInPlane(Vec3* out, const Vec3* a0, const Vec3* a1, const Vec3* b0, const Vec3* b1,
                              const Vec3* normal);

// ---- Matrices ----
void Matrix4Identity(Matrix4* m);
void Matrix4Multiply(Matrix4* out, const Matrix4* a, const Matrix4* b);  // out must not be a or b
void Matrix4MultiplyUpperInPlace(Matrix4* a, const Matrix4* b);  // unused here, kept with the library
void Matrix4ScaleRows(Matrix4* m, float s);  // unused here, kept with the library
void Matrix4ScaleAxes(Matrix4* m, float sx, float sy, float sz);
void Matrix4AxisLengths(const Matrix4* m, Vec3* out);  // unused here, kept with the library
void Matrix4NormalizeRows(Matrix4* m);
void Matrix4Orthonormalize(Matrix4* m);
void Matrix4RotationX(Matrix4* m, float angle);
void Matrix4RotationY(Matrix4* m, float angle);
void Matrix4RotationZ(Matrix4* m, float angle);
// order: three letters naming the axes applied in turn ("xyz", "zxy", ...). Any other
// string leaves rows 0..2 unwritten.
void Matrix4FromEulerOrder(Matrix4* m, const Vec3* angles, const char* order);
void Matrix4FromEulerXYZ(Matrix4* m, const Vec3* angles);
void Matrix4FromAxisAngle(Matrix4* m, const Vec3* axis, float angle);
void Matrix4FromQuat(Matrix4* m, const Quat* q);
void Matrix4Orbit(Matrix4* m, float distance, float yaw, float pitch, float roll);  // unused here, kept with the library
void Matrix4RotationTranspose(const Matrix4* m, Matrix4* out);  // unused here, kept with the library
void Matrix4InverseRigid(const Matrix4* m, Matrix4* out);  // out must differ from m
Matrix4* Matrix4InverseRigidSafe(Matrix4* out, const Matrix4* m);  // unused here, kept with the library
void Matrix4InverseScaled(const Matrix4* m, Matrix4* out, float sx, float sy, float sz);
Matrix4* Matrix4InverseScaledSafe(Matrix4* out, const Matrix4* m, float sx, float sy, float sz);  // unused here, kept with the library
Matrix4* Matrix4Inverse(Matrix4* out, const Matrix4* m);  // unused here, kept with the library
float Det2(float a, float b, float c, float d);
float Det3(float a, float b, float c, float d, float e, float f, float g, float h, float i);

// ---- Quaternions ----
void QuatFromMatrix(Quat* out, const Matrix4* m);
void QuatFromAxisAngle(Quat* out, const Vec3* unitAxis, float angle);
void QuatBlend(Quat* out, const Quat* a, const Quat* b, float t);
void QuatSlerp(Quat* out, const Quat* a, const Quat* b, float t);
