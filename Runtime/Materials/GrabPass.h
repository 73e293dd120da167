// Grab passes: applying one copies what the current camera rendered so far into a temporary
// render texture and binds it as a global texture ("_GrabTexture" or the pass's own name),
// for the passes after it to sample. Named grab textures are grabbed once per camera; the
// unnamed one every time. The render loop returns them all to the temporary pool when the
// camera is done. Main thread only.
#pragma once

#include "Runtime/Math/Matrix4x4.h"

namespace Chromaton
{
class Pass;

// What a grab pass needs of the camera that is rendering.
struct GrabPassCamera
{
    float screenViewport[4]; // x, y, width, height in pixels (Camera::GetScreenViewportRect)
    // The rectangle it renders into (Camera::GetRenderRectangle), in whole pixels as the camera
    // rounds its own viewport: x, y, width, height.
    int renderPixels[4];
    Matrix4x4f projection;
    bool hdr;
};

// The render loop answers for its current camera; false (or no source) when none renders.
typedef bool (*GrabPassCameraSource)(GrabPassCamera& out);
void SetGrabPassCameraSource(GrabPassCameraSource source);

// Installs grab-pass application into the shader language's passes.
void InstallGrabPasses();
void ApplyGrabPass(const Pass& pass);

// The end of a camera: its grab textures go back to the temporary pool.
void ReleaseGrabTextures();
// Shut-down: forgets them without releasing.
void ClearGrabTextures();
} // namespace Chromaton
