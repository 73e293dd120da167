// A small skinned bar for the skinned mesh tests: a quad two units long along x whose left
// edge follows bone 0 (at the origin) and whose right edge follows bone 1 (at x = 2), with an
// optional blend shape "Bulge" that lifts the right edge by one unit at full weight 100. The
// bones are children of the renderer's object.
#pragma once

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"
#include "Runtime/Filters/Mesh/Tests/MeshTestSupport.h"
#include "Runtime/Transform/Transform.h"

#include <cstring>
#include <vector>

namespace skintest
{
using meshtest::MeshPtr;

struct BarOptions
{
    bool weights = true;
    bool bindPoses = true;
    bool bulge = false;
    bool normals = false;
    int extraBoneIndex = -1; // a weight naming this bone index instead of bone 1
};

inline MeshPtr NewBarMesh(const BarOptions& o = BarOptions())
{
    MeshPtr mesh = meshtest::NewMesh("Bar");
    const Vector3f positions[4] = {{0, 0, 0}, {0, 1, 0}, {2, 1, 0}, {2, 0, 0}};
    mesh->SetVertices(positions, 4);
    if (o.normals)
    {
        const Vector3f normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        mesh->SetNormals(normals, 4);
    }
    const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    mesh->SetIndices(triangles, 6, 0, kTopologyTriangles);
    if (o.bindPoses)
    {
        Matrix4x4f bind[2];
        bind[0].SetIdentity();
        bind[1].SetTranslate(Vector3f(-2, 0, 0));
        mesh->SetBindposes(bind, 2);
    }
    if (o.weights)
    {
        const int right = o.extraBoneIndex >= 0 ? o.extraBoneIndex : 1;
        const BoneInfluence w[4] = {{{1, 0, 0, 0}, {0, 0, 0, 0}},
                                    {{1, 0, 0, 0}, {0, 0, 0, 0}},
                                    {{1, 0, 0, 0}, {right, 0, 0, 0}},
                                    {{1, 0, 0, 0}, {right, 0, 0, 0}}};
        mesh->SetBoneWeights(w, 4);
    }
    if (o.bulge)
    {
        BlendShapeData& shapes = mesh->GetBlendShapeData();
        for (uint32_t v : {2u, 3u})
        {
            BlendShapeVertex d;
            d.vertex = Vector3f(0, 1, 0);
            d.index = v;
            shapes.vertices.push_back(d);
        }
        shapes.shapes.push_back(MeshBlendShape{0, 2, false, false});
        MeshBlendShapeChannel channel;
        channel.name = "Bulge";
        channel.nameHash = ComputeCRC32("Bulge");
        channel.frameIndex = 0;
        channel.frameCount = 1;
        shapes.channels.push_back(channel);
        shapes.fullWeights.push_back(100.0f);
    }
    // Skinning data gives the vertices the skinned stream layout.
    mesh->RefreshVertexLayout();
    return mesh;
}

struct Bar
{
    Quarn::GameObject* go = nullptr;
    SkinnedMeshRenderer* renderer = nullptr;
    Transform* transform = nullptr;
    Transform* bones[2] = {nullptr, nullptr};

    explicit Bar(Mesh* mesh, bool withBones = true)
    {
        go = CreateGameObjectWithComponents("Bar", {"Transform", "SkinnedMeshRenderer"});
        renderer = go->QueryComponent<SkinnedMeshRenderer>();
        transform = go->QueryComponent<Transform>();
        if (withBones)
        {
            dynamic_array<PPtr<Transform>> list(kMemRenderer);
            for (int i = 0; i < 2; ++i)
            {
                Quarn::GameObject* bone = CreateGameObjectWithComponents(i == 0 ? "Bone0" : "Bone1", {"Transform"});
                bones[i] = bone->QueryComponent<Transform>();
                bones[i]->SetParent(transform);
                bones[i]->SetLocalPosition(Vector3f(float(2 * i), 0, 0));
                list.push_back(PPtr<Transform>(bones[i]));
            }
            renderer->SetBones(list);
        }
        renderer->SetMesh(PPtr<Mesh>(mesh));
        renderer->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    }
    ~Bar() { DestroyGameObjectHierarchy(*go); }
    Bar(const Bar&) = delete;
    Bar& operator=(const Bar&) = delete;
};

// The positions in a buffer of vertices `stride` bytes apart.
inline std::vector<Vector3f> Positions(const uint8_t* data, int stride, int count)
{
    std::vector<Vector3f> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        std::memcpy(&out[size_t(i)], data + size_t(i) * size_t(stride), sizeof(Vector3f));
    return out;
}
} // namespace skintest
