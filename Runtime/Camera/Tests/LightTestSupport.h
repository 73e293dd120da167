// Scoped settings for the light and shadow tests: one quality level, and the graphics caps
// put back as they were.
#pragma once

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Misc/QualitySettings.h"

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

struct ScopedQuality
{
    QualitySettings* settings;
    QualitySettings* previous;
    explicit ScopedQuality(const QualitySetting& level)
    {
        settings = static_cast<QualitySettings*>(Object::CreateByClassID(QualitySettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        settings->m_QualitySettings = {level};
        settings->m_CurrentQuality = 0;
        previous = GetQualitySettingsPtr();
        SetQualitySettingsPtr(settings);
    }
    ~ScopedQuality()
    {
        SetQualitySettingsPtr(previous);
        DestroySingleObject(settings);
    }
    ScopedQuality(const ScopedQuality&) = delete;
    ScopedQuality& operator=(const ScopedQuality&) = delete;
};

struct ScopedCaps
{
    GraphicsCaps saved = gGraphicsCaps;
    ~ScopedCaps() { gGraphicsCaps = saved; }
};
} // namespace lighttest
