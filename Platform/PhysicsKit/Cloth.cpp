// Our position-based cloth solver. A step integrates the particles' velocities under gravity
// and the external acceleration into predicted positions, then relaxes the constraints in
// order, `solverIterations` times: stretch (edges of the triangles), bend (the far corners of
// triangles sharing an edge), pressure (the enclosed volume), constraint targets, collision
// with the scene's shapes. Velocities come from the corrected positions; damping takes out a
// share of the relative speed along each edge. Tearing splits a vertex of an overstretched
// edge by the plane across the edge: the triangles on the far side get a new particle. All
// loops run in index order, so a step depends only on the cloth and its scene, never on the
// thread that runs it.
#include "Platform/PhysicsKit/PhysicsKitInternal.h"

#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace PhysicsKit
{
// Named, not anonymous: the solver state below holds these types.
namespace clothsolver
{
// Goes up once a mesh has passed the checks in CreateClothMesh and down when its last reference is
// released, so a count above zero after shutdown means somebody still holds a mesh.
std::atomic<int> gLiveClothMeshes{0};
constexpr char kClothMagic[4] = {'Q', 'P', 'K', 'C'};
constexpr uint32_t kClothVersion = 1;
// Five 4-byte fields: magic at 0, version at 4, flags at 8, vertex count at 12, triangle count at
// 16. CookClothMesh writes them in this order and CreateClothMesh reads them at these offsets.
constexpr uint32_t kClothHeaderSize = 20;
// Tears in one step, so an overstretched sheet comes apart over a few steps, not at once.
constexpr int kMaxTearsPerStep = 16;

// Must stay three packed floats: SetPositions, GetPositions, Write and ReadPerParticle copy it as
// 12 raw bytes to or from the caller's memory.
struct V3
{
    float x, y, z;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float Length(V3 a) { return std::sqrt(Dot(a, a)); }
inline V3 FromKit(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 ToKit(V3 v) { return Vec3{v.x, v.y, v.z}; }
inline btVector3 ToBt(V3 v) { return btVector3(v.x, v.y, v.z); }
inline V3 FromBtV(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }

uint32_t ReadU32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// A PBD stiffness that reaches the given share over the iterations of a step.
float IterationStiffness(float stiffness, int iterations)
{
    stiffness = std::clamp(stiffness, 0.0f, 1.0f);
    // After n passes a share (1 - k)^n of the error is left, and this picks k so that the
    // remainder is 1 - stiffness. With stiffness 0.75 and 2 iterations k is 1 - sqrt(0.25) = 0.5,
    // and two passes leave 0.5 * 0.5 = 0.25. The max keeps the exponent finite for a count of 0.
    return 1.0f - std::pow(1.0f - stiffness, 1.0f / float(std::max(iterations, 1)));
}

// A distance constraint between two particles. In the `edges` list a is below b, which the lookup
// in SelfCollide depends on; in `bends` the two have no fixed order.
struct Edge
{
    uint32_t a, b;
    float rest;
};

// Ties one particle to a place on a shape. The shape is not owned, so ForgetShapeInCloths has to
// drop the record before the shape goes. One particle may have several records, and Attach then
// leaves it where the last of them puts it.
struct Attachment
{
    uint32_t particle;
    Shape* shape;
    V3 local; // in the shape's frame
    uint32_t flags;
};

// A shape the cloth may touch this step, with its pose and the box around it.
struct Collider
{
    Shape* shape;
    btTransform pose;
    // World bounds already grown by the margin in GatherColliders. AttachToShape leaves them
    // unset, because ClosestSurface reads just the shape and the pose.
    btVector3 min, max;
};
} // namespace clothsolver
using namespace clothsolver;

// Shared by reference count: the creator holds the first reference, each Cloth adds one in its
// constructor and gives it back in its destructor, and ReleaseClothMesh deletes the mesh at zero.
class ClothMesh
{
public:
    int references = 1;
    uint32_t flags = 0;
    std::vector<Vec3> points;
    std::vector<uint32_t> triangles; // three per triangle
};

// The solver state. The arrays indexed by particle run in parallel, so whatever raises `count`
// must extend all of them; Split is the place that does so after construction.
struct Cloth::Impl
{
    ClothDesc desc;
    uint32_t count = 0; // particles
    // x is the position at the end of the last step, p the prediction the constraints correct, v
    // the velocity. rest is the placement at creation, which rest lengths and masses are derived
    // from, even after tearing.
    std::vector<V3> x, p, v, rest;
    // w is the inverse mass, and 0 marks an attached particle that no constraint may move. mass
    // keeps the real value meanwhile, so that w can be restored on release and the reactions on
    // bodies can be computed.
    std::vector<float> w, mass;
    // A particle of the original mesh is its own parent. One made by Split names the particle it
    // was split from, which may itself have come from a split.
    std::vector<uint32_t> parent;
    std::vector<uint32_t> triangles;
    std::vector<Edge> edges, bends;
    std::vector<Attachment> attachments;
    // 1 while at least one attachment holds the particle, otherwise 0. GetAttachedParticleCount
    // adds these up, so no other value may be stored.
    std::vector<uint8_t> attached;
    std::vector<V3> targets, targetNormals;
    std::vector<ClothConstrainCoefficients> coefficients;
    bool hasTargets = false, hasTargetNormals = false, hasCoefficients = false;
    // Signed volume at creation, in the sense of Volume(). Tearing does not change it, so the
    // pressure goes on aiming at the original size.
    float restVolume = 0.0f;
    bool sleeping = false;
    float wakeCounter = 0.39999998f;
    // Rebuilt at each simulated step and kept afterwards, so it holds shape pointers between
    // steps; ForgetShapeInCloths clears those too.
    std::vector<Collider> colliders;
    std::vector<V3> normals;
    // Self collision: particles by grid cell.
    std::vector<uint64_t> cellKeys;
    std::vector<uint32_t> cellOrder;

    void BuildConstraints();
    void ComputeMasses();
    float Volume() const;
    void Step(Scene& scene, float dt);
    void SolveEdges(const std::vector<Edge>& list, float k);
    void SolvePressure(float k);
    void SolveTargets();
    void GatherColliders(Scene& scene);
    void Collide(float dt, bool twoWay);
    void SelfCollide();
    void Damp(float dt);
    void Tear();
    void Attach(float dt, bool respond);
    void TearAttachments();
    void Write();
    bool Split(uint32_t vertex, V3 direction);
};

bool ClothMeshDesc::IsValid() const
{
    const bool small = (flags & kClothMesh16BitIndices) != 0;
    if (numTriangles == 0 || numVertices == 0 || numVertices > kMaxClothParticles || !points || !triangles)
        return false;
    // A point needs 12 bytes, a triangle three indices of 2 or 4 bytes. Larger strides are fine,
    // so the data may sit interleaved with other attributes.
    if (pointStrideBytes < 12 || triangleStrideBytes < (small ? 6u : 12u))
        return false;
    for (uint32_t i = 0; i < numVertices; ++i)
    {
        float c[3];
        // Copied rather than read through a float pointer, since a stride such as 13 leaves the
        // values unaligned.
        std::memcpy(c, static_cast<const uint8_t*>(points) + size_t(i) * pointStrideBytes, 12);
        if (!std::isfinite(c[0]) || !std::isfinite(c[1]) || !std::isfinite(c[2]))
            return false;
    }
    for (uint32_t t = 0; t < numTriangles; ++t)
    {
        const uint8_t* at = static_cast<const uint8_t*>(triangles) + size_t(t) * triangleStrideBytes;
        for (int k = 0; k < 3; ++k)
        {
            uint32_t index;
            if (small)
            {
                uint16_t s;
                std::memcpy(&s, at + 2 * k, 2);
                index = s;
            }
            else
                std::memcpy(&index, at + 4 * k, 4);
            // The solver uses these indices without further bounds checks, so one bad index has to
            // refuse the whole mesh.
            if (index >= numVertices)
                return false;
        }
    }
    return true;
}

bool CookClothMesh(const ClothMeshDesc& desc, Stream& out)
{
    // Checked before the first write, so an invalid description leaves the stream untouched.
    if (!desc.IsValid())
        return false;
    out.storeBuffer(kClothMagic, 4);
    out.storeDword(kClothVersion);
    // The 16-bit flag describes the source arrays and is stored as it came. The body holds 32-bit
    // indices either way, and the loader does not look at the flag to read them.
    out.storeDword(desc.flags & (kClothMesh16BitIndices | kClothMeshTearable));
    out.storeDword(desc.numVertices);
    out.storeDword(desc.numTriangles);
    // Points are written tightly packed whatever their source stride. A mesh of 4 vertices and 2
    // triangles takes 20 + 48 + 24 = 92 bytes.
    for (uint32_t i = 0; i < desc.numVertices; ++i)
        out.storeBuffer(static_cast<const uint8_t*>(desc.points) + size_t(i) * desc.pointStrideBytes, 12);
    const bool small = (desc.flags & kClothMesh16BitIndices) != 0;
    for (uint32_t t = 0; t < desc.numTriangles; ++t)
    {
        const uint8_t* at = static_cast<const uint8_t*>(desc.triangles) + size_t(t) * desc.triangleStrideBytes;
        for (int k = 0; k < 3; ++k)
        {
            uint32_t index;
            if (small)
            {
                uint16_t s;
                std::memcpy(&s, at + 2 * k, 2);
                index = s;
            }
            else
                std::memcpy(&index, at + 4 * k, 4);
            out.storeDword(index);
        }
    }
    return true;
}

// The counts in the header are checked against the cloth limit before anything is read, and
// the body is read in bounded pieces, so a header that claims more than the stream holds fails
// on the missing bytes.
ClothMesh* CreateClothMesh(Stream& in)
{
    uint8_t header[kClothHeaderSize];
    if (!in.readBuffer(header, kClothHeaderSize) || std::memcmp(header, kClothMagic, 4) != 0 || ReadU32(header + 4) != kClothVersion)
        return nullptr;
    const uint32_t flags = ReadU32(header + 8), vertices = ReadU32(header + 12), triangles = ReadU32(header + 16);
    if (vertices == 0 || vertices > kMaxClothParticles || triangles == 0 || triangles > kMaxClothParticles * 4u)
        return nullptr;
    std::vector<uint8_t> body;
    // Computed in 64 bits so that the products cannot wrap before they are compared and cut into
    // pieces.
    const uint64_t size = uint64_t(vertices) * 12 + uint64_t(triangles) * 12;
    constexpr uint64_t kPiece = 1u << 16;
    for (uint64_t done = 0; done < size;)
    {
        const uint32_t piece = uint32_t(std::min(kPiece, size - done));
        // The buffer grows by at most 64 KiB ahead of the data that has really arrived, so memory
        // use follows the stream and not the counts in its header.
        body.resize(size_t(done + piece));
        if (!in.readBuffer(body.data() + done, piece))
            return nullptr;
        done += piece;
    }
    // The mesh has to end its stream: if one more byte can be read, the counts do not match the
    // data and the mesh is refused.
    uint8_t extra;
    if (in.readBuffer(&extra, 1))
        return nullptr;
    auto mesh = std::make_unique<ClothMesh>();
    mesh->flags = flags;
    mesh->points.resize(vertices);
    std::memcpy(mesh->points.data(), body.data(), size_t(vertices) * 12);
    mesh->triangles.resize(size_t(triangles) * 3);
    std::memcpy(mesh->triangles.data(), body.data() + size_t(vertices) * 12, size_t(triangles) * 12);
    // The stream need not come from CookClothMesh, so its promises, finite points and indices in
    // range, are tested again here.
    for (const Vec3& p : mesh->points)
        if (!Finite(p))
            return nullptr;
    for (uint32_t index : mesh->triangles)
        if (index >= vertices)
            return nullptr;
    // Counted after the last check. An earlier return destroys the mesh through its unique_ptr,
    // which would not take the count back down.
    ++gLiveClothMeshes;
    return mesh.release();
}

void ReleaseClothMesh(ClothMesh& mesh)
{
    // The mesh may outlive the caller's own reference: with one cloth made from it the count is 2,
    // and the first release just brings it to 1.
    if (--mesh.references > 0)
        return;
    --gLiveClothMeshes;
    delete &mesh;
}

int GetClothMeshVertexCount(const ClothMesh& mesh) { return int(mesh.points.size()); }
int GetLiveClothMeshCount() { return gLiveClothMeshes.load(); }

bool ClothDesc::IsValid() const
{
    // Written as comparisons that must hold, so NaN fails as well. The other range tests below
    // refuse NaN in the same way.
    auto unit = [](float f) { return f >= 0.0f && f <= 1.0f; };
    // Both tear factors must be at least 1, so that an edge at its rest length does not count as
    // overstretched, and the stretching stiffness must lie above 0, whereas the bending stiffness
    // may be 0.
    return clothMesh && Finite(globalPose.p) && std::isfinite(globalPose.q.x) && std::isfinite(globalPose.q.y) &&
           std::isfinite(globalPose.q.z) && std::isfinite(globalPose.q.w) && thickness > 0.0f && std::isfinite(thickness) &&
           selfCollisionThickness >= 0.0f && density > 0.0f && std::isfinite(density) && unit(bendingStiffness) &&
           stretchingStiffness > 0.0f && stretchingStiffness <= 1.0f && unit(dampingCoefficient) && unit(friction) &&
           pressure >= 0.0f && std::isfinite(pressure) && tearFactor >= 1.0f && std::isfinite(tearFactor) &&
           collisionResponseCoefficient >= 0.0f && unit(attachmentResponseCoefficient) && attachmentTearFactor >= 1.0f &&
           solverIterations >= 1 && solverIterations <= 100 && Finite(externalAcceleration) && collisionGroup < 32;
}

Cloth::Cloth(Scene& scene, const ClothDesc& desc) : m_Scene(&scene), m_Impl(std::make_unique<Impl>())
{
    Impl& c = *m_Impl;
    c.desc = desc;
    userData = desc.userData;
    // Taken through the description's pointer and given back in the destructor, so the mesh stays
    // alive as long as the cloth even if its creator releases it first.
    ++desc.clothMesh->references;
    const ClothMesh& mesh = *desc.clothMesh;
    c.count = uint32_t(mesh.points.size());
    const btTransform pose = PhysicsKit::ToBt(desc.globalPose);
    c.x.resize(c.count);
    for (uint32_t i = 0; i < c.count; ++i)
        c.x[i] = FromBtV(pose * PhysicsKit::ToBt(mesh.points[i]));
    c.p = c.x;
    // The rest state is taken after the pose is applied, so rest lengths and areas are in world
    // units, the same as the positions they are compared with.
    c.rest = c.x;
    c.v.assign(c.count, V3{0, 0, 0});
    c.parent.resize(c.count);
    for (uint32_t i = 0; i < c.count; ++i)
        c.parent[i] = i;
    c.triangles = mesh.triangles;
    c.attached.assign(c.count, 0);
    c.wakeCounter = desc.wakeUpCounter;
    // The order matters: BuildConstraints and ComputeMasses read `rest`, ComputeMasses also reads
    // `attached`, and Volume reads p, so all of these have to be filled before this point.
    c.BuildConstraints();
    c.ComputeMasses();
    c.restVolume = c.Volume();
    // Fills the caller's buffers at once, so they hold the starting shape before the first step.
    c.Write();
}

Cloth::~Cloth()
{
    // Gives back the reference taken in the constructor; the mesh goes too if this was the last
    // one.
    ReleaseClothMesh(*m_Impl->desc.clothMesh);
}

// Edges of the triangles once each, and for every edge shared by two triangles the pair of
// corners across it; rest lengths from the rest positions.
void Cloth::Impl::BuildConstraints()
{
    edges.clear();
    bends.clear();
    std::unordered_map<uint64_t, uint32_t> firstCorner; // edge -> the far corner of its first triangle
    firstCorner.reserve(triangles.size());
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
        for (int k = 0; k < 3; ++k)
        {
            const uint32_t a = triangles[t + k], b = triangles[t + (k + 1) % 3], far = triangles[t + (k + 2) % 3];
            const uint32_t lo = std::min(a, b), hi = std::max(a, b);
            // A triangle that repeats a vertex would give an edge of zero length from a particle
            // to itself.
            if (lo == hi)
                continue;
            // Ordering the ends makes both directions of an edge the same key. Triangles (0,1,2)
            // and (2,1,3) meet on 1-2: the first stores far corner 0, the second arrives with 3,
            // and the result is five edges and one bend between 0 and 3.
            const uint64_t key = (uint64_t(lo) << 32) | hi;
            // The map is used for lookup alone. Edges are appended in triangle order, so their
            // order, which the solver's result depends on, does not vary with the hashing. The
            // same far corner seen again comes from a repeated triangle and adds no bend.
            auto [it, added] = firstCorner.emplace(key, far);
            if (added)
                edges.push_back(Edge{lo, hi, Length(rest[lo] - rest[hi])});
            else if (it->second != far && it->second != ~0u)
            {
                bends.push_back(Edge{it->second, far, Length(rest[it->second] - rest[far])});
                it->second = ~0u; // a third triangle on the edge adds no bend
            }
        }
}

// Each particle carries a third of the area of its triangles times the density.
void Cloth::Impl::ComputeMasses()
{
    mass.assign(count, 0.0f);
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        const uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        const float area = 0.5f * Length(Cross(rest[b] - rest[a], rest[c] - rest[a]));
        // A right triangle with legs of 1 has area 0.5; at density 0.6 each corner gets 0.5 * 0.6
        // / 3 = 0.1.
        const float share = area * desc.density / 3.0f;
        mass[a] += share;
        mass[b] += share;
        mass[c] += share;
    }
    w.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        // A vertex used by no triangle, or just by flat ones, would have mass 0 and an infinite
        // inverse. The floor keeps it finite.
        mass[i] = std::max(mass[i], 1e-6f);
        w[i] = attached[i] ? 0.0f : 1.0f / mass[i];
    }
}

float Cloth::Impl::Volume() const
{
    // Sums signed tetrahedra between the origin and each triangle. The triangle (1,0,0), (0,1,0),
    // (0,0,1) adds 1/6. The parts outside cancel for a closed mesh with consistent winding; for an
    // open sheet the value depends on where the origin is. It reads the predictions, not x.
    float volume = 0.0f;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
        volume += Dot(p[triangles[t]], Cross(p[triangles[t + 1]], p[triangles[t + 2]]));
    return volume / 6.0f;
}

void Cloth::Impl::SolveEdges(const std::vector<Edge>& list, float k)
{
    V3* pos = p.data();
    const float* inv = w.data();
    // Corrections are written at once, so later edges see the moved particles. That makes the
    // result depend on the order of the list.
    for (const Edge& e : list)
    {
        // Two attached ends cannot move, and a zero sum would be divided by below.
        const float wa = inv[e.a], wb = inv[e.b], sum = wa + wb;
        if (sum <= 0.0f)
            continue;
        const V3 d = pos[e.b] - pos[e.a];
        const float length2 = Dot(d, d);
        // Coinciding ends give no direction to push along.
        if (length2 < 1e-18f)
            continue;
        const float length = std::sqrt(length2);
        // The error is shared by inverse mass, so the lighter end moves further. With rest 1,
        // length 1.2, equal weights of 1 and k of 1, s is 0.2 / (1.2 * 2) and each end moves 0.1
        // inwards. A shortened edge gives a negative s and pushes the ends apart.
        const float s = k * (length - e.rest) / (length * sum);
        pos[e.a] = pos[e.a] + d * (s * wa);
        pos[e.b] = pos[e.b] - d * (s * wb);
    }
}

// Keeps the enclosed volume at `pressure` times the rest volume.
void Cloth::Impl::SolvePressure(float k)
{
    const float target = desc.pressure * restVolume;
    const float c = Volume() - target;
    if (std::fabs(c) < 1e-9f)
        return;
    // The derivative of Volume() with respect to each particle. It is gathered for all triangles
    // before any particle moves, because the cross products read p and must all see the same
    // shape.
    std::vector<V3> gradient(count, V3{0, 0, 0});
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        const uint32_t a = triangles[t], b = triangles[t + 1], d = triangles[t + 2];
        gradient[a] = gradient[a] + Cross(p[b], p[d]) * (1.0f / 6.0f);
        gradient[b] = gradient[b] + Cross(p[d], p[a]) * (1.0f / 6.0f);
        gradient[d] = gradient[d] + Cross(p[a], p[b]) * (1.0f / 6.0f);
    }
    float sum = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
        sum += w[i] * Dot(gradient[i], gradient[i]);
    // Nothing can change the volume when the particles are attached or the gradient vanishes, and
    // the division below would blow up.
    if (sum <= 1e-12f)
        return;
    // One Newton step towards the target volume, weighted by inverse mass. Step passes k as 1 /
    // iterations, so each pass removes about that share of the error then remaining.
    const float s = k * c / sum;
    for (uint32_t i = 0; i < count; ++i)
        p[i] = p[i] - gradient[i] * (s * w[i]);
}

void Cloth::Impl::SolveTargets()
{
    if (!hasTargets)
        return;
    for (uint32_t i = 0; i < count && i < targets.size(); ++i)
    {
        if (w[i] <= 0.0f)
            continue;
        // Without coefficients from the caller the defaults of the struct apply to the particle.
        const ClothConstrainCoefficients k = hasCoefficients && i < coefficients.size() ? coefficients[i] : ClothConstrainCoefficients{};
        const V3 n = hasTargetNormals && i < targetNormals.size() ? targetNormals[i] : V3{0, 0, 0};
        const float reach = std::max(k.maxDistance, 0.0f);
        // The bias shifts the allowed sphere along the normal in units of its radius: with
        // maxDistance 0.2 and bias -0.5 the centre lies 0.1 behind the target. Without normals n
        // is zero and the bias has no effect.
        const V3 centre = targets[i] + n * (k.maxDistanceBias * reach);
        V3 d = p[i] - centre;
        float length = Length(d);
        // Pulls the particle back onto the sphere around the centre. A reach of 0 pins it to the
        // centre itself.
        if (length > reach)
            p[i] = length > 1e-12f ? centre + d * (reach / length) : centre;
        // Comes after the distance limit, so where the two disagree the collision sphere has the
        // last word. It needs normals, because its centre is found along them.
        if (k.collisionSphereDistance > 0.0f && k.collisionSphereRadius > 0.0f && hasTargetNormals)
        {
            // The sphere sits behind the target: with distance 1 and radius 0.9 its surface is 0.1
            // behind the target, and the particle is kept outside it.
            const V3 sphere = targets[i] - n * k.collisionSphereDistance;
            d = p[i] - sphere;
            length = Length(d);
            if (length < k.collisionSphereRadius)
                p[i] = length > 1e-12f ? sphere + d * (k.collisionSphereRadius / length) : sphere + n * k.collisionSphereRadius;
        }
    }
}

namespace
{
// The closest point of a shape's surface to a point, and the outward normal there; the depth is
// negative inside. False for shapes the cloth does not meet.
struct SurfacePoint
{
    // In world space and of unit length, pointing the way a particle has to be pushed.
    btVector3 normal;
    // Triangle meshes report an unsigned distance here, since they have no inside; their normal is
    // flipped to the particle's side instead.
    btScalar distance; // signed: below 0 inside
};

// Keeps the nearest triangle over all the callbacks of one query. `point` must be set first, in
// the frame of the geometry that calls back, and the normal comes out in that frame.
struct TriangleProbe : btTriangleCallback
{
    btVector3 point;
    btScalar best = SIMD_INFINITY;
    btVector3 normal{0, 1, 0};
    bool found = false;
    void processTriangle(btVector3* t, int, int) override
    {
        btVector3 n = (t[1] - t[0]).cross(t[2] - t[0]);
        const btScalar area = n.length();
        // The cross product's length is twice the area. A sliver near zero has no usable normal,
        // and the divisions further down rely on its sides having length.
        if (area < 1e-12f)
            return;
        n /= area;
        // The closest point of the triangle (Ericson's region test).
        const btVector3 ab = t[1] - t[0], ac = t[2] - t[0], ap = point - t[0];
        const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
        btVector3 closest;
        if (d1 <= 0 && d2 <= 0)
            closest = t[0];
        else
        {
            const btVector3 bp = point - t[1];
            const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
            const btVector3 cp = point - t[2];
            const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
            // va, vb and vc are the unnormalised barycentric weights of the three corners. A
            // weight at or below zero puts the point beyond the opposite side, so the corners are
            // tried first, then the sides, then the face. The side denominators equal that side's
            // squared length, such as d1 - d3 = |ab|², so they are not zero here.
            const btScalar vc = d1 * d4 - d3 * d2, vb = d5 * d2 - d1 * d6, va = d3 * d6 - d5 * d4;
            if (d3 >= 0 && d4 <= d3)
                closest = t[1];
            else if (d6 >= 0 && d5 <= d6)
                closest = t[2];
            else if (vc <= 0 && d1 >= 0 && d3 <= 0)
                closest = t[0] + ab * (d1 / (d1 - d3));
            else if (vb <= 0 && d2 >= 0 && d6 <= 0)
                closest = t[0] + ac * (d2 / (d2 - d6));
            else if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
                closest = t[1] + (t[2] - t[1]) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
            else
            {
                const btScalar denom = 1 / (va + vb + vc);
                closest = t[0] + ab * (vb * denom) + ac * (vc * denom);
            }
        }
        const btScalar side = (point - t[0]).dot(n);
        const btScalar distance = (point - closest).length();
        // Strictly nearer, so when two triangles share the closest point the first one visited is
        // kept.
        if (distance < best)
        {
            best = distance;
            // A mesh has two sides: the particle is pushed to the side it is on.
            normal = side >= 0 ? n : -n;
            found = true;
        }
    }
};

bool ClosestSurface(const Collider& c, const btVector3& world, btScalar reach, SurfacePoint& out)
{
    const Shape& shape = *c.shape;
    // The tests run in the shape's own frame. The pose has no scale, so distances carry over
    // unchanged and the normals just need turning back by the basis.
    const btVector3 local = c.pose.invXform(world);
    const btMatrix3x3& basis = c.pose.getBasis();
    switch (shape.GetType())
    {
    case kShapeSphere:
    {
        const btScalar length = local.length();
        // A point at the very centre has no direction of its own, so the shape's y axis is used to
        // avoid a division by zero.
        out.normal = length > 1e-9f ? basis * (local / length) : basis * btVector3(0, 1, 0);
        out.distance = length - shape.GetRadius();
        return true;
    }
    case kShapeCapsule:
    {
        const btScalar half = shape.GetHeight() * 0.5f;
        // The capsule's axis is local y, and GetHeight spans the straight part between the cap
        // centres. Clamping y finds the nearest point of that segment; the rest is the sphere
        // test.
        const btVector3 axis(0, std::clamp(local.y(), -half, half), 0);
        const btVector3 d = local - axis;
        const btScalar length = d.length();
        out.normal = length > 1e-9f ? basis * (d / length) : basis * btVector3(1, 0, 0);
        out.distance = length - shape.GetRadius();
        return true;
    }
    case kShapeBox:
    {
        const btVector3 e = PhysicsKit::ToBt(shape.GetBoxHalfExtents());
        // Signed distance to the nearer face on each axis: positive beyond it, negative within.
        const btVector3 q(std::fabs(local.x()) - e.x(), std::fabs(local.y()) - e.y(), std::fabs(local.z()) - e.z());
        if (q.x() > 0 || q.y() > 0 || q.z() > 0)
        {
            // Just the axes on which the point lies outside count. With half extents of 1 and a
            // local point (-4, 5, 0), q is (3, 4, -1), the distance is 5 and the normal (-0.6,
            // 0.8, 0).
            const btVector3 outside(std::max(q.x(), btScalar(0)), std::max(q.y(), btScalar(0)), std::max(q.z(), btScalar(0)));
            const btVector3 signedOutside(std::copysign(outside.x(), local.x()), std::copysign(outside.y(), local.y()),
                                          std::copysign(outside.z(), local.z()));
            out.distance = outside.length();
            out.normal = basis * (signedOutside / out.distance);
            return true;
        }
        // Inside: out through the nearest face.
        int axis = 0;
        if (q.y() > q[axis])
            axis = 1;
        if (q.z() > q[axis])
            axis = 2;
        btVector3 n(0, 0, 0);
        n[axis] = local[axis] >= 0 ? 1 : -1;
        out.normal = basis * n;
        out.distance = q[axis];
        return true;
    }
    case kShapeConvex:
    {
        // The hull's planes: the largest plane distance, a close bound outside and exact inside.
        const Mesh* mesh = shape.GetImpl()->mesh;
        if (!mesh || mesh->planes.empty())
            return false;
        const btVector3 scale = shape.GetImpl()->meshScale;
        btScalar best = -SIMD_INFINITY;
        btVector3 normal(0, 1, 0);
        for (const btVector4& plane : mesh->planes)
        {
            // The planes are stored for the unscaled mesh, so the normal is divided by the scale
            // and then normalised. For a plane at x = 1 and scale 2 the surface lies at x = 2: a
            // point at 3 gives (0.5 * 3 - 1) / 0.5 = 1.
            const btVector3 n(plane.x() / scale.x(), plane.y() / scale.y(), plane.z() / scale.z());
            const btScalar length = n.length();
            const btScalar d = (n.dot(local) + plane.w()) / length;
            // A point is inside when all plane distances are negative, and the largest of them
            // then belongs to the nearest face.
            if (d > best)
            {
                best = d;
                normal = n / length;
            }
        }
        out.normal = basis * normal;
        out.distance = best;
        return true;
    }
    case kShapeMesh:
    case kShapeHeightField:
    {
        const btCollisionShape* geometry = shape.GetImpl()->geometry.get();
        btTransform inner = btTransform::getIdentity();
        // The geometry may be wrapped in a compound whose first child carries an offset. The query
        // has to go into the child's frame, and the normal has to come back through it.
        if (geometry->getShapeType() == COMPOUND_SHAPE_PROXYTYPE)
        {
            auto* compound = static_cast<const btCompoundShape*>(geometry);
            inner = compound->getChildTransform(0);
            geometry = compound->getChildShape(0);
        }
        // The cast below is valid for concave shapes alone.
        if (!geometry->isConcave())
            return false;
        TriangleProbe probe;
        probe.point = inner.invXform(local);
        const btVector3 r(reach, reach, reach);
        // The box limits which triangles are visited, so `reach` must be larger than the distance
        // the caller cares about. When no triangle is found the particle counts as not touching.
        static_cast<const btConcaveShape*>(geometry)->processAllTriangles(&probe, probe.point - r, probe.point + r);
        if (!probe.found)
            return false;
        out.normal = basis * (inner.getBasis() * probe.normal);
        out.distance = probe.best;
        return true;
    }
    default: return false;
    }
}
} // namespace

// The shapes whose bounds reach the cloth's, in the scene's order.
void Cloth::Impl::GatherColliders(Scene& scene)
{
    colliders.clear();
    if (count == 0 || scene.GetActorCount() == 0)
        return;
    // Bounds of the predicted positions, so a shape the cloth is about to run into during this
    // step is already included.
    V3 lo = p[0], hi = p[0];
    for (uint32_t i = 1; i < count; ++i)
    {
        lo = V3{std::min(lo.x, p[i].x), std::min(lo.y, p[i].y), std::min(lo.z, p[i].z)};
        hi = V3{std::max(hi.x, p[i].x), std::max(hi.y, p[i].y), std::max(hi.z, p[i].z)};
    }
    const float margin = desc.thickness + 0.01f;
    const V3 m{margin, margin, margin};
    const V3 boxLo = lo - m, boxHi = hi + m;
    // Room for 256 overlapping shapes in one step, before the filter below is applied.
    Shape* found[256];
    const int n = scene.OverlapAABBShapes(ToKit(boxLo), ToKit(boxHi), false, 0xFFFFFFFFu, found, 256);
    for (int i = 0; i < n; ++i)
    {
        Shape* shape = found[i];
        // Triggers and wheels do not stop cloth, and the scene's group table decides about the
        // rest.
        if (shape->IsTrigger() || shape->GetType() == kShapeWheel || !scene.GetGroupCollisionFlag(shape->GetGroup(), desc.collisionGroup))
            continue;
        Collider c;
        c.shape = shape;
        // The pose is read once and used for all passes of the step.
        c.pose = PhysicsKit::ToBt(shape->GetGlobalPose());
        Vec3 smin, smax;
        shape->GetWorldBounds(smin, smax);
        // Grown by the same margin as the cloth's box. Otherwise the quick box test in Collide
        // would skip particles that are outside the shape but nearer than the thickness.
        c.min = PhysicsKit::ToBt(smin) - btVector3(margin, margin, margin);
        c.max = PhysicsKit::ToBt(smax) + btVector3(margin, margin, margin);
        colliders.push_back(c);
    }
}

// Particles closer than the thickness to a shape are pushed out to it; their sliding along the
// surface is slowed by the friction. With two-way collision the shape's body takes back the
// push, scaled by the response coefficient.
void Cloth::Impl::Collide(float dt, bool twoWay)
{
    const float thickness = desc.thickness;
    const float friction = desc.friction;
    for (const Collider& c : colliders)
    {
        Actor& actor = c.shape->GetActor();
        // Stays null for one-way collision and for static or kinematic actors, which take no
        // reaction.
        btRigidBody* body = twoWay && actor.IsDynamic() && !actor.IsKinematic() ? actor.GetImpl()->body.get() : nullptr;
        for (uint32_t i = 0; i < count; ++i)
        {
            // Attached particles follow their shapes and are not pushed out of others.
            if (w[i] <= 0.0f)
                continue;
            const V3 q = p[i];
            if (q.x < c.min.x() || q.y < c.min.y() || q.z < c.min.z() || q.x > c.max.x() || q.y > c.max.y() || q.z > c.max.z())
                continue;
            SurfacePoint s;
            // The reach exceeds the thickness, so a mesh triangle that matters is inside the query
            // box; contact itself starts below the thickness.
            if (!ClosestSurface(c, ToBt(q), thickness * 2.0f + 0.01f, s) || s.distance >= thickness)
                continue;
            const V3 n = FromBtV(s.normal);
            // Inside a shape the distance is negative and adds to the push: thickness 0.02 at
            // distance -0.01 moves the particle 0.03.
            const float push = thickness - float(s.distance);
            V3 corrected = q + n * push;
            // Friction: the motion along the surface since the last step shrinks.
            const V3 moved = corrected - x[i];
            // Motion is measured from x, the start of the step, and in world space, so a moving
            // shape's own speed is not part of it. Friction 1 cancels the sliding; a smaller value
            // acts again in each pass that still finds contact.
            const V3 tangent = moved - n * Dot(moved, n);
            corrected = corrected - tangent * friction;
            if (body && dt > 0.0f)
            {
                // Moving a mass by `push` within dt takes the momentum push * mass / dt, and the
                // body gets the opposite. A push of 0.01 on mass 0.1 at dt 0.02 gives an impulse
                // of 0.05 before the coefficient.
                const btVector3 impulse = ToBt(n * (-push * mass[i] / dt * desc.collisionResponseCoefficient));
                body->applyImpulse(impulse, ToBt(q) - body->getCenterOfMassPosition());
                // An impulse alone does not wake a sleeping Bullet body.
                body->activate(true);
            }
            p[i] = corrected;
        }
    }
}

// Particles of the cloth closer than the self-collision thickness push each other apart, unless
// an edge ties them; found through a grid of cells the thickness wide.
void Cloth::Impl::SelfCollide()
{
    const float h = desc.selfCollisionThickness;
    // Written as a negation so that NaN is turned away along with 0, which would be a division by
    // zero in `cell`.
    if (!(h > 0.0f) || count < 2)
        return;
    auto cell = [h](float f) { return int32_t(std::floor(f / h)); };
    auto key = [](int32_t cx, int32_t cy, int32_t cz) {
        // 21 bits an axis, and negative cells wrap: -1 becomes 0x1FFFFF. Cells 2^21 apart share a
        // key, which costs some extra candidates that the distance test drops.
        return (uint64_t(uint32_t(cx) & 0x1FFFFF) << 42) | (uint64_t(uint32_t(cy) & 0x1FFFFF) << 21) | uint64_t(uint32_t(cz) & 0x1FFFFF);
    };
    cellKeys.resize(count);
    cellOrder.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        cellKeys[i] = key(cell(p[i].x), cell(p[i].y), cell(p[i].z));
        cellOrder[i] = i;
    }
    // The index breaks ties, so the order is total and std::sort gives the same result on each
    // run.
    std::sort(cellOrder.begin(), cellOrder.end(), [&](uint32_t a, uint32_t b) { return cellKeys[a] != cellKeys[b] ? cellKeys[a] < cellKeys[b] : a < b; });
    // Neighbours joined by an edge are expected close together.
    std::vector<uint64_t> tied;
    tied.reserve(edges.size());
    for (const Edge& e : edges)
        tied.push_back((uint64_t(e.a) << 32) | e.b);
    std::sort(tied.begin(), tied.end());
    auto isTied = [&](uint32_t a, uint32_t b) {
        const uint64_t k = (uint64_t(std::min(a, b)) << 32) | std::max(a, b);
        return std::binary_search(tied.begin(), tied.end(), k);
    };
    auto range = [&](uint64_t k) {
        // The particles of one cell lie next to each other after the sort: this finds the first
        // one and the loop below runs to the end of the block. An empty cell gives an empty range.
        auto lo = std::lower_bound(cellOrder.begin(), cellOrder.end(), k, [&](uint32_t i, uint64_t v) { return cellKeys[i] < v; });
        auto hi = lo;
        while (hi != cellOrder.end() && cellKeys[*hi] == k)
            ++hi;
        return std::make_pair(lo, hi);
    };
    for (uint32_t i = 0; i < count; ++i)
    {
        // The particle's cell comes from its current position, while cellKeys stay as they were
        // sorted. Updating them as particles move would break the binary search.
        const int32_t cx = cell(p[i].x), cy = cell(p[i].y), cz = cell(p[i].z);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz)
                {
                    auto [lo, hi] = range(key(cx + dx, cy + dy, cz + dz));
                    for (auto it = lo; it != hi; ++it)
                    {
                        const uint32_t j = *it;
                        // Handling just the higher index pushes a pair from one side, not twice,
                        // and also skips the particle itself.
                        if (j <= i || isTied(i, j))
                            continue;
                        const float sum = w[i] + w[j];
                        if (sum <= 0.0f)
                            continue;
                        const V3 d = p[j] - p[i];
                        const float length = Length(d);
                        if (length >= h || length < 1e-9f)
                            continue;
                        // Shared by inverse mass until the pair is h apart. With h 0.1, length
                        // 0.06 and weights of 1 each moves 0.02 away.
                        const V3 move = d * ((h - length) / (length * sum));
                        p[i] = p[i] - move * w[i];
                        p[j] = p[j] + move * w[j];
                    }
                }
    }
}

// Takes a share of each edge's stretching speed out, leaving the cloth's motion as a whole.
void Cloth::Impl::Damp(float)
{
    // The half here and the 2 below cancel, so the coefficient is the share of relative speed
    // removed per edge: 0.25 turns a stretching speed of 4 into 3 when this edge is handled.
    const float share = 0.5f * desc.dampingCoefficient;
    for (const Edge& e : edges)
    {
        const float sum = w[e.a] + w[e.b];
        if (sum <= 0.0f)
            continue;
        const V3 d = p[e.b] - p[e.a];
        const float length = Length(d);
        if (length < 1e-9f)
            continue;
        const V3 n = d * (1.0f / length);
        const float speed = Dot(v[e.b] - v[e.a], n);
        // Dividing by the summed inverse masses and then scaling by each end's own keeps the
        // momentum of two free particles; an attached end is left alone.
        const V3 change = n * (speed * share * 2.0f / sum);
        v[e.a] = v[e.a] + change * w[e.a];
        v[e.b] = v[e.b] - change * w[e.b];
    }
}

// Splits `vertex`: the triangles around it whose centre lies ahead of it along `direction` get
// a new particle. False when all of its triangles lie on one side or there is no room.
bool Cloth::Impl::Split(uint32_t vertex, V3 direction)
{
    const ClothMeshData& buffers = desc.meshData;
    // A new particle must fit both the solver's limit and the caller's position and parent
    // buffers, otherwise triangles would refer to vertices that Write cannot hand out. A buffer
    // that was not given sets no limit.
    const uint32_t room = std::min({buffers.positions ? buffers.maxVertices : kMaxClothParticles, kMaxClothParticles,
                                    buffers.parentIndices ? buffers.maxParentIndices : kMaxClothParticles});
    if (count >= room)
        return false;
    const float at = Dot(p[vertex], direction);
    // Holds places in `triangles`, not triangle numbers, so the corners can be redirected directly
    // at the end.
    std::vector<size_t> ahead;
    size_t behind = 0;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        int corner = -1;
        for (int k = 0; k < 3; ++k)
            if (triangles[t + k] == vertex)
                corner = k;
        if (corner < 0)
            continue;
        const V3 centre = (p[triangles[t]] + p[triangles[t + 1]] + p[triangles[t + 2]]) * (1.0f / 3.0f);
        // A centre exactly on the plane counts as behind and keeps the old particle.
        if (Dot(centre, direction) > at)
            ahead.push_back(t + size_t(corner));
        else
            ++behind;
    }
    // Splitting with one side empty would leave a particle without triangles and open no gap.
    if (ahead.empty() || behind == 0)
        return false;
    // The new index is the old count, so each push_back below has to happen for the arrays to stay
    // parallel.
    const uint32_t made = count++;
    x.push_back(x[vertex]);
    p.push_back(p[vertex]);
    v.push_back(v[vertex]);
    rest.push_back(rest[vertex]);
    parent.push_back(vertex);
    // The new half starts free even when the vertex is attached. The copied mass and w are
    // placeholders until Tear calls ComputeMasses.
    attached.push_back(0);
    mass.push_back(mass[vertex]);
    w.push_back(w[vertex]);
    if (hasTargets)
        targets.push_back(targets[vertex]);
    if (hasTargetNormals)
        targetNormals.push_back(targetNormals[vertex]);
    if (hasCoefficients && vertex < coefficients.size())
        coefficients.push_back(coefficients[vertex]);
    for (size_t corner : ahead)
        triangles[corner] = made;
    return true;
}

void Cloth::Impl::Tear()
{
    const float limit = desc.tearFactor;
    // Sized before any split. That is enough, because `edges` is not rebuilt until the end and so
    // names old particles alone.
    std::vector<uint8_t> split(count, 0);
    int tears = 0;
    for (size_t e = 0; e < edges.size() && tears < kMaxTearsPerStep; ++e)
    {
        const Edge edge = edges[e];
        const V3 d = p[edge.b] - p[edge.a];
        const float length = Length(d);
        // With factor 1.5 an edge of rest length 0.1 tears beyond 0.15. An end that already took
        // part in a tear is left for a later step.
        if (length <= limit * edge.rest || length < 1e-9f || split[edge.a] || split[edge.b])
            continue;
        const V3 n = d * (1.0f / length);
        // The direction points along the edge into the cloth from whichever end is tried. The far
        // end is tried when the first cannot split, for instance because its triangles lie on one
        // side.
        if (Split(edge.a, n) || Split(edge.b, n * -1.0f))
        {
            split[edge.a] = split[edge.b] = 1;
            ++tears;
        }
    }
    if (tears == 0)
        return;
    // The old edges still tie the halves together and the masses still count the moved triangles,
    // so both are derived again from the new connectivity.
    BuildConstraints();
    ComputeMasses();
}

// Attached particles sit where their shapes hold them; with two-way attachments the shape's
// body is pulled by the stretched edges that end there.
void Cloth::Impl::Attach(float dt, bool respond)
{
    for (const Attachment& a : attachments)
    {
        const btTransform pose = PhysicsKit::ToBt(a.shape->GetGlobalPose());
        // Overwrites the prediction. The constraints then leave the particle there, because its w
        // is 0.
        p[a.particle] = FromBtV(pose * ToBt(a.local));
    }
    if (!respond || dt <= 0.0f)
        return;
    for (const Attachment& a : attachments)
    {
        if (!(a.flags & kClothAttachmentTwoWay))
            continue;
        Actor& actor = a.shape->GetActor();
        if (!actor.IsDynamic() || actor.IsKinematic())
            continue;
        V3 pull{0, 0, 0};
        for (const Edge& e : edges)
        {
            if (e.a != a.particle && e.b != a.particle)
                continue;
            const uint32_t other = e.a == a.particle ? e.b : e.a;
            const V3 d = p[other] - p[a.particle];
            const float length = Length(d);
            // Just stretched edges pull; a slack one does not push the shape away.
            if (length > e.rest && length > 1e-9f)
                pull = pull + d * ((length - e.rest) / length * mass[other] / (dt * dt));
        }
        btRigidBody* body = actor.GetImpl()->body.get();
        // mass * stretch / dt² is a force, and times dt an impulse: a stretch of 0.01 with mass
        // 0.1 at dt 0.02 gives 2.5, then 0.05. It acts at the particle, so it can turn the body as
        // well.
        body->applyImpulse(ToBt(pull * (dt * desc.attachmentResponseCoefficient)), ToBt(p[a.particle]) - body->getCenterOfMassPosition());
        body->activate(true);
    }
}

// A tearable attachment lets go of its particle once an edge from it stretches past the
// attachment tear factor.
void Cloth::Impl::TearAttachments()
{
    bool changed = false;
    // The index advances when a record is kept. After an erase the next record has moved into the
    // same place.
    for (size_t i = 0; i < attachments.size();)
    {
        const Attachment& a = attachments[i];
        bool tear = false;
        if (a.flags & kClothAttachmentTearable)
            for (const Edge& e : edges)
                if (e.a == a.particle || e.b == a.particle)
                {
                    const float length = Length(p[e.b] - p[e.a]);
                    if (length > desc.attachmentTearFactor * e.rest)
                        tear = true;
                }
        if (!tear)
        {
            ++i;
            continue;
        }
        // Copied first, because erasing shifts another record under the reference `a`.
        const uint32_t particle = a.particle;
        attachments.erase(attachments.begin() + long(i));
        // The particle comes free when no other attachment, say to a second shape, still holds it.
        bool still = false;
        for (const Attachment& other : attachments)
            still = still || other.particle == particle;
        if (!still)
        {
            attached[particle] = 0;
            changed = true;
        }
    }
    if (changed)
        for (uint32_t i = 0; i < count; ++i)
            w[i] = attached[i] ? 0.0f : 1.0f / mass[i];
}

void Cloth::Impl::Step(Scene& scene, float dt)
{
    const uint32_t flags = desc.flags;
    // A step without time would divide by zero when the velocities are derived; nothing is
    // simulated or written then.
    if (dt <= 0.0f || !std::isfinite(dt))
        return;
    // A sleeping cloth wakes when a shape it hangs from has moved its attached particles' places.
    if (sleeping && !(flags & kClothStatic))
        for (const Attachment& at : attachments)
        {
            const V3 place = FromBtV(PhysicsKit::ToBt(at.shape->GetGlobalPose()) * ToBt(at.local));
            if (Length(place - x[at.particle]) > 1e-5f)
            {
                sleeping = false;
                wakeCounter = desc.wakeUpCounter;
                break;
            }
        }
    if (sleeping || (flags & kClothStatic))
    {
        // The buffers are still filled, so a caller that hands out fresh memory each frame gets
        // the current shape.
        Write();
        return;
    }
    const V3 g = (flags & kClothGravity) ? FromKit(scene.GetGravity()) : V3{0, 0, 0};
    const V3 a = g + FromKit(desc.externalAcceleration);
    for (uint32_t i = 0; i < count; ++i)
    {
        // Attached particles gain no acceleration; their velocity comes from the motion of their
        // shape in the last step.
        if (w[i] > 0.0f)
            v[i] = v[i] + a * dt;
        p[i] = x[i] + v[i] * dt;
    }
    const bool collide = !(flags & kClothDisableCollision);
    // Every push out of a shape is taken back by the shape's body, however many passes it takes.
    const bool twoWay = (flags & kClothTwoWayCollision) && desc.collisionResponseCoefficient > 0.0f;
    // Gathered once for the step, from the predictions before any constraint has moved them.
    if (collide)
        GatherColliders(scene);
    else
        colliders.clear();
    const int iterations = desc.solverIterations;
    const float stretch = IterationStiffness(desc.stretchingStiffness, iterations);
    const float bend = IterationStiffness(desc.bendingStiffness, iterations);
    for (int it = 0; it < iterations; ++it)
    {
        // Replaces the prediction of the attached particles before the edges are solved against
        // them. No response here, so the bodies are pulled once in the step and not once a pass.
        Attach(dt, false);
        SolveEdges(edges, stretch);
        if ((flags & kClothBending) && desc.bendingStiffness > 0.0f)
            SolveEdges(bends, bend);
        if ((flags & kClothPressure) && desc.pressure > 0.0f)
            SolvePressure(1.0f / float(iterations));
        SolveTargets();
        if (collide)
            Collide(dt, twoWay);
    }
    if (flags & kClothSelfCollision)
        SelfCollide();
    // Self-collision may have pushed particles back into a shape, so shapes are resolved once more
    // after it.
    if (collide)
        Collide(dt, twoWay);
    Attach(dt, true);
    const float inverse = 1.0f / dt;
    float fastest = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
    {
        // Taking the velocity from the whole displacement turns each correction into momentum. It
        // has to be read before x is overwritten on the next line.
        v[i] = (p[i] - x[i]) * inverse;
        x[i] = p[i];
        fastest = std::max(fastest, Dot(v[i], v[i]));
    }
    // Needs the new velocities, and its result feeds the next step's prediction. `fastest` was
    // measured before it, so sleep is judged on undamped speeds.
    if ((flags & kClothDamping) && desc.dampingCoefficient > 0.0f)
        Damp(dt);
    // Both the cloth and its cooked mesh have to allow tearing.
    if ((flags & kClothTearable) && (desc.clothMesh->flags & kClothMeshTearable))
        Tear();
    // Runs after Tear, so it measures the rebuilt edges, not ones that have just been torn.
    TearAttachments();
    // Sleep once every particle has stayed slower than the threshold for the wake counter.
    const float threshold = desc.sleepLinearVelocity >= 0.0f ? desc.sleepLinearVelocity : scene.GetSleepLinear();
    if (fastest < threshold * threshold)
    {
        // With a counter of 0.4 and steps of 0.1 the cloth sleeps after about four slow steps in a
        // row; one fast particle starts the count again.
        wakeCounter -= dt;
        if (wakeCounter <= 0.0f)
        {
            sleeping = true;
            // Cleared so that the cloth starts from rest when it wakes.
            std::fill(v.begin(), v.end(), V3{0, 0, 0});
        }
    }
    else
        wakeCounter = desc.wakeUpCounter;
    Write();
}

// Normals from the triangles around each particle; then every buffer up to its capacity.
void Cloth::Impl::Write()
{
    const ClothMeshData& out = desc.meshData;
    const bool small = (out.flags & 1) != 0;
    // The caller's capacity caps what is written, while the normals are still summed over all
    // triangles.
    const uint32_t vertices = std::min(count, out.maxVertices);
    if (out.normals)
    {
        normals.assign(count, V3{0, 0, 0});
        for (size_t t = 0; t + 2 < triangles.size(); t += 3)
        {
            const uint32_t i0 = triangles[t], i1 = triangles[t + 1], i2 = triangles[t + 2];
            // Left unnormalised, so a large triangle weighs more in the average than a small one.
            const V3 n = Cross(x[i1] - x[i0], x[i2] - x[i0]);
            normals[i0] = normals[i0] + n;
            normals[i1] = normals[i1] + n;
            normals[i2] = normals[i2] + n;
        }
        for (uint32_t i = 0; i < vertices; ++i)
        {
            const float length = Length(normals[i]);
            // A particle without a usable triangle gets a zero normal instead of NaN.
            const V3 n = length > 1e-12f ? normals[i] * (1.0f / length) : V3{0, 0, 0};
            std::memcpy(static_cast<uint8_t*>(out.normals) + size_t(i) * out.normalStride, &n, 12);
        }
    }
    if (out.positions)
        for (uint32_t i = 0; i < vertices; ++i)
            std::memcpy(static_cast<uint8_t*>(out.positions) + size_t(i) * out.positionStride, &x[i], 12);
    if (out.numVertices)
        *out.numVertices = out.positions ? vertices : 0;
    auto put = [small](void* base, uint32_t stride, uint32_t i, uint32_t value) {
        // The stride is per index, not per triangle, and the copy does not need aligned memory.
        uint8_t* at = static_cast<uint8_t*>(base) + size_t(i) * stride;
        if (small)
        {
            const uint16_t s = uint16_t(value);
            std::memcpy(at, &s, 2);
        }
        else
            std::memcpy(at, &value, 4);
    };
    if (out.indices)
    {
        // Whole triangles only.
        const uint32_t indices = std::min(uint32_t(triangles.size()), out.maxIndices / 3 * 3);
        for (uint32_t i = 0; i < indices; ++i)
            put(out.indices, out.indexStride, i, triangles[i]);
        if (out.numIndices)
            *out.numIndices = indices;
    }
    else if (out.numIndices)
        *out.numIndices = 0;
    if (out.parentIndices)
    {
        // Parents let the caller carry attributes of the original vertices, such as texture
        // coordinates, over to the particles made by tearing.
        const uint32_t parents = std::min(count, out.maxParentIndices);
        for (uint32_t i = 0; i < parents; ++i)
            put(out.parentIndices, out.parentIndexStride, i, parent[i]);
        if (out.numParentIndices)
            *out.numParentIndices = parents;
    }
    else if (out.numParentIndices)
        *out.numParentIndices = 0;
}

ClothMesh* Cloth::GetClothMesh() const { return m_Impl->desc.clothMesh; }
uint32_t Cloth::GetFlags() const { return m_Impl->desc.flags; }
void Cloth::SetFlags(uint32_t flags) { m_Impl->desc.flags = flags; }
void Cloth::SetThickness(float thickness)
{
    // This and the other range-checked setters ignore an unusable value and keep the old one, so
    // the rules of ClothDesc::IsValid hold on. The next step reads the new value.
    if (thickness > 0.0f && std::isfinite(thickness))
        m_Impl->desc.thickness = thickness;
}
void Cloth::SetSelfCollisionThickness(float thickness)
{
    if (thickness >= 0.0f && std::isfinite(thickness))
        m_Impl->desc.selfCollisionThickness = thickness;
}
void Cloth::SetBendingStiffness(float stiffness) { m_Impl->desc.bendingStiffness = std::clamp(stiffness, 0.0f, 1.0f); }
void Cloth::SetStretchingStiffness(float stiffness)
{
    // Zero and below are ignored, not clamped, since the description demands a stretching
    // stiffness above 0.
    if (stiffness > 0.0f)
        m_Impl->desc.stretchingStiffness = std::min(stiffness, 1.0f);
}
void Cloth::SetDampingCoefficient(float coefficient) { m_Impl->desc.dampingCoefficient = std::clamp(coefficient, 0.0f, 1.0f); }
void Cloth::SetFriction(float friction) { m_Impl->desc.friction = std::clamp(friction, 0.0f, 1.0f); }
void Cloth::SetPressure(float pressure)
{
    if (pressure >= 0.0f && std::isfinite(pressure))
        m_Impl->desc.pressure = pressure;
}
void Cloth::SetTearFactor(float factor)
{
    if (factor >= 1.0f && std::isfinite(factor))
        m_Impl->desc.tearFactor = factor;
}
void Cloth::SetCollisionResponseCoefficient(float coefficient)
{
    if (coefficient >= 0.0f && std::isfinite(coefficient))
        m_Impl->desc.collisionResponseCoefficient = coefficient;
}
void Cloth::SetAttachmentResponseCoefficient(float coefficient) { m_Impl->desc.attachmentResponseCoefficient = std::clamp(coefficient, 0.0f, 1.0f); }
void Cloth::SetAttachmentTearFactor(float factor)
{
    if (factor >= 1.0f && std::isfinite(factor))
        m_Impl->desc.attachmentTearFactor = factor;
}
float Cloth::GetDensity() const { return m_Impl->desc.density; }
// Refers to the live settings: later setter calls show through it, and it is valid as long as the
// cloth.
const ClothDesc& Cloth::GetDesc() const { return m_Impl->desc; }
void Cloth::SetExternalAcceleration(const Vec3& acceleration)
{
    if (Finite(acceleration))
        m_Impl->desc.externalAcceleration = acceleration;
}
Vec3 Cloth::GetExternalAcceleration() const { return m_Impl->desc.externalAcceleration; }
bool Cloth::IsSleeping() const { return m_Impl->sleeping; }

// The sleep may end by itself: Step wakes the cloth when a shape it hangs from has moved.
void Cloth::PutToSleep()
{
    m_Impl->sleeping = true;
    std::fill(m_Impl->v.begin(), m_Impl->v.end(), V3{0, 0, 0});
}

void Cloth::WakeUp(float wakeCounter)
{
    m_Impl->sleeping = false;
    // Applies to the first quiet spell; once the cloth moves fast again, Step resets the counter
    // to the description's value.
    m_Impl->wakeCounter = wakeCounter;
}

void Cloth::AttachToShape(Shape& shape, uint32_t flags)
{
    // A shape of another scene is ignored.
    if (&shape.GetActor().GetScene() != m_Scene)
        return;
    Impl& c = *m_Impl;
    Collider collider;
    collider.shape = &shape;
    collider.pose = PhysicsKit::ToBt(shape.GetGlobalPose());
    const btTransform inverse = collider.pose.inverse();
    bool any = false;
    for (uint32_t i = 0; i < c.count; ++i)
    {
        SurfacePoint s;
        // Takes particles within the thickness of the surface, and also those inside the shape,
        // whose distance is negative.
        if (!ClosestSurface(collider, ToBt(c.x[i]), c.desc.thickness * 2.0f + 0.01f, s) || s.distance > c.desc.thickness)
            continue;
        // Stored in the shape's frame at the particle's present place, so attaching does not make
        // it jump. A second call for the same shape adds further records.
        c.attachments.push_back(Attachment{i, &shape, FromBtV(inverse * ToBt(c.x[i])), flags});
        c.attached[i] = 1;
        // The solver looks at w and not at `attached`, so the particle has to become immovable
        // here and not at the next ComputeMasses.
        c.w[i] = 0.0f;
        c.v[i] = V3{0, 0, 0};
        any = true;
    }
    if (any)
        WakeUp(c.desc.wakeUpCounter);
}

int Cloth::GetAttachedParticleCount() const
{
    int n = 0;
    for (uint8_t a : m_Impl->attached)
        n += a;
    return n;
}

uint32_t Cloth::GetAttachmentFlags(const Shape& shape) const
{
    uint32_t flags = 0;
    for (const Attachment& a : m_Impl->attachments)
        if (a.shape == &shape)
            flags |= a.flags;
    return flags;
}

const ClothConstrainCoefficients* Cloth::GetConstrainCoefficients() const
{
    // Points into the solver's own array. Setting new coefficients or a tear may move that array,
    // so the pointer should not be kept across either.
    return m_Impl->hasCoefficients ? m_Impl->coefficients.data() : nullptr;
}

int Cloth::GetNumberOfParticles() const { return int(m_Impl->count); }

void Cloth::SetPositions(const void* positions, uint32_t stride)
{
    if (!positions)
        return;
    Impl& c = *m_Impl;
    for (uint32_t i = 0; i < c.count; ++i)
    {
        V3 q;
        std::memcpy(&q, static_cast<const uint8_t*>(positions) + size_t(i) * stride, 12);
        // A record that is not finite leaves its particle as it was; the others are still taken.
        if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z))
            continue;
        // Both positions are set and the velocity cleared, so the jump does not turn into speed.
        // The output buffers follow at the next Write.
        c.x[i] = c.p[i] = q;
        c.v[i] = V3{0, 0, 0};
    }
}

void Cloth::GetPositions(void* positions, uint32_t stride) const
{
    const Impl& c = *m_Impl;
    // The caller's memory must have room for GetNumberOfParticles() records, a number that grows
    // when the cloth tears.
    for (uint32_t i = 0; i < c.count; ++i)
        std::memcpy(static_cast<uint8_t*>(positions) + size_t(i) * stride, &c.x[i], 12);
}

namespace
{
// One record a particle from `source` at `stride` bytes apart; `given` says whether any came.
template <typename T>
void ReadPerParticle(std::vector<T>& into, bool& given, uint32_t count, const void* source, uint32_t stride, size_t bytes = sizeof(T))
{
    given = source != nullptr;
    // Resized to the present count, since Split does not extend an array whose data was not given.
    // With no source the old contents may stay, and `given` keeps the solver away from them.
    into.resize(count);
    for (uint32_t i = 0; source && i < count; ++i)
        std::memcpy(&into[i], static_cast<const uint8_t*>(source) + size_t(i) * stride, bytes);
}
} // namespace

void Cloth::SetConstrainPositions(const void* positions, uint32_t stride)
{
    ReadPerParticle(m_Impl->targets, m_Impl->hasTargets, m_Impl->count, positions, stride, 12);
}

void Cloth::SetConstrainNormals(const void* normals, uint32_t stride)
{
    ReadPerParticle(m_Impl->targetNormals, m_Impl->hasTargetNormals, m_Impl->count, normals, stride, 12);
}

void Cloth::SetConstrainCoefficients(const ClothConstrainCoefficients* coefficients, uint32_t stride)
{
    ReadPerParticle(m_Impl->coefficients, m_Impl->hasCoefficients, m_Impl->count, coefficients, stride);
}

Cloth* Scene::CreateCloth(const ClothDesc& desc)
{
    // An invalid description gives null before a Cloth exists, so the mesh's reference count is
    // not touched.
    if (!desc.IsValid())
        return nullptr;
    auto* cloth = new Cloth(*this, desc);
    m_Impl->cloths.push_back(cloth);
    return cloth;
}

void Scene::ReleaseCloth(Cloth& cloth)
{
    auto& cloths = m_Impl->cloths;
    auto it = std::find(cloths.begin(), cloths.end(), &cloth);
    // Compared by address alone, so a cloth that belongs to another scene is left alone.
    if (it == cloths.end())
        return;
    cloths.erase(it);
    delete &cloth;
}

int Scene::GetClothCount() const { return int(m_Impl->cloths.size()); }
Cloth* Scene::GetCloth(int index) const { return index >= 0 && size_t(index) < m_Impl->cloths.size() ? m_Impl->cloths[size_t(index)] : nullptr; }

void Scene::StepCloths(float dt)
{
    // In order of creation, which ReleaseCloth keeps. The order counts when two cloths push the
    // same body.
    for (Cloth* cloth : m_Impl->cloths)
        cloth->GetImpl()->Step(*this, dt);
}

void ForgetShapeInCloths(Scene& scene, Shape& shape)
{
    // Attachments and colliders hold plain pointers to shapes, so this has to run while the shape
    // still exists, before the cloths step again.
    for (Cloth* cloth : scene.GetImpl()->cloths)
    {
        Cloth::Impl& c = *cloth->GetImpl();
        const size_t before = c.attachments.size();
        std::erase_if(c.attachments, [&](const Attachment& a) { return a.shape == &shape; });
        std::erase_if(c.colliders, [&](const Collider& k) { return k.shape == &shape; });
        // Without a lost attachment the flags and inverse masses are still right.
        if (c.attachments.size() == before)
            continue;
        // Rebuilt from the records that are left, because a particle of this shape may also hang
        // from another one and must then stay fixed.
        std::fill(c.attached.begin(), c.attached.end(), 0);
        for (const Attachment& a : c.attachments)
            c.attached[a.particle] = 1;
        // Particles that came free get their real inverse mass back from `mass`, which attaching
        // did not change.
        for (uint32_t i = 0; i < c.count; ++i)
            c.w[i] = c.attached[i] ? 0.0f : 1.0f / c.mass[i];
    }
}
} // namespace PhysicsKit
