/*
 * Places newborn particles on or in an emitter shape and turns their velocity to suit.
 * AwakeFromLoad resolves the mesh, links to it and caches its vertices and triangles; Start then
 * picks a point and a direction per particle, from that cache or by formula, and hands both to
 * Place. Place builds on the position and speed already stored, so InitialModule must have filled
 * the particle first. Random draws come from the module's own stream, so adding or reordering one
 * changes later placements. CalculateProceduralBounds repeats the shapes' extents without drawing.
 */
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"

#include "Runtime/Filters/Mesh/TriStripper.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/ParticleSystemTransfer.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kTwoPi = 6.2831855f;

// Zero stands for "no direction": it covers vectors too short to divide by, and a NaN length,
// which fails the test.
Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float m = Magnitude(v);
    return m > 1e-5f ? v / m : Vector3f::zero;
}

// (cos t, sin t) normalised as a 2-vector; (0, 0) when it is not longer than 1e-5.
void UnitCircle(float theta, float& c, float& s)
{
    c = std::cos(theta);
    s = std::sin(theta);
    const float m = std::sqrt(c * c + s * s);
    if (m > 1e-5f)
    {
        c /= m;
        s /= m;
    }
    else
        c = s = 0.0f;
}

Vector3f RandomUnitVector(Rand& random)
{
    // An even height plus an even angle spreads directions evenly over the sphere, because slices
    // of equal height have equal area.
    const float z = 1.0f - 2.0f * random.GetFloat();
    const float theta = kTwoPi * (1.0f - random.GetFloat());
    // Rounding could take 1 - z x z just below 0, and the square root would then be a NaN.
    const float q = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return Vector3f(q * std::cos(theta), q * std::sin(theta), z);
}

// A direction of the cone from one disc point: (r cos t sin a, r sin t sin a, cos a).
Vector3f ConeDirection(Rand& random, float sinA, float cosA)
{
    const float theta = kTwoPi * (1.0f - random.GetFloat());
    // The square root evens out the density over the disc: a quarter of the points fall within
    // half the radius, which holds a quarter of the area.
    const float r = std::sqrt(1.0f - random.GetFloat());
    return Vector3f(r * std::cos(theta) * sinA, r * std::sin(theta) * sinA, cosA);
}

// Adding 1 makes 255 neutral: 200 x 256 >> 8 = 200, while a vertex value of 127 gives 200 x 128 >>
// 8 = 100.
ColorRGBA32 TintByVertexColor(const ColorRGBA32& particle, const ColorRGBA32& vertex)
{
    ColorRGBA32 out;
    for (int c = 0; c < 4; ++c)
        out[c] = uint8_t((uint32_t(particle[c]) * (uint32_t(vertex[c]) + 1)) >> 8);
    return out;
}
} // namespace

ShapeModule::ShapeModule() : ParticleSystemModule(true), random(0) {}

// The mesh's user list must not keep a node that is about to be destroyed.
ShapeModule::~ShapeModule() { meshUserNode.RemoveFromList(); }

template <typename TransferFunction>
void ShapeModule::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TransferBase(transfer);
    transfer.Transfer(type, "type");
    transfer.Transfer(radius, "radius");
    transfer.Transfer(angle, "angle");
    transfer.Transfer(length, "length");
    transfer.Transfer(boxX, "boxX");
    transfer.Transfer(boxY, "boxY");
    transfer.Transfer(boxZ, "boxZ");
    transfer.Transfer(placementMode, "placementMode");
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(randomDirection, "randomDirection");
    transfer.Align();
}
QUARN_INSTANTIATE_TRANSFERS(ShapeModule)

void ShapeModule::CheckConsistency()
{
    // The comparisons below are written so that a NaN radius, length or box side falls to the
    // lower bound.
    type = std::clamp<int32_t>(type, kSphere, kConeVolumeShell);
    placementMode = std::clamp<int32_t>(placementMode, kVertex, kTriangle);
    angle = ClampOrLow(angle, 0.0f, 90.0f);
    radius = radius > 0.01f ? radius : 0.01f;
    length = length > 0.0f ? length : 0.0f;
    boxX = boxX > 0.0f ? boxX : 0.0f;
    boxY = boxY > 0.0f ? boxY : 0.0f;
    boxZ = boxZ > 0.0f ? boxZ : 0.0f;
}

void ShapeModule::ResetSeed(const ParticleSystemInitialState& initialState)
{
    // With a nonzero system seed the same placements come back after each reset; 0 takes a fresh
    // seed from the shared counter.
    random.SetSeed(initialState.randomSeed != 0 ? initialState.randomSeed : NextParticleSystemSeed());
}

void ShapeModule::AwakeFromLoad(ParticleSystem& owner, const ParticleSystemInitialState& initialState)
{
    // On a repeated load the node may still hang in the previous mesh's list, so it is unlinked
    // before it joins another.
    meshUserNode.RemoveFromList();
    system = &owner;
    meshUserNode.owner = &owner;
    mesh = m_Mesh.Resolve();
    if (mesh)
        mesh->GetObjectUsers().PushBack(meshUserNode);
    // Needs the mesh resolved above, and may clear it again if its topology cannot be sampled.
    BuildMeshCache();
    ResetSeed(initialState);
}

void ShapeModule::BuildMeshCache()
{
    // Emptied before the early returns, so an unusable mesh leaves empty caches, and Start then
    // leaves the particles where they are.
    vertexCache.clear();
    triangleCache.clear();
    totalArea = 0.0f;
    if (!mesh || mesh->GetSubMeshCount() < 1)
        return;
    const SubMesh& submesh = mesh->GetSubMesh(0);
    const uint16_t* indices = mesh->GetSubMeshIndexPointer(0);
    const VertexData& vertexData = mesh->GetVertexData();
    const StrideIterator<Vector3f> positions = vertexData.GetPositionCursor();
    // Declared outside the branch because indices may point into it until the triangle loop ends.
    dynamic_array<uint16_t> expanded(kMemTempAlloc);
    int triangleCount = 0;
    if (indices && submesh.topology == kTopologyTriangleStrip)
    {
        triangleCount = CountTrianglesInStrip(indices, int(submesh.indexCount));
        expanded.resize_uninitialized(size_t(triangleCount) * 3);
        StripToTriangles(indices, int(submesh.indexCount), expanded.data());
        indices = expanded.data();
    }
    else if (indices && submesh.topology == kTopologyTriangles)
        triangleCount = int(submesh.indexCount / 3);
    else
    {
        // Neither a triangle list nor a strip, or no indices at all: with the pointer cleared,
        // Start and CalculateProceduralBounds treat the shape as having no mesh.
        mesh = nullptr;
        return;
    }
    if (!positions.pointer)
        return;
    const uint32_t vertexCount = mesh->GetVertexCount();
    triangleCache.reserve(size_t(triangleCount));
    for (int t = 0; t < triangleCount; ++t)
    {
        ShapeMeshTriangle triangle;
        bool inside = true;
        for (int k = 0; k < 3; ++k)
        {
            triangle.indices[k] = indices[t * 3 + k];
            inside = inside && triangle.indices[k] < vertexCount;
        }
        // An index past the vertices would read past them; such a triangle cannot be drawn
        // either, so it is left out.
        if (!inside)
            continue;
        const Vector3f& a = positions[triangle.indices[0]];
        const Vector3f& b = positions[triangle.indices[1]];
        const Vector3f& c = positions[triangle.indices[2]];
        // Half the cross product's length: edges (2, 0, 0) and (0, 3, 0) give 6 / 2 = 3.
        triangle.area = 0.5f * Magnitude(Cross(b - a, c - a));
        totalArea += triangle.area;
        triangleCache.push_back(triangle);
    }
    // Largest first, so the running sum in SampleMeshSurface tends to reach its target after few
    // steps. The stable sort keeps equal areas in mesh order, so a given seed picks the same
    // triangles.
    std::stable_sort(triangleCache.begin(), triangleCache.end(), [](const ShapeMeshTriangle& x, const ShapeMeshTriangle& y) { return x.area > y.area; });

    const StrideIterator<Vector3f> normals = vertexData.GetNormalCursor();
    const StrideIterator<ColorRGBA32> colors = vertexData.GetColorCursor();
    // The cache keeps the mesh's vertex numbering, so the triangles' indices address it directly.
    vertexCache.resize_uninitialized(vertexCount);
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        ShapeMeshVertex& out = vertexCache[v];
        out.position = positions[int(v)];
        // A zero normal passes through NormalizeOrZero in Place as zero, so without a random
        // direction the particle gets no velocity. White in the next line leaves the particle's
        // colour unchanged.
        out.normal = normals.pointer ? normals[int(v)] : Vector3f::zero;
        out.color = colors.pointer ? colors[int(v)] : ColorRGBA32(255, 255, 255, 255);
    }
}

void SampleMeshVertex(Vector3f& position, Vector3f& normal, ColorRGBA32& color, const ShapeMeshVertex* vertices, size_t vertexCount,
                      Rand& random)
{
    // The count must not be 0, since the remainder would be undefined; Start checks the cache
    // first.
    const ShapeMeshVertex& v = vertices[random.Get() % vertexCount];
    position = v.position;
    normal = v.normal;
    color = v.color;
}

void SampleMeshSurface(Vector3f& position, Vector3f& normal, ColorRGBA32& color, const ShapeMeshVertex* vertices,
                       const ShapeMeshTriangle* triangles, size_t triangleCount, float totalArea, Rand& random, bool edgeMode)
{
    // Picks a triangle with a chance proportional to its area. With areas 6, 3 and 1, a draw of
    // 0.3 gives the target 7; the sums run 6, 9, so the second is taken.
    const float target = (1.0f - random.GetFloat()) * totalArea;
    // The first triangle is the fallback: totalArea was summed in mesh order, so rounding can
    // leave this sum slightly below the target.
    size_t picked = 0;
    float sum = 0.0f;
    for (size_t t = 0; t < triangleCount; ++t)
    {
        sum += triangles[t].area;
        if (sum >= target)
        {
            picked = t;
            break;
        }
    }
    float a = random.GetFloat();
    float b = random.GetFloat();
    // Two free draws cover a parallelogram; the half beyond the triangle is folded back. 0.8 and
    // 0.6 become 0.2 and 0.4, which leaves c = 0.4.
    if (a + b > 1.0f)
    {
        a = 1.0f - a;
        b = 1.0f - b;
    }
    float c = 1.0f - a - b;
    if (edgeMode)
    {
        // One weight is shared out between the other two, which moves the point onto the opposite
        // edge and keeps the sum at 1: 0.2, 0.4, 0.4 becomes 0, 0.5, 0.5 in the first case.
        switch (random.Get() % 3)
        {
        case 0:
            b += a * 0.5f;
            c += a * 0.5f;
            a = 0.0f;
            break;
        case 1:
            a += b * 0.5f;
            c += b * 0.5f;
            b = 0.0f;
            break;
        default:
            a += c * 0.5f;
            b += c * 0.5f;
            c = 0.0f;
            break;
        }
    }
    const ShapeMeshTriangle& triangle = triangles[picked];
    const ShapeMeshVertex& v0 = vertices[triangle.indices[0]];
    const ShapeMeshVertex& v1 = vertices[triangle.indices[1]];
    const ShapeMeshVertex& v2 = vertices[triangle.indices[2]];
    position = v0.position * a + v1.position * b + v2.position * c;
    normal = v0.normal * a + v1.normal * b + v2.normal * c;
    ColorRGBAf mixed = v0.color.ToRGBAf() * a + v1.color.ToRGBAf() * b + v2.color.ToRGBAf() * c;
    color = ColorRGBA32(mixed);
}

void ShapeModule::Place(const ParticleSystemState& state, ParticleSystemParticles& particles, const Matrix4x4f& emitterMatrix, size_t i,
                        Vector3f p, Vector3f d, bool withRandomDirection)
{
    // Replaces the shape's direction by one from the whole sphere. The flat cone cases pass false,
    // having drawn a direction within the cone already.
    if (withRandomDirection)
        d = RandomUnitVector(random);
    d = NormalizeOrZero(d);
    // emitterScale stretches the point only and leaves the direction and speed alone.
    const Vector3f placed = emitterMatrix.MultiplyVector3(Scale(p, state.emitterScale));
    particles.position[i] += placed;
    // The old velocity supplies just its length: (0, 0, 5) with d = (1, 0, 0) becomes the matrix
    // applied to (5, 0, 0).
    particles.velocity[i] = emitterMatrix.MultiplyVector3(d * Magnitude(particles.velocity[i]));
    if (particles.usesAxisOfRotation)
    {
        // The axis is square to both z and the direction. For a unit d the squared length is the
        // squared sine of their angle, so within about 5.7 degrees of z the position is tried
        // instead, and then the y axis, which keeps Normalize away from a near-zero vector.
        Vector3f axis = Cross(Vector3f::zAxis, d);
        if (SqrMagnitude(axis) <= 0.01f)
            axis = Cross(Vector3f::zAxis, placed);
        if (SqrMagnitude(axis) <= 0.01f)
            axis = Vector3f::yAxis;
        particles.axisOfRotation[i] = Normalize(axis);
    }
}

void ShapeModule::Start(const ParticleSystemInitialState&, const ParticleSystemState& state, ParticleSystemParticles& particles,
                        const Matrix4x4f& emitterMatrix, size_t from)
{
    // Degrees to radians, measured from the z axis: 30 gives sinA = 0.5 and cosA = 0.866.
    const float alpha = angle / 360.0f * kTwoPi;
    const float sinA = std::sin(alpha), cosA = std::cos(alpha);
    const size_t count = particles.array_size();
    if (type == kMesh)
    {
        if (!mesh || vertexCache.empty() || triangleCache.empty())
            return;
        for (size_t i = from; i < count; ++i)
        {
            Vector3f p, n;
            ColorRGBA32 m;
            if (placementMode == kVertex)
                SampleMeshVertex(p, n, m, vertexCache.data(), vertexCache.size(), random);
            else
                SampleMeshSurface(p, n, m, vertexCache.data(), triangleCache.data(), triangleCache.size(), totalArea, random,
                                  placementMode == kEdge);
            Place(state, particles, emitterMatrix, i, p, n, randomDirection);
            // The vertex colour tints the start colour set by InitialModule, so that must be
            // stored by now.
            particles.color[i] = TintByVertexColor(particles.color[i], m);
        }
        return;
    }
    for (size_t i = from; i < count; ++i)
    {
        Vector3f p, d;
        // A copy per particle, because some cases below deal with the random direction themselves
        // and switch it off for Place.
        bool withRandomDirection = randomDirection;
        switch (type)
        {
        case kSphere:
        case kHemisphere:
        case kSphereShell:
        case kHemisphereShell:
        {
            const float z = 1.0f - 2.0f * random.GetFloat();
            const float theta = kTwoPi * (1.0f - random.GetFloat());
            // The cube root evens out the density by volume: a draw of 0.125 gives half the
            // radius, and that inner ball holds an eighth of the volume. Shells skip this draw.
            const float s = (type == kSphere || type == kHemisphere) ? radius * std::pow(random.GetFloat(), 1.0f / 3.0f) : radius;
            const float q = std::sqrt(std::max(0.0f, 1.0f - z * z));
            p = Vector3f(q * std::cos(theta), q * std::sin(theta), z) * s;
            // Mirroring the lower half upwards keeps the spread even and needs no further draw.
            if (type == kHemisphere || type == kHemisphereShell)
                p.z = std::fabs(p.z);
            // Points outward from the centre; Place normalises it.
            d = p;
            break;
        }
        case kCone:
        {
            const float theta = kTwoPi * (1.0f - random.GetFloat());
            const float r = std::sqrt(1.0f - random.GetFloat());
            const float c = std::cos(theta), s = std::sin(theta);
            p = Vector3f(r * c * radius, r * s * radius, 0.0f);
            // By default position and direction share one disc point, so particles at the centre
            // go straight along z and those at the rim lean by the full angle. A random direction
            // uses a second, independent disc point.
            d = randomDirection ? ConeDirection(random, sinA, cosA) : Vector3f(r * c * sinA, r * s * sinA, cosA);
            withRandomDirection = false;
            break;
        }
        case kBox:
        {
            const float u1 = random.GetFloat(), u2 = random.GetFloat(), u3 = random.GetFloat();
            // Each side is centred on the origin: boxX = 4 with a draw of 0.25 gives x = 1.
            p = Vector3f(boxX * (0.5f - u1), boxY * (0.5f - u2), boxZ * (0.5f - u3));
            d = Vector3f::zAxis;
            break;
        }
        case kConeShell:
        {
            float c, s;
            UnitCircle(kTwoPi * (1.0f - random.GetFloat()), c, s);
            p = Vector3f(c * radius, s * radius, 0.0f);
            d = randomDirection ? ConeDirection(random, sinA, cosA) : Vector3f(c * sinA, s * sinA, cosA);
            withRandomDirection = false;
            break;
        }
        case kConeVolume:
        {
            const float theta = kTwoPi * (1.0f - random.GetFloat());
            const float r = std::sqrt(1.0f - random.GetFloat());
            const float c = std::cos(theta), s = std::sin(theta);
            const Vector3f e(r * c * sinA, r * s * sinA, cosA);
            // From the base disc the point moves along its own slanted line by up to length. The
            // vector e is shorter than 1 inside the rim (r = 0.5 at 30 degrees gives about 0.9),
            // so it is normalised to make the distance exact.
            p = Vector3f(r * c * radius, r * s * radius, 0.0f) + NormalizeOrZero(e) * (random.GetFloat() * length);
            d = e;
            // withRandomDirection stays as set, so for the volume cones a random direction covers
            // the whole sphere; CalculateProceduralBounds makes the same distinction.
            break;
        }
        default: // kConeVolumeShell
        {
            float c, s;
            UnitCircle(kTwoPi * (1.0f - random.GetFloat()), c, s);
            const Vector3f e(c * sinA, s * sinA, cosA);
            p = Vector3f(c * radius, s * radius, 0.0f) + NormalizeOrZero(e) * (random.GetFloat() * length);
            d = e;
            break;
        }
        }
        Place(state, particles, emitterMatrix, i, p, d, withRandomDirection);
    }
}

void ShapeModule::CalculateProceduralBounds(MinMaxAABB& bounds, const Vector3f& emitterScale, float shortestTravel, float longestTravel) const
{
    const float alpha = angle / 360.0f * kTwoPi;
    const float sinA = std::sin(alpha), cosA = std::cos(alpha);
    Vector3f lo, hi;
    switch (type)
    {
    case kSphere:
    case kSphereShell: lo = Vector3f(-radius, -radius, -radius), hi = Vector3f(radius, radius, radius); break;
    case kHemisphere:
    case kHemisphereShell: lo = Vector3f(-radius, -radius, 0), hi = Vector3f(radius, radius, radius); break;
    case kCone:
    case kConeShell: lo = Vector3f(-radius, -radius, 0), hi = Vector3f(radius, radius, 0); break;
    case kBox: hi = Vector3f(boxX, boxY, boxZ) * 0.5f, lo = -hi; break;
    case kMesh:
        if (mesh && mesh->GetSubMeshCount() > 0)
        {
            const AABB& box = mesh->GetSubMesh(0).localAABB;
            lo = box.GetMin();
            hi = box.GetMax();
        }
        break;
    default:
    {
        // The far end is the widest: radius 1, length 2 and 30 degrees give a half-width of 1 + 2
        // x 0.5 = 2 and a height of 1.73.
        const float c = radius + length * sinA;
        lo = Vector3f(-c, -c, 0);
        hi = Vector3f(c, c, length * cosA);
        break;
    }
    }
    // Scaled as Place scales the points, so the box fits the births.
    lo = Scale(lo, emitterScale);
    hi = Scale(hi, emitterScale);
    Vector3f dmin, dmax;
    float x = shortestTravel, a = longestTravel;
    const bool cone = type == kCone || type == kConeShell || type == kConeVolume || type == kConeVolumeShell;
    if (randomDirection)
    {
        // Only these two cones keep random directions within their angle.
        if (type == kCone || type == kConeShell)
            dmin = Vector3f(-sinA, -sinA, 0), dmax = Vector3f(sinA, sinA, 1);
        else
        {
            dmin = Vector3f(-1, -1, -1), dmax = Vector3f(1, 1, 1);
            // Directions cover the whole sphere here, so a backward travel reaches as far as a
            // forward one and only its size counts.
            x = std::fabs(x);
            a = std::fabs(a);
        }
    }
    else if (type == kHemisphere || type == kHemisphereShell)
        dmin = Vector3f(-1, -1, 0), dmax = Vector3f(1, 1, 1);
    else if (type == kBox)
        dmin = Vector3f(0, 0, 0), dmax = Vector3f(0, 0, 1);
    else if (cone)
        dmin = Vector3f(-sinA, -sinA, 0), dmax = Vector3f(sinA, sinA, 1);
    else
        dmin = Vector3f(-1, -1, -1), dmax = Vector3f(1, 1, 1);
    // Joins the birth box with the reach of the travel. With lo = -1, hi = 1, directions from -0.5
    // to 0.5, shortest travel 0 and longest 4, the axis runs from -1 - 2 = -3 to 1 + 2 = 3.
    for (int k = 0; k < 3; ++k)
    {
        bounds.m_Min[k] = std::min({dmax[k] * x, dmin[k] * x, lo[k] + dmin[k] * a, lo[k]});
        bounds.m_Max[k] = std::max({hi[k], hi[k] + dmax[k] * a, dmin[k] * x, dmax[k] * x});
    }
}
