// Strings, arrays, wrappers, constructors, raising from internal calls, source positions
// and attached threads.
#include "Runtime/Mono/MonoScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/TextAssetText.h"
#include "Runtime/Scripting/Tests/ScriptingTestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using ::testing::HasSubstr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

// Defined with the native fixture bodies. The exception test clears it before each call and
// expects it to be set afterwards.
extern bool g_FixtureBodyDestructorRan;

TEST(ScriptingSourcePosition, FindsTheFirstScriptFrame)
{
    struct Case
    {
        const char* trace;
        const char* file;
        int line;
        bool found;
    };
    // Absolute paths below this folder count as script files, just as relative ones do.
    const std::string cwd = "/data/game";
    // The first frame with a script path wins, wherever it stands: row 2 passes over
    // /usr/src/Engine.cs and takes Assets/B.cs:7. Row 3 has no script frame, so the first frame
    // with any position is used. Row 4 is absolute but lies inside the current folder, so it beats
    // the later relative path. Backslashes come back as forward slashes.
    const Case cases[] = {
        {"A:B () (at Assets/A.cs:12)\n", "Assets/A.cs", 12, true},
        {"A:B () (at /usr/src/Engine.cs:40)\nC:D () (at Assets/B.cs:7)\n", "Assets/B.cs", 7, true},
        {"A:B () (at /usr/src/Engine.cs:40)\nC:D () (at /usr/src/Other.cs:9)\n", "/usr/src/Engine.cs", 40, true},
        {"A:B () (at /data/game/Scripts/X.cs:3)\nC:D () (at Assets/B.cs:7)\n", "/data/game/Scripts/X.cs", 3, true},
        {"A:B () (at Assets\\Win\\C.cs:5)\n", "Assets/Win/C.cs", 5, true},
        {"A:B ()\nC:D ()\n", "", -1, false},
        // A line beyond the int range reads as its nearest end, not as a wrapped number.
        {"A:B () (at Assets/A.cs:99999999999)\n", "Assets/A.cs", 2147483647, true},
        {"A:B () (at Assets/A.cs:-99999999999)\n", "Assets/A.cs", -2147483647 - 1, true},
        {"A:B () (at Assets/A.cs:123456789012345678901234)\n", "Assets/A.cs", 2147483647, true},
        {"A:B () (at Assets/A.cs:)\n", "Assets/A.cs", 0, true},
    };
    for (const Case& c : cases)
    {
        std::string file;
        // These starting values are also what the row without any position expects: an empty file
        // and line -1.
        int line = -1;
        EXPECT_EQ(FindScriptingSourcePosition(c.trace, cwd, file, line), c.found) << c.trace;
        EXPECT_EQ(file, c.file) << c.trace;
        EXPECT_EQ(line, c.line) << c.trace;
    }
}

TEST(ScriptingStrings, ShortAsciiAndOtherStringsGiveTheSameText)
{
    // Lengths 256 and 257 lie on either side of a power of two, and the last text is plain ASCII
    // for 300 characters before one multi-byte character, so a conversion that judged a string by
    // its start alone would show up.
    const std::string cases[] = {"", "plain", std::string(256, 'a'), std::string(257, 'b'), "caf\xC3\xA9", std::string(300, 'z') + "\xE2\x82\xAC"};
    for (const std::string& text : cases)
    {
        MonoString* s = CStringToScriptingString(text.c_str());
        ASSERT_NE(s, nullptr);
        // Both ways in are checked against the same text: the zero-terminated one and the one that
        // takes a pointer and a length.
        EXPECT_EQ(ScriptingStringToCpp(s), text);
        EXPECT_EQ(ScriptingStringToCpp(ScriptingStringWithLength(text.data(), text.size())), text);
    }
    EXPECT_EQ(ScriptingStringToCpp(nullptr), "");
}

TEST(ScriptingStrings, LengthCountsUTF16UnitsAndNullIsEmpty)
{
    struct Case
    {
        const char* utf8;
        int units;
    };
    // A character outside the basic plane takes two units.
    const Case cases[] = {{"", 0}, {"plain", 5}, {"caf\xC3\xA9", 4}, {"\xE2\x82\xAC" "1", 2}, {"\xF0\x9F\x98\x80", 2}};
    for (const Case& c : cases)
        EXPECT_EQ(ScriptingStringLength(CStringToScriptingString(c.utf8)), c.units) << c.utf8;
    EXPECT_EQ(ScriptingStringLength(nullptr), 0);
}

TEST(ScriptingStrings, NullAndInvalidTextBecomeTheEmptyStringNeverNull)
{
    // Each text after the null breaks UTF-8 in its own way: a lead byte without its continuation,
    // bytes that never occur, an overlong form, an encoded surrogate, a value above U+10FFFF and a
    // sequence cut short. The readable part is not kept either, so "bad " does not survive.
    for (const char* text : {static_cast<const char*>(nullptr), "bad \xE9 byte", "\xFF\xFE", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "cut \xE2\x82"})
    {
        MonoString* s = CStringToScriptingString(text);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(mono_string_length(s), 0);
    }
    ASSERT_NE(UTF16ToScriptingString(nullptr), nullptr);
    // No length is passed, so the closing zero is what ends the text.
    const ScriptingChar units[] = {'h', 'i', 0};
    EXPECT_EQ(ScriptingStringToCpp(UTF16ToScriptingString(units)), "hi");
}

TEST(ScriptingStrings, AsciiTestsAndCopies)
{
    // 127 is the last ASCII value and 128 the first beyond it, so the two arrays test both sides
    // of the limit.
    const ScriptingChar ascii[] = {'a', 'b', 127};
    const ScriptingChar wide[] = {'a', 128, 'c'};
    // Three characters fill the buffer with no room for a terminator, so it is checked by element
    // and must not be read as a C string.
    char out[3] = {};
    EXPECT_TRUE(IsUTF16ASCII(ascii, 3));
    EXPECT_FALSE(IsUTF16ASCII(wide, 3));
    EXPECT_TRUE(CopyUTF16ToASCII(out, ascii, 3));
    EXPECT_EQ(out[2], 127);
    EXPECT_FALSE(CopyUTF16ToASCII(out, wide, 3));
}

TEST(ScriptingArrays, LengthsElementsAndReferences)
{
    EXPECT_EQ(ScriptingArrayLength(nullptr), 0u);
    MonoArray* ints = ScriptingArrayNew(mono_get_int32_class(), 4);
    EXPECT_EQ(ScriptingArrayLength(ints), 4u);
    // Index 3 is the last of the four, and the value has its top bit set, which shows that the 32
    // bits pass through unchanged although the array holds signed integers.
    ScriptingArraySetElement4(ints, 3, 0xDEADBEEF);
    EXPECT_EQ(ScriptingArrayGetElement4(ints, 3), 0xDEADBEEFu);
    // Elements nobody wrote read as zero, because managed arrays are cleared when they are
    // allocated.
    EXPECT_EQ(ScriptingArrayGetElement4(ints, 0), 0u);
    MonoArray* objects = ScriptingArrayNew(mono_get_object_class(), 2);
    MonoString* s = CStringToScriptingString("kept");
    ScriptingArraySetObjectElement(objects, 1, reinterpret_cast<MonoObject*>(s));
    // Compares references, not text: the array must hand back the very object that was stored.
    EXPECT_EQ(ScriptingArrayGetObjectElement(objects, 1), reinterpret_cast<MonoObject*>(s));
    EXPECT_EQ(ScriptingArrayGetObjectElement(objects, 0), nullptr);
}

TEST(ScriptingObjects, WrapperFieldsBoxedBoolsAndHandles)
{
    // A new wrapper is bound to nothing, so its ID is 0 and its pointer null until both are set.
    MonoObject* wrapper = ScriptingObjectNew(GetMonoManager().GetCommonClasses().object);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(ScriptingWrapperGetInstanceID(wrapper), 0);
    EXPECT_EQ(ScriptingWrapperGetCachedPtr(wrapper), nullptr);
    int native = 0;
    ScriptingWrapperSetInstanceID(wrapper, -42);
    ScriptingWrapperSetCachedPtr(wrapper, &native);
    EXPECT_EQ(ScriptingWrapperGetInstanceID(wrapper), -42);
    EXPECT_EQ(ScriptingWrapperGetCachedPtr(wrapper), &native);
    // Reads the ID through Mono by field name. The setter and getter above would agree with each
    // other even if both used the same wrong offset; this ties them to the managed field.
    MonoClassField* idField = mono_class_get_field_from_name(GetMonoManager().GetCommonClasses().object, "instanceID");
    int32_t managedID = 0;
    mono_field_get_value(wrapper, idField, &managedID);
    EXPECT_EQ(managedID, -42) << "the offsets are those of the managed fields";
    EXPECT_EQ(ScriptingWrapperGetInstanceID(nullptr), 0);
    EXPECT_EQ(ScriptingWrapperGetCachedPtr(nullptr), nullptr);

    // The class test of cached pointers: refused when the hook says the class differs.
    EXPECT_EQ(ScriptingWrapperGetCheckedCachedPtr(wrapper, 4), &native);
    SetScriptingNativeClassTest([](void*, int classID) { return classID == 1; });
    EXPECT_EQ(ScriptingWrapperGetCheckedCachedPtr(wrapper, 4), nullptr);
    EXPECT_EQ(ScriptingWrapperGetCheckedCachedPtr(wrapper, 1), &native);
    // The hook outlives this test, so it has to be removed or later tests would have their
    // pointers refused.
    SetScriptingNativeClassTest(nullptr);

    MonoBoolean yes = 1, no = 0;
    int32_t one = 1;
    EXPECT_TRUE(ScriptingObjectIsBoxedTrue(mono_value_box(mono_domain_get(), mono_get_boolean_class(), &yes)));
    EXPECT_FALSE(ScriptingObjectIsBoxedTrue(mono_value_box(mono_domain_get(), mono_get_boolean_class(), &no)));
    // A boxed integer 1 is not a boxed true: the class of the object counts, not just its bits.
    EXPECT_FALSE(ScriptingObjectIsBoxedTrue(mono_value_box(mono_domain_get(), mono_get_int32_class(), &one)));
    EXPECT_FALSE(ScriptingObjectIsBoxedTrue(nullptr));

    const uint32_t handle = ScriptingGCHandleNew(wrapper);
    // Forces a collection of the oldest generation, the one most likely to move or free objects,
    // while the handle is held.
    mono_gc_collect(mono_gc_max_generation());
    EXPECT_EQ(ScriptingGCHandleGetTarget(handle), wrapper) << "pinned: the object does not move";
    ScriptingGCHandleFree(handle);
}

TEST(ScriptingObjects, DefaultConstructorsOfTheClassItselfOnly)
{
    // Reads a fixture class's static "runs" counter. Static fields belong to a class within a
    // domain, hence the vtable lookup.
    auto runs = [](const char* className) {
        int32_t value = 0;
        mono_field_static_get_value(mono_class_vtable(mono_domain_get(), FixtureClass(className)),
                                    mono_class_get_field_from_name(FixtureClass(className), "runs"), &value);
        return value;
    };
    // Starts as a non-null value that is no object, so the null check below proves that the call
    // itself cleared it, even for a class with no parameterless constructor.
    ScriptingObjectPtr exception = reinterpret_cast<ScriptingObjectPtr>(1);
    ScriptingInvokeDefaultConstructor(ScriptingObjectNew(FixtureClass("OnlyParameterConstructor")), &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(runs("OnlyParameterConstructor"), 0);
    // The order matters: the counter is static and never reset, so the derived class must be tried
    // while the count of ConstructorBase is still 0. The direct call that follows raises it to 1.
    ScriptingInvokeDefaultConstructor(ScriptingObjectNew(FixtureClass("InheritsConstructorOnly")), &exception);
    EXPECT_EQ(runs("ConstructorBase"), 0) << "an inherited constructor is not run";
    ScriptingInvokeDefaultConstructor(ScriptingObjectNew(FixtureClass("ConstructorBase")), &exception);
    EXPECT_EQ(runs("ConstructorBase"), 1);

    // The logged form hands back no exception, so its output is the evidence. The null object is
    // passed within the same capture and must simply return.
    CaptureStdout();
    ScriptingInvokeDefaultConstructorLogged(ScriptingObjectNew(FixtureClass("ThrowingConstructor")));
    ScriptingInvokeDefaultConstructorLogged(nullptr);
    EXPECT_THAT(GetCapturedStdout(), HasSubstr("ArgumentException: constructor boom"));
}

TEST(ScriptingInternalCalls, RaisedExceptionsReachTheManagedCallerAndNativeDestructorsRun)
{
    struct Case
    {
        int kind;
        std::string expected;
    };
    // The number picks what the native body raises, and the managed side answers with
    // "type:message". Case 5 expects exactly 5119 characters, case 6 a C++ exception turned into a
    // managed one, and case 7 raises nothing, to show that the ordinary return path runs the
    // destructor too.
    const Case cases[] = {
        {0, "System.NullReferenceException:"},
        {1, "System.NullReferenceException:(null)"},
        {2, "System.ArgumentException:bad argument 42"},
        {3, "System.IndexOutOfRangeException:"},
        {4, "QuarnEngine.QuarnException:Tag: Foo is not defined!"},
        {5, "QuarnEngine.QuarnException:" + std::string(5119, 'x')},
        {6, "System.ExecutionEngineException:escaped C++ exception"},
        {7, "no exception"},
    };
    for (const Case& c : cases)
    {
        // Cleared for each case; otherwise the true left by the previous one would hide a
        // destructor that was skipped.
        g_FixtureBodyDestructorRan = false;
        ScriptingInvocation invocation("QuarnTests.Host", "NativeCalls", "CatchRaise");
        invocation.arguments.AddInt(c.kind);
        // A null result becomes "<null>", so an unexpected failure shows up as a text mismatch.
        EXPECT_EQ(InvokeToString(invocation.InvokeNoException()), c.expected) << c.kind;
        EXPECT_TRUE(g_FixtureBodyDestructorRan) << c.kind;
    }
}

TEST(ScriptingInternalCalls, ValuesStringsStructsInstancesAndNativeEntryPointsCross)
{
    // An empty ints list also tells the loop how to read the result: as a string, not as a boxed
    // integer.
    struct Case
    {
        const char* method;
        std::vector<int> ints;
        std::string expected;
    };
    const Case cases[] = {
        {"SwapThroughNative", {}, "2,1"},
        {"NativeAdd", {40, 2}, "42"},
        {"Echo", {-7}, "-7"},
    };
    for (const Case& c : cases)
    {
        ScriptingInvocation invocation("QuarnTests.Host", "NativeCalls", c.method);
        for (int v : c.ints)
            invocation.arguments.AddInt(v);
        MonoObject* exc = nullptr;
        MonoObject* result = invocation.Invoke(&exc);
        // Stops before the result is read, because a call that threw leaves nothing valid to
        // unbox.
        ASSERT_EQ(exc, nullptr) << c.method;
        // For Echo the boxed result is unboxed to -7 and turned into "-7", so every row can be
        // compared as text.
        const std::string text = c.ints.empty() ? InvokeToString(result) : std::to_string(*static_cast<int32_t*>(mono_object_unbox(result)));
        EXPECT_EQ(text, c.expected) << c.method;
    }
    ScriptingInvocation concat("QuarnTests.Host", "NativeCalls", "Concat");
    concat.arguments.AddString("na");
    concat.arguments.AddString("tive");
    EXPECT_EQ(InvokeToString(concat.InvokeNoException()), "native");

    ScriptingInvocation tag(FixtureClass("NativeCalls"), "InstanceTag");
    tag.object = ScriptingObjectNew(FixtureClass("NativeCalls"));
    // ScriptingObjectNew only allocates; this runs the constructor, so the instance is complete
    // before the call uses it as its "this".
    mono_runtime_object_init(tag.object);
    EXPECT_EQ(*static_cast<int32_t*>(mono_object_unbox(tag.InvokeNoException())), 7);
}

TEST(ScriptingThreads, AttachCountsDetachesAndRefusesAFifthThread)
{
    MonoDomain* domain = mono_get_root_domain();
    // Runs on a new thread because attachments are counted per thread and this one begins with
    // none. Two attaches need two detaches: the count goes 1, 2, 1, 0, the thread stays attached
    // at 1, and a further detach returns false.
    std::thread([&] {
        EXPECT_FALSE(ScriptingThreadDetach()) << "detach without attach";
        EXPECT_NE(ScriptingThreadAttach(domain), 0u);
        EXPECT_NE(ScriptingThreadAttach(domain), 0u);
        EXPECT_TRUE(IsCurrentThreadAttachedToScripting());
        EXPECT_TRUE(ScriptingThreadDetach());
        EXPECT_TRUE(IsCurrentThreadAttachedToScripting()) << "the runtime detach waits for the second";
        EXPECT_TRUE(ScriptingThreadDetach());
        EXPECT_FALSE(ScriptingThreadDetach());
    }).join();

    // Written by several threads at once and polled by this one, so all three are atomic.
    std::atomic<int> attached{0};
    std::atomic<int> refused{0};
    std::atomic<bool> release{false};
    std::vector<std::thread> threads;
    // One thread more than the limit, so exactly one has to be refused whichever order they run
    // in.
    for (int i = 0; i < kMaxAttachedScriptingThreads + 1; ++i)
    {
        threads.emplace_back([&] {
            const bool ok = ScriptingThreadAttach(domain) != 0;
            ++(ok ? attached : refused);
            // Every thread holds its result until all have tried. If one left early its slot would
            // come free, and the extra thread could attach after all.
            while (!release)
                std::this_thread::yield();
            // A refused thread holds no attachment, so it has nothing to give back.
            if (ok)
                ScriptingThreadDetach();
        });
    }
    // Waits until every thread has been counted one way or the other; only then may the slots be
    // released.
    while (attached + refused < kMaxAttachedScriptingThreads + 1)
        std::this_thread::yield();
    release = true;
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(attached.load(), kMaxAttachedScriptingThreads);
    EXPECT_EQ(refused.load(), 1);
}

TEST(ScriptingStartup, PlatformAssemblyPathsAreTheMonoFoldersThemselves)
{
    const std::string managed = std::string(QUARN_DATA_PATH) + "/Managed";
    struct Case
    {
        std::string path;
        bool platform;
    };
    // Same folder with every separator turned round, to show that either kind is accepted.
    std::string backslashed = managed + "/X.dll";
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    // Only files directly in the folder count: Sub/A.dll lies one level deeper and a bare file
    // name has no folder, so both are refused.
    const Case cases[] = {{managed + "/QuarnEngine.dll", true}, {managed + "/Sub/A.dll", false}, {backslashed, true}, {"A.dll", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsPlatformAssemblyPath(c.path.c_str()), c.platform) << c.path;
}

TEST(ScriptingStartup, CommonClassesAreFilledAndTheEngineModuleIsEntryZero)
{
    MonoManager& manager = GetMonoManager();
    const CommonScriptingClasses& common = manager.GetCommonClasses();
    // Every entry whose lookup is required finds its class or method in the engine module
    // or the core library.
#define QUARN_EXPECT_REQUIRED(index, kind, ns, cls, method, field)                                    \
    if (std::string(#kind) != "O" && std::string(#kind) != "G" && std::string(#kind) != "m")          \
    {                                                                                                 \
        EXPECT_NE(static_cast<const void*>(common.field), nullptr) << index << " " << ns << "." << cls; \
    }
    // Expands the check once for each entry of the shared list, so new entries are covered without
    // touching this test. Kinds O, G and m are passed over because their lookup may come back
    // empty.
    QUARN_COMMON_SCRIPTING_CLASSES(QUARN_EXPECT_REQUIRED)
#undef QUARN_EXPECT_REQUIRED
    EXPECT_EQ(common.floatSingleArray, mono_array_class_get(mono_get_single_class(), 1));
    EXPECT_EQ(common.iEnumeratorGetCurrent != nullptr, true);
    EXPECT_EQ(common.terrain, nullptr) << "an absent optional module";

    // The managed stack-trace utility knows the project folder, with a "/" appended.
    MonoClass* stackTraceUtility = manager.GetEngineClass("StackTraceUtility");
    // For a static field of reference type Mono writes the object pointer itself, so a MonoString*
    // receives it directly.
    MonoString* folder = nullptr;
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), stackTraceUtility),
                                mono_class_get_field_from_name(stackTraceUtility, "projectFolder"), &folder);
    EXPECT_EQ(ScriptingStringToCpp(folder), std::string(QUARN_DATA_PATH) + "/");

    // The search is not limited to the loaded entries: a core library class is found as well.
    EXPECT_EQ(manager.GetScriptingClass("System", "String"), mono_get_string_class());
    EXPECT_EQ(manager.GetAssemblyIndexForImage(mono_class_get_image(common.object)), 0);
    EXPECT_EQ(manager.GetAssemblyIndexForImage(mono_class_get_image(FixtureClass("Base"))), 2);
    // This lookup takes the class name first and the namespace second, the reverse of
    // GetScriptingClass; swapping them would still compile.
    EXPECT_EQ(manager.GetClassFromAssembly("Base", "QuarnTests.Host", "ScriptingHostFixtures.dll"), FixtureClass("Base"));
    EXPECT_EQ(manager.GetClassFromAssembly("Base", "QuarnTests.Host", "ScriptingHostFixtures"), FixtureClass("Base"))
        << "a display name of a loaded assembly";
    EXPECT_EQ(manager.GetClassFromAssembly("Base", "QuarnTests.Host", "NoSuchAssembly"), nullptr);
    // Both values of the flag give null for an unknown class. The output of the two calls is
    // captured together and must contain the warning.
    CaptureStdout();
    EXPECT_EQ(manager.GetEngineClass("NoSuchClass", true), nullptr);
    EXPECT_EQ(manager.GetEngineClass("NoSuchClass", false), nullptr);
    EXPECT_THAT(GetCapturedStdout(), HasSubstr("Mono Class NoSuchClass couldn't be found! This might lead to random crashes later on!"));
}

TEST(ScriptingClasses, TheBackingArrayOfAListIsFoundOnlyForLists)
{
    struct Case
    {
        std::string typeName;
        const char* field; // nullptr: no field
    };
    // The number after the backquote is how many type parameters the class has. Dictionary is
    // generic too, yet must give no field, so being generic is not enough.
    const Case cases[] = {
        {"System.Collections.Generic.List`1[System.Int32]", "_items"},
        {"System.Collections.Generic.List`1[System.String]", "_items"},
        {"System.Collections.Generic.Dictionary`2[System.Int32,System.Int32]", nullptr},
        {"System.Int32", nullptr},
    };
    for (const Case& c : cases)
    {
        // The parser takes a writable char*, so it is given a copy of the name and the table stays
        // untouched for the messages.
        std::string name = c.typeName;
        MonoType* type = mono_reflection_type_from_name(name.data(), mono_get_corlib());
        ASSERT_NE(type, nullptr) << c.typeName;
        MonoClassField* field = GetListElementArrayField(mono_type_get_type(type), type);
        // Cases that expect no field end here, because the name lookup below needs a real one.
        if (!c.field)
        {
            EXPECT_EQ(field, nullptr) << c.typeName;
            continue;
        }
        // Must stop on null, as the next line asks the field for its name.
        ASSERT_NE(field, nullptr) << c.typeName;
        EXPECT_STREQ(mono_field_get_name(field), c.field) << c.typeName;
    }
}

TEST(TextAssetText, ReadableTextIsKeptAndOtherTextLosesItsHighBytesUnlessKeptAsIs)
{
    struct Case
    {
        std::string text;
        bool keepAsIs;
        std::string stored;
    };
    // Valid UTF-8 is stored unchanged. Otherwise bytes from 0x7F up are dropped: "a", zero, "b",
    // 0x7F, 0x80 keeps its first three. The lengths 5 and 3 are given explicitly because the text
    // holds a zero byte that would end a plain literal early. With keepAsIs set, even invalid text
    // stays whole.
    const Case cases[] = {
        {"caf\xC3\xA9 \xE2\x82\xAC", false, "caf\xC3\xA9 \xE2\x82\xAC"},
        {"caf\xE9!", false, "caf!"},
        {"caf\xE9!", true, "caf\xE9!"},
        {std::string("a\0b\x7F\x80", 5), false, std::string("a\0b", 3)},
        {"", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextAssetTextToStore(c.text, c.keepAsIs), c.stored) << c.text;
}
