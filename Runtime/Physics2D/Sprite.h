// The least sprite the 2D module needs: a rectangle of a texture shown at a given number of
// texels per unit, with its pivot offset and the extrusion of its outline, and a sprite
// renderer that holds one. The renderer draws nothing; its bounds are the sprite's. Neither
// class is in this build's class list: tests and tools register them.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

class Texture2D;

// What the sprite renderer reads first of a sprite: the texture holding its texels.
struct SpriteRenderData
{
    PPtr<Texture2D> texture;

    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "SpriteRenderData"; }
};

class Sprite : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(Sprite, NamedObject, 213, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    using NamedObject::NamedObject;
    void Reset() override;

    const SpriteRenderData& GetRenderData() const { return m_RD; }

    Rectf m_Rect;
    Vector2f m_Offset = Vector2f::zero;
    SpriteRenderData m_RD;
    float m_PixelsToUnits = 100.0f;
    int32_t m_Extrude = 0;
};

class SpriteRenderer : public Renderer
{
    QUARN_DECLARE_OBJECT_CLASS(SpriteRenderer, Renderer, 212, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    SpriteRenderer(MemLabelId label, ObjectCreationMode mode);
    void UpdateTransformInfo() override;
    void Render(int subsetIndex, const ShaderChannelBindings& channels) override;

    Sprite* GetSprite() const { return m_Sprite.Resolve(); }
    void SetSprite(Sprite* sprite)
    {
        m_Sprite = sprite;
        BoundsChanged();
    }

private:
    PPtr<Sprite> m_Sprite;
};

// The sprite's local box at (x, y): centre (x - offset.x / p, y - offset.y / p, 0), extents
// (width / 2p, height / 2p, 0.1) with p its texels per unit.
void CalculateSpriteBounds(AABB& out, const Sprite& sprite, float x, float y);

void RegisterClassCallbacks_Sprite();
void RegisterClassCallbacks_SpriteRenderer();
