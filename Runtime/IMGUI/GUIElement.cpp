/*
 * Keeps the set of enabled screen-space elements and draws or hit-tests them for a camera.
 * Elements queue their changes by instance ID; when a camera has rendered, the hook calls its
 * layer, which applies the queue, resolves the IDs, sorts by local z and draws. Text elements take
 * their layout from the text layout cache, and both drawing and the screen rectangle start from
 * that one layout. Hit tests read the set as the last draw left it, without applying queued
 * changes.
 */
#include "Runtime/IMGUI/GUIElement.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/CurveSerialize.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextLayoutCache.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
// Elements by instance ID, and the changes not yet applied. An element enabled and disabled
// many times before a GUI layer draws keeps only its latest change, so the list is bounded
// by the number of elements (it grew without limit while no layer drew).
struct GUIElementRegistry
{
    std::set<int> elements;
    std::vector<std::pair<bool, int>> pending;

    void Queue(bool add, int instanceID)
    {
        // The scan keeps each ID in the list at most once, so the order in which Update applies
        // the changes has no effect on the result.
        for (auto& change : pending)
            if (change.second == instanceID)
            {
                change.first = add;
                return;
            }
        pending.emplace_back(add, instanceID);
    }
    void Update()
    {
        for (const auto& [add, id] : pending)
        {
            if (add)
                elements.insert(id);
            else
                elements.erase(id);
        }
        pending.clear();
    }
};
// Made on first use by Registry() and deleted by the shut-down callback of GUILayer at the end of
// this file.
GUIElementRegistry* s_Registry = nullptr;

GUIElementRegistry& Registry()
{
    if (!s_Registry)
        s_Registry = new GUIElementRegistry;
    return *s_Registry;
}

float LocalZ(const GUIElement& element)
{
    const Transform* transform = element.QueryComponent<Transform>();
    return transform ? transform->GetLocalPosition().z : 0.0f;
}

Vector2f WindowSize()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        return Vector2f(manager->GetWindowRect().width, manager->GetWindowRect().height);
    return Vector2f(0.0f, 0.0f);
}

void OnCameraRendered(Camera& camera)
{
    if (GUILayer* layer = camera.QueryComponent<GUILayer>(); layer && layer->GetEnabled())
        layer->RenderGUIElements();
}
} // namespace

size_t GetPendingGUIElementChangeCount() { return Registry().pending.size(); }
size_t GetRegisteredGUIElementCount() { return Registry().elements.size(); }

// --- GUIElement ---

void GUIElement::AddToManager() { Registry().Queue(true, GetInstanceID()); }
void GUIElement::RemoveFromManager() { Registry().Queue(false, GetInstanceID()); }

// The point must be in the same space as GetScreenRect's result, which for GUIText is window
// pixels with y pointing up.
bool GUIElement::HitTest(const Vector2f& point, const Rectf& cameraRect) { return GetScreenRect(cameraRect).Contains(point.x, point.y); }

// --- GUIText ---

struct GUIText::Layout
{
    // GetLayout fills this for use within one call; nothing here is owned, so nothing is released
    // when it goes out of scope.
    Font* font = nullptr;
    Material* material = nullptr;
    TextLayoutCache::Entry* entry = nullptr;
    Vector2f offset;
    float width = 0.0f, height = 0.0f;
};

GUIText::GUIText(MemLabelId label, ObjectCreationMode mode) : GUIElement(label, mode) {}

template <typename TransferFunction>
void GUIText::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    // A pass that only remaps references needs the two object pointers and skips the plain values.
    if constexpr (TransferFunction::kKind == TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_Font, "m_Font");
        transfer.Transfer(m_Material, "m_Material");
        return;
    }
    else
    {
        // The order of these calls and the two Align calls define the stored layout; moving one
        // changes how existing data is read.
        transfer.Transfer(m_Text, "m_Text");
        transfer.Align();
        transfer.Transfer(m_Anchor, "m_Anchor");
        transfer.Transfer(m_Alignment, "m_Alignment");
        transfer.Transfer(m_PixelOffset, "m_PixelOffset");
        transfer.Transfer(m_LineSpacing, "m_LineSpacing");
        transfer.Transfer(m_TabSize, "m_TabSize");
        transfer.Transfer(m_Font, "m_Font");
        transfer.Transfer(m_Material, "m_Material");
        transfer.Transfer(m_FontSize, "m_FontSize");
        transfer.Transfer(m_FontStyle, "m_FontStyle");
        transfer.Transfer(m_Color, "m_Color");
        transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
        transfer.Transfer(m_RichText, "m_RichText");
        transfer.Align();
        if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
            RepairFields();
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(GUIText)

// Stored values come from files: the anchor indexes a 3 x 3 table, sizes feed the layout.
void GUIText::RepairFields()
{
    if (m_Anchor < 0 || m_Anchor > 8)
        m_Anchor = 0;
    if (m_Alignment < 0 || m_Alignment > 2)
        m_Alignment = 0;
    if (!std::isfinite(m_LineSpacing))
        m_LineSpacing = 1.0f;
    if (!std::isfinite(m_TabSize))
        m_TabSize = 4.0f;
    if (!std::isfinite(m_PixelOffset.x) || !std::isfinite(m_PixelOffset.y))
        m_PixelOffset = Vector2f(0.0f, 0.0f);
    if (m_FontSize < 0 || m_FontSize > Font::kMaximumFontSize)
        m_FontSize = 0;
}

bool GUIText::GetFontAndMaterial(Font*& font, Material*& material)
{
    font = m_Font;
    material = m_Material;
    // A font without a material borrows the font's own. A material without a font is not enough
    // and leads to the built-in pair below.
    if (font && !material)
        material = font->GetMaterial();
    if (font && material)
        return true;
    // The built-in font stands in with its own material, together: a material made for another
    // font's texture would draw the built-in glyphs from the wrong texture.
    font = nullptr;
    material = nullptr;
    Font* builtin = GetBuiltinFont();
    if (!builtin)
    {
        LogString("Couldn't load default font!");
        return false;
    }
    Material* builtinMaterial = builtin->GetMaterial();
    if (!builtinMaterial)
    {
        LogString("Couldn't load default font material!");
        return false;
    }
    font = builtin;
    material = builtinMaterial;
    return true;
}

bool GUIText::GetLayout(Layout& out)
{
    // The setters store values unchecked, so the repair done on reading is repeated here:
    // SetAnchor(9) takes effect as anchor 0 at the next layout.
    RepairFields();
    if (m_Text.empty() || !GetFontAndMaterial(out.font, out.material))
        return false;
    out.entry = GetTextLayoutCache().GetLayout(UTF16String(m_Text.c_str()), out.font, m_Anchor, m_Alignment, 0.0f, m_TabSize, m_LineSpacing,
                                               m_RichText, m_PixelCorrect, m_Color, m_FontSize, m_FontStyle);
    out.width = out.entry->bounds.width;
    out.height = out.entry->bounds.height;
    out.offset = out.entry->GetTextOffset(Rectf(0.0f, 0.0f, -out.width, 2.0f * out.height));
    return true;
}

void GUIText::RenderGUIElement(const Rectf& cameraRect)
{
    Layout layout;
    if (!GetLayout(layout) || !IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    DeviceMVPMatricesState saved(device);
    Vector2f o = layout.offset;
    // Alignment 1 moves the drawing origin right by half the text width and alignment 2 by the
    // full width. With pixel correction the half is rounded to a whole pixel: a width of 101 gives
    // floor(50.5 + 0.5) = 51. GetScreenRect uses the offset without this shift.
    if (m_Alignment == 1)
        o.x += m_PixelCorrect ? std::floor(layout.width * 0.5f + 0.5f) : layout.width * 0.5f;
    else if (m_Alignment == 2)
        o.x += layout.width;
    const Transform* transform = QueryComponent<Transform>();
    const Vector3f p = transform ? transform->GetPosition() : Vector3f(0, 0, 0);
    Matrix4x4f view, a, b, c;
    if (m_PixelCorrect)
    {
        LoadPixelMatrix(Rectf(0.0f, 0.0f, cameraRect.width, cameraRect.height), device, true, 0);
        // The anchor is rounded to a whole pixel: a camera width of 801 with p.x = 0.5 and no
        // pixel offset gives floor(400.5 + 0.5) = 401.
        a.SetTranslate(Vector3f(std::floor(cameraRect.width * p.x + m_PixelOffset.x + 0.5f), std::floor(cameraRect.height * p.y + m_PixelOffset.y + 0.5f), 0));
        b.SetScale(Vector3f(1.0f, -1.0f, 1.0f));
        // The product applies c first, then the flip, then the anchor. A layout point v ends at
        // anchor.y + o.y - v.y, so a positive o.y raises the text although it is negated here.
        c.SetTranslate(Vector3f(o.x, -o.y, 0.0f));
        view = a * b * c;
    }
    else
    {
        Matrix4x4f projection;
        projection.SetIdentity();
        // Maps viewport coordinates 0..1 to -1..1 in x and y: 0 gives -1 and 1 gives 2 - 1 = 1. In
        // z, 1 maps to -1 and -100 to about 1, so the text, which lies at z = 0, comes out at
        // -0.9802, inside that range.
        projection.Get(0, 0) = 2.0f;
        projection.Get(0, 3) = -1.0f;
        projection.Get(1, 1) = 2.0f;
        projection.Get(1, 3) = -1.0f;
        projection.Get(2, 2) = -0.0198f;
        projection.Get(2, 3) = -0.9802f;
        device.SetProjectionMatrix(projection);
        device.SetWorldMatrix(Matrix4x4f::identity);
        const Vector3f lossy = transform ? transform->GetLossyScale() : Vector3f(1, 1, 1);
        const float sx = lossy.x * layout.font->GetPixelScale() * 0.05f;
        // The minus sign turns the layout's downward y into the viewport's upward y. Because sy is
        // negative for a positive scale, subtracting sy * o.y below raises the text, as in the
        // pixel-correct branch.
        const float sy = -(lossy.y * layout.font->GetPixelScale() * 0.05f);
        a.SetTranslate(Vector3f(p.x + sx * o.x, p.y - sy * o.y, 0.0f));
        b.SetScale(Vector3f(sx, sy, 1.0f));
        view = a * b;
    }
    device.SetViewMatrix(view);
    const int passes = layout.material->GetPassCount();
    for (int pass = 0; pass < passes; ++pass)
        if (const ShaderChannelBindings* channels = layout.material->SetPass(pass, 0))
            layout.entry->Render(*channels);
}

Rectf GUIText::GetScreenRect(const Rectf&)
{
    Layout layout;
    if (!GetLayout(layout))
        return Rectf(0, 0, 0, 0);
    // The rectangle is computed from the whole window and ignores the camera rectangle passed in;
    // GUILayer::HitTest scales its point to the window to match.
    const Vector2f window = WindowSize();
    const Transform* transform = QueryComponent<Transform>();
    const Vector3f p = transform ? transform->GetPosition() : Vector3f(0, 0, 0);
    const Vector2f o = layout.offset;
    // The y here is the lower edge, hence the subtracted height: in a window 600 high, p.y = 0.5
    // with zero offsets and a text height of 20 gives y = 300 - 20 = 280, reaching up to 300.
    if (m_PixelCorrect)
        return Rectf(std::floor(window.x * p.x + m_PixelOffset.x + 0.5f) + o.x, std::floor(window.y * p.y + m_PixelOffset.y + 0.5f) + o.y - layout.height,
                     layout.width, layout.height);
    const Vector3f lossy = transform ? transform->GetLossyScale() : Vector3f(1, 1, 1);
    const float sx = lossy.x * layout.font->GetPixelScale() * 0.05f;
    const float sy = -(lossy.y * layout.font->GetPixelScale() * 0.05f);
    // Signed extent from the first line's edge. With sy = -0.005, a height of 20 and a window 600
    // high it is -60; p.y = 0.5 and o.y = 0 give d = 300, so the rectangle starts at 240 and is 60
    // high. A negative y scale makes the extent positive, and d is then already the lower edge.
    const float bottom = layout.height * sy * window.y;
    const float d = (p.y - o.y * sy) * window.y;
    return Rectf((p.x + o.x * sx) * window.x, bottom < 0.0f ? d + bottom : d, layout.width * sx * window.x, std::fabs(bottom));
}

// --- GUILayer ---

template <typename TransferFunction>
void GUILayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(GUILayer)

void GUILayer::RenderGUIElements()
{
    GUIElementRegistry& registry = Registry();
    registry.Update();
    if (registry.elements.empty())
        return;
    std::vector<GUIElement*> elements;
    // An ID that no longer resolves to an element is passed over, so the registry may hold IDs of
    // objects that are gone.
    for (int id : registry.elements)
        if (GUIElement* element = DynamicCast<GUIElement>(LookupInstanceID(id)))
            elements.push_back(element);
    // Lower z draws first, so higher z ends up on top. The sort is stable, so equal z keeps the
    // set's ascending instance ID order.
    std::stable_sort(elements.begin(), elements.end(), [](GUIElement* a, GUIElement* b) { return LocalZ(*a) < LocalZ(*b); });
    Camera* camera = QueryComponent<Camera>();
    if (!camera)
        return;
    const Rectf r = camera->GetScreenViewportRect();
    const uint32_t mask = camera->GetCullingMask();
    for (GUIElement* element : elements)
    {
        const Quarn::GameObject* go = element->GetGameObjectPtr();
        // Layer n tests bit n of the culling mask, for example layer 5 tests 32; masking with 31
        // keeps the shift within the 32-bit value. Elements without a game object are not drawn.
        if (go && (mask & (1u << (go->GetLayer() & 31))))
            element->RenderGUIElement(r);
    }
}

GUIElement* GUILayer::HitTest(const Vector2f& screenPosition)
{
    Camera* camera = QueryComponent<Camera>();
    if (!camera)
        return nullptr;
    const Vector3f v = camera->ScreenToViewportPoint(Vector3f(screenPosition.x, screenPosition.y, 0.0f));
    // Written as a negated range test so that NaN coordinates are rejected too. The upper edges
    // are exclusive.
    if (!(v.x >= 0.0f && v.x < 1.0f && v.y >= 0.0f && v.y < 1.0f))
        return nullptr;
    const Rectf r = camera->GetScreenViewportRect();
    const Vector2f window = WindowSize();
    // Viewport coordinates become window pixels, for example 0.25 in a window 800 wide becomes
    // 200.
    const Vector2f q(v.x * window.x, v.y * window.y);
    // Elements on layer 2 are drawn when the camera shows that layer, but they cannot be hit.
    const uint32_t mask = camera->GetCullingMask() & ~(1u << 2);
    GUIElement* best = nullptr;
    float bestZ = 0.0f;
    for (int id : Registry().elements)
    {
        GUIElement* element = DynamicCast<GUIElement>(LookupInstanceID(id));
        const Quarn::GameObject* go = element ? element->GetGameObjectPtr() : nullptr;
        if (!go || !(mask & (1u << (go->GetLayer() & 31))) || !element->HitTest(q, r))
            continue;
        const float z = LocalZ(*element);
        // The strict comparison keeps the first element found when z is equal, which is the one
        // with the lower instance ID.
        if (!best || z > bestZ)
        {
            best = element;
            bestZ = z;
        }
    }
    return best;
}

void RegisterClassCallbacks_GUIElement()
{
    RegisterClassCallbacks(GUIElement::kClassID, [] { RegisterObjectClass<GUIElement>(); }, nullptr, nullptr, nullptr);
}

void RegisterClassCallbacks_GUIText()
{
    RegisterClassCallbacks(GUIText::kClassID, [] { RegisterObjectClass<GUIText>(); }, nullptr, nullptr, nullptr);
}

void RegisterClassCallbacks_GUILayer()
{
    RegisterClassCallbacks(
        GUILayer::kClassID, [] { RegisterObjectClass<GUILayer>(); },
        [] {
            Registry();
            SetCameraRenderedHook(OnCameraRendered);
        },
        nullptr,
        [] {
            // The hook goes first so that no camera can reach the registry through it once it is
            // deleted. Clearing the pointer lets Registry() build a new one if it is called again.
            SetCameraRenderedHook(nullptr);
            delete s_Registry;
            s_Registry = nullptr;
        });
}
