/*
 * Turns a shader's text into a runtime shader and finds shaders by name. An object's m_Runtime is
 * null, its own, or the shared g_DefaultRuntime; comparing with that shared pointer decides both
 * what may be deleted and whether the shader counts as supported. Loading, new text and reloads
 * all run Parse and then UpdateActiveSubShader, because Parse leaves the cached shadow passes
 * null. A parse may look up other shaders through FindShaderByName, which may parse those in turn,
 * so the language's global current name is saved and restored around nested work.
 */
#include "Runtime/Materials/Shader.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Materials/GrabPass.h"
#include "Runtime/Materials/ScriptMapper.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/ShaderLanguage/RuntimeShader.h"
#include "Runtime/ShaderLanguage/ShaderErrors.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <memory>

namespace
{
// The built-in default: every pixel in flat magenta (150 bytes).
const char kDefaultShaderText[] = "Shader \"Default\" {\tSubShader { Tags { \"ForceSupported\" = \"True\" } Pass{ Cull Off "
                                  "SetTexture[_Dummy] { constantColor (1,0,1,1) combine constant }}}\t \n}";
static_assert(sizeof(kDefaultShaderText) - 1 == 150, "the built-in default text is 150 bytes");

Chromaton::Shader* g_DefaultRuntime = nullptr;
Shader* g_DefaultShader = nullptr;
ReleaseMaterialPassesHook g_ReleaseMaterialPasses = nullptr;

// Shaders can be parsed before a device exists; they are then built for OpenGL ES 2.0.
int ShaderRendererKind() { return IsGfxDeviceCreated() ? GetGfxDevice().GetRenderer() : kGfxRendererOpenGLES20; }

// The parser hands the list through as an untyped pointer, so it must be the vector of
// PPtr<Shader> that Parse passed in. Baked shaders search only that list; for others the found
// shader is added to it.
Chromaton::Shader* FindForShaderLanguage(const char* name, void* dependencyList, bool baked)
{
    Shader* s = FindShaderByName(name, static_cast<std::vector<PPtr<Shader>>*>(dependencyList), baked ? 1 : 0);
    return s ? s->GetShaderLabShader() : nullptr;
}

// Runs from the first Shader constructor, and again from the next one after CleanupShaders has set
// g_DefaultRuntime to null. The lookup hook and global properties are set up before the first text
// is parsed.
void CreateDefaultRuntime()
{
    Chromaton::InitializeGlobalProperties();
    Chromaton::SetFindShaderByNameHook(&FindForShaderLanguage);
    Chromaton::InstallGrabPasses();
    ShaderErrors errors;
    Chromaton::ParserShader* tree = nullptr;
    g_DefaultRuntime = Chromaton::ParseAndCreateShader(kDefaultShaderText, sizeof(kDefaultShaderText) - 1, nullptr, false, &tree, errors,
                                                       ShaderRendererKind());
    if (!errors.errors.empty())
        ErrorString("Default Shader has errors! Something is wrong.");
    delete tree;
    // A default object that outlived CleanupShaders has a null runtime; this attaches it to the
    // new one.
    if (g_DefaultShader)
    {
        g_DefaultShader->Parse(nullptr, 0); // drops nothing: the default stays shared
        g_DefaultShader->UpdateActiveSubShader();
    }
}

// Every message of a parse reaches the log: errors as errors, warnings as warnings, with the
// shader's name and line.
void LogShaderErrors(const ShaderErrors& errors, const std::string& shaderName, int instanceID)
{
    for (const ShaderError& e : errors.errors)
    {
        const std::string text = FormatString("Shader error in '%s': %s at line %d", shaderName.c_str(), e.message.c_str(), e.line);
        if (e.warning)
            WarningStringInstanceID(text, instanceID);
        else
            ErrorStringInstanceID(text, instanceID);
    }
}
} // namespace

Shader::Shader(MemLabelId label, ObjectCreationMode mode) : TextAsset(label, mode)
{
    if (!g_DefaultRuntime)
        CreateDefaultRuntime();
    m_Runtime = g_DefaultRuntime;
    // Choosing a subshader works on the runtime shared by all unsupported shaders, so an object
    // created off the main thread leaves it for later.
    if (mode != kCreateObjectFromNonMainThread)
        UpdateActiveSubShader();
}

Shader::~Shader()
{
    DropRuntime();
    if (g_DefaultShader == this)
        g_DefaultShader = nullptr;
}

// The one place that tells an owned runtime from the shared default, which must outlive this
// object. The shadow passes go too, since they point into the runtime.
void Shader::DropRuntime()
{
    if (m_Runtime && m_Runtime != g_DefaultRuntime)
        delete m_Runtime;
    m_Runtime = nullptr;
    m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
}

template <typename TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    // The text-asset part, then the shader's own fields.
    NamedObject::Transfer(transfer);
    // A pass that only remaps references needs just m_Dependencies, so the text, the path and the
    // flag are skipped.
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_Script, "m_Script", MetaFlag_ReferenceWord);
        transfer.Transfer(m_PathName, "m_PathName", MetaFlag_ReferenceWord);
    }
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        // The flag travels as one byte and is copied back only on a binary read, so writing leaves
        // the member alone.
        uint8_t baked = m_ShaderIsBaked ? 1 : 0;
        transfer.TransferWithTypeString(baked, "m_ShaderIsBaked", "bool", MetaFlag_AlignAfter);
        if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
            m_ShaderIsBaked = baked != 0;
        transfer.Align();
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(Shader)

bool Shader::SetScriptText(const std::string& text, bool keepAsIs) { return TextAsset::SetScriptText(text, keepAsIs); }

void Shader::Parse(const char* text, size_t length)
{
    // Cleared before any work, so a lookup that leads back to this shader during its own parse
    // does not start a second one.
    m_NeedsParsing = false;
    if (!text)
    {
        // The built-in default object: its runtime shader is the shared default.
        m_Runtime = g_DefaultRuntime;
        m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
        return;
    }
    DropRuntime();
    ShaderErrors errors;
    Chromaton::ParserShader* tree = nullptr;
    std::vector<PPtr<Shader>>* deps = &m_Dependencies;
    // A baked shader's list came with the asset and is the only place its lookups search, so it
    // must survive. Otherwise the list is refilled by the lookups, and clearing it drops shaders
    // the new text no longer names.
    if (!m_ShaderIsBaked)
        m_Dependencies.clear();
    m_Runtime = Chromaton::ParseAndCreateShader(text, length, deps, m_ShaderIsBaked, &tree, errors, ShaderRendererKind());
    delete tree;
    // The name comes from global state, which is why nested parses must put it back before they
    // return.
    m_ShaderName = Chromaton::GetCurrentShaderName();
    LogShaderErrors(errors, m_ShaderName, GetInstanceID());

    // A device that cannot draw passes without programs keeps a subshader whose other passes
    // it refused for its shadow passes; the default pass put in front of them draws the
    // objects in magenta instead of with the first shadow pass.
    if (!gGraphicsCaps.acceptsPassesWithoutPrograms && m_Runtime && g_DefaultRuntime && size_t(m_Runtime->activeSubShader) < m_Runtime->subShaders.size() &&
        !g_DefaultRuntime->subShaders.empty())
    {
        // The size_t cast in the test also turns away a negative index: with 2 subshaders, 0 and 1
        // pass, while -1 becomes a huge number and fails.
        Chromaton::SubShader& active = m_Runtime->GetActiveSubShader();
        if (active.onlyShadowPassesLeft)
        {
            PrintToConsole("Unsupported: %s\n", m_ShaderName.c_str());
            active.AddPass(g_DefaultRuntime->GetActiveSubShader().GetPass(0));
        }
    }

    if (!m_Runtime)
    {
        PrintToConsole("Unsupported: %s\n", m_ShaderName.c_str());
        m_Runtime = g_DefaultRuntime;
    }
    else if (m_Runtime->subShaders.empty())
    {
        std::string message = FormatString("No valid subshaders in '%s'.shader", m_ShaderName.c_str());
        // Only the tail is lost: a message of 300 characters keeps its first 254.
        if (message.size() > 254)
            message.resize(254);
        ErrorStringInstanceID(message, GetInstanceID());
        // This runtime is owned and not null, so it is freed before the shared default takes its
        // place.
        delete m_Runtime;
        m_Runtime = g_DefaultRuntime;
    }
}

void Shader::UpdateActiveSubShader()
{
    if (!m_Runtime)
        return;
    m_Runtime->SelectActiveSubShader();
    // These two are searched for across all subshaders and serve as the fallback when a subshader
    // has no shadow pass of its own.
    m_ShadowCasterPass = FindPassWithLightMode(m_Runtime, Chromaton::kLightModeShadowCaster);
    m_ShadowCollectorPass = FindPassWithLightMode(m_Runtime, Chromaton::kLightModeShadowCollector);
}

Chromaton::Pass* Shader::FindPassWithLightMode(const Chromaton::Shader* shader, int lightMode)
{
    static const int lightModeTag = Chromaton::GetShaderTagID("LIGHTMODE");
    if (!shader || lightMode < 0 || lightMode >= Chromaton::kLightModeCount)
        return nullptr;
    // The first match in subshader order, then pass order, wins. Tag values are compared as text
    // without regard to case, so "shadowcaster" matches too. The pass still belongs to the shader.
    for (const Chromaton::SubShader* s : shader->subShaders)
        for (int i = 0; i < s->GetPassCount(); ++i)
        {
            Chromaton::Pass* p = s->GetPass(i);
            auto it = p->tags.find(lightModeTag);
            if (it != p->tags.end() &&
                CompareStringsIgnoreCase(Chromaton::GetShaderTagName(it->second), Chromaton::kLightModeNames[lightMode]) == 0)
                return p;
        }
    return nullptr;
}

bool Shader::SetScript(const std::string& text)
{
    SetScriptText(text, false);
    // Parse deletes the runtime these point into.
    m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
    Parse(m_Script.data(), m_Script.size());
    UpdateActiveSubShader();
    return IsSupported();
}

void Shader::ParseIfNeeded()
{
    if (!m_NeedsParsing)
        return;
    // The caller may be in the middle of parsing another shader, whose name Parse would overwrite.
    const std::string saved = Chromaton::GetCurrentShaderName();
    Parse(m_Script.data(), m_Script.size());
    UpdateActiveSubShader();
    Chromaton::SetCurrentShaderName(saved);
}

// False means the magenta default stands in. A null runtime also differs from the default, so the
// answer tells something only once the text has been parsed.
bool Shader::IsSupported() const { return m_Runtime != g_DefaultRuntime; }

// The caller owns the sheet and must delete it.
Chromaton::PropertySheet* Shader::CreatePropertySheet() const
{
    return m_Runtime ? m_Runtime->CreatePropertySheet() : new Chromaton::PropertySheet();
}

int Shader::GetActiveSubShaderIndex() const { return m_Runtime ? m_Runtime->activeSubShader : 0; }

const ShaderChannelBindings* Shader::ApplyPass(int subShader, int pass, uint32_t hash, const Chromaton::PropertySheet* sheet)
{
    if (!m_Runtime || subShader < 0 || subShader >= m_Runtime->GetSubShaderCount())
        return nullptr;
    Chromaton::SubShader& s = m_Runtime->GetSubShader(subShader);
    if (pass < 0 || pass >= int(s.passes.size()))
        return nullptr;
    return s.passes[size_t(pass)]->ApplyPass(hash, sheet);
}

Chromaton::Pass* Shader::GetShadowCasterPass(int subShader) const
{
    if (!m_Runtime || subShader < 0 || subShader >= m_Runtime->GetSubShaderCount())
        return nullptr;
    const Chromaton::SubShader& s = m_Runtime->GetSubShader(subShader);
    if (!s.castsShadows)
        return nullptr;
    // An index of 2 gives this subshader's third pass; -1 falls back to the one found anywhere in
    // the shader. A subshader that casts no shadows never gets that far.
    return s.shadowCasterPass >= 0 ? s.passes[size_t(s.shadowCasterPass)] : m_ShadowCasterPass;
}

Chromaton::Pass* Shader::GetShadowCollectorPass(int subShader) const
{
    if (!m_Runtime || subShader < 0 || subShader >= m_Runtime->GetSubShaderCount())
        return nullptr;
    const Chromaton::SubShader& s = m_Runtime->GetSubShader(subShader);
    return s.shadowCollectorPass >= 0 ? s.passes[size_t(s.shadowCollectorPass)] : m_ShadowCollectorPass;
}

int Shader::FindSubShaderWithTagValue(int tagID, int valueID) const
{
    if (!m_Runtime)
        return -1;
    for (int i = 0; i < m_Runtime->GetSubShaderCount(); ++i)
    {
        const auto& tags = m_Runtime->GetSubShader(i).tags;
        auto it = tags.find(tagID);
        if (it != tags.end() && it->second == valueID)
            return i;
    }
    return -1;
}

// Maps a dependency's name to the shader name given in the text, then looks that up. For a shader
// that is not baked, the result also joins m_Dependencies.
Shader* Shader::GetDependency(const char* name)
{
    if (!m_Runtime)
        return nullptr;
    const char* shaderName = m_Runtime->FindDependency(name);
    if (!shaderName || !*shaderName)
        return nullptr;
    return FindShaderByName(shaderName, &m_Dependencies, m_ShaderIsBaked ? 1 : 0);
}

bool Shader::ReleaseMainThreadResources()
{
    // The default's device resources serve other shaders too, so they are left alone.
    if (m_Runtime && m_Runtime != g_DefaultRuntime)
        m_Runtime->ReleaseDeviceResources();
    return true;
}

void Shader::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    TextAsset::AwakeAfterLoad(mode);
    Parse(m_Script.data(), m_Script.size());
    UpdateActiveSubShader();
}

// Lets go of the shared default without touching it. The flag lets a main-thread lookup parse this
// shader on demand if another one names it before its own AwakeAfterLoad runs.
void Shader::AwakeAfterLoadOnLoadingThread()
{
    if (m_Runtime == g_DefaultRuntime)
    {
        m_Runtime = nullptr;
        m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
        m_NeedsParsing = true;
    }
}

Shader* Shader::GetDefault()
{
    if (g_DefaultShader)
        return g_DefaultShader;
    Object* object = Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault);
    Shader* shader = static_cast<Shader*>(object);
    shader->Reset();
    shader->m_Runtime = g_DefaultRuntime;
    shader->UpdateActiveSubShader();
    shader->SetHideFlags(13);
    // Set last: the constructor may call CreateDefaultRuntime, which would otherwise reach a
    // half-made default object.
    g_DefaultShader = shader;
    return shader;
}

void Shader::ReloadAllShaders()
{
    std::vector<Object*> shaders;
    Object::FindObjectsOfType(Shader::kClassID, &shaders, true);
    // All old runtimes go before any text is parsed, so a lookup during the second loop cannot
    // hand out a stale one; the flag makes it parse the found shader first.
    for (Object* o : shaders)
    {
        Shader* s = static_cast<Shader*>(o);
        if (s->m_Runtime != g_DefaultRuntime)
        {
            s->DropRuntime();
            s->m_NeedsParsing = true;
        }
    }
    if (g_ReleaseMaterialPasses)
        g_ReleaseMaterialPasses();
    // Shaders that were on the default are parsed again as well, so one that could not run before
    // gets another chance.
    for (Object* o : shaders)
    {
        Shader* s = static_cast<Shader*>(o);
        // Its text pointer is not null, so Parse would build a runtime from it instead of keeping
        // the shared one.
        if (s == g_DefaultShader)
            continue;
        s->Parse(s->m_Script.data(), s->m_Script.size());
        s->UpdateActiveSubShader();
    }
}

void SetReleaseMaterialPassesHook(ReleaseMaterialPassesHook hook) { g_ReleaseMaterialPasses = hook; }

void CleanupShaders()
{
    delete g_DefaultRuntime;
    g_DefaultRuntime = nullptr;
    if (g_DefaultShader)
        g_DefaultShader->ForgetRuntime();
    Chromaton::CleanupGlobalProperties();
}

Shader* FindShaderByName(const std::string& name, std::vector<PPtr<Shader>>* deps, int mode)
{
    const std::string saved = Chromaton::GetCurrentShaderName();
    Shader* result = nullptr;
    if (mode == 1)
    {
        // A baked shader may name a built-in by its old name while the listed shader carries the
        // current one, so either matches.
        const char* current = FindCurrentBuiltinShaderName(name);
        if (deps)
            for (const PPtr<Shader>& p : *deps)
            {
                Shader* s = p.Resolve();
                if (!s)
                    continue;
                // A shader's name is known only after its text is parsed, so this must come before
                // the comparison.
                s->ParseIfNeeded();
                if (s->GetShaderName() == name || (current && s->GetShaderName() == current))
                {
                    result = s;
                    break;
                }
            }
    }
    else if (ScriptMapper* mapper = GetScriptMapperPointer())
    {
        result = mapper->FindShader(name);
        if (result)
        {
            result->ParseIfNeeded();
            if (mode == 0 && deps)
            {
                const PPtr<Shader> p(result);
                // The list keeps one entry per shader however often it is looked up.
                if (std::find(deps->begin(), deps->end(), p) == deps->end())
                    deps->push_back(p);
            }
        }
    }
    Chromaton::SetCurrentShaderName(saved);
    return result;
}

void RegisterClassCallbacks_Shader()
{
    RegisterClassCallbacks(Shader::kClassID, [] { RegisterObjectClass<Shader>(); }, nullptr, nullptr, nullptr);
}
