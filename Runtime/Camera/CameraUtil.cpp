/*
 * Turns float rectangles into device viewports and orthographic matrices, and maps points between
 * world and screen. Rectangles start bottom-up; they are rounded to whole pixels, flipped to
 * top-down rows where the back buffer needs it, and then passed to the device. The flip and the
 * half-texel offsets depend on the active render texture, so the target must be bound first. The
 * functions that load matrices restore nothing; a state object declared around them puts the
 * matrices back and refreshes the clip planes when it goes out of scope.
 */
#include "Runtime/Camera/CameraUtil.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Misc/ScreenManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

void RectIntersect(Rectf& rect, const Rectf& clip)
{
    // The new near edges stay in locals because the far edges below still need the old rect.x and
    // rect.y. Rectangles that don't overlap end with size 0 at the larger near edges.
    const float x = std::max(rect.x, clip.x);
    const float y = std::max(rect.y, clip.y);
    rect.width = std::max(0.0f, std::min(rect.x + rect.width, clip.x + clip.width) - x);
    rect.height = std::max(0.0f, std::min(rect.y + rect.height, clip.y + clip.height) - y);
    rect.x = x;
    rect.y = y;
}

namespace
{
// Truncation toward zero through a signed integer (a negative edge converted straight to an
// unsigned integer is undefined), saturating at the int range.
int TruncateToInt(float v)
{
    // The negated test also catches NaN, which becomes 0. The bounds are the last floats inside
    // the int range, so the final cast is always defined.
    if (!(v > -2147483520.0f))
        return v != v ? 0 : INT32_MIN;
    if (v > 2147483520.0f)
        return INT32_MAX;
    return int(v);
}
int FloorToInt(float v) { return TruncateToInt(std::floor(v)); }
} // namespace

RectInt RoundRectToPixels(const Rectf& rect)
{
    RectInt r;
    r.x = FloorToInt(rect.x + 0.5f);
    r.y = FloorToInt(rect.y + 0.5f);
    // The far edges truncate, each independently of the near edges. An edge left of or below 0
    // has no unsigned truncation: it rounds through floor and the size stays at least 0.
    auto size = [](float edge, int nearEdge) {
        // Near edge x = 10.4 with width 5.2 gives x = 10 and far edge int(16.1) = 16, so the width
        // is 6. A negative width can pass through here as a negative size. NaN and edges from 2^32
        // up take the path below.
        if (edge >= 0.0f && edge < 4294967296.0f)
            return int(std::clamp<int64_t>(int64_t(uint32_t(edge)) - nearEdge, INT32_MIN, INT32_MAX));
        const int64_t farEdge = FloorToInt(edge);
        return int(std::clamp<int64_t>(farEdge - nearEdge, 0, INT32_MAX));
    };
    r.width = size(rect.x + rect.width + 0.5f, r.x);
    r.height = size(rect.y + rect.height + 0.5f, r.y);
    return r;
}

void FlipRectForBackBuffer(GfxDevice& device, RectInt& rect)
{
    if (gGraphicsCaps.hasFlipRequest && !device.GetInvertProjectionMatrix())
        return;
    if (device.GetActiveRenderTexture())
        return;
    const ScreenManager* screen = GetScreenManagerPtr();
    // With a screen 600 high, y = 100 and height = 200 give a = 500 and b = 300, so the rectangle
    // becomes y = 300, height 200. Taking the min and max also turns a negative height into a
    // positive one. 64-bit arithmetic keeps the subtractions from overflowing.
    const int64_t a = int64_t(screen ? screen->GetHeight() : 0) - rect.y;
    const int64_t b = a - rect.height;
    const int64_t y = std::max<int64_t>(0, std::min(a, b));
    rect.y = int(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX));
    rect.height = int(std::clamp<int64_t>(std::max(a, b) - y, INT32_MIN, INT32_MAX));
}

void SetGLViewportRounded(GfxDevice& device, const Rectf& rect)
{
    RectInt r;
    r.x = FloorToInt(rect.x + 0.5f);
    r.y = FloorToInt(rect.y + 0.5f);
    // The size is rounded by itself, unlike in RoundRectToPixels, so it does not vary with
    // position: x = 10.4 and width 5.2 give width 5 here, not 6.
    r.width = std::max(0, FloorToInt(rect.width + 0.5f));
    r.height = std::max(0, FloorToInt(rect.height + 0.5f));
    FlipRectForBackBuffer(device, r);
    device.SetViewport(r.x, r.y, r.width, r.height);
}

Matrix4x4f CalcPixelOrthoMatrix(const Rectf& rect)
{
    Matrix4x4f m;
    m.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
    return m;
}

void ApplyHalfTexelOffset(GfxDevice& device, int flipMode, Matrix4x4f& m)
{
    if (!gGraphicsCaps.needsHalfTexelOffset)
        return;
    const float b = device.GetActiveRenderTexture() ? 0.5f : -0.5f;
    // In a pixel matrix m[0] is 2 / width, the clip-space size of one pixel, so half of it is half
    // a pixel: 0.005 for a width of 200. Elements 12 and 13 are the x and y translation.
    m[12] -= 0.5f * m[0];
    m[13] -= (flipMode == 1 ? -b : b) * m[5];
}

void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setViewIdentity, int flipMode)
{
    Matrix4x4f m = CalcPixelOrthoMatrix(rect);
    ApplyHalfTexelOffset(device, flipMode, m);
    device.SetProjectionMatrix(m);
    if (setViewIdentity)
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        device.SetViewMatrix(identity);
    }
}

void LoadFullScreenOrthoMatrix(GfxDevice& device, float nearPlane, float farPlane, bool noHalfTexel)
{
    float dx = 0.0f, dy = 0.0f;
    if (gGraphicsCaps.needsHalfTexelOffset && !noHalfTexel)
    {
        int viewport[4];
        device.GetViewport(viewport);
        // The viewport must already be set, since its size turns half a pixel into a fraction of
        // the 0 to 1 range. An empty side gets no offset, which avoids a division by zero.
        if (viewport[2] > 0)
            dx = 0.5f / float(viewport[2]);
        if (viewport[3] > 0)
            dy = (device.GetActiveRenderTexture() ? 0.5f : -0.5f) / float(viewport[3]);
    }
    Matrix4x4f m;
    m.SetOrtho(dx, 1.0f + dx, dy, 1.0f + dy, nearPlane, farPlane);
    device.SetProjectionMatrix(m);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetViewMatrix(identity);
}

void SetupPixelCorrectCoordinates(GfxDevice& device)
{
    const Rectf window = GetRenderManager().GetWindowRect();
    RectInt r = RoundRectToPixels(window);
    FlipRectForBackBuffer(device, r);
    device.SetViewport(r.x, r.y, r.width, r.height);
    // The projection takes the unrounded, unflipped window, so drawing coordinates stay bottom-up;
    // only the viewport is converted.
    LoadPixelMatrix(window, device, true, 0);
}

void ExtractProjectionPlanes(const Matrix4x4f& m, Plane planes[6])
{
    const Vector4f r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    auto make = [](const Vector4f& v) {
        // The normal and d are divided by the same length, so the plane equation gives true
        // distances. A zero normal is left unscaled.
        Plane p(v.x, v.y, v.z, v.w);
        const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        if (len > 0.0f)
        {
            p.normal *= 1.0f / len;
            p.d /= len;
        }
        return p;
    };
    // A point is inside when -w <= x <= w, and likewise for y and z. The left test, x + w >= 0, is
    // therefore the sum of rows 3 and 0.
    planes[0] = make(r3 + r0);
    planes[1] = make(r3 - r0);
    planes[2] = make(r3 + r1);
    planes[3] = make(r3 - r1);
    planes[4] = make(r3 + r2);
    planes[5] = make(r3 - r2);
}

namespace
{
float RowDot(const Matrix4x4f& m, int row, const Vector3f& p)
{
    return m.Get(row, 0) * p.x + m.Get(row, 1) * p.y + m.Get(row, 2) * p.z + m.Get(row, 3);
}
} // namespace

bool ProjectPoint(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip, const RectInt& viewport,
                  Vector3f& out)
{
    const float w = RowDot(worldToClip, 3, p);
    if (std::fabs(w) <= 1e-7f)
    {
        out = Vector3f(0, 0, 0);
        return false;
    }
    const float invW = 1.0f / w;
    // Clip x / w runs from -1 to 1 across the viewport: 0.5 in a viewport 800 wide at x = 0 gives
    // 600.
    out.x = float(viewport.x) + (RowDot(worldToClip, 0, p) * invW + 1.0f) * float(viewport.width) * 0.5f;
    out.y = float(viewport.y) + (RowDot(worldToClip, 1, p) * invW + 1.0f) * float(viewport.height) * 0.5f;
    // The camera looks down its negative z axis, hence the minus. A point behind the camera still
    // returns true, with a negative z.
    out.z = -Dot(cameraToWorld.GetAxisZ(), p - cameraToWorld.GetPosition());
    return true;
}

bool UnprojectPoint(const Vector3f& screen, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld, const RectInt& viewport,
                    Vector3f& out)
{
    // Zeroing first covers every early return, but it means out must not be the same object as
    // screen.
    out = Vector3f(0, 0, 0);
    if (viewport.width == 0 || viewport.height == 0)
        return false;
    const float x = (screen.x - float(viewport.x)) * 2.0f / float(viewport.width) - 1.0f;
    const float y = (screen.y - float(viewport.y)) * 2.0f / float(viewport.height) - 1.0f;
    // Any depth that gives a point off the camera plane would do, because the point is moved to
    // distance screen.z below.
    const float z = 0.95f;
    const float* m = clipToWorld.GetPtr();
    const float qx = m[0] * x + m[4] * y + m[8] * z + m[12];
    const float qy = m[1] * x + m[5] * y + m[9] * z + m[13];
    const float qz = m[2] * x + m[6] * y + m[10] * z + m[14];
    const float qw = m[3] * x + m[7] * y + m[11] * z + m[15];
    if (std::fabs(qw) <= 1e-7f)
        return false;
    const Vector3f p(qx / qw, qy / qw, qz / qw);
    const Vector3f e = cameraToWorld.GetPosition();
    const Vector3f axis = cameraToWorld.GetAxisZ();
    const Vector3f v = p - e;
    const float g = -Dot(axis, v);
    if (std::fabs(g) < 1e-6f)
        return false;
    // A last row of exactly 0, 0, 0, 1 means the inverse has no perspective divide, so the view
    // rays are parallel.
    const bool perspective = !(m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f);
    // With g = 20 and screen.z = 5, perspective keeps a quarter of the vector from the eye, while
    // orthographic moves the point 15 units back along the axis towards the camera.
    if (perspective)
        out = e + v * (screen.z / g);
    else
        out = p + axis * (g - screen.z);
    return true;
}

void SetCameraWorldClipPlanes(GfxDevice& device)
{
    // Including the view matrix puts the planes in world space. They reflect the matrices set at
    // this moment, so a later change needs another call.
    const Matrix4x4f viewProj = device.GetDeviceProjectionMatrix() * device.GetViewMatrix();
    Plane planes[6];
    ExtractProjectionPlanes(viewProj, planes);
    BuiltinShaderParamValues& params = device.GetBuiltinParamValues();
    for (int i = 0; i < 6; ++i)
        params.SetVectorParam(kShaderVecCameraWorldClipPlanes0 + i, planes[i].normal.x, planes[i].normal.y, planes[i].normal.z, planes[i].d);
}

DeviceMVPMatricesState::DeviceMVPMatricesState(GfxDevice& device)
    : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

DeviceMVPMatricesState::~DeviceMVPMatricesState()
{
    m_Device.SetViewMatrix(m_View);
    m_Device.SetWorldMatrix(m_World);
    m_Device.SetProjectionMatrix(m_Projection);
    // The planes derive from view and projection, so they are recomputed after both are back;
    // otherwise shaders would keep those of the nested drawing.
    SetCameraWorldClipPlanes(m_Device);
}

DeviceViewProjMatricesState::DeviceViewProjMatricesState(GfxDevice& device)
    : m_Device(device), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

// The world matrix is not saved here, so a change made to it inside the scope remains.
DeviceViewProjMatricesState::~DeviceViewProjMatricesState()
{
    m_Device.SetViewMatrix(m_View);
    m_Device.SetProjectionMatrix(m_Projection);
    SetCameraWorldClipPlanes(m_Device);
}
