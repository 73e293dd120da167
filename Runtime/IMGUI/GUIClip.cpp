/*
 * Keeps the stack of nested clip groups that GUI code draws and receives events in, and turns its
 * top entry into mouse coordinates and device matrices. BeginOnGUI must run first, since it puts
 * down the root entry; Push and Pop then nest on it, and EndOnGUI removes it. Each change of the
 * stack or the matrix goes through ApplyTop, except for the removals that end an event. On repaint
 * with a device, ApplyTop also hands the visible rectangle to SetGUIClipRect, whose shader matrix
 * maps it onto the small mask texture that InitializeGUIClipTexture builds.
 */
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUITexture.h"

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/PixelFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/ShaderLanguage/TexEnv.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kGUIEventScrollWheel = 6;
constexpr int kGUIEventRepaint = 7;
Rectf s_GUIClipRect(0.0f, 0.0f, 1.0f, 1.0f);
// Looked up again on each use instead of keeping a pointer; 0 until the texture has been built.
int s_ClipTextureID = 0;

// Recomputes the values that depend on the top entry. It starts from the absolute mouse positions,
// not from the event's current ones, so repeated calls do not pile up offsets.
void ApplyTop(GUIClipState& state, InputEvent& event)
{
    if (state.stack.empty())
        return;
    const GUIClipEntry& top = state.stack.back();
    event.mousePosition = GUIClip::Clip(state, state.absoluteMousePosition);
    const Vector2f inverse = TransformGUIPoint(state.inverseMatrix, state.absoluteMousePosition);
    state.insideTop = top.physicalRect.Contains(inverse.x, inverse.y);
    // A scroll event's delta is left as it came, not recomputed from two mouse positions.
    if (event.type != kGUIEventScrollWheel)
        event.delta = event.mousePosition - GUIClip::Clip(state, state.absoluteLastMousePosition);
    // In the group's own coordinates. A group pushed at x = -30 with width 100 into an unscrolled
    // parent gets scroll offset -30 and physical width 70, so its visible part starts at x = 30
    // and is 70 wide.
    state.visibleRect = Rectf(-top.scrollOffset.x, -top.scrollOffset.y, top.physicalRect.width, top.physicalRect.height);

    if (event.type != kGUIEventRepaint || !IsGfxDeviceCreated())
        return;
    const Vector2f origin(GUIHalfUp(top.physicalRect.x - top.renderOffset.x), GUIHalfUp(top.physicalRect.y - top.renderOffset.y));
    const float w = std::trunc(std::max(0.0f, top.physicalRect.width) + 0.5f);
    const float h = std::trunc(std::max(0.0f, top.physicalRect.height) + 0.5f);
    float W = 0.0f, H = 0.0f;
    GetGUIRenderTargetSize(W, H);
    // The group's size as a fraction of the target; a target without size gives 0 instead of a
    // division by zero.
    const Vector2f s(W > 0.0f ? w / W : 0.0f, H > 0.0f ? h / H : 0.0f);
    const Vector2f A = TransformGUIPoint(state.matrix, origin);
    const Vector2f B = TransformGUIPoint(state.matrix, Vector2f(-top.scrollOffset.x, -top.scrollOffset.y));
    Matrix4x4f trs;
    trs.SetIdentity();
    trs.Get(0, 0) = s.x;
    trs.Get(1, 1) = s.y;
    trs.Get(0, 3) = A.x * s.x;
    trs.Get(1, 3) = A.y * s.y;
    Matrix4x4f model;
    model = trs * state.matrix;

    GfxDevice& device = GetGfxDevice();
    SetGLViewportRounded(device, Rectf(0.0f, 0.0f, W, H));
    const float height = std::floor(top.physicalRect.height + 0.5f);
    // The projection spans the group's size while the model matrix is scaled by group size over
    // target size, so the size cancels out. With a group 200 wide on a target of 800, local x = 40
    // is scaled to 10, and 10 of 200 equals 40 of 800. The negative height makes y grow downwards.
    Matrix4x4f ortho = CalcPixelOrthoMatrix(Rectf(B.x * s.x, height + B.y * s.y, std::floor(top.physicalRect.width + 0.5f), -height));
    Matrix4x4f projection;
    projection = ortho * model;
    ApplyHalfTexelOffset(device, 0, projection);
    device.SetProjectionMatrix(projection);
    // The GUI matrix is already folded into the projection, so the view must add nothing.
    device.SetViewMatrix(Matrix4x4f::identity);
    SetGUIClipRect(state.visibleRect);
}
} // namespace

// Transforms a point at z = 0, with the perspective divide. A w close to zero yields the origin,
// not huge or infinite coordinates.
Vector2f TransformGUIPoint(const Matrix4x4f& m, const Vector2f& p)
{
    const float x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3);
    const float y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3);
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 3);
    if (std::fabs(w) <= 1e-7f)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(x / w, y / w);
}

// The active render texture takes precedence over the screen. Both sizes are 0 without a screen
// manager, which callers must allow for before dividing.
void GetGUIRenderTargetSize(float& width, float& height)
{
    if (RenderTexture* active = RenderTexture::GetActive())
    {
        width = float(active->GetPixelWidth());
        height = float(active->GetPixelHeight());
        return;
    }
    const ScreenManager* screen = GetScreenManagerPtr();
    width = screen ? float(screen->GetWidth()) : 0.0f;
    height = screen ? float(screen->GetHeight()) : 0.0f;
}

void GUIClip::BeginOnGUI(GUIClipState& state, InputEvent& event)
{
    state.absoluteMousePosition = event.mousePosition;
    state.absoluteLastMousePosition = event.mousePosition - event.delta;
    state.matrix = Matrix4x4f::identity;
    state.inverseMatrix = Matrix4x4f::identity;
    state.stack.clear();
    // Position and scroll offset cancel out, so root coordinates equal absolute ones: 50 - 10000 +
    // 10000 = 50. The large area leaves room for groups at negative positions.
    state.stack.push_back(GUIClipEntry{Rectf(-10000.0f, -10000.0f, 40000.0f, 40000.0f), Vector2f(10000.0f, 10000.0f), Vector2f(0.0f, 0.0f)});
    ApplyTop(state, event);
}

void GUIClip::Push(GUIClipState& state, InputEvent& event, const Rectf& screenRect, const Vector2f& scrollOffset, const Vector2f& renderOffset,
                   bool resetOffset)
{
    if (state.stack.empty())
    {
        ErrorString("GUIClip pushing empty stack not allowed.");
        return;
    }
    const GUIClipEntry parent = state.stack.back();
    const Rectf& p = parent.physicalRect;
    GUIClipEntry entry;
    float x = screenRect.x + p.x + parent.scrollOffset.x;
    // A group starting before its parent's edge is cut there, and the cut part moves into the
    // scroll offset so that its content stays in place.
    if (x < p.x)
    {
        entry.scrollOffset.x = scrollOffset.x + (x - p.x);
        x = p.x;
    }
    else
        entry.scrollOffset.x = scrollOffset.x;
    float y = screenRect.y + p.y + parent.scrollOffset.y;
    if (y < p.y)
    {
        entry.scrollOffset.y = scrollOffset.y + (y - p.y);
        y = p.y;
    }
    else
        entry.scrollOffset.y = scrollOffset.y;
    // Uses the requested left edge, not the clamped one, so cutting the left side does not shift
    // the right side.
    const float right = std::min(parent.scrollOffset.x + p.x + screenRect.x + screenRect.width, p.x + p.width);
    const float bottom = std::min(parent.scrollOffset.y + p.y + screenRect.y + screenRect.height, p.y + p.height);
    // A group wholly outside its parent gets size 0, never a negative one: x = 150 with the right
    // edge limited to 100 gives 150 - 150 = 0.
    entry.physicalRect = Rectf(x, y, std::max(x, right) - x, std::max(y, bottom) - y);
    // With a reset, ApplyTop's subtraction cancels the group's position and scroll, so under an
    // identity matrix its local origin draws at minus `renderOffset` on the target. Otherwise the
    // offsets add up through the parents.
    if (resetOffset)
        entry.renderOffset = Vector2f(x + entry.scrollOffset.x + renderOffset.x, y + entry.scrollOffset.y + renderOffset.y);
    else
        entry.renderOffset = parent.renderOffset + renderOffset;
    state.stack.push_back(entry);
    ApplyTop(state, event);
}

void GUIClip::Pop(GUIClipState& state, InputEvent& event)
{
    // The root entry can't be popped here; EndOnGUI takes it off.
    if (state.stack.size() < 2)
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    state.stack.pop_back();
    ApplyTop(state, event);
}

// From group coordinates to absolute ones: the matrix comes first, then the group's position and
// scroll are added.
Vector2f GUIClip::Unclip(const GUIClipState& state, const Vector2f& point)
{
    if (state.stack.empty())
        return Vector2f(0.0f, 0.0f);
    const GUIClipEntry& top = state.stack.back();
    const Vector2f p = TransformGUIPoint(state.matrix, point);
    return Vector2f(p.x + top.physicalRect.x + top.scrollOffset.x, p.y + top.physicalRect.y + top.scrollOffset.y);
}

// From absolute coordinates to the group's: the inverse matrix comes first, then the offsets are
// subtracted. With an identity matrix, position 100 and scroll -30, absolute 120 becomes 120 + 30
// - 100 = 50.
Vector2f GUIClip::Clip(const GUIClipState& state, const Vector2f& point)
{
    if (state.stack.empty())
        return Vector2f(0.0f, 0.0f);
    const GUIClipEntry& top = state.stack.back();
    const Vector2f p = TransformGUIPoint(state.inverseMatrix, point);
    return Vector2f(p.x - top.scrollOffset.x - top.physicalRect.x, p.y - top.scrollOffset.y - top.physicalRect.y);
}

bool GUIClip::SetMatrix(GUIClipState& state, InputEvent& event, const Matrix4x4f& matrix)
{
    Matrix4x4f inverse;
    // Inverted into a local first, so a refused matrix leaves the stored pair as it was and still
    // matching.
    if (!InvertMatrix4x4Full(matrix, inverse))
    {
        ErrorString("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on Z-axis?");
        return false;
    }
    state.matrix = matrix;
    state.inverseMatrix = inverse;
    if (!state.stack.empty())
        ApplyTop(state, event);
    return true;
}

void GUIClip::EndOnGUI(GUIClipState& state, InputEvent& event)
{
    // An unbalanced stack is not reported for ignored or used events.
    if (state.stack.size() != 1 && event.type != InputEvent::kIgnore && event.type != InputEvent::kUsed)
    {
        if (state.stack.empty())
        {
            ErrorString("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)");
            return;
        }
        ErrorString("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
    }
    if (state.stack.empty())
        return;
    // Takes off one entry only; surplus ones stay until BeginOnGUI clears the stack.
    state.stack.pop_back();
    event.mousePosition = state.absoluteMousePosition;
    event.delta = state.absoluteMousePosition - state.absoluteLastMousePosition;
}

// Drops every entry without reporting an imbalance or restoring the event. Push and Pop then fail
// until the next BeginOnGUI.
void GUIClip::EndThroughException(GUIClipState& state) { state.stack.clear(); }

const Rectf& GetGUIClipRect() { return s_GUIClipRect; }

// The matrix maps the rectangle's edges onto 1/16 and 15/16 of the clip texture. An empty
// rectangle has no scale that does this; a scale of +infinity would give infinities and
// NaNs in the shader (0 times infinity), so it is mapped onto the transparent border instead:
// a zero scale and an offset of 0, which samples texel 0 everywhere.
void SetGUIClipRect(const Rectf& rect)
{
    s_GUIClipRect = rect;
    // The negated comparison also catches NaN, and the finite test catches widths so tiny that the
    // division overflows, such as 1e-40.
    const bool emptyX = !(rect.width > 0.0f) || !std::isfinite(0.875f / rect.width);
    const bool emptyY = !(rect.height > 0.0f) || !std::isfinite(0.875f / rect.height);
    const float sx = emptyX ? 0.0f : 0.875f / rect.width;
    const float sy = emptyY ? 0.0f : 0.875f / rect.height;
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 0) = sx;
    // For x = 10 and width 100 the scale is 0.00875 and the offset -0.025, so 10 maps to 0.0625
    // and 110 to 0.9375.
    m.Get(0, 3) = emptyX ? 0.0f : 0.0625f - sx * rect.x;
    m.Get(1, 1) = sy;
    m.Get(1, 3) = emptyY ? 0.0f : 0.0625f - sy * rect.y;
    m.Get(2, 2) = 0.0f;
    m.Get(2, 3) = 1.0f;
    // Without a device only the rectangle is remembered.
    if (IsGfxDeviceCreated())
        GetGfxDevice().GetBuiltinParamValues().SetMatrixParam(kShaderMatGUIClip, m.GetPtr());
}

Texture2D* GetGUIClipTexture() { return DynamicCast<Texture2D>(LookupInstanceID(s_ClipTextureID)); }

// Only forgets the ID, so the next InitializeGUIClipTexture builds a new texture; the old one is
// not destroyed here.
void ResetGUIClipTextureForTests() { s_ClipTextureID = 0; }

void InitializeGUIClipTexture()
{
    if (GetGUIClipTexture())
        return;
    Texture2D* texture = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    texture->SetHideFlags(13);
    texture->SetName("GUIClipTexture");
    // The ID is still unset here, so a later call tries again.
    if (!texture->Allocate(16, 16, kTexFormatAlpha8, 0, 1, 0))
        return;
    uint8_t* texels = texture->GetRawImageData();
    // Opaque inside a transparent border one texel wide. The clip matrix puts the rectangle's
    // edges exactly where the two meet, so anything beyond them falls on the border.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            texels[y * 16 + x] = (x != 0 && x != 15 && y != 0 && y != 15) ? 255 : 0;
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    texture->Apply(false, false);
    s_ClipTextureID = texture->GetInstanceID();

    Chromaton::FastPropertyName clipTexture, clipMatrix;
    clipTexture.Init("_GUIClipTexture");
    clipMatrix.Init("_GUIClipTextureMatrix");
    if (Chromaton::TexEnv* env = Chromaton::GetGlobalProperties().SetTexture(clipTexture.index, texture))
    {
        // Ties the matrix property to the globally bound texture.
        env->matrixName = clipMatrix.index;
        env->SetMatrixMode(3);
    }
}
