/*
 * Stores shader property values by integer id and resolves an id to a pointer to its value. The
 * float, vector, matrix and texture lookups try the device's built-in values first, then the sheet
 * passed in, then the global sheet, then a default, and report through outSource which one
 * answered. The pointers lead into that storage, so callers must be done with them before the
 * sheet is cleared. TexEnv::PrepareData relies on the matrix lookup to fill a texture stage
 * record. The combiner decoder at the end shares no state with the rest.
 */
#include "Runtime/GfxDevice/ShaderServices.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <cstring>
#include <unordered_map>

namespace Chromaton
{
namespace
{
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const float kZero4[4] = {0, 0, 0, 0};
const int32_t kNoBuffer = 0;
} // namespace

TexEnv::TexEnv() : textureID(0), dimension(0), texGenMode(0), mipBias(0), identityMatrix(true), matrixName(-1)
{
    std::memcpy(matrix, kIdentity, sizeof(matrix));
}

void TexEnv::SetMatrix(const float* m)
{
    std::memcpy(matrix, m, sizeof(matrix));
    // Cleared even when m holds the identity, since the values are not compared. Dropping
    // matrixName matters as well: a name left in place would make PrepareData look that property
    // up and ignore the matrix copied here.
    identityMatrix = false;
    matrixName = -1;
}

void TexEnv::PrepareData(int unit, int matrixNameOverride, const PropertySheet* sheet, TexEnvData* out) const
{
    std::memset(out, 0, sizeof(*out));
    int dim = dimension;
    if (dim == 0 || dim == kTexDimAny)
        dim = kTexDim2D;
    out->textureID = textureID;
    out->unit = unit;
    out->mipBias = mipBias;
    // With a resolved dimension of 3 and texGenMode 1 the flags are 0x13; the identity bit added
    // further down makes that 0x113.
    out->flags = (dim & kTexEnvFlagDimensionMask) | ((texGenMode & 0xF) << kTexEnvFlagTexGenShift);
    // An override name wins over the name kept in this TexEnv, and -1 in both means the stored
    // matrix is used.
    const int matName = matrixNameOverride != -1 ? matrixNameOverride : matrixName;
    if (matName != -1)
    {
        int count = 0, source = 0;
        const float* m = LookupMatrixProperty(sheet, matName, 16, &count, &source);
        // The identity goes in first because a sheet may hold fewer than 16 floats. A 12-float
        // matrix replaces the first three columns and keeps 0, 0, 0, 1 as the last. The identity
        // flag stays clear on this path, even when the lookup falls back to the identity.
        std::memcpy(out->matrix, kIdentity, sizeof(out->matrix));
        std::memcpy(out->matrix, m, sizeof(float) * size_t(count < 16 ? count : 16));
    }
    else
    {
        std::memcpy(out->matrix, matrix, sizeof(out->matrix));
        if (identityMatrix)
            out->flags |= kTexEnvFlagIdentityMatrix;
    }
}

void PropertySheet::SetFloat(int name, float v) { m_Floats[name] = v; }
void PropertySheet::SetVector(int name, float x, float y, float z, float w) { m_Vectors[name] = {x, y, z, w}; }
void PropertySheet::SetMatrix(int name, const float* m, int count) { m_Matrices[name].assign(m, m + count); }
void PropertySheet::SetTexture(int name, TextureID id, int dimension)
{
    // Creates the entry on first use; on an existing one only the texture id and dimension change,
    // so its matrix, mip bias and texgen mode survive a texture swap.
    TexEnv& env = m_TexEnvs[name];
    env.SetTexture(id, dimension);
}
TexEnv* PropertySheet::FindTexEnv(int name)
{
    auto it = m_TexEnvs.find(name);
    return it == m_TexEnvs.end() ? nullptr : &it->second;
}
const TexEnv* PropertySheet::FindTexEnv(int name) const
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
    return it == m_Vectors.end() ? nullptr : it->second.data();
}
const std::vector<float>* PropertySheet::FindMatrix(int name) const
{
    auto it = m_Matrices.find(name);
    return it == m_Matrices.end() ? nullptr : &it->second;
}
void PropertySheet::Clear()
{
    m_Floats.clear();
    m_Vectors.clear();
    m_Matrices.clear();
    m_TexEnvs.clear();
}

PropertySheet& GetGlobalProperties()
{
    static PropertySheet sheet;
    return sheet;
}

namespace
{
BuiltinShaderParamValues* DeviceBuiltins()
{
    // Null until the device exists; built-in ids then fall through to the sheets and the default.
    return IsGfxDeviceCreated() ? &GetGfxDevice().GetBuiltinParamValues() : nullptr;
}
} // namespace

namespace
{
// Floats and vectors are looked up alike: no name, the device's built-in vectors, the
// material's sheet, the global sheet, then zero.
const float* LookupFourFloats(const PropertySheet* sheet, int name, int* outSource,
                              const float* (PropertySheet::*find)(int) const)
{
    FastPropertyName n;
    n.index = name;
    if (name == -1)
    {
        *outSource = kPropertySourceNoName;
        return kZero4;
    }
    if (n.IsBuiltinVector() && DeviceBuiltins())
    {
        *outSource = kPropertySourceBuiltin;
        return DeviceBuiltins()->GetVectorParam(n.BuiltinIndex());
    }
    if (sheet)
        if (const float* v = (sheet->*find)(name))
        {
            *outSource = kPropertySourceSheet;
            return v;
        }
    if (const float* v = (GetGlobalProperties().*find)(name))
    {
        *outSource = kPropertySourceGlobal;
        return v;
    }
    *outSource = kPropertySourceDefault;
    return kZero4;
}
} // namespace

const float* LookupFloatProperty(const PropertySheet* sheet, int name, int* outSource)
{
    // A value found in a sheet is a single float, unlike the four-float default, so only the first
    // element of the result may be read.
    return LookupFourFloats(sheet, name, outSource, &PropertySheet::FindFloat);
}

const float* LookupVectorProperty(const PropertySheet* sheet, int name, int* outSource)
{
    return LookupFourFloats(sheet, name, outSource, &PropertySheet::FindVector);
}

const float* LookupMatrixProperty(const PropertySheet* sheet, int name, int wantedCount, int* outCount, int* outSource)
{
    (void)wantedCount;
    FastPropertyName n;
    n.index = name;
    *outCount = 16;
    if (name == -1)
    {
        *outSource = kPropertySourceNoName;
        return kIdentity;
    }
    if (n.IsBuiltinMatrix() && DeviceBuiltins())
    {
        *outSource = kPropertySourceBuiltin;
        return DeviceBuiltins()->GetMatrixParam(n.BuiltinIndex());
    }
    const std::vector<float>* m = sheet ? sheet->FindMatrix(name) : nullptr;
    *outSource = kPropertySourceSheet;
    if (!m)
    {
        m = GetGlobalProperties().FindMatrix(name);
        *outSource = kPropertySourceGlobal;
    }
    if (m)
    {
        *outCount = int(m->size() < 16 ? m->size() : 16);
        return m->data();
    }
    *outSource = kPropertySourceDefault;
    return kIdentity;
}

const TexEnv* LookupTextureProperty(const PropertySheet* sheet, int name, int dimension, int* outSource)
{
    static TexEnv defaults[6];
    FastPropertyName n;
    n.index = name;
    if (n.IsBuiltinTexEnv() && DeviceBuiltins())
    {
        *outSource = kPropertySourceBuiltin;
        return &DeviceBuiltins()->texEnvs[n.BuiltinIndex()];
    }
    if (sheet)
        if (const TexEnv* e = sheet->FindTexEnv(name))
        {
            *outSource = kPropertySourceSheet;
            return e;
        }
    if (const TexEnv* e = GetGlobalProperties().FindTexEnv(name))
    {
        *outSource = kPropertySourceGlobal;
        return e;
    }
    *outSource = kPropertySourceDefault;
    // The default has texture id 0 and an identity matrix and takes on the dimension asked for.
    // Dimensions outside 0 to 5 use slot 2, so 7 gives slot 2 with its dimension set to 7.
    TexEnv& d = defaults[(dimension >= 0 && dimension < 6) ? dimension : 2];
    d.dimension = dimension;
    return &d;
}

const int32_t* LookupBufferProperty(const PropertySheet*, int name, int* outSource)
{
    *outSource = name == -1 ? kPropertySourceNoName : kPropertySourceDefault;
    // Buffers are not kept in sheets: the answer is a pointer to a zero id, and only the reported
    // source depends on the name.
    return &kNoBuffer;
}
} // namespace Chromaton

void DecodeTextureCombiner(uint32_t word, int& operation, int sources[3], int modifiers[3], int& scale, bool allowLerpAlpha)
{
    sources[0] = int((word >> 16) & 3);
    modifiers[0] = int((word >> 18) & 0x3F);
    sources[1] = int(word & 3);
    modifiers[1] = int((word >> 2) & 0x3F);
    scale = int(word >> 24);
    // Bit 15 selects the three-argument form. MakeTextureCombiner masks the operation to seven
    // bits, so its words have it clear: operation 1, sources 1 and 3 and scale 2 make 0x02010103,
    // which decodes back to those values.
    if ((word & 0x8000) == 0)
    {
        operation = int((word >> 8) & 0xFF);
        sources[2] = 0;
        modifiers[2] = 0;
    }
    else
    {
        static const int kThreeArgOps[4] = {5, 8, 10, 9};
        sources[2] = int((word >> 8) & 3);
        // The result is odd, so the alpha modifier is set on the third source, and bit 11 adds
        // one-minus. A low half of 0x8A00 gives source 2, modifier 3 and operation 5.
        modifiers[2] = int((word >> 11) & 3) * 2 + 1;
        const int idx = int((word >> 13) & 3);
        operation = kThreeArgOps[idx];
        // Index 2 selects operation 10; callers that do not allow it get the plain lerp instead.
        if (idx == 2 && !allowLerpAlpha)
            operation = 5;
    }
}
