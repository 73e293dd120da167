// The shaders the bundle ships, read from the bundle's descriptions (texts written out, or
// made by the content pipeline's generators): each parses without a message and draws its
// pixels on Mesa with every subshader.
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/GfxDevice/Tests/LogCapture.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/ShaderLanguage/RuntimeShader.h"
#include "Tools/BundleBuilder/Tests/BundleTestSupport.h"

#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace gfxtest;

namespace
{
// A 1×1 texture of one colour, bound as _MainTex.
TextureID OnePixelTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    GfxDeviceGLES20& d = Device();
    const TextureID id = d.CreateTextureID();
    const uint8_t pixel[4] = {r, g, b, a};
    d.UploadTexture2D(id, kTexDim2D, pixel, 4, 1, 1, 4 /* RGBA32 */, 1, 0, 0, 0, 0);
    d.SetTextureParams(id, kTexDim2D, 0, 1, 1, false);
    return id;
}

RGBA Draw(Chromaton::Shader& shader, int subShader, Chromaton::PropertySheet& sheet, const float color[4])
{
    ResetForDrawing();
    ClearTo(0, 0, 0, 1);
    Chromaton::Pass* pass = shader.GetSubShader(subShader).GetPass(0);
    const uint32_t hash = Chromaton::ComputePropertiesHash(shader.stateProperties, &sheet);
    shader.CreateStateBlocks(hash, &sheet);
    pass->ApplyPass(hash, &sheet);
    // Clockwise on screen (the device's front faces), so shaders that cull back faces draw it.
    GfxDeviceGLES20& d = Device();
    d.ImmediateBegin(kPrimitiveQuads);
    d.ImmediateColor(color[0], color[1], color[2], color[3]);
    d.ImmediateNormal(0, 0, -1);
    const float corners[4][2] = {{0, 0}, {0, 16}, {16, 16}, {16, 0}};
    for (const auto& c : corners)
    {
        d.ImmediateTexCoordAll(c[0] / 16, c[1] / 16, 0);
        d.ImmediateVertex(c[0], c[1], 0);
    }
    d.ImmediateEnd();
    return ReadPixel(8, 8);
}
} // namespace

TEST(BuiltinShaders, EveryBundledShaderParsesCleanlyAndDrawsWithEachSubShader)
{
    // Subshaders: "!!GLES" ones first, then fixed-function ones; the forward "Diffuse" has
    // its lit subshader before its two vertex-lit ones.
    const std::map<std::string, int> subShaders = {
        {"Hidden/BlitCopy", 2},         {"Sprites/Default", 2},        {"Unlit/Texture", 2},
        {"Diffuse", 3},                 {"Hidden/Internal-Halo", 2},   {"Hidden/Internal-Flare", 2},
        {"Hidden/Shadow-ScreenBlur", 1}, {"Hidden/Shadow-ScreenBlurRotated", 1},
        {"Particles/Additive", 2},      {"Particles/Alpha Blended", 2}, {"GUI/Text Shader", 2},
        {"Hidden/Internal-GUITextureClip", 2}, {"Hidden/Internal-GUITextureClipText", 2},
        {"Hidden/Internal-GUITexture", 2},     {"Hidden/Internal-GUITextureBlit", 2},
        {"Hidden/Camera-DepthTexture", 1},     {"Hidden/Camera-DepthNormalTexture", 1},
        {"Hidden/Internal-PrePassLighting", 1}, {"Hidden/Internal-PrePassCollectShadows", 1},
        {"Hidden/Internal-CombineDepthNormals", 1},
    };
    const auto texts = BundledShaderTexts();
    ASSERT_EQ(texts.size(), subShaders.size());
    const TextureID texture = OnePixelTexture(255, 128, 0, 255);
    for (const auto& [name, text] : texts)
    {
        LogCapture log;
        Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        ASSERT_TRUE(shader->SetScript(text)) << name << "\n" << log.Text();
        EXPECT_EQ(shader->GetShaderName(), name);
        EXPECT_EQ(log.Text(), "") << name;
        Chromaton::Shader& runtime = *shader->GetShaderLabShader();
        ASSERT_EQ(subShaders.count(name), 1u) << name;
        const int count = subShaders.at(name);
        ASSERT_EQ(runtime.GetSubShaderCount(), count) << name;
        std::unique_ptr<Chromaton::PropertySheet> sheet(shader->CreatePropertySheet());
        sheet->SetTexture(Chromaton::GetPropertyID("_MainTex"), texture, kTexDim2D);
        for (int sub = 0; sub < count; ++sub)
        {
            const float white[4] = {1, 1, 1, 1};
            const float halfRed[4] = {1, 0, 0, 0.5f};
            if (name == "Sprites/Default")
            {
                // texture × vertex colour, alpha-blended over black
                EXPECT_EQ(Draw(runtime, sub, *sheet, white), (RGBA{255, 128, 0, 255})) << name << " " << sub;
                const RGBA p = Draw(runtime, sub, *sheet, halfRed);
                EXPECT_NEAR(p[0], 128, 1) << name << " " << sub;
                EXPECT_EQ(p[1], 0) << name << " " << sub;
            }
            else if (name == "Diffuse")
            {
                // Lit by the ambient light only: texture × colour × 2 × ambient (the device's
                // for the vertex-lit passes, the spherical harmonics' constant for the forward one).
                Device().SetAmbient(ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
                BuiltinShaderParamValues& params = Device().GetBuiltinParamValues();
                for (int c = 0; c < 7; ++c)
                    params.SetVectorParam(kShaderVecSHAr + c, 0, 0, 0, c < 3 ? 1.0f : 0.0f);
                params.SetVectorParam(kShaderVecLightColor0, 0, 0, 0, 0);
                params.instanceScale[2] = params.instanceScale[3] = 1.0f; // an unscaled, unfaded object
                const RGBA p = Draw(runtime, sub, *sheet, white);
                EXPECT_NEAR(p[0], 255, 2) << name << " " << sub;
                EXPECT_NEAR(p[1], 128, 2) << name << " " << sub;
                EXPECT_EQ(p[2], 0) << name << " " << sub;
            }
            else if (name == "Hidden/Internal-Halo" || name == "Hidden/Internal-Flare")
            {
                // The vertex colour times the global falloff or flare texture, added to black.
                for (const char* global : {"_HaloFalloff", "_FlareTexture"})
                    Chromaton::GetGlobalProperties().SetTexture(Chromaton::GetPropertyID(global), texture, kTexDim2D);
                const RGBA p = Draw(runtime, sub, *sheet, halfRed);
                EXPECT_EQ(p[0], 255) << name << " " << sub;
                EXPECT_EQ(p[1], 0) << name << " " << sub;
                EXPECT_EQ(p[2], 0) << name << " " << sub;
            }
            else if (name == "Hidden/Shadow-ScreenBlur" || name == "Hidden/Shadow-ScreenBlurRotated")
            {
                // Every tap reads the same texel: its shadow value (red) in all colour channels.
                const RGBA p = Draw(runtime, sub, *sheet, white);
                EXPECT_EQ(p, (RGBA{255, 255, 255, 255})) << name << " " << sub;
            }
            else if (name == "GUI/Text Shader" || name == "Hidden/Internal-GUITextureClipText")
            {
                // (The clip texture is an opaque texel everywhere here.)
                Chromaton::GetGlobalProperties().SetTexture(Chromaton::GetPropertyID("_GUIClipTexture"), texture, kTexDim2D);
                // Text takes only the font texture's alpha: the colour is the vertex colour's
                // times the tint (white), blended over black by the texture's alpha times its own.
                EXPECT_EQ(Draw(runtime, sub, *sheet, white), (RGBA{255, 255, 255, 255})) << name << " " << sub;
                const RGBA p = Draw(runtime, sub, *sheet, halfRed);
                EXPECT_NEAR(p[0], 128, 1) << name << " " << sub;
                EXPECT_EQ(p[1], 0) << name << " " << sub;
                EXPECT_EQ(p[2], 0) << name << " " << sub;
            }
            else if (name.rfind("Hidden/Internal-GUITexture", 0) == 0)
            {
                // Texture x vertex colour, alpha-blended over black; the clipped ones times the
                // clip texture's alpha (an opaque texel everywhere here).
                Chromaton::GetGlobalProperties().SetTexture(Chromaton::GetPropertyID("_GUIClipTexture"), texture, kTexDim2D);
                EXPECT_EQ(Draw(runtime, sub, *sheet, white), (RGBA{255, 128, 0, 255})) << name << " " << sub;
                const RGBA p = Draw(runtime, sub, *sheet, halfRed);
                EXPECT_NEAR(p[0], 128, 1) << name << " " << sub;
                EXPECT_EQ(p[1], 0) << name << " " << sub;
            }
            else if (name == "Hidden/Camera-DepthTexture")
            {
                // Depth only: the colour stays as cleared.
                EXPECT_EQ(Draw(runtime, sub, *sheet, white), (RGBA{0, 0, 0, 255})) << name << " " << sub;
            }
            else if (name.rfind("Hidden/Internal-PrePass", 0) == 0 || name == "Hidden/Camera-DepthNormalTexture" ||
                     name == "Hidden/Internal-CombineDepthNormals")
            {
                // They read the camera's depth, normals and light textures: the pre-pass and
                // depth-texture drawing tests probe their pixels over real camera frames.
                continue;
            }
            else if (name == "Particles/Additive" || name == "Particles/Alpha Blended")
            {
                // 2 x texture x vertex colour x tint (0.5 grey by default), blended over black:
                // a white vertex gives the texture, half-transparent red half its red.
                const RGBA full = Draw(runtime, sub, *sheet, white);
                EXPECT_NEAR(full[0], 255, 1) << name << " " << sub;
                EXPECT_NEAR(full[1], 128, 1) << name << " " << sub;
                EXPECT_EQ(full[2], 0) << name << " " << sub;
                const RGBA p = Draw(runtime, sub, *sheet, halfRed);
                EXPECT_NEAR(p[0], 128, 2) << name << " " << sub;
                EXPECT_EQ(p[1], 0) << name << " " << sub;
            }
            else
            {
                // Opaque copies of the texture, whatever the vertex colour.
                const RGBA p = Draw(runtime, sub, *sheet, halfRed);
                EXPECT_EQ(p[0], 255) << name << " " << sub;
                EXPECT_NEAR(p[1], 128, 1) << name << " " << sub;
                EXPECT_EQ(p[2], 0) << name << " " << sub;
            }
        }
        DestroySingleObject(shader);
    }
    Device().DeleteTexture(texture);
}

namespace
{
struct SpriteVertex
{
    float x, y, z;
    uint8_t rgba[4];
    float u, v;
};

// Draws the 16×16 square at the origin from a vertex buffer with the pass's bindings, in the
// vertex colour `rgba` over opaque blue; answers the middle pixel and whether GL blending was
// on for the draw.
std::pair<RGBA, bool> DrawSquareMesh(Chromaton::Shader& shader, Chromaton::PropertySheet& sheet, const uint8_t rgba[4])
{
    ResetForDrawing();
    ClearTo(0, 0, 1, 1);
    Chromaton::Pass* pass = shader.GetSubShader(0).GetPass(0);
    const uint32_t hash = Chromaton::ComputePropertiesHash(shader.stateProperties, &sheet);
    shader.CreateStateBlocks(hash, &sheet);
    const ShaderChannelBindings* bindings = pass->ApplyPass(hash, &sheet);
    std::vector<SpriteVertex> v;
    const float corners[4][2] = {{0, 0}, {0, 16}, {16, 16}, {16, 0}};
    for (const auto& c : corners)
        v.push_back({c[0], c[1], 0, {rgba[0], rgba[1], rgba[2], rgba[3]}, c[0] / 16, c[1] / 16});
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 1};
    data.channels[kShaderChannelTexCoord0] = {0, 16, kChannelFormatFloat, 2};
    data.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    data.streams[0].stride = sizeof(SpriteVertex);
    data.buffer = reinterpret_cast<uint8_t*>(v.data());
    data.bufferSize = int(v.size() * sizeof(SpriteVertex));
    data.vertexCount = int(v.size());
    GfxDeviceGLES20& d = Device();
    VBO* vbo = d.CreateVBO();
    vbo->UpdateVertexData(data);
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    vbo->UpdateIndexData({indices, 6});
    vbo->DrawVBO(*bindings, 0, 6, kTopologyTriangles, 0, 4);
    const bool blending = glIsEnabled(GL_BLEND) == GL_TRUE;
    d.DeleteVBO(vbo);
    return {ReadPixel(8, 8), blending};
}
} // namespace

// A sprite whose texture and vertex colours are all opaque replaces what is under it, so its
// "over" blend is switched off for the draw; the pixels are those the blend gives (the same
// draw in immediate mode, which always blends), and any alpha under 1 blends again. A draw is
// judged by the texture it binds, not by the one the draw before it left bound.
TEST(BuiltinShaders, OpaqueSpritesDrawWithoutBlendingAndTheSamePixels)
{
    Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    ASSERT_TRUE(shader->SetScript(BundledShaderTexts().at("Sprites/Default")));
    Chromaton::Shader& runtime = *shader->GetShaderLabShader();
    std::unique_ptr<Chromaton::PropertySheet> sheet(shader->CreatePropertySheet());
    struct Case
    {
        const char* name;
        uint8_t texel[4];
        uint8_t colour[4];
        bool blends;
    };
    const Case cases[] = {
        {"opaque texel and colours", {255, 128, 0, 255}, {26, 200, 255, 255}, false},
        {"texel alpha under 1", {255, 128, 0, 254}, {26, 200, 255, 255}, true},
        {"opaque again after a blended draw", {255, 255, 255, 255}, {26, 18, 51, 255}, false},
        {"colour alpha under 1", {255, 255, 255, 255}, {26, 18, 51, 254}, true},
        {"half-transparent colour", {255, 128, 0, 255}, {255, 255, 255, 128}, true},
    };
    // All made (and so bound) first: each case's draw finds the texture of the case before it
    // on the unit.
    std::vector<TextureID> textures;
    for (const Case& c : cases)
        textures.push_back(OnePixelTexture(c.texel[0], c.texel[1], c.texel[2], c.texel[3]));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        const TextureID texture = textures[i];
        sheet->SetTexture(Chromaton::GetPropertyID("_MainTex"), texture, kTexDim2D);
        const std::pair<RGBA, bool> mesh = DrawSquareMesh(runtime, *sheet, c.colour);
        EXPECT_EQ(mesh.second, c.blends) << c.name;

        // The same square in immediate mode over the same blue.
        ResetForDrawing();
        ClearTo(0, 0, 1, 1);
        const float colour[4] = {c.colour[0] / 255.0f, c.colour[1] / 255.0f, c.colour[2] / 255.0f, c.colour[3] / 255.0f};
        Chromaton::Pass* pass = runtime.GetSubShader(0).GetPass(0);
        const uint32_t hash = Chromaton::ComputePropertiesHash(runtime.stateProperties, sheet.get());
        pass->ApplyPass(hash, sheet.get());
        GfxDeviceGLES20& d = Device();
        d.ImmediateBegin(kPrimitiveQuads);
        d.ImmediateColor(colour[0], colour[1], colour[2], colour[3]);
        const float corners[4][2] = {{0, 0}, {0, 16}, {16, 16}, {16, 0}};
        for (const auto& k : corners)
        {
            d.ImmediateTexCoordAll(k[0] / 16, k[1] / 16, 0);
            d.ImmediateVertex(k[0], k[1], 0);
        }
        d.ImmediateEnd();
        EXPECT_TRUE(glIsEnabled(GL_BLEND)) << c.name;
        EXPECT_EQ(mesh.first, ReadPixel(8, 8)) << c.name;
    }
    for (TextureID texture : textures)
        Device().DeleteTexture(texture);
    DestroySingleObject(shader);
}
