/*
 * Lays out blocks one after another in a shared byte container and links them by relative
 * distances. Push opens a block at the end, WriteData and EndBlock fill the top one through its
 * cursor, and Pop goes back to the block below, whose cursor is where it was. Blocks are
 * remembered as offsets, since growing the container may move its bytes. m_OpenBlock carries from
 * EndBlock to the next step whether a target is due.
 */
#include "Runtime/Serialize/BlobWrite.h"

#include "Runtime/Logging/LogAssert.h"

namespace
{
size_t RoundUp(size_t value, size_t alignment) { return alignment > 1 ? (value + alignment - 1) / alignment * alignment : value; }
} // namespace

BlobWrite::BlobWrite(Container& container, int targetPlatform) : m_Container(container), m_TargetPlatform(targetPlatform)
{
    m_Blocks.reserve(32);
}

void BlobWrite::Push(size_t size, const void* data, size_t alignment)
{
    const size_t start = RoundUp(m_Container.size(), alignment);
    m_Blocks.push_back({start, 0, data, size});
    m_Container.resize_initialized(start + size, 0);
    m_OpenBlock = false;
}

void BlobWrite::Pop()
{
    if (!m_Blocks.empty())
        m_Blocks.pop_back();
}

void BlobWrite::AlignCursor(size_t alignment)
{
    if (m_Blocks.empty())
        return;
    Block& top = m_Blocks.back();
    // The container position is rounded, not the cursor: start 6 and cursor 3 with alignment 4 go
    // from 9 to 12, so the cursor becomes 6.
    top.cursor = RoundUp(top.start + top.cursor, alignment) - top.start;
}

void BlobWrite::WriteData(const void* data, size_t size)
{
    if (m_Blocks.empty())
    {
        ErrorString("BlobWrite: a value was written outside any block");
        return;
    }
    Block& top = m_Blocks.back();
    const size_t position = top.start + top.cursor;
    // A member that runs past its block grows the container rather than write outside it.
    if (position + size > m_Container.size())
        m_Container.resize_initialized(position + size, 0);
    std::memcpy(m_Container.data() + position, data, size);
    top.cursor += size;
}

void BlobWrite::EndBlock(bool hasTarget, PointerRecord& record, size_t alignment)
{
    if (m_Blocks.empty())
    {
        ErrorString("BlobWrite: a pointer was written outside any block");
        record = {kNullRecord, kNullRecord, kNullRecord};
        m_OpenBlock = false;
        return;
    }
    Block& top = m_Blocks.back();
    const size_t position = top.start + top.cursor;
    const size_t width = CheckState() ? 8 : 4;
    // A pointer that runs past its block grows the container first: its target goes after the
    // grown end, so the end is taken only now.
    if (position + width > m_Container.size())
        m_Container.resize_initialized(position + width, 0);
    const size_t end = RoundUp(m_Container.size(), alignment);
    // With the pointer at 8 and the container ending at 20, the distance is 12. The end lies at
    // least `width` bytes past the pointer, so a real target never gets 0, the value for null.
    const int32_t distance = hasTarget ? int32_t(int64_t(end) - int64_t(position)) : 0;
    if (hasTarget)
        record = {uint32_t(position), uint32_t(end), uint32_t(m_Container.size())};
    else
        record = {kNullRecord, kNullRecord, kNullRecord};
    std::memcpy(m_Container.data() + position, &distance, 4);
    if (width == 8)
        std::memset(m_Container.data() + position + 4, 0, 4);
    top.cursor += width;
    m_OpenBlock = hasTarget;
}
