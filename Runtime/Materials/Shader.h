// The shader asset: the source text of one shader description, parsed on load (or on new
// text) into a runtime shader that materials draw with. A built-in flat magenta "Default"
// shader stands in for every text that cannot run here. Shaders find each other by the name
// written in their text through `FindShaderByName` (fallbacks, dependencies, UsePass).
// Main thread only, except AwakeAfterLoadOnLoadingThread (which touches only this object).
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Scripting/TextAsset.h"

#include <cstdint>
#include <string>
#include <vector>

struct ShaderChannelBindings;

namespace Chromaton
{
class Shader;
class Pass;
class PropertySheet;
} // namespace Chromaton

class Shader : public TextAsset
{
    QUARN_DECLARE_OBJECT_CLASS(Shader, TextAsset, 48, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    Shader(MemLabelId label, ObjectCreationMode mode);
    ~Shader() override;

    bool ReleaseMainThreadResources() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeAfterLoadOnLoadingThread() override;
    const char* GetName() const override { return m_ShaderName.c_str(); }
    bool SetScriptText(const std::string& text, bool keepAsIs) override;

    // Builds the runtime shader from text. Every parse and build message is logged with the
    // shader's name and line (errors as errors, warnings as warnings).
    void Parse(const char* text, size_t length);
    void UpdateActiveSubShader();
    bool SetScript(const std::string& text);
    void ParseIfNeeded();
    bool IsSupported() const;

    Chromaton::PropertySheet* CreatePropertySheet() const;
    int GetActiveSubShaderIndex() const;
    const ShaderChannelBindings* ApplyPass(int subShader, int pass, uint32_t propertiesHash, const Chromaton::PropertySheet* sheet);
    Chromaton::Pass* GetShadowCasterPass(int subShader) const;
    Chromaton::Pass* GetShadowCollectorPass(int subShader) const;
    int FindSubShaderWithTagValue(int tagID, int valueID) const;
    Shader* GetDependency(const char* name);

    Chromaton::Shader* GetShaderLabShader() const { return m_Runtime; }
    std::vector<PPtr<Shader>>& GetDependencies() { return m_Dependencies; }
    bool IsBaked() const { return m_ShaderIsBaked; }
    void SetBaked(bool baked) { m_ShaderIsBaked = baked; }
    const std::string& GetShaderName() const { return m_ShaderName; }

    static Shader* GetDefault();
    static void GetDefaultAtStartup() { GetDefault(); }
    static Chromaton::Pass* FindPassWithLightMode(const Chromaton::Shader* shader, int lightMode);
    static void ReloadAllShaders();

    // Shut-down: the built-in default runtime shader is gone; keep no pointer to it.
    void ForgetRuntime()
    {
        m_Runtime = nullptr;
        m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
    }

private:
    void DropRuntime();

    Chromaton::Shader* m_Runtime = nullptr;
    Chromaton::Pass* m_ShadowCasterPass = nullptr;
    Chromaton::Pass* m_ShadowCollectorPass = nullptr;
    std::string m_ShaderName;
    std::vector<PPtr<Shader>> m_Dependencies;
    bool m_ShaderIsBaked = false;
    bool m_NeedsParsing = false;
};

// Finds a shader by the name written in its text. Mode 1: only in the dependency list
// (baked shaders); otherwise through the script mapper, and with mode 0 the found shader
// joins the list once.
Shader* FindShaderByName(const std::string& name, std::vector<PPtr<Shader>>* dependencies, int mode);

// Engine shut-down: destroys the built-in default runtime shader, then the shader
// language's global state.
void CleanupShaders();

// Called by the material area when shaders are reloaded: drops every material's per-pass
// objects (Part of a device reset).
typedef void (*ReleaseMaterialPassesHook)();
void SetReleaseMaterialPassesHook(ReleaseMaterialPassesHook hook);

void RegisterClassCallbacks_Shader();
