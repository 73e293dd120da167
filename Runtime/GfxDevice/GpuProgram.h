// GPU programs and their parameter layouts: which program texts the device can run, the
// creation entry, and the packing of property values into one flat buffer per draw.
#pragma once

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/ShaderLanguage/ShaderErrors.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <string>
#include <vector>

// The values are explicit, so reordering the entries does not change them.
enum GpuProgramType
{
    kShaderProgramUnknown = -1,
    kShaderProgramGLSLES20 = 6
};

// Programs are handled and deleted through this base, hence the virtual destructor.
class GpuProgram
{
public:
    virtual ~GpuProgram() = default;
    virtual void ApplyGpuProgram(const uint8_t* buffer) = 0;
    virtual bool IsSupported() const = 0;
    // Lets the shader language refuse a program the device made (too many textures).
    virtual void MarkUnsupported() {}
    int GetGpuProgramType() const { return m_ProgramType; }

protected:
    int m_ProgramType = kShaderProgramUnknown;
};

class GpuProgramGL : public GpuProgram
{
public:
    GpuProgramGL();
    ~GpuProgramGL() override = default;
    bool IsSupported() const override { return !m_NotSupported; }
    void MarkUnsupported() override { m_NotSupported = true; }
    const std::string& GetSourceCode() const { return m_SourceCode; }
    // fogMode indexes the array unchecked and must lie in 0 to kFogModeCount - 1. Zero is never a
    // GL program name, so a zero result means that the slot is empty.
    uint32_t GetGLProgram(int fogMode) const { return m_Programs[fogMode]; }

protected:
    // Starts false and is only ever raised by MarkUnsupported in this class, so a refusal lasts
    // for the life of the object.
    bool m_NotSupported = false;
    bool m_Reserved = false;
    int32_t m_ReservedWord = 0;
    std::string m_SourceCode;
    uint32_t m_Programs[kFogModeCount] = {0, 0, 0, 0};
};

enum ShaderParamType
{
    kShaderParamFloat = 0,
    kShaderParamInt = 1,
    kShaderParamBool = 2
};

struct PropertyDependencyEntry
{
    int name;
    // Points at the live value that was copied, so it is valid only as long as that storage. It is
    // null for defaults and for all buffer entries.
    const float* value;
    // Bytes from bufferStart to the copied data; for float blocks this lies 4 bytes past the start
    // of the record, after the count.
    int offset;
};

struct TextureDependencyEntry
{
    int name;
    int matrixName;
    const Chromaton::TexEnv* texEnv;
    int dimension;
    int offset;
    // Bit 1 marks a global or builtin texture, bit 2 a recordable texture matrix; entries with
    // neither are not stored.
    int flags;
};

// Filled by PrepareValues, which appends without clearing, so reuse for a fresh packing needs an
// empty object.
struct PropertyDependencies
{
    std::vector<PropertyDependencyEntry> floats, vectors, floatBlocks, buffers;
    std::vector<TextureDependencyEntry> textures;
};

// Declares parameters first, then packs them. Value parameters are reordered by name, while
// textures and buffers keep the order in which they were added.
class GpuProgramParameters final
{
public:
    struct ValueParameter
    {
        int name;
        int index; // GL uniform location or register
        int arraySize;
        int type;
        // A row count of 1 with a single array element selects the 16-byte float or vector form;
        // anything else is packed as a counted float block.
        uint8_t rowCount;
        uint8_t colCount;
    };
    struct NameIndexEntry
    {
        int name;
        uint16_t kind;
        // Position in m_ValueParams after sorting, valid until the next sort.
        uint16_t index;
    };
    struct TextureParameter
    {
        int name;
        int index;
        int samplerIndex;
        int dim;
    };
    struct BufferParameter
    {
        int name;
        int index;
    };
    // Adding a value or texture moves the state to changed, and MakeReady moves it to ready.
    // Sorting happens only from changed, so an empty set goes straight from new to ready.
    enum Status
    {
        kStatusNew = 0,
        kStatusChanged = 1,
        kStatusReady = 2
    };

    GpuProgramParameters();
    virtual void MakeReady();

    void AddVectorParam(const char* name, int index, int type, int dim, UsedPropertyNames* used);
    void AddMatrixParam(const char* name, int index, int rows, int cols, UsedPropertyNames* used);
    void AddTextureParam(const char* name, int index, int samplerIndex, int dim, UsedPropertyNames* used);
    void AddBufferParam(const char* name, int index, UsedPropertyNames* used);

    // Not const, because it may have to sort first; references and pointers to elements taken
    // earlier may then show other parameters.
    const dynamic_array<ValueParameter>& GetValueParams();
    const ValueParameter* FindValueParam(int name) const;
    const TextureParameter* FindTextureParam(int name, int dim) const;
    const std::vector<TextureParameter>& GetTextureParams() const { return m_TextureParams; }
    const dynamic_array<BufferParameter>& GetBufferParams() const { return m_BufferParams; }
    const BuiltinParameterTable& GetBuiltinParams() const { return m_BuiltinParams; }
    int GetValuesSize() const { return m_ValuesSize; }
    int GetStatus() const { return m_Status; }

    uint8_t* PrepareValues(const Chromaton::PropertySheet* props, uint8_t* buffer, const uint8_t* bufferStart, PropertyDependencies* deps,
                           bool* usesDefaultTexture);

private:
    dynamic_array<ValueParameter> m_ValueParams{kMemDynamicArray};
    dynamic_array<NameIndexEntry> m_NameIndex{kMemDynamicArray};
    std::vector<TextureParameter> m_TextureParams;
    dynamic_array<BufferParameter> m_BufferParams{kMemDynamicArray};
    BuiltinParameterTable m_BuiltinParams;
    // Running total of the bytes reserved by the Add methods, excluding names that the builtin
    // table took.
    int m_ValuesSize = 0;
    int m_Status = kStatusNew;
};

// Copying is disabled because the destructor deletes raw pointers, and two copies would delete the
// same objects twice.
struct CreateGpuProgramOutput
{
    CreateGpuProgramOutput() = default;
    ~CreateGpuProgramOutput();
    CreateGpuProgramOutput(const CreateGpuProgramOutput&) = delete;
    CreateGpuProgramOutput& operator=(const CreateGpuProgramOutput&) = delete;

    GpuProgramParameters& CreateParams();
    ShaderErrors& CreateShaderErrors();
    ShaderChannelBindings& CreateChannelBindings();

    bool perFogModeParamsEnabled = false;
    GpuProgramParameters* params = nullptr;
    ShaderErrors* shaderErrors = nullptr;
    ShaderChannelBindings* channelBindings = nullptr;
    UsedPropertyNames* usedPropertyNames = nullptr;
};

bool IsGpuProgramSupportedByDevice(const char* source);
GpuProgram* CreateGpuProgramFromSource(const char* source, CreateGpuProgramOutput& output);
