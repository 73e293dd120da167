/*
 * Looks up shaders by name; a null script mapper gives the same null as an unknown name.
 */
#include "Runtime/Terrain/TerrainShaders.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Materials/ScriptMapper.h"

Shader* FindShaderByName(const char* name)
{
    ScriptMapper* mapper = GetScriptMapperPointer();
    return mapper ? mapper->FindShader(name) : nullptr;
}

Shader* FindShaderOrDiffuse(const char* name, bool& fellBack)
{
    if (Shader* shader = FindShaderByName(name))
        return shader;
    // Set on a miss and never cleared, so one flag can cover several lookups.
    fellBack = true;
    return FindShaderByName("Diffuse");
}

void ReportMissingTerrainShaders()
{
    ErrorString("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader in Graphics settings.");
}
