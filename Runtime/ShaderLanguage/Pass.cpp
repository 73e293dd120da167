// Pass application and render state: fog, program variants, fixed-function lighting and
// colours, cached device state objects per properties hash, and texture stages.
#include "Runtime/ShaderLanguage/RuntimeShader.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ShaderLanguage/ShaderKeywords.h"
#include "Runtime/ShaderLanguage/ShaderProgram.h"
#include "Runtime/Utilities/MurmurHash.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Chromaton
{
namespace
{
const uint32_t kHashSeed = 0x9747b28c;
// While this is null, applying a grab pass has no effect.
ApplyGrabPassHook g_ApplyGrabPass = nullptr;

// Gives the literal, or the property's current value. The lookup result is dereferenced unchecked,
// so this relies on LookupFloatProperty returning a valid pointer for the property.
float Resolve(const FloatVal& v, const PropertySheet* sheet)
{
    if (v.prop == -1)
        return v.val;
    int source = 0;
    return *LookupFloatProperty(sheet, v.prop, &source);
}

// A whole-vector property wins over the components. Without one, each component resolves by
// itself, so literals and properties can be mixed in one vector.
ColorRGBAf Resolve(const VectorVal& v, const PropertySheet* sheet)
{
    if (v.prop != -1)
    {
        int source = 0;
        const float* f = LookupVectorProperty(sheet, v.prop, &source);
        return ColorRGBAf(f[0], f[1], f[2], f[3]);
    }
    return ColorRGBAf(Resolve(v.x, sheet), Resolve(v.y, sheet), Resolve(v.z, sheet), Resolve(v.w, sheet));
}

int Clamped(const FloatVal& v, const PropertySheet* sheet, int lo, int hi)
{
    const float f = Resolve(v, sheet);
    int i = 0;
    // Converting a NaN or an out-of-range float to int is undefined in C++, so those cases are
    // settled before the cast. With limits 0 and 10, NaN gives 0, 1e10 gives 10 and 2.9 is cut to
    // 2. The upper literal rounds to 2147483648 as a float, so the test catches exactly the values
    // too large for an int.
    if (f != f)
        i = 0;
    else if (f <= -2147483648.0f)
        i = INT32_MIN;
    else if (f >= 2147483647.0f)
        i = INT32_MAX;
    else
        i = int(f);
    return std::clamp(i, lo, hi);
}

// A value bound to a property does not count as literal, even when the property currently holds
// the same number.
bool IsLiteral(const FloatVal& v, float value) { return v.prop == -1 && v.val == value; }

// A pass identity unique among live passes: a counter, never reused.
uint32_t NextPassIdentity()
{
    static uint32_t next = 1;
    return next++;
}
} // namespace

// Hashes the resolved values in list order, without the names. Two results can therefore be
// compared just when they come from the same list, and an empty list gives 0.
uint32_t ComputePropertiesHash(const std::vector<int>& names, const PropertySheet* sheet)
{
    if (names.empty())
        return 0;
    // Short lists (the byte count plus alignment below 2000) hash from the stack; longer ones
    // from a scratch allocation.
    const size_t bytes = names.size() * sizeof(float);
    // The array holds 496 floats, or 1984 bytes, which agrees with the test below: 496 names give
    // 1984 + 15 = 1999 and stay on the stack, while 497 give 2003 and go to the allocator.
    alignas(16) float onStack[(2000 - 15) / sizeof(float)];
    float* values = bytes + 15 < 2000 ? onStack : static_cast<float*>(QUARN_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16));
    for (size_t i = 0; i < names.size(); ++i)
    {
        int source = 0;
        values[i] = *LookupFloatProperty(sheet, names[i], &source);
    }
    // The raw float bytes are hashed, so 0.0 and -0.0 count as different values.
    const uint32_t hash = MurmurHash2(values, bytes, kHashSeed);
    if (values != onStack)
        QUARN_FREE(kMemTempAlloc, values);
    return hash;
}

// Copies the parsed state into arrays whose index order FindOrCreateDeviceStates reads by
// position. A change of order must be made in both methods.
void PassState::InitFromParser(const ParserState& s)
{
    alphaTestRef = s.alphaTestRef;
    shininess = s.shininess;
    color = s.color;
    diffuse = s.diffuse;
    ambient = s.ambient;
    specular = s.specular;
    emission = s.emission;
    lighting = s.lighting;
    separateSpecular = s.separateSpecular;
    fogStart = s.fogStart;
    fogEnd = s.fogEnd;
    fogDensity = s.fogDensity;
    fogColor = s.fogColor;
    fogMode = s.fogMode;
    colorMaterial = s.colorMaterial;
    const FloatVal b[9] = {s.blendSrc, s.blendDst, s.blendSrcAlpha, s.blendDstAlpha, s.blendOpColor, s.blendOpAlpha,
                           s.colorMask, s.alphaTestFunc, s.alphaToMask};
    std::copy(b, b + 9, blend);
    // Depth holds write, then test. Raster holds the offset units before the offset factor, the
    // reverse of the order in ParserState.
    depth[0] = s.zWrite;
    depth[1] = s.zTest;
    raster[0] = s.cull;
    raster[1] = s.offsetUnits;
    raster[2] = s.offsetFactor;
    // Two masks come first, then three groups of four for the general, front and back faces, each
    // in the order comparison, pass, fail, depth fail. A face's group starts at 2 + face * 4, so
    // the back face uses 10 to 13.
    const FloatVal st[14] = {s.stencilReadMask,  s.stencilWriteMask, s.stencilComp,      s.stencilPass,       s.stencilFail,
                             s.stencilZFail,     s.stencilCompFront, s.stencilPassFront, s.stencilFailFront,  s.stencilZFailFront,
                             s.stencilCompBack,  s.stencilPassBack,  s.stencilFailBack,  s.stencilZFailBack};
    std::copy(st, st + 14, stencil);
    stencilRef = s.stencilRef;

    auto literal = [](const VectorVal& v) { return v.prop == -1 && v.x.prop == -1 && v.y.prop == -1 && v.z.prop == -1 && v.w.prop == -1; };
    auto value = [](const VectorVal& v) { return ColorRGBAf(v.x.val, v.y.val, v.z.val, v.w.val); };
    // One flag covers the whole material: a single bound colour or a bound shininess sends all
    // five values through sheet lookups in ApplyPass. The stored values have meaning just while
    // their flag is set.
    literals.material = literal(ambient) && literal(diffuse) && literal(specular) && literal(emission) && shininess.prop == -1;
    literals.ambient = value(ambient);
    literals.diffuse = value(diffuse);
    literals.specular = value(specular);
    literals.emission = value(emission);
    literals.shininess = shininess.val;
    literals.color = literal(color);
    literals.colorValue = value(color);
    literals.alphaTestRef = alphaTestRef.prop == -1;
    literals.alphaTestRefValue = alphaTestRef.val;
}

Pass::Pass() { m_Identity = NextPassIdentity(); }

Pass::~Pass() { ReleaseDeviceResources(); }

void Pass::Release()
{
    // The last release destroys the object, so a caller must not touch the pass after giving up
    // its reference.
    if (--m_RefCount == 0)
        delete this;
}

void Pass::ReleaseDeviceResources()
{
    // Programs are reference counted, so the pass gives up its own reference and does not delete
    // them. Clearing each slot lets the destructor run this again after an explicit call without
    // releasing twice.
    for (Program*& p : state.programs)
        if (p)
        {
            p->Release();
            p = nullptr;
        }
    // The combiners belong to the device and can be deleted just while one exists; the pointer is
    // cleared in either case.
    if (fixedFunction && IsGfxDeviceCreated())
        GetGfxDevice().DeleteTextureCombiners(fixedFunction);
    fixedFunction = nullptr;
}

void SetApplyGrabPassHook(ApplyGrabPassHook hook) { g_ApplyGrabPass = hook; }

// Returns the state objects stored under this hash, creating them on a miss. Property values are
// resolved at creation and fixed in the objects, so the hash must stand for every property value
// these states read. The reference points into state.cache.
const PassStateCacheEntry& Pass::FindOrCreateDeviceStates(uint32_t hash, const PropertySheet* sheet)
{
    for (const PassStateCacheEntry& e : state.cache)
        if (e.hash == hash)
            return e;
    GfxBlendState b;
    b.srcBlend = Clamped(state.blend[0], sheet, 0, 10);
    b.dstBlend = Clamped(state.blend[1], sheet, 0, 10);
    b.srcBlendAlpha = Clamped(state.blend[2], sheet, 0, 10);
    b.dstBlendAlpha = Clamped(state.blend[3], sheet, 0, 10);
    b.blendOp = Clamped(state.blend[4], sheet, 0, 20);
    b.blendOpAlpha = Clamped(state.blend[5], sheet, 0, 20);
    b.renderTargetWriteMask = Clamped(state.blend[6], sheet, 0, 15);
    b.alphaTest = Clamped(state.blend[7], sheet, 0, 8);
    // Compared before any conversion to int, so 0.5 switches it on; Clamped would have cut it to
    // 0. Depth write below works the same way.
    b.alphaToMask = Resolve(state.blend[8], sheet) != 0 ? 1 : 0;

    GfxDepthState d;
    d.depthWrite = Resolve(state.depth[0], sheet) != 0 ? 1 : 0;
    d.depthFunc = Clamped(state.depth[1], sheet, 0, 8);

    GfxRasterState r;
    r.cullMode = Clamped(state.raster[0], sheet, 0, 2);
    // The units lose their fraction on the way through int, so 1.7 becomes 1, while the slope
    // factor on the next line keeps it.
    r.depthBias = float(Clamped(state.raster[1], sheet, INT32_MIN, INT32_MAX));
    r.slopeScaledDepthBias = Resolve(state.raster[2], sheet);

    GfxStencilState s;
    s.stencilEnable = 0;
    // The masks keep the low eight bits and do not saturate: 256 gives 0 and -1 gives 255.
    s.readMask = uint8_t(Clamped(state.stencil[0], sheet, INT32_MIN, INT32_MAX) & 0xFF);
    s.writeMask = uint8_t(Clamped(state.stencil[1], sheet, INT32_MIN, INT32_MAX) & 0xFF);
    // A face left undefined keeps these neutral settings, which matters when the other face turns
    // stencilling on for both.
    s.stencilFuncFront = s.stencilFuncBack = kFuncAlways;
    s.stencilPassOpFront = s.stencilFailOpFront = s.stencilZFailOpFront = kStencilOpKeep;
    s.stencilPassOpBack = s.stencilFailOpBack = s.stencilZFailOpBack = kStencilOpKeep;
    // A face is defined as soon as one of its four values is bound to a property or differs from
    // the ParserState default.
    auto defined = [&](int face) {
        const FloatVal* f = &state.stencil[2 + face * 4];
        return !(IsLiteral(f[0], 8) && IsLiteral(f[1], 0) && IsLiteral(f[2], 0) && IsLiteral(f[3], 0));
    };
    // Faces: 0 general, 1 front, 2 back. A defined general face stands in for the front
    // face, or for the back face when front faces are culled.
    int frontFace = defined(1) ? 1 : -1;
    int backFace = defined(2) ? 2 : -1;
    // The general face replaces the chosen face even if that one is defined as well. With general
    // and back defined and front faces not culled, the front uses the general group and the back
    // its own. With the general group alone, the back stays neutral.
    if (defined(0))
    {
        if (r.cullMode == kCullFront)
            backFace = 0;
        else
            frontFace = 0;
    }
    if (frontFace >= 0)
    {
        const FloatVal* f = &state.stencil[2 + frontFace * 4];
        s.stencilFuncFront = Clamped(f[0], sheet, 0, 8);
        s.stencilPassOpFront = Clamped(f[1], sheet, 0, 7);
        s.stencilFailOpFront = Clamped(f[2], sheet, 0, 7);
        s.stencilZFailOpFront = Clamped(f[3], sheet, 0, 7);
        s.stencilEnable = 1;
    }
    if (backFace >= 0)
    {
        const FloatVal* f = &state.stencil[2 + backFace * 4];
        s.stencilFuncBack = Clamped(f[0], sheet, 0, 8);
        s.stencilPassOpBack = Clamped(f[1], sheet, 0, 7);
        s.stencilFailOpBack = Clamped(f[2], sheet, 0, 7);
        s.stencilZFailOpBack = Clamped(f[3], sheet, 0, 7);
        s.stencilEnable = 1;
    }

    GfxDevice& device = GetGfxDevice();
    PassStateCacheEntry e;
    e.hash = hash;
    e.blend = device.CreateBlendState(b);
    e.depth = device.CreateDepthState(d);
    e.raster = device.CreateRasterState(r);
    e.stencil = device.CreateStencilState(s);
    state.cache.push_back(e);
    return state.cache.back();
}

// Sends the whole state of the pass to the device and returns the vertex bindings for the draw, or
// null when the pass is not a normal one. Property values are read from the sheet at this moment,
// apart from those already fixed in cached state objects.
const ShaderChannelBindings* Pass::ApplyPass(uint32_t propertiesHash, const PropertySheet* sheet)
{
    if (kind != kPassNormal)
    {
        // A grab pass draws nothing itself: it only publishes the screen as a texture.
        if (kind == kPassGrab && g_ApplyGrabPass)
            g_ApplyGrabPass(*this);
        return nullptr;
    }
    GfxDevice& device = GetGfxDevice();

    // Fog is set before the programs because the choice of parameters below reads the device's
    // current fog mode.
    const int fog = state.fogMode == -1 ? GetGlobalFogMode() : state.fogMode;
    if (fog != 0)
        GraphicsHelper::EnableFog(fog, Resolve(state.fogStart, sheet), Resolve(state.fogEnd, sheet), Resolve(state.fogDensity, sheet),
                                  Resolve(state.fogColor, sheet), sheet);
    else
        device.DisableFog();

    // Slot 0 holds no program, so the loop starts at 1, and the double bound keeps it inside both
    // arrays. An empty slot leaves a null entry, which later code reads as "no program for this
    // stage".
    SubProgram* chosen[kShaderTypeCount] = {};
    for (int i = 1; i < kParserProgramSlots && i < kShaderTypeCount; ++i)
        chosen[i] = state.programs[i] ? state.programs[i]->ChooseVariant() : nullptr;

    {
        const int renderer = device.GetRenderer();
        // For these renderer kinds the parameters depend on the fog mode; the others use set 0.
        const int fogIndex = (renderer == 0 || renderer == 8 || renderer == 10 || renderer == 11) ? device.GetCurrentFogMode() : 0;
        GpuProgram* programs[kShaderTypeCount] = {};
        GpuProgramParameters* params[kShaderTypeCount] = {};
        const uint8_t* bufferPtrs[kShaderTypeCount] = {};
        // The packed values live on the stack while they fit (the usual case), else on the heap.
        alignas(16) uint8_t stackValues[2048];
        size_t stackUsed = 0;
        std::unique_ptr<uint8_t[]> heapBuffers[kShaderTypeCount];
        for (int i = 0; i < kShaderTypeCount; ++i)
        {
            SubProgram* v = chosen[i];
            if (!v)
                continue;
            GpuProgramParameters* p = v->params[fogIndex >= 0 && fogIndex < kFogModeCount ? fogIndex : 0];
            // Parameters for a fog mode are prepared on first use. This comes before
            // GetValuesSize, so the size is read from a prepared set.
            if (p->GetStatus() != GpuProgramParameters::kStatusReady)
                device.PrepareProgramForFog(v->program, fogIndex, p, &v->channels);
            const size_t size = size_t(std::max(p->GetValuesSize(), 0));
            if (size > 0)
            {
                uint8_t* buffer = nullptr;
                // Rounding up to 16 keeps each stack buffer aligned like the array: 20 bytes take
                // 32. With three stages of 800 bytes, two fill 1600 and the third would reach
                // 2400, so it goes to the heap.
                const size_t aligned = (size + 15) & ~size_t(15);
                if (stackUsed + aligned <= sizeof(stackValues))
                {
                    buffer = stackValues + stackUsed;
                    stackUsed += aligned;
                }
                else
                {
                    heapBuffers[i].reset(new uint8_t[size]);
                    buffer = heapBuffers[i].get();
                }
                p->PrepareValues(sheet, buffer, buffer, nullptr, nullptr);
                bufferPtrs[i] = buffer;
            }
            programs[i] = v->program;
            params[i] = p;
        }
        // The value buffers end with this block, so the call has to be made inside it.
        device.SetShaders(programs, params, bufferPtrs);
    }

    device.SetFFLighting(state.lighting, state.separateSpecular, state.colorMaterial);
    const PassState::Literals& literals = state.literals;
    // The material is sent when there is lighting or a vertex program that may read it. With
    // neither, both branches are skipped and the device keeps its earlier material.
    if ((state.lighting || chosen[kShaderVertex]) && literals.material)
        device.SetMaterial(literals.ambient, literals.diffuse, literals.specular, literals.emission, literals.shininess);
    else if (state.lighting || chosen[kShaderVertex])
    {
        GraphicsHelper::ColorProperty a, d, s, e;
        a.value = Resolve(state.ambient, sheet);
        d.value = Resolve(state.diffuse, sheet);
        s.value = Resolve(state.specular, sheet);
        e.value = Resolve(state.emission, sheet);
        GraphicsHelper::SetMaterial(a, d, s, e, Resolve(state.shininess, sheet), -1, sheet);
    }
    if (literals.color)
        device.SetColor(literals.colorValue);
    else
        device.SetColor(Resolve(state.color, sheet));

    // The caller's hash serves unless the pass needs one over its own properties. In that case the
    // matching entry is made sure of here.
    uint32_t hash = propertiesHash;
    if (state.needsOwnHash)
    {
        hash = ComputePropertiesHash(state.stateProperties, sheet);
        FindOrCreateDeviceStates(hash, sheet);
    }
    const PassStateCacheEntry* entry = nullptr;
    // After the block above this search finds its entry. Without it, a hash that has no entry
    // falls back to the first cached one, provided the cache is not empty.
    for (const PassStateCacheEntry& e : state.cache)
        if (e.hash == hash)
        {
            entry = &e;
            break;
        }
    // An empty cache creates the entry for this hash (nothing to fall back on).
    if (!entry)
        entry = state.cache.empty() ? &FindOrCreateDeviceStates(hash, sheet) : &state.cache[0];

    // The direct call needs a literal reference value and a device that is not recording. While
    // recording, even a literal goes through the helper.
    if (literals.alphaTestRef && !device.IsRecording())
        device.SetBlendState(entry->blend, literals.alphaTestRefValue);
    else
        GraphicsHelper::SetBlendState(entry->blend, Resolve(state.alphaTestRef, sheet), -1, sheet);
    device.SetDepthState(entry->depth);
    device.SetRasterState(entry->raster);
    // When stencil is not allowed, the device's stencil state is left as it was.
    if (IsPassStencilAllowed())
        device.SetStencilState(entry->stencil, Clamped(state.stencilRef, sheet, INT32_MIN, INT32_MAX));

    if (!device.IsShaderActive(kShaderFragment))
    {
        // IsSupported is called for its side effect of building the combiners, and its result is
        // ignored. If creation fails the pointer stays null and the combiners are skipped.
        if (!fixedFunction)
            IsSupported(sheet);
        if (fixedFunction)
            device.SetTextureCombiners(fixedFunction, sheet);
    }
    // A vertex program brings its own bindings, which take the place of those of the pass.
    if (chosen[kShaderVertex])
        return &chosen[kShaderVertex]->channels;
    return &channels;
}

bool Pass::ProgramsAndBlendSupported() const
{
    if (state.programsFailed)
        return false;
    // Blend support is judged from the first cached entry. With no entry there is nothing to test,
    // and the pass counts as supported.
    if (state.cache.empty())
        return true;
    const GfxBlendState& b = state.cache[0].blend->sourceState;
    const GraphicsCaps& caps = gGraphicsCaps;
    auto sourceColorFactor = [](int f) { return f == kBlendSrcColor || f == kBlendOneMinusSrcColor; };
    auto destinationColorFactor = [](int f) { return f == kBlendDstColor || f == kBlendOneMinusDstColor; };
    // The capability is asked for when a source factor uses the source colour or a destination
    // factor the destination colour. The crossed cases, such as a source factor that uses the
    // destination colour, pass without it.
    if (!caps.hasBlendSrcDstColor && (sourceColorFactor(b.srcBlend) || sourceColorFactor(b.srcBlendAlpha) ||
                                      destinationColorFactor(b.dstBlend) || destinationColorFactor(b.dstBlendAlpha)))
        return false;
    // Alpha settings equal to the colour settings need no separate alpha support.
    if (!caps.hasSeparateAlphaBlend && (b.srcBlendAlpha != b.srcBlend || b.dstBlendAlpha != b.dstBlend || b.blendOpAlpha != b.blendOp))
        return false;
    auto subtract = [](int op) { return op == kBlendOpSub || op == kBlendOpRevSub; };
    auto minMax = [](int op) { return op == kBlendOpMin || op == kBlendOpMax; };
    if (!caps.hasBlendSubtract && (subtract(b.blendOp) || subtract(b.blendOpAlpha)))
        return false;
    if (!caps.hasBlendMinMax && (minMax(b.blendOp) || minMax(b.blendOpAlpha)))
        return false;
    // Operations from kBlendOpCount up are treated as logic operations, and the colour operation
    // decides.
    if (!caps.hasBlendLogicOps && b.blendOp >= kBlendOpCount)
        return false;
    return true;
}

// Besides answering, this builds the texture combiners of a normal pass on the first successful
// call, so it is not a pure query. Later calls return early while the combiners exist.
bool Pass::IsSupported(const PropertySheet* sheet)
{
    // Without a device (content tools) nothing is drawn: every pass counts as supported.
    if (!IsGfxDeviceCreated())
        return kind == kPassNormal || kind == kPassGrab;
    if (kind == kPassGrab)
        return gGraphicsCaps.hasRenderToTexture && gGraphicsCaps.npotRenderTextureSupport >= 1 && gGraphicsCaps.hasGrabPass;
    if (kind != kPassNormal)
        return false;
    if (!ProgramsAndBlendSupported())
        return false;
    if (fixedFunction)
        return true;
    std::vector<FixedFunctionTextureStage> stages(textureStages.size());
    for (size_t i = 0; i < textureStages.size(); ++i)
    {
        const ParserTexStage& src = textureStages[i];
        FixedFunctionTextureStage& dst = stages[i];
        dst.textureName = src.textureProperty;
        dst.matrixName = src.matrixProperty;
        dst.colorCombiner = src.colorCombiner;
        dst.alphaCombiner = src.alphaCombiner;
        const ColorRGBAf c = Resolve(src.constantColor, sheet);
        dst.constantColor[0] = c.r;
        dst.constantColor[1] = c.g;
        dst.constantColor[2] = c.b;
        dst.constantColor[3] = c.a;
        dst.constantColorName = src.constantColor.prop;
    }
    // A pass without texture stages asks for zero combiner stages, and the data pointer may then
    // be null.
    fixedFunction = GetGfxDevice().CreateTextureCombiners(int(stages.size()), stages.data());
    return fixedFunction != nullptr;
}

// Completes the bindings of the pass in place and returns the mask of vertex channels that it and
// its programs read. The sheet matters because texture generation modes decide which channels are
// needed.
uint32_t Pass::GetChannels(const PropertySheet* sheet)
{
    auto bindForStage = [&](ShaderChannelBindings& b, int texName, int index) {
        int dim = -1, texGen = -1;
        LookupTexEnvInfo(sheet, texName, &dim, &texGen);
        // Modes 1, 4 and 5 need the normal and mode 2 needs no channel. Other modes, including the
        // -1 left when the lookup sets nothing, read the first texture coordinate set into the
        // coordinate target of this index.
        if (texGen == 1 || texGen == 4 || texGen == 5)
            b.Bind(kShaderChannelNormal, kVertexCompNormal);
        else if (texGen != 2)
            b.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0 + index);
    };
    if (kind != kPassNormal)
        return programChannels;
    if (channels.targetMask != 0)
    {
        // Explicit bindings may use the general texture coordinate target. A vertex program has no
        // use for it here, so it is removed; otherwise its source is spread over the stages first.
        // With two stages in mode 0, the source goes to coordinate targets 0 and 1.
        if (state.programs[kShaderVertex])
            channels.ClearTarget(kVertexCompTexCoord);
        else
        {
            const int src = channels.sourceForTarget[kVertexCompTexCoord];
            if (src >= 0)
            {
                for (size_t i = 0; i < textureStages.size(); ++i)
                {
                    // A stage gets the source when the sheet has its texture and generates no
                    // coordinates for it.
                    const TexEnv* env = sheet ? sheet->FindTexEnv(textureStages[i].textureProperty) : nullptr;
                    if (env && env->texGenMode == 0)
                        channels.Bind(src, kVertexCompTexCoord0 + int(i));
                }
                channels.ClearTarget(kVertexCompTexCoord);
            }
            channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        }
    }
    else
    {
        // Without explicit bindings they are derived: position in every case, then normal for
        // lighting, colour for colour material, and whatever the textures need.
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        if (state.lighting)
            channels.Bind(kShaderChannelNormal, kVertexCompNormal);
        if (state.colorMaterial != 0)
            channels.Bind(kShaderChannelColor, kVertexCompColor);
        for (size_t i = 0; i < textureStages.size(); ++i)
            bindForStage(channels, textureStages[i].textureProperty, int(i));
        // With a fragment program but no vertex program, the fixed vertex stage must still supply
        // coordinates for the textures the program samples. The index restarts for each variant,
        // so a texture's position in its variant's list picks the target.
        if (state.programs[kShaderFragment] && !state.programs[kShaderVertex])
        {
            Program* fp = state.programs[kShaderFragment];
            for (int v = 0; v < fp->GetVariantCount(); ++v)
            {
                const GpuProgramParameters* p = fp->GetVariant(v)->params[0];
                int i = 0;
                for (const auto& t : p->GetTextureParams())
                    bindForStage(channels, t.name, i++);
            }
        }
    }
    return channels.sourceMask | programChannels;
}

// Hashes what sets this pass apart: its identity, the keywords, and the program values resolved
// from the sheet. The same pass, keywords and values give the same hash.
uint32_t Pass::ComputeFixedStateHash(const ShaderKeywordSet& keywordSet, const PropertySheet* sheet)
{
    // 12 bytes (the pass's identity, the keyword set's two words), then the packed values of
    // each program slot's chosen variant. Buffers whose length plus alignment stays below 2000
    // bytes (the usual case) live on the stack, longer ones in a scratch allocation.
    constexpr size_t kHeader = 12;
    // The chosen parameters are remembered so that the second loop works on the same variants
    // whose sizes were added up.
    GpuProgramParameters* params[kParserProgramSlots] = {};
    size_t bytes = kHeader;
    for (int i = 0; i < kParserProgramSlots; ++i)
    {
        SubProgram* v = state.programs[i] ? state.programs[i]->ChooseVariant() : nullptr;
        if (!v)
            continue;
        params[i] = v->params[0];
        bytes += size_t(std::max(params[i]->GetValuesSize(), 0));
    }
    alignas(16) uint8_t onStack[2000 - 15];
    uint8_t* buffer = bytes + 15 < 2000 ? onStack : static_cast<uint8_t*>(QUARN_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16));
    const uint64_t keywords = keywordSet.mask;
    const uint32_t lo = uint32_t(keywords), hi = uint32_t(keywords >> 32);
    std::memcpy(buffer, &m_Identity, 4);
    std::memcpy(buffer + 4, &lo, 4);
    std::memcpy(buffer + 8, &hi, 4);
    size_t at = kHeader;
    for (GpuProgramParameters* p : params)
    {
        // Skips the same entries that added nothing to the size above, so the writes end exactly
        // at the buffer's length and no unwritten bytes are hashed. Values of 32 and 16 bytes land
        // at offsets 12 and 44, for a total of 60.
        if (!p || p->GetValuesSize() <= 0)
            continue;
        p->PrepareValues(sheet, buffer + at, buffer + at, nullptr, nullptr);
        at += size_t(p->GetValuesSize());
    }
    const uint32_t hash = MurmurHash2(buffer, bytes, kHashSeed);
    if (buffer != onStack)
        QUARN_FREE(kMemTempAlloc, buffer);
    return hash;
}

namespace
{
// Applies to passes whose own fogMode is -1; a value of 0 makes ApplyPass turn fog off for them.
int g_GlobalFogMode = 0;
// While false, ApplyPass leaves the device's stencil state untouched for every pass.
bool g_PassStencilAllowed = true;
} // namespace

int GetGlobalFogMode() { return g_GlobalFogMode; }
void SetGlobalFogMode(int mode) { g_GlobalFogMode = mode; }
bool IsPassStencilAllowed() { return g_PassStencilAllowed; }
void SetPassStencilAllowed(bool allowed) { g_PassStencilAllowed = allowed; }
} // namespace Chromaton
