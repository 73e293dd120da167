// Writes streamed containers (the format the engine's web streams and asset bundles read):
// a big-endian header, then the data region, directory and files, LZMA-compressed through
// liblzma's raw encoder behind the 13-byte header the decoder expects (xz's own "lzma"
// format writes an unknown size, all FF), or stored. For test fixtures, fuzz corpora and
// benchmarks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ContainerFile
{
    std::string name;
    std::vector<uint8_t> bytes;
};

struct ContainerOptions
{
    bool compressed = true;
    uint32_t streamVersion = 3;
    std::string playerVersion = "2.x";
    std::string engineVersion = "4.3.4r1";
    // Level i ends after the first levelFileCounts[i] files; empty: one level of all files.
    std::vector<uint32_t> levelFileCounts;
    uint32_t levelsToLoadFirst = 1;
    uint32_t dictionarySize = 1u << 23;
    uint32_t preset = 6; // liblzma's compression preset (0-9)
};

// The decoded data region: the directory (count, then name, offset, size per file, integers
// big-endian) followed by the files in order.
std::vector<uint8_t> BuildContainerDataRegion(const std::vector<ContainerFile>& files);
// The LZMA form of a data region: 5 property bytes, the size as 8 bytes little-endian, data.
std::vector<uint8_t> CompressLzmaAlone(const std::vector<uint8_t>& data, uint32_t dictionarySize, uint32_t preset);
// The header for a data region of `regionSize` decoded and `storedSize` stored bytes.
std::vector<uint8_t> BuildContainerHeader(const ContainerOptions& options, const std::vector<uint32_t>& levelEnds, uint32_t storedSize);
// The whole container. Throws std::runtime_error when liblzma fails.
std::vector<uint8_t> WriteContainer(const std::vector<ContainerFile>& files, const ContainerOptions& options = ContainerOptions());
