/*
 * Builds, fills and destroys the parse tree's records. Render state starts from the ParserState
 * defaults, properties and program parameters are appended in call order, and vertex bindings are
 * checked before they are stored. Ownership runs down from the shader through subshaders, passes
 * and programs to subprograms, and each destructor frees the level below it. The defaults and the
 * -1 marks for "literal" or "unbound" are a contract with the code that applies passes.
 */
#include "Runtime/ShaderLanguage/ParseTree.h"

#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/ShaderLanguage/ShaderErrors.h"
#include "Runtime/ShaderLanguage/ShaderKeywords.h"
#include "Runtime/Utilities/Word.h"

#include <cstring>

namespace Chromaton
{
ParserBindChannels::ParserBindChannels()
{
    // Source channel 0 is a legal value, so an unbound target needs a negative mark.
    for (int& s : source)
        s = -1;
}

// Accepts targets 13 to 28 from whatever source; the lower ones must pair with their own kind of
// source, with texture coordinate and tangent channels sharing the texture coordinate targets.
// Without an error list the refusal is silent.
bool IsValidChannelBinding(int sourceChannel, int target, ShaderErrors* errors)
{
    bool ok = false;
    if (target >= 13 && target <= 28)
        ok = true;
    else if (sourceChannel == kShaderChannelVertex && target == kVertexCompVertex)
        ok = true;
    else if (sourceChannel == kShaderChannelNormal && target == kVertexCompNormal)
        ok = true;
    else if (sourceChannel == kShaderChannelColor && target == kVertexCompColor)
        ok = true;
    else if (sourceChannel >= kShaderChannelTexCoord0 && sourceChannel <= kShaderChannelTangent && target >= kVertexCompTexCoord &&
             target <= kVertexCompTexCoord7)
        ok = true;
    if (!ok && errors)
        errors->AddShaderError(FormatString("Invalid channel binding (%d to %d)", sourceChannel, target), 0, false);
    return ok;
}

void ParserBindChannels::Bind(int sourceChannel, int target, bool validate, ShaderErrors* errors)
{
    // This check guards both the array write and the shift: a target of 29 would write past the
    // end of source.
    if (target < 0 || target >= kParserChannelTargetCount)
        return;
    if (validate && !IsValidChannelBinding(sourceChannel, target, errors))
        return;
    source[target] = sourceChannel;
    targetMask |= 1u << target;
    if (sourceChannel >= 0 && sourceChannel < 32)
        sourceMask |= 1u << sourceChannel;
}

void ParserBindChannels::Merge(const ParserBindChannels& from)
{
    for (int t = 0; t < kParserChannelTargetCount; ++t)
    {
        // Targets unbound in the other set keep their binding here, so the merge is an overlay in
        // which the other set wins where both bind a target.
        if (from.source[t] == -1)
            continue;
        source[t] = from.source[t];
        targetMask |= 1u << t;
        if (from.source[t] >= 0 && from.source[t] < 32)
            sourceMask |= 1u << from.source[t];
    }
}

// Each pair is a value and a property, with -1 marking a literal. The stencil defaults of 8 for
// the comparison and 0 for the three operations matter beyond their values:
// Pass::FindOrCreateDeviceStates takes a face holding exactly these literals as undefined, so the
// two places must change together. A fogMode of -1 makes the pass follow the global fog mode.
ParserState::ParserState()
    : zTest{4, -1}, zWrite{1, -1}, alphaTestFunc{0, -1}, alphaTestRef{0, -1}, shininess{0, -1}, cull{2, -1}, offsetFactor{0, -1},
      offsetUnits{0, -1}, lighting(false), alphaToMask{0, -1}, blendSrc{1, -1}, blendDst{0, -1}, blendSrcAlpha{1, -1},
      blendDstAlpha{0, -1}, blendOpColor{0, -1}, blendOpAlpha{0, -1}, colorMask{15, -1}, color(MakeVectorVal(0, 0, 0, 1)),
      diffuse(MakeVectorVal(0, 0, 0, 1)), ambient(MakeVectorVal(0, 0, 0, 1)), specular(MakeVectorVal(0, 0, 0, 1)),
      emission(MakeVectorVal(0, 0, 0, 1)), separateSpecular(false), stencilPass{0, -1}, stencilFail{0, -1}, stencilZFail{0, -1},
      stencilComp{8, -1}, stencilPassFront{0, -1}, stencilFailFront{0, -1}, stencilZFailFront{0, -1}, stencilCompFront{8, -1},
      stencilPassBack{0, -1}, stencilFailBack{0, -1}, stencilZFailBack{0, -1}, stencilCompBack{8, -1}, stencilReadMask{255, -1},
      stencilWriteMask{255, -1}, stencilRef{0, -1}, fogMode(-1), colorMaterial(0), lod(0)
{
    // Fog values start out bound to properties rather than literal, so a pass that does not
    // override them follows the current fog settings. Once fogColor.prop is set, its four
    // component literals are ignored when it is resolved.
    fogStart = MakeFloatVal(0, GetPropertyID("quarn_FogStart"));
    fogEnd = MakeFloatVal(0, GetPropertyID("quarn_FogEnd"));
    fogDensity = MakeFloatVal(0, GetPropertyID("quarn_FogDensity"));
    fogColor = MakeVectorVal(0, 0, 0, 0);
    fogColor.prop = GetPropertyID("quarn_FogColor");
}

// Splits the attributes: the two known words become flag bits, matched without regard to case, and
// the rest are kept in order. {"hideininspector", "Foo"} gives flags 1 and the single attribute
// "Foo".
ParserProperty::ParserProperty(const std::string& n, const std::string& d, int t, const std::vector<std::string>& attrs)
    : name(n), description(d), type(t)
{
    attributes.reserve(attrs.size());
    for (const std::string& a : attrs)
    {
        if (CompareStringsIgnoreCase(a, "HideInInspector") == 0)
            flags |= kParserPropHideInInspector;
        else if (CompareStringsIgnoreCase(a, "PerRendererData") == 0)
            flags |= kParserPropPerRendererData;
        else
            attributes.push_back(a);
    }
}

void AddColorProperty(ParserPropertyList& list, const std::string& name, const std::string& description,
                      const std::vector<std::string>& attributes, const float value[4])
{
    ParserProperty p(name, description, kParserPropColor, attributes);
    // The size comes from the member because the parameter is really a pointer; the caller must
    // supply four floats.
    std::memcpy(p.defaultValue, value, sizeof(p.defaultValue));
    list.push_back(std::move(p));
}

void AddVectorProperty(ParserPropertyList& list, const std::string& name, const std::string& description,
                       const std::vector<std::string>& attributes, const float value[4])
{
    ParserProperty p(name, description, kParserPropVector, attributes);
    std::memcpy(p.defaultValue, value, sizeof(p.defaultValue));
    list.push_back(std::move(p));
}

void AddFloatProperty(ParserPropertyList& list, const std::string& name, const std::string& description,
                      const std::vector<std::string>& attributes, float value)
{
    ParserProperty p(name, description, kParserPropFloat, attributes);
    p.defaultValue[0] = value;
    list.push_back(std::move(p));
}

void AddRangeProperty(ParserPropertyList& list, const std::string& name, const std::string& description,
                      const std::vector<std::string>& attributes, float value, float minimum, float maximum)
{
    ParserProperty p(name, description, kParserPropRange, attributes);
    // A range packs value, minimum and maximum into the first three slots and leaves the fourth 0.
    // The value is not clamped to the limits here.
    p.defaultValue[0] = value;
    p.defaultValue[1] = minimum;
    p.defaultValue[2] = maximum;
    list.push_back(std::move(p));
}

void AddTextureProperty(ParserPropertyList& list, const std::string& name, const std::string& description,
                        const std::vector<std::string>& attributes, const ParserTextureDefault& texture)
{
    ParserProperty p(name, description, kParserPropTexture, attributes);
    p.textureMatrix = texture.textureMatrix;
    p.defaultTexture = texture.defaultTexture;
    p.textureDimension = texture.textureDimension;
    p.texGenMode = texture.texGenMode;
    list.push_back(std::move(p));
}

ParserSubProgram::ParserSubProgram()
{
    vectorParams.reserve(8);
    matrixParams.reserve(4);
    textureParams.reserve(4);
}

void ParserSubProgram::AddVectorParam(int kind, int index, int componentCount, const std::string& name)
{
    // Once a constant buffer has been added, vector and matrix parameters go to the latest one, so
    // the order of calls carries meaning. Adding buffer A, vector x, buffer B, vector y puts x in
    // A and y in B.
    std::vector<ParserVectorParam>& list = constantBuffers.empty() ? vectorParams : constantBuffers.back().vectorParams;
    list.push_back({name, kind, index, componentCount});
}

void ParserSubProgram::AddMatrixParam(int index, const std::string& name, int rowCount)
{
    std::vector<ParserMatrixParam>& list = constantBuffers.empty() ? matrixParams : constantBuffers.back().matrixParams;
    list.push_back({name, index, rowCount});
}

void ParserSubProgram::AddTextureParam(int textureIndex, const std::string& name, int dimension, int samplerIndex)
{
    // Textures stay on the subprogram itself, even while a constant buffer is open.
    textureParams.push_back({name, textureIndex, samplerIndex, dimension});
}

void ParserSubProgram::AddBufferParam(int index, const std::string& name) { bufferParams.push_back({name, index}); }

void ParserSubProgram::AddConstantBuffer(const std::string& name, int size)
{
    ParserConstantBuffer cb;
    cb.name = name;
    cb.size = size;
    constantBuffers.push_back(std::move(cb));
}

void ParserSubProgram::AddConstantBufferBinding(const std::string& name, int bindIndex)
{
    constantBufferBindings.emplace_back(name, bindIndex);
}

void ParserSubProgram::SetKeywords(const std::vector<std::string>& names)
{
    // The call replaces the earlier mask instead of adding to it. Keywords with indices 0 and 3
    // give mask 9, and names without an index in range are dropped silently.
    keywordMask = 0;
    for (const std::string& n : names)
    {
        const int index = ShaderKeywords::GetKeywordIndex(n.c_str());
        if (index >= 0 && index < kMaxShaderKeywords)
            keywordMask |= uint64_t(1) << index;
    }
}

ParserProgram::~ParserProgram()
{
    for (ParserSubProgram* s : subPrograms)
        delete s;
}

ParserPass::~ParserPass()
{
    for (ParserProgram*& p : programs)
    {
        delete p;
        p = nullptr;
    }
}

ParserSubShader::~ParserSubShader()
{
    // Deleting through the base relies on its virtual destructor, by which a ParserPass also frees
    // its programs.
    for (ParserBasePass* p : passes)
        delete p;
}

void ParserShader::Destroy(ParserShader* shader)
{
    if (!shader)
        return;
    for (ParserSubShader* s : shader->subShaders)
        delete s;
    // The destructor calls Destroy too, so the list of deleted pointers must be emptied here;
    // otherwise an explicit Destroy followed by deletion would free the subshaders twice.
    shader->subShaders.clear();
    shader->dependencies.clear();
    shader->fallback.clear();
    shader->customEditor.clear();
    shader->name.clear();
    shader->properties.clear();
}

// Looks for the renderer's tag as a substring of the list. Kind 5 is skipped whenever a list
// exists, and kinds without a case are kept.
bool ShouldSkipProgramForAPI(int rendererKind, const char* apiList)
{
    if (!apiList)
        return false;
    const char* tag = nullptr;
    switch (rendererKind)
    {
    case 0: tag = "opengl"; break;
    case 1: tag = "d3d9"; break;
    case 2: tag = "d3d11"; break;
    case 3: tag = "ps3"; break;
    case 5: return true;
    case 6: tag = "xbox360"; break;
    // The trailing space stops this tag from matching inside "glesdesktop ", so a list must put a
    // space after each GLES entry, the last included.
    case 8: tag = "gles "; break;
    case 9: tag = "flash"; break;
    case 10: tag = "glesdesktop "; break;
    default: return false;
    }
    return std::strstr(apiList, tag) == nullptr;
}
} // namespace Chromaton
