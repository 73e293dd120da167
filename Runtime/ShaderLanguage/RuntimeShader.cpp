/*
 * Turns a parsed shader description into runtime objects and picks which subshader serves each
 * rendering path. ParseAndCreateShader runs the parser and hands the tree to BuildShader, which
 * fills the default property sheet first, because the later support and channel checks read it. It
 * then builds the shader's own subshaders, appends those of the fallback, prunes what the device
 * cannot run and collects the properties that drive render state. Passes are shared between
 * subshaders and shaders by reference count, while each SubShader object belongs to one Shader.
 * SelectActiveSubShader is a separate step, not run by the build, and it fills in the tag-derived
 * fields, path table and queue. The lookup hook and the global level-of-detail limit are state
 * shared by all shaders here.
 */
#include "Runtime/ShaderLanguage/RuntimeShader.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/ShaderLanguage/ShaderErrors.h"
#include "Runtime/ShaderLanguage/ShaderProgram.h"
#include "Runtime/Utilities/Word.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace Chromaton
{
// Indexed by LightMode, so the order must match the enum: the position of a matching name becomes
// the pass's light mode.
const char* const kLightModeNames[kLightModeCount] = {"ALWAYS", "VERTEX", "VERTEXLM", "VERTEXLMRGBM", "FORWARDBASE",
                                                      "FORWARDADD", "PREPASSBASE", "PREPASSFINAL", "SHADOWCASTER",
                                                      "SHADOWCOLLECTOR"};

namespace
{
// While this is null every lookup finds nothing, so a UsePass drops its subshader and a fallback
// is reported as not found.
FindShaderByNameHook g_FindShader = nullptr;
// The initial value excludes no subshader, since no lod can exceed it.
int g_MaximumLOD = INT_MAX;

Shader* FindShader(const std::string& name, void* deps, bool baked)
{
    return g_FindShader ? g_FindShader(name.c_str(), deps, baked) : nullptr;
}

// Compares the text of the tag value without regard to case; a missing tag counts as no match.
bool TagValueIs(const ShaderTagMap& tags, int key, const char* value)
{
    auto it = tags.find(key);
    return it != tags.end() && CompareStringsIgnoreCase(GetShaderTagName(it->second), value) == 0;
}

// Packs the light mode into the upper 16 bits and the required option into bit 0. FORWARDBASE has
// index 4, so it gives 0x40000, or 0x40001 when SOFTVEGETATION is required. Readers get the mode
// back with a shift by 16.
int LightModeIndexOf(const Pass& pass)
{
    static const int lightModeTag = GetShaderTagID("LIGHTMODE");
    static const int requireTag = GetShaderTagID("REQUIREOPTIONS");
    int mode = 0;
    auto it = pass.tags.find(lightModeTag);
    // A pass without the tag is classified by its fixed-function lighting switch: Vertex when
    // lighting is on, Always otherwise.
    if (it != pass.tags.end())
    {
        const char* value = GetShaderTagName(it->second);
        int found = -1;
        for (int i = 0; i < kLightModeCount; ++i)
            if (CompareStringsIgnoreCase(value, kLightModeNames[i]) == 0)
                found = i;
        // An unknown mode is logged but not fatal; the pass is then treated as Always.
        if (found < 0)
            ErrorString(FormatString("Invalid lightMode: %s", value));
        mode = found < 0 ? 0 : found;
    }
    else
        mode = pass.state.lighting ? kLightModeVertex : kLightModeAlways;
    int word = mode << 16;
    auto req = pass.tags.find(requireTag);
    if (req != pass.tags.end())
    {
        // Works on an upper-case copy because the option is searched as a substring, so it may
        // stand among other options and in any case.
        std::string v = GetShaderTagName(req->second);
        for (char& c : v)
            if (c >= 'a' && c <= 'z')
                c = char(c - 32);
        if (v.find("SOFTVEGETATION") != std::string::npos)
            word |= 1;
    }
    return word;
}

bool IsShadowPass(const Pass& pass)
{
    static const int lightModeTag = GetShaderTagID("LIGHTMODE");
    static const int caster = GetShaderTagID("SHADOWCASTER");
    static const int collector = GetShaderTagID("SHADOWCOLLECTOR");
    auto it = pass.tags.find(lightModeTag);
    return it != pass.tags.end() && (it->second == caster || it->second == collector);
}

// Records a property once per pass and once per subshader. The first byte estimate for a name
// wins: a property seen as a vector (16) and later as a single float (4) adds 16 to the pass, not
// 20. The subshader list keeps first-seen order.
void AddUsed(Pass& pass, SubShader& sub, int name, int bytes)
{
    if (name < 0)
        return; // -1 and built-ins
    if (pass.usedProperties.insert(name).second)
        pass.usedPropertyBytes += bytes;
    bool known = false;
    for (int n : sub.usedProperties)
        known |= n == name;
    if (!known)
        sub.usedProperties.push_back(name);
}

// A vector can come from one property as a whole or from a separate property per component, so
// both forms are collected. Components that are literals carry a negative name and are dropped by
// AddUsed.
void AddUsedVector(Pass& pass, SubShader& sub, const VectorVal& v)
{
    if (v.prop != -1)
        AddUsed(pass, sub, v.prop, 16);
    for (const FloatVal* f : {&v.x, &v.y, &v.z, &v.w})
        AddUsed(pass, sub, f->prop, 4);
}

// Builds a normal pass and returns it with the one reference it was created with, which the
// subshader's pass list takes over.
Pass* BuildPass(const ParserPass& node, SubShader& sub, ShaderErrors& errors)
{
    Pass* pass = new Pass();
    pass->kind = kPassNormal;
    pass->state.InitFromParser(node.state);
    // Bit t of the mask says whether target t was bound in the text; sources of unset targets are
    // not read.
    for (int t = 0; t < kParserChannelTargetCount; ++t)
        if (node.state.channels.targetMask & (1u << t))
            pass->channels.Bind(node.state.channels.source[t], t);
    pass->tags = node.state.tags;
    pass->name = node.state.name;
    // Shared by all program slots of the pass, so a property that several programs read is counted
    // once.
    UsedPropertyNames used;
    for (int slot = 1; slot < kParserProgramSlots; ++slot)
    {
        if (!node.programs[slot])
            continue;
        Program* program = CreateProgram(*node.programs[slot], errors, used);
        if (program->IsUsable())
        {
            pass->state.programs[slot] = program;
            pass->programChannels |= program->GetChannels();
        }
        else
        {
            // A program that cannot be used does not stop the build. The pass is marked and its
            // slot stays null, so the support check can decide about the pass later.
            pass->state.programsFailed = true;
            program->Release();
        }
    }
    for (const auto& [name, bytes] : used.names)
        AddUsed(*pass, sub, name, bytes);
    pass->textureStages = node.textureStages;
    for (const ParserTexStage& st : pass->textureStages)
    {
        AddUsed(*pass, sub, st.textureProperty, 80);
        AddUsed(*pass, sub, st.matrixProperty, 64);
        if (st.hasConstantColor)
            AddUsedVector(*pass, sub, st.constantColor);
    }
    const PassState& s = pass->state;
    // Covers blend, depth, raster and stencil values. The two lists below name the remaining
    // property-backed fields by hand, so a new field of that kind in PassState has to be added
    // there to be counted.
    s.ForEachStateValue([&](const FloatVal& v) { AddUsed(*pass, sub, v.prop, 4); });
    for (const FloatVal* f : {&s.alphaTestRef, &s.shininess, &s.fogStart, &s.fogEnd, &s.fogDensity, &s.stencilRef})
        AddUsed(*pass, sub, f->prop, 4);
    for (const VectorVal* v : {&s.color, &s.diffuse, &s.ambient, &s.specular, &s.emission, &s.fogColor})
        AddUsedVector(*pass, sub, *v);
    return pass;
}

Pass* BuildGrabPass(const ParserGrabPass& node)
{
    Pass* pass = new Pass();
    pass->kind = kPassGrab;
    pass->name = node.name;
    pass->tags = node.tags;
    // Without a texture name grabTexture keeps its -1.
    if (!node.textureName.empty())
        pass->grabTexture = GetPropertyID(node.textureName.c_str());
    return pass;
}

// Adds the passes a UsePass reference names; false when it adds none.
bool ResolveUsePass(const std::string& reference, SubShader& sub, void* deps, bool baked, ShaderErrors& errors)
{
    // Splits at the last slash because shader names may contain slashes themselves: "FX/Glow/BASE"
    // means pass BASE of shader "FX/Glow". A slash at position 0 would leave an empty shader name
    // and is rejected.
    const size_t slash = reference.rfind('/');
    if (slash == std::string::npos || slash == 0)
    {
        errors.AddShaderError("UsePass: unable to separate shader/passname part in '" + reference + "'", -1, false);
        return false;
    }
    // Shader names of any length (the name is a string, not a fixed buffer).
    const std::string shaderName = reference.substr(0, slash);
    const std::string passName = reference.substr(slash + 1);
    Shader* other = FindShader(shaderName, deps, baked);
    // Fails without adding an error; the caller then drops the whole subshader.
    if (!other || other->subShaders.empty())
        return false;
    bool added = false;
    // Looks in the first subshader of the other shader and takes every pass of that name, not just
    // the first.
    for (Pass* p : other->subShaders[0]->passes)
        if (p->name == passName)
        {
            // The pass is shared, not copied. The extra reference balances the Release in the
            // SubShader destructor, so either shader can be destroyed first.
            p->AddRef();
            sub.passes.push_back(p);
            ++sub.usablePassCount;
            added = true;
        }
    return added;
}

// Builds the passes in text order. Returns null when a UsePass adds nothing, since the subshader
// would otherwise draw without a pass it asked for.
SubShader* BuildSubShader(const ParserSubShader& node, void* deps, bool baked, ShaderErrors& errors)
{
    SubShader* sub = new SubShader();
    for (const ParserBasePass* base : node.passes)
    {
        if (base->passType == kParserPassNormal)
            sub->passes.push_back(BuildPass(*static_cast<const ParserPass*>(base), *sub, errors));
        else if (base->passType == kParserPassGrab)
            sub->passes.push_back(BuildGrabPass(*static_cast<const ParserGrabPass*>(base)));
        else if (base->passType == kParserPassUse)
        {
            if (!ResolveUsePass(static_cast<const ParserUsePass*>(base)->passName, *sub, deps, baked, errors))
            {
                // The destructor releases the passes gathered so far.
                delete sub;
                return nullptr;
            }
            // ResolveUsePass has already counted its passes, possibly several, so the increment
            // below must be skipped.
            continue;
        }
        else
            continue;
        ++sub->usablePassCount;
    }
    sub->tags = node.tags;
    sub->lod = node.lod;
    return sub;
}

// Decides whether the device can run the subshader and may remove passes while doing so. An
// unsupported shadow pass does not by itself reject the subshader. On false the caller deletes the
// subshader, so a partly pruned list does no harm.
bool IsSubShaderSupported(SubShader& sub, const PropertySheet* sheet)
{
    static const int lightModeTag = GetShaderTagID("LIGHTMODE");
    static const int vertexLMRGBM = GetShaderTagID("VertexLMRGBM");
    const bool passesWithoutPrograms = gGraphicsCaps.acceptsPassesWithoutPrograms;
    bool removed = false;
    for (size_t i = 0; i < sub.passes.size();)
    {
        Pass* p = sub.passes[i];
        if (p->IsSupported(sheet))
        {
            ++i;
            continue;
        }
        if (IsShadowPass(*p))
        {
            --sub.usablePassCount;
            ++i;
            continue;
        }
        // On such devices one unsupported pass rejects the subshader at once, except a
        // VertexLMRGBM pass, which is taken out and judged by the rule after the loop.
        if (passesWithoutPrograms)
        {
            auto it = p->tags.find(lightModeTag);
            if (it != p->tags.end() && it->second == vertexLMRGBM)
            {
                p->Release();
                sub.passes.erase(sub.passes.begin() + long(i));
                --sub.usablePassCount;
                removed = true;
                continue;
            }
            return false;
        }
        p->Release();
        // The index is not advanced after an erase, because the next pass has moved into this
        // position.
        sub.passes.erase(sub.passes.begin() + long(i));
        --sub.usablePassCount;
        removed = true;
    }
    // With nothing removed the subshader is kept. After a removal it survives only as a source of
    // shadow passes: an unsupported forward pass beside a supported SHADOWCASTER leaves a usable
    // rest, but a remaining ordinary pass would draw an incomplete effect, so that subshader is
    // rejected.
    if (!removed)
        return true;
    if (sub.passes.empty())
        return false;
    for (Pass* p : sub.passes)
        if (!IsShadowPass(*p))
            return false;
    sub.onlyShadowPassesLeft = true;
    return true;
}

// Derives the fields the engine reads from the tags. The pathFlags bits are 1 for vertex lit, 2
// for lightmapped vertex lit, 4 for forward and 8 for prepass; SelectActiveSubShader uses the bit
// positions 0 to 3 as path indices.
void ComputeSubShaderTags(SubShader& sub)
{
    static const int queueTag = GetShaderTagID("QUEUE");
    static const int noShadowTag = GetShaderTagID("ForceNoShadowCasting");
    static const int trueValue = GetShaderTagID("true");
    static const int lightModeTag = GetShaderTagID("LIGHTMODE");
    sub.pathFlags = 0;
    bool sawAlways = false;
    for (Pass* p : sub.passes)
    {
        p->lightMode = LightModeIndexOf(*p);
        switch (p->lightMode >> 16)
        {
        case kLightModeVertex: sub.pathFlags |= 1; break;
        case kLightModeVertexLM:
        case kLightModeVertexLMRGBM: sub.pathFlags |= 2; break;
        case kLightModeForwardBase: sub.pathFlags |= 4; break;
        case kLightModePrePassBase:
        case kLightModePrePassFinal: sub.pathFlags |= 8; break;
        // An additive pass sets no path bit, so it does not make a subshader eligible for forward
        // rendering by itself.
        case kLightModeForwardAdd: {
            sub.hasForwardAdd = true;
            bool shadows = false;
            for (Program* prog : p->state.programs)
                if (prog && prog->HasShadowVariants())
                    shadows = true;
            sub.forwardAddShadows |= shadows;
            break;
        }
        case kLightModeAlways: sawAlways = true; break;
        default: break;
        }
    }
    // A subshader with Always passes and no path of its own serves both vertex lit and forward
    // rendering (1 + 4).
    if (sub.pathFlags == 0 && sawAlways)
        sub.pathFlags = 5;
    // Reset first because this can run again after the passes changed. The first matching pass
    // wins, and -1 means there is none.
    sub.shadowCasterPass = sub.shadowCollectorPass = -1;
    for (int i = 0; i < sub.usablePassCount && i < int(sub.passes.size()); ++i)
    {
        if (sub.shadowCasterPass < 0 && TagValueIs(sub.passes[size_t(i)]->tags, lightModeTag, "SHADOWCASTER"))
            sub.shadowCasterPass = i;
        if (sub.shadowCollectorPass < 0 && TagValueIs(sub.passes[size_t(i)]->tags, lightModeTag, "SHADOWCOLLECTOR"))
            sub.shadowCollectorPass = i;
    }
    auto ns = sub.tags.find(noShadowTag);
    if (ns != sub.tags.end() && ns->second == trueValue)
        sub.castsShadows = false;
    // -1 means no queue of its own; GetSubShaderQueue then answers with the shader's queue.
    sub.queue = -1;
    auto q = sub.tags.find(queueTag);
    if (q != sub.tags.end())
    {
        int value = -1;
        if (ParseQueue(GetShaderTagName(q->second), &value))
            sub.queue = value;
        else
            ErrorString(std::string("Undefined Queue: '") + GetShaderTagName(q->second) + "'");
    }
}
} // namespace

// Needs to be set before shaders that refer to others are built, because references are resolved
// during the build.
void SetFindShaderByNameHook(FindShaderByNameHook hook) { g_FindShader = hook; }
int GetGlobalMaximumShaderLOD() { return g_MaximumLOD; }
// Stores the limit only. Shaders keep their current selection until SelectActiveSubShader runs on
// them again.
void SetGlobalMaximumShaderLOD(int lod) { g_MaximumLOD = lod; }

// Matches a queue name as a prefix, ignoring case, then reads an optional signed offset:
// "Geometry-100" gives 2000 - 100 = 1900. Null is treated as empty, and on failure outQueue is
// left untouched.
bool ParseQueue(const char* value, int* outQueue)
{
    static const struct
    {
        const char* name;
        int queue;
    } kQueues[] = {{"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000}, {"OVERLAY", 4000}};
    std::string v = value ? value : "";
    for (char& c : v)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    for (const auto& q : kQueues)
    {
        const size_t n = std::strlen(q.name);
        if (v.compare(0, n, q.name) != 0)
            continue;
        if (v.size() == n)
        {
            *outQueue = q.queue;
            return true;
        }
        const char* rest = v.c_str() + n;
        char* end = nullptr;
        const long offset = std::strtol(rest, &end, 10);
        // strtol leaves end at rest when it reads no digits, so a name followed by other text,
        // such as "GeometryX", is not accepted. Text after the number is ignored.
        if (end != rest)
        {
            *outQueue = q.queue + int(offset);
            return true;
        }
    }
    return false;
}

// Gives up this subshader's references; passes borrowed by other subshaders live on.
SubShader::~SubShader()
{
    for (Pass* p : passes)
        p->Release();
}

// The caller keeps its own reference. Existing passes move up by one index, so indices taken
// before the call name different passes afterwards.
void SubShader::AddPass(Pass* pass)
{
    pass->AddRef();
    passes.insert(passes.begin(), pass);
    ++usablePassCount;
}

Shader::Shader() = default;

Shader::~Shader()
{
    for (SubShader* s : subShaders)
        delete s;
    delete defaultProperties;
}

// Returns the tag's value ID or -1. Without activeOnly the first subshader in order that has the
// tag answers, even if it is not the one in use.
int Shader::GetTag(int tagID, bool activeOnly) const
{
    if (activeOnly)
    {
        // GetActiveSubShader indexes without a check, so an empty shader has to be caught here.
        if (subShaders.empty())
            return -1;
        auto it = GetActiveSubShader().tags.find(tagID);
        return it == GetActiveSubShader().tags.end() ? -1 : it->second;
    }
    for (const SubShader* s : subShaders)
    {
        auto it = s->tags.find(tagID);
        if (it != s->tags.end())
            return it->second;
    }
    return -1;
}

// The index must be valid. The shader's queue used as a substitute comes from the active
// subshader's tag, or is 2000.
int Shader::GetSubShaderQueue(int index) const
{
    const int q = subShaders[size_t(index)]->queue;
    return q == -1 ? queue : q;
}

// The first entry of that name wins. The returned text belongs to the dependency list and is valid
// while that list is unchanged.
const char* Shader::FindDependency(const char* name) const
{
    for (const auto& d : dependencies)
        if (d.first == name)
            return d.second.c_str();
    return nullptr;
}

// The caller receives a new sheet holding one reference; changing it leaves the shader's defaults
// alone.
PropertySheet* Shader::CreatePropertySheet() const
{
    return defaultProperties ? new PropertySheet(*defaultProperties) : new PropertySheet();
}

void Shader::CreateStateBlocks(uint32_t propertiesHash, const PropertySheet* sheet)
{
    // Without a device (content tools loading materials) there is nothing to create; a pass
    // applied later creates the entry for its hash.
    if (!IsGfxDeviceCreated())
        return;
    // Grab passes are skipped because they have no render state to create.
    for (SubShader* s : subShaders)
        for (Pass* p : s->passes)
            if (p->kind == kPassNormal)
                p->FindOrCreateDeviceStates(propertiesHash, sheet);
}

// Reaches shared passes too, so other shaders that use the same pass lose its device resources as
// well.
void Shader::ReleaseDeviceResources()
{
    for (SubShader* s : subShaders)
        for (Pass* p : s->passes)
            p->ReleaseDeviceResources();
}

void Shader::SelectActiveSubShader()
{
    static const int queueTag = GetShaderTagID("QUEUE");
    static const int ignoreProjectorTag = GetShaderTagID("IGNOREPROJECTOR");
    static const int trueValue = GetShaderTagID("true");
    // Must come first: the path search below reads the pathFlags computed here.
    for (SubShader* s : subShaders)
        ComputeSubShaderTags(*s);
    // A shader's own limit replaces the global one, even when it is higher; -1 means it has none.
    const int limit = maximumLOD == -1 ? g_MaximumLOD : maximumLOD;
    activeSubShader = -1;
    // For each path, finds the first subshader within the limit that supports it. The active
    // subshader is simply the first within the limit, whatever its paths. With lods 600, 300 and
    // 100 and a limit of 300, index 1 becomes active.
    for (int bit = 0; bit < 4; ++bit)
    {
        pathSubShaders[bit] = -1;
        for (int i = 0; i < int(subShaders.size()); ++i)
        {
            if (subShaders[size_t(i)]->lod > limit)
                continue;
            if (activeSubShader == -1)
                activeSubShader = i;
            if (subShaders[size_t(i)]->pathFlags & (1 << bit))
            {
                pathSubShaders[bit] = i;
                break;
            }
        }
        // Text order expresses preference, so forward (2) and prepass (3) are dropped when a lower
        // path found an earlier subshader. Vertex lit at index 0 and forward at index 1 leaves
        // forward at -1. Lower paths must be settled before this runs, and those already dropped
        // do not count.
        if (bit >= 2 && pathSubShaders[bit] != -1)
            for (int lower = 0; lower < bit; ++lower)
                if (pathSubShaders[lower] != -1 && pathSubShaders[lower] < pathSubShaders[bit])
                {
                    pathSubShaders[bit] = -1;
                    break;
                }
    }
    // When every subshader is above the limit the first one is used anyway. The index is also 0
    // for an empty shader, hence the check before it is dereferenced.
    if (activeSubShader == -1)
        activeSubShader = 0;
    // These defaults stand when the active subshader has no such tags, and they clear the result
    // of an earlier selection.
    queue = 2000;
    ignoreProjector = false;
    if (subShaders.empty())
        return;
    const SubShader& active = GetActiveSubShader();
    auto q = active.tags.find(queueTag);
    if (q != active.tags.end())
    {
        int value = 0;
        if (ParseQueue(GetShaderTagName(q->second), &value))
            queue = value;
        else
            ErrorString(std::string("Undefined Queue: '") + GetShaderTagName(q->second) + "'");
    }
    auto ip = active.tags.find(ignoreProjectorTag);
    ignoreProjector = ip != active.tags.end() && ip->second == trueValue;
}

// Builds the shader even when it adds errors on the way; the result may hold no subshaders, which
// the caller has to check.
Shader* BuildShader(const ParserShader& tree, void* deps, bool baked, ShaderErrors& errors)
{
    Shader* shader = new Shader();
    // Falling back to itself would look up the shader being built, so the name is reported and the
    // fallback left empty.
    if (tree.fallback == tree.name && !tree.fallback.empty())
        errors.AddShaderError(FormatString("can't fallback to the same shader name '%s'", tree.fallback.c_str()), 0, true);
    else
        shader->fallback = tree.fallback;
    shader->fallbackOff = tree.fallbackOff;
    shader->customEditor = tree.customEditor;
    shader->dependencies = tree.dependencies;

    PropertySheet* sheet = new PropertySheet();
    for (const ParserProperty& p : tree.properties)
    {
        const int name = GetPropertyID(p.name.c_str());
        switch (p.type)
        {
        case kParserPropColor:
        case kParserPropVector:
            sheet->SetVector(name, p.defaultValue[0], p.defaultValue[1], p.defaultValue[2], p.defaultValue[3]);
            // Colours are stored as ordinary vectors; the mark is what tells them apart later.
            if (p.type == kParserPropColor)
                sheet->AddColorProperty(name);
            break;
        case kParserPropFloat:
        case kParserPropRange: sheet->SetFloat(name, p.defaultValue[0]); break;
        case kParserPropTexture:
            sheet->AddTexEnv(name, TexEnv(p.textureDimension, p.texGenMode, p.defaultTexture.c_str(), p.textureMatrix.c_str()));
            break;
        default: break;
        }
    }
    shader->defaultProperties = sheet;

    // A subshader whose UsePass failed comes back null and is left out, while the others are still
    // built.
    for (const ParserSubShader* node : tree.subShaders)
        if (SubShader* s = BuildSubShader(*node, deps, baked, errors))
            shader->subShaders.push_back(s);

    if (!shader->fallback.empty())
    {
        if (Shader* other = FindShader(shader->fallback, deps, baked))
        {
            // The fallback's list already includes what it took from its own fallback, so a chain
            // of fallbacks needs no recursion here. Appending at the end lets the shader's own
            // subshaders win in the first-match searches.
            for (const SubShader* src : other->subShaders)
            {
                // A new SubShader with its own pass list is needed because the support check may
                // erase passes from it, which must not alter the other shader. The passes
                // themselves are shared, each with a reference.
                SubShader* copy = new SubShader();
                copy->passes = src->passes;
                for (Pass* p : copy->passes)
                    p->AddRef();
                copy->usablePassCount = src->usablePassCount;
                copy->tags = src->tags;
                copy->channels = src->channels;
                copy->lod = src->lod;
                copy->castsShadows = src->castsShadows;
                copy->shadowCasterPass = src->shadowCasterPass;
                copy->shadowCollectorPass = src->shadowCollectorPass;
                // SelectActiveSubShader works the queue out again from the copied tags.
                copy->queue = -1;
                shader->subShaders.push_back(copy);
            }
        }
        else
            PrintToConsole("Shader '%s': fallback shader '%s' not found\n", tree.name.c_str(), shader->fallback.c_str());
    }
    // A missing dependency is reported but does not fail the build.
    for (const auto& d : shader->dependencies)
        if (!FindShader(d.second, deps, baked))
            PrintToConsole("Shader '%s': dependency '%s' shader '%s' not found\n", tree.name.c_str(), d.first.c_str(), d.second.c_str());

    // Runs backwards so that an erase does not shift the indices still to be visited. Fallback
    // copies are tested as well, against this shader's defaults.
    for (int i = int(shader->subShaders.size()) - 1; i >= 0; --i)
        if (!IsSubShaderSupported(*shader->subShaders[size_t(i)], sheet))
        {
            delete shader->subShaders[size_t(i)];
            shader->subShaders.erase(shader->subShaders.begin() + i);
        }
    // Done after the pruning, so removed subshaders contribute neither channels nor state
    // properties.
    for (SubShader* s : shader->subShaders)
    {
        s->channels = 0;
        for (Pass* p : s->passes)
        {
            s->channels |= p->GetChannels(sheet);
            if (p->kind != kPassNormal)
                continue;
            // A shared pass may still hold the list from building another shader, so it is
            // collected anew instead of being added to.
            p->state.stateProperties.clear();
            p->state.needsOwnHash = false;
            p->state.ForEachStateValue([&](const FloatVal& v) {
                if (v.prop < 0)
                    return;
                bool known = false;
                for (int n : p->state.stateProperties)
                    known |= n == v.prop;
                if (known)
                    return;
                p->state.stateProperties.push_back(v.prop);
                bool inShader = false;
                for (int n : shader->stateProperties)
                    inShader |= n == v.prop;
                if (!inShader)
                    shader->stateProperties.push_back(v.prop);
                // The state value names a property for which this shader has no float default, so
                // the shader's own sheet cannot supply it and the pass is marked.
                if (!sheet->FindFloat(v.prop))
                    p->state.needsOwnHash = true;
            });
        }
    }
    return shader;
}

// Returns null on any failure. The tree is handed out before the checks, so the caller can receive
// one to destroy even when the result is null.
Shader* ParseAndCreateShader(const char* text, size_t length, void* deps, bool baked, ParserShader** outTree, ShaderErrors& errors,
                             int rendererKind)
{
    errors.Clear();
    ParserShader* tree = ParseShaderText(text, length, rendererKind, errors);
    // Without a place to hand the tree to, it is destroyed on return.
    std::unique_ptr<ParserShader> owned(outTree ? nullptr : tree);
    if (outTree)
        *outTree = tree;
    if (!tree)
        return nullptr;
    // Tested before building, so errors in the text stop here. Errors added by BuildShader do not;
    // they stay in the list next to a shader that may still be returned.
    if (errors.HasErrors())
        return nullptr;
    Shader* shader = BuildShader(*tree, deps, baked, errors);
    if (!shader)
        return nullptr;
    if (!shader->subShaders.empty())
        return shader;
    // A shader that turned its fallback off may legitimately end up empty, so the message is left
    // out, but the result is null all the same.
    if (!tree->fallbackOff)
        errors.AddShaderError("No subshaders can run on this graphics card", -1, true);
    delete shader;
    return nullptr;
}
} // namespace Chromaton
