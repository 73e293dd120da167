/*
 * Simulates a mesh as a kit cloth and keeps the component's settings, the kit object and the
 * arrays for rendering in step. SetupMeshData welds the mesh into simulation arrays, and
 * SetupClothDesc cooks them and names the same arrays as the kit's receive buffers, so results
 * land directly in the members. ProcessTornVertices then accounts for new vertices and copies
 * positions to split render arrays. Setters correct and store a value before passing it to a live
 * cloth. InteractiveCloth builds the cloth in world space and adds attachments, pressure and
 * tearing. Because the kit holds pointers into the arrays, CleanupCloth must run before they are
 * rebuilt.
 */
#include "Runtime/Dynamics/Cloth.h"

#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/MemoryStream.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The cloth module's generator: xorshift with 128 bits of state, seed 1 extended by
// s(k) = 1812433253 s(k - 1) + 1.
struct ClothRandom
{
    // With seed 1 the second word is 1812433253 + 1 = 1812433254, or 0x6C078966; the next two
    // follow from it modulo 2^32.
    uint32_t x = 1, y = 0x6C078966u, z = 0x714ACB3Fu, w = 0xDBFFE6DCu;
    float Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        // Keeps the low 23 bits and scales them by about 2^-23, which spreads the result from 0 to
        // 1.
        return float(w & 0x7FFFFFu) * 1.192093e-7f;
    }
};
// Shared by all cloths, so the values one cloth draws depend on how many others drew before it.
ClothRandom gClothRandom;

void ValueError(const char* message) { ErrorString(message); }

// The corrections of the setters: "not above 0", "below 0", "above 1".
float AtLeastZero(float value)
{
    if (value < 0.0f)
    {
        ValueError("value must be greater than or equal to 0");
        return 0.0f;
    }
    return value;
}
float AboveZero(float value)
{
    // Written as a negated comparison so that NaN is caught too; a test for `value <= 0` would let
    // it through.
    if (!(value > 0.0f))
    {
        ValueError("value must be greater than 0");
        return 0.0f;
    }
    return value;
}
float AtMostOne(float value)
{
    if (value > 1.0f)
    {
        ValueError("value must be smaller than or equal to 1");
        return 1.0f;
    }
    return value;
}
} // namespace

namespace Quarn
{
Cloth::Cloth(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

Cloth::~Cloth()
{
    // A kit cloth still made goes with the component; the subclass's clean-up has already run.
    Cloth::CleanupCloth();
}

template <typename TransferFunction>
void Cloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_BendingStiffness, "m_BendingStiffness");
        transfer.Transfer(m_StretchingStiffness, "m_StretchingStiffness");
        transfer.Transfer(m_Damping, "m_Damping");
        transfer.Transfer(m_Thickness, "m_Thickness");
        transfer.TransferWithTypeString(m_UseGravity, "m_UseGravity", "bool");
        transfer.TransferWithTypeString(m_SelfCollision, "m_SelfCollision", "bool");
        // The two bools take a byte each; the padding brings the stream back to its alignment
        // before the vectors.
        transfer.Align();
        transfer.Transfer(m_ExternalAcceleration, "m_ExternalAcceleration");
        transfer.Transfer(m_RandomAcceleration, "m_RandomAcceleration");
    }
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(Cloth)
template void Cloth::Transfer(BinaryReadTransfer&);
template void Cloth::Transfer(BinaryWriteTransfer&);
template void Cloth::Transfer(RemapPPtrTransfer&);
template void Cloth::Transfer(::TypeTreeTransfer&);

float Cloth::RandomValue() { return gClothRandom.Next(); }
void Cloth::ResetRandomGenerator() { gClothRandom = ClothRandom(); }

// Resetting the generator on each level load makes its sequence of random accelerations start
// again from the same seed. CleanupClass must unregister the same function.
void Cloth::InitializeClass() { GlobalCallbackArrays(kDidLoadLevelCallbacks).Register(&Cloth::ResetRandomGenerator); }
void Cloth::CleanupClass() { GlobalCallbackArrays(kDidLoadLevelCallbacks).Unregister(&Cloth::ResetRandomGenerator); }

void Cloth::Reset()
{
    Super::Reset();
    m_BendingStiffness = 0.0f;
    m_StretchingStiffness = 1.0f;
    m_Damping = 0.0f;
    m_Thickness = 0.2f;
    m_UseGravity = true;
    m_SelfCollision = false;
    m_ExternalAcceleration = Vector3f::zero;
    m_RandomAcceleration = Vector3f::zero;
}

bool Cloth::SetupMeshData(bool worldSpace, bool keepVertexMap, int capacityFactor)
{
    Mesh* mesh = m_Mesh.Resolve();
    if (!mesh)
        return false;
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    dynamic_array<uint32_t> map(kMemTempAlloc);
    if (!ExtractCollisionData(*mesh, positions, indices, &map))
        return false;
    const VertexData& data = mesh->GetVertexData();
    const uint32_t M = mesh->GetVertexCount();
    const uint32_t N = uint32_t(positions.size()), I = uint32_t(indices.size());
    const uint32_t factor = uint32_t(std::max(capacityFactor, 1));
    // 16-bit indices: a cloth never has more vertices than they can name.
    if (uint64_t(M) + uint64_t(factor - 1) * N > PhysicsKit::kMaxClothParticles || uint64_t(N) * factor > PhysicsKit::kMaxClothParticles)
    {
        ErrorStringInstanceID("A cloth mesh has more vertices than a cloth can hold.", GetInstanceID());
        return false;
    }
    const bool hasUV0 = data.HasChannel(kShaderChannelTexCoord0), hasUV1 = data.HasChannel(kShaderChannelTexCoord1);
    const bool hasColor = data.HasChannel(kShaderChannelColor), hasNormals = data.HasChannel(kShaderChannelNormal);
    const bool hasTangents = data.HasChannel(kShaderChannelTangent);

    // Split rendering keeps the mesh's own vertices; otherwise every duplicate must carry the
    // attributes of the vertex it welds to.
    bool split = keepVertexMap;
    // Looks for duplicates whose UVs or colours differ bit for bit from those of the vertex they
    // weld to. A cube with 24 mesh vertices welds to 8 corners; if its faces have their own UVs,
    // one corner cannot carry them all and rendering must keep the 24. Differing normals or
    // tangents do not cause a split.
    if (!split)
        for (uint32_t i = N; i < M && !split; ++i)
        {
            const uint32_t k = map[i];
            auto differ = [&](const auto& cursor) { return std::memcmp(&cursor[int(i)], &cursor[int(k)], sizeof(cursor[0])) != 0; };
            if ((hasUV0 && differ(data.GetUvCursor(0))) || (hasUV1 && differ(data.GetUvCursor(1))) ||
                (hasColor && differ(data.GetColorCursor())))
                split = true;
        }
    // Welded vertex k carries mesh vertex k's attributes: the welded order is that of first
    // occurrence, so its map is the identity below N only when nothing came before it.
    m_VertexMap.clear();
    // Maps each mesh vertex to its welded one: 24 entries with values from 0 to 7 for the cube. An
    // empty map later tells ProcessTornVertices that there is nothing to spread out.
    if (split)
    {
        m_VertexMap.resize_uninitialized(M);
        for (uint32_t i = 0; i < M; ++i)
            m_VertexMap[i] = uint16_t(map[i]);
    }

    // Factor 2 with 100 welded vertices gives room for 200, the upper half being for torn ones.
    // The kit is told these sizes as its maximum, so the capacity has to be settled here.
    uint32_t V = std::max({N, m_NumWrittenVertices, N * factor});
    m_Vertices.resize_initialized(V, Vector3f::zero);
    m_Normals.resize_initialized(V, Vector3f::zero);
    m_Indices.resize_initialized(std::max(I, I * factor), 0);
    for (uint32_t i = 0; i < I; ++i)
        m_Indices[i] = uint16_t(indices[i]);
    for (uint32_t i = 0; i < N; ++i)
        m_Vertices[i] = positions[i];
    // Parent indices tell which vertex a torn one came from, so they are kept just when there is
    // room for torn vertices.
    if (factor >= 2)
        m_ParentIndices.resize_initialized(V, 0);
    else
        m_ParentIndices.clear_dealloc();

    // Render arrays of their own: the mesh's vertices first, then room for the torn ones. The cube
    // with factor 2 gets 24 + 8 = 32 entries. V is changed to this size because the attribute
    // arrays further down follow the render vertices and not the simulated ones.
    if (split && !keepVertexMap)
    {
        std::vector<uint32_t> triangles;
        mesh->GetTriangles(triangles);
        m_RenderIndices.resize_initialized(triangles.size() + size_t(factor - 1) * I, 0);
        for (size_t i = 0; i < triangles.size(); ++i)
            m_RenderIndices[i] = uint16_t(triangles[i]);
        m_RenderVertices.resize_initialized(M + (factor - 1) * N, Vector3f::zero);
        m_RenderNormals.resize_initialized(M + (factor - 1) * N, Vector3f::zero);
        m_RenderVerticesArray = &m_RenderVertices;
        m_RenderNormalsArray = &m_RenderNormals;
        m_RenderIndicesArray = &m_RenderIndices;
        m_NumRenderVertices = M;
        m_NumRenderIndices = uint32_t(triangles.size());
        V = M + (factor - 1) * N;
    }
    else
    {
        m_RenderVertices.clear_dealloc();
        m_RenderNormals.clear_dealloc();
        m_RenderIndices.clear_dealloc();
        // Here rendering uses the simulation arrays themselves, so what the kit writes is visible
        // without a copy.
        m_RenderVerticesArray = &m_Vertices;
        m_RenderNormalsArray = &m_Normals;
        m_RenderIndicesArray = &m_Indices;
        m_NumRenderVertices = N;
        m_NumRenderIndices = I;
    }
    m_NumVertices = N;
    m_NumIndices = I;

    if (hasNormals)
    {
        StrideIterator<Vector3f> normals = data.GetNormalCursor();
        // Several mesh vertices may share one welded vertex; the last one's normal stays as the
        // starting value.
        if (split)
            for (uint32_t i = 0; i < M; ++i)
                m_Normals[map[i]] = normals[int(i)];
        else
            for (uint32_t k = 0; k < N; ++k)
                m_Normals[k] = normals[int(k)];
    }
    else
    {
        // Missing normals are reported but do not stop the set-up; the array is zeroed and goes to
        // the kit as usual.
        WarningString("Cloth simulation requires normals!");
        for (Vector3f& n : m_Normals)
            n = Vector3f::zero;
    }

    if (!keepVertexMap)
    {
        // Only the first `count` entries come from the mesh. The rest, up to V, hold default
        // values until a torn vertex inherits its parent's attributes.
        const uint32_t count = m_NumRenderVertices;
        auto copy = [&](auto& array, bool has, auto cursor) {
            if (!has)
            {
                array.clear_dealloc();
                return;
            }
            array.resize_initialized(V, typename std::decay_t<decltype(array)>::value_type());
            for (uint32_t i = 0; i < count; ++i)
                array[i] = cursor[int(i)];
        };
        copy(m_UVs, hasUV0, data.GetUvCursor(0));
        copy(m_UV1s, hasUV1, data.GetUvCursor(1));
        copy(m_Colors, hasColor, data.GetColorCursor());
        copy(m_Tangents, hasTangents, data.GetTangentCursor());
    }
    else
    {
        // A caller that keeps the vertex map renders the mesh's own vertices, so copies of their
        // attributes would serve no purpose.
        m_UVs.clear_dealloc();
        m_UV1s.clear_dealloc();
        m_Colors.clear_dealloc();
        m_Tangents.clear_dealloc();
    }

    // Positions take the full matrix, scale included. Normals take the one without scale, so that
    // scaling the object does not change their length.
    if (worldSpace)
        if (Transform* t = QueryComponent<Transform>())
        {
            Matrix4x4f toWorld, rotation;
            t->GetLocalToWorldMatrix(toWorld);
            t->GetLocalToWorldMatrixNoScale(rotation);
            for (uint32_t i = 0; i < N; ++i)
            {
                m_Vertices[i] = toWorld.MultiplyPoint3(m_Vertices[i]);
                m_Normals[i] = rotation.MultiplyVector3(m_Normals[i]);
            }
            for (uint32_t i = 0; i < N && i < m_Tangents.size(); ++i)
            {
                Vector4f& tangent = m_Tangents[i];
                Vector3f xyz = rotation.MultiplyVector3(Vector3f(tangent.x, tangent.y, tangent.z));
                const float length = Magnitude(xyz);
                // A tangent too short to normalise becomes zero instead of being divided by nearly
                // nothing. Its w component passes through unchanged.
                xyz = length > 1e-5f ? xyz / length : Vector3f::zero;
                tangent = Vector4f(xyz.x, xyz.y, xyz.z, tangent.w);
            }
        }
    // Set to N until the kit reports its own count; a larger leftover would look like tearing to
    // ProcessTornVertices and CheckTearing.
    m_NumWrittenVertices = N;
    return true;
}

// Hands the kit raw pointers to the arrays and to the counters it updates. None of these arrays
// may be resized while the cloth exists. The strides are bytes: 12 for three floats, 2 for a
// 16-bit index.
void Cloth::SetupReceiveBuffers(PhysicsKit::ClothMeshData& data)
{
    data = PhysicsKit::ClothMeshData();
    data.positions = m_Vertices.data();
    data.positionStride = 12;
    data.maxVertices = uint32_t(m_Vertices.size());
    data.numVertices = &m_NumWrittenVertices;
    if (!m_Normals.empty())
    {
        data.normals = m_Normals.data();
        data.normalStride = 12;
    }
    data.indices = m_Indices.data();
    data.indexStride = 2;
    data.maxIndices = uint32_t(m_Indices.size());
    data.numIndices = &m_NumWrittenIndices;
    data.flags = 1;
    // Without parent indices the fields keep their defaults from the fresh ClothMeshData above.
    if (!m_ParentIndices.empty())
    {
        data.parentIndices = m_ParentIndices.data();
        data.parentIndexStride = 2;
        data.maxParentIndices = uint32_t(m_ParentIndices.size());
        data.numParentIndices = &m_NumParentIndices;
    }
}

// Cooks the welded arrays into a memory stream and makes the kit mesh from it. Three 16-bit
// indices make the triangle stride of 6 bytes. The result belongs to the caller, and is null if
// cooking failed.
PhysicsKit::ClothMesh* Cloth::CookClothMesh(bool tearable)
{
    PhysicsKit::ClothMeshDesc desc;
    desc.numVertices = m_NumVertices;
    desc.numTriangles = m_NumIndices / 3;
    desc.pointStrideBytes = 12;
    desc.triangleStrideBytes = 6;
    desc.points = m_Vertices.data();
    desc.triangles = m_Indices.data();
    desc.flags = tearable ? 0x102 : 2;
    MemoryStream stream(nullptr, 0);
    if (!PhysicsKit::CookClothMesh(desc, stream))
    {
        ErrorString("Failed cooking cloth");
        return nullptr;
    }
    return PhysicsKit::CreateClothMesh(stream);
}

// Fills the part of the descriptor that every cloth shares. SetupMeshData must have succeeded
// first. The cooked mesh may be null, which the caller has to check; otherwise it must be
// released, either by the caller when no cloth comes of it or later by CleanupCloth.
void Cloth::SetupClothDesc(PhysicsKit::ClothDesc& desc, bool tearable)
{
    SetupReceiveBuffers(desc.meshData);
    desc.collisionGroup = uint32_t(GetGameObject().GetLayer());
    desc.clothMesh = CookClothMesh(tearable);
    desc.bendingStiffness = m_BendingStiffness;
    desc.stretchingStiffness = m_StretchingStiffness;
    desc.dampingCoefficient = m_Damping;
    desc.thickness = m_Thickness;
    desc.selfCollisionThickness = m_Thickness;
    desc.userData = this;
    // Sets or clears each bit outright, so the descriptor's default flags do not decide these
    // four.
    auto flag = [&](uint32_t bit, bool on) { desc.flags = on ? (desc.flags | bit) : (desc.flags & ~bit); };
    flag(PhysicsKit::kClothBending, m_BendingStiffness > 0.0f);
    flag(PhysicsKit::kClothDamping, m_Damping > 0.0f);
    flag(PhysicsKit::kClothGravity, m_UseGravity);
    flag(PhysicsKit::kClothSelfCollision, m_SelfCollision);
}

void Cloth::SetKitFlag(uint32_t flag, bool on)
{
    if (!m_Cloth)
        return;
    // Reads the current flags first so that bits set by other settings survive. The flag may
    // combine several bits, as the sleep code of the interactive cloth does.
    const uint32_t flags = m_Cloth->GetFlags();
    m_Cloth->SetFlags(on ? (flags | flag) : (flags & ~flag));
}

void Cloth::SetThickness(float value)
{
    value = AboveZero(value);
    // The comparison has to come before the assignment, or a change would go unseen. The other
    // setters keep the same order.
    SetChanged(value != m_Thickness);
    m_Thickness = value;
    if (m_Cloth)
    {
        // One setting drives both kit values, just as in SetupClothDesc; change them together.
        m_Cloth->SetThickness(value);
        m_Cloth->SetSelfCollisionThickness(value);
    }
}

// Out-of-range input is logged and clamped, so 1.5 is stored as 1. At 0 the coefficient is not
// sent; clearing the flag switches bending off, and the next positive value sends its coefficient
// before setting the flag again. Damping works the same way.
void Cloth::SetBendingStiffness(float value)
{
    value = AtMostOne(AtLeastZero(value));
    SetChanged(value != m_BendingStiffness);
    m_BendingStiffness = value;
    if (!m_Cloth)
        return;
    if (value > 0.0f)
        m_Cloth->SetBendingStiffness(value);
    SetKitFlag(PhysicsKit::kClothBending, value > 0.0f);
}

void Cloth::SetStretchingStiffness(float value)
{
    value = AtMostOne(AboveZero(value));
    SetChanged(value != m_StretchingStiffness);
    m_StretchingStiffness = value;
    if (m_Cloth)
        m_Cloth->SetStretchingStiffness(value);
}

void Cloth::SetDamping(float value)
{
    value = AtMostOne(AtLeastZero(value));
    SetChanged(value != m_Damping);
    m_Damping = value;
    if (!m_Cloth)
        return;
    if (value > 0.0f)
        m_Cloth->SetDampingCoefficient(value);
    SetKitFlag(PhysicsKit::kClothDamping, value > 0.0f);
}

void Cloth::SetUseGravity(bool value)
{
    SetChanged(value != m_UseGravity);
    m_UseGravity = value;
    SetKitFlag(PhysicsKit::kClothGravity, value);
}

void Cloth::SetSelfCollision(bool value)
{
    SetChanged(value != m_SelfCollision);
    m_SelfCollision = value;
    SetKitFlag(PhysicsKit::kClothSelfCollision, value);
}

void Cloth::FixedUpdate()
{
    if (m_Cloth)
    {
        // Drawn in three separate initialisers so that x, y and z take the generator's values in a
        // fixed order; as function arguments their order would be open. They are drawn even when
        // the random acceleration is zero.
        const float rx = RandomValue(), ry = RandomValue(), rz = RandomValue();
        // 1 - 2r turns a value from 0 to 1 into one from 1 to -1. A draw of 0.25 with a random
        // acceleration of 4 adds 2 on that axis.
        const Vector3f a = m_ExternalAcceleration + Scale(m_RandomAcceleration, Vector3f(1.0f - 2.0f * rx, 1.0f - 2.0f * ry, 1.0f - 2.0f * rz));
        m_Cloth->SetExternalAcceleration(ToKit(a));
        // A changed setting wakes a cloth that the kit has let fall asleep, but not one that
        // SleepCloth put to sleep.
        if (m_Changed && !m_Sleeping)
            m_Cloth->WakeUp(kWakeCounter);
    }
    m_Changed = false;
}

void Cloth::PauseSimulation(bool pause)
{
    // Pauses are counted, so each needs its own resume. A disabled cloth paused once more stands
    // at 2, and one resume leaves it at 1 and asleep. The count also moves while there is no kit
    // cloth.
    m_PauseCount += pause ? 1 : -1;
    if (!m_Cloth)
        return;
    if (m_PauseCount != 0)
        SleepCloth();
    else
        WakeUpCloth();
}

void Cloth::SleepCloth()
{
    if (!m_Cloth || m_Cloth->IsSleeping())
        return;
    m_Sleeping = true;
    m_Cloth->PutToSleep();
}

// Acts on a sleep started by SleepCloth; a cloth that the kit put to rest by itself is left alone.
void Cloth::WakeUpCloth()
{
    if (!m_Cloth || !m_Sleeping)
        return;
    m_Sleeping = false;
    m_Cloth->WakeUp(kWakeCounter);
}

// Takes up vertices the kit has added since the last call. With 100 known and 103 written, three
// are new. If 120 mesh vertices are mapped, they become render vertices 120 to 122, pointing at
// simulated vertices 100 to 102. Raising m_NumVertices at the end keeps the same tear from being
// handled twice.
void Cloth::ProcessTornVertices()
{
    const uint32_t W = m_NumWrittenVertices, N = m_NumVertices;
    if (W > N)
    {
        const uint32_t k = W - N;
        uint32_t b = N;
        if (!m_VertexMap.empty())
        {
            b = uint32_t(m_VertexMap.size());
            for (uint32_t j = 0; j < k; ++j)
                m_VertexMap.push_back(uint16_t(N + j));
        }
        // New vertices take the attributes of the vertex they were split from; no entry is
        // written past an array's end nor read through a parent index beyond it.
        auto inherit = [&](auto& array) {
            if (array.empty())
                return;
            for (uint32_t j = 0; j < k; ++j)
            {
                const uint32_t parent = N + j < m_ParentIndices.size() ? m_ParentIndices[N + j] : 0;
                if (b + j < array.size() && parent < array.size())
                    array[b + j] = array[parent];
            }
        };
        inherit(m_UVs);
        inherit(m_UV1s);
        inherit(m_Colors);
        inherit(m_Tangents);
        m_NumVertices = W;
        m_NumRenderVertices += k;
    }
    // Spreads the simulated positions and normals over the render vertices. This happens on every
    // call, torn or not, because the kit writes to the welded arrays alone. The loop stops at the
    // shortest array.
    if (!m_VertexMap.empty())
    {
        dynamic_array<Vector3f>& positions = *m_RenderVerticesArray;
        dynamic_array<Vector3f>& normals = *m_RenderNormalsArray;
        for (size_t i = 0; i < m_VertexMap.size() && i < positions.size() && i < normals.size(); ++i)
        {
            const uint16_t source = m_VertexMap[i];
            if (source < m_Vertices.size())
            {
                positions[i] = m_Vertices[source];
                normals[i] = m_Normals[source];
            }
        }
    }
    else if (m_NumWrittenIndices > m_NumIndices)
        m_NumIndices = m_NumRenderIndices = m_NumWrittenIndices;
}

void Cloth::CleanupCloth()
{
    if (m_Cloth)
    {
        // The cooked mesh is held by the component as well as by the kit cloth.
        PhysicsKit::ClothMesh* mesh = m_Cloth->GetClothMesh();
        // The remembered scene is preferred; the cloth's own serves when none was recorded.
        PhysicsKit::Scene* scene = m_ClothScene ? m_ClothScene : &m_Cloth->GetScene();
        // The mesh pointer was fetched above because the cloth cannot be asked once released. The
        // cloth goes first, as it still uses the mesh.
        scene->ReleaseCloth(*m_Cloth);
        PhysicsKit::ReleaseClothMesh(*mesh);
        m_Cloth = nullptr;
    }
    m_ClothScene = nullptr;
    // The counts are cleared even without a cloth, so a rebuild does not take its sizes from the
    // previous one. The arrays themselves stay allocated.
    m_NumVertices = m_NumWrittenVertices = m_NumRenderVertices = 0;
    m_NumIndices = m_NumWrittenIndices = m_NumRenderIndices = 0;
}

void Cloth::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // Runs loaded values through the setters, which corrects them and brings the live cloth up to
    // date. Without a cloth this is skipped, and the values reach the kit through the descriptor
    // in CreateCloth.
    if (m_Cloth)
    {
        SetThickness(m_Thickness);
        SetBendingStiffness(m_BendingStiffness);
        SetStretchingStiffness(m_StretchingStiffness);
        SetDamping(m_Damping);
        SetUseGravity(m_UseGravity);
        SetSelfCollision(m_SelfCollision);
    }
    Super::AwakeAfterLoad(mode);
    Quarn::GameObject* go = GetGameObjectPtr();
    if (!go || !go->IsActive())
        CleanupCloth();
    else if (m_Cloth)
        m_Changed = true;
    else
        CreateCloth();
    // The count starts afresh, so a disabled component ends up with exactly one pause however
    // often it is woken. This comes after CreateCloth so that a new cloth is put to sleep as well.
    m_PauseCount = 0;
    if (!GetEnabled())
        PauseSimulation(true);
}

void Cloth::Deactivate(int mode)
{
    Super::Deactivate(mode);
    CleanupCloth();
}

void Cloth::SetEnabled(bool enabled)
{
    // Repeated calls must not reach the pause count. Enabling an enabled cloth would take it to
    // -1, which is not 0 and would put the cloth to sleep.
    if (enabled == GetEnabled())
        return;
    Super::SetEnabled(enabled);
    PauseSimulation(!enabled);
}

void Cloth::AddToManager() { GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, -1); }
void Cloth::RemoveFromManager() { GetFixedBehaviourManager().RemoveBehaviour(m_FixedUpdateNode); }

// ---- The interactive cloth

template <typename TransferFunction>
void ClothAttachment::Transfer(TransferFunction& transfer)
{
    // The reference is transferred in every pass, the remapping one included; the switches below
    // hold no reference. InteractiveCloth treats its mesh and its list of attachments in the same
    // way.
    transfer.Transfer(m_Collider, "m_Collider");
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.TransferWithTypeString(m_TwoWayInteraction, "m_TwoWayInteraction", "bool");
        transfer.TransferWithTypeString(m_Tearable, "m_Tearable", "bool");
        transfer.Align();
    }
}

template <typename TransferFunction>
void InteractiveCloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh");
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_Friction, "m_Friction");
        transfer.Transfer(m_Density, "m_Density");
        transfer.Transfer(m_Pressure, "m_Pressure");
        transfer.Transfer(m_CollisionResponse, "m_CollisionResponse");
        transfer.Transfer(m_AttachmentTearFactor, "m_AttachmentTearFactor");
        transfer.Transfer(m_AttachmentResponse, "m_AttachmentResponse");
        transfer.Transfer(m_TearFactor, "m_TearFactor");
    }
    transfer.Transfer(m_AttachedColliders, "m_AttachedColliders");
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(InteractiveCloth)

void InteractiveCloth::Reset()
{
    Super::Reset();
    m_Friction = 0.5f;
    m_Density = 1.0f;
    m_Pressure = 0.0f;
    m_CollisionResponse = 0.0f;
    m_AttachmentTearFactor = 0.5f;
    m_AttachmentResponse = 0.2f;
    m_TearFactor = 0.0f;
    m_AttachedColliders.clear();
}

// Rebuilds the cloth from the mesh and the stored settings, so any simulated shape, tear or
// attachment made at run time is lost. A missing mesh, scene or cooked mesh leaves the component
// without a cloth, which the setters allow for.
void InteractiveCloth::CreateCloth()
{
    CleanupCloth();
    // Remembered so that AwakeAfterLoad can tell a new mesh from a mere change of settings.
    m_BuiltFromMesh = m_Mesh;
    if (!m_Mesh.Resolve())
        return;
    m_Torn = false;
    // A cloth that can tear gets room for twice its vertices and indices; otherwise no spare room
    // is set aside.
    if (!SetupMeshData(true, false, m_TearFactor > 0.0f ? 2 : 1))
        return;
    PhysicsKit::ClothDesc desc;
    SetupClothDesc(desc, true);
    desc.density = m_Density;
    desc.friction = m_Friction;
    desc.pressure = m_Pressure;
    desc.collisionResponseCoefficient = m_CollisionResponse;
    desc.attachmentResponseCoefficient = m_AttachmentResponse;
    // Tear factors are stored as the part above 1: the default 0.5 reaches the kit as 1.5. The
    // setters add the same 1.
    desc.attachmentTearFactor = m_AttachmentTearFactor + 1.0f;
    if (m_TearFactor > 0.0f)
        desc.tearFactor = m_TearFactor + 1.0f;
    if (m_Pressure > 0.0f)
        desc.flags |= PhysicsKit::kClothPressure;
    if (m_CollisionResponse > 0.0f)
        desc.flags |= PhysicsKit::kClothTwoWayCollision;
    if (m_TearFactor > 0.0f)
        desc.flags |= PhysicsKit::kClothTearable;
    PhysicsKit::Scene* scene = GetPhysicsScene();
    m_Cloth = scene && desc.clothMesh ? scene->CreateCloth(desc) : nullptr;
    if (!m_Cloth)
    {
        // A refused descriptor leaves no cloth and the cooked mesh released.
        if (desc.clothMesh)
            PhysicsKit::ReleaseClothMesh(*desc.clothMesh);
        return;
    }
    m_ClothScene = scene;
    // Attachments need the finished cloth, so they come last. Entries whose collider does not
    // resolve are skipped.
    for (const ClothAttachment& a : m_AttachedColliders)
        AttachToCollider(a.m_Collider.Resolve(), a.m_Tearable, a.m_TwoWayInteraction);
}

// Makes the collider's shape on demand and ignores a collider that gets none. The attachment is
// not added to m_AttachedColliders, so it does not survive a rebuild. Marking the cloth as changed
// lets the next FixedUpdate wake it.
void InteractiveCloth::AttachToCollider(Collider* collider, bool tearable, bool twoWay)
{
    if (!collider || !m_Cloth)
        return;
    PhysicsKit::Shape* shape = collider->CreateShapeIfNeeded();
    if (!shape)
        return;
    m_Cloth->AttachToShape(*shape, (twoWay ? uint32_t(PhysicsKit::kClothAttachmentTwoWay) : 0u) | (tearable ? uint32_t(PhysicsKit::kClothAttachmentTearable) : 0u));
    m_Changed = true;
}

// More written than known vertices means the cloth has torn, and pressure is switched off. The
// mark stays until CreateCloth, which keeps SetPressure from turning pressure on again.
void InteractiveCloth::CheckTearing()
{
    if (m_NumWrittenVertices <= m_NumVertices)
        return;
    m_Torn = true;
    SetKitFlag(PhysicsKit::kClothPressure, false);
}

void InteractiveCloth::SetFriction(float value)
{
    value = AtMostOne(AtLeastZero(value));
    SetChanged(value != m_Friction);
    m_Friction = value;
    if (m_Cloth)
        m_Cloth->SetFriction(value);
}

void InteractiveCloth::SetDensity(float value)
{
    value = AboveZero(value);
    SetChanged(value != m_Density);
    m_Density = value;
    // A new density is applied by building the cloth again. The comparison with the kit's value
    // avoids that when nothing differs, as when AwakeAfterLoad merely passes the stored value
    // through.
    if (m_Cloth && m_Cloth->GetDensity() != value)
        CreateCloth();
}

void InteractiveCloth::SetPressure(float value)
{
    value = AtLeastZero(value);
    SetChanged(value != m_Pressure);
    m_Pressure = value;
    if (!m_Cloth)
        return;
    // On a torn cloth the value is stored, but it takes effect only after a rebuild.
    if (value > 0.0f && !m_Torn)
    {
        m_Cloth->SetPressure(value);
        SetKitFlag(PhysicsKit::kClothPressure, true);
    }
    else
        SetKitFlag(PhysicsKit::kClothPressure, false);
}

void InteractiveCloth::SetCollisionResponse(float value)
{
    value = AtLeastZero(value);
    SetChanged(value != m_CollisionResponse);
    m_CollisionResponse = value;
    if (!m_Cloth)
        return;
    if (value > 0.0f)
        m_Cloth->SetCollisionResponseCoefficient(value);
    SetKitFlag(PhysicsKit::kClothTwoWayCollision, value > 0.0f);
}

void InteractiveCloth::SetAttachmentTearFactor(float value)
{
    value = AtLeastZero(value);
    SetChanged(value != m_AttachmentTearFactor);
    m_AttachmentTearFactor = value;
    if (m_Cloth && value > 0.0f)
        m_Cloth->SetAttachmentTearFactor(value + 1.0f);
}

void InteractiveCloth::SetAttachmentResponse(float value)
{
    value = AtMostOne(AtLeastZero(value));
    SetChanged(value != m_AttachmentResponse);
    m_AttachmentResponse = value;
    if (m_Cloth)
        m_Cloth->SetAttachmentResponseCoefficient(value);
}

void InteractiveCloth::SetTearFactor(float value)
{
    value = AtLeastZero(value);
    SetChanged(value != m_TearFactor);
    m_TearFactor = value;
    if (!m_Cloth)
        return;
    const bool tearable = (m_Cloth->GetFlags() & PhysicsKit::kClothTearable) != 0;
    // Going from 0 to a positive factor, or back, needs a rebuild because the array capacity and
    // parent indices depend on it. From 0.5 to 0.8 the kit is simply given 1.8.
    if ((value > 0.0f) != tearable)
        CreateCloth();
    else if (value > 0.0f)
        m_Cloth->SetTearFactor(value + 1.0f);
}

void InteractiveCloth::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    if (m_Cloth)
    {
        // The arrays still describe the old mesh, so the cloth is rebuilt before the settings are
        // applied.
        if (m_Mesh != m_BuiltFromMesh)
            CreateCloth();
        SetFriction(m_Friction);
        SetPressure(m_Pressure);
        SetCollisionResponse(m_CollisionResponse);
        SetAttachmentTearFactor(m_AttachmentTearFactor);
        SetAttachmentResponse(m_AttachmentResponse);
        // This and the density may rebuild the cloth. They come after the others so that a rebuild
        // reads fields that have already been corrected.
        SetTearFactor(m_TearFactor);
        SetDensity(m_Density);
    }
    Super::AwakeAfterLoad(mode);
}

void InteractiveCloth::FixedUpdate()
{
    Cloth::FixedUpdate();
    if (m_Cloth)
        CheckTearing();
}

void InteractiveCloth::ProcessTornVertices()
{
    // Must come before the base call, which raises m_NumVertices to the written count and so
    // removes the sign of a tear.
    CheckTearing();
    Cloth::ProcessTornVertices();
}

// While asleep the cloth is also static and without collisions, so other bodies do not disturb it.
// The flags are set even when the base call returns early because the kit cloth already sleeps.
void InteractiveCloth::SleepCloth()
{
    Cloth::SleepCloth();
    SetKitFlag(PhysicsKit::kClothStatic | PhysicsKit::kClothDisableCollision, true);
}

// Clears both flags again even if the base call had nothing to wake; otherwise the cloth would
// stay frozen.
void InteractiveCloth::WakeUpCloth()
{
    Cloth::WakeUpCloth();
    SetKitFlag(PhysicsKit::kClothStatic | PhysicsKit::kClothDisableCollision, false);
}
} // namespace Quarn

void RegisterClassCallbacks_Cloth()
{
    static bool registered = false;
    // Subclasses register this base themselves, so it may be asked for several times. The guard
    // keeps the class, and with it the level-load callback, from being registered twice.
    if (registered)
        return;
    registered = true;
    RegisterClassCallbacks(Quarn::Cloth::kClassID, &RegisterObjectClass<Quarn::Cloth>, &Quarn::Cloth::InitializeClass, nullptr,
                           &Quarn::Cloth::CleanupClass);
}

void RegisterClassCallbacks_InteractiveCloth()
{
    // The base class has to be known before its subclass is registered.
    RegisterClassCallbacks_Cloth();
    RegisterClassCallbacks(Quarn::InteractiveCloth::kClassID, &RegisterObjectClass<Quarn::InteractiveCloth>, nullptr, nullptr, nullptr);
}
