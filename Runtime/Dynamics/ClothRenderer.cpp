/*
 * Keeps a dynamic vertex buffer and world-space bounds in step with a simulated cloth and draws
 * the result. Render is the hub: when the cloth reports written vertices it calls UpdateBounds and
 * then UploadVertices, and it uploads again when a pass needs more channels or the buffer was
 * lost. The cloth's written-vertex count is the signal for new data, and UpdateBounds resets it.
 * The cloth is looked up for each operation and no pointer to it is kept. The visibility callbacks
 * pause and resume the simulation through a flag that remembers whether this renderer did the
 * pausing.
 */
#include "Runtime/Dynamics/ClothRenderer.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Transform/Transform.h"

#include <cstring>

namespace
{
// The channels a cloth can give, in their interleaving order.
constexpr int kClothChannels[] = {kShaderChannelVertex, kShaderChannelNormal, kShaderChannelColor, kShaderChannelTexCoord0,
                                  kShaderChannelTexCoord1, kShaderChannelTangent};
} // namespace

template <typename TransferFunction>
void ClothRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The flag holds no object reference, so the RemapPPtr transfer has no use for it.
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.TransferWithTypeString(m_PauseWhenNotVisible, "m_PauseWhenNotVisible", "bool");
        transfer.Align();
    }
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(ClothRenderer)

ClothRenderer::~ClothRenderer()
{
    // The buffer came from the graphics device, so it is handed back only while a device still
    // exists.
    if (m_VBO && IsGfxDeviceCreated())
        GetGfxDevice().DeleteVBO(m_VBO);
    m_VBO = nullptr;
}

Quarn::InteractiveCloth* ClothRenderer::FindCloth() const
{
    Quarn::GameObject* go = GetGameObjectPtr();
    return go ? static_cast<Quarn::InteractiveCloth*>(go->FindComponentDerived(Quarn::InteractiveCloth::kClassID)) : nullptr;
}

void ClothRenderer::Reset()
{
    Super::Reset();
    m_PauseWhenNotVisible = true;
}

void ClothRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // An existing buffer is kept if this runs again. Without a device m_VBO stays null, and Render
    // and UploadVertices return early.
    if (!m_VBO && IsGfxDeviceCreated())
    {
        m_VBO = GetGfxDevice().CreateVBO();
        if (m_VBO)
        {
            m_VBO->SetStreamMode(0, kStreamModeDynamic);
            m_VBO->SetIndicesDynamic(true);
        }
    }
    // An empty mask makes the next Render that asks for any channel upload again.
    m_UploadedChannels = 0;
}

void ClothRenderer::UpdateBounds()
{
    Quarn::InteractiveCloth* cloth = FindCloth();
    if (cloth)
    {
        // Torn vertices are processed before the positions are read, so the box is built from the
        // arrays as they stand afterwards.
        cloth->ProcessTornVertices();
        // Marks the new data as consumed, which is why Render reads this count before it calls
        // UpdateBounds.
        cloth->SetNumWrittenVertices(0);
        const dynamic_array<Vector3f>& positions = cloth->GetRenderVertices();
        const uint32_t n = std::min<uint32_t>(cloth->GetNumVertices(), uint32_t(positions.size()));
        if (n > 0)
        {
            // Starting from the first vertex keeps the origin out of the box: x values of 2 and 4
            // give the range 2 to 4, not 0 to 4.
            MinMaxAABB box(positions[0], positions[0]);
            for (uint32_t i = 1; i < n; ++i)
                box.Encapsulate(positions[i]);
            m_Bounds = AABB(box);
        }
        else
            m_Bounds = AABB(Vector3f::zero, Vector3f::zero);
    }
    else
        m_Bounds = AABB(Vector3f::zero, Vector3f::zero);
    SetDirty();
    m_ClothBoundsDirty = false;
}

void ClothRenderer::UploadVertices(uint32_t requestedChannels)
{
    Quarn::InteractiveCloth* cloth = FindCloth();
    if (!cloth || !m_VBO)
        return;
    const dynamic_array<Vector3f>& positions = cloth->GetRenderVertices();
    const dynamic_array<Vector3f>& normals = cloth->GetRenderNormals();
    const size_t C = positions.size();
    // This is the cloth's own array, not a copy. Filling it with opaque white when its size is off
    // lets colour count as available below.
    dynamic_array<ColorRGBA32>& colors = cloth->GetColors();
    if (colors.size() != C)
        colors.resize_initialized(C, ColorRGBA32(255, 255, 255, 255));
    uint32_t available = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor);
    // An optional channel counts only with exactly one entry per position, because the copy loop
    // indexes all the arrays with the same i.
    if (cloth->GetUVs().size() == C)
        available |= 1u << kShaderChannelTexCoord0;
    if (cloth->GetUV1s().size() == C)
        available |= 1u << kShaderChannelTexCoord1;
    if (cloth->GetTangents().size() == C)
        available |= 1u << kShaderChannelTangent;
    // A request for position, normal and tangent on a cloth that has no tangents uploads just the
    // first two.
    const uint32_t upload = available & requestedChannels;

    VertexBufferData layout;
    uint32_t offset = 0;
    // The offsets follow the order of kClothChannels, and the put calls below must keep that order
    // too. With 12, 12 and 4 bytes for position, normal and colour, the offsets are 0, 12 and 24
    // and the stride is 28.
    for (int channel : kClothChannels)
        if (upload & (1u << channel))
        {
            layout.channels[channel] = ChannelInfo{0, uint8_t(offset), uint8_t(GetVertexChannelFormat(channel)), uint8_t(GetVertexChannelDimension(channel))};
            offset += uint32_t(GetVertexChannelSize(channel));
        }
    layout.streams[0].channelMask = upload;
    layout.streams[0].stride = uint8_t(offset);
    // Never more vertices than the arrays hold.
    const uint32_t count = std::min<uint32_t>(cloth->GetNumRenderVertices(), uint32_t(std::min(C, normals.size())));
    layout.vertexCount = int(count);
    m_VBO->SetStreamMode(0, kStreamModeWritePersist);
    m_VBO->UpdateVertexData(layout);
    VertexStreamMapping mapping;
    if (!m_VBO->MapVertexStream(mapping, 0))
        return;
    auto* out = static_cast<uint8_t*>(mapping.data);
    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t* at = out + size_t(i) * offset;
        auto put = [&](int channel, const void* value) {
            if (upload & (1u << channel))
            {
                std::memcpy(at, value, size_t(GetVertexChannelSize(channel)));
                at += GetVertexChannelSize(channel);
            }
        };
        put(kShaderChannelVertex, &positions[i]);
        put(kShaderChannelNormal, &normals[i]);
        put(kShaderChannelColor, &colors[i]);
        // The argument of put is evaluated before put tests the channel bit, so this outer test is
        // what prevents indexing an array that may be empty.
        if (upload & (1u << kShaderChannelTexCoord0))
            put(kShaderChannelTexCoord0, &cloth->GetUVs()[i]);
        if (upload & (1u << kShaderChannelTexCoord1))
            put(kShaderChannelTexCoord1, &cloth->GetUV1s()[i]);
        if (upload & (1u << kShaderChannelTangent))
            put(kShaderChannelTangent, &cloth->GetTangents()[i]);
    }
    m_VBO->UnmapVertexStream(0);
    // Records what was really written, so Render can tell which requested channels are still
    // absent.
    m_UploadedChannels = upload;
    const dynamic_array<uint16_t>& indices = cloth->GetRenderIndices();
    IndexBufferData indexData;
    indexData.indices = indices.data();
    indexData.count = int(std::min<size_t>(cloth->GetNumRenderIndices(), indices.size()));
    m_VBO->UpdateIndexData(indexData);
    m_UploadedIndexCount = indexData.count;
}

void ClothRenderer::Render(int, const ShaderChannelBindings& channels)
{
    Quarn::InteractiveCloth* cloth = FindCloth();
    if (!cloth || !m_VBO)
        return;
    if (cloth->GetNumVertices() == 0 && cloth->GetNumWrittenVertices() == 0)
        return;
    const uint32_t requested = channels.sourceMask;
    const bool newData = cloth->GetNumWrittenVertices() != 0;
    if ((requested & ~m_UploadedChannels) != 0 || newData || m_VBO->IsVertexBufferLost())
    {
        if (newData)
            UpdateBounds();
        UploadVertices(requested);
    }
    if (m_CustomProperties && IsGfxDeviceCreated())
        GetGfxDevice().SetMaterialProperties(*m_CustomProperties);
    // The index count drawn is the one uploaded with the vertices.
    m_VBO->DrawVBO(channels, 0, m_UploadedIndexCount, kPrimitiveTriangles, 0, int(cloth->GetNumRenderVertices()));
}

void ClothRenderer::UpdateTransformInfo()
{
    m_TransformInfo.worldMatrix.SetIdentity();
    m_TransformInfo.invScale = 1.0f;
    m_TransformInfo.transformType = 0;
    if (m_ClothBoundsDirty)
        UpdateBounds();
    m_TransformInfo.worldAABB = m_Bounds;
    Matrix4x4f toLocal;
    if (Transform* t = QueryComponent<Transform>())
    {
        t->GetWorldToLocalMatrixNoScale(toLocal);
        // With vertices already in world space, the local box is derived from the world box.
        TransformAABB(m_Bounds, toLocal, m_TransformInfo.localAABB);
    }
    else
        m_TransformInfo.localAABB = m_Bounds;
}

void ClothRenderer::BecameVisible()
{
    Renderer::BecameVisible();
    // Resumes only a cloth that BecameInvisible paused. The option itself is not tested, so
    // switching it off while hidden still lets the cloth resume.
    if (!m_PausedByVisibility)
        return;
    m_PausedByVisibility = false;
    if (Quarn::InteractiveCloth* cloth = FindCloth())
        cloth->PauseSimulation(false);
}

void ClothRenderer::BecameInvisible()
{
    Renderer::BecameInvisible();
    if (!m_PauseWhenNotVisible || m_PausedByVisibility)
        return;
    // The flag is set only when a cloth was found and paused, so it stays paired with a real
    // PauseSimulation call.
    if (Quarn::InteractiveCloth* cloth = FindCloth())
    {
        m_PausedByVisibility = true;
        cloth->PauseSimulation(true);
    }
}

void RegisterClassCallbacks_ClothRenderer()
{
    RegisterClassCallbacks(ClothRenderer::kClassID, &RegisterObjectClass<ClothRenderer>, nullptr, nullptr, nullptr);
}
