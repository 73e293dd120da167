#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/FixedSizeAllocator.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
std::string s_Calls;
void Create0() { s_Calls += "c0 "; }
void Create1() { s_Calls += "c1 "; }
void Create2() { s_Calls += "c2 "; }
void Destroy0() { s_Calls += "d0 "; }
void Destroy1() { s_Calls += "d1 "; }
void Destroy2() { s_Calls += "d2 "; }
} // namespace

// One test on purpose: it fills the process-wide table. The pool registry, which registers
// itself at static initialisation, runs along and is checked on the way.
TEST(StaticInitCallbacks, RunInOrderAndRefuseRegistrationsBeyondTheTable)
{
    FixedSizeAllocator* early = QUARN_NEW(FixedSizeAllocator, kMemPoolAlloc)(true, "early", 16, 256, kMemPoolAlloc);
    {
        LogCapture log;
        EXPECT_FALSE(RegisterFixedSizeAllocator(early)) << "no registry before the start-up callbacks";
        EXPECT_FALSE(log.Text().empty());
    }
    QUARN_DELETE(early, kMemPoolAlloc);

    ASSERT_TRUE(RegisterStaticInitCallbacks("two", &Create2, &Destroy2, 2));
    ASSERT_TRUE(RegisterStaticInitCallbacks("zero", &Create0, &Destroy0, 0));
    ASSERT_TRUE(RegisterStaticInitCallbacks("none", nullptr, nullptr, 0));
    ASSERT_TRUE(RegisterStaticInitCallbacks("one", &Create1, &Destroy1, 1));

    RunStaticInitCallbacks();
    EXPECT_EQ(s_Calls, "c0 c1 c2 ");

    // The registry now exists and releases registered pools (blocks included) at shut-down;
    // a leak here would be reported by the leak checker.
    FixedSizeAllocator* pool = QUARN_NEW(FixedSizeAllocator, kMemPoolAlloc)(true, "pool", 16, 256, kMemPoolAlloc);
    pool->Allocate();
    EXPECT_TRUE(RegisterFixedSizeAllocator(pool));

    s_Calls.clear();
    RunStaticShutdownCallbacks();
    EXPECT_EQ(s_Calls, "d2 d1 d0 ");

    // Fill the table: every registration beyond its size is refused, and reported once
    // logging can be relied on, at the next run.
    int accepted = 0;
    int refused = 0;
    for (int i = 0; i < kMaxStaticInitCallbacks + 5; ++i)
        (RegisterStaticInitCallbacks("filler", nullptr, nullptr, 5) ? accepted : refused)++;
    EXPECT_GT(accepted, 0);
    EXPECT_GE(refused, 5) << "the table holds " << kMaxStaticInitCallbacks << " records";
    EXPECT_FALSE(RegisterStaticInitCallbacks("late", &Create0, &Destroy0, 0));
    {
        LogCapture log;
        s_Calls.clear();
        RunStaticInitCallbacks();
        EXPECT_TRUE(log.Contains("Too many start-up callbacks"));
        EXPECT_EQ(s_Calls, "c0 c1 c2 ");
    }
    RunStaticShutdownCallbacks();
}
