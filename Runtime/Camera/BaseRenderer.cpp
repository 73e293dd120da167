#include "Runtime/Camera/BaseRenderer.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/MurmurHash.h"

BaseRenderer::BaseRenderer(uint8_t rendererType) : m_RendererType(rendererType) {}

void BaseRenderer::SetLightmapIndex(int index)
{
    if (index == -1)
        m_LightmapIndex = 255;
    else if (index >= 0 && index < 256)
        m_LightmapIndex = uint8_t(index);
    else
    {
        m_LightmapIndex = 255;
        ErrorString("Lightmap index must be less than 256");
    }
}

void BaseRenderer::UpdateCustomPropertiesHash()
{
    if (!m_CustomProperties)
    {
        m_CustomPropertiesHash = 0;
        return;
    }
    const dynamic_array<float>& values = m_CustomProperties->values;
    m_CustomPropertiesHash = MurmurHash2(values.data(), values.size() * sizeof(float), 0x9747b28c);
}
