/*
 * Checks reference-counted names, event subscriptions, fixed callback slots, runtime modules and
 * the default cursor. The common concern is lifetime: a name's text must last as long as its last
 * copy, and a subscription may vanish while its list is being walked. Several of these services
 * are global, so the tests compare against a count taken earlier or clear what they registered.
 */
#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/BaseClasses/EventManager.h"
#include "Runtime/BaseClasses/InternedName.h"
#include "Runtime/BaseClasses/RuntimeModules.h"
#include "Runtime/BaseClasses/Tests/ObjectTestEnvironment.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

TEST(InternedName, CommonNamesCostNoAllocation)
{
    for (const char* text : {"", "TextMesh"})
    {
        InternedName name;
        name.Set(text, kMemBaseObject);
        EXPECT_FALSE(name.IsOwned()) << text;
        // The pointer itself is compared: a common name refers to the text in the shared table and
        // owns no memory.
        EXPECT_EQ(name.c_str(), GetCommonStringTable().Find(text));
        EXPECT_STREQ(name.c_str(), text);
    }
    InternedName other;
    // Differs from the table's "TextMesh" in one letter's case, so the lookup misses and the name
    // gets a block of its own, marked by the lowest bit of the word.
    other.Set("Textmesh", kMemBaseObject);
    EXPECT_TRUE(other.IsOwned());
    EXPECT_EQ(other.GetWord() & 1, 1u);
}

TEST(InternedName, CopiesShareOneBlockUntilTheLastOneGoes)
{
    // Held by pointer so that the first name can be destroyed before its copy.
    auto a = std::make_unique<InternedName>();
    a->Set("Player", kMemBaseObject);
    InternedName b;
    b.Assign(*a);
    EXPECT_EQ(a->GetWord(), b.GetWord());
    EXPECT_EQ(b.GetShareCount(), 2u);
    a.reset();
    EXPECT_STREQ(b.c_str(), "Player");
    EXPECT_EQ(b.GetShareCount(), 1u);
    b.Release(); // frees the block (the sanitizer reports a leak otherwise)
    EXPECT_STREQ(b.c_str(), "");
}

TEST(InternedName, ManyCopiesDoNotWrapTheCountAndFreeALiveName)
{
    // 70,000 copies: more than a 16-bit count holds. Releasing all but one must leave the
    // last copy's text intact (the sanitizer reports a use after free otherwise).
    InternedName original;
    original.Set("Shared enemy name", kMemBaseObject);
    std::vector<InternedName> copies(70000);
    for (InternedName& copy : copies)
        copy.Assign(original);
    // The copies plus the original. A 16-bit count would have wrapped to 70001 - 65536 = 4465 and
    // reached zero long before the last copy was released.
    EXPECT_EQ(original.GetShareCount(), 70001u);
    copies.clear();
    original.Release();
    InternedName last;
    last.Set("x", kMemBaseObject);
    {
        // This time the copies go while one name stays in use, so the count has to come back to
        // exactly 1 with the text still readable.
        std::vector<InternedName> more(70000);
        for (InternedName& copy : more)
            copy.Assign(last);
    }
    EXPECT_EQ(last.GetShareCount(), 1u);
    EXPECT_STREQ(last.c_str(), "x");
}

TEST(NamedObject, SettingTheCurrentNameKeepsTheWord)
{
    Object* texture = Object::CreateByClassID(TestClasses::Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault);
    texture->SetName("Atlas");
    EXPECT_STREQ(texture->GetName(), "Atlas");
    const char* before = texture->GetName();
    texture->SetName("Atlas");
    // Compares addresses, not text: setting an equal name must keep the stored one, so pointers
    // obtained earlier stay valid.
    EXPECT_EQ(texture->GetName(), before);
    texture->SetName("Other");
    EXPECT_STREQ(texture->GetName(), "Other");
    DestroySingleObject(texture);
}

namespace
{
struct Listener
{
    Object* target = nullptr;
    bool removeSelf = false;
    std::vector<std::string>* log = nullptr;
    const char* name = "";
};
void OnEvent(void* user, Object* sender, int type)
{
    Listener* l = static_cast<Listener*>(user);
    l->log->push_back(std::string(l->name) + ":" + std::to_string(type));
    // The function and the user pointer together identify a subscription, so this removes just the
    // listener being called, in the middle of the walk.
    if (l->removeSelf)
        sender->RemoveEvent(OnEvent, user);
}
} // namespace

TEST(EventList, ACallbackMayUnsubscribeItselfWhileBeingInvoked)
{
    Object* o = Object::CreateByClassID(TestClasses::MeshFilter::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    std::vector<std::string> log;
    Listener a{o, false, &log, "a"}, b{o, true, &log, "b"}, c{o, false, &log, "c"};
    // The event manager is shared, so the number of live entries is compared with this starting
    // value and not with zero.
    const size_t live = GetEventManager().GetLiveEntryCount();
    o->AddEvent(OnEvent, &a);
    o->AddEvent(OnEvent, &b);
    o->AddEvent(OnEvent, &c); // the list is c, b, a
    EXPECT_TRUE(o->HasEvent(OnEvent, &b));
    // The function matches but the user pointer does not, so this is not a subscription.
    EXPECT_FALSE(o->HasEvent(OnEvent, &log));
    o->InvokeEvent(kBecameVisibleEvent);
    // The newest subscriber is called first. b removes itself during its call, and a, which comes
    // after it, is still reached.
    EXPECT_EQ(log, (std::vector<std::string>{"c:0", "b:0", "a:0"}));
    EXPECT_FALSE(o->HasEvent(OnEvent, &b));
    o->RemoveEvent(OnEvent, &b); // not subscribed: nothing
    o->RemoveEvent(OnEvent, &c);
    log.clear();
    o->InvokeEvent(kBecameInvisibleEvent);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1"}));
    // Destruction sends event 2 to the remaining listener and then frees its entry, so a and log
    // must outlive the object.
    DestroySingleObject(o);
    EXPECT_EQ(log.back(), "a:2");
    EXPECT_EQ(GetEventManager().GetLiveEntryCount(), live);
}

namespace
{
// The callbacks take no arguments, so they leave their trace in this global.
std::string g_Calls;
void CallA() { g_Calls += "a"; }
void CallB() { g_Calls += "b"; }
} // namespace

TEST(CallbackArray, SixSlotsFilledInOrderAndEmptiedByFunction)
{
    CallbackArray array;
    array.Register(CallA);
    array.Register(CallB);
    array.Register(CallA); // a second slot for the same function
    g_Calls.clear();
    array.Invoke();
    EXPECT_EQ(g_Calls, "aba");
    // Clears both slots that hold CallA and leaves CallB in the second one.
    array.Unregister(CallA);
    g_Calls.clear();
    array.Invoke();
    EXPECT_EQ(g_Calls, "b");
    // The slots go from -, B, -, -, -, - to A, B, A, A, A, A, because registration takes the first
    // empty slot. Two of the seven calls find none.
    for (int i = 0; i < 7; ++i)
        array.Register(CallA); // fills the five empty slots; the rest are ignored
    g_Calls.clear();
    array.Invoke();
    EXPECT_EQ(g_Calls, "abaaaa");

    GlobalCallbackArrays(kDidUnloadLevelCallbacks).Register(CallB);
    g_Calls.clear();
    GlobalCallbackArrays(kDidUnloadLevelCallbacks).Invoke();
    // Nothing was registered for this event, so the single "b" shows that the two arrays are
    // separate.
    GlobalCallbackArrays(kDidLoadLevelCallbacks).Invoke();
    EXPECT_EQ(g_Calls, "b");
    // The arrays are global; without this, CallB would stay registered after the test.
    ClearGlobalCallbackArrays();
    EXPECT_EQ(GlobalCallbackArrays(kDidUnloadLevelCallbacks).GetSlot(0), nullptr);
}

namespace
{
int g_ModuleInitCount = 0;
}

TEST(RuntimeModules, ModulesRegisterOnceAndInitialiseOnEveryCall)
{
    InitializeRuntimeModules();
    EXPECT_EQ(GetRuntimeModuleCount(), 6);
    // Added after the first call, so it misses that initialisation and counts just the two calls
    // below. The total rises by one to 7, which shows that repeated calls do not register the
    // built-in modules again.
    RegisterRuntimeModule({nullptr, [] { ++g_ModuleInitCount; }});
    InitializeRuntimeModules();
    InitializeRuntimeModules();
    EXPECT_EQ(GetRuntimeModuleCount(), 7);
    EXPECT_EQ(g_ModuleInitCount, 2);
}

TEST(DefaultCursor, ANullTextureChangesNothing)
{
    Object* texture = Object::CreateByClassID(TestClasses::Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault);
    SetDefaultCursor(nullptr, 1, 2);
    // The cursor record exists even after a null texture; it is the changed flag that tells
    // whether a texture was set.
    ASSERT_NE(GetDefaultCursor(), nullptr);
    EXPECT_FALSE(GetDefaultCursor()->changed);
    SetDefaultCursor(texture, 3, 4);
    EXPECT_TRUE(GetDefaultCursor()->changed);
    EXPECT_EQ(GetDefaultCursor()->defaultCursor.textureInstanceID, texture->GetInstanceID());
    EXPECT_EQ(GetDefaultCursor()->current.hotspotY, 4.0f);
    // Frees the global record before the texture it names is destroyed.
    DestroyDefaultCursor();
    EXPECT_EQ(GetDefaultCursor(), nullptr);
    DestroySingleObject(texture);
}
