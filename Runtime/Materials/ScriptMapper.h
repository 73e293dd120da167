// The project-wide map from shader names to shader assets (global-manager slot 4), so that
// code and other shaders find a shader by the name written in its text. Only the
// object-to-name part is stored; the name-to-object index is rebuilt after every read.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Materials/Shader.h"

class Material;

#include <map>
#include <string>
#include <utility>
#include <vector>

class ScriptMapper : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(ScriptMapper, GlobalGameManager, 94, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    explicit ScriptMapper(MemLabelId label = kMemDefault, ObjectCreationMode mode = kCreateObjectDefault);

    // The shader registered under the name (a later one wins unless it is a built-in object,
    // hide flags 13); else the shader under the current name of an old built-in name.
    Shader* FindShader(const std::string& name);
    void AddShader(Shader& shader);
    void RebuildNameIndex();

    typedef std::vector<std::pair<PPtr<Shader>, std::string>> ObjectToName;
    const ObjectToName& GetObjectToName() const { return m_ObjectToName; }

private:
    // Ordered by instance ID, one entry per shader.
    ObjectToName m_ObjectToName;
    std::multimap<std::string, int> m_NameToObject;
};

ScriptMapper* GetScriptMapperPointer();
// A hidden material (hide flags 13) of the shader the mapper finds under the name, made on
// first use and kept in `kept` while that shader stays the mapped one; null without the shader.
Material* GetBuiltinShaderMaterial(const char* shaderName, PPtr<Material>& kept);
// The current name of an old built-in shader name, or null.
const char* FindCurrentBuiltinShaderName(const std::string& oldName);

void RegisterClassCallbacks_ScriptMapper();
