// Where a mesh channel's elements lie for a copy to scripts: only a layout whose every element
// lies inside the vertex data is read. Stored meshes are untrusted, so the stream index, the
// offsets and the stride are checked against what exists.
#pragma once

#include "Runtime/Filters/Mesh/VertexData.h"

#include <cstddef>
#include <cstdint>

enum class MeshChannelSpan
{
    kAbsent,  // no such channel, no data or no vertices: an empty copy
    kDamaged, // the layout points outside the vertex data
    kInside,
};

// The first element and the stride of `channel` for elements of `elementSize` bytes.
inline MeshChannelSpan FindMeshChannelSpan(const VertexData& vd, int channel, size_t elementSize, const uint8_t*& first, size_t& stride)
{
    const uint32_t count = vd.GetVertexCount();
    if (!vd.HasChannel(channel) || !vd.GetDataPtr() || count == 0)
        return MeshChannelSpan::kAbsent;
    const ChannelInfo& info = vd.GetChannel(channel);
    if (info.stream >= kMaxVertexStreams)
        return MeshChannelSpan::kDamaged;
    const StreamInfo& stream = vd.GetStream(info.stream);
    const uint64_t start = uint64_t(stream.offset) + info.offset;
    const uint64_t end = start + uint64_t(count - 1) * stream.stride + elementSize;
    if (end > vd.GetDataSize())
        return MeshChannelSpan::kDamaged;
    first = vd.GetDataPtr() + start;
    stride = stream.stride;
    return MeshChannelSpan::kInside;
}
