// The runtime shader: what a shader description is built into after parsing. A `Shader`
// holds subshaders (in text order, fallback subshaders appended), each a list of shared,
// reference-counted passes with tags; it resolves fallbacks and pass references against other
// loaded shaders, drops subshaders the device cannot run, reads the tags the engine acts on
// and selects the active subshader. A `Pass` applies itself to the device for a draw: fog,
// program variants for the current keywords, fixed-function lighting and colours, render
// state objects cached per distinct set of property values, and texture stages.
// Main thread only; parses do not nest.
#pragma once

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/ShaderLanguage/ShaderErrors.h"
#include "Runtime/ShaderLanguage/ShaderKeywords.h"
#include "Runtime/ShaderLanguage/ParseTree.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct ShaderErrors;
struct TextureCombinersHandle;

namespace Chromaton
{
class Program;
class Shader;

enum PassKind
{
    kPassNormal = 0,
    kPassGrab = 2
};

enum LightMode
{
    kLightModeAlways = 0,
    kLightModeVertex,
    kLightModeVertexLM,
    kLightModeVertexLMRGBM,
    kLightModeForwardBase,
    kLightModeForwardAdd,
    kLightModePrePassBase,
    kLightModePrePassFinal,
    kLightModeShadowCaster,
    kLightModeShadowCollector,
    kLightModeCount
};
extern const char* const kLightModeNames[kLightModeCount];

// One state-cache entry: the device state objects for one properties hash.
struct PassStateCacheEntry
{
    uint32_t hash;
    const DeviceBlendState* blend;
    const DeviceDepthState* depth;
    const DeviceRasterState* raster;
    const DeviceStencilState* stencil;
};

// The runtime copy of a pass's parsed render state.
struct PassState
{
    std::vector<PassStateCacheEntry> cache;
    FloatVal alphaTestRef{0, -1};
    FloatVal shininess{0, -1};
    VectorVal color = MakeVectorVal(0, 0, 0, 1);
    VectorVal diffuse = MakeVectorVal(0, 0, 0, 1), ambient = MakeVectorVal(0, 0, 0, 1), specular = MakeVectorVal(0, 0, 0, 1),
              emission = MakeVectorVal(0, 0, 0, 1);
    bool lighting = false;
    bool separateSpecular = false;
    FloatVal fogStart{0, -1}, fogEnd{0, -1}, fogDensity{0, -1};
    VectorVal fogColor = MakeVectorVal(0, 0, 0, 0);
    int fogMode = -1;
    int colorMaterial = 0;
    Program* programs[kParserProgramSlots] = {};
    bool programsFailed = false;
    std::vector<int> stateProperties;
    bool needsOwnHash = false;
    // blend: src, dst, srcAlpha, dstAlpha, opColor, opAlpha, colorMask, alphaTestFunc, alphaToMask
    FloatVal blend[9];
    FloatVal depth[2];  // write, comparison
    FloatVal raster[3]; // cull, depth bias (units), slope-scaled bias (factor)
    // read mask, write mask, then per face (general, front, back): comparison, pass, fail, zfail
    FloatVal stencil[14];
    FloatVal stencilRef{0, -1};

    // Values that name no property, resolved once: applying the pass then hands them to the
    // device as they are.
    struct Literals
    {
        bool material = false; // ambient, diffuse, specular, emission and shininess
        bool color = false;
        bool alphaTestRef = false;
        ColorRGBAf ambient, diffuse, specular, emission, colorValue;
        float shininess = 0, alphaTestRefValue = 0;
    } literals;

    void InitFromParser(const ParserState& s);
    // Every render-state float value, for the property collection and the hash.
    template <class F> void ForEachStateValue(F f) const
    {
        for (const FloatVal& v : blend)
            f(v);
        for (const FloatVal& v : depth)
            f(v);
        for (const FloatVal& v : raster)
            f(v);
        for (const FloatVal& v : stencil)
            f(v);
    }
};

class Pass
{
public:
    Pass();
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void AddRef() { ++m_RefCount; }
    void Release();

    // Applies the pass for a draw; returns the channel bindings the mesh is drawn with, or
    // null (grab passes and passes of other kinds).
    const ShaderChannelBindings* ApplyPass(uint32_t propertiesHash, const PropertySheet* sheet);
    const PassStateCacheEntry& FindOrCreateDeviceStates(uint32_t hash, const PropertySheet* sheet);
    // The pass's identity and the given keyword set (the material's own), then the values of the
    // variants that the global keywords choose.
    uint32_t ComputeFixedStateHash(const ShaderKeywordSet& keywords, const PropertySheet* sheet);
    bool IsSupported(const PropertySheet* sheet);
    uint32_t GetChannels(const PropertySheet* sheet);
    void ReleaseDeviceResources();

    PassState state;
    ShaderChannelBindings channels;
    uint32_t programChannels = 0;
    std::string name;
    int kind = kPassNormal;
    std::vector<ParserTexStage> textureStages;
    TextureCombinersHandle* fixedFunction = nullptr;
    int lightMode = 0; // light-mode index << 16, bit 0 "SOFTVEGETATION" required
    ShaderTagMap tags;
    int grabTexture = -1;
    std::set<int> usedProperties;
    int usedPropertyBytes = 0;

private:
    ~Pass();
    bool ProgramsAndBlendSupported() const;
    int m_RefCount = 1;
    uint32_t m_Identity = 0;
};

class SubShader
{
public:
    SubShader() = default;
    SubShader(const SubShader&) = delete;
    SubShader& operator=(const SubShader&) = delete;
    ~SubShader();

    // Inserts the pass at the front (it becomes pass 0) and takes a reference.
    void AddPass(Pass* pass);
    int GetPassCount() const { return usablePassCount; }
    Pass* GetPass(int i) const { return passes[size_t(i)]; }

    std::vector<Pass*> passes;
    int usablePassCount = 0;
    ShaderTagMap tags;
    uint32_t channels = 0;
    std::vector<int> usedProperties;
    int lod = 0;
    int pathFlags = 0;
    bool hasForwardAdd = false;
    bool forwardAddShadows = false;
    bool onlyShadowPassesLeft = false;
    bool castsShadows = true;
    int shadowCasterPass = -1;
    int shadowCollectorPass = -1;
    int queue = -1;
};

class Shader
{
public:
    Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;
    ~Shader();

    void SelectActiveSubShader();
    int GetTag(int tagID, bool activeOnly) const;
    int GetSubShaderQueue(int index) const;
    const char* FindDependency(const char* name) const;
    PropertySheet* CreatePropertySheet() const;
    void CreateStateBlocks(uint32_t propertiesHash, const PropertySheet* sheet);
    void ReleaseDeviceResources();

    int GetSubShaderCount() const { return int(subShaders.size()); }
    SubShader& GetSubShader(int i) const { return *subShaders[size_t(i)]; }
    SubShader& GetActiveSubShader() const { return *subShaders[size_t(activeSubShader)]; }

    std::vector<SubShader*> subShaders;
    int pathSubShaders[4] = {-1, -1, -1, -1};
    int activeSubShader = 0;
    int queue = 2000;
    int maximumLOD = -1;
    bool ignoreProjector = false;
    std::vector<int> stateProperties;
    PropertySheet* defaultProperties = nullptr;
    std::string customEditor;
    std::string fallback;
    std::vector<std::pair<std::string, std::string>> dependencies;
    bool fallbackOff = false;
};

// Finds another loaded shader by the name written in its text (fallbacks, dependencies,
// UsePass). The asset layer fills it in; `dependencyList` and `baked` are passed through.
typedef Shader* (*FindShaderByNameHook)(const char* name, void* dependencyList, bool baked);
void SetFindShaderByNameHook(FindShaderByNameHook hook);

// Applies a grab pass (the screen into a texture for the passes after it). The material area,
// which sees textures and the render loop's camera, fills it in; without it a grab pass does
// nothing.
typedef void (*ApplyGrabPassHook)(const Pass& pass);
void SetApplyGrabPassHook(ApplyGrabPassHook hook);

// Parses and builds: null when the text does not parse, holds errors, or leaves no
// subshader. The parse tree is handed out for the caller to destroy.
Shader* ParseAndCreateShader(const char* text, size_t length, void* dependencyList, bool baked, ParserShader** outTree,
                             ShaderErrors& errors, int rendererKind);
Shader* BuildShader(const ParserShader& tree, void* dependencyList, bool baked, ShaderErrors& errors);

// Parses a queue tag value ("Transparent+1" is 3001); false when it names no queue.
bool ParseQueue(const char* value, int* outQueue);

// Hash of the float values of the listed properties (0 for an empty list).
uint32_t ComputePropertiesHash(const std::vector<int>& names, const PropertySheet* sheet);

// The render settings' fog mode that passes with fog mode -1 use (0 = off until the render
// settings exist), and the render loop's switch for pass stencil state.
int GetGlobalFogMode();
void SetGlobalFogMode(int mode);
bool IsPassStencilAllowed();
void SetPassStencilAllowed(bool allowed);

// The global maximum shader level of detail.
int GetGlobalMaximumShaderLOD();
void SetGlobalMaximumShaderLOD(int lod);
} // namespace Chromaton
