// Bodies of the fixture assembly's internal calls and native entry point.
#include "Registration/ScriptingHostFixturesRegistration.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <stdexcept>
#include <string>

// Set by the destructor of MarksDestruction and reset nowhere in this file, so a reader clears it
// before the call it wants to judge.
bool g_FixtureBodyDestructorRan = false;

namespace
{
struct MarksDestruction
{
    ~MarksDestruction() { g_FixtureBodyDestructorRan = true; }
};

// The managed side passes its struct by address, so these two adjacent 32-bit fields must keep the
// managed order and size.
struct Pair
{
    int32_t a, b;
};
} // namespace

extern "C" int32_t QuarnTests_Host_NativeCalls_Echo(int32_t value) { return value; }

extern "C" ScriptingStringPtr QuarnTests_Host_NativeCalls_Concat(ScriptingStringPtr a, ScriptingStringPtr b)
{
    return StdStringToScriptingString(ScriptingStringToCpp(a) + ScriptingStringToCpp(b));
}

extern "C" void QuarnTests_Host_NativeCalls_Raise(int32_t kind)
{
    // Built before the switch, so whichever way the body is left, by exception or by return, the
    // flag gets set.
    MarksDestruction marker;
    switch (kind)
    {
    case 0: RaiseNullException(nullptr);
    // The only raise here that needs a break: the template returns its pointer when it is not
    // null, while the other functions are [[noreturn]].
    case 1: RaiseNullExceptionIfNull(static_cast<int*>(nullptr)); break;
    case 2: RaiseArgumentException("bad argument %d", 42);
    case 3: RaiseOutOfRangeException("%s", "");
    case 4: RaiseQuarnException("Tag: %s is not defined!", "Foo");
    // The 6000 characters exceed kScriptingExceptionMessageSize (5120), so this message gets cut.
    case 5: RaiseQuarnException("%s", std::string(6000, 'x').c_str());
    // Not a ScriptingPendingException, so it reaches the boundary as a foreign C++ exception with
    // no managed one made pending by this body.
    case 6: throw std::runtime_error("escaped C++ exception");
    default: break;
    }
}

extern "C" void QuarnTests_Host_NativeCalls_SwapPair(void* pair)
{
    Pair* p = static_cast<Pair*>(pair);
    std::swap(p->a, p->b);
}

extern "C" int32_t QuarnTests_Host_NativeCalls_InstanceTag(ScriptingObjectPtr self)
{
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(self), "tag");
    int32_t tag = 0;
    mono_field_get_value(self, field, &tag);
    return tag;
}

extern "C" int32_t QuarnFixtureNativeAdd(int32_t a, int32_t b) { return a + b; }
