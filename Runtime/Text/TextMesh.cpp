/*
 * Builds the mesh of a text component from a cached text layout. Waking on an active object, the
 * setters and the font hook all lead to ApplyToMesh, which repairs the fields, asks the cache for
 * a layout, copies its mesh through a transform into the component's own mesh and hands that to
 * the MeshRenderer. Because the component draws its own copy, the cached layout may be dropped
 * afterwards.
 */
#include "Runtime/Text/TextMesh.h"

#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Serialize/CurveSerialize.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextLayoutCache.h"

#include <cmath>

TextMesh::TextMesh(MemLabelId label, ObjectCreationMode mode) : Quarn::Component(label, mode) {}

// Destroyed with the component, unless it went first (engine shut-down destroys every object).
TextMesh::~TextMesh()
{
    if (m_Mesh && m_Mesh == DynamicCast<Mesh>(LookupInstanceID(m_MeshInstanceID)))
        DestroySingleObject(m_Mesh);
}

void TextMesh::Reset()
{
    Super::Reset();
    m_OffsetZ = 0.0f;
    m_CharacterSize = 1.0f;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
}

template <typename TransferFunction>
void TextMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The order of these calls is the order of the binary data. Align follows the string and the
    // bool, which can leave the position unaligned. The repair below runs for binary reads;
    // ApplyToMesh repeats it for values from elsewhere.
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Align();
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Color, "m_Color");
    if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        RepairFields();
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(TextMesh)

// Stored values come from files: the anchor indexes a 3 x 3 table, and the sizes feed the
// layout and the mesh transform.
void TextMesh::RepairFields()
{
    // A bad value is replaced by a default and not clamped: anchor 12 becomes 0, not 8. Alignment
    // 3 is valid, since GetLayout resolves it from the anchor.
    if (m_Anchor < 0 || m_Anchor > 8)
        m_Anchor = 0;
    if (m_Alignment < 0 || m_Alignment > 3)
        m_Alignment = 0;
    if (!std::isfinite(m_CharacterSize))
        m_CharacterSize = 1.0f;
    if (!std::isfinite(m_LineSpacing))
        m_LineSpacing = 1.0f;
    if (!std::isfinite(m_TabSize))
        m_TabSize = 4.0f;
    if (!std::isfinite(m_OffsetZ))
        m_OffsetZ = 0.0f;
    if (m_FontSize < 0 || m_FontSize > Font::kMaximumFontSize)
        m_FontSize = 0;
}

Font* TextMesh::GetFont() const
{
    if (Font* font = m_Font)
        return font;
    return GetBuiltinFont();
}

// Creates the mesh on first use; the component owns it. The instance ID is kept so that the
// destructor can tell whether the mesh still exists.
Mesh* TextMesh::GetMesh()
{
    if (!m_Mesh)
    {
        m_Mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Mesh->Reset();
        m_Mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_Mesh->SetHideFlags(13);
        m_MeshInstanceID = m_Mesh->GetInstanceID();
    }
    return m_Mesh;
}

void TextMesh::ApplyToMesh()
{
    // Needed on each rebuild because the setters store values unchecked: a NaN given to
    // SetCharacterSize becomes 1 here.
    RepairFields();
    const UTF16String text(m_Text.c_str());
    Font* font = GetFont();
    TextLayoutCache::Entry* layout = GetTextLayoutCache().GetLayout(text, font, m_Anchor, m_Alignment, 0.0f, m_TabSize, m_LineSpacing, m_RichText,
                                                                    false, m_Color, m_FontSize, m_FontStyle);
    Mesh& mesh = *GetMesh();
    const float W = layout->bounds.width, H = layout->bounds.height;
    // The negative width and doubled height make GetTextOffset return the shift that puts the
    // anchor at the origin. x becomes 0, -W/2 or -W, and the alignment steps below add W/2 or W,
    // so centred text with a centre anchor gets 0. For H = 20, y becomes 0, (40 - 20) / 2 = 10 or
    // 40 - 20 = 20.
    Vector2f o = layout->GetTextOffset(Rectf(0.0f, 0.0f, -W, 2.0f * H));
    if (layout->alignment == kTextAlignCenter)
        o.x += W * 0.5f;
    else if (layout->alignment == kTextAlignRight)
        o.x += W;
    const float k = m_CharacterSize * (font ? font->GetPixelScale() : 1.0f);
    Matrix4x4f transform;
    transform.SetIdentity();
    transform.Get(0, 0) = k;
    // Layout y grows downwards, so the scale is negated while the offset is not: with k = 1 and H
    // = 20, text anchored in the middle row spans from 10 down to -10.
    transform.Get(1, 1) = -k;
    transform.Get(2, 2) = k;
    transform.Get(0, 3) = k * o.x;
    transform.Get(1, 3) = k * o.y;
    transform.Get(2, 3) = m_OffsetZ;

    // Both branches clear the mesh, so that no glyphs of the former text remain when the new
    // layout has no mesh.
    if (layout->mesh)
    {
        mesh.Clear(false);
        mesh.CopyTransformed(*layout->mesh, transform);
        AABB bounds;
        TransformAABB(layout->mesh->GetBounds(), transform, bounds);
        mesh.SetBounds(bounds);
    }
    else
        mesh.Clear(false);
    if (MeshRenderer* renderer = QueryComponent<MeshRenderer>())
        renderer->SetSharedMesh(PPtr<Mesh>(&mesh));
}

// Hands the mesh to the renderer without filling it, which is left to ApplyToMesh. The
// add-component message uses this to connect a renderer added after the text.
void TextMesh::ApplyToMeshRenderer()
{
    Quarn::GameObject* go = GetGameObjectPtr();
    if (!go || !go->IsActive())
        return;
    if (MeshRenderer* renderer = go->QueryComponent<MeshRenderer>())
        renderer->SetSharedMesh(PPtr<Mesh>(GetMesh()));
}

void TextMesh::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    Quarn::GameObject* go = GetGameObjectPtr();
    if (go && go->IsActive())
    {
        ApplyToMeshRenderer();
        ApplyToMesh();
    }
}

void TextMesh::SetText(const std::string& text)
{
    if (text == m_Text)
        return;
    m_Text = text;
    ApplyToMesh();
}

void TextMesh::SetCharacterSize(float size)
{
    if (size == m_CharacterSize)
        return;
    m_CharacterSize = size;
    ApplyToMesh();
}

void TextMesh::SetColor(ColorRGBA32 color)
{
    if (color == m_Color)
        return;
    m_Color = color;
    ApplyToMesh();
}

void RefreshAllTextMeshes()
{
    // Collected first, so the mesh objects that ApplyToMesh may create do not disturb the search.
    std::vector<Object*> meshes;
    Object::FindObjectsOfType(TextMesh::kClassID, &meshes, false);
    for (Object* object : meshes)
        static_cast<TextMesh*>(object)->ApplyToMesh();
}

namespace
{
void OnDidAddComponent(Object* receiver, int, MessageData&) { static_cast<TextMesh*>(receiver)->ApplyToMeshRenderer(); }
// A named function, so that Register and Unregister are given the same address.
void ClearTextLayouts() { GetTextLayoutCache().ClearAll(); }
} // namespace

void RegisterClassCallbacks_TextMesh()
{
    RegisterClassCallbacks(
        TextMesh::kClassID, [] { RegisterObjectClass<TextMesh>(); },
        [] {
            RegisterMessageCallback(TextMesh::kClassID, kDidAddComponent, OnDidAddComponent, 0);
            GetFontHooks().rebuildAllTextMeshes = RefreshAllTextMeshes;
            // Layouts of the old level's texts go with it.
            GlobalCallbackArrays(kDidLoadLevelCallbacks).Register(&ClearTextLayouts);
        },
        nullptr,
        [] {
            // Undoes the registrations above, so that neither the font hook nor the level callback
            // still leads here after shut-down, and then frees the cached layouts.
            GetFontHooks().rebuildAllTextMeshes = nullptr;
            GlobalCallbackArrays(kDidLoadLevelCallbacks).Unregister(&ClearTextLayouts);
            ClearTextLayouts();
        });
}
