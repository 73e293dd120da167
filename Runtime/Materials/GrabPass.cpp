/*
 * Applies a grab pass by copying the current render rectangle into a pooled texture, binding that
 * texture as a global property and giving it a projection matrix for its texture coordinates. The
 * installed hook leads to ApplyGrabPass, which asks the camera source for the view. The textures
 * in use are remembered by instance ID until the end of the camera, when they are released or
 * forgotten.
 */
#include "Runtime/Materials/GrabPass.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/ShaderLanguage/RuntimeShader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TempRenderTexturePool.h"

#include <utility>
#include <vector>

namespace Chromaton
{
namespace
{
GrabPassCameraSource g_CameraSource = nullptr;
// Textures are held by instance ID: one destroyed elsewhere no longer resolves.
int g_UnnamedGrab = 0;
std::vector<std::pair<int, int>> g_NamedGrabs; // (property name, texture instance ID)

RenderTexture* ResolveTexture(int instanceID) { return instanceID ? PPtr<RenderTexture>::FromInstanceID(instanceID).Resolve() : nullptr; }

// GLES never inverts the projection and samples textures bottom row first, so the screen's
// v maps to +0.5 around the centre.
const float kGrabV = 0.5f;
} // namespace

void SetGrabPassCameraSource(GrabPassCameraSource source) { g_CameraSource = source; }

void InstallGrabPasses() { SetApplyGrabPassHook(&ApplyGrabPass); }

void ApplyGrabPass(const Pass& pass)
{
    GrabPassCamera camera;
    if (!g_CameraSource || !g_CameraSource(camera))
        return;
    unsigned width, height;
    if (RenderTexture* active = RenderTexture::GetActive())
    {
        width = unsigned(active->GetWidth());
        height = unsigned(active->GetHeight());
    }
    else
    {
        // Adding a half before truncating rounds to the nearest pixel: 639.6 becomes 640.
        width = unsigned(camera.screenViewport[2] + 0.5f);
        height = unsigned(camera.screenViewport[3] + 0.5f);
    }

    // A property of -1 marks an unnamed grab.
    const bool named = pass.grabTexture != -1;
    RenderTexture* texture = nullptr;
    bool fresh = false;
    auto newBuffer = [&] {
        return GetTempRenderTexturePool().GetTempBuffer(int(width), int(height), 2, camera.hdr ? 9 : 7, 0, 0, 1);
    };
    if (named)
    {
        // An entry whose texture no longer resolves does not end the search, because a later entry
        // of the same name may hold its replacement.
        for (const auto& e : g_NamedGrabs)
            if (e.first == pass.grabTexture && (texture = ResolveTexture(e.second)))
                break;
        if (!texture)
        {
            texture = newBuffer();
            fresh = true;
            g_NamedGrabs.emplace_back(pass.grabTexture, texture ? texture->GetInstanceID() : 0);
        }
    }
    else
    {
        // Returned before the next buffer is requested, so the pool has the old one available
        // again.
        if (RenderTexture* previous = ResolveTexture(g_UnnamedGrab))
            GetTempRenderTexturePool().ReleaseTempBuffer(previous);
        texture = newBuffer();
        fresh = true;
        g_UnnamedGrab = texture ? texture->GetInstanceID() : 0;
    }
    if (!texture)
        return;

    // A named texture found above keeps the pixels of its first grab; only a new buffer is filled.
    if (fresh)
    {
        const int* rect = camera.renderPixels;
        texture->GrabPixels(rect[0], rect[1], rect[2], rect[3]);
        texture->FixTexelSizeSign(false);
    }
    texture->SetFilterMode(1);
    const int name = named ? pass.grabTexture : GetPropertyID("_GrabTexture");
    texture->BindToGlobalProperty(name);
    TexEnv* env = GetGlobalProperties().FindTexEnv(name);
    if (!env)
        return;
    // Eye-space positions projected and moved from [-1, 1] to [0, 1]: M × P.
    float m[16] = {};
    // Column-major: the diagonal halves and elements 12 to 14 add half of w, so after the divide
    // -1 becomes 0 and 1 becomes 1.
    m[0] = 0.5f;
    m[5] = kGrabV;
    m[10] = 0.5f;
    m[12] = m[13] = m[14] = 0.5f;
    m[15] = 1.0f;
    const float* p = camera.projection.GetPtr();
    float result[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
        {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += m[k * 4 + r] * p[c * 4 + k];
            // Element c * 4 + r is row r of column c, with the projection applied first and the
            // bias after it.
            result[c * 4 + r] = sum;
        }
    env->SetMatrix(result);
    env->SetMatrixMode(3); // eye linear
}

void ReleaseGrabTextures()
{
    TempRenderTexturePool& pool = GetTempRenderTexturePool();
    if (RenderTexture* t = ResolveTexture(g_UnnamedGrab))
        pool.ReleaseTempBuffer(t);
    // Zeroed after release, so the next unnamed grab does not release the same buffer again.
    g_UnnamedGrab = 0;
    for (const auto& e : g_NamedGrabs)
        if (RenderTexture* t = ResolveTexture(e.second))
            pool.ReleaseTempBuffer(t);
    g_NamedGrabs.clear();
}

void ClearGrabTextures()
{
    g_UnnamedGrab = 0;
    g_NamedGrabs.clear();
}
} // namespace Chromaton
