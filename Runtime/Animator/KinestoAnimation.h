// The animation module's side of the skinning interface: skinned meshes under an Animator whose
// hierarchy has no bone Transforms bind their bones to avatar nodes and take their matrices from
// the Animator's evaluated skeleton, or from the avatar's default pose before the first
// evaluation. Installed at the Animator's class initialisation; holds no data.
#pragma once

#include "Runtime/Misc/ModuleInterfaces.h"

class KinestoAnimation final : public IAnimation
{
public:
    static void Create();
    static void Destroy();

    const kinesto::SkeletonPose* GetAvatarSkeletonPose(Animator& animator) override;
    bool CalculateSkinBoneMatrices(Animator& animator, const uint16_t* boneIndices, Matrix4x4f* matrices, int boneCount) override;
    SkinPosePrepareFunction GetSkinPosePrepareFunction() override;
    bool BindSkinBonesToAvatar(Animator& animator, const int32_t* boneHashes, int boneCount, int16_t* boneIndices) override;
};

// A skinning job's bone matrices: root × bone pose × bind pose per bone. Runs on worker threads;
// reads only the job's pose and arrays.
int PrepareSkinBonePose(SkinPoseJob& job);
