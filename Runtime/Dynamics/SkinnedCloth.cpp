/*
 * Feeds a kit cloth from a renderer's skinned vertices and puts the simulated result back into the
 * same buffers. SetSkinnedVertices gathers the mesh vertices into particles, hands them over as
 * constraint targets and remembers the buffers; after the step, WriteBack rotates the particles
 * and spreads them over the mesh vertices again. LateUpdate turns the motion of the root bone into
 * an acceleration on the cloth and fades the constraint weight. CreateCloth and CleanupCloth link
 * and unlink the renderer and clear the remembered buffers, so WriteBack does nothing until new
 * ones arrive.
 */
#include "Runtime/Dynamics/SkinnedCloth.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cstring>

SkinnedClothHooks& GetSkinnedClothHooks()
{
    // One table for the whole program, built on first use. Its entries start as null, so callers
    // have to test a hook before calling it.
    static SkinnedClothHooks hooks;
    return hooks;
}

namespace
{
TimeManager* SkinnedClothTime() { return static_cast<TimeManager*>(GetGlobalManagerPointer(kTimeManager)); }

// Copies bytes instead of casting, because with a free stride the address need not be aligned for
// a vector.
Vector3f ReadVector(const void* base, int stride, uint32_t i)
{
    Vector3f v;
    std::memcpy(&v, static_cast<const uint8_t*>(base) + size_t(i) * size_t(stride), sizeof v);
    return v;
}

void WriteVector(void* base, int stride, uint32_t i, const Vector3f& v)
{
    std::memcpy(static_cast<uint8_t*>(base) + size_t(i) * size_t(stride), &v, sizeof v);
}
} // namespace

namespace Quarn
{
template <typename TransferFunction>
void ClothConstrainCoefficients::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(maxDistance, "maxDistance");
    transfer.Transfer(maxDistanceBias, "maxDistanceBias");
    transfer.Transfer(collisionSphereRadius, "collisionSphereRadius");
    transfer.Transfer(collisionSphereDistance, "collisionSphereDistance");
}

template <typename TransferFunction>
void SkinnedCloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_WorldVelocityScale, "m_WorldVelocityScale");
        transfer.Transfer(m_WorldAccelerationScale, "m_WorldAccelerationScale");
        transfer.Transfer(m_Coefficients, "m_Coefficients");
    }
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(SkinnedCloth)

SkinnedCloth::~SkinnedCloth() { SkinnedCloth::CleanupCloth(); }

// Looked up on each call and not cached, so a renderer that was removed is never used. Null covers
// a missing object, an unfilled hook and an object without a renderer.
SkinnedClothRenderer* SkinnedCloth::FindRenderer() const
{
    Quarn::GameObject* go = GetGameObjectPtr();
    SkinnedClothHooks& hooks = GetSkinnedClothHooks();
    return go && hooks.findRenderer ? hooks.findRenderer(*go) : nullptr;
}

void SkinnedCloth::Reset()
{
    Super::Reset();
    m_WorldVelocityScale = 0.5f;
    m_WorldAccelerationScale = 1.0f;
}

void SkinnedCloth::CreateCloth()
{
    // Has to come before the link below, because cleaning up sets the renderer's cloth to null.
    CleanupCloth();
    SkinnedClothRenderer* renderer = FindRenderer();
    Mesh* mesh = renderer ? renderer->GetMesh() : nullptr;
    if (!mesh)
        return;
    // Starting from the present position keeps the first LateUpdate from taking the distance to an
    // old position for motion.
    m_PreviousRootPosition = renderer->GetActualRootBone().GetPosition();
    m_PreviousRootStep = Vector3f::zero;
    renderer->SetCloth(this);
    m_Mesh = mesh;
    if (!SetupMeshData(false, true, 1))
        return;
    PhysicsKit::ClothDesc desc;
    SetupClothDesc(desc, false);
    desc.flags |= PhysicsKit::kClothDisableCollision;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    PhysicsKit::Scene* scene = manager ? manager->GetClothScene() : nullptr;
    m_Cloth = scene && desc.clothMesh ? scene->CreateCloth(desc) : nullptr;
    if (!m_Cloth)
    {
        // No cloth was made to take over the mesh, so it is released here.
        if (desc.clothMesh)
            PhysicsKit::ReleaseClothMesh(*desc.clothMesh);
        return;
    }
    m_ClothScene = scene;
    // Needs m_Cloth to be set; without it the method just sizes the array and returns.
    ApplyConstrainCoefficients();
    m_OutPositions = m_OutNormals = m_OutTangents = nullptr;
    m_Stride = 0;
}

void SkinnedCloth::CleanupCloth()
{
    // The base version is named explicitly because this override extends it. The buffers belong to
    // the renderer, so the pointers are dropped, not freed.
    Cloth::CleanupCloth();
    m_OutPositions = m_OutNormals = m_OutTangents = nullptr;
    if (SkinnedClothRenderer* renderer = FindRenderer())
        renderer->SetCloth(nullptr);
}

void SkinnedCloth::LateUpdate()
{
    SkinnedClothRenderer* renderer = FindRenderer();
    if (!renderer)
        return;
    TimeManager* time = SkinnedClothTime();
    if (m_Cloth)
    {
        const float rx = RandomValue(), ry = RandomValue(), rz = RandomValue();
        // Each axis is scaled by a factor from 1 - 2r: a random value of 0 gives 1, 0.25 gives 0.5
        // and 1 gives -1, so the push can go either way.
        const Vector3f a = m_ExternalAcceleration + Scale(m_RandomAcceleration, Vector3f(1.0f - 2.0f * rx, 1.0f - 2.0f * ry, 1.0f - 2.0f * rz));
        const Vector3f p = renderer->GetActualRootBone().GetPosition();
        const float inverse = time ? time->GetInvDeltaTime() : 1.0f;
        // Old minus new position, so this is the root's velocity with its sign reversed: it
        // already points the way the air would push the cloth.
        const Vector3f d = (m_PreviousRootPosition - p) * inverse;
        m_PreviousRootPosition = p;
        const Vector3f drag = d * (m_WorldVelocityScale * Magnitude(d));
        const Vector3f inertia = (m_PreviousRootStep - d) * (m_WorldAccelerationScale * inverse);
        // Drag grows with the square of the speed, and the root's own acceleration is subtracted
        // so that the cloth lags behind. With scales of 0.5 and 1, a root at rest that moves 0.1
        // along x in 0.02 s has d = -5, drag = -12.5 and inertia = 250, which adds -262.5 along x.
        m_Cloth->SetExternalAcceleration(ToKit(a + drag - inertia));
        m_PreviousRootStep = d;
    }
    if (m_Weight != m_TargetWeight)
    {
        const float step = (time ? time->GetDeltaTime() : 0.0f) / m_FadeTime;
        // Clamping makes the weight land exactly on the target, which the exact comparisons here
        // and in ApplyConstrainCoefficients depend on. With a step of 0.2, a weight of 0.9 becomes
        // 1 and not 1.1.
        m_Weight = m_Weight < m_TargetWeight ? std::min(m_Weight + step, m_TargetWeight) : std::max(m_Weight - step, m_TargetWeight);
        ApplyConstrainCoefficients();
    }
}

void SkinnedCloth::SetSkinnedVertices(void* positions, void* normals, void* tangents, int stride)
{
    SkinnedClothRenderer* renderer = FindRenderer();
    if (!renderer || !positions || stride < int(sizeof(Vector3f)))
        return;
    Mesh* mesh = renderer->GetMesh();
    // The vertex map fits one mesh; a different mesh or vertex count would make its indices wrong,
    // so the cloth is rebuilt first.
    if (mesh && (mesh->GetInstanceID() != m_Mesh.GetInstanceID() || mesh->GetVertexCount() != m_VertexMap.size()))
        CreateCloth();
    // Without a kit cloth (its creation failed) the renderer's own skin is drawn.
    if (!m_Cloth || m_VertexMap.empty())
        return;
    Quaternionf rotation = renderer->GetActualRootBone().GetRotation();
    // For a unit quaternion the conjugate is the inverse. The matrix is kept for WriteBack, so
    // that it undoes the rotation these vertices were skinned with.
    QuaternionToMatrix3x3(Conjugate(rotation), m_InverseRootRotation);
    const uint32_t count = uint32_t(m_VertexMap.size());
    for (uint32_t i = 0; i < count; ++i)
    {
        // Several mesh vertices can share a particle. If 4 and 9 both map to 3, particle 3 takes
        // the values of vertex 9, the later one, and WriteBack gives both vertices the same
        // result.
        const uint16_t w = m_VertexMap[i];
        if (w >= m_Vertices.size())
            continue;
        m_Vertices[w] = ReadVector(positions, stride, i);
        if (normals)
            m_Normals[w] = ReadVector(normals, stride, i);
    }
    // After creation or enabling, the particles are put straight onto the skinned positions once,
    // instead of being dragged there from old ones.
    if (m_Teleport)
    {
        m_Teleport = false;
        m_Cloth->SetPositions(m_Vertices.data(), 12);
    }
    m_Cloth->SetConstrainPositions(m_Vertices.data(), 12);
    if (normals)
        m_Cloth->SetConstrainNormals(m_Normals.data(), 12);
    // Stored last, since a rebuild above clears them. The buffers must stay valid until WriteBack
    // has run.
    m_OutPositions = positions;
    m_OutNormals = normals;
    m_OutTangents = tangents;
    m_Stride = stride;
}

void SkinnedCloth::WriteBack()
{
    if (!m_OutPositions)
        return;
    for (uint32_t i = 0; i < m_NumVertices && i < m_Vertices.size(); ++i)
    {
        // Rotated in place, so this must run once for each set of results; a second run would
        // rotate them again.
        m_Vertices[i] = m_InverseRootRotation.MultiplyVector3(m_Vertices[i]);
        m_Normals[i] = m_InverseRootRotation.MultiplyVector3(m_Normals[i]);
    }
    const uint32_t count = uint32_t(m_VertexMap.size());
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint16_t w = m_VertexMap[i];
        if (w >= m_Vertices.size())
            continue;
        WriteVector(m_OutPositions, m_Stride, i, m_Vertices[w]);
        if (m_OutNormals)
            WriteVector(m_OutNormals, m_Stride, i, m_Normals[w]);
        // The cloth has no tangents of its own, so the skinned ones are just rotated. Three floats
        // are written, and a fourth one in the buffer stays as it was.
        if (m_OutTangents)
            WriteVector(m_OutTangents, m_Stride, i, m_InverseRootRotation.MultiplyVector3(ReadVector(m_OutTangents, m_Stride, i)));
    }
}

void SkinnedCloth::ApplyConstrainCoefficients()
{
    // Gives each particle a record: added ones get the defaults and surplus ones are cut off.
    m_Coefficients.resize(m_NumVertices);
    if (!m_Cloth || m_Coefficients.empty())
        return;
    const auto* records = reinterpret_cast<const PhysicsKit::ClothConstrainCoefficients*>(m_Coefficients.data());
    if (m_Weight == 1.0f)
    {
        m_Cloth->SetConstrainCoefficients(records, 16);
        return;
    }
    std::vector<PhysicsKit::ClothConstrainCoefficients> weighted(records, records + m_Coefficients.size());
    // Works on a copy, so the authored distances survive the fade. At weight 0 no particle may
    // leave its skinned place; at 0.4 a distance of 0.05 becomes 0.02.
    for (PhysicsKit::ClothConstrainCoefficients& c : weighted)
        c.maxDistance *= m_Weight;
    m_Cloth->SetConstrainCoefficients(weighted.data(), 16);
}

void SkinnedCloth::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    Cloth::SetEnabled(enabled);
    SkinnedClothRenderer* renderer = FindRenderer();
    if (!enabled)
    {
        if (renderer)
            renderer->SetCloth(nullptr);
        return;
    }
    // Enabling starts pinned to the skin and fades to full freedom in a tenth of a second, so the
    // cloth does not jump. LateUpdate passes the new weight on.
    m_Weight = 0.0f;
    m_TargetWeight = 1.0f;
    m_FadeTime = 0.1f;
    m_Teleport = true;
    if (!renderer)
        return;
    renderer->SetCloth(this);
    // The root may have moved while the cloth was off. Without this, 3 units covered in that time
    // would count as one step, a speed of 150 at 0.02 s.
    m_PreviousRootPosition = renderer->GetActualRootBone().GetPosition();
    m_PreviousRootStep = Vector3f::zero;
}

void SkinnedCloth::AddToManager() { GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, -1); }
void SkinnedCloth::RemoveFromManager() { GetLateBehaviourManager().RemoveBehaviour(m_LateUpdateNode); }
} // namespace Quarn

void RegisterClassCallbacks_SkinnedCloth()
{
    // The base class is registered first, since this class is declared as derived from it.
    RegisterClassCallbacks_Cloth();
    RegisterClassCallbacks(Quarn::SkinnedCloth::kClassID, &RegisterObjectClass<Quarn::SkinnedCloth>, nullptr, nullptr, nullptr);
}
