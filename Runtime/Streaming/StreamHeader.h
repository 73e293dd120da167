// The header of a streamed container (asset bundles and streamed scenes): big-endian 32-bit
// integers and NUL-ended strings in front of a data region that is LZMA-compressed
// ("QuarnWeb") or stored ("QuarnRaw"). The parser may be run again from the start whenever
// more bytes have arrived; it never reads past the bytes it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct StreamHeader
{
    std::string signature;
    uint32_t streamVersion = 0;
    std::string playerVersion;
    std::string engineVersion;
    uint32_t sizeValue = 0;
    uint32_t headerSize = 0; // where the data region starts
    uint32_t levelsToLoadFirst = 0;
    // Per level: (offset in the compressed data, end of the level's data in the decoded region).
    std::vector<std::pair<uint32_t, uint32_t>> levels;
    uint32_t completeFileSize = 0; // 0 before version 2
    bool compressed = false;
    bool complete = false;
};

enum StreamHeaderResult
{
    kStreamHeaderComplete = 0,
    kStreamHeaderNeedsMoreBytes = 1,
    kStreamHeaderInvalid = 2,
};

// 1 while a field runs past `end` or fewer than the header size bytes are present; 2 for an
// unknown signature (as soon as the bytes present cannot begin a known one) or more levels to
// load first than levels; 0 with `header` filled (and its complete and compressed flags set)
// otherwise.
int ParseStreamHeader(StreamHeader& header, const uint8_t* bytes, const uint8_t* end);
