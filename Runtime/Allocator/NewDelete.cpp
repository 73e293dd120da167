// The global operator new and delete of the whole process (every C++ library linked into it
// allocates here): label NewDelete through the memory manager. operator new never returns
// null: exhausted memory is reported and the process aborts; only the nothrow forms answer
// null.
//
// Under AddressSanitizer the operators go straight to the C library instead, so that the
// sanitizer sees every block of every library; they keep the same contract (a size of 0
// becomes 4, exhaustion is reported and aborts). The label allocators are exercised by the
// engine's own labelled calls in both builds.
#include "Runtime/Allocator/AddressSanitizer.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <cstdlib>
#include <new>

// Referenced by the linker option every executable of runtime_allocator gets, so that this
// object is always linked and the replacement is in force in every such program.
extern "C" {
extern const int QuarnGlobalOperatorNewAnchor;
const int QuarnGlobalOperatorNewAnchor = 1;
}

namespace
{
#if QUARN_ADDRESS_SANITIZER
void* NewBlock(size_t size, size_t alignment, bool mayFail, const char* file)
{
    if (size == 0)
        size = 4;
    if (alignment < 16)
        alignment = 16;
    void* block = alignment <= 16 ? std::malloc(size) : std::aligned_alloc(alignment, (size + alignment - 1) & ~(alignment - 1));
    if (!block && !mayFail)
    {
        OutOfMemoryError(size, alignment, kMemNewDelete, 0, file);
        std::abort();
    }
    return block;
}

void DeleteBlock(void* block) { std::free(block); }
#else
void* NewBlock(size_t size, size_t alignment, bool mayFail, const char* file)
{
    return GetMemoryLabelManager().NewDeleteAllocate(size, alignment, mayFail, file);
}

void DeleteBlock(void* block)
{
    if (block)
        GetMemoryLabelManager().Deallocate(block, kMemNewDelete);
}
#endif

constexpr const char* kNewText = "Overloaded New";
constexpr const char* kNewArrayText = "Overloaded New[]";
} // namespace

void* operator new(size_t size) { return NewBlock(size, 16, false, kNewText); }
void* operator new[](size_t size) { return NewBlock(size, 16, false, kNewArrayText); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return NewBlock(size, 16, true, kNewText); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return NewBlock(size, 16, true, kNewArrayText); }
void* operator new(size_t size, std::align_val_t a) { return NewBlock(size, static_cast<size_t>(a), false, kNewText); }
void* operator new[](size_t size, std::align_val_t a) { return NewBlock(size, static_cast<size_t>(a), false, kNewArrayText); }
void* operator new(size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return NewBlock(size, static_cast<size_t>(a), true, kNewText);
}
void* operator new[](size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return NewBlock(size, static_cast<size_t>(a), true, kNewArrayText);
}

void operator delete(void* p) noexcept { DeleteBlock(p); }
void operator delete[](void* p) noexcept { DeleteBlock(p); }
void operator delete(void* p, size_t) noexcept { DeleteBlock(p); }
void operator delete[](void* p, size_t) noexcept { DeleteBlock(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { DeleteBlock(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { DeleteBlock(p); }
void operator delete(void* p, std::align_val_t) noexcept { DeleteBlock(p); }
void operator delete[](void* p, std::align_val_t) noexcept { DeleteBlock(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { DeleteBlock(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { DeleteBlock(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { DeleteBlock(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { DeleteBlock(p); }
