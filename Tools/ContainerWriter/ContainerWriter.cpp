/*
 * Builds a streamed container in memory: a header, then a data region that is either stored as it
 * is or compressed. WriteContainer sets the order: it lays out the region, finds where each level
 * ends in decoded bytes, compresses, and makes the header last because that needs the stored size.
 * DirectorySize and FileOffsets give the layout both to the directory and to the level ends, so a
 * change to the directory's form must be made in DirectorySize too.
 */
#include "Tools/ContainerWriter/ContainerWriter.h"

#include <lzma.h>

#include <algorithm>
#include <stdexcept>

namespace
{
void PutBigEndian(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

void PutString(std::vector<uint8_t>& out, const std::string& s)
{
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}

// Must count exactly what BuildContainerDataRegion writes ahead of the files: the 4-byte file
// count, then per file the name, its zero byte and two 32-bit integers. One file named "a" gives 4
// + 1 + 1 + 8 = 14, so its bytes start at 16.
size_t DirectorySize(const std::vector<ContainerFile>& files)
{
    size_t size = 4;
    for (const ContainerFile& f : files)
        size += f.name.size() + 1 + 8;
    return size;
}

// Files start at multiples of 16 in the decoded region: the engine's reader aligns fields to
// their position in the region, so a serialized file must not start at an odd offset.
size_t AlignFile(size_t offset) { return (offset + 15) & ~size_t(15); }

// Where each file starts, and the end of the last.
std::vector<size_t> FileOffsets(const std::vector<ContainerFile>& files)
{
    std::vector<size_t> offsets;
    size_t at = DirectorySize(files);
    for (const ContainerFile& f : files)
    {
        at = AlignFile(at);
        offsets.push_back(at);
        at += f.bytes.size();
    }
    // One entry more than there are files, and not rounded up. Without files it is the directory's
    // size, 4.
    offsets.push_back(at);
    return offsets;
}
} // namespace

std::vector<uint8_t> BuildContainerDataRegion(const std::vector<ContainerFile>& files)
{
    std::vector<uint8_t> out;
    const std::vector<size_t> offsets = FileOffsets(files);
    PutBigEndian(out, uint32_t(files.size()));
    for (size_t i = 0; i < files.size(); ++i)
    {
        PutString(out, files[i].name);
        PutBigEndian(out, uint32_t(offsets[i]));
        PutBigEndian(out, uint32_t(files[i].bytes.size()));
    }
    for (size_t i = 0; i < files.size(); ++i)
    {
        // Pads with zeros up to the file's aligned start. The offsets never lie before the bytes
        // already written, so this only grows the region.
        out.resize(offsets[i], 0);
        out.insert(out.end(), files[i].bytes.begin(), files[i].bytes.end());
    }
    return out;
}

std::vector<uint8_t> CompressLzmaAlone(const std::vector<uint8_t>& data, uint32_t dictionarySize, uint32_t preset)
{
    lzma_options_lzma options;
    // lzma_lzma_preset returns true on failure, unlike the calls below, which return LZMA_OK on
    // success.
    if (lzma_lzma_preset(&options, preset))
        throw std::runtime_error("unknown LZMA preset");
    // Set after the preset, which fills in a dictionary size of its own.
    options.dict_size = dictionarySize;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    // The properties fill the first 5 of these 13 bytes, and the loop below the other 8, lowest
    // byte first.
    std::vector<uint8_t> out(13);
    if (lzma_properties_encode(&filters[0], out.data()) != LZMA_OK)
        throw std::runtime_error("LZMA properties cannot be encoded");
    const uint64_t size = data.size();
    for (int i = 0; i < 8; ++i)
        out[5 + i] = uint8_t(size >> (8 * i));
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&stream, filters) != LZMA_OK)
        throw std::runtime_error("the LZMA encoder cannot start");
    stream.next_in = data.data();
    stream.avail_in = data.size();
    std::vector<uint8_t> chunk(1 << 16);
    lzma_ret result = LZMA_OK;
    // All input is there from the start, so each call passes LZMA_FINISH. A full chunk is emptied
    // into the output and offered again until the encoder reports the end or an error.
    while (result == LZMA_OK)
    {
        stream.next_out = chunk.data();
        stream.avail_out = chunk.size();
        result = lzma_code(&stream, LZMA_FINISH);
        out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - stream.avail_out));
    }
    // Comes before the check, so the encoder's memory is freed on failure as well.
    lzma_end(&stream);
    if (result != LZMA_STREAM_END)
        throw std::runtime_error("LZMA encoding failed");
    return out;
}

std::vector<uint8_t> BuildContainerHeader(const ContainerOptions& options, const std::vector<uint32_t>& levelEnds, uint32_t storedSize)
{
    std::vector<uint8_t> out;
    PutString(out, options.compressed ? "QuarnWeb" : "QuarnRaw");
    PutBigEndian(out, options.streamVersion);
    PutString(out, options.playerVersion);
    PutString(out, options.engineVersion);
    PutBigEndian(out, 0);
    // Counts the fields still to be written, this size included: 12 bytes for the size, the levels
    // to load first and the level count, then 8 per level. Version 3 with one level adds 12 + 8 +
    // 4 + 4 = 28.
    const size_t headerSize = out.size() + 12 + 8 * levelEnds.size() + (options.streamVersion >= 2 ? 4 : 0) +
                              (options.streamVersion >= 3 ? 4 : 0);
    PutBigEndian(out, uint32_t(headerSize));
    PutBigEndian(out, options.levelsToLoadFirst);
    PutBigEndian(out, uint32_t(levelEnds.size()));
    for (uint32_t end : levelEnds)
    {
        PutBigEndian(out, options.compressed ? storedSize : end); // where the level's stored bytes end (a bound when compressed)
        PutBigEndian(out, end);
    }
    if (options.streamVersion >= 2)
        PutBigEndian(out, uint32_t(headerSize + storedSize));
    if (options.streamVersion >= 3)
        PutBigEndian(out, 0);
    return out;
}

std::vector<uint8_t> WriteContainer(const std::vector<ContainerFile>& files, const ContainerOptions& options)
{
    const std::vector<uint8_t> region = BuildContainerDataRegion(files);
    std::vector<uint32_t> levelEnds;
    std::vector<uint32_t> counts = options.levelFileCounts;
    if (counts.empty())
        counts.push_back(uint32_t(files.size()));
    const std::vector<size_t> offsets = FileOffsets(files);
    for (uint32_t count : counts)
    {
        const size_t last = std::min<size_t>(count, files.size());
        // A level ends with its last file's own bytes, before any padding. For files "a" (5 bytes)
        // and "b" the directory takes 24 bytes, "a" starts at 32, and a level of one file ends at
        // 37. A count of 0 ends the level right after the directory, and a count above the number
        // of files means all of them.
        levelEnds.push_back(uint32_t(last == 0 ? DirectorySize(files) : offsets[last - 1] + files[last - 1].bytes.size()));
    }
    const std::vector<uint8_t> stored = options.compressed ? CompressLzmaAlone(region, options.dictionarySize, options.preset) : region;
    std::vector<uint8_t> out = BuildContainerHeader(options, levelEnds, uint32_t(stored.size()));
    out.insert(out.end(), stored.begin(), stored.end());
    return out;
}
