/*
 * Checks the matrix functions, and the vector and box helpers next to them, against small cases
 * with known results. The matrix and vector tests share a fixture, because allocation, tolerances,
 * installed routines and posted errors live in engine state. Tests that replace a routine put the
 * default back before they end.
 */
#include "vevuz/src/plcore/bamatrix.h"

#include <gtest/gtest.h>

#include <cmath>

#include "vevuz/src/plcore/bavector.h"
#include "vevuz/src/rwtest_engine.h"

namespace {

using rwtest::ExpectVec;
using rwtest::Rows;

Matrix Identity() {
  Matrix m;
  return *RwMatrixSetIdentity(&m);
}

// Compares the four rows only; flags are checked separately wherever they matter.
void ExpectMatrix(const Matrix& m, const Matrix& e, float tol = 1e-5f) {
  ExpectVec(m.right, e.right, tol);
  ExpectVec(m.up, e.up, tol);
  ExpectVec(m.at, e.at, tol);
  ExpectVec(m.pos, e.pos, tol);
}

// Starts from the identity, so the result keeps the orthonormal flags and loses the identity one.
Matrix RotZ(float degrees) {
  Matrix m = Identity();
  Vector3 z{0, 0, 1};
  RwMatrixRotationApply(&m, &z, degrees, RwCombineReplace);
  return m;
}

class MatrixTest : public rwtest::RunningEngineTest {};

TEST_F(MatrixTest, MakeFreeAndProduct) {
  Matrix* m = RwMatrixMake();
  ASSERT_NE(m, nullptr);
  // The module makes its free list with an alignment of 16.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(m) % 16, 0u);
  EXPECT_EQ(m->flags, 0x20003u);
  ExpectMatrix(*m, Identity());
  EXPECT_TRUE(RwMatrixFree(m));

  // a scales by 2 and moves by (1,0,0); b turns 90 degrees about z and moves by (0,0,5).
  Matrix a = Rows({2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {1, 0, 0}, 0);
  Matrix b = Rows({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 5}, 3);
  Matrix d;
  RwMatrixProduct(&d, &a, &b);
  // Right {2,0,0} becomes twice b's right, {0,2,0}; position {1,0,0} turns to {0,1,0} and then
  // gains {0,0,5}.
  ExpectMatrix(d, Rows({0, 2, 0}, {-2, 0, 0}, {0, 0, 2}, {0, 1, 5}, 0));
  // The product keeps only flags common to both inputs: 0 & 3 = 0.
  EXPECT_EQ(d.flags, 0u);
  RwMatrixProduct(&a, &a, &b);  // destination may be an input
  ExpectMatrix(a, d);
}

TEST_F(MatrixTest, InverseCases) {
  Matrix id = Identity();
  Matrix out;
  RwMatrixInverseGet(&out, &id);
  ExpectMatrix(out, id);
  EXPECT_EQ(out.flags, 0x20003u);

  Matrix r = RotZ(30);
  // Writing the position leaves the orthonormal claim true, so this inverse takes the transpose
  // path.
  r.pos = {1, 2, 3};
  RwMatrixInverseGet(&out, &r);
  Matrix expected = RotZ(-30);
  // The position is blanked to compare the axes alone; the product below covers the inverse's
  // position as well.
  ExpectMatrix(Rows(out.right, out.up, out.at, {0, 0, 0}, 0), expected);
  EXPECT_EQ(out.flags, 3u);
  Matrix back;
  RwMatrixProduct(&back, &r, &out);
  ExpectMatrix(back, id);

  Vector3 two{2, 2, 2};
  Matrix s = Identity();
  // Scaling clears the orthonormal flags and so sends the inverse down the cofactor path.
  RwMatrixScaleApply(&s, &two, RwCombineReplace);
  s.pos = {4, 6, 8};
  RwMatrixInverseGet(&out, &s);
  ExpectMatrix(out, Rows({0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}, {-2, -3, -4}, 0));
  EXPECT_EQ(out.flags & RwMatrixIdentity, 0u);

  // The determinant is 1 x 1 + 0 x -2 + 4 x 6 = 25, so the general division is exercised without a
  // special case.
  Matrix general = Rows({1, 2, 0}, {0, 1, 3}, {4, 0, 1}, {1, 1, 1}, 0);
  RwMatrixInverseGet(&out, &general);
  RwMatrixProduct(&back, &general, &out);
  ExpectMatrix(back, id, 1e-5f);

  Matrix singular = Rows({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 2, 3}, 0);
  RwMatrixInverseGet(&out, &singular);  // 1 / det replaced by 1: no infinities
  EXPECT_TRUE(std::isfinite(out.pos.x));
}

TEST_F(MatrixTest, CombineModes) {
  Matrix t = Rows({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {10, 0, 0}, 3);
  Matrix r = RotZ(90);
  struct Case {
    int32_t mode;
    Vector3 pos;
    Vector3 right;
  } cases[] = {{RwCombineReplace, {10, 0, 0}, {1, 0, 0}},
               {RwCombinePre, {0, 10, 0}, {0, 1, 0}},    // t x r: moves along the turned matrix's own x
               {RwCombinePost, {10, 0, 0}, {0, 1, 0}}};  // r x t: moves along the parent's x
  for (const Case& c : cases) {
    Matrix m = r;
    const Matrix& other = t;
    ASSERT_EQ(RwMatrixCombine(&m, &other, c.mode), &m);
    ExpectVec(m.pos, c.pos);
    ExpectVec(m.right, c.right);
    // Replacing copies the flags of t, which are 3, so cleared flags are expected only from the
    // two products.
    if (c.mode != RwCombineReplace) {
      EXPECT_EQ(m.flags & 0x20003u, 0u);
    }
  }
  Matrix m = r;
  // Mode 3 lies just past the last valid one; the call has to fail before it touches the matrix.
  EXPECT_EQ(RwMatrixCombine(&m, &t, 3), nullptr);
  EXPECT_EQ(rwtest::TakeError().code, RwErrBadEnum);
  ExpectMatrix(m, r);
}

TEST_F(MatrixTest, RotateScaleTranslateAndFlags) {
  Vector3 z{0, 0, 2};  // the axis is normalised
  Matrix m = Identity();
  RwMatrixRotationApply(&m, &z, 90, RwCombineReplace);
  ExpectMatrix(m, Rows({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 0}, 0));
  EXPECT_EQ(m.flags, 3u);

  Vector3 offset{1, 0, 0};
  // The matrix's right axis is {0,1,0} by now, so an offset of {1,0,0} moves it along the parent's
  // y.
  RwMatrixTranslationApply(&m, &offset, RwCombinePre);  // along the matrix's right axis
  ExpectVec(m.pos, {0, 1, 0});
  RwMatrixTranslationApply(&m, &offset, RwCombinePost);
  ExpectVec(m.pos, {1, 1, 0});
  RwMatrixRotationApply(&m, &z, 90, RwCombinePost);  // turns the position too
  // {1,1,0} turned by 90 degrees about z gives {-1,1,0}.
  ExpectVec(m.pos, {-1, 1, 0});

  Vector3 zero{0, 0, 0};
  Matrix t = Identity();
  RwMatrixTranslationApply(&t, &zero, RwCombineReplace);
  // Even a zero offset drops the identity flag.
  EXPECT_EQ(t.flags, 3u);

  Vector3 ones{1, 1, 1}, s{2, 3, 4};
  Matrix u = Identity();
  RwMatrixScaleApply(&u, &ones, RwCombineReplace);
  // A scale by ones still clears the flags, as the factors are not inspected.
  EXPECT_EQ(u.flags, 0u);
  Matrix p = Rows({1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, 0);
  RwMatrixScaleApply(&p, &s, RwCombinePre);
  ExpectMatrix(p, Rows({2, 2, 0}, {0, 3, 0}, {0, 0, 4}, {1, 1, 1}, 0));
  RwMatrixScaleApply(&p, &s, RwCombinePost);
  // Post multiplies by component: {2,2,0} from the step before becomes {4,6,0}, and the position
  // changes too.
  ExpectMatrix(p, Rows({4, 6, 0}, {0, 9, 0}, {0, 0, 16}, {2, 3, 4}, 0));
  EXPECT_EQ(RwMatrixScaleApply(&p, &s, -1), nullptr);

  Matrix d = Identity();
  EXPECT_EQ(RwMatrixDirtyMark(&d)->flags, 0u);
  RwMatrixFlagsRefresh(&d, nullptr);
  // The elements never changed, so the refresh restores the claims that the dirty mark removed.
  EXPECT_EQ(d.flags, 0x20003u);
  Matrix longer = Rows({1.05f, 0, 0}, {0, 1.05f, 0}, {0, 0, 1.05f}, {0, 0, 0}, 0x20003);
  RwMatrixFlagsRefresh(&longer, nullptr);
  // Lengths of 1.05 miss the unit tolerance, but the axes are perpendicular: only the orthogonal
  // bit remains, and identity is not considered.
  EXPECT_EQ(longer.flags, 2u);
  Matrix moved = Rows({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.2f, 0, 0}, 0);
  RwMatrixFlagsRefresh(&moved, nullptr);
  EXPECT_EQ(moved.flags, 3u);
  // The squared offset is 0.04: above the default identity tolerance of 0.01, below this 0.05.
  ASSERT_TRUE(RwMatrixTolerancesSet(0.01f, 0.01f, 0.05f));
  RwMatrixFlagsRefresh(&moved, nullptr);
  EXPECT_EQ(moved.flags, 0x20003u);
}

TEST_F(MatrixTest, RenormaliseKeepsTheChosenAxis) {
  // The letters in the labels are the absolute dot products of the normalised axes: c for up and
  // at, g for at and right, h for right and up. The first case also shows a false identity flag
  // being replaced by the orthonormal ones.
  struct Case {
    const char* what;
    Matrix in;
    Matrix out;
  } cases[] = {
      {"c = g = 0 < h: at kept", Rows({1, 0, 0}, {0.1f, 1, 0}, {0, 0, 1}, {3, 4, 5}, 0x20000),
       Rows({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {3, 4, 5}, 3)},
      {"zero right: up kept", Rows({0, 0, 0}, {0, 2, 0}, {0, 0, 3}, {0, 0, 0}, 0),
       Rows({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, 3)},
      {"zero up: at kept", Rows({2, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0}, 0),
       Rows({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, 3)},
      {"zero at: right kept", Rows({0, 1, 0}, {-1, 0.2f, 0}, {0, 0, 0}, {0, 0, 0}, 0),
       Rows({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 0}, 3)},
  };
  for (const Case& c : cases) {
    Matrix out;
    RwMatrixRenormalize(&out, &c.in);
    ExpectMatrix(out, c.out);
    EXPECT_EQ(out.flags, c.out.flags) << c.what;
  }
  // Source and destination may be the same matrix.
  Matrix same = cases[0].in;
  RwMatrixRenormalize(&same, &same);
  ExpectMatrix(same, cases[0].out);
}

TEST_F(MatrixTest, MeasuresAndProductInstall) {
  Matrix m = Rows({2, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 0}, 0);
  EXPECT_FLOAT_EQ(RwMatrixDeterminant(&m), 2.0f);
  // The squared lengths are 4, 1 and 2, so the errors are 3, 0 and 1 before squaring.
  EXPECT_FLOAT_EQ(RwMatrixNormalError(&m), 9.0f + 0.0f + 1.0f);
  EXPECT_FLOAT_EQ(RwMatrixOrthogonalError(&m), 1.0f);
  auto routine = [](Matrix*, const Matrix*, const Matrix*) {};
  EXPECT_TRUE(RwMatrixProductInstall(routine));
  EXPECT_EQ(RwMatrixProductInstalled(), routine);
  // Null restores the generic routine.
  EXPECT_TRUE(RwMatrixProductInstall(nullptr));
  EXPECT_EQ(RwMatrixProductInstalled(), RwMatrixProductGeneric);
}

TEST_F(MatrixTest, VectorsAndBatchTransforms) {
  Vector3 v{3, 4, 0}, u{};
  EXPECT_FLOAT_EQ(RwVec3Length(&v), 5.0f);
  EXPECT_FLOAT_EQ(RwVec3Unit(&u, &v), 5.0f);
  ExpectVec(u, {0.6f, 0.8f, 0});
  // The fast variant returns the reciprocal of the length, 1 / 5, where RwVec3Unit returns the
  // length itself.
  EXPECT_FLOAT_EQ(RwVec3UnitFast(&u, &v), 0.2f);
  Vector3 zero{0, 0, 0};
  u = {9, 9, 9};
  EXPECT_EQ(RwVec3Unit(&u, &zero), 0.0f);
  ExpectVec(u, {0, 0, 0});
  EXPECT_EQ(rwtest::TakeError(), (ErrorRecord{1, RwErrZeroVector}));
  EXPECT_EQ(RwVec3UnitFast(&u, &zero), 0.0f);
  // Unlike RwVec3Unit, the fast variant posts no error for a zero vector. The error from before
  // was already taken, so the slot must be empty.
  EXPECT_FALSE(RwErrorGet(nullptr));

  Matrix m = RotZ(90);
  m.pos = {10, 20, 30};
  const Vector3 in[3] = {{1, 0, 0}, {0, 1, 0}, {1, 2, 3}};
  Vector3 out[3];
  RwVec3PointsTransform(out, in, 3, &m);
  // Points are turned and then moved: {1,0,0} becomes {0,1,0} + {10,20,30}. Directions below get
  // the turn without the move.
  ExpectVec(out[0], {10, 21, 30});
  ExpectVec(out[1], {9, 20, 30});
  ExpectVec(out[2], {8, 21, 33});
  RwVec3DirectionsTransform(out, in, 3, &m);
  ExpectVec(out[0], {0, 1, 0});
  ExpectVec(out[2], {-2, 1, 3});
  // Static, so the lambda can reach it without a capture and still convert to a function pointer;
  // it is set separately because a static keeps its value between runs.
  static int calls;
  calls = 0;
  auto counting = [](Vector3* o, const Vector3*, int32_t, const Matrix*) {
    ++calls;
    return o;
  };
  RwVec3TransformsInstall(counting, nullptr);
  RwVec3PointsTransform(out, in, 3, &m);
  RwVec3DirectionsTransform(out, in, 3, &m);
  // Only one of the two routines was replaced, so just one of the calls is counted.
  EXPECT_EQ(calls, 1);
  RwVec3TransformsInstall(nullptr, nullptr);
}

TEST(BoxTest, CalculateInitialiseAddPoint) {
  const Vector3 one{1, 2, 3};
  BoundingBox box;
  // With a single point both corners coincide.
  RwBBoxCalculate(&box, &one, 1);
  ExpectVec(box.sup, one);
  ExpectVec(box.inf, one);
  const Vector3 points[] = {{1, -2, 3}, {-4, 5, 0}, {2, 0, -6}};
  RwBBoxCalculate(&box, points, 3);
  ExpectVec(box.sup, {2, 5, 3});
  ExpectVec(box.inf, {-4, -2, -6});
  // Starts the box at {1,2,3}; adding {-4,5,0} then raises only y in sup and lowers x and z in
  // inf.
  RwBBoxInitialize(&box, &one);
  RwBBoxAddPoint(&box, &points[1]);
  ExpectVec(box.sup, {1, 5, 3});
  ExpectVec(box.inf, {-4, 2, 0});
}

}  // namespace

// Stands in the global namespace beside ErrorRecord, where argument-dependent lookup from the test
// macros can find it.
bool operator==(const ErrorRecord& a, const ErrorRecord& b) { return a.pluginId == b.pluginId && a.code == b.code; }
