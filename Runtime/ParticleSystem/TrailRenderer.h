// A ribbon behind a moving object (class 96, renderer type 6): it remembers the world positions
// the object passed through, lets each expire after m_Time seconds, and each frame draws a
// camera-facing triangle strip through them whose width and colour change from the head to the
// tail, written straight into the device's per-frame dynamic buffer. With m_Autodestruct the
// game object is destroyed once its trail has run out, in play mode.
#pragma once

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Math/Color.h"

#include <deque>

// What the strip builder writes and reads.
struct StripParameters
{
    uint8_t* vertices = nullptr; // 24 bytes each: position, colour, u and v
    MinMaxAABB bounds;
    const ColorRGBA32* colorTable = nullptr; // five colours head to tail, or null
    ColorRGBA32 startColor{255, 255, 255, 255};
    ColorRGBA32 endColor{255, 255, 255, 255};
    Matrix4x4f worldToCamera;
    float m_StartWidth = 1.0f;
    float m_EndWidth = 1.0f;
};

// Writes 2 x count camera-space vertices through the points (newest first) and grows
// params.bounds by the points themselves.
void BuildStrip(StripParameters& params, const Vector3f* points, int count);

class TrailRenderer : public Renderer
{
    QUARN_DECLARE_OBJECT_CLASS(TrailRenderer, Renderer, 96, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kColorCount = 5;

    TrailRenderer(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void UpdateTransformInfo() override;
    // The per-frame update, reached through the renderer update list.
    void UpdateSceneRegistration() override;
    void Render(int subsetIndex, const ShaderChannelBindings& channels) override;

    void Update();
    void OnTransformChanged();
    size_t GetPointCount() const { return m_Points.size(); }
    const std::deque<Vector3f>& GetPoints() const { return m_Points; }
    const MinMaxAABB& GetTrailBounds() const { return m_Bounds; }
    bool HadTrail() const { return m_HadTrail; }

    ColorRGBA32 m_Colors[kColorCount];
    StripParameters m_StripParams;
    float m_Time = 0.0f;
    float m_MinVertexDistance = 0.0f;
    bool m_Autodestruct = false;

private:
    bool m_TransformChanged = false;
    bool m_HadTrail = false;
    std::deque<Vector3f> m_Points; // newest at the front
    std::deque<float> m_Times;
    MinMaxAABB m_Bounds{Vector3f::zero, Vector3f::zero};
};

void RegisterClassCallbacks_TrailRenderer();
