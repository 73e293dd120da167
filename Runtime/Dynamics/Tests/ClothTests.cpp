// Cloth components over the kit: the simulation mesh a Mesh becomes (welded or split, room for
// tearing), the setters' corrections, the random acceleration and its generator, pausing, tearing
// and attachments of the interactive cloth, the skinned cloth's constraint weights, fade and root
// drag against a stand-in skinned renderer, the cloth scenes' step, and what the cloth renderer
// uploads and draws on a recording device.
#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/ClothRenderer.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/SkinnedCloth.h"
#include "Runtime/Dynamics/Tests/PhysicsTestSupport.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace physicstest;
using Quarn::InteractiveCloth;
using Quarn::SkinnedCloth;

namespace
{
// A vertical sheet of n x n vertices in the object's xy plane, hanging down from its origin
// along -y, facing +z; with `uvs`, texture coordinates from the grid.
Mesh* NewSheetMesh(int n, float spacing, bool uvs = false)
{
    // The caller owns the mesh and destroys it at the end of its test. n must be at least 2, since
    // the texture coordinates divide by n - 1.
    auto* mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    std::vector<Vector3f> v, normals;
    std::vector<Vector2f> uv;
    std::vector<uint32_t> idx;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            v.push_back(Vector3f(x * spacing, -y * spacing, 0));
            normals.push_back(Vector3f(0, 0, 1));
            uv.push_back(Vector2f(float(x) / float(n - 1), float(y) / float(n - 1)));
        }
    for (int y = 0; y + 1 < n; ++y)
        for (int x = 0; x + 1 < n; ++x)
        {
            // For n = 3 the first cell has a = 0, b = 1, c = 3, d = 4 and gives the triangles
            // 0,3,1 and 1,3,4, counter-clockwise seen from +z like the normals. A sheet has 6 x (n
            // - 1)² indices.
            const uint32_t a = uint32_t(y * n + x), b = a + 1, c = a + uint32_t(n), d = c + 1;
            for (uint32_t i : {a, c, b, b, c, d})
                idx.push_back(i);
        }
    mesh->SetVertices(v.data(), uint32_t(v.size()));
    mesh->SetNormals(normals.data(), uint32_t(normals.size()));
    if (uvs)
        mesh->SetUv(0, uv.data(), uint32_t(uv.size()));
    mesh->SetIndices(idx.data(), uint32_t(idx.size()), 0, kTopologyTriangles);
    return mesh;
}

// An interactive cloth on a new object at `position`, made from `mesh` as a loaded one is.
InteractiveCloth* NewCloth(Scene& scene, Mesh* mesh, const Vector3f& position, float tearFactor = 0.0f,
                           std::vector<std::string> more = {})
{
    std::vector<std::string> components = {"InteractiveCloth"};
    components.insert(components.end(), more.begin(), more.end());
    Quarn::GameObject* go = scene.NewObject("Cloth", components, nullptr, position);
    auto* cloth = go->QueryComponent<InteractiveCloth>();
    // The mesh and the tear factor are set before the awake call, as they would be on a component
    // whose fields were just read from a file.
    cloth->SetMesh(mesh);
    cloth->SetTearFactor(tearFactor);
    cloth->AwakeAfterLoad(kDefaultAwakeFromLoad);
    return cloth;
}

bool AllFinite(const dynamic_array<Vector3f>& points, uint32_t count)
{
    // The count is passed separately because a tearable cloth's array is longer than its vertices
    // in use; only the used part is checked. The count must not exceed the array's size.
    for (uint32_t i = 0; i < count; ++i)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y) || !std::isfinite(points[i].z))
            return false;
    return true;
}

// Fires the callbacks of a finished level load, which the tests use to put the cloth's random
// generator back to its seed.
void InvokeLevelLoaded() { GlobalCallbackArrays(kDidLoadLevelCallbacks).Invoke(); }
} // namespace

TEST(ClothComponents, DuplicatesWithEqualAttributesRenderWeldedAndOneDifferenceSplits)
{
    // Locals are destroyed in reverse order, so the scene's objects go while the physics managers
    // still exist. The other tests declare them in the same order for this reason.
    ManagerScope physics;
    Scene scene;
    // The cube mesh: 24 vertices on 8 positions, normals per face.
    const struct
    {
        const char* name;
        int uvs; // 0 none, 1 all equal, 2 one duplicate differs
        bool split;
    } cases[] = {{"no texture coordinates", 0, false}, {"equal ones", 1, false}, {"one differing", 2, true}};
    for (const auto& c : cases)
    {
        Mesh* mesh = NewCubeMesh();
        if (c.uvs)
        {
            // All 24 vertices get one value, so the duplicates at a corner still agree and can be
            // drawn as one vertex.
            std::vector<Vector2f> uv(24, Vector2f(0.5f, 0.5f));
            if (c.uvs == 2)
                uv[23] = Vector2f(1, 0);
            mesh->SetUv(0, uv.data(), 24);
        }
        InteractiveCloth* cloth = NewCloth(scene, mesh, Vector3f(0, 3, 0));
        ASSERT_NE(cloth->GetKitCloth(), nullptr) << c.name;
        // The simulation welds by position in all three cases. Only the render side changes, and a
        // single differing duplicate switches the whole cloth to the mesh's own 24 vertices, not
        // to 9. The 36 indices are 6 faces x 2 triangles x 3.
        EXPECT_EQ(cloth->GetNumVertices(), 8u) << c.name;
        EXPECT_EQ(cloth->GetNumIndices(), 36u) << c.name;
        EXPECT_EQ(cloth->GetNumRenderVertices(), c.split ? 24u : 8u) << c.name;
        EXPECT_EQ(cloth->GetVertexMap().size(), c.split ? 24u : 0u) << c.name;
        EXPECT_EQ(cloth->GetNumRenderIndices(), 36u) << c.name;
        if (c.split)
        {
            // The render list is the mesh's own: vertex 23 is drawn at its own welded position.
            EXPECT_EQ(cloth->GetRenderIndices()[35], 23u);
            cloth->ProcessTornVertices();
            const Vector3f shown = cloth->GetRenderVertices()[23];
            const Vector3f welded = cloth->GetVertices()[cloth->GetVertexMap()[23]];
            EXPECT_EQ(shown, welded);
            // The object stands at y = 3 and the cube reaches 0.5 above its centre, so the corner
            // shows at 3.5.
            EXPECT_NEAR(shown.y, 3.5f, 1e-5f) << "in world space";
        }
        DestroyObjectChecked(mesh, true);
    }
}

TEST(ClothComponents, ATearableClothHasRoomForTwiceItsVerticesAndIndices)
{
    ManagerScope physics;
    Scene scene;
    Mesh* mesh = NewSheetMesh(10, 0.1f); // 100 vertices, 486 indices
    for (float tear : {0.0f, 1.0f})
    {
        InteractiveCloth* cloth = NewCloth(scene, mesh, Vector3f::zero, tear);
        ASSERT_NE(cloth->GetKitCloth(), nullptr);
        // Only whether the factor is above 0 matters for the room: the sheet's 100 vertices and
        // 486 indices become 200 and 972. The parent indices exist only for a tearable cloth, with
        // one entry for each possible vertex.
        const uint32_t factor = tear > 0.0f ? 2 : 1;
        EXPECT_EQ(cloth->GetVertices().size(), 100u * factor);
        EXPECT_EQ(cloth->GetIndices().size(), 486u * factor);
        EXPECT_EQ(cloth->GetParentIndices().size(), tear > 0.0f ? 200u : 0u);
        EXPECT_EQ((cloth->GetKitCloth()->GetFlags() & PhysicsKit::kClothTearable) != 0, tear > 0.0f);
    }
    DestroyObjectChecked(mesh, true);
}

TEST(ClothComponents, SettersCorrectOutOfRangeValuesWithTheirMessages)
{
    ManagerScope physics;
    Scene scene;
    Mesh* mesh = NewSheetMesh(4, 0.2f);
    InteractiveCloth* cloth = NewCloth(scene, mesh, Vector3f::zero);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    // Bending and damping at 0 switch their kit flags off, above 0 on.
    cloth->SetBendingStiffness(0.5f);
    // One setter goes above 0 and the other to 0 before the flags are read, so the two checks
    // cover both directions of the switch.
    cloth->SetDamping(0.0f);
    const uint32_t flags = cloth->GetKitCloth()->GetFlags();
    EXPECT_NE(flags & PhysicsKit::kClothBending, 0u);
    EXPECT_EQ(flags & PhysicsKit::kClothDamping, 0u);
    // Lambdas without captures convert to function pointers, so each row can carry its own setter
    // and getter. The stored column is what the getter returns afterwards: bending 1.5 comes back
    // as 1 and bending -2 as 0.
    const struct
    {
        const char* name;
        void (*set)(InteractiveCloth&);
        float (*get)(const InteractiveCloth&);
        float stored;
        const char* message;
    } cases[] = {
        {"thickness -1", [](InteractiveCloth& c) { c.SetThickness(-1); }, [](const InteractiveCloth& c) { return c.GetThickness(); }, 0.0f,
         "value must be greater than 0"},
        {"bending 1.5", [](InteractiveCloth& c) { c.SetBendingStiffness(1.5f); },
         [](const InteractiveCloth& c) { return c.GetBendingStiffness(); }, 1.0f, "value must be smaller than or equal to 1"},
        {"bending -2", [](InteractiveCloth& c) { c.SetBendingStiffness(-2); },
         [](const InteractiveCloth& c) { return c.GetBendingStiffness(); }, 0.0f, "value must be greater than or equal to 0"},
        {"stretching 0", [](InteractiveCloth& c) { c.SetStretchingStiffness(0); },
         [](const InteractiveCloth& c) { return c.GetStretchingStiffness(); }, 0.0f, "value must be greater than 0"},
        {"damping 3", [](InteractiveCloth& c) { c.SetDamping(3); }, [](const InteractiveCloth& c) { return c.GetDamping(); }, 1.0f,
         "value must be smaller than or equal to 1"},
        {"friction -1", [](InteractiveCloth& c) { c.SetFriction(-1); }, [](const InteractiveCloth& c) { return c.GetFriction(); }, 0.0f,
         "value must be greater than or equal to 0"},
        {"pressure -1", [](InteractiveCloth& c) { c.SetPressure(-1); }, [](const InteractiveCloth& c) { return c.GetPressure(); }, 0.0f,
         "value must be greater than or equal to 0"},
        {"attachment response 2", [](InteractiveCloth& c) { c.SetAttachmentResponse(2); },
         [](const InteractiveCloth& c) { return c.GetAttachmentResponse(); }, 1.0f, "value must be smaller than or equal to 1"},
        // Last: a density the kit refuses leaves no kit cloth.
        {"density 0", [](InteractiveCloth& c) { c.SetDensity(0); }, [](const InteractiveCloth& c) { return c.GetDensity(); }, 0.0f,
         "value must be greater than 0"},
    };
    for (const auto& c : cases)
    {
        // A fresh capture for each row keeps a message logged by an earlier row from satisfying
        // this one; several rows share the same text.
        LogCapture log;
        c.set(*cloth);
        EXPECT_EQ(c.get(*cloth), c.stored) << c.name;
        EXPECT_TRUE(log.Contains(c.message)) << c.name << ": " << log.Text();
    }
    DestroyObjectChecked(mesh, true);
}

TEST(ClothComponents, TheRandomPartIsZeroWithoutAmplitudeAndRepeatsAfterALevelLoad)
{
    ManagerScope physics;
    Scene scene;
    Mesh* mesh = NewSheetMesh(4, 0.2f);
    InteractiveCloth* cloth = NewCloth(scene, mesh, Vector3f::zero);
    PhysicsKit::Cloth* kit = cloth->GetKitCloth();
    ASSERT_NE(kit, nullptr);
    cloth->SetExternalAcceleration(Vector3f(1, 2, 3));
    for (int i = 0; i < 3; ++i)
    {
        // The random part is added on each fixed update, so three rounds without an amplitude must
        // each give exactly the external acceleration.
        cloth->FixedUpdate();
        const PhysicsKit::Vec3 a = kit->GetExternalAcceleration();
        EXPECT_EQ(a.x, 1.0f);
        EXPECT_EQ(a.y, 2.0f);
        EXPECT_EQ(a.z, 3.0f);
    }
    cloth->SetRandomAcceleration(Vector3f(10, 10, 10));
    // Collects 4 updates x 3 components. The y check bounds the random part by its amplitude: with
    // an external 2 and an amplitude of 10, y stays between -8 and 12.
    auto run = [&] {
        std::vector<float> seen;
        for (int i = 0; i < 4; ++i)
        {
            cloth->FixedUpdate();
            const PhysicsKit::Vec3 a = kit->GetExternalAcceleration();
            EXPECT_LE(std::fabs(a.y - 2.0f), 10.0f);
            seen.insert(seen.end(), {a.x, a.y, a.z});
        }
        return seen;
    };
    // Both runs need a level load just before them. The generator is shared by all cloths rather
    // than kept in one, so without the reset the second run would carry on where the first
    // stopped.
    InvokeLevelLoaded();
    const std::vector<float> first = run();
    InvokeLevelLoaded();
    EXPECT_EQ(run(), first);
    // The generator's first draw from seed 1.
    InvokeLevelLoaded();
    // One xorshift step worked out by hand. The word 1 gives 1 ^ 2048 = 2049, and 2049 >> 8 is 8,
    // so that half contributes 2049 ^ 8 = 2057. The other half mixes the last state word with
    // itself shifted by 19.
    const uint32_t w = 0xDBFFE6DCu ^ (0xDBFFE6DCu >> 19) ^ (1u ^ (1u << 11)) ^ ((1u ^ (1u << 11)) >> 8);
    // The mask keeps 23 bits, 0 to 8388607, and the factor scales them to the range from 0 to
    // about 1. The product must match exactly, so the expected value uses the same float
    // operations.
    EXPECT_EQ(Quarn::Cloth::RandomValue(), float(w & 0x7FFFFFu) * 1.192093e-7f);
    DestroyObjectChecked(mesh, true);
}

TEST(ClothComponents, PauseReasonsAreCountedAndAPausedClothIsStaticWithoutCollisions)
{
    ManagerScope physics;
    Scene scene;
    Mesh* mesh = NewSheetMesh(4, 0.2f);
    InteractiveCloth* cloth = NewCloth(scene, mesh, Vector3f::zero, 0.0f, {"ClothRenderer"});
    auto* renderer = cloth->QueryComponent<ClothRenderer>();
    PhysicsKit::Cloth* kit = cloth->GetKitCloth();
    ASSERT_NE(kit, nullptr);
    // Both bits together mark a paused cloth: comparing the masked flags with the mask needs both
    // set, and comparing them with 0 needs both clear.
    const uint32_t paused = PhysicsKit::kClothStatic | PhysicsKit::kClothDisableCollision;

    cloth->SetEnabled(false);
    cloth->SetEnabled(false); // already disabled: no second reason
    EXPECT_EQ(cloth->GetPauseCount(), 1);
    EXPECT_TRUE(kit->IsSleeping());
    EXPECT_EQ(kit->GetFlags() & paused, paused);
    // Being unseen is a second reason beside being disabled. The kit cloth wakes only when the
    // count returns to 0, so enabling the component alone is not enough.
    renderer->BecameInvisible();
    EXPECT_EQ(cloth->GetPauseCount(), 2);
    cloth->SetEnabled(true);
    EXPECT_EQ(cloth->GetPauseCount(), 1) << "still unseen";
    EXPECT_TRUE(kit->IsSleeping());
    renderer->BecameVisible();
    EXPECT_EQ(cloth->GetPauseCount(), 0);
    EXPECT_FALSE(kit->IsSleeping());
    EXPECT_EQ(kit->GetFlags() & paused, 0u);

    // Without pausing while unseen, becoming invisible leaves it running.
    renderer->SetPauseWhenNotVisible(false);
    // With the option off this call adds no reason, so the count stays at 0 and the cloth keeps
    // simulating.
    renderer->BecameInvisible();
    EXPECT_EQ(cloth->GetPauseCount(), 0);
    EXPECT_FALSE(kit->IsSleeping());
    // A cloth the kit put to sleep itself is not woken by the component.
    kit->PutToSleep();
    // The kit was put to sleep directly, behind the component's back, so the pause count is 0 and
    // there is no pause of the component's own to undo.
    cloth->WakeUpCloth();
    EXPECT_TRUE(kit->IsSleeping());
    DestroyObjectChecked(mesh, true);
}

TEST(ClothComponents, TearFactorChangesRecreateOnlyWhenTearabilityChanges)
{
    ManagerScope physics;
    Scene scene;
    Mesh* mesh = NewSheetMesh(4, 0.2f);
    InteractiveCloth* cloth = NewCloth(scene, mesh, Vector3f::zero, 1.0f);
    // The pointer is kept to tell a live change from a new cloth: the same address afterwards
    // means that the kit cloth was not made again.
    PhysicsKit::Cloth* kit = cloth->GetKitCloth();
    ASSERT_NE(kit, nullptr);
    // The kit receives the component's factor plus 1, so 1 arrives as 2 and, further down, 2
    // arrives as 3.
    EXPECT_EQ(kit->GetDesc().tearFactor, 2.0f);
    EXPECT_EQ(kit->GetDesc().attachmentTearFactor, 1.5f);
    cloth->SetTearFactor(2.0f);
    EXPECT_EQ(cloth->GetKitCloth(), kit) << "same tearability: the live cloth is told";
    EXPECT_EQ(kit->GetDesc().tearFactor, 3.0f);
    cloth->SetAttachmentTearFactor(0.0f);
    EXPECT_EQ(kit->GetDesc().attachmentTearFactor, 1.5f) << "0 leaves the live value";
    cloth->SetDensity(1.0f);
    EXPECT_EQ(cloth->GetKitCloth(), kit) << "equal density: no new cloth";
    // Going to 0 ends tearability and replaces the kit cloth. The pointer taken above is no longer
    // valid from here on, so the checks below fetch the cloth again.
    cloth->SetTearFactor(0.0f);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(cloth->GetKitCloth()->GetFlags() & PhysicsKit::kClothTearable, 0u);
    EXPECT_EQ(cloth->GetKitCloth()->GetDesc().attachmentTearFactor, 1.0f) << "a new cloth gets 0 + 1";
    // Back to the sheet's 4 x 4 vertices, without the 16 spare ones that a tearable cloth has.
    EXPECT_EQ(cloth->GetVertices().size(), 16u);
    DestroyObjectChecked(mesh, true);
}

TEST(ClothComponents, AfterTearingPressureStaysOff)
{
    ManagerScope physics;
    Scene scene;
    Mesh* mesh = NewSheetMesh(4, 0.2f);
    InteractiveCloth* cloth = NewCloth(scene, mesh, Vector3f::zero, 1.0f);
    cloth->SetPressure(2.0f);
    // Shows that pressure was on before the tear; otherwise the same check for 0 below would prove
    // nothing.
    ASSERT_NE(cloth->GetKitCloth()->GetFlags() & PhysicsKit::kClothPressure, 0u);
    // The kit reports a vertex more than the cloth had.
    cloth->SetNumWrittenVertices(cloth->GetNumVertices() + 1);
    // No simulation runs here. The written count of 17 against the cloth's 16 vertices is all that
    // the check needs to take the cloth as torn.
    cloth->CheckTearing();
    EXPECT_TRUE(cloth->GetTorn());
    EXPECT_EQ(cloth->GetKitCloth()->GetFlags() & PhysicsKit::kClothPressure, 0u);
    cloth->SetPressure(5.0f);
    // The component still remembers the new pressure, while the kit flag stays off because the
    // cloth is torn.
    EXPECT_EQ(cloth->GetPressure(), 5.0f);
    EXPECT_EQ(cloth->GetKitCloth()->GetFlags() & PhysicsKit::kClothPressure, 0u);
    DestroyObjectChecked(mesh, true);
}

TEST(ClothComponents, AttachmentsCarryTheirFlagsAndSkipCollidersWithoutShapes)
{
    ManagerScope physics;
    FixedStepTime time;
    Scene scene;
    Mesh* mesh = NewSheetMesh(5, 0.25f); // top row from (0, 2) to (1, 2)
    BoxCollider* bar = scene.NewBox("Bar", Vector3f(0.5f, 2, 0), Vector3f(1.2f, 0.04f, 0.3f));
    BoxCollider* off = scene.NewBox("Off", Vector3f(0.5f, 1, 0), Vector3f(1.2f, 0.04f, 0.3f));
    // A disabled collider has no shape. This bar lies at y = 1, exactly on the sheet's bottom row
    // (2 - 4 x 0.25), so the row would be held if the entry were not skipped.
    off->SetEnabled(false);
    // Built by hand instead of through NewCloth because the attachments must be in the list before
    // the awake call creates the kit cloth and attaches it.
    Quarn::GameObject* go = scene.NewObject("Cloth", {"InteractiveCloth"}, nullptr, Vector3f(0, 2, 0));
    auto* cloth = go->QueryComponent<InteractiveCloth>();
    cloth->SetMesh(mesh);
    cloth->GetAttachedColliders().push_back({bar, false, true});
    cloth->GetAttachedColliders().push_back({off, true, true});
    cloth->GetAttachedColliders().push_back({PPtr<Collider>(), true, false});
    cloth->AwakeAfterLoad(kDefaultAwakeFromLoad);
    PhysicsKit::Cloth* kit = cloth->GetKitCloth();
    ASSERT_NE(kit, nullptr);
    // Five is the top row alone; attaching the disabled bar as well would make it ten.
    EXPECT_EQ(kit->GetAttachedParticleCount(), 5) << "the top row";
    EXPECT_EQ(kit->GetAttachmentFlags(*bar->GetShape()), uint32_t(PhysicsKit::kClothAttachmentTearable));
    // The flags are compared as a whole and not masked, so the entry's first bool, which is false,
    // must have added no bit of its own.
    EXPECT_EQ(kit->GetAttachmentFlags(*bar->GetShape()), 2u);
    // The hanging sheet: the top row stays, the bottom falls no further than the sheet is long.
    for (int i = 0; i < 150; ++i)
        Step();
    ASSERT_TRUE(AllFinite(cloth->GetVertices(), cloth->GetNumVertices()));
    // Vertex 2 is the middle of the top row and vertex 22 (4 x 5 + 2) the middle of the bottom
    // row. The bottom hangs at y = 1 at rest, and the bounds allow 0.2 of stretch or swing around
    // it.
    EXPECT_NEAR(cloth->GetVertices()[2].y, 2.0f, 1e-4f);
    EXPECT_LT(cloth->GetVertices()[22].y, 1.2f);
    EXPECT_GT(cloth->GetVertices()[22].y, 0.8f);
    DestroyObjectChecked(mesh, true);
}

TEST(ClothComponents, AnOverloadedClothTearsAndItsRenderArraysFollowTheNewVertices)
{
    ManagerScope physics;
    FixedStepTime time;
    Scene scene;
    // The texture coordinates are asked for because each grid vertex gets a different pair, which
    // lets the last check tell which vertex a new one came from.
    Mesh* mesh = NewSheetMesh(8, 0.2f, true);
    // The sheet is 7 x 0.2 = 1.4 wide, so the two posts sit on its top corners and the whole load
    // hangs from those two places.
    BoxCollider* left = scene.NewBox("Left", Vector3f(0, 2, 0), Vector3f(0.1f, 0.1f, 0.2f));
    BoxCollider* right = scene.NewBox("Right", Vector3f(1.4f, 2, 0), Vector3f(0.1f, 0.1f, 0.2f));
    Quarn::GameObject* go = scene.NewObject("Cloth", {"InteractiveCloth"}, nullptr, Vector3f(0, 2, 0));
    auto* cloth = go->QueryComponent<InteractiveCloth>();
    cloth->SetMesh(mesh);
    cloth->SetTearFactor(0.3f);
    cloth->SetPressure(1.0f);
    // These attachments are not tearable, so the cloth cannot escape the load by coming off its
    // posts and has to tear itself.
    for (BoxCollider* post : {left, right})
        cloth->GetAttachedColliders().push_back({post, false, false});
    cloth->AwakeAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    cloth->SetExternalAcceleration(Vector3f(0, -400, 0));
    for (int i = 0; i < 60 && !cloth->GetTorn(); ++i)
    {
        // The fixed update hands the acceleration to the kit cloth, so it has to come before the
        // step that simulates with it. The loop ends at the first tear or after 60 steps.
        cloth->FixedUpdate();
        Step();
    }
    cloth->ProcessTornVertices();
    ASSERT_TRUE(cloth->GetTorn());
    // More than the original 8 x 8 vertices, and at most the 128 for which a tearable cloth has
    // room.
    EXPECT_GT(cloth->GetNumVertices(), 64u);
    EXPECT_LE(cloth->GetNumVertices(), 128u);
    EXPECT_EQ(cloth->GetNumRenderVertices(), cloth->GetNumVertices());
    EXPECT_EQ(cloth->GetKitCloth()->GetFlags() & PhysicsKit::kClothPressure, 0u);
    // A new vertex takes the texture coordinates of the vertex it was split from.
    for (uint32_t i = 64; i < cloth->GetNumVertices(); ++i)
        EXPECT_EQ(cloth->GetUVs()[i], cloth->GetUVs()[cloth->GetParentIndices()[i]]) << i;
    DestroyObjectChecked(mesh, true);
}

// ---- The skinned cloth against a stand-in renderer

namespace
{
// Answers the cloth's questions about mesh and root bone from plain fields, and records in linked
// which cloth was last set, null included. The root must be set before the root bone is asked for.
class StandInSkin : public SkinnedClothRenderer
{
public:
    Mesh* mesh = nullptr;
    Transform* root = nullptr;
    SkinnedCloth* linked = nullptr;
    Mesh* GetMesh() const override { return mesh; }
    Transform& GetActualRootBone() override { return *root; }
    void SetCloth(SkinnedCloth* cloth) override { linked = cloth; }
};

std::map<Quarn::GameObject*, StandInSkin*>& Skins()
{
    static std::map<Quarn::GameObject*, StandInSkin*> skins;
    return skins;
}

struct SkinHooks
{
    // Must be constructed before any skinned cloth, which finds its renderer through this hook,
    // and destroyed after the scene, whose cloths may still ask for one while they are cleaned up.
    SkinHooks()
    {
        GetSkinnedClothHooks().findRenderer = [](Quarn::GameObject& go) -> SkinnedClothRenderer* {
            auto it = Skins().find(&go);
            return it == Skins().end() ? nullptr : it->second;
        };
    }
    ~SkinHooks()
    {
        GetSkinnedClothHooks().findRenderer = nullptr;
        Skins().clear();
    }
};

// A time manager in its slot with a given frame delta.
struct FrameTime
{
    explicit FrameTime(float delta)
    {
        time = static_cast<TimeManager*>(Object::CreateByClassID(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        time->Reset();
        // The fixed step is never set to 0: for a delta of 0 it becomes 0.02, and the frame's zero
        // length comes from the time scale instead.
        time->SetFixedDeltaTime(delta > 0.0f ? delta : 0.02f);
        SetGlobalManager(kTimeManager, time);
        if (delta > 0.0f)
            time->StepFixedTime(); // the active time becomes one fixed step
        else
        {
            // A paused clock: the second frame advances 0.02 s x time scale 0.
            time->SetTimeScale(0.0f);
            time->Update();
            time->Update();
        }
    }
    ~FrameTime()
    {
        // The slot is emptied before the manager is destroyed, so that no one can reach a dead
        // object through it.
        SetGlobalManager(kTimeManager, nullptr);
        DestroyObjectChecked(time, true);
    }
    TimeManager* time;
};

struct SkinnedRig
{
    // The renderer is registered before the component is added, because the cloth looks for it
    // while it is being set up. Without the entry the component exists but gets no kit cloth.
    SkinnedRig(Scene& scene, Mesh* mesh, bool withRenderer = true)
    {
        Quarn::GameObject* go = scene.NewObject("Skinned", {}, nullptr, Vector3f::zero);
        skin.mesh = mesh;
        skin.root = go->QueryTransform();
        if (withRenderer)
            Skins()[go] = &skin;
        AddComponentByName(*go, "SkinnedCloth", nullptr);
        cloth = go->QueryComponent<SkinnedCloth>();
        object = go;
    }
    // The stand-in goes first: the cloth's clean-up then finds no renderer.
    ~SkinnedRig() { Skins().erase(object); }
    // The registry keeps this member's address, so a rig must stay where it was built. The tests
    // hold rigs as locals or behind unique_ptr and do not copy them.
    StandInSkin skin;
    Quarn::GameObject* object;
    SkinnedCloth* cloth;
};

std::vector<float> MaxDistances(const SkinnedCloth& cloth)
{
    std::vector<float> out;
    // If the kit cloth has no coefficients the result is empty, which fails a comparison with nine
    // values instead of reading through null.
    const PhysicsKit::ClothConstrainCoefficients* c = cloth.GetKitCloth()->GetConstrainCoefficients();
    for (int i = 0; c && i < cloth.GetKitCloth()->GetNumberOfParticles(); ++i)
        out.push_back(c[i].maxDistance);
    return out;
}
} // namespace

TEST(SkinnedClothComponents, TheWeightScalesEveryMaxDistance)
{
    ManagerScope physics;
    FrameTime frame(0.02f);
    SkinHooks hooks;
    Scene scene;
    Mesh* mesh = NewSheetMesh(3, 0.5f);
    SkinnedRig rig(scene, mesh);
    ASSERT_NE(rig.cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(rig.skin.linked, rig.cloth);
    EXPECT_NE(rig.cloth->GetClothScene(), GetPhysicsScene()) << "a cloth scene of its own";
    EXPECT_NE(rig.cloth->GetKitCloth()->GetFlags() & PhysicsKit::kClothDisableCollision, 0u);
    // An ASSERT rather than an EXPECT, because the next line reads entry 8 of these 9 (3 x 3).
    ASSERT_EQ(rig.cloth->GetCoefficients().size(), 9u) << "padded to the welded vertices";
    EXPECT_EQ(rig.cloth->GetCoefficients()[8].collisionSphereRadius, 0.5f);
    for (auto& c : rig.cloth->GetCoefficients())
        c.maxDistance = 0.4f;
    for (float weight : {0.5f, 1.0f, 0.0f})
    {
        // A fade time of a millionth of a second is far shorter than the 0.02 s frame, so one
        // LateUpdate reaches the target and the weight can be compared exactly. With 0.5 each
        // maximum distance of 0.4 becomes 0.2.
        rig.cloth->SetTargetWeight(weight, 1e-6f);
        rig.cloth->LateUpdate();
        EXPECT_EQ(rig.cloth->GetConstraintWeight(), weight);
        EXPECT_EQ(MaxDistances(*rig.cloth), std::vector<float>(9, 0.4f * weight)) << weight;
    }
    DestroyObjectChecked(mesh, true);
}

TEST(SkinnedClothComponents, AnEnabledClothFadesInOverATenthOfASecond)
{
    ManagerScope physics;
    FrameTime frame(0.02f);
    SkinHooks hooks;
    Scene scene;
    Mesh* mesh = NewSheetMesh(3, 0.5f);
    SkinnedRig rig(scene, mesh);
    rig.cloth->SetEnabled(false);
    EXPECT_EQ(rig.skin.linked, nullptr) << "a disabled cloth lets the renderer skin alone";
    rig.cloth->SetEnabled(true);
    EXPECT_EQ(rig.skin.linked, rig.cloth);
    EXPECT_EQ(rig.cloth->GetConstraintWeight(), 0.0f);
    // A frame of 0.02 s is a fifth of the 0.1 s fade, hence steps of 0.2. The sixth frame shows
    // that the weight does not run past 1.
    const float expected[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f};
    for (float w : expected)
    {
        rig.cloth->LateUpdate();
        // The sums of 0.2 are rounded, so a tolerance is needed on the way; the last weight is
        // then required to be exactly 1.
        EXPECT_NEAR(rig.cloth->GetConstraintWeight(), w, 1e-5f);
    }
    EXPECT_EQ(rig.cloth->GetConstraintWeight(), 1.0f) << "stops exactly at the target";
    DestroyObjectChecked(mesh, true);
}

TEST(SkinnedClothComponents, AMovingRootDragsTheClothAndAStillOneLeavesTheExternalAcceleration)
{
    ManagerScope physics;
    FrameTime frame(0.02f);
    SkinHooks hooks;
    Scene scene;
    Mesh* mesh = NewSheetMesh(3, 0.5f);
    SkinnedRig rig(scene, mesh);
    PhysicsKit::Cloth* kit = rig.cloth->GetKitCloth();
    ASSERT_NE(kit, nullptr);
    rig.cloth->SetExternalAcceleration(Vector3f(0, 1, 0));
    // The root has not moved yet, so the kit gets the external acceleration alone.
    rig.cloth->LateUpdate();
    EXPECT_EQ(kit->GetExternalAcceleration().x, 0.0f);
    EXPECT_EQ(kit->GetExternalAcceleration().y, 1.0f);
    // 2 units a second along x, two frames: the drag is -0.5 x 4 along x, with no inertia.
    for (int i = 0; i < 2; ++i)
    {
        // 0.04 units in a 0.02 s frame is 2 units a second. The first move changes the root's
        // velocity from 0 to 2 and the second keeps it, so the value read after the loop holds the
        // drag, -0.5 x 2², and nothing from a change of speed.
        rig.skin.root->SetPosition(rig.skin.root->GetPosition() + Vector3f(0.04f, 0, 0));
        rig.cloth->LateUpdate();
    }
    EXPECT_NEAR(kit->GetExternalAcceleration().x, -2.0f, 1e-3f);
    // The drag acts along the movement only, so the external 1 in y comes through unchanged.
    EXPECT_NEAR(kit->GetExternalAcceleration().y, 1.0f, 1e-5f);
    DestroyObjectChecked(mesh, true);
}

TEST(SkinnedClothComponents, SeamVerticesShareTheirSimulatedVertexAndWritesStayInTheOutput)
{
    ManagerScope physics;
    FrameTime frame(0.02f);
    SkinHooks hooks;
    Scene scene;
    Mesh* mesh = NewCubeMesh(); // 24 vertices on 8 welded ones
    SkinnedRig rig(scene, mesh);
    ASSERT_NE(rig.cloth->GetKitCloth(), nullptr);
    ASSERT_EQ(rig.cloth->GetVertexMap().size(), 24u);
    // The renderer's output: position and normal interleaved, 24 bytes a vertex, with a guard.
    struct Out
    {
        Vector3f p, n;
    };
    // One element more than the mesh has vertices; the last is the guard that must keep its 7s.
    std::vector<Out> skinned(25);
    for (int i = 0; i < 24; ++i)
        skinned[size_t(i)] = {mesh->GetVertexData().GetPositionCursor()[i], Vector3f(0, 1, 0)};
    skinned[24] = {Vector3f(7, 7, 7), Vector3f(7, 7, 7)};
    // Positions and normals point into the same array and share one stride of 24 bytes. The null
    // pointer means that this output has no tangents.
    SkinnedClothVertices vertices{&skinned[0].p, &skinned[0].n, nullptr, int(sizeof(Out))};
    GetIPhysics()->SetSkinnedClothVertices(*rig.cloth, vertices);
    // The buffers are handed over before the update begins and read only after it has ended, since
    // the results are written into them in between.
    physics.manager().BeginClothSceneUpdate();
    physics.manager().EndClothSceneUpdate();
    // Compares every pair of vertices that map to the same simulated one. The comparison is exact:
    // copies of one simulated position cannot differ even in the last bit, or a seam would open.
    for (int i = 0; i < 24; ++i)
        for (int j = 0; j < 24; ++j)
            if (rig.cloth->GetVertexMap()[size_t(i)] == rig.cloth->GetVertexMap()[size_t(j)])
                EXPECT_EQ(skinned[size_t(i)].p, skinned[size_t(j)].p) << i << " " << j;
    EXPECT_EQ(skinned[24].p, Vector3f(7, 7, 7)) << "nothing written past the output";
    DestroyObjectChecked(mesh, true);
}

TEST(SkinnedClothComponents, WithoutARendererOrItsMeshNothingIsMadeOrWritten)
{
    ManagerScope physics;
    FrameTime frame(0.02f);
    SkinHooks hooks;
    Scene scene;
    Mesh* mesh = NewSheetMesh(3, 0.5f);
    SkinnedRig bare(scene, mesh, false);
    EXPECT_EQ(bare.cloth->GetKitCloth(), nullptr);
    // Late update, disabling and enabling must all cope with a missing kit cloth.
    bare.cloth->LateUpdate();
    bare.cloth->SetEnabled(false);
    bare.cloth->SetEnabled(true);
    std::vector<Vector3f> out(9, Vector3f(3, 3, 3));
    // Packed positions only, 12 bytes apart. The 3s are a marker that the sheet's own coordinates
    // never take, so any write would show.
    GetIPhysics()->SetSkinnedClothVertices(*bare.cloth, SkinnedClothVertices{out.data(), nullptr, nullptr, 12});
    physics.manager().BeginClothSceneUpdate();
    physics.manager().EndClothSceneUpdate();
    EXPECT_EQ(out, std::vector<Vector3f>(9, Vector3f(3, 3, 3)));
    // Here a renderer is found but has no mesh, the second way to end up without a kit cloth.
    SkinnedRig meshless(scene, nullptr);
    EXPECT_EQ(meshless.cloth->GetKitCloth(), nullptr);
    DestroyObjectChecked(mesh, true);
}

TEST(SkinnedClothComponents, AFirstFrameOfDeltaZeroStepsNoClothScene)
{
    ManagerScope physics;
    FrameTime frame(0.0f);
    SkinHooks hooks;
    Scene scene;
    Mesh* mesh = NewSheetMesh(3, 0.5f);
    SkinnedRig rig(scene, mesh);
    ASSERT_NE(rig.cloth->GetKitCloth(), nullptr);
    std::vector<Vector3f> before(9);
    // The positions are read straight from the kit before and after the update, with a stride of
    // 12 for packed vectors, so the comparison sees the simulation itself and not a copied output.
    rig.cloth->GetKitCloth()->GetPositions(before.data(), 12);
    physics.manager().BeginClothSceneUpdate();
    physics.manager().EndClothSceneUpdate();
    EXPECT_EQ(physics.manager().GetAverageDeltaTime(), 0.0f);
    std::vector<Vector3f> after(9);
    rig.cloth->GetKitCloth()->GetPositions(after.data(), 12);
    EXPECT_EQ(after, before) << "no step, no division by the zero frame time";
    DestroyObjectChecked(mesh, true);
}

TEST(SkinnedClothComponents, ClothScenesFillFromAFreshOneAndThenTheLeastLoaded)
{
    ManagerScope physics;
    FrameTime frame(0.02f);
    SkinHooks hooks;
    Scene scene;
    Mesh* small = NewSheetMesh(3, 0.5f);
    Mesh* large = NewSheetMesh(6, 0.2f);
    // The pool's size is asked for rather than assumed, so the test holds for any size from 1 up;
    // with 1 the loop of comparisons is empty.
    const int pool = physics.manager().GetClothScenePoolSize();
    ASSERT_GE(pool, 1);
    std::vector<std::unique_ptr<SkinnedRig>> rigs;
    // The first scene gets 9 particles and each of the others 36, which makes it the one with the
    // fewest.
    for (int i = 0; i < pool; ++i)
        rigs.push_back(std::make_unique<SkinnedRig>(scene, i == 0 ? small : large));
    for (int i = 1; i < pool; ++i)
        EXPECT_NE(rigs[size_t(i)]->cloth->GetClothScene(), rigs[0]->cloth->GetClothScene());
    // Every scene of the pool is in use by now, so this cloth has to share one, and 9 particles
    // against 36 decide for the first.
    rigs.push_back(std::make_unique<SkinnedRig>(scene, small));
    EXPECT_EQ(rigs.back()->cloth->GetClothScene(), rigs[0]->cloth->GetClothScene()) << "the scene with the fewest particles";
    DestroyObjectChecked(small, true);
    DestroyObjectChecked(large, true);
}

// Two cloths in cloth scenes of their own, stepped inline and then on two workers, end in the
// same place bit for bit.
TEST(SkinnedClothComponents, ClothScenesOnWorkersGiveTheVerticesOfOneThread)
{
    auto run = [](bool workers) {
        // The scheduler exists before the managers are made and is destroyed only after the inner
        // block has torn them down, so no physics object outlives the workers that it may use.
        if (workers)
            CreateJobScheduler(2, 0);
        std::vector<Vector3f> result;
        {
            ManagerScope physics;
            FrameTime frame(0.02f);
            SkinHooks hooks;
            Scene scene;
            Mesh* mesh = NewSheetMesh(6, 0.2f);
            SkinnedRig a(scene, mesh), b(scene, mesh);
            EXPECT_NE(a.cloth->GetClothScene(), b.cloth->GetClothScene());
            std::vector<Vector3f> skinA(36), skinB(36);
            for (int i = 0; i < 36; ++i)
            {
                skinA[size_t(i)] = mesh->GetVertexData().GetPositionCursor()[i];
                // The second cloth's input is stretched along x by up to 0.5 at the last column,
                // so the two cloths differ and a mix-up of their buffers would change the result.
                skinB[size_t(i)] = skinA[size_t(i)] + Vector3f(0.1f * float(i % 6), 0, 0);
            }
            for (auto& c : a.cloth->GetCoefficients())
                c.maxDistance = 0.5f;
            for (int step = 0; step < 20; ++step)
            {
                a.cloth->LateUpdate();
                b.cloth->LateUpdate();
                // The arrays are input and output at once and are not refilled, so each step
                // starts from what the one before wrote. A difference in any of the 20 steps would
                // carry on into the final vertices.
                GetIPhysics()->SetSkinnedClothVertices(*a.cloth, SkinnedClothVertices{skinA.data(), nullptr, nullptr, 12});
                GetIPhysics()->SetSkinnedClothVertices(*b.cloth, SkinnedClothVertices{skinB.data(), nullptr, nullptr, 12});
                physics.manager().BeginClothSceneUpdate();
                physics.manager().EndClothSceneUpdate();
            }
            result = skinA;
            result.insert(result.end(), skinB.begin(), skinB.end());
            DestroyObjectChecked(mesh, true);
        }
        if (workers)
            DestroyJobScheduler();
        return result;
    };
    const std::vector<Vector3f> inline_ = run(false);
    // Plain equality without a tolerance: the number of threads must not change a single
    // coordinate.
    EXPECT_EQ(run(true), inline_);
}

// ---- The cloth renderer on a recording device

namespace
{
ShaderChannelBindings Channels(std::initializer_list<int> channels)
{
    ShaderChannelBindings bindings;
    // Each channel is bound to a component of its own, counted up from the first texture
    // coordinate. For these tests only the set of channels asked for matters.
    for (int c : channels)
        bindings.Bind(c, kVertexCompTexCoord0 + c);
    return bindings;
}
} // namespace

TEST(ClothRenderers, UploadsWhatTheClothHasInWhiteAndDrawsWhatItUploaded)
{
    gfxtest::ScopedRecordingDevice device;
    ManagerScope physics;
    Scene scene;
    Mesh* mesh = NewCubeMesh(); // no texture coordinates, colours or tangents
    InteractiveCloth* cloth = NewCloth(scene, mesh, Vector3f(0, 3, 0), 0.0f, {"ClothRenderer"});
    auto* renderer = cloth->QueryComponent<ClothRenderer>();
    renderer->AwakeAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(renderer->GetVertexBuffer(), nullptr);
    renderer->Render(0, Channels({kShaderChannelVertex, kShaderChannelNormal, kShaderChannelColor, kShaderChannelTexCoord0,
                                  kShaderChannelTangent}));
    // Five channels are asked for and three arrive. Colour is among them although the mesh has
    // none, because it is filled with white; texture coordinates and tangents are left out.
    const uint32_t uploaded = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor);
    EXPECT_EQ(renderer->GetUploadedChannels(), uploaded);
    auto* vbo = static_cast<gfxtest::RecordingVBO*>(renderer->GetVertexBuffer());
    // Position 12, normal 12 and colour 4 bytes make 28, which puts the colour at offset 24 of
    // each vertex.
    EXPECT_EQ(vbo->GetStream(0).stride, 28);
    const uint8_t* bytes = vbo->GetCPUCopy();
    for (uint32_t i = 0; i < cloth->GetNumRenderVertices(); ++i)
    {
        uint32_t colour;
        std::memcpy(&colour, bytes + 28 * i + 24, 4);
        EXPECT_EQ(colour, 0xFFFFFFFFu) << i;
        Vector3f p;
        std::memcpy(&p, bytes + 28 * i, 12);
        EXPECT_EQ(p, cloth->GetRenderVertices()[i]);
    }
    EXPECT_EQ(cloth->GetNumWrittenVertices(), 0u) << "the new data is consumed";
    const std::vector<std::string> draws = device.device.Lines({"DrawVBO"});
    // An ASSERT, since the next check reads the first line of the list.
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NE(draws[0].find(FormatString("indices=%d", renderer->GetUploadedIndexCount())), std::string::npos) << draws[0];
    EXPECT_EQ(size_t(renderer->GetUploadedIndexCount()), vbo->indices.size());
    // The bounds are the vertices' box in world space.
    EXPECT_NEAR(renderer->GetClothBounds().GetCenter().y, 3.0f, 1e-5f);
    // Half the width of the unit cube.
    EXPECT_NEAR(renderer->GetClothBounds().GetExtent().x, 0.5f, 1e-5f);

    // Nothing new and nothing more asked: no upload; a pass asking for a channel the cloth lacks
    // uploads no more than it has.
    device.device.log.clear();
    // The log was cleared just before, so a Map line could only come from this second render.
    renderer->Render(0, Channels({kShaderChannelVertex}));
    EXPECT_TRUE(device.device.Lines({"Map"}).empty());
    DestroyObjectChecked(mesh, true);
}

TEST(ClothRenderers, AClothOfNoVerticesOrNoClothDrawsNothing)
{
    gfxtest::ScopedRecordingDevice device;
    ManagerScope physics;
    Scene scene;
    // Without a cloth on the object, rendering, visibility changes and the transform update must
    // each find nothing to work on and return.
    Quarn::GameObject* lone = scene.NewObject("Lone", {"ClothRenderer"});
    lone->QueryComponent<ClothRenderer>()->Render(0, Channels({kShaderChannelVertex}));
    lone->QueryComponent<ClothRenderer>()->BecameInvisible();
    lone->QueryComponent<ClothRenderer>()->UpdateTransformInfo();
    // The other empty case: the cloth component is there but has no mesh, so it has no vertices to
    // upload.
    InteractiveCloth* empty = NewCloth(scene, nullptr, Vector3f::zero, 0.0f, {"ClothRenderer"});
    empty->QueryComponent<ClothRenderer>()->Render(0, Channels({kShaderChannelVertex}));
    // Looks for Map as well as DrawVBO, so filling a buffer that is never drawn would fail too.
    EXPECT_TRUE(device.device.Lines({"DrawVBO", "Map"}).empty());
}
