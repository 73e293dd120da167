// The parse tree of one shader description: what the grammar builds while parsing and what
// the runtime shader is built from before the tree is destroyed. Render state is stored as
// a complete `ParserState` snapshot per pass (each block starts from a copy of the enclosing
// one); values that may be bound to material properties are `FloatVal`/`VectorVal`: a
// literal, or a property looked up when the pass is applied. The tree owns everything below
// its root.
#pragma once

#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct ShaderErrors;

namespace Chromaton
{
// A literal (property -1) or a property reference. Plain data: the grammar carries it on
// its value stack.
struct FloatVal
{
    float val;
    int prop;
};
inline FloatVal MakeFloatVal(float v, int prop = -1) { return FloatVal{v, prop}; }

struct VectorVal
{
    FloatVal x, y, z, w;
    int prop; // whole-vector property, -1 when none
};
inline VectorVal MakeVectorVal(float x, float y, float z, float w)
{
    return VectorVal{MakeFloatVal(x), MakeFloatVal(y), MakeFloatVal(z), MakeFloatVal(w), -1};
}

typedef std::map<int, int> ShaderTagMap;

enum
{
    kParserChannelTargetCount = kVertexCompCount // 29: targets 1-28, 0 never used
};

// Vertex input bindings: source channel per target (-1 unbound).
struct ParserBindChannels
{
    int source[kParserChannelTargetCount];
    uint32_t targetMask = 0;
    uint32_t sourceMask = 0;

    ParserBindChannels();
    // With validate set, an invalid pair is recorded in the error list and not stored.
    void Bind(int sourceChannel, int target, bool validate, ShaderErrors* errors);
    void Merge(const ParserBindChannels& from);
};

bool IsValidChannelBinding(int sourceChannel, int target, ShaderErrors* errors);

struct ParserState
{
    std::string name;
    FloatVal zTest, zWrite, alphaTestFunc, alphaTestRef, shininess, cull, offsetFactor, offsetUnits;
    bool lighting;
    FloatVal alphaToMask;
    FloatVal blendSrc, blendDst, blendSrcAlpha, blendDstAlpha, blendOpColor, blendOpAlpha;
    FloatVal colorMask;
    VectorVal color, diffuse, ambient, specular, emission;
    bool separateSpecular;
    FloatVal stencilPass, stencilFail, stencilZFail, stencilComp;
    FloatVal stencilPassFront, stencilFailFront, stencilZFailFront, stencilCompFront;
    FloatVal stencilPassBack, stencilFailBack, stencilZFailBack, stencilCompBack;
    FloatVal stencilReadMask, stencilWriteMask, stencilRef;
    FloatVal fogStart, fogEnd, fogDensity;
    VectorVal fogColor;
    int fogMode;
    int colorMaterial;
    ParserBindChannels channels;
    ShaderTagMap tags;
    int lod;

    // The root defaults.
    ParserState();
};

struct ParserTexStage
{
    int textureProperty = -1;
    int matrixProperty = -1;
    uint32_t colorCombiner = 0x01010000;
    uint32_t alphaCombiner = 0x01050004;
    VectorVal constantColor = {{0, -1}, {0, -1}, {0, -1}, {0, -1}, -1};
    bool hasConstantColor = false;
};

enum ParserPropertyType
{
    kParserPropColor = 0,
    kParserPropVector = 1,
    kParserPropFloat = 2,
    kParserPropRange = 3,
    kParserPropTexture = 4
};

enum ParserPropertyFlags
{
    kParserPropHideInInspector = 1,
    kParserPropPerRendererData = 2
};

struct ParserTextureDefault
{
    std::string textureMatrix;
    std::string defaultTexture;
    int textureDimension = 5;
    int texGenMode = 0;
};

struct ParserProperty
{
    std::string name;
    std::string description;
    std::vector<std::string> attributes;
    int type = kParserPropFloat;
    int flags = 0;
    float defaultValue[4] = {0, 0, 0, 0};
    std::string textureMatrix;
    std::string defaultTexture;
    int textureDimension = 5;
    int texGenMode = 0;

    ParserProperty(const std::string& name, const std::string& description, int type, const std::vector<std::string>& attributes);
};

typedef std::vector<ParserProperty> ParserPropertyList;

void AddColorProperty(ParserPropertyList& list, const std::string& name, const std::string& description,
                      const std::vector<std::string>& attributes, const float value[4]);
void AddVectorProperty(ParserPropertyList& list, const std::string& name, const std::string& description,
                       const std::vector<std::string>& attributes, const float value[4]);
void AddFloatProperty(ParserPropertyList& list, const std::string& name, const std::string& description,
                      const std::vector<std::string>& attributes, float value);
void AddRangeProperty(ParserPropertyList& list, const std::string& name, const std::string& description,
                      const std::vector<std::string>& attributes, float value, float minimum, float maximum);
void AddTextureProperty(ParserPropertyList& list, const std::string& name, const std::string& description,
                        const std::vector<std::string>& attributes, const ParserTextureDefault& texture);

struct ParserVectorParam
{
    std::string name;
    int kind; // 0 float, 1 integer, 2 boolean
    int index;
    int componentCount;
};

struct ParserMatrixParam
{
    std::string name;
    int index;
    int rowCount;
};

struct ParserTextureParam
{
    std::string name;
    int textureIndex;
    int samplerIndex;
    int dimension;
};

struct ParserBufferParam
{
    std::string name;
    int index;
};

struct ParserConstantBuffer
{
    std::string name;
    std::vector<ParserMatrixParam> matrixParams;
    std::vector<ParserVectorParam> vectorParams;
    int size = 0;
};

struct ParserSubProgram
{
    std::string programText;
    ParserBindChannels channels;
    uint64_t keywordMask = 0;
    std::vector<ParserVectorParam> vectorParams;
    std::vector<ParserMatrixParam> matrixParams;
    std::vector<ParserTextureParam> textureParams;
    std::vector<ParserBufferParam> bufferParams;
    std::vector<ParserConstantBuffer> constantBuffers;
    std::vector<std::pair<std::string, int>> constantBufferBindings;

    ParserSubProgram();
    void AddVectorParam(int kind, int index, int componentCount, const std::string& name);
    void AddMatrixParam(int index, const std::string& name, int rowCount);
    void AddTextureParam(int textureIndex, const std::string& name, int dimension, int samplerIndex);
    void AddBufferParam(int index, const std::string& name);
    void AddConstantBuffer(const std::string& name, int size);
    void AddConstantBufferBinding(const std::string& name, int bindIndex);
    void SetKeywords(const std::vector<std::string>& names);
};

struct ParserProgram
{
    std::vector<ParserSubProgram*> subPrograms;

    ParserProgram() = default;
    ParserProgram(const ParserProgram&) = delete;
    ParserProgram& operator=(const ParserProgram&) = delete;
    ~ParserProgram();
};

enum ParserPassType
{
    kParserPassNormal = 0,
    kParserPassUse = 1,
    kParserPassGrab = 2
};

enum
{
    kParserProgramSlots = 6 // 1 "vp", 2 "fp", 3 "gp", 4 "hp", 5 "dp"; 0 never set
};

struct ParserBasePass
{
    int passType;
    explicit ParserBasePass(int type) : passType(type) {}
    ParserBasePass(const ParserBasePass&) = delete;
    ParserBasePass& operator=(const ParserBasePass&) = delete;
    virtual ~ParserBasePass() = default;
};

struct ParserPass : ParserBasePass
{
    ParserState state;
    ParserProgram* programs[kParserProgramSlots] = {};
    std::vector<ParserTexStage> textureStages;

    explicit ParserPass(const ParserState& s) : ParserBasePass(kParserPassNormal), state(s) {}
    ~ParserPass() override;
};

struct ParserUsePass : ParserBasePass
{
    std::string passName;
    explicit ParserUsePass(const std::string& name) : ParserBasePass(kParserPassUse), passName(name) {}
};

struct ParserGrabPass : ParserBasePass
{
    std::string name;
    std::string textureName;
    ShaderTagMap tags;
    ParserGrabPass() : ParserBasePass(kParserPassGrab) {}
};

struct ParserSubShader
{
    std::vector<ParserBasePass*> passes;
    ShaderTagMap tags;
    int lod = 0;

    ParserSubShader() = default;
    ParserSubShader(const ParserSubShader&) = delete;
    ParserSubShader& operator=(const ParserSubShader&) = delete;
    ~ParserSubShader();
};

struct ParserShader
{
    ParserPropertyList properties;
    std::vector<ParserSubShader*> subShaders;
    std::string name;
    std::string customEditor;
    std::string fallback;
    std::vector<std::pair<std::string, std::string>> dependencies;
    bool fallbackOff = false;

    ParserShader() = default;
    ParserShader(const ParserShader&) = delete;
    ParserShader& operator=(const ParserShader&) = delete;
    ~ParserShader() { Destroy(this); }
    // Destroys every subshader, pass, program and list below the root (the record itself
    // stays for its owner to free).
    static void Destroy(ParserShader* shader);
};

// True when a SubProgram with this API list is not for the device of the given renderer
// kind (null list: keep).
bool ShouldSkipProgramForAPI(int rendererKind, const char* apiList);

// The parse entry: skips a UTF-8 byte-order mark, scans and parses the text, and returns the
// tree, or null when parsing failed (the reasons are in the error list).
ParserShader* ParseShaderText(const char* text, size_t length, int rendererKind, ShaderErrors& errors);

// The name given in the text of the shader being (or last) parsed.
const std::string& GetCurrentShaderName();
// Restores the name after a nested parse (shaders parsed on demand overwrite it).
void SetCurrentShaderName(const std::string& name);
} // namespace Chromaton
