/*
 * Answers both queries by trying sources in a fixed order and returning at the first that has a
 * box, with the zero box and false at the end. The world query takes a shown renderer's own world
 * box, and moves a mesh's or sprite's local box by the Transform. The local query brings the
 * renderer's box back through the inverse Transform.
 */
#include "Runtime/Filters/Mesh/GameObjectBounds.h"

#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Transform/Transform.h"

namespace
{
SpriteLocalBoundsFunction s_SpriteLocalBounds = nullptr;

// The box in the game object's space moved by its Transform's matrix.
void TransformByObject(Quarn::GameObject& go, const AABB& local, AABB& out)
{
    Matrix4x4f matrix;
    if (Transform* transform = go.QueryTransform())
        transform->CalculateTransformMatrix(matrix);
    TransformAABB(local, matrix, out);
}

// An inactive object or a disabled renderer counts as having none, so both queries fall through to
// the mesh filter.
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
        TransformByObject(go, mesh->GetBounds(), out);
        return true;
    }
    // A sprite renderer that is switched off (or on an inactive object) still has its sprite.
    AABB sprite;
    if (s_SpriteLocalBounds && s_SpriteLocalBounds(go, sprite))
    {
        TransformByObject(go, sprite, out);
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
        // The local box goes to world space by the renderer's matrix and then into the Transform's
        // space. Where the two matrices agree they cancel and the box comes out as it went in.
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

void SetSpriteLocalBoundsFunction(SpriteLocalBoundsFunction function) { s_SpriteLocalBounds = function; }
