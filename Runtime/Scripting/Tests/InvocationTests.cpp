// Calls into managed code: every argument count, fast code, checks and exceptions.
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/Tests/ScriptingTestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

namespace
{
// ScriptingObjectNew leaves the object unconstructed, so the default constructor is run separately
// before a test relies on the counter's state.
MonoObject* NewCounter()
{
    MonoObject* counter = ScriptingObjectNew(FixtureClass("Counter"));
    mono_runtime_object_init(counter);
    return counter;
}

// Reads the field straight from the object, so the check does not depend on the invocation code
// under test.
int CounterValue(MonoObject* counter)
{
    int32_t value = 0;
    mono_field_get_value(counter, mono_class_get_field_from_name(FixtureClass("Counter"), "count"), &value);
    return value;
}
} // namespace

TEST(ScriptingInvocation, PassesEveryArgumentCountFromZeroToTen)
{
    MonoArray* array = ScriptingArrayNew(mono_get_int32_class(), 3);
    for (int n = 0; n <= 10; ++n)
    {
        const std::string name = "Args" + std::to_string(n);
        ScriptingInvocation invocation("QuarnTests.Host", "Arguments", name.c_str());
        ASSERT_NE(invocation.method, nullptr) << name;
        // Builds the text the managed method should return: the count, a colon, then the arguments
        // joined by bars. For n = 3 that is "3:i100|f1.5|bTrue".
        std::string expected = std::to_string(n) + ":";
        for (int i = 0; i < n; ++i)
        {
            if (i)
                expected += "|";
            // The kinds repeat every six arguments, so the longer lists pass the first four kinds
            // a second time at other positions. Index 6 gives "i106", 7 gives "f7.5", 8 gives
            // "bFalse" because only index 2 is true, and 9 gives "stext9".
            switch (i % 6)
            {
            case 0: invocation.arguments.AddInt(100 + i); expected += "i" + std::to_string(100 + i); break;
            case 1: invocation.arguments.AddFloat(i + 0.5f); expected += "f" + std::to_string(i) + ".5"; break;
            case 2: invocation.arguments.AddBoolean(i == 2); expected += i == 2 ? "bTrue" : "bFalse"; break;
            case 3: invocation.arguments.AddString(("text" + std::to_string(i)).c_str()); expected += "stext" + std::to_string(i); break;
            case 4: invocation.arguments.AddObject(nullptr); expected += "onull"; break;
            case 5: invocation.arguments.AddArray(array); expected += "a3"; break;
            }
        }
        ASSERT_TRUE(invocation.Check()) << name;
        EXPECT_EQ(InvokeToString(invocation.InvokeNoException()), expected) << name;
        EXPECT_EQ(invocation.exception, nullptr);
    }
}

TEST(ScriptingInvocation, AnEleventhArgumentIsRefusedAndNothingOutsideTheBlockIsWritten)
{
    // The block is tested alone, without a method, so the limit of ten comes from the block itself
    // and not from a parameter count.
    ScriptingArguments arguments;
    for (int i = 0; i < 10; ++i)
        arguments.AddInt(i);
    CaptureStdout();
    // Two different Add functions are tried because each has to test the limit for itself.
    // Afterwards the count is still 10 and the last slot still holds the 9 written by the loop.
    arguments.AddInt(10);
    arguments.AddString("eleventh");
    const std::string log = GetCapturedStdout();
    EXPECT_EQ(arguments.count, 10);
    EXPECT_EQ(arguments.values[9].i, 9);
    EXPECT_THAT(log, HasSubstr("Too many arguments"));
}

TEST(ScriptingInvocation, ExtraArgumentsAreCutToTheMethodsParameters)
{
    ScriptingInvocation invocation("QuarnTests.Host", "Arguments", "Args2");
    invocation.arguments.AddInt(7);
    invocation.arguments.AddFloat(1.5f);
    invocation.arguments.AddBoolean(true);
    // Three arguments do not match two parameters, so the check fails. The adjustment lowers the
    // count to 2, which drops the trailing boolean and keeps the leading int and float in their
    // places.
    EXPECT_FALSE(invocation.Check());
    invocation.AdjustArgumentCountToMethod();
    EXPECT_EQ(invocation.arguments.count, 2);
    EXPECT_EQ(InvokeToString(invocation.InvokeChecked()), "2:i7|f1.5");
}

TEST(ScriptingInvocation, ChecksReportMisuseAndCallNothing)
{
    MonoObject* counter = NewCounter();
    struct Case
    {
        const char* className;
        const char* method;
        bool withObject;
        const char* message;
    };
    // Each row breaks one rule: no method found, an instance method without an object, a static
    // method with one. The message must name the rule that was broken.
    const Case cases[] = {
        {"Counter", "NoSuchMethod", true, "Failed to call function because it was null"},
        {"Counter", "Increment", false, "Failed to call instance function Increment because the no object was provided"},
        {"Throwing", "Throws", true, "Failed to call static function Throws because an object was provided"},
    };
    for (const Case& c : cases)
    {
        ScriptingInvocation invocation(FixtureClass(c.className), c.method);
        invocation.object = c.withObject ? counter : nullptr;
        CaptureStdout();
        EXPECT_EQ(invocation.InvokeChecked(), nullptr);
        EXPECT_THAT(GetCapturedStdout(), HasSubstr(c.message));
    }
    // The counter was offered in two of the rows; a count still at 0 shows that none of the
    // refused calls reached Increment.
    EXPECT_EQ(CounterValue(counter), 0);
}

TEST(ScriptingInvocation, ObjectArgumentsMustFitTheParameterClass)
{
    ScriptingInvocation invocation(FixtureClass("Counter"), "TakeBase");
    invocation.object = NewCounter();
    invocation.arguments.AddObject(invocation.object); // a Counter is no Base
    EXPECT_FALSE(invocation.Check());
    // Arguments add up until they are cleared. Without this the Derived object would become a
    // second argument, and the check would fail on the count instead of testing the class.
    invocation.arguments.Clear();
    invocation.arguments.AddObject(ScriptingObjectNew(FixtureClass("Derived")));
    EXPECT_TRUE(invocation.Check());
    invocation.arguments.Clear();
    // A null reference has no class to compare and fits a parameter of any reference type, so it
    // must pass.
    invocation.arguments.AddObject(nullptr);
    EXPECT_TRUE(invocation.Check());
}

TEST(ScriptingInvocation, ParameterlessInstanceMethodsRunThroughTheirFastCode)
{
    MonoObject* counter = NewCounter();
    struct Case
    {
        const char* method;
        uint8_t kind;
    };
    // The order matters because all rows share one counter. Increment brings the count to 1, then
    // IsEven must answer false and Count must return 1. Count returns an int, which none of the
    // three fast kinds used here covers, so it stays on the general path.
    const Case cases[] = {{"Increment", kFastCallVoid}, {"Self", kFastCallObject}, {"IsEven", kFastCallBool}, {"Count", kFastCallNone}};
    for (const Case& c : cases)
    {
        ScriptingInvocation invocation(FixtureClass("Counter"), c.method);
        invocation.object = counter;
        ScriptingObjectPtr exception = nullptr;
        if (c.kind == kFastCallBool)
        {
            EXPECT_FALSE(invocation.InvokeReturnsTrue(&exception)) << "count is 1 after Increment";
        }
        else
        {
            ScriptingObjectPtr result = invocation.Invoke(&exception);
            if (c.kind == kFastCallObject)
            {
                EXPECT_EQ(result, counter);
            }
            if (c.kind == kFastCallNone)
            {
                // On the general path a value-type result comes back boxed, so the int has to be
                // read through mono_object_unbox.
                EXPECT_EQ(*static_cast<int32_t*>(mono_object_unbox(result)), 1);
            }
        }
        EXPECT_EQ(exception, nullptr) << c.method;
        // The kind and the code are kept on the method record, not on the invocation, and are read
        // after the call because the first call decides them. Code must be present exactly when
        // the kind is not kFastCallNone.
        EXPECT_EQ(invocation.method->fastKind.load(), c.kind) << c.method;
        EXPECT_EQ(invocation.method->fastCode.load() != nullptr, c.kind != kFastCallNone) << c.method;
    }
    EXPECT_EQ(CounterValue(counter), 1);
}

TEST(ScriptingInvocation, AVirtualMethodRunsExactlyTheGivenMethodAsMonoRuntimeInvokeDoes)
{
    // One Derived object serves both rows. Calling Base's record on it must give "base", so no
    // virtual dispatch takes place; a caller who wants the override has to fetch it first with
    // ScriptingObjectGetVirtualMethod.
    MonoObject* derived = ScriptingObjectNew(FixtureClass("Derived"));
    struct Case
    {
        const char* className;
        const char* expected;
    };
    const Case cases[] = {{"Base", "base"}, {"Derived", "derived"}};
    for (const Case& c : cases)
    {
        ScriptingInvocation invocation(FixtureClass(c.className), "Virt");
        invocation.object = derived;
        for (int call = 0; call < 2; ++call) // the first call decides the fast code, the second uses it
            EXPECT_EQ(InvokeToString(invocation.InvokeNoException()), c.expected) << c.className;
        EXPECT_EQ(invocation.method->fastKind.load(), kFastCallNone) << "overridable methods keep the general path";
    }
}

TEST(ScriptingInvocation, ManagedExceptionsAreLoggedWithTheirStackTraceAndTheCallerCarriesOn)
{
    struct Case
    {
        const char* className;
        const char* method;
        bool instance;
        const char* message;
        const char* frame;    // as the entry handler sees it (processed)
        const char* rawFrame; // as the console shows it (the runtime's own form)
    };
    // The first method is Throws, but the expected frame is Deeper, the innermost one where the
    // exception starts. The second row covers an instance method, which throws in its own frame.
    const Case cases[] = {
        {"Throwing", "Throws", false, "InvalidOperationException: boom from fixture", "QuarnTests.Host.Throwing.Deeper () (at ",
         "at QuarnTests.Host.Throwing.Deeper ()"},
        {"Counter", "Throw", true, "InvalidOperationException: instance boom", "QuarnTests.Host.Counter.Throw () (at ",
         "at QuarnTests.Host.Counter.Throw ()"},
    };
    // The handler lambda captures nothing, so what it sees has to be handed to the test through
    // static variables.
    static std::string s_HandlerText;
    static LogType s_HandlerType;
    SetLogEntryHandler(
        [](const char*, const char* handlerText, LogType type) {
            s_HandlerText = handlerText;
            s_HandlerType = type;
        },
        true);
    for (const Case& c : cases)
    {
        ScriptingInvocation invocation(FixtureClass(c.className), c.method);
        invocation.object = c.instance ? NewCounter() : nullptr;
        invocation.logContext = 1234;
        CaptureStdout();
        ScriptingObjectPtr exception = nullptr;
        EXPECT_EQ(invocation.Invoke(&exception), nullptr);
        const std::string log = GetCapturedStdout();
        ASSERT_NE(exception, nullptr) << c.method;
        // The exception is reported twice, through the caller's slot and on the invocation itself,
        // and both must name the same object.
        EXPECT_EQ(invocation.exception, exception);
        EXPECT_THAT(log, HasSubstr(c.message));
        EXPECT_THAT(log, HasSubstr(c.rawFrame));
        EXPECT_THAT(log, HasSubstr("(Filename: ")) << "the entry names the source position";
        EXPECT_THAT(log, HasSubstr("HostFixtures.cs Line: ")) << "source position of the throwing frame";
        EXPECT_THAT(s_HandlerText, HasSubstr(c.frame));
        EXPECT_THAT(s_HandlerText, Not(HasSubstr("(wrapper"))) << "the runtime's wrapper frames are left out";
        EXPECT_EQ(s_HandlerType, kLogTypeException);
    }
    // Takes the handler away again so that later log entries no longer reach this test's statics.
    SetLogEntryHandler(nullptr, false);
    // The runtime is still usable.
    ScriptingInvocation after("QuarnTests.Host", "Arguments", "Args1");
    after.arguments.AddInt(5);
    EXPECT_EQ(InvokeToString(after.InvokeNoException()), "1:i5");
}

TEST(ScriptingInvocation, ExceptionRecordHoldsMessageTracesAndPosition)
{
    ScriptingInvocation invocation("QuarnTests.Host", "Throwing", "Throws");
    // Turns off only the log entry: the exception must still arrive in the slot, where the text is
    // then extracted from it.
    invocation.logException = false;
    CaptureStdout();
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
    EXPECT_EQ(GetCapturedStdout(), "") << "logging was turned off";
    ASSERT_NE(exception, nullptr);
    ScriptingExceptionText text;
    ExtractScriptingExceptionText(exception, text);
    EXPECT_EQ(text.message, "InvalidOperationException: boom from fixture");
    EXPECT_THAT(text.stackTrace, HasSubstr("at QuarnTests.Host.Throwing.Deeper"));
    EXPECT_THAT(text.processedStackTrace, HasSubstr("QuarnTests.Host.Throwing.Deeper () (at "));
    EXPECT_THAT(text.file, HasSubstr("HostFixtures.cs"));
    // ScriptingExceptionText starts with line -1 and an empty file, so a positive line shows that
    // a source position was really found in the trace.
    EXPECT_GT(text.line, 0);
    EXPECT_EQ(text.errorNum, 0);

    CaptureStdout();
    // Logging directly does not go through the invocation, so its logException setting has no
    // effect here. The prefix must stand immediately before the message.
    LogScriptingException(exception, 0, "While testing: ");
    EXPECT_THAT(GetCapturedStdout(), HasSubstr("While testing: InvalidOperationException: boom from fixture"));
}

TEST(ScriptingInvocation, InvokeReturnsTrueIsFalseWhenTheMethodThrows)
{
    ScriptingInvocation throwing(FixtureClass("Counter"), "ThrowBool");
    throwing.object = NewCounter();
    CaptureStdout();
    // A false answer may mean that the method returned false or that it threw. Called without a
    // slot, the invocation's own exception field tells the two apart.
    EXPECT_FALSE(throwing.InvokeReturnsTrue());
    EXPECT_THAT(GetCapturedStdout(), HasSubstr("bool boom"));
    EXPECT_NE(throwing.exception, nullptr);

    ScriptingInvocation staticTrue(FixtureClass("Throwing"), "ReturnsTrue");
    EXPECT_TRUE(staticTrue.InvokeReturnsTrue()) << "boxed result of mono_runtime_invoke";
}

TEST(ScriptingInvocation, StaticCallsByNameLogWhatIsMissing)
{
    struct Case
    {
        const char* className;
        const char* method;
        const char* message;
    };
    // Both rows expect the same wording, though StackTraceUtility does exist, as the last call of
    // this test shows. Calls by class name thus use one message for a missing class and a missing
    // method, while CallStaticMethod, which is given the class, names the method.
    const Case cases[] = {
        {"NoSuchClass", "Run", "Couldn't call method Run because the class NoSuchClass couldn't be found."},
        {"StackTraceUtility", "NoSuchMethod", "Couldn't call method NoSuchMethod because the class StackTraceUtility couldn't be found."},
    };
    for (const Case& c : cases)
    {
        CaptureStdout();
        EXPECT_EQ(CallStaticMethodByClassName(c.className, c.method, nullptr), nullptr);
        EXPECT_THAT(GetCapturedStdout(), HasSubstr(c.message));
    }
    CaptureStdout();
    EXPECT_EQ(CallStaticMethod(FixtureClass("Counter"), "Missing", nullptr), nullptr);
    EXPECT_THAT(GetCapturedStdout(), HasSubstr("Couldn't call method Missing in class Counter because it wasn't found."));
    MonoObject* result = CallStaticMethodByClassName("StackTraceUtility", "ExtractStackTrace", nullptr);
    EXPECT_NE(result, nullptr) << "found in QuarnEngine";
}

TEST(ScriptingInvocation, ThreadsThatAreNotAttachedAreRefused)
{
    // The invocation is built on the test's own thread, so the method is already looked up and
    // only the call itself happens on the unattached thread.
    ScriptingInvocation invocation("QuarnTests.Host", "Throwing", "ReturnsTrue");
    std::string log;
    // Starts as a non-null marker that is never dereferenced, so the null checked below can only
    // have been written by the call.
    ScriptingObjectPtr result = reinterpret_cast<ScriptingObjectPtr>(1);
    std::thread([&] {
        CaptureStdout();
        result = invocation.InvokeNoException();
        // The thread writes the result and the log without a lock. That works because the test
        // reads them only after join, which orders those writes before the reads.
        log = GetCapturedStdout();
    }).join();
    EXPECT_EQ(result, nullptr);
    EXPECT_THAT(log, HasSubstr("Thread is not attached to scripting runtime"));
}
