// The skinning side of the skinned mesh renderer: preparing a renderer's skinning record, the
// per-frame pass over the skinning list, the upload of the cloth pass's CPU results, drawing
// and baking.
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"

#include "Runtime/Animator/Animator.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Word.h"

#include <cstring>

namespace
{
// Position, normal and tangent: the channels a skinned stream may hold.
constexpr uint32_t kSkinnedChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelTangent);
// Weights are compared with this as they stand, without taking their absolute value, so a negative
// weight counts as inactive too.
constexpr float kShapeWeightEpsilon = 0.0001f;

// Has to be set before a pose job starts: RunPoseJob calls through it without a null check.
// UpdateAllSkinnedMeshes fetches it from the animation module and queues jobs only when it gets
// one.
SkinPosePrepareFunction gPoseFunction = nullptr;

// Fits the scheduler's untyped job signature. The pointer must be to a SkinPoseJob that outlives
// the call.
uint32_t RunPoseJob(void* job) { return uint32_t(gPoseFunction(*static_cast<SkinPoseJob*>(job))); }

// Each bone's skinned place: root × skeleton pose × bind pose; the root matrix lives with the
// job record.
struct PoseJob
{
    SkinPoseJob job;
    // SkinPoseJob holds only a pointer to its root matrix, so the matrix sits beside the job and
    // lives as long as it does.
    Matrix4x4f root;
};
} // namespace

// Returns false when there is nothing to deform or no buffer can be had, and the caller then drops
// the renderer. The order of the checks matters: baking is answered before the device is looked
// at, so it needs neither a device nor a buffer.
bool SkinnedMeshRenderer::PrepareVertexBuffer(bool skinned, bool deformByShapes, int passFlags)
{
    if (!skinned && !deformByShapes)
        return false;
    // Baking writes into the caller's mesh: the renderer's own buffer is left alone.
    if (passFlags & kSkinPassNoVertexBuffer)
        return true;
    if (!IsGfxDeviceCreated())
        return false;
    if (!m_VBO)
    {
        m_VBO = GetGfxDevice().CreateVBO();
        if (!m_VBO)
            return false;
        // Stream 0 is the one the skinning rewrites, hence dynamic; the indices do not change with
        // the pose.
        m_VBO->SetStreamMode(0, kStreamModeDynamic);
        m_VBO->SetIndicesDynamic(false);
        FillVertexBuffer();
    }
    else if (m_MeshChanged || m_VBO->IsVertexBufferLost())
        FillVertexBuffer();
    return true;
}

// Clears m_MeshChanged, so the next frames reuse the buffer until the mesh changes again or the
// buffer is lost. It uploads m_AvailableChannels, which PrepareSkin must have refreshed first.
void SkinnedMeshRenderer::FillVertexBuffer()
{
    m_CachedMesh->UploadToVBO(m_AvailableChannels, *m_VBO);
    m_MeshChanged = false;
}

// Fills `info` with all that the skinning of one renderer reads. With `job` and `jobRoot` given,
// an optimised hierarchy may leave its bone matrices to that job, which must run before `info` is
// used; job->outMatrices stays null when the matrices were made here. On false, `info` holds no
// allocation from this call.
bool SkinnedMeshRenderer::PrepareSkin(uint32_t channelMask, int passFlags, SkinMeshInfo& info, SkinPoseJob* job, Matrix4x4f* jobRoot)
{
    // Cleared before any check, so a renderer that cannot be prepared does not keep asking through
    // this flag.
    m_SkinNow = false;
    Mesh* mesh = m_CachedMesh;
    if (!mesh || mesh->GetSubMeshCount() == 0)
        return false;

    // Only the weights up to the last active one are handed over.
    int shapes = 0;
    // The weight array and the mesh's channel count can differ, so the smaller one bounds both the
    // search and the later copy. With weights 0, 50, 0 on three channels the loop stops at index 1
    // and `shapes` becomes 2; the zero before it is handed over too.
    const int weightLimit = std::min(int(m_BlendShapeWeights.size()), m_ChannelCount);
    for (int i = weightLimit - 1; i >= 0; --i)
        if (m_BlendShapeWeights[size_t(i)] > kShapeWeightEpsilon)
        {
            shapes = i + 1;
            break;
        }

    const int bones = int(mesh->GetBindposes().size());
    bool skinned = false;
    // A mesh with channels but no skin is prepared even when all its weights are zero, since its
    // vertex buffer is still needed for drawing. A skinned mesh counts its shapes only when one is
    // active.
    bool deformByShapes = m_ChannelCount != 0;
    if (bones >= 1)
    {
        // One influence naming a missing bone would make the skinning read past the bone matrices,
        // so the whole mesh is refused here. This check is what allows boneIndicesChecked to be
        // set further down.
        if (!mesh->BoneIndicesBelow(bones))
        {
            ErrorStringInstanceID("Bone influences do not match bones.", GetInstanceID());
            return false;
        }
        skinned = !mesh->GetSkin().empty();
        deformByShapes = skinned ? shapes > 0 : m_ChannelCount != 0;
    }

    const uint32_t color = 1u << kShaderChannelColor;
    // A shader that wants colours gets a colour channel added to the mesh itself. Defaults are
    // written only if the channel was really added, and the available channels are read again
    // afterwards so that the vertex buffer includes it.
    if ((channelMask & color) && !mesh->GetVertexData().HasChannel(kShaderChannelColor))
    {
        const uint32_t added = mesh->ResizeVerticesWithLayout(mesh->GetVertexCount(), mesh->GetAvailableChannels() | color);
        if (added & color)
            mesh->InitChannelsToDefault(0, mesh->GetVertexCount(), color);
    }
    m_AvailableChannels = mesh->GetAvailableChannels();
    if (!PrepareVertexBuffer(skinned, deformByShapes, passFlags))
        return false;

    info.vertexCount = int(mesh->GetVertexCount());
    info.onGPU = false;
    // From here on each failing path must call Release before it returns. Zero counts are passed
    // for the parts that are not used.
    info.Allocate(skinned ? bones : 0, deformByShapes ? shapes : 0);

    if (skinned)
    {
        // The influence layout depends on the bones per vertex, so both must come from the same
        // value.
        info.bonesPerVertex = GetBonesPerVertex();
        info.influences = mesh->GetSkinInfluence(info.bonesPerVertex);
        info.boneIndicesChecked = true; // every index is below `bones` (checked above)
        Transform* root = FindActualRootBone();
        Matrix4x4f rootMatrix;
        // Skinned vertices end up relative to the root bone. With the position-only flag just its
        // place is taken off and world rotation is kept: for a root at x = 10, a point at world x
        // = 12 lands at 2.
        if (!root)
            rootMatrix.SetIdentity();
        else if (passFlags & kSkinPassRootPositionOnly)
            rootMatrix.SetTranslate(-root->GetPosition());
        else
            root->GetWorldToLocalMatrixNoScale(rootMatrix);
        bool deferred = false;
        IAnimation* animation = GetIAnimation();
        // An empty bone list means that the skeleton pose lives in the Animator and not in
        // Transforms. Without a job record, as in Render and BakeMesh, the matrices are always
        // computed on the spot.
        if (job && jobRoot && m_Bones.empty() && animation)
        {
            // Binding is tried lazily, on first use. If the renderer is still unbound afterwards,
            // it is skipped for this pass.
            if (m_BoundCount == 0)
                BindAnimator();
            if (m_BoundCount == 0 || !m_Animator)
            {
                info.Release();
                return false;
            }
            if (const kinesto::SkeletonPose* pose = animation->GetAvatarSkeletonPose(*m_Animator))
            {
                // The job is told to handle `bones` entries, so a shorter index table must not
                // reach it.
                if (m_SkeletonIndices.size() < size_t(bones))
                {
                    info.Release();
                    return false;
                }
                *jobRoot = rootMatrix;
                // The job borrows the pose, the index table, the bind poses and the output array
                // by pointer; none of them may be resized or freed until it has run.
                job->skeletonPose = pose;
                job->boneIndices = reinterpret_cast<const uint16_t*>(m_SkeletonIndices.data());
                job->rootMatrix = jobRoot;
                job->boneCount = bones;
                job->bindPoses = mesh->GetBindposes().data();
                job->outMatrices = info.boneMatrices;
                deferred = true;
            }
        }
        // Also the way out when the Animator has no skeleton pose to offer: the job then stays
        // unfilled and the matrices are made here.
        if (!deferred && !CalculateSkinningMatrices(rootMatrix, info.boneMatrices))
        {
            info.Release();
            return false;
        }
    }

    // `shapes` can be 0 here for a mesh with channels only; the shape pointers are then left as
    // Clear and Allocate set them.
    if (deformByShapes && shapes > 0)
    {
        std::memcpy(info.shapeWeights, m_BlendShapeWeights.data(), size_t(shapes) * sizeof(float));
        info.shapeData = &mesh->GetBlendShapeData();
    }

    const VertexData& vertices = mesh->GetVertexData();
    const StreamInfo& stream = vertices.GetStream(0);
    info.source = vertices.GetDataPtr() + stream.offset;
    info.sourceStride = info.destinationStride = stream.stride;
    // Only reported: the preparation goes on with the stream as it is.
    if (stream.channelMask & ~kSkinnedChannels)
        ErrorStringInstanceID(FormatString("Skinned mesh stream should contain only positions, normals and tangents. channelMask was %lx",
                                           static_cast<unsigned long>(stream.channelMask)),
                              GetInstanceID());
    const ChannelInfo& normal = vertices.GetChannel(kShaderChannelNormal);
    const ChannelInfo& tangent = vertices.GetChannel(kShaderChannelTangent);
    // Normals and tangents are skinned only when they share stream 0 with the positions, because
    // source and destination are described by a single base pointer and stride.
    info.hasNormals = normal.IsValid() && normal.stream == 0;
    info.hasTangents = tangent.IsValid() && tangent.stream == 0;
    info.normalOffset = info.hasNormals ? normal.offset : 0;
    info.tangentOffset = info.hasTangents ? tangent.offset : 0;
    if (passFlags & kSkinPassToCPUBuffer)
    {
        // The buffer is not cleared, so its bytes mean nothing until the skinning has written
        // them. A stride of 24 and 4 vertices take 96 bytes.
        m_CPUOutput.resize_uninitialized(size_t(info.sourceStride) * size_t(info.vertexCount));
        info.destination = m_CPUOutput.data();
    }
    return true;
}

// Marks the mesh with the fence that the caller inserts after the batch, so that a later change to
// the mesh can wait for it. A null buffer tells the device that the result goes to
// info.destination alone.
void SkinnedMeshRenderer::HandOver(SkinMeshInfo& info, uint32_t fence, int passFlags)
{
    m_CachedMesh->SetGpuFence(fence);
    GetGfxDevice().SkinMesh(info, (passFlags & kSkinPassToCPUBuffer) ? nullptr : m_VBO);
}

// Runs in four steps whose order matters: prepare each listed renderer, finish the pose jobs, hand
// the records to the device, then give the cloth results to physics. `prepared` receives the
// renderers that got through, and is empty after an early return.
void SkinnedMeshRenderer::UpdateAllSkinnedMeshes(bool mainPass, std::vector<SkinnedMeshRenderer*>* prepared)
{
    if (prepared)
        prepared->clear();
    if (!IsGfxDeviceCreated())
        return;
    const int passFlags = mainPass ? kSkinPassAllowGPU : (IsPlayModeActive() ? kSkinPassToCPUBuffer | kSkinPassRootPositionOnly : kSkinPassToCPUBuffer);
    const int listed = GetSkinningListCount();
    if (listed == 0)
        return;
    std::vector<SkinnedMeshRenderer*> renderers;
    // Sized for the whole list up front: the jobs keep pointers into these arrays, so they must
    // not grow while being filled.
    std::vector<SkinMeshInfo> infos(static_cast<size_t>(listed));
    std::vector<PoseJob> jobs(static_cast<size_t>(listed));
    renderers.reserve(size_t(listed));
    int filledJobs = 0;
    for (SkinnedMeshListNode* node = gSkinningList.First(); node != gSkinningList.End(); node = node->next)
    {
        SkinnedMeshRenderer* renderer = node->owner;
        const bool activeCloth = renderer->m_Cloth && IsPlayModeActive();
        // The main pass takes the renderers without active cloth, the other pass those with it.
        // Outside play mode no cloth is active, so the main pass takes them all.
        if (activeCloth == mainPass)
            continue;
        // The slot moves on only after a success, which keeps the three arrays in step. If the
        // second of three renderers fails, the third reuses slot 1, which is why the slot is
        // cleared first.
        const size_t slot = renderers.size();
        infos[slot].Clear();
        jobs[slot] = PoseJob();
        if (!renderer->PrepareSkin(renderer->m_AvailableChannels, passFlags, infos[slot], &jobs[slot].job, &jobs[slot].root))
            continue;
        renderers.push_back(renderer);
        if (jobs[slot].job.outMatrices)
            ++filledJobs;
    }

    IAnimation* animation = GetIAnimation();
    if (filledJobs > 0 && animation)
        if ((gPoseFunction = animation->GetSkinPosePrepareFunction()))
        {
            JobScheduler* scheduler = GetJobScheduler();
            const int group = scheduler ? scheduler->BeginGroup(filledJobs) : -1;
            // Without a scheduler or a group the jobs run right here, and so does a single job
            // that the scheduler refuses. A negative group short-circuits the test, so a null
            // scheduler is never called.
            for (size_t i = 0; i < renderers.size(); ++i)
                if (jobs[i].job.outMatrices && (group < 0 || !scheduler->SubmitJob(group, &RunPoseJob, &jobs[i].job, nullptr)))
                    RunPoseJob(&jobs[i].job);
            // The bone matrices must be complete before HandOver passes them on below.
            if (group >= 0)
                scheduler->WaitForGroup(group);
        }

    if (!renderers.empty())
    {
        GfxDevice& device = GetGfxDevice();
        // The number is taken before the batch so that each mesh can be marked with it; the fence
        // itself goes in once the batch has ended.
        const uint32_t fence = device.GetNextCpuFence();
        device.BeginSkinning(int(renderers.size()));
        for (size_t i = 0; i < renderers.size(); ++i)
            renderers[i]->HandOver(infos[i], fence, passFlags);
        device.EndSkinning();
        device.InsertCpuFence();
    }

    if (!mainPass)
        if (IPhysics* physics = GetIPhysics())
            for (size_t i = 0; i < renderers.size(); ++i)
            {
                const SkinMeshInfo& info = infos[i];
                // The cloth reads the CPU output in place: one base pointer, an offset for each
                // channel, and the stride to step from vertex to vertex. A channel that was not
                // skinned is passed as null.
                uint8_t* base = static_cast<uint8_t*>(info.destination);
                SkinnedClothVertices vertices;
                vertices.positions = base;
                vertices.normals = info.hasNormals ? base + info.normalOffset : nullptr;
                vertices.tangents = info.hasTangents ? base + info.tangentOffset : nullptr;
                vertices.stride = info.destinationStride;
                physics->SetSkinnedClothVertices(*renderers[i], vertices);
            }
    // Moved last, since the loops above still need the list.
    if (prepared)
        *prepared = std::move(renderers);
}

// Copies each renderer's CPU output into stream 0 of its vertex buffer. Renderers with no output
// or no buffer, or whose stream cannot be mapped, are passed over and keep what the buffer held.
void UploadPendingSkinResults(const std::vector<SkinnedMeshRenderer*>& renderers)
{
    for (SkinnedMeshRenderer* renderer : renderers)
    {
        const dynamic_array<uint8_t>& output = renderer->GetCPUOutput();
        VBO* vbo = renderer->GetVertexBuffer();
        if (output.empty() || !vbo)
            continue;
        VertexStreamMapping mapping;
        if (!vbo->MapVertexStream(mapping, 0))
            continue;
        // Never past the mapped stream, whatever the mesh became meanwhile.
        const size_t room = size_t(mapping.stride) * size_t(mapping.vertexCount);
        std::memcpy(mapping.data, output.data(), std::min(room, output.size()));
        vbo->UnmapVertexStream(0);
    }
}

// Draws one subset, skinning first only when the list pass has left no usable result: a skin was
// asked for, the mesh changed, or the buffer is missing or lost.
void SkinnedMeshRenderer::Render(int subsetIndex, const ShaderChannelBindings& channels)
{
    Mesh* mesh = m_CachedMesh;
    if (!mesh)
        return;
    if (mesh->GetSkin().empty() && m_ChannelCount == 0)
    {
        ErrorStringInstanceID("SkinnedMeshRenderer requires a mesh with skinning or blendshape information.", GetInstanceID());
        return;
    }
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    if (m_SkinNow || m_MeshChanged || !m_VBO || m_VBO->IsVertexBufferLost())
    {
        const uint32_t fence = device.GetNextCpuFence();
        device.BeginSkinning(1);
        SkinMeshInfo info;
        info.Clear();
        const uint32_t mask = channels.sourceMask | (m_Cloth ? (1u << kShaderChannelNormal) : 0u);
        const bool prepared = PrepareSkin(mask, kSkinPassAllowGPU, info, nullptr);
        if (prepared)
            HandOver(info, fence, kSkinPassAllowGPU);
        // Reached whether or not the preparation worked, so that BeginSkinning is always paired;
        // only then may a failure leave the method.
        device.EndSkinning();
        device.InsertCpuFence();
        if (!prepared)
            return;
    }
    if (!m_VBO)
        return;
    if (m_CustomProperties)
        device.SetMaterialProperties(*m_CustomProperties);
    DrawVBOSubMesh(*m_VBO, *mesh, channels, subsetIndex);
}

// Writes the current pose into `out` as a plain mesh without bone weights, using PrepareSkin
// without a vertex buffer. If the preparation fails, `out` is left untouched.
void SkinnedMeshRenderer::BakeMesh(Mesh& out)
{
    Mesh* source = m_CachedMesh;
    // Baking a mesh into itself would resize the vertices the skinning reads.
    if (!source || &out == source)
        return;
    // The root bone is emptied while baking, so that both FindActualRootBone calls, in PrepareSkin
    // and for the bounds below, answer without it. It has to be put back on every path from here.
    const PPtr<Transform> root = m_RootBone;
    m_RootBone = PPtr<Transform>();
    SkinMeshInfo info;
    info.Clear();
    if (PrepareSkin(source->GetAvailableChannels(), kSkinPassNoVertexBuffer, info, nullptr))
    {
        // Commands already given to the device may still use the vertices that are about to be
        // resized.
        out.WaitForPendingGpuUse();
        out.SetBoneWeights(nullptr, 0);
        const VertexData& from = source->GetVertexData();
        // Taking over the source's stream and channel layout makes the source stride and offsets
        // in `info` fit the destination as well.
        out.ResizeVertices(from.GetVertexCount(), from.GetChannelMask(), source->GetStreamsLayout(), source->GetChannelsLayout());
        VertexData& to = out.GetVertexData();
        // Colours and UVs come along as they are; the skinned stream is then written over.
        std::memcpy(to.GetDataPtr(), from.GetDataPtr(), std::min(to.GetDataSize(), from.GetDataSize()));
        info.destination = to.GetDataPtr() + to.GetStream(0).offset;
        RunSkinning(info);
        info.Release();
        out.GetSubMeshes() = source->GetSubMeshes();
        out.GetIndexBuffer() = source->GetIndexBuffer();
        out.SetColorsInDeviceOrder(source->GetColorsInDeviceOrder());
        out.SetChannelsDirty(to.GetChannelMask(), true);

        const int bones = int(source->GetBindposes().size());
        BoneMatrixScratch scratch(bones);
        Matrix4x4f toRenderer;
        if (Transform* own = FindActualRootBone())
            own->GetWorldToLocalMatrixNoScale(toRenderer);
        else
            toRenderer.SetIdentity();
        MinMaxAABB box;
        // The bounds come from the bones, moved from world space into the space the vertices were
        // baked in. An empty box is not stored.
        if (bones > 0 && CalculateBoneWorldMatrices(scratch.Get()))
        {
            for (int i = 0; i < bones; ++i)
                MultiplyMatrices4x4(toRenderer, scratch.Get()[i], scratch.Get()[i]);
            if (CalculateBoneBasedBounds(scratch.Get(), bones, box) && !box.IsEmpty())
                out.SetBounds(AABB(box));
        }
    }
    // Outside the block above, so the root bone comes back after a failed preparation too.
    m_RootBone = root;
}
