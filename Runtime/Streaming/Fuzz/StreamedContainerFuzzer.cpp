// Streamed containers from outside: the header, then the data region fed to its decoder in
// pieces of sizes drawn from the input's first two bytes, with the directory read in try
// mode after every piece, then finished, the files read and the CRC computed.
#include "Runtime/Streaming/FileStream.h"
#include "Runtime/Streaming/StreamHeader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    FileStream::SetDecodedSizeLimit(16u << 20);
    uint32_t seed = uint32_t(data[0]) << 8 | data[1];
    data += 2;
    size -= 2;
    StreamHeader header;
    if (ParseStreamHeader(header, data, data + size) != kStreamHeaderComplete)
        return 0;
    std::unique_ptr<FileStream> stream;
    if (header.compressed)
        stream = std::make_unique<CompressedFileStreamMemory>();
    else
    {
        auto raw = std::make_unique<UncompressedFileStream>();
        raw->SetSize(header.completeFileSize > header.headerSize ? header.completeFileSize - header.headerSize : 0);
        stream = std::move(raw);
    }
    stream->SetExpectedCRC(seed & 1 ? 0x12345678u : 0);
    for (size_t at = header.headerSize; at < size && !stream->HasError();)
    {
        seed = seed * 1103515245u + 12345u;
        const size_t piece = std::min<size_t>(size - at, 1 + (seed >> 16) % 70000);
        stream->Process(data + at, piece);
        at += piece;
        if (auto* lzma = dynamic_cast<CompressedFileStreamMemory*>(stream.get()))
            lzma->ParseDirectoryFromBlocks(true);
        else
            static_cast<UncompressedFileStream*>(stream.get())->ParseDirectoryFromBlocks(true);
    }
    stream->Finish();
    std::vector<uint8_t> bytes;
    for (const FileStream::Entry& entry : stream->GetFiles())
        stream->ReadFile(entry.name, bytes);
    stream->ComputeCRC();
    return 0;
}
