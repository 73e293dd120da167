// What a drawing test makes, destroyed in reverse order: its objects, its game objects, and a
// unit quad mesh (corners bottom-left, top-left, top-right, bottom-right on z = 0, facing -z,
// with texture coordinates) that NewQuad places. The renderer scene starts anew and the window
// is the test harness's.
#pragma once

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Transform/Transform.h"

#include <vector>

struct DrawTestScene
{
    std::vector<Object*> objects;
    std::vector<Quarn::GameObject*> gameObjects;
    Mesh* quad = nullptr;

    DrawTestScene()
    {
        DestroyRendererScene();
        CreateRendererScene();
        GetRenderManager().SetWindowRect(Rectf(0, 0, gfxtest::kWidth, gfxtest::kHeight));
        quad = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        const Vector3f p[4] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
        const Vector3f n[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
        const Vector2f uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        quad->SetVertices(p, 4);
        quad->SetNormals(n, 4);
        quad->SetUv(0, uv, 4);
        const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        quad->SetIndices(triangles, 6, 0, kTopologyTriangles);
        objects.push_back(quad);
    }
    ~DrawTestScene()
    {
        DestroyGameObjects();
        DestroyObjects();
    }
    DrawTestScene(const DrawTestScene&) = delete;
    DrawTestScene& operator=(const DrawTestScene&) = delete;

    void DestroyGameObjects()
    {
        for (auto it = gameObjects.rbegin(); it != gameObjects.rend(); ++it)
            DestroyGameObjectHierarchy(**it);
        gameObjects.clear();
    }
    void DestroyObjects()
    {
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            DestroySingleObject(*it);
        objects.clear();
    }

    // The quad scaled to w × h with its bottom-left corner at (x, y, z), in one material.
    MeshRenderer* NewQuad(Material* material, float x, float y, float w, float h, float z = 0)
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents("Quad", {"Transform", "MeshFilter", "MeshRenderer"});
        gameObjects.push_back(go);
        go->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(quad));
        Transform* t = go->QueryComponent<Transform>();
        t->SetPosition(Vector3f(x, y, z));
        t->SetLocalScale(Vector3f(w, h, 1));
        MeshRenderer* r = go->QueryComponent<MeshRenderer>();
        r->SetMaterialCount(1);
        r->SetMaterial(PPtr<Material>(material), 0);
        return r;
    }
};

// One frame of every camera (renderers updated, off-screen cameras first), finished on the GPU.
inline void DrawFrame()
{
    RenderManager& manager = GetRenderManager();
    manager.UpdateAllRenderers();
    manager.RenderOffscreenCameras();
    manager.RenderCameras();
    glFinish();
}
