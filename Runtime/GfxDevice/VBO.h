// Vertex buffers: the geometry of one mesh for drawing (`VBO`), and the dynamic buffer
// that lends per-frame geometry out in chunks (`DynamicVBO`).
#pragma once

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <cstdint>

enum
{
    kMaxVertexStreams = 4
};

enum VertexChannelFormat
{
    kChannelFormatFloat = 0,
    kChannelFormatFloat16 = 1,
    kChannelFormatColor = 2,
    kChannelFormatByte = 3
};

enum StreamMode
{
    kStreamModeNoAccess = 0,
    kStreamModeWritePersist = 1,
    kStreamModeDynamic = 2
};

struct ChannelInfo
{
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = 0;
    uint8_t dimension = 0; // 0 = channel absent
    bool IsValid() const { return dimension != 0; }
    bool operator==(const ChannelInfo& o) const
    {
        return stream == o.stream && offset == o.offset && format == o.format && dimension == o.dimension;
    }
};

struct StreamInfo
{
    uint32_t channelMask = 0;
    uint32_t offset = 0;
    uint16_t frequency = 0; // stored with meshes; nothing reads it
    uint8_t stride = 0;
    uint8_t dividerOp = 0; // stored with meshes; nothing reads it
    bool operator==(const StreamInfo& o) const
    {
        return channelMask == o.channelMask && offset == o.offset && frequency == o.frequency && stride == o.stride &&
               dividerOp == o.dividerOp;
    }
};

struct VertexBufferData
{
    ChannelInfo channels[kShaderChannelCount];
    StreamInfo streams[kMaxVertexStreams];
    uint8_t* buffer = nullptr;
    int bufferSize = 0; // bytes of `buffer` in use
    int vertexCount = 0;
};

struct IndexBufferData
{
    const uint16_t* indices = nullptr;
    int count = 0;
};

struct VertexStreamMapping
{
    void* data = nullptr;
    uint32_t channelMask = 0;
    int stride = 0;
    int vertexCount = 0;
};

int GetVertexChannelSize(int channel);
int GetVertexChannelDimension(int channel);
int GetVertexChannelFormat(int channel);

// Writes the six triangle indices a, b, c, a, c, d of each quad (a, b, c, d), for as many
// quads as fit in `dstCapacityBytes`.
void ConvertQuadIndicesToTriangles(uint16_t* dst, int dstCapacityBytes, const uint16_t* srcQuads, int quadCount);

class VBO : public ListElement
{
public:
    VBO();
    virtual ~VBO();

    virtual void UpdateVertexData(const VertexBufferData& buffer) = 0;
    virtual void UpdateIndexData(const IndexBufferData& buffer) = 0;
    virtual void DrawVBO(const ShaderChannelBindings& bindings, int firstIndexByte, int indexCount, int topology, int firstVertex,
                         int vertexCount) = 0;
    virtual void DrawCustomIndexed(const ShaderChannelBindings& bindings, const uint16_t* indices, int indexCount, int topology,
                                   int firstVertex, int vertexCount) = 0;
    virtual void Recreate() {}
    virtual bool MapVertexStream(VertexStreamMapping& out, int stream) = 0;
    virtual void UnmapVertexStream(int stream) = 0;
    virtual bool IsVertexStreamMapped(int stream) const { return m_StreamMapped[stream] != 0; }
    virtual bool IsVertexBufferLost() const = 0;
    virtual bool IsIndexBufferLost() const { return false; }
    virtual bool HasNoVertexBufferObject() const { return false; }
    virtual bool HasNoIndexBufferObject() const { return false; }
    virtual void UnloadSourceVertices() {}
    virtual void SetStreamMode(int stream, int mode) { m_StreamModes[stream] = uint8_t(mode); }
    virtual void SetIndicesDynamic(bool dynamic) { m_IndicesDynamic = dynamic; }
    virtual int GetCPUCopySize() const = 0;
    virtual void MarkBuffersLost() {}

    bool HasStreamOfMode(int mode) const;
    const StreamInfo& GetStream(int i) const { return m_Streams[i]; }
    int GetStreamMode(int i) const { return m_StreamModes[i]; }
    bool AreIndicesDynamic() const { return m_IndicesDynamic; }
    uint8_t meshFlag = 0; // set by the owning mesh; no buffer operation reads it

protected:
    StreamInfo m_Streams[kMaxVertexStreams];
    uint8_t m_StreamModes[kMaxVertexStreams] = {0, 0, 0, 0};
    uint8_t m_StreamMapped[kMaxVertexStreams] = {0, 0, 0, 0};
    bool m_IndicesDynamic = false;
};

// A VBO that keeps a CPU copy of its vertex data, streams packed one after another.
class BufferedVBO : public VBO
{
public:
    ~BufferedVBO() override;
    bool MapVertexStream(VertexStreamMapping& out, int stream) override;
    void UnmapVertexStream(int stream) override;
    void UnloadSourceVertices() override;
    int GetCPUCopySize() const override { return m_AllocatedSize; }
    const uint8_t* GetCPUCopy() const { return m_VertexData; }

protected:
    void BufferAllVertexData(const VertexBufferData& buffer);
    // Lays the streams of `buffer` out as the copy would hold them, without copying. True
    // when the source bytes already lie that way, so that they can be handed on as they stand.
    bool LayOutVertexData(const VertexBufferData& buffer);

    ChannelInfo m_Channels[kShaderChannelCount];
    StreamInfo m_PackedStreams[kMaxVertexStreams];
    uint8_t* m_VertexData = nullptr;
    int m_DataSize = 0;
    int m_VertexCount = 0;
    int m_AllocatedSize = 0;
};

class DynamicVBO
{
public:
    enum RenderMode
    {
        kDrawIndexedTriangles = 0,
        kDrawTriangleStrip = 1,
        kDrawQuads = 2,
        kDrawIndexedTriangleStrip = 3,
        kDrawIndexedLines = 4,
        kDrawIndexedPoints = 5,
        kDrawIndexedQuads = 6
    };

    virtual ~DynamicVBO() = default;
    virtual bool GetChunk(uint32_t channelMask, int maxVertices, int maxIndices, int renderMode, void** outVB, void** outIB) = 0;
    virtual void ReleaseChunk(int actualVertices, int actualIndices) = 0;
    virtual void DrawChunk(const ShaderChannelBindings& bindings) = 0;
    virtual void Recreate() {}

    uint32_t GetChannelMask() const { return m_LastChunkChannels; }
    int GetStride() const { return m_LastChunkStride; }

protected:
    uint32_t m_LastChunkChannels = 0;
    int m_LastChunkStride = 0;
    int m_LastChunkVertices = 0;
    int m_LastChunkIndices = 0;
    int m_Reserved = 0;
    bool m_InsideChunk = false;
};
