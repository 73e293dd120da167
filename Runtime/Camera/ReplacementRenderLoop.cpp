/*
 * Turns visible objects into one item per material, sorts the items and draws each with the passes
 * of the chosen replacement subshader. Both entry points differ only in where the items and their
 * depths come from; they share the tag matching, the sort and the drawing. Items point into the
 * caller's node storage, so that storage must stay unchanged until drawing ends. The materials'
 * own shaders serve only to supply the tag value, while the materials themselves are still used to
 * set the passes.
 */
#include "Runtime/Camera/ReplacementRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling.h"
#include "Runtime/Camera/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderBatchQueue.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/ShaderLanguage/RuntimeShader.h"

#include <algorithm>

namespace
{
struct ReplacementItem
{
    float depth;
    int subShader;
    Material* material;
    const VisibleNode* node;
    int materialIndex;
    uint32_t sortingKey;
};

// Separates "no tag named", where every material uses subshader 0, from a named tag, where a
// material without a match is left out.
struct ReplacementTag
{
    bool given;
    int id;
};

void AddReplacementItem(dynamic_array<ReplacementItem>& items, Material* material, Shader& replacement, ReplacementTag tag,
                        const VisibleNode& node, int materialIndex, float depth)
{
    // An empty material slot is drawn with the default material; if there is none either, the slot
    // is dropped.
    if (!material)
        material = Material::GetDefaultMaterial();
    if (!material)
        return;
    int subShader = 0;
    if (tag.given)
    {
        const Shader* own = material->GetShader();
        const Chromaton::Shader* runtime = own ? own->GetShaderLabShader() : nullptr;
        // A material with no shader or without the tag yields -1 and is not drawn at all, rather
        // than falling back to subshader 0.
        const int value = runtime ? runtime->GetTag(tag.id, true) : -1;
        if (value < 0)
            return;
        subShader = replacement.FindSubShaderWithTagValue(tag.id, value);
        if (subShader < 0)
            return;
    }
    items.push_back({depth, subShader, material, &node, materialIndex, uint32_t(node.renderer->GetSortingLayerAndOrder())});
}

void DrawReplacementItems(dynamic_array<ReplacementItem>& items, Shader& replacement, const Matrix4x4f& worldToCamera)
{
    // Layer and order outrank depth, so a far object in a lower layer is drawn before a near one
    // in a higher layer. Subshader comes before depth, which keeps items of one subshader together
    // within a layer and order.
    std::sort(items.begin(), items.end(), [](const ReplacementItem& a, const ReplacementItem& b) {
        if (ItemSortingLayer(a.sortingKey) != ItemSortingLayer(b.sortingKey))
            return ItemSortingLayer(a.sortingKey) < ItemSortingLayer(b.sortingKey);
        if (ItemSortingOrder(a.sortingKey) != ItemSortingOrder(b.sortingKey))
            return ItemSortingOrder(a.sortingKey) < ItemSortingOrder(b.sortingKey);
        if (a.subShader != b.subShader)
            return a.subShader < b.subShader;
        // Greater means nearer, as view-space z is negative in front of the camera: -2 is drawn
        // before -10.
        return a.depth > b.depth;
    });
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(worldToCamera);
    const Chromaton::Shader* runtime = replacement.GetShaderLabShader();
    for (const ReplacementItem& item : items)
    {
        device.SetInverseScale(1.0f);
        BaseRenderer* renderer = item.node->renderer;
        // Applied ahead of the pass setup below, so that the renderer's own property values are in
        // place when the passes are set.
        renderer->ApplyCustomProperties(*item.material, &replacement, item.subShader);
        // Subshader 0 is chosen without a lookup when no tag is named, so the index is checked
        // against the count here; a replacement without a runtime shader draws nothing.
        if (!runtime || item.subShader >= runtime->GetSubShaderCount())
            continue;
        const int passes = runtime->GetSubShader(item.subShader).GetPassCount();
        // A pass for which no channel bindings come back is skipped, and the remaining passes are
        // still tried.
        for (int pass = 0; pass < passes; ++pass)
            if (const ShaderChannelBindings* channels = item.material->SetPassWithShader(pass, &replacement, item.subShader))
            {
                SetupObjectMatrix(item.node->worldMatrix, item.node->transformType);
                renderer->Render(renderer->GetSubsetIndex(item.materialIndex), *channels);
            }
    }
}

// Without a render manager or current camera this stays the identity, and depth is then plain
// world z.
Matrix4x4f CurrentWorldToCamera()
{
    Matrix4x4f m;
    m.SetIdentity();
    if (RenderManager* manager = GetRenderManagerPtr())
        if (Camera* camera = manager->GetCurrentCamera())
            m = camera->GetWorldToCameraMatrix();
    return m;
}

ReplacementTag TagOf(const std::string& name) { return {!name.empty(), name.empty() ? -1 : Chromaton::GetShaderTagID(name.c_str())}; }
} // namespace

void RenderSceneShaderReplacement(const dynamic_array<VisibleNode>& nodes, Shader* replacement, const std::string& tag)
{
    if (!replacement)
        return;
    const ReplacementTag t = TagOf(tag);
    const Matrix4x4f worldToCamera = CurrentWorldToCamera();
    dynamic_array<ReplacementItem> items(kMemTempAlloc);
    // Only a starting guess; the array grows when more materials match.
    items.reserve(nodes.size() / 4);
    for (const VisibleNode& node : nodes)
    {
        const Vector3f c = node.worldAABB.GetCenter();
        // View-space z of the bounds' center, from the matrix's third row alone. With a row of (0,
        // 0, 1, -5) and a center of (4, 1, 3) it is 3 - 5 = -2.
        const float depth = worldToCamera.Get(2, 0) * c.x + worldToCamera.Get(2, 1) * c.y + worldToCamera.Get(2, 2) * c.z + worldToCamera.Get(2, 3);
        const int count = node.renderer->GetMaterialCount();
        for (int i = 0; i < count; ++i)
            AddReplacementItem(items, node.renderer->GetMaterial(i).Resolve(), *replacement, t, node, i, depth);
    }
    DrawReplacementItems(items, *replacement, worldToCamera);
}

void RenderSceneShaderReplacement(const dynamic_array<RenderLoopItem>& items, Shader* replacement, const std::string& tag)
{
    if (!replacement)
        return;
    const ReplacementTag t = TagOf(tag);
    dynamic_array<ReplacementItem> out(kMemTempAlloc);
    out.reserve(items.size() / 4);
    // The item's distance goes into the same descending sort as the other form's view z, so
    // greater values are drawn first here too.
    for (const RenderLoopItem& item : items)
        AddReplacementItem(out, item.node->renderer->GetMaterial(item.materialIndex).Resolve(), *replacement, t, *item.node, item.materialIndex,
                           item.distance);
    DrawReplacementItems(out, *replacement, CurrentWorldToCamera());
}
