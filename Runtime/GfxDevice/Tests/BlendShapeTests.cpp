// Blend shapes added to a copy of the vertices: weights against one frame and several,
// frames with and without normals and tangents, channels that add up, and damaged weights
// (no frames, equal or non-positive full weights) that stay finite.
#include "Runtime/Filters/Mesh/MeshBlendShape.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Vertices of position, normal and tangent (40 bytes).
struct Vertex
{
    Vector3f position, normal;
    float tangent[4];
};

struct Fixture
{
    std::vector<Vertex> source = std::vector<Vertex>(3, Vertex{Vector3f(1, 1, 1), Vector3f(0, 1, 0), {1, 0, 0, -1}});
    std::vector<Vertex> out = std::vector<Vertex>(3);
    BlendShapeData data;
    std::vector<float> weights;

    // A channel of frames; frame k moves vertex 1 by (k + 1, 0, 0) (normal and tangent likewise).
    void Channel(std::vector<float> fullWeights, bool normals = true, bool tangents = true)
    {
        MeshBlendShapeChannel c;
        c.frameIndex = int(data.shapes.size());
        c.frameCount = int(fullWeights.size());
        for (size_t k = 0; k < fullWeights.size(); ++k)
        {
            BlendShapeVertex v;
            const float d = float(k + 1);
            v.vertex = v.normal = v.tangent = Vector3f(d, 0, 0);
            v.index = 1;
            data.shapes.push_back(MeshBlendShape{uint32_t(data.vertices.size()), 1, normals, tangents});
            data.vertices.push_back(v);
            data.fullWeights.push_back(fullWeights[k]);
        }
        data.channels.push_back(c);
        weights.push_back(0.0f);
    }
    void Run()
    {
        SkinMeshInfo info;
        info.Clear();
        info.source = source.data();
        info.destination = out.data();
        info.sourceStride = info.destinationStride = int(sizeof(Vertex));
        info.normalOffset = 12;
        info.tangentOffset = 24;
        info.hasNormals = info.hasTangents = true;
        info.vertexCount = int(source.size());
        info.shapeWeights = weights.data();
        info.shapeCount = int(weights.size());
        info.shapeData = &data;
        RunSkinning(info);
    }
};
} // namespace

TEST(BlendShapes, WeightsChooseAndCrossFadeFrames)
{
    const struct
    {
        const char* name;
        std::vector<float> fullWeights;
        float weight;
        float dx; // expected x movement of vertex 1 (frame k moves it k + 1)
    } cases[] = {
        {"zero weight", {100}, 0.0f, 0.0f},
        {"at the threshold", {100}, 0.0001f, 0.0f},
        {"one frame, half", {100}, 50.0f, 0.5f},
        {"one frame, past full", {100}, 150.0f, 1.0f},
        {"three frames, below the first", {30, 60, 100}, 20.0f, 20.0f / 30.0f},
        {"three frames, at the first", {30, 60, 100}, 30.0f, 1.0f},
        {"three frames, between 0 and 1", {30, 60, 100}, 45.0f, 0.5f * 1 + 0.5f * 2},
        {"three frames, past the last", {30, 60, 100}, 120.0f, 3.0f},
        {"no frames", {}, 50.0f, 0.0f},
        {"equal full weights take the later frame", {50, 50}, 50.0f, 2.0f},
        {"equal full weights, past them", {50, 50}, 70.0f, 2.0f},
        {"a first full weight of 0 applies fully", {0}, 5.0f, 1.0f},
        {"a negative first full weight applies fully", {-10, 20}, 5.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        Fixture f;
        f.Channel(c.fullWeights);
        f.weights[0] = c.weight;
        f.Run();
        EXPECT_NEAR(f.out[1].position.x, 1.0f + c.dx, 1e-5f) << c.name;
        EXPECT_TRUE(std::isfinite(f.out[1].normal.x)) << c.name;
        EXPECT_EQ(f.out[0].position, Vector3f(1, 1, 1)) << c.name << ": other vertices are copied";
        EXPECT_EQ(f.out[2].tangent[3], -1.0f) << c.name;
    }
}

TEST(BlendShapes, NormalsOnlyWithTheFrameAndTangentsOnlyWithNormals)
{
    const struct
    {
        bool normals, tangents;
        float normalX, tangentX;
    } cases[] = {{true, true, 1, 2}, {true, false, 1, 1}, {false, true, 0, 1}, {false, false, 0, 1}};
    for (const auto& c : cases)
    {
        Fixture f;
        f.Channel({100}, c.normals, c.tangents);
        f.weights[0] = 100.0f;
        f.Run();
        EXPECT_EQ(f.out[1].position.x, 2.0f);
        EXPECT_EQ(f.out[1].normal.x, c.normalX) << c.normals << c.tangents;
        EXPECT_EQ(f.out[1].tangent[0], c.tangentX) << c.normals << c.tangents;
        EXPECT_EQ(f.out[1].tangent[3], -1.0f) << "w unchanged";
    }
}

TEST(BlendShapes, ChannelsMovingTheSameVertexAddUp)
{
    Fixture f;
    f.Channel({100});
    f.Channel({10, 20});
    f.weights = {50.0f, 20.0f};
    f.Run();
    EXPECT_NEAR(f.out[1].position.x, 1.0f + 0.5f + 2.0f, 1e-5f);
    // Without shape data or weights the record is a plain copy.
    Fixture plain;
    plain.Channel({100});
    plain.weights[0] = 100.0f;
    plain.data.vertices[0].index = 7; // outside the stream: passed over
    plain.Run();
    EXPECT_EQ(plain.out[1].position, Vector3f(1, 1, 1));
}
