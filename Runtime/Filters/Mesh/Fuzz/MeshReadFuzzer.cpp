// Feeds outside bytes to the mesh reader. The first byte chooses the reader: even reads a mesh
// object (then, when the mesh is accepted, exercises what runs on loaded meshes: bounds,
// triangles, strips, the upload records, the batch transform, per-bone bounds, and the skinning
// loops over its skin with as many matrices as it has bind poses, whether or not its bone
// indices fit them); odd reads a compressed rotation curve and unpacks it.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshBatching.h"
#include "Runtime/Filters/Mesh/TriStripper.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <algorithm>
#include <cstdarg>
#include <vector>

namespace
{
int Quiet(LogType, const char*, va_list) { return 0; }

void ExerciseMesh(Mesh& mesh)
{
    mesh.RecalculateBounds();
    std::vector<uint32_t> triangles;
    mesh.GetTriangles(triangles);
    // Strips of up to 3000 triangles keep one run short.
    std::vector<uint32_t> strip;
    BuildTriangleStrip(triangles.data(), int(std::min<size_t>(triangles.size(), 9000) / 3 * 3), strip);
    std::vector<uint32_t> back;
    AppendStripAsTriangles32(strip.data(), int(strip.size()), back);

    VertexBufferData vertices;
    mesh.FillVertexBufferData(vertices, 0x3F);
    IndexBufferData indices;
    mesh.FillIndexBufferData(indices);

    const VertexData& vd = mesh.GetVertexData();
    const int count = int(std::min<uint32_t>(vd.GetVertexCount(), 300));
    BatchVertexSource sources[kShaderChannelCount];
    bool severalStreams = false;
    uint32_t mask = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        // Batching reads float channels only (stream-compressed meshes are never batched).
        if (!vd.HasChannel(c) || (vd.GetChannel(c).format != kChannelFormatFloat && c != kShaderChannelColor))
            continue;
        auto it = vd.GetChannelCursor<uint8_t>(c);
        sources[c] = {it.pointer, it.stride};
        severalStreams |= vd.GetChannel(c).stream != 0;
        mask |= 1u << c;
    }
    std::vector<uint8_t> out(size_t(GetBatchVertexSize(mask)) * size_t(count) + 16);
    Matrix4x4f m;
    m.SetScale(Vector3f(2, 3, 4));
    TransformBatchVertices(sources[0], sources[1], sources[2], sources[3], sources[4], sources[5], out.data(), m, count, severalStreams);

    mesh.GetCachedBonesBounds();
    mesh.GetMaxBoneIndex();
    mesh.BoneIndicesBelow(int(mesh.GetBindposes().size()));

    // The packed position stream of up to 300 vertices, skinned with the mesh's own records.
    const auto positions = vd.GetPositionCursor();
    if (!positions.pointer || mesh.GetSkin().size() != vd.GetVertexCount())
        return;
    std::vector<Vector3f> source(static_cast<size_t>(count)), destination(static_cast<size_t>(count));
    for (int v = 0; v < count; ++v)
        source[size_t(v)] = positions[v];
    for (int bones : {1, 2, 4})
    {
        SkinMeshInfo info;
        info.Clear();
        info.bonesPerVertex = bones;
        info.influences = mesh.GetSkinInfluence(bones);
        info.source = source.data();
        info.destination = destination.data();
        info.sourceStride = info.destinationStride = 12;
        info.vertexCount = count;
        info.Allocate(int(std::min<size_t>(mesh.GetBindposes().size(), 64)), 0);
        for (int b = 0; b < info.boneCount; ++b)
            info.boneMatrices[b].SetIdentity();
        RunSkinning(info);
        info.Release();
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartObjectModel([] {
        RegisterClassCallbacks_Object();
        RegisterClassCallbacks_EditorExtension();
        RegisterClassCallbacks_NamedObject();
        RegisterClassCallbacks_Mesh();
    });
    SetLogPrintCallback(&Quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    ByteArray bytes(kMemTempAlloc);
    bytes.resize_uninitialized(size - 1);
    std::copy(data + 1, data + size, bytes.begin());
    if ((data[0] & 1) == 0)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        DeserializeObjectFromBuffer(*mesh, bytes);
        ExerciseMesh(*mesh);
        DestroySingleObject(mesh);
    }
    else
    {
        MemoryCacheReader cacher(bytes);
        BinaryReadTransfer transfer;
        transfer.GetCachedReader().Attach(&cacher, 0, bytes.size());
        CompressedQuaternionCurve compressed;
        transfer.Transfer(compressed, "curve");
        transfer.GetCachedReader().Finish();
        QuaternionCurve curve;
        compressed.DecompressTo(curve);
    }
    return 0;
}
