/*
 * Starts the engine in stages (runtime, data folder, GL context, graphics device, first level) and
 * stops at the first one that fails, with the reason in m_Error and m_Ready still false. A
 * complete start keeps the first on-screen camera; after that Frame() draws and ReadPixels()
 * copies what GL then holds, so a read belongs after a frame. The destructor winds the engine down
 * and takes back the data folder override.
 */
#include "Classes/Engine/HeadlessScene.h"

#include "Platform/Foundation/Folders.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <GLES2/gl2.h>

namespace Quarn
{
namespace
{
EnginePlayerOptions SceneOptions(const std::string& scene, void (*registerMoreClasses)())
{
    EnginePlayerOptions o;
    o.scripting = false;
    o.scene = scene;
    o.registerMoreClasses = registerMoreClasses;
    return o;
}
} // namespace

HeadlessScene::HeadlessScene(const std::string& dataFolder, int width, int height, const std::string& scene,
                             void (*registerMoreClasses)())
    : m_Width(width), m_Height(height), m_Engine(SceneOptions(scene, registerMoreClasses))
{
    // Level files other than the first are found in the data folder, as the player's --data sets it.
    SetDataFolderOverride(dataFolder);
    m_Engine.InitializeRuntimeOnce();
    if (!m_Engine.InitializeScripting(dataFolder + "/Managed") || !m_Engine.PlayerInitEngineNoGraphics(dataFolder, dataFolder + "/.."))
    {
        m_Error = "the engine did not start on " + dataFolder;
        return;
    }
    GLContextOptions options;
    options.width = width;
    options.height = height;
    options.headless = true;
    if (!m_Context.Create(options))
    {
        m_Error = "no headless context: " + m_Context.Error();
        return;
    }
    if (!m_Engine.CreateGfxDevice(2) || !m_Engine.PlayerInitEngineGraphics())
    {
        m_Error = "the graphics device did not start";
        return;
    }
    m_Engine.LoadFirstLevel();
    GetRenderManager().SetWindowRect(Rectf(0, 0, float(width), float(height)));
    const RenderManager::CameraList& cameras = GetRenderManager().GetOnscreenCameras();
    if (cameras.empty())
    {
        m_Error = "the scene has no camera";
        return;
    }
    // A borrowed pointer, null until this line, so MainCamera() may be called only once Ready() is
    // true.
    m_Camera = *cameras.begin();
    m_Ready = true;
}

HeadlessScene::~HeadlessScene()
{
    // Only a start that reached its end gets the player's cleanup; the runtime is wound down
    // either way. Members are destroyed after this body, so m_Context still exists during both
    // calls.
    if (m_Ready)
        m_Engine.PlayerCleanup();
    m_Engine.CleanupRuntimeOnce();
    SetDataFolderOverride(std::string());
}

const GfxDeviceStats::Counters& HeadlessScene::Frame()
{
    GfxDevice& device = GetGfxDevice();
    // Clearing first makes the counters those of this frame alone; the next call clears them
    // again, so copy them to compare two frames.
    device.ResetFrameStats();
    device.BeginFrameStats();
    RenderManager& manager = GetRenderManager();
    manager.UpdateAllRenderers();
    manager.RenderOffscreenCameras();
    manager.RenderCameras();
    device.EndFrameStats();
    glFinish();
    return device.GetFrameStats().counters;
}

std::vector<uint8_t> HeadlessScene::ReadPixels() const
{
    std::vector<uint8_t> pixels(size_t(m_Width) * size_t(m_Height) * 4);
    // With no padding between rows, row y starts at byte y * m_Width * 4; a 640x1136 surface fills
    // 2908160 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_Width, m_Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
} // namespace Quarn
