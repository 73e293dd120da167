#include "Runtime/Camera/Renderer.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/Transform/Transform.h"

namespace
{
template <typename TransferFunction>
void TransferBoolByte(TransferFunction& transfer, bool& value, const char* name, uint32_t metaFlags)
{
    uint8_t byte = value ? 1 : 0;
    transfer.TransferWithTypeString(byte, name, "bool", metaFlags);
    if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        value = byte != 0;
}

// Stored with the lightmap fields (their meta flags: 0x800001).
struct RendererLightmapFields
{
    uint8_t index = 255;
    Vector4f tilingOffset = Vector4f(1, 1, 0, 0);
};
} // namespace

Renderer::Renderer(uint8_t rendererType, MemLabelId label, ObjectCreationMode mode)
    : Quarn::Component(label, mode), BaseRenderer(rendererType)
{
}

void Renderer::Deactivate(int mode)
{
    Quarn::Component::Deactivate(mode);
}

void Renderer::SetSubsetIndex(int materialIndex, int subsetIndex)
{
    if (materialIndex < 0)
        return;
    if (m_SubsetIndices.size() < m_Materials.size())
    {
        const size_t old = m_SubsetIndices.size();
        m_SubsetIndices.resize_initialized(m_Materials.size());
        for (size_t i = old; i < m_SubsetIndices.size(); ++i)
            m_SubsetIndices[i] = uint32_t(i);
    }
    if (size_t(materialIndex) < m_SubsetIndices.size())
        m_SubsetIndices[size_t(materialIndex)] = uint32_t(subsetIndex);
}

Transform* Renderer::GetRenderTransform() const
{
    Quarn::GameObject* go = GetGameObjectPtr();
    return go ? go->QueryComponent<Transform>() : nullptr;
}

void Renderer::UpdateTransformInfo()
{
    UpdateLocalBounds();
    if (Transform* transform = GetRenderTransform())
        m_TransformInfo.transformType = transform->CalculateTransformMatrix(m_TransformInfo.worldMatrix);
    TransformAABB(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
}

template <typename TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kKind == TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_Materials, "m_Materials");
        transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", MetaFlag_ReferenceWord);
    }
    else
    {
        RendererLightmapFields lightmap;
        bool castShadows = true, receiveShadows = true, useLightProbes = false;
        int16_t sortingLayer = 0, sortingOrder = 0;
        PPtr<Transform> lightProbeAnchor;
        TransferBoolByte(transfer, m_Enabled, "m_Enabled", MetaFlag_ReferenceWord);
        TransferBoolByte(transfer, castShadows, "m_CastShadows", 0);
        TransferBoolByte(transfer, receiveShadows, "m_ReceiveShadows", 0);
        transfer.Transfer(lightmap.index, "m_LightmapIndex", 0x800001);
        transfer.Transfer(lightmap.tilingOffset, "m_LightmapTilingOffset", 0x800001);
        transfer.Transfer(m_Materials, "m_Materials");
        transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", MetaFlag_ReferenceWord);
        transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", MetaFlag_ReferenceWord);
        TransferBoolByte(transfer, useLightProbes, "m_UseLightProbes", 0);
        transfer.Align();
        transfer.Transfer(lightProbeAnchor, "m_LightProbeAnchor");
        transfer.Align();
        transfer.Transfer(sortingLayer, "m_SortingLayer", MetaFlag_ReferenceWord);
        transfer.Transfer(sortingOrder, "m_SortingOrder", MetaFlag_ReferenceWord);
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(Renderer)

void RegisterClassCallbacks_Renderer()
{
    RegisterClassCallbacks(Renderer::kClassID, [] { RegisterObjectClass<Renderer>(); }, nullptr, nullptr, nullptr);
}
