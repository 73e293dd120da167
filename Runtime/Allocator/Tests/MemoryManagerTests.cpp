// The memory manager's routing, set-up and tear-down, each test on a manager of its own
// (the process's manager is set up once per process and never again).
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/Tests/CapturedLog.h"
#include "Runtime/Threads/ThreadHelpers.h"

#include <gtest/gtest.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace
{
// A fresh manager per test, not yet set up: a test that allocates before SetUpAllocators reaches
// the fallback heap. Tests that set the manager up in this process also call ThreadCleanup
// themselves, before the fixture destroys it.
class MemoryManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before any ThreadInitialize: the tests count on this thread being the main
        // one, which gets the larger default stack and whose ThreadCleanup tears the manager down.
        // A worker's ThreadCleanup gives back just its own stack.
        InitializeMainThreadID();
        manager = std::make_unique<MemoryLabelManager>();
    }
    // Size 0 asks for the default stack size, which on the main thread is kMainThreadStackSize.
    void SetUpAllocators() { manager->ThreadInitialize(0); }

    void* Allocate(size_t size, MemLabelId label, size_t alignment = 16, int options = 0)
    {
        return manager->Allocate(size, alignment, label, options, "Tests.cpp", 77);
    }
    // Looks the owner up by address, not by label, so it shows where a block really came from even
    // when a label was redirected to another allocator.
    std::string OwnerName(const void* p) const
    {
        BaseAllocator* owner = manager->AllocatorOwningPointer(p);
        return owner ? owner->Name() : "none";
    }

    std::unique_ptr<MemoryLabelManager> manager;
};

// 2^60 = 1152921504606846976 bytes, the number the expected reports spell out. No allocator can
// serve it, yet it is far enough below the largest 64-bit size_t that adding a header or alignment
// room does not wrap round to a small request.
constexpr size_t kImpossible = size_t(1) << 60;
} // namespace

TEST_F(MemoryManagerTest, BeforeSetUpEveryLabelIsServedByTheFallbackHeap)
{
    EXPECT_FALSE(manager->IsActive());
    for (MemLabelId label : {kMemDefault, kMemTempAlloc, kMemNewDelete, kMemTexture})
    {
        void* p = Allocate(100, label);
        EXPECT_EQ(OwnerName(p), "ALLOC_FALLBACK") << label;
        EXPECT_EQ(manager->AllocatorForLabel(label)->Name(), std::string("ALLOC_FALLBACK"));
        manager->Deallocate(p, kMemDefault);
    }
    // The blocks were released under kMemDefault whatever label they were made with; a count of
    // zero shows that all four releases reached the fallback heap.
    EXPECT_EQ(manager->FallbackAllocator()->AllocatedBytes(), 0u);
}

TEST_F(MemoryManagerTest, SetUpFillsTheLabelTable)
{
    SetUpAllocators();
    EXPECT_TRUE(manager->IsActive());
    // Labels without an allocator of their own share ALLOC_DEFAULT. kMemStaticString stays on the
    // fallback heap even after set-up.
    const std::pair<MemLabelId, const char*> cases[] = {
        {kMemTempAlloc, "ALLOC_TEMP_THREAD"},  {kMemNewDelete, "IOS new_delete"},   {kMemBaseObject, "ALLOC_GAMEOBJECT"},
        {kMemDynamicGeometry, "ALLOC_GFX"},    {kMemVertexData, "ALLOC_GFX"},       {kMemImmediateGeometry, "ALLOC_GFX"},
        {kMemGeometry, "ALLOC_GFX"},           {kMemBatchedGeometry, "ALLOC_GFX"},  {kMemTexture, "ALLOC_GFX"},
        {kMemProfiler, "ALLOC_PROFILER"},      {kMemMemoryProfiler, "ALLOC_PROFILER"},
        {kMemMemoryProfilerString, "ALLOC_PROFILER"}, {kMemStaticString, "ALLOC_FALLBACK"},
        {kMemDefault, "ALLOC_DEFAULT"},        {kMemShader, "ALLOC_DEFAULT"},       {kMemManager, "ALLOC_DEFAULT"},
        {kMemTempOverflow, "ALLOC_DEFAULT"},   {kMemWinRTTLS, "ALLOC_DEFAULT"},
    };
    // Checks both the table entry and the owner of a real block, since a request could be
    // redirected after the table was consulted.
    for (const auto& [label, name] : cases)
    {
        ASSERT_NE(manager->AllocatorForLabel(label), nullptr);
        EXPECT_STREQ(manager->AllocatorForLabel(label)->Name(), name) << label;
        void* p = Allocate(48, label);
        EXPECT_EQ(OwnerName(p), name) << label;
        manager->Deallocate(p, label);
    }
    // The count itself is not a valid label: the lookup must answer null instead of an entry.
    EXPECT_EQ(manager->AllocatorForLabel(kMemLabelCount), nullptr);

    // The temporary allocator and the fallback heap serve labels but are not registered, so seven
    // names in the table above give five here. The order matters: the overview prints in it, and
    // the reallocation test takes index 0 to be ALLOC_DEFAULT.
    const char* registered[] = {"ALLOC_DEFAULT", "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_PROFILER"};
    ASSERT_EQ(manager->RegisteredAllocatorCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(manager->RegisteredAllocator(i)->Name(), registered[i]);
    EXPECT_EQ(manager->TemporaryAllocator()->ReservedBytes(), MemoryLabelManager::kMainThreadStackSize);
    manager->ThreadCleanup();
}

TEST_F(MemoryManagerTest, AlignmentsAreRaisedToMultiplesOfSixteen)
{
    SetUpAllocators();
    // Pairs of requested and guaranteed alignment. The result is a power of two of at least 16,
    // not just the next multiple of 16: 20 becomes 32, while 48, already a multiple of 16, still
    // becomes 64.
    const std::pair<size_t, size_t> cases[] = {{1, 16}, {4, 16}, {16, 16}, {20, 32}, {32, 32}, {33, 64}, {48, 64}, {100, 128}};
    for (MemLabelId label : {kMemDefault, kMemTempAlloc, kMemNewDelete})
    {
        for (const auto& [asked, served] : cases)
        {
            // Several blocks: one of them lands off the stricter boundary unless it was asked for.
            void* blocks[8];
            for (void*& p : blocks)
            {
                p = Allocate(24, label, asked);
                EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % served, 0u) << label << " " << asked;
            }
            // Newest first, so that under kMemTempAlloc each release takes the top of the thread's
            // stack and no marked blocks pile up.
            for (int i = 7; i >= 0; --i)
                manager->Deallocate(blocks[i], label);
        }
    }
    manager->ThreadCleanup();
}

TEST_F(MemoryManagerTest, BlocksReleasedUnderAnotherLabelReachTheirOwner)
{
    void* early = Allocate(64, kMemDefault); // before set-up: the fallback heap
    SetUpAllocators();
    void* object = Allocate(64, kMemBaseObject);
    void* scratch = Allocate(64, kMemTempAlloc);
    void* newed = Allocate(64, kMemNewDelete);

    CapturedLog log;
    // Each release below names a label whose allocator does not own the block, so the owner has to
    // be found from the address. This one names a label served by ALLOC_GFX for a block that lies
    // in the fallback heap.
    manager->Deallocate(early, kMemTexture);
    manager->Deallocate(object, kMemTexture);
    manager->Deallocate(newed, kMemTempAlloc);
    manager->Deallocate(scratch, kMemDefault);
    // Null is accepted and ignored without a message.
    manager->Deallocate(nullptr, kMemDefault);
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(manager->FallbackAllocator()->AllocatedBytes(), 0u);
    EXPECT_EQ(manager->AllocatorForLabel(kMemBaseObject)->AllocatedBytes(), 0u);
    EXPECT_EQ(manager->TemporaryAllocator()->AllocatedBytes(), 0u);
    // By now newed is only an address: its block is gone, so the allocator must no longer claim
    // it.
    EXPECT_FALSE(manager->AllocatorForLabel(kMemNewDelete)->Contains(newed));
    manager->ThreadCleanup();
}

TEST_F(MemoryManagerTest, ScratchMemoryOfAThreadWithoutAStackIsServedAsDefault)
{
    SetUpAllocators();
    std::string ownerOnWorker;
    bool releasedOnWorker = false;
    // Read after set-up, because the main thread's stack is itself a block of the default
    // allocator. The worker's block must bring the count back to exactly this value.
    const size_t before = manager->AllocatorForLabel(kMemDefault)->AllocatedBytes(); // holds the main stack
    // This thread never calls ThreadInitialize, so the temporary allocator has no stack for it and
    // the request goes on to the default allocator. The results are stored in locals and compared
    // after join, which makes the worker's writes visible here.
    std::thread worker([&] {
        void* p = Allocate(100, kMemTempAlloc);
        ownerOnWorker = OwnerName(p);
        manager->Deallocate(p, kMemTempAlloc);
        releasedOnWorker = manager->AllocatorForLabel(kMemDefault)->AllocatedBytes() == before;
    });
    worker.join();
    EXPECT_EQ(ownerOnWorker, "ALLOC_DEFAULT");
    EXPECT_TRUE(releasedOnWorker);
    manager->ThreadCleanup();
}

TEST_F(MemoryManagerTest, EngineThreadsGetTheirOwnScratchStack)
{
    SetUpAllocators();
    size_t workerReserved = 0;
    std::string ownerOnWorker;
    std::thread worker([&] {
        manager->ThreadInitialize(0);
        void* p = Allocate(100, kMemTempAlloc);
        ownerOnWorker = OwnerName(p);
        // Has to be read while both stacks exist: the figure sums the stacks of all threads, and
        // the worker's share disappears with its ThreadCleanup.
        workerReserved = manager->TemporaryAllocator()->ReservedBytes();
        manager->Deallocate(p, kMemTempAlloc);
        manager->ThreadCleanup(); // not the main thread: nothing is torn down
    });
    worker.join();
    EXPECT_EQ(ownerOnWorker, "ALLOC_TEMP_THREAD");
    EXPECT_EQ(workerReserved, MemoryLabelManager::kMainThreadStackSize + MemoryLabelManager::kThreadStackSize);
    EXPECT_TRUE(manager->IsActive());
    // Only the main thread's stack is left in the sum, which shows that the worker's cleanup gave
    // its own stack back and nothing else.
    EXPECT_EQ(manager->TemporaryAllocator()->ReservedBytes(), MemoryLabelManager::kMainThreadStackSize);
    manager->ThreadCleanup();
}

TEST_F(MemoryManagerTest, ExhaustedMemoryIsReportedUnlessTheRequestMayFail)
{
    SetUpAllocators();
    {
        CapturedLog log;
        EXPECT_EQ(Allocate(kImpossible, kMemFont, 16, kAllocateOptionReturnNullIfOutOfMemory), nullptr);
        EXPECT_EQ(log.text(), "") << "a request that may fail answers null silently";
    }
    CapturedLog log;
    // Without the option the failure is reported, but the call still returns null instead of
    // ending the process. The asked alignment of 20 appears in the report as the raised value, 32.
    EXPECT_EQ(Allocate(kImpossible, kMemFont, 20), nullptr);
    const std::string expectedStart = "Could not allocate memory: System out of memory!\n"
                                      "Trying to allocate: 1152921504606846976B with 32 alignment. MemoryLabel: Font\n"
                                      "Allocation happend at: Line:77 in Tests.cpp\n"
                                      "Memory overview\n\n"
                                      "\n[ ALLOC_DEFAULT ] used: ";
    // rfind with position 0 can match only at the very beginning, so this is a starts-with test.
    // The text after "used: " varies and is left out of the comparison.
    EXPECT_EQ(log.text().rfind(expectedStart, 0), 0u) << log.text();
    for (const char* name : {"[ IOS new_delete ]", "[ ALLOC_GAMEOBJECT ]", "[ ALLOC_GFX ]", "[ ALLOC_PROFILER ]"})
        EXPECT_TRUE(log.Contains(name)) << name;
    // Printed once to the console and once logged as fatal (an error with file and line).
    EXPECT_NE(log.text().find("Could not allocate memory", 10), std::string::npos);
    EXPECT_TRUE(log.Contains("\n(Filename:  Line: "));
    manager->ThreadCleanup();
}

TEST_F(MemoryManagerTest, OverviewListsTheRegisteredAllocators)
{
    SetUpAllocators();
    // Has to stay alive until the overview is printed. As the only block of its allocator it makes
    // used and peak both 1000B; the reserved figure of 1023B includes 23 bytes beyond the request.
    void* p = Allocate(1000, kMemBaseObject);
    std::string text;
    manager->PrintOverview(text);
    EXPECT_EQ(text.rfind("Memory overview\n\n\n[ ALLOC_DEFAULT ] used: ", 0), 0u) << text;
    EXPECT_TRUE(text.find("\n[ ALLOC_GAMEOBJECT ] used: 1000B | peak: 1000B | reserved: 1023B \n") != std::string::npos) << text;
    manager->Deallocate(p, kMemBaseObject);
    manager->ThreadCleanup();
}

TEST_F(MemoryManagerTest, ReallocationMovesBlocksBetweenAllocatorsWithTheirContent)
{
    SetUpAllocators();
    struct Case
    {
        MemLabelId from;
        MemLabelId to;
        const char* owner;
    };
    const size_t stackObjects = manager->AllocatorForLabel(kMemDefault)->AllocatedBytes(); // the main thread's stack
    // All but the last case cross from one allocator to another, so the manager has to allocate,
    // copy and release across the two. The last one stays within ALLOC_DEFAULT. kMemStaticString
    // makes the fallback heap a source as well.
    const Case cases[] = {
        {kMemBaseObject, kMemDefault, "ALLOC_DEFAULT"},
        {kMemNewDelete, kMemTexture, "ALLOC_GFX"},
        {kMemTempAlloc, kMemString, "ALLOC_DEFAULT"},
        {kMemDefault, kMemNewDelete, "IOS new_delete"},
        {kMemStaticString, kMemProfiler, "ALLOC_PROFILER"},
        {kMemDefault, kMemDefault, "ALLOC_DEFAULT"},
    };
    for (const Case& c : cases)
    {
        // The pattern repeats after 256 bytes: byte 255 holds 255, byte 256 holds 0 and byte 299
        // holds 43. Just these 300 old bytes are compared later; the content of the other 300 is
        // not specified.
        auto* p = static_cast<unsigned char*>(Allocate(300, c.from));
        for (int i = 0; i < 300; ++i)
            p[i] = static_cast<unsigned char>(i);
        auto* q = static_cast<unsigned char*>(manager->Reallocate(p, 600, 16, c.to, 0, "Tests.cpp", 1));
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(OwnerName(q), c.owner) << c.from << "->" << c.to;
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ(q[i], static_cast<unsigned char>(i)) << c.from << "->" << c.to;
        manager->Deallocate(q, c.to);
    }
    // Shows that each move also released the old block in its source allocator. Index 0,
    // ALLOC_DEFAULT, still holds the main thread's stack, so it is compared with the count taken
    // before the cases.
    for (int i = 0; i < manager->RegisteredAllocatorCount(); ++i)
        EXPECT_EQ(manager->RegisteredAllocator(i)->AllocatedBytes(), i == 0 ? stackObjects : 0u) << manager->RegisteredAllocator(i)->Name();
    manager->ThreadCleanup();
}

TEST_F(MemoryManagerTest, FailedReallocationKeepsTheOldBlock)
{
    SetUpAllocators();
    // One target stays in the same allocator, the other would move the block from ALLOC_DEFAULT to
    // ALLOC_GFX. On either path the old block may be released only once the new one exists.
    for (MemLabelId to : {kMemDefault, kMemTexture})
    {
        auto* p = static_cast<unsigned char*>(Allocate(64, kMemDefault));
        p[63] = 9;
        CapturedLog log;
        EXPECT_EQ(manager->Reallocate(p, kImpossible, 16, to, kAllocateOptionReturnNullIfOutOfMemory, "Tests.cpp", 1), nullptr);
        EXPECT_EQ(log.text(), "");
        // Reading p is valid because a failed reallocation leaves the block with the caller, who
        // still has to release it.
        EXPECT_EQ(p[63], 9);
        EXPECT_EQ(OwnerName(p), "ALLOC_DEFAULT");
        manager->Deallocate(p, kMemDefault);
    }
    manager->ThreadCleanup();
}

TEST_F(MemoryManagerTest, MemoryNoAllocatorOwnsIsNeverFreed)
{
    SetUpAllocators();
    // The offsets used below keep the addresses aligned to 16 and leave at least 16 bytes of the
    // array in front of them, so an allocator that looks just before a pointer for a header still
    // reads inside the array.
    alignas(16) static char notFromAnAllocator[64];
    {
        CapturedLog log;
        manager->Deallocate(notFromAnAllocator + 16, kMemDefault);
        manager->Deallocate(notFromAnAllocator + 32, kMemNewDelete);
        EXPECT_TRUE(log.Contains("Releasing memory that no allocator owns")) << log.text();
        // Must not hand out a new block either: the size of the old content is unknown, so nothing
        // could be copied correctly.
        EXPECT_EQ(manager->Reallocate(notFromAnAllocator + 16, 10, 16, kMemDefault, 0, "Tests.cpp", 1), nullptr);
        EXPECT_TRUE(log.Contains("Reallocating memory that no allocator owns")) << log.text();
    }
    // After tear-down such a block is left alone without a word.
    manager->ThreadCleanup();
    CapturedLog log;
    manager->Deallocate(notFromAnAllocator + 16, kMemDefault);
    EXPECT_EQ(log.text(), "");
}

TEST_F(MemoryManagerTest, AfterTearDownTheFallbackHeapServesAgain)
{
    SetUpAllocators();
    void* early = Allocate(32, kMemDefault);
    // Run with both values of the flag while a block is live; the block has to remain releasable
    // afterwards.
    manager->FrameMaintenance(false);
    manager->FrameMaintenance(true);
    manager->Deallocate(early, kMemDefault);
    manager->ThreadCleanup();

    EXPECT_FALSE(manager->IsActive());
    EXPECT_EQ(manager->RegisteredAllocatorCount(), 0);
    EXPECT_EQ(manager->TemporaryAllocator(), nullptr);
    // With the temporary allocator gone, even a scratch request is served by the fallback heap,
    // and the label given on release no longer matters.
    void* late = Allocate(32, kMemTempAlloc);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(OwnerName(late), "ALLOC_FALLBACK");
    EXPECT_STREQ(manager->AllocatorForLabel(kMemBaseObject)->Name(), "ALLOC_FALLBACK");
    manager->Deallocate(late, kMemBaseObject);

    // Set-up happens once: a second start on the main thread stays on the fallback heap.
    manager->ThreadInitialize(0);
    EXPECT_FALSE(manager->IsActive());
}

TEST_F(MemoryManagerTest, NewDeleteBlocksAreNeverEmptyAndNeverNull)
{
    // The pass without set-up must come first, as a manager can be set up only once. Both passes
    // share one manager, so the single ThreadCleanup after the loop is enough.
    for (bool setUp : {false, true})
    {
        if (setUp)
            SetUpAllocators();
        void* a = manager->NewDeleteAllocate(0, 16, false, "Overloaded New");
        void* b = manager->NewDeleteAllocate(0, 16, false, "Overloaded New");
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_NE(a, b);
        BaseAllocator* owner = manager->AllocatorOwningPointer(a);
        ASSERT_NE(owner, nullptr);
        // A request for 0 bytes is raised to at least 4, on the fallback heap as well as on the
        // new/delete allocator, which is what makes the write below valid.
        EXPECT_GE(owner->BlockSize(a), 4u) << setUp;
        std::memset(a, 1, 4);
        // The third argument lets the request fail: true gives null, while false reports the
        // exhaustion and aborts.
        EXPECT_EQ(manager->NewDeleteAllocate(kImpossible, 16, true, "Overloaded New"), nullptr);
        manager->Deallocate(a, kMemNewDelete);
        manager->Deallocate(b, kMemNewDelete);
    }
    manager->ThreadCleanup();
}

TEST_F(MemoryManagerTest, ExhaustedNewIsReportedAndAborts)
{
    // In this style the child runs the test program anew up to the death statement, so the
    // fixture's SetUp has run there too and no threads are inherited from the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            SetLogPrintCallback([](LogType, const char* format, va_list args) {
                // EXPECT_DEATH matches what the child writes to stderr, so the log has to be sent
                // there for the report to be seen.
                std::vfprintf(stderr, format, args);
                return 0;
            });
            SetUpAllocators();
            manager->NewDeleteAllocate(kImpossible, 16, false, "Overloaded New");
        },
        "Could not allocate memory: System out of memory!\nTrying to allocate: 1152921504606846976B with 16 alignment. "
        "MemoryLabel: NewDelete\nAllocation happend at: Line:0 in Overloaded New");
}

TEST(ExternalAllocations, ASecondRegistrationIsReportedAndChangesNothing)
{
    static char gpuBuffer[64];
    // The registry belongs to the whole process and may already hold entries, so the test compares
    // with this count instead of with zero.
    const size_t before = ExternalAllocationCount();
    RegisterExternalAllocation(gpuBuffer, 64, nullptr, "GfxDevice.cpp", 10);
    EXPECT_EQ(ExternalAllocationCount(), before + 1);
    {
        CapturedLog log;
        RegisterExternalAllocation(gpuBuffer, 128, nullptr, "Texture.cpp", 20);
        char expected[256];
        // The address is formatted with the same 0x%p as in the expected message, so the
        // comparison holds whether or not the platform's %p adds a prefix of its own.
        std::snprintf(expected, sizeof(expected),
                      "allocation 0x%p already registered @ GfxDevice.cpp:l10 size 64; now calling from Texture.cpp:l20 size 128?",
                      static_cast<void*>(gpuBuffer));
        EXPECT_TRUE(log.Contains(expected)) << log.text();
    }
    EXPECT_EQ(ExternalAllocationCount(), before + 1);

    UnregisterExternalAllocation(nullptr);
    UnregisterExternalAllocation(gpuBuffer);
    // The second release of the same address must change nothing; otherwise the count would end
    // one below where it started.
    UnregisterExternalAllocation(gpuBuffer);
    EXPECT_EQ(ExternalAllocationCount(), before);
}

// The labelled calls serve scratch memory of the process's manager at the call site: the
// calling thread's stack takes fitting requests and releases of its top, and everything
// else reaches the manager. Run in a child process, since it sets up and tears down the
// process's own manager.
TEST(LabelledScratchCalls, UseTheThreadsStackUntilTheManagerIsTornDown)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto check = [](bool ok, const char* what) {
                // A failed gtest assertion in the child would not reach the parent, so a failed
                // check ends the child with code 1, which EXPECT_EXIT tells apart from the
                // expected 0.
                if (!ok)
                {
                    std::fprintf(stderr, "failed: %s\n", what);
                    std::_Exit(1);
                }
            };
            InitializeMainThreadID();
            check(InlineScratchStack() == nullptr, "no stack before set-up");
            InitializeThreadMemory();
            StackAllocator* stack = InlineScratchStack();
            check(stack && stack == GetMemoryLabelManager().TemporaryAllocator()->GetCurrentAllocator(), "the main thread's stack");

            void* a = QUARN_MALLOC(kMemTempAlloc, 100);
            void* b = QUARN_MALLOC(kMemTempAlloc, 40);
            check(stack->InBlock(a) && stack->Top() == b, "requests stack up in the block");
            QUARN_FREE(kMemTempAlloc, a); // out of order: marked, b stays on top
            check(stack->Top() == b && stack->AllocatedBytes() == 140, "a release out of order waits");
            QUARN_FREE(kMemTempAlloc, b);
            check(stack->Top() == nullptr, "the top's release takes the marked one with it");

            void* big = QUARN_MALLOC(kMemTempAlloc, 2 * MemoryLabelManager::kMainThreadStackSize);
            void* small = QUARN_MALLOC(kMemTempAlloc, 16);
            check(!stack->InBlock(big) && !stack->InBlock(small) && stack->Top() == small, "overflow, and a request above it");
            QUARN_FREE(kMemTempAlloc, small);
            QUARN_FREE(kMemTempAlloc, big);
            void* again = QUARN_MALLOC(kMemTempAlloc, 16);
            check(stack->Top() == again && stack->InBlock(again), "back in the block once the overflow is gone");
            void* aligned = QUARN_MALLOC_ALIGNED(kMemTempAlloc, 64, 128);
            check(stack->Top() == aligned && reinterpret_cast<uintptr_t>(aligned) % 128 == 0, "a far alignment through the manager");
            QUARN_FREE(kMemTempAlloc, aligned);
            QUARN_FREE(kMemTempAlloc, again);
            void* other = QUARN_MALLOC(kMemDefault, 16);
            check(stack->Top() == nullptr, "other labels never touch the stack");
            QUARN_FREE(kMemDefault, other);

            // A thread that still has its stack when the main thread tears the manager down.
            std::atomic<int> step{0};
            std::thread worker([&] {
                InitializeThreadMemory();
                check(InlineScratchStack() != nullptr, "a worker's own stack");
                // The handshake: 1 says that the worker has its stack, 2 that the main thread has
                // torn the manager down. Without it the tear-down could happen before the worker's
                // stack exists.
                step = 1;
                while (step.load() != 2)
                    std::this_thread::yield();
                // The worker never ran its own cleanup, so the tear-down on another thread has to
                // be noticed here, when the stack is asked for.
                check(InlineScratchStack() == nullptr, "a worker's stack is not used after tear-down");
                void* late = QUARN_MALLOC(kMemTempAlloc, 16);
                check(late != nullptr, "served after tear-down");
                // The release must take the manager's path as well, since the block did not come
                // from the worker's stack.
                QUARN_FREE(kMemTempAlloc, late);
            });
            while (step.load() != 1)
                std::this_thread::yield();
            CleanupThreadMemory();
            check(InlineScratchStack() == nullptr, "no stack after tear-down");
            step = 2;
            worker.join();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
