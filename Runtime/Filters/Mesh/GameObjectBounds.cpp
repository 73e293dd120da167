#include "Runtime/Filters/Mesh/GameObjectBounds.h"

#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Transform/Transform.h"

namespace
{
Renderer* ShownRenderer(Quarn::GameObject& go)
{
    auto* renderer = static_cast<Renderer*>(go.FindComponentDerived(Renderer::kClassID));
    return renderer && go.IsActive() && renderer->GetEnabled() ? renderer : nullptr;
}

Mesh* FilterMesh(Quarn::GameObject& go)
{
    auto* filter = static_cast<MeshFilter*>(go.FindComponentDerived(MeshFilter::kClassID));
    return filter ? filter->GetSharedMesh().Resolve() : nullptr;
}
} // namespace

bool CalculateGameObjectBounds(Quarn::GameObject& go, AABB& out)
{
    if (Renderer* renderer = ShownRenderer(go))
    {
        renderer->GetWorldAABB(out);
        return true;
    }
    if (Mesh* mesh = FilterMesh(go))
    {
        Matrix4x4f matrix;
        if (Transform* transform = go.QueryTransform())
            transform->CalculateTransformMatrix(matrix);
        TransformAABB(mesh->GetBounds(), matrix, out);
        return true;
    }
    out = AABB::zero;
    return false;
}

bool CalculateLocalAABB(Quarn::GameObject& go, AABB& out)
{
    if (Renderer* renderer = ShownRenderer(go))
    {
        const TransformInfo& info = renderer->GetTransformInfo();
        Matrix4x4f worldToLocal, matrix;
        if (Transform* transform = go.QueryTransform())
            transform->GetWorldToLocalMatrix(worldToLocal);
        MultiplyMatrices3x4(worldToLocal, info.worldMatrix, matrix);
        TransformAABB(info.localAABB, matrix, out);
        return true;
    }
    if (Mesh* mesh = FilterMesh(go))
    {
        out = mesh->GetBounds();
        return true;
    }
    out = AABB::zero;
    return false;
}

bool GetGameObjectBounds(AABB& out, Quarn::GameObject& go)
{
    out = AABB::zero;
    return CalculateGameObjectBounds(go, out);
}
