/*
 * Records where a transform has been, drops points as they age and turns the rest into a
 * camera-facing strip. A transform message only sets a flag; the next Update expires old points,
 * adds at most one new one and decides on autodestruction. Render then copies the points, lets
 * BuildStrip fill a dynamic vertex chunk and recomputes the bounds that UpdateTransformInfo hands
 * on. m_Points and m_Times are parallel queues with the newest entry at the front, so they must be
 * pushed and popped together.
 */
#include "Runtime/ParticleSystem/TrailRenderer.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Serialize/CurveSerialize.h"
#include "Runtime/Transform/Transform.h"

#include <cmath>
#include <cstring>

namespace
{
// The five colours as stored: a "Gradient" of "m_Color[0]" .. "m_Color[4]".
struct TrailColors
{
    // Not owned: it points at the renderer's own array, so a read fills those colours directly.
    ColorRGBA32* colors;
    static const char* GetTypeString() { return "Gradient"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const names[TrailRenderer::kColorCount] = {"m_Color[0]", "m_Color[1]", "m_Color[2]", "m_Color[3]", "m_Color[4]"};
        for (int i = 0; i < TrailRenderer::kColorCount; ++i)
            transfer.Transfer(colors[i], names[i]);
    }
};

// 12 bytes of position, 4 of colour and 4 each for u and v; the channel mask in Render has to
// describe the same layout.
constexpr size_t kStripVertexSize = 24;

void WriteStripVertex(uint8_t* out, const Vector3f& position, ColorRGBA32 color, float u, float v)
{
    std::memcpy(out, &position, 12);
    std::memcpy(out + 12, &color, 4);
    std::memcpy(out + 16, &u, 4);
    std::memcpy(out + 20, &v, 4);
}

ColorRGBA32 StripColor(const StripParameters& params, float u)
{
    if (params.colorTable)
    {
        // Maps u from 0..1 onto four spans of 65536 steps: k picks the span and the next eight
        // bits are the blend factor. At u = 1, v is 262143, so k = 3 and f = 255. Alpha going from
        // 255 to 0 then gives 255 + (-65025 >> 8) = 0, so such a tail ends fully transparent. The
        // min only matters for u above 1.
        const uint32_t v = uint32_t(u * 262143.0f);
        const uint32_t k = std::min<uint32_t>(v / 65536, 3);
        const int f = int((v / 256) % 256);
        const ColorRGBA32& a = params.colorTable[k];
        const ColorRGBA32& b = params.colorTable[k + 1];
        ColorRGBA32 out;
        for (int c = 0; c < 4; ++c)
            out[c] = uint8_t(int(a[c]) + (((int(b[c]) - int(a[c])) * f) >> 8));
        return out;
    }
    const ColorRGBAf start = params.startColor.ToRGBAf(), end = params.endColor.ToRGBAf();
    return ColorRGBA32(start * (1.0f - u) + end * u);
}
} // namespace

// The caller provides room for 2 x count vertices and initialises the bounds, which are only ever
// grown here.
void BuildStrip(StripParameters& params, const Vector3f* points, int count)
{
    if (count < 1)
        return;
    Vector3f direction;
    for (int i = 0; i < count; ++i)
    {
        const float u = count > 1 ? float(i) / float(count - 1) : 0.0f;
        const Vector3f c = params.worldToCamera.MultiplyPoint3(points[i]);
        // The last point has no successor and keeps the direction of the segment before it.
        if (i + 1 < count)
            direction = c - params.worldToCamera.MultiplyPoint3(points[i + 1]);
        // These are x and y of the cross product of c and the direction. The camera sits at the
        // origin, so c is the view ray and the offset is at right angles to both the ray and the
        // trail. Where the trail runs straight along the ray the length is 0, and both vertices
        // fall on the point itself.
        float sx = c.y * direction.z - c.z * direction.y;
        float sy = c.z * direction.x - c.x * direction.z;
        const float length = std::sqrt(sx * sx + sy * sy);
        if (length > 0.0f)
        {
            sx /= length;
            sy /= length;
        }
        // Half the blended width, as each edge moves out by h: widths 2 and 0 at u = 0.25 give
        // 0.75.
        const float h = (params.m_StartWidth * (1.0f - u) + params.m_EndWidth * u) * 0.5f;
        const ColorRGBA32 color = StripColor(params, u);
        uint8_t* out = params.vertices + size_t(i) * 2 * kStripVertexSize;
        WriteStripVertex(out, Vector3f(c.x - sx * h, c.y - sy * h, c.z), color, u, 1.0f);
        WriteStripVertex(out + kStripVertexSize, Vector3f(c.x + sx * h, c.y + sy * h, c.z), color, u, 0.0f);
        params.bounds.Encapsulate(points[i]);
    }
}

TrailRenderer::TrailRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(kRendererTrail, label, mode)
{
    for (ColorRGBA32& c : m_Colors)
        c = ColorRGBA32(255, 255, 255, 255);
}

void TrailRenderer::Reset()
{
    Renderer::Reset();
    for (int i = 0; i < 4; ++i)
        m_Colors[i] = ColorRGBA32(255, 255, 255, 255);
    m_Colors[4] = ColorRGBA32(255, 255, 255, 0);
    m_Time = 5.0f;
    m_MinVertexDistance = 0.1f;
    m_TransformChanged = true;
    m_Points.clear();
    m_Times.clear();
}

template <typename TransferFunction>
void TrailRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kKind == TransferKind::RemapPPtr)
        return;
    transfer.Transfer(m_Time, "m_Time", 2048);
    transfer.Transfer(m_StripParams.m_StartWidth, "m_StartWidth", 2048);
    transfer.Transfer(m_StripParams.m_EndWidth, "m_EndWidth", 2048);
    TrailColors colors{m_Colors};
    transfer.Transfer(colors, "m_Colors", 2048);
    transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
    transfer.Transfer(m_Autodestruct, "m_Autodestruct");
    // Loading with autodestruct off forgets an earlier trail, so switching it on later destroys
    // nothing until an Update has again seen two points.
    if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        if (!m_Autodestruct)
            m_HadTrail = false;
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(TrailRenderer)

void TrailRenderer::OnTransformChanged()
{
    BoundsChanged();
    m_TransformChanged = true;
}

void TrailRenderer::UpdateSceneRegistration() { Update(); }

void TrailRenderer::Update()
{
    // The qualified call reaches the base version; an unqualified one would come back here through
    // the override and never end.
    Renderer::UpdateSceneRegistration();
    const float now = float(GetParticleTime().time);
    // The oldest point is at the back, so the loop can stop at the first one still alive. With
    // m_Time = 5, a point from time 2 survives at 7 and goes just after.
    while (!m_Points.empty() && now > m_Times.back() + m_Time)
    {
        m_Points.pop_back();
        m_Times.pop_back();
    }
    Quarn::GameObject* go = GetGameObjectPtr();
    Transform* transform = go ? go->QueryTransform() : nullptr;
    if (m_TransformChanged && transform)
    {
        const Vector3f p = transform->GetPosition();
        // Squared lengths save a root. Whether or not a point is added, m_Points isn't empty
        // afterwards, which the front() calls below need.
        if (m_Points.empty() || SqrMagnitude(p - m_Points.front()) > m_MinVertexDistance * m_MinVertexDistance)
        {
            m_Points.push_front(p);
            m_Times.push_front(now);
        }
        const float w = std::max(m_StripParams.m_StartWidth, m_StripParams.m_EndWidth) * 0.5f;
        m_Bounds.Encapsulate(m_Points.front() + Vector3f(w, w, w));
        m_Bounds.Encapsulate(m_Points.front() - Vector3f(w, w, w));
        SetDirty();
    }
    if (m_Points.size() > 1)
        m_HadTrail = true;
    else if (m_Autodestruct && m_HadTrail && IsPlayModeActive() && go)
        DestroyObjectDelayed(go, -100.0f);
    SetInUpdateList(true);
    m_TransformChanged = false;
}

void TrailRenderer::UpdateTransformInfo()
{
    Transform* transform = GetRenderTransform();
    if (transform)
        m_TransformInfo.transformType = transform->CalculateTransformMatrix(m_TransformInfo.worldMatrix);
    // The points are world positions, so the world box comes first and the local one is derived
    // from it, the same box when there is no transform.
    m_TransformInfo.worldAABB = AABB(m_Bounds);
    m_TransformInfo.localAABB = m_TransformInfo.worldAABB;
    if (transform)
    {
        Vector3f position;
        Quaternionf rotation;
        transform->GetPositionAndRotation(position, rotation);
        InverseTransformAABBByPositionRotation(m_TransformInfo.worldAABB, position, rotation, m_TransformInfo.localAABB);
    }
}

void TrailRenderer::Render(int, const ShaderChannelBindings& channels)
{
    const int n = int(m_Points.size());
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager ? manager->GetCurrentCamera() : nullptr;
    if (n < 2 || !camera)
        return;
    // On the stack while small (165 points), else from the frame's scratch memory.
    const size_t bytes = 15 + 12 * size_t(n);
    alignas(16) uint8_t stack[2000];
    uint8_t* memory = bytes < sizeof(stack) ? stack : static_cast<uint8_t*>(QUARN_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16));
    Vector3f* points = reinterpret_cast<Vector3f*>(memory);
    int i = 0;
    for (const Vector3f& p : m_Points)
        points[i++] = p;
    // Only the copy's head moves to the current position, so the ribbon reaches the object even
    // when it is within m_MinVertexDistance of the last recorded point.
    if (Quarn::GameObject* go = GetGameObjectPtr())
        if (Transform* transform = go->QueryTransform())
            points[0] = transform->GetPosition();

    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    void* vertices = nullptr;
    if (vbo.GetChunk(mask, 2 * n, 0, DynamicVBO::kDrawTriangleStrip, &vertices, nullptr) && vertices)
    {
        m_StripParams.vertices = static_cast<uint8_t*>(vertices);
        m_StripParams.bounds.Init();
        m_StripParams.colorTable = m_Colors;
        m_StripParams.worldToCamera = camera->GetWorldToCameraMatrix();
        BuildStrip(m_StripParams, points, n);
        vbo.ReleaseChunk(2 * n, 0);
        // BuildStrip encloses the bare points, so half the larger width is added on each side.
        // Unlike the growth in Update, this box can also shrink as points expire.
        MinMaxAABB grown = m_StripParams.bounds;
        const float w = std::max(m_StripParams.m_StartWidth, m_StripParams.m_EndWidth) * 0.5f;
        grown.m_Min -= Vector3f(w, w, w);
        grown.m_Max += Vector3f(w, w, w);
        if (std::memcmp(&grown, &m_Bounds, sizeof(MinMaxAABB)) != 0)
        {
            m_Bounds = grown;
            SetDirty();
        }
        // The vertices are already in camera space, so this matrix takes them back to the world
        // and cancels the view transform.
        device.SetWorldMatrix(camera->GetCameraToWorldMatrix());
        if (m_CustomProperties)
            device.SetMaterialProperties(*m_CustomProperties);
        vbo.DrawChunk(channels);
    }
    if (memory != stack)
        QUARN_FREE(kMemTempAlloc, memory);
}

namespace
{
void OnTrailTransformChanged(Object* receiver, int, MessageData&) { static_cast<TrailRenderer*>(receiver)->OnTransformChanged(); }
} // namespace

void RegisterClassCallbacks_TrailRenderer()
{
    RegisterClassCallbacks(
        TrailRenderer::kClassID, [] { RegisterObjectClass<TrailRenderer>(); },
        [] { RegisterMessageCallback(TrailRenderer::kClassID, kTransformChanged, OnTrailTransformChanged, kMessageValueInt); }, nullptr,
        nullptr);
}
