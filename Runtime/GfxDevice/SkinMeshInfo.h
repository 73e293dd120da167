// One CPU skinning job: where a mesh's skinned stream is read and written, its bone matrices
// and blend-shape weights (held in one work allocation the record owns), and the counts. The
// device copies the record into its job list, points the output at the mapped vertex memory
// of the destination buffer and runs RunSkinning on it as a job. A record is plain data: a
// copy shares the work buffer, and exactly one copy calls Release.
#pragma once

#include <cstdint>

struct Matrix4x4f;

struct SkinMeshInfo
{
    int bonesPerVertex;      // 1, 2 or 4
    const void* influences;  // one influence record per vertex
    int boneCount;           // 0: no bones
    const void* source;      // stream 0 of the mesh's vertex data
    void* destination;       // the mapped buffer (set by the device) or a CPU buffer
    int sourceStride;        // bytes per source vertex
    int destinationStride;   // bytes per destination vertex
    int normalOffset;        // byte offset of the normal within a vertex
    int tangentOffset;       // byte offset of the tangent within a vertex
    bool hasNormals;
    bool hasTangents;
    int vertexCount;
    void* workBuffer;        // the single work allocation (owner)
    Matrix4x4f* boneMatrices; // boneCount matrices at the start of the work buffer
    float* shapeWeights;     // shapeCount floats after the matrices
    int shapeCount;          // 0: no blend shapes
    const void* shapeData;
    bool onGPU;              // never set on this device
    void* gpuObject;
    // Set by a producer that checked every influence's bone index against boneCount (the
    // skinning pass does); the kernels then skip their own per-lookup guard.
    bool boneIndicesChecked;

    // Every field zero.
    void Clear();
    // One allocation of 64 × boneCount + 4 × shapeCount bytes (aligned to 64, skinning label)
    // for the bone matrices and shape weights; none when both counts are 0.
    void Allocate(int bones, int shapes);
    // Frees the work buffer (safe to call twice).
    void Release();
};

// Runs one record at once: with neither bones nor blend shapes the source is copied to the
// destination (sourceStride × vertexCount bytes); blend shapes (shapeData a BlendShapeData) are
// added to a copy first; with bones every vertex is moved by its blended bone matrix.
void RunSkinning(const SkinMeshInfo& info);
// The vector kernels for a stream of exactly position, normal and tangent back to back (12, 24
// or 40 bytes, normal at 12, tangent at 24); false, writing nothing, for any other layout or for
// tangents without normals. A bonesPerVertex other than 1, 2 or 4 writes nothing.
bool SkinVerticesPackedDispatch(const SkinMeshInfo& info);
// The strided loops: each channel at its offset in vertices sourceStride and destinationStride
// apart; without normals only positions are written.
void SkinVerticesGeneric(const SkinMeshInfo& info);
void SkinVertices1BonePos(const SkinMeshInfo& info);
void SkinVertices1BonePosNormal(const SkinMeshInfo& info);
void SkinVertices1BonePosNormalTangent(const SkinMeshInfo& info);
void SkinVertices2BonesPos(const SkinMeshInfo& info);
void SkinVertices2BonesPosNormal(const SkinMeshInfo& info);
void SkinVertices2BonesPosNormalTangent(const SkinMeshInfo& info);
void SkinVertices4BonesPos(const SkinMeshInfo& info);
void SkinVertices4BonesPosNormal(const SkinMeshInfo& info);
void SkinVertices4BonesPosNormalTangent(const SkinMeshInfo& info);

struct BlendShapeData;
// The source vertices with every channel whose weight is above 0.0001 added: below the first
// full weight (or with one frame) the first frame by weight / full weight, between two full
// weights the two frames cross-faded, past the last the last frame fully.
void ApplyBlendShapes(const SkinMeshInfo& info, void* destination);
// Adds one frame at min(weight, 1) (nothing at 0.0001 or less): positions; normals when both
// the record and the frame have them; tangents (x, y, z) only together with normals.
void ApplyBlendShape(int frame, const BlendShapeData& data, float weight, const SkinMeshInfo& info, void* destination);
// The job scheduler's entry for one record (a SkinMeshInfo*); returns 0.
uint32_t SkinJobFunction(void* info);
