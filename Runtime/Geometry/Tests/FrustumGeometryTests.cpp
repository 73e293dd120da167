#include "Runtime/Geometry/FrustumGeometry.h"
#include "Runtime/Math/Tests/MathTestHelpers.h"

#include <algorithm>

using mathtest::Near;
using mathtest::Random;

namespace
{
const Vector3f kCubeCorners[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                  {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

void PerspectiveCorners(const Matrix4x4f& projection, const Matrix4x4f& cameraToWorld, Vector3f out[8])
{
    Matrix4x4f worldToCamera, worldToClip, clipToWorld;
    ASSERT_TRUE(InvertMatrix4x4Full(cameraToWorld, worldToCamera));
    worldToClip = projection * worldToCamera;
    ASSERT_TRUE(InvertMatrix4x4Full(worldToClip, clipToWorld));
    CalculateFrustumCorners(clipToWorld, out);
}
} // namespace

TEST(FrustumGeometry, CornersOfAnOrthographicBox)
{
    Matrix4x4f ortho, inverse;
    ortho.SetOrtho(-2, 6, -1, 3, 1, 5);
    ASSERT_TRUE(InvertMatrix4x4Full(ortho, inverse));
    Vector3f corners[8];
    CalculateFrustumCorners(inverse, corners);
    // View space looks down -z: the near face is at z = -1, the far face at z = -5.
    const Vector3f expected[8] = {{-2, -1, -1}, {6, -1, -1}, {6, 3, -1}, {-2, 3, -1},
                                  {-2, -1, -5}, {6, -1, -5}, {6, 3, -5}, {-2, 3, -5}};
    for (int k = 0; k < 8; ++k)
        EXPECT_TRUE(Near(corners[k], expected[k], 1e-5f)) << k;

    // w = 0 gives the origin.
    Matrix4x4f flat;
    flat.SetZero();
    CalculateFrustumCorners(flat, corners);
    EXPECT_EQ(corners[6], Vector3f::zero);
}

TEST(FrustumGeometry, SliceInterpolatesEachEdge)
{
    Vector3f corners[8];
    for (int k = 0; k < 8; ++k)
        corners[k] = kCubeCorners[k];
    Vector3f slice[8];
    InterpolateFrustumSlice(corners, 0.25f, 0.5f, slice);
    EXPECT_EQ(slice[0], Vector3f(-1, -1, -0.5f));
    EXPECT_EQ(slice[6], Vector3f(1, 1, 0));
}

TEST(FrustumGeometry, CircumscribedSphereThroughFourPoints)
{
    Random rnd(51);
    for (int i = 0; i < 50; ++i)
    {
        const Vector3f center = rnd.Vector(-10, 10);
        const float radius = rnd.Range(1, 5);
        Vector3f p[4];
        for (Vector3f& v : p)
            v = center + rnd.UnitVector() * radius;
        Vector3f c;
        float r;
        CircumscribedSphere(p, c, r);
        // Random points can be nearly coplanar; skip those ill-conditioned draws.
        const float volume = std::fabs(Dot(p[1] - p[0], Cross(p[2] - p[0], p[3] - p[0])));
        if (volume < 0.05f * radius * radius * radius)
            continue;
        EXPECT_TRUE(Near(c, center, 2e-3f * radius)) << i;
        EXPECT_NEAR(r, radius, 2e-3f * radius) << i;
    }
}

// The slice sphere must be finite and contain all eight corners, including the slices whose
// four sample corners are coplanar (their circumscribed sphere is not finite) or nearly so.
TEST(FrustumGeometry, SliceSphereIsFiniteAndContainsTheSlice)
{
    Matrix4x4f perspective, oblique, camera;
    perspective.SetPerspective(60, 1.5f, 0.3f, 100);
    oblique = perspective;
    oblique.Get(0, 2) = 0.7f; // sheared (off-axis) frustum
    oblique.Get(1, 2) = -0.4f;
    camera.SetTR(Vector3f(3, 4, 5), EulerToQuaternion(Vector3f(0.3f, 1.1f, 0.2f)));

    Vector3f symmetric[8], skewed[8];
    PerspectiveCorners(perspective, camera, symmetric);
    PerspectiveCorners(oblique, camera, skewed);

    // A slice of zero depth whose faces are a parallelogram, in exact integer coordinates: the
    // four sample corners are exactly coplanar and the far-diagonal and near-edge spheres
    // both leave a sample corner out.
    const Vector3f parallelogram[4] = {{0, 0, 5}, {4, 0, 5}, {6, 1, 5}, {2, 1, 5}};
    Vector3f flatSlice[8];
    for (int k = 0; k < 8; ++k)
        flatSlice[k] = parallelogram[k % 4];

    struct Case
    {
        const char* name;
        const Vector3f* frustum;
        float nearFraction, farFraction; // a slice of the frustum; a frustum of nullptr takes flatSlice
        bool notFinite; // the circumscribed sphere of the four sample corners is not finite
        bool flat;      // no deeper than the box around its corners
    };
    const Case cases[] = {
        {"zero-depth parallelogram", nullptr, 0, 0, true, true},
        {"zero-depth slice of a sheared frustum", skewed, 0.2f, 0.2f, false, true},
        {"zero-depth far face of a sheared frustum", skewed, 1.0f, 1.0f, false, true},
        {"zero-depth slice of a symmetric frustum", symmetric, 0.1f, 0.1f, false, true},
        {"thin slice of a sheared frustum", skewed, 0.3f, 0.3001f, false, true},
        {"slice of a sheared frustum", skewed, 0.0f, 0.05f, false, false},
        {"slice of a symmetric frustum", symmetric, 0.05f, 0.2f, false, false},
    };
    for (const Case& c : cases)
    {
        Vector3f slice[8];
        if (c.frustum)
            InterpolateFrustumSlice(c.frustum, c.nearFraction, c.farFraction, slice);
        else
            std::copy(flatSlice, flatSlice + 8, slice);
        if (c.notFinite)
        {
            // What the circumscribed sphere alone gives for these points.
            const Vector3f p[4] = {slice[0], slice[3], slice[5], slice[7]};
            Vector3f rawCenter;
            float rawRadius;
            CircumscribedSphere(p, rawCenter, rawRadius);
            EXPECT_FALSE(IsFinite(rawCenter) && IsFinite(rawRadius)) << c.name;
        }
        Vector3f center(kInfinity, 0, 0);
        float radius = -1;
        CalculateSliceBoundingSphere(slice, center, radius);
        EXPECT_TRUE(IsFinite(center)) << c.name;
        EXPECT_TRUE(IsFinite(radius)) << c.name;
        for (int k = 0; k < 8; ++k)
            EXPECT_LE(Magnitude(slice[k] - center), radius) << c.name << " corner " << k;
        if (c.flat)
        {
            MinMaxAABB box;
            for (const Vector3f& v : slice)
                box.Encapsulate(v);
            EXPECT_LE(radius, Magnitude(box.GetExtent()) * 1.0001f) << c.name;
        }
    }
}

TEST(FrustumGeometry, SliceSphereTakesTheFarFaceSphereWhenItHoldsTheNearFace)
{
    Matrix4x4f perspective, inverse;
    perspective.SetPerspective(90, 1, 1, 9);
    ASSERT_TRUE(InvertMatrix4x4Full(perspective, inverse));
    Vector3f corners[8];
    CalculateFrustumCorners(inverse, corners);
    Vector3f center;
    float radius;
    CalculateSliceBoundingSphere(corners, center, radius);
    // The far face spans (+-9, +-9) at z = -9.
    EXPECT_TRUE(Near(center, Vector3f(0, 0, -9), 1e-4f));
    EXPECT_NEAR(radius, 9.0f * std::sqrt(2.0f), 1e-4f);
}

TEST(FrustumGeometry, ClipPolygonByPlane)
{
    const Plane plane(0, 1, 0, 0); // keeps y >= 0
    const Vector3f square[4] = {{0, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
    Vector3f out[8], caps[8];
    uint8_t outCount = 99, capCount = 0;

    EXPECT_TRUE(ClipPolygonByPlane(4, square, plane, outCount, out, capCount, caps));
    ASSERT_EQ(outCount, 4);
    EXPECT_EQ(capCount, 0);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(out[k], square[(k + 1) % 4]); // starting with the second vertex

    const Vector3f below[4] = {{0, -1, 0}, {1, -1, 0}, {1, -2, 0}, {0, -2, 0}};
    EXPECT_FALSE(ClipPolygonByPlane(4, below, plane, outCount, out, capCount, caps));
    EXPECT_EQ(outCount, 0);

    // One vertex behind: a quadrilateral and two cap points.
    const Vector3f triangle[3] = {{0, 2, 0}, {2, -2, 0}, {4, 2, 0}};
    EXPECT_TRUE(ClipPolygonByPlane(3, triangle, plane, outCount, out, capCount, caps));
    ASSERT_EQ(outCount, 4);
    EXPECT_EQ(capCount, 2);
    EXPECT_TRUE(Near(out[0], Vector3f(1, 0, 0), 1e-6f));
    EXPECT_TRUE(Near(out[1], Vector3f(3, 0, 0), 1e-6f));
    EXPECT_EQ(out[2], triangle[2]);
    EXPECT_EQ(out[3], triangle[0]);
    EXPECT_TRUE(Near(caps[0], Vector3f(1, 0, 0), 1e-6f));
    EXPECT_TRUE(Near(caps[1], Vector3f(3, 0, 0), 1e-6f));

    // A vertex exactly on the plane counts as in front.
    const Vector3f touching[3] = {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}};
    capCount = 0;
    EXPECT_TRUE(ClipPolygonByPlane(3, touching, plane, outCount, out, capCount, caps));
    EXPECT_EQ(outCount, 3);
    EXPECT_EQ(capCount, 0);

    // Two vertices: nothing.
    EXPECT_FALSE(ClipPolygonByPlane(2, square, plane, outCount, out, capCount, caps));
    EXPECT_EQ(outCount, 0);
}

TEST(FrustumGeometry, ClippingALargePolygonStaysInsideItsBuffers)
{
    // A zig-zag of 255 vertices crossing the plane at every edge would emit 2 vertices per
    // edge; output and cap lists stop at 255 entries.
    Vector3f zigzag[kMaxPolygonVertices];
    for (int i = 0; i < kMaxPolygonVertices; ++i)
        zigzag[i] = Vector3f(float(i), (i % 2) ? -1.0f : 1.0f, 0.0f);
    std::vector<Vector3f> out(kMaxPolygonVertices), caps(kMaxPolygonVertices);
    uint8_t outCount = 0, capCount = 0;
    EXPECT_TRUE(ClipPolygonByPlane(kMaxPolygonVertices, zigzag, Plane(0, 1, 0, 0), outCount, out.data(), capCount, caps.data()));
    EXPECT_EQ(outCount, kMaxPolygonVertices);
    EXPECT_EQ(capCount, kMaxPolygonVertices - 1); // 254 crossing edges
}

TEST(FrustumGeometry, ProjectedBoundsAreClampedToTheScreen)
{
    Matrix4x4f projection;
    projection.SetPerspective(90, 1, 1, 100);
    // A quad at depth 10 spanning x from -30 to 5 (beyond the left edge), y from -2 to 2.
    const Vector3f quad[4] = {{-30, -2, -10}, {5, -2, -10}, {5, 2, -10}, {-30, 2, -10}};
    const uint8_t counts[1] = {4};
    MinMaxAABB bounds;
    AddClippedPolygonsToProjectedBounds(quad, counts, 1, Plane(0, 0, -1, -1), projection, bounds);
    EXPECT_EQ(bounds.m_Min.x, -1.0f);
    EXPECT_NEAR(bounds.m_Max.x, 0.5f, 1e-6f);
    EXPECT_NEAR(bounds.m_Min.y, -0.2f, 1e-6f);
    EXPECT_NEAR(bounds.m_Max.y, 0.2f, 1e-6f);

    // A polygon entirely behind the plane adds nothing.
    MinMaxAABB none;
    AddClippedPolygonsToProjectedBounds(quad, counts, 1, Plane(0, 0, 1, 0), projection, none);
    EXPECT_TRUE(none.IsEmpty());
}

TEST(FrustumGeometry, LightCasterHull)
{
    Matrix4x4f ortho, inverse;
    ortho.SetOrtho(-1, 1, -1, 1, 1, 3);
    ASSERT_TRUE(InvertMatrix4x4Full(ortho, inverse));
    Vector3f corners[8];
    CalculateFrustumCorners(inverse, corners); // box x, y in [-1, 1], z in [-3, -1]

    // Scene bounds away from the frustum: nothing, and the output stays as it was.
    dynamic_array<Vector3f> out;
    out.push_back(Vector3f(7, 7, 7));
    CalculateLightCasterHull(corners, Vector3f(0, -1, 0), MinMaxAABB(Vector3f(10, 10, 10), Vector3f(11, 11, 11)), out);
    ASSERT_EQ(out.size(), 1u);

    // Scene bounds around the frustum, light shining down: each frustum point, then its
    // projection up to the scene's top face (y = 5).
    out.clear();
    const MinMaxAABB scene(Vector3f(-10, -10, -10), Vector3f(10, 5, 10));
    CalculateLightCasterHull(corners, Vector3f(0, -1, 0), scene, out);
    ASSERT_FALSE(out.empty());
    ASSERT_EQ(out.size() % 2, 0u);
    for (size_t i = 0; i < out.size(); i += 2)
    {
        const Vector3f& p = out[i];
        EXPECT_LE(std::fabs(p.x), 1.0f + 1e-5f);
        EXPECT_TRUE(p.z >= -3.0f - 1e-5f && p.z <= -1.0f + 1e-5f);
        EXPECT_TRUE(Near(out[i + 1], Vector3f(p.x, 5.0f, p.z), 1e-5f));
    }

    // Scene bounds cutting the frustum: every point lies inside the scene bounds.
    out.clear();
    const MinMaxAABB cut(Vector3f(0, -10, -2), Vector3f(10, 10, 10));
    CalculateLightCasterHull(corners, Normalize(Vector3f(1, -1, 0)), cut, out);
    ASSERT_FALSE(out.empty());
    for (const Vector3f& p : out)
    {
        EXPECT_GE(p.x, -1e-5f);
        EXPECT_GE(p.z, -2.0f - 1e-5f);
    }
}

TEST(FrustumGeometry, SpotLightPyramid)
{
    Matrix4x4f light;
    light.SetTR(Vector3f(1, 2, 3), Quaternionf::identity());
    Vector3f p[5];
    CalculateSpotLightPyramid(10, 1, light, p);
    EXPECT_EQ(p[0], Vector3f(1, 2, 3));
    EXPECT_EQ(p[1], Vector3f(-9, -8, 13));
    EXPECT_EQ(p[2], Vector3f(11, -8, 13));
    EXPECT_EQ(p[3], Vector3f(11, 12, 13));
    EXPECT_EQ(p[4], Vector3f(-9, 12, 13));
}
