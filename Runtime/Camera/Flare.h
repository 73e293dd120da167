// Lens flares. A light that carries a flare asset keeps a slot in the flare manager; a camera
// whose object has an enabled FlareLayer (class 124) draws, after its scene, every flare it
// sees: each frame a flare's visibility for that camera moves towards 1 when it is on screen
// and unoccluded (towards 0 otherwise) at the flare's fade speed, and its elements are drawn
// as camera-facing quads along the line from the flare through the screen centre with the
// built-in shader "Hidden/Internal-Flare". No flare asset class is registered with the class
// list, so stored data never names a drawable flare; `Flare` objects made in memory draw.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

#include <map>
#include <vector>

class Camera;
class Texture;
struct ShaderChannelBindings;

struct FlareElement
{
    int32_t imageIndex = 0;
    float position = 0.0f; // along the flare axis: 0 the flare, 1 the screen centre, 2 mirrored
    float size = 10.0f;
    ColorRGBAf color{1, 1, 1, 1};
    bool useLightColor = true;
    bool rotate = false;
    bool zoom = true;
    bool fade = true;
};

class Flare : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(Flare, NamedObject, 121, false)
public:
    explicit Flare(MemLabelId label = kMemDefault, ObjectCreationMode mode = kCreateObjectDefault);

    std::vector<FlareElement> m_Elements;
    PPtr<Texture> m_FlareTexture;
    int32_t m_TextureLayout = 0;
    bool m_UseFog = true;
    // Half a texel of the texture (u, v); x is -1 until first computed.
    float m_HalfTexel[2] = {-1.0f, 0.0f};
};

// The texture-cell rectangle of image `index` in a layout, inset by half a texel (before the
// vertical flip): umin, vmin, umax, vmax.
void GetFlareImageRect(int layout, int index, float halfTexelX, float halfTexelY, float out[4]);

class FlareLayer : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(FlareLayer, Behaviour, 124, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    FlareLayer(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    void AddToManager() override;
    void RemoveFromManager() override;
};

class FlareManager
{
public:
    struct FlareSlot
    {
        ColorRGBAf color{0, 0, 0, 0};
        Vector3f position{0, 0, 0};
        PPtr<Flare> flare;
        uint32_t layers = 0xffffffffu;
        uint32_t ignoredLayers = 0xffffffffu;
        float brightness = 0.0f;
        float fadeSpeed = 3.0f;
        bool directional = false;
        bool used = true;
    };

    int AllocateSlot();
    void SetSlot(int index, PPtr<Flare> flare, const Vector3f& position, bool directional, float brightness, const ColorRGBAf& color,
                 float fadeSpeed, uint32_t layers, uint32_t ignoredLayers);
    void FreeSlot(int index);
    void RegisterCamera(Camera& camera);
    void UnregisterCamera(Camera& camera);
    // Visibility, then the elements of the visible flares, for the render manager's current camera.
    void Render();
    // Moves the camera's visibility of each flare towards 1 when it is on screen and unoccluded.
    void UpdateOcclusion(Camera& camera);

    const std::vector<FlareSlot>& GetSlots() const { return m_Slots; }
    // The camera's visibility of each slot; null when the camera is not registered.
    const std::vector<float>* GetVisibility(const Camera& camera) const;

    // The seconds one visibility step covers; the frame's delta time while the world plays,
    // else 1. Tests set their own.
    using DeltaTimeSource = float (*)();
    static void SetDeltaTimeSource(DeltaTimeSource source);

private:
    void DrawFlareElements(Flare& flare, const Vector3f& viewPosition, float brightness, const FlareSlot& slot,
                           const ShaderChannelBindings& channels);

    std::map<int, std::vector<float>> m_Visibility; // by camera instance id
    std::vector<FlareSlot> m_Slots;
};

// The camera-facing quads of a flare's elements at view position P: 4 vertices of 24 bytes
// (position, colour bytes, one texture coordinate) per element. Fills the flare's half-texel
// cache on first use.
void WriteFlareElements(Flare& flare, const Vector3f& P, float brightness, const ColorRGBAf& lightColor, void* vertices);

// The manager, made on first call; until the flare material exists each call looks for the
// shader "Hidden/Internal-Flare".
FlareManager& GetFlareManager();
// Destroys the manager and its material (clean-up and tests).
void CleanupFlareManager();

void RegisterClassCallbacks_FlareLayer();
// For tests: makes `Flare` a known class (no stored data names one).
void RegisterClassCallbacks_Flare();
