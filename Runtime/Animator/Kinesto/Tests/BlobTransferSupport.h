// Binary write and read of a blob record through the serialization transfers, with blob
// allocations going to `allocator`.
#pragma once

#include "Runtime/Animator/Kinesto/Blob.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacher.h"

namespace kinesto
{
template <typename R>
ByteArray Write(R& r, memory::Allocator* allocator)
{
    BlobAllocatorScope scope(allocator);
    ByteArray bytes;
    MemoryCacheWriter cacher(bytes);
    BinaryWriteTransfer transfer;
    transfer.Initialize(0).InitWrite(cacher);
    transfer.Transfer(r, "Base");
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// False when the read ran past the bytes or failed otherwise.
template <typename R>
bool Read(R& r, const ByteArray& bytes, memory::Allocator* allocator)
{
    BlobAllocatorScope scope(allocator);
    MemoryCacheReader cacher(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().Attach(&cacher, 0, bytes.size());
    transfer.Transfer(r, "Base");
    const bool failed = transfer.GetCachedReader().HasFailed();
    transfer.GetCachedReader().Finish();
    return !failed;
}
} // namespace kinesto
