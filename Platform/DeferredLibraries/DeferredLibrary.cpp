#include "Platform/DeferredLibraries/DeferredLibrary.h"

#include <dlfcn.h>

namespace Quarn
{
void* DeferredLibrary::Open()
{
    std::call_once(once, [this] {
        // Local, so that its symbols join no other library's lookups, and never closed: these
        // libraries keep threads, handlers and allocations until the process ends.
        void* opened = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
        if (!opened)
        {
            const char* reason = ::dlerror();
            error = std::string(file) + " could not be opened: " + (reason ? reason : "unknown reason");
        }
        handle.store(opened, std::memory_order_release);
    });
    return handle.load(std::memory_order_acquire);
}

void* DeferredLibrary::Symbol(const char* name)
{
    void* opened = Open();
    return opened ? ::dlsym(opened, name) : nullptr;
}
} // namespace Quarn
