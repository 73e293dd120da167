// GPU programs of a pass and their keyword variants. A `Program` holds the variants of one
// program slot that this device can run, each a `SubProgram` (device program, parameter sets
// per fog mode, vertex-channel bindings) keyed by a 64-bit keyword mask; at draw time the
// variant that best matches the global keyword set is chosen and the choice is cached until
// that set changes. Main thread only.
#pragma once

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <atomic>
#include <cstdint>
#include <vector>

class GpuProgram;
class GpuProgramParameters;
struct ShaderErrors;
struct UsedPropertyNames;

namespace Chromaton
{
struct ParserProgram;
struct ParserSubProgram;
class PropertySheet;

struct SubProgram
{
    // One set per fog mode 0-3: four distinct sets, or one set shared by all four slots.
    GpuProgramParameters* params[kFogModeCount] = {nullptr, nullptr, nullptr, nullptr};
    ShaderChannelBindings channels;
    GpuProgram* program = nullptr;

    SubProgram() = default;
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;
    ~SubProgram();
    bool IsSupported() const;
};

class Program
{
public:
    explicit Program(int capacity);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    void AddRef() { m_RefCount.fetch_add(1); }
    void Release();

    // A supported variant (any variant on a renderer of kind 4) is stored; any other is
    // destroyed and marks the program as having a failed variant.
    void AddVariant(SubProgram* variant, uint64_t keywordMask);
    // The variant for the current global keyword set, or null when there is none.
    SubProgram* ChooseVariant();
    bool IsUsable() const { return m_HasVariants && !m_VariantFailed; }
    uint32_t GetChannels();
    bool HasShadowVariants();

    int GetVariantCount() const { return int(m_Variants.size()); }
    SubProgram* GetVariant(int i) const { return m_Variants[size_t(i)]; }
    uint64_t GetVariantMask(int i) const { return m_Masks[size_t(i)]; }

private:
    ~Program();

    std::vector<SubProgram*> m_Variants;
    std::vector<uint64_t> m_Masks;
    uint64_t m_CachedKeywords = 0;
    int m_CachedChoice = -1;
    bool m_HasVariants = false;
    bool m_VariantFailed = false;
    bool m_HasShadowVariants = false;
    std::atomic<int> m_RefCount{1};
};

// Builds the program of one slot from its parsed variants (grouped by keyword mask; per group
// the supported variants, or else the unsupported ones, are offered).
Program* CreateProgram(const ParserProgram& parsed, ShaderErrors& errors, UsedPropertyNames& used);
// Creates one variant's device program and parameter sets; device messages are added to the
// error list.
SubProgram* CreateSubProgram(const ParserSubProgram& parsed, ShaderErrors& errors, UsedPropertyNames& used);
} // namespace Chromaton
