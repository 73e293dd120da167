/*
 * Builds a static height-field shape from the heightmap of a TerrainData and, when asked, one
 * static capsule for each tree whose prefab has a CapsuleCollider. CreateShape starts with
 * Cleanup, so a rebuild first gives up the old shape, the tree actors and the place in the
 * heightmap's collider list. The node in that list points back to the collider. The terrain is
 * held as an instance ID and resolved on each use, and the ITerrainManager supplies the height
 * field and the terrain's size.
 */
#include "Runtime/Dynamics/TerrainCollider.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>

TerrainCollider::TerrainCollider(MemLabelId label, ObjectCreationMode mode) : Collider(label, mode) { m_Node.collider = this; }

TerrainCollider::~TerrainCollider()
{
    // Tree actors live in the physics scene and the node in the heightmap's list; both refer to
    // this object, so both must go before its memory does.
    ReleaseTreeColliders();
    m_Node.RemoveFromList();
}

template <typename TransferFunction>
void TerrainCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    // The ID passes through a PPtr in both directions: a read or a remap changes the PPtr, and the
    // line after the transfer stores the result back.
    PPtr<TerrainData> data = PPtr<TerrainData>::FromInstanceID(m_TerrainDataID);
    transfer.Transfer(data, "m_TerrainData");
    m_TerrainDataID = data.GetInstanceID();
    // A remap pass deals only with object references, so the bool is left out of it.
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
        transfer.Transfer(m_CreateTreeColliders, "m_CreateTreeColliders");
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(TerrainCollider)

TerrainData* TerrainCollider::GetTerrainData() const { return PPtr<TerrainData>::FromInstanceID(m_TerrainDataID).Resolve(); }

void TerrainCollider::SetTerrainData(TerrainData* data)
{
    m_TerrainDataID = data ? data->GetInstanceID() : 0;
    if (GetGameObjectPtr() && ActiveAndEnabled())
        CreateShape(nullptr);
}

void TerrainCollider::CreateShape(Rigidbody* ignoreRigidbody)
{
    // Runs before the early returns, so a collider without data, terrain manager or height field
    // ends up with no shape rather than a stale one.
    Cleanup();
    TerrainData* data = GetTerrainData();
    ITerrainManager* terrain = GetITerrainManager();
    if (!data || !terrain)
        return;
    Heightmap& heightmap = data->GetHeightmap();
    PhysicsKit::HeightField* field = terrain->GetTerrainHeightField(heightmap);
    if (!field)
        return;
    PhysicsKit::ShapeDesc desc;
    desc.type = PhysicsKit::kShapeHeightField;
    desc.heightField = field;
    desc.heightScale = heightmap.GetScale().y * Heightmap::kNormalizeScale;
    desc.rowScale = heightmap.GetScale().x;
    desc.columnScale = heightmap.GetScale().z;
    desc.materialIndexHighBits = uint32_t(terrain->GetTerrainPhysicMaterialIndex(heightmap)) >> 7;
    desc.holeMaterial = 1;
    desc.meshFlags = PhysicsKit::kMeshSmoothSphereCollisions;
    const Vector3f size = terrain->GetTerrainSize(heightmap);
    // Reciprocals of the terrain's size: a terrain 500 wide gives 0.002 in x.
    m_InvSize = Vector3f(1.0f / size.x, 1.0f / size.y, 1.0f / size.z);
    FinalizeCreate(desc, true, ignoreRigidbody);
    // Only a collider that really has a shape is linked to the heightmap.
    if (m_Shape)
        heightmap.GetColliders().PushBack(m_Node);
    if (m_CreateTreeColliders)
        CreateTreeColliders(*data);
}

void TerrainCollider::CreateTreeColliders(TerrainData& data)
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    ITerrainManager* terrain = GetITerrainManager();
    if (!scene || !terrain)
        return;
    Transform* transform = QueryComponent<Transform>();
    const Vector3f origin = transform ? transform->GetPosition() : Vector3f::zero;
    const Vector3f size = terrain->GetTerrainSize(data.GetHeightmap());
    const uint32_t messages = GetGameObject().GetSupportedMessages();
    // Bit 0 wins over bit 1: messages of 3 or 1 give group 2, 2 gives group 1, and neither bit
    // gives 0.
    const uint32_t actorGroup = (messages & 1) ? 2 : (messages & 2) ? 1 : 0;
    const dynamic_array<TreePrototype>& prototypes = data.GetTreeDatabase().GetPrototypes();
    for (const TreeInstance& tree : data.GetTreeDatabase().GetInstances())
    {
        if (tree.index < 0 || size_t(tree.index) >= prototypes.size())
        {
            ErrorStringInstanceID("Prototype for tree missing.", GetInstanceID());
            continue;
        }
        // Tree positions are fractions of the terrain's size: origin 100, position 0.5 and size
        // 200 give 200.
        const Vector3f world(origin.x + tree.position.x * size.x, origin.y + tree.position.y * size.y, origin.z + tree.position.z * size.z);
        Quarn::GameObject* prefab = prototypes[size_t(tree.index)].prefab.Resolve();
        CapsuleCollider* capsule = prefab ? prefab->QueryComponent<CapsuleCollider>() : nullptr;
        if (!capsule)
            continue;
        const float width = std::fabs(tree.widthScale);
        PhysicsKit::ShapeDesc desc;
        desc.type = PhysicsKit::kShapeCapsule;
        desc.material = GetMaterialIndex();
        desc.radius = std::max(1e-5f, width * capsule->GetRadius());
        // The capsule's height here excludes its two round ends. Height 2 and radius 0.5 at scale
        // 1 leave 1; radius 2 would give -2, which is raised to 1e-5.
        desc.height = std::max(1e-5f, std::max(1e-5f, std::fabs(tree.heightScale * capsule->GetHeight())) - 2.0f * width * capsule->GetRadius());
        desc.group = prefab->GetLayer() & 31;
        desc.userData = this;
        const Vector3f& c = capsule->GetCenter();
        PhysicsKit::Pose pose;
        pose.p = ToKit(Vector3f(world.x + c.x * tree.widthScale, world.y + c.y * tree.heightScale, world.z + c.z * tree.widthScale));
        PhysicsKit::Actor* actor = scene->CreateStaticActor(desc, pose);
        if (!actor)
        {
            ErrorStringInstanceID("Could not create tree colliders. Maybe there are more Trees then PhysX can handle?", GetInstanceID());
            // One refused actor drops the capsules made so far as well, unlike a missing
            // prototype, which only skips its tree.
            ReleaseTreeColliders();
            return;
        }
        actor->SetGroup(actorGroup);
        m_TreeShapes.push_back(actor->GetShapes()[0]);
    }
}

void TerrainCollider::ReleaseTreeColliders()
{
    // Each shape belongs to an actor of its own, so releasing the actor of every shape releases
    // each actor once. Clearing the list makes a second call do nothing.
    for (PhysicsKit::Shape* shape : m_TreeShapes)
        shape->GetActor().GetScene().ReleaseActor(shape->GetActor());
    m_TreeShapes.clear();
}

void TerrainCollider::Cleanup()
{
    Collider::Cleanup();
    ReleaseTreeColliders();
    m_Node.RemoveFromList();
}

void TerrainCollider::TransformChanged(int flags)
{
    Collider::TransformChanged(flags);
    if (m_Shape)
        UpdateGlobalPose();
}

void TerrainCollider::UpdateGlobalPose()
{
    if (!m_Shape)
        return;
    Transform* t = QueryComponent<Transform>();
    // Only the position is taken from the Transform; the rotation passed is a default quaternion.
    m_Shape->SetGlobalPose(PhysicsKit::Pose{PhysicsKit::Quat{}, ToKit(t ? t->GetPosition() : Vector3f::zero)});
}

void TerrainCollider::OnTerrainChanged(int flags)
{
    // The comparison is exact, not a bit test: 256 drops the shape, the trees and the heightmap
    // link, and any other value is ignored here.
    if (flags == 256)
        Cleanup();
}

void RegisterClassCallbacks_TerrainCollider()
{
    RegisterColliderClass();
    RegisterClassCallbacks(
        TerrainCollider::kClassID, [] { RegisterObjectClass<TerrainCollider>(); },
        [] {
            RegisterMessageCallback(
                TerrainCollider::kClassID, kTerrainChanged,
                [](Object* receiver, int, MessageData& data) { static_cast<TerrainCollider*>(receiver)->OnTerrainChanged(int(data.GetInt())); },
                kMessageValueInt);
        },
        nullptr, nullptr);
}
