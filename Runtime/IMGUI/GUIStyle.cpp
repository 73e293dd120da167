/*
 * Draws and measures GUI elements from a style: background, image, text, cursor and selection.
 * Drawing picks a GUIStyleState, paints its background, then lays out the text, fits the image
 * into the room left and places both. Measuring and cursor calls go through the same
 * GetStyleTextLayout, so what they report fits what is drawn. The clip rectangle is device-wide
 * state shared by the drawing steps; a step that narrows it sets it back to the visible rectangle.
 * Fonts, materials and the skin are remembered by instance ID and looked up again on each use.
 */
#include "Runtime/IMGUI/GUIStyle.h"

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUITexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace
{
int s_DefaultFontID = 0;
int s_BlitMaterialID = 0;
int s_BlendMaterialID = 0;
int s_TextMaterialID = 0;
int s_BuiltinSkinID = 0;

// Returns the material cached under the ID, or makes it from the built-in shader. Because an ID is
// kept and not a pointer, a material that no longer exists fails the lookup and is made anew. Null
// means the shader or material could not be had; the next call tries again.
Material* GUIMaterial(int& id, const char* shaderName)
{
    if (Material* material = DynamicCast<Material>(LookupInstanceID(id)))
        return material;
    Shader* shader = DynamicCast<Shader>(GetBuiltinResourceManager().GetResource(Shader::kClassID, shaderName));
    if (!shader)
        return nullptr;
    InitializeGUIClipTexture();
    Material* material = Material::CreateMaterial(*shader, 13);
    id = material ? material->GetInstanceID() : 0;
    return material;
}

Chromaton::FastPropertyName PropertyName(const char* name) { return Chromaton::FastPropertyName(Chromaton::GetPropertyID(name)); }

// Disabled elements keep their colour at half the opacity: an alpha of 0.8 becomes 0.4.
ColorRGBAf HalfAlphaWhenDisabled(const GUIState& state, ColorRGBAf color)
{
    if (!state.m_Enabled)
        color.a *= 0.5f;
    return color;
}

Vector2f ImageSize(const Texture* image) { return image ? Vector2f(float(image->GetPixelWidth()), float(image->GetPixelHeight())) : Vector2f(0, 0); }

// The colour the measuring calls lay text out in: that of normal drawing, so that they share
// the layout cache's entries.
ColorRGBAf MetricColor(const GUIState& state, const GUIStyle& style)
{
    return HalfAlphaWhenDisabled(state, state.m_Color * state.m_ContentColor * style.m_Normal.m_TextColor);
}

// Draws a layout at the position it takes in the rectangle, with the text material.
void DrawTextLayout(TextLayoutCache::Entry& layout, const Rectf& textRect)
{
    Material* material = GUI::GetTextMaterial();
    Font* font = layout.GetFont();
    if (!material || !font || !IsGfxDeviceCreated())
        return;
    material->SetColor(PropertyName("_Color"), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    Texture* texture = font->GetTexture();
    // A font without a texture of its own falls back to the main texture of its material.
    if (!texture)
        if (Material* fontMaterial = font->GetMaterial())
            texture = fontMaterial->GetTexture(PropertyName("_MainTex"));
    material->SetTexture(PropertyName("_MainTex"), texture);

    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    // The position goes into the view matrix and not into the vertices, so a cached layout can be
    // drawn anywhere without being rebuilt. Both matrices are put back afterwards for the drawing
    // that follows.
    const Vector2f position = layout.GetTextOffset(textRect);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(position.x, position.y, 0.0f));
    device.SetViewMatrix(view);
    const int passes = material->GetPassCount();
    for (int pass = 0; pass < passes; ++pass)
        if (const ShaderChannelBindings* channels = material->SetPass(pass, 0))
            layout.Render(*channels);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

// A 1-pixel-wide (or any) quad in a flat colour: the cursor, selections and underlines.
void DrawFlatQuad(const Rectf& rect, const ColorRGBAf& color)
{
    if (Texture* white = GetBuiltinWhiteTexture())
        DrawGUITexture(rect, white, ColorRGBA32(color), GUI::GetBlendMaterial());
}

// Two stored offsets added as floats: their sum as integers can overflow.
float Sum(int a, int b) { return float(a) + float(b); }

// Rectangles that don't meet give a size of 0, never a negative one, so callers can test for an
// empty result.
Rectf Intersect(const Rectf& a, const Rectf& b)
{
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return Rectf(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// Rounds the edges, not the size, so neighbouring elements meet without a gap. For x = 0.4 and
// width 10.2 the edges are 0 and 11, and an element starting at 10.6 also begins at 11. Rounding
// the width alone would give 10. A fixed size of the style replaces the given one before rounding.
Rectf Snapped(const GUIStyle& style, const Rectf& rect)
{
    const float width = style.m_FixedWidth != 0.0f ? style.m_FixedWidth : rect.width;
    const float height = style.m_FixedHeight != 0.0f ? style.m_FixedHeight : rect.height;
    const float left = std::floor(rect.x + 0.5f), top = std::floor(rect.y + 0.5f);
    const float right = std::floor(rect.x + width + 0.5f), bottom = std::floor(rect.y + height + 0.5f);
    return Rectf(left, top, right - left, bottom - top);
}

// The clip rectangle of cursor, selection and composition drawing: the content rectangle, cut
// to the visible rectangle and moved by the offsets when the style clips its text.
Rectf SelectionClip(GUIState& state, const GUIStyle& style, const Rectf& rect)
{
    const Rectf& visible = state.m_CanvasGUIState.visibleRect;
    SetGUIClipRect(visible);
    Rectf cr = style.m_Padding.Remove(rect);
    if (style.m_TextClipping != 0)
    {
        Rectf clip = Intersect(cr, visible);
        clip.x += style.m_ContentOffset.x + style.m_ClipOffset.x;
        clip.y += style.m_ContentOffset.y + style.m_ClipOffset.y;
        cr = clip;
        SetGUIClipRect(cr);
    }
    return cr;
}
} // namespace

Texture* GUIStyleState::GetBackground() const { return DynamicCast<Texture>(m_Background.Resolve()); }

Texture* GUIContent::GetImage() const { return m_Image.Resolve(); }

// The order of the table is the meaning of the index: 0 to 3 are the off states, and adding 4
// gives the matching on state. The pointer leads into this style, so writing through it changes
// the style. Other indices give null.
GUIStyleState* GUIStyle::GetStyleState(int index)
{
    GUIStyleState* states[8] = {&m_Normal, &m_Hover, &m_Active, &m_Focused, &m_OnNormal, &m_OnHover, &m_OnActive, &m_OnFocused};
    return index >= 0 && index < 8 ? states[index] : nullptr;
}

RectOffset* GUIStyle::GetRectOffset(int index)
{
    RectOffset* offsets[4] = {&m_Border, &m_Margin, &m_Padding, &m_Overflow};
    return index >= 0 && index < 4 ? offsets[index] : nullptr;
}

// --- Fonts, materials, skin ---

Font* GetGUIDefaultFont() { return DynamicCast<Font>(LookupInstanceID(s_DefaultFontID)); }

// Null selects the built-in font. If that is missing too, ID 0 is stored and GetStyleFont moves on
// to its next choice.
void SetGUIDefaultFont(Font* font)
{
    if (!font)
        font = GetBuiltinFont();
    s_DefaultFontID = font ? font->GetInstanceID() : 0;
}

// Tries the style's own font, then the default font, then the built-in one. An error is logged and
// null returned when none of them exists, so callers must check.
Font* GetStyleFont(const GUIStyle& style)
{
    if (Font* font = DynamicCast<Font>(style.m_Font.Resolve()))
        return font;
    if (Font* font = GetGUIDefaultFont())
        return font;
    if (Font* font = GetBuiltinFont())
        return font;
    ErrorString("Couldn't load default font or font material!");
    return nullptr;
}

Material* GUI::GetBlitMaterial() { return GUIMaterial(s_BlitMaterialID, "Internal-GUITextureBlit.shader"); }
Material* GUI::GetBlendMaterial() { return GUIMaterial(s_BlendMaterialID, "Internal-GUITextureClip.shader"); }
Material* GUI::GetTextMaterial() { return GUIMaterial(s_TextMaterialID, "Internal-GUITextureClipText.shader"); }

// A null argument stores 0, which drops the cached material and makes the next request load the
// built-in one.
void SetGUIMaterialsForTests(Material* blit, Material* blend, Material* text)
{
    s_BlitMaterialID = blit ? blit->GetInstanceID() : 0;
    s_BlendMaterialID = blend ? blend->GetInstanceID() : 0;
    s_TextMaterialID = text ? text->GetInstanceID() : 0;
}

// Index 0 is the one skin there is. A failed load stores 0, so the next call tries again.
Object* GetBuiltinGUISkin(int index)
{
    if (index != 0)
        return nullptr;
    if (Object* skin = LookupInstanceID(s_BuiltinSkinID))
        return skin;
    Object* skin = GetBuiltinResourceManager().GetResource(kMonoBehaviourClassID, "GameSkin/GameSkin.guiskin");
    s_BuiltinSkinID = skin ? skin->GetInstanceID() : 0;
    return skin;
}

Object* GetDefaultGUISkin() { return GetBuiltinGUISkin(0); }

// --- Layout ---

TextLayoutCache::Entry* GetStyleTextLayout(const GUIStyle& style, const Rectf& rect, const GUIContent& content, const ColorRGBAf& color)
{
    const Rectf contentRect = style.m_Padding.Remove(rect);
    float wrapWidth = 0.0f;
    if (style.m_WordWrap)
    {
        if (style.m_ImagePosition == 2)
            return nullptr;
        wrapWidth = contentRect.width;
        const Texture* image = content.GetImage();
        if (style.m_ImagePosition == 0 && image)
        {
            const Vector2f size = ImageSize(image);
            // An image beside the text takes its share of the line before wrapping. With a content
            // area of 100 by 20 and an image of 40 by 40, the scale is min(0.5, 2.5) = 0.5, the
            // image takes 20 and the text wraps at 80.
            float s = std::min(contentRect.height / size.y, contentRect.width / size.x);
            // A zero-sized image divides by zero; the scale is then set to 0, so the wrap width
            // stays as it was.
            s = std::isfinite(s) ? std::clamp(s, 0.0f, 1.0f) : 0.0f;
            wrapWidth -= std::floor(size.x * s + 0.5f);
        }
    }
    const int anchor = style.m_Alignment >= 0 && style.m_Alignment <= 8 ? style.m_Alignment : 0;
    return GetTextLayoutCache().GetLayout(content.m_Text, GetStyleFont(style), anchor, kTextAlignAuto, wrapWidth, 16.0f, 1.0f, style.m_RichText,
                                          true, ColorRGBA32(color), style.m_FontSize, style.m_FontStyle);
}

// Places image and text as one block in the content rectangle. Image positions 0, 1 and 2 mean
// image left of the text, image above it and image alone; any other value places the text alone.
// The text keeps its size and the image is the part that shrinks.
GUIStyle::ContentRects GUIStyle::CalcContentRects(const Rectf& contentRect, Vector2f imageSize, Vector2f textSize, int imagePosition, int alignment,
                                                  const Vector2f& contentOffset)
{
    ContentRects out;
    float iw = imageSize.x, ih = imageSize.y;
    const float tw = textSize.x, th = textSize.y;
    if (iw > 0.0f)
    {
        float scale;
        if (imagePosition == 0)
            scale = std::min((contentRect.width - tw) / iw, contentRect.height / ih);
        else if (imagePosition == 1)
            scale = std::min(contentRect.width / iw, (contentRect.height - th) / ih);
        else
            scale = std::min(contentRect.width / iw, contentRect.height / ih);
        if (!std::isfinite(scale))
            scale = 0.0f;
        // Images shrink to fit but are never enlarged.
        scale = std::min(scale, 1.0f);
        if (imagePosition != 2)
            scale = std::max(scale, 0.0f);
        iw = std::floor(iw * scale + 0.5f);
        ih = std::floor(ih * scale + 0.5f);
    }
    float cw, ch;
    switch (imagePosition)
    {
    case 0: cw = iw + tw, ch = std::max(ih, th); break;
    case 1: cw = std::max(iw, tw), ch = ih + th; break;
    case 2: cw = iw, ch = ih; break;
    default: cw = tw, ch = th; break;
    }
    out.contentSize = Vector2f(cw, ch);
    const int a = alignment >= 0 && alignment <= 8 ? alignment : 0;
    // Alignment counts through a 3 by 3 grid, row by row. For 5, the column 5 % 3 = 2 gives fx = 1
    // and the row 5 / 3 = 1 gives fy = 0.5, so the block sits at the right, halfway down.
    const float fx = float(a % 3) / 2.0f, fy = float(a / 3) / 2.0f;
    const float x = std::floor(contentRect.x + (contentRect.width - cw) * fx + contentOffset.x + 0.5f);
    const float y = std::floor(contentRect.y + (contentRect.height - ch) * fy + contentOffset.y + 0.5f);
    const bool hasImage = iw > 0.0f, hasText = tw > 0.0f;
    switch (imagePosition)
    {
    case 0:
        if (hasImage)
            out.imageRect = Rectf(x, y + (ch - ih) * 0.5f, iw, ih);
        if (hasText)
            out.textRect = hasImage ? Rectf(x + iw + 1.0f, y + (ch - th) * 0.5f, tw, th) : Rectf(x, y + (ch - th) * 0.5f, tw, th);
        break;
    case 1:
        if (hasImage)
            out.imageRect = Rectf(std::floor(x + (cw - iw) * 0.5f + 0.5f), y, iw, ih);
        if (hasText)
            out.textRect = Rectf(std::floor(x + (cw - tw) * 0.5f + 0.5f), y + ih, tw, th);
        break;
    case 2:
        if (hasImage)
            out.imageRect = Rectf(std::floor(x + (cw - iw) * 0.5f + 0.5f), y, iw, ih);
        break;
    default:
        if (hasText)
            out.textRect = Rectf(x, y, tw, th);
        break;
    }
    return out;
}

// --- Drawing ---

const GUIStyleState& GUIStyle::GetShownState(const GUIState& state, bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const
{
    auto exists = [](const GUIStyleState* s) { return s && s->GetBackground() != nullptr; };
    const GUIStyleState& base = on ? m_OnNormal : m_Normal;
    const GUIStyleState& hover = on ? m_OnHover : m_Hover;
    const GUIStyleState& focused = on ? m_OnFocused : m_Focused;
    const GUIStyleState& active = on ? m_OnActive : m_Active;
    const GUIStyleState* candidate = isHover && exists(&hover) ? &hover : nullptr;
    if (hasKeyboardFocus)
        candidate = exists(&focused) ? &focused : (exists(&hover) ? &hover : candidate);
    if (isActive && isHover && exists(&active))
        candidate = &active;
    if (!state.m_Enabled)
        candidate = &base;
    if (!exists(candidate))
        candidate = on && !exists(&m_OnNormal) ? &m_Normal : &base;
    return *candidate;
}

void GUIStyle::Draw(GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on,
                    bool hasKeyboardFocus) const
{
    const Rectf r = Snapped(*this, rect);
    const Rectf& visible = state.m_CanvasGUIState.visibleRect;
    // Elements wholly above or below the visible rectangle are skipped before any layout is made.
    // The sides are not tested.
    if (r.y + r.height < visible.y || r.y > visible.y + visible.height)
        return;
    // Clearing hover also rules out the active look, since GetShownState needs both flags for it.
    if (!state.GetPermanentState().m_AllowHover)
        isHover = false;
    const GUIStyleState& shown = GetShownState(state, isHover, isActive, on, hasKeyboardFocus);
    DrawBackground(state, r, shown);
    DrawContent(state, r, content, shown);
}

// Works out the flags for Draw from the pointer, the hot control and the keyboard control. The hit
// test uses the rectangle as given, before Snapped rounds it.
void GUIStyle::Draw2(GUIState& state, const Rectf& rect, const GUIContent& content, int controlID, bool on) const
{
    const Vector2f p = state.GetEvent().mousePosition;
    const int hot = state.GetHotControl();
    const bool mouseInRect = rect.Contains(p.x, p.y);
    bool isHover = false, tooltipTrigger = false;
    if (mouseInRect && state.m_CanvasGUIState.insideTop)
    {
        state.m_MouseUsed = true;
        // While another control holds the pointer, this one doesn't look hovered, though its
        // tooltip can still be set.
        isHover = hot == controlID || hot == 0;
        tooltipTrigger = true;
    }
    const bool isActive = state.m_Enabled && hot == controlID && mouseInRect;
    const bool hasKeyboardFocus = state.m_KeyboardControl == controlID && state.m_Enabled && state.m_KeyboardFocusShown;
    Draw(state, rect, content, isHover, isActive, on, hasKeyboardFocus);
    if (content.m_Tooltip.length > 0)
    {
        // A control that captured the pointer keeps its tooltip even when the pointer has left its
        // rectangle.
        if (tooltipTrigger || isActive || hot == controlID)
            state.SetMouseTooltip(content.m_Tooltip);
        if (hasKeyboardFocus)
            state.SetKeyboardTooltip(content.m_Tooltip);
    }
}

void GUIStyle::DrawBackground(GUIState& state, const Rectf& rect, const GUIStyleState& shown) const
{
    // The clip is set before the early return, so the steps that follow start from the visible
    // rectangle even without a background.
    SetGUIClipRect(state.m_CanvasGUIState.visibleRect);
    Texture* background = shown.GetBackground();
    if (!background)
        return;
    const ColorRGBAf color = HalfAlphaWhenDisabled(state, state.m_BackgroundColor * state.m_Color);
    // Overflow enlarges the painted background and nothing else; content is placed from the
    // rectangle without it.
    DrawGUITexture(m_Overflow.Add(rect), background, m_Border.left, m_Border.right, m_Border.top, m_Border.bottom, ColorRGBA32(color),
                   GUI::GetBlendMaterial());
}

void GUIStyle::DrawContent(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyleState& shown) const
{
    const ColorRGBAf imageColor = HalfAlphaWhenDisabled(state, state.m_Color * state.m_ContentColor);
    const ColorRGBAf textColor = HalfAlphaWhenDisabled(state, state.m_Color * state.m_ContentColor * shown.m_TextColor);
    TextLayoutCache::Entry* layout = nullptr;
    Vector2f textSize(0.0f, 0.0f);
    // The text is measured before anything is placed, because the room it leaves decides the scale
    // of the image.
    if (m_ImagePosition != 2 && content.m_Text.length > 0)
        if ((layout = GetStyleTextLayout(*this, rect, content, textColor)))
            textSize = Vector2f(layout->bounds.width, layout->bounds.height);
    Texture* image = m_ImagePosition != 3 ? content.GetImage() : nullptr;
    const Rectf contentRect = m_Padding.Remove(rect);
    const ContentRects placed = CalcContentRects(contentRect, ImageSize(image), textSize, m_ImagePosition, m_Alignment, m_ContentOffset);

    const Rectf& visible = state.m_CanvasGUIState.visibleRect;
    bool clipped = false;
    // Clipping sets in when the content is larger than its area in either direction; content that
    // fits is held by the visible rectangle alone. The clip area is moved by both offsets first
    // and cut afterwards, so it can't reach outside the visible rectangle.
    if (m_TextClipping != 0 && (placed.contentSize.x > contentRect.width || placed.contentSize.y > contentRect.height))
    {
        Rectf clip = contentRect;
        clip.x += m_ContentOffset.x + m_ClipOffset.x;
        clip.y += m_ContentOffset.y + m_ClipOffset.y;
        clip = Intersect(clip, visible);
        if (clip.width <= 0.0f || clip.height <= 0.0f)
            return;
        SetGUIClipRect(clip);
        clipped = true;
    }
    else
        SetGUIClipRect(visible);
    if (placed.textRect.width != 0.0f && layout)
        DrawTextLayout(*layout, placed.textRect);
    if (placed.imageRect.width != 0.0f && image)
        DrawGUITexture(placed.imageRect, image, ColorRGBA32(imageColor), GUI::GetBlendMaterial());
    if (clipped)
        SetGUIClipRect(visible);
}

// --- Measuring and text editing ---

float GUIStyle::GetLineHeight() const
{
    const Font* font = GetStyleFont(*this);
    return font ? font->GetLineSpacing(m_FontSize) : 0.0f;
}

// The outer size, padding included. A fixed width or height replaces its axis outright with no
// padding added: text 50 wide with 4 of padding on each side gives 58, but a fixed width of 80
// gives 80.
Vector2f GUIStyle::CalcSize(GUIState& state, const GUIContent& content) const
{
    if (m_FixedWidth != 0.0f && m_FixedHeight != 0.0f)
        return Vector2f(m_FixedWidth, m_FixedHeight);
    Vector2f text(0.0f, 0.0f);
    if (content.m_Text.length > 0 && m_ImagePosition != 2)
        if (TextLayoutCache::Entry* layout = GetStyleTextLayout(*this, Rectf(0, 0, 0, 0), content, MetricColor(state, *this)))
            text = Vector2f(layout->bounds.width, layout->bounds.height);
    const Texture* image = m_ImagePosition != 3 ? content.GetImage() : nullptr;
    const Vector2f img = ImageSize(image);
    Vector2f size(0.0f, 0.0f);
    switch (m_ImagePosition)
    {
    case 0: size = Vector2f(text.x + img.x, std::max(text.y, img.y)); break;
    case 1: size = Vector2f(std::max(text.x, img.x), text.y + img.y); break;
    case 2: size = img; break;
    case 3: size = text; break;
    default: break;
    }
    // Content with neither text nor image still gets one line of height, so an empty text field
    // doesn't collapse.
    if (m_ImagePosition != 2 && !content.GetImage() && content.m_Text.length == 0)
        size.y = GetLineHeight();
    return Vector2f(m_FixedWidth != 0.0f ? m_FixedWidth : size.x + Sum(m_Padding.left, m_Padding.right),
                    m_FixedHeight != 0.0f ? m_FixedHeight : size.y + Sum(m_Padding.top, m_Padding.bottom));
}

// The width is the outer one; the layout takes the padding off before wrapping. A fixed height is
// returned at once and ignores the content.
float GUIStyle::CalcHeight(GUIState& state, const GUIContent& content, float width) const
{
    if (m_FixedHeight != 0.0f)
        return m_FixedHeight;
    const Texture* image = content.GetImage();
    const float ih = image ? float(image->GetPixelHeight()) : 0.0f;
    float th = 0.0f;
    if (content.m_Text.length > 0)
        if (TextLayoutCache::Entry* layout = GetStyleTextLayout(*this, Rectf(0, 0, width, 1000), content, MetricColor(state, *this)))
            th = layout->bounds.height;
    float h = 0.0f;
    switch (m_ImagePosition)
    {
    case 0: h = std::max(th, ih); break;
    case 1: h = th + ih; break;
    case 2: h = ih; break;
    case 3: h = th; break;
    default: break;
    }
    return h + Sum(m_Padding.top, m_Padding.bottom);
}

// The maximum is the width of the text laid out with wrap width 0, as for a style that doesn't
// wrap. A fixed width answers for both and already includes the padding.
void GUIStyle::CalcMinMaxWidth(GUIState&, const GUIContent& content, float& minWidth, float& maxWidth) const
{
    if (m_FixedWidth != 0.0f)
    {
        minWidth = maxWidth = m_FixedWidth;
        return;
    }
    float width = 0.0f;
    if (content.m_Text.length > 0)
    {
        const bool ownFont = DynamicCast<Font>(m_Font.Resolve()) != nullptr;
        const int anchor = m_Alignment >= 0 && m_Alignment <= 8 ? m_Alignment : 0;
        TextLayoutCache::Entry* layout =
            GetTextLayoutCache().GetLayout(content.m_Text, GetStyleFont(*this), anchor, kTextAlignAuto, 0.0f, 16.0f, 1.0f, m_RichText, true,
                                           ColorRGBA32(255, 255, 255, 255), ownFont ? m_FontSize : 0, ownFont ? m_FontStyle : 0);
        width = layout ? layout->bounds.width : 0.0f;
    }
    maxWidth = width;
    // Wrapping text may be squeezed to 32 but no further. Text 90 wide gives 32 and 90, while text
    // 20 wide gives 20 for both. An image of 16 beside the wider text then makes it 48 and 106,
    // before padding.
    minWidth = m_WordWrap && width >= 32.0f ? 32.0f : width;
    if (const Texture* image = content.GetImage())
    {
        const float iw = float(image->GetPixelWidth());
        switch (m_ImagePosition)
        {
        case 2: minWidth = maxWidth = iw; break;
        case 1: minWidth = std::max(minWidth, iw), maxWidth = std::max(maxWidth, iw); break;
        case 0: minWidth += iw, maxWidth += iw; break;
        default: break;
        }
    }
    minWidth += Sum(m_Padding.left, m_Padding.right);
    maxWidth += Sum(m_Padding.left, m_Padding.right);
}

// The result includes both the content and the clip offset. Callers that draw take the clip offset
// off again. Without a layout the answer is (0, 0).
Vector2f GUIStyle::GetCursorPixelPosition(GUIState& state, const Rectf& rect, const GUIContent& content, int index) const
{
    TextLayoutCache::Entry* layout = GetStyleTextLayout(*this, rect, content, MetricColor(state, *this));
    if (!layout)
        return Vector2f(0.0f, 0.0f);
    const Vector2f p = layout->GetCursorPosition(m_Padding.Remove(rect), index);
    return Vector2f(p.x + m_ContentOffset.x + m_ClipOffset.x, p.y + m_ContentOffset.y + m_ClipOffset.y);
}

int GUIStyle::GetCursorStringIndex(GUIState& state, const Rectf& rect, const GUIContent& content, const Vector2f& point) const
{
    TextLayoutCache::Entry* layout = GetStyleTextLayout(*this, rect, content, MetricColor(state, *this));
    if (!layout)
        return 0;
    // The inverse of GetCursorPixelPosition: the offsets added there are removed here before the
    // layout is asked. A change to one needs the same change in the other.
    const Vector2f p(point.x - m_ContentOffset.x - m_ClipOffset.x, point.y - m_ContentOffset.y - m_ClipOffset.y);
    return layout->GetCursorIndex(m_Padding.Remove(rect), p);
}

void GUIStyle::DrawCursor(GUIState& state, const Rectf& rect, const GUIContent& content, int index, const ColorRGBAf& cursorColor) const
{
    if (!state.m_Enabled)
        return;
    const Vector2f p = GetCursorPixelPosition(state, rect, content, index);
    DrawFlatQuad(Rectf(p.x - m_ClipOffset.x, p.y - m_ClipOffset.y, 1.0f, GetLineHeight()), cursorColor * state.m_Color);
}

// Paints in a fixed order: background, selection or cursor, then content, so the text stays
// readable on top of the highlight. Without keyboard focus, or when disabled, the middle step is
// left out.
void GUIStyle::DrawWithTextSelection(GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on,
                                     bool hasKeyboardFocus, bool drawSelectionAsComposition, int firstSelected, int lastSelected,
                                     const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const
{
    const float width = m_FixedWidth != 0.0f ? m_FixedWidth : rect.width;
    const float height = m_FixedHeight != 0.0f ? m_FixedHeight : rect.height;
    const Rectf r(std::floor(rect.x + 0.5f), std::floor(rect.y + 0.5f), std::floor(width + 0.5f), std::floor(height + 0.5f));
    const GUIStyleState& shown = GetShownState(state, isHover, isActive, on, hasKeyboardFocus);
    DrawBackground(state, r, shown);

    if (hasKeyboardFocus && state.m_Enabled)
    {
        const float lh = GetLineHeight();
        // Positions for drawing keep the content offset but not the clip offset, as in DrawCursor.
        auto position = [&](int index) {
            const Vector2f p = GetCursorPixelPosition(state, r, content, index);
            return Vector2f(p.x - m_ClipOffset.x, p.y - m_ClipOffset.y);
        };
        if (drawSelectionAsComposition)
        {
            const Rectf cr = SelectionClip(state, *this, r);
            const ColorRGBAf color = state.m_Color * shown.m_TextColor * state.m_ContentColor;
            Vector2f s = position(std::min(firstSelected, lastSelected));
            const Vector2f e = position(std::max(firstSelected, lastSelected));
            // The underline sits near the bottom of the line and grows with the font. A line
            // height of 20 gives a thickness of 1 and an offset of 18; 100 gives 3 and 92.
            const float t = std::max(1.0f, 0.03f * lh);
            const float o = 0.95f * lh - t;
            float x = s.x;
            // Each line before the last is underlined up to the right edge, and the next one
            // starts at the left edge. The tolerance keeps rounding in the summed heights from
            // adding a line.
            while (double(s.y) < double(e.y) - 0.01)
            {
                DrawFlatQuad(Rectf(x, s.y + o, cr.x + cr.width - x + 1.0f, t), color);
                s.y += std::ceil(lh);
                x = cr.x;
            }
            DrawFlatQuad(Rectf(x, s.y + o, e.x - x + 1.0f, t), color);
            SetGUIClipRect(state.m_CanvasGUIState.visibleRect);
            // Collapsing the range makes the code below draw a plain cursor at the end of the
            // composition instead of a highlight.
            firstSelected = lastSelected;
        }
        const Rectf cr = SelectionClip(state, *this, r);
        if (firstSelected == lastSelected)
        {
            Vector2f p = position(firstSelected);
            // A cursor after the last character that lands on or past the right edge moves back a
            // pixel: with the edge at 110, a position of 110 becomes 109 and stays inside.
            if (firstSelected == content.m_Text.length && p.x >= r.x + r.width)
                p.x -= 1.0f;
            DrawFlatQuad(Rectf(p.x, p.y, 1.0f, lh), cursorColor * state.m_Color);
        }
        else
        {
            const ColorRGBAf color = selectionColor * state.m_Color;
            const Vector2f s = position(std::min(firstSelected, lastSelected));
            const Vector2f e = position(std::max(firstSelected, lastSelected));
            if (s.y == e.y)
                DrawFlatQuad(Rectf(s.x, s.y, e.x - s.x + 1.0f, lh), color);
            else
            {
                // A range over several lines takes up to three quads. With line height 16, content
                // from 0 to 200, start (30, 0) and end (50, 48), they are 170 wide at y = 0, a
                // full-width block 32 high at y = 16, and 51 wide at y = 48. For two adjacent
                // lines the middle block has height 0.
                DrawFlatQuad(Rectf(s.x, s.y, cr.x + cr.width - s.x, lh), color);
                DrawFlatQuad(Rectf(cr.x, s.y + lh, cr.width, e.y - s.y - lh), color);
                // When the range ends at the very start of a line, the quad is skipped; its extra
                // pixel would otherwise show as a sliver.
                if (e.x != cr.x)
                    DrawFlatQuad(Rectf(cr.x, e.y, e.x - cr.x + 1.0f, lh), color);
            }
        }
        SetGUIClipRect(state.m_CanvasGUIState.visibleRect);
    }
    DrawContent(state, r, content, shown);
}
