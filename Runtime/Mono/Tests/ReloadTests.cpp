// What a reload does to the objects that exist when it starts: background loading finishes
// first, script components drop their managed instances in the execution order of their
// scripts, and every cached wrapper goes.
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/Tests/ScriptObjectTestEnvironment.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// Both recording hooks append to this one list, which is what makes the order between finishing
// the loading and releasing the components visible.
std::vector<std::string> s_Calls;
// Keyed by the component's instance id. A component without an entry counts as having no script,
// which is how the reload test produces that case.
std::map<int, MonoScript*> s_ScriptOfComponent;

// A script asset with that execution order, read from its stored form.
MonoScript* MakeScript(int32_t executionOrder)
{
    auto* script = static_cast<MonoScript*>(Object::CreateByClassID(MonoScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ByteArray bytes;
    // Each value takes four bytes. A string is stored as its length first, so a zero stands for an
    // empty string with no characters after it. With the final flag byte the asset is 6 * 4 + 1 =
    // 25 bytes.
    const int32_t fields[] = {0, executionOrder, 0, 0, 0, 0}; // name, order, hash, class, namespace, assembly
    // Writes the low byte first. The value is made unsigned before shifting so that negative
    // orders keep their bit pattern: -3 becomes FD FF FF FF.
    for (int32_t v : fields)
        for (size_t i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    bytes.push_back(0); // m_IsEditorScript
    MemoryCacheReader cacher(bytes);
    BinaryReadTransfer transfer(0);
    // The reader works on cacher, which in turn works on bytes, so both must stay alive until
    // Finish.
    transfer.GetCachedReader().Attach(&cacher, 0, bytes.size());
    script->ReadTransfer(transfer);
    transfer.GetCachedReader().Finish();
    return script;
}

ScriptTest::MonoBehaviour* Component(Quarn::GameObject* go, int index)
{
    return static_cast<ScriptTest::MonoBehaviour*>(&go->GetComponentAtIndex(index));
}
} // namespace

TEST(AssemblyReload, ScriptComponentsDropTheirInstancesInExecutionOrderAndWrappersAreCleared)
{
    MonoClass* klass = ScriptClass("PlainStart");
    ASSERT_NE(klass, nullptr);
    Quarn::GameObject* go = ScriptTest::MakeGameObject("Holder", {klass, klass, klass, klass}, false);
    // Components 1-4 (0 is the transform): orders 5, -3, none (0) and 0; equal orders go by
    // instance id.
    MonoScript* late = MakeScript(5);
    MonoScript* early = MakeScript(-3);
    MonoScript* zero = MakeScript(0);
    // Component 3 is left out on purpose: with no script it must sort as order 0, level with
    // component 4.
    s_ScriptOfComponent = {{Component(go, 1)->GetInstanceID(), late},
                           {Component(go, 2)->GetInstanceID(), early},
                           {Component(go, 4)->GetInstanceID(), zero}};
    auto release = [go](int index) { return "release " + std::to_string(Component(go, index)->GetInstanceID()); };
    // Which of the two equal components has the lower id is asked at run time, because creation
    // order does not settle it.
    const bool threeFirst = Component(go, 3)->GetInstanceID() < Component(go, 4)->GetInstanceID();
    // Sorted by order this gives component 2 (-3), then 3 and 4 (both 0) by id, then 1 (5), all
    // after the loading step.
    const std::vector<std::string> expected = {"finish loading", release(2), release(threeFirst ? 3 : 4), release(threeFirst ? 4 : 3),
                                               release(1)};
    // Creates a wrapper up front. Without a cached one before the reload, the check that it is
    // gone afterwards would prove nothing.
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(go);
    ASSERT_NE(wrapper, nullptr);
    ASSERT_NE(go->GetCachedScriptingObject(), nullptr);

    MonoManagerReloadHooks hooks;
    hooks.finishBackgroundLoading = [] { s_Calls.push_back("finish loading"); };
    hooks.getComponentScript = [](Object* component) {
        auto it = s_ScriptOfComponent.find(component->GetInstanceID());
        return it == s_ScriptOfComponent.end() ? nullptr : it->second;
    };
    // Frees the handle if there is one and then zeroes it, so that destroying the component later
    // does not find a handle that was already freed.
    hooks.releaseComponentInstance = [](Object* component) {
        auto* script = static_cast<ScriptTest::MonoBehaviour*>(component);
        s_Calls.push_back("release " + std::to_string(component->GetInstanceID()));
        if (script->handle)
            ScriptingGCHandleFree(script->handle);
        script->handle = 0;
        script->instance = nullptr;
    };
    SetMonoManagerReloadHooks(hooks);

    LogCapture log;
    EXPECT_TRUE(GetMonoManager().ReloadAssembly());
    // Puts empty hooks back before anything is checked, so a failing expectation cannot leave this
    // test's hooks installed for later tests.
    SetMonoManagerReloadHooks(MonoManagerReloadHooks());
    EXPECT_EQ(s_Calls, expected);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(Component(go, i)->instance, nullptr) << i;
    EXPECT_EQ(go->GetCachedScriptingObject(), nullptr) << "cached wrappers are cleared";
    EXPECT_TRUE(log.Contains("Reload Assembly may not be called multiple times in the player"));
    // The components and scripts outlive the reload, which the end step reports.
    EXPECT_TRUE(log.Contains("Object::FindAllDerivedObjects (ClassID(MonoBehaviour), NULL) != 0"));
    EXPECT_TRUE(log.Contains("Object::FindAllDerivedObjects (ClassID(MonoScript), NULL) != 0"));
    // The managed side must be usable again after the reload: script images are loaded and the
    // common engine classes are resolved.
    EXPECT_NE(GetMonoManager().GetAssemblyImage(2), nullptr);
    EXPECT_NE(GetMonoManager().GetCommonClasses().monoBehaviour, nullptr);

    ScriptTest::DestroyGameObjectHierarchy(go);
    for (MonoScript* script : {late, early, zero})
        DestroySingleObject(script);
}
