// The compact, lossy stored forms: bit-packed integers, quantised floats and unit
// quaternions; the compressed mesh built from them; and the compressed rotation curve of
// animation clips. Item j of width B occupies stream bits j*B .. j*B+B-1, least significant
// bit first. Unpacking trusts nothing: callers check IsConsistent first (Decompress and
// DecompressTo do, and refuse inconsistent data).
#pragma once

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <string>

class Mesh;

class PackedBitVector
{
public:
    void PackInts(const uint32_t* values, uint32_t count);
    void PackShorts(const uint16_t* values, uint32_t count);
    // Every m_NumItems item, masked to the bit size.
    void UnpackInts(uint32_t* out) const;
    void UnpackShorts(uint16_t* out) const;
    // Bit size at most 32 and enough bytes for every item.
    bool IsConsistent() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }

    uint32_t m_NumItems = 0;
    uint8_t m_BitSize = 0;
    dynamic_array<uint8_t> m_Data{kMemGeometry};
};

class PackedFloatVector
{
public:
    // Chunks of `itemsPerChunk` consecutive floats, `chunkStride` bytes apart.
    void PackFloats(const float* data, int itemsPerChunk, int chunkStride, int chunkCount, int bitSize, bool adjustBitSize);
    // chunkCount -1: m_NumItems / itemsPerChunk chunks; reading starts at item `start`.
    void UnpackFloats(float* out, int itemsPerChunk, int chunkStride, int start, int chunkCount) const;
    bool IsConsistent() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Range, "m_Range");
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }

    uint32_t m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    uint8_t m_BitSize = 0;
    dynamic_array<uint8_t> m_Data{kMemGeometry};
};

class PackedQuatVector
{
public:
    void PackQuats(const Quaternionf* data, uint32_t count);
    void UnpackQuats(Quaternionf* out) const;
    bool IsConsistent() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
    }

    uint32_t m_NumItems = 0;
    dynamic_array<uint8_t> m_Data{kMemGeometry};
};

class CompressedMesh
{
public:
    // Level 1 low, 2 medium, 3 high.
    void Compress(Mesh& mesh, int level);
    // Rebuilds vertex data, index buffer, bind poses and skin. Answers the rule the stored
    // members break (and changes nothing), or null on success.
    const char* Decompress(Mesh& mesh) const;
    // Null when every member is consistent and covers the vertex count; else the rule.
    const char* FindViolation() const;
    bool IsEmpty() const { return m_Vertices.m_NumItems == 0 && m_Triangles.m_NumItems == 0; }

    static const char* GetTypeString() { return "CompressedMesh"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_UV, "m_UV");
        transfer.Transfer(m_BindPoses, "m_BindPoses");
        transfer.Transfer(m_Normals, "m_Normals");
        transfer.Transfer(m_Tangents, "m_Tangents");
        transfer.Transfer(m_Weights, "m_Weights");
        transfer.Transfer(m_NormalSigns, "m_NormalSigns");
        transfer.Transfer(m_TangentSigns, "m_TangentSigns");
        transfer.Transfer(m_BoneIndices, "m_BoneIndices");
        transfer.Transfer(m_Triangles, "m_Triangles");
        transfer.Transfer(m_Colors, "m_Colors");
    }

    PackedFloatVector m_Vertices;
    PackedFloatVector m_UV;
    PackedFloatVector m_BindPoses;
    PackedFloatVector m_Normals;
    PackedFloatVector m_Tangents;
    PackedBitVector m_Weights;
    PackedBitVector m_NormalSigns;
    PackedBitVector m_TangentSigns;
    PackedBitVector m_BoneIndices;
    PackedBitVector m_Triangles;
    PackedBitVector m_Colors;
};

class CompressedQuaternionCurve
{
public:
    // Times count from the smaller of 0 and the first key (not stored): a curve that starts
    // before 0 comes back shifted to start at 0. Always true.
    bool CompressFrom(const QuaternionCurve& curve);
    // False, touching nothing, when the members are inconsistent.
    bool DecompressTo(QuaternionCurve& curve) const;

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Path, "m_Path");
        transfer.Transfer(m_Times, "m_Times");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Slopes, "m_Slopes");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
    }

    std::string m_Path;
    PackedBitVector m_Times;
    PackedQuatVector m_Values;
    PackedFloatVector m_Slopes;
    int32_t m_PreInfinity = 0;
    int32_t m_PostInfinity = 0;
};
