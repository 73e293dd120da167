// The scripts' display list, rebuilt from the shell's screens through the managed display
// class's rebuild.
#include "Runtime/Export/Bindings/DisplayBindings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/Tests/ScriptingTestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// Static fields live in the class's per-domain vtable, so the current domain's vtable is fetched
// first. The local receives a reference, so the named field must exist and be of a reference type.
MonoObject* StaticObject(MonoClass* klass, const char* field)
{
    MonoObject* value = nullptr;
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), klass), mono_class_get_field_from_name(klass, field), &value);
    return value;
}

// The value starts at -1, which is no screen index used here, so a read that wrote nothing could
// not pass for screen 0.
intptr_t NativeDisplay(MonoClass* klass, MonoObject* display)
{
    intptr_t value = -1;
    mono_field_get_value(display, mono_class_get_field_from_name(klass, "nativeDisplay"), &value);
    return value;
}
} // namespace

// One display per screen index, in the shell's order; the first is the main display.
TEST(DisplayList, IsRebuiltFromTheShellsScreensInOrder)
{
    MonoClass* display = mono_class_from_name(GetMonoManager().GetEngineImage(), "QuarnEngine", "Display");
    ASSERT_NE(display, nullptr);
    // Screen 1 is left out on purpose: the second element must then hold 2 while its index is 1,
    // which tells a stored screen number from a mere position.
    RecreateScriptDisplayList({0, 2});
    auto* list = reinterpret_cast<MonoArray*>(StaticObject(display, "displays"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(mono_array_length(list), 2u);
    EXPECT_EQ(NativeDisplay(display, mono_array_get(list, MonoObject*, 0)), 0);
    EXPECT_EQ(NativeDisplay(display, mono_array_get(list, MonoObject*, 1)), 2);
    EXPECT_EQ(StaticObject(display, "_mainDisplay"), mono_array_get(list, MonoObject*, 0));

    // The second list is shorter and has no screen 0, so leftover entries would show in the
    // length, and the main display must move to screen 1. The array is read from the field again
    // because a rebuild may store a new one.
    RecreateScriptDisplayList({1});
    list = reinterpret_cast<MonoArray*>(StaticObject(display, "displays"));
    ASSERT_EQ(mono_array_length(list), 1u);
    EXPECT_EQ(NativeDisplay(display, mono_array_get(list, MonoObject*, 0)), 1);
    EXPECT_EQ(StaticObject(display, "_mainDisplay"), mono_array_get(list, MonoObject*, 0));
}
