// Scoped settings for the light and shadow tests: one quality level, and the graphics caps
// put back as they were.
#pragma once

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Transform/Transform.h"

namespace lighttest
{
inline QualitySetting Level(float shadowDistance, int projection, int shadows = 1, int cascades = 1, int pixelLights = 4)
{
    QualitySetting q;
    q.shadowDistance = shadowDistance;
    q.shadowProjection = projection;
    q.shadows = shadows;
    q.shadowCascades = cascades;
    q.pixelLightCount = pixelLights;
    return q;
}

// Installs a settings object holding a single quality level for as long as the scope lives.
// Copying is deleted because a second copy would restore and destroy the same object again.
struct ScopedQuality
{
    QualitySettings* settings;
    QualitySettings* previous;
    explicit ScopedQuality(const QualitySetting& level)
    {
        settings = static_cast<QualitySettings*>(Object::CreateByClassID(QualitySettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        settings->m_QualitySettings = {level};
        settings->m_CurrentQuality = 0;
        // Read before the call below replaces the global pointer; afterwards the earlier settings
        // could no longer be found.
        previous = GetQualitySettingsPtr();
        SetQualitySettingsPtr(settings);
    }
    ~ScopedQuality()
    {
        // The global pointer goes back first, so it does not point at the settings while they are
        // destroyed.
        SetQualitySettingsPtr(previous);
        DestroySingleObject(settings);
    }
    ScopedQuality(const ScopedQuality&) = delete;
    ScopedQuality& operator=(const ScopedQuality&) = delete;
};

struct ScopedCaps
{
    // A copy by value, so a test may change fields of gGraphicsCaps freely, and they return even
    // when an ASSERT leaves the test early.
    GraphicsCaps saved = gGraphicsCaps;
    ~ScopedCaps() { gGraphicsCaps = saved; }
};

// A camera at `position` (by default (0, 0, -10)) looking along +z (60 degrees, square), and
// what light culling reads of it.
struct Viewer
{
    Quarn::GameObject* go = nullptr;
    Camera* camera = nullptr;
    // Storage behind the cullingPlanes pointer that Data() hands out: its result is usable only
    // while this Viewer lives, and another Data() call rewrites it.
    Plane planes[6];
    explicit Viewer(const Vector3f& position = Vector3f(0, 0, -10))
    {
        go = CreateGameObjectWithComponents("Viewer", {"Transform", "Camera"});
        camera = go->QueryComponent<Camera>();
        go->QueryComponent<Transform>()->SetPosition(position);
        GetRenderManager().SetWindowRect(Rectf(0, 0, 100, 100));
        camera->ResetAspect();
    }
    ~Viewer() { DestroyGameObjectHierarchy(*go); }
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;
    LightCullCameraData Data(float shadowDistance = 0.0f)
    {
        LightCullCameraData d;
        d.eyePosition = camera->GetPosition();
        // Written out for the unrotated camera, not read from its transform.
        d.viewDirection = Vector3f(0, 0, 1);
        d.nearDistance = camera->GetNear();
        d.farDistance = camera->GetFar();
        d.shadowDistance = shadowDistance;
        d.worldToClip = camera->GetWorldToClipMatrix();
        // Needs the worldToClip matrix assigned just above.
        ExtractProjectionPlanes(d.worldToClip, planes);
        d.cullingPlanes = planes;
        d.cullingPlaneCount = 6;
        return d;
    }
};
} // namespace lighttest
