/*
 * Decides from the opening characters of a program text whether the device can run it, builds the
 * program object, and packs property values for its use. CreateGpuProgramFromSource passes the
 * text after its tag to the GLES 2.0 program class, along with an output object that creates its
 * parts on request and deletes them itself. The Add methods of GpuProgramParameters declare
 * parameters and keep a byte total, and MakeReady sorts and indexes the value parameters.
 * PrepareValues then writes values, textures and buffers, in that order, into one flat block,
 * noting the offsets of values that come from outside the property sheet.
 */
#include "Runtime/GfxDevice/GpuProgram.h"

#include "Runtime/GfxDevice/GLES20/GlslGpuProgramGLES20.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

GpuProgramGL::GpuProgramGL() { m_ProgramType = kShaderProgramUnknown; }

namespace
{
// Compares only as many characters as the prefix has. A shorter text differs at its terminator, so
// "!!GL" does not start with "!!GLES".
bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// "!!GLES3" also begins with "!!GLES", so this table must be tested before the "!!GLES" case.
// Otherwise such a text would be accepted and cut after six characters, leaving a stray "3" at its
// start.
const char* const kUnsupportedPrefixes[] = {"!!ARBvp1.0", "3.0-!!ARBvp1.0", "!!ARBfp1.0", "3.0-!!ARBfp1.0", "!!GLSL", "!!GLES3"};
const char* const kOtherApiPrefixes[] = {"vs_1_1", "vs_2_0", "vs_3_0", "ps_2_0", "ps_3_0", "vs_4_0_level_9", "ps_4_0_level_9",
                                         "vs_dx11", "vs_4_0", "vs_5_0", "ps_dx11", "ps_4_0", "ps_5_0", "gs_4_0", "gs_5_0",
                                         "hs_5_0", "ds_5_0", "vs_360", "ps_360", "sce_vp_rsx", "sce_fp_rsx", "agal_vs", "agal_ps"};

// The device is asked for only once it is known to exist, so this can be called before device
// creation.
int CurrentRendererKind() { return IsGfxDeviceCreated() ? GetGfxDevice().GetRenderer() : kGfxRendererNone; }

bool IsGLESRenderer(int kind) { return kind == 8 || kind == 10; }

bool HasAnyPrefix(const char* text, const char* const* prefixes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (StartsWith(text, prefixes[i]))
            return true;
    return false;
}
} // namespace

bool IsGpuProgramSupportedByDevice(const char* source)
{
    const int kind = CurrentRendererKind();
    // Renderer kind 4 accepts whatever text it is given, so this test has to come before the
    // prefix checks.
    if (kind == 4)
        return true;
    if (HasAnyPrefix(source, kUnsupportedPrefixes, std::size(kUnsupportedPrefixes)))
        return false;
    if (StartsWith(source, "!!GLES"))
        return IsGLESRenderer(kind);
    if (StartsWith(source, "!!ATIfs1.0"))
    {
        PrintToConsole("@TODO: found ATIfs1.0 shader; those are not supported anymore\n");
        return false;
    }
    if (HasAnyPrefix(source, kOtherApiPrefixes, std::size(kOtherApiPrefixes)))
        return false;
    // Support is decided by exclusion. An empty, unknown or "!!error" text passes here and is
    // turned down by CreateGpuProgramFromSource, which reports the reason.
    return true;
}

// Returns a new program that the caller must delete, or null. Texts meant for another API or
// renderer give null without touching output, while empty and unrecognized texts also add an entry
// to its shader errors.
GpuProgram* CreateGpuProgramFromSource(const char* source, CreateGpuProgramOutput& output)
{
    if (HasAnyPrefix(source, kUnsupportedPrefixes, std::size(kUnsupportedPrefixes)))
        return nullptr;
    if (StartsWith(source, "!!GLES"))
    {
        if (!IsGLESRenderer(CurrentRendererKind()))
            return nullptr;
        // Skips the six characters of "!!GLES", so the program class receives only what follows
        // the tag.
        return new GlslGpuProgramGLES20(source + 6, output);
    }
    if (StartsWith(source, "!!ATIfs1.0"))
    {
        PrintToConsole("@TODO: found ATIfs1.0 shader; those are not supported anymore\n");
        return nullptr;
    }
    if (HasAnyPrefix(source, kOtherApiPrefixes, std::size(kOtherApiPrefixes)))
        return nullptr;
    // This matches the whole text, not a prefix: "!!error 2" would fall through to the
    // unrecognized case below.
    if (std::strcmp(source, "!!error") == 0)
    {
        PrintToConsole("Shader had programs with errors, disabling subshader\n");
        return nullptr;
    }
    const size_t len = std::strlen(source);
    if (len == 0)
    {
        output.CreateShaderErrors().AddShaderError("Empty program string", -1, false, 0);
        return nullptr;
    }
    char buf[128];
    // Quotes at most 10 characters of the source. With 29 characters before the quote and 4 after
    // it, the message needs 43 plus the terminator, well within the 128 bytes.
    std::snprintf(buf, sizeof(buf), "Unrecognized program string: %.*s ...", int(std::min<size_t>(len, 10)), source);
    output.CreateShaderErrors().AddShaderError(buf, -1, false, 0);
    return nullptr;
}

// The three objects made by the Create methods are owned here, so code that wants to keep one must
// take the pointer and null the field first. usedPropertyNames is not deleted and belongs to
// whoever set it.
CreateGpuProgramOutput::~CreateGpuProgramOutput()
{
    delete params;
    delete shaderErrors;
    delete channelBindings;
}

// The first call allocates and later calls return the same object. The field stays null until
// then, so code reading params directly has to allow for null; the other two Create methods work
// the same way.
GpuProgramParameters& CreateGpuProgramOutput::CreateParams()
{
    if (!params)
        params = new GpuProgramParameters();
    return *params;
}

ShaderErrors& CreateGpuProgramOutput::CreateShaderErrors()
{
    if (!shaderErrors)
        shaderErrors = new ShaderErrors();
    return *shaderErrors;
}

ShaderChannelBindings& CreateGpuProgramOutput::CreateChannelBindings()
{
    if (!channelBindings)
        channelBindings = new ShaderChannelBindings();
    return *channelBindings;
}

GpuProgramParameters::GpuProgramParameters() = default;

namespace
{
// Records a name only if both top bits of its index are clear: 5 is inserted, while 0x40000005 and
// -1 are skipped. A null set means the caller does not collect names.
void NoteUsedName(UsedPropertyNames* used, int name, int bytes)
{
    if (!used || (uint32_t(name) & 0xC0000000u) != 0)
        return;
    used->Insert(name, bytes);
}
} // namespace

void GpuProgramParameters::AddVectorParam(const char* name, int index, int type, int dim, UsedPropertyNames* used)
{
    // A name taken by the builtin table ends here: it gets no space in the packed buffer, no value
    // parameter and no used-name entry.
    if (AddBuiltinObjectVectorParam(m_BuiltinParams, name, index, dim))
        return;
    Chromaton::FastPropertyName n;
    n.Init(name);
    m_ValueParams.push_back(ValueParameter{n.index, index, 1, type, 1, uint8_t(dim)});
    // A full 16 bytes are counted whatever dim is, because PrepareValues also writes 16 bytes for
    // a single float.
    m_ValuesSize += 16;
    m_Status = kStatusChanged;
    NoteUsedName(used, n.index, 16);
}

void GpuProgramParameters::AddMatrixParam(const char* name, int index, int rows, int cols, UsedPropertyNames* used)
{
    if (AddBuiltinObjectMatrixParam(m_BuiltinParams, name, index, rows, cols))
        return;
    Chromaton::FastPropertyName n;
    n.Init(name);
    m_ValueParams.push_back(ValueParameter{n.index, index, 1, kShaderParamFloat, uint8_t(rows), uint8_t(cols)});
    // 68 bytes are a 4-byte float count followed by 16 floats of 4 bytes. The used-name entry
    // below counts only the 64 bytes of floats.
    m_ValuesSize += 68;
    m_Status = kStatusChanged;
    NoteUsedName(used, n.index, 64);
}

void GpuProgramParameters::AddTextureParam(const char* name, int index, int samplerIndex, int dim, UsedPropertyNames* used)
{
    Chromaton::FastPropertyName n;
    n.Init(name);
    m_TextureParams.push_back(TextureParameter{n.index, index, samplerIndex, dim});
    m_ValuesSize += 80;
    m_Status = kStatusChanged;
    NoteUsedName(used, n.index, 80);
}

void GpuProgramParameters::AddBufferParam(const char* name, int index, UsedPropertyNames* used)
{
    Chromaton::FastPropertyName n;
    n.Init(name);
    m_BufferParams.push_back(BufferParameter{n.index, index});
    m_ValuesSize += 4;
    // m_Status is left alone because MakeReady sorts and indexes only value parameters, so a new
    // buffer gives it no work.
    NoteUsedName(used, n.index, 4);
}

// Sorting moves value parameters, so the packed layout and any pointer from FindValueParam are
// settled only after this has run. Parameters added later set the status back to changed, and the
// next call rebuilds the index from scratch.
void GpuProgramParameters::MakeReady()
{
    if (m_Status == kStatusChanged)
    {
        m_NameIndex.clear();
        std::stable_sort(m_ValueParams.begin(), m_ValueParams.end(),
                         [](const ValueParameter& a, const ValueParameter& b) { return a.name < b.name; });
        // Entries store positions in the sorted array, so this loop must follow the sort. The
        // position is kept in 16 bits.
        for (size_t i = 0; i < m_ValueParams.size(); ++i)
            m_NameIndex.push_back(NameIndexEntry{m_ValueParams[i].name, 0xFFFF, uint16_t(i)});
        std::stable_sort(m_NameIndex.begin(), m_NameIndex.end(), [](const NameIndexEntry& a, const NameIndexEntry& b) { return a.name < b.name; });
    }
    m_Status = kStatusReady;
}

const dynamic_array<GpuProgramParameters::ValueParameter>& GpuProgramParameters::GetValueParams()
{
    if (m_Status == kStatusChanged)
        MakeReady();
    return m_ValueParams;
}

// Searches the index, not the array, and being const it cannot build that index itself. A
// parameter added since the last MakeReady is therefore not found. With duplicate names the one
// added first wins, as the sorts are stable.
const GpuProgramParameters::ValueParameter* GpuProgramParameters::FindValueParam(int name) const
{
    for (const NameIndexEntry& e : m_NameIndex)
        if (e.name == name)
            return &m_ValueParams[e.index];
    return nullptr;
}

// The dimension must match as well as the name, so one name can be declared for several texture
// dimensions.
const GpuProgramParameters::TextureParameter* GpuProgramParameters::FindTextureParam(int name, int dim) const
{
    for (const TextureParameter& t : m_TextureParams)
        if (t.name == name && t.dim == dim)
            return &t;
    return nullptr;
}

// Writes from buffer onward and returns the position just past the last byte. bufferStart is the
// origin for the recorded offsets, so several parameter sets can be packed one after another into
// the same block. The caller provides the space; deps and usesDefaultTexture may be null.
uint8_t* GpuProgramParameters::PrepareValues(const Chromaton::PropertySheet* props, uint8_t* buffer, const uint8_t* bufferStart,
                                             PropertyDependencies* deps, bool* usesDefaultTexture)
{
    using namespace Chromaton;
    if (m_Status == kStatusChanged)
        MakeReady();
    // Values from any other source are copied but not recorded as dependencies.
    auto recordable = [](int source) { return source == kPropertySourceGlobal || source == kPropertySourceBuiltin || source == kPropertySourceDefault; };
    for (const ValueParameter& p : m_ValueParams)
    {
        const int n = p.arraySize * p.rowCount * p.colCount;
        int source = 0;
        if (p.rowCount != 1 || p.arraySize > 1)
        {
            int count = 0;
            const float* v = LookupMatrixProperty(props, p.name, std::max(n, 16), &count, &source);
            const int32_t c = count;
            std::memcpy(buffer, &c, 4);
            // The count goes first so that a reader knows how many floats follow. A count of 16
            // fills 68 bytes, the amount AddMatrixParam reserved.
            std::memcpy(buffer + 4, v, size_t(count) * 4);
            // The recorded offset skips the count and points at the floats. A default is recorded
            // with a null value instead of an address.
            if (deps && recordable(source))
                deps->floatBlocks.push_back({p.name, source == kPropertySourceDefault ? nullptr : v, int(buffer + 4 - bufferStart)});
            buffer += 4 + size_t(count) * 4;
        }
        else if (p.colCount == 1)
        {
            const float* v = LookupFloatProperty(props, p.name, &source);
            const float vals[4] = {*v, 0, 0, 0};
            std::memcpy(buffer, vals, 16);
            if (deps && recordable(source))
                deps->floats.push_back({p.name, source == kPropertySourceDefault ? nullptr : v, int(buffer - bufferStart)});
            buffer += 16;
        }
        else
        {
            const float* v = LookupVectorProperty(props, p.name, &source);
            std::memcpy(buffer, v, 16);
            if (deps && recordable(source))
                deps->vectors.push_back({p.name, source == kPropertySourceDefault ? nullptr : v, int(buffer - bufferStart)});
            buffer += 16;
        }
    }
    for (const TextureParameter& t : m_TextureParams)
    {
        int source = 0;
        const TexEnv* env = LookupTextureProperty(props, t.name, t.dim, &source);
        env->PrepareData(t.index, -1, props, reinterpret_cast<TexEnvData*>(buffer));
        if (deps)
        {
            // A default texture only raises the flag and is not recorded, unlike default numbers
            // above. The flag is set to true but never cleared, so the caller initializes it.
            if (source == kPropertySourceDefault)
            {
                if (usesDefaultTexture)
                    *usesDefaultTexture = true;
            }
            else
            {
                // Bit 1 says the texture itself is global or builtin, bit 2 that its matrix is
                // recordable. A texture from another source with a global matrix gets flags 2 and
                // is still recorded, since the matrix is part of what may change.
                int flags = (source == kPropertySourceGlobal || source == kPropertySourceBuiltin) ? 1 : 0;
                const int matrixName = env->matrixName;
                if (matrixName != -1)
                {
                    int count = 0, msrc = 0;
                    LookupMatrixProperty(props, matrixName, 16, &count, &msrc);
                    if (recordable(msrc))
                        flags |= 2;
                }
                if (flags)
                    deps->textures.push_back({t.name, -1, env, t.dim, int(buffer - bufferStart), flags});
            }
        }
        buffer += sizeof(TexEnvData);
    }
    for (const BufferParameter& b : m_BufferParams)
    {
        int source = 0;
        const int32_t* v = LookupBufferProperty(props, b.name, &source);
        std::memcpy(buffer, v, 4);
        if (deps && recordable(source))
            deps->buffers.push_back({b.name, nullptr, int(buffer - bufferStart)});
        buffer += 4;
    }
    return buffer;
}
