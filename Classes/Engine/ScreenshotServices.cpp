/*
 * Adapts the engine's device, cameras, textures and render manager to the abstract interfaces that
 * the screenshot code calls. DeviceReads copies pixels into the caller's image; SceneView hands
 * out CameraView and TextureView objects, which it owns and which forward to the engine objects
 * they refer to. StartScreenshotServices installs the two file-wide instances and
 * StopScreenshotServices removes them after any save has ended. The views are short-lived: a later
 * request to SceneView replaces the earlier ones.
 */
#include "Classes/Engine/ScreenshotServices.h"

#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Export/Screenshot.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Textures/Texture.h"

#include <cstring>
#include <memory>
#include <vector>

namespace Quarn
{
namespace
{
class DeviceReads final : public ScreenshotDevice
{
public:
    bool ReadbackImage(ScreenshotImageView& image, int left, int bottom, int width, int height, int destX, int destY) override
    {
        // Only images of format 4 are taken, which the copy below treats as four bytes a pixel.
        // The target rectangle must lie wholly inside the image: width 100 at destX 50 needs an
        // image at least 150 wide. The source position is not checked here.
        if (!IsGfxDeviceCreated() || image.format != 4 || width <= 0 || height <= 0 || destX < 0 || destY < 0 ||
            destX + width > image.width || destY + height > image.height)
            return false;
        // The device fills a tightly packed block, while the image may have longer rows or receive
        // only a tile of a larger picture, so the pixels go through this buffer. A failed capture
        // leaves the image untouched.
        std::vector<uint8_t> rows(size_t(width) * size_t(height) * 4);
        if (!GetGfxDevice().CaptureScreenshot(left, bottom, width, height, rows.data()))
            return false;
        // Rows keep their order, without a flip. With rowBytes 40, destX 2 and destY 1, the first
        // row lands at byte 1 * 40 + 2 * 4 = 48.
        for (int y = 0; y < height; ++y)
            std::memcpy(image.pixels + size_t(destY + y) * size_t(image.rowBytes) + size_t(destX) * 4, rows.data() + size_t(y) * size_t(width) * 4,
                        size_t(width) * 4);
        return true;
    }
};

// Holds a reference, not ownership: the camera must outlive the view. Changes go straight to the
// live camera, so whoever alters the viewport or projection for a capture has to put it back.
class CameraView final : public ScreenshotCamera
{
public:
    explicit CameraView(Camera& camera) : m_Camera(camera) {}
    int GetInstanceID() override { return m_Camera.GetInstanceID(); }
    ScreenshotRect GetNormalizedViewportRect() override { return FromRect(m_Camera.GetNormalizedViewportRect()); }
    void SetNormalizedViewportRect(const ScreenshotRect& r) override { m_Camera.SetNormalizedViewportRect(Rectf(r.x, r.y, r.width, r.height)); }
    void ResetProjectionMatrix() override { m_Camera.ResetProjectionMatrix(); }
    ScreenshotRect GetScreenViewportRect() override { return FromRect(m_Camera.GetScreenViewportRect()); }
    void GetProjectionMatrix(float columnMajor[16]) override
    {
        // Elements are copied in the matrix's own index order, with no transposing, and
        // SetProjectionMatrix does the same, so a matrix read here can be written back unchanged.
        const Matrix4x4f& m = m_Camera.GetProjectionMatrix();
        for (int i = 0; i < 16; ++i)
            columnMajor[i] = m[i];
    }
    void SetProjectionMatrix(const float columnMajor[16]) override
    {
        Matrix4x4f m;
        for (int i = 0; i < 16; ++i)
            m[i] = columnMajor[i];
        m_Camera.SetProjectionMatrix(m);
    }
    bool IsOrthographic() override { return m_Camera.GetOrthographic(); }

private:
    static ScreenshotRect FromRect(const Rectf& r) { return ScreenshotRect{r.x, r.y, r.width, r.height}; }
    Camera& m_Camera;
};

class TextureView final : public ScreenshotTexture
{
public:
    explicit TextureView(Texture& texture) : m_Texture(texture) {}
    float GetMipMapBias() override { return m_Texture.GetMipBias(); }
    void SetMipMapBias(float bias) override { m_Texture.SetMipBias(bias); }
    bool HasMipMap() override { return m_Texture.HasMipmaps(); }
    void ApplySettings() override { m_Texture.ApplyTextureSettings(); }

private:
    Texture& m_Texture;
};

class SceneView final : public ScreenshotScene
{
public:
    void GetWindowRect(int& x, int& y, int& width, int& height) override
    {
        // Without a render manager the caller gets an empty rectangle. The casts drop fractions: a
        // width of 639.9 becomes 639.
        x = y = width = height = 0;
        if (RenderManager* manager = GetRenderManagerPtr())
        {
            const Rectf& r = manager->GetWindowRect();
            x = int(r.x);
            y = int(r.y);
            width = int(r.width);
            height = int(r.height);
        }
    }
    std::vector<ScreenshotCamera*> GetCameras() override
    {
        // Frees the views of the previous call, so pointers from an earlier list must not be used
        // any more.
        m_Cameras.clear();
        std::vector<ScreenshotCamera*> out;
        if (RenderManager* manager = GetRenderManagerPtr())
            for (Camera* camera : manager->GetOnscreenCameras())
            {
                // Each view has its own heap allocation, so the pointers in the returned list stay
                // valid when m_Cameras grows and moves its elements.
                m_Cameras.push_back(std::make_unique<CameraView>(*camera));
                out.push_back(m_Cameras.back().get());
            }
        return out;
    }
    std::vector<int> GetTextureIDs() override
    {
        std::vector<Object*> textures;
        Object::FindObjectsOfType(Texture::kClassID, &textures, false);
        std::vector<int> ids;
        ids.reserve(textures.size());
        for (Object* texture : textures)
            ids.push_back(texture->GetInstanceID());
        return ids;
    }
    ScreenshotTexture* FindTexture(int instanceID) override
    {
        // The id is looked up afresh at each call; one that yields no Texture gives null, and the
        // caller has to skip it.
        Texture* texture = DynamicCast<Texture>(LookupInstanceID(instanceID));
        if (!texture)
            return nullptr;
        // There is one slot: finding another texture destroys the view returned before. Finish
        // with a texture, or look it up again, before asking for the next.
        m_Texture = std::make_unique<TextureView>(*texture);
        return m_Texture.get();
    }
    // The limits belong to the Texture class, not to one texture.
    void GetAnisoLimits(int& minimum, int& maximum) override { Texture::GetAnisoLimits(minimum, maximum); }
    void SetAnisoLimits(int minimum, int maximum) override { Texture::SetAnisoLimits(minimum, maximum); }
    void RenderCameras() override
    {
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->RenderCameras();
    }
    // The GUI's repaint pass over the cameras' picture.
    void RepaintGUI() override { GetGUIManager().Repaint(); }

private:
    std::vector<std::unique_ptr<CameraView>> m_Cameras;
    std::unique_ptr<TextureView> m_Texture;
};

// The screenshot code is given plain pointers to these two, so they have static storage and stay
// alive between start and stop.
DeviceReads gDeviceReads;
SceneView gSceneView;
} // namespace

void StartScreenshotServices() { SetScreenshotServices(&gDeviceReads, &gSceneView); }

void StopScreenshotServices()
{
    // The wait comes first so that the services are not taken away while a save is still under
    // way.
    WaitForScreenshotSaved();
    SetScreenshotServices(nullptr, nullptr);
}
} // namespace Quarn
