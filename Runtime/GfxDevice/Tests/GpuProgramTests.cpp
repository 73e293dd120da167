#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/GfxDevice/Tests/LogCapture.h"

#include "Runtime/GfxDevice/GLES20/GlslGpuProgramGLES20.h"
#include "Runtime/GfxDevice/GLES20/ShaderCompilerRelease.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/ShaderLanguage/ShaderErrors.h"
#include "Runtime/Shaders/GLSLFogPatch.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <sys/mman.h>
#include <unistd.h>

// The C library's own allocator, under an address sanitizer too (which takes over malloc but
// not these): the heap whose free pages the idle frames give back.
extern "C" void* __libc_malloc(size_t);
extern "C" void __libc_free(void*);
#endif

using namespace gfxtest;

namespace
{
int Name(const char* text)
{
    Chromaton::FastPropertyName n;
    n.Init(text);
    return n.index;
}

TEST(GpuProgram, ProgramKindsTheDeviceCanRun)
{
    const std::pair<const char*, bool> cases[] = {
        {"!!GLES#ifdef VERTEX\n#endif", true}, {"!!GLES3#version 300 es", false}, {"!!GLSL", false}, {"!!ARBvp1.0", false},
        {"3.0-!!ARBfp1.0", false},             {"vs_2_0", false},                 {"ps_dx11", false},  {"agal_ps", false},
        {"something else", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsGpuProgramSupportedByDevice(c.first), c.second) << c.first;
}

TEST(GpuProgram, UnusableTextsGiveNoProgramAndSayWhy)
{
    struct Case
    {
        const char* text;
        const char* error; // null: no error recorded
    };
    const Case cases[] = {
        {"!!GLES3 anything", nullptr},
        {"vs_3_0 x", nullptr},
        {"short", "Unrecognized program string: short ..."},
        {"0123456789abcdef", "Unrecognized program string: 0123456789 ..."},
        {"", "Empty program string"},
    };
    for (const Case& c : cases)
    {
        CreateGpuProgramOutput out;
        EXPECT_EQ(CreateGpuProgramFromSource(c.text, out), nullptr) << c.text;
        if (!c.error)
        {
            EXPECT_EQ(out.shaderErrors, nullptr) << c.text;
            continue;
        }
        ASSERT_NE(out.shaderErrors, nullptr) << c.text;
        ASSERT_EQ(out.shaderErrors->errors.size(), 1u);
        EXPECT_EQ(out.shaderErrors->errors[0].message, c.error);
        EXPECT_EQ(out.shaderErrors->errors[0].line, -1);
        EXPECT_FALSE(out.shaderErrors->errors[0].warning);
    }
}

TEST(GpuProgramParameters, BuiltinMatricesTakeASlotNotAValue)
{
    GpuProgramParameters p;
    p.AddMatrixParam("glstate_matrix_mvp", 7, 4, 4, nullptr);
    EXPECT_EQ(p.GetValuesSize(), 0);
    EXPECT_EQ(p.GetBuiltinParams().matrices[kShaderInstanceMatMVP].location, 7);
    EXPECT_EQ(p.GetStatus(), GpuProgramParameters::kStatusNew);
    p.AddVectorParam("quarn_Scale", 3, kShaderParamFloat, 4, nullptr);
    EXPECT_EQ(p.GetBuiltinParams().scale.location, 3);
    EXPECT_EQ(p.GetValuesSize(), 0);
    p.AddMatrixParam("_MyMatrix3", 2, 3, 3, nullptr);
    EXPECT_EQ(p.GetValuesSize(), 68);
    p.AddBufferParam("_Buffer", 0, nullptr);
    EXPECT_EQ(p.GetValuesSize(), 72);
}

TEST(GpuProgramParameters, UsedNamesCountTheirBytesOnce)
{
    UsedPropertyNames used;
    GpuProgramParameters p;
    p.AddVectorParam("_Color", 0, kShaderParamFloat, 4, &used);
    p.AddMatrixParam("_Mat", 1, 4, 4, &used);
    p.AddTextureParam("_MainTex", 0, -1, kTexDim2D, &used);
    GpuProgramParameters q;
    q.AddVectorParam("_Color", 5, kShaderParamFloat, 4, &used);
    q.AddVectorParam("quarn_LightColor0", 6, kShaderParamFloat, 4, &used); // built-in: not a used name
    EXPECT_EQ(used.names.size(), 3u);
    EXPECT_EQ(used.byteTotal, 16 + 64 + 80); // vector, matrix, texture
}

// The same parameters added in either order pack the same values buffer.
TEST(GpuProgramParameters, PackingIsIndependentOfTheOrderOfDiscovery)
{
    Chromaton::PropertySheet sheet;
    sheet.SetVector(Name("_PackA"), 1, 2, 3, 4);
    sheet.SetFloat(Name("_PackB"), 5);
    const float m[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    sheet.SetMatrix(Name("_PackM"), m);
    GpuProgramParameters one, two;
    one.AddVectorParam("_PackA", 0, kShaderParamFloat, 4, nullptr);
    one.AddVectorParam("_PackB", 1, kShaderParamFloat, 1, nullptr);
    one.AddMatrixParam("_PackM", 2, 3, 3, nullptr);
    two.AddMatrixParam("_PackM", 2, 3, 3, nullptr);
    two.AddVectorParam("_PackB", 1, kShaderParamFloat, 1, nullptr);
    two.AddVectorParam("_PackA", 0, kShaderParamFloat, 4, nullptr);
    ASSERT_EQ(one.GetValuesSize(), 16 + 16 + 68);
    std::vector<uint8_t> a(size_t(one.GetValuesSize()), 0xCD), b(size_t(two.GetValuesSize()), 0xCD);
    uint8_t* endA = one.PrepareValues(&sheet, a.data(), a.data(), nullptr, nullptr);
    uint8_t* endB = two.PrepareValues(&sheet, b.data(), b.data(), nullptr, nullptr);
    EXPECT_EQ(endA - a.data(), 16 + 16 + 68);
    EXPECT_EQ(endB - b.data(), endA - a.data());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size()), 0);
    // Lower interned name first: _PackA (interned first), then _PackB, then _PackM.
    float v[4];
    std::memcpy(v, a.data(), 16);
    EXPECT_EQ(v[3], 4.0f);
    std::memcpy(v, a.data() + 16, 16);
    EXPECT_EQ(v[0], 5.0f);
    EXPECT_EQ(v[1], 0.0f);
    int32_t count = 0;
    std::memcpy(&count, a.data() + 32, 4);
    EXPECT_EQ(count, 16); // a 3×3 parameter packed with the count the sheet returns
    EXPECT_EQ(one.GetStatus(), GpuProgramParameters::kStatusReady);
}

TEST(GpuProgramParameters, TextureLookupNeedsTheRightDimension)
{
    GpuProgramParameters p;
    p.AddTextureParam("_Cube", 1, -1, kTexDimCUBE, nullptr);
    EXPECT_NE(p.FindTextureParam(Name("_Cube"), kTexDimCUBE), nullptr);
    EXPECT_EQ(p.FindTextureParam(Name("_Cube"), kTexDim2D), nullptr);
}

TEST(GlslSplit, SectionsFollowNestedConditionals)
{
    const std::string source = "uniform vec4 c;\n#ifdef VERTEX\n#if A\nx\n#endif\nv\n#endif\n#ifdef FRAGMENT\nf\n#endif\ntail\n";
    std::string vs, fs, common;
    SplitGLSLSource(source, vs, fs, common);
    EXPECT_EQ(vs, "\n#if A\nx\n#endif\nv\n");
    EXPECT_EQ(fs, "\nf\n");
    EXPECT_EQ(common, "uniform vec4 c;\ntail\n");
    SplitGLSLSource("#ifdef FRAGMENT\nf\n#endif\n", vs, fs, common);
    EXPECT_EQ(vs, "");
    EXPECT_EQ(fs, "\nf\n");
    SplitGLSLSource("#ifdef VERTEX\nunterminated\n", vs, fs, common);
    EXPECT_EQ(vs, "");
}

const char* kColorProgram = "!!GLES\n"
                            "#ifdef VERTEX\n"
                            "attribute vec4 _glesVertex;\n"
                            "uniform mat4 glstate_matrix_mvp;\n"
                            "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                            "#endif\n"
                            "#ifdef FRAGMENT\n"
                            "uniform vec4 _Color;\n"
                            "uniform vec4 lights[3];\n"
                            "uniform sampler2D _MainTex;\n"
                            "void main() { gl_FragColor = _Color + lights[0] * lights[1] * lights[2] + texture2D(_MainTex, vec2(0.5)) * lights[0]; }\n"
                            "#endif\n";

// Only a fragment colour that is the one texture times the vertex colour, passed through
// untouched, has the texel's alpha times the vertex's; anything else could change the alpha.
TEST(GlslProgram, TextureTimesVertexColourIsToldApartFromOtherPrograms)
{
    const std::string vertex = "attribute vec4 _glesVertex;\nattribute vec4 _glesColor;\nattribute vec4 _glesMultiTexCoord0;\n"
                               "uniform mat4 glstate_matrix_mvp;\nvarying lowp vec4 xlv_COLOR;\nvarying mediump vec2 xlv_TEXCOORD0;\n"
                               "void main()\n{\n    gl_Position = glstate_matrix_mvp * _glesVertex;\n    xlv_COLOR = _glesColor;\n"
                               "    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;\n}\n";
    const std::string head = "uniform sampler2D _MainTex;\nvarying lowp vec4 xlv_COLOR;\nvarying mediump vec2 xlv_TEXCOORD0;\n";
    auto fragment = [&](const std::string& body) { return head + "void main()\n{\n    " + body + "\n}\n"; };
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string v = vertex;
        v.replace(v.find(from), from.size(), to);
        return v;
    };
    struct Case
    {
        const char* name;
        std::string vertex, fragment;
        bool expected;
    };
    const Case cases[] = {
        {"texture times colour", vertex, fragment("gl_FragColor = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR;"), true},
        {"colour times texture", vertex, fragment("gl_FragColor = xlv_COLOR*texture2D( _MainTex , xlv_TEXCOORD0 );"), true},
        {"scaled", vertex, fragment("gl_FragColor = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * 2.0;"), false},
        {"alpha set after", vertex, fragment("gl_FragColor = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR; gl_FragColor.a = 0.5;"), false},
        {"biased lookup", vertex, fragment("gl_FragColor = texture2D(_MainTex, xlv_TEXCOORD0, 1.0) * xlv_COLOR;"), false},
        {"texture only", vertex, fragment("gl_FragColor = texture2D(_MainTex, xlv_TEXCOORD0);"), false},
        {"colour tinted in the vertex program", replaced("xlv_COLOR = _glesColor;", "xlv_COLOR = _glesColor * 0.5;"),
         fragment("gl_FragColor = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR;"), false},
        {"colour's alpha written again", replaced("xlv_COLOR = _glesColor;", "xlv_COLOR = _glesColor; xlv_COLOR.a = 0.5;"),
         fragment("gl_FragColor = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR;"), false},
        {"colour from another input", replaced("xlv_COLOR = _glesColor;", "xlv_COLOR = _glesMultiTexCoord0;"),
         fragment("gl_FragColor = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR;"), false},
        {"a macro", vertex, "#define xlv_COLOR vec4(0.5)\n" + fragment("gl_FragColor = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR;"),
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsTextureTimesVertexColor(c.vertex, c.fragment), c.expected) << c.name;
}

TEST(GlslProgram, BuildsBindsAttributesAndFindsUniforms)
{
    CreateGpuProgramOutput out;
    std::unique_ptr<GpuProgram> program(CreateGpuProgramFromSource(kColorProgram, out));
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->IsSupported());
    EXPECT_EQ(program->GetGpuProgramType(), kShaderProgramGLSLES20);
    EXPECT_TRUE(out.perFogModeParamsEnabled);
    ASSERT_NE(out.channelBindings, nullptr);
    EXPECT_EQ(out.channelBindings->sourceForTarget[kVertexCompVertex], kShaderChannelVertex);
    EXPECT_EQ(out.channelBindings->targetMask, 1u << kVertexCompVertex);
    ASSERT_NE(out.params, nullptr);
    GpuProgramParameters& p = *out.params;
    EXPECT_GE(p.GetBuiltinParams().matrices[kShaderInstanceMatMVP].location, 0);
    EXPECT_NE(p.FindValueParam(Name("_Color")), nullptr);
    p.MakeReady();
    // lights[3] becomes lights0, lights1, lights2 at their own locations
    const auto* l0 = p.FindValueParam(Name("lights0"));
    const auto* l2 = p.FindValueParam(Name("lights2"));
    ASSERT_NE(l0, nullptr);
    ASSERT_NE(l2, nullptr);
    EXPECT_NE(l0->index, l2->index);
    EXPECT_NE(p.FindTextureParam(Name("_MainTex"), kTexDim2D), nullptr);
    GetGfxDevice().DestroySubProgram(program.release());
}

TEST(GlslProgram, TheCompilerIsReleasedOnlyAfterFramesWithoutALink)
{
    const auto link = [] {
        // A kept program of the same text would be taken without a link.
        FlushLinkedProgramCache();
        CreateGpuProgramOutput out;
        std::unique_ptr<GpuProgram> program(CreateGpuProgramFromSource(kColorProgram, out));
        EXPECT_TRUE(program && program->IsSupported());
        GetGfxDevice().DestroySubProgram(program.release());
    };
    const auto held = [] { return g_FramesSinceShaderProgramLink.load() >= 0; };
    // Frames without any link since the last release change nothing.
    g_FramesSinceShaderProgramLink = -1;
    ReleaseShaderCompilerWhenIdle();
    EXPECT_FALSE(held());

    link();
    for (int frame = 1; frame < kShaderCompilerIdleFrames / 2; ++frame)
        ReleaseShaderCompilerWhenIdle();
    // A link within the burst starts the count again.
    link();
    for (int frame = 1; frame < kShaderCompilerIdleFrames; ++frame)
    {
        ReleaseShaderCompilerWhenIdle();
        ASSERT_TRUE(held()) << "released after " << frame << " idle frames";
    }
    ReleaseShaderCompilerWhenIdle();
    EXPECT_FALSE(held());
    // The released compiler comes back for the next program.
    link();
    EXPECT_TRUE(held());
}

// Once the compiler is released, the code generator's library pages are no longer resident,
// and a program made and drawn after that still draws right (its pages come back).
TEST(GlslProgram, TheReleasedCompilerLetsItsCodePagesGoAndStillDraws)
{
    GfxDeviceGLES20& d = Device();
    const auto draw = [&d](float red, float green) {
        FlushLinkedProgramCache();
        CreateGpuProgramOutput out;
        GpuProgram* program = CreateGpuProgramFromSource(kColorProgram, out);
        EXPECT_TRUE(program && program->IsSupported());
        if (!program)
            return RGBA{};
        ResetForDrawing();
        ClearTo(0, 0, 0, 1);
        Chromaton::PropertySheet sheet;
        sheet.SetVector(Name("_Color"), red, green, 0.0f, 1.0f);
        std::vector<uint8_t> values(size_t(out.params->GetValuesSize()));
        out.params->PrepareValues(&sheet, values.data(), values.data(), nullptr, nullptr);
        GpuProgram* programs[kShaderTypeCount] = {nullptr, program};
        GpuProgramParameters* paramTable[kShaderTypeCount] = {nullptr, out.params};
        const uint8_t* buffers[kShaderTypeCount] = {nullptr, values.data()};
        d.SetShaders(programs, paramTable, buffers);
        const float white[4] = {1, 1, 1, 1};
        ImmediateRect(0, 0, 16, 16, 0, white);
        const RGBA p = ReadPixel(8, 8);
        d.DestroySubProgram(program);
        return p;
    };
    EXPECT_EQ(draw(0.0f, 1.0f), (RGBA{0, 255, 0, 255}));
    const long before = ResidentDriverCompilerKilobytes();
    if (before < 1024)
        GTEST_SKIP() << "the driver generates no code through " << kDriverCompilerLibrary << " (" << before << " KB resident)";
    for (int frame = 0; frame < kShaderCompilerIdleFrames; ++frame)
        ReleaseShaderCompilerWhenIdle();
    ASSERT_LT(g_FramesSinceShaderProgramLink.load(), 0) << "not released";
    const long after = ResidentDriverCompilerKilobytes();
    EXPECT_LT(after, before / 4) << before << " KB before the release, " << after << " KB after";
    // A new program, another colour: the driver compiles and draws again.
    EXPECT_EQ(draw(1.0f, 0.0f), (RGBA{255, 0, 0, 255}));
}

#if defined(__GLIBC__)
// The resident pages among those wholly inside [block, block + bytes).
static size_t ResidentInside(void* block, size_t bytes)
{
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (uintptr_t(block) + page - 1) & ~(page - 1);
    const uintptr_t end = (uintptr_t(block) + bytes) & ~(page - 1);
    if (end <= begin)
        return 0;
    std::vector<unsigned char> resident((end - begin) / page);
    if (mincore(reinterpret_cast<void*>(begin), end - begin, resident.data()) != 0)
        return 0;
    size_t n = 0;
    for (unsigned char r : resident)
        n += r & 1;
    return n;
}
#endif

// Memory freed while the compiler is idle does not stay resident for good: the renderer's
// streamed vertex blocks (1 MB each, a new one every half minute at rest) are carved from
// free heap memory, the one each replaces is freed just after, and without the idle frames'
// release the heap grew by a block at a time on a screen left alone.
TEST(GlslProgram, HeapPagesFreedWhileTheCompilerIsIdleGoBackWithTheIdleFramesRelease)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "no C library heap to trim";
#else
    g_FramesSinceShaderProgramLink = -1;
    g_IdleFramesSinceDriverPagesDropped = 0;
    // Blocks held apart by small ones, so that freeing them leaves holes inside the heap (the
    // heap's end is given back on free anyway).
    constexpr int kBlocks = 16;
    constexpr size_t kBytes = 96 * 1024;
    void* blocks[kBlocks];
    void* fences[kBlocks];
    for (int i = 0; i < kBlocks; ++i)
    {
        blocks[i] = __libc_malloc(kBytes);
        fences[i] = __libc_malloc(64);
        ASSERT_TRUE(blocks[i] && fences[i]);
        std::memset(blocks[i], 1, kBytes);
    }
    size_t touched = 0;
    for (void* b : blocks)
        touched += ResidentInside(b, kBytes);
    for (void* b : blocks)
        __libc_free(b);
    size_t freed = 0;
    for (void* b : blocks)
        freed += ResidentInside(b, kBytes);
    EXPECT_GT(freed, touched / 2) << "freed holes stay resident until they are given back";
    for (int frame = 1; frame < kDriverCompilerIdleDropFrames; ++frame)
        ReleaseShaderCompilerWhenIdle();
    ReleaseShaderCompilerWhenIdle();
    size_t after = 0;
    for (void* b : blocks)
        after += ResidentInside(b, kBytes);
    for (void* f : fences)
        __libc_free(f);
    EXPECT_LT(after, touched / 8) << touched << " pages touched, " << freed << " resident after the free, " << after
                                  << " after the idle frames";
#endif
}

// The renderer builds a variant of a program for each new draw state, with no link: the code
// generator's pages that brings back are let go again after the idle frames, and the variant
// and the program still draw right.
TEST(GlslProgram, CodePagesAVariantBringsBackWithoutALinkAreLetGoWhileTheCompilerIsIdle)
{
    GfxDeviceGLES20& d = Device();
    CreateGpuProgramOutput out;
    std::unique_ptr<GpuProgram> program(CreateGpuProgramFromSource(kColorProgram, out));
    ASSERT_TRUE(program && program->IsSupported());
    Chromaton::PropertySheet sheet;
    sheet.SetVector(Name("_Color"), 0.0f, 1.0f, 0.0f, 0.5f);
    std::vector<uint8_t> values(size_t(out.params->GetValuesSize()));
    out.params->PrepareValues(&sheet, values.data(), values.data(), nullptr, nullptr);
    const auto draw = [&](const GfxBlendState& blend) {
        ResetForDrawing();
        ClearTo(0, 0, 1, 1);
        d.SetBlendState(d.CreateBlendState(blend), 0);
        GpuProgram* programs[kShaderTypeCount] = {nullptr, program.get()};
        GpuProgramParameters* paramTable[kShaderTypeCount] = {nullptr, out.params};
        const uint8_t* buffers[kShaderTypeCount] = {nullptr, values.data()};
        d.SetShaders(programs, paramTable, buffers);
        const float white[4] = {1, 1, 1, 1};
        ImmediateRect(0, 0, 16, 16, 0, white);
        return ReadPixel(8, 8);
    };
    EXPECT_EQ(draw(GfxBlendState())[1], 255);
    for (int frame = 0; frame < kShaderCompilerIdleFrames; ++frame)
        ReleaseShaderCompilerWhenIdle();
    ASSERT_LT(g_FramesSinceShaderProgramLink.load(), 0) << "not released";
    const long released = ResidentDriverCompilerKilobytes();

    // Half-alpha blending over blue: a new variant of the same program.
    GfxBlendState alpha;
    alpha.srcBlend = alpha.srcBlendAlpha = kBlendSrcAlpha;
    alpha.dstBlend = alpha.dstBlendAlpha = kBlendOneMinusSrcAlpha;
    const RGBA blended = draw(alpha);
    EXPECT_NEAR(blended[1], 128, 1);
    EXPECT_NEAR(blended[2], 128, 1);
    const long variant = ResidentDriverCompilerKilobytes();
    if (variant < released + 1024)
        GTEST_SKIP() << "the variant brought back no code pages of " << kDriverCompilerLibrary << " (" << released << " KB, then "
                     << variant << " KB)";
    ASSERT_LT(g_FramesSinceShaderProgramLink.load(), 0) << "a variant is no link";
    for (int frame = 0; frame < kDriverCompilerIdleDropFrames; ++frame)
        ReleaseShaderCompilerWhenIdle();
    const long after = ResidentDriverCompilerKilobytes();
    EXPECT_LT(after, variant / 4) << variant << " KB after the variant, " << after << " KB after the idle frames";
    EXPECT_NEAR(draw(alpha)[1], 128, 1);
    d.DestroySubProgram(program.release());
}

TEST(GlslProgram, MoreSamplersThanUnitsIsNotSupported)
{
    std::string text = "!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nvoid main() { gl_Position = _glesVertex; }\n#endif\n"
                       "#ifdef FRAGMENT\n";
    for (int i = 0; i < 9; ++i)
        text += "uniform sampler2D s" + std::to_string(i) + ";\n";
    text += "void main() { gl_FragColor = vec4(0.0)";
    for (int i = 0; i < 9; ++i)
        text += " + texture2D(s" + std::to_string(i) + ", vec2(0.5))";
    text += "; }\n#endif\n";
    CreateGpuProgramOutput out;
    std::unique_ptr<GpuProgram> program(CreateGpuProgramFromSource(text.c_str(), out));
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(out.params->GetTextureParams().size(), 9u);
    EXPECT_FALSE(program->IsSupported());
    GetGfxDevice().DestroySubProgram(program.release());
}

TEST(GlslProgram, CompileErrorsAreReportedAndUnsupported)
{
    CreateGpuProgramOutput out;
    LogCapture capture;
    std::unique_ptr<GpuProgram> program(
        CreateGpuProgramFromSource("!!GLES\n#ifdef VERTEX\nvoid main() { gl_Position = nonsense; }\n#endif\n#ifdef FRAGMENT\nvoid main() {}\n#endif\n", out));
    const std::string err = capture.Text();
    ASSERT_NE(program, nullptr);
    EXPECT_FALSE(program->IsSupported());
    EXPECT_NE(err.find("-------- failed compiling vertex program:"), std::string::npos);
    EXPECT_NE(err.find("-------- GLSL error: "), std::string::npos);
    GetGfxDevice().DestroySubProgram(program.release());
}

TEST(GlslProgram, TangentNeedsTwoMentions)
{
    const char* once = "!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\n// TANGENT\nvoid main() { gl_Position = _glesVertex; }\n#endif\n"
                       "#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n";
    const char* twice = "!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesTANGENT;\n"
                        "void main() { gl_Position = _glesVertex + _glesTANGENT * 0.0; }\n#endif\n"
                        "#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n";
    for (const auto& c : {std::make_pair(once, false), std::make_pair(twice, true)})
    {
        CreateGpuProgramOutput out;
        std::unique_ptr<GpuProgram> program(CreateGpuProgramFromSource(c.first, out));
        ASSERT_NE(program, nullptr);
        EXPECT_TRUE(program->IsSupported());
        const bool bound = out.channelBindings->sourceForTarget[kVertexCompTexCoord2] == kShaderChannelTangent;
        EXPECT_EQ(bound, c.second);
        GetGfxDevice().DestroySubProgram(program.release());
    }
}

// Binds the program with its values taken from the sheet (and, when given, the renderer's own
// values) and draws a white 16×16 quad; answers the colour at its middle.
RGBA DrawQuadWithProgram(GfxDeviceGLES20& d, GpuProgram* program, GpuProgramParameters* params, const Chromaton::PropertySheet& sheet,
                         const MaterialPropertyBlock* own)
{
    std::vector<uint8_t> values(size_t(params->GetValuesSize()));
    params->PrepareValues(&sheet, values.data(), values.data(), nullptr, nullptr);
    GpuProgram* programs[kShaderTypeCount] = {nullptr, program};
    GpuProgramParameters* paramTable[kShaderTypeCount] = {nullptr, params};
    const uint8_t* buffers[kShaderTypeCount] = {nullptr, values.data()};
    d.SetShaders(programs, paramTable, buffers);
    EXPECT_TRUE(d.IsShaderActive(kShaderVertex));
    if (own)
        d.SetMaterialProperties(*own);
    const float white[4] = {1, 1, 1, 1};
    ImmediateRect(0, 0, 16, 16, 0, white);
    return ReadPixel(8, 8);
}

// Draws a quad with a "!!GLES" program and checks the colour it writes, without fog and
// with each fog variant.
TEST(GlslProgram, DrawsWithPackedValuesAndFogVariants)
{
    GfxDeviceGLES20& d = Device();
    CreateGpuProgramOutput out;
    GpuProgram* program = CreateGpuProgramFromSource(kColorProgram, out);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    std::unique_ptr<GpuProgramParameters> perFog[kFogModeCount];
    Chromaton::PropertySheet sheet;
    sheet.SetVector(Name("_Color"), 0.0f, 1.0f, 0.0f, 1.0f);
    for (int fog = 0; fog < kFogModeCount; ++fog)
    {
        ResetForDrawing();
        ClearTo(0, 0, 0, 1);
        GpuProgramParameters* params = out.params;
        if (fog > 0)
        {
            perFog[fog] = std::make_unique<GpuProgramParameters>();
            params = perFog[fog].get();
            ASSERT_EQ(d.PrepareProgramForFog(program, fog, params, out.channelBindings), fog) << fog;
            GfxFogParams fogParams;
            fogParams.mode = fog;
            fogParams.start = fogParams.end = 10; // linear fog with no range: factor z·0 + 0
            fogParams.density = 0;                // exponential fog with no density: no fog
            fogParams.color[0] = 1;
            fogParams.color[3] = 1;
            d.EnableFog(fogParams);
        }
        const RGBA p = DrawQuadWithProgram(d, program, params, sheet, nullptr);
        if (fog == kFogLinear)
            EXPECT_EQ(p, (RGBA{255, 0, 0, 255})) << "linear fog with start = end is all fog colour";
        else
            EXPECT_EQ(p, (RGBA{0, 255, 0, 255})) << "fog mode " << fog;
        d.DisableFog();
    }
    d.DestroySubProgram(program);
    EXPECT_FALSE(d.IsShaderActive(kShaderVertex));
}

// A program made again from the texts of one that went away (a scene left and entered again)
// takes the kept program and its fog variant without a link, draws with the values it is given
// now, and binds its attributes as before; another text links its own, and the store keeps a
// bounded number, each text once.
TEST(GlslProgram, AProgramOfTheSameTextsIsTakenFromTheStoreWithoutALink)
{
    GfxDeviceGLES20& d = Device();
    FlushLinkedProgramCache();
    struct Made
    {
        GpuProgram* program;
        CreateGpuProgramOutput out;
    };
    const auto make = [](const char* text, bool& linked) {
        g_FramesSinceShaderProgramLink = -1;
        auto m = std::make_unique<Made>();
        m->program = CreateGpuProgramFromSource(text, m->out);
        linked = g_FramesSinceShaderProgramLink.load() >= 0;
        return m;
    };
    const auto drawn = [&d](Made& m, float red, float green, int fog) {
        Chromaton::PropertySheet sheet;
        sheet.SetVector(Name("_Color"), red, green, 0.0f, 1.0f);
        GpuProgramParameters* params = m.out.params;
        std::unique_ptr<GpuProgramParameters> fogParams;
        ResetForDrawing();
        ClearTo(0, 0, 0, 1);
        if (fog > 0)
        {
            fogParams = std::make_unique<GpuProgramParameters>();
            params = fogParams.get();
            EXPECT_EQ(d.PrepareProgramForFog(m.program, fog, params, m.out.channelBindings), fog);
            GfxFogParams f;
            f.mode = fog;
            f.density = 0; // no fog at all: the program's own colour
            d.EnableFog(f);
        }
        const RGBA p = DrawQuadWithProgram(d, m.program, params, sheet, nullptr);
        d.DisableFog();
        return p;
    };
    bool linked = false;
    std::unique_ptr<Made> first = make(kColorProgram, linked);
    ASSERT_TRUE(first->program && first->program->IsSupported());
    EXPECT_TRUE(linked);
    EXPECT_EQ(drawn(*first, 0.0f, 1.0f, 0), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(drawn(*first, 0.0f, 1.0f, kFogExp), (RGBA{0, 255, 0, 255}));
    const uint32_t program = static_cast<GpuProgramGL*>(first->program)->GetGLProgram(0);
    d.DestroySubProgram(first->program);
    EXPECT_EQ(LinkedProgramCacheCount(), 2u) << "the program and its fog variant are kept";

    std::unique_ptr<Made> again = make(kColorProgram, linked);
    ASSERT_TRUE(again->program && again->program->IsSupported());
    EXPECT_FALSE(linked) << "the same texts link nothing";
    EXPECT_EQ(static_cast<GpuProgramGL*>(again->program)->GetGLProgram(0), program);
    EXPECT_EQ(again->out.channelBindings->targetMask, 1u << kVertexCompVertex) << "its attributes bound as before";
    EXPECT_NE(again->out.params->FindTextureParam(Name("_MainTex"), kTexDim2D), nullptr) << "its uniforms found again";
    EXPECT_EQ(drawn(*again, 1.0f, 0.0f, 0), (RGBA{255, 0, 0, 255})) << "drawn with the values given now";
    g_FramesSinceShaderProgramLink = -1;
    EXPECT_EQ(drawn(*again, 1.0f, 0.0f, kFogExp), (RGBA{255, 0, 0, 255}));
    EXPECT_LT(g_FramesSinceShaderProgramLink.load(), 0) << "the fog variant was taken too";
    EXPECT_EQ(LinkedProgramCacheCount(), 0u);

    // A second program of the same texts while the first lives links its own; only one of
    // them is kept.
    std::unique_ptr<Made> twin = make(kColorProgram, linked);
    EXPECT_TRUE(linked);
    d.DestroySubProgram(again->program);
    d.DestroySubProgram(twin->program);
    EXPECT_EQ(LinkedProgramCacheCount(), 2u);

    // Other texts link; the store keeps the newest, up to its capacity.
    for (size_t i = 0; i < kLinkedProgramCacheCapacity + 3; ++i)
    {
        const std::string text = std::string(kColorProgram) + "// " + std::to_string(i) + "\n";
        std::unique_ptr<Made> other = make(text.c_str(), linked);
        EXPECT_TRUE(linked) << i;
        d.DestroySubProgram(other->program);
    }
    EXPECT_EQ(LinkedProgramCacheCount(), kLinkedProgramCacheCapacity);
    d.DestroySubProgram(make(kColorProgram, linked)->program);
    EXPECT_TRUE(linked) << "the oldest went first";
    FlushLinkedProgramCache();
    EXPECT_EQ(LinkedProgramCacheCount(), 0u);
}

// A renderer's own properties go to the program variant that draws, through that variant's
// record of what it holds: after a fog draw with the renderer's own colour, a fog draw without
// it shows the material's colour again (the record must not still say the material's).
TEST(GlslProgram, PendingPropertiesReachTheFogVariantThatDraws)
{
    GfxDeviceGLES20& d = Device();
    CreateGpuProgramOutput out;
    GpuProgram* program = CreateGpuProgramFromSource(kColorProgram, out);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    Chromaton::PropertySheet sheet;
    sheet.SetVector(Name("_Color"), 1.0f, 0.0f, 0.0f, 1.0f); // the material says red
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    MaterialPropertyBlock own; // the renderer says green
    own.AddVector(Name("_Color"), green, 4);
    GpuProgramParameters expParams;
    ASSERT_EQ(d.PrepareProgramForFog(program, kFogExp, &expParams, out.channelBindings), kFogExp);
    struct Draw
    {
        int fog;
        bool ownColour;
    };
    const Draw draws[] = {{0, true}, {0, false}, {kFogExp, true}, {kFogExp, false}, {0, true}, {kFogExp, true}, {0, false}, {kFogExp, false}};
    int step = 0;
    for (const Draw& draw : draws)
    {
        ResetForDrawing();
        ClearTo(0, 0, 0, 1);
        GpuProgramParameters* params = draw.fog ? &expParams : out.params;
        if (draw.fog)
        {
            GfxFogParams fogParams;
            fogParams.mode = draw.fog;
            fogParams.density = 0; // exponential fog with no density: no fog
            d.EnableFog(fogParams);
        }
        const RGBA expected = draw.ownColour ? RGBA{0, 255, 0, 255} : RGBA{255, 0, 0, 255};
        EXPECT_EQ(DrawQuadWithProgram(d, program, params, sheet, draw.ownColour ? &own : nullptr), expected)
            << "draw " << step << ", fog mode " << draw.fog;
        d.DisableFog();
        ++step;
    }
    d.DestroySubProgram(program);
}

// Both forms of the fog rewrite, for every fog kind, give sources that Mesa compiles and links.
TEST(GlslProgram, FogPatchedSourcesCompileInBothForms)
{
    std::string vsBase, fsBase, common;
    SplitGLSLSource(kColorProgram + 6, vsBase, fsBase, common);
    for (bool premultiplied : {true, false})
        for (int kind = 0; kind <= 3; ++kind)
        {
            std::string vs = common + vsBase, fs = common + fsBase;
            ASSERT_TRUE(PatchGLSLFog(vs, fs, kind, premultiplied));
            LogCapture capture;
            const uint32_t v = CompileGLSLShader(GL_VERTEX_SHADER, vs);
            const uint32_t f = CompileGLSLShader(GL_FRAGMENT_SHADER, "precision mediump float;\n" + fs);
            EXPECT_NE(v, 0u) << kind << premultiplied << capture.Text();
            EXPECT_NE(f, 0u) << kind << premultiplied << capture.Text();
            GLuint program = glCreateProgram();
            glAttachShader(program, v);
            glAttachShader(program, f);
            glLinkProgram(program);
            GLint linked = 0;
            glGetProgramiv(program, GL_LINK_STATUS, &linked);
            EXPECT_TRUE(linked) << kind << premultiplied;
            if (kind > 0)
            {
                EXPECT_NE(glGetUniformLocation(program, "_quarn_FogParams"), -1) << kind << premultiplied;
            }
            glDeleteProgram(program);
            glDeleteShader(v);
            glDeleteShader(f);
        }
}

TEST(UniformCache, SendsOnlyChangedValues)
{
    UniformValueCache cache;
    cache.Create(4);
    float stored[4];
    std::memcpy(stored, cache.values[2], sizeof(stored));
    const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    Device().UseGLProgram(0);
    SetUniform4(&cache, false, 2, color); // no program bound: GL refuses the call, the cache records it
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
    EXPECT_EQ(std::memcmp(cache.values[2], color, sizeof(color)), 0);
    EXPECT_NE(std::memcmp(stored, color, sizeof(color)), 0);
}
} // namespace
