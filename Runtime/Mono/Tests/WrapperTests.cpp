// Wrappers of engine objects: the class-id tables, the class test of cached pointers, the
// engine class of managed classes, wrappers surviving a moving collection, alive test and
// equality.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/Tests/ScriptObjectTestEnvironment.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

namespace
{
// Makes a bare object by class id, without Reset or a name. The tests destroy each one with
// DestroySingleObject.
Object* Create(int classID) { return Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault); }
} // namespace

TEST(ClassIDTables, EngineClassesMapToTheirNearestManagedClass)
{
    // The last row holds ids that must give no class: 3 lies among the valid ids, 100000 far above
    // them and -1 below zero, so the lookup has to check both ends of its range.
    const struct
    {
        int classID;
        const char* managedClass; // null: none
    } cases[] = {
        {0, "Object"},      {2, "Component"},     {8, "Behaviour"}, {20, "Camera"},
        {114, "MonoBehaviour"}, {4, "Transform"},
        {1, "GameObject"},      {27, "Texture"},      {28, "Texture2D"},    {84, "RenderTexture"},
        {3, nullptr},       {100000, nullptr},    {-1, nullptr},
    };
    for (const auto& c : cases)
    {
        MonoClass* klass = ClassIDToScriptingClass(c.classID);
        // EXPECT_STREQ takes two null pointers as equal and null against a name as different, so
        // the rows without a class need no branch of their own.
        EXPECT_STREQ(klass ? mono_class_get_name(klass) : nullptr, c.managedClass) << c.classID;
    }
}

TEST(ClassIDTables, ExactManagedClassesMapBackToTheirClassID)
{
    // Here the answer for "no engine class" is -1, since 0 is the valid id of Object. The match is
    // exact: ScriptableObject gives -1 instead of the id of some relative.
    const struct
    {
        const char* managedClass;
        int classID;
    } cases[] = {{"Object", 0}, {"Component", 2}, {"Camera", 20}, {"MonoBehaviour", 114}, {"ScriptableObject", -1}, {"Vector3", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(GetMonoManager().ScriptingClassToClassID(EngineClass(c.managedClass)), c.classID) << c.managedClass;
}

TEST(ClassIDTables, ManagedClassesAnswerTheirNearestEngineClass)
{
    // Unlike the exact lookup above, this one climbs the base classes: PlainStart has no id of its
    // own and answers 114, that of MonoBehaviour. NotAScript and Vector3 reach no engine class and
    // give -1.
    const struct
    {
        MonoClass* klass;
        int classID;
    } cases[] = {
        {ScriptClass("PlainStart"), 114}, {ScriptClass("DerivedScript"), 114}, {ScriptClass("Settings"), 114},
        {EngineClass("Camera"), 20},      {EngineClass("RenderTexture"), 84},  {ScriptClass("NotAScript"), -1},
        {EngineClass("Vector3"), -1},
    };
    for (const auto& c : cases)
    {
        // A misspelled or missing fixture class stops the test here, before the null pointer
        // reaches mono_class_get_name.
        ASSERT_NE(c.klass, nullptr);
        EXPECT_EQ(ScriptingClassIsEngineObject(c.klass), c.classID) << mono_class_get_name(c.klass);
    }
}

TEST(CachedPointers, AreClassTestedThroughTheFlagsWord)
{
    Object* component = Create(2);
    Object* transform = Create(4);
    Object* go = Create(1);
    // The rows cover the class itself, a base, a derived class and an unrelated one. A Transform
    // (4) passes as Component (2), but a plain Component does not pass as Transform, and a
    // GameObject (1) is no Component.
    const struct
    {
        Object* object;
        int requested;
        bool passes;
    } cases[] = {
        {component, 2, true}, {component, 0, true},  {component, 8, false}, {component, 4, false},
        {transform, 4, true}, {transform, 2, true},  {transform, 1, false}, {go, 1, true},
        {go, 2, false},       {go, 4, false},
    };
    for (const auto& c : cases)
    {
        ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(c.object);
        ASSERT_NE(wrapper, nullptr);
        // A failed class test gives null and not the mistyped pointer, so a caller can use the
        // result as the requested class once it is not null.
        EXPECT_EQ(ScriptingWrapperGetCheckedCachedPtr(wrapper, c.requested), c.passes ? c.object : nullptr)
            << Object::ClassName(c.object) << " as " << c.requested;
    }
    // Id 0 is the root that the Component above passes for, so false here can come only from the
    // null object.
    EXPECT_FALSE(NativeObjectDerivesFromClassID(nullptr, 0));
    DestroySingleObject(component);
    DestroySingleObject(transform);
    DestroySingleObject(go);
}

TEST(Wrappers, AreMadeOnceAndSurviveAFullMovingCollection)
{
    std::vector<Object*> objects;
    for (int i = 0; i < 64; ++i)
        objects.push_back(Create(2));
    // These are raw pointers in native memory, which the collector neither follows nor updates.
    // They still match after the collections only if the engine's own handles keep the wrappers
    // alive and in place.
    std::vector<ScriptingObjectPtr> wrappers;
    for (Object* o : objects)
        wrappers.push_back(GetOrCreateScriptingWrapper(o));
    // Garbage around the wrappers, so that the nursery is evacuated and the heap compacted.
    for (int round = 0; round < 4; ++round)
    {
        // Nothing refers to the strings, so the four rounds leave 80000 of them for the collector.
        for (int i = 0; i < 20000; ++i)
            mono_string_new(mono_domain_get(), "garbage that the collector moves or frees");
        // Asking for the highest generation makes this a full collection; a lower one could leave
        // older objects untouched.
        mono_gc_collect(mono_gc_max_generation());
    }
    for (size_t i = 0; i < objects.size(); ++i)
    {
        ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(objects[i]);
        EXPECT_EQ(wrapper, wrappers[i]) << "a wrapper is made once and stays where the engine holds it";
        // The remaining checks follow the links both ways: from the object through its handle to
        // the wrapper, and from the wrapper through id and cached pointer to the object.
        EXPECT_EQ(ScriptingGCHandleGetTarget(objects[i]->GetGCHandle()), wrapper);
        EXPECT_EQ(mono_object_get_class(wrapper), EngineClass("Component"));
        EXPECT_EQ(ScriptingWrapperGetInstanceID(wrapper), objects[i]->GetInstanceID());
        EXPECT_EQ(ScriptingWrapperGetCachedPtr(wrapper), objects[i]);
    }
    for (Object* o : objects)
        DestroySingleObject(o);
}

TEST(Wrappers, AReferenceGivesTheWrapperOfTheObjectItNamesAndNullOtherwise)
{
    Object* component = Create(2);
    // The id is copied while the object lives, because the last check needs it after the object
    // has been destroyed.
    const int id = component->GetInstanceID();
    const PPtr<Object> reference(component);
    EXPECT_EQ(GetScriptingWrapperForPPtr(reference), GetOrCreateScriptingWrapper(component));
    // A reference that was never set names no object. It gives null, just as the reference to a
    // destroyed object does below.
    EXPECT_EQ(GetScriptingWrapperForPPtr(PPtr<Object>()), nullptr);
    DestroySingleObject(component);
    EXPECT_EQ(GetScriptingWrapperForPPtr(PPtr<Object>::FromInstanceID(id)), nullptr) << "the object is gone";
}

TEST(Wrappers, ConnectingKeepsTheFirstWrapper)
{
    Object* component = Create(2);
    // Both start out unconnected, so the order of the two connect calls alone decides which one
    // the object keeps.
    ScriptingObjectPtr first = InstantiateScriptingWrapperForClassID(2);
    ScriptingObjectPtr second = InstantiateScriptingWrapperForClassID(2);
    EXPECT_EQ(ScriptingWrapperConnect(first, component), first);
    // The return value is the wrapper to use from here on, which need not be the one passed in. A
    // caller that went on with its own argument would hold an unconnected wrapper.
    EXPECT_EQ(ScriptingWrapperConnect(second, component), first);
    // The wrapper that lost stays blank, with a null pointer and id 0, so it does not pass for the
    // component.
    EXPECT_EQ(ScriptingWrapperGetCachedPtr(second), nullptr);
    EXPECT_EQ(ScriptingWrapperGetInstanceID(second), 0);
    // No wrapper can be made for an id without a managed class; the first table test lists the
    // same two ids.
    EXPECT_EQ(InstantiateScriptingWrapperForClassID(3), nullptr);
    EXPECT_EQ(InstantiateScriptingWrapperForClassID(100000), nullptr);
    DestroySingleObject(component);
}

TEST(Wrappers, DestroyedObjectsEqualNullAndWrappersOfOneObjectAreEqual)
{
    Object* a = Create(2);
    Object* b = Create(2);
    Object* gone = Create(2);
    ScriptingObjectPtr wa = GetOrCreateScriptingWrapper(a);
    ScriptingObjectPtr wb = GetOrCreateScriptingWrapper(b);
    ScriptingObjectPtr wGone = GetOrCreateScriptingWrapper(gone);
    ScriptingObjectPtr wGone2 = InstantiateScriptingWrapperForClassID(2);
    // Has to come before gone is destroyed, as the id is read from the live object.
    ScriptingWrapperSetInstanceID(wGone2, gone->GetInstanceID());
    // A second wrapper that knows only the instance id (as one made by a copy would).
    ScriptingObjectPtr wa2 = InstantiateScriptingWrapperForClassID(2);
    ScriptingWrapperSetInstanceID(wa2, a->GetInstanceID());
    DestroySingleObject(gone);
    EXPECT_EQ(ScriptingWrapperGetCachedPtr(wGone), nullptr) << "destruction disconnects the wrapper";

    // Each pairing with null stands in both orders, because the comparison must not depend on
    // which side is null. The row with wa and wa2 holds two different managed objects that are
    // equal through their shared instance id.
    const struct
    {
        ScriptingObjectPtr x, y;
        bool equal;
        const char* what;
    } cases[] = {
        {wa, wa, true, "same wrapper"},
        {wa, wa2, true, "two wrappers of one live object"},
        {wa, wb, false, "two live objects"},
        {wa, nullptr, false, "live and null"},
        {nullptr, wa, false, "null and live"},
        {wGone, nullptr, true, "destroyed and null"},
        {nullptr, wGone, true, "null and destroyed"},
        {wGone, wGone2, true, "two destroyed"},
        {wGone, wa, false, "destroyed and live"},
        {nullptr, nullptr, true, "null and null"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareBaseObjects(c.x, c.y), c.equal) << c.what;
    // Nothing but the id was set on wa2, so the alive test has to find the object through it.
    EXPECT_TRUE(IsNativeObjectAlive(wa2));
    EXPECT_FALSE(IsNativeObjectAlive(wGone));
    EXPECT_FALSE(IsNativeObjectAlive(nullptr));
    DestroySingleObject(a);
    DestroySingleObject(b);
}

TEST(TrackedReferences, KeepOneTwinThatPointsBackAtTheHolder)
{
    MonoClass* klass = ScriptClass("TrackedTwin");
    ASSERT_NE(klass, nullptr);
    // Without a native holder there is nothing to point back at, so the answer is null and no twin
    // is made.
    EXPECT_EQ(TrackedReference::GetScriptingObject(nullptr, klass), nullptr);
    TrackedReference holder;
    ScriptingObjectPtr twin = TrackedReference::GetScriptingObject(&holder, klass);
    ASSERT_NE(twin, nullptr);
    // The handle to the twin is kept in the holder itself, and that is how a later call finds the
    // same twin again.
    EXPECT_NE(holder.handle, 0u);
    MonoClassField* field = mono_class_get_field_from_name(klass, "m_Ptr");
    void* stored = nullptr;
    // Mono copies the raw field value into the buffer, so the buffer must be as large as the
    // field, here one pointer.
    mono_field_get_value(twin, field, &stored);
    EXPECT_EQ(stored, &holder);
    mono_gc_collect(mono_gc_max_generation());
    // A full collection lies between the two calls. Getting the same address back shows that the
    // twin was neither replaced nor moved.
    EXPECT_EQ(TrackedReference::GetScriptingObject(&holder, klass), twin);
    // The holder is a local variable, so its handle is released by hand before it goes out of
    // scope.
    ScriptingGCHandleFree(holder.handle);
}
