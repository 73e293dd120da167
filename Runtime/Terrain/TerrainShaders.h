// How terrain drawing finds its shaders: by name through the script mapper, with "Diffuse" in
// place of a missing one (and the one error the terrain engine gives for that).
#pragma once

class Shader;

// The shader of that name, or null.
Shader* FindShaderByName(const char* name);
// The named shader, else "Diffuse" with `fellBack` set.
Shader* FindShaderOrDiffuse(const char* name, bool& fellBack);
// Logs "Unable to find shaders used for the terrain engine. ..." as an error.
void ReportMissingTerrainShaders();
