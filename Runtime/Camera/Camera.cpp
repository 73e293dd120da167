/*
 * Turns a camera's settings and transform into view, projection and clip matrices, converts points
 * between world, viewport and screen space, and drives the drawing of one view of the scene.
 * Matrices are cached and rebuilt on demand: setters and transform messages only raise dirty
 * flags, and the const getters do the work. A frame runs from culling into Render, which draws
 * depth textures, binds a target in SetupRender, draws the scene, then runs image filters.
 * StandaloneRender wraps that path for use outside the normal loop and puts device state back
 * afterwards. m_CurrentTarget is shared by these steps and holds the texture being drawn to, or
 * null when there is none.
 */
#include "Runtime/Camera/Camera.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/Culling.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ReplacementRenderLoop.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/GLES20/RenderSurfaceGLES20.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Materials/GrabPass.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/ScriptMapper.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/ShaderLanguage/ShaderKeywords.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TempRenderTexturePool.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>

namespace
{
// Returns 0 when there is no current quality setting, which callers read as antialiasing being
// off.
int QualityAntiAliasing()
{
    const QualitySetting* q = GetCurrentQualitySetting();
    return q ? q->antiAliasing : 0;
}

// A null handle counts as not being the back buffer, so callers must deal with unset surfaces
// themselves.
bool IsBackBufferSurface(RenderSurfaceHandle surface) { return surface && surface->backBuffer; }

// Converts one colour channel with the piecewise sRGB curve. For example, 0.5 gives (0.555 /
// 1.055)^2.4, about 0.214.
float SRGBToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return float(std::pow((double(c) + 0.055) / 1.055, 2.4));
    // Values of 1 and above use a plain power. Both formulas give exactly 1 at c = 1, so the curve
    // has no jump there.
    return float(std::pow(double(c), 2.4));
}
} // namespace

Camera::Camera(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    m_WorldToCameraMatrix.SetIdentity();
    m_ProjectionMatrix.SetIdentity();
    m_WorldToClipMatrix.SetIdentity();
    // A zero-size rectangle fails IsValidToRender, so a new camera draws nothing until Reset,
    // loading or SetNormalizedViewportRect supplies a real one.
    m_NormalizedViewPortRect = Rectf(0, 0, 0, 0);
    m_RenderLoop = CreateRenderLoop(*this);
    // Without a device the target surfaces are not assigned here. SetupRender substitutes the back
    // buffer for null surfaces when it binds them.
    if (IsGfxDeviceCreated())
    {
        m_TargetColorBuffer[0] = GetGfxDevice().GetBackBufferColorSurface();
        m_TargetDepthBuffer = GetGfxDevice().GetBackBufferDepthSurface();
    }
}

// The depth textures stay with the camera between renders, so they must go back to the pool here.
// The render loop is created in the constructor and owned by this object.
Camera::~Camera()
{
    for (RenderTexture* slot : {m_DepthTexture, m_DepthNormalsTexture})
        if (slot)
            GetTempRenderTexturePool().ReleaseTempBuffer(slot);
    m_IntermediateRenderers.Shrink(0);
    DeleteRenderLoop(m_RenderLoop);
}

void Camera::Reset()
{
    Behaviour::Reset();
    m_NormalizedViewPortRect = Rectf(0, 0, 1, 1);
    m_BackGroundColor = ColorRGBAf(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f);
    m_Depth = 0.0f;
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_RenderingPath = kRenderPathUsePlayerSettings;
    m_Aspect = 1.0f;
    m_Orthographic = false;
    m_HDR = false;
    m_TransparencySortMode = 0;
    m_OrthographicSize = 5.0f;
    m_FieldOfView = 60.0f;
    m_ClearFlags = kClearSkybox;
    // The fields above are written directly instead of through the setters, so the cached matrices
    // have to be marked stale by hand.
    m_DirtyWorldToCamera = m_DirtyProjection = m_DirtyWorldToClip = true;
}

// Forces loaded or edited values into usable ranges. The near plane is corrected before the far
// plane because the far limit is computed from it: near 0.3 with far 0.1 ends as far 0.31.
void Camera::CheckConsistency()
{
    Behaviour::CheckConsistency();
    if (m_RenderingPath < -1)
        m_RenderingPath = -1;
    if (m_RenderingPath > 2)
        m_RenderingPath = 2;
    // A perspective projection needs a near distance above zero. An orthographic camera may keep a
    // zero or negative near plane.
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
}

// Takes the camera out of the manager and adds it again with its current values. A camera that is
// not registered stays out.
void Camera::Reregister()
{
    if (!IsAddedToManager())
        return;
    if (RenderManager* manager = GetRenderManagerPtr())
    {
        manager->RemoveCamera(this);
        manager->AddCamera(this);
    }
}

void Camera::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Behaviour::AwakeAfterLoad(mode);
    // Only awakes that did not come from a disk load re-register here. Reregister itself ignores
    // cameras the manager does not hold.
    if ((mode & kDidLoadFromDisk) == 0)
        Reregister();
    m_DirtyWorldToCamera = m_DirtyProjection = m_DirtyWorldToClip = true;
    if (m_ImplicitAspect)
        ResetAspect();
    // This block only warns. ShouldUseHDR makes the actual decision for each render, so nothing is
    // switched off in the settings here.
    if (m_HDR)
    {
        if (QualityAntiAliasing() > 0 && GetRenderingPath() == kRenderPathForward)
            WarningStringInstanceID("HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This camera will render "
                                    "without HDR buffers. Disable Antialiasing in the Quality settings if you want to use HDR.",
                                    GetInstanceID());
        const int format = IsGfxDeviceCreated() ? GetGfxDevice().GetDefaultHDRRTFormat() : kRTFormatARGBHalf;
        // The range test must come first because format is used as an index into the capability
        // table.
        if (!(format >= 0 && format < kRenderTextureFormatCount && gGraphicsCaps.supportsRenderTextureFormat[format]))
            WarningStringInstanceID("HDR RenderTexture format is not supported on this platform. This camera will render without HDR buffers.",
                                    GetInstanceID());
    }
}

void Camera::AddToManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->AddCamera(this);
    if (m_ImplicitAspect)
        ResetAspect();
    // Starting from the present position keeps the first UpdateVelocity from reporting a jump from
    // wherever the camera was before it was added.
    m_Velocity = Vector3f(0, 0, 0);
    m_LastPosition = GetPosition();
}

void Camera::AddImageFilter(const ImageFilterEntry& entry)
{
    if (m_RenderLoop)
        m_RenderLoop->GetImageFilters().Add(entry);
}

void Camera::RemoveImageFilter(const ImageFilterEntry& entry)
{
    if (m_RenderLoop)
        m_RenderLoop->GetImageFilters().Remove(entry);
}

void Camera::RemoveFromManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCamera(this);
}

// --- Settings ---

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    // An aspect fixed through SetAspect survives a viewport change. Only an implicit one follows
    // the new rectangle.
    m_NormalizedViewPortRect = rect;
    if (m_ImplicitAspect)
        ResetAspect();
}

void Camera::SetDepth(float depth)
{
    // The new depth is stored before the camera is registered again, so the manager sees it during
    // AddCamera. For an active camera this also clears m_Velocity, because AddToManager does so.
    m_Depth = depth;
    if (IsActive() && GetEnabled())
    {
        RemoveFromManager();
        AddToManager();
    }
}

void Camera::SetNear(float nearPlane)
{
    // Near, far, field of view, size and aspect all feed the projection, so each of their setters
    // must mark both the projection and the combined clip matrix.
    m_NearClip = nearPlane;
    m_DirtyProjection = m_DirtyWorldToClip = true;
}

void Camera::SetFar(float farPlane)
{
    m_FarClip = farPlane;
    m_DirtyProjection = m_DirtyWorldToClip = true;
}

void Camera::SetFov(float fov)
{
    m_FieldOfView = fov;
    m_DirtyProjection = m_DirtyWorldToClip = true;
}

void Camera::SetOrthographicSize(float size)
{
    m_OrthographicSize = size;
    m_DirtyProjection = m_DirtyWorldToClip = true;
}

void Camera::SetOrthographic(bool orthographic)
{
    m_Orthographic = orthographic;
    m_DirtyProjection = m_DirtyWorldToClip = true;
}

void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    m_DirtyProjection = m_DirtyWorldToClip = true;
    // From here on the aspect stays as given until ResetAspect is called. Viewport changes and
    // StandaloneRender no longer recompute it.
    m_ImplicitAspect = false;
}

// Derives the aspect from the pixel viewport and returns to implicit mode. An 800 by 600 viewport
// gives about 1.333, and an empty one gives 1 instead of dividing by zero.
void Camera::ResetAspect()
{
    const Rectf r = GetScreenViewportRect(true);
    m_Aspect = r.height != 0.0f ? r.width / r.height : 1.0f;
    m_DirtyProjection = m_DirtyWorldToClip = true;
    m_ImplicitAspect = true;
}

void Camera::SetLayerCullDistances(const float distances[32])
{
    for (int i = 0; i < 32; ++i)
        m_LayerCullDistances[i] = distances[i];
}

// Resolves the configured path to one the hardware and this camera can use. Callers should use
// this value and not m_RenderingPath, which may hold the player settings marker.
int Camera::GetRenderingPath() const
{
    int path = m_RenderingPath;
    if (path == kRenderPathUsePlayerSettings)
    {
        const PlayerSettings* settings = GetPlayerSettingsPtr();
        path = settings ? settings->GetMobileRenderingPath() : kRenderPathForward;
    }
    // The fallbacks run in order so that they can chain: an orthographic camera set to pre-pass
    // becomes forward, and then vertex if the shader level is below 2.
    if (path == kRenderPathPrePass && (!gGraphicsCaps.supportsPrePassLighting || m_Orthographic || !gGraphicsCaps.hasRenderToTexture))
        path = kRenderPathForward;
    if (path == kRenderPathForward && gGraphicsCaps.shaderCaps < kShaderLevel2)
        path = kRenderPathVertex;
    return path;
}

RenderTexture* Camera::GetTargetTexture() const { return m_TargetTexture.Resolve(); }

void Camera::SetTargetTexture(RenderTexture* texture) { SetTargetTextureBuffers(texture); }

// Both branches pass a null owner and one colour surface. A null texture means the back buffer, or
// null surfaces while no device exists.
void Camera::SetTargetTextureBuffers(RenderTexture* texture)
{
    if (texture)
    {
        RenderSurfaceHandle color = texture->GetColorSurfaceHandle();
        SetTargetBuffers(texture, 1, &color, texture->GetDepthSurfaceHandle(), nullptr);
    }
    else
    {
        RenderSurfaceHandle color = IsGfxDeviceCreated() ? GetGfxDevice().GetBackBufferColorSurface() : nullptr;
        RenderSurfaceHandle depth = IsGfxDeviceCreated() ? GetGfxDevice().GetBackBufferDepthSurface() : nullptr;
        SetTargetBuffers(nullptr, 1, &color, depth, nullptr);
    }
}

// Common end point for target changes: skips the work if nothing changed, stores the new surfaces,
// then re-registers the camera. When texture is null, the surfaces and owner describe the target
// instead.
void Camera::SetTargetBuffers(RenderTexture* texture, int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                              RenderTexture* owner)
{
    // The count is held between 1 and 4, so colors must point to at least one handle even if the
    // caller passes 0.
    count = count < 1 ? 1 : count > 4 ? 4 : count;
    const bool sameTexture = m_TargetTexture.GetInstanceID() == (texture ? texture->GetInstanceID() : 0);
    if (sameTexture)
    {
        // The same non-null texture is enough to stop here. Without a texture, the surfaces, depth
        // and owner have to be compared one by one.
        if (texture)
            return;
        bool same = count == m_TargetColorBufferCount && depth == m_TargetDepthBuffer && owner == m_TargetBuffersOwner;
        for (int i = 0; same && i < count; ++i)
            same = colors[i] == m_TargetColorBuffer[i];
        if (same)
            return;
    }
    RenderManager* manager = GetRenderManagerPtr();
    // Both facts about the old state are read now, because the assignments below overwrite the
    // target and RemoveCamera may change which camera is current.
    const bool wasCurrent = manager && manager->GetCurrentCamera() == this;
    const bool drewToScreen = !GetTargetTexture() && !m_TargetBuffersOwner;
    m_TargetTexture = RenderTextureReference(texture);
    // Slots past count are cleared so that no handle from an earlier, larger set of targets
    // lingers.
    for (int i = 0; i < 4; ++i)
        m_TargetColorBuffer[i] = i < count ? colors[i] : nullptr;
    m_TargetColorBufferCount = count;
    m_TargetDepthBuffer = depth;
    m_TargetBuffersOwner = owner;
    if (IsAddedToManager() && manager)
    {
        manager->RemoveCamera(this);
        manager->AddCamera(this);
        // The current-camera role is handed back only when the camera moves from one off-screen
        // target to another. A move to or from the screen leaves the manager's choice alone.
        if (wasCurrent && !drewToScreen && (texture || owner))
            manager->SetCurrentCamera(this);
    }
}

// --- Matrices ---

Vector3f Camera::GetPosition() const
{
    Transform* t = QueryComponent<Transform>();
    return t ? t->GetPosition() : Vector3f(0, 0, 0);
}

// Runs when the transform message arrives. It only sets flags, so many moves in a frame cost one
// rebuild at the next matrix request.
void Camera::TransformChanged() { m_DirtyWorldToCamera = m_DirtyWorldToClip = true; }

// Rebuilds the view from the transform when it is stale and not set by hand. An explicit matrix is
// returned as it is, even while the dirty flag is set.
const Matrix4x4f& Camera::GetWorldToCameraMatrix() const
{
    if (m_DirtyWorldToCamera && m_ImplicitWorldToCamera)
    {
        Matrix4x4f worldToLocal;
        worldToLocal.SetIdentity();
        if (Transform* t = QueryComponent<Transform>())
            t->GetWorldToLocalMatrixNoScale(worldToLocal);
        // Negating z makes the camera look down -z in view space: a point 5 units ahead has local
        // z of 5 and view z of -5. The flip stands on the left so that it applies after the
        // world-to-local step.
        Matrix4x4f flip;
        flip.SetIdentity();
        flip.Get(2, 2) = -1.0f;
        m_WorldToCameraMatrix = flip * worldToLocal;
        m_DirtyWorldToCamera = false;
    }
    return m_WorldToCameraMatrix;
}

Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    Matrix4x4f out;
    InvertMatrix4x4Full(GetWorldToCameraMatrix(), out);
    return out;
}

// Writes a projection for the given planes without touching the cache, so it can also serve planes
// other than the camera's own.
void Camera::CalculateProjectionMatrix(float nearPlane, float farPlane, Matrix4x4f& out) const
{
    if (m_Orthographic)
    {
        // m_OrthographicSize is half the visible height. Size 5 with aspect 2 shows 20 by 10
        // units, giving scales of 0.1 and 0.2.
        const float h = m_OrthographicSize, w = h * m_Aspect;
        float* m = out.GetPtr();
        for (int i = 0; i < 16; ++i)
            m[i] = 0.0f;
        m[0] = 1.0f / w;
        m[5] = 1.0f / h;
        // These two entries map the near plane to -1 and the far plane to 1. With near 1 and far
        // 11 they are -0.2 and -1.2, so view z of -1 gives -1 and view z of -11 gives 1.
        m[10] = -2.0f / (farPlane - nearPlane);
        m[14] = -(farPlane + nearPlane) / (farPlane - nearPlane);
        m[15] = 1.0f;
    }
    else
        out.SetPerspective(m_FieldOfView, m_Aspect, nearPlane, farPlane);
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    if (m_DirtyProjection && m_ImplicitProjection)
    {
        CalculateProjectionMatrix(m_NearClip, m_FarClip, m_ProjectionMatrix);
        m_DirtyProjection = false;
    }
    return m_ProjectionMatrix;
}

const Matrix4x4f& Camera::GetWorldToClipMatrix() const
{
    // The view depends on the transform, whose changes only mark the view dirty.
    if (m_DirtyWorldToClip || (m_DirtyWorldToCamera && m_ImplicitWorldToCamera) || (m_DirtyProjection && m_ImplicitProjection))
    {
        // The getters refresh the two source matrices and clear their flags, so the product is
        // built from current values.
        m_WorldToClipMatrix = GetProjectionMatrix() * GetWorldToCameraMatrix();
        m_DirtyWorldToClip = false;
    }
    return m_WorldToClipMatrix;
}

// Overrides the view until ResetWorldToCameraMatrix. The transform keeps its own position, which
// GetPosition and the shader position still report.
void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCameraMatrix = matrix;
    m_ImplicitWorldToCamera = false;
    m_DirtyWorldToClip = true;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCamera = true;
    m_DirtyWorldToCamera = m_DirtyWorldToClip = true;
}

// Overrides the projection until ResetProjectionMatrix. Clip plane and field of view setters still
// store their values but do not affect the matrix meanwhile.
void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    m_ImplicitProjection = false;
    m_DirtyWorldToClip = true;
}

void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjection = true;
    m_DirtyProjection = m_DirtyWorldToClip = true;
}

namespace
{
// Tests the column-major 3x3 part exactly, without a tolerance. Entries outside it, such as an
// off-centre term in the translation column, are not looked at.
bool IsAxisAlignedProjection(const float* m)
{
    // No off-diagonal entry in the upper-left 3x3 part.
    return m[1] == 0 && m[2] == 0 && m[4] == 0 && m[6] == 0 && m[8] == 0 && m[9] == 0;
}
} // namespace

// With a hand-set projection, recovers the near distance from the matrix itself. If the matrix
// does not pass the axis test, the stored setting is the answer.
float Camera::GetProjectionNear() const
{
    if (m_ImplicitProjection)
        return m_NearClip;
    const float* m = GetProjectionMatrix().GetPtr();
    if (!IsAxisAlignedProjection(m))
        return m_NearClip;
    // The near plane is the sum of the third and fourth matrix rows. Near 1 and far 11 in
    // perspective give m[10] = -1.2, m[11] = -1 and m[14] = -2.2, so the result is 2.2 / 2.2 = 1.
    const Vector3f n(m[2] + m[3], m[6] + m[7], m[10] + m[11]);
    return -(m[14] + m[15]) / Magnitude(n);
}

float Camera::GetProjectionFar() const
{
    if (m_ImplicitProjection)
        return m_FarClip;
    const float* m = GetProjectionMatrix().GetPtr();
    if (!IsAxisAlignedProjection(m))
        return m_FarClip;
    // The far plane is the fourth row minus the third. The same example gives 2.2 / 0.2 = 11.
    const Vector3f f(m[3] - m[2], m[7] - m[6], m[11] - m[10]);
    return (m[15] - m[14]) / Magnitude(f);
}

// --- Coordinates ---

Rectf Camera::GetScreenViewportRect(bool ignoreWindowOffset) const
{
    Rectf target;
    RenderSurfaceHandle first = m_TargetColorBuffer[0];
    if (RenderTexture* texture = GetTargetTexture())
        target = Rectf(0, 0, float(texture->GetWidth()), float(texture->GetHeight()));
    else if (first && !first->backBuffer)
        target = Rectf(0, 0, float(first->width), float(first->height));
    else
    {
        RenderManager* manager = GetRenderManagerPtr();
        // The fixed 128 by 128 size stands in when no manager exists, so the callers' divisions
        // still have a non-zero target to work from.
        target = manager ? manager->GetWindowRect() : Rectf(0, 0, 128, 128);
        if (ignoreWindowOffset)
            target.x = target.y = 0.0f;
    }
    const Rectf& v = m_NormalizedViewPortRect;
    // On an 800 by 600 target, the normalized rectangle (0.5, 0, 0.5, 1) becomes (400, 0, 400,
    // 600). The trim that follows cuts off parts that reach outside.
    Rectf r(v.x * target.width + target.x, v.y * target.height + target.y, v.width * target.width, v.height * target.height);
    RectIntersect(r, target);
    return r;
}

Rectf Camera::GetRenderRectangle() const
{
    // An intermediate texture is filled completely. The viewport's offset applies only when
    // drawing straight to the final target.
    if (m_CurrentTarget && m_CurrentTarget != GetTargetTexture())
        return Rectf(0, 0, float(m_CurrentTarget->GetWidth()), float(m_CurrentTarget->GetHeight()));
    return GetScreenViewportRect(false);
}

// ok is optional and tells whether the projection succeeded. Callers that pass nothing cannot tell
// a failed point from a good one.
Vector3f Camera::WorldToScreenPoint(const Vector3f& p, bool* ok) const
{
    const RectInt viewport = RoundRectToPixels(GetScreenViewportRect(true));
    Vector3f out;
    const bool success = ProjectPoint(p, GetCameraToWorldMatrix(), GetWorldToClipMatrix(), viewport, out);
    if (ok)
        *ok = success;
    return out;
}

// p.x and p.y are pixels without the window offset, matching what WorldToScreenPoint returns. The
// result flag of UnprojectPoint is not passed on.
Vector3f Camera::ScreenToWorldPoint(const Vector3f& p) const
{
    const RectInt viewport = RoundRectToPixels(GetScreenViewportRect(true));
    Matrix4x4f clipToWorld;
    InvertMatrix4x4Full(GetWorldToClipMatrix(), clipToWorld);
    Vector3f out;
    UnprojectPoint(p, GetCameraToWorldMatrix(), clipToWorld, viewport, out);
    return out;
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& p) const
{
    const Rectf r = GetScreenViewportRect(true);
    return Vector3f((p.x - r.x) / r.width, (p.y - r.y) / r.height, p.z);
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& p) const { return ScreenToViewportPoint(WorldToScreenPoint(p)); }

Vector3f Camera::ViewportToScreenPoint(const Vector3f& p) const
{
    const Rectf r = GetScreenViewportRect(true);
    return Vector3f(r.width * p.x + r.x, r.height * p.y + r.y, p.z);
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& p) const { return ScreenToWorldPoint(ViewportToScreenPoint(p)); }

// Returns x and y in camera space, while z stays the positive distance that was passed in instead
// of a negative view-space z.
Vector3f Camera::ViewportToCameraPoint(const Vector3f& p) const
{
    // The projection's own depth mapping is taken from the point on the ray's near end, so
    // x and y belong to the requested depth: unproject (x, y) at the near plane and follow
    // the viewing ray to distance z.
    Matrix4x4f inverse;
    InvertMatrix4x4Full(GetProjectionMatrix(), inverse);
    // Maps the 0 to 1 viewport range to -1 to 1, so the centre 0.5 becomes 0. A z of -1 is the
    // near plane in clip space.
    const float x = 2.0f * p.x - 1.0f, y = 2.0f * p.y - 1.0f, z = -1.0f;
    const float* m = inverse.GetPtr();
    const float w = m[3] * x + m[7] * y + m[11] * z + m[15];
    // A w this small cannot be divided by, so the point falls back to the view axis.
    if (std::fabs(w) <= 1e-7f)
        return Vector3f(0, 0, p.z);
    const Vector3f q((m[0] * x + m[4] * y + m[8] * z + m[12]) / w, (m[1] * x + m[5] * y + m[9] * z + m[13]) / w,
                     (m[2] * x + m[6] * y + m[10] * z + m[14]) / w);
    // q lies on the near plane in camera space (looking down -z). An orthographic ray keeps
    // x and y; a perspective ray scales them with the distance.
    if (m_Orthographic || std::fabs(q.z) <= 1e-7f)
        return Vector3f(q.x, q.y, p.z);
    // With a 90 degree view, aspect 1 and near 0.3, the middle of the right edge gives q = (0.3,
    // 0, -0.3). At distance 10 the scale is 33.3, so x becomes 10.
    const float scale = p.z / -q.z;
    return Vector3f(q.x * scale, q.y * scale, p.z);
}

// Unprojects the pixel at two depths one unit apart and takes the normalized difference as
// direction. The ray starts at the near clip depth, not at the camera position.
Ray Camera::ScreenPointToRay(const Vector2f& p) const
{
    const RectInt viewport = RoundRectToPixels(GetScreenViewportRect(true));
    Matrix4x4f clipToWorld;
    InvertMatrix4x4Full(GetWorldToClipMatrix(), clipToWorld);
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    Vector3f a, b;
    const bool okA = UnprojectPoint(Vector3f(p.x, p.y, m_NearClip), cameraToWorld, clipToWorld, viewport, a);
    const bool okB = UnprojectPoint(Vector3f(p.x, p.y, m_NearClip + 1.0f), cameraToWorld, clipToWorld, viewport, b);
    // If either point cannot be unprojected, the ray runs along world +z from the camera position,
    // so callers still get a unit direction.
    if (!okA || !okB)
        return Ray(GetPosition(), Vector3f(0, 0, 1));
    const Vector3f d = b - a;
    const float len = Magnitude(d);
    return Ray(a, len > 0.0f ? d / len : Vector3f(0, 0, 1));
}

Ray Camera::ViewportPointToRay(const Vector2f& p) const
{
    const Vector3f s = ViewportToScreenPoint(Vector3f(p.x, p.y, 0));
    return ScreenPointToRay(Vector2f(s.x, s.y));
}

// Measures the world distance between two horizontally adjacent pixels at the far clip depth. An
// orthographic view 20 units wide on 1000 pixels gives 0.02.
float Camera::CalculateFarPlanePixelSize() const
{
    const Rectf r = GetScreenViewportRect(true);
    const Vector3f a = ScreenToWorldPoint(Vector3f(r.x, r.y, m_FarClip));
    const Vector3f b = ScreenToWorldPoint(Vector3f(r.x + 1.0f, r.y, m_FarClip));
    return Magnitude(a - b);
}

bool Camera::IsValidToRender() const
{
    const Rectf& v = m_NormalizedViewPortRect;
    // The comparisons are written positively and then negated so that a NaN in the rectangle also
    // fails. The viewport must have some size and overlap the 0 to 1 square.
    if (!(v.width > 1e-5f && v.height > 1e-5f && v.x < 1.0f && v.x + v.width > 0.0f && v.y < 1.0f && v.y + v.height > 0.0f))
        return false;
    if (!(m_NearClip < m_FarClip))
        return false;
    // Only perspective needs a positive near plane. The absolute values let negative sizes and
    // angles through and reject those that are practically zero.
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= 1e-6f;
    return m_NearClip > 0.0f && std::fabs(m_FieldOfView) >= 1e-6f;
}

// --- Culling ---

void Camera::Cull(CullResults& results)
{
    CullScene(*this, kCullFlagNeedsLighting | (m_OcclusionCulling ? kCullFlagOcclusionCull : 0), nullptr, std::string(), results);
}

// Unlike Cull, this also works for a camera that is not active, which StandaloneRender depends on,
// and it passes the replacement shader and its tag to culling.
void Camera::CullCustom(CullResults& results, Shader* replacement, const std::string& tag)
{
    CullScene(*this, kCullFlagForceEvenIfCameraIsNotActive | kCullFlagNeedsLighting | (m_OcclusionCulling ? kCullFlagOcclusionCull : 0),
              replacement, tag, results);
}

// --- Rendering ---

void Camera::UpdateVelocity()
{
    const Vector3f position = GetPosition();
    TimeManager* time = DynamicCast<TimeManager>(GetGlobalManagerPointer(kTimeManager));
    m_Velocity = (position - m_LastPosition) * (time ? time->GetInvDeltaTime() : 0.0f);
    m_LastPosition = position;
}

namespace
{
// There is a single slot, so setting a hook replaces the previous one, and null turns the call
// off.
CameraRenderedHook g_CameraRenderedHook = nullptr;
}

void SetCameraRenderedHook(CameraRenderedHook hook) { g_CameraRenderedHook = hook; }

namespace
{
// Grab passes copy what the render loop's current camera has drawn so far.
bool CurrentCameraForGrabPasses(Chromaton::GrabPassCamera& out)
{
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager ? manager->GetCurrentCamera() : nullptr;
    if (!camera)
        return false;
    const Rectf viewport = camera->GetScreenViewportRect();
    const RectInt render = RoundRectToPixels(camera->GetRenderRectangle());
    const float viewportValues[4] = {viewport.x, viewport.y, viewport.width, viewport.height};
    const int renderValues[4] = {render.x, render.y, render.width, render.height};
    std::copy(viewportValues, viewportValues + 4, out.screenViewport);
    std::copy(renderValues, renderValues + 4, out.renderPixels);
    out.projection = camera->GetProjectionMatrix();
    out.hdr = camera->GetUsingHDR();
    return true;
}
} // namespace

// Draws one complete view from finished cull results. From the point where m_IsRendering is set
// there must be no early return, or the camera would refuse all later renders.
void Camera::Render(CullResults& results, uint32_t flags)
{
    if (!IsValidToRender())
        return;
    // Scripts and filters called during a render can ask for the same camera again. Nested use
    // would overwrite m_CurrentTarget and the temporary textures of the outer render.
    if (m_IsRendering)
    {
        WarningStringInstanceID("Attempting to render from a camera that is currently rendering. Create a copy of the camera "
                                "(Camera.CopyFrom) if you wish to do this.",
                                GetInstanceID());
        return;
    }
    m_IsRendering = true;
    UpdateVelocity();
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetCurrentCamera(this);
    // Depth textures come first because drawing them binds other targets and changes the camera
    // setup. The SetupRender call after them establishes the state for the main scene.
    RenderDepthTextures(results);
    SetupRender(flags | kRenderFlagPrepareImageFilters);
    RenderScene(results, nullptr, flags);
    // A disabled camera still draws its scene, but flares, script callbacks, image filters and the
    // hook run only if it is enabled or rendered standalone.
    if ((flags & kRenderFlagStandalone) || GetEnabled())
    {
        // Lens flares and scripts' OnRenderObject, unless a replacement shader draws the scene.
        if (!results.shaderReplace)
        {
            if (FlareLayer* flares = QueryComponent<FlareLayer>(); flares && flares->GetEnabled())
                GetFlareManager().Render();
            if (RenderManager* manager = GetRenderManagerPtr())
                manager->InvokeOnRenderObject();
        }
        if (m_RenderLoop)
            m_RenderLoop->RunImageFilters(GetTargetTexture(), false);
        if (g_CameraRenderedHook)
            g_CameraRenderedHook(*this);
    }
    // Points back at the final target before the render loop releases its temporary textures, so
    // the member does not keep referring to an intermediate one.
    m_CurrentTarget = GetTargetTexture();
    m_IsRendering = false;
    m_IntermediateRenderers.Shrink(0);
    if (m_RenderLoop)
        m_RenderLoop->ReleaseTempTextures();
    // The screen copies this camera's grab passes made go back to the pool.
    Chromaton::ReleaseGrabTextures();
}

// Draws the scene either through custom or through the normal render loop, with script messages
// around it. An explicit replacement shader suppresses both messages.
void Camera::RenderScene(CullResults& results, void (*custom)(Camera&, RenderLoop&, CullResults&), uint32_t flags)
{
    if (!IsValidToRender())
        return;
    if ((flags & kRenderFlagExplicitShaderReplace) == 0)
    {
        MessageData data;
        SendMessageAny(kPreRender, data);
    }
    if (m_RenderLoop)
    {
        if (custom)
            custom(*this, *m_RenderLoop, results);
        else
            RunRenderLoop(*m_RenderLoop, results.sceneCullParameters.renderPath, results, false);
    }
    // Scripts after the draw see the materials' own values, not the last renderer's block.
    RestoreCustomPropertyOverrides();
    if ((flags & kRenderFlagExplicitShaderReplace) == 0)
    {
        MessageData data;
        SendMessageAny(kPostRender, data);
    }
    // Returns the device to its default here, so a renderer's last setting does not carry over
    // into later drawing.
    if (IsGfxDeviceCreated())
        GetGfxDevice().SetNormalizationBackface(0, false);
}

bool Camera::ShouldUseHDR() const
{
    if (!m_HDR || !IsGfxDeviceCreated())
        return false;
    const int format = GetGfxDevice().GetDefaultHDRRTFormat();
    if (!(format >= 0 && format < kRenderTextureFormatCount && gGraphicsCaps.supportsRenderTextureFormat[format]))
        return false;
    // Any antialiasing rules HDR out except in the pre-pass path, which goes through an
    // intermediate target whatever the quality setting is.
    return QualityAntiAliasing() == 0 || GetRenderingPath() == kRenderPathPrePass;
}

// Tells whether the scene must be drawn to a texture first. The order matters: pre-pass wins over
// antialiasing, and antialiasing above 1 wins over the presence of image filters.
bool Camera::NeedsIntermediateTarget() const
{
    if (GetRenderingPath() == kRenderPathPrePass)
        return true;
    if (gGraphicsCaps.hasMultiSample && QualityAntiAliasing() > 1)
        return false;
    return m_RenderLoop && m_RenderLoop->HasImageFilters();
}

// The result is a sample count, where 1 means no multisampling. Without a target texture it is 1
// even if the quality setting asks for more.
int Camera::GetTargetAntiAliasing() const
{
    RenderTexture* target = GetTargetTexture();
    if (target && gGraphicsCaps.hasMultiSample && GetRenderingPath() != kRenderPathPrePass)
        return target->GetAntiAliasing();
    return 1;
}

bool Camera::RendersToBackBufferDirectly(bool needsIntermediate) const
{
    if (needsIntermediate || GetTargetTexture() || !IsBackBufferSurface(m_TargetColorBuffer[0]))
        return false;
    if (gGraphicsCaps.hasMultiSample && QualityAntiAliasing() > 1)
        return true;
    // A camera that keeps the existing colours draws over what is already in the back buffer, so
    // it has to go there directly.
    return m_ClearFlags == kClearDepthOnly || m_ClearFlags == kClearNothing;
}

// Chooses the target and loads matrices and shader values into the device. Without
// kRenderFlagSetRenderTarget the bound target and viewport stay as they are, although
// m_CurrentTarget is still recomputed.
void Camera::SetupRender(uint32_t flags)
{
    m_UsingHDR = ShouldUseHDR();
    const bool needsIntermediate = NeedsIntermediateTarget();
    const int antiAliasing = GetTargetAntiAliasing();
    if ((flags & kRenderFlagPrepareImageFilters) && m_RenderLoop)
        m_RenderLoop->PrepareImageFilters(needsIntermediate, m_UsingHDR, antiAliasing);
    // The image filters' target is asked for only after PrepareImageFilters has run, and the
    // camera's own texture is the second choice. Null at the end means the surfaces in
    // m_TargetColorBuffer are used.
    m_CurrentTarget = nullptr;
    if (!RendersToBackBufferDirectly(needsIntermediate))
    {
        m_CurrentTarget = m_RenderLoop ? m_RenderLoop->GetImageFilterTarget((flags & kRenderFlagSetRenderTargetFinal) != 0) : nullptr;
        if (!m_CurrentTarget)
            m_CurrentTarget = GetTargetTexture();
    }
    RenderManager* manager = GetRenderManagerPtr();
    if (manager)
        manager->SetCurrentViewportRect(RoundRectToPixels(GetScreenViewportRect(false)));
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    if (flags & kRenderFlagSetRenderTarget)
    {
        // The texture may not have its surfaces yet, so it is created before the handles are read.
        // A null result leads to the branch that uses the camera's stored surfaces.
        if (m_CurrentTarget)
            m_CurrentTarget = RenderTexture::CreateIfNeeded(m_CurrentTarget);
        if (m_CurrentTarget)
        {
            RenderSurfaceHandle color = m_CurrentTarget->GetColorSurfaceHandle();
            RenderTexture::SetActiveSurfaces(1, &color, m_CurrentTarget->GetDepthSurfaceHandle(), m_CurrentTarget, 0,
                                             m_TargetCubemapFace, 0);
        }
        else
        {
            RenderSurfaceHandle colors[4];
            // Unset slots become the back buffer, but only the first m_TargetColorBufferCount
            // entries are handed on for binding.
            for (int i = 0; i < 4; ++i)
                colors[i] = m_TargetColorBuffer[i] ? m_TargetColorBuffer[i] : device.GetBackBufferColorSurface();
            RenderSurfaceHandle depth = m_TargetDepthBuffer ? m_TargetDepthBuffer : device.GetBackBufferDepthSurface();
            m_CurrentTarget = m_TargetBuffersOwner;
            RenderTexture::SetActiveSurfaces(m_TargetColorBufferCount, colors, depth, m_TargetBuffersOwner, 0, -1, 0);
        }
        RectInt viewport;
        // On the back buffer the manager's rectangle is used, which was set above with the window
        // offset included. Off-screen targets use the render rectangle instead.
        if (IsBackBufferSurface(device.GetActiveRenderColorSurface(0)) && manager)
            viewport = manager->GetCurrentViewportRect();
        else
            viewport = RoundRectToPixels(GetRenderRectangle());
        FlipRectForBackBuffer(device, viewport);
        device.SetViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    }
    device.SetProjectionMatrix(GetProjectionMatrix());
    device.SetViewMatrix(GetWorldToCameraMatrix());
    SetCameraShaderProps();
}

// Binds this camera for drawing done outside Render. Image filters are not prepared, since that
// flag is passed only by Render.
void Camera::SetupAsCurrent()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetCurrentCamera(this);
    SetupRender(kRenderFlagStandalone | kRenderFlagSetRenderTarget);
}

// Publishes position, matrices, time and projection values to the built-in shader parameters. It
// needs an existing device, which SetupRender checks before calling.
void Camera::SetCameraShaderProps()
{
    GfxDevice& device = GetGfxDevice();
    BuiltinShaderParamValues& params = device.GetBuiltinParamValues();
    const Vector3f position = GetPosition();
    params.SetVectorParam(kShaderVecWorldSpaceCameraPos, position.x, position.y, position.z, 0.0f);
    // These come from the transform, not from GetWorldToCameraMatrix. They therefore ignore a
    // hand-set view and lack the z flip, so points ahead of the camera have positive z.
    Matrix4x4f worldToCamera, cameraToWorld;
    worldToCamera.SetIdentity();
    cameraToWorld.SetIdentity();
    if (Transform* t = QueryComponent<Transform>())
    {
        t->GetWorldToLocalMatrixNoScale(worldToCamera);
        t->GetLocalToWorldMatrixNoScale(cameraToWorld);
    }
    params.SetMatrixParam(kShaderMatWorldToCamera, worldToCamera.GetPtr());
    params.SetMatrixParam(kShaderMatCameraToWorld, cameraToWorld.GetPtr());
    SetCameraWorldClipPlanes(device);

    double t = 0.0;
    float dt = 0.005f, sdt = 0.005f;
    if (TimeManager* time = DynamicCast<TimeManager>(GetGlobalManagerPointer(kTimeManager)))
    {
        t = time->GetTimeSinceLevelLoad();
        dt = time->GetDeltaTime();
        sdt = time->GetSmoothDeltaTime();
    }
    // Keeping both steps between 0.005 and 0.2 seconds bounds their reciprocals to 5 through 200,
    // so a paused frame with a zero step does not divide by zero.
    auto clamp = [](float v) { return v < 0.005f ? 0.005f : v > 0.2f ? 0.2f : v; };
    dt = clamp(dt);
    sdt = clamp(sdt);
    const float ft = float(t);
    // At 20 seconds this yields 1, 20, 40 and 60.
    params.SetVectorParam(kShaderVecTime, ft / 20.0f, ft, ft * 2.0f, ft * 3.0f);
    params.SetVectorParam(kShaderVecSinTime, std::sin(ft / 8.0f), std::sin(ft / 4.0f), std::sin(ft / 2.0f), std::sin(ft));
    params.SetVectorParam(kShaderVecCosTime, std::cos(ft / 8.0f), std::cos(ft / 4.0f), std::cos(ft / 2.0f), std::cos(ft));
    const float pi = float(M_PI);
    params.SetVectorParam(kShaderVecPiTime, std::fmod(ft, pi), std::fmod(2.0f * ft, pi), std::fmod(3.0f * ft, pi), std::fmod(4.0f * ft, pi));
    params.SetVectorParam(kShaderVecDeltaTime, dt, 1.0f / dt, sdt, 1.0f / sdt);

    // These follow a hand-set projection where its planes can be recovered, so the depth values
    // below match the matrix in use.
    const float nearPlane = GetProjectionNear(), farPlane = GetProjectionFar();
    params.SetVectorParam(kShaderVecProjectionParams, device.GetInvertProjectionMatrix() ? -1.0f : 1.0f, nearPlane, farPlane, 1.0f / farPlane);
    const Rectf screen = GetScreenViewportRect(true);
    params.SetVectorParam(kShaderVecScreenParams, screen.width, screen.height, 1.0f + 1.0f / screen.width, 1.0f + 1.0f / screen.height);
    const double ratio = double(farPlane) / double(nearPlane);
    // For a perspective depth d from 0 to 1, 1 / (x * d + y) is depth relative to the far plane
    // and 1 / (z * d + w) is eye distance. Near 1 and far 100 store -99, 100, -0.99 and 1, so d =
    // 0 gives distance 1 and d = 1 gives 100.
    params.SetVectorParam(kShaderVecZBufferParams, float(1.0 - ratio), float(ratio), float((1.0 - ratio) / farPlane), float(ratio / farPlane));
    // 0.52606636 is (0.5 + 0.055) / 1.055, so the linear branch equals SRGBToLinear(0.5), about
    // 0.214.
    const float grey = GetActiveColorSpace() == 1 ? float(std::pow(0.52606636, 2.4)) : 0.5f;
    params.SetVectorParam(kShaderVecColorSpaceGrey, grey, grey, grey, 0.5f);
}

// Draws the depth textures requested in m_DepthTextureMode, where bit 1 is depth and bit 2 is
// depth with normals, and sets the soft particle keyword to match.
void Camera::RenderDepthTextures(CullResults& results)
{
    const int soft = ShaderKeywords::GetKeywordIndex("SOFTPARTICLES_ON");
    ShaderKeywordSet& keywords = GetGlobalKeywordSet();
    // The keyword set is global, so it is cleared first. Otherwise a camera without depth would
    // inherit it from the one drawn before.
    keywords.Disable(soft);
    uint32_t mode = m_DepthTextureMode;
    const QualitySetting* quality = GetCurrentQualitySetting();
    const bool softParticles = quality && quality->softParticles;
    const bool prepass = GetRenderingPath() == kRenderPathPrePass;
    if (softParticles && prepass)
        keywords.Enable(soft);
    // Pre-pass drops the normals texture and keeps a separate depth pass only when
    // hasDepthStencilTexture is false. A requested mode of 3 thus becomes 0 or 1.
    if (prepass)
    {
        if (!gGraphicsCaps.hasDepthStencilTexture)
            mode |= 1;
        else
            mode &= ~1u;
        mode &= ~2u;
    }
    if (mode == 0 || gGraphicsCaps.shaderCaps < kShaderLevel2 || !gGraphicsCaps.hasRenderToTexture ||
        !gGraphicsCaps.supportsRenderTextureFormat[kRTFormatDepth])
        return;
    // Outside pre-pass, soft particles depend on the depth texture. With mode 2 alone the keyword
    // stays off.
    if (softParticles && (mode & 1))
        keywords.Enable(soft);
    if (!IsValidToRender())
        return;
    bool rendered = false;
    if (mode & 1)
        rendered |= RenderDepthTexture(results, m_DepthTexture, kRTFormatDepth, "Hidden/Camera-DepthTexture", ColorRGBAf(1, 1, 1, 1),
                                       "_CameraDepthTexture");
    if (mode & 2)
        rendered |= RenderDepthTexture(results, m_DepthNormalsTexture, kRTFormatARGB32, "Hidden/Camera-DepthNormalTexture",
                                       ColorRGBAf(0.5f, 0.5f, 1, 1), "_CameraDepthNormalsTexture");
    // The passes left their own texture bound. SetupRender inside them has already recomputed
    // m_CurrentTarget, which is made active again here.
    if (rendered)
        RenderTexture::SetActive(m_CurrentTarget);
}

// Draws the culled nodes with a replacement shader into a pooled texture and publishes it under
// property. Returns true only if the active target was changed and needs restoring.
bool Camera::RenderDepthTexture(CullResults& results, RenderTexture*& slot, int format, const char* shaderName, const ColorRGBAf& clear,
                                const char* property)
{
    ScriptMapper* mapper = GetScriptMapperPointer();
    Shader* shader = mapper ? mapper->FindShader(shaderName) : nullptr;
    if (!shader || !shader->IsSupported())
        return false;
    // slot refers to the camera's own member. The texture stays there after the call so later
    // passes can sample it, and is released on the next call or in the destructor.
    TempRenderTexturePool& pool = GetTempRenderTexturePool();
    if (slot)
        pool.ReleaseTempBuffer(slot);
    const Rectf pixels = GetScreenViewportRect(true);
    slot = pool.GetTempBuffer(int(pixels.width), int(pixels.height), kDepthFormat24, format, 0, kRTReadWriteLinear, 1);
    if (!slot)
        return false;
    RenderTexture::SetActive(slot);
    GfxDevice& device = GetGfxDevice();
    device.Clear(kGfxClearAll, clear, 1.0f, 0);
    // Passing no flags loads this camera's matrices but keeps the slot texture bound as the
    // target.
    SetupRender(0);
    RenderSceneShaderReplacement(results.nodes, shader, "RenderType");
    device.SetNormalizationBackface(0, false);
    slot->BindToGlobalProperty(Chromaton::GetPropertyID(property));
    return true;
}

// Renders this camera at once, outside the manager's normal order, culling for itself. Unless the
// flags say otherwise, the current camera, active texture, viewport and matrices are put back.
void Camera::StandaloneRender(uint32_t flags, Shader* replacement, const std::string& tag)
{
    RenderManager* manager = GetRenderManagerPtr();
    if (manager)
        manager->UpdateAllRenderers();
    GfxDevice* device = IsGfxDeviceCreated() ? &GetGfxDevice() : nullptr;
    const bool restore = (flags & kRenderFlagDontRestoreRenderState) == 0 && device;
    int savedViewport[4] = {0, 0, 0, 0};
    int savedActive = 0;
    // The camera and texture are remembered by instance ID, not by pointer, because scripts run
    // during the render may destroy them. The lookup can then come back null.
    int savedCamera = 0;
    Matrix4x4f savedView, savedWorld, savedProjection;
    if (restore)
    {
        device->GetViewport(savedViewport);
        RenderTexture* active = RenderTexture::GetActive();
        savedActive = active ? active->GetInstanceID() : 0;
        savedCamera = manager ? manager->GetCurrentCameraID() : 0;
        savedView = device->GetViewMatrix();
        savedWorld = device->GetWorldMatrix();
        savedProjection = device->GetProjectionMatrix();
    }
    if (manager)
        manager->SetCurrentCamera(this);
    // The target may have changed size since the last render. The aspect is refreshed before
    // culling, which works from this camera.
    if (m_ImplicitAspect)
        ResetAspect();
    {
        CullResults results;
        CullCustom(results, replacement, tag);
        // Remembers whether this call opened the frame, so that a frame begun by someone else is
        // not ended here.
        bool begun = false;
        if (device && !device->IsInsideFrame())
        {
            device->BeginFrame();
            begun = true;
        }
        if (device && !device->IsValidState())
        {
            if (begun)
                device->EndFrame();
            return;
        }
        // With a replacement shader, the extra flag keeps RenderScene from sending its pre-render
        // and post-render messages.
        Render(results, flags | (replacement ? kRenderFlagStandalone | kRenderFlagExplicitShaderReplace : kRenderFlagStandalone));
        if (restore)
        {
            Camera* saved = DynamicCast<Camera>(LookupInstanceID(savedCamera));
            if (manager)
                manager->SetCurrentCamera(saved);
            // This restores the earlier camera's shader values but also overwrites the device
            // matrices, so the saved view, world and projection are written only afterwards.
            if (saved)
                saved->SetupRender(0);
            RenderTexture::SetActive(DynamicCast<RenderTexture>(LookupInstanceID(savedActive)));
            device->SetViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
            device->SetViewMatrix(savedView);
            device->SetWorldMatrix(savedWorld);
            device->SetProjectionMatrix(savedProjection);
            SetCameraWorldClipPlanes(*device);
        }
        if (begun)
            device->EndFrame();
    }
}

// --- Background ---

void Camera::Clear(bool colorOnly)
{
    uint32_t bits = 0;
    if (m_ClearFlags == kClearDepthOnly)
        bits = kGfxClearDepth | kGfxClearStencil;
    else if (m_ClearFlags == kClearSkybox || m_ClearFlags == kClearSolidColor)
        bits = kGfxClearAll;
    // For a depth-only camera nothing is left after this mask, so the function returns without
    // clearing.
    if (colorOnly)
        bits &= kGfxClearColor;
    if (bits == 0 || !IsGfxDeviceCreated())
        return;
    ColorRGBAf color = m_BackGroundColor;
    // The background is stored as an sRGB colour and converted for linear rendering. Alpha is not
    // a colour channel and stays unchanged.
    if (GetActiveColorSpace() == 1)
    {
        color.r = SRGBToLinear(color.r);
        color.g = SRGBToLinear(color.g);
        color.b = SRGBToLinear(color.b);
    }
    ClearRect(bits, GetRenderRectangle(), color);
}

// Needs an existing device. The scissor confines the clear to rect, as a clear would otherwise
// cover the whole target, and it is turned off afterwards so later draws are not cut.
void ClearRect(uint32_t bits, const Rectf& rect, const ColorRGBAf& color)
{
    GfxDevice& device = GetGfxDevice();
    RectInt r = RoundRectToPixels(rect);
    FlipRectForBackBuffer(device, r);
    device.SetScissorRect(r.x, r.y, r.width, r.height);
    const int64_t start = GfxGetTicks();
    GraphicsHelper::Clear(bits, color, 1.0f, 0);
    device.GetFrameStats().counters.drawTime += GfxGetTicks() - start;
    device.DisableScissor();
}

Material* Camera::GetSkyboxMaterial() const
{
    RenderSettings* settings = GetRenderSettings();
    return settings ? settings->GetSkyboxMaterial().Resolve() : nullptr;
}

// The scene can ask for this regardless of settings. Only cameras with the skybox clear mode draw
// one.
void Camera::RenderSkybox()
{
    if (m_ClearFlags != kClearSkybox)
        return;
    RenderSkyboxWithSettings(*this);
}

// --- Serialization and registration ---

template <typename TransferFunction>
void Camera::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A reference remap is concerned only with object references, and the target texture is the
    // one this class adds.
    if constexpr (TransferFunction::kKind == TransferKind::RemapPPtr)
        transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    else
    {
        transfer.Transfer(m_ClearFlags, "m_ClearFlags", 0x800);
        transfer.Transfer(m_BackGroundColor, "m_BackGroundColor", 0x800);
        transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
        transfer.Transfer(m_NearClip, "near clip plane");
        transfer.Transfer(m_FarClip, "far clip plane");
        transfer.Transfer(m_FieldOfView, "field of view", 0x800);
        // The flags travel as single bytes through local copies, and Align then pads the stream
        // before the next wider field.
        uint8_t orthographic = m_Orthographic ? 1 : 0;
        transfer.TransferWithTypeString(orthographic, "orthographic", "bool", 0);
        transfer.Align();
        transfer.Transfer(m_OrthographicSize, "orthographic size");
        transfer.Transfer(m_Depth, "m_Depth");
        BitField mask{m_CullingMask};
        transfer.Transfer(mask, "m_CullingMask");
        transfer.Transfer(m_RenderingPath, "m_RenderingPath");
        transfer.Transfer(m_TargetTexture, "m_TargetTexture");
        uint8_t hdr = m_HDR ? 1 : 0, occlusion = m_OcclusionCulling ? 1 : 0;
        transfer.TransferWithTypeString(hdr, "m_HDR", "bool", 0);
        transfer.TransferWithTypeString(occlusion, "m_OcclusionCulling", "bool", 0);
        transfer.Align();
        // Only a binary read copies the locals back. For other transfer kinds they are just
        // output, and the members stay as they were.
        if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        {
            m_Orthographic = orthographic != 0;
            m_CullingMask = mask.m_Bits;
            m_HDR = hdr != 0;
            m_OcclusionCulling = occlusion != 0;
        }
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(Camera)

Camera* FindMainCameraComponent() { return DynamicCast<Camera>(FindMainCamera()); }

namespace
{
// The cast needs no check because the callback is registered for Camera's class ID.
void OnCameraTransformChanged(Object* receiver, int, MessageData&) { static_cast<Camera*>(receiver)->TransformChanged(); }
} // namespace

void RegisterClassCallbacks_Camera()
{
    RegisterClassCallbacks(
        Camera::kClassID,
        [] {
            RegisterObjectClass<Camera>();
            // Lets the grab pass code ask for the current camera through a function pointer
            // instead of depending on Camera.
            Chromaton::SetGrabPassCameraSource(&CurrentCameraForGrabPasses);
        },
        [] {
            // Maps the first field name to the one Transfer uses, so data stored under it still
            // reaches m_Orthographic.
            RegisterFieldRename("Camera", "is ortho graphic", "orthographic");
            RegisterMessageCallback(Camera::kClassID, kTransformChanged, OnCameraTransformChanged, kMessageValueInt);
        },
        nullptr, nullptr);
}
