// The vertex store of a mesh: one 32-byte aligned block holding up to six channels
// interleaved in up to four 16-byte aligned streams. Its layout is always one of the static
// stream and channel layouts below, and every relayout keeps the data of the channels present
// before and after. Channel cursors (pointer, stride) are how everything reads and writes it.
#pragma once

#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

enum
{
    kMaxVertexChannelMask = (1 << kShaderChannelCount) - 1 // 0x3F
};

// Bytes of one component of a VertexChannelFormat (Float 4, Float16 2, Color 4, Byte 1).
int GetChannelFormatSize(int format);

// Which channels each stream may hold.
struct StreamsLayout
{
    uint32_t channelMasks[kMaxVertexStreams];
};

// The {format, dimension} every present channel takes.
struct ChannelsLayout
{
    struct Channel
    {
        uint8_t format;
        uint8_t dimension;
    };
    Channel channels[kShaderChannelCount];
};

extern const StreamsLayout kDefaultStreamsLayout;
extern const StreamsLayout kSkinnedStreamsLayout;
extern const ChannelsLayout kDefaultChannelsLayout;
extern const ChannelsLayout kCompressed1ChannelsLayout;
extern const ChannelsLayout kCompressed2ChannelsLayout;

// True when {format, dimension} of `channel` is that channel's pair in one of the three
// static channel layouts (the only pairs a mesh can hold).
bool IsKnownChannelFormat(int channel, int format, int dimension);

template <typename T>
struct StrideIterator
{
    T* pointer = nullptr;
    int stride = 0;
    T& operator*() const { return *pointer; }
    T* operator->() const { return pointer; }
    T& operator[](int i) const { return *reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(pointer) + uintptr_t(intptr_t(i) * stride)); }
    StrideIterator& operator++()
    {
        pointer = reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(pointer) + uintptr_t(stride));
        return *this;
    }
    bool operator!=(const StrideIterator& o) const { return pointer != o.pointer; }
    bool operator==(const StrideIterator& o) const { return pointer == o.pointer; }
};

class VertexData
{
public:
    VertexData();
    ~VertexData();
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    // Relays out for `vertexCount` vertices of the channels in `channelMask` and reallocates,
    // keeping the data of channels present before and after. New vertices and new channels
    // are left uninitialised.
    void Resize(uint32_t vertexCount, uint32_t channelMask, const StreamsLayout& streams, const ChannelsLayout& channels);
    // Recomputes the records, counts and data size only; touches no data.
    void LayoutStreams(uint32_t channelMask, uint32_t vertexCount, const StreamsLayout& streams, const ChannelsLayout& channels);

    StreamsLayout GetStreamsLayout() const;
    ChannelsLayout GetChannelsLayout() const;
    bool ConformsToStreamsLayout(const StreamsLayout& layout) const;
    bool ConformsToChannelsLayout(const ChannelsLayout& layout) const;

    void CopyChannelsFrom(uint32_t vertexCount, uint32_t channelMask, const VertexData& source);
    void Swap(VertexData& other);

    // {first element, stride}; a null pointer when the channel is absent.
    template <typename T>
    StrideIterator<T> GetChannelCursor(int channel) const
    {
        StrideIterator<T> it;
        if (!HasChannel(channel))
            return it;
        const ChannelInfo& c = m_Channels[channel];
        it.pointer = reinterpret_cast<T*>(m_Data + m_Streams[c.stream].offset + c.offset);
        it.stride = m_Streams[c.stream].stride;
        return it;
    }
    template <typename T>
    StrideIterator<T> GetChannelEnd(int channel) const
    {
        StrideIterator<T> it = GetChannelCursor<T>(channel);
        if (it.pointer)
            it.pointer = reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(it.pointer) + size_t(m_VertexCount) * size_t(it.stride));
        return it;
    }
    StrideIterator<Vector3f> GetPositionCursor() const { return GetChannelCursor<Vector3f>(kShaderChannelVertex); }
    StrideIterator<Vector3f> GetNormalCursor() const { return GetChannelCursor<Vector3f>(kShaderChannelNormal); }
    StrideIterator<ColorRGBA32> GetColorCursor() const { return GetChannelCursor<ColorRGBA32>(kShaderChannelColor); }
    StrideIterator<Vector2f> GetUvCursor(int set) const { return GetChannelCursor<Vector2f>(kShaderChannelTexCoord0 + set); }
    StrideIterator<Vector4f> GetTangentCursor() const { return GetChannelCursor<Vector4f>(kShaderChannelTangent); }

    bool HasChannel(int channel) const
    {
        return (m_CurrentChannels & (1u << channel)) != 0 && m_Channels[channel].dimension != 0;
    }
    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    const ChannelInfo* GetChannels() const { return m_Channels; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }
    const StreamInfo* GetStreams() const { return m_Streams; }
    uint32_t GetVertexSize() const { return m_VertexSize; }
    uint8_t* GetDataPtr() const { return m_Data; }
    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetDataSize() const { return m_DataSize; }

    // The reading side of the stored form: the stored records, then a fresh block of
    // `dataSize` + 16 bytes (its first `dataSize` bytes for the caller to fill).
    ChannelInfo* GetChannelsForRead() { return m_Channels; }
    StreamInfo* GetStreamsForRead() { return m_Streams; }
    void SetStoredCounts(uint32_t channels, uint32_t vertexCount)
    {
        m_CurrentChannels = channels;
        m_VertexCount = vertexCount;
    }
    uint8_t* AllocateForRead(uint32_t dataSize);

private:
    ChannelInfo m_Channels[kShaderChannelCount];
    StreamInfo m_Streams[kMaxVertexStreams];
    uint32_t m_VertexSize = 0;
    uint8_t* m_Data = nullptr;
    uint32_t m_CurrentChannels = 0;
    uint32_t m_VertexCount = 0;
    uint32_t m_DataSize = 0;
};

// Copies the channels in `channelMask` of `vertexCount` vertices from one layout into
// another, converting Float16 and Byte sources to Float. Any other pair of formats logs
// "Unsupported conversion of vertex formats" and fills the destination channel with its
// default value (zeros; opaque white for colours), so it never holds uninitialised bytes.
void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfo* srcStreams, const ChannelInfo* srcChannels,
                  const uint8_t* srcData, const StreamInfo* dstStreams, const ChannelInfo* dstChannels, uint8_t* dstData);

float HalfToFloat(uint16_t half);
