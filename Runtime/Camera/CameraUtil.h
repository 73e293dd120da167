// Small helpers that cameras, render loops, image filters and the GUI share: rectangles to
// pixels and viewports, pixel-space orthographic matrices, frustum planes, world <-> screen
// mapping, and saving/restoring the device matrices around nested drawing.
#pragma once

#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"

class GfxDevice;

struct RectInt
{
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const RectInt& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

// Clips `rect` to `clip`; width and height never fall below 0.
void RectIntersect(Rectf& rect, const Rectf& clip);
// Left and bottom edges round to the nearest pixel (floor of edge + 0.5); right and top edges
// truncate edge + 0.5 independently, and the size is the far edge minus the near one. A far
// edge left of or below 0 rounds through floor instead, with a size of at least 0.
RectInt RoundRectToPixels(const Rectf& rect);
// Converts a bottom-up rectangle to top-down screen rows for the back buffer, unless the device
// addresses it bottom-up (its flip request, while its projection is not inverted) or a render
// texture is active. On the OpenGL ES device it leaves the rectangle alone.
void FlipRectForBackBuffer(GfxDevice& device, RectInt& rect);
void SetGLViewportRounded(GfxDevice& device, const Rectf& rect);
Matrix4x4f CalcPixelOrthoMatrix(const Rectf& rect);
// Only devices that need half-texel offsets change the matrix: half a texel left, and half a
// texel down or up by the render target and the flip mode.
void ApplyHalfTexelOffset(GfxDevice& device, int flipMode, Matrix4x4f& matrix);
void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setViewIdentity, int flipMode);
void LoadFullScreenOrthoMatrix(GfxDevice& device, float nearPlane, float farPlane, bool noHalfTexel);
void SetupPixelCorrectCoordinates(GfxDevice& device);

// Left, right, bottom, top, near, far; each normalised, inside where a.x + b.y + c.z + d >= 0.
void ExtractProjectionPlanes(const Matrix4x4f& m, Plane planes[6]);

// Screen x, y in pixels and z the distance in front of the camera; false (and zero) for a
// point on the camera plane.
bool ProjectPoint(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip, const RectInt& viewport,
                  Vector3f& out);
// The point under a screen position at distance z in front of the camera; false (and zero)
// when the matrices are degenerate.
bool UnprojectPoint(const Vector3f& screen, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld, const RectInt& viewport,
                    Vector3f& out);

// Writes the planes of the device's projection x view into the built-in clip-plane vectors.
void SetCameraWorldClipPlanes(GfxDevice& device);

// Saves the device's world, view and projection; restores view, world, projection on exit.
class DeviceMVPMatricesState
{
public:
    explicit DeviceMVPMatricesState(GfxDevice& device);
    ~DeviceMVPMatricesState();
    DeviceMVPMatricesState(const DeviceMVPMatricesState&) = delete;
    DeviceMVPMatricesState& operator=(const DeviceMVPMatricesState&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World, m_View, m_Projection;
};

class DeviceViewProjMatricesState
{
public:
    explicit DeviceViewProjMatricesState(GfxDevice& device);
    ~DeviceViewProjMatricesState();
    DeviceViewProjMatricesState(const DeviceViewProjMatricesState&) = delete;
    DeviceViewProjMatricesState& operator=(const DeviceViewProjMatricesState&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View, m_Projection;
};
