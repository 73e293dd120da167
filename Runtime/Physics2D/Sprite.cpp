/*
 * Stores sprites and sprite renderers through the Transfer templates and turns a sprite's texel
 * rectangle into a box in local units. CalculateSpriteBounds alone does that conversion: the
 * renderer's transform info and the game object bounds callback both call it at the origin, so
 * they agree on a sprite's size. The class callbacks of SpriteRenderer install that bounds
 * callback and later clear it again.
 */
#include "Runtime/Physics2D/Sprite.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Filters/Mesh/GameObjectBounds.h"
#include "Runtime/Serialize/MathSerialize.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>

template <typename TransferFunction>
void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(texture, "texture");
}

template <typename TransferFunction>
void Sprite::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A RemapPPtr pass is concerned with object references, so the plain numbers are left out.
    // m_RD stays outside both blocks because it holds the texture reference, and between them to
    // keep its place in the field order.
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_Rect, "m_Rect");
        transfer.Transfer(m_Offset, "m_Offset");
    }
    transfer.Transfer(m_RD, "m_RD");
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
        transfer.Transfer(m_Extrude, "m_Extrude");
    }
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(Sprite)

void Sprite::Reset()
{
    Super::Reset();
    m_Rect = Rectf();
    m_Offset = Vector2f::zero;
    m_PixelsToUnits = 100.0f;
    m_Extrude = 0;
}

SpriteRenderer::SpriteRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(5, label, mode) {}

template <typename TransferFunction>
void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Sprite, "m_Sprite");
}
QUARN_IMPLEMENT_OBJECT_SERIALIZE(SpriteRenderer)

void SpriteRenderer::UpdateTransformInfo()
{
    Transform* transform = QueryComponent<Transform>();
    // With no Transform, the matrix and its type keep their earlier values.
    if (transform)
        m_TransformInfo.transformType = transform->CalculateTransformMatrix(m_TransformInfo.worldMatrix);
    // Set before the sprite is looked up, so a renderer without one ends as a single point at its
    // local origin, not with the last sprite's box. The world box comes last because it needs both
    // the matrix and the local box.
    m_TransformInfo.localAABB = AABB(Vector3f::zero, Vector3f::zero);
    if (Sprite* sprite = GetSprite())
        CalculateSpriteBounds(m_TransformInfo.localAABB, *sprite, 0.0f, 0.0f);
    TransformAABB(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
}

// Sprites are drawn by no Part of this build: the renderer only gives their bounds.
void SpriteRenderer::Render(int, const ShaderChannelBindings&) {}

void CalculateSpriteBounds(AABB& out, const Sprite& sprite, float x, float y)
{
    const float p = sprite.m_PixelsToUnits;
    // With a 200 x 100 rect, 100 texels per unit, offset (50, 0) and x = 0, left is -1 - 0.5 =
    // -1.5 and right is 1 - 0.5 = 0.5.
    const float left = x - sprite.m_Rect.width / (2.0f * p) - sprite.m_Offset.x / p;
    const float right = x + sprite.m_Rect.width / (2.0f * p) - sprite.m_Offset.x / p;
    const float bottom = y - sprite.m_Rect.height / (2.0f * p) - sprite.m_Offset.y / p;
    const float top = y + sprite.m_Rect.height / (2.0f * p) - sprite.m_Offset.y / p;
    // Sorting the edges keeps the extents from going negative when a width, height or scale is
    // negative. The fixed 0.1 either way in z gives the flat sprite some depth.
    const Vector3f min(std::min(left, right), std::min(bottom, top), -0.1f);
    const Vector3f max(std::max(left, right), std::max(bottom, top), 0.1f);
    out = AABB((min + max) * 0.5f, (max - min) * 0.5f);
}

void RegisterClassCallbacks_Sprite() { RegisterClassCallbacks(Sprite::kClassID, &RegisterObjectClass<Sprite>, nullptr, nullptr, nullptr); }
namespace
{
// The game object bounds' last source: the sprite of the object's sprite renderer, in the
// renderer's local space.
bool SpriteRendererLocalBounds(Quarn::GameObject& go, AABB& local)
{
    auto* renderer = static_cast<SpriteRenderer*>(go.FindComponentDerived(SpriteRenderer::kClassID));
    Sprite* sprite = renderer ? renderer->GetSprite() : nullptr;
    // On false the caller's box has not been written.
    if (!sprite)
        return false;
    CalculateSpriteBounds(local, *sprite, 0.0f, 0.0f);
    return true;
}
} // namespace

void RegisterClassCallbacks_SpriteRenderer()
{
    RegisterClassCallbacks(
        SpriteRenderer::kClassID, &RegisterObjectClass<SpriteRenderer>, [] { SetSpriteLocalBoundsFunction(&SpriteRendererLocalBounds); },
        nullptr, [] { SetSpriteLocalBoundsFunction(nullptr); });
}
