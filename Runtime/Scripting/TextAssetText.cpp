/*
 * Checks the text as a whole, and filters it bytewise only on failure.
 */
#include "Runtime/Scripting/TextAssetText.h"

#include "Runtime/Scripting/ScriptingUtility.h"

std::string TextAssetTextToStore(const std::string& text, bool keepAsIs)
{
    if (keepAsIs || IsValidUTF8(text.data(), text.size()))
        return text;
    std::string kept;
    kept.reserve(text.size());
    // Without the cast, a signed char holding 0xE9 compares as -23 and would be kept.
    for (char c : text)
        if (static_cast<unsigned char>(c) <= 126)
            kept.push_back(c);
    return kept;
}
