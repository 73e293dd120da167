#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Math/Tests/MathTestHelpers.h"

#include <limits>

using mathtest::Near;

TEST(Intersection, BoxAgainstBox)
{
    const AABB unit(Vector3f::zero, Vector3f::one);
    struct Case
    {
        Vector3f otherCenter;
        bool strict, inclusive;
    };
    const Case cases[] = {
        {{2, 0, 0}, false, true},  // faces touch
        {{1.5f, 0, 0}, true, true},
        {{0, -2, 0}, false, true},
        {{0, 0, 2.01f}, false, false},
        {{1.9f, 1.9f, 1.9f}, true, true},
        {{1.9f, 1.9f, 2.1f}, false, false}, // apart on z only
    };
    for (const Case& c : cases)
    {
        const AABB other(c.otherCenter, Vector3f::one);
        EXPECT_EQ(IntersectAABBAABB(unit, other), c.strict) << c.otherCenter.x << " " << c.otherCenter.z;
        EXPECT_EQ(IntersectAABBAABBInclusive(unit, other), c.inclusive);
    }
}

TEST(Intersection, BoxAgainstSphere)
{
    const AABB unit(Vector3f::zero, Vector3f::one);
    EXPECT_FALSE(IntersectAABBSphere(unit, Sphere(Vector3f(3, 0, 0), 2))); // exactly radius from a face
    EXPECT_TRUE(IntersectAABBSphere(unit, Sphere(Vector3f(2.9f, 0, 0), 2)));
    EXPECT_TRUE(IntersectAABBSphere(unit, Sphere(Vector3f(0, 0, 0), 0.1f)));
    // Near a corner: the distance is to the corner, not to a face.
    EXPECT_FALSE(IntersectAABBSphere(unit, Sphere(Vector3f(2, 2, 2), 1.7f)));
    EXPECT_TRUE(IntersectAABBSphere(unit, Sphere(Vector3f(2, 2, 2), 1.8f)));
}

TEST(Intersection, BoxAgainstPlanes)
{
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 2, 3));
    struct Case
    {
        Plane plane;
        bool passes;
    };
    const Case cases[] = {
        {Plane(1, 0, 0, -1), true}, // box touches the plane from behind: distance + radius = 0
        {Plane(1, 0, 0, -1.01f), false},
        {Plane(1, 0, 0, 1), true},
        {Plane(0, -1, 0, 2), true},
        {Plane(0, -1, 0, -2.5f), false},
        {Plane(0, 0, 1, 100), true},
        {Plane(Normalize(Vector3f(1, 1, 0)), -3.0f / std::sqrt(2.0f) + 0.01f), true},
        {Plane(Normalize(Vector3f(1, 1, 0)), -3.0f / std::sqrt(2.0f) - 0.01f), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IntersectAABBPlanes(box, &c.plane, 1), c.passes) << c.plane.d;
        // In a frustum of five always-passing planes the one plane decides.
        Plane frustum[6];
        for (Plane& p : frustum)
            p = Plane(0, 0, 1, 1000);
        frustum[3] = c.plane;
        EXPECT_EQ(IntersectAABBFrustum(box, frustum), c.passes);
    }
}

TEST(Intersection, MaskedPlanesReadOnlyTheSelectedPlanes)
{
    const AABB box(Vector3f::zero, Vector3f::one);
    EXPECT_TRUE(IntersectAABBPlanesMasked(box, nullptr, 0u));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    Plane planes[3] = {Plane(1, 0, 0, -10), Plane(nan, nan, nan, nan), Plane(0, 1, 0, 5)};
    EXPECT_TRUE(IntersectAABBPlanesMasked(box, planes, 0b100u));
    EXPECT_FALSE(IntersectAABBPlanesMasked(box, planes, 0b101u));
    planes[2] = Plane(0, 1, 0, -5);
    EXPECT_FALSE(IntersectAABBPlanesMasked(box, planes, 0b100u));
    // Only the planes below the highest set bit are looked at: a mask of 0b1 never reads
    // past plane 0 (the array here has one element).
    const Plane one[1] = {Plane(0, 0, 1, 0)};
    EXPECT_TRUE(IntersectAABBPlanesMasked(box, one, 0b1u));
}

TEST(Intersection, MaxNegativePlaneDistance)
{
    const Plane planes[3] = {Plane(1, 0, 0, -0.5f), Plane(0, 1, 0, -2.0f), Plane(0, 0, 1, 5.0f)};
    // 0.5 behind the first plane, 2 behind the second: the nearest depth wins.
    EXPECT_EQ(MaxNegativePlaneDistance(Vector3f::zero, planes, 3), 0.5f);
    EXPECT_EQ(MaxNegativePlaneDistance(Vector3f(1, 3, 0), planes, 3), 0.0f);
    EXPECT_EQ(MaxNegativePlaneDistance(Vector3f(0.5f, 3, 0), planes, 3), 0.0f); // on a plane
    EXPECT_EQ(MaxNegativePlaneDistance(Vector3f::zero, planes, 0), 0.0f);
    EXPECT_EQ(MaxNegativePlaneDistance(Vector3f::zero, planes, -1), 0.0f);
}

TEST(Intersection, RayAndSegmentAgainstPlane)
{
    const Plane ground(0, 1, 0, 0);
    float t = 42.0f;
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 1, 0), Vector3f(1, 0, 0)), ground, &t));
    EXPECT_EQ(t, 42.0f); // parallel: untouched
    EXPECT_TRUE(IntersectRayPlane(Ray(Vector3f(0, 4, 0), Vector3f(0, -2, 0)), ground, &t));
    EXPECT_EQ(t, 2.0f); // the direction need not be unit length
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 4, 0), Vector3f(0, 1, 0)), ground, &t));
    EXPECT_EQ(t, -4.0f); // behind the origin: written, not a hit
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 0, 0), Vector3f(0, 1, 0)), ground, &t));
    EXPECT_EQ(t, 0.0f); // at the origin: not a hit

    Vector3f hit;
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(1, 2, 0), Vector3f(1, -2, 0), ground, &hit));
    EXPECT_EQ(hit, Vector3f(1, 0, 0));
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(1, 0, 0), Vector3f(1, 3, 0), ground, &hit)); // end point counts
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(1, 1, 0), Vector3f(1, 3, 0), ground, &hit));
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 1, 0), Vector3f(5, 1, 0), ground, &hit));

    EXPECT_EQ(TriangleArea(Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(0, 3, 0)), 6.0f);
    EXPECT_EQ(TriangleArea(Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(2, 2, 2)), 0.0f);
}
