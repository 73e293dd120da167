// Method tables of script classes: script types, the slots of the script messages with their
// signature checks, hiding by derived classes, and the forms of engine messages.
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/Tests/ScriptObjectTestEnvironment.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Owns one reference to a cache: the constructor takes over the reference it is given without
// adding one, and the destructor gives it back. A holder therefore wraps the result of Fill
// directly and stays in its scope, so that every exit from a test, including a failed ASSERT,
// releases the cache once.
struct CacheHolder
{
    MonoScriptCache* cache;
    explicit CacheHolder(MonoScriptCache* c) : cache(c) {}
    ~CacheHolder() { cache->Release(); }
    MonoScriptCache* operator->() const { return cache; }
};

// Builds the method table of one fixture class and hands its single reference to the caller. A
// null name passes a null class on purpose, which is how the missing-script type is reached. For a
// real name the lookup is checked with EXPECT, so a misspelled class is reported and the fill
// still runs with null.
MonoScriptCache* Fill(const char* className, const std::vector<ScriptMessageForm>& messages = {})
{
    MonoClass* klass = className ? ScriptClass(className) : nullptr;
    if (className)
    {
        EXPECT_NE(klass, nullptr) << className;
    }
    return MonoScriptCache::FillMethodTable(klass, 0, messages);
}

const char* MethodClassName(ScriptingMethodPtr method)
{
    return method ? mono_class_get_name(mono_method_get_class(method->monoMethod)) : "<none>";
}
} // namespace

TEST(ScriptTypes, EachClassKindGetsItsScriptType)
{
    const struct
    {
        const char* className;
        int scriptType;
    } cases[] = {
        {"PlainStart", kScriptTypeMonoBehaviourDerived},
        {"Settings", kScriptTypeScriptableObjectDerived},
        {"NotAScript", kScriptTypeClassNotDerivedFromMonoBehaviour},
        {"AbstractScript", kScriptTypeClassIsAbstract},
        {"IScriptInterface", kScriptTypeClassIsAbstract}, // interfaces carry the abstract flag
        {"GenericScript`1", kScriptTypeClassIsGeneric},
        {nullptr, kScriptTypeClassMissing},
    };
    for (const auto& c : cases)
    {
        CacheHolder cache(Fill(c.className));
        EXPECT_EQ(cache->scriptType, c.scriptType) << (c.className ? c.className : "no class");
        // Validity is the sign of the type: the error types are negative, the usable ones zero or
        // above.
        EXPECT_EQ(IsValidScriptType(cache->scriptType), c.scriptType >= 0);
        // A refused class must leave both tables empty. An accepted class gets one slot per script
        // message even when it implements few of them; the slots it doesn't use hold null.
        if (c.scriptType < 0)
        {
            EXPECT_TRUE(cache->methods.empty());
            EXPECT_TRUE(cache->methodsByName.empty());
        }
        else
            EXPECT_EQ(cache->methods.size(), size_t(kScriptMessageCount));
    }
}

// The types are written as plain numbers here, so renumbering the constants without their texts
// fails. Number -5 has its own interface text, although the test above shows an interface being
// classified as abstract. The types that are no error, 0 and 2, give an empty string.
TEST(ScriptTypes, ErrorMessagesNameTheScript)
{
    const struct
    {
        int scriptType;
        const char* text;
    } cases[] = {
        {-7, "The referenced script on this Behaviour is missing!"},
        {-6, "The class in script file named 'Mover' is generic. Generic MonoBehaviours are not supported!"},
        {-5, "The class in script file named 'Mover' is an interface. The script can't be an interface!"},
        {-4, "The class in script file named 'Mover' is abstract. The script class can't be abstract!"},
        {-3, "The class defined in script file named 'Mover' does not match the file name!"},
        {-2, "The class defined in the script file named 'Mover' is not derived from MonoBehaviour or ScriptableObject!"},
        {-1, "The class in script file named 'Mover' is not yet initialized!"},
        {0, ""},
        {2, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetScriptTypeErrorMessage(c.scriptType, "Mover"), c.text) << c.scriptType;
}

// Each row fills the table afresh and looks at one slot. A void Start fills both the plain and the
// coroutine slot, as the PlainStart rows show, while a coroutine Start or Main leaves the plain
// slot empty and fills just the coroutine one.
TEST(ScriptMessages, SlotsAcceptOrRefuseMethodsWithTheirErrors)
{
    const struct
    {
        const char* className;
        int slot;
        bool filled;
        const char* error; // logged while filling, or null
    } cases[] = {
        {"PlainStart", kStartMessage, true, nullptr},
        {"PlainStart", kCoroutineStartMessage, true, nullptr},
        {"PlainStart", kUpdateMessage, true, nullptr},
        {"PlainStart", kLateUpdateMessage, false, nullptr},
        {"CoroutineStart", kStartMessage, false, nullptr},
        {"CoroutineStart", kMainMessage, false, nullptr},
        {"CoroutineStart", kCoroutineStartMessage, true, nullptr},
        {"CoroutineStart", kCoroutineMainMessage, true, nullptr},
        {"BadUpdate", kUpdateMessage, false, "Script error (BadUpdate): Update() can not take parameters."},
        {"BadUpdate", kGUIMessage, false, "Script error (BadUpdate): OnGUI() can not be a coroutine."},
        {"BadUpdate", kAwakeMessage, false, "Script error (BadUpdate): Awake() can not be a coroutine."},
        {"BadUpdate", kLateUpdateMessage, true, nullptr},
        {"GoodSignatures", kRenderImageMessage, true, nullptr},
        {"GoodSignatures", kAudioFilterReadMessage, true, nullptr},
        {"GoodSignatures", kSerializeNetworkViewMessage, true, nullptr},
        {"GoodSignatures", kNetworkInstantiateMessage, true, nullptr},
        {"SerializeWithInfo", kSerializeNetworkViewMessage, true, nullptr},
        {"BadSignatures", kRenderImageMessage, false,
         "Script error (BadSignatures): OnRenderImage.\nThe function must have exactly 2 parameters.\nThe function will be ignored."},
        {"BadSignatures", kAudioFilterReadMessage, false,
         "Script error(BadSignatures): OnAudioFilterRead.\nThe function parameters have to be of type: Single[] and Int32.\n"
         "The function will be ignored."},
        {"BadSignatures", kSerializeNetworkViewMessage, false,
         "Script error (BadSignatures): OnSerializeNetworkView.\nThe function must have exactly 2 parameters.\n"},
        {"BadSignatures", kNetworkInstantiateMessage, false,
         "Script error(BadSignatures): OnNetworkInstantiate.\nThe function parameters have to be of type: NetworkMessageInfo.\n"},
    };
    for (const auto& c : cases)
    {
        // The capture has to exist before the fill, since signature errors are logged while the
        // table is built.
        LogCapture log;
        CacheHolder cache(Fill(c.className));
        const std::string text = log.Text();
        ASSERT_EQ(cache->methods.size(), size_t(kScriptMessageCount)) << c.className;
        EXPECT_EQ(cache->GetMethod(c.slot) != nullptr, c.filled) << c.className << " slot " << c.slot;
        if (c.error)
        {
            // The error is searched for, not compared with the whole log, because one fill checks
            // the whole class: BadUpdate logs errors for Update, OnGUI and Awake together, and
            // each of its rows picks out its own.
            EXPECT_NE(text.find(c.error), std::string::npos) << c.className << " slot " << c.slot << " logged:\n" << text;
        }
        if (c.filled)
        {
            // The log need not be empty for an accepted slot: the kLateUpdateMessage row of
            // BadUpdate still sees the errors of the other three methods. What must be absent is
            // the accepted message's own name.
            EXPECT_EQ(text.find(kScriptMessageNames[c.slot]), std::string::npos) << "no error for an accepted method:\n" << text;
        }
    }
}

// The CoroutineStart rows above with an empty slot carry no expected error and so check nothing in
// the log. This test closes that gap: leaving the plain slot empty for a coroutine is a normal
// outcome, and the whole fill must stay silent.
TEST(ScriptMessages, ACoroutineStartIsNotReported)
{
    LogCapture log;
    CacheHolder cache(Fill("CoroutineStart"));
    EXPECT_EQ(log.Text(), "");
}

TEST(ScriptMessages, ADerivedMethodHidesTheBaseMethodAndBaseMethodsAreFound)
{
    CacheHolder cache(Fill("DerivedScript"));
    EXPECT_STREQ(MethodClassName(cache->GetMethod(kUpdateMessage)), "DerivedScript");
    EXPECT_STREQ(MethodClassName(cache->GetMethod(kFixedUpdateMessage)), "BaseScript");
    // The base class gets a table of its own, in which its Update is still found: hiding affects
    // the derived table alone.
    CacheHolder base(Fill("BaseScript"));
    EXPECT_STREQ(MethodClassName(base->GetMethod(kUpdateMessage)), "BaseScript");
}

// Each row describes one engine message and the method of MessageReceivers that bears its name. A
// method without a parameter fits a message that has a value, but not the reverse: NoParameter is
// accepted for an int, NoneKindWithParameter is refused. The row with 0 as its second value is
// refused without an error, as is a method that doesn't exist.
TEST(EngineMessages, MethodFormsAreCheckedAgainstTheMessageKind)
{
    const struct
    {
        ScriptMessageForm form;
        bool accepted;
        const char* error;
    } cases[] = {
        {{"IntMessage", 1, kMessageValueInt, nullptr}, true, nullptr},
        {{"FloatMessage", 1, kMessageValueFloat, nullptr}, true, nullptr},
        {{"BoolMessage", 1, kMessageValueBool, nullptr}, true, nullptr},
        {{"IntMessage", 1, kMessageValueFloat, nullptr}, false, "This message parameter has to be of type: \n"},
        {{"NoParameter", 1, kMessageValueInt, nullptr}, true, nullptr},
        {{"CollisionMessage", 1, kMessageValueCollision, nullptr}, true, nullptr},
        {{"CollisionAsObject", 1, kMessageValueCollision, nullptr}, true, nullptr},
        {{"CollisionAsInt", 1, kMessageValueCollision, nullptr}, false, "This message parameter has to be of type: Collision\n"},
        {{"CollisionMessage", 1, kMessageValueCollision2D, nullptr}, false, "This message parameter has to be of type: Collision2D\n"},
        {{"TwoParameters", 1, kMessageValueInt, nullptr}, false, "The message must have 0 or 1 parameters.\n"},
        {{"NoneKindWithParameter", 1, 0, nullptr}, false, "The message may not have any parameters.\n"},
        {{"ComponentMessage", 1, 20, nullptr}, true, nullptr},   // a Camera is a Component
        {{"CameraMessage", 1, 2, nullptr}, false, "This message parameter has to be of type: Component\n"},
        {{"NamedType", 1, 28, "Texture"}, true, nullptr},
        {{"IntMessage", 1, kMessageValueControllerColliderHit, nullptr}, true, nullptr},
        {{"NotSentToScripts", 0, kMessageValueInt, nullptr}, false, nullptr},
        {{"NoSuchMethod", 1, 0, nullptr}, false, nullptr},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        // Engine messages take the slots after the script messages, in the order of the list. The
        // default form in front lands in slot kScriptMessageCount and stays empty; the form under
        // test lands one further on, which proves that the slot follows from the position in the
        // list.
        CacheHolder cache(Fill("MessageReceivers", {ScriptMessageForm{}, c.form}));
        const std::string text = log.Text();
        ASSERT_EQ(cache->methods.size(), size_t(kScriptMessageCount + 2));
        EXPECT_EQ(cache->GetMethod(kScriptMessageCount) , nullptr);
        EXPECT_EQ(cache->GetMethod(kScriptMessageCount + 1) != nullptr, c.accepted) << c.form.name << " kind " << c.form.parameterKind;
        if (c.error)
        {
            // The full text has three parts, for example "Script error: TwoParameters", then "The
            // message must have 0 or 1 parameters.", then "The message will be ignored.", each on
            // its own line.
            const std::string expected = std::string("Script error: ") + c.form.name + "\n" + c.error + "The message will be ignored.";
            EXPECT_NE(text.find(expected), std::string::npos) << "expected:\n" << expected << "\nlogged:\n" << text;
        }
        else
        {
            EXPECT_EQ(text.find("Script error"), std::string::npos) << text;
        }
    }
}

// Counts references by hand, without a CacheHolder, because the last release is itself part of the
// test. The count goes 1, 2, 1, and the table must still be readable at 1. After the final release
// the pointer must not be used.
TEST(ScriptCache, ReferencesKeepTheCacheUntilTheLastRelease)
{
    MonoScriptCache* cache = Fill("PlainStart");
    EXPECT_EQ(cache->referenceCount.load(), 1);
    cache->Retain();
    cache->Release();
    EXPECT_EQ(cache->referenceCount.load(), 1);
    EXPECT_NE(cache->GetMethod(kUpdateMessage), nullptr);
    cache->Release(); // frees it; the sanitizer reports a leak or a double free otherwise
}
