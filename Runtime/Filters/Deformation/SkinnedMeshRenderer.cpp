/*
 * Holds the renderer's state and works out its bone matrices and bounds. Loading, property setters
 * and visibility changes keep three links up to date: the node in the mesh's user list, the node
 * in the shared skinning list and the event registration on an Animator. The Animator link is made
 * lazily, when bone matrices are first asked for without bone Transforms, and is dropped whenever
 * the mesh may have changed. UpdateTransformInfo builds on those matrices to derive the local and
 * world boxes. The registration code at the end hands the renderer to the message, cloth and
 * animation systems.
 */
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorGenericBindings.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Filters/Deformation/BlendshapePropertyBinding.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/VectorKernels.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/Serialize/TransferBool.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr int kAnimatorClassID = 95;

List<SkinnedMeshListNode> gSkinningList;
} // namespace

// --- Scratch ---

BoneMatrixScratch::BoneMatrixScratch(int count)
{
    // The 15 spare bytes leave room for aligning to 16. With 64-byte matrices, 31 bones need 31 *
    // 64 + 15 = 1999 bytes and stay on the stack, while 32 need 2063 and go to the heap. A
    // negative count is treated as zero.
    const size_t bytes = size_t(std::max(count, 0)) * sizeof(Matrix4x4f) + 15;
    if (bytes < sizeof(m_Stack))
        m_Matrices = reinterpret_cast<Matrix4x4f*>(m_Stack);
    else
    {
        m_Heap = QUARN_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16);
        m_Matrices = static_cast<Matrix4x4f*>(m_Heap);
    }
}

BoneMatrixScratch::~BoneMatrixScratch()
{
    if (m_Heap)
        QUARN_FREE(kMemTempAlloc, m_Heap);
}

// --- Life ---

SkinnedMeshRenderer::SkinnedMeshRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(kRendererSkinnedMesh, label, mode)
{
    // The lists link bare nodes, so each node carries the way back to its renderer.
    m_MeshNode.owner = this;
    m_SkinNode.owner = this;
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    // Both nodes are members of this object, and the Animator's event list holds a raw pointer to
    // it. All three links must be cut here, or the lists and the Animator would go on pointing
    // into freed memory.
    m_SkinNode.RemoveFromList();
    m_MeshNode.RemoveFromList();
    ReleaseAnimatorBinding();
    if (m_VBO && IsGfxDeviceCreated())
        GetGfxDevice().DeleteVBO(m_VBO);
    m_VBO = nullptr;
}

template <typename TransferFunction>
void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    // Remapping only concerns references to other objects, so this branch visits the three
    // reference fields and passes over the plain values.
    if constexpr (TransferFunction::kKind == TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_Mesh, "m_Mesh");
        transfer.Transfer(m_Bones, "m_Bones", MetaFlag_ReferenceWord);
        transfer.Transfer(m_RootBone, "m_RootBone");
    }
    else
    {
        // The order of these calls is the order of the stored data, and Align pads after the
        // single-byte bools. Moving a field or dropping an Align would shift all that follows it.
        transfer.Transfer(m_Quality, "m_Quality", 0x800);
        TransferBool(transfer, m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen", 0x800);
        transfer.Align();
        transfer.Transfer(m_Mesh, "m_Mesh");
        transfer.Transfer(m_Bones, "m_Bones", MetaFlag_ReferenceWord);
        transfer.Align();
        transfer.Transfer(m_BlendShapeWeights, "m_BlendShapeWeights");
        transfer.Transfer(m_RootBone, "m_RootBone");
        transfer.Transfer(m_AABB, "m_AABB");
        TransferBool(transfer, m_DirtyAABB, "m_DirtyAABB", MetaFlag_ReferenceWord);
        transfer.Align();
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(SkinnedMeshRenderer)

void SkinnedMeshRenderer::Reset()
{
    Renderer::Reset();
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
    m_AABB = AABB(Vector3f::zero, Vector3f::zero);
}

void SkinnedMeshRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // This device has no GPU skinning: every renderer skins on the CPU.
    Renderer::AwakeAfterLoad(mode);
    // Comes before the weights are resized below, since this call sets m_ChannelCount from the
    // mesh.
    UpdateCachedMesh();
    UpdateSkinningListMembership();
    BoundsChanged();
    // Fits the loaded weights to the mesh: two stored weights on a mesh with five channels become
    // five, the last three zero, and surplus weights are cut off.
    m_BlendShapeWeights.resize_initialized(size_t(m_ChannelCount), 0.0f);
}

void SkinnedMeshRenderer::Deactivate(int mode)
{
    Renderer::Deactivate(mode);
    m_SkinNode.RemoveFromList();
    // The next request for bone matrices binds again, so a renderer that comes back under another
    // Animator finds the new one.
    ReleaseAnimatorBinding();
}

void SkinnedMeshRenderer::UpdateSceneRegistration()
{
    // Bounds that follow bones can change without the renderer's own Transform moving, so such
    // renderers are put in the update list and their bounds marked as changed.
    if (IsSceneEligible() && (m_UpdateWhenOffscreen || m_RootBone.Resolve()))
    {
        SetInUpdateList(true);
        BoundsChanged();
    }
    UpdateSkinningListMembership();
    Renderer::UpdateSceneRegistration();
}

void SkinnedMeshRenderer::BecameVisible()
{
    m_Visible = true;
    if (m_UpdateWhenOffscreen || m_RootBone.Resolve())
        m_TransformDirty = true;
    UpdateSkinningListMembership();
    m_SkinNow = true;
    Renderer::BecameVisible();
}

void SkinnedMeshRenderer::BecameInvisible()
{
    m_Visible = false;
    UpdateSkinningListMembership();
    Renderer::BecameInvisible();
}

// Recomputes membership from visibility, the enabled flag and the game object's active state, and
// touches the list only when the answer differs. Callers may therefore call it after a change to
// any of these, as often as they like, without linking the node twice.
void SkinnedMeshRenderer::UpdateSkinningListMembership()
{
    Quarn::GameObject* go = GetGameObjectPtr();
    const bool listed = m_Visible && GetEnabled() && go && go->IsActive();
    if (listed == m_SkinNode.IsInList())
        return;
    if (listed)
        gSkinningList.PushBack(m_SkinNode);
    else
        m_SkinNode.RemoveFromList();
}

int SkinnedMeshRenderer::GetSkinningListCount()
{
    int n = 0;
    // Walks the whole list, so the cost grows with the number of listed renderers.
    for (SkinnedMeshListNode* node = gSkinningList.First(); node != gSkinningList.End(); node = node->next)
        ++n;
    return n;
}

// --- Properties ---

void SkinnedMeshRenderer::SetMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

// Brings the raw m_CachedMesh pointer in line with the m_Mesh reference. The other methods read
// the cached pointer, so this must run after every change of the reference.
void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh.Resolve();
    if (mesh != m_CachedMesh)
    {
        m_MeshChanged = true;
        m_CachedMesh = mesh;
        SetDirty();
        m_TransformDirty = true;
        // A node can sit in one list at a time: it leaves the old mesh's users before joining the
        // new one's.
        m_MeshNode.RemoveFromList();
        if (mesh)
            mesh->GetObjectUsers().PushFront(m_MeshNode);
    }
    m_ChannelCount = m_CachedMesh ? m_CachedMesh->GetBlendShapeChannelCount() : 0;
    // Done even when the mesh pointer is unchanged, so the next use binds with the bone name
    // hashes the mesh has by then.
    ReleaseAnimatorBinding();
}

void SkinnedMeshRenderer::SetBones(const dynamic_array<PPtr<Transform>>& bones)
{
    m_Bones = bones;
    // Bone Transforms take precedence over the Animator's skeleton, so the binding is of no use
    // once there are any. With an empty array it is kept.
    if (!m_Bones.empty())
        ReleaseAnimatorBinding();
    BoundsChanged();
}

void SkinnedMeshRenderer::SetRootBone(PPtr<Transform> root)
{
    m_RootBone = root;
    BoundsChanged();
}

void SkinnedMeshRenderer::SetUpdateWhenOffscreen(bool on)
{
    m_UpdateWhenOffscreen = on;
    Quarn::GameObject* go = GetGameObjectPtr();
    SetInUpdateList(go && go->IsActive());
    SetDirty();
}

void SkinnedMeshRenderer::SetLocalAABB(const AABB& aabb)
{
    m_AABB = aabb;
    // An explicitly set box counts as final: with the flag down, UpdateTransformInfo no longer
    // derives m_AABB from the mesh or the bones.
    m_DirtyAABB = false;
    BoundsChanged();
}

AABB SkinnedMeshRenderer::GetLocalAABB()
{
    // The refresh has to come first, because UpdateTransformInfo may also fill m_AABB while that
    // is still marked dirty.
    if (IsTransformInfoDirty())
        GetTransformInfo();
    return m_UpdateWhenOffscreen ? m_TransformInfo.localAABB : m_AABB;
}

// Checks the array and the channel count separately, since they can differ: a mesh change updates
// m_ChannelCount at once but leaves the weights array at its old size.
float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const
{
    // A negative index is outside the weights as much as one past the end.
    if (index < 0 || size_t(index) >= m_BlendShapeWeights.size() || index >= m_ChannelCount)
        return 0.0f;
    return m_BlendShapeWeights[size_t(index)];
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight)
{
    if (index < 0 || index >= m_ChannelCount)
    {
        ErrorStringInstanceID(FormatString("Array index (%d) is out of bounds (size=%d)", index, int(m_BlendShapeWeights.size())), GetInstanceID());
        return;
    }
    // The array may be shorter than the channel count after a mesh change. It grows to the full
    // count at once, not just to this index, so setting channel 2 of 5 makes five weights.
    if (m_BlendShapeWeights.size() < size_t(index) + 1)
        m_BlendShapeWeights.resize_initialized(size_t(m_ChannelCount), 0.0f);
    m_BlendShapeWeights[size_t(index)] = weight;
}

int SkinnedMeshRenderer::GetBonesPerVertex() const
{
    if (m_Quality != 0)
        return m_Quality;
    const QualitySetting* setting = GetCurrentQualitySetting();
    return setting ? setting->blendWeights : 1;
}

Transform* SkinnedMeshRenderer::FindActualRootBone() const
{
    if (Transform* root = m_RootBone.Resolve())
        return root;
    return GetRenderTransform();
}

// Call this only when a root bone or the renderer's own Transform exists; FindActualRootBone is
// the form that can answer null.
Transform& SkinnedMeshRenderer::GetActualRootBone() { return *FindActualRootBone(); }

// --- Animator binding ---

void SkinnedMeshRenderer::OnAnimatorEvent(void* userData, Object*, int eventType)
{
    // The Animator is dropping its data, so the skeleton indices taken from it no longer hold.
    if (eventType == kAnimatorClearEvent)
        static_cast<SkinnedMeshRenderer*>(userData)->ReleaseAnimatorBinding();
}

// Clears the listener, the indices and the count together. A count of zero is what makes
// CalculateBoneWorldMatrices bind again, so the three must not be reset separately. Calling it
// while unbound does no harm.
void SkinnedMeshRenderer::ReleaseAnimatorBinding()
{
    if (m_Animator)
        m_Animator->RemoveEvent(&OnAnimatorEvent, this);
    m_Animator = nullptr;
    m_SkeletonIndices.clear();
    m_BoundCount = 0;
}

bool SkinnedMeshRenderer::BindAnimator()
{
    ReleaseAnimatorBinding();
    if (!m_CachedMesh)
        return false;
    // Skeleton indices are made one per name hash but used one per bind pose, so the two arrays
    // must have equal lengths.
    if (m_CachedMesh->GetBindposes().size() != m_CachedMesh->GetBoneNameHashes().size())
    {
        ErrorStringInstanceID("Bones do not match bindpose.", m_CachedMesh->GetInstanceID());
        return false;
    }
    Quarn::GameObject* go = GetGameObjectPtr();
    Quarn::Component* found = go ? FindComponentInParents(*go, kAnimatorClassID) : nullptr;
    IAnimation* animation = GetIAnimation();
    if (!found || !animation)
        return false;
    Animator* animator = static_cast<Animator*>(found);
    const int count = int(m_CachedMesh->GetBoneNameHashes().size());
    m_SkeletonIndices.resize_initialized(size_t(count), int16_t(0));
    m_BoundCount = count;
    // If the bones cannot be matched, the indices are emptied but m_BoundCount stays set and the
    // method still returns true. The matrix code then stops at its size test instead of repeating
    // the search on each call, until the binding is released.
    if (!animation->BindSkinBonesToAvatar(*animator, reinterpret_cast<const int32_t*>(m_CachedMesh->GetBoneNameHashes().data()), count,
                                          m_SkeletonIndices.data()))
        m_SkeletonIndices.clear();
    m_Animator = animator;
    // Registered with this object as user data, the same pair that ReleaseAnimatorBinding passes
    // to remove it.
    found->AddEvent(&OnAnimatorEvent, this);
    return true;
}

// --- Bones and bounds ---

bool SkinnedMeshRenderer::CalculateBoneWorldMatrices(Matrix4x4f* out)
{
    if (!m_CachedMesh)
        return false;
    const size_t bindPoses = m_CachedMesh->GetBindposes().size();
    if (!m_Bones.empty())
    {
        // Extra bones are ignored, but too few would leave bind poses without a matrix, so that
        // fails.
        if (m_Bones.size() < bindPoses)
            return false;
        bool any = false;
        for (size_t i = 0; i < bindPoses; ++i)
        {
            if (Transform* bone = m_Bones[i].Resolve())
            {
                bone->GetLocalToWorldMatrix(out[i]);
                // One resolved bone is enough for success. Missing ones get the identity matrix,
                // so with three bones of which one is gone the other two still deform the mesh; if
                // all are gone the result is false, although the output has been written.
                any = true;
            }
            else
                out[i] = Matrix4x4f::identity;
        }
        return any;
    }
    if (bindPoses == 0)
        return false;
    // Binds on first use only; a nonzero count means binding has been attempted with an Animator
    // since the last release.
    if (m_BoundCount == 0 && !BindAnimator())
        return false;
    IAnimation* animation = GetIAnimation();
    if (!m_Animator || !animation || m_SkeletonIndices.size() < bindPoses)
        return false;
    return animation->CalculateSkinBoneMatrices(*m_Animator, reinterpret_cast<const uint16_t*>(m_SkeletonIndices.data()), out, int(bindPoses));
}

bool SkinnedMeshRenderer::CalculateSkinningMatrices(const Matrix4x4f& root, Matrix4x4f* out)
{
    if (!CalculateBoneWorldMatrices(out))
        return false;
    const dynamic_array<Matrix4x4f>& bindPoses = m_CachedMesh->GetBindposes();
    // Works in place: the array holds the bone world matrices on entry and the finished products
    // on return, so no second array is needed.
    MultiplyMatrixArrayWithBase(root, out, bindPoses.data(), out, int(bindPoses.size()));
    return true;
}

bool SkinnedMeshRenderer::CalculateBoneBasedBounds(const Matrix4x4f* matrices, int count, MinMaxAABB& out)
{
    // The boxes and matrices are indexed by bone, so a mesh whose weights refer to a bone at or
    // beyond the count cannot be bounded this way.
    if (!m_CachedMesh || !m_CachedMesh->BoneIndicesBelow(count))
        return false;
    const dynamic_array<MinMaxAABB>& boxes = m_CachedMesh->GetCachedBonesBounds();
    if (int(boxes.size()) < count)
        return false;
    out = MinMaxAABB();
    for (int i = 0; i < count; ++i)
    {
        const MinMaxAABB& box = boxes[size_t(i)];
        // A bone without a box of its own adds nothing. If that holds for all of them the result
        // stays empty yet the method returns true, which is why the callers test IsEmpty as well.
        if (box.IsEmpty())
            continue;
        AABB moved;
        TransformAABB(AABB(box), matrices[i], moved);
        out.Encapsulate(moved.GetMin());
        out.Encapsulate(moved.GetMax());
    }
    return true;
}

void SkinnedMeshRenderer::UpdateTransformInfo()
{
    // A renderer read on its own (no game object yet) has nothing to place.
    Transform* rootBone = FindActualRootBone();
    if (!rootBone)
    {
        m_TransformInfo = TransformInfo();
        m_TransformInfo.localAABB = m_TransformInfo.worldAABB = m_AABB;
        return;
    }
    Transform& root = *rootBone;
    Vector3f position;
    Quaternionf rotation;
    const int rootType = root.GetPositionAndRotationWithTransformType(position, rotation);
    int type = rootType;
    bool boundsFromBones = true;
    Matrix4x4f rootMatrix;
    root.GetLocalToWorldMatrix(rootMatrix);
    // Bone matrices already contain any scale, so a skinned mesh is placed by rotation and
    // position alone, with only the mirroring flag kept. A root without scale takes the same path,
    // as does a renderer without a mesh.
    if (!m_CachedMesh || !m_CachedMesh->GetSkin().empty() || type == 0)
    {
        m_TransformInfo.worldMatrix.SetTR(position, rotation);
        type &= Transform::kOddNegativeScaleTransform;
        m_TransformInfo.invScale = 1.0f;
    }
    else
    {
        // A blend-shape-only mesh under a scaled transform is drawn with the full matrix.
        m_TransformInfo.worldMatrix = rootMatrix;
        float scale = 1.0f;
        type = ClassifyMatrixScale(rootMatrix, scale, 1e-5f);
        m_TransformInfo.invScale = 1.0f / scale;
        boundsFromBones = false;
    }
    // A blend of several bone matrices need not preserve lengths even when each one does, so more
    // than one bone per vertex is flagged as non-uniform scale.
    if (GetBonesPerVertex() != 1)
        type |= Transform::kNonUniformScaleTransform;
    m_TransformInfo.transformType = type;

    const int bones = m_CachedMesh ? int(m_CachedMesh->GetBindposes().size()) : 0;
    if (m_UpdateWhenOffscreen && boundsFromBones && m_CachedMesh)
    {
        BoneMatrixScratch scratch(bones);
        MinMaxAABB box;
        // With world matrices the box comes out in world space and is then taken back into the
        // root's rotation and position frame for the local box. If any step fails, control falls
        // through to the stored m_AABB.
        if (CalculateBoneWorldMatrices(scratch.Get()) && CalculateBoneBasedBounds(scratch.Get(), bones, box) && !box.IsEmpty())
        {
            m_TransformInfo.worldAABB = AABB(box);
            InverseTransformAABBByPositionRotation(m_TransformInfo.worldAABB, position, rotation, m_TransformInfo.localAABB);
            return;
        }
    }
    // Fills m_AABB once, from the mesh's own bounds when the full matrix is used, otherwise from
    // the current bone pose. When the bones give nothing, the box is set to zero size and the flag
    // stays up, so the next update tries again.
    if (m_DirtyAABB)
    {
        if (!boundsFromBones && m_CachedMesh)
        {
            m_AABB = m_CachedMesh->GetBounds();
            m_DirtyAABB = false;
        }
        else
        {
            BoneMatrixScratch scratch(bones);
            Matrix4x4f worldToRoot;
            root.GetWorldToLocalMatrix(worldToRoot);
            MinMaxAABB box;
            bool ok = bones > 0 && CalculateBoneWorldMatrices(scratch.Get());
            if (ok)
            {
                for (int i = 0; i < bones; ++i)
                    MultiplyMatrices4x4(worldToRoot, scratch.Get()[i], scratch.Get()[i]);
                ok = CalculateBoneBasedBounds(scratch.Get(), bones, box) && !box.IsEmpty();
            }
            if (ok)
            {
                m_AABB = AABB(box);
                m_DirtyAABB = false;
            }
            else
                m_AABB = AABB(Vector3f::zero, Vector3f::zero);
        }
    }
    // Without scale, rotation and position describe the root completely and the stored box is
    // already the local one.
    if (rootType == 0)
    {
        m_TransformInfo.localAABB = m_AABB;
        TransformAABBByPositionRotation(m_AABB, position, rotation, m_TransformInfo.worldAABB);
        return;
    }
    TransformAABB(m_AABB, rootMatrix, m_TransformInfo.worldAABB);
    Matrix4x4f tr, inverseTR, scaleOnly;
    tr.SetTR(position, rotation);
    InvertMatrix4x4Affine(tr, inverseTR);
    // Removing rotation and position from the full matrix leaves just the scale and any skew.
    // Under a root scaled by 2, a box with half size 1 gets a local half size of 2.
    MultiplyMatrices4x4(inverseTR, rootMatrix, scaleOnly);
    TransformAABB(m_AABB, scaleOnly, m_TransformInfo.localAABB);
}

// --- Registration ---

namespace
{
void OnDidModifyMesh(Object* receiver, int, MessageData&) { static_cast<SkinnedMeshRenderer*>(receiver)->DidModifyMesh(); }
void OnDidModifyMeshDelete(Object* receiver, int, MessageData&) { static_cast<SkinnedMeshRenderer*>(receiver)->DidDeleteMesh(); }

SkinnedClothRenderer* FindSkinnedRenderer(Quarn::GameObject& go)
{
    // The cast goes to the exact class first; the return then converts to the SkinnedClothRenderer
    // base, which may shift the pointer because the class has two bases.
    return static_cast<SkinnedMeshRenderer*>(go.FindComponentExact(SkinnedMeshRenderer::kClassID));
}

// An optimised Animator places a child with a skinned mesh at the node of the mesh's root bone.
bool SkinnedRootBoneHash(Transform& transform, uint32_t& rootBoneNameHash)
{
    Quarn::GameObject* go = transform.GetGameObjectPtr();
    auto* renderer = go ? static_cast<SkinnedMeshRenderer*>(go->FindComponentExact(SkinnedMeshRenderer::kClassID)) : nullptr;
    const Mesh* mesh = renderer ? renderer->GetSharedMesh().Resolve() : nullptr;
    if (!mesh)
        return false;
    rootBoneNameHash = mesh->GetRootBoneNameHash();
    return true;
}

void ClothPassHook(int, std::vector<void*>& pending)
{
    std::vector<SkinnedMeshRenderer*> prepared;
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(false, &prepared);
    // The pointers pass through void* as SkinnedMeshRenderer* and must be cast back to exactly
    // that type, as ClothUploadHook does. Going through either base class instead could give a
    // wrong address.
    pending.assign(prepared.begin(), prepared.end());
}

void ClothUploadHook(std::vector<void*>& pending)
{
    std::vector<SkinnedMeshRenderer*> renderers;
    renderers.reserve(pending.size());
    for (void* r : pending)
        renderers.push_back(static_cast<SkinnedMeshRenderer*>(r));
    UploadPendingSkinResults(renderers);
    // Emptied after the upload so that the same results are not uploaded twice.
    pending.clear();
}
} // namespace

void RegisterClassCallbacks_SkinnedMeshRenderer()
{
    RegisterClassCallbacks(
        SkinnedMeshRenderer::kClassID, [] { RegisterObjectClass<SkinnedMeshRenderer>(); },
        [] {
            RegisterMessageCallback(SkinnedMeshRenderer::kClassID, kDidModifyMesh, OnDidModifyMesh, 0);
            RegisterMessageCallback(SkinnedMeshRenderer::kClassID, kDidModifyMeshDelete, OnDidModifyMeshDelete, Mesh::kClassID);
            RegisterFieldRename("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
            RegisterFieldRename("SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen");
            SkinnedClothHooks& hooks = GetSkinnedClothHooks();
            hooks.findRenderer = &FindSkinnedRenderer;
            hooks.updateAllSkinnedMeshes = &ClothPassHook;
            hooks.uploadPendingSkinResults = &ClothUploadHook;
            BlendshapePropertyBinding::Register();
            AnimatorGenericBindings::SetSkinnedRootBoneHashFunction(&SkinnedRootBoneHash);
        },
        nullptr,
        [] {
            // Undoes the registrations that hand out function pointers or the binding object, so
            // the animation and cloth systems keep none of them after cleanup.
            BlendshapePropertyBinding::Unregister();
            AnimatorGenericBindings::SetSkinnedRootBoneHashFunction(nullptr);
            GetSkinnedClothHooks() = SkinnedClothHooks();
            gSkinningList.Clear();
        });
}
