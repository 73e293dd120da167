#include "Runtime/Animator/Kinesto/Blob.h"

namespace kinesto
{
namespace
{
// Per thread: clips load on the loading thread while the main thread may write another blob.
thread_local memory::Allocator* t_BlobAllocator = nullptr;
} // namespace

BlobAllocatorScope::BlobAllocatorScope(memory::Allocator* allocator) : m_Previous(t_BlobAllocator) { t_BlobAllocator = allocator; }
BlobAllocatorScope::~BlobAllocatorScope() { t_BlobAllocator = m_Previous; }
memory::Allocator* GetBlobTransferAllocator() { return t_BlobAllocator; }
} // namespace kinesto
