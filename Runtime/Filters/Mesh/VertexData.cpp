/*
 * Computes where each channel of each vertex lives inside one memory block, and moves data between
 * two such arrangements. LayoutStreams derives the offsets, strides and sizes. Resize snapshots
 * the old records, calls it, then either reallocates the block or hands both sets of records to
 * CopyChannels. A load goes another way: the caller writes the stored records and counts directly
 * and AllocateForRead supplies the block. Records, counts and block must agree before a cursor is
 * taken or channels are copied.
 */
#include "Runtime/Filters/Mesh/VertexData.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <utility>

const StreamsLayout kDefaultStreamsLayout = {{kMaxVertexChannelMask, 0, 0, 0}};
// 0x23 is channels 0, 1 and 5, and 0x1C is channels 2, 3 and 4. The masks share no bit and
// together make 0x3F, so each channel has exactly one stream; with a shared bit, LayoutStreams
// would lay the channel out twice and keep the later record.
const StreamsLayout kSkinnedStreamsLayout = {{0x23, 0x1C, 0, 0}};

// Indexed by channel number. With all six channels a vertex takes 12 + 12 + 4 + 8 + 8 + 16 = 60
// bytes; a colour counts as one 4-byte component.
const ChannelsLayout kDefaultChannelsLayout = {{{kChannelFormatFloat, 3},
                                                {kChannelFormatFloat, 3},
                                                {kChannelFormatColor, 1},
                                                {kChannelFormatFloat, 2},
                                                {kChannelFormatFloat, 2},
                                                {kChannelFormatFloat, 4}}};
// A full vertex takes 12 + 8 + 4 + 4 + 4 + 8 = 40 bytes. Four halves for channel 1, not three,
// keep every channel a multiple of 4 bytes.
const ChannelsLayout kCompressed1ChannelsLayout = {{{kChannelFormatFloat, 3},
                                                    {kChannelFormatFloat16, 4},
                                                    {kChannelFormatColor, 1},
                                                    {kChannelFormatFloat16, 2},
                                                    {kChannelFormatFloat16, 2},
                                                    {kChannelFormatFloat16, 4}}};
// A full vertex takes 12 + 4 + 4 + 4 + 4 + 4 = 32 bytes.
const ChannelsLayout kCompressed2ChannelsLayout = {{{kChannelFormatFloat, 3},
                                                    {kChannelFormatByte, 4},
                                                    {kChannelFormatColor, 1},
                                                    {kChannelFormatFloat16, 2},
                                                    {kChannelFormatFloat16, 2},
                                                    {kChannelFormatByte, 4}}};

int GetChannelFormatSize(int format)
{
    static const int kSizes[4] = {4, 2, 4, 1};
    // An unknown format gives 0 instead of an index past the table.
    return format >= 0 && format < 4 ? kSizes[format] : 0;
}

bool IsKnownChannelFormat(int channel, int format, int dimension)
{
    if (channel < 0 || channel >= kShaderChannelCount)
        return false;
    // The pair must match within a single layout, but each channel is judged alone: {Float16, 4}
    // passes for channels 1 and 5 and fails for channel 0.
    for (const ChannelsLayout* layout : {&kDefaultChannelsLayout, &kCompressed1ChannelsLayout, &kCompressed2ChannelsLayout})
        if (layout->channels[channel].format == format && layout->channels[channel].dimension == dimension)
            return true;
    return false;
}

// Widens 1-5-10 bits to 1-8-23 by moving the exponent bias from 15 to 127 and the mantissa up 13
// bits, which loses nothing. 0x3C00 has exponent 15, becomes 127, and gives 1.0. Exponent 31 is
// mapped apart, so infinities and NaNs stay what they are.
float HalfToFloat(uint16_t h)
{
    const uint32_t sign = uint32_t(h & 0x8000) << 16;
    uint32_t exponent = (h >> 10) & 0x1F;
    uint32_t mantissa = h & 0x3FF;
    uint32_t bits;
    if (exponent == 0)
    {
        // Keeps the sign, so 0x8000 becomes -0.0.
        if (mantissa == 0)
            bits = sign;
        else
        {
            // A denormal half: shift the mantissa up until its leading one is the hidden bit.
            exponent = 127 - 15 + 1;
            // For 0x0001 the loop shifts ten times and the exponent falls from 113 to 103, giving
            // 2^-24. It ends because the mantissa is not zero here.
            while ((mantissa & 0x400) == 0)
            {
                mantissa <<= 1;
                --exponent;
            }
            mantissa &= 0x3FF;
            bits = sign | (exponent << 23) | (mantissa << 13);
        }
    }
    else if (exponent == 31)
        bits = sign | 0x7F800000u | (mantissa << 13);
    else
        bits = sign | ((exponent + 127 - 15) << 23) | (mantissa << 13);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

VertexData::VertexData() = default;

VertexData::~VertexData()
{
    if (m_Data)
        QUARN_FREE(kMemVertexData, m_Data);
}

// Within a stream, channels are packed in ascending number. Mask 0x0B with the default layouts
// puts channels 0, 1 and 3 at offsets 0, 12 and 24 with a stride of 32. A requested channel that
// no stream mask lists is dropped from m_CurrentChannels.
void VertexData::LayoutStreams(uint32_t channelMask, uint32_t vertexCount, const StreamsLayout& streams, const ChannelsLayout& channels)
{
    m_CurrentChannels = 0;
    m_VertexCount = vertexCount;
    m_VertexSize = 0;
    uint64_t offset = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        StreamInfo& stream = m_Streams[s];
        // Clears what an earlier layout left, so a stream without channels has no stale mask or
        // stride.
        stream = StreamInfo();
        const uint32_t mask = channelMask & streams.channelMasks[s];
        if (mask == 0)
            continue;
        stream.channelMask = mask;
        m_CurrentChannels |= mask;
        uint32_t stride = 0;
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            if ((mask & (1u << c)) == 0)
                continue;
            const ChannelsLayout::Channel& pair = channels.channels[c];
            m_Channels[c] = ChannelInfo{uint8_t(s), uint8_t(stride), pair.format, pair.dimension};
            stride += uint32_t(GetChannelFormatSize(pair.format)) * pair.dimension;
        }
        // Only a stream in use is aligned, and nothing is padded after the last one. Three
        // vertices with all channels in the skinned layout: stream 0 takes 3 * 40 = 120 bytes,
        // stream 1 starts at 128 and takes 3 * 20, so the data size is 188.
        offset = (offset + 15) & ~uint64_t(15);
        stream.offset = uint32_t(offset);
        stream.stride = uint8_t(stride);
        m_VertexSize += stride;
        offset += uint64_t(vertexCount) * stride;
    }
    // Absent channels get a default record, so leftovers of an older layout do not show up as a
    // difference in Resize.
    for (int c = 0; c < kShaderChannelCount; ++c)
        if ((m_CurrentChannels & (1u << c)) == 0)
            m_Channels[c] = ChannelInfo();
    m_DataSize = uint32_t(offset);
}

void VertexData::Resize(uint32_t vertexCount, uint32_t channelMask, const StreamsLayout& streams, const ChannelsLayout& channels)
{
    // The snapshot must come before LayoutStreams, which overwrites the records that still
    // describe the old block.
    ChannelInfo oldChannels[kShaderChannelCount];
    StreamInfo oldStreams[kMaxVertexStreams];
    std::memcpy(oldChannels, m_Channels, sizeof(oldChannels));
    std::memcpy(oldStreams, m_Streams, sizeof(oldStreams));
    uint8_t* oldData = m_Data;
    const uint32_t oldChannelMask = m_CurrentChannels;
    const uint32_t oldVertexCount = m_VertexCount;

    LayoutStreams(channelMask, vertexCount, streams, channels);

    // With equal records every element keeps its offset, so reallocating is enough. A lone stream
    // starts at 0 for any vertex count; the start of a second one usually moves with the count.
    const bool sameLayout = std::equal(oldChannels, oldChannels + kShaderChannelCount, m_Channels) &&
                            std::equal(oldStreams, oldStreams + kMaxVertexStreams, m_Streams);
    if (oldData && sameLayout)
    {
        m_Data = static_cast<uint8_t*>(QUARN_REALLOC_ALIGNED(kMemVertexData, oldData, size_t(m_DataSize) + 16, 32));
        return;
    }
    m_Data = static_cast<uint8_t*>(QUARN_MALLOC_ALIGNED(kMemVertexData, size_t(m_DataSize) + 16, 32));
    if (oldData)
    {
        // Only vertices and channels found on both sides are copied, so neither block is overrun.
        // The old block is freed afterwards because the copy reads from it.
        CopyChannels(std::min(vertexCount, oldVertexCount), oldChannelMask & m_CurrentChannels, oldStreams, oldChannels, oldData,
                     m_Streams, m_Channels, m_Data);
        QUARN_FREE(kMemVertexData, oldData);
    }
}

// Drops the old contents and changes only the block and its size; the records and counts are the
// caller's to set.
uint8_t* VertexData::AllocateForRead(uint32_t dataSize)
{
    if (m_Data)
        QUARN_FREE(kMemVertexData, m_Data);
    m_DataSize = dataSize;
    m_Data = static_cast<uint8_t*>(QUARN_MALLOC_ALIGNED(kMemVertexData, size_t(dataSize) + 16, 32));
    return m_Data;
}

// Reports the channels present, not those a stream could take. Passing the result to Resize
// together with a new channel would leave that channel out, since LayoutStreams masks with it.
StreamsLayout VertexData::GetStreamsLayout() const
{
    StreamsLayout layout;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        layout.channelMasks[s] = m_Streams[s].channelMask;
    return layout;
}

ChannelsLayout VertexData::GetChannelsLayout() const
{
    ChannelsLayout layout;
    for (int c = 0; c < kShaderChannelCount; ++c)
        layout.channels[c] = {m_Channels[c].format, m_Channels[c].dimension};
    return layout;
}

bool VertexData::ConformsToStreamsLayout(const StreamsLayout& layout) const
{
    // A subset is enough: 0x03 in stream 0 conforms to both static layouts, while 0x3F there
    // leaves 0x1C over against the skinned one.
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if ((m_Streams[s].channelMask & ~layout.channelMasks[s]) != 0)
            return false;
    return true;
}

bool VertexData::ConformsToChannelsLayout(const ChannelsLayout& layout) const
{
    // Absent channels are not compared, so data without channels conforms to every layout.
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (HasChannel(c) && (m_Channels[c].format != layout.channels[c].format || m_Channels[c].dimension != layout.channels[c].dimension))
            return false;
    return true;
}

// Nothing is clamped here, unlike in Resize: both sides must hold at least `vertexCount` vertices.
void VertexData::CopyChannelsFrom(uint32_t vertexCount, uint32_t channelMask, const VertexData& source)
{
    CopyChannels(vertexCount, channelMask, source.m_Streams, source.m_Channels, source.m_Data, m_Streams, m_Channels, m_Data);
}

// Every member is exchanged, because the block is only readable through its own records. A new
// member has to be added here too.
void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
}

void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfo* srcStreams, const ChannelInfo* srcChannels,
                  const uint8_t* srcData, const StreamInfo* dstStreams, const ChannelInfo* dstChannels, uint8_t* dstData)
{
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((channelMask & (1u << c)) == 0)
            continue;
        const ChannelInfo& si = srcChannels[c];
        const ChannelInfo& di = dstChannels[c];
        if (!si.IsValid() || !di.IsValid())
            continue;
        const uint8_t* src = srcData + srcStreams[si.stream].offset + si.offset;
        uint8_t* dst = dstData + dstStreams[di.stream].offset + di.offset;
        const int srcStride = srcStreams[si.stream].stride;
        const int dstStride = dstStreams[di.stream].stride;
        // Four halves going into three floats give 3, so the last source component is dropped.
        const int n = std::min(si.dimension, di.dimension);
        if (si.format == di.format)
        {
            const size_t bytes = size_t(GetChannelFormatSize(si.format)) * size_t(n);
            for (uint32_t v = 0; v < vertexCount; ++v, src += srcStride, dst += dstStride)
                std::memcpy(dst, src, bytes);
        }
        else if (di.format == kChannelFormatFloat && (si.format == kChannelFormatFloat16 || si.format == kChannelFormatByte))
        {
            // Bytes are read as unsigned and mapped from 0..255 to -1..1: 0 gives -1, 255 gives 1
            // and 128 about 0.004.
            for (uint32_t v = 0; v < vertexCount; ++v, src += srcStride, dst += dstStride)
            {
                // The whole destination element is written below, so components the source lacks
                // come out as 0.
                float out[4] = {0, 0, 0, 0};
                for (int i = 0; i < n; ++i)
                {
                    if (si.format == kChannelFormatFloat16)
                    {
                        uint16_t h;
                        std::memcpy(&h, src + 2 * i, 2);
                        out[i] = HalfToFloat(h);
                    }
                    else
                        out[i] = float(src[i]) / 255.0f * 2.0f - 1.0f;
                }
                std::memcpy(dst, out, size_t(di.dimension) * 4);
            }
        }
        else
        {
            // Float to Float16 or Byte ends here too, as this function only widens. The message is
            // logged once per channel, not per vertex.
            ErrorString("Unsupported conversion of vertex formats");
            const size_t bytes = size_t(GetChannelFormatSize(di.format)) * di.dimension;
            const uint8_t fill = c == kShaderChannelColor ? 0xFF : 0x00;
            for (uint32_t v = 0; v < vertexCount; ++v, dst += dstStride)
                std::memset(dst, fill, bytes);
        }
    }
}
