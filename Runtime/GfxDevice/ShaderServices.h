// The least of the shader-language runtime that the graphics device calls: interned
// property names, property sheets and their lookups, texture environments and their
// device records, the error list of program creation, and combiner decoding. The shader
// language replaces these bodies with its full ones behind the same names.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/ShaderLanguage/ShaderErrors.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Chromaton
{
// Record of one texture stage as the device reads it (80 bytes).
struct TexEnvData
{
    TextureID textureID;
    int32_t unit;     // not read by the device
    float mipBias;
    int32_t flags;    // bits 0-3 dimension, bits 4-7 TexGenMode, bit 8 identity matrix
    float matrix[16]; // column-major
};
static_assert(sizeof(TexEnvData) == 80, "stage records are 80 bytes");

enum
{
    kTexEnvFlagDimensionMask = 0xF,
    kTexEnvFlagTexGenShift = 4,
    kTexEnvFlagIdentityMatrix = 1 << 8
};

class PropertySheet;

// The binding of one texture property: which device texture it samples and how.
struct TexEnv
{
    TexEnv();
    TextureID textureID;
    int dimension;
    int texGenMode;
    float mipBias;
    float matrix[16];
    bool identityMatrix;
    int matrixName;

    void SetTexture(TextureID id, int dim)
    {
        textureID = id;
        dimension = dim;
    }
    void SetMatrix(const float* m);
    void PrepareData(int unit, int matrixNameOverride, const PropertySheet* sheet, TexEnvData* out) const;
};

// Where a looked-up value came from.
enum PropertySource
{
    kPropertySourceSheet = 0,
    kPropertySourceGlobal = 1,
    kPropertySourceBuiltin = 2,
    kPropertySourceNoName = 3,
    kPropertySourceDefault = 4
};

class PropertySheet
{
public:
    void SetFloat(int name, float v);
    void SetVector(int name, float x, float y, float z, float w);
    void SetMatrix(int name, const float* m, int count = 16);
    void SetTexture(int name, TextureID id, int dimension);
    TexEnv* FindTexEnv(int name);
    const TexEnv* FindTexEnv(int name) const;

    const float* FindFloat(int name) const;
    const float* FindVector(int name) const;
    const std::vector<float>* FindMatrix(int name) const;
    void Clear();

private:
    std::map<int, float> m_Floats;
    std::map<int, std::vector<float>> m_Vectors;
    std::map<int, std::vector<float>> m_Matrices;
    std::map<int, TexEnv> m_TexEnvs;
};

PropertySheet& GetGlobalProperties();

const float* LookupFloatProperty(const PropertySheet* sheet, int name, int* outSource);
const float* LookupVectorProperty(const PropertySheet* sheet, int name, int* outSource);
const float* LookupMatrixProperty(const PropertySheet* sheet, int name, int wantedCount, int* outCount, int* outSource);
const TexEnv* LookupTextureProperty(const PropertySheet* sheet, int name, int dimension, int* outSource);
const int32_t* LookupBufferProperty(const PropertySheet* sheet, int name, int* outSource);
} // namespace Chromaton

// Names of the non-built-in properties a shader's programs read, and their bytes in a values buffer.
struct UsedPropertyNames
{
    std::set<int> names;
    int byteTotal = 0;
    bool Insert(int name) { return names.insert(name).second; }
};

// Unpacks a fixed-function texture combiner word.
void DecodeTextureCombiner(uint32_t word, int& operation, int sources[3], int modifiers[3], int& scale, bool allowLerpAlpha = true);

// Combiner operations the fixed-function generator writes.
enum CombinerOperation
{
    kCombinerReplace = 0,
    kCombinerModulate = 1,
    kCombinerAdd = 2,
    kCombinerAddSigned = 3,
    kCombinerSubtract = 4,
    kCombinerLerp = 5,
    kCombinerDot3 = 6,
    kCombinerDot3RGBA = 7,
    kCombinerMulAdd = 8,
    kCombinerMulSub = 9
};

enum CombinerSource
{
    kCombinerSrcPrevious = 0,
    kCombinerSrcTexture = 1,
    kCombinerSrcConstant = 2,
    kCombinerSrcPrimary = 3
};

// Builds a combiner word in the two-argument form: `src0 op src1` (sources with their
// modifiers as the grammar numbers them: +4 alpha, +8 one-minus), scaled.
inline uint32_t MakeTextureCombiner(int operation, int source0, int source1 = 0, int scale = 1)
{
    return (uint32_t(scale) << 24) | (uint32_t(source0 & 0x3F) << 16) | (uint32_t(operation & 0x7F) << 8) | uint32_t(source1 & 0x3F);
}
