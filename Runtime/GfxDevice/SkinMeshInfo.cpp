#include "Runtime/GfxDevice/SkinMeshInfo.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Filters/Mesh/MeshBlendShape.h"
#include "Runtime/Math/Matrix4x4.h"

#include <algorithm>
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

namespace
{
void AddScaled(uint8_t* at, float weight, const Vector3f& delta)
{
    float v[3];
    std::memcpy(v, at, sizeof v);
    v[0] = weight * delta.x + v[0];
    v[1] = weight * delta.y + v[1];
    v[2] = weight * delta.z + v[2];
    std::memcpy(at, v, sizeof v);
}
} // namespace

void ApplyBlendShape(int frame, const BlendShapeData& data, float weight, const SkinMeshInfo& info, void* destination)
{
    if (!(weight > 0.0001f) || frame < 0 || size_t(frame) >= data.shapes.size())
        return;
    weight = std::min(weight, 1.0f);
    const MeshBlendShape& shape = data.shapes[size_t(frame)];
    const bool normals = info.hasNormals && shape.hasNormals;
    const bool tangents = normals && info.hasTangents && shape.hasTangents;
    auto* out = static_cast<uint8_t*>(destination);
    const size_t end = std::min<size_t>(size_t(shape.firstVertex) + shape.vertexCount, data.vertices.size());
    for (size_t k = shape.firstVertex; k < end; ++k)
    {
        const BlendShapeVertex& entry = data.vertices[k];
        // Entries naming a vertex the stream does not have are passed over.
        if (entry.index >= uint32_t(info.vertexCount))
            continue;
        uint8_t* v = out + size_t(entry.index) * size_t(info.sourceStride);
        AddScaled(v, weight, entry.vertex);
        if (normals)
            AddScaled(v + info.normalOffset, weight, entry.normal);
        if (tangents)
            AddScaled(v + info.tangentOffset, weight, entry.tangent);
    }
}

void ApplyBlendShapes(const SkinMeshInfo& info, void* destination)
{
    std::memcpy(destination, info.source, size_t(info.sourceStride) * size_t(info.vertexCount));
    const auto* data = static_cast<const BlendShapeData*>(info.shapeData);
    if (!data || !info.shapeWeights)
        return;
    const dynamic_array<float>& full = data->fullWeights;
    const int channels = std::min(info.shapeCount, int(data->channels.size()));
    for (int i = 0; i < channels; ++i)
    {
        const float w = info.shapeWeights[i];
        const MeshBlendShapeChannel& c = data->channels[size_t(i)];
        const int f = c.frameIndex, n = c.frameCount;
        // A channel without frames, or frames the full weights do not cover, adds nothing.
        if (!(w > 0.0001f) || n <= 0 || f < 0 || size_t(f) + size_t(n) > full.size())
            continue;
        // A first full weight that is not above 0 applies its frame fully.
        if (!(full[size_t(f)] > 0.0f))
        {
            if (n == 1 || w < full[size_t(f) + 1])
            {
                ApplyBlendShape(f, *data, 1.0f, info, destination);
                continue;
            }
        }
        else if (w < full[size_t(f)] || n == 1)
        {
            ApplyBlendShape(f, *data, w / full[size_t(f)], info, destination);
            continue;
        }
        int k = n - 1;
        for (int j = 1; j < n; ++j)
            if (full[size_t(f + j)] >= w)
            {
                k = j;
                break;
            }
        const float lo = full[size_t(f + k - 1)], hi = full[size_t(f + k)];
        // Equal full weights leave no span to cross: the later frame applies.
        const float t = hi > lo ? (w - lo) / (hi - lo) : 1.0f;
        ApplyBlendShape(f + k - 1, *data, 1.0f - t, info, destination);
        ApplyBlendShape(f + k, *data, t, info, destination);
    }
}

void RunSkinning(const SkinMeshInfo& info)
{
    if (!info.source || !info.destination || info.vertexCount <= 0 || info.sourceStride <= 0)
        return;
    if (info.shapeCount > 0 && info.shapeData)
        ApplyBlendShapes(info, info.destination);
    else
        std::memcpy(info.destination, info.source, size_t(info.sourceStride) * size_t(info.vertexCount));
}

uint32_t SkinJobFunction(void* info)
{
    RunSkinning(*static_cast<const SkinMeshInfo*>(info));
    return 0;
}
