/*
 * Draws lens flares and fades them as they come into view or get blocked. Each flare occupies a
 * slot in the single FlareManager, and each registered camera has its own visibility array indexed
 * by slot, so the two must keep the same length. Render works for the current camera:
 * UpdateOcclusion moves the visibilities towards 0 or 1, then each slot still visible is brought
 * into view space and its elements are written as quads. A camera gets flares only while
 * registered, which FlareLayer does for the Camera beside it.
 */
#include "Runtime/Camera/Flare.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/ScriptMapper.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/Textures/Texture.h"

#include <algorithm>
#include <cmath>

namespace
{
FlareManager* gFlareManager = nullptr;
PPtr<Material> gFlareMaterial;

// Without a time manager a full second is assumed, so a flare with fade speed 1 appears in a
// single step.
float FrameDeltaTime()
{
    TimeManager* time = DynamicCast<TimeManager>(GetGlobalManagerPointer(kTimeManager));
    return time ? time->GetDeltaTime() : 1.0f;
}
FlareManager::DeltaTimeSource gDeltaTime = FrameDeltaTime;

// Written straight into the vertex chunk, so the order and size of the fields must match the
// channels DrawFlareElements requests: 12 bytes of position, 4 of colour, 8 of texture coordinate.
struct FlareVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(FlareVertex) == 24, "position, colour bytes, one texture coordinate");
} // namespace

Flare::Flare(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

// Returns umin, vmin, umax, vmax for image k of the given texture layout. hx and hy are half a
// texel, used as an inset to keep filtering from picking up the neighbouring image.
// WriteFlareElements flips v afterwards.
void GetFlareImageRect(int layout, int k, float hx, float hy, float out[4])
{
    float umin, umax, vmin, vmax;
    if (layout == 0 && k == 0)
    {
        umin = hx;
        umax = 1 - hx;
        vmin = hy;
        vmax = 0.5f - hy;
    }
    else if (layout == 0)
    {
        // Images 1 to 4 form a 2 by 2 grid below the large one. Image 4 gives c = 1, r = 1, hence
        // u 0.5 to 1 and v 0.75 to 1 before the inset.
        const int c = (k - 1) % 2, r = (k - 1) / 2;
        umin = 0.5f * c + hx;
        umax = 0.5f * (c + 1) - hx;
        vmin = 0.5f + 0.25f * r + hy;
        vmax = 0.5f + 0.25f * (r + 1) - hy;
    }
    else if (layout == 1 && k < 3)
    {
        // Each row is umin, umax, vmin, vmax: one image of full width, then two of half width
        // stacked under its left half.
        const float rows[3][4] = {{0, 1, 0, 0.5f}, {0, 0.5f, 0.5f, 0.75f}, {0, 0.5f, 0.75f, 1}};
        umin = rows[k][0];
        umax = rows[k][1] - hx;
        vmin = rows[k][2];
        vmax = rows[k][3] - hy;
    }
    else if (layout == 1)
    {
        // The small images fill the remaining quarter in two columns. Image 10 gives c = 1, r = 3,
        // hence u 0.75 to 1 and v 0.875 to 1 before the inset.
        const int c = (k - 3) % 2, r = (k - 3) / 2;
        umin = 0.5f + 0.25f * c + hx;
        umax = 0.5f + 0.25f * (c + 1) - hx;
        vmin = 0.5f + 0.125f * r + hy;
        vmax = 0.5f + 0.125f * (r + 1) - hy;
    }
    else
    {
        // Other layouts are square grids of layout - 1 cells a side; the lower bound of 1 prevents
        // a division by zero. Layout 5 has n = 4, so image 6 lies in column 2, row 1.
        const int n = std::max(1, layout - 1);
        const int c = k % n, r = k / n;
        umin = float(c) / n + hx;
        umax = float(c + 1) / n - hx;
        vmin = float(r) / n + hy;
        vmax = float(r + 1) / n - hy;
    }
    out[0] = umin;
    out[1] = vmin;
    out[2] = umax;
    out[3] = vmax;
}

// --- Flare layer ---

void FlareLayer::AddToManager()
{
    if (Camera* camera = QueryComponent<Camera>())
        GetFlareManager().RegisterCamera(*camera);
}

void FlareLayer::RemoveFromManager()
{
    if (Camera* camera = QueryComponent<Camera>())
        GetFlareManager().UnregisterCamera(*camera);
}

template <typename TransferFunction>
void FlareLayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(FlareLayer)

// --- Manager ---

FlareManager& GetFlareManager()
{
    if (!gFlareManager)
        gFlareManager = new FlareManager();
    GetBuiltinShaderMaterial("Hidden/Internal-Flare", gFlareMaterial);
    return *gFlareManager;
}

void CleanupFlareManager()
{
    // Slots and camera visibilities go with the manager, so slot indices handed out earlier lose
    // their meaning. The cleared pointer makes the next GetFlareManager call build a new one.
    delete gFlareManager;
    gFlareManager = nullptr;
    gFlareMaterial = PPtr<Material>();
}

// Passing null restores the frame time.
void FlareManager::SetDeltaTimeSource(DeltaTimeSource source) { gDeltaTime = source ? source : FrameDeltaTime; }

int FlareManager::AllocateSlot()
{
    // A freed slot is reused first. Its visibility is zeroed for every camera so the new flare
    // fades in instead of inheriting the old one's brightness. Only the used flag changes in the
    // slot itself; the caller supplies the contents through SetSlot.
    for (size_t i = 0; i < m_Slots.size(); ++i)
        if (!m_Slots[i].used)
        {
            m_Slots[i].used = true;
            for (auto& [camera, visibility] : m_Visibility)
                visibility[i] = 0.0f;
            return int(i);
        }
    m_Slots.push_back(FlareSlot());
    for (auto& [camera, visibility] : m_Visibility)
        visibility.push_back(0.0f);
    return int(m_Slots.size()) - 1;
}

void FlareManager::SetSlot(int index, PPtr<Flare> flare, const Vector3f& position, bool directional, float brightness,
                           const ColorRGBAf& color, float fadeSpeed, uint32_t layers, uint32_t ignoredLayers)
{
    if (index < 0 || size_t(index) >= m_Slots.size())
        return;
    FlareSlot& slot = m_Slots[size_t(index)];
    slot.flare = flare;
    slot.position = position;
    slot.directional = directional;
    slot.brightness = brightness;
    slot.color = color;
    slot.fadeSpeed = fadeSpeed;
    slot.layers = layers;
    slot.ignoredLayers = ignoredLayers;
}

// The slot is only marked free, never erased, so the indices held for other slots stay valid.
void FlareManager::FreeSlot(int index)
{
    if (index >= 0 && size_t(index) < m_Slots.size())
        m_Slots[size_t(index)].used = false;
}

// Registering a camera again restarts all its flares from invisible.
void FlareManager::RegisterCamera(Camera& camera) { m_Visibility[camera.GetInstanceID()].assign(m_Slots.size(), 0.0f); }

void FlareManager::UnregisterCamera(Camera& camera) { m_Visibility.erase(camera.GetInstanceID()); }

const std::vector<float>* FlareManager::GetVisibility(const Camera& camera) const
{
    auto it = m_Visibility.find(camera.GetInstanceID());
    return it == m_Visibility.end() ? nullptr : &it->second;
}

void FlareManager::UpdateOcclusion(Camera& camera)
{
    auto found = m_Visibility.find(camera.GetInstanceID());
    if (found == m_Visibility.end() || m_Slots.empty())
        return;
    std::vector<float>& visibility = found->second;
    const float dt = gDeltaTime();
    const Vector3f eye = camera.GetPosition();
    IRaycast* raycast = GetIRaycast();
    for (size_t i = 0; i < m_Slots.size() && i < visibility.size(); ++i)
    {
        const FlareSlot& slot = m_Slots[i];
        if (!slot.used || (slot.layers & ~slot.ignoredLayers) == 0)
            continue;
        // Visibility rises by a full step and falls by half of one. With fade speed 3 and a frame
        // of 0.02 seconds the step is 0.06, so a flare takes 17 updates to appear and 34 to
        // vanish.
        const float step = slot.fadeSpeed * dt;
        float target = 0.0f;
        const Vector3f p = camera.WorldToViewportPoint(slot.directional ? eye + slot.position : slot.position);
        const bool beyondFar = !slot.directional && !(p.z < camera.GetFar());
        if (!beyondFar && p.x > 0.0f && p.x < 1.0f && p.y > 0.0f && p.y < 1.0f)
        {
            target = 1.0f;
            // Without a raycast module nothing can block a flare, so one that is on screen counts
            // as visible.
            if (raycast)
            {
                Vector3f direction;
                float length;
                if (slot.directional)
                {
                    direction = -slot.position;
                    length = 10000.0f;
                }
                else
                {
                    // The ray ends at the flare, so objects behind it do not block it. A flare
                    // exactly at the eye gets an arbitrary direction instead of a division by
                    // zero.
                    direction = slot.position - eye;
                    length = Magnitude(direction);
                    direction = length > 0.0f ? direction / length : Vector3f(0, 0, 1);
                }
                RaycastHitResult hit;
                if (raycast->Raycast(eye, direction, length, ~slot.ignoredLayers, hit))
                    target = 0.0f;
            }
        }
        float& v = visibility[i];
        if (target > v)
            v = std::min(v + step, 1.0f);
        else if (target < v)
            v = std::max(v - step / 2.0f, 0.0f);
    }
}

void WriteFlareElements(Flare& flare, const Vector3f& P, float brightness, const ColorRGBAf& lightColor, void* vertices)
{
    // -1 marks the half texel as not yet computed. Zero is stored first, so a flare without a
    // texture gets no inset and is not looked up again. A 512 pixel side gives 0.5 / 512, about
    // 0.001.
    if (flare.m_HalfTexel[0] == -1.0f)
    {
        flare.m_HalfTexel[0] = flare.m_HalfTexel[1] = 0.0f;
        if (Texture* texture = flare.m_FlareTexture.Resolve())
        {
            flare.m_HalfTexel[0] = 0.5f / float(texture->GetPixelWidth());
            flare.m_HalfTexel[1] = 0.5f / float(texture->GetPixelHeight());
        }
    }
    // Direction from the view axis to the flare, used by rotating elements; a flare almost on the
    // axis has none, so x is taken.
    float dirX = P.x, dirY = P.y;
    const float length2 = dirX * dirX + dirY * dirY;
    if (length2 > 0.00001f)
    {
        const float length = std::sqrt(length2);
        dirX /= length;
        dirY /= length;
    }
    else
    {
        dirX = 1.0f;
        dirY = 0.0f;
    }
    if (flare.m_UseFog)
        if (RenderSettings* settings = GetRenderSettings())
            brightness *= 1.0f - settings->CalcFogFactor(P.z);

    FlareVertex* out = static_cast<FlareVertex*>(vertices);
    for (const FlareElement& e : flare.m_Elements)
    {
        float uv[4];
        GetFlareImageRect(flare.m_TextureLayout, e.imageIndex, flare.m_HalfTexel[0], flare.m_HalfTexel[1], uv);
        const float umin = uv[0], vmin = uv[1], umax = uv[2], vmax = uv[3];
        // Growing with depth keeps the size on screen constant under perspective: an element of
        // size 10 is 2 units at depth 20 and 4 at depth 40.
        float size = e.size * P.z * 0.01f;
        if (e.zoom)
            size *= brightness;
        float a = size, b = size;
        if (e.rotate)
        {
            // Turns the square so that a corner points along the direction. For (1, 0) a is 0 and
            // b is 1.4 times size, which puts the corners on the axes; 1.4 approximates the root
            // of 2, so the quad keeps its area.
            a = dirY * 1.4f * size;
            b = dirX * 1.4f * size;
        }
        // Position 0 stays on the flare, 1 is the view axis and larger values lie on the opposite
        // side: with P.x = 4, 0.5 gives 2 and 1.5 gives -2.
        const float qx = P.x * (1.0f - e.position), qy = P.y * (1.0f - e.position), qz = P.z;
        ColorRGBAf c;
        if (!e.useLightColor)
            c = ColorRGBAf(e.color.r * brightness, e.color.g * brightness, e.color.b * brightness, e.color.a * brightness);
        else
        {
            // Takes the tint of the light; without fade the colour ignores brightness, and with it
            // both fog and visibility.
            c = ColorRGBAf(e.color.r * lightColor.r, e.color.g * lightColor.g, e.color.b * lightColor.b, e.color.a * lightColor.a);
            if (e.fade)
                c = ColorRGBAf(c.r * brightness, c.g * brightness, c.b * brightness, c.a * brightness);
        }
        const ColorRGBA32 color(c);
        *out++ = {qx - b, qy - a, qz, color, umax, 1.0f - vmin};
        *out++ = {qx + a, qy - b, qz, color, umin, 1.0f - vmin};
        *out++ = {qx + b, qy + a, qz, color, umin, 1.0f - vmax};
        *out++ = {qx - a, qy + b, qz, color, umax, 1.0f - vmax};
    }
}

void FlareManager::DrawFlareElements(Flare& flare, const Vector3f& P, float brightness, const FlareSlot& slot,
                                     const ShaderChannelBindings& channels)
{
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    const int count = int(flare.m_Elements.size());
    void* chunk = nullptr;
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    // Four vertices per element; if no chunk is available, the flare is left out of this draw.
    if (!vbo.GetChunk(mask, count * 4, 0, DynamicVBO::kDrawQuads, &chunk, nullptr))
        return;
    WriteFlareElements(flare, P, brightness, slot.color, chunk);
    vbo.ReleaseChunk(count * 4, 0);
    vbo.DrawChunk(channels);
}

void FlareManager::Render()
{
    Material* material = gFlareMaterial.Resolve();
    Shader* shader = material ? material->GetShader() : nullptr;
    Camera* camera = GetRenderManagerPtr() ? GetRenderManager().GetCurrentCamera() : nullptr;
    if (!shader || !camera)
        return;
    const float nearPlane = camera->GetNear();
    // Each Render call advances the fade of the current camera, and must do so before the
    // visibilities are read below.
    UpdateOcclusion(*camera);
    auto found = m_Visibility.find(camera->GetInstanceID());
    if (found == m_Visibility.end())
        return;
    const std::vector<float>& visibility = found->second;

    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    Matrix4x4f identity;
    identity.SetIdentity();
    // Flare positions are transformed to view space on the CPU, so the device must not apply the
    // view matrix again. The saved matrices are put back at the end.
    device.SetViewMatrix(identity);
    const Matrix4x4f& M = camera->GetWorldToCameraMatrix();
    static const int textureName = Chromaton::GetPropertyID("_FlareTexture");
    Texture* bound = nullptr;
    const ShaderChannelBindings* channels = nullptr;
    for (size_t i = 0; i < m_Slots.size() && i < visibility.size(); ++i)
    {
        const FlareSlot& slot = m_Slots[i];
        const float v = visibility[i];
        Flare* flare = slot.flare.Resolve();
        if (!slot.used || !(v > 0.0f) || !flare)
            continue;
        // A directional slot stores a direction, so the flare is placed against it, just beyond
        // the near plane: two near distances away for a unit vector. MultiplyVector3 leaves out
        // the camera's translation, which keeps it equally far wherever the camera is.
        const Vector3f viewPosition =
            slot.directional ? M.MultiplyVector3(-slot.position * (2.0f * nearPlane)) : M.MultiplyPoint3(slot.position);
        Texture* texture = flare->m_FlareTexture.Resolve();
        if (!texture)
            continue;
        // The texture must be set before the pass is applied. Consecutive slots with the same
        // texture share one pass setup and its channel bindings.
        if (texture != bound)
        {
            Chromaton::GetGlobalProperties().SetTexture(textureName, texture);
            channels = material->SetPassWithShader(0, shader, shader->GetActiveSubShaderIndex());
            bound = texture;
        }
        if (channels)
            DrawFlareElements(*flare, viewPosition, slot.brightness * v, slot, *channels);
    }
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

void RegisterClassCallbacks_FlareLayer()
{
    // The manager is torn down through the cleanup callback of this class; Flare registers none.
    RegisterClassCallbacks(FlareLayer::kClassID, [] { RegisterObjectClass<FlareLayer>(); }, nullptr, nullptr, [] { CleanupFlareManager(); });
}

void RegisterClassCallbacks_Flare()
{
    RegisterClassCallbacks(Flare::kClassID, [] { RegisterObjectClass<Flare>(); }, nullptr, nullptr, nullptr);
}
