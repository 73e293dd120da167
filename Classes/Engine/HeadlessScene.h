// The engine started as the player starts it, without scripts, on a bundle folder, drawing into
// a headless context of a given size: a scene that in-process draw tests and benchmarks render
// frame by frame and read back.
#pragma once

#include "Classes/Engine/EnginePlayer.h"
#include "Platform/EAGL/GLContext.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include <cstdint>
#include <string>
#include <vector>

class Camera;

namespace Quarn
{
class HeadlessScene
{
public:
    // `scene`: the scene of the bundle's scene list to start in; empty: the first.
    // `registerMoreClasses`: classes beyond the player's class list that the scene needs.
    HeadlessScene(const std::string& dataFolder, int width, int height, const std::string& scene = std::string(),
                  void (*registerMoreClasses)() = nullptr);
    ~HeadlessScene();
    HeadlessScene(const HeadlessScene&) = delete;
    HeadlessScene& operator=(const HeadlessScene&) = delete;

    // False, with the reason in Error(), when the engine, the context or the scene did not start.
    bool Ready() const { return m_Ready; }
    const std::string& Error() const { return m_Error; }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    // The first on-screen camera.
    Camera& MainCamera() const { return *m_Camera; }

    // One frame of the render phases of the player loop, finished on the GPU; the device's
    // counters of that frame.
    const GfxDeviceStats::Counters& Frame();
    // The frame's pixels: RGBA rows from the bottom.
    std::vector<uint8_t> ReadPixels() const;

private:
    int m_Width, m_Height;
    EnginePlayer m_Engine;
    GLContext m_Context;
    Camera* m_Camera = nullptr;
    bool m_Ready = false;
    std::string m_Error;
};
} // namespace Quarn
