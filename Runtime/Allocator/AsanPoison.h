// Marks memory that the engine's own heaps hold but nobody may touch (released blocks kept
// for reuse, the slack behind a block, the unused part of a scratch stack), so that
// AddressSanitizer reports an access to it. Nothing happens in builds without the sanitizer.
#pragma once

#include "Runtime/Allocator/AddressSanitizer.h"

#include <cstddef>

#if QUARN_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#define QUARN_POISON_MEMORY(address, size) ASAN_POISON_MEMORY_REGION((address), (size))
#define QUARN_UNPOISON_MEMORY(address, size) ASAN_UNPOISON_MEMORY_REGION((address), (size))
#define QUARN_MEMORY_IS_POISONED(address) (__asan_address_is_poisoned(address) != 0)
#else
#define QUARN_POISON_MEMORY(address, size) ((void)(address), (void)(size))
#define QUARN_UNPOISON_MEMORY(address, size) ((void)(address), (void)(size))
#define QUARN_MEMORY_IS_POISONED(address) ((void)(address), false)
#endif
