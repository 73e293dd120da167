// What a script's screenshot request needs of the engine: reads of the current render target,
// the render manager's window, its on-screen cameras for super-size captures, and the textures
// whose mip bias and anisotropy such captures sharpen.
#pragma once

namespace Quarn
{
// Gives the screenshot requests the graphics device and the scene; once the device exists.
void StartScreenshotServices();
// Waits for a save in progress and takes the services back; before the device goes.
void StopScreenshotServices();
} // namespace Quarn
