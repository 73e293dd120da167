#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Math/Tests/MathTestHelpers.h"

#include <cstring>
#include <type_traits>

using mathtest::Near;

// Layouts that serialized data, vertex streams and the kernels rely on.
static_assert(sizeof(Vector2f) == 8 && sizeof(Vector3f) == 12 && sizeof(Vector4f) == 16);
static_assert(sizeof(Quaternionf) == 16 && sizeof(Matrix3x3f) == 36 && sizeof(Matrix4x4f) == 64);
static_assert(sizeof(ColorRGBAf) == 16 && sizeof(ColorRGBA32) == 4 && sizeof(Rectf) == 16);
static_assert(sizeof(AABB) == 24 && sizeof(MinMaxAABB) == 24);
static_assert(std::is_trivially_copyable_v<Vector3f> && std::is_trivially_copyable_v<Matrix4x4f> &&
              std::is_trivially_copyable_v<Quaternionf> && std::is_trivially_copyable_v<AABB> &&
              std::is_trivially_copyable_v<ColorRGBA32>);

TEST(MathRecords, TranslationSitsInColumnThreeAndRowNamesRunAcrossMemory)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(1, 2, 3));
    EXPECT_EQ(m[12], 1.0f);
    EXPECT_EQ(m[13], 2.0f);
    EXPECT_EQ(m[14], 3.0f);
    // The serialized name eRC is row R, column C: "e03" holds x, "e13" y, "e23" z.
    EXPECT_EQ(m.Get(0, 3), 1.0f);
    EXPECT_EQ(m.Get(1, 3), 2.0f);
    EXPECT_EQ(m.Get(2, 3), 3.0f);
    // "e01" is stored element 4 and "e10" element 1.
    Matrix4x4f n;
    n.Get(0, 1) = 7.0f;
    n.Get(1, 0) = 9.0f;
    EXPECT_EQ(n[4], 7.0f);
    EXPECT_EQ(n[1], 9.0f);
    // Column vectors: the point moves by the translation.
    EXPECT_TRUE(Near(m.MultiplyPoint3(Vector3f(1, 1, 1)), Vector3f(2, 3, 4), 0.0f));
    EXPECT_TRUE(Near(m.MultiplyVector3(Vector3f(1, 1, 1)), Vector3f(1, 1, 1), 0.0f));
}

TEST(MathRecords, PackedColourIsLittleEndianWithRedLowest)
{
    const ColorRGBA32 c(0x11, 0x22, 0x33, 0x44);
    EXPECT_EQ(c.GetUInt32(), 0x44332211u);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&c);
    EXPECT_EQ(bytes[0], 0x11);
    EXPECT_EQ(bytes[3], 0x44);
    EXPECT_EQ(ColorRGBA32(0x44332211u), c);

    // Float to bytes: clamped, times 255, plus 0.5, truncated; NaN is 0.
    const ColorRGBA32 f(ColorRGBAf(1.5f, -0.2f, 0.5f, std::nanf("")));
    EXPECT_EQ(f, ColorRGBA32(255, 0, 128, 0));
}

TEST(MathRecords, IdentityAndEmptyConstants)
{
    EXPECT_EQ(Quaternionf::identity(), Quaternionf(0, 0, 0, 1));
    EXPECT_EQ(Quaternionf(), Quaternionf(0, 0, 0, 1));
    EXPECT_EQ(Matrix4x4f(), Matrix4x4f::identity);
    EXPECT_EQ(kMathEpsilon, 1e-5f);
    const MinMaxAABB empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.m_Min, Vector3f::infinityVec);
    EXPECT_EQ(empty.m_Max, -Vector3f::infinityVec);
    EXPECT_EQ(AABB::zero.m_Center, Vector3f::zero);
    EXPECT_EQ(AABB::zero.m_Extent, Vector3f::zero);
}

TEST(MathRecords, EulerOrderTurnsAboutZThenXThenY)
{
    struct Case
    {
        Vector3f euler;
        Vector3f in;
        Vector3f expected;
    };
    const float h = kPI / 2;
    const Case cases[] = {
        {{0, h, 0}, {0, 0, 1}, {1, 0, 0}},  // y turns +z onto +x
        {{h, 0, 0}, {0, 0, 1}, {0, -1, 0}}, // x turns +y towards +z, so +z onto -y
        {{0, 0, h}, {1, 0, 0}, {0, 1, 0}},  // z turns +x onto +y
        // z first, then x, then y: +x -z-> +y -x-> +z -y-> +x.
        {{h, h, h}, {1, 0, 0}, {1, 0, 0}},
        // +y -z-> -x -x-> -x -y-> +z.
        {{h, h, h}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        const Quaternionf q = EulerToQuaternion(c.euler);
        EXPECT_TRUE(Near(RotateVectorByQuat(q, c.in), c.expected, 1e-6f));
        Matrix4x4f m;
        QuaternionToMatrix4x4(q, m);
        EXPECT_TRUE(Near(m.MultiplyVector3(c.in), c.expected, 1e-6f));
    }
}

TEST(MathRecords, HamiltonProductAppliesTheRightFactorFirst)
{
    const Quaternionf qx = AxisAngleToQuaternion(Vector3f::xAxis, kPI / 2);
    const Quaternionf qy = AxisAngleToQuaternion(Vector3f::yAxis, kPI / 2);
    // qy * qx: x first (+y -> +z), then y (+z -> +x).
    EXPECT_TRUE(Near(RotateVectorByQuat(qy * qx, Vector3f(0, 1, 0)), Vector3f(1, 0, 0), 1e-6f));
    // qx * qy: y first (+y stays), then x (+y -> +z).
    EXPECT_TRUE(Near(RotateVectorByQuat(qx * qy, Vector3f(0, 1, 0)), Vector3f(0, 0, 1), 1e-6f));

    // The product formula, component by component, against a hand-worked case.
    const Quaternionf a(1, 2, 3, 4), b(5, 6, 7, 8);
    EXPECT_EQ(a * b, Quaternionf(4 * 5 + 1 * 8 + 2 * 7 - 3 * 6, 4 * 6 - 1 * 7 + 2 * 8 + 3 * 5,
                                 4 * 7 + 1 * 6 - 2 * 5 + 3 * 8, 4 * 8 - 1 * 5 - 2 * 6 - 3 * 7));
}

TEST(MathRecords, VectorHelpers)
{
    EXPECT_EQ(Cross(Vector3f::xAxis, Vector3f::yAxis), Vector3f::zAxis);
    EXPECT_EQ(Cross(Vector3f(1, 2, 3), Vector3f(4, 5, 6)), Vector3f(-3, 6, -3));
    EXPECT_EQ(Dot(Vector3f(1, 2, 3), Vector3f(4, 5, 6)), 32.0f);
    EXPECT_EQ(Magnitude(Vector3f(2, 3, 6)), 7.0f);
    EXPECT_EQ(NormalizeSafe(Vector3f(0, 0, 1e-7f), Vector3f::yAxis), Vector3f::yAxis);
    EXPECT_EQ(Rectf(1, 2, 3, 4).GetXMax(), 4.0f);
    EXPECT_TRUE(Rectf(0, 0, 1, 1).Contains(0, 0));
    EXPECT_FALSE(Rectf(0, 0, 1, 1).Contains(1, 0.5f));
}
