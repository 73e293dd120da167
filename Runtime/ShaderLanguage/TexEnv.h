// Texture environments: the binding of one texture property in one property sheet (which
// device texture it samples, of which dimension, with which placement, texture matrix, mip
// bias and texture-coordinate generation, and which texture stands in when none is bound),
// the fixed record the device reads per texture unit, and the packed texture-combiner word of
// fixed-function stages.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class Texture;

namespace Chromaton
{
class PropertySheet;

// The record handed to the device for one texture unit (80 bytes).
struct TexEnvData
{
    TextureID textureID;
    int32_t unit;
    float mipBias;
    int32_t flags; // bits 0-3 dimension, bits 4-7 texture-coordinate generation mode, bit 8 identity matrix
    float matrix[16]; // column-major
};
static_assert(sizeof(TexEnvData) == 80, "stage records are 80 bytes");

enum
{
    kTexEnvFlagDimensionMask = 0xF,
    kTexEnvFlagTexGenShift = 4,
    kTexEnvFlagIdentityMatrix = 1 << 8
};

// Dimension names of messages: "NONE", "1D", "2D", "3D", "cubemap", "any" for kinds 0-5.
const char* TextureDimensionName(int dimension);

struct TexEnv
{
    TexEnv();
    // From a parsed texture property: declared dimension, generation mode, default texture
    // name and matrix property name (registered; empty = none).
    TexEnv(int declaredDimension, int texGen, const char* defaultTextureName, const char* matrixPropertyName);
    TexEnv(const TexEnv& other);
    TexEnv& operator=(const TexEnv&) = delete;
    ~TexEnv() { DetachFromTexture(); }

    // Binds a device texture (0 = none: the default texture is sampled). Returns the
    // dimension, or 0 without a texture object or when the dimensions do not match (logged;
    // the binding stays).
    int SetTexture(TextureID id, int dim, Texture* texture, float* scaleOffsetVector);
    void SetTextureDirect(TextureID id, float scaleFactorX, float scaleFactorY);
    void SetMipBias(float bias);
    void SetTextureScaleFactors(float x, float y);
    void SetPlacementScale(float x, float y);
    void SetPlacementOffset(float x, float y);
    void SetPlacementComponent(int index, float value);
    void SetMatrix(const float* m);
    void SetMatrixMode(int mode) { texGenMode = mode; }
    void DetachFromTexture();
    void PrepareData(int unit, int matrixPropertyOverride, const PropertySheet* sheet, TexEnvData* out) const;
    // Writes the placement times the scale factors into the scale/offset vector.
    void UpdateScaleOffsetVector() const;

    int dimension = 0;
    int declaredDimension = kTexDimAny;
    TextureID textureID = 0;
    mutable TextureID effectiveTextureID = 0;
    Texture* texture = nullptr;
    int textureUserIndex = -1;
    PropertySheet* ownerSheet = nullptr;
    float* scaleOffset = nullptr;
    float scaleFactors[2] = {1, 1};
    float mipBias = 0;
    float matrix[16];
    int matrixName = -1;
    float placement[4] = {1, 1, 0, 0};
    bool identityMatrix = true;
    int texGenMode = 0;
    int defaultTexture = -1;
};

// What environments need of a texture object. The texture area fills the table in at
// start-up (it sits above this one); without it, binding a texture object binds nothing.
struct TexEnvTextureHooks
{
    TextureID (*getTextureID)(Texture* texture) = nullptr;
    int (*getDimension)(Texture* texture) = nullptr;
    // texel width, texel height, device width, device height
    void (*getTexelSize)(Texture* texture, float out[4]) = nullptr;
    void (*getUVScale)(Texture* texture, float out[2]) = nullptr;
    float (*getMipBias)(Texture* texture) = nullptr;
    // Joins the texture's user list; returns the index to leave it by.
    int (*addUser)(Texture* texture, TexEnv* env) = nullptr;
    void (*removeUser)(Texture* texture, int textureUserIndex) = nullptr;
};
void SetTexEnvTextureHooks(const TexEnvTextureHooks& hooks);
const TexEnvTextureHooks& GetTexEnvTextureHooks();

// Tells the material owning a sheet that a texture's mip bias or scale changed its values.
typedef void (*MaterialPropertiesChangedHook)(void* material);
void SetMaterialPropertiesChangedHook(MaterialPropertiesChangedHook hook);

// The device texture sampled for an unbound environment of a dimension (the built-in
// textures fill these in; 0 until they exist).
TextureID GetDefaultTextureIDForDimension(int dimension);
void SetDefaultTextureIDForDimension(int dimension, TextureID id);
} // namespace Chromaton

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
