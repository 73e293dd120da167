/*
 * Collects consecutive draws that share channel bindings and renderer type, then hands the run to
 * the batcher installed for that type. Add closes the current run when either value changes,
 * queues a draw that can be batched and draws the others at once. Flush issues what is queued and
 * resets the run, so it must be called after the last Add.
 */
#include "Runtime/Camera/RenderBatchQueue.h"

#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
constexpr int kBatcherSlots = 16;
BatchRendererFunction gBatchers[kBatcherSlots] = {};
} // namespace

void SetBatchRenderer(int rendererType, BatchRendererFunction function)
{
    // Types outside 0 to 15 are ignored here and read back as null, which makes Add draw such
    // renderers directly.
    if (rendererType >= 0 && rendererType < kBatcherSlots)
        gBatchers[rendererType] = function;
}

BatchRendererFunction GetBatchRenderer(int rendererType)
{
    return rendererType >= 0 && rendererType < kBatcherSlots ? gBatchers[rendererType] : nullptr;
}

void SetupObjectMatrix(const Matrix4x4f& matrix, int transformType) { GetGfxDevice().SetWorldMatrixAndType(matrix, transformType); }

RenderBatchQueue::RenderBatchQueue() { m_Items.reserve(128); }

void RenderBatchQueue::Add(BaseRenderer* renderer, int subsetIndex, const ShaderChannelBindings* channels, const Matrix4x4f& matrix,
                           int transformType)
{
    // The flush has to come before the two members are overwritten, because Flush draws the old
    // run with m_Channels and looks up its batcher by m_RendererType.
    if (channels != m_Channels || renderer->GetRendererType() != m_RendererType)
        Flush();
    m_Channels = channels;
    m_RendererType = renderer->GetRendererType();
    GfxDevice& device = GetGfxDevice();
    const bool deviceCanBatch = !device.AnyTexGenPositionBased() && !device.AnyTexGenNormalBased();
    // Bit 1 of the target mask: the vertex position input is bound.
    if (deviceCanBatch && (channels->targetMask & 2u) && GetBatchRenderer(m_RendererType) && renderer->IsBatchable())
    {
        BatchInstanceData item;
        item.xform = matrix;
        item.renderer = renderer;
        item.subsetIndex = subsetIndex;
        item.xformType = transformType;
        m_Items.push_back(item);
        return;
    }
    SetupObjectMatrix(matrix, transformType);
    renderer->Render(subsetIndex, *channels);
}

void RenderBatchQueue::Flush()
{
    if (m_Items.size() == 1)
    {
        const BatchInstanceData& item = m_Items[0];
        SetupObjectMatrix(item.xform, item.xformType);
        item.renderer->Render(item.subsetIndex, *m_Channels);
    }
    else if (m_Items.size() > 1)
    {
        if (BatchRendererFunction batcher = GetBatchRenderer(m_RendererType))
            batcher(m_Items.data(), int(m_Items.size()), *m_Channels);
    }
    m_Items.clear();
    m_Channels = nullptr;
    m_RendererType = 0;
}
