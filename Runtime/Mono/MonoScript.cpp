#include "Runtime/Mono/MonoScript.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"

MonoScript::~MonoScript()
{
    if (m_ScriptCache)
        m_ScriptCache->Release();
}

void MonoScript::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    TextAsset::AwakeAfterLoad(mode);
    // After a load finished on the loading thread the table was built there already.
    if (!(mode & 2))
        Rebuild();
}

void MonoScript::Rebuild()
{
    ScriptingClassPtr klass = nullptr;
    if (IsMonoManagerCreated())
        klass = GetMonoManager().GetClassFromAssembly(m_ClassName.c_str(), m_Namespace.c_str(), m_AssemblyName.c_str());
    SetScriptClass(klass);
}

void MonoScript::SetScriptClass(ScriptingClassPtr klass)
{
    if (m_ScriptCache)
        m_ScriptCache->Release();
    m_ScriptCache = nullptr;
    m_ScriptCache = MonoScriptCache::FillMethodTable(klass, GetInstanceID());
}

void MonoScript::Init(ScriptingClassPtr klass)
{
    m_ClassName = mono_class_get_name(klass);
    m_Namespace = mono_class_get_namespace(klass);
    m_PropertiesHash = 0;
    // The display name of the assembly that holds the class, from the assembly's own name
    // record (the runtime owns it): the fields mono_assembly_fill_assembly_name would copy from
    // the image, whose record type this runtime keeps opaque to embedders.
    MonoAssembly* assembly = mono_image_get_assembly(mono_class_get_image(klass));
    if (MonoAssemblyName* name = assembly ? mono_assembly_get_name(assembly) : nullptr)
    {
        if (char* text = mono_stringify_assembly_name(name))
        {
            m_AssemblyName = text;
            mono_free(text);
        }
    }
    m_IsEditorScript = false;
}

std::string MonoScript::GetScriptFullClassName() const
{
    return m_Namespace.empty() ? m_ClassName : m_Namespace + "." + m_ClassName;
}

void MonoScript::SetClassNames(const std::string& className, const std::string& namespaze, const std::string& assemblyName)
{
    m_ClassName = className;
    m_Namespace = namespaze;
    m_AssemblyName = assemblyName;
}

template <typename TransferFunction>
void MonoScript::Transfer(TransferFunction& transfer)
{
    // The text asset's own fields are not part of a script's stored form.
    NamedObject::Transfer(transfer);
    transfer.SetVersion(4);
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", 16);
        transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", 16);
        transfer.Transfer(m_ClassName, "m_ClassName", 16);
        transfer.Transfer(m_Namespace, "m_Namespace", 16);
        transfer.Transfer(m_AssemblyName, "m_AssemblyName", 16);
        transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", MetaFlag_ReferenceWord);
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(MonoScript)

MonoScript* CreateMonoScriptForClass(ScriptingClassPtr klass)
{
    auto* script = static_cast<MonoScript*>(Object::CreateByClassID(MonoScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (!script)
        return nullptr;
    script->Init(klass);
    if (IsMonoManagerCreated())
        GetMonoManager().AddScript(script->GetInstanceID());
    script->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return script;
}

void RegisterClassCallbacks_MonoScript()
{
    RegisterClassCallbacks(MonoScript::kClassID, [] { RegisterObjectClass<MonoScript>(); }, nullptr, nullptr, nullptr);
}
