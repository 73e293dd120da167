// The skinned mesh renderer (class 137, renderer type 2): draws a mesh whose vertices are moved
// every frame by bone matrices, by blend shapes, or by both. Bone matrices come from the bone
// Transforms, or, without any, from the skeleton of an Animator on the game object or above it.
// While visible, enabled and active a renderer is in the skinning list; once a frame the
// player loop prepares every listed renderer and the device skins them on jobs straight into
// each renderer's own vertex buffer. A renderer drawn before it was skinned skins itself at
// once; BakeMesh writes the current deformation into another mesh. Renderers with a skinned
// cloth are skinned by the physics step instead, into CPU buffers the cloth reads before they
// are uploaded. Main thread only; the skinning jobs read what preparation filled.
#pragma once

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Dynamics/SkinnedCloth.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <vector>

class VBO;
class Animator;
class SkinnedMeshRenderer;
struct SkinMeshInfo;
struct SkinPoseJob;

struct SkinnedMeshListNode : ListNode<SkinnedMeshListNode>
{
    SkinnedMeshRenderer* owner = nullptr;
};

// Pass flags of a preparation.
enum SkinPassFlags
{
    kSkinPassNoVertexBuffer = 1, // baking: the caller gives the destination
    kSkinPassToCPUBuffer = 2,    // into the renderer's CPU output buffer (cloth)
    kSkinPassRootPositionOnly = 4,
    kSkinPassAllowGPU = 8,
};

// Room for `count` matrices aligned to 16: on the stack up to 31 bones, else from the heap.
class BoneMatrixScratch
{
public:
    explicit BoneMatrixScratch(int count);
    ~BoneMatrixScratch();
    BoneMatrixScratch(const BoneMatrixScratch&) = delete;
    BoneMatrixScratch& operator=(const BoneMatrixScratch&) = delete;
    Matrix4x4f* Get() const { return m_Matrices; }
    bool IsOnHeap() const { return m_Heap != nullptr; }

private:
    alignas(16) unsigned char m_Stack[2000];
    void* m_Heap = nullptr;
    Matrix4x4f* m_Matrices = nullptr;
};

class SkinnedMeshRenderer : public Renderer, public SkinnedClothRenderer
{
    QUARN_DECLARE_OBJECT_CLASS(SkinnedMeshRenderer, Renderer, 137, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    SkinnedMeshRenderer(MemLabelId label, ObjectCreationMode mode);
    ~SkinnedMeshRenderer() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void Deactivate(int mode) override;
    void UpdateTransformInfo() override;
    void UpdateSceneRegistration() override;
    void BecameVisible() override;
    void BecameInvisible() override;
    void Render(int subsetIndex, const ShaderChannelBindings& channels) override;
    uint32_t GetMeshSmallID() const override { return m_CachedMesh ? m_CachedMesh->GetSmallMeshID() : 0; }

    // The root bone's Transform when it resolves, else the renderer's own; null without either.
    Transform* FindActualRootBone() const;
    // SkinnedClothRenderer.
    Mesh* GetMesh() const override { return m_CachedMesh; }
    Transform& GetActualRootBone() override;
    void SetCloth(Quarn::SkinnedCloth* cloth) override { m_Cloth = cloth; }
    Quarn::SkinnedCloth* GetCloth() const { return m_Cloth; }

    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    void SetMesh(PPtr<Mesh> mesh);
    const dynamic_array<PPtr<Transform>>& GetBones() const { return m_Bones; }
    void SetBones(const dynamic_array<PPtr<Transform>>& bones);
    PPtr<Transform> GetRootBone() const { return m_RootBone; }
    void SetRootBone(PPtr<Transform> root);
    int GetQuality() const { return m_Quality; }
    void SetQuality(int quality) { m_Quality = quality; }
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    void SetUpdateWhenOffscreen(bool on);
    void SetLocalAABB(const AABB& aabb);
    AABB GetLocalAABB();
    bool IsLocalAABBDirty() const { return m_DirtyAABB; }
    float GetBlendShapeWeight(int index) const;
    void SetBlendShapeWeight(int index, float weight);
    const dynamic_array<float>& GetBlendShapeWeights() const { return m_BlendShapeWeights; }
    int GetBlendShapeChannelCount() const { return m_ChannelCount; }

    // The deformation at this moment, relative to the renderer's own Transform, into `mesh`.
    void BakeMesh(Mesh& mesh);
    // Bone world matrices (m_Bones or the animator's skeleton) into `out` (bind-pose count);
    // false when there are none.
    bool CalculateBoneWorldMatrices(Matrix4x4f* out);
    // root × bone world matrix i × bind pose i for every bind pose.
    bool CalculateSkinningMatrices(const Matrix4x4f& root, Matrix4x4f* out);
    // Bounds of the mesh's per-bone boxes through the matrices; false when they do not cover
    // the bones the weights use.
    bool CalculateBoneBasedBounds(const Matrix4x4f* matrices, int count, MinMaxAABB& out);

    // Fills `info` for this renderer; false when it is not skinned this time.
    // With a job record (and room for its root matrix), an animator-driven renderer whose
    // skeleton is evaluated leaves its matrices to that job.
    bool PrepareSkin(uint32_t channelMask, int passFlags, SkinMeshInfo& info, SkinPoseJob* job, Matrix4x4f* jobRoot = nullptr);
    // m_Quality, or the quality level's "blendWeights" when it is 0.
    int GetBonesPerVertex() const;
    VBO* GetVertexBuffer() const { return m_VBO; }
    const dynamic_array<uint8_t>& GetCPUOutput() const { return m_CPUOutput; }
    dynamic_array<uint8_t>& GetCPUOutput() { return m_CPUOutput; }
    bool IsInSkinningList() const { return m_SkinNode.IsInList(); }
    bool IsBoundToAnimator() const { return m_BoundCount != 0; }
    bool GetSkinNow() const { return m_SkinNow; }

    // The per-frame pass: the main pass skins the listed renderers without active cloth, the
    // other those with it and hands back the prepared renderers in `prepared`.
    static void UpdateAllSkinnedMeshes(bool mainPass, std::vector<SkinnedMeshRenderer*>* prepared);
    static int GetSkinningListCount();

    // Message effects.
    void DidModifyMesh() { m_MeshChanged = true; }
    void DidDeleteMesh()
    {
        m_CachedMesh = nullptr;
        m_ChannelCount = 0;
    }
    void ReleaseAnimatorBinding();

private:
    void UpdateCachedMesh();
    void UpdateSkinningListMembership();
    bool BindAnimator();
    bool PrepareVertexBuffer(bool skinned, bool deformByShapes, int passFlags);
    void FillVertexBuffer();
    void HandOver(SkinMeshInfo& info, uint32_t fence, int passFlags);
    static void OnAnimatorEvent(void* userData, Object* sender, int eventType);

    int m_Quality = 0;
    bool m_UpdateWhenOffscreen = false;
    PPtr<Mesh> m_Mesh;
    dynamic_array<PPtr<Transform>> m_Bones{kMemRenderer};
    dynamic_array<float> m_BlendShapeWeights{kMemRenderer};
    PPtr<Transform> m_RootBone;
    AABB m_AABB = AABB(Vector3f::zero, Vector3f::zero);
    bool m_DirtyAABB = true;

    Mesh* m_CachedMesh = nullptr;
    MeshObjectUserNode m_MeshNode;
    int m_ChannelCount = 0;
    Animator* m_Animator = nullptr;
    dynamic_array<int16_t> m_SkeletonIndices{kMemDynamicArray};
    int m_BoundCount = 0;
    VBO* m_VBO = nullptr;
    dynamic_array<uint8_t> m_CPUOutput{kMemDynamicArray};
    uint32_t m_AvailableChannels = 0;
    bool m_Visible = false;
    bool m_MeshChanged = false;
    bool m_SkinNow = false;
    Quarn::SkinnedCloth* m_Cloth = nullptr;
    SkinnedMeshListNode m_SkinNode;
};

// For each renderer of the list with a CPU output: maps its vertex buffer's stream 0, copies
// the output in and unmaps it; a buffer that cannot be mapped is skipped.
void UploadPendingSkinResults(const std::vector<SkinnedMeshRenderer*>& renderers);

void RegisterClassCallbacks_SkinnedMeshRenderer();
