// Sanitizer defaults for every executable that hosts the Mono runtime. Compiled into the
// executable itself (the runtimes look these functions up at start-up), and overridden by
// ASAN_OPTIONS / LSAN_OPTIONS where those name the same flag.
//
// - handle_segv=0, allow_user_segv_handler=1: Mono installs its own SIGSEGV handler (null
//   references in managed code become exceptions, and its collector uses signals).
// - fast_unwind_on_malloc=1 (the frame-pointer unwinder): the runtime's own allocations are
//   made directly by its library, so the first frame names it. The slow unwinder deadlocks
//   when the software rasterizer's compiler registers its code while allocating.
// - intercept_tls_get_addr=0: the runtime guesses the bounds of a dynamic TLS block (the GL
//   driver's modules have them) from a header it assumes before any block that starts 16
//   bytes into a page; under ASan's allocator that is a chunk header, and the leak check at
//   exit crashed its tracer scanning from it ("Tracer caught signal 11"). The test environment
//   (cmake/Quarn.cmake) sets the same.
#include "Runtime/Allocator/AddressSanitizer.h"

#if QUARN_ADDRESS_SANITIZER
extern "C" const char* __asan_default_options()
{
    return "handle_segv=0:allow_user_segv_handler=1:fast_unwind_on_malloc=1:detect_odr_violation=0:intercept_tls_get_addr=0";
}

// Allocations of the runtime, the GL drivers and the window system that live until the
// process ends.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen\n"
           "leak:libmono-2.0\n"
           "leak:libEGL_mesa\n"
           "leak:libGLX_mesa\n"
           "leak:swrast_dri\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libSDL2\n"
           "leak:libX11\n"
           "leak:libxcb\n"
           "leak:libdbus\n";
}
#endif
