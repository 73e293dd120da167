/*
 * Checks how vertex data is laid out in streams and what survives when it is resized into another
 * layout. Resize takes a vertex count, a channel mask, a streams layout saying which channels each
 * stream may hold, and a channels layout giving their formats. The first test compares strides and
 * offsets with worked numbers; the later ones write values, resize again and read them back
 * through fresh cursors, covering plain copies, format expansion and a conversion that is not
 * supported.
 */
#include "Runtime/Filters/Mesh/VertexData.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// One row of the layout table: the arguments for Resize, then the strides, offsets and total size
// expected from it.
struct LayoutCase
{
    const char* name;
    uint32_t vertexCount;
    uint32_t mask;
    const StreamsLayout* streams;
    const ChannelsLayout* channels;
    uint32_t expectedChannels;
    int stride0, stride1;
    uint32_t offset1;
    int channelOffsets[kShaderChannelCount]; // -1: absent
    uint32_t dataSize;
};
} // namespace

TEST(VertexData, LaysOutTheStaticLayouts)
{
    static const StreamsLayout kNone = {{0, 0, 0, 0}};
    // Offsets count from the start of the channel's own stream. In the skinned row stream 0 holds
    // positions, normals and tangents, 12 + 12 + 16 = 40 bytes; three vertices take 120, stream 1
    // starts at 128, and its 3 * 20 bytes end at 188 with no padding after them. With zero
    // vertices the stride is still set although the size is 0.
    const LayoutCase cases[] = {
        {"default, all six", 10, 0x3F, &kDefaultStreamsLayout, &kDefaultChannelsLayout, 0x3F, 60, 0, 0, {0, 12, 24, 28, 36, 44}, 600},
        {"skinned, all six", 3, 0x3F, &kSkinnedStreamsLayout, &kDefaultChannelsLayout, 0x3F, 40, 20, 128, {0, 12, 0, 4, 12, 24}, 188},
        {"positions and uv", 2, 0x9, &kDefaultStreamsLayout, &kDefaultChannelsLayout, 0x9, 20, 0, 0, {0, -1, -1, 12, -1, -1}, 40},
        {"compressed 1", 1, 0x2B, &kDefaultStreamsLayout, &kCompressed1ChannelsLayout, 0x2B, 12 + 8 + 4 + 8, 0, 0, {0, 12, -1, 20, -1, 24}, 32},
        {"compressed 2", 1, 0x23, &kDefaultStreamsLayout, &kCompressed2ChannelsLayout, 0x23, 12 + 4 + 4, 0, 0, {0, 12, -1, -1, -1, 16}, 20},
        {"no stream allows", 5, 0x3, &kNone, &kDefaultChannelsLayout, 0, 0, 0, 0, {-1, -1, -1, -1, -1, -1}, 0},
        {"zero vertices", 0, 0x1, &kDefaultStreamsLayout, &kDefaultChannelsLayout, 0x1, 12, 0, 0, {0, -1, -1, -1, -1, -1}, 0},
    };
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        VertexData vd;
        vd.Resize(c.vertexCount, c.mask, *c.streams, *c.channels);
        EXPECT_EQ(vd.GetChannelMask(), c.expectedChannels);
        EXPECT_EQ(vd.GetStream(0).stride, c.stride0);
        EXPECT_EQ(vd.GetStream(1).stride, c.stride1);
        EXPECT_EQ(vd.GetStream(1).offset, c.offset1);
        EXPECT_EQ(vd.GetDataSize(), c.dataSize);
        EXPECT_EQ(vd.GetVertexSize(), uint32_t(c.stride0 + c.stride1));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(vd.GetDataPtr()) % 32, 0u);
        for (int ch = 0; ch < kShaderChannelCount; ++ch)
        {
            EXPECT_EQ(vd.HasChannel(ch), c.channelOffsets[ch] >= 0) << ch;
            if (c.channelOffsets[ch] >= 0)
                EXPECT_EQ(vd.GetChannel(ch).offset, c.channelOffsets[ch]) << ch;
            else
                EXPECT_EQ(vd.GetChannel(ch), ChannelInfo()) << ch;
            // Walking the cursor to the end visits every vertex once.
            auto it = vd.GetChannelCursor<uint8_t>(ch);
            auto end = vd.GetChannelEnd<uint8_t>(ch);
            uint32_t visited = 0;
            // An absent channel gives a cursor with a null pointer, so the loop is skipped and the
            // expected count is 0.
            for (; it.pointer && it != end; ++it)
                ++visited;
            EXPECT_EQ(visited, it.pointer ? c.vertexCount : 0u);
        }
    }
}

TEST(VertexData, GrowingOneStreamKeepsTheBytesInPlace)
{
    VertexData vd;
    // Positions and colours take 12 + 4 = 16 bytes, so ten vertices fill 160 bytes. Multiplying by
    // 7 gives 160 different byte values, which exposes any shift after the resize.
    vd.Resize(10, 0x5, kDefaultStreamsLayout, kDefaultChannelsLayout);
    for (uint32_t i = 0; i < vd.GetDataSize(); ++i)
        vd.GetDataPtr()[i] = uint8_t(i * 7);
    vd.Resize(20, 0x5, kDefaultStreamsLayout, kDefaultChannelsLayout);
    for (uint32_t i = 0; i < 160; ++i)
        ASSERT_EQ(vd.GetDataPtr()[i], uint8_t(i * 7)) << i;
}

TEST(VertexData, RelayoutKeepsTheChannelsPresentBeforeAndAfter)
{
    VertexData vd;
    vd.Resize(3, 0x9, kDefaultStreamsLayout, kDefaultChannelsLayout);
    auto p = vd.GetPositionCursor();
    auto uv = vd.GetUvCursor(0);
    for (int v = 0; v < 3; ++v)
    {
        p[v] = Vector3f(float(v), 1, 2);
        uv[v] = Vector2f(0.5f, float(v));
    }
    // Adds colours and tangents and moves uv from offset 12 of stream 0 to stream 1, so each
    // channel has to be copied on its own. The cursors above belong to the old layout and are
    // fetched again below.
    vd.Resize(3, 0x2D, kSkinnedStreamsLayout, kDefaultChannelsLayout);
    for (int v = 0; v < 3; ++v)
    {
        EXPECT_EQ(vd.GetPositionCursor()[v], Vector3f(float(v), 1, 2));
        EXPECT_EQ(vd.GetUvCursor(0)[v], Vector2f(0.5f, float(v)));
    }
}

TEST(VertexData, CompressedNormalsExpandToFloatsDroppingTheFourthComponent)
{
    VertexData vd;
    vd.Resize(2, 0x3, kDefaultStreamsLayout, kCompressed1ChannelsLayout);
    // Halves: 1.0 = 0x3C00, -2.0 = 0xC000, 0.5 = 0x3800, 7.0 = 0x4700; a denormal 0x0001.
    const uint16_t halves[2][4] = {{0x3C00, 0xC000, 0x3800, 0x4700}, {0x0001, 0x8000, 0x7C00, 0}};
    // The cursor is typed by one component but indexes by vertex, so each memcpy writes all four
    // halves of one normal.
    auto n = vd.GetChannelCursor<uint16_t>(kShaderChannelNormal);
    std::memcpy(&n[0], halves[0], 8);
    std::memcpy(&n[1], halves[1], 8);
    vd.Resize(2, 0x3, kDefaultStreamsLayout, kDefaultChannelsLayout);
    EXPECT_EQ(vd.GetChannel(kShaderChannelNormal).dimension, 3);
    EXPECT_EQ(vd.GetNormalCursor()[0], Vector3f(1.0f, -2.0f, 0.5f));
    // The smallest half denormal is 2^-24, which a float holds as a normal number, so it must not
    // be flushed to zero.
    EXPECT_EQ(vd.GetNormalCursor()[1].x, 5.9604645e-8f);
    // Uses signbit because -0.0 compares equal to 0.0, and a lost sign would otherwise go
    // unnoticed.
    EXPECT_TRUE(std::signbit(vd.GetNormalCursor()[1].y));
    EXPECT_TRUE(std::isinf(vd.GetNormalCursor()[1].z));
}

TEST(VertexData, ByteChannelsExpandAsSignedNormalizedValues)
{
    VertexData vd;
    vd.Resize(1, 0x21, kDefaultStreamsLayout, kCompressed2ChannelsLayout);
    // Each byte maps to b / 255 * 2 - 1, so 51 gives -0.6 and 204 gives 0.6.
    const uint8_t bytes[4] = {0, 255, 51, 204};
    std::memcpy(vd.GetChannelCursor<uint8_t>(kShaderChannelTangent).pointer, bytes, 4);
    vd.Resize(1, 0x21, kDefaultStreamsLayout, kDefaultChannelsLayout);
    const Vector4f t = vd.GetTangentCursor()[0];
    EXPECT_FLOAT_EQ(t.x, -1.0f);
    EXPECT_FLOAT_EQ(t.y, 1.0f);
    EXPECT_FLOAT_EQ(t.z, 51.0f / 255.0f * 2.0f - 1.0f);
    EXPECT_FLOAT_EQ(t.w, 204.0f / 255.0f * 2.0f - 1.0f);
}

// Float data cannot become half floats: the channel is reported and filled with defaults
// instead of being left as whatever the new block held.
TEST(VertexData, AnUnsupportedConversionLogsAndFillsDefaults)
{
    VertexData vd;
    vd.Resize(4, 0x7, kDefaultStreamsLayout, kDefaultChannelsLayout);
    // With every source byte nonzero, zeros in the normals afterwards cannot be copied data.
    std::memset(vd.GetDataPtr(), 0x5A, vd.GetDataSize());
    // Must exist before the Resize whose message it is to catch.
    LogCapture log;
    vd.Resize(4, 0x7, kDefaultStreamsLayout, kCompressed1ChannelsLayout);
    EXPECT_TRUE(log.Contains("Unsupported conversion of vertex formats"));
    auto n = vd.GetChannelCursor<uint16_t>(kShaderChannelNormal);
    for (int v = 0; v < 4; ++v)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ((&n[v])[i], 0) << v;
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(vd.GetColorCursor()[v].GetUInt32(), 0x5A5A5A5Au); // colours keep their format
}

TEST(VertexData, ConformanceComparesMasksAndPairs)
{
    VertexData vd;
    // Mask 0x23 holds positions, normals and tangents, all of which the skinned layout puts in
    // stream 0. The layout tried next would place normals and tangents in stream 1, so it does not
    // match.
    vd.Resize(1, 0x23, kSkinnedStreamsLayout, kDefaultChannelsLayout);
    EXPECT_TRUE(vd.ConformsToStreamsLayout(kSkinnedStreamsLayout));
    EXPECT_FALSE(vd.ConformsToStreamsLayout(StreamsLayout{{0x1, 0x3E, 0, 0}}));
    EXPECT_TRUE(vd.ConformsToChannelsLayout(kDefaultChannelsLayout));
    EXPECT_FALSE(vd.ConformsToChannelsLayout(kCompressed1ChannelsLayout));
    const ChannelsLayout back = vd.GetChannelsLayout();
    EXPECT_EQ(back.channels[kShaderChannelTangent].dimension, 4);
}
