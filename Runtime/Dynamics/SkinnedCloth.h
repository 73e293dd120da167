// A skinned cloth: part of a skinned character's mesh behaving as cloth. Each frame the skinned
// mesh renderer on the same object skins its mesh and hands the skinned positions and normals
// to the cloth (through IPhysics); they become the particles' constraint targets, each
// particle free to swing within its own distance of its skinned place. The cloth steps in a
// cloth scene on a job worker and writes the simulated vertices back into the renderer's
// skinned output. The renderer belongs to meshes and skinning: the cloth reaches it only
// through the small interface below, which that area fills in (`GetSkinnedClothHooks`); a
// cloth whose object has no renderer does nothing. Main thread, except `WriteBack`, which runs
// inside its scene's job and touches only this cloth's arrays and the renderer's output.
#pragma once

#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"

#include <vector>

class Transform;

namespace Quarn
{
class SkinnedCloth;

// One simulated vertex's limits towards its skinned place (16 bytes, the kit's layout).
struct ClothConstrainCoefficients
{
    float maxDistance = 0.05f;
    float maxDistanceBias = 0.0f;
    float collisionSphereRadius = 0.5f;
    float collisionSphereDistance = 0.0f;
    static const char* GetTypeString() { return "ClothConstrainCoefficients"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};
static_assert(sizeof(ClothConstrainCoefficients) == sizeof(PhysicsKit::ClothConstrainCoefficients));
} // namespace Quarn

// What a skinned cloth needs of the skinned mesh renderer on its game object.
class SkinnedClothRenderer
{
public:
    virtual ~SkinnedClothRenderer() = default;
    virtual Mesh* GetMesh() const = 0;
    // The root bone's transform, else the renderer's own.
    virtual Transform& GetActualRootBone() = 0;
    // The renderer skins a linked mesh in its cloth pass; null unlinks it.
    virtual void SetCloth(Quarn::SkinnedCloth* cloth) = 0;
};

// Filled by meshes and skinning: the renderer of a game object, and the frame's skinning around
// the cloth scenes' jobs (pass 0 of all skinned meshes, collecting the results to upload; the
// upload once the cloth scenes have been stepped).
struct SkinnedClothHooks
{
    SkinnedClothRenderer* (*findRenderer)(Quarn::GameObject& go) = nullptr;
    void (*updateAllSkinnedMeshes)(int pass, std::vector<void*>& pendingResults) = nullptr;
    void (*uploadPendingSkinResults)(std::vector<void*>& pendingResults) = nullptr;
};
SkinnedClothHooks& GetSkinnedClothHooks();

namespace Quarn
{
class SkinnedCloth : public Cloth
{
    QUARN_DECLARE_OBJECT_CLASS(SkinnedCloth, Cloth, 163, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    SkinnedCloth(MemLabelId label, ObjectCreationMode mode) : Cloth(label, mode) {}
    ~SkinnedCloth() override;

    void Reset() override;
    void LateUpdate() override;
    void SetEnabled(bool enabled) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void CreateCloth() override;
    void CleanupCloth() override;

    // The renderer's skinned output, one entry per mesh vertex at the stride (positions and
    // normals of three floats, tangents beginning with three).
    void SetSkinnedVertices(void* positions, void* normals, void* tangents, int stride);
    void WriteBack();
    void ApplyConstrainCoefficients();

    float GetWorldVelocityScale() const { return m_WorldVelocityScale; }
    void SetWorldVelocityScale(float v) { m_WorldVelocityScale = v; }
    float GetWorldAccelerationScale() const { return m_WorldAccelerationScale; }
    void SetWorldAccelerationScale(float v) { m_WorldAccelerationScale = v; }
    std::vector<ClothConstrainCoefficients>& GetCoefficients() { return m_Coefficients; }
    float GetConstraintWeight() const { return m_Weight; }
    float GetTargetWeight() const { return m_TargetWeight; }
    void SetTargetWeight(float weight, float fadeTime)
    {
        m_TargetWeight = weight;
        m_FadeTime = fadeTime;
    }

private:
    SkinnedClothRenderer* FindRenderer() const;

    float m_WorldVelocityScale = 0.5f;
    float m_WorldAccelerationScale = 1.0f;
    std::vector<ClothConstrainCoefficients> m_Coefficients;
    float m_Weight = 0.0f;
    float m_TargetWeight = 1.0f;
    float m_FadeTime = 0.1f;
    bool m_Teleport = true;
    void* m_OutPositions = nullptr;
    void* m_OutNormals = nullptr;
    void* m_OutTangents = nullptr;
    Matrix3x3f m_InverseRootRotation;
    int m_Stride = 0;
    Vector3f m_PreviousRootPosition = Vector3f::zero;
    Vector3f m_PreviousRootStep = Vector3f::zero;
    BehaviourListNode m_LateUpdateNode{this};
};
} // namespace Quarn

void RegisterClassCallbacks_SkinnedCloth();
