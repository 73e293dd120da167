/*
 * Checks matrices, quaternions and vector helpers mostly by identities: a builder against the
 * product it stands for, an inverse against the identity, a conversion against its way back.
 * Random inputs come from fixed seeds and are kept away from singular cases, which have tests of
 * their own with exact inputs. Functions that can fail report it by their result, and the tests
 * also pin down what they leave in the output, which differs between them: zeros, the identity or
 * the old value. Outputs are often filled with odd values beforehand so that a missing write
 * shows.
 */
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Tests/MathTestHelpers.h"

#include <cstring>

using mathtest::Near;
using mathtest::Random;
using mathtest::SameRotation;

namespace
{
// Elements are stored column by column, (row, column) at row + 4 * column, so the diagonal sits at
// 0, 5, 10 and 15.
Matrix4x4f Diagonal(float a, float b, float c, float d = 1.0f)
{
    Matrix4x4f m;
    m.SetZero();
    m[0] = a;
    m[5] = b;
    m[10] = c;
    m[15] = d;
    return m;
}

bool IsAllZero(const Matrix4x4f& m)
{
    for (float e : m.m_Data)
        if (e != 0.0f)
            return false;
    return true;
}

// Every scale is at least 0.5, so the determinant is at least 0.125 and the matrix can be inverted
// without great loss.
Matrix4x4f RandomTRS(Random& rnd)
{
    Matrix4x4f m;
    m.SetTRS(rnd.Vector(-10, 10), rnd.Rotation(), rnd.Vector(0.5f, 2.0f));
    return m;
}
} // namespace

TEST(MatrixOperations, ProductsPostMultiply)
{
    Random rnd(11);
    for (int i = 0; i < 50; ++i)
    {
        const Matrix4x4f a = RandomTRS(rnd);
        const Vector3f t = rnd.Vector(-5, 5), s = rnd.Vector(0.5f, 2);
        const Vector3f p = rnd.Vector(-3, 3);

        // Translate and Scale change the matrix in place, so these two start as copies of a.
        Matrix4x4f translate, scale, byTranslate = a, byScale = a;
        translate.SetTranslate(t);
        scale.SetScale(s);
        byTranslate.Translate(t);
        byScale.Scale(s);
        EXPECT_TRUE(Near(byTranslate, a * translate, 1e-4f));
        EXPECT_TRUE(Near(byScale, a * scale, 1e-5f));
        // a * T applied to p translates first, then applies a.
        EXPECT_TRUE(Near((a * translate).MultiplyPoint3(p), a.MultiplyPoint3(p + t), 1e-3f));

        Matrix4x4f affine;
        // The 3x4 product is meant for matrices whose last row is 0, 0, 0, 1. Both operands are
        // affine, so it has to agree with the full product.
        MultiplyMatrices3x4(a, byTranslate, affine);
        EXPECT_TRUE(Near(affine, a * byTranslate, 1e-3f));

        Matrix4x4f assign = a;
        assign.MultiplyAssign(translate);
        // Zero tolerance: the in-place product must yield the same values as operator*, not merely
        // close ones.
        EXPECT_TRUE(Near(assign, a * translate, 0.0f));
    }
}

TEST(MatrixOperations, TRSBuildersMatchTheirProducts)
{
    Random rnd(12);
    for (int i = 0; i < 50; ++i)
    {
        const Vector3f pos = rnd.Vector(-10, 10), scale = rnd.Vector(0.5f, 2);
        const Quaternionf q = rnd.Rotation();
        Matrix4x4f t, r, s, trs, tr, trInverse;
        t.SetTranslate(pos);
        QuaternionToMatrix4x4(q, r);
        s.SetScale(scale);
        trs.SetTRS(pos, q, scale);
        tr.SetTR(pos, q);
        trInverse.SetTRInverse(pos, q);
        // Read from right to left, a point is scaled, then rotated, then moved. Any other order
        // would scale or rotate the position too.
        EXPECT_TRUE(Near(trs, t * r * s, 1e-5f));
        EXPECT_TRUE(Near(tr, t * r, 1e-5f));
        EXPECT_TRUE(Near(trInverse * tr, Matrix4x4f::identity, 1e-4f));
    }
}

TEST(MatrixOperations, BasisBuildersPlaceRowsOrColumns)
{
    // These vectors are not orthonormal, and the builders must store them unchanged. Twelve
    // distinct numbers make a swapped row or column visible.
    const Vector3f a(1, 2, 3), b(4, 5, 6), c(7, 8, 9), p(10, 11, 12);
    Matrix4x4f rows;
    rows.SetBasis(a, b, c);
    Matrix4x4f columns;
    columns.SetPositionAndOrthoNormalBasis(p, a, b, c);
    Matrix3x3f rows3;
    rows3.SetBasis(a, b, c);
    for (int k = 0; k < 3; ++k)
    {
        // SetBasis writes the vectors as rows and SetPositionAndOrthoNormalBasis writes them as
        // columns, so for the same orthonormal basis the rotation parts are transposes, and thus
        // inverses, of each other.
        EXPECT_EQ(rows.Get(0, k), a[k]);
        EXPECT_EQ(rows.Get(2, k), c[k]);
        EXPECT_EQ(rows3.Get(1, k), b[k]);
        EXPECT_EQ(columns.Get(k, 0), a[k]);
        EXPECT_EQ(columns.Get(k, 2), c[k]);
        EXPECT_EQ(columns.Get(k, 3), p[k]);
        EXPECT_EQ(columns.Get(3, k), 0.0f);
    }
    EXPECT_EQ(rows.GetPosition(), Vector3f::zero);
    EXPECT_EQ(rows.GetRow(3), Vector4f(0, 0, 0, 1));
    EXPECT_EQ(columns.Get(3, 3), 1.0f);
}

TEST(MatrixOperations, FullInverseOfRandomMatrices)
{
    Random rnd(13);
    for (int i = 0; i < 200; ++i)
    {
        const Matrix4x4f m = rnd.Matrix(-4, 4);
        Matrix4x4f inv;
        ASSERT_TRUE(InvertMatrix4x4Full(m, inv));
        // Random matrices can be badly conditioned; scale the tolerance by the inverse's size.
        float largest = 0;
        // The error of m * inv grows with the inverse's largest element. With a largest element of
        // 10 the tolerance becomes 1e-5 * 160 = 0.0016.
        for (float e : inv.m_Data)
            largest = std::max(largest, std::fabs(e));
        EXPECT_TRUE(Near(m * inv, Matrix4x4f::identity, 1e-5f * std::max(1.0f, largest * 16)));

        // In place gives the same bits.
        Matrix4x4f inPlace = m;
        // Source and destination are the same array, so the inversion must not overwrite an
        // element it still has to read. The bitwise comparison also tells 0 from -0.
        ASSERT_TRUE(InvertMatrix4x4Full(inPlace.m_Data, inPlace.m_Data));
        EXPECT_EQ(std::memcmp(&inPlace, &inv, sizeof(inv)), 0);
    }
}

TEST(MatrixOperations, FullInverseSingularOnlyOnExactZeroPivot)
{
    Matrix4x4f zeroColumn = Diagonal(1, 2, 3, 4);
    zeroColumn.Get(1, 1) = 0.0f; // column 1 all zero
    // Filled with fives so that the zeros expected after a failure must have been written by the
    // call.
    Matrix4x4f out = Diagonal(5, 5, 5, 5);
    EXPECT_FALSE(InvertMatrix4x4Full(zeroColumn, out));
    EXPECT_TRUE(IsAllZero(out));

    // Two equal rows: elimination leaves an exactly zero last pivot.
    Matrix4x4f equalRows;
    for (int c = 0; c < 4; ++c)
    {
        // Rows 0 and 1 both become 1, 2, 3, 4. Small integers cancel without rounding, so the
        // pivot is exactly zero and not just small.
        equalRows.Get(0, c) = float(c + 1);
        equalRows.Get(1, c) = float(c + 1);
        equalRows.Get(2, c) = c == 2 ? 1.0f : 0.0f;
        equalRows.Get(3, c) = c == 3 ? 1.0f : 0.0f;
    }
    EXPECT_FALSE(InvertMatrix4x4Full(equalRows, out));
    EXPECT_TRUE(IsAllZero(out));

    // A tiny but non-zero pivot still inverts.
    const Matrix4x4f tiny = Diagonal(1e-30f, 1, 1, 1);
    // The full inverse has no threshold: a determinant of 1e-30 is accepted, and 1 / 1e-30 still
    // fits in a float. Callers that need protection from nearly singular input must test for it
    // themselves.
    ASSERT_TRUE(InvertMatrix4x4Full(tiny, out));
    EXPECT_FLOAT_EQ(out[0], 1e30f);
    EXPECT_EQ(out[5], 1.0f);
}

TEST(MatrixOperations, AffineInverse)
{
    Random rnd(14);
    for (int i = 0; i < 100; ++i)
    {
        const Matrix4x4f m = RandomTRS(rnd);
        Matrix4x4f inv;
        ASSERT_TRUE(InvertMatrix4x4Affine(m, inv));
        EXPECT_TRUE(Near(m * inv, Matrix4x4f::identity, 1e-4f));
        // Compared exactly, because the last row of an affine inverse is known and should carry no
        // rounding error.
        EXPECT_EQ(inv.GetRow(3), Vector4f(0, 0, 0, 1));
    }

    struct Case
    {
        float scale;
        bool invertible;
    };
    // det^2 = 1e-10 passes, det^2 = 1e-26 is below 1e-25.
    const Case cases[] = {{1e-5f, true}, {1e-13f, false}, {0.0f, false}};
    for (const Case& c : cases)
    {
        Matrix4x4f out = Diagonal(5, 5, 5, 5);
        // Unlike the full inverse, this one refuses small determinants. A scale of 1e-13 fails
        // here although its reciprocal could be represented, and the output is then cleared to
        // zeros.
        EXPECT_EQ(InvertMatrix4x4Affine(Diagonal(c.scale, 1, 1), out), c.invertible) << c.scale;
        if (c.invertible)
            EXPECT_FLOAT_EQ(out[0], 1.0f / c.scale);
        else
            EXPECT_TRUE(IsAllZero(out));
    }
}

TEST(MatrixOperations, Matrix3x3InverseAndTranspose)
{
    Matrix3x3f m;
    m.SetScale(Vector3f(2, 4, 8));
    // The off-diagonal element makes the inverse asymmetric: its (0, 1) element is -1 / (2 * 4) =
    // -0.125 and its (1, 0) element is 0, so a forgotten transpose in InvertTranspose would show.
    m.Get(0, 1) = 1.0f;
    Matrix3x3f inv = m;
    ASSERT_TRUE(inv.Invert());
    const Matrix3x3f product = m * inv;
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(product[i], Matrix3x3f::identity[i], 1e-6f);

    Matrix3x3f invT = m;
    ASSERT_TRUE(invT.InvertTranspose());
    EXPECT_EQ(invT.Get(1, 0), inv.Get(0, 1));

    Matrix3x3f singular;
    singular.SetScale(Vector3f(1, 0, 1));
    // Invert works in place, so on failure the original matrix is lost and zeros remain.
    EXPECT_FALSE(singular.Invert());
    for (float e : singular.m_Data)
        EXPECT_EQ(e, 0.0f);
}

TEST(MatrixOperations, DeterminantInDouble)
{
    EXPECT_EQ(Diagonal(2, 3, 4, 5).GetDeterminant(), 120.0);
    Matrix4x4f swapped = Diagonal(2, 3, 4, 5);
    // Swap columns 0 and 1: the sign flips.
    std::swap(swapped[0], swapped[4]);
    std::swap(swapped[1], swapped[5]);
    EXPECT_EQ(swapped.GetDeterminant(), -120.0);
    Random rnd(15);
    for (int i = 0; i < 20; ++i)
    {
        const Matrix4x4f a = RandomTRS(rnd);
        const Matrix4x4f b = RandomTRS(rnd);
        // The product of two determinants can lie anywhere from 1/64 to 64, so the tolerance is
        // relative to it.
        EXPECT_NEAR((a * b).GetDeterminant(), a.GetDeterminant() * b.GetDeterminant(),
                    1e-4 * std::fabs(a.GetDeterminant() * b.GetDeterminant()));
    }
}

TEST(MatrixOperations, ClassifyScale)
{
    Matrix4x4f rotation;
    QuaternionToMatrix4x4(Normalize(Quaternionf(0.3f, -0.2f, 0.5f, 0.7f)), rotation);
    Matrix4x4f zeroColumn = Diagonal(1, 1, 1);
    zeroColumn[5] = 0.0f;
    struct Case
    {
        const char* name;
        Matrix4x4f m;
        int expected;
        float scale;
    };
    const Case cases[] = {
        {"rotation", rotation, kNoScaleTransform, 1.0f},
        {"identity", Matrix4x4f::identity, kNoScaleTransform, 1.0f},
        {"uniform", Diagonal(2, 2, 2), kUniformScaleTransform, 2.0f},
        {"non-uniform", Diagonal(1, 2, 1), kNonUniformScaleTransform, 1.0f},
        {"zero column", zeroColumn, kNonUniformScaleTransform, 1.0f},
        {"just inside tolerance", Diagonal(1.000005f, 1, 1), kNoScaleTransform, 1.0f},
    };
    for (const Case& c : cases)
    {
        // An impossible scale to start with, which shows that the output is written in every case.
        // It is the common scale for a uniform matrix and exactly 1 for the others, so it says
        // nothing useful about a non-uniform one.
        float scale = -7.0f;
        EXPECT_EQ(ClassifyMatrixScale(c.m, scale, kMathEpsilon), c.expected) << c.name;
        EXPECT_EQ(scale, c.scale) << c.name;
    }
}

TEST(MatrixOperations, ProjectionsMapNearAndFarToMinusOneAndOne)
{
    Matrix4x4f p;
    // A 90 degree vertical angle gives cot(45) = 1 in element 5, and the aspect of 2 halves it in
    // element 0. The -1 in element 11 puts -z into w, which is what later divides the point.
    p.SetPerspective(90.0f, 2.0f, 1.0f, 10.0f);
    EXPECT_NEAR(p[5], 1.0f, 1e-6f);
    EXPECT_NEAR(p[0], 0.5f, 1e-6f);
    EXPECT_EQ(p[11], -1.0f);
    EXPECT_EQ(p[15], 0.0f);
    Vector3f ndc;
    // The camera looks along -z, so the near plane at distance 1 is z = -1.
    ASSERT_TRUE(p.PerspectiveMultiplyPoint3(Vector3f(0, 0, -1), ndc));
    EXPECT_NEAR(ndc.z, -1.0f, 1e-6f);
    // A corner of the far plane: w = 10, x = 20 * 0.5 / 10 = 1 and y = 10 * 1 / 10 = 1.
    ASSERT_TRUE(p.PerspectiveMultiplyPoint3(Vector3f(20, 10, -10), ndc));
    EXPECT_TRUE(Near(ndc, Vector3f(1, 1, 1), 1e-6f));

    Matrix4x4f o;
    // The arguments are left, right, bottom, top, near and far. Near and far are distances, so the
    // two corners below have z = -0.5 and -4.5.
    o.SetOrtho(-2, 6, -1, 3, 0.5f, 4.5f);
    EXPECT_TRUE(Near(o.MultiplyPoint3(Vector3f(-2, -1, -0.5f)), Vector3f(-1, -1, -1), 1e-6f));
    EXPECT_TRUE(Near(o.MultiplyPoint3(Vector3f(6, 3, -4.5f)), Vector3f(1, 1, 1), 1e-6f));

    Matrix4x4f c;
    // The cotangent goes straight into both axes without an aspect. Depth depends on near and far
    // alone, so elements 10 and 14 equal those of the first projection, -11/9 and -20/9.
    c.SetPerspectiveCotan(3.0f, 1.0f, 10.0f);
    EXPECT_EQ(c[0], 3.0f);
    EXPECT_EQ(c[5], 3.0f);
    EXPECT_EQ(c[10], p[10]);
    EXPECT_EQ(c[14], p[14]);
}

TEST(MatrixOperations, CompareApproximatelyIsStrictAndRejectsNaN)
{
    Matrix4x4f a, b;
    b[7] = 0.5f * kMathEpsilon;
    EXPECT_TRUE(CompareApproximately(a, b, kMathEpsilon));
    b[7] = kMathEpsilon;
    EXPECT_FALSE(CompareApproximately(a, b, kMathEpsilon));
    // Every comparison with NaN is false, so the check has to accept on "difference below
    // tolerance". Rejecting on "difference above tolerance" would let NaN through.
    b[7] = std::nanf("");
    EXPECT_FALSE(CompareApproximately(a, b, kMathEpsilon));
}

TEST(MatrixOperations, PointAndDirectionArraysInPlace)
{
    Matrix4x4f m;
    // Point (1, 0, 0) is scaled to (2, 0, 0), turned 90 degrees about z to (0, 2, 0) and moved to
    // (1, 4, 3).
    m.SetTRS(Vector3f(1, 2, 3), AxisAngleToQuaternion(Vector3f::zAxis, kPI / 2), Vector3f(2, 2, 2));
    Vector3f points[2] = {{1, 0, 0}, {0, 1, 0}};
    // Input and output are the same array, so each point must be read completely before its result
    // is stored.
    TransformPoints3x4(m, points, points, 2);
    EXPECT_TRUE(Near(points[0], Vector3f(1, 4, 3), 1e-6f));
    EXPECT_TRUE(Near(points[1], Vector3f(-1, 2, 3), 1e-6f));
    Vector3f dirs[2] = {{1, 0, 0}, {0, 1, 0}};
    // Directions skip the translation but keep the scale: the length goes from 1 to 2.
    TransformDirections(m, dirs, dirs, 2);
    EXPECT_TRUE(Near(dirs[0], Vector3f(0, 2, 0), 1e-6f));

    // Strided: a 16-byte record with a marker word after the position stays untouched.
    float records[2][4] = {{1, 0, 0, 42}, {0, 1, 0, 43}};
    float out[2][4] = {{0, 0, 0, 7}, {0, 0, 0, 8}};
    // Strides are in bytes, 16 for a row of four floats. Only three floats of each record are
    // written, so the markers 7 and 8 in the output survive.
    TransformPoints3x4Strided(m, records, 16, out, 16, 2);
    EXPECT_NEAR(out[1][0], -1.0f, 1e-6f);
    EXPECT_EQ(out[1][3], 8.0f);
    TransformDirectionsStrided(m, records, 16, out, 16, 2);
    EXPECT_NEAR(out[1][0], -2.0f, 1e-6f);
    EXPECT_EQ(out[0][3], 7.0f);
}

TEST(QuaternionOperations, MatrixRoundTrip)
{
    Random rnd(21);
    for (int i = 0; i < 1000; ++i)
    {
        const Quaternionf q = rnd.Rotation();
        Matrix3x3f m;
        QuaternionToMatrix3x3(q, m);
        Quaternionf back;
        MatrixToQuaternion(m, back);
        // The way back may return -q, which is the same rotation, so the components are not
        // compared directly.
        EXPECT_TRUE(SameRotation(back, q, 2e-6f)) << i;
        EXPECT_NEAR(Magnitude(back), 1.0f, 1e-6f);

        Matrix4x4f m4;
        m4.SetTR(rnd.Vector(-5, 5), q);
        Quaternionf back4;
        MatrixToQuaternion(m4, back4);
        EXPECT_TRUE(SameRotation(back4, q, 2e-6f));
    }
    // Each branch of the conversion: positive trace and the three diagonal cases.
    const Quaternionf branches[] = {Quaternionf(0, 0, 0, 1), Quaternionf(1, 0, 0, 0), Quaternionf(0, 1, 0, 0),
                                    Quaternionf(0, 0, 1, 0), Normalize(Quaternionf(0.7f, 0.7f, 0.1f, 0.0f))};
    // For a unit quaternion the trace is 4w^2 - 1: 3 for the identity and -1 for the four with w =
    // 0, where the largest diagonal element decides. In the last one x and y are equal, so two
    // diagonal elements tie.
    for (const Quaternionf& q : branches)
    {
        Matrix3x3f m;
        QuaternionToMatrix3x3(q, m);
        Quaternionf back;
        MatrixToQuaternion(m, back);
        EXPECT_TRUE(SameRotation(back, q, 1e-6f));
    }
}

TEST(QuaternionOperations, RotationMatrixRoundTrip)
{
    // Rotation matrices built without quaternions (look rotations), through a quaternion and back.
    Random rnd(25);
    int built = 0;
    for (int i = 0; i < 1000; ++i)
    {
        Matrix3x3f m;
        // Fails when the two random directions are nearly parallel, since they then define no
        // rotation. Such pairs are skipped.
        if (!LookRotationToMatrix(rnd.UnitVector(), rnd.UnitVector(), m))
            continue;
        ++built;
        Quaternionf q;
        MatrixToQuaternion(m, q);
        Matrix3x3f back;
        QuaternionToMatrix3x3(q, back);
        // Matrix elements are the same for q and -q, so no sign has to be matched here.
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(back[k], m[k], 2e-6f) << i << " element " << k;
    }
    // Guards against a builder that refuses nearly everything, which would leave the loop with
    // nothing to compare.
    EXPECT_GT(built, 900);
}

TEST(QuaternionOperations, EulerAnglesComeBackUnchanged)
{
    // Inside x in [0, pi/2) and y, z away from the wrap at 0 / 2 pi the decomposition is unique.
    Random rnd(26);
    for (int i = 0; i < 1000; ++i)
    {
        const Vector3f euler(rnd.Range(0.0f, 1.5f), rnd.Range(0.05f, 6.2f), rnd.Range(0.05f, 6.2f));
        Vector3f back;
        ASSERT_TRUE(QuaternionToEuler(EulerToQuaternion(euler), back));
        EXPECT_TRUE(Near(back, euler, 5e-5f)) << i;
    }
}

TEST(QuaternionOperations, MatrixToQuaternionNormalisesScaledInput)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(Quaternionf(0, 0, 0, 2), m); // not normalised: diagonal -7, trace < 0
    Quaternionf q;
    MatrixToQuaternion(m, q);
    EXPECT_NEAR(Magnitude(q), 1.0f, 1e-6f);
}

TEST(QuaternionOperations, EulerRoundTrip)
{
    Random rnd(22);
    for (int i = 0; i < 1000; ++i)
    {
        // Away from the gimbal-lock band |sin x| >= 0.999.
        const Vector3f euler(rnd.Range(-1.5f, 1.5f), rnd.Range(-3.1f, 3.1f), rnd.Range(-3.1f, 3.1f));
        const Quaternionf q = EulerToQuaternion(euler);

        // The product qY * qX * qZ.
        const Quaternionf product = AxisAngleToQuaternion(Vector3f::yAxis, euler.y) *
                                    AxisAngleToQuaternion(Vector3f::xAxis, euler.x) *
                                    AxisAngleToQuaternion(Vector3f::zAxis, euler.z);
        EXPECT_TRUE(SameRotation(q, product, 1e-6f));

        Vector3f back;
        EXPECT_TRUE(QuaternionToEuler(q, back));
        for (int k = 0; k < 3; ++k)
        {
            // Reported angles lie between -0.0001 and 2 pi, so a tiny negative rounding error
            // stays near 0 instead of jumping to almost 2 pi.
            EXPECT_GE(back[k], -0.0001f);
            EXPECT_LE(back[k], 6.2830853f);
        }
        // Negative inputs come back wrapped, -0.5 as about 5.783, so the rotations are compared
        // and not the angles.
        EXPECT_TRUE(SameRotation(EulerToQuaternion(back), q, 2e-5f)) << i;
    }
}

TEST(QuaternionOperations, EulerEdgeCases)
{
    Vector3f e(9, 9, 9);
    EXPECT_TRUE(QuaternionToEuler(Quaternionf::identity(), e));
    EXPECT_EQ(e, Vector3f::zero);

    // Just above -0.0001: reported as is, not wrapped.
    EXPECT_TRUE(QuaternionToEuler(AxisAngleToQuaternion(Vector3f::yAxis, -0.00005f), e));
    EXPECT_NEAR(e.y, -0.00005f, 1e-7f);
    // Below -0.0001: wrapped once into [0, 2 pi).
    EXPECT_TRUE(QuaternionToEuler(AxisAngleToQuaternion(Vector3f::yAxis, -0.5f), e));
    EXPECT_NEAR(e.y, 6.2831855f - 0.5f, 1e-5f);

    // -90 degrees about x: m12 = 1, the gimbal-lock branch.
    Matrix3x3f m;
    QuaternionToMatrix3x3(AxisAngleToQuaternion(Vector3f::xAxis, -kPI / 2), m);
    EXPECT_NEAR(m.Get(1, 2), 1.0f, 1e-6f);
    EXPECT_FALSE(MatrixToEuler(m, e));
    // 4.712389 is 3 pi / 2, the -90 degrees wrapped into the positive range. With x locked, y and
    // z turn about the same axis, so z is set to 0 and y carries the whole turn. The false result
    // tells callers that the split is arbitrary.
    EXPECT_EQ(e.x, 4.712389f);
    EXPECT_EQ(e.z, 0.0f);
    // +90 degrees about x: m12 = -1.
    QuaternionToMatrix3x3(AxisAngleToQuaternion(Vector3f::xAxis, kPI / 2), m);
    EXPECT_FALSE(MatrixToEuler(m, e));
    EXPECT_EQ(e.x, 1.5707964f);
    // NaN takes the first lock branch.
    m.Get(1, 2) = std::nanf("");
    EXPECT_FALSE(MatrixToEuler(m, e));
    EXPECT_EQ(e.x, 4.712389f);
}

TEST(QuaternionOperations, SlerpTakesTheShorterArcAndSwitchesToLinearAtCos095)
{
    const Quaternionf q = Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f));
    Quaternionf out;
    // The dot product is -1, so one end has to be negated first. A plain blend halfway between q
    // and -q would be the zero quaternion.
    Slerp(out, q, -q, 0.5f);
    EXPECT_TRUE(SameRotation(out, q, 1e-6f));
    EXPECT_GT(Dot(out, q), 0.0f);

    // Quarter way along a rotation of angle 2 acos(0.5): the arc branch is exact.
    const Quaternionf a = Quaternionf::identity();
    // The rotation is 120 degrees and its dot product with the identity is 0.5, well below the
    // 0.95 switch. A quarter of it is 30 degrees.
    const Quaternionf b = AxisAngleToQuaternion(Vector3f::zAxis, 2.0f * std::acos(0.5f));
    Slerp(out, a, b, 0.25f);
    EXPECT_TRUE(SameRotation(out, AxisAngleToQuaternion(Vector3f::zAxis, 0.5f * std::acos(0.5f)), 1e-6f));

    // cos exactly 0.95: the normalised linear branch, which differs from the arc.
    const float s = std::sqrt(1.0f - 0.95f * 0.95f);
    const Quaternionf c(s, 0, 0, 0.95f);
    // Exact equality is required, because the test is about the threshold itself: a value one step
    // below 0.95 would take the arc branch.
    ASSERT_EQ(Dot(a, c), 0.95f);
    Slerp(out, a, c, 0.25f);
    const Quaternionf linear = a + (c - a) * 0.25f;
    EXPECT_TRUE(SameRotation(out, linear / Magnitude(linear), 1e-7f));
    const Quaternionf arc = AxisAngleToQuaternion(Vector3f::xAxis, 0.25f * 2.0f * std::acos(0.95f));
    // The two formulas give x of about 0.0788 and 0.0793. Without this check, a result from the
    // arc branch could pass unnoticed under a looser tolerance.
    EXPECT_GT(std::fabs(out.x - arc.x), 1e-4f);
}

TEST(QuaternionOperations, LookRotation)
{
    Quaternionf q;
    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(1, 0, 0), Vector3f(0, 1, 0), q));
    // The rotation carries the z axis onto the forward vector and the y axis onto up.
    EXPECT_TRUE(Near(RotateVectorByQuat(q, Vector3f::zAxis), Vector3f(1, 0, 0), 1e-6f));
    EXPECT_TRUE(Near(RotateVectorByQuat(q, Vector3f::yAxis), Vector3f(0, 1, 0), 1e-6f));

    // Forward parallel to up: the quaternion is untouched, the matrix becomes the identity.
    const Quaternionf sentinel(0.5f, 0.5f, 0.5f, 0.5f);
    // The quaternion version leaves its output alone on failure, so callers can preset a fallback.
    // The matrix version overwrites it with the identity, compared bit by bit.
    q = sentinel;
    EXPECT_FALSE(LookRotationToQuaternion(Vector3f(0, 2, 0), Vector3f(0, 1, 0), q));
    EXPECT_EQ(q, sentinel);
    Matrix3x3f m;
    m.SetScale(Vector3f(3, 3, 3));
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0, 2, 0), Vector3f(0, 1, 0), m));
    EXPECT_EQ(std::memcmp(&m, &Matrix3x3f::identity, sizeof(m)), 0);
    m.SetScale(Vector3f(3, 3, 3));
    EXPECT_FALSE(LookRotationToMatrix(Vector3f::zero, Vector3f(0, 1, 0), m));
    EXPECT_EQ(std::memcmp(&m, &Matrix3x3f::identity, sizeof(m)), 0);
}

TEST(QuaternionOperations, FromToRotation)
{
    Random rnd(23);
    for (int i = 0; i < 500; ++i)
    {
        // Lengths between 0.5 and 3 check that only the directions matter.
        const Vector3f from = rnd.UnitVector() * rnd.Range(0.5f, 3.0f);
        const Vector3f to = rnd.UnitVector() * rnd.Range(0.5f, 3.0f);
        Quaternionf q;
        FromToQuaternion(q, from, to);
        EXPECT_TRUE(Near(RotateVectorByQuat(q, Normalize(from)), Normalize(to), 2e-4f)) << i;
    }
    // Opposite and equal vectors, along and off the axes.
    const Vector3f dirs[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, Normalize(Vector3f(1, 2, 3))};
    for (const Vector3f& d : dirs)
    {
        Matrix3x3f m;
        // Opposite vectors have a zero cross product and so no unique axis. Any half turn that
        // carries d to -d is accepted, which is why the test checks the rotated vector and not the
        // matrix.
        m.SetFromToRotation(d, -d);
        EXPECT_TRUE(Near(m.MultiplyVector3(d), -d, 1e-6f));
        Quaternionf q;
        FromToQuaternion(q, d, d);
        EXPECT_TRUE(SameRotation(q, Quaternionf::identity(), 1e-6f));
    }
    Quaternionf q(1, 2, 3, 4);
    // A source of length 1e-6 has no usable direction. The result is the identity, and the
    // previous contents of q are replaced.
    FromToQuaternion(q, Vector3f(0, 0, 1e-6f), Vector3f(1, 0, 0));
    EXPECT_EQ(q, Quaternionf::identity());
}

TEST(VectorOperations, NormalizeRobust)
{
    struct Case
    {
        Vector3f in;
        Vector3f expected;
        float invLength;
    };
    // The first vector is too short, so the fallback (0, 1, 0) is returned, and an inverse length
    // of 0 tells it apart from a real y direction. In the fourth case the tiny components must not
    // disturb the result, although 1e-30 squared underflows to zero in float.
    const Case cases[] = {
        {{0, 0, 1e-6f}, {0, 1, 0}, 0.0f},
        {{3, 4, 0}, {0.6f, 0.8f, 0}, 0.2f},
        {{0, 0, -2}, {0, 0, -1}, 0.5f},
        {{1e-30f, 5, 1e-6f}, {0, 1, 0}, 0.2f},
        {{-6, 0, 8}, {-0.6f, 0, 0.8f}, 0.1f},
    };
    for (const Case& c : cases)
    {
        float inv = -1;
        EXPECT_TRUE(Near(NormalizeRobust(c.in, inv), c.expected, 1e-6f));
        EXPECT_NEAR(inv, c.invLength, 1e-7f);
    }
}

TEST(VectorOperations, OrthoNormalize)
{
    Vector3f a(0, 0, 0), b(0, 3, 0);
    // A zero first vector is replaced by the x axis, and b is then made perpendicular to that
    // replacement.
    OrthoNormalize(&a, &b);
    EXPECT_EQ(a, Vector3f(1, 0, 0));
    EXPECT_EQ(b, Vector3f(0, 1, 0));

    a = Vector3f(0, 0, 2);
    b = Vector3f(0, 0, 5); // parallel to a
    // Nothing is left of b once its part along a is removed, so OrthoNormalVector supplies a
    // perpendicular. The second vector's original direction is lost in this case.
    OrthoNormalize(&a, &b);
    EXPECT_EQ(a, Vector3f(0, 0, 1));
    EXPECT_EQ(b, OrthoNormalVector(a));
    EXPECT_NEAR(Dot(a, b), 0.0f, 1e-7f);

    Random rnd(24);
    for (int i = 0; i < 100; ++i)
    {
        Vector3f u = rnd.Vector(-3, 3), v = rnd.Vector(-3, 3);
        OrthoNormalize(&u, &v);
        EXPECT_NEAR(Magnitude(u), 1.0f, 1e-5f);
        EXPECT_NEAR(Magnitude(v), 1.0f, 1e-5f);
        EXPECT_NEAR(Dot(u, v), 0.0f, 1e-4f);
        const Vector3f n = OrthoNormalVector(u);
        EXPECT_NEAR(Dot(n, u), 0.0f, 1e-5f);
        EXPECT_NEAR(Magnitude(n), 1.0f, 1e-5f);
    }
}
