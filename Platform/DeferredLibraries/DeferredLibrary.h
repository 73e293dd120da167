// The mechanism behind DeferredLibraries.h: a library opened once, on the first call of one of
// its functions, and the forwarding definitions of those functions.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

namespace Quarn
{
struct DeferredLibrary
{
    const char* file;
    std::once_flag once;
    std::atomic<void*> handle{nullptr};
    std::string error; // set once, before `once` completes

    explicit DeferredLibrary(const char* soname) : file(soname) {}
    // The library's handle, opened on the first call; null when it cannot be opened.
    void* Open();
    bool IsOpen() const { return handle.load(std::memory_order_acquire) != nullptr; }
    // The address of `name` in the library, null when it or the library is missing.
    void* Symbol(const char* name);
};

// Calls the library's function when it has one; otherwise answers `fallback`.
template <typename R, typename F, typename... A>
R CallOr(R fallback, F function, A... args)
{
    if (function)
        return function(args...);
    return fallback;
}

template <typename F, typename... A>
void CallIfAny(F function, A... args)
{
    if (function)
        function(args...);
}
} // namespace Quarn

// Each definition resolves its own symbol once, on its first call. They are written against the
// libraries' own declarations, so a signature that differs from the header's does not compile.
#define QUARN_DEFERRED_REAL(library, Name) \
    static const auto real = reinterpret_cast<decltype(&::Name)>((library).Symbol(#Name))
#define QUARN_DEFERRED(library, Return, fallback, Name, Parameters, Arguments) \
    extern "C" Return Name Parameters                                          \
    {                                                                          \
        QUARN_DEFERRED_REAL(library, Name);                                    \
        return Quarn::CallOr<Return>(fallback, real QUARN_DEFERRED_ARGS Arguments); \
    }
#define QUARN_DEFERRED_VOID(library, Name, Parameters, Arguments) \
    extern "C" void Name Parameters                               \
    {                                                             \
        QUARN_DEFERRED_REAL(library, Name);                       \
        Quarn::CallIfAny(real QUARN_DEFERRED_ARGS Arguments);     \
    }
// (a, b) gives ", a, b"; () gives nothing.
#define QUARN_DEFERRED_ARGS(...) __VA_OPT__(, ) __VA_ARGS__
