// A material: a shader paired with the values of that shader's properties. The saved
// properties hold what was authored (colours in gamma space) and are what gets serialized;
// the runtime property sheet is built from the shader's defaults and the saved values, and
// is what passes read when a renderer asks the material to set a pass. Scripts read and
// write properties by name; a renderer hands out a private copy when a script asks for it.
// Main thread only.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/ShaderLanguage/FastPropertyName.h"
#include "Runtime/ShaderLanguage/ShaderKeywords.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Shader;
class Texture;
struct ShaderChannelBindings;

namespace Chromaton
{
class Pass;
class PropertySheet;
class Shader;
} // namespace Chromaton

// The saved placement and texture of one texture property.
struct QuarnTexEnv
{
    PPtr<Texture> m_Texture;
    Vector2f m_Scale{1.0f, 1.0f};
    Vector2f m_Offset{0.0f, 0.0f};

    static const char* GetTypeString() { return "QuarnTexEnv"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The saved properties of a material, ordered by property name ID; one entry per name.
struct QuarnPropertySheet
{
    typedef std::map<Chromaton::FastPropertyName, QuarnTexEnv> TexEnvMap;
    typedef std::map<Chromaton::FastPropertyName, float> FloatMap;
    typedef std::map<Chromaton::FastPropertyName, ColorRGBAf> ColorMap;

    TexEnvMap m_TexEnvs;
    FloatMap m_Floats;
    ColorMap m_Colors;

    static const char* GetTypeString() { return "QuarnPropertySheet"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class Material : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(Material, NamedObject, 21, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    Material(MemLabelId label, ObjectCreationMode mode);
    ~Material() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    int GetRuntimeMemorySize() const override;

    // Creation. The shader of CreateMaterial must not be null.
    static Material* CreateMaterial(Shader& shader, int hideFlags);
    static Material* CreateCopy(const Material& source, int hideFlags);
    static Material* GetDefaultMaterial();
    static Material* GetDefaultDiffuseMaterial();
    // The renderer's private copy of a material (made once per renderer). A null material
    // means the default diffuse material.
    static Material* GetInstantiatedMaterial(Material* material, Object* renderer, bool allowOutsidePlayMode);
    // The new object a private copy starts from (a material of the same class).
    virtual Material* CreateInstanceCopy();

    // Shader. GetShader answers the built-in default shader when none is set.
    void SetShader(Shader* shader);
    Shader* GetShader() const;
    PPtr<Shader> GetShaderPPtr() const { return m_Shader; }
    int GetRenderQueue() const;
    void SetCustomRenderQueue(int queue) { m_CustomRenderQueue = queue; }
    int GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    std::string GetTag(const std::string& tag, bool searchAllSubShaders, const std::string& defaultValue) const;
    int GetPassCount();

    // Properties (built into the sheet on first use).
    void BuildProperties();
    void ClearProperties();
    void UpdateStateHashes();
    void UpdateHashesForProperty(Chromaton::FastPropertyName name);

    void SetColor(Chromaton::FastPropertyName name, const ColorRGBAf& color);
    void SetColorComponent(Chromaton::FastPropertyName name, int index, float value);
    void SetFloat(Chromaton::FastPropertyName name, float value);
    void SetMatrix(Chromaton::FastPropertyName name, const float matrix[16]);
    void SetTexture(Chromaton::FastPropertyName name, Texture* texture);
    void SetTextureOffset(Chromaton::FastPropertyName name, float x, float y);
    void SetTextureScale(Chromaton::FastPropertyName name, float x, float y);
    void SetTextureScaleOffsetComponent(Chromaton::FastPropertyName name, int index, float value);
    ColorRGBAf GetColor(Chromaton::FastPropertyName name);
    float GetFloat(Chromaton::FastPropertyName name);
    Texture* GetTexture(Chromaton::FastPropertyName name) const;
    bool HasProperty(Chromaton::FastPropertyName name);
    void CopyPropertiesFromMaterial(Material& source);

    // A renderer's property block over the material while it is drawn: the value (1 float, a
    // colour of 4, or a matrix of 16) goes into the runtime sheet only, never into the saved
    // values, and the sheet's own value is kept until RestoreDrawOverrides puts it back, so
    // one renderer's block never shows on the other renderers of a shared material.
    void SetDrawOverride(Chromaton::FastPropertyName name, int count, const float* values);
    void RestoreDrawOverrides();
    bool HasDrawOverrides() const { return !m_DrawOverrides.empty(); }

    // Drawing: applies a pass of the material's shader (or another's) with these values and
    // returns the channel bindings the mesh is drawn with (null when the pass binds none).
    const ShaderChannelBindings* SetPass(int pass, int subShader);
    const ShaderChannelBindings* SetPassWithShader(int pass, Shader* shader, int subShader);
    const ShaderChannelBindings* SetShadowCasterPass(int subShader);
    const ShaderChannelBindings* SetShadowCasterPassWithShader(Shader* shader, int subShader);
    const ShaderChannelBindings* SetShadowCollectorPass(int subShader);
    const ShaderChannelBindings* SetShadowCollectorPassWithShader(Shader* shader, int subShader);
    void ReleasePerPassCache();

    // Keywords: the names are saved; the set is rebuilt from them on load and reset.
    const std::vector<std::string>& GetShaderKeywords() const { return m_ShaderKeywords; }
    void SetShaderKeywords(const std::vector<std::string>& keywords);
    const ShaderKeywordSet& GetShaderKeywordSet() const { return m_ShaderKeywordSet; }

    // The runtime sheet (null until built) and the saved values.
    Chromaton::PropertySheet* GetPropertySheet() const { return m_Properties; }
    const Chromaton::PropertySheet& GetProperties();
    QuarnPropertySheet& GetSavedProperties() { return m_SavedProperties; }
    const QuarnPropertySheet& GetSavedProperties() const { return m_SavedProperties; }

    bool ArePropertiesChanged() const { return m_PropertiesChanged; }
    void SetPropertiesChanged() { m_PropertiesChanged = true; }
    int GetInstanceOwner() const { return m_InstanceOwner; }
    uint32_t GetPropertiesHash() const { return m_PropertiesHash; }
    uint32_t GetShadowCasterHash() const { return m_ShadowCasterHash; }
    uint32_t GetShadowCollectorHash() const { return m_ShadowCollectorHash; }

private:
    Shader* GetShaderOrDefault() const;
    void EnsureProperties();
    void RebuildKeywordSet();
    void PropertyChanged(Chromaton::FastPropertyName name);
    const ShaderChannelBindings* ApplyPassKeepingKeywords(Chromaton::Pass* pass);
    Chromaton::Pass* ShadowPass(Shader* shader, int subShader, bool caster);
    void ReplaceSheetWithCopyOf(const Chromaton::PropertySheet& source);

    PPtr<Shader> m_Shader;
    Chromaton::PropertySheet* m_Properties = nullptr;
    // Set by every change of values; cleared when passes are set again. No per-pass objects
    // are kept per material (passes cache their device states by properties hash), so
    // releasing the per-pass cache only clears this flag.
    bool m_PropertiesChanged = false;
    int32_t m_CustomRenderQueue = -1;
    int32_t m_InstanceOwner = 0;
    QuarnPropertySheet m_SavedProperties;
    std::vector<std::string> m_ShaderKeywords;
    ShaderKeywordSet m_ShaderKeywordSet;
    uint32_t m_ShadowCollectorHash = 0;
    uint32_t m_ShadowCasterHash = 0;
    uint32_t m_PropertiesHash = 0;
    struct DrawOverride
    {
        int name;
        int count;
        bool existed;
        float own[16];
    };
    std::vector<DrawOverride> m_DrawOverrides;
};

void RegisterClassCallbacks_Material();
