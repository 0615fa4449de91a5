/*
 * Provides the float geometry of the program: distances, angles and intersections of vectors, 4x4
 * matrices, and quaternions. Matrices hold four rows of four floats and act on row vectors, with
 * the translation in elements 12 to 14, so in a product the left matrix applies first. Angles are
 * in radians, and the axis, Euler and quaternion builders share one sense of rotation. Several
 * functions write their output while still reading their inputs, so check a function for a local
 * result before passing the same object as input and output.
 */
#include "core/vector_math.h"

#include <cmath>
#include <cstring>

namespace {

float Dot3(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 Sub3(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Length of a 4-float row of a matrix.
float RowLength(const float* r) { return MathSqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3]); }

void RowScale(float* r, float s) {
    for (int i = 0; i < 4; ++i) r[i] *= s;
}

// Divides a row by its four-element length; a zero row stays.
void RowNormalize(float* r) {
    float len = RowLength(r);
    if (len != 0.0f) RowScale(r, 1.0f / len);
}

// Normalised copy; a zero vector stays zero.
Vec3 Normalized(const Vec3& v) {
    float len = MathSqrt(Dot3(v, v));
    if (len == 0.0f) return v;
    float k = 1.0f / len;
    return {v.x * k, v.y * k, v.z * k};
}

// Rounding can push the cosine of two parallel vectors just past 1 or -1, where acos gives NaN.
float ClampedAcos(float d) {
    if (d > 1.0f) d = 1.0f;
    if (d < -1.0f) d = -1.0f;
    return std::acos(d);
}

void SetRow(float* m, int r, float a, float b, float c, float d) {
    m[4 * r + 0] = a;
    m[4 * r + 1] = b;
    m[4 * r + 2] = c;
    m[4 * r + 3] = d;
}

// Single-axis rotation by cosine and sine, translation zero.
void AxisRotation(Matrix4* out, char axis, float c, float s) {
    float* m = out->m;
    // With row vectors a positive angle turns y toward z, z toward x and x toward y.
    // Matrix4FromAxisAngle and Matrix4FromQuat use the same signs, so a change here must be made
    // there too.
    switch (axis) {
        case 'x':
            SetRow(m, 0, 1, 0, 0, 0);
            SetRow(m, 1, 0, c, s, 0);
            SetRow(m, 2, 0, -s, c, 0);
            break;
        case 'y':
            SetRow(m, 0, c, 0, -s, 0);
            SetRow(m, 1, 0, 1, 0, 0);
            SetRow(m, 2, s, 0, c, 0);
            break;
        // Any letter other than x and y lands here, so the caller must check the letter first, as
        // Matrix4FromEulerOrder does.
        default:
            SetRow(m, 0, c, s, 0, 0);
            SetRow(m, 1, -s, c, 0, 0);
            SetRow(m, 2, 0, 0, 1, 0);
            break;
    }
    SetRow(m, 3, 0, 0, 0, 1);
}

}  // namespace

// Pass 0 or more: a negative value gives NaN from both roots.
float MathSqrt(float v) {
    float r = sqrtf(v);
    if (std::isnan(r)) r = static_cast<float>(std::sqrt(static_cast<double>(v)));
    return r;
}

// ---- Vectors and lines ----

float VecDistSq(const Vec3* a, const Vec3* b) {
    Vec3 d = Sub3(*a, *b);
    return Dot3(d, d);
}

float VecDistSqXZ(const Vec3* a, const Vec3* b) {
    float dx = a->x - b->x;
    float dz = a->z - b->z;
    return dx * dx + dz * dz;
}

void Vec4FromVec3(Vec4* out, const Vec3* in) {
    out->x = in->x;
    out->y = in->y;
    out->z = in->z;
    out->w = 0.0f;
}

void Vec3Assign(Vec3* out, const Vec3* in) { *out = *in; }

// Radians from 0 to pi, without a sign. If either vector is zero the dot product is 0, so the
// answer is pi / 2.
float Vec3AngleBetween(const Vec3* a, const Vec3* b) {
    // In double so that equal directions give 0 rather than the acos of a rounded 0.9999999.
    double la = std::sqrt(double(a->x) * a->x + double(a->y) * a->y + double(a->z) * a->z);
    double lb = std::sqrt(double(b->x) * b->x + double(b->y) * b->y + double(b->z) * b->z);
    if (la == 0.0) la = 1.0;  // a zero vector enters the dot product unnormalised
    if (lb == 0.0) lb = 1.0;
    double d = (double(a->x) * b->x + double(a->y) * b->y + double(a->z) * b->z) / (la * lb);
    return ClampedAcos(static_cast<float>(d));
}

// Gives a the height of b before measuring, so a difference in y alone counts as no angle: (1, 5,
// 0) against (1, 2, 0) gives 0.
float Vec3AngleBetweenHeightOf(const Vec3* a, const Vec3* b) {
    Vec3 levelled = {a->x, b->y, a->z};
    return Vec3AngleBetween(&levelled, b);
}

// Treats the point as having w = 1 and ignores the fourth column, so there is no perspective
// divide. The local result lets out be the same object as p.
void Vec3TransformPoint(Vec3* out, const Vec3* p, const Matrix4* mat) {
    const float* m = mat->m;
    Vec3 r;
    r.x = p->x * m[0] + p->y * m[4] + p->z * m[8] + m[12];
    r.y = p->x * m[1] + p->y * m[5] + p->z * m[9] + m[13];
    r.z = p->x * m[2] + p->y * m[6] + p->z * m[10] + m[14];
    *out = r;
}

// Position of the point's projection along the line, 0 at from and 1 at to, not clamped: negative
// lies behind from, above 1 beyond to. For from (0, 0, 0), to (4, 0, 0) and point (1, 3, 0) it is
// 0.25. A segment of no length gives 1, even when the point equals from.
float Vec3ProjectParam(const Vec3* point, const Vec3* from, const Vec3* to) {
    Vec3 seg = Sub3(*to, *from);
    float segLen = MathSqrt(Dot3(seg, seg));
    if (segLen == 0.0f) return 1.0f;
    Vec3 rel = Sub3(*point, *from);
    float relLen = MathSqrt(Dot3(rel, rel));
    if (relLen == 0.0f) return 0.0f;
    float angle = Vec3AngleBetween(&rel, &seg);
    return relLen * std::cos(angle) / segLen;
}

// Finds where the line through from and to first meets the sphere; returns 1 only if to itself
// lies inside or on it. With from at the origin, centre (5, 0, 0) and radius 2, out is (3, 0, 0);
// to = (5, 0, 0) returns 1, to = (10, 0, 0) returns 0 with the same out. If the line misses, out
// is not written. Don't pass to or centre as out, since both are read after it is written.
int Vec3SegmentSphereEntry(Vec3* out, const Vec3* from, const Vec3* to, const Vec3* centre, float radius) {
    Vec3 d = Normalized(Sub3(*to, *from));
    Vec3 v = Sub3(*centre, *from);
    float h = Dot3(v, d);
    // h is the distance along the line to the point nearest the centre. q is the squared half
    // chord there: radius squared less the squared distance from centre to line.
    float q = radius * radius - (Dot3(v, v) - h * h);
    if (q < 0.0f) return 0;
    // Negative when from is already inside the sphere: the entry point then lies behind it.
    float t = h - MathSqrt(q);
    out->x = from->x + d.x * t;
    out->y = from->y + d.y * t;
    out->z = from->z + d.z * t;
    Vec3 e = Sub3(*to, *centre);
    return Dot3(e, e) <= radius * radius ? 1 : 0;
}

// Sets slopeA * x + interceptA equal to slopeB * x + interceptB. Slopes 1 and -1 with intercepts 0
// and 4 meet at x = 4 / 2 = 2, y = 2. Equal slopes return 0 and leave the outputs unwritten, even
// for two identical lines.
int Line2DIntersect(float* outX, float* outY, float slopeA, float slopeB, float interceptA, float interceptB) {
    if (slopeA == slopeB) return 0;
    float x = (interceptB - interceptA) / (slopeA - slopeB);
    *outX = x;
    *outY = slopeB * x + interceptB;
    return 1;
}

int Segment2DIntersectInPlane(Vec3* out, const Vec3* a0, const Vec3* a1, const Vec3* b0, const Vec3* b1,
                              const Vec3* normal) {
    // Plane coordinates (u1, u2) of each point, and which component of out is zeroed.
    auto coords = [&](const Vec3& p, float& u1, float& u2) {
        // The first nonzero component of the normal, tried in the order y, x, z, is the axis
        // dropped. The comparison is exact, so even a tiny y selects the x-z plane. The writing of
        // out below must follow the same order.
        if (normal->y != 0.0f) {
            u1 = p.x;
            u2 = p.z;
        } else if (normal->x != 0.0f) {
            u1 = p.y;
            u2 = p.z;
        } else {
            u1 = p.x;
            u2 = p.y;
        }
    };
    float a0u, a0v, a1u, a1v, b0u, b0v, b1u, b1v;
    coords(*a0, a0u, a0v);
    coords(*a1, a1u, a1v);
    coords(*b0, b0u, b0v);
    coords(*b1, b1u, b1v);
    // A segment with equal u at both ends has no finite slope; it counts as no hit, which also
    // avoids a division by zero.
    if (a0u == a1u || b0u == b1u) return 0;
    float slopeA = (a1v - a0v) / (a1u - a0u);
    float slopeB = (b1v - b0v) / (b1u - b0u);
    float cA = a0v - slopeA * a0u;
    float cB = b0v - slopeB * b0u;
    float u, v;
    if (!Line2DIntersect(&u, &v, slopeA, slopeB, cA, cB)) return 0;
    if (normal->y != 0.0f) {
        out->x = u;
        out->y = 0.0f;
        out->z = v;
    } else if (normal->x != 0.0f) {
        out->x = 0.0f;
        out->y = u;
        out->z = v;
    } else {
        out->x = u;
        out->y = v;
        out->z = 0.0f;
    }
    auto within = [](float val, float e0, float e1) {
        float lo = e0 < e1 ? e0 : e1;
        float hi = e0 < e1 ? e1 : e0;
        return val >= lo && val <= hi;
    };
    // The extent of segment a bounds the hit, ends included; b takes part as its whole line. By
    // now out is written, so a return of 0 doesn't mean it is unchanged.
    return within(u, a0u, a1u) && within(v, a0v, a1v) ? 1 : 0;
}

// ---- Matrices ----

void Matrix4Identity(Matrix4* m) {
    std::memset(m->m, 0, sizeof(m->m));
    m->m[0] = m->m[5] = m->m[10] = m->m[15] = 1.0f;
}

// Applies a first, then b. out must be neither a nor b, because its elements are stored while both
// are still being read.
void Matrix4Multiply(Matrix4* out, const Matrix4* a, const Matrix4* b) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += a->m[4 * r + k] * b->m[4 * k + c];
            out->m[4 * r + c] = s;
        }
    }
}

// Multiplies rows 0 to 2 only, so the translation row of a keeps its values. The temporary is
// needed because each element of a row depends on the whole old row.
void Matrix4MultiplyUpperInPlace(Matrix4* a, const Matrix4* b) {
    float tmp[12];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += a->m[4 * r + k] * b->m[4 * k + c];
            tmp[4 * r + c] = s;
        }
    }
    std::memcpy(a->m, tmp, sizeof(tmp));
}

void Matrix4ScaleRows(Matrix4* m, float s) {
    for (int i = 0; i < 12; ++i) m->m[i] *= s;
}

// Scaling rows scales along the matrix's own axes, before its rotation applies; the translation
// stays.
void Matrix4ScaleAxes(Matrix4* m, float sx, float sy, float sz) {
    RowScale(&m->m[0], sx);
    RowScale(&m->m[4], sy);
    RowScale(&m->m[8], sz);
}

void Matrix4AxisLengths(const Matrix4* m, Vec3* out) {
    out->x = RowLength(&m->m[0]);
    out->y = RowLength(&m->m[4]);
    out->z = RowLength(&m->m[8]);
}

void Matrix4NormalizeRows(Matrix4* m) {
    for (int r = 0; r < 3; ++r) RowNormalize(&m->m[4 * r]);
}

// Row 2 keeps its direction, row 0 becomes row 1 x row 2, and row 1 is then rebuilt from row 2 and
// the new row 0, so the order matters. If rows 1 and 2 are parallel, the cross product is zero and
// rows 0 and 1 both end as zero.
void Matrix4Orthonormalize(Matrix4* mat) {
    float* m = mat->m;
    auto cross = [m](int dst, int a, int b) {
        const float* ra = &m[4 * a];
        const float* rb = &m[4 * b];
        float x = ra[1] * rb[2] - ra[2] * rb[1];
        float y = ra[2] * rb[0] - ra[0] * rb[2];
        float z = ra[0] * rb[1] - ra[1] * rb[0];
        SetRow(m, dst, x, y, z, 0.0f);
        RowNormalize(&m[4 * dst]);
    };
    cross(0, 1, 2);
    cross(1, 2, 0);
    RowNormalize(&m[8]);
}

void Matrix4RotationX(Matrix4* m, float angle) { AxisRotation(m, 'x', std::cos(angle), std::sin(angle)); }
void Matrix4RotationY(Matrix4* m, float angle) { AxisRotation(m, 'y', std::cos(angle), std::sin(angle)); }
void Matrix4RotationZ(Matrix4* m, float angle) { AxisRotation(m, 'z', std::cos(angle), std::sin(angle)); }

// The order must name x, y and z once each in lower case; otherwise m is left untouched. The first
// letter's rotation applies first, and each angle belongs to its axis, not to its place: "zxy"
// turns by angles->z, then angles->x, then angles->y.
void Matrix4FromEulerOrder(Matrix4* m, const Vec3* angles, const char* order) {
    if (order == nullptr) return;
    if (std::strlen(order) != 3) return;
    bool seen[3] = {false, false, false};
    for (int i = 0; i < 3; ++i) {
        int k = order[i] - 'x';
        if (k < 0 || k > 2 || seen[k]) return;
        seen[k] = true;
    }
    // An angle of exactly 0 takes cosine 1 and sine 0 without the trigonometric calls.
    float a[3] = {angles->x, angles->y, angles->z};
    float c[3], s[3];
    for (int i = 0; i < 3; ++i) {
        if (a[i] == 0.0f) {
            c[i] = 1.0f;
            s[i] = 0.0f;
        } else {
            c[i] = std::cos(a[i]);
            s[i] = std::sin(a[i]);
        }
    }
    Matrix4 r1, r2, r3, t;
    int k1 = order[0] - 'x', k2 = order[1] - 'x', k3 = order[2] - 'x';
    AxisRotation(&r1, order[0], c[k1], s[k1]);
    AxisRotation(&r2, order[1], c[k2], s[k2]);
    AxisRotation(&r3, order[2], c[k3], s[k3]);
    Matrix4Multiply(&t, &r1, &r2);
    Matrix4Multiply(m, &t, &r3);
    SetRow(m->m, 3, 0, 0, 0, 1);
    m->m[3] = m->m[7] = m->m[11] = 0.0f;
}

void Matrix4FromEulerXYZ(Matrix4* m, const Vec3* angles) { Matrix4FromEulerOrder(m, angles, "xyz"); }

void Matrix4FromAxisAngle(Matrix4* mat, const Vec3* axisIn, float angle) {
    float len2 = Dot3(*axisIn, *axisIn);
    // An axis this short has no usable direction, so the result is no rotation.
    if (len2 < 1e-11f) {
        Matrix4Identity(mat);
        return;
    }
    Vec3 axis = *axisIn;
    // An axis already close to unit length is used as it is, which saves the root and division.
    if (len2 < 0.99999f || len2 > 1.000001f) axis = Normalized(axis);
    float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    float x = axis.x, y = axis.y, z = axis.z;
    // Products with a zero component are skipped; the result is the same as writing 0.
    float* m = mat->m;
    SetRow(m, 0, t * x * x + c, t * x * y + s * z, t * x * z - s * y, 0);
    SetRow(m, 1, t * x * y - s * z, t * y * y + c, t * y * z + s * x, 0);
    SetRow(m, 2, t * x * z + s * y, t * y * z - s * x, t * z * z + c, 0);
    SetRow(m, 3, 0, 0, 0, 1);
}

// Expects a unit quaternion and doesn't normalise it. With z = w = 0.7071 row 0 becomes (0, 1, 0):
// a quarter turn that takes x to y.
void Matrix4FromQuat(Matrix4* mat, const Quat* q) {
    float x = q->x, y = q->y, z = q->z, w = q->w;
    float* m = mat->m;
    SetRow(m, 0, 1 - 2 * y * y - 2 * z * z, 2 * x * y + 2 * z * w, 2 * x * z - 2 * y * w, 0);
    SetRow(m, 1, 2 * x * y - 2 * z * w, 1 - 2 * x * x - 2 * z * z, 2 * y * z + 2 * x * w, 0);
    SetRow(m, 2, 2 * x * z + 2 * y * w, 2 * y * z - 2 * x * w, 1 - 2 * x * x - 2 * y * y, 0);
    SetRow(m, 3, 0, 0, 0, 1);
}

// Places the matrix so that its z axis points at the origin from the given positive distance. With
// all angles 0 the half turn makes row 2 about (0, 0, -1), and the translation becomes (0, 0,
// distance).
void Matrix4Orbit(Matrix4* m, float distance, float yaw, float pitch, float roll) {
    Vec3 angles = {-pitch, yaw, -roll};
    Matrix4 e, turn;
    Matrix4FromEulerOrder(&e, &angles, "zxy");
    Matrix4RotationY(&turn, 3.1415927f);
    Matrix4Multiply(m, &e, &turn);
    m->m[12] = -distance * m->m[8];
    m->m[13] = -distance * m->m[9];
    m->m[14] = -distance * m->m[10];
    m->m[15] = 1.0f;
}

// Inverts the rotation of an orthonormal matrix and drops its translation. The local copy lets out
// be m.
void Matrix4RotationTranspose(const Matrix4* m, Matrix4* out) {
    Matrix4 t;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) t.m[4 * r + c] = m->m[4 * c + r];
        t.m[4 * r + 3] = 0.0f;
    }
    SetRow(t.m, 3, 0, 0, 0, 1);
    *out = t;
}

// Needs perpendicular rows whose lengths are exactly sx, sy and sz, none of them zero. Each row is
// a unit axis times its scale, so the transpose must be divided by the scale squared: with sx = 2
// the element 2 becomes 2 / 4 = 0.5. out must not be m, which is still read after out is written.
void Matrix4InverseScaled(const Matrix4* m, Matrix4* out, float sx, float sy, float sz) {
    const float inv[3] = {1.0f / (sx * sx), 1.0f / (sy * sy), 1.0f / (sz * sz)};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) out->m[4 * r + c] = m->m[4 * c + r] * inv[c];
        out->m[4 * r + 3] = 0.0f;
    }
    for (int j = 0; j < 3; ++j) {
        const float* t = &m->m[12];
        const float* row = &m->m[4 * j];
        float d = t[0] * row[0] + t[1] * row[1] + t[2] * row[2] + t[3] * row[3];
        // The translation moved back through the inverse: 6 along x with sx = 2 gives -(6 * 2) / 4
        // = -3.
        out->m[12 + j] = -d * inv[j];
    }
    out->m[15] = 1.0f;
}

void Matrix4InverseRigid(const Matrix4* m, Matrix4* out) { Matrix4InverseScaled(m, out, 1.0f, 1.0f, 1.0f); }

// Works through a temporary, so out and m may be the same matrix.
Matrix4* Matrix4InverseRigidSafe(Matrix4* out, const Matrix4* m) {
    Matrix4 t;
    Matrix4InverseRigid(m, &t);
    *out = t;
    return out;
}

Matrix4* Matrix4InverseScaledSafe(Matrix4* out, const Matrix4* m, float sx, float sy, float sz) {
    Matrix4 t;
    Matrix4InverseScaled(m, &t, sx, sy, sz);
    *out = t;
    return out;
}

float Det2(float a, float b, float c, float d) { return a * d - b * c; }

float Det3(float a, float b, float c, float d, float e, float f, float g, float h, float i) {
    return a * (e * i - f * h) - d * (b * i - c * h) + g * (b * f - c * e);
}

// Handles any affine matrix, including skewed ones, and takes the fourth column as 0, 0, 0, 1.
Matrix4* Matrix4Inverse(Matrix4* out, const Matrix4* mat) {
    const float* m = mat->m;
    float a = m[0], b = m[1], c = m[2];
    float d = m[4], e = m[5], f = m[6];
    float g = m[8], h = m[9], i = m[10];
    // The elements go in transposed, which leaves the determinant unchanged.
    float det = Det3(a, d, g, b, e, h, c, f, i);
    // The limit is absolute, so small scales count as singular too: a uniform scale of 0.02 has
    // determinant 0.000008 and gives the identity.
    if (std::fabs(static_cast<double>(det)) < 1e-5) {
        Matrix4Identity(out);
        return out;
    }
    float k = 1.0f / det;
    Matrix4 r;
    // Cofactor transpose over the determinant, laid out for row vectors.
    SetRow(r.m, 0, Det2(e, f, h, i) * k, -Det2(b, c, h, i) * k, Det2(b, c, e, f) * k, 0);
    SetRow(r.m, 1, -Det2(d, f, g, i) * k, Det2(a, c, g, i) * k, -Det2(a, c, d, f) * k, 0);
    SetRow(r.m, 2, Det2(d, e, g, h) * k, -Det2(a, b, g, h) * k, Det2(a, b, d, e) * k, 0);
    float tx = m[12], ty = m[13], tz = m[14];
    for (int j = 0; j < 3; ++j) r.m[12 + j] = -(tx * r.m[j] + ty * r.m[4 + j] + tz * r.m[8 + j]);
    r.m[15] = 1.0f;
    *out = r;
    return out;
}

// ---- Quaternions ----

void QuatFromMatrix(Quat* out, const Matrix4* mat) {
    const float* mf = mat->m;
    double m[16];
    for (int i = 0; i < 16; ++i) m[i] = mf[i];
    double w2 = (m[0] + m[5] + m[10] + 1.0) / 4.0;
    // The squares of w, x, y and z, read from the diagonal. They always add up to 1, so the
    // largest is at least 0.25 and the division by its root below stays well away from zero.
    double cand[4] = {w2, w2 - (m[5] + m[10]) / 2.0, w2 - (m[10] + m[0]) / 2.0, w2 - (m[0] + m[5]) / 2.0};
    // Knock-out in the order w, x, y, z; ties go to the later candidate.
    int best = 0;
    for (int k = 1; k < 4; ++k) {
        if (!(cand[best] > cand[k])) best = k;
    }
    double x, y, z, w;
    double root = std::sqrt(cand[best]);
    // The off-diagonal sums and differences equal four times a product of two components, for
    // example m[6] - m[9] = 4xw. Multiplying by 0.25 / root leaves the other component.
    double k = 0.25 / root;
    switch (best) {
        case 0:
            w = root;
            x = (m[6] - m[9]) * k;
            y = (m[8] - m[2]) * k;
            z = (m[1] - m[4]) * k;
            break;
        case 1:
            x = root;
            w = (m[6] - m[9]) * k;
            y = (m[4] + m[1]) * k;
            z = (m[2] + m[8]) * k;
            break;
        case 2:
            y = root;
            w = (m[8] - m[2]) * k;
            x = (m[4] + m[1]) * k;
            z = (m[9] + m[6]) * k;
            break;
        default:
            z = root;
            w = (m[1] - m[4]) * k;
            x = (m[8] + m[2]) * k;
            y = (m[9] + m[6]) * k;
            break;
    }
    // A quaternion and its negative are the same rotation; this picks the one with w not negative.
    // In case 0 w is a root and needs no check.
    if (best != 0 && w < 0.0) {
        x = -x;
        y = -y;
        z = -z;
        w = -w;
    }
    // Takes out the error left by a matrix that isn't exactly orthonormal.
    double len = std::sqrt(x * x + y * y + z * z + w * w);
    out->x = static_cast<float>(x / len);
    out->y = static_cast<float>(y / len);
    out->z = static_cast<float>(z / len);
    out->w = static_cast<float>(w / len);
}

// The axis must have unit length; it isn't normalised here, and another length gives a quaternion
// that isn't unit either.
void QuatFromAxisAngle(Quat* out, const Vec3* axis, float angle) {
    float s = std::sin(angle / 2.0f);
    out->x = axis->x * s;
    out->y = axis->y * s;
    out->z = axis->z * s;
    out->w = std::cos(angle / 2.0f);
}

namespace {

void QuatNormalizeUnlessZero(Quat* q) {
    float len = MathSqrt(q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w);
    if (len == 0.0f) return;
    q->x /= len;
    q->y /= len;
    q->z /= len;
    q->w /= len;
}

float QuatDot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

}  // namespace

// A straight-line mix brought back to unit length, cheaper than QuatSlerp but not even in turning
// speed. Negating b's weight when the dot product is negative takes the shorter way round, and for
// unit inputs with t from 0 to 1 it keeps the sum from vanishing.
void QuatBlend(Quat* out, const Quat* a, const Quat* b, float t) {
    float tb = QuatDot(*a, *b) >= 0.0f ? t : -t;
    float ta = 1.0f - t;
    Quat r = {ta * a->x + tb * b->x, ta * a->y + tb * b->y, ta * a->z + tb * b->z, ta * a->w + tb * b->w};
    QuatNormalizeUnlessZero(&r);
    *out = r;
}

void QuatSlerp(Quat* out, const Quat* a, const Quat* bIn, float t) {
    Quat b = *bIn;
    float dot = QuatDot(*a, b);
    // Flips b to its equal on the near side, so the turn takes the shorter way.
    if (dot < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    float wa, wb;
    // Near-equal rotations make sin(theta) almost 0, so they use plain linear weights. A dot
    // product rounded above 1 also goes that way and never reaches acos. For dot = 0 and t = 0.5,
    // theta is pi / 2 and both weights are 0.7071.
    if (1.0f - dot > 1e-5f) {
        float theta = std::acos(dot);
        float st = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / st;
        wb = std::sin(t * theta) / st;
    } else {
        wa = 1.0f - t;
        wb = t;
    }
    Quat r = {wa * a->x + wb * b.x, wa * a->y + wb * b.y, wa * a->z + wb * b.z, wa * a->w + wb * b.w};
    QuatNormalizeUnlessZero(&r);
    *out = r;
}
