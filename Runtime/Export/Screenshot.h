// Screenshots: a request is recorded (the next presented frame is captured), the shell's present
// step captures it after the frame has been rendered, and a background thread converts the image
// to PNG and writes the file. A super size s of 2 or more renders the cameras and the GUI s x s
// times with sub-pixel offsets into one image s times larger in each direction.
//
// Script requests name a file inside the Documents folder (GetDocumentsFolderPath); a name that is
// absolute or climbs out of the folder with ".." is refused. The player's own command-line option uses
// CaptureScreenshotToPath, which takes any path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A view of pixel memory, as the device reads into it: rows bottom-up, `rowBytes` apart.
struct ScreenshotImageView
{
    int format = 4; // 4: 32-bit RGBA
    int width = 0;
    int height = 0;
    int rowBytes = 0;
    uint8_t* pixels = nullptr;
};

struct ScreenshotRect
{
    float x = 0, y = 0, width = 0, height = 0;
};

// The graphics device's read of the current render target into an image, at the destination
// position (the device's ReadbackPixels); false when the read fails.
class ScreenshotDevice
{
public:
    virtual ~ScreenshotDevice() = default;
    virtual bool ReadbackImage(ScreenshotImageView& image, int left, int bottom, int width, int height, int destX, int destY) = 0;
};

// A camera as the super-size capture drives it.
class ScreenshotCamera
{
public:
    virtual ~ScreenshotCamera() = default;
    // The camera's instance id: a capture finds its cameras again by id after every render.
    virtual int GetInstanceID() = 0;
    virtual ScreenshotRect GetNormalizedViewportRect() = 0;
    virtual void SetNormalizedViewportRect(const ScreenshotRect& rect) = 0;
    // Makes the projection automatic again and due for recalculation.
    virtual void ResetProjectionMatrix() = 0;
    virtual ScreenshotRect GetScreenViewportRect() = 0;
    virtual void GetProjectionMatrix(float columnMajor[16]) = 0;
    virtual void SetProjectionMatrix(const float columnMajor[16]) = 0;
    virtual bool IsOrthographic() = 0;
};

class ScreenshotTexture
{
public:
    virtual ~ScreenshotTexture() = default;
    virtual float GetMipMapBias() = 0;
    virtual void SetMipMapBias(float bias) = 0;
    virtual bool HasMipMap() = 0;
    virtual void ApplySettings() = 0;
};

// The render manager, cameras, textures and GUI, for the super-size capture.
class ScreenshotScene
{
public:
    virtual ~ScreenshotScene() = default;
    // The render manager's window rectangle (x, y, width, height in pixels).
    virtual void GetWindowRect(int& x, int& y, int& width, int& height) = 0;
    // The cameras as they are now; the views are valid until the next call or render (a
    // render may destroy cameras).
    virtual std::vector<ScreenshotCamera*> GetCameras() = 0;
    // Instance ids of every texture; textures are found again by id, as rendering may destroy some.
    virtual std::vector<int> GetTextureIDs() = 0;
    virtual ScreenshotTexture* FindTexture(int instanceID) = 0;
    virtual void GetAnisoLimits(int& minimum, int& maximum) = 0;
    virtual void SetAnisoLimits(int minimum, int maximum) = 0;
    virtual void RenderCameras() = 0;
    virtual void RepaintGUI() = 0;
};

// The services a capture uses; set by the engine at graphics start-up.
void SetScreenshotServices(ScreenshotDevice* device, ScreenshotScene* scene);

// The script request: a file name relative to the Documents folder. Answers false (with an error
// logged) when the name is empty, absolute or leaves the folder.
bool CaptureScreenshot(const std::string& fileName, int superSize);
// The player's own request: any path.
void CaptureScreenshotToPath(const std::string& path, int superSize);

bool IsScreenshotPending();
std::string GetPendingScreenshotPath();
int GetPendingScreenshotSuperSize();
// Called by the shell's present step when a screenshot is pending, with the frame buffer bound.
void CaptureScreenshotNow();
// Waits until the saving thread has written the last image.
void WaitForScreenshotSaved();

// Writes bottom-up RGBA8 rows as a 24-bit RGB PNG, top row first; false with `error` set on failure.
bool WriteScreenshotPng(const std::string& path, const uint8_t* rgba, int width, int height, std::string& error);
