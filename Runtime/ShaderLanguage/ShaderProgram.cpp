/*
 * Turns the parsed variants of a program slot into device programs and picks among them when
 * drawing. CreateProgram filters and groups the parsed variants, CreateSubProgram builds each one,
 * and AddVariant hands ownership to the Program. From then on ChooseVariant scores the stored
 * masks against the global keyword set. Renderer kind 4 is let past the support checks, so its
 * variants are kept even when they report themselves unsupported.
 */
#include "Runtime/ShaderLanguage/ShaderProgram.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ShaderLanguage/ParseTree.h"
#include "Runtime/ShaderLanguage/ShaderKeywords.h"

#include <bit>

namespace Chromaton
{
namespace
{
int CurrentRenderer() { return IsGfxDeviceCreated() ? GetGfxDevice().GetRenderer() : 0; }

uint64_t KeywordBit(const char* name)
{
    const int i = ShaderKeywords::GetKeywordIndex(name);
    // Index 64 means the registry was full; it gives an empty mask, because shifting a 64-bit
    // value by 64 is undefined.
    return i >= 0 && i < kMaxShaderKeywords ? uint64_t(1) << i : 0;
}
} // namespace

SubProgram::~SubProgram()
{
    // The slots may all share one set, so the first is deleted once, after any that differ from
    // it.
    GpuProgramParameters* first = params[0];
    for (int i = 1; i < kFogModeCount; ++i)
        if (params[i] != first)
            delete params[i];
    delete first;
    if (program)
    {
        // While a device exists it has to destroy the program itself; without one, plain deletion
        // is what remains.
        if (IsGfxDeviceCreated())
            GetGfxDevice().DestroySubProgram(program);
        else
            delete program;
    }
}

bool SubProgram::IsSupported() const { return program && program->IsSupported(); }

Program::Program(int capacity)
{
    // A negative capacity would become a huge size_t, so it is clamped to 0.
    m_Variants.reserve(size_t(capacity > 0 ? capacity : 0));
    m_Masks.reserve(size_t(capacity > 0 ? capacity : 0));
}

Program::~Program()
{
    for (SubProgram* v : m_Variants)
        delete v;
}

void Program::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    if (m_RefCount.fetch_sub(1) == 1)
        delete this;
}

void Program::AddVariant(SubProgram* variant, uint64_t keywordMask)
{
    // Set even for a variant that is then rejected. A single rejection makes IsUsable false for
    // the whole program, however many other variants were stored.
    m_HasVariants = true;
    if (variant && (variant->IsSupported() || CurrentRenderer() == 4))
    {
        m_Variants.push_back(variant);
        m_Masks.push_back(keywordMask);
        return;
    }
    m_VariantFailed = true;
    delete variant;
}

SubProgram* Program::ChooseVariant()
{
    const uint64_t g = GetGlobalKeywordSet().mask;
    // -1 means nothing is cached, so an empty program takes the full path on each call.
    if (m_CachedChoice != -1 && m_CachedKeywords == g)
        return m_Variants[size_t(m_CachedChoice)];
    m_CachedKeywords = g;
    if (m_Variants.empty())
    {
        m_CachedChoice = -1;
        return nullptr;
    }
    int best = 0;
    int bestScore = INT32_MIN;
    for (size_t i = 0; i < m_Masks.size(); ++i)
    {
        const uint64_t m = m_Masks[i];
        // Each wanted keyword that is on earns 1, and each one that is off costs 16. With bits 0
        // and 1 on, mask {0,1} scores 2, {0} scores 1, the empty mask 0 and {0,2} scores 1 - 16 =
        // -15. On a tie the variant added first wins, because only a higher score replaces the
        // best.
        const int score = std::popcount(m & g) - 16 * std::popcount(m & ~g);
        if (score > bestScore)
        {
            bestScore = score;
            best = int(i);
        }
    }
    m_CachedChoice = best;
    return m_Variants[size_t(best)];
}

bool Program::HasShadowVariants()
{
    // Computed once; it stays valid after the registry is rebuilt, since built-ins get the same
    // indices again. Here it is bits 6, 7 and 8, or 0x1C0.
    static const uint64_t shadowBits = KeywordBit("SHADOWS_DEPTH") | KeywordBit("SHADOWS_CUBE") | KeywordBit("SHADOWS_SCREEN");
    for (uint64_t m : m_Masks)
        if (m & shadowBits)
            m_HasShadowVariants = true;
    return m_HasShadowVariants;
}

uint32_t Program::GetChannels()
{
    HasShadowVariants();
    uint32_t mask = 0;
    for (const SubProgram* v : m_Variants)
        mask |= v->channels.sourceMask;
    return mask;
}

SubProgram* CreateSubProgram(const ParserSubProgram& parsed, ShaderErrors& errors, UsedPropertyNames& used)
{
    SubProgram* sub = new SubProgram();
    CreateGpuProgramOutput out;
    out.usedPropertyNames = &used;
    sub->program = IsGfxDeviceCreated() ? GetGfxDevice().CreateGpuProgram(parsed.programText.c_str(), out)
                                        : CreateGpuProgramFromSource(parsed.programText.c_str(), out);

    // Ownership of the device's parameter set moves to the variant; when the device gives none, an
    // empty set is made so that params[0] is never null.
    GpuProgramParameters* first = out.params ? out.params : new GpuProgramParameters();
    out.params = nullptr;
    sub->params[0] = first;
    // With per-fog-mode parameters, slots 1-3 get empty sets of their own; otherwise all four
    // point to the first. The parsed parameters below go into the first set only.
    for (int i = 1; i < kFogModeCount; ++i)
        sub->params[i] = out.perFogModeParamsEnabled ? new GpuProgramParameters() : first;

    // Bindings reported by the device win, then those in the parsed text; with neither, only the
    // vertex position is bound.
    if (out.channelBindings && out.channelBindings->targetMask != 0)
        sub->channels = *out.channelBindings;
    else if (parsed.channels.targetMask != 0)
    {
        for (int t = 0; t < kParserChannelTargetCount; ++t)
            if (parsed.channels.targetMask & (1u << t))
                sub->channels.Bind(parsed.channels.source[t], t);
    }
    else
        sub->channels.Bind(kShaderChannelVertex, kVertexCompVertex);

    // The device's messages join the shader's list; earlier reports of the same parse stay.
    if (out.shaderErrors)
        for (const ShaderError& e : out.shaderErrors->errors)
            errors.AddShaderError(e.message, e.line, e.warning, e.api);

    for (const ParserVectorParam& p : parsed.vectorParams)
        first->AddVectorParam(p.name.c_str(), p.index, p.kind, p.componentCount, &used);
    for (const ParserMatrixParam& p : parsed.matrixParams)
        first->AddMatrixParam(p.name.c_str(), p.index, p.rowCount, 4, &used);
    first->MakeReady();
    for (const ParserTextureParam& p : parsed.textureParams)
        first->AddTextureParam(p.name.c_str(), p.textureIndex, p.samplerIndex, p.dimension, &used);
    for (const ParserBufferParam& p : parsed.bufferParams)
        first->AddBufferParam(p.name.c_str(), p.index, &used);

    // With 16 texture units the limit is still 8, so a ninth texture marks the program
    // unsupported. CreateProgram sorts by support after this call and so sees the result.
    if (sub->program && int(first->GetTextureParams().size()) > std::min(gGraphicsCaps.maxTexUnits, 8))
        sub->program->MarkUnsupported();
    return sub;
}

Program* CreateProgram(const ParserProgram& parsed, ShaderErrors& errors, UsedPropertyNames& used)
{
    static const uint64_t nativeShadows = KeywordBit("SHADOWS_NATIVE");
    struct Group
    {
        uint64_t mask;
        std::vector<SubProgram*> supported, unsupported;
    };
    std::vector<Group> groups;
    const int renderer = CurrentRenderer();
    for (const ParserSubProgram* p : parsed.subPrograms)
    {
        size_t g = 0;
        while (g < groups.size() && groups[g].mask != p->keywordMask)
            ++g;
        // The group is made before the filters below, so a mask whose variants are all skipped
        // leaves an empty group that offers nothing and marks no failure.
        if (g == groups.size())
            groups.push_back({p->keywordMask, {}, {}});
        if (!IsGpuProgramSupportedByDevice(p->programText.c_str()))
            continue;
        if (renderer != 4 && !gGraphicsCaps.hasShadowCompareSamplers && (p->keywordMask & nativeShadows))
            continue;
        SubProgram* sub = CreateSubProgram(*p, errors, used);
        (sub->IsSupported() ? groups[g].supported : groups[g].unsupported).push_back(sub);
    }
    int offered = 0;
    for (const Group& g : groups)
        offered += int(g.supported.empty() ? g.unsupported.size() : g.supported.size());
    Program* program = new Program(offered);
    for (Group& g : groups)
    {
        // A group without a supported variant offers its unsupported ones. AddVariant then deletes
        // them and marks the program failed, unless the renderer is kind 4.
        std::vector<SubProgram*>& take = g.supported.empty() ? g.unsupported : g.supported;
        std::vector<SubProgram*>& drop = g.supported.empty() ? g.supported : g.unsupported;
        for (SubProgram* s : take)
            program->AddVariant(s, g.mask);
        for (SubProgram* s : drop)
            delete s;
    }
    return program;
}
} // namespace Chromaton
