// The kit's cloth: cooked meshes, a sheet hanging from a shape or falling onto one, receive
// buffers that are never overrun, tearing with parent indices, pressure, sleep, constraint
// targets, two-way collision and repeatable steps.
#include "Platform/PhysicsKit/PhysicsKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace PhysicsKit;

namespace
{
// A grid of nx x nz particles `spacing` apart in the plane y = 0 starting at the origin, two
// triangles per cell.
struct Grid
{
    // Particles are stored row by row, so (x, z) sits at index z * nx + x. The tests count on this
    // order: in a 9 x 9 grid 0 to 8 are the first row, 40 is the centre and 80 the last corner.
    std::vector<Vec3> points;
    std::vector<uint16_t> indices;
    // With `vertical` set the rows run down the negative y axis in the plane z = 0, so row 0 is
    // the top edge. Indices are 16-bit, so nx * nz must not go past 65536.
    Grid(int nx, int nz, float spacing, bool vertical = false)
    {
        for (int z = 0; z < nz; ++z)
            for (int x = 0; x < nx; ++x)
                points.push_back(vertical ? Vec3{x * spacing, -z * spacing, 0} : Vec3{x * spacing, 0, z * spacing});
        for (int z = 0; z + 1 < nz; ++z)
            for (int x = 0; x + 1 < nx; ++x)
            {
                // The corners of one cell. For nx = 4, x = 1, z = 0 they are a = 1, b = 2, c = 5,
                // d = 6, which gives the triangles 1, 5, 2 and 2, 5, 6 sharing the edge b-c.
                const uint16_t a = uint16_t(z * nx + x), b = uint16_t(a + 1), c = uint16_t(a + nx), d = uint16_t(c + 1);
                for (uint16_t i : {a, c, b, b, c, d})
                    indices.push_back(i);
            }
    }
    // The descriptor points into this grid's vectors and owns nothing. The grid must stay alive
    // and its vectors must not grow until the descriptor has been cooked.
    ClothMeshDesc Desc(bool tearable = false) const
    {
        ClothMeshDesc d;
        d.numVertices = uint32_t(points.size());
        d.numTriangles = uint32_t(indices.size() / 3);
        d.points = points.data();
        d.triangles = indices.data();
        // The 16-bit flag has to match the uint16_t element type of `indices`, since the triangle
        // pointer itself carries no element size.
        d.flags = kClothMesh16BitIndices | (tearable ? kClothMeshTearable : 0);
        return d;
    }
};

// Cooks into a temporary stream and builds the mesh from it. Returns null if either step fails;
// otherwise the caller holds a reference and gives it back with ReleaseClothMesh.
ClothMesh* Cook(const ClothMeshDesc& desc)
{
    VectorStream stream;
    if (!CookClothMesh(desc, stream))
        return nullptr;
    return CreateClothMesh(stream);
}

// The receive buffers of a cloth, with a guard word after each one.
struct Buffers
{
    static constexpr uint32_t kGuard = 0xDEADBEEF;
    std::vector<Vec3> positions, normals;
    std::vector<uint16_t> indices, parents;
    uint32_t vertices = 0, indexCount = 0, parentCount = 0;
    Buffers(uint32_t maxVertices, uint32_t maxIndices)
    {
        // Each vector gets its usable size plus room for the guard: one extra Vec3, or two extra
        // 16-bit words.
        positions.resize(maxVertices + 1);
        normals.resize(maxVertices + 1);
        indices.resize(maxIndices + 2);
        parents.resize(maxVertices + 2);
        // The guard goes in as raw bits over the first float of the extra Vec3, and is later
        // compared as bits too, so no float comparison is involved.
        std::memcpy(&positions[maxVertices], &kGuard, 4);
        std::memcpy(&normals[maxVertices], &kGuard, 4);
        indices[maxIndices] = indices[maxIndices + 1] = 0xBEEF;
        parents[maxVertices] = parents[maxVertices + 1] = 0xBEEF;
    }
    // Hands out raw pointers to the vectors and to the three counters of this object. A Buffers
    // must therefore not be copied, moved or resized in place of the original while a cloth is
    // still being stepped with it.
    ClothMeshData Data()
    {
        ClothMeshData d;
        d.positions = positions.data();
        d.normals = normals.data();
        // The capacities leave out the guard elements: Buffers(20, 60) holds 21 positions and 62
        // indices but reports room for 20 and 60.
        d.maxVertices = uint32_t(positions.size() - 1);
        d.numVertices = &vertices;
        d.indices = indices.data();
        d.maxIndices = uint32_t(indices.size() - 2);
        d.numIndices = &indexCount;
        d.parentIndices = parents.data();
        d.maxParentIndices = uint32_t(parents.size() - 2);
        d.numParentIndices = &parentCount;
        d.flags = 1;
        return d;
    }
    // Reads the first element after the usable part of each buffer, the one an overrun by a single
    // entry would hit.
    bool GuardsIntact() const
    {
        uint32_t a, b;
        std::memcpy(&a, &positions.back(), 4);
        std::memcpy(&b, &normals.back(), 4);
        return a == kGuard && b == kGuard && indices[indices.size() - 2] == 0xBEEF && parents[parents.size() - 2] == 0xBEEF;
    }
};

// `half` holds half extents, so the top face lies at centre.y + half.y. The tests use this to
// place a surface at an exact height.
Actor* FixedBox(Scene& scene, const Vec3& centre, const Vec3& half)
{
    ShapeDesc d;
    d.type = kShapeBox;
    d.halfExtents = half;
    return scene.CreateStaticActor(d, Pose{Quat{}, centre});
}

// A valid descriptor with gravity as its one flag; fields not set here keep their defaults. Tests
// that want no gravity assign `flags` afresh, the others add to it with |=.
ClothDesc Sheet(ClothMesh* mesh, Buffers& buffers, const Vec3& at)
{
    ClothDesc d;
    d.clothMesh = mesh;
    d.globalPose.p = at;
    d.thickness = 0.05f;
    d.meshData = buffers.Data();
    d.flags = kClothGravity;
    return d;
}
} // namespace

TEST(PhysicsKitCloth, CookedMeshesAreCheckedWhole)
{
    Grid grid(4, 4, 0.5f);
    // Counts are compared with this starting value rather than with zero, so meshes that are alive
    // elsewhere do not matter.
    const int live = GetLiveClothMeshCount();
    ClothMesh* mesh = Cook(grid.Desc());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(GetClothMeshVertexCount(*mesh), 16);
    EXPECT_EQ(GetLiveClothMeshCount(), live + 1);

    Grid bad = grid;
    // Entry 5 is the last corner of the first cell. The 16 points have indices 0 to 15, so 16 is
    // the smallest bad value.
    bad.indices[5] = 16;
    EXPECT_FALSE(bad.Desc().IsValid()) << "an index past the vertices";
    ClothMeshDesc none = grid.Desc();
    none.numTriangles = 0;
    EXPECT_FALSE(none.IsValid());
    ClothMeshDesc huge = grid.Desc();
    // The points array still holds 16 entries, so this has to be refused on the count alone,
    // without reading that many points.
    huge.numVertices = kMaxClothParticles + 1;
    EXPECT_FALSE(huge.IsValid()) << "16-bit indices cap a cloth";

    VectorStream good;
    ASSERT_TRUE(CookClothMesh(grid.Desc(), good));
    // The cuts fall inside the first four bytes, one byte before the points start at byte 20, and
    // one byte before the end of the stream.
    for (size_t cut : {size_t(3), size_t(19), good.bytes.size() - 1})
    {
        VectorStream truncated;
        truncated.bytes.assign(good.bytes.begin(), good.bytes.begin() + long(cut));
        EXPECT_EQ(CreateClothMesh(truncated), nullptr) << cut;
    }
    VectorStream longer = good;
    longer.bytes.push_back(0);
    EXPECT_EQ(CreateClothMesh(longer), nullptr) << "bytes left over";
    VectorStream claims = good;
    // Three indices for each of 2^30 triangles is more than a signed 32-bit integer can hold, so
    // the count must be checked before it is used for sizes.
    const uint32_t many = 1u << 30;
    std::memcpy(claims.bytes.data() + 16, &many, 4);
    EXPECT_EQ(CreateClothMesh(claims), nullptr) << "a triangle count past the limit";
    VectorStream index = good;
    const uint32_t past = 99;
    // The first index follows 20 leading bytes and 16 points of 12 bytes, at byte 212.
    std::memcpy(index.bytes.data() + 20 + 16 * 12, &past, 4);
    EXPECT_EQ(CreateClothMesh(index), nullptr) << "an index past the vertices";
    ReleaseClothMesh(*mesh);
    // Also shows that none of the failed creations above left a mesh in the live count.
    EXPECT_EQ(GetLiveClothMeshCount(), live);
}

TEST(PhysicsKitCloth, ASheetHangsFromTheShapeItIsAttachedTo)
{
    Scene scene;
    Grid grid(9, 9, 0.25f, true);
    ClothMesh* mesh = Cook(grid.Desc());
    // Exactly what the mesh needs: 9 * 9 particles and 8 * 8 cells * 6 indices. The guards start
    // right after the last valid entry.
    Buffers buffers(81, 384);
    ClothDesc desc = Sheet(mesh, buffers, Vec3{0, 5, 0});
    desc.flags |= kClothBending | kClothDamping;
    desc.bendingStiffness = 0.5f;
    desc.dampingCoefficient = 0.3f;
    Cloth* cloth = scene.CreateCloth(desc);
    ReleaseClothMesh(*mesh); // the cloth holds its own reference
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(buffers.vertices, 81u) << "written at creation";
    // The bar spans y 4.98 to 5.02 and x -0.2 to 2.2. It covers the whole top row, while the
    // second row at y = 4.75 is well clear of it.
    Actor* bar = FixedBox(scene, Vec3{1, 5, 0}, Vec3{1.2f, 0.02f, 0.3f});
    cloth->AttachToShape(*bar->GetShapes()[0], 0);
    EXPECT_EQ(cloth->GetAttachedParticleCount(), 9) << "the top row touches the bar";
    for (int i = 0; i < 300; ++i)
        scene.Simulate(0.02f);
    EXPECT_TRUE(buffers.GuardsIntact());
    EXPECT_EQ(buffers.vertices, 81u);
    EXPECT_EQ(buffers.indexCount, 384u);
    for (int x = 0; x < 9; ++x)
        EXPECT_NEAR(buffers.positions[size_t(x)].y, 5.0f, 1e-6f) << "the attached row stays";
    // Hanging: the bottom row about two metres below the bar, not much stretched.
    const float bottom = buffers.positions[80].y;
    // Eight rows of 0.25 put the unstretched bottom edge at 5 - 2 = 3.0. The window allows 0.2 of
    // stretch and 0.1 of lift.
    EXPECT_LT(bottom, 3.1f);
    EXPECT_GT(bottom, 2.8f);
    // Squaring z accepts a normal along either direction of the axis.
    EXPECT_NEAR(buffers.normals[40].z * buffers.normals[40].z, 1.0f, 0.05f) << "a vertical sheet faces along z";
    EXPECT_EQ(buffers.parentCount, 81u);
    // Nothing tore, so each particle is its own parent.
    for (uint32_t i = 0; i < 81; ++i)
        EXPECT_EQ(buffers.parents[i], i);
}

// A cloth asleep on its bar wakes when the bar is moved, and its attached row follows.
TEST(PhysicsKitCloth, ASleepingSheetWakesWhenTheShapeItHangsFromMoves)
{
    Scene scene;
    Grid grid(5, 5, 0.25f, true);
    ClothMesh* mesh = Cook(grid.Desc());
    Buffers buffers(25, 96);
    ClothDesc desc = Sheet(mesh, buffers, Vec3{0, 5, 0});
    desc.flags |= kClothDamping;
    desc.dampingCoefficient = 0.5f;
    Cloth* cloth = scene.CreateCloth(desc);
    ReleaseClothMesh(*mesh);
    Actor* bar = FixedBox(scene, Vec3{0.5f, 5, 0}, Vec3{0.7f, 0.02f, 0.3f});
    cloth->AttachToShape(*bar->GetShapes()[0], 0);
    // Stops at the first sleeping step, or gives up after 600 steps, 12 seconds. The assertion
    // below tells the two apart.
    for (int i = 0; i < 600 && !cloth->IsSleeping(); ++i)
        scene.Simulate(0.02f);
    ASSERT_TRUE(cloth->IsSleeping());
    // A step with nothing changed must leave the cloth asleep; without this check the later
    // wake-up could not be put down to the moved shape.
    scene.Simulate(0.02f);
    EXPECT_TRUE(cloth->IsSleeping()) << "nothing moved";
    // The pose is set on the shape directly, not on its actor. A single step must then both wake
    // the cloth and carry the top row from y = 5 to 6.
    bar->GetShapes()[0]->SetGlobalPose(Pose{Quat{}, Vec3{0.5f, 6, 0}});
    scene.Simulate(0.02f);
    EXPECT_FALSE(cloth->IsSleeping());
    EXPECT_NEAR(buffers.positions[2].y, 6.0f, 1e-4f) << "the attached row went with the bar";
}

TEST(PhysicsKitCloth, AFallingSheetRestsOnTheGroundAThicknessAboveIt)
{
    Scene scene;
    // The top face is at y = -0.5 + 0.5 = 0, so the resting height equals the cloth's thickness,
    // 0.05.
    FixedBox(scene, Vec3{0, -0.5f, 0}, Vec3{10, 0.5f, 10});
    Grid grid(6, 6, 0.2f);
    ClothMesh* mesh = Cook(grid.Desc());
    Buffers buffers(36, 150);
    ClothDesc desc = Sheet(mesh, buffers, Vec3{0, 1, 0});
    Cloth* cloth = scene.CreateCloth(desc);
    ReleaseClothMesh(*mesh);
    // 2.4 seconds have to cover the fall, the settling and the time until sleep, as sleep is
    // checked without further steps.
    for (int i = 0; i < 120; ++i)
        scene.Simulate(0.02f);
    for (uint32_t i = 0; i < 36; ++i)
        EXPECT_NEAR(buffers.positions[i].y, 0.05f, 2e-3f) << i;
    // Resting: it falls asleep after its wake counter, and a wake-up starts it again.
    EXPECT_TRUE(cloth->IsSleeping());
    cloth->WakeUp(0.39999998f);
    EXPECT_FALSE(cloth->IsSleeping());
    cloth->PutToSleep();
    EXPECT_TRUE(cloth->IsSleeping());
    const Vec3 before = buffers.positions[7];
    // Changing the acceleration must not wake the cloth by itself. The positions are compared
    // exactly, since even a tiny upward move would mean it was simulated.
    cloth->SetExternalAcceleration(Vec3{0, 50, 0});
    scene.Simulate(0.02f);
    EXPECT_EQ(buffers.positions[7].y, before.y) << "a sleeping cloth does not move";
}

TEST(PhysicsKitCloth, ReceiveBuffersAreNeverOverrun)
{
    Scene scene;
    Grid grid(5, 5, 0.25f);
    ClothMesh* mesh = Cook(grid.Desc(true));
    // Room for fewer vertices and indices than the mesh has.
    Buffers buffers(20, 60);
    ClothDesc desc = Sheet(mesh, buffers, Vec3{0, 3, 0});
    desc.flags |= kClothTearable;
    desc.tearFactor = 1.01f;
    desc.externalAcceleration = Vec3{0, -200, 0};
    Cloth* cloth = scene.CreateCloth(desc);
    ReleaseClothMesh(*mesh);
    Actor* bar = FixedBox(scene, Vec3{0.5f, 3, 0.5f}, Vec3{0.6f, 0.02f, 0.6f});
    cloth->AttachToShape(*bar->GetShapes()[0], 0);
    for (int i = 0; i < 40; ++i)
        scene.Simulate(0.02f);
    EXPECT_TRUE(buffers.GuardsIntact());
    // The mesh has 25 vertices and 96 indices. The counters report what was written, 20 and 60,
    // not what the cloth holds.
    EXPECT_EQ(buffers.vertices, 20u) << "only what fits";
    EXPECT_EQ(buffers.indexCount, 60u);
    // The particle count comes from the cloth itself, so the short receive buffers do not lower
    // it.
    EXPECT_EQ(cloth->GetNumberOfParticles(), 25) << "no room to tear into";
}

TEST(PhysicsKitCloth, AnOverstretchedSheetTearsIntoNewParticlesWithParents)
{
    Scene scene;
    Grid grid(8, 8, 0.2f, true);
    ClothMesh* mesh = Cook(grid.Desc(true));
    // 128 leaves room for 64 particles beyond the 64 of the mesh. The indices need no spare room:
    // 7 * 7 cells * 6 = 294 before and after tearing.
    Buffers buffers(128, 294);
    ClothDesc desc = Sheet(mesh, buffers, Vec3{0, 5, 0});
    desc.flags |= kClothTearable;
    desc.tearFactor = 1.3f;
    Cloth* cloth = scene.CreateCloth(desc);
    ReleaseClothMesh(*mesh);
    // Held at the two top corners; pulled hard downwards.
    Actor* left = FixedBox(scene, Vec3{0, 5, 0}, Vec3{0.05f, 0.05f, 0.1f});
    // The top corners are at x = 0 and 7 * 0.2 = 1.4. The boxes reach 0.05 to each side, less than
    // the 0.2 spacing, so each covers just its corner particle.
    Actor* right = FixedBox(scene, Vec3{1.4f, 5, 0}, Vec3{0.05f, 0.05f, 0.1f});
    cloth->AttachToShape(*left->GetShapes()[0], 0);
    cloth->AttachToShape(*right->GetShapes()[0], 0);
    cloth->SetExternalAcceleration(Vec3{0, -400, 0});
    for (int i = 0; i < 60; ++i)
        scene.Simulate(0.02f);
    EXPECT_GT(cloth->GetNumberOfParticles(), 64) << "torn";
    EXPECT_EQ(buffers.vertices, uint32_t(cloth->GetNumberOfParticles()));
    EXPECT_EQ(buffers.parentCount, buffers.vertices);
    EXPECT_EQ(buffers.indexCount, 294u) << "tearing splits vertices, it makes no triangles";
    // New particles are appended after the 64 original ones. As a parent always has a lower index,
    // following parents ends at an original particle.
    for (uint32_t i = 64; i < buffers.vertices; ++i)
        EXPECT_LT(buffers.parents[i], i) << "split from an earlier particle";
    // A split counts only if some triangle was moved over to a new particle; otherwise the new
    // vertices would be unconnected.
    bool usesNew = false;
    for (uint32_t i = 0; i < buffers.indexCount; ++i)
        usesNew = usesNew || buffers.indices[i] >= 64;
    EXPECT_TRUE(usesNew);
    EXPECT_TRUE(buffers.GuardsIntact());
}

TEST(PhysicsKitCloth, PressureInflatesAClosedMesh)
{
    // An octahedron.
    const std::vector<Vec3> points = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // All eight faces are wound the same way, with normals pointing outwards: 0, 2, 4 gives (1, 1,
    // 1). Mixed winding would make parts of the enclosed volume cancel out.
    const std::vector<uint16_t> faces = {0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0, 4, 2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3, 5};
    ClothMeshDesc d;
    d.numVertices = 6;
    d.numTriangles = 8;
    d.points = points.data();
    d.triangles = faces.data();
    d.flags = kClothMesh16BitIndices;
    float result[2];
    for (int withPressure = 0; withPressure < 2; ++withPressure)
    {
        Scene scene;
        ClothMesh* mesh = Cook(d);
        Buffers buffers(6, 24);
        ClothDesc desc = Sheet(mesh, buffers, Vec3{0, 0, 0});
        // Replaces the gravity flag from Sheet, so pressure is the sole difference between the two
        // runs.
        desc.flags = withPressure ? kClothPressure : 0;
        desc.pressure = 2.0f;
        // Soft stretching lets the pressure enlarge the mesh noticeably.
        desc.stretchingStiffness = 0.2f;
        scene.CreateCloth(desc);
        ReleaseClothMesh(*mesh);
        for (int i = 0; i < 100; ++i)
            scene.Simulate(0.02f);
        // Distance of corner 0 from the origin, which is 1 at the start.
        result[withPressure] = std::sqrt(buffers.positions[0].x * buffers.positions[0].x + buffers.positions[0].y * buffers.positions[0].y +
                                         buffers.positions[0].z * buffers.positions[0].z);
    }
    EXPECT_NEAR(result[0], 1.0f, 1e-5f) << "without pressure and forces nothing moves";
    // Doubling the volume freely would scale lengths by the cube root of 2, about 1.26. The bound
    // of 1.1 leaves room for the edges pulling back.
    EXPECT_GT(result[1], 1.1f) << "twice the rest volume pushes the corners out";
}

TEST(PhysicsKitCloth, ConstraintTargetsHoldParticlesWithinTheirDistance)
{
    Scene scene;
    Grid grid(3, 3, 0.5f);
    ClothMesh* mesh = Cook(grid.Desc());
    Buffers buffers(9, 24);
    ClothDesc desc = Sheet(mesh, buffers, Vec3{0, 0, 0});
    desc.flags = kClothGravity | kClothDisableCollision;
    Cloth* cloth = scene.CreateCloth(desc);
    ReleaseClothMesh(*mesh);
    // The sheet is placed at the origin, so the grid's own points serve as world-space targets.
    // These arrays stay alive through all the steps below.
    std::vector<Vec3> targets(grid.points);
    std::vector<Vec3> normals(9, Vec3{0, 1, 0});
    // Particle 4 is the centre of the 3 x 3 grid. It is pinned, while the other eight may move 0.1
    // from their targets.
    std::vector<ClothConstrainCoefficients> limits(9);
    for (size_t i = 0; i < 9; ++i)
        limits[i].maxDistance = i == 4 ? 0.0f : 0.1f;
    // The last argument is the stride in bytes: 12 for a Vec3 of three floats, 16 for a set of
    // coefficients.
    cloth->SetConstrainPositions(targets.data(), 12);
    cloth->SetConstrainNormals(normals.data(), 12);
    cloth->SetConstrainCoefficients(limits.data(), 16);
    for (int i = 0; i < 50; ++i)
        scene.Simulate(0.02f);
    EXPECT_NEAR(buffers.positions[4].y, 0.0f, 1e-6f) << "a zero distance pins the particle to its target";
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_GE(buffers.positions[i].y, -0.1f - 1e-5f) << i;
    EXPECT_LT(buffers.positions[0].y, -0.09f) << "the others hang down to their limit";
}

TEST(PhysicsKitCloth, TwoWayCollisionPushesTheBodyItLandsOn)
{
    float speeds[2];
    for (int twoWay = 0; twoWay < 2; ++twoWay)
    {
        Scene scene;
        // With gravity off for both the scene and the body, any speed of the box must come from
        // the cloth.
        scene.SetGravity(Vec3{0, 0, 0});
        BodyDesc body;
        body.flags = kDisableGravity;
        Actor* box = scene.CreateDynamicActor(body, Pose{Quat{}, Vec3{0.5f, 0, 0.5f}});
        ShapeDesc d;
        d.type = kShapeBox;
        d.halfExtents = Vec3{1, 0.1f, 1};
        box->CreateShape(d);
        // Has to follow CreateShape, because the mass is worked out from the shapes the body has
        // by then.
        box->UpdateMassFromShapes(0, 1);
        Grid grid(5, 5, 0.25f);
        ClothMesh* mesh = Cook(grid.Desc());
        Buffers buffers(25, 96);
        // The box's top is at y = 0.1, so with the default sheet thickness of 0.05 the cloth falls
        // 0.15. At 30 m/s² that takes about 0.1 s of the 0.6 s simulated.
        ClothDesc desc = Sheet(mesh, buffers, Vec3{0, 0.3f, 0});
        desc.flags = twoWay ? kClothTwoWayCollision : 0;
        desc.collisionResponseCoefficient = 1.0f;
        desc.externalAcceleration = Vec3{0, -30, 0};
        scene.CreateCloth(desc);
        ReleaseClothMesh(*mesh);
        for (int i = 0; i < 30; ++i)
            scene.Simulate(0.02f);
        speeds[twoWay] = box->GetLinearVelocity().y;
    }
    // Exactly zero: without the two-way flag the body must not be touched at all.
    EXPECT_EQ(speeds[0], 0.0f);
    EXPECT_LT(speeds[1], -0.01f) << "the cloth pushed the box down";
}

TEST(PhysicsKitCloth, TearableAttachmentsLetGoAndShapesGoingAwayAreForgotten)
{
    for (bool tearable : {false, true})
    {
        Scene scene;
        Grid grid(4, 4, 0.25f, true);
        ClothMesh* mesh = Cook(grid.Desc());
        Buffers buffers(16, 54);
        ClothDesc desc = Sheet(mesh, buffers, Vec3{0, 5, 0});
        // Set in both runs, so whether the attachments break depends on the flag given to
        // AttachToShape.
        desc.attachmentTearFactor = 1.2f;
        desc.stretchingStiffness = 0.5f;
        desc.externalAcceleration = Vec3{0, -300, 0};
        Cloth* cloth = scene.CreateCloth(desc);
        ReleaseClothMesh(*mesh);
        // The bar spans x -0.2 to 1.0 and covers the four top particles, at 0 to 0.75.
        Actor* bar = FixedBox(scene, Vec3{0.4f, 5, 0}, Vec3{0.6f, 0.02f, 0.3f});
        cloth->AttachToShape(*bar->GetShapes()[0], tearable ? kClothAttachmentTearable : 0);
        ASSERT_EQ(cloth->GetAttachedParticleCount(), 4);
        for (int i = 0; i < 20; ++i)
            scene.Simulate(0.02f);
        EXPECT_EQ(cloth->GetAttachedParticleCount(), tearable ? 0 : 4) << tearable;
        // `bar` must not be used after this. The attachment count is read before the next step, so
        // the release itself has to drop the attachments.
        scene.ReleaseActor(*bar);
        EXPECT_EQ(cloth->GetAttachedParticleCount(), 0) << "the shape's attachments are forgotten";
        scene.Simulate(0.02f);
        EXPECT_LT(buffers.positions[0].y, 5.0f) << "falls once nothing holds it";
    }
}

TEST(PhysicsKitCloth, SelfCollisionKeepsLayersApart)
{
    // Two loose quads 1 cm apart, one above the other.
    const std::vector<Vec3> points = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0, 0.01f, 0}, {1, 0.01f, 0}, {0, 0.01f, 1}, {1, 0.01f, 1}};
    // No triangle joins the two quads, so only self-collision can act between them.
    const std::vector<uint16_t> faces = {0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7};
    ClothMeshDesc d;
    d.numVertices = 8;
    d.numTriangles = 4;
    d.points = points.data();
    d.triangles = faces.data();
    d.flags = kClothMesh16BitIndices;
    Scene scene;
    ClothMesh* mesh = Cook(d);
    Buffers buffers(8, 12);
    ClothDesc desc = Sheet(mesh, buffers, Vec3{0, 0, 0});
    // Gravity is dropped too, so the layers move apart by self-collision alone.
    desc.flags = kClothSelfCollision;
    desc.selfCollisionThickness = 0.1f;
    scene.CreateCloth(desc);
    ReleaseClothMesh(*mesh);
    for (int i = 0; i < 20; ++i)
        scene.Simulate(0.02f);
    // Particle i + 4 starts 0.01 straight above particle i. The gap has to grow to the
    // self-collision thickness of 0.1.
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_GE(buffers.positions[i + 4].y - buffers.positions[i].y, 0.1f - 1e-4f) << i;
}

TEST(PhysicsKitCloth, TheSameStepsGiveTheSameParticlesBitForBit)
{
    // Scene, mesh and buffers are built anew inside the lambda, so the two runs share no
    // simulation state.
    auto run = [] {
        Scene scene;
        FixedBox(scene, Vec3{0, 0, 0}, Vec3{0.5f, 0.5f, 0.5f});
        Grid grid(12, 12, 0.1f);
        ClothMesh* mesh = Cook(grid.Desc(true));
        // Room for twice the 144 particles, so tearing is not stopped by a lack of space; 11 * 11
        // cells * 6 = 726 indices.
        auto buffers = std::make_unique<Buffers>(288, 726);
        // The sheet is 1.1 wide over a box 1.0 wide, so it overhangs by 0.05 on each side and
        // lands on edges and corners as well as on the flat top.
        ClothDesc desc = Sheet(mesh, *buffers, Vec3{-0.55f, 1, -0.55f});
        desc.flags |= kClothBending | kClothDamping | kClothSelfCollision | kClothTearable;
        desc.selfCollisionThickness = 0.02f;
        scene.CreateCloth(desc);
        ReleaseClothMesh(*mesh);
        for (int i = 0; i < 80; ++i)
            scene.Simulate(0.02f);
        // Copies the particles out before the buffers go away, and stops at the written count so
        // that unused entries and the guard are left out.
        return std::vector<Vec3>(buffers->positions.begin(), buffers->positions.begin() + buffers->vertices);
    };
    const std::vector<Vec3> a = run(), b = run();
    // Must be fatal: the comparison below reads a.size() elements from both arrays.
    ASSERT_EQ(a.size(), b.size());
    // Comparing bytes is stricter than comparing floats, as it also tells 0.0 from -0.0.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec3)), 0);
}

TEST(PhysicsKitCloth, InvalidDescriptorsMakeNoCloth)
{
    Scene scene;
    Grid grid(3, 3, 0.5f);
    ClothMesh* mesh = Cook(grid.Desc());
    Buffers buffers(9, 24);
    // Each case breaks one field. The lambdas capture nothing, which is what lets them convert to
    // plain function pointers.
    const struct
    {
        const char* name;
        void (*change)(ClothDesc&);
    } cases[] = {
        {"no mesh", [](ClothDesc& d) { d.clothMesh = nullptr; }},
        {"zero thickness", [](ClothDesc& d) { d.thickness = 0; }},
        {"zero density", [](ClothDesc& d) { d.density = 0; }},
        {"zero stretching", [](ClothDesc& d) { d.stretchingStiffness = 0; }},
        {"bending above 1", [](ClothDesc& d) { d.bendingStiffness = 1.5f; }},
        {"tear factor below 1", [](ClothDesc& d) { d.tearFactor = 0.5f; }},
        {"no iterations", [](ClothDesc& d) { d.solverIterations = 0; }},
        {"pose not finite", [](ClothDesc& d) { d.globalPose.p.x = std::nan(""); }},
    };
    for (const auto& c : cases)
    {
        // Starts from a fresh valid descriptor each time, so a refusal can be put down to the one
        // change and not to an earlier case.
        ClothDesc desc = Sheet(mesh, buffers, Vec3{0, 0, 0});
        c.change(desc);
        EXPECT_EQ(scene.CreateCloth(desc), nullptr) << c.name;
    }
    // A refused descriptor must not leave a cloth registered in the scene either.
    EXPECT_EQ(scene.GetClothCount(), 0);
    ReleaseClothMesh(*mesh);
}
