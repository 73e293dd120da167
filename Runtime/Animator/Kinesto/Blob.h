// The conventions every Kinesto blob record follows. Records refer to each other only through
// offset pointers (the target's distance from the pointer itself), so a blob, or any subtree of
// it, moves as plain bytes as long as all of it moves together. An array is a count with an
// offset pointer to contiguous elements (null for none); a staticvector is a fixed-capacity
// array stored inline. The transfers below read and write these fields in their stored forms,
// taking new records from the blob allocator that the blob's owner names for the duration of
// its transfer (BlobAllocatorScope).
#pragma once

#include "Runtime/Animator/Kinesto/Memory.h"
#include "Runtime/Serialize/SerializeTraits.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>

namespace kinesto
{
// An offset pointer: the signed distance from this field to its target (0 for none). On a
// 64-bit system the distance takes the whole 8-byte field: the blocks of one chained allocator
// are separate engine allocations that may lie any distance apart. Resolving writes nothing, so
// jobs that read one shared pointer at once never write the constant.
template <typename T>
class OffsetPtr
{
public:
    OffsetPtr() = default;

    // The distance is taken and added as an address, not as pointer arithmetic on this field:
    // the target lies outside the field's own 8 bytes (often in another allocation), where
    // pointer arithmetic is undefined and the optimiser reasons from the field's bounds.
    T* Get() const
    {
        if (m_Offset == 0)
            return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(this) + uintptr_t(m_Offset));
    }
    // Aims the pointer at `target` (null clears it); any target in the address space is reached.
    bool Set(T* target)
    {
        m_Offset = target ? int64_t(reinterpret_cast<uintptr_t>(target) - reinterpret_cast<uintptr_t>(this)) : 0;
        return true;
    }
    bool IsNull() const { return m_Offset == 0; }
    int64_t GetOffset() const { return m_Offset; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    T& operator[](size_t i) const { return Get()[i]; }

private:
    int64_t m_Offset = 0;
};
static_assert(sizeof(OffsetPtr<int>) == 8, "an offset pointer is one 64-bit distance");

// A fixed-capacity array stored inline, without a count.
template <typename T, size_t N>
struct staticvector
{
    T m_Data[N]{};
    static constexpr size_t capacity() { return N; }
    static constexpr size_t size() { return N; }
    T& operator[](size_t i) { return m_Data[i]; }
    const T& operator[](size_t i) const { return m_Data[i]; }
    T* begin() { return m_Data; }
    T* end() { return m_Data + N; }
    const T* begin() const { return m_Data; }
    const T* end() const { return m_Data + N; }
};

// Alignment of array elements in a blob: 16 for records holding float4 values, else 4.
template <typename T>
constexpr size_t BlobAlignment()
{
    return alignof(T) > 4 ? alignof(T) : 4;
}

// Names the allocator that blob transfers on this thread take records from, until the scope
// ends (scopes nest).
class BlobAllocatorScope
{
public:
    explicit BlobAllocatorScope(memory::Allocator* allocator);
    ~BlobAllocatorScope();
    BlobAllocatorScope(const BlobAllocatorScope&) = delete;
    BlobAllocatorScope& operator=(const BlobAllocatorScope&) = delete;

private:
    memory::Allocator* m_Previous;
};
memory::Allocator* GetBlobTransferAllocator();

namespace detail
{
template <typename T>
T* Allocate(size_t count)
{
    memory::Allocator* allocator = GetBlobTransferAllocator();
    if (!allocator)
        return nullptr;
    return count == 1 ? allocator->Construct<T>(BlobAlignment<T>()) : allocator->ConstructArray<T>(count, BlobAlignment<T>());
}

// Reads an element count and checks it against what is left of the stored object: a count
// that cannot fit is damaged data, and nothing is allocated for it.
template <typename TransferFunction>
int32_t ReadCount(TransferFunction& transfer)
{
    int32_t count = 0;
    transfer.TransferBasicData(count);
    if (count < 0 || size_t(count) > transfer.BytesLeft())
    {
        transfer.GetCachedReader().SetFailed();
        return 0;
    }
    return count;
}
} // namespace detail

// An array field pair: count and elements. Type tree: "vector" / "Array" / "data".
template <typename T, typename TransferFunction>
void TransferBlobArray(TransferFunction& transfer, uint32_t& count, OffsetPtr<T>& data, const char* name)
{
    constexpr TransferKind kind = TransferFunction::kKind;
    if constexpr (kind == TransferKind::TypeTree)
    {
        transfer.BeginTransfer(name, "vector", nullptr, 0);
        int32_t size = 0;
        transfer.BeginArrayTransfer("Array", "Array", &size, 0);
        T element{};
        transfer.Transfer(element, "data");
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
    else if constexpr (kind == TransferKind::BinaryWrite)
    {
        int32_t stored = int32_t(data.IsNull() ? 0 : count);
        transfer.TransferBasicData(stored);
        T* items = data.Get();
        if constexpr (SerializeTraits<T>::kIsBasicType && sizeof(T) == 4)
        {
            if (stored > 0)
                transfer.GetCachedWriter().Write(items, sizeof(T) * size_t(stored));
        }
        else
        {
            for (int32_t i = 0; i < stored; ++i)
                transfer.Transfer(items[i], "data");
        }
    }
    else if constexpr (kind == TransferKind::BinaryRead)
    {
        // A re-read allocates fresh elements; the old ones stay in the blob until it is reset.
        const int32_t stored = detail::ReadCount(transfer);
        T* items = stored > 0 ? detail::Allocate<T>(size_t(stored)) : nullptr;
        if (!data.Set(items))
            items = nullptr;
        count = items ? uint32_t(stored) : 0;
        if (stored > 0 && !items)
        {
            transfer.GetCachedReader().SetFailed();
            return;
        }
        if constexpr (SerializeTraits<T>::kIsBasicType && sizeof(T) == 4)
        {
            if (stored > 0)
                transfer.ReadDirect(items, sizeof(T) * size_t(stored));
        }
        else
        {
            for (int32_t i = 0; i < stored; ++i)
                transfer.Transfer(items[i], "data");
        }
    }
    // The reference remapping pass has nothing to visit: blob records hold no object references.
}

// The body of a staticvector: the writer writes all N entries with count N; the reader keeps at
// most N and reads and drops the stream's entries beyond them.
template <typename T, size_t N, typename TransferFunction>
void TransferStaticVector(TransferFunction& transfer, staticvector<T, N>& data)
{
    constexpr TransferKind kind = TransferFunction::kKind;
    if constexpr (kind == TransferKind::TypeTree)
    {
        int32_t size = 0;
        transfer.BeginArrayTransfer("Array", "Array", &size, 0);
        T element{};
        transfer.Transfer(element, "data");
        transfer.EndArrayTransfer();
    }
    else if constexpr (kind == TransferKind::BinaryWrite)
    {
        int32_t count = int32_t(N);
        transfer.TransferBasicData(count);
        for (size_t i = 0; i < N; ++i)
            transfer.Transfer(data[i], "data");
    }
    else if constexpr (kind == TransferKind::BinaryRead)
    {
        const int32_t count = detail::ReadCount(transfer);
        for (int32_t i = 0; i < count; ++i)
        {
            if (size_t(i) < N)
                transfer.Transfer(data[i], "data");
            else
            {
                T dropped{};
                transfer.Transfer(dropped, "data");
            }
            if (transfer.GetCachedReader().HasFailed())
                break;
        }
    }
}

// Path tables (`m_TOS`): hash of a path or name to its text. Written in ascending key order;
// the reader starts empty and keeps the first text of a repeated key.
using PathTable = std::map<uint32_t, std::string>;
template <typename TransferFunction>
void TransferPathTable(TransferFunction& transfer, PathTable& table, const char* name)
{
    constexpr TransferKind kind = TransferFunction::kKind;
    if constexpr (kind == TransferKind::TypeTree)
    {
        transfer.BeginTransfer(name, "map", &table, 0);
        int32_t size = 0;
        transfer.BeginArrayTransfer("Array", "Array", &size, 0);
        std::pair<uint32_t, std::string> entry;
        transfer.Transfer(entry, "data");
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
    else if constexpr (kind == TransferKind::BinaryWrite)
    {
        int32_t count = int32_t(table.size());
        transfer.TransferBasicData(count);
        for (auto& entry : table)
        {
            uint32_t key = entry.first;
            transfer.TransferBasicData(key);
            transfer.Transfer(entry.second, "second");
            transfer.Align();
        }
    }
    else if constexpr (kind == TransferKind::BinaryRead)
    {
        table.clear();
        const int32_t count = detail::ReadCount(transfer);
        for (int32_t i = 0; i < count && !transfer.GetCachedReader().HasFailed(); ++i)
        {
            uint32_t key = 0;
            std::string text;
            transfer.TransferBasicData(key);
            transfer.Transfer(text, "second");
            transfer.Align();
            table.emplace(key, std::move(text));
        }
    }
}
} // namespace kinesto

template <typename T, size_t N>
struct SerializeTraits<kinesto::staticvector<T, N>>
{
    static const char* GetTypeString() { return "staticvector"; }
    static constexpr bool kIsBasicType = false;
    template <typename TransferFunction>
    static void Transfer(kinesto::staticvector<T, N>& data, TransferFunction& transfer)
    {
        kinesto::TransferStaticVector(transfer, data);
    }
};

// A single offset pointer is stored as its target, inline. A stored blob has no null single
// pointers: reading or writing one that is null first gives it a default record from the blob
// allocator (so writing a blob can add records to it).
template <typename T>
struct SerializeTraits<kinesto::OffsetPtr<T>>
{
    static const char* GetTypeString() { return "OffsetPtr"; }
    static constexpr bool kIsBasicType = false;
    template <typename TransferFunction>
    static void Transfer(kinesto::OffsetPtr<T>& data, TransferFunction& transfer)
    {
        constexpr TransferKind kind = TransferFunction::kKind;
        if constexpr (kind == TransferKind::TypeTree)
        {
            T element{};
            transfer.Transfer(element, "data");
        }
        else if constexpr (kind == TransferKind::BinaryRead || kind == TransferKind::BinaryWrite)
        {
            if (data.IsNull())
                data.Set(kinesto::detail::Allocate<T>(1));
            if (T* target = data.Get())
                transfer.Transfer(*target, "data");
            else if constexpr (kind == TransferKind::BinaryRead)
                transfer.GetCachedReader().SetFailed();
            else
            {
                // No blob allocator: the stream still gets the default record.
                T element{};
                transfer.Transfer(element, "data");
            }
        }
    }
};
