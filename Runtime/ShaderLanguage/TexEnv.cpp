/*
 * Resolves what a texture property samples and packs the result for the device. Binding fills in
 * the IDs, scale factors and mip bias, the placement setters write the same numbers into both the
 * placement and the matrix, and PrepareData later merges these with an optional named matrix
 * property into one record. Texture objects are reached through a shared hook table, which has to
 * be set before objects are bound. An environment joins its texture's user list under its own
 * address and leaves it on detaching. The combiner decoder at the end uses none of this state.
 */
#include "Runtime/ShaderLanguage/TexEnv.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/Utilities/Word.h"

#include <cmath>
#include <cstring>

namespace Chromaton
{
namespace
{
TexEnvTextureHooks g_TextureHooks;
MaterialPropertiesChangedHook g_MaterialChanged = nullptr;
TextureID g_DefaultTextureIDs[6] = {0, 0, 0, 0, 0, 0};

// Does nothing for a sheet without an owner material or while no hook is set, so setters call it
// without checking.
void NotifyOwner(const PropertySheet* sheet)
{
    if (sheet && sheet->GetOwnerMaterial() && g_MaterialChanged)
        g_MaterialChanged(sheet->GetOwnerMaterial());
}

// The environment a default-texture name stands for: a user name's global binding, or the
// device's built-in environment of a built-in texture name.
const TexEnv* DefaultEnvironment(int name)
{
    if (name == -1)
        return nullptr;
    FastPropertyName n(name);
    if (n.IsBuiltinTexEnv())
    {
        // Built-in environments live in the device, so before it exists, or for an index past its
        // table, there is no default and SetTexture ends up with an effective ID of 0.
        if (!IsGfxDeviceCreated() || n.BuiltinIndex() >= kShaderTexEnvCount)
            return nullptr;
        return &GetGfxDevice().GetBuiltinParamValues().texEnvs[n.BuiltinIndex()];
    }
    return GetGlobalProperties().FindTexEnv(name);
}
} // namespace

void SetTexEnvTextureHooks(const TexEnvTextureHooks& hooks) { g_TextureHooks = hooks; }
const TexEnvTextureHooks& GetTexEnvTextureHooks() { return g_TextureHooks; }
void SetMaterialPropertiesChangedHook(MaterialPropertiesChangedHook hook) { g_MaterialChanged = hook; }

TextureID GetDefaultTextureIDForDimension(int dimension)
{
    return dimension >= 0 && dimension < 6 ? g_DefaultTextureIDs[dimension] : 0;
}

void SetDefaultTextureIDForDimension(int dimension, TextureID id)
{
    if (dimension >= 0 && dimension < 6)
        g_DefaultTextureIDs[dimension] = id;
}

const char* TextureDimensionName(int dimension)
{
    static const char* const kNames[6] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};
    return dimension >= 0 && dimension < 6 ? kNames[dimension] : "NONE";
}

TexEnv::TexEnv() { std::memcpy(matrix, Matrix4x4f::identity.m_Data, sizeof(matrix)); }

TexEnv::TexEnv(int declared, int texGen, const char* defaultTextureName, const char* matrixPropertyName)
{
    std::memcpy(matrix, Matrix4x4f::identity.m_Data, sizeof(matrix));
    defaultTexture = GetPropertyID(defaultTextureName ? defaultTextureName : "");
    if (matrixPropertyName && *matrixPropertyName)
        matrixName = GetPropertyID(matrixPropertyName);
    // A named matrix is looked up only in PrepareData, so its value is unknown here and the
    // environment can't count as identity.
    identityMatrix = matrixName == -1;
    dimension = declaredDimension = declared;
    texGenMode = texGen;
}

// The owner sheet and the scale/offset pointer are not copied and keep their null defaults, so the
// copy notifies no material and doesn't write into the original's vector.
TexEnv::TexEnv(const TexEnv& o)
    : dimension(o.dimension), declaredDimension(o.declaredDimension), textureID(o.textureID), effectiveTextureID(o.effectiveTextureID),
      texture(o.texture), mipBias(o.mipBias), matrixName(o.matrixName), identityMatrix(o.identityMatrix), texGenMode(o.texGenMode),
      defaultTexture(o.defaultTexture)
{
    scaleFactors[0] = o.scaleFactors[0];
    scaleFactors[1] = o.scaleFactors[1];
    std::memcpy(matrix, o.matrix, sizeof(matrix));
    std::memcpy(placement, o.placement, sizeof(placement));
    // The copy needs its own entry in the user list, because leaving by the original's index would
    // remove the original's entry. Without the hook the copy drops the object but keeps the
    // texture IDs.
    if (texture && g_TextureHooks.addUser)
        textureUserIndex = g_TextureHooks.addUser(texture, this);
    else
        texture = nullptr;
}

// Clears both fields after leaving the list, so a second call, such as the one from the
// destructor, does nothing. The texture IDs stay as they are.
void TexEnv::DetachFromTexture()
{
    if (texture && g_TextureHooks.removeUser && textureUserIndex >= 0)
        g_TextureHooks.removeUser(texture, textureUserIndex);
    texture = nullptr;
    textureUserIndex = -1;
}

int TexEnv::SetTexture(TextureID id, int dim, Texture* object, float* scaleOffsetVector)
{
    scaleOffset = scaleOffsetVector;
    textureID = id;
    effectiveTextureID = id;
    // The default's effective ID is taken as it is now; a later change of the default isn't seen
    // here until the next SetTexture. If the result is 0, PrepareData picks a texture by
    // dimension.
    if (id == 0 && defaultTexture != -1)
    {
        const TexEnv* def = DefaultEnvironment(defaultTexture);
        effectiveTextureID = def ? def->effectiveTextureID : 0;
    }
    dimension = dim;
    scaleFactors[0] = scaleFactors[1] = 1;
    mipBias = 0;
    if (!object)
        return 0;
    const TexEnvTextureHooks& h = g_TextureHooks;
    if (h.getUVScale)
        h.getUVScale(object, scaleFactors);
    if (h.getMipBias)
        mipBias = h.getMipBias(object);
    // Has to run before the two fields are overwritten, since leaving the old user list takes the
    // old object and index.
    DetachFromTexture();
    texture = object;
    textureUserIndex = h.addUser ? h.addUser(object, this) : -1;
    const int textureDim = h.getDimension ? h.getDimension(object) : dim;
    if (declaredDimension == kTexDimAny || declaredDimension == textureDim)
        return textureDim;
    ErrorString(FormatString("Error assigning %s texture to %s texture property: Dimensions must match", TextureDimensionName(textureDim),
                             TextureDimensionName(declaredDimension)));
    return 0;
}

void TexEnv::SetTextureDirect(TextureID id, float sx, float sy)
{
    textureID = effectiveTextureID = id;
    mipBias = 0;
    DetachFromTexture();
    scaleFactors[0] = sx;
    scaleFactors[1] = sy;
    scaleOffset = nullptr;
}

void TexEnv::SetMipBias(float bias)
{
    mipBias = bias;
    NotifyOwner(ownerSheet);
}

void TexEnv::UpdateScaleOffsetVector() const
{
    if (!scaleOffset)
        return;
    scaleOffset[0] = scaleFactors[0] * placement[0];
    scaleOffset[1] = scaleFactors[1] * placement[1];
    scaleOffset[2] = placement[2];
    scaleOffset[3] = placement[3];
}

void TexEnv::SetTextureScaleFactors(float x, float y)
{
    scaleFactors[0] = x;
    scaleFactors[1] = y;
    UpdateScaleOffsetVector();
    NotifyOwner(ownerSheet);
}

void TexEnv::SetPlacementScale(float x, float y)
{
    // Values within a millionth of 1 are stored as exactly 1 and leave identityMatrix alone, so
    // setting the default scale doesn't cost an untouched environment its identity flag. A flag
    // cleared earlier is not restored.
    if (std::fabs(x - 1.0f) < 0.000001f && std::fabs(y - 1.0f) < 0.000001f)
    {
        placement[0] = placement[1] = 1;
        matrix[0] = matrix[5] = 1;
        return;
    }
    placement[0] = matrix[0] = x;
    placement[1] = matrix[5] = y;
    identityMatrix = false;
}

void TexEnv::SetPlacementOffset(float x, float y)
{
    if (std::fabs(x) < 0.000001f && std::fabs(y) < 0.000001f)
    {
        placement[2] = placement[3] = 0;
        matrix[12] = matrix[13] = 0;
        return;
    }
    placement[2] = matrix[12] = x;
    placement[3] = matrix[13] = y;
    identityMatrix = false;
}

// Components 0 and 1 are the scale, 2 and 3 the offset. There is no snapping here, and even a
// default value clears the identity flag.
void TexEnv::SetPlacementComponent(int index, float value)
{
    if (index < 0 || index > 3)
        return;
    placement[index] = value;
    matrix[0] = placement[0];
    matrix[5] = placement[1];
    matrix[12] = placement[2];
    matrix[13] = placement[3];
    identityMatrix = false;
}

void TexEnv::SetMatrix(const float* m)
{
    // PrepareData prefers a named matrix to the stored one, so the name has to go for these 16
    // floats to take effect.
    matrixName = -1;
    std::memcpy(matrix, m, sizeof(matrix));
    identityMatrix = false;
}

void TexEnv::PrepareData(int unit, int matrixOverride, const PropertySheet* sheet, TexEnvData* out) const
{
    std::memset(out, 0, sizeof(*out));
    int dim = dimension;
    if (effectiveTextureID == 0)
    {
        // Cached in the mutable field, so later calls skip this lookup until a new texture is set.
        effectiveTextureID = GetDefaultTextureIDForDimension(declaredDimension == kTexDimAny ? kTexDim2D : declaredDimension);
        if (dim == 0 || dim == kTexDimAny)
            dim = kTexDim2D;
    }
    out->textureID = effectiveTextureID;
    out->unit = unit;
    out->mipBias = mipBias;
    // Dimension 2 with generation mode 1 gives 0x12; the identity bit added at the end would make
    // it 0x112.
    out->flags = (dim & kTexEnvFlagDimensionMask) | ((texGenMode & 0xF) << kTexEnvFlagTexGenShift);
    const int matName = matrixOverride != -1 ? matrixOverride : matrixName;
    bool identity = identityMatrix;
    if (matName != -1)
    {
        int count = 0, source = 0;
        const float* m = LookupMatrixProperty(sheet, matName, 16, &count, &source);
        // Starting from identity covers properties shorter than 16 floats: one of four floats
        // replaces only the first column.
        std::memcpy(out->matrix, Matrix4x4f::identity.m_Data, sizeof(out->matrix));
        std::memcpy(out->matrix, m, sizeof(float) * size_t(count < 16 ? count : 16));
        identity = false;
    }
    else
        std::memcpy(out->matrix, matrix, sizeof(out->matrix));
    if (scaleFactors[0] != 1.0f || scaleFactors[1] != 1.0f)
    {
        // In column-major order these four form the first row, so the factor scales the finished
        // u, translation included. With 0.5, values of 2 at index 0 and 0.25 at index 12 become 1
        // and 0.125.
        for (int i : {0, 4, 8, 12})
            out->matrix[i] *= scaleFactors[0];
        for (int i : {1, 5, 9, 13})
            out->matrix[i] *= scaleFactors[1];
        identity = false;
    }
    if (identity)
        out->flags |= kTexEnvFlagIdentityMatrix;
}
} // namespace Chromaton

void DecodeTextureCombiner(uint32_t word, int& operation, int sources[3], int modifiers[3], int& scale, bool allowLerpAlpha)
{
    sources[0] = int((word >> 16) & 3);
    modifiers[0] = int((word >> 18) & 0x3F);
    sources[1] = int(word & 3);
    modifiers[1] = int((word >> 2) & 0x3F);
    scale = int(word >> 24);
    // Bit 15 selects the three-argument form. It is clear here, so the operation stays within
    // 0-127: 0x01010100 decodes to operation 1, source 1, source 0 and scale 1.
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
        // The result is always odd, which keeps the alpha bit set for the third source. If bits
        // 8-15 hold 0xA9, the third source is 1, its modifier 3 and the table index 1, giving
        // operation 8.
        modifiers[2] = int((word >> 11) & 3) * 2 + 1;
        const int idx = int((word >> 13) & 3);
        operation = kThreeArgOps[idx];
        if (idx == 2 && !allowLerpAlpha)
            operation = 5;
    }
}
