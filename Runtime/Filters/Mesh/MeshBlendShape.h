// The blend-shape records a mesh carries and stores: displaced vertices, the shapes that
// own runs of them, the named channels and their full weights.
#pragma once

#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <string>
#include <vector>

struct BlendShapeVertex
{
    Vector3f vertex;  // position delta
    Vector3f normal;  // normal delta
    Vector3f tangent; // tangent delta
    uint32_t index = 0; // the mesh vertex it displaces
};

struct MeshBlendShape
{
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;
};

struct MeshBlendShapeChannel
{
    std::string name;
    uint32_t nameHash = 0;
    int32_t frameIndex = 0;
    int32_t frameCount = 0;
};

struct BlendShapeData
{
    dynamic_array<BlendShapeVertex> vertices{kMemGeometry};
    dynamic_array<MeshBlendShape> shapes{kMemGeometry};
    std::vector<MeshBlendShapeChannel> channels;
    dynamic_array<float> fullWeights{kMemGeometry};

    void Clear()
    {
        vertices.clear();
        shapes.clear();
        channels.clear();
        fullWeights.clear();
    }
};
