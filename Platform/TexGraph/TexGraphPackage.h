// The package format of the procedural-texture stand-in, and its checked reader and writer.
//
// Little-endian throughout. "TGPK", version (u32, 1), graph count (u32, 1-32), then each graph:
// its name (u32 length up to 128, the bytes), input count (u32, up to 32), the inputs (u32
// identifier, u32 kind 0-10, name as above, four f32 defaults), output count (u32, 1-16) and
// the outputs (u32 identifier, u32 output type, u32 width and height as powers of two 0-10,
// u32 pattern 0 fill / 1 checker / 2 noise, u32 identifiers of the two colour inputs and of the
// seed input, each 0 for none, u32 cell size as a power of two 0-10). Identifiers are non-zero
// and unique within the package; the colour and seed inputs are inputs of the same graph.
// Nothing may follow the last graph.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace texgraph
{
enum Pattern : uint32_t
{
    kPatternFill = 0,
    kPatternChecker = 1,
    kPatternNoise = 2,
};

struct PackageInput
{
    uint32_t identifier = 0;
    uint32_t kind = 3;
    std::string name;
    float value[4] = {0, 0, 0, 0};
};

struct PackageOutput
{
    uint32_t identifier = 0;
    uint32_t type = 0;
    uint32_t widthLog2 = 0, heightLog2 = 0;
    uint32_t pattern = kPatternFill;
    uint32_t colourA = 0, colourB = 0, seed = 0;
    uint32_t cellLog2 = 0;
};

struct PackageGraph
{
    std::string name;
    std::vector<PackageInput> inputs;
    std::vector<PackageOutput> outputs;
};

struct Package
{
    std::vector<PackageGraph> graphs;
};

constexpr uint32_t kPackageVersion = 1;
constexpr uint32_t kMaxGraphs = 32, kMaxInputs = 32, kMaxOutputs = 16, kMaxNameLength = 128, kMaxSideLog2 = 10;

// False, with the first rule broken in `error`, when the bytes are not a package.
bool ReadPackage(const uint8_t* data, size_t size, Package& out, std::string* error);
std::vector<uint8_t> WritePackage(const Package& package);

// Little-endian field helpers shared by the package and the linked block.
class ByteReader
{
public:
    ByteReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool U32(uint32_t& v);
    bool F32(float& v);
    bool String(std::string& s, uint32_t maxLength);
    bool Magic(const char (&magic)[5]);
    bool AtEnd() const { return m_Offset == m_Size; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Offset = 0;
};

class ByteWriter
{
public:
    void U32(uint32_t v);
    void F32(float v);
    void String(const std::string& s);
    // Byte by byte: gcc 12 reports a false overflow in the growth that a range insert into an
    // empty vector inlines.
    void Magic(const char (&magic)[5])
    {
        for (int i = 0; i < 4; ++i)
            m_Bytes.push_back(uint8_t(magic[i]));
    }
    std::vector<uint8_t>& Bytes() { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};
} // namespace texgraph
