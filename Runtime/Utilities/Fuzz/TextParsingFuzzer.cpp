// Feeds arbitrary bytes to the text readers that see outside data: version texts from
// serialized files, numbers, hexadecimal digits and paths.
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Results are mostly discarded: a crash inside a reader, or one of the traps below, is what
// reports a failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The string keeps embedded zero bytes, while readers given c_str() stop at the first one.
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)ParseVersionString(text);

    size_t consumed = 0;
    (void)StringToFloat(text.c_str(), &consumed);
    if (consumed > text.size())
        __builtin_trap();
    (void)StringToInt(text.c_str());

    // The extra byte lets the first call ask for more than the text can fill: 5 characters hold
    // two digit pairs, but 3 bytes are requested.
    std::vector<uint8_t> bytes(size / 2 + 1);
    (void)HexStringToBytes(text, bytes.size(), bytes.data());
    (void)HexStringToBytes(text, size / 2, bytes.data());

    (void)GetPathNameExtension(text);
    (void)DeletePathNameExtension(text);
    (void)GetLastPathNameComponent(text);
    (void)DeleteLastPathNameComponent(text);
    (void)AppendPathName(text, text);
    // Pieces must never be empty, even for input such as "a,,b".
    for (const std::string& piece : SplitString(text, ','))
        if (piece.empty())
            __builtin_trap();
    (void)CompareStringsIgnoreCase(text, "cvs");
    return 0;
}
