/*
 * Places a message by binary search, so one lookup gives both the insert position and the
 * duplicate test and the list never needs sorting.
 */
#include "Runtime/ShaderLanguage/ShaderErrors.h"

#include <algorithm>

void ShaderErrors::AddShaderError(const std::string& message, int line, bool warning, int api)
{
    auto before = [](const ShaderError& e, const std::pair<int, const std::string*>& key) {
        return e.line != key.first ? e.line < key.first : e.message < *key.second;
    };
    const std::pair<int, const std::string*> key(line, &message);
    auto it = std::lower_bound(errors.begin(), errors.end(), key, before);
    // The entry reported first keeps its own warning flag and api; those of a repeat are dropped.
    if (it != errors.end() && it->line == line && it->message == message)
        return;
    ShaderError e;
    e.message = message;
    e.line = line;
    e.warning = warning;
    e.api = api;
    errors.insert(it, std::move(e));
}

bool ShaderErrors::HasErrors() const
{
    for (const ShaderError& e : errors)
        if (!e.warning)
            return true;
    return false;
}
