// Cooked streams: "QPKM", version byte 1, kind byte (0 triangle mesh, 1 convex hull), two zero
// bytes, vertex count and triangle count (little-endian uint32), then the vertices (three
// floats each) and the triangles (three uint32 indices each; none for a hull).
#include "Platform/PhysicsKit/PhysicsKitInternal.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace PhysicsKit
{
namespace
{
// CreateMesh raises this just before it hands a mesh out and ReleaseMesh lowers it on deletion, so
// a rejected stream never changes the count.
std::atomic<int> gLiveMeshes{0};
constexpr uint8_t kMagic[4] = {'Q', 'P', 'K', 'M'};
// 4 magic bytes, version, kind and 2 zero bytes make 8; the two uint32 counts at offsets 8 and 12
// bring it to 16.
constexpr size_t kHeaderSize = 16;

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    // Shifting out the low byte first gives the same stream on any host: 0x01020304 is written as
    // 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
uint32_t GetU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void PutF(std::vector<uint8_t>& out, float f)
{
    // The float's bits are copied through memcpy, because reading them through a cast pointer
    // would break the aliasing rules.
    uint32_t v;
    std::memcpy(&v, &f, 4);
    PutU32(out, v);
}
float GetF(const uint8_t* p)
{
    const uint32_t v = GetU32(p);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

void WriteStream(std::vector<uint8_t>& out, bool convex, const std::vector<Vec3>& vertices, const std::vector<uint32_t>& indices)
{
    out.clear();
    for (uint8_t c : kMagic)
        out.push_back(c);
    out.push_back(1);
    out.push_back(convex ? 1 : 0);
    out.push_back(0);
    out.push_back(0);
    PutU32(out, uint32_t(vertices.size()));
    PutU32(out, uint32_t(indices.size() / 3));
    for (const Vec3& v : vertices)
    {
        PutF(out, v.x);
        PutF(out, v.y);
        PutF(out, v.z);
    }
    for (uint32_t i : indices)
        PutU32(out, i);
}
} // namespace

bool CookConvexMesh(const Vec3* points, size_t count, std::vector<uint8_t>& out)
{
    if (!points || count < 3)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y) || !std::isfinite(points[i].z))
            return false;
    btConvexHullComputer hull;
    // Bullet steps through the array by the size of Vec3, reading three floats from each x
    // onwards. The hull's own vertices are stored afterwards, so points inside it drop out.
    if (hull.compute(&points[0].x, int(sizeof(Vec3)), int(count), 0.0f, 0.0f) < 0 || hull.vertices.size() < 3)
        return false;
    std::vector<Vec3> vertices;
    for (int i = 0; i < hull.vertices.size(); ++i)
        vertices.push_back(FromBt(hull.vertices[i]));
    WriteStream(out, true, vertices, {});
    return true;
}

bool CookTriangleMesh(const Vec3* vertices, size_t vertexCount, const uint32_t* indices, size_t indexCount, std::vector<uint8_t>& out,
                      const char** error)
{
    // Sets the message only on failure, so a successful call leaves the caller's pointer as it
    // was. The stream is written last, so a failed call leaves `out` untouched too.
    auto fail = [&](const char* message) {
        if (error)
            *error = message;
        return false;
    };
    if (!vertices || vertexCount == 0)
        return fail("no vertices");
    if (!indices || indexCount < 3 || indexCount % 3 != 0)
        return fail("the index count is not a positive multiple of 3");
    // These indices later look up `remap`, which has one entry per input vertex, so the range has
    // to be checked first.
    for (size_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount)
            return fail("an index is beyond the vertex count");
    // Vertices at the same position become one, so that neighbouring triangles share edges.
    std::map<std::tuple<float, float, float>, uint32_t> unique;
    // Maps each input vertex to its welded one: positions A, B, A give `welded` {A, B} and `remap`
    // {0, 1, 0}. The comparison is exact, so positions that differ in the last bit stay apart.
    std::vector<uint32_t> remap(vertexCount);
    std::vector<Vec3> welded;
    for (size_t i = 0; i < vertexCount; ++i)
    {
        const Vec3& v = vertices[i];
        // This must come before the map sees the vertex: a NaN compares false with everything and
        // would break the map's ordering.
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return fail("a vertex is not finite");
        // The size before the push is the index the new vertex will get; for a position already
        // present, try_emplace keeps the earlier index.
        auto [it, added] = unique.try_emplace(std::make_tuple(v.x, v.y, v.z), uint32_t(welded.size()));
        if (added)
            welded.push_back(v);
        remap[i] = it->second;
    }
    std::vector<uint32_t> out_indices(indexCount);
    // Triangles keep their order and number, so triangle i of the stream is the caller's triangle
    // i.
    for (size_t i = 0; i < indexCount; ++i)
        out_indices[i] = remap[indices[i]];
    WriteStream(out, false, welded, out_indices);
    return true;
}

Mesh* CreateMesh(const uint8_t* bytes, size_t size)
{
    // The size test stands first, so that the bytes read after it, here and for the counts, exist.
    if (!bytes || size < kHeaderSize || std::memcmp(bytes, kMagic, 4) != 0 || bytes[4] != 1 || bytes[5] > 1)
        return nullptr;
    const bool convex = bytes[5] == 1;
    // The counts are widened to 64 bits so that multiplying them by 12 cannot wrap round and match
    // a small size.
    const uint64_t vertexCount = GetU32(bytes + 8);
    const uint64_t triangleCount = GetU32(bytes + 12);
    // The size must match exactly: 3 vertices and 1 triangle need 16 + 36 + 12 = 64 bytes.
    if (size != kHeaderSize + vertexCount * 12 + triangleCount * 12)
        return nullptr;
    if (convex ? (vertexCount < 3 || triangleCount != 0) : (vertexCount == 0 || triangleCount == 0))
        return nullptr;
    auto mesh = std::make_unique<Mesh>();
    mesh->convex = convex;
    const uint8_t* p = bytes + kHeaderSize;
    mesh->vertices.reserve(size_t(vertexCount));
    for (uint64_t i = 0; i < vertexCount; ++i, p += 12)
    {
        const btVector3 v(GetF(p), GetF(p + 4), GetF(p + 8));
        if (!std::isfinite(v.x()) || !std::isfinite(v.y()) || !std::isfinite(v.z()))
            return nullptr;
        mesh->vertices.push_back(v);
    }
    mesh->indices.reserve(size_t(triangleCount * 3));
    for (uint64_t i = 0; i < triangleCount * 3; ++i, p += 4)
    {
        const uint32_t index = GetU32(p);
        // Bullet follows the indices into the vertex array without checking them, so a bad one has
        // to be stopped here.
        if (index >= vertexCount)
            return nullptr;
        mesh->indices.push_back(int(index));
    }
    if (convex)
    {
        // The hull's face planes, for queries that need its inside (cloth particles).
        btConvexHullComputer hull;
        // The stream holds no faces for a hull, so they are computed again from its vertices. The
        // stride is now that of btVector3, which is wider than three floats.
        hull.compute(&mesh->vertices[0].x(), int(sizeof(btVector3)), int(vertexCount), 0, 0);
        // The mean of the corners lies within the hull, which makes it a reference for telling a
        // face's outer side.
        btVector3 centre(0, 0, 0);
        for (int i = 0; i < hull.vertices.size(); ++i)
            centre += hull.vertices[i];
        if (hull.vertices.size() > 0)
            centre /= btScalar(hull.vertices.size());
        for (int f = 0; f < hull.faces.size(); ++f)
        {
            const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
            const btVector3 a = hull.vertices[first->getSourceVertex()];
            const btConvexHullComputer::Edge* second = first->getNextEdgeOfFace();
            const btVector3 b = hull.vertices[second->getSourceVertex()];
            const btVector3 c = hull.vertices[second->getNextEdgeOfFace()->getSourceVertex()];
            btVector3 n = (b - a).cross(c - a);
            // Corners almost in line give a normal too short to normalise, so the face adds no
            // plane.
            if (n.length2() < 1e-18f)
                continue;
            n.normalize();
            if (n.dot(a - centre) < 0)
                n = -n;
            // With the normal outwards, n.dot(p) + w is negative inside and positive outside. A
            // top face at y = 1 gives (0, 1, 0, -1), and a point at y = 0.5 yields -0.5.
            mesh->planes.push_back(btVector4(n.x(), n.y(), n.z(), -n.dot(a)));
        }
    }
    if (!convex)
    {
        // Bullet keeps these pointers and copies nothing, so both vectors must be complete by now
        // and must not be resized while the mesh lives.
        btIndexedMesh part;
        part.m_numTriangles = int(triangleCount);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
        part.m_triangleIndexStride = 3 * sizeof(int);
        part.m_numVertices = int(vertexCount);
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->vertices.data());
        part.m_vertexStride = sizeof(btVector3);
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        mesh->array = std::make_unique<btTriangleIndexVertexArray>();
        mesh->array->addIndexedMesh(part, PHY_INTEGER);
        // The shape reads its triangles through `array`, so the mesh owns both.
        mesh->bvh = std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
        mesh->edges = std::make_unique<btTriangleInfoMap>();
        // Records the angles between neighbouring triangles, from which contact normals on shared
        // edges can be corrected, so that bodies do not catch on the inner edges of a flat
        // surface. The shape keeps a pointer to the map.
        btGenerateInternalEdgeInfo(mesh->bvh.get(), mesh->edges.get());
    }
    ++gLiveMeshes;
    return mesh.release();
}

bool CookConvexMesh(const Vec3* points, size_t count, Stream& out)
{
    std::vector<uint8_t> bytes;
    if (!CookConvexMesh(points, count, bytes))
        return false;
    out.storeBuffer(bytes.data(), uint32_t(bytes.size()));
    return true;
}

bool CookTriangleMesh(const Vec3* vertices, size_t vertexCount, const uint32_t* indices, size_t indexCount, Stream& out,
                      const char** error)
{
    // Cooking goes to a buffer first, so the caller's stream receives nothing unless the whole
    // mesh succeeds.
    std::vector<uint8_t> bytes;
    if (!CookTriangleMesh(vertices, vertexCount, indices, indexCount, bytes, error))
        return false;
    // storeBuffer is given a 32-bit size, and a larger one would be cut short by the cast below.
    if (bytes.size() > 0xFFFFFFFFu)
    {
        if (error)
            *error = "the cooked mesh is larger than a stream holds";
        return false;
    }
    out.storeBuffer(bytes.data(), uint32_t(bytes.size()));
    return true;
}

// The header says how much follows; the body is read in bounded pieces, so a header that
// claims more than the stream holds fails on the missing bytes, not on a huge allocation.
Mesh* CreateMesh(Stream& in)
{
    std::vector<uint8_t> bytes(kHeaderSize);
    if (!in.readBuffer(bytes.data(), uint32_t(kHeaderSize)))
        return nullptr;
    const uint64_t body = uint64_t(GetU32(bytes.data() + 8)) * 12 + uint64_t(GetU32(bytes.data() + 12)) * 12;
    constexpr uint64_t kPiece = 1u << 16;
    for (uint64_t done = 0; done < body;)
    {
        // A body of 150000 bytes is read as 65536, 65536 and 18928.
        const uint32_t piece = uint32_t(std::min(kPiece, body - done));
        const size_t at = bytes.size();
        // Growing the vector may move it, so the read takes its address from data() afterwards.
        bytes.resize(at + piece);
        if (!in.readBuffer(bytes.data() + at, piece))
            return nullptr;
        done += piece;
    }
    uint8_t extra;
    // A byte that can still be read means the stream is longer than its header says, and it is
    // refused. The mesh must therefore be the last thing in the stream.
    if (in.readBuffer(&extra, 1))
        return nullptr;
    return CreateMesh(bytes.data(), bytes.size());
}

void RetainMesh(Mesh& mesh) { ++mesh.references; }

// Gives back one reference; the last one deletes the mesh, after which the caller's reference to
// it is dead.
void ReleaseMesh(Mesh& mesh)
{
    if (--mesh.references == 0)
    {
        --gLiveMeshes;
        delete &mesh;
    }
}

bool IsConvex(const Mesh& mesh) { return mesh.convex; }
int GetMeshVertexCount(const Mesh& mesh) { return int(mesh.vertices.size()); }
// Gives 0 for a convex hull, whose index list is empty.
int GetMeshTriangleCount(const Mesh& mesh) { return int(mesh.indices.size() / 3); }
int GetLiveMeshCount() { return gLiveMeshes.load(); }

namespace
{
AllocHook gAlloc = nullptr;
FreeHook gFree = nullptr;
// These wrappers call the hooks without a null test, which holds because SetAllocator installs
// them only when both hooks are set.
void* AlignedAlloc(size_t size, int alignment) { return gAlloc(size, alignment); }
void AlignedFree(void* block) { gFree(block); }
// Bullet's plain allocation passes no alignment, so 16 bytes are asked for.
void* PlainAlloc(size_t size) { return gAlloc(size, 16); }
} // namespace

// Bullet frees a block with whichever hook is current, not the one that allocated it, so the hooks
// should change only while Bullet holds no memory.
void SetAllocator(AllocHook alloc, FreeHook free)
{
    gAlloc = alloc;
    gFree = free;
    if (alloc && free)
    {
        btAlignedAllocSetCustom(&PlainAlloc, &AlignedFree);
        btAlignedAllocSetCustomAligned(&AlignedAlloc, &AlignedFree);
    }
    else
    {
        // Null makes Bullet return to its own default functions; this also happens when just one
        // of the two hooks is given.
        btAlignedAllocSetCustom(nullptr, nullptr);
        btAlignedAllocSetCustomAligned(nullptr, nullptr);
    }
}
} // namespace PhysicsKit
