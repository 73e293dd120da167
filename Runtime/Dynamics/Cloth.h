// Cloth components. `Quarn::Cloth` is the common part of the interactive and the skinned cloth:
// it owns one kit cloth and the receive buffers the kit writes the simulated mesh into after
// every step, builds the simulation mesh from a Mesh (welded, with room for tearing, with the
// attributes rendering needs), cooks it, fills the shared descriptor fields, applies parameter
// changes to a live cloth, feeds it a random external acceleration every fixed step and sleeps
// and wakes it through a pause counter. `Quarn::InteractiveCloth` is a free sheet in the main
// scene that collides, hangs from colliders, keeps its pressure and tears. Buffers are only
// touched on the main thread, or inside their cloth scene's job while the main thread waits.
#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/dynamic_array.h"

class Mesh;
class Collider;

namespace Quarn
{
class Cloth : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(Cloth, Behaviour, 183, true)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    Cloth(MemLabelId label, ObjectCreationMode mode);
    ~Cloth() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void Deactivate(int mode) override;
    void FixedUpdate() override;
    void SetEnabled(bool enabled) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Added operations, in slot order.
    virtual void ProcessTornVertices();
    virtual void SleepCloth();
    virtual void WakeUpCloth();
    virtual void CreateCloth() = 0;
    virtual void CleanupCloth();

    // Builds the simulation mesh from m_Mesh; false when the mesh's data cannot be extracted.
    bool SetupMeshData(bool worldSpace, bool keepVertexMap, int capacityFactor);
    void SetupReceiveBuffers(PhysicsKit::ClothMeshData& data);
    // The kit cloth mesh of the simulation mesh, or null (logged) when cooking failed.
    PhysicsKit::ClothMesh* CookClothMesh(bool tearable);
    void SetupClothDesc(PhysicsKit::ClothDesc& desc, bool tearable);
    // One more (pause) or one fewer reason to hold the cloth asleep.
    void PauseSimulation(bool pause);

    void SetThickness(float value);
    void SetBendingStiffness(float value);
    void SetStretchingStiffness(float value);
    void SetDamping(float value);
    void SetUseGravity(bool value);
    void SetSelfCollision(bool value);
    float GetThickness() const { return m_Thickness; }
    float GetBendingStiffness() const { return m_BendingStiffness; }
    float GetStretchingStiffness() const { return m_StretchingStiffness; }
    float GetDamping() const { return m_Damping; }
    bool GetUseGravity() const { return m_UseGravity; }
    bool GetSelfCollision() const { return m_SelfCollision; }
    void SetExternalAcceleration(const Vector3f& a) { m_ExternalAcceleration = a; }
    const Vector3f& GetExternalAcceleration() const { return m_ExternalAcceleration; }
    void SetRandomAcceleration(const Vector3f& a) { m_RandomAcceleration = a; }
    const Vector3f& GetRandomAcceleration() const { return m_RandomAcceleration; }
    void SetMesh(PPtr<Mesh> mesh) { m_Mesh = mesh; }
    PPtr<Mesh> GetMesh() const { return m_Mesh; }

    PhysicsKit::Cloth* GetKitCloth() const { return m_Cloth; }
    // The kit cloth went with its scene (the physics module is shutting down).
    void ForgetKitCloth()
    {
        m_Cloth = nullptr;
        m_ClothScene = nullptr;
    }
    PhysicsKit::Scene* GetClothScene() const { return m_ClothScene; }
    int GetPauseCount() const { return m_PauseCount; }
    bool GetSleepingFlag() const { return m_Sleeping; }
    bool GetChangedFlag() const { return m_Changed; }

    // The simulation mesh and what rendering reads of it.
    uint32_t GetNumVertices() const { return m_NumVertices; }
    uint32_t GetNumWrittenVertices() const { return m_NumWrittenVertices; }
    void SetNumWrittenVertices(uint32_t count) { m_NumWrittenVertices = count; }
    uint32_t GetNumRenderVertices() const { return m_NumRenderVertices; }
    uint32_t GetNumIndices() const { return m_NumIndices; }
    uint32_t GetNumWrittenIndices() const { return m_NumWrittenIndices; }
    uint32_t GetNumRenderIndices() const { return m_NumRenderIndices; }
    uint32_t GetNumWrittenParentIndices() const { return m_NumParentIndices; }
    const dynamic_array<Vector3f>& GetVertices() const { return m_Vertices; }
    const dynamic_array<Vector3f>& GetNormals() const { return m_Normals; }
    const dynamic_array<Vector3f>& GetRenderVertices() const { return *m_RenderVerticesArray; }
    const dynamic_array<Vector3f>& GetRenderNormals() const { return *m_RenderNormalsArray; }
    const dynamic_array<uint16_t>& GetIndices() const { return m_Indices; }
    const dynamic_array<uint16_t>& GetRenderIndices() const { return *m_RenderIndicesArray; }
    const dynamic_array<uint16_t>& GetParentIndices() const { return m_ParentIndices; }
    const dynamic_array<uint16_t>& GetVertexMap() const { return m_VertexMap; }
    const dynamic_array<Vector4f>& GetTangents() const { return m_Tangents; }
    const dynamic_array<Vector2f>& GetUVs() const { return m_UVs; }
    const dynamic_array<Vector2f>& GetUV1s() const { return m_UV1s; }
    dynamic_array<ColorRGBA32>& GetColors() { return m_Colors; }

    // The cloth module's random numbers: a 128-bit xorshift started from seed 1 at start-up and
    // again after every level load; each is in [0, 1).
    static float RandomValue();
    static void ResetRandomGenerator();

    static void InitializeClass();
    static void CleanupClass();

protected:
    // Applies a setter's value to the kit cloth's flag bit (read, change one bit, write).
    void SetKitFlag(uint32_t flag, bool on);
    void SetChanged(bool differs)
    {
        if (differs)
            m_Changed = true;
    }
    // The kit's wake counter: the float just below 0.4.
    static constexpr float kWakeCounter = 0.39999998f;

    float m_BendingStiffness = 0.0f;
    float m_StretchingStiffness = 1.0f;
    float m_Damping = 0.0f;
    float m_Thickness = 0.2f;
    bool m_UseGravity = true;
    bool m_SelfCollision = false;
    Vector3f m_ExternalAcceleration = Vector3f::zero;
    Vector3f m_RandomAcceleration = Vector3f::zero;
    PPtr<Mesh> m_Mesh;

    PhysicsKit::Cloth* m_Cloth = nullptr;
    PhysicsKit::Scene* m_ClothScene = nullptr;
    int m_PauseCount = 0;
    bool m_Sleeping = false;
    bool m_Changed = false;
    uint32_t m_NumVertices = 0;
    uint32_t m_NumWrittenVertices = 0;
    uint32_t m_NumRenderVertices = 0;
    uint32_t m_NumIndices = 0;
    uint32_t m_NumWrittenIndices = 0;
    uint32_t m_NumRenderIndices = 0;
    dynamic_array<Vector3f> m_Vertices{kMemPhysics};
    dynamic_array<Vector3f> m_Normals{kMemPhysics};
    dynamic_array<Vector3f> m_RenderVertices{kMemPhysics};
    dynamic_array<Vector3f> m_RenderNormals{kMemPhysics};
    dynamic_array<Vector3f>* m_RenderVerticesArray = &m_Vertices;
    dynamic_array<Vector3f>* m_RenderNormalsArray = &m_Normals;
    dynamic_array<uint16_t>* m_RenderIndicesArray = &m_Indices;
    dynamic_array<uint16_t> m_Indices{kMemPhysics};
    dynamic_array<uint16_t> m_RenderIndices{kMemPhysics};
    dynamic_array<Vector4f> m_Tangents{kMemPhysics};
    dynamic_array<Vector2f> m_UVs{kMemPhysics};
    dynamic_array<Vector2f> m_UV1s{kMemPhysics};
    dynamic_array<ColorRGBA32> m_Colors{kMemPhysics};
    uint32_t m_NumParentIndices = 0;
    dynamic_array<uint16_t> m_ParentIndices{kMemPhysics};
    dynamic_array<uint16_t> m_VertexMap{kMemPhysics};
    BehaviourListNode m_FixedUpdateNode{this};
};

// One collider a cloth hangs from.
struct ClothAttachment
{
    PPtr<Collider> m_Collider;
    bool m_TwoWayInteraction = false;
    bool m_Tearable = false;
    static const char* GetTypeString() { return "ClothAttachment"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class InteractiveCloth : public Cloth
{
    QUARN_DECLARE_OBJECT_CLASS(InteractiveCloth, Cloth, 160, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    InteractiveCloth(MemLabelId label, ObjectCreationMode mode) : Cloth(label, mode) {}

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void FixedUpdate() override;
    void ProcessTornVertices() override;
    void SleepCloth() override;
    void WakeUpCloth() override;
    void CreateCloth() override;

    void SetFriction(float value);
    void SetDensity(float value);
    void SetPressure(float value);
    void SetCollisionResponse(float value);
    void SetAttachmentTearFactor(float value);
    void SetAttachmentResponse(float value);
    void SetTearFactor(float value);
    float GetFriction() const { return m_Friction; }
    float GetDensity() const { return m_Density; }
    float GetPressure() const { return m_Pressure; }
    float GetCollisionResponse() const { return m_CollisionResponse; }
    float GetAttachmentTearFactor() const { return m_AttachmentTearFactor; }
    float GetAttachmentResponse() const { return m_AttachmentResponse; }
    float GetTearFactor() const { return m_TearFactor; }
    std::vector<ClothAttachment>& GetAttachedColliders() { return m_AttachedColliders; }
    bool GetTorn() const { return m_Torn; }

    void AttachToCollider(Collider* collider, bool tearable, bool twoWay);
    void CheckTearing();

private:
    float m_Friction = 0.5f;
    float m_Density = 1.0f;
    float m_Pressure = 0.0f;
    float m_CollisionResponse = 0.0f;
    float m_AttachmentTearFactor = 0.5f;
    float m_AttachmentResponse = 0.2f;
    float m_TearFactor = 0.0f;
    std::vector<ClothAttachment> m_AttachedColliders;
    PPtr<Mesh> m_BuiltFromMesh;
    bool m_Torn = false;
};
} // namespace Quarn

void RegisterClassCallbacks_Cloth();
void RegisterClassCallbacks_InteractiveCloth();
