// Render textures (class 84): textures the engine renders into. Each owns up to three device
// surfaces (colour, anti-aliasing resolve, depth), made lazily after the checks of Create,
// and makes itself or the back buffer the current target. Every awakened render texture is
// listed so that a device reset can drop all surfaces. Settings change only while no surface
// exists. Main thread only.
#pragma once

#include "Runtime/Textures/Texture.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>

// Render-texture colour formats 0-20 (GfxDevice.h names the common ones); 1 and 3 are depth.
constexpr int kRTFormatDefaultHDR = 9;
constexpr int kRTFormatLastValid = 20;

bool IsDepthRenderTextureFormat(int format);
int GetRenderTextureFormatBytesPerPixel(int format);
int GetDepthFormatBytesPerPixel(int depthFormat);
int EstimateRenderTextureSize(int width, int height, int volumeDepth, int colorFormat, int depthFormat, int dimension, bool mipmap);

class RenderTexture;
struct RenderTextureListNode : ListNode<RenderTextureListNode>
{
    RenderTexture* texture = nullptr;
};

class RenderTexture : public Texture
{
    QUARN_DECLARE_OBJECT_CLASS(RenderTexture, Texture, 84, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    RenderTexture(MemLabelId label, ObjectCreationMode mode);
    ~RenderTexture() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    int GetRuntimeMemorySize() const override;

    int GetTextureDimension() const override { return m_Dimension; }
    bool CopyImageOut(ImageReference&, int) override { return false; }
    int GetPixelWidth() const override { return m_Width; }
    int GetPixelHeight() const override { return m_Height; }
    bool HasMipmaps() const override { return m_MipMap; }
    int GetMipmapCount() const override { return 1; }
    void ApplyTextureSettings() override;
    void ReleaseDeviceTexture(bool) override {}
    void RestoreDeviceTexture() override {}
    void UploadPixels(bool) override {}

    static bool IsEnabled();
    bool Create();
    static RenderTexture* CreateIfNeeded(RenderTexture* rt);
    bool IsCreated() const { return m_ColorHandle || m_DepthHandle; }
    static bool SetActive(RenderTexture* rt, int mipLevel = 0, int cubeFace = -1, uint32_t flags = 0);
    static bool SetActiveSurfaces(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, RenderTexture* rt, int mipLevel, int cubeFace,
                                  uint32_t flags);
    static RenderTexture* GetActive();
    void ResolveAntiAliasing();
    void Release();
    void ReleaseSurfaces();
    static void DiscardContents(RenderTexture* rt, bool color, bool depth);
    void DiscardContents();
    void GrabPixels(int x, int y, int width, int height);
    void FixTexelSizeSign(bool upright);
    void BindToGlobalProperty(int propertyName);
    static void ReleaseAllRenderTextures();
    void UpdateTexelSize();

    // --- Settings (refused once created) ---
    void SetWidth(int width);
    void SetHeight(int height);
    void SetDepthFormat(int format);
    void SetColorFormat(int format);
    void SetDimension(int dimension);
    void SetAntiAliasing(int samples);
    void SetMipMap(bool mipmap);
    void SetSRGBReadWrite(bool srgb);
    void SetVolumeDepth(int depth) { m_VolumeDepth = depth; }
    void SetGenerateMips(bool v) { m_GenerateMips = v; }
    void SetDiscardOnReuse(bool v) { m_DiscardOnReuse = v; }
    void SetDepthSurfaceOption(bool v) { m_DepthSurfaceOption = v; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetDepthFormat() const { return m_DepthFormat; }
    int GetColorFormat() const { return m_ColorFormat; }
    int GetAntiAliasing() const { return m_AntiAliasing; }
    bool GetSRGBReadWrite() const { return m_SRGB; }
    bool GetDiscardOnReuse() const { return m_DiscardOnReuse; }
    bool GetDepthSurfaceOption() const { return m_DepthSurfaceOption; }
    RenderSurfaceHandle GetColorSurfaceHandle() const { return m_ColorHandle; }
    RenderSurfaceHandle GetResolveSurfaceHandle() const { return m_ResolveHandle; }
    RenderSurfaceHandle GetDepthSurfaceHandle() const { return m_DepthHandle; }
    TextureID GetDepthTextureID() const { return m_DepthTexID; }
    bool IsDepthATexture() const { return m_DepthIsTexture; }

    // Bytes the created render textures hold on the device.
    static int64_t GetRenderTextureMemory();
    static int GetRenderTextureCount();
    // Where the back buffer's viewport comes from when it becomes the target (the screen's
    // window rectangle); without a source the viewport is left alone.
    typedef void (*WindowRectSource)(int& x, int& y, int& width, int& height);
    static void SetWindowRectSource(WindowRectSource source);

private:
    bool RefuseWhenCreated(const char* message) const;

    int m_Width = 256;
    int m_Height = 256;
    int m_AntiAliasing = 1;
    int m_VolumeDepth = 1;
    int m_ColorFormat = 0;
    int m_DepthFormat = 2;
    int m_Dimension = 2;
    bool m_MipMap = false;
    bool m_GenerateMips = true;
    bool m_SRGB = false;
    bool m_DiscardOnReuse = false;
    bool m_DepthSurfaceOption = false;
    TextureID m_DepthTexID = 0;
    RenderSurfaceHandle m_ColorHandle = nullptr;
    RenderSurfaceHandle m_ResolveHandle = nullptr;
    RenderSurfaceHandle m_DepthHandle = nullptr;
    int m_SizeEstimate = 0;
    RenderTextureListNode m_ListNode;
    bool m_DepthIsTexture = false;
};

// The device's sRGB write for a target: on in linear space for the back buffer and for
// render textures with their sRGB flag.
void SetSRGBWriteForTarget(RenderTexture* rt);

void RegisterClassCallbacks_RenderTexture();

// After the graphics device was lost and recreated: textures are released and uploaded again
// (reloadTextures) and render textures drop their surfaces, made anew on next use.
void OnGraphicsDeviceReset(bool reloadTextures, bool releaseRenderTextures);
