// The binding layer's native side in the player: what the shell tells its UIKit (screen,
// orientation, device texts and identifier, the URL opener, the request layer), and the native
// views drawn over the engine's frame: before presenting (after a script's screenshot was
// taken, so that it does not show them, as on the device) and into the frames the player
// saves; touches on them are theirs, not the engine's.
#pragma once

#include <cstdint>

namespace Quarn
{
void InstallBindingShellHooks();
// Draws the native views over the bound framebuffer of that many pixels, as the frame is
// presented.
void DrawNativeViews(int width, int height);
// Blends the native views over a frame read back bottom row first.
void BlendNativeViewsOverFrame(uint8_t* rgba, int width, int height);
} // namespace Quarn
