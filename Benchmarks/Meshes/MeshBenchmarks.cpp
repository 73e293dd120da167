// Mesh upload and batch transform speed on a headless Mesa context.
//  - BM_MeshEditUpload/n: SetVertices, SetUv, SetColors32 and SetIndices on a mesh of n
//    vertices, then the rebuild of its shared vertex buffer; BM_DirectUpload/n hands the same
//    bytes straight to VBO::UpdateVertexData and UpdateIndexData. Goal: edit ≤ 1.5× direct.
//  - BM_PlainGLUpload/n: what a plain GL program does with the same edit: from the same
//    separate arrays it lays the vertices out as the mesh does (one pass over the vertices),
//    narrows the indices to 16 bits, and hands both to glBufferData. BM_DirectUpload starts
//    from bytes already laid out and narrowed, so it leaves out work that any upload of an
//    edit must do; this one is the plain upload the edit is weighed against.
//  - BM_TransformBatchVertices/fixed and /generic: 300 vertices of position, normal, colour
//    and uv through the fixed stream kernel and the generic routine. Goal: fixed ≥ 1.5× faster.
#include "Platform/EAGL/GLContext.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshBatching.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
struct Inputs
{
    std::vector<Vector3f> positions;
    std::vector<Vector2f> uv;
    std::vector<ColorRGBA32> colors;
    std::vector<uint32_t> indices;
};

Inputs MakeInputs(int n)
{
    Inputs in;
    for (int i = 0; i < n; ++i)
    {
        in.positions.emplace_back(float(i), std::sin(float(i)), 0.0f);
        in.uv.emplace_back(float(i) / float(n), 0.5f);
        in.colors.emplace_back(uint8_t(i), 128, 255, 255);
    }
    for (int i = 0; i + 2 < n; ++i)
        in.indices.insert(in.indices.end(), {uint32_t(i), uint32_t(i + 1), uint32_t(i + 2)});
    return in;
}

Mesh* NewMesh() { return static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault)); }

int64_t UploadBytes(const Mesh& mesh) { return int64_t(mesh.GetVertexData().GetDataSize() + mesh.GetIndexBuffer().size()); }

void BM_MeshEditUpload(benchmark::State& state)
{
    const int n = int(state.range(0));
    const Inputs in = MakeInputs(n);
    Mesh* mesh = NewMesh();
    for (auto _ : state)
    {
        mesh->SetVertices(in.positions.data(), uint32_t(n));
        mesh->SetUv(0, in.uv.data(), uint32_t(n));
        mesh->SetColors32(in.colors.data(), uint32_t(n));
        mesh->SetIndices(in.indices.data(), uint32_t(in.indices.size()), 0, kTopologyTriangles);
        benchmark::DoNotOptimize(mesh->GetSharedVBO(0xD));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * UploadBytes(*mesh));
    DestroySingleObject(mesh);
}

void BM_DirectUpload(benchmark::State& state)
{
    const int n = int(state.range(0));
    const Inputs in = MakeInputs(n);
    Mesh* mesh = NewMesh();
    mesh->SetVertices(in.positions.data(), uint32_t(n));
    mesh->SetUv(0, in.uv.data(), uint32_t(n));
    mesh->SetColors32(in.colors.data(), uint32_t(n));
    mesh->SetIndices(in.indices.data(), uint32_t(in.indices.size()), 0, kTopologyTriangles);
    VertexBufferData vertices;
    mesh->FillVertexBufferData(vertices, 0xD);
    IndexBufferData indices;
    mesh->FillIndexBufferData(indices);
    VBO* vbo = GetGfxDevice().CreateVBO();
    for (auto _ : state)
    {
        vbo->UpdateVertexData(vertices);
        vbo->UpdateIndexData(indices);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * UploadBytes(*mesh));
    GetGfxDevice().DeleteVBO(vbo);
    DestroySingleObject(mesh);
}

void BM_PlainGLUpload(benchmark::State& state)
{
    const int n = int(state.range(0));
    const Inputs in = MakeInputs(n);
    // The mesh gives the layout: each channel's offset in the vertex and the stride.
    Mesh* mesh = NewMesh();
    mesh->SetVertices(in.positions.data(), uint32_t(n));
    mesh->SetUv(0, in.uv.data(), uint32_t(n));
    mesh->SetColors32(in.colors.data(), uint32_t(n));
    const VertexData& vd = mesh->GetVertexData();
    const uint8_t* base = vd.GetDataPtr();
    const auto positions = vd.GetPositionCursor();
    const size_t stride = size_t(positions.stride);
    const size_t pOffset = size_t(reinterpret_cast<const uint8_t*>(positions.pointer) - base);
    const size_t uvOffset = size_t(reinterpret_cast<const uint8_t*>(vd.GetUvCursor(0).pointer) - base);
    const size_t cOffset = size_t(reinterpret_cast<const uint8_t*>(vd.GetColorCursor().pointer) - base);
    std::vector<uint8_t> vertices(vd.GetDataSize());
    std::vector<uint16_t> indices(in.indices.size());
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    for (auto _ : state)
    {
        uint8_t* v = vertices.data();
        for (int i = 0; i < n; ++i, v += stride)
        {
            std::memcpy(v + pOffset, &in.positions[size_t(i)], sizeof(Vector3f));
            std::memcpy(v + uvOffset, &in.uv[size_t(i)], sizeof(Vector2f));
            std::memcpy(v + cOffset, &in.colors[size_t(i)], sizeof(ColorRGBA32));
        }
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = uint16_t(in.indices[i]);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size()), vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
        benchmark::ClobberMemory();
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(vertices.size() + indices.size() * 2));
    DestroySingleObject(mesh);
}

void TransformBatch(benchmark::State& state, bool fixed)
{
    const int n = 300;
    const Inputs in = MakeInputs(n);
    Mesh* mesh = NewMesh();
    mesh->SetVertices(in.positions.data(), n);
    const std::vector<Vector3f> normals(n, Vector3f(0, 0, 1));
    mesh->SetNormals(normals.data(), n);
    mesh->SetColors32(in.colors.data(), n);
    mesh->SetUv(0, in.uv.data(), n);
    const VertexData& vd = mesh->GetVertexData();
    auto source = [&vd](int channel) {
        auto it = vd.GetChannelCursor<uint8_t>(channel);
        return BatchVertexSource{it.pointer, it.stride};
    };
    const BatchVertexSource p = source(kShaderChannelVertex), nn = source(kShaderChannelNormal), c = source(kShaderChannelColor),
                            uv = source(kShaderChannelTexCoord0);
    std::vector<uint8_t> out(size_t(GetBatchVertexSize(0xF)) * n + 16);
    Matrix4x4f m;
    m.SetTR(Vector3f(1, 2, 3), Quaternionf(0.2f, 0.3f, -0.1f, 0.9273618f));
    for (auto _ : state)
    {
        if (fixed)
            TransformBatchVertices(p, nn, c, uv, {}, {}, out.data(), m, n, false);
        else
            TransformBatchVerticesGeneric(p, nn, c, uv, {}, {}, out.data(), m, n);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
    DestroySingleObject(mesh);
}
void BM_TransformBatchVerticesFixed(benchmark::State& state) { TransformBatch(state, true); }
void BM_TransformBatchVerticesGeneric(benchmark::State& state) { TransformBatch(state, false); }
} // namespace

BENCHMARK(BM_MeshEditUpload)->Arg(4)->Arg(300)->Arg(10000);
BENCHMARK(BM_DirectUpload)->Arg(4)->Arg(300)->Arg(10000);
BENCHMARK(BM_PlainGLUpload)->Arg(4)->Arg(300)->Arg(10000);
BENCHMARK(BM_TransformBatchVerticesFixed);
BENCHMARK(BM_TransformBatchVerticesGeneric);

int main(int argc, char** argv)
{
    Quarn::GLContextOptions options;
    options.width = 64;
    options.height = 64;
    options.headless = true;
    static Quarn::GLContext context;
    if (!context.Create(options))
    {
        std::fprintf(stderr, "no GL context: %s\n", context.Error().c_str());
        return 1;
    }
    if (!InitializeGfxDevice())
        return 1;
    StartObjectModel([] {
        RegisterClassCallbacks_Object();
        RegisterClassCallbacks_EditorExtension();
        RegisterClassCallbacks_NamedObject();
        RegisterClassCallbacks_Mesh();
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReleaseGfxDevice();
    return 0;
}
