// The text of a shader that the game bundle's default resources describe, by shader name, for
// tests that draw with the engine's own shaders without a built bundle ("" when not found).
#pragma once

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace gfxtest
{
inline std::string BundledShaderText(const std::string& name)
{
    const char* source = std::getenv("QUARN_SOURCE");
    std::ifstream in(std::string(source ? source : ".") + "/Data/Bundle/quarn default resources.json");
    std::stringstream buffer;
    buffer << in.rdbuf();
    const nlohmann::json doc = nlohmann::json::parse(buffer.str());
    for (const auto& o : doc["objects"])
        if (o["class"] == "Shader" && o["name"] == name)
            return o["fields"]["m_Script"].get<std::string>();
    return "";
}
} // namespace gfxtest
