#include "Runtime/Textures/LowerResBlit.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/ShaderLanguage/TexEnv.h"
#include "Runtime/Textures/RenderTexture.h"

#include <cstring>

namespace
{
// The blit's texture object, kept by instance ID: it is an ordinary object, which the
// clean-up that destroys every object (or a script's destroy) may take.
int gInstanceID = 0;
GraphicsBlitCopyOverride gCopyOverride = nullptr;
} // namespace

void SetGraphicsBlitCopyOverride(GraphicsBlitCopyOverride copy) { gCopyOverride = copy; }

void LowerResBlitTexture::Retarget(unsigned glTexture, int width, int height)
{
    if (IsGfxDeviceCreated())
        GetGfxDevice().RegisterNativeTexture(m_TexID, glTexture);
    m_Width = width;
    m_Height = height;
    m_TexelSizeX = width ? 1.0f / float(width) : 1.0f;
    m_TexelSizeY = height ? 1.0f / float(height) : 1.0f;
}

LowerResBlitTexture* CreateLowerResBlitTexture(AwakeFromLoadMode mode, MemLabelId label)
{
    void* memory = QUARN_MALLOC_ALIGNED(label, sizeof(LowerResBlitTexture), 16);
    LowerResBlitTexture* t = new (memory) LowerResBlitTexture(label, kCreateObjectDefault);
    t->AssignNewInstanceID();
    t->Reset();
    t->AwakeAfterLoad(mode);
    return t;
}

void DrawBlitQuad(GfxDevice& device, bool flipped, float u, float v)
{
    const float a = flipped ? v : 0.0f, b = flipped ? 0.0f : v;
    device.ImmediateBegin(kPrimitiveQuads);
    device.ImmediateColor(1, 1, 1, 1);
    device.ImmediateTexCoordAll(0, a, 0);
    device.ImmediateVertex(0, 0, 0.1f);
    device.ImmediateTexCoordAll(0, b, 0);
    device.ImmediateVertex(0, 1, 0.1f);
    device.ImmediateTexCoordAll(u, b, 0);
    device.ImmediateVertex(1, 1, 0.1f);
    device.ImmediateTexCoordAll(u, a, 0);
    device.ImmediateVertex(1, 0, 0.1f);
    device.ImmediateEnd();
}

BlitMatrixScope::BlitMatrixScope(GfxDevice& device)
    : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
    Matrix4x4f projection, identity;
    float* m = projection.GetPtr();
    std::memset(m, 0, sizeof(float) * 16);
    m[0] = 2.0f;
    m[5] = 2.0f;
    m[10] = -2.0f / 101.0f;
    m[12] = -1.0f;
    m[13] = -1.0f;
    m[14] = -99.0f / 101.0f;
    m[15] = 1.0f;
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(identity);
    device.SetWorldMatrix(identity);
}

BlitMatrixScope::~BlitMatrixScope()
{
    m_Device.SetWorldMatrix(m_World);
    m_Device.SetViewMatrix(m_View);
    m_Device.SetProjectionMatrix(m_Projection);
}

void GraphicsBlitCopy(Texture* source, RenderTexture* destination)
{
    if (!IsGfxDeviceCreated() || !source)
        return;
    if (gCopyOverride && gCopyOverride(source, destination))
        return;
    GfxDevice& device = GetGfxDevice();
    RenderTexture::SetActive(destination);
    const bool flipped = source->GetTexelSizeY() < 0;
    BlitMatrixScope matrices(device);

    GfxBlendState blend;
    device.SetBlendState(device.CreateBlendState(blend), 0.0f);
    GfxDepthState depth;
    depth.depthFunc = kFuncAlways;
    depth.depthWrite = 0;
    device.SetDepthState(device.CreateDepthState(depth));
    GfxRasterState raster;
    raster.cullMode = kCullOff;
    device.SetRasterState(device.CreateRasterState(raster));

    Chromaton::PropertySheet sheet;
    Chromaton::FastPropertyName name;
    name.Init("_MainTex");
    sheet.SetTexture(name.index, source->GetDeviceTextureID(), kTexDim2D);
    FixedFunctionTextureStage stage;
    stage.textureName = name.index;
    TextureCombinersHandle* combiners = device.CreateTextureCombiners(1, &stage);
    device.SetTextureCombiners(combiners, &sheet);
    DrawBlitQuad(device, flipped, 1.0f, 1.0f);
    device.DeleteTextureCombiners(combiners);
}

// The copy covers the layer through the device's viewport, which is put back afterwards; the
// render manager's window rectangle is left alone, because setting it tells every camera,
// which would recompute itself twice a frame for a copy that uses none (the cameras' rectangle
// after the present is the one before it either way). The instance's retargeting is
// BindLowerResBlitTexture; invalidating the device's state resets its cached depth test
// (ResetGLDepthTestState) with the rest.
void BlitLowerResTargetToBackbuffer(unsigned glTexture, int targetWidth, int targetHeight, int systemWidth, int systemHeight)
{
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    int savedViewport[4];
    device.GetViewport(savedViewport);
    LowerResBlitTexture* instance = gInstanceID ? dynamic_cast<LowerResBlitTexture*>(LookupInstanceID(gInstanceID)) : nullptr;
    if (!instance)
    {
        instance = CreateLowerResBlitTexture(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemBaseObject);
        instance->SetHideFlags(13);
        gInstanceID = instance->GetInstanceID();
    }
    instance->Retarget(glTexture, targetWidth, targetHeight);
    device.SetViewport(0, 0, systemWidth, systemHeight);
    device.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    device.InvalidateState();
    // The device's texture parameters follow the texture's own: linear filtering, clamped edges.
    device.SetTextureParams(instance->GetDeviceTextureID(), kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, false);
    GraphicsBlitCopy(instance, nullptr);
    device.SetViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
}
