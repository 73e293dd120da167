#include "Runtime/ShaderLanguage/PropertySheet.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/ShaderLanguage/ParseTree.h"
#include "Runtime/ShaderLanguage/RuntimeShader.h"
#include "Runtime/ShaderLanguage/ShaderParserInternal.h"
#include "Runtime/ShaderLanguage/ShaderKeywords.h"
#include "Runtime/Utilities/Word.h"

#include <climits>
#include <cstring>
#include <string>

namespace Chromaton
{
namespace
{
const float kZero4[4] = {0, 0, 0, 0};
const int32_t kNoBuffer[4] = {0, 0, 0, 0};

struct GlobalState
{
    PropertySheet* sheet = nullptr;
    TexEnv* defaults[6] = {};
    bool initialized = false;
};

GlobalState& Globals()
{
    static GlobalState g;
    return g;
}

BuiltinShaderParamValues* DeviceBuiltins() { return IsGfxDeviceCreated() ? &GetGfxDevice().GetBuiltinParamValues() : nullptr; }

// A built-in index the device's tables hold (names of other builds could carry more).
bool BuiltinVectorIndex(const FastPropertyName& n) { return n.IsBuiltinVector() && n.BuiltinIndex() < kShaderVecCount && DeviceBuiltins(); }
bool BuiltinMatrixIndex(const FastPropertyName& n) { return n.IsBuiltinMatrix() && n.BuiltinIndex() < kShaderMatCount && DeviceBuiltins(); }
bool BuiltinTexEnvIndex(const FastPropertyName& n) { return n.IsBuiltinTexEnv() && n.BuiltinIndex() < kShaderTexEnvCount && DeviceBuiltins(); }

const TexEnv& DefaultTexEnv(int dimension)
{
    GlobalState& g = Globals();
    if (!g.initialized)
        InitializeGlobalProperties();
    const int d = dimension >= 0 && dimension < 6 ? dimension : kTexDim2D;
    return *g.defaults[d];
}
} // namespace

PropertySheet::PropertySheet(const PropertySheet& o)
    : m_Floats(o.m_Floats), m_Vectors(o.m_Vectors), m_FloatBlocks(o.m_FloatBlocks), m_FloatBuffer(o.m_FloatBuffer),
      m_ColorProperties(o.m_ColorProperties)
{
    for (const auto& kv : o.m_TexEnvs)
    {
        TexEnvEntry entry;
        entry.env = new TexEnv(*kv.second.env);
        entry.env->ownerSheet = this;
        AttachVectors(kv.first, entry);
        if (kv.second.scaleOffset && entry.scaleOffset)
            std::memcpy(entry.scaleOffset, kv.second.scaleOffset, sizeof(float) * 4);
        if (kv.second.texelSize && entry.texelSize)
            std::memcpy(entry.texelSize, kv.second.texelSize, sizeof(float) * 4);
        entry.env->scaleOffset = entry.scaleOffset;
        m_TexEnvs.emplace(kv.first, entry);
    }
}

PropertySheet::~PropertySheet()
{
    for (auto& kv : m_TexEnvs)
    {
        kv.second.env->DetachFromTexture();
        delete kv.second.env;
    }
}

float* PropertySheet::VectorSlot(int name, float x, float y, float z, float w)
{
    auto it = m_Vectors.find(name);
    if (it == m_Vectors.end())
        it = m_Vectors.emplace(name, Vector4Value{{x, y, z, w}}).first;
    return it->second.v;
}

void PropertySheet::SetVector(int name, float x, float y, float z, float w)
{
    Vector4Value& v = m_Vectors[name];
    v.v[0] = x;
    v.v[1] = y;
    v.v[2] = z;
    v.v[3] = w;
}

void PropertySheet::SetVectorComponent(int name, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    VectorSlot(name, 0, 0, 0, 0)[component] = value;
}

void PropertySheet::SetFloatBlock(int name, int count, const float* values)
{
    if (count < 0)
        return;
    auto it = m_FloatBlocks.find(name);
    if (it == m_FloatBlocks.end() || it->second.count < count)
    {
        // New blocks and blocks that grow go to the end; old space is not reused.
        const FloatBlock block{int(m_FloatBuffer.size()), count};
        m_FloatBuffer.resize(m_FloatBuffer.size() + size_t(count));
        m_FloatBlocks[name] = block;
        it = m_FloatBlocks.find(name);
    }
    it->second.count = count;
    if (count > 0)
        std::memcpy(&m_FloatBuffer[size_t(it->second.offset)], values, sizeof(float) * size_t(count));
}

const float* PropertySheet::GetFloatBlock(int name, int* outCount) const
{
    auto it = m_FloatBlocks.find(name);
    if (it == m_FloatBlocks.end())
        return nullptr;
    if (outCount)
        *outCount = it->second.count;
    return it->second.count > 0 ? &m_FloatBuffer[size_t(it->second.offset)] : m_FloatBuffer.data();
}

void PropertySheet::AttachVectors(int name, TexEnvEntry& entry)
{
    const std::string base = FastPropertyName(name).GetName();
    BuiltinShaderParamValues* builtins = DeviceBuiltins();
    if (!entry.scaleOffset)
    {
        FastPropertyName st;
        st.Init((base + "_ST").c_str());
        if (st.IsBuiltinVector())
            entry.scaleOffset = builtins && st.BuiltinIndex() < kShaderVecCount ? builtins->GetVectorParam(st.BuiltinIndex()) : nullptr;
        else
            entry.scaleOffset = VectorSlot(st.index, 1, 1, 0, 0);
    }
    if (!entry.texelSize)
    {
        FastPropertyName ts;
        ts.Init((base + "_TexelSize").c_str());
        if (ts.IsBuiltinVector())
            entry.texelSize = builtins && ts.BuiltinIndex() < kShaderVecCount ? builtins->GetVectorParam(ts.BuiltinIndex()) : nullptr;
        else
            entry.texelSize = VectorSlot(ts.index, 1, 1, 1, 1);
    }
}

PropertySheet::TexEnvEntry& PropertySheet::GetTexEnvEntry(int name)
{
    auto it = m_TexEnvs.find(name);
    if (it == m_TexEnvs.end())
    {
        TexEnvEntry entry;
        entry.env = new TexEnv();
        entry.env->ownerSheet = this;
        AttachVectors(name, entry);
        it = m_TexEnvs.emplace(name, entry).first;
    }
    return it->second;
}

TexEnv* PropertySheet::AddTexEnv(int name, const TexEnv& prototype)
{
    auto it = m_TexEnvs.find(name);
    if (it != m_TexEnvs.end())
    {
        it->second.env->DetachFromTexture();
        delete it->second.env;
        m_TexEnvs.erase(it);
    }
    TexEnvEntry entry;
    entry.env = new TexEnv(prototype);
    entry.env->ownerSheet = this;
    AttachVectors(name, entry);
    entry.env->scaleOffset = entry.scaleOffset;
    m_TexEnvs.emplace(name, entry);
    return entry.env;
}

TexEnv* PropertySheet::SetTexture(int name, Texture* texture, float** outScaleOffset)
{
    TexEnvEntry& e = GetTexEnvEntry(name);
    AttachVectors(name, e);
    const TexEnvTextureHooks& h = GetTexEnvTextureHooks();
    if (texture && h.getTextureID)
    {
        const int textureDim = h.getDimension ? h.getDimension(texture) : kTexDim2D;
        e.env->SetTexture(h.getTextureID(texture), textureDim, texture, e.scaleOffset);
        if (e.texelSize && h.getTexelSize)
            h.getTexelSize(texture, e.texelSize);
        if (e.env->declaredDimension != kTexDimAny && e.env->declaredDimension != textureDim)
            ErrorString(FormatString("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                                     TextureDimensionName(textureDim), TextureDimensionName(e.env->declaredDimension),
                                     FastPropertyName(name).GetName()));
    }
    else
    {
        e.env->SetTexture(0, 0, nullptr, e.scaleOffset);
        if (e.texelSize)
            for (int i = 0; i < 4; ++i)
                e.texelSize[i] = 1;
    }
    e.env->UpdateScaleOffsetVector();
    if (outScaleOffset)
        *outScaleOffset = e.scaleOffset;
    return e.env;
}

TexEnv* PropertySheet::SetTextureWithPlacement(int name, Texture* texture, float sx, float sy, float ox, float oy)
{
    TexEnvEntry& e = GetTexEnvEntry(name);
    e.env->SetPlacementScale(sx, sy);
    e.env->SetPlacementOffset(ox, oy);
    return SetTexture(name, texture);
}

void PropertySheet::SetNativeTexture(int name, TextureID id, int width, int height, float texelWidth, float texelHeight, float sfx,
                                     float sfy)
{
    TexEnvEntry& e = GetTexEnvEntry(name);
    AttachVectors(name, e);
    if (id == 0)
    {
        e.env->SetTexture(0, 0, nullptr, e.scaleOffset);
        if (e.texelSize)
            for (int i = 0; i < 4; ++i)
                e.texelSize[i] = 1;
    }
    else
    {
        e.env->SetTexture(id, kTexDim2D, nullptr, e.scaleOffset);
        e.env->scaleFactors[0] = sfx;
        e.env->scaleFactors[1] = sfy;
        if (e.texelSize)
        {
            e.texelSize[0] = texelWidth;
            e.texelSize[1] = texelHeight;
            e.texelSize[2] = float(width);
            e.texelSize[3] = float(height);
        }
    }
    e.env->UpdateScaleOffsetVector();
}

void PropertySheet::SetTexture(int name, TextureID id, int dimension)
{
    TexEnvEntry& e = GetTexEnvEntry(name);
    AttachVectors(name, e);
    e.env->SetTexture(id, id ? dimension : 0, nullptr, e.scaleOffset);
    e.env->UpdateScaleOffsetVector();
}

void PropertySheet::SetTextureOffset(int name, float x, float y)
{
    TexEnvEntry& e = GetTexEnvEntry(name);
    e.env->SetPlacementOffset(x, y);
    if (e.scaleOffset)
    {
        e.scaleOffset[2] = x;
        e.scaleOffset[3] = y;
    }
}

void PropertySheet::SetTextureScale(int name, float x, float y)
{
    TexEnvEntry& e = GetTexEnvEntry(name);
    e.env->SetPlacementScale(x, y);
    if (e.scaleOffset)
    {
        e.scaleOffset[0] = x * e.env->scaleFactors[0];
        e.scaleOffset[1] = y * e.env->scaleFactors[1];
    }
}

void PropertySheet::SetTextureScaleOffsetComponent(int name, int index, float value)
{
    if (index < 0 || index > 3)
        return;
    TexEnvEntry& e = GetTexEnvEntry(name);
    e.env->SetPlacementComponent(index, value);
    if (e.scaleOffset)
        e.scaleOffset[index] = index < 2 ? value * e.env->scaleFactors[index] : value;
}

TexEnv* PropertySheet::FindTexEnv(int name)
{
    auto it = m_TexEnvs.find(name);
    return it == m_TexEnvs.end() ? nullptr : it->second.env;
}

const TexEnv* PropertySheet::FindTexEnv(int name) const
{
    auto it = m_TexEnvs.find(name);
    return it == m_TexEnvs.end() ? nullptr : it->second.env;
}

const PropertySheet::TexEnvEntry* PropertySheet::FindTexEnvEntry(int name) const
{
    auto it = m_TexEnvs.find(name);
    return it == m_TexEnvs.end() ? nullptr : &it->second;
}

const float* PropertySheet::FindFloat(int name) const
{
    auto it = m_Floats.find(name);
    return it == m_Floats.end() ? nullptr : &it->second;
}

const float* PropertySheet::FindVector(int name) const
{
    auto it = m_Vectors.find(name);
    return it == m_Vectors.end() ? nullptr : it->second.v;
}

void PropertySheet::RemoveValue(int name)
{
    m_Floats.erase(name);
    m_Vectors.erase(name);
    m_FloatBlocks.erase(name);
}

bool PropertySheet::HasProperty(int name) const
{
    return m_Floats.count(name) || m_Vectors.count(name) || m_FloatBlocks.count(name) || m_TexEnvs.count(name);
}

int PropertySheet::GetMemorySize() const
{
    return int(m_FloatBuffer.size()) * 4 + int(m_Vectors.size()) * 20 + int(m_FloatBlocks.size()) * 12 + int(m_TexEnvs.size()) * 16 +
           int(m_Floats.size()) * 8 + int(m_ColorProperties.size()) * 8 + int(sizeof(PropertySheet));
}

const float* LookupFloatProperty(const PropertySheet* sheet, int name, int* outSource)
{
    if (name == -1)
    {
        *outSource = kPropertySourceNoName;
        return kZero4;
    }
    FastPropertyName n(name);
    if (n.IsBuiltin())
    {
        if (BuiltinVectorIndex(n))
        {
            *outSource = kPropertySourceBuiltin;
            return DeviceBuiltins()->GetVectorParam(n.BuiltinIndex());
        }
        *outSource = kPropertySourceDefault;
        return kZero4;
    }
    if (sheet)
        if (const float* v = sheet->FindFloat(name))
        {
            *outSource = kPropertySourceSheet;
            return v;
        }
    if (const float* v = GetGlobalProperties().FindFloat(name))
    {
        *outSource = kPropertySourceGlobal;
        return v;
    }
    *outSource = kPropertySourceDefault;
    return kZero4;
}

const float* LookupVectorProperty(const PropertySheet* sheet, int name, int* outSource)
{
    if (name == -1)
    {
        *outSource = kPropertySourceNoName;
        return kZero4;
    }
    FastPropertyName n(name);
    if (n.IsBuiltin())
    {
        if (BuiltinVectorIndex(n))
        {
            *outSource = kPropertySourceBuiltin;
            return DeviceBuiltins()->GetVectorParam(n.BuiltinIndex());
        }
        *outSource = kPropertySourceDefault;
        return kZero4;
    }
    if (sheet)
        if (const float* v = sheet->FindVector(name))
        {
            *outSource = kPropertySourceSheet;
            return v;
        }
    if (const float* v = GetGlobalProperties().FindVector(name))
    {
        *outSource = kPropertySourceGlobal;
        return v;
    }
    *outSource = kPropertySourceDefault;
    return kZero4;
}

const float* LookupMatrixProperty(const PropertySheet* sheet, int name, int wanted, int* outCount, int* outSource)
{
    const int capped = wanted < 16 ? wanted : 16;
    if (name == -1)
    {
        *outCount = capped;
        *outSource = kPropertySourceNoName;
        return Matrix4x4f::identity.m_Data;
    }
    FastPropertyName n(name);
    if (n.IsBuiltin())
    {
        *outCount = capped;
        if (BuiltinMatrixIndex(n))
        {
            *outSource = kPropertySourceBuiltin;
            return DeviceBuiltins()->GetMatrixParam(n.BuiltinIndex());
        }
        *outSource = kPropertySourceDefault;
        return Matrix4x4f::identity.m_Data;
    }
    const PropertySheet* sheets[2] = {sheet, &GetGlobalProperties()};
    for (int i = 0; i < 2; ++i)
    {
        if (!sheets[i])
            continue;
        int stored = 0;
        const float* block = sheets[i]->GetFloatBlock(name, &stored);
        if (block && (stored >= wanted || wanted > 16))
        {
            *outCount = stored < wanted ? stored : wanted;
            *outSource = i == 0 ? kPropertySourceSheet : kPropertySourceGlobal;
            return block;
        }
    }
    *outCount = capped;
    *outSource = kPropertySourceDefault;
    return Matrix4x4f::identity.m_Data;
}

const TexEnv* LookupTextureProperty(const PropertySheet* sheet, int name, int dim, int* outSource)
{
    auto fits = [dim](const TexEnv* e) { return e && e->textureID != 0 && (dim == kTexDimAny || dim == e->dimension); };
    if (name == -1)
    {
        // No name: the default environment of the wanted dimension.
        *outSource = kPropertySourceNoName;
        return &DefaultTexEnv(dim);
    }
    FastPropertyName n(name);
    if (n.IsBuiltin())
    {
        if (BuiltinTexEnvIndex(n))
        {
            const TexEnv* e = &DeviceBuiltins()->texEnvs[n.BuiltinIndex()];
            if (fits(e))
            {
                *outSource = kPropertySourceBuiltin;
                return e;
            }
        }
    }
    else
    {
        if (const TexEnv* e = sheet ? sheet->FindTexEnv(name) : nullptr)
        {
            if (fits(e))
            {
                *outSource = kPropertySourceSheet;
                return e;
            }
            if (e->defaultTexture != -1)
            {
                FastPropertyName def(e->defaultTexture);
                const TexEnv* d = nullptr;
                int source = kPropertySourceGlobal;
                if (def.IsBuiltin())
                {
                    if (BuiltinTexEnvIndex(def))
                        d = &DeviceBuiltins()->texEnvs[def.BuiltinIndex()];
                    source = kPropertySourceBuiltin;
                }
                else
                    d = GetGlobalProperties().FindTexEnv(e->defaultTexture);
                if (fits(d))
                {
                    *outSource = source;
                    return d;
                }
            }
        }
        if (const TexEnv* g = GetGlobalProperties().FindTexEnv(name))
            if (fits(g))
            {
                *outSource = kPropertySourceGlobal;
                return g;
            }
    }
    *outSource = kPropertySourceDefault;
    return &DefaultTexEnv(dim);
}

const int32_t* LookupBufferProperty(const PropertySheet*, int name, int* outSource)
{
    *outSource = name == -1 ? kPropertySourceNoName : kPropertySourceDefault;
    return kNoBuffer;
}

void LookupTexEnvInfo(const PropertySheet* sheet, int name, int* outDimension, int* outTexGen)
{
    *outDimension = -1;
    *outTexGen = -1;
    if (name == -1)
        return;
    FastPropertyName n(name);
    const TexEnv* e = nullptr;
    if (n.IsBuiltin())
    {
        if (BuiltinTexEnvIndex(n))
            e = &DeviceBuiltins()->texEnvs[n.BuiltinIndex()];
    }
    else
    {
        e = sheet ? sheet->FindTexEnv(name) : nullptr;
        if (!e)
            e = GetGlobalProperties().FindTexEnv(name);
    }
    if (e)
    {
        *outDimension = e->dimension;
        *outTexGen = e->texGenMode;
    }
}

const TexEnv* LookupTextureEnvForStage(int textureName, const PropertySheet* sheet)
{
    int source = 0;
    return LookupTextureProperty(sheet, textureName, kTexDimAny, &source);
}

void InitializeGlobalProperties()
{
    GlobalState& g = Globals();
    if (g.initialized)
        return;
    g.initialized = true;
    SetGlobalMaximumShaderLOD(INT_MAX);
    g.sheet = new PropertySheet();
    for (int d = 0; d < 6; ++d)
    {
        g.defaults[d] = new TexEnv();
        g.defaults[d]->dimension = g.defaults[d]->declaredDimension = d;
    }
}

void CleanupGlobalProperties()
{
    GlobalState& g = Globals();
    if (g.sheet)
        g.sheet->Release();
    g.sheet = nullptr;
    for (TexEnv*& e : g.defaults)
    {
        delete e;
        e = nullptr;
    }
    g.initialized = false;
    CleanupPropertyNames();
    CleanupShaderTags();
    ShaderKeywords::Cleanup();
    GetParserGlobals().shaderName.clear();
    while (!GetParserGlobals().stateStack.empty())
        ParserStatePop();
}

PropertySheet& GetGlobalProperties()
{
    GlobalState& g = Globals();
    if (!g.sheet)
        InitializeGlobalProperties();
    return *g.sheet;
}
} // namespace Chromaton
