/*
 * Tests the path from a fixed-function key to a drawn pixel. A key describes fog, lighting,
 * texture units and combiners; the generators turn it into vertex and fragment shader text, which
 * is compiled and linked into a program. The first tests work on keys and text, one compiling a
 * broad list of keys and one searching the text for telling lines. The later ones set state on the
 * shared device, then count its cached shaders and programs or read back pixels.
 */
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/GfxDevice/Tests/LogCapture.h"

#include "Runtime/GfxDevice/GLES20/FixedFunctionKey.h"
#include "Runtime/GfxDevice/GLES20/GlslGpuProgramGLES20.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/ShaderLanguage/ShaderErrors.h"
#include "Runtime/Graphics/PixelFormat.h"

#include <GLES2/gl2.h>
#include <string>
#include <vector>

using namespace gfxtest;

namespace
{
// Sources: 0 previous, 1 texture, 2 constant, 3 primary; +4 alpha, +8 one-minus.
const uint32_t kTextureWord = MakeTextureCombiner(kCombinerReplace, 1);
const uint32_t kTextureAlphaWord = MakeTextureCombiner(kCombinerReplace, 1 + 4);

// Returns true when both generated shaders compile and the program made from them has a GL name.
// Whatever was logged on the way goes to *log, so the caller can show why a key failed.
bool CompilesAndLinks(const FixedFunctionKey& key, std::string* log)
{
    std::string vs, fs;
    GenerateFixedFunctionVertexShader(vs, key);
    GenerateFixedFunctionFragmentShader(fs, key);
    // The capture starts before the first compile, so that messages from both compiles and from
    // the link end up in the same text.
    LogCapture capture;
    const uint32_t v = CompileGLSLShader(GL_VERTEX_SHADER, vs);
    const uint32_t f = CompileGLSLShader(GL_FRAGMENT_SHADER, fs);
    bool linked = false;
    if (v && f)
    {
        // The inner scope ends the program's life before the shaders it was built from are deleted
        // below.
        FixedFunctionProgram program(v, f);
        linked = program.GetGLProgram() != 0;
    }
    *log = capture.Text();
    // A zero name marks a shader that did not compile, so one can be zero while the other still
    // has to be deleted.
    if (v)
        glDeleteShader(v);
    if (f)
        glDeleteShader(f);
    return linked;
}

// Builds the list of keys to compile. Each starts from the default key and changes just the fields
// that matter for its case, so the defaults are part of what gets tested.
std::vector<FixedFunctionKey> KeyClasses()
{
    std::vector<FixedFunctionKey> keys;
    auto add = [&keys](auto fill) {
        FixedFunctionKey k;
        fill(k);
        keys.push_back(k);
    };
    add([](FixedFunctionKey&) {});
    add([](FixedFunctionKey& k) { k.useFFColor = 1; k.isPoints = 1; });
    for (int fog = 1; fog <= 3; ++fog)
        add([fog](FixedFunctionKey& k) { k.fogMode = uint8_t(fog); k.textureCount = 1; k.colorCombine[0] = k.alphaCombine[0] = int(kTextureWord); });
    for (int at = 0; at <= 8; ++at)
        add([at](FixedFunctionKey& k) { k.alphaTest = uint8_t(at); });
    // Lighting: no lights, each light type, four mixed lights, colour material, no specular.
    add([](FixedFunctionKey& k) { k.lightingOn = 1; k.allLightsDirectional = 1; });
    for (int type = 0; type < 3; ++type)
        add([type](FixedFunctionKey& k) {
            k.lightingOn = 1;
            k.lightCount = 1;
            k.lightTypes = uint32_t(type);
            // The flag must agree with lightTypes: type 1 is the directional one, so it is set for
            // that pass of the loop and clear for types 0 and 2.
            k.allLightsDirectional = type == 1;
        });
    add([](FixedFunctionKey& k) {
        k.lightingOn = 1;
        k.lightCount = 4;
        // Each light takes four bits, with light 0 lowest: 0x2101 gives light 0 type 1, light 1
        // type 0, light 2 type 1 and light 3 type 2. As the types are mixed, allLightsDirectional
        // is not set.
        k.lightTypes = 0x2101;
        k.colorMaterialAmbientDiffuse = 1;
        k.specularOn = 0;
    });
    add([](FixedFunctionKey& k) { k.lightingOn = 1; k.lightCount = 2; k.lightTypes = 0x11; k.allLightsDirectional = 1; k.colorMaterialEmission = 1; });
    // Texture units: generation modes, cube units, projection, several stages.
    for (int gen = 0; gen <= 5; ++gen)
        add([gen](FixedFunctionKey& k) {
            k.textureCount = 1;
            k.texGen[0] = gen;
            // Generation modes 4 and 5 are paired with a cube unit, and each mode above 0 also
            // turns on the lowest texture matrix bit.
            k.isCube[0] = gen >= 4;
            k.texMatrixBits = gen > 0 ? 1 : 0;
            k.colorCombine[0] = k.alphaCombine[0] = int(kTextureWord);
        });
    add([](FixedFunctionKey& k) {
        k.textureCount = 1;
        // Both low bits are set here, where the loop above sets just the lowest. The colour and
        // alpha words also differ, which keeps the generator from folding them into one statement.
        k.texMatrixBits = 3;
        k.colorCombine[0] = int(kTextureWord);
        k.alphaCombine[0] = int(kTextureAlphaWord);
    });
    // Every combiner operation with every source and modifier, on two stages.
    for (int op = 0; op <= 9; ++op)
        for (int src = 0; src < 16; src += 5)
            add([op, src](FixedFunctionKey& k) {
                // The step of 5 walks sources and modifiers together: 0 is plain previous, 5 is
                // texture alpha, 10 is one-minus constant and 15 is primary with both modifiers.
                // Four passes thus meet each source and each modifier combination once.
                k.textureCount = 2;
                k.colorCombine[0] = k.alphaCombine[0] = int(kTextureWord);
                // The mask wraps a source past 15 back into range: 15 + 2 = 17 becomes 1. The last
                // argument is 2 for operations 0, 3, 6 and 9, and 1 for the others.
                k.colorCombine[1] = int(MakeTextureCombiner(op, src, (src + 2) & 15, op % 3 == 0 ? 2 : 1));
                k.alphaCombine[1] = int(MakeTextureCombiner(op, (src + 1) & 15, 0, 1));
            });
    // Three-argument form (lerp by the constant's alpha).
    add([](FixedFunctionKey& k) {
        k.textureCount = 1;
        // The word comes to 0x01018203, with the constant (2) in the second byte and the primary
        // colour (3) in the lowest. It is put together by hand because the MakeTextureCombiner
        // calls here take two sources at most.
        k.colorCombine[0] = k.alphaCombine[0] = int(0x01018000u | (2u << 8) | 3u);
    });
    return keys;
}

TEST(FixedFunctionGenerator, EveryKeyClassCompilesOnMesa)
{
    const std::vector<FixedFunctionKey> keys = KeyClasses();
    // The list comes to 68 keys, 40 of them from the combiner loop. The bound notices when a loop
    // loses its cases, which would otherwise pass unseen.
    EXPECT_GT(keys.size(), 60u);
    for (size_t i = 0; i < keys.size(); ++i)
    {
        std::string log;
        EXPECT_TRUE(CompilesAndLinks(keys[i], &log)) << "key " << i << "\n" << log;
    }
}

TEST(FixedFunctionGenerator, TextOfNotableKeys)
{
    std::string vs, fs;
    FixedFunctionKey k;
    k.lightingOn = 1;
    k.allLightsDirectional = 1;
    GenerateFixedFunctionVertexShader(vs, k);
    // Lighting without lights leaves emission plus ambient, with alpha from the diffuse material,
    // so the light structure must not appear in the text.
    EXPECT_EQ(vs.find("LightSourceParameters"), std::string::npos);
    EXPECT_NE(vs.find("vec3 color = _glesFrontMaterial.emission.rgb + _glesFrontMaterial.ambient.rgb * _glesLightModel.ambient.rgb;"),
              std::string::npos);
    EXPECT_NE(vs.find("float alpha = _glesFrontMaterial.diffuse.a;"), std::string::npos);

    k = FixedFunctionKey();
    k.lightingOn = 1;
    k.lightCount = 2;
    k.lightTypes = 0x11;
    k.allLightsDirectional = 1;
    GenerateFixedFunctionVertexShader(vs, k);
    // Two directional lights (0x11) have a direction but no position, so the text must hold
    // neither the modelview matrix nor an eye-space position.
    EXPECT_EQ(vs.find("glstate_matrix_modelview0"), std::string::npos);
    EXPECT_EQ(vs.find("eyePosition ="), std::string::npos);

    k = FixedFunctionKey();
    k.textureCount = 1;
    k.texGen[0] = kTexGenObject;
    k.texMatrixBits = 1;
    k.colorCombine[0] = k.alphaCombine[0] = int(kTextureWord);
    GenerateFixedFunctionVertexShader(vs, k);
    GenerateFixedFunctionFragmentShader(fs, k);
    // The generated coordinate crosses to the fragment shader as a vec4 and is divided by w there.
    // Dividing per vertex would bend the texture on triangles whose w varies.
    EXPECT_NE(vs.find("varying highp vec4 v_texGenObjCoord0;"), std::string::npos);
    EXPECT_NE(fs.find("highp vec2 v_texCoord0 = v_texGenObjCoord0.xy / v_texGenObjCoord0.w;"), std::string::npos);
    // Equal colour and alpha combiners make one statement for the whole colour.
    EXPECT_NE(fs.find("  color = (texture).rgba;"), std::string::npos);

    k = FixedFunctionKey();
    k.alphaTest = kFuncNever;
    GenerateFixedFunctionFragmentShader(fs, k);
    EXPECT_NE(fs.find("  discard;\n"), std::string::npos);
    // The shader tests for failure, so the comparison comes out reversed: "greater" discards on
    // <=, which also drops an alpha equal to the reference. "Never" above needs no condition at
    // all.
    k.alphaTest = kFuncGreater;
    GenerateFixedFunctionFragmentShader(fs, k);
    EXPECT_NE(fs.find("if (color.a <= _glesAlphaTestReference)"), std::string::npos);

    // A dot3 alpha combiner writes nothing for the alpha target.
    k = FixedFunctionKey();
    k.textureCount = 1;
    // Source 1 appears in the text as texture and source 3 as v_color. The words for colour and
    // alpha differ, so the colour statement is limited to rgb.
    k.colorCombine[0] = int(MakeTextureCombiner(kCombinerModulate, 1, 3));
    k.alphaCombine[0] = int(MakeTextureCombiner(kCombinerDot3, 1, 3));
    GenerateFixedFunctionFragmentShader(fs, k);
    EXPECT_NE(fs.find("color.rgb = (texture).rgb * (v_color).rgb;"), std::string::npos);
    EXPECT_EQ(fs.find("color.a ="), std::string::npos);
}

TEST(FixedFunctionCaches, ProgramsAreSharedAndShadersReused)
{
    GfxDeviceGLES20& d = Device();
    ResetForDrawing();
    // Drops what earlier tests left in the shared device's caches, so that the counts below start
    // from zero.
    d.DeleteFixedFunctionShaders();
    const float white[4] = {1, 1, 1, 1};
    ImmediateRect(0, 0, 4, 4, 0, white);
    // The second rectangle has the same state and other corners. It must find the first one's
    // program, since geometry is no part of the key.
    ImmediateRect(4, 0, 8, 4, 0, white);
    EXPECT_EQ(d.GetFixedFunctionProgramCount(), 1u);
    // Only the alpha test differs: same vertex shader, new fragment shader and program.
    GfxBlendState alphaTested;
    alphaTested.alphaTest = kFuncGreater;
    d.SetBlendState(d.CreateBlendState(alphaTested), 0.5f);
    ImmediateRect(0, 0, 4, 4, 0, white);
    EXPECT_EQ(d.GetFixedFunctionProgramCount(), 2u);
    EXPECT_EQ(d.GetFixedFunctionVertexShaderCount(), 1u);
    EXPECT_EQ(d.GetFixedFunctionFragmentShaderCount(), 2u);
}

TEST(FixedFunctionRender, AlphaTestDiscardsBelowTheReference)
{
    GfxDeviceGLES20& d = Device();
    ResetForDrawing();
    ClearTo(0, 0, 1, 1);
    GfxBlendState alphaTested;
    alphaTested.alphaTest = kFuncGreater;
    d.SetBlendState(d.CreateBlendState(alphaTested), 0.5f);
    // With the reference at 0.5, alpha 0.25 fails and leaves the blue clear colour, while 0.75
    // passes and is written unblended as 0.75 × 255 = 191.
    const float faint[4] = {1, 0, 0, 0.25f}, strong[4] = {0, 1, 0, 0.75f};
    ImmediateRect(0, 0, 8, 8, 0, faint);
    ImmediateRect(8, 0, 16, 8, 0, strong);
    EXPECT_EQ(ReadPixel(4, 4), (RGBA{0, 0, 255, 255}));
    EXPECT_EQ(ReadPixel(12, 4), (RGBA{0, 255, 0, 191}));
}

TEST(FixedFunctionRender, TextureTimesConstantColour)
{
    GfxDeviceGLES20& d = Device();
    ResetForDrawing();
    ClearTo(0, 0, 0, 1);
    const uint8_t texel[4] = {255, 255, 255, 255};
    const TextureID tex = d.CreateTextureID();
    d.UploadTexture2D(tex, kTexDim2D, texel, 4, 1, 1, kTexFormatRGBA32, 1, 0, 0, 0, 0);
    d.SetTextureParams(tex, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false);
    Chromaton::PropertySheet sheet;
    Chromaton::FastPropertyName name;
    name.Init("_MainTex");
    // The stage below names its texture by this same property index, and the device gets the sheet
    // along with the combiners, so the name ties the stage to the texture.
    sheet.SetTexture(name.index, tex, kTexDim2D);
    FixedFunctionTextureStage stage;
    stage.textureName = name.index;
    stage.colorCombiner = stage.alphaCombiner = MakeTextureCombiner(kCombinerModulate, 1, 2); // texture * constant
    stage.constantColor[0] = 0.0f;
    stage.constantColor[1] = 0.5f;
    stage.constantColor[2] = 1.0f;
    stage.constantColor[3] = 1.0f;
    TextureCombinersHandle* h = d.CreateTextureCombiners(1, &stage);
    d.SetTextureCombiners(h, &sheet);
    const float white[4] = {1, 1, 1, 1};
    ImmediateRect(0, 0, 8, 8, 0, white);
    const RGBA p = ReadPixel(4, 4);
    EXPECT_EQ(p[0], 0);
    // 0.5 × 255 is 127.5, which may be stored as 127 or 128, hence the tolerance. The products
    // with 0 and 1 are exact and are compared exactly.
    EXPECT_NEAR(p[1], 128, 1);
    EXPECT_EQ(p[2], 255);
    d.DeleteTextureCombiners(h);
    // The delete call takes the handle by reference and clears it.
    EXPECT_EQ(h, nullptr);
    d.DeleteTexture(tex);
}
} // namespace
