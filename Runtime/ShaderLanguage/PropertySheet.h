// Property sheets: the values of shader properties (floats, four-float vectors, float
// blocks such as matrices, and textures as texture environments). Every runtime shader owns a
// sheet of its defaults, every material one built from those and its saved values, and one
// process-wide global sheet holds what scripts and render loops set for all shaders. The
// lookups decide, for every value a pass needs, between the device's built-in values, the
// given sheet, the global sheet and a default, and report which they used. Main thread only.
#pragma once

#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/ShaderLanguage/TexEnv.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

class Texture;

namespace Chromaton
{
struct Vector4Value
{
    float v[4];
};

class PropertySheet
{
public:
    struct FloatBlock
    {
        int offset;
        int count;
    };
    struct TexEnvEntry
    {
        TexEnv* env = nullptr;
        float* scaleOffset = nullptr;
        float* texelSize = nullptr;
    };

    PropertySheet() = default;
    // A copy: values, float buffer and colour set copied; every environment copied with its
    // "_ST" and "_TexelSize" vectors re-attached in the copy. The owner material is not copied.
    PropertySheet(const PropertySheet& other);
    PropertySheet& operator=(const PropertySheet&) = delete;
    virtual ~PropertySheet();

    void AddRef() { m_RefCount.fetch_add(1); }
    void Release()
    {
        if (m_RefCount.fetch_sub(1) == 1)
            delete this;
    }

    void SetFloat(int name, float value) { m_Floats[name] = value; }
    void SetVector(int name, const float v[4]) { SetVector(name, v[0], v[1], v[2], v[3]); }
    void SetVector(int name, float x, float y, float z, float w);
    void SetVectorComponents(int name, float x, float y, float z, float w) { SetVector(name, x, y, z, w); }
    void SetVectorComponent(int name, int component, float value);
    void SetFloatBlock(int name, int count, const float* values);
    void SetMatrix(int name, const float* m, int count = 16) { SetFloatBlock(name, count, m); }
    const float* GetFloatBlock(int name, int* outCount) const;

    // Binds a texture object or none (Texture is known once textures exist; by ID below).
    TexEnv* SetTexture(int name, Texture* texture, float** outScaleOffset = nullptr);
    TexEnv* SetTextureWithPlacement(int name, Texture* texture, float scaleX, float scaleY, float offsetX, float offsetY);
    // Binds a texture known only by its device ID as a 2D texture (ID 0: none).
    void SetNativeTexture(int name, TextureID id, int width, int height, float texelWidth, float texelHeight, float scaleFactorX,
                          float scaleFactorY);
    // Binds a device texture of the given dimension by ID (drawing code and tests).
    void SetTexture(int name, TextureID id, int dimension);
    void SetTextureOffset(int name, float x, float y);
    void SetTextureScale(int name, float x, float y);
    void SetTextureScaleOffsetComponent(int name, int index, float value);
    // Creates the environment of a declared texture property (shader defaults).
    TexEnv* AddTexEnv(int name, const TexEnv& prototype);

    TexEnv* FindTexEnv(int name);
    const TexEnv* FindTexEnv(int name) const;
    const TexEnvEntry* FindTexEnvEntry(int name) const;
    const float* FindFloat(int name) const;
    const float* FindVector(int name) const;

    void AddColorProperty(int name) { m_ColorProperties.insert(name); }
    bool IsColorProperty(int name) const { return m_ColorProperties.count(name) != 0; }
    bool HasProperty(int name) const;
    // Removes the float, vector or float block of this name (textures stay). A vector that a
    // texture environment reads must not be removed.
    void RemoveValue(int name);
    int GetMemorySize() const;

    // The material that owns the sheet (told when a texture's mip bias or scale changes).
    void SetOwnerMaterial(void* material) { m_OwnerMaterial = material; }
    void* GetOwnerMaterial() const { return m_OwnerMaterial; }

    const std::map<int, float>& GetFloats() const { return m_Floats; }
    const std::map<int, Vector4Value>& GetVectors() const { return m_Vectors; }
    const std::map<int, TexEnvEntry>& GetTexEnvs() const { return m_TexEnvs; }

private:
    TexEnvEntry& GetTexEnvEntry(int name);
    void AttachVectors(int name, TexEnvEntry& entry);
    float* VectorSlot(int name, float x, float y, float z, float w);

    std::map<int, float> m_Floats;
    std::map<int, Vector4Value> m_Vectors;
    std::map<int, FloatBlock> m_FloatBlocks;
    std::vector<float> m_FloatBuffer;
    std::map<int, TexEnvEntry> m_TexEnvs;
    std::set<int> m_ColorProperties;
    void* m_OwnerMaterial = nullptr;
    std::atomic<int> m_RefCount{1};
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

const float* LookupFloatProperty(const PropertySheet* sheet, int name, int* outSource);
const float* LookupVectorProperty(const PropertySheet* sheet, int name, int* outSource);
const float* LookupMatrixProperty(const PropertySheet* sheet, int name, int wantedCount, int* outCount, int* outSource);
// Never null: the name -1 gives the default environment of the wanted dimension.
const TexEnv* LookupTextureProperty(const PropertySheet* sheet, int name, int dimension, int* outSource);
const int32_t* LookupBufferProperty(const PropertySheet* sheet, int name, int* outSource);
void LookupTexEnvInfo(const PropertySheet* sheet, int name, int* outDimension, int* outTexGen);
const TexEnv* LookupTextureEnvForStage(int textureName, const PropertySheet* sheet);

// Start-up and shut-down of the shader language's global state (a second initialisation
// does nothing). Clean-up also destroys the name registry, the tag table and the keywords.
void InitializeGlobalProperties();
void CleanupGlobalProperties();
PropertySheet& GetGlobalProperties();
} // namespace Chromaton

// Names of the user properties a shader's programs read, each with the byte estimate of its
// kind (texture 80, matrix 64, vector 16, buffer 4), and the estimate's total.
struct UsedPropertyNames
{
    std::map<int, int> names; // name -> byte estimate
    int byteTotal = 0;
    bool Insert(int name, int bytes)
    {
        if (!names.emplace(name, bytes).second)
            return false;
        byteTotal += bytes;
        return true;
    }
};
