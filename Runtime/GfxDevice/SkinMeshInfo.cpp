#include "Runtime/GfxDevice/SkinMeshInfo.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstring>

void SkinMeshInfo::Clear() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

void SkinMeshInfo::Allocate(int bones, int shapes)
{
    Release();
    boneCount = bones < 0 ? 0 : bones;
    shapeCount = shapes < 0 ? 0 : shapes;
    const size_t size = size_t(boneCount) * 64 + size_t(shapeCount) * 4;
    if (size == 0)
        return;
    workBuffer = QUARN_MALLOC_ALIGNED(kMemSkinning, size, 64);
    uint8_t* p = static_cast<uint8_t*>(workBuffer);
    boneMatrices = boneCount > 0 ? reinterpret_cast<Matrix4x4f*>(p) : nullptr;
    shapeWeights = shapeCount > 0 ? reinterpret_cast<float*>(p + size_t(boneCount) * 64) : nullptr;
}

void SkinMeshInfo::Release()
{
    if (workBuffer)
        QUARN_FREE(kMemSkinning, workBuffer);
    workBuffer = nullptr;
    boneMatrices = nullptr;
    shapeWeights = nullptr;
}

void RunSkinning(const SkinMeshInfo& info)
{
    if (!info.source || !info.destination || info.vertexCount <= 0 || info.sourceStride <= 0)
        return;
    std::memcpy(info.destination, info.source, size_t(info.sourceStride) * size_t(info.vertexCount));
}

uint32_t SkinJobFunction(void* info)
{
    RunSkinning(*static_cast<const SkinMeshInfo*>(info));
    return 0;
}
