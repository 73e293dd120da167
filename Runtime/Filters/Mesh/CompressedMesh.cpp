/*
 * Packs mesh channels, bone weights and rotation curves into tight bit streams and restores them.
 * The packed vectors at the top do the bit work: packing picks a bit size and writes items back to
 * back, and unpacking must read them in the same order with the same widths.
 * CompressedMesh::Compress fills one such vector per kind of data, and an empty vector stands for
 * an absent channel. Decompress first runs FindViolation, because the readers do no bounds checks
 * of their own, and changes the target mesh only after the weights have been decoded too. The
 * quaternion curve follows the same pattern with times, values and slopes.
 */
#include "Runtime/Filters/Mesh/CompressedMesh.h"

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Appends values lowest bit first, across byte boundaries. Bits are only ORed in, so the buffer
// must be zeroed and large enough beforehand.
struct BitWriter
{
    uint8_t* data;
    uint64_t bit = 0;
    void Write(uint32_t value, int bits)
    {
        while (bits > 0)
        {
            // Each turn fills at most the rest of the current byte. Ten bits starting at bit 6 go
            // in as 2 bits, then 8 bits in the next byte.
            const int offset = int(bit & 7);
            const int n = std::min(8 - offset, bits);
            data[bit >> 3] |= uint8_t((value & ((1u << n) - 1u)) << offset);
            value = n < 32 ? value >> n : 0;
            bits -= n;
            bit += uint64_t(n);
        }
    }
};

// The mirror of BitWriter. It does not know where the data ends, so the item count and bit size
// must have passed IsConsistent. A width of 0 reads nothing and gives 0.
struct BitReader
{
    const uint8_t* data;
    uint64_t bit = 0;
    uint32_t Read(int bits)
    {
        uint32_t value = 0;
        int done = 0;
        while (done < bits)
        {
            const int offset = int(bit & 7);
            const int n = std::min(8 - offset, bits - done);
            value |= uint32_t((data[bit >> 3] >> offset) & ((1u << n) - 1u)) << done;
            done += n;
            bit += uint64_t(n);
        }
        return value;
    }
};

// Rounded up to whole bytes: 5 items of 3 bits are 15 bits, so 2 bytes. In 64 bits the product of
// a 32-bit count and a width cannot overflow.
uint64_t BytesFor(uint64_t items, uint64_t bits) { return (items * bits + 7) / 8; }

// The smallest width that holds the value: 0 needs 0 bits, 31 needs 5 and 32 needs 6. The value is
// widened so that the shift stays defined.
int BitsNeeded(uint32_t largest)
{
    int bits = 0;
    while (bits < 32 && (uint64_t(largest) >> bits) != 0)
        ++bits;
    return bits;
}

// The highest step of a width, such as 255 for 8 bits. The 64-bit shift keeps 32 bits valid, and 0
// bits give 0.
double MaxQuantised(int bits) { return double((uint64_t(1) << bits) - 1); }

// Clamped to 0..1, NaN counting as 0, so that every quantised value converts safely.
float Clamp01(float t) { return t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f; }
} // namespace

// --- PackedBitVector ---

void PackedBitVector::PackInts(const uint32_t* values, uint32_t count)
{
    // One width serves the whole vector, so a single large value widens each item. If all values
    // are 0 the width is 0 and no bytes are stored, only the count.
    uint32_t largest = 0;
    for (uint32_t i = 0; i < count; ++i)
        largest = std::max(largest, values[i]);
    m_NumItems = count;
    m_BitSize = uint8_t(count ? BitsNeeded(largest) : 0);
    // Cleared before resizing so that the bytes are all newly zeroed, as BitWriter needs; old
    // contents would be mixed into the new bits.
    m_Data.clear();
    m_Data.resize_initialized(size_t(BytesFor(count, m_BitSize)), 0);
    BitWriter w{m_Data.data()};
    for (uint32_t i = 0; i < count; ++i)
        w.Write(values[i], m_BitSize);
}

void PackedBitVector::PackShorts(const uint16_t* values, uint32_t count)
{
    std::vector<uint32_t> wide(values, values + count);
    PackInts(wide.data(), count);
}

// The caller provides room for m_NumItems values.
void PackedBitVector::UnpackInts(uint32_t* out) const
{
    BitReader r{m_Data.data()};
    for (uint32_t i = 0; i < m_NumItems; ++i)
        out[i] = r.Read(m_BitSize);
}

void PackedBitVector::UnpackShorts(uint16_t* out) const
{
    BitReader r{m_Data.data()};
    // Anything above 16 bits is cut off, which matters only for stored widths larger than
    // PackShorts produces.
    for (uint32_t i = 0; i < m_NumItems; ++i)
        out[i] = uint16_t(r.Read(m_BitSize));
}

// Holds when reading m_NumItems items stays inside the data. Surplus bytes at the end are
// accepted.
bool PackedBitVector::IsConsistent() const { return m_BitSize <= 32 && m_Data.size() >= BytesFor(m_NumItems, m_BitSize); }

// --- PackedFloatVector ---

void PackedFloatVector::PackFloats(const float* data, int itemsPerChunk, int chunkStride, int chunkCount, int bitSize, bool adjustBitSize)
{
    float minimum = std::numeric_limits<float>::infinity();
    float maximum = -std::numeric_limits<float>::infinity();
    const uint8_t* base = reinterpret_cast<const uint8_t*>(data);
    for (int c = 0; c < chunkCount; ++c)
    {
        const float* chunk = reinterpret_cast<const float*>(base + size_t(c) * size_t(chunkStride));
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            minimum = std::min(minimum, chunk[i]);
            maximum = std::max(maximum, chunk[i]);
        }
    }
    m_NumItems = 0;
    m_Range = maximum - minimum;
    m_Start = minimum;
    // Without items the limits are still infinite, so start and range are set to 0 instead.
    if (m_NumItems == 0 && (itemsPerChunk <= 0 || chunkCount <= 0))
    {
        m_Range = 0.0f;
        m_Start = 0.0f;
    }
    // Widens or narrows with the range to keep the step size roughly constant: 10 bits become 12
    // for a range of 4, and 9 for a range of 0.5.
    if (adjustBitSize && m_Range > 0.0f && std::isfinite(m_Range))
        bitSize += int(std::ceil(std::log2(m_Range)));
    // A very small range can push the adjusted width below 0 and a very large one above 32, the
    // most that BitWriter's value holds.
    bitSize = std::clamp(bitSize, 0, 32);
    m_NumItems = uint32_t(itemsPerChunk) * uint32_t(chunkCount);
    m_BitSize = uint8_t(bitSize);
    m_Data.clear();
    m_Data.resize_initialized(size_t(BytesFor(m_NumItems, uint64_t(bitSize))), 0);

    // Quantised in double and clamped: at 32 bits 2^32 - 1 is not a float, and the float
    // product would overflow the conversion.
    const float inverseRange = m_Range != 0.0f ? 1.0f / m_Range : 0.0f;
    const double maxQ = MaxQuantised(bitSize);
    BitWriter w{m_Data.data()};
    for (int c = 0; c < chunkCount; ++c)
    {
        const float* chunk = reinterpret_cast<const float*>(base + size_t(c) * size_t(chunkStride));
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            uint32_t q = 0;
            if (m_Range != 0.0f)
            {
                const float t = Clamp01((chunk[i] - m_Start) * inverseRange);
                q = uint32_t(std::min(std::floor(double(t) * maxQ), maxQ));
            }
            w.Write(q, bitSize);
        }
    }
}

// start counts items, not chunks, and chunkCount -1 means as many whole chunks as are stored.
// chunkStride is in bytes, so the output can be a channel within interleaved vertices.
void PackedFloatVector::UnpackFloats(float* out, int itemsPerChunk, int chunkStride, int start, int chunkCount) const
{
    // Also keeps the division below from dividing by 0.
    if (itemsPerChunk <= 0)
        return;
    if (chunkCount == -1)
        chunkCount = int(m_NumItems / uint32_t(itemsPerChunk));
    BitReader r{m_Data.data(), uint64_t(start) * m_BitSize};
    // Every step in single precision, so that a stored mesh decodes to the same bits on every
    // reader. Bit size 0 holds no information: every item is the start (the formula would
    // divide 0 by 0).
    const float scale = (1.0f / m_Range) * float(MaxQuantised(m_BitSize));
    uint8_t* base = reinterpret_cast<uint8_t*>(out);
    for (int c = 0; c < chunkCount; ++c)
    {
        float* chunk = reinterpret_cast<float*>(base + size_t(c) * size_t(chunkStride));
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            const uint32_t q = r.Read(m_BitSize);
            // A range of 0 with a non-zero width makes scale infinite; the stored step 0 divided
            // by it is 0, which leaves the start.
            chunk[i] = m_BitSize == 0 ? m_Start : float(q) / scale + m_Start;
        }
    }
}

bool PackedFloatVector::IsConsistent() const { return m_BitSize <= 32 && m_Data.size() >= BytesFor(m_NumItems, m_BitSize); }

// --- PackedQuatVector ---

void PackedQuatVector::PackQuats(const Quaternionf* data, uint32_t count)
{
    m_NumItems = count;
    m_Data.clear();
    m_Data.resize_initialized(size_t(count) * 4, 0);
    BitWriter w{m_Data.data()};
    for (uint32_t i = 0; i < count; ++i)
    {
        const float q[4] = {data[i].x, data[i].y, data[i].z, data[i].w};
        int largest = 0;
        for (int c = 1; c < 4; ++c)
            if (std::fabs(q[c]) > std::fabs(q[largest]))
                largest = c;
        // The low two bits name the omitted component and the third holds its sign, which the
        // square root cannot recover.
        w.Write(uint32_t(largest) | (q[largest] < 0 ? 4u : 0u), 3);
        for (int c = 0; c < 4; ++c)
        {
            if (c == largest)
                continue;
            // The component after the omitted one, wrapping round, gets 9 bits so that the total
            // is 32. If w is omitted, x gets 9 bits and y and z get 10.
            const int width = c == (largest + 1) % 4 ? 9 : 10;
            const double maxQ = MaxQuantised(width);
            // Moves -1..1 to 0..1. A component of 0 at 9 bits is stored as floor(255.5) = 255 and
            // comes back as about -0.002.
            const float t = Clamp01((q[c] + 1.0f) * 0.5f);
            w.Write(uint32_t(std::floor(double(t) * maxQ)), width);
        }
    }
}

void PackedQuatVector::UnpackQuats(Quaternionf* out) const
{
    BitReader r{m_Data.data()};
    for (uint32_t i = 0; i < m_NumItems; ++i)
    {
        const uint32_t flags = r.Read(3);
        const int largest = int(flags & 3);
        float q[4];
        float sum = 0.0f;
        for (int c = 0; c < 4; ++c)
        {
            if (c == largest)
                continue;
            // Must be the same choice of width as in PackQuats, or the remaining components and
            // quaternions would be read from the wrong bits.
            const int width = c == (largest + 1) % 4 ? 9 : 10;
            q[c] = float(double(r.Read(width)) / (MaxQuantised(width) * 0.5) - 1.0);
            sum += q[c] * q[c];
        }
        // Damaged bits can make the stored components square-sum above 1: the rebuilt one is
        // then 0, never a non-number.
        q[largest] = std::sqrt(std::max(0.0f, 1.0f - sum));
        if (flags & 4)
            q[largest] = -q[largest];
        out[i] = Quaternionf(q[0], q[1], q[2], q[3]);
    }
}

// Unlike the other vectors there is no stored bit size to check, as each quaternion takes 4 bytes.
bool PackedQuatVector::IsConsistent() const { return m_Data.size() >= uint64_t(m_NumItems) * 4; }

// --- CompressedMesh ---

namespace
{
// Bits per component for levels 1 to 3, from finest to coarsest. The UV widths are only a starting
// point, since PackFloats adjusts them to the range.
const int kVertexBits[3] = {20, 16, 10};
const int kUvBits[3] = {16, 10, 8};
const int kNormalBits[3] = {8, 8, 6};
const int kTangentBits[3] = {8, 8, 6};

// 2^24 indices (32 MB of index buffer).
constexpr uint64_t kMaxCompressedIndices = 1u << 24;

void PackSigns(PackedBitVector& out, const std::vector<uint32_t>& signs) { out.PackInts(signs.data(), uint32_t(signs.size())); }
} // namespace

void CompressedMesh::Compress(Mesh& mesh, int level)
{
    // Levels outside 1 to 3 are treated as the nearest one, which keeps the table index within 0
    // to 2.
    const int l = std::clamp(level, 1, 3) - 1;
    *this = CompressedMesh();
    const VertexData& vd = mesh.GetVertexData();
    const uint32_t n = vd.GetVertexCount();

    if (vd.HasChannel(kShaderChannelVertex))
    {
        const auto p = vd.GetPositionCursor();
        m_Vertices.PackFloats(&p->x, 3, p.stride, int(n), kVertexBits[l], false);
    }

    const dynamic_array<uint8_t>& ib = mesh.GetIndexBuffer();
    std::vector<uint16_t> indices(ib.size() / 2);
    if (!indices.empty())
        std::memcpy(indices.data(), ib.data(), indices.size() * 2);
    m_Triangles.PackShorts(indices.data(), uint32_t(indices.size()));

    const bool uv0 = vd.HasChannel(kShaderChannelTexCoord0);
    const bool uv1 = vd.HasChannel(kShaderChannelTexCoord1);
    if (uv0 && uv1)
    {
        // The sets are stored one after the other, not interleaved: with 4 vertices, set 0 takes
        // floats 0 to 7 and set 1 floats 8 to 15. Decompress finds the second set at item 2 * n.
        // Both share one range and bit size.
        std::vector<float> uvs(size_t(n) * 4);
        for (int set = 0; set < 2; ++set)
        {
            auto it = vd.GetUvCursor(set);
            for (uint32_t v = 0; v < n; ++v, ++it)
            {
                uvs[size_t(set) * 2 * n + 2 * v] = it->x;
                uvs[size_t(set) * 2 * n + 2 * v + 1] = it->y;
            }
        }
        m_UV.PackFloats(uvs.data(), 2, 8, int(2 * n), kUvBits[l], true);
    }
    else if (uv0)
    {
        const auto it = vd.GetUvCursor(0);
        m_UV.PackFloats(&it->x, 2, it.stride, int(n), kUvBits[l], true);
    }
    else if (uv1)
        ErrorString("Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 channel. UVs will be dropped.");

    if (vd.HasChannel(kShaderChannelNormal))
    {
        std::vector<float> xy(size_t(n) * 2);
        // Only x and y are packed; z follows from unit length, so just its sign is kept, with 1
        // for positive.
        std::vector<uint32_t> signs(n);
        auto it = vd.GetNormalCursor();
        for (uint32_t v = 0; v < n; ++v, ++it)
        {
            xy[2 * v] = it->x;
            xy[2 * v + 1] = it->y;
            signs[v] = it->z > 0 ? 1 : 0;
        }
        m_Normals.PackFloats(xy.data(), 2, 8, int(n), kNormalBits[l], false);
        PackSigns(m_NormalSigns, signs);
    }

    if (vd.HasChannel(kShaderChannelTangent))
    {
        std::vector<float> xy(size_t(n) * 2);
        // Two signs per vertex, z and then w. Of w nothing but the sign survives.
        std::vector<uint32_t> signs(size_t(n) * 2);
        auto it = vd.GetTangentCursor();
        for (uint32_t v = 0; v < n; ++v, ++it)
        {
            xy[2 * v] = it->x;
            xy[2 * v + 1] = it->y;
            signs[2 * v] = it->z > 0 ? 1 : 0;
            signs[2 * v + 1] = it->w > 0 ? 1 : 0;
        }
        m_Tangents.PackFloats(xy.data(), 2, 8, int(n), kTangentBits[l], false);
        PackSigns(m_TangentSigns, signs);
    }

    if (vd.HasChannel(kShaderChannelColor))
    {
        std::vector<uint32_t> colors(n);
        auto it = vd.GetColorCursor();
        for (uint32_t v = 0; v < n; ++v, ++it)
            colors[v] = it->GetUInt32();
        m_Colors.PackInts(colors.data(), n);
    }

    const dynamic_array<BoneInfluence>& skin = mesh.GetSkin();
    if (!skin.empty())
    {
        // The weights of a vertex are whole 31sts that add up to 31, so the reader can tell where
        // a vertex ends without stored counts. At most three weights are written: a fourth is what
        // is missing to 31, and only its bone index is stored.
        std::vector<uint32_t> weights, bones;
        for (const BoneInfluence& b : skin)
        {
            // The last slot with a non-zero weight. Zero weights before it are still written, to
            // keep the slots in step.
            int last = 0;
            for (int s = 1; s < 4; ++s)
                if (b.weight[s] != 0.0f)
                    last = s;
            uint32_t sum = 0;
            for (int s = 0; s <= std::min(last, 2); ++s)
            {
                const uint32_t q = uint32_t(std::floor(Clamp01(b.weight[s]) * 31.0f));
                weights.push_back(q);
                bones.push_back(uint32_t(b.boneIndex[s]));
                sum += q;
                // The vertex is complete at 31, so later slots are dropped. A single weight of 1
                // takes one weight and one bone index.
                if (sum >= 31)
                    break;
            }
            // Flooring usually leaves a remainder. Four weights of 0.25 become 7, 7, 7 and an
            // implied 10. Two weights of 0.5 become 15 and 15, and the second is raised to 16
            // because no fourth slot can take the rest.
            if (sum < 31)
            {
                if (last == 3)
                    bones.push_back(uint32_t(b.boneIndex[3]));
                else
                    weights.back() += 31 - sum;
            }
        }
        m_Weights.PackInts(weights.data(), uint32_t(weights.size()));
        m_BoneIndices.PackInts(bones.data(), uint32_t(bones.size()));
    }
}

// Returns null if the members agree with each other, otherwise the rule that is broken. The vertex
// count n is not stored but comes from the positions, so the other counts are measured against it.
const char* CompressedMesh::FindViolation() const
{
    const PackedFloatVector* floats[] = {&m_Vertices, &m_UV, &m_BindPoses, &m_Normals, &m_Tangents};
    for (const PackedFloatVector* v : floats)
        if (!v->IsConsistent())
            return "a compressed member's bit size is above 32 or its data is shorter than its items";
    const PackedBitVector* bits[] = {&m_Weights, &m_NormalSigns, &m_TangentSigns, &m_BoneIndices, &m_Triangles, &m_Colors};
    for (const PackedBitVector* v : bits)
        if (!v->IsConsistent())
            return "a compressed member's bit size is above 32 or its data is shorter than its items";
    // The limit of 65535 also keeps the products of n in Decompress small.
    const uint64_t n = m_Vertices.m_NumItems / 3;
    if (m_Vertices.m_NumItems % 3 != 0 || n > 65535)
        return "the compressed vertex count is not a whole number of positions at most 65535";
    // Two floats per vertex mean one UV set, four mean two sets.
    if (m_UV.m_NumItems != 0 && m_UV.m_NumItems != 2 * n && m_UV.m_NumItems != 4 * n)
        return "the compressed uv do not cover the vertex count";
    if (m_Normals.m_NumItems != 0 && (m_Normals.m_NumItems != 2 * n || m_NormalSigns.m_NumItems < n))
        return "the compressed normals do not cover the vertex count";
    if (m_Tangents.m_NumItems != 0 && (m_Tangents.m_NumItems != 2 * n || m_TangentSigns.m_NumItems < 2 * n))
        return "the compressed tangents do not cover the vertex count";
    if (m_Colors.m_NumItems != 0 && m_Colors.m_NumItems != n)
        return "the compressed colours do not cover the vertex count";
    if (m_BindPoses.m_NumItems % 16 != 0)
        return "the compressed bind poses are not whole matrices";
    // Items of bit size 0 take no bytes, so counts are bounded by what a mesh can hold before
    // anything is allocated for them.
    if (m_Triangles.m_NumItems > kMaxCompressedIndices || m_BindPoses.m_NumItems > 16u * 65536u || m_Weights.m_NumItems > 3 * n ||
        m_BoneIndices.m_NumItems > 4 * n || (m_NormalSigns.m_NumItems != 0 && m_NormalSigns.m_NumItems != n) ||
        (m_TangentSigns.m_NumItems != 0 && m_TangentSigns.m_NumItems != 2 * n))
        return "a compressed member holds more items than its mesh can";
    return nullptr;
}

// Returns null on success. On a broken rule it returns the message and leaves the mesh as it was.
const char* CompressedMesh::Decompress(Mesh& mesh) const
{
    if (const char* rule = FindViolation())
        return rule;
    const uint32_t n = m_Vertices.m_NumItems / 3;

    // The weight walk first, into a temporary, so that a walk leaving its vertices or its bone
    // indices refuses the mesh before anything is changed.
    dynamic_array<BoneInfluence> skin(kMemGeometry);
    if (m_Weights.m_NumItems != 0)
    {
        std::vector<uint32_t> weights(m_Weights.m_NumItems), bones(m_BoneIndices.m_NumItems);
        m_Weights.UnpackInts(weights.data());
        m_BoneIndices.UnpackInts(bones.data());
        skin.resize_initialized(n, BoneInfluence{{0, 0, 0, 0}, {0, 0, 0, 0}});
        size_t bone = 0;
        uint32_t vertex = 0, slot = 0;
        // In 64 bits, because stored weights can be up to 32 bits wide and must not wrap round to
        // a small sum.
        uint64_t sum = 0;
        for (uint32_t w : weights)
        {
            if (vertex >= n || bone >= bones.size())
                return "the compressed bone weights walk outside their vertices or bone indices";
            skin[vertex].weight[slot] = float(w) / 31.0f;
            skin[vertex].boneIndex[slot] = int32_t(bones[bone++]);
            sum += w;
            // A full sum ends the vertex. For 15 and 16 the sum is 31 after slot 1, so the next
            // weight belongs to slot 0 of the next vertex.
            if (sum >= 31)
            {
                ++vertex;
                slot = 0;
                sum = 0;
            }
            else if (slot == 2)
            {
                if (bone >= bones.size())
                    return "the compressed bone weights walk outside their vertices or bone indices";
                skin[vertex].weight[3] = float(31 - sum) / 31.0f;
                skin[vertex].boneIndex[3] = int32_t(bones[bone++]);
                ++vertex;
                slot = 0;
                sum = 0;
            }
            else
                ++slot;
        }
    }

    dynamic_array<uint8_t>& ib = mesh.GetIndexBuffer();
    ib.clear();
    ib.resize_initialized(size_t(m_Triangles.m_NumItems) * 2, 0);
    if (m_Triangles.m_NumItems)
        m_Triangles.UnpackShorts(reinterpret_cast<uint16_t*>(ib.data()));

    // The channels are derived from which members hold items, so the mesh gets exactly what was
    // stored.
    uint32_t channels = 0;
    if (m_Vertices.m_NumItems)
        channels |= 1u << kShaderChannelVertex;
    if (m_Normals.m_NumItems)
        channels |= 1u << kShaderChannelNormal;
    if (m_Colors.m_NumItems)
        channels |= 1u << kShaderChannelColor;
    if (m_UV.m_NumItems)
        channels |= 1u << kShaderChannelTexCoord0;
    // With no vertices 4 * n is 0 and would equal an empty UV member, hence the test of n.
    if (m_UV.m_NumItems == 4 * n && n != 0)
        channels |= 1u << kShaderChannelTexCoord1;
    if (m_Tangents.m_NumItems)
        channels |= 1u << kShaderChannelTangent;
    // The old weights go before the vertices are resized, as they belong to the old vertex count.
    // The new ones are put in at the very end.
    mesh.GetSkin().clear();
    mesh.ResizeVertices(n, channels, skin.empty() ? kDefaultStreamsLayout : kSkinnedStreamsLayout, kDefaultChannelsLayout);
    const VertexData& vd = mesh.GetVertexData();

    if (n != 0)
    {
        auto p = vd.GetPositionCursor();
        m_Vertices.UnpackFloats(&p->x, 3, p.stride, 0, -1);
        if (m_UV.m_NumItems)
        {
            auto uv = vd.GetUvCursor(0);
            m_UV.UnpackFloats(&uv->x, 2, uv.stride, 0, int(n));
            if (vd.HasChannel(kShaderChannelTexCoord1))
            {
                auto uv1 = vd.GetUvCursor(1);
                // Skips the first set, which takes 2 * n items.
                m_UV.UnpackFloats(&uv1->x, 2, uv1.stride, int(2 * n), int(n));
            }
        }
    }

    if (m_BindPoses.m_NumItems)
    {
        dynamic_array<Matrix4x4f>& poses = mesh.GetBindposes();
        poses.resize_initialized(m_BindPoses.m_NumItems / 16);
        // A matrix is one chunk of 16 floats, 64 bytes apart.
        m_BindPoses.UnpackFloats(poses.data()->m_Data, 16, 64, 0, -1);
    }

    // Unpacks x and y pairs without gaps, 8 bytes each, for both normals and tangents.
    auto unpackDirection = [n](const PackedFloatVector& packed, std::vector<float>& xy) {
        xy.resize(size_t(n) * 2);
        packed.UnpackFloats(xy.data(), 2, 8, 0, int(n));
    };
    if (m_Normals.m_NumItems && n)
    {
        std::vector<float> xy;
        std::vector<uint32_t> signs(m_NormalSigns.m_NumItems);
        unpackDirection(m_Normals, xy);
        m_NormalSigns.UnpackInts(signs.data());
        auto it = vd.GetNormalCursor();
        for (uint32_t v = 0; v < n; ++v, ++it)
        {
            float x = xy[2 * v], y = xy[2 * v + 1];
            // The square of the missing z. Quantised x and y can exceed unit length: 0.8 and 0.8
            // give -0.28. Such a vector is scaled back to length 1, about 0.707 each, with z at 0,
            // which avoids the root of a negative number.
            const float s = 1.0f - x * x - y * y;
            float z = 0.0f;
            if (s >= 0.0f)
                z = std::sqrt(s);
            else
            {
                const float len = std::sqrt(x * x + y * y);
                x /= len;
                y /= len;
            }
            if (signs[v] == 0)
                z = -z;
            *it = Vector3f(x, y, z);
        }
    }
    if (m_Tangents.m_NumItems && n)
    {
        std::vector<float> xy;
        std::vector<uint32_t> signs(m_TangentSigns.m_NumItems);
        unpackDirection(m_Tangents, xy);
        m_TangentSigns.UnpackInts(signs.data());
        auto it = vd.GetTangentCursor();
        for (uint32_t v = 0; v < n; ++v, ++it)
        {
            float x = xy[2 * v], y = xy[2 * v + 1];
            // Rebuilt in the same way as the normals, with the z sign at the even index.
            const float s = 1.0f - x * x - y * y;
            float z = 0.0f;
            if (s >= 0.0f)
                z = std::sqrt(s);
            else
            {
                const float len = std::sqrt(x * x + y * y);
                x /= len;
                y /= len;
            }
            if (signs[2 * v] == 0)
                z = -z;
            *it = Vector4f(x, y, z, signs[2 * v + 1] != 0 ? 1.0f : -1.0f);
        }
    }
    if (m_Colors.m_NumItems && n)
    {
        std::vector<uint32_t> colors(n);
        m_Colors.UnpackInts(colors.data());
        auto it = vd.GetColorCursor();
        for (uint32_t v = 0; v < n; ++v, ++it)
            *it = ColorRGBA32(colors[v]);
    }
    // Hands over the decoded weights without copying them; for an unskinned mesh this leaves the
    // skin empty.
    mesh.GetSkin().swap(skin);
    return nullptr;
}

// --- CompressedQuaternionCurve ---

bool CompressedQuaternionCurve::CompressFrom(const QuaternionCurve& curve)
{
    const int k = curve.GetKeyCount();
    // Packed times count from the smaller of 0 and the first key: a curve that starts before 0
    // comes back shifted to start at 0 (the base is not stored).
    const double base = k > 0 ? std::min(0.0, double(curve.GetKey(0).time)) : 0.0;
    std::vector<uint32_t> deltas(static_cast<size_t>(k));
    std::vector<Quaternionf> values(static_cast<size_t>(k));
    // The in slopes of all keys come first, then the out slopes. With 3 keys the in slopes are
    // floats 0 to 11 and the out slopes 12 to 23.
    std::vector<float> slopes(static_cast<size_t>(k) * 8);
    uint32_t previous = 0;
    bool sameSlopes = true;
    for (int i = 0; i < k; ++i)
    {
        const QuaternionCurve::Keyframe& key = curve.GetKey(i);
        const uint32_t c = uint32_t(std::floor((double(key.time) - base) * 100.0));
        deltas[size_t(i)] = c - previous;
        previous = c;
        values[size_t(i)] = key.value;
        const float in[4] = {key.inSlope.x, key.inSlope.y, key.inSlope.z, key.inSlope.w};
        const float out[4] = {key.outSlope.x, key.outSlope.y, key.outSlope.z, key.outSlope.w};
        for (int c4 = 0; c4 < 4; ++c4)
        {
            slopes[size_t(i) * 4 + size_t(c4)] = in[c4];
            slopes[size_t(k) * 4 + size_t(i) * 4 + size_t(c4)] = out[c4];
            sameSlopes = sameSlopes && in[c4] == out[c4];
        }
    }
    m_Times.PackInts(deltas.data(), uint32_t(k));
    m_Values.PackQuats(values.data(), uint32_t(k));
    // If in and out slopes agree in each key, only the first half is stored, and the item count
    // tells the reader which case it is.
    m_Slopes.PackFloats(slopes.data(), 1, 4, sameSlopes ? 4 * k : 8 * k, 6, false);
    m_PreInfinity = curve.m_PreInfinity;
    m_PostInfinity = curve.m_PostInfinity;
    return true;
}

bool CompressedQuaternionCurve::DecompressTo(QuaternionCurve& curve) const
{
    // Held in 64 bits so that 8 * k cannot wrap and match a wrong slope count. The checks come
    // before any unpacking, and a refusal leaves the curve untouched.
    const uint64_t k = m_Times.m_NumItems;
    if (!m_Times.IsConsistent() || !m_Values.IsConsistent() || !m_Slopes.IsConsistent() || m_Values.m_NumItems != k ||
        (m_Slopes.m_NumItems != 4 * k && m_Slopes.m_NumItems != 8 * k))
        return false;
    std::vector<uint32_t> deltas(static_cast<size_t>(k));
    std::vector<Quaternionf> values(static_cast<size_t>(k));
    std::vector<float> slopes(m_Slopes.m_NumItems);
    m_Times.UnpackInts(deltas.data());
    m_Values.UnpackQuats(values.data());
    m_Slopes.UnpackFloats(slopes.data(), 1, 4, 0, -1);
    const bool separateOut = m_Slopes.m_NumItems == 8 * k;
    std::vector<QuaternionCurve::Keyframe> keys(static_cast<size_t>(k));
    // The differences are summed as whole hundredths and converted once per key, so rounding
    // errors do not build up along the curve.
    uint64_t time = 0;
    for (size_t i = 0; i < k; ++i)
    {
        time += deltas[i];
        QuaternionCurve::Keyframe& key = keys[i];
        key.time = float(double(time) * 0.01);
        key.value = values[i];
        const float* in = &slopes[i * 4];
        // Without a second half the out slope reuses the in slope of the same key.
        const float* out = separateOut ? &slopes[k * 4 + i * 4] : in;
        key.inSlope = Quaternionf(in[0], in[1], in[2], in[3]);
        key.outSlope = Quaternionf(out[0], out[1], out[2], out[3]);
    }
    curve.Assign(keys.data(), keys.data() + keys.size());
    curve.m_PreInfinity = m_PreInfinity;
    curve.InvalidateCache();
    curve.m_PostInfinity = m_PostInfinity;
    curve.InvalidateCache();
    return true;
}
