// Kinesto's memory: the allocators the animator runtime takes its records from. Constant blobs
// (avatars, controllers, muscle clips) are read into a ChainedAllocator owned by their asset and
// die all at once when it is reset; run-time records come from a KinestoAllocator one by one; an
// InPlaceAllocator serves pieces of a buffer its caller owns. None of them is thread-safe: an
// allocator belongs to one owner and one thread; finished blobs are read by many.
#pragma once

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace kinesto::memory
{
class Allocator
{
public:
    // Null when the request cannot be served; `alignment` is a power of two.
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void Deallocate(void* pointer) = 0;

    // A default-constructed T, or null.
    template <typename T>
    T* Construct(size_t alignment = alignof(T))
    {
        void* p = Allocate(sizeof(T), alignment < alignof(T) ? alignof(T) : alignment);
        return p ? new (p) T() : nullptr;
    }
    // `count` default-constructed Ts (null for 0 or on failure).
    template <typename T>
    T* ConstructArray(size_t count, size_t alignment = alignof(T))
    {
        if (count == 0 || count > SIZE_MAX / sizeof(T))
            return nullptr;
        void* p = Allocate(sizeof(T) * count, alignment < alignof(T) ? alignof(T) : alignment);
        if (!p)
            return nullptr;
        T* items = static_cast<T*>(p);
        for (size_t i = 0; i < count; ++i)
            new (items + i) T();
        return items;
    }

protected:
    ~Allocator() = default;
};

// Hands out pieces of large blocks and frees nothing on its own: Reset frees every block.
// A block is one engine allocation with the animation label: a header {next block, data start,
// capacity}, then the data from the first multiple of 16 after the header (32 bytes in on a
// 64-bit system, where the header's two pointers take 16 bytes).
class ChainedAllocator final : public Allocator
{
public:
    explicit ChainedAllocator(size_t chunkSize) : m_ChunkSize(chunkSize) {}
    ~ChainedAllocator() { Reset(); }
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void*) override {}
    // Opens a block of at least `size` bytes (exactly `size` when the allocator is empty) and
    // continues there, so that a blob of that many bytes read next lands in one block. Nothing
    // for 0; a failed reservation changes nothing.
    void Reserve(size_t size);
    void Reset();

    size_t GetChunkSize() const { return m_ChunkSize; }
    void SetChunkSize(size_t size) { m_ChunkSize = size; }
    // Tests and statistics: blocks in the chain, capacity of the current one, of all of them.
    size_t GetBlockCount() const;
    size_t GetCurrentBlockCapacity() const;
    size_t GetTotalCapacity() const;

private:
    struct Block
    {
        Block* next;
        uint8_t* dataStart;
        uint32_t capacity;
    };
    static constexpr size_t kDataOffset = (sizeof(Block) + 15) & ~size_t(15);

    void EnsureFirstBlock();
    Block* NewBlock(size_t capacity);

    Block* m_First = nullptr;
    Block* m_Current = nullptr;
    uint8_t* m_Cursor = nullptr;
    size_t m_ChunkSize;
};

// Serves pieces of one caller-supplied buffer; owns nothing.
class InPlaceAllocator final : public Allocator
{
public:
    InPlaceAllocator(void* buffer, size_t size) : m_Cursor(static_cast<uint8_t*>(buffer)), m_Start(static_cast<uint8_t*>(buffer)), m_Size(size) {}
    // Null (cursor kept) when the rounded piece does not fit.
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void*) override {}
    size_t GetUsed() const { return size_t(m_Cursor - m_Start); }

private:
    uint8_t* m_Cursor;
    uint8_t* m_Start;
    size_t m_Size;
};

// Forwards to the engine allocator under one memory label.
class KinestoAllocator final : public Allocator
{
public:
    explicit KinestoAllocator(MemLabelId label) : m_Label(label) {}
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;
    MemLabelId GetLabel() const { return m_Label; }

private:
    MemLabelId m_Label;
};
} // namespace kinesto::memory
