// The render loops' queue of draws whose pass is already set up. Consecutive draws of one
// renderer type with the same channel bindings collect into a run; a flush hands the run to
// that type's batcher (mesh renderers merge small meshes or statically batched submeshes),
// and draws that cannot be batched are drawn at once. Callers flush before changing any
// device state the queued draws rely on, and before they end.
#pragma once

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Utilities/dynamic_array.h"

// Draws several queued draws of one renderer type with shared bindings.
using BatchRendererFunction = void (*)(const BatchInstanceData* items, int count, const ShaderChannelBindings& channels);
// The batcher of a renderer type (1 mesh, 4 legacy particles, 8 particle systems); the area of
// each renderer installs its own at start-up. Null removes it.
void SetBatchRenderer(int rendererType, BatchRendererFunction function);
BatchRendererFunction GetBatchRenderer(int rendererType);

// The world matrix and transform type of the next draw.
void SetupObjectMatrix(const Matrix4x4f& matrix, int transformType);

class RenderBatchQueue
{
public:
    RenderBatchQueue();
    ~RenderBatchQueue() = default;
    RenderBatchQueue(const RenderBatchQueue&) = delete;
    RenderBatchQueue& operator=(const RenderBatchQueue&) = delete;

    void Add(BaseRenderer* renderer, int subsetIndex, const ShaderChannelBindings* channels, const Matrix4x4f& matrix, int transformType);
    void Flush();
    int GetQueuedCount() const { return int(m_Items.size()); }

private:
    dynamic_array<BatchInstanceData> m_Items{kMemTempAlloc};
    const ShaderChannelBindings* m_Channels = nullptr;
    int m_RendererType = 0;
};
