// Applying a cached "!!GLES" pass (itself and through a material) against the device calls it
// ends in, made directly; and parsing the built-in shader texts against scanning them alone.
// Headless Mesa context.
#include "Platform/EAGL/GLContext.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/ShaderLanguage/RuntimeShader.h"
#include "Runtime/ShaderLanguage/ShaderErrors.h"
#include "Runtime/ShaderLanguage/ShaderParserInternal.h"
#include "Runtime/ShaderLanguage/ShaderProgram.h"
#include "ShaderParser.hpp"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// One text holds both stages, told apart by the VERTEX and FRAGMENT defines, so a single "vp"
// program is enough. The fixture and the material benchmark both build from it, which keeps their
// passes comparable.
const char kSpriteText[] = R"(Shader "Bench/Sprite" {
Properties { _MainTex ("T", 2D) = "white" {} _Color ("C", Color) = (1,1,1,1) }
SubShader { Pass { Cull Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha
  Program "vp" { SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying mediump vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
varying mediump vec2 uv;
void main() { gl_FragColor = texture2D(_MainTex, uv) * _Color; }
#endif
" } } } } })";

// Holds a parsed shader, its property sheet and the hash under which the state blocks were made.
// The pass pointer belongs to the shader and is valid only as long as the shader lives.
struct Fixture
{
    std::unique_ptr<Chromaton::Shader> shader;
    std::unique_ptr<Chromaton::PropertySheet> sheet;
    Chromaton::Pass* pass = nullptr;
    uint32_t hash = 0;

    // The order matters: the sheet is made from the shader, the hash is computed from the sheet,
    // and the state blocks are created under that hash. ApplyPass is later given the same hash and
    // sheet, so it finds the blocks already there.
    Fixture()
    {
        ShaderErrors errors;
        Chromaton::ParserShader* tree = nullptr;
        // The size leaves out the terminating zero of the array. The parse tree comes back through
        // the pointer and is the caller's to delete; the shader is used on without it.
        shader.reset(Chromaton::ParseAndCreateShader(kSpriteText, sizeof(kSpriteText) - 1, nullptr, false, &tree, errors,
                                                     kGfxRendererOpenGLES20));
        delete tree;
        shader->SelectActiveSubShader();
        sheet.reset(shader->CreatePropertySheet());
        hash = Chromaton::ComputePropertiesHash(shader->stateProperties, sheet.get());
        shader->CreateStateBlocks(hash, sheet.get());
        pass = shader->GetActiveSubShader().GetPass(0);
    }
};

// Built on first use and not during static initialisation, because main must have created the
// context and the graphics device by then.
Fixture& GetFixture()
{
    static Fixture f;
    return f;
}

void BM_ApplyCachedGlesPass(benchmark::State& state)
{
    // Fetched before the loop, so parsing and creating the state blocks never count towards the
    // time.
    Fixture& f = GetFixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.pass->ApplyPass(f.hash, f.sheet.get()));
}
BENCHMARK(BM_ApplyCachedGlesPass);

// The same pass set through a material, as renderers do.
void BM_MaterialSetPass(benchmark::State& state)
{
    // A function static, so the shader is parsed once even when the library calls this function
    // again with a larger iteration count.
    static Shader* shader = [] {
        Shader* s = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        s->SetScript(kSpriteText);
        return s;
    }();
    static Material* material = Material::CreateMaterial(*shader, 0);
    // Read after SetScript has run and outside the loop, so the loop measures SetPass alone.
    const int subShader = shader->GetActiveSubShaderIndex();
    for (auto _ : state)
        benchmark::DoNotOptimize(material->SetPass(0, subShader));
}
BENCHMARK(BM_MaterialSetPass);

// What applying that pass comes down to, called on the device directly: fog off, the
// program with its values packed from the sheet, lighting, material and colour, and the
// four state objects.
void BM_DirectDeviceCalls(benchmark::State& state)
{
    Fixture& f = GetFixture();
    GfxDeviceGLES20& d = static_cast<GfxDeviceGLES20&>(GetGfxDevice());
    // Takes the variant from the fixture's own pass, so the program and parameters are the ones
    // BM_ApplyCachedGlesPass works with.
    Chromaton::SubProgram* v = f.pass->state.programs[kShaderVertex]->ChooseVariant();
    GpuProgramParameters* params = v->params[0];
    // Sized once from the parameters. The loop overwrites the same buffer, so no allocation is
    // timed.
    std::vector<uint8_t> values(size_t(params->GetValuesSize()));
    // The first cache entry exists because the fixture's constructor called CreateStateBlocks. It
    // is held by reference, so nothing here may change the cache while the loop runs.
    const Chromaton::PassStateCacheEntry& e = f.pass->state.cache[0];
    // Slot 0 is null, slot 1 holds the program, and the language sets the remaining slots to null.
    // The parameter and buffer tables below must use the same slots.
    GpuProgram* programs[kShaderTypeCount] = {nullptr, v->program};
    GpuProgramParameters* paramTable[kShaderTypeCount] = {nullptr, params};
    const ColorRGBAf white(1, 1, 1, 1), black(0, 0, 0, 1);
    for (auto _ : state)
    {
        d.DisableFog();
        // Repeated in every iteration, since packing the sheet's values is part of the cost being
        // compared.
        params->PrepareValues(f.sheet.get(), values.data(), values.data(), nullptr, nullptr);
        const uint8_t* buffers[kShaderTypeCount] = {nullptr, values.data()};
        d.SetShaders(programs, paramTable, buffers);
        d.SetFFLighting(false, false, 0);
        d.SetMaterial(black, black, black, black, 0);
        d.SetColor(black);
        d.SetBlendState(e.blend, 0);
        d.SetDepthState(e.depth);
        d.SetRasterState(e.raster);
        d.SetStencilState(e.stencil, 0);
        benchmark::DoNotOptimize(d.IsShaderActive(kShaderFragment));
    }
}
BENCHMARK(BM_DirectDeviceCalls);

// The files are read on the first call only, and both text benchmarks then share the strings. Each
// calls this ahead of its loop, which keeps disk access out of the time.
std::vector<std::string>& BuiltinTexts()
{
    static std::vector<std::string> texts;
    if (texts.empty())
        for (const char* name : {"builtin-Diffuse.shader", "builtin-Hidden-BlitCopy.shader", "builtin-Sprites-Default.shader",
                                 "builtin-Unlit-Texture.shader"})
        {
            std::ifstream in(std::string(QUARN_SHADER_CORPUS) + "/" + name);
            std::stringstream s;
            s << in.rdbuf();
            texts.push_back(s.str());
        }
    return texts;
}

void BM_ParseBuiltinShaderTexts(benchmark::State& state)
{
    const auto& texts = BuiltinTexts();
    for (auto _ : state)
        for (const std::string& t : texts)
        {
            ShaderErrors errors;
            // The tree is freed at the end of each round, so the time covers building and deleting
            // it.
            std::unique_ptr<Chromaton::ParserShader> tree(Chromaton::ParseShaderText(t.data(), t.size(), kGfxRendererOpenGLES20, errors));
            benchmark::DoNotOptimize(tree.get());
        }
}
BENCHMARK(BM_ParseBuiltinShaderTexts);

void BM_ScanBuiltinShaderTexts(benchmark::State& state)
{
    const auto& texts = BuiltinTexts();
    ShaderErrors errors;
    // The scan goes round ParseShaderText, which is handed its error list as an argument, so the
    // list is put into the parser globals by hand.
    Chromaton::GetParserGlobals().errors = &errors;
    for (auto _ : state)
        for (const std::string& t : texts)
        {
            ShaderLexerBegin(t.data(), t.size());
            // yylex returns 0 at the end of the input, which ends the loop. Identifiers, strings
            // and bracket names carry allocated text that whoever takes the token must free; here
            // that is this loop.
            for (int token = yylex(); token > 0; token = yylex())
                if (token == IDENTIFIER || token == STRING || token == BRACKET_NAME)
                    ShaderLexerFreeText(yylval.str);
            ShaderLexerEnd();
        }
    // The list is a local of this function, so the global pointer must not outlive it.
    Chromaton::GetParserGlobals().errors = nullptr;
}
BENCHMARK(BM_ScanBuiltinShaderTexts);
} // namespace

int main(int argc, char** argv)
{
    Quarn::GLContextOptions options;
    options.width = 64;
    options.height = 64;
    options.headless = true;
    // Static, so the context lasts beyond the end of main and is still there while the benchmarks
    // and their static fixtures use it.
    static Quarn::GLContext context;
    if (!context.Create(options))
    {
        std::fprintf(stderr, "no GL context: %s\n", context.Error().c_str());
        return 1;
    }
    // Needs the context created above, and must come before the benchmarks run, since they fetch
    // the device and create programs on it.
    if (!InitializeGfxDevice())
        return 1;
    StartObjectModel([] {
        RegisterClassCallbacks_Object();
        RegisterClassCallbacks_EditorExtension();
        RegisterClassCallbacks_NamedObject();
        RegisterClassCallbacks_TextAsset();
        RegisterClassCallbacks_Texture();
        RegisterClassCallbacks_Shader();
        RegisterClassCallbacks_Material();
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
