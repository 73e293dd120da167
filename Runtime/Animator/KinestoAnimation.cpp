/*
 * Gives skinned meshes their bone matrices straight from an Animator's skeleton pose.
 * BindSkinBonesToAvatar first turns bone name hashes into skeleton node indices, and the matrix
 * code then uses those indices to pick xforms out of a pose. CalculateSkinBoneMatrices works on
 * the calling thread and can fall back to a default pose, while PrepareSkinBonePose fills a job's
 * arrays from a pose that must already be there. Create and Destroy manage the one instance behind
 * the interface.
 */
#include "Runtime/Animator/KinestoAnimation.h"

#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/Kinesto/SkeletonPose.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/VectorKernels.h"
#include "Runtime/Transform/Transform.h"

#include <cmath>
#include <cstdio>

namespace
{
// The matrix of an xform, its rotation normalised (evaluated poses hold unit rotations: only
// others take the normalisation).
inline void MatrixOf(const kinesto::xform& x, Matrix4x4f& m)
{
    kinesto::float4 q = x.q;
    const float d = kinesto::Dot(q, q);
    // The dot product is the squared length, so the test needs no square root. One float step
    // above 1 is about 1.2e-7, so the tolerance lets only rounding noise through; (0, 0, 0, 1.1)
    // gives 1.21 and is normalised.
    if (std::fabs(d - 1.0f) > 2e-7f)
        q = kinesto::QuatNormalize(q);
    m.SetTRS(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(q.x, q.y, q.z, q.w), Vector3f(x.s.x, x.s.y, x.s.z));
}

KinestoAnimation* g_Animation = nullptr;
} // namespace

void KinestoAnimation::Create()
{
    if (g_Animation)
        return;
    g_Animation = new KinestoAnimation();
    SetIAnimation(g_Animation);
}

void KinestoAnimation::Destroy()
{
    // Only its own installation is undone: another implementation set since stays in place. The
    // interface is cleared before the delete, so it never points at a freed object.
    if (GetIAnimation() == g_Animation)
        SetIAnimation(nullptr);
    delete g_Animation;
    g_Animation = nullptr;
}

const kinesto::SkeletonPose* KinestoAnimation::GetAvatarSkeletonPose(Animator& animator)
{
    const Animator::DataSet& set = animator.GetMainSet();
    // The output can exist before a pose has been evaluated into it, so the ready flag is tested
    // as well as the pointers. Callers must handle a null result.
    if (!set.avatarConstant || !set.avatarMemory || !set.avatarMemory->m_SkeletonPoseOutputReady || !set.avatarOutput)
        return nullptr;
    return set.avatarOutput->m_SkeletonPoseOutput;
}

// Fails without a message when the Animator has a Transform hierarchy or no skeleton. An unknown
// hash logs an error and stops the loop: with the second of three unknown, the first index is set,
// the second is -1 and the third is untouched.
bool KinestoAnimation::BindSkinBonesToAvatar(Animator& animator, const int32_t* boneHashes, int boneCount, int16_t* boneIndices)
{
    if (animator.GetHasTransformHierarchy())
        return false;
    const kinesto::AvatarConstant* constant = animator.GetAvatarConstant();
    const kinesto::Skeleton* skeleton = constant ? constant->m_AvatarSkeleton.Get() : nullptr;
    if (!skeleton)
        return false;
    for (int i = 0; i < boneCount; ++i)
    {
        const int index = kinesto::SkeletonFindNodeIndex(skeleton, uint32_t(boneHashes[i]));
        boneIndices[i] = int16_t(index);
        if (index == -1)
        {
            Avatar* avatar = animator.GetAvatar();
            char message[512];
            std::snprintf(message, sizeof(message),
                          "The input bones do not match the skeleton of the Avatar(%s).\nPlease check if the Avatar is generated in optimized mode, "
                          "or if the Avatar is valid for the attached SkinnedMeshRenderer.",
                          avatar ? avatar->GetName() : "");
            ErrorStringInstanceID(message, avatar ? avatar->GetInstanceID() : 0);
            return false;
        }
    }
    return true;
}

bool KinestoAnimation::CalculateSkinBoneMatrices(Animator& animator, const uint16_t* boneIndices, Matrix4x4f* matrices, int boneCount)
{
    if (const kinesto::SkeletonPose* pose = GetAvatarSkeletonPose(animator))
    {
        // The indices are not checked against the pose here, so they must be the ones a successful
        // bind wrote for this skeleton.
        for (int i = 0; i < boneCount; ++i)
            MatrixOf(pose->m_X[boneIndices[i]], matrices[i]);
        return true;
    }
    // Not evaluated yet: the avatar's default pose placed at the Animator's Transform.
    const kinesto::AvatarConstant* constant = animator.GetAvatarConstant();
    if (!constant)
        if (Avatar* avatar = animator.GetAvatar())
            constant = avatar->GetAvatarConstant();
    const kinesto::Skeleton* skeleton = constant ? constant->m_AvatarSkeleton.Get() : nullptr;
    if (!skeleton)
        return false;
    kinesto::memory::KinestoAllocator temporary(kMemTempAlloc);
    kinesto::SkeletonPose* local = kinesto::CreateSkeletonPose(*skeleton, temporary);
    kinesto::SkeletonPose* global = kinesto::CreateSkeletonPose(*skeleton, temporary);
    bool ok = local && global;
    if (ok && skeleton->m_Count > 0)
    {
        if (const kinesto::SkeletonPose* defaults = constant->m_DefaultPose.Get())
            kinesto::SkeletonPoseCopy(*defaults, *local);
        if (Transform* t = animator.GetGameObjectPtr() ? animator.GetGameObjectPtr()->QueryTransform() : nullptr)
        {
            const Vector3f p = t->GetPosition(), s = t->GetLossyScale();
            const Quaternionf q = t->GetRotation();
            // Node 0 takes the Transform's world position, rotation and scale in place of its
            // default values, so the global pass carries them down to every bone. With the
            // Animator at (10, 0, 0), an unrotated, unscaled child of the root at (0, 1, 0) ends
            // at (10, 1, 0).
            local->m_X[0].t = kinesto::float4(p.x, p.y, p.z, 0);
            local->m_X[0].q = kinesto::float4(q.x, q.y, q.z, q.w);
            local->m_X[0].s = kinesto::float4(s.x, s.y, s.z, 1);
        }
        kinesto::SkeletonPoseComputeGlobal(*skeleton, *local, *global);
        for (int i = 0; i < boneCount; ++i)
            if (boneIndices[i] < global->m_Count)
                MatrixOf(global->m_X[boneIndices[i]], matrices[i]);
            else
                matrices[i] = Matrix4x4f::identity;
    }
    kinesto::DestroySkeletonPose(local, temporary);
    kinesto::DestroySkeletonPose(global, temporary);
    return ok;
}

SkinPosePrepareFunction KinestoAnimation::GetSkinPosePrepareFunction() { return &PrepareSkinBonePose; }

int PrepareSkinBonePose(SkinPoseJob& job)
{
    for (int i = 0; i < job.boneCount; ++i)
        MatrixOf(job.skeletonPose->m_X[job.boneIndices[i]], job.outMatrices[i]);
    // The output array is also an input, so every bone matrix must be in it before this call. With
    // translations only, root (1, 0, 0), bone (0, 2, 0) and bind (0, -2, 0) give (1, 0, 0).
    MultiplyMatrixArrayWithBase(*job.rootMatrix, job.outMatrices, job.bindPoses, job.outMatrices, job.boneCount);
    return 0;
}
