// Builds a position-independent blob: one contiguous byte block in which structures refer to
// each other through offset pointers (a signed 32-bit distance from the pointer's own
// position to its target, 0 for null, then 4 zero bytes), so the blob can be copied or moved
// as a whole. Each pointed-to structure is placed after what is already there.
#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <cstring>
#include <vector>

class BlobWrite
{
public:
    using Container = dynamic_array<uint8_t>;

    // What EndBlock answers about one pointer (0xfffff three times for a null pointer).
    struct PointerRecord
    {
        uint32_t pointerPosition = 0;
        uint32_t targetStart = 0;
        uint32_t containerSize = 0;
    };
    static constexpr uint32_t kNullRecord = 0xfffff;

    // Target platform -2 is the running system, the only one built.
    BlobWrite(Container& container, int targetPlatform = -2);

    // Opens a block of `size` bytes for the value at `data` at the container's end rounded up
    // to `alignment`; the new bytes are 0.
    void Push(size_t size, const void* data, size_t alignment);
    // Closes the top block.
    void Pop();
    // Writes one offset pointer at the top block's cursor, aimed at the container's end
    // rounded up to `alignment` (taken after a pointer that runs past its block has grown the
    // container); the next value written opens its own block when the pointer has a target.
    // With no block open the pointer is reported, as a plain value is, and nothing is written.
    void EndBlock(bool hasTarget, PointerRecord& record, size_t alignment);
    bool CheckState() const { return m_TargetPlatform == -2; }
    BlobWrite& Self() { return *this; }
    // Identical copies are never merged here.
    void ReuseIdenticalData(const PointerRecord&, size_t) {}

    // Writes plain bytes at the top block's cursor.
    void WriteData(const void* data, size_t size);
    template <typename T>
    void Write(const T& value)
    {
        WriteData(&value, sizeof(T));
    }
    // Moves the top block's cursor to a multiple of `alignment` of the container position.
    void AlignCursor(size_t alignment);

    // An offset-pointer member: `writeTarget(BlobWrite&)` writes the target (it opens its own
    // block with Push and closes it with Pop); a null target writes a null pointer.
    template <typename WriteTarget>
    void TransferOffsetPtr(bool notNull, WriteTarget&& writeTarget)
    {
        const bool ownBlock = m_OpenBlock;
        if (ownBlock)
            Push(4 + (CheckState() ? 4 : 0), nullptr, 4);
        AlignCursor(4);
        PointerRecord record;
        EndBlock(notNull, record, 4);
        // Set only when the pointer was written with a target (a pointer outside any block
        // is refused, and has none).
        if (m_OpenBlock)
            writeTarget(*this);
        ReuseIdenticalData(record, 4);
        if (ownBlock)
            Pop();
        m_OpenBlock = false;
    }

    bool IsBlockOpenPending() const { return m_OpenBlock; }
    size_t GetCursor() const { return m_Blocks.empty() ? 0 : m_Blocks.back().cursor; }
    size_t GetTopBlockStart() const { return m_Blocks.empty() ? 0 : m_Blocks.back().start; }

private:
    struct Block
    {
        size_t start;
        size_t cursor;
        const void* data;
        size_t size;
    };

    Container& m_Container;
    int m_TargetPlatform;
    // Set when the next value written opens a block of its own. Blobs are built for the
    // running system only: no wide pointers, no byte swapping, no merging of identical data.
    bool m_OpenBlock = true;
    std::vector<Block> m_Blocks;
};
