/*
 * Fills in a per-frame renderer once and keeps such renderers in two parallel arrays, nodes and
 * world bounds, which Shrink destroys and shortens together.
 */
#include "Runtime/Camera/IntermediateRenderer.h"

IntermediateRenderer::~IntermediateRenderer() = default;

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds, MaterialReference material, int layer,
                                      bool castShadows, bool receiveShadows)
{
    m_Material = material;
    // The unsigned cast also catches negative layers: -1 becomes a huge number and ends up as
    // layer 0.
    m_Layer = uint32_t(layer) < 32 ? layer : 0;
    m_CastShadows = castShadows;
    m_ReceiveShadows = receiveShadows;
    m_TransformInfo.worldMatrix = matrix;
    float scale = 1.0f;
    m_TransformInfo.transformType = ClassifyMatrixScale(matrix, scale, 0.00001f);
    m_TransformInfo.invScale = 1.0f / scale;
    m_TransformInfo.localAABB = localBounds;
    TransformAABB(localBounds, matrix, m_TransformInfo.worldAABB);
    RendererBecameVisible();
    // The transform data was just computed here and UpdateTransformInfo does nothing, so no
    // refresh may stay pending.
    m_TransformDirty = m_BoundsDirty = false;
}

void IntermediateRenderer::SetPropertyBlock(const MaterialPropertyBlock& block)
{
    m_PropertyBlock.properties = block.properties;
    m_PropertyBlock.values = block.values;
    // The base class gets the renderer's own copy, so the caller's block need not outlive this
    // call.
    SetCustomProperties(&m_PropertyBlock);
}

// World bounds are read once, here, so the renderer must be initialized before it is added.
void IntermediateRenderers::Add(IntermediateRenderer* renderer, int layer)
{
    RendererNode node;
    node.renderer = renderer;
    node.layer = uint32_t(layer);
    m_Nodes.push_back(node);
    AABB bounds;
    renderer->GetWorldAABB(bounds);
    m_Bounds.push_back(bounds);
}

void IntermediateRenderers::Shrink(int count)
{
    // A negative count empties the list; one beyond the end changes nothing.
    if (count < 0)
        count = 0;
    for (size_t i = size_t(count); i < m_Nodes.size(); ++i)
        if (m_Nodes[i].renderer)
            static_cast<IntermediateRenderer*>(m_Nodes[i].renderer)->Destroy();
    if (size_t(count) < m_Nodes.size())
    {
        m_Nodes.resize_uninitialized(size_t(count));
        m_Bounds.resize_uninitialized(size_t(count));
    }
}
