// Feeds arbitrary bytes to the shader description parser: every input must end in a tree
// or an error list, without a crash, a sanitizer report or a leak.
#include "Runtime/ShaderLanguage/ParseTree.h"
#include "Runtime/ShaderLanguage/ShaderErrors.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ShaderErrors errors;
    std::unique_ptr<Chromaton::ParserShader> tree(
        Chromaton::ParseShaderText(reinterpret_cast<const char*>(data), size, 8, errors));
    return 0;
}
