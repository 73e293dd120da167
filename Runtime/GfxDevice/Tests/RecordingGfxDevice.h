// A device without a GPU that writes down the calls tests care about (batching, fences,
// inverse scale, property blocks, world matrices, vertex-buffer draws, dynamic-buffer chunks)
// as lines of text, and keeps the bytes of what it was asked to draw. Batching and skinning
// run the device's own base implementation, so the lines show both the caller's requests and
// what the device made of them. Chunks are exactly as large as requested, so a write past one
// is caught by the address sanitizer.
#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Utilities/Word.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace gfxtest
{
// Turns intercepted device and buffer calls into text lines in one log held by the device, so
// their relative order can be checked. The device hands out vertex buffers and owns a single
// dynamic buffer; both keep a reference back to it and write to the same log. Batching calls are
// logged first and then forwarded to the GfxDevice base, while most remaining overrides are silent
// stubs. A dynamic chunk goes through GetChunk, ReleaseChunk and DrawChunk in that order, because
// each step uses sizes stored by the one before. A scope object at the end installs the device
// globally and restores the previous one.
class RecordingGfxDevice;

// Reads rows 0 to 2 of column 3, so rotation and scale never show up in the log. %g drops trailing
// zeros: a translation of 1, 2.5, 0 prints as (1,2.5,0).
inline std::string FormatTranslation(const Matrix4x4f& m)
{
    return FormatString("(%g,%g,%g)", double(m.Get(0, 3)), double(m.Get(1, 3)), double(m.Get(2, 3)));
}

// Vertex storage and mapping come from BufferedVBO; this class adds the log lines and keeps copies
// of the indices. It holds the device by reference, so the device has to outlive it.
class RecordingVBO : public BufferedVBO
{
public:
    explicit RecordingVBO(RecordingGfxDevice& device) : m_Device(device) {}
    void UpdateVertexData(const VertexBufferData& buffer) override;
    // Replaces the earlier indices with a copy, so the caller's array is not needed afterwards.
    void UpdateIndexData(const IndexBufferData& buffer) override { indices.assign(buffer.indices, buffer.indices + buffer.count); }
    void DrawVBO(const ShaderChannelBindings&, int firstIndexByte, int indexCount, int topology, int firstVertex, int vertexCount) override;
    void DrawCustomIndexed(const ShaderChannelBindings&, const uint16_t* drawn, int indexCount, int topology, int firstVertex,
                           int vertexCount) override;
    bool MapVertexStream(VertexStreamMapping& out, int stream) override;
    void UnmapVertexStream(int stream) override;
    bool IsVertexBufferLost() const override { return false; }

    // The full index buffer. DrawVBO logs a byte offset into it, and an index takes two bytes, so
    // byte=12 means the draw starts at indices[6].
    std::vector<uint16_t> indices;
    // Indices of the latest DrawCustomIndexed only; each such call overwrites them.
    std::vector<uint16_t> lastCustomIndices;
    // Set by a test to make MapVertexStream fail, so the caller's failure path can be exercised.
    bool failMap = false;
    // Names the buffer in log lines. CreateVBO numbers from 1, so 0 marks a buffer constructed
    // directly.
    int id = 0;

private:
    RecordingGfxDevice& m_Device;
};

// Keeps the chunk memory alive after ReleaseChunk, since DrawChunk still has to read it.
class RecordingDynamicVBO : public DynamicVBO
{
public:
    explicit RecordingDynamicVBO(RecordingGfxDevice& device) : m_Device(device) {}
    bool GetChunk(uint32_t channelMask, int maxVertices, int maxIndices, int renderMode, void** outVB, void** outIB) override;
    void ReleaseChunk(int actualVertices, int actualIndices) override;
    void DrawChunk(const ShaderChannelBindings& bindings) override;

    // Makes GetChunk return false. The request is still logged, but no memory is allocated and the
    // out pointers are not written.
    bool refuse = false;
    // Owned here and replaced by the next successful GetChunk, which invalidates pointers handed
    // out earlier.
    std::unique_ptr<uint8_t[]> vertices;
    std::unique_ptr<uint16_t[]> indices;
    // What the last DrawChunk drew.
    std::vector<uint8_t> drawnVertices;
    std::vector<uint16_t> drawnIndices;

private:
    RecordingGfxDevice& m_Device;
};

class RecordingGfxDevice : public GfxDevice
{
public:
    // The device is still under construction when it passes itself on; this works because the
    // dynamic buffer only stores the reference.
    RecordingGfxDevice() : dynamicVBO(*this) {}

    std::vector<std::string> log;
    RecordingDynamicVBO dynamicVBO;
    // The fence that the next InsertCpuFence will place. Asking for it does not advance it.
    uint32_t nextFence = 1;
    // Counts creations and is not lowered on deletion, so an id is never reused within one device.
    int vboCount = 0;

    // What the device answers for projections into render textures (this system's device
    // never inverts them).
    bool invertProjectionMatrix = false;
    bool GetInvertProjectionMatrix() const override { return invertProjectionMatrix; }

    void Write(std::string line) { log.push_back(std::move(line)); }
    // The lines that start with one of the prefixes, in order.
    std::vector<std::string> Lines(const std::vector<std::string>& prefixes) const
    {
        // A prefix need not be a whole word: "Draw" selects DrawVBO, DrawIndexed and DrawChunk
        // lines alike. An empty prefix matches every line, and an empty list of prefixes gives an
        // empty result.
        std::vector<std::string> out;
        for (const std::string& line : log)
            for (const std::string& p : prefixes)
                if (line.compare(0, p.size(), p) == 0)
                {
                    out.push_back(line);
                    // Stops at the first matching prefix, so a line that fits several of them is
                    // returned once.
                    break;
                }
        return out;
    }

    // Recorded calls.
    void SetWorldMatrixAndType(const Matrix4x4f& matrix, int transformType) override
    {
        // Logged before the base runs, so this line precedes any that the base call causes. The
        // other forwarding overrides below keep the same order.
        Write("World " + FormatTranslation(matrix) + FormatString(" type=%d", transformType));
        GfxDevice::SetWorldMatrixAndType(matrix, transformType);
    }
    void SetInverseScale(float invScale) override
    {
        Write(FormatString("InverseScale %g", double(invScale)));
        GfxDevice::SetInverseScale(invScale);
    }
    void SetMaterialProperties(const MaterialPropertyBlock& block) override
    {
        // Only the number of properties is logged; their names and values are not.
        Write(FormatString("Properties %d", int(block.properties.size())));
        GfxDevice::SetMaterialProperties(block);
    }
    uint32_t GetNextCpuFence() override
    {
        // Repeated calls return the same number until a fence is placed: 1, 1, then after
        // InsertCpuFence 2.
        Write(FormatString("UpcomingFence %u", nextFence));
        return nextFence;
    }
    // The post-increment logs the number that was promised and then moves on, so PlaceFence
    // matches the preceding UpcomingFence.
    void InsertCpuFence() override { Write(FormatString("PlaceFence %u", nextFence++)); }
    void BeginStaticBatching(const ShaderChannelBindings& channels, int topology) override
    {
        Write(FormatString("BeginStatic topology=%d", topology));
        GfxDevice::BeginStaticBatching(channels, topology);
    }
    int StaticBatchMesh(int firstVertex, int vertexCount, const IndexBufferData& data, int firstIndexByte, int indexCount) override
    {
        Write(FormatString("StaticMesh first=%d count=%d byte=%d indices=%d", firstVertex, vertexCount, firstIndexByte, indexCount));
        // The base's result is returned unchanged, so the caller sees real batching behaviour.
        return GfxDevice::StaticBatchMesh(firstVertex, vertexCount, data, firstIndexByte, indexCount);
    }
    void EndStaticBatching(VBO& vbo, const Matrix4x4f& matrix, int transformType) override
    {
        Write("EndStatic " + FormatTranslation(matrix) + FormatString(" type=%d", transformType));
        GfxDevice::EndStaticBatching(vbo, matrix, transformType);
    }
    void BeginDynamicBatching(const ShaderChannelBindings& channels, uint32_t channelMask, int maxVertices, int maxIndices,
                              int topology) override
    {
        Write(FormatString("BeginDynamic channels=0x%x vertices=%d indices=%d topology=%d", channelMask, maxVertices, maxIndices, topology));
        GfxDevice::BeginDynamicBatching(channels, channelMask, maxVertices, maxIndices, topology);
    }
    int DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, int firstVertex, int vertexCount,
                         const IndexBufferData& data, int firstIndexByte, int indexCount) override
    {
        Write("DynamicMesh " + FormatTranslation(matrix) +
              FormatString(" first=%d count=%d byte=%d indices=%d", firstVertex, vertexCount, firstIndexByte, indexCount));
        return GfxDevice::DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, data, firstIndexByte, indexCount);
    }
    void EndDynamicBatching(int transformType) override
    {
        Write(FormatString("EndDynamic type=%d", transformType));
        GfxDevice::EndDynamicBatching(transformType);
    }

    // The caller owns the result and gives it back through DeleteVBO; the device keeps no list of
    // its buffers.
    VBO* CreateVBO() override
    {
        auto* vbo = new RecordingVBO(*this);
        vbo->id = ++vboCount;
        return vbo;
    }
    void DeleteVBO(VBO* vbo) override { delete vbo; }
    DynamicVBO& GetDynamicVBO() override { return dynamicVBO; }

    // Matrices are kept; everything else does nothing.
    void SetWorldMatrix(const Matrix4x4f& m) override { m_World = m; }
    // Also resets the world matrix to a default-constructed one, so a world matrix has to be set
    // after the view matrix or it is lost.
    void SetViewMatrix(const Matrix4x4f& m) override
    {
        m_View = m;
        m_World = Matrix4x4f();
    }
    void SetProjectionMatrix(const Matrix4x4f& m) override { m_Projection = m; }
    // Computed on each call from the two stored matrices, so it cannot go stale when either
    // changes.
    void GetWorldViewMatrix(Matrix4x4f& out) override { out = m_View * m_World; }
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    // Returns the projection exactly as it was set; invertProjectionMatrix does not alter it.
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_Projection; }
    void SetNormalizationBackface(int, bool) override {}

    void InvalidateState() override {}
    void Clear(uint32_t, const ColorRGBAf&, float, int) override {}
    // State creation yields null and the matching setters ignore their argument, so code run on
    // this device must not dereference these states.
    DeviceBlendState* CreateBlendState(const GfxBlendState&) override { return nullptr; }
    DeviceDepthState* CreateDepthState(const GfxDepthState&) override { return nullptr; }
    DeviceStencilState* CreateStencilState(const GfxStencilState&) override { return nullptr; }
    DeviceRasterState* CreateRasterState(const GfxRasterState&) override { return nullptr; }
    void SetBlendState(const DeviceBlendState*, float) override {}
    void SetRasterState(const DeviceRasterState*) override {}
    void SetDepthState(const DeviceDepthState*) override {}
    void SetStencilState(const DeviceStencilState*, int) override {}
    void SetFrontFaceFlip(bool) override {}
    void SetFFLighting(bool, bool, int) override {}
    void SetMaterial(const ColorRGBAf&, const ColorRGBAf&, const ColorRGBAf&, const ColorRGBAf&, float) override {}
    void SetColor(const ColorRGBAf&) override {}
    void SetViewport(int, int, int, int) override {}
    // All four values are written, so the caller never reads uninitialised memory, but sizes
    // derived from them are zero.
    void GetViewport(int* values) const override { values[0] = values[1] = values[2] = values[3] = 0; }
    void SetScissorRect(int, int, int, int) override {}
    void DisableScissor() override {}
    bool IsScissorEnabled() const override { return false; }
    void GetScissorRect(int values[4]) const override { values[0] = values[1] = values[2] = values[3] = 0; }
    TextureCombinersHandle* CreateTextureCombiners(int, const FixedFunctionTextureStage*) override { return nullptr; }
    // The handle is taken by reference and nulled, so the caller is not left holding an old value.
    void DeleteTextureCombiners(TextureCombinersHandle*& handle) override { handle = nullptr; }
    void SetTextureCombiners(TextureCombinersHandle*, const Chromaton::PropertySheet*) override {}
    void SetTexture(int, int, int, TextureID, int, float) override {}
    void SetTextureParams(TextureID, int, int, int, int, bool) override {}
    void SetTextureTransform(int, int, int, bool, const float[16]) override {}
    bool IsShaderActive(int) const override { return false; }
    void DestroySubProgram(GpuProgram*) override {}
    void DisableLights(int) override {}
    void SetLight(int, const GfxVertexLight&) override {}
    void SetAmbient(const ColorRGBAf&) override {}
    void EnableFog(const GfxFogParams&) override {}
    void DisableFog() override {}
    // Surfaces are null as well, and the active-surface getters report null whatever was passed to
    // SetRenderTargets.
    RenderSurfaceHandle CreateRenderColorSurface(TextureID, int, int, int, int, int, uint32_t) override { return nullptr; }
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID, int, int, int, int, int, uint32_t) override { return nullptr; }
    void DestroyRenderSurface(RenderSurfaceHandle& handle) override { handle = nullptr; }
    void SetRenderTargets(int, RenderSurfaceHandle*, RenderSurfaceHandle, int, int) override {}
    void ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) override {}
    void DiscardContents(RenderSurfaceHandle&) override {}
    RenderSurfaceHandle GetActiveRenderColorSurface(int) override { return nullptr; }
    RenderSurfaceHandle GetActiveRenderDepthSurface() override { return nullptr; }
    void UploadTexture2D(TextureID, int, const uint8_t*, int, int, int, int, int, uint32_t, int, int, int) override {}
    void UploadTextureSubData2D(TextureID, const uint8_t*, int, int, int, int, int, int, int, int) override {}
    void UploadTextureCube(TextureID, const uint8_t*, int, int, int, int, int, uint32_t, int) override {}
    void UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, int, int, uint32_t) override {}
    void DeleteTexture(TextureID) override {}
    void BeginFrame() override {}
    void EndFrame() override {}
    void PresentFrame() override {}
    void FinishRendering() override {}
    void ImmediateVertex(float, float, float) override {}
    void ImmediateNormal(float, float, float) override {}
    void ImmediateColor(float, float, float, float) override {}
    void ImmediateTexCoordAll(float, float, float) override {}
    void ImmediateTexCoord(int, float, float, float) override {}
    void ImmediateBegin(int) override {}
    void ImmediateEnd() override {}
    // False tells the caller that no pixels were written to its buffer.
    bool CaptureScreenshot(int, int, int, int, uint8_t*) override { return false; }
    bool ReadbackImage(ImageReference&, int, int, int, int, int, int) override { return false; }
    void GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int, int, int, int) override {}
    void BeforeDrawCall(bool) override {}
    bool IsTexGenPositionBased(int) const override { return false; }
    bool IsTexGenNormalBased(int) const override { return false; }
    bool AnyTexGenPositionBased() const override { return false; }
    bool AnyTexGenNormalBased() const override { return false; }
    void ResetDeviceResources() override {}

private:
    // Changed by the plain setters, which write no log line; they exist so the getters can return
    // what was set.
    Matrix4x4f m_World, m_View, m_Projection;
};

inline void RecordingVBO::UpdateVertexData(const VertexBufferData& buffer)
{
    // The byte count comes from the destination table, so the whole stream layout is copied,
    // including entries for unused streams.
    std::memcpy(m_Streams, buffer.streams, sizeof(m_Streams));
    BufferAllVertexData(buffer);
}

inline void RecordingVBO::DrawVBO(const ShaderChannelBindings&, int firstIndexByte, int indexCount, int topology, int firstVertex,
                                  int vertexCount)
{
    m_Device.Write(FormatString("DrawVBO vbo=%d byte=%d indices=%d topology=%d first=%d count=%d", id, firstIndexByte, indexCount, topology,
                                firstVertex, vertexCount));
}

inline void RecordingVBO::DrawCustomIndexed(const ShaderChannelBindings&, const uint16_t* drawn, int indexCount, int topology,
                                            int firstVertex, int vertexCount)
{
    // Copies the indices during the call, so a test can inspect them even if the caller reuses its
    // array.
    lastCustomIndices.assign(drawn, drawn + indexCount);
    m_Device.Write(
        FormatString("DrawIndexed vbo=%d indices=%d topology=%d first=%d count=%d", id, indexCount, topology, firstVertex, vertexCount));
}

inline bool RecordingVBO::MapVertexStream(VertexStreamMapping& out, int stream)
{
    // A forced failure returns before logging and leaves the mapping untouched. A failure in the
    // base class does leave a line, ending in "failed".
    if (failMap)
        return false;
    // Mapped before logging, because the line includes the outcome.
    const bool mapped = BufferedVBO::MapVertexStream(out, stream);
    m_Device.Write(FormatString("Map vbo=%d stream=%d %s", id, stream, mapped ? "ok" : "failed"));
    return mapped;
}

inline void RecordingVBO::UnmapVertexStream(int stream)
{
    m_Device.Write(FormatString("Unmap vbo=%d stream=%d", id, stream));
    BufferedVBO::UnmapVertexStream(stream);
}

inline bool RecordingDynamicVBO::GetChunk(uint32_t channelMask, int maxVertices, int maxIndices, int renderMode, void** outVB, void** outIB)
{
    // Written ahead of the refusal check so that refused requests appear in the log too.
    m_Device.Write(FormatString("GetChunk channels=0x%x vertices=%d indices=%d mode=%d", channelMask, maxVertices, maxIndices, renderMode));
    m_InsideChunk = true;
    m_LastChunkChannels = channelMask;
    // Sums the sizes of the requested channels to get the bytes per vertex. Mask 0x5, for example,
    // adds channels 0 and 2 and skips the rest.
    m_LastChunkStride = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (channelMask & (1u << c))
            m_LastChunkStride += GetVertexChannelSize(c);
    if (refuse)
        return false;
    // With a stride of 24 and 100 vertices this allocates 2400 bytes. They are left uninitialised,
    // so only what the caller writes has a meaning.
    vertices.reset(new uint8_t[size_t(m_LastChunkStride) * size_t(maxVertices)]);
    // Allocated even when the caller passes no outIB, so DrawChunk has a buffer to copy from in
    // both cases.
    indices.reset(new uint16_t[size_t(maxIndices)]);
    *outVB = vertices.get();
    if (outIB)
        *outIB = indices.get();
    return true;
}

inline void RecordingDynamicVBO::ReleaseChunk(int actualVertices, int actualIndices)
{
    m_Device.Write(FormatString("ReleaseChunk vertices=%d indices=%d", actualVertices, actualIndices));
    m_InsideChunk = false;
    // The used counts may be smaller than those requested from GetChunk; DrawChunk relies on them
    // to know how much to copy.
    m_LastChunkVertices = actualVertices;
    m_LastChunkIndices = actualIndices;
}

inline void RecordingDynamicVBO::DrawChunk(const ShaderChannelBindings&)
{
    m_Device.Write("DrawChunk");
    // Copies just the used part: stride 24 with 3 vertices gives 72 bytes. The copy survives the
    // next GetChunk, which frees the chunk itself.
    drawnVertices.assign(vertices.get(), vertices.get() + size_t(m_LastChunkStride) * size_t(m_LastChunkVertices));
    drawnIndices.assign(indices.get(), indices.get() + m_LastChunkIndices);
}

// Publishes a recording device for the scope, then puts the previous device back. Buffers made
// through it must be deleted inside the scope.
class ScopedRecordingDevice
{
public:
    // The current device is saved before the body replaces it, otherwise the scope would save its
    // own device. Null is kept when none existed.
    ScopedRecordingDevice() : m_Previous(IsGfxDeviceCreated() ? &GetGfxDevice() : nullptr) { SetGfxDevice(&device); }
    // Runs before the device member is destroyed, so the global pointer has already moved away
    // from it. Nested scopes unwind from the innermost outwards.
    ~ScopedRecordingDevice() { SetGfxDevice(m_Previous); }
    RecordingGfxDevice device;

private:
    // Not owned; it has to stay alive until this scope ends.
    GfxDevice* m_Previous;
};
} // namespace gfxtest
