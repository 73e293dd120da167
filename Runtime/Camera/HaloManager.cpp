/*
 * Keeps a list of halos and draws them as camera-facing fans in a single dynamic strip. Callers
 * add a halo, then update or delete it by its handle; waking registers the manager with the render
 * manager so that it takes part in rendering. RenderRenderable reserves room for the halos, lets
 * WriteHaloVertices cull, fade and write them in camera space, and draws the result under an
 * identity view matrix.
 */
#include "Runtime/Camera/HaloManager.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/ScriptMapper.h"
#include "Runtime/Materials/Shader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The layout written straight into the vertex chunk. It must agree with the channels requested in
// RenderRenderable: 12 bytes of position, 4 of colour and 8 of texture coordinate.
struct HaloVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(HaloVertex) == 24, "position, colour bytes, one texture coordinate");
} // namespace

HaloManager::HaloManager(MemLabelId label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

HaloManager::~HaloManager()
{
    // The render manager may already be gone at this point, so its pointer is tested before use.
    if (m_Registered)
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->RemoveRenderObject(this);
}

void HaloManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    LevelGameManager::AwakeAfterLoad(mode);
    // Waking can happen more than once, and the flag prevents a second registration. Without a
    // render manager it stays false, so a later wake tries again.
    if (!m_Registered)
        if (RenderManager* manager = GetRenderManagerPtr())
        {
            manager->AddRenderObject(this, kRenderQueue);
            m_Registered = true;
        }
}

int HaloManager::AddHalo()
{
    Halo halo;
    // Halos are appended and erased in order, so the last one holds the highest handle and one
    // more is unique in the list: after 1, 2 and 5 comes 6. An emptied list starts again at 1.
    halo.handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    m_Halos.push_back(halo);
    return halo.handle;
}

void HaloManager::UpdateHalo(int handle, const Vector3f& position, const ColorRGBA32& color, float size, uint32_t layers)
{
    // A handle that is not in the list changes nothing.
    for (Halo& halo : m_Halos)
        if (halo.handle == handle)
        {
            halo.position = position;
            halo.color = color;
            halo.size = size;
            halo.layers = layers;
            return;
        }
}

void HaloManager::DeleteHalo(int handle)
{
    auto it = std::find_if(m_Halos.begin(), m_Halos.end(), [handle](const Halo& h) { return h.handle == handle; });
    if (it != m_Halos.end())
        m_Halos.erase(it);
}

void HaloManager::RenderRenderable(const CullResults& results)
{
    if (m_Halos.empty() || results.shaderReplace)
        return;
    static PPtr<Material> kept;
    Material* material = GetBuiltinShaderMaterial("Hidden/Internal-Halo", kept);
    Camera* camera = GetRenderManagerPtr() ? GetRenderManager().GetCurrentCamera() : nullptr;
    if (!material || !camera)
        return;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    // Halos beyond the limit are not drawn; those added earliest win, even if some of them are
    // then culled.
    const int n = std::min(int(m_Halos.size()), int(kMaxHalos));
    void* chunk = nullptr;
    const uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    if (!vbo.GetChunk(channels, n * kVerticesPerHalo, 0, DynamicVBO::kDrawTriangleStrip, &chunk, nullptr))
        return;

    // The chunk was reserved for all n halos, but culled ones take no room, so only the vertices
    // really written are released for drawing. The release also has to happen when nothing was
    // drawn.
    const int drawn = WriteHaloVertices(m_Halos.data(), n, camera->GetWorldToCameraMatrix(), camera->GetCullingMask(), chunk);
    vbo.ReleaseChunk(drawn * kVerticesPerHalo, 0);
    if (drawn == 0)
        return;
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    Matrix4x4f identity;
    identity.SetIdentity();
    // The vertices are already in camera space, so the view matrix must not transform them a
    // second time. The saved matrices are put back afterwards for whatever draws next.
    device.SetViewMatrix(identity);
    Shader* shader = material->GetShader();
    if (const ShaderChannelBindings* bindings = material->SetPassWithShader(0, shader, shader->GetActiveSubShaderIndex()))
        vbo.DrawChunk(*bindings);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

// The buffer must hold kVerticesPerHalo vertices for each of count halos. Returns how many halos
// were written, packed without gaps.
int WriteHaloVertices(const HaloManager::Halo* halos, int count, const Matrix4x4f& worldToCamera, uint32_t cullingMask, void* vertices)
{
    HaloVertex* out = static_cast<HaloVertex*>(vertices);
    // Eight points around a square as x, y, u, v, with the first repeated to close the fan. The
    // texture coordinate is (x + 1) / 2, and likewise for y, so -1, 0 and 1 give 0, 0.5 and 1.
    static const float kRim[9][4] = {{-1, 0, 0, 0.5f}, {-1, -1, 0, 0}, {0, -1, 0.5f, 0}, {1, -1, 1, 0},      {1, 0, 1, 0.5f},
                                     {1, 1, 1, 1},     {0, 1, 0.5f, 1}, {-1, 1, 0, 1},   {-1, 0, 0, 0.5f}};
    int drawn = 0;
    for (int i = 0; i < count; ++i)
    {
        const HaloManager::Halo& halo = halos[i];
        const Vector3f p = worldToCamera.MultiplyPoint3(halo.position);
        const float h = halo.size;
        // The camera looks along negative z, so this drops halos behind the eye or nearer than one
        // size: with size 2, z = -1 is skipped. A halo of size 0 never reaches the division below.
        if (p.z > -h || (halo.layers & cullingMask) == 0)
            continue;
        ColorRGBA32 color = halo.color;
        if (p.z > -2.0f * h)
        {
            // From nothing at one size in front of the eye to full at two sizes.
            const int w = int(std::floor(-255.0f * p.z / h - 255.0f + 0.5f));
            // Size 2 at z = -3 gives w = 128, and a component of 200 becomes 200 * 129 >> 8 = 100.
            // Adding one to w lets 255 leave the colour unchanged.
            auto fade = [w](uint8_t c) { return uint8_t((int(c) * (w + 1)) >> 8); };
            color = ColorRGBA32(fade(color.r), fade(color.g), fade(color.b), fade(color.a));
        }
        // The centre sits a third of the size nearer to the eye than the rim, which makes the halo
        // a shallow cone. The doubled centre here and the extra one at the end give zero-area
        // triangles that join neighbouring halos in one strip. Each halo takes 2 + 9 * 2 + 1 = 21
        // vertices.
        const HaloVertex center{p.x, p.y, p.z + 0.333f * h, color, 0.5f, 0.5f};
        *out++ = center;
        *out++ = center;
        for (const auto& r : kRim)
        {
            *out++ = {p.x + r[0] * h, p.y + r[1] * h, p.z, color, r[2], r[3]};
            *out++ = center;
        }
        *out++ = center;
        ++drawn;
    }
    return drawn;
}

template <typename TransferFunction>
void HaloManager::Transfer(TransferFunction& transfer)
{
    // Only base class data is stored; the halos themselves are not, so their owners must add them
    // again after a load.
    Super::Transfer(transfer);
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(HaloManager)

HaloManager* GetHaloManager() { return DynamicCast<HaloManager>(GetGlobalManagerPointer(kHaloManager)); }

void RegisterClassCallbacks_HaloManager()
{
    RegisterClassCallbacks(HaloManager::kClassID, [] { RegisterObjectClass<HaloManager>(); }, nullptr, nullptr, nullptr);
}
