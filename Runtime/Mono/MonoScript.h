// A script asset: names one managed class by class name, namespace and assembly, and holds
// the shared method table of that class (MonoScriptCache), built when the script is loaded
// or created and rebuilt when asked.
#pragma once

#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Scripting/TextAsset.h"

class MonoScript : public TextAsset
{
    QUARN_DECLARE_OBJECT_CLASS(MonoScript, TextAsset, 115, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    MonoScript(MemLabelId label, ObjectCreationMode mode) : TextAsset(label, mode) {}
    ~MonoScript() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeAfterLoadOnLoadingThread() override { Rebuild(); }
    bool IsIgnoredByUnusedAssetScan() const override { return true; }
    const std::string& GetScriptClassName() const override { return m_ClassName; }

    // Fills the names from a managed class (a script made at run time).
    void Init(ScriptingClassPtr klass);
    // Looks the class up by its names and builds a new method table for it.
    void Rebuild();
    // Replaces the method table (the old one lives on while components hold it).
    void SetScriptClass(ScriptingClassPtr klass);

    ScriptingClassPtr GetScriptClass() const { return m_ScriptCache ? m_ScriptCache->klass : nullptr; }
    int GetScriptType() const { return m_ScriptCache ? m_ScriptCache->scriptType : kScriptTypeNotInitialized; }
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    uint32_t GetPropertiesHash() const { return m_PropertiesHash; }
    int GetExecutionOrder() const { return m_ExecutionOrder; }
    std::string GetScriptFullClassName() const;
    const std::string& GetNameSpace() const { return m_Namespace; }
    const std::string& GetAssemblyName() const { return m_AssemblyName; }
    void SetClassNames(const std::string& className, const std::string& namespaze, const std::string& assemblyName);

private:
    int32_t m_ExecutionOrder = 0;
    uint32_t m_PropertiesHash = 0;
    MonoScriptCache* m_ScriptCache = nullptr;
    std::string m_ClassName;
    std::string m_Namespace;
    std::string m_AssemblyName;
    bool m_IsEditorScript = false;
};

// A new script asset for a managed class, added to the Mono manager's scripts and built.
MonoScript* CreateMonoScriptForClass(ScriptingClassPtr klass);

void RegisterClassCallbacks_MonoScript();
