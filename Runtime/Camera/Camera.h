// The camera component (class 20): the view and projection matrices, the viewport on its
// target, the clear settings, the culling mask and rendering path, and conversions between
// world, viewport and screen coordinates. Every enabled camera of an active object is
// registered with the render manager, which culls and renders all of them each frame in
// depth order. Rendering a camera from inside its own render (a script called from it) is
// refused with a warning.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

#include <string>

class RenderTexture;
class RenderLoop;
class CullResults;
struct ImageFilterEntry;
class Shader;
class Material;

enum CameraClearFlags
{
    kClearSkybox = 1,
    kClearSolidColor = 2,
    kClearDepthOnly = 3,
    kClearNothing = 4,
};

enum RenderingPath
{
    kRenderPathUsePlayerSettings = -1,
    kRenderPathVertex = 0,
    kRenderPathForward = 1,
    kRenderPathPrePass = 2,
};

// Flags of Camera::Render, RenderScene and SetupRender.
enum CameraRenderFlags
{
    kRenderFlagStandalone = 1,
    kRenderFlagSetRenderTarget = 2,
    kRenderFlagPrepareImageFilters = 4,
    kRenderFlagDontRestoreRenderState = 8,
    kRenderFlagSetRenderTargetFinal = 16,
    kRenderFlagExplicitShaderReplace = 32,
};

class Camera : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(Camera, Behaviour, 20, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    using ShaderReference = PPtr<Quarn::ReferencedClass::Shader>;
    using RenderTextureReference = PPtr<RenderTexture>;

    Camera(MemLabelId label, ObjectCreationMode mode);
    ~Camera() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // --- Settings ---
    int GetClearFlags() const { return int(m_ClearFlags); }
    void SetClearFlags(int flags) { m_ClearFlags = uint32_t(flags); }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    uint32_t GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    uint32_t GetEventMask() const { return m_EventMask; }
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);
    float GetDepth() const { return m_Depth; }
    void SetDepth(float depth);
    float GetNear() const { return m_NearClip; }
    void SetNear(float nearPlane);
    float GetFar() const { return m_FarClip; }
    void SetFar(float farPlane);
    float GetFov() const { return m_FieldOfView; }
    void SetFov(float fov);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float size);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool orthographic);
    float GetAspect() const { return m_Aspect; }
    void SetAspect(float aspect);
    void ResetAspect();
    bool IsAspectImplicit() const { return m_ImplicitAspect; }
    int GetRenderingPathSetting() const { return m_RenderingPath; }
    void SetRenderingPath(int path) { m_RenderingPath = path; }
    // The effective path after the player setting and the device's fallbacks.
    int GetRenderingPath() const;
    int GetTransparencySortMode() const { return m_TransparencySortMode; }
    void SetTransparencySortMode(int mode) { m_TransparencySortMode = mode; }
    uint32_t GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(uint32_t mode) { m_DepthTextureMode = mode; }
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullDistances(const float distances[32]);
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void SetLayerCullSpherical(bool on) { m_LayerCullSpherical = on; }
    bool GetOcclusionCulling() const { return m_OcclusionCulling; }
    void SetOcclusionCulling(bool on) { m_OcclusionCulling = on; }
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool on) { m_HDR = on; }
    bool GetUsingHDR() const { return m_UsingHDR; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    bool IsRendering() const { return m_IsRendering; }

    RenderTexture* GetTargetTexture() const;
    void SetTargetTexture(RenderTexture* texture);
    void SetTargetTextureBuffers(RenderTexture* texture);
    void SetTargetBuffers(RenderTexture* texture, int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                          RenderTexture* owner);
    RenderTexture* GetCurrentTarget() const { return m_CurrentTarget; }
    // The last depth textures the camera drew (temporary textures it gives back when it draws
    // them again or goes away).
    RenderTexture* GetDepthTexture() const { return m_DepthTexture; }
    RenderTexture* GetDepthNormalsTexture() const { return m_DepthNormalsTexture; }
    void SetCurrentTarget(RenderTexture* target) { m_CurrentTarget = target; }

    ShaderReference GetReplacementShader() const { return m_ReplacementShader; }
    const std::string& GetReplacementTag() const { return m_ReplacementTag; }
    void SetReplacementShader(ShaderReference shader, const std::string& tag)
    {
        m_ReplacementShader = shader;
        m_ReplacementTag = tag;
    }

    // --- Matrices ---
    const Matrix4x4f& GetWorldToCameraMatrix() const;
    Matrix4x4f GetCameraToWorldMatrix() const;
    const Matrix4x4f& GetProjectionMatrix() const;
    const Matrix4x4f& GetWorldToClipMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    bool IsImplicitWorldToCameraMatrix() const { return m_ImplicitWorldToCamera; }
    // The projection the camera's settings give with another near (and far) plane.
    void CalculateProjectionMatrix(float nearPlane, Matrix4x4f& out) const { CalculateProjectionMatrix(nearPlane, m_FarClip, out); }
    void CalculateProjectionMatrix(float nearPlane, float farPlane, Matrix4x4f& out) const;
    float GetProjectionNear() const;
    float GetProjectionFar() const;
    void TransformChanged();
    Vector3f GetPosition() const;

    // --- Coordinates ---
    Rectf GetScreenViewportRect(bool ignoreWindowOffset = false) const;
    Rectf GetRenderRectangle() const;
    Vector3f WorldToScreenPoint(const Vector3f& p, bool* ok = nullptr) const;
    Vector3f ScreenToWorldPoint(const Vector3f& p) const;
    Vector3f WorldToViewportPoint(const Vector3f& p) const;
    Vector3f ScreenToViewportPoint(const Vector3f& p) const;
    Vector3f ViewportToWorldPoint(const Vector3f& p) const;
    Vector3f ViewportToScreenPoint(const Vector3f& p) const;
    // The point on the viewport ray through (x, y) at distance z in front of the camera.
    Vector3f ViewportToCameraPoint(const Vector3f& p) const;
    Ray ScreenPointToRay(const Vector2f& p) const;
    Ray ViewportPointToRay(const Vector2f& p) const;
    float CalculateFarPlanePixelSize() const;
    bool IsValidToRender() const;

    // --- Culling and rendering ---
    void Cull(CullResults& results);
    void CullCustom(CullResults& results, Shader* replacement, const std::string& tag);
    void Render(CullResults& results, uint32_t flags);
    void RenderScene(CullResults& results, void (*custom)(Camera&, RenderLoop&, CullResults&), uint32_t flags);
    void SetupRender(uint32_t flags = 0);
    void SetupAsCurrent();
    void StandaloneRender(uint32_t flags, Shader* replacement, const std::string& tag);
    bool ShouldUseHDR() const;
    bool NeedsIntermediateTarget() const;
    int GetTargetAntiAliasing() const;
    bool RendersToBackBufferDirectly(bool needsIntermediate) const;
    RenderLoop* GetRenderLoop() const { return m_RenderLoop; }
    // Scripts' OnRenderImage filters join and leave the camera's chain.
    void AddImageFilter(const ImageFilterEntry& entry);
    void RemoveImageFilter(const ImageFilterEntry& entry);
    IntermediateRenderers& GetIntermediateRenderers() { return m_IntermediateRenderers; }

    // --- Background ---
    void Clear(bool colorOnly = false);
    // The sky material: the render settings' (no Skybox component exists here).
    Material* GetSkyboxMaterial() const;
    void RenderSkybox();

private:
    void SetCameraShaderProps();
    // The depth and depth-normals textures the camera's depth-texture mode asks for, drawn from
    // the culled renderers by replacement before the scene.
    void RenderDepthTextures(CullResults& results);
    bool RenderDepthTexture(CullResults& results, RenderTexture*& slot, int format, const char* shaderName, const ColorRGBAf& clear,
                            const char* property);
    void UpdateVelocity();
    void Reregister();

    mutable Matrix4x4f m_WorldToCameraMatrix;
    mutable Matrix4x4f m_ProjectionMatrix;
    mutable Matrix4x4f m_WorldToClipMatrix;
    RenderLoop* m_RenderLoop = nullptr;
    RenderTextureReference m_TargetTexture;
    RenderSurfaceHandle m_TargetColorBuffer[4] = {};
    int m_TargetColorBufferCount = 1;
    RenderSurfaceHandle m_TargetDepthBuffer = nullptr;
    RenderTexture* m_TargetBuffersOwner = nullptr;
    RenderTexture* m_CurrentTarget = nullptr;
    ShaderReference m_ReplacementShader;
    std::string m_ReplacementTag;
    IntermediateRenderers m_IntermediateRenderers;

    uint32_t m_ClearFlags = kClearSkybox;
    ColorRGBAf m_BackGroundColor{49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f};
    Rectf m_NormalizedViewPortRect{0, 0, 1, 1};
    uint32_t m_CullingMask = 0xffffffffu;
    uint32_t m_EventMask = 0xffffffffu;
    float m_Depth = 0.0f;
    Vector3f m_Velocity{0, 0, 0};
    Vector3f m_LastPosition{0, 0, 0};
    float m_OrthographicSize = 5.0f;
    float m_FieldOfView = 60.0f;
    float m_NearClip = 0.3f;
    float m_FarClip = 1000.0f;
    int m_RenderingPath = kRenderPathUsePlayerSettings;
    float m_LayerCullDistances[32] = {};
    float m_Aspect = 1.0f;
    int m_TransparencySortMode = 0;
    int m_TargetCubemapFace = -1;
    uint32_t m_DepthTextureMode = 0;
    RenderTexture* m_DepthTexture = nullptr;
    RenderTexture* m_DepthNormalsTexture = nullptr;
    mutable bool m_DirtyWorldToCamera = true;
    mutable bool m_DirtyProjection = true;
    mutable bool m_DirtyWorldToClip = true;
    bool m_ImplicitWorldToCamera = true;
    bool m_ImplicitProjection = true;
    bool m_ImplicitAspect = true;
    bool m_Orthographic = false;
    bool m_OcclusionCulling = true;
    bool m_LayerCullSpherical = false;
    bool m_HDR = false;
    bool m_UsingHDR = false;
    bool m_IsRendering = false;
};

// A scissored clear of a pixel rectangle: bits of kGfxClear*, depth 1, stencil 0.
void ClearRect(uint32_t bits, const Rectf& rect, const ColorRGBAf& color);

// The camera of the first active object tagged "MainCamera" whose camera is enabled.
Camera* FindMainCameraComponent();

// Called by a camera's render after its scene (and its image filters): the GUI layer of the
// camera's game object draws the GUI elements there. Filled at start-up by the GUI area.
using CameraRenderedHook = void (*)(Camera& camera);
void SetCameraRenderedHook(CameraRenderedHook hook);

void RegisterClassCallbacks_Camera();
