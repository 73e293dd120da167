/*
 * Turns the stored settings of a render texture into device surfaces and switches the device
 * between those surfaces and the back buffer. Settings are filled by loading or by the setters,
 * AwakeAfterLoad brings them into range and lists the object, and Create makes the surfaces,
 * usually on the first SetActive through CreateIfNeeded. SetActive picks handles and passes them
 * to SetActiveSurfaces, which resolves the texture being left, sets the targets and then the
 * viewport. Having a colour or depth handle is what counts as created: it blocks most setters
 * until ReleaseSurfaces clears the handles. The list of textures and the byte total are shared by
 * all instances and have no lock.
 */
#include "Runtime/Textures/RenderTexture.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GLES20/RenderSurfaceGLES20.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Serialize/TransferBool.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/ShaderLanguage/TexEnv.h"
#include "Runtime/Graphics/PixelFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>

namespace
{
List<RenderTextureListNode>& AllRenderTextures()
{
    // Built on the first call, so the list is ready however early the first render texture is
    // awakened.
    static List<RenderTextureListNode> list;
    return list;
}

// Sum of m_SizeEstimate over the created textures: Create adds to it and ReleaseSurfaces
// subtracts.
int64_t gRenderTextureMemory = 0;
RenderTexture::WindowRectSource gWindowRectSource = nullptr;

// This device (OpenGL ES 2.0) builds mip chains of render textures itself and cannot render
// into volume textures.
constexpr bool kHasAutoMipMaps = true;
constexpr bool kHasVolumeRenderTextures = false;

// Formats that sample with point filtering unless the device can filter them.
bool NeedsPointFilter(int format)
{
    if (format == kRTFormatARGBHalf || format == 13 || format == 15)
        return !gGraphicsCaps.hasHalfFloatLinear;
    // Depth formats stay on point filtering whatever the device can filter.
    return format == kRTFormatDepth || format == kRTFormatShadowMap;
}

// True when the texture's content lives in the depth surface itself and can be sampled from there.
// Create then hands the main texture ID to the depth surface, and the size estimate counts no
// colour bytes.
bool IsNativeDepth(int format)
{
    return (format == kRTFormatShadowMap && gGraphicsCaps.hasShadowCompareSamplers) ||
           (format == kRTFormatDepth && gGraphicsCaps.hasNativeDepthTexture);
}
} // namespace

bool IsDepthRenderTextureFormat(int format) { return format == kRTFormatDepth || format == kRTFormatShadowMap; }

int GetRenderTextureFormatBytesPerPixel(int format)
{
    static const int kBytes[21] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8, 16, 8, 4, 4, 2, 1, 16, 8, 4, 4};
    // The range check keeps an unknown format from reading past the 21 entries; it counts as 0
    // bytes.
    return format >= 0 && format <= kRTFormatLastValid ? kBytes[format] : 0;
}

int GetDepthFormatBytesPerPixel(int depthFormat) { return depthFormat == 1 ? 2 : (depthFormat == 2 ? 4 : 0); }

// Adds colour and depth bytes for one sample per pixel; GetRuntimeMemorySize multiplies by the
// sample count. For 256 x 256 with colour format 0, depth format 2 and mip maps, colour is 262144
// + 87381 = 349525 bytes, depth is 262144, and the total is 611669.
int EstimateRenderTextureSize(int width, int height, int volumeDepth, int colorFormat, int depthFormat, int dimension, bool mipmap)
{
    // Widened to 64 bits before multiplying, since large sizes times 16 bytes and six faces would
    // overflow an int.
    int64_t colour = IsNativeDepth(colorFormat) ? 0 : int64_t(GetRenderTextureFormatBytesPerPixel(colorFormat)) * width * height;
    if (dimension == kTexDimCUBE)
        colour *= 6;
    else if (dimension == kTexDim3D)
        colour *= volumeDepth;
    // Each mip level has a quarter of the pixels of the one above, and 1/4 + 1/16 + ... approaches
    // 1/3.
    if (mipmap && kHasAutoMipMaps)
        colour += colour / 3;
    const int64_t total = colour + int64_t(GetDepthFormatBytesPerPixel(depthFormat)) * width * height;
    return int(std::min<int64_t>(total, INT32_MAX));
}

// The depth texture ID is reserved here for the object's whole life, so it stays the same when
// surfaces are released and made again. The object joins the list of render textures only in
// AwakeAfterLoad.
RenderTexture::RenderTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode)
{
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    m_ListNode.texture = this;
    if (IsGfxDeviceCreated())
        m_DepthTexID = GetGfxDevice().CreateTextureID();
    else
    {
        // Without a device, IDs come from a private counter, the first being 0x60000001, so that
        // each object still has a distinct nonzero one.
        static uint32_t next = 0x60000000;
        m_DepthTexID = TextureID(++next);
    }
}

// Surfaces go first, while the device can still destroy them. The node must leave the list before
// the memory is freed, or ReleaseAllRenderTextures would walk into a dead object.
RenderTexture::~RenderTexture()
{
    if (IsGfxDeviceCreated())
        Release();
    m_ListNode.RemoveFromList();
    if (m_DepthTexID)
    {
        UnregisterDeviceTextureID(m_DepthTexID);
        if (IsGfxDeviceCreated())
            GetGfxDevice().FreeTextureID(m_DepthTexID);
        m_DepthTexID = 0;
    }
}

int RenderTexture::GetRuntimeMemorySize() const
{
    return EstimateRenderTextureSize(m_Width, m_Height, m_VolumeDepth, m_ColorFormat, m_DepthFormat, m_Dimension, m_MipMap) * m_AntiAliasing;
}

// Brings loaded or code-set values into a range that Create can work with. The order matters:
// sides are fixed before the power-of-two test for wrapping, and the texel size is computed last
// from the final sides.
void RenderTexture::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (m_Width < 2)
        m_Width = 1;
    if (m_Height < 2)
        m_Height = 1;
    if (m_VolumeDepth < 2)
        m_VolumeDepth = 1;
    m_AntiAliasing = std::min(std::max(m_AntiAliasing, 1), 8);
    if (IsDepthRenderTextureFormat(m_ColorFormat))
        m_MipMap = false;
    // Cube faces are square, so the width wins: 256 x 128 becomes 256 x 256.
    if (m_Dimension == kTexDimCUBE)
        m_Height = m_Width;
    // Repeat wrapping is kept only for power-of-two sides, because OpenGL ES 2.0 by itself samples
    // other sizes only with clamping. Depth formats are clamped at any size.
    if (((!IsPowerOfTwoSide(m_Width) || !IsPowerOfTwoSide(m_Height)) && m_TextureSettings.m_WrapMode == kTexWrapRepeat) || IsDepthRenderTextureFormat(m_ColorFormat))
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
    if (NeedsPointFilter(m_ColorFormat))
        m_TextureSettings.m_FilterMode = kTexFilterNearest;
    AllRenderTextures().PushBack(m_ListNode);
    UpdateTexelSize();
}

// Recomputes one texel's size in texture coordinates, for example 1/256 for a side of 256. The
// result is positive, so a sign set by FixTexelSizeSign is lost and must be applied again. A zero
// side keeps the former values and avoids a division by zero.
void RenderTexture::UpdateTexelSize()
{
    m_UVScaleX = m_UVScaleY = 1.0f;
    NotifyUVScaleChanged();
    if (m_Width != 0 && m_Height != 0)
    {
        m_TexelSizeX = 1.0f / float(m_Width);
        m_TexelSizeY = 1.0f / float(m_Height);
    }
}

// Relies on m_DepthIsTexture, so Create decides that flag before calling here. When depth is a
// texture of its own, it receives the same filter and wrap settings as the colour texture.
void RenderTexture::ApplyTextureSettings()
{
    if (IsDepthRenderTextureFormat(m_ColorFormat) || m_DepthIsTexture)
        m_TextureSettings.m_Aniso = 0;
    // The texture's own colour space counts only while the project renders in linear space (1);
    // otherwise 0 is passed.
    const int colorSpace = GetActiveColorSpace() == 1 ? m_ColorSpace : 0;
    m_TextureSettings.Apply(m_TexID, m_Dimension, HasMipmaps(), colorSpace);
    if (m_DepthIsTexture)
        m_TextureSettings.Apply(m_DepthTexID, m_Dimension, HasMipmaps(), colorSpace);
    NotifyMipBiasChanged();
}

bool RenderTexture::IsEnabled() { return IsGfxDeviceCreated() && gGraphicsCaps.hasRenderToTexture; }

// Checks run from the cheap ones on the settings to those that ask the device, and nothing is
// allocated until all have passed. A false return after the first check leaves the texture without
// surfaces, because old ones are dropped at the start.
bool RenderTexture::Create()
{
    if (!IsEnabled())
        return false;
    // Old surfaces must go before new handles overwrite them, otherwise they would leak and their
    // bytes would stay in the total.
    ReleaseSurfaces();
    if (m_Width <= 0 || m_Height <= 0)
    {
        ErrorString("RenderTexture.Create failed: width & height must be larger than 0");
        return false;
    }
    if (m_Dimension == kTexDimCUBE && (!IsPowerOfTwoSide(m_Width) || !IsPowerOfTwoSide(m_Height) || m_Width != m_Height))
    {
        ErrorString("RenderTexture.Create failed: cube maps must be power of two and width must match height");
        return false;
    }
    // Colour formats outside the table would index past the device's support list.
    if (m_ColorFormat < 0 || m_ColorFormat > kRTFormatLastValid || m_DepthFormat < 0 || m_DepthFormat > 2)
    {
        ErrorString("RenderTexture.Create failed: format unsupported.");
        return false;
    }
    GfxDevice& device = GetGfxDevice();
    // An oversized power-of-two texture is shrunk rather than refused. Where the device stops at
    // 2048, 4096 x 1024 becomes 2048 x 512. The smaller size is written to m_Width and m_Height,
    // so callers see it afterwards.
    if (!device.IsRenderTargetSizeSupported(m_Width, m_Height))
    {
        if (!IsPowerOfTwoSide(m_Width) || !IsPowerOfTwoSide(m_Height))
        {
            ErrorString("RenderTexture.Create failed: requested size is too large.");
            return false;
        }
        // The loop below never goes under 4 pixels a side, so with a limit of 3 or less it would
        // not end.
        if (gGraphicsCaps.maxRenderTextureSize <= 3)
        {
            ErrorString("RenderTexture.Create failed: maxRenderTextureSize is too small");
            return false;
        }
        while (!device.IsRenderTargetSizeSupported(m_Width, m_Height))
        {
            m_Width = std::max(4, m_Width / 2);
            m_Height = std::max(4, m_Height / 2);
        }
    }
    if (!gGraphicsCaps.supportsRenderTextureFormat[m_ColorFormat])
    {
        ErrorString("RenderTexture.Create failed: format unsupported.");
        return false;
    }
    // Tested after the shrinking above, so it describes the size that is really created.
    const bool pot = IsPowerOfTwoSide(m_Width) && IsPowerOfTwoSide(m_Height);
    if (!pot && gGraphicsCaps.npotRenderTextureSupport == kNPOTNone)
    {
        ErrorString("RenderTexture.Create failed: non-power-of-two sizes not supported.");
        return false;
    }
    if (m_Dimension == kTexDimCUBE && (!gGraphicsCaps.hasRenderToCubemap || IsDepthRenderTextureFormat(m_ColorFormat)))
    {
        ErrorString("RenderTexture.Create failed: cubemap not supported.");
        return false;
    }
    if (m_Dimension == kTexDim3D && !kHasVolumeRenderTextures)
    {
        ErrorString("RenderTexture.Create failed: volume texture not supported.");
        return false;
    }

    const bool mipmapped = m_MipMap && kHasAutoMipMaps;
    // Only 2D targets are multisampled; cube maps get one sample whatever m_AntiAliasing says.
    const int samples = (m_Dimension == kTexDim2D && gGraphicsCaps.hasMultiSample) ? std::min(m_AntiAliasing, 8) : 1;
    const bool nativeDepth = IsNativeDepth(m_ColorFormat);
    TextureID colorTex = 0, resolveTex = 0, depthTex = 0;
    // The main texture ID, the one shaders sample, goes to the surface that ends up with the
    // readable image: depth for native depth formats, colour with one sample, and the resolve
    // surface with several.
    if (nativeDepth)
        depthTex = m_TexID;
    else if (samples <= 1)
        colorTex = m_TexID;
    else
        resolveTex = m_TexID;
    // Cleared on each creation, since the settings may have changed since the last one.
    m_DepthIsTexture = false;
    // Beside an ordinary colour target, a depth buffer becomes a readable texture of its own when
    // the target is 2D with one sample and the device supports it.
    if (!nativeDepth && m_Dimension == kTexDim2D && m_DepthFormat != 0 && samples <= 1 && gGraphicsCaps.hasNativeDepthTexture)
    {
        m_DepthIsTexture = true;
        depthTex = m_DepthTexID;
    }

    uint32_t colorFlags = 0;
    if (m_SRGB)
        colorFlags |= kSurfaceCreateSRGB;
    // Mip storage is asked for only with power-of-two sides and a single sample.
    if (mipmapped && pot && samples <= 1)
        colorFlags |= kSurfaceCreateMipmap;
    if (m_GenerateMips)
        colorFlags |= kSurfaceCreateAutoGenMips;
    // With one sample, colorTex is left at 0 only for a native depth format, so this marks the
    // colour surface that has no texture behind it.
    if (colorTex == 0 && samples <= 1)
        colorFlags |= 1u << 6;
    // A native depth texture still gets its colour surface (without a texture): the target is
    // then a framebuffer of its own with the depth texture attached, not the back buffer.
    m_ColorHandle = device.CreateRenderColorSurface(colorTex, m_Width, m_Height, samples, m_Dimension, m_ColorFormat, colorFlags);
    // Needed only where the device does not resolve by itself. Without this surface,
    // ResolveAntiAliasing does nothing.
    if (samples > 1 && !gGraphicsCaps.hasMultiSampleAutoResolve)
        m_ResolveHandle = device.CreateRenderColorSurface(resolveTex, m_Width, m_Height, 1, m_Dimension, m_ColorFormat, colorFlags);
    uint32_t depthFlags = 0;
    if (m_DepthSurfaceOption)
        depthFlags |= 1u << 5;
    if (m_ColorFormat == kRTFormatShadowMap)
        depthFlags |= kSurfaceCreateShadowmap;
    m_DepthHandle = device.CreateRenderDepthSurface(depthTex, m_Width, m_Height, samples, m_Dimension, nativeDepth ? m_DepthFormat : m_DepthFormat,
                                                    depthFlags);
    // One surface is enough to go on, which matches IsCreated; only the loss of both is a failure.
    if (!m_ColorHandle && !m_DepthHandle)
    {
        ErrorString("RenderTexture.Create failed");
        return false;
    }
    // The estimate is stored so that ReleaseSurfaces subtracts exactly what was added, even if the
    // fields differ by then.
    m_SizeEstimate = GetRuntimeMemorySize();
    gRenderTextureMemory += m_SizeEstimate;
    if (m_DiscardOnReuse)
    {
        if (m_ColorHandle)
            device.SetSurfaceFlags(m_ColorHandle, 2, uint32_t(-4));
        if (m_DepthHandle)
            device.SetSurfaceFlags(m_DepthHandle, 2, uint32_t(-4));
    }
    SetSRGBFlag(m_SRGB ? 1 : 0);
    // Filter and wrap settings belong to the device textures, so they are applied after the
    // surfaces exist.
    ApplyTextureSettings();
    UpdateTexelSize();
    return true;
}

// Returns a texture that has surfaces, or null for a null argument, a device without render
// textures or a failed Create. SetActive treats null as the back buffer, so a texture that cannot
// be created sends rendering there.
RenderTexture* RenderTexture::CreateIfNeeded(RenderTexture* rt)
{
    if (!rt || !IsEnabled())
        return nullptr;
    if (rt->IsCreated())
        return rt;
    rt->Create();
    return rt->IsCreated() ? rt : nullptr;
}

bool RenderTexture::SetActive(RenderTexture* rt, int mipLevel, int cubeFace, uint32_t flags)
{
    if (!IsGfxDeviceCreated())
        return false;
    GfxDevice& device = GetGfxDevice();
    rt = CreateIfNeeded(rt);
    RenderSurfaceHandle color, depth;
    if (rt)
    {
        color = rt->m_ColorHandle;
        depth = rt->m_DepthHandle;
        // Without mip maps there is only level 0 to render into.
        if (!rt->HasMipmaps())
            mipLevel = 0;
    }
    else
    {
        color = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
        mipLevel = 0;
    }
    return SetActiveSurfaces(1, &color, depth, rt, mipLevel, cubeFace, flags);
}

// Returns true when the active texture was set anew, and false when the same render texture
// surfaces were already bound. Needs at least one entry in `colors`, and may overwrite the
// caller's array. Bit 0 of `flags` keeps the viewport, bit 1 forces a resolve, and bits 2 and 3 go
// on to the device.
bool RenderTexture::SetActiveSurfaces(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, RenderTexture* rt, int mipLevel,
                                      int cubeFace, uint32_t flags)
{
    GfxDevice& device = GetGfxDevice();
    if (!IsEnabled())
    {
        for (int i = 0; i < count; ++i)
            colors[i] = nullptr;
        colors[0] = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
    }
    const RenderSurfaceBase* first = colors[0];
    int width = 1, height = 1;
    // Back buffer surfaces keep the 1 x 1 size set above, which limits them to mip level 0.
    const bool renderTextureSurface = first && !first->backBuffer;
    if (renderTextureSurface)
    {
        width = first->width;
        height = first->height;
    }
    mipLevel = std::min(std::max(mipLevel, 0), CalculateMipMapCount(width, height, 1) - 1);
    const RenderSurfaceHandle previousColor = device.GetActiveRenderColorSurface(0);
    const RenderSurfaceHandle previousDepth = device.GetActiveRenderDepthSurface();
    // Must run before the targets change: the device still names the old texture as active here,
    // and its samples have to reach the resolve surface before anyone reads the image.
    if (colors[0] != previousColor || (flags & 2))
    {
        RenderTexture* active = device.GetActiveRenderTexture();
        if (active && active->m_AntiAliasing > 1)
            active->ResolveAntiAliasing();
    }
    // Bits 2 and 3 move down to 0 and 1, and bit 1 moves up to 3. For example, flags 6 gives 1 | 8
    // = 9.
    const uint32_t deviceFlags = ((flags >> 2) & 3) | ((flags & 2) << 2);
    device.SetRenderTargetsWithFlags(count, colors, depth, mipLevel, cubeFace, deviceFlags);
    // The device has already received the mip level and face above. The back buffer does not stop
    // here, so its viewport follows the window rectangle on each call.
    if (colors[0] == previousColor && depth == previousDepth && renderTextureSurface)
        return false;
    device.SetActiveRenderTexture(rt);
    if (!(flags & 1))
    {
        if (renderTextureSurface)
        {
            // Each level halves both sides: level 2 of 256 x 128 gets a 64 x 32 viewport.
            const int shift = std::min(mipLevel, 31);
            device.SetViewport(0, 0, width >> shift, height >> shift);
        }
        else if (gWindowRectSource)
        {
            int x = 0, y = 0, w = 0, h = 0;
            gWindowRectSource(x, y, w, h);
            device.SetViewport(x, y, w, h);
        }
    }
    return true;
}

RenderTexture* RenderTexture::GetActive() { return IsGfxDeviceCreated() ? GetGfxDevice().GetActiveRenderTexture() : nullptr; }

void RenderTexture::ResolveAntiAliasing()
{
    if (m_ResolveHandle)
        GetGfxDevice().ResolveColorSurface(m_ColorHandle, m_ResolveHandle);
}

// The device's pointer to an active texture must be cleared, because SetActiveSurfaces reads the
// sample count through it later, when this object may be gone.
void RenderTexture::Release()
{
    if (IsGfxDeviceCreated() && GetGfxDevice().GetActiveRenderTexture() == this)
    {
        ErrorString("Releasing render texture that is set to be RenderTexture.active!");
        GetGfxDevice().SetActiveRenderTexture(nullptr);
    }
    ReleaseSurfaces();
}

// Safe to repeat, since without handles it returns before touching the device or the byte total.
// Clearing the handles opens the setters again and lets CreateIfNeeded rebuild the surfaces.
void RenderTexture::ReleaseSurfaces()
{
    if (!IsCreated())
        return;
    gRenderTextureMemory -= m_SizeEstimate;
    m_SizeEstimate = 0;
    GfxDevice& device = GetGfxDevice();
    if (m_ColorHandle)
        device.DestroyRenderSurface(m_ColorHandle);
    if (m_ResolveHandle)
        device.DestroyRenderSurface(m_ResolveHandle);
    if (m_DepthHandle)
        device.DestroyRenderSurface(m_DepthHandle);
    m_ColorHandle = m_ResolveHandle = m_DepthHandle = nullptr;
}

// Tells the device that the current pixels are no longer needed; the surfaces themselves stay. A
// null texture means the back buffer, and `color` covers the resolve surface too. The device must
// exist.
void RenderTexture::DiscardContents(RenderTexture* rt, bool color, bool depth)
{
    GfxDevice& device = GetGfxDevice();
    if (!rt)
    {
        RenderSurfaceHandle c = device.GetBackBufferColorSurface(), d = device.GetBackBufferDepthSurface();
        if (color && c)
            device.DiscardContents(c);
        if (depth && d)
            device.DiscardContents(d);
        return;
    }
    if (color && rt->m_ColorHandle)
        device.DiscardContents(rt->m_ColorHandle);
    if (color && rt->m_ResolveHandle)
        device.DiscardContents(rt->m_ResolveHandle);
    if (depth && rt->m_DepthHandle)
        device.DiscardContents(rt->m_DepthHandle);
}

void RenderTexture::DiscardContents()
{
    if (IsCreated())
        DiscardContents(this, true, true);
}

// Copies a rectangle of the current target into this texture, making its surfaces first if needed.
// If that fails there is no target, and the call does nothing.
void RenderTexture::GrabPixels(int x, int y, int width, int height)
{
    if (!IsCreated())
        Create();
    // With anti-aliasing the copy goes to the resolve surface, the single-sample one that shaders
    // read.
    RenderSurfaceHandle target = m_AntiAliasing > 1 ? m_ResolveHandle : m_ColorHandle;
    if (!target)
        return;
    // A start left of the edge is cut off rather than moved: x = -10 with width 100 becomes x = 0
    // with width 90. The same holds for y.
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    // The copy can be no larger than this texture.
    width = std::min(width, m_Width);
    height = std::min(height, m_Height);
    GetGfxDevice().GrabIntoRenderTexture(target, m_DepthHandle, x, y, width, height);
}

// Stores the vertical orientation as the sign of the texel height, unless the device flips render
// textures itself. The magnitude is taken first, so repeated calls do not toggle the sign: 1/256
// with `upright` false stays at -1/256.
void RenderTexture::FixTexelSizeSign(bool upright)
{
    if (IsGfxDeviceCreated() && GetGfxDevice().GetRenderTextureFlip())
        return;
    const float size = m_TexelSizeY < 0 ? -m_TexelSizeY : m_TexelSizeY;
    m_TexelSizeY = upright ? size : -size;
}

void RenderTexture::BindToGlobalProperty(int propertyName)
{
    Chromaton::PropertySheet& sheet = Chromaton::GetGlobalProperties();
    sheet.SetTexture(propertyName, GetDeviceTextureID(), m_Dimension);
    if (Chromaton::TexEnv* env = sheet.FindTexEnv(propertyName))
    {
        // The slot may still carry the matrix and scale of an earlier texture; a render texture
        // covers its full 0 to 1 range, so both are reset.
        static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        env->SetMatrix(kIdentity);
        env->SetTextureScaleFactors(1.0f, 1.0f);
    }
}

// Drops the surfaces but keeps the objects and their list entries, so the walk is not disturbed
// and each texture can be created again.
void RenderTexture::ReleaseAllRenderTextures()
{
    if (!IsGfxDeviceCreated())
        return;
    // Leaving the active texture first keeps Release from reporting an error for it.
    SetActive(nullptr, 0, -1, 0);
    List<RenderTextureListNode>& list = AllRenderTextures();
    for (RenderTextureListNode* n = list.First(); n != list.End(); n = n->next)
        n->texture->Release();
}

int64_t RenderTexture::GetRenderTextureMemory() { return gRenderTextureMemory; }

// Counts awakened render textures, with or without surfaces, by walking the whole list.
int RenderTexture::GetRenderTextureCount()
{
    int n = 0;
    List<RenderTextureListNode>& list = AllRenderTextures();
    for (RenderTextureListNode* node = list.First(); node != list.End(); node = node->next)
        ++n;
    return n;
}

void RenderTexture::SetWindowRectSource(WindowRectSource source) { gWindowRectSource = source; }

// --- Settings ---

bool RenderTexture::RefuseWhenCreated(const char* message) const
{
    // Surfaces are built from the settings, so changing a setting under them would make the two
    // disagree. Callers must stop on true; the old value then stays.
    if (!IsCreated())
        return false;
    ErrorString(message);
    return true;
}

void RenderTexture::SetWidth(int width)
{
    if (RefuseWhenCreated("Resizing of render texture that is loaded not supported!"))
        return;
    m_Width = width;
    UpdateTexelSize();
}

void RenderTexture::SetHeight(int height)
{
    if (RefuseWhenCreated("Resizing of render texture that is loaded not supported!"))
        return;
    m_Height = height;
    UpdateTexelSize();
}

void RenderTexture::SetDepthFormat(int format)
{
    if (RefuseWhenCreated("Setting depth of render texture that is loaded not supported!"))
        return;
    m_DepthFormat = format;
}

void RenderTexture::SetColorFormat(int format)
{
    if (RefuseWhenCreated("Changing format of render texture that is loaded not supported!"))
        return;
    // Stored as a concrete format, because Create uses the number to index the device's support
    // table.
    if (format == kRTFormatDefault)
        format = IsGfxDeviceCreated() ? GetGfxDevice().GetDefaultRTFormat() : kRTFormatARGB32;
    m_ColorFormat = format;
    if (IsDepthRenderTextureFormat(format))
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetDimension(int dimension)
{
    // Setting the present value again is accepted even on a created texture, so the comparison
    // comes before the refusal.
    if (dimension == m_Dimension)
        return;
    if (RefuseWhenCreated("Setting dimension of already created render texture is not supported!"))
        return;
    m_Dimension = dimension;
}

void RenderTexture::SetAntiAliasing(int samples)
{
    if (samples == m_AntiAliasing)
        return;
    if (RefuseWhenCreated("Setting anti-aliasing of already created render texture is not supported!"))
        return;
    // An invalid count leaves the old one in place.
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8)
    {
        ErrorString("Invalid antiAliasing value (must be 1, 2, 4 or 8)");
        return;
    }
    m_AntiAliasing = samples;
}

void RenderTexture::SetMipMap(bool mipmap)
{
    // The request is first reduced to what is possible, then compared. Asking for mip maps on a
    // volume texture therefore counts as false and raises no error if they are already off.
    mipmap = mipmap && kHasAutoMipMaps;
    if (m_Dimension == kTexDim3D)
        mipmap = false;
    if (mipmap == m_MipMap)
        return;
    if (RefuseWhenCreated("Setting mipmap mode of render texture that is loaded not supported!"))
        return;
    m_MipMap = mipmap;
}

// The flag sticks only in linear colour space and never for the default HDR format. It tests the
// current colour format, so SetColorFormat has to come first.
void RenderTexture::SetSRGBReadWrite(bool srgb)
{
    if (RefuseWhenCreated("Changing srgb mode of render texture that is loaded not supported!"))
        return;
    const int hdr = IsGfxDeviceCreated() ? GetGfxDevice().GetDefaultHDRRTFormat() : kRTFormatARGBHalf;
    m_SRGB = srgb && GetActiveColorSpace() == 1 && m_ColorFormat != hdr;
}

void SetSRGBWriteForTarget(RenderTexture* rt)
{
    if (!IsGfxDeviceCreated())
        return;
    const bool linear = GetActiveColorSpace() == 1;
    GetGfxDevice().SetSRGBWrite(linear && (!rt || rt->GetSRGBReadWrite()));
}

template <typename TransferFunction>
void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The reference-remapping pass is skipped, as the fields here are plain values. Dimension and
    // volume depth are not transferred, so they keep what the object already has.
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_Width, "m_Width");
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_AntiAliasing, "m_AntiAliasing");
        transfer.Transfer(m_DepthFormat, "m_DepthFormat");
        transfer.Transfer(m_ColorFormat, "m_ColorFormat");
        TransferBool(transfer, m_MipMap, "m_MipMap");
        TransferBool(transfer, m_GenerateMips, "m_GenerateMips");
        TransferBool(transfer, m_SRGB, "m_SRGB");
        // Padding after the three bools; reading and writing share this order, so fields cannot be
        // moved without changing the stored layout.
        transfer.Align();
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        // Values from binary data are checked right after reading, before AwakeAfterLoad uses
        // them.
        if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
            m_TextureSettings.Validate();
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(RenderTexture)

void RegisterClassCallbacks_RenderTexture()
{
    RegisterClassCallbacks(RenderTexture::kClassID, [] { RegisterObjectClass<RenderTexture>(); }, nullptr, nullptr, nullptr);
}

// Render textures are dropped before the others are reloaded. The reload cannot refill them, since
// their upload and restore methods are empty; CreateIfNeeded makes their surfaces when they next
// become a target.
void OnGraphicsDeviceReset(bool reloadTextures, bool releaseRenderTextures)
{
    if (releaseRenderTextures)
        RenderTexture::ReleaseAllRenderTextures();
    if (reloadTextures)
        Texture::ReloadAllTextures(true, true);
}
