/*
 * Checks the vector, line, matrix and quaternion functions with small hand-worked inputs and by
 * playing one function against another: closed forms against composed rotations, inverses against
 * the identity, quaternions against the matrices they came from. The tests share constants and
 * three helpers but no mutable state, so they can run in any order. Many expectations also pin
 * what callers rely on at the edges, such as outputs left unwritten, zero-length input and aliased
 * arguments. Sentinel values like 77, -99 and 7 stand in outputs to show whether a call wrote
 * them.
 */
#include "core/vector_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;
// An absolute tolerance. Quarter turns need it because the float kPi / 2 is not exact: its cosine
// comes out near -4e-8, not 0.
constexpr float kEps = 1e-4f;

// EXPECT_NEAR accepts a difference equal to eps, so passing 0.0f demands exact elements. A failure
// does not stop the loop, so one run reports every wrong element.
void ExpectMatrixNear(const Matrix4& a, const Matrix4& b, float eps = kEps) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], eps) << "element " << i;
}

Matrix4 Identity() {
    Matrix4 m;
    Matrix4Identity(&m);
    return m;
}

// A rotation plus translation: yaw, pitch and a position.
Matrix4 Rigid() {
    Vec3 angles = {0.3f, -1.1f, 0.7f};
    Matrix4 m;
    Matrix4FromEulerXYZ(&m, &angles);
    // Only the position is set by hand. m starts uninitialised, so the fourth column has to come
    // from Matrix4FromEulerXYZ.
    m.m[12] = 4.0f;
    m.m[13] = -2.5f;
    m.m[14] = 10.0f;
    return m;
}

// The identical pair is the delicate row: acos is steep near 1, and a cosine one float step low
// already gives about 0.00035, more than kEps. Changing how the lengths are divided out can
// therefore fail it.
TEST(VectorMath, DistancesAndAngles) {
    struct Case {
        Vec3 a, b;
        float distSq, distSqXZ, angle;
    } cases[] = {
        {{1, 2, 3}, {1, 2, 3}, 0, 0, 0},
        {{1, 0, 0}, {-1, 0, 0}, 4, 4, kPi},
        {{0, 0, 0}, {0, 1, 0}, 1, 0, kPi / 2},  // a zero vector: acos of a dot of 0
        {{3, 4, 0}, {0, 0, 5}, 50, 34, kPi / 2},
        {{2, 2, 0}, {1, 0, 0}, 5, 1, kPi / 4},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(VecDistSq(&c.a, &c.b), c.distSq, kEps);
        EXPECT_NEAR(VecDistSqXZ(&c.a, &c.b), c.distSqXZ, kEps);
        EXPECT_NEAR(Vec3AngleBetween(&c.a, &c.b), c.angle, kEps);
    }
    // a's height is replaced by b's before the angle is taken.
    Vec3 high = {1, 50, 0}, level = {1, 0, 0};
    // With its height replaced, (1, 50, 0) becomes (1, 0, 0) and the angle is 0; the unmodified
    // vectors would be about 1.55 apart.
    EXPECT_NEAR(Vec3AngleBetweenHeightOf(&high, &level), 0.0f, kEps);
    Vec3 v3 = {1, 2, 3};
    Vec4 v4 = {9, 9, 9, 9};
    Vec4FromVec3(&v4, &v3);
    // w is overwritten with 0, not 1, so the result acts as a direction: multiplied by a matrix,
    // it would pick up no translation.
    EXPECT_EQ(v4.w, 0.0f);
    EXPECT_EQ(v4.z, 3.0f);
}

TEST(VectorMath, ProjectionAndLines) {
    Vec3 from = {0, 0, 0}, to = {10, 0, 0};
    struct Case {
        Vec3 point;
        float param;
    } cases[] = {{{5, 3, 0}, 0.5f}, {{0, 0, 0}, 0.0f}, {{-5, 1, 0}, -0.5f}, {{20, 0, 7}, 2.0f}};
    // The parameter is the dot product over the squared length and is not clamped to the segment:
    // (20, 0, 7) gives 200 / 100 = 2, and (-5, 1, 0) gives -50 / 100 = -0.5.
    for (const Case& c : cases) EXPECT_NEAR(Vec3ProjectParam(&c.point, &from, &to), c.param, kEps);
    Vec3 p = {3, 3, 3};
    // A zero-length segment would divide 0 by 0; the agreed answer is exactly 1.
    EXPECT_EQ(Vec3ProjectParam(&p, &from, &from), 1.0f);

    float x = 77, y = 77;
    EXPECT_EQ(Line2DIntersect(&x, &y, 2.0f, 2.0f, 1.0f, 5.0f), 0);
    EXPECT_EQ(x, 77);  // nothing written
    EXPECT_EQ(y, 77);
    // The slopes come first, then the intercepts: y = x and y = -x + 4 meet at (2, 2).
    EXPECT_EQ(Line2DIntersect(&x, &y, 1.0f, -1.0f, 0.0f, 4.0f), 1);
    EXPECT_NEAR(x, 2.0f, kEps);
    EXPECT_NEAR(y, 2.0f, kEps);
}

// The return value and the written point are separate answers. Toward (20, 0, 0) the sphere is
// entered at x = 10 - 2 = 8 and out is filled, yet the result is 0 because the end lies beyond it.
TEST(VectorMath, SegmentSphereAndPlaneCrossings) {
    Vec3 centre = {10, 0, 0};
    Vec3 from = {0, 0, 0};
    struct Case {
        Vec3 to;
        int result;
        bool written;
        float entryX;
    } cases[] = {
        {{10, 0, 0}, 1, true, 8.0f},   // ends inside
        {{20, 0, 0}, 0, true, 8.0f},   // passes through
        {{0, 5, 0}, 0, false, 0.0f},   // misses
        {{12, 0, 0}, 1, true, 8.0f},   // ends on the surface
    };
    for (const Case& c : cases) {
        Vec3 out = {-99, -99, -99};
        EXPECT_EQ(Vec3SegmentSphereEntry(&out, &from, &c.to, &centre, 2.0f), c.result);
        if (c.written) {
            EXPECT_NEAR(out.x, c.entryX, kEps);
        } else {
            EXPECT_EQ(out.x, -99);
        }
    }

    Vec3 up = {0, 1, 0};
    Vec3 a0 = {0, 5, 0}, a1 = {4, 5, 4}, b0 = {0, 0, 4}, b1 = {4, 0, 0};
    Vec3 out;
    // The normal picks the plane, so heights 5 and 0 do not keep the segments apart: seen from
    // above, x = z crosses x + z = 4 at (2, 2).
    EXPECT_EQ(Segment2DIntersectInPlane(&out, &a0, &a1, &b0, &b1, &up), 1);
    EXPECT_NEAR(out.x, 2, kEps);
    EXPECT_EQ(out.y, 0);
    EXPECT_NEAR(out.z, 2, kEps);
    Vec3 shortA1 = {1, 5, 1};  // crossing lies beyond segment a
    EXPECT_EQ(Segment2DIntersectInPlane(&out, &a0, &shortA1, &b0, &b1, &up), 0);
    Vec3 vertical = {0, 0, 9};  // equal first plane coordinates
    EXPECT_EQ(Segment2DIntersectInPlane(&out, &a0, &vertical, &b0, &b1, &up), 0);
}

TEST(VectorMath, RotationsFollowTheRowConventions) {
    const float t = 0.6f, c = std::cos(t), s = std::sin(t);
    Matrix4 rx, ry, rz, fromAxis, fromQuat;
    Matrix4RotationX(&rx, t);
    Matrix4RotationY(&ry, t);
    Matrix4RotationZ(&rz, t);
    EXPECT_NEAR(rx.m[5], c, kEps);
    EXPECT_NEAR(rx.m[6], s, kEps);
    EXPECT_NEAR(rx.m[9], -s, kEps);
    EXPECT_NEAR(ry.m[2], -s, kEps);
    EXPECT_NEAR(ry.m[8], s, kEps);
    EXPECT_NEAR(rz.m[1], s, kEps);
    EXPECT_NEAR(rz.m[4], -s, kEps);

    struct Case {
        Vec3 axis;
        const Matrix4* expected;
    } cases[] = {{{1, 0, 0}, &rx}, {{2, 0, 0}, &rx}, {{0, 1, 0}, &ry}, {{0, 0, -3}, nullptr}};
    // The last row has no expected matrix; its result stays in fromAxis for the comparison after
    // the loop, so that row must remain last. The axis (2, 0, 0) must match rx, which shows that
    // the axis is normalised.
    for (const Case& k : cases) {
        Matrix4FromAxisAngle(&fromAxis, &k.axis, t);
        if (k.expected != nullptr) ExpectMatrixNear(fromAxis, *k.expected);
    }
    Matrix4RotationZ(&rz, -t);  // axis -z turns the other way
    ExpectMatrixNear(fromAxis, rz);
    Vec3 zero = {0, 0, 0};
    // A zero axis has no direction to normalise, and must give the identity rather than
    // non-numbers.
    Matrix4FromAxisAngle(&fromAxis, &zero, t);
    ExpectMatrixNear(fromAxis, Identity());

    Quat q = {std::sin(t / 2), 0, 0, std::cos(t / 2)};
    Matrix4FromQuat(&fromQuat, &q);
    ExpectMatrixNear(fromQuat, rx);
    Quat qa;
    Vec3 xAxis = {1, 0, 0};
    QuatFromAxisAngle(&qa, &xAxis, t);
    EXPECT_NEAR(qa.x, q.x, kEps);
    EXPECT_NEAR(qa.w, q.w, kEps);

    // A point turned a quarter about y: +x goes to +z... by the row (c, 0, -s): to -z.
    Matrix4 quarter;
    Matrix4RotationY(&quarter, kPi / 2);
    Vec3 p = {1, 0, 0}, out;
    Vec3TransformPoint(&out, &p, &quarter);
    EXPECT_NEAR(out.z, -1, kEps);
}

// Each angle stays with its own axis whatever the order: "zxy" is Rz x Rx x Ry, still turning by
// angles.z about z.
TEST(VectorMath, EulerOrders) {
    Vec3 angles = {0.4f, -0.9f, 1.3f};
    Matrix4 rx, ry, rz, t, expected, m;
    Matrix4RotationX(&rx, angles.x);
    Matrix4RotationY(&ry, angles.y);
    Matrix4RotationZ(&rz, angles.z);
    struct Case {
        const char* order;
        const Matrix4 *r1, *r2, *r3;
    } cases[] = {{"xyz", &rx, &ry, &rz}, {"zxy", &rz, &rx, &ry}, {"yzx", &ry, &rz, &rx}};
    for (const Case& c : cases) {
        Matrix4Multiply(&t, c.r1, c.r2);
        Matrix4Multiply(&expected, &t, c.r3);
        Matrix4FromEulerOrder(&m, &angles, c.order);
        ExpectMatrixNear(m, expected);
    }
    // The closed form of "xyz".
    float cx = std::cos(angles.x), sx = std::sin(angles.x), cy = std::cos(angles.y), sy = std::sin(angles.y);
    float cz = std::cos(angles.z), sz = std::sin(angles.z);
    Matrix4FromEulerXYZ(&m, &angles);
    EXPECT_NEAR(m.m[0], cy * cz, kEps);
    EXPECT_NEAR(m.m[2], -sy, kEps);
    // Row 1 of the x turn is (0, cx, sx). The y turn makes it (sx sy, cx, sx cy), and the z turn
    // then gives this x component.
    EXPECT_NEAR(m.m[4], sx * sy * cz - cx * sz, kEps);
    EXPECT_NEAR(m.m[10], cx * cy, kEps);

    // A repeated letter, a short string, unknown letters and an overlong one. "xyzx" shows that a
    // valid prefix is not enough.
    for (const char* bad : {"xxy", "xy", "abc", "xyzx"}) {
        Matrix4 untouched;
        for (float& e : untouched.m) e = 7.0f;
        Matrix4FromEulerOrder(&untouched, &angles, bad);
        EXPECT_EQ(untouched.m[0], 7.0f) << bad;
        EXPECT_EQ(untouched.m[10], 7.0f) << bad;
    }
}

TEST(VectorMath, InversesUndoTheirMatrix) {
    Matrix4 m = Rigid(), inv, product;
    Matrix4InverseRigid(&m, &inv);
    Matrix4Multiply(&product, &m, &inv);
    ExpectMatrixNear(product, Identity());

    Matrix4 general;
    Matrix4Inverse(&general, &m);
    ExpectMatrixNear(general, inv);

    Matrix4 same = m;
    // The Safe forms allow out to be the input, which Matrix4InverseRigid forbids. They also take
    // out first, where the plain forms take it second.
    EXPECT_EQ(Matrix4InverseRigidSafe(&same, &same), &same);
    ExpectMatrixNear(same, inv);

    Matrix4 scaled = m;
    Matrix4ScaleAxes(&scaled, 2.0f, 3.0f, 0.5f);
    Vec3 lengths;
    Matrix4AxisLengths(&scaled, &lengths);
    EXPECT_NEAR(lengths.x, 2.0f, kEps);
    EXPECT_NEAR(lengths.y, 3.0f, kEps);
    EXPECT_NEAR(lengths.z, 0.5f, kEps);
    Matrix4 scaledInv;
    // The caller must pass the same factors the axes were scaled by. Their product, 2 x 3 x 0.5 =
    // 3, is also the determinant, so the general inverse below has a usable one.
    Matrix4InverseScaled(&scaled, &scaledInv, 2.0f, 3.0f, 0.5f);
    Matrix4Multiply(&product, &scaled, &scaledInv);
    ExpectMatrixNear(product, Identity());
    Matrix4 aliased = scaled;
    Matrix4InverseScaledSafe(&aliased, &aliased, 2.0f, 3.0f, 0.5f);
    ExpectMatrixNear(aliased, scaledInv);
    Matrix4Inverse(&general, &scaled);
    ExpectMatrixNear(general, scaledInv);

    // Rows scaled by 0.01: the determinant 1e-6 is below the limit, so the identity.
    Matrix4 tiny = m;
    Matrix4ScaleRows(&tiny, 0.01f);
    Matrix4Inverse(&general, &tiny);
    ExpectMatrixNear(general, Identity(), 0.0f);

    Matrix4 transposed;
    Matrix4RotationTranspose(&m, &transposed);
    EXPECT_EQ(transposed.m[1], m.m[4]);
    // The translation is dropped, not inverted: m has 4 here.
    EXPECT_EQ(transposed.m[12], 0.0f);
    EXPECT_EQ(transposed.m[15], 1.0f);

    EXPECT_EQ(Det2(1, 2, 3, 4), -2.0f);
    EXPECT_EQ(Det3(2, 0, 0, 0, 3, 0, 0, 0, 4), 24.0f);
}

TEST(VectorMath, RowOperations) {
    Matrix4 m = Rigid();
    Matrix4 upper = m;
    Matrix4 b = Rigid();
    b.m[12] = 1.0f;
    Matrix4 full;
    Matrix4Multiply(&full, &m, &b);
    // Rows 0..2 have a fourth element of 0, so b's translation cannot reach them and they match
    // the full product; row 3 must stay exactly as it was.
    Matrix4MultiplyUpperInPlace(&upper, &b);
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(upper.m[i], full.m[i], kEps);
    for (int i = 12; i < 16; ++i) EXPECT_EQ(upper.m[i], m.m[i]);

    Matrix4 skew = Identity();
    skew.m[4] = 0.5f;  // row 1 leans toward x
    skew.m[8] = 3.0f;  // row 2 long
    Matrix4Orthonormalize(&skew);
    Matrix4 check;
    Matrix4Multiply(&check, &skew, &skew);
    Vec3 lengths;
    Matrix4AxisLengths(&skew, &lengths);
    EXPECT_NEAR(lengths.x, 1, kEps);
    EXPECT_NEAR(lengths.y, 1, kEps);
    EXPECT_NEAR(lengths.z, 1, kEps);
    // Unit lengths alone would not prove an orthonormal result, so the pairs (0, 1), (0, 2) and
    // (1, 2) must also be perpendicular.
    for (int a = 0; a < 3; ++a) {
        for (int c = a + 1; c < 3; ++c) {
            float d = 0;
            for (int k = 0; k < 3; ++k) d += skew.m[4 * a + k] * skew.m[4 * c + k];
            EXPECT_NEAR(d, 0, kEps);
        }
    }
    Matrix4 zeroRow = Identity();
    zeroRow.m[0] = 0;
    zeroRow.m[5] = 4;
    Matrix4NormalizeRows(&zeroRow);
    // Row 0 has zero length and must stay zero; dividing by that length would give a non-number,
    // which fails this comparison.
    EXPECT_EQ(zeroRow.m[0], 0.0f);
    EXPECT_NEAR(zeroRow.m[5], 1.0f, kEps);
}

TEST(VectorMath, OrbitLooksBackAtTheOrigin) {
    Matrix4 m;
    Matrix4Orbit(&m, 10.0f, 0.0f, 0.0f, 0.0f);
    // No angles: only the half turn about y; the camera sits 10 back along its row 2.
    EXPECT_NEAR(m.m[0], -1, kEps);
    EXPECT_NEAR(m.m[10], -1, kEps);
    EXPECT_NEAR(m.m[14], 10, kEps);
    EXPECT_EQ(m.m[15], 1.0f);
}

// q and -q describe the same rotation, so the expected signs matter: each row has w positive, and
// a negative angle shows in x instead. At 3 radians w is only about 0.07, too small to divide by
// accurately, so z has to lead. The round trip alone would miss a flipped sign.
TEST(VectorMath, QuaternionFromMatrix) {
    Matrix4 m;
    Quat q;
    QuatFromMatrix(&q, &(m = Identity()));
    EXPECT_NEAR(q.w, 1, kEps);
    EXPECT_NEAR(q.x, 0, kEps);
    struct Case {
        int axis;  // 0 x, 1 y, 2 z
        float angle;
        Quat expected;
    } cases[] = {
        {0, kPi / 2, {0.70710678f, 0, 0, 0.70710678f}},  // w2 and x2 tie: the x branch
        {1, 1.0f, {0, std::sin(0.5f), 0, std::cos(0.5f)}},
        {2, 3.0f, {0, 0, std::sin(1.5f), std::cos(1.5f)}},
        {0, -2.5f, {std::sin(-1.25f), 0, 0, std::cos(-1.25f)}},
        {1, 2.0f, {0, std::sin(1.0f), 0, std::cos(1.0f)}},
    };
    for (const Case& c : cases) {
        if (c.axis == 0) Matrix4RotationX(&m, c.angle);
        if (c.axis == 1) Matrix4RotationY(&m, c.angle);
        if (c.axis == 2) Matrix4RotationZ(&m, c.angle);
        QuatFromMatrix(&q, &m);
        EXPECT_NEAR(q.x, c.expected.x, kEps) << c.axis << " " << c.angle;
        EXPECT_NEAR(q.y, c.expected.y, kEps) << c.axis << " " << c.angle;
        EXPECT_NEAR(q.z, c.expected.z, kEps) << c.axis << " " << c.angle;
        EXPECT_NEAR(q.w, c.expected.w, kEps) << c.axis << " " << c.angle;
        Matrix4 back;
        Matrix4FromQuat(&back, &q);
        ExpectMatrixNear(back, m);
    }
}

// The halfway row needs a renormalised blend: the plain mean of a and b has y near 0.2397, while
// sin(0.25) is about 0.2474.
TEST(VectorMath, QuaternionBlends) {
    Quat a = {0, 0, 0, 1};
    Quat b = {0, std::sin(0.5f), 0, std::cos(0.5f)};  // 1 radian about y
    Quat neg = {-a.x, -a.y, -a.z, -a.w};
    struct Case {
        const Quat* from;
        const Quat* to;
        float t;
        Quat expected;
    } cases[] = {
        {&a, &neg, 0.5f, a},  // q and -q: q again, not zero
        {&a, &b, 0.0f, a},
        {&a, &b, 1.0f, b},
        {&a, &b, 0.5f, {0, std::sin(0.25f), 0, std::cos(0.25f)}},
    };
    for (const Case& c : cases) {
        Quat blend, slerp;
        QuatBlend(&blend, c.from, c.to, c.t);
        QuatSlerp(&slerp, c.from, c.to, c.t);
        for (const Quat* r : {&blend, &slerp}) {
            EXPECT_NEAR(r->y, c.expected.y, kEps) << c.t;
            EXPECT_NEAR(r->w, c.expected.w, kEps) << c.t;
        }
    }
    // Slerp keeps the angle in step with t; the blend only approximately.
    Quat quarter;
    QuatSlerp(&quarter, &a, &b, 0.25f);
    // A normalised straight-line mix would give about 0.1227 here against 0.1247, so the quarter
    // point tells the two methods apart where the halfway point cannot.
    EXPECT_NEAR(quarter.y, std::sin(0.125f), 1e-5f);
    EXPECT_NEAR(MathSqrt(16.0f), 4.0f, 0.0f);
}

}  // namespace
