/*
 * Checks materials from their stored bytes up to the pixels they draw. Small helpers build shaders
 * from inline text, make materials without a shader, assemble expected byte streams and draw one
 * rectangle whose centre pixel is read back. Many tests compare two places where a value lives:
 * the saved properties, which are what gets serialized, and the property sheet, which holds the
 * values for the current shader. Others follow the hashes, the keyword set and the changed flag
 * that setters raise and SetPass or a cache release clears. The tests share process-wide state
 * such as the global keywords and the colour space source, so a test that alters it puts it back.
 */
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/GfxDevice/Tests/LogCapture.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/ScriptMapper.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/ShaderLanguage/RuntimeShader.h"

#include <cstring>
#include <gtest/gtest.h>

using Chromaton::FastPropertyName;
using namespace gfxtest;

namespace
{
// SetScript's result is dropped, so text that fails to load shows up just in later checks. The
// caller destroys the shader.
Shader* NewScriptShader(const std::string& text)
{
    Shader* s = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    s->SetScript(text);
    return s;
}

// Skips CreateMaterial, so the material has no shader; its stored shader reference is two zero
// ints.
Material* NewBareMaterial()
{
    return static_cast<Material*>(Object::CreateByClassID(Material::kClassID, 0, kMemShader, kCreateObjectDefault));
}


// Switches the active colour space for one test.
struct LinearSpaceScope
{
    // Returning 1 selects linear space. The lambda captures nothing, so nothing has to outlive the
    // scope, and the destructor takes the source away again even when an ASSERT leaves the test
    // early.
    LinearSpaceScope() { SetActiveColorSpaceSource([] { return 1; }); }
    ~LinearSpaceScope() { SetActiveColorSpaceSource(nullptr); }
};

// Little-endian stream pieces, as the serialized form stores them.
struct Stream
{
    std::vector<uint8_t> bytes;
    // Deserializing takes a ByteArray, while the expected bytes are kept in a vector so that they
    // can be compared directly.
    ByteArray Bytes() const
    {
        ByteArray out;
        for (uint8_t b : bytes)
            out.push_back(b);
        return out;
    }
    // Copies the bytes as the host holds them, so the little-endian layout relies on a
    // little-endian host.
    void Int(int32_t v)
    {
        uint8_t b[4];
        std::memcpy(b, &v, 4);
        bytes.insert(bytes.end(), b, b + 4);
    }
    // Stores the exact bits through an int, so a float compares byte for byte with no rounding.
    void Float(float v)
    {
        int32_t i;
        std::memcpy(&i, &v, 4);
        Int(i);
    }
    // Writes the length, the characters without a terminator, then zeros up to a multiple of four.
    // "KW_ONE" takes 4 + 6 + 2 = 12 bytes. The padding counts from the start of the stream, which
    // is why the other pieces are four bytes wide.
    void String(const std::string& s)
    {
        Int(int32_t(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        while (bytes.size() % 4)
            bytes.push_back(0);
    }
};

// Declares one colour, one float and one texture, but the fragment program outputs _Color alone. A
// drawn pixel therefore shows the material's colour, whatever the vertex colour is, while _Gloss
// and _MainTex serve the property checks.
const char kColorShader[] = "Shader \"Tests/MatColor\" { Properties { _Color (\"C\", Color) = (1,1,1,1) _Gloss (\"G\", Float) = 0.25 "
                            "_MainTex (\"T\", 2D) = \"white\" {} } SubShader { Tags { \"Queue\" = \"Transparent\" \"RenderType\" = \"Glass\" } "
                            "Pass { Cull Off Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\n"
                            "uniform mat4 glstate_matrix_mvp;\nvoid main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n"
                            "#ifdef FRAGMENT\nuniform lowp vec4 _Color;\nvoid main() { gl_FragColor = _Color; }\n#endif\n\" } } } } }";

// Builds one variant of a program. The keywords are pasted in as they come, so a name must bring
// its own quotes, and an empty string makes the variant without keywords. The colour is a GLSL
// expression.
std::string KeywordProgram(const char* keywords, const char* color)
{
    return std::string("SubProgram \"gles \" { Keywords { ") + keywords +
           " } \"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
           "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n"
           "#ifdef FRAGMENT\nvoid main() { gl_FragColor = " +
           color + "; }\n#endif\n\" }";
}

// Draws through pass 0 of the active subshader and reads the centre of a 16 by 16 rectangle on
// black. The colour argument is the vertex colour, so it shows just where the pass uses it.
RGBA DrawWithMaterial(Material& m, const float color[4])
{
    ResetForDrawing();
    ClearTo(0, 0, 0, 1);
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
    // GetShader falls back to the default shader, so a material without one can be drawn here too.
    EXPECT_NE(m.SetPass(0, m.GetShader()->GetActiveSubShaderIndex()), nullptr);
    ImmediateRect(0, 0, 16, 16, 0, color);
    return ReadPixel(8, 8);
}
} // namespace

TEST(Material, TheStoredFormIsTheFieldsInOrderAndReadingKeepsTheFirstOfARepeatedName)
{
    Material* m = NewBareMaterial();
    m->SetName("M");
    m->SetShaderKeywords({"KW_ONE"});
    m->SetCustomRenderQueue(3001);
    QuarnTexEnv tex;
    // The reference is stored as a plain number, so no texture with this ID is needed.
    tex.m_Texture = PPtr<Texture>::FromInstanceID(77);
    tex.m_Scale = Vector2f(2, 3);
    tex.m_Offset = Vector2f(0.5f, 0.25f);
    m->GetSavedProperties().m_TexEnvs[Chromaton::PropertyName("_StoredTex")] = tex;
    m->GetSavedProperties().m_Floats[Chromaton::PropertyName("_StoredF")] = 0.5f;
    m->GetSavedProperties().m_Colors[Chromaton::PropertyName("_StoredC")] = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
    ByteArray bytes;
    SerializeObjectToBuffer(*m, bytes, 0);

    Stream want;
    want.String("M");
    want.Int(0); // no shader
    want.Int(0);
    want.Int(1);
    want.String("KW_ONE");
    want.Int(3001);
    // From here come three maps in turn, textures, floats and colours, each as a count followed by
    // name and value pairs. A texture's value is its two-int reference, then scale x and y, then
    // offset x and y.
    want.Int(1);
    want.String("_StoredTex");
    want.Int(77); // the texture reference, unremapped
    want.Int(0);
    for (float f : {2.0f, 3.0f, 0.5f, 0.25f})
        want.Float(f);
    want.Int(1);
    want.String("_StoredF");
    want.Float(0.5f);
    want.Int(1);
    want.String("_StoredC");
    for (float f : {0.1f, 0.2f, 0.3f, 0.4f})
        want.Float(f);
    // Comparing the whole buffer means that a missing, added or reordered field fails, not just a
    // wrong value.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), want.bytes);

    // The same name twice: the first entry stays.
    Stream twice;
    // The fields run in the same order as above: name, a null shader reference, no keywords, queue
    // -1, no textures, two floats, no colours.
    twice.String("N");
    twice.Int(0);
    twice.Int(0);
    twice.Int(0);
    twice.Int(-1);
    twice.Int(0);
    twice.Int(2);
    twice.String("_Twice");
    twice.Float(1.0f);
    twice.String("_Twice");
    twice.Float(2.0f);
    twice.Int(0);
    Material* back = NewBareMaterial();
    back->GetSavedProperties().m_Floats[Chromaton::PropertyName("_Stale")] = 9.0f; // reading clears the map first
    DeserializeObjectFromBuffer(*back, twice.Bytes(), 0);
    // One entry shows both rules at once: _Stale is gone, and the second _Twice made no entry of
    // its own.
    ASSERT_EQ(back->GetSavedProperties().m_Floats.size(), 1u);
    EXPECT_EQ(back->GetSavedProperties().m_Floats.at(Chromaton::PropertyName("_Twice")), 1.0f);
    EXPECT_EQ(back->GetCustomRenderQueue(), -1);

    // Reads the first buffer into the same material, so its earlier contents have to give way to
    // the stored ones.
    DeserializeObjectFromBuffer(*back, bytes, 0);
    EXPECT_STREQ(back->GetName(), "M");
    EXPECT_EQ(back->GetShaderKeywords(), std::vector<std::string>{"KW_ONE"});
    EXPECT_EQ(back->GetSavedProperties().m_TexEnvs.at(Chromaton::PropertyName("_StoredTex")).m_Texture.GetInstanceID(), 77);
    EXPECT_EQ(back->GetSavedProperties().m_Colors.at(Chromaton::PropertyName("_StoredC")).b, 0.3f);
    // The keyword set is looked at after waking: the list of names is what was stored, and the set
    // holds their indices.
    back->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_TRUE(back->GetShaderKeywordSet().IsEnabled(ShaderKeywords::GetKeywordIndex("KW_ONE")));
    DestroySingleObject(back);
    DestroySingleObject(m);
}

TEST(Material, DefaultsFillTheSavedPropertiesAndSavedValuesWin)
{
    Shader* shader = NewScriptShader(kColorShader);
    ASSERT_TRUE(shader->IsSupported());
    Material* m = NewBareMaterial();
    m->Reset();
    // Saved before any shader is assigned, so SetShader meets a value that is already there. The
    // shader's default of 0.25 must not replace 0.75.
    m->GetSavedProperties().m_Floats[Chromaton::PropertyName("_Gloss")] = 0.75f;
    m->SetShader(shader);
    EXPECT_STREQ(m->GetShader()->GetName(), "Tests/MatColor");
    EXPECT_EQ(m->GetFloat(Chromaton::PropertyName("_Gloss")), 0.75f);
    const auto& saved = m->GetSavedProperties();
    EXPECT_EQ(saved.m_Floats.at(Chromaton::PropertyName("_Gloss")), 0.75f);
    // Nothing was saved for _Color or _MainTex, so these entries come from the shader's defaults,
    // with scale 1 and offset 0 for the texture.
    EXPECT_EQ(saved.m_Colors.at(Chromaton::PropertyName("_Color")).r, 1.0f);
    ASSERT_EQ(saved.m_TexEnvs.count(Chromaton::PropertyName("_MainTex")), 1u);
    EXPECT_EQ(saved.m_TexEnvs.at(Chromaton::PropertyName("_MainTex")).m_Scale.x, 1.0f);
    EXPECT_EQ(saved.m_TexEnvs.at(Chromaton::PropertyName("_MainTex")).m_Offset.x, 0.0f);
    // The placement vectors of a texture are not colours.
    EXPECT_EQ(saved.m_Colors.count(Chromaton::PropertyName("_MainTex_ST")), 0u);
    EXPECT_EQ(saved.m_Colors.count(Chromaton::PropertyName("_MainTex_TexelSize")), 0u);
    EXPECT_TRUE(m->HasProperty(Chromaton::PropertyName("_MainTex")));
    EXPECT_FALSE(m->HasProperty(Chromaton::PropertyName("_NotThere")));
    // The shader's Transparent tag gives 3000 as long as no custom queue is set; the custom 2500
    // then wins.
    EXPECT_EQ(m->GetRenderQueue(), 3000);
    m->SetCustomRenderQueue(2500);
    EXPECT_EQ(m->GetRenderQueue(), 2500);
    // The tag is found on the subshader. A tag that isn't there gives back the caller's own
    // default.
    EXPECT_EQ(m->GetTag("RenderType", false, "none"), "Glass");
    EXPECT_EQ(m->GetTag("Missing", true, "none"), "none");
    EXPECT_EQ(m->GetPassCount(), 1);
    DestroySingleObject(m);
    DestroySingleObject(shader);
}

TEST(Material, AFloatOfAnUndeclaredPropertySurvivesAShaderChange)
{
    Shader* with = NewScriptShader("Shader \"Tests/WithF\" { Properties { _Keep (\"K\", Float) = 0 } SubShader { Pass { } } }");
    Shader* without = NewScriptShader("Shader \"Tests/WithoutF\" { SubShader { Pass { } } }");
    Material* m = Material::CreateMaterial(*with, 0);
    EXPECT_STREQ(m->GetName(), "Tests/WithF");
    m->SetFloat(Chromaton::PropertyName("_Keep"), 4.0f);
    // The new shader doesn't declare _Keep, so the sheet loses it and GetFloat answers 0. The
    // saved 4.0 stays behind, and assigning the first shader again brings it back.
    m->SetShader(without);
    EXPECT_FALSE(m->HasProperty(Chromaton::PropertyName("_Keep")));
    EXPECT_EQ(m->GetFloat(Chromaton::PropertyName("_Keep")), 0.0f);
    EXPECT_EQ(m->GetSavedProperties().m_Floats.at(Chromaton::PropertyName("_Keep")), 4.0f);
    m->SetShader(with);
    EXPECT_EQ(m->GetFloat(Chromaton::PropertyName("_Keep")), 4.0f);
    // Setting no shader clears the reference and nothing else.
    m->SetShader(nullptr);
    EXPECT_TRUE(m->GetShaderPPtr().IsNull());
    // The stored reference is null, yet GetShader still answers with the default shader, so
    // callers need not handle null.
    EXPECT_EQ(m->GetShader(), Shader::GetDefault());
    EXPECT_EQ(m->GetFloat(Chromaton::PropertyName("_Keep")), 4.0f);
    DestroySingleObject(m);
    DestroySingleObject(without);
    DestroySingleObject(with);
}

TEST(Material, ColoursAreConvertedInLinearSpace)
{
    Shader* shader = NewScriptShader(kColorShader);
    Material* m = Material::CreateMaterial(*shader, 0);
    LinearSpaceScope linear;
    const FastPropertyName color = Chromaton::PropertyName("_Color");
    m->SetColor(color, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    // The saved colour stays as the caller gave it; conversion happens on the way into the sheet.
    // The sRGB curve takes 0.5 to ((0.5 + 0.055) / 1.055)^2.4, about 0.214, while SetColor leaves
    // alpha at 0.5.
    EXPECT_EQ(m->GetSavedProperties().m_Colors.at(color).r, 0.5f);
    const float* inSheet = m->GetPropertySheet()->FindVector(color.index);
    EXPECT_NEAR(inSheet[0], 0.214f, 0.001f);
    EXPECT_EQ(inSheet[3], 0.5f);
    // GetColor reads the sheet and converts back, so the round trip needs a small tolerance.
    EXPECT_NEAR(m->GetColor(color).g, 0.5f, 0.0005f);

    m->SetColor(color, ColorRGBAf(2, 0, 0, 1));
    // Above 1 the conversion is a plain power: 2^2.4 is about 5.278, where the sRGB formula would
    // give about 4.95.
    EXPECT_NEAR(m->GetPropertySheet()->FindVector(color.index)[0], 5.278f, 0.001f);
    EXPECT_NEAR(m->GetColor(color).r, 2.0f, 0.001f);

    // A component write converts whatever the index, alpha too.
    m->SetColorComponent(color, 3, 0.5f);
    // The same 0.5 that SetColor passed through as alpha now arrives as 0.214. The saved value is
    // again the unconverted one.
    EXPECT_NEAR(m->GetPropertySheet()->FindVector(color.index)[3], 0.214f, 0.001f);
    EXPECT_EQ(m->GetSavedProperties().m_Colors.at(color).a, 0.5f);

    // A property that is not in the sheet reads as zero.
    const ColorRGBAf none = m->GetColor(Chromaton::PropertyName("_NoSuchColor"));
    EXPECT_EQ(none.r + none.g + none.b + none.a, 0.0f);
    DestroySingleObject(m);
    DestroySingleObject(shader);
}

TEST(Material, ARendererGetsOneCopyNamedOnce)
{
    Shader* shader = NewScriptShader(kColorShader);
    Material* m = Material::CreateMaterial(*shader, 0);
    m->SetName("Shared");
    m->SetShaderKeywords({"COPY_KW"});
    m->SetFloat(Chromaton::PropertyName("_Gloss"), 0.5f);
    Material* renderer = NewBareMaterial(); // any object stands in for the renderer
    // The source doesn't belong to this renderer, so a copy is made and the renderer's instance ID
    // is recorded as its owner.
    Material* copy = Material::GetInstantiatedMaterial(m, renderer, true);
    ASSERT_NE(copy, m);
    EXPECT_STREQ(copy->GetName(), "Shared (Instance)");
    EXPECT_EQ(copy->GetInstanceOwner(), renderer->GetInstanceID());
    // The owner already matches, so the copy itself comes back. A second copy would also carry the
    // "(Instance)" suffix twice.
    EXPECT_EQ(Material::GetInstantiatedMaterial(copy, renderer, true), copy);
    EXPECT_EQ(copy->GetFloat(Chromaton::PropertyName("_Gloss")), 0.5f);
    EXPECT_EQ(copy->GetShaderKeywordSet(), m->GetShaderKeywordSet());
    // The two names differ while the hashes agree, so the name takes no part in the hash.
    EXPECT_EQ(copy->GetPropertiesHash(), m->GetPropertiesHash());
    // The copy's sheet is its own.
    copy->SetFloat(Chromaton::PropertyName("_Gloss"), 0.125f);
    EXPECT_EQ(m->GetFloat(Chromaton::PropertyName("_Gloss")), 0.5f);
    // The sheet must name the copy as owner; pointing at the source would send change marks to the
    // wrong material.
    EXPECT_EQ(copy->GetPropertySheet()->GetOwnerMaterial(), copy);

    // A plain copy takes name, shader and saved values, but not keywords or queue.
    m->SetCustomRenderQueue(1234);
    // This differs from the renderer's copy above, which did take the keywords along.
    Material* plain = Material::CreateCopy(*m, 0);
    EXPECT_STREQ(plain->GetName(), "Shared");
    EXPECT_EQ(plain->GetFloat(Chromaton::PropertyName("_Gloss")), 0.5f);
    EXPECT_TRUE(plain->GetShaderKeywords().empty());
    EXPECT_EQ(plain->GetCustomRenderQueue(), -1);
    // The shader goes last, after the materials that refer to it.
    for (Object* o : {static_cast<Object*>(plain), static_cast<Object*>(copy), static_cast<Object*>(renderer), static_cast<Object*>(m),
                      static_cast<Object*>(shader)})
        DestroySingleObject(o);
}

TEST(Material, WithoutAShaderTagsAnswerTheDefaultAndPassesUseTheBuiltinShader)
{
    Material* m = Material::GetDefaultMaterial();
    // Repeated calls give the same shared object, so the test must not destroy it.
    EXPECT_EQ(m, Material::GetDefaultMaterial());
    EXPECT_EQ(m->GetHideFlags(), 13);
    EXPECT_EQ(m->GetTag("ForceSupported", true, "fallback"), "fallback");
    const float white[4] = {1, 1, 1, 1};
    // The built-in shader draws magenta even though the vertices are white.
    EXPECT_EQ(DrawWithMaterial(*m, white), (RGBA{255, 0, 255, 255}));
    // Shadow passes the shader does not have apply nothing.
    EXPECT_EQ(m->SetShadowCasterPass(0), nullptr);
    EXPECT_EQ(m->SetShadowCollectorPass(0), nullptr);
    // No "Diffuse" is mapped here: the default diffuse material draws with the built-in shader.
    Material* diffuse = Material::GetDefaultDiffuseMaterial();
    EXPECT_EQ(diffuse, Material::GetDefaultDiffuseMaterial());
    EXPECT_EQ(diffuse->GetShader(), Shader::GetDefault());
    // A null material is replaced by the shared default diffuse one, and without an owner it is
    // returned as it is, not copied.
    EXPECT_EQ(Material::GetInstantiatedMaterial(nullptr, nullptr, true), diffuse); // owner 0 is no renderer
}

TEST(Material, SetPassDrawsTheMaterialColourAndKeywordVariants)
{
    Shader* shader = NewScriptShader(kColorShader);
    Material* m = Material::CreateMaterial(*shader, 0);
    const float white[4] = {1, 1, 1, 1};
    m->SetColor(Chromaton::PropertyName("_Color"), ColorRGBAf(0, 1, 0, 1));
    // The setter raises the flag, and the SetPass inside the draw clears it again.
    EXPECT_TRUE(m->ArePropertiesChanged());
    EXPECT_EQ(DrawWithMaterial(*m, white), (RGBA{0, 255, 0, 255}));
    EXPECT_FALSE(m->ArePropertiesChanged());

    // One pass with two variants: red without keywords, blue with MAT_VARIANT.
    Shader* variants = NewScriptShader("Shader \"Tests/MatVariants\" { SubShader { Pass { Cull Off Program \"vp\" { " +
                                 KeywordProgram("", "vec4(1.0, 0.0, 0.0, 1.0)") + " " + KeywordProgram("\"MAT_VARIANT\"", "vec4(0.0, 0.0, 1.0, 1.0)") +
                                 " } } } }");
    ASSERT_TRUE(variants->IsSupported());
    Material* v = Material::CreateMaterial(*variants, 0);
    EXPECT_EQ(DrawWithMaterial(*v, white), (RGBA{255, 0, 0, 255}));
    // No waking is needed here: setting the keywords is enough for the next draw to pick the blue
    // variant.
    v->SetShaderKeywords({"MAT_VARIANT"});
    EXPECT_EQ(DrawWithMaterial(*v, white), (RGBA{0, 0, 255, 255}));
    // The global set is restored after the pass.
    EXPECT_FALSE(GetGlobalKeywordSet().IsEnabled(ShaderKeywords::GetKeywordIndex("MAT_VARIANT")));
    // Another material's values drawn with this shader (replacement rendering).
    EXPECT_EQ(DrawWithMaterial(*m, white), (RGBA{0, 255, 0, 255}));
    ResetForDrawing();
    ClearTo(0, 0, 0, 1);
    // DrawWithMaterial goes through the material's own shader, so the steps are spelled out here.
    // Red is expected because m has no keywords, although v used the same shader with one.
    ASSERT_NE(m->SetPassWithShader(0, variants, 0), nullptr);
    ImmediateRect(0, 0, 16, 16, 0, white);
    EXPECT_EQ(ReadPixel(8, 8), (RGBA{255, 0, 0, 255}));
    for (Object* o : {static_cast<Object*>(v), static_cast<Object*>(variants), static_cast<Object*>(m), static_cast<Object*>(shader)})
        DestroySingleObject(o);
}

// The shadow passes batch materials by these hashes: materials whose values are equal but whose
// keywords differ draw different variants, so their hashes differ; the global keywords at the
// time of hashing do not stand in for the material's own.
TEST(Material, ShadowPassHashesTellMaterialKeywordsApart)
{
    Shader* shader = NewScriptShader("Shader \"Tests/MatShadowKeywords\" { SubShader { Pass { Cull Off } "
                                     "Pass { Tags { \"LightMode\" = \"ShadowCaster\" } } Pass { Tags { \"LightMode\" = \"ShadowCollector\" } } } }");
    // Makes sure both shadow passes exist, so that the hashes below describe real passes.
    ASSERT_NE(shader->GetShadowCasterPass(shader->GetActiveSubShaderIndex()), nullptr);
    ASSERT_NE(shader->GetShadowCollectorPass(shader->GetActiveSubShaderIndex()), nullptr);
    Material* plain = Material::CreateMaterial(*shader, 0);
    Material* keyed = Material::CreateMaterial(*shader, 0);
    Material* keyedToo = Material::CreateMaterial(*shader, 0);
    // Keywords as a stored material brings them: set, then awoken.
    for (Material* m : {keyed, keyedToo})
    {
        m->SetShaderKeywords({"SHADOW_HASH_KW"});
        m->AwakeAfterLoad(kDidLoadFromDisk);
    }
    const uint32_t plainCaster = plain->GetShadowCasterHash(), plainCollector = plain->GetShadowCollectorHash();
    EXPECT_NE(plainCaster, keyed->GetShadowCasterHash());
    EXPECT_NE(plainCollector, keyed->GetShadowCollectorHash());
    // Two separately made materials with equal values and keywords must hash alike, or they could
    // not share a batch.
    EXPECT_EQ(keyed->GetShadowCasterHash(), keyedToo->GetShadowCasterHash());
    EXPECT_EQ(keyed->GetShadowCollectorHash(), keyedToo->GetShadowCollectorHash());

    // Hashed again while the keyword is on globally: the material without it keeps its hash.
    const int keyword = ShaderKeywords::GetKeywordIndex("SHADOW_HASH_KW");
    GetGlobalKeywordSet().Enable(keyword);
    // Waking again forces the hashes to be computed while the global keyword is on; without it the
    // checks would just compare the old numbers.
    plain->AwakeAfterLoad(kDefaultAwakeFromLoad);
    // Switched off before the checks, so the keyword doesn't stay on for later tests.
    GetGlobalKeywordSet().Disable(keyword);
    EXPECT_EQ(plain->GetShadowCasterHash(), plainCaster);
    EXPECT_EQ(plain->GetShadowCollectorHash(), plainCollector);
    for (Object* o : {static_cast<Object*>(plain), static_cast<Object*>(keyed), static_cast<Object*>(keyedToo), static_cast<Object*>(shader)})
        DestroySingleObject(o);
}

TEST(Material, BlendFactorsFromMaterialFloatsFollowSetFloat)
{
    // The channel bindings pass the vertex colour through, so its alpha of 0.5 reaches the blend
    // stage. Both factors are read from material floats.
    Shader* shader = NewScriptShader("Shader \"Tests/MatBlend\" { Properties { _Src (\"S\", Float) = 1 _Dst (\"D\", Float) = 0 } "
                               "SubShader { Pass { Cull Off Blend [_Src] [_Dst] BindChannels { Bind \"vertex\", vertex Bind \"color\", color } } } }");
    Material* m = Material::CreateMaterial(*shader, 0);
    const uint32_t opaqueHash = m->GetPropertiesHash();
    const float half[4] = {1, 1, 1, 0.5f};
    // Factors 1 and 0 are One and Zero, so red is written in full and alpha has no effect.
    EXPECT_EQ(DrawWithMaterial(*m, half)[0], 255);
    m->SetFloat(Chromaton::PropertyName("_Src"), 5);  // SrcAlpha
    m->SetFloat(Chromaton::PropertyName("_Dst"), 10); // OneMinusSrcAlpha
    // The blend factors are part of the hash, so materials that blend differently are not taken
    // for equal.
    EXPECT_NE(m->GetPropertiesHash(), opaqueHash);
    // White at alpha 0.5 over black gives 1 × 0.5 + 0 × 0.5 = 127.5 of 255, so rounding either way
    // is accepted.
    EXPECT_NEAR(DrawWithMaterial(*m, half)[0], 128, 1);
    DestroySingleObject(m);
    DestroySingleObject(shader);
}

TEST(Material, ReloadingShadersReleasesEveryMaterialsPasses)
{
    Shader* shader = NewScriptShader(kColorShader);
    Material* m = Material::CreateMaterial(*shader, 0);
    // Raises the changed flag without a draw to clear it, so the reload below is what has to do
    // so.
    m->SetFloat(Chromaton::PropertyName("_Gloss"), 1);
    ASSERT_TRUE(m->ArePropertiesChanged());
    Shader::ReloadAllShaders();
    EXPECT_FALSE(m->ArePropertiesChanged());
    DestroySingleObject(m);
    DestroySingleObject(shader);
}

TEST(Material, ATextureEnvironmentOfItsSheetMarksTheValuesChanged)
{
    Shader* shader = NewScriptShader(kColorShader);
    Material* m = Material::CreateMaterial(*shader, 0);
    // Clears whatever creating the material left in the flag, so each later change is seen on its
    // own.
    m->ReleasePerPassCache();
    ASSERT_FALSE(m->ArePropertiesChanged());
    Chromaton::TexEnv* env = m->GetPropertySheet()->FindTexEnv(Chromaton::GetPropertyID("_MainTex"));
    ASSERT_NE(env, nullptr);
    // The write goes to the environment and not through the material, so the mark has to travel
    // from the environment to the material that owns the sheet.
    env->SetMipBias(0.5f); // as a texture's mip bias change reaches its users
    EXPECT_TRUE(m->ArePropertiesChanged());
    m->ReleasePerPassCache();
    // The flag was cleared again first, so this checks the scale factors apart from the mip bias.
    env->SetTextureScaleFactors(0.5f, 1);
    EXPECT_TRUE(m->ArePropertiesChanged());
    DestroySingleObject(m);
    DestroySingleObject(shader);
}
