#include "Runtime/Export/Bindings/MeshBindingRules.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Math/Vector3.h"

#include <gtest/gtest.h>

namespace
{
constexpr uint32_t kPositions = 1u << kShaderChannelVertex;
constexpr uint32_t kPositionsAndUv = kPositions | (1u << kShaderChannelTexCoord0);
} // namespace

TEST(MeshChannelSpan, ASoundLayoutIsReadWhereItLies)
{
    VertexData vd;
    vd.Resize(4, kPositionsAndUv, kDefaultStreamsLayout, kDefaultChannelsLayout);
    const uint8_t* first = nullptr;
    size_t stride = 0;
    ASSERT_EQ(MeshChannelSpan::kInside, FindMeshChannelSpan(vd, kShaderChannelTexCoord0, sizeof(Vector2f), first, stride));
    EXPECT_EQ(vd.GetDataPtr() + vd.GetStream(vd.GetChannel(kShaderChannelTexCoord0).stream).offset + vd.GetChannel(kShaderChannelTexCoord0).offset,
              first);
    EXPECT_EQ(MeshChannelSpan::kAbsent, FindMeshChannelSpan(vd, kShaderChannelNormal, sizeof(Vector3f), first, stride));
}

TEST(MeshChannelSpan, LayoutsPointingPastTheDataAreDamaged)
{
    const uint8_t* first = nullptr;
    size_t stride = 0;

    VertexData shortData;
    shortData.Resize(4, kPositions, kDefaultStreamsLayout, kDefaultChannelsLayout);
    shortData.AllocateForRead(4 * 12 - 1); // one byte short of the last position
    EXPECT_EQ(MeshChannelSpan::kDamaged, FindMeshChannelSpan(shortData, kShaderChannelVertex, sizeof(Vector3f), first, stride));

    VertexData farStream;
    farStream.Resize(4, kPositions, kDefaultStreamsLayout, kDefaultChannelsLayout);
    farStream.GetStreamsForRead()[0].offset = 0xFFFFFFF0u;
    EXPECT_EQ(MeshChannelSpan::kDamaged, FindMeshChannelSpan(farStream, kShaderChannelVertex, sizeof(Vector3f), first, stride));

    VertexData noStream;
    noStream.Resize(4, kPositions, kDefaultStreamsLayout, kDefaultChannelsLayout);
    noStream.GetChannelsForRead()[kShaderChannelVertex].stream = 9;
    EXPECT_EQ(MeshChannelSpan::kDamaged, FindMeshChannelSpan(noStream, kShaderChannelVertex, sizeof(Vector3f), first, stride));

    VertexData wideStride;
    wideStride.Resize(4, kPositions, kDefaultStreamsLayout, kDefaultChannelsLayout);
    wideStride.GetStreamsForRead()[0].stride = 255;
    EXPECT_EQ(MeshChannelSpan::kDamaged, FindMeshChannelSpan(wideStride, kShaderChannelVertex, sizeof(Vector3f), first, stride));
}
