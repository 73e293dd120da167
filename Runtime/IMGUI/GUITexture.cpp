/*
 * Draws one texture into a screen rectangle of the current projection. The short overloads forward
 * to the full one, which snaps the rectangle to whole pixels, builds a quad or a nine-slice grid
 * in local arrays and copies it into a chunk of the device's dynamic vertex buffer. The chunk is
 * released before the texture is bound and the material's passes draw from it. Between calls only
 * the default material's instance ID and the property name's index are kept here.
 */
#include "Runtime/IMGUI/GUITexture.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/ShaderLanguage/TexEnv.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Textures/Texture.h"

#include <algorithm>
#include <cmath>

namespace
{
// The member order must match the channels asked for in DrawGUITexture (position, colour, first
// texture coordinate), because the vertices are copied into the chunk as they are: 12 + 4 + 8
// bytes.
struct GUIVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(GUIVertex) == 24, "GUI vertices are 24 bytes");

const uint16_t kQuadIndices[6] = {0, 2, 1, 1, 2, 3};

// Held as an ID, not a pointer: when it no longer resolves, GetGUITextureMaterial makes another
// material instead of using a dangling address.
int s_MaterialID = 0;

int MainTexName()
{
    static Chromaton::FastPropertyName name;
    if (name.index < 0)
        name.Init("_MainTex");
    return name.index;
}

bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Binds the texture to the material's "_MainTex" with the texture's coordinate scale; a
// texture whose size is not a power of two on a device that cannot sample it as it is gets
// the scale of the part of its padded device image it fills.
void BindTexture(Material& material, Texture& texture)
{
    Chromaton::FastPropertyName mainTex(MainTexName());
    material.SetTexture(mainTex, &texture);
    Chromaton::PropertySheet* sheet = material.GetPropertySheet();
    Chromaton::TexEnv* env = sheet ? sheet->FindTexEnv(MainTexName()) : nullptr;
    if (!env)
        return;
    const float sx = texture.GetUVScaleX(), sy = texture.GetUVScaleY();
    const int width = texture.GetPixelWidth(), height = texture.GetPixelHeight();
    const bool mipmaps = texture.HasMipmaps();
    if (texture.GetTextureDimension() == kTexDim2D && !(IsPowerOfTwo(width) && IsPowerOfTwo(height)) && !HasNPOTSupport(mipmaps))
    {
        // For a width of 100 padded to 128 on the device, the image fills 100/128 = 0.78125 of it,
        // so u is scaled by that. With mipmaps both sizes are first shifted down by the quality
        // limit, giving 50/64 for a limit of 1. The cap of 31 keeps the shift within what a 32-bit
        // int allows.
        const int shift = mipmaps ? std::min(Texture::GetTextureQualityLimit() & 0xFF, 31) : 0;
        const int deviceWidth = texture.GetDeviceWidth() >> shift, deviceHeight = texture.GetDeviceHeight() >> shift;
        const float fx = deviceWidth >= 1 ? float(width >> shift) / float(deviceWidth) : 1.0f;
        const float fy = deviceHeight >= 1 ? float(height >> shift) / float(deviceHeight) : 1.0f;
        env->SetTextureDirect(texture.GetDeviceTextureID(), sx * fx, sy * fy);
        env->SetTextureScaleFactors(sx * fx, sy * fy);
    }
    else
        env->SetTextureScaleFactors(sx, sy);
}
} // namespace

float GUIHalfUp(float v)
{
    float s = v + 0.5f;
    // For example -2.3 gives the sum -1.8, which becomes about -2.8 and truncates to -2;
    // truncating the sum alone would give -1.
    if (s < 0.0f)
        s += -0.99999994f;
    return std::trunc(s);
}

Material* GetGUITextureMaterial()
{
    if (Material* material = DynamicCast<Material>(LookupInstanceID(s_MaterialID)))
        return material;
    Shader* shader = DynamicCast<Shader>(GetBuiltinResourceManager().GetResource(Shader::kClassID, "Internal-GUITexture.shader"));
    if (!shader)
        return nullptr;
    Material* material = Material::CreateMaterial(*shader, 13);
    s_MaterialID = material ? material->GetInstanceID() : 0;
    return material;
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA32 color, Material* material)
{
    Material* guiMaterial = GetGUITextureMaterial();
    if (!texture)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    if (!material)
        material = guiMaterial;
    if (!material || !IsGfxDeviceCreated())
        return;

    // The far edges are snapped from position plus size, not from a snapped size, so neighbours
    // that share an edge meet: x 0.4 with width 10.3 ends at 10.7, snapped to 11, where a
    // rectangle starting at 10.7 also begins.
    const float x0 = GUIHalfUp(screenRect.x), x1 = GUIHalfUp(screenRect.x + screenRect.width);
    const float y0 = GUIHalfUp(screenRect.y), y1 = GUIHalfUp(screenRect.y + screenRect.height);
    const float uL = sourceRect.x, uR = sourceRect.x + sourceRect.width;
    const float vB = sourceRect.y, vT = sourceRect.y + sourceRect.height;
    const bool plain = leftBorder == 0 && rightBorder == 0 && topBorder == 0 && bottomBorder == 0;

    GUIVertex vertices[16];
    uint16_t indices[54];
    int vertexCount, indexCount;
    if (plain)
    {
        vertices[0] = {x0, y1, 0.0f, color, uL, vB};
        vertices[1] = {x1, y1, 0.0f, color, uR, vB};
        vertices[2] = {x0, y0, 0.0f, color, uL, vT};
        vertices[3] = {x1, y0, 0.0f, color, uR, vT};
        std::copy(kQuadIndices, kQuadIndices + 6, indices);
        vertexCount = 4;
        indexCount = 6;
    }
    else
    {
        const float textureWidth = float(texture->GetPixelWidth()), textureHeight = float(texture->GetPixelHeight());
        const float tw = textureWidth > 0.0f ? textureWidth : 1.0f, th = textureHeight > 0.0f ? textureHeight : 1.0f;
        // Borders keep their pixel size on screen and take the same number of texture pixels: a
        // left border of 12 in a texture 48 wide spans 12 pixels and 0.25 of u, while the middle
        // column stretches.
        const float xs[4] = {x0, x0 + float(leftBorder), x1 - float(rightBorder), x1};
        const float us[4] = {uL, uL + float(leftBorder) / tw, uR - float(rightBorder) / tw, uR};
        const float ys[4] = {y1, y1 - float(bottomBorder), y0 + float(topBorder), y0};
        const float vs[4] = {vB, vB + float(bottomBorder) / th, vT - float(topBorder) / th, vT};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                vertices[row * 4 + column] = {xs[column], ys[row], 0.0f, color, us[column], vs[row]};
        int k = 0;
        // a is the lower left corner of each of the nine cells; 3 and 7 are left out because they
        // end a row. Cell 0 gives 0, 4, 1, 1, 4, 5, the same winding as kQuadIndices.
        for (int a : {0, 1, 2, 4, 5, 6, 8, 9, 10})
            for (int i : {a, a + 4, a + 1, a + 1, a + 4, a + 5})
                indices[k++] = uint16_t(i);
        vertexCount = 16;
        indexCount = 54;
    }

    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vb = nullptr;
    void* ib = nullptr;
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    if (!vbo.GetChunk(mask, vertexCount, indexCount, DynamicVBO::kDrawIndexedTriangles, &vb, &ib))
        return;
    std::copy(vertices, vertices + vertexCount, static_cast<GUIVertex*>(vb));
    std::copy(indices, indices + indexCount, static_cast<uint16_t*>(ib));
    vbo.ReleaseChunk(vertexCount, indexCount);

    BindTexture(*material, *texture);
    const int passes = material->GetPassCount();
    // Each pass draws the same chunk again; a pass without channel bindings is skipped.
    for (int pass = 0; pass < passes; ++pass)
        if (const ShaderChannelBindings* channels = material->SetPass(pass, 0))
            vbo.DrawChunk(*channels);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0, 0, 1, 1), 0, 0, 0, 0, color, material);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder, int bottomBorder,
                    ColorRGBA32 color, Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0, 0, 1, 1), leftBorder, rightBorder, topBorder, bottomBorder, color, material);
}
