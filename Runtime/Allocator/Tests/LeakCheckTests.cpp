// The leak check at exit under the test environment's sanitizer options.
#include "Runtime/Allocator/AddressSanitizer.h"

#include <gtest/gtest.h>

#if QUARN_ADDRESS_SANITIZER
#include <dlfcn.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
using BlockFn = char* (*)();
BlockFn g_Block = nullptr;
std::atomic<bool> g_Landed{false};

bool AtPageOffset16(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 4095) == 16; }

// Takes blocks of the module's size class from this thread's allocator cache until the next
// one starts 16 bytes into a page, then has the module's block made; a thread whose block
// landed there stays alive, so the leak check at exit scans it.
void* PlaceBlock(void*)
{
    constexpr int kMax = 1024;
    void* taken[kMax];
    int n = 0;
    taken[n++] = std::malloc(24);
    taken[n++] = std::malloc(24);
    const intptr_t stride = reinterpret_cast<intptr_t>(taken[1]) - reinterpret_cast<intptr_t>(taken[0]);
    while (n < kMax && !AtPageOffset16(static_cast<char*>(taken[n - 1]) + stride))
        taken[n++] = std::malloc(24);
    const bool landed = AtPageOffset16(g_Block());
    for (int i = 0; i < n; ++i)
        std::free(taken[i]);
    if (!landed)
        return nullptr;
    g_Landed = true;
    for (;;)
        pause();
}

// The child: places a dynamic TLS block at page offset 16 on a live thread, then exits through
// the leak check. Exit code 3: no block could be placed there.
[[noreturn]] void RunChild()
{
    void* module = dlopen(QUARN_DYNAMIC_TLS_MODULE, RTLD_NOW);
    g_Block = module ? reinterpret_cast<BlockFn>(dlsym(module, "QuarnDynamicTlsBlock")) : nullptr;
    if (!g_Block)
        std::_Exit(2);
    for (int attempt = 0; attempt < 64 && !g_Landed; ++attempt)
    {
        pthread_t thread;
        pthread_create(&thread, nullptr, PlaceBlock, nullptr);
        for (int wait = 0; wait < 2000 && !g_Landed; ++wait)
            usleep(100);
        if (!g_Landed)
            pthread_join(thread, nullptr);
    }
    std::exit(g_Landed ? 0 : 3);
}
} // namespace

// Before the test environment turned off the runtime's guess at dynamic TLS bounds
// (intercept_tls_get_addr=0), a dynamic TLS block starting 16 bytes into a page made the leak
// check read the allocator's chunk header as a TLS header and scan from a bogus address: its
// tracer crashed ("Tracer caught signal 11") at the exit of a test that had passed. GL tests
// met it about once in a full run, through the driver's modules.
TEST(LeakCheck, ADynamicTlsBlockAtTheStartOfAPageLeavesTheExitCheckWhole)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        RunChild();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    ASSERT_NE(WEXITSTATUS(status), 3) << "no dynamic TLS block could be placed at page offset 16";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the leak check at exit failed (see the child's output)";
}
#endif
