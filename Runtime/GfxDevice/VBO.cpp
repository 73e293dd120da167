/*
 * Holds the vertex channel tables, the quad-to-triangle index conversion and the CPU copy behind a
 * buffered mesh. `BufferAllVertexData` first has `LayOutVertexData` compute packed stream offsets,
 * then copies each stream there; `MapVertexStream` later lends out pointers into that copy. A
 * mapped pointer is valid only until the copy is freed or reallocated.
 */
#include "Runtime/GfxDevice/VBO.h"

#include <cstring>

int GetVertexChannelSize(int channel)
{
    // Sizes agree with the dimensions below: four bytes per float, and four for the single packed
    // colour.
    static const int kSizes[kShaderChannelCount] = {12, 12, 4, 8, 8, 16};
    return kSizes[channel];
}

int GetVertexChannelDimension(int channel)
{
    static const int kDims[kShaderChannelCount] = {3, 3, 1, 2, 2, 4};
    return kDims[channel];
}

int GetVertexChannelFormat(int channel) { return channel == kShaderChannelColor ? kChannelFormatColor : kChannelFormatFloat; }

void ConvertQuadIndicesToTriangles(uint16_t* dst, int dstCapacityBytes, const uint16_t* src, int quadCount)
{
    // Six 16-bit indices take 12 bytes. `dst` must not overlap `src`, because the output grows
    // faster than the input is read.
    const int fit = dstCapacityBytes / 12;
    const int quads = quadCount < fit ? quadCount : fit;
    for (int q = 0; q < quads; ++q, src += 4, dst += 6)
    {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        dst[3] = src[0];
        dst[4] = src[2];
        dst[5] = src[3];
    }
}

VBO::VBO() = default;

VBO::~VBO() { RemoveFromList(); }

bool VBO::HasStreamOfMode(int mode) const
{
    for (int i = 0; i < kMaxVertexStreams; ++i)
        if (m_Streams[i].channelMask != 0 && m_StreamModes[i] == mode)
            return true;
    return false;
}

BufferedVBO::~BufferedVBO() { UnloadSourceVertices(); }

void BufferedVBO::UnloadSourceVertices()
{
    if (m_VertexData)
        QUARN_FREE(kMemVertexData, m_VertexData);
    m_VertexData = nullptr;
    m_AllocatedSize = 0;
}

bool BufferedVBO::LayOutVertexData(const VertexBufferData& buffer)
{
    std::memcpy(m_Channels, buffer.channels, sizeof(m_Channels));
    uint32_t size = 0;
    bool inPlace = buffer.buffer != nullptr;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        m_PackedStreams[s] = StreamInfo();
        if (buffer.streams[s].channelMask == 0)
            continue;
        m_PackedStreams[s] = buffer.streams[s];
        m_PackedStreams[s].offset = size;
        inPlace = inPlace && buffer.streams[s].offset == size;
        // Each stream starts on a multiple of 16: five vertices of stride 12 take 60 bytes, so the
        // next stream begins at 64.
        size = (size + uint32_t(buffer.streams[s].stride) * uint32_t(buffer.vertexCount) + 15u) & ~15u;
    }
    m_DataSize = int(size);
    m_VertexCount = buffer.vertexCount;
    // The padded size must be covered too, since the source may be read up to `m_DataSize`.
    return inPlace && buffer.bufferSize >= int(size);
}

void BufferedVBO::BufferAllVertexData(const VertexBufferData& buffer)
{
    LayOutVertexData(buffer);
    const int wanted = m_DataSize + 16;
    // Reuses the block if the size is unchanged; otherwise it is freed, which invalidates mapped
    // pointers.
    if (wanted != m_AllocatedSize)
    {
        UnloadSourceVertices();
        m_VertexData = static_cast<uint8_t*>(QUARN_MALLOC_ALIGNED(kMemVertexData, size_t(wanted), 32));
        m_AllocatedSize = wanted;
    }
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if (buffer.streams[s].channelMask != 0 && buffer.buffer)
            std::memcpy(m_VertexData + m_PackedStreams[s].offset, buffer.buffer + buffer.streams[s].offset,
                        size_t(buffer.streams[s].stride) * size_t(buffer.vertexCount));
}

bool BufferedVBO::MapVertexStream(VertexStreamMapping& out, int stream)
{
    // Needs a writable stream mode and an existing copy.
    if ((m_StreamModes[stream] != kStreamModeWritePersist && m_StreamModes[stream] != kStreamModeDynamic) || !m_VertexData)
        return false;
    out.data = m_VertexData + m_PackedStreams[stream].offset;
    out.channelMask = m_PackedStreams[stream].channelMask;
    out.stride = m_PackedStreams[stream].stride;
    out.vertexCount = m_VertexCount;
    m_StreamMapped[stream] = 1;
    return true;
}

void BufferedVBO::UnmapVertexStream(int stream) { m_StreamMapped[stream] = 0; }
