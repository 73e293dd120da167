// The replaced global operator new of every program that links the allocator.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <new>

namespace
{
// Keep the compiler from folding a new/delete pair away or reasoning about the size.
void* volatile g_Sink;
volatile size_t g_ZeroSize = 0;

// Sends the log to stderr, the stream whose text EXPECT_DEATH matches in the child.
int PrintToStderr(LogType, const char* format, va_list args)
{
    std::vfprintf(stderr, format, args);
    return 0;
}
} // namespace

TEST(GlobalOperatorNew, SizeZeroGivesDistinctBlocks)
{
    void* a = ::operator new(g_ZeroSize);
    void* b = ::operator new[](g_ZeroSize);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // Valid although 0 bytes were asked for: this operator new serves at least 4.
    std::memset(a, 0, 4);
    ::operator delete(a);
    ::operator delete[](b);
}

TEST(GlobalOperatorNew, NothrowFormsAnswerNullOnExhaustion)
{
    // Each nothrow form must pass on that the request may fail; the plain forms end the process at
    // the same size.
    EXPECT_EQ(::operator new(size_t(1) << 60, std::nothrow), nullptr);
    EXPECT_EQ(::operator new[](size_t(1) << 60, std::nothrow), nullptr);
    EXPECT_EQ(::operator new(size_t(1) << 60, std::align_val_t(64), std::nothrow), nullptr);
    // The aligned delete below is given the same alignment, as the language requires for a block
    // from the aligned new.
    void* aligned = ::operator new(100, std::align_val_t(256));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 256, 0u);
    ::operator delete(aligned, std::align_val_t(256));
}

TEST(GlobalOperatorNew, ExhaustionIsReportedAndAbortsInsteadOfReturningNull)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            SetLogPrintCallback(PrintToStderr);
            g_Sink = ::operator new(size_t(1) << 60);
        },
        "Could not allocate memory: System out of memory!\nTrying to allocate: 1152921504606846976B with 16 alignment. "
        "MemoryLabel: NewDelete\nAllocation happend at: Line:0 in Overloaded New\n");
    // The pattern is a regular expression, hence the escaped brackets. They tell the array form's
    // report from that of the single-object form, whose name is followed directly by a line break.
    EXPECT_DEATH(
        {
            SetLogPrintCallback(PrintToStderr);
            g_Sink = ::operator new[](size_t(1) << 60);
        },
        "in Overloaded New\\[\\]");
}
