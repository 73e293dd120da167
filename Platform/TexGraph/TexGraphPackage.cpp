/*
 * Turns package bytes into a Package and back, refusing input that breaks a rule of the format.
 * ByteReader and ByteWriter mirror each other, and ReadPackage and WritePackage must visit the
 * fields in the same order, so a change to one needs the same change to the other. Reading stops
 * at the first broken rule, while writing checks no limits at all.
 */
#include "Platform/TexGraph/TexGraphPackage.h"

#include <cstring>
#include <set>

namespace texgraph
{
bool ByteReader::U32(uint32_t& v)
{
    // Compares the bytes left rather than m_Offset + 4, which could wrap. The subtraction cannot,
    // because m_Offset never passes m_Size.
    if (m_Size - m_Offset < 4)
        return false;
    const uint8_t* p = m_Data + m_Offset;
    // Widened before shifting, since a top byte of 0x80 or more would not fit a signed int after
    // << 24. The bytes 01 00 01 00 give 0x10001 on a host of either byte order.
    v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    m_Offset += 4;
    return true;
}

bool ByteReader::F32(float& v)
{
    uint32_t bits;
    if (!U32(bits))
        return false;
    // Copies the bits unchanged, so a NaN or infinity in the file passes through as it is.
    std::memcpy(&v, &bits, 4);
    return true;
}

bool ByteReader::String(std::string& s, uint32_t maxLength)
{
    uint32_t length;
    // The length is held against both the caller's limit and the bytes left before it sizes the
    // string. A failure here may already have consumed the four length bytes, so the reader is not
    // rewound.
    if (!U32(length) || length > maxLength || m_Size - m_Offset < length)
        return false;
    s.assign(reinterpret_cast<const char*>(m_Data + m_Offset), length);
    m_Offset += length;
    return true;
}

bool ByteReader::Magic(const char (&magic)[5])
{
    if (m_Size - m_Offset < 4 || std::memcmp(m_Data + m_Offset, magic, 4) != 0)
        return false;
    m_Offset += 4;
    return true;
}

void ByteWriter::U32(uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        m_Bytes.push_back(uint8_t(v >> (8 * i)));
}

void ByteWriter::F32(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
}

void ByteWriter::String(const std::string& s)
{
    U32(uint32_t(s.size()));
    m_Bytes.insert(m_Bytes.end(), s.begin(), s.end());
}

namespace
{
// Always answers false, so a failed check can set the message and return in one statement; a null
// `error` drops the message.
bool Fail(std::string* error, const char* message)
{
    if (error)
        *error = message;
    return false;
}

// Zero means "no input" and passes, which is why ReadPackage refuses zero as an input's own
// identifier.
bool IsInputOf(const PackageGraph& graph, uint32_t identifier)
{
    if (identifier == 0)
        return true;
    for (const PackageInput& input : graph.inputs)
        if (input.identifier == identifier)
            return true;
    return false;
}
} // namespace

// On failure `out` keeps whatever had been read so far, so it is usable only after a true result.
bool ReadPackage(const uint8_t* data, size_t size, Package& out, std::string* error)
{
    out.graphs.clear();
    ByteReader r(data, size);
    uint32_t version, graphCount;
    if (!r.Magic("TGPK"))
        return Fail(error, "not a texture graph package");
    if (!r.U32(version) || version != kPackageVersion)
        return Fail(error, "unknown package version");
    if (!r.U32(graphCount) || graphCount == 0 || graphCount > kMaxGraphs)
        return Fail(error, "bad graph count");
    // One set serves inputs and outputs of all graphs, so an output may not reuse an input's
    // identifier, even one from another graph.
    std::set<uint32_t> identifiers;
    // Counts are bounded before they size a vector, here and below, so a damaged count cannot
    // demand a huge allocation.
    out.graphs.resize(graphCount);
    for (PackageGraph& graph : out.graphs)
    {
        uint32_t inputCount, outputCount;
        if (!r.String(graph.name, kMaxNameLength) || !r.U32(inputCount) || inputCount > kMaxInputs)
            return Fail(error, "bad graph header");
        graph.inputs.resize(inputCount);
        for (PackageInput& input : graph.inputs)
        {
            if (!r.U32(input.identifier) || !r.U32(input.kind) || !r.String(input.name, kMaxNameLength))
                return Fail(error, "truncated input");
            for (float& v : input.value)
                if (!r.F32(v))
                    return Fail(error, "truncated input");
            if (input.kind > 10)
                return Fail(error, "bad input kind");
            if (input.identifier == 0 || !identifiers.insert(input.identifier).second)
                return Fail(error, "input identifier zero or repeated");
        }
        if (!r.U32(outputCount) || outputCount == 0 || outputCount > kMaxOutputs)
            return Fail(error, "bad output count");
        graph.outputs.resize(outputCount);
        for (PackageOutput& output : graph.outputs)
        {
            if (!r.U32(output.identifier) || !r.U32(output.type) || !r.U32(output.widthLog2) || !r.U32(output.heightLog2) ||
                !r.U32(output.pattern) || !r.U32(output.colourA) || !r.U32(output.colourB) || !r.U32(output.seed) ||
                !r.U32(output.cellLog2))
                return Fail(error, "truncated output");
            if (output.identifier == 0 || !identifiers.insert(output.identifier).second)
                return Fail(error, "output identifier zero or repeated");
            // The limit of 10 means sides of at most 1 << 10 = 1024 pixels.
            if (output.widthLog2 > kMaxSideLog2 || output.heightLog2 > kMaxSideLog2 || output.cellLog2 > kMaxSideLog2)
                return Fail(error, "output size out of range");
            if (output.pattern > kPatternNoise)
                return Fail(error, "unknown pattern");
        }
        // Inputs are all read before outputs name them.
        for (const PackageOutput& output : graph.outputs)
            if (!IsInputOf(graph, output.colourA) || !IsInputOf(graph, output.colourB) || !IsInputOf(graph, output.seed))
                return Fail(error, "output names an input its graph does not have");
    }
    if (!r.AtEnd())
        return Fail(error, "bytes after the last graph");
    return true;
}

// Does not validate: a package with no graphs or a 129-byte name is written, but ReadPackage will
// refuse the result.
std::vector<uint8_t> WritePackage(const Package& package)
{
    ByteWriter w;
    w.Magic("TGPK");
    w.U32(kPackageVersion);
    w.U32(uint32_t(package.graphs.size()));
    for (const PackageGraph& graph : package.graphs)
    {
        w.String(graph.name);
        w.U32(uint32_t(graph.inputs.size()));
        for (const PackageInput& input : graph.inputs)
        {
            w.U32(input.identifier);
            w.U32(input.kind);
            w.String(input.name);
            for (float v : input.value)
                w.F32(v);
        }
        w.U32(uint32_t(graph.outputs.size()));
        for (const PackageOutput& o : graph.outputs)
            for (uint32_t v : {o.identifier, o.type, o.widthLog2, o.heightLog2, o.pattern, o.colourA, o.colourB, o.seed, o.cellLog2})
                w.U32(v);
    }
    // Bytes() answers a reference to a member, so without the move the whole buffer would be
    // copied.
    return std::move(w.Bytes());
}
} // namespace texgraph
